/*
 * Does exact decimal arithmetic on 64-bit integers paired with a power-of-ten scale, and converts
 * to and from text, doubles and QVariant. Operations bring their operands to a suitable scale in
 * 128-bit integers, round with divRound where digits must go, and return through narrow, which
 * throws when the result does not fit 64 bits. Text goes through one parser, readNumber, which
 * reports failure as nullopt instead. Conversions from QVariant depend on the type id that
 * metaTypeId registers once.
 */
#include "platform/db/Decimal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <QLocale>
#include <QVariant>

namespace {
using Wide = __int128;

// The result fits 128 signed bits up to n = 38; zero or a negative n gives 1.
Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

/// num / den rounded half away from zero; den > 0.
Wide divRound(Wide num, Wide den)
{
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0)
        r = -r;
    // Division truncates toward zero, so the correction moves away from it: -25 / 10 gives q = -2
    // and r = 5, hence -3. The sign is taken from num because q may be 0, as in -5 / 10, which
    // must give -1.
    if (2 * r >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

qint64 narrow(Wide v)
{
    // The range is symmetric: the lowest qint64 is refused too, since its negation would not fit.
    if (v > Wide(std::numeric_limits<qint64>::max()) || v < -Wide(std::numeric_limits<qint64>::max()))
        throw std::overflow_error("Decimal: valor fora do limite");
    return qint64(v);
}

/// Units of `d` at `scale` (scale >= d's scale).
Wide unitsAt(const Decimal &d, int scale) { return Wide(d.units()) * pow10(scale - d.scale()); }

/// Reads the digits and the decimal separator; groups: the separator of groups of three, or 0.
std::optional<Decimal> readNumber(QStringView text, QChar point, QChar groups, bool exponent)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    qsizetype end = n;
    while (end > i && text.at(end - 1).isSpace())
        --end;
    bool negative = false;
    if (i < end && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    Wide units = 0;
    int decimals = 0;
    int digits = 0;
    int groupDigits = -1; // digits since the last group separator; -1 before the first
    int firstGroup = 0;
    bool inDecimals = false;
    const Wide limit = pow10(36);
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value.
        if (c.isDigit() && c.unicode() < 128) {
            // Past 36 digits or so, further decimals are dropped without being counted, so units
            // and decimals still agree. A further whole digit would change the magnitude, so it
            // rejects the text.
            if (units < limit) {
                units = units * 10 + (c.unicode() - '0');
                if (inDecimals)
                    ++decimals;
            } else if (!inDecimals) {
                return std::nullopt;
            }
            ++digits;
            if (!inDecimals) {
                if (groupDigits >= 0)
                    ++groupDigits;
                else
                    ++firstGroup;
            }
        } else if (!groups.isNull() && c == groups && !inDecimals) {
            // The first group needs one to three digits and each later one exactly three.
            // "1.234.567" passes, while "1234.567" fails at its separator.
            if ((groupDigits < 0 && (firstGroup == 0 || firstGroup > 3)) || (groupDigits >= 0 && groupDigits != 3))
                return std::nullopt;
            groupDigits = 0;
        } else if (c == point && !inDecimals) {
            inDecimals = true;
        } else if (exponent && (c == u'e' || c == u'E') && digits > 0) {
            bool ok = false;
            const int e = text.mid(i + 1, end - i - 1).toInt(&ok);
            if (!ok || e > 40 || e < -40)
                return std::nullopt;
            // The exponent only moves the decimal point: "1.5e3" has units 15 and decimals 1 - 3 =
            // -2, which the scaling below turns into 1500.
            decimals -= e;
            break;
        } else {
            return std::nullopt;
        }
    }
    // The last group is checked here because no separator follows it. Digits after the decimal
    // point do not count toward it, so "1.23,4" is rejected.
    if (digits == 0 || (groupDigits >= 0 && groupDigits != 3))
        return std::nullopt;
    if (negative)
        units = -units;
    if (decimals < 0) {
        units *= pow10(-decimals);
        decimals = 0;
    }
    if (decimals > Decimal::MaxScale) {
        units = divRound(units, pow10(decimals - Decimal::MaxScale));
        decimals = Decimal::MaxScale;
    }
    // A number too large for 64 bits is reported like unreadable text, so callers need only test
    // for nullopt.
    try {
        return Decimal::fromUnits(narrow(units), decimals);
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

// Registers the conversions during static initialization, so they do not wait for a first call of
// metaTypeId.
[[maybe_unused]] const int s_registered = Decimal::metaTypeId();
}

Decimal Decimal::fromUnits(qint64 units, int scale)
{
    Decimal d;
    d.m_units = units;
    // Clamping the scale does not rescale the units, so callers must pass a scale from 0 to
    // MaxScale to keep the value.
    d.m_scale = qBound(0, scale, MaxScale);
    return d;
}

Decimal Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value))
        throw std::overflow_error("Decimal: valor fora do limite");
    scale = qBound(0, scale, MaxScale);
    // The driver's doubles of NUMERIC values are a few units of the last place away from
    // units / 10^scale: those read back at once.
    if (scale <= 15) {
        const double x = value * double(pow10(scale));
        const double r = std::round(x);
        // The tolerance absorbs the driver's error: 121.99000000000001 at scale 2 gives about
        // 12199.000000000002, hence 12199 units. A real tie goes on to the text path: 1.005 at
        // scale 2 is not near a whole number, and its text "1.005" rounds to 1.01, although the
        // double itself lies just below the tie.
        if (std::fabs(x - r) < 1e-6 && std::fabs(r) < 4e15)
            return fromUnits(qint64(r), scale);
    }
    // The shortest text that reads back as the same double is the decimal that was meant.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const std::optional<Decimal> d = fromC(text);
    if (!d)
        throw std::overflow_error("Decimal: valor fora do limite");
    return d->rounded(scale);
}

std::optional<Decimal> Decimal::fromBrazilian(QStringView text) { return readNumber(text, u',', u'.', false); }

std::optional<Decimal> Decimal::fromC(QStringView text) { return readNumber(text, u'.', QChar(), true); }

// The order decides ambiguous text. "1.234" is valid grouping and gives 1234, while "12.5" fails
// the group check and is read again with a decimal point. Text known to use a decimal point
// belongs in fromC.
std::optional<Decimal> Decimal::parse(QStringView text)
{
    if (auto d = fromBrazilian(text))
        return d;
    return fromC(text);
}

Decimal Decimal::rounded(int decimals) const
{
    decimals = qBound(0, decimals, MaxScale);
    // Padding can overflow as well: 10 at 18 decimals needs 10^19 units, so narrow throws.
    if (decimals >= m_scale)
        return fromUnits(narrow(unitsAt(*this, decimals)), decimals);
    return fromUnits(narrow(divRound(m_units, pow10(m_scale - decimals))), decimals);
}

Decimal Decimal::multiplied(const Decimal &d, int decimals) const
{
    decimals = qBound(0, decimals, MaxScale);
    // The full product is kept until the single rounding: 0.15 * 0.9 is 135 units at scale 3, and
    // at two decimals becomes 14 units, or 0.14.
    const Wide u = Wide(m_units) * Wide(d.m_units);
    const int s = m_scale + d.m_scale;
    if (s <= decimals)
        return fromUnits(narrow(u * pow10(decimals - s)), decimals);
    return fromUnits(narrow(divRound(u, pow10(s - decimals))), decimals);
}

bool Decimal::fits(int decimals, int digits) const
{
    Decimal r;
    try {
        r = rounded(decimals);
    } catch (const std::overflow_error &) {
        return false;
    }
    const qint64 u = r.m_units < 0 ? -r.m_units : r.m_units;
    // Counts digits on the units, decimals included: 1234.56 at two decimals is 123456 units,
    // which is not below 10^5 and so does not fit five digits.
    return digits >= 18 || u < qint64(pow10(qBound(0, digits, 18)));
}

Decimal Decimal::divided(const Decimal &d, int decimals) const
{
    if (d.m_units == 0)
        throw std::domain_error("Decimal: divisão por zero");
    decimals = qBound(0, decimals, MaxScale);
    // (a / 10^sa) / (b / 10^sb) * 10^k = a * 10^(sb + k - sa) / b
    const int shift = d.m_scale + decimals - m_scale;
    // Scaling comes before the division so that the quotient is already in units of the result: 10
    // / 3 at two decimals has shift 2, and 1000 / 3 gives 333, or 3.33. A negative shift scales
    // the divisor instead.
    Wide num = m_units;
    Wide den = d.m_units;
    if (shift >= 0)
        num *= pow10(shift);
    else
        den *= pow10(-shift);
    // divRound needs a positive divisor, so its sign moves to the numerator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return fromUnits(narrow(divRound(num, den)), decimals);
}

double Decimal::toDouble() const
{
    // Through the text, so that 0.07 is the double nearest to 0.07.
    return toString().toDouble();
}

qint64 Decimal::toLongLong() const { return m_scale == 0 ? m_units : qint64(divRound(m_units, pow10(m_scale))); }

QString Decimal::toString() const
{
    const Wide p = pow10(m_scale);
    // Widening before the negation keeps even the lowest qint64 from overflowing.
    Wide u = m_units < 0 ? -Wide(m_units) : Wide(m_units);
    const qint64 whole = qint64(u / p);
    const qint64 frac = qint64(u % p);
    QString s = QString::number(whole);
    // The fraction is padded on the left to the full scale: 5 units at scale 2 give "0.05", not
    // "0.5". The sign is added last from the units, since a whole part of 0 cannot carry it.
    if (m_scale > 0)
        s += u'.' + QString::number(frac).rightJustified(m_scale, u'0');
    return m_units < 0 ? u'-' + s : s;
}

QString Decimal::toBrazilian(bool groups) const
{
    QString s = abs().toString();
    qsizetype dot = s.indexOf(u'.');
    QString ip = dot < 0 ? s : s.left(dot);
    const QString dp = dot < 0 ? QString() : s.mid(dot + 1);
    // Working from the right keeps the remaining positions valid after each insertion: 1234567
    // becomes 1234.567, then 1.234.567.
    if (groups)
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, u'.');
    QString out = dp.isEmpty() ? ip : ip + u',' + dp;
    return m_units < 0 ? u'-' + out : out;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    // The larger scale loses no digit of either operand: 1.5 + 0.25 is 150 + 25 = 175 units at
    // scale 2.
    const int s = qMax(a.m_scale, b.m_scale);
    return Decimal::fromUnits(narrow(unitsAt(a, s) + unitsAt(b, s)), s);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    const int s = qMax(a.m_scale, b.m_scale);
    return Decimal::fromUnits(narrow(unitsAt(a, s) - unitsAt(b, s)), s);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    Wide u = Wide(a.m_units) * Wide(b.m_units);
    int s = a.m_scale + b.m_scale;
    // The scales add up, and only a product with more than 18 decimals is rounded.
    if (s > Decimal::MaxScale) {
        u = divRound(u, pow10(s - Decimal::MaxScale));
        s = Decimal::MaxScale;
    }
    return Decimal::fromUnits(narrow(u), s);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    // Compares by value, so 1.5 equals 1.50. The scaled units stay in 128 bits and never pass
    // through narrow, so a comparison does not throw.
    const int s = qMax(a.m_scale, b.m_scale);
    const Wide x = unitsAt(a, s);
    const Wide y = unitsAt(b, s);
    return x < y ? -1 : x > y ? 1 : 0;
}

int Decimal::metaTypeId()
{
    // The static initializer runs once, which matters because Qt refuses a second converter for
    // the same pair of types.
    static const int id = [] {
        const int t = qRegisterMetaType<Decimal>("Decimal");
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
        QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal &d) { return qlonglong(d.toLongLong()); });
        QMetaType::registerConverter<Decimal, int>(&Decimal::toInt);
        return t;
    }();
    return id;
}

std::optional<Decimal> Decimal::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == metaTypeId())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return Decimal(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        // The decimal the double stands for, in the 15 significant digits a double holds
        // exactly. A scaled column read through the driver arrives with the error of its
        // scaling (121.99 as 121.99000000000001, 4.35 as 4.3500000000000005), which the
        // shortest text that reads back as the double keeps: the value would then differ from
        // the column's, in comparisons, sums and text alike.
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        const double a = std::fabs(d);
        // Counts the digits before the decimal point, which leaves the rest of the 15 for
        // decimals: 121.99 has 3, so it is printed with 12 decimals and trimmed to "121.99".
        int inteiros = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
        if (inteiros > 1 && a < std::pow(10.0, inteiros - 1)) // log10 rounded up to the next power
            --inteiros;
        QString t = QString::number(d, 'f', std::max(0, 15 - inteiros));
        // Only zeros after a point are removed; without this test, 1000000000000000 would lose its
        // own zeros.
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
        // The text has a decimal point, so parse would be wrong here: it would read "1.234" as
        // 1234.
        return fromC(t);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return parse(v.toString());
    default:
        return std::nullopt;
    }
}

QString formatNumber(const Decimal &value, const QString &format)
{
    // Only the part before the first semicolon is used, for negative values too.
    QString fmt = format.section(';', 0, 0);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == '0' || c == '#' || c == ',' || c == '.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A format without placeholders is returned as it is, and the value does not appear.
    if (first < 0)
        return fmt;
    const QString prefix = fmt.left(first);
    const QString suffix = fmt.mid(last + 1);
    const QString body = fmt.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf('.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    // Each 0 demands a digit and each # after the point allows one more: 1234.5 in "###,##0.00"
    // gives "1.234,50", and 1.5 in "0.0#" gives "1,5".
    const int minInt = int(intPart.count('0'));
    const bool group = intPart.contains(',');
    const int minDec = int(decPart.count('0'));
    const int maxDec = minDec + int(decPart.count('#'));

    const Decimal rounded = value.rounded(maxDec);
    const QString digits = rounded.abs().toString();
    QString ip = digits.section('.', 0, 0);
    QString dp = maxDec > 0 ? digits.section('.', 1, 1) : QString();
    while (dp.size() > minDec && dp.endsWith('0'))
        dp.chop(1);
    // Without a 0 before the point, a zero whole part disappears: 0.5 in "#.00" gives ",50".
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend('0');
    if (group)
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, '.');
    QString out = ip;
    if (!dp.isEmpty())
        out += ',' + dp;
    // The sign comes from the rounded value, so -0.001 at two decimals shows "0,00" without a
    // minus. It stands before the prefix, as in "-R$ 5,00".
    return (rounded.isNegative() ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}
