/*
 * Sorts widgets into editor kinds by their runtime type and answers keyboard and focus rules from
 * that kind. The rules take a kind and touch no widget, while the helpers for backgrounds,
 * selection and the combo list work on the widget itself. Nothing is remembered between calls.
 */
#include "platform/widgets/EditKinds.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>

#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/PickEdit.h"

EditKind editKind(const QWidget *w)
{
    if (!w)
        return EditKind::Other;
    if (qobject_cast<const CurrencyEdit *>(w))
        return EditKind::Currency;
    // The first match wins, so these come before their bases: a DateEdit is a QLineEdit and would
    // end as Text further down, a QDateTimeEdit is a QAbstractSpinBox and would end as Spin.
    if (qobject_cast<const DateEdit *>(w) || qobject_cast<const QDateTimeEdit *>(w))
        return EditKind::Date;
    if (qobject_cast<const MaskEdit *>(w))
        return EditKind::Mask;
    if (qobject_cast<const QLineEdit *>(w))
        return EditKind::Text;
    if (qobject_cast<const LookupCombo *>(w))
        return EditKind::LookupCombo;
    if (qobject_cast<const PickEdit *>(w))
        return EditKind::Pick;
    if (qobject_cast<const QComboBox *>(w))
        return EditKind::Combo;
    if (qobject_cast<const QPlainTextEdit *>(w))
        return EditKind::Memo;
    if (qobject_cast<const QTextEdit *>(w))
        return EditKind::RichText;
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return EditKind::Spin;
    if (qobject_cast<const QAbstractItemView *>(w))
        return EditKind::Grid;
    if (qobject_cast<const QAbstractButton *>(w))
        return EditKind::Button;
    return EditKind::Other;
}

// A kind added to EditKind falls to the default and gives its arrows away until it is listed here.
bool keepsArrowKeys(EditKind kind)
{
    switch (kind) {
    case EditKind::Pick:
    case EditKind::Combo:
    case EditKind::LookupCombo:
    case EditKind::Memo:
    case EditKind::RichText:
    case EditKind::Spin:
    case EditKind::Grid:
        return true;
    default:
        return false;
    }
}

bool keepsEnterKey(EditKind kind) { return kind == EditKind::Memo; }

bool focusedOnFieldError(EditKind kind)
{
    switch (kind) {
    case EditKind::Text:
    case EditKind::Currency:
    case EditKind::Date:
    case EditKind::Mask:
    case EditKind::Pick:
    case EditKind::Combo:
        return true;
    default:
        return false;
    }
}

// MatchFixedString ignores case, so a typed "abc" marks the item "ABC"; a text that names no item
// gives -1.
void listMarksTheBoxItem(QComboBox *combo)
{
    // A box that takes typing keeps the index of the last item chosen while its text names
    // another item or none (set by the program, emptied, or typed over).
    const int item = combo->isEditable() ? combo->findText(combo->currentText(), Qt::MatchFixedString)
                                         : combo->currentIndex();
    QAbstractItemView *lista = combo->view();
    if (item >= 0) {
        if (lista->currentIndex().row() != item)
            lista->setCurrentIndex(combo->model()->index(item, combo->modelColumn(), combo->rootModelIndex()));
        return;
    }
    // Selection and current index are separate states of the selection model, so both are dropped;
    // a current row left behind would be where the next arrow starts.
    lista->selectionModel()->clearSelection();
    lista->setCurrentIndex(QModelIndex());
}

bool hasEditBackground(const QWidget *w)
{
    // Memos, rich texts and item views all derive from QAbstractScrollArea, so one test covers
    // them.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w);
}

QColor editBackground(const QWidget *w) { return w->palette().color(QPalette::Base); }

void setEditBackground(QWidget *w, const QColor &colour)
{
    // A copy of the palette is changed and set back, which keeps the other colour roles.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

void selectOnEntry(QLineEdit *edit, Qt::FocusReason reason)
{
    // Coming back from a popup or another window is no new entry: the selection and cursor left
    // there stay.
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    // The text is in place only once the focus-in handlers ran.
    if (!edit->text().isEmpty())
        edit->selectAll();
}

// Shift is not tested, so Shift+F4 still counts as plain.
bool isPlainKey(const QKeyEvent *e)
{
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QColor infoBackground() { return QToolTip::palette().color(QPalette::ToolTipBase); }
