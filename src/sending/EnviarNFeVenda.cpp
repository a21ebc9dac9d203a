#include "sending/EnviarNFeVenda.h"

#include <functional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "controls/JustificativaDPEC.h"
#include "controls/Mensagens.h"
#include "notebase/DanfeNota.h"
#include "sending/ConfiguracaoNFe.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "nfe/ContratoNFe.h"
#include "nfe/EscritorPedido.h"
#include "nfe/PedidoBanco.h"
#include "nfe/RegrasSefaz.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "services/ContextoLogin.h"
#include "services/NFeUtil.h"
#include "services/TraducaoErros.h"

namespace EnvioVenda {

namespace {

/// A note still waiting to be sent (not sent, denied or cancelled meanwhile by another desk).
const QString kPendente = QStringLiteral(" AND %1 = :SITUACAO_EMITIDA AND ENVNFE = 'Nao'");

/// One row of the note written in one transaction; any other count of rows is a conflict. The
/// kind names the table, the key columns and the state column (%1 of the guard).
void atualiza(const NotaVenda &nota, const QString &colunas, QVariantMap valores, const QString &guarda)
{
    const TipoNota &tipo = *nota.tipo;
    valores.insert(tipo.parametrosChave(nota.chave));
    if (guarda.contains(QLatin1String(":SITUACAO_EMITIDA")))
        valores.insert(QStringLiteral("SITUACAO_EMITIDA"), tipo.situacaoEmitida);
    TransactionScope t;
    QSqlQuery q = Database::exec(QStringLiteral("UPDATE ") + tipo.tabela + QStringLiteral(" SET ") + colunas
                                     + QStringLiteral(" WHERE ") + tipo.condicaoChave()
                                     + (guarda.contains(QLatin1String("%1")) ? guarda.arg(tipo.colunaSituacao) : guarda),
                                 valores);
    if (q.numRowsAffected() != 1)
        throw UpdateConflictError(QStringLiteral("A nota fiscal %1 não está mais pendente de envio: foi alterada por "
                                                 "outro usuário. Atualize a lista.")
                                      .arg(nota.numero));
    t.commit();
}

QVariant textoOuNulo(const QString &t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); }

/// The tax authority's reason as FatPed.RETNFE holds it: what fits its 100 characters. The
/// whole text stays in the stored XML; a longer reason never keeps an authorisation from
/// being recorded.
QVariant motivoGravado(const QString &motivo) { return textoOuNulo(motivo.trimmed().left(100)); }

} // namespace

namespace {

/// What a send takes of the note besides its request, in the aliases of the request's header
/// ("f" the note, "e" its company, "c" its recipient, "t" its carrier).
QStringList colunasEnvio(const TipoNota &tipo)
{
    return {QStringLiteral("f.") + tipo.colunaNumero,
            QStringLiteral("f.") + tipo.colunaEmissao,
            QStringLiteral("f.SEQNFE"),
            QStringLiteral("f.IMPNFE"),
            QStringLiteral("f.ENVNFE"),
            QStringLiteral("f.") + tipo.colunaSituacao,
            QStringLiteral("f.ENVDPEC"),
            QStringLiteral("f.PROTDPEC"),
            QStringLiteral("f.JUSTDPEC"),
            QStringLiteral("f.CODTRA"),
            QStringLiteral("f.PRONFE"),
            tipo.colunaEmailDestinatario,
            QStringLiteral("t.EMATRA"),
            QStringLiteral("e.NOMEMP"),
            QStringLiteral("e.CGCEMP"),
            QStringLiteral("e.ID_FINUFE"),
            QStringLiteral("e.ID_FINCIE"),
            QStringLiteral("e.ID_FINPAI"),
            QStringLiteral("c.ID_FINPAI")};
}

/// The note's columns of colunasEnvio by its key, `mais` after them and `juncao` after the joins.
QString sqlNota(const TipoNota &tipo, const QString &mais = {}, const QString &juncao = {})
{
    return QStringLiteral("SELECT ") + colunasEnvio(tipo).join(QStringLiteral(", ")) + mais
           + QStringLiteral(" FROM %1 f %2 LEFT JOIN GerEmp e ON e.CODEMP = f.CODEMP "
                            "LEFT JOIN FinTra t ON t.CODTRA = f.CODTRA")
                 .arg(tipo.tabela, tipo.juncaoDestinatario)
           + juncao + QStringLiteral(" WHERE ") + tipo.condicaoChave(QStringLiteral("f."));
}

NotaVenda notaDe(const TipoNota &tipo, const ChaveNota &chave, const std::function<QVariant(int)> &valor)
{
    auto texto = [&valor](int i) { return Database::cleaned(valor(i)).toString().trimmed(); };
    NotaVenda n;
    n.tipo = &tipo;
    n.chave = chave;
    n.numero = valor(0).toInt();
    n.emissao = valor(1).toDate();
    n.seqNfe = texto(2);
    n.impNfe = texto(3);
    n.envNfe = texto(4);
    n.sitFat = texto(5);
    n.envDpec = texto(6);
    n.protDpec = texto(7);
    n.justDpec = texto(8);
    n.temTransportadora = valor(9).toInt() > 0; // the notes keep 0 for "no carrier"
    n.proNfe = texto(10);
    n.emailCliente = texto(11);
    n.emailTransportadora = texto(12);
    n.nomEmp = texto(13);
    n.cgcEmp = texto(14);
    n.idUfEmp = valor(15).toInt();
    n.idCieEmp = valor(16).toInt();
    n.idPaiEmp = valor(17).toInt();
    n.idPaiCli = valor(18).toInt();
    return n;
}

} // namespace

std::optional<NotaVenda> leNota(const TipoNota &tipo, const ChaveNota &chave, bool comPedido)
{
    // One read: the state checked and the request written come from the same moment of the note.
    TransactionScope leitura;
    std::optional<nfe::NotaPedido> pedido;
    if (comPedido && tipo.lePedido) {
        // The send's columns in the statement of the request's header, when the family's
        // reader takes them; else (or without a request) the note's own statement below.
        const nfe::ColunasDoCabecalho colunas{colunasEnvio(tipo), {}};
        pedido = tipo.lePedido(chave, &colunas);
        if (pedido && colunas.valores.size() == colunas.expressoes.size()) {
            NotaVenda n = notaDe(tipo, chave, [&colunas](int i) { return colunas.valores.value(i); });
            n.pedido = std::move(pedido);
            leitura.commit();
            return n;
        }
    }
    QSqlQuery q = Database::exec(sqlNota(tipo), tipo.parametrosChave(chave));
    if (!q.next())
        return std::nullopt;
    NotaVenda n = notaDe(tipo, chave, [&q](int i) { return q.value(i); });
    n.pedido = std::move(pedido);
    leitura.commit();
    return n;
}

InicioEnvio leInicioEnvio(const TipoNota &tipo, const ChaveNota &chave)
{
    // The billing parameters' row beside the note's (TEMPAR marks that FatPar has one).
    const int k = int(colunasEnvio(tipo).size());
    QSqlQuery q = Database::exec(sqlNota(tipo, QStringLiteral(", fp.*"),
                                         QStringLiteral(" LEFT JOIN (SELECT FIRST 1 1 AS TEMPAR, ")
                                             + EnvioNotasNFe::colunasParametrosEnvio()
                                             + QStringLiteral(" FROM FatPar) fp ON 1 = 1")),
                                 tipo.parametrosChave(chave));
    InicioEnvio r;
    if (!q.next()) {
        // The note is gone: the parameters by themselves (the send stops at the check).
        r.parametros = EnvioNotasNFe::leParametrosEnvio();
        return r;
    }
    r.nota = notaDe(tipo, chave, [&q](int i) { return q.value(i); });
    r.parametros = EnvioNotasNFe::parametrosDaLinha(q.value(k).isNull() ? nullptr : &q, k + 1);
    return r;
}

std::optional<QString> confereCadastros(const NotaVenda &nota)
{
    if (nota.idUfEmp <= 0)
        return QStringLiteral("Código da UF para emissão de NFe não informado no cadastro da empresa.");
    if (nota.idCieEmp <= 0)
        return QStringLiteral("Código de municipio para emissão de NFe não informado no cadastro da empresa.");
    if (nota.idPaiEmp <= 0)
        return QStringLiteral("Código do país para emissão de NFe não informado no cadastro da empresa.");
    if (nota.idPaiCli <= 0)
        return nota.tipo && !nota.tipo->semPaisDestinatario.isEmpty()
                   ? nota.tipo->semPaisDestinatario
                   : QStringLiteral("Código do país para emissão de NFe não informado no cadastro do %1.")
                         .arg(nota.tipo ? nota.tipo->destinatario : QStringLiteral("cliente"));
    // The names and addresses as the request will carry them: one the NF-e cannot take (a
    // street of one letter) stops the send here, naming the company or the client and the field.
    // The send read the request's note with the note; a note read without it is read here.
    if (nota.pedido)
        return nfe::confereCadastros(*nota.pedido);
    if (nota.tipo && nota.tipo->lePedido)
        if (const std::optional<nfe::NotaPedido> pedido = nota.tipo->lePedido(nota.chave, nullptr))
            return nfe::confereCadastros(*pedido);
    return std::nullopt;
}

QStringList confereRegras(const NotaVenda &nota) { return confereRegras(nota, nfe::leConfiguracaoPedido()); }

QStringList confereRegras(const NotaVenda &nota, const nfe::ConfiguracaoPedido &configuracao)
{
    if (!nota.pedido)
        return {};
    // The request as the send will write it; the key, when the note has none yet, the one it
    // will get (the rules do not look at it).
    nfe::NotaPedido dados = *nota.pedido;
    try {
        dados.chave = nota.seqNfe.isEmpty() ? geraChave(nota) : nota.seqNfe;
    } catch (const ErroChaveNFe &) {
        return {}; // the send says why the key cannot be made
    }
    const nfe::ResultadoPedido pedido = nfe::montaPedido(dados, configuracao);
    if (!pedido.ok())
        return {}; // the send tells the writer's refusal
    nfe::ContextoRegras contexto;
    contexto.simplesNacional = dados.emitente.simplesNacional;
    return nfe::confereRegrasPedido(pedido.conteudo, dados.familia, contexto, nota.numero);
}

QString geraChave(const NotaVenda &nota)
{
    QString cnpj = nota.cgcEmp;
    cnpj.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return GeraChaveNFe(nota.idUfEmp, cnpj.rightJustified(14, QLatin1Char('0')), 55, nota.emissao, 1, nota.numero);
}

void gravaChave(const NotaVenda &nota, const QString &chave)
{
    atualiza(nota, QStringLiteral("FLGATU = 'F', SEQNFE = :K"), {{QStringLiteral("K"), chave}}, kPendente);
}

void gravaJustificativa(const NotaVenda &nota, const QString &justificativa)
{
    atualiza(nota, QStringLiteral("FLGATU = 'F', JUSTDPEC = :J"), {{QStringLiteral("J"), justificativa}}, kPendente);
}

void gravaAutorizacao(const NotaVenda &nota, int modo, const QString &chave, const nfe::RetornoXML &retorno,
                      const QByteArray &xml, const QString &protocoloDpec, int usuario)
{
    // An authorisation without its XML (an earlier one SEFAZ named) stays marked for a query.
    QVariantMap v{{QStringLiteral("C"), xml.isNull() ? QVariant(QStringLiteral("S")) : QVariant(QMetaType(QMetaType::QString))},
                  {QStringLiteral("K"), chave},
                  {QStringLiteral("P"), textoOuNulo(retorno.protocolo)},
                  {QStringLiteral("M"), motivoGravado(retorno.motivo)},
                  {QStringLiteral("D"), retorno.data.isValid() ? QVariant(retorno.data) : QVariant(QMetaType(QMetaType::QDate))},
                  {QStringLiteral("H"), textoOuNulo(retorno.hora)},
                  {QStringLiteral("X"), xml.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(xml)},
                  {QStringLiteral("T"), xml.isNull() ? 0 : 1},
                  {QStringLiteral("U"), usuario}};
    QString colunas = QStringLiteral("FLGATU = 'F', SEQNFE = :K, PRONFE = :P, RETNFE = :M, DTEPNF = :D, DTENFE = :D, "
                                     "HREPNF = :H, ARQNFE = :X, NFETH = :T, CONSULTA_NFE = :C, ");
    QString guarda = kPendente;
    if (modo == kDpec) {
        colunas += QStringLiteral("ENVDPEC = 'S', USUDPEC = :U, PROTDPEC = :PD");
        v.insert(QStringLiteral("PD"), textoOuNulo(protocoloDpec));
        // A note marked in contingency without its DPEC protocol never had the registration:
        // it is issued in contingency again.
        guarda += QStringLiteral(" AND (COALESCE(ENVDPEC, '') <> 'S' OR TRIM(COALESCE(PROTDPEC, '')) = '')");
    } else {
        colunas += QStringLiteral("ENVNFE = 'Sim', USUNFE = :U");
        // A kind whose state word changes with the authorisation (an RMA note: "Faturado").
        if (!nota.tipo->situacaoEnviada.isEmpty()) {
            colunas += QStringLiteral(", %1 = :SITENV").arg(nota.tipo->colunaSituacao);
            v.insert(QStringLiteral("SITENV"), nota.tipo->situacaoEnviada);
        }
    }
    atualiza(nota, colunas, v, guarda);
}

void marcaConsulta(const NotaVenda &nota, const QString &chave, const QString &protocolo)
{
    const QString motivo = QStringLiteral("Autorizada (protocolo %1), não gravada: consulte a situação da NF-e")
                               .arg(protocolo.isEmpty() ? QStringLiteral("?") : protocolo)
                               .left(100);
    atualiza(nota, QStringLiteral("FLGATU = 'F', SEQNFE = :K, PRONFE = :P, RETNFE = :M, CONSULTA_NFE = 'S'"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("P"), textoOuNulo(protocolo)}, {QStringLiteral("M"), motivo}},
             kPendente);
}

void gravaDenegacao(const NotaVenda &nota, const QString &chave, int usuario)
{
    atualiza(nota,
             QStringLiteral("FLGATU = 'F', ENVNFE = 'Sim', USUNFE = :U, SEQNFE = :K, %1 = 'Cancelado', "
                            "FLGDENEGADA = 'S'")
                 .arg(nota.tipo->colunaSituacao),
             {{QStringLiteral("U"), usuario}, {QStringLiteral("K"), chave}}, kPendente);
}

void gravaImpressa(const NotaVenda &nota)
{
    const QString extra = nota.tipo->colunasImpressa;
    atualiza(nota, QStringLiteral("FLGATU = 'F', IMPNFE = 'Sim'") + (extra.isEmpty() ? QString() : QStringLiteral(", ") + extra),
             {}, QString());
}

void gravaDpecSefaz(const NotaVenda &nota, const nfe::RetornoXML &retorno, const QByteArray &xml, int usuario)
{
    atualiza(nota,
             QStringLiteral("FLGATU = 'F', ENVNFE = 'Sim', USUNFE = :U, PRONFE = :P, RETNFE = :M, DTEPNF = :D, "
                            "DTENFE = :D, HREPNF = :H, ARQNFE = :X, NFETH = 1, CONSULTA_NFE = NULL"),
             {{QStringLiteral("U"), usuario},
              {QStringLiteral("P"), textoOuNulo(retorno.protocolo)},
              {QStringLiteral("M"), motivoGravado(retorno.motivo)},
              {QStringLiteral("D"), retorno.data},
              {QStringLiteral("H"), textoOuNulo(retorno.hora)},
              {QStringLiteral("X"), xml}},
             kPendente + QStringLiteral(" AND ENVDPEC = 'S'"));
}

std::optional<Duplicidade> leDuplicidade(const QStringList &linhasErro)
{
    static const QRegularExpression re(QStringLiteral("\\[nProt:\\s*([0-9]+)\\s*\\]\\s*\\[dhAut:\\s*([^\\]]*)\\]"));
    for (const QString &l : linhasErro) {
        const QRegularExpressionMatch m = re.match(l);
        if (m.hasMatch())
            return Duplicidade{m.captured(1), m.captured(2).trimmed()};
    }
    return std::nullopt;
}

} // namespace EnvioVenda

using namespace EnvioVenda;

namespace {

/// The busy panel shown and the forms taking no input while the NF-e program is asked, given
/// back on every way out.
class Aguarde
{
public:
    Aguarde(TelaEnvio &tela, const QString &texto) : m_tela(tela) { m_tela.aguarde(texto); }
    ~Aguarde() { m_tela.aguarde({}); }
    Aguarde(const Aguarde &) = delete;
    Aguarde &operator=(const Aguarde &) = delete;

private:
    TelaEnvio &m_tela;
};

QString textoErro(const DbError &e)
{
    if (e.sqlCode() != 0) {
        const ErroTraduzido t = TraduzErroBanco(e.sqlCode(), e.engineText());
        if (!t.mensagem.isEmpty())
            return t.mensagem;
    }
    return QString::fromStdString(e.what());
}


/// The emitter's name as the request file writes it: folded, trimmed, 60 characters.
QString nomeEmitente(const NotaVenda &n) { return LimpaTextoXML(n.nomEmp).trimmed().left(60).leftJustified(60); }

/// Offers the DANFE of an authorised note (under `aviso`, the authorisation line), shows it and
/// records that it printed well.
void ofereceDanfe(const NotaVenda &nota, const QString &chave, Resultado &r, bool dpec = false,
                  const QString &aviso = {})
{
    if (MostraMensagem(PerguntaDanfe(aviso), QStringLiteral("O")) != 1)
        return;
    nfe::ProgramaNFe programa;
    const nfe::ResultadoNFe d = programa.solicitaDanfe(nota.numero, chave, dpec ? nota.protDpec : QString());
    if (d.situacao != nfe::Situacao::Respondida) {
        MostraMensagem(d.mensagem.isEmpty() ? QStringLiteral("A DANFE não foi gerada.") : d.mensagem,
                       QStringLiteral("E"));
        return;
    }
    r.danfe = d.arquivoResposta;
    if (!MostraDanfe(r.danfe))
        return;
    if (dpec || nota.impNfe == QLatin1String("Sim"))
        return;
    if (MostraMensagem(QStringLiteral("DANFE impressa corretamente ?"), QStringLiteral("O")) == 1)
        gravaImpressa(nota);
}

/// The automatic mail of an authorised note; what went wrong is told, nothing is undone.
void enviaEmail(const NotaVenda &nota, const QString &chave, const QString &protocolo, const QString &xml,
                Resultado &r)
{
    const EmailNFe::Configuracao config = EmailNFe::leConfiguracao();
    if (config.automatico != 1)
        return;
    EmailNFe::DadosNota d;
    d.numero = nota.numero;
    d.emitente = nomeEmitente(nota);
    d.protocolo = protocolo;
    d.emailCliente = nota.emailCliente;
    d.emailContabilidade =
        Database::cleaned(Database::scalar(QStringLiteral("SELECT FIRST 1 EMAIL_CONTABILIDADE FROM FatPar"))).toString();
    d.temTransportadora = nota.temTransportadora;
    d.emailTransportadora = nota.emailTransportadora;
    d.arquivoXml = xml;
    const nfe::LocaisNFe l = nfe::leLocais();
    if (!l.danfe.isEmpty())
        d.arquivoDanfe = Paths::findNoCase(l.danfe, nfe::nomeDanfe(chave));
    r.email = EmailNFe::envia(d, config);
    if (!r.email.notas.isEmpty())
        MostraMensagem(r.email.notas.join(QLatin1Char('\n')), r.email.falhou ? QStringLiteral("E") : QStringLiteral("I"));
}

/// Stores what an authorisation brought; on a failed write marks the note for a status query.
bool registraAutorizacao(TelaEnvio &tela, const NotaVenda &nota, int modo, const nfe::ResultadoNFe &rn, int usuario,
                         Resultado &r)
{
    try {
        gravaAutorizacao(nota, modo, rn.chave, rn.retorno, rn.conteudoResposta, rn.protocoloDpec, usuario);
        return true;
    } catch (const DbError &e) {
        QString marca;
        try {
            marcaConsulta(nota, rn.chave, rn.retorno.protocolo);
            marca = QStringLiteral("A nota foi marcada para consulta da situação: consulte-a antes de qualquer "
                                   "novo envio.");
        } catch (const DbError &e2) {
            marca = QStringLiteral("Também não foi possível marcá-la para consulta (%1): consulte a situação da "
                                   "NF-e antes de qualquer novo envio.")
                        .arg(textoErro(e2));
        }
        r.desfecho = Desfecho::NaoGravada;
        r.mensagem = QStringLiteral("A NF-e %1 foi autorizada pela SEFAZ (protocolo %2, chave %3), mas não foi possível "
                                    "gravar a autorização: %4\n%5")
                         .arg(nota.numero)
                         .arg(rn.retorno.protocolo, rn.chave, textoErro(e), marca);
        tela.aguarde({});
        MostraMensagem(r.mensagem, QStringLiteral("E"));
        return false;
    }
}

/// The reply XML of the note under its key in the return folder, when there.
QString xmlNaPasta(int numero, const QString &chave)
{
    const nfe::LocaisNFe l = nfe::leLocais();
    if (l.retorno.isEmpty())
        return {};
    const QString f = Paths::findNoCase(l.retorno, nfe::nomeXmlRetorno(numero, chave));
    return QFileInfo::exists(f) ? f : QString();
}

QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A duplicity answer: SEFAZ holds an authorisation of this key already. Its reply XML, when the
/// return folder still has it, is taken as this send's reply; otherwise the protocol the answer
/// names is stored and the note marked for a status query (which recovers the XML).
bool adotaAutorizacaoAnterior(nfe::ResultadoNFe &rn, const NotaVenda &nota)
{
    const std::optional<Duplicidade> dup = leDuplicidade(rn.linhasErro);
    const QString arquivo = xmlNaPasta(nota.numero, rn.chave);
    if (!arquivo.isEmpty()) {
        const QByteArray bytes = leArquivo(arquivo);
        const nfe::LeituraRetorno lido = nfe::leRetornoXml(bytes);
        if (lido.ok() && (!dup || dup->protocolo == lido.retorno.protocolo)) {
            rn.retorno = lido.retorno;
            if (!lido.retorno.chave.isEmpty())
                rn.chave = lido.retorno.chave;
            rn.conteudoResposta = bytes;
            rn.arquivoResposta = arquivo;
            rn.situacao = nfe::Situacao::Autorizada;
            return true;
        }
    }
    if (!dup)
        return false;
    rn.retorno = nfe::RetornoXML();
    rn.retorno.protocolo = dup->protocolo;
    rn.conteudoResposta = QByteArray();
    rn.situacao = nfe::Situacao::Autorizada;
    return true;
}

} // namespace

EnvioVenda::Resultado EnviaNFe(const TipoNota &tipo, const ChaveNota &chavePedido, int modo, TelaEnvio &tela,
                               int usuario, const std::optional<nfe::ConfiguracaoPedido> &configuracaoLida,
                               const std::optional<NotaVenda> *lidaAntes)
{
    Resultado r;
    auto pendente = [&tipo](const std::optional<NotaVenda> &n) {
        return n && n->envNfe == QLatin1String("Nao") && n->sitFat == tipo.situacaoEmitida;
    };
    // A note sent, denied or cancelled meanwhile by another desk is neither asked about nor
    // opened for completion: the dialog would write into a note that is no longer waiting.
    if (!pendente(lidaAntes ? *lidaAntes : leNota(tipo, chavePedido))) {
        MostraMensagem(QStringLiteral("Erro ao selecionar Nota Niscal... "), QStringLiteral("E"));
        return r;
    }
    if (MostraMensagem(QStringLiteral("Confirma envio para emissão da NFe ?"), QStringLiteral("O")) != 1)
        return r;
    if (!tela.completa())
        return r;
    std::optional<NotaVenda> lida = leNota(tipo, chavePedido, true);
    if (!pendente(lida)) {
        MostraMensagem(QStringLiteral("Erro ao selecionar Nota Niscal... "), QStringLiteral("E"));
        return r;
    }
    NotaVenda nota = *lida;
    if (!nota.pedido)
        return r;
    if (const std::optional<QString> falta = confereCadastros(nota)) {
        r.mensagem = *falta;
        ErroNoCampo(*falta);
    }
    // The authority's rules over the request this note makes: a note it would refuse stops
    // here, the clerk told which item and field break which rule, nothing written.
    // The billing parameters of the request, read once for the check and the request.
    nfe::ConfiguracaoPedido configuracao = configuracaoLida ? *configuracaoLida : nfe::leConfiguracaoPedido();
    if (const QStringList regras = confereRegras(nota, configuracao); !regras.isEmpty()) {
        r.mensagem = QStringLiteral("A NF-e %1 seria rejeitada pela SEFAZ e não foi enviada. Corrija:\n").arg(nota.numero)
                     + regras.join(QLatin1Char('\n'));
        MostraMensagem(r.mensagem, QStringLiteral("E"));
        return r;
    }
    if (!ConfirmaConfiguracaoNFe())
        return r;

    // The key is stored before anything is handed to the NF-e program: a note the program may
    // authorise always carries the key it was sent under.
    if (nota.seqNfe.isEmpty()) {
        QString chave;
        try {
            chave = geraChave(nota);
            gravaChave(nota, chave);
        } catch (const ErroChaveNFe &e) {
            r.mensagem = e.mensagem();
            MostraMensagem(QStringLiteral("Não foi possível gerar a chave de acesso da NF-e: ") + r.mensagem,
                           QStringLiteral("E"));
            return r;
        } catch (const DbError &e) {
            r.mensagem = QStringLiteral("Não foi possível gravar a chave de acesso da NF-e %1: %2. A nota não foi "
                                        "enviada.")
                             .arg(nota.numero)
                             .arg(textoErro(e));
            MostraMensagem(r.mensagem, QStringLiteral("E"));
            return r;
        }
        nota.seqNfe = chave;
    }
    nota.pedido->chave = nota.seqNfe;

    const QString textoAguarde = tipo.textoAguardeEnvio.isEmpty() ? QStringLiteral("Aguarde. Enviando NFe à SEFAZ.")
                                                                   : tipo.textoAguardeEnvio;
    Aguarde aguarde(tela, textoAguarde);
    std::optional<nfe::ContingenciaPedido> contingencia;
    if (modo == kDpec) {
        const QDateTime momento = QDateTime::currentDateTime();
        QString justificativa = nota.justDpec;
        tela.aguarde({});
        if (JustificativaDPEC(momento.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), justificativa) == 2)
            return r;
        tela.aguarde(textoAguarde);
        const QString padded = LimpaTextoXML(justificativa).trimmed().left(255).leftJustified(255);
        gravaJustificativa(nota, padded);
        contingencia = nfe::ContingenciaPedido{momento, padded};
    }

    const nfe::NotaPedido &dados = *nota.pedido;
    // The environment as the configuration stands now (it may have been confirmed or changed
    // since the check).
    configuracao.ambiente = nfe::ambienteNFe();
    const nfe::ResultadoPedido pedido = nfe::montaPedido(dados, configuracao, contingencia);
    if (!pedido.ok()) {
        r.desfecho = Desfecho::Pendente;
        r.mensagem = pedido.erros.join(QLatin1Char('\n'));
        tela.erro(r.mensagem);
        return r;
    }
    // Optional data that does not fit went empty: told once in the session, never blocking.
    static QSet<QString> avisados;
    QStringList avisos;
    for (const QString &a : pedido.avisos)
        if (!avisados.contains(a)) {
            avisados.insert(a);
            avisos << a;
        }
    if (!avisos.isEmpty()) {
        tela.aguarde({});
        MostraMensagem(QStringLiteral("A NF-e segue sem estes dados, que não cabem no arquivo de envio:\n") + avisos.join(QLatin1Char('\n')),
                       QStringLiteral("I"));
        tela.aguarde(textoAguarde);
    }
    QString erroArquivo;
    const QString intpos = nfe::ProgramaNFe::preparaRequisicao(&erroArquivo);
    const QStringList errosGravacao = intpos.isEmpty() ? QStringList{erroArquivo} : nfe::gravaPedido(intpos, pedido);
    if (!errosGravacao.isEmpty()) {
        r.mensagem = errosGravacao.join(QLatin1Char('\n'));
        MostraMensagem(r.mensagem, QStringLiteral("E"));
        return r;
    }

    // A complementary note goes by the complement's verb (and copy); in contingency by DPEC.
    const bool complemento = dados.familia == nfe::FamiliaPedido::Outras && dados.finalidade == QLatin1String("2");
    const nfe::Verbo verbo = modo == kDpec                   ? nfe::Verbo::Dpec
                             : complemento                    ? (dados.emitente.simplesNacional ? nfe::Verbo::ComplementoSN
                                                                                                : nfe::Verbo::Complemento)
                             : dados.emitente.simplesNacional ? nfe::Verbo::EnviaSN
                                                              : nfe::Verbo::Envia;
    nfe::ProgramaNFe programa;
    nfe::ResultadoNFe rn = programa.executa(verbo, nota.numero, nota.seqNfe, pedido.conteudo);
    r.chave = rn.chave;

    if (rn.situacao == nfe::Situacao::Rejeitada && rn.duplicidade == QLatin1String("S") && modo != kDpec
        && adotaAutorizacaoAnterior(rn, nota))
        r.desfecho = Desfecho::AutorizadaAnterior;
    r.chave = rn.chave;

    // A key the NF-e program settled replaces the note's at once, whatever came of the run.
    if (rn.situacao != nfe::Situacao::Autorizada && rn.situacao != nfe::Situacao::Denegada && rn.chave != nota.seqNfe
        && !rn.chave.isEmpty()) {
        try {
            gravaChave(nota, rn.chave);
        } catch (const DbError &e) {
            tela.aguarde({});
            MostraMensagem(textoErro(e), QStringLiteral("E"));
            return r;
        }
    }

    switch (rn.situacao) {
    case nfe::Situacao::Denegada:
        r.desfecho = Desfecho::Denegada;
        tela.aguarde({});
        MostraAviso(QMessageBox::Information, QStringLiteral("Envio NFe"),
                    QStringLiteral("Nota fiscal será cancelada por ter sido denegada do SeFaz."));
        gravaDenegacao(nota, rn.chave, usuario);
        tela.atualiza();
        return r;
    case nfe::Situacao::Autorizada: {
        if (!registraAutorizacao(tela, nota, modo, rn, usuario, r)) {
            tela.atualiza();
            return r;
        }
        if (modo == kDpec) {
            r.desfecho = Desfecho::Contingencia;
            // No DANFE here (its own command prints a contingency note's); the mail when the
            // family sends it already.
            if (tipo.emailEmContingencia && !rn.conteudoResposta.isNull()) {
                tela.aguarde({});
                enviaEmail(nota, rn.chave, rn.retorno.protocolo,
                           rn.arquivoResposta.isEmpty() ? xmlNaPasta(nota.numero, rn.chave) : rn.arquivoResposta, r);
            }
            tela.atualiza();
            return r;
        }
        if (r.desfecho != Desfecho::AutorizadaAnterior)
            r.desfecho = Desfecho::Autorizada;
        tela.aguarde({});
        if (rn.conteudoResposta.isNull()) {
            // The earlier authorisation without its XML: stored, marked to be recovered by a query.
            r.mensagem = QStringLiteral("A SEFAZ já havia autorizado esta NF-e (protocolo %1); a autorização anterior "
                                        "foi registrada e nenhuma nova NF-e foi emitida. O XML não está na pasta de "
                                        "retorno: consulte a situação da nota para recuperá-lo.")
                             .arg(rn.retorno.protocolo);
            MostraMensagem(r.mensagem, QStringLiteral("I"));
            tela.atualiza();
            return r;
        }
        if (r.desfecho == Desfecho::AutorizadaAnterior) {
            r.mensagem = QStringLiteral("A SEFAZ já havia autorizado esta NF-e (protocolo %1); a autorização anterior "
                                        "foi registrada e nenhuma nova NF-e foi emitida.")
                             .arg(rn.retorno.protocolo);
            MostraMensagem(r.mensagem, QStringLiteral("I"));
        }
        // The DANFE first, so that the mail carries the PDF it made.
        const QString xml = rn.arquivoResposta.isEmpty() ? xmlNaPasta(nota.numero, rn.chave) : rn.arquivoResposta;
        ofereceDanfe(nota, rn.chave, r, false,
                     r.desfecho == Desfecho::Autorizada ? AvisoAutorizada(nota.numero, rn.retorno.protocolo) : QString());
        enviaEmail(nota, rn.chave, rn.retorno.protocolo, xml, r);
        tela.atualiza();
        return r;
    }
    case nfe::Situacao::Rejeitada:
        r.desfecho = Desfecho::Rejeitada;
        r.mensagem = rn.mensagem;
        tela.aguarde({});
        tela.erro(rn.linhasErro.join(QLatin1Char('\n')));
        return r;
    default:
        r.desfecho = Desfecho::Pendente;
        r.mensagem = rn.mensagem.isEmpty() ? QStringLiteral("O programa da NF-e não respondeu. A nota continua pendente.")
                                           : rn.mensagem;
        tela.aguarde({});
        MostraMensagem(r.mensagem, QStringLiteral("E"));
        return r;
    }
}

EnvioVenda::Resultado EnviaDPECSefaz(const TipoNota &tipo, const ChaveNota &chave, TelaEnvio &tela, int usuario)
{
    Resultado r;
    const std::optional<NotaVenda> lida = leNota(tipo, chave);
    if (!lida || lida->envDpec != QLatin1String("S") || lida->envNfe != QLatin1String("Nao"))
        return r;
    const NotaVenda &nota = *lida;
    if (!ConfirmaConfiguracaoNFe())
        return r;
    const QString pergunta = !tipo.perguntaDpecSefaz.isEmpty()
                                 ? tipo.perguntaDpecSefaz
                                 : QStringLiteral("Sistema irá encaminha NFe - %1 que se encontra em contingência para o "
                                                  "SEFAZ. Deseja proseguir?")
                                       .arg(nota.numero);
    if (MostraMensagem(pergunta, QStringLiteral("O")) != 1)
        return r;
    const nfe::LocaisNFe l = nfe::leLocais();
    QString xml = xmlNaPasta(nota.numero, nota.seqNfe);
    if (xml.isEmpty())
        xml = QDir(l.retorno).filePath(nfe::nomeXmlRetorno(nota.numero, nota.seqNfe));

    Aguarde aguarde(tela, QStringLiteral("Aguarde. Enviando NFe à SEFAZ."));
    nfe::ProgramaNFe programa;
    const nfe::ResultadoNFe rn = programa.executa(nfe::Verbo::DpecSefaz, nota.numero, nota.seqNfe,
                                                  nfe::pedidoCaminhoXml(QDir::toNativeSeparators(xml)));
    r.chave = nota.seqNfe;
    // Only a confirmation with the final protocol completes the note: the XML left by the
    // contingency issue is there whatever SEFAZ answered.
    if (rn.confirmaDpec.trimmed() == QLatin1String("S")) {
        const QByteArray bytes = leArquivo(xml);
        const nfe::LeituraRetorno lido = nfe::leRetornoXml(bytes);
        if (lido.ok() && !lido.retorno.protocolo.isEmpty() && lido.retorno.protocolo.trimmed() != nota.proNfe) {
            gravaDpecSefaz(nota, lido.retorno, bytes, usuario);
            r.desfecho = Desfecho::Autorizada;
            tela.aguarde({});
            ofereceDanfe(nota, nota.seqNfe, r, false, AvisoAutorizada(nota.numero, lido.retorno.protocolo));
            enviaEmail(nota, nota.seqNfe, lido.retorno.protocolo, xml, r);
            tela.atualiza();
            return r;
        }
    }
    r.desfecho = rn.situacao == nfe::Situacao::Rejeitada ? Desfecho::Rejeitada : Desfecho::Pendente;
    tela.aguarde({});
    if (!rn.linhasErro.isEmpty()) {
        r.mensagem = rn.linhasErro.join(QLatin1Char('\n'));
        tela.erro(r.mensagem);
    }
    if (!tipo.falhaDpecSefaz.isEmpty()) {
        // The family's own box, over the program's error lines when there are any.
        if (r.mensagem.isEmpty())
            r.mensagem = tipo.falhaDpecSefaz;
        MostraAviso(QMessageBox::NoIcon, tipo.tituloFalhaDpecSefaz, tipo.falhaDpecSefaz);
    } else if (rn.linhasErro.isEmpty()) {
        r.mensagem = QStringLiteral("O envio da NF-e %1 em contingência para a SEFAZ não foi confirmado. A nota continua "
                                    "em contingência.%2")
                         .arg(nota.numero)
                         .arg(rn.mensagem.isEmpty() ? QString() : QLatin1Char('\n') + rn.mensagem);
        MostraMensagem(r.mensagem, QStringLiteral("E"));
    }
    return r;
}

EnvioVenda::Resultado ImprimeDANFEDPEC(const TipoNota &tipo, const ChaveNota &chave)
{
    Resultado r;
    const std::optional<NotaVenda> lida = leNota(tipo, chave);
    if (!lida || lida->envDpec != QLatin1String("S"))
        return r;
    if (!ConfirmaConfiguracaoNFe())
        return r;
    ofereceDanfe(*lida, lida->seqNfe, r, true);
    return r;
}

EnvioVenda::Resultado EnviarNFeVenda(TfmManLn7_NFE &lista, int modo,
                                     const std::optional<nfe::ConfiguracaoPedido> &configuracaoLida,
                                     const std::optional<NotaVenda> *lida)
{
    if (!lista.temNota())
        return {};
    return EnviaNFe(lista.tipo(), lista.chaveAtual(), modo, lista, lista.contexto().codUsu, configuracaoLida, lida);
}

EnvioVenda::Resultado EnviarDPECSefaz(TfmManLn7_NFE &lista)
{
    if (!lista.temNota())
        return {};
    return EnviaDPECSefaz(lista.tipo(), lista.chaveAtual(), lista, lista.contexto().codUsu);
}

EnvioVenda::Resultado ImprimirDANFEDPEC(TfmManLn7_NFE &lista)
{
    if (!lista.temNota())
        return {};
    return ImprimeDANFEDPEC(lista.tipo(), lista.chaveAtual());
}
