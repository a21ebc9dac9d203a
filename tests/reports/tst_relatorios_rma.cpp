/*
 * Drives the registered RMA report forms the way a clerk would and checks what they show against
 * SQL run directly on the same demo database. One database serves the whole run: initTestCase
 * posts a few returns into it, init puts the context and the restriction flag back before each
 * case, and cleanup deletes the form. Each test opens a form through abre, fills boxes with
 * digita, runs the search with seleciona, then compares the form's query with totals computed
 * independently of it. Answers to message boxes and modal dialogs have to be queued before the
 * action that raises them. Some cases go on to read back the preview, the PDF, the printed texts
 * or an exported file.
 */
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmPreview.h"
#include "lookup/TfmAuxPesquisa.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "reports/RegistroRelatorios.h"
#include "reports/TfmCmpR12.h"
#include "reports/TfmCmpR15.h"
#include "reports/TfmCmpR16.h"
#include "returns/RegistroDevolucao.h"
#include "rma/DevolucaoRomaneio.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The RMA reports on the demo data: the returned items per item (FAT02050501) and per customer
// (FAT02050504) against the returns, their required period, the item codes' checks, the work
// rows gone after each search, the preview and the PDF read back.

namespace {

/// The returned items of a company straight from the returns: invoice returns "Devolvido" that
/// posted stock and whose release is not kept apart, release returns "Concluido" that posted stock.
const char *const RI_DEVOLVIDOS = R"sql(
Select Count(Distinct CodClp || CodGru || CodSub || CodPro), Count(Distinct CodCli || '/' || CodClp || CodGru || CodSub || CodPro),
       Coalesce(Sum(q), 0), Coalesce(Sum(r), 0), Coalesce(Sum(t), 0) From (
  Select d.CodCli, i.CodClp, i.CodGru, i.CodSub, i.CodPro, i.UltQtd q, Coalesce(i.QtdRma, 0) r, Coalesce(i.TotGe2, 0) t
    From FatDv2 i Join FatDev d On d.CodEmp = i.CodEmp and d.DteRes = i.DteRes and d.NumRes = i.NumRes
      and d.SeqLib = i.SeqLib and d.SeqFat = i.SeqFat and d.SeqDev = i.SeqDev
   Where i.CodEmp = :E and d.SitDev = 'Devolvido' and d.AtuEst = 'Sim' and Coalesce(d.FlgDif, 'Nao') = 'Nao'
     and i.UltQtd > 0
  Union All
  Select d.CodCli, i.CodClp, i.CodGru, i.CodSub, i.CodPro, i.UltQts, Coalesce(i.QtdRma, 0), Coalesce(i.TotGe2, 0)
    From FatDe2 i Join FatDep d On d.CodEmp = i.CodEmp and d.DteRes = i.DteRes and d.NumRes = i.NumRes
      and d.SeqLib = i.SeqLib and d.SeqDep = i.SeqDep
   Where i.CodEmp = :E and d.SitDep = 'Concluido' and d.AtuEst = 'Sim' and i.UltQts > 0
) x
)sql";

// For values straight out of a QSqlQuery, which pass through Database::cleaned first. A null or a
// value that does not convert becomes zero, so an expected total never has to be tested for being
// absent.
Decimal rmDec(const QVariant &v) { return Decimal::fromVariant(Database::cleaned(v)).value_or(Decimal()); }

// Adds one column over the rows the form's query holds. A cell that does not convert counts as
// zero, and a column name the query does not have gives a null field, so the loop is skipped and
// the sum is zero: take the name from the report's own columns.
Decimal rmSoma(Query *q, const char *campo)
{
    Decimal s;
    const Field *f = q->findField(QLatin1String(campo));
    for (int r = 0; f && r < q->recordCount(); ++r)
        s += Decimal::fromVariant(q->valueAt(r, f->index())).value_or(Decimal());
    return s;
}

/// A packing-list return of the paper company's demo order, entered and confirmed by the
/// return's own routines: `qtd` of the item `seqDe2` back, `rma` of them to RMA.
void rmDevolveRomaneio(const QDate &dteRes, int pedido, int seqDe2, const char *qtd, const char *rma)
{
    using namespace DevolucaoRomaneio;
    // insere creates the return and hands back its full key; the item row is then read by that
    // key, changed by gravaItem and posted by confirma. The order matters: the quantities have to
    // be written before the confirmation that posts them.
    const Chave k = insere(1, dteRes, pedido, 1, QDate::currentDate(), 5);
    QSqlQuery q = Database::exec(QStringLiteral("Select UltQts, QtdRma, SldDe2, QtdDe2 From FatDe2 Where CodEmp = :E"
                                                " and DteRes = :D and NumRes = :N and SeqLib = :L and SeqDep = :S"
                                                " and SeqDe2 = :I"),
                                 {{"E", k.codEmp}, {"D", k.dteRes}, {"N", k.numRes}, {"L", k.seqLib}, {"S", k.seqDep},
                                  {"I", seqDe2}});
    QVERIFY(q.next());
    // gravaItem takes the row as it was read as well as the new quantities, so `lido` must mirror
    // what is stored now and not what is about to be written.
    Item lido;
    lido.seqDe2 = seqDe2;
    lido.ultQts = rmDec(q.value(0));
    lido.qtdRma = rmDec(q.value(1));
    lido.sldDe2 = rmDec(q.value(2));
    lido.qtdDe2 = rmDec(q.value(3));
    // Both texts are dereferenced as soon as they are parsed, so they must be numbers
    // Decimal::fromC can read, with a point for the decimals as in "1.5".
    gravaItem(k, lido, *Decimal::fromC(QString::fromLatin1(qtd)), *Decimal::fromC(QString::fromLatin1(rma)));
    confirma(k, QStringLiteral("MERCADORIA DEVOLVIDA COM DEFEITO"));
}

} // namespace

// Qt Test finds the slots by name: a slot called X_data supplies the rows of X, and initTestCase,
// init and cleanup are called around them. Renaming one half of such a pair silently cuts the test
// off from its rows.
class TestRelatoriosRma : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void returnedItemsOfTheDemo_data();
    void returnedItemsOfTheDemo();
    void periodRequired_data();
    void periodRequired();
    void itemCodesChecked_data();
    void itemCodesChecked();
    void rmaStock_data();
    void rmaStock();
    void rmaStockNeedsACompany();
    void rmaStockRestrictedCompany();
    void pendingRomaneios_data();
    void pendingRomaneios();
    void longBrandCodeShownWhole_data();
    void longBrandCodeShownWhole();
    void printedHeaderNamesTheCodes_data();
    void printedHeaderNamesTheCodes();
    void exportProposesItsName_data();
    void exportProposesItsName();
    void codeSearches_data();
    void codeSearches();

private:
    // Opens the report of a command code into m_fm. Its checks return only from abre itself, which
    // is why callers look at QTest::currentTestFailed() before they touch the form.
    void abre(const char *comando);
    void digita(const char *caixa, const QString &texto) { relatorios::digita(m_fm, caixa, texto, true); }
    void seleciona() { QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton); }

    // Created once in initTestCase and shared by all the cases, so a test that changes rows has to
    // put them back or rely on init to do it.
    std::unique_ptr<TestDatabase> m_db;
    // A QPointer, so it turns null by itself when the form is deleted, and deleting it again in
    // cleanup does nothing.
    QPointer<TfmRelatorioItens> m_fm;
};

void TestRelatoriosRma::initTestCase()
{
    registraRelatorios();
    // The reports only read: one demo database for the class.
    m_db = std::make_unique<TestDatabase>(true);
    // The RMA stock (EstQte.QtdRma) as the returns post it once confirmed: two packing-list
    // returns of the paper company's demo orders (3 screws of 10 and 1,5 hinges of 2 to RMA) and
    // the NF-e company's demo return 5542 (2 of its 10 units to RMA) confirmed without an entry
    // note. The old item-row column (EstIte.QtdRma), which nothing posts, gets a decoy that the
    // report must not read.
    rmDevolveRomaneio(QDate(2026, 12, 3), 5931, 1, "10", "3");
    rmDevolveRomaneio(QDate(2026, 12, 1), 5930, 3, "2", "1.5");
    const ChaveNota devolucao{40, QDate(2026, 12, 1), 5542, 1, 1, 1};
    // The change is asked for together with the situation the return is in at that moment, read
    // just before it.
    RegistroDevolucao::mudaSituacao(devolucao, AcaoDevolucao::ConfirmarSemNota,
                                    RegistroDevolucao::situacaoAtual(devolucao));
    // Each item row of company 1 gets the 7, so a report reading this column would list other
    // items and other totals than the EstQte query in rmaStock, and the company 1 rows there would
    // fail.
    Database::exec("Update EstIte Set QtdRma = 7 Where CodEmp = 1");
    // Stops the run here if the returns above posted nothing; otherwise the stock tests would fail
    // later with a less telling message.
    QVERIFY(Database::scalar("Select Count(*) From EstQte Where QtdRma > 0 and CodEmp = 1").toInt() >= 1);
    QVERIFY(Database::scalar("Select Count(*) From EstQte Where QtdRma > 0 and CodEmp = 40").toInt() >= 1);
}

// Runs before each data row, not once per test function, so a row that switched the restricted
// mode on cannot pass it to the next one, even if it failed halfway.
void TestRelatoriosRma::init()
{
    relatorios::contextoPadrao();
    Database::exec("Update GerPar Set FlgDel = ' ', SeqImp = 0");
}

void TestRelatoriosRma::cleanup()
{
    // Drops answers and recorded messages left by the case that just ended, so that the next one
    // counts only its own.
    Respostas::limpa();
    delete m_fm.data();
}

void TestRelatoriosRma::abre(const char *comando)
{
    // The form is found by its command code; m_fm is filled by this call and is usable only if the
    // call did not fail the test.
    relatorios::abre(m_fm, QLatin1String(comando), QStringLiteral("RMA"));
    if (QTest::currentTestFailed())
        return;
    // Checks the application's focus widget, not just the form's, so the opened window must really
    // be the active one with the company box ready for typing.
    QCOMPARE(QApplication::focusWidget(), m_fm->findChild<QLineEdit *>("EdPsqCodEmp"));
    // These two forms are excused from the preset class checked below. The RMA stock, for one,
    // starts with the class box empty: its button search in codeSearches is given an empty CodClp.
    if (qobject_cast<TfmCmpR16 *>(m_fm.data()) || qobject_cast<TfmCmpR12 *>(m_fm.data()))
        return;
    // The class starts as the finished goods.
    QCOMPARE(m_fm->EdCodClp->text(), QString("1"));
    QCOMPARE(m_fm->EdNomClp->text(), QString("ACABADO"));
}

void TestRelatoriosRma::returnedItemsOfTheDemo_data()
{
    // Company 32 and company 40 are each run through both reports, so the two groupings are
    // checked against the same returns.
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("empresa");
    QTest::newRow("por item, papel") << "FAT02050501" << 32;
    QTest::newRow("por item, nfe") << "FAT02050501" << 40;
    QTest::newRow("por cliente, papel") << "FAT02050504" << 32;
    QTest::newRow("por cliente, nfe") << "FAT02050504" << 40;
}

void TestRelatoriosRma::returnedItemsOfTheDemo()
{
    QFETCH(QString, comando);
    QFETCH(int, empresa);
    const bool porCliente = comando == "FAT02050504";
    // The temporary byte array lives until the end of the whole call, so the pointer is good
    // inside abre but must not be kept after it.
    abre(comando.toLatin1().constData());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fm->windowTitle(), porCliente ? QString("Relação de Itens Devolvidos por Cliente")
                                             : QString("Curva ABC de Itens Devolvidos"));
    // The expected figures come in one row: distinct items, distinct customer and item pairs, then
    // the sums of returned quantity, RMA quantity and value. The two kinds of return are joined
    // with Union All because a plain Union would merge equal rows of different returns and make
    // the sums too small.
    QSqlQuery q = Database::exec(QString::fromUtf8(RI_DEVOLVIDOS), {{"E", empresa}});
    QVERIFY(q.next());
    // The report per customer has a line for each customer and item pair, the other a line for
    // each item. An item returned by two customers therefore counts as 2 in column 1 and as 1 in
    // column 0.
    const int linhas = q.value(porCliente ? 1 : 0).toInt();
    // The paper company's demo returns posted no stock: none of them counts.
    if (empresa == 40)
        QVERIFY2(linhas > 0, "the demo company has returned items");
    digita("EdPsqCodEmp", QString::number(empresa));
    // Every class (the preset one is cleared).
    digita("EdCodClp", "");
    // A period wide enough to take in the demo's returns, since the expected query has no date
    // condition at all.
    digita("EdPsqDteres1", "01/01/2000");
    digita("EdPsqDteres2", "31/12/2099");
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    Query *c = m_fm->consulta;
    // With no return counted the query still gives one row, with 0 lines and sums of 0 through
    // Coalesce, and rmSoma over an empty result is zero too, so the same comparisons hold for a
    // company without returned items.
    QCOMPARE(c->recordCount(), linhas);
    QCOMPARE(rmSoma(c, "QTDDEV"), rmDec(q.value(2)));
    QCOMPARE(rmSoma(c, "QTDRMA"), rmDec(q.value(3)));
    QCOMPARE(rmSoma(c, "TOTDEV"), rmDec(q.value(4)));
    // The work table must be empty again although the form's query still serves its rows. Both
    // reports are held to the same table.
    QCOMPARE(Database::scalar("Select count(*) From CmpR15").toInt(), 0);
    if (porCliente)
        QCOMPARE(m_fm->grupo(), QString("CLIENTE"));
    // Previewed and printed to PDF.
    QString pagina;
    // Queued before the click because the preview is modal: the click on bImprimir does not return
    // until the dialog is closed, and the bbFim click in here is what closes it. The text is taken
    // first, while the document still exists. If no preview opens, `pagina` stays empty and the
    // title check after the click fails.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        pagina = relatorios::textosDocumento(*p->ppViewer->document()).join(u'|');
        p->bbFim->click();
    });
    QTest::mouseClick(m_fm->bImprimir, Qt::LeftButton);
    QVERIFY(pagina.contains(m_fm->windowTitle()));
    // The folder and the PDF in it are removed when the test returns, whichever check ends it.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("itens.pdf");
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains(m_fm->windowTitle()));
    // The expected total goes through the formatter with two decimals and grouping, so the text is
    // compared in its printed form rather than as a number.
    QVERIFY(pdf.contains(formatNumber(rmDec(q.value(4)), "###,###,##0.00")));
}

void TestRelatoriosRma::periodRequired_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("caixa");
    QTest::newRow("sem inicio") << "" << "31/12/2099" << "Campo de Preenchimento Obrigatorio não Informado." << "EdPsqDteres1";
    QTest::newRow("sem fim") << "01/01/2000" << "" << "Campo de Preenchimento Obrigatorio não Informado." << "EdPsqDteres2";
    // Dates are day first: 2 January to 1 January 2026 ends one day before it starts. Both boxes
    // are filled here, so only the order of the dates can raise the message.
    QTest::newRow("invertido") << "02/01/2026" << "01/01/2026" << "Periodo Final Inferior ao Periodo Inicial." << "EdPsqDteres2";
}

void TestRelatoriosRma::periodRequired()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, mensagem);
    QFETCH(QString, caixa);
    abre("FAT02050501");
    if (QTest::currentTestFailed())
        return;
    // setText fills the boxes without typing or leaving them, so it is the search that meets the
    // missing or inverted date and not a check on leaving the box.
    m_fm->findChild<QLineEdit *>("EdPsqDteres1")->setText(de);
    m_fm->findChild<QLineEdit *>("EdPsqDteres2")->setText(ate);
    Respostas::ok();
    seleciona();
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // Polls for a while instead of looking once, because the focus may come back to the box only
    // after the event loop has run. It asks the form for its focus widget, which does not depend
    // on the window being active.
    QTRY_COMPARE(m_fm->focusWidget(), m_fm->findChild<QLineEdit *>(caixa));
    // The search has to stop before the query is opened; a refusal that still listed rows would
    // fail here.
    QVERIFY(!m_fm->consulta->isActive());
}

void TestRelatoriosRma::itemCodesChecked_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("escrito"); // the code as the box shows it after leaving
    QTest::addColumn<QString>("mensagem");
    // One command for each kind of form, since the same box name does not get the same check
    // everywhere.
    const QString itens = "FAT02050501", estoque = "FAT02050502", romaneios = "FAT02050503";
    QTest::newRow("classe desconhecida") << itens << "EdCodClp" << "9" << "9" << "Classificação Informada não Encontrada.";
    // Known codes are completed with zeros to the width of the box, "1" to "001", and an unknown
    // one is completed as well before it is refused: "77" becomes "00077" in the item row further
    // down.
    QTest::newRow("grupo completado") << itens << "EdCodGru" << "1" << "001" << "";
    QTest::newRow("grupo desconhecido") << itens << "EdCodGru" << "987" << "987" << "Grupo Informado não Encontrado.";
    QTest::newRow("subgrupo desconhecido") << itens << "EdCodSub" << "9876" << "9876" << "SubGrupo Informado não Encontrado.";
    QTest::newRow("item desconhecido") << itens << "EdCodPro" << "77" << "00077" << "Item Informado não Encontrado.";
    // An unknown category is accepted with no message in the returned items report, unlike the
    // group, subgroup and item codes.
    QTest::newRow("categoria desconhecida") << itens << "EdCodCat" << "987" << "987" << "";
    // The RMA stock takes a class it does not know without a word; its other codes are checked.
    QTest::newRow("estoque: classe desconhecida") << estoque << "EdCodClp" << "9" << "9" << "";
    QTest::newRow("estoque: grupo desconhecido") << estoque << "EdCodGru" << "987" << "987" << "Grupo Informado não Encontrado.";
    QTest::newRow("romaneios: classe desconhecida") << romaneios << "EdCodClp" << "9" << "9"
                                                    << "Classificação Informada não Encontrada.";
}

void TestRelatoriosRma::itemCodesChecked()
{
    QFETCH(QString, comando);
    QFETCH(QString, caixa);
    QFETCH(QString, codigo);
    QFETCH(QString, escrito);
    QFETCH(QString, mensagem);
    abre(comando.toLatin1().constData());
    if (QTest::currentTestFailed())
        return;
    // Answered either way, so a message where none is due fails the case instead of the run.
    Respostas::ok();
    // Typing the code and leaving the box is what sets off the check; no search is run in this
    // test.
    digita(caixa.toLatin1().constData(), codigo);
    auto *e = m_fm->findChild<QLineEdit *>(caixa);
    QCOMPARE(e->text(), escrito);
    if (mensagem.isEmpty()) {
        QVERIFY(Respostas::mostradas().isEmpty());
        // A class not found shows no name.
        if (caixa == "EdCodClp")
            QCOMPARE(m_fm->EdNomClp->text(), QString());
    } else {
        // A refused code stays in the box as written, and the focus returns to that same box so
        // that the clerk can correct it.
        QCOMPARE(Respostas::ultima().texto(), mensagem);
        QTRY_COMPARE(m_fm->focusWidget(), e);
    }
}

void TestRelatoriosRma::rmaStock_data()
{
    // `valor` is the id of the button to choose, with -1 for leaving the preset one alone;
    // `coluna` is the EstIte column expected to value the stock for that choice; `algum` says
    // whether the company should have items in RMA at all.
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<bool>("algum");
    QTest::newRow("papel, ultimo custo") << 1 << -1 << "VpfIte" << true;
    QTest::newRow("papel, tabela 1") << 1 << 0 << "Vb1Ite" << true;
    QTest::newRow("papel, ultimo preco") << 1 << 5 << "CstIte" << true;
    QTest::newRow("papel, custo referencial") << 1 << 8 << "VcrIte" << true;
    // Chooses 6, the button that is already preset, so it expects the same column as the row with
    // -1. The company has no items in RMA and checks the empty report.
    QTest::newRow("filial, sem itens em RMA") << 32 << 6 << "VpfIte" << false;
    QTest::newRow("nfe, tabela 5") << 40 << 4 << "Vb5Ite" << true;
}

void TestRelatoriosRma::rmaStock()
{
    QFETCH(int, empresa);
    QFETCH(int, valor);
    QFETCH(QString, coluna);
    QFETCH(bool, algum);
    abre("FAT02050502");
    if (QTest::currentTestFailed())
        return;
    // The valuation buttons belong to this form's own class, so the common pointer is narrowed
    // before they are used.
    auto *fm = qobject_cast<TfmCmpR16 *>(m_fm.data());
    QCOMPARE(fm->windowTitle(), QString("Relação Geral de Estoque - RMA"));
    // "Último Custo" unless another is chosen.
    QCOMPARE(fm->rgValor->checkedId(), 6);
    if (valor >= 0)
        QTest::mouseClick(fm->rgValor->button(valor), Qt::LeftButton);
    digita("EdPsqCodEmp", QString::number(empresa));
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    // The company's items in RMA of products not blocked, valued by the chosen column.
    const QString sql = QStringLiteral(
        "Select Count(*), Cast(Cast(Coalesce(Sum(Round(s.QtdRma * Coalesce(i.%1, 0), 2)), 0) as Numeric(18, 2)) as Varchar(24))"
        " From EstQte s"
        " Join EstPro p On p.CodClp = s.CodClp and p.CodGru = s.CodGru and p.CodSub = s.CodSub and p.CodPro = s.CodPro"
        " Left Join EstIte i On i.CodEmp = s.CodEmp and i.CodClp = s.CodClp and i.CodGru = s.CodGru"
        " and i.CodSub = s.CodSub and i.CodPro = s.CodPro"
        " Where s.CodEmp = :E and s.QtdRma > 0 and p.FlbPro = ' '").arg(coluna);
    // Each product is rounded to cents before the sum, as a printed line would be: two items worth
    // 0.496 make 0.50 + 0.50 = 1.00, while rounding the sum would give 0.99. The left join keeps
    // an item with no EstIte row, valued at zero. The total comes back as text so that it is
    // turned into a Decimal from its exact digits. The column name is put in with arg because SQL
    // cannot bind a name as a parameter.
    QSqlQuery q = Database::exec(sql, {{"E", empresa}});
    QVERIFY(q.next());
    Query *c = fm->consulta;
    // Pins down which companies have something to show. Without it, a demo database with no RMA
    // stock would match zero against zero in each row and prove nothing.
    QCOMPARE(q.value(0).toInt() > 0, algum);
    QCOMPARE(c->recordCount(), q.value(0).toInt());
    QCOMPARE(rmSoma(c, "TOTAL"), rmDec(q.value(1)));
    QCOMPARE(Database::scalar("Select count(*) From EstR02").toInt(), 0);
    QCOMPARE(fm->grupo(), QString("CODEMP"));
    // With no items there is no total worth looking for in the PDF, so the empty case ends here.
    if (!algum)
        return;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("rma.pdf");
    QVERIFY(fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains("Relação Geral de Estoque - RMA"));
    QVERIFY(pdf.contains(formatNumber(rmDec(q.value(1)), "###,###,##0.00")));
}

void TestRelatoriosRma::rmaStockNeedsACompany()
{
    abre("FAT02050502");
    if (QTest::currentTestFailed())
        return;
    Respostas::ok();
    // The company box is left as it opened, empty; unlike the returned items reports, which run
    // for a period, this one is refused without a company and the message names the field.
    seleciona();
    QCOMPARE(Respostas::ultima().texto(), QString("Campo de Preenchimento Obrigatorio não Informado. Empresa."));
    QVERIFY(!m_fm->consulta->isActive());
}

// The restriction is tried twice, first by the check of the company box and then by the search
// itself, and the same search without the restriction serves as the control: an empty list proves
// something only if the items are there to be listed.
void TestRelatoriosRma::rmaStockRestrictedCompany()
{
    // A company outside the branches with items in RMA.
    const QString itensEmRma = QStringLiteral(
        " From EstQte i Join EstPro p On p.CodClp = i.CodClp and p.CodGru = i.CodGru and p.CodSub = i.CodSub"
        " and p.CodPro = i.CodPro Where i.QtdRma > 0 and p.FlbPro = ' '");
    // The text starts at From and ends inside its Where, so it can follow either a "Select First
    // 1" or a "Select Count(*)" and take further conditions with "and". Coalesce counts a company
    // whose CodFil is null as no branch, and the lowest such code is taken.
    const int empresa = Database::scalar(QStringLiteral("Select First 1 i.CodEmp") + itensEmRma +
                                         QStringLiteral(" and i.CodEmp in (Select CodEmp From GerEmp"
                                                        " Where Coalesce(CodFil, 0) = 0) Order by 1"))
                            .toInt();
    QVERIFY2(empresa > 0, "the demo holds items in RMA of a company that is no branch");
    // A user restricted to the branch companies lists none of its items, whatever the box holds.
    Database::exec("Update GerPar Set FlgDel = '*', SeqImp = 0");
    // The flag is changed before this call so that the form is opened with the restricted mode
    // already on.
    abre("FAT02050502");
    if (QTest::currentTestFailed())
        return;
    Respostas::ok();
    digita("EdPsqCodEmp", QString::number(empresa));
    QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada."));
    // Even past the check (the code put in the box), the search lists nothing of it.
    auto *codigo = m_fm->findChild<QLineEdit *>("EdPsqCodEmp");
    // While its signals are blocked the box announces neither the change of text nor the end of
    // editing, so the refused code can be put back without the check running again. The focus is
    // moved away inside the same stretch, so that leaving the box goes unannounced too.
    codigo->blockSignals(true);
    m_fm->EdCodCat->setFocus();
    codigo->setText(QString::number(empresa));
    codigo->blockSignals(false);
    // Forgets the refusal of the box, so the emptiness checked after the search concerns the
    // search alone.
    Respostas::limpa();
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    // An active query with no rows means that the search ran and found nothing, which is different
    // from being refused, where the query stays closed.
    QVERIFY(m_fm->consulta->isActive());
    QCOMPARE(m_fm->consulta->recordCount(), 0);
    // Outside the mode the same search lists them.
    Database::exec("Update GerPar Set FlgDel = ' ', SeqImp = 0");
    // The mode is held in the login context as well as in GerPar, so both are put back before the
    // form is opened again.
    ContextoAtual().flgDel.clear();
    // The restricted form has to go first: m_fm is the only pointer to it, and abre is about to
    // store the new form there.
    delete m_fm.data();
    abre("FAT02050502");
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", QString::number(empresa));
    seleciona();
    QCOMPARE(m_fm->consulta->recordCount(),
             Database::scalar(QStringLiteral("Select Count(*)") + itensEmRma + QStringLiteral(" and i.CodEmp = :E"),
                              {{"E", empresa}})
                 .toInt());
}

void TestRelatoriosRma::pendingRomaneios_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    // Appended as it stands to a query that already ends inside its Where, so a condition has to
    // begin with " and" and use the aliases of that query, i for the items and n for the
    // romaneios.
    QTest::addColumn<QString>("condicao"); // the same narrowing, on the romaneios
    QTest::newRow("todas") << "" << "" << "" << "" << "";
    QTest::newRow("papel") << "1" << "" << "" << "" << " and i.CodEmp = 1";
    QTest::newRow("nfe") << "40" << "" << "" << "" << " and i.CodEmp = 40";
    QTest::newRow("desde 2000") << "" << "" << "01/01/2000" << "" << " and n.DteFat >= '2000-01-01'";
    // The rows for 1999 and for the unknown supplier may well find nothing; they show that a
    // filter really narrows the list, because the unfiltered row must find something.
    QTest::newRow("ate 1999") << "" << "" << "" << "31/12/1999" << " and n.DteFat <= '1999-12-31'";
    QTest::newRow("fornecedor inexistente") << "" << "99999" << "" << "" << " and n.CodFor = 99999";
    // A user restricted to the branch companies sees only theirs.
    QTest::newRow("modo restrito") << "" << "" << "" << ""
                                   << " and i.CodEmp in (Select CodEmp From GerEmp Where CodFil > 0)";
}

void TestRelatoriosRma::pendingRomaneios()
{
    QFETCH(QString, empresa);
    QFETCH(QString, fornecedor);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, condicao);
    // Told by the row's tag, so renaming that row means changing this text too; otherwise the mode
    // would stay off while the condition still expects only the branches.
    if (QByteArray(QTest::currentDataTag()) == "modo restrito")
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = 0");
    abre("FAT02050503");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fm->windowTitle(), QString("Relação de Romaneios Pendentes"));
    digita("EdPsqCodEmp", empresa);
    digita("EdCodFor", fornecedor);
    // Unlike the returned items reports, this one runs with either date or both left empty, and
    // each date given limits only its own side.
    m_fm->findChild<QLineEdit *>("EdPsqDtePed1")->setText(de);
    m_fm->findChild<QLineEdit *>("EdPsqDtePed2")->setText(ate);
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    // The items still to come back of the romaneios not closed, straight from them.
    QSqlQuery q = Database::exec(
        QStringLiteral("Select Count(*), Coalesce(Sum(Round(i.SldNf2 * i.VluNf2, 4)), 0) From CmpNf2 i"
                       " Join CmpNfs n On n.CodEmp = i.CodEmp and n.DteNfs = i.DteNfs and n.SeqNfs = i.SeqNfs"
                       " Where n.SitNfs not in ('Recebido', 'Cancelado', 'Saldo Nao Atendido', 'Nao Concluido')"
                       " and i.SldNf2 > 0") +
        condicao);
    QVERIFY(q.next());
    // Only the row without filters has to find something. It keeps the comparisons from passing on
    // a demo with nothing pending.
    if (condicao.isEmpty())
        QVERIFY2(q.value(0).toInt() > 0, "the demo has romaneios still to come back");
    Query *c = m_fm->consulta;
    QCOMPARE(c->recordCount(), q.value(0).toInt());
    // Compared with four decimals for each item, as the query rounds them; the cents come in only
    // on paper.
    QCOMPARE(rmSoma(c, "TOTNAT"), rmDec(q.value(1)));
    QCOMPARE(m_fm->grupo(), QString("APEFOR"));
    if (c->recordCount() == 0)
        return;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("romaneios.pdf");
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains("Relação de Romaneios Pendentes"));
    // The sum is rounded to cents only after the items are added: a total of 12.3456 is looked for
    // as 12.35.
    QVERIFY(pdf.contains(formatNumber(rmDec(q.value(1)).rounded(2), "###,###,##0.00")));
}

void TestRelatoriosRma::longBrandCodeShownWhole_data()
{
    QTest::addColumn<QString>("comando");
    QTest::newRow("por item") << "FAT02050501";
    QTest::newRow("por cliente") << "FAT02050504";
}

// A brand numbered past the three digits it is padded to shows whole beside its name, and the
// items of that brand do not stop the search.
void TestRelatoriosRma::longBrandCodeShownWhole()
{
    // Both reports are tried with the same brand, since each has to find it among its own lines.
    QFETCH(QString, comando);
    // An item the NF-e company's customers returned, moved to a brand of five digits.
    QSqlQuery q = Database::exec(
        "Select First 1 i.CodClp, i.CodGru, i.CodSub, i.CodPro, p.CodMrc From FatDv2 i"
        " Join FatDev d On d.CodEmp = i.CodEmp and d.DteRes = i.DteRes and d.NumRes = i.NumRes"
        " and d.SeqLib = i.SeqLib and d.SeqFat = i.SeqFat and d.SeqDev = i.SeqDev"
        " Join EstPro p On p.CodClp = i.CodClp and p.CodGru = i.CodGru and p.CodSub = i.CodSub and p.CodPro = i.CodPro"
        " Where i.CodEmp = 40 and d.SitDev = 'Devolvido' and d.AtuEst = 'Sim' and Coalesce(d.FlgDif, 'Nao') = 'Nao'"
        " and i.UltQtd > 0");
    QVERIFY2(q.next(), "the NF-e company has returned items");
    const QVariantMap item{{"C", q.value(0)}, {"G", q.value(1)}, {"S", q.value(2)}, {"P", q.value(3)}};
    const QVariant marcaAntes = q.value(4);
    const QString onde = QStringLiteral(" Where CodClp = :C and CodGru = :G and CodSub = :S and CodPro = :P");
    // The brand has to exist before the product is pointed at it, and its five digits are more
    // than the three it is padded to.
    Database::exec("Insert Into EstMrc (CodMrc, NomMrc) Values (12345, 'MARCA LONGA')");
    Database::exec("Update EstPro Set CodMrc = 12345" + onde, item);
    // Runs on each way out, including the early returns of the checks below, because the changed
    // rows belong to the database the later tests share. The product gets its old brand back
    // before the brand row is deleted, so that no product refers to a missing brand. The variables
    // it captures by reference are declared above it and therefore outlive it.
    auto deVolta = qScopeGuard([&] {
        QVariantMap p = item;
        p.insert("M", marcaAntes);
        Database::exec("Update EstPro Set CodMrc = :M" + onde, p);
        Database::exec("Delete From EstMrc Where CodMrc = 12345");
    });
    abre(comando.toLatin1().constData());
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodEmp", "40");
    digita("EdCodClp", "");
    digita("EdPsqDteres1", "01/01/2000");
    digita("EdPsqDteres2", "31/12/2099");
    // An answer is kept ready in case a message does come up, so that the case fails with the text
    // of the message.
    Respostas::ok();
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    Query *c = m_fm->consulta;
    QVERIFY(c->isActive());
    const Field *marca = c->findField("MARCA");
    QVERIFY(marca);
    QStringList marcas;
    for (int r = 0; r < c->recordCount(); ++r)
        marcas << c->valueAt(r, marca->index()).toString().trimmed();
    // The code and the name must stand whole in one cell; a code cut to three digits would not
    // match. On failure the brands that were found are printed.
    QVERIFY2(marcas.contains("12345-MARCA LONGA"), qPrintable(marcas.join(u'|')));
}

void TestRelatoriosRma::printedHeaderNamesTheCodes_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("linha");
    QTest::newRow("devolvidos: grupo") << "FAT02050501" << "EdCodGru" << "1" << "Grupo : 001 - FERRAGENS";
    // Nothing is typed here: an empty code and an empty name leave just the separator, so "Item :
    // " and " - " meet with two spaces between colon and dash.
    QTest::newRow("devolvidos: item") << "FAT02050501" << "EdCodPro" << "" << "Item :  - ";
    QTest::newRow("estoque: grupo") << "FAT02050502" << "EdCodGru" << "1" << "Grupo : 001 - FERRAGENS";
    // The supplier's code is printed as typed, without the zeros the group code gets.
    QTest::newRow("romaneios: fornecedor") << "FAT02050503" << "EdCodFor" << "1" << "Fornecedor : 1 - VALE DO ACO";
}

// The printed header gives each item code and the supplier with the name shown beside it; an
// empty one still has its line.
void TestRelatoriosRma::printedHeaderNamesTheCodes()
{
    QFETCH(QString, comando);
    QFETCH(QString, caixa);
    QFETCH(QString, codigo);
    QFETCH(QString, linha);
    abre(comando.toLatin1().constData());
    if (QTest::currentTestFailed())
        return;
    // Fills only what each report refuses to run without: the period for the returned items, the
    // company for the RMA stock, and nothing for the pending romaneios.
    if (comando == "FAT02050501") {
        digita("EdPsqDteres1", "01/01/2000");
        digita("EdPsqDteres2", "31/12/2099");
    } else if (comando == "FAT02050502") {
        digita("EdPsqCodEmp", "1");
    }
    digita(caixa.toLatin1().constData(), codigo);
    Respostas::ok();
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    const QStringList textos = relatorios::textosDocumento(m_fm->documento());
    // Looks for an entry equal to the whole line, not for a part of one, so the code, the dash and
    // the name have to be printed as a single text.
    QVERIFY2(textos.contains(linha), qPrintable(textos.join(u'|')));
}

void TestRelatoriosRma::exportProposesItsName_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("esperado"); // %1: the day the report was opened
    // Kept as int so that the rows can be stored in a plain column; the test casts them back to
    // the enum.
    const int html = int(GridExport::Format::Html), xml = int(GridExport::Format::Xml);
    QTest::newRow("devolvidos xml") << "FAT02050501" << xml << "Curva ABC de Itens.xml";
    QTest::newRow("por cliente html") << "FAT02050504" << html << "Curva ABC de Itens.htm";
    // The %1 takes day, month and year in eight digits: a report opened on 3 December 2026
    // proposes EstR0203122026.htm.
    QTest::newRow("estoque html") << "FAT02050502" << html << "EstR02%1.htm";
    QTest::newRow("estoque xml") << "FAT02050502" << xml << "EstR02%1.xml";
    QTest::newRow("romaneios xml") << "FAT02050503" << xml << "Relação de Itens Comprados no Periodo.xml";
}

// The grid's pop-up menu exports to the file the clerk accepts in the save dialog, which proposes
// the report's name; the RMA stock's prefix with the day it was opened, the same for every format.
void TestRelatoriosRma::exportProposesItsName()
{
    QFETCH(QString, comando);
    QFETCH(int, formato);
    QFETCH(QString, esperado);
    abre(comando.toLatin1().constData());
    if (QTest::currentTestFailed())
        return;
    if (comando == "FAT02050502") {
        digita("EdPsqCodEmp", "1");
    } else if (comando != "FAT02050503") {
        digita("EdPsqDteres1", "01/01/2000");
        digita("EdPsqDteres2", "31/12/2099");
    }
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    // The day is taken from the form and not from the clock, so a run that passes midnight still
    // expects the right name. Names without the mark are left alone, because arg complains when it
    // finds no place to fill.
    if (esperado.contains("%1"))
        esperado = esperado.arg(m_fm->abertura().toString("ddMMyyyy"));
    QTemporaryDir dir;
    // Accepts the name proposed by the save dialog inside the temporary folder and gives that name
    // back, so a wrong proposal fails here, before the file itself is looked at.
    QCOMPARE(relatorios::exportaComoProposto(m_fm, GridExport::Format(formato), QDir(dir.path())), esperado);
    // QFileInfo gives size 0 for a file that does not exist, so this one check covers both a
    // missing and an empty export.
    QVERIFY(QFileInfo(dir.filePath(esperado)).size() > 0);
}

void TestRelatoriosRma::codeSearches_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("antes");    ///< "box=text" typed (and left) first
    QTest::addColumn<QString>("caixa");        ///< the code box searched
    QTest::addColumn<QString>("botao");        ///< its button, or empty for the key
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("chave");        ///< the search expected; empty: none opens
    QTest::addColumn<int>("forma");
    QTest::addColumn<QStringList>("entradas"); ///< "Field=value" the search is given
    QTest::addColumn<QVariantMap>("escolha");  ///< what the clerk picks
    QTest::addColumn<QStringList>("depois");   ///< "box=text" afterwards
    QTest::addColumn<QString>("foco");
    const int ini = int(Chaves::Forma::Iniciais), psq = int(Chaves::Forma::Inteligente);
    const QString devolvidos = QStringLiteral("FAT02050501");
    // The brand typed beforehand is not passed on: the category search is expected to get CodMrc=0
    // although the box holds 2. The opposite way does pass it, and the next row expects CodCat=1
    // for the brand search.
    QTest::newRow("categoria F1, sem entradas")
        << devolvidos << QStringList{"EdCodMrc=2"} << "EdCodCat" << "" << int(Qt::Key_F1) << "Categoria" << ini
        << QStringList{"CodMrc=0"} << QVariantMap{{"CodCat", 2}}
        << QStringList{"EdCodCat=2", "EdNomCat=LINHA PROFISSIONAL"} << "EdCodTip";
    QTest::newRow("marca pelo botao, com a categoria")
        << devolvidos << QStringList{"EdCodCat=1"} << "EdCodMrc" << "bPsqMrc" << 0 << "Marca" << ini
        << QStringList{"CodCat=1", "CodTip=0"} << QVariantMap{{"CodMrc", 1}}
        << QStringList{"EdCodMrc=1", "EdNomMrc=FORTEX"} << "EdCodClp";
    QTest::newRow("grupo F2, com a classe")
        << devolvidos << QStringList{} << "EdCodGru" << "" << int(Qt::Key_F2) << "G" << psq
        << QStringList{"CodClp=1"} << QVariantMap{{"CodGru", "002"}}
        << QStringList{"EdCodGru=002", "EdNomGru=TINTAS"} << "EdCodSub";
    QTest::newRow("subgrupo pelo botao")
        << devolvidos << QStringList{"EdCodClp=A"} << "EdCodSub" << "BbPsqSub" << 0 << "S" << ini
        << QStringList{"CodClp=A", "CodGru="} << QVariantMap{{"CodGru", "001"}, {"CodSub", "0002"}}
        << QStringList{"EdCodGru=001", "EdCodSub=0002", "EdNomSub=DOBRADICAS"} << "EdCodPro";
    // With the key, the class typed stays: the item picked is of class M, yet the box keeps A.
    // With the button, in the next row, the class of the picked item is taken over and the focus
    // ends elsewhere.
    QTest::newRow("item F1, a classe como digitada")
        << devolvidos << QStringList{"EdCodClp=A", "EdCodGru=001"} << "EdCodPro" << "" << int(Qt::Key_F1) << "I" << ini
        << QStringList{"CodClp=A", "CodGru=001", "CodSub="}
        << QVariantMap{{"CodClp", "M"}, {"CodGru", "001"}, {"CodSub", "0001"}, {"CodPro", "00001"}}
        << QStringList{"EdCodClp=A", "EdCodSub=0001", "EdCodPro=00001", "EdNomPro=PARAFUSO SEXTAVADO 1/4 X 2"}
        << "EdPsqCodCli";
    QTest::newRow("item pelo botao, com a classe do item")
        << devolvidos << QStringList{"EdCodClp="} << "EdCodPro" << "BbPsqPro" << 0 << "I" << ini
        << QStringList{"CodClp=", "CodGru="}
        << QVariantMap{{"CodClp", "M"}, {"CodGru", "002"}, {"CodSub", "0001"}, {"CodPro", "00001"}}
        << QStringList{"EdCodClp=M", "EdCodGru=002", "EdNomPro=ESMALTE SINTETICO BRANCO 3,6L"} << "bPesquisa";
    // No search is due, so `chave` is empty, the box stays as it was and the focus does not move.
    QTest::newRow("estoque RMA: F1 nada abre")
        << "FAT02050502" << QStringList{} << "EdCodGru" << "" << int(Qt::Key_F1) << "" << ini << QStringList{}
        << QVariantMap{} << QStringList{"EdCodGru="} << "EdCodGru";
    QTest::newRow("estoque RMA: o botao pesquisa")
        << "FAT02050502" << QStringList{} << "EdCodGru" << "BbPsqGru" << 0 << "G" << ini << QStringList{"CodClp="}
        << QVariantMap{{"CodGru", "001"}} << QStringList{"EdCodGru=001", "EdNomGru=FERRAGENS"} << "EdCodSub";
    QTest::newRow("romaneios: F2 no fornecedor")
        << "FAT02050503" << QStringList{} << "EdCodFor" << "" << int(Qt::Key_F2) << "F" << psq << QStringList{}
        << QVariantMap{{"CodFor", 1}, {"ApeFor", "VALE"}} << QStringList{"EdCodFor=1", "EdNomFor=VALE"} << "EdCodFor";
    QTest::newRow("romaneios: F1 no item nada abre")
        << "FAT02050503" << QStringList{} << "EdCodPro" << "" << int(Qt::Key_F1) << "" << ini << QStringList{}
        << QVariantMap{} << QStringList{"EdCodPro="} << "EdCodPro";
}

// The code boxes of the item filters search as their buttons and keys say: the search of the
// box's kind, given the codes typed before it, its pick shown with its name and the focus on
// the next box; the RMA stock and the pending romaneios take no keys in those boxes.
void TestRelatoriosRma::codeSearches()
{
    QFETCH(QString, comando);
    QFETCH(QStringList, antes);
    QFETCH(QString, caixa);
    QFETCH(QString, botao);
    QFETCH(int, tecla);
    QFETCH(QString, chave);
    QFETCH(int, forma);
    QFETCH(QStringList, entradas);
    QFETCH(QVariantMap, escolha);
    QFETCH(QStringList, depois);
    QFETCH(QString, foco);
    abre(comando.toLatin1().constData());
    if (QTest::currentTestFailed())
        return;
    // Split at the first equals sign only, so "EdCodClp=" clears the box and a name may itself
    // hold further signs.
    for (const QString &a : antes)
        digita(a.section(u'=', 0, 0).toLatin1().constData(), a.section(u'=', 1));
    // Filled by the handler while the search is open. They keep these starting values if none
    // opens, so an empty `chave` matches an empty `vista`.
    QString vista;
    int formaVista = -1;
    QStringList dadas;
    // An answer is prepared only where a search is due, because one left unused would remain
    // pending.
    if (!chave.isEmpty())
        Respostas::responde([&](QDialog *d) {
            auto *a = dynamic_cast<TfmAuxPesquisa *>(d);
            QVERIFY(a);
            formaVista = int(a->forma());
            vista = a->campo("TipoPesquisa").toString();
            // Only the fields named in the row are read, in the row's order, so the two lists can
            // be compared as they are. A field with no value gives the same "CodGru=" as one
            // holding blanks.
            for (const QString &e : entradas)
                dadas << e.section(u'=', 0, 0) + u'=' + a->campo(e.section(u'=', 0, 0)).toString().trimmed();
            for (auto it = escolha.cbegin(); it != escolha.cend(); ++it)
                a->defineCampo(it.key(), it.value());
            // The pick is written into the fields and the dialog is then closed by reject, so the
            // expected boxes are filled only if the form reads those fields instead of waiting for
            // the dialog to be accepted.
            d->reject();
        });
    auto *codigo = m_fm->findChild<QLineEdit *>(caixa);
    QVERIFY(codigo);
    // The key goes to this box, and a button click too starts with the focus here, as when a clerk
    // has stopped in the box.
    codigo->setFocus();
    if (botao.isEmpty()) {
        QTest::keyClick(codigo, Qt::Key(tecla));
    } else {
        auto *b = m_fm->findChild<QPushButton *>(botao);
        QVERIFY2(b, qPrintable(botao));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Nothing left waiting means that the prepared answer was used, that is, the search did open.
    QCOMPARE(ModalRunner::pending(), 0);
    // The search alone was shown: no message about the code taken.
    QCOMPARE(Respostas::mostradas().size(), chave.isEmpty() ? 0 : 1);
    QCOMPARE(vista, chave);
    if (!chave.isEmpty()) {
        QCOMPARE(formaVista, forma);
        QCOMPARE(dadas, entradas);
    }
    for (const QString &d : depois) {
        auto *e = m_fm->findChild<QLineEdit *>(d.section(u'=', 0, 0));
        QVERIFY2(e, qPrintable(d));
        // Trimmed because codes and names may come with trailing blanks from the database.
        QCOMPARE(e->text().trimmed(), d.section(u'=', 1));
    }
    // The form may have no focus widget at all; the comparison then fails against an empty name
    // instead of crashing on a null pointer.
    QCOMPARE(m_fm->focusWidget() ? m_fm->focusWidget()->objectName() : QString(), foco);
}

// The test class is declared in this source file and not in a header, so the moc output included
// after this line is needed for its slots to exist at link time.
QUARVEL_TEST_MAIN(TestRelatoriosRma)
#include "tst_relatorios_rma.moc"
