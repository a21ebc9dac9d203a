/*
 * Carries a column's value between the query's row, typed results and Brazilian text. Reads go
 * through value(), which fetches the cell of the query's current row; the typed getters and the
 * display and edit texts build on it. Writes go through setValue, which has converted() bring the
 * value to the column's type or throw, lets onValidate object, and only then changes the cell and
 * tells the query. The value itself lives in the Query, so a Field follows the current row without
 * being refreshed.
 */
#include "platform/db/Query.h"

#include <QLocale>

#include "platform/db/DateFormat.h"

namespace {
// Fixed, so that texts do not depend on the machine's settings: the dot groups thousands and the
// comma marks decimals, as in 1.234,56.
QLocale brLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }
}

RefusedValueError RefusedValueError::beyondLimit(int digits, int decimals)
{
    // The greatest number of the box or column: as many nines as it has digits (a Decimal holds
    // 18 of them).
    decimals = qBound(0, decimals, 18);
    // Decimals are bounded first because they are the lower bound for the digits. With 9 digits
    // and 2 decimals the loop gives 999999999 units, that is 9999999.99; 18 nines still fit a
    // qint64.
    digits = qBound(decimals, digits, 18);
    qint64 nove = 0;
    for (int i = 0; i < digits; ++i)
        nove = nove * 10 + 9;
    return RefusedValueError(QStringLiteral("Valor Excede o Limite Permitido para o Campo (até %1).")
                                 .arg(Decimal::fromUnits(nove, decimals).toBrazilian()));
}

Field::Field(Query *query, const QString &name) : m_query(query), m_name(name) {}

bool Field::isNumeric() const
{
    switch (m_type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return isDecimal();
    }
}

bool Field::isDate() const
{
    return m_type == QMetaType::QDate || m_type == QMetaType::QDateTime || m_type == QMetaType::QTime;
}

QVariant Field::value() const
{
    // With no column, a closed query or no current row the result is an invalid variant: isNull()
    // is then true, asInt() gives 0 and asString() an empty text.
    if (m_index < 0 || m_query->m_state == Query::Inactive || m_query->m_cur < 0)
        return {};
    return m_query->valueAt(m_query->m_cur, m_index);
}

bool Field::isNull() const { return value().isNull(); }
QString Field::asString() const { return value().toString(); }
int Field::asInt() const { return value().toInt(); }
qint64 Field::asLargeInt() const { return value().toLongLong(); }
double Field::asDouble() const { return value().toDouble(); }
Decimal Field::asDecimal() const
{
    const std::optional<Decimal> d = Decimal::fromVariant(value());
    // A value that gives no Decimal reads as zero with the column's own decimals.
    return d ? *d : Decimal::fromUnits(0, m_scale);
}
QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QDateTime Field::asDateTime() const { return value().toDateTime(); }
QString Field::displayText() const { return displayTextOf(value()); }
QString Field::editText() const { return editTextOf(value()); }

/// A decimal value as text: in the format when there is one, else with the column's decimals
/// (grouped for showing, plain for editing).
QString Field::decimalText(const QVariant &v, const QString &format, bool grouped) const
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    if (!d)
        return v.toString();
    if (!format.isEmpty())
        return formatNumber(*d, format);
    return d->rounded(qMax(m_scale, 0)).toBrazilian(grouped);
}

// A display format comes first, then the column's decimals, then a form chosen by type. Null gives
// an empty text, not a zero.
QString Field::displayTextOf(const QVariant &v) const
{
    if (v.isNull())
        return {};
    if (isDecimal())
        return decimalText(v, m_displayFormat, true);
    switch (m_type) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (!m_displayFormat.isEmpty())
            return formatNumber(v.toDouble(), m_displayFormat);
        // With two decimals 1234.5 shows as 1.234,50, grouped because the locale's number options
        // are left as they are.
        if (m_scale > 0)
            return brLocale().toString(v.toDouble(), 'f', m_scale);
        return brLocale().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        if (!m_displayFormat.isEmpty())
            return formatNumber(v.toDouble(), m_displayFormat);
        return QString::number(v.toLongLong());
    case QMetaType::QDate:
        return DateFormat::toString(v.toDate(), m_displayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : m_displayFormat);
    case QMetaType::QTime:
        return v.toTime().toString(m_displayFormat.isEmpty() ? QStringLiteral("hh:mm:ss") : m_displayFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!m_displayFormat.isEmpty())
            return DateFormat::toString(dt, m_displayFormat);
        // Midnight is shown as a date alone, so a date-time column that holds only dates carries
        // no 00:00:00.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return v.toString();
    }
}

// Gives text meant to be typed over and read back by converted(), so numbers come without
// thousands separators. Integers and dates do not look at the edit format.
QString Field::editTextOf(const QVariant &v) const
{
    if (v.isNull())
        return {};
    // The commas are taken out of a copy: "#,##0.00" becomes "###0.00" and m_editFormat stays as
    // set.
    if (isDecimal())
        return decimalText(v, QString(m_editFormat).remove(','), false);
    switch (m_type) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale l = brLocale();
        // With two decimals 1234.5 is edited as 1234,50, while displayTextOf shows 1.234,50.
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        if (!m_editFormat.isEmpty())
            return formatNumber(v.toDouble(), QString(m_editFormat).remove(','));
        if (m_scale > 0)
            return l.toString(v.toDouble(), 'f', m_scale);
        return l.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(v.toLongLong());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        // Without a display format a date-time comes out with or without its time, and converted()
        // reads both forms.
        return displayTextOf(v);
    }
}

// Returns the value in the column's type, or an invalid variant for no value. What cannot be read
// throws ConversionError; a decimal too large for the column throws the RefusedValueError that
// names the limit.
QVariant Field::converted(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    const bool isString = v.typeId() == QMetaType::QString;
    const QString s = isString ? v.toString() : QString();
    // Only an empty text is null; a text field keeps any other text as written (one blank
    // stays one blank), while blanks alone in a number or date field mean no value.
    if (isString && (s.isEmpty() || (m_type != QMetaType::QString && s.trimmed().isEmpty())))
        return {};
    // This always throws, so the code after each check may rely on a good value.
    auto refuse = [&] {
        throw ConversionError(QStringLiteral("'%1' não é um valor válido para o campo %2").arg(v.toString(), m_name));
    };
    if (isDecimal()) {
        // Rounded to the column's decimals, half away from zero, as the database stores it.
        const std::optional<Decimal> d = isString ? Decimal::parse(s.trimmed()) : Decimal::fromVariant(v);
        if (!d)
            refuse();
        // Never cut: a value the column cannot keep exactly is refused.
        if (!d->fits(m_scale, m_digits))
            throw RefusedValueError::beyondLimit(m_digits, m_scale);
        // Rounding can itself overflow; that is reported as a ConversionError, like any other
        // unusable value.
        try {
            return QVariant::fromValue(d->rounded(m_scale));
        } catch (const std::overflow_error &) {
            refuse();
        }
    }
    switch (m_type) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong: {
        bool ok = false;
        qint64 n = 0;
        if (isString) {
            // Text is read with Brazilian rules: "1.234" is 1234 and "1,5" is refused.
            n = brLocale().toLongLong(s.trimmed(), &ok);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            // A fraction is rounded, not cut: 2.6 becomes 3.
            n = qRound64(v.toDouble());
            ok = true;
        } else {
            n = v.toLongLong(&ok);
        }
        if (!ok)
            refuse();
        return m_type == QMetaType::LongLong ? QVariant(n) : QVariant(int(n));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        bool ok = false;
        double d = 0;
        if (isString) {
            // The Brazilian reading must come first: "1.234" means 1234. "1234.56" fails there,
            // since its dot does not group three digits, and the C locale then reads it as
            // 1234.56.
            d = brLocale().toDouble(s.trimmed(), &ok);
            if (!ok)
                d = QLocale::c().toDouble(s.trimmed(), &ok);
        } else {
            d = v.toDouble(&ok);
        }
        if (!ok)
            refuse();
        return d;
    }
    case QMetaType::QDate: {
        QDate d;
        if (isString) {
            // The first pattern that fits wins: "5/3/2024" is taken by the second, and
            // "2024-03-05" fails the day-first ones and reaches the last.
            for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
                d = QDate::fromString(s.trimmed(), QLatin1String(f));
                if (d.isValid())
                    break;
            }
            if (d.isValid() && d.year() < 100 && s.trimmed().size() <= 8)
                d = d.addYears(d.year() < 50 ? 2000 : 1900);
        } else if (v.typeId() == QMetaType::QDateTime) {
            d = v.toDateTime().date();
        } else {
            d = v.toDate();
        }
        if (!d.isValid())
            refuse();
        return d;
    }
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (isString) {
            dt = QDateTime::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            // A text without a time is taken as midnight, the counterpart of the display that
            // drops 00:00:00.
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        } else if (v.typeId() == QMetaType::QDate) {
            dt = QDateTime(v.toDate(), QTime(0, 0));
        } else {
            dt = v.toDateTime();
        }
        if (!dt.isValid())
            refuse();
        return dt;
    }
    case QMetaType::QTime: {
        QTime t = isString ? QTime::fromString(s.trimmed(), QStringLiteral("hh:mm:ss")) : v.toTime();
        // Seconds may be left out: "14:30" becomes 14:30:00.
        if (isString && !t.isValid())
            t = QTime::fromString(s.trimmed(), QStringLiteral("hh:mm"));
        if (!t.isValid())
            refuse();
        return t;
    }
    default: {
        // convert() changes the variant in place, so it works on a copy and the error text can
        // still show the value given.
        QVariant out = v;
        if (!out.convert(QMetaType(m_type)))
            refuse();
        return out;
    }
    }
}

// Everything that can refuse the value comes before the cell is touched: the query's editing
// state, a field without a column, a read-only or calculated field, the conversion and onValidate.
// A throw from one of them leaves the row as it was.
void Field::setValue(const QVariant &value)
{
    Query *q = m_query;
    q->checkEditing();
    if (m_index < 0)
        throw DbError(q->prefixed(QStringLiteral("Field '%1' not found").arg(m_name)));
    if (m_readOnly || isCalculated())
        throw DbError(q->prefixed(QStringLiteral("Field '%1' cannot be modified").arg(m_name)));
    QVariant v = converted(value);
    if (onValidate)
        onValidate(*this, v);
    QVariant &cell = q->cell(q->m_cur, m_index);
    // Writing the same value neither marks the row as modified nor fires an event, so an onChange
    // handler that writes the value back does not start another round. The null state is compared
    // as well.
    if (cell == v && cell.isNull() == v.isNull())
        return;
    // The cell is changed before anyone is told, so listeners read the new value; onChange runs
    // last, after the query's own afterFieldChanged.
    cell = v;
    q->m_modified = true;
    q->notify(DataEvent::FieldChanged, q->m_cur, m_index);
    q->afterFieldChanged(q->m_cur);
    if (onChange)
        onChange(*this);
}
