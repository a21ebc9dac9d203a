#pragma once

#include <QTableView>

class QPainter;

#include "platform/widgets/QueryModel.h"

/// Width of a box or column that shows about that many characters of the widget's font.
int widthForCharacters(const QWidget *w, int characters);

/// One line of a cell's text in `rect` with the painter's font and pen, as
/// QPainter::drawText(rect, alignment | Qt::TextSingleLine, text) draws it, elided (`elide`)
/// when wider than the rect. The text is shaped once: the width that decides the elision is the
/// width of the line that is drawn.
void drawCellText(QPainter *painter, const QRect &rect, int alignment, const QString &text, Qt::TextElideMode elide);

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
    /// A column sized in characters of the grid's font.
    struct TextColumn
    {
        QString field;
        QString title; ///< empty: the field's display label
        int characters = 10;
    };
    /// Columns as wide as that many characters (never narrower than their titles); the grid then
    /// asks for the width that shows them all without scrolling sideways.
    void setColumnsInCharacters(const QList<TextColumn> &columns);
    /// The field of the current column (null when none).
    Field *selectedField() const;

    /// Fits the columns to the grid: every other column as wide as its title and the rows shown
    /// (at least the width its Column asks for), and `column` takes the width that is left (at
    /// least its title's), so the grid scrolls sideways only when it is too narrow for that.
    /// -1, the default, keeps the widths the columns give.
    void setStretchColumn(int column);
    /// A list to read: its rows are not edited, a row is chosen whole (and Tab goes on to the next
    /// control, see focusNextPrevChild).
    void setReadOnlyRows();
    int stretchColumn() const { return m_stretchColumn; }
    /// Fits the columns again (after the rows changed, for instance); nothing without a
    /// stretch column.
    void fitColumns();
    using QTableView::edit; ///< opening a cell's editor from the code stays possible

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    /// The view moves its current row off a row being removed; the query has already chosen
    /// its own current record (a cancelled new record must not be posted by that move).
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    bool viewportEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    /// A grid shown by whole rows edits no cell: a key typed on it (a digit, F2) or a double
    /// click leaves the record as it is, even while the form holds it in edit for its own boxes.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void followQuery(int row);
    /// Scrolled to the top of a window of rows far down the result: reads the rows above.
    void fetchAboveWhenAtTop();
    void applyWidths();

    QueryModel *m_model;
    bool m_following = false;
    bool m_fetchingAbove = false;
    int m_stretchColumn = -1;
};
