/*
 * Drives a form with a record navigator, edits and a grid over a query with cached updates, on a
 * test database holding 1-ALFA, 2-BETA and 3-GAMA. A case usually calls abre(), which opens the
 * form under a string of rights and stops on code 2, then acts through keys, clicks or direct
 * calls. Answers to message boxes are queued in Respostas before the action that opens the box,
 * and the text shown is read back afterwards. Outcomes are compared on two sides: the query and
 * controls in memory, and the table itself through nomes(). The last case builds its own small
 * window to test typing into bound edits without a navigator.
 */
#include <QAbstractItemModelTester>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/ThDBEdit.h"
#include "formteste_fixture.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"

namespace {
// Runs its own select instead of asking the form's query, so a change still held in the query's
// cache does not show here. Sorted by code, the list has fixed positions: index 1 is "2-BETA" on a
// fresh database.
QStringList nomes()
{
    QStringList out;
    QSqlQuery q = Database::exec("select CodCli || '-' || NomCli from TstCli order by CodCli");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void tecla(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
}

class TestNavegadores : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first case, so the error handling it installs is in
    // force for every case.
    void initTestCase() { InstalaTratamentoErros(); }
    void init();
    void cleanup();

    // Qt Test pairs a slot with its rows by name alone: direitos() runs once for each row of
    // direitos_data(). Renaming one of the two without the other breaks the pair.
    void direitos_data();
    void direitos();
    void escCancelaEdicao();
    void edicaoRecusadaDescartaAlteracoes();
    void recusaAntesDeMudarAQuery_data();
    void recusaAntesDeMudarAQuery();
    void doisTratadoresDeBeforeEdit();
    void formularioDestruidoComAQueryEmEdicao_data();
    void formularioDestruidoComAQueryEmEdicao();
    void salvarReencontraORegistro();
    void salvarReleSoORegistro();
    void falhaAoSalvarMantemOQueFoiDigitado();
    void falhaAoExcluirMostraORegistro();
    void chaveDoRegistro_data();
    void chaveDoRegistro();
    void fecharComAlteracoesPergunta();
    void tag333NaoExclui();
    void botoesVisiveis();
    void navegacao();
    void beforeSalvaPodeAbandonar();
    void digitarIniciaEdicaoSemReescrever_data();
    void digitarIniciaEdicaoSemReescrever();

private:
    void abre(const QString &direitos);
    // Declared before m_form, so that the form, destroyed in reverse order, goes while the
    // database still exists, even if cleanup() did not get that far.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfmTstCli> m_form;
};

// Each case starts on a new database, so codes and names written by one do not reach the next.
// Clearing Respostas keeps an answer left unused by a failed case from answering a box in this
// one.
void TestNavegadores::init()
{
    m_db.reset(new TestDatabase(false, kFixtureTstCli));
    Respostas::limpa();
}

// The form goes first because its queries work on the database. The check between the two catches
// a case that ends with a modal window still waiting.
void TestNavegadores::cleanup()
{
    m_form.reset();
    QCOMPARE(ModalRunner::pending(), 0);
    m_db.reset();
}

// The rights are set before the form is constructed, so that it is built under them. The case then
// starts in Browse on the middle record, recNo 1 counting from 0, which leaves a neighbour on
// either side for moves and deletes.
void TestNavegadores::abre(const QString &direitos)
{
    gDireitos = direitos;
    m_form.reset(new TfmTstCli);
    m_form->show();
    m_form->activateWindow();
    // Qt gives keyboard focus only inside the active window; without this wait focusWidget() could
    // still be null in the check below.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->quCli->locate("CODCLI", 2);
    m_form->EdNomCli->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_form->EdNomCli);
}

// Crosses four rights strings with four actions, 16 rows. The position of an action in acoes is
// its letter in the string: "NSNSS" allows "altera" (index 1, S) and refuses "exclui" (index 2,
// N). The fifth letter is S throughout and no row depends on it.
void TestNavegadores::direitos_data()
{
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("permitido");
    const QList<QPair<QString, QString>> casos = {{"SSSSS", "SSSS"}, {"SNNNS", "SNNN"}, {"NSNSS", "NSNS"}, {"NNNNS", "NNNN"}};
    const QStringList acoes = {"inclui", "altera", "exclui", "imprime"};
    for (const auto &[direitos, esperado] : casos)
        for (int i = 0; i < acoes.size(); ++i)
            QTest::addRow("%s %s", qPrintable(direitos), qPrintable(acoes[i]))
                << direitos << acoes[i] << (esperado.at(i) == 'S');
}

// Runs one action and checks both outcomes. Where it is refused, the query and the table must be
// as before; where it is allowed, the stored rows or the print count must show it.
void TestNavegadores::direitos()
{
    QFETCH(QString, direitos);
    QFETCH(QString, acao);
    QFETCH(bool, permitido);
    abre(direitos);
    TfmTstCli &f = *m_form;
    const QStringList antes = nomes();
    // The delete refusal is worded with "Opção" and the others with "Opcão". The comparison is
    // exact, so both spellings are needed.
    const QString recusa = acao == "exclui" ? "Usuario Não Possui Acesso a Opção" : "Usuario Não Possui Acesso a Opcão";

    if (acao == "inclui") {
        // Queued before the key is sent, because the refusal opens its box while the key is still
        // being handled.
        if (!permitido)
            Respostas::ok();
        tecla(f.EdNomCli, Qt::Key_I, Qt::ControlModifier);
        if (!permitido) {
            QCOMPARE(Respostas::ultima().texto(), recusa);
            QCOMPARE(f.quCli->state(), Query::Browse);
            return;
        }
        QCOMPARE(f.quCli->state(), Query::Insert);
        f.EdCodCli->setFocus();
        // A code above the existing 1 to 3 puts the new row last in nomes(), which is why the
        // expected list is simply antes with one item added.
        QTest::keyClicks(f.EdCodCli, "7");
        tecla(f.EdCodCli, Qt::Key_Return); // Enter moves to the name
        QCOMPARE(QApplication::focusWidget(), f.EdNomCli);
        QTest::keyClicks(f.EdNomCli, "DELTA");
        tecla(f.EdNomCli, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.quCli->state(), Query::Browse);
        QCOMPARE(nomes(), antes + QStringList{"7-DELTA"});
        QCOMPARE(f.quCli->value("CODCLI").toInt(), 7); // the saved record is current again
        QCOMPARE(f.EdNomCli->text(), QString("DELTA"));
    } else if (acao == "altera") {
        // Nothing is selected and the cursor is at the end, so the letter is appended: BETA
        // becomes BETAX.
        QTest::keyClicks(f.EdNomCli, "X");
        if (!permitido) {
            // Without the alter right typing does not even start an edit.
            QCOMPARE(f.quCli->state(), Query::Browse);
            QCOMPARE(f.EdNomCli->text(), QString("BETA"));
            QVERIFY(!f.nav->Salvar());
            return;
        }
        QCOMPARE(f.quCli->state(), Query::Edit);
        QVERIFY(f.nav->Salvar());
        tecla(f.EdNomCli, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(nomes().at(1), QString("2-BETAX"));
        QCOMPARE(f.quCli->value("CODCLI").toInt(), 2);
    } else if (acao == "exclui") {
        // The two outcomes open different boxes: the allowed delete asks for confirmation and
        // needs a yes, the refused one shows a message that needs an OK.
        if (permitido)
            Respostas::sim();
        else
            Respostas::ok();
        tecla(f.EdNomCli, Qt::Key_E, Qt::ControlModifier);
        if (!permitido) {
            QCOMPARE(Respostas::ultima().texto(), recusa);
            QCOMPARE(nomes(), antes);
            return;
        }
        QCOMPARE(Respostas::ultima().texto(), QString("Confirma Exclusão ?"));
        QCOMPARE(nomes(), (QStringList{"1-ALFA", "3-GAMA"}));
        QCOMPARE(f.quCli->recordCount(), 2);
    } else {
        if (!permitido)
            Respostas::ok();
        // When printing is allowed no answer is queued, since no box is expected; the form's
        // counter impressoes is the only trace of the print.
        QTest::mouseClick(f.nav->navImprime, Qt::LeftButton);
        QCOMPARE(f.impressoes, permitido ? 1 : 0);
        if (!permitido)
            QCOMPARE(Respostas::ultima().texto(), recusa);
    }
}

// Typing alone takes the query to Edit and enables the cancel button. Esc must then undo it in
// three places: the text shown, the field value and the list of pending updates.
void TestNavegadores::escCancelaEdicao()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    QTest::keyClicks(f.EdNomCli, "ZZ");
    QCOMPARE(f.quCli->state(), Query::Edit);
    QVERIFY(f.nav->sbCancela->isEnabled());
    tecla(f.EdNomCli, Qt::Key_Escape);
    QCOMPARE(f.quCli->state(), Query::Browse);
    QCOMPARE(f.EdNomCli->text(), QString("BETA"));
    QCOMPARE(f.quCli->value("NOMCLI").toString(), QString("BETA"));
    QVERIFY(!f.quCli->updatesPending());
    // Browsing, Esc is left to the form: nothing changes.
    tecla(f.EdNomCli, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QCOMPARE(f.quCli->recNo(), 1);
}

// With the insert right but not the alter right, edit() is refused while a new record can still be
// saved. edit() is called directly here, so the SilentAbort reaches the test instead of ending
// inside an event handler.
void TestNavegadores::edicaoRecusadaDescartaAlteracoes()
{
    abre("SNNNS");
    TfmTstCli &f = *m_form;
    Respostas::ok();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, f.quCli->edit());
    QCOMPARE(Respostas::ultima().texto(), QString("Usuario Não Possui Acesso a Opcão"));
    QCOMPARE(f.quCli->state(), Query::Browse);
    QVERIFY(!f.nav->Salvar());
    // A new record may be saved with the insert right alone.
    f.nav->SBIncluiClick();
    f.quCli->setValue("CODCLI", 9);
    f.quCli->setValue("NOMCLI", "NOVO");
    f.nav->SBSalvaClick();
    QVERIFY(nomes().contains("9-NOVO"));
}

// Letter 1 is the insert right and letter 2 the alter right, the order used in direitos_data().
// The last row edits a record that exists only in the cache, so it depends on letter 1 although
// the call is edit().
void TestNavegadores::recusaAntesDeMudarAQuery_data()
{
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<QString>("acao");
    QTest::newRow("insert without letter 1") << "NSNSS" << "insert";
    QTest::newRow("append without letter 1") << "NSNSS" << "append";
    QTest::newRow("edit without letter 2") << "SNNNS" << "edit";
    QTest::newRow("typing without letter 2") << "SNNNS" << "typing";
    QTest::newRow("edit of a cached insert without letter 1") << "NSNSS" << "edit cached insert";
}

/// A refusal for rights comes before the query changes: the query stays as it was and the
/// grid that shows it sees no half change (the model tester fails the case on any).
void TestNavegadores::recusaAntesDeMudarAQuery()
{
    QFETCH(QString, direitos);
    QFETCH(QString, acao);
    abre(direitos);
    TfmTstCli &f = *m_form;
    QAbstractItemModelTester tester(f.grCli->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (acao == "edit cached insert") {
        // A record inserted in the cache (as code may do) needs the insert right to be changed.
        gDireitos = "SSSSS";
        // Full rights are needed for a moment, because append() on the next line goes through the
        // same check that this case tests.
        f.nav->Permissao = "SSSSS";
        f.quCli->append();
        f.quCli->setValue("CODCLI", 8);
        f.quCli->setValue("NOMCLI", "OITO");
        f.quCli->post();
        // Only Permissao goes back to the row's rights; gDireitos stays at "SSSSS". The refusal
        // still comes, so the navigator's own property decides it.
        f.nav->Permissao = direitos;
        QVERIFY(f.quCli->updatesPending());
    }
    // Counted after the cached insert, so it is 4 in that case and 3 in the others.
    const int linhas = f.quCli->recordCount();
    Respostas::ok();
    if (acao == "insert")
        QVERIFY_THROWS_EXCEPTION(SilentAbort, f.quCli->insert());
    else if (acao == "append")
        QVERIFY_THROWS_EXCEPTION(SilentAbort, f.quCli->append());
    else if (acao == "typing") {
        // Without this, typing under "SNNNS" would not try to edit at all, and no refusal would
        // appear. The key passes through event handling, so there is no exception to expect here:
        // the message box and the unchanged text show the refusal.
        f.dsCli->setAutoEdit(true); // as if the form had left automatic editing on
        QTest::keyClicks(f.EdNomCli, "X");
        QCOMPARE(f.EdNomCli->text(), QString("BETA"));
    } else
        QVERIFY_THROWS_EXCEPTION(SilentAbort, f.quCli->edit());
    QCOMPARE(Respostas::ultima().texto(), QString("Usuario Não Possui Acesso a Opcão"));
    QCOMPARE(f.quCli->state(), Query::Browse);
    QVERIFY(!f.nav->Salvar());
    // The changes not saved are dropped with the refusal.
    QVERIFY(!f.quCli->updatesPending());
    // The refusal also drops the cached record, 4 - 1 = 3, so every row of the table of cases ends
    // with the three original records.
    QCOMPARE(f.quCli->recordCount(), acao == "edit cached insert" ? linhas - 1 : linhas);
    QCOMPARE(f.grCli->model()->rowCount(), f.quCli->recordCount());
    QCOMPARE(nomes(), (QStringList{"1-ALFA", "2-BETA", "3-GAMA"}));
}

/// The form's own beforeEdit and the navigator's check both run; the navigator's goes with it.
void TestNavegadores::doisTratadoresDeBeforeEdit()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    int doFormulario = 0;
    // Despite the "=", the assignment adds a handler: the navigator's own stays in place, which
    // makes the count 2.
    f.quCli->beforeEdit = [&](Query &) { ++doFormulario; };
    QCOMPARE(f.quCli->beforeEdit.count(), 2);
    f.quCli->edit();
    QCOMPARE(doFormulario, 1);
    // Back to Browse, so that the next edit() starts a new edit and fires beforeEdit again.
    f.quCli->cancel();

    // Without the alter right the navigator refuses first: the form's handler does not run.
    f.nav->Permissao = "SNNNS";
    Respostas::ok();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, f.quCli->edit());
    QCOMPARE(doFormulario, 1);

    // Bound to another data source, the navigator checks that one's query only.
    f.nav->setDataSource(f.dsAux);
    QCOMPARE(f.quCli->beforeEdit.count(), 1);
    QCOMPARE(f.quAux->beforeEdit.count(), 1);
    // Permissao is still "SNNNS". This edit passes because the navigator has moved to dsAux and
    // left quCli with the form's handler alone.
    f.quCli->edit();
    QCOMPARE(doFormulario, 2);
    f.quCli->cancel();
    // Binding it back restores the check on quCli, so that deleting the navigator below has
    // something to remove.
    f.nav->setDataSource(f.dsCli);

    // The navigator goes: its check goes with it.
    delete f.nav;
    // Cleared by hand so that nothing reaches the deleted navigator through the form.
    f.nav = nullptr;
    QCOMPARE(f.quCli->beforeEdit.count(), 1);
    // The rights last set would have refused this edit; it goes through because the check was
    // removed together with the navigator.
    f.quCli->edit();
    QCOMPARE(f.quCli->state(), Query::Edit);
    QCOMPARE(doFormulario, 3);
    f.quCli->cancel();
}

// Two states by three orders of destruction, six rows. In the "navigator" rows the data source is
// left for the form to destroy.
void TestNavegadores::formularioDestruidoComAQueryEmEdicao_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("primeiro");
    for (const char *estado : {"edit", "insert"})
        for (const char *primeiro : {"query", "datasource", "navigator"})
            QTest::addRow("%s, %s first", estado, primeiro) << QString(estado) << QString(primeiro);
}

/// A form whose query and data source go before the navigator, edits and grid that show
/// them, with a record being typed: nothing reads them once gone.
void TestNavegadores::formularioDestruidoComAQueryEmEdicao()
{
    QFETCH(QString, estado);
    QFETCH(QString, primeiro);
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    QAbstractItemModelTester tester(f.grCli->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (estado == "insert")
        f.nav->SBIncluiClick();
    // Set explicitly so that the letter goes into the name in both states, whatever had the focus
    // after the insert.
    f.EdNomCli->setFocus();
    QTest::keyClicks(f.EdNomCli, "X");
    QVERIFY(f.quCli->state() == Query::Edit || f.quCli->state() == Query::Insert);
    if (primeiro == "query") {
        // Deleting a child object by hand takes it off its parent's list, so m_form.reset() at the
        // end does not delete it a second time.
        delete f.quCli;
        delete f.dsCli;
    } else if (primeiro == "datasource") {
        delete f.dsCli;
        delete f.quCli;
    } else {
        delete f.nav;
        f.nav = nullptr;
        delete f.quCli;
    }
    QCOMPARE(f.grCli->model()->rowCount(), 0);
    QVERIFY(!f.grCli->selectedField());
    QVERIFY(!FieldBinding::of(f.EdNomCli)->field());
    f.EdCodCli->setFocus(); // leaving the edit writes nothing anywhere
    // Done here and not left to cleanup(), so that the form is destroyed while the model tester is
    // still attached.
    m_form.reset();
}

// Saving a record whose own key changed from 2 to 20: looking it up by the old code would find
// nothing. It must also keep recNo 1, although 20 is now the highest code, and fire OnSalva and
// OnUpdates once each.
void TestNavegadores::salvarReencontraORegistro()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    f.quCli->last();
    f.quCli->first();
    f.quCli->locate("CODCLI", 2);
    f.quCli->edit();
    f.quCli->setValue("CODCLI", 20);
    int salvos = 0, updates = 0;
    f.nav->OnSalva = [&](QObject *) { ++salvos; };
    f.nav->OnUpdates = [&](QObject *) { ++updates; };
    f.nav->SBSalvaClick(f.nav->sbSalva);
    QCOMPARE(salvos, 1);
    QCOMPARE(updates, 1);
    // The row is read again under its new code and stays the current record, where it was.
    QCOMPARE(f.quCli->value("CODCLI").toInt(), 20);
    QCOMPARE(f.quCli->value("NOMCLI").toString(), QString("BETA"));
    QCOMPARE(f.quCli->recNo(), 1);
    QCOMPARE(f.EdCodCli->text(), QString("20"));
}

// After a save only the saved record is read again. The trigger's 'XX' shows in the current row,
// while the new name of code 1 and the added code 4 do not appear in the query. The script
// switches the terminator to ^ because the trigger body contains a semicolon.
void TestNavegadores::salvarReleSoORegistro()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    // Written by another desk after this one read the table.
    TestDatabase::run("SET TERM ^ ;\n"
                      "create trigger TstCli_Uf for TstCli before update as begin new.UfCli = 'XX'; end^\n"
                      "SET TERM ; ^\n"
                      "insert into TstCli values (4, 'DELTA', 'SP', null);\n"
                      "update TstCli set NomCli = 'ALFA 2' where CodCli = 1;");
    QTest::keyClicks(f.EdNomCli, "X");
    tecla(f.EdNomCli, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Browse);
    QCOMPARE(f.quCli->value("CODCLI").toInt(), 2);
    QCOMPARE(f.quCli->value("UFCLI").toString(), QString("XX")); // what the database made of the row
    QCOMPARE(f.quCli->recordCount(), 3);                           // the table was not read again
    // Row 0, column 1 is the name of code 1. It still reads ALFA in the query, while nomes()
    // already gives "ALFA 2".
    QCOMPARE(f.quCli->valueAt(0, 1).toString(), QString("ALFA"));
    QCOMPARE(nomes(), (QStringList{"1-ALFA 2", "2-BETAX", "3-GAMA", "4-DELTA"}));

    // A delete reads nothing either; the next record becomes current.
    Respostas::sim();
    tecla(f.EdNomCli, Qt::Key_E, Qt::ControlModifier);
    // The query goes from 3 rows to 2 while the table goes from 4 to 3; code 4 is still unknown to
    // the query.
    QCOMPARE(f.quCli->recordCount(), 2);
    QCOMPARE(f.quCli->value("CODCLI").toInt(), 3);
    QCOMPARE(nomes(), (QStringList{"1-ALFA 2", "3-GAMA", "4-DELTA"}));
}

// A duplicate key makes the save fail in the database. The transaction must be closed, yet the
// query stays in Insert with the typed text, so that the user can correct the code and save the
// same record.
void TestNavegadores::falhaAoSalvarMantemOQueFoiDigitado()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    tecla(f.EdNomCli, Qt::Key_I, Qt::ControlModifier);
    f.EdCodCli->setFocus();
    QTest::keyClicks(f.EdCodCli, "1"); // already taken
    f.EdNomCli->setFocus();
    QTest::keyClicks(f.EdNomCli, "REPETIDO");
    Respostas::ok();
    tecla(f.EdNomCli, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Respostas::mostradas().size(), 1); // shown once, translated
    QVERIFY2(Respostas::ultima().texto().startsWith("Registro já cadastrado"), qPrintable(Respostas::ultima().texto()));
    QVERIFY(!TransactionScope::active());
    QCOMPARE(f.quCli->state(), Query::Insert);
    QCOMPARE(f.EdNomCli->text(), QString("REPETIDO"));
    QCOMPARE(f.EdCodCli->text(), QString("1"));
    QCOMPARE(nomes(), (QStringList{"1-ALFA", "2-BETA", "3-GAMA"}));
    // Corrected, the same record saves.
    f.EdCodCli->setFocus();
    // Selects the rejected "1" so that "8" replaces it; typed at the end it would give "18".
    f.EdCodCli->selectAll();
    QTest::keyClicks(f.EdCodCli, "8");
    tecla(f.EdCodCli, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Browse);
    QCOMPARE(nomes().last(), QString("8-REPETIDO"));
    QCOMPARE(f.quCli->value("CODCLI").toInt(), 8);
}

// The row in TstRef refers to code 2, so the foreign key makes the database refuse the delete. The
// click handler is called directly, which lets DbError reach the test. Afterwards there must be no
// open transaction and no pending delete, and the query must still hold three records.
void TestNavegadores::falhaAoExcluirMostraORegistro()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    TestDatabase::run("create table TstRef (CodCli integer references TstCli(CodCli));\n"
                      "insert into TstRef values (2);");
    Respostas::sim();
    QVERIFY_THROWS_EXCEPTION(DbError, f.nav->SBExcluiClick());
    QVERIFY(!TransactionScope::active());
    QCOMPARE(f.quCli->recordCount(), 3);
    QVERIFY(!f.quCli->updatesPending());
    QCOMPARE(nomes().size(), 3);
}

// The expected key follows the :OLD_ parameters of the delete statement, in their order and joined
// by semicolons, however the statement is broken into lines. Without a delete statement the key is
// empty.
void TestNavegadores::chaveDoRegistro_data()
{
    QTest::addColumn<QString>("deleteSql");
    QTest::addColumn<QString>("chave");
    QTest::newRow("one per line") << "delete from TstCli\nwhere\n  CodCli = :OLD_CODCLI and\n  NomCli = :OLD_NOMCLI"
                                  << "CODCLI;NOMCLI";
    QTest::newRow("both on one line") << "delete from TstCli where CodCli = :OLD_CODCLI and NomCli = :OLD_NOMCLI"
                                      << "CODCLI;NOMCLI";
    QTest::newRow("none") << "" << "";
}

// ChaveDoRegistro() returns field names and their values in matching order: "CODCLI;NOMCLI" goes
// with 2 and "BETA". With true as second argument the result is NOMCLI alone, even in the row that
// has no delete statement.
void TestNavegadores::chaveDoRegistro()
{
    QFETCH(QString, deleteSql);
    QFETCH(QString, chave);
    Query q;
    q.setSql("select CodCli, NomCli from TstCli order by CodCli");
    q.setDeleteSql(deleteSql);
    q.setInsertSql("insert into TstCli (CodCli, NomCli)\nvalues (:CODCLI,\n :NOMCLI)");
    q.open();
    // open() leaves the query on code 1; one step brings it to code 2, whose values are compared
    // below.
    q.next();
    const auto k = ThDBNavigator::ChaveDoRegistro(q, false, ":NOMCLI");
    QCOMPARE(k.first, chave);
    if (!chave.isEmpty())
        QCOMPARE(k.second, (QVariantList{2, "BETA"}));
    const auto novo = ThDBNavigator::ChaveDoRegistro(q, true, ":NOMCLI");
    QCOMPARE(novo.first, QString("NOMCLI"));
    QCOMPARE(novo.second, QVariantList{"BETA"});
}

void TestNavegadores::fecharComAlteracoesPergunta()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    QTest::keyClicks(f.EdNomCli, "Q");
    // Cancelling keeps the window open and the change pending, which is why the second click asks
    // again and needs an answer of its own.
    Respostas::cancela();
    QTest::mouseClick(f.nav->navFim, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Perda de Alterações?"));
    QVERIFY(f.isVisible());
    Respostas::ok();
    QTest::mouseClick(f.nav->navFim, Qt::LeftButton);
    QVERIFY(!f.isVisible());
}

// With Tag at 333 the delete button fires OnExclui and then OnUpdates, but the row stays in the
// table. Comparing the list checks the order of the two events as well as their number.
void TestNavegadores::tag333NaoExclui()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    f.nav->Tag = 333;
    QStringList eventos;
    f.nav->OnExclui = [&](QObject *) { eventos << "exclui"; };
    f.nav->OnUpdates = [&](QObject *) { eventos << "updates"; };
    Respostas::sim();
    f.nav->SBExcluiClick();
    QCOMPARE(eventos, (QStringList{"exclui", "updates"}));
    QCOMPARE(nomes().size(), 3);
}

// Works on navigators with no form or data source. A button left out of the set is shrunk to 0 by
// 0, and the save button starts disabled.
void TestNavegadores::botoesVisiveis()
{
    ThDBNavigator nav;
    nav.SetEnabledButtons({nbInclui, nbSalva, nbCancela, nbFim});
    QCOMPARE(nav.navImprime->size(), QSize(0, 0));
    QCOMPARE(nav.sbInicio->size(), QSize(0, 0));
    QCOMPARE(nav.navFim->geometry(), QRect(306, 6, 63, 25));
    QCOMPARE(nav.sbSalva->geometry(), QRect(131, 6, 25, 25));
    QVERIFY(!nav.sbSalva->isEnabled());
    ThDBNavSpeed speed;
    // This variant has no print button, so its pointer is null and must be tested before use. The
    // close button sits 25 pixels further left than in the other navigator, 281 against 306.
    QVERIFY(!speed.navImprime);
    QCOMPARE(speed.navFim->geometry(), QRect(281, 6, 63, 25));
}

void TestNavegadores::navegacao()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    f.nav->SBInicioClick();
    QCOMPARE(f.quCli->recNo(), 0);
    QVERIFY(!f.nav->sbInicio->isEnabled() && !f.nav->sbAnterior->isEnabled());
    QVERIFY(f.nav->sbProximo->isEnabled() && f.nav->sbUltimo->isEnabled());
    f.nav->SBUltimoClick();
    QCOMPARE(f.quCli->recNo(), 2);
    QVERIFY(!f.nav->sbProximo->isEnabled() && !f.nav->sbUltimo->isEnabled());
    f.nav->SBAnteriorClick();
    QCOMPARE(f.quCli->recNo(), 1);
    QCOMPARE(f.EdNomCli->text(), QString("BETA"));
    QCOMPARE(f.grCli->currentIndex().row(), 1);
    // Choosing a row in the grid moves the record.
    f.grCli->setCurrentIndex(f.grCli->model()->index(2, 1));
    QCOMPARE(f.quCli->recNo(), 2);
    QCOMPARE(f.EdNomCli->text(), QString("GAMA"));

    // Whenever no record is being changed the four moves are enabled, at either end, except
    // right after the navigator's own move to that end.
    const auto movimentos = [&] {
        return QList<bool>{f.nav->sbInicio->isEnabled(), f.nav->sbAnterior->isEnabled(),
                           f.nav->sbProximo->isEnabled(), f.nav->sbUltimo->isEnabled()};
    };
    const QList<bool> todos{true, true, true, true}, nenhum{false, false, false, false};
    QCOMPARE(movimentos(), todos); // on the last row, reached through the grid
    // Moves the query directly, not through the navigator, so the buttons stay enabled although
    // this is the first record.
    f.quCli->first();
    QCOMPARE(movimentos(), todos);
    // There is nowhere to go back to, but the attempt made through the navigator is enough to
    // disable the two backward buttons.
    f.nav->SBAnteriorClick(); // already at the start
    QCOMPARE(movimentos(), (QList<bool>{false, false, true, true}));
    f.quCli->edit();
    QCOMPARE(movimentos(), nenhum);
    // Leaving the edit enables all four again: the pair disabled before the edit does not come
    // back disabled, even though the query is still on the first record.
    f.nav->SBCancelaClick();
    QCOMPARE(movimentos(), todos);
}

void TestNavegadores::beforeSalvaPodeAbandonar()
{
    abre("SSSSS");
    TfmTstCli &f = *m_form;
    // The handler reads the field, not the edit, so the typed text must have reached the field
    // before BeforeSalva runs. "AB" has 2 characters, below 3, and the save is abandoned; the old
    // "BETA" would have passed.
    f.nav->BeforeSalva = [&](QObject *) {
        if (f.quCli->value("NOMCLI").toString().size() < 3)
            throw SilentAbort();
    };
    f.EdNomCli->selectAll();
    QTest::keyClicks(f.EdNomCli, "AB");
    tecla(f.EdNomCli, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Edit);
    QCOMPARE(f.EdNomCli->text(), QString("AB"));
    QCOMPARE(nomes().at(1), QString("2-BETA"));
}

// Thirteen situations on three kinds of edit, 39 rows. The expected text is what a plain edit
// would show after the same keys, adapted to the letter case of the control.
void TestNavegadores::digitarIniciaEdicaoSemReescrever_data()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("posicao"); // "tudo" selected, cursor at "fim"/"inicio", "tab" into it
    QTest::addColumn<QString>("digitado"); // "<bs>": Backspace
    QTest::addColumn<QString>("texto");
    struct Caso
    {
        const char *nome, *campo, *posicao, *digitado, *texto; // texto: as a plain QLineEdit shows it
    };
    // The current record is code 2, so the amount is 2 * 250, shown as 500,00. Typing 5 at its end
    // gives "500,005" and Backspace gives "500,0".
    const Caso casos[] = {
        {"name selected", "NOMCLI", "tudo", "xy", "xy"},
        {"name, cursor at end", "NOMCLI", "fim", "xy", "BETAxy"},
        {"name, cursor at start", "NOMCLI", "inicio", "x", "xBETA"},
        {"name, Tab into it", "NOMCLI", "tab", "z", "z"},
        {"name, Backspace at end", "NOMCLI", "fim", "<bs>", "BET"},
        {"mixed case selected", "EMLCLI", "tudo", "x", "x"},
        {"mixed case, cursor at start", "EMLCLI", "inicio", "x", "xBeta@Firma.com"},
        {"mixed case, Tab into it", "EMLCLI", "tab", "y", "y"},
        {"amount selected", "VLRCLI", "tudo", "5", "5"},
        {"amount, cursor at end", "VLRCLI", "fim", "5", "500,005"},
        {"amount, Backspace at end", "VLRCLI", "fim", "<bs>", "500,0"},
        {"amount, Tab into it", "VLRCLI", "tab", "7", "7"},
        {"code selected", "CODCLI", "tudo", "5", "5"},
    };
    // A plain edit; the upper-case edit of the forms; an edit whose validator lower-cases
    // (an e-mail), so that it shows a value other than the field's.
    for (const char *controle : {"QLineEdit", "ThDBEdit", "minusculas"}) {
        for (const Caso &c : casos) {
            QString texto = c.texto;
            if (qstrcmp(controle, "ThDBEdit") == 0)
                texto = texto.toUpper();
            else if (qstrcmp(controle, "minusculas") == 0)
                texto = texto.toLower();
            QTest::addRow("%s: %s", controle, c.nome) << controle << c.campo << c.posicao << c.digitado << texto;
        }
    }
}

namespace {
class Minusculas : public QValidator
{
public:
    using QValidator::QValidator;
    // Changes the text through the reference, and QLineEdit takes the changed text back. Returning
    // Acceptable for any input means that no key is rejected.
    State validate(QString &s, int &) const override
    {
        s = s.toLower();
        return Acceptable;
    }
};
}

// The first key must start the edit without the control being filled again from the field, which
// would lose the selection or the cursor position. With BETA selected, "xy" must leave just "xy".
void TestNavegadores::digitarIniciaEdicaoSemReescrever()
{
    QFETCH(QString, controle);
    QFETCH(QString, campo);
    QFETCH(QString, posicao);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    // Declared before q and ds, which are its children but live on the stack. They are destroyed
    // first and leave its child list; in the opposite order the form would try to delete them
    // itself.
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    Query q(&form, "quCli");
    q.setSql("select CodCli, NomCli, cast(CodCli * 250 as numeric(15,2)) as VlrCli,\n"
             "  cast('Beta@Firma.com' as varchar(40)) as EmlCli from TstCli order by CodCli");
    // No update statement is set. With cached updates post() keeps the change in memory and
    // nothing here sends it to the database, so even the calculated columns can be edited.
    q.setCachedUpdates(true);
    q.field("VLRCLI").setDisplayFormat("###,##0.00");
    q.open();
    q.locate("CODCLI", 2);
    DataSource ds(&form, &q, "dsCli");
    // Lets typing start the edit; without it the query would stay in Browse.
    ds.setAutoEdit(true);
    // A neighbour on either side of the tested edit: Tab comes in from this one, and the last one
    // takes the focus away at the end. Tab follows the order in which they join the form.
    auto *antes = new QLineEdit;
    lay->addWidget(antes);
    QLineEdit *ed = nullptr;
    if (controle == "ThDBEdit") {
        auto *db = new ThDBEdit;
        db->setDataSource(&ds);
        db->setDataField(campo);
        ed = db;
    } else {
        ed = new QLineEdit;
        if (controle == "minusculas")
            ed->setValidator(new Minusculas(ed));
        bindField(ed, &ds, campo);
    }
    lay->addWidget(ed);
    auto *depois = new QLineEdit;
    lay->addWidget(depois);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    if (posicao == "tab") {
        antes->setFocus();
        tecla(antes, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ed);
        QCOMPARE(ed->selectedText(), ed->text()); // Tab selects the whole text
    } else {
        // Focus given by code does not select the text as Tab does, so the selection or cursor is
        // set by hand.
        ed->setFocus();
        QCOMPARE(QApplication::focusWidget(), ed);
        if (posicao == "tudo")
            ed->selectAll();
        else if (posicao == "fim")
            ed->end(false);
        else
            ed->home(false);
    }
    // Kept for the failure message, which shows the text before and after typing.
    const QString mostrado = ed->text();
    QCOMPARE(q.state(), Query::Browse);
    if (digitado == "<bs>")
        tecla(ed, Qt::Key_Backspace);
    else
        QTest::keyClicks(ed, digitado);
    QCOMPARE(q.state(), Query::Edit);
    QVERIFY2(ed->text() == texto, qPrintable(mostrado + " -> " + ed->text()));
    // Leaving the control writes what it shows.
    depois->setFocus();
    // The field's own conversion turns the expected text into a value, so that values are compared
    // and not strings. The check is repeated after post() because posting must not alter what was
    // written on leaving the control.
    const QVariant valor = q.field(campo).converted(texto);
    QCOMPARE(q.value(campo), valor);
    q.post();
    QCOMPARE(q.value(campo), valor);
}

QUARVEL_TEST_MAIN(TestNavegadores)
#include "tst_navegadores.moc"
