#pragma once

#include <QColor>
#include <QtGlobal>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

/// The kinds of editor the forms are built from. Rules that depend on the kind of the
/// focused control (which kinds keep the arrow keys, which a field error focuses) are
/// written once, here, over this classification.
enum class EditKind {
    Other,       ///< anything not listed (labels, panels, containers)
    Text,        ///< single-line text edit (QLineEdit and the upper-case edits)
    Currency,    ///< CurrencyEdit
    Date,        ///< DateEdit, QDateTimeEdit
    Mask,        ///< MaskEdit
    Pick,        ///< PickEdit: text with a drop-down list of fixed choices
    Combo,       ///< plain QComboBox
    LookupCombo, ///< LookupCombo: a key chosen by its description
    Memo,        ///< MemoEdit, QPlainTextEdit
    RichText,    ///< RichTextEdit, QTextEdit
    Spin,        ///< SpinEdit, QAbstractSpinBox
    Grid,        ///< any item view (the data grids)
    Button,      ///< push button, check box, radio button
};

EditKind editKind(const QWidget *w);

/// Up and Down stay with the control instead of moving the focus.
bool keepsArrowKeys(EditKind kind);
inline bool keepsArrowKeys(const QWidget *w) { return keepsArrowKeys(editKind(w)); }

/// Enter stays with the control (a new line) instead of moving the focus.
bool keepsEnterKey(EditKind kind);
inline bool keepsEnterKey(const QWidget *w) { return keepsEnterKey(editKind(w)); }

/// The kinds that a field error (ErroNoCampo) puts the focus on.
bool focusedOnFieldError(EditKind kind);
inline bool focusedOnFieldError(const QWidget *w) { return focusedOnFieldError(editKind(w)); }

/// Background colour of an editor (the palette's Base role). Only the kinds that paint
/// a background of their own have one: text, spin, combo, memo and grid kinds.
bool hasEditBackground(const QWidget *w);
QColor editBackground(const QWidget *w);
void setEditBackground(QWidget *w, const QColor &colour);

/// A box entered from the keyboard or by the program selects what it holds, so that typing
/// replaces it; a click leaves the cursor where it was put.
void selectOnEntry(QLineEdit *edit, Qt::FocusReason reason);

/// Called once a combo's list has opened: the list marks the item the box shows. Without one
/// (no current item, or a typed text that names none) nothing is marked and the first Down arrow
/// marks the first item; the list would otherwise make its first item current, unmarked, when it
/// takes the focus, and the first arrow would mark the second.
void listMarksTheBoxItem(QComboBox *combo);

/// A key pressed without Ctrl, Alt or Meta (the function-key actions of the forms take only
/// these; Ctrl+F4 closes the window).
bool isPlainKey(const QKeyEvent *e);

/// The system's tooltip background, the colour editors take while they have the focus.
QColor infoBackground();
