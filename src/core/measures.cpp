/*
 * Measures segments and polygons on the dot lattice in integers, so roots stay exact until they
 * are shown. Two points give a squared length, which is reduced to a coefficient and a root;
 * perimeters add such terms, and areas come from a cross product sum. The text functions at the
 * end choose between exact and rounded wording, with coefficient 0 as the mark for no exact term.
 */
#include "measures.h"

#include "turkishnumber.h"

#include <cmath>
#include <cstdlib>

namespace measures {

double ExactLength::value() const { return double(coefficient) * std::sqrt(double(radicand)); }

qint64 squaredLength(grid::LatticePoint a, grid::LatticePoint b, bool triangular)
{
    // Widened to 64 bits before subtracting, so the squares below are formed in 64 bits too. On
    // the triangular lattice du = 1, dr = 1 gives (1 + 3) / 4 = 1, a neighbouring dot.
    const qint64 du = qint64(b.u) - a.u, dr = qint64(b.row) - a.row;
    if (triangular)
        return (du * du + 3 * dr * dr) / 4;
    // On the square lattice u is always even.
    return (du / 2) * (du / 2) + dr * dr;
}

ExactLength simplifiedRoot(qint64 squared)
{
    if (squared <= 0)
        return {0, 1};
    ExactLength result{1, squared};
    // Moves each square factor out of the root. For 72, f = 2 leaves 18 with coefficient 2, then f
    // = 3 leaves 2 with coefficient 6, so 6√2. The bound shrinks with the radicand, which ends the
    // loop early.
    for (qint64 f = 2; f * f <= result.radicand; ++f) {
        while (result.radicand % (f * f) == 0) {
            result.radicand /= f * f;
            result.coefficient *= f;
        }
    }
    return result;
}

ExactLength length(grid::LatticePoint a, grid::LatticePoint b, bool triangular)
{
    return simplifiedRoot(squaredLength(a, b, triangular));
}

Area area(std::span<const grid::LatticePoint> polygon, bool triangular)
{
    // Twice the signed area in (half pitch) x (row) cells.
    qint64 twice = 0;
    // The index wraps to close the polygon; an empty one never enters the loop, so there is no
    // division by zero.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const grid::LatticePoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        twice += qint64(p.u) * q.row - qint64(q.u) * p.row;
    }
    // The sign only tells the drawing direction. The unit square (0,0), (2,0), (2,1), (0,1) sums
    // to 4, hence 2 halves.
    twice = std::llabs(twice);
    // A cell is half a square unit on the square lattice (half pitch x pitch); on the triangular
    // one half a pitch by a row is exactly one unit triangle.
    return Area{triangular ? twice : twice / 2};
}

Perimeter perimeter(std::span<const grid::LatticePoint> polygon, bool triangular)
{
    Perimeter result;
    if (polygon.size() < 2)
        return result;
    bool oneTerm = true;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ExactLength side = length(polygon[i], polygon[(i + 1) % polygon.size()], triangular);
        result.value += side.value();
        // A repeated point gives a zero side with radicand 1, which would otherwise clash with a
        // root such as √5 and spoil the exact form.
        if (side.coefficient == 0)
            continue;
        if (result.exact.coefficient == 0)
            result.exact = side;
        else if (side.radicand == result.exact.radicand)
            result.exact.coefficient += side.coefficient;
        else
            oneTerm = false;
    }
    // Sides 1, 1 and √2 have gathered only 2 by now, so the partial term is dropped and value
    // alone holds the perimeter.
    if (!oneTerm)
        result.exact = ExactLength{};
    return result;
}

QString lengthText(ExactLength length)
{
    if (length.coefficient == 0)
        return QStringLiteral("0 birim");
    if (length.radicand == 1)
        return QStringLiteral("%1 birim").arg(length.coefficient);
    const QString root = QStringLiteral("√%1").arg(length.radicand);
    return length.coefficient == 1 ? QStringLiteral("%1 birim").arg(root)
                                   : QStringLiteral("%1%2 birim").arg(length.coefficient).arg(root);
}

QString segmentText(ExactLength length, double pitchMm)
{
    const QString cm = QStringLiteral("%1 cm").arg(turkish::number(length.value() * pitchMm / 10.0, 2));
    // A whole or zero length needs no rounded decimal, so it goes straight to centimetres.
    if (length.radicand == 1 || length.coefficient == 0)
        return QStringLiteral("%1 = %2").arg(lengthText(length), cm);
    return QStringLiteral("%1 ≈ %2 birim = %3")
        .arg(lengthText(length), turkish::number(length.value(), 2), cm);
}

QString areaText(Area area, bool triangular)
{
    return QStringLiteral("%1 %2").arg(turkish::number(area.value(), 1),
                                       triangular ? QStringLiteral("birim üçgen") : QStringLiteral("birim kare"));
}

QString perimeterText(const Perimeter &perimeter)
{
    // Coefficient 0 means mixed roots or no length at all, so only the decimal can be shown.
    if (perimeter.exact.coefficient == 0)
        return QStringLiteral("Çevre ≈ %1 birim").arg(turkish::number(perimeter.value, 2));
    if (perimeter.exact.radicand == 1)
        return QStringLiteral("Çevre: %1").arg(lengthText(perimeter.exact));
    return QStringLiteral("Çevre: %1 ≈ %2 birim")
        .arg(lengthText(perimeter.exact), turkish::number(perimeter.value, 2));
}

} // namespace measures
