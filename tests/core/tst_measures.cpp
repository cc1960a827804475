/*
 * Checks exact lengths, areas and perimeters on a square and a triangular lattice, together with
 * the Turkish texts made from them. A point holds u in half steps and a row number; on the
 * triangular lattice rows lie √3/2 apart, so a squared length is (u² + 3 row²) / 4. Lengths are
 * compared as a whole coefficient and the number under the root, areas as a count of half units,
 * so rounding enters only in the texts. Most cases are tables of worked values, while pick() tests
 * square-lattice areas against a count of points and a separate shoelace sum made by the helpers
 * here.
 */
#include "measures.h"

#include <QTest>

#include <numeric>
#include <vector>

using grid::LatticePoint;
using Points = std::vector<LatticePoint>;
// Table columns and QFETCH need a type known to Qt's metatype system.
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(LatticePoint)

namespace {

// A point of the square lattice in whole steps (u counts half pitches there).
LatticePoint sq(int x, int y) { return {2 * x, y}; }

// Twice the signed area of the square-lattice polygon, in unit squares.
qint64 twiceArea(const Points &p)
{
    // Shoelace sum: the cross products of successive corners add up to twice the area. For the 2 x
    // 2 square they are 0, 4, 4 and 0, which makes 8.
    qint64 twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The remainder brings the last corner back to the first, which closes the polygon.
        const LatticePoint a = p[i], b = p[(i + 1) % p.size()];
        // Widening one factor before multiplying keeps the product in 64 bits. u / 2 is exact
        // because sq() makes u even.
        twice += qint64(a.u / 2) * b.row - qint64(b.u / 2) * a.row;
    }
    // The sum is negative when the corners run the other way round.
    return std::llabs(twice);
}

// Whether the whole point (x, y) lies on a side or strictly inside the polygon (crossing count).
enum class Where { Outside, Boundary, Inside };
// A ray runs from the point towards larger x, and each side it crosses flips the answer, so an odd
// number of crossings means inside. Boundary points are returned first, since a crossing count
// does not settle them.
Where locate(const Points &p, int x, int y)
{
    bool inside = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int x1 = p[i].u / 2, y1 = p[i].row;
        const int x2 = p[(i + 1) % p.size()].u / 2, y2 = p[(i + 1) % p.size()].row;
        const qint64 cross = qint64(x2 - x1) * (y - y1) - qint64(y2 - y1) * (x - x1);
        // A zero cross product only says that the point is on the side's infinite line; the box
        // test limits it to the side itself.
        if (cross == 0 && std::min(x1, x2) <= x && x <= std::max(x1, x2) && std::min(y1, y2) <= y
            && y <= std::max(y1, y2))
            return Where::Boundary;
        // An end at height y counts as not above it, so a corner on the ray is not counted twice
        // where the outline passes through. Level sides drop out too, which makes y2 - y1 nonzero
        // below.
        if ((y1 > y) != (y2 > y)) {
            // x of the side at height y, compared without division.
            const qint64 lhs = qint64(x - x1) * (y2 - y1), rhs = qint64(x2 - x1) * (y - y1);
            // Multiplying by y2 - y1 turns the inequality round when the side runs downwards. Both
            // branches ask whether the side lies at a larger x than the point.
            if ((y2 > y1) ? lhs < rhs : lhs > rhs)
                inside = !inside;
        }
    }
    return inside ? Where::Inside : Where::Outside;
}

} // namespace

class TestMeasures : public QObject
{
    Q_OBJECT

private slots:
    void segment_data()
    {
        QTest::addColumn<LatticePoint>("a");
        QTest::addColumn<LatticePoint>("b");
        QTest::addColumn<bool>("triangular");
        // A value streamed into a row must have exactly the column's type, hence the ll suffix on
        // the numbers for the qint64 columns.
        QTest::addColumn<qint64>("coefficient");
        QTest::addColumn<qint64>("radicand");
        QTest::addColumn<QString>("text");

        QTest::newRow("square, along a row") << sq(0, 0) << sq(5, 0) << false << 5ll << 1ll << "5 birim = 5 cm";
        QTest::newRow("square, 3-4-5") << sq(1, 1) << sq(4, 5) << false << 5ll << 1ll << "5 birim = 5 cm";
        QTest::newRow("square, root 13") << sq(0, 0) << sq(3, 2) << false << 1ll << 13ll
                                         << "√13 birim ≈ 3,61 birim = 3,61 cm";
        QTest::newRow("square, root simplified") << sq(0, 0) << sq(2, 2) << false << 2ll << 2ll
                                                 << "2√2 birim ≈ 2,83 birim = 2,83 cm";
        // 6² + 3² = 45 = 9 x 5, so the length is 3√5. The order of the two ends must not matter.
        QTest::newRow("square, backwards") << sq(6, 3) << sq(0, 0) << false << 3ll << 5ll
                                           << "3√5 birim ≈ 6,71 birim = 6,71 cm";
        // Zero is written with coefficient 0 and radicand 1, so it is shown like a whole length,
        // without a root.
        QTest::newRow("square, no length") << sq(2, 2) << sq(2, 2) << false << 0ll << 1ll << "0 birim = 0 cm";
        QTest::newRow("triangular, along a row") << LatticePoint{0, 0} << LatticePoint{6, 0} << true << 3ll << 1ll
                                                 << "3 birim = 3 cm";
        // u differs by 3 and the row by 3: (9 + 27) / 4 = 9, a length of 3.
        QTest::newRow("triangular, slanted side") << LatticePoint{0, 0} << LatticePoint{3, 3} << true << 3ll << 1ll
                                                  << "3 birim = 3 cm";
        QTest::newRow("triangular, straight up") << LatticePoint{0, 0} << LatticePoint{0, 2} << true << 1ll << 3ll
                                                 << "√3 birim ≈ 1,73 birim = 1,73 cm";
        // u differs by 4 and the row by 2: (16 + 12) / 4 = 7.
        QTest::newRow("triangular, root 7") << LatticePoint{1, 1} << LatticePoint{5, 3} << true << 1ll << 7ll
                                            << "√7 birim ≈ 2,65 birim = 2,65 cm";
        QTest::newRow("triangular, 2 root 3") << LatticePoint{0, 0} << LatticePoint{6, 2} << true << 2ll << 3ll
                                              << "2√3 birim ≈ 3,46 birim = 3,46 cm";
    }
    void segment()
    {
        QFETCH(LatticePoint, a);
        QFETCH(LatticePoint, b);
        QFETCH(bool, triangular);
        QFETCH(qint64, coefficient);
        QFETCH(qint64, radicand);
        QFETCH(QString, text);
        const measures::ExactLength l = measures::length(a, b, triangular);
        QCOMPARE(l.coefficient, coefficient);
        QCOMPARE(l.radicand, radicand);
        QCOMPARE(l.value() * l.value(), double(measures::squaredLength(a, b, triangular)));
        // The pitch is 10 mm, so one unit is 1 cm and both numbers in the text agree.
        QCOMPARE(measures::segmentText(l, 10.0), text);
    }

    // Only the centimetres depend on the pitch: 3.606 units x 5 mm = 18.03 mm, which is shown as
    // 1,8 cm.
    void lengthOnPaper()
    {
        // 5 mm pitch: √13 units are 1,80 cm.
        QCOMPARE(measures::segmentText(measures::length(sq(0, 0), sq(3, 2), false), 5.0),
                 QStringLiteral("√13 birim ≈ 3,61 birim = 1,8 cm"));
    }

    void simplifiedRoot_data()
    {
        QTest::addColumn<qint64>("squared");
        QTest::addColumn<qint64>("coefficient");
        QTest::addColumn<qint64>("radicand");
        QTest::newRow("square number") << 49ll << 7ll << 1ll;
        QTest::newRow("prime") << 13ll << 1ll << 13ll;
        // 72 = 4 x 9 x 2, so both square factors must come out: 2 x 3 = 6, with 2 left under the
        // root.
        QTest::newRow("two square factors") << 72ll << 6ll << 2ll;
        QTest::newRow("one") << 1ll << 1ll << 1ll;
        // 4 x 1000000007 does not fit a signed 32-bit integer, so the ll suffix is needed before
        // the multiplication.
        QTest::newRow("large") << 1000000007ll * 4 << 2ll << 1000000007ll;
    }
    void simplifiedRoot()
    {
        QFETCH(qint64, squared);
        QFETCH(qint64, coefficient);
        QFETCH(qint64, radicand);
        // The outer parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(measures::simplifiedRoot(squared), (measures::ExactLength{coefficient, radicand}));
    }

    void polygon_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<bool>("triangular");
        // Half unit squares on the square lattice, half unit triangles on the triangular one, so a
        // half-square area of 0,5 is still a whole number here.
        QTest::addColumn<qint64>("halves");
        QTest::addColumn<QString>("areaText");
        QTest::addColumn<QString>("perimeterText");

        QTest::newRow("square 2 x 2") << Points{sq(0, 0), sq(2, 0), sq(2, 2), sq(0, 2)} << false << 8ll
                                      << "4 birim kare" << "Çevre: 8 birim";
        QTest::newRow("3-4-5 triangle") << Points{sq(0, 0), sq(4, 0), sq(4, 3)} << false << 12ll << "6 birim kare"
                                        << "Çevre: 12 birim";
        QTest::newRow("tilted square") << Points{sq(0, 0), sq(2, 1), sq(1, 3), sq(-1, 2)} << false << 10ll
                                       << "5 birim kare" << "Çevre: 4√5 birim ≈ 8,94 birim";
        // The sides are 1, 1 and √2. Unlike roots do not add up to a single one, so the text gives
        // just the approximate sum.
        QTest::newRow("half square") << Points{sq(0, 0), sq(1, 0), sq(0, 1)} << false << 1ll << "0,5 birim kare"
                                     << "Çevre ≈ 3,41 birim";
        QTest::newRow("clockwise L") << Points{sq(0, 0), sq(0, 3), sq(1, 3), sq(1, 1), sq(3, 1), sq(3, 0)} << false
                                     << 10ll << "5 birim kare" << "Çevre: 12 birim";
        QTest::newRow("unit triangle") << Points{{0, 0}, {2, 0}, {1, 1}} << true << 2ll << "1 birim üçgen"
                                       << "Çevre: 3 birim";
        QTest::newRow("triangle of side 2") << Points{{0, 0}, {4, 0}, {2, 2}} << true << 8ll << "4 birim üçgen"
                                            << "Çevre: 6 birim";
        QTest::newRow("hexagon") << Points{{2, 0}, {4, 0}, {5, 1}, {4, 2}, {2, 2}, {1, 1}} << true << 12ll
                                 << "6 birim üçgen" << "Çevre: 6 birim";
        QTest::newRow("rhombus, shifted rows") << Points{{1, 1}, {3, 1}, {4, 2}, {2, 2}} << true << 4ll
                                               << "2 birim üçgen" << "Çevre: 4 birim";
        // Each side has (9 + 3) / 4 = 3 or 12 / 4 = 3 as its square, so the like roots add up to
        // 3√3.
        QTest::newRow("triangle of root 3 sides") << Points{{0, 0}, {3, 1}, {0, 2}} << true << 6ll
                                                  << "3 birim üçgen" << "Çevre: 3√3 birim ≈ 5,2 birim";
        QTest::newRow("half of a rhombus") << Points{{0, 0}, {2, 0}, {0, 2}} << true << 4ll << "2 birim üçgen"
                                           << "Çevre ≈ 4,73 birim";
        // With two corners the outline goes there and back: 3 + 3 = 6, enclosing nothing.
        QTest::newRow("a line, no area") << Points{sq(0, 0), sq(3, 0)} << false << 0ll << "0 birim kare"
                                         << "Çevre: 6 birim";
    }
    void polygon()
    {
        QFETCH(Points, points);
        QFETCH(bool, triangular);
        QFETCH(qint64, halves);
        QFETCH(QString, areaText);
        QFETCH(QString, perimeterText);
        const measures::Area a = measures::area(points, triangular);
        QCOMPARE(a.halves, halves);
        QCOMPARE(measures::areaText(a, triangular), areaText);
        QCOMPARE(measures::perimeterText(measures::perimeter(points, triangular)), perimeterText);
    }

    // Pick's theorem: area = interior + boundary / 2 - 1, both counted point by point here, apart
    // from the shoelace.
    void pick_data()
    {
        QTest::addColumn<Points>("points");
        QTest::newRow("tilted square") << Points{sq(0, 0), sq(2, 1), sq(1, 3), sq(-1, 2)};
        QTest::newRow("thin triangle") << Points{sq(0, 0), sq(7, 2), sq(3, 1)};
        QTest::newRow("concave arrow") << Points{sq(0, 0), sq(6, 3), sq(0, 6), sq(2, 3)};
        QTest::newRow("staircase") << Points{sq(0, 0), sq(4, 0), sq(4, 1), sq(3, 1), sq(3, 2), sq(2, 2), sq(2, 3),
                                             sq(0, 3)};
        QTest::newRow("negative coordinates") << Points{sq(-5, -4), sq(3, -2), sq(1, 5), sq(-2, 1)};
        QTest::newRow("large") << Points{sq(-40, -30), sq(45, -25), sq(35, 41), sq(-20, 33)};
    }
    void pick()
    {
        QFETCH(Points, points);
        // The limits start far outside the table's coordinates, so the first corner replaces all
        // four.
        int minX = 1 << 20, maxX = -minX, minY = minX, maxY = -minX;
        for (const LatticePoint &p : points) {
            minX = std::min(minX, p.u / 2);
            maxX = std::max(maxX, p.u / 2);
            minY = std::min(minY, p.row);
            maxY = std::max(maxY, p.row);
        }
        qint64 interior = 0, boundary = 0;
        for (int x = minX; x <= maxX; ++x)
            for (int y = minY; y <= maxY; ++y) {
                const Where w = locate(points, x, y);
                interior += w == Where::Inside;
                boundary += w == Where::Boundary;
            }
        // Boundary points by the greatest common divisor too, as a check of the count above.
        qint64 byGcd = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const LatticePoint a = points[i], b = points[(i + 1) % points.size()];
            // A side's steps have as their greatest common divisor the number of lattice points on
            // it with one end counted, so each corner counts once around the polygon. From (0,0)
            // to (6,3) that is 3.
            byGcd += std::gcd(std::abs(b.u - a.u) / 2, std::abs(b.row - a.row));
        }
        QCOMPARE(boundary, byGcd);
        const measures::Area a = measures::area(points, false);
        // Pick's formula doubled, to stay in whole numbers. The tilted square has 4 points inside
        // and 4 on its boundary: 8 + 4 - 2 = 10 halves, an area of 5.
        QCOMPARE(a.halves, 2 * interior + boundary - 2);
        QCOMPARE(a.halves, twiceArea(points));
    }
};

QTEST_GUILESS_MAIN(TestMeasures)
#include "tst_measures.moc"
