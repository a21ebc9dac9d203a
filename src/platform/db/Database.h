#pragma once

#include <functional>

#include <QSqlDatabase>
#include <QHash>
#include <QSqlQuery>
#include <QSet>
#include <QString>
#include <QVariant>

/// Parameters of one connection: server text ("path" or "host:path"), user, password and the
/// SQL role that holds the program's rights on the database's objects.
struct ConnectionParams
{
    QString server;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role = defaultRole();
    /// Seconds a statement waits for a row another desk holds before it fails with "Registro
    /// em uso por outro usuário" (0: waits as long as the other desk holds it).
    int lockTimeout = defaultLockTimeout();
    /// Seconds one call to a server may take before the program gives up on it: the connection
    /// is cut, the server rolls back what was not committed, and the person reads
    /// DbError::statementTimeoutMessage() (0: waits as long as the server takes). The embedded
    /// engine is not bounded.
    int statementTimeout = defaultStatementTimeout();

    static QString defaultRole() { return QStringLiteral("QUARVEL"); }
    static int defaultLockTimeout() { return 10; }
    static int defaultStatementTimeout() { return 20; }
};

/// The program's shared connection `dbMain` and the few things done on it directly.
/// Every write is one short transaction (see TransactionScope); nothing keeps one open
/// while a window waits for a person.
namespace Database {
QString connectionName(); ///< "dbMain"

/// Opens the shared connection (embedded engine prepared first); throws DbError.
/// When an opening ahead (below) was started with the same parameters, its connection is
/// taken as it is; otherwise it is dropped and the connection is made here.
void open(const ConnectionParams &params);
/// Starts opening the shared connection on a thread of its own (a local file only), so that
/// the engine's start and the attach run while the windows are built. Nothing is reported
/// from there: open() decides, and reports its own errors as always. Needs the application
/// object; a connection never taken is closed when the application object goes.
void openAhead(const ConnectionParams &params);
/// An opening ahead is under way: its thread has not finished (engine start and attach).
bool openingAhead();
/// Calls `pronta` on the GUI thread once the opening ahead has finished, whether it connected
/// or not (at once when none is under way); not at all when `context` is gone by then.
void whenAheadReady(QObject *context, std::function<void()> pronta);
/// Waits for the opening ahead and closes what it opened when no open() took it.
void dropAhead();
/// Run on the thread of each opening ahead started from now on, before it does anything (tests
/// hold the connection back with it, to see what waits for it). Empty: none.
void setAheadHook(std::function<void()> gancho);
void close();
bool isOpen();
/// The shared connection. After a lost connection (below) it is first opened again, outside a
/// transaction; that throws DbError (connectionLost()) while the server does not answer.
QSqlDatabase dbMain();
ConnectionParams currentParams();

/// The server of dbMain went away while it was open (stopped, restarted, network down): a
/// DbError with connectionLost() was raised and dbMain has not been opened again yet.
bool connectionLost();
/// Opens dbMain again with the parameters of the last open (server, user, password, role), so
/// the program goes on without a restart; what the forms hold in memory stays. Throws DbError
/// (connectionLost(), a Portuguese message) while the server does not answer, and DbError when
/// a transaction is in progress. dbMain() and TransactionScope call it by themselves.
void reconnect();
/// Marks dbMain as lost (DbError does it when the engine reports a lost connection).
void noteConnectionLost();
/// The message of a lost connection is shown once for as long as the loss lasts: true for the
/// first failure since dbMain was last open (the caller shows it, and from then on it counts as
/// shown), false for the failures that follow while the server stays away (the caller shows
/// nothing). Opening dbMain again starts over.
bool reportLostConnection();
/// A call to the server of dbMain outlived the statement time-out since dbMain was opened, and
/// its connection was cut (see VigiaComandos).
bool statementTimedOut();

/// The statement time-out of the calls to a server from now on (seconds, 0: none); open() sets
/// it from its parameters, and an opening again keeps it.
void setStatementTimeout(int seconds);
int statementTimeout();

/// The lock time-out of the transactions this process starts from now on (seconds, 0: none);
/// open() sets it from its parameters. Every transaction the driver starts carries it.
void setLockTimeout(int seconds);
int lockTimeout();

/// A prepared query on dbMain (or on the given connection).
QSqlQuery query(const QSqlDatabase &db = dbMain());
/// Prepares and runs a statement with named (":name") or positional bindings; throws DbError.
QSqlQuery exec(const QString &sql, const QVariantMap &params = {}, const QSqlDatabase &db = dbMain());
/// First column of the first row, or an invalid QVariant when no row comes back.
QVariant scalar(const QString &sql, const QVariantMap &params = {}, const QSqlDatabase &db = dbMain());

/// While one lives (on dbMain, inside a TransactionScope), exec() and scalar() prepare each text
/// once and run it again with the new values, instead of preparing it at every call: for a
/// piece of work that runs the same few statements over many rows (a workbook's import). The
/// statements belong to the transaction, so the cache must end before the scope commits or
/// rolls back. A statement's rows must be read before the same text runs again.
class StatementCache
{
public:
    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;
    /// Statements prepared while it lived.
    int prepared() const { return m_prepared; }

private:
    friend QSqlQuery exec(const QString &, const QVariantMap &, const QSqlDatabase &);
    QHash<QString, QSqlQuery> m_queries;
    int m_prepared = 0;
};

/// Statements this process has sent to the engine (executions, not preparations) since it
/// started: benchmarks read it before and after a piece of work to show how chatty it is.
quint64 statementsRun();
/// Counts one execution; every place of the program that runs a statement calls it with the
/// statement's text. With QUARVEL_LOG_STATEMENTS set in the environment each one is also
/// written to the debug output (its number and first words), to see where a piece of work
/// spends its statements.
void countStatement(const QString &sql = {});

/// The columns of a table (upper case), read from the catalogue once per connection and kept:
/// closing or opening dbMain again, or running a script on it, reads them afresh.
QSet<QString> tableColumns(const QString &table);
/// Which of `tables` the database keeps (upper case), read from the catalogue in one statement
/// for the names not asked before and kept as tableColumns() keeps the columns.
QSet<QString> existingTables(const QStringList &tables);

/// Text read from the engine: strings lose the blanks that pad CHAR columns.
QVariant cleaned(const QVariant &value);

/// Creates a new, empty database file (dialect 3, UTF8); throws DbError.
void createDatabaseFile(const QString &path, const QString &user, const QString &password);
/// Runs an SQL script as isql does (";" ends a statement, "SET TERM" changes it, comments
/// skipped, "COMMIT" honoured); each statement commits on its own. Throws DbError naming
/// the statement that failed.
void runScript(const QString &script, const QSqlDatabase &db = dbMain());
/// Splits a script into statements (exposed for tests).
QStringList splitScript(const QString &script);
/// Applies every *.sql file of a folder in name order.
void runScriptDir(const QString &dir, const QSqlDatabase &db = dbMain());
}

/// One transaction on dbMain: begun on construction, rolled back on destruction unless
/// committed. Nested scopes join the outer transaction; an inner scope that rolls back (or is
/// left without commit) marks the transaction rollback-only, and the outer commit then rolls
/// everything back and throws DbError.
class TransactionScope
{
public:
    TransactionScope();
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit();
    void rollback();

    static bool active();
    /// An inner scope rolled back: the outermost scope can only roll back.
    static bool rollbackOnly();

    /// Runs `escrita`, a whole write transaction of its own, again when another desk's work met
    /// the same rows at the same moment ("update conflicts": two notes posting one product's stock
    /// or one company's counter). Nothing of the failed try was kept, so it runs again by itself,
    /// up to `vezes` times, instead of asking the person to confirm again. Inside a caller's
    /// transaction it runs once: the caller decides.
    static void repeteEmConflito(const std::function<void()> &escrita, int vezes = 20);

private:
    bool m_owner = false;
    bool m_done = false;
};
