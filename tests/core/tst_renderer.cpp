/*
 * Draws prepared pages into images and checks the pixels, from the rounding of boxes and pens to
 * dots, lines, text, layers and huge dashed outlines. A test builds a page from a template or from
 * single objects, sets the scale and origin in RenderParams, and has it drawn on white paper;
 * whatever is not white then counts as ink. Expected pixels come from worked numbers, from the
 * geometry of an ellipse, or from a second drawing by another route: without stamps, from a flat
 * object list, over the whole area, or with dashes laid one by one. The helpers ahead of the class
 * hold no state, so each test stands on its own page and images.
 */
#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPicture>
#include <QTest>

// QtTest keeps table cells as QMetaType values, so these types are declared for use in addColumn
// and QFETCH.
Q_DECLARE_METATYPE(PageObject)
Q_DECLARE_METATYPE(HAlignment)
Q_DECLARE_METATYPE(std::vector<PageObject>)
Q_DECLARE_METATYPE(std::vector<std::vector<PageObject>>)

namespace {

// qRgb sets the alpha to 255, as QImage::pixel() does for an RGB32 image, so the values can be
// compared directly.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

// Builds and prepares the template anew on each call, so a test may change the page it gets.
PreparedPage prepared(const QString &component)
{
    return preparePage(templates::buildPage(component));
}

// Only the objects are set: the sheet and its margins are PreparedPage's defaults, and there are
// no layers unless a test adds them.
PreparedPage pageOf(std::vector<PageObject> objects)
{
    PreparedPage page;
    page.Objects = std::move(objects);
    return page;
}

// The window text colour is fixed here, black unless given, so that the results do not hang on the
// desktop's palette. A test that wants the palette looked up sets an invalid colour afterwards.
RenderParams paramsAt(const PreparedPage &page, double scale, QColor windowText = Qt::black)
{
    RenderParams p = RenderParams::forSheet(page, QPointF(0, 0), scale, scale);
    p.windowText = windowText;
    return p;
}

// The page drawn on white paper; size is the whole sheet unless given.
QImage draw(const PreparedPage &page, const RenderParams &params, QSize size = {})
{
    if (size.isEmpty())
        size = sheetSize(page, params.scaleX, params.scaleY).toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    drawPreparedPage(painter, page, params);
    return image;
}

// The smallest rectangle round the ink in region, found by uniting single pixels. Without ink it
// stays null, so isValid() on the result answers whether something was drawn. The region is cut to
// the image first, so callers may pass one that reaches over the edge.
QRect inkBounds(const QImage &image, const QRect &region)
{
    QRect bounds;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != kWhite)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// X1 and Y1 are the last pixels of the box, and a QRect made from two points includes both as
// well: 38 to 43 gives a width of 6.
QRect boxRect(const DeviceBox &b) { return QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)); }

// Where a point lies against the ellipse inscribed in r. Curves are drawn flattened into short
// chords, so points within a fifth of a pixel of the curve may fall either way.
enum class Side { Inside, Outside, OnCurve };
Side ellipseSide(const QRectF &r, double px, double py)
{
    // An ellipse inset by a pen that fills its box has no inside. Returning here also keeps the
    // half axes below from being zero divisors.
    if (r.width() <= 0 || r.height() <= 0)
        return Side::Outside;
    const double a = r.width() / 2, b = r.height() / 2;
    const double dx = (px - r.center().x()) / a;
    const double dy = (py - r.center().y()) / b;
    const double f = std::sqrt(dx * dx + dy * dy);
    if (std::abs(f - 1.0) * std::min(a, b) < 0.2)
        return Side::OnCurve;
    return f < 1.0 ? Side::Inside : Side::Outside;
}

// Counts the pixels that are not white; each comparison adds 0 or 1.
qint64 inkCount(const QImage &image)
{
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != kWhite;
    return n;
}

// The loops follow the size of a, so b must be at least as large; the callers pass images of one
// size.
qint64 differing(const QImage &a, const QImage &b)
{
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A white-filled shape or a line with a patterned black frame.
PageObject patterned(bool ellipse, bool line, double left, double top, double width, double height,
                     double frameWidth, FrameStyle style)
{
    // Geometry and frame are set on a bare ViewBase, so the line and the shape take them over in
    // the same way.
    ViewBase view;
    view.Left = left;
    view.Top = top;
    view.Width = width;
    view.Height = height;
    view.Frame.Width = frameWidth;
    view.Frame.Style = style;
    if (line) {
        TfrxLineView l;
        // Assigns the base part only: the members TfrxLineView adds keep their defaults.
        static_cast<ViewBase &>(l) = view;
        // The line runs from the box's top left corner to its bottom right one. The ellipse
        // argument has no say for a line.
        l.Diagonal = true;
        return l;
    }
    TfrxShapeView shape;
    static_cast<ViewBase &>(shape) = view;
    shape.Shape = ellipse ? ShapeKind::skEllipse : ShapeKind::skRectangle;
    // White on white paper is no ink, so what the tests count is the outline alone.
    shape.Color = PageColor::rgb(0xffffff);
    return shape;
}

// The slow way: the whole outline sampled densely from its start, every dash of the pattern
// laid along it by the sampled length, all of them stroked.
QImage slowOutline(const PageObject &object, const RenderParams &params, QSize size)
{
    const ViewBase &view = viewOf(object);
    const DeviceBox b = deviceBox(view, params);
    // Box and pen come from the renderer's own rounding, so the comparison is about where the
    // dashes fall and not about how a box is rounded.
    const int w = penWidth(view.Frame.Width, params.scaleX);
    QPainterPath outline;
    if (std::holds_alternative<TfrxLineView>(object)) {
        // Half a pixel moves the ends from pixel corners to pixel centres.
        outline.moveTo(b.X + 0.5, b.Y + 0.5);
        outline.lineTo(b.X1 + 0.5, b.Y1 + 0.5);
    } else {
        // The added point turns the last pixel, which is inclusive, into the outer edge. With the
        // pen's middle half its width inside, the stroke ends at the box: pixels 38 to 43 and a
        // pen of 1 give a box from 38 to 44 and a centre line from 38.5 to 43.5.
        const QRectF box(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1) + QPoint(1, 1));
        const QRectF centre = box.adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
        if (std::get<TfrxShapeView>(object).Shape == ShapeKind::skEllipse)
            outline.addEllipse(centre);
        else
            outline.addRect(centre);
    }
    // The outline as a chain of points in drawing order. The first point is where the dash pattern
    // starts, so the order must be the path's own.
    std::vector<QPointF> points;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.isMoveTo()) {
            points.push_back(e);
        } else if (e.isLineTo()) {
            points.push_back(e);
        } else if (e.isCurveTo()) {
            // Qt stores a cubic curve as three elements: this one is the first control point, and
            // the next two are the second control point and the end. That is why i skips two at
            // the end of the branch.
            const QPointF p0 = points.back(), p1 = e, p2 = outline.elementAt(i + 1), p3 = outline.elementAt(i + 2);
            // For the largest ellipse, 100000 pixels across, a quarter is about 78500 pixels long,
            // so a chord is about 1.6 pixels and its distance from the true curve is negligible.
            constexpr int kSamples = 50000;
            for (int k = 1; k <= kSamples; ++k) {
                const double u = double(k) / kSamples, v = 1 - u;
                points.push_back(v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3);
            }
            i += 2;
        }
    }
    // Lengths in pen widths, dashes at the even places and gaps at the odd ones.
    QList<qreal> pattern;
    switch (view.Frame.Style) {
    // One dash that does not end: taking a step from 1e300 leaves the double unchanged, so the gap
    // of zero is not reached.
    case FrameStyle::fsSolid: pattern = {1e300, 0}; break;
    case FrameStyle::fsDash: pattern = {4, 2}; break;
    case FrameStyle::fsDot: pattern = {1, 2}; break;
    case FrameStyle::fsDashDot: pattern = {4, 2, 1, 2}; break;
    case FrameStyle::fsDashDotDot: pattern = {4, 2, 1, 2, 1, 2}; break;
    }
    QPainterPath dashes;
    // The image widened by two pen widths and two pixels on each side. A stroke reaches half a pen
    // width from its centre line, so a piece left out could not have touched the image.
    const QRectF near = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-2 * w - 2, -2 * w - 2, 2 * w + 2, 2 * w + 2);
    qsizetype j = 0;
    // Carried from one chord to the next, so the pattern runs on round corners and along curves
    // without starting afresh.
    double left = pattern[0] * w;   // of the current pattern entry
    for (std::size_t k = 1; k < points.size(); ++k) {
        QPointF from = points[k - 1];
        const QPointF to = points[k];
        double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        // Each round takes the shorter of the rest of the entry and the rest of the chord. With a
        // pen of 2 and dots, a dash is 2 pixels and a gap 4: a first chord of 5 gives 2 drawn and
        // 3 empty, and the last pixel of the gap falls in the next chord. When the step is the
        // whole rest of the chord, length becomes exactly 0 and the loop ends.
        while (length > 0) {
            const double step = std::min(left, length);
            const QPointF next = from + (to - from) * (step / length);
            // The painter gives up on paths of this size: only pieces near the image go in.
            if (j % 2 == 0 && near.intersects(QRectF(from, next).normalized().adjusted(-1, -1, 1, 1))) {
                // A dash that bends over several chords stays one subpath, so its parts are joined
                // and not cut off flat at each point. An empty path reports 0,0 as its position;
                // the element count covers a first dash that starts just there.
                if (dashes.currentPosition() != from || dashes.elementCount() == 0)
                    dashes.moveTo(from);
                dashes.lineTo(next);
            }
            from = next;
            length -= step;
            left -= step;
            if (left <= 0) {
                j = (j + 1) % pattern.size();
                left = pattern[j] * w;
            }
        }
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    // The gaps are already in the path, so the pen is solid. Flat caps add nothing to the length
    // of a dash.
    painter.strokePath(dashes, QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    return image;
}

} // namespace

class TestRenderer : public QObject
{
    Q_OBJECT
private slots:
    void deviceBoxes_data();
    void deviceBoxes();
    void pens_data();
    void pens();
    void everyDotCoversItsBox_data();
    void everyDotCoversItsBox();
    void dotIsItsInscribedEllipse_data();
    void dotIsItsInscribedEllipse();
    void stampsMatchDirectDrawing_data();
    void stampsMatchDirectDrawing();
    void manySizesAndLargeShapesDrawLikeDirect();
    void barsAreSolidAndReachIntoTheMargin();
    void linesFollowTheirEdge_data();
    void linesFollowTheirEdge();
    void blankPageDrawsNothing();
    void textBoxFillBordersAndText();
    void textBoxFaceAndAlignment_data();
    void textBoxFaceAndAlignment();
    void longTextIsCutToWhatShows_data();
    void longTextIsCutToWhatShows();
    void laterObjectsDrawOverEarlier();
    void layersDrawFirstInOrder_data();
    void layersDrawFirstInOrder();
    void windowTextFollowsThePalette();
    void exposedAreaDrawsTheSamePixels();
    void printingLeavesOutNonPrintable();
    void partlyVisibleOutlinesMatchTheWholeStroke_data();
    void partlyVisibleOutlinesMatchTheWholeStroke();
    void outlinesDoNotDependOnTheArea_data();
    void outlinesDoNotDependOnTheArea();
    void hugeFilledEllipseMatchesTheWholeFill();
    void aCoveringObjectHidesWhatIsUnder();
    void oneShapeWhereOutlineAndFillAgree();
};

// The edges are worked out in layout units from the sheet corner, multiplied by the scale and
// rounded. The bar's top at 100 % is 37.80 - 5 = 32.80, which gives 33; its bottom is 32.80 + 1050
// = 1082.80, which gives 1083.
void TestRenderer::deviceBoxes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QRect>("expected");   // X, Y to X1, Y1 inclusive
    // Origin at the square grids' margins, 37.80 layout units from the sheet corner.
    QTest::newRow("first dot at 100 %") << 1.0 << 0.0 << 0.0 << 5.0 << 5.0 << QRect(QPoint(38, 38), QPoint(43, 43));
    QTest::newRow("last dot at 100 %") << 1.0 << 720.0 << 1020.0 << 5.0 << 5.0
                                       << QRect(QPoint(758, 1058), QPoint(763, 1063));
    QTest::newRow("bar into the top margin") << 1.0 << 360.0 << -5.0 << 5.0 << 1050.0
                                             << QRect(QPoint(398, 33), QPoint(403, 1083));
    // Both edges are rounded by themselves, not the width, so equal dots may differ by a pixel.
    // This one runs from 37.80 * 6.25 = 236.25 to 42.80 * 6.25 = 267.5, pixels 236 to 268, which
    // makes 33. The next runs from 423.75 to 455, pixels 424 to 455, which makes 32.
    QTest::newRow("first dot at 600 dpi") << 6.25 << 0.0 << 0.0 << 5.0 << 5.0
                                          << QRect(QPoint(236, 236), QPoint(268, 268));
    QTest::newRow("second dot at 600 dpi") << 6.25 << 30.0 << 0.0 << 5.0 << 5.0
                                           << QRect(QPoint(424, 236), QPoint(455, 268));
    QTest::newRow("zoom 150 %") << 1.5 << 30.0 << 30.0 << 5.0 << 5.0 << QRect(QPoint(102, 102), QPoint(109, 109));
}

void TestRenderer::deviceBoxes()
{
    QFETCH(double, scale);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QRect, expected);
    // The page is there for its margins, which give the origin; its own objects play no part.
    const PreparedPage page = prepared(QStringLiteral("frxReport1"));
    ViewBase view;
    view.Left = left;
    view.Top = top;
    view.Width = width;
    view.Height = height;
    QCOMPARE(boxRect(deviceBox(view, paramsAt(page, scale))), expected);
}

void TestRenderer::pens_data()
{
    QTest::addColumn<double>("frameWidth");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("expected");
    QTest::newRow("100 %") << 1.0 << 1.0 << 1;
    QTest::newRow("600 dpi") << 1.0 << 6.25 << 6;
    // 12.5 is a tie and goes to the even 12; rounding halves up would give 13.
    QTest::newRow("1200 dpi") << 1.0 << 12.5 << 12;
    QTest::newRow("25 %, at least one pixel") << 1.0 << 0.25 << 1;
    QTest::newRow("half to even, down") << 1.0 << 2.5 << 2;
    QTest::newRow("half to even, up") << 1.0 << 3.5 << 4;
    // A frame of width zero still gets a visible line of one pixel.
    QTest::newRow("zero width") << 0.0 << 6.25 << 1;
}

void TestRenderer::pens()
{
    QFETCH(double, frameWidth);
    QFETCH(double, scale);
    QFETCH(int, expected);
    QCOMPARE(penWidth(frameWidth, scale), expected);
}

void TestRenderer::everyDotCoversItsBox_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<double>("scale");
    QTest::newRow("kare 100 %") << "frxReport1" << 1.0;
    QTest::newRow("izometrik 100 %") << "frxReport2" << 1.0;
    QTest::newRow("izometrik-eksen 300 dpi") << "frxReport4" << 3.125;
    QTest::newRow("kare 600 dpi") << "frxReport1" << 6.25;
}

void TestRenderer::everyDotCoversItsBox()
{
    QFETCH(QString, component);
    QFETCH(double, scale);
    // A copy of its own, since the lines are taken out of it below.
    PreparedPage page = prepared(component);
    // Lines would touch dots; keep the dots only.
    std::erase_if(page.Objects, [](const PageObject &o) { return !std::holds_alternative<TfrxShapeView>(o); });
    const RenderParams params = paramsAt(page, scale);
    const QImage image = draw(page, params);
    for (const PageObject &o : page.Objects) {
        const QRect box = boxRect(deviceBox(viewOf(o), params));
        // Three layout units round the box, rounded up to pixels: 10 at 300 dpi. The ink found
        // there has to be the box exactly, so a dot that is too small, shifted or spilling over
        // fails, and so would a neighbour reaching into the strip.
        const int margin = int(std::ceil(3 * scale));
        QCOMPARE(inkBounds(image, box.adjusted(-margin, -margin, margin, margin)), box);
    }
    if (scale == 1.0) {
        // Given here as position and size: the same pixels as 38 to 43 in the table of boxes.
        QCOMPARE(boxRect(deviceBox(viewOf(page.Objects.front()), params)), QRect(38, 38, 6, 6));
        // A 6 x 6 dot: rows 0 and 5 hold four pixels, the four rows between six.
        QCOMPARE(image.pixel(38, 38), kWhite);
        QCOMPARE(image.pixel(39, 38), kBlack);
        QCOMPARE(image.pixel(38, 39), kBlack);
    }
}

void TestRenderer::dotIsItsInscribedEllipse_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("300 dpi") << 3.125;
    QTest::newRow("400 %") << 4.0;
    QTest::newRow("600 dpi") << 6.25;
    QTest::newRow("1200 dpi") << 12.5;
}

void TestRenderer::dotIsItsInscribedEllipse()
{
    QFETCH(double, scale);
    // A dot filled red, so the black outline shows: it is the outer pen-width pixels of the
    // ellipse inscribed in the pixel box, the fill the ellipse inset by the pen.
    const PreparedPage page = pageOf({makeDot(QStringLiteral("Shape1"), 0, 0), makeDot(QStringLiteral("Shape2"), 30.4, 0)});
    // The stamped and the direct drawing are both held against the geometry, so an error they
    // share would show as well.
    for (bool stamp : {true, false}) {
        RenderParams params = paramsAt(page, scale, QColor(kRed));
        params.stampDots = stamp;
        const QImage image = draw(page, params, QSize(int(80 * scale), int(60 * scale)));
        const int w = penWidth(1, scale);
        for (const PageObject &o : page.Objects) {
            const QRect box = boxRect(deviceBox(viewOf(o), params));
            const QRectF outer(box.x(), box.y(), box.width(), box.height());
            const QRectF inner = outer.adjusted(w, w, -w, -w);
            // Two pixels more on each side, to catch ink outside the box.
            for (int y = box.top() - 2; y <= box.bottom() + 2; ++y)
                for (int x = box.left() - 2; x <= box.right() + 2; ++x) {
                    // Pixels are judged at their centres, hence the halves. Within this loop o and
                    // i are the sides of the outer and the inner ellipse; o hides the page object
                    // of the loop outside.
                    const Side o = ellipseSide(outer, x + 0.5, y + 0.5);
                    const Side i = ellipseSide(inner, x + 0.5, y + 0.5);
                    // Near either curve the colour may go both ways, so such a pixel proves
                    // nothing.
                    if (o == Side::OnCurve || i == Side::OnCurve)
                        continue;
                    const QRgb expected = o == Side::Outside ? kWhite : i == Side::Inside ? kRed : kBlack;
                    if (image.pixel(x, y) != expected)
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 (stamp %3)").arg(x).arg(y).arg(stamp)));
                }
        }
    }
    // The loop above leaves out pixels close to a curve. In the middle row the count is exact, so
    // here the outline's thickness is pinned to the pixel, with white before it and the fill after
    // it.
    if (scale == 6.25) {
        // The outline is 6 pixels thick: along the middle row, 6 black pixels then the fill.
        RenderParams params = paramsAt(page, scale, QColor(kRed));
        const QImage image = draw(page, params, QSize(600, 400));
        const QRect box = boxRect(deviceBox(viewOf(page.Objects[0]), params));
        const int y = box.center().y();
        for (int x = box.left(); x < box.left() + 6; ++x)
            QCOMPARE(image.pixel(x, y), kBlack);
        QCOMPARE(image.pixel(box.left() + 6, y), kRed);
        QCOMPARE(image.pixel(box.left() - 1, y), kWhite);
    }
}

void TestRenderer::stampsMatchDirectDrawing_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("shift");   // moves the sheet so that a part of it fits the image
    QTest::newRow("izometrik-eksen 100 %") << "frxReport4" << 1.0 << QPointF();
    QTest::newRow("izometrik-eksen 133 %") << "frxReport4" << 1.33 << QPointF();
    QTest::newRow("kare-eksen 600 dpi, top left") << "frxReport3" << 6.25 << QPointF();
    // A negative shift moves the sheet up and to the left, so the image shows its middle. The
    // fractions put the origin between pixels.
    QTest::newRow("izometrik-eksen 600 dpi, middle") << "frxReport4" << 6.25 << QPointF(-1900.5, -2900.25);
    QTest::newRow("izometrik 1200 dpi") << "frxReport2" << 12.5 << QPointF(-3000, -6000);
}

void TestRenderer::stampsMatchDirectDrawing()
{
    QFETCH(QString, component);
    QFETCH(double, scale);
    QFETCH(QPointF, shift);
    const PreparedPage page = prepared(component);
    RenderParams params = RenderParams::forSheet(page, shift, scale, scale);
    // Neither black nor white, so a fill taking the outline's colour in only one of the two
    // drawings shows as a difference.
    params.windowText = QColor(40, 90, 200);
    // High scales compare a window of at most 1600 x 1600 pixels and not the whole sheet, which
    // keeps images and time small.
    const QSize size = sheetSize(page, scale, scale).toSize().boundedTo(QSize(1600, 1600));
    const QImage stamped = draw(page, params, size);
    params.stampDots = false;
    const QImage direct = draw(page, params, size);
    QVERIFY(stamped == direct);
    // Two blank images would be equal too, so there has to be ink.
    QVERIFY(inkBounds(direct, direct.rect()).isValid());
}

// More sizes than the stamps keep, and shapes far larger than a dot: all drawn, the same pixels.
void TestRenderer::manySizesAndLargeShapesDrawLikeDirect()
{
    // Starts from a normal dot and changes only its size, so the colours and frame stay those of a
    // dot.
    const auto dot = [](int n, double left, double top, double width, double height) {
        TfrxShapeView shape = makeDot(QStringLiteral("Shape%1").arg(n), left, top);
        shape.Width = width;
        shape.Height = height;
        return shape;
    };
    std::vector<PageObject> objects;
    // Eight columns and five rows, each dot of another size: widths from 3 to 32.25 in steps 40
    // wide, heights from 4 to 43 in steps 60 high, so they do not overlap. The last row ends at
    // 250 + 43 = 293, above the large dot that starts at 300.
    for (int i = 0; i < 40; ++i)
        objects.push_back(dot(i + 1, 10 + (i % 8) * 40, 10 + (i / 8) * 60, 3 + i * 0.75, 4 + i));
    objects.push_back(dot(41, 300, 300, 400, 350));
    const PreparedPage page = pageOf(std::move(objects));
    RenderParams params = paramsAt(page, 1.0);
    // With the origin at the image's corner and a scale of 1, layout units are pixel numbers.
    params.origin = QPointF(0, 0);
    const QImage stamped = draw(page, params, QSize(800, 800));
    params.stampDots = false;
    QVERIFY(stamped == draw(page, params, QSize(800, 800)));
    // The large dot covers 300 to 700 across and 300 to 650 down. No small dot reaches this
    // region, so the bounds are those of the large one.
    QCOMPARE(inkBounds(stamped, QRect(300, 300, 500, 500)).size(), QSize(401, 351));   // both ends included
}

void TestRenderer::barsAreSolidAndReachIntoTheMargin()
{
    const PreparedPage page = prepared(QStringLiteral("frxReport3"));
    for (double scale : {1.0, 3.125}) {
        // Window text is red here, so the black found below must come from the bars and the line
        // themselves.
        const RenderParams params = paramsAt(page, scale, QColor(kRed));
        const QImage image = draw(page, params);
        // Fixed places in frxReport3's object list: 879 and 880 are the bars, 840 further down is
        // Line1. Objects added to the template ahead of them would move these numbers.
        for (int k : {879, 880}) {
            const QRect box = boxRect(deviceBox(viewOf(page.Objects[k]), params));
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    QCOMPARE(image.pixel(x, y), kBlack);
        }
        // Shape1051 and Line1 start at Top -5: above the margin corner's row, they are drawn.
        const int marginRow = units::toDevicePixel(params.origin.y(), 0, scale);
        const QRect bar = boxRect(deviceBox(viewOf(page.Objects[879]), params));
        const QRect line1 = boxRect(deviceBox(viewOf(page.Objects[840]), params));
        // Five layout units above the margin are about 5 pixels at 100 % and 15 or 16 at 300 dpi;
        // asking for more than 3 leaves room for rounding.
        QVERIFY(bar.top() < marginRow - 3);
        QCOMPARE(image.pixel(bar.left(), bar.top()), kBlack);
        QCOMPARE(image.pixel(line1.left(), line1.top()), kBlack);
        // The row above the box is empty, so the bar begins at its box and not earlier.
        QCOMPARE(image.pixel(bar.left(), bar.top() - 1), kWhite);
    }
}

void TestRenderer::linesFollowTheirEdge_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QRect>("expected");
    // Vertical line Left 10, Top 20, Height 30; horizontal Left 10, Top 20, Width 30; the page
    // origin is at the sheet corner plus 10 mm (37.7953).
    QTest::newRow("vertical, 1 px") << 1.0 << true << QRect(QPoint(48, 58), QPoint(48, 88));
    QTest::newRow("horizontal, 1 px") << 1.0 << false << QRect(QPoint(48, 58), QPoint(78, 58));
    // Pen 4 px centred on the line's pixel: one before, two after.
    QTest::newRow("vertical, 4 px") << 4.0 << true << QRect(QPoint(190, 231), QPoint(193, 351));
    // The row is 57.7953 * 6.25 = 361.2, so 361; a pen of 6 covers two rows before it and three
    // after, 359 to 364. Across, 47.7953 * 6.25 = 298.7 gives 299 and 77.7953 * 6.25 = 486.2 gives
    // 486: the pen does not lengthen the line.
    QTest::newRow("horizontal, 6 px") << 6.25 << false << QRect(QPoint(299, 359), QPoint(486, 364));
}

void TestRenderer::linesFollowTheirEdge()
{
    QFETCH(double, scale);
    QFETCH(bool, vertical);
    QFETCH(QRect, expected);
    const TfrxLineView line = vertical ? makeVerticalLine(QStringLiteral("Line1"), 10, 20, 30)
                                       : makeHorizontalLine(QStringLiteral("Line1"), 10, 20, 30);
    const PreparedPage page = pageOf({line});
    const QImage image = draw(page, paramsAt(page, scale), QSize(int(100 * scale), int(100 * scale)));
    const QRect ink = inkBounds(image, image.rect());
    QCOMPARE(ink, expected);
    // Bounds alone would also fit a line with gaps, so each pixel within them is checked.
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            QCOMPARE(image.pixel(x, y), kBlack);
}

void TestRenderer::blankPageDrawsNothing()
{
    const PreparedPage page = prepared(QStringLiteral("frxReport5"));
    for (double scale : {1.0, 6.25}) {
        // Looks at the top left 300 x 100 layout units, margin corner included, at both scales.
        const QImage image = draw(page, paramsAt(page, scale), QSize(int(300 * scale), int(100 * scale)));
        QVERIFY(!inkBounds(image, image.rect()).isValid());
    }
}

void TestRenderer::textBoxFillBordersAndText()
{
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.Left = 10;
    memo.Top = 10;
    memo.Width = 100;
    memo.Height = 40;
    memo.Color = PageColor::rgb(0xff0000);
    // Only two of the four sides, so a border drawn on the wrong side shows against the red fill.
    memo.Frame.Typ = FrameType::ftLeft | FrameType::ftBottom;
    PreparedPage page = pageOf({memo});
    const RenderParams params = paramsAt(page, 1.0);
    const QRect box = boxRect(deviceBox(memo, params));
    QImage image = draw(page, params, QSize(200, 120));
    QCOMPARE(image.pixel(box.center()), kRed);              // filled
    QCOMPARE(image.pixel(box.left(), box.center().y()), kBlack);   // left border
    QCOMPARE(image.pixel(box.center().x(), box.bottom()), kBlack); // bottom border
    QCOMPARE(image.pixel(box.center().x(), box.top()), kRed);      // no top border
    QCOMPARE(image.pixel(box.right(), box.center().y()), kRed);    // no right border
    // The borders lie inside the box: nothing is drawn beyond the fill.
    QCOMPARE(inkBounds(image, image.rect()), box);

    // Text is drawn, inside the box.
    std::get<TfrxMemoView>(page.Objects[0]).Memo = QStringLiteral("Ölçek 1:1");
    std::get<TfrxMemoView>(page.Objects[0]).Color = clNone;
    image = draw(page, params, QSize(200, 120));
    const QRect ink = inkBounds(image, image.rect().adjusted(0, 0, 0, -1));
    QVERIFY(ink.isValid());
    QVERIFY(box.contains(ink));
    QVERIFY(ink.width() > 20);
}

void TestRenderer::textBoxFaceAndAlignment_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<HAlignment>("align");
    QTest::addColumn<double>("scale");
    QTest::newRow("10 pt left") << 10.0 << HAlignment::haLeft << 1.0;
    QTest::newRow("6 pt centred") << 6.0 << HAlignment::haCenter << 1.0;
    QTest::newRow("7.5 pt right, 300 dpi") << 7.5 << HAlignment::haRight << 3.125;
    QTest::newRow("1 pt centred, 600 dpi") << 1.0 << HAlignment::haCenter << 6.25;
}

// A text box's face size sets the glyphs' height; its alignment puts the text against the left
// or right inset (2 layout units) or centred between them.
void TestRenderer::textBoxFaceAndAlignment()
{
    QFETCH(double, points);
    QFETCH(HAlignment, align);
    QFETCH(double, scale);
    TfrxMemoView memo;
    memo.Left = 10;
    memo.Top = 10;
    memo.Width = 120;
    memo.Height = 20;
    // A minus sign and digits have no descenders, so the height of the ink is the height of a
    // digit.
    memo.Memo = QStringLiteral("-27");
    memo.FontSize = points;
    memo.HAlign = align;
    const PreparedPage page = pageOf({memo});
    const RenderParams params = paramsAt(page, scale);
    const QRect box = boxRect(deviceBox(memo, params));
    // The box's position plus its size plus 20 layout units, so text running out to the right or
    // below would still land on the image and be caught.
    const QImage image = draw(page, params, box.size() + QSize(int(20 * scale), int(20 * scale)) + QSize(box.left(), box.top()));
    const QRect ink = inkBounds(image, image.rect());
    QVERIFY(ink.isValid() && box.contains(ink));
    // Digits stand about 0.7 em high.
    const double em = points * 96 / 72 * scale;
    QVERIFY2(ink.height() >= 0.65 * em - 1 && ink.height() <= 0.8 * em + 1, qPrintable(QString::number(ink.height())));
    // A glyph's ink starts a little inside its advance width; the slack of a tenth of the face
    // size and one pixel allows for that.
    const double inset = 2 * scale, slack = 0.1 * em + 1;
    switch (align) {
    case HAlignment::haLeft: QVERIFY(std::abs(ink.left() - (box.left() + inset)) <= slack); break;
    // Both sides get 1 added, since right() is the last pixel and the inset is measured from the
    // edge after it.
    case HAlignment::haRight: QVERIFY(std::abs(ink.right() + 1 - (box.right() + 1 - inset)) <= slack); break;
    case HAlignment::haCenter:
        QVERIFY(std::abs((ink.left() + ink.right() + 1) / 2.0 - (box.left() + box.right() + 1) / 2.0) <= 1.0);
        break;
    }
}

void TestRenderer::longTextIsCutToWhatShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("pixelSize");
    // The rows differ in where a line may end: at spaces, nowhere at all, or at line breaks in the
    // text. The small font in a large box asks for much more text than the small box does.
    const QString words = QStringLiteral("Noktalı kâğıt, kareli ve izometrik. ").repeated(2000);
    QTest::newRow("words, small box") << words << QSize(100, 40) << 13;
    QTest::newRow("words, large box, small font") << words.repeated(3) << QSize(400, 300) << 4;
    QTest::newRow("one long word") << QStringLiteral("x").repeated(60000) << QSize(100, 40) << 13;
    QTest::newRow("short lines") << QStringLiteral("satır\n").repeated(10000) << QSize(200, 400) << 13;
}

void TestRenderer::longTextIsCutToWhatShows()
{
    QFETCH(QString, text);
    QFETCH(QSize, box);
    QFETCH(int, pixelSize);
    // If this font is missing, Qt takes another one. The test still holds, because cutting and
    // drawing use the same QFont. A size in pixels keeps the result apart from the screen's
    // resolution.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    // The part must be shorter than the text, a beginning of it, and look the same in the box. One
    // word too few would leave a hole, so the cut may only fall beyond what shows.
    const QString part = visibleTextPart(text, font, QSizeF(box));
    QVERIFY(part.size() < text.size());
    QVERIFY(text.startsWith(part));
    const auto drawn = [&](const QString &t) {
        QImage image(box, QImage::Format_RGB32);
        image.fill(kWhite);
        QPainter painter(&image);
        painter.setFont(font);
        // The wrapping flags matter: the lines break the same way for the part and the whole only
        // if the rest of the text does not change the lines before it. What runs past the box
        // falls off the image.
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(box)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t);
        return image;
    };
    QVERIFY(drawn(part) == drawn(text));
    // Text that fits comes back unchanged.
    QCOMPARE(visibleTextPart(QStringLiteral("kısa"), font, QSizeF(box)), QStringLiteral("kısa"));
}

void TestRenderer::laterObjectsDrawOverEarlier()
{
    TfrxShapeView under = makeBar(QStringLiteral("Shape1"), 0, 0, 20, 20);
    TfrxShapeView over;
    over.Name = QStringLiteral("Shape2");
    over.Left = 10;
    over.Top = 10;
    over.Width = 20;
    over.Height = 20;
    over.Color = PageColor::rgb(0xff0000);
    const PreparedPage page = pageOf({under, over});
    const RenderParams params = paramsAt(page, 1.0);
    const QImage image = draw(page, params, QSize(100, 100));
    // The first square covers 0 to 20 and the second 10 to 30, so they share 10 to 20. The middle
    // of that is clear of the outlines; 3 pixels from the first square's corner only the first one
    // is there.
    const QRect overlap = boxRect(deviceBox(under, params)) & boxRect(deviceBox(over, params));
    QCOMPARE(image.pixel(overlap.center()), kRed);
    QCOMPARE(image.pixel(boxRect(deviceBox(under, params)).topLeft() + QPoint(3, 3)), kBlack);
}

// A page's layers draw first, layer by layer, then its own objects: the same pixels as one flat
// list in that order, also where an object covering the whole area starts the drawing late.
void TestRenderer::layersDrawFirstInOrder_data()
{
    QTest::addColumn<std::vector<std::vector<PageObject>>>("layers");
    QTest::addColumn<std::vector<PageObject>>("objects");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QRgb>("expected");

    TfrxShapeView black = makeBar(QStringLiteral("Shape1"), 0, 0, 40, 40);
    TfrxShapeView red = black;
    red.Color = PageColor::rgb(0xff0000);
    // 400 x 400 covers the test's 100 x 100 image completely, which is the case where drawing may
    // start at the covering object.
    TfrxMemoView coverRed;
    coverRed.Width = 400;
    coverRed.Height = 400;
    coverRed.Color = PageColor::rgb(0xff0000);
    TfrxMemoView coverWhite = coverRed;
    coverWhite.Color = PageColor::rgb(0xffffff);
    const PageObject dot = makeDot(QStringLiteral("Shape2"), 20, 20);
    // Inside the 40 x 40 bars and away from their edges. The test puts the origin at 0,0, so this
    // is a pixel of the image too.
    const QPoint inside(10, 10);

    QTest::newRow("objects over a layer") << std::vector<std::vector<PageObject>>{{red}}
                                          << std::vector<PageObject>{black} << inside << kBlack;
    QTest::newRow("layer under the objects") << std::vector<std::vector<PageObject>>{{black}}
                                             << std::vector<PageObject>{red} << inside << kRed;
    QTest::newRow("later layer over earlier") << std::vector<std::vector<PageObject>>{{black}, {red}}
                                              << std::vector<PageObject>{} << inside << kRed;
    QTest::newRow("covering object hides every layer")
        << std::vector<std::vector<PageObject>>{{black}, {red}} << std::vector<PageObject>{coverWhite}
        << inside << kWhite;
    // The cover sits in the middle layer. The probe at 90,90 is beyond the bar and the dot, so it
    // shows the cover; that the dot is drawn on top follows from the comparison with the flat
    // list.
    QTest::newRow("covering layer under a later layer's dot")
        << std::vector<std::vector<PageObject>>{{black}, {coverRed}, {dot}} << std::vector<PageObject>{}
        << QPoint(90, 90) << kRed;
    // Empty layers before, between and after must neither stop the drawing nor shift the order.
    QTest::newRow("empty layers") << std::vector<std::vector<PageObject>>{{}, {}, {red}, {}}
                                  << std::vector<PageObject>{} << inside << kRed;
}

void TestRenderer::layersDrawFirstInOrder()
{
    QFETCH(std::vector<std::vector<PageObject>>, layers);
    QFETCH(std::vector<PageObject>, objects);
    QFETCH(QPoint, probe);
    QFETCH(QRgb, expected);

    PreparedPage layered = pageOf(objects);
    std::vector<PageObject> flat;
    for (const auto &objectsOfLayer : layers) {
        GridLayer layer;
        // Ids count from 1 in the order of the layers.
        layer.Id = quint32(layered.Layers.size() + 1);
        layer.Objects = objectsOfLayer;
        layered.Layers.push_back(layer);
        flat.insert(flat.end(), objectsOfLayer.begin(), objectsOfLayer.end());
    }
    // The page's own objects go in last, so they lie over the layers in the flat list as well.
    flat.insert(flat.end(), objects.begin(), objects.end());
    RenderParams params = paramsAt(layered, 1.0);
    params.origin = QPointF(0, 0);
    const QImage image = draw(layered, params, QSize(100, 100));
    QCOMPARE(image, draw(pageOf(flat), params, QSize(100, 100)));
    QCOMPARE(image.pixel(probe), expected);
}

void TestRenderer::windowTextFollowsThePalette()
{
    const PreparedPage page = pageOf({makeDot(QStringLiteral("Shape1"), 0, 0)});
    RenderParams params = paramsAt(page, 6.25);
    // An invalid colour stands for none given.
    params.windowText = QColor();   // look it up while drawing
    const QPalette saved = QGuiApplication::palette();
    // The middle of the dot is well inside its outline, which is 6 pixels thick at this scale, so
    // the fill is what is read.
    const QPoint centre = boxRect(deviceBox(viewOf(page.Objects[0]), params)).center();
    // Two colours one after the other: a colour or a dot image kept from the first drawing would
    // show in the second.
    for (QColor colour : {QColor(Qt::blue), QColor(Qt::darkGreen)}) {
        QPalette palette = saved;
        palette.setColor(QPalette::WindowText, colour);
        QGuiApplication::setPalette(palette);
        const QImage image = draw(page, params, QSize(400, 400));
        QCOMPARE(image.pixel(centre), colour.rgb());
    }
    // The palette belongs to the whole application, so it is put back for the tests that follow.
    QGuiApplication::setPalette(saved);
}

void TestRenderer::exposedAreaDrawsTheSamePixels()
{
    const PreparedPage page = prepared(QStringLiteral("frxReport3"));
    RenderParams params = paramsAt(page, 2.0);
    const QImage full = draw(page, params);
    const QRect exposed(300, 500, 400, 300);
    // The renderer is told the area, and the painter below clips to it too. Objects left out as
    // not visible must not be missing inside it, also where a dot or line only reaches in over its
    // edge.
    params.exposed = exposed;
    QImage partial(full.size(), QImage::Format_RGB32);
    partial.fill(kWhite);
    {
        // The scope ends the painter before the image is read.
        QPainter painter(&partial);
        painter.setClipRect(exposed);   // as a paint event clips
        drawPreparedPage(painter, page, params);
    }
    QVERIFY(full.copy(exposed) == partial.copy(exposed));
    QVERIFY(!inkBounds(partial, QRect(QPoint(0, 0), QPoint(full.width() - 1, 400))).isValid());
}

void TestRenderer::printingLeavesOutNonPrintable()
{
    TfrxShapeView screenOnly = makeDot(QStringLiteral("Shape1"), 0, 0);
    // The page is drawn twice and only the printing flag changes, so the missing ink in the second
    // drawing comes from this property.
    screenOnly.Printable = false;
    const PreparedPage page = pageOf({screenOnly});
    RenderParams params = paramsAt(page, 1.0);
    QVERIFY(inkBounds(draw(page, params, QSize(100, 100)), QRect(0, 0, 100, 100)).isValid());
    params.printing = true;
    QVERIFY(!inkBounds(draw(page, params, QSize(100, 100)), QRect(0, 0, 100, 100)).isValid());
}

void TestRenderer::partlyVisibleOutlinesMatchTheWholeStroke_data()
{
    QTest::addColumn<PageObject>("object");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("origin");   // the page origin on the image
    QTest::addColumn<double>("tolerance"); // share of the ink that may differ
    const auto dashDotDot = FrameStyle::fsDashDotDot;
    const auto dot = FrameStyle::fsDot;
    const auto dash = FrameStyle::fsDash;
    // The sheet near the ellipse's right end: the outline's pixels, not its fill, are compared.
    QTest::newRow("ellipse 3000, dashes, 100 %") << patterned(true, false, -2900, -1300, 3000, 3000, 3, dash)
                                                 << 1.0 << QPointF(10, 10) << 0.02;
    // The box runs from -99890 to 110 across and from -49890 to 50110 down, so the ellipse's right
    // end is in the image, at row 110.
    QTest::newRow("ellipse 100000, dots, 100 %") << patterned(true, false, -99900, -49900, 100000, 100000, 1, dot)
                                                 << 1.0 << QPointF(10, 10) << 0.02;
    // The scale applies to the object but not to the origin: the right end is at 50 * 3 + 10 =
    // 160.
    QTest::newRow("ellipse 3000, dots, 300 %") << patterned(true, false, -2950, -1400, 3000, 3000, 1, dot) << 3.0
                                               << QPointF(10, 10) << 0.04;
    // Only the right side crosses the image, near column 210. The pattern starts at the top left
    // corner and has run along the top edge, 100000 pixels, before it gets there, so a wrong
    // length would shift the dots. Straight edges are not flattened, hence no tolerance.
    QTest::newRow("rectangle 100000, dots, 100 %")
        << patterned(false, false, -99800, -300, 100000, 100000, 2, dot) << 1.0 << QPointF(10, 10) << 0.0;
    // The pen is wider than the image, so a single dash or gap can fill much of it.
    QTest::newRow("ellipse 100000, pen 1000, 100 %")
        << patterned(true, false, -99700, -50000 + 150, 100000, 100000, 1000, dashDotDot) << 1.0 << QPointF(0, 0)
        << 0.02;
    // Enters the image about 70700 pixels from its start, at -49990,-49990.
    QTest::newRow("line 100000, dots, 100 %") << patterned(false, true, -50000, -50000, 100000, 100000, 1, dot)
                                              << 1.0 << QPointF(10, 10) << 0.0;
    QTest::newRow("line 30000, dashes, 600 dpi") << patterned(false, true, -10000, -2000, 30000, 6000, 2, dash)
                                                 << 6.25 << QPointF(10, 10) << 0.0;
}

// Where a huge outline crosses the image, the dashes drawn are the ones laid along the whole
// outline from its start; curves may differ in a few edge pixels, being flattened differently.
void TestRenderer::partlyVisibleOutlinesMatchTheWholeStroke()
{
    QFETCH(PageObject, object);
    QFETCH(double, scale);
    QFETCH(QPointF, origin);
    QFETCH(double, tolerance);
    PreparedPage page = pageOf({object});
    RenderParams params = paramsAt(page, scale);
    params.origin = origin;
    // Small against the objects, so nearly the whole outline lies outside.
    const QSize size(400, 300);
    const QImage drawn = draw(page, params, size);
    const QImage whole = slowOutline(object, params, size);
    const qint64 ink = inkCount(whole);
    // There has to be ink, or two empty images would pass.
    QVERIFY(ink > 20);
    // Two pixels are allowed on top of the share, so the rows with a tolerance of 0 have a little
    // room too. With 1000 ink pixels and 0.02 the limit is 22.
    QVERIFY2(differing(drawn, whole) <= qint64(tolerance * ink) + 2,
             qPrintable(QStringLiteral("%1 of %2 ink pixels differ").arg(differing(drawn, whole)).arg(ink)));
}

void TestRenderer::outlinesDoNotDependOnTheArea_data()
{
    QTest::addColumn<PageObject>("object");
    QTest::addColumn<double>("scale");
    // A frame width of 0 gives the thinnest pen, one pixel, and so the shortest dots.
    QTest::newRow("ellipse 100000, dots, 600 dpi")
        << patterned(true, false, -99950, -50000, 100000, 100000, 0, FrameStyle::fsDot) << 6.25;
    QTest::newRow("ellipse 100000, dash-dot, 100 %")
        << patterned(true, false, -99600, -49000, 100000, 100000, 2, FrameStyle::fsDashDot) << 1.0;
    QTest::newRow("line 100000, dash-dot-dot, 300 %")
        << patterned(false, true, -50000, -50000, 100000, 100000, 1, FrameStyle::fsDashDotDot) << 3.0;
}

// A repaint of part of the sheet gives the pixels of the whole drawing: the dashes stay put.
void TestRenderer::outlinesDoNotDependOnTheArea()
{
    QFETCH(PageObject, object);
    QFETCH(double, scale);
    const PreparedPage page = pageOf({object});
    RenderParams params = paramsAt(page, scale);
    const QSize size(600, 600);
    const QImage full = draw(page, params, size);
    // Makes sure the outline does cross the image, so the comparisons below are not between
    // blanks.
    QVERIFY(inkCount(full) > 100);
    // A tall strip, a piece from the middle and a wide band: what is visible changes, while the
    // phase of the dashes must not.
    for (const QRect &exposed : {QRect(0, 0, 97, 600), QRect(250, 130, 101, 77), QRect(0, 400, 600, 33)}) {
        params.exposed = exposed;
        QImage part(size, QImage::Format_RGB32);
        part.fill(kWhite);
        {
            QPainter painter(&part);
            painter.setClipRect(exposed);
            drawPreparedPage(painter, page, params);
        }
        QVERIFY(full.copy(exposed) == part.copy(exposed));
    }
}

// A filled ellipse far larger than the image, seen near the end of its long axis: the
// outline is the outer pen-width pixels of the ellipse inscribed in the box, the fill inside.
// (Drawn whole, the painter misses this by a pixel at this size.)
void TestRenderer::hugeFilledEllipseMatchesTheWholeFill()
{
    for (double scale : {1.0, 6.25}) {
        // Divided by the scale, so the box in pixels is the same at both: -99800 to 200 across and
        // -50000 to 50000 down. The right end is at the image's top edge, and the outline runs
        // down through the image from there.
        TfrxShapeView shape = makeDot(QStringLiteral("Shape1"), -99800 / scale, -50000 / scale);
        shape.Width = shape.Height = 100000 / scale;
        shape.Frame.Width = 3;
        shape.Color = PageColor::rgb(0xff0000);
        const PreparedPage page = pageOf({shape});
        RenderParams params = paramsAt(page, scale);
        params.origin = QPointF(0, 0);
        const QImage image = draw(page, params, QSize(400, 300));
        const QRect box = boxRect(deviceBox(shape, params));
        const QRectF outer(box.x(), box.y(), box.width(), box.height());
        const int w = penWidth(shape.Frame.Width, scale);
        // The pen is 3 pixels at scale 1 and 19 at 6.25, where 18.75 is rounded.
        const QRectF inner = outer.adjusted(w, w, -w, -w);
        int checked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Side o = ellipseSide(outer, x + 0.5, y + 0.5);
                const Side i = ellipseSide(inner, x + 0.5, y + 0.5);
                if (o == Side::OnCurve || i == Side::OnCurve)
                    continue;
                // Outside the outer ellipse is paper, inside the inner one is fill, and what lies
                // between them is outline.
                const QRgb expected = o == Side::Outside ? kWhite : i == Side::Inside ? kRed : kBlack;
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 at scale %3").arg(x).arg(y).arg(scale)));
                checked += expected == kBlack;
            }
        // Counts the pixels that had to be black. More than 300, so on average above one a row,
        // shows that the outline was really in view and not only fill or paper.
        QVERIFY(checked > image.height());
    }
}

void TestRenderer::aCoveringObjectHidesWhatIsUnder()
{
    // Red text-box fill under a white ellipse larger than the image: nothing red shows, the same
    // pixels as drawing everything.
    TfrxMemoView under;
    under.Left = 0;
    under.Top = 0;
    under.Width = 300;
    under.Height = 300;
    under.Color = PageColor::rgb(0xff0000);
    // The ellipse's centre is at 500,500 and its radius 2500. The farthest corner of the image,
    // 0,0, is about 707 away, so the whole image lies within the white fill and the dashed outline
    // is out of sight.
    PageObject cover = patterned(true, false, -2000, -2000, 5000, 5000, 1, FrameStyle::fsDash);
    PageObject dotOver = makeDot(QStringLiteral("Shape2"), 20, 20);
    const PreparedPage page = pageOf({under, cover, dotOver});
    RenderParams params = paramsAt(page, 1.0);
    params.origin = QPointF(0, 0);
    const QImage image = draw(page, params, QSize(200, 200));
    QCOMPARE(image.pixel(100, 100), kWhite);
    // What comes after the cover is still drawn.
    QCOMPARE(image.pixel(boxRect(deviceBox(viewOf(dotOver), params)).center()), kBlack);
    // A smaller image than the memo: the ellipse does not cover a larger one, and the red shows.
    const QImage larger = draw(pageOf({under, patterned(true, false, 0, 0, 200, 200, 1, FrameStyle::fsDash)}),
                               params, QSize(300, 300));
    // This pixel is beyond the 200 x 200 ellipse but within the memo, so the memo must not have
    // been left out.
    QCOMPARE(larger.pixel(290, 290), kRed);
}

void TestRenderer::oneShapeWhereOutlineAndFillAgree()
{
    // Drawn into a picture, a dot of one colour is one path; with a fill of its own, two.
    const auto paths = [](const TfrxShapeView &dot) {
        // A QPicture records the painter's commands, so its size in bytes grows with their number
        // and tells one path from two without looking at pixels.
        QPicture picture;
        QPainter painter(&picture);
        RenderParams params = paramsAt(pageOf({dot}), 6.25);
        drawPreparedPage(painter, pageOf({dot}), params);
        // The recording is complete only once the painter has ended, so the size is read after
        // this.
        painter.end();
        return picture.size();
    };
    TfrxShapeView dot = makeDot(QStringLiteral("Shape1"), 0, 0);
    const uint one = paths(dot);
    dot.Color = PageColor::rgb(0xff0000);
    QVERIFY(paths(dot) > one);
    // The same pixels on a raster device, stamped or not.
    dot.Color = clBlack;
    dot.Frame.Color = clBlack;
    TfrxShapeView twoColours = dot;
    // One step away from black: the colours are unequal, so outline and fill are drawn apart, yet
    // the dot has the same shape. The pixels themselves then differ slightly in colour, which is
    // why the amount and bounds of the ink are compared and not the images.
    twoColours.Color = PageColor::rgb(0x000001);
    for (double scale : {1.0, 6.25, 12.5}) {
        RenderParams params = paramsAt(pageOf({dot}), scale);
        params.stampDots = false;
        const QImage single = draw(pageOf({dot}), params, QSize(int(60 * scale), int(60 * scale)));
        const QImage pair = draw(pageOf({twoColours}), params, QSize(int(60 * scale), int(60 * scale)));
        QCOMPARE(inkCount(single), inkCount(pair));
        QVERIFY(inkBounds(single, single.rect()) == inkBounds(pair, pair.rect()));
    }
}

// Fonts and the palette need a GUI application object, which this macro creates before the tests
// run.
QTEST_MAIN(TestRenderer)
#include "tst_renderer.moc"
