/*
 * Lets a text be typed or picked from a list, and compares it with the list's values only when
 * asked, so an unlisted text can stay in the box.
 */
#include "platform/widgets/PickEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/widgets/EditKinds.h"

PickEdit::PickEdit(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentTextChanged, this, &PickEdit::textChanged);
}

void PickEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (lineEdit())
        lineEdit()->setReadOnly(readOnly);
}

QString PickEdit::listValue() const
{
    // With "RJ" in the list, a typed " rj " gives "RJ"; a text that matches nothing comes back
    // untrimmed.
    const QString t = text().trimmed();
    const int i = findText(t, Qt::MatchFixedString);
    return i >= 0 ? itemText(i) : text();
}

bool PickEdit::holdsListValue() const
{
    return !m_listOnly || text().trimmed().isEmpty() || findText(text().trimmed(), Qt::MatchFixedString) >= 0;
}

void PickEdit::showPopup()
{
    if (m_readOnly)
        return;
    QComboBox::showPopup();
    listMarksTheBoxItem(this);
}

void PickEdit::keyPressEvent(QKeyEvent *e)
{
    // The read-only line edit refuses typing by itself, but the combo would still step through its
    // items on keys such as Up and Down.
    if (m_readOnly && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp
                       || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void PickEdit::wheelEvent(QWheelEvent *e)
{
    if (m_readOnly)
        return;
    QComboBox::wheelEvent(e);
}
