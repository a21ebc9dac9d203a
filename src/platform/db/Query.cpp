#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <ibase.h>

#include "platform/db/Database.h"

namespace {
/// Bytes per character of a Firebird character set (by its id). The engine describes the
/// length of a text column in bytes of its set: a VARCHAR(10) is 40 bytes in UTF8.
int bytesPerCharacter(int charsetId)
{
    // NONE, OCTETS, ASCII, UNICODE_FSS, UTF8; the others are read once from the catalogue.
    static QHash<int, int> known{{0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 4}};
    if (const auto it = known.constFind(charsetId); it != known.cend())
        return *it;
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select RDB$BYTES_PER_CHARACTER from RDB$CHARACTER_SETS "
                                  "where RDB$CHARACTER_SET_ID = ?")))
        return 1;
    q.addBindValue(charsetId);
    if (!q.exec() || !q.next())
        return 1;
    const int bytes = qMax(1, q.value(0).toInt());
    known.insert(charsetId, bytes);
    return bytes;
}

/// The character set of each column of an executed statement as the engine describes it to
/// this connection: the connection's own set, except for columns in NONE or OCTETS, which
/// are not converted. -1 for a column that is not text, and for every column when the
/// driver gives no statement to describe (the texts then have no size).
QList<int> describedCharsets(const QSqlQuery &query, int columns)
{
    QList<int> sets(columns, -1);
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (columns <= 0 || !handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_stmt_handle))
        return sets;
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle *>(handle.constData());
    std::vector<char> buffer(XSQLDA_LENGTH(columns));
    auto *da = reinterpret_cast<XSQLDA *>(buffer.data());
    da->version = SQLDA_VERSION1;
    da->sqln = short(columns);
    ISC_STATUS_ARRAY status;
    if (!stmt || isc_dsql_describe(status, &stmt, SQL_DIALECT_V6, da) != 0 || da->sqld != columns)
        return sets;
    for (int c = 0; c < columns; ++c) {
        const int type = da->sqlvar[c].sqltype & ~1;
        if (type == SQL_TEXT || type == SQL_VARYING)
            sets[c] = da->sqlvar[c].sqlsubtype & 0xFF;
    }
    return sets;
}

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

QList<QVariant> toValueList(const QVariant &values, int count)
{
    if (count == 1)
        return {values};
    QList<QVariant> list = values.toList();
    if (list.size() != count)
        throw DbError(QStringLiteral("Locate: %1 valores para %2 campos").arg(list.size()).arg(count));
    return list;
}
}

RequiredFieldError::RequiredFieldError(const QString &fieldName)
    : DbError(QStringLiteral("Field '%1' must have a value").arg(fieldName)), m_field(fieldName)
{
}
// ---------------------------------------------------------------- Query

Query::Query(QObject *parent, const QString &name) : QObject(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
}

Query::~Query()
{
    // The data sources let go of this query, and reset what they show, while its fields exist.
    while (!m_listeners.isEmpty()) {
        QueryListener *l = m_listeners.takeFirst();
        try {
            l->queryDestroyed(this);
        } catch (...) {
            qCritical("%s", qPrintable(prefixed(QStringLiteral("a listener failed while the query was destroyed"))));
        }
    }
}

QString Query::prefixed(const QString &text) const
{
    return objectName().isEmpty() ? text : objectName() + ": " + text;
}

void Query::setSql(const QString &sql)
{
    close();
    QStringList names;
    m_boundSql = bindableSql(sql, &names);
    m_sql = sql;
    m_paramOrder = names;
    QHash<QString, QVariant> kept;
    for (const QString &n : names)
        kept.insert(n, m_params.value(n));
    m_params = kept;
}

QStringList Query::paramNames() const
{
    QStringList out;
    for (const QString &n : m_paramOrder)
        if (!out.contains(n))
            out << n;
    return out;
}

bool Query::hasParam(const QString &name) const { return m_params.contains(name.toUpper()); }

void Query::setParam(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(':') ? name.mid(1).toUpper() : name.toUpper();
    if (!m_params.contains(key))
        throw DbError(prefixed(QStringLiteral("Parameter '%1' not found").arg(name)));
    m_params[key] = value;
}

QVariant Query::param(const QString &name) const { return m_params.value(name.toUpper()); }

void Query::addListener(QueryListener *l)
{
    if (!m_listeners.contains(l))
        m_listeners.append(l);
}

void Query::removeListener(QueryListener *l) { m_listeners.removeAll(l); }

void Query::notify(DataEvent e, int row, int column)
{
    if (m_disabled > 0) {
        switch (e) {
        case DataEvent::AboutToReset:
        case DataEvent::Reset:
        case DataEvent::RowAboutToInsert:
        case DataEvent::RowInserted:
        case DataEvent::RowAboutToRemove:
        case DataEvent::RowRemoved:
        case DataEvent::UpdateRecord:
            break;
        default:
            return;
        }
    }
    const QList<QueryListener *> listeners = m_listeners;
    // A request for the values typed: nothing has changed yet, so a refusal may stop the post.
    if (e == DataEvent::UpdateRecord) {
        for (QueryListener *l : listeners)
            if (m_listeners.contains(l))
                l->queryEvent(e, row, column);
        return;
    }
    // A change already made reaches every listener, whatever one of them does: a listener
    // that stopped the others would leave them (a grid's begin/end pairs) half told.
    for (QueryListener *l : listeners) {
        if (!m_listeners.contains(l))
            continue;
        try {
            l->queryEvent(e, row, column);
        } catch (const std::exception &ex) {
            qCritical("%s", qPrintable(prefixed(QStringLiteral("a listener failed on a notification: %1")
                                                    .arg(QString::fromUtf8(ex.what())))));
        } catch (...) {
            qCritical("%s", qPrintable(prefixed(QStringLiteral("a listener failed on a notification"))));
        }
    }
}

void Query::disableControls() { ++m_disabled; }

void Query::enableControls()
{
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    notify(DataEvent::AboutToReset);
    notify(DataEvent::Reset);
    notify(DataEvent::StateChanged);
    notify(DataEvent::Scrolled, m_cur);
}

void Query::setState(State s)
{
    m_state = s;
    notify(DataEvent::StateChanged, m_cur);
    emit stateChanged(s);
}

void Query::checkActive() const
{
    if (m_state == Inactive)
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::checkEditing() const
{
    if (m_state != Edit && m_state != Insert)
        throw DbError(prefixed(QStringLiteral("Dataset not in edit or insert mode")));
}

void Query::open()
{
    if (m_state != Inactive)
        return;
    if (beforeOpen)
        beforeOpen(*this);
    if (m_sql.trimmed().isEmpty())
        throw DbError(prefixed(QStringLiteral("No SQL statement available")));

    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    if (!q.prepare(m_boundSql))
        throw DbError(q.lastError(), m_sql);
    for (int i = 0; i < m_paramOrder.size(); ++i)
        q.bindValue(i, m_params.value(m_paramOrder.at(i)));
    if (!q.exec())
        throw DbError(q.lastError(), m_sql);

    const QSqlRecord rec = q.record();
    const int cols = rec.count();
    const QList<int> charsets = describedCharsets(q, cols);
    QList<int> trimmed;
    for (int c = 0; c < cols; ++c) {
        const QSqlField f = rec.field(c);
        // CHAR columns (the low bit of the type marks a nullable column)
        if (f.metaType().id() == QMetaType::QString && ((f.typeID() & ~1) == SQL_TEXT || f.typeID() <= 0))
            trimmed << c;
    }

    QList<QVariant> data;
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            data.emplace_back(q.value(c));
        const qsizetype base = qsizetype(rows) * cols;
        for (int c : trimmed) {
            QVariant &v = data[base + c];
            if (!v.isNull()) {
                const QString s = v.toString();
                if (!s.isEmpty() && s.back() == QLatin1Char(' '))
                    v = trimRight(s);
            }
        }
        ++rows;
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError(), m_sql);

    notify(DataEvent::AboutToReset);
    // Result columns first, in order; fields declared before opening keep their settings.
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    for (int c = 0; c < cols; ++c) {
        const QSqlField sf = rec.field(c);
        std::unique_ptr<Field> f;
        for (auto &o : old)
            if (o && o->m_name.compare(sf.name(), Qt::CaseInsensitive) == 0) {
                f = std::move(o);
                break;
            }
        if (!f)
            f = std::make_unique<Field>(this, sf.name().toUpper());
        f->m_index = c;
        f->m_type = QMetaType::Type(sf.metaType().id());
        // Characters of CHAR and VARCHAR; a text blob has no limit.
        const bool sized = f->m_type == QMetaType::QString && charsets.at(c) >= 0 && sf.length() > 0;
        f->m_size = sized ? int(sf.length()) / bytesPerCharacter(charsets.at(c)) : 0;
        f->m_scale = sf.precision() > 0 ? int(sf.precision()) : 0;
        f->m_trim = trimmed.contains(c);
        fields.push_back(std::move(f));
    }
    for (auto &o : old)
        if (o) {
            o->m_index = -1;
            fields.push_back(std::move(o));
        }
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fieldIndex.insert(m_fields[i]->m_name.toUpper(), i);
    m_columns = cols;
    m_data = std::move(data);
    m_rows = rows;
    m_cur = rows > 0 ? 0 : -1;
    m_bof = true;
    m_eof = rows == 0;
    m_changes.clear();
    m_rowChange.clear();
    m_newRow = false;
    m_modified = false;
    m_state = Browse;
    notify(DataEvent::Reset);
    setState(Browse);
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Query::close()
{
    if (m_state == Inactive)
        return;
    if (beforeClose)
        beforeClose(*this);
    notify(DataEvent::AboutToReset);
    m_data.clear();
    m_rows = 0;
    m_cur = -1;
    m_bof = m_eof = true;
    m_changes.clear();
    m_rowChange.clear();
    m_backup.clear();
    m_newRow = false;
    m_modified = false;
    m_state = Inactive;
    notify(DataEvent::Reset);
    setState(Inactive);
}

void Query::refresh()
{
    close();
    open();
}

int Query::execSql()
{
    TransactionScope t;
    QSqlQuery q(Database::dbMain());
    if (!q.prepare(m_boundSql))
        throw DbError(q.lastError(), m_sql);
    for (int i = 0; i < m_paramOrder.size(); ++i)
        q.bindValue(i, m_params.value(m_paramOrder.at(i)));
    if (!q.exec())
        throw DbError(q.lastError(), m_sql);
    const int n = q.numRowsAffected();
    q.finish();
    t.commit();
    return n;
}

Field *Query::findField(const QString &name) const
{
    const auto it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.cend() ? nullptr : m_fields[*it].get();
}

Field &Query::field(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    if (m_state != Inactive || m_columns > 0)
        throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(name)));
    m_fields.push_back(std::make_unique<Field>(this, name.toUpper()));
    m_fieldIndex.insert(name.toUpper(), int(m_fields.size()) - 1);
    return *m_fields.back();
}

Field &Query::field(int column) const { return *m_fields.at(column); }

QVariant Query::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    return cell(row, column);
}

QList<QVariant> Query::rowValues(int row) const
{
    return m_data.mid(qsizetype(row) * m_columns, m_columns);
}

void Query::setRowValues(int row, const QList<QVariant> &values)
{
    for (int c = 0; c < m_columns && c < values.size(); ++c)
        cell(row, c) = values.at(c);
}

// ---------------------------------------------------------------- cursor

void Query::scrolledTo(int row)
{
    const bool moved = row != m_cur;
    m_cur = row;
    if (!moved)
        return;
    notify(DataEvent::Scrolled, m_cur);
    emit scrolled(m_cur);
    if (afterScroll)
        afterScroll(*this);
}

namespace {
/// Leaves edit/insert before moving: posts a changed record, drops an untouched one.
void checkBrowseMode(Query &q)
{
    if (q.state() != Query::Edit && q.state() != Query::Insert)
        return;
    q.post();
}
}

void Query::setRecNo(int row)
{
    checkActive();
    if (m_rows == 0)
        return;
    row = qBound(0, row, m_rows - 1);
    if (row == m_cur)
        return;
    checkBrowseMode(*this);
    m_bof = m_eof = false;
    scrolledTo(row);
}

void Query::first()
{
    checkActive();
    checkBrowseMode(*this);
    m_bof = true;
    m_eof = m_rows == 0;
    scrolledTo(m_rows > 0 ? 0 : -1);
}

void Query::last()
{
    checkActive();
    checkBrowseMode(*this);
    m_eof = true;
    m_bof = m_rows == 0;
    scrolledTo(m_rows - 1);
}

void Query::next()
{
    checkActive();
    checkBrowseMode(*this);
    if (m_cur < m_rows - 1) {
        m_bof = m_eof = false;
        scrolledTo(m_cur + 1);
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    checkActive();
    checkBrowseMode(*this);
    if (m_cur > 0) {
        m_bof = m_eof = false;
        scrolledTo(m_cur - 1);
    } else {
        m_bof = true;
    }
}

void Query::moveBy(int n)
{
    checkActive();
    if (m_rows == 0 || n == 0)
        return;
    const int target = m_cur + n;
    checkBrowseMode(*this);
    m_bof = target < 0;
    m_eof = target >= m_rows;
    scrolledTo(qBound(0, target, m_rows - 1));
}

QList<int> Query::keyColumns(const QString &fields) const
{
    QList<int> cols;
    for (const QString &name : fields.split(';', Qt::SkipEmptyParts)) {
        Field *f = findField(name.trimmed());
        if (!f || f->m_index < 0)
            throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(name.trimmed())));
        cols << f->m_index;
    }
    return cols;
}

int Query::findRow(const QString &fields, const QVariant &values, LocateOptions options) const
{
    checkActive();
    const QList<int> cols = keyColumns(fields);
    const QList<QVariant> raw = toValueList(values, int(cols.size()));
    QList<QVariant> keys;
    for (int i = 0; i < cols.size(); ++i) {
        const Field *fld = nullptr;
        for (const auto &p : m_fields)
            if (p->m_index == cols[i]) {
                fld = p.get();
                break;
            }
        try {
            keys << (fld->isText() ? QVariant(raw[i].isNull() ? QString() : raw[i].toString()) : fld->converted(raw[i]));
        } catch (const ConversionError &) {
            return -1;
        }
    }
    const Qt::CaseSensitivity cs = options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < m_rows; ++r) {
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i) {
            const QVariant &v = cell(r, cols[i]);
            const QVariant &k = keys[i];
            if (k.typeId() == QMetaType::QString) {
                const QString s = v.toString();
                const QString t = k.toString();
                match = options & PartialKey ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
            } else if (k.isNull() || v.isNull()) {
                match = k.isNull() && v.isNull();
            } else {
                match = QVariant::compare(v, k) == QPartialOrdering::Equivalent;
            }
        }
        if (match)
            return r;
    }
    return -1;
}

bool Query::locate(const QString &fields, const QVariant &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode(*this);
    const int row = findRow(fields, values, options);
    if (row < 0)
        return false;
    m_bof = m_eof = false;
    scrolledTo(row);
    return true;
}

QVariant Query::lookup(const QString &fields, const QVariant &values, const QString &resultField) const
{
    const int row = findRow(fields, values);
    if (row < 0)
        return {};
    Field *f = findField(resultField);
    if (!f || f->m_index < 0)
        throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(resultField)));
    return cell(row, f->m_index);
}
