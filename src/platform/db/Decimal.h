#pragma once

#include <compare>
#include <optional>

#include <QMetaType>
#include <QString>
#include <QStringView>

/// An exact decimal number for money and quantities: a 64-bit count of units of 10^-scale
/// (1234.56 is 123456 units at scale 2). Sums and differences are exact; products keep every
/// decimal (scale of both) until rounded; rounding is half away from zero, as amounts are
/// rounded everywhere in the program. A result that does not fit throws std::overflow_error.
///
/// Lives in QVariant (the value of NUMERIC and DECIMAL fields); toDouble(), toString(), toInt()
/// and toLongLong() of such a QVariant keep working through registered conversions, and
/// QVariant compares two decimals by value.
class Decimal
{
public:
    static constexpr int MaxScale = 18;
    /// Significant digits a NUMERIC value keeps on its way to the database: the driver hands
    /// it over as a double, exact up to 15 digits.
    static constexpr int ExactDigits = 15;

    constexpr Decimal() = default;
    Decimal(int value) : m_units(value) {}    // NOLINT: a whole number is a decimal
    Decimal(qint64 value) : m_units(value) {} // NOLINT

    static Decimal fromUnits(qint64 units, int scale);
    /// The nearest decimal with that many decimals, half away from zero. Exact for the doubles
    /// that the database driver makes of NUMERIC values up to 15 significant digits.
    static Decimal fromDouble(double value, int scale);
    /// Brazilian text: "1.234,56", "-3", "0,5" (groups of three digits only).
    static std::optional<Decimal> fromBrazilian(QStringView text);
    /// Program text: "1234.56", "-0.5", "12".
    static std::optional<Decimal> fromC(QStringView text);
    /// Brazilian text, else program text ("12.5" is twelve and a half, "1.234" one thousand...).
    static std::optional<Decimal> parse(QStringView text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    int sign() const { return m_units < 0 ? -1 : m_units > 0 ? 1 : 0; }

    /// The value with exactly `decimals` decimals: rounded half away from zero when fewer,
    /// padded with zeros when more.
    Decimal rounded(int decimals) const;
    /// This times d with `decimals` decimals, rounded once, half away from zero (the product
    /// itself may have more digits than a decimal holds).
    Decimal multiplied(const Decimal &d, int decimals) const;
    /// This divided by d, with `decimals` decimals, rounded half away from zero; throws
    /// std::domain_error when d is zero.
    Decimal divided(const Decimal &d, int decimals) const;
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units, m_scale); }
    /// Rounded to `decimals`, the value has at most `digits` digits in all (a column of that
    /// scale keeps it exactly).
    bool fits(int decimals, int digits = ExactDigits) const;

    double toDouble() const;
    qint64 toLongLong() const; ///< rounded half away from zero
    int toInt() const { return int(toLongLong()); }
    /// Program text with every decimal of the scale: "1234.50", "-0.05".
    QString toString() const;
    /// Brazilian text with the decimals of the scale: "1.234,50" (no groups: "1234,50").
    QString toBrazilian(bool groups = true) const;

    Decimal operator-() const { return fromUnits(-m_units, m_scale); }
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    Decimal &operator+=(const Decimal &b) { return *this = *this + b; }
    Decimal &operator-=(const Decimal &b) { return *this = *this - b; }
    Decimal &operator*=(const Decimal &b) { return *this = *this * b; }

    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend bool operator!=(const Decimal &a, const Decimal &b) { return compare(a, b) != 0; }
    friend bool operator<(const Decimal &a, const Decimal &b) { return compare(a, b) < 0; }
    friend bool operator<=(const Decimal &a, const Decimal &b) { return compare(a, b) <= 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) { return compare(a, b) > 0; }
    friend bool operator>=(const Decimal &a, const Decimal &b) { return compare(a, b) >= 0; }
    static int compare(const Decimal &a, const Decimal &b);

    /// The QVariant type id (the conversions are registered on first use).
    static int metaTypeId();
    /// The decimal in a QVariant holding a Decimal, a number or a text (program or Brazilian);
    /// nullopt for null, invalid or unreadable values.
    static std::optional<Decimal> fromVariant(const QVariant &v);

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)

/// Number text in the FormatFloat style of the forms ("###,###,##0.00"), exact for decimals.
QString formatNumber(const Decimal &value, const QString &format);
