// "Gerçek boyut": measuring a screen with a ruler in the dialog (mouse, finger, keys), and the
// preview showing 100 % at true size on a measured screen, following its window from screen to
// screen. Offscreen, on a laptop's screen beside a 4K board (see CMakeLists.txt), also at 200 %.
#include "modaldriver.h"
#include "openform.h"
#include "pageview.h"
#include "previewactions.h"
#include "screenscale.h"
#include "truesizebar.h"
#include "truesizedialog.h"
#include "units.h"
#include "lengthfield.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

using modaldriver::when;

namespace {

// The user's settings, where the preview keeps its calibrations (this test's own folder).
QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("noktavan"), QStringLiteral("noktavan"));
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Puts a shown window on a screen, as the window system does when the user drags it there.
void moveToScreen(QWidget *window, QScreen *screen)
{
    window->move(screen->availableGeometry().topLeft() + QPoint(20, 40));
    if (window->windowHandle()->screen() != screen)
        window->windowHandle()->setScreen(screen);
    QTRY_COMPARE(window->screen(), screen);
}

// An A4 sheet's width in logical pixels at this zoom, on a screen of this factor.
int a4Pixels(double zoom, double factor)
{
    return int(std::lround(units::mmToLayout(210.0) * zoom * factor));
}

} // namespace

class TestTrueSize : public QObject
{
    Q_OBJECT
private slots:
    // One touch screen for the whole run, gone before the application object.
    void initTestCase() { m_touch.reset(QTest::createTouchDevice()); }
    void cleanupTestCase() { m_touch.reset(); }
    void init()
    {
        modaldriver::timeouts() = 0;
        QSettings settings = userSettings();
        settings.remove(QLatin1String(ScreenScales::kGroup));
        settings.sync();
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
    }
    void cleanup()
    {
        QCOMPARE(modaldriver::timeouts(), 0);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void barFollowsPointer_data();
    void barFollowsPointer();
    void keysMoveByDevicePixels();
    void keptForTheDialogsScreen();
    void otherLengthOnTheRuler();
    void startsAtTheKeptMeasure();
    void resetForgets();
    void barAtTheEdgeIsRefused();
    void previewShowsTrueSize();
    void previewFollowsItsScreen();
    void calibratingFromThePreview();
    void fitsUnderCalibration_data();
    void fitsUnderCalibration();

private:
    std::unique_ptr<QPointingDevice> m_touch;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
};

void TestTrueSize::barFollowsPointer_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << QStringLiteral("mouse");
    QTest::newRow("finger") << QStringLiteral("touch");
    QTest::newRow("finger, a second one resting") << QStringLiteral("two fingers");
}

// The bar's end goes where the mouse or the first finger is, in whole device pixels.
void TestTrueSize::barFollowsPointer()
{
    QFETCH(QString, how);
    ScreenScales scales(*m_settings);
    TrueSizeDialog dialog(scales);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TrueSizeBar *bar = dialog.bar();
    const int y = bar->height() / 2;
    const int x0 = bar->startX();
    if (how == QLatin1String("mouse")) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x0 + 150, y));
        QTest::mouseMove(bar, QPoint(x0 + 170, y));
        QCOMPARE(bar->length(), 170.0);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x0 + 180, y));
        QTest::mouseMove(bar, QPoint(x0 + 100, y));   // no button held: no change
        QCOMPARE(bar->length(), 170.0);
    } else {
        QPointingDevice *touch = m_touch.get();
        QTest::touchEvent(bar, touch).press(0, QPoint(x0 + 150, y));
        QTest::touchEvent(bar, touch).move(0, QPoint(x0 + 175, y));
        if (how == QLatin1String("two fingers")) {
            QTest::touchEvent(bar, touch).stationary(0).press(1, QPoint(x0 + 20, y));
            QTest::touchEvent(bar, touch).stationary(0).move(1, QPoint(x0 + 30, y));
            QTest::touchEvent(bar, touch).stationary(0).release(1, QPoint(x0 + 30, y));
        }
        QTest::touchEvent(bar, touch).release(0, QPoint(x0 + 175, y));
        QCOMPARE(bar->length(), 175.0);
    }
    // Never past the room the dialog gives it, nor under one device pixel.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() + 50, y));
    QCOMPARE(bar->length(), bar->maxLength());
    QTest::mouseMove(bar, QPoint(-40, y));
    QCOMPARE(bar->length(), 1.0 / bar->devicePixelRatioF());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-40, y));
}

// One device pixel a press, ten with Shift: at 200 % half a logical pixel.
void TestTrueSize::keysMoveByDevicePixels()
{
    ScreenScales scales(*m_settings);
    TrueSizeDialog dialog(scales);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TrueSizeBar *bar = dialog.bar();
    bar->setLength(200);
    const double device = 1.0 / bar->devicePixelRatioF();
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->length(), 200 + 2 * device);
    QTest::keyClick(bar, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(bar->length(), 200 - 8 * device);
}

// "Tamam" keeps device pixels per mm for the screen the dialog is on, and for no other.
void TestTrueSize::keptForTheDialogsScreen()
{
    ScreenScales scales(*m_settings);
    TrueSizeDialog dialog(scales);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QScreen *board = screenNamed(QStringLiteral("HDMI-1"));
    QVERIFY(board);
    moveToScreen(&dialog, board);
    dialog.bar()->setLength(231.0);
    const double dpr = dialog.bar()->devicePixelRatioF();
    QCOMPARE(dpr, board->devicePixelRatio());
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("screenText"))->text().contains(QStringLiteral("HDMI-1")));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const std::optional<double> kept = scales.pixelsPerMm(ScreenKey::of(*board));
    QVERIFY(kept);
    QCOMPARE(*kept, 231.0 * dpr / 100.0);
    QCOMPARE(scales.pixelsPerMm(ScreenKey::of(*screenNamed(QStringLiteral("eDP-1")))), std::nullopt);
}

// Another length on the ruler: the bar stretches by the measure found so far, and the measure
// kept is per that length.
void TestTrueSize::otherLengthOnTheRuler()
{
    ScreenScales scales(*m_settings);
    TrueSizeDialog dialog(scales);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.bar()->setLength(300);
    auto *field = dialog.findChild<LengthField *>(QStringLiteral("lengthBox"));
    QVERIFY(field);
    field->setFocus();
    field->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(field->findChild<QLineEdit *>(), QStringLiteral("5 cm"));
    QCOMPARE(dialog.lengthMm(), 50.0);
    QCOMPARE(dialog.bar()->length(), 150.0);
    dialog.bar()->setLength(160);
    dialog.accept();
    const double dpr = dialog.bar()->devicePixelRatioF();
    QCOMPARE(scales.pixelsPerMm(ScreenKey::of(*dialog.screen())), std::optional<double>(160.0 * dpr / 50.0));
}

void TestTrueSize::startsAtTheKeptMeasure()
{
    ScreenScales scales(*m_settings);
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(scales.setPixelsPerMm(ScreenKey::of(*screen), 3.0).ok());
    TrueSizeDialog dialog(scales);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    moveToScreen(&dialog, screen);
    QCOMPARE(dialog.bar()->length(), 300.0 / screen->devicePixelRatio());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("resetButton"))->isEnabled());
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("screenText"))->text().contains(QStringLiteral("ölçülmüş")));
}

// "Sıfırla" forgets the dialog's screen; on a screen never measured there is nothing to forget.
void TestTrueSize::resetForgets()
{
    ScreenScales scales(*m_settings);
    QScreen *screen = QGuiApplication::primaryScreen();
    const ScreenKey key = ScreenKey::of(*screen);
    {
        TrueSizeDialog dialog(scales);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        moveToScreen(&dialog, screen);
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("resetButton"))->isEnabled());
    }
    QVERIFY(scales.setPixelsPerMm(key, 3.0).ok());
    TrueSizeDialog dialog(scales);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    moveToScreen(&dialog, screen);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("resetButton")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(scales.pixelsPerMm(key), std::nullopt);
}

// A bar stopped by the window's edge may be shorter than the ruler's length: not kept.
void TestTrueSize::barAtTheEdgeIsRefused()
{
    ScreenScales scales(*m_settings);
    TrueSizeDialog dialog(scales);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.bar()->setLength(1e6);
    BoxSeen seen;
    recordNextBox(seen);
    dialog.accept();
    QVERIFY(seen.text.contains(QStringLiteral("pencerenin sonuna")));
    QVERIFY(dialog.isVisible());
    QCOMPARE(scales.pixelsPerMm(ScreenKey::of(*dialog.screen())), std::nullopt);
    dialog.reject();
}

// On a measured screen 100 % is true size: an A4 sheet 210 mm wide in device pixels; the zoom box
// still says %100, and 50 % is half of true size.
void TestTrueSize::previewShowsTrueSize()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const double perMm = 2.3127;   // a 75" 4K board
    {
        QSettings settings = userSettings();
        ScreenScales scales(settings);
        QVERIFY(scales.setPixelsPerMm(ScreenKey::of(*screen), perMm).ok());
    }
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    moveToScreen(f.form.get(), screen);
    PreviewPageView *view = f.form->pageView();
    const double factor = ScreenScales::trueSizeFactor(perMm, screen->devicePixelRatio());
    QCOMPARE(view->zoom(), 1.0);
    QTRY_COMPARE(view->screenFactor(), factor);
    QCOMPARE(view->sheetRectInViewport(0).width(), a4Pixels(1.0, factor));
    const double mmOnScreen = view->sheetRectInViewport(0).width() * screen->devicePixelRatio() / perMm;
    QVERIFY2(std::abs(mmOnScreen - 210.0) < 0.5, qPrintable(QString::number(mmOnScreen)));
    QCOMPARE(f.child<QComboBox>("pbZoom")->currentText(), QStringLiteral("%100"));
    f.action("zoomOut")->trigger();
    f.action("zoomOut")->trigger();
    QCOMPARE(view->zoom(), 0.5);
    QCOMPARE(f.child<QComboBox>("pbZoom")->currentText(), QStringLiteral("%50"));
    QCOMPARE(view->sheetRectInViewport(0).width(), a4Pixels(0.5, factor));
}

// Moved to a screen without a measure the window shows 96 dpi again, and back it is true size.
void TestTrueSize::previewFollowsItsScreen()
{
    QScreen *laptop = screenNamed(QStringLiteral("eDP-1"));
    QScreen *board = screenNamed(QStringLiteral("HDMI-1"));
    QVERIFY(laptop && board);
    const double perMm = 5.56;
    {
        QSettings settings = userSettings();
        ScreenScales scales(settings);
        QVERIFY(scales.setPixelsPerMm(ScreenKey::of(*laptop), perMm).ok());
    }
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    PreviewPageView *view = f.form->pageView();
    const double factor = ScreenScales::trueSizeFactor(perMm, laptop->devicePixelRatio());
    moveToScreen(f.form.get(), laptop);
    QTRY_COMPARE(view->sheetRectInViewport(0).width(), a4Pixels(1.0, factor));
    moveToScreen(f.form.get(), board);
    QTRY_COMPARE(view->sheetRectInViewport(0).width(), a4Pixels(1.0, 1.0));
    QCOMPARE(view->zoom(), 1.0);
    moveToScreen(f.form.get(), laptop);
    QTRY_COMPARE(view->sheetRectInViewport(0).width(), a4Pixels(1.0, factor));
}

// "Gerçek boyut..." from the preview: what the teacher measures applies at once, at the same %100.
void TestTrueSize::calibratingFromThePreview()
{
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    PreviewPageView *view = f.form->pageView();
    QCOMPARE(view->sheetRectInViewport(0).width(), a4Pixels(1.0, 1.0));
    QAction *action = f.action("trueSize");
    QVERIFY(action);
    QVERIFY(f.form->actions().zoom->actions().contains(action));
    double dpr = 0;
    when<TrueSizeDialog>([&](TrueSizeDialog *dialog) {
        dialog->bar()->setLength(250);
        dpr = dialog->bar()->devicePixelRatioF();
        modaldriver::pressOk(dialog);
    });
    action->trigger();
    const double factor = ScreenScales::trueSizeFactor(250 * dpr / 100.0, dpr);
    QCOMPARE(view->screenFactor(), factor);
    QCOMPARE(view->sheetRectInViewport(0).width(), a4Pixels(1.0, factor));
    QCOMPARE(f.child<QComboBox>("pbZoom")->currentText(), QStringLiteral("%100"));
    // And forgotten again: 96 dpi.
    when<TrueSizeDialog>([&](TrueSizeDialog *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("resetButton"))->click();
    });
    action->trigger();
    QCOMPARE(view->screenFactor(), 1.0);
    QCOMPARE(view->sheetRectInViewport(0).width(), a4Pixels(1.0, 1.0));
}

void TestTrueSize::fitsUnderCalibration_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("page width") << QStringLiteral("Sayfa genişliği");
    QTest::newRow("whole page") << QStringLiteral("Tüm sayfa");
}

// The fits fill the window whatever the screen's measure; the box shows their share of true size.
void TestTrueSize::fitsUnderCalibration()
{
    QFETCH(QString, item);
    QScreen *screen = QGuiApplication::primaryScreen();
    {
        QSettings settings = userSettings();
        ScreenScales scales(settings);
        QVERIFY(scales.setPixelsPerMm(ScreenKey::of(*screen), 2.0 * screen->devicePixelRatio()).ok());
    }
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    moveToScreen(f.form.get(), screen);
    PreviewPageView *view = f.form->pageView();
    QTRY_VERIFY(view->screenFactor() != 1.0);
    auto *box = f.child<QComboBox>("pbZoom");
    const int index = box->findText(item);
    box->setCurrentIndex(index);
    emit box->activated(index);
    const QRect sheet = view->sheetRectInViewport(0);
    const QSize room = view->viewport()->size() - QSize(2 * PreviewLayout::kDeskMargin, 2 * PreviewLayout::kDeskMargin);
    const QString sizes = QStringLiteral("sheet %1 x %2, room %3 x %4").arg(sheet.width()).arg(sheet.height()).arg(room.width()).arg(room.height());
    if (item == QStringLiteral("Tüm sayfa"))
        QVERIFY2(std::abs(sheet.height() - room.height()) <= 1 || std::abs(sheet.width() - room.width()) <= 1, qPrintable(sizes));
    else
        QVERIFY2(std::abs(sheet.width() - room.width()) <= 1, qPrintable(sizes));
    QCOMPARE(box->currentText(), PreviewLayout::zoomText(view->zoom()));
    QCOMPARE(sheet.width(), a4Pixels(view->zoom(), view->screenFactor()));
}

int main(int argc, char **argv)
{
    // The calibrations and the file dialog's history live in the user's settings: this run's own.
    QTemporaryDir settings;
    if (!settings.isValid())
        qFatal("no folder for the settings");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    TestTrueSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_truesize.moc"
