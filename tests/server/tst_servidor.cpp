/*
 * Checks login, access rights, the parameters form and the database's own refusals against a live
 * server that initTestCase() sets up once. The login cases go through EntraComo() and then look at
 * the global context and at what the server reports of the connection; semPapelOBancoRecusa()
 * skips the login and opens dbMain with a chosen account and role. Saved or refused changes are
 * read back as SYSDBA, outside the session under test. The database is shared by all cases, while
 * globals, queued answers and the connection are reset around each one.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/Direitos.h"
#include "frame/TfmManPar.h"
#include "frame/TfmManPri.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
/// What the server says of the connection of dbMain.
QStringList conexaoNoServidor()
{
    QSqlQuery q = Database::exec(QStringLiteral(
        "select mon$remote_protocol, current_user, current_role from mon$attachments"
        " where mon$attachment_id = current_connection"));
    // An empty list is still usable by callers that read it with value(1): they get an empty
    // string and the comparison fails.
    if (!q.next())
        return {};
    return {Database::cleaned(q.value(0)).toString(), Database::cleaned(q.value(1)).toString(),
            Database::cleaned(q.value(2)).toString()};
}
}

/// The program on a Firebird server: the login, the rights and "Parametros" of a user of the
/// program's role, and an account of the server without the role refused by the database.
class TestServidor : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, wraps init() and cleanup() around each data row, and takes the rows
    // of a test from the slot named after it plus _data.
    void initTestCase();
    void init();
    void cleanup();

    void loginPeloPerfilDoServidor();
    void loginRecusado_data();
    void loginRecusado();
    void direitosPeloServidor_data();
    void direitosPeloServidor();
    void parametrosPeloServidor();
    void semPapelOBancoRecusa_data();
    void semPapelOBancoRecusa();

private:
    BaseNoServidor m_base;
    // Becomes null if the form is destroyed elsewhere, so the delete in cleanup() cannot free it
    // twice.
    QPointer<TfmManPar> m_form;
};

void TestServidor::initTestCase()
{
    InstalaTratamentoErros();
    // A failure here makes Qt Test skip the test functions, which could not run without the
    // server.
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
}

void TestServidor::init()
{
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
}

void TestServidor::cleanup()
{
    // The form has its own query, FatPar, so it goes before Sai() closes the database.
    delete m_form;
    Sai();
    // Removes the empty handler that EntraComo() installed for refused logins.
    DefineEncerramento({});
    LimpaGlobais();
}

void TestServidor::loginPeloPerfilDoServidor()
{
    // The profile names the server as the README says: host/port, ":", the path on the server.
    const ConnectionProfile perfil = ConnectionProfile::load();
    // With port 3055 and path /tmp/quarvel.fdb, for example, the text would be
    // localhost/3055:/tmp/quarvel.fdb.
    QCOMPARE(perfil.servidor, QString("localhost/%1:%2").arg(m_base.servidor.port()).arg(m_base.servidor.databasePath(BaseNoServidor::arquivo())));
    QCOMPARE(perfil.papel, QString("QUARVEL"));

    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(ContextoAtual().codUsu, 10);
    QCOMPARE(ContextoAtual().logUsu, QString("DEMO"));
    QCOMPARE(ContextoAtual().apeEmp, QString("DEMO"));
    // Through the network, under the user's own account, with the program's role.
    QCOMPARE(conexaoNoServidor(), (QStringList{"TCPv4", "DEMO", "QUARVEL"}));
    QCOMPARE(Database::currentParams().server, perfil.servidor);
    QCOMPARE(Database::scalar("select count(*) from GerUsu where LogUsu in ('DEMO', 'CONSULTA', 'CAIXA2')").toInt(), 3);
}

void TestServidor::loginRecusado_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("mensagem");
    // An account of the server that is no user of the program: the database refuses it the
    // users table, and the login says so.
    QTest::newRow("server account without the role") << "outro" << "x" << "Usuário Não Cadastrado";
    // The server account was created with the database password, not with the one typed, so this
    // refusal concerns the program's own password.
    QTest::newRow("user of the program, wrong password") << "consulta" << "errada" << "Senha Inválida";
}

void TestServidor::loginRecusado()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, mensagem);
    // One answer is queued for the message. EntraComo() then cancels the window, which gives
    // Rejected.
    QCOMPARE(EntraComo(usuario, senha, 1), int(QDialog::Rejected));
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(ContextoAtual().codUsu, 0);
}

void TestServidor::direitosPeloServidor_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("direitos");
    // True when the menu item is allowed. "NNNNS" still keeps its item, while an empty rights
    // string loses it.
    QTest::addColumn<bool>("noMenu");
    QTest::newRow("Faturamento: Parametros") << "demo" << "FAT0303" << "SSSSS" << true;
    QTest::newRow("Faturamento: Acessos") << "demo" << "FAT0301" << "SSSSS" << true;
    QTest::newRow("Consulta: Parametros denied") << "consulta" << "FAT0303" << "" << false;
    QTest::newRow("Consulta: fiscal texts read only") << "consulta" << "FAT0104" << "NNNNS" << true;
}

void TestServidor::direitosPeloServidor()
{
    QFETCH(QString, usuario);
    QFETCH(QString, codigo);
    QFETCH(QString, direitos);
    QFETCH(bool, noMenu);
    QCOMPARE(EntraComo(usuario, usuario == "demo" ? "demo" : "x"), int(QDialog::Accepted));
    QCOMPARE(conexaoNoServidor().value(1), usuario.toUpper());
    // Has to run before the next check, which expects the same answer to be left in gDireitos.
    QCOMPARE(DireitosAcesso(codigo), direitos);
    QCOMPARE(gDireitos, direitos);
    QCOMPARE(ItemMenuPermitido(codigo, AcessosDoGrupo(ContextoAtual().codGUs, "FAT")), noMenu);
}

void TestServidor::parametrosPeloServidor()
{
    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    QCOMPARE(DireitosAcesso("FAT0303"), QString("SSSSS"));
    m_form = new TfmManPar;
    m_form->show();
    // Focus and typed keys only work as for a user once the window is active.
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QCOMPARE(m_form->FatPar->state(), Query::Edit);
    QCOMPARE(m_form->EdEmailContabilidade->text(), QString("contabilidade@quarvel.com.br"));
    m_form->EdQtdLin->setFocus();
    // Without the selection the typed 23 would be added to the number already in the field instead
    // of replacing it.
    m_form->EdQtdLin->selectAll();
    QTest::keyClicks(m_form->EdQtdLin, "23");
    m_form->cbFlgDifal->setFocus();
    QTest::keyClick(m_form->cbFlgDifal, Qt::Key_Space);
    // Queued before the click, because the confirmation opens inside the click's handler and waits
    // for an answer.
    Respostas::ok();
    QTest::mouseClick(m_form->bSalvar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alterações"));
    // Just the confirmation: a second message would mean that saving had something else to report.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QVERIFY(!TransactionScope::active());

    // Committed on the server: another attachment sees it.
    const QString base = BaseNoServidor::arquivo();
    QCOMPARE(m_base.servidor.valueAsSysdba(base, "select QtdLin from FatPar where ID_FATPAR = 1").toInt(), 23);
    QCOMPARE(m_base.servidor.valueAsSysdba(base, "select FlgDifal from FatPar where ID_FATPAR = 1").toString(), QString("S"));
    // A field that was not edited, to show that saving left it alone.
    QCOMPARE(m_base.servidor.valueAsSysdba(base, "select QtdNot from FatPar where ID_FATPAR = 1").toInt(), 66);
    QVERIFY(m_base.servidor.runAsSysdba(base, "update FatPar set QtdLin = 19, FlgDifal = 'N';"));
}

void TestServidor::semPapelOBancoRecusa_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("papel");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("objeto");
    // The table name is in capitals because the engine reports unquoted names that way, and the
    // test looks for it in the message.
    QTest::newRow("account without the role reads users") << "OUTRO" << "QUARVEL" << "select SenUsu from GerUsu" << "GERUSU";
    QTest::newRow("account without the role changes rights")
        << "OUTRO" << "QUARVEL" << "update GerAce set TipAce = '8-Livre'" << "GERACE";
    QTest::newRow("account without the role reads parameters")
        << "OUTRO" << "QUARVEL" << "select CertSenha from FatPar" << "FATPAR";
    QTest::newRow("account without the role inserts a user")
        << "OUTRO" << "QUARVEL" << "insert into GerUsu (CodUsu, LogUsu, CodGUs) values (90, 'INTRUSO', 1)" << "GERUSU";
    // The rights belong to the role, not to the account: a user of the program that does not
    // name the role is refused as well.
    QTest::newRow("user of the program without naming the role") << "DEMO" << "" << "select SenUsu from GerUsu" << "GERUSU";
}

void TestServidor::semPapelOBancoRecusa()
{
    QFETCH(QString, usuario);
    QFETCH(QString, papel);
    QFETCH(QString, sql);
    QFETCH(QString, objeto);
    // Firebird does not fail a connection for naming a role that was not granted; the refusal
    // comes with the first statement on a table.
    Database::open(m_base.parametros(usuario, papel)); // the server lets the account in...
    QCOMPARE(conexaoNoServidor().value(1), usuario);
    try {
        // Declared inside the try, so the scope is already gone when the handler runs and the
        // later query does not fall into the failed transaction.
        TransactionScope t;
        Database::exec(sql);
        t.commit();
        QFAIL("the database let an account without the role at the program's tables");
    } catch (const DbError &e) {
        // ...and the database itself refuses it the table.
        QCOMPARE(e.sqlCode(), -551);
        QVERIFY2(e.engineText().contains("no permission for") && e.engineText().contains(objeto),
                 qPrintable(e.engineText()));
    }
    QCOMPARE(Database::scalar("select count(*) from rdb$database").toInt(), 1); // still connected
    Database::close();
    // Matters for the row that inserts user 90; the other rows never write that code.
    QCOMPARE(m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), "select count(*) from GerUsu where CodUsu = 90").toInt(), 0);
}

// With no desk function, a copy started with --mesa and a task returns 2 without running the
// tests.
QUARVEL_SERVIDOR_TEST_MAIN(TestServidor, nullptr)
#include "tst_servidor.moc"
