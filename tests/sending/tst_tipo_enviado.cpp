// A kind of note declared here alone, with its own small table, sent by the one send of every
// kind through the NF-e program's stand-in, and then followed up (print confirmation, stored
// XML) by the follow-up's windowless half: no line of the commercial notes' forms runs.
#include <memory>

#include <QDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "../nfe/troca_fixture.h"
#include "nfe/ProgramaNFe.h"
#include "notes/TipoNota.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "sending/AcompanhamentoNFe.h"
#include "sending/EnviarNFeVenda.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

QString programaNFe() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

const char *const kTabela = R"(
create table TstNot (CODEMP integer not null, DTENOT date not null, NUMNOT integer not null,
  NRONFS integer, DTEEMI date, SITNOT varchar(20), CODCLI integer, CODTRA integer default 0,
  FLGNFE varchar(3) default 'Sim', ENVNFE varchar(3) default 'Nao', SEQNFE varchar(44), IMPNFE varchar(3),
  ENVDPEC char(1), USUDPEC integer, PROTDPEC varchar(20), JUSTDPEC varchar(255), PRONFE varchar(15),
  RETNFE varchar(255), DTEPNF date, DTENFE date, HREPNF varchar(8), ARQNFE blob sub_type 0, NFETH integer,
  CONSULTA_NFE char(1), USUNFE integer, FLGDENEGADA char(1), FLGATU char(1),
  primary key (CODEMP, DTENOT, NUMNOT));
)";

const ChaveNota kTeChave{40, QDate(2026, 12, 14), 7};
constexpr int kTeNumero = 7701;

QVariant teCampo(const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from TstNot where NUMNOT = 7").arg(QLatin1String(coluna))));
}

/// The kind's reader into the request's note: the writer's sample note under this note's number
/// and the key the send stored.
std::optional<nfe::NotaPedido> lePedidoDoTeste(const ChaveNota &chave)
{
    const QVariant seq = Database::cleaned(Database::scalar(
        QStringLiteral("select SEQNFE from TstNot where CODEMP = :c and DTENOT = :d and NUMNOT = :n"),
        {{QStringLiteral("c"), chave.codEmp}, {QStringLiteral("d"), chave.dteRes}, {QStringLiteral("n"), chave.numRes}}));
    nfe::NotaPedido n = troca::notaExemplo(kTeNumero);
    n.chave = seq.toString().trimmed();
    return n;
}

TipoNota tipoDoTeste()
{
    TipoNota t;
    t.nome = QStringLiteral("Notas de teste");
    t.sigla = QStringLiteral("TS");
    t.variante = VarianteNota::NFe;
    t.tabela = QStringLiteral("TstNot");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTENOT"), QStringLiteral("NUMNOT")};
    t.colunaSituacao = QStringLiteral("SITNOT");
    t.colunaEmissao = QStringLiteral("DTEEMI");
    t.lePedido = &lePedidoDoTeste;
    t.condicaoEnvio = QStringLiteral("TstNot.SITNOT = 'Faturado' and TstNot.ENVNFE = 'Nao'");
    t.acompanhamento = {QStringLiteral("TS"), true};
    return t;
}

/// The screen of the send: what it was told.
class TelaDoTeste : public TelaEnvio
{
public:
    void aguarde(const QString &texto) override { avisos << texto; }
    void erro(const QString &texto) override { erros << texto; }
    void atualiza() override { ++atualizacoes; }
    bool completa() override
    {
        ++completacoes;
        return completaResposta;
    }

    QStringList avisos, erros;
    int atualizacoes = 0, completacoes = 0;
    bool completaResposta = true;
};

} // namespace

class TestTipoEnviado : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        LimpaGlobais();
        m_db = std::make_unique<TestDatabase>(true, QString::fromLatin1(kTabela));
        m_pastas = std::make_unique<troca::PastasNFe>(programaNFe());
        const int cliente = Database::scalar(QStringLiteral("select first 1 CODCLI from FatPed where CODEMP = 40 and NRONFS = 101")).toInt();
        Database::exec(QStringLiteral("insert into TstNot (CODEMP, DTENOT, NUMNOT, NRONFS, DTEEMI, SITNOT, CODCLI)"
                                      " values (40, '2026-12-14', 7, :nro, '2025-03-05', 'Faturado', :cli)"),
                       {{QStringLiteral("nro"), kTeNumero}, {QStringLiteral("cli"), cliente}});
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 3;
    }
    void cleanup()
    {
        QCOMPARE(ModalRunner::pending(), 0);
        ModalRunner::clear();
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        LimpaGlobais();
    }

    void enviadaEAcompanhada();
    void naoCompletada();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<troca::PastasNFe> m_pastas;
};

void TestTipoEnviado::enviadaEAcompanhada()
{
    const TipoNota tipo = tipoDoTeste();
    TelaDoTeste tela;
    Respostas::sim(); // Confirma envio para emissão da NFe ?
    Respostas::nao(); // Confirma impressão da DANFE ?
    const EnvioVenda::Resultado r = EnviaNFe(tipo, kTeChave, EnvioVenda::kNormal, tela, 12);
    QVERIFY2(r.desfecho == EnvioVenda::Desfecho::Autorizada, qPrintable(r.mensagem + tela.erros.join('\n')));
    QCOMPARE(tela.completacoes, 1);
    QCOMPARE(tela.atualizacoes, 1);
    QVERIFY(tela.erros.isEmpty());
    QCOMPARE(tela.avisos.last(), QString()); // the busy panel given back

    // Stored on the kind's own table, with the sending form's user.
    QCOMPARE(teCampo("ENVNFE").toString(), QString("Sim"));
    QCOMPARE(teCampo("USUNFE").toInt(), 12);
    QCOMPARE(teCampo("SEQNFE").toString(), r.chave);
    QCOMPARE(teCampo("PRONFE").toString().size(), 15);
    const QString xml = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(kTeNumero, r.chave));
    QFile f(xml);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(teCampo("ARQNFE").toByteArray(), bytes);

    // The follow-up, by the kind: the stored XML, the print confirmed once, the correction letter's tag.
    AcompanhamentoNFe::Nota n;
    n.chave = kTeChave;
    n.numero = kTeNumero;
    n.chaveAcesso = r.chave;
    QCOMPARE(AcompanhamentoNFe::xmlGuardado(tipo, n), bytes);
    QVERIFY(AcompanhamentoNFe::confirmaImpressao(tipo, n));
    QVERIFY(!AcompanhamentoNFe::confirmaImpressao(tipo, n));
    QCOMPARE(teCampo("IMPNFE").toString(), QString("Sim"));
    QCOMPARE(AcompanhamentoNFe::argumentosCartaCorrecao({}, r.chave, tipo.acompanhamento.sigla, 12),
             (QStringList{"DEFAULT@", r.chave, "TS", "12"}));
}

void TestTipoEnviado::naoCompletada()
{
    const TipoNota tipo = tipoDoTeste();
    TelaDoTeste tela;
    tela.completaResposta = false;
    Respostas::sim(); // Confirma envio para emissão da NFe ?
    const EnvioVenda::Resultado r = EnviaNFe(tipo, kTeChave, EnvioVenda::kNormal, tela, 12);
    QCOMPARE(r.desfecho, EnvioVenda::Desfecho::NaoEnviada);
    QCOMPARE(tela.completacoes, 1);
    QVERIFY(teCampo("SEQNFE").isNull());
    QCOMPARE(teCampo("ENVNFE").toString(), QString("Nao"));
}

QUARVEL_TEST_MAIN(TestTipoEnviado)
#include "tst_tipo_enviado.moc"
