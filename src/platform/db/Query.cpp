/*
 * Runs a statement with named parameters, keeps the rows it returns in memory as one flat list of
 * values and moves a current record over them. Opening prepares and describes the statement,
 * matches its columns to the Field objects, reads all rows or a first page, and only then leaves
 * the inactive state. Cursor moves first post a pending edit, then read further pages where
 * needed, set the begin and end flags, and finish in one step that tells listeners and runs
 * afterScroll. Searches look in the rows read and turn to the database when those cannot settle
 * the answer.
 */
#include "platform/db/Query.h"

#include <memory>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <ibase.h>

#include "platform/db/Database.h"
#include "platform/db/ReadStatements.h"

namespace {
// What open() learns about one result column before it copies it into the Field of that name.
// describeColumns() fills it from the engine, recordColumns() from the driver when the engine's
// description is not available.
struct ColumnInfo
{
    QString name;
    QMetaType::Type type = QMetaType::UnknownType;
    int size = 0;  ///< characters of a text column
    int scale = 0; ///< decimals of a NUMERIC/DECIMAL column
    int digits = Decimal::ExactDigits; ///< digits a NUMERIC/DECIMAL column keeps exactly
    bool trim = false;
};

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
    // A failed lookup answers 1, so the column's size is then its length in bytes. The answer is
    // not stored, so the next column in that set asks again.
    if (!q.prepare(QStringLiteral("select RDB$BYTES_PER_CHARACTER from RDB$CHARACTER_SETS "
                                  "where RDB$CHARACTER_SET_ID = ?")))
        return 1;
    q.addBindValue(charsetId);
    Database::countStatement(q.lastQuery());
    if (!q.exec() || !q.next())
        return 1;
    // The caller divides by this number, so a null or zero read here becomes 1.
    const int bytes = qMax(1, q.value(0).toInt());
    known.insert(charsetId, bytes);
    return bytes;
}

/// Builds the fields' description from the engine's own description of a prepared
/// statement (isc_dsql_describe), as the driver would but without its catalogue query per
/// NUMERIC column (QSqlQuery::record() runs one for every scaled column).
/// Texts are sized in characters of their set: the connection's own set, except for columns in
/// NONE or OCTETS, which are not converted.
QList<ColumnInfo> describeColumns(const QSqlQuery &query)
{
    QList<ColumnInfo> out;
    // The handle is read as raw memory below, so it must have exactly the size of the engine's
    // handle type. Anything else returns an empty list, and open() then falls back to
    // recordColumns().
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_stmt_handle))
        return out;
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle *>(handle.constData());
    if (!stmt)
        return out;
    ISC_STATUS_ARRAY status;
    // Room for 20 columns covers the first attempt. For a result of 35, the engine fills 20
    // entries and reports 35 in sqld; the second attempt allocates 35 and describes again.
    short columns = 20;
    std::vector<char> buffer;
    XSQLDA *da = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        buffer.assign(XSQLDA_LENGTH(columns), 0);
        da = reinterpret_cast<XSQLDA *>(buffer.data());
        da->version = SQLDA_VERSION1;
        da->sqln = columns;
        if (isc_dsql_describe(status, &stmt, SQL_DIALECT_V6, da) != 0)
            return out;
        if (da->sqld <= da->sqln)
            break;
        columns = da->sqld;
    }
    if (da->sqld > da->sqln)
        return out;
    for (int c = 0; c < da->sqld; ++c) {
        const XSQLVAR &v = da->sqlvar[c];
        ColumnInfo info;
        info.name = QString::fromUtf8(v.aliasname, v.aliasname_length).simplified().toUpper();
        // The lowest bit of sqltype only says that the column may be null, so it is cleared before
        // comparing: a nullable VARCHAR arrives as 449 and is matched as 448.
        const int type = v.sqltype & ~1;
        // The engine gives the scale as a negative power of ten: -2 means two decimals.
        info.scale = v.sqlscale < 0 ? -v.sqlscale : 0;
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            info.type = QMetaType::QString;
            // Only CHAR is padded with blanks by the engine; blanks ending a VARCHAR are data and
            // stay.
            info.trim = type == SQL_TEXT;
            // The low byte of the subtype is the character set, the high byte the collation, which
            // must not reach the lookup.
            info.size = v.sqllen > 0 ? v.sqllen / bytesPerCharacter(v.sqlsubtype & 0xFF) : 0;
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
            info.type = info.scale > 0 ? QMetaType::Type(Decimal::metaTypeId()) : QMetaType::Int;
            // The digits that fit whatever their value: a 16-bit column ends at 32767, so every
            // 4-digit number fits but not every 5-digit one; a 32-bit column ends at 2147483647,
            // which gives 9. A 64-bit column keeps the default of ColumnInfo.
            info.digits = type == SQL_SHORT ? 4 : 9;
            break;
        case SQL_INT64:
            info.type = info.scale > 0 ? QMetaType::Type(Decimal::metaTypeId()) : QMetaType::LongLong;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            info.type = QMetaType::Double;
            break;
        case SQL_TIMESTAMP:
            info.type = QMetaType::QDateTime;
            break;
        case SQL_TYPE_TIME:
            info.type = QMetaType::QTime;
            break;
        case SQL_TYPE_DATE:
            info.type = QMetaType::QDate;
            break;
        case SQL_ARRAY:
            info.type = QMetaType::QVariantList;
            break;
        case SQL_BLOB:
            info.type = QMetaType::QByteArray;
            break;
        case SQL_BOOLEAN:
            info.type = QMetaType::Bool;
            break;
        // An unknown type is still listed, because a column's place in this list is its index in
        // the result.
        default:
            info.type = QMetaType::UnknownType;
            break;
        }
        out << info;
    }
    return out;
}

/// The same description from the driver's record (a driver without a statement handle).
QList<ColumnInfo> recordColumns(const QSqlQuery &query)
{
    QList<ColumnInfo> out;
    const QSqlRecord rec = query.record();
    for (int c = 0; c < rec.count(); ++c) {
        const QSqlField f = rec.field(c);
        ColumnInfo info;
        info.name = f.name().toUpper();
        info.type = QMetaType::Type(f.metaType().id());
        info.scale = f.precision() > 0 ? int(f.precision()) : 0;
        // A scaled column that the driver reports as a double is typed as Decimal, so open() has
        // its values read with that scale.
        if (info.type == QMetaType::Double && info.scale > 0)
            info.type = QMetaType::Type(Decimal::metaTypeId());
        // Every text is trimmed here, whereas describeColumns() trims CHAR only. The size stays 0,
        // which displayWidth() passes on as no limit.
        info.trim = info.type == QMetaType::QString;
        out << info;
    }
    return out;
}

// One value for each field searched. With a single field the value is taken whole, even if it is
// itself a list; with several, the list must have exactly as many items as there are fields,
// otherwise DbError.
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
        // The listener is taken off the list before it is called, and the loop looks at the list
        // afresh each time, so a listener may remove itself or others from inside the call.
        QueryListener *l = m_listeners.takeFirst();
        // An exception leaving a destructor would end the program, so it is logged and the
        // remaining listeners are still told.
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

// Closing comes first, so a beforeClose that throws leaves the old statement in place. Values are
// carried over by name: a new name starts without a value, a name no longer used is dropped, and
// the filter's parameters are kept although the statement's text does not mention them.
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
    for (const QString &n : std::as_const(m_filterParams))
        kept.insert(n, m_params.value(n));
    m_params = kept;
}

// m_paramOrder has one entry for each "?", so a statement using A, B and A again lists A twice;
// here it gives A, B.
QStringList Query::paramNames() const
{
    QStringList out;
    for (const QString &n : m_paramOrder)
        if (!out.contains(n))
            out << n;
    return out;
}

// The name is expected without its colon; setParam() accepts it either way.
bool Query::hasParam(const QString &name) const { return m_params.contains(name.toUpper()); }

// Rows already read are not read again; the value is there for the next open() or execSql().
void Query::setParam(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(':') ? name.mid(1).toUpper() : name.toUpper();
    if (!m_params.contains(key))
        throw DbError(prefixed(QStringLiteral("Parameter '%1' not found").arg(name)));
    m_params[key] = value;
}

// Values are set in the order of their names, and an unknown one throws: those before it stay set,
// those after it are not reached.
void Query::setParams(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setParam(it.key(), it.value());
}

QVariant Query::param(const QString &name) const { return m_params.value(name.toUpper()); }

void Query::addListener(QueryListener *l)
{
    if (!m_listeners.contains(l))
        m_listeners.append(l);
}

void Query::removeListener(QueryListener *l) { m_listeners.removeAll(l); }

namespace {
Query::NotificationErrorHandler &notificationErrorHandler()
{
    // One handler shared by all queries, returned by reference so that the setter can replace it.
    static Query::NotificationErrorHandler handler;
    return handler;
}

void reportNotificationError(std::exception_ptr error)
{
    if (const auto &handler = notificationErrorHandler()) {
        try {
            handler(error);
        } catch (...) {
            qCritical("the handler of a notification's failure failed in turn");
        }
    }
}
}

void Query::notify(DataEvent e, int row, int column)
{
    // While controls are disabled, resets, row insertions and removals still pass, so that
    // listeners see both halves of each pair and keep the right number of rows. Changes of cell,
    // state, page and position are dropped; enableControls() makes up for them with a full reset.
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
    // The loops run over a copy because a listener may add or remove listeners while it is being
    // told. One removed meanwhile may no longer exist, hence the check against the live list
    // before each call; one added meanwhile waits for the next event.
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
            reportNotificationError(std::current_exception());
        } catch (...) {
            qCritical("%s", qPrintable(prefixed(QStringLiteral("a listener failed on a notification"))));
            reportNotificationError(std::current_exception());
        }
    }
}

void Query::setNotificationErrorHandler(NotificationErrorHandler handler)
{
    notificationErrorHandler() = std::move(handler);
}

void Query::disableControls() { ++m_disabled; }

void Query::enableControls()
{
    // A call without a matching disableControls() is ignored. With nested calls only the one that
    // brings the count to 0 goes on: from 2 to 1 nothing is sent.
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

// Does nothing on an open query, so changed parameters need refresh(). The fields and rows are
// replaced only after the statement has run and the declared fields have been checked, so an error
// before that leaves the fields as they were.
void Query::open()
{
    if (m_state != Inactive)
        return;
    // Runs before the statement is looked at, so the handler may still set the text and the
    // parameters.
    if (beforeOpen)
        beforeOpen(*this);
    if (m_sql.trimmed().isEmpty())
        throw DbError(prefixed(QStringLiteral("No SQL statement available")));
    // The next page starts after the last row read. Without a key, rows with equal sort values
    // could not be told apart there, and some would be skipped or repeated.
    if (paged() && keyFields().trimmed().isEmpty())
        throw DbError(prefixed(QStringLiteral("Leitura em páginas sem campos chave")));

    // The statement is described before its rows are read: the fields and the sort of a
    // paged query need the names of the columns.
    // One statement: the whole result, or its first page in the sort order.
    ReadStatement st;
    if (needsWrap()) {
        st = readStatement(nullptr, nullptr, {}, {}, paged() ? m_pageSize : -1);
    } else {
        // One value for each "?" in order, so a parameter used twice in the text is listed twice.
        st.sql = m_boundSql;
        for (const QString &n : std::as_const(m_paramOrder))
            st.values << m_params.value(n);
    }
    // A page read over the statement stays prepared for the next opening (ReadStatements);
    // the statement as written runs in a transaction of its own, as it may write.
    std::shared_ptr<QSqlQuery> statement = needsWrap() ? ReadStatements::statement(st.sql, m_sql) : nullptr;
    if (!statement) {
        statement = std::make_shared<QSqlQuery>(Database::dbMain());
        // The rows are kept in m_data, so the driver need not keep a second copy for moving
        // backwards.
        statement->setForwardOnly(true);
        if (!statement->prepare(st.sql))
            throw DbError(statement->lastError(), m_sql);
    }
    QSqlQuery &q = *statement;
    QList<ColumnInfo> columns = describeColumns(q);
    for (int i = 0; i < st.values.size(); ++i)
        q.bindValue(i, st.values.at(i));
    Database::countStatement(st.sql);
    if (!q.exec())
        throw DbError(q.lastError(), m_sql);
    // The driver's record is available only once the statement is active, so this fallback has to
    // follow exec().
    if (columns.isEmpty())
        columns = recordColumns(q);
    const int cols = int(columns.size());

    // Fields named before the first opening must be columns of the result.
    for (const auto &f : m_fields)
        if (f->m_declared && !f->isCalculated()) {
            bool found = false;
            for (const ColumnInfo &c : std::as_const(columns))
                found = found || c.name.compare(f->m_name, Qt::CaseInsensitive) == 0;
            if (!found)
                throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(f->m_name)));
        }

    std::vector<ReadColumn> read(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        read[size_t(c)].trim = columns.at(c).trim;
        read[size_t(c)].decimals = int(columns.at(c).type) == Decimal::metaTypeId() ? columns.at(c).scale : -1;
    }

    // Listeners now wait for the matching Reset, which the failure path below must send too.
    notify(DataEvent::AboutToReset);
    // Result columns first, in order, then calculated fields; fields known before keep their
    // settings.
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    for (int c = 0; c < cols; ++c) {
        const ColumnInfo &info = columns.at(c);
        std::unique_ptr<Field> f;
        // A field taken over is moved out and leaves a null behind. When a result has two columns
        // of the same name, the first gets the existing field with its settings and the second a
        // new one.
        for (auto &o : old)
            if (o && !o->isCalculated() && o->m_name.compare(info.name, Qt::CaseInsensitive) == 0) {
                f = std::move(o);
                break;
            }
        if (!f)
            f = std::make_unique<Field>(this, info.name);
        f->m_index = c;
        f->m_type = info.type;
        f->m_size = info.size;
        f->m_scale = info.scale;
        f->m_digits = info.digits;
        f->m_trim = info.trim;
        f->m_declared = false;
        fields.push_back(std::move(f));
    }
    int virtualFields = 0;
    for (auto &o : old)
        if (o && o->isCalculated()) {
            // Calculated fields are numbered on from the result: after 5 columns they get 5, 6 and
            // so on. valueAt() relies on this to tell them from stored cells.
            o->m_index = cols + virtualFields++;
            fields.push_back(std::move(o));
        }
    // Fields of an earlier result that this one lacks are kept with index -1, so pointers to them
    // and their settings stay valid. They go last, so that the position of the others in m_fields
    // equals their index.
    for (auto &o : old)
        if (o) {
            o->m_index = -1;
            fields.push_back(std::move(o));
        }
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    // The first of several equal names wins: for columns A, B, A, a search for A finds column 0.
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (!m_fieldIndex.contains(m_fields[i]->m_name.toUpper()))
            m_fieldIndex.insert(m_fields[i]->m_name.toUpper(), i);
    m_columns = cols;
    m_virtual = virtualFields;
    m_read = std::move(read);
    m_opened = true;
    // Cells are found by row times m_columns, so rows laid out for the former number of columns
    // must go as soon as that number changes.
    m_data.clear();
    m_rows = 0;

    // The rows: all of them, or the first page.
    QList<QVariant> data;
    int rows = 0;
    try {
        rows = fetchRows(q, data);
    } catch (...) {
        // The state is still Inactive here. With no columns and no rows, the Reset shows listeners
        // an empty set before the error goes on to the caller.
        m_columns = 0;
        m_virtual = 0;
        notify(DataEvent::Reset);
        throw;
    }
    m_data = std::move(data);
    m_rows = rows;
    // A page that is not full proves the end. With pages of 50, reading 49 rows settles it;
    // reading 50 does not, even if the result has exactly 50, and the next read finds none.
    m_allFetched = !paged() || rows < m_pageSize;
    m_startFetched = true;
    m_firstRead.clear();
    rememberLastRead();
    // With pages the order has to come from the statement, as only part of the rows is here.
    if (!paged() && !m_sortFields.isEmpty())
        sortInMemory();
    m_cur = rows > 0 ? 0 : -1;
    m_bof = true;
    m_eof = rows == 0;
    m_changes.clear();
    m_rowChange.clear();
    m_newRow = false;
    m_modified = false;
    // Set before the Reset, so that listeners reading the query during it find it open, with its
    // rows and cursor in place. setState() then announces the state.
    m_state = Browse;
    notify(DataEvent::Reset);
    setState(Browse);
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Drops a pending edit and cached changes without posting them; beforeClose may throw to prevent
// that, as nothing has changed by then. The fields, their settings and the parameter values stay
// for the next opening.
void Query::close()
{
    if (m_state == Inactive)
        return;
    if (beforeClose)
        beforeClose(*this);
    notify(DataEvent::AboutToReset);
    m_data.clear();
    m_rows = 0;
    m_allFetched = true;
    m_lastRead.clear();
    m_startFetched = true;
    m_firstRead.clear();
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

// The cursor returns to the first row, and changes not yet written are lost.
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
    Database::countStatement(m_boundSql);
    if (!q.exec())
        throw DbError(q.lastError(), m_sql);
    // The count must be taken before finish(), after which the statement is inactive and reports
    // -1. finish() in turn releases the statement before the transaction is committed.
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
    // m_opened stays true after close(), so a misspelt name is refused from then on and not
    // declared.
    if (m_state != Inactive || m_opened)
        throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(name)));
    // Declared for its settings; the first opening checks that the result has it.
    m_fields.push_back(std::make_unique<Field>(this, name.toUpper()));
    m_fields.back()->m_declared = true;
    m_fieldIndex.insert(name.toUpper(), int(m_fields.size()) - 1);
    // The vector holds pointers, so this reference stays valid when more fields are added.
    return *m_fields.back();
}

QVariant Query::value(const QString &name) const
{
    const Field *f = findField(name);
    if (!f)
        throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(name)));
    return f->value();
}

void Query::setValue(const QString &name, const QVariant &value)
{
    Field *f = findField(name);
    if (!f)
        throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(name)));
    f->setValue(value);
}

// Takes the position in m_fields, which after opening equals index() for result and calculated
// fields. A position out of range throws std::out_of_range, not DbError.
Field &Query::field(int column) const { return *m_fields.at(column); }

QVariant Query::valueAt(int row, int column) const
{
    // A row or column that does not exist gives an invalid value and no error, which also covers a
    // closed query and a field with index -1.
    if (row < 0 || row >= m_rows || column < 0)
        return {};
    if (column >= m_columns)
        return virtualValue(row, column);
    return cell(row, column);
}

QList<QVariant> Query::rowValues(int row) const
{
    // Row 2 of a 5-column result is items 10 to 14. The product is worked out in qsizetype because
    // rows times columns can exceed an int.
    return m_data.mid(qsizetype(row) * m_columns, m_columns);
}

void Query::setRowValues(int row, const QList<QVariant> &values)
{
    // A shorter list leaves the remaining cells as they are, and extra values are ignored. No
    // listener is told; that is left to the caller.
    for (int c = 0; c < m_columns && c < values.size(); ++c)
        cell(row, c) = values.at(c);
}

// ---------------------------------------------------------------- cursor

void Query::scrolledTo(int row, bool force)
{
    // force is for rows that were replaced: row 0 may then be another record although the number
    // is the same. Callers set m_bof and m_eof first, so that handlers run from here see them
    // right.
    const bool moved = force || row != m_cur;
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
    // If the post is refused, its exception leaves the calling method before the cursor moves.
    q.post();
}
}

void Query::setRecNo(int row)
{
    checkActive();
    if (m_rows == 0)
        return;
    if (row >= m_rows && m_state == Browse)
        fetchUpTo(row);
    if (row < 0 && canFetchPrevious()) {
        // Rows before the window: read them until the row exists or the result begins.
        while (row < 0 && canFetchPrevious()) {
            // Each page put in front shifts the rows, so the wanted row shifts with them: -3
            // becomes 47 after a page of 50. Reading nothing ends the loop.
            const int n = fetchPrevious();
            row += n;
            if (n == 0)
                break;
        }
    }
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
    // The rows read are a window further down the result, so its row 0 is not the first record.
    // The first page replaces them, and the move is forced because the cursor may have been on row
    // 0 already.
    if (!m_startFetched && m_state == Browse) {
        readFirstPage();
        m_bof = true;
        m_eof = m_rows == 0;
        scrolledTo(m_rows > 0 ? 0 : -1, true);
        return;
    }
    m_bof = true;
    m_eof = m_rows == 0;
    scrolledTo(m_rows > 0 ? 0 : -1);
}

void Query::last()
{
    checkActive();
    checkBrowseMode(*this);
    if (canFetchMore() && m_state == Browse)
        readAfterLast(-1, nullptr); // the last row of a paged query is the last of the result
    m_eof = true;
    m_bof = m_rows == 0;
    scrolledTo(m_rows - 1);
}

void Query::next()
{
    checkActive();
    checkBrowseMode(*this);
    // The next page is read before deciding about the end, so m_eof is set only when no row
    // follows. The cursor then stays on the last row.
    if (m_cur >= m_rows - 1)
        fetchMore();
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
    // The page goes in front of the current record and raises its number: from 0 to 50 after 50
    // rows. The test below then succeeds and the cursor moves to 49.
    if (m_cur == 0 && canFetchPrevious())
        fetchPrevious();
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
    int target = m_cur + n;
    checkBrowseMode(*this);
    if (target >= m_rows)
        fetchUpTo(target);
    while (target < 0 && canFetchPrevious()) {
        const int read = fetchPrevious();
        target += read;
        if (read == 0)
            break;
    }
    // A move past either end stops at the end and sets its flag: with 10 rows all read and the
    // cursor on 7, moving by 5 aims at 12, lands on 9 and sets m_eof.
    m_bof = target < 0;
    m_eof = target >= m_rows;
    scrolledTo(qBound(0, target, m_rows - 1));
}

QList<int> Query::keyColumns(const QString &fields) const
{
    QList<int> cols;
    for (const QString &name : fields.split(';', Qt::SkipEmptyParts)) {
        Field *f = findField(name.trimmed());
        // Only stored columns can be searched; a calculated field is refused because findRow()
        // reads the cells directly.
        if (!f || f->m_index < 0 || f->m_index >= m_columns)
            throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(name.trimmed())));
        cols << f->m_index;
    }
    return cols;
}

// Looks only at the rows already read and gives the first match, or -1.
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
            // For a text column a null key becomes an empty text, which matches null cells as well
            // as empty ones, since a null cell also reads as empty.
            keys << (fld->isText() ? QVariant(raw[i].isNull() ? QString() : raw[i].toString()) : fld->converted(raw[i]));
        } catch (const ConversionError &) {
            // A value that cannot become the column's type, such as letters for a number, matches
            // no row, so this is "not found" and not an error.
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
                // Only texts match by their beginning; an empty text with PartialKey matches the
                // first row.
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
    // A pending edit is posted even if nothing is found afterwards.
    checkBrowseMode(*this);
    // A paged list searched by the start of a text asks the database, whose collation decides
    // what matches and what comes first (a column that ignores case and accents matches "merc"
    // to "Mercearia" and sorts them together; the rows read could not tell).
    bool byDatabase = paged() && (options & PartialKey) && m_state == Browse && !updatesPending() && !m_newRow;
    if (byDatabase)
        for (int c : keyColumns(fields))
            byDatabase = byDatabase && c >= 0 && c < m_columns;
    int row = byDatabase ? -1 : findRow(fields, values, options);
    // Rows not read yet may hold it, or (when the rows read are a window) an earlier match.
    const quint64 windows = m_windows;
    const bool windowed = !m_startFetched && m_state == Browse;
    if (byDatabase || (row < 0 && (canFetchMore() || windowed)) || (row >= 0 && windowed)) {
        const int inDatabase = locateInDatabase(fields, values, options);
        // If the window moved, the row number found earlier belongs to rows that are gone, so the
        // database's answer replaces it even when it is -1. If it did not move and the database
        // found nothing, the match in memory stands.
        if (inDatabase >= 0 || m_windows != windows)
            row = inDatabase;
    }
    if (row < 0)
        return false;
    m_bof = m_eof = false;
    // A window moved may keep the old row number: the record changed all the same.
    scrolledTo(row, m_windows != windows);
    return true;
}

// Searches the rows read and never asks the database. The result field is looked at only after a
// match and may be a calculated one.
QVariant Query::lookup(const QString &fields, const QVariant &values, const QString &resultField) const
{
    const int row = findRow(fields, values);
    if (row < 0)
        return {};
    Field *f = findField(resultField);
    if (!f || f->m_index < 0)
        throw DbError(prefixed(QStringLiteral("Field '%1' not found").arg(resultField)));
    return valueAt(row, f->m_index);
}
