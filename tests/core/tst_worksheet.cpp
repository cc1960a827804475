// Worksheets: panels of one size with whole cells at the exact pitch, coordinate ranges spanned
// exactly with 0 where the axes cross, dot arrays of the asked size, no grid ink outside its
// panel, the header and decorations where panellayout puts them, one sheet per name in order,
// and every refusal naming its setting.

#include "preparedfile.h"
#include "renderer.h"
#include "greysheet.h"
#include "units.h"
#include "worksheet.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <set>

// The data tables keep their cells by meta type, so both types are declared for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(worksheet::Design)
Q_DECLARE_METATYPE(worksheet::Setting)

namespace {

// Positions pass through layout units and back, which leaves tiny floating-point differences;
// inside() allows this much by default.
constexpr double kTol = 1e-6;   // mm

// The starting point of the designs here. The dot is a quarter of the pitch but at most 1 mm: a 3
// mm pitch gives 0.75 mm, and 4 mm or more gives 1 mm. Settings not named here keep the defaults
// of Design.
worksheet::Design makeDesign(grid::Kind kind, double pitch, int paper = paper::kA4, bool landscape = false)
{
    worksheet::Design design;
    design.grid.kind = kind;
    design.grid.pitchMm = pitch;
    design.grid.dotMm = std::min(1.0, pitch / 4);
    design.grid.paperSize = paper;
    design.grid.landscape = landscape;
    return design;
}

// Like the three helpers below, takes the design by value and returns the changed copy, so calls
// can be nested and a shared design stays as it was. Each of panels, ranged and geoboard sets the
// layout, so the outermost of them decides it.
worksheet::Design panels(worksheet::Design design, int rows, int columns)
{
    design.layout = worksheet::Layout::Panels;
    design.rows = rows;
    design.columns = columns;
    return design;
}

// The bounds come as both x ends and then both y ends, the order in which the page file's Range
// array is written too.
worksheet::Design ranged(worksheet::Design design, int x1, int x2, int y1, int y2)
{
    design.layout = worksheet::Layout::Range;
    design.range = {x1, x2, y1, y2};
    return design;
}

worksheet::Design geoboard(worksheet::Design design, int across, int down)
{
    design.layout = worksheet::Layout::Geoboard;
    design.dotsAcross = across;
    design.dotsDown = down;
    return design;
}

// Replaces the three decorations together; it leaves the layout alone, so it can wrap any of the
// helpers above.
worksheet::Design decorated(worksheet::Design design, bool frame, bool number, panellayout::AnswerLine answer)
{
    design.decorations = {frame, number, answer};
    return design;
}

// Builds pages for tests that expect success. QVERIFY cannot stand here, because it returns
// without a value, so a refusal ends the run through qFatal with the builder's own message.
std::vector<PreparedPage> sheets(const worksheet::Design &design)
{
    Result<std::vector<PreparedPage>> pages = worksheet::build(design);
    if (!pages)
        qFatal("worksheet::build failed: %s", qPrintable(pages.error()));
    // Moves the pages out of the result instead of copying them with their objects.
    return std::move(pages).value();
}

// Objects are placed in layout units from the page's margins, while panels and lattices are in
// millimetres from the sheet's corner. With a 10 mm margin, a Left of 37.7953 is 10 mm in from the
// margin and so 20 mm on the sheet.
QPointF sheetMm(const PreparedPage &page, double left, double top)
{
    return {page.LeftMargin + units::layoutToMm(left), page.TopMargin + units::layoutToMm(top)};
}

// Where an object may put ink, sheet mm: its box, and for strokes half the pen beyond it.
QRectF inkBox(const PreparedPage &page, const PageObject &object)
{
    const ViewBase &v = viewOf(object);
    const QPointF a = sheetMm(page, v.Left, v.Top), b = sheetMm(page, v.Left + v.Width, v.Top + v.Height);
    // normalized() keeps left before right and top before bottom even if a width or height is
    // negative, which the comparisons in inside() need.
    QRectF box = QRectF(a, b).normalized();
    // A stroke along an edge ends flat; a diagonal's ends reach across.
    if (const auto *line = std::get_if<TfrxLineView>(&object)) {
        // The pen is centred on the line, so half its width lies on either side.
        const double half = units::layoutToMm(v.Frame.Width) / 2;
        // A left or right edge is a vertical stroke and spreads across; a top or bottom edge is
        // horizontal and spreads up and down. A 0.5 mm top line grows by 0.25 mm above and below
        // while its ends stay put. A stroke with all four edges grows on every side.
        const bool across = line->Diagonal || (line->Frame.Typ & (FrameType::ftLeft | FrameType::ftRight));
        const bool down = line->Diagonal || (line->Frame.Typ & (FrameType::ftTop | FrameType::ftBottom));
        box.adjust(across ? -half : 0, down ? -half : 0, across ? half : 0, down ? half : 0);
    }
    return box;
}

// Touching edges count as inside, and the inner box may stick out by up to tol on each side.
bool inside(const QRectF &outer, const QRectF &inner, double tol = kTol)
{
    return inner.left() >= outer.left() - tol && inner.top() >= outer.top() - tol && inner.right() <= outer.right() + tol
           && inner.bottom() <= outer.bottom() + tol;
}

// Accepts a value within tol of its nearest whole number, above or below, so that 2.9999999 passes
// as 3.
bool isInteger(double v, double tol = 1e-6) { return std::abs(v - std::round(v)) <= tol; }

// The dots of a layer (filled ellipses), centres in sheet mm.
std::vector<QPointF> dotsOf(const PreparedPage &page, const GridLayer &layer)
{
    // The ellipse shape alone tells dots from the layer's lines and texts. The centres come in the
    // order of the layer's objects.
    std::vector<QPointF> dots;
    for (const PageObject &object : layer.Objects)
        if (const auto *shape = std::get_if<TfrxShapeView>(&object); shape && shape->Shape == ShapeKind::skEllipse)
            dots.push_back(sheetMm(page, shape->Left + shape->Width / 2, shape->Top + shape->Height / 2));
    return dots;
}

std::vector<const TfrxMemoView *> memos(const PreparedPage &page)
{
    // The pointers lead into page.Objects, so the page must outlive them and its objects must not
    // be changed while they are in use.
    std::vector<const TfrxMemoView *> found;
    for (const PageObject &object : page.Objects)
        if (const auto *memo = std::get_if<TfrxMemoView>(&object))
            found.push_back(memo);
    return found;
}

// Needs the whole text to match, so "1)" does not find "11)". Gives the first match, or nullptr if
// there is none.
const TfrxMemoView *memoWith(const PreparedPage &page, const QString &text)
{
    for (const TfrxMemoView *memo : memos(page))
        if (memo->Memo == text)
            return memo;
    return nullptr;
}

} // namespace

// The tests describe a sheet as a Design, build its pages and compare them with what
// worksheet::layOut and grid::fit give for the same settings. The later tests check that a bad
// design is refused under the right setting, and that pages survive the page file while damaged
// settings do not.
class TestWorksheet : public QObject
{
    Q_OBJECT
private slots:
    void panelsHoldWholeCells_data();
    void panelsHoldWholeCells();
    void dotsWithinOnePixelAt300Dpi_data();
    void dotsWithinOnePixelAt300Dpi();
    void headerAndDecorations();
    void namesMakeSheetsInOrder();
    void refusals_data();
    void refusals();
    void pageFileKeepsTheSheets_data();
    void pageFileKeepsTheSheets();
    void pageFileRefusesABadWorksheet_data();
    void pageFileRefusesABadWorksheet();
};

// Each row is a design without names, so it makes one sheet. For Panels, least is rows times
// columns; for ranges and dot arrays, where the design names no panel count, it is a lower bound
// on how many copies the sheet must take.
void TestWorksheet::panelsHoldWholeCells_data()
{
    using A = panellayout::AnswerLine;
    QTest::addColumn<worksheet::Design>("design");
    QTest::addColumn<int>("least");   // panels at least

    QTest::newRow("kare 2x2 A4") << panels(makeDesign(grid::Kind::Square, 5), 2, 2) << 4;
    QTest::newRow("kareli 3x2 çerçeve numara alt çizgi")
        << decorated(panels(makeDesign(grid::Kind::SquareLines, 4.5), 3, 2), true, true, A::Below) << 6;
    QTest::newRow("ucgen 2x3 A5 yatay üst çizgi")
        << decorated(panels(makeDesign(grid::Kind::TriangleLines, 7, paper::kA5, true), 2, 3), false, true, A::Above) << 6;
    // Axes and numbers inside plain panels, with a title and fields that take room from the top of
    // the sheet.
    worksheet::Design axes = panels(makeDesign(grid::Kind::Square, 6), 2, 2);
    axes.grid.axes = axes.grid.numbers = true;
    axes.title = QStringLiteral("Koordinatlar");
    axes.fields = QStringList{QStringLiteral("Ad Soyad"), QStringLiteral("Tarih")};
    QTest::newRow("kare 2x2 eksen sayı üst bilgi") << axes << 4;
    // Six by six is the largest block accepted and 3 mm the smallest pitch, so this row sits on
    // both limits.
    QTest::newRow("kare 6x6 3 mm") << panels(makeDesign(grid::Kind::Square, 3), 6, 6) << 36;
    QTest::newRow("kare -5..5 çerçeve numara")
        << decorated(ranged(makeDesign(grid::Kind::Square, 5), -5, 5, -5, 5), true, true, A::None) << 4;
    QTest::newRow("kareli -3..3 x -4..4 A5 yatay") << ranged(makeDesign(grid::Kind::SquareLines, 5, paper::kA5, true), -3, 3, -4, 4) << 2;
    QTest::newRow("kare -10..10 Letter") << ranged(makeDesign(grid::Kind::Square, 4, paper::kLetter), -10, 10, -10, 10) << 2;
    // Axes on the lattice's edges: the first quadrant, the third, and ranges lopsided about 0.
    QTest::newRow("kare 0..10 birinci bölge") << ranged(makeDesign(grid::Kind::Square, 5), 0, 10, 0, 10) << 2;
    // With -6..0 both ways, 0 falls on the right and top edges of the lattice, the far ends of
    // both axes.
    QTest::newRow("kareli -6..0 üçüncü bölge A5")
        << decorated(ranged(makeDesign(grid::Kind::SquareLines, 5, paper::kA5), -6, 0, -6, 0), true, true, A::Below) << 1;
    QTest::newRow("kare -2..8 x -7..1 numaralı")
        << decorated(ranged(makeDesign(grid::Kind::Square, 6), -2, 8, -7, 1), false, true, A::None) << 2;
    // Only 3 by 1 cells of 4 mm, so the arrowheads leave little room for numbers.
    QTest::newRow("kare 0..3 x -1..0 sıkışık") << ranged(makeDesign(grid::Kind::Square, 4), 0, 3, -1, 0) << 12;
    QTest::newRow("geometri tahtası 5x5") << decorated(geoboard(makeDesign(grid::Kind::Square, 8), 5, 5), false, true, A::Below) << 12;
    QTest::newRow("izometrik dizi 6x4") << geoboard(makeDesign(grid::Kind::Isometric, 7), 6, 4) << 6;
    // Without a gutter neighbouring panels share their edges. The test also allows no more than 36
    // panels, so this row demands exactly 36. The lambda is called on the spot, since no helper
    // sets the gutter.
    QTest::newRow("geometri tahtası 2x2 boşluksuz") << [] {
        worksheet::Design s = geoboard(makeDesign(grid::Kind::Square, 10), 2, 2);
        s.gutterMm = 0;
        return s;
    }() << 36;
}

// Every layer: its lattice fitted in its region with whole cells at the exact pitch, the region
// inside the panel's room and below the header, all panels of one size and apart, the block
// centred; ranges span exactly the range with the axes crossing at 0; arrays hold N x M dots.
void TestWorksheet::panelsHoldWholeCells()
{
    QFETCH(worksheet::Design, design);
    QFETCH(int, least);
    const std::vector<PreparedPage> pages = sheets(design);
    QCOMPARE(pages.size(), std::size_t(1));
    const PreparedPage &page = pages.front();
    // Laid out again from the same design, to have the panels' places to hold the built layers
    // against.
    const Result<worksheet::Sheet> sheet = worksheet::layOut(design);
    QVERIFY2(sheet, qPrintable(sheet.error()));
    QCOMPARE(page.Layers.size(), sheet->panels.size());
    QVERIFY(int(page.Layers.size()) >= least);
    QVERIFY(page.Layers.size() <= 36);
    // sheetMm adds this margin, so every position measured below depends on it.
    QCOMPARE(page.LeftMargin, design.grid.marginMm);
    QVERIFY(page.Worksheet.has_value());
    // With no names in the design, the page keeps the very settings it was built from.
    QCOMPARE(*page.Worksheet, design);

    // The room left for panels once the title and fields are taken off the sheet's area.
    const QRectF content = panellayout::belowHeader(sheet->area, sheet->header);
    QRectF block;
    for (std::size_t i = 0; i < page.Layers.size(); ++i) {
        const GridLayer &layer = page.Layers[i];
        const worksheet::Panel &panel = sheet->panels[i];
        // Layer numbers start at 1 and follow the order of the panels.
        QCOMPARE(layer.Id, quint32(i + 1));
        QCOMPARE(layer.RegionMm, panel.region);
        // The boxes nest: the grid's region in the panel's inner room, and that room in the
        // panel's rectangle. The sizes are compared with the first panel's, so that the copies are
        // alike.
        QVERIFY(inside(panel.parts.inner, layer.RegionMm));
        QVERIFY(inside(content, layer.RegionMm));
        QCOMPARE(layer.RegionMm.size(), page.Layers.front().RegionMm.size());
        QVERIFY(inside(panel.rect, panel.parts.inner));
        // The frame's box is null when no frame was asked for.
        if (!panel.parts.frame.isNull())
            QCOMPARE(panel.parts.frame, panel.rect);
        QCOMPARE(panel.rect.size(), sheet->panels.front().rect.size());
        // A default QRectF is null, and uniting it with a rectangle gives that rectangle, so the
        // first panel starts the block. QRectF::intersects is false for boxes that merely share an
        // edge, so panels without a gutter still pass the check below.
        block |= panel.rect;
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY(!sheet->panels[j].rect.intersects(panel.rect));

        // Fits the lattice anew from the layer's own grid, region and range; the objects are then
        // measured against it.
        const grid::Lattice lattice = grid::fit(layer.Grid, layer.RegionMm, layer.Range);
        QVERIFY(lattice.valid());
        QCOMPARE(lattice.pitchMm, design.grid.pitchMm);
        // Centred in its region.
        const double spanX = (lattice.columns - 1) * lattice.pitchMm, spanY = (lattice.rows - 1) * lattice.rowStepMm;
        // The span is one step less than the number of points: 11 columns at 5 mm reach 50 mm, not
        // 55.
        QVERIFY(std::abs(lattice.left + spanX / 2 - layer.RegionMm.center().x()) < 1e-6);
        QVERIFY(std::abs(lattice.top + spanY / 2 - layer.RegionMm.center().y()) < 1e-6);
        if (design.layout == worksheet::Layout::Range) {
            // Both ends of the range are lattice points, hence the added 1: -5..5 needs 11
            // columns.
            QCOMPARE(lattice.columns, design.range.x2 - design.range.x1 + 1);
            QCOMPARE(lattice.rows, design.range.y2 - design.range.y1 + 1);
            // originU counts half pitches from the left edge and originRow whole rows from the
            // top. For x -2..8 and y -7..1, the axes cross 4 half pitches in, which is 2 columns,
            // and 1 row down.
            QCOMPARE(lattice.originU, -2 * design.range.x1);
            QCOMPARE(lattice.originRow, design.range.y2);
            QVERIFY(layer.Grid.axes && layer.Grid.numbers);
            // Numbers stay within the range, and those next to 0 are there on both axes, even with
            // the axes on the lattice's edge.
            int ones = 0, minusOnes = 0;
            for (const PageObject &object : layer.Objects) {
                const auto *memo = std::get_if<TfrxMemoView>(&object);
                bool isNumber = false;
                const int n = memo ? memo->Memo.toInt(&isNumber) : 0;
                // Memos whose text is not a whole number are passed over.
                if (!isNumber)
                    continue;
                QVERIFY(n >= std::min(design.range.x1, design.range.y1) && n <= std::max(design.range.x2, design.range.y2));
                // Both axes are counted together, so a range with 1 on each axis should give two
                // ones.
                ones += n == 1;
                minusOnes += n == -1;
            }
            // A step is surely numbered when the arrowhead at the axis' far end leaves it clear.
            const auto numbered = [](int a, int b, int n) { return a <= n && b - n >= 2; };
            // For -5..5 both ways, 1 and -1 are each at least two steps from the far end 5, so two
            // of each are required. For x 0..3 and y -1..0 only the 1 on the x axis is sure: 3 - 1
            // is 2, but y does not reach 1, and its -1 is a single step from the end.
            const worksheet::Range &r = design.range;
            QVERIFY(ones >= int(numbered(r.x1, r.x2, 1)) + int(numbered(r.y1, r.y2, 1)));
            QVERIFY(minusOnes >= int(numbered(r.x1, r.x2, -1)) + int(numbered(r.y1, r.y2, -1)));
        } else if (design.layout == worksheet::Layout::Geoboard) {
            // The counts are dots and not cells, so they are compared without adding 1.
            QCOMPARE(lattice.columns, design.dotsAcross);
            QCOMPARE(lattice.rows, design.dotsDown);
        }
        // Every object's ink inside the region; every dot on a lattice point, each point once.
        for (const PageObject &object : layer.Objects)
            QVERIFY2(inside(layer.RegionMm, inkBox(page, object)), qPrintable(viewOf(object).Name));
        const std::vector<QPointF> dots = dotsOf(page, layer);
        // Lattice places already taken by a dot, as a pair of half-pitch step and row.
        std::set<std::pair<long, long>> seen;
        for (const QPointF &dot : dots) {
            // Counted in half pitches across because a triangular lattice shifts every other row
            // by half a pitch. In whole pitches those dots would fall at fractions.
            const double u = (dot.x() - lattice.left) / (lattice.pitchMm / 2), r = (dot.y() - lattice.top) / lattice.rowStepMm;
            QVERIFY(isInteger(u, 1e-4) && isInteger(r, 1e-4));
            // A whole position is not enough: holds() also turns down places beyond the edges and
            // places of the other row's offset.
            QVERIFY(lattice.holds(int(std::lround(u)), int(std::lround(r))));
            // insert() gives false in second when the pair is already there, which means two dots
            // on one point.
            QVERIFY(seen.insert({std::lround(u), std::lround(r)}).second);
        }
        // A full count is asked only of dot grids without numbers, which leaves out ranges, since
        // these have numbers. In a triangular lattice every second row has one dot fewer: 4 rows
        // of 6 give 24 - 2 = 22 dots.
        if (grid::isDots(design.grid.kind) && !layer.Grid.numbers) {
            const qint64 points = qint64(lattice.rows) * lattice.columns - (lattice.triangular ? lattice.rows / 2 : 0);
            QCOMPARE(qint64(dots.size()), points);
        }
    }
    // The block of panels centred in the room below the header, across and (for fixed-size
    // panels) down as well.
    QVERIFY(inside(content, block));
    // content begins below the header, so a taller header moves the expected centre down.
    QVERIFY(std::abs(block.center().x() - content.center().x()) < 1e-6);
    QVERIFY(std::abs(block.center().y() - content.center().y()) < 1e-6);
}

void TestWorksheet::dotsWithinOnePixelAt300Dpi_data()
{
    // At 300 dpi 7, 6.1 and 5.5 mm come to about 82.7, 72.0 and 65.0 pixels, none of them whole,
    // so the rounding differs from dot to dot.
    QTest::addColumn<worksheet::Design>("design");
    QTest::newRow("kare 3x3 7 mm") << panels(makeDesign(grid::Kind::Square, 7), 3, 3);
    worksheet::Design iso = geoboard(makeDesign(grid::Kind::Isometric, 6.1, paper::kA5, true), 5, 4);
    // A grey grid has a tone other than 0, so the test must look for the design's own colour and
    // not for black.
    iso.grid.color = grid::kGrey;
    iso.decorations.frame = true;
    QTest::newRow("izometrik dizi A5 yatay gri çerçeve") << iso;
    QTest::newRow("kare -4..4 numaralı") << decorated(ranged(makeDesign(grid::Kind::Square, 5.5), -4, 4, -4, 4), false, true,
                                                      panellayout::AnswerLine::Below);
}

// The sheet drawn at 300 dpi: every lattice point's dot has its ink centre within one pixel of
// the point, and the grids' ink lies only in their regions.
void TestWorksheet::dotsWithinOnePixelAt300Dpi()
{
    QFETCH(worksheet::Design, design);
    PreparedPage page = sheets(design).front();
    // Header, frames, panel numbers and answer lines are page objects, while the grids live in the
    // layers and stay.
    page.Objects.clear();   // the grids alone
    // The dots alone for their centres: the axes and numbers are black too.
    PreparedPage dotsOnly = page;
    // Erases from the copy only; page keeps its axes and numbers for the check on stray ink at the
    // end.
    for (GridLayer &layer : dotsOnly.Layers)
        std::erase_if(layer.Objects, [](const PageObject &object) {
            const auto *shape = std::get_if<TfrxShapeView>(&object);
            return !shape || shape->Shape != ShapeKind::skEllipse;
        });
    constexpr double dpi = 300;
    const double s = units::scaleForDpi(dpi);
    const QImage image = greySheet(dotsOnly, dpi);
    // The pixel test below is an exact match, so only pixels of just this tone count as part of a
    // dot.
    const int tone = qGray(design.grid.color);
    double worst = 0;
    for (const GridLayer &layer : dotsOnly.Layers) {
        const double radiusPx = units::mmToLayout(design.grid.dotMm / 2) * s;
        // The search window runs one pixel past the rounded-up radius. A 1 mm dot has a radius of
        // about 5.9 pixels, so reach is 7 and the window 15 pixels wide, far less than the
        // distance to the next dot.
        const int reach = int(std::ceil(radiusPx)) + 1;
        for (const QPointF &dot : dotsOf(dotsOnly, layer)) {
            // The true position, left unrounded, so that the error measured includes the rounding
            // done in drawing.
            const double ex = units::mmToLayout(dot.x()) * s, ey = units::mmToLayout(dot.y()) * s;
            double sx = 0, sy = 0;
            int n = 0;
            for (int y = int(ey) - reach; y <= int(ey) + reach; ++y)
                for (int x = int(ex) - reach; x <= int(ex) + reach; ++x)
                    if (qGray(image.pixel(x, y)) == tone) {
                        sx += x;
                        sy += y;
                        ++n;
                    }
            // Fails when a dot was not drawn at all, and keeps the division by n below from
            // dividing by zero.
            QVERIFY(n > 0);
            // As in the grid tests: a box's pixels run from its rounded left edge to its rounded
            // right edge inclusive, so the mean pixel index is the device position.
            worst = std::max({worst, std::abs(sx / n - ex), std::abs(sy / n - ey)});
        }
    }
    // Printed before the check, so the figure is in the log whether the test passes or fails.
    qInfo("worst dot centre error %.3f px at 300 dpi", worst);
    QVERIFY2(worst <= 1.0, qPrintable(QString::number(worst)));

    // No ink outside the regions (one pixel of rounding allowed at their edges).
    std::vector<QRect> regions;
    // Each region's edges are rounded outward before the extra pixel is added, so ink on a partly
    // covered pixel still counts as inside. A QRect made from two points includes both corner
    // pixels.
    for (const GridLayer &layer : page.Layers) {
        const QRectF r = layer.RegionMm;
        regions.emplace_back(QPoint(int(std::floor(units::mmToLayout(r.left()) * s)) - 1,
                                    int(std::floor(units::mmToLayout(r.top()) * s)) - 1),
                             QPoint(int(std::ceil(units::mmToLayout(r.right()) * s)) + 1,
                                    int(std::ceil(units::mmToLayout(r.bottom()) * s)) + 1));
    }
    // Drawn from the full page, so lines, axes, arrowheads and numbers are tested as well as dots.
    const QImage whole = greySheet(page, dpi);
    qint64 outside = 0;
    for (int y = 0; y < whole.height(); ++y) {
        // Reads one byte per pixel, so this relies on greySheet giving an 8-bit image in which 255
        // is blank paper.
        const uchar *line = whole.constScanLine(y);
        for (int x = 0; x < whole.width(); ++x)
            if (line[x] != 255 && std::none_of(regions.begin(), regions.end(), [&](const QRect &r) { return r.contains(x, y); }))
                ++outside;
    }
    QCOMPARE(outside, qint64(0));
}

// The header's texts and blank lines and each panel's frame, number and answer line are the
// page's objects, where panellayout puts them; nothing of them lies in a grid's region.
void TestWorksheet::headerAndDecorations()
{
    // Two rows of three give six panels, which the counts of numbers, frames and strokes below
    // rest on.
    worksheet::Design design = decorated(panels(makeDesign(grid::Kind::Square, 5), 2, 3), true, true,
                                     panellayout::AnswerLine::Below);
    design.title = QStringLiteral("Simetri çalışması");
    design.fields = QStringList{QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"),
                              QStringLiteral("Tarih")};
    const PreparedPage page = sheets(design).front();
    const Result<worksheet::Sheet> sheet = worksheet::layOut(design);
    QVERIFY(sheet);
    QVERIFY(memoWith(page, QStringLiteral("Simetri çalışması")));
    // The header prints each field's label with a colon after it.
    for (const QString &label : design.fields)
        QVERIFY2(memoWith(page, label + QLatin1Char(':')), qPrintable(label));
    // Numbers run from 1 in the order of the panels, so panel 0 carries "1)" and panel 5 carries
    // "6)".
    for (int i = 0; i < 6; ++i) {
        const TfrxMemoView *number = memoWith(page, QStringLiteral("%1)").arg(i + 1));
        QVERIFY(number);
        QCOMPARE(QRectF(sheetMm(page, number->Left, number->Top), sheetMm(page, number->Left + number->Width,
                                                                             number->Top + number->Height)),
                 sheet->panels[std::size_t(i)].parts.number);
    }
    int frames = 0, strokes = 0;
    for (const PageObject &object : page.Objects) {
        const QRectF ink = inkBox(page, object);
        const auto *stroke = std::get_if<TfrxLineView>(&object);
        const FrameTypes all = FrameType::ftLeft | FrameType::ftRight | FrameType::ftTop | FrameType::ftBottom;
        // A frame's ink is its edge, around its panel's grid: clear of the grid by the padding.
        const double pen = units::layoutToMm(viewOf(object).Frame.Width);
        // A frame surrounds its grid, so its ink box always meets that grid's region. Its ink
        // reaches half a pen beyond the object's box, so taking a whole pen off each side leaves
        // the opening within the stroke. Other objects get a null rectangle and take the plain
        // test.
        const QRectF clear = stroke && stroke->Frame.Typ == all ? ink.adjusted(pen, pen, -pen, -pen) : QRectF();
        for (const GridLayer &layer : page.Layers) {
            if (clear.isNull())
                QVERIFY2(!ink.intersects(layer.RegionMm), qPrintable(viewOf(object).Name));
            else
                QVERIFY(inside(clear, layer.RegionMm) || !ink.intersects(layer.RegionMm));
        }
        // The ink with its pen width, not just the object's box, must stay in the sheet's area.
        QVERIFY2(inside(sheet->area, ink), qPrintable(QStringLiteral("%1 %2,%3 %4x%5").arg(viewOf(object).Name).arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        if (const auto *line = std::get_if<TfrxLineView>(&object)) {
            QVERIFY(!line->Diagonal);
            QCOMPARE(line->Frame.Color, PageColor(clBlack));
            // Four edges make a frame. Any other line object must have its top edge only, as the
            // blank lines and answer lines do.
            if (line->Frame.Typ == (FrameType::ftLeft | FrameType::ftRight | FrameType::ftTop | FrameType::ftBottom)) {
                ++frames;
                // The frame's ink is the panel's edge inward.
                QVERIFY(std::any_of(sheet->panels.begin(), sheet->panels.end(), [&](const worksheet::Panel &p) {
                    return std::abs(ink.left() - p.parts.frame.left()) < 1e-3 && std::abs(ink.right() - p.parts.frame.right()) < 1e-3
                           && std::abs(ink.top() - p.parts.frame.top()) < 1e-3 && std::abs(ink.bottom() - p.parts.frame.bottom()) < 1e-3;
                }));
            } else {
                QCOMPARE(line->Frame.Typ, FrameTypes(FrameType::ftTop));
                ++strokes;
            }
        }
    }
    // One frame for each of the six panels.
    QCOMPARE(frames, 6);
    QCOMPARE(strokes, 4 + 6);   // the fields' blanks and the answer lines
}

// One sheet per name, in the list's order, each name on the name field's blank line; the grids
// the same on every sheet; each sheet keeping the settings with its own name.
void TestWorksheet::namesMakeSheetsInOrder()
{
    worksheet::Design design = ranged(makeDesign(grid::Kind::Square, 5), -5, 5, -5, 5);
    // The name field stands second here, so the name must go to the blank of that field and not
    // simply to the first one.
    design.fields = QStringList{QStringLiteral("Sınıf"), QStringLiteral("Ad Soyad"), QStringLiteral("Tarih")};
    // The third name is much longer than the others; its face may shrink to fit, but not below
    // kMinNameFacePt.
    design.names = QStringList{QStringLiteral("Zeynep Çelik"), QStringLiteral("Ali Şahin"),
                             QStringLiteral("Ayşegül İnceoğlu-Karamustafapaşa Öztürkmenoğulları"), QStringLiteral("Can")};
    const std::vector<PreparedPage> pages = sheets(design);
    QCOMPARE(pages.size(), std::size_t(4));
    const Result<worksheet::Sheet> sheet = worksheet::layOut(design);
    QVERIFY(sheet);
    QCOMPARE(sheet->header.nameField, 1);
    // The blanks run parallel to the fields, so index 1 is the name field's line.
    const QLineF blank = sheet->header.blanks[1];
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PreparedPage &page = pages[i];
        const TfrxMemoView *name = memoWith(page, design.names[int(i)]);
        QVERIFY2(name, qPrintable(design.names[int(i)]));
        const QRectF box(sheetMm(page, name->Left, name->Top), sheetMm(page, name->Left + name->Width, name->Top + name->Height));
        QVERIFY(box.left() >= blank.x1() && box.right() <= blank.x2() + 1e-6);
        // y grows downwards: the name's box must end on or above the line, and less than 3 mm
        // above it.
        QVERIFY(box.bottom() <= blank.y1() && box.bottom() > blank.y1() - 3);
        QVERIFY(name->FontSize >= panellayout::kMinNameFacePt && name->FontSize <= panellayout::kHeaderFacePt);
        // No sheet may show a name that belongs to another.
        for (std::size_t j = 0; j < pages.size(); ++j)
            if (j != i)
                QVERIFY(!memoWith(page, design.names[int(j)]));
        QCOMPARE(page.Layers, pages.front().Layers);
        QVERIFY(page.Worksheet);
        // Each page keeps its own name and not the whole list, so a single page's settings
        // describe that page alone.
        QCOMPARE(page.Worksheet->names, QStringList{design.names[int(i)]});
        // Only the name differs from sheet to sheet.
        QCOMPARE(page.Objects.size(), pages.front().Objects.size());
    }
    // No names: one sheet, its name field blank.
    design.names.clear();
    // The fields stay, and only the list of names is emptied.
    const std::vector<PreparedPage> one = sheets(design);
    QCOMPARE(one.size(), std::size_t(1));
    // The one object fewer is the memo with the name; the name field's label and blank line
    // remain.
    QCOMPARE(one.front().Objects.size() + 1, pages.front().Objects.size());
}

// Each row gives a design with one thing wrong, the setting that must be blamed and a piece of the
// message. The messages are Turkish, so the pieces are matched as they stand.
void TestWorksheet::refusals_data()
{
    using S = worksheet::Setting;
    QTest::addColumn<worksheet::Design>("design");
    QTest::addColumn<worksheet::Setting>("setting");
    QTest::addColumn<QString>("says");

    const worksheet::Design kare = makeDesign(grid::Kind::Square, 5);
    // Changes a copy and returns it, so kare serves for every row.
    const auto with = [](worksheet::Design s, const std::function<void(worksheet::Design &)> &change) {
        change(s);
        return s;
    };
    QTest::newRow("7 satır") << panels(kare, 7, 1) << S::Layout << "1 ile 6";
    QTest::newRow("0 sütun") << panels(kare, 2, 0) << S::Layout << "1 ile 6";
    // Even one cell per panel needs 6 * 50 = 300 mm across, more than the 210 mm width of A4.
    QTest::newRow("6x6 50 mm'de göz sığmıyor") << panels(makeDesign(grid::Kind::SquareLines, 50), 6, 6) << S::Layout << "sığmıyor";
    QTest::newRow("aralık ters") << ranged(kare, 5, -5, -5, 5) << S::Range << "küçük olmalı";
    // Equal ends are refused along with reversed ones, as such a range has no cell.
    QTest::newRow("aralık eşit uçlu") << ranged(kare, 0, 0, -5, 5) << S::Range << "küçük olmalı";
    QTest::newRow("aralık 0'sız") << ranged(kare, 1, 5, -5, 5) << S::Range << "0'ı içermeli";
    QTest::newRow("aralık 50'den büyük") << ranged(kare, -51, 5, -5, 5) << S::Range << "-50 ile 50";
    // Each end is within -50..50, but 100 cells of 5 mm need 500 mm.
    QTest::newRow("aralık sayfaya sığmıyor") << ranged(kare, -50, 50, -50, 50) << S::Range << "sığmıyor";
    QTest::newRow("aralık izometrikte") << ranged(makeDesign(grid::Kind::Isometric, 5), -3, 3, -3, 3) << S::Range << "kare ızgara";
    QTest::newRow("dizi kareli") << geoboard(makeDesign(grid::Kind::SquareLines, 5), 5, 5) << S::Dots << "noktalı";
    QTest::newRow("dizi 1 nokta") << geoboard(kare, 1, 5) << S::Dots << "2 ile 30";
    QTest::newRow("dizi 31 nokta") << geoboard(kare, 5, 31) << S::Dots << "2 ile 30";
    QTest::newRow("dizi eksenli") << with(geoboard(kare, 5, 5), [](worksheet::Design &s) { s.grid.axes = true; }) << S::Dots << "eksensiz";
    // 30 dots have 29 gaps, and 29 * 20 mm is 580 mm. The count itself is at its limit and
    // allowed.
    QTest::newRow("dizi sayfaya sığmıyor") << geoboard(makeDesign(grid::Kind::Square, 20), 30, 30) << S::Dots << "sığmıyor";
    QTest::newRow("boşluk eksi") << with(panels(kare, 2, 2), [](worksheet::Design &s) { s.gutterMm = -1; }) << S::Gutter << "0-50 mm";
    // NaN compares false with everything, so a check written as below 0 or above 50 would let it
    // through.
    QTest::newRow("boşluk NaN") << with(panels(kare, 2, 2), [](worksheet::Design &s) { s.gutterMm = std::nan(""); }) << S::Gutter << "0-50 mm";
    QTest::newRow("boşluk 60") << with(panels(kare, 2, 2), [](worksheet::Design &s) { s.gutterMm = 60; }) << S::Gutter << "0-50 mm";
    QTest::newRow("cetvel") << with(kare, [](worksheet::Design &s) { s.grid.ruler = true; }) << S::Grid << "cetvel";
    QTest::newRow("aralık 60 mm") << with(kare, [](worksheet::Design &s) { s.grid.pitchMm = 60; }) << S::Grid << "Aralık 3-50";
    // One character over the limit of 80.
    QTest::newRow("başlık uzun") << with(kare, [](worksheet::Design &s) { s.title = QString(81, QLatin1Char('a')); }) << S::Title << "80";
    QTest::newRow("başlıkta denetim karakteri") << with(kare, [](worksheet::Design &s) { s.title = QStringLiteral("a\x1b[2Jb"); })
                                                << S::Title << "denetim";
    // The title is exactly at its limit of 80, so it is the header as a whole that is refused, and
    // the setting is Header rather than Title.
    QTest::newRow("başlık iki satıra sığmıyor")
        << with(kare, [](worksheet::Design &s) {
               s.title = QString(80, QLatin1Char('W'));
               s.fields = QStringList(6, QString(30, QLatin1Char('W')));
           }) << S::Header << "iki satıra";
    // A field made of spaces counts as empty. The message counts fields from 1, so the second is
    // named.
    QTest::newRow("boş alan") << with(kare, [](worksheet::Design &s) { s.fields = QStringList{QStringLiteral("Ad"), QStringLiteral(" ")}; })
                              << S::Header << "2. alanın adı boş";
    QTest::newRow("7 alan") << with(kare, [](worksheet::Design &s) { s.fields = QStringList(7, QStringLiteral("No")); }) << S::Header << "en çok 6";
    // Names need a field to be written on, and "Sınıf" is not the name field.
    QTest::newRow("adlar ad alanısız")
        << with(kare, [](worksheet::Design &s) {
               s.fields = QStringList{QStringLiteral("Sınıf")};
               s.names = QStringList{QStringLiteral("Ali")};
           }) << S::Names << "Ad Soyad";
    QTest::newRow("boş ad") << with(kare, [](worksheet::Design &s) {
        s.fields = worksheet::defaultFields();
        s.names = QStringList{QStringLiteral("Ali"), QStringLiteral("")};
    }) << S::Names << "2. adı";
    // A name of 100 characters is not too long by count, as the page file refuses from 101. Here
    // it is refused because it does not fit its blank.
    QTest::newRow("sığmayan ad") << with(kare, [](worksheet::Design &s) {
        s.fields = QStringList{QStringLiteral("Ad Soyad")};
        s.title = QString(40, QLatin1Char('W'));
        s.names = QStringList{QStringLiteral("Ali"), QString(100, QLatin1Char('W'))};
    }) << S::Names << "sığmıyor";
}

// Each refusal names its setting; build refuses alike, and nothing is half made.
void TestWorksheet::refusals()
{
    QFETCH(worksheet::Design, design);
    QFETCH(worksheet::Setting, setting);
    QFETCH(QString, says);
    // Set to each other value first, so that a refusal that says nothing is caught.
    for (worksheet::Setting before : {worksheet::Setting::Grid, worksheet::Setting::Names}) {
        // If validate left this untouched, a row expecting Grid would still pass when started from
        // Grid. Starting from Names as well shows that the value is really written.
        worksheet::Setting found = before;
        const Status valid = worksheet::validate(design, &found);
        QVERIFY(!valid);
        QCOMPARE(found, setting);
    }
    worksheet::Setting found = worksheet::Setting::Grid;
    const Status valid = worksheet::validate(design, &found);
    QVERIFY(!valid);
    QVERIFY2(valid.error().contains(says), qPrintable(valid.error()));
    QCOMPARE(found, setting);
    // build has to stop with the same text as validate, so that a caller sees one reason whichever
    // it asks.
    const Result<std::vector<PreparedPage>> built = worksheet::build(design);
    QVERIFY(!built);
    QCOMPARE(built.error(), valid.error());
}


// Sheets written to a page file and read back are the sheets that were written: paper, layers
// with their objects built anew, the header's objects and each sheet's settings with its own name.
void TestWorksheet::pageFileKeepsTheSheets_data()
{
    QTest::addColumn<worksheet::Design>("design");
    // Covers a range with decorations, header and several names, so the file holds three pages
    // that share a layout and differ in their name.
    worksheet::Design planes = decorated(ranged(makeDesign(grid::Kind::Square, 6), -4, 4, -3, 3), true, true,
                                       panellayout::AnswerLine::Below);
    planes.title = QStringLiteral("Doğrusal fonksiyonlar");
    planes.fields = worksheet::defaultFields();
    planes.names = QStringList{QStringLiteral("Zeynep Çelik"), QStringLiteral("Ali Şahin"), QStringLiteral("İlkay Öğüt")};
    QTest::newRow("koordinat düzlemleri, sınıf listesi") << planes;

    worksheet::Design boards = decorated(geoboard(makeDesign(grid::Kind::Isometric, 7.5, paper::kA5, true), 4, 6), false,
                                       true, panellayout::AnswerLine::Above);
    // A fraction and a colour other than the usual ones, which would be lost if the file kept
    // rounded or default values.
    boards.gutterMm = 3.25;
    boards.grid.color = 0x3366cc;
    QTest::newRow("izometrik diziler, A5 yatay") << boards;

    // Custom paper takes its size from customSizeMm, so that size has to go through the file as
    // well.
    worksheet::Design lines = panels(makeDesign(grid::Kind::SquareLines, 5, paper::kCustom), 2, 3);
    lines.grid.customSizeMm = QSizeF(250, 180.5);
    lines.grid.majorEvery = 2;
    lines.grid.marginMm = 12.5;
    // Neither field is the name field, which is allowed while no names are given.
    lines.fields = QStringList{QStringLiteral("Sınıf"), QStringLiteral("Grup adı")};
    // The quotation marks have to be escaped in JSON and come back as they were.
    lines.title = QStringLiteral("Alan \"ölçme\" 1/2");
    QTest::newRow("kareli paneller, özel kâğıt, kendi alanları") << lines;
}

void TestWorksheet::pageFileKeepsTheSheets()
{
    QFETCH(worksheet::Design, design);
    // The local variable hides the helper of the same name. Calling build directly lets a refusal
    // fail this one row instead of ending the run.
    const Result<std::vector<PreparedPage>> sheets = worksheet::build(design);
    // error() is asked for only when the build failed; otherwise the message is empty.
    QVERIFY2(sheets, qPrintable(sheets ? QString() : sheets.error()));
    const Result<QByteArray> bytes = preparedfile::encode(*sheets);
    QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.error()));
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(*bytes);
    QVERIFY2(read, qPrintable(read ? QString() : read.error()));
    QCOMPARE(read->size(), sheets->size());
    for (std::size_t i = 0; i < read->size(); ++i) {
        // An optional without settings on both sides would compare equal, so their presence is
        // checked first.
        QVERIFY((*read)[i].Worksheet);
        QVERIFY((*read)[i].Worksheet == (*sheets)[i].Worksheet);
        QVERIFY((*read)[i].Layers == (*sheets)[i].Layers);
        // The whole page comes last. The checks before it cover parts of the same comparison, so
        // that a failure points to the settings or the layers when the fault is there.
        QVERIFY((*read)[i] == (*sheets)[i]);
    }
}

// A sheet's settings in a file are untrusted: a value out of its range, of the wrong type, or
// settings the worksheet would refuse, refuse the file, naming the field.
void TestWorksheet::pageFileRefusesABadWorksheet_data()
{
    using Change = std::function<void(QJsonObject &)>;
    // Each row carries a function that spoils the settings object of a good page, and a piece of
    // the message expected for it.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("says");
    const auto row = [](const char *name, Change change, const char *says) {
        QTest::newRow(name) << change << QString::fromUtf8(says);
    };
    // Makes a change that replaces one value. The key is kept as a pointer, so it must be a string
    // literal or otherwise outlive the row; the value is copied.
    const auto set = [](const char *key, QJsonValue value) -> Change {
        return [key, value](QJsonObject &w) { w.insert(QLatin1String(key), value); };
    };
    // Replaces the whole object with one that has just an unknown key; the message then names Grid
    // as the missing field.
    row("nesne değil", [](QJsonObject &w) { w = QJsonObject{{"yok", true}}; }, "\"Worksheet.Grid\" alanı eksik");
    row("yerleşim bilinmiyor", set("Layout", "Grid"), "\"Worksheet.Layout\" alanında bilinmeyen değer");
    row("7 satır", set("Rows", 7), "\"Worksheet.Rows\" alanı 1 ile 6");
    row("kesirli sütun", set("Columns", 2.5), "\"Worksheet.Columns\" alanı bir tam sayı");
    row("31 nokta", set("DotsAcross", 31), "\"Worksheet.DotsAcross\" alanı 2 ile 30");
    // A wrong count of numbers gets the same message as a number beyond the limits.
    row("aralık üç sayı", set("Range", QJsonArray{-5, 5, -5}), "\"Worksheet.Range\" alanı -50 ile 50");
    row("aralık 51", set("Range", QJsonArray{-51, 5, -5, 5}), "\"Worksheet.Range\" alanı -50 ile 50");
    row("aralık kesirli", set("Range", QJsonArray{-5, 5, -5.5, 5}), "dört tam sayılık");
    row("aralık metin", set("Range", "-5:5"), "dört tam sayılık");
    // Each number is within its limits and only their order is wrong. The layout is switched as
    // well, because the page under test is built as Panels.
    row("aralık ters", [](QJsonObject &w) {
            w.insert("Layout", "Range");
            w.insert("Range", QJsonArray{5, -5, -5, 5});
        }, "küçük olmalı");
    row("boşluk 51 mm", set("GutterMm", 51), "\"Worksheet.GutterMm\" alanı 0 ile 50");
    row("cevap solda", set("Answer", "Left"), "\"Worksheet.Answer\" alanında bilinmeyen değer");
    row("çerçeve metin", set("Frame", "evet"), "\"Worksheet.Frame\" alanı true ya da false");
    row("başlık 81 karakter", set("Title", QString(81, QLatin1Char('x'))), "\"Worksheet.Title\" alanı çok uzun");
    row("başlıkta kaçış", set("Title", QStringLiteral("Ödev\x1b[2J")), "denetim karakteri");
    row("7 alan", set("Fields", QJsonArray{"a", "b", "c", "d", "e", "f", "g"}), "en çok 6 metin");
    row("alan sayı", set("Fields", QJsonArray{"Ad Soyad", 3}), "metinlerden oluşan");
    row("alan boş", set("Fields", QJsonArray{"Ad Soyad", "  "}), "alanın adı boş");
    // A page in the file is one sheet, so it may carry one name at most, although a Design may
    // hold a whole list.
    row("iki ad", set("Names", QJsonArray{"Ali", "Can"}), "\"Worksheet.Names\" alanında en çok 1 metin");
    row("ad 101 karakter", set("Names", QJsonArray{QString(101, QLatin1Char('a'))}), "çok uzun");
    // U+202E turns the direction of the text after it and shows nothing itself; it is refused like
    // a control character.
    row("adda yön işareti", set("Names", QJsonArray{QStringLiteral("Ali\u202eCan")}), "denetim karakteri");
    row("ad var, ad alanı yok", [](QJsonObject &w) {
            w.insert("Fields", QJsonArray{"Sınıf"});
            w.insert("Names", QJsonArray{"Ali"});
        }, "Adların yazılacağı");
    // The grid settings are sound in themselves, but they name A5 while the page was built on A4.
    // toObject() gives a copy, so the changed grid has to be inserted again.
    row("başka kâğıt", [](QJsonObject &w) {
            QJsonObject g = w.value("Grid").toObject();
            g.insert("PaperSize", 11);
            w.insert("Grid", g);
        }, "çalışma kâğıdı bu sayfanın değil: \"Grid\" alanındaki ızgara A5");
    row("cetvelli", [](QJsonObject &w) {
            QJsonObject g = w.value("Grid").toObject();
            g.insert("Ruler", true);
            w.insert("Grid", g);
        }, "cetvel");
    // The message gives the full path to the nested field, Worksheet.Grid.Kind.
    row("ızgara türü yok", [](QJsonObject &w) {
            QJsonObject g = w.value("Grid").toObject();
            g.insert("Kind", "altıgen");
            w.insert("Grid", g);
        }, "\"Worksheet.Grid.Kind\" alanında bilinmeyen ızgara türü");
}

void TestWorksheet::pageFileRefusesABadWorksheet()
{
    using Change = std::function<void(QJsonObject &)>;
    QFETCH(Change, change);
    QFETCH(QString, says);
    // A good design with a header: each row starts from a page that builds and encodes, so the
    // refusal comes from the row's change.
    worksheet::Design design = panels(makeDesign(grid::Kind::Square, 5), 2, 2);
    design.fields = worksheet::defaultFields();
    const Result<std::vector<PreparedPage>> sheets = worksheet::build(design);
    QVERIFY(sheets);
    const Result<QByteArray> bytes = preparedfile::encode(*sheets);
    QVERIFY(bytes);
    QJsonObject root = QJsonDocument::fromJson(*bytes).object();
    QJsonArray pages = root.value("pages").toArray();
    QJsonObject page = pages[0].toObject();
    QJsonObject sheet = page.value("Worksheet").toObject();
    // toObject() gives an empty object when the key is missing, so without this check the change
    // could be made to nothing and still lead to a refusal.
    QVERIFY(!sheet.isEmpty());
    change(sheet);
    // Qt's JSON objects and arrays are values, so the changed sheet is put back level by level:
    // into the page, the page into the array and the array into the root. Without one of these
    // steps the file would be read unchanged.
    page.insert("Worksheet", sheet);
    pages[0] = page;
    root.insert("pages", pages);
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(QJsonDocument(root).toJson());
    QVERIFY(!read);
    // The message opens with the general refusal of a page and then gives the reason, which the
    // next check looks for.
    QVERIFY2(read.error().startsWith(QString::fromUtf8(preparedfile::kRefusedPage)), qPrintable(read.error()));
    QVERIFY2(read.error().contains(says), qPrintable(read.error()));
}

// Makes an application with GUI support, which the fonts and drawing used here need, unlike the
// guiless main of the unit tests.
QTEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
