/*
 * Presents the rows of a data source's query to Qt views, reading each cell from the query when it
 * is asked for and keeping no copy. Columns map to field pointers that are looked up again at each
 * reset and trusted only while the source still has the same query. Edits, fetches and sorting go
 * from the view to the query, and the query's events come back as the model's row, data and reset
 * signals. A query that closes has its reset held open until it reopens or the event loop runs, so
 * that closing and reopening reach the views as one reset.
 */
#include "platform/widgets/QueryModel.h"

#include "platform/widgets/Application.h"

QueryModel::QueryModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent)
{
    setDataSource(source);
}

void QueryModel::setColumns(const QList<Column> &columns)
{
    // A reset held open by a closed query must end first, or the two resets would be nested.
    endPendingReset();
    beginResetModel();
    m_columns = columns;
    resolve();
    endResetModel();
}

// Rebuilds the column-to-field map. With no columns set, an active query shows all its fields in
// their own order and a closed one shows none.
void QueryModel::resolve()
{
    m_fields.clear();
    Query *q = query();
    m_fieldsOf = q;
    if (m_columns.isEmpty()) {
        if (q && q->isActive())
            for (int c = 0; c < q->fieldCount(); ++c)
                m_fields << &q->field(c);
        return;
    }
    // An unknown field keeps its place as null, so that m_fields and m_columns stay in step: with
    // the second of three names unknown, the third is still column 2.
    for (const Column &c : std::as_const(m_columns))
        m_fields << (q ? q->findField(c.field) : nullptr);
}

Field *QueryModel::fieldAt(int column) const
{
    // The pointers belong to the query they were taken from. When the source has another query by
    // now, they are not touched and the column answers as having no field.
    if (column < 0 || column >= m_fields.size() || !m_fieldsOf || m_fieldsOf != query())
        return nullptr;
    return m_fields[column];
}

int QueryModel::columnOf(const QString &fieldName) const
{
    for (int c = 0; c < m_fields.size(); ++c)
        if (const Field *f = fieldAt(c); f && f->name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    const Query *q = query();
    // The table has no child rows, so a valid parent has none. The count is read live, which is
    // why the row events must surround each change in the query.
    return parent.isValid() || !q ? 0 : q->recordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    const Field *f = fieldAt(index.column());
    const Query *q = query();
    if (!f || !q || f->index() < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return f->displayTextOf(q->valueAt(index.row(), f->index()));
    case Qt::EditRole:
        return f->editTextOf(q->valueAt(index.row(), f->index()));
    case Qt::TextAlignmentRole:
        return f->isNumeric() ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

// Answers several roles of one cell with a single field lookup. The results must stay the same as
// those of data(), so a change to one belongs in both.
void QueryModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    const Field *f = index.isValid() ? fieldAt(index.column()) : nullptr;
    const Query *q = query();
    const bool cell = f && q && f->index() >= 0;
    for (QModelRoleData &d : roleDataSpan) {
        if (!cell) {
            d.clearData();
            continue;
        }
        switch (d.role()) {
        case Qt::DisplayRole:
            d.setData(f->displayTextOf(q->valueAt(index.row(), f->index())));
            break;
        case Qt::EditRole:
            d.setData(f->editTextOf(q->valueAt(index.row(), f->index())));
            break;
        case Qt::TextAlignmentRole:
            d.setData(int(f->isNumeric() ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter)));
            break;
        default:
            // The caller may reuse the span for the next cell; a role left alone would keep the
            // previous cell's value.
            d.clearData();
            break;
        }
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_columns.size() && !m_columns[section].title.isEmpty())
        return m_columns[section].title;
    const Field *f = fieldAt(section);
    // Without a title the field's own label is used, then the configured name, which also serves
    // while a reset has emptied the field pointers.
    return f ? f->displayLabel() : section < m_columns.size() ? m_columns[section].field : QString();
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const Field *f = fieldAt(index.column());
    if (!m_readOnly && f && !f->isReadOnly() && f->index() >= 0)
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    Field *f = fieldAt(index.column());
    Query *q = query();
    if (!f || !q || m_readOnly)
        return false;
    try {
        // The edit applies to the current record, so the query must stand on the edited row before
        // edit() is called.
        if (q->recNo() != index.row())
            q->setRecNo(index.row());
        if (!dataSource()->edit())
            return false;
        // An editor closed with its text unchanged writes nothing, so a value that its text shows
        // only in part is not replaced by that text. Values that are not strings are always
        // written.
        if (f->editTextOf(f->value()) == value.toString() && value.typeId() == QMetaType::QString)
            return true;
        f->setValue(value);
        return true;
    } catch (...) {
        Application::handleCurrentException();
        return false;
    }
}

void QueryModel::endReset()
{
    // The fields must be in place before endResetModel(), because views ask for columns and cells
    // as soon as they hear of it.
    resolve();
    m_resetting = false;
    m_closing = nullptr;
    m_endPending = false;
    // Views may ask for more rows while they handle the reset. Both fetch checks answer no until
    // it is over, so no rows are inserted in the middle of it.
    m_endingReset = true;
    endResetModel();
    m_endingReset = false;
}

void QueryModel::endPendingReset()
{
    // The query may have reopened and ended the reset before this queued call arrives; the flag is
    // then false and nothing is left to do.
    if (m_endPending)
        endReset();
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    const Query *q = query();
    return !parent.isValid() && !m_endingReset && !m_resetting && q && q->canFetchMore() && q->state() == Query::Browse;
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    Query *q = query();
    if (!canFetchMore(parent))
        return;
    // Views call this from within Qt's event handling, which an exception must not cross, so
    // errors are handled here.
    try {
        q->fetchMore();
    } catch (...) {
        Application::handleCurrentException();
    }
}

bool QueryModel::canFetchPrevious() const
{
    const Query *q = query();
    return !m_endingReset && !m_resetting && q && q->canFetchPrevious();
}

int QueryModel::fetchPrevious()
{
    Query *q = query();
    if (!canFetchPrevious())
        return 0;
    try {
        return q->fetchPrevious();
    } catch (...) {
        Application::handleCurrentException();
        return 0;
    }
}

void QueryModel::sort(int column, Qt::SortOrder order)
{
    const Field *f = fieldAt(column);
    Query *q = query();
    if (!f || !q || f->isCalculated())
        return;
    try {
        // A descending sort on a field NAME passes "NAME DESC"; an ascending one passes the bare
        // name.
        q->setSortFields(f->name() + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString()));
    } catch (...) {
        Application::handleCurrentException();
    }
}

void QueryModel::dataEvent(DataEvent event, int row, int column)
{
    switch (event) {
    case DataEvent::RowsAboutToAppend:
        // For events about several rows, the row and column arguments carry the first and last
        // row.
        beginInsertRows({}, row, column);
        break;
    case DataEvent::RowsAppended:
        endInsertRows();
        break;
    case DataEvent::RowsAboutToPrepend:
        beginInsertRows({}, row, column);
        break;
    case DataEvent::RowsPrepended:
        endInsertRows();
        break;
    case DataEvent::AboutToReset:
        // A reopening query sends this again while the reset is still held open; beginResetModel()
        // must not run twice for one end.
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
            Query *q = query();
            m_closing = q && q->isActive() ? q : nullptr;
        }
        // The fields may go (the query closes, changes or is destroyed): none is kept.
        m_fields.fill(nullptr);
        m_fieldsOf = nullptr;
        break;
    case DataEvent::Reset: {
        if (!m_resetting) {
            m_resetting = true;
            m_closing = nullptr;
            beginResetModel();
        }
        // The query closed: it is mostly opened again at once (AbreComEmpresa, refresh, a
        // detail following its master), and the views hear of both as one reset. Until then
        // they keep what they showed; the query shows no rows (rowCount() is 0).
        const Query *q = query();
        if (m_closing && q == m_closing && !q->isActive()) {
            if (!m_endPending) {
                m_endPending = true;
                // Queued, so that code which reopens the query before returning to the event loop
                // gets there first. If it does not, this call ends the reset and the views show
                // the closed query.
                QMetaObject::invokeMethod(this, &QueryModel::endPendingReset, Qt::QueuedConnection);
            }
            break;
        }
        endReset();
        break;
    }
    case DataEvent::RowAboutToInsert:
        beginInsertRows({}, row, row);
        break;
    case DataEvent::RowInserted:
        endInsertRows();
        break;
    case DataEvent::RowAboutToRemove:
        beginRemoveRows({}, row, row);
        break;
    case DataEvent::RowRemoved:
        endRemoveRows();
        break;
    case DataEvent::RowChanged:
        // A negative row or an empty column list would give invalid indexes. With four columns the
        // signal covers columns 0 to 3.
        if (row >= 0 && !m_fields.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
        break;
    case DataEvent::FieldChanged:
        // Here column is the field's index in the query, not a model column. The loop does not
        // stop at a match, since one field may be shown in several columns.
        for (int c = 0; c < m_fields.size(); ++c)
            if (const Field *f = fieldAt(c); f && f->index() == column)
                emit dataChanged(index(row, c), index(row, c));
        break;
    case DataEvent::Scrolled:
        emit currentRowChanged(row);
        break;
    case DataEvent::StateChanged: {
        const DataSource *ds = dataSource();
        const Query *q = query();
        // Updates still pending count as editing even when the source itself is no longer in an
        // edit.
        emit editingChanged(ds && q && (ds->isEditing() || q->updatesPending()));
        break;
    }
    default:
        break;
    }
}
