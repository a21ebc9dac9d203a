#pragma once

#include <QLineEdit>
#include <QVariant>

/// Amount edit. Shows the amount with thousands separators ("1.234,50") while it does not
/// have the focus and the plain number ("1234,50") while it is edited. The value is an exact
/// Decimal (any number given to setValue is taken as one), or null while the edit is empty.
/// A value given keeps all its decimals, however few the box shows, until a number is typed;
/// a typed number is taken rounded to the decimals the box shows.
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    /// Digits before the decimal comma that the box shows whole (0: no limit of its own).
    int integerDigits() const { return m_integerDigits; }
    void setIntegerDigits(int digits) { m_integerDigits = digits; }
    /// A box of amounts that are never negative: its column refuses a negative value typed
    /// (with a message; the minus is not silently dropped).
    bool allowsNegative() const { return m_allowNegative; }
    void setAllowNegative(bool allow);
    /// The value fits the box: no more digits before the comma than it shows.
    bool fits(const QVariant &value) const;

    /// Number typed in Brazilian notation ("1.234,5", "-3"), or null when it is not one.
    static QVariant parse(const QString &text);

signals:
    void valueChanged(const QVariant &value);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void onTextEdited(const QString &text);
    void showValue(bool editing);

    QVariant m_value;
    /// What the box showed of the value when editing began (null while not editing).
    QString m_shownText;
    QVariant m_shownValue;
    int m_decimals = 2;
    int m_integerDigits = 0;
    /// Taken the focus and nothing typed since: a value shown is selected.
    bool m_selectOnShow = false;
    bool m_allowNegative = true;
};
