#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "../rma/rma_envio_fixture.h"
#include "../rma/romaneio_fixture.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "frame/FormsRegistro.h"
#include "notebase/EmissaoNota.h"
#include "invoice/TiposComerciais.h"
#include "nfe/RespostaNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "reports/RegistroRelatorios.h"
#include "reports/TfmFatR17.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "sending/EnviarNFeVenda.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The IPI analytic notes report ("Relação Analitica de Notas com Tributação de IPI",
// FAT02030804): demo orders carrying a product whose code begins with "9" and one that does
// not, both with IPI, issued by the issue step's own code (the NF-e one sent through the send
// road's record of the authorisation); per note the sums of the "9" items only, a note without
// them never listed, the operation, client and supplier gates, the work rows gone, a return on
// the customer's note typed in the returns list found by its state and kind, an RMA paper note
// made by its forms and printed, and the demo of both companies printed to PDF and checked
// against the notes' items.

namespace {

const QString kAiFormato = QStringLiteral("###,###,##0.00");

using relatorios::dataDemo;

/// The suite's catalog holds a product "90001" with 10 % IPI; the order's second item is of it.
void aiProdutoNove(int empresa, int pedido)
{
    if (Database::scalar("Select count(*) From EstPro Where CodClp = 'A' and CodGru = '001' and CodSub = '0001'"
                         " and CodPro = '90001'")
            .toInt() == 0)
        Database::exec("Insert Into EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODTIP, CODUNS, CLFSAI, SAIIPI, SAIICM)"
                       " Values ('A', '001', '0001', '90001', 'PARAFUSO ESPECIAL TRIBUTADO', 1, 'UN', '73181500', 10, 18)");
    Database::exec("Update PedLb2 Set CodPro = '90001' Where CodEmp = :E and NumRes = :N and SeqLb2 = :S",
                   {{"E", empresa}, {"N", pedido}, {"S", empresa == 40 ? 1 : 2}});
}

/// Issues the order as the issue step does: paper printed ("Nota Impressa Corretamente"), or
/// an NF-e sent and authorised as the send road records it.
void aiEmite(int empresa, int pedido)
{
    relatorios::liberaEEmite(empresa, dataDemo(empresa), pedido,
                             empresa == 40 ? relatorios::Emissao::NFeAutorizada : relatorios::Emissao::PapelImpresso, 0,
                             dataDemo(empresa));
}

int aiNota(int empresa, int pedido)
{
    return Database::scalar("Select NroNfs From FatPed Where CodEmp = :E and NumRes = :N", {{"E", empresa}, {"N", pedido}})
        .toInt();
}

/// The sums of a note's items of "9" products with IPI: items, note, IPI.
QVector<Decimal> aiItens(int empresa, int pedido)
{
    QSqlQuery q = Database::exec("Select Sum(TotPe2), Sum(TotGe2), Sum(TotIpi) From FatPe2 Where CodEmp = :E and NumRes = :N"
                                 " and CodPro starting with '9' and TrbIpi = 'Sim'",
                                 {{"E", empresa}, {"N", pedido}});
    QVector<Decimal> v;
    if (q.next())
        for (int i = 0; i < 3; ++i)
            v << Decimal::fromVariant(Database::cleaned(q.value(i))).value_or(Decimal());
    return v;
}

} // namespace

class TestAnaliticoIpi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registraRelatorios();
        registraDevolucoes();
        registraRma();
    }
    void init();
    void cleanup();
    void notes_data();
    void notes();
    void sameDayByNumber();
    void returnOnTheCustomersNote_data();
    void returnOnTheCustomersNote();
    void rmaPaperNote_data();
    void rmaPaperNote();
    void demoOfBothCompanies_data();
    void demoOfBothCompanies();

private:
    void abre();
    void digita(const char *caixa, const QString &texto) { relatorios::digita(m_fm, caixa, texto); }
    void escolhe(const char *lista, const QString &texto) { relatorios::escolhe(m_fm, lista, texto); }
    /// The notes listed, by number.
    QHash<int, QVector<Decimal>> notas() const;

    std::unique_ptr<TestDatabase> m_db;
    QPointer<TfmFatR17> m_fm;
};

void TestAnaliticoIpi::init()
{
    // The RMA note makes its own world.
    if (QByteArray(QTest::currentTestFunction()) == "rmaPaperNote")
        return;
    m_db = std::make_unique<TestDatabase>(true);
    relatorios::contextoPadrao(QStringLiteral("DEMO"));
    // Company 1: 1001 without "9" products, 1002 with one; company 40: 2001 with one.
    aiProdutoNove(1, 1002);
    aiProdutoNove(40, 2001);
    aiEmite(1, 1001);
    aiEmite(1, 1002);
    aiEmite(40, 2001);
}

void TestAnaliticoIpi::cleanup()
{
    delete m_fm.data();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
}

void TestAnaliticoIpi::abre()
{
    const QString titulo = QStringLiteral("Relação Analitica de Notas com Tributação de IPI");
    relatorios::abre(m_fm, QStringLiteral("FAT02030804"), titulo, titulo);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fm->lista("TIPOPE")->currentText(), QString("Saida"));
    QVERIFY(!m_fm->ckCanceladas);
    QCOMPARE(m_fm->lista("MODPFA")->findText("Nao Cadastrados"), -1);
}

QHash<int, QVector<Decimal>> TestAnaliticoIpi::notas() const
{
    QHash<int, QVector<Decimal>> out;
    Query *q = m_fm->consulta;
    q->fetchAll();
    for (int r = 0; r < q->recordCount(); ++r) {
        QVector<Decimal> v;
        for (const char *c : {"TOTFAT", "TOTGER", "TOTIPI"})
            v << Decimal::fromVariant(q->valueAt(r, q->findField(c)->index())).value_or(Decimal());
        out.insert(q->valueAt(r, q->findField("NRONFS")->index()).toInt(), v);
    }
    return out;
}

void TestAnaliticoIpi::notes_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("pedidos"); // "empresa:pedido" of the notes listed
    // 1001 has no "9" product: never listed.
    QTest::newRow("saida") << "Saida" << "" << "" << "" << "" << QStringList{"1:1002", "40:2001"};
    QTest::newRow("todas") << "" << "" << "" << "" << "" << QStringList{"1:1002", "40:2001"};
    QTest::newRow("entrada") << "Entrada" << "" << "" << "" << "" << QStringList{};
    QTest::newRow("empresa 40") << "" << "40" << "" << "" << "" << QStringList{"40:2001"};
    QTest::newRow("cliente 103") << "" << "" << "103" << "" << "" << QStringList{"1:1002"};
    QTest::newRow("cliente 101") << "" << "" << "101" << "" << "" << QStringList{};
    // A supplier given reads only the supplier's notes.
    QTest::newRow("fornecedor") << "" << "" << "" << "1" << "" << QStringList{};
    QTest::newRow("vendas") << "" << "" << "" << "" << "Vendas" << QStringList{"1:1002", "40:2001"};
    QTest::newRow("remessas") << "" << "" << "" << "" << "Remessas" << QStringList{};
}

void TestAnaliticoIpi::notes()
{
    QFETCH(QString, operacao);
    QFETCH(QString, empresa);
    QFETCH(QString, cliente);
    QFETCH(QString, fornecedor);
    QFETCH(QString, tipo);
    QFETCH(QStringList, pedidos);
    abre();
    if (QTest::currentTestFailed())
        return;
    escolhe("EdPsqTipOpe", operacao);
    escolhe("EdPsqModPfa", tipo);
    digita("EdPsqCodEmp", empresa);
    digita("EdPsqCodCli", cliente);
    digita("EdPsqCodFor", fornecedor);
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    const QHash<int, QVector<Decimal>> lidas = notas();
    // Only the issued demo orders (the demo's own notes carry no IPI on "9" products).
    QStringList esperadas;
    for (const QString &p : pedidos)
        esperadas << QString::number(aiNota(p.section(u':', 0, 0).toInt(), p.section(u':', 1).toInt()));
    QStringList listadas;
    for (auto it = lidas.constBegin(); it != lidas.constEnd(); ++it)
        listadas << QString::number(it.key());
    esperadas.sort();
    listadas.sort();
    QCOMPARE(listadas, esperadas);
    // Each note with the sums of its "9" items only.
    for (const QString &p : pedidos) {
        const int e = p.section(u':', 0, 0).toInt(), n = p.section(u':', 1).toInt();
        const QVector<Decimal> itens = aiItens(e, n);
        QVERIFY(itens.value(2) > Decimal());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lidas.value(aiNota(e, n)).value(i).rounded(2).toString(), itens.value(i).rounded(2).toString());
    }
    QCOMPARE(Database::scalar("Select count(*) From FatR16").toInt(), 0);
}

// The notes of one day are listed by their number, whatever kind of note each is: a purchase
// entry (no form of this program writes them) of the invoice's day, numbered below it.
void TestAnaliticoIpi::sameDayByNumber()
{
    const QDate dia = Database::scalar("Select DteFat From FatPed Where CodEmp = 1 and NumRes = 1002").toDate();
    QVERIFY(dia.isValid());
    Database::exec("Insert Into CmpEnt (CODEMP, DTEENT, NUMENT, NUMDOC, CODFOR, SITENT, CODTIP, DTEOPE, UFEENT, MODPFA)"
                   " Values (1, :D, 9001, 1, 1, 'Concluida', 1, :D, 'SP', 'Compras')",
                   {{"D", dia}});
    Database::exec("Insert Into CmpEn2 (CODEMP, DTEENT, NUMENT, SEQEN2, CODCLP, CODGRU, CODSUB, CODPRO, TRBIPI, TOTEN2,"
                   " TOTGE2, TOTICM, TOTIPI) Values (1, :D, 9001, 1, 'A', '001', '0001', '90001', 'Sim', 100, 110, 18, 10)",
                   {{"D", dia}});
    const int nota = aiNota(1, 1002);
    QVERIFY(nota > 1);
    abre();
    if (QTest::currentTestFailed())
        return;
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqCodEmp", "1");
    digita("EdPsqDteFt1", dia.toString(QStringLiteral("ddMMyyyy")));
    digita("EdPsqDteFt2", dia.toString(QStringLiteral("ddMMyyyy")));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    Query *q = m_fm->consulta;
    q->fetchAll();
    QStringList listadas;
    for (int r = 0; r < q->recordCount(); ++r)
        listadas << q->valueAt(r, q->findField("NRONFS")->index()).toString();
    QCOMPARE(listadas, (QStringList{"1", QString::number(nota)}));
}

void TestAnaliticoIpi::returnOnTheCustomersNote_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("estado"); // the state of invoice 1002 chosen
    QTest::addColumn<bool>("listada");
    QTest::newRow("devolucoes") << "Devolucoes" << false << true;
    QTest::newRow("estado da nota") << "" << true << true;
    QTest::newRow("vendas") << "Vendas" << false << false;
}

void TestAnaliticoIpi::returnOnTheCustomersNote()
{
    QFETCH(QString, tipo);
    QFETCH(bool, estado);
    QFETCH(bool, listada);
    // The item "9" of invoice 1002 returned on the customer's note 7701, typed in the returns
    // list by keys for company 1, of São Paulo: the return's state and kind are those its forms
    // write (the invoice's state, the pattern's kind).
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    const QString uf = Database::scalar("Select UfeFat From FatPed Where CodEmp = 1 and NumRes = 1002").toString().trimmed();
    relatorios::devolucaoNaNotaDoCliente(aiNota(1, 1002), QDate::currentDate(), 7701,
                                         uf == QLatin1String("SP") ? QStringLiteral("DEV-SP") : QStringLiteral("DEV-OE"),
                                         1);
    if (QTest::currentTestFailed())
        return;
    abre();
    if (QTest::currentTestFailed())
        return;
    escolhe("EdPsqTipOpe", "");
    escolhe("EdPsqModPfa", tipo);
    escolhe("EdPsqUfeRes", estado ? uf : QString());
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(notas().contains(7701), listada);
    QCOMPARE(Database::scalar("Select count(*) From FatR16").toInt(), 0);
}

void TestAnaliticoIpi::rmaPaperNote_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("totalItens");
    QTest::addColumn<QString>("totalNota");
    QTest::addColumn<QString>("totalIpi");
    // A paper company's RMA note keeps no NF-e mark (null): printed, it is listed all the same
    // (it never was), with its "9" items only: 2 x 40.00, "Total da Nota" the same quantity
    // times price as typed, and their IPI at the profile's 5%.
    QTest::newRow("nota de romaneio em papel, saida") << "Saida" << "" << "80.00" << "80.00" << "4.00";
    QTest::newRow("nota de romaneio em papel, fornecedor") << "" << "1" << "80.00" << "80.00" << "4.00";
}

void TestAnaliticoIpi::rmaPaperNote()
{
    QFETCH(QString, operacao);
    QFETCH(QString, fornecedor);
    QFETCH(QString, totalItens);
    QFETCH(QString, totalNota);
    QFETCH(QString, totalIpi);
    m_db = std::make_unique<TestDatabase>(false, rmaEnvio::mundoPapel(kRomaneioFixture));
    // A packing list of company 2 with an item "9" and one that is not, issued on paper and
    // printed by the note wizard.
    const ContextoLogin login = ContextoAtual();
    const auto volta = qScopeGuard([login] { ContextoAtual() = login; });
    int numero = 0;
    rmaEnvio::emiteNotaPapelDoisItens(numero);
    if (QTest::currentTestFailed())
        return;
    abre();
    if (QTest::currentTestFailed())
        return;
    escolhe("EdPsqTipOpe", operacao);
    digita("EdPsqCodFor", fornecedor);
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    const QHash<int, QVector<Decimal>> lidas = notas();
    QCOMPARE(lidas.keys(), QList<int>{numero});
    const QVector<Decimal> v = lidas.value(numero);
    QCOMPARE(v.value(0).rounded(2).toString(), totalItens);
    QCOMPARE(v.value(1).rounded(2).toString(), totalNota);
    QCOMPARE(v.value(2).rounded(2).toString(), totalIpi);
    QCOMPARE(Database::scalar("Select count(*) From FatR16").toInt(), 0);
}

void TestAnaliticoIpi::demoOfBothCompanies_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("pedido");
    QTest::newRow("papel") << 1 << 1002;
    QTest::newRow("nfe") << 40 << 2001;
}

void TestAnaliticoIpi::demoOfBothCompanies()
{
    QFETCH(int, empresa);
    QFETCH(int, pedido);
    abre();
    if (QTest::currentTestFailed())
        return;
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqCodEmp", QString::number(empresa));
    QTest::keyClick(m_fm->findChild<QLineEdit *>("EdPsqCodEmp"), Qt::Key_Tab);
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(m_fm->consulta->recordCount(), 1);
    const QVector<Decimal> itens = aiItens(empresa, pedido);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("ipi_%1.pdf").arg(empresa));
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains("Relação Analitica de Notas com Tributação de IPI"));
    QVERIFY(pdf.contains(QStringLiteral("Empresa : %1 -").arg(empresa)));
    QVERIFY(pdf.contains(QString::number(aiNota(empresa, pedido))));
    for (const Decimal &d : itens)
        QVERIFY2(pdf.contains(formatNumber(d, kAiFormato)), qPrintable(formatNumber(d, kAiFormato)));
}

QUARVEL_TEST_MAIN(TestAnaliticoIpi)
#include "tst_analitico_ipi.moc"
