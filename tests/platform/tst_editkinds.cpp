/*
 * Checks the editor widgets: how editKind and the functions beside it sort them, whether each one
 * offers the properties that data binding needs, and how they answer to keys and to values set by
 * the program. The tables name a widget by its class, and cria() makes a fresh one for each row.
 * Tests of typing show the window and set the focus before sending keys, because the editors
 * change their text and behaviour with the focus. Signals are counted by a QSignalSpy, which sees
 * only what is emitted after it is made.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QTreeView>

#include "platform/db/Decimal.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/RichTextEdit.h"
#include "platform/widgets/SpinEdit.h"
#include "TestDatabase.h"

// A test column of the program's own type has to be known to Qt's meta-type system;
// addColumn<EditKind>() and the comparison by QTEST depend on it.
Q_DECLARE_METATYPE(EditKind)

namespace {
// Makes the widget without a parent, so the caller owns it; both callers hold it in a unique_ptr.
// A name that matches no line ends as a QLabel, with no error, so a row for a new widget class
// needs its line here as well.
QWidget *cria(const QString &tipo)
{
    if (tipo == "QLineEdit") return new QLineEdit;
    if (tipo == "CurrencyEdit") return new CurrencyEdit;
    if (tipo == "DateEdit") return new DateEdit;
    if (tipo == "QDateEdit") return new QDateEdit;
    if (tipo == "MaskEdit") return new MaskEdit;
    if (tipo == "PickEdit") return new PickEdit;
    if (tipo == "QComboBox") return new QComboBox;
    if (tipo == "LookupCombo") return new LookupCombo;
    if (tipo == "MemoEdit") return new MemoEdit;
    if (tipo == "QPlainTextEdit") return new QPlainTextEdit;
    if (tipo == "RichTextEdit") return new RichTextEdit;
    if (tipo == "SpinEdit") return new SpinEdit;
    if (tipo == "QTableView") return new QTableView;
    if (tipo == "QPushButton") return new QPushButton;
    if (tipo == "QCheckBox") return new QCheckBox;
    return new QLabel;
}
}

class TestEditKinds : public QObject
{
    Q_OBJECT
private slots:
    void classification_data();
    void classification();
    void bindingContract_data();
    void bindingContract();
    void currencyParse_data();
    void currencyParse();
    void currencyTypedAndShown();
    void dateTypedAndCleared();
    void enterOnUnfinishedDate_data();
    void enterOnUnfinishedDate();
    void lookupComboKeys();
    void lookupComboTwoColumns();
    void comboListMarksTheBoxItem_data();
    void comboListMarksTheBoxItem();
    void readOnlyCombosRefuseChanges();
};

// The four bool columns are the expected answers of keepsArrowKeys, keepsEnterKey,
// focusedOnFieldError and hasEditBackground, in that order. LookupCombo and PickEdit are also
// QComboBoxes, yet have kinds of their own, so a classification by cast must ask for them before
// the plain combo.
void TestEditKinds::classification_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<EditKind>("kind");
    QTest::addColumn<bool>("arrows");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("fieldError");
    QTest::addColumn<bool>("background");
    QTest::newRow("line edit") << "QLineEdit" << EditKind::Text << false << false << true << true;
    QTest::newRow("currency") << "CurrencyEdit" << EditKind::Currency << false << false << true << true;
    QTest::newRow("date") << "DateEdit" << EditKind::Date << false << false << true << true;
    QTest::newRow("qt date") << "QDateEdit" << EditKind::Date << false << false << true << true;
    QTest::newRow("mask") << "MaskEdit" << EditKind::Mask << false << false << true << true;
    QTest::newRow("pick") << "PickEdit" << EditKind::Pick << true << false << true << true;
    QTest::newRow("combo") << "QComboBox" << EditKind::Combo << true << false << true << true;
    QTest::newRow("lookup combo") << "LookupCombo" << EditKind::LookupCombo << true << false << false << true;
    // Of the kinds listed, only Memo keeps Enter for itself; the rich text editor keeps the arrows
    // but lets Enter go.
    QTest::newRow("memo") << "MemoEdit" << EditKind::Memo << true << true << false << true;
    QTest::newRow("plain text") << "QPlainTextEdit" << EditKind::Memo << true << true << false << true;
    QTest::newRow("rich text") << "RichTextEdit" << EditKind::RichText << true << false << false << true;
    QTest::newRow("spin") << "SpinEdit" << EditKind::Spin << true << false << false << true;
    QTest::newRow("grid") << "QTableView" << EditKind::Grid << true << false << false << true;
    QTest::newRow("button") << "QPushButton" << EditKind::Button << false << false << false << false;
    QTest::newRow("check box") << "QCheckBox" << EditKind::Button << false << false << false << false;
    QTest::newRow("label") << "QLabel" << EditKind::Other << false << false << false << false;
}

void TestEditKinds::classification()
{
    QFETCH(QString, tipo);
    std::unique_ptr<QWidget> w(cria(tipo));
    // QTEST compares with the named column of the current row, which is why the expected values
    // are not fetched above.
    QTEST(editKind(w.get()), "kind");
    QTEST(keepsArrowKeys(w.get()), "arrows");
    QTEST(keepsEnterKey(w.get()), "enter");
    QTEST(focusedOnFieldError(w.get()), "fieldError");
    QTEST(hasEditBackground(w.get()), "background");
}

// The valor column is the name of the property expected to carry the value, which differs by
// editor: a memo gives its plainText, a rich text editor its html. The row is named after the
// class, so a failure tells which editor broke the contract.
void TestEditKinds::bindingContract_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QByteArray>("valor");
    for (const auto &[t, v] : std::initializer_list<std::pair<const char *, const char *>>{
             {"CurrencyEdit", "value"}, {"DateEdit", "date"}, {"MaskEdit", "text"}, {"PickEdit", "text"},
             {"LookupCombo", "value"}, {"MemoEdit", "plainText"}, {"RichTextEdit", "html"}, {"SpinEdit", "value"}})
        QTest::newRow(t) << QString(t) << QByteArray(v);
}

/// The data binding finds the value through the USER property and its NOTIFY signal, and
/// makes the editor read-only through "readOnly".
void TestEditKinds::bindingContract()
{
    QFETCH(QString, tipo);
    QFETCH(QByteArray, valor);
    std::unique_ptr<QWidget> w(cria(tipo));
    const QMetaProperty p = w->metaObject()->userProperty();
    QVERIFY(p.isValid());
    // The name is checked as well as the validity, because an editor that declares no USER
    // property of its own would still answer with one inherited from a base class.
    QCOMPARE(QByteArray(p.name()), valor);
    QVERIFY(p.hasNotifySignal());
    QVERIFY(p.isWritable());
    const int ro = w->metaObject()->indexOfProperty("readOnly");
    // Asked before setting, because setProperty on an undeclared name would only create a dynamic
    // property, which reads back as true without making the editor read-only.
    QVERIFY(ro >= 0);
    QVERIFY(w->setProperty("readOnly", true));
    QCOMPARE(w->property("readOnly").toBool(), true);
}

// Text that holds no number gives a null variant instead of zero, so an empty box stays apart from
// one where 0 was typed. A Decimal is compared by amount: "1.234,50" is 123450 units at scale 2.
void TestEditKinds::currencyParse_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("plain") << "1234,5" << QVariant::fromValue(Decimal::fromUnits(12345, 1));
    QTest::newRow("grouped") << "1.234,50" << QVariant::fromValue(Decimal::fromUnits(123450, 2));
    QTest::newRow("negative") << "-3" << QVariant::fromValue(Decimal(-3));
    QTest::newRow("empty is null") << "" << QVariant();
    QTest::newRow("minus alone is null") << "-" << QVariant();
    QTest::newRow("letters are null") << "abc" << QVariant();
}

void TestEditKinds::currencyParse()
{
    QFETCH(QString, texto);
    QTEST(CurrencyEdit::parse(texto), "valor");
}

// The box shows its value in two forms: grouped, "1.234,50", while the focus is elsewhere, and
// without groups, "1234,50", while it is being edited. The test moves the focus back and forth to
// see each change of form.
void TestEditKinds::currencyTypedAndShown()
{
    QWidget form;
    auto *c = new CurrencyEdit(&form);
    // Gives the focus somewhere else to rest; the grouped form can be seen only while the currency
    // box does not have it.
    auto *outro = new QLineEdit(&form);
    outro->move(0, 40);
    form.show();
    form.activateWindow();
    // Focus events reach a widget only in an active window, so setFocus() before this point would
    // not switch the form of the text.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    outro->setFocus();
    QSignalSpy mudou(c, &CurrencyEdit::valueChanged);
    c->setValue(1234.5);
    QCOMPARE(c->text(), QString("1.234,50"));
    c->setFocus();
    QCOMPARE(c->text(), QString("1234,50"));
    c->selectAll();
    // The letter is refused and the rest goes in, leaving 987,25. The value is checked before the
    // focus leaves, so it must follow the typing and not wait for the end of the edit.
    QTest::keyClicks(c, "98x7,25");
    QCOMPARE(c->value(), QVariant::fromValue(Decimal::fromUnits(98725, 2)));
    QCOMPARE(c->value().toDouble(), 987.25);
    outro->setFocus();
    QCOMPARE(c->text(), QString("987,25"));
    c->setValue(QVariant());
    QCOMPARE(c->text(), QString());
    // A lower bound, since typing may signal at each key. The three changes that are certain are
    // the value set, the one typed and the clearing.
    QVERIFY(mudou.count() >= 3);
    QVERIFY(c->value().isNull());
}

void TestEditKinds::dateTypedAndCleared()
{
    DateEdit d;
    d.show();
    QSignalSpy mudou(&d, &DateEdit::dateChanged);
    d.setFocus();
    // Typing starts from the first place of the date, wherever the focus or an earlier edit left
    // the cursor.
    d.setCursorPosition(0);
    QTest::keyClicks(&d, "31122024");
    QCOMPARE(d.date(), QDate(2024, 12, 31));
    // Eight keys, one signal: a date still being typed is not announced.
    QCOMPARE(mudou.count(), 1);
    d.setDate(QDate(2024, 2, 29));
    QCOMPARE(d.text(), QString("29/02/2024"));
    d.setDate(QDate());
    QVERIFY(d.date().isNull());
    d.setCursorPosition(0);
    // All the places are filled, but February has no day 31, so the date stays null.
    QTest::keyClicks(&d, "31022024");
    QVERIFY(d.date().isNull());
}

namespace {
/// Counts the Enter keys that reach it from its children.
class EnterCounter : public QWidget
{
public:
    int enters = 0;

protected:
    // Qt passes a key event on to the parent only when the child ignores it. A count of zero
    // therefore means that the child kept the Enter.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ++enters;
    }
};
} // namespace

// Two texts are refused: one that stops short of a whole date and one that is complete but names
// no real day. An empty box is not unfinished, so Enter passes through it as it does through a
// valid date.
void TestEditKinds::enterOnUnfinishedDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("half typed") << "101" << true;
    QTest::newRow("day the calendar lacks") << "31022026" << true;
    QTest::newRow("whole date") << "31122026" << false;
    QTest::newRow("nothing typed") << "" << false;
}

void TestEditKinds::enterOnUnfinishedDate()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QStringList messages;
    // The refusal arrives as an exception given to the application's error handler. Here its text
    // is gathered in a list instead.
    Application::setErrorHandler([&messages](const std::exception &e) { messages << QString::fromUtf8(e.what()); });
    EnterCounter form;
    auto *d = new DateEdit(&form);
    form.show();
    d->setFocus();
    d->setCursorPosition(0);
    QTest::keyClicks(d, typed);
    QTest::keyClick(d, Qt::Key_Return);
    // The handler holds a reference to the local list, so it is removed before the comparisons: a
    // failed QCOMPARE returns from the function at once.
    Application::setErrorHandler({});
    // Refused: said, and the key goes no further (the form would move on to the next box).
    QCOMPARE(messages, refused ? QStringList{DateEdit::pendingMessage()} : QStringList());
    QCOMPARE(form.enters, refused ? 0 : 1);
}

// The value is the key stored with an item, not its text: "RJ" shows Rio de Janeiro. A null value
// selects nothing, and a key that no item has reads back as null instead of being held.
void TestEditKinds::lookupComboKeys()
{
    LookupCombo c;
    c.addItem("São Paulo", "SP");
    c.addItem("Rio de Janeiro", "RJ");
    QSignalSpy mudou(&c, &LookupCombo::valueChanged);
    c.setValue("RJ");
    QCOMPARE(c.currentText(), QString("Rio de Janeiro"));
    QCOMPARE(c.value(), QVariant("RJ"));
    QCOMPARE(mudou.count(), 1);
    c.setValue(QVariant());
    QVERIFY(c.value().isNull());
    c.setValue("XX");
    QVERIFY(c.value().isNull());
}

void TestEditKinds::lookupComboTwoColumns()
{
    LookupCombo c;
    // Set before the rows are added, because changing the number of columns can empty the list, as
    // the return to one column shows further down.
    c.setListColumnCount(2);
    c.addRow({"Real", "1"}, 1);
    c.addRow({"Dolar", "2"}, 2);
    // A row may bring fewer texts than there are columns; the missing one reads as an empty
    // string.
    c.addRow({"Euro"}, 3);
    // Made after the rows, so that only the signal of setValue is counted.
    QSignalSpy mudou(&c, &LookupCombo::valueChanged);
    c.setValue(2);
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(c.currentText(), QString("Dolar")); // the closed combo shows the first column
    QCOMPARE(c.value(), QVariant(2));
    QCOMPARE(c.textAt(1, 1), QString("2"));
    QCOMPARE(c.textAt(2, 1), QString());
    c.show();
    // With the list closed, the arrow changes the value directly, from the second row to the
    // third.
    QTest::keyClick(&c, Qt::Key_Down);
    QCOMPARE(c.value(), QVariant(3));
    // The drop-down list shows both columns side by side.
    auto *lista = qobject_cast<QTreeView *>(c.view());
    QVERIFY(lista);
    QCOMPARE(lista->model()->columnCount(), 2);
    QVERIFY(!lista->isColumnHidden(1));
    c.showPopup();
    QVERIFY(lista->isVisible());
    QVERIFY(lista->columnWidth(1) > 0);
    // The list has to be wide enough for both columns together, whatever the width of the closed
    // combo.
    QVERIFY(lista->width() >= lista->columnWidth(0) + lista->columnWidth(1));
    c.hidePopup();
    // Back to one column: the items go.
    c.setListColumnCount(1);
    QCOMPARE(c.count(), 0);
    // The second text has no column to go to and does no harm. As in any QComboBox, the first item
    // added to an empty one becomes the current item.
    c.addRow({"Um", "x"}, 1);
    QCOMPARE(c.currentText(), QString("Um"));
}

void TestEditKinds::comboListMarksTheBoxItem_data()
{
    QTest::addColumn<QString>("tipo");
    // Only the LookupCombo branch of the test uses this column; the PickEdit has a single list.
    QTest::addColumn<int>("colunas");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("descidas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("lookup, uma coluna, uma seta") << "LookupCombo" << 1 << "" << 1 << "REGIME NORMAL";
    QTest::newRow("lookup, duas colunas, uma seta") << "LookupCombo" << 2 << "" << 1 << "REGIME NORMAL";
    QTest::newRow("lookup, duas colunas, duas setas") << "LookupCombo" << 2 << "" << 2 << "SIMPLES NACIONAL";
    QTest::newRow("lista de escolhas, uma seta") << "PickEdit" << 1 << "" << 1 << "REGIME NORMAL";
    QTest::newRow("lista de escolhas, duas setas") << "PickEdit" << 1 << "" << 2 << "SIMPLES NACIONAL";
    // Only a PickEdit can start from a text outside its list, since a LookupCombo shows nothing
    // for a value it does not know.
    QTest::newRow("lista de escolhas digitada por cima") << "PickEdit" << 1 << "XX" << 1 << "REGIME NORMAL";
    // A box with a value opens with its item marked, the one its text names when typed or set by
    // the program: the arrow goes on from it.
    QTest::newRow("lookup com valor") << "LookupCombo" << 1 << "SIMPLES NACIONAL" << 1 << "MEI";
    QTest::newRow("lista de escolhas com valor") << "PickEdit" << 1 << "SIMPLES NACIONAL" << 1 << "MEI";
}

// A combo or a list of choices opens its list with the item it shows marked. With no value (or
// a typed text that names none) nothing is marked: the first Down arrow marks the first item (the
// list's own focus made the first item current unseen, and the arrow took the second: "SIMPLES
// NACIONAL" for "REGIME NORMAL"). A list of choices set to a value by the program marked the
// first item instead of its own.
void TestEditKinds::comboListMarksTheBoxItem()
{
    QFETCH(QString, tipo);
    QFETCH(int, colunas);
    QFETCH(QString, inicial);
    QFETCH(int, descidas);
    QFETCH(QString, esperado);
    QWidget janela;
    const QStringList itens{"REGIME NORMAL", "SIMPLES NACIONAL", "MEI"};
    QComboBox *c = nullptr;
    if (tipo == "LookupCombo") {
        auto *l = new LookupCombo(&janela);
        l->setListColumnCount(colunas);
        for (int i = 0; i < itens.size(); ++i)
            l->addRow({itens[i], QString::number(i + 1)}, i + 1);
        // The keys count from 1 and the positions from 0: "SIMPLES NACIONAL" is at position 1 and
        // has key 2. The empty start gives -1, which becomes a null value.
        const int i = int(itens.indexOf(inicial));
        l->setValue(i < 0 ? QVariant() : QVariant(i + 1));
        c = l;
    } else {
        auto *p = new PickEdit(&janela);
        p->addItems(itens);
        p->setText(inicial);
        c = p;
    }
    // Makes sure of the starting point: adding rows must not leave the first item chosen when the
    // start is empty, and the typed "XX" must remain.
    QCOMPARE(c->currentText(), inicial);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    c->setFocus();
    c->showPopup();
    QAbstractItemView *lista = c->view();
    QTRY_VERIFY(lista->isVisible());
    // The list takes the keys as it does on a desktop.
    lista->setFocus(Qt::PopupFocusReason);
    // Sent by hand so that the list handles a FocusIn even if the window system does not move the
    // focus to the popup. This is the event on which an item view with no current item picks one.
    QFocusEvent entrada(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(lista, &entrada);
    for (int i = 0; i < descidas; ++i)
        QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    // Return takes the marked item and closes the list, so the text of the box is compared only
    // once the list is gone.
    QTRY_VERIFY(!lista->isVisible());
    QCOMPARE(c->currentText(), esperado);
}

// Read-only has to stop the user's keys while the value set earlier stays in place. The same arrow
// is sent again after the lock is lifted and must then change the value, which proves that the
// first check did not pass merely because the key was lost.
void TestEditKinds::readOnlyCombosRefuseChanges()
{
    LookupCombo c;
    c.addItem("Um", 1);
    c.addItem("Dois", 2);
    c.setValue(1);
    c.setReadOnly(true);
    c.show();
    QTest::keyClick(&c, Qt::Key_Down);
    QCOMPARE(c.value(), QVariant(1));
    c.setReadOnly(false);
    QTest::keyClick(&c, Qt::Key_Down);
    QCOMPARE(c.value(), QVariant(2));

    PickEdit p;
    p.addItems({"Sim", "Nao"});
    p.setText("Sim");
    p.setReadOnly(true);
    p.show();
    QTest::keyClick(&p, Qt::Key_Down);
    // An editable list has two ways in, the arrows and its inner line edit; this key goes straight
    // to the line edit, and both must be refused.
    QTest::keyClicks(p.lineEdit(), "x");
    QCOMPARE(p.text(), QString("Sim"));
}

QUARVEL_TEST_MAIN(TestEditKinds)
#include "tst_editkinds.moc"
