#include "gridbuilder.h"
#include "gridparts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

// "kutupsal": polar paper. Rings every pitch around the centre of the sheet (or of the region),
// rays every angleDeg from the centre to the rim, the rim's angles in degrees and, asked for, in
// radians beyond them. The rays along the axes are heavier; with majorEvery, so is every n-th ring.
namespace grid {

using namespace detail;

namespace {

// Where rays crowd the centre (under 15 degrees apart), those off the 15-degree ones start at
// the first ring.
bool startsAtFirstRing(const Description &description, int degrees)
{
    return description.angleDeg < 15 && degrees % 15 != 0;
}

// The unit vector of an angle (0 to 359 degrees) on the sheet, counterclockwise from the right
// (y grows down).
QPointF direction(int degrees)
{
    // Exact on the axes, so the rays there are upright and level lines.
    constexpr QPointF kAxes[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    if (degrees % 90 == 0)
        return kAxes[degrees / 90];
    const double a = degrees * std::numbers::pi / 180.0;
    return QPointF(std::cos(a), -std::sin(a));
}

// "0", "π/6", "π", "5π/4".
QString radiansText(int degrees)
{
    if (degrees == 0)
        return QStringLiteral("0");
    const int g = std::gcd(degrees, 180), numerator = degrees / g, denominator = 180 / g;
    QString text = numerator == 1 ? QStringLiteral("π") : QString::number(numerator) + QStringLiteral("π");
    if (denominator != 1)
        text += QLatin1Char('/') + QString::number(denominator);
    return text;
}

// Half the ink's extent along a direction: how far a box centred on a ray reaches along it.
double halfAlong(const QSizeF &size, QPointF d)
{
    return size.width() / 2 * std::abs(d.x()) + size.height() / 2 * std::abs(d.y());
}

std::vector<ScaleNumber> placeNumbers(const Description &description, QPointF centre, double radius, int every)
{
    std::vector<ScaleNumber> numbers;
    const double rim = radius + widestLineMm(description) / 2 + kScaleGapMm;
    for (int degrees = 0; degrees < 360; degrees += every) {
        const QPointF d = direction(degrees);
        const QString text = QString::number(degrees) + QStringLiteral("°");
        const QSizeF size = scaleInk(text, {}).size();
        const double out = rim + halfAlong(size, d);
        numbers.push_back({text, scaleInk(text, centre + out * d)});
        if (description.radians) {
            const QString r = radiansText(degrees);
            const QSizeF rSize = scaleInk(r, {}).size();
            numbers.push_back({r, scaleInk(r, centre + (out + halfAlong(size, d) + 2 * kNumberGapMm
                                                        + halfAlong(rSize, d)) * d)});
        }
    }
    return numbers;
}

bool keepApart(const std::vector<ScaleNumber> &numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i)
        for (std::size_t j = i + 1; j < numbers.size(); ++j)
            if (!apartBy(numbers[i].ink, numbers[j].ink, kNumberGapMm))
                return false;
    return true;
}

} // namespace

namespace detail {

std::vector<ScaleNumber> polarNumbers(const Description &description, QPointF centre, int rings)
{
    const double radius = rings * description.pitchMm;
    const int angle = std::max(1, description.angleDeg);
    for (int every = angle; every < 90; every += angle)
        if (360 % every == 0)
            if (std::vector<ScaleNumber> numbers = placeNumbers(description, centre, radius, every); keepApart(numbers))
                return numbers;
    return placeNumbers(description, centre, radius, 90);
}

Lattice fitPolar(Lattice lattice, const Description &description, const QRectF &inner)
{
    constexpr double kSlack = 1e-9;
    const double p = description.pitchMm;
    const QPointF centre = inner.center();
    const auto inside = [&](const ScaleNumber &n) {
        const QRectF box = scaleBox(n);
        return box.left() >= inner.left() - kSlack && box.right() <= inner.right() + kSlack
               && box.top() >= inner.top() - kSlack && box.bottom() <= inner.bottom() + kSlack;
    };
    // The numbers take about the same room at every radius: the largest ring that keeps them in.
    int rings = int(std::min(1e5, std::floor(std::min(inner.width(), inner.height()) / 2 / p + kSlack)));
    for (; rings >= 1; --rings) {
        const std::vector<ScaleNumber> numbers = polarNumbers(description, centre, rings);
        if (std::all_of(numbers.begin(), numbers.end(), inside))
            break;
    }
    if (rings < 1)
        return lattice;
    lattice.columns = lattice.rows = 2 * rings + 1;
    lattice.left = centre.x() - rings * p;
    lattice.top = centre.y() - rings * p;
    lattice.originU = 2 * rings;
    lattice.originRow = rings;
    return lattice;
}

} // namespace detail

void buildPolar(Builder &builder)
{
    const Description &description = builder.description();
    const Lattice &l = builder.lattice();
    const int rings = (l.columns - 1) / 2;
    const double p = description.pitchMm;
    const QPointF centre = l.point(l.originU, l.originRow);
    // Lighter strokes first, heavier ones over them.
    for (bool heavy : {false, true}) {
        for (int k = 1; k <= rings; ++k)
            if (builder.major(k) == heavy)
                builder.ring(centre, k * p, heavy ? kMajorLineFactor : 1.0);
        for (int degrees = 0; degrees < 360; degrees += description.angleDeg) {
            if ((degrees % 90 == 0) != heavy)
                continue;
            const QPointF d = direction(degrees);
            const double from = startsAtFirstRing(description, degrees) ? p : 0.0;
            builder.sheetLine(centre + from * d, centre + rings * p * d, heavy ? kMajorLineFactor : 1.0);
        }
    }
    for (const ScaleNumber &number : polarNumbers(description, centre, rings))
        builder.scaleNumber(number);
}

qint64 polarLineCount(const Description &description, const Lattice &lattice)
{
    const qint64 rays = description.angleDeg > 0 ? 360 / description.angleDeg : 0;
    return lattice.valid() ? (lattice.columns - 1) / 2 + rays : 0;
}

} // namespace grid
