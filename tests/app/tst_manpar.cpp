/*
 * Drives the FatPar parameters form with simulated keys and clicks, then reads the table back to
 * see what was really stored. The tests open the form through abre(), edit a few boxes, queue the
 * replies to the coming message boxes in Respostas and then click the save button. The replies
 * must be queued first, because the results are read as soon as the click returns. init() builds a
 * fresh database from the fixture before a test and cleanup() tears it down, so the tests share no
 * rows. Expected values come from row 1 of the fixture.
 */
#include <memory>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmManPar.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"

namespace {
// Row 2 stands for a stray second row: saving row 1 must leave it alone.
const char *kFixture = R"(
insert into FinTmo (CODTMO, NOMTMO) values (1, 'Real');
insert into FinTmo (CODTMO, NOMTMO) values (2, 'Dolar');
insert into FatPar (ID_FATPAR, FLGCOT, CODTMO, TIPTMO, VALCOT, PERPIS, PERCOF, QTDLIN, QTDNOT, CODUSU,
                    CONPLC, LEROBS, IMPREF, CONSPEDXNOTA, CALC_PIS_ZF, CALC_COF_ZF, FLG_PLAN_IMPORT,
                    FLGDIFAL, FLG_DEL_TITULOS, EMAIL_CONTABILIDADE, ALIQ_CRED_SN, SUPRIMIR_ZEROS,
                    PATHXML, CERTSENHA, ENVIO_SERVICO)
values (1, 'Sim', 2, 'Paralelo', 5.1234, 0.65, 3, 19, 66, 0,
        '1.1.01', 'Sim', 'Nao', 1, 'Nao', 'Sim', 'N',
        'N', '*', 'contab@exemplo.com.br', 1.25, 0,
        '/dados/xml', 'segredo', 'N');
insert into FatPar (ID_FATPAR, FLGCOT, QTDLIN, FLGDIFAL) values (2, 'Nao', 7, 'N');
)";

// Reads the stored value with a query of its own, so a check does not depend on what the form
// holds in memory. The column name is spliced into the SQL because a name cannot be a bound
// parameter; pass column names only. The result goes through Database::cleaned, so a test that
// needs the raw value has to run its own query.
QVariant coluna(const QString &col, int id = 1)
{
    return Database::cleaned(
        Database::scalar(QString("select %1 from FatPar where ID_FATPAR = :id").arg(col), {{"id", id}}));
}
}

// Qt Test calls init() before and cleanup() after each test slot, and again for each data row. The
// slots ending in _data only fill the table that the slot of the same name fetches from.
class TestManPar : public QObject
{
    Q_OBJECT
private slots:
    // Runs once for the whole class, ahead of the first init(), so the error handling is in place
    // before a form exists.
    void initTestCase() { InstalaTratamentoErros(); }
    void init();
    void cleanup();

    void abreEmEdicao();
    void salvaSoOqueMudou();
    void salvarCanceladoNaoGrava();
    void fecharDescartaAlteracoes();
    void tabelaVaziaInsereALinha();
    void conversaoDeMoedasHabilitaControles();
    void checkBoxesGravamSeusValores_data();
    void checkBoxesGravamSeusValores();
    void erroDoBancoMantemOsValores();
    void duasMesas_data();
    void duasMesas();

private:
    TfmManPar *abre();
    // Owned here and replaced for each test; the form must be gone before it is reset.
    std::unique_ptr<TestDatabase> m_db;
    // Becomes null by itself when the form is destroyed, which lets cleanup() delete it without
    // knowing whether the test already closed it.
    QPointer<TfmManPar> m_form;
};

// The globals are set before abre() builds the form, and Respostas is emptied so that no reply
// recorded by an earlier test can answer a box in this one.
void TestManPar::init()
{
    m_db = std::make_unique<TestDatabase>(false, kFixture);
    ContextoAtual().codUsu = 1;
    gDireitos = "SSSSS";
    Respostas::limpa();
}

// The form goes first because its query works on the database released below. The pending count
// catches a reply that was queued but never used, meaning that an expected message box did not
// appear.
void TestManPar::cleanup()
{
    delete m_form;
    QCOMPARE(ModalRunner::pending(), 0);
    m_db.reset();
    LimpaGlobais();
}

// Waits for the window to be active because QApplication::focusWidget() reports nothing while no
// window of the program is active. A timeout only warns, so tests that do not depend on activation
// can still go on. The pointer returned is the one m_form watches; the caller must not delete it.
TfmManPar *TestManPar::abre()
{
    m_form = new TfmManPar;
    m_form->show();
    QApplication::setActiveWindow(m_form);
    if (!QTest::qWaitForWindowActive(m_form))
        qWarning("window not active");
    return m_form;
}

void TestManPar::abreEmEdicao()
{
    TfmManPar *f = abre();
    QCOMPARE(f->windowTitle(), QString("Parametros"));
    // A row exists, so the form opens in Edit; tabelaVaziaInsereALinha covers the empty table,
    // where it opens in Insert.
    QCOMPARE(f->FatPar->state(), Query::Edit);
    QCOMPARE(f->FatPar->recordCount(), 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->cbFlgCot));
    QVERIFY(f->cbFlgCot->isChecked());
    // CODTMO is 2 in row 1, and the name comes from the FinTmo row with that code.
    QCOMPARE(f->EdCodTmo->text(), QString("2"));
    QCOMPARE(f->cbNomTmo->currentText(), QString("Dolar"));
    // The currency list shows the name and the code of each currency.
    QCOMPARE(f->cbNomTmo->listColumnCount(), 2);
    QCOMPARE(f->cbNomTmo->textAt(f->cbNomTmo->currentIndex(), 0), QString("Dolar"));
    QCOMPARE(f->cbNomTmo->textAt(f->cbNomTmo->currentIndex(), 1), QString("2"));
    // Entry 0 is code 1, 'Real'. The list is therefore not in name order, which would put 'Dolar'
    // first.
    QCOMPARE(f->cbNomTmo->textAt(0, 1), QString("1"));
    QCOMPARE(f->cbTipTmo->currentText(), QString("Paralelo"));
    QCOMPARE(f->EdValCot->value().toDouble(), 5.1234);
    // The text shows a decimal comma and keeps the four decimals, while value() above returns the
    // plain number.
    QCOMPARE(f->EdValCot->text(), QString("5,1234"));
    QCOMPARE(f->EdQtdLin->text(), QString("19"));
    // The boxes use different stored pairs: here 1, '*' and 'N' stand for checked, checked and
    // unchecked. checkBoxesGravamSeusValores_data lists both sides of each pair.
    QVERIFY(f->cbConsPedxNota->isChecked());
    QVERIFY(f->cbFlgDelTitulos->isChecked());
    QVERIFY(!f->cbFlgDifal->isChecked());
    QVERIFY(!f->EdDulCot->isEnabled());
    QVERIFY(!f->EdCodUsu->isEnabled());
    QVERIFY(!f->EdPerPis->isVisible());
}

// Changes three columns, one by key toggle and two by typing, then checks that the others in row 1
// and the whole of row 2 stay as the fixture left them.
void TestManPar::salvaSoOqueMudou()
{
    TfmManPar *f = abre();
    f->cbFlgDifal->setFocus();
    QTest::keyClick(f->cbFlgDifal, Qt::Key_Space);
    QVERIFY(f->cbFlgDifal->isChecked());
    f->EdEmailContabilidade->setFocus();
    f->EdEmailContabilidade->selectAll();
    QTest::keyClicks(f->EdEmailContabilidade, "Contas@Firma.COM");
    // The box turns the typed capitals into lower case at once, before the save, so screen and
    // column agree.
    QCOMPARE(f->EdEmailContabilidade->text(), QString("contas@firma.com"));
    f->EdQtdLin->setFocus();
    f->EdQtdLin->selectAll();
    QTest::keyClicks(f->EdQtdLin, "22");

    // Answers the confirmation that the click below raises; without it the save would have nobody
    // to confirm it.
    Respostas::ok();
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alterações"));

    QCOMPARE(coluna("FLGDIFAL").toString(), QString("S"));
    QCOMPARE(coluna("EMAIL_CONTABILIDADE").toString(), QString("contas@firma.com"));
    QCOMPARE(coluna("QTDLIN").toInt(), 22);
    // Unchanged columns keep their values, the hidden ones and those the form never writes.
    QCOMPARE(coluna("PERPIS").toDouble(), 0.65);
    QCOMPARE(coluna("CONPLC").toString(), QString("1.1.01"));
    QCOMPARE(coluna("VALCOT").toDouble(), 5.1234);
    QCOMPARE(coluna("PATHXML").toString(), QString("/dados/xml"));
    // The certificate password is kept apart by the database, read only through its procedure.
    QCOMPARE(Database::scalar("execute procedure FAT_SENHA_CERTIFICADO").toString(), QString("segredo"));
    QCOMPARE(coluna("FLG_DEL_TITULOS").toString(), QString("*"));
    // The stray row is not touched.
    QCOMPARE(coluna("FLGDIFAL", 2).toString(), QString("N"));
    QCOMPARE(coluna("QTDLIN", 2).toInt(), 7);
    QVERIFY(coluna("EMAIL_CONTABILIDADE", 2).isNull());
    // Back in edit for the next change.
    QCOMPARE(f->FatPar->state(), Query::Edit);
    // Asks the form for its own focus widget, which is known even if the window is not active. The
    // last box edited was EdQtdLin, so the save itself moved the focus back to the first control.
    QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->cbFlgCot));
    QVERIFY(!TransactionScope::active());
}

void TestManPar::salvarCanceladoNaoGrava()
{
    TfmManPar *f = abre();
    f->cbFlgDifal->setFocus();
    QTest::keyClick(f->cbFlgDifal, Qt::Key_Space);
    // Refusing the confirmation must leave the table at 'N' while the box keeps its tick, so the
    // user can go on editing and save later.
    Respostas::cancela();
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    QCOMPARE(coluna("FLGDIFAL").toString(), QString("N"));
    QVERIFY(f->cbFlgDifal->isChecked()); // still being edited
}

// No reply is queued here: the close button is expected to drop the edits without asking.
void TestManPar::fecharDescartaAlteracoes()
{
    TfmManPar *f = abre();
    f->cbFlgDifal->setFocus();
    QTest::keyClick(f->cbFlgDifal, Qt::Key_Space);
    f->EdQtdNot->setFocus();
    f->EdQtdNot->selectAll();
    QTest::keyClicks(f->EdQtdNot, "99");
    QTest::mouseClick(f->bFechar, Qt::LeftButton);
    // The macro keeps the event loop running while it polls, which a deferred deletion needs. From
    // here on f points to a destroyed object and must not be used.
    QTRY_VERIFY(m_form.isNull()); // closing frees the form
    QCOMPARE(coluna("FLGDIFAL").toString(), QString("N"));
    QCOMPARE(coluna("QTDNOT").toInt(), 66);
}

void TestManPar::tabelaVaziaInsereALinha()
{
    // Has to run before abre(), since the form chooses between Edit and Insert when it opens.
    TestDatabase::run("delete from FatPar;");
    TfmManPar *f = abre();
    QCOMPARE(f->FatPar->state(), Query::Insert);
    QVERIFY(!f->cbFlgCot->isChecked());
    QVERIFY(!f->EdCodTmo->isEnabled()); // no conversion yet
    f->cbFlgCot->setFocus();
    QTest::keyClick(f->cbFlgCot, Qt::Key_Space);
    QVERIFY(f->EdCodTmo->isEnabled());
    f->EdQtdLin->setFocus();
    QTest::keyClicks(f->EdQtdLin, "18");
    f->cbImpRef->setFocus();
    // In a new row the combo starts with nothing chosen, so index 0 has to be picked explicitly to
    // get 'Sim'.
    QCOMPARE(f->cbImpRef->currentText(), QString());
    f->cbImpRef->setCurrentIndex(0);
    QCOMPARE(f->cbImpRef->currentText(), QString("Sim"));
    Respostas::ok();
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    QCOMPARE(Database::scalar("select count(*) from FatPar").toInt(), 1);
    // coluna() looks for ID_FATPAR 1, so these reads also prove that the inserted row received
    // that key, although the test never typed it.
    QCOMPARE(coluna("FLGCOT").toString(), QString("Sim"));
    QCOMPARE(coluna("QTDLIN").toInt(), 18);
    QCOMPARE(coluna("IMPREF").toString(), QString("Sim"));

    // The next save changes the row it inserted.
    QCOMPARE(f->FatPar->state(), Query::Edit);
    // A second change on the same open form: the count must stay at 1, which shows an update and
    // not another insert, and QTDLIN must still hold the 18 from the first save.
    f->cbFlgDifal->setFocus();
    QTest::keyClick(f->cbFlgDifal, Qt::Key_Space);
    Respostas::ok();
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    QCOMPARE(Database::scalar("select count(*) from FatPar").toInt(), 1);
    QCOMPARE(coluna("FLGDIFAL").toString(), QString("S"));
    QCOMPARE(coluna("QTDLIN").toInt(), 18);
}

void TestManPar::conversaoDeMoedasHabilitaControles()
{
    TfmManPar *f = abre();
    // The four controls that depend on cbFlgCot. Their disabled state is shown by bold type as
    // well, so both properties have to flip together, and flip back when the box is ticked again.
    const QList<QWidget *> moeda{f->EdCodTmo, f->cbNomTmo, f->EdValCot, f->cbTipTmo};
    for (QWidget *w : moeda) {
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!w->font().bold());
    }
    QTest::keyClick(f->cbFlgCot, Qt::Key_Space);
    QVERIFY(!f->cbFlgCot->isChecked());
    for (QWidget *w : moeda) {
        // The object name goes into the failure text, since the loop would otherwise not tell
        // which control failed.
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(w->font().bold());
    }
    QTest::keyClick(f->cbFlgCot, Qt::Key_Space);
    for (QWidget *w : moeda) {
        QVERIFY(w->isEnabled());
        QVERIFY(!w->font().bold());
    }
}

// The "antes" values must match row 1 of the fixture, and "depois" is what one toggle has to
// store. Both are QVariant because some flags are numbers and others text; the test compares them
// as strings.
void TestManPar::checkBoxesGravamSeusValores_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("antes");
    QTest::addColumn<QVariant>("depois");
    QTest::newRow("FLGCOT") << "cbFlgCot" << "FLGCOT" << QVariant("Sim") << QVariant("Nao");
    QTest::newRow("CONSPEDXNOTA") << "cbConsPedxNota" << "CONSPEDXNOTA" << QVariant(1) << QVariant(0);
    QTest::newRow("FLG_PLAN_IMPORT") << "cbFlgPlanImport" << "FLG_PLAN_IMPORT" << QVariant("N") << QVariant("S");
    QTest::newRow("FLGDIFAL") << "cbFlgDifal" << "FLGDIFAL" << QVariant("N") << QVariant("S");
    // Unchecked is one blank, stored as the form writes it (only an empty text is null).
    QTest::newRow("FLG_DEL_TITULOS") << "cbFlgDelTitulos" << "FLG_DEL_TITULOS" << QVariant("*") << QVariant(" ");
    QTest::newRow("SUPRIMIR_ZEROS") << "cbSuprimirZeros" << "SUPRIMIR_ZEROS" << QVariant(0) << QVariant(1);
}

void TestManPar::checkBoxesGravamSeusValores()
{
    QFETCH(QString, caixa);
    // This local hides the helper function of the same name, hence the :: in the call further
    // down.
    QFETCH(QString, coluna);
    QFETCH(QVariant, antes);
    QFETCH(QVariant, depois);
    TfmManPar *f = abre();
    // Finds the box by its object name, so renaming a control in the form also means changing the
    // data table.
    auto *c = f->findChild<QCheckBox *>(caixa);
    QVERIFY(c);
    QCOMPARE(::coluna(coluna).toString(), antes.toString());
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
    Respostas::ok();
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    // Bypasses coluna() and its cleaning step: the unchecked FLG_DEL_TITULOS must come back as
    // exactly one blank, and not as null.
    QSqlQuery gravado = Database::exec(QString("select %1 from FatPar where ID_FATPAR = 1").arg(coluna));
    QVERIFY(gravado.next());
    QVERIFY(!gravado.value(0).isNull());
    QCOMPARE(gravado.value(0).toString(), depois.toString());
}

// The edit under test is always to QTDLIN. A foreign change to QTDNOT can be merged with it, while
// one to QTDLIN itself is a conflict.
void TestManPar::duasMesas_data()
{
    QTest::addColumn<QString>("outraMesa");
    QTest::addColumn<bool>("conflito");
    QTest::newRow("other desk changed the note lines") << "update FatPar set QTDNOT = 70 where ID_FATPAR = 1" << false;
    QTest::newRow("other desk changed the item lines") << "update FatPar set QTDLIN = 21 where ID_FATPAR = 1" << true;
}

void TestManPar::duasMesas()
{
    // Two desks open "Parametros"; the other one saves first.
    QFETCH(QString, outraMesa);
    QFETCH(bool, conflito);
    // The form must load its values before the other desk writes; otherwise it would start from
    // the new values and there would be nothing stale to detect.
    TfmManPar *f = abre();
    {
        // A second named connection plays the other desk, with its own transaction. The inner
        // block destroys the connection and query objects before removeDatabase() is called,
        // because Qt requires that no object still uses a connection being removed.
        const ConnectionParams p = Database::currentParams();
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "outraMesa");
        db.setDatabaseName(p.server);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        QVERIFY(db.open());
        db.transaction();
        QSqlQuery q(db);
        QVERIFY(q.exec(outraMesa));
        // Releases the statement before the commit ends its transaction.
        q.finish();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("outraMesa");
    f->EdQtdLin->setFocus();
    f->EdQtdLin->selectAll();
    QTest::keyClicks(f->EdQtdLin, "25");
    Respostas::ok(); // confirm
    // Queued only for the conflicting row; in the other case the spare reply would remain and fail
    // the pending check in cleanup().
    if (conflito)
        Respostas::ok(); // the conflict
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    QVERIFY(!TransactionScope::active());
    if (!conflito) {
        // The form loaded 19 and 66, the other desk stored 70, and this one typed 25. Writing
        // every column would have put 66 back over the 70.
        QCOMPARE(coluna("QTDLIN").toInt(), 25);
        QCOMPARE(coluna("QTDNOT").toInt(), 70); // not reverted
        QCOMPARE(f->EdQtdNot->text(), QString("70")); // and shown
        return;
    }
    QCOMPARE(Respostas::ultima().texto(), QString("Registro alterado por outro usuário"));
    // Three values are in play: 19 as loaded, 21 from the other desk and 25 as typed. The table
    // keeps 21, and the box keeps 25 so the typing is not lost.
    QCOMPARE(coluna("QTDLIN").toInt(), 21);
    QCOMPARE(f->FatPar->state(), Query::Edit);
    QCOMPARE(f->EdQtdLin->text(), QString("25"));
}

// The constraint is accepted because the fixture rows hold 19 and 7, both under 100. It disappears
// with this test's database, so no other test meets it.
void TestManPar::erroDoBancoMantemOsValores()
{
    // A constraint the database adds refuses the value; the form keeps what was typed.
    TestDatabase::run("alter table FatPar add constraint CK_TESTE_QTDLIN check (QTDLIN < 100);");
    TfmManPar *f = abre();
    f->EdQtdLin->setFocus();
    f->EdQtdLin->selectAll();
    QTest::keyClicks(f->EdQtdLin, "500");
    Respostas::ok(); // confirm
    Respostas::ok(); // the error message
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    QCOMPARE(coluna("QTDLIN").toInt(), 19);
    QCOMPARE(Respostas::ultima().texto(), QString("Operação não Pode ser Realizada - Regras de Dados estão sendo Violadas "));
    QCOMPARE(f->FatPar->state(), Query::Edit);
    // The refused 500 stays in the query's edit buffer as well as on screen, while the table still
    // has 19.
    QCOMPARE(f->FatPar->value("QTDLIN").toInt(), 500);
    QVERIFY(!TransactionScope::active());
    // Corrected, it saves.
    f->EdQtdLin->setFocus();
    f->EdQtdLin->selectAll();
    QTest::keyClicks(f->EdQtdLin, "50");
    Respostas::ok();
    QTest::mouseClick(f->bSalvar, Qt::LeftButton);
    QCOMPARE(coluna("QTDLIN").toInt(), 50);
}

// The moc include must stay below: the Q_OBJECT class is declared in this .cpp, so its generated
// code has to be compiled here as well.
QUARVEL_TEST_MAIN(TestManPar)
#include "tst_manpar.moc"
