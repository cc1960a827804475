/*
 * Checks a generator of printable grids by building pages from grid::Description values and
 * measuring what comes out. A function ending in _data fills a table, and the test of the same
 * name fetches one row at a time and compares the built page with the lattice that grid::fit()
 * computes for the same settings. Small helpers turn page objects from layout units into sheet
 * millimetres, so that expected positions can be worked out by plain arithmetic. Other tests draw
 * the page and read pixels back, send it through the file format, place grids in regions of a
 * sheet, or expect bad settings to be refused.
 */
#include "drawcost.h"
#include "grid.h"
#include "papersettings.h"
#include "preparedfile.h"
#include "renderer.h"
#include "templates.h"
#include "greysheet.h"
#include "units.h"
#include "layeredpages.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>

// Columns of QTest tables hold their values as QVariant, which needs each of these types
// registered as a metatype. A new column type needs its own line here, before the first addColumn
// or QFETCH that names it and outside every namespace.
Q_DECLARE_METATYPE(grid::Description)
Q_DECLARE_METATYPE(grid::Field)
Q_DECLARE_METATYPE(QRectF)
Q_DECLARE_METATYPE(grid::Lattice)
Q_DECLARE_METATYPE(std::optional<grid::LatticePoint>)

namespace {

// Positions are converted from millimetres to layout units and back before they are compared, so
// equal places can differ in their last digits. A millionth of a millimetre absorbs that, yet is
// far below a pixel at the resolutions drawn here.
constexpr double kTol = 1e-6;   // mm
// Height of an equilateral triangle over its side, about 0.8660. Rows of a triangular lattice lie
// this fraction of a pitch apart, so a 10 mm pitch gives rows 8.660 mm apart.
const double kRowRatio = std::sqrt(3.0) / 2;

// Sets five fields and leaves the rest, such as the dot and line sizes, at the defaults of
// grid::Description. The paper is one of the codes in paper::; with kCustom the caller has to set
// customSizeMm afterwards. The margin is 10 mm unless given.
grid::Description makeDescription(grid::Kind kind, double pitch, int paper, bool landscape = false, double margin = 10)
{
    grid::Description description;
    description.kind = kind;
    description.pitchMm = pitch;
    description.paperSize = paper;
    description.landscape = landscape;
    description.marginMm = margin;
    return description;
}

// For descriptions that are expected to be valid. It returns a value, so it cannot use QVERIFY,
// which leaves the function with a bare return. Tests of refusals call grid::buildPage() or
// grid::buildObjects() themselves and look at the result.
PreparedPage build(const grid::Description &description)
{
    const Result<PreparedPage> page = grid::buildPage(description);
    // A refusal ends the whole test program, not just the current row, and prints the generator's
    // own message. The value below is therefore read only from a successful result.
    if (!page)
        qFatal("buildPage failed: %s", qPrintable(page.error()));
    return page.value();
}

// Sheet millimetres of a page position (layout units from the page origin).
QPointF sheetMm(const PreparedPage &page, double left, double top)
{
    // Objects count from the corner where the margins meet, not from the corner of the paper, so
    // the margin is added back after the conversion. With a left margin of 10 mm an object at 0
    // comes out at 10 mm on the sheet. Expected places from grid::Lattice are in these same sheet
    // millimetres.
    return {page.LeftMargin + units::layoutToMm(left), page.TopMargin + units::layoutToMm(top)};
}

// A straight stroke reduced to its centre line and width. The ends keep the direction of the
// object they came from: a is its (Left, Top) corner and b the far end, so a diagonal of negative
// height has b above a, with the smaller y.
struct Segment
{
    QPointF a, b;   // sheet mm
    double widthMm;
};

// Makes one segment out of the two ways a line object can be stored. A diagonal runs from corner
// to corner of its box, while any other line is one edge of the box, picked by the frame's type.
Segment segmentOf(const PreparedPage &page, const TfrxLineView &line)
{
    const QPointF a = sheetMm(page, line.Left, line.Top);
    QPointF b = sheetMm(page, line.Left + line.Width, line.Top + line.Height);
    // The box of an edge line may have an extent across the line too, which is not part of the
    // stroke. For a left edge the x of the start is kept and the line runs down; otherwise the y
    // of the start is kept and it runs along the top. Without this step a level line in a box with
    // some height would come out slanted.
    if (!line.Diagonal)
        b = line.Frame.Typ == FrameType::ftLeft ? QPointF(a.x(), b.y()) : QPointF(b.x(), a.y());
    return {a, b, units::layoutToMm(line.Frame.Width)};
}

// Dot centres and line segments of the page, in sheet mm.
void collect(const PreparedPage &page, std::vector<QPointF> *dots, std::vector<Segment> *lines,
             std::vector<QRectF> *memos = nullptr)
{
    // Results are appended in page order and the vectors are not cleared first. The order matters
    // to callers: ruler() takes the first line found as the bar and the following ones as its
    // ticks. A null vector leaves that sort of object out.
    for (const PageObject &object : page.Objects) {
        const ViewBase &v = viewOf(object);
        // Any shape counts as a dot, whatever its outline, and is reported by the centre of its
        // box. Counts of dots therefore hold for pages whose shapes are all dots; white rectangles
        // laid behind numbers would be counted as well.
        if (const auto *shape = std::get_if<TfrxShapeView>(&object); shape && dots)
            dots->push_back(sheetMm(page, v.Left + v.Width / 2, v.Top + v.Height / 2));
        if (const auto *line = std::get_if<TfrxLineView>(&object); line && lines)
            lines->push_back(segmentOf(page, *line));
        // Text boxes are returned as rectangles in sheet millimetres, and only when the caller
        // passes the last argument.
        if (std::holds_alternative<TfrxMemoView>(object) && memos)
            memos->push_back(QRectF(sheetMm(page, v.Left, v.Top), QSizeF(units::layoutToMm(v.Width),
                                                                          units::layoutToMm(v.Height))));
    }
}

// Compares by absolute difference with the limit included. A NaN on either side makes the
// comparison false, so a broken position fails the check instead of slipping through.
bool near(double a, double b, double tol = kTol) { return std::abs(a - b) <= tol; }

// Meant for a distance divided by a step: 2.9999999 lies 0.0000001 from 3 and passes, 3.5 fails.
// The tolerance is therefore a share of the step, not millimetres.
bool isInteger(double v, double tol = 1e-6) { return std::abs(v - std::round(v)) <= tol; }

// Whether a sheet point is a point of the fitted lattice.
bool onLattice(const grid::Lattice &l, QPointF p)
{
    // Horizontal places are counted in half pitches, so that the shifted rows of a triangular
    // lattice get whole numbers too. With left at 10 and a pitch of 5, x = 20 gives u = 4. x =
    // 12.5 gives u = 1, which is whole as well, so whether such a pair is a point is left to
    // holds(). Columns are taken across the sheet and rows down it, which suits lattices that are
    // not turned.
    const double u = (p.x() - l.left) / (l.pitchMm / 2), r = (p.y() - l.top) / l.rowStepMm;
    // Order matters here: both numbers are known to lie next to a whole number before they are
    // rounded and handed to holds(). Rounding first would accept a point anywhere between two
    // lattice points.
    return isInteger(u) && isInteger(r) && l.holds(int(std::lround(u)), int(std::lround(r)));
}

} // namespace

// Qt Test runs the private slots one after another as tests, and calls the slot with _data
// appended first to fill the table for its partner. The two are tied by name alone, so renaming
// one means renaming the other. The class has no fields: each test builds what it needs and leaves
// nothing for the next. Q_OBJECT needs the moc include at the end of the source.
class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void coordinatePlane_data();
    void coordinatePlane();
    void heavyLinesThroughTheOrigin_data();
    void heavyLinesThroughTheOrigin();
    void ruler();
    void densestPagesPass_data();
    void densestPagesPass();
    void drawnDotsSitOnTheLattice_data();
    void drawnDotsSitOnTheLattice();
    void risingLinesDrawn();
    void triangleLinesDrawnOnTheLattice();
    void validateRefuses_data();
    void validateRefuses();
    void fileKeepsTheGrid();
    void fileRefusesBadGrid_data();
    void fileRefusesBadGrid();
    void fileBoundsTheGridsItBuilds();
    void negativeHeights_data();
    void negativeHeights();
    void describeAndRefit();
    void regions_data();
    void regions();
    void regionRefusals_data();
    void regionRefusals();
    void wholeSheetRegionIsThePage_data();
    void wholeSheetRegionIsThePage();
    void latticesMeasuredOnTheSheet_data();
    void latticesMeasuredOnTheSheet();
    void scalesMeasuredOnTheSheet_data();
    void scalesMeasuredOnTheSheet();
    void scalesInARegion_data();
    void scalesInARegion();
    void turnedLatticesHaveAxes_data();
    void turnedLatticesHaveAxes();
    void hexagonCornersAreTheDrawingLattice_data();
    void hexagonCornersAreTheDrawingLattice();
    void newSettingsKeptInTheFile();
    void nearestPoint_data();
    void nearestPoint();
    void nearestPointAgreesWithSearch_data();
    void nearestPointAgreesWithSearch();
};

// Rows mix the four basic kinds with pitches that do not divide the paper, such as 7.3 and 13,
// with no margin and wide margins, with both orientations, and with sheets so small that only a
// cell or two fit. The row names start with the Turkish names of the kinds.
void TestGrid::geometry_data()
{
    QTest::addColumn<grid::Description>("description");
    using K = grid::Kind;
    const auto row = [](const char *name, grid::Description description) { QTest::newRow(name) << description; };
    row("kare 10 A4", makeDescription(K::Square, 10, paper::kA4));
    row("kare 3 A3", makeDescription(K::Square, 3, paper::kA3));
    row("kare 7.3 Letter landscape m0", makeDescription(K::Square, 7.3, paper::kLetter, true, 0));
    row("izometrik 10 A4", makeDescription(K::Isometric, 10, paper::kA4));
    row("izometrik 3 A3 landscape", makeDescription(K::Isometric, 3, paper::kA3, true));
    row("izometrik 50 A5 m25", makeDescription(K::Isometric, 50, paper::kA5, false, 25));
    row("kareli 5 Legal", makeDescription(K::SquareLines, 5, paper::kLegal));
    // The lambda is called on the spot and returns the finished description. That lets a row set
    // fields makeDescription() has no argument for, and keeps the changes from leaking into other
    // rows.
    row("kareli 4 A5 landscape major 5", [] {
        grid::Description s = makeDescription(K::SquareLines, 4, paper::kA5, true, 12.5);
        s.majorEvery = 5;
        return s;
    }());
    row("ucgen 10 A4", makeDescription(K::TriangleLines, 10, paper::kA4));
    row("ucgen 3 A3", makeDescription(K::TriangleLines, 3, paper::kA3));
    row("ucgen 13 custom 123.4 x 321 landscape", [] {
        grid::Description s = makeDescription(K::TriangleLines, 13, paper::kCustom, true, 7);
        // A custom size is given as if the sheet stood upright. Landscape swaps it, so this sheet
        // is 321 mm wide and 123.4 mm high; describeAndRefit() checks the same swap with 150 x
        // 220.
        s.customSizeMm = QSizeF(123.4, 321);
        return s;
    }());
    row("kare 20 custom 60 x 60, a dot short of two cells", [] {
        grid::Description s = makeDescription(K::Square, 20, paper::kCustom, false, 10);
        // One cell of 20 mm, centred on 60 mm, leaves 20 mm on either side. That is close to the
        // upper limit geometry() allows, which is the 10 mm margin plus the ink's reach plus half
        // a pitch of 10 mm.
        s.customSizeMm = QSizeF(60, 60);   // 40 mm inside, less the dot: one cell
        return s;
    }());
    row("kareli 10 custom 61 x 61 major 2, just two cells", [] {
        grid::Description s = makeDescription(K::SquareLines, 10, paper::kCustom, false, 20);
        s.customSizeMm = QSizeF(60.4, 60.4);   // 20.4 mm inside, less the heavy line's 0.4 mm
        // Three lines each way, the middle one through the origin. Counting from the origin makes
        // that middle line the heavy one and leaves the two at the edges light, while the room
        // left for ink is still that of a heavy line.
        s.majorEvery = 2;
        return s;
    }());
    row("izometrik 6 ruler", [] {
        grid::Description s = makeDescription(K::Isometric, 6, paper::kA4);
        s.ruler = true;
        return s;
    }());
}

// The fitted lattice as the generator's objects show it: whole cells, centred, inside the
// margins, neighbours a pitch apart, rows equilateral on the triangular lattice.
void TestGrid::geometry()
{
    QFETCH(grid::Description, description);
    // The built page keeps its objects inside a layer and has none of its own, as checked below.
    // collect() reads the page's own list, hence the flattened copy. Both are needed: one for the
    // checks on the layer, the other for the geometry.
    const PreparedPage built = build(description);
    const PreparedPage page = flat(built);
    const QSizeF sheet = grid::sheetSize(description);
    const grid::Lattice l = grid::fit(description);
    // The expected distance between rows is worked out here from the kind and the pitch, apart
    // from fit(), so that the comparison with l.rowStepMm further down has something independent
    // to hold against it.
    const double p = description.pitchMm, h = grid::isTriangular(description.kind) ? p * kRowRatio : p;
    // The gap above and below is asked for apart from marginMm because a ruler reserves its own
    // room there. The reserve is kept at the top as well as at the bottom, which leaves the
    // lattice centred on the sheet.
    const double gapY = grid::verticalGapMm(description);

    // The page as the reader wants it.
    QCOMPARE(page.PaperWidth, sheet.width());
    QCOMPARE(page.PaperHeight, sheet.height());
    QCOMPARE(page.PaperSize, description.paperSize);
    QCOMPARE(page.LeftMargin, description.marginMm);
    QCOMPARE(page.BottomMargin, description.marginMm);
    // One layer over the whole sheet holds every object.
    QCOMPARE(built.Layers.size(), std::size_t(1));
    QCOMPARE(built.Layers.front().Id, 1u);
    QCOMPARE(built.Layers.front().Grid, description);
    QCOMPARE(built.Layers.front().RegionMm, QRectF(QPointF(0, 0), sheet));
    QVERIFY(built.Objects.empty());
    QVERIFY(preparedfile::encode({built}).ok());

    // Whole cells, centred: equal gaps, no room for another cell, nothing past the margins.
    QVERIFY(near(l.rowStepMm, h));
    // Gaps run from the sheet's edge to the centre of the outermost dots or lines, not to the edge
    // of their ink. That is why the ink's reach is added to the margin in the limits below.
    const double gapLeft = l.left, gapRight = sheet.width() - l.x(l.lastU());
    const double gapTop = l.top, gapBottom = sheet.height() - l.y(l.rows - 1);
    QVERIFY(near(gapLeft, gapRight));
    QVERIFY(near(gapTop, gapBottom));
    const double ink = grid::inkReachMm(description);
    // The lower limit keeps the ink inside the margin, and the upper one proves that no cell was
    // left out. Had both sides half a pitch to spare, another whole column would fit. Suppose A4,
    // a pitch of 10, a margin of 10 and a reach of 0.5: 189 mm of room hold 18 cells, the gap is
    // (210 - 180) / 2 = 15 mm, and the limit is 10 + 0.5 + 5 = 15.5 mm.
    QVERIFY(gapLeft >= description.marginMm + ink - kTol && gapLeft < description.marginMm + ink + p / 2 + kTol);
    QVERIFY(gapTop >= gapY + ink - kTol && gapTop < gapY + ink + h / 2 + kTol);

    std::vector<QPointF> dots;
    std::vector<Segment> lines;
    collect(page, &dots, &lines);
    const QRectF inside(QPointF(description.marginMm, gapY), QPointF(sheet.width() - description.marginMm, sheet.height() - gapY));
    // A lattice may fill its room exactly, as 20.4 mm less a 0.4 mm line does for two cells of 10
    // mm. Widening the rectangle by the tolerance keeps rounding from turning such a touch into a
    // failure.
    const QRectF tolerant = inside.adjusted(-kTol, -kTol, kTol, kTol);

    if (grid::isDots(description.kind)) {
        // Rows are counted from 0, and on a triangular lattice the odd ones are a point shorter.
        // There are rows / 2 of them in whole numbers: 5 rows of 4 points hold 20 - 2 = 18 dots,
        // since rows 1 and 3 lose one each.
        const int expected = l.rows * l.columns - (l.triangular ? l.rows / 2 : 0);
        QCOMPARE(int(dots.size()), expected);
        QCOMPARE(int(lines.size()), description.ruler ? 102 : 0);   // the ruler's bar and ticks
        const double r = description.dotMm / 2;
        // Dots are grouped by the row their y falls on, so that spacing can be checked within a
        // row without relying on the order in which the generator writes them.
        std::map<long, std::vector<double>> rows;
        for (QPointF d : dots) {
            QVERIFY2(onLattice(l, d), qPrintable(QStringLiteral("%1, %2").arg(d.x()).arg(d.y())));
            // The square around the whole dot has to lie inside the margins, not just its centre.
            // A dot whose centre is inside by less than its radius would print into the margin.
            QVERIFY(tolerant.contains(QRectF(d.x() - r, d.y() - r, 2 * r, 2 * r)));
            rows[std::lround((d.y() - l.top) / h)].push_back(d.x());
        }
        // Each row: neighbours a pitch apart; odd rows of the triangular lattice half a pitch in.
        for (auto &[r, xs] : rows) {
            std::sort(xs.begin(), xs.end());
            // Inside this loop r is the number of a row and hides the dot's radius of the same
            // name. The first dot of an odd triangular row sits half a pitch to the right, so with
            // left at 15 and a pitch of 10 it is expected at 20 mm.
            QVERIFY(near(xs.front(), l.left + (l.triangular && r % 2 ? p / 2 : 0)));
            for (std::size_t i = 1; i < xs.size(); ++i)
                QVERIFY(near(xs[i] - xs[i - 1], p));
        }
        // The checks above run over the rows that were found. Comparing their number with the
        // lattice's shows that no row is missing altogether.
        QCOMPARE(int(rows.size()), l.rows);
        return;
    }

    // Lines: every end a lattice point inside the margins; lengths whole steps; directions 0, 60,
    // 90, 120 degrees as the kind has them; nothing at zero length.
    QVERIFY(dots.empty());
    // From here on the kind is one of lines. Directions are told apart by the signs of the
    // difference between a segment's ends, counted, and compared with counts derived from the
    // lattice's size.
    int horizontal = 0, vertical = 0, rising = 0, falling = 0, heavy = 0;
    for (const Segment &s : lines) {
        QVERIFY2(onLattice(l, s.a) && onLattice(l, s.b),
                 qPrintable(QStringLiteral("%1,%2 - %3,%4").arg(s.a.x()).arg(s.a.y()).arg(s.b.x()).arg(s.b.y())));
        const double half = s.widthMm / 2;
        // Half the stroke's width is demanded on all sides of each end, lengthwise too. The ends
        // of a segment are its extremes, so checking both covers the whole stroke between them.
        for (QPointF end : {s.a, s.b})
            QVERIFY(tolerant.contains(QRectF(end.x() - half, end.y() - half, 2 * half, 2 * half)));
        const QPointF d = s.b - s.a;
        const double length = std::hypot(d.x(), d.y());
        // Whole pitches are right for slanted lines too, since the sides of the triangles all have
        // the same length. For a pitch of 10 one step goes 5 mm across and 8.660 mm down, and its
        // length is again 10. The lower limit rules out a line of no length, whose quotient of 0
        // would pass as a whole number.
        QVERIFY(length >= p - kTol && isInteger(length / p, 1e-6));
        // Adds 1 when the stroke has the heavier width, the line width times kMajorLineFactor. The
        // tolerance is much finer than for positions, as the two widths to be told apart may be
        // close.
        heavy += near(s.widthMm, description.lineMm * grid::kMajorLineFactor, 1e-9);
        if (near(d.y(), 0)) {
            ++horizontal;
        } else if (near(d.x(), 0)) {
            ++vertical;
            QVERIFY(description.kind == grid::Kind::SquareLines);
        } else {
            QCOMPARE(description.kind, grid::Kind::TriangleLines);
            // Slanted lines are stored from left to right. The direction then follows from the
            // sign of the height alone: y grows down the sheet, so a negative height rises. The
            // slope of 60 degrees is checked as height over width, the square root of 3.
            QVERIFY(d.x() > 0);
            QVERIFY(near(std::abs(d.y()) / d.x(), std::sqrt(3.0), 1e-9));
            ++(d.y() < 0 ? rising : falling);
        }
    }
    if (description.kind == grid::Kind::SquareLines) {
        QCOMPARE(horizontal, l.rows);
        QCOMPARE(vertical, l.columns);
        int expectedHeavy = 0;
        // Heavier lines are counted from the origin, not from the edge. Columns sit at even u, so
        // the origin's column is originU / 2. The remainder may be negative in C++, but it is 0
        // exactly at multiples: with three columns, origin 1 and every second line heavy, c = 0,
        // 1, 2 give -1, 0 and 1, which makes one heavy line.
        if (description.majorEvery > 0) {
            for (int c = 0; c < l.columns; ++c)
                expectedHeavy += (c - l.originU / 2) % description.majorEvery == 0;
            for (int r = 0; r < l.rows; ++r)
                expectedHeavy += (r - l.originRow) % description.majorEvery == 0;
        }
        QCOMPARE(heavy, expectedHeavy);
    } else {
        // A row of one point has no line; every slanted line has at least two points.
        QCOMPARE(horizontal, l.rows - (l.columns == 2 ? l.rows / 2 : 0));
        // U and R are the largest u and row numbers. On a triangular lattice u and the row are
        // both even or both odd at a point, so their sum and their difference are even, which is
        // why the loops below go in steps of 2.
        const int U = l.lastU(), R = l.rows - 1;
        int expectedRising = 0, expectedFalling = 0;
        // Along a rising line u + row stays at k. Its rows run from max(0, k - U) to min(R, k),
        // and a difference of at least 1 means two points or more. With U = 6 and R = 3, k = 0 is
        // a lone corner and gives 0, while k = 2, 4, 6 and 8 give 2, 3, 3 and 1, so four lines are
        // expected.
        for (int k = 0; k <= U + R; k += 2)
            expectedRising += std::min(R, k) - std::max(0, k - U) >= 1;
        // Along a falling line u - row stays at k, which starts at the smallest even number not
        // below -R. With U = 6 and R = 3 it starts at -2; k = -2, 0, 2 and 4 give 1, 3, 3 and 2,
        // and k = 6 is the corner at the top right with 0. Four lines are expected, as many as
        // rise.
        for (int k = -R + R % 2; k <= U; k += 2)
            expectedFalling += std::min(R, U - k) - std::max(0, -k) >= 1;
        QCOMPARE(rising, expectedRising);
        QCOMPARE(falling, expectedFalling);
        // Keeps the two comparisons above from agreeing on too small a number: beyond matching the
        // formula there has to be a rising line for nearly each column.
        QVERIFY(rising >= l.columns - 1);
    }
}

void TestGrid::coordinatePlane_data()
{
    QTest::addColumn<grid::Description>("description");
    using K = grid::Kind;
    // Four kinds, three pitches and two variants make 24 rows. The plain variant is upright A4
    // with a margin of 10; the other turns the sheet, widens the margin to 15 and changes the
    // strokes, which alters the room the numbers and arrowheads have.
    for (K kind : {K::Square, K::Isometric, K::SquareLines, K::TriangleLines})
        for (double pitch : {3.0, 5.0, 10.0})
            for (bool second : {false, true}) {
                // The second row of each: heavier lines or large dots, a grey tone, a wide sheet.
                grid::Description description =
                    makeDescription(kind, pitch, second ? paper::kA5 : paper::kA4, second, second ? 15 : 10);
                if (second && pitch == 10.0)
                    description.paperSize = paper::kA3;
                description.axes = description.numbers = true;
                // A dot has to be smaller than half the pitch, so the large variant takes 0.45 of
                // it, up to the limit: a pitch of 3 gives 1.35 mm. The small variant takes a
                // quarter, up to 1 mm: a pitch of 3 gives 0.75 mm and a pitch of 5 is held at 1
                // mm.
                description.dotMm = second ? std::min(0.45 * pitch, grid::kMaxDotMm) : std::min(1.0, pitch / 4);
                // Spreads the heavy lines over different counts without a column for them: pitches
                // of 3, 5 and 10 leave remainders of 0, 2 and 1, which give every 2nd, 4th and 3rd
                // line. The plain variant has no heavy lines.
                description.majorEvery = second ? 2 + int(pitch) % 3 : 0;
                description.lineMm = second ? 0.25 : 0.2;
                description.color = second ? grid::kGrey : grid::kBlack;
                QTest::addRow("%s %g %s", qPrintable(grid::kindId(kind)), pitch,
                              second ? "kalın çizgili, gri, yatay" : "A4")
                    << description;
            }
}

namespace {

// A page with axes in the generator's order: the lattice and white knock-outs, the two axes, the
// four strokes of the arrowheads, the ticks, then the numbers.
struct Plane
{
    // These pointers, like those in axisLines and numbers, lead into the objects of the page that
    // was split. The page has to outlive the Plane, and its list must not change meanwhile.
    std::vector<const PageObject *> lattice;
    std::vector<QRectF> knockOuts;   // sheet mm
    // The axes hold six segments in a fixed order: the level axis, the upright axis, the two
    // strokes of the arrowhead at the right end, then the two at the top. coordinatePlane()
    // addresses them by index.
    std::vector<Segment> axes, ticks;
    std::vector<const TfrxLineView *> axisLines;   // axes, arrowheads and ticks
    std::vector<const TfrxMemoView *> numbers;
};

// A QRect made from two points includes both, so X1 and Y1 are taken as the last column and row of
// the box, and its width is X1 - X + 1.
QRect boxRect(const DeviceBox &b) { return QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)); }

QRectF sheetBox(const PreparedPage &page, const ViewBase &v)
{
    return {sheetMm(page, v.Left, v.Top), QSizeF(units::layoutToMm(v.Width), units::layoutToMm(v.Height))};
}

// Cuts the page at the level axis, the first object that can be recognised for certain. What comes
// before it is lattice or knock-out, the six lines from it on are axes and arrowheads, and the
// remaining lines are ticks. It relies on the order in which the generator writes its objects.
Plane split(const PreparedPage &page, const grid::Description &description)
{
    const grid::Lattice l = grid::fit(description);
    const double axisLu = units::mmToLayout(grid::axisWidthMm(description));
    Plane plane;
    std::size_t i = 0;
    for (; i < page.Objects.size(); ++i) {
        const PageObject &object = page.Objects[i];
        // A grid line through the origin lies at the same place and may have the same length, so
        // position alone would not do. The axis is told apart by its width, compared in layout
        // units with a very fine tolerance.
        if (const auto *line = std::get_if<TfrxLineView>(&object); line && near(line->Frame.Width, axisLu, 1e-9)) {
            const Segment s = segmentOf(page, *line);
            // The line must also span the lattice along the origin's row, from the first place to
            // the last. Ticks and the strokes of the arrowheads share the axis's width but fail
            // this.
            if (near(s.a.y(), l.y(l.originRow)) && near(s.b.y(), s.a.y()) && near(s.a.x(), l.x(0))
                && near(s.b.x(), l.x(l.lastU())))
                break;
        }
        const auto *shape = std::get_if<TfrxShapeView>(&object);
        // White rectangles go to the knock-outs, everything else before the axis to the lattice.
        // Dots are shapes too, so both the outline and the colour are looked at.
        if (shape && shape->Shape == ShapeKind::skRectangle && shape->Color == PageColor::rgb(0xffffff))
            plane.knockOuts.push_back(sheetBox(page, *shape));
        else
            plane.lattice.push_back(&object);
    }
    // When no axis was found, i has reached the end and nothing is added. The axes then stay
    // empty, and the count of six in coordinatePlane() fails.
    for (std::size_t k = i; k < page.Objects.size(); ++k) {
        if (const auto *line = std::get_if<TfrxLineView>(&page.Objects[k])) {
            plane.axisLines.push_back(line);
            (k < i + 6 ? plane.axes : plane.ticks).push_back(segmentOf(page, *line));
        } else if (const auto *memo = std::get_if<TfrxMemoView>(&page.Objects[k])) {
            plane.numbers.push_back(memo);
        }
    }
    return plane;
}

// The device pixel a line at sheet millimetres is centred on, on a sheet drawn at scale s.
int pixel(double mm, double s) { return int(units::roundHalfEven(units::mmToLayout(mm) * s)); }

// The run of non-white pixels through (x, y) along a column (or a row), as [first, last].
std::pair<int, int> runThrough(const QImage &image, int x, int y, bool column)
{
    // Places outside the image count as white. The two walks below therefore stop at the edge of
    // the sheet without a bound of their own.
    const auto ink = [&](int i) {
        const QPoint p = column ? QPoint(x, i) : QPoint(i, y);
        return image.rect().contains(p) && qGray(image.pixel(p)) != 255;
    };
    int first = column ? y : x, last = first;
    // A start on white gives a run whose last index lies one before its first, so that last -
    // first + 1 comes to 0. Callers can subtract without asking first whether there was ink.
    if (!ink(first))
        return {first, first - 1};
    while (ink(first - 1))
        --first;
    while (ink(last + 1))
        ++last;
    return {first, last};
}

// Runs of pixels of exactly this grey along a row (or a column), as [first, last], leaving out those
// inside any of the holes.
std::vector<std::pair<int, int>> runsOf(const QImage &image, int at, bool row, int grey, const std::vector<QRect> &holes)
{
    std::vector<std::pair<int, int>> runs;
    // For a row the index runs across the image, for a column down it; the other coordinate stays
    // at the given place.
    const int n = row ? image.width() : image.height();
    for (int i = 0; i < n; ++i) {
        const QPoint p = row ? QPoint(i, at) : QPoint(at, i);
        // The grey has to match exactly. On a grey grid this separates black ticks from the grid's
        // own lines, which may cross the same row of pixels.
        const bool hit = qGray(image.pixel(p)) == grey
                         && std::none_of(holes.begin(), holes.end(), [&](const QRect &h) { return h.contains(p); });
        // A pixel next to the last run extends it, any other hit opens a new one. Pixels in a hole
        // are no hits, so a hole lying across a run splits it or shortens it.
        if (hit && !runs.empty() && runs.back().second == i - 1)
            runs.back().second = i;
        else if (hit)
            runs.push_back({i, i});
    }
    return runs;
}

// The device rectangle of a text box's ink on the sheet drawn at scale s: the box drawn alone,
// shifted by whole pixels onto a small image.
QRect inkOfText(const PreparedPage &page, const TfrxMemoView &memo, double s)
{
    // The box comes from the same scale as the full sheet, so it is where the renderer would put
    // the text there. Only its size and corner are used, to size the small image and to bring the
    // ink back afterwards.
    const QRect box = boxRect(deviceBox(memo, RenderParams::forSheet(page, {}, s, s)));
    // A copy of the page keeps its margins and paper, which the renderer needs for placing
    // objects, while the text box is the only thing left to draw.
    PreparedPage alone = page;
    alone.Objects = {memo};
    QImage image(box.size() + QSize(4, 4), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The offset puts the box's corner at pixel (2, 2) and leaves a border of two pixels for ink
    // that goes past the box. Shifting by whole pixels keeps the rounding of the full sheet; a
    // fraction could move the ink by a pixel.
    drawPreparedPage(painter, alone, RenderParams::forSheet(page, QPointF(2 - box.left(), 2 - box.top()), s, s));
    painter.end();
    // Starts as a null rectangle, and uniting that with another gives the other one. It grows to
    // the smallest rectangle around the ink, and remains invalid when the text left none.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) != 255)
                ink |= QRect(x, y, 1, 1);
    // Undoes the shift. Ink found at column 2 of the small image belongs to column box.left() of
    // the sheet, so box.left() - 2 is added back.
    return ink.translated(box.left() - 2, box.top() - 2);
}

} // namespace

// The coordinate plane a teacher reads: black axes heavier than every grid line, arrowheads, a tick
// at every step, numbers at one step on both axes beside their ticks, "0" once, nothing crossing
// a number. Measured on the objects and on the sheet as the renderer draws it.
void TestGrid::coordinatePlane()
{
    QFETCH(grid::Description, description);
    const PreparedPage page = flat(build(description));
    QVERIFY(grid::validate(description).ok());
    QVERIFY(drawcost::checkPage(page).ok());
    const grid::Lattice l = grid::fit(description);
    const QSizeF sheet = grid::sheetSize(description);
    const double p = l.pitchMm, h = l.rowStepMm;
    const double ox = l.x(l.originU), oy = l.y(l.originRow);
    const bool dots = grid::isDots(description.kind);

    // The origin is the lattice point nearest the sheet's centre.
    QVERIFY(l.holds(l.originU, l.originRow));
    const QPointF centre(sheet.width() / 2, sheet.height() / 2);
    // The distance found for the chosen origin is held against that of all other points. A tie is
    // allowed: with an even number of columns two points can be equally near the centre, and
    // either would do.
    const double best = QLineF(QPointF(ox, oy), centre).length();
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= l.lastU(); u += 2)
            QVERIFY(QLineF(QPointF(l.x(u), l.y(r)), centre).length() >= best - kTol);

    const Plane plane = split(page, description);
    QCOMPARE(int(plane.axes.size()), 6);
    // On line grids white rectangles clear the lines under the numbers, so there must be some. Dot
    // grids have none, though the pixel checks below still ask for white under each number there.
    QCOMPARE(plane.knockOuts.empty(), dots);

    // Black, whatever the grid's tone, and heavier than every line of the grid.
    const double axisWidth = grid::axisWidthMm(description);
    for (const TfrxLineView *line : plane.axisLines) {
        QCOMPARE(line->Frame.Color, clBlack);
        QVERIFY(near(units::layoutToMm(line->Frame.Width), axisWidth));
    }
    // Stays at 0 on dot grids, which have no lines before the axes. The axis then has to meet the
    // larger of the least width and the fixed surplus over lines; on line grids the surplus is
    // added to the widest line, heavy ones included.
    double widestLine = 0;
    for (const PageObject *object : plane.lattice)
        if (const auto *line = std::get_if<TfrxLineView>(object))
            widestLine = std::max(widestLine, units::layoutToMm(line->Frame.Width));
    QVERIFY(axisWidth >= std::max(grid::kMinAxisWidthMm, widestLine + grid::kAxisOverLineMm) - kTol);

    // The axes run across the lattice through the origin; arrowheads meet at the right and top ends.
    const Segment xAxis = plane.axes[0], yAxis = plane.axes[1];
    // The upright axis goes from the top row to the bottom row. Its first end is the tip of the
    // arrow, which the checks on the top strokes and on the last tick below rely on.
    QVERIFY(near(yAxis.a.x(), ox) && near(yAxis.b.x(), ox));
    QVERIFY(near(yAxis.a.y(), l.y(0)) && near(yAxis.b.y(), l.y(l.rows - 1)));
    // Both strokes of the right arrowhead end at the tip of the level axis, one coming from above
    // it and one from below.
    QVERIFY(near(plane.axes[2].b.x(), xAxis.b.x()) && near(plane.axes[2].b.y(), oy));
    QVERIFY(near(plane.axes[3].b.x(), xAxis.b.x()) && near(plane.axes[3].b.y(), oy));
    QVERIFY(plane.axes[2].a.y() < oy && plane.axes[3].a.y() > oy);
    // The strokes at the top are stored from left to right like other slanted lines. The left one
    // therefore ends at the tip, while the right one begins there, which is why b is read from one
    // and a from the other.
    QVERIFY(near(plane.axes[4].b.y(), l.y(0)) && near(plane.axes[5].a.y(), l.y(0)));
    QVERIFY(plane.axes[4].a.x() < ox && plane.axes[5].b.x() > ox);

    // A tick at every step from the left and bottom ends; only the last before an arrowhead left out.
    std::vector<int> xs, ys;
    // Half the length of a tick in millimetres, in other words how far it sticks out from its
    // axis. It is taken from the ticks of the level axis and used again below, both for the
    // clearance of the numbers and for the rows of pixels to read.
    double tick = 0;
    for (const Segment &t : plane.ticks) {
        // An upright stroke is a tick of the level axis. Its step is counted from the origin in
        // pitches and then turned back into a position, which shows that it sits on a whole step
        // and not merely near one.
        if (near(t.a.x(), t.b.x())) {
            QVERIFY(near((t.a.y() + t.b.y()) / 2, oy));
            xs.push_back(int(std::lround((t.a.x() - ox) / p)));
            QVERIFY(near(t.a.x(), ox + xs.back() * p));
            tick = std::abs(t.b.y() - t.a.y()) / 2;
        } else {
            QVERIFY(near((t.a.x() + t.b.x()) / 2, ox));
            // Upwards is positive on the plane while y grows down the sheet, hence oy minus the
            // tick's y. These steps are counted in row distances, which are shorter than a pitch
            // on triangular lattices.
            ys.push_back(int(std::lround((oy - t.a.y()) / h)));
            QVERIFY(near(t.a.y(), oy - ys.back() * h));
        }
    }
    // Ticks across are written from left to right and ticks of the upright axis from top to
    // bottom. Reading ys backwards therefore has to give a rising sequence, and its front is the
    // topmost tick.
    QVERIFY(std::is_sorted(xs.begin(), xs.end()) && std::is_sorted(ys.rbegin(), ys.rend()));
    // On a triangular lattice the origin may lie in a shifted row, half a pitch off the left end:
    // -3.5 steps give a first tick at -3. The small amount taken off guards whole distances, since
    // a computed -3.9999999999 would otherwise round up to -3 when -4 is meant.
    QCOMPARE(xs.front(), int(std::ceil((l.x(0) - ox) / p - 1e-9)));
    QCOMPARE(ys.back(), -int(std::lround((l.y(l.rows - 1) - oy) / h)));
    // From -4 to 4 there are nine whole numbers and eight without 0, which is 4 - (-4). The size
    // agrees with the difference only if no step is missing and none occurs twice.
    QCOMPARE(int(xs.size()), xs.back() - xs.front());   // every step but 0
    QCOMPARE(int(ys.size()), ys.front() - ys.back());
    // Between the last tick and the tip there may be the arrowhead, at most 10 mm here, and one
    // step left out. A larger distance would mean that more than one tick had been dropped.
    QVERIFY(xAxis.b.x() - (ox + xs.back() * p) <= 10 + p);
    QVERIFY(oy - ys.front() * h - yAxis.a.y() <= 10 + h);

    // Numbers: "0" once; the same step on both axes, every unit from 5 mm up; at every tick on
    // that step, none elsewhere; x numbers centred on their ticks, y numbers to their left.
    std::map<int, const TfrxMemoView *> xNumbers, yNumbers;
    const TfrxMemoView *zero = nullptr;
    double face = 0;
    for (const TfrxMemoView *memo : plane.numbers) {
        bool ok = false;
        const int value = memo->Memo.toInt(&ok);
        QVERIFY2(ok, qPrintable(memo->Memo));
        QVERIFY(memo->FontSize >= grid::kMinNumberFacePt && memo->FontSize <= grid::kMaxNumberFacePt);
        // A face of 0 stands for the first number looked at. From the second on all must have the
        // same size, on both axes and for the zero.
        QVERIFY(face == 0 || memo->FontSize == face);
        face = memo->FontSize;
        const QRectF box = sheetBox(page, *memo);
        QVERIFY(box.left() >= description.marginMm - kTol && box.right() <= sheet.width() - description.marginMm + kTol);
        QVERIFY(box.top() >= description.marginMm - kTol && box.bottom() <= sheet.height() - description.marginMm + kTol);
        if (memo->Memo == QLatin1String("0")) {
            QVERIFY(!zero);
            zero = memo;
            // The zero stands below and to the left of the origin, within one step of it in both
            // directions, so that it reads as the origin's own number and serves both axes.
            QVERIFY(box.right() < ox && box.bottom() > oy && box.right() > ox - p && box.top() < oy + h);
        } else if (memo->HAlign == HAlignment::haCenter) {
            QVERIFY(near(box.center().x(), ox + value * p));
            QVERIFY(box.top() > oy);
            xNumbers[value] = memo;
        } else {
            QCOMPARE(memo->HAlign, HAlignment::haRight);
            QVERIFY(box.right() < ox);
            yNumbers[value] = memo;
        }
    }
    QVERIFY(zero);
    QVERIFY(!xNumbers.empty() && !yNumbers.empty());
    // The step is not asked from the generator but read off the page, as the smallest absolute
    // value printed on the level axis. Both axes are then held to that one step.
    int step = std::numeric_limits<int>::max();
    for (const auto &[value, memo] : xNumbers)
        step = std::min(step, std::abs(value));
    // With steps of at least 5 mm and dots of at most 1.5 mm there is room for a number at each
    // tick. On denser grids or with larger dots the step may be greater, and only the agreement of
    // both axes is checked.
    if (p >= 5 && (!dots || description.dotMm <= 1.5))
        QCOMPARE(step, 1);
    const auto onStep = [&](const std::vector<int> &ticks) {
        std::vector<int> wanted;
        // The remainder is 0 for negative multiples too, so -4 stays for a step of 2 as 4 does.
        // Sorting is needed because the upright axis lists its ticks from the top, while the keys
        // compared with them rise.
        std::copy_if(ticks.begin(), ticks.end(), std::back_inserter(wanted), [&](int t) { return t % step == 0; });
        std::sort(wanted.begin(), wanted.end());
        return wanted;
    };
    const auto keys = [](const std::map<int, const TfrxMemoView *> &numbers) {
        std::vector<int> k;
        for (const auto &[value, memo] : numbers)
            k.push_back(value);
        return k;
    };
    QCOMPARE(keys(xNumbers), onStep(xs));
    QCOMPARE(keys(yNumbers), onStep(ys));
    // The lists could agree and still have numbers on one side alone. Asking for the first
    // negative one on both axes shows that the numbering crosses the origin.
    QVERIFY(xNumbers.count(-step) && yNumbers.count(-step));

    // Drawn at 150 dpi, with and without the numbers.
    constexpr double dpi = 150;
    const double s = units::scaleForDpi(dpi);
    const QImage drawn = greySheet(page, dpi);
    PreparedPage bare = page;
    // A second sheet is drawn with the text removed and all else in place. It shows what lies
    // beneath each number, which cannot be seen on the finished sheet where the digits cover it.
    std::erase_if(bare.Objects, [](const PageObject &o) { return std::holds_alternative<TfrxMemoView>(o); });
    const QImage under = greySheet(bare, dpi);
    const double pxPerMm = units::mmToLayout(1) * s;
    const int toneGrey = qGray(description.color);

    // Each number's ink: beside its tick, clear of the axes, nothing but white under it, apart
    // from the others, and at least the smallest face high.
    std::vector<QRect> inks;
    // Returns an invalid rectangle as soon as one pixel under the ink is not white. The callers'
    // check for a valid rectangle therefore covers two things: the number left ink, and no line,
    // dot, tick or axis runs through it.
    const auto inkOf = [&](const TfrxMemoView *memo) {
        const QRect ink = inkOfText(page, *memo, s);
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                if (qGray(under.pixel(x, y)) != 255)
                    return QRect();
        return ink;
    };
    const double axisPx = axisWidth * pxPerMm, tickPx = tick * pxPerMm;
    const double oxPx = units::mmToLayout(ox) * s, oyPx = units::mmToLayout(oy) * s;
    // Turns the smallest face from points, 72 to the inch, into pixels and takes 0.65 of it as the
    // height of a digit. A face of 6 points, for example, would ask for 0.65 * 6 / 72 * 150 =
    // 8.125 pixels.
    const double minDigitPx = 0.65 * grid::kMinNumberFacePt / 72 * dpi;
    for (const auto &[value, memo] : xNumbers) {
        const QRect ink = inkOf(memo);
        QVERIFY2(ink.isValid(), qPrintable(memo->Memo));
        // The rectangle's last column belongs to the ink, so 1 is added before halving: columns 10
        // to 13 cover 10 up to 14, and their centre is 12. The tick's place is on the same scale,
        // where pixel 10 begins at 10.
        const double centre = (ink.left() + ink.right() + 1) / 2.0, tickAt = units::mmToLayout(ox + value * p) * s;
        // A number may be off its tick by 0.3 mm plus a pixel. The digits' ink need not be centred
        // in the text's box, as a narrow digit or a minus sign shifts it a little.
        QVERIFY2(std::abs(centre - tickAt) <= 0.3 * pxPerMm + 1, qPrintable(memo->Memo));
        QVERIFY(ink.top() > oyPx + std::max(tickPx, axisPx / 2));
        QVERIFY(ink.height() >= minDigitPx);
        inks.push_back(ink);
    }
    for (const auto &[value, memo] : yNumbers) {
        const QRect ink = inkOf(memo);
        QVERIFY2(ink.isValid(), qPrintable(memo->Memo));
        const double middle = (ink.top() + ink.bottom() + 1) / 2.0, tickAt = units::mmToLayout(oy - value * h) * s;
        QVERIFY2(std::abs(middle - tickAt) <= 0.3 * pxPerMm + 1, qPrintable(memo->Memo));
        // Numbers of the upright axis have to clear whichever reaches further to the left, the
        // tick or half the axis's width. The 1 makes the last column into the ink's right edge.
        QVERIFY(ink.right() + 1 < oxPx - std::max(tickPx, axisPx / 2));
        inks.push_back(ink);
    }
    const QRect zeroInk = inkOf(zero);
    QVERIFY(zeroInk.isValid());
    QVERIFY(zeroInk.right() + 1 < oxPx - axisPx / 2 && zeroInk.top() > oyPx + axisPx / 2);
    inks.push_back(zeroInk);
    for (std::size_t a = 0; a < inks.size(); ++a)
        for (std::size_t b = a + 1; b < inks.size(); ++b)
            QVERIFY(!inks[a].adjusted(-1, -1, 1, 1).intersects(inks[b]));

    // The axes' stroke against the grid's lines, across rows right of the origin where no tick
    // or column reaches (the thinnest of a few columns: on dense triangles slanted lines touch
    // rows at some): black, and thinner lines. Measured at 96 dpi too, where a pixel is coarsest.
    for (double at : {96.0, dpi}) {
        // The sheet already drawn is used again for the finer resolution, and only the coarser one
        // is drawn anew. Positions are rounded afresh for each scale, so a place in pixels must
        // not be carried over from one to the other.
        const double sc = units::scaleForDpi(at);
        const QImage image = at == dpi ? drawn : greySheet(page, at);
        const auto thinnest = [&](double yMm) {
            // A last index of -2 marks that nothing has been measured yet. It cannot be mistaken
            // for a run on white, whose last index lies one before a row of the image.
            std::pair<int, int> best{0, -2};
            int bestColumn = 0;
            // The columns lie between 0.55 and 0.95 of a pitch to the right of the origin, past
            // the middle of the cell and short of the next tick. Taking the thinnest run discards
            // columns where a slanted line meets the row and thickens it.
            for (double f : {0.55, 0.65, 0.75, 0.85, 0.95}) {
                const int column = pixel(ox + f * p, sc);
                const auto run = runThrough(image, column, pixel(yMm, sc), true);
                if (best.second == -2 || run.second - run.first < best.second - best.first) {
                    best = run;
                    bestColumn = column;
                }
            }
            return std::pair{best, bestColumn};
        };
        const auto [axis, column] = thinnest(oy);
        const int axisRun = axis.second - axis.first + 1;
        // At least two pixels are asked for even at 96 dpi. A grid line of one pixel is then still
        // visibly thinner than the axis.
        QVERIFY(axisRun >= 2);
        for (int y = axis.first; y <= axis.second; ++y)
            QCOMPARE(qGray(image.pixel(column, y)), 0);
        if (dots)
            continue;
        for (int r = 0; r < l.rows; ++r) {
            // The axis's own row is left out, as are rows at the height of the upper arrowhead and
            // up to a millimetre below it, where its strokes would be measured together with the
            // grid's line.
            if (r == l.originRow || l.y(r) < plane.axes[4].a.y() + 1)   // the arrowhead crosses the columns
                continue;
            const auto [run, where] = thinnest(l.y(r));
            QVERIFY2(run.second - run.first + 1 < axisRun, qPrintable(QStringLiteral("%1 dpi, row %2").arg(at).arg(r)));
            // A run of no length means that the row passes under the white behind a number, where
            // there is no colour to look at. Elsewhere the first pixel has to show the grid's
            // exact tone.
            if (run.second >= run.first)   // not under a number's white
                QCOMPARE(qGray(image.pixel(where, run.first)), toneGrey);
        }
    }

    // On grey grids the black ticks show on their own: along a row just inside the ticks' ends,
    // black runs at every step and the y axis, all as wide; the same down a column.
    if (description.color == grid::kGrey) {
        // What is black and no tick has to be left out of the count: the ink of the zero and the
        // four strokes of the arrowheads. Each stroke's rectangle is widened by the axis's width
        // on all sides, as its ends describe the centre line only.
        std::vector<QRect> holes{zeroInk};
        for (std::size_t i = 2; i < 6; ++i) {
            const Segment &stroke = plane.axes[i];
            holes.push_back(QRect(QPoint(pixel(std::min(stroke.a.x(), stroke.b.x()) - axisWidth, s),
                                         pixel(std::min(stroke.a.y(), stroke.b.y()) - axisWidth, s)),
                                  QPoint(pixel(std::max(stroke.a.x(), stroke.b.x()) + axisWidth, s),
                                         pixel(std::max(stroke.a.y(), stroke.b.y()) + axisWidth, s))));
        }
        const auto regular = [&](const std::vector<std::pair<int, int>> &runs, const std::vector<int> &steps,
                                 double origin, double stepPx) {
            // One run more than there are ticks, because the row or column of pixels also crosses
            // the other axis. The list of steps has no 0, so the origin is added to the expected
            // places by hand.
            QCOMPARE(runs.size(), steps.size() + 1);
            std::vector<double> expected{origin};
            for (int t : steps)
                expected.push_back(origin + t * stepPx);
            std::sort(expected.begin(), expected.end());
            for (std::size_t i = 0; i < runs.size(); ++i) {
                QVERIFY(std::abs((runs[i].first + runs[i].second + 1) / 2.0 - expected[i]) <= 1.0);
                // Runs are compared with the first one. A stroke can come out a pixel wider or
                // narrower depending on where its edges fall, and more than that would show ticks
                // of different widths.
                QVERIFY(std::abs((runs[i].second - runs[i].first) - (runs[0].second - runs[0].first)) <= 1);
            }
        };
        // The row lies 0.15 mm inside the lower end of the ticks, clear of the level axis itself.
        // On it the ticks appear as separate black runs, where a row through the axis would be one
        // long run.
        regular(runsOf(drawn, pixel(oy + tick - 0.15, s), true, 0, holes), xs, oxPx, p * pxPerMm);
        // Steps count upwards and pixels downwards, so the signs are turned: the tick 3 steps
        // above the origin is expected at oyPx - 3 * stepPx. The column lies just inside the left
        // ends of the ticks.
        std::vector<int> up(ys.rbegin(), ys.rend());
        for (int &t : up)
            t = -t;
        regular(runsOf(drawn, pixel(ox - tick + 0.15, s), false, 0, holes), up, oyPx, h * pxPerMm);
    }
}

// Heavier lines are counted from the lines through the origin, with the axes or without them: a
// heavier line runs through the origin in every direction the kind has.
void TestGrid::heavyLinesThroughTheOrigin_data()
{
    QTest::addColumn<grid::Description>("description");
    // Two kinds, three counts, with and without axes, on three papers: 36 rows. The different
    // pitches and sheets put the origin at different distances from the lattice's edge, so a count
    // from the edge would match in some rows but not in all.
    for (grid::Kind kind : {grid::Kind::SquareLines, grid::Kind::TriangleLines})
        for (int major : {2, 3, 5})
            for (bool axes : {false, true})
                for (auto [pitch, paper, landscape] : {std::tuple{5.0, paper::kA4, false}, std::tuple{7.3, paper::kA5, true},
                                                      std::tuple{3.0, paper::kLetter, false}}) {
                    grid::Description description = makeDescription(kind, pitch, paper, landscape);
                    description.majorEvery = major;
                    description.axes = description.numbers = axes;
                    QTest::addRow("%s %g her %d%s", qPrintable(grid::kindId(kind)), pitch, major, axes ? " eksenli" : "")
                        << description;
                }
}

void TestGrid::heavyLinesThroughTheOrigin()
{
    QFETCH(grid::Description, description);
    const PreparedPage page = flat(build(description));
    const grid::Lattice l = grid::fit(description);
    const QPointF origin(l.x(l.originU), l.y(l.originRow));
    std::vector<Segment> lines;
    collect(page, nullptr, &lines);
    std::set<int> directions;   // degrees: 0, 60, 90, 120
    // The cross product of the line's direction with the way from its start to the origin, divided
    // by the length of the direction, is the origin's distance from the line. It works for any
    // slope and needs no special case for upright lines.
    const auto through = [&](const Segment &s) {
        const QPointF d = s.b - s.a, o = origin - s.a;
        return std::abs(d.x() * o.y() - d.y() * o.x()) / std::hypot(d.x(), d.y()) <= kTol;
    };
    // The angle is taken with y turned upwards and shifted by 180 so that the remainder is not
    // negative. A level line gives 180 and so 0, one drawn downwards -90 and so 90, a rising one
    // 240 and so 60, a falling one 120. Collecting them in a set drops repeats.
    for (const Segment &s : lines)
        if (near(s.widthMm, description.lineMm * grid::kMajorLineFactor) && through(s))
            directions.insert(int(std::lround(std::atan2(-(s.b.y() - s.a.y()), s.b.x() - s.a.x()) * 180 / M_PI + 180)) % 180);
    const std::set<int> expected = description.kind == grid::Kind::SquareLines ? std::set<int>{0, 90} : std::set<int>{0, 60, 120};
    QCOMPARE(directions, expected);
}

// The ruler: 101 ticks a millimetre apart, the bar 10 cm, in the bottom margin, the label below.
void TestGrid::ruler()
{
    // One margin of nothing, one smaller than the ruler's reserve and one larger. In the first two
    // the reserve decides where the lattice ends, in the third the margin does.
    for (double margin : {0.0, 10.0, 30.0}) {
        grid::Description description = makeDescription(grid::Kind::Square, 5, paper::kA5, false, margin);
        description.ruler = true;
        const PreparedPage page = flat(build(description));
        const grid::Lattice l = grid::fit(description);
        const QSizeF sheet = grid::sheetSize(description);
        std::vector<Segment> lines;
        std::vector<QRectF> memos;
        collect(page, nullptr, &lines, &memos);
        QCOMPARE(int(lines.size()), 102);
        QCOMPARE(int(memos.size()), 1);
        // The bar is the first line on the page and the ticks follow from left to right, so the
        // tick at index i stands i - 1 millimetres from the bar's start. On a dot grid without
        // axes there are no other lines.
        const Segment bar = lines[0];
        QVERIFY(near(bar.b.x() - bar.a.x(), 100));
        // The bar is centred on the paper: on upright A5, 148 mm wide, it starts at (148 - 100) /
        // 2 = 24 mm and leaves the same at the right.
        QVERIFY(near(bar.a.x(), sheet.width() - bar.b.x()));
        // The lower edge of the last row of dots, not their centres. The top of each tick has to
        // lie below it, otherwise the ruler would run into the grid.
        const double latticeBottom = l.y(l.rows - 1) + description.dotMm / 2;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            QVERIFY(near(lines[i].a.x(), bar.a.x() + double(i - 1)));
            QVERIFY(near(std::max(lines[i].a.y(), lines[i].b.y()), bar.a.y()));
            QVERIFY(std::min(lines[i].a.y(), lines[i].b.y()) > latticeBottom);
        }
        // The label hangs below the bar and ends at least 5 mm above the edge of the paper, even
        // when the margin is 0.
        QVERIFY(memos[0].top() > bar.a.y() && memos[0].bottom() <= sheet.height() - 5 + kTol);
        QVERIFY(l.top >= grid::kRulerRoomMm - kTol);
        QVERIFY(near(l.top, sheet.height() - l.y(l.rows - 1)));
        // The label is the last object written. The pointer is tested together with the text, so
        // another sort of object in that place fails the check instead of being dereferenced.
        const auto *label = std::get_if<TfrxMemoView>(&page.Objects.back());
        QVERIFY(label && label->Memo == QStringLiteral("Bu çizgi 10 cm olmalı"));
    }
}

void TestGrid::densestPagesPass_data()
{
    QTest::addColumn<grid::Description>("description");
    using K = grid::Kind;
    for (K kind : {K::Square, K::Isometric, K::SquareLines, K::TriangleLines})
        for (auto [ruler, landscape] : {std::pair{true, false}, std::pair{false, false}, std::pair{false, true}}) {
            grid::Description description = makeDescription(kind, grid::kMinPitchMm, paper::kA3, landscape, 0);
            // The largest round size a pitch of 3 mm allows, since a dot of 1.5 mm would be half
            // the pitch and is refused. Together with the widest line, A3 and no margin it gives
            // the most ink for each object.
            description.dotMm = 1.49;
            description.lineMm = grid::kMaxLineMm;
            // Each line is a heavy one, which makes the strokes as wide as they can become and the
            // drawing as costly.
            description.majorEvery = 1;
            description.axes = description.numbers = true;
            description.ruler = ruler;
            QTest::addRow("%s%s%s", qPrintable(grid::kindId(kind)), ruler ? " cetvelli" : "", landscape ? " yatay" : "")
                << description;
        }
}

// The densest pages the settings allow pass the reader's limits and come back from a file.
void TestGrid::densestPagesPass()
{
    QFETCH(grid::Description, description);
    QVERIFY(grid::validate(description).ok());
    const PreparedPage page = flat(build(description));
    // The cost is estimated from the page as a whole and printed as a share of the budget. A
    // change that brings the densest page near the limit can be seen in the output before it
    // fails.
    const double cost = drawcost::estimate(page);
    qInfo("%s: %zu objects, cost %.0f (%.0f %% of the budget)", QTest::currentDataTag(), page.Objects.size(), cost,
          100 * cost / drawcost::kBudget);
    QVERIFY(drawcost::checkPage(page).ok());
    // The generator skips the estimate when the objects' bound is under the budget.
    double bound = 0;
    for (const PageObject &object : page.Objects)
        bound += drawcost::bound(object);
    qInfo("bound %.0f (%.0f %% of the budget)", bound, 100 * bound / drawcost::kBudget);
    // Leaving out the full estimate is sound only while the sum of the objects' bounds is not
    // below it. If the estimate could exceed the bound, a page over the budget might pass
    // unnoticed.
    QVERIFY(cost <= bound);
    // The flattened page is written here, with its objects on the page itself. The file's limits
    // are thereby tried with the same number of objects that the cost was checked on.
    const Result<QByteArray> data = preparedfile::encode({page});
    QVERIFY2(data.ok(), qPrintable(data.error()));
    const Result<std::vector<PreparedPage>> back = preparedfile::fromJson(data.value());
    QVERIFY(back.ok());
    QVERIFY(back.value().front() == page);
}

void TestGrid::drawnDotsSitOnTheLattice_data()
{
    QTest::addColumn<grid::Description>("description");
    // A pitch of 7 with a margin of 8.3, and a pitch of 6.1, put lattice points at changing
    // fractions of a pixel. If positions were built up by adding rounded steps, the error would
    // grow across the sheet and show at the far end.
    grid::Description square = makeDescription(grid::Kind::Square, 7, paper::kA4, false, 8.3);
    square.dotMm = 0.8;
    grid::Description iso = makeDescription(grid::Kind::Isometric, 6.1, paper::kA5, true, 10);
    iso.dotMm = 1.3;
    iso.color = grid::kGrey;
    QTest::newRow("kare 7 A4") << square;
    QTest::newRow("izometrik 6.1 A5 yatay gri") << iso;
}

// At 600 dpi every dot's ink centre lies on its lattice point within the pixel rounding, from
// the first dot to the last: no drift across the sheet, and no ink anywhere else.
void TestGrid::drawnDotsSitOnTheLattice()
{
    QFETCH(grid::Description, description);
    const PreparedPage page = flat(build(description));
    constexpr double dpi = 600;
    const double s = units::scaleForDpi(dpi);
    const QImage image = greySheet(page, dpi);
    const grid::Lattice l = grid::fit(description);
    const double radiusPx = description.dotMm / 2 * units::kLayoutUnitsPerMm * s;
    // Half the width of the window searched around each point: the dot's radius rounded up and two
    // pixels more. It has to hold the whole dot and yet stay clear of its neighbours, because each
    // window's ink is counted as that of one dot.
    const int reach = int(std::ceil(radiusPx)) + 2;
    const int tone = qGray(description.color);
    qint64 inkNear = 0;
    double worst = 0;
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= l.lastU(); u += 2) {
            // Where the point falls on the device, as a fraction of pixels. The window is laid
            // around its whole part, the mean of the ink's pixels is compared with the fraction
            // itself.
            const double ex = units::mmToLayout(l.x(u)) * s, ey = units::mmToLayout(l.y(r)) * s;
            double sx = 0, sy = 0;
            int n = 0;
            for (int y = int(ey) - reach; y <= int(ey) + reach; ++y)
                for (int x = int(ex) - reach; x <= int(ex) + reach; ++x)
                    if (qGray(image.pixel(x, y)) != 255) {
                        // A pixel is either white or exactly the description's tone. Blended greys
                        // at the rim of a dot would fail here, so the drawing has to be without
                        // smoothing.
                        QCOMPARE(qGray(image.pixel(x, y)), tone);
                        sx += x;
                        sy += y;
                        ++n;
                    }
            QVERIFY(n > 0);
            inkNear += n;
            // Pixel x covers [x, x + 1): the ink's centre is the mean index plus a half, and the
            // lattice point at device position e lands on pixel centre round(e) + 0.5.
            worst = std::max({worst, std::abs(sx / n - ex), std::abs(sy / n - ey)});
        }
    qInfo("worst centre error %.3f px at 600 dpi", worst);
    // Rounding to a pixel can move a dot by up to half a pixel each way: a point at 100.4 is drawn
    // around pixel 100 and is off by 0.4. The tenth above the half leaves room for a shape that is
    // not quite even.
    QVERIFY2(worst <= 0.6, qPrintable(QString::number(worst)));
    qint64 inkAll = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Read as one byte for each pixel, which holds for an 8-bit grey image. Should greySheet()
        // ever return another format, this and the similar loop in regions() need to change with
        // it.
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            inkAll += line[x] != 255;
    }
    // The sum of the windows has to equal all ink on the sheet. Ink between the dots would make
    // the total larger, and overlapping windows would count pixels twice and make the sum larger.
    QCOMPARE(inkAll, inkNear);
}

// A diagonal with a negative height rises from (Left, Top) to (Left + Width, Top + Height), on
// every device and in any exposed part, and costs what its mirror image costs.
void TestGrid::risingLinesDrawn()
{
    PreparedPage page;
    page.LeftMargin = page.TopMargin = 0;
    TfrxLineView rising;
    // The stroke starts at (100, 300) and ends at (300, 100). With a scale of 1 and no margins a
    // layout unit is a pixel, so the places checked below can be read straight off these numbers.
    rising.Diagonal = true;
    rising.Left = 100;
    rising.Top = 300;
    rising.Width = 200;
    rising.Height = -200;
    rising.Frame.Width = 3;
    page.Objects.push_back(rising);

    // The null rectangle stands for the whole page. The other two show part of it, one around the
    // upper end of the line and one around the lower, where a wrong test of the line's box for a
    // negative height would leave it out.
    for (const QRect exposed : {QRect(), QRect(250, 90, 150, 60), QRect(0, 250, 130, 200)}) {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), 1, 1);
        params.exposed = exposed;
        painter.setClipRect(exposed.isNull() ? image.rect() : exposed);
        drawPreparedPage(painter, page, params);
        painter.end();
        for (int t = 5; t <= 195; t += 10) {
            // The first point lies on the line, the second on its mirror image, which runs from
            // (100, 100) to (300, 300). For t = 5 they are (105, 295) and (105, 105).
            const QPoint on(100 + t, 300 - t), mirror(100 + t, 100 + t);
            if (exposed.isNull() || exposed.contains(on))
                QCOMPARE(image.pixel(on), qRgb(0, 0, 0));
            // The line and its mirror image meet at (200, 200), where t is 100. Near that place
            // the stroke rightly covers the mirrored point, so values within 5 of it are left out.
            if (std::abs(t - 100) > 5)
                QCOMPARE(image.pixel(mirror), qRgb(255, 255, 255));
        }
    }

    PreparedPage mirrored = page;
    // A reference into the copied page, so the object itself is changed. Top 100 and height 200
    // cover the same box as before, with the diagonal going the other way, and the cost must not
    // depend on that.
    auto &falling = std::get<TfrxLineView>(mirrored.Objects.front());
    falling.Top = 100;
    falling.Height = 200;
    QCOMPARE(drawcost::estimate(page), drawcost::estimate(mirrored));
    // Off the sheet, upwards: costs only the object.
    auto &off = std::get<TfrxLineView>(page.Objects.front());
    // With its height of -200 the line now lies between -2200 and -2000, wholly above the sheet.
    // No pixels remain to be paid for, only the fixed cost of an object.
    off.Top = -2000;
    QCOMPARE(drawcost::estimate(page), drawcost::kPerObject);
}

// The three families of ucgen lines at 600 dpi: ink at points along each segment, and the rising
// ones where no falling line passes.
void TestGrid::triangleLinesDrawnOnTheLattice()
{
    grid::Description description = makeDescription(grid::Kind::TriangleLines, 20, paper::kA5, true, 10);
    // A thin line keeps the check strict: ink is accepted within one pixel around the expected
    // place, and a broad stroke would hide a line that is slightly off.
    description.lineMm = 0.1;
    const PreparedPage page = flat(build(description));
    constexpr double dpi = 600;
    const double s = units::scaleForDpi(dpi);
    const QImage image = greySheet(page, dpi);
    std::vector<Segment> lines;
    collect(page, nullptr, &lines);
    int rising = 0;
    for (const Segment &seg : lines) {
        // A segment that ends higher than it starts rises. The count is checked after the loop, as
        // the checks on the ink alone would pass if no rising line had been written at all.
        rising += seg.b.y() < seg.a.y();
        for (double t : {0.1, 0.25, 0.4, 0.6, 0.75, 0.9}) {
            // The points are taken at fractions of the segment away from its ends, so that the ink
            // found belongs to its length rather than to the corner where several lines meet.
            const QPointF p = seg.a + (seg.b - seg.a) * t;
            const QPoint px(int(units::roundHalfEven(units::mmToLayout(p.x()) * s)),
                            int(units::roundHalfEven(units::mmToLayout(p.y()) * s)));
            // Within a pixel of the line's centre there is ink.
            bool ink = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    ink = ink || qGray(image.pixel(px + QPoint(dx, dy))) != 255;
            QVERIFY2(ink, qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        }
    }
    QVERIFY(rising > 5);
    // Inside a triangle, away from its edges: no ink.
    const grid::Lattice l = grid::fit(description);
    // The first triangle has its level side between the first two points of the top row and its
    // corner at the first point of the next row, below x(1). A third of the row distance down is
    // its centre: with a pitch of 20 that is 5.77 mm from all three sides.
    const QPointF inTriangle(l.x(1), l.y(0) + l.rowStepMm / 3);
    const QPoint px(int(units::mmToLayout(inTriangle.x()) * s), int(units::mmToLayout(inTriangle.y()) * s));
    QCOMPARE(qGray(image.pixel(px)), 255);
}

void TestGrid::validateRefuses_data()
{
    QTest::addColumn<grid::Description>("description");
    QTest::addColumn<grid::Field>("field");
    QTest::addColumn<QString>("message");
    using K = grid::Kind;
    using F = grid::Field;
    // Starts from a default description and lets the row change what it needs. Where a kind has
    // other limits, the row also sets its pitch and line to allowed values, so that the field
    // under test is the one refused and not another one checked earlier.
    const auto with = [](std::function<void(grid::Description &)> change) {
        grid::Description description;
        change(description);
        return description;
    };
    // Messages are given whole or in part, since the test asks only whether the text occurs in the
    // error. Numbers in them use the decimal comma, as in 50,5.
    QTest::newRow("pitch 0") << with([](grid::Description &s) { s.pitchMm = 0; }) << F::Pitch
                             << QStringLiteral("Aralık 3-50 mm arasında olmalı (verilen: 0 mm).");
    QTest::newRow("pitch 50.5") << with([](grid::Description &s) { s.pitchMm = 50.5; }) << F::Pitch
                                << QStringLiteral("Aralık 3-50 mm arasında olmalı (verilen: 50,5 mm).");
    QTest::newRow("pitch NaN") << with([](grid::Description &s) { s.pitchMm = std::nan(""); }) << F::Pitch
                               << QStringLiteral("Aralık 3-50 mm");
    QTest::newRow("dot 0.1") << with([](grid::Description &s) { s.dotMm = 0.1; }) << F::Dot
                             << QStringLiteral("Nokta çapı 0,2-3 mm arasında olmalı (verilen: 0,1 mm).");
    // Exactly half the pitch, which is already too much. The limit itself is excluded, as dots of
    // that size would leave gaps no wider than themselves.
    QTest::newRow("dot half the pitch") << with([](grid::Description &s) { s.pitchMm = 4; s.dotMm = 2; }) << F::Dot
                                        << QStringLiteral("aralığın yarısından küçük");
    QTest::newRow("line 1.5") << with([](grid::Description &s) { s.kind = K::SquareLines; s.lineMm = 1.5; }) << F::Line
                              << QStringLiteral("Çizgi kalınlığı 0,05-1 mm arasında olmalı (verilen: 1,5 mm).");
    QTest::newRow("major -1") << with([](grid::Description &s) { s.kind = K::SquareLines; s.majorEvery = -1; })
                              << F::Major << QStringLiteral("Kalın çizgi sıklığı 0-100");
    // One more than the largest 24-bit colour, so the smallest positive value that cannot be
    // written as #RRGGBB.
    QTest::newRow("colour") << with([](grid::Description &s) { s.color = 0x1000000; }) << F::Color
                            << QStringLiteral("#RRGGBB");
    QTest::newRow("paper code 3") << with([](grid::Description &s) { s.paperSize = 3; }) << F::Paper
                                  << QStringLiteral("Kâğıt boyutu bilinmiyor (kod: 3)");
    QTest::newRow("custom 5 mm") << with([](grid::Description &s) { s.paperSize = paper::kCustom; s.customSizeMm = {5, 300}; })
                                 << F::Size << QStringLiteral("10-2000 mm arasında olmalı (verilen: 5 x 300 mm)");
    QTest::newRow("margin -1") << with([](grid::Description &s) { s.marginMm = -1; }) << F::Margin
                               << QStringLiteral("Kenar boşluğu 0-200 mm arasında olmalı (verilen: -1 mm).");
    QTest::newRow("no room") << with([](grid::Description &s) { s.marginMm = 100; s.pitchMm = 15; }) << F::Margin
                             << QStringLiteral("bir göze bile yer yok");
    QTest::newRow("no room for the ruler's reserve")
        << with([](grid::Description &s) {
               // The margin of 5 mm would leave 30 of the 40 mm of height. The ruler's reserve of
               // 16 mm at the top and again at the bottom leaves 8, and that is what the message
               // speaks of.
               s.paperSize = paper::kCustom;
               s.customSizeMm = {200, 40};
               s.ruler = true;
               s.marginMm = 5;
           })
        << F::Margin << QStringLiteral("Cetvel için altta ve üstte 16 mm ayrılır");
    QTest::newRow("ruler on a narrow sheet")
        << with([](grid::Description &s) { s.paperSize = paper::kCustom; s.customSizeMm = {100, 300}; s.ruler = true; })
        << F::Size << QStringLiteral("en az 110 mm geniş");
    // The number in the message is 327 * 327: 326 cells of 3 mm, 978 mm in all, fit each way and
    // make 327 points. The page is refused for the count of its objects.
    QTest::newRow("too many dots") << with([](grid::Description &s) {
        s.paperSize = paper::kCustom;
        s.customSizeMm = {1000, 1000};
        s.pitchMm = 3;
    }) << F::Pitch << QStringLiteral("kalabalık (106929 nesne; bir sayfada en çok 25000");
    // Lines are far fewer than dots on the same sheet, so this row is about the other limit: long
    // strokes 1 mm wide cost too much to draw although their number is allowed.
    QTest::newRow("too costly lines") << with([](grid::Description &s) {
        s.kind = K::TriangleLines;
        s.paperSize = paper::kCustom;
        s.customSizeMm = {1000, 1000};
        s.pitchMm = 3;
        s.lineMm = 1;
    }) << F::Pitch << QStringLiteral("çizimi çok pahalı");
    QTest::newRow("rows' distance on izometrik") << with([](grid::Description &s) { s.kind = K::Isometric; s.pitchYMm = 8; })
                                                 << F::PitchY << QStringLiteral("yalnızca \"kare\" ve \"kareli\"");
    QTest::newRow("rows' distance 2") << with([](grid::Description &s) { s.pitchYMm = 2; }) << F::PitchY
                                      << QStringLiteral("Satır aralığı 3-50 mm arasında olmalı (verilen: 2 mm).");
    QTest::newRow("rows' distance NaN") << with([](grid::Description &s) { s.pitchYMm = std::nan(""); }) << F::PitchY
                                        << QStringLiteral("Satır aralığı 3-50 mm");
    // The smaller of the two distances decides. The dot is measured against the rows' 3 mm, and
    // 1.5 is exactly half of that.
    QTest::newRow("dot half the rows' distance") << with([](grid::Description &s) { s.pitchYMm = 3; s.dotMm = 1.5; })
                                                 << F::Dot << QStringLiteral("aralık 3 mm iken 1,5 mm'den küçük");
    QTest::newRow("kare turned") << with([](grid::Description &s) { s.turned = true; }) << F::Turn
                                 << QStringLiteral("Yalnızca \"izometrik\", \"üçgen\" ve \"altıgen\"");
    QTest::newRow("milimetrik turned") << with([](grid::Description &s) { s.kind = K::Millimetre; s.pitchMm = 1; s.lineMm = 0.1; s.turned = true; })
                                       << F::Turn << QStringLiteral("döndürülür (seçilen: \"milimetrik\")");
    QTest::newRow("axes on hexagons") << with([](grid::Description &s) { s.kind = K::Hexagons; s.axes = true; })
                                      << F::Axes << QStringLiteral("\"altıgen\" ızgarada eksen çizilmez");
    QTest::newRow("heavier lines on hexagons") << with([](grid::Description &s) { s.kind = K::Hexagons; s.majorEvery = 2; })
                                               << F::Major << QStringLiteral("\"altıgen\" ızgarada kalın çizgi");
    QTest::newRow("heavier lines on milimetrik") << with([](grid::Description &s) { s.kind = K::Millimetre; s.pitchMm = 1; s.lineMm = 0.1; s.majorEvery = 2; })
                                                 << F::Major << QStringLiteral("her 5 ve 10 karede bir");
    QTest::newRow("milimetrik 0.5") << with([](grid::Description &s) { s.kind = K::Millimetre; s.pitchMm = 0.5; s.lineMm = 0.1; })
                                    << F::Pitch << QStringLiteral("Aralık 1-10 mm arasında olmalı (verilen: 0,5 mm).");
    // A third of the 1 mm pitch is 0.333 mm, just under the width given. The pitch itself is
    // valid, so the line is the field reported.
    QTest::newRow("milimetrik lines too wide") << with([](grid::Description &s) { s.kind = K::Millimetre; s.pitchMm = 1; s.lineMm = 0.35; })
                                               << F::Line << QStringLiteral("üçte birinden ince");
    QTest::newRow("kutupsal 20 degrees") << with([](grid::Description &s) { s.kind = K::Polar; s.angleDeg = 20; })
                                         << F::Angle << QStringLiteral("5, 10, 15, 30 ya da 45 derece olmalı (verilen: 20)");
    QTest::newRow("kutupsal axes") << with([](grid::Description &s) { s.kind = K::Polar; s.axes = true; })
                                   << F::Axes << QStringLiteral("\"kutupsal\" ızgarada eksen çizilmez");
    QTest::newRow("kutupsal turned") << with([](grid::Description &s) { s.kind = K::Polar; s.turned = true; })
                                     << F::Turn << QStringLiteral("döndürülür (seçilen: \"kutupsal\")");
    QTest::newRow("logaritmik linear both ways") << with([](grid::Description &s) { s.kind = K::Logarithmic; })
                                                 << F::Decades << QStringLiteral("en az bir eksen logaritmik olmalı");
    QTest::newRow("logaritmik 4 decades") << with([](grid::Description &s) { s.kind = K::Logarithmic; s.decadesY = 4; })
                                          << F::Decades << QStringLiteral("1-3 arasında olmalı");
    QTest::newRow("logaritmik negative decades") << with([](grid::Description &s) { s.kind = K::Logarithmic; s.decadesX = -1; s.decadesY = 1; })
                                                 << F::Decades << QStringLiteral("verilen: yatay -1, dikey 1");
    // Begins with the defaults of the logarithmic kind instead of the plain ones, so that the
    // decades are valid and the rows' distance is the only thing wrong.
    QTest::newRow("logaritmik rows' distance") << with([](grid::Description &s) { s = grid::defaultsFor(K::Logarithmic); s.pitchYMm = 7; })
                                               << F::PitchY << QStringLiteral("yalnızca \"kare\" ve \"kareli\"");
    // Three decades up an A5 sheet are 60 mm each; on a 70 mm sheet under the 20 mm a decade needs.
    QTest::newRow("logaritmik: no room for a decade") << with([](grid::Description &s) {
        s = grid::defaultsFor(K::Logarithmic);
        s.decadesY = 3;
        s.paperSize = paper::kCustom;
        s.customSizeMm = {100, 70};
    }) << F::Margin << QStringLiteral("bir göze bile yer yok");
    QTest::newRow("kutupsal: no room for the rim's numbers") << with([](grid::Description &s) {
        s.kind = K::Polar;
        s.paperSize = paper::kCustom;
        s.customSizeMm = {50, 50};
        s.pitchMm = 12;   // 30 mm inside: a ring of 12 mm and its numbers need more
    }) << F::Margin << QStringLiteral("bir göze bile yer yok");
    QTest::newRow("hexagons: no room for one") << with([](grid::Description &s) {
        s.kind = K::Hexagons;
        s.paperSize = paper::kCustom;
        s.customSizeMm = {60, 60};
        s.pitchMm = 45;   // 40 mm inside: the hexagon is 51.96 mm corner to corner
    }) << F::Margin << QStringLiteral("bir göze bile yer yok");
}

void TestGrid::validateRefuses()
{
    QFETCH(grid::Description, description);
    QFETCH(grid::Field, field);
    QFETCH(QString, message);
    // Set to a field that no row expects. If validate() refused without filling it in, the
    // comparison below would fail instead of passing on a leftover value.
    grid::Field got = grid::Field::Kind;
    const Status status = grid::validate(description, &got);
    QVERIFY(!status.ok());
    // Printing the error when the text is not found shows the message that came instead, which is
    // what one needs after changing its wording.
    QVERIFY2(status.error().contains(message), qPrintable(status.error()));
    QCOMPARE(got, field);
    // The builder has to refuse the same description on its own, so a caller that forgets to
    // validate first still gets no page.
    QVERIFY(!grid::buildPage(description).ok());
}

// A generated page keeps its description through a file; files without one still open.
void TestGrid::fileKeepsTheGrid()
{
    // Nearly all settings differ from what makeDescription() gives by default, and the sizes have
    // fractions. A field that was left out of the file, or rounded on the way, would make the
    // comparison fail.
    grid::Description description = makeDescription(grid::Kind::TriangleLines, 8.5, paper::kCustom, true, 12.25);
    description.customSizeMm = QSizeF(180.5, 250);
    description.color = 0x3366cc;
    description.majorEvery = 4;
    description.axes = description.numbers = description.ruler = true;
    const PreparedPage page = build(description);
    const Result<std::vector<PreparedPage>> back = preparedfile::fromJson(preparedfile::toJson({page}));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(back.value().front() == page);
    QCOMPARE(back.value().front().Layers.front().Grid, description);

    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
    // The pages exist only once the report has been prepared, so this comes before
    // PreparedPages(). They come from a template and not from the grid generator, and so serve as
    // pages without a description.
    report->PrepareReport(true);
    const Result<std::vector<PreparedPage>> plain =
        preparedfile::fromJson(preparedfile::toJson(report->PreparedPages()));
    QVERIFY(plain.ok());
    QVERIFY(plain.value().front().Layers.empty());
}

void TestGrid::fileRefusesBadGrid_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("message");
    // The same checks on a version 1 page's "Grid" and on a version 2 page's first layer's.
    for (const int version : {1, 2}) {
        // Returns the started row with its version already filled in, so that the calls below add
        // the three remaining columns. The order of the values has to follow the order of
        // addColumn() above.
        const auto newRow = [version](const char *name) -> QTestData & {
            return QTest::addRow("v%d %s", version, name) << version;
        };
        // An empty key means that the whole "Grid" value is replaced, here by a number, instead of
        // one field inside it.
        newRow("not an object") << QString() << QJsonValue(5) << QStringLiteral("\"Grid\" alanı bir JSON nesnesi");
        newRow("kind") << QStringLiteral("Kind") << QJsonValue(QStringLiteral("KARE"))
                       << QStringLiteral("\"Grid.Kind\" alanında bilinmeyen ızgara türü \"KARE\"");
        newRow("pitch") << QStringLiteral("PitchMm") << QJsonValue(2)
                        << QStringLiteral("\"Grid.PitchMm\" alanı 3 ile 50 arasında olmalı (değer: 2)");
        newRow("pitch text") << QStringLiteral("PitchMm") << QJsonValue(QStringLiteral("10"))
                             << QStringLiteral("\"Grid.PitchMm\" alanı bir sayı olmalı");
        newRow("dot") << QStringLiteral("DotMm") << QJsonValue(9)
                      << QStringLiteral("\"Grid.DotMm\" alanı 0,2 ile 3 arasında");
        newRow("major") << QStringLiteral("MajorEvery") << QJsonValue(1.5)
                        << QStringLiteral("\"Grid.MajorEvery\" alanı bir tam sayı olmalı");
        newRow("colour") << QStringLiteral("Color") << QJsonValue(QStringLiteral("clBlack"))
                         << QStringLiteral("\"Grid.Color\" alanı #RRGGBB");
        newRow("paper") << QStringLiteral("PaperSize") << QJsonValue(4)
                        << QStringLiteral("\"Grid.PaperSize\" alanında bilinmeyen kâğıt kodu 4");
        newRow("margin") << QStringLiteral("MarginMm") << QJsonValue(-3)
                         << QStringLiteral("\"Grid.MarginMm\" alanı 0 ile 200 arasında");
        newRow("axes") << QStringLiteral("Axes") << QJsonValue(1)
                       << QStringLiteral("\"Grid.Axes\" alanı true ya da false");
        // An undefined value stands for removing the key. It cannot be stored in a JSON object, so
        // fileRefusesBadGrid() tests for it and takes the field out.
        newRow("missing ruler") << QStringLiteral("Ruler") << QJsonValue(QJsonValue::Undefined)
                                << QStringLiteral("\"Grid.Ruler\" alanı eksik");
        // 2.5 lies inside the range allowed for dots, so the check on the single field passes. It
        // is half of this grid's 5 mm pitch, and the settings are refused as a whole, with a
        // message that starts differently.
        newRow("dot half the pitch") << QStringLiteral("DotMm") << QJsonValue(2.5)
                                     << QStringLiteral("ızgara ayarları geçersiz: Nokta çapı aralığın yarısından");
        newRow("rows' distance") << QStringLiteral("PitchYMm") << QJsonValue(0.5)
                                 << QStringLiteral("\"Grid.PitchYMm\" alanı 3 ile 50 arasında olmalı (değer: 0,5)");
        newRow("rows' distance text") << QStringLiteral("PitchYMm") << QJsonValue(QStringLiteral("8"))
                                      << QStringLiteral("\"Grid.PitchYMm\" alanı bir sayı olmalı");
        newRow("turned square") << QStringLiteral("Turned") << QJsonValue(true)
                                << QStringLiteral("\"Grid.Turned\" alanı yalnızca izometrik, üçgen ve altıgen");
        newRow("turned not a flag") << QStringLiteral("Turned") << QJsonValue(1)
                                    << QStringLiteral("\"Grid.Turned\" alanı true ya da false");
        newRow("angle on a square grid") << QStringLiteral("AngleDeg") << QJsonValue(15)
                                         << QStringLiteral("\"Grid.AngleDeg\" alanı yalnızca kutupsal ızgaralarda olur");
        newRow("radians on a square grid") << QStringLiteral("Radians") << QJsonValue(true)
                                           << QStringLiteral("\"Grid.Radians\" alanı yalnızca kutupsal ızgaralarda olur");
        newRow("decades on a square grid") << QStringLiteral("DecadesY") << QJsonValue(2)
                                           << QStringLiteral("\"Grid.DecadesY\" alanı yalnızca logaritmik ızgaralarda olur");
    }
}

void TestGrid::fileRefusesBadGrid()
{
    QFETCH(int, version);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, message);
    grid::Description description = makeDescription(grid::Kind::Square, 5, paper::kA5);
    QJsonObject root = version == 1 ? versionOneRoot({build(description)})
                                    : QJsonDocument::fromJson(preparedfile::toJson({build(description)})).object();
    QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
    QJsonObject page = pages.at(0).toObject();
    QJsonArray layers = page.value(QStringLiteral("Layers")).toArray();
    // Version 1 keeps the description on the page, version 2 on the page's layers. The object that
    // holds it is picked once, and the edit in between is the same for both.
    QJsonObject holder = version == 1 ? page : layers.at(0).toObject();
    if (key.isEmpty()) {
        holder.insert(QStringLiteral("Grid"), value);
    } else {
        QJsonObject g = holder.value(QStringLiteral("Grid")).toObject();
        if (value.isUndefined())
            g.remove(key);
        else
            g.insert(key, value);
        // Qt's JSON objects and arrays are values, and what was taken out of them is a copy. Each
        // changed part has to be put back into the one around it, from the inside out: the grid,
        // its holder, the layers, the page, the pages, the root. A step left out would write the
        // unchanged file, which is then accepted.
        holder.insert(QStringLiteral("Grid"), g);
    }
    if (version == 1) {
        page = holder;
    } else {
        layers.replace(0, holder);
        page.insert(QStringLiteral("Layers"), layers);
    }
    pages.replace(0, page);
    root.insert(QStringLiteral("pages"), pages);
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(QJsonDocument(root).toJson());
    QVERIFY(!read.ok());
    // The place named at the front of the message depends on the version as well: the page alone,
    // or the page and the layer in it, both counted from 1.
    const QString where = version == 1 ? QStringLiteral("1. sayfa: ") : QStringLiteral("1. sayfa, 1. ızgara katmanı: ");
    QVERIFY2(preparedfile::detailOf(read.error()).startsWith(where), qPrintable(read.error()));
    QVERIFY2(read.error().contains(message), qPrintable(read.error()));
}

// Checking a page's description builds it. Empty pages with dense descriptions are refused at
// the first (its objects are not its grid's), so small pages cannot make the reader build dense
// ones; the same description on several pages is built once.
void TestGrid::fileBoundsTheGridsItBuilds()
{
    std::vector<PreparedPage> pages;
    for (int i = 0; i < 12; ++i) {
        // Margins that differ by a hundredth of a millimetre make twelve different descriptions,
        // each of them as dense as the others. None can be answered from one that was built
        // before.
        grid::Description description = makeDescription(grid::Kind::Isometric, 3, paper::kA3, false, 0.01 * i);
        description.dotMm = 0.5;
        PreparedPage page = build(description);
        // The description stays while its objects are removed, which gives a page that is small in
        // the file and large when it is built.
        page.Layers.front().Objects.clear();
        pages.push_back(page);
    }
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(versionOneFile(pages));
    QVERIFY(!read.ok());
    // The message names the first page, which shows that reading stopped there instead of going on
    // to the remaining eleven.
    QVERIFY2(preparedfile::detailOf(read.error()).startsWith(QStringLiteral("1. sayfa: sayfadaki nesneler")),
             qPrintable(read.error()));
    // The description is still in the emptied page and is built again with its objects. Three
    // equal pages with matching objects have to be accepted.
    const std::vector<PreparedPage> same(3, build(pages.front().Layers.front().Grid));
    const Result<std::vector<PreparedPage>> again = preparedfile::fromJson(versionOneFile(same));
    QVERIFY2(again.ok(), qPrintable(again.error()));
}

void TestGrid::negativeHeights_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<bool>("diagonal");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("diagonal line") << QStringLiteral("TfrxLineView") << true << true;
    QTest::newRow("edge line") << QStringLiteral("TfrxLineView") << false << false;
    QTest::newRow("shape") << QStringLiteral("TfrxShapeView") << false << false;
    QTest::newRow("memo") << QStringLiteral("TfrxMemoView") << false << false;
}

// Only a diagonal line may have a negative height in a file.
void TestGrid::negativeHeights()
{
    QFETCH(QString, cls);
    QFETCH(bool, diagonal);
    QFETCH(bool, accepted);
    PreparedPage page;
    if (cls == QLatin1String("TfrxLineView")) {
        TfrxLineView line;
        line.Diagonal = diagonal;
        // A diagonal needs no edge, so its frame's type is left empty. The other line is the left
        // edge of its box, for which a negative height makes no sense.
        line.Frame.Typ = diagonal ? FrameTypes() : FrameTypes(FrameType::ftLeft);
        page.Objects.push_back(line);
    } else if (cls == QLatin1String("TfrxShapeView")) {
        page.Objects.push_back(TfrxShapeView());
    } else {
        page.Objects.push_back(TfrxMemoView());
    }
    // The common base of all objects, so the name, the place and the size are set in one go for
    // whichever object was put in. The reference leads into the page's list and holds as long as
    // nothing is added to it.
    ViewBase &v = viewOf(page.Objects.front());
    v.Name = QStringLiteral("X1");
    v.Left = 10;
    // A height of -150 from 200 ends at 50, still below the top of the page area. What decides is
    // therefore the sign of the height and not an end that lies off the page.
    v.Top = 200;
    v.Width = 100;
    v.Height = -150;
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(preparedfile::toJson({page}));
    QCOMPARE(read.ok(), accepted);
    if (accepted)
        QVERIFY(read.value().front() == page);
    else
        QVERIFY2(read.error().contains(QStringLiteral("\"Height\" alanı 0 ile"))
                     && read.error().contains(QStringLiteral("(değer: -150)")),
                 qPrintable(read.error()));
}

void TestGrid::describeAndRefit()
{
    // A template: its kind and dot pitch (30 layout units), A4, the largest margin.
    for (const auto &[component, kind, axes] :
         {std::tuple{"frxReport1", grid::Kind::Square, false}, std::tuple{"frxReport2", grid::Kind::Isometric, false},
          std::tuple{"frxReport3", grid::Kind::Square, true}, std::tuple{"frxReport4", grid::Kind::Isometric, true}}) {
        std::unique_ptr<TfrxReport> report(templates::createReport(QLatin1String(component)));
        // Each report is prepared first, then described by measuring its first page, which has no
        // stored description. The kind, the pitch, the size of the dots and the presence of axes
        // are found from the objects alone.
        report->PrepareReport(true);
        const grid::Description description = grid::describe(report->PreparedPages().front());
        QCOMPARE(description.kind, kind);
        QVERIFY(near(description.pitchMm, units::layoutToMm(30)));
        QVERIFY(near(description.dotMm, units::layoutToMm(5)));
        QCOMPARE(description.paperSize, paper::kA4);
        QCOMPARE(description.marginMm, QLatin1String(component) == QLatin1String("frxReport2") ? 10.0 : 10.00125);
        QCOMPARE(description.axes, axes);
        QVERIFY(grid::validate(description).ok());
    }
    // A generated page: its own description.
    grid::Description description = makeDescription(grid::Kind::SquareLines, 4, paper::kA3, true, 7);
    // Here the description is stored with the page's layer and comes back unchanged, including
    // settings that could not be measured from the lines.
    QCOMPARE(grid::describe(build(description)), description);

    // Refit to page setup's paper: code, custom size upright, orientation, largest margin.
    PaperSettings paper;
    papersettings::PaperChoice choice;
    choice.paperSize = paper::kCustom;
    // Given upright although the orientation is landscape. The description keeps these numbers as
    // they are, and the built page further down shows them swapped: 220 wide and 150 high.
    choice.customSize = QSizeF(150, 220);
    choice.orientation = PrinterOrientation::poLandscape;
    choice.leftMargin = 5;
    // The largest of the four margins. A grid has a single margin, so refitting takes 12 and
    // leaves the 5, 8 and 9 mm of the other sides satisfied as well.
    choice.rightMargin = 12;
    choice.topMargin = 8;
    choice.bottomMargin = 9;
    papersettings::apply(paper, choice);
    const grid::Description refit = grid::refitted(description, paper);
    QCOMPARE(refit.paperSize, paper::kCustom);
    QCOMPARE(refit.customSizeMm, QSizeF(150, 220));
    QVERIFY(refit.landscape);
    QCOMPARE(refit.marginMm, 12.0);
    // Only the paper and the margin follow the page setup. The grid keeps its pitch, and a
    // different number of cells takes up the change of size.
    QCOMPARE(refit.pitchMm, description.pitchMm);
    const PreparedPage page = build(refit);
    QCOMPARE(page.PaperWidth, 220.0);
    QCOMPARE(page.PaperHeight, 150.0);
    QCOMPARE(page.Orientation, PrinterOrientation::poLandscape);
}

// Writes the main() that runs the tests. It needs the declaration of the class and nothing more,
// so slots may be defined after it.
QTEST_MAIN(TestGrid)
void TestGrid::regions_data()
{
    QTest::addColumn<grid::Description>("description");
    QTest::addColumn<QRectF>("region");   // sheet mm
    using K = grid::Kind;
    // Takes its copy by value and hands it back, so that the four base descriptions stay as they
    // are and can be used in several rows.
    const auto with = [](grid::Description d, bool axes, bool numbers, double margin) {
        d.axes = axes;
        d.numbers = numbers;
        d.marginMm = margin;
        return d;
    };
    const grid::Description a4dots = makeDescription(K::Square, 5, paper::kA4);
    const grid::Description a5iso = makeDescription(K::Isometric, 6, paper::kA5, true);
    const grid::Description a4lines = makeDescription(K::SquareLines, 5, paper::kA4);
    const grid::Description a5tri = makeDescription(K::TriangleLines, 7.5, paper::kA5, true);
    QTest::newRow("kare small, no margin") << with(a4dots, false, false, 0) << QRectF(20, 30, 17.3, 12.1);
    QTest::newRow("kare wide panel") << with(a4dots, false, false, 2) << QRectF(10, 40, 190, 50);
    QTest::newRow("kare off-centre, axes and numbers") << with(a4dots, true, true, 1) << QRectF(110, 160, 90, 127);
    QTest::newRow("izometrik A5 landscape left half") << with(a5iso, false, false, 3) << QRectF(0, 0, 105, 148);
    QTest::newRow("izometrik A5 landscape axes numbers") << with(a5iso, true, true, 2) << QRectF(107.5, 12, 92.5, 130);
    QTest::newRow("kareli small axes numbers, no margin") << with(a4lines, true, true, 0) << QRectF(33.3, 51.7, 60, 45);
    // Two captures and a change to one field: the ruler is set here although the region is not a
    // whole sheet. The checks on the ink then show that nothing is drawn below the panel's edge.
    QTest::newRow("kareli wide, ruler ignored") << [&] {
        grid::Description d = with(a4lines, true, false, 4);
        d.ruler = true;
        return d;
    }() << QRectF(5, 250, 200, 40);
    QTest::newRow("ucgen A5 landscape quarter") << with(a5tri, true, true, 2.5) << QRectF(105, 74, 105, 74);
    QTest::newRow("ucgen thin strip") << with(a5tri, false, false, 0) << QRectF(0, 100, 210, 14);
    // Two cells each way: the origin on an edge, its ticks and arrowheads past the lattice.
    QTest::newRow("kare three points, axes, no margin") << with(a4dots, true, false, 0) << QRectF(50, 50, 12, 12);
    // Two points each way: the origin on the lattice's corner, its arrowheads 2.25 mm past it.
    QTest::newRow("kare two points, arrowheads just inside") << with(a4dots, true, false, 0) << QRectF(50, 50, 10.5, 10.5);
    QTest::newRow("kareli heavy axes, tight") << [&] {
        grid::Description d = with(a4lines, true, true, 0);
        d.lineMm = 1.0;
        d.majorEvery = 2;
        return d;
    }() << QRectF(120, 20, 31, 23);
}

// A grid fitted into a region: whole cells at the exact pitch, centred in the region, its origin
// the point nearest the region's centre, and no ink outside the region when drawn.
void TestGrid::regions()
{
    QFETCH(grid::Description, description);
    QFETCH(QRectF, region);
    const QPointF origin(7, 9);   // the page's margin corner, apart from the grid's margin
    grid::Field field = grid::Field::Kind;
    // The objects are placed against a margin corner that has nothing to do with the region. A
    // mix-up of the two would move the grid and show in the checks below.
    const Result<std::vector<PageObject>> objects = grid::buildObjects(description, region, origin, &field);
    QVERIFY2(objects.ok(), qPrintable(objects.ok() ? QString() : objects.error()));
    const grid::Lattice l = grid::fit(description, region);
    QVERIFY(l.valid());
    QCOMPARE(l.pitchMm, description.pitchMm);
    QCOMPARE(l.rowStepMm, grid::rowStepMm(description));

    // Centred in the region, inside it less the margin and the ink's reach, with no room for
    // another cell when nothing else takes room.
    const double ink = grid::inkReachMm(description), m = description.marginMm;
    // Gaps are measured from the region's edges, where geometry() measures them from the sheet's.
    // The limits are the same otherwise: the margin, the ink's reach and at most half a step more.
    const double gapLeft = l.left - region.left(), gapRight = region.right() - l.x(l.lastU());
    const double gapTop = l.top - region.top(), gapBottom = region.bottom() - l.y(l.rows - 1);
    QVERIFY(near(gapLeft, gapRight));
    QVERIFY(near(gapTop, gapBottom));
    QVERIFY(gapLeft >= m + ink - kTol);
    QVERIFY(gapTop >= m + ink - kTol);
    // With axes the arrowheads, ticks and numbers need room of their own and may cost a column or
    // a row. The gap can then exceed half a step, so this limit is left out.
    if (!description.axes) {
        QVERIFY(gapLeft < m + ink + description.pitchMm / 2 + kTol);
        QVERIFY(gapTop < m + ink + l.rowStepMm / 2 + kTol);
    }

    // The origin: no lattice point nearer the region's centre.
    const QPointF centre = region.center();
    // Distances are taken from the region's centre and not from the sheet's. For a panel in a
    // corner of the paper the two lie far apart.
    const auto distance = [&](int u, int r) { return std::hypot(l.x(u) - centre.x(), l.y(r) - centre.y()); };
    const double originDistance = distance(l.originU, l.originRow);
    QVERIFY(l.holds(l.originU, l.originRow));
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= l.lastU(); u += 2)
            QVERIFY(distance(u, r) >= originDistance - kTol);

    // The objects on a page whose origin is `origin`: every dot and lattice line on the lattice.
    PreparedPage page;
    // The page is put together by hand, because buildObjects() returns objects alone. Its margins
    // are set to the origin passed above, so that sheetMm() and the renderer bring the objects
    // back to their places on the sheet.
    const QSizeF sheet = grid::sheetSize(description);
    page.PaperSize = description.paperSize;
    page.PaperWidth = sheet.width();
    page.PaperHeight = sheet.height();
    page.LeftMargin = page.RightMargin = origin.x();
    page.TopMargin = page.BottomMargin = origin.y();
    page.Objects = objects.value();
    std::vector<QPointF> dots;
    std::vector<Segment> lines;
    collect(page, &dots, &lines);
    if (grid::isDots(description.kind)) {
        QVERIFY(!dots.empty());
        for (QPointF d : dots)
            QVERIFY2(onLattice(l, d), qPrintable(QStringLiteral("%1, %2").arg(d.x()).arg(d.y())));
        // The full count holds only without numbers, as dots that would lie under a number may be
        // left out. The dots that remain have to be on the lattice in either case.
        if (!description.numbers)
            QCOMPARE(qint64(dots.size()), qint64(l.rows) * l.columns - (l.triangular ? l.rows / 2 : 0));
    }
    // With axes one line has to run along the origin's row from the first place of the lattice to
    // the last. Without axes there is nothing to look for.
    QVERIFY(!description.axes || std::any_of(lines.begin(), lines.end(), [&](const Segment &s) {
        return near(s.a.x(), l.x(0)) && near(s.b.x(), l.x(l.lastU())) && near(s.a.y(), l.y(l.originRow))
               && near(s.b.y(), s.a.y());
    }));

    // Drawn at 300 dpi: ink only inside the region (to the pixel the renderer rounds to).
    constexpr double dpi = 300;
    const QImage image = greySheet(page, dpi);
    const double pxPerMm = units::kLayoutUnitsPerMm * units::scaleForDpi(dpi);
    // The region in pixels, rounded outwards, with one more pixel at the left and top. Strokes are
    // placed on whole pixels, so their ink may reach just past an edge that falls within a pixel.
    const QRect allowed(QPoint(int(std::floor(region.left() * pxPerMm)) - 1, int(std::floor(region.top() * pxPerMm)) - 1),
                        QPoint(int(std::ceil(region.right() * pxPerMm)), int(std::ceil(region.bottom() * pxPerMm))));
    // Both are counted, because a blank sheet has no ink outside either. Comparing the number with
    // 0 shows on failure how much went past the edge.
    qint64 inked = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 255) {
                ++inked;
                outside += !allowed.contains(x, y);
            }
    }
    QVERIFY(inked > 0);
    QCOMPARE(outside, 0);
}

void TestGrid::regionRefusals_data()
{
    QTest::addColumn<grid::Description>("description");
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<grid::Field>("field");
    const grid::Description a4 = makeDescription(grid::Kind::Square, 10, paper::kA4, false, 2);
    grid::Description badPitch = a4;
    badPitch.pitchMm = 2;
    grid::Description dense = makeDescription(grid::Kind::Square, 3, paper::kCustom, false, 0);
    dense.customSizeMm = QSizeF(2000, 2000);
    dense.dotMm = 0.5;
    // 13.9 mm less the margin of 2 mm on both sides leaves 9.9, a tenth short of one cell of 10
    // mm, even before the dots' own size is taken off.
    QTest::newRow("less than a cell") << a4 << QRectF(10, 10, 13.9, 30) << grid::Field::Margin;
    grid::Description wideMargin = a4;
    wideMargin.marginMm = 15;   // 40 mm less 2 x 15 mm and the dot: under a cell
    QTest::newRow("margin eats the region") << wideMargin << QRectF(10, 10, 40, 40) << grid::Field::Margin;
    // From 150 the region reaches 211 mm, one more than the width of A4. Regions that leave the
    // sheet, are empty or are not finite are reported under Size, and a region that is merely too
    // small under Margin.
    QTest::newRow("past the sheet's right edge") << a4 << QRectF(150, 10, 61, 40) << grid::Field::Size;
    QTest::newRow("above the sheet") << a4 << QRectF(10, -1, 50, 40) << grid::Field::Size;
    QTest::newRow("empty") << a4 << QRectF(10, 10, 0, 40) << grid::Field::Size;
    QTest::newRow("not finite") << a4 << QRectF(10, 10, std::numeric_limits<double>::quiet_NaN(), 40) << grid::Field::Size;
    // Two points each way fit, but the axes' arrowheads at the origin's corner would cross the region.
    grid::Description axes = a4;
    axes.pitchMm = 5;
    axes.marginMm = 0;
    axes.axes = true;
    // One cell of 5 mm in a region of 8 leaves 1.5 mm around it. The arrowheads reach 2.25 mm past
    // the lattice's corner, as in the row of regions_data() with 10.5 mm, where 2.75 mm are left
    // and the grid is accepted.
    QTest::newRow("arrowheads past the region") << axes << QRectF(50, 50, 8, 8) << grid::Field::Margin;
    QTest::newRow("pitch out of range") << badPitch << QRectF(10, 10, 100, 100) << grid::Field::Pitch;
    QTest::newRow("too dense") << dense << QRectF(0, 0, 2000, 2000) << grid::Field::Pitch;
}

void TestGrid::regionRefusals()
{
    QFETCH(grid::Description, description);
    QFETCH(QRectF, region);
    QFETCH(grid::Field, field);
    // Set to a field that none of the rows expects, as in validateRefuses(), so a refusal that
    // does not name its field is noticed.
    grid::Field got = grid::Field::Kind;
    const Result<std::vector<PageObject>> objects = grid::buildObjects(description, region, QPointF(10, 10), &got);
    QVERIFY(!objects.ok());
    QVERIFY(!objects.error().isEmpty());
    QCOMPARE(got, field);
}

void TestGrid::wholeSheetRegionIsThePage_data()
{
    QTest::addColumn<grid::Description>("description");
    using K = grid::Kind;
    for (K kind : {K::Square, K::Isometric, K::SquareLines, K::TriangleLines})
        for (bool axes : {false, true}) {
            // The variant with axes also changes the paper, the orientation, the margin and the
            // heavy lines. The two ways of building are thus compared on a full page as well as on
            // a bare one.
            grid::Description d = makeDescription(kind, kind == K::Isometric ? 6.5 : 5, axes ? paper::kA5 : paper::kA4,
                                                  axes, axes ? 12 : 10);
            d.axes = d.numbers = axes;
            d.majorEvery = axes ? 5 : 0;
            QTest::addRow("%s%s", qPrintable(grid::kindId(kind)), axes ? " axes numbers A5 landscape" : "") << d;
        }
}

// The whole sheet as the region, laid out from the margin corner, is the page buildPage makes.
void TestGrid::wholeSheetRegionIsThePage()
{
    QFETCH(grid::Description, description);
    // The page made here keeps its layer, and the layer's objects are the ones compared below.
    const PreparedPage page = build(description);
    const QRectF sheet(QPointF(0, 0), grid::sheetSize(description));
    const Result<std::vector<PageObject>> objects =
        grid::buildObjects(description, sheet, QPointF(description.marginMm, description.marginMm));
    QVERIFY(objects.ok());
    // The lists must be equal object by object and in the same order, not merely look alike. A
    // change made to one way of building and not to the other shows up here.
    QVERIFY(objects.value() == page.Layers.front().Objects);
    // The comparison goes on with the two forms of fit(), one for the sheet and one for a region.
    // Tests and callers use either, and shapes snapped to one have to agree with a grid drawn by
    // the other.
    const grid::Lattice whole = grid::fit(description), region = grid::fit(description, sheet);
    QCOMPARE(region.columns, whole.columns);
    QCOMPARE(region.rows, whole.rows);
    QCOMPARE(region.left, whole.left);
    QCOMPARE(region.top, whole.top);
    QCOMPARE(region.originU, whole.originU);
    QCOMPARE(region.originRow, whole.originRow);
}

namespace {

// Lattices of exact binary sizes, so that ties are ties: square 5 mm, 4 x 3 points from (10, 20);
// triangular 8 mm with rows 7 mm apart, 4 rows, odd rows shifted by 4 mm and a point shorter.
grid::Lattice exactLattice(bool triangular)
{
    grid::Lattice l;
    l.triangular = triangular;
    // These sizes and their halves, such as 2.5 and 3.5, have exact binary forms. A position in
    // the middle between two points is then equally far from both, with no rounding to tip the
    // balance. A pitch of 7.3 would not do.
    l.pitchMm = triangular ? 8 : 5;
    l.rowStepMm = triangular ? 7 : 5;
    l.columns = 4;
    l.rows = triangular ? 4 : 3;
    l.left = 10;
    l.top = 20;
    return l;
}

} // namespace

void TestGrid::latticesMeasuredOnTheSheet_data()
{
    QTest::addColumn<grid::Description>("description");
    using K = grid::Kind;
    const auto row = [](const char *name, grid::Description description) { QTest::newRow(name) << description; };
    row("kare 6 x 9 A5", [] {
        grid::Description s = makeDescription(K::Square, 6, paper::kA5);
        // A distance between the rows that differs from the pitch makes the cells rectangular. It
        // is allowed for the kinds Square and SquareLines, and both are tried here with the longer
        // side across as well as down.
        s.pitchYMm = 9;
        return s;
    }());
    row("kare 12 x 4.5 A5 landscape", [] {
        grid::Description s = makeDescription(K::Square, 12, paper::kA5, true, 7);
        s.pitchYMm = 4.5;
        s.dotMm = 0.8;
        return s;
    }());
    row("kareli 10 x 5 A5", [] {
        grid::Description s = makeDescription(K::SquareLines, 10, paper::kA5);
        s.pitchYMm = 5;
        return s;
    }());
    row("izometrik 8 A5 turned", [] {
        grid::Description s = makeDescription(K::Isometric, 8, paper::kA5);
        s.turned = true;
        return s;
    }());
    row("izometrik 11 A5 landscape turned ruler", [] {
        grid::Description s = makeDescription(K::Isometric, 11, paper::kA5, true);
        s.turned = true;
        s.ruler = true;
        return s;
    }());
    row("ucgen 12 A5 turned", [] {
        grid::Description s = makeDescription(K::TriangleLines, 12, paper::kA5);
        s.turned = true;
        return s;
    }());
    row("altigen 20 A5", makeDescription(K::Hexagons, 20, paper::kA5));
    row("altigen 20 A5 flat", [] {
        grid::Description s = makeDescription(K::Hexagons, 20, paper::kA5);
        s.turned = true;
        return s;
    }());
    row("altigen 7 A4 landscape m3", makeDescription(K::Hexagons, 7, paper::kA4, true, 3));
    row("milimetrik 1 A5", [] {
        // Starts from the defaults of the kind, because its pitch and line width have limits of
        // their own that the plain defaults need not meet.
        grid::Description s = grid::defaultsFor(K::Millimetre);
        s.paperSize = paper::kA5;
        return s;
    }());
    row("milimetrik 2 A5 landscape m13", [] {
        grid::Description s = grid::defaultsFor(K::Millimetre);
        s.paperSize = paper::kA5;
        s.landscape = true;
        s.pitchMm = 2;
        s.marginMm = 13;
        return s;
    }());
}

// The new lattices drawn at 300 dpi and measured in pixels, each within a pixel: the ink centred
// on the sheet inside the margins; dots' neighbours a pitch apart (a rows' distance down on
// rectangular cells, rows running up the page when turned); a turned triangle grid's vertical
// lines a pitch apart; hexagons' flat sides a pitch apart with their slanted sides at 30 degrees;
// millimetre lines a pitch apart in three weights, the heaviest at the edges and every 10th.
void TestGrid::latticesMeasuredOnTheSheet()
{
    QFETCH(grid::Description, description);
    constexpr double dpi = 300;
    const double px = dpi / 25.4;   // pixels per mm
    const PreparedPage page = flat(build(description));
    const QImage image = greySheet(page, dpi);
    const QSizeF sheet = grid::sheetSize(description);
    const double p = description.pitchMm * px;

    // The lattice's ink (the ruler's bar and label aside: they lie in the bottom margin).
    const int lastY = description.ruler ? int((sheet.height() - grid::kRulerRoomMm) * px) : image.height() - 1;
    // Pixels outside the image and below lastY count as blank. The ruler and its label are thereby
    // invisible to all the measurements that follow, and the loops need no bounds of their own.
    const auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < image.width() && y <= lastY && qGray(image.pixel(x, y)) != 255; };
    QRect box;
    for (int y = 0; y <= lastY; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(x, y))
                box |= QRect(x, y, 1, 1);
    QVERIFY(!box.isEmpty());
    // Counted in blank pixels between the ink and the edge. With a ruler the gap at the bottom is
    // still taken from the bottom of the paper and not from lastY, as the lattice is centred on
    // the whole sheet.
    const double gapLeft = box.left(), gapRight = image.width() - 1 - box.right();
    const double gapTop = box.top(), gapBottom = (description.ruler ? image.height() : lastY + 1) - 1 - box.bottom();
    // The ink's centre within a pixel of the sheet's: the gaps differ by at most two. A straight
    // line's strip is drawn to the pixel at its end inclusive, half a pixel more on one side.
    const double centring = grid::isDots(description.kind) ? 1.0 : 1.5;
    QVERIFY2(std::abs(gapLeft - gapRight) / 2 <= centring, qPrintable(QStringLiteral("%1 %2").arg(gapLeft).arg(gapRight)));
    QVERIFY2(std::abs(gapTop - gapBottom) / 2 <= centring, qPrintable(QStringLiteral("%1 %2").arg(gapTop).arg(gapBottom)));
    // The margin in pixels, less one for rounding. In the upright direction the larger of the
    // margin and the ruler's reserve applies.
    const double least = description.marginMm * px - 1;
    QVERIFY(gapLeft >= least && gapTop >= std::max(least, grid::verticalGapMm(description) * px - 1));

    // Runs of ink along a row (across) or a column (!across) of pixels: their centres.
    const auto runs = [&](int at, bool across, std::vector<double> *widths = nullptr) {
        // The loop leaves i one past the run, so half of start + i is the centre between its two
        // edges: pixels 10 to 12 give start 10 and i 13, and the centre is 11.5. The widths, i -
        // start, are collected in the same order when they are asked for.
        std::vector<double> centres;
        const int n = across ? image.width() : lastY + 1;
        for (int i = 0; i < n;) {
            if (!(across ? ink(i, at) : ink(at, i))) {
                ++i;
                continue;
            }
            const int start = i;
            while (i < n && (across ? ink(i, at) : ink(at, i)))
                ++i;
            centres.push_back((start + i) / 2.0);
            if (widths)
                widths->push_back(i - start);
        }
        return centres;
    };
    // Centres on a comb of the step: each within a pixel of its tooth (the comb placed at their mean).
    const auto evenlySpaced = [](const std::vector<double> &c, double step) {
        // Fewer than two centres have no spacing to measure. Returning false makes a path that met
        // no lines fail, where an empty list would otherwise pass.
        if (c.size() < 2)
            return false;
        // The mean of what remains after taking i steps off each centre. Centres at 3, 13 and 23
        // with a step of 10 all leave 3. Measuring from the mean keeps a rounding error in the
        // first centre from being charged to all the others.
        double offset = 0;
        for (std::size_t i = 0; i < c.size(); ++i)
            offset += (c[i] - i * step) / c.size();
        return std::all_of(c.begin(), c.end(), [&, i = std::size_t(0)](double x) mutable {
            return std::abs(x - i++ * step - offset) <= 1.0;
        });
    };

    if (grid::isDots(description.kind)) {
        // The dots' centres, and the neighbours of the one nearest the sheet's centre.
        std::vector<QPointF> centres;
        // One mark for each pixel, kept in a flat array by rows. It keeps a dot that has been
        // walked through from being found again at its next pixel.
        std::vector<char> seen(std::size_t(image.width()) * (lastY + 1), 0);
        for (int y = 0; y <= lastY; ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (!ink(x, y) || seen[std::size_t(y) * image.width() + x])
                    continue;
                double sx = 0, sy = 0;
                int count = 0;
                // Gathers a dot by spreading from its first pixel to the neighbours at its four
                // sides. A list of open pixels is used instead of recursion, so the depth of calls
                // does not grow with the size of a dot.
                std::vector<QPoint> stack{QPoint(x, y)};
                seen[std::size_t(y) * image.width() + x] = 1;
                while (!stack.empty()) {
                    const QPoint q = stack.back();
                    stack.pop_back();
                    sx += q.x();
                    sy += q.y();
                    ++count;
                    for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                        const QPoint r = q + d;
                        // ink() is asked first because it refuses places outside the image. Only
                        // then is the index into the marks formed, which would otherwise point
                        // outside the array at the edge of the sheet.
                        if (ink(r.x(), r.y()) && !seen[std::size_t(r.y()) * image.width() + r.x()]) {
                            // Marked when it is put on the list and not when it is taken off. Two
                            // neighbours could otherwise both add the same pixel, which would
                            // count twice in the mean.
                            seen[std::size_t(r.y()) * image.width() + r.x()] = 1;
                            stack.push_back(r);
                        }
                    }
                }
                centres.push_back(QPointF(sx / count, sy / count));
            }
        const QPointF middle(image.width() / 2.0, (lastY + 1) / 2.0);
        const auto by = [](QPointF from) {
            return [from](QPointF a, QPointF b) { return QLineF(from, a).length() < QLineF(from, b).length(); };
        };
        // Sorted twice: first by the distance from the middle, to pick a dot with neighbours on
        // all sides, then by the distance from that dot. After the second time the dot itself
        // comes first and its nearest neighbour second.
        std::sort(centres.begin(), centres.end(), by(middle));
        const QPointF c = centres.front();
        std::sort(centres.begin(), centres.end(), by(c));
        std::vector<QPointF> expected;
        if (description.turned) {
            for (int k = 0; k < 6; ++k) {
                // Six neighbours at equal angles, starting straight up. The sine is taken with a
                // minus because y grows downwards: k = 0 gives (0, -p), the dot one pitch above,
                // which a triangular lattice that is not turned does not have.
                const double a = M_PI / 2 + k * M_PI / 3;   // one straight above: the rows run up
                expected.push_back(QPointF(p * std::cos(a), -p * std::sin(a)));
            }
        } else {
            // Reads the rows' distance directly, without falling back on the pitch. The rows of
            // the table that reach this branch all set it, and a new one with square dots has to
            // do so as well.
            const double q = description.pitchYMm * px;
            expected = {QPointF(p, 0), QPointF(-p, 0), QPointF(0, q), QPointF(0, -q)};
        }
        QVERIFY(centres.size() > expected.size());
        // A dot at each neighbour's place, and none nearer than the nearest of them.
        double nearest = std::numeric_limits<double>::infinity();
        for (QPointF e : expected) {
            nearest = std::min(nearest, QLineF(QPointF(), e).length());
            // The search starts at the second entry, as the first is the dot itself. Each expected
            // neighbour has to be met within a pixel.
            const bool found = std::any_of(centres.begin() + 1, centres.end(),
                                           [&](QPointF d) { return QLineF(d - c, e).length() <= 1.0; });
            QVERIFY2(found, qPrintable(QStringLiteral("%1, %2").arg(e.x()).arg(e.y())));
        }
        // Rules out dots in between: a lattice with additional points would still have all the
        // expected neighbours but also one that is nearer.
        QVERIFY(QLineF(c, centres[1]).length() >= nearest - 1.0);
        return;
    }

    switch (description.kind) {
    case grid::Kind::SquareLines:
    case grid::Kind::Millimetre: {
        // A rows' distance of 0 means that it is the same as the pitch, so the pitch is taken in
        // that case.
        const double q = (description.pitchYMm > 0 ? description.pitchYMm : description.pitchMm) * px;
        // Along a row of pixels in the first row of cells, and down a column in the first column.
        std::vector<double> acrossWidths, downWidths;
        // The row of pixels lies half a cell below the top line and the column half a cell right
        // of the left one. On such a path only the lines of the other direction are met, each as a
        // separate run.
        const std::vector<double> verticals = runs(int(box.top() + q / 2), true, &acrossWidths);
        const std::vector<double> horizontals = runs(int(box.left() + p / 2), false, &downWidths);
        QVERIFY(evenlySpaced(verticals, p));
        QVERIFY(evenlySpaced(horizontals, q));
        if (description.kind == grid::Kind::Millimetre) {
            // One more line than there are cells, so the number of cells has to be a multiple of
            // ten. The lattice then begins and ends with a line of the heaviest weight.
            QCOMPARE((verticals.size() - 1) % 10, std::size_t(0));
            QCOMPARE((horizontals.size() - 1) % 10, std::size_t(0));
            for (const std::vector<double> *widths : {&acrossWidths, &downWidths})
                for (std::size_t i = 0; i < widths->size(); ++i) {
                    const double w = (*widths)[i];
                    if (i % 10 == 0)
                        QVERIFY(w > (*widths)[5] && w >= description.lineMm * 3 * px - 1);
                    else if (i % 5 == 0)
                        QVERIFY(w > (*widths)[1] && w < (*widths)[0]);
                    else
                        QVERIFY(w <= description.lineMm * px + 1);
                }
        }
        break;
    }
    case grid::Kind::TriangleLines: {
        // Turned: every line family turns with it, so its vertical lines are a triangle's height apart
        // and the sloping ones cross a column of pixels a pitch apart.
        // The vertical lines: columns of pixels inked over most of the lattice's height.
        std::vector<double> xs;
        for (int x = box.left(); x <= box.right();) {
            // An upright line fills its column for nearly the whole height, while sloping lines
            // touch a column in short stretches only. Four fifths of the height separates the two,
            // and neighbouring columns that qualify are one line of some thickness.
            const auto upright = [&](int column) {
                int inked = 0;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    inked += ink(column, y);
                return inked > 0.8 * box.height();
            };
            if (!upright(x)) {
                ++x;
                continue;
            }
            const int first = x;
            while (x <= box.right() && upright(x))
                ++x;
            xs.push_back((first + x) / 2.0);
        }
        // Turning puts the triangles' sides upright, so the lines across the sheet are one height
        // of a triangle apart: for a pitch of 12 that is 10.39 mm.
        QVERIFY(evenlySpaced(xs, p * kRowRatio));
        // A column halfway between the first two upright lines. A sloping line gains a quarter of
        // a pitch on the way there, so lines rising and falling from the same corner are met a
        // quarter above and a quarter below it. Over a whole pitch that makes crossings at 1/4 and
        // 3/4, half a pitch apart.
        const std::vector<double> down = runs(int((xs[0] + xs[1]) / 2), false);
        // Two sloping lines cross there every pitch: runs half a pitch apart.
        QVERIFY(evenlySpaced(std::vector<double>(down.begin() + 1, down.end() - 1), p / 2));
        break;
    }
    case grid::Kind::Hexagons: {
        // Measured with pointy tops upwards: a flat-top sheet is read down its columns instead.
        const bool flatTop = description.turned;
        const int start = flatTop ? box.left() : box.top();
        // The pitch is the distance between opposite sides. For a pitch of 20 mm the side is 11.55
        // mm, and the hexagon is twice that from corner to corner.
        const double r = p / std::sqrt(3.0);   // a side, and the centre's distance to a corner
        // The ink of a stroke starts half its width before the corner it is drawn to. Adding that
        // half gives the place of the corner itself, from which the depths below are measured.
        const double apex = start + description.lineMm * px / 2;
        // Mid-height of the first row's upright sides: a pitch apart.
        const std::vector<double> sides = runs(int(apex + r), !flatTop);
        QVERIFY(evenlySpaced(sides, p));
        // Near the first hexagon's apex its two slanted sides open at 30 degrees to the row.
        const double d1 = r / 8, d2 = 3 * r / 8;
        // Read at two depths, an eighth and three eighths of a side below the apex. Both lie above
        // the place where the slanted sides end and the upright ones begin, which is half a side
        // down.
        const std::vector<double> near1 = runs(int(apex + d1), !flatTop), near2 = runs(int(apex + d2), !flatTop);
        // The distance between the two slanted sides at each depth. Sides at 30 degrees move apart
        // by 2 * sqrt(3), about 3.46 pixels, for each pixel further down, and the check below
        // expects that growth.
        const double spread1 = near1[1] - near1[0], spread2 = near2[1] - near2[0];
        // Measured from the spreads' difference, so where the apex's ink begins does not count.
        QVERIFY2(std::abs((spread2 - spread1) - 2 * (int(apex + d2) - int(apex + d1)) * std::sqrt(3.0)) <= 2.0,
                 qPrintable(QStringLiteral("%1 %2").arg(spread1).arg(spread2)));
        // Half the growth of the spread is how far one side moved, and the difference of the rows
        // is how far down it went. The rows are rounded just as they were when the pixels were
        // read, otherwise a fraction of a row would distort the angle.
        const double degrees = std::atan2(int(apex + d2) - int(apex + d1), (spread2 - spread1) / 2) * 180 / M_PI;
        QVERIFY2(std::abs(degrees - 30) <= 1.5, qPrintable(QString::number(degrees)));
        break;
    }
    default: QFAIL("not a line kind");
    }
}

void TestGrid::scalesMeasuredOnTheSheet_data()
{
    QTest::addColumn<grid::Description>("description");
    using K = grid::Kind;
    // The count of heavy rings is optional and stays at 0, no heavier ones, in the rows that leave
    // it out.
    const auto polar = [](double pitch, int angle, int paper, bool landscape, bool radians, int major = 0) {
        grid::Description s = makeDescription(K::Polar, pitch, paper, landscape);
        s.angleDeg = angle;
        s.radians = radians;
        s.majorEvery = major;
        return s;
    };
    // A count of 0 decades makes that direction linear. The pitch matters in that direction only,
    // since the length of a decade comes from the room on the sheet.
    const auto log = [](int x, int y, int paper, bool landscape, double pitch = 5) {
        grid::Description s = grid::defaultsFor(K::Logarithmic);
        s.decadesX = x;
        s.decadesY = y;
        s.paperSize = paper;
        s.landscape = landscape;
        s.pitchMm = pitch;
        return s;
    };
    QTest::newRow("kutupsal 10 A5 15 degrees") << polar(10, 15, paper::kA5, false, false);
    QTest::newRow("kutupsal 7 A5 landscape 5 degrees, radians, heavy every 2") << polar(7, 5, paper::kA5, true, true, 2);
    QTest::newRow("kutupsal 12 A5 45 degrees, radians") << polar(12, 45, paper::kA5, false, true);
    QTest::newRow("logaritmik semi-log 2 decades up A5") << log(0, 2, paper::kA5, false);
    QTest::newRow("logaritmik 3 decades across A5 landscape, 4 mm") << log(3, 0, paper::kA5, true, 4);
    QTest::newRow("logaritmik log-log 1 x 3 A5") << log(1, 3, paper::kA5, false);
}

// Polar and logarithmic paper drawn at 300 dpi and measured in pixels, each within a pixel:
// inside the margins; polar rings a pitch apart around the sheet's centre, rays every angle and
// the rim's numbers; logarithmic lines at log10 of 1 ... 10 along each decade of whole
// millimetres, the decades' ends the heaviest, linear lines a pitch apart, numbers 1 ... 10.
void TestGrid::scalesMeasuredOnTheSheet()
{
    QFETCH(grid::Description, description);
    constexpr double dpi = 300;
    const double px = dpi / 25.4;
    const PreparedPage page = flat(build(description));
    const QImage image = greySheet(page, dpi);
    const QSizeF sheet = grid::sheetSize(description);
    const grid::Lattice l = grid::fit(description);
    QVERIFY(l.valid());
    const double p = description.pitchMm * px;
    const auto ink = [&](double x, double y) {
        // Rounded downwards and not simply cast, because a cast goes towards zero: -0.5 would
        // become column 0, and a path that starts left of the sheet would seem to find ink there.
        const int ix = int(std::floor(x)), iy = int(std::floor(y));
        return ix >= 0 && iy >= 0 && ix < image.width() && iy < image.height() && qGray(image.pixel(ix, iy)) != 255;
    };
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(x, y))
                box |= QRect(x, y, 1, 1);
    // The box holds all ink, the numbers around the rim or along the edges included. Nothing that
    // is printed may reach into the margin, with one pixel allowed for rounding.
    const double least = description.marginMm * px - 1;
    QVERIFY(box.left() >= least && box.top() >= least);
    QVERIFY(image.width() - 1 - box.right() >= least && image.height() - 1 - box.bottom() >= least);
    // Runs of ink along a path sampled every quarter pixel: their middles (and widths) in pixels.
    const auto runs = [&](const std::function<QPointF(double)> &at, double from, double to,
                          std::vector<double> *widths = nullptr) {
        // The path is a function of its length in pixels, so the same loop serves level, upright,
        // slanted and circular paths. When a run ends, t has already moved one sample past it: ink
        // from 4 to 6.75 leaves t at 7, which gives a middle of 5.375 and a width of 3.
        std::vector<double> middles;
        constexpr double kStep = 0.25;
        for (double t = from; t <= to;) {
            if (!ink(at(t).x(), at(t).y())) {
                t += kStep;
                continue;
            }
            const double start = t;
            while (t <= to && ink(at(t).x(), at(t).y()))
                t += kStep;
            middles.push_back((start + t - kStep) / 2);
            if (widths)
                widths->push_back(t - start);
        }
        return middles;
    };
    // Measured places against expected ones: each within a pixel once their mean offset (where
    // the renderer put the first, rounded to the device's pixels) is taken out, that offset
    // itself within a pixel and a half.
    const auto onComb = [](const std::vector<double> &measured, const std::vector<double> &expected) {
        // An empty string means that all is in place, any other is the description of what is
        // wrong. The counts are compared first, as the pairs below would otherwise run past the
        // end of the shorter list, and an empty measurement is a fault as well.
        if (measured.size() != expected.size() || measured.empty())
            return QStringLiteral("%1 places, not %2").arg(measured.size()).arg(expected.size());
        // The mean shift of all places. It is limited on its own, so a pattern that is even but
        // clearly displaced does not pass just because its shift has been taken out.
        double offset = 0;
        for (std::size_t i = 0; i < measured.size(); ++i)
            offset += (measured[i] - expected[i]) / double(measured.size());
        if (std::abs(offset) > 1.5)
            return QStringLiteral("offset by %1 px").arg(offset);
        for (std::size_t i = 0; i < measured.size(); ++i)
            if (std::abs(measured[i] - expected[i] - offset) > 1.0)
                return QStringLiteral("%1 at %2 px, not %3").arg(i).arg(measured[i]).arg(expected[i] + offset);
        return QString();
    };
    std::vector<QString> texts;
    for (const PageObject &object : page.Objects)
        if (const auto *memo = std::get_if<TfrxMemoView>(&object))
            texts.push_back(memo->Memo);
    const auto written = [&](const QString &text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };

    if (description.kind == grid::Kind::Polar) {
        const QPointF sheetCentre(sheet.width() / 2 * px, sheet.height() / 2 * px);
        // The polar lattice spans a whole diameter with the centre in the middle: seven columns
        // are three rings on either side. Three are needed so that there are at least two rings on
        // the path measured from 1.5 pitches outwards.
        const int rings = (l.columns - 1) / 2;
        QVERIFY(rings >= 3);
        // The centre as drawn, where the upright and level rays cross: within a pixel of the
        // sheet's (the renderer puts it on a pixel's centre); the rest is measured from it.
        const double away = (rings - 0.5) * p;
        const auto nearestTo = [](const std::vector<double> &xs, double to) {
            return *std::min_element(xs.begin(), xs.end(), [&](double a, double b) { return std::abs(a - to) < std::abs(b - to); });
        };
        const QPointF centre(
            nearestTo(runs([&](double t) { return QPointF(t, sheetCentre.y() - away); }, 0, image.width()), sheetCentre.x()),
            nearestTo(runs([&](double t) { return QPointF(sheetCentre.x() + away, t); }, 0, image.height()), sheetCentre.y()));
        QVERIFY2(QLineF(centre, sheetCentre).length() <= 1.0,
                 qPrintable(QStringLiteral("centre at %1, %2").arg(centre.x()).arg(centre.y())));
        // Between two rays, out from the sheet's centre: a ring every pitch (from the second, clear
        // of the rays crowding the centre).
        const double between = description.angleDeg / 2.0 * M_PI / 180;
        const std::vector<double> crossings =
            runs([&](double t) { return centre + t * QPointF(std::cos(between), -std::sin(between)); }, 1.5 * p,
                 (rings + 0.4) * p);
        std::vector<double> radii;
        // The path starts at 1.5 pitches, so the first ring it meets is the second one. It ends
        // 0.4 of a pitch after the last ring, short of where another would be.
        for (int k = 2; k <= rings; ++k)
            radii.push_back(k * p);
        QString fault = onComb(crossings, radii);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("rings: ") + fault));
        // Around a circle between the two outer rings: a ray every angle, within a pixel of arc.
        const double radius = (rings - 0.5) * p;
        const double start = between;   // between two rays, so no run wraps around
        const std::vector<double> arcs = runs(
            [&](double t) { return centre + radius * QPointF(std::cos(start + t / radius), -std::sin(start + t / radius)); },
            0, 2 * M_PI * radius);
        std::vector<double> rays;
        // Places are lengths of arc from a start half an angle past the first ray. With 15 degrees
        // there are 24 rays, the first after 7.5 degrees of arc, and the last one, at 360, is the
        // ray that points right.
        for (int i = 0; i < 360 / description.angleDeg; ++i)
            rays.push_back(((description.angleDeg * (i + 1.0)) * M_PI / 180 - start) * radius);
        fault = onComb(arcs, rays);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("rays: ") + fault));
        for (const char *text : {"0°", "90°", "180°", "270°"})
            QVERIFY2(written(QString::fromUtf8(text)), text);
        // Checked in both directions: the radians are present when they are asked for and absent
        // when they are not. The degrees above have to be there in either case.
        QCOMPARE(written(QStringLiteral("π/2")), description.radians);
        QCOMPARE(written(QStringLiteral("3π/2")), description.radians);
        return;
    }

    // Logarithmic paper: the lines crossing a path across (or up) the lattice, beside its edge.
    const double left = l.x(0) * px, bottom = l.y(l.rows - 1) * px;
    for (const bool across : {true, false}) {
        const int decades = across ? description.decadesX : description.decadesY;
        // On a logarithmic axis one step of the lattice is a whole decade, and on a linear one it
        // is the pitch. The count of columns or rows less one gives the number of such steps in
        // both cases.
        const double step = (across ? l.pitchMm : l.rowStepMm) * px;
        // Beside the first cell's edge on the other axis: between its 1 and its next line.
        const int otherDecades = across ? description.decadesY : description.decadesX;
        // The path has to run beside the edge line without touching it or the next one. On a
        // logarithmic axis it lies where 1.05 would be, log10(1.05) or about 0.021 of a decade:
        // 1.27 mm for a decade of 60 mm. On a linear axis half a cell does.
        const double beside = otherDecades > 0 ? std::log10(1.05) * (across ? l.rowStepMm : l.pitchMm) * px : p / 2;
        std::vector<double> widths;
        // Values grow to the right and upwards, so the second path is walked from the bottom
        // towards the top. Both start two pixels early and end two pixels late, to take in the
        // full width of the lines at the edges.
        const std::vector<double> lines =
            across ? runs([&](double t) { return QPointF(left + t, bottom - beside); }, -2, (l.columns - 1) * step + 2, &widths)
                   : runs([&](double t) { return QPointF(left + beside, bottom - t); }, -2, (l.rows - 1) * step + 2, &widths);
        QVERIFY(!lines.empty());
        std::vector<double> expected;
        // A linear direction is finished here: its lines are a pitch apart, and there are no
        // decades whose ends could be compared.
        if (decades == 0) {
            for (int i = 0; i < (across ? l.columns : l.rows); ++i)
                expected.push_back(i * p);
            const QString fault = onComb(lines, expected);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            continue;
        }
        // The length of a decade has to be a whole number of millimetres and at least 20, so that
        // distances on the paper can be read with an ordinary ruler.
        QVERIFY(isInteger(step / px) && step / px >= 20);
        // The whole numbers of every decade among the lines, the decades' ends the widest.
        std::vector<double> wholes, found;
        double thinnestEnd = 1e9, widestOther = 0;
        for (int d = 0; d < decades; ++d) {
            // The 10 of one decade is the 1 of the next, so it is looked at only in the last one.
            // Otherwise the line between two decades would be listed twice.
            for (int k = 1; k <= (d + 1 == decades ? 10 : 9); ++k) {
                // The place of a whole number: in a decade of 60 mm the 2 lies 0.301 of the way,
                // at 18.06 mm, and the 5 of the second decade at 1.699 decades, 101.9 mm.
                const double at = (d + std::log10(double(k))) * step;
                // Lines may also stand between the whole numbers, so the measured list cannot be
                // compared entry by entry. The nearest line is taken for each number, and onComb()
                // then judges whether it is near enough.
                const auto nearest = std::min_element(lines.begin(), lines.end(), [&](double a, double b) {
                    return std::abs(a - at) < std::abs(b - at);
                });
                wholes.push_back(at);
                found.push_back(*nearest);
                const double width = widths[std::size_t(nearest - lines.begin())];
                if (k == 1 || k == 10)
                    thinnestEnd = std::min(thinnestEnd, width);
                else
                    widestOther = std::max(widestOther, width);
            }
        }
        const QString fault = onComb(found, wholes);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("whole numbers: ") + fault));
        // The narrowest end of a decade still has to be wider than the widest line inside one.
        // This is checked on the widths in pixels, where a small difference in millimetres could
        // be lost.
        QVERIFY2(thinnestEnd > widestOther, qPrintable(QStringLiteral("%1 %2").arg(thinnestEnd).arg(widestOther)));
        // The last line met has to be the end of the last decade, so the scale stops at a full
        // power of ten.
        QVERIFY(std::abs(lines.back() - decades * step) <= 1.5);
    }
    QVERIFY(written(QStringLiteral("1")) && written(QStringLiteral("10")) && written(QStringLiteral("5")));
}

void TestGrid::scalesInARegion_data()
{
    QTest::addColumn<grid::Description>("description");
    QTest::addColumn<QRectF>("region");
    grid::Description polar = makeDescription(grid::Kind::Polar, 5, paper::kA4);
    polar.marginMm = 2;
    polar.radians = true;
    // The defaults of the logarithmic kind with a decade set across, which makes both directions
    // logarithmic. Its margin differs from that of the polar grid.
    grid::Description log = grid::defaultsFor(grid::Kind::Logarithmic);
    log.marginMm = 3;
    log.decadesX = 1;
    QTest::newRow("kutupsal, a quarter of the sheet") << polar << QRectF(105, 148.5, 105, 148.5);
    QTest::newRow("kutupsal, a wide panel") << polar << QRectF(10, 20, 190, 80);
    QTest::newRow("logaritmik log-log, a half") << log << QRectF(0, 0, 210, 148.5);
}

// In a panel the scales are centred in it and keep their ink (the numbers' boxes too) inside it
// less its margin; a coordinate plane of them is refused.
void TestGrid::scalesInARegion()
{
    QFETCH(grid::Description, description);
    QFETCH(QRectF, region);
    const QPointF origin(7, 9);
    const Result<std::vector<PageObject>> objects = grid::buildObjects(description, region, origin);
    QVERIFY2(objects.ok(), qPrintable(objects.ok() ? QString() : objects.error()));
    const grid::Lattice l = grid::fit(description, region);
    QVERIFY(l.valid());
    // The middle between the first point and the last one, the same as the centre of the scale in
    // both directions. It has to agree with the centre of the region, not with that of the sheet.
    const QPointF middle = (l.point(0, 0) + l.point(l.lastU(), l.rows - 1)) / 2;
    QVERIFY(near(middle.x(), region.center().x(), 1e-6) && near(middle.y(), region.center().y(), 1e-6));
    const QRectF inner = region.adjusted(description.marginMm, description.marginMm, -description.marginMm,
                                         -description.marginMm);
    for (const PageObject &object : objects.value()) {
        const ViewBase &v = viewOf(object);
        // Computed from the origin by hand, as there is no page here whose margins sheetBox()
        // could use.
        const QRectF box(QPointF(origin.x() + units::layoutToMm(v.Left), origin.y() + units::layoutToMm(v.Top)),
                         QSizeF(units::layoutToMm(v.Width), units::layoutToMm(v.Height)));
        // A stroke's box describes its centre line, so the frame is allowed to reach half its own
        // width further. For an object without a frame the box itself has to lie inside.
        const double reach = units::layoutToMm(v.Frame.Width) / 2 + 1e-6;
        // A rising diagonal has a negative height. Normalizing turns its box the right way round,
        // without which top and bottom would be compared the wrong way.
        const QRectF allowed = inner.adjusted(-reach, -reach, reach, reach), drawn = box.normalized();
        QVERIFY2(drawn.left() >= allowed.left() && drawn.right() <= allowed.right() && drawn.top() >= allowed.top()
                     && drawn.bottom() <= allowed.bottom(),
                 qPrintable(QStringLiteral("%1 at %2, %3, %4 x %5 in %6 %7 %8 %9").arg(v.Name).arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height()).arg(inner.left()).arg(inner.top()).arg(inner.right()).arg(inner.bottom())));
    }
    // Passing a range asks for a coordinate plane. The same description and region were accepted
    // above without one, so the range is what the refusal is about.
    QVERIFY(!grid::buildObjects(description, region, origin, nullptr, grid::Range{}).ok());
}

void TestGrid::turnedLatticesHaveAxes_data()
{
    QTest::addColumn<grid::Description>("description");
    // All rows are turned and have axes; the numbers are optional, because without them neither
    // text boxes nor gaps in the grid are expected.
    const auto turned = [](grid::Kind kind, double pitch, int paper, bool landscape, bool numbers) {
        grid::Description s = makeDescription(kind, pitch, paper, landscape);
        s.turned = true;
        s.axes = true;
        s.numbers = numbers;
        return s;
    };
    QTest::newRow("izometrik 8 A5 numbers") << turned(grid::Kind::Isometric, 8, paper::kA5, false, true);
    QTest::newRow("izometrik 4 A4 landscape numbers") << turned(grid::Kind::Isometric, 4, paper::kA4, true, true);
    QTest::newRow("ucgen 10 A4 grey, heavier lines, numbers") << [&] {
        grid::Description s = turned(grid::Kind::TriangleLines, 10, paper::kA4, false, true);
        s.color = grid::kGrey;
        s.majorEvery = 2;
        return s;
    }();
    QTest::newRow("ucgen 6 A5 landscape") << turned(grid::Kind::TriangleLines, 6, paper::kA5, true, false);
}

// On a turned lattice the axes lie on the sheet as on any other: level and upright through the
// point nearest the sheet's centre, arrowheads at the right and top, a tick at every column of the
// lattice across (a row step apart) and every pitch up; numbers inside the margins, no dot under one.
void TestGrid::turnedLatticesHaveAxes()
{
    QFETCH(grid::Description, description);
    QVERIFY2(grid::validate(description).ok(), qPrintable(grid::validate(description).error()));
    const PreparedPage page = flat(build(description));
    QVERIFY(drawcost::checkPage(page).ok());
    const grid::Lattice l = grid::fit(description);
    QVERIFY(l.turned && l.valid());
    const QSizeF sheet = grid::sheetSize(description);
    // Points are taken from point() and not from x() and y(): on a turned lattice those two run
    // along the lattice's own directions, down and across the sheet.
    const QPointF centre(sheet.width() / 2, sheet.height() / 2), o = l.point(l.originU, l.originRow);
    double left = 1e9, right = -1e9;
    // The ends of the level axis cannot be read from the first and last u here, since columns and
    // rows have changed places. Instead all points are visited and the smallest and largest x on
    // the sheet are kept.
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= l.lastU(r); u += 2) {
            QVERIFY(QLineF(l.point(u, r), centre).length() >= QLineF(o, centre).length() - kTol);
            left = std::min(left, l.point(u, r).x());
            right = std::max(right, l.point(u, r).x());
        }
    // The turn exchanges the two distances: neighbouring columns on the sheet are a row step
    // apart, and points in a column are a pitch apart. For a pitch of 8 the ticks stand 6.93 mm
    // apart across and 8 mm apart up.
    const double across = l.rowStepMm, up = l.pitchMm;
    const double axisLu = units::mmToLayout(grid::axisWidthMm(description));
    std::vector<Segment> axes;
    std::vector<QPointF> dots;
    std::vector<QRectF> numbers;
    for (const PageObject &object : page.Objects) {
        const ViewBase &v = viewOf(object);
        // Axes, arrowheads and ticks are found by their common width, which no line of the grid
        // has. Dots are recognised by their round outline, so the white rectangles behind numbers
        // are not taken for dots.
        if (const auto *line = std::get_if<TfrxLineView>(&object); line && near(v.Frame.Width, axisLu, 1e-9)) {
            QCOMPARE(v.Frame.Color, clBlack);
            axes.push_back(segmentOf(page, *line));
        } else if (std::holds_alternative<TfrxMemoView>(object)) {
            numbers.push_back(sheetBox(page, v));
        } else if (const auto *shape = std::get_if<TfrxShapeView>(&object); shape && shape->Shape == ShapeKind::skEllipse) {
            dots.push_back(sheetMm(page, v.Left + v.Width / 2, v.Top + v.Height / 2));
        }
    }
    QVERIFY(axes.size() > 6);
    // The axes across the lattice through its origin point, then their arrowheads.
    const Segment x = axes[0], y = axes[1];
    QVERIFY(near(x.a.y(), o.y()) && near(x.b.y(), o.y()) && near(x.a.x(), left) && near(x.b.x(), right));
    QVERIFY(near(y.a.x(), o.x()) && near(y.b.x(), o.x()) && y.a.y() < o.y() && y.b.y() > o.y());
    QVERIFY(near(axes[2].b.x(), right) && near(axes[3].b.x(), right));
    // The upper end of each stroke is searched for among both its ends, whichever way it is
    // stored. Both strokes have to reach the tip of the upright axis.
    QVERIFY(near(std::min(axes[4].b.y(), axes[4].a.y()), y.a.y()) && near(std::min(axes[5].a.y(), axes[5].b.y()), y.a.y()));
    // Ticks: across at whole row steps from the origin, up at whole pitches.
    int acrossTicks = 0, upTicks = 0;
    for (std::size_t i = 6; i < axes.size(); ++i) {
        const Segment &t = axes[i];
        // Upright strokes are ticks of the level axis. Their distance from the origin has to be a
        // whole number of steps, in row steps across and in pitches up.
        if (near(t.a.x(), t.b.x())) {
            QVERIFY(near((t.a.y() + t.b.y()) / 2, o.y()));
            QVERIFY(isInteger((t.a.x() - o.x()) / across));
            ++acrossTicks;
        } else {
            QVERIFY(near((t.a.x() + t.b.x()) / 2, o.x()));
            QVERIFY(isInteger((o.y() - t.a.y()) / up));
            ++upTicks;
        }
    }
    // There is a column on the sheet for each row of the lattice. Up to four of them may lack a
    // tick, among them the origin's own column and the end where the arrowhead is.
    QVERIFY(acrossTicks >= l.rows - 4 && upTicks >= 4);
    // Numbers inside the margins, one per tick at most and "0"; no dot under one.
    const QRectF inner(QPointF(description.marginMm, description.marginMm),
                       QPointF(sheet.width() - description.marginMm, sheet.height() - description.marginMm));
    // Numbers are present exactly when they were asked for. Their count is then limited by the
    // ticks plus one for the zero.
    QCOMPARE(numbers.empty(), !description.numbers);
    QVERIFY(int(numbers.size()) <= acrossTicks + upTicks + 1);
    for (const QRectF &n : numbers) {
        QVERIFY(inner.adjusted(-kTol, -kTol, kTol, kTol).contains(n));
        // The text inside the box's insets (half a millimetre at the sides, a quarter above and below).
        const QRectF text = n.adjusted(0.5, 0.25, -0.5, -0.25);
        for (const QPointF &d : dots) {
            // Clamping the dot's centre to the rectangle gives the nearest point of the text, and
            // the difference is the distance to it: a centre 3 mm to the right and 4 mm below a
            // corner is 5 mm away, and a centre inside the text gives 0. The distance has to be at
            // least the dot's radius.
            const double dx = d.x() - std::clamp(d.x(), text.left(), text.right());
            const double dy = d.y() - std::clamp(d.y(), text.top(), text.bottom());
            QVERIFY2(std::hypot(dx, dy) >= description.dotMm / 2 - kTol,
                     qPrintable(QStringLiteral("a dot at %1, %2").arg(d.x()).arg(d.y())));
        }
    }
}

void TestGrid::hexagonCornersAreTheDrawingLattice_data()
{
    QTest::addColumn<grid::Description>("description");
    QTest::newRow("pointy top") << makeDescription(grid::Kind::Hexagons, 12, paper::kA5);
    grid::Description flat = makeDescription(grid::Kind::Hexagons, 9, paper::kA4, true, 7);
    flat.turned = true;
    QTest::newRow("flat top, landscape") << flat;
}

// Shapes on hexagons snap to the drawing lattice: every end of every side drawn is one of its
// points, and a side is one step of it.
void TestGrid::hexagonCornersAreTheDrawingLattice()
{
    QFETCH(grid::Description, description);
    // Not all kinds have points that shapes can snap to, so the test first makes sure that
    // hexagons count among those that do.
    QVERIFY(grid::hasDrawingLattice(description.kind));
    const PreparedPage page = flat(build(description));
    const grid::Lattice l = grid::fit(description);
    // The lattice is that of the corners, not of the cells. Its pitch is the side of a hexagon:
    // for hexagons 12 mm from side to side it is 6.93 mm.
    QVERIFY(near(l.pitchMm, description.pitchMm / std::sqrt(3.0)));
    std::vector<Segment> lines;
    collect(page, nullptr, &lines);
    QVERIFY(lines.size() > 20);
    for (const Segment &line : lines) {
        // Sides are written one by one and not joined into longer strokes, so each line has the
        // length of a single step.
        QVERIFY(near(QLineF(line.a, line.b).length(), l.pitchMm, 1e-6));
        for (const QPointF end : {line.a, line.b}) {
            // The nearest point is searched for and then turned back into a position. Finding one
            // is not enough, as any place within half a step has a nearest point; the two have to
            // coincide.
            const std::optional<grid::LatticePoint> at = l.nearest(end);
            QVERIFY(at && l.holds(at->u, at->row));
            QVERIFY2(QLineF(l.point(at->u, at->row), end).length() < 1e-6,
                     qPrintable(QStringLiteral("%1, %2").arg(end.x()).arg(end.y())));
        }
    }
}

// The rows' distance and the turn go through a file and come back; grids without them are written
// as before, without the keys.
void TestGrid::newSettingsKeptInTheFile()
{
    // The descriptions cover the optional settings one after another: the rows' distance, the turn
    // on two kinds, the angle and radians, and the decades. Some have none of them, so that the
    // absence of the keys is tested too.
    grid::Description rectangles = makeDescription(grid::Kind::SquareLines, 5, paper::kA4);
    rectangles.pitchYMm = 7.5;
    grid::Description turned = makeDescription(grid::Kind::TriangleLines, 9, paper::kA5, true);
    turned.turned = true;
    grid::Description flatHexagons = makeDescription(grid::Kind::Hexagons, 12, paper::kA4);
    flatHexagons.turned = true;
    const grid::Description millimetre = grid::defaultsFor(grid::Kind::Millimetre);
    grid::Description polar = makeDescription(grid::Kind::Polar, 8, paper::kA5);
    polar.angleDeg = 30;
    polar.radians = true;
    grid::Description logLog = grid::defaultsFor(grid::Kind::Logarithmic);
    logLog.decadesX = 1;
    logLog.decadesY = 3;
    for (const grid::Description &description : {rectangles, turned, flatHexagons, millimetre,
                                                   makeDescription(grid::Kind::Hexagons, 10, paper::kA5), polar,
                                                   logLog}) {
        const QByteArray json = preparedfile::toJson({build(description)});
        // The key is looked for in the text of the file, since reading alone could not tell a
        // default that was written from one that was left out.
        QCOMPARE(json.contains("\"PitchYMm\""), description.pitchYMm != 0);
        QCOMPARE(json.contains("\"Turned\""), description.turned);
        // The angle belongs to polar grids and the decades to logarithmic ones. They are written
        // for their kind whatever their value, while the turn and the radians are written only
        // when they are set.
        QCOMPARE(json.contains("\"AngleDeg\""), description.kind == grid::Kind::Polar);
        QCOMPARE(json.contains("\"Radians\""), description.radians);
        QCOMPARE(json.contains("\"DecadesY\""), description.kind == grid::Kind::Logarithmic);
        const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error()));
        QCOMPARE(read.value().front().Layers.front().Grid, description);
        // The number of objects is compared with a fresh build, so the grid itself has come
        // through the file and not just its settings.
        QCOMPARE(read.value().front().Layers.front().Objects.size(), build(description).Layers.front().Objects.size());
    }
}

void TestGrid::nearestPoint_data()
{
    QTest::addColumn<grid::Lattice>("lattice");
    QTest::addColumn<QPointF>("position");   // sheet mm
    QTest::addColumn<std::optional<grid::LatticePoint>>("expected");
    using P = grid::LatticePoint;
    const std::optional<P> none;
    const grid::Lattice sq = exactLattice(false), tri = exactLattice(true);
    // Square: x 10, 15, 20, 25; y 20, 25, 30.
    QTest::newRow("square on a point") << sq << QPointF(15, 25) << std::optional(P{2, 1});
    QTest::newRow("square near a point") << sq << QPointF(21.9, 27.4) << std::optional(P{4, 1});
    QTest::newRow("square tie along x goes left") << sq << QPointF(17.5, 30) << std::optional(P{2, 2});
    QTest::newRow("square tie along y goes up") << sq << QPointF(25, 22.5) << std::optional(P{6, 0});
    // Equally far from four points. The rules for the single ties, to the left and upwards, apply
    // together and give x = 10 and y = 25.
    QTest::newRow("square four-way tie") << sq << QPointF(12.5, 27.5) << std::optional(P{0, 1});
    QTest::newRow("square half a pitch left") << sq << QPointF(7.5, 20) << std::optional(P{0, 0});
    // Half a pitch beyond the outermost points is still inside, which the row before this one
    // shows with 7.5. A hundredth of a millimetre further there is no answer, instead of the point
    // at the edge.
    QTest::newRow("square past half a pitch left") << sq << QPointF(7.49, 20) << none;
    QTest::newRow("square half a step below") << sq << QPointF(25, 32.5) << std::optional(P{6, 2});
    QTest::newRow("square past half a step below") << sq << QPointF(25, 32.51) << none;
    QTest::newRow("square right, beside the corner") << sq << QPointF(27.4, 17.6) << std::optional(P{6, 0});
    QTest::newRow("square not a number") << sq << QPointF(qQNaN(), 20) << none;
    // Triangular: even rows x 10, 18, 26, 34; odd rows x 14, 22, 30; y 20, 27, 34, 41.
    QTest::newRow("triangular on a shifted point") << tri << QPointF(22, 27) << std::optional(P{3, 1});
    // The place lies 4 of the 7 mm below the first row. The shifted point underneath is 3 mm away,
    // while the two points above are 5.66 mm away, 4 across and 4 up.
    QTest::newRow("triangular above a shifted point") << tri << QPointF(22, 24) << std::optional(P{3, 1});
    QTest::newRow("triangular between rows, nearer the upper") << tri << QPointF(18, 23) << std::optional(P{2, 0});
    QTest::newRow("triangular between rows, nearer the lower") << tri << QPointF(20, 25) << std::optional(P{3, 1});
    // The points (10, 20) and (14, 27) are both 2 mm across and 3.5 mm up or down from here. With
    // distances exactly equal the upper row is chosen.
    QTest::newRow("triangular tie across rows goes up") << tri << QPointF(12, 23.5) << std::optional(P{0, 0});
    QTest::newRow("triangular tie in a shifted row goes left") << tri << QPointF(26, 27) << std::optional(P{3, 1});
    // The shifted row starts at 14, so the place is left of its first point but inside the
    // lattice's extent. That point is 3.5 mm away, the ends of the rows above and below a little
    // over 7.
    QTest::newRow("triangular shifted row's left end") << tri << QPointF(10.5, 27) << std::optional(P{1, 1});
    QTest::newRow("triangular even row's right end") << tri << QPointF(34, 23) << std::optional(P{6, 0});
    QTest::newRow("triangular right of a shifted row") << tri << QPointF(33, 29) << std::optional(P{5, 1});
    QTest::newRow("triangular last row") << tri << QPointF(29, 44) << std::optional(P{5, 3});
    // The last row is at 41 and half a row step is 3.5, so the extent ends at 44.5. The row before
    // this one, at 44, is still inside.
    QTest::newRow("triangular past the bottom") << tri << QPointF(29, 44.6) << none;
    QTest::newRow("triangular past the right") << tri << QPointF(38.1, 20) << none;
    // A lattice that was never filled in has no points, and the search has to say so instead of
    // dividing by its steps.
    QTest::newRow("not valid") << grid::Lattice{} << QPointF(0, 0) << none;
}

void TestGrid::nearestPoint()
{
    QFETCH(grid::Lattice, lattice);
    QFETCH(QPointF, position);
    QFETCH(std::optional<grid::LatticePoint>, expected);
    const std::optional<grid::LatticePoint> got = lattice.nearest(position);
    // The comparison covers both sides being empty. The message reads the point only after asking
    // whether there is one, so a missing answer is printed as none.
    QVERIFY2(got == expected, qPrintable(got ? QStringLiteral("%1, %2").arg(got->u).arg(got->row) : QStringLiteral("none")));
    if (got)
        QVERIFY(lattice.holds(got->u, got->row));
}

void TestGrid::nearestPointAgreesWithSearch_data()
{
    QTest::addColumn<grid::Description>("description");
    QTest::newRow("kare 7.3 A5") << makeDescription(grid::Kind::Square, 7.3, paper::kA5);
    QTest::newRow("izometrik 10 A4") << makeDescription(grid::Kind::Isometric, 10, paper::kA4);
    QTest::newRow("ucgen 13 A5 landscape") << makeDescription(grid::Kind::TriangleLines, 13, paper::kA5, true);
    grid::Description rectangles = makeDescription(grid::Kind::Square, 5, paper::kA5);
    rectangles.pitchYMm = 8;
    QTest::newRow("kare 5 x 8 A5") << rectangles;
    grid::Description turned = makeDescription(grid::Kind::Isometric, 9, paper::kA5);
    turned.turned = true;
    QTest::newRow("izometrik 9 A5 turned") << turned;
    // The line width is set as well, because a width suited to the other kinds may be too much for
    // this one, which allows less than a third of the pitch.
    grid::Description millimetre = makeDescription(grid::Kind::Millimetre, 2.5, paper::kA5);
    millimetre.lineMm = 0.1;
    QTest::newRow("milimetrik 2.5 A5") << millimetre;
}

// Over a fitted lattice and a band around it: the point found is as near as any point of the
// lattice, and found exactly where the position is inside half a step of the lattice's extent.
void TestGrid::nearestPointAgreesWithSearch()
{
    QFETCH(grid::Description, description);
    const grid::Lattice l = grid::fit(description);
    QVERIFY(l.valid());
    // The right and lower ends in the lattice's own directions, which is also how the loops below
    // count. On a turned lattice the two are not the right and lower ends on the sheet.
    const double right = l.x(l.lastU()), bottom = l.y(l.rows - 1);
    // Starting from each point itself the search has to return that very point. This also goes
    // through point(), and so tests that the two are the inverse of each other on turned lattices.
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= l.lastU(); u += 2)
            QVERIFY(l.nearest(l.point(u, r)) == std::optional(grid::LatticePoint{u, r}));
    // The steps of 1.07 and 1.13 mm do not divide the pitches used, so the samples fall on
    // changing places within the cells. They begin a whole step outside the lattice, so places
    // with no answer are tried on all sides.
    for (double y = l.top - l.rowStepMm; y <= bottom + l.rowStepMm; y += 1.07)
        for (double x = l.left - l.pitchMm; x <= right + l.pitchMm; x += 1.13) {
            // x and y run along the lattice's own axes: down and across the sheet when turned.
            const std::optional<grid::LatticePoint> found = l.nearest(l.turned ? QPointF(y, x) : QPointF(x, y));
            // Half a step around the outermost points, limits included. The comparison below asks
            // for an answer exactly there, so neither a missing one inside nor an extra one
            // outside passes.
            const bool within = x >= l.left - l.pitchMm / 2 && x <= right + l.pitchMm / 2
                                && y >= l.top - l.rowStepMm / 2 && y <= bottom + l.rowStepMm / 2;
            QCOMPARE(found.has_value(), within);
            if (!found)
                continue;
            // The slow way: all points are visited and the smallest distance is kept. The search
            // is compared with that distance and not with the point, because at a tie two points
            // are equally right.
            double best = std::numeric_limits<double>::infinity();
            for (int r = 0; r < l.rows; ++r)
                for (int u = l.firstU(r); u <= l.lastU(); u += 2)
                    best = std::min(best, std::hypot(l.x(u) - x, l.y(r) - y));
            QVERIFY(l.holds(found->u, found->row));
            QVERIFY(std::hypot(l.x(found->u) - x, l.y(found->row) - y) <= best + 1e-9);
        }
}

#include "tst_grid.moc"
