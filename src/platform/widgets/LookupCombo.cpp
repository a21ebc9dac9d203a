#include "platform/widgets/LookupCombo.h"

#include <QKeyEvent>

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
            if (itemData(k) == value || itemData(k).toString() == value.toString()) {
                i = k;
                break;
            }
        }
    }
    setCurrentIndex(i);
}

void LookupCombo::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

void LookupCombo::keyPressEvent(QKeyEvent *e)
{
    if (m_readOnly && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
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
