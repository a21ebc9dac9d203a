/*
 * Exercises the lookup form TfmManPsqPadrao against a real database: which rows it lists, how its
 * two search boxes filter them, which row comes back and when the list is read again. All tests
 * but the last go through pesquisa, which queues a script for the modal form, calls PesquisaPadrao
 * and returns the chosen code; the last one builds the form directly to watch paging. Values a
 * script copies into locals are compared once the form has closed. Each test, and each data row,
 * gets a new database and a zero search pause.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmManPsqPadrao.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

namespace {
// Row 099 is inactive and must not be listed, 004 has no description and 003 holds a quote. TSTLNG
// gets 250 rows, more than two pages of 100; lpad turns 7 into 'ITEM 007', so text order equals
// number order. SET TERM lets the block keep its own semicolons.
const char *kFixture = R"(
create table TSTTME (CODTME varchar(3) not null primary key, DESTME varchar(40), ATVTME varchar(1));
insert into TSTTME values ('001', 'Mercadoria para revenda', 'S');
insert into TSTTME values ('002', 'Matéria-prima', 'S');
insert into TSTTME values ('003', 'Caixa d''agua', 'S');
insert into TSTTME values ('004', null, 'S');
insert into TSTTME values ('010', 'Embalagem', 'S');
insert into TSTTME values ('099', 'Inativo', 'N');
create table TSTLNG (CODLNG integer not null primary key, DESLNG varchar(40));
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 250) do
  begin
    insert into TSTLNG values (:i, 'ITEM ' || lpad(:i, 3, '0'));
    i = i + 1;
  end
end^
SET TERM ; ^
)";

// Ends in an open where clause, with the order kept apart in kOrdem, so a condition can go between
// the two.
const QString kBase = "select CODTME, DESTME from TSTTME where ATVTME = 'S'";
const QString kOrdem = " order by CODTME";

/// Runs the lookup with a scripted person: `acao` acts on the shown form.
QVariant pesquisa(const QString &textoBusca, const std::function<void(TfmManPsqPadrao *)> &acao,
                  const QString &campoCodigo = "CODTME")
{
    // Queued before the call below, which returns only once the form is closed. A failed check in
    // the script leaves the script, not the test function.
    Respostas::responde([acao](QDialog *d) {
        auto *f = qobject_cast<TfmManPsqPadrao *>(d);
        QVERIFY(f);
        acao(f);
    });
    return PesquisaPadrao(nullptr, kBase, kOrdem, campoCodigo, "DESTME", textoBusca, "Tipos de Mercadoria", "Código",
                          "Descrição");
}

// Codes of the rows fetched so far, in list order; column 0 is CODTME in kBase. On a paged list
// recordCount is the fetched count, not the table's.
QStringList codigos(TfmManPsqPadrao *f)
{
    QStringList r;
    for (int i = 0; i < f->SQLQuery->recordCount(); ++i)
        r << f->SQLQuery->valueAt(i, 0).toString();
    return r;
}
}

class TestPsqPadrao : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // With no pause a search runs as the keys arrive, so a test can read the list on its next
        // line. typingReadsTheListAgainOncePaused changes this setting, so it is set again before
        // each test.
        DefinePausaPesquisaMs(0);
        Respostas::limpa();
        m_db = std::make_unique<TestDatabase>(false, kFixture);
    }
    void cleanup()
    {
        QCOMPARE(ModalRunner::pending(), 0);
        m_db.reset();
    }

    void showsTheCallersListAndTitles();
    void typingFilters_data();
    void typingFilters();
    void codeBoxFiltersAndTheLastBoxWins();
    void enterEscAndDoubleClickTakeTheCurrentRow_data();
    void enterEscAndDoubleClickTakeTheCurrentRow();
    void searchTextMatchingNothingGivesNothing();
    void emptyCodeColumnDisablesItsBox();
    void typingReadsTheListAgainOncePaused();
    void longListsAreReadInPages_data();
    void longListsAreReadInPages();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestPsqPadrao::showsTheCallersListAndTitles()
{
    QStringList lista;
    QString titulo;
    QString foco;
    const QVariant r = pesquisa({}, [&](TfmManPsqPadrao *f) {
        lista = codigos(f);
        titulo = f->lblTitulo->text() + "|" + f->lblPesq->text() + "|" + f->lblObjeto->text();
        foco = f->focusWidget() ? f->focusWidget()->objectName() : QString();
        QTest::keyClick(f->DBGrid1, Qt::Key_Down);
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);
    });
    QCOMPARE(lista, (QStringList{"001", "002", "003", "004", "010"}));
    QCOMPARE(titulo, QString("Tipos de Mercadoria|Código|Descrição"));
    QCOMPARE(r, QVariant("002"));
    QCOMPARE(foco, QString("DBGrid1"));
}

void TestPsqPadrao::typingFilters_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("lista");
    QTest::newRow("part of the description, any case") << "ria" << QStringList{"001", "002"};
    QTest::newRow("accented") << "matéria" << QStringList{"002"};
    QTest::newRow("a quote is searched literally") << "d'a" << QStringList{"003"};
    // A like condition is not true for null, so 004 drops out once a search has run, though the
    // unfiltered list shows it.
    QTest::newRow("emptied: every row with a description") << "" << QStringList{"001", "002", "003", "010"};
    QTest::newRow("percent is a wildcard of the pattern") << "a%m" << QStringList{"002", "010"};
}

void TestPsqPadrao::typingFilters()
{
    QFETCH(QString, digitado);
    QStringList lista;
    pesquisa({}, [&](TfmManPsqPadrao *f) {
        // Typing and erasing one letter changes the box even when digitado is empty; otherwise
        // that data row would see the list as first opened, 004 included.
        Respostas::teclas(f->edtDescricao, "x");
        QTest::keyClick(f->edtDescricao, Qt::Key_Backspace);
        Respostas::teclas(f->edtDescricao, digitado);
        lista = codigos(f);
        QTest::keyClick(f->edtDescricao, Qt::Key_Escape);
    });
    QTEST(lista, "lista");
}

void TestPsqPadrao::codeBoxFiltersAndTheLastBoxWins()
{
    QStringList porCodigo, porDescricao;
    QString textoCodigo;
    const QVariant r = pesquisa({}, [&](TfmManPsqPadrao *f) {
        Respostas::teclas(f->edtCodigo, "01");
        porCodigo = codigos(f);
        Respostas::teclas(f->edtDescricao, "em");
        porDescricao = codigos(f);
        textoCodigo = f->edtCodigo->text();
        QTest::keyClick(f->edtDescricao, Qt::Key_Return);
    });
    QCOMPARE(porCodigo, (QStringList{"001", "010"}));
    QCOMPARE(porDescricao, (QStringList{"010"}));
    QCOMPARE(textoCodigo, QString("01"));
    QCOMPARE(r, QVariant("010"));
}

void TestPsqPadrao::enterEscAndDoubleClickTakeTheCurrentRow_data()
{
    QTest::addColumn<int>("modo"); // 0 Enter, 1 Esc, 2 double click
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QVariant>("escolha");
    // Only 003 matches caixa, so it is the current row in the first three cases; Esc takes it just
    // as Enter does.
    QTest::newRow("Enter") << 0 << "caixa" << QVariant("003");
    QTest::newRow("Esc on a list") << 1 << "caixa" << QVariant("003");
    QTest::newRow("double click") << 2 << "caixa" << QVariant("003");
    QTest::newRow("Esc on an empty list") << 1 << "inexistente" << QVariant();
}

void TestPsqPadrao::enterEscAndDoubleClickTakeTheCurrentRow()
{
    QFETCH(int, modo);
    QFETCH(QString, busca);
    const QVariant r = pesquisa(busca, [&](TfmManPsqPadrao *f) {
        if (modo == 0)
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        else if (modo == 1)
            QTest::keyClick(f->DBGrid1, Qt::Key_Escape);
        else {
            // Row 0, description column; visualRect gives viewport coordinates, so the click is
            // sent to the viewport.
            const QRect celula = f->DBGrid1->visualRect(f->DBGrid1->model()->index(0, 1));
            QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
        }
        QVERIFY(!f->isVisible());
    });
    QTEST(r, "escolha");
}

void TestPsqPadrao::searchTextMatchingNothingGivesNothing()
{
    // Starts at -1 so that a script that never ran is not mistaken for an empty list.
    int linhas = -1;
    const QVariant r = pesquisa("nada disso", [&](TfmManPsqPadrao *f) {
        linhas = f->SQLQuery->recordCount();
        QCOMPARE(f->edtDescricao->text(), QString("NADA DISSO"));
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);
    });
    QCOMPARE(linhas, 0);
    QVERIFY(!r.isValid());
}

void TestPsqPadrao::emptyCodeColumnDisablesItsBox()
{
    bool codigoHabilitado = true, descricaoHabilitada = false;
    pesquisa({}, [&](TfmManPsqPadrao *f) {
        codigoHabilitado = f->edtCodigo->isEnabled();
        descricaoHabilitada = f->edtDescricao->isEnabled();
        QTest::keyClick(f->DBGrid1, Qt::Key_Escape);
    }, "");
    QVERIFY(!codigoHabilitado);
    QVERIFY(descricaoHabilitada);
}

void TestPsqPadrao::typingReadsTheListAgainOncePaused()
{
    // A long pause: the keys change nothing until the person stops; Enter runs the search
    // still pending before the row is taken.
    DefinePausaPesquisaMs(60000);
    QStringList durante;
    const QVariant r = pesquisa({}, [&](TfmManPsqPadrao *f) {
        Respostas::teclas(f->edtDescricao, "em");
        durante = codigos(f);
        // Without that pending search Return would take 001, the first row of the full list.
        QTest::keyClick(f->edtDescricao, Qt::Key_Return);
    });
    QCOMPARE(durante, (QStringList{"001", "002", "003", "004", "010"}));
    QCOMPARE(r, QVariant("010"));

    DefinePausaPesquisaMs(20);
    pesquisa({}, [&](TfmManPsqPadrao *f) {
        Respostas::teclas(f->edtDescricao, "ria");
        // Keeps the event loop running so the 20 ms pause can end and the search can run.
        QTRY_COMPARE(codigos(f), (QStringList{"001", "002"}));
        QTest::keyClick(f->edtDescricao, Qt::Key_Escape);
    });
}

void TestPsqPadrao::longListsAreReadInPages_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<int>("abertas");
    QTest::addColumn<int>("primeiro");
    // abertas is the row count after opening: one page of 100 or all 250. primeiro is the first
    // number found by "item 02", which matches ITEM 020 to ITEM 029: 20 ascending, 29 descending.
    QTest::newRow("code column and plain order: one page") << "CODLNG" << " order by DESLNG" << 100 << 20;
    QTest::newRow("qualified and descending") << "CODLNG" << " ORDER BY TSTLNG.DESLNG DESC, CODLNG" << 100 << 29;
    QTest::newRow("no code column: every row") << "" << " order by DESLNG" << 250 << 20;
    QTest::newRow("an expression in the order: every row") << "CODLNG" << " order by upper(DESLNG)" << 250 << 20;
}

void TestPsqPadrao::longListsAreReadInPages()
{
    QFETCH(QString, codigo);
    QFETCH(QString, ordem);
    QFETCH(int, abertas);
    QFETCH(int, primeiro);
    TfmManPsqPadrao f;
    f.SqlBase = "select CODLNG, DESLNG from TSTLNG where CODLNG > 0";
    f.SqlOrdem = ordem;
    f.CampoCodigo = codigo;
    f.CampoDescricao = "DESLNG";
    f.AbreConsulta();
    QCOMPARE(f.SQLQuery->recordCount(), abertas);
    QCOMPARE(f.SQLQuery->isAllFetched(), abertas == 250);
    // The search keeps the order and finds every row it should.
    f.edtDescricao->setText("item 02");
    // The search has already run inside setText, since init left the pause at zero.
    QVERIFY(f.SQLQuery->isActive());
    QCOMPARE(f.SQLQuery->recordCount(), 10);
    QVERIFY(f.SQLQuery->isAllFetched());
    QCOMPARE(f.SQLQuery->value("CODLNG").toInt(), primeiro);
    // Going to the last row would fetch further pages; a count still at 10 shows there were none
    // and no row came twice.
    f.SQLQuery->last();
    QCOMPARE(f.SQLQuery->recordCount(), 10);
}

QUARVEL_TEST_MAIN(TestPsqPadrao)
#include "tst_psqpadrao.moc"
