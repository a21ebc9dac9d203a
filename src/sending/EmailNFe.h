#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/mail/SmtpSender.h"

class QPlainTextEdit;

/// The mail of an authorised NF-e: its XML and its DANFE to the client and to the carrier, with
/// the fixed body whose placeholders take the protocol, the note number, the series and the
/// issuer. One SMTP transport (platform/mail) sends every message.
namespace EmailNFe {

/// NFeQuarvel2.ini [E-mail] and [WebService] as the mail reads them. The password is kept here
/// only to be handed to the transport: it is never written to a message or a log.
struct Configuracao
{
    SmtpServidor servidor;   ///< host, PortaSMTP, usuario, senha, seguranca (empty: TLS when offered)
    QString remetente;       ///< "remetente", else "usuario"
    int automatico = 0;      ///< 1: mail after an authorised send
    /// [WebService] Ambiente: 1 production (the real recipients); 2 homologation, the default
    /// (every mail to the test addresses instead).
    int ambiente = 2;
    QString enderecoTeste;   ///< [E-mail] EnderecoTeste: the test addresses (empty: no mail leaves)
};
Configuracao leConfiguracao();

/// What the mail of one note is made of.
struct DadosNota
{
    int numero = 0;
    QString emitente;        ///< GerEmp.NomEmp as the request file writes it (folded, padded to 60)
    QString protocolo;
    QString emailCliente;    ///< FinCli.Em1Cli
    QString emailContabilidade; ///< FatPar.EMAIL_CONTABILIDADE: the accountant's copy of the client's mail
    bool temTransportadora = false; ///< FatPed.CodTra not null
    QString emailTransportadora;    ///< FinTra.EmaTra
    QString arquivoXml;
    QString arquivoDanfe;    ///< attached when the file exists
};

struct Mensagem
{
    QString para;            ///< "cliente" or "transportadora", for the notes
    QString destinatario;
    QString assunto;
    QString corpo;
    QStringList anexos;
};

/// "000.001.234" for note 1234.
QString textoNumero(int numero);
/// The body template, its placeholders as they are.
QString modeloCorpo();
/// The placeholders of the body and their values for one note, in the order they are replaced.
QList<QPair<QString, QString>> marcadores(const QString &protocolo, int numero, const QString &emitente);
/// The body of one note.
QString corpo(const QString &protocolo, int numero, const QString &emitente);
/// The body of one note in a memo that holds the template (every line, every occurrence).
void preencheCorpo(QPlainTextEdit *memo, const QString &protocolo, int numero, const QString &emitente);
/// The client's mail (in production also to the accountant, when FatPar names one), then the
/// carrier's copy when the note has a carrier whose address the NF-e check accepts; in
/// homologation every mail goes to the test addresses instead. A message whose recipient
/// is empty is still listed (its recipient empty): the sender skips it with a note.
QList<Mensagem> compoe(const DadosNota &nota, const Configuracao &config);

/// What the mail step did: one line per message, sent or skipped or refused.
struct Resultado
{
    QStringList enviados;
    QStringList notas;       ///< skipped and refused messages, for the person
    bool falhou = false;     ///< a message the server refused or could not be reached for
};

/// Sends what compoe() made (nothing unless `automatico` is 1). Never throws; the password is not
/// in any text of the result.
Resultado envia(const DadosNota &nota, const Configuracao &config);

/// The recipients of a list (";" or "," between them) that are not mail addresses: a server
/// may take "fulano" and drop it, and the mail would be told sent.
QStringList enderecosInvalidos(const QString &destinatarios);
/// "O endereço "x" não é um e-mail válido." for each one refused.
QString textoEnderecosInvalidos(const QStringList &invalidos);

} // namespace EmailNFe
