#include "platform/db/StatementCache.h"

#include <QSet>
#include <QSqlError>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace {
/// Caches that hold statements now.
QSet<StatementCache *> &holding()
{
    static QSet<StatementCache *> caches;
    return caches;
}
}

// The list of holding caches is made before any cache, so that it is destroyed after every
// cache, a cache that lives in a static included (it leaves the list as it goes).
StatementCache::StatementCache() { holding(); }

StatementCache::~StatementCache() { clear(); }

QSqlQuery &StatementCache::prepared(const QString &sql, const QString &sqlForErrors)
{
    const bool keep = TransactionScope::active();
    if (keep) {
        if (const auto it = m_statements.constFind(sql); it != m_statements.cend())
            return **it;
    }
    auto q = std::make_shared<QSqlQuery>(Database::dbMain());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw DbError(q->lastError(), sqlForErrors.isEmpty() ? sql : sqlForErrors);
    ++m_prepares;
    if (!keep) {
        m_oneShot = q;
        return *q;
    }
    m_statements.insert(sql, q);
    holding().insert(this);
    return *q;
}

void StatementCache::clear()
{
    m_statements.clear();
    m_oneShot.reset();
    holding().remove(this);
}

void StatementCache::releaseAll()
{
    const QSet<StatementCache *> caches = holding();
    for (StatementCache *c : caches)
        c->clear();
}
