#include "gridparts.h"

#include "drawcost.h"
#include "gridkinds.h"

#include <algorithm>
#include <cmath>

namespace grid {

using namespace detail;

QSizeF sheetSize(const Description &description)
{
    QSizeF size = description.paperSize == paper::kCustom ? description.customSizeMm : paper::portraitSize(description.paperSize);
    return description.landscape ? size.transposed() : size;
}

double latticePitchMm(const Description &description)
{
    return description.kind == Kind::Hexagons ? description.pitchMm / std::sqrt(3.0) : description.pitchMm;
}

double rowStepMm(const Description &description)
{
    if (isTriangular(description.kind))
        return latticePitchMm(description) * std::sqrt(3.0) / 2.0;
    return hasRectangularCells(description.kind) && description.pitchYMm > 0 ? description.pitchYMm
                                                                               : description.pitchMm;
}

bool transposed(const Description &description)
{
    return canTurn(description.kind) && (description.turned != (description.kind == Kind::Hexagons));
}

double verticalGapMm(const Description &description)
{
    return description.ruler ? std::max(description.marginMm, kRulerRoomMm) : description.marginMm;
}

double detail::widestLineMm(const Description &description)
{
    if (isDots(description.kind))
        return 0.0;
    if (description.kind == Kind::Millimetre || description.kind == Kind::Logarithmic)
        return description.lineMm * kHeaviestLineFactor;
    if (description.kind == Kind::Polar)
        return description.lineMm * kMajorLineFactor;   // the rays at 0, 90, 180 and 270 degrees
    return description.lineMm * (description.majorEvery > 0 ? kMajorLineFactor : 1.0);
}

double axisWidthMm(const Description &description)
{
    const double widest = widestLineMm(description);
    return std::max({kMinAxisWidthMm, kAxisOverLineFactor * widest, widest + kAxisOverLineMm});
}

double inkReachMm(const Description &description)
{
    double widest = isDots(description.kind) ? description.dotMm : widestLineMm(description);
    if (description.axes)
        widest = std::max(widest, axisWidthMm(description));
    return widest / 2;
}

std::optional<LatticePoint> Lattice::nearest(QPointF mm) const
{
    if (!valid() || !(pitchMm > 0) || !(rowStepMm > 0))
        return std::nullopt;
    mm = own(mm);
    const double half = pitchMm / 2;
    const double fu = (mm.x() - left) / half, fr = (mm.y() - top) / rowStepMm;
    // Both tests fail for NaN.
    if (!(fu >= -1 && fu <= widestU() + 1 && fr >= -0.5 && fr <= rows - 0.5))
        return std::nullopt;
    // Halves round down, so ties go up and left.
    const auto roundDown = [](double v) { return int(std::ceil(v - 0.5)); };
    if (!triangular) {
        const int column = std::clamp(roundDown(fu / 2), 0, columns - 1);
        return LatticePoint{2 * column, std::clamp(roundDown(fr), 0, rows - 1)};
    }
    // The nearest point lies in one of the two rows around the position (a row further off is
    // at least a row step away, more than the half pitch along a row).
    std::optional<LatticePoint> best;
    double bestDistance = 0;
    const int above = int(std::floor(fr));
    for (int row = std::max(0, above); row <= std::min(rows - 1, above + 1); ++row) {
        const int parity = row % 2;
        const int u = std::clamp(2 * roundDown((fu - parity) / 2) + parity, parity, lastU(row));
        const double dx = (fu - u) * half, dy = (fr - row) * rowStepMm;
        const double distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = LatticePoint{u, row};
            bestDistance = distance;
        }
    }
    return best;
}

Lattice fit(const Description &description)
{
    return fitWithNumbers(description, sheetRect(description)).lattice;
}

Lattice fit(const Description &description, const QRectF &regionMm, std::optional<Range> range)
{
    return fitRegion(withoutRuler(description), regionMm, range).lattice;
}

} // namespace grid

namespace grid::detail {

namespace {

// Flat-top hexagons in columns 1.5 lattice pitches apart, every other one half a hexagon lower:
// as many columns (n) and rows of corners (k) as fit in width x height, their outline centred in
// the frame. Column j's centres lie at u = 3 + 3j, so its corners run from u = 1 to 3n + 2; the
// lattice reaches to the even u at or after that. A single column keeps whole hexagons (even k);
// with more, the shifted columns hold one hexagon fewer or as many, so the outline is symmetric.
Lattice fitHexagons(Lattice lattice, const QRectF &frame, double width, double height)
{
    constexpr double kSlack = 1e-9;
    const double r = lattice.pitchMm, h = lattice.rowStepMm;
    if (!(width >= 0 && height >= 0))
        return lattice;
    const int n = int(std::min(1e5, std::floor((2 * width / r - 1) / 3 + kSlack)));
    int k = int(std::min(1e5, std::floor(height / h + kSlack)));
    if (n == 1)
        k -= k % 2;
    if (n < 1 || k < 2)
        return lattice;
    const int lastU = 3 * n + 2 + (n % 2);
    lattice.columns = lastU / 2 + 1;
    lattice.rows = k + 1;
    lattice.left = frame.center().x() - (3 * n + 3) * r / 4;
    lattice.top = frame.top() + (frame.height() - k * h) / 2;
    lattice.originU = 3 + 3 * (n / 2);
    lattice.originRow = (lattice.originU % 2) + 2 * ((k / 2 - (lattice.originU % 2)) / 2);
    return lattice;
}

} // namespace

// The lattice fitted inside the region less the margins (and the ruler's room) less reachX at the
// sides and reachY at the top and bottom, centred in the region.
Lattice fitInside(const Description &description, const QRectF &region, double reachX, double reachY,
                  std::optional<Range> range)
{
    Lattice lattice;
    lattice.pitchMm = latticePitchMm(description);
    lattice.rowStepMm = rowStepMm(description);
    lattice.triangular = isTriangular(description.kind);
    lattice.turned = transposed(description);
    if (!(region.width() >= 0 && region.height() >= 0) || !(description.pitchMm > 0))
        return lattice;
    double gapX = description.marginMm + reachX, gapY = verticalGapMm(description) + reachY;
    // A turned lattice is fitted in the region seen across: its rows run down the sheet.
    const QRectF frame = lattice.turned ? QRectF(region.top(), region.left(), region.height(), region.width()) : region;
    if (lattice.turned)
        std::swap(gapX, gapY);
    const double width = frame.width() - 2 * gapX;
    const double height = frame.height() - 2 * gapY;
    // A hair of slack, so that a margin that fits a whole number of cells keeps its last one.
    constexpr double kSlack = 1e-9;
    if (description.kind == Kind::Hexagons)
        return range ? lattice : fitHexagons(lattice, frame, width, height);
    if (hasScales(description.kind)) {
        // Scales have no coordinate plane; they are laid inside the frame less the gaps.
        const QRectF inner(frame.center() - QPointF(width / 2, height / 2), QSizeF(width, height));
        if (range || !(width >= 0 && height >= 0))
            return lattice;
        return description.kind == Kind::Polar ? fitPolar(lattice, description, inner)
                                                : fitLogarithmic(lattice, description, inner);
    }
    if (width >= 0 && height >= 0) {
        lattice.columns = int(std::min(1e6, std::floor(width / lattice.pitchMm + kSlack))) + 1;
        lattice.rows = int(std::min(1e6, std::floor(height / lattice.rowStepMm + kSlack))) + 1;
        // Millimetre paper keeps whole centimetre squares (10 cells) where at least one fits.
        if (description.kind == Kind::Millimetre && !range) {
            constexpr int kBlock = 10;
            if (lattice.columns > kBlock)
                lattice.columns = (lattice.columns - 1) / kBlock * kBlock + 1;
            if (lattice.rows > kBlock)
                lattice.rows = (lattice.rows - 1) / kBlock * kBlock + 1;
        }
    }
    if (range) {
        // A coordinate plane is exactly its range, or nothing where the region cannot hold it.
        const int columns = range->x2 - range->x1 + 1, rows = range->y2 - range->y1 + 1;
        const bool fits = range->holdsZero() && lattice.columns >= columns && lattice.rows >= rows;
        lattice.columns = fits ? columns : 0;
        lattice.rows = fits ? rows : 0;
    }
    lattice.left = frame.left() + (frame.width() - (lattice.columns - 1) * lattice.pitchMm) / 2;
    lattice.top = frame.top() + (frame.height() - (lattice.rows - 1) * lattice.rowStepMm) / 2;
    if (!lattice.valid())
        return lattice;
    if (range) {
        lattice.originU = -2 * range->x1;
        lattice.originRow = range->y2;
        if (!lattice.holds(lattice.originU, lattice.originRow))
            lattice.columns = lattice.rows = 0;
        return lattice;
    }

    // The point nearest the region's centre (the lattice's own); ties go to the upper, then the left one.
    const double cu = lattice.lastU() / 2.0, cr = (lattice.rows - 1) / 2.0;
    double best = -1;
    for (int r = 0; r < lattice.rows; ++r) {
        int u = int(std::floor(cu));
        if (!lattice.holds(u, r))
            --u;
        if (u < 0)
            u += 2;
        const double dx = (u - cu) * lattice.pitchMm / 2, dy = (r - cr) * lattice.rowStepMm;
        const double d = dx * dx + dy * dy;
        if (best < 0 || d < best - 1e-12) {
            best = d;
            lattice.originU = u;
            lattice.originRow = r;
        }
    }
    return lattice;
}

// The lattice with room at its edges for the numbers there: the x axis' at the left end, the y
// axis' at the bottom. The style is chosen on the lattice without that room; the roomier one
// holds no more steps, so it still fits. Where that room leaves less than a cell, numbers that
// would cross the margins are left out instead. extraX and extraY widen the ink's reach.
Fitted fitWithNumbers(const Description &description, const QRectF &region, double extraX, double extraY,
                      std::optional<Range> range)
{
    const double ink = inkReachMm(description);
    Fitted fitted{fitInside(description, region, ink + extraX, ink + extraY, range), {}};
    // Axes with more ticks than a page may hold objects make a page refused anyway: not numbered.
    if (!fitted.lattice.valid() || !description.axes || !description.numbers
        || qint64(fitted.lattice.columns) + fitted.lattice.rows > drawcost::kMaxObjectsPerPage)
        return fitted;
    fitted.style = chooseStyle(description, fitted.lattice);
    const AxesPlan plan = planAxes(description, fitted.lattice, fitted.style);
    const Lattice &l = fitted.lattice;
    double reachX = ink + extraX, reachY = ink + extraY;
    for (const AxisNumber &n : plan.numbers) {
        const QRectF box = plan.box(n);
        if (n.axis == AxisNumber::Axis::X)
            reachX = std::max(reachX, box.width() / 2);
        else if (n.axis == AxisNumber::Axis::Y)
            reachY = std::max(reachY, box.bottom() - n.ink.center().y());
        // A plane's axes may lie on its lattice's edge, the y axis' numbers left of the lattice or
        // the x axis' below it: room for all of each. Its lattice keeps its size, so this is exact.
        if (range) {
            reachX = std::max({reachX, l.x(0) - box.left(), box.right() - l.x(l.lastU())});
            reachY = std::max({reachY, l.y(0) - box.top(), box.bottom() - l.y(l.rows - 1)});
        }
    }
    // A plane without its numbers' room has none; another lattice then keeps the room it had and
    // leaves out numbers that would cross the margins.
    if (const Lattice roomy = fitInside(description, region, reachX, reachY, range); roomy.valid() || range)
        fitted.lattice = roomy;
    return fitted;
}

QRectF sheetRect(const Description &description) { return QRectF(QPointF(0, 0), sheetSize(description)); }

// The region less the margins on every side: where a region's ink stays.
QRectF innerRect(const Description &description, const QRectF &region)
{
    const double m = description.marginMm;
    return QRectF(QPointF(region.left() + m, region.top() + m), QPointF(region.right() - m, region.bottom() - m));
}

// In a region whose margin may be nothing, the axes' ticks and arrowheads (which reach past the
// lattice when the origin lies on its edge) get room too: the lattice is refitted with their
// overhang added to the ink's reach. The ruler is never drawn in a region.
Fitted fitRegion(const Description &description, const QRectF &region, std::optional<Range> range)
{
    Fitted fitted = fitWithNumbers(description, region, 0, 0, range);
    if (!description.axes)
        return fitted;
    const QRectF inner = innerRect(description, region);
    double extraX = 0, extraY = 0;
    constexpr int kPasses = 4;
    for (int pass = 0; fitted.lattice.valid(); ++pass) {
        const QRectF ink = axesInk(planAxes(description, fitted.lattice, fitted.style), fitted.lattice);
        const double overX = std::max({0.0, inner.left() - ink.left(), ink.right() - inner.right()});
        const double overY = std::max({0.0, inner.top() - ink.top(), ink.bottom() - inner.bottom()});
        if (overX <= 1e-9 && overY <= 1e-9)
            return fitted;
        if (pass == kPasses)
            break;
        extraX += overX;
        extraY += overY;
        fitted = fitWithNumbers(description, region, extraX, extraY, range);
    }
    fitted.lattice.columns = fitted.lattice.rows = 0;
    return fitted;
}

Description withoutRuler(Description description)
{
    description.ruler = false;
    return description;
}

} // namespace grid::detail
