/*
 * Keeps prepared read queries in a list ordered by last use and hands out shared pointers to them.
 * A text already in the list moves to the front; a new one is prepared, pushed there, and the list
 * trimmed from the back.
 */
#include "platform/db/ReadStatements.h"

#include <list>
#include <memory>
#include <utility>

#include <QSqlError>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace {
/// Texts kept at most: the searches and pages of the few lists open at once.
constexpr std::size_t kKept = 24;

struct Kept
{
    QString sql;
    std::shared_ptr<QSqlQuery> query;
};

/// Most recently used first.
std::list<Kept> &kept()
{
    static std::list<Kept> statements;
    return statements;
}

int g_prepares = 0;
bool g_preparing = false;
} // namespace

namespace ReadStatements {

std::shared_ptr<QSqlQuery> statement(const QString &sql, const QString &sqlForErrors)
{
    if (TransactionScope::active())
        return nullptr;
    std::list<Kept> &k = kept();
    for (auto it = k.begin(); it != k.end(); ++it)
        if (it->sql == sql) {
            if (it != k.begin())
                k.splice(k.begin(), k, it);
            return k.front().query;
        }
    auto q = std::make_shared<QSqlQuery>(Database::dbMain());
    q->setForwardOnly(true);
    // Lowered again before the error check, so a text that fails to prepare leaves the flag false
    // and the list unchanged.
    g_preparing = true;
    const bool ok = q->prepare(sql);
    g_preparing = false;
    if (!ok)
        throw DbError(q->lastError(), sqlForErrors.isEmpty() ? sql : sqlForErrors);
    ++g_prepares;
    k.push_front(Kept{sql, std::move(q)});
    // A 25th text drops the least recently used one; a caller holding its pointer keeps that query
    // alive.
    while (k.size() > kKept)
        k.pop_back();
    return k.front().query;
}

void releaseAll() { kept().clear(); }

int prepareCount() { return g_prepares; }

int keptCount() { return int(kept().size()); }

bool preparingKeptRead() { return g_preparing; }

} // namespace ReadStatements
