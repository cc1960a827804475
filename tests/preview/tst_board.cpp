// "Tahta": the pages full-screen with large touch buttons, one finger dragging the page and two
// dragging and pinch-zooming it; the gesture's arithmetic alone and through QTest::touchEvent.
// Offscreen on a 3840 x 2160 board, as it is and at 200 % (see CMakeLists.txt).
#include "boardwindow.h"
#include "drawingbar.h"
#include "gridlayers.h"
#include "openform.h"
#include "pageview.h"
#include "pinchpan.h"
#include "units.h"

#include <QComboBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <cmath>
#include <memory>

namespace {

// Triggers the form's board action, then finds the window as a child of the form. Gives null when
// there is no such child or when it isn't exposed within the wait's default timeout, so callers
// check the result before using it.
BoardWindow *openBoard(OpenForm &f)
{
    f.action("board")->trigger();
    auto *board = f.form->findChild<BoardWindow *>();
    return board && QTest::qWaitForWindowExposed(board) ? board : nullptr;
}

// The page position under a viewport point, in layout units on the sheet.
QPointF sheetAt(PreviewPageView *view, QPoint at)
{
    // Measures from the sheet's corner, then divides out the scale, so spots taken at different
    // zooms can be compared: with a scale of 2, a point 100 pixels right of the sheet's edge is at
    // 50.
    const QRect sheet = view->sheetRectInViewport(view->currentPage());
    return QPointF(at - sheet.topLeft()) / (view->zoom() * view->screenFactor());
}

} // namespace

// The tests share only the touch device. Those that need a window make their own OpenForm on the
// stack, so pages, zoom and drawings don't carry over from one to the next.
class TestBoard : public QObject
{
    Q_OBJECT
private slots:
    // One touch screen for the whole run, gone before the application object.
    void initTestCase() { m_touch.reset(QTest::createTouchDevice()); }
    void cleanupTestCase() { m_touch.reset(); }
    void pinchArithmetic_data();
    void pinchArithmetic();
    void fingersChangingRestart();
    void coversTheScreenWithLargeButtons();
    void twoFingersPinchAndDrag();
    void buttonsTurnPagesAndZoom();
    void leaves_data();
    void leaves();
    void previewPinches();
    void drawsWithLargeTools();

private:
    // Owned here; the tests borrow the raw pointer with get() for their touch sequences.
    std::unique_ptr<QPointingDevice> m_touch;
};

// Rows give finger positions before and after, and what one update must answer. The anchors are
// the finger itself or the midpoint of the first two fingers, at the start and now.
void TestBoard::pinchArithmetic_data()
{
    QTest::addColumn<QList<QPointF>>("from");
    QTest::addColumn<QList<QPointF>>("to");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("anchorStart");
    QTest::addColumn<QPointF>("anchorNow");
    using P = QPointF;
    QTest::newRow("one finger drags") << QList<P>{P(100, 100)} << QList<P>{P(130, 80)} << 1.0 << P(100, 100)
                                      << P(130, 80);
    // The distance grows from 100 to 200 while the midpoint stays at (150, 100), so this is zoom
    // without drag.
    QTest::newRow("two apart to twice the distance")
        << QList<P>{P(100, 100), P(200, 100)} << QList<P>{P(50, 100), P(250, 100)} << 2.0 << P(150, 100) << P(150, 100);
    QTest::newRow("two together to half") << QList<P>{P(0, 0), P(0, 300)} << QList<P>{P(0, 75), P(0, 225)} << 0.5
                                          << P(0, 150) << P(0, 150);
    // Both fingers move by (40, -10): their distance is unchanged, and only the midpoint moves,
    // from (150, 150) to (190, 140).
    QTest::newRow("two moving together only drag")
        << QList<P>{P(100, 100), P(200, 200)} << QList<P>{P(140, 90), P(240, 190)} << 1.0 << P(150, 150) << P(190, 140);
    // The fingers go from side by side to one above the other, still 100 apart, so only their
    // distance may count and not their direction.
    QTest::newRow("turning does not zoom")
        << QList<P>{P(100, 100), P(200, 100)} << QList<P>{P(150, 50), P(150, 150)} << 1.0 << P(150, 100) << P(150, 100);
    // A starting distance of zero gives no ratio to work with. The zoom must stay at 1 although
    // the fingers end 40 apart.
    QTest::newRow("fingers down on one spot: drag only")
        << QList<P>{P(100, 100), P(100, 100)} << QList<P>{P(80, 100), P(120, 100)} << 1.0 << P(100, 100) << P(100, 100);
    // The first two go from 100 to 300 apart, hence 3, and their midpoint moves from 50 to 150.
    // The third finger's long move would shift both results if it were counted.
    QTest::newRow("a third finger is not followed")
        << QList<P>{P(0, 0), P(100, 0), P(500, 500)} << QList<P>{P(0, 0), P(300, 0), P(900, 900)} << 3.0 << P(50, 0)
        << P(150, 0);
}

void TestBoard::pinchArithmetic()
{
    QFETCH(QList<QPointF>, from);
    QFETCH(QList<QPointF>, to);
    QFETCH(double, zoom);
    QFETCH(QPointF, anchorStart);
    QFETCH(QPointF, anchorNow);
    PinchPan pinch;
    // Starting from a zoom of 1 makes the resulting zoom equal to the ratio of the distances,
    // which is what the rows list.
    pinch.start(from, 1.0);
    // The count stops at two, so the three-finger row expects 2 here.
    QCOMPARE(pinch.fingers(), std::min<int>(from.size(), 2));
    const PinchPan::Step step = pinch.update(to);
    QCOMPARE(step.zoom, zoom);
    QCOMPARE(step.anchorStart, anchorStart);
    QCOMPARE(step.anchorNow, anchorNow);
}

// From the zoom it started at; lifting every finger ends it.
void TestBoard::fingersChangingRestart()
{
    PinchPan pinch;
    QVERIFY(!pinch.active());
    const std::array<QPointF, 2> two{QPointF(0, 0), QPointF(100, 0)};
    pinch.start(two, 1.5);
    const std::array<QPointF, 2> wider{QPointF(0, 0), QPointF(200, 0)};
    // The ratio applies to the starting zoom: 1.5 times 200 / 100 is 3.
    QCOMPARE(pinch.update(wider).zoom, 3.0);
    // Starting with no fingers ends the gesture but keeps the zoom handed over, so a later update
    // answers 3 whatever points it gets.
    pinch.start({}, 3.0);
    QVERIFY(!pinch.active());
    QCOMPARE(pinch.update(wider).zoom, 3.0);
}

// The whole screen, the whole page in view, and every button at least 56 logical pixels across:
// twice as many device pixels at 200 %.
void TestBoard::coversTheScreenWithLargeButtons()
{
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    BoardWindow *board = openBoard(f);
    QVERIFY(board);
    // Full screen and the final geometry may arrive only after the window is first exposed, so
    // both are polled for.
    QTRY_VERIFY(board->isFullScreen());
    QScreen *screen = board->screen();
    QTRY_COMPARE(board->geometry(), screen->geometry());
    const QList<QToolButton *> buttons = board->toolBar()->findChildren<QToolButton *>();
    QVERIFY(!buttons.isEmpty());
    for (QToolButton *button : buttons) {
        if (!button->isVisible())
            continue;   // the bar's own extension button, hidden while everything fits
        QVERIFY2(button->width() >= BoardWindow::kTarget && button->height() >= BoardWindow::kTarget,
                 qPrintable(button->objectName()));
        // The button's rectangle is mapped into the bar's coordinates and must lie wholly inside,
        // so a large button that is cut off at the bar's edge fails too.
        QVERIFY(board->toolBar()->rect().contains(QRect(button->mapTo(board->toolBar(), QPoint()), button->size())));
    }
    PreviewPageView *view = board->pageView();
    QVERIFY(view->viewport()->rect().contains(view->sheetRectInViewport(0)));
    QCOMPARE(f.form->pageView()->zoom(), 1.0);   // the preview keeps its own zoom
}

// Two fingers spread to twice their distance: twice the zoom, the page's spot under their
// midpoint staying under it; then one finger drags the page by its own movement, as far as the
// desk scrolls.
void TestBoard::twoFingersPinchAndDrag()
{
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    BoardWindow *board = openBoard(f);
    QVERIFY(board);
    PreviewPageView *view = board->pageView();
    QWidget *viewport = view->viewport();
    const double before = view->zoom();
    const QPoint mid = view->sheetRectInViewport(0).center();
    const QPointF spot = sheetAt(view, mid);
    QPointingDevice *touch = m_touch.get();
    // A touch sequence is sent when its temporary is destroyed at the end of the statement, so
    // each line is one event carrying both fingers. They start 120 apart and pass 180 to reach
    // 240, twice the distance.
    QTest::touchEvent(viewport, touch).press(0, mid - QPoint(60, 0)).press(1, mid + QPoint(60, 0));
    QTest::touchEvent(viewport, touch).move(0, mid - QPoint(90, 0)).move(1, mid + QPoint(90, 0));
    QTest::touchEvent(viewport, touch).move(0, mid - QPoint(120, 0)).move(1, mid + QPoint(120, 0));
    QTest::touchEvent(viewport, touch).release(0, mid - QPoint(120, 0)).release(1, mid + QPoint(120, 0));
    // The expected value goes through the same clamp as the view's zoom limits, since doubling the
    // opening zoom may pass them.
    QCOMPARE(view->zoom(), PreviewLayout::clampZoom(before * 2));
    const QPointF after = sheetAt(view, mid);
    // Sheet rectangles and finger positions are whole pixels, so the spot is compared within 2
    // layout units instead of exactly.
    QVERIFY2(std::abs(after.x() - spot.x()) < 2 && std::abs(after.y() - spot.y()) < 2,
             qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(spot.x()).arg(spot.y()).arg(after.x()).arg(after.y())));

    const QRect sheet = view->sheetRectInViewport(0);
    QTest::touchEvent(viewport, touch).press(0, mid);
    QTest::touchEvent(viewport, touch).move(0, mid + QPoint(-30, -40));
    QTest::touchEvent(viewport, touch).release(0, mid + QPoint(-30, -40));
    // Down the page it follows the finger; a page narrower than the screen stays centred across.
    QVERIFY(sheet.width() < view->viewport()->width());
    // Of the finger's move by (-30, -40) only the -40 shows. Comparing whole rectangles also
    // proves that one finger leaves the sheet's size alone.
    QCOMPARE(view->sheetRectInViewport(0), sheet.translated(0, -40));
    QCOMPARE(view->zoom(), PreviewLayout::clampZoom(before * 2));
}

void TestBoard::buttonsTurnPagesAndZoom()
{
    OpenForm f;
    // A copy of the first page makes a second one, set before the board opens. With just two
    // pages, "previous" must be off on page 0 and "next" off on page 1.
    std::vector<PreparedPage> pages = f.pages();
    pages.push_back(pages.front());
    f.setPages(pages);
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    BoardWindow *board = openBoard(f);
    QVERIFY(board);
    auto button = [board](const char *name) { return board->findChild<QToolButton *>(QLatin1String(name)); };
    PreviewPageView *view = board->pageView();
    QCOMPARE(view->currentPage(), 0);
    QVERIFY(!button("boardPrevious")->isEnabled());
    QTest::mouseClick(button("boardNext"), Qt::LeftButton);
    QCOMPARE(view->currentPage(), 1);
    QVERIFY(!button("boardNext")->isEnabled());
    // True size gives a known zoom of 1, from which one step in must land on 1.25.
    QTest::mouseClick(button("boardTrueSize"), Qt::LeftButton);
    QCOMPARE(view->zoom(), 1.0);
    QTest::mouseClick(button("boardZoomIn"), Qt::LeftButton);
    QCOMPARE(view->zoom(), 1.25);
    // Page 1 is still current and now enlarged, so this checks that the fit is worked out again
    // for the page in view.
    QTest::mouseClick(button("boardWholePage"), Qt::LeftButton);
    QVERIFY(view->viewport()->rect().contains(view->sheetRectInViewport(view->currentPage())));
}

// The value picks the branch in leaves(); anything other than "esc" and "f11" clicks the button.
void TestBoard::leaves_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << QStringLiteral("esc");
    QTest::newRow("F11") << QStringLiteral("f11");
    QTest::newRow("Çık") << QStringLiteral("button");
}

// Leaving closes the board and only the board.
void TestBoard::leaves()
{
    QFETCH(QString, how);
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // QPointer turns null when the board is destroyed, so the wait below proves that the window is
    // deleted and not merely hidden.
    QPointer<BoardWindow> board = openBoard(f);
    QVERIFY(board);
    // Qt matches window shortcuts only in the active window, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(board));
    if (how == QLatin1String("esc"))
        QTest::keyClick(board->pageView(), Qt::Key_Escape);
    else if (how == QLatin1String("f11"))
        QTest::keyClick(board->pageView(), Qt::Key_F11);
    else
        QTest::mouseClick(board->findChild<QToolButton *>(QStringLiteral("boardLeave")), Qt::LeftButton);
    QTRY_VERIFY(!board);
    QVERIFY(f.form->isVisible());
}

// The preview's own desk takes the same fingers; its zoom box follows.
void TestBoard::previewPinches()
{
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    PreviewPageView *view = f.form->pageView();
    const QPoint mid = view->viewport()->rect().center();
    QPointingDevice *touch = m_touch.get();
    // The fingers close from 200 to 150 apart, a ratio of 0.75, which takes the preview from 1 to
    // 75 %.
    QTest::touchEvent(view->viewport(), touch).press(0, mid - QPoint(100, 0)).press(1, mid + QPoint(100, 0));
    QTest::touchEvent(view->viewport(), touch).move(0, mid - QPoint(75, 0)).move(1, mid + QPoint(75, 0));
    QTest::touchEvent(view->viewport(), touch).release(0, mid - QPoint(75, 0)).release(1, mid + QPoint(75, 0));
    QCOMPARE(view->zoom(), 0.75);
    QCOMPARE(f.child<QComboBox>("pbZoom")->currentText(), QStringLiteral("%75"));
}

// Written out instead of QTEST_MAIN so that the settings folder is in place before the application
// object exists. The folder is declared first and therefore removed last, after the test and the
// application are gone.
int main(int argc, char **argv)
{
    QTemporaryDir settings;
    if (!settings.isValid())
        qFatal("no folder for the settings");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    TestBoard test;
    return QTest::qExec(&test, argc, argv);
}

// While "Düzenle" is on, the bar holds the drawing tools, the colours, undo and redo as large
// buttons working the preview's own tool: a finger taps a tool and a colour, then draws a segment
// from dot to dot on the template's page; undo and redo take it back and bring it again.
void TestBoard::drawsWithLargeTools()
{
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Editing is switched on before the board opens, so the board has to pick up a mode that is
    // already active.
    f.action("pbEdit")->trigger();
    QVERIFY(f.action("pbEdit")->isChecked());
    BoardWindow *board = openBoard(f);
    QVERIFY(board);
    QTRY_VERIFY(board->isFullScreen());
    auto button = [board](const char *name) { return board->findChild<QToolButton *>(QLatin1String(name)); };
    // Here a hidden or missing button is a failure, named in the message, whereas
    // coversTheScreenWithLargeButtons() skips hidden ones.
    for (const char *name : {"boardDrawPoint", "boardDrawSegment", "boardDrawPolygon", "boardDrawPen", "boardDrawEraser",
                             "boardColourBlack", "boardColourRed", "boardColourGreen", "boardUndo", "boardRedo",
                             "boardLeave"}) {
        QToolButton *b = button(name);
        QVERIFY2(b && b->isVisible(), name);
        QVERIFY2(b->width() >= BoardWindow::kTarget && b->height() >= BoardWindow::kTarget, name);
        QVERIFY2(board->toolBar()->rect().contains(QRect(b->mapTo(board->toolBar(), QPoint()), b->size())), name);
    }
    QVERIFY(!button("boardUndo")->isEnabled());

    QPointingDevice *touch = m_touch.get();
    // Press and release at the centre go out as two separate touch events, so the buttons are
    // tested by finger and not through mouseClick.
    const auto tap = [touch](QWidget *widget) {
        const QPoint centre = widget->rect().center();
        QTest::touchEvent(widget, touch).press(0, centre);
        QTest::touchEvent(widget, touch).release(0, centre);
    };
    tap(button("boardDrawSegment"));
    tap(button("boardColourRed"));
    QVERIFY(button("boardDrawSegment")->isChecked());
    QVERIFY(button("boardColourRed")->isChecked());
    // The preview's own bar shows the same choice.
    auto *bar = f.form->findChild<DrawingBar *>();
    QVERIFY(bar);
    QVERIFY(bar->toolAction(DrawingTool::Tool::Segment)->isChecked());
    QVERIFY(f.form->findChild<QAction *>(QStringLiteral("colourRed"))->isChecked());

    PreviewPageView *view = board->pageView();
    QWidget *viewport = view->viewport();
    const grid::Lattice lattice = gridlayers::latticeOf(
        *gridlayers::templateLayer(QStringLiteral("kare"), f.pages().front()));
    // The reverse of sheetAt(): a dot goes from lattice steps to millimetres, to layout units, to
    // viewport pixels. Zoom and sheet position are read on each call, so the result fits the view
    // as it is at that moment.
    const auto at = [&](int u, int row) {
        const QPointF mm = shapes::sheetMm(lattice, QPointF(u, row));
        const double scale = view->zoom() * view->screenFactor();
        return view->sheetRectInViewport(0).topLeft()
               + (QPointF(units::mmToLayout(mm.x()), units::mmToLayout(mm.y())) * scale).toPoint();
    };
    // The finger passes (2, 1), halfway along the line to (4, 2). The drawn segment must keep only
    // its two ends.
    QTest::touchEvent(viewport, touch).press(0, at(0, 0));
    QTest::touchEvent(viewport, touch).move(0, at(2, 1));
    QTest::touchEvent(viewport, touch).move(0, at(4, 2));
    QTest::touchEvent(viewport, touch).release(0, at(4, 2));
    QTRY_COMPARE(f.pages().front().Layers.size(), std::size_t(1));
    // Refers to shapes inside the page's layer, which undo removes; the checks after undo
    // therefore read f.pages() again.
    const std::vector<Shape> &drawn = f.pages().front().Layers.front().Shapes;
    QCOMPARE(drawn.size(), std::size_t(1));
    QCOMPARE(drawn.front().Kind, shapes::Kind::Segment);
    QCOMPARE(drawn.front().Colour, shapes::Colour::Red);
    // Points are stored as lattice steps, not pixels, so they compare exactly. The outer
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(drawn.front().Points, (std::vector<shapes::Step>{{0, 0}, {4, 2}}));

    QVERIFY(button("boardUndo")->isEnabled());
    tap(button("boardUndo"));
    // Undoing the first shape must take away the layer made for it as well, not leave an empty one
    // behind.
    QVERIFY(f.pages().front().Layers.empty());
    QVERIFY(button("boardRedo")->isEnabled());
    tap(button("boardRedo"));
    QCOMPARE(f.pages().front().Layers.size(), std::size_t(1));
    QCOMPARE(f.pages().front().Layers.front().Shapes.size(), std::size_t(1));
}

#include "tst_board.moc"
