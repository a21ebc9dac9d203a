#include "platform/widgets/DbGrid.h"

#include <QHeaderView>

#include "platform/widgets/Application.h"

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), m_model(new QueryModel(nullptr, this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_model, &QueryModel::currentRowChanged, this, &DbGrid::followQuery);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        if (const Query *q = m_model->query())
            followQuery(q->recNo());
    });
}

void DbGrid::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
}

void DbGrid::setColumns(const QList<QueryModel::Column> &columns)
{
    m_model->setColumns(columns);
}

Field *DbGrid::selectedField() const { return m_model->fieldAt(currentIndex().column()); }

void DbGrid::applyWidths()
{
    const auto cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].width > 0)
            setColumnWidth(c, cols[c].width);
}

void DbGrid::followQuery(int row)
{
    if (m_following || row < 0 || row >= m_model->rowCount())
        return;
    m_following = true;
    const int col = qMax(0, currentIndex().column());
    selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::ClearAndSelect);
    m_following = false;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid())
        return;
    Query *q = m_model->query();
    if (!q || !q->isActive() || q->recNo() == current.row())
        return;
    try {
        q->setRecNo(current.row());
    } catch (...) {
        // The record being edited could not be posted: stay on it.
        followQuery(q->recNo());
        Application::handleCurrentException();
    }
}
