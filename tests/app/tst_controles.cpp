/*
 * Runs the form's edit boxes, its grid, its focus colours and its gradient painter through
 * simulated keys, mouse clicks and focus changes, and compares what they show and store with fixed
 * expectations. Tests that need data build their own TestDatabase from an SQL script, open a Query
 * on it, join it to the control through a DataSource, and only then show and activate the form,
 * since focus goes to a widget only in an active window. The grid tests share that set-up in
 * GradeTeste. The gradient tests compare whole images with corNaPosicao, a second way of reaching
 * the same colours. Messages put to the person go through Respostas, which is cleared before each
 * test.
 */
#include <optional>

#include <QAbstractItemModelTester>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/PintaDegrade.h"
#include "controls/ThDBEdit.h"
#include "controls/ThEditAlfa.h"
#include "controls/ThGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/FieldBinding.h"

namespace {
// The tests rely on these values: ordered by CODITE, row 0 is PARAFUSO and there are three rows,
// so row 2 is the last. NOMITE's width of 10 is the limit the width tests type past, and OBSITE
// starts empty so that what a cell editor leaves there is the typed text alone.
const char *kFixture = R"(
create table TSTITE (CODITE integer not null primary key, NOMITE varchar(10), OBSITE varchar(40),
  PRCITE double precision, QTDITE double precision);
insert into TSTITE values (1, 'PARAFUSO', '', 1.5, 2);
insert into TSTITE values (2, 'PORCA', '', 0.25, 1);
insert into TSTITE values (3, 'ARRUELA', '', 0.1, 3);
)";

// Typed between two letters in editFiltersAndUpperCases. The percent sign is in the list because
// the two boxes differ on it: ThDBEdit keeps it and ThEditAlfa drops it. The accented letters are
// decoded from UTF-8, so each is one character to the filter.
const QString kRecusados = QString::fromUtf8("!#%&':;<=>?[\\]^_`{|}~áçÃé");

// Waits until the window system has made the window active, because setFocus before that would not
// yet move the focus. A failed QVERIFY here marks the test as failed but returns from this helper
// only, so the caller goes on.
void ativa(QWidget &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

/// A shown, active form with a ThGrid over a query of TSTITE; the caller sets the query's
/// statements, then `mostra` opens it and puts the grid on row 0 of a column.
struct GradeTeste
{
    // Declaration order is a rule here: members are destroyed from last to first, so the model
    // tester lets go of the grid's model before the form deletes the grid, and the database
    // outlives the query that reads it.
    TestDatabase db{false, kFixture};
    QWidget form;
    Query q{&form, "quIte"};
    std::optional<DataSource> ds;
    // Created without a parent; adding it to the form's layout in mostra gives it to the form,
    // which then deletes it. Until mostra runs, a test may already set it up, such as its
    // selection behaviour.
    ThGrid *g = new ThGrid;
    // The data source and the query go before the form and its grid, as members do; the
    // model tester watches the grid's model all along.
    QAbstractItemModelTester tester{g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    // Statements, edit formats and cached updates must be set on the query before this call. The
    // focus and the current cell come last because they need an active window and a model that
    // already has rows; the keys a test sends next then act on the chosen cell of row 0.
    void mostra(int coluna)
    {
        q.open();
        ds.emplace(&form, &q, "dsIte");
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(g);
        g->setDataSource(&*ds);
        ativa(form);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, coluna));
    }
};

// Expected colour of a pixel counted from the rectangle's top left corner. The gradient is taken
// as 20 nested fills that keep that corner and lose a twentieth of the width and height each time,
// so the last fill that covers the pixel gives its colour.
QColor corNaPosicao(int x, int y, int largura, int altura, const QColor &cor)
{
    // Both divisions are of integers, so the steps are cut down: 45 wide gives 2 per fill, and 7
    // high gives 0, which leaves the bands at full height. The conditions fail for good once they
    // fail, so k ends as the largest i that fits. In 400 by 40, pixel (379, 37) passes i = 1 (380
    // and 38) and fails i = 2 (360), giving k = 1.
    int k = 0;
    for (int i = 0; i < 20; ++i)
        if (x < largura - i * (largura / 20) && y < altura - i * (altura / 20))
            k = i;
    // The step comes from red alone and is added to all three channels, so green and blue can pass
    // 255 and wrap round. With (0, 0, 128) it is 255 / 20 = 12; at k = 19 the sum is 228, and blue
    // becomes 356 % 256 = 100.
    const int passo = (255 - cor.red()) / 20;
    return QColor((cor.red() + k * passo) % 256, (cor.green() + k * passo) % 256, (cor.blue() + k * passo) % 256);
}
}

class TestControles : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row, so the number of
    // messages that refusedValueIsSelectedForRetyping compares with 1 belongs to that row alone.
    void init() { Respostas::limpa(); }

    void acceptedCharacters_data();
    void acceptedCharacters();
    void editFiltersAndUpperCases_data();
    void editFiltersAndUpperCases();
    void pastedTextIsUpperCased();
    void decimalFit_data();
    void decimalFit();
    void dbEditWidthAndDecimals_data();
    void dbEditWidthAndDecimals();

    void dbEditReboundDropsTextWidth();
    void currencyBoxWritesOnlyWhatIsTyped_data();
    void currencyBoxWritesOnlyWhatIsTyped();
    void refusedValueIsSelectedForRetyping_data();
    void refusedValueIsSelectedForRetyping();
    void gridFiltersAndUpperCases();
    void gridCellTakesTheColumnWidth();
    void gridKeepsTheEditedRecord();
    void gridOfWholeRowsEditsNoCell_data();
    void gridOfWholeRowsEditsNoCell();
    void gridTabWhileEditingAndBrowsing();
    void gridOfWholeRowsLetsTabGoOn_data();
    void gridOfWholeRowsLetsTabGoOn();
    void gridOutlivesItsQuery_data();
    void gridOutlivesItsQuery();

    void corDeFocoIsResetWhenShown();
    void focusColours();
    void focusColourComesBackAfterDeactivation();
    void gridFocusColour();

    void pintaDegradeNavy();
    void pintaDegradeShapes_data();
    void pintaDegradeShapes();
    void headerPaintBox();
};

// Each character has two expectations, without and with the percent option. They differ only for
// the percent sign, so the option must open that one character and leave the other answers as they
// were.
void TestControles::acceptedCharacters_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<bool>("comPercentual");
    for (int c : std::initializer_list<int>{3, 8, 13, 22, 27, ' ', '"', '$', '(', ')', '*', '+', ',', '-', '.', '/', '0', '9', '@', 'A', 'Z', 'a', 'z'})
        QTest::addRow("accepted %d", c) << c << true << true;
    for (int c : std::initializer_list<int>{1, 9, 10, 24, 26, '!', '#', '&', '\'', ':', ';', '<', '=', '>', '?', '[', '\\', ']', '^', '_', '`', '{',
                  '|', '}', '~', 127, 0xE1, 0xC7})
        QTest::addRow("refused %d", c) << c << false << false;
    QTest::newRow("percent") << int('%') << false << true;
}

void TestControles::acceptedCharacters()
{
    QFETCH(int, codigo);
    QFETCH(bool, aceito);
    QFETCH(bool, comPercentual);
    QCOMPARE(CaractereAceito(QChar(codigo)), aceito);
    QCOMPARE(CaractereAceito(QChar(codigo), true), comPercentual);
}

// Each case runs on both boxes. Refused characters vanish without stopping the rest: "Ação" loses
// its two accented letters and leaves "AO", with no plain letter put in their place.
void TestControles::editFiltersAndUpperCases_data()
{
    QTest::addColumn<bool>("banco");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    for (bool banco : {false, true}) {
        const char *n = banco ? "ThDBEdit" : "ThEditAlfa";
        QTest::addRow("%s: letters upper-cased", n) << banco << "Nota fiscal" << "NOTA FISCAL";
        QTest::addRow("%s: symbols", n) << banco << "a(1)*+,-./9\"$@" << "A(1)*+,-./9\"$@";
        QTest::addRow("%s: refused dropped", n) << banco << QString("x") + kRecusados + "y" << (banco ? "X%Y" : "XY");
        QTest::addRow("%s: accented letters", n) << banco << "Ação" << "AO";
    }
}

void TestControles::editFiltersAndUpperCases()
{
    QFETCH(bool, banco);
    QFETCH(QString, digitado);
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    // ThDBEdit is used here through ThEditAlfa and with no data source or field, so what is
    // checked is the character filter alone, without any limit a column would add.
    ThEditAlfa *ed = banco ? new ThDBEdit : new ThEditAlfa;
    lay->addWidget(ed);
    ativa(form);
    ed->setFocus();
    Respostas::teclas(ed, digitado);
    QTEST(ed->text(), "texto");
}

// insert() puts the text in without a key press, so this passes only if the box upper-cases text
// that does not come through its key handling.
void TestControles::pastedTextIsUpperCased()
{
    ThEditAlfa ed;
    ed.show();
    ed.insert("colado");
    QCOMPARE(ed.text(), QString("COLADO"));
}

// The text uses a comma for decimals while the format uses a point. The integer limits in these
// rows match the length of the format before the point, its comma counted: "###,##0" is 7
// characters and takes 1234567 but not 12345678, and "0" takes one digit. No integer digit at all
// also fits, as in ",5".
void TestControles::decimalFit_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("cabe");
    QTest::newRow("1234,5") << "1234,5" << "###,##0.00" << true;
    QTest::newRow("1234,567") << "1234,567" << "###,##0.00" << false;
    QTest::newRow("seven digits") << "1234567" << "###,##0.00" << true;
    QTest::newRow("eight digits") << "12345678" << "###,##0.00" << false;
    QTest::newRow("second comma") << "1,2," << "###,##0.00" << false;
    QTest::newRow("comma without decimals in the format") << "1," << "###0" << false;
    QTest::newRow("0.00: one integer") << "1" << "0.00" << true;
    QTest::newRow("0.00: two integers") << "12" << "0.00" << false;
    QTest::newRow("0.00: decimals") << "1,25" << "0.00" << true;
    QTest::newRow("leading comma") << ",5" << "0.00" << true;
}

void TestControles::decimalFit()
{
    QFETCH(QString, texto);
    QFETCH(QString, formato);
    QTEST(CabeNoFormatoDecimal(texto, formato), "cabe");
}

// A key that would break the limit is dropped and the text before it stays, so "1234,567" ends as
// "1234,56". The last row has no edit format, and all of its 12 characters go in.
void TestControles::dbEditWidthAndDecimals_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("text of width 10") << "NOMITE" << "" << "ABCDEFGHIJKLMN" << "ABCDEFGHIJ";
    QTest::newRow("0.00 refuses the second integer") << "PRCITE" << "0.00" << "12" << "1";
    QTest::newRow("###,##0.00 takes 1234,5") << "PRCITE" << "###,##0.00" << "1234,5" << "1234,5";
    QTest::newRow("###,##0.00 stops at two decimals") << "PRCITE" << "###,##0.00" << "1234,567" << "1234,56";
    QTest::newRow("###,##0.00 stops at seven integers") << "PRCITE" << "###,##0.00" << "12345678" << "1234567";
    QTest::newRow("no edit format: no check") << "QTDITE" << "" << "12345678,123" << "12345678,123";
}

void TestControles::dbEditWidthAndDecimals()
{
    QFETCH(QString, campo);
    QFETCH(QString, formato);
    QFETCH(QString, digitado);
    TestDatabase db(false, kFixture);
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    Query q(&form, "quIte");
    q.setSql("select CODITE, NOMITE, PRCITE, QTDITE from TSTITE order by CODITE");
    // The edit format is given to the field before the query opens and the box is bound to it, so
    // it is in place when the box starts to check keys.
    q.field(campo).setEditFormat(formato);
    q.open();
    DataSource ds(&form, &q, "dsIte");
    auto *ed = new ThDBEdit;
    lay->addWidget(ed);
    lay->addWidget(new QLineEdit);
    ed->setDataSource(&ds);
    ed->setDataField(campo);
    ativa(form);
    ed->setFocus();
    // The bound box already shows the value of the first row, which would count towards the width:
    // PARAFUSO alone takes 8 of the 10 characters. Emptying it first makes the result depend on
    // the typed keys only.
    ed->selectAll();
    ed->del();
    Respostas::teclas(ed, digitado);
    QTEST(ed->text(), "texto");
}

// One box bound to a text column and then to a number must not keep the text column's width. The
// 12 characters of "12345678,123" would stop at "12345678,1" if the limit of 10 stayed.
void TestControles::dbEditReboundDropsTextWidth()
{
    TestDatabase db(false, kFixture);
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    Query q(&form, "quIte");
    q.setSql("select CODITE, NOMITE, PRCITE, QTDITE from TSTITE order by CODITE");
    q.open();
    DataSource ds(&form, &q, "dsIte");
    auto *ed = new ThDBEdit;
    lay->addWidget(ed);
    lay->addWidget(new QLineEdit);
    ed->setDataSource(&ds);
    ed->setDataField("NOMITE");
    ativa(form);
    ed->setFocus();
    QCOMPARE(ed->maxLength(), 10);
    ed->setDataField("QTDITE");
    // The box already has the focus, and setFocus on a focused widget does nothing. Leaving it
    // first makes the box go through a real focus entry with the new field.
    ed->clearFocus();
    ed->setFocus();
    ed->selectAll();
    ed->del();
    Respostas::teclas(ed, "12345678,123");
    QCOMPARE(ed->text(), QString("12345678,123"));
}

void TestControles::currencyBoxWritesOnlyWhatIsTyped_data()
{
    QTest::addColumn<QString>("digitado"); // typed over the box (empty: only passed through)
    QTest::addColumn<QString>("mostrado"); // the box once left
    QTest::addColumn<QString>("gravado");  // the rate in the table after the row is posted
    QTest::newRow("passed through: the stored decimals stay") << "" << "17,12" << "17.1234";
    QTest::newRow("typed back as it was shown: the stored decimals stay") << "17,12" << "17,12" << "17.1234";
    QTest::newRow("typed") << "12,5" << "12,50" << "12.5000";
    QTest::newRow("typed beyond the decimals shown: rounded to them") << "12,555" << "12,56" << "12.5600";
}

/// A box showing two decimals of a rate stored with four writes the rate back only when the
/// person typed one, as the box shows it; another column of the row changed and posted leaves
/// the rate whole.
void TestControles::currencyBoxWritesOnlyWhatIsTyped()
{
    QFETCH(QString, digitado);
    TestDatabase db(false, "create table TSTTAX (CODITE integer not null primary key, TAXITE numeric(9,4),"
                           " QTDITE numeric(15,4));\n"
                           "insert into TSTTAX values (1, 17.1234, 200);\n");
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    Query q(&form, "quTax");
    q.setSql("select CODITE, TAXITE, QTDITE from TSTTAX order by CODITE");
    // With cached updates, post keeps the change in the query and applyUpdates sends it to the
    // table, so both calls are needed before the table is read below.
    q.setCachedUpdates(true);
    // Every column of the row is written: what the box left in the record is what is stored.
    q.setModifySql("update TSTTAX set TAXITE = :TAXITE, QTDITE = :QTDITE where CODITE = :OLD_CODITE");
    q.open();
    DataSource ds(&form, &q, "dsTax");
    auto *taxa = new TdxDBColorCurrencyEdit;
    taxa->setDecimals(2);
    bindField(taxa, &ds, "TAXITE");
    auto *outro = new QLineEdit;
    lay->addWidget(taxa);
    lay->addWidget(outro);
    ativa(form);
    // Compared before and after the focus arrives: entering the box must not change its text to
    // the four stored decimals, nor count as typing.
    QCOMPARE(taxa->text(), QString("17,12"));
    taxa->setFocus();
    QCOMPARE(taxa->text(), QString("17,12"));
    if (!digitado.isEmpty()) {
        taxa->selectAll();
        Respostas::teclas(taxa, digitado);
    }
    outro->setFocus();
    QTEST(taxa->text(), "mostrado");
    // Typing a rate may already have put the record in edit, so edit is called only from Browse.
    // The change to QTDITE makes the row differ in the cases where nothing was typed, so that an
    // update is sent and its TAXITE can be checked.
    if (q.state() == Query::Browse)
        q.edit();
    q.setValue("QTDITE", 3);
    q.post();
    q.applyUpdates();
    // Read from the table, not from the query, and cast to text so that all four decimals of
    // numeric(9,4) are compared: a rate cut to what the box shows would read 17.1200 instead of
    // 17.1234.
    QTEST(Database::scalar("select cast(TAXITE as varchar(20)) from TSTTAX where CODITE = 1").toString(), "gravado");
    QCOMPARE(Database::scalar("select QTDITE from TSTTAX where CODITE = 1").toDouble(), 3.0);
}

// Dates are typed as day, month and year without separators, so "31022026" asks for 31 February
// and "1012" has no year. The amount box is set to three integer digits, which makes 999,99 its
// top value and 12345 too wide.
void TestControles::refusedValueIsSelectedForRetyping_data()
{
    QTest::addColumn<QString>("caixa");    // "data" or "valor"
    QTest::addColumn<QString>("errado");   // typed and refused when the box is left
    QTest::addColumn<QString>("mensagem"); // what the person reads
    QTest::addColumn<QString>("certo");    // typed next, over what the box shows
    QTest::addColumn<QString>("gravado");  // the column once the box is left again
    QTest::newRow("date that does not exist") << "data" << "31022026" << "Data Inválida." << "15122026"
                                              << "2026-12-15";
    QTest::newRow("date half typed") << "data" << "1012" << "Data Inválida." << "01122026" << "2026-12-01";
    QTest::newRow("amount wider than the box") << "valor" << "12345"
                                               << QString::fromUtf8("Valor Excede o Limite Permitido para o Campo (até 999,99).")
                                               << "12,5" << "12.5";
    // A minus typed in a box of amounts that are never negative is refused with a word, never
    // dropped (-10 stored as 10).
    QTest::newRow("negative amount") << "valor" << "-10" << "Valor não Pode ser Negativo." << "10" << "10";
}

/// A value refused when its box is left brings the focus back with the whole text selected,
/// so what the person types next replaces it (a full date mask would drop every digit typed
/// after its end).
void TestControles::refusedValueIsSelectedForRetyping()
{
    QFETCH(QString, caixa);
    QFETCH(QString, errado);
    QFETCH(QString, mensagem);
    QFETCH(QString, certo);
    QFETCH(QString, gravado);
    TestDatabase db(false, "create table TSTDAT (CODITE integer not null primary key, DTEITE date,"
                           " VLRITE numeric(5,2));\n"
                           "insert into TSTDAT values (1, '2026-12-01', 10);\n");
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    Query q(&form, "quDat");
    q.setSql("select CODITE, DTEITE, VLRITE from TSTDAT order by CODITE");
    q.open();
    DataSource ds(&form, &q, "dsDat");
    auto *data = new TdxDBColorDateEdit;
    bindField(data, &ds, "DTEITE");
    auto *valor = new TdxDBColorCurrencyEdit;
    valor->setIntegerDigits(3);
    valor->setAllowNegative(false);
    bindField(valor, &ds, "VLRITE");
    auto *outro = new QLineEdit;
    lay->addWidget(data);
    lay->addWidget(valor);
    lay->addWidget(outro);
    ativa(form);
    // The two boxes are of different classes, and the conditional needs a common type, hence the
    // cast of one side to QLineEdit. From here on, one sequence of keys serves both.
    QLineEdit *box = caixa == "data" ? static_cast<QLineEdit *>(data) : valor;
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    // The answer is set up before the Tab key, because leaving the box is what brings up the
    // message.
    Respostas::ok();
    QTest::keyClicks(box, errado);
    QTest::keyClick(box, Qt::Key_Tab);
    QTRY_COMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::mostradas().first().texto(), mensagem);
    // The window comes back to the front once the message is closed, as the desktop does.
    ativa(form);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    // Selected once the box has handled its leave (with a window manager, a moment later).
    QTRY_VERIFY(box->hasSelectedText());
    // Compared with displayText and not text, because with an input mask text() leaves out the
    // blank places. The selection must cover what is shown, blanks of a half-typed date included.
    QCOMPARE(box->selectedText(), box->displayText());
    QTest::keyClicks(box, certo);
    outro->setFocus(Qt::TabFocusReason);
    // Still one message, the first: the second value was accepted when the box was left. The
    // stored value is then read from the query and turned to text by type, so that 12,5 typed is
    // compared as "12.5".
    QCOMPARE(Respostas::mostradas().size(), 1);
    const QVariant v = q.value(caixa == "data" ? "DTEITE" : "VLRITE");
    QCOMPARE(caixa == "data" ? v.toDate().toString(Qt::ISODate) : QString::number(v.toDouble()), gravado);
}

// A refused key must neither open the cell editor nor put the record in edit. The accepted "x"
// opens it and is its first character, and the editor filters what follows: "~áy%z" adds only Y
// and Z, the percent sign being refused here too.
void TestControles::gridFiltersAndUpperCases()
{
    GradeTeste t;
    t.q.setSql("select CODITE, NOMITE, OBSITE from TSTITE order by CODITE");
    t.q.setCachedUpdates(true);
    t.q.setModifySql("update TSTITE set OBSITE = :OBSITE where CODITE = :OLD_CODITE");
    t.mostra(2);
    Query &q = t.q;
    ThGrid *g = t.g;
    Respostas::teclas(g, QString::fromUtf8("á~"));
    QCOMPARE(q.state(), Query::Browse);
    QVERIFY(!g->isPersistentEditorOpen(g->currentIndex()));
    Respostas::teclas(g, "x");
    // Opening a cell editor moves the focus to it, so the focused widget is the editor. Its text
    // is read as a property, which spares the test from knowing the editor's class.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != g);
    Respostas::teclas(editor, QString::fromUtf8("~áy%z"));
    QCOMPARE(editor->property("text").toString(), QString("XYZ"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Retried for a while, so the test also holds if the editor's text reaches the record only
    // after the event loop has run.
    QTRY_COMPARE(q.value("OBSITE").toString(), QString("XYZ"));
}

void TestControles::gridCellTakesTheColumnWidth()
{
    GradeTeste t;
    t.q.setSql("select CODITE, NOMITE from TSTITE order by CODITE");
    t.mostra(1);
    ThGrid *g = t.g;
    Respostas::teclas(g, "x");
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != g);
    Respostas::teclas(editor, "abcdefghijklm");
    QCOMPARE(editor->property("text").toString(), QString("XABCDEFGHI"));
}

// While the record is in edit, neither keys nor the mouse may take the grid to another row, as the
// typed changes belong to row 0. The same gestures are repeated after post, which shows that it
// was the edit state that held the grid.
void TestControles::gridKeepsTheEditedRecord()
{
    GradeTeste t;
    t.q.setSql("select CODITE, NOMITE, OBSITE from TSTITE order by CODITE");
    t.q.setModifySql("update TSTITE set NOMITE = :NOMITE where CODITE = :OLD_CODITE");
    t.mostra(1);
    Query &q = t.q;
    ThGrid *g = t.g;
    QCOMPARE(q.recNo(), 0);

    q.edit();
    QVERIFY(g->registroEmEdicao());
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_PageDown);
    QCOMPARE(g->currentIndex().row(), 0);
    // The point is taken once and used again after post. It lies in row 2, while Down goes only to
    // row 1, so the second click is a real change of row.
    const QPoint outraLinha = g->visualRect(g->model()->index(2, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, outraLinha);
    QCOMPARE(g->currentIndex().row(), 0);
    QCOMPARE(q.recNo(), 0);

    q.post();
    QVERIFY(!g->registroEmEdicao());
    QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(g->currentIndex().row(), 1);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, outraLinha);
    QCOMPARE(g->currentIndex().row(), 2);
    QCOMPARE(q.recNo(), 2);
}

void TestControles::gridOfWholeRowsEditsNoCell_data()
{
    QTest::addColumn<QString>("gesto"); // what the person does on the grid
    QTest::addColumn<bool>("emEdicao"); // the form holds the record in edit for its own boxes
    for (const bool emEdicao : {false, true}) {
        const char *quando = emEdicao ? "record in edit" : "browsing";
        QTest::addRow("digits typed, %s", quando) << "digitos" << emEdicao;
        QTest::addRow("F2, %s", quando) << "F2" << emEdicao;
        QTest::addRow("double click, %s", quando) << "duplo" << emEdicao;
    }
}

/// A grid shown by whole rows (an invoice's items, which the form changes through its own
/// boxes and checks) opens no editor in its cells: what is typed on it changes no column.
void TestControles::gridOfWholeRowsEditsNoCell()
{
    // The gesture is tried with the record browsing and in edit, because edit called by the form
    // must not be taken by the grid as leave to open a cell.
    QFETCH(QString, gesto);
    QFETCH(bool, emEdicao);
    GradeTeste t;
    t.q.setSql("select CODITE, NOMITE, OBSITE from TSTITE order by CODITE");
    t.q.setModifySql("update TSTITE set NOMITE = :NOMITE where CODITE = :OLD_CODITE");
    t.g->setSelectionBehavior(QAbstractItemView::SelectRows);
    t.mostra(1);
    if (emEdicao)
        t.q.edit();
    const QModelIndex celula = t.g->model()->index(0, 1);
    if (gesto == "digitos") {
        QTest::keyClicks(t.g, "150");
    } else if (gesto == "F2") {
        QTest::keyClick(t.g, Qt::Key_F2);
        // The digits go to whatever has the focus, here and after the double click: an editor
        // opened by the gesture would receive them, and the check of the focus below would fail.
        QTest::keyClicks(QApplication::focusWidget(), "150");
    } else {
        QTest::mouseDClick(t.g->viewport(), Qt::LeftButton, {}, t.g->visualRect(celula).center());
        QTest::keyClicks(QApplication::focusWidget(), "150");
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t.g));
    // Return would make an open editor hand its text to the record, so it is pressed before NOMITE
    // is compared with its first value.
    QTest::keyClick(t.g, Qt::Key_Return);
    QCOMPARE(t.q.value("NOMITE").toString(), QString("PARAFUSO"));
}

// In edit, Tab walks the cells of the record but stops at its ends: it stays on column 2, and
// Shift+Tab stays on column 0. After cancel, Tab on the last column goes on to the first column of
// row 1.
void TestControles::gridTabWhileEditingAndBrowsing()
{
    GradeTeste t;
    t.q.setSql("select CODITE, NOMITE, OBSITE from TSTITE order by CODITE");
    // Without this setting, Qt's item views let Tab move the focus to the next control instead of
    // the next cell.
    t.g->setTabKeyNavigation(true);
    t.mostra(2);
    Query &q = t.q;
    ThGrid *g = t.g;
    q.edit();
    QTest::keyClick(g, Qt::Key_Tab);
    QCOMPARE(g->currentIndex(), g->model()->index(0, 2));
    g->setCurrentIndex(g->model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(g->currentIndex(), g->model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_Tab);
    QCOMPARE(g->currentIndex(), g->model()->index(0, 1));
    q.cancel();
    g->setCurrentIndex(g->model()->index(0, 2));
    QTest::keyClick(g, Qt::Key_Tab);
    QCOMPARE(g->currentIndex(), g->model()->index(1, 0));
}

// The first and the last of the 3 by 2 cells, so that Tab and Shift+Tab are each tried both from
// an end of the list and with cells still ahead.
void TestControles::gridOfWholeRowsLetsTabGoOn_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("coluna");
    QTest::newRow("first row") << 0 << 0;
    QTest::newRow("last row, last column") << 2 << 1;
}

void TestControles::gridOfWholeRowsLetsTabGoOn()
{
    // A list shown by whole rows has no cell to walk to: Tab and Shift+Tab leave it for the
    // controls around it (the keyboard would otherwise go round its cells for ever).
    QFETCH(int, linha);
    QFETCH(int, coluna);
    GradeTeste t;
    t.q.setSql("select CODITE, NOMITE from TSTITE order by CODITE");
    // Made before mostra, so it is shown together with the form. The other box is added when the
    // form is already visible, and such a child stays hidden until show() is called; a hidden
    // widget would not take the focus from Tab.
    auto *antes = new QLineEdit(&t.form);
    t.g->setSelectionBehavior(QAbstractItemView::SelectRows);
    t.mostra(0);
    auto *depois = new QLineEdit(&t.form);
    t.form.layout()->addWidget(depois);
    // Called after mostra, because setTabOrder needs its widgets in the same window and the grid
    // joins the form only there. The chain becomes antes, grid, depois, which is not the order in
    // which they were created.
    QWidget::setTabOrder(antes, t.g);
    QWidget::setTabOrder(t.g, depois);
    depois->show();

    for (const bool avante : {true, false}) {
        t.g->setFocus();
        t.g->setCurrentIndex(t.g->model()->index(linha, coluna));
        if (avante)
            QTest::keyClick(t.g, Qt::Key_Tab);
        else
            QTest::keyClick(t.g, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(avante ? depois : antes));
        QCOMPARE(t.g->currentIndex().row(), linha); // the current row stays where it was
    }
}

void TestControles::gridOutlivesItsQuery_data()
{
    QTest::addColumn<bool>("inserindo");
    QTest::addColumn<bool>("editorAberto");
    for (bool inserindo : {false, true})
        for (bool editor : {false, true})
            QTest::addRow("%s%s", inserindo ? "insert" : "edit", editor ? ", cell editor open" : "") << inserindo << editor;
}

/// The query and data source of a form go before the grid that shows them while a record is
/// being typed: the grid lets go of them, and hiding and destroying it reads nothing freed.
void TestControles::gridOutlivesItsQuery()
{
    QFETCH(bool, inserindo);
    QFETCH(bool, editorAberto);
    // Held by pointer so that the test can destroy the whole set inside its body, after the checks
    // on the grid that has lost its data.
    auto t = std::make_unique<GradeTeste>();
    t->q.setSql("select CODITE, NOMITE, OBSITE from TSTITE order by CODITE");
    t->mostra(1);
    ThGrid *g = t->g;
    if (inserindo)
        t->q.insert();
    else
        t->q.edit();
    if (editorAberto) {
        Respostas::teclas(g, "x");
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != g);
    }
    QVERIFY(g->registroEmEdicao());
    // Only the data source goes here; the query is still open, with its record in edit. The grid
    // must at once report no record in edit, no rows and no selected field, even with a cell
    // editor open.
    t->ds.reset();
    QVERIFY(!g->registroEmEdicao());
    QCOMPARE(g->model()->rowCount(), 0);
    QVERIFY(!g->selectedField());
    t.reset(); // the query goes, then the form with the grid
}

// The first show throws away a focus colour and a background set before it and puts the defaults
// in. A colour set after that survives hide and show, so the reset happens once and not at every
// show.
void TestControles::corDeFocoIsResetWhenShown()
{
    TdxDBColorEdit ed;
    ed.setCorDeFoco(Qt::red);
    setEditBackground(&ed, Qt::green);
    ed.show();
    QCOMPARE(ed.CorDeFoco(), infoBackground());
    QCOMPARE(editBackground(&ed), CorFundoEditor());
    ed.setCorDeFoco(Qt::red);
    ed.hide();
    ed.show();
    QCOMPARE(ed.CorDeFoco(), QColor(Qt::red));
}

void TestControles::focusColours()
{
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    auto *plano = new QLineEdit;
    auto *cor = new TdxDBColorEdit;
    auto *botao = new QPushButton("Gravar");
    auto *memo = new TdxDBColorMemo;
    lay->addWidget(plano);
    lay->addWidget(cor);
    lay->addWidget(botao);
    lay->addWidget(memo);
    // The colours are read before TFocusColor exists and before the form is active, while no focus
    // colour can have been applied.
    const QColor brancoOriginal = editBackground(plano);
    const QColor corBotao = botao->palette().color(QPalette::Button);
    TFocusColor foco(&form);
    ativa(form);

    plano->setFocus();
    QCOMPARE(editBackground(plano), QColor(255, 255, 225));
    cor->setFocus();
    // What a box goes back to depends on its kind: a plain QLineEdit gets the background it had
    // before, while the TdxDBColor boxes get CorFundoEditor(). The button keeps its colour
    // throughout, but taking the focus still clears the box just left.
    QCOMPARE(editBackground(plano), brancoOriginal);
    QCOMPARE(editBackground(cor), QColor(255, 255, 225));
    botao->setFocus();
    QCOMPARE(editBackground(cor), CorFundoEditor());
    QCOMPARE(botao->palette().color(QPalette::Button), corBotao);
    memo->setFocus();
    QCOMPARE(editBackground(memo), QColor(255, 255, 225));
    plano->setFocus();
    QCOMPARE(editBackground(memo), CorFundoEditor());
    QCOMPARE(editBackground(plano), QColor(255, 255, 225));
}

// The handler takes the control left and the control entered; a null pointer stands for no
// control, as when the application loses or regains activation. A box coloured a second time must
// still go back to its first background, not to the focus colour.
void TestControles::focusColourComesBackAfterDeactivation()
{
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    auto *a = new QLineEdit;
    auto *b = new QLineEdit;
    lay->addWidget(a);
    lay->addWidget(b);
    TFocusColor foco(&form);
    ativa(form);
    // Read from b because activating the form may already have given the focus, and its colour, to
    // a, the first box.
    const QColor original = editBackground(b);
    a->setFocus();
    foco.ScreenActiveControlChange(a, nullptr);
    QCOMPARE(editBackground(a), original);
    foco.ScreenActiveControlChange(nullptr, a);
    QCOMPARE(editBackground(a), QColor(255, 255, 225));
    b->setFocus();
    QCOMPARE(editBackground(a), original);
}

// No TFocusColor is created here: the grid changes its own background when the focus comes and
// goes.
void TestControles::gridFocusColour()
{
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    auto *ed = new QLineEdit;
    auto *g = new ThGrid;
    lay->addWidget(ed);
    lay->addWidget(g);
    ativa(form);
    ed->setFocus();
    QCOMPARE(editBackground(g), CorFundoEditor());
    g->setFocus();
    QCOMPARE(editBackground(g), infoBackground());
    ed->setFocus();
    QCOMPARE(editBackground(g), CorFundoEditor());
}

void TestControles::pintaDegradeNavy()
{
    QImage img(400, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read, so that the image is no longer
        // being painted on.
        QPainter p(&img);
        PintaDegrade(p, QRect(0, 0, 400, 40), QColor(0, 0, 128));
    }
    // Both sides of a band's edge are checked: x = 380 is still the first fill, whose colour is
    // the one given, and (379, 37) is the second. In the corner, fill 19 is 20 by 2 pixels, so
    // (19, 1) is its last pixel and (20, 1) belongs to fill 18.
    QCOMPARE(img.pixelColor(399, 39), QColor(0, 0, 128));
    QCOMPARE(img.pixelColor(380, 0), QColor(0, 0, 128));
    QCOMPARE(img.pixelColor(379, 37), QColor(12, 12, 140));
    QCOMPARE(img.pixelColor(0, 0), QColor(228, 228, 100));
    QCOMPARE(img.pixelColor(19, 1), QColor(228, 228, 100));
    QCOMPARE(img.pixelColor(20, 1), QColor(216, 216, 88));
    // The tenth fill (step 10) is the first whose blue passed 255: 128 + 120 = 248, then 4.
    QCOMPARE(img.pixelColor(400 - 10 * 20 - 1, 0), QColor(120, 120, 248));
    QCOMPARE(img.pixelColor(400 - 11 * 20 - 1, 0), QColor(132, 132, 4));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
            if (img.pixelColor(x, y) != corNaPosicao(x, y, 400, 40, QColor(0, 0, 128)))
                QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
}

// The first row has a height under 20, so its bands narrow in width only, and its green wraps at
// once: 250 + 12 = 262 becomes 6. White has a step of 0, so all fills are alike. The inverted
// rectangle has a width of -39 and a height of -24 and must paint nothing, like the empty one.
void TestControles::pintaDegradeShapes_data()
{
    QTest::addColumn<QRect>("retangulo");
    QTest::addColumn<QColor>("cor");
    QTest::newRow("widths not a multiple of 20, offset") << QRect(3, 2, 45, 7) << QColor(0, 250, 30);
    QTest::newRow("white: one colour") << QRect(0, 0, 60, 60) << QColor(255, 255, 255);
    QTest::newRow("maroon") << QRect(5, 5, 100, 30) << QColor(128, 0, 0);
    QTest::newRow("empty") << QRect(10, 10, 0, 30) << QColor(0, 0, 128);
    QTest::newRow("inverted") << QRect(QPoint(50, 30), QPoint(10, 5)) << QColor(0, 0, 128);
}

void TestControles::pintaDegradeShapes()
{
    QFETCH(QRect, retangulo);
    QFETCH(QColor, cor);
    QImage img(120, 80, QImage::Format_RGB32);
    // Black marks the pixels that must stay untouched: those outside the rectangle are compared
    // too, so painting past its edges fails the test.
    img.fill(Qt::black);
    {
        QPainter p(&img);
        PintaDegrade(p, retangulo, cor);
    }
    const int l = retangulo.left(), t = retangulo.top();
    const int w = retangulo.width(), h = retangulo.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool dentro = w > 0 && h > 0 && x >= l && x < l + w && y >= t && y < t + h;
            const QColor esperado = dentro ? corNaPosicao(x - l, y - t, w, h, cor) : QColor(Qt::black);
            if (img.pixelColor(x, y) != esperado)
                QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
}

// grab() renders the widget without showing it. At 200 by 20 the steps are 10 and 1, so the last
// fill is 10 by 1 pixels in the top left corner, with the same colour as in the 400 by 40 image.
void TestControles::headerPaintBox()
{
    CabecalhoDegrade cab;
    cab.resize(200, 20);
    const QImage img = cab.grab().toImage();
    QCOMPARE(img.pixelColor(199, 19), QColor(0, 0, 128));
    QCOMPARE(img.pixelColor(0, 0), QColor(228, 228, 100));
}

// The test class carries Q_OBJECT and is defined in this source file, so the meta-object code that
// moc generates has to be included here, after the class; without it the program does not link.
QUARVEL_TEST_MAIN(TestControles)
#include "tst_controles.moc"
