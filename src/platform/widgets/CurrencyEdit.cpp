#include "platform/widgets/CurrencyEdit.h"

#include <stdexcept>

#include <QFocusEvent>
#include <QRegularExpressionValidator>

#include "platform/db/Decimal.h"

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

void CurrencyEdit::setAllowNegative(bool allow)
{
    // The minus stays typeable: a negative amount is refused with a message where the box's
    // column takes it (FieldBinding), never dropped without a word (-10 would be stored as 10).
    m_allowNegative = allow;
}

void CurrencyEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    showValue(hasFocus());
}

void CurrencyEdit::onTextEdited(const QString &text)
{
    m_selectOnShow = false;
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
    // A number typed beyond what any column keeps stays as typed, for its binding to refuse
    // (with the limit) when the box is left; showing it never fails, whatever takes the focus.
    QString texto;
    if (d) {
        try {
            texto = d->rounded(m_decimals).toBrazilian(!editing);
        } catch (const std::overflow_error &) {
            texto = text();
        }
    }
    setText(texto);
    m_shownText = editing ? text() : QString();
    m_shownValue = m_value;
    // A value put into the box after it took the focus (a search filled the row) is shown
    // selected too, until the person types.
    if (editing && m_selectOnShow)
        selectAll();
}

void CurrencyEdit::focusInEvent(QFocusEvent *e)
{
    // Whatever brought the focus (a key, the program, a dialog that closed, the window coming
    // back) the amount is selected, so that typing replaces it; a click puts the cursor.
    m_selectOnShow = e->reason() != Qt::MouseFocusReason;
    showValue(true);
    QLineEdit::focusInEvent(e);
    if (m_selectOnShow)
        selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent *e)
{
    m_selectOnShow = false;
    QLineEdit::focusOutEvent(e);
    showValue(false);
}
