#include "drawcost.h"
#include "grid.h"
#include "papersettings.h"
#include "preparedfile.h"
#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(grid::Description)
Q_DECLARE_METATYPE(grid::Field)

namespace {

constexpr double kTol = 1e-6;   // mm
const double kRowRatio = std::sqrt(3.0) / 2;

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

PreparedPage build(const grid::Description &description)
{
    const Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        qFatal("buildPage failed: %s", qPrintable(page.error()));
    return page.value();
}

// Sheet millimetres of a page position (layout units from the page origin).
QPointF sheetMm(const PreparedPage &page, double left, double top)
{
    return {page.LeftMargin + units::layoutToMm(left), page.TopMargin + units::layoutToMm(top)};
}

struct Segment
{
    QPointF a, b;   // sheet mm
    double widthMm;
};

// Dot centres and line segments of the page, in sheet mm.
void collect(const PreparedPage &page, std::vector<QPointF> *dots, std::vector<Segment> *lines,
             std::vector<QRectF> *memos = nullptr)
{
    for (const PageObject &object : page.Objects) {
        const ViewBase &v = viewOf(object);
        if (const auto *shape = std::get_if<TfrxShapeView>(&object); shape && dots)
            dots->push_back(sheetMm(page, v.Left + v.Width / 2, v.Top + v.Height / 2));
        if (const auto *line = std::get_if<TfrxLineView>(&object); line && lines) {
            const QPointF a = sheetMm(page, v.Left, v.Top);
            QPointF b = sheetMm(page, v.Left + v.Width, v.Top + v.Height);
            if (!line->Diagonal)
                b = line->Frame.Typ == FrameType::ftLeft ? QPointF(a.x(), b.y()) : QPointF(b.x(), a.y());
            lines->push_back({a, b, units::layoutToMm(v.Frame.Width)});
        }
        if (std::holds_alternative<TfrxMemoView>(object) && memos)
            memos->push_back(QRectF(sheetMm(page, v.Left, v.Top), QSizeF(units::layoutToMm(v.Width),
                                                                          units::layoutToMm(v.Height))));
    }
}

bool near(double a, double b, double tol = kTol) { return std::abs(a - b) <= tol; }

bool isInteger(double v, double tol = 1e-6) { return std::abs(v - std::round(v)) <= tol; }

// Whether a sheet point is a point of the fitted lattice.
bool onLattice(const grid::Lattice &l, QPointF p)
{
    const double u = (p.x() - l.left) / (l.pitchMm / 2), r = (p.y() - l.top) / l.rowStepMm;
    return isInteger(u) && isInteger(r) && l.holds(int(std::lround(u)), int(std::lround(r)));
}

// The whole sheet drawn by the renderer at dpi on white 8-bit grey.
QImage drawnSheet(const PreparedPage &page, double dpi)
{
    const double s = units::scaleForDpi(dpi);
    const QSizeF size = sheetSize(page, s, s);
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPreparedPage(painter, page, RenderParams::forSheet(page, QPointF(0, 0), s, s));
    painter.end();
    return image;
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void axes_data();
    void axes();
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
};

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
    row("kareli 4 A5 landscape major 5", [] {
        grid::Description s = makeDescription(K::SquareLines, 4, paper::kA5, true, 12.5);
        s.majorEvery = 5;
        return s;
    }());
    row("ucgen 10 A4", makeDescription(K::TriangleLines, 10, paper::kA4));
    row("ucgen 3 A3", makeDescription(K::TriangleLines, 3, paper::kA3));
    row("ucgen 13 custom 123.4 x 321 landscape", [] {
        grid::Description s = makeDescription(K::TriangleLines, 13, paper::kCustom, true, 7);
        s.customSizeMm = QSizeF(123.4, 321);
        return s;
    }());
    row("kare 20 custom 60 x 60, a dot short of two cells", [] {
        grid::Description s = makeDescription(K::Square, 20, paper::kCustom, false, 10);
        s.customSizeMm = QSizeF(60, 60);   // 40 mm inside, less the dot: one cell
        return s;
    }());
    row("kareli 10 custom 61 x 61 major 2, just two cells", [] {
        grid::Description s = makeDescription(K::SquareLines, 10, paper::kCustom, false, 20);
        s.customSizeMm = QSizeF(60.4, 60.4);   // 20.4 mm inside, less the heavy line's 0.4 mm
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
    const PreparedPage page = build(description);
    const QSizeF sheet = grid::sheetSize(description);
    const grid::Lattice l = grid::fit(description);
    const double p = description.pitchMm, h = grid::isTriangular(description.kind) ? p * kRowRatio : p;
    const double gapY = grid::verticalGapMm(description);

    // The page as the reader wants it.
    QCOMPARE(page.PaperWidth, sheet.width());
    QCOMPARE(page.PaperHeight, sheet.height());
    QCOMPARE(page.PaperSize, description.paperSize);
    QCOMPARE(page.LeftMargin, description.marginMm);
    QCOMPARE(page.BottomMargin, description.marginMm);
    QCOMPARE(page.Grid, std::optional<grid::Description>(description));
    QVERIFY(preparedfile::encode({page}).ok());

    // Whole cells, centred: equal gaps, no room for another cell, nothing past the margins.
    QVERIFY(near(l.rowStepMm, h));
    const double gapLeft = l.left, gapRight = sheet.width() - l.x(l.lastU());
    const double gapTop = l.top, gapBottom = sheet.height() - l.y(l.rows - 1);
    QVERIFY(near(gapLeft, gapRight));
    QVERIFY(near(gapTop, gapBottom));
    const double ink = grid::inkReachMm(description);
    QVERIFY(gapLeft >= description.marginMm + ink - kTol && gapLeft < description.marginMm + ink + p / 2 + kTol);
    QVERIFY(gapTop >= gapY + ink - kTol && gapTop < gapY + ink + h / 2 + kTol);

    std::vector<QPointF> dots;
    std::vector<Segment> lines;
    collect(page, &dots, &lines);
    const QRectF inside(QPointF(description.marginMm, gapY), QPointF(sheet.width() - description.marginMm, sheet.height() - gapY));
    const QRectF tolerant = inside.adjusted(-kTol, -kTol, kTol, kTol);

    if (grid::isDots(description.kind)) {
        const int expected = l.rows * l.columns - (l.triangular ? l.rows / 2 : 0);
        QCOMPARE(int(dots.size()), expected);
        QCOMPARE(int(lines.size()), description.ruler ? 102 : 0);   // the ruler's bar and ticks
        const double r = description.dotMm / 2;
        std::map<long, std::vector<double>> rows;
        for (QPointF d : dots) {
            QVERIFY2(onLattice(l, d), qPrintable(QStringLiteral("%1, %2").arg(d.x()).arg(d.y())));
            QVERIFY(tolerant.contains(QRectF(d.x() - r, d.y() - r, 2 * r, 2 * r)));
            rows[std::lround((d.y() - l.top) / h)].push_back(d.x());
        }
        // Each row: neighbours a pitch apart; odd rows of the triangular lattice half a pitch in.
        for (auto &[r, xs] : rows) {
            std::sort(xs.begin(), xs.end());
            QVERIFY(near(xs.front(), l.left + (l.triangular && r % 2 ? p / 2 : 0)));
            for (std::size_t i = 1; i < xs.size(); ++i)
                QVERIFY(near(xs[i] - xs[i - 1], p));
        }
        QCOMPARE(int(rows.size()), l.rows);
        return;
    }

    // Lines: every end a lattice point inside the margins; lengths whole steps; directions 0, 60,
    // 90, 120 degrees as the kind has them; nothing at zero length.
    QVERIFY(dots.empty());
    int horizontal = 0, vertical = 0, rising = 0, falling = 0, heavy = 0;
    for (const Segment &s : lines) {
        QVERIFY2(onLattice(l, s.a) && onLattice(l, s.b),
                 qPrintable(QStringLiteral("%1,%2 - %3,%4").arg(s.a.x()).arg(s.a.y()).arg(s.b.x()).arg(s.b.y())));
        const double half = s.widthMm / 2;
        for (QPointF end : {s.a, s.b})
            QVERIFY(tolerant.contains(QRectF(end.x() - half, end.y() - half, 2 * half, 2 * half)));
        const QPointF d = s.b - s.a;
        const double length = std::hypot(d.x(), d.y());
        QVERIFY(length >= p - kTol && isInteger(length / p, 1e-6));
        heavy += near(s.widthMm, description.lineMm * grid::kMajorLineFactor, 1e-9);
        if (near(d.y(), 0)) {
            ++horizontal;
        } else if (near(d.x(), 0)) {
            ++vertical;
            QVERIFY(description.kind == grid::Kind::SquareLines);
        } else {
            QCOMPARE(description.kind, grid::Kind::TriangleLines);
            QVERIFY(d.x() > 0);
            QVERIFY(near(std::abs(d.y()) / d.x(), std::sqrt(3.0), 1e-9));
            ++(d.y() < 0 ? rising : falling);
        }
    }
    if (description.kind == grid::Kind::SquareLines) {
        QCOMPARE(horizontal, l.rows);
        QCOMPARE(vertical, l.columns);
        int expectedHeavy = 0;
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
        const int U = l.lastU(), R = l.rows - 1;
        int expectedRising = 0, expectedFalling = 0;
        for (int k = 0; k <= U + R; k += 2)
            expectedRising += std::min(R, k) - std::max(0, k - U) >= 1;
        for (int k = -R + R % 2; k <= U; k += 2)
            expectedFalling += std::min(R, U - k) - std::max(0, -k) >= 1;
        QCOMPARE(rising, expectedRising);
        QCOMPARE(falling, expectedFalling);
        QVERIFY(rising >= l.columns - 1);
    }
}

void TestGrid::axes_data()
{
    QTest::addColumn<grid::Description>("description");
    using K = grid::Kind;
    for (K kind : {K::Square, K::Isometric, K::SquareLines, K::TriangleLines})
        for (double pitch : {3.0, 10.0, 37.0})
            for (bool landscape : {false, true}) {
                grid::Description description = makeDescription(kind, pitch, landscape ? paper::kA5 : paper::kA4, landscape);
                description.axes = true;
                description.numbers = true;
                description.dotMm = std::min(1.0, pitch / 4);
                QTest::addRow("%s %g %s", qPrintable(grid::kindId(kind)), pitch, landscape ? "A5 yatay" : "A4")
                    << description;
            }
}

// Axes through the lattice point nearest the centre, on the lattice's row and vertical line, across
// the lattice, ticks at lattice steps, numbers inside the margins with 0 at the origin.
void TestGrid::axes()
{
    QFETCH(grid::Description, description);
    const PreparedPage page = build(description);
    const grid::Lattice l = grid::fit(description);
    const QSizeF sheet = grid::sheetSize(description);
    const QPointF origin(l.x(l.originU), l.y(l.originRow));
    QVERIFY(l.holds(l.originU, l.originRow));
    // Nearest the centre: no lattice point is nearer.
    const QPointF centre(sheet.width() / 2, sheet.height() / 2);
    const double best = QLineF(origin, centre).length();
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= l.lastU(); u += 2)
            QVERIFY(QLineF(QPointF(l.x(u), l.y(r)), centre).length() >= best - kTol);

    PreparedPage withoutAxes = page;
    grid::Description plain = description;
    plain.axes = plain.numbers = false;
    const std::size_t latticeObjects = build(plain).Objects.size();
    withoutAxes.Objects.erase(withoutAxes.Objects.begin(), withoutAxes.Objects.begin() + qsizetype(latticeObjects));
    std::vector<Segment> lines;
    std::vector<QRectF> memos;
    collect(withoutAxes, nullptr, &lines, &memos);

    QVERIFY(lines.size() >= 6);
    const Segment xAxis = lines[0], yAxis = lines[1];
    QVERIFY(near(xAxis.a.y(), origin.y()) && near(xAxis.b.y(), origin.y()));
    QVERIFY(near(xAxis.a.x(), l.x(0)) && near(xAxis.b.x(), l.x(l.lastU())));
    QVERIFY(near(yAxis.a.x(), origin.x()) && near(yAxis.b.x(), origin.x()));
    QVERIFY(near(yAxis.a.y(), l.y(0)) && near(yAxis.b.y(), l.y(l.rows - 1)));
    // Arrowheads meet at the right and top ends.
    QVERIFY(near(lines[2].b.x(), xAxis.b.x()) && near(lines[2].b.y(), origin.y()));
    QVERIFY(near(lines[3].b.x(), xAxis.b.x()) && near(lines[3].b.y(), origin.y()) && lines[3].b.y() < lines[3].a.y());
    QVERIFY(near(lines[4].b.y(), l.y(0)) && near(lines[5].a.y(), l.y(0)));

    // Ticks: across the axis at whole steps from the origin, none past the lattice.
    int xTicks = 0, yTicks = 0;
    const double step = l.rowStepMm;
    for (std::size_t i = 6; i < lines.size(); ++i) {
        const Segment &t = lines[i];
        if (near(t.a.x(), t.b.x())) {
            QVERIFY(isInteger((t.a.x() - origin.x()) / l.pitchMm));
            QVERIFY(onLattice(l, QPointF(t.a.x(), origin.y())));
            QVERIFY(near((t.a.y() + t.b.y()) / 2, origin.y()));
            ++xTicks;
        } else {
            QVERIFY(isInteger((t.a.y() - origin.y()) / step));
            QVERIFY(near((t.a.x() + t.b.x()) / 2, origin.x()));
            QVERIFY(t.a.y() >= l.y(0) && t.a.y() <= l.y(l.rows - 1) + kTol);
            ++yTicks;
        }
    }
    int rowPoints = 0;
    for (int u = l.firstU(l.originRow); u <= l.lastU(); u += 2)
        ++rowPoints;
    // Every step but the origin, and at most the one or two under the arrowhead.
    QVERIFY2(xTicks >= rowPoints - 3 && xTicks <= rowPoints - 1, qPrintable(QString::number(xTicks)));
    QVERIFY2(yTicks >= l.rows - 3 && yTicks <= l.rows - 1, qPrintable(QString::number(yTicks)));

    // Numbers: some, inside the margins, "0" among them; none overlapping another.
    QVERIFY(!memos.empty());
    const QRectF inside(QPointF(description.marginMm, description.marginMm),
                        QPointF(sheet.width() - description.marginMm, sheet.height() - description.marginMm));
    for (std::size_t i = 0; i < memos.size(); ++i) {
        QVERIFY(inside.adjusted(-kTol, -kTol, kTol, kTol).contains(memos[i]));
        for (std::size_t j = i + 1; j < memos.size(); ++j)
            QVERIFY(!memos[i].intersects(memos[j]));
    }
    const bool hasZero = std::any_of(page.Objects.begin(), page.Objects.end(), [](const PageObject &o) {
        const auto *m = std::get_if<TfrxMemoView>(&o);
        return m && m->Memo == QLatin1String("0");
    });
    QVERIFY(hasZero);
}

// The ruler: 101 ticks a millimetre apart, the bar 10 cm, in the bottom margin, the label below.
void TestGrid::ruler()
{
    for (double margin : {0.0, 10.0, 30.0}) {
        grid::Description description = makeDescription(grid::Kind::Square, 5, paper::kA5, false, margin);
        description.ruler = true;
        const PreparedPage page = build(description);
        const grid::Lattice l = grid::fit(description);
        const QSizeF sheet = grid::sheetSize(description);
        std::vector<Segment> lines;
        std::vector<QRectF> memos;
        collect(page, nullptr, &lines, &memos);
        QCOMPARE(int(lines.size()), 102);
        QCOMPARE(int(memos.size()), 1);
        const Segment bar = lines[0];
        QVERIFY(near(bar.b.x() - bar.a.x(), 100));
        QVERIFY(near(bar.a.x(), sheet.width() - bar.b.x()));
        const double latticeBottom = l.y(l.rows - 1) + description.dotMm / 2;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            QVERIFY(near(lines[i].a.x(), bar.a.x() + double(i - 1)));
            QVERIFY(near(std::max(lines[i].a.y(), lines[i].b.y()), bar.a.y()));
            QVERIFY(std::min(lines[i].a.y(), lines[i].b.y()) > latticeBottom);
        }
        QVERIFY(memos[0].top() > bar.a.y() && memos[0].bottom() <= sheet.height() - 5 + kTol);
        QVERIFY(l.top >= grid::kRulerRoomMm - kTol);
        QVERIFY(near(l.top, sheet.height() - l.y(l.rows - 1)));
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
            description.dotMm = 1.49;
            description.lineMm = grid::kMaxLineMm;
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
    const PreparedPage page = build(description);
    const double cost = drawcost::estimate(page);
    qInfo("%s: %zu objects, cost %.0f (%.0f %% of the budget)", QTest::currentDataTag(), page.Objects.size(), cost,
          100 * cost / drawcost::kBudget);
    QVERIFY(drawcost::checkPage(page).ok());
    // The generator skips the estimate when the objects' bound is under the budget.
    double bound = 0;
    for (const PageObject &object : page.Objects)
        bound += drawcost::bound(object);
    qInfo("bound %.0f (%.0f %% of the budget)", bound, 100 * bound / drawcost::kBudget);
    QVERIFY(cost <= bound);
    const Result<QByteArray> data = preparedfile::encode({page});
    QVERIFY2(data.ok(), qPrintable(data.error()));
    const Result<std::vector<PreparedPage>> back = preparedfile::fromJson(data.value());
    QVERIFY(back.ok());
    QVERIFY(back.value().front() == page);
}

void TestGrid::drawnDotsSitOnTheLattice_data()
{
    QTest::addColumn<grid::Description>("description");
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
    const PreparedPage page = build(description);
    constexpr double dpi = 600;
    const double s = units::scaleForDpi(dpi);
    const QImage image = drawnSheet(page, dpi);
    const grid::Lattice l = grid::fit(description);
    const double radiusPx = description.dotMm / 2 * units::kLayoutUnitsPerMm * s;
    const int reach = int(std::ceil(radiusPx)) + 2;
    const int tone = qGray(description.color);
    qint64 inkNear = 0;
    double worst = 0;
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= l.lastU(); u += 2) {
            const double ex = units::mmToLayout(l.x(u)) * s, ey = units::mmToLayout(l.y(r)) * s;
            double sx = 0, sy = 0;
            int n = 0;
            for (int y = int(ey) - reach; y <= int(ey) + reach; ++y)
                for (int x = int(ex) - reach; x <= int(ex) + reach; ++x)
                    if (qGray(image.pixel(x, y)) != 255) {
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
    QVERIFY2(worst <= 0.6, qPrintable(QString::number(worst)));
    qint64 inkAll = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            inkAll += line[x] != 255;
    }
    QCOMPARE(inkAll, inkNear);
}

// A diagonal with a negative height rises from (Left, Top) to (Left + Width, Top + Height), on
// every device and in any exposed part, and costs what its mirror image costs.
void TestGrid::risingLinesDrawn()
{
    PreparedPage page;
    page.LeftMargin = page.TopMargin = 0;
    TfrxLineView rising;
    rising.Diagonal = true;
    rising.Left = 100;
    rising.Top = 300;
    rising.Width = 200;
    rising.Height = -200;
    rising.Frame.Width = 3;
    page.Objects.push_back(rising);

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
            const QPoint on(100 + t, 300 - t), mirror(100 + t, 100 + t);
            if (exposed.isNull() || exposed.contains(on))
                QCOMPARE(image.pixel(on), qRgb(0, 0, 0));
            if (std::abs(t - 100) > 5)
                QCOMPARE(image.pixel(mirror), qRgb(255, 255, 255));
        }
    }

    PreparedPage mirrored = page;
    auto &falling = std::get<TfrxLineView>(mirrored.Objects.front());
    falling.Top = 100;
    falling.Height = 200;
    QCOMPARE(drawcost::estimate(page), drawcost::estimate(mirrored));
    // Off the sheet, upwards: costs only the object.
    auto &off = std::get<TfrxLineView>(page.Objects.front());
    off.Top = -2000;
    QCOMPARE(drawcost::estimate(page), drawcost::kPerObject);
}

// The three families of ucgen lines at 600 dpi: ink at points along each segment, and the rising
// ones where no falling line passes.
void TestGrid::triangleLinesDrawnOnTheLattice()
{
    grid::Description description = makeDescription(grid::Kind::TriangleLines, 20, paper::kA5, true, 10);
    description.lineMm = 0.1;
    const PreparedPage page = build(description);
    constexpr double dpi = 600;
    const double s = units::scaleForDpi(dpi);
    const QImage image = drawnSheet(page, dpi);
    std::vector<Segment> lines;
    collect(page, nullptr, &lines);
    int rising = 0;
    for (const Segment &seg : lines) {
        rising += seg.b.y() < seg.a.y();
        for (double t : {0.1, 0.25, 0.4, 0.6, 0.75, 0.9}) {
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
    const auto with = [](std::function<void(grid::Description &)> change) {
        grid::Description description;
        change(description);
        return description;
    };
    QTest::newRow("pitch 0") << with([](grid::Description &s) { s.pitchMm = 0; }) << F::Pitch
                             << QStringLiteral("Aralık 3-50 mm arasında olmalı (verilen: 0 mm).");
    QTest::newRow("pitch 50.5") << with([](grid::Description &s) { s.pitchMm = 50.5; }) << F::Pitch
                                << QStringLiteral("Aralık 3-50 mm arasında olmalı (verilen: 50,5 mm).");
    QTest::newRow("pitch NaN") << with([](grid::Description &s) { s.pitchMm = std::nan(""); }) << F::Pitch
                               << QStringLiteral("Aralık 3-50 mm");
    QTest::newRow("dot 0.1") << with([](grid::Description &s) { s.dotMm = 0.1; }) << F::Dot
                             << QStringLiteral("Nokta çapı 0,2-3 mm arasında olmalı (verilen: 0,1 mm).");
    QTest::newRow("dot half the pitch") << with([](grid::Description &s) { s.pitchMm = 4; s.dotMm = 2; }) << F::Dot
                                        << QStringLiteral("aralığın yarısından küçük");
    QTest::newRow("line 1.5") << with([](grid::Description &s) { s.kind = K::SquareLines; s.lineMm = 1.5; }) << F::Line
                              << QStringLiteral("Çizgi kalınlığı 0,05-1 mm arasında olmalı (verilen: 1,5 mm).");
    QTest::newRow("major -1") << with([](grid::Description &s) { s.kind = K::SquareLines; s.majorEvery = -1; })
                              << F::Major << QStringLiteral("Kalın çizgi sıklığı 0-100");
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
               s.paperSize = paper::kCustom;
               s.customSizeMm = {200, 40};
               s.ruler = true;
               s.marginMm = 5;
           })
        << F::Margin << QStringLiteral("Cetvel için altta ve üstte 16 mm ayrılır");
    QTest::newRow("ruler on a narrow sheet")
        << with([](grid::Description &s) { s.paperSize = paper::kCustom; s.customSizeMm = {100, 300}; s.ruler = true; })
        << F::Size << QStringLiteral("en az 110 mm geniş");
    QTest::newRow("too many dots") << with([](grid::Description &s) {
        s.paperSize = paper::kCustom;
        s.customSizeMm = {1000, 1000};
        s.pitchMm = 3;
    }) << F::Pitch << QStringLiteral("kalabalık (106929 nesne; bir sayfada en çok 25000");
    QTest::newRow("too costly lines") << with([](grid::Description &s) {
        s.kind = K::TriangleLines;
        s.paperSize = paper::kCustom;
        s.customSizeMm = {1000, 1000};
        s.pitchMm = 3;
        s.lineMm = 1;
    }) << F::Pitch << QStringLiteral("çizimi çok pahalı");
}

void TestGrid::validateRefuses()
{
    QFETCH(grid::Description, description);
    QFETCH(grid::Field, field);
    QFETCH(QString, message);
    grid::Field got = grid::Field::Kind;
    const Status status = grid::validate(description, &got);
    QVERIFY(!status.ok());
    QVERIFY2(status.error().contains(message), qPrintable(status.error()));
    QCOMPARE(got, field);
    QVERIFY(!grid::buildPage(description).ok());
}

// A generated page keeps its description through a file; files without one still open.
void TestGrid::fileKeepsTheGrid()
{
    grid::Description description = makeDescription(grid::Kind::TriangleLines, 8.5, paper::kCustom, true, 12.25);
    description.customSizeMm = QSizeF(180.5, 250);
    description.color = 0x3366cc;
    description.majorEvery = 4;
    description.axes = description.numbers = description.ruler = true;
    const PreparedPage page = build(description);
    const Result<std::vector<PreparedPage>> back = preparedfile::fromJson(preparedfile::toJson({page}));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(back.value().front() == page);
    QCOMPARE(*back.value().front().Grid, description);

    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
    report->PrepareReport(true);
    const Result<std::vector<PreparedPage>> plain =
        preparedfile::fromJson(preparedfile::toJson(report->PreparedPages()));
    QVERIFY(plain.ok());
    QVERIFY(!plain.value().front().Grid);
}

void TestGrid::fileRefusesBadGrid_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an object") << QString() << QJsonValue(5) << QStringLiteral("\"Grid\" alanı bir JSON nesnesi");
    QTest::newRow("kind") << QStringLiteral("Kind") << QJsonValue(QStringLiteral("KARE"))
                          << QStringLiteral("\"Grid.Kind\" alanında bilinmeyen ızgara türü \"KARE\"");
    QTest::newRow("pitch") << QStringLiteral("PitchMm") << QJsonValue(2)
                           << QStringLiteral("\"Grid.PitchMm\" alanı 3 ile 50 arasında olmalı (değer: 2)");
    QTest::newRow("pitch text") << QStringLiteral("PitchMm") << QJsonValue(QStringLiteral("10"))
                                << QStringLiteral("\"Grid.PitchMm\" alanı bir sayı olmalı");
    QTest::newRow("dot") << QStringLiteral("DotMm") << QJsonValue(9)
                         << QStringLiteral("\"Grid.DotMm\" alanı 0,2 ile 3 arasında");
    QTest::newRow("major") << QStringLiteral("MajorEvery") << QJsonValue(1.5)
                           << QStringLiteral("\"Grid.MajorEvery\" alanı bir tam sayı olmalı");
    QTest::newRow("colour") << QStringLiteral("Color") << QJsonValue(QStringLiteral("clBlack"))
                            << QStringLiteral("\"Grid.Color\" alanı #RRGGBB");
    QTest::newRow("paper") << QStringLiteral("PaperSize") << QJsonValue(4)
                           << QStringLiteral("\"Grid.PaperSize\" alanında bilinmeyen kâğıt kodu 4");
    QTest::newRow("margin") << QStringLiteral("MarginMm") << QJsonValue(-3)
                            << QStringLiteral("\"Grid.MarginMm\" alanı 0 ile 200 arasında");
    QTest::newRow("axes") << QStringLiteral("Axes") << QJsonValue(1)
                          << QStringLiteral("\"Grid.Axes\" alanı true ya da false");
    QTest::newRow("missing ruler") << QStringLiteral("Ruler") << QJsonValue(QJsonValue::Undefined)
                                   << QStringLiteral("\"Grid.Ruler\" alanı eksik");
    QTest::newRow("dot half the pitch") << QStringLiteral("DotMm") << QJsonValue(2.5)
                                        << QStringLiteral("ızgara ayarları geçersiz: Nokta çapı aralığın yarısından");
}

void TestGrid::fileRefusesBadGrid()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, message);
    grid::Description description = makeDescription(grid::Kind::Square, 5, paper::kA5);
    QJsonObject root = QJsonDocument::fromJson(preparedfile::toJson({build(description)})).object();
    QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
    QJsonObject page = pages.at(0).toObject();
    if (key.isEmpty()) {
        page.insert(QStringLiteral("Grid"), value);
    } else {
        QJsonObject g = page.value(QStringLiteral("Grid")).toObject();
        if (value.isUndefined())
            g.remove(key);
        else
            g.insert(key, value);
        page.insert(QStringLiteral("Grid"), g);
    }
    pages.replace(0, page);
    root.insert(QStringLiteral("pages"), pages);
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(QJsonDocument(root).toJson());
    QVERIFY(!read.ok());
    QVERIFY2(preparedfile::detailOf(read.error()).startsWith(QStringLiteral("1. sayfa: ")), qPrintable(read.error()));
    QVERIFY2(read.error().contains(message), qPrintable(read.error()));
}

// Checking a page's description builds it. Empty pages with dense descriptions are refused at
// the first (its objects are not its grid's), so small pages cannot make the reader build dense
// ones; the same description on several pages is built once.
void TestGrid::fileBoundsTheGridsItBuilds()
{
    std::vector<PreparedPage> pages;
    for (int i = 0; i < 12; ++i) {
        grid::Description description = makeDescription(grid::Kind::Isometric, 3, paper::kA3, false, 0.01 * i);
        description.dotMm = 0.5;
        PreparedPage page = build(description);
        page.Objects.clear();
        pages.push_back(page);
    }
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(preparedfile::toJson(pages));
    QVERIFY(!read.ok());
    QVERIFY2(preparedfile::detailOf(read.error()).startsWith(QStringLiteral("1. sayfa: sayfadaki nesneler")),
             qPrintable(read.error()));
    const std::vector<PreparedPage> same(3, build(*pages.front().Grid));
    const Result<std::vector<PreparedPage>> again = preparedfile::fromJson(preparedfile::toJson(same));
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
        line.Frame.Typ = diagonal ? FrameTypes() : FrameTypes(FrameType::ftLeft);
        page.Objects.push_back(line);
    } else if (cls == QLatin1String("TfrxShapeView")) {
        page.Objects.push_back(TfrxShapeView());
    } else {
        page.Objects.push_back(TfrxMemoView());
    }
    ViewBase &v = viewOf(page.Objects.front());
    v.Name = QStringLiteral("X1");
    v.Left = 10;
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
    QCOMPARE(grid::describe(build(description)), description);

    // Refit to page setup's paper: code, custom size upright, orientation, largest margin.
    PaperSettings paper;
    papersettings::PaperChoice choice;
    choice.paperSize = paper::kCustom;
    choice.customSize = QSizeF(150, 220);
    choice.orientation = PrinterOrientation::poLandscape;
    choice.leftMargin = 5;
    choice.rightMargin = 12;
    choice.topMargin = 8;
    choice.bottomMargin = 9;
    papersettings::apply(paper, choice);
    const grid::Description refit = grid::refitted(description, paper);
    QCOMPARE(refit.paperSize, paper::kCustom);
    QCOMPARE(refit.customSizeMm, QSizeF(150, 220));
    QVERIFY(refit.landscape);
    QCOMPARE(refit.marginMm, 12.0);
    QCOMPARE(refit.pitchMm, description.pitchMm);
    const PreparedPage page = build(refit);
    QCOMPARE(page.PaperWidth, 220.0);
    QCOMPARE(page.PaperHeight, 150.0);
    QCOMPARE(page.Orientation, PrinterOrientation::poLandscape);
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
