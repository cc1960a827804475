// Loading a form from stored data, the non-visual components, the bevel and the status bar.
#include "bevel.h"
#include "components.h"
#include "form.h"
#include "report.h"
#include "speedbutton.h"
#include "statusbar.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kData = QStringLiteral(TESTDATA_DIR "/");

} // namespace

// A form with handlers for the fixtures in data/.
class TTestForm : public TForm
{
    Q_OBJECT
public:
    int created = 0;
    int clicks = 0;
    int ticks = 0;
    QObject *lastSender = nullptr;

public slots:
    void FormCreate(QObject *Sender)
    {
        ++created;
        lastSender = Sender;
    }
    void ButtonClick(QObject *Sender)
    {
        ++clicks;
        lastSender = Sender;
    }
    void TimerTick(QObject *) { ++ticks; }
};

class TstComponents : public QObject
{
    Q_OBJECT
private slots:
    void loadsAndBindsHandlersByName()
    {
        TTestForm form;
        QCOMPARE(form.LoadLayout(kData + "good.ui", kData + "good.json"), QString());
        QCOMPARE(form.created, 1);
        QCOMPARE(form.lastSender, &form);
        QCOMPARE(form.objectName(), QStringLiteral("Form9"));
        QCOMPARE(form.Caption(), QStringLiteral("Deneme  "));
        QCOMPARE(form.pos(), QPoint(30, 40));

        auto *button = form.findChild<TSpeedButton *>(QStringLiteral("SpeedButton1"));
        QVERIFY(button);
        button->click();
        QCOMPARE(form.clicks, 1);
        QCOMPARE(form.lastSender, button);

        auto *timer = form.findChild<TTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->Interval(), 20);
        QVERIFY(timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(form.ticks >= 2, 5000);

        auto *report = form.findChild<TfrxReport *>(QStringLiteral("frxReport5"));
        QVERIFY(report);
        QCOMPARE(report->parent(), &form);
        QCOMPARE(form.findChild<TOpenDialog *>(QStringLiteral("OpenDialog1"))->Filter(), QStringLiteral("Metin|*.txt"));

        // Aligned to the bottom, across the client area, at load and after a resize. Qt
        // delivers resize events to shown windows only, so the window is shown first.
        auto *status = form.findChild<TStatusBar *>(QStringLiteral("StatusBar1"));
        QCOMPARE(status->geometry(), QRect(0, 83, 200, 17));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(300, 120);
        QTRY_COMPARE(form.size(), QSize(300, 120));
        QCOMPARE(status->geometry(), QRect(0, 103, 300, 17));
    }

    void badLayoutsAreReported_data()
    {
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QString>("components");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("no layout file") << "missing.ui" << "good.json" << "missing.ui";
        QTest::newRow("not a form") << "broken.ui" << "good.json" << "broken.ui";
        QTest::newRow("layout of another window") << "wrongroot.ui" << "good.json" << "TForm1";
        QTest::newRow("unknown colour") << "badcolour.ui" << "good.json" << "clPurple";
        QTest::newRow("handler missing") << "badhandler.ui" << "good.json" << "NoSuchHandler";
        QTest::newRow("event missing") << "badevent.ui" << "good.json" << "OnPaint";
        QTest::newRow("no component list") << "good.ui" << "missing.json" << "missing.json";
        QTest::newRow("component list cut short") << "good.ui" << "broken.json" << "broken.json";
        QTest::newRow("no components array") << "good.ui" << "nolist.json" << "components";
        QTest::newRow("unknown class") << "good.ui" << "unknownclass.json" << "TMainMenu";
        QTest::newRow("unknown property") << "good.ui" << "badproperty.json" << "Intervall";
        QTest::newRow("report without a template") << "good.ui" << "badreport.json" << "frxReport9";
        QTest::newRow("two of one name") << "good.ui" << "duplicate.json" << "Timer1";
        QTest::newRow("name of a control") << "good.ui" << "clash.json" << "SpeedButton1";
        QTest::newRow("timer handler missing") << "good.ui" << "badtimerhandler.json" << "Nowhere";
    }

    void badLayoutsAreReported()
    {
        QFETCH(QString, ui);
        QFETCH(QString, components);
        QFETCH(QString, mentions);
        TTestForm form;
        const QString error = form.LoadLayout(kData + ui, kData + components);
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QCOMPARE(form.created, 0);
    }

    void loadsOnlyOnce()
    {
        TTestForm form;
        QCOMPARE(form.LoadLayout(kData + "good.ui", kData + "good.json"), QString());
        QVERIFY(!form.LoadLayout(kData + "good.ui", kData + "good.json").isEmpty());
        QCOMPARE(form.created, 1);
    }

    void timerRunsOnlyWhenEnabledAndBound_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("active");
        QTest::newRow("enabled and bound") << true << 1000 << true << true;
        QTest::newRow("no handler") << true << 1000 << false << false;
        QTest::newRow("disabled") << false << 1000 << true << false;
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
        if (bound)
            connect(&timer, &TTimer::Timer, &receiver, [] {});
        QCOMPARE(timer.isActive(), active);
        QCOMPARE(timer.timerType(), Qt::PreciseTimer);
    }

    void openDialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("stored") << "Text|*.txt|Document|*.doc|Exel|*.xls|Web|*.htm|Tüm Dosyalar|*.*"
                                << QStringList{"Text (*.txt)", "Document (*.doc)", "Exel (*.xls)",
                                               "Web (*.htm)", "Tüm Dosyalar (*)"};
        QTest::newRow("several patterns") << "Resimler|*.png;*.bmp" << QStringList{"Resimler (*.png *.bmp)"};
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
        bevel.setStyle(TBevel::TBevelStyle(style));
        bevel.resize(size);
        QImage image(size, QImage::Format_RGB32);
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
        QCOMPARE(bar.panelRect(0), QRect(0, 2, 48, 15));
        QCOMPARE(bar.focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(TstComponents)
#include "tst_components.moc"
