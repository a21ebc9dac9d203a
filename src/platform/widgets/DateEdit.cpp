#include "platform/widgets/DateEdit.h"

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

void DateEdit::onTextChanged(const QString &text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    const QDate v = d.isValid() ? d : QDate();
    if (v == m_date)
        return;
    m_date = v;
    emit dateChanged(m_date);
}
