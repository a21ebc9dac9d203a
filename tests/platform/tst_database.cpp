#include <memory>

#include <QProcess>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EmbeddedEngine.h"
#include "TestDatabase.h"

class TestDatabaseLayer : public QObject
{
    Q_OBJECT
private slots:
    void splitScript_data();
    void splitScript();
    void cleanedTrimsCharPadding();
    void existingTablesAskedOncePerConnection();
    void transactionRollsBackUnlessCommitted();
    void engineErrorsKeepCodeAndText();
    void scriptReportsAChangeRefusedAtCommit();
    void twoProcessesShareTheFile();
    void win1252IsInstalled();
    void rightsComeFromTheRole_data();
    void rightsComeFromTheRole();
    void roleNameIsAPlainName();
    void openAheadIsTakenOnlyAsAsked_data();
    void openAheadIsTakenOnlyAsAsked();
    void openAheadEndIsToldOnTheGuiThread();
};

void TestDatabaseLayer::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("plain") << "create table a (x integer);\ninsert into a values (1);"
                           << QStringList{"create table a (x integer)", "insert into a values (1)"};
    QTest::newRow("comments") << "-- one; two\n/* three; */ select 1 from rdb$database;"
                              << QStringList{"select 1 from rdb$database"};
    QTest::newRow("quotes") << "insert into a values ('x;y''z');" << QStringList{"insert into a values ('x;y''z')"};
    QTest::newRow("set term")
        << "SET TERM ^ ;\ncreate trigger t for a before insert as begin new.x = 1; end^\nSET TERM ; ^\nselect 1 from a;"
        << QStringList{"create trigger t for a before insert as begin new.x = 1; end", "select 1 from a"};
}

void TestDatabaseLayer::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(Database::splitScript(script), statements);
}

void TestDatabaseLayer::cleanedTrimsCharPadding()
{
    TestDatabase db(false, "create table T1 (C char(10), V varchar(10));\ninsert into T1 values ('ab', 'cd  ');");
    QSqlQuery q = Database::exec("select C, V from T1");
    QVERIFY(q.next());
    QCOMPARE(Database::cleaned(q.value(0)).toString(), QString("ab"));
    QCOMPARE(Database::cleaned(q.value(1)).toString(), QString("cd"));
}

void TestDatabaseLayer::existingTablesAskedOncePerConnection()
{
    TestDatabase db(false, "create table T5 (X integer);");
    const QStringList nomes{"T5", "t6"};
    const quint64 antes = Database::statementsRun();
    QCOMPARE(Database::existingTables(nomes), QSet<QString>{"T5"});
    QCOMPARE(Database::existingTables(nomes), QSet<QString>{"T5"});
    QCOMPARE(Database::statementsRun() - antes, quint64(1));
    // A script may make tables: they are asked again after it.
    db.run("create table T6 (X integer);");
    QCOMPARE(Database::existingTables(nomes), (QSet<QString>{"T5", "T6"}));
}

void TestDatabaseLayer::transactionRollsBackUnlessCommitted()
{
    TestDatabase db(false, "create table T2 (X integer);");
    {
        TransactionScope t;
        Database::exec("insert into T2 values (:x)", {{"x", 1}});
    }
    QCOMPARE(Database::scalar("select count(*) from T2").toInt(), 0);
    {
        TransactionScope t;
        Database::exec("insert into T2 values (:x)", {{"x", 2}});
        t.commit();
    }
    QCOMPARE(Database::scalar("select sum(X) from T2").toInt(), 2);
}

void TestDatabaseLayer::engineErrorsKeepCodeAndText()
{
    TestDatabase db(false, "create table T3 (X integer not null primary key);\ninsert into T3 values (1);");
    try {
        Database::exec("insert into T3 values (1)");
        QFAIL("duplicate accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.sqlCode(), -803);
        QVERIFY2(e.engineText().contains("violation of PRIMARY or UNIQUE KEY"), qPrintable(e.engineText()));
    }
}

/// The engine refuses some changes of a table only when they are committed (a column added
/// through EXECUTE STATEMENT that makes the row too long): the script stops there, naming the
/// statement, instead of going on as if the column existed.
void TestDatabaseLayer::scriptReportsAChangeRefusedAtCommit()
{
    TestDatabase db(false, "create table T6 (A varchar(8000), B varchar(8000));");
    const QString script = QStringLiteral("SET TERM ^ ;\n"
                                          "EXECUTE BLOCK AS BEGIN\n"
                                          "  EXECUTE STATEMENT 'ALTER TABLE T6 ADD C VARCHAR(1000)';\n"
                                          "END^\n"
                                          "SET TERM ; ^\n"
                                          "COMMIT;\n"
                                          "ALTER TABLE T6 ADD D INTEGER;\n");
    try {
        Database::runScript(script);
        QFAIL("the refused column was taken as added");
    } catch (const DbError &e) {
        QVERIFY2(e.engineText().contains("record size"), qPrintable(e.engineText()));
        QVERIFY2(e.statement().contains("ALTER TABLE T6 ADD C"), qPrintable(e.statement()));
    }
    // Nothing after the refused statement ran.
    QCOMPARE(Database::scalar("select count(*) from rdb$relation_fields where rdb$relation_name = 'T6'").toInt(), 2);
}

void TestDatabaseLayer::twoProcessesShareTheFile()
{
    TestDatabase db(false, "create table T4 (X integer);");
    Database::exec("insert into T4 values (1)");
    // A second process writes the same file while this one holds it open.
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", EmbeddedEngine::rootDir());
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {"-q", "-user", "SYSDBA", db.file()});
    QVERIFY(isql.waitForStarted());
    isql.write("insert into T4 values (2); commit; select count(*) from T4;\n");
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(30000));
    const QString out = QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
    QVERIFY2(!out.contains("Statement failed") && !out.contains("incompatible"), qPrintable(out));
    QCOMPARE(Database::scalar("select count(*) from T4").toInt(), 2);
}

/// The intl module of the engine folder answers: WIN1252 texts (files of other programs, the
/// WIN1252 databases) convert both ways.
void TestDatabaseLayer::win1252IsInstalled()
{
    TestDatabase db;
    const QString texto = QStringLiteral("Ação é Çà");
    QCOMPARE(Database::scalar("select cast(cast(:t as varchar(20) character set win1252) as varchar(20)) from rdb$database",
                              {{"t", texto}})
                 .toString(),
             texto);
    QCOMPARE(Database::scalar("select octet_length(cast(:t as varchar(20) character set win1252)) from rdb$database",
                              {{"t", texto}})
                 .toInt(),
             9);
}

void TestDatabaseLayer::rightsComeFromTheRole_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("reads");
    QTest::newRow("user of GerUsu with the role") << "ANA" << "QUARVEL" << true;
    QTest::newRow("role named in lower case") << "ANA" << "quarvel" << true;
    QTest::newRow("user with a quote in the name") << "O'BRIEN" << "QUARVEL" << true;
    QTest::newRow("user of GerUsu without naming the role") << "ANA" << "" << false;
    QTest::newRow("engine user never created in GerUsu") << "ZE" << "QUARVEL" << false;
}

/// Every object is granted to the role, none to PUBLIC: an account of the server that was not
/// given the role reads neither the password hashes nor the rights. Creating a user in GerUsu
/// grants its login the role.
void TestDatabaseLayer::rightsComeFromTheRole()
{
    QFETCH(QString, user);
    QFETCH(QString, role);
    QFETCH(bool, reads);
    TestDatabase db(false, "insert into GerUsu (CodUsu, LogUsu, SenUsu) values (51, 'ANA', 'x');\n"
                           "insert into GerUsu (CodUsu, LogUsu, SenUsu) values (52, 'O''BRIEN', 'y');");
    QCOMPARE(Database::scalar("select count(*) from rdb$user_privileges where rdb$user = 'PUBLIC'"
                              " and rdb$relation_name not starting with 'RDB$' and rdb$relation_name not starting with 'MON$'"
                              " and rdb$relation_name not starting with 'SEC$'")
                 .toInt(),
             0);
    Database::close();
    Database::open({db.file(), user, QString(), role});
    for (const char *sql : {"select count(*) from GerUsu", "select count(*) from GerAce",
                            "update GerUsu set SenUsu = SenUsu where LogUsu = current_user"}) {
        bool leu = true;
        try {
            Database::exec(sql);
        } catch (const DbError &e) {
            leu = false;
            QCOMPARE(e.sqlCode(), -551);
        }
        QVERIFY2(leu == reads, sql);
    }
    Database::close();
    db.reopen();
}

void TestDatabaseLayer::roleNameIsAPlainName()
{
    TestDatabase db;
    Database::close();
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open({db.file(), "ANA", QString(), "QUARVEL;ISC_DPB_USER_NAME=SYSDBA"}));
    QVERIFY(!Database::isOpen());
    db.reopen();
}

void TestDatabaseLayer::openAheadIsTakenOnlyAsAsked_data()
{
    QTest::addColumn<QString>("userAhead");
    QTest::addColumn<QString>("roleAhead");
    QTest::newRow("same parameters") << "ANA" << "QUARVEL";
    QTest::newRow("role in another case") << "ANA" << "quarvel";
    QTest::newRow("another user") << "SYSDBA" << "QUARVEL";
    QTest::newRow("no role") << "ANA" << "";
}

/// The connection opened ahead on a thread is the one dbMain uses when open() asks for the same
/// parameters; any other is closed, and open() connects as asked.
void TestDatabaseLayer::openAheadIsTakenOnlyAsAsked()
{
    QFETCH(QString, userAhead);
    QFETCH(QString, roleAhead);
    TestDatabase db(false, "insert into GerUsu (CodUsu, LogUsu, SenUsu) values (51, 'ANA', 'x');");
    Database::close();
    Database::openAhead({db.file(), userAhead, QString(), roleAhead});
    Database::open({db.file(), "ANA", QString(), "QUARVEL"});
    QCOMPARE(Database::scalar("select trim(current_user) || '/' || trim(current_role) from rdb$database").toString(),
             QString("ANA/QUARVEL"));
    QCOMPARE(Database::scalar("select count(*) from GerUsu").toInt(), 1);
    // Nothing else stays attached.
    db.reopen();
    QCOMPARE(Database::scalar("select count(*) from mon$attachments where mon$system_flag = 0").toInt(), 1);
}

/// Who waits for the connection opened ahead hears of its end on the GUI thread, once, whether it
/// connected or not, and not at all when gone by then; with none under way it hears at once. A
/// connection never taken is closed by dropAhead.
void TestDatabaseLayer::openAheadEndIsToldOnTheGuiThread()
{
    TestDatabase db;
    Database::close();
    int semNada = 0;
    QVERIFY(!Database::openingAhead());
    Database::whenAheadReady(this, [&] { ++semNada; });
    QCOMPARE(semNada, 1);

    // The notice of the last opening ahead of the test before may still wait in the queue.
    auto portao = std::make_shared<QSemaphore>();
    struct Abre
    {
        std::shared_ptr<QSemaphore> p;
        ~Abre() { p->release(); } // a failed check leaves no thread waiting
    } abreNoFim{portao};
    Database::setAheadHook([portao] { portao->acquire(); });
    Database::openAhead({db.file(), "SYSDBA", QString(), "QUARVEL"});
    Database::setAheadHook({});
    QVERIFY(Database::openingAhead());
    int avisos = 0, avisosDoQueSeFoi = 0;
    QThread *threadDoAviso = nullptr;
    Database::whenAheadReady(this, [&] {
        ++avisos;
        threadDoAviso = QThread::currentThread();
    });
    auto *passageiro = new QObject;
    Database::whenAheadReady(passageiro, [&] { ++avisosDoQueSeFoi; });
    delete passageiro;
    QTest::qWait(0);
    QCOMPARE(avisos, 0); // held back
    portao->release();
    QTRY_COMPARE(avisos, 1);
    QVERIFY(!Database::openingAhead());
    QCOMPARE(threadDoAviso, QThread::currentThread());
    QTest::qWait(0);
    QCOMPARE(avisos, 1);
    QCOMPARE(avisosDoQueSeFoi, 0);

    Database::dropAhead();
    db.reopen();
    QCOMPARE(Database::scalar("select count(*) from mon$attachments where mon$system_flag = 0").toInt(), 1);
}

QUARVEL_TEST_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
