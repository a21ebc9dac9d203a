#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The names the client and the NF-e program exchange: the program and its settings files,
// the verbs with their request and answer files, the keys of Config.ini and of
// NFeQuarvel2.ini. The client's exchange (ProgramaNFe) and the NF-e program stand-in
// (tools/nfeprograma) both read them from here, so neither spells a file name of its own.

namespace nfe {

inline const QString kProgramaNFe = QStringLiteral("NFeQuarvel2");
inline const QString kIniPrograma = QStringLiteral("NFeQuarvel2.ini");
inline const QString kConfigIni = QStringLiteral("Config.ini");
inline const QString kProgramaCartaCorrecao = QStringLiteral("Corvela");

// NFeQuarvel2.ini
inline const QString kSecaoGeral = QStringLiteral("Geral");
inline const QString kPathLeitura = QStringLiteral("PathLeitura");
inline const QString kPathRetorno = QStringLiteral("PathRetorno");
inline const QString kPathDANFE = QStringLiteral("PathDANFE");
inline const QString kPathXML = QStringLiteral("PathXML");
inline const QString kModeloImpressao = QStringLiteral("ModeloImpressao");
inline const QString kSecaoWebService = QStringLiteral("WebService");
inline const QString kAmbiente = QStringLiteral("Ambiente");
/// [WebService] Ambiente has one meaning everywhere: 1 production (the request's tpAmb 1, mail to
/// the real recipients), 2 homologation (tpAmb 2, mail only to the test addresses). Missing or
/// any other value is homologation: nothing real leaves by mistake.
inline constexpr int kAmbienteProducao = 1;
inline constexpr int kAmbienteHomologacao = 2;
/// The environment an ini text of Ambiente names.
int ambienteDoTexto(const QString &valor);
/// [E-mail] EnderecoTeste: the test addresses (";" or "," between them) that every mail of an
/// NF-e goes to in homologation, in the send and in the follow-up alike.
inline const QString kSecaoEmail = QStringLiteral("E-mail");
inline const QString kEnderecoTeste = QStringLiteral("EnderecoTeste");
/// The stand-in's test controls: `Resultado` and `resultado.{n}`; `Spool` (where a DANFE
/// "printed" is copied).
inline const QString kSecaoStandIn = QStringLiteral("StandIn");
inline const QString kResultado = QStringLiteral("Resultado");
inline const QString kSpool = QStringLiteral("Spool");
/// The same control through the environment, which the client passes on to the program.
inline const char kVariavelResultado[] = "QUARVEL_NFE_RESULTADO";

// Config.ini
inline const QString kSecaoPassNFe = QStringLiteral("PASSNFE");
inline const QString kChave = QStringLiteral("CHAVE");
inline const QString kDuplicidade = QStringLiteral("DUPLICIDADE");
inline const QString kDenegada = QStringLiteral("DENEGADA");
inline const QString kDepcSefaz = QStringLiteral("DEPC_SEFAZ");
inline const QString kSecaoDpec = QStringLiteral("DPEC");
inline const QString kConfirmaEnv = QStringLiteral("CONFIRMA_ENV");
inline const QString kProtocolo = QStringLiteral("PROTOCOLO");
/// The client's own keys: where the NF-e program lies and how long a run may take.
inline const QString kSecaoNFe = QStringLiteral("NFE");
inline const QString kChavePrograma = QStringLiteral("ProgramaNFe");
inline const QString kEsperaNFeSegundos = QStringLiteral("EsperaNFeSegundos");
inline constexpr int kEsperaPadraoSegundos = 300;

/// The verbs of the NF-e program.
enum class Verbo { Envia, EnviaSN, Dpec, Complemento, ComplementoSN, DpecSefaz, Danfe, Consulta, Disponibilidade,
                   Cancela, Inutil };

/// What comes back from a verb when it succeeds.
enum class TipoResposta {
    XmlNota,         ///< `{n} - NF-e- {key}.xml`, Config.ini answers
    Pdf,             ///< `{PathDANFE}/{key}-nfe.pdf`
    TextoConsulta,   ///< `{n} Consulta - NF-e- {n}.TXT`
    SaidaPadrao,     ///< a line on the standard output
    XmlCancelamento, ///< `{n} Cancelamento - NF-e- {key}.xml`
    Inutilizacao     ///< `{n} INUTILIZADA - NF-e.xml` and `.txt`
};

struct DescricaoVerbo
{
    Verbo verbo;
    QString nome;          ///< on the command line
    QString prefixoPedido; ///< request file in PathLeitura: prefix + n + extensaoPedido
    QString extensaoPedido;
    QString prefixoErro;   ///< error file in PathRetorno: prefix + n + ".txt"
    TipoResposta resposta;
    bool registros;        ///< the request is a record file
    bool comNumero;        ///< the note number follows the verb
};

const DescricaoVerbo &descricao(Verbo verbo);
/// The verb of a command-line name (case ignored); none for anything else.
std::optional<Verbo> verboDoNome(const QString &nome);
const QList<DescricaoVerbo> &verbos();

/// The file names of one exchange; n is the note number in decimal without padding.
QString nomePedido(Verbo verbo, int numero);
QString nomeErro(Verbo verbo, int numero);
QString nomeXmlRetorno(int numero, const QString &chave);
QString nomeDanfe(const QString &chave);
QString nomeConsulta(int numero);
QString nomeCancelamento(int numero, const QString &chave);
QString nomeInutilizacaoXml(int numero);
QString nomeInutilizacaoTxt(int numero);
/// The key named by a reply XML's file name ("... - NF-e- {key}.xml"); empty when none.
QString chaveDoNomeXml(const QString &caminho);

/// The contents of the one-line requests (text lines, without line ends).
QStringList pedidoCaminhoXml(const QString &caminhoXml);
/// "QVC" + the XML path padded to 401 characters (the status query of the other families).
QStringList pedidoRegistroEvento(const QString &caminhoXml);
/// "QVC" + the XML path padded to 401 + the reason (which may hold line breaks).
QStringList pedidoCancelamento(const QString &caminhoXml, const QString &motivo);
/// Line 1 the XML path, line 2 the DPEC registration of a note issued in contingency.
QStringList pedidoDanfe(const QString &caminhoXml, const QString &protocoloDpec = {});
/// Six lines: CNPJ, reason, year, "55", "1", n.
QStringList pedidoInutilizacao(const QString &cnpj, const QString &motivo, int ano, int numero);
/// The same for a number of the note's own series.
QStringList pedidoInutilizacao(const QString &cnpj, const QString &motivo, int ano, int serie, int numero);

/// True for 44 digits whose last one is their check digit.
bool chaveValida(const QString &chave);

} // namespace nfe
