// The preview's dialogs on small and scaled screens, offscreen: each opens from the preview with its
// frame inside the screen, every visible control inside the dialog (or inside its scroll area,
// where scrolling brings it into view), and OK and Cancel in view without scrolling. Run on
// platform configurations of a 1024 x 768 screen and of a 1920 x 1080 one at QT_SCALE_FACTOR=2
// (see CMakeLists.txt); the arithmetic of the fit runs everywhere.
#include "exportdialog.h"
#include "gridsettingsdialog.h"
#include "lengthfield.h"
#include "modaldriver.h"
#include "openform.h"
#include "pagesetupdialog.h"
#include "pageview.h"
#include "screenfit.h"
#include "truesizebar.h"
#include "truesizedialog.h"
#include "worksheet.h"
#include "worksheetdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <functional>

using modaldriver::when;

// Lets a grid::Description be a column of a test's data table: addColumn and QFETCH carry values
// through QMetaType, and the same holds for worksheet::Design below it.
Q_DECLARE_METATYPE(grid::Description)
Q_DECLARE_METATYPE(worksheet::Design)

namespace {

// Size first, then position: QRect(5, 29, 1014, 734) reads "1014x734+5+29".
QString rectText(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What is wrong with the dialog's fit on its screen, one line per fault; empty when it fits.
QStringList misfits(QDialog *dialog)
{
    // Faults are gathered rather than stopping at the first, so that one failed run names every
    // control that is out of place.
    QStringList faults;
    QScreen *screen = dialog->screen();
    // The available area leaves out what the desktop keeps for itself, such as a task bar, so it
    // can be smaller than the screen.
    const QRect available = screen->availableGeometry();
    if (!available.contains(dialog->frameGeometry()))
        faults << QStringLiteral("frame %1 leaves the screen's %2")
                      .arg(rectText(dialog->frameGeometry()), rectText(available));

    // As large as its content where the screen has room, and no smaller than the screen where not.
    const QMargins frame(dialog->geometry().left() - dialog->frameGeometry().left(),
                         dialog->geometry().top() - dialog->frameGeometry().top(),
                         dialog->frameGeometry().right() - dialog->geometry().right(),
                         dialog->frameGeometry().bottom() - dialog->geometry().bottom());
    // The frame's widths come from the difference between the two geometries. With a frame of 5,
    // 29, 5, 5 on 1024 x 768 the dialog itself may take 1014 x 734.
    const QSize room = available.marginsRemoved(frame).size();
    // Each side is bounded on its own: a hint of 600 x 1180 in a room of 1014 x 734 wants 600 x
    // 734. A dialog larger than this is no fault here, as long as its frame stays inside the
    // screen.
    const QSize wanted = dialog->sizeHint().boundedTo(room);
    if (dialog->width() < wanted.width() || dialog->height() < wanted.height())
        faults << QStringLiteral("%1 x %2, where %3 x %4 fit")
                      .arg(dialog->width())
                      .arg(dialog->height())
                      .arg(wanted.width())
                      .arg(wanted.height());

    // A dialog need not have a scroll area; without one, content stays null and every control is
    // measured against the dialog itself.
    auto *area = dialog->findChild<screenfit::ScrollArea *>();
    QWidget *content = area ? area->widget() : nullptr;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // Controls hidden by the present settings have no place to check, and a child that is a
        // window of its own, such as a combo box's popup, is not laid out inside the dialog.
        if (!w->isVisible() || w->isWindow())
            continue;
        // A scrolled control is measured against the whole content and not the viewport, so one
        // below the visible part passes, while one cut off by the content's own edge is a fault.
        const bool scrolled = content && content->isAncestorOf(w);
        QWidget *frame = scrolled ? content : dialog;
        const QRect place(w->mapTo(frame, QPoint(0, 0)), w->size());
        if (!frame->rect().contains(place))
            faults << QStringLiteral("%1 \"%2\" at %3 outside %4")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), rectText(place),
                               scrolled ? QStringLiteral("the scrolled content") : QStringLiteral("the dialog"));
    }
    // Scrolling down is allowed on a small screen, sideways is not: the width has to make room for
    // the vertical bar as well.
    if (area && area->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("the content scrolls sideways");

    const auto *buttons = dialog->findChild<QDialogButtonBox *>();
    if (!buttons) {
        faults << QStringLiteral("no buttons");
        // Without a button box there is nothing left to measure, and the loop below would read
        // through a null pointer.
        return faults;
    }
    for (QAbstractButton *button : buttons->buttons()) {
        const QRect place(button->mapTo(dialog, QPoint(0, 0)), button->size());
        // A button inside the scrolled content is a fault even if it happens to be in view now,
        // since scrolling would take it away.
        if (!button->isVisible() || (content && content->isAncestorOf(button)) || !dialog->rect().contains(place))
            faults << QStringLiteral("button \"%1\" not in view at %2").arg(button->text(), rectText(place));
    }
    return faults;
}

// A valid description with many settings on at once, custom paper, axes, numbers and ruler among
// them, so that the grid settings dialog is tried with many of its controls in use. Tests that
// need the dialog to scroll start from it too, and wheelScrollsPastFields() relies on its kind
// staying SquareLines.
grid::Description busiest()
{
    grid::Description d;
    d.kind = grid::Kind::SquareLines;
    d.pitchMm = 5;
    d.majorEvery = 2;
    d.color = 0x3050A0;
    d.paperSize = paper::kCustom;
    d.customSizeMm = QSizeF(200, 250);
    d.axes = true;
    d.numbers = true;
    d.ruler = true;
    return d;
}

} // namespace

// Apart from the arithmetic of fittedGeometry(), the tests work on live dialogs. Those that open
// one from the preview set a driver with when<>(), then trigger the action; the driver measures
// with misfits(), stores what it saw in local variables and rejects the dialog, and the checks
// come after trigger() returns. A QVERIFY inside the driver would return from the lambda alone,
// skip reject() and leave the dialog open. The last two tests show a GridSettingsDialog directly,
// without a modal loop.
class TestDialogFit : public QObject
{
    Q_OBJECT
private slots:
    // The count is shared by all the tests, so it starts again from zero; otherwise one test's
    // timeout would fail those after it too.
    void init() { modaldriver::timeouts() = 0; }
    void cleanup()
    {
        // The fit tests start with an empty list of faults and would pass if their driver never
        // ran, so a timeout has to fail the test here.
        QCOMPARE(modaldriver::timeouts(), 0);
        // A modal dialog still open would block the window of the next test, so its closing is
        // waited for.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void fittedGeometry_data();
    void fittedGeometry();
    void gridSettingsFit_data();
    void gridSettingsFit();
    void pageSetupFits();
    void worksheetFits_data();
    void worksheetFits();
    void exportFits();
    void trueSizeFits();
    void focusScrollsIntoView();
    void wheelScrollsPastFields();
};

// Each expected rectangle is the dialog without its frame. It starts at the centre of centreOn
// less half the size, then is pushed inside the screen with the frame counted. In the first row
// the centre is (511, 383), as QRect rounds down, and 511 - 200 = 311, 383 - 150 = 233.
void TestDialogFit::fittedGeometry_data()
{
    QTest::addColumn<QSize>("hint");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("centreOn");
    QTest::addColumn<QRect>("expected");
    // A 1024 x 768 screen, frame 5, 29, 5, 5, scroll bar 15.
    QTest::newRow("fits: centred on the parent") << QSize(400, 300) << QSize(100, 100) << QRect(0, 0, 1024, 768)
                                                 << QRect(311, 233, 400, 300);
    // The parent's centre is (949, 699), which would put the dialog at 749, 549. The last place
    // that keeps the frame inside is 1024 - 5 - 400 = 619 across and 768 - 5 - 300 = 463 down.
    QTest::newRow("parent near the edge: kept inside") << QSize(400, 300) << QSize(100, 100)
                                                      << QRect(800, 600, 300, 200) << QRect(619, 463, 400, 300);
    // The height is cut to 768 - 29 - 5 = 734, so the content scrolls and the width grows by the
    // bar: 600 + 15 = 615. Across, 511 - 307 = 204; down, 383 - 367 = 16 would push the title bar
    // off the top, hence 29.
    QTest::newRow("too high: the screen's height, room for the scroll bar")
        << QSize(600, 1180) << QSize(300, 400) << QRect(0, 0, 1024, 768) << QRect(204, 29, 615, 734);
    // With the bar the width would be 1245, but the room ends at 1024 - 5 - 5 = 1014; filling the
    // room both ways leaves only the corner 5, 29.
    QTest::newRow("too wide and too high") << QSize(1230, 1180) << QSize(300, 400) << QRect(0, 0, 1024, 768)
                                           << QRect(5, 29, 1014, 734);
    // The centre is reckoned with the size finally taken, not the hint: 511 - 100 = 411 and 383 -
    // 40 = 343.
    QTest::newRow("the minimum wins over the hint") << QSize(100, 50) << QSize(200, 80) << QRect(0, 0, 1024, 768)
                                                    << QRect(411, 343, 200, 80);
}

void TestDialogFit::fittedGeometry()
{
    QFETCH(QSize, hint);
    QFETCH(QSize, minimum);
    QFETCH(QRect, centreOn);
    QFETCH(QRect, expected);
    const QRect fitted = screenfit::fittedGeometry(hint, minimum, QMargins(5, 29, 5, 5), QRect(0, 0, 1024, 768),
                                                   centreOn, 15);
    QCOMPARE(fitted, expected);
    // Holds for every row, whatever its expected rectangle says: with the frame added back, the
    // dialog is still inside the screen.
    QVERIFY(QRect(0, 0, 1024, 768).contains(fitted.marginsAdded(QMargins(5, 29, 5, 5))));
}

// The rows differ in which controls the dialog shows and in whether its settings make a page. Only
// "a refused pitch" types something, and it starts from a valid page, so the refusal comes from
// the typing alone.
void TestDialogFit::gridSettingsFit_data()
{
    QTest::addColumn<grid::Description>("description");
    QTest::addColumn<QString>("typed");   // into the pitch, for a refusal's message
    QTest::newRow("square dots") << grid::Description{} << QString();
    QTest::newRow("custom paper, lines, colour, axes, ruler") << busiest() << QString();
    QTest::newRow("a refused pitch") << busiest() << QStringLiteral("100");
    // Taken from the kind's own defaults, then changed only where the row needs it, so that the
    // description stays one that buildPage() accepts.
    grid::Description polar = grid::defaultsFor(grid::Kind::Polar);
    polar.angleDeg = 30;
    polar.radians = true;
    QTest::newRow("polar paper in radians") << polar << QString();
    grid::Description logLog = grid::defaultsFor(grid::Kind::Logarithmic);
    logLog.decadesX = 2;
    logLog.decadesY = 3;
    QTest::newRow("log-log paper") << logLog << QString();
}

void TestDialogFit::gridSettingsFit()
{
    QFETCH(grid::Description, description);
    QFETCH(QString, typed);
    OpenForm f;
    // The description for A4 square paper is left to the page the form starts with; any other is
    // built and put in the form first, because the dialog opens on the settings of the page shown.
    // value() needs the build to have succeeded, so rows must describe pages that can be made.
    if (description.paperSize != paper::kA4 || description.kind != grid::Kind::Square)
        f.setPages({grid::buildPage(description).value()});
    QStringList faults;
    // These start as false, so a driver that never ran fails the rows that expect a sample and an
    // enabled OK.
    bool sampleShown = false;
    bool okEnabled = false;
    // Set before the action is triggered, because the results are read straight after trigger()
    // and the dialog must have opened and closed by then.
    when<GridSettingsDialog>([&](GridSettingsDialog *dialog) {
        if (!typed.isEmpty()) {
            auto *pitch = dialog->findChild<LengthField *>(QStringLiteral("pitchBox"));
            pitch->setFocus();
            // The old pitch is selected so that typing replaces it: "100" typed after an
            // unselected "5" would make a different number.
            pitch->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(pitch->findChild<QLineEdit *>(), typed);
        }
        // Lets the event loop run, so that layouts changed by opening or typing are settled before
        // anything is measured.
        QTest::qWait(50);
        faults = misfits(dialog);
        const QWidget *sample = dialog->findChild<QWidget *>(QStringLiteral("sample"));
        // Being visible is not enough: squeezed under 150 x 150 the sample would tell the user
        // nothing.
        sampleShown = sample->isVisible() && sample->width() >= 150 && sample->height() >= 150;
        okEnabled = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
        // Closes the dialog without taking its settings, which lets trigger() return.
        dialog->reject();
    });
    f.action("gridSettings")->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The sample keeps room to be seen, and gives way to the reason when the settings make no page.
    QCOMPARE(sampleShown, typed.isEmpty());
    // OK is enabled exactly when nothing was typed, so settings that make no page cannot be
    // accepted.
    QCOMPARE(okEnabled, typed.isEmpty());
}

void TestDialogFit::pageSetupFits()
{
    OpenForm f;
    QStringList faults;
    when<PageSetupDialog>([&](PageSetupDialog *dialog) {
        auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
        // Looked up by the item's data, so neither the order of the papers nor their translated
        // names matter to the test.
        paperBox->setCurrentIndex(paperBox->findData(paper::kCustom));
        dialog->findChild<LengthField *>(QStringLiteral("leftBox"))->setValue(300);   // a refusal's message too
        QTest::qWait(50);
        faults = misfits(dialog);
        dialog->reject();
    });
    f.action("pbPageSetup")->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDialogFit::worksheetFits_data()
{
    QTest::addColumn<worksheet::Design>("design");
    QTest::addColumn<bool>("refused");
    QTest::newRow("one panel") << worksheet::Design{} << false;
    // Every row's design is built by worksheetFits() unless it is marked as refused, so this one
    // must be valid, with a long title, five fields and two names to fill the dialog.
    worksheet::Design busiest;
    busiest.grid.kind = grid::Kind::SquareLines;
    busiest.grid.color = 0x3050A0;
    busiest.layout = worksheet::Layout::Range;
    busiest.decorations = {true, true, panellayout::AnswerLine::Below};
    busiest.title = QStringLiteral("Koordinat düzleminde noktalar ve doğrular");
    busiest.fields = {QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"),
                      QStringLiteral("Tarih"), QStringLiteral("Ders")};
    busiest.names = {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Öz")};
    QTest::newRow("coordinate planes, every field, a class list") << busiest << false;
    // Large squares on many panels: build() is not asked for this design, as worksheetFits()
    // enters its three numbers in the dialog by hand.
    worksheet::Design crowded;
    crowded.grid.pitchMm = 40;
    crowded.rows = 6;
    crowded.columns = 6;
    QTest::newRow("6 x 6 panels refused") << crowded << true;
}

// The worksheet dialog fits as the others do; its sample keeps room to be seen, and gives way to
// the reason when the settings make no sheet.
void TestDialogFit::worksheetFits()
{
    QFETCH(worksheet::Design, design);
    QFETCH(bool, refused);
    OpenForm f;
    // The form first gets a plain worksheet for the dialog to open on. A refused design stays on
    // it, since there is no sheet of its own to show; the others replace it with theirs.
    f.setPages(worksheet::build(worksheet::Design{}).value());
    if (!refused)
        f.setPages(worksheet::build(design).value());
    QStringList faults;
    bool sampleShown = false;
    bool okEnabled = false;
    when<WorksheetDialog>([&](WorksheetDialog *dialog) {
        if (refused) {
            // The dialog starts from the valid plain sheet and reaches the refused design through
            // its own fields, as a user would.
            dialog->findChild<LengthField *>(QStringLiteral("pitchBox"))->setValue(design.grid.pitchMm);
            dialog->findChild<QSpinBox *>(QStringLiteral("rowsBox"))->setValue(design.rows);
            dialog->findChild<QSpinBox *>(QStringLiteral("columnsBox"))->setValue(design.columns);
        }
        (void)dialog->problem();
        QTest::qWait(50);
        faults = misfits(dialog);
        const QWidget *sample = dialog->findChild<QWidget *>(QStringLiteral("sample"));
        sampleShown = sample->isVisible() && sample->width() >= 150 && sample->height() >= 150;
        okEnabled = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
        dialog->reject();
    });
    f.action("worksheet")->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Sample and OK go together: both present for a design that makes a sheet, both gone for one
    // that does not.
    QCOMPARE(sampleShown, !refused);
    QCOMPARE(okEnabled, !refused);
}

void TestDialogFit::exportFits()
{
    OpenForm f;
    QStringList faults;
    when<ExportDialog>([&](ExportDialog *dialog) {
        QTest::qWait(50);
        faults = misfits(dialog);
        dialog->reject();
    });
    // Returns after the driver has rejected the dialog, so nothing is exported and no file is
    // written.
    f.action("pbExport")->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The ruler's dialog fits as the others do, with room for the bar to start at 10 cm as the screen
// reports its size, and its handle a touch target.
void TestDialogFit::trueSizeFits()
{
    OpenForm f;
    QStringList faults;
    // Zero is a failing value for the length and the handle, so the checks below cannot pass on
    // numbers that were never measured.
    double room = 0;
    double length = 0;
    int handle = 0;
    when<TrueSizeDialog>([&](TrueSizeDialog *dialog) {
        QTest::qWait(50);
        faults = misfits(dialog);
        room = dialog->bar()->maxLength();
        length = dialog->bar()->length();
        handle = dialog->bar()->height();
        dialog->reject();
    });
    f.action("trueSize")->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Strictly more room than length: the bar must be able to grow as well as shrink when the user
    // matches it to a real ruler.
    QVERIFY2(length > 0 && room > length, qPrintable(QStringLiteral("%1 in %2").arg(length).arg(room)));
    QVERIFY(handle >= 48);
}

// A control reached by the keyboard is scrolled into view, wherever it lies in the content.
void TestDialogFit::focusScrollsIntoView()
{
    GridSettingsDialog dialog(busiest());
    dialog.show();
    // Before the window is exposed its layout is not final and it may not take the focus, so
    // neither positions nor focus could be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *area = dialog.findChild<screenfit::ScrollArea *>();
    QVERIFY(area);
    // Measured against the viewport, unlike in misfits(): here the whole control has to be visible
    // now, not merely reachable by scrolling.
    const auto inView = [area](QWidget *w) {
        const QRect place(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(place);
    };
    for (const char *name : {"rulerBox", "kindBox", "marginBox"}) {
        QWidget *control = dialog.findChild<QWidget *>(QLatin1String(name));
        // The focus is given with the reason a keyboard shortcut would give, since this is about
        // controls reached by keyboard and not by a click.
        control->setFocus(Qt::ShortcutFocusReason);
        // Retried for a while, because the scrolling may come after the change of focus. The
        // control's name is the message, to tell which turn of the loop failed.
        QTRY_VERIFY2(inView(control), name);
    }
    // Tab from the last control of the settings goes on to the next in view.
    dialog.findChild<QWidget *>(QStringLiteral("numbersBox"))->setFocus(Qt::TabFocusReason);
    // The key goes to whichever widget really has the focus, so this also needs the setFocus()
    // above to have worked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Fixes the tab order at this spot: a control put between these two boxes would have to change
    // the test as well.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("rulerBox"));
    QTRY_VERIFY(inView(QApplication::focusWidget()));
}

namespace {
// Sends one wheel event to the middle of the widget. Positive steps turn the wheel away from the
// user, which scrolls up or raises a value.
void turnWheel(QWidget *w, int steps)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // 120 is Qt's angle for one notch of a common wheel, in eighths of a degree, so one step is 15
    // degrees. The pixel delta is left empty, as with a plain mouse.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered before the call returns, so callers can check at once. A wheel event the widget
    // ignores goes on to its parents, which is how a turn over a field can reach the scroll area.
    QApplication::sendEvent(w, &wheel);
}
} // namespace

// The wheel over a field scrolls the dialog (where it scrolls) and leaves the field alone; it
// turns the field once the field has the focus.
void TestDialogFit::wheelScrollsPastFields()
{
    GridSettingsDialog dialog(busiest());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *area = dialog.findChild<screenfit::ScrollArea *>();
    auto *margin = dialog.findChild<LengthField *>(QStringLiteral("marginBox"));
    auto *kind = dialog.findChild<QComboBox *>(QStringLiteral("kindBox"));
    // The focus goes to a control that is neither of the two under test, because a field with the
    // focus would take the wheel.
    dialog.findChild<QWidget *>(QStringLiteral("rulerBox"))->setFocus();
    // Down to the end, so that a turn upwards has somewhere to go. This follows setFocus(), which
    // may itself scroll.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const int scrolled = area->verticalScrollBar()->value();
    turnWheel(margin, 1);
    turnWheel(kind, 1);
    QCOMPARE(margin->value(), std::optional<double>(10.0));
    QCOMPARE(kind->currentIndex(), kind->findData(int(grid::Kind::SquareLines)));
    // On a large screen the content fits, the range is zero and there is nothing to scroll; only
    // the fields' unchanged values are checked there.
    if (scrolled > 0)
        QVERIFY(area->verticalScrollBar()->value() < scrolled);
    margin->setFocus();
    turnWheel(margin, 1);
    // One notch is one step of the field: 10.0 + 0.5 = 10.5.
    QCOMPARE(margin->value(), std::optional<double>(10.5));
}

QTEST_MAIN(TestDialogFit)

#include "tst_dialogfit.moc"
