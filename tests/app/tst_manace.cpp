/*
 * Exercises the access rights editor, TfmManAce, through real key and mouse events and compares
 * what its datasets show with what the GerAce table holds. init() loads a new database from one
 * fixture and sets the global user context; tests of the form then open it with abre(), change a
 * row with escolhe() and read the stored right with tipAce(). The point checked again and again is
 * that a choice stays pending in quAcessos until bGravar writes it in a single transaction. One
 * test goes through the main menu instead, to see the same stored rights enable, refuse or
 * restrict an option. The form, the database and the globals are shared state, and cleanup() takes
 * them down in that order.
 */
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/Direitos.h"
#include "frame/FormsRegistro.h"
#include "frame/RegistroApp.h"
#include "frame/TfmManAce.h"
#include "frame/TfmManDef.h"
#include "frame/TfmManPar.h"
#include "frame/TfmManPri.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"

namespace {
// Groups 2 and 3 hold a different right for each code except FAT0301, so reading or writing the
// wrong group shows up: FAT0303 is "6-Somente Leitura" for group 2 and "1-Inserir" for group 3.
// Tests depend on these exact values and on the SeqTra order, so a changed row has to be followed
// through the expected values below.
const char *kFixture = R"(
insert into GerGUs (CODGUS, NOMGUS) values (1, 'Administradores');
insert into GerGUs (CODGUS, NOMGUS) values (2, 'Faturamento');
insert into GerGUs (CODGUS, NOMGUS) values (3, 'Consulta');
insert into GerTra (CodTra, TipTra, NomTra, SeqTra, TipOut) values ('FAT0301', 'FAT', 'Acessos', 1, 'CFG');
insert into GerTra (CodTra, TipTra, NomTra, SeqTra, TipOut) values ('FAT0303', 'FAT', 'Parametros', 2, 'FAT');
insert into GerTra (CodTra, TipTra, NomTra, SeqTra, TipOut) values ('bLiberar', 'FAT', 'Liberar', 3, 'PED');
insert into GerTra (CodTra, TipTra, NomTra, SeqTra, TipOut) values ('FAT0104', 'FAT', 'Textos', 4, '');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (1, 'FAT0301', 'FAT', '8-Livre', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT0301', 'FAT', '0-Negado', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT0303', 'FAT', '6-Somente Leitura', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'bLiberar', 'FAT', '0-Negado', 'S');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT0104', 'FAT', '8-Livre', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (3, 'FAT0301', 'FAT', '0-Negado', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (3, 'FAT0303', 'FAT', '1-Inserir', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (3, 'bLiberar', 'FAT', '8-Livre', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (3, 'FAT0104', 'FAT', '0-Negado', 'N');
)";

// Asks the database rather than the form's dataset, so a choice that is still pending does not
// appear in the result. Both group and code are needed, because the same code has a row in several
// groups.
QString tipAce(int codGUs, const QString &codTra)
{
    return Database::scalar("select TipAce from GerAce where CodGUs = :g and CodTra = :t and TipTra = 'FAT'",
                            {{"g", codGUs}, {"t", codTra}})
        .toString();
}
}

// Qt Test runs the private slots in declaration order, with initTestCase() once at the start and
// init() and cleanup() around each test and each data row. A slot ending in _data is not a test;
// it supplies the rows for the slot of the same name.
class TestManAce : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void descricao_data();
    void descricao();
    void abreGruposEAcessos();
    void gravaAlteracaoFeitaPeloTeclado();
    void botaoGuardadoOfereceDoisTipos();
    void cancelarDescarta();
    void fecharDescarta();
    void trocaDeGrupoMantemATransacao();
    void naoPrendeTransacaoNaConexao();
    void gravarEUmaTransacaoSemSobrescrever();
    void menuNegadoRecusaOpcao();
    void gradesCabemNoFormulario_data();
    void gradesCabemNoFormulario();
    void falhaAoGravarNaoAtravessaOBotao();
    void tabLevaDosGruposAosDireitos();

private:
    TfmManAce *abre();
    /// Opens the rights editor on a row and picks a kind with the keyboard.
    void escolhe(TfmManAce *f, const QString &codTra, Qt::Key tecla);
    std::unique_ptr<TestDatabase> m_db;
    // The QPointer turns null when the form is destroyed. That lets fecharDescarta() see the form
    // go, and makes the delete in cleanup() harmless when the form is already gone or was never
    // opened.
    QPointer<TfmManAce> m_form;
};

void TestManAce::initTestCase()
{
    // Installed once for the whole run, so a test that replaces the handler must put it back, as
    // falhaAoGravarNaoAtravessaOBotao() does.
    InstalaTratamentoErros();
}

void TestManAce::init()
{
    m_db = std::make_unique<TestDatabase>(false, kFixture);
    ContextoAtual().modulo = "FAT";
    // Tests that look at a group's rights switch to user 7 and group 2 themselves. LimpaGlobais()
    // in cleanup() keeps such changes from reaching the next test.
    ContextoAtual().codUsu = 1;
    gDireitos = "SSSSS";
    Respostas::limpa();
}

void TestManAce::cleanup()
{
    // The form goes before the database because its datasets work on that database.
    delete m_form;
    QCOMPARE(ModalRunner::pending(), 0);
    m_db.reset();
    LimpaGlobais();
}

TfmManAce *TestManAce::abre()
{
    // The form has no parent, so it lives until it is closed or cleanup() deletes it.
    m_form = new TfmManAce;
    m_form->show();
    QApplication::setActiveWindow(m_form);
    // Focus and key handling depend on an active window, hence the wait. QVERIFY cannot be used
    // here because it expands to a plain return and this method returns a pointer; a timeout is
    // only logged and the test goes on.
    if (!QTest::qWaitForWindowActive(m_form))
        qWarning("TfmManAce did not become the active window");
    return m_form;
}

/// The open rights editor of the grid (closed ones wait for deletion).
QComboBox *editor(TfmManAce *f)
{
    // The search has to be recursive: an item view creates its editors as children of the
    // viewport, not of the grid itself.
    for (QComboBox *cb : f->dbgAcessos->findChildren<QComboBox *>("cbTipAce"))
        if (cb->isVisible())
            return cb;
    return nullptr;
}

// Home picks the first kind and End the last, which is "0-Negado" and "8-Livre" in both the short
// and the long list. The choice reaches quAcessos at once, without leaving the cell, and the
// editor stays open, so a caller can fetch it again with editor().
void TestManAce::escolhe(TfmManAce *f, const QString &codTra, Qt::Key tecla)
{
    // The dataset row is used directly as the model row, which relies on the grid showing records
    // in dataset order.
    const int row = f->quAcessos->findRow("CODTRA", codTra);
    QVERIFY(row >= 0);
    f->dbgAcessos->setFocus();
    // Column 1 holds the rights. F2 edits the current cell, so the cell must be made current
    // before the key is sent.
    f->dbgAcessos->setCurrentIndex(f->dbgAcessos->model()->index(row, 1));
    QTest::keyClick(f->dbgAcessos->viewport(), Qt::Key_F2);
    QComboBox *cb = editor(f);
    QVERIFY(cb);
    QTest::keyClick(cb, tecla);
}

void TestManAce::descricao_data()
{
    QTest::addColumn<QString>("tipOut");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("PCP") << "PCP" << "X ( PCP )";
    QTest::newRow("CFG") << "CFG" << "X ( Geral )";
    QTest::newRow("FAT") << "FAT" << "X ( Fatura )";
    QTest::newRow("CMP") << "CMP" << "X ( Compras )";
    QTest::newRow("EST") << "EST" << "X ( Estoque )";
    QTest::newRow("REL") << "REL" << "X ( Gerencia )";
    QTest::newRow("COB") << "COB" << "X ( Cobranca )";
    QTest::newRow("EXP") << "EXP" << "X ( Expedicao )";
    QTest::newRow("PED") << "PED" << "X ( Comercial )";
    QTest::newRow("ROM") << "ROM" << "X ( Romaneios )";
    QTest::newRow("FIN") << "FIN" << "X ( Financeiro )";
    QTest::newRow("LOJ") << "LOJ" << "X ( Frente Loja )";
    // Blanks around the code are ignored, but its case is not: " FAT " still gives "X ( Fatura )",
    // while "fat" in the last row counts as unknown and leaves the bare name.
    QTest::newRow("padded") << " FAT " << "X ( Fatura )";
    QTest::newRow("blank") << "" << "X";
    QTest::newRow("unknown") << "XYZ" << "X";
    QTest::newRow("lower case") << "fat" << "X";
}

void TestManAce::descricao()
{
    QFETCH(QString, tipOut);
    QFETCH(QString, descricao);
    QCOMPARE(DescricaoTransacao("X", tipOut), descricao);
}

void TestManAce::abreGruposEAcessos()
{
    TfmManAce *f = abre();
    QCOMPARE(f->windowTitle(), QString("Acessos"));
    QCOMPARE(f->quGrupos->recordCount(), 2); // group 1 is not offered
    QCOMPARE(f->quGrupos->value("CODGUS").toInt(), 2);
    // The four rows are those of group 2 alone; without the group filter there would be nine.
    QCOMPARE(f->quAcessos->recordCount(), 4);
    // Sorted by code, the first row would be FAT0104, so this tells the two orders apart.
    QCOMPARE(f->quAcessos->value("CODTRA").toString(), QString("FAT0301")); // by SeqTra
    QCOMPARE(f->dbgAcessos->model()->headerData(0, Qt::Horizontal).toString(), QString("Descrição do Programa"));
    QCOMPARE(f->dbgAcessos->model()->headerData(1, Qt::Horizontal).toString(), QString("Direitos"));
    QCOMPARE(f->dbgGrupos->model()->headerData(0, Qt::Horizontal).toString(), QString("Descrição"));
    QCOMPARE(f->dbgGrupos->model()->headerData(1, Qt::Horizontal).toString(), QString("Código"));
    QVERIFY(!f->bGravar->isEnabled());
    QVERIFY(!f->bCancelar->isEnabled());
    QVERIFY(f->dbgGrupos->isEnabled());
    // Asks the form for its own focus child, which does not depend on the window being the active
    // one.
    QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->dbgGrupos));
}

void TestManAce::gravaAlteracaoFeitaPeloTeclado()
{
    TfmManAce *f = abre();
    escolhe(f, "FAT0303", Qt::Key_End); // the last kind: "8-Livre"
    QCOMPARE(f->quAcessos->value("TIPACE").toString(), QString("8-Livre"));
    QVERIFY(f->bGravar->isEnabled());
    QVERIFY(f->bCancelar->isEnabled());
    QVERIFY(!f->dbgGrupos->isEnabled());
    QCOMPARE(tipAce(2, "FAT0303"), QString("6-Somente Leitura")); // nothing written yet
    // Editing must not hold a transaction open, since other windows share the connection;
    // naoPrendeTransacaoNaConexao() shows the consequence.
    QVERIFY(!TransactionScope::active());

    QTest::mouseClick(f->bGravar, Qt::LeftButton);
    QCOMPARE(tipAce(2, "FAT0303"), QString("8-Livre"));
    // The neighbours of the saved row must be untouched: the same code in group 3, another code in
    // group 2, and the FlgTrg mark of a row that was not edited.
    QCOMPARE(tipAce(3, "FAT0303"), QString("1-Inserir"));
    QCOMPARE(tipAce(2, "FAT0301"), QString("0-Negado"));
    QCOMPARE(Database::scalar("select FlgTrg from GerAce where CodGUs = 2 and CodTra = 'bLiberar'").toString(),
             QString("S"));
    QVERIFY(!f->bGravar->isEnabled());
    QVERIFY(!f->bCancelar->isEnabled());
    QVERIFY(f->dbgGrupos->isEnabled());
    QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->dbgGrupos));
    QVERIFY(!TransactionScope::active());

    // The new right is what the rights check gives the group.
    ContextoAtual().codUsu = 7;
    ContextoAtual().codGUs = 2;
    // "SSSSS" follows from the "8-Livre" just saved. The former "6-Somente Leitura" would give
    // "NNNNS", as menuNegadoRecusaOpcao() shows.
    QCOMPARE(DireitosAcesso("FAT0303"), QString("SSSSS"));
}

void TestManAce::botaoGuardadoOfereceDoisTipos()
{
    TfmManAce *f = abre();
    // bLiberar already is "0-Negado", so Home changes nothing here and the call only serves to
    // open the editor. The End further down makes the real change.
    escolhe(f, "bLiberar", Qt::Key_Home);
    QComboBox *cb = editor(f);
    QCOMPARE(cb->count(), 2);
    QCOMPARE(cb->itemText(0), QString("0-Negado"));
    QCOMPARE(cb->itemText(1), QString("8-Livre"));
    QTest::keyClick(cb, Qt::Key_End);
    QCOMPARE(f->quAcessos->value("TIPACE").toString(), QString("8-Livre"));
    QTest::mouseClick(f->bGravar, Qt::LeftButton);
    QCOMPARE(tipAce(2, "bLiberar"), QString("8-Livre"));

    escolhe(f, "FAT0104", Qt::Key_Home);
    // An ordinary program offers nine kinds against the two above. The change to FAT0104 is left
    // pending and disappears with the form in cleanup().
    QCOMPARE(editor(f)->count(), 9);
}

void TestManAce::cancelarDescarta()
{
    TfmManAce *f = abre();
    escolhe(f, "FAT0303", Qt::Key_Home);
    QCOMPARE(f->quAcessos->value("TIPACE").toString(), QString("0-Negado"));
    QTest::mouseClick(f->bCancelar, Qt::LeftButton);
    QCOMPARE(f->quAcessos->value("TIPACE").toString(), QString("6-Somente Leitura"));
    QCOMPARE(tipAce(2, "FAT0303"), QString("6-Somente Leitura"));
    QVERIFY(!f->bGravar->isEnabled());
    QVERIFY(f->dbgGrupos->isEnabled());
    // Gravar after Cancelar writes nothing.
    f->bGravarClick();
    QCOMPARE(tipAce(2, "FAT0303"), QString("6-Somente Leitura"));
}

void TestManAce::fecharDescarta()
{
    TfmManAce *f = abre();
    escolhe(f, "FAT0303", Qt::Key_End);
    QTest::mouseClick(f->bFechar, Qt::LeftButton);
    // The form may be destroyed only once the event loop runs, so the check polls instead of
    // looking once. From here on f must not be used.
    QTRY_VERIFY(m_form.isNull());
    QCOMPARE(tipAce(2, "FAT0303"), QString("6-Somente Leitura"));
}

// Moving the group list from 2 to 3 must refill the rights for the new group and still stand on
// bLiberar, not fall back to the first row. Its right tells whether the rows were really read
// again: "0-Negado" in group 2, "8-Livre" in group 3.
void TestManAce::trocaDeGrupoMantemATransacao()
{
    TfmManAce *f = abre();
    f->quAcessos->locate("CODTRA", "bLiberar");
    f->dbgGrupos->setFocus();
    QTest::keyClick(f->dbgGrupos, Qt::Key_Down);
    QCOMPARE(f->quGrupos->value("CODGUS").toInt(), 3);
    QCOMPARE(f->quAcessos->param("CodGUs").toInt(), 3);
    QCOMPARE(f->quAcessos->value("CODGUS").toInt(), 3);
    QCOMPARE(f->quAcessos->value("CODTRA").toString(), QString("bLiberar"));
    QCOMPARE(f->quAcessos->value("TIPACE").toString(), QString("8-Livre"));
}

void TestManAce::naoPrendeTransacaoNaConexao()
{
    // What another window saves while the rights are being edited stays saved, whatever the
    // rights editor does afterwards.
    TfmManAce *f = abre();
    escolhe(f, "FAT0303", Qt::Key_End);
    QVERIFY(!TransactionScope::active());
    {
        TransactionScope t;
        Database::exec("insert into GerGUs (CODGUS, NOMGUS) values (9, 'Outra janela')");
        t.commit();
    }
    // If cancelling rolled back a transaction on the shared connection instead of just dropping
    // the pending rows, group 9 could be lost with it.
    QTest::mouseClick(f->bCancelar, Qt::LeftButton);
    QCOMPARE(Database::scalar("select count(*) from GerGUs where CODGUS = 9").toInt(), 1);
    m_db->reopen(); // what a fresh connection sees
    QCOMPARE(Database::scalar("select count(*) from GerGUs where CODGUS = 9").toInt(), 1);
}

void TestManAce::gravarEUmaTransacaoSemSobrescrever()
{
    // Two rows changed here; another desk changed one of them meanwhile: nothing is written,
    // the conflict is shown and both changes stay to be decided.
    TfmManAce *f = abre();
    QCOMPARE(f->quAcessos->master(), f->quGrupos);
    escolhe(f, "FAT0303", Qt::Key_End);
    escolhe(f, "FAT0104", Qt::Key_Home);
    // Changes the stored row behind the form's back: the form read "8-Livre" and wants "0-Negado",
    // while the table now says "4-Alterar".
    Database::exec("update GerAce set TipAce = '4-Alterar' where CodGUs = 2 and CodTra = 'FAT0104'");
    // The answer is set before the click because the message comes up during it, and ultima() is
    // read straight afterwards.
    Respostas::ok();
    QTest::mouseClick(f->bGravar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), QString("Registro alterado por outro usuário"));
    QVERIFY(!TransactionScope::active());
    // Nobody else touched this row, so on its own it could have been saved. It keeps its old right
    // because one conflict undoes the whole save.
    QCOMPARE(tipAce(2, "FAT0303"), QString("6-Somente Leitura"));
    QCOMPARE(tipAce(2, "FAT0104"), QString("4-Alterar"));
    QVERIFY(f->quAcessos->updatesPending());
    QVERIFY(f->bGravar->isEnabled());
    // Only the other row: it saves, and the row shows what the database holds.
    f->bCancelarClick();
    escolhe(f, "FAT0303", Qt::Key_End);
    QTest::mouseClick(f->bGravar, Qt::LeftButton);
    QCOMPARE(tipAce(2, "FAT0303"), QString("8-Livre"));
    QCOMPARE(f->quAcessos->value("TIPACE").toString(), QString("8-Livre"));
    QVERIFY(!f->quAcessos->updatesPending());
}

void TestManAce::menuNegadoRecusaOpcao()
{
    delete m_form;
    // Resetting first matters: make_unique would otherwise build the new database while the old
    // one still existed, as the assignment destroys the old object last.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(false, kFixture);
    TestDatabase::run("insert into GerPar (ID_GERPAR, TMPLOG) values (1, 0);\n"
                      "insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (2, 'FAT03', 'FAT', '8-Livre');");
    RegistraFormulariosApp();
    ContextoAtual().codUsu = 7;
    ContextoAtual().codGUs = 2;
    auto *pri = new TfmManPri;
    pri->PrimeiraAtivacao = "N"; // logged in already
    DefineAcessosDoMenu(pri, [pri](const QString &nome, bool habilitado) {
        // acao() can return null for a name, and such names are passed over.
        if (QAction *a = pri->acao(nome))
            a->setEnabled(habilitado);
    });
    QVERIFY(!pri->acao("FAT0301")->isEnabled()); // "0-Negado"
    // ABE05 has no row in GerAce here, and its action stays enabled; FAT0301 is disabled by its
    // explicit "0-Negado".
    QVERIFY(pri->acao("ABE05")->isEnabled());

    // Dispatched all the same, the option is refused.
    Respostas::ok();
    // Disabling the action is not the only barrier: OpArquivos() checks the right itself, shows
    // the message and leaves by throwing SilentAbort, so no form is opened.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, pri->OpArquivos("FAT0301"));
    QCOMPARE(Respostas::ultima().texto(), QString("Usuario não Possui Acesso a Opção"));
    QVERIFY(!pri->formularioAberto("FAT0301"));

    // Read-only rights open the form with "NNNNS".
    pri->OpArquivos("FAT0303");
    QVERIFY(qobject_cast<TfmManPar *>(pri->formularioAberto("FAT0303")));
    // init() had set "SSSSS", so this value comes from opening the option.
    QCOMPARE(gDireitos, QString("NNNNS"));
    delete pri->formularioAberto("FAT0303");
    QVERIFY(!pri->formularioAberto("FAT0303"));
    delete pri;
}

void TestManAce::gradesCabemNoFormulario_data()
{
    QTest::addColumn<QSize>("tamanho");
    // A default QSize is invalid, which the test reads as leaving the form at its own size.
    QTest::newRow("as built") << QSize();
    QTest::newRow("wide") << QSize(1200, 600);
    QTest::newRow("narrower") << QSize(640, 400);
}

/// Every column shows its whole title; the first column takes the room that is left, so the
/// grids do not scroll sideways while the form is wide enough for the titles.
void TestManAce::gradesCabemNoFormulario()
{
    QFETCH(QSize, tamanho);
    TfmManAce *f = abre();
    if (tamanho.isValid())
        f->resize(tamanho);
    for (DbGrid *g : {f->dbgGrupos, f->dbgAcessos}) {
        // Column widths may settle only after the resize and layout events are handled, so this
        // polls until there is nothing left to scroll.
        QTRY_COMPARE(g->horizontalScrollBar()->maximum(), 0);
        QHeaderView *h = g->horizontalHeader();
        int soma = 0;
        for (int c = 0; c < h->count(); ++c) {
            QVERIFY2(g->columnWidth(c) >= h->sectionSizeHint(c), qPrintable(g->objectName()));
            soma += g->columnWidth(c);
        }
        // An exact match means the columns neither overflow the viewport nor leave an empty strip
        // beside the last one.
        QCOMPARE(soma, g->viewport()->width());
    }
    // The rights column keeps at least the width the form asks for, enough for every kind.
    QVERIFY(f->dbgAcessos->columnWidth(1) >= 150);
    QVERIFY(f->dbgAcessos->columnWidth(1) > f->dbgAcessos->fontMetrics().horizontalAdvance("2-Inserir e Alterar"));
}

/// A save that fails is shown by the error translation once; nothing is thrown out of the
/// button's signal, and the changes stay to be saved again.
void TestManAce::falhaAoGravarNaoAtravessaOBotao()
{
    TfmManAce *f = abre();
    escolhe(f, "FAT0303", Qt::Key_End);
    {
        TransactionScope t;
        // With its row gone, the pending update of FAT0303 has nothing to change, and the save
        // fails.
        Database::exec("delete from GerAce where CodGUs = 2 and CodTra = 'FAT0303'");
        t.commit();
    }
    QStringList tratados;
    // The handler replaces the one from initTestCase() and collects messages instead of showing
    // them, so their number can be checked.
    Application::setErrorHandler([&](const std::exception &e) { tratados << QString::fromUtf8(e.what()); });
    f->bGravar->click(); // emits clicked() directly, with no event boundary around it
    // The usual handler must be back before the first check. The lambda refers to the local list,
    // and a failing check returns at once, which would leave a handler pointing at a destroyed
    // variable.
    InstalaTratamentoErros();
    QCOMPARE(tratados.size(), 1);
    QVERIFY(f->bGravar->isEnabled());
    QVERIFY(f->quAcessos->updatesPending());
    QVERIFY(!TransactionScope::active());
}

// The class is declared in a .cpp file, so the moc output has to be included here as well. It
// needs only the declarations, which is why a slot can still be defined below it.
QUARVEL_TEST_MAIN(TestManAce)
#include "tst_manace.moc"

// By keyboard alone the rights are reached from the group list: Tab goes on to them, whatever
// group is chosen.
void TestManAce::tabLevaDosGruposAosDireitos()
{
    TfmManAce *f = abre();
    QCOMPARE(f->focusWidget(), static_cast<QWidget *>(f->dbgGrupos));
    QTest::keyClick(f->dbgGrupos, Qt::Key_Down);
    QCOMPARE(f->quGrupos->value("CODGUS").toInt(), 3);
    // An item view normally uses Tab to move between its own cells, so this passes only if the
    // group grid lets the key move the focus on.
    QTest::keyClick(f->dbgGrupos, Qt::Key_Tab);
    // Here the application-wide focus is asked for, which needs the active window that abre()
    // waits for.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbgAcessos));
    // The rights reached must be those of the group just chosen, not of group 2, on which the form
    // opens.
    QCOMPARE(f->quAcessos->value("CODGUS").toInt(), 3);
}
