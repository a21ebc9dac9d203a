#pragma once

#include <QTableView>

#include "platform/widgets/QueryModel.h"

/// A grid over a data source: its current row follows the query's current record and
/// choosing a row moves the query there.
class DbGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_model->dataSource(); }
    void setDataSource(DataSource *source);
    QueryModel *queryModel() const { return m_model; }
    void setColumns(const QList<QueryModel::Column> &columns);
    /// The field of the current column (null when none).
    Field *selectedField() const;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followQuery(int row);
    void applyWidths();

    QueryModel *m_model;
    bool m_following = false;
};
