#include "platform/db/Query.h"

#include <cmath>

#include <QLocale>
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

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

QLocale brLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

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

// ---------------------------------------------------------------- statement text

QString bindableSql(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < n && isIdentChar(sql.at(i + 1)) && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatNumber(double value, const QString &format)
{
    QString fmt = format.section(';', 0, 0);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == '0' || c == '#' || c == ',' || c == '.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return fmt;
    const QString prefix = fmt.left(first);
    const QString suffix = fmt.mid(last + 1);
    const QString body = fmt.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf('.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    const int minInt = int(intPart.count('0'));
    const bool group = intPart.contains(',');
    const int minDec = int(decPart.count('0'));
    const int maxDec = minDec + int(decPart.count('#'));

    // Half away from zero, as the forms' amounts are rounded.
    const double scale = std::pow(10.0, maxDec);
    double rounded = std::round(std::fabs(value) * scale + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', maxDec);
    QString ip = dot < 0 && maxDec == 0 ? digits : digits.section('.', 0, 0);
    QString dp = maxDec > 0 ? digits.section('.', 1, 1) : QString();
    while (dp.size() > minDec && dp.endsWith('0'))
        dp.chop(1);
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend('0');
    if (group && ip.size() > 3) {
        QString g;
        int k = 0;
        for (qsizetype i = ip.size() - 1; i >= 0; --i) {
            g.prepend(ip.at(i));
            if (++k % 3 == 0 && i > 0)
                g.prepend('.');
        }
        ip = g;
    }
    QString out = ip;
    if (!dp.isEmpty())
        out += ',' + dp;
    const bool zero = rounded == 0.0;
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

// ---------------------------------------------------------------- Field

Field::Field(Query *query, const QString &name) : m_query(query), m_name(name) {}

bool Field::isNumeric() const
{
    switch (m_type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool Field::isDate() const
{
    return m_type == QMetaType::QDate || m_type == QMetaType::QDateTime || m_type == QMetaType::QTime;
}

QVariant Field::value() const
{
    if (m_index < 0 || m_query->m_state == Query::Inactive || m_query->m_cur < 0)
        return {};
    return m_query->cell(m_query->m_cur, m_index);
}

bool Field::isNull() const { return value().isNull(); }
QString Field::asString() const { return value().toString(); }
int Field::asInt() const { return value().toInt(); }
qint64 Field::asLargeInt() const { return value().toLongLong(); }
double Field::asDouble() const { return value().toDouble(); }
QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QDateTime Field::asDateTime() const { return value().toDateTime(); }
QString Field::displayText() const { return displayTextOf(value()); }
QString Field::editText() const { return editTextOf(value()); }

QString Field::displayTextOf(const QVariant &v) const
{
    if (v.isNull())
        return {};
    switch (m_type) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (!m_displayFormat.isEmpty())
            return formatNumber(v.toDouble(), m_displayFormat);
        if (m_scale > 0)
            return brLocale().toString(v.toDouble(), 'f', m_scale);
        return brLocale().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        if (!m_displayFormat.isEmpty())
            return formatNumber(v.toDouble(), m_displayFormat);
        return QString::number(v.toLongLong());
    case QMetaType::QDate:
        return v.toDate().toString(m_displayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : m_displayFormat);
    case QMetaType::QTime:
        return v.toTime().toString(m_displayFormat.isEmpty() ? QStringLiteral("hh:mm:ss") : m_displayFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!m_displayFormat.isEmpty())
            return dt.toString(m_displayFormat);
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return v.toString();
    }
}

QString Field::editTextOf(const QVariant &v) const
{
    if (v.isNull())
        return {};
    switch (m_type) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale l = brLocale();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        if (!m_editFormat.isEmpty())
            return formatNumber(v.toDouble(), QString(m_editFormat).remove(','));
        if (m_scale > 0)
            return l.toString(v.toDouble(), 'f', m_scale);
        return l.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(v.toLongLong());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return displayTextOf(v);
    }
}

QVariant Field::converted(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    const bool isString = v.typeId() == QMetaType::QString;
    const QString s = isString ? v.toString() : QString();
    if (isString && s.trimmed().isEmpty())
        return {};
    auto refuse = [&] {
        throw ConversionError(QStringLiteral("'%1' não é um valor válido para o campo %2").arg(v.toString(), m_name));
    };
    switch (m_type) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong: {
        bool ok = false;
        qint64 n = 0;
        if (isString) {
            n = brLocale().toLongLong(s.trimmed(), &ok);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            n = qRound64(v.toDouble());
            ok = true;
        } else {
            n = v.toLongLong(&ok);
        }
        if (!ok)
            refuse();
        return m_type == QMetaType::LongLong ? QVariant(n) : QVariant(int(n));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        bool ok = false;
        double d = 0;
        if (isString) {
            d = brLocale().toDouble(s.trimmed(), &ok);
            if (!ok)
                d = QLocale::c().toDouble(s.trimmed(), &ok);
        } else {
            d = v.toDouble(&ok);
        }
        if (!ok)
            refuse();
        return d;
    }
    case QMetaType::QDate: {
        QDate d;
        if (isString) {
            for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
                d = QDate::fromString(s.trimmed(), QLatin1String(f));
                if (d.isValid())
                    break;
            }
            if (d.isValid() && d.year() < 100 && s.trimmed().size() <= 8)
                d = d.addYears(d.year() < 50 ? 2000 : 1900);
        } else if (v.typeId() == QMetaType::QDateTime) {
            d = v.toDateTime().date();
        } else {
            d = v.toDate();
        }
        if (!d.isValid())
            refuse();
        return d;
    }
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (isString) {
            dt = QDateTime::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        } else if (v.typeId() == QMetaType::QDate) {
            dt = QDateTime(v.toDate(), QTime(0, 0));
        } else {
            dt = v.toDateTime();
        }
        if (!dt.isValid())
            refuse();
        return dt;
    }
    case QMetaType::QTime: {
        QTime t = isString ? QTime::fromString(s.trimmed(), QStringLiteral("hh:mm:ss")) : v.toTime();
        if (isString && !t.isValid())
            t = QTime::fromString(s.trimmed(), QStringLiteral("hh:mm"));
        if (!t.isValid())
            refuse();
        return t;
    }
    default: {
        QVariant out = v;
        if (!out.convert(QMetaType(m_type)))
            refuse();
        return out;
    }
    }
}

void Field::setValue(const QVariant &value)
{
    Query *q = m_query;
    q->checkEditing();
    if (m_index < 0)
        throw DbError(q->prefixed(QStringLiteral("Field '%1' not found").arg(m_name)));
    if (m_readOnly)
        throw DbError(q->prefixed(QStringLiteral("Field '%1' cannot be modified").arg(m_name)));
    QVariant v = converted(value);
    if (onValidate)
        onValidate(*this, v);
    QVariant &cell = q->cell(q->m_cur, m_index);
    if (cell == v && cell.isNull() == v.isNull())
        return;
    cell = v;
    q->m_modified = true;
    q->notify(DataEvent::FieldChanged, q->m_cur, m_index);
    if (onChange)
        onChange(*this);
}

// ---------------------------------------------------------------- Query

Query::Query(QObject *parent, const QString &name) : QObject(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
}

Query::~Query() = default;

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
    for (QueryListener *l : listeners)
        if (m_listeners.contains(l))
            l->queryEvent(e, row, column);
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

// ---------------------------------------------------------------- editing

int Query::changeOf(int row) const
{
    return row >= 0 && row < int(m_rowChange.size()) ? m_rowChange[row] : -1;
}

void Query::setChangeOf(int row, int change)
{
    if (m_rowChange.empty()) {
        if (change < 0)
            return;
        m_rowChange.assign(size_t(m_rows), -1);
    }
    m_rowChange[row] = change;
}

UpdateStatus Query::updateStatus(int row) const
{
    const int c = changeOf(row);
    if (c < 0)
        return row == m_cur && m_newRow ? UpdateStatus::Inserted : UpdateStatus::Unmodified;
    return m_changes[c].kind;
}

bool Query::updatesPending() const
{
    for (const Change &c : m_changes)
        if (c.kind != UpdateStatus::Unmodified)
            return true;
    return false;
}

bool Query::hasUpdateSql() const
{
    return !m_insertSql.trimmed().isEmpty() || !m_modifySql.trimmed().isEmpty() || !m_deleteSql.trimmed().isEmpty();
}

QVariant Query::oldValue(const QString &name) const
{
    Field *f = findField(name);
    if (!f || f->m_index < 0 || m_cur < 0)
        return {};
    const int c = changeOf(m_cur);
    if (c >= 0)
        return m_changes[c].kind == UpdateStatus::Inserted ? QVariant() : m_changes[c].original.value(f->m_index);
    if (m_newRow)
        return {};
    if (m_state == Edit && !m_backup.isEmpty())
        return m_backup.value(f->m_index);
    return cell(m_cur, f->m_index);
}

void Query::insertRowAt(int row)
{
    m_data.insert(qsizetype(row) * m_columns, m_columns, QVariant());
    if (!m_rowChange.empty())
        m_rowChange.insert(m_rowChange.begin() + row, -1);
    ++m_rows;
}

void Query::removeRowAt(int row)
{
    m_data.remove(qsizetype(row) * m_columns, m_columns);
    if (!m_rowChange.empty())
        m_rowChange.erase(m_rowChange.begin() + row);
    --m_rows;
}

void Query::edit()
{
    checkActive();
    if (m_state == Edit || m_state == Insert)
        return;
    if (m_rows == 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    m_backup = rowValues(m_cur);
    m_newRow = false;
    m_modified = false;
    setState(updateStatus(m_cur) == UpdateStatus::Inserted ? Insert : Edit);
}

void Query::insert() { startInsert(false); }

void Query::append() { startInsert(true); }

void Query::startInsert(bool atEnd)
{
    checkActive();
    checkBrowseMode(*this);
    if (beforeInsert)
        beforeInsert(*this);
    const int row = atEnd ? m_rows : (m_cur < 0 ? 0 : m_cur);
    notify(DataEvent::RowAboutToInsert, row);
    insertRowAt(row);
    m_newRow = true;
    m_backup.clear();
    m_cur = row;
    m_bof = m_eof = false;
    m_state = Insert;
    notify(DataEvent::RowInserted, row);
    notify(DataEvent::Scrolled, row);
    setState(Insert);
    try {
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        cancel();
        throw;
    }
    m_modified = false;
}

void Query::post()
{
    checkActive();
    if (m_state != Edit && m_state != Insert)
        return;
    notify(DataEvent::UpdateRecord, m_cur);
    if (beforePost)
        beforePost(*this);
    for (const auto &f : m_fields)
        if (f->m_required && f->m_index >= 0) {
            const QVariant &v = cell(m_cur, f->m_index);
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                throw RequiredFieldError(f->m_name);
        }

    // Record the change; without cached updates it is written at once, and a failure leaves
    // the record in edit with what was typed.
    const int before = changeOf(m_cur);
    const size_t changesBefore = m_changes.size();
    if (before < 0) {
        Change c{m_newRow ? UpdateStatus::Inserted : UpdateStatus::Modified, {}, -1};
        if (!m_newRow)
            c.original = m_backup;
        m_changes.push_back(std::move(c));
        setChangeOf(m_cur, int(m_changes.size()) - 1);
    }
    if (!m_cached) {
        try {
            writeNow();
        } catch (...) {
            if (before < 0) {
                m_changes.resize(changesBefore);
                setChangeOf(m_cur, -1);
            }
            throw;
        }
    }
    m_newRow = false;
    m_modified = false;
    m_backup.clear();
    m_state = Browse;
    notify(DataEvent::RowChanged, m_cur);
    setState(Browse);
    if (afterPost)
        afterPost(*this);
}

void Query::cancel()
{
    if (m_state != Edit && m_state != Insert)
        return;
    if (beforeCancel)
        beforeCancel(*this);
    if (m_newRow) {
        const int row = m_cur;
        notify(DataEvent::RowAboutToRemove, row);
        removeRowAt(row);
        m_newRow = false;
        m_cur = qMin(row, m_rows - 1);
        m_bof = m_cur <= 0;
        m_eof = m_rows == 0;
        m_state = Browse;
        notify(DataEvent::RowRemoved, row);
        notify(DataEvent::Scrolled, m_cur);
    } else {
        setRowValues(m_cur, m_backup);
        m_state = Browse;
        notify(DataEvent::RowChanged, m_cur);
    }
    m_backup.clear();
    m_modified = false;
    setState(Browse);
    if (afterCancel)
        afterCancel(*this);
}

void Query::deleteRecord()
{
    checkActive();
    if (m_state == Insert && m_newRow) {
        cancel();
        return;
    }
    if (m_rows == 0)
        throw DbError(prefixed(QStringLiteral("Cannot perform this operation on an empty dataset")));
    if (m_state == Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const int row = m_cur;
    const int before = changeOf(row);
    const size_t changesBefore = m_changes.size();
    Change saved = before >= 0 ? m_changes[before] : Change{UpdateStatus::Unmodified, {}, -1};
    int change = before;
    if (before >= 0 && m_changes[before].kind == UpdateStatus::Inserted) {
        m_changes[before].kind = UpdateStatus::Unmodified; // never written: nothing to delete
    } else if (before >= 0) {
        m_changes[before].kind = UpdateStatus::Deleted;
        m_changes[before].deletedAt = row;
    } else {
        m_changes.push_back(Change{UpdateStatus::Deleted, rowValues(row), row});
        change = int(m_changes.size()) - 1;
    }
    if (!m_cached) {
        try {
            TransactionScope t;
            applyChange(m_changes[change], -1);
            t.commit();
        } catch (...) {
            if (before >= 0)
                m_changes[before] = saved;
            else
                m_changes.resize(changesBefore);
            throw;
        }
        m_changes.clear();
        m_rowChange.clear();
    }
    notify(DataEvent::RowAboutToRemove, row);
    removeRowAt(row);
    m_cur = qMin(row, m_rows - 1);
    m_bof = m_cur <= 0;
    m_eof = m_rows == 0 || row >= m_rows;
    notify(DataEvent::RowRemoved, row);
    notify(DataEvent::Scrolled, m_cur);
    notify(DataEvent::StateChanged, m_cur);
    if (afterDelete)
        afterDelete(*this);
}

void Query::applyChange(const Change &change, int row)
{
    const QString *sql = nullptr;
    switch (change.kind) {
    case UpdateStatus::Inserted:
        sql = &m_insertSql;
        break;
    case UpdateStatus::Modified:
        sql = &m_modifySql;
        break;
    case UpdateStatus::Deleted:
        sql = &m_deleteSql;
        break;
    case UpdateStatus::Unmodified:
        return;
    }
    if (sql->trimmed().isEmpty())
        throw DbError(prefixed(QStringLiteral("Não há instrução de gravação para esta operação")));
    QStringList names;
    const QString bound = bindableSql(*sql, &names);
    QSqlQuery q(Database::dbMain());
    if (!q.prepare(bound))
        throw DbError(q.lastError(), *sql);
    for (int i = 0; i < names.size(); ++i) {
        const QString &n = names.at(i);
        const bool old = n.startsWith(QLatin1String("OLD_"));
        Field *f = findField(old ? n.mid(4) : n);
        if (!f || f->m_index < 0)
            throw DbError(prefixed(QStringLiteral("Parameter '%1' has no field").arg(n)), 0);
        QVariant v;
        if (change.kind == UpdateStatus::Deleted || (old && change.kind == UpdateStatus::Modified))
            v = change.original.value(f->m_index);
        else if (!old)
            v = cell(row, f->m_index);
        q.bindValue(i, v);
    }
    if (!q.exec())
        throw DbError(q.lastError(), *sql);
    const QString verb = sql->trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    if ((verb == "UPDATE" || verb == "DELETE") && q.numRowsAffected() == 0)
        throw DbError(prefixed(QStringLiteral("Registro não encontrado para gravação: alterado ou excluído por outro usuário")));
}

void Query::writeNow()
{
    TransactionScope t;
    const int c = changeOf(m_cur);
    if (c >= 0)
        applyChange(m_changes[c], m_cur);
    t.commit();
    m_changes.clear();
    m_rowChange.clear();
}

void Query::applyUpdates()
{
    checkActive();
    if (m_state == Edit || m_state == Insert)
        post();
    if (!updatesPending())
        return;
    std::vector<int> rowOf(m_changes.size(), -1);
    for (int r = 0; r < int(m_rowChange.size()); ++r)
        if (m_rowChange[r] >= 0)
            rowOf[m_rowChange[r]] = r;
    {
        TransactionScope t;
        for (size_t i = 0; i < m_changes.size(); ++i)
            applyChange(m_changes[i], rowOf[i]);
        t.commit();
    }
    m_changes.clear();
    m_rowChange.clear();
    notify(DataEvent::StateChanged, m_cur);
}

void Query::cancelUpdates()
{
    if (m_state == Inactive)
        return;
    cancel();
    if (m_changes.empty())
        return;
    notify(DataEvent::AboutToReset);
    for (int r = m_rows - 1; r >= 0; --r) {
        const int c = changeOf(r);
        if (c < 0)
            continue;
        if (m_changes[c].kind == UpdateStatus::Modified)
            setRowValues(r, m_changes[c].original);
        else if (m_changes[c].kind == UpdateStatus::Inserted)
            removeRowAt(r);
    }
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        if (it->kind != UpdateStatus::Deleted)
            continue;
        const int at = qBound(0, it->deletedAt, m_rows);
        m_rowChange.clear();
        insertRowAt(at);
        setRowValues(at, it->original);
    }
    m_changes.clear();
    m_rowChange.clear();
    m_cur = m_rows == 0 ? -1 : qBound(0, m_cur, m_rows - 1);
    m_bof = m_cur <= 0;
    m_eof = m_rows == 0;
    notify(DataEvent::Reset);
    notify(DataEvent::StateChanged, m_cur);
    notify(DataEvent::Scrolled, m_cur);
}
