/*
 * Checks the conversions between millimetres, layout units and device pixels, and the half-to-even
 * rounding that turns a position into a pixel. The slots ending in _data fill a table, and QTest
 * runs the slot of the same name once per row, with QFETCH reading the columns by name. The first
 * tests pin single values, ties included. The last one compares toDevicePixel with roundHalfEven
 * over a wide sweep while changing the floating-point rounding mode, which it must put back before
 * it returns.
 */
#include "units.h"

#include <QTest>

#include <cfenv>
#include <cmath>

class TestUnits : public QObject
{
    Q_OBJECT
private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void conversions();
    void devicePixel_data();
    void devicePixel();
    void devicePixelAgreesWithRounding();
};

void TestUnits::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("half down to even") << 2.5 << 2.0;
    QTest::newRow("half up to even") << 3.5 << 4.0;
    QTest::newRow("zero half") << 0.5 << 0.0;
    QTest::newRow("negative half to even") << -2.5 << -2.0;
    QTest::newRow("negative half up") << -3.5 << -4.0;
    QTest::newRow("below half") << 42.49 << 42.0;
    QTest::newRow("above half") << 42.8 << 43.0;
    QTest::newRow("whole") << 7.0 << 7.0;
    QTest::newRow("pen at 600 dpi") << 6.25 << 6.0;
    // This is the largest double below 0.5. Adding 0.5 to it rounds up to 1.0 in the default mode,
    // so a floor(value + 0.5) rounding would give 1 here.
    QTest::newRow("just below half") << 0.49999999999999994 << 0.0;
    QTest::newRow("just above half") << 0.50000000000000011 << 1.0;
    QTest::newRow("negative below half") << -0.49999999999999994 << -0.0;
}

void TestUnits::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(units::roundHalfEven(value), expected);
}

void TestUnits::conversions()
{
    // The fixed factor, not 96 / 25.4.
    QCOMPARE(units::kLayoutUnitsPerMm, 3.77953);
    QVERIFY(units::kLayoutUnitsPerMm != 96.0 / 25.4);
    // The square grids' left margin is 37.80 layout units.
    QVERIFY(qAbs(units::mmToLayout(10.00125) - 37.8) < 1e-4);
    QVERIFY(qAbs(units::mmToLayout(7.62) - 28.80) < 0.005);
    QCOMPARE(units::mmToLayout(10.0), 37.7953);
    QVERIFY(qAbs(units::layoutToMm(units::mmToLayout(123.456)) - 123.456) < 1e-12);
    QCOMPARE(units::scaleForDpi(96), 1.0);
    QCOMPARE(units::scaleForDpi(600), 6.25);
    QCOMPARE(units::scaleForDpi(300), 3.125);
    // Pitch of 30 layout units is 7.9375 mm on paper: 30 / 96 inch.
    QCOMPARE(units::mmToDevice(7.9375, 96), 30.0);
}

void TestUnits::devicePixel_data()
{
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("expected");
    QTest::newRow("first dot, left edge at 100 %") << 37.8 << 0.0 << 1.0 << 38;
    QTest::newRow("first dot, right edge at 100 %") << 37.8 << 5.0 << 1.0 << 43;
    QTest::newRow("into the top margin") << 37.8 << -5.0 << 1.0 << 33;
    QTest::newRow("600 dpi left edge") << 236.25 << 0.0 << 6.25 << 236;
    // 236.25 + 5 * 6.25 is 267.5, an exact tie, and 268 is the even neighbour.
    QTest::newRow("600 dpi right edge") << 236.25 << 5.0 << 6.25 << 268;
    QTest::newRow("exact half to even") << 0.0 << 0.5 << 1.0 << 0;
    QTest::newRow("exact half to even, odd") << 0.0 << 1.5 << 1.0 << 2;
    QTest::newRow("negative half to even") << 0.0 << -2.5 << 1.0 << -2;
    QTest::newRow("negative half up to even") << 0.0 << -3.5 << 1.0 << -4;
    QTest::newRow("negative, below half") << 0.0 << -0.3 << 1.0 << 0;
    QTest::newRow("negative, above half") << 0.0 << -0.7 << 1.0 << -1;
    QTest::newRow("just below half") << 0.0 << 0.49999999999999994 << 1.0 << 0;
    QTest::newRow("just above half") << 0.0 << 0.50000000000000011 << 1.0 << 1;
}

void TestUnits::devicePixel()
{
    QFETCH(double, origin);
    QFETCH(double, position);
    QFETCH(double, scale);
    QFETCH(int, expected);
    QCOMPARE(units::toDevicePixel(origin, position, scale), expected);
    QCOMPARE(units::toDevicePixel(origin, position, scale), int(units::roundHalfEven(origin + position * scale)));
}

void TestUnits::devicePixelAgreesWithRounding()
{
    // The pixel rounding takes a shortcut for speed; it must agree with roundHalfEven
    // everywhere, ties and negatives included, in every rounding mode.
    const int defaultMode = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (int k = -4000; k <= 4000; ++k) {
            // For each k: eighths, which hit exact ties such as 4 / 8; an uneven step across other
            // fractions; and the doubles just below and just above the tie k + 0.5, where a
            // shortcut is likeliest to slip.
            for (double v : {k / 8.0, k * 0.37 + 0.005, std::nextafter(k + 0.5, -1e9), std::nextafter(k + 0.5, 1e9)}) {
                if (units::toDevicePixel(v, 0.0, 1.0) != int(units::roundHalfEven(v))) {
                    // QFAIL returns from the function, so the mode is restored first; otherwise
                    // later code would run in the changed mode.
                    std::fesetround(defaultMode);
                    QFAIL(qPrintable(QStringLiteral("%1 in rounding mode %2").arg(v, 0, 'g', 17).arg(mode)));
                }
            }
        }
    }
    std::fesetround(defaultMode);
}

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"
