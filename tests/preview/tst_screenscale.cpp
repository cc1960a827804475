// The true-size calibration of screens: the zoom factor that makes 100 % true size, per screen,
// kept in the settings and read back as untrusted. No window.
#include "screenscale.h"
#include "units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

Q_DECLARE_METATYPE(ScreenKey)

namespace {

// Device pixels per mm of a 16:9 panel of this diagonal and width in pixels.
double panelPixelsPerMm(double diagonalInches, int widthPixels)
{
    const double widthMm = diagonalInches * units::kMmPerInch * 16.0 / std::hypot(16.0, 9.0);
    return widthPixels / widthMm;
}

// How wide an A4 sheet looks on the screen, in true mm, at this zoom.
double a4WidthOnScreenMm(double factor, double zoom, double dpr, double truePixelsPerMm)
{
    const double logicalPixels = units::mmToLayout(210.0) * zoom * factor;
    return logicalPixels * dpr / truePixelsPerMm;
}

const ScreenKey kBoard{QStringLiteral("HDMI-1"), QSize(1660, 934), QSize(3840, 2160)};
const ScreenKey kLaptop{QStringLiteral("eDP-1"), QSize(345, 194), QSize(1920, 1080)};

} // namespace

class TestScreenScale : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("noktavan.conf")), QSettings::IniFormat);
    }

    void trueSizeOnScreens_data();
    void trueSizeOnScreens();
    void keptPerScreen();
    void resetForgets();
    void refusesImpossibleMeasures_data();
    void refusesImpossibleMeasures();
    void badSettingsCountAsNone_data();
    void badSettingsCountAsNone();
    void unwritableSettingsChangeNothing();
    void keyOfAQtScreen();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
};

// An A4 sheet at 100 % and 50 %, on a classroom board and on a laptop at its usual scalings:
// calibrated it is 210 mm wide whatever the scaling; not calibrated it keeps today's 96-dpi size,
// 343 mm on the 75" board.
void TestScreenScale::trueSizeOnScreens_data()
{
    QTest::addColumn<ScreenKey>("screen");
    QTest::addColumn<double>("truePixelsPerMm");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<double>("expectedMm");   // A4's width at 100 %

    const double board = panelPixelsPerMm(75.0, 3840);
    const double laptop = panelPixelsPerMm(15.6, 1920);
    QTest::newRow("75\" 3840x2160 board, not calibrated") << kBoard << board << 1.0 << false << 343.18;
    QTest::newRow("75\" 3840x2160 board, calibrated") << kBoard << board << 1.0 << true << 210.0;
    QTest::newRow("75\" board at 200 %, not calibrated") << kBoard << board << 2.0 << false << 686.37;
    QTest::newRow("75\" board at 200 %, calibrated") << kBoard << board << 2.0 << true << 210.0;
    QTest::newRow("15.6\" laptop at 125 %, not calibrated") << kLaptop << laptop << 1.25 << false << 178.46;
    QTest::newRow("15.6\" laptop at 125 %, calibrated") << kLaptop << laptop << 1.25 << true << 210.0;
    QTest::newRow("15.6\" laptop at 150 %, not calibrated") << kLaptop << laptop << 1.5 << false << 214.15;
    QTest::newRow("15.6\" laptop at 150 %, calibrated") << kLaptop << laptop << 1.5 << true << 210.0;
    QTest::newRow("15.6\" laptop at 175 %, calibrated") << kLaptop << laptop << 1.75 << true << 210.0;
    QTest::newRow("15.6\" laptop at 200 %, not calibrated") << kLaptop << laptop << 2.0 << false << 285.53;
    QTest::newRow("15.6\" laptop at 200 %, calibrated") << kLaptop << laptop << 2.0 << true << 210.0;
}

void TestScreenScale::trueSizeOnScreens()
{
    QFETCH(ScreenKey, screen);
    QFETCH(double, truePixelsPerMm);
    QFETCH(double, dpr);
    QFETCH(bool, calibrated);
    QFETCH(double, expectedMm);
    ScreenScales scales(*m_settings);
    if (calibrated)
        QVERIFY(scales.setPixelsPerMm(screen, truePixelsPerMm).ok());
    const double factor = scales.factor(screen, dpr);
    if (!calibrated)
        QCOMPARE(factor, 1.0);
    QVERIFY2(std::abs(a4WidthOnScreenMm(factor, 1.0, dpr, truePixelsPerMm) - expectedMm) < 0.01,
             qPrintable(QString::number(a4WidthOnScreenMm(factor, 1.0, dpr, truePixelsPerMm))));
    // Other zooms are percentages of that size.
    QVERIFY(std::abs(a4WidthOnScreenMm(factor, 0.5, dpr, truePixelsPerMm) - expectedMm / 2) < 0.01);
}

// A calibration belongs to one screen: the same connector with another monitor (another physical
// size) or another resolution is not calibrated; it survives into a new settings object.
void TestScreenScale::keptPerScreen()
{
    {
        ScreenScales scales(*m_settings);
        QSignalSpy changed(&scales, &ScreenScales::changed);
        QVERIFY(scales.setPixelsPerMm(kBoard, 2.31).ok());
        QCOMPARE(changed.count(), 1);
    }
    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    ScreenScales scales(reread);
    QCOMPARE(scales.pixelsPerMm(kBoard), std::optional<double>(2.31));
    ScreenKey otherMonitor = kBoard;
    otherMonitor.physicalMm = QSize(1428, 804);   // a 65" board on the same connector
    ScreenKey otherMode = kBoard;
    otherMode.devicePixels = QSize(1920, 1080);
    ScreenKey otherConnector = kBoard;
    otherConnector.name = QStringLiteral("HDMI-2");
    for (const ScreenKey &other : {otherMonitor, otherMode, otherConnector, kLaptop}) {
        QCOMPARE(scales.pixelsPerMm(other), std::nullopt);
        QCOMPARE(scales.factor(other, 1.0), 1.0);
    }
}

void TestScreenScale::resetForgets()
{
    ScreenScales scales(*m_settings);
    QVERIFY(scales.setPixelsPerMm(kBoard, 2.31).ok());
    QVERIFY(scales.setPixelsPerMm(kLaptop, 5.56).ok());
    QSignalSpy changed(&scales, &ScreenScales::changed);
    QVERIFY(scales.reset(kBoard).ok());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scales.pixelsPerMm(kBoard), std::nullopt);
    QCOMPARE(scales.factor(kBoard, 1.0), 1.0);
    QCOMPARE(scales.pixelsPerMm(kLaptop), std::optional<double>(5.56));
    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    QVERIFY(!reread.contains(QStringLiteral("trueSize/") + kBoard.settingsKey()));
}

void TestScreenScale::refusesImpossibleMeasures_data()
{
    QTest::addColumn<double>("pixelsPerMm");
    QTest::addColumn<QString>("reason");
    QTest::newRow("zero") << 0.0 << QStringLiteral("kısa");
    QTest::newRow("negative") << -2.0 << QStringLiteral("kısa");
    QTest::newRow("under the least") << 0.49 << QStringLiteral("kısa");
    QTest::newRow("over the most") << 50.5 << QStringLiteral("uzun");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QStringLiteral("uzun");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("");
}

void TestScreenScale::refusesImpossibleMeasures()
{
    QFETCH(double, pixelsPerMm);
    QFETCH(QString, reason);
    ScreenScales scales(*m_settings);
    QVERIFY(scales.setPixelsPerMm(kBoard, 2.31).ok());
    QSignalSpy changed(&scales, &ScreenScales::changed);
    const Status s = scales.setPixelsPerMm(kBoard, pixelsPerMm);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(reason), qPrintable(s.error()));
    QCOMPARE(scales.pixelsPerMm(kBoard), std::optional<double>(2.31));
    QCOMPARE(changed.count(), 0);
}

// The settings file is the user's to edit: whatever stands there, out of range or not a number,
// is no calibration, and 100 % stays 96 dpi.
void TestScreenScale::badSettingsCountAsNone_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("text") << QVariant(QStringLiteral("iki"));
    QTest::newRow("empty") << QVariant(QString());
    QTest::newRow("negative") << QVariant(-2.3);
    QTest::newRow("huge") << QVariant(1e300);
    QTest::newRow("nan") << QVariant(QStringLiteral("nan"));
    QTest::newRow("a list") << QVariant(QStringList{QStringLiteral("2"), QStringLiteral("3")});
}

void TestScreenScale::badSettingsCountAsNone()
{
    QFETCH(QVariant, stored);
    m_settings->setValue(QStringLiteral("trueSize/") + kBoard.settingsKey(), stored);
    ScreenScales scales(*m_settings);
    QCOMPARE(scales.pixelsPerMm(kBoard), std::nullopt);
    QCOMPARE(scales.factor(kBoard, 1.0), 1.0);
}

void TestScreenScale::unwritableSettingsChangeNothing()
{
    QSettings unwritable(QStringLiteral("/proc/noktavan-none/noktavan.conf"), QSettings::IniFormat);
    ScreenScales scales(unwritable);
    QSignalSpy changed(&scales, &ScreenScales::changed);
    const Status s = scales.setPixelsPerMm(kBoard, 2.31);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().startsWith(QStringLiteral("Ayarlar kaydedilemedi")), qPrintable(s.error()));
    QCOMPARE(scales.pixelsPerMm(kBoard), std::nullopt);
    QCOMPARE(changed.count(), 0);
}

// A Qt screen's key: its name, and its size in device pixels whatever the scaling; a name that
// holds a '/' stays one settings key.
void TestScreenScale::keyOfAQtScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const ScreenKey key = ScreenKey::of(*screen);
    QCOMPARE(key.name, screen->name());
    QCOMPARE(key.devicePixels, (screen->geometry().size() * screen->devicePixelRatio()));
    ScreenKey slashed = kBoard;
    slashed.name = QStringLiteral("DP/1\\x");
    QVERIFY(!slashed.settingsKey().contains(QLatin1Char('/')));
    QVERIFY(!slashed.settingsKey().contains(QLatin1Char('\\')));
    ScreenScales scales(*m_settings);
    QVERIFY(scales.setPixelsPerMm(slashed, 3.0).ok());
    QCOMPARE(m_settings->childGroups(), QStringList{QStringLiteral("trueSize")});
    m_settings->beginGroup(QStringLiteral("trueSize"));
    QCOMPARE(m_settings->childKeys().size(), 1);
    m_settings->endGroup();
    QCOMPARE(scales.pixelsPerMm(slashed), std::optional<double>(3.0));
}

QTEST_MAIN(TestScreenScale)

#include "tst_screenscale.moc"
