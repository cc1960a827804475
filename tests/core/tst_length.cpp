// The one parser of typed lengths (the dialogs' fields and the command's options): typed text to
// millimetres, or a refusal that says why.
#include "length.h"
#include "turkishnumber.h"

#include <QTest>

#include <cmath>
#include <limits>

// Qt Test runs a slot once for each row filled in by the slot of the same name ending in _data, so
// a column's name and type must match its QFETCH.
class TestLength : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void withinRange_data();
    void withinRange();
    void shownText_data();
    void shownText();
    void turkishNumber_data();
    void turkishNumber();
};

namespace {
// NaN marks a refused row because it equals no length, while 0 is a valid one. Ask with
// std::isnan: NaN differs even from itself, so mm == kRefused would be false for a refused row
// too.
constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();
}

void TestLength::parse_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("mm");          // NaN: refused
    QTest::addColumn<QString>("because");    // a part of the refusal

    // What teachers type.
    QTest::newRow("decimal comma") << "7,5" << 7.5 << "";
    QTest::newRow("decimal point") << "7.5" << 7.5 << "";
    QTest::newRow("comma and mm") << "7,5 mm" << 7.5 << "";
    QTest::newRow("centimetre") << "1 cm" << 10.0 << "";
    // An inch is 25.4 mm, so 0.5 x 25.4 = 12.7.
    QTest::newRow("inch") << "0.5 in" << 12.7 << "";
    QTest::newRow("unit without a space") << "5mm" << 5.0 << "";
    QTest::newRow("whole number") << "10" << 10.0 << "";
    QTest::newRow("spaces around") << "  10 mm  " << 10.0 << "";
    QTest::newRow("no-break space before the unit") << QStringLiteral("7,5\u00a0mm") << 7.5 << "";
    QTest::newRow("capital unit") << "1CM" << 10.0 << "";
    // By Unicode's default rules İ lower-cases to an i with a combining dot, not to a plain i, so
    // a simple case-insensitive comparison with "in" would miss this unit.
    QTest::newRow("Turkish capital I") << QStringLiteral("0,5 İN") << 12.7 << "";
    QTest::newRow("leading separator") << ",5" << 0.5 << "";
    QTest::newRow("trailing separator") << "7," << 7.0 << "";
    QTest::newRow("zero") << "0" << 0.0 << "";
    QTest::newRow("many digits") << "0.123456789" << 0.123456789 << "";

    // What is no length, each with its reason.
    QTest::newRow("empty") << "" << kRefused << "Bir uzunluk yazın";
    QTest::newRow("blank") << "   " << kRefused << "Bir uzunluk yazın";
    QTest::newRow("word") << "kenar" << kRefused << "bir uzunluk değil";
    QTest::newRow("minus") << "-3" << kRefused << "eksi olamaz";
    // U+2212 is a different character from the hyphen in the row above, yet it must bring the same
    // reason.
    QTest::newRow("minus sign") << QStringLiteral("\u22123 mm") << kRefused << "eksi olamaz";
    QTest::newRow("plus") << "+5" << kRefused << "bir uzunluk değil";
    QTest::newRow("exponent") << "1e3" << kRefused << "bir uzunluk değil";
    QTest::newRow("nan") << "nan" << kRefused << "bir uzunluk değil";
    QTest::newRow("inf") << "inf" << kRefused << "bir uzunluk değil";
    QTest::newRow("two separators") << "3..5" << kRefused << "bir uzunluk değil";
    // Comma and point are both decimal separators here, so a text with both is refused rather than
    // guessed to mean 1000,5.
    QTest::newRow("grouped digits") << "1.000,5" << kRefused << "bir uzunluk değil";
    QTest::newRow("space inside the number") << "7, 5" << kRefused << "bir uzunluk değil";
    QTest::newRow("unit twice") << "7 mm mm" << kRefused << "bir uzunluk değil";
    QTest::newRow("unit first") << "mm 7" << kRefused << "bir uzunluk değil";
    QTest::newRow("kilometre") << "10 km" << kRefused << "\"km\" bilinen bir birim değil";
    QTest::newRow("metre") << "10 m" << kRefused << "\"m\" bilinen bir birim değil";
    QTest::newRow("control character") << QStringLiteral("5\x1b[2J") << kRefused << "bir uzunluk değil";
    // 400 nines lie beyond the largest double, about 1.8e308. The refusal must say too large, not
    // that the text is no length.
    QTest::newRow("too many digits") << QString(400, QLatin1Char('9')) << kRefused << "çok büyük";
}

void TestLength::parse()
{
    QFETCH(QString, typed);
    QFETCH(double, mm);
    QFETCH(QString, because);
    const Result<double> value = length::parseMm(typed);
    if (std::isnan(mm)) {
        QVERIFY2(!value, qPrintable(QString::number(value.ok() ? *value : 0)));
        // contains() is true for an empty text, so a refused row needs a non-empty reason for this
        // check to tell anything.
        QVERIFY2(value.error().contains(because), qPrintable(value.error()));
        QVERIFY2(!value.error().contains(QChar(0x1b)), "the refusal must not echo control characters");
    } else {
        QVERIFY2(value, qPrintable(value.error()));
        // QCOMPARE allows doubles a relative error of about 1e-12, so 12.7 need not match to the
        // last bit, but an expected 0 must be met exactly.
        QCOMPARE(*value, mm);
    }
}

void TestLength::withinRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("mm");          // NaN: refused
    QTest::addColumn<QString>("because");

    // The pitch, 3 to 50 mm: what the old spin boxes turned into other numbers is refused.
    QTest::newRow("7.5 stays 7.5") << "7.5" << 3.0 << 50.0 << 7.5 << "";
    QTest::newRow("100 is too large, not 10") << "100" << 3.0 << 50.0 << kRefused << "100 mm çok büyük: en çok 50 mm";
    QTest::newRow("150 is too large, not 15") << "150" << 3.0 << 50.0 << kRefused << "150 mm çok büyük";
    QTest::newRow("-3 is no length, not 3") << "-3" << 3.0 << 50.0 << kRefused << "eksi olamaz";
    QTest::newRow("too small") << "2,9" << 3.0 << 50.0 << kRefused << "2,9 mm çok küçük: en az 3 mm";
    QTest::newRow("the upper limit in cm") << "5 cm" << 3.0 << 50.0 << 50.0 << "";
    // 0.3 has no exact binary form, so a length at the limit must not be refused for a rounding
    // error in the conversion to millimetres.
    QTest::newRow("the lower limit in cm, rounding error and all") << "0.3cm" << 3.0 << 50.0 << 3.0 << "";
    // The refusal speaks in millimetres whatever unit was typed: 5,1 cm is reported as 51 mm.
    QTest::newRow("just past the limit in cm") << "5,1 cm" << 3.0 << 50.0 << kRefused << "51 mm çok büyük";
    // The dot, 0.2 to 3 mm: a centimetre is ten times too large.
    QTest::newRow("1 cm dot") << "1 cm" << 0.2 << 3.0 << kRefused << "10 mm çok büyük: en çok 3 mm";
    QTest::newRow("half a millimetre dot") << "0,5" << 0.2 << 3.0 << 0.5 << "";
    // A margin may be 0.
    QTest::newRow("no margin") << "0 mm" << 0.0 << 200.0 << 0.0 << "";
    QTest::newRow("margin in inches") << "1in" << 0.0 << 200.0 << 25.4 << "";
    QTest::newRow("margin not a length") << "geniş" << 0.0 << 200.0 << kRefused << "bir uzunluk değil";
}

void TestLength::withinRange()
{
    QFETCH(QString, typed);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, mm);
    QFETCH(QString, because);
    // The limits are millimetres and both belong to the range, as the rows for 5 cm and 0.3cm
    // require.
    const Result<double> value = length::parseMm(typed, min, max);
    if (std::isnan(mm)) {
        QVERIFY(!value);
        QVERIFY2(value.error().contains(because), qPrintable(value.error()));
    } else {
        QVERIFY2(value, qPrintable(value.error()));
        QCOMPARE(*value, mm);
    }
}

void TestLength::shownText_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("number");
    // The field pads to two decimals and adds the unit, while the bare number drops trailing
    // zeros: 10 gives "10,00 mm" and "10".
    QTest::newRow("whole") << 10.0 << "10,00 mm" << "10";
    QTest::newRow("two decimals") << 7.62 << "7,62 mm" << "7,62";
    QTest::newRow("three decimals kept") << 7.625 << "7,625 mm" << "7,625";
    QTest::newRow("an inch in mm") << 0.3 * 25.4 << "7,62 mm" << "7,62";
    QTest::newRow("no grouping") << 2000.0 << "2000,00 mm" << "2000";
    QTest::newRow("small") << 0.05 << "0,05 mm" << "0,05";
}

// What the fields show round-trips through the parser to the value shown.
void TestLength::shownText()
{
    QFETCH(double, mm);
    QFETCH(QString, field);
    QFETCH(QString, number);
    QCOMPARE(length::fieldText(mm), field);
    QCOMPARE(length::number(mm), number);
    const Result<double> back = length::parseMm(field);
    QVERIFY2(back, qPrintable(back.error()));
    QVERIFY(std::abs(*back - mm) < 1e-9);
    // These two checks do not depend on the row. The unit stands once, after the upper limit, and
    // the dash is U+2013.
    QCOMPARE(length::rangeText(3, 50), QStringLiteral("3\u201350 mm"));
    QCOMPARE(length::rangeText(0.05, 1), QStringLiteral("0,05\u20131 mm"));
}

// No application object is created for these tests. The macro can stand before the last two
// definitions because the class is already declared.
QTEST_APPLESS_MAIN(TestLength)

void TestLength::turkishNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 210.0 << 6 << "210";
    QTest::newRow("no grouping") << 2000.0 << 6 << "2000";
    QTest::newRow("decimal comma") << 7.5 << 6 << "7,5";
    QTest::newRow("trailing zeros dropped") << 0.050 << 6 << "0,05";
    QTest::newRow("rounded to the decimals") << 1.0 / 3 << 2 << "0,33";
    // 2.96 rounds to 3.0 at one decimal and the zero then goes, so zeros must be dropped after
    // rounding, not before.
    QTest::newRow("rounded up to whole") << 2.96 << 1 << "3";
    QTest::newRow("one decimal") << 12.24 << 1 << "12,2";
    QTest::newRow("no decimals") << 7.5 << 0 << "8";
    QTest::newRow("minus") << -1.25 << 6 << "-1,25";
    // At six decimals this rounds to zero, and the sign must go with the digits: "0", not "-0".
    QTest::newRow("minus zero") << -0.0000001 << 6 << "0";
    QTest::newRow("huge") << 1.5e12 << 6 << "1,5E+12";
}

void TestLength::turkishNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(turkish::number(value, decimals), text);
}

#include "tst_length.moc"
