#include "platform/widgets/CurrencyEdit.h"

#include <stdexcept>

#include <QFocusEvent>
#include <QRegularExpressionValidator>

#include "platform/db/Decimal.h"
#include "platform/widgets/EditKinds.h"

CurrencyEdit::CurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?[0-9.]*,?[0-9]*)"), this));
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::onTextEdited);
}

QVariant CurrencyEdit::parse(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return {};
    t.remove(QLatin1Char('.'));
    const std::optional<Decimal> d = Decimal::fromBrazilian(t);
    return d ? QVariant::fromValue(*d) : QVariant();
}

void CurrencyEdit::setValue(const QVariant &value)
{
    const std::optional<Decimal> d = Decimal::fromVariant(value);
    const QVariant v = d ? QVariant::fromValue(*d) : QVariant();
    if (v == m_value && !(v.isNull() && !text().isEmpty()))
        return;
    m_value = v;
    showValue(hasFocus());
    emit valueChanged(m_value);
}

bool CurrencyEdit::fits(const QVariant &value) const
{
    const std::optional<Decimal> d = Decimal::fromVariant(value);
    if (!d || m_integerDigits <= 0)
        return true;
    Decimal limite(1);
    for (int i = 0; i < m_integerDigits; ++i)
        limite *= Decimal(10);
    return d->abs() < limite;
}

void CurrencyEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    showValue(hasFocus());
}

void CurrencyEdit::onTextEdited(const QString &text)
{
    // A number typed with more decimals than the box shows is taken rounded (half away from
    // zero) to what the box shows, from the whole text as typed: what the person sees once the
    // box is left is what was written. A value given by setValue keeps all its decimals, also
    // when the text is typed back to what the box showed of it.
    QVariant v = parse(text);
    if (!m_shownText.isNull() && text == m_shownText) {
        v = m_shownValue;
    } else if (!v.isNull()) {
        try {
            v = QVariant::fromValue(v.value<Decimal>().rounded(qMax(m_decimals, 0)));
        } catch (const std::overflow_error &) {
            // Wider than any column: the binding refuses it as it is.
        }
    }
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged(m_value);
}

void CurrencyEdit::showValue(bool editing)
{
    const std::optional<Decimal> d = Decimal::fromVariant(m_value);
    setText(d ? d->rounded(m_decimals).toBrazilian(!editing) : QString());
    m_shownText = editing ? text() : QString();
    m_shownValue = m_value;
}

void CurrencyEdit::focusInEvent(QFocusEvent *e)
{
    showValue(true);
    QLineEdit::focusInEvent(e);
    selectOnEntry(this, e->reason());
}

void CurrencyEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    showValue(false);
}
