// A printer's scale correction: the factors worked out from the measured rulers (a ruler printed
// short is corrected by enlarging), the command's factors, the refusals, and keeping them per
// queue in the settings, read back as untrusted. No print service needed.

#include "printerscale.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using printing::Correction;
using printing::PrinterScales;

// Lets a Correction travel in a QVariant, which addColumn<Correction> and QFETCH need in
// percentText. The macro has to stand outside any namespace and ahead of that first use.
Q_DECLARE_METATYPE(Correction)

class TestPrinterScale : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so every row
    // starts with an empty settings file and nothing kept by one row reaches the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("noktavan.conf")), QSettings::IniFormat);
    }

    void fromMeasured_data();
    void fromMeasured();
    void refusesMeasures_data();
    void refusesMeasures();
    void fromFactors_data();
    void fromFactors();
    void percentText_data();
    void percentText();
    void landscapeSwapsTheAxes();
    void keptPerQueue();
    void noneForgets();
    void badSettingsCountAsNone_data();
    void badSettingsCountAsNone();
    void unwritableSettingsChangeNothing();

private:
    // Declared ahead of m_settings so that it is destroyed after it: QSettings writes pending
    // changes in its destructor, and the folder must still exist then.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
};

void TestPrinterScale::fromMeasured_data()
{
    QTest::addColumn<QString>("across");
    QTest::addColumn<QString>("down");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // A ruler printed short must be drawn larger: 99,4 mm -> 100 / 99,4 = 1.00604.
    QTest::newRow("short across, long down") << "99,4" << "100,6" << 1.0060 << 0.9940;
    QTest::newRow("true size") << "100" << "100,0" << 1.0 << 1.0;
    // Both decimal marks and both units are read. 10,05 cm is 100.5 mm, and 100 / 100.5 = 0.99502.
    QTest::newRow("point and units") << "99.5 mm" << "10,05 cm" << 1.0050 << 0.9950;
    QTest::newRow("spaces around") << " 98,5 " << "101,5" << 1.0152 << 0.9852;
    // The ends of the range: 100 / 1.05 and 100 / 0.95.
    QTest::newRow("shortest") << "95,24" << "105,26" << 1.05 << 0.95;
}

void TestPrinterScale::fromMeasured()
{
    QFETCH(QString, across);
    QFETCH(QString, down);
    QFETCH(double, x);
    QFETCH(double, y);
    const Result<Correction> c = Correction::fromMeasured(across, down);
    // The message may be evaluated even when the check passes, so error() is asked for only when
    // there is one.
    QVERIFY2(c.ok(), c ? "" : qPrintable(c.error()));
    // The expected factors are rounded to four places, hence the tolerance: 99,4 mm gives 1.006036
    // against the row's 1.0060.
    QVERIFY2(std::abs(c->x - x) < 1e-4, qPrintable(QString::number(c->x, 'f', 6)));
    QVERIFY2(std::abs(c->y - y) < 1e-4, qPrintable(QString::number(c->y, 'f', 6)));
    // Drawn c->x times larger, the printer's short line comes out 10 cm.
    const double printedAcross = 100.0 / x;
    // The ruler is worked back from the expected factor: 100 / 1.0060 = 99.4036 mm, times 1.006036
    // gives 100.004 mm, inside the 0.01 mm allowed for rounding.
    QVERIFY(std::abs(printedAcross * c->x - 100.0) < 0.01);
}

// The column "start" holds only the beginning of the expected message, enough to tell which line
// was refused and whether it was unreadable or out of range.
void TestPrinterScale::refusesMeasures_data()
{
    QTest::addColumn<QString>("across");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("start");
    QTest::newRow("empty") << "" << "100" << "Yatay çizginin uzunluğu okunamadı";
    QTest::newRow("letters") << "100" << "on cm" << "Dikey çizginin uzunluğu okunamadı";
    QTest::newRow("negative") << "-99" << "100" << "Yatay çizginin uzunluğu okunamadı";
    // The limits quoted to the user are rounded inwards, 95.238 up to 95,3 and 105.263 down to
    // 105,2, so a length at either quoted limit is itself accepted.
    QTest::newRow("too short") << "94" << "100" << "Yatay çizgi 94 mm ölçülmüş; 95,3 ile 105,2 mm";
    QTest::newRow("too long") << "100" << "106" << "Dikey çizgi 106 mm ölçülmüş";
    // A bare number counts as millimetres and is not guessed to be centimetres. Both lines are out
    // of range here, and the horizontal one is reported.
    QTest::newRow("cm read as mm") << "10" << "10" << "Yatay çizgi 10 mm ölçülmüş";
    // Zero is readable, so it is refused by the range check, while "-99" above already fails as
    // unreadable.
    QTest::newRow("zero") << "0" << "100" << "Yatay çizgi 0 mm ölçülmüş";
}

void TestPrinterScale::refusesMeasures()
{
    QFETCH(QString, across);
    QFETCH(QString, down);
    QFETCH(QString, start);
    const Result<Correction> c = Correction::fromMeasured(across, down);
    QVERIFY(!c.ok());
    QVERIFY2(c.error().startsWith(start), qPrintable(c.error()));
}

void TestPrinterScale::fromFactors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("points") << "1.01,0.99" << true << 1.01 << 0.99;
    // With decimal commas the factors must be parted by a semicolon; a lone comma is the
    // separator, so "1,1" below means 1 and 1, not 1.1.
    QTest::newRow("decimal commas") << "1,01;0,99" << true << 1.01 << 0.99;
    QTest::newRow("points with semicolon") << "1.01;0.99" << true << 1.01 << 0.99;
    QTest::newRow("ones") << "1,1" << true << 1.0 << 1.0;
    QTest::newRow("ends") << "0.95,1.05" << true << 0.95 << 1.05;
    QTest::newRow("spaces") << " 1.002 , 0.998 " << true << 1.002 << 0.998;
    QTest::newRow("below") << "0.94,1" << false << 0.0 << 0.0;
    QTest::newRow("above") << "1,1.06" << false << 0.0 << 0.0;
    QTest::newRow("percent") << "101,99" << false << 0.0 << 0.0;
    QTest::newRow("commas both ways") << "1,01,0,99" << false << 0.0 << 0.0;
    QTest::newRow("one factor") << "1.01" << false << 0.0 << 0.0;
    QTest::newRow("three") << "1,1,1" << false << 0.0 << 0.0;
    QTest::newRow("empty") << "" << false << 0.0 << 0.0;
    QTest::newRow("empty half") << "1.01," << false << 0.0 << 0.0;
    // This row and the exponent row name values within the range, yet are refused: only plain
    // digits with a decimal mark pass, not everything a number parser would take.
    QTest::newRow("sign") << "+1.01,1" << false << 0.0 << 0.0;
    QTest::newRow("exponent") << "1e0,1" << false << 0.0 << 0.0;
    QTest::newRow("nan") << "nan,1" << false << 0.0 << 0.0;
    QTest::newRow("inf") << "1,inf" << false << 0.0 << 0.0;
}

void TestPrinterScale::fromFactors()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const Result<Correction> c = Correction::fromFactors(text);
    QCOMPARE(c.ok(), ok);
    // Refused rows carry 0.0 as filler in x and y, so those columns are fetched only after this
    // return.
    if (!ok) {
        QVERIFY(!c.error().isEmpty());
        return;
    }
    QFETCH(double, x);
    QFETCH(double, y);
    QVERIFY(std::abs(c->x - x) < 1e-9);
    QVERIFY(std::abs(c->y - y) < 1e-9);
}

void TestPrinterScale::percentText_data()
{
    QTest::addColumn<Correction>("correction");
    QTest::addColumn<QString>("text");
    // The percent sign comes before the number, as Turkish writes it, with a decimal comma; a
    // whole percentage shows no decimals.
    QTest::newRow("both ways") << Correction{1.006, 0.994} << QStringLiteral("%100,6 × %99,4");
    QTest::newRow("whole") << Correction{1.0, 1.01} << QStringLiteral("%100 × %101");
}

void TestPrinterScale::percentText()
{
    QFETCH(Correction, correction);
    QFETCH(QString, text);
    QCOMPARE(correction.percentText(), text);
}

void TestPrinterScale::landscapeSwapsTheAxes()
{
    const Correction c{1.01, 0.99};
    PaperSettings upright;
    QCOMPARE(c.forSheet(upright), c);
    PaperSettings wide;
    wide.PaperWidth = 297;
    wide.PaperHeight = 210;
    // On a sheet wider than it is tall the two factors trade places. The outer parentheses keep
    // the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(c.forSheet(wide), (Correction{0.99, 1.01}));
}

void TestPrinterScale::keptPerQueue()
{
    {
        PrinterScales scales(*m_settings);
        QVERIFY(scales.setCorrection(QStringLiteral("PDF"), {1.01, 0.99}).ok());
        // QSettings takes a slash in a key as a group separator, so this name checks that a queue
        // name containing one comes back whole. The lookup of "Oda 12" below must not pick up any
        // part of it.
        QVERIFY(scales.setCorrection(QStringLiteral("Oda 12/Lazer"), {0.995, 1.0}).ok());
    }
    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    PrinterScales scales(reread);
    QCOMPARE(scales.correction(QStringLiteral("PDF")), (Correction{1.01, 0.99}));
    QCOMPARE(scales.correction(QStringLiteral("Oda 12/Lazer")), (Correction{0.995, 1.0}));
    QCOMPARE(scales.correction(QStringLiteral("Oda 12")), Correction{});
    QCOMPARE(scales.correction(QString()), Correction{});
    // Refused values change nothing.
    QVERIFY(!scales.setCorrection(QStringLiteral("PDF"), {1.2, 1.0}).ok());
    // A correction needs a queue name to be kept under; reading with an empty name just gives no
    // correction.
    QVERIFY(!scales.setCorrection(QString(), {1.01, 1.0}).ok());
    QCOMPARE(scales.correction(QStringLiteral("PDF")), (Correction{1.01, 0.99}));
}

void TestPrinterScale::noneForgets()
{
    PrinterScales scales(*m_settings);
    QVERIFY(scales.setCorrection(QStringLiteral("PDF"), {1.01, 0.99}).ok());
    QVERIFY(scales.setCorrection(QStringLiteral("Other"), {1.02, 1.0}).ok());
    // Factors of 1.0 both ways equal no correction, so setting them removes the stored entry
    // instead of writing ones; the raw key is checked below.
    QVERIFY(scales.setCorrection(QStringLiteral("PDF"), {1.0, 1.0}).ok());
    QCOMPARE(scales.correction(QStringLiteral("PDF")), Correction{});
    QVERIFY(!m_settings->contains(QStringLiteral("printerScale/PDF/x")));
    QVERIFY(scales.clear(QStringLiteral("Other")).ok());
    // With both queues gone, no group may be left behind in the file, not even an empty parent.
    QCOMPARE(m_settings->childGroups(), QStringList());
}

void TestPrinterScale::badSettingsCountAsNone_data()
{
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QVariant>("y");
    QTest::newRow("out of range") << QVariant(1.2) << QVariant(1.0);
    QTest::newRow("zero") << QVariant(0.0) << QVariant(1.0);
    QTest::newRow("text") << QVariant(QStringLiteral("büyük")) << QVariant(1.0);
    // The 1.01 is valid alone, but a half-stored pair is dropped whole, not applied one way only.
    // The invalid QVariant tells the test not to write that key.
    QTest::newRow("one missing") << QVariant(1.01) << QVariant();
    // Every comparison with NaN is false, so a check that only asks for "too small" or "too large"
    // would let it through.
    QTest::newRow("nan") << QVariant(QStringLiteral("nan")) << QVariant(1.0);
}

void TestPrinterScale::badSettingsCountAsNone()
{
    QFETCH(QVariant, x);
    QFETCH(QVariant, y);
    if (x.isValid())
        m_settings->setValue(QStringLiteral("printerScale/PDF/x"), x);
    if (y.isValid())
        m_settings->setValue(QStringLiteral("printerScale/PDF/y"), y);
    PrinterScales scales(*m_settings);
    QCOMPARE(scales.correction(QStringLiteral("PDF")), Correction{});
}

void TestPrinterScale::unwritableSettingsChangeNothing()
{
    // On Linux /proc is the kernel's own file system, where no folder can be created even by root,
    // so saving fails whoever runs the test.
    QSettings unwritable(QStringLiteral("/proc/noktavan-none/noktavan.conf"), QSettings::IniFormat);
    PrinterScales scales(unwritable);
    const Status s = scales.setCorrection(QStringLiteral("PDF"), {1.01, 0.99});
    QVERIFY(!s.ok());
    QVERIFY2(s.error().startsWith(QStringLiteral("Ölçek ayarı kaydedilemedi")), qPrintable(s.error()));
    // QSettings holds new values in memory before writing them, so after a failed save the refused
    // correction must not be readable from there either.
    QCOMPARE(scales.correction(QStringLiteral("PDF")), Correction{});
}

QTEST_GUILESS_MAIN(TestPrinterScale)
#include "tst_printerscale.moc"
