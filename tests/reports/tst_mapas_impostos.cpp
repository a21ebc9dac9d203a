/*
 * Drives the tax map form through its own widgets and compares its rows and sums with figures that
 * separate SQL takes from the note tables. Most tests start from the database that init() fills;
 * they open the form through abre(), set filters, press the select button and read the form's
 * query and somas(). The open form and the database are shared members, and cleanup() drops the
 * form before the database. A failed check inside a helper ends that helper alone, so callers ask
 * QTest::currentTestFailed() before they go on.
 */
#include <QCheckBox>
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
#include "Respostas.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmPreview.h"
#include "notebase/EmissaoNota.h"
#include "othernotes/EmissaoOutraNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "reports/RegistroRelatorios.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "reports/TfmFatR13.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The ICMS and IPI tax maps (FAT02030801, FAT02030803) on the demo data of both companies: the
// day rows and their totals against the notes, the running balance, the work rows gone after
// each search, the restricted company mode, the preview and the PDF read back; an RMA paper note
// made by its forms and printed, in both maps.

namespace {

/// What a map must add up for a company, straight from the notes: outgoing total and tax,
/// incoming total and tax (paper notes printed count as NF-e sent; a null NF-e mark is paper).
const char *const MI_ICMS = R"sql(
Select Sum(v), Sum(d), Sum(c), Sum(k), Count(Distinct dia) From (
  Select p.DteFat dia, p.TotGer v, p.TotIcm d, 0 c, 0 k From FatPed p Where p.CodEmp = :E
    and p.SitFat in ('Faturado', 'Devolvido') and p.DteFat is not null
    and (Coalesce(p.EnvNfe, '') = 'Sim' or (Coalesce(p.FlgNfe, 'Nao') = 'Nao' and Coalesce(p.FlgImp, '') = 'Sim'))
  Union All Select l.DteFat, l.TotGer, l.TotIcm, 0, 0 From LojFat l Where l.CodEmp = :E and l.SitFat = 'Faturado'
    and l.DteFat is not null
  Union All Select g.DteFat, g.TotGe1, g.TotIc1, 0, 0 From FatGer g Where g.CodEmp = :E and g.SitGer = 'Faturado'
    and g.TipPfa = 'Saida' and g.DteFat is not null
    and (Coalesce(g.EnvNfe, '') = 'Sim' or (Coalesce(g.FlgNfe, 'Nao') = 'Nao' and Coalesce(g.FlgImp, '') = 'Sim'))
  Union All Select g.DteFat, 0, 0, g.TotGe1, g.TotIc1 From FatGer g Where g.CodEmp = :E and g.SitGer = 'Faturado'
    and g.TipPfa = 'Entrada' and g.DteFat is not null
    and (Coalesce(g.EnvNfe, '') = 'Sim' or (Coalesce(g.FlgNfe, 'Nao') = 'Nao' and Coalesce(g.FlgImp, '') = 'Sim'))
  Union All Select c.DteFat, Case When c.TipPfa = 'Saida' Then c.TotGe1 Else 0 End,
    Case When c.TipPfa = 'Saida' Then c.TotIc1 Else 0 End, Case When c.TipPfa = 'Entrada' Then c.TotGe1 Else 0 End,
    Case When c.TipPfa = 'Entrada' Then c.TotIc1 Else 0 End
    From FatDCl c Where c.CodEmp = :E and c.SitGer = 'Faturado' and c.TipPfa in ('Saida', 'Entrada') and c.DteFat is not null
  Union All Select n.DteFat, n.TotGer, n.TotIcm, 0, 0 From CmpNfs n Where n.CodEmp = :E and n.NroNfs > 0
    and n.SitNfs in ('Concluido', 'Recebido', 'Recebido Parcialmente', 'Saldo Nao Atendido') and n.DteFat is not null
    and (Coalesce(n.EnvNfe, '') = 'Sim' or (Coalesce(n.FlgNfe, 'Nao') = 'Nao' and Coalesce(n.FlgImp, '') = 'Sim'))
  Union All Select d.DteDev, 0, 0, d.TotGer, d.TotIcm From FatDev d Where d.CodEmp = :E and d.SitDev = 'Devolvido'
    and d.DteDev is not null and (d.FlgFsc = 'Sim' or (d.NroNfs > 0 and Coalesce(d.FlgFsc, 'Nao') = 'Nao'
    and (Coalesce(d.EnvNfe, '') = 'Sim' or (Coalesce(d.FlgNfe, 'Nao') = 'Nao' and Coalesce(d.FlgImp, '') = 'Sim'))))
  Union All Select e.DteOpe, 0, 0, e.TotGec, e.TotIcc From CmpEnt e Where e.CodEmp = :E and e.SitEnt = 'Concluida'
    and e.CodTip in (1, 2) and e.DteOpe is not null
) x
)sql";

/// The IPI map of a company straight from the items "9..." taxed by IPI: outgoing total and IPI,
/// incoming total and IPI.
const char *const MI_IPI = R"sql(
Select Coalesce(Sum(v), 0), Coalesce(Sum(d), 0), Coalesce(Sum(c), 0), Coalesce(Sum(k), 0) From (
  Select i.TotGe2 v, i.TotIpi d, 0 c, 0 k From FatPe2 i Join FatPed p On p.CodEmp = i.CodEmp and p.DteRes = i.DteRes
    and p.NumRes = i.NumRes and p.SeqLib = i.SeqLib and p.SeqFat = i.SeqFat
   Where p.CodEmp = :E and p.SitFat in ('Faturado', 'Devolvido') and p.DteFat is not null
     and (Coalesce(p.EnvNfe, '') = 'Sim' or (Coalesce(p.FlgNfe, 'Nao') = 'Nao' and Coalesce(p.FlgImp, '') = 'Sim'))
     and i.CodPro starting with '9' and i.TrbIpi = 'Sim'
  Union All Select i.TotGe2, i.TotIpi, 0, 0 From LojFa2 i Join LojFat l On l.ID_LojFat = i.ID_LojFat
   Where l.CodEmp = :E and l.SitFat = 'Faturado' and l.DteFat is not null and i.CodPro starting with '9' and i.TrbIpi = 'Sim'
  Union All Select Iif(g.TipPfa = 'Saida', i.TotGe2, 0), Iif(g.TipPfa = 'Saida', i.TotIpi, 0),
    Iif(g.TipPfa = 'Entrada', i.TotGe2, 0), Iif(g.TipPfa = 'Entrada', i.TotIpi, 0)
    From FatGe2 i Join FatGer g On g.CodEmp = i.CodEmp and g.DteGer = i.DteGer and g.NumGer = i.NumGer
   Where g.CodEmp = :E and g.SitGer = 'Faturado' and g.TipPfa in ('Saida', 'Entrada') and g.DteFat is not null
     and (Coalesce(g.EnvNfe, '') = 'Sim' or (Coalesce(g.FlgNfe, 'Nao') = 'Nao' and Coalesce(g.FlgImp, '') = 'Sim'))
     and i.CodPro starting with '9' and i.TrbIpi = 'Sim'
  Union All Select Iif(g.TipPfa = 'Saida', i.TotGe2, 0), Iif(g.TipPfa = 'Saida', i.TotIpi, 0),
    Iif(g.TipPfa = 'Entrada', i.TotGe2, 0), Iif(g.TipPfa = 'Entrada', i.TotIpi, 0)
    From FatDc2 i Join FatDCl g On g.CodEmp = i.CodEmp and g.DteGer = i.DteGer and g.NumGer = i.NumGer
   Where g.CodEmp = :E and g.SitGer = 'Faturado' and g.TipPfa in ('Saida', 'Entrada') and g.DteFat is not null
     and i.CodPro starting with '9' and i.TrbIpi = 'Sim'
  Union All Select i.TotNf2, i.TotIpi, 0, 0 From CmpNf2 i Join CmpNfs n On n.CodEmp = i.CodEmp and n.DteNfs = i.DteNfs
    and n.SeqNfs = i.SeqNfs
   Where n.CodEmp = :E and n.NroNfs > 0 and n.DteFat is not null
     and n.SitNfs in ('Concluido', 'Recebido', 'Recebido Parcialmente', 'Saldo Nao Atendido')
     and (Coalesce(n.EnvNfe, '') = 'Sim' or (Coalesce(n.FlgNfe, 'Nao') = 'Nao' and Coalesce(n.FlgImp, '') = 'Sim'))
     and i.CodPro starting with '9' and i.TrbIpi = 'Sim'
  Union All Select 0, 0, i.TotGe2, i.TotIpi From FatDv2 i Join FatDev d On d.CodEmp = i.CodEmp and d.DteRes = i.DteRes
    and d.NumRes = i.NumRes and d.SeqLib = i.SeqLib and d.SeqFat = i.SeqFat and d.SeqDev = i.SeqDev
   Where d.CodEmp = :E and d.SitDev = 'Devolvido' and d.DteDev is not null and i.CodPro starting with '9'
     and i.TrbIpi = 'Sim' and (d.FlgFsc = 'Sim' or (d.NroNfs > 0 and Coalesce(d.FlgFsc, 'Nao') = 'Nao'
     and (Coalesce(d.EnvNfe, '') = 'Sim' or (Coalesce(d.FlgNfe, 'Nao') = 'Nao' and Coalesce(d.FlgImp, '') = 'Sim'))))
  Union All Select 0, 0, i.TotGe2, i.TotIpi From CmpEn2 i Join CmpEnt e On e.CodEmp = i.CodEmp and e.DteEnt = i.DteEnt
    and e.NumEnt = i.NumEnt
   Where e.CodEmp = :E and e.SitEnt = 'Concluida' and Coalesce(e.CodTip, 0) <> 3 and e.DteOpe is not null
     and i.CodPro starting with '9' and i.TrbIpi = 'Sim'
) x
)sql";

// Turns a query value into a Decimal and falls back to Decimal() when there is nothing to convert.
// The tests use that default as zero, so a missing sum can be added or compared like a number.
Decimal miDec(const QVariant &v) { return Decimal::fromVariant(Database::cleaned(v)).value_or(Decimal()); }

// Expected amounts are formatted with this one pattern before they are looked up in the preview
// and the PDF. It has to match the way the report prints its totals, or the text comparisons fail.
const QString kFmt = QStringLiteral("###,###,##0.00");

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The two members at the end carry the state from init() through the test
// to cleanup().
class TestMapasImpostos : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, ahead of the first init(), so the registrations are made a single
    // time and serve the whole run.
    void initTestCase()
    {
        registraRelatorios();
        registraDevolucoes();
        registraRma();
    }
    // init() and cleanup() run around each data row, not just around each test function, so one
    // row's notes and settings in the database do not reach the next.
    void init();
    void cleanup();
    void demoOfBothCompanies_data();
    void demoOfBothCompanies();
    void boxChangesNoDay_data();
    void boxChangesNoDay();
    void returnOnTheCustomersNoteByItsKind_data();
    void returnOnTheCustomersNoteByItsKind();
    void restrictedCompany();
    void paperNoteCountsOncePrinted();
    void rmaPaperNote_data();
    void rmaPaperNote();
    void nothingFound();
    void purchaseCountsItsItemsWithoutSubstitution();

private:
    void abre(const char *comando);
    void digita(const char *caixa, const QString &texto) { relatorios::digita(m_fm, caixa, texto, true); }
    void seleciona() { QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton); }
    QStringList dias() const;
    QStringList previa() { return relatorios::previa(m_fm); }

    // Owned here and replaced for each row: by init(), or by rmaPaperNote() for its own fixture.
    std::unique_ptr<TestDatabase> m_db;
    // A QPointer turns null when the form is destroyed, so deleting m_fm.data() a second time, as
    // cleanup() may do after a test has closed the form, does nothing.
    QPointer<TfmFatR13> m_fm;
};

// Prepares the demo database and the default login, then issues one printed paper note. That note
// is invoice 1002, which the customer return test later looks up, so changing it here changes that
// test too.
void TestMapasImpostos::init()
{
    // The RMA note makes its own world.
    if (QByteArray(QTest::currentTestFunction()) == "rmaPaperNote")
        return;
    // The flag asks for the demo data; rmaPaperNote() passes false and a script of its own
    // instead.
    m_db = std::make_unique<TestDatabase>(true);
    relatorios::contextoPadrao();
    // A paper note of company 1: a demo order released for invoicing (the database makes its
    // invoicing), issued and its print confirmed by the issue step's own code.
    relatorios::liberaEEmite(1, relatorios::dataDemo(1), 1002, relatorios::Emissao::PapelImpresso);
}

// Runs after failed tests as well, so it cannot assume that a form was opened or that a database
// is still there.
void TestMapasImpostos::cleanup()
{
    Respostas::limpa();
    // The form goes first because its query works on the database that the next line releases.
    delete m_fm.data();
    m_db.reset();
}

// Opens the map named by the command and checks its starting state: the cursor in the company box
// and printing disabled until a search finds something. The checks return from this method only,
// so a caller must test for failure before it touches m_fm.
void TestMapasImpostos::abre(const char *comando)
{
    relatorios::abre(m_fm, QLatin1String(comando), QStringLiteral("Mapas"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), m_fm->findChild<QLineEdit *>("EdPsqCodEmp"));
    QVERIFY(!m_fm->bImprimir->isEnabled());
}

// Gives the days in the order of the form's query, unsorted, so comparing two results also
// compares the order of the rows.
QStringList TestMapasImpostos::dias() const
{
    QStringList out;
    // The query belongs to the form and shows its latest search, so this has to be called after
    // seleciona().
    Query *q = m_fm->consulta;
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->valueAt(r, q->findField("DTEMOV")->index()).toDate().toString("dd/MM/yyyy");
    return out;
}

// Company 1 issues on paper and company 40 by NF-e, so between them the rows exercise both ways in
// which a note qualifies in the SQL: printed, or sent.
void TestMapasImpostos::demoOfBothCompanies_data()
{
    QTest::addColumn<int>("empresa");
    QTest::newRow("papel") << 1;
    QTest::newRow("nfe") << 40;
}

// Checks one company from end to end: the sums against the notes, the daily balance, the preview
// and the PDF, first for the ICMS map and then for the IPI map.
void TestMapasImpostos::demoOfBothCompanies()
{
    QFETCH(int, empresa);
    // The company's short name goes into the login context because the PDF text is searched for it
    // further down.
    ContextoAtual().apeEmp = Database::scalar("Select ApeEmp From GerEmp Where CodEmp = :E", {{"E", empresa}}).toString();
    abre("FAT02030801");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fm->windowTitle(), QString("Mapas - ICMS"));
    QVERIFY(m_fm->CheckBox1 && m_fm->CheckBox1->isChecked());
    // The notes' figures, straight from the notes.
    QSqlQuery q = Database::exec(QString::fromUtf8(MI_ICMS), {{"E", empresa}});
    // A sum without grouping returns one row even when no note matches, so this check alone proves
    // nothing about the data; the two checks on n and saidas do.
    QVERIFY(q.next());
    const Decimal saidas = miDec(q.value(0)), debito = miDec(q.value(1)), entradas = miDec(q.value(2)),
                  credito = miDec(q.value(3));
    // The fifth column counts distinct days, not notes, because the map has one row a day. Two
    // notes of one day and a third of another make n equal to 2, the number of rows expected in
    // the grid.
    const int n = q.value(4).toInt();
    QVERIFY2(n > 0, "the demo company has notes");
    QVERIFY2(saidas > Decimal(), "the demo company has outgoing notes");
    // No substitution among the demo notes: the box changes nothing there.
    m_fm->CheckBox1->setChecked(false);
    digita("EdPsqCodEmp", QString::number(empresa));
    seleciona();
    // An empty list means that the search raised no message.
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(m_fm->consulta->recordCount(), n);
    QCOMPARE(m_fm->somas().value("TOTVEN"), saidas);
    QCOMPARE(m_fm->somas().value("TOTDIC"), debito);
    QCOMPARE(m_fm->somas().value("TOTCMP"), entradas);
    QCOMPARE(m_fm->somas().value("TOTCIC"), credito);
    QVERIFY(m_fm->bImprimir->isEnabled());
    QCOMPARE(QApplication::focusWidget(), m_fm->bImprimir);
    // The work rows are gone.
    QCOMPARE(Database::scalar("Select count(*) From FatR13").toInt(), 0);
    // The balance runs from the first day: the last day's is the period's.
    Query *c = m_fm->consulta;
    // Rebuilds the running balance independently of the SLDMOV field it is compared with.
    Decimal corrente;
    for (int r = 0; r < c->recordCount(); ++r) {
        // Each day adds its credit and takes off its debit. With 10 of credit and 4 of debit on
        // the first day the balance is 6, "Crédito"; with 9 of debit alone on the second it is -3,
        // "Débito".
        corrente += miDec(c->valueAt(r, c->findField("TOTCIC")->index())) -
                    miDec(c->valueAt(r, c->findField("TOTDIC")->index()));
        QCOMPARE(miDec(c->valueAt(r, c->findField("SLDMOV")->index())), corrente);
        // Only a balance above zero reads "Crédito"; a balance of exactly zero reads "Débito". The
        // expected preview text below follows the same rule.
        QCOMPARE(c->valueAt(r, c->findField("TIPSLD")->index()).toString().trimmed(),
                 corrente > Decimal() ? QString("Crédito") : QString("Débito"));
    }
    // After the last row the accumulated balance must equal the period's credit less its debit,
    // which ties the daily rows to the sums taken from the notes.
    QCOMPARE(corrente, credito - debito);
    const QStringList t = previa();
    QCOMPARE(relatorios::valorApos(t, "Total Saidas"), formatNumber(saidas, kFmt));
    QCOMPARE(relatorios::valorApos(t, "Débito ICMS"), formatNumber(debito, kFmt));
    QCOMPARE(relatorios::valorApos(t, "Crédito ICMS"), formatNumber(credito, kFmt));
    const QString saldo = formatNumber(credito - debito, kFmt) +
                          (credito - debito > Decimal() ? QStringLiteral("  Crédito") : QStringLiteral("  Débito"));
    QCOMPARE(relatorios::valorApos(t, "Saldo ICMS"), saldo);
    QVERIFY(t.contains("Mapas - ICMS"));
    QVERIFY(t.contains("Empresa"));
    // Printed to PDF and read back.
    QTemporaryDir dir;
    // Both PDFs of this test go into the same temporary folder, which is removed when dir goes out
    // of scope.
    const QString arquivo = dir.filePath(QStringLiteral("mapa_%1.pdf").arg(empresa));
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    // The balance text has two spaces before its last word; simplified() makes them one for the
    // search in the PDF text.
    for (const QString &e : {QString("Mapas - ICMS"), ContextoAtual().apeEmp, formatNumber(saidas, kFmt), saldo.simplified()})
        QVERIFY2(pdf.contains(e), qPrintable(e));
    // m_fm follows one form at a time, so the ICMS form is closed before the IPI map is opened.
    delete m_fm.data();

    // The IPI map: only the items "9..." taxed by IPI.
    abre("FAT02030803");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fm->windowTitle(), QString("Mapas - IPI"));
    // The IPI map has no substitution box, so CheckBox1 is null there and must not be used without
    // a check.
    QVERIFY(!m_fm->CheckBox1);
    QVERIFY(!m_fm->findChild<QCheckBox *>());
    digita("EdPsqCodEmp", QString::number(empresa));
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    QSqlQuery i = Database::exec(QString::fromUtf8(MI_IPI), {{"E", empresa}});
    QVERIFY(i.next());
    QCOMPARE(m_fm->somas().value("TOTVEN"), miDec(i.value(0)));
    QCOMPARE(m_fm->somas().value("TOTDIC"), miDec(i.value(1)));
    QCOMPARE(m_fm->somas().value("TOTCMP"), miDec(i.value(2)));
    QCOMPARE(m_fm->somas().value("TOTCIC"), miDec(i.value(3)));
    // Printing must be enabled exactly when rows were found. A company without items for this map
    // is accepted: its expected sums are zero by the query's Coalesce, and the print checks below
    // are skipped.
    QCOMPARE(m_fm->consulta->recordCount() > 0, m_fm->bImprimir->isEnabled());
    if (m_fm->bImprimir->isEnabled()) {
        const QStringList ti = previa();
        QVERIFY(ti.contains("Mapas - IPI"));
        QCOMPARE(relatorios::valorApos(ti, "Débito IPI"), formatNumber(m_fm->somas().value("TOTDIC"), kFmt));
        const QString ipi = dir.filePath(QStringLiteral("ipi_%1.pdf").arg(empresa));
        QVERIFY(m_fm->documento().writePdf(ipi));
        const QString lido = relatorios::textoPdf(ipi);
        QVERIFY(lido.contains("Mapas - IPI"));
        QVERIFY(lido.contains(formatNumber(m_fm->somas().value("TOTVEN"), kFmt)));
    }
    QCOMPARE(Database::scalar("Select count(*) From FatR13").toInt(), 0);
}

// The last column says whether the filters must find at least one day. False does not demand an
// empty result; it merely drops that check, and two empty lists then compare as equal.
void TestMapasImpostos::boxChangesNoDay_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<bool>("algum");
    QTest::newRow("todos") << "" << "" << "" << true;
    QTest::newRow("vendas") << "Vendas" << "" << "" << false;
    QTest::newRow("desde 2000") << "" << "01/01/2000" << "" << true;
    QTest::newRow("ate 2099") << "" << "" << "31/12/2099" << true;
    QTest::newRow("antes de 2000") << "" << "" << "31/12/1999" << false;
}

// Runs the same search with the box as the form opens it and then cleared, and expects the same
// days in the same order. The box may change amounts, but not which days appear.
void TestMapasImpostos::boxChangesNoDay()
{
    QFETCH(QString, tipo);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(bool, algum);
    abre("FAT02030801");
    if (QTest::currentTestFailed())
        return;
    QComboBox *cb = m_fm->lista("MODPFA");
    // The kind must be spelled as in the list: findText() gives -1 for an unknown text, and
    // setting that index leaves nothing selected.
    cb->setCurrentIndex(cb->findText(tipo));
    m_fm->findChild<QLineEdit *>("EdPsqDteres1")->setText(de);
    m_fm->findChild<QLineEdit *>("EdPsqDteres2")->setText(ate);
    seleciona();
    const QStringList comDesconto = dias();
    if (algum)
        QVERIFY(!comDesconto.isEmpty());
    m_fm->CheckBox1->setChecked(false);
    seleciona();
    QCOMPARE(dias(), comDesconto);
}

// The same return is searched under two kinds: under its own it must raise the incoming total by
// its value, under the other it must leave the total alone.
void TestMapasImpostos::returnOnTheCustomersNoteByItsKind_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("conta");
    QTest::newRow("devolucoes") << "Devolucoes" << true;
    QTest::newRow("vendas") << "Vendas" << false;
}

// Measures the incoming total before and after a return is typed and checks the difference, so the
// entries already in the demo cancel out. With 100.00 before and a return of 25.50, "Devolucoes"
// must give 125.50 and "Vendas" must stay as it was.
void TestMapasImpostos::returnOnTheCustomersNoteByItsKind()
{
    QFETCH(QString, tipo);
    QFETCH(bool, conta);
    // The entries of company 1 in the ICMS map of the kind chosen.
    auto entradas = [this, &tipo]() -> Decimal {
        // Each measurement uses a newly opened form, so no filter or result of the earlier one is
        // carried over.
        delete m_fm.data();
        abre("FAT02030801");
        if (QTest::currentTestFailed())
            return {};
        QComboBox *cb = m_fm->lista("MODPFA");
        cb->setCurrentIndex(cb->findText(tipo));
        digita("EdPsqCodEmp", "1");
        seleciona();
        return m_fm->somas().value("TOTCMP");
    };
    const Decimal antes = entradas();
    if (QTest::currentTestFailed())
        return;
    // The first item of invoice 1002 returned today on the customer's note 7701, typed in the
    // returns list by keys for company 1, of São Paulo: its kind is its pattern's.
    const ContextoLogin login = ContextoAtual();
    // The guard holds a copy of the login and puts it back on every way out, including the early
    // return of a failed check.
    const auto volta = qScopeGuard([login] { ContextoAtual() = login; });
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    const int nota = Database::scalar("Select NroNfs From FatPed Where CodEmp = 1 and NumRes = 1002").toInt();
    // The client's state picks the pattern: a client in SP, like the company, takes DEV-SP, and
    // one elsewhere takes DEV-OE.
    const QString uf = Database::scalar("Select UfeFat From FatPed Where CodEmp = 1 and NumRes = 1002").toString().trimmed();
    relatorios::devolucaoNaNotaDoCliente(nota, QDate::currentDate(), 7701,
                                         uf == QLatin1String("SP") ? QStringLiteral("DEV-SP") : QStringLiteral("DEV-OE"), 0);
    if (QTest::currentTestFailed())
        return;
    const Decimal total = miDec(Database::scalar("Select TotGer From FatDev Where CodEmp = 1 and NfsCli = 7701"));
    // A return worth nothing would make both rows pass without showing that the kind matters.
    QVERIFY(total > Decimal());
    const Decimal depois = entradas();
    // Both sides are rounded to two places and compared as text, so a different number of stored
    // decimals does not fail the check.
    QCOMPARE((depois - antes).rounded(2).toString(), (conta ? total : Decimal()).rounded(2).toString());
}

// Checks the restricted mode from two sides: the code of a company outside it is refused when
// typed, and a search with the box empty adds up the branches alone.
void TestMapasImpostos::restrictedCompany()
{
    // The restricted mode lists only the branch companies: company 1 is not one of them.
    Database::exec("Update GerPar Set FlgDel = '*', SeqImp = 0");
    QCOMPARE(Database::scalar("Select Coalesce(CodFil, 0) From GerEmp Where CodEmp = 1").toInt(), 0);
    abre("FAT02030801");
    if (QTest::currentTestFailed())
        return;
    // The answer is lined up before the code is typed, because the typing itself raises the
    // message.
    Respostas::ok();
    digita("EdPsqCodEmp", "1");
    QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada."));
    // The refused code is removed so that the search runs with no company filter and the mode
    // alone decides what is summed.
    m_fm->findChild<QLineEdit *>("EdPsqCodEmp")->clear();
    seleciona();
    // Company 1 has notes; none of them is summed, only the branches' are.
    QSqlQuery q = Database::exec(QString::fromUtf8(MI_ICMS), {{"E", 1}});
    QVERIFY(q.next());
    // Company 1 must have outgoing notes, otherwise leaving them out would not show in the total.
    QVERIFY(miDec(q.value(0)) > Decimal());
    Decimal filiais;
    QSqlQuery emp = Database::exec("Select CodEmp From GerEmp Where CodFil > 0");
    // Runs the notes' query once per branch and adds up the outgoing totals. A branch without
    // notes has a null sum, which miDec() counts as zero.
    while (emp.next()) {
        QSqlQuery e = Database::exec(QString::fromUtf8(MI_ICMS), {{"E", emp.value(0).toInt()}});
        if (e.next())
            filiais += miDec(e.value(0));
    }
    QCOMPARE(m_fm->somas().value("TOTVEN"), filiais);
}

// Searches twice on one form, because printing starts disabled: the first search has to enable it
// before the second can show that an empty result disables it again.
void TestMapasImpostos::nothingFound()
{
    abre("FAT02030801");
    if (QTest::currentTestFailed())
        return;
    seleciona();
    QVERIFY(m_fm->bImprimir->isEnabled());
    // A search that finds nothing after one that found days: "&Imprimir" disabled again, F5 opens nothing.
    m_fm->findChild<QLineEdit *>("EdPsqDteres1")->setText("01/01/2099");
    seleciona();
    QVERIFY(!m_fm->bImprimir->isEnabled());
    // With nothing to print the focus stays on the select button, whereas a search that finds rows
    // moves it to the print button.
    QCOMPARE(QApplication::focusWidget(), m_fm->bSelecionar);
    QTest::keyClick(m_fm, Qt::Key_F5);
    QVERIFY(Respostas::mostradas().isEmpty());
}

// The demo's purchase of company 1 on 09/12/2026 has one item under substitution: with the box
// ticked the day takes the entry's other items, with it cleared the entry's own totals.
void TestMapasImpostos::purchaseCountsItsItemsWithoutSubstitution()
{
    abre("FAT02030801");
    if (QTest::currentTestFailed())
        return;
    const QDate dia(2026, 12, 9);
    // A null substitution value counts as none. With one item of 100.00 without substitution and
    // one of 50.00 with it, the ticked box must give 100.00, and the cleared box whatever the
    // entry holds in TotGec.
    QSqlQuery q = Database::exec("Select Sum(i.TotGe2), Sum(i.TotIcm), Count(*) From CmpEn2 i Join CmpEnt e"
                                 " On e.CodEmp = i.CodEmp and e.DteEnt = i.DteEnt and e.NumEnt = i.NumEnt"
                                 " Where e.CodEmp = 1 and e.DteOpe = :D and Coalesce(i.TotSub, 0) <= 0",
                                 {{"D", dia}});
    QVERIFY(q.next());
    QVERIFY2(q.value(2).toInt() > 0 && miDec(q.value(0)) > Decimal(), "the demo's purchase has an item without substitution");
    const Decimal total = miDec(q.value(0)), icms = miDec(q.value(1));
    QSqlQuery e = Database::exec("Select Sum(TotGec), Sum(TotIcc) From CmpEnt Where CodEmp = 1 and DteOpe = :D", {{"D", dia}});
    QVERIFY(e.next());
    digita("EdPsqCodEmp", "1");
    // The dates are typed as eight digits without separators, and the same day at both ends
    // narrows the search to that day.
    digita("EdPsqDteres1", dia.toString("ddMMyyyy"));
    digita("EdPsqDteres2", dia.toString("ddMMyyyy"));
    for (const bool desconta : {true, false}) {
        m_fm->CheckBox1->setChecked(desconta);
        seleciona();
        QVERIFY(Respostas::mostradas().isEmpty());
        QCOMPARE(dias(), QStringList{"09/12/2026"});
        QCOMPARE(m_fm->somas().value("TOTCMP"), desconta ? total : miDec(e.value(0)));
        QCOMPARE(m_fm->somas().value("TOTCIC"), desconta ? icms : miDec(e.value(1)));
    }
}

// Searches before and after the print is confirmed and expects the totals to grow by exactly this
// note, so the branch's other notes do not matter.
void TestMapasImpostos::paperNoteCountsOncePrinted()
{
    // The branch's other-type paper note 1502 is issued, its print never confirmed.
    QSqlQuery n = Database::exec("Select DteGer, NumGer, TotGe1, TotIc1, DteFat From FatGer Where CodEmp = 32 and NroNfs = 1502"
                                 " and SitGer = 'Faturado' and TipPfa = 'Saida'");
    QVERIFY(n.next());
    // This note is identified by company, date and number; the remaining parts of the key stay
    // zero.
    const ChaveNota chave{32, n.value(0).toDate(), n.value(1).toInt(), 0, 0, 0};
    const Decimal total = miDec(n.value(2)), icms = miDec(n.value(3));
    QVERIFY(total > Decimal());
    abre("FAT02030801");
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", "32");
    seleciona();
    const Decimal antes = m_fm->somas().value("TOTVEN"), icmsAntes = m_fm->somas().value("TOTDIC");
    // Its print confirmed by the family's own step: the map counts it, on its day.
    outras::emissao::marcaImpressa(chave);
    // The same form searches again with its filters untouched, so the confirmed print is the one
    // thing that differs between the two results.
    seleciona();
    QCOMPARE(m_fm->somas().value("TOTVEN"), antes + total);
    QCOMPARE(m_fm->somas().value("TOTDIC"), icmsAntes + icms);
    QVERIFY(dias().contains(n.value(4).toDate().toString("dd/MM/yyyy")));
}

// In the ICMS row the items come to 80.00 + 25.00 = 105.00; 5% IPI adds 5.25, which gives 110.25,
// and 18% ICMS on the 105.00 gives 18.90.
void TestMapasImpostos::rmaPaperNote_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("saidas");
    QTest::addColumn<QString>("debito");
    // A paper company's RMA note keeps no NF-e mark (null): printed, it counts all the same (it
    // never did). Its items: 2 x 40.00 of a "9" product and 2 x 12.50 of another, IPI at the
    // profile's 5%, ICMS at its rule's 18%. The ICMS map sums the note, the IPI map its "9" items
    // at the quantity times the price the clerk typed.
    QTest::newRow("mapa de ICMS") << "FAT02030801" << "110.25" << "18.90";
    // The IPI row keeps the 2 x 40.00 = 80.00 of the "9" product, whose 5% is 4.00. The other
    // product's 25.00 is left out, and the IPI is not added to the outgoing total.
    QTest::newRow("mapa de IPI") << "FAT02030803" << "80.00" << "4.00";
}

// Issues a paper note through the RMA forms in a database of its own and reads it back in the map
// named by the row. init() returns early for this test, so the database has to be made here before
// anything else.
void TestMapasImpostos::rmaPaperNote()
{
    QFETCH(QString, comando);
    QFETCH(QString, saidas);
    QFETCH(QString, debito);
    m_db = std::make_unique<TestDatabase>(false, rmaEnvio::mundoPapel(kRomaneioFixture));
    const ContextoLogin login = ContextoAtual();
    // Puts the login back however the test ends, so changes made to it while the note is issued do
    // not reach later tests.
    const auto volta = qScopeGuard([login] { ContextoAtual() = login; });
    int numero = 0;
    rmaEnvio::emiteNotaPapelDoisItens(numero);
    if (QTest::currentTestFailed())
        return;
    // The temporary byte array lives until the call returns, so the pointer stays valid while
    // abre() uses it; abre() must not keep it.
    abre(comando.toLatin1().constData());
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", "2");
    seleciona();
    // Company 2's only note, on the day it was issued.
    QCOMPARE(dias(), QStringList{QDate::currentDate().toString("dd/MM/yyyy")});
    // Rounded text is compared so that the scale of the stored amounts does not matter.
    QCOMPARE(m_fm->somas().value("TOTVEN").rounded(2).toString(), saidas);
    QCOMPARE(m_fm->somas().value("TOTDIC").rounded(2).toString(), debito);
    QCOMPARE(m_fm->somas().value("TOTCMP").rounded(2).toString(), QString("0.00"));
    QVERIFY(m_fm->bImprimir->isEnabled());
    QCOMPARE(Database::scalar("Select count(*) From FatR13").toInt(), 0);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included at the end; without it the test does not link.
QUARVEL_TEST_MAIN(TestMapasImpostos)
#include "tst_mapas_impostos.moc"
