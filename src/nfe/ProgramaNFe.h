#pragma once

#include <functional>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "nfe/ContratoNFe.h"
#include "nfe/RespostaNFe.h"
#include "services/NFeUtil.h"

// The exchange with the NF-e program: the client hands a request file to the program's reading
// folder, writes the note's key to Config.ini, runs the program with a verb and the note
// number, waits (bounded by a setting) and reads what it left. One request at a time per
// program folder: a lock file is held from the key's writing to the last answer read.
//
// Typical use by a send list:
//
//     if (!nfe::ProgramaNFe::configurado()) return;                   // NFeQuarvel2.ini missing
//     const QString arquivo = nfe::ProgramaNFe::preparaRequisicao(&erro); // REQ/INTPOS.TMP
//     const nfe::ResultadoPedido pedido = nfe::montaPedidoComercial(nota, config);
//     nfe::gravaPedido(arquivo, pedido);                                // the record file kept
//     nfe::ProgramaNFe programa;
//     const nfe::ResultadoNFe r = programa.executa(nfe::Verbo::Envia, numero, chave, pedido.conteudo);
//     if (r.situacao == nfe::Situacao::Autorizada) { store r.chave, r.retorno..., r.conteudoResposta }
//     else if (r.situacao == nfe::Situacao::Denegada) { cancel the note }
//     else show r.mensagem (and r.linhasErro); the note stays pending.

namespace nfe {

/// The folders of NFeQuarvel2.ini [Geral].
struct LocaisNFe
{
    QString arquivoIni;     ///< NFeQuarvel2.ini in the program folder (the settings folder)
    QString leitura;        ///< PathLeitura: request files
    QString retorno;        ///< PathRetorno: reply XML and error files
    QString danfe;          ///< PathDANFE: DANFE PDF files
    QString xml;            ///< PathXML
    int ambiente = 1;       ///< [WebService] Ambiente
    QString erro;           ///< why they cannot be used (no ini file, an empty folder)
};

/// Reads NFeQuarvel2.ini of the settings folder. An empty PathLeitura or PathRetorno is
/// refused (never taken as the file-system root).
LocaisNFe leLocais();

/// How a run of the program ended (services/NFeUtil.h).
using Execucao = ExecucaoPrograma;

/// Runs a program with an argument list (no shell), in a working folder and an environment,
/// waiting at most esperaMs: ExecutaPrograma by default. Tests put their own in its place.
using Executor = std::function<Execucao(const QString &programa, const QStringList &argumentos,
                                        const QString &pastaTrabalho, const QProcessEnvironment &ambiente,
                                        int esperaMs)>;

enum class Situacao {
    Autorizada,      ///< reply XML read (an authorisation, or a settled DPEC)
    Denegada,        ///< DENEGADA = S
    Rejeitada,       ///< an error file, shown and archived
    Respondida,      ///< the verb's answer file (DANFE, CONSULTA, CANCELA, INUTIL, DISPONIBILIDADE)
    SemResposta,     ///< the program left nothing
    Falha,           ///< it could not be started, or the wait ran out
    ErroResposta,    ///< a reply that cannot be taken (unreadable receipt date)
    SemConfiguracao, ///< NFeQuarvel2.ini missing or a folder not set
    Ocupado          ///< another request of the same program folder did not end within the wait
};

struct ResultadoNFe
{
    Situacao situacao = Situacao::SemResposta;
    QString mensagem;           ///< for the person; empty on a plain success
    QString chave;              ///< the key after the run (the settled one when adopted)
    bool chaveAdotada = false;  ///< Config.ini named another non-empty key
    RetornoXML retorno;         ///< reply XML values (XmlNota, XmlCancelamento)
    QString arquivoResposta;    ///< the answer file found (XML under its final name, PDF, text)
    QByteArray conteudoResposta; ///< its bytes as read (the XML to store)
    QStringList linhasErro;     ///< the error file's lines
    QString erroArquivado;      ///< the error file's archived name (.EP2, .EP3, ...)
    QString duplicidade;        ///< Config.ini [PASSNFE] DUPLICIDADE
    QString protocoloDpec;      ///< [DPEC] PROTOCOLO after a DPEC
    QString confirmaDpec;       ///< [DPEC] CONFIRMA_ENV after a DPECSEFAZ
    QString saida;              ///< the program's standard output
    QStringList avisos;         ///< what went wrong without undoing the answer (a failed rename)

    /// True when nothing was settled: the note stays pending.
    bool pendente() const
    {
        return situacao != Situacao::Autorizada && situacao != Situacao::Denegada && situacao != Situacao::Respondida;
    }
};

class ProgramaNFe
{
public:
    ProgramaNFe();

    /// The NF-e program: Config.ini [NFE] ProgramaNFe, else NFeQuarvel2 beside the client.
    static QString caminhoPrograma();
    /// Config.ini [NFE] EsperaNFeSegundos (default 300; 0 or less gives the default).
    static int esperaSegundos();
    /// The request base folder (REQ, RESP, BACKUP, BACKUP/NFE): the program's data folder.
    static QString pastaBase();

    /// Makes REQ, RESP, BACKUP and BACKUP/NFE, removes the previous request and answer files and
    /// answers the path of REQ/INTPOS.TMP for the record writer; empty (with erro) on failure.
    static QString preparaRequisicao(QString *erro = nullptr);

    /// Whether NFeQuarvel2.ini is there (without it a request is abandoned; the form asks and
    /// says so).
    static bool configurado();

    void defineExecutor(Executor executor) { m_executor = std::move(executor); }

    /// Hands the request over, runs the verb and reads the answers. `pedido` is the request
    /// file's bytes (Windows-1252, CR LF: a record file as written); none for DISPONIBILIDADE.
    ResultadoNFe executa(Verbo verbo, int numero, const QString &chave, const QByteArray &pedido);
    /// The same with a request of text lines (written in Windows-1252, CR LF after each).
    ResultadoNFe executa(Verbo verbo, int numero, const QString &chave, const QStringList &linhas);
    /// The DANFE of an authorised note: its reply XML path (and DPEC registration) to DANFE.
    ResultadoNFe solicitaDanfe(int numero, const QString &chave, const QString &protocoloDpec = {});

    /// Renames `prefixo + n + ".txt"` of the folder to the first free `.EP{k}`, k from 2; the new
    /// path, or empty when it could not be renamed.
    static QString arquivaErro(const QString &arquivo);

private:
    Executor m_executor;
};

} // namespace nfe
