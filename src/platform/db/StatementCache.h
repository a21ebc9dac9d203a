#pragma once

#include <memory>

#include <QHash>
#include <QSqlQuery>
#include <QString>

/// Prepared statements of one owner (a Query), by statement text: the 30 changed rows of an
/// invoice run one prepared update 30 times.
///
/// The Firebird driver binds a prepared statement to the transaction it first ran in, so a
/// statement serves until that transaction ends: every cache forgets its statements when the
/// outermost TransactionScope ends and when dbMain closes. Outside a transaction nothing is
/// kept (each call prepares anew).
class StatementCache
{
public:
    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    /// The statement prepared from sql ("?" placeholders); sqlForErrors names it in a DbError.
    QSqlQuery &prepared(const QString &sql, const QString &sqlForErrors = {});
    void clear();
    /// Statements prepared since this cache was made (for tests and benchmarks).
    int prepareCount() const { return m_prepares; }

    /// Forgets the statements of every cache (end of a transaction, close of dbMain).
    static void releaseAll();

private:
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    std::shared_ptr<QSqlQuery> m_oneShot;
    int m_prepares = 0;
};
