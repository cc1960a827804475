// The non-visual components (timer, open dialog), the bevel and the status bar.
#include "bevel.h"
#include "components.h"
#include "statusbar.h"

#include <QSignalSpy>
#include <QTest>

// Checks the timer, the open dialog, the bevel and the status bar one at a time, without the main
// window. Qt Test runs each private slot as a test; a slot whose name ends in _data fills a table
// first, and its partner runs once per row, fetching the columns by name. Every test builds its
// own objects on the stack, so no state passes between rows and their order doesn't matter.
class TstComponents : public QObject
{
    Q_OBJECT
private slots:
    void timerRunsOnlyWhenEnabledAndBound_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("active");
        QTest::newRow("enabled and bound") << true << 1000 << true << true;
        QTest::newRow("no handler") << true << 1000 << false << false;
        QTest::newRow("disabled") << false << 1000 << true << false;
        // Enabled and bound, yet expected to be inactive: an interval of 0 means stopped here,
        // whereas a plain QTimer would fire on every pass of the event loop.
        QTest::newRow("interval 0") << true << 0 << true << false;
    }

    void timerRunsOnlyWhenEnabledAndBound()
    {
        QFETCH(bool, enabled);
        QFETCH(int, interval);
        QFETCH(bool, bound);
        QFETCH(bool, active);
        TTimer timer;
        timer.setEnabled(enabled);
        timer.setInterval(interval);
        QObject receiver;
        // Connecting comes after enabling and setting the interval, so the timer has to react to
        // the connection itself. No event loop runs before the check, so a deferred start would
        // fail.
        if (bound)
            connect(&timer, &TTimer::Timer, &receiver, [] {});
        QCOMPARE(timer.isActive(), active);
        QCOMPARE(timer.timerType(), Qt::PreciseTimer);
    }

    void openDialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        // Fields alternate between description and pattern: "Text|*.txt" becomes "Text (*.txt)",
        // and "*.*" becomes "*", which also matches names without a dot.
        QTest::newRow("stored") << "Text|*.txt|Document|*.doc|Exel|*.xls|Web|*.htm|Tüm Dosyalar|*.*"
                                << QStringList{"Text (*.txt)", "Document (*.doc)", "Exel (*.xls)",
                                               "Web (*.htm)", "Tüm Dosyalar (*)"};
        QTest::newRow("several patterns") << "Resimler|*.png;*.bmp" << QStringList{"Resimler (*.png *.bmp)"};
        // A description with no pattern after it yields no filter.
        QTest::newRow("dangling description") << "Metin|*.txt|Yarım" << QStringList{"Metin (*.txt)"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void openDialogFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        TOpenDialog dialog;
        dialog.setFilter(filter);
        QCOMPARE(dialog.nameFilters(), nameFilters);
        // The index counts from 1 and stays 1 even in the row with no filters.
        QCOMPARE(dialog.FilterIndex(), 1);
        QCOMPARE(dialog.FileName(), QString());
    }

    // A lowered box: shadow on top and left, highlight on bottom and right, the latter drawn
    // last; one pixel high it shows as a highlight line.
    void bevelPixels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("style");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("role");
        // In a 5 x 4 box the last column is x = 4 and the last row y = 3.
        QTest::newRow("box top") << QSize(5, 4) << int(TBevel::bsLowered) << QPoint(2, 0) << int(QPalette::Dark);
        QTest::newRow("box left") << QSize(5, 4) << int(TBevel::bsLowered) << QPoint(0, 2) << int(QPalette::Dark);
        QTest::newRow("box right") << QSize(5, 4) << int(TBevel::bsLowered) << QPoint(4, 2) << int(QPalette::Light);
        QTest::newRow("box bottom") << QSize(5, 4) << int(TBevel::bsLowered) << QPoint(2, 3) << int(QPalette::Light);
        QTest::newRow("raised top") << QSize(5, 4) << int(TBevel::bsRaised) << QPoint(2, 0) << int(QPalette::Light);
        QTest::newRow("one pixel high, left end") << QSize(281, 1) << int(TBevel::bsLowered) << QPoint(0, 0) << int(QPalette::Light);
        QTest::newRow("one pixel high, middle") << QSize(281, 1) << int(TBevel::bsLowered) << QPoint(140, 0) << int(QPalette::Light);
    }

    void bevelPixels()
    {
        QFETCH(QSize, size);
        QFETCH(int, style);
        QFETCH(QPoint, pixel);
        QFETCH(int, role);
        TBevel bevel;
        bevel.setStyle(TBevel::BevelStyle(style));
        bevel.resize(size);
        QImage image(size, QImage::Format_RGB32);
        // A pixel left unpainted stays green and so matches neither edge colour, unless the
        // palette itself uses that green.
        image.fill(Qt::green);
        bevel.render(&image);
        QCOMPARE(image.pixel(pixel), bevel.palette().color(QPalette::ColorRole(role)).rgb());
    }

    void statusBarPanels()
    {
        TStatusBar bar;
        bar.resize(280, 17);
        bar.setPanelWidths({QStringLiteral("50")});
        QCOMPARE(bar.panelWidths(), QList<int>{50});
        // The stored width of 50 gives a panel 48 wide; it starts 2 pixels down and fills the
        // other 15 of the bar's 17.
        QCOMPARE(bar.panelRect(0), QRect(0, 2, 48, 15));
        QCOMPARE(bar.focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(TstComponents)
#include "tst_components.moc"
