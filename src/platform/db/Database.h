#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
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

    static QString defaultRole() { return QStringLiteral("QUARVEL"); }
};

/// The program's shared connection `dbMain` and the few things done on it directly.
/// Every write is one short transaction (see TransactionScope); nothing keeps one open
/// while a window waits for a person.
namespace Database {
QString connectionName(); ///< "dbMain"

/// Opens the shared connection (embedded engine prepared first); throws DbError.
void open(const ConnectionParams &params);
void close();
bool isOpen();
QSqlDatabase dbMain();
ConnectionParams currentParams();

/// A prepared query on dbMain (or on the given connection).
QSqlQuery query(const QSqlDatabase &db = dbMain());
/// Prepares and runs a statement with named (":name") or positional bindings; throws DbError.
QSqlQuery exec(const QString &sql, const QVariantMap &params = {}, const QSqlDatabase &db = dbMain());
/// First column of the first row, or an invalid QVariant when no row comes back.
QVariant scalar(const QString &sql, const QVariantMap &params = {}, const QSqlDatabase &db = dbMain());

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

private:
    bool m_owner = false;
    bool m_done = false;
};
