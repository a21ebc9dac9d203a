/*
 * Keeps a combo of keyed items and offers the current item's key as its value, finding the item
 * again when a key is set. Rows are added singly or from a whole query, with one text per list
 * column, and each cell of a row carries the key. A change of index is passed on as a change of
 * value, except while a query refills the list. Read-only mode stops the popup, the wheel and the
 * keys other than Tab and Backtab, but code can still set the value.
 */
#include "platform/widgets/LookupCombo.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include "platform/db/Query.h"
#include "platform/widgets/EditKinds.h"

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit valueChanged(value()); });
}

QVariant LookupCombo::value() const { return currentIndex() < 0 ? QVariant() : currentData(); }

void LookupCombo::setValue(const QVariant &value)
{
    int i = -1;
    if (!value.isNull() && value.isValid()) {
        for (int k = 0; k < count(); ++k) {
            // Comparing the texts too lets a key of another type match: the string "7" finds an
            // item whose key is the integer 7. The first match wins; a null or unknown key leaves
            // -1, so no item is current.
            if (itemData(k) == value || itemData(k).toString() == value.toString()) {
                i = k;
                break;
            }
        }
    }
    setCurrentIndex(i);
}

void LookupCombo::setListColumnCount(int columns)
{
    columns = qMax(1, columns);
    if (columns == m_listColumns)
        return;
    clear();
    m_listColumns = columns;
    auto *model = qobject_cast<QStandardItemModel *>(this->model());
    if (!model) {
        model = new QStandardItemModel(this);
        setModel(model);
    }
    model->setColumnCount(columns);
    if (columns > 1 && !qobject_cast<QTreeView *>(view())) {
        // A list of rows with their columns side by side.
        auto *tree = new QTreeView;
        tree->setRootIsDecorated(false);
        tree->setHeaderHidden(true);
        tree->setAllColumnsShowFocus(true);
        tree->setItemsExpandable(false);
        tree->setUniformRowHeights(true);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        setView(tree);
    }
    setModelColumn(0);
}

void LookupCombo::addRow(const QStringList &texts, const QVariant &key)
{
    auto *model = qobject_cast<QStandardItemModel *>(this->model());
    if (!model || m_listColumns == 1) {
        addItem(texts.value(0), key);
        return;
    }
    QList<QStandardItem *> row;
    for (int c = 0; c < m_listColumns; ++c) {
        auto *item = new QStandardItem(texts.value(c));
        item->setData(key, Qt::UserRole); // the key answers from whichever column is asked
        item->setEditable(false);
        row << item;
    }
    model->appendRow(row);
}

void LookupCombo::fillFrom(const Query &query, const QString &keyField, const QString &listFields)
{
    const QStringList names = listFields.split(';', Qt::SkipEmptyParts);
    auto fieldOf = [&query](const QString &name) -> const Field * {
        const Field *f = query.findField(name.trimmed());
        if (!f || f->index() < 0)
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(query.objectName(), name.trimmed()));
        return f;
    };
    // The names are looked up before the list is touched, so an unknown one throws with the old
    // items still in place.
    const Field *key = fieldOf(keyField);
    QList<const Field *> shown;
    for (const QString &n : names)
        shown << fieldOf(n);
    // Read before clear() drops the selection; setValue() below picks the same key in the new
    // rows, or no item when it is gone.
    const QVariant current = value();
    const QSignalBlocker quiet(this);
    // setListColumnCount() returns early when the count stays the same, so without this call the
    // old rows would remain.
    clear();
    setListColumnCount(qMax(1, int(shown.size())));
    for (int r = 0; r < query.recordCount(); ++r) {
        QStringList texts;
        for (const Field *f : std::as_const(shown))
            texts << f->displayTextOf(query.valueAt(r, f->index()));
        addRow(texts, query.valueAt(r, key->index()));
    }
    setValue(current);
}

QString LookupCombo::textAt(int item, int column) const
{
    return model()->index(item, column, rootModelIndex()).data(Qt::DisplayRole).toString();
}

void LookupCombo::showPopup()
{
    if (m_readOnly)
        return;
    if (auto *tree = qobject_cast<QTreeView *>(view()); tree && m_listColumns > 1) {
        int width = 0;
        for (int c = 0; c < m_listColumns; ++c) {
            tree->resizeColumnToContents(c);
            width += tree->columnWidth(c);
        }
        // The list must fit its columns, not just the combo: columns of 120 and 40 with a scroll
        // bar of 16 and a frame of 1 need 178.
        tree->setMinimumWidth(width + tree->verticalScrollBar()->sizeHint().width() + 2 * tree->frameWidth());
    }
    QComboBox::showPopup();
    listMarksTheBoxItem(this);
}

void LookupCombo::keyPressEvent(QKeyEvent *e)
{
    // Tested before the arrow keys below, so that a read-only combo does not open its list.
    if (m_readOnly && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    const int k = e->key();
    if (m_arrowsOpenList && (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown
                             || k == Qt::Key_Home || k == Qt::Key_End)) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void LookupCombo::wheelEvent(QWheelEvent *e)
{
    if (m_readOnly)
        return;
    QComboBox::wheelEvent(e);
}
