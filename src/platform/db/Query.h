#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/DataEvents.h"
#include "platform/db/DbError.h"
#include "platform/db/Decimal.h"

class Query;
class DataSource;
struct QueryWriteState;

/// Frees the write-side state of a Query (defined beside the write code).
struct QueryWriteStateDeleter
{
    void operator()(QueryWriteState *state) const;
};
class QSqlQuery;

/// A required field left empty at post. The text keeps the dataset layer's wording
/// ("Field 'NAME' must have a value") that the error translation recognises.
class RequiredFieldError : public DbError
{
public:
    explicit RequiredFieldError(const QString &fieldName);
    QString fieldName() const { return m_field; }

private:
    QString m_field;
};

/// A text that cannot become the field's type (letters into a number or date field).
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

/// A value refused with a message meant for the person ("Data Inválida.", a number beyond
/// what its column keeps).
class RefusedValueError : public ConversionError
{
public:
    using ConversionError::ConversionError;
    /// "Valor Excede o Limite Permitido para o Campo (até 99.999,99)." for a number of at most
    /// `digits` digits, `decimals` of them after the comma.
    static RefusedValueError beyondLimit(int digits, int decimals);
};

/// A save that found its row changed by another desk since it was read (a column being written
/// no longer holds what was read), or gone.
class UpdateConflictError : public DbError
{
public:
    explicit UpdateConflictError(const QString &message) : DbError(message) {}

    /// The row is there, but a column being written no longer holds what was read.
    static QString alterado() { return QStringLiteral("Registro alterado por outro usuário"); }
    /// No row has the key any more.
    static QString naoEncontrado()
    {
        return QStringLiteral("Registro não encontrado para gravação: alterado ou excluído por outro usuário");
    }
};

/// One column of a Query: its settings (label, formats, required, hooks) live as long as the
/// Query, across reopenings; its value is the one of the current record.
class Field
{
public:
    Field(Query *query, const QString &name);

    QString name() const { return m_name; }
    Query *query() const { return m_query; }
    int index() const { return m_index; } ///< column in the result, -1 when not in it
    QMetaType::Type type() const { return m_type; }
    int size() const { return m_size; }   ///< characters of a text column
    int scale() const { return m_scale; } ///< decimals of a NUMERIC/DECIMAL column
    /// Digits in all that a NUMERIC/DECIMAL column keeps exactly (its storage, at most what the
    /// driver carries exactly).
    int digits() const { return m_digits; }
    bool isText() const { return m_type == QMetaType::QString; }
    bool isNumeric() const;
    bool isDate() const;
    /// NUMERIC/DECIMAL: the value is a Decimal with scale() decimals.
    bool isDecimal() const { return int(m_type) == Decimal::metaTypeId(); }
    /// Calculated and lookup fields: not columns of the result, computed for each row.
    bool isCalculated() const { return m_calc != nullptr; }

    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    /// Numbers: "###,###,##0.00" style ('0' digit, '#' optional digit, ',' groups, '.' decimals);
    /// dates and times: a QDateTime format ("dd/MM/yyyy").
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    QString editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format) { m_editFormat = format; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    /// Characters a text editor accepts (the column's size for text, else 0 = no limit).
    int displayWidth() const { return isText() ? m_size : 0; }

    QVariant value() const;
    /// Writes the current record (the query must be in edit or insert state); texts are
    /// converted to the field's type (pt_BR numbers and dd/MM/yyyy dates) and an empty text
    /// becomes null. Runs onValidate before and onChange after the change.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    bool isNull() const;

    QString asString() const;
    int asInt() const;
    qint64 asLargeInt() const;
    double asDouble() const;
    /// The exact value of a NUMERIC field (any number converts; null and texts that are not
    /// numbers give zero).
    Decimal asDecimal() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    /// Text for showing: the display format applied.
    QString displayText() const;
    /// Text for editing: numbers without group separators, dates dd/MM/yyyy.
    QString editText() const;

    /// Called with the new value before it is stored; throw to refuse it.
    std::function<void(Field &, const QVariant &)> onValidate;
    /// Called after a new value has been stored.
    std::function<void(Field &)> onChange;

    QString displayTextOf(const QVariant &v) const;
    QString editTextOf(const QVariant &v) const;
    /// The value converted to the field's type; throws ConversionError.
    QVariant converted(const QVariant &v) const;

private:
    friend class Query;
    QString decimalText(const QVariant &v, const QString &format, bool grouped) const;
    Query *m_query;
    QString m_name;
    QString m_label;
    QString m_displayFormat;
    QString m_editFormat;
    int m_index = -1;
    QMetaType::Type m_type = QMetaType::QString;
    int m_size = 0;
    int m_scale = 0;
    int m_digits = Decimal::ExactDigits;
    bool m_trim = false; ///< CHAR column: the blanks that pad it are dropped on read
    bool m_required = false;
    bool m_readOnly = false;
    bool m_declared = false; ///< named before the first opening: must be a column then
    /// Calculated and lookup fields: the value of a row.
    std::function<QVariant(const Query &, int row)> m_calc;
};

/// What a Query tells the data sources linked to it. A notification reports a change already
/// made, so listeners do not throw (a refusal belongs in a "before" event, decided before the
/// query changes); only UpdateRecord, a request made before a post changes anything, passes
/// a listener's exception on to whoever posts.
enum class DataEvent {
    AboutToReset,       ///< the whole set is about to change (open, close, refresh)
    Reset,              ///< the whole set changed
    RowAboutToInsert,   ///< row: the position of the new row
    RowInserted,
    RowAboutToRemove,   ///< row: the row about to go
    RowRemoved,
    RowChanged,         ///< row: values of that row changed (post, cancel, cached update undone)
    FieldChanged,       ///< row, column: one value of the current record changed
    Scrolled,           ///< the current record moved
    StateChanged,       ///< browse / edit / insert / inactive
    UpdateRecord,       ///< before post: bound controls write the values typed into them
    RowsAboutToAppend,  ///< row: first row of a page about to be added at the end; column: its last row
    RowsAppended,
    RowsAboutToPrepend, ///< rows 0 (row) to column about to be added before the first row
    RowsPrepended,
};

class QueryListener
{
public:
    virtual ~QueryListener() = default;
    virtual void queryEvent(DataEvent event, int row, int column) = 0;

    // --- lifetime
    /// The query is being destroyed; its fields still exist. Called once, after which the
    /// query forgets the listener.
    virtual void queryDestroyed(Query *query) { Q_UNUSED(query); }
};

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

/// A dataset over SQL text with named parameters.
///
/// Opening fetches every row into memory, or with a page size its first page (see
/// setPageSize); the rows are then browsed with a current record, edited (edit, insert, post, cancel, delete) and the changes
/// kept as cached updates until applyUpdates writes them in one transaction on dbMain through
/// the insert, modify and delete statements, whose ":FIELD" parameters take the new values and
/// ":OLD_FIELD" the values as fetched. Parameter values are always bound, never spliced.
/// Without cached updates every post and delete is written at once.
class Query : public QObject
{
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoOption = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit Query(QObject *parent = nullptr, const QString &name = {});
    ~Query() override;

    // --- statement and parameters
    QString sql() const { return m_sql; }
    /// Sets the statement (closes the query); ":NAME" marks a parameter (any letter case).
    /// Values of parameters that keep their name are kept.
    void setSql(const QString &sql);
    QStringList paramNames() const; ///< upper case, in order of first appearance
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, const QVariant &value); ///< throws DbError on an unknown name
    void setParams(const QVariantMap &values); ///< each as setParam
    QVariant param(const QString &name) const;

    /// Columns that identify one row (names joined by ";"): a save reads its row again by
    /// them, and pages are read after the last row by them.
    QString keyFields() const { return m_keyFields; }
    void setKeyFields(const QString &names) { m_keyFields = names; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // --- opening
    void open();  ///< throws DbError; the query stays closed on failure
    void close(); ///< drops rows and cached updates
    void refresh(); ///< close and open again
    bool isActive() const { return m_state != Inactive; }
    /// Runs a statement that returns no rows in its own transaction (or the open one);
    /// the number of rows it touched.
    int execSql();

    // --- fields
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    int fieldCount() const { return m_columns + m_virtual; } ///< result columns, then calculated ones
    Field *findField(const QString &name) const; ///< null when unknown
    /// The field of that name (any case). Before the first opening it is declared, so labels,
    /// formats and hooks can be set at construction; once open an unknown name throws DbError.
    Field &field(const QString &name);
    Field &field(int column) const;
    /// The value of a field of the current record; an unknown name throws DbError (also while
    /// the query is closed: a name is never declared by reading it).
    QVariant value(const QString &name) const;
    void setValue(const QString &name, const QVariant &value);

    // --- cursor
    int recordCount() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    int recNo() const { return m_cur; } ///< 0-based current row, -1 when empty
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int n);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    /// Moves to the first record whose fields (names joined by ";") match the values (one value
    /// or a QVariantList); PartialKey: texts match by their beginning. False leaves the cursor.
    bool locate(const QString &fields, const QVariant &values, LocateOptions options = NoOption);
    /// The result field of the first record matching, without moving; invalid when none.
    QVariant lookup(const QString &fields, const QVariant &values, const QString &resultField) const;
    int findRow(const QString &fields, const QVariant &values, LocateOptions options = NoOption) const;
    /// A value of any row, without moving the cursor.
    QVariant valueAt(int row, int column) const;

    // --- reading in pages, sort and filter
    /// Rows read at a time: 0 (the default) reads every row at open; n > 0 reads n rows at
    /// open and the next n when the grid scrolls to the end (fetchMore) or the cursor moves past
    /// the last row read. Each page is one short statement of its own: the rows after the last
    /// one read in the sort order (sortFields() plus keyFields(), which paging needs), so no
    /// cursor and no transaction stays open between pages. last() reads every remaining row.
    int pageSize() const { return m_pageSize; }
    void setPageSize(int rows) { m_pageSize = qMax(0, rows); }
    /// Every row of the result has been read (always true without pages).
    bool isAllFetched() const { return m_allFetched && m_startFetched; }
    bool canFetchMore() const { return m_state != Inactive && !m_allFetched && !m_fetching; }
    /// Reads the next page; the number of rows read.
    int fetchMore();
    /// Reads every row not read yet (after the rows read, in one statement, and before them).
    void fetchAll();
    /// The rows read begin with the first row of the result. False once a locate of a row far
    /// after (or before) the rows read moved the rows read to a window around that row; the
    /// rows before the window are then read a page at a time, before the first row (the grid
    /// asks for them when it scrolls to its top; the cursor when it moves before the first
    /// row; first() reads the first page again).
    bool isStartFetched() const { return m_startFetched; }
    bool canFetchPrevious() const { return m_state == Browse && !m_startFetched && !m_fetching; }
    /// Reads the page before the first row read and puts it before that row (the current record
    /// stays the same record, its row number grows); the number of rows read.
    int fetchPrevious();
    /// Order of the rows: names of result columns joined by ";", each optionally followed by
    /// " DESC". Empty: the statement's own ORDER BY (simple column names). Changing it on an
    /// open query sorts the rows again and keeps the current record.
    QString sortFields() const { return m_sortFields; }
    void setSortFields(const QString &fields);
    /// An SQL condition over the result columns (by their names) that the rows must meet;
    /// ":NAME" marks a parameter set through setParam like those of the statement. Changing it
    /// on an open query reads the rows again and keeps the current record when it still passes.
    QString filter() const { return m_filter; }
    void setFilter(const QString &condition);
    /// Reads one row again by its key (keyFields(), or the ":OLD_" parameters of the modify or
    /// delete statement) inside the open transaction or one of its own, and shows its new
    /// values; false (and nothing changed) when the row is gone or has no key.
    bool refreshRow(int row);

    // --- calculated and lookup fields
    /// A read-only field computed for each row from the others (declared before the first
    /// opening; kept across reopenings). It is shown by grids and bound edits like any field.
    Field &addCalculatedField(const QString &name, QMetaType::Type type,
                              std::function<QVariant(const Query &, int row)> compute);
    /// A read-only field that shows resultField of the row of `source` whose lookupKeys
    /// (names joined by ";") match this query's keyFields of the same row (the description of a
    /// code). The source is not owned; it must outlive this query's views.
    Field &addLookupField(const QString &name, const QString &keyFields, Query *source, const QString &lookupKeys,
                          const QString &resultField);

    /// Silences the linked controls while code walks through the rows; enableControls tells
    /// them once that everything may have changed. Calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // --- editing
    State state() const { return m_state; }
    void edit();
    void insert(); ///< a new record before the current one
    void append(); ///< a new record at the end
    void post();
    void cancel();
    /// Asks the bound controls to write what was typed into them and not written yet.
    void updateRecord() { notify(DataEvent::UpdateRecord, m_cur); }
    void deleteRecord();
    bool isModified() const { return m_modified; } ///< the record in edit has a changed value

    bool cachedUpdates() const { return m_cached; }
    void setCachedUpdates(bool on) { m_cached = on; }
    QString insertSql() const { return m_insertSql; }
    QString modifySql() const { return m_modifySql; }
    QString deleteSql() const { return m_deleteSql; }
    void setInsertSql(const QString &sql) { m_insertSql = sql; }
    void setModifySql(const QString &sql) { m_modifySql = sql; }
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; }
    bool hasUpdateSql() const;
    /// Cached changes not written yet (a record in edit or insert does not count until posted).
    bool updatesPending() const;
    UpdateStatus updateStatus(int row) const;
    UpdateStatus updateStatus() const { return updateStatus(m_cur); }
    /// The value of a field of the current record as it was fetched (the ":OLD_" value).
    QVariant oldValue(const QString &name) const;
    /// Posts a pending edit, then writes the cached updates in one transaction (joining an open
    /// one) and forgets them. On error the transaction is rolled back, the updates stay cached
    /// and the error is raised again.
    void applyUpdates();
    /// Forgets every cached change (and a pending edit); the rows show their fetched values.
    void cancelUpdates();

    // --- events; each may throw to stop the operation. "q.beforeEdit = fn" sets the form's
    // own handler; "q.beforeEdit.add(owner, fn)" adds one more that goes with its owner.
    DataSetEvent beforeOpen;
    DataSetEvent afterOpen;
    DataSetEvent beforeClose;
    DataSetEvent onNewRecord; ///< a new record: set its defaults
    DataSetEvent beforeInsert;
    DataSetEvent beforeEdit;
    DataSetEvent beforePost;
    DataSetEvent afterPost;
    DataSetEvent beforeCancel;
    DataSetEvent afterCancel;
    DataSetEvent beforeDelete;
    DataSetEvent afterDelete;
    DataSetEvent afterScroll;

    void addListener(QueryListener *l);
    void removeListener(QueryListener *l);
    /// Where a listener's failure during a notification goes, besides the log (a detail that
    /// could not be read again when its master moved, and is left closed): a notification
    /// cannot raise it, so the application takes it over to show it once the notification is
    /// over. Empty (the default): the log only.
    using NotificationErrorHandler = std::function<void(std::exception_ptr)>;
    static void setNotificationErrorHandler(NotificationErrorHandler handler);

    // --- writing: changed columns only, keys read back, refresh by key, master and details
    /// The table the generated statements write when no insert, modify or delete text is set
    /// (with keyFields() naming its key). A modify statement, written or generated, sets only
    /// the columns changed in the record and requires each of them to hold still what was read;
    /// when another desk changed one meanwhile the write fails with "Registro alterado por
    /// outro usuário" and the record keeps what was typed.
    QString updateTable() const;
    void setUpdateTable(const QString &table);
    /// A row written is read back by its key, so that what the database works out (triggers)
    /// shows. Given the columns the database works from, a changed row none of whose changed
    /// columns is among them is not read back: the guarded write proved the columns it set,
    /// and the database changed nothing else. Empty (the default): every row written is read.
    void setReadBackColumns(const QStringList &columns);
    /// The key in effect: keyFields(), else the ":OLD_" parameters of the delete statement,
    /// else those of the modify statement.
    QString effectiveKeyFields() const;
    /// Reads the current record again from the database by its key, through this query's own
    /// statement; false when there is no key or the row is not found (the record stays as is).
    bool refreshRecord();
    /// Makes this query a detail of master: each parameter of params ("CODGUS", or
    /// "PARAM=MASTERFIELD", several joined by ";") takes the value of the master's field in its
    /// current record, and an open detail reopens when those values change (unless it holds
    /// changes not yet written). A new detail record takes the values into its fields of the
    /// parameters' names; applyUpdates of the master writes its details in the same transaction.
    /// A null master unlinks.
    void setMaster(Query *master, const QString &params);
    Query *master() const;
    QList<Query *> details() const;
    /// Statements this query prepared for writing and refreshing (for tests and benchmarks).
    int preparedStatements() const;

signals:
    /// Qt side of the notifications, for code that only watches (never throws).
    void stateChanged(Query::State state);
    void scrolled(int row);

private:
    friend class Field;
    struct Change
    {
        UpdateStatus kind;
        QList<QVariant> original; ///< values as fetched (modified and deleted rows)
        int deletedAt = -1;
    };

    QVariant &cell(int row, int column) { return m_data[qsizetype(row) * m_columns + column]; }
    const QVariant &cell(int row, int column) const { return m_data[qsizetype(row) * m_columns + column]; }
    QList<QVariant> rowValues(int row) const;
    void setRowValues(int row, const QList<QVariant> &values);
    void notify(DataEvent e, int row = -1, int column = -1);
    void setState(State s);
    void checkActive() const;
    void checkEditing() const;
    QString prefixed(const QString &text) const;
    void scrolledTo(int row, bool force = false);
    void insertRowAt(int row);
    void removeRowAt(int row);
    /// insert() and append(): a new record before the current one, or at the end.
    void startInsert(bool atEnd);
    void markPosted();
    /// Sends the statement of one change; false when nothing changed and nothing was sent.
    bool applyChange(const Change &change, int row);
    /// Whether a row written by `change` is read back (setReadBackColumns()).
    bool readsBack(const Change &change, int row) const;
    void writeNow();
    int changeOf(int row) const;
    void setChangeOf(int row, int change);
    QList<int> keyColumns(const QString &fields) const;

    QString m_sql;
    QString m_boundSql;           ///< with "?" in place of each parameter
    QStringList m_paramOrder;     ///< parameter name of each "?"
    QHash<QString, QVariant> m_params;
    int m_tag = 0;
    QString m_keyFields;

    std::vector<std::unique_ptr<Field>> m_fields; ///< result columns first, in order
    QHash<QString, int> m_fieldIndex;             ///< upper-case name -> position in m_fields
    int m_columns = 0;

    QList<QVariant> m_data; ///< rows one after the other, m_columns values each
    int m_rows = 0;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = Inactive;

    bool m_cached = false;
    QString m_insertSql, m_modifySql, m_deleteSql;
    std::vector<Change> m_changes;
    std::vector<int> m_rowChange; ///< per row: index into m_changes or -1; empty while nothing changed

    QList<QVariant> m_backup; ///< the record before edit, for cancel
    bool m_newRow = false;    ///< the record in insert state is not in the rows' cache yet
    bool m_modified = false;
    int m_disabled = 0;
    QList<QueryListener *> m_listeners;

    // --- writing (QueryWrite.cpp)
    friend struct QueryWriteState;
    QueryWriteState &writeState() const;
    /// Writes the cached changes of this query inside the open transaction; rows whose
    /// cells the write changed (keys read back, refresh) are noted in touched with their
    /// values before, so that a failure can put them back. fromMaster: new records first
    /// take the link values of the master, whose own key may just have come back.
    void writeChanges(QList<QPair<int, QList<QVariant>>> &touched, bool fromMaster = false);
    /// Gives the link fields of the master to a new detail record (or every inserted one).
    void takeMasterValues(int row);
    void forgetChanges();
    mutable std::unique_ptr<QueryWriteState, QueryWriteStateDeleter> m_write;
    // reading (pages, sort, filter, calculated fields)
    struct ReadColumn
    {
        bool trim = false;  ///< CHAR: drop the padding blanks
        int decimals = -1;  ///< NUMERIC: scale of the Decimal made of the driver's value
    };
    struct SortColumn
    {
        QString name;
        int column = -1;
        bool desc = false;
    };
    /// Text and values of a read statement over the result: filter, rows after `after` (sort
    /// and key values) and up to `upTo`, match conditions, ORDER BY, ROWS.
    struct ReadStatement
    {
        QString sql;
        QList<QVariant> values;
    };
    ReadStatement readStatement(const QList<QVariant> *after, const QList<QVariant> *upTo, const QString &where,
                                const QList<QVariant> &whereValues, int rows, const QString &select = {},
                                bool backwards = false) const;
    QList<SortColumn> sortColumns(bool withKey) const;
    /// The statement's own ORDER BY as sort fields ("A;B DESC"), and the bound statement without
    /// it: parsed once per statement text, not at every page or opening.
    const QString &ownOrder() const;
    const QString &boundWithoutOrder() const;
    QList<QVariant> sortValues(int row, const QList<SortColumn> &sort) const;
    bool paged() const { return m_pageSize > 0; }
    bool needsWrap() const { return paged() || !m_filter.trimmed().isEmpty(); }
    /// Runs a read statement (a statement of its own, in a transaction of its own unless one
    /// is open) and appends its rows to `into`; the number of rows.
    int readRows(const ReadStatement &st, QList<QVariant> &into) const;
    /// Appends the rows of an executed statement, converted as the fields read them; `extra`:
    /// the statement has one more column after the result's, appended there row by row.
    int fetchRows(QSqlQuery &q, QList<QVariant> &into, QList<QVariant> *extra = nullptr) const;
    int readRows(const ReadStatement &st, QList<QVariant> &into, QList<QVariant> *extra) const;
    void appendRows(QList<QVariant> &&rows, int count);
    int readAfterLast(int rows, const QList<QVariant> *upTo);
    bool fetchUpTo(int row);
    /// Reads up to `rows` rows (-1: all) before the first row read and puts them first.
    int readBeforeFirst(int rows);
    void prependRows(QList<QVariant> &&rows, int count);
    /// Replaces the rows read by a window around one row of the result (its values given as
    /// read): rows before it, it, and a page after it. The row number of that row.
    int moveWindowTo(const QList<QVariant> &row);
    /// The row whose sort and key values are `values`; -1 when not read.
    int rowWithSortValues(const QList<QVariant> &values, const QList<SortColumn> &sort) const;
    /// The first page again, in place of the rows read (first() of a window far down).
    void readFirstPage();
    /// The first row matching, read with every row before it; -1 when none.
    int locateInDatabase(const QString &fields, const QVariant &values, LocateOptions options);
    /// locateInDatabase for a text searched in the first column of an ascending order (its
    /// beginning when `partial`): one statement reads the page from the first row whose column
    /// is not below the text (the first match, when there is one), a second one marks the
    /// page's matches when its first row differs from the text as typed; -2 when that page
    /// holds no match (the caller looks as before).
    int locateFromText(const SortColumn &column, bool partial, const QVariant &text);
    void rememberLastRead();
    QVariant virtualValue(int row, int column) const;
    void afterFieldChanged(int row);
    void sortInMemory();
    void reopenKeeping();

    int m_pageSize = 0;
    bool m_allFetched = true;
    bool m_fetching = false; ///< a page is being added: views asking for more meanwhile get nothing
    QList<QVariant> m_lastRead; ///< sort and key values of the last row read from the database
    QList<QVariant> m_firstRead; ///< and of the first one, while the rows do not start at the result's first
    bool m_startFetched = true;
    quint64 m_windows = 0; ///< times the rows read were replaced by another window
    QString m_sortFields;
    mutable QString m_ownOrderOf, m_ownOrder;             ///< ownOrder(): the text parsed, its order
    mutable QString m_withoutOrderOf, m_withoutOrder;     ///< boundWithoutOrder(): the same
    QString m_filter;
    QString m_boundFilter;
    QStringList m_filterParams;
    std::vector<ReadColumn> m_read; ///< per result column
    int m_virtual = 0;              ///< calculated fields after the result columns
    bool m_opened = false;          ///< opened once: the names of the fields are known
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Query::LocateOptions)

/// Splits SQL text into its statement with "?" placeholders and the parameter name of each,
/// skipping quoted text and comments (exposed for tests).
QString bindableSql(const QString &sql, QStringList *names);

/// Number text in the FormatFloat style of the forms ("###,###,##0.00"), pt_BR separators.
QString formatNumber(double value, const QString &format);
