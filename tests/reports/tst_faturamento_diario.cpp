#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmManPri.h"
#include "frame/TfmPreview.h"
#include "notebase/EmissaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "reports/FaturamentoDiario.h"
#include "reports/RegistroRelatorios.h"
#include "reports/TfmFatR10.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The daily billing report ("Faturamento Diario", FAT020305): the receivables of the demo
// orders issued by the issue step's own code, their filters, the cancelled and returned
// releases, the two links of a receivable, the restricted company mode, the seller user, the
// two printed layouts with their group and report totals (998, 999 and the other numbers), the
// PDF read back, and the demo of both companies checked against the receivables.

namespace {

const QString kFdFormato = QStringLiteral("###,###,##0.00");

using relatorios::pedidosDemo;

/// Issues the demo order as the issue step does: released for invoicing (the database makes
/// its invoicing), then numbered and set "Faturado" (paper) or left for the send list (NF-e);
/// the database posts its receivable. `numero`, when above 0, is the note's number, which its
/// receivable takes as its own.
void fdEmite(int empresa, int pedido, int numero = 0)
{
    relatorios::emite(relatorios::libera(empresa, relatorios::dataDemo(empresa), pedido),
                      empresa == 40 ? relatorios::Emissao::NFeParaEnvio : relatorios::Emissao::Papel, numero);
}

/// The receivable of an issued demo order.
int fdTitulo(int empresa, int pedido)
{
    return Database::scalar(QStringLiteral("Select ID_FinCre From FinCre Where CodEmp = :E and NumRes = :N"),
                            {{"E", empresa}, {"N", pedido}})
        .toInt();
}

/// The values printed after each occurrence of a caption.
QStringList fdValores(const QStringList &textos, const QString &titulo)
{
    QStringList out;
    for (int i = 0; i < textos.size(); ++i)
        if (textos.at(i) == titulo)
            out << textos.value(i + 1);
    return out;
}

QString fdValor(const QString &sql, const QVariantMap &p = {})
{
    return formatNumber(Decimal::fromVariant(Database::cleaned(Database::scalar(sql, p))).value_or(Decimal()), kFdFormato);
}

} // namespace

class TestFaturamentoDiario : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registraRelatorios(); }
    void init();
    void cleanup();
    void numberGroups_data();
    void numberGroups();
    void receivables_data();
    void receivables();
    void bothLinksListOnce();
    void sellerUser_data();
    void sellerUser();
    void layouts_data();
    void layouts();
    void longCodes_data();
    void longCodes();
    void nothingToPrint();
    void groupsOnTheWorkspace_data();
    void groupsOnTheWorkspace();
    void demoOfBothCompanies_data();
    void demoOfBothCompanies();

private:
    void abre();
    void digita(const char *caixa, const QString &texto) { relatorios::digita(m_fm, caixa, texto); }
    void tipo(const QString &texto);
    void seleciona() { QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton); }
    /// The demo orders of the companies 1 and 40 among the receivables listed (the demo has
    /// receivables of other orders of its own), in the listed order.
    QStringList pedidos() const;
    /// The companies of the receivables listed.
    QSet<int> empresas() const;
    QStringList previa() { return relatorios::previa(m_fm); }
    int linhasDeTrabalho() const { return Database::scalar(QStringLiteral("Select count(*) From FatR10")).toInt(); }

    std::unique_ptr<TestDatabase> m_db;
    QPointer<TfmFatR10> m_fm;
};

void TestFaturamentoDiario::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    relatorios::contextoPadrao(QStringLiteral("DEMO"));
    ContextoAtual().codVen = 0;
    ContextoAtual().apeVen.clear();
    ContextoAtual().codGUs = 1;
    ContextoAtual().flgGer.clear();
}

void TestFaturamentoDiario::cleanup()
{
    Respostas::limpa();
    delete m_fm.data();
    m_db.reset();
}

void TestFaturamentoDiario::abre()
{
    relatorios::abre(m_fm, QStringLiteral("FAT020305"), QStringLiteral("Faturamento Diario"),
                     QStringLiteral("Faturamento Diario"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), m_fm->findChild<QLineEdit *>("EdPsqCodEmp"));
    QCOMPARE(m_fm->lista("MODPFA")->currentText(), QString("Vendas"));
    QVERIFY(m_fm->rbData->isChecked());
    QVERIFY(!m_fm->ckIgnorarCanceladas->isChecked());
    QVERIFY(!m_fm->bImprimir->isEnabled());
}

void TestFaturamentoDiario::tipo(const QString &texto)
{
    QComboBox *cb = m_fm->lista("MODPFA");
    cb->setCurrentIndex(cb->findText(texto));
}

QStringList TestFaturamentoDiario::pedidos() const
{
    QStringList out;
    Query *q = m_fm->consulta;
    if (!q->isActive())
        return out;
    q->fetchAll();
    for (int r = 0; r < q->recordCount(); ++r)
        if (const int e = q->valueAt(r, q->findField("CODEMP")->index()).toInt(); e == 1 || e == 40)
            if (const int n = q->valueAt(r, q->findField("NUMRES")->index()).toInt(); pedidosDemo(e).contains(n))
                out << QString::number(n);
    return out;
}

QSet<int> TestFaturamentoDiario::empresas() const
{
    QSet<int> out;
    Query *q = m_fm->consulta;
    if (!q->isActive())
        return out;
    q->fetchAll();
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->valueAt(r, q->findField("CODEMP")->index()).toInt();
    return out;
}

void TestFaturamentoDiario::numberGroups_data()
{
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<QString>("grupo");
    // By the number's leading digits, not by "998" or "999" anywhere in it.
    QTest::newRow("998") << qint64(99812) << "998";
    QTest::newRow("999") << qint64(9990) << "999";
    QTest::newRow("998 no meio") << qint64(1998) << "NF";
    QTest::newRow("999 no meio") << qint64(19990) << "NF";
    QTest::newRow("comum") << qint64(345) << "NF";
    QTest::newRow("so 99") << qint64(99) << "NF";
}

void TestFaturamentoDiario::numberGroups()
{
    QFETCH(qint64, numero);
    QFETCH(QString, grupo);
    QCOMPARE(FaturamentoDiario::grupoDoNumero(numero), grupo);
}

void TestFaturamentoDiario::receivables_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<int>("de");  // days after the billing day of the orders; -99: none
    QTest::addColumn<int>("ate"); // the same
    QTest::addColumn<QString>("estado"); // what became of order 1004 since it was billed
    QTest::addColumn<bool>("canceladas");
    QTest::addColumn<QString>("restrito"); // "", "0" or the company of the mode
    QTest::addColumn<QStringList>("pedidos");
    const QStringList todas{"1001", "1002", "1003", "1004", "2001", "2002", "2003"};
    QTest::newRow("vendas") << "Vendas" << "" << "" << "" << -99 << -99 << "" << false << "" << todas;
    QTest::newRow("todos os tipos") << "" << "" << "" << "" << -99 << -99 << "" << false << "" << todas;
    QTest::newRow("remessas") << "Remessas" << "" << "" << "" << -99 << -99 << "" << false << "" << QStringList{};
    QTest::newRow("empresa 40") << "" << "40" << "" << "" << -99 << -99 << "" << false << "" << QStringList{"2001", "2002", "2003"};
    QTest::newRow("cliente 103") << "" << "" << "103" << "" << -99 << -99 << "" << false << "" << QStringList{"1002"};
    QTest::newRow("vendedor 2") << "" << "" << "" << "2" << -99 << -99 << "" << false << ""
                                << QStringList{"1001", "1004", "2001"};
    QTest::newRow("no dia") << "" << "1" << "" << "" << 0 << 0 << "" << false << "" << QStringList{"1001", "1002", "1003", "1004"};
    QTest::newRow("desde o dia seguinte") << "" << "1" << "" << "" << 1 << -99 << "" << false << "" << QStringList{};
    QTest::newRow("ate a vespera") << "" << "1" << "" << "" << -99 << -1 << "" << false << "" << QStringList{};
    // Returned or cancelled in the month of the billing: never listed; in another month (of the
    // same or another year): returned always, cancelled only with the box.
    QTest::newRow("devolvido no mes") << "" << "1" << "" << "" << -99 << -99 << "Devolvido 0" << false << ""
                                      << QStringList{"1001", "1002", "1003"};
    QTest::newRow("devolvido no mes seguinte") << "" << "1" << "" << "" << -99 << -99 << "Devolvido 1" << false << ""
                                               << QStringList{"1001", "1002", "1003", "1004"};
    QTest::newRow("devolvido um ano depois") << "" << "1" << "" << "" << -99 << -99 << "Devolvido 12" << false << ""
                                             << QStringList{"1001", "1002", "1003", "1004"};
    QTest::newRow("cancelado depois, sem a caixa") << "" << "1" << "" << "" << -99 << -99 << "Cancelado 1" << false << ""
                                                   << QStringList{"1001", "1002", "1003"};
    QTest::newRow("cancelado depois, com a caixa") << "" << "1" << "" << "" << -99 << -99 << "Cancelado 1" << true << ""
                                                   << QStringList{"1001", "1002", "1003", "1004"};
    QTest::newRow("cancelado um ano depois") << "" << "1" << "" << "" << -99 << -99 << "Cancelado 12" << true << ""
                                             << QStringList{"1001", "1002", "1003", "1004"};
    QTest::newRow("cancelado no mes, com a caixa") << "" << "1" << "" << "" << -99 << -99 << "Cancelado 0" << true << ""
                                                   << QStringList{"1001", "1002", "1003"};
    // The restricted company mode: the company of the mode, or the branches (no demo company
    // is a branch); a release marked 'Sim' is kept apart.
    QTest::newRow("restrito 40") << "" << "" << "" << "" << -99 << -99 << "" << false << "40"
                                 << QStringList{"2001", "2002", "2003"};
    QTest::newRow("restrito 40, empresa 1") << "" << "1" << "" << "" << -99 << -99 << "" << false << "40" << QStringList{};
    QTest::newRow("restrito 1, marcado") << "" << "" << "" << "" << -99 << -99 << "Sim" << false << "1"
                                         << QStringList{"1001", "1002", "1003"};
}

void TestFaturamentoDiario::receivables()
{
    QFETCH(QString, tipo);
    QFETCH(QString, empresa);
    QFETCH(QString, cliente);
    QFETCH(QString, vendedor);
    QFETCH(int, de);
    QFETCH(int, ate);
    QFETCH(QString, estado);
    QFETCH(bool, canceladas);
    QFETCH(QString, restrito);
    QFETCH(QStringList, pedidos);
    for (int empresaDemo : {1, 40})
        for (int p : pedidosDemo(empresaDemo))
            fdEmite(empresaDemo, p);
    QVERIFY(fdTitulo(1, 1004) > 0);
    const QDate dia = Database::scalar("Select DteFat From PedLib Where CodEmp = 1 and NumRes = 1001").toDate();
    QVERIFY(dia.isValid());
    // What became of order 1004 later: its state and day, months after the billing. Nothing in
    // this program writes a release's return or cancellation (SitLib, DteDev, DteDel, FlgDif):
    // the older registrations did; set here as they left them. So is the restricted company
    // mode (GerPar.FlgDel), which no form of this program sets.
    const QDate dia1004 = Database::scalar("Select DteFat From PedLib Where CodEmp = 1 and NumRes = 1004").toDate();
    if (estado == QLatin1String("Sim")) {
        Database::exec("Update PedLib Set FlgDif = 'Sim' Where CodEmp = 1 and NumRes = 1004");
    } else if (!estado.isEmpty()) {
        const QString situacao = estado.section(u' ', 0, 0);
        const QDate depois = dia1004.addMonths(estado.section(u' ', 1, 1).toInt());
        Database::exec(QStringLiteral("Update PedLib Set SitLib = :S, %1 = :D Where CodEmp = 1 and NumRes = 1004")
                           .arg(situacao == QLatin1String("Devolvido") ? "DteDev" : "DteDel"),
                       {{"S", situacao}, {"D", depois}});
    }
    if (!restrito.isEmpty())
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = :S", {{"S", restrito.toInt()}});
    // A company the restricted mode hides is refused as the focus leaves its box.
    const bool recusada = !restrito.isEmpty() && !empresa.isEmpty() && empresa != restrito;
    if (recusada)
        Respostas::ok();
    abre();
    if (QTest::currentTestFailed())
        return;
    this->tipo(tipo);
    digita("EdPsqCodEmp", empresa);
    digita("EdPsqCodCli", cliente);
    digita("EdPsqCodVen", vendedor);
    auto data = [&](int d) { return d == -99 ? QString() : dia.addDays(d).toString("ddMMyyyy"); };
    digita("EdPsqDteFat1", data(de));
    digita("EdPsqDteFat2", data(ate));
    if (canceladas)
        m_fm->ckIgnorarCanceladas->click();
    seleciona();
    QCOMPARE(Respostas::mostradas().isEmpty(), !recusada);
    QStringList lidos = this->pedidos();
    lidos.sort();
    QCOMPARE(lidos, pedidos);
    if (!restrito.isEmpty() && !pedidos.isEmpty())
        QCOMPARE(empresas(), QSet<int>{restrito.toInt()});
    if (!empresa.isEmpty() && !pedidos.isEmpty())
        QCOMPARE(empresas(), QSet<int>{empresa.toInt()});
    if (!empresa.isEmpty())
        QCOMPARE(m_fm->bImprimir->isEnabled(), !pedidos.isEmpty());
    // Read whole, the work rows are gone.
    QCOMPARE(linhasDeTrabalho(), 0);
}

void TestFaturamentoDiario::bothLinksListOnce()
{
    fdEmite(1, 1001);
    fdEmite(1, 1002);
    fdEmite(1, 1004);
    // The budget road links 1001's receivable to its own release too, and 1002's to 1004's
    // release only (its billing link gone): 1001 once, 1002's receivable through 1004's release.
    // The budget road is not part of this program (nothing here writes the budget link).
    const int t1001 = fdTitulo(1, 1001), t1002 = fdTitulo(1, 1002);
    Database::exec("Update FinCre Set EmpOrc = EmpFat, DteOrc = DteFat, ResOrc = ResFat, LibOrc = LibFat"
                   " Where ID_FinCre = :T",
                   {{"T", t1001}});
    Database::exec("Update FinCre Set EmpOrc = 1, DteOrc = '2026-12-10', ResOrc = 1004, LibOrc = 1,"
                   " EmpFat = Null, DteFat = Null, ResFat = Null, LibFat = Null Where ID_FinCre = :T",
                   {{"T", t1002}});
    abre();
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", "1");
    seleciona();
    QStringList lidos = pedidos();
    lidos.sort();
    QCOMPARE(lidos, (QStringList{"1001", "1004", "1004"}));
    QCOMPARE(m_fm->somas().value("LINHAS"), Decimal(3));
    const Decimal total = Decimal::fromVariant(Database::cleaned(
                              Database::scalar("Select Sum(TotCre) From FinCre Where ID_FinCre in (:A, :B, :C)",
                                               {{"A", t1001}, {"B", t1002}, {"C", fdTitulo(1, 1004)}})))
                              .value_or(Decimal());
    QCOMPARE(m_fm->somas().value("TOTGER"), total);
}

void TestFaturamentoDiario::sellerUser_data()
{
    QTest::addColumn<int>("grupo");
    QTest::addColumn<QString>("gerente");
    QTest::addColumn<bool>("livre");
    QTest::newRow("vendedor") << 3 << "" << false;
    QTest::newRow("gerente") << 3 << "Sim" << true;
    QTest::newRow("grupo 1") << 1 << "" << true;
}

void TestFaturamentoDiario::sellerUser()
{
    QFETCH(int, grupo);
    QFETCH(QString, gerente);
    QFETCH(bool, livre);
    fdEmite(1, 1001);
    fdEmite(1, 1002);
    ContextoAtual().codVen = 1;
    ContextoAtual().apeVen = QStringLiteral("VENDEDOR UM");
    ContextoAtual().codGUs = grupo;
    ContextoAtual().flgGer = gerente;
    abre();
    if (QTest::currentTestFailed())
        return;
    auto *codigo = m_fm->findChild<QLineEdit *>("EdPsqCodVen");
    QCOMPARE(codigo->text(), QString("1"));
    QCOMPARE(codigo->isEnabled(), livre);
    QCOMPARE(m_fm->findChild<QPushButton *>("BbPsqVen")->isEnabled(), livre);
    seleciona();
    QCOMPARE(pedidos(), QStringList{"1002"});
}

void TestFaturamentoDiario::layouts_data()
{
    QTest::addColumn<bool>("porVendedor");
    QTest::addColumn<bool>("restrito");
    QTest::newRow("por data") << false << false;
    QTest::newRow("por vendedor") << true << false;
    QTest::newRow("por vendedor, restrito") << true << true;
}

void TestFaturamentoDiario::layouts()
{
    QFETCH(bool, porVendedor);
    QFETCH(bool, restrito);
    // Notes numbered 99800 (998), 99900 (999) and 19980 (998 inside: the others), and their
    // receivables with them.
    fdEmite(1, 1001, 99800);
    fdEmite(1, 1002, 99900);
    fdEmite(1, 1004, 19980);
    const auto numero = [](int pedido) {
        return Database::scalar(QStringLiteral("Select NumCre From FinCre Where ID_FinCre = :T"), {{"T", fdTitulo(1, pedido)}})
            .toInt();
    };
    QCOMPARE(numero(1001), 99800);
    QCOMPARE(numero(1002), 99900);
    QCOMPARE(numero(1004), 19980);
    const QString total = QStringLiteral("Select TotCre From FinCre Where CodEmp = 1 and NumCre = :T");
    const QString v998 = fdValor(total, {{"T", 99800}});
    const QString v999 = fdValor(total, {{"T", 99900}});
    const QString vNf = fdValor(total, {{"T", 19980}});
    const QString vTodos = fdValor("Select Sum(TotCre) From FinCre Where CodEmp = 1 and NumCre in (99800, 99900, 19980)");
    if (restrito)
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = 1");
    abre();
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", "1");
    QTest::keyClick(m_fm->findChild<QLineEdit *>("EdPsqCodEmp"), Qt::Key_Tab);
    if (porVendedor)
        m_fm->rbVendedor->click();
    seleciona();
    QCOMPARE(m_fm->consulta->recordCount(), 3);
    // Typed after the search: the header tells the search's filters.
    digita("EdPsqCodCli", "103");
    const QStringList t = previa();
    const QStringList segunda = previa();
    QVERIFY(t.contains("Faturamento Diario"));
    QVERIFY(t.contains("Empresa"));
    QVERIFY2(t.join(u'|').contains("001 - "), qPrintable(t.join(u'|')));
    QVERIFY(!t.join(u'|').contains("00103 - "));
    // Neither the kind of note, the cancelled box nor the order is printed.
    QVERIFY(!t.contains("Vendas"));
    QVERIFY(!t.contains("Tipo de Nota Emitida"));
    QVERIFY(t.contains("DEMO"));
    // The groups: seller 2 (1001, 1004) and seller 1 (1002); or the one billing day.
    const QStringList cabecalhos = t.filter(porVendedor ? "Vendedor     : " : "Faturado Em  : ");
    QCOMPARE(cabecalhos.size(), porVendedor ? 2 : 1);
    if (porVendedor) {
        QVERIFY(t.contains("001-" + Database::scalar("Select Trim(ApeVen) From FinVen Where CodVen = 1").toString()));
        QVERIFY(t.contains("Faturado Em   "));
        QVERIFY(!t.contains("Vendedor   "));
    } else {
        QVERIFY(t.contains("Vendedor   "));
        QVERIFY(!t.contains("Faturado Em   "));
    }
    // Totals of the report (the last of each caption) and of the groups.
    QCOMPARE(fdValores(t, "Total Faturado   ").value(0), vTodos);
    QCOMPARE(fdValores(t, "Total NF    ").constLast(), vNf);
    if (restrito) {
        QVERIFY(fdValores(t, "Total 999    ").isEmpty());
        QVERIFY(fdValores(t, "Total 998    ").isEmpty());
    } else {
        QCOMPARE(fdValores(t, "Total 999    ").constLast(), v999);
        QCOMPARE(fdValores(t, "Total 998    ").constLast(), v998);
    }
    if (porVendedor) {
        // Seller 1 first (its code), then seller 2: 1002 is 999; 1001 is 998 and 1004 the others.
        QCOMPARE(fdValores(t, "Total NF    "), (QStringList{"0,00", vNf, vNf}));
        if (!restrito)
            QCOMPARE(fdValores(t, "Total 998    "), (QStringList{"0,00", v998, v998}));
    }
    // The same again (only the time of printing may differ).
    auto semHora = [](QStringList l) {
        l.removeIf([](const QString &s) { return s.startsWith("Emitido Em"); });
        return l;
    };
    QCOMPARE(semHora(segunda), semHora(t));
    QTemporaryDir dir;
    QVERIFY(m_fm->documento().writePdf(dir.filePath("diario.pdf")));
    const QString pdf = relatorios::textoPdf(dir.filePath("diario.pdf"));
    for (const QString &e : {QString("Faturamento Diario"), QString("Total NF"), vTodos, vNf, QString("99800"),
                             QString("19980")})
        QVERIFY2(pdf.contains(e), qPrintable(e));
    QCOMPARE(pdf.contains("Total 998"), !restrito);
}

void TestFaturamentoDiario::longCodes_data()
{
    QTest::addColumn<bool>("porVendedor");
    QTest::newRow("por data") << false;
    QTest::newRow("por vendedor") << true;
}

// A seller code wider than the seller's padding is printed whole in both layouts, never cut to
// the padding's width. The demo order 1002 is the seller 1234's.
void TestFaturamentoDiario::longCodes()
{
    QFETCH(bool, porVendedor);
    Database::exec("Insert Into FinVen (CODVEN, APEVEN, NOMVEN) Values (1234, 'LONGO', 'VENDEDOR DE CODIGO LONGO')");
    Database::exec("Update PedRes Set CodVen = 1234 Where CodEmp = 1 and NumRes = 1002");
    Database::exec("Update PedLib Set CodVen = 1234 Where CodEmp = 1 and NumRes = 1002");
    fdEmite(1, 1002);
    QCOMPARE(Database::scalar("Select CodVen From FinCre Where CodEmp = 1 and NumRes = 1002").toInt(), 1234);
    abre();
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", "1");
    if (porVendedor)
        m_fm->rbVendedor->click();
    seleciona();
    QCOMPARE(pedidos(), QStringList{"1002"});
    const QStringList t = previa();
    QVERIFY2(t.contains("1234-LONGO"), qPrintable(t.join(u'|')));
    QVERIFY(!t.contains("123-LONGO"));
}

void TestFaturamentoDiario::nothingToPrint()
{
    abre();
    if (QTest::currentTestFailed())
        return;
    // Before any search and after one that finds nothing, F5 opens no preview (the strict
    // modal runner fails on a dialog nobody answers).
    QTest::keyClick(m_fm, Qt::Key_F5);
    digita("EdPsqCodCli", "999");
    seleciona();
    QVERIFY(!m_fm->bImprimir->isEnabled());
    QTest::keyClick(m_fm, Qt::Key_F5);
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestFaturamentoDiario::groupsOnTheWorkspace_data()
{
    QTest::addColumn<bool>("porVendedor");
    QTest::newRow("por data") << false;
    QTest::newRow("por vendedor") << true;
}

/// On the workspace of a maximised main window on 1366 x 768: after "&Selecionar" the groups
/// show their sums under the report's captions, and " Exibir Por Ordem de  " keeps the room of
/// its choices, which the arrows still change.
void TestFaturamentoDiario::groupsOnTheWorkspace()
{
    QFETCH(bool, porVendedor);
    fdEmite(1, 1001, 99800);
    fdEmite(1, 1002, 99900);
    auto *pri = new TfmManPri;
    const auto apaga = qScopeGuard([pri] { delete pri; });
    pri->PrimeiraAtivacao = QStringLiteral("N");
    pri->TrocaEmpresa();
    pri->resize(1366, 768 - 64);
    pri->show();
    QVERIFY(QTest::qWaitForWindowExposed(pri));
    m_fm = qobject_cast<TfmFatR10 *>(CriaFormulario(QStringLiteral("FAT020305"), QStringLiteral("Faturamento Diario"), nullptr));
    QVERIFY(m_fm);
    QMdiSubWindow *sub = pri->MostraNaArea(m_fm);
    QCoreApplication::processEvents();
    digita("EdPsqCodEmp", "1");
    QTest::keyClick(m_fm->findChild<QLineEdit *>("EdPsqCodEmp"), Qt::Key_Tab);
    if (porVendedor) {
        m_fm->rbData->setFocus();
        QTest::keyClick(m_fm->rbData, Qt::Key_Left);
        QVERIFY(m_fm->rbVendedor->isChecked());
    }
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(m_fm->consulta->recordCount(), 2);
    QCoreApplication::processEvents();
    QVERIFY(m_fm->grGrupos->isVisible());
    QStringList titulos;
    for (int c = 0; c < m_fm->grGrupos->columnCount(); ++c)
        titulos << m_fm->grGrupos->horizontalHeaderItem(c)->text();
    QCOMPARE(titulos, (QStringList{"Grupo", "Documentos", "Total Faturado", "Total NF", "Total 999", "Total 998"}));
    QCOMPARE(m_fm->grGrupos->rowCount(), porVendedor ? 2 : 1);
    // The frame stays within the workspace, the box keeps its room and both choices show whole.
    const QSize area = pri->mdiArea->viewport()->size();
    QVERIFY(sub->width() <= area.width() && sub->height() <= area.height());
    auto *ordem = m_fm->findChild<QGroupBox *>("rgOrdem");
    QVERIFY(ordem);
    QVERIFY2(ordem->height() >= ordem->minimumSizeHint().height(),
             qPrintable(QString("%1 < %2").arg(ordem->height()).arg(ordem->minimumSizeHint().height())));
    for (QRadioButton *rb : {m_fm->rbVendedor, m_fm->rbData}) {
        QVERIFY(rb->isVisible());
        QVERIFY2(ordem->contentsRect().contains(QRect(rb->pos(), rb->size())), qPrintable(rb->text()));
        QVERIFY(rb->height() >= rb->minimumSizeHint().height());
        QVERIFY(sub->rect().contains(QRect(rb->mapTo(sub, QPoint()), rb->size())));
    }
    // The other order, by the arrows.
    QRadioButton *marcado = porVendedor ? m_fm->rbVendedor : m_fm->rbData;
    marcado->setFocus();
    QTest::keyClick(marcado, porVendedor ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(m_fm->rbVendedor->isChecked(), !porVendedor);
}

void TestFaturamentoDiario::demoOfBothCompanies_data()
{
    QTest::addColumn<int>("empresa");
    QTest::newRow("papel") << 1;
    QTest::newRow("nfe") << 40;
}

void TestFaturamentoDiario::demoOfBothCompanies()
{
    QFETCH(int, empresa);
    for (int p : pedidosDemo(empresa))
        fdEmite(empresa, p);
    ContextoAtual().apeEmp = Database::scalar("Select ApeEmp From GerEmp Where CodEmp = :E", {{"E", empresa}}).toString();
    abre();
    if (QTest::currentTestFailed())
        return;
    tipo("");
    digita("EdPsqCodEmp", QString::number(empresa));
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    // The receivables the company's billed releases posted, summed here on their own.
    QSqlQuery q = Database::exec(
        "Select count(*), sum(c.TotCre) From FinCre c Join PedLib l On l.CodEmp = c.CodEmp and l.DteRes = c.DteRes"
        " and l.NumRes = c.NumRes and l.SeqLib = c.SeqLib Where l.CodEmp = :E and l.SitLib = 'Faturado'"
        " and l.IntFin = 'Sim'",
        {{"E", empresa}});
    QVERIFY(q.next());
    QVERIFY2(q.value(0).toInt() > 0, "the demo company has receivables");
    QCOMPARE(m_fm->consulta->recordCount(), q.value(0).toInt());
    const Decimal soma = Decimal::fromVariant(Database::cleaned(q.value(1))).value_or(Decimal());
    QCOMPARE(m_fm->somas().value("TOTGER"), soma);
    const QStringList t = previa();
    QCOMPARE(fdValores(t, "Total Faturado   ").value(0), formatNumber(soma, kFdFormato));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("diario_%1.pdf").arg(empresa));
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains("Faturamento Diario"));
    QVERIFY(pdf.contains(ContextoAtual().apeEmp));
    QVERIFY(pdf.contains(formatNumber(soma, kFdFormato)));
}

QUARVEL_TEST_MAIN(TestFaturamentoDiario)
#include "tst_faturamento_diario.moc"
