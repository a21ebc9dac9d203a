/*
 * Keeps a date in step with the masked text: each change, typed or set by the program, is parsed
 * again, and dateChanged goes out only when the resulting date differs.
 */
#include "platform/widgets/DateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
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
    // The mask's slashes stay in text(), which reads "//" with nothing typed, so only digits tell.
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

QString DateEdit::pendingMessage()
{
    return QStringLiteral("Data Inválida ou Incompleta. Informe a Data Completa, como 31/12/2026, ou Apague-a.");
}

void DateEdit::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && isPending()) {
        e->accept();
        // The guard handles the exception here, so the lines after it still run and the focus
        // returns to the box.
        Application::guard([] { throw RefusedValueError(pendingMessage()); });
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DateEdit::onTextChanged(const QString &text)
{
    // 31/02/2026 parses to no date: m_date becomes null, and further invalid texts emit nothing
    // more.
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    const QDate v = d.isValid() ? d : QDate();
    if (v == m_date)
        return;
    m_date = v;
    emit dateChanged(m_date);
}
