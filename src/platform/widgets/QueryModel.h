#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include "platform/db/DataSource.h"

/// A table model over the query of a data source: one row per record, one column per field
/// (or per chosen column). Cells show the field's display text; editing a cell moves to its
/// record, starts an edit through the data source and writes the field.
class QueryModel : public QAbstractTableModel, public DataLink
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title; ///< empty: the field's display label
        int width = 0; ///< pixels; 0: the view decides
    };

    explicit QueryModel(DataSource *source = nullptr, QObject *parent = nullptr);

    void setColumns(const QList<Column> &columns); ///< empty: every field of the query
    QList<Column> columns() const { return m_columns; }
    Field *fieldAt(int column) const;
    int columnOf(const QString &fieldName) const; ///< -1 when not shown
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    /// A query read in pages gives the view its next page when the view scrolls to its end.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    /// A query whose rows read are a window far down the result gives the rows before its
    /// first row (the grid asks when it scrolls to its top); the number of rows added at the top.
    bool canFetchPrevious() const;
    int fetchPrevious();
    /// Sorts the query by the column's field, keeping its current record.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    /// Every role a view asks of one cell at once (its delegate asks seven): the field is found
    /// and the value formatted once.
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;

    /// A reading is the query closed, then opened again (a new search, a refresh, a detail
    /// following its master): the views are told of both as one reset, when the query opens. A
    /// query left closed is told at the next turn of the event loop, or when a view paints.
    bool resetPending() const { return m_endPending; }
    /// Tells the views now of a query closed since (nothing when none is pending).
    void endPendingReset();

signals:
    void currentRowChanged(int row); ///< the query's current record moved
    void editingChanged(bool editing);

protected:
    void dataEvent(DataEvent event, int row, int column) override;

private:
    void resolve();
    void endReset();

    QList<Column> m_columns;
    /// Per shown column; null when the query lacks the field. Valid only for the query they
    /// were found in (m_fieldsOf), between two resets: dropped when a reset begins.
    QList<Field *> m_fields;
    QPointer<Query> m_fieldsOf;
    bool m_readOnly = false;
    bool m_resetting = false;
    bool m_endingReset = false; ///< views that ask for more rows while told of a reset get none
    /// The query that was open when the reset began (it is closing): the views may wait for
    /// its opening.
    QPointer<Query> m_closing;
    bool m_endPending = false; ///< the query closed; the views have not been told yet
};
