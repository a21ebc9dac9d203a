#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "frame/FormsRegistro.h"
#include "notebase/EmissaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "reports/RegistroRelatorios.h"
#include "reports/TfmFatR14.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The per-state billing map ("Mapas - Unidades da Federação", FAT02030802): the demo orders
// issued by the issue step's own code summed per destination state, a release billed twice
// counted once, a cancellation in the period of its day, the company and period filters, the
// restricted company mode, the work rows gone after each search, and the demo of both companies
// printed to PDF and checked against their releases and returns.

namespace {

const QString kMeFormato = QStringLiteral("###,###,##0.00");

using relatorios::emiteDemo;
using relatorios::pedidosDemo;

Decimal meDecimal(const QVariant &v) { return Decimal::fromVariant(Database::cleaned(v)).value_or(Decimal()); }

/// A release's released total less its discount, and the ICMS of its invoices.
Decimal meLiquido(int empresa, int pedido)
{
    return meDecimal(Database::scalar("Select Coalesce(TotLib, 0) - Coalesce(TotDsr, 0) From PedLib Where CodEmp = :E"
                                      " and NumRes = :N",
                                      {{"E", empresa}, {"N", pedido}}));
}
Decimal meIcms(int empresa, int pedido)
{
    return meDecimal(Database::scalar("Select Coalesce(Sum(TotIcm), 0) From FatPed Where CodEmp = :E and NumRes = :N",
                                      {{"E", empresa}, {"N", pedido}}));
}

} // namespace

class TestMapaEstados : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registraRelatorios(); }
    void init();
    void cleanup();
    void states_data();
    void states();
    void demoOfBothCompanies_data();
    void demoOfBothCompanies();

private:
    void abre();
    void digita(const char *caixa, const QString &texto) { relatorios::digita(m_fm, caixa, texto); }
    /// The lines of the grid: state, then its four amounts.
    QHash<QString, QVector<Decimal>> linhas() const;

    std::unique_ptr<TestDatabase> m_db;
    QPointer<TfmFatR14> m_fm;
};

void TestMapaEstados::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    relatorios::contextoPadrao(QStringLiteral("DEMO"));
    ContextoAtual().nomEmp = QStringLiteral("EMPRESA DEMONSTRACAO LTDA");
}

void TestMapaEstados::cleanup()
{
    Respostas::limpa();
    delete m_fm.data();
    m_db.reset();
}

void TestMapaEstados::abre()
{
    relatorios::abre(m_fm, QStringLiteral("FAT02030802"), QStringLiteral("Unidades da Federação"),
                     QStringLiteral("Mapas - Unidades da Federação"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), m_fm->findChild<QLineEdit *>("EdPsqCodEmp"));
}

QHash<QString, QVector<Decimal>> TestMapaEstados::linhas() const
{
    QHash<QString, QVector<Decimal>> out;
    Query *q = m_fm->consulta;
    q->fetchAll();
    for (int r = 0; r < q->recordCount(); ++r) {
        QVector<Decimal> v;
        for (const char *c : {"TOTFAT", "TOTICM", "TOTDEV", "TOTDIC"})
            v << Decimal::fromVariant(q->valueAt(r, q->findField(c)->index())).value_or(Decimal());
        out.insert(q->valueAt(r, q->findField("UFERES")->index()).toString().trimmed(), v);
    }
    return out;
}

void TestMapaEstados::states_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("restrito");
    QTest::addColumn<int>("mes"); // the month searched: 0 the billing's, 1 the next
    // Each state's line: "UF=F1001+F2001/C1004" billed releases / cancelled ones.
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("todas") << "" << "" << "" << 0 << QStringList{"SP=F1:1001+F1:1003+F40:2001+F40:2002", "RJ=F1:1002+F40:2003", "BA=F1:1004"};
    QTest::newRow("empresa 40") << "" << "40" << "" << 0 << QStringList{"SP=F40:2001+F40:2002", "RJ=F40:2003"};
    // The restricted company mode narrows every source by its company.
    QTest::newRow("restrito 1") << "" << "" << "1" << 0 << QStringList{"SP=F1:1001+F1:1003", "RJ=F1:1002", "BA=F1:1004"};
    // Billed again (a second invoicing of the same release): its released total counts once.
    QTest::newRow("faturada duas vezes") << "dupla" << "1" << "" << 0
                                         << QStringList{"SP=F1:1001+F1:1003", "RJ=F1:1002", "BA=F1:1004"};
    // Cancelled the next month: billed in the billing's month, cancelled in the next.
    QTest::newRow("cancelada, mes do faturamento") << "cancelada" << "1" << "" << 0
                                                   << QStringList{"SP=F1:1001+F1:1003", "RJ=F1:1002", "BA=F1:1004"};
    QTest::newRow("cancelada, mes seguinte") << "cancelada" << "1" << "" << 1 << QStringList{"BA=/C1:1004"};
}

void TestMapaEstados::states()
{
    QFETCH(QString, caso);
    QFETCH(QString, empresa);
    QFETCH(QString, restrito);
    QFETCH(int, mes);
    QFETCH(QStringList, esperado);
    for (int e : {1, 40})
        for (int p : pedidosDemo(e))
            emiteDemo(e, p);
    const QDate dia = Database::scalar("Select DteFat From PedLib Where CodEmp = 1 and NumRes = 1001").toDate();
    QVERIFY(dia.isValid());
    if (caso == QLatin1String("dupla")) {
        // The release goes back and is invoiced again: a second invoicing, issued as well. This
        // program never sends a billed release back, nor cancels a release (below): older
        // registrations did, and their rows are set here as they left them.
        Database::exec("Update PedLib Set SitLib = 'Concluido' Where CodEmp = 1 and NumRes = 1001");
        emiteDemo(1, 1001, 2);
        QCOMPARE(Database::scalar("Select count(*) From FatPed Where CodEmp = 1 and NumRes = 1001 and SitFat = 'Faturado'")
                     .toInt(),
                 2);
    }
    if (caso == QLatin1String("cancelada"))
        Database::exec("Update PedLib Set SitLib = 'Cancelado', DteDel = :D Where CodEmp = 1 and NumRes = 1004",
                       {{"D", dia.addMonths(1)}});
    if (!restrito.isEmpty())
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = :S", {{"S", restrito.toInt()}});
    abre();
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", empresa);
    const QDate de = mes == 0 ? dia : QDate(dia.year(), dia.month(), 1).addMonths(1);
    const QDate ate = mes == 0 ? dia : de.addMonths(1).addDays(-1);
    digita("EdPsqDteres1", de.toString("ddMMyyyy"));
    digita("EdPsqDteres2", ate.toString("ddMMyyyy"));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QVERIFY(Respostas::mostradas().isEmpty());
    const QHash<QString, QVector<Decimal>> lidas = linhas();
    // Demo returns of the period may add to a state's returned amounts: only the sales and
    // cancellations are compared, on the states the issued orders went to.
    for (const QString &linha : esperado) {
        const QString uf = linha.section(u'=', 0, 0);
        const QString faturadas = linha.section(u'=', 1).section(u'/', 0, 0);
        const QString canceladas = linha.section(u'=', 1).section(u'/', 1, 1);
        Decimal fat, icm, dev, dic;
        for (const QString &r : faturadas.split(u'+', Qt::SkipEmptyParts)) {
            const int e = r.mid(1).section(u':', 0, 0).toInt(), n = r.section(u':', 1).toInt();
            fat += meLiquido(e, n);
            icm += meIcms(e, n);
        }
        for (const QString &r : canceladas.split(u'+', Qt::SkipEmptyParts)) {
            const int e = r.mid(1).section(u':', 0, 0).toInt(), n = r.section(u':', 1).toInt();
            dev += meLiquido(e, n);
            dic += meIcms(e, n);
        }
        QVERIFY2(lidas.contains(uf), qPrintable(uf));
        QCOMPARE(lidas.value(uf).value(0).toString(), fat.rounded(2).toString());
        QCOMPARE(lidas.value(uf).value(1).toString(), icm.rounded(2).toString());
        if (!canceladas.isEmpty()) {
            QCOMPARE(lidas.value(uf).value(2).toString(), dev.rounded(2).toString());
            QCOMPARE(lidas.value(uf).value(3).toString(), dic.rounded(2).toString());
        }
    }
    // No line for a state no issued order went to, among the sales.
    for (auto it = lidas.constBegin(); it != lidas.constEnd(); ++it)
        if (it.value().value(0) != Decimal())
            QVERIFY2(esperado.join(u'|').contains(it.key() + u'='), qPrintable(it.key()));
    QCOMPARE(Database::scalar("Select count(*) From FatR15").toInt(), 0);
}

void TestMapaEstados::demoOfBothCompanies_data()
{
    QTest::addColumn<int>("empresa");
    QTest::newRow("papel") << 1;
    QTest::newRow("nfe") << 40;
}

void TestMapaEstados::demoOfBothCompanies()
{
    QFETCH(int, empresa);
    for (int p : pedidosDemo(empresa))
        emiteDemo(empresa, p);
    abre();
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", QString::number(empresa));
    QTest::keyClick(m_fm->findChild<QLineEdit *>("EdPsqCodEmp"), Qt::Key_Tab);
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QVERIFY(Respostas::mostradas().isEmpty());
    // The company's sales billed by invoice, and its returns not deferred and concluded customer returns,
    // added up here on their own.
    const QVariantMap e{{"E", empresa}};
    const Decimal fat = meDecimal(Database::scalar(
        "Select Coalesce(Sum(Coalesce(l.TotLib, 0) - Coalesce(l.TotDsr, 0)), 0) From PedLib l Join PedRes r"
        " On r.CodEmp = l.CodEmp and r.DteRes = l.DteRes and r.NumRes = l.NumRes Where l.CodEmp = :E"
        " and l.SitLib = 'Faturado' and l.IntFin = 'Sim' and r.ModPfa = 'Vendas' and exists (Select 1 From FatPed p"
        " Where p.CodEmp = l.CodEmp and p.DteRes = l.DteRes and p.NumRes = l.NumRes and p.SeqLib = l.SeqLib)",
        e));
    QVERIFY(fat > Decimal());
    const Decimal dev =
        meDecimal(Database::scalar("Select Coalesce(Sum(TotGer), 0) From FatDev Where CodEmp = :E and SitDev = 'Devolvido'"
                                   " and Coalesce(FlgDif, 'Nao') = 'Nao'",
                                   e)) +
        meDecimal(Database::scalar("Select Coalesce(Sum(TotGer), 0) From FatDep Where CodEmp = :E and SitDep = 'Concluido'",
                                   e));
    Decimal lidoFat, lidoDev;
    for (const QVector<Decimal> &v : linhas()) {
        lidoFat += v.value(0);
        lidoDev += v.value(2);
    }
    QCOMPARE(lidoFat.rounded(2).toString(), fat.rounded(2).toString());
    QCOMPARE(lidoDev.rounded(2).toString(), dev.rounded(2).toString());
    // Printed: the company and the period of the search, not the logged company's lines.
    const QStringList cab = m_fm->cabecalho();
    QCOMPARE(cab.size(), 4);
    QVERIFY(cab.at(1).startsWith(QStringLiteral("Empresa : %1 - ").arg(empresa)));
    QCOMPARE(cab.at(2), QString("Faturados no Periodo de :  a "));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("mapa_%1.pdf").arg(empresa));
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains("Mapas - Unidades da Federação"));
    QVERIFY(pdf.contains(QStringLiteral("Empresa : %1 -").arg(empresa)));
    QVERIFY(!pdf.contains("EMPRESA DEMONSTRACAO LTDA"));
    QVERIFY2(pdf.contains(formatNumber(fat, kMeFormato)), qPrintable(formatNumber(fat, kMeFormato)));
    QCOMPARE(Database::scalar("Select count(*) From FatR15").toInt(), 0);
}

QUARVEL_TEST_MAIN(TestMapaEstados)
#include "tst_mapa_estados.moc"
