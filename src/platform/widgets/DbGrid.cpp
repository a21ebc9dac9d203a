#include "platform/widgets/DbGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTextLayout>

#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

namespace {
/// The rows' header: each row's label is its number (the model gives no other), so the widest
/// label is one of the longest numbers, and the digits of a font have one width. Its size is
/// measured on the first and the last row instead of the hundred first and hundred last, which
/// the view asks again after every reading (a reset forgets the measure) and again at its layout.
class RowNumberHeader : public QHeaderView
{
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        const int n = count();
        if (n == 0)
            return QHeaderView::sizeHint();
        int first = 0;
        while (first < n && isSectionHidden(first))
            ++first;
        int last = n - 1;
        while (last > first && isSectionHidden(last))
            --last;
        if (first >= n)
            return QSize(0, 0);
        // The labels hang on the rows' numbers alone: the measure holds until those two change,
        // or the font or the style.
        if (m_measured && m_first == first && m_last == last)
            return m_hint;
        QSize hint = QSize(0, 0).expandedTo(sectionSizeFromContents(first));
        if (last != first)
            hint = hint.expandedTo(sectionSizeFromContents(last));
        m_measured = true;
        m_first = first;
        m_last = last;
        m_hint = hint;
        return hint;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            m_measured = false;
        return QHeaderView::event(e);
    }

private:
    mutable bool m_measured = false;
    mutable int m_first = -1;
    mutable int m_last = -1;
    mutable QSize m_hint;
};

/// Cell editors take no more characters than the text column holds.
class FieldDelegate : public QStyledItemDelegate
{
public:
    FieldDelegate(QueryModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        const Field *f = m_model->fieldAt(index.column());
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && f && f->isText() && f->displayWidth() > 0)
            line->setMaxLength(f->displayWidth());
        return editor;
    }

    /// A cell of text alone (all the grids' model gives) drawn as the style draws it: its panel
    /// (selection), the text in its margins, elided when wider than the cell, and the focus frame.
    /// The style's own drawing lays the text out twice (once to learn its size, once to draw it);
    /// here it is shaped once, and measured only when it may not fit. Any other cell (a check,
    /// an icon, a background, several lines) is drawn by the style.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if ((opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
            || opt.backgroundBrush.style() != Qt::NoBrush || opt.text.contains(QLatin1Char('\n'))
            || opt.text.contains(QChar::LineSeparator)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget *w = opt.widget;
        const QStyle *style = w ? w->style() : QApplication::style();
        painter->save();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
        const QPalette::ColorGroup cg = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                        : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;
        if (!opt.text.isEmpty()) {
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
            const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
            painter->setPen(opt.palette.color(cg, selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(opt.font);
            drawCellText(painter, r, int(opt.displayAlignment), opt.text, opt.textElideMode);
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect f;
            f.QStyleOption::operator=(opt);
            f.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, w);
            f.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            f.backgroundColor = opt.palette.color(cg, selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &f, painter, w);
        }
        painter->restore();
    }

private:
    QueryModel *m_model;
};
}

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), m_model(new QueryModel(nullptr, this))
{
    setVerticalHeader(new RowNumberHeader(this));
    setModel(m_model);
    setItemDelegate(new FieldDelegate(m_model, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // The current column's title is not set in bold: the columns take the widths the forms
    // declare, which a title in bold can outgrow, and it would show clipped on both sides.
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_model, &QueryModel::currentRowChanged, this, &DbGrid::followQuery);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DbGrid::fetchAboveWhenAtTop);
    // The wheel or the bar's arrow pushed up while the bar is already at its top (a window that
    // begins at the row a search found) changes no value: the rows above are read once the step
    // is done, and the next step shows them.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderSingleStepSub
            || action == QAbstractSlider::SliderPageStepSub)
            QMetaObject::invokeMethod(this, &DbGrid::fetchAboveWhenAtTop, Qt::QueuedConnection);
    });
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

void drawCellText(QPainter *painter, const QRect &rect, int alignment, const QString &text, Qt::TextElideMode elide)
{
    // Texts that QPainter treats apart (several lines, length variants) go through it.
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator) || text.contains(QChar(0x9c))) {
        painter->drawText(rect, alignment | Qt::TextSingleLine, text);
        return;
    }
    QString line = text;
    // As QPainter lays out a single line: carriage returns and tabs are spaces, trailing
    // spaces count, the line is as wide as its text.
    for (QChar &c : line)
        if (c == u'\r' || c == u'\t')
            c = u' ';
    QTextLayout layout(line, painter->font(), painter->device());
    QTextOption option;
    option.setTextDirection(painter->layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    if (!l.isValid()) {
        layout.endLayout();
        return;
    }
    l.setLineWidth(0x01000000);
    l.setPosition(QPointF(0, 0));
    layout.endLayout();
    const qreal width = l.naturalTextWidth();
    // QFontMetrics::horizontalAdvance, which decided before, rounds the width.
    if (qRound(width) > rect.width()) {
        // Too wide: elided as the style elides it (rare; shaped again).
        painter->drawText(rect, alignment | Qt::TextSingleLine,
                          QFontMetrics(painter->font(), painter->device()).elidedText(text, elide, rect.width()));
        return;
    }
    const qreal height = l.height();
    qreal yoff = 0;
    if (alignment & Qt::AlignBottom)
        yoff = rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        yoff = (rect.height() - height) / 2;
    const Qt::Alignment horizontal = QStyle::visualAlignment(painter->layoutDirection(), Qt::Alignment(alignment));
    qreal xoff = 0;
    if (horizontal & Qt::AlignRight)
        xoff = rect.width() - width;
    else if (horizontal & Qt::AlignHCenter)
        xoff = (rect.width() - width) / 2;
    const QRectF bounds(rect.x() + xoff, rect.y() + yoff, width, height);
    const bool clip = !QRectF(rect).contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    const qreal advance = l.horizontalAdvance();
    xoff = 0;
    if (horizontal & Qt::AlignRight)
        xoff = rect.width() - advance;
    else if (horizontal & Qt::AlignHCenter)
        xoff = (rect.width() - advance) / 2;
    l.draw(painter, QPointF(rect.x() + xoff, rect.y() + yoff));
    if (clip)
        painter->restore();
}

int widthForCharacters(const QWidget *w, int characters)
{
    return w->fontMetrics().averageCharWidth() * characters + 14;
}

void DbGrid::setColumnsInCharacters(const QList<TextColumn> &columns)
{
    const QFontMetrics titulo = horizontalHeader()->fontMetrics();
    QList<QueryModel::Column> lista;
    int largura = verticalHeader()->sizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 4;
    for (const TextColumn &c : columns) {
        const int w = qMax(widthForCharacters(this, c.characters), titulo.horizontalAdvance(c.title) + 16);
        // A column declared without a title shows a blank header, not the column's name.
        lista.append({c.field, c.title.isEmpty() ? QStringLiteral(" ") : c.title, w});
        largura += w;
    }
    setColumns(lista);
    setMinimumWidth(largura);
}

Field *DbGrid::selectedField() const { return m_model->fieldAt(currentIndex().column()); }

void DbGrid::applyWidths()
{
    const auto cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].width > 0)
            setColumnWidth(c, cols[c].width);
    fitColumns();
}

void DbGrid::setStretchColumn(int column)
{
    m_stretchColumn = column;
    fitColumns();
}

void DbGrid::fitColumns()
{
    const int n = m_model->columnCount();
    if (m_stretchColumn < 0 || m_stretchColumn >= n)
        return;
    QHeaderView *h = horizontalHeader();
    const auto cols = m_model->columns();
    int used = 0;
    for (int c = 0; c < n; ++c) {
        if (c == m_stretchColumn || isColumnHidden(c))
            continue;
        int w = qMax(h->sectionSizeHint(c), sizeHintForColumn(c));
        if (c < cols.size())
            w = qMax(w, cols[c].width);
        setColumnWidth(c, w);
        used += w;
    }
    setColumnWidth(m_stretchColumn, qMax(h->sectionSizeHint(m_stretchColumn), viewport()->width() - used));
}

bool DbGrid::viewportEvent(QEvent *event)
{
    // A query closed and not opened again yet: the grid shows it empty before it paints.
    if (event->type() == QEvent::Paint)
        m_model->endPendingReset();
    const bool r = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        fitColumns();
    return r;
}

void DbGrid::fetchAboveWhenAtTop()
{
    QScrollBar *bar = verticalScrollBar();
    if (m_fetchingAbove || bar->value() > bar->minimum() || !m_model->canFetchPrevious())
        return;
    m_fetchingAbove = true;
    const int top = rowAt(0);
    // The rows already shown stay where they are on the screen: the new ones go above them.
    const int added = m_model->fetchPrevious(); // handles its own errors
    // The bar's range grows with the rows only at the next layout; scrolling before it would
    // clamp the value to the old maximum, which the view takes for the end of the rows and reads
    // a page below.
    if (added > 0)
        updateGeometries();
    if (added > 0 && top >= 0)
        scrollTo(m_model->index(top + added, qMax(0, currentIndex().column())), QAbstractItemView::PositionAtTop);
    m_fetchingAbove = false;
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Up from the first row of a window far down the result: the rows above are read first.
    if ((action == MoveUp || action == MovePageUp) && currentIndex().row() == 0 && m_model->canFetchPrevious()) {
        const QModelIndex current = currentIndex();
        const int added = m_model->fetchPrevious();
        if (added > 0)
            return m_model->index(action == MoveUp ? added - 1 : qMax(0, added - qMax(1, rowAt(viewport()->height() - 1) - rowAt(0))),
                                  qMax(0, current.column()));
    }
    return QTableView::moveCursor(action, modifiers);
}

void DbGrid::setReadOnlyRows()
{
    m_model->setReadOnly(true);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
}

bool DbGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (selectionBehavior() == SelectRows && trigger != AllEditTriggers)
        return false;
    return QTableView::edit(index, trigger, event);
}

bool DbGrid::focusNextPrevChild(bool next)
{
    // A list shown by whole rows has no cell to walk to: Tab goes on to the next control (the
    // view would go round its unseen cells, from the last back to the first, and keep the
    // keyboard in the list).
    if (selectionBehavior() == SelectRows)
        return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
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

void DbGrid::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    const bool antes = m_following;
    m_following = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    m_following = antes;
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
