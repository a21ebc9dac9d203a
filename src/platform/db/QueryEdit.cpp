/*
 * Edits to the rows a query holds in memory, and the path by which they reach the database. Values
 * lie in one flat list, m_columns per row, and m_rowChange maps a row to its entry in m_changes,
 * which keeps the kind of change and the original values. An edit or insert opens a record, then
 * post() records the change or cancel() takes it back. Without cached updates, post() and
 * deleteRecord() write at once in a transaction; otherwise entries wait for applyUpdates() or
 * cancelUpdates(). Each structural step must keep rows, values and the change map aligned.
 */
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/Database.h"

// Returns the row's index in m_changes, or -1 when it has none. An empty map means no row is
// linked to a change.
int Query::changeOf(int row) const
{
    return row >= 0 && row < int(m_rowChange.size()) ? m_rowChange[row] : -1;
}

void Query::setChangeOf(int row, int change)
{
    // The map is built on the first real link; clearing a link while it is empty needs no work.
    // The row itself is not range-checked here.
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
    // A new row that is still being typed has no entry until post(), so m_newRow identifies it.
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

// One non-blank statement is enough; text made only of spaces or line breaks counts as blank.
bool Query::hasUpdateSql() const
{
    return !m_insertSql.trimmed().isEmpty() || !m_modifySql.trimmed().isEmpty() || !m_deleteSql.trimmed().isEmpty();
}

// A recorded change takes precedence over the backup, so a row posted and then edited again still
// reports the value from before its first change. Inserted rows have no old value and give a null
// QVariant.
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
    // With 3 columns, row 2 starts at index 6. The change map, if built, gets a -1 at the same
    // position so that later rows keep their own entries.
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
    // A cached insert that is reopened returns to Insert, but m_newRow stays false, so cancel()
    // restores its values instead of removing the row.
    setState(updateStatus(m_cur) == UpdateStatus::Inserted ? Insert : Edit);
}

void Query::insert() { startInsert(false); }

void Query::append() { startInsert(true); }

void Query::startInsert(bool atEnd)
{
    checkActive();
    if (m_state == Edit || m_state == Insert)
        post();
    if (beforeInsert)
        beforeInsert(*this);
    // Appending uses the index past the last row; inserting goes before the current row, or at 0
    // when there is none.
    const int row = atEnd ? m_rows : (m_cur < 0 ? 0 : m_cur);
    notify(DataEvent::RowAboutToInsert, row);
    insertRowAt(row);
    takeMasterValues(row);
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
        // If the handler throws, the half-made row is removed again before the error goes on to
        // the caller.
        cancel();
        throw;
    }
    // Reset after the handler, so values it fills in do not leave the record marked as modified.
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
            // Null and the empty string both count as missing; a numeric 0 passes. Throwing here
            // leaves the record open, with no change recorded yet.
            const QVariant &v = cell(m_cur, f->m_index);
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                throw RequiredFieldError(f->m_name);
        }

    // Record the change; without cached updates it is written at once, and a failure leaves
    // the record in edit with what was typed.
    const int before = changeOf(m_cur);
    const size_t changesBefore = m_changes.size();
    // Only the first post of a row creates an entry. Later posts reuse it, which keeps the
    // earliest original values and lets an unsaved insert remain an insert.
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
    // A row never posted is removed entirely, and m_cur becomes -1 if it was the only one. Any
    // other row gets its backup back.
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
    // Deleting a row not yet posted is just a cancel, so beforeDelete and afterDelete do not run.
    if (m_state == Insert && m_newRow) {
        cancel();
        return;
    }
    if (m_rows == 0)
        throw DbError(prefixed(QStringLiteral("Cannot perform this operation on an empty dataset")));
    // A record in edit, or a cached insert edited again, goes back to what it held before the
    // delete takes it: the edit's backup must not outlive its row.
    if (m_state == Edit || m_state == Insert)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const int row = m_cur;
    const int before = changeOf(row);
    const size_t changesBefore = m_changes.size();
    Change saved = before >= 0 ? m_changes[before] : Change{UpdateStatus::Unmodified, {}, -1};
    int change = before;
    // The entry is neutralised rather than erased, because m_rowChange holds indexes into
    // m_changes and erasing would shift them.
    if (before >= 0 && m_changes[before].kind == UpdateStatus::Inserted) {
        m_changes[before].kind = UpdateStatus::Unmodified; // never written: nothing to delete
    } else if (before >= 0) {
        // A row modified earlier keeps the original values already in its entry, not the edited
        // ones.
        m_changes[before].kind = UpdateStatus::Deleted;
        m_changes[before].deletedAt = row;
    } else {
        m_changes.push_back(Change{UpdateStatus::Deleted, rowValues(row), row});
        change = int(m_changes.size()) - 1;
    }
    // The write comes before the row leaves memory, so on failure only the change entry has to be
    // put back.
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
        forgetChanges();
    }
    notify(DataEvent::RowAboutToRemove, row);
    removeRowAt(row);
    m_cur = qMin(row, m_rows - 1);
    m_bof = m_cur <= 0;
    // Deleting row 4 of 5 leaves 4 rows: m_cur becomes 3 and m_eof is true, since nothing follows
    // the deleted row.
    m_eof = m_rows == 0 || row >= m_rows;
    notify(DataEvent::RowRemoved, row);
    notify(DataEvent::Scrolled, m_cur);
    notify(DataEvent::StateChanged, m_cur);
    if (afterDelete)
        afterDelete(*this);
}

void Query::writeNow()
{
    const int c = changeOf(m_cur);
    if (c < 0)
        return;
    // Values saved before the write, because refreshing the row may alter it and a later failure,
    // even in commit, must undo that.
    const QList<QVariant> before = rowValues(m_cur);
    try {
        TransactionScope t;
        if (applyChange(m_changes[c], m_cur) && readsBack(m_changes[c], m_cur))
            refreshRow(m_cur);
        t.commit();
    } catch (...) {
        setRowValues(m_cur, before);
        throw;
    }
    forgetChanges();
}

void Query::applyUpdates()
{
    checkActive();
    if (m_state == Edit || m_state == Insert)
        post();
    const QList<Query *> linked = details();
    for (Query *d : linked)
        if (d->isActive() && (d->state() == Edit || d->state() == Insert))
            d->post();
    QList<Query *> pendingDetails;
    for (Query *d : linked)
        if (d->isActive() && d->updatesPending())
            pendingDetails << d;
    if (!updatesPending() && pendingDetails.isEmpty())
        return;

    // One transaction for this query and its details; on failure every row the write changed
    // gets its values back and the changes stay cached.
    QList<QPair<int, QList<QVariant>>> touched;
    std::vector<QList<QPair<int, QList<QVariant>>>> touchedDetails(size_t(pendingDetails.size()));
    try {
        TransactionScope t;
        // This query's changes are written before those of its details, within the same
        // transaction.
        writeChanges(touched);
        for (int i = 0; i < pendingDetails.size(); ++i)
            pendingDetails[i]->writeChanges(touchedDetails[size_t(i)], true);
        t.commit();
    } catch (...) {
        // Restored in reverse, so a row listed twice ends with its earliest saved values.
        for (auto it = touched.crbegin(); it != touched.crend(); ++it)
            setRowValues(it->first, it->second);
        for (int i = 0; i < pendingDetails.size(); ++i)
            for (auto it = touchedDetails[size_t(i)].crbegin(); it != touchedDetails[size_t(i)].crend(); ++it)
                pendingDetails[i]->setRowValues(it->first, it->second);
        throw;
    }
    // Details first: a detail without pending changes follows its master's new key.
    for (int i = 0; i < pendingDetails.size(); ++i) {
        Query *d = pendingDetails[i];
        d->forgetChanges();
        for (const auto &[row, values] : touchedDetails[size_t(i)])
            d->notify(DataEvent::RowChanged, row);
        d->notify(DataEvent::StateChanged, d->m_cur);
    }
    forgetChanges();
    for (const auto &[row, values] : touched)
        notify(DataEvent::RowChanged, row);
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
    // Runs from the last row down, so removing an insert does not shift rows still to be visited.
    for (int r = m_rows - 1; r >= 0; --r) {
        const int c = changeOf(r);
        if (c < 0)
            continue;
        if (m_changes[c].kind == UpdateStatus::Modified)
            setRowValues(r, m_changes[c].original);
        else if (m_changes[c].kind == UpdateStatus::Inserted)
            removeRowAt(r);
    }
    // Deleted rows return from the newest entry back. If C and then D were deleted at row 2 of A B
    // C D, D goes in at 2 first, then C at 2 pushes it to 3.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        if (it->kind != UpdateStatus::Deleted)
            continue;
        // Removed inserts may have left fewer rows than at the time of the delete, so the position
        // is clamped.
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
