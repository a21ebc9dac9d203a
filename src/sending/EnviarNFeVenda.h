#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "sending/EmailNFe.h"
#include "sending/EnvioNotasNFe.h"
#include "nfe/PedidoBanco.h"
#include "nfe/ProgramaNFe.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class TfmManLn7_NFE;

/// What a send shows the person while it runs; the send list is one.
class TelaEnvio
{
public:
    virtual ~TelaEnvio() = default;
    /// The busy panel with its text, the input taken meanwhile; an empty text gives it back.
    virtual void aguarde(const QString &texto) = 0;
    /// The NF-e program's errors (or the request's) in front of the list.
    virtual void erro(const QString &texto) = 0;
    /// The list read again (the note sent leaves it).
    virtual void atualiza() = 0;
    /// The completion of the note before it goes (the kind's dialog); true when confirmed and saved.
    virtual bool completa() = 0;
};

/// Sending a note of any kind through the NF-e program, from the send list: in normal
/// issue (mode 3) or in DPEC contingency (mode 4), and the two later steps of a contingency note
/// (its DANFE with the DPEC registration, and its send to SEFAZ).
///
/// The note's columns are written here, each write one short transaction guarded by the state it
/// expects (the note still waiting, not sent meanwhile by another desk):
///   - the access key before the NF-e program runs (a failed write stops the send);
///   - the authorisation, the settled key, the protocol, the reason, the receipt date and time
///     and the reply XML byte for byte, all in one transaction; when that fails the note is
///     marked for a status query (CONSULTA_NFE "S", its reason says so) and the person is told;
///   - the denial: the note cancelled (SitFat "Cancelado", FlgDenegada "S", EnvNfe "Sim").
namespace EnvioVenda {

inline constexpr int kNormal = 3;
inline constexpr int kDpec = 4;

/// What the send reads of the note, its company, client and carrier.
struct NotaVenda
{
    const TipoNota *tipo = nullptr;
    ChaveNota chave;
    int numero = 0;
    QDate emissao;
    QString seqNfe, impNfe, envNfe, sitFat, envDpec, protDpec, justDpec, proNfe;
    bool temTransportadora = false;
    QString emailCliente, emailTransportadora;
    QString nomEmp, cgcEmp;
    int idUfEmp = 0, idCieEmp = 0, idPaiEmp = 0, idPaiCli = 0;
    /// The note as the NF-e request's writer takes it (read with the rest for a send).
    std::optional<nfe::NotaPedido> pedido;
};
/// Read once, by the kind's table and key; `comPedido`: with the request's note, by the kind's
/// reader in the same read (none when the kind has no reader or it finds no note).
std::optional<NotaVenda> leNota(const TipoNota &tipo, const ChaveNota &chave, bool comPedido = false);

/// What "Enviar nota fiscal" reads as it is pressed, in one statement: the billing parameters of
/// the send (its way and the request's, as EnvioNotasNFe::leParametrosEnvio) and the note as the
/// check before the question takes it (leNota without the request; none when it is gone).
struct InicioEnvio
{
    EnvioNotasNFe::ParametrosEnvio parametros;
    std::optional<NotaVenda> nota;
};
InicioEnvio leInicioEnvio(const TipoNota &tipo, const ChaveNota &chave);

/// The company and client checks before a send, in their order: the first message, or none.
std::optional<QString> confereCadastros(const NotaVenda &nota);

/// The tax authority's rules (nfe/RegrasSefaz.h) over the request the note makes, checked
/// before anything of the send is written: the clerk's lines, one per rule broken (note, item,
/// field, rule); empty when the authority has nothing to refuse.
QStringList confereRegras(const NotaVenda &nota);
/// The same with the request's billing parameters already read.
QStringList confereRegras(const NotaVenda &nota, const nfe::ConfiguracaoPedido &configuracao);

/// The provisional key of a note without one (throws ErroChaveNFe for a company without a CNPJ).
QString geraChave(const NotaVenda &nota);

// The writes; each throws DbError (UpdateConflictError when the note is no longer waiting).
void gravaChave(const NotaVenda &nota, const QString &chave);
void gravaJustificativa(const NotaVenda &nota, const QString &justificativa);
/// An authorisation (mode 3) or a contingency issue (mode 4), with the reply XML's bytes.
void gravaAutorizacao(const NotaVenda &nota, int modo, const QString &chave, const nfe::RetornoXML &retorno,
                      const QByteArray &xml, const QString &protocoloDpec, int usuario);
/// The authorisation that could not be stored: the key and protocol kept, the note marked for a
/// status query. Throws DbError as well (the caller then says so).
void marcaConsulta(const NotaVenda &nota, const QString &chave, const QString &protocolo);
void gravaDenegacao(const NotaVenda &nota, const QString &chave, int usuario);
void gravaImpressa(const NotaVenda &nota);
/// A contingency note sent to SEFAZ: EnvNfe "Sim" with the final protocol and the rewritten XML.
void gravaDpecSefaz(const NotaVenda &nota, const nfe::RetornoXML &retorno, const QByteArray &xml, int usuario);

/// The earlier authorisation that a duplicity answer names ("[nProt:...][dhAut:...]").
struct Duplicidade
{
    QString protocolo;
    QString dataHora;
};
std::optional<Duplicidade> leDuplicidade(const QStringList &linhasErro);

/// What became of a send, for the person and for tests.
enum class Desfecho { NaoEnviada, Autorizada, AutorizadaAnterior, Contingencia, Denegada, Rejeitada, Pendente,
                      NaoGravada };
struct Resultado
{
    Desfecho desfecho = Desfecho::NaoEnviada;
    QString chave;
    QString mensagem;
    QString danfe;                 ///< the DANFE PDF when one was made
    EmailNFe::Resultado email;
};

} // namespace EnvioVenda

/// The send of a note of a kind (mode 3 normal, 4 DPEC contingency); the user recorded is the
/// sending form's. The request's billing parameters, when the caller read them with the send's
/// others (EnvioNotasNFe::leParametrosEnvio), are not read again.
/// `lida`: the note as the caller read it just before (leInicioEnvio), taken for the check before
/// the question instead of reading it again; the note is read again with its request after the
/// completion all the same.
EnvioVenda::Resultado EnviaNFe(const TipoNota &tipo, const ChaveNota &chave, int modo, TelaEnvio &tela, int usuario,
                               const std::optional<nfe::ConfiguracaoPedido> &configuracaoLida = std::nullopt,
                               const std::optional<EnvioVenda::NotaVenda> *lida = nullptr);
/// "DPEC -> SEFAZ": a contingency note sent to SEFAZ.
EnvioVenda::Resultado EnviaDPECSefaz(const TipoNota &tipo, const ChaveNota &chave, TelaEnvio &tela, int usuario);
/// "Imprime DPEC": the DANFE of a contingency note with its DPEC registration.
EnvioVenda::Resultado ImprimeDANFEDPEC(const TipoNota &tipo, const ChaveNota &chave);

/// The same on the send list's current note (nothing without one).
EnvioVenda::Resultado EnviarNFeVenda(TfmManLn7_NFE &lista, int modo,
                                     const std::optional<nfe::ConfiguracaoPedido> &configuracaoLida = std::nullopt,
                                     const std::optional<EnvioVenda::NotaVenda> *lida = nullptr);
EnvioVenda::Resultado EnviarDPECSefaz(TfmManLn7_NFE &lista);
EnvioVenda::Resultado ImprimirDANFEDPEC(TfmManLn7_NFE &lista);
