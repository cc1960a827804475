/*
 * Tests shapes drawn on a grid's lattice, from the pointer position that picks a vertex to the
 * pixels on the sheet. A shape stores its vertices as whole steps from the lattice's origin point,
 * and building a page turns it into objects of a layer: tints go to Under, strokes, marks and
 * texts to Over, while the grid itself stays in Objects. The steps in Shapes are the lasting data
 * and the other lists are derived from them, so a shape that does not fit the lattice is kept but
 * leaves nothing to draw. Further tests cover which shapes are accepted, the measures and labels,
 * the copy without answers, and reading back from JSON.
 */
#include "grid.h"
#include "gridlayers.h"
#include "layeredpages.h"
#include "preparedfile.h"
#include "renderer.h"
#include "shape.h"
#include "units.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using grid::LatticePoint;
// Lets QTest store these types in data columns and fetch them again. The macro belongs at global
// scope, so these stay outside the unnamed namespace below.
Q_DECLARE_METATYPE(grid::Kind)
Q_DECLARE_METATYPE(grid::Description)
Q_DECLARE_METATYPE(std::optional<shapes::Step>)
Q_DECLARE_METATYPE(Shape)

namespace {

grid::Description describe(grid::Kind kind, double pitch, int paper = paper::kA4, bool axes = false)
{
    grid::Description d = plainGrid(kind, pitch, paper);
    d.axes = axes;
    return d;
}

// The sheet drawn in colour at dpi on white, with the parameters it was drawn with; false when the
// painter failed.
bool drawColourSheet(const PreparedPage &page, double dpi, QImage &image, RenderParams &params)
{
    // The casts drop a partial pixel: 148 mm at 300 dpi is 148 / 25.4 * 300 = 1748.03, so 1748
    // pixels.
    image = QImage(int(units::mmToDevice(page.PaperWidth, dpi)), int(units::mmToDevice(page.PaperHeight, dpi)),
                   QImage::Format_RGB32);
    // A new QImage holds uninitialised memory. Without the fill, the checks for white paper and
    // for stray colours would read random pixels.
    image.fill(Qt::white);
    params = RenderParams::forSheet(page, QPointF(0, 0), units::scaleForDpi(dpi), units::scaleForDpi(dpi));
    params.windowText = Qt::black;
    QPainter painter;
    if (!painter.begin(&image))
        return false;
    drawPreparedPage(painter, page, params);
    // Ended by hand rather than by the destructor, so that a failure reaches the caller and the
    // painter has let go of the image before its pixels are read.
    return painter.end();
}

// Does no checking of its own: check_data also uses it for a polygon with too few points. Colour,
// fill and the other properties keep their defaults until the caller sets them.
Shape polygon(std::vector<shapes::Step> points, bool answer = false)
{
    Shape s;
    s.Kind = shapes::Kind::Polygon;
    s.Points = std::move(points);
    s.Answer = answer;
    return s;
}

PreparedPage pageWith(const grid::Description &d, std::vector<Shape> drawn)
{
    return oneGridPage(d, std::move(drawn));
}

// The polylines of the layer's drawn objects, their points in sheet mm.
std::vector<std::vector<QPointF>> polylinesMm(const PreparedPage &page, const std::vector<PageObject> &objects)
{
    // A polyline's points are relative to its Left and Top, which are in layout units from the
    // margins. Both parts are therefore added before conversion, and the margin is added in mm
    // afterwards. Other kinds of object are skipped and the order is kept, so the first entry
    // belongs to the first shape that was drawn.
    std::vector<std::vector<QPointF>> result;
    for (const PageObject &object : objects) {
        if (const auto *line = std::get_if<TfrxPolyLineView>(&object)) {
            std::vector<QPointF> points;
            for (const QPointF &p : line->Points)
                points.push_back(QPointF(page.LeftMargin + units::layoutToMm(line->Left + p.x()),
                                         page.TopMargin + units::layoutToMm(line->Top + p.y())));
            result.push_back(points);
        }
    }
    return result;
}

} // namespace

// A slot whose name ends in _data fills a table, and the slot without that ending then runs once
// for each row. Column names must match between addColumn and QFETCH, and so must their types.
class TestShapes : public QObject
{
    Q_OBJECT

private slots:
    // A pointer position (mm from the lattice's origin point, as a pitch-free fraction of a step)
    // lands on the nearest lattice point, in steps from the origin point.
    void snapping_data()
    {
        QTest::addColumn<grid::Kind>("kind");
        QTest::addColumn<QPointF>("offset");   // in pitches right and down from the origin point
        QTest::addColumn<std::optional<shapes::Step>>("expected");

        using S = shapes::Step;
        // About 0.866. A step's u counts half pitches and its row counts rows downwards, so one
        // row down and half a pitch right is the point {1, 1}.
        const double h = std::sqrt(3.0) / 2;   // a row of the triangular lattice, in pitches
        for (grid::Kind kind : {grid::Kind::Square, grid::Kind::SquareLines}) {
            const QByteArray k = grid::kindId(kind).toLatin1();
            QTest::newRow(k + ": on the origin") << kind << QPointF(0, 0) << std::optional(S{0, 0});
            // 2.3 pitches round to 2, which is u = 4 because u counts half pitches; 0.9 up rounds
            // to row -1. On the square kinds u is therefore even at every lattice point.
            QTest::newRow(k + ": near a point") << kind << QPointF(2.3, -0.9) << std::optional(S{4, -1});
            QTest::newRow(k + ": a hair left of the middle") << kind << QPointF(0.499, 0) << std::optional(S{0, 0});
            // A tie goes to the left: 1.5 lies between pitches 1 and 2 and gives pitch 1, so u =
            // 2. The next row does the same vertically, where 2.5 gives row 2, the upper one.
            QTest::newRow(k + ": exactly between, to the left") << kind << QPointF(1.5, 0) << std::optional(S{2, 0});
            QTest::newRow(k + ": exactly between rows, upwards") << kind << QPointF(0, 2.5) << std::optional(S{0, 2});
            // 1000 pitches of 7 mm are 7 m to the right, so there is no point to snap to and the
            // result is empty.
            QTest::newRow(k + ": far off the sheet") << kind << QPointF(1000, 0) << std::optional<S>();
        }
        for (grid::Kind kind : {grid::Kind::Isometric, grid::Kind::TriangleLines}) {
            const QByteArray k = grid::kindId(kind).toLatin1();
            QTest::newRow(k + ": on the origin") << kind << QPointF(0, 0) << std::optional(S{0, 0});
            QTest::newRow(k + ": shifted row") << kind << QPointF(0.5, h) << std::optional(S{1, 1});
            QTest::newRow(k + ": near a shifted point") << kind << QPointF(0.45, 1.1 * h) << std::optional(S{1, 1});
            // Straight above the point {1, 1}, but still nearer to row 0: 0.7 * h = 0.61 pitches
            // to the point below, against 0.56 to either neighbour in row 0. Those two are equally
            // far, and the left one wins. Rounding the row and the column separately would not
            // show this choice.
            QTest::newRow(k + ": under a gap of the row above") << kind << QPointF(0.5, 0.3 * h)
                                                               << std::optional(S{0, 0});
            QTest::newRow(k + ": two rows up") << kind << QPointF(-1.1, -2 * h) << std::optional(S{-2, -2});
            // The counterpart of the row above: at 0.6 * h the point {1, 1} is 0.35 pitches away
            // and the nearest of row 0 is 0.72, so the lower row wins.
            QTest::newRow(k + ": between rows, nearer the lower") << kind << QPointF(0.5, 0.6 * h)
                                                                  << std::optional(S{1, 1});
            QTest::newRow(k + ": far off the sheet") << kind << QPointF(0, -1000) << std::optional<S>();
        }
    }
    void snapping()
    {
        QFETCH(grid::Kind, kind);
        QFETCH(QPointF, offset);
        QFETCH(std::optional<shapes::Step>, expected);
        const grid::Description d = describe(kind, 7);
        const grid::Lattice lattice = grid::fit(d);
        const QPointF origin = shapes::sheetMm(lattice, QPointF(0, 0));
        QCOMPARE(origin, QPointF(lattice.x(lattice.originU), lattice.y(lattice.originRow)));
        // The offset is in pitches, so multiplying by the pitch gives mm. A value of 2.3 becomes
        // 16.1 mm right of the origin at this pitch of 7.
        const std::optional<shapes::Step> step = shapes::snap(lattice, origin + offset * d.pitchMm);
        // Compared before either optional is read. QCOMPARE leaves the function when it fails, so
        // past the return below both are known to hold a step.
        QCOMPARE(step.has_value(), expected.has_value());
        if (!step)
            return;
        QCOMPARE(*step, *expected);
        // And back: the step is the lattice point where the snapped vertex is drawn.
        const QPointF back = shapes::sheetMm(lattice, QPointF(step->u, step->row));
        QCOMPARE(shapes::snap(lattice, back), step);
        QVERIFY(shapes::onLattice(lattice, *step).has_value());
    }

    // A refit to other paper or another pitch keeps each vertex on the same lattice point
    // counted from the axes' crossing: the same steps, at the new lattice's positions.
    void survivesRefitAndRepitch_data()
    {
        QTest::addColumn<grid::Description>("before");
        QTest::addColumn<grid::Description>("after");
        QTest::addColumn<int>("drawn");   // polylines drawn after
        // The base for the rows below, each of which changes one property of it: the paper, the
        // pitch or the orientation.
        const grid::Description a4 = describe(grid::Kind::Square, 10, paper::kA4, true);
        grid::Description a3 = a4;
        a3.paperSize = paper::kA3;
        grid::Description fine = a4;
        fine.pitchMm = 5;
        grid::Description landscape = a4;
        landscape.landscape = true;
        grid::Description a5 = a4;
        a5.paperSize = paper::kA5;
        QTest::newRow("A4 to A3") << a4 << a3 << 2;
        QTest::newRow("10 mm to 5 mm") << a4 << fine << 2;
        QTest::newRow("portrait to landscape") << a4 << landscape << 2;
        // The wide polygon does not fit A5's lattice: kept, not drawn.
        QTest::newRow("A4 to A5") << a4 << a5 << 1;
        const grid::Description iso = describe(grid::Kind::Isometric, 10, paper::kA4, true);
        grid::Description isoA3 = iso;
        isoA3.paperSize = paper::kA3;
        QTest::newRow("isometric A4 to A3") << iso << isoA3 << 2;
    }
    void survivesRefitAndRepitch()
    {
        QFETCH(grid::Description, before);
        QFETCH(grid::Description, after);
        QFETCH(int, drawn);
        const bool triangular = grid::isTriangular(before.kind);
        // On a triangular grid the third vertex at u = 2 makes an equilateral triangle with sides
        // of 2 pitches; on a square one u = 4 makes a right angle. The second polygon spans 32
        // half pitches, 160 mm at a pitch of 10: that fits the 210 mm of A4 but not the 148 mm of
        // A5.
        const std::vector<Shape> drawing{
            polygon({{0, 0}, {4, 0}, {triangular ? 2 : 4, 2}}),
            polygon({{-16, -4}, {16, -4}, {16, 4}}),
        };
        const PreparedPage page = pageWith(before, drawing);
        PreparedPage moved = page;
        // Assigns the paper part alone, so the layers of the copied page stay as they were. This
        // comes before the rebuild, which is given the page and must see its new size.
        static_cast<PaperSettings &>(moved) = gridlayers::paperOf(after);
        GridLayer layer = moved.Layers.front();
        layer.Grid = after;
        layer.RegionMm = gridlayers::wholeSheet(after);
        Result<GridLayer> rebuilt = gridlayers::rebuilt(layer, moved);
        QVERIFY2(rebuilt.ok(), qPrintable(rebuilt.error()));
        // The stored steps have to come through unchanged even when a shape no longer fits, as the
        // wide polygon does on A5. Moving the paper back can then draw it again.
        QCOMPARE(rebuilt->Shapes, drawing);
        moved.Layers.front() = std::move(rebuilt).value();

        const grid::Lattice lattice = gridlayers::latticeOf(moved.Layers.front());
        const auto lines = polylinesMm(moved, moved.Layers.front().Over);
        // Checked before lines.front() is read below, since that needs at least one polyline. The
        // small triangle comes first in the drawing and fits in each row of the table, so the
        // first polyline is its own.
        QCOMPARE(int(lines.size()), drawn);
        const std::vector<shapes::Step> &first = drawing.front().Points;
        for (std::size_t i = 0; i < first.size(); ++i) {
            const QPointF expected = shapes::sheetMm(lattice, QPointF(first[i].u, first[i].row));
            // A tolerance is needed because the drawn position went from mm to layout units and
            // back, which can change the last digits.
            QVERIFY(std::abs(lines.front()[i].x() - expected.x()) < 1e-9);
            QVERIFY(std::abs(lines.front()[i].y() - expected.y()) < 1e-9);
            // On a lattice point of the refitted grid.
            QCOMPARE(shapes::snap(lattice, lines.front()[i]), std::optional(first[i]));
        }
    }

    // The refused rows mostly start from an accepted shape and break one rule, so the expected
    // text, a piece of the Turkish message, points at that rule. Some shapes are changed step by
    // step between rows; that is fine because each row stores its own copy.
    void check_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QString>("expected");   // empty when held
        Shape point;
        point.Points = {{2, 1}};
        point.Text = QStringLiteral("A");
        QTest::newRow("labelled point") << point << QString();
        Shape far = point;
        // Twice the limit is an even step on row 0, so nothing but the distance is wrong with it.
        far.Points = {{2 * shapes::kMaxStep, 0}};
        QTest::newRow("far off") << far << "ızgaranın dışında";
        Shape segment;
        segment.Kind = shapes::Kind::Segment;
        segment.Points = {{0, 0}};
        QTest::newRow("segment of one point") << segment << "\"Points\" alanı: doğru parçası şeklinde 2 nokta";
        // The second point makes the segment valid. Its copies below inherit the arrow as well,
        // which is allowed here, so only the property added to them is refused.
        segment.Points = {{0, 0}, {2, 2}};
        segment.Arrow = true;
        QTest::newRow("arrow on a segment") << segment << QString();
        QTest::newRow("two-point polygon") << polygon({{0, 0}, {2, 0}}) << "3 ile 2000 arasında";
        Shape filledSegment = segment;
        filledSegment.Filled = true;
        QTest::newRow("filled segment") << filledSegment << "\"Filled\"";
        Shape arrowPolygon = polygon({{0, 0}, {2, 0}, {2, 2}});
        arrowPolygon.Arrow = true;
        QTest::newRow("arrow on a polygon") << arrowPolygon << "\"Arrow\"";
        Shape text;
        text.Kind = shapes::Kind::Text;
        text.Points = {{0, 0}};
        text.Text = QStringLiteral("Alan = ?");
        QTest::newRow("text label") << text << QString();
        Shape escape = text;
        escape.Text = QStringLiteral("a\x1b]0;x\x07");
        QTest::newRow("control characters") << escape << "denetim karakteri";
        Shape bidi = text;
        // U+202E is a formatting character rather than a control code in the narrow sense, so it
        // needs its own row beside the escape sequence above. It would reverse the display order
        // of the text after it.
        bidi.Text = QStringLiteral("abc\u202edef");
        QTest::newRow("bidirectional override") << bidi << "denetim karakteri";
        Shape longText = text;
        // One more than the limit. The message names the actual length, 201, so this row also pins
        // the limit at 200 and must change with it.
        longText.Text = QString(shapes::kMaxTextLength + 1, QLatin1Char('x'));
        QTest::newRow("text too long") << longText << "çok uzun (201 karakter)";
        Shape empty = text;
        // Spaces alone count as empty, so the check cannot rely on the length of the text.
        empty.Text = QStringLiteral("  ");
        QTest::newRow("empty text label") << empty << "boş olamaz";
        Shape labelledSegment = segment;
        labelledSegment.Text = QStringLiteral("x");
        QTest::newRow("text on a segment") << labelledSegment << "\"Text\"";
        Shape pen;
        pen.Kind = shapes::Kind::Pen;
        // A pen stroke keeps free positions in PenPoints, with fractions allowed, and leaves
        // Points empty.
        pen.PenPoints = {{0.3, 0.2}, {1.7, -2.25}};
        QTest::newRow("pen stroke") << pen << QString();
        Shape nanPen = pen;
        // NaN compares false with any limit, so a test written as "greater than the limit" would
        // let it through. The shape must be refused all the same.
        nanPen.PenPoints.push_back({std::nan(""), 0});
        QTest::newRow("pen point not a number") << nanPen << "ızgaranın dışında bir kalem noktası";
        Shape penWithSteps = pen;
        penWithSteps.Points = {{0, 0}};
        QTest::newRow("pen with lattice points") << penWithSteps << "ondalık sayı çiftleridir";
    }
    void check()
    {
        QFETCH(Shape, shape);
        QFETCH(QString, expected);
        const Status held = shapes::check(shape);
        if (expected.isEmpty()) {
            QVERIFY2(held.ok(), qPrintable(held.error()));
            return;
        }
        QVERIFY(!held.ok());
        QVERIFY2(held.error().contains(expected), qPrintable(held.error()));
    }

    // Steps of the other lattice's parity (the grid's kind changed from square to triangular or
    // back) are kept, but not drawn: they name no lattice point.
    void otherParityKeptNotDrawn()
    {
        Shape oddU;
        oddU.Points = {{1, 1}};
        // check() sees the shape without a lattice, so it cannot judge parity. That is left to
        // fits(), which is given one.
        QVERIFY(shapes::check(oddU).ok());
        const PreparedPage square = pageWith(describe(grid::Kind::Square, 10), {oddU});
        QCOMPARE(square.Layers.front().Shapes.size(), std::size_t(1));
        QVERIFY(square.Layers.front().Over.empty());
        // On the square lattice u = 1 is half a pitch, between two points. On the triangular one a
        // point exists where u + row is even: {1, 1} gives 2 and is drawn, while {2, 1} below
        // gives 3 and is not.
        QVERIFY(!shapes::fits(oddU, gridlayers::latticeOf(square.Layers.front())));
        const PreparedPage triangular = pageWith(describe(grid::Kind::Isometric, 10), {oddU});
        QCOMPARE(triangular.Layers.front().Over.size(), std::size_t(1));
        Shape evenOnOddRow;
        evenOnOddRow.Points = {{2, 1}};
        QVERIFY(!shapes::fits(evenOnOddRow, gridlayers::latticeOf(triangular.Layers.front())));
    }

    void nextLabel()
    {
        std::vector<Shape> drawn;
        QCOMPARE(shapes::nextLabel(drawn), QStringLiteral("A"));
        // Each label is derived from those already in the list, so the point has to be added
        // before the next one is asked for. All 26 points share one position, which shows that
        // only the texts count.
        for (int i = 0; i < 26; ++i) {
            Shape p;
            p.Points = {{0, 0}};
            p.Text = shapes::nextLabel(drawn);
            drawn.push_back(p);
        }
        QCOMPARE(drawn.back().Text, QStringLiteral("Z"));
        QCOMPARE(shapes::nextLabel(drawn), QStringLiteral("A1"));
        // A label renamed frees its letter.
        drawn[1].Text = QStringLiteral("P'");
        // The renamed shape had B. The gap is filled first, ahead of A1, although C to Z are still
        // taken.
        QCOMPARE(shapes::nextLabel(drawn), QStringLiteral("B"));
    }

    // The pupils' copy: answer shapes gone from the model and the drawing, the rest as before.
    void withoutAnswers()
    {
        const grid::Description d = describe(grid::Kind::Square, 10);
        Shape filled = polygon({{0, 0}, {4, 0}, {4, 4}}, true);
        filled.Filled = true;
        Shape point;
        point.Points = {{2, 2}};
        point.Text = QStringLiteral("A");
        const PreparedPage page = pageWith(d, {filled, polygon({{0, 0}, {-4, 0}, {-4, -4}}), point});
        QCOMPARE(page.Layers.front().Under.size(), std::size_t(1));
        // One stroke for each of the two polygons, and a mark and a label for the point: 2 + 2 =
        // 4. The single object in Under is the tint of the filled answer.
        QCOMPARE(page.Layers.front().Over.size(), std::size_t(4));
        const PreparedPage pupils = gridlayers::withoutAnswers(page);
        QCOMPARE(pupils.Layers.front().Shapes.size(), std::size_t(2));
        QVERIFY(pupils.Layers.front().Under.empty());
        QCOMPARE(pupils.Layers.front().Over.size(), std::size_t(3));
        QCOMPARE(pupils.Layers.front().Objects, page.Layers.front().Objects);
        // The answer triangle accounted for two objects, its tint and its stroke. The grid's own
        // objects are compared just above and stay the same.
        QCOMPARE(objectCount(pupils), objectCount(page) - 2);
        // Nothing to drop: the same page.
        QCOMPARE(gridlayers::withoutAnswers(pupils), pupils);
    }

    // Drawn at 300 dpi, a polygon's vertices lie on the centres of the dots of their lattice
    // points (within a pixel), its tint under the dots, its stroke in the pen's colour.
    void drawnOnTheDots()
    {
        grid::Description d = describe(grid::Kind::Square, 10, paper::kA5);
        d.dotMm = 1.5;
        Shape triangle = polygon({{-4, -3}, {4, -3}, {4, 3}});
        triangle.Colour = shapes::Colour::Red;
        triangle.Filled = true;
        const PreparedPage page = pageWith(d, {triangle});
        constexpr double dpi = 300;
        QImage image;
        RenderParams params;
        QVERIFY(drawColourSheet(page, dpi, image, params));

        const grid::Lattice lattice = gridlayers::latticeOf(page.Layers.front());
        // Each vertex is drawn within a pixel of its dot's centre, both rounded as the device does.
        const auto &stroke = std::get<TfrxPolyLineView>(page.Layers.front().Over.front());
        QCOMPARE(stroke.Points.size(), triangle.Points.size());
        for (std::size_t i = 0; i < stroke.Points.size(); ++i) {
            // toDevicePixel gives the index of a pixel, and adding 0.5 moves to the middle of it,
            // so that it can be compared with the centre of a dot's box.
            const QPointF vertex(units::toDevicePixel(params.origin.x(), stroke.Left + stroke.Points[i].x(), params.scaleX) + 0.5,
                                 units::toDevicePixel(params.origin.y(), stroke.Top + stroke.Points[i].y(), params.scaleY) + 0.5);
            double nearest = 1e9;
            for (const PageObject &object : page.Layers.front().Objects) {
                const DeviceBox b = deviceBox(viewOf(object), params);
                // X1 and Y1 are the last pixels inside the box, hence the + 1. A box from 10 to 27
                // covers 18 pixels, from edge 10 to edge 28, and its centre is 19.
                const QPointF centre((b.X + b.X1 + 1) / 2.0, (b.Y + b.Y1 + 1) / 2.0);
                nearest = std::min(nearest, std::hypot(centre.x() - vertex.x(), centre.y() - vertex.y()));
            }
            QVERIFY2(nearest <= 1.0, qPrintable(QString::number(nearest)));
        }
        const QColor red(0xd3, 0x2f, 0x2f);
        for (const shapes::Step &step : triangle.Points) {
            const QPointF mm = shapes::sheetMm(lattice, QPointF(step.u, step.row));
            const QPointF px(units::mmToDevice(mm.x(), dpi), units::mmToDevice(mm.y(), dpi));
            // The red stroke covers the vertex's pixel.
            QCOMPARE(image.pixelColor(int(px.x()), int(px.y())), red);
        }
        // Inside, away from the edges: the tint between the dots, and the dots still black.
        const QPointF dotMm = shapes::sheetMm(lattice, QPointF(2, 0));
        const QPoint dot(int(units::mmToDevice(dotMm.x(), dpi)), int(units::mmToDevice(dotMm.y(), dpi)));
        QCOMPARE(image.pixelColor(dot), QColor(Qt::black));
        // Half a pitch further, at 15 mm, midway between the dots at 10 and 20 mm and still
        // inside.
        const QPoint between = dot + QPoint(int(units::mmToDevice(5, dpi)), 0);
        QCOMPARE(image.pixelColor(between), QColor(0xf8, 0xd7, 0xd7));
        // Outside, left of the slanted side: white paper.
        const QPoint outside = dot - QPoint(int(units::mmToDevice(25, dpi)), 0);
        QCOMPARE(image.pixelColor(outside), QColor(Qt::white));
    }

    // With "Ölçüleri yaz" a segment gets its exact length beside its middle and a polygon its area
    // on its centre, small and in the shape's colour; without it, the stroke alone as before.
    void measuresWrittenOnTheSheet_data()
    {
        QTest::addColumn<grid::Kind>("kind");
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("anchor");   // the middle or centre, in steps from the origin point
        Shape s;
        s.Kind = shapes::Kind::Segment;
        // u counts half pitches, so {6, 2} is 3 across and 2 down: the root of 9 + 4 is √13. The
        // anchor is the plain average of the end points.
        s.Points = {{0, 0}, {6, 2}};
        s.Colour = shapes::Colour::Red;
        QTest::newRow("square, a diagonal segment") << grid::Kind::Square << s << "√13 birim" << QPointF(3, 1);
        s.Points = {{-4, 0}, {4, 0}};
        s.Colour = shapes::Colour::Black;
        QTest::newRow("square lines, a whole segment") << grid::Kind::SquareLines << s << "4 birim" << QPointF(0, 0);
        // 2 across and 4 down: the root of 4 + 16 is √20, written with the square factor taken out
        // as 2√5.
        s.Points = {{0, 0}, {4, 4}};
        s.Colour = shapes::Colour::Green;
        QTest::newRow("square, a simplified root") << grid::Kind::Square << s << "2√5 birim" << QPointF(2, 2);
        // 1.5 pitches across and one row of 0.866 down: 2.25 + 0.75 = 3, so √3 exactly.
        s.Points = {{0, 0}, {3, 1}};
        QTest::newRow("triangular, a root") << grid::Kind::Isometric << s << "√3 birim" << QPointF(1.5, 0.5);
        // Base 2 and height 2 give an area of 2. The anchor is the average of the three vertices:
        // (0 + 4 + 4) / 3 across and (0 + 0 + 2) / 3 down.
        Shape p = polygon({{0, 0}, {4, 0}, {4, 2}});
        p.Colour = shapes::Colour::Blue;
        p.Filled = true;
        QTest::newRow("square, a triangle's area") << grid::Kind::Square << p << "2 birim kare" << QPointF(8.0 / 3, 2.0 / 3);
        // On the triangular grid the area is counted in unit triangles: sides of 2 pitches hold 2
        // * 2 = 4 of them.
        p = polygon({{0, 0}, {4, 0}, {2, 2}});
        QTest::newRow("triangular, unit triangles") << grid::Kind::Isometric << p << "4 birim üçgen" << QPointF(2, 2.0 / 3);
        // 3 * 3 / 2 = 4.5, written with a decimal comma.
        QTest::newRow("square, a half in the area") << grid::Kind::Square << polygon({{0, 0}, {6, 0}, {0, 3}})
                                                    << "4,5 birim kare" << QPointF(2, 1);
    }
    void measuresWrittenOnTheSheet()
    {
        QFETCH(grid::Kind, kind);
        QFETCH(Shape, shape);
        QFETCH(QString, text);
        QFETCH(QPointF, anchor);
        const grid::Description d = describe(kind, 10);
        // The same shape without its measure serves as the reference, so the comparisons below
        // show that the text is added after the stroke and nothing else moves.
        const PreparedPage plain = pageWith(d, {shape});
        const std::vector<PageObject> &without = plain.Layers.front().Over;
        QCOMPARE(without.size(), std::size_t(1));
        QVERIFY(std::holds_alternative<TfrxPolyLineView>(without.front()));

        shape.Measures = true;
        QVERIFY(shapes::check(shape));
        QCOMPARE(shapes::measureText(shape, grid::isTriangular(kind)), text);
        const PreparedPage page = pageWith(d, {shape});
        const std::vector<PageObject> &with = page.Layers.front().Over;
        QCOMPARE(with.size(), std::size_t(2));
        QCOMPARE(with.front(), without.front());
        QCOMPARE(page.Layers.front().Under, plain.Layers.front().Under);
        const auto *memo = std::get_if<TfrxMemoView>(&with.back());
        QVERIFY(memo);
        QCOMPARE(memo->Memo, text);
        QCOMPARE(memo->FontColor, shapes::ink(shape.Colour));
        QVERIFY(memo->FontSize < 10);
        // Where it is written: on the polygon's centre, or just above and right of the middle.
        const QPointF at = shapes::sheetMm(gridlayers::latticeOf(page.Layers.front()), anchor) - gridlayers::pageOriginMm(page);
        const QPointF layout(units::mmToLayout(at.x()), units::mmToLayout(at.y()));
        const QRectF box(memo->Left, memo->Top, memo->Width, memo->Height);
        if (shape.Kind == shapes::Kind::Polygon) {
            QVERIFY(std::abs(box.center().x() - layout.x()) < 1e-6);
            QVERIFY(std::abs(box.center().y() - layout.y()) < 1e-6);
        } else {
            // y grows downwards, so a bottom edge smaller than the middle's y means above it. The
            // left and bottom edges must each lie within 2 mm of the middle.
            QVERIFY(box.left() > layout.x() && box.left() < layout.x() + units::mmToLayout(2));
            QVERIFY(box.bottom() < layout.y() && box.bottom() > layout.y() - units::mmToLayout(2));
        }
        // Kept in the file, and an answer's measure goes with it in the pupils' copy.
        const Result<std::vector<PreparedPage>> back = preparedfile::fromJson(preparedfile::toJson({page}));
        QVERIFY(back);
        QCOMPARE(back->front(), page);
        PreparedPage answered = page;
        answered.Layers.front().Shapes.front().Answer = true;
        // The flag was set in Shapes directly, so the drawn objects are built again to match
        // before the answers are dropped.
        gridlayers::buildShapes(answered.Layers.front(), answered);
        QVERIFY(gridlayers::withoutAnswers(answered).Layers.front().Over.empty());
    }

    void measuresOnlyOnSegmentsAndPolygons()
    {
        for (shapes::Kind kind : {shapes::Kind::Point, shapes::Kind::Text, shapes::Kind::Pen}) {
            Shape s;
            s.Kind = kind;
            if (kind == shapes::Kind::Pen)
                s.PenPoints = {{0, 0}, {1, 1}};
            else
                s.Points = {{0, 0}};
            s.Text = kind == shapes::Kind::Pen ? QString() : QStringLiteral("A");
            // Accepted first without the measure, so that the refusal below can come only from
            // Measures. A pen needs PenPoints and no text for that.
            QVERIFY(shapes::check(s));
            s.Measures = true;
            QVERIFY(!shapes::check(s));
            QVERIFY(shapes::check(s).error().contains(QStringLiteral("Measures")));
        }
    }

    // Labels are written in their shape's colour; black stays black, as every text was before.
    void labelsInTheirColour_data()
    {
        // Colour is not among the types declared for QTest above, so it travels as an int and is
        // cast back in the test.
        QTest::addColumn<int>("colour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << int(shapes::Colour::Black) << QColor(Qt::black);
        QTest::newRow("red") << int(shapes::Colour::Red) << QColor(0xd3, 0x2f, 0x2f);
        QTest::newRow("blue") << int(shapes::Colour::Blue) << QColor(0x15, 0x65, 0xc0);
        QTest::newRow("green") << int(shapes::Colour::Green) << QColor(0x2e, 0x7d, 0x32);
    }
    void labelsInTheirColour()
    {
        QFETCH(int, colour);
        QFETCH(QColor, expected);
        Shape label;
        label.Kind = shapes::Kind::Text;
        label.Points = {{0, 0}};
        label.Text = QStringLiteral("MMMM");
        label.Colour = shapes::Colour(colour);
        // Dots 25 mm apart: none under the label.
        const PreparedPage page = pageWith(describe(grid::Kind::Square, 25, paper::kA5), {label});
        const auto &memo = std::get<TfrxMemoView>(page.Layers.front().Over.front());
        QCOMPARE(memo.FontColor, shapes::ink(label.Colour));
        constexpr double dpi = 150;
        QImage image;
        RenderParams params;
        QVERIFY(drawColourSheet(page, dpi, image, params));
        // The text's darkest pixels, away from the dots, are the ink itself.
        const DeviceBox b = deviceBox(memo, params);
        // Trimmed by 1.5 mm at the left and, through the 3 mm taken off the width, by about as
        // much at the right.
        const QRect textBox(b.X + int(units::mmToDevice(1.5, dpi)), b.Y, b.X1 - b.X - int(units::mmToDevice(3, dpi)), b.Y1 - b.Y);
        int inked = 0, other = 0;
        for (int y = textBox.top(); y <= textBox.bottom(); ++y)
            for (int x = textBox.left(); x <= textBox.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pixels at the edges of the letters blend ink with paper. They match neither
                // branch and are not counted, so only full ink and plainly wrong colours matter.
                if (c == expected)
                    ++inked;
                // Black text where a colour was asked for, or colour where black was.
                else if (expected == Qt::black ? c.hsvSaturation() > 40 : c == Qt::black)
                    ++other;
            }
        // Without a minimum of inked pixels, a label that was not drawn at all would pass the
        // check below.
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
        QCOMPARE(other, 0);
    }

    // A text box's colour is kept in files only when it is not black; older files read as black.
    void textColourInFiles()
    {
        PreparedPage page;
        TfrxMemoView memo;
        memo.Memo = QStringLiteral("Ad");
        memo.Width = 100;
        memo.Height = 20;
        page.Objects.push_back(memo);
        const QByteArray black = preparedfile::toJson({page});
        QVERIFY(!black.contains("FontColor"));
        memo.FontColor = PageColor::rgb(0x1565c0);
        // The page holds a copy of the memo, so the changed one has to be stored again.
        page.Objects.front() = memo;
        const QByteArray blue = preparedfile::toJson({page});
        QVERIFY(blue.contains(R"("FontColor":"#1565C0")"));
        const Result<std::vector<PreparedPage>> back = preparedfile::fromJson(blue);
        QVERIFY(back);
        QCOMPARE(std::get<TfrxMemoView>(back->front().Objects.front()).FontColor, PageColor::rgb(0x1565c0));
        const Result<std::vector<PreparedPage>> old = preparedfile::fromJson(black);
        QVERIFY(old);
        QCOMPARE(std::get<TfrxMemoView>(old->front().Objects.front()).FontColor, clBlack);
        // A word in place of the colour must make reading fail; falling back to black is only for
        // files where the key is absent.
        QByteArray bad = blue;
        bad.replace("#1565C0", "mavi");
        QVERIFY(!preparedfile::fromJson(bad));
    }
};

// Unlike a guiless main, this one starts a GUI application, which the tests need to draw text with
// fonts.
QTEST_MAIN(TestShapes)
#include "tst_shapes.moc"
