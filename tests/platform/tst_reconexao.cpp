#include <QSqlError>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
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

QUARVEL_TEST_MAIN(TestReconexao)
#include "tst_reconexao.moc"
