#include "platform/widgets/DateEdit.h"

#include <QFocusEvent>

#include "platform/widgets/EditKinds.h"

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    connect(this, &QLineEdit::textChanged, this, &DateEdit::onTextChanged);
}

void DateEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    onTextChanged(text());
}

bool DateEdit::isBlank() const
{
    for (const QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

QVariant DateEdit::entered() const
{
    if (m_date.isValid())
        return m_date;
    return isBlank() ? QVariant() : QVariant(text());
}

void DateEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    selectOnEntry(this, e->reason());
}

void DateEdit::onTextChanged(const QString &text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    const QDate v = d.isValid() ? d : QDate();
    if (v == m_date)
        return;
    m_date = v;
    emit dateChanged(m_date);
}
