// The write side of Query: statements that set only the changed columns and guard them against
// changes made by other desks, keys read back through RETURNING, the refresh of one row by its
// key, prepared statements reused within a transaction, and the link of a detail to its master.

#include <algorithm>
#include <functional>

#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/QuerySql.h"
#include "platform/db/StatementCache.h"

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == '_'; }
using QuerySql::isIdentChar;

/// A word of SQL text outside quotes, comments and parentheses.
struct Word
{
    QString upper;
    qsizetype begin;
    qsizetype end;
};

/// Walks SQL text calling onChar(i, depth) for every character outside quotes and comments;
/// returns the top-level words. Parameters (":NAME") are not words.
QList<Word> topLevelWords(const QString &sql, QList<qsizetype> *commas = nullptr, qsizetype from = 0,
                          qsizetype to = -1)
{
    QList<Word> words;
    const qsizetype n = to < 0 ? sql.size() : to;
    int depth = 0;
    qsizetype i = from;
    while (i < n) {
        const QChar c = sql.at(i);
        if (const qsizetype stop = QuerySql::endOfQuotedOrComment(sql, i, n); stop != i) {
            i = stop;
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            --depth;
            ++i;
        } else if (c == ',' && depth == 0) {
            if (commas)
                commas->append(i);
            ++i;
        } else if (c == ':' && i + 1 < n && isIdentChar(sql.at(i + 1))) {
            ++i;
            while (i < n && isIdentChar(sql.at(i)))
                ++i;
        } else if (isIdentStart(c) && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
            qsizetype j = i;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            if (depth == 0)
                words.append(Word{sql.mid(i, j - i).toUpper(), i, j});
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

int indexOfWord(const QList<Word> &words, const QString &upper, int from = 0)
{
    for (int i = from; i < words.size(); ++i)
        if (words[i].upper == upper)
            return i;
    return -1;
}

/// "update T set A = :A, B = :B where K = :OLD_K [returning ...]" taken apart.
struct ParsedUpdate
{
    bool ok = false;
    QString table;
    QString head;               ///< up to and including SET
    QStringList assignments;    ///< "A = :A", ...
    QString condition;          ///< the WHERE condition; empty without WHERE
    QString returning;          ///< from RETURNING on
};

ParsedUpdate parseUpdate(const QString &sql)
{
    ParsedUpdate p;
    const QList<Word> words = topLevelWords(sql);
    if (words.size() < 3 || words[0].upper != QLatin1String("UPDATE") || words[1].upper == QLatin1String("SET"))
        return p;
    const int set = indexOfWord(words, QStringLiteral("SET"), 2);
    if (set < 0)
        return p;
    const int where = indexOfWord(words, QStringLiteral("WHERE"), set + 1);
    const int returning = indexOfWord(words, QStringLiteral("RETURNING"), set + 1);
    for (const char *other : {"PLAN", "ORDER", "ROWS"})
        if (indexOfWord(words, QString::fromLatin1(other), set + 1) >= 0)
            return p;
    const qsizetype bodyEnd = where >= 0 ? words[where].begin : returning >= 0 ? words[returning].begin : sql.size();
    QList<qsizetype> commas;
    topLevelWords(sql, &commas, words[set].end, bodyEnd);
    qsizetype start = words[set].end;
    commas.append(bodyEnd);
    for (qsizetype c : std::as_const(commas)) {
        const QString a = sql.mid(start, c - start).trimmed();
        if (a.isEmpty() || !a.contains('='))
            return p;
        p.assignments << a;
        start = c + 1;
    }
    p.table = sql.mid(words[1].begin, words[1].end - words[1].begin);
    p.head = sql.left(words[set].end);
    if (where >= 0)
        p.condition = sql.mid(words[where].end, (returning >= 0 ? words[returning].begin : sql.size()) - words[where].end)
                          .trimmed();
    if (returning >= 0)
        p.returning = sql.mid(words[returning].begin);
    p.ok = true;
    return p;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

QString bareName(QString column)
{
    column = column.trimmed();
    const qsizetype dot = column.lastIndexOf('.');
    if (dot >= 0)
        column = column.mid(dot + 1);
    return column.toUpper();
}

} // namespace

/// Keeps a detail's parameters on its master's current record.
class MasterLink : public QueryListener
{
public:
    MasterLink(Query *detail, Query *master, QList<QPair<QString, QString>> params)
        : detail(detail), master(master), params(std::move(params))
    {
    }

    void queryEvent(DataEvent event, int, int) override
    {
        switch (event) {
        case DataEvent::StateChanged:
            // Closed, the master is read again when it opens (a refresh is a close and an
            // open): the detail is read again with it, even when the link values stay the same,
            // for its rows may have changed with the master's.
            if (master && !master->isActive())
                reread = true;
            break;
        case DataEvent::Reset:
        case DataEvent::Scrolled:
        case DataEvent::RowChanged:
        case DataEvent::RowRemoved:
            follow();
            break;
        default:
            break;
        }
    }

    /// The master's values of the link fields, null where it has no record.
    QVariant masterValue(const QString &field) const
    {
        if (!master || !master->isActive() || master->recNo() < 0)
            return {};
        const Field *f = master->findField(field);
        return f ? f->value() : QVariant();
    }

    void follow()
    {
        if (!master || !master->isActive())
            return;
        QList<QVariant> values;
        bool same = true;
        for (const auto &[param, field] : std::as_const(params)) {
            values << masterValue(field);
            same = same && sameValue(values.last(), detail->param(param));
        }
        if (same && !reread)
            return;
        // A detail holding changes not written yet keeps its rows.
        if (detail->isActive() && (detail->state() != Query::Browse || detail->updatesPending()))
            return;
        reread = false;
        for (int i = 0; i < params.size(); ++i)
            detail->setParam(params[i].first, values[i]);
        if (detail->isActive())
            detail->refresh();
    }

    Query *detail;
    QPointer<Query> master;
    QList<QPair<QString, QString>> params; ///< detail parameter, master field (upper case)
    bool reread = false; ///< the master closed since the detail was last read
};

struct QueryWriteState
{
    explicit QueryWriteState(Query *owner) : owner(owner) {}
    ~QueryWriteState()
    {
        if (link && link->master) {
            link->master->removeListener(link.get());
            if (link->master->m_write)
                link->master->m_write->details.removeAll(owner);
        }
        for (const QPointer<Query> &d : std::as_const(details))
            if (d && d->m_write && d->m_write->link)
                d->m_write->link->master = nullptr;
    }

    Query *owner;
    StatementCache statements;
    QString updateTable;
    QSet<QString> readBackColumns; ///< upper case; empty: every row written is read back
    std::unique_ptr<MasterLink> link;
    QList<QPointer<Query>> details;
};

void QueryWriteStateDeleter::operator()(QueryWriteState *state) const { delete state; }

QueryWriteState &Query::writeState() const
{
    if (!m_write)
        m_write.reset(new QueryWriteState(const_cast<Query *>(this)));
    return *m_write;
}

QString Query::updateTable() const { return m_write ? m_write->updateTable : QString(); }

void Query::setUpdateTable(const QString &table)
{
    QueryWriteState &w = writeState();
    w.updateTable = table.trimmed();
}

void Query::setReadBackColumns(const QStringList &columns)
{
    QueryWriteState &w = writeState();
    w.readBackColumns.clear();
    for (const QString &c : columns)
        w.readBackColumns.insert(c.trimmed().toUpper());
}

bool Query::readsBack(const Change &change, int row) const
{
    if (row < 0 || change.kind == UpdateStatus::Deleted)
        return false;
    if (change.kind != UpdateStatus::Modified || !m_write || m_write->readBackColumns.isEmpty())
        return true;
    return std::any_of(m_fields.begin(), m_fields.end(), [&](const auto &f) {
        return f->m_index >= 0 && (f->m_readOnly || m_write->readBackColumns.contains(f->m_name))
               && !sameValue(change.original.value(f->m_index), cell(row, f->m_index));
    });
}

int Query::preparedStatements() const { return m_write ? m_write->statements.prepareCount() : 0; }

QString Query::effectiveKeyFields() const
{
    if (!m_keyFields.trimmed().isEmpty())
        return m_keyFields;
    for (const QString *sql : {&m_deleteSql, &m_modifySql}) {
        QStringList names;
        bindableSql(*sql, &names);
        QStringList keys;
        for (const QString &n : std::as_const(names))
            if (n.startsWith(QLatin1String("OLD_")) && !keys.contains(n.mid(4)))
                keys << n.mid(4);
        if (!keys.isEmpty())
            return keys.join(';');
    }
    return {};
}

// ---------------------------------------------------------------- master and details

void Query::setMaster(Query *master, const QString &params)
{
    QueryWriteState &w = writeState();
    if (w.link) {
        if (w.link->master) {
            w.link->master->removeListener(w.link.get());
            w.link->master->writeState().details.removeAll(this);
        }
        w.link.reset();
    }
    if (!master)
        return;
    if (master == this)
        throw DbError(prefixed(QStringLiteral("A query cannot be its own master")));
    QList<QPair<QString, QString>> pairs;
    for (const QString &item : params.split(';', Qt::SkipEmptyParts)) {
        const QString param = item.section('=', 0, 0).trimmed().toUpper();
        const QString field = item.contains('=') ? item.section('=', 1, 1).trimmed().toUpper() : param;
        if (!hasParam(param))
            throw DbError(prefixed(QStringLiteral("Parameter '%1' not found").arg(param)));
        pairs.append({param, field});
    }
    w.link = std::make_unique<MasterLink>(this, master, pairs);
    master->addListener(w.link.get());
    master->writeState().details.append(this);
    w.link->follow();
}

Query *Query::master() const { return m_write && m_write->link ? m_write->link->master.data() : nullptr; }

QList<Query *> Query::details() const
{
    QList<Query *> out;
    if (m_write)
        for (const QPointer<Query> &d : std::as_const(m_write->details))
            if (d)
                out << d.data();
    return out;
}

void Query::takeMasterValues(int row)
{
    if (!m_write || !m_write->link || !m_write->link->master || row < 0 || row >= m_rows)
        return;
    for (const auto &[param, field] : std::as_const(m_write->link->params))
        if (Field *f = findField(param); f && f->m_index >= 0)
            cell(row, f->m_index) = m_write->link->masterValue(field);
}

// ---------------------------------------------------------------- writing

namespace {
/// A declaration for a value of the field's type.
QString sqlTypeOf(const Field &f)
{
    switch (f.type()) {
    case QMetaType::Short:
        return QStringLiteral("SMALLINT");
    case QMetaType::Int:
        return QStringLiteral("INTEGER");
    case QMetaType::LongLong:
        return QStringLiteral("BIGINT");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case QMetaType::QDate:
        return QStringLiteral("DATE");
    case QMetaType::QTime:
        return QStringLiteral("TIME");
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP");
    case QMetaType::QByteArray:
        return QStringLiteral("BLOB");
    case QMetaType::QString:
        return f.size() > 0 ? QStringLiteral("VARCHAR(%1)").arg(f.size()) : QStringLiteral("BLOB SUB_TYPE TEXT");
    default:
        return QStringLiteral("VARCHAR(64)"); // exact decimals travel as text
    }
}

/// Replaces each "?" placeholder (outside quotes and comments) by what next() gives.
QString replacePlaceholders(const QString &sql, const std::function<QString()> &next)
{
    QString out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        qsizetype j = i + 1;
        if (c == '\'' || c == '"') {
            while (j < n && sql.at(j) != c)
                ++j;
            out += sql.mid(i, qMin(j + 1, n) - i);
            i = j + 1;
        } else if (c == '-' && j < n && sql.at(j) == '-') {
            j = sql.indexOf('\n', i);
            j = j < 0 ? n : j;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && j < n && sql.at(j) == '*') {
            j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else {
            out += c == '?' ? next() : QString(c);
            ++i;
        }
    }
    return out;
}

/// True when the statement reads every column of `table` and nothing else ("select * from
/// TABLE", a condition and an order at most): its fields are then the table's columns.
bool selectsWholeTable(const QString &sql, const QString &table)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+)(?:\s+(where|order)\b.*)?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() && m.captured(1).compare(table.trimmed(), Qt::CaseInsensitive) == 0;
}

/// The condition that the column still holds what was read into the field, or empty when it
/// cannot be compared. Times and timestamps are compared at the driver's precision: it reads
/// them truncated to the millisecond, the engine keeps a tenth of that, so the column may lie
/// anywhere within the millisecond read. Blobs, binary or text, are compared by content.
QString guardOf(const Field &f, const QString &column, const QString &param)
{
    QString type;
    switch (f.type()) {
    case QMetaType::QDateTime:
        type = QStringLiteral("timestamp");
        break;
    case QMetaType::QTime:
        type = QStringLiteral("time");
        break;
    default:
        return column + QStringLiteral(" is not distinct from :") + param;
    }
    const QString old = QStringLiteral("cast(:%1 as %2)").arg(param, type);
    return QStringLiteral("(%1 is null and %2 is null or %1 >= %2 and %1 < dateadd(1 millisecond to %2))")
        .arg(column, old);
}
}

bool Query::applyChange(const Change &change, int row)
{
    if (change.kind == UpdateStatus::Unmodified)
        return false;
    QueryWriteState &w = writeState();
    const QStringList keys = effectiveKeyFields().toUpper().split(';', Qt::SkipEmptyParts);
    auto changed = [&](const Field &f) {
        return change.kind != UpdateStatus::Modified || row < 0
               || !sameValue(change.original.value(f.m_index), cell(row, f.m_index));
    };

    QString sql;
    QString existsSql; ///< finds the row when a modify touched none
    bool generated = false;
    switch (change.kind) {
    case UpdateStatus::Inserted:
        sql = m_insertSql;
        break;
    case UpdateStatus::Modified:
        sql = m_modifySql;
        break;
    case UpdateStatus::Deleted:
        sql = m_deleteSql;
        break;
    case UpdateStatus::Unmodified:
        return false;
    }

    if (sql.trimmed().isEmpty() && !w.updateTable.isEmpty() && !keys.isEmpty()) {
        // Statements of the update table: its columns among the fields, found by the key.
        generated = true;
        if (change.kind == UpdateStatus::Modified
            && std::none_of(m_fields.begin(), m_fields.end(), [&](const auto &f) { return f->m_index >= 0 && changed(*f); }))
            return false; // nothing changed: not even the catalogue is asked
        // A statement that reads the whole table names its columns itself: no catalogue read.
        QSet<QString> columns;
        if (selectsWholeTable(m_sql, w.updateTable)) {
            for (const auto &f : m_fields)
                if (f->m_index >= 0)
                    columns.insert(f->m_name);
        } else {
            columns = Database::tableColumns(w.updateTable);
        }
        QStringList where;
        for (const QString &k : keys)
            where << k + QStringLiteral(" = :OLD_") + k;
        if (change.kind == UpdateStatus::Deleted) {
            sql = QStringLiteral("delete from %1 where %2").arg(w.updateTable, where.join(QStringLiteral(" and ")));
        } else {
            QStringList cols, sets, guards;
            for (const auto &f : m_fields) {
                if (f->m_index < 0 || f->m_readOnly || !columns.contains(f->m_name) || !changed(*f))
                    continue;
                if (change.kind == UpdateStatus::Inserted && cell(row, f->m_index).isNull())
                    continue; // the column's default applies
                cols << f->m_name;
                sets << f->m_name + QStringLiteral(" = :") + f->m_name;
                guards << guardOf(*f, f->m_name, QStringLiteral("OLD_") + f->m_name);
            }
            if (change.kind == UpdateStatus::Inserted) {
                sql = QStringLiteral("insert into %1 (%2) values (:%3)")
                          .arg(w.updateTable, cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :")));
                if (cols.isEmpty())
                    sql = QStringLiteral("insert into %1 default values").arg(w.updateTable);
            } else {
                if (sets.isEmpty())
                    return false; // nothing changed
                existsSql = QStringLiteral("select 1 from %1 where %2").arg(w.updateTable, where.join(QStringLiteral(" and ")));
                sql = QStringLiteral("update %1 set %2 where %3")
                          .arg(w.updateTable, sets.join(QStringLiteral(", ")), (where + guards).join(QStringLiteral(" and ")));
            }
        }
    }
    if (sql.trimmed().isEmpty())
        throw DbError(prefixed(QStringLiteral("Não há instrução de gravação para esta operação")));

    if (change.kind == UpdateStatus::Modified && !generated) {
        // The written statement sets only the columns changed, each guarded by its old value.
        const ParsedUpdate p = parseUpdate(sql);
        if (p.ok && row >= 0) {
            QStringList kept, guards;
            for (const QString &a : p.assignments) {
                const QString lhs = bareName(a.section('=', 0, 0));
                QStringList names;
                bindableSql(a.mid(a.indexOf('=') + 1), &names);
                bool keep = names.isEmpty();
                for (const QString &n : std::as_const(names)) {
                    const Field *f = findField(n.startsWith(QLatin1String("OLD_")) ? n.mid(4) : n);
                    keep = keep || !f || f->m_index < 0 || n.startsWith(QLatin1String("OLD_")) || changed(*f);
                }
                if (!keep)
                    continue;
                kept << a;
                if (names.size() == 1 && names.first() == lhs)
                    if (const Field *f = findField(lhs); f && f->m_index >= 0)
                        guards << guardOf(*f, a.section('=', 0, 0).trimmed(), QStringLiteral("OLD_") + lhs);
            }
            if (kept.isEmpty())
                return false; // nothing changed
            QStringList conditions;
            if (!p.condition.isEmpty())
                conditions << QStringLiteral("(") + p.condition + QStringLiteral(")");
            conditions << guards;
            sql = p.head + QLatin1Char(' ') + kept.join(QStringLiteral(", "))
                  + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
                  + (p.returning.isEmpty() ? QString() : QLatin1Char(' ') + p.returning);
            existsSql = QStringLiteral("select first 1 1 from ") + p.table
                        + (p.condition.isEmpty() ? QString() : QStringLiteral(" where ") + p.condition);
        }
    }

    QStringList names;
    QString bound = bindableSql(sql, &names);
    if (change.kind == UpdateStatus::Inserted && !m_keyFields.trimmed().isEmpty() && row >= 0) {
        // Keys the database makes (a trigger, a generator) come back into the record. The
        // driver gives back no values of a plain INSERT ... RETURNING, so the insert runs in
        // a selectable block that hands them on.
        const QList<Word> words = topLevelWords(sql);
        if (!words.isEmpty() && words[0].upper == QLatin1String("INSERT")
            && indexOfWord(words, QStringLiteral("RETURNING")) < 0 && indexOfWord(words, QStringLiteral("SELECT")) < 0) {
            QStringList inputs, outputs, targets;
            bool typed = true;
            for (int i = 0; i < names.size() && typed; ++i) {
                const QString &n = names.at(i);
                const Field *f = findField(n.startsWith(QLatin1String("OLD_")) ? n.mid(4) : n);
                typed = f && f->m_index >= 0;
                if (typed)
                    inputs << QStringLiteral("P$%1 %2 = ?").arg(i).arg(sqlTypeOf(*f));
            }
            for (int i = 0; i < keys.size() && typed; ++i) {
                const Field *f = findField(keys.at(i));
                typed = f && f->m_index >= 0;
                if (typed) {
                    outputs << QStringLiteral("%1 %2").arg(keys.at(i), sqlTypeOf(*f));
                    targets << QLatin1Char(':') + keys.at(i);
                }
            }
            if (typed) {
                int next = 0;
                const QString body = replacePlaceholders(bound, [&] { return QStringLiteral(":P$%1").arg(next++); });
                bound = QStringLiteral("execute block") + (inputs.isEmpty() ? QString() : QStringLiteral(" (") + inputs.join(QStringLiteral(", ")) + QLatin1Char(')'))
                        + QStringLiteral(" returns (") + outputs.join(QStringLiteral(", ")) + QStringLiteral(") as begin\n")
                        + body + QStringLiteral("\nreturning ") + keys.join(QStringLiteral(", ")) + QStringLiteral(" into ")
                        + targets.join(QStringLiteral(", ")) + QStringLiteral(";\nsuspend;\nend");
            }
        }
    }

    auto bind = [&](QSqlQuery &q, const QStringList &names) {
        for (int i = 0; i < names.size(); ++i) {
            const QString &n = names.at(i);
            const bool old = n.startsWith(QLatin1String("OLD_"));
            Field *f = findField(old ? n.mid(4) : n);
            if (!f || f->m_index < 0)
                throw DbError(prefixed(QStringLiteral("Parameter '%1' has no field").arg(n)), 0);
            QVariant v;
            if (change.kind == UpdateStatus::Deleted)
                v = change.original.value(f->m_index);
            else if (old)
                v = change.kind == UpdateStatus::Modified ? change.original.value(f->m_index) : QVariant();
            else if (row >= 0)
                v = cell(row, f->m_index);
            q.bindValue(i, v);
        }
    };

    QSqlQuery &q = w.statements.prepared(bound, sql);
    bind(q, names);
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    const int affected = q.isSelect() ? -1 : q.numRowsAffected();
    const bool returned = q.isSelect() && q.next();
    // A selectable statement (the insert block that hands back the keys) runs its body when
    // its row is fetched: an error raised there (a trigger's refusal) comes with the fetch.
    if (q.isSelect() && !returned && q.lastError().isValid())
        throw DbError(q.lastError(), sql);
    if (returned && row >= 0) {
        // RETURNING: the values the database gave the row.
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c)
            if (Field *f = findField(rec.fieldName(c)); f && f->m_index >= 0)
                cell(row, f->m_index) = Database::cleaned(q.value(c));
    }
    q.finish();
    const QList<Word> words = topLevelWords(sql);
    const QString verb = words.isEmpty() ? QString() : words.first().upper;
    if ((verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE")) && affected == 0) {
        if (change.kind == UpdateStatus::Modified && !existsSql.isEmpty()) {
            QStringList existsNames;
            const QString existsBound = bindableSql(existsSql, &existsNames);
            QSqlQuery &e = w.statements.prepared(existsBound, existsSql);
            bind(e, existsNames);
            Database::countStatement(existsSql);
            if (!e.exec())
                throw DbError(e.lastError(), existsSql);
            const bool exists = e.next();
            e.finish();
            if (exists)
                throw UpdateConflictError(UpdateConflictError::alterado());
        }
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    }
    return true;
}

bool Query::refreshRow(int row)
{
    if (row < 0 || row >= m_rows || m_sql.trimmed().isEmpty())
        return false;
    const QStringList keys = effectiveKeyFields().toUpper().split(';', Qt::SkipEmptyParts);
    if (keys.isEmpty())
        return false;
    QVariantList keyValues;
    QStringList where;
    for (const QString &k : keys) {
        const Field *f = findField(k);
        if (!f || f->m_index < 0 || cell(row, f->m_index).isNull())
            return false;
        keyValues << cell(row, f->m_index);
        where << QStringLiteral("Q$REG.") + k + QStringLiteral(" = ?");
    }
    QStringList names;
    const QString inner = bindableSql(QuerySql::withoutOrderBy(m_sql), &names);
    const QString sql = QStringLiteral("select * from (") + inner + QStringLiteral("\n) Q$REG where ")
                        + where.join(QStringLiteral(" and "));
    QSqlQuery *q = nullptr;
    try {
        q = &writeState().statements.prepared(sql, sql);
    } catch (const DbError &) {
        return false; // a statement that cannot be read as a derived table: the row stays as written
    }
    int i = 0;
    for (const QString &n : std::as_const(names))
        q->bindValue(i++, m_params.value(n));
    for (const QVariant &v : std::as_const(keyValues))
        q->bindValue(i++, v);
    Database::countStatement(sql);
    if (!q->exec())
        throw DbError(q->lastError(), sql);
    // The values are converted as the query's own reading converts them (decimals, CHAR padding).
    QList<QVariant> data;
    const int found = fetchRows(*q, data);
    q->finish();
    if (found == 0)
        return false;
    setRowValues(row, data.mid(0, m_columns));
    notify(DataEvent::RowChanged, row);
    return true;
}

bool Query::refreshRecord()
{
    checkActive();
    if (m_cur < 0 || m_state != Browse)
        return false;
    const QList<QVariant> before = rowValues(m_cur);
    bool found = false;
    {
        TransactionScope t;
        try {
            found = refreshRow(m_cur);
        } catch (...) {
            setRowValues(m_cur, before);
            throw;
        }
        t.commit();
    }
    if (found)
        notify(DataEvent::RowChanged, m_cur);
    return found;
}

void Query::writeChanges(QList<QPair<int, QList<QVariant>>> &touched, bool fromMaster)
{
    std::vector<int> rowOf(m_changes.size(), -1);
    for (int r = 0; r < int(m_rowChange.size()); ++r)
        if (m_rowChange[r] >= 0)
            rowOf[m_rowChange[r]] = r;
    for (size_t i = 0; i < m_changes.size(); ++i) {
        const Change &c = m_changes[i];
        const int row = rowOf[i];
        if (c.kind == UpdateStatus::Unmodified)
            continue;
        if (row >= 0 && c.kind != UpdateStatus::Deleted) {
            touched.append({row, rowValues(row)});
            if (fromMaster && c.kind == UpdateStatus::Inserted)
                takeMasterValues(row);
        }
        // A row whose values all stayed as read sends nothing and is not read again.
        if (applyChange(c, row) && readsBack(c, row))
            refreshRow(row);
    }
}

void Query::forgetChanges()
{
    m_changes.clear();
    m_rowChange.clear();
}
