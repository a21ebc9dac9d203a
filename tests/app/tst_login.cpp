/*
 * Drives the login, screen-lock and password-change dialogs with simulated keys and clicks against
 * a new database for each test. The steps inside a dialog are queued with ModalRunner::enqueue and
 * run by ModalRunner::exec, while answers to message boxes wait in Respostas until a box opens.
 * The outcome is read from the dialog's result, from ContextoAtual, from the user of the current
 * connection and from the hashes stored in GerSen. Ending the program is replaced by a counter, so
 * a cancel can be checked without stopping the test process.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/JanelaPrincipal.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "frame/TfmManTSe.h"
#include "frame/TfmVerUsu.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/Senhas.h"

namespace {

/// Users besides the demo one: the support login (password SENHA123) and a user without company
/// (password X).
const char *const kUsuarios = "insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                              " values (20, 'TECNICA', 'iEfnCufq8yY', 'iEfnCufq8yY', 1, 1);\n"
                              "insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                              " values (30, 'SEMEMPRESA', 'RDlE.I8mptE', 'RDlE.I8mptE', 0, 2);\n";

// Empties the field and then sends key events, so the field's own key handling takes part as it
// does for a person typing.
void digita(QLineEdit *e, const QString &texto)
{
    e->clear();
    QTest::keyClicks(e, texto);
}

/// After a message box closes, the window under it is active again (as the desktop does).
void reativa(QWidget *w)
{
    w->activateWindow();
    // QApplication::focusWidget() returns null while no window of the program is active, so steps
    // that read it wait here first.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Return in the password field logs in without the Conectar button. A refusal opens its message
// inside that key press, so the answer must be queued before this is called.
void tentaLogin(TfmManLog *l, const QString &usuario, const QString &senha)
{
    digita(l->EdUsuario, usuario);
    digita(l->EdSenha, senha);
    QTest::keyClick(l->EdSenha, Qt::Key_Return);
}

/// The hash the database keeps (GerSen, which only the database's own procedures and its owner
/// read; the test connects as the owner).
QString senhaGravada(int codUsu, const char *coluna = "SenUsu")
{
    // A column name cannot be a bound parameter, so it is placed in the text, while the user's
    // code is bound.
    return Database::scalar(QStringLiteral("select %1 from GerSen where CodUsu = :c").arg(coluna), {{"c", codUsu}})
        .toString();
}

}

// The tests share one database pointer and one counter, both set anew by init, so none depends on
// what an earlier one stored.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loginCarregaUsuarioEEmpresa();
    void recusas_data();
    void recusas();
    void senhaErradaDepoisCerta();
    void sairDaSenhaPeloTeclado_data();
    void sairDaSenhaPeloTeclado();
    void usuarioComAspaNoNome();
    void loginDeSuporteConectaComoSysdba();
    void senhasFicamNoBanco_data();
    void senhasFicamNoBanco();
    void usuarioSemEmpresaLimpaEmpresa();
    void modoRestritoLeSeqImp();
    void falhaDeConexaoMostradaEDialogoFica();
    void cancelarEncerraEEscNaoFecha();

    void cancelarComJanelasAbertasPerguntaAntes();
    void bloqueioSoComASenhaDoUsuario();
    void bloqueioCancelarPedeConfirmacao();
    void bloqueioAceitaSenhaTrocada();

    void trocaSenhaGravaONovoHash();
    void trocaSenhaVazia();

    void corDosRotulos_data();
    void corDosRotulos();

private:
    // Created by init and deleted by cleanup, so each data row also gets its own database.
    TestDatabase *m_db = nullptr;
    // Counts how often the program would have ended; the hook set in init raises it.
    int m_encerramentos = 0;
};

void TestLogin::init()
{
    m_db = new TestDatabase(true, kUsuarios);
    LimpaGlobais();
    Respostas::limpa();
    // Drops steps left over from a test that failed before its dialog opened, which would
    // otherwise run in the wrong dialog.
    ModalRunner::clear();
    m_encerramentos = 0;
    DefineEncerramento([this] { ++m_encerramentos; });
}

// The hook is removed before the database is destroyed, and the globals are cleared last, so
// nothing of this login reaches the next test.
void TestLogin::cleanup()
{
    DefineEncerramento({});
    delete m_db;
    m_db = nullptr;
    LimpaGlobais();
}

// A successful login has three effects checked here: the dialog is accepted without a message, the
// connection runs under the user's own name, and ContextoAtual holds the user and the company.
void TestLogin::loginCarregaUsuarioEEmpresa()
{
    TfmManLog login;
    ModalRunner::enqueue([](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        // Mixed case is typed on purpose, to show that the field converts it while typing.
        QTest::keyClicks(l->EdUsuario, "DeMo");
        QCOMPARE(l->EdUsuario->text(), QString("demo")); // the user edit is lower case
        QTest::keyClicks(l->EdSenha, "demo");
        QCOMPARE(l->EdSenha->text(), QString("DEMO"));   // the password edit upper case
        QCOMPARE(l->EdSenha->echoMode(), QLineEdit::Password);
        QTest::keyClick(l->EdSenha, Qt::Key_Return);
    });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QCOMPARE(login.LoginCancelado, QString("N"));
    QCOMPARE(login.windowTitle(), QString("Login"));
    QVERIFY(Respostas::mostradas().isEmpty());
    // Without a login.bmp of the company the band shows the program's own picture.
    QCOMPARE(login.Image1->pixmap().size(), QSize(720, 80));

    // Connected under the user's own login, upper-cased.
    QCOMPARE(Database::currentParams().user, QString("DEMO"));
    QVERIFY(Database::isOpen());
    QCOMPARE(ContextoAtual().codUsu, 10);
    QCOMPARE(ContextoAtual().logUsu, QString("DEMO"));
    QCOMPARE(ContextoAtual().codGUs, 2);
    QCOMPARE(ContextoAtual().codEmp, 1);
    QCOMPARE(ContextoAtual().foneUsu, QString("( 11 ) 3333-4446"));
    QCOMPARE(ContextoAtual().codVen, 0);
    QCOMPARE(ContextoAtual().apeEmp, QString("DEMO"));
    // Street, number and district come out as one text, and the next line does the same for city,
    // state and postal code.
    QCOMPARE(ContextoAtual().endEmp, QString("Rua das Indústrias,100 - Centro"));
    QCOMPARE(ContextoAtual().cidUfCepEmp, QString("São Paulo - SP CEP 01001-000"));
    QCOMPARE(ContextoAtual().ufEmp, QString("SP"));
    QCOMPARE(gTelaBloqueada, 0);
    QCOMPARE(ContextoAtual().seqImp, 0);
    // The user reaches the tables through the grants of the demo database.
    QCOMPARE(Database::scalar("select count(*) from GerUsu").toInt(), 4);
}

void TestLogin::recusas_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("mensagem");
    // Holds the object name of the field that must have the focus after the refusal: the user
    // field for a fault in the name, the password field for a wrong password.
    QTest::addColumn<QString>("campo");
    // Three spaces count as no name, so this gives the message for a missing user and not the one
    // for an unknown user.
    QTest::newRow("usuario em branco") << "   "
                                       << "demo"
                                       << "Usuário Não Informado"
                                       << "EdUsuario";
    QTest::newRow("usuario desconhecido") << "fulano"
                                          << "demo"
                                          << "Usuário Não Cadastrado"
                                          << "EdUsuario";
    QTest::newRow("senha errada") << "demo"
                                  << "outra"
                                  << "Senha Inválida"
                                  << "EdSenha";
    // Quotes in the name: the clerk's words, never the engine's text with the database's path.
    QTest::newRow("aspa no fim") << "fulano'" << "demo" << "Usuário Não Cadastrado" << "EdUsuario";
    QTest::newRow("aspa so") << "'" << "demo" << "Usuário Não Cadastrado" << "EdUsuario";
    QTest::newRow("aspa no inicio") << "'demo" << "demo" << "Usuário Não Cadastrado" << "EdUsuario";
    QTest::newRow("entre aspas") << "'demo'" << "demo" << "Usuário Não Cadastrado" << "EdUsuario";
    QTest::newRow("aspas duplas") << "ful\"ano" << "demo" << "Usuário Não Cadastrado" << "EdUsuario";
    QTest::newRow("aspa dupla no inicio") << "\"demo" << "demo" << "Usuário Não Cadastrado" << "EdUsuario";
    QTest::newRow("aspa no meio") << "d'emo" << "demo" << "Usuário Não Cadastrado" << "EdUsuario";
}

// Each row makes one failed attempt and then cancels. The dialog must stay open with the focus on
// the field at fault and the password emptied, and the context must still hold no user.
void TestLogin::recusas()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    TfmManLog login;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        tentaLogin(l, usuario, senha);
        // Visibility is checked as well as the result, because QDialog::Rejected is also 0 and a
        // closed dialog would pass the next line.
        QVERIFY(l->isVisible());
        QCOMPARE(l->result(), 0);
        QVERIFY(l->focusWidget());
        QCOMPARE(l->focusWidget()->objectName(), campo);
        // The password is typed again from the start after a refusal.
        QCOMPARE(l->EdSenha->text(), QString());
        QTest::mouseClick(l->bCancelar, Qt::LeftButton);
    });
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Rejected));
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(Respostas::ultima().icone, QString("ERRO"));
    QCOMPARE(ContextoAtual().codUsu, 0);
    QCOMPARE(login.LoginCancelado, QString("S"));
}

/// A login holding a quote reaches the engine and the users table as any other: the user
/// created in GerUsu got the program's role.
void TestLogin::usuarioComAspaNoNome()
{
    // Inside an SQL text literal two quotes stand for one, so the stored login is O'BRIEN.
    TestDatabase::run("insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                      " values (40, 'O''BRIEN', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 2);");
    TfmManLog login;
    ModalRunner::enqueue([](QDialog *d) { tentaLogin(qobject_cast<TfmManLog *>(d), "o'brien", "x"); });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(Database::currentParams().user, QString("O'BRIEN"));
    QCOMPARE(ContextoAtual().codUsu, 40);
    // The four users of every test plus the one inserted above; reading them shows that the new
    // login has rights on the table.
    QCOMPARE(Database::scalar("select count(*) from GerUsu").toInt(), 5);
}

// One dialog takes both attempts: the first is refused with a single message and the second, sent
// from the Conectar button, succeeds.
void TestLogin::senhaErradaDepoisCerta()
{
    TfmManLog login;
    ModalRunner::enqueue([](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        tentaLogin(l, "demo", "errada");
        QCOMPARE(l->result(), 0);
        // The focus is read through QApplication below, which needs an active window after the
        // message box has closed.
        reativa(l);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->EdSenha));
        QCOMPARE(l->EdSenha->text(), QString());
        // Typing at once replaces nothing: the refused password is gone.
        QTest::keyClicks(l->EdSenha, "demo");
        QCOMPARE(l->EdSenha->text(), QString("DEMO"));
        // Tab moves on to "Conectar" without logging in; Enter there logs in.
        QTest::keyClick(l->EdSenha, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(l->bConectar));
        QCOMPARE(l->result(), 0);
        QTest::keyClick(l->bConectar, Qt::Key_Return);
    });
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(ContextoAtual().codUsu, 10);
}

// The connection's user and the program's user differ here: the engine sees SYSDBA while
// ContextoAtual keeps code 20 and the login TECNICA.
void TestLogin::loginDeSuporteConectaComoSysdba()
{
    TfmManLog login;
    ModalRunner::enqueue([](QDialog *d) { tentaLogin(qobject_cast<TfmManLog *>(d), "tecnica", "senha123"); });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QCOMPARE(Database::currentParams().user, QString("SYSDBA"));
    QCOMPARE(ContextoAtual().codUsu, 20);
    QCOMPARE(ContextoAtual().logUsu, QString("TECNICA"));
}

// Each row is one statement run as DEMO, with a fragment of the refusal it must raise. The
// fragment is matched anywhere in the error, so the rest of the wording may vary.
void TestLogin::senhasFicamNoBanco_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("motivo"); ///< a part of the refusal
    QTest::newRow("the hashes read") << "select SenUsu from GerSen" << "no permission";
    QTest::newRow("the certificate password read") << "select CertSenha from FatCer" << "no permission";
    // TECNICA's hash is known to the attacker: copied onto the own row it would open TECNICA's
    // password for DEMO's login.
    QTest::newRow("a known hash copied onto the own row")
        << "update GerUsu set SenUsu = 'iEfnCufq8yY', Se2Usu = 'iEfnCufq8yY' where LogUsu = 'DEMO'" << "Acesso";
    // The old password is passed as null, and the procedure must treat that as wrong even for the
    // user's own code.
    QTest::newRow("the own password set without the old one")
        << "execute procedure GER_TROCA_SENHA(10, null, 'iEfnCufq8yY')" << "Senha Anterior Incorreta";
    // The old hash given is the one stored for user 30, so the refusal rests on who is connected
    // and not on a wrong password.
    QTest::newRow("another user's password set") << "execute procedure GER_TROCA_SENHA(30, 'RDlE.I8mptE', 'iEfnCufq8yY')"
                                                 << "Acesso";
    QTest::newRow("another user's password tried") << "execute procedure GER_LOGIN('TECNICA', 'iEfnCufq8yY')" << "Acesso";
}

/// Logged in as a user of the role on the embedded database, the desk sees no hash and reaches
/// none: the database checks passwords itself.
void TestLogin::senhasFicamNoBanco()
{
    QFETCH(QString, sql);
    QFETCH(QString, motivo);
    TfmManLog login;
    ModalRunner::enqueue([](QDialog *d) { tentaLogin(qobject_cast<TfmManLog *>(d), "demo", "demo"); });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QCOMPARE(Database::currentParams().user, QString("DEMO"));
    // The rows themselves stay readable, which shows that the next line finds no hash because the
    // columns are null and not because the table is empty.
    QVERIFY(Database::scalar("select count(*) from GerUsu").toInt() >= 3);
    QCOMPARE(Database::scalar("select count(*) from GerUsu where SenUsu is not null or Se2Usu is not null").toInt(), 0);
    QString erro;
    // A statement that succeeds leaves erro empty, and the check after the block then fails
    // because the expected fragment is missing.
    try {
        TransactionScope t;
        Database::exec(sql);
        t.commit();
    } catch (const DbError &e) {
        // The engine's own text is preferred, as the fragments are taken from it; what() serves
        // for errors that carry none.
        erro = e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
    }
    QVERIFY2(erro.contains(motivo), qPrintable("refusal: " + erro));
    m_db->reopen(); // as the database's owner again
    // All three hashes must be as before, since a refusal that still changed a row would otherwise
    // go unnoticed.
    QCOMPARE(senhaGravada(10), QString("fCEUXWlSsRc"));
    QCOMPARE(senhaGravada(20), QString("iEfnCufq8yY"));
    QCOMPARE(senhaGravada(30), QString("RDlE.I8mptE"));
}

// Company fields are filled as if another user had been logged in before. User 30 has company 0,
// so the login must empty them instead of leaving the old company's data in view.
void TestLogin::usuarioSemEmpresaLimpaEmpresa()
{
    ContextoAtual().apeEmp = "OUTRA";
    ContextoAtual().nomEmp = "Outra Empresa";
    ContextoAtual().endEmp = "Rua X";
    ContextoAtual().ufEmp = "RJ";
    ContextoAtual().cgcEmp = "11.222.333/0001-81";
    TfmManLog login;
    ModalRunner::enqueue([](QDialog *d) { tentaLogin(qobject_cast<TfmManLog *>(d), "sememPresa", "x"); });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QCOMPARE(ContextoAtual().codUsu, 30);
    QCOMPARE(ContextoAtual().codEmp, 0);
    // The list holds pointers, so the context's own strings are read. It includes cidUfCepEmp,
    // which was not filled above but must be empty too.
    for (const QString *g : {&ContextoAtual().apeEmp, &ContextoAtual().nomEmp, &ContextoAtual().endEmp, &ContextoAtual().ufEmp, &ContextoAtual().cgcEmp, &ContextoAtual().cidUfCepEmp})
        QVERIFY2(g->isEmpty(), qPrintable(*g));
}

// The sequence number is taken from GerPar only while flgDel is Sim: the first login reads 7. With
// Nao the second login sets 0, replacing the 3 put there beforehand although GerPar still holds 7.
void TestLogin::modoRestritoLeSeqImp()
{
    TestDatabase::run("update GerPar set FLGDEL = '*', SEQIMP = 7;");
    ContextoAtual().flgDel = "Sim";
    TfmManLog login;
    ModalRunner::enqueue([](QDialog *d) { tentaLogin(qobject_cast<TfmManLog *>(d), "demo", "demo"); });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QCOMPARE(ContextoAtual().seqImp, 7);

    ContextoAtual().flgDel = "Nao";
    ContextoAtual().seqImp = 3;
    // A second dialog is built, so this login starts from the changed context and not from the
    // state of the first dialog.
    TfmManLog outro;
    ModalRunner::enqueue([](QDialog *d) { tentaLogin(qobject_cast<TfmManLog *>(d), "demo", "demo"); });
    QCOMPARE(ModalRunner::exec(&outro), int(QDialog::Accepted));
    QCOMPARE(ContextoAtual().seqImp, 0);
}

void TestLogin::sairDaSenhaPeloTeclado_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("tecla");
    // Holds the object name of the widget that must receive the focus: the button after Tab, the
    // user field after Shift+Tab.
    QTest::addColumn<QString>("destino");
    QTest::newRow("tab, senha errada") << "errada" << int(Qt::Key_Tab) << "bConectar";
    QTest::newRow("shift+tab, senha errada") << "errada" << int(Qt::Key_Backtab) << "EdUsuario";
    QTest::newRow("tab, senha certa") << "demo" << int(Qt::Key_Tab) << "bConectar";
    QTest::newRow("shift+tab, senha certa") << "demo" << int(Qt::Key_Backtab) << "EdUsuario";
    QTest::newRow("tab, senha vazia") << "" << int(Qt::Key_Tab) << "bConectar";
}

// Tab and Shift+Tab out of the password only move the focus: no "Senha Inválida", no login.
void TestLogin::sairDaSenhaPeloTeclado()
{
    QFETCH(QString, senha);
    QFETCH(int, tecla);
    QFETCH(QString, destino);
    TfmManLog login;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        reativa(l);
        digita(l->EdUsuario, "demo");
        // Key events go straight to the widget named, but Tab moves on from the one that has the
        // focus, so the password field needs it first.
        l->EdSenha->setFocus();
        digita(l->EdSenha, senha);
        // A keyboard sends Shift together with Backtab, and the simulated key does the same.
        QTest::keyClick(l->EdSenha, Qt::Key(tecla), tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // Lets work posted by the loss of focus run now, so a late message or login would be seen
        // by the checks below.
        QCoreApplication::processEvents();
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), destino);
        QVERIFY(l->isVisible());
        QCOMPARE(l->result(), 0);
        QVERIFY(Respostas::mostradas().isEmpty());
        QTest::mouseClick(l->bCancelar, Qt::LeftButton);
    });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Rejected));
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(ContextoAtual().codUsu, 0);
}

// The first attempt fails on a missing database file and the second succeeds in the same dialog,
// so a failed connection must leave the login usable.
void TestLogin::falhaDeConexaoMostradaEDialogoFica()
{
    const QString arquivo = m_db->file();
    gServidor = QDir(m_db->dir()).filePath("nao-existe.fdb");
    TfmManLog login;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        tentaLogin(l, "demo", "demo");
        QCOMPARE(l->result(), 0);
        QCOMPARE(l->focusWidget(), static_cast<QWidget *>(l->EdUsuario));
        // The login reads gServidor at each attempt, so correcting it here is enough for the next
        // one to connect.
        gServidor = arquivo;
        tentaLogin(l, "demo", "demo");
    });
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Accepted));
    QCOMPARE(Respostas::mostradas().size(), 1); // the translated text once, no second error
    QCOMPARE(Respostas::ultima().icone, QString("ERRO"));
    QVERIFY2(Respostas::ultima().texto().startsWith("Banco de dados não encontrado: " + QDir(m_db->dir()).filePath("nao-existe.fdb")),
             qPrintable(Respostas::ultima().texto()));
    QCOMPARE(ContextoAtual().codUsu, 10);
}

// Escape is sent both to a field and to the dialog itself, as either could close it. Only the
// button ends the program, and it does so once.
void TestLogin::cancelarEncerraEEscNaoFecha()
{
    TfmManLog login;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QTest::keyClick(l->EdUsuario, Qt::Key_Escape);
        QTest::keyClick(l, Qt::Key_Escape);
        QVERIFY(l->isVisible());
        QCOMPARE(m_encerramentos, 0);
        QTest::mouseClick(l->bCancelar, Qt::LeftButton);
    });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Rejected));
    QCOMPARE(login.LoginCancelado, QString("S"));
    QCOMPARE(m_encerramentos, 1);
    QVERIFY(Respostas::mostradas().isEmpty());
}

namespace {
/// A main window whose forms the person keeps open the first time they are asked.
class JanelaComTrabalho : public QWidget, public JanelaPrincipal
{
public:
    // Registers this object as the current main window, and the destructor takes it back, so no
    // later test meets a pointer to a destroyed window.
    JanelaComTrabalho() { defineAtual(this); }
    ~JanelaComTrabalho() override { defineAtual(nullptr); }
    QWidget *widgetPrincipal() override { return this; }
    bool popupAutomatico() const override { return false; }
    void definePopupAutomatico(bool) override {}
    QMdiSubWindow *MostraNaArea(QWidget *) override { return nullptr; }
    // Counts first and compares afterwards: the first call gives 1 > 1, false, and the second 2 >
    // 1, true.
    bool fechaJanelas() override { return ++perguntas > 1; }
    int perguntas = 0;
};
} // namespace

// "Mudar Usuario" cancelled ends the program only once the open windows closed, each asking
// about the work it holds: kept open, the program and the login stay.
void TestLogin::cancelarComJanelasAbertasPerguntaAntes()
{
    // Declared before the login, so it is registered when the dialog starts and is destroyed after
    // it.
    JanelaComTrabalho janela;
    TfmManLog login;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        // The windows refuse to close this time, so the login stays and the end counter is still
        // 0; the second click below is let through.
        QTest::mouseClick(l->bCancelar, Qt::LeftButton);
        QVERIFY(l->isVisible());
        QCOMPARE(m_encerramentos, 0);
        QCOMPARE(janela.perguntas, 1);
        QTest::mouseClick(l->bCancelar, Qt::LeftButton);
    });
    QCOMPARE(ModalRunner::exec(&login), int(QDialog::Rejected));
    QCOMPARE(janela.perguntas, 2);
    QCOMPARE(m_encerramentos, 1);
}

// The lock accepts only the password of the user in the context. gTelaBloqueada is 1 while the
// dialog runs and 0 once it is accepted, and unlocking never touches the end counter.
void TestLogin::bloqueioSoComASenhaDoUsuario()
{
    // The context is filled by hand instead of through a login, and before the dialog is built,
    // because the constructor copies the user name into its disabled field.
    ContextoAtual().logUsu = "DEMO";
    ContextoAtual().codUsu = 10;
    TfmVerUsu tela;
    QCOMPARE(tela.EdUsuario->text(), QString("demo"));
    QVERIFY(!tela.EdUsuario->isEnabled());
    QVERIFY(tela.windowFlags() & Qt::WindowStaysOnTopHint);
    ModalRunner::enqueue([](QDialog *d) {
        auto *t = qobject_cast<TfmVerUsu *>(d);
        QCOMPARE(gTelaBloqueada, 1);
        QTest::keyClick(t->EdSenha, Qt::Key_Escape);
        QTest::keyClick(t, Qt::Key_Escape);
        QVERIFY(t->isVisible());
        QTest::keyClicks(t->EdSenha, "errada");
        QTest::keyClick(t->EdSenha, Qt::Key_Return);
        QCOMPARE(t->result(), 0);
        QCOMPARE(t->focusWidget(), static_cast<QWidget *>(t->EdSenha));
        // The refused password is emptied here by the test, so the next keys do not add to what
        // was typed.
        t->EdSenha->clear();
        QTest::keyClicks(t->EdSenha, "demo");
        // The Down key submits the password just as Return does.
        QTest::keyClick(t->EdSenha, Qt::Key_Down);
    });
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&tela), int(QDialog::Accepted));
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QString("Senha Inválida"));
    QCOMPARE(gTelaBloqueada, 0);
    QCOMPARE(m_encerramentos, 0);
}

void TestLogin::bloqueioCancelarPedeConfirmacao()
{
    ContextoAtual().logUsu = "DEMO";
    TfmVerUsu tela;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *t = qobject_cast<TfmVerUsu *>(d);
        QTest::mouseClick(t->bCancelar, Qt::LeftButton); // answered Cancela: stays locked
        QVERIFY(t->isVisible());
        QCOMPARE(m_encerramentos, 0);
        QCOMPARE(t->focusWidget(), static_cast<QWidget *>(t->EdSenha));
        QTest::mouseClick(t->bCancelar, Qt::LeftButton); // answered Ok: the program ends
    });
    // The answers are used in the order of the clicks: the first keeps the screen locked, the
    // second ends the program.
    Respostas::cancela();
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&tela), int(QDialog::Rejected));
    QCOMPARE(m_encerramentos, 1);
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::ultima().titulo, QString("Seleção"));
    // The message is kept as separate lines, so they are joined before searching for a sentence.
    const QString texto = Respostas::ultima().linhas.join(QString());
    QVERIFY2(texto.contains("Aplicação sera Finalizada."), qPrintable(texto));
    QVERIFY(texto.contains("Todas as Operações em Execução no sistema serão Canceladas. Confirma?"));
    // Fixes the layout of the text: exactly fifteen characters stand before this word.
    QCOMPARE(TfmVerUsu::textoConfirmaSaida().indexOf("Aplicação"), 15);
}

// The password is changed behind the program's back before the lock opens. The old one must fail
// and the new one must work, which shows that the lock asks the database and does not rely on a
// remembered password.
void TestLogin::bloqueioAceitaSenhaTrocada()
{
    // Only the login name is set; that is enough for the lock to find the user.
    ContextoAtual().logUsu = "DEMO";
    GravaSenhaUsuario(10, "NOVA");
    TfmVerUsu tela;
    ModalRunner::enqueue([](QDialog *d) {
        auto *t = qobject_cast<TfmVerUsu *>(d);
        QTest::keyClicks(t->EdSenha, "demo");
        QTest::mouseClick(t->bConectar, Qt::LeftButton);
        QCOMPARE(t->result(), 0);
        t->EdSenha->clear();
        QTest::keyClicks(t->EdSenha, "nova");
        QTest::mouseClick(t->bConectar, Qt::LeftButton);
    });
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&tela), int(QDialog::Accepted));
    QCOMPARE(Respostas::mostradas().size(), 1);
}

// Confirming runs in two stages: the current password is checked, then the user is asked. The
// three clicks cover a failure in the first stage, a Cancela in the second and a change that goes
// through.
void TestLogin::trocaSenhaGravaONovoHash()
{
    ContextoAtual().codUsu = 10;
    ContextoAtual().logUsu = "DEMO";
    TfmManTSe troca;
    QCOMPARE(troca.windowTitle(), QString("Trocar Senha de Acesso"));
    ModalRunner::enqueue([](QDialog *d) {
        auto *t = qobject_cast<TfmManTSe *>(d);
        QTest::keyClicks(t->EdSenha1, "errada");
        QTest::keyClicks(t->EdSenha2, "nova");
        QTest::mouseClick(t->BbConf, Qt::LeftButton); // wrong current password
        QCOMPARE(t->result(), 0);
        QCOMPARE(t->focusWidget(), static_cast<QWidget *>(t->EdSenha1));
        t->EdSenha1->clear();
        QTest::keyClicks(t->EdSenha1, "demo");
        QTest::mouseClick(t->BbConf, Qt::LeftButton); // confirmation answered Cancela: nothing stored
        // Read while the dialog is still open, to show that the cancelled question left the old
        // hash in place.
        QCOMPARE(senhaGravada(10), QString("fCEUXWlSsRc"));
        QVERIFY(t->isVisible());
        QTest::mouseClick(t->BbConf, Qt::LeftButton); // confirmed
    });
    // One answer for each click: the wrong password, the cancelled question and the confirmed one.
    Respostas::ok();
    Respostas::cancela();
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&troca), int(QDialog::Accepted));
    QCOMPARE(Respostas::mostradas().size(), 3);
    QCOMPARE(Respostas::mostradas().at(0).texto(), QString("Senha Anterior Incorreta"));
    QCOMPARE(Respostas::mostradas().at(1).texto(), QString("Confirma Alteração"));
    // The expected value is built from upper case, because the field converts what is typed before
    // it is hashed.
    QCOMPARE(senhaGravada(10), CriptografaSenha("NOVA"));
    // The second column must follow the first. The literal also fixes the hash itself, so a change
    // in CriptografaSenha would show here although the line above would still pass.
    QCOMPARE(senhaGravada(10, "Se2Usu"), QString("F45f4M1cRpY"));

    // Sair leaves without a change.
    TfmManTSe outra;
    ModalRunner::enqueue([](QDialog *d) {
        auto *t = qobject_cast<TfmManTSe *>(d);
        // The right current password and a new one are typed, so only the choice of button keeps
        // the change from being stored.
        QTest::keyClicks(t->EdSenha1, "nova");
        QTest::keyClicks(t->EdSenha2, "outra");
        t->BbCanc->click();
    });
    QCOMPARE(ModalRunner::exec(&outra), int(QDialog::Rejected));
    QCOMPARE(senhaGravada(10), QString("F45f4M1cRpY"));
}

/// An empty or blank new password is refused: nothing is stored and the new-password field keeps
/// the focus.
void TestLogin::trocaSenhaVazia()
{
    ContextoAtual().codUsu = 10;
    ContextoAtual().logUsu = "DEMO";
    TfmManTSe troca;
    ModalRunner::enqueue([](QDialog *d) {
        auto *t = qobject_cast<TfmManTSe *>(d);
        QTest::keyClicks(t->EdSenha1, "demo");
        // Enter moves on through the fields and presses the focused button.
        QTest::keyClick(t->EdSenha1, Qt::Key_Return);
        QCOMPARE(t->focusWidget(), static_cast<QWidget *>(t->EdSenha2));
        QTest::keyClick(t->EdSenha2, Qt::Key_Return);
        QCOMPARE(t->focusWidget(), static_cast<QWidget *>(t->BbConf));
        QTest::keyClick(t->BbConf, Qt::Key_Return);
        QCOMPARE(t->result(), 0);
        QCOMPARE(t->focusWidget(), static_cast<QWidget *>(t->EdSenha2));
        // Spaces alone must be refused like an empty field, with the same message.
        QTest::keyClicks(t->EdSenha2, "   ");
        QTest::mouseClick(t->BbConf, Qt::LeftButton);
        QCOMPARE(t->result(), 0);
        t->BbCanc->click();
    });
    // One answer for each refusal. No confirmation question is expected, since the check of the
    // new password comes before it.
    Respostas::ok();
    Respostas::ok();
    QCOMPARE(ModalRunner::exec(&troca), int(QDialog::Rejected));
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::mostradas().at(0).texto(), QString("Nova Senha não Informada"));
    QCOMPARE(Respostas::mostradas().at(1).texto(), QString("Nova Senha não Informada"));
    QCOMPARE(senhaGravada(10), QString("fCEUXWlSsRc"));
}

void TestLogin::corDosRotulos_data()
{
    QTest::addColumn<QString>("conteudo"); // "-" for no file
    QTest::addColumn<QColor>("cor");
    // Without a file the colour is navy, while a file with no usable colour gives black, as the
    // rows further down show.
    QTest::newRow("sem arquivo") << "-" << QColor(0, 0, 128);
    QTest::newRow("amarelo") << "[Tela]\r\ncolor=clYellow\r\n" << QColor(255, 255, 0);
    QTest::newRow("maiusculas no valor") << "color=CLRED" << QColor(255, 0, 0);
    // The key must be followed directly by the equals sign; with a space between them the line is
    // not recognised and the colour is black.
    QTest::newRow("espacos em volta do igual") << "color = clLtGray" << QColor(0, 0, 0);
    QTest::newRow("nome desconhecido") << "color=clOrange" << QColor(0, 0, 0);
    // The text color= is found inside fontcolor= as well, and the first line that contains it
    // decides, so teal wins over the red below it.
    QTest::newRow("so a primeira linha conta") << "fontcolor=clTeal\r\ncolor=clRed" << QColor(0, 128, 128);
    // The key is matched with its case, unlike the value, which the CLRED row shows to work in
    // capitals.
    QTest::newRow("Color maiusculo nao conta") << "Color=clRed" << QColor(0, 0, 0);
}

void TestLogin::corDosRotulos()
{
    QFETCH(QString, conteudo);
    QFETCH(QColor, cor);
    if (conteudo != QLatin1String("-"))
        QVERIFY(Win1252::writeFile(Paths::dataFile("Config.ini"), conteudo));
    TfmManLog login;
    for (QWidget *w : std::initializer_list<QWidget *>{login.Label1, login.Label2, login.Label3})
        QCOMPARE(w->palette().color(QPalette::WindowText), cor);
    // A button draws its text with another palette role than a label, so it is checked apart from
    // the three above.
    QCOMPARE(login.bConectar->palette().color(QPalette::ButtonText), cor);
    // The lock dialog takes its user from the context, so this is set before it is built; its
    // label must follow the same setting as the login's.
    ContextoAtual().logUsu = "DEMO";
    TfmVerUsu tela;
    QCOMPARE(tela.Label1->palette().color(QPalette::WindowText), cor);
}

QUARVEL_TEST_MAIN(TestLogin)
#include "tst_login.moc"
