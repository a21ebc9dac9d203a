#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/VigiaComandos.h"
#include "TestDatabase.h"

/// The connection lost while working: how the engine's error reads, and dbMain opened again
/// with the same parameters at its next use (the server cases run in tests/server).
class TestReconexao : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Database::close(); }

    void classificacao_data();
    void classificacao();
    void reabreNoProximoUso();
    void naoReabreDentroDeUmaTransacao();
    void umAvisoPorPerda();
    void motorEmbutidoSemLimite();
};

void TestReconexao::classificacao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("perdida");
    QTest::newRow("server gone while reading") << "Error reading data from the connection." << -902 << true;
    QTest::newRow("server gone while writing") << "Error writing data to the connection." << -902 << true;
    QTest::newRow("server shut down") << "connection shutdown" << -902 << true;
    QTest::newRow("connection lost") << "Connection lost to database" << -902 << true;
    // A refused connection is the login's to explain; it is no lost connection.
    QTest::newRow("server not answering at open")
        << "Unable to complete network request to host \"localhost\". - Failed to establish a connection." << -902
        << false;
    QTest::newRow("duplicate key") << "violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"" << -803
                                   << false;
}

void TestReconexao::classificacao()
{
    QFETCH(QString, texto);
    QFETCH(int, codigo);
    QFETCH(bool, perdida);
    const QSqlError erro(QStringLiteral("Unable to execute query"), texto, QSqlError::StatementError,
                         QString::number(codigo));
    const DbError e(erro, QStringLiteral("select 1 from rdb$database"));
    QCOMPARE(e.connectionLost(), perdida);
    QCOMPARE(Database::connectionLost(), perdida);
    QCOMPARE(e.sqlError().databaseText(), texto); // the engine's text is kept
    if (perdida) {
        QCOMPARE(e.sqlCode(), 0); // shown as it stands, in Portuguese
        QVERIFY(QString::fromUtf8(e.what()).startsWith("A conexão com o banco de dados foi perdida"));
        QCOMPARE(e.engineText(), QString::fromUtf8(e.what()));
    } else {
        QCOMPARE(e.sqlCode(), codigo);
        QCOMPARE(e.engineText(), texto);
    }
    Database::close(); // nothing to open again after a close
    QVERIFY(!Database::connectionLost());
}

void TestReconexao::reabreNoProximoUso()
{
    TestDatabase db(false, "create table TstRec (Cod integer); insert into TstRec values (5);");
    const ConnectionParams antes = Database::currentParams();
    (void)DbError::lostConnection({});
    QVERIFY(Database::connectionLost());
    QCOMPARE(Database::scalar("select Cod from TstRec").toInt(), 5); // opened again first
    QVERIFY(!Database::connectionLost());
    QCOMPARE(Database::currentParams().server, antes.server);
    QCOMPARE(Database::currentParams().user, antes.user);
    QCOMPARE(Database::currentParams().role, antes.role);
    // A transaction begins on the connection opened again.
    (void)DbError::lostConnection({});
    {
        TransactionScope t;
        Database::exec("insert into TstRec values (6)");
        t.commit();
    }
    QVERIFY(!Database::connectionLost());
    QCOMPARE(Database::scalar("select count(*) from TstRec").toInt(), 2);
}

void TestReconexao::naoReabreDentroDeUmaTransacao()
{
    TestDatabase db(false, "create table TstRec (Cod integer);");
    {
        TransactionScope t;
        Database::exec("insert into TstRec values (1)");
        (void)DbError::lostConnection({});
        // Inside the transaction nothing is reopened under it: its work stays on one attachment.
        QCOMPARE(Database::scalar("select count(*) from TstRec").toInt(), 1);
        QVERIFY(Database::connectionLost());
        QVERIFY_THROWS_EXCEPTION(DbError, Database::reconnect());
        t.rollback();
    }
    QCOMPARE(Database::scalar("select count(*) from TstRec").toInt(), 0); // reopened after it
    QVERIFY(!Database::connectionLost());
}

/// The loss is told once while it lasts, and again after the connection came back and was lost anew.
void TestReconexao::umAvisoPorPerda()
{
    TestDatabase db(false, "create table TstRec (Cod integer); insert into TstRec values (5);");
    (void)DbError::lostConnection({});
    QVERIFY(Database::reportLostConnection());
    (void)DbError::lostConnection({});
    QVERIFY(!Database::reportLostConnection());
    QVERIFY(!Database::reportLostConnection());
    QCOMPARE(Database::scalar("select Cod from TstRec").toInt(), 5); // opened again
    (void)DbError::lostConnection({});
    QVERIFY(Database::reportLostConnection());
    QVERIFY(!Database::reportLostConnection());
}

/// The embedded engine is never cut: a statement that waits longer than the statement time-out
/// for a row another connection holds waits for the lock time-out, as before.
void TestReconexao::motorEmbutidoSemLimite()
{
    TestDatabase db(false, "create table TstRec (Cod integer primary key, Val integer); insert into TstRec values (1, 0);");
    QCOMPARE(VigiaComandos::conexoesVigiadas(), 0);
    const int limite = Database::statementTimeout();
    const int espera = Database::lockTimeout();
    Database::setStatementTimeout(1);
    Database::setLockTimeout(3);
    const quint64 cortes = VigiaComandos::cortes();
    {
        const ConnectionParams p = Database::currentParams();
        QSqlDatabase outra = QSqlDatabase::addDatabase("QIBASE", "outraMesaRec");
        outra.setDatabaseName(p.server);
        outra.setUserName(p.user);
        outra.setPassword(p.password);
        QVERIFY2(outra.open(), qPrintable(outra.lastError().text()));
        QVERIFY(outra.transaction());
        QSqlQuery trava(outra);
        QVERIFY(trava.exec("update TstRec set Val = 1 where Cod = 1"));
        bool travado = false;
        try {
            TransactionScope t;
            Database::exec("update TstRec set Val = 2 where Cod = 1");
            t.commit();
        } catch (const DbError &e) {
            travado = e.lockTimeout();
            QVERIFY(!e.connectionLost());
            QVERIFY(!e.statementTimeout());
        }
        QVERIFY(travado);
        trava.finish();
        outra.rollback();
        outra.close();
    }
    QSqlDatabase::removeDatabase("outraMesaRec");
    QCOMPARE(VigiaComandos::cortes(), cortes);
    QVERIFY(!Database::connectionLost());
    QVERIFY(!Database::statementTimedOut());
    QCOMPARE(Database::scalar("select Val from TstRec").toInt(), 0);
    Database::setStatementTimeout(limite);
    Database::setLockTimeout(espera);
}

QUARVEL_TEST_MAIN(TestReconexao)
#include "tst_reconexao.moc"
