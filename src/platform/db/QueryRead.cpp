// Reading rows: pages in the sort order, locate in the database, sort, filter, one row again
// by its key, calculated and lookup fields.

#include <algorithm>
#include <numeric>
#include <memory>

#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/QuerySql.h"
#include "platform/db/ReadStatements.h"

namespace {
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

/// The text with quoted text and comments blanked out (same length), for finding keywords.
QString masked(const QString &sql)
{
    QString out = sql;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype stop = QuerySql::endOfQuotedOrComment(sql, i, n);
        if (stop == i) {
            ++i;
            continue;
        }
        for (qsizetype j = i; j < stop; ++j)
            out[j] = ' ';
        i = stop;
    }
    return out;
}

/// Where the statement's own top-level ORDER BY starts and its column list begins; -1 when
/// it has none.
qsizetype topLevelOrderBy(const QString &m, qsizetype *list)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    qsizetype at = -1;
    int depth = 0;
    qsizetype scanned = 0;
    for (auto it = orderBy.globalMatch(m); it.hasNext();) {
        const auto match = it.next();
        for (; scanned < match.capturedStart(); ++scanned)
            depth += m.at(scanned) == '(' ? 1 : m.at(scanned) == ')' ? -1 : 0;
        if (depth == 0) {
            at = match.capturedStart();
            *list = match.capturedEnd();
        }
    }
    return at;
}

/// The sort of a statement's own ORDER BY as "A;B DESC", when it is a list of plain (or
/// qualified) column names; empty otherwise.
QString orderByOf(const QString &sql)
{
    const QString m = masked(sql);
    qsizetype list = 0;
    if (topLevelOrderBy(m, &list) < 0)
        return {};
    QString tail = m.mid(list);
    static const QRegularExpression end(QStringLiteral("\\b(rows|for\\s+update|with\\s+lock|plan)\\b|;|\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto e = end.match(tail);
    if (e.hasMatch())
        tail = tail.left(e.capturedStart());
    static const QRegularExpression item(
        QStringLiteral("^\\s*(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?([A-Za-z_][A-Za-z0-9_$]*)\\s*(asc|ascending|desc|descending)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &part : tail.split(',')) {
        const auto mi = item.match(part);
        if (!mi.hasMatch())
            return {};
        out << mi.captured(1).toUpper() + (mi.captured(2).toLower().startsWith(QLatin1String("desc")) ? " DESC" : "");
    }
    return out.join(';');
}

/// Marks a page being read: views asking for more meanwhile get nothing.
struct PageReadGuard
{
    bool &flag;
    explicit PageReadGuard(bool &f) : flag(f) { flag = true; }
    ~PageReadGuard() { flag = false; }
};

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}
}

/// The statement without its own ORDER BY, which the outer statement replaces (the engine
/// would sort twice); kept when FIRST, SKIP or ROWS make the order choose the rows.
QString QuerySql::withoutOrderBy(const QString &sql)
{
    const QString m = masked(sql);
    static const QRegularExpression limits(QStringLiteral("\\b(first|skip|rows|union)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (m.contains(limits))
        return sql;
    qsizetype list = 0;
    const qsizetype at = topLevelOrderBy(m, &list);
    return at < 0 ? sql : sql.left(at);
}

// ---------------------------------------------------------------- statements

const QString &Query::ownOrder() const
{
    // Before the first text both are empty, as the order of an empty text is.
    if (m_ownOrderOf != m_sql) {
        m_ownOrder = orderByOf(m_sql);
        m_ownOrderOf = m_sql;
    }
    return m_ownOrder;
}

const QString &Query::boundWithoutOrder() const
{
    if (m_withoutOrderOf != m_boundSql) {
        m_withoutOrder = QuerySql::withoutOrderBy(m_boundSql);
        m_withoutOrderOf = m_boundSql;
    }
    return m_withoutOrder;
}

QList<Query::SortColumn> Query::sortColumns(bool withKey) const
{
    QList<SortColumn> out;
    const QString spec = m_sortFields.trimmed().isEmpty() ? ownOrder() : m_sortFields;
    auto add = [&](const QString &text, bool fromKey) {
        const QStringList parts = text.simplified().split(' ');
        SortColumn s;
        s.name = parts.value(0).section('.', -1).toUpper();
        s.desc = parts.size() > 1 && parts.at(1).toUpper().startsWith(QLatin1String("DESC"));
        if (!isIdentifier(s.name))
            throw DbError(prefixed(QStringLiteral("Campo de ordenação inválido: '%1'").arg(text)));
        for (const SortColumn &o : std::as_const(out))
            if (o.name == s.name)
                return;
        if (fromKey)
            s.desc = false;
        const Field *f = findField(s.name);
        s.column = f && f->m_index >= 0 && f->m_index < m_columns ? f->m_index : -1;
        out << s;
    };
    for (const QString &part : spec.split(';', Qt::SkipEmptyParts))
        add(part, false);
    if (withKey)
        for (const QString &part : m_keyFields.split(';', Qt::SkipEmptyParts))
            add(part, true);
    return out;
}

QList<QVariant> Query::sortValues(int row, const QList<SortColumn> &sort) const
{
    QList<QVariant> out;
    for (const SortColumn &s : sort) {
        if (s.column < 0)
            throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(s.name)));
        out << cell(row, s.column);
    }
    return out;
}

namespace {
/// Rows after `v` in the order of `sort` (ascending with nulls first, descending with nulls
/// last, as the ORDER BY says), from column i on.
template <typename Sort>
QString afterCondition(const Sort &sort, const QList<QVariant> &v, int i, QList<QVariant> &values)
{
    const QString c = sort.at(i).name;
    const bool last = i == sort.size() - 1;
    const bool isNull = v.at(i).isNull();
    QString rest;
    auto next = [&] { return afterCondition(sort, v, i + 1, values); };
    if (!sort.at(i).desc) {
        if (isNull)
            return last ? c + " is not null" : "(" + c + " is not null or (" + c + " is null and " + next() + "))";
        values << v.at(i);
        if (last)
            return c + " > ?";
        values << v.at(i);
        return "(" + c + " > ? or (" + c + " = ? and " + next() + "))";
    }
    if (isNull)
        return last ? QStringLiteral("1 = 0") : "(" + c + " is null and " + next() + ")";
    values << v.at(i);
    if (last)
        return "(" + c + " < ? or " + c + " is null)";
    values << v.at(i);
    return "(" + c + " < ? or " + c + " is null or (" + c + " = ? and " + next() + "))";
}

/// Rows up to and including `v` in the order of `sort`.
template <typename Sort>
QString upToCondition(const Sort &sort, const QList<QVariant> &v, int i, QList<QVariant> &values)
{
    const QString c = sort.at(i).name;
    const bool last = i == sort.size() - 1;
    const bool isNull = v.at(i).isNull();
    auto next = [&] { return upToCondition(sort, v, i + 1, values); };
    if (!sort.at(i).desc) {
        if (isNull)
            return last ? c + " is null" : "(" + c + " is null and " + next() + ")";
        values << v.at(i);
        if (last)
            return "(" + c + " is null or " + c + " <= ?)";
        values << v.at(i);
        return "(" + c + " is null or " + c + " < ? or (" + c + " = ? and " + next() + "))";
    }
    if (isNull)
        return last ? QStringLiteral("1 = 1") : "(" + c + " is not null or " + next() + ")";
    values << v.at(i);
    if (last)
        return c + " >= ?";
    values << v.at(i);
    return "(" + c + " > ? or (" + c + " = ? and " + next() + "))";
}
}

Query::ReadStatement Query::readStatement(const QList<QVariant> *after, const QList<QVariant> *upTo,
                                          const QString &where, const QList<QVariant> &whereValues, int rows,
                                          const QString &select, bool backwards) const
{
    QList<SortColumn> sort = sortColumns(true);
    // Backwards: the rows before `after`, nearest first (the order turned round).
    if (backwards)
        for (SortColumn &s : sort)
            s.desc = !s.desc;
    ReadStatement st;
    // The outer ORDER BY replaces the statement's own when that one is known.
    const bool ownOrderKnown = !m_sortFields.trimmed().isEmpty() || !ownOrder().isEmpty();
    st.sql = "select " + (select.isEmpty() ? QStringLiteral("*") : select) + " from (\n"
             + (ownOrderKnown ? boundWithoutOrder() : m_boundSql) + "\n) QRY";
    for (const QString &n : m_paramOrder)
        st.values << m_params.value(n);
    QStringList conds;
    if (!m_filter.trimmed().isEmpty()) {
        conds << "(" + m_boundFilter + ")";
        for (const QString &n : m_filterParams)
            st.values << m_params.value(n);
    }
    if (after && !after->isEmpty()) {
        // A bound on the first column lets the engine start its index walk at the last row.
        if (!sort.first().desc && !after->first().isNull()) {
            conds << sort.first().name + " >= ?";
            st.values << after->first();
        } else if (backwards && !after->first().isNull()) {
            // Going back over an ascending column: the rows with a value only; the nulls, which
            // come first, are read apart (readBeforeFirst).
            conds << sort.first().name + " <= ?";
            st.values << after->first();
        }
        conds << afterCondition(sort, *after, 0, st.values);
    }
    if (upTo && !upTo->isEmpty()) {
        // And one that ends the walk at the row sought.
        if (!sort.first().desc && !upTo->first().isNull()) {
            const bool nullsRead = after && !after->isEmpty() && !after->first().isNull();
            conds << (nullsRead ? sort.first().name + " <= ?" : "(" + sort.first().name + " <= ? or " + sort.first().name + " is null)");
            st.values << upTo->first();
        }
        conds << upToCondition(sort, *upTo, 0, st.values);
    }
    if (!where.isEmpty()) {
        conds << "(" + where + ")";
        st.values << whereValues;
    }
    if (!conds.isEmpty())
        st.sql += "\nwhere " + conds.join("\n  and ");
    if (!sort.isEmpty()) {
        QStringList items;
        for (const SortColumn &s : sort)
            items << s.name + (s.desc ? " desc" : ""); // the engine's own: nulls first going up, last going down
        st.sql += "\norder by " + items.join(", ");
    }
    if (rows >= 0) {
        st.sql += "\nrows ?";
        st.values << rows;
    }
    return st;
}

int Query::fetchRows(QSqlQuery &q, QList<QVariant> &into, QList<QVariant> *extra) const
{
    const int cols = m_columns;
    int rows = 0;
    while (q.next()) {
        if (extra)
            extra->append(q.value(cols));
        for (int c = 0; c < cols; ++c) {
            QVariant v = q.value(c);
            const ReadColumn &rc = m_read[size_t(c)];
            if (v.isNull()) {
                if (rc.decimals >= 0)
                    v = QVariant();
            } else if (rc.decimals >= 0) {
                v = QVariant::fromValue(Decimal::fromDouble(v.toDouble(), rc.decimals));
            } else if (rc.trim) {
                const QString s = v.toString();
                if (!s.isEmpty() && s.back() == QLatin1Char(' '))
                    v = trimRight(s);
            }
            into.append(std::move(v));
        }
        ++rows;
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError(), m_sql);
    return rows;
}

// Outside a transaction a read statement stays prepared and runs again for the next page or
// search of the same text (ReadStatements: each lives in a read-only read-committed
// transaction that holds nothing while the person looks at the grid). Inside a transaction it is
// prepared for that transaction, whose changes it must see.
int Query::readRows(const ReadStatement &st, QList<QVariant> &into) const { return readRows(st, into, nullptr); }

int Query::readRows(const ReadStatement &st, QList<QVariant> &into, QList<QVariant> *extra) const
{
    std::shared_ptr<QSqlQuery> q = ReadStatements::statement(st.sql, m_sql);
    if (!q) {
        q = std::make_shared<QSqlQuery>(Database::dbMain());
        q->setForwardOnly(true);
        if (!q->prepare(st.sql))
            throw DbError(q->lastError(), m_sql);
    }
    for (int i = 0; i < st.values.size(); ++i)
        q->bindValue(i, st.values.at(i));
    Database::countStatement(st.sql);
    if (!q->exec())
        throw DbError(q->lastError(), m_sql);
    return fetchRows(*q, into, extra);
}

// ---------------------------------------------------------------- pages

void Query::appendRows(QList<QVariant> &&rows, int count)
{
    if (count <= 0)
        return;
    const int first = m_rows;
    notify(DataEvent::RowsAboutToAppend, first, first + count - 1);
    m_data.append(std::move(rows));
    m_rows += count;
    if (!m_rowChange.empty())
        m_rowChange.resize(size_t(m_rows), -1);
    if (m_eof && m_cur == first - 1 && m_cur >= 0)
        m_eof = false;
    notify(DataEvent::RowsAppended, first, first + count - 1);
}

int Query::readAfterLast(int rows, const QList<QVariant> *upTo)
{
    if (m_fetching)
        return 0;
    PageReadGuard fetching(m_fetching);
    const QList<SortColumn> sort = sortColumns(true);
    const ReadStatement st = readStatement(m_lastRead.isEmpty() ? nullptr : &m_lastRead, upTo, {}, {}, rows);
    QList<QVariant> data;
    const int n = readRows(st, data);
    if (n > 0) {
        QList<QVariant> last;
        const qsizetype base = qsizetype(n - 1) * m_columns;
        for (const SortColumn &s : sort)
            last << (s.column >= 0 ? data.at(base + s.column) : QVariant());
        m_lastRead = last;
    }
    if (!upTo && (rows < 0 || n < rows))
        m_allFetched = true;
    appendRows(std::move(data), n);
    return n;
}

void Query::prependRows(QList<QVariant> &&rows, int count)
{
    if (count <= 0)
        return;
    notify(DataEvent::RowsAboutToPrepend, 0, count - 1);
    rows.append(std::move(m_data));
    m_data = std::move(rows);
    m_rows += count;
    if (!m_rowChange.empty())
        m_rowChange.insert(m_rowChange.begin(), size_t(count), -1);
    for (Change &c : m_changes)
        if (c.deletedAt >= 0)
            c.deletedAt += count;
    if (m_cur >= 0)
        m_cur += count;
    m_bof = false;
    notify(DataEvent::RowsPrepended, 0, count - 1);
}

int Query::readBeforeFirst(int rows)
{
    if (m_fetching || m_startFetched || m_firstRead.isEmpty())
        return 0;
    PageReadGuard fetching(m_fetching);
    const QList<SortColumn> sort = sortColumns(true);
    QList<QVariant> data;
    int n = readRows(readStatement(&m_firstRead, nullptr, {}, {}, rows, {}, true), data);
    // An ascending first column: its nulls come before every value and were left out above.
    if ((rows < 0 || n < rows) && !sort.first().desc && !m_firstRead.first().isNull())
        n += readRows(readStatement(nullptr, nullptr, sort.first().name + " is null", {}, rows < 0 ? -1 : rows - n, {}, true),
                      data);
    if (rows < 0 || n < rows)
        m_startFetched = true;
    if (n == 0)
        return 0;
    // Read nearest first: put them in the order of the result.
    QList<QVariant> ordered;
    ordered.reserve(data.size());
    for (int r = n - 1; r >= 0; --r)
        for (int c = 0; c < m_columns; ++c)
            ordered.append(std::move(data[qsizetype(r) * m_columns + c]));
    QList<QVariant> first;
    for (const SortColumn &s : sort)
        first << (s.column >= 0 ? ordered.at(s.column) : QVariant());
    m_firstRead = first;
    prependRows(std::move(ordered), n);
    return n;
}

int Query::fetchPrevious()
{
    if (!canFetchPrevious())
        return 0;
    return readBeforeFirst(m_pageSize);
}

int Query::rowWithSortValues(const QList<QVariant> &values, const QList<SortColumn> &sort) const
{
    for (int r = 0; r < m_rows; ++r) {
        bool same = true;
        for (int i = 0; i < sort.size() && same; ++i) {
            const QVariant &v = cell(r, sort.at(i).column);
            const QVariant &k = values.at(i);
            same = v.isNull() || k.isNull() ? v.isNull() && k.isNull() : v == k;
        }
        if (same)
            return r;
    }
    return -1;
}

int Query::moveWindowTo(const QList<QVariant> &row)
{
    const QList<SortColumn> sort = sortColumns(true);
    QList<QVariant> target;
    for (const SortColumn &s : sort)
        target << row.at(s.column);
    // Half a page before it (the grid shows some rows above the one found), a page after it.
    PageReadGuard fetching(m_fetching);
    const int back = qMax(1, m_pageSize / 2);
    QList<QVariant> before;
    int nBefore = readRows(readStatement(&target, nullptr, {}, {}, back, {}, true), before);
    if (nBefore < back && !sort.first().desc && !target.first().isNull())
        nBefore += readRows(readStatement(nullptr, nullptr, sort.first().name + " is null", {}, back - nBefore, {}, true), before);
    QList<QVariant> after;
    const int nAfter = readRows(readStatement(&target, nullptr, {}, {}, m_pageSize), after);

    QList<QVariant> data;
    data.reserve(qsizetype(nBefore + 1 + nAfter) * m_columns);
    for (int r = nBefore - 1; r >= 0; --r)
        for (int c = 0; c < m_columns; ++c)
            data.append(before.at(qsizetype(r) * m_columns + c));
    data.append(row);
    data.append(std::move(after));
    const int rows = nBefore + 1 + nAfter;

    notify(DataEvent::AboutToReset);
    m_data = std::move(data);
    m_rows = rows;
    m_rowChange.clear();
    m_startFetched = nBefore < back;
    m_allFetched = nAfter < m_pageSize;
    m_firstRead = sortValues(0, sort);
    m_lastRead = sortValues(m_rows - 1, sort);
    m_cur = nBefore;
    ++m_windows;
    notify(DataEvent::Reset);
    return nBefore;
}

void Query::readFirstPage()
{
    if (updatesPending() || m_newRow) {
        // Changes not written yet stay with their rows: read every row before them instead.
        readBeforeFirst(-1);
        return;
    }
    QList<QVariant> data;
    int n = 0;
    {
        PageReadGuard fetching(m_fetching);
        n = readRows(readStatement(nullptr, nullptr, {}, {}, m_pageSize), data);
    }
    notify(DataEvent::AboutToReset);
    m_data = std::move(data);
    m_rows = n;
    m_rowChange.clear();
    m_startFetched = true;
    m_firstRead.clear();
    m_allFetched = n < m_pageSize;
    rememberLastRead();
    m_cur = n > 0 ? 0 : -1;
    ++m_windows;
    notify(DataEvent::Reset);
}

int Query::fetchMore()
{
    if (!canFetchMore() || m_state != Browse)
        return 0;
    return readAfterLast(m_pageSize, nullptr);
}

void Query::fetchAll()
{
    if (m_state != Browse && m_state != Inactive)
        return;
    if (canFetchMore())
        readAfterLast(-1, nullptr);
    if (canFetchPrevious())
        readBeforeFirst(-1);
}

bool Query::fetchUpTo(int row)
{
    while (row >= m_rows && canFetchMore() && m_state == Browse)
        if (fetchMore() == 0)
            break;
    return row < m_rows;
}

void Query::rememberLastRead()
{
    m_lastRead.clear();
    if (!paged() || m_rows == 0)
        return;
    m_lastRead = sortValues(m_rows - 1, sortColumns(true));
}

int Query::locateInDatabase(const QString &fields, const QVariant &values, LocateOptions options)
{
    const QList<int> cols = keyColumns(fields);
    const QList<QVariant> raw = values.typeId() == QMetaType::QVariantList && cols.size() > 1 ? values.toList()
                                                                                             : QList<QVariant>{values};
    if (raw.size() != cols.size())
        return -1;
    QStringList conds;
    QList<QVariant> binds;
    for (int i = 0; i < cols.size(); ++i) {
        const Field &f = field(cols[i]);
        if (!isIdentifier(f.m_name))
            return -1;
        QVariant k;
        try {
            k = f.isText() ? QVariant(raw[i].isNull() ? QString() : raw[i].toString()) : f.converted(raw[i]);
        } catch (const ConversionError &) {
            return -1;
        }
        if (k.isNull() && !f.isText()) {
            conds << f.m_name + " is null";
            continue;
        }
        // A text longer than its column matches no row; sent, the engine would refuse it
        // ("string right truncation").
        if (f.isText() && f.m_size > 0 && !k.isNull()) {
            const QString texto = k.toString();
            const bool partialText = options & PartialKey;
            qsizetype n = texto.size();
            if (!partialText)
                while (n > 0 && texto.at(n - 1) == QLatin1Char(' '))
                    --n;
            if (n > f.m_size)
                return -1;
        }
        const bool ci = f.isText() && (options & CaseInsensitive);
        const QString lhs = ci ? "upper(" + f.m_name + ")" : f.m_name;
        const QString rhs = ci ? QStringLiteral("upper(?)") : QStringLiteral("?");
        const bool partial = f.isText() && (options & PartialKey);
        conds << lhs + (partial ? " starting with " : " = ") + rhs;
        binds << k;
    }
    // One text sought in the first column of the order, going up: the rows from the first one
    // not below the text begin with the first match, and hold the rows below it.
    if (cols.size() == 1 && binds.size() == 1 && field(cols[0]).isText() && !(options & CaseInsensitive)
        && m_state == Browse && !updatesPending() && !m_newRow && !m_fetching) {
        const QList<SortColumn> sort = sortColumns(true);
        if (!sort.isEmpty() && sort.first().column == cols[0] && !sort.first().desc) {
            const int row = locateFromText(sort.first(), options & PartialKey, binds.first());
            if (row != -2)
                return row;
        }
    }
    // The first match in the order, the whole row, converted as the rows read are.
    QList<QVariant> found;
    if (readRows(readStatement(nullptr, nullptr, conds.join(" and "), binds, 1), found) == 0)
        return -1;
    const QList<SortColumn> sort = sortColumns(true);
    QList<QVariant> target;
    for (const SortColumn &s : sort) {
        if (s.column < 0)
            throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(s.name)));
        target << found.at(s.column);
    }
    int row = rowWithSortValues(target, sort);
    if (row >= 0)
        return row;
    // A little after the rows read: read on up to it, one page at most, so the rows stay whole.
    if (canFetchMore()) {
        readAfterLast(m_pageSize, &target);
        if ((row = rowWithSortValues(target, sort)) >= 0)
            return row;
    }
    // Farther: the rows read become a window around it, and the rows before it are read when
    // the grid or the cursor goes up to them.
    if (m_state == Browse && !updatesPending() && !m_newRow)
        return moveWindowTo(found);
    // Changes not written yet stay with their rows: read every row up to it, after or before.
    if (canFetchMore())
        readAfterLast(-1, &target);
    while ((row = rowWithSortValues(target, sort)) < 0 && canFetchPrevious())
        if (fetchPrevious() == 0)
            break;
    return row;
}

int Query::locateFromText(const SortColumn &column, bool partial, const QVariant &text)
{
    const QString match = partial ? QStringLiteral(" starting with ?") : QStringLiteral(" = ?");
    const QList<SortColumn> sort = sortColumns(true);
    for (const SortColumn &s : sort)
        if (s.column < 0)
            throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(s.name)));
    // The page from the first row not below the text, each row telling whether it matches (the
    // engine's collation decides both: a column that ignores case and accents puts "merc" just
    // before "Mercearia"). Its rows are contiguous in the order, so they join the rows read or
    // begin a window, wherever the row found lies among them.
    QList<QVariant> page;
    int n = 0;
    int hit = -1;
    // Most often the first row of the page holds the text as it was typed: then it matches in
    // any collation, and the page needs no mark. Only a row that differs from the text in case,
    // accents or blanks asks the engine to mark each row (an ICU comparison a row, about as
    // dear as the page itself).
    {
        PageReadGuard fetching(m_fetching);
        n = readRows(readStatement(nullptr, nullptr, column.name + " >= ?", {text}, m_pageSize), page);
    }
    if (n > 0) {
        const QVariant first = page.at(column.column);
        const QString typed = text.toString();
        const QString found = first.toString();
        if (!first.isNull() && (partial ? found.startsWith(typed) : found == typed))
            hit = 0;
    }
    if (hit < 0 && n > 0) {
        QList<QVariant> matches;
        page.clear();
        PageReadGuard fetching(m_fetching);
        ReadStatement st = readStatement(nullptr, nullptr, column.name + " >= ?", {text}, m_pageSize,
                                         "QRY.*, iif(" + column.name + match + ", 1, 0)");
        st.values.prepend(text); // the select list's placeholder comes first
        n = readRows(st, page, &matches);
        for (int r = 0; r < n && hit < 0; ++r)
            if (matches.at(r).toInt() == 1)
                hit = r;
    }
    // None in the page: a text no row begins with, or rows that sort between the text and its
    // first match (trailing blanks compare equal to none); the match statement decides.
    if (hit < 0)
        return -2;
    auto valuesOf = [&](const QList<QVariant> &rows, int r) {
        QList<QVariant> v;
        for (const SortColumn &s : sort)
            v << rows.at(qsizetype(r) * m_columns + s.column);
        return v;
    };
    const QList<QVariant> target = valuesOf(page, hit);
    const int row = rowWithSortValues(target, sort);
    if (row >= 0)
        return row;
    const bool readOn = !m_allFetched && !m_lastRead.isEmpty();
    // Where the page goes on from the last row read: the rows up to it are read already.
    int skip = -1;
    if (readOn)
        for (int r = 0; r < n && skip < 0; ++r)
            if (valuesOf(page, r) == m_lastRead)
                skip = r + 1;
    if (skip >= 0) {
        // Near: the rows after the last one read, up to the end of the page, go after them.
        QList<QVariant> data;
        data.reserve(qsizetype(n - skip) * m_columns);
        for (qsizetype i = qsizetype(skip) * m_columns; i < page.size(); ++i)
            data.append(page.at(i));
        PageReadGuard fetching(m_fetching);
        if (n < m_pageSize)
            m_allFetched = true;
        if (n > skip)
            m_lastRead = valuesOf(page, n - 1);
        appendRows(std::move(data), n - skip);
        return rowWithSortValues(target, sort);
    }
    // Farther: the page becomes the rows read, a window that begins at its first row. The rows
    // above it are read when the grid or the cursor goes up to them (one statement less, and
    // other pages of the file than the page's, for each search).
    notify(DataEvent::AboutToReset);
    m_data = std::move(page);
    m_rows = n;
    m_rowChange.clear();
    m_startFetched = false;
    m_allFetched = n < m_pageSize;
    m_firstRead = sortValues(0, sort);
    m_lastRead = sortValues(m_rows - 1, sort);
    m_cur = hit;
    ++m_windows;
    notify(DataEvent::Reset);
    return m_cur;
}

// ---------------------------------------------------------------- sort and filter

void Query::setSortFields(const QString &fields)
{
    const QString old = m_sortFields;
    m_sortFields = fields;
    try {
        const QList<SortColumn> sort = sortColumns(false); // refuses names that are not names
        if (isActive())
            for (const SortColumn &s : sort)
                if (s.column < 0)
                    throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(s.name)));
    } catch (...) {
        m_sortFields = old;
        throw;
    }
    if (!isActive())
        return;
    if (m_state == Edit || m_state == Insert)
        post();
    if (!paged() || m_allFetched) {
        notify(DataEvent::AboutToReset);
        sortInMemory();
        notify(DataEvent::Reset);
        notify(DataEvent::Scrolled, m_cur);
        emit scrolled(m_cur);
        return;
    }
    reopenKeeping();
}

void Query::sortInMemory()
{
    const QList<SortColumn> sort = sortColumns(true); // the key orders rows of equal values
    if (sort.isEmpty() || m_rows < 2)
        return;
    for (const SortColumn &s : sort)
        if (s.column < 0)
            throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(s.name)));
    std::vector<int> order(static_cast<size_t>(m_rows));
    std::iota(order.begin(), order.end(), 0);
    auto compare = [&](const QVariant &a, const QVariant &b) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return a.toString().compare(b.toString());
        const QPartialOrdering o = QVariant::compare(a, b);
        return o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (const SortColumn &s : sort) {
            int c = compare(cell(x, s.column), cell(y, s.column));
            if (s.desc)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    QList<QVariant> data;
    data.reserve(m_data.size());
    std::vector<int> changes;
    int cur = m_cur;
    for (int i = 0; i < m_rows; ++i) {
        const int from = order[size_t(i)];
        for (int c = 0; c < m_columns; ++c)
            data.append(cell(from, c));
        if (!m_rowChange.empty())
            changes.push_back(m_rowChange[size_t(from)]);
        if (from == m_cur)
            cur = i;
    }
    m_data = std::move(data);
    if (!m_rowChange.empty())
        m_rowChange = std::move(changes);
    m_cur = cur;
}

void Query::setFilter(const QString &condition)
{
    if (condition == m_filter)
        return;
    QStringList names;
    const QString bound = bindableSql(condition, &names);
    m_filter = condition;
    m_boundFilter = bound;
    m_filterParams = names;
    for (const QString &n : std::as_const(names))
        if (!m_params.contains(n))
            m_params.insert(n, QVariant());
    if (isActive())
        reopenKeeping();
}

void Query::reopenKeeping()
{
    if (m_state == Edit || m_state == Insert)
        post();
    if (updatesPending())
        throw DbError(prefixed(QStringLiteral("Há alterações não gravadas")));
    QList<QVariant> key;
    if (!m_keyFields.trimmed().isEmpty() && m_cur >= 0)
        for (int c : keyColumns(m_keyFields))
            key << cell(m_cur, c);
    close();
    open();
    if (!key.isEmpty())
        locate(m_keyFields, key.size() == 1 ? key.first() : QVariant(key));
}

// ---------------------------------------------------------------- calculated fields

Field &Query::addCalculatedField(const QString &name, QMetaType::Type type,
                                 std::function<QVariant(const Query &, int row)> compute)
{
    if (m_state != Inactive)
        throw DbError(prefixed(QStringLiteral("Campo calculado '%1' declarado com a consulta aberta").arg(name)));
    if (findField(name))
        throw DbError(prefixed(QStringLiteral("Field '%1' already exists").arg(name)));
    auto f = std::make_unique<Field>(this, name.toUpper());
    f->m_type = type;
    f->m_readOnly = true;
    f->m_calc = std::move(compute);
    m_fields.push_back(std::move(f));
    m_fieldIndex.insert(name.toUpper(), int(m_fields.size()) - 1);
    return *m_fields.back();
}

Field &Query::addLookupField(const QString &name, const QString &keyFields, Query *source, const QString &lookupKeys,
                             const QString &resultField)
{
    const Field *result = source ? source->findField(resultField) : nullptr;
    const QMetaType::Type type = result && result->m_index >= 0 ? result->type() : QMetaType::QString;
    QPointer<Query> src(source);
    return addCalculatedField(name, type, [src, keyFields, lookupKeys, resultField](const Query &q, int row) -> QVariant {
        if (!src || !src->isActive())
            return {};
        QList<QVariant> keys;
        for (int c : q.keyColumns(keyFields)) {
            const QVariant v = q.valueAt(row, c);
            if (v.isNull())
                return {};
            keys << v;
        }
        return src->lookup(lookupKeys, keys.size() == 1 ? keys.first() : QVariant(keys), resultField);
    });
}

QVariant Query::virtualValue(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < m_columns || column >= m_columns + m_virtual)
        return {};
    const Field &f = *m_fields[size_t(column)];
    if (!f.m_calc)
        return {};
    try {
        return f.m_calc(*this, row);
    } catch (...) {
        return {}; // shown while painting: a value that cannot be computed shows empty
    }
}

void Query::afterFieldChanged(int row)
{
    for (int c = m_columns; c < m_columns + m_virtual; ++c)
        notify(DataEvent::FieldChanged, row, c);
}
