#include "platform/widgets/CurrencyEdit.h"

#include <QLocale>
#include <QRegularExpressionValidator>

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
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

void CurrencyEdit::setValue(const QVariant &value)
{
    const QVariant v = value.isNull() || !value.isValid() ? QVariant() : QVariant(value.toDouble());
    if (v == m_value && !(v.isNull() && !text().isEmpty()))
        return;
    m_value = v;
    showValue(hasFocus());
    emit valueChanged(m_value);
}

void CurrencyEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    showValue(hasFocus());
}

void CurrencyEdit::onTextEdited(const QString &text)
{
    const QVariant v = parse(text);
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged(m_value);
}

void CurrencyEdit::showValue(bool editing)
{
    if (m_value.isNull()) {
        setText(QString());
        return;
    }
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString s = br.toString(m_value.toDouble(), 'f', m_decimals);
    if (editing)
        s.remove(br.groupSeparator());
    setText(s);
}

void CurrencyEdit::focusInEvent(QFocusEvent *e)
{
    showValue(true);
    QLineEdit::focusInEvent(e);
}

void CurrencyEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    showValue(false);
}
