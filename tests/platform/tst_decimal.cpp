/*
 * Checks the Decimal type, which holds a number as whole units plus a scale, and formatNumber,
 * which writes it out. Most tests run from tables: QTest calls the slot ending in _data to fill
 * the rows, then runs the slot of the same name once per row, fetching the columns by name.
 * Results are mostly compared as text from toString(), so the number of decimals kept is checked
 * along with the amount, which comparing two Decimals does not tell. Inputs written with a point
 * enter through fromC, user text through parse, and doubles through fromDouble or fromVariant.
 */
#include <QTest>

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

namespace {
// Keeps the decimals as written: "1234.50" prints as 1234.50, not 1234.5. A text that fromC
// refuses ends the whole test program through qFatal, so the empty optional is never dereferenced.
Decimal dec(const char *text)
{
    const auto d = Decimal::fromC(QString::fromLatin1(text));
    if (!d)
        qFatal("bad decimal in test: %s", text);
    return *d;
}
}

class TestDecimal : public QObject
{
    Q_OBJECT
private slots:
    void arithmetic_data();
    void arithmetic();
    void rounding_data();
    void rounding();
    void parsing_data();
    void parsing();
    void division_data();
    void division();
    void centsDoNotDrift();
    void livesInQVariant();
    void fromDriverDoubles_data();
    void fromDriverDoubles();
    void driverDoublesReadWithoutScale_data();
    void driverDoublesReadWithoutScale();
    void formatsAsTheDoubleFormatter_data();
    void formatsAsTheDoubleFormatter();
    void overflowIsAnError();
    void fitsItsColumn_data();
    void fitsItsColumn();
    void productRoundedOnce();
};

// The expected texts fix the scale of each result. A sum or difference takes the larger scale of
// its operands (1.5 + 0.25 has two decimals), and a product adds both scales: 10.50 * 3.125 has 2
// + 3 decimals and reads 32.81250.
void TestDecimal::arithmetic_data()
{
    QTest::addColumn<QString>("a");
    // The rows wrap the sign in QChar because QTest requires the streamed type to match the
    // column's; a bare '+' would be a char.
    QTest::addColumn<QChar>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");
    QTest::newRow("sum of cents") << "0.10" << QChar('+') << "0.20" << "0.30";
    QTest::newRow("sum of scales") << "1.5" << QChar('+') << "0.25" << "1.75";
    QTest::newRow("difference below zero") << "1.00" << QChar('-') << "1.01" << "-0.01";
    QTest::newRow("price times quantity") << "10.50" << QChar('*') << "3.125" << "32.81250";
    QTest::newRow("negative product") << "-2.5" << QChar('*') << "0.4" << "-1.00";
    QTest::newRow("whole numbers") << "12" << QChar('*') << "12" << "144";
}

void TestDecimal::arithmetic()
{
    QFETCH(QString, a);
    QFETCH(QChar, op);
    QFETCH(QString, b);
    QFETCH(QString, result);
    const Decimal x = *Decimal::fromC(a), y = *Decimal::fromC(b);
    // Any sign other than + and - falls to the product, so a row with a new operator needs its own
    // branch here.
    const Decimal r = op == '+' ? x + y : op == '-' ? x - y : x * y;
    QCOMPARE(r.toString(), result);
}

// Halves go away from zero on both sides: 2.345 at two decimals gives 2.35 and -2.345 gives -2.35.
// Asking for more decimals than the value has pads it with zeros, 1.5 at three becoming 1.500.
void TestDecimal::rounding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("result");
    QTest::newRow("half up") << "2.345" << 2 << "2.35";
    QTest::newRow("half away below zero") << "-2.345" << 2 << "-2.35";
    QTest::newRow("below half") << "2.344" << 2 << "2.34";
    QTest::newRow("half a cent") << "0.005" << 2 << "0.01";
    QTest::newRow("minus half a cent") << "-0.005" << 2 << "-0.01";
    QTest::newRow("to units") << "2.5" << 0 << "3";
    QTest::newRow("to units below zero") << "-2.5" << 0 << "-3";
    QTest::newRow("padded") << "1.5" << 3 << "1.500";
    QTest::newRow("long product") << "32.81250" << 2 << "32.81";
}

void TestDecimal::rounding()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, result);
    QCOMPARE(Decimal::fromC(value)->rounded(decimals).toString(), result);
}

// The point has two readings. In "1.234" it parts a group of three, so the value is 1234; in
// "12.5" no such group is possible and it is the decimal mark. With a comma present the points can
// only part groups, which is why "1.23,4" is refused.
void TestDecimal::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("value");
    QTest::newRow("brazilian grouped") << "1.234,56" << true << "1234.56";
    QTest::newRow("brazilian plain") << "1234,5" << true << "1234.5";
    QTest::newRow("brazilian negative") << "-0,05" << true << "-0.05";
    QTest::newRow("groups of three only") << "1.234" << true << "1234";
    QTest::newRow("program text") << "12.5" << true << "12.5";
    // Blanks around the number are ignored, and four digits before the point rule out grouping.
    QTest::newRow("program text negative") << " -1234.56 " << true << "-1234.56";
    QTest::newRow("whole") << "42" << true << "42";
    QTest::newRow("bad groups") << "1.23,4" << false << "";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("sign only") << "-" << false << "";
}

void TestDecimal::parsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, value);
    const auto d = Decimal::parse(text);
    QCOMPARE(d.has_value(), valid);
    // A refused text leaves the optional empty, so the value is read only in rows that expect one.
    if (valid)
        QCOMPARE(d->toString(), value);
}

// The quotient is rounded to the decimals asked for, halves away from zero: 1 / -8 is -0.125 and
// gives -0.13, while 100 / 7 is 14.2857... and gives 14.29.
void TestDecimal::division_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("result");
    QTest::newRow("thirds") << "10" << "3" << 2 << "3.33";
    QTest::newRow("two thirds up") << "2" << "3" << 2 << "0.67";
    QTest::newRow("two thirds below zero") << "-2" << "3" << 2 << "-0.67";
    QTest::newRow("negative divisor") << "1" << "-8" << 2 << "-0.13";
    QTest::newRow("share of cents") << "100.00" << "7" << 2 << "14.29";
}

void TestDecimal::division()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, decimals);
    QFETCH(QString, result);
    QCOMPARE(Decimal::fromC(a)->divided(*Decimal::fromC(b), decimals).toString(), result);
    // A default Decimal is zero, and dividing by it throws instead of returning a value, whatever
    // the dividend of the row.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::fromC(a)->divided(Decimal(), 2));
}

// A thousand times 10 units at scale 2 makes 100000 units, exactly 100.00. The double beside it
// adds up the error of 0.10, which has no exact binary form.
void TestDecimal::centsDoNotDrift()
{
    Decimal total = Decimal::fromUnits(0, 2);
    double drift = 0;
    for (int i = 0; i < 1000; ++i) {
        total += dec("0.10");
        drift += 0.10;
    }
    QCOMPARE(total.toString(), QString("100.00"));
    QCOMPARE(total, Decimal(100));
    QVERIFY(drift != 100.0); // what a double total would have compared
}

void TestDecimal::livesInQVariant()
{
    const QVariant v = QVariant::fromValue(dec("1234.50"));
    QCOMPARE(v.typeId(), Decimal::metaTypeId());
    QCOMPARE(v.toDouble(), 1234.5);
    QCOMPARE(v.toString(), QString("1234.50"));
    // Whole-number conversions round instead of cutting: 1234.50 becomes 1235.
    QCOMPARE(v.toLongLong(), 1235LL);
    QCOMPARE(v.toInt(), 1235);
    // Equality goes by amount, not by scale: 1234.50 equals 1234.5.
    QVERIFY(v == QVariant::fromValue(dec("1234.5")));
    QVERIFY(v != QVariant::fromValue(dec("1234.51")));
    QCOMPARE(QVariant::compare(v, QVariant::fromValue(dec("1234.51"))), QPartialOrdering::Less);
    QCOMPARE(*Decimal::fromVariant(QVariant(3)), Decimal(3));
    // A double becomes the short decimal one would write for it: 0.07 keeps two decimals instead
    // of its long binary expansion, and 1e15 comes out in plain digits without an exponent.
    QCOMPARE(Decimal::fromVariant(QVariant(1234.5))->toString(), QString("1234.5"));
    QCOMPARE(Decimal::fromVariant(QVariant(0.07))->toString(), QString("0.07"));
    QCOMPARE(Decimal::fromVariant(QVariant(1e15))->toString(), QString("1000000000000000"));
    QCOMPARE(Decimal::fromVariant(QVariant(-0.5))->toString(), QString("-0.5"));
    QCOMPARE(Decimal::fromVariant(QVariant(0.0))->toString(), QString("0"));
    QCOMPARE(Decimal::fromVariant(QVariant(-0.0))->toString(), QString("0"));
    QCOMPARE(Decimal::fromVariant(QVariant("1.234,5"))->toString(), QString("1234.5"));
    // A null variant gives no Decimal at all, which keeps a missing value apart from zero.
    QVERIFY(!Decimal::fromVariant(QVariant()));
}

// The largest rows have 15 digits, as many as a double is sure to carry there and back.
void TestDecimal::fromDriverDoubles_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::newRow("seven cents") << 7LL << 2;
    QTest::newRow("large amount") << 999999999999999LL << 2;
    QTest::newRow("negative") << -123456789012345LL << 2;
    QTest::newRow("quantity") << 123456789012LL << 4;
    QTest::newRow("one unit of the last place") << 1LL << 4;
}

void TestDecimal::fromDriverDoubles()
{
    // The driver makes a double of units * 10^-scale; the decimal read back is exact.
    QFETCH(qint64, units);
    QFETCH(int, scale);
    // The power of ten is not exact in binary, so d may lie slightly to either side of the
    // decimal. fromDouble has to go to the nearest unit of the scale; cutting could lose one unit.
    const double d = double(units) * std::pow(10.0, -scale);
    const Decimal r = Decimal::fromDouble(d, scale);
    QCOMPARE(r.units(), units);
    QCOMPARE(r.scale(), scale);
}

// The text column drops the trailing zeros of the scale, which the reader does not know: 26750
// units at scale 4 read as 2.675. The half-cent rows are the delicate ones, since the double
// nearest to 2.675 lies just below it, yet its cents must be 2.68.
void TestDecimal::driverDoublesReadWithoutScale_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cents");
    QTest::newRow("121.99") << 12199LL << 2 << "121.99" << "121.99";
    QTest::newRow("4.35") << 435LL << 2 << "4.35" << "4.35";
    QTest::newRow("half a cent up") << 26750LL << 4 << "2.675" << "2.68";
    QTest::newRow("half a cent negative") << -10050LL << 4 << "-1.005" << "-1.01";
    QTest::newRow("a quantity") << 433333LL << 4 << "43.3333" << "43.33";
    QTest::newRow("large amount") << 999999999999999LL << 2 << "9999999999999.99" << "9999999999999.99";
}

void TestDecimal::driverDoublesReadWithoutScale()
{
    // A double the driver made of units * 10^-scale and read by a caller that knows no scale
    // (a plain statement's value) is the decimal the column holds, and so are its cents.
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, text);
    QFETCH(QString, cents);
    const double d = double(units) * std::pow(10.0, -scale);
    const std::optional<Decimal> r = Decimal::fromVariant(QVariant(d));
    QVERIFY(r);
    QCOMPARE(r->toString(), text);
    QCOMPARE(r->rounded(2).toString(), cents);
}

// In a format, 0 stands for a digit that is shown in any case and # for one shown only if present:
// 2.5 gives "2,5" with "0.##". The result has a comma for decimals and points between thousands,
// the reverse of the marks in the format.
void TestDecimal::formatsAsTheDoubleFormatter_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << 1234567.5 << "###,###,##0.00" << "1.234.567,50";
    QTest::newRow("small") << 0.5 << "###,###,##0.00" << "0,50";
    QTest::newRow("negative") << -1234.5 << "###,###,##0.00" << "-1.234,50";
    QTest::newRow("four decimals") << 5.1234 << "###,###,##0.0000" << "5,1234";
    QTest::newRow("optional decimals") << 2.5 << "0.##" << "2,5";
    QTest::newRow("rounded half away") << 2.345 << "0.00" << "2,35";
    QTest::newRow("whole") << 42.0 << "###0" << "42";
    QTest::newRow("prefix") << 10.0 << "R$ #,##0.00" << "R$ 10,00";
    // Doubles whose shortest text is written with an exponent ("1e-07") are still numbers.
    QTest::newRow("tiny") << 1e-7 << "###,###,##0.00" << "0,00";
    // A negative value that rounds to zero is written without its minus sign.
    QTest::newRow("tiny negative") << -4e-9 << "0.0000" << "0,0000";
    QTest::newRow("large") << 1e12 << "###,###,##0.00" << "1.000.000.000.000,00";
}

void TestDecimal::formatsAsTheDoubleFormatter()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    // Four decimals cover what the rows show. The tiny values are already zero units here, while
    // the double overload below receives them whole, and both must give the same text.
    QCOMPARE(formatNumber(Decimal::fromDouble(value, 4), format), text);
    QCOMPARE(formatNumber(value, format), text);
}

void TestDecimal::overflowIsAnError()
{
    // Half of the largest qint64: two of these still fit, and the third takes the sum past the
    // limit, which must throw instead of wrapping round.
    const Decimal big = Decimal::fromUnits(std::numeric_limits<qint64>::max() / 2, 2);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big + big + big);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * Decimal(10));
    // Text with too many digits is refused with an empty optional, not with an exception as in the
    // arithmetic above.
    QVERIFY(!Decimal::parse(QStringLiteral("123456789012345678901234567890")));
}

// The digits column counts those on both sides of the comma, so 15 digits at 2 decimals leave 13
// before it. The value is rounded first: 9999999999999.995 becomes 10000000000000.00, which has 16
// digits and does not fit.
void TestDecimal::fitsItsColumn_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("fits");
    QTest::newRow("15 digits at 2") << "9999999999999.99" << 2 << 15 << true;
    QTest::newRow("16 digits at 2") << "99999999999999.99" << 2 << 15 << false;
    QTest::newRow("rounds up past the limit") << "9999999999999.995" << 2 << 15 << false;
    QTest::newRow("negative") << "-9999999999999.99" << 2 << 15 << true;
    QTest::newRow("NUMERIC(9,4) storage") << "99999.9999" << 4 << 9 << true;
    QTest::newRow("NUMERIC(9,4) beyond") << "100000" << 4 << 9 << false;
}

void TestDecimal::fitsItsColumn()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(int, digits);
    QFETCH(bool, fits);
    QCOMPARE(Decimal::fromC(value)->fits(decimals, digits), fits);
}

void TestDecimal::productRoundedOnce()
{
    // 9.999.999,9999 x 9.999.999,9999 has 22 digits at 8 decimals: more than a decimal holds,
    // yet the total in cents is exact.
    const Decimal q = *Decimal::fromC(u"9999999.9999");
    // The exact product is 99999999998000.00000001.
    QCOMPARE(q.multiplied(q, 2), *Decimal::fromC(u"99999999998000.00"));
    // The product is 0.00481235, below half a cent, so it gives 0.00. Rounding in steps, first to
    // 0.005, would wrongly reach 0.01.
    QCOMPARE(Decimal::fromC(u"0.0001")->multiplied(*Decimal::fromC(u"48.1235"), 2), Decimal::fromUnits(0, 2));
    QCOMPARE(Decimal::fromC(u"3")->multiplied(*Decimal::fromC(u"3.3333"), 2), Decimal::fromUnits(1000, 2));
    QCOMPARE(Decimal::fromC(u"-1.005")->multiplied(Decimal(1), 2), Decimal::fromUnits(-101, 2));
}

QUARVEL_TEST_MAIN(TestDecimal)
#include "tst_decimal.moc"
