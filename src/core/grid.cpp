#include "grid.h"

#include "drawcost.h"
#include "papersettings.h"
#include "units.h"

#include <QLocale>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace grid {

QString kindId(Kind kind)
{
    switch (kind) {
    case Kind::Square: return QStringLiteral("kare");
    case Kind::Isometric: return QStringLiteral("izometrik");
    case Kind::SquareLines: return QStringLiteral("kareli");
    case Kind::TriangleLines: return QStringLiteral("ucgen");
    }
    return {};
}

std::optional<Kind> kindFromId(const QString &id)
{
    for (Kind kind : {Kind::Square, Kind::Isometric, Kind::SquareLines, Kind::TriangleLines})
        if (id.compare(kindId(kind), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

QString kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Square: return QStringLiteral("Kare noktalar");
    case Kind::Isometric: return QStringLiteral("İzometrik noktalar");
    case Kind::SquareLines: return QStringLiteral("Kareli");
    case Kind::TriangleLines: return QStringLiteral("Üçgen çizgiler");
    }
    return {};
}

bool isDots(Kind kind)
{
    return kind == Kind::Square || kind == Kind::Isometric;
}

bool isTriangular(Kind kind)
{
    return kind == Kind::Isometric || kind == Kind::TriangleLines;
}

QSizeF sheetSize(const Description &description)
{
    QSizeF size = description.paperSize == paper::kCustom ? description.customSizeMm : paper::portraitSize(description.paperSize);
    return description.landscape ? size.transposed() : size;
}

double rowStepMm(const Description &description)
{
    return isTriangular(description.kind) ? description.pitchMm * std::sqrt(3.0) / 2.0 : description.pitchMm;
}

double verticalGapMm(const Description &description)
{
    return description.ruler ? std::max(description.marginMm, kRulerRoomMm) : description.marginMm;
}

double widestLineMm(const Description &description)
{
    return isDots(description.kind) ? 0.0
                                    : description.lineMm * (description.majorEvery > 0 ? kMajorLineFactor : 1.0);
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
    const double half = pitchMm / 2;
    const double fu = (mm.x() - left) / half, fr = (mm.y() - top) / rowStepMm;
    // Both tests fail for NaN.
    if (!(fu >= -1 && fu <= lastU() + 1 && fr >= -0.5 && fr <= rows - 0.5))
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
        const int u = std::clamp(2 * roundDown((fu - parity) / 2) + parity, parity, lastU() - parity);
        const double dx = (fu - u) * half, dy = (fr - row) * rowStepMm;
        const double distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = LatticePoint{u, row};
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

// The lattice fitted inside the region less the margins (and the ruler's room) less reachX at the
// sides and reachY at the top and bottom, centred in the region.
Lattice fitInside(const Description &description, const QRectF &region, double reachX, double reachY)
{
    Lattice lattice;
    lattice.pitchMm = description.pitchMm;
    lattice.rowStepMm = rowStepMm(description);
    lattice.triangular = isTriangular(description.kind);
    if (!(region.width() >= 0 && region.height() >= 0) || !(description.pitchMm > 0))
        return lattice;
    const double width = region.width() - 2 * (description.marginMm + reachX);
    const double height = region.height() - 2 * (verticalGapMm(description) + reachY);
    // A hair of slack, so that a margin that fits a whole number of cells keeps its last one.
    constexpr double kSlack = 1e-9;
    if (width >= 0 && height >= 0) {
        lattice.columns = int(std::min(1e6, std::floor(width / lattice.pitchMm + kSlack))) + 1;
        lattice.rows = int(std::min(1e6, std::floor(height / lattice.rowStepMm + kSlack))) + 1;
    }
    lattice.left = region.left() + (region.width() - (lattice.columns - 1) * lattice.pitchMm) / 2;
    lattice.top = region.top() + (region.height() - (lattice.rows - 1) * lattice.rowStepMm) / 2;
    if (!lattice.valid())
        return lattice;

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

// The renderer's insets of a text inside its box, in layout units.
constexpr double kTextInsetLu = 2.0;   // left and right
constexpr double kTextTopLu = 1.0;

// Axis numbers. Their ink is estimated for the wider of the renderer's faces (Arial or its twin
// Liberation Sans, else DejaVu Sans), in ems: a digit or "-" advances at most kDigitEm or
// kMinusEm, and digits' ink lies from kInkTopEm below the text's top for kInkHeightEm.
constexpr double kDigitEm = 0.64;
constexpr double kMinusEm = 0.37;
constexpr double kInkTopEm = 0.18;
constexpr double kInkHeightEm = 0.77;
constexpr double kNumberGapMm = 0.4;   // between two numbers' ink
constexpr double kAxisGapMm = 0.35;    // between a number's ink and the axes, their ticks and dots on them
constexpr double kKnockOutMm = 0.25;   // the white around a number's ink; under kAxisGapMm
constexpr double kFaceStepPt = 0.5;
constexpr std::array<int, 10> kNumberSteps{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

double emMm(double facePt) { return units::layoutToMm(facePt * units::kLayoutUnitsPerInch / units::kPointsPerInch); }

double textWidthMm(const QString &text, double em)
{
    double width = 0;
    for (QChar c : text)
        width += (c.isDigit() ? kDigitEm : kMinusEm) * em;
    return width;
}

// Numbers every `every` steps in a face of facePt; none when every is 0.
struct NumberStyle
{
    int every = 0;
    double facePt = 0;
};

struct AxisNumber
{
    enum class Axis { X, Y, Origin };
    Axis axis;
    QString text;
    QRectF ink;   // sheet mm
};

bool apartBy(const QRectF &a, const QRectF &b, double gap)
{
    constexpr double kHair = 1e-9;
    return a.right() + gap <= b.left() + kHair || b.right() + gap <= a.left() + kHair || a.bottom() + gap <= b.top() + kHair
           || b.bottom() + gap <= a.top() + kHair;
}

// The axes of a fitted lattice, in sheet mm (y down): strokes, ticks and numbers.
struct AxesPlan
{
    double width = 0;    // the axes' and the ticks' stroke
    double tick = 0;     // half a tick's length
    double arrow = 0;    // an arrowhead's length
    double clear = 0;    // from an axis' centre line to the nearest number's ink
    double clearZero = 0;   // the same for "0", in the corner clear of the axes and the dot there
    double ox = 0, oy = 0;
    std::vector<int> xs, ys;           // ticks in steps from the origin, right and up positive
    NumberStyle style;
    std::vector<AxisNumber> numbers;   // along x left to right, along y top to bottom, then "0"

    double em() const { return emMm(style.facePt); }
    // The text box that draws a number: its ink inside the renderer's insets.
    QRectF box(const AxisNumber &number) const
    {
        const double inset = units::layoutToMm(kTextInsetLu), top = units::layoutToMm(kTextTopLu);
        return number.ink.adjusted(-inset, -top - kInkTopEm * em(), inset, top);
    }
};

AxesPlan planAxes(const Description &description, const Lattice &lattice, NumberStyle style)
{
    AxesPlan plan;
    const double p = lattice.pitchMm, h = lattice.rowStepMm;
    plan.width = axisWidthMm(description);
    // Every tick shows past the axis' stroke and past the dot it crosses.
    const double dotRadius = isDots(description.kind) ? description.dotMm / 2 : 0.0;
    plan.tick = std::max({std::clamp(0.15 * p, 0.75, 1.5), dotRadius + 0.3, plan.width / 2 + 0.5});
    plan.arrow = std::max(std::clamp(0.8 * p, 2.0, 4.0), 3 * plan.width);
    plan.clear = plan.tick + kAxisGapMm;
    plan.clearZero = std::max(plan.width / 2, dotRadius) + kAxisGapMm;
    plan.ox = lattice.x(lattice.originU);
    plan.oy = lattice.y(lattice.originRow);
    plan.style = style;
    const double left = lattice.x(0), right = lattice.x(lattice.lastU()), top = lattice.y(0);
    const double em = plan.em(), inkHeight = kInkHeightEm * em;
    const bool numbered = style.every > 0;

    // No tick (nor its number) under an arrowhead.
    const int firstI = int(std::ceil((left - plan.ox) / p - 1e-9));
    const int lastI = int(std::floor((right - plan.ox) / p + 1e-9));
    const double widestX = std::max(textWidthMm(QString::number(firstI), em), textWidthMm(QString::number(lastI), em));
    const double xClear = plan.arrow + (numbered ? std::max(0.5, widestX / 2 + kAxisGapMm) : 0.5);
    const double yClear = plan.arrow + (numbered ? std::max(0.5, inkHeight / 2 + kAxisGapMm) : 0.5);
    for (int i = firstI; i <= lastI; ++i)
        if (i != 0 && right - (plan.ox + i * p) >= xClear - 1e-9)
            plan.xs.push_back(i);
    for (int r = 0; r < lattice.rows; ++r)
        if (r != lattice.originRow && lattice.y(r) - top >= yClear - 1e-9)
            plan.ys.push_back(lattice.originRow - r);
    if (!numbered)
        return plan;

    // Below the x axis, centred on the ticks; left of the y axis, level with them; "0" tucked into
    // the corner between, nearer the origin than the others so that it never reads as part of "-1".
    using Axis = AxisNumber::Axis;
    for (int i : plan.xs) {
        if (i % style.every != 0)
            continue;
        const QString text = QString::number(i);
        const double width = textWidthMm(text, em), x = plan.ox + i * p;
        plan.numbers.push_back({Axis::X, text, QRectF(x - width / 2, plan.oy + plan.clear, width, inkHeight)});
    }
    for (int j : plan.ys) {
        if (j % style.every != 0)
            continue;
        const QString text = QString::number(j);
        const double width = textWidthMm(text, em), y = plan.oy - j * h;
        plan.numbers.push_back({Axis::Y, text, QRectF(plan.ox - plan.clear - width, y - inkHeight / 2, width, inkHeight)});
    }
    // "0" as near the corner as the ticks beside it allow.
    std::vector<QRectF> cornerTicks;
    const double w = plan.width;
    if (std::find(plan.xs.begin(), plan.xs.end(), -1) != plan.xs.end())
        cornerTicks.emplace_back(plan.ox - p - w / 2, plan.oy - plan.tick, w, 2 * plan.tick);
    if (std::find(plan.ys.begin(), plan.ys.end(), -1) != plan.ys.end())
        cornerTicks.emplace_back(plan.ox - plan.tick, plan.oy + h - w / 2, 2 * plan.tick, w);
    const QString zero = QStringLiteral("0");
    const double zeroWidth = textWidthMm(zero, em);
    QRectF zeroInk;
    for (auto [across, down] : {std::pair{plan.clearZero, plan.clearZero}, std::pair{plan.clear, plan.clearZero},
                                std::pair{plan.clearZero, plan.clear}, std::pair{plan.clear, plan.clear}}) {
        zeroInk = QRectF(plan.ox - across - zeroWidth, plan.oy + down, zeroWidth, inkHeight);
        if (std::all_of(cornerTicks.begin(), cornerTicks.end(),
                        [&](const QRectF &tick) { return apartBy(zeroInk, tick, kAxisGapMm); }))
            break;
    }
    plan.numbers.push_back({Axis::Origin, zero, zeroInk});
    return plan;
}

// Whether every number keeps kNumberGapMm from the others and plan.clear from the axes.
bool numbersApart(const AxesPlan &plan)
{
    const auto apart = [](const QRectF &a, const QRectF &b) { return apartBy(a, b, kNumberGapMm); };
    using Axis = AxisNumber::Axis;
    const AxisNumber *previousX = nullptr, *previousY = nullptr;
    // Those in the corner below and left of the origin, where the two axes' numbers meet.
    std::vector<const AxisNumber *> corner;
    double cornerLeft = plan.ox, cornerBottom = plan.oy;
    for (const AxisNumber &n : plan.numbers) {
        if (n.axis != Axis::X) {
            cornerLeft = std::min(cornerLeft, n.ink.left());
            if (n.axis == Axis::Origin)
                cornerBottom = std::max(cornerBottom, n.ink.bottom());
        } else {
            cornerBottom = std::max(cornerBottom, n.ink.bottom());
        }
    }
    for (const AxisNumber &n : plan.numbers) {
        if (n.axis == Axis::X) {
            if (n.ink.left() < plan.ox + plan.clear - 1e-9 && n.ink.right() > plan.ox - plan.clear + 1e-9)
                return false;
            if (previousX && !apart(previousX->ink, n.ink))
                return false;
            previousX = &n;
            if (n.ink.right() <= plan.ox && n.ink.right() + kNumberGapMm > cornerLeft)
                corner.push_back(&n);
        } else if (n.axis == Axis::Y) {
            if (n.ink.top() < plan.oy + plan.clear - 1e-9 && n.ink.bottom() > plan.oy - plan.clear + 1e-9)
                return false;
            if (previousY && !apart(previousY->ink, n.ink))
                return false;
            previousY = &n;
            if (n.ink.top() >= plan.oy && n.ink.top() - kNumberGapMm < cornerBottom)
                corner.push_back(&n);
        } else {
            corner.push_back(&n);
        }
    }
    for (std::size_t a = 0; a < corner.size(); ++a)
        for (std::size_t b = a + 1; b < corner.size(); ++b)
            if (corner[a]->axis != corner[b]->axis && !apart(corner[a]->ink, corner[b]->ink))
                return false;
    return true;
}

// Every step at the largest face that fits, a coarser step only where even the smallest cannot.
NumberStyle chooseStyle(const Description &description, const Lattice &lattice)
{
    for (int every : kNumberSteps)
        for (double face = kMaxNumberFacePt; face >= kMinNumberFacePt - 1e-9; face -= kFaceStepPt)
            if (numbersApart(planAxes(description, lattice, {every, face})))
                return {every, face};
    return {kNumberSteps.back(), kMinNumberFacePt};
}

struct Fitted
{
    Lattice lattice;
    NumberStyle style;
};

// The lattice with room at its edges for the numbers there: the x axis' at the left end, the y
// axis' at the bottom. The style is chosen on the lattice without that room; the roomier one
// holds no more steps, so it still fits. Where that room leaves less than a cell, numbers that
// would cross the margins are left out instead. extraX and extraY widen the ink's reach.
Fitted fitWithNumbers(const Description &description, const QRectF &region, double extraX = 0, double extraY = 0)
{
    const double ink = inkReachMm(description);
    Fitted fitted{fitInside(description, region, ink + extraX, ink + extraY), {}};
    // Axes with more ticks than a page may hold objects make a page refused anyway: not numbered.
    if (!fitted.lattice.valid() || !description.axes || !description.numbers
        || qint64(fitted.lattice.columns) + fitted.lattice.rows > drawcost::kMaxObjectsPerPage)
        return fitted;
    fitted.style = chooseStyle(description, fitted.lattice);
    const AxesPlan plan = planAxes(description, fitted.lattice, fitted.style);
    double reachX = ink + extraX, reachY = ink + extraY;
    for (const AxisNumber &n : plan.numbers) {
        const QRectF box = plan.box(n);
        if (n.axis == AxisNumber::Axis::X)
            reachX = std::max(reachX, box.width() / 2);
        else if (n.axis == AxisNumber::Axis::Y)
            reachY = std::max(reachY, box.bottom() - n.ink.center().y());
    }
    if (const Lattice roomy = fitInside(description, region, reachX, reachY); roomy.valid())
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

// The ink of the axes, their arrowheads and ticks (numbers aside), sheet mm.
QRectF axesInk(const AxesPlan &a, const Lattice &l)
{
    const double p = l.pitchMm, h = l.rowStepMm;
    const double left = l.x(0), right = l.x(l.lastU()), top = l.y(0), bottom = l.y(l.rows - 1);
    QRectF ink(QPointF(left, top), QPointF(right, bottom));
    ink |= QRectF(QPointF(right - a.arrow, a.oy - a.arrow / 2), QPointF(right, a.oy + a.arrow / 2));
    ink |= QRectF(QPointF(a.ox - a.arrow / 2, top), QPointF(a.ox + a.arrow / 2, top + a.arrow));
    if (!a.xs.empty()) {
        const auto [lo, hi] = std::minmax_element(a.xs.begin(), a.xs.end());
        ink |= QRectF(QPointF(a.ox + *lo * p, a.oy - a.tick), QPointF(a.ox + *hi * p, a.oy + a.tick));
    }
    if (!a.ys.empty()) {
        const auto [lo, hi] = std::minmax_element(a.ys.begin(), a.ys.end());
        ink |= QRectF(QPointF(a.ox - a.tick, a.oy - *hi * h), QPointF(a.ox + a.tick, a.oy - *lo * h));
    }
    return ink.adjusted(-a.width / 2, -a.width / 2, a.width / 2, a.width / 2);
}

// In a region whose margin may be nothing, the axes' ticks and arrowheads (which reach past the
// lattice when the origin lies on its edge) get room too: the lattice is refitted with their
// overhang added to the ink's reach. The ruler is never drawn in a region.
Fitted fitRegion(const Description &description, const QRectF &region)
{
    Fitted fitted = fitWithNumbers(description, region);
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
        fitted = fitWithNumbers(description, region, extraX, extraY);
    }
    fitted.lattice.columns = fitted.lattice.rows = 0;
    return fitted;
}

Description withoutRuler(Description description)
{
    description.ruler = false;
    return description;
}

} // namespace

Lattice fit(const Description &description)
{
    return fitWithNumbers(description, sheetRect(description)).lattice;
}

Lattice fit(const Description &description, const QRectF &regionMm)
{
    return fitRegion(withoutRuler(description), regionMm).lattice;
}

namespace {

// The calibration ruler, in mm: label, bar and ticks stacked upwards from the sheet's edge.
constexpr double kRulerEdgeMm = 5.0;       // sheet edge to the label's bottom, clear of printers' dead strip
constexpr double kRulerLabelMm = 5.0;      // height of the label's box
constexpr double kRulerLabelGapMm = 0.5;   // label's top to the bar
constexpr double kRulerLineMm = 0.15;
constexpr std::array<double, 3> kRulerTickMm{1.5, 2.5, 3.5};   // millimetre, half-centimetre, centimetre
const QString kRulerLabel = QStringLiteral("Bu çizgi 10 cm olmalı");

// The ruler's label: 10 pt characters are about 7.8 layout units wide.
constexpr double kCharWidthLu = 7.8;

double lu(double mm) { return units::mmToLayout(mm); }

QString number(double value)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(value, 'g', QLocale::FloatingPointShortest);
}

PageColor toneOf(const Description &description)
{
    return description.color == kBlack ? clBlack : PageColor::rgb(description.color);
}

bool validPaperCode(int code)
{
    return code == paper::kLetter || code == paper::kLegal || code == paper::kA3 || code == paper::kA4
           || code == paper::kA5 || code == paper::kCustom;
}

// Builds the objects of a page, in sheet millimetres; every box goes into layout units from the
// page origin (the sheet corner plus the margin) in one step, so the renderer's rounding to
// device pixels is the only error.
class Builder
{
public:
    /// inner: where the numbers' ink stays (the region less the margins), sheet mm; origin: the
    /// page origin the objects are laid out from, sheet mm.
    Builder(const Description &description, const Lattice &lattice, NumberStyle style, const QRectF &inner,
            QPointF origin)
        : m_description(description), m_lattice(lattice), m_ox(origin.x()), m_oy(origin.y()), m_inner(inner),
          m_tone(toneOf(description)),
          m_axes(planAxes(description, lattice, style))
    {
        // Numbers that would cross the margins are left out (only where the lattice had no room for them).
        std::erase_if(m_axes.numbers, [&](const AxisNumber &n) { return !insideMargins(m_axes.box(n)); });
        for (const AxisNumber &n : m_axes.numbers) {
            m_knockOuts.push_back(n.ink.adjusted(-kKnockOutMm, -kKnockOutMm, kKnockOutMm, kKnockOutMm));
            m_numbersArea[n.axis == AxisNumber::Axis::X ? 0 : 1] |= m_knockOuts.back();
        }
    }

    std::vector<PageObject> build(qint64 expected)
    {
        m_objects.reserve(std::size_t(expected));
        switch (m_description.kind) {
        case Kind::Square:
        case Kind::Isometric: addDots(); break;
        case Kind::SquareLines: addSquareLines(); break;
        case Kind::TriangleLines: addTriangleLines(); break;
        }
        if (m_description.axes && !isDots(m_description.kind))
            addKnockOuts();
        if (m_description.axes)
            addAxes();
        if (m_description.ruler)
            addRuler();
        return std::move(m_objects);
    }

private:
    double x(int u) const { return m_lattice.x(u); }
    double y(int r) const { return m_lattice.y(r); }

    QString nextName(const char *stem, int &counter) { return QLatin1String(stem) + QString::number(++counter); }

    void dot(double cx, double cy, double d)
    {
        TfrxShapeView shape;
        shape.Name = nextName("Shape", m_shapes);
        shape.Left = lu(cx - m_ox - d / 2);
        shape.Top = lu(cy - m_oy - d / 2);
        shape.Width = shape.Height = lu(d);
        shape.Shape = ShapeKind::skEllipse;
        shape.Color = m_tone;
        shape.Frame.Color = clNone;
        m_objects.push_back(std::move(shape));
    }

    // A straight stroke from (x1, y1) to (x2, y2), sheet mm: an edge line when it runs along an
    // axis, else a diagonal (a negative height for one rising to the right). x1 <= x2.
    void line(double x1, double y1, double x2, double y2, double widthMm, PageColor color)
    {
        TfrxLineView l;
        l.Name = nextName("Line", m_lines);
        l.Left = lu(x1 - m_ox);
        l.Top = lu(std::min(y1, y2) - m_oy);
        l.Frame.Color = color;
        l.Frame.Width = lu(widthMm);
        if (y1 == y2) {
            l.Width = lu(x2 - m_ox) - l.Left;
            l.Frame.Typ = FrameType::ftTop;
        } else if (x1 == x2) {
            l.Height = lu(std::max(y1, y2) - m_oy) - l.Top;
            l.Frame.Typ = FrameType::ftLeft;
        } else {
            l.Diagonal = true;
            l.Top = lu(y1 - m_oy);
            l.Width = lu(x2 - m_ox) - l.Left;
            l.Height = lu(y2 - m_oy) - l.Top;
        }
        m_objects.push_back(std::move(l));
    }

    void latticeLine(int u1, int r1, int u2, int r2, bool major)
    {
        line(x(u1), y(r1), x(u2), y(r2), major ? m_description.lineMm * kMajorLineFactor : m_description.lineMm, m_tone);
    }

    bool major(int steps) const { return m_description.majorEvery > 0 && steps % m_description.majorEvery == 0; }

    void memo(double leftMm, double topMm, double widthLu, double heightLu, const QString &text)
    {
        TfrxMemoView m;
        m.Name = nextName("Memo", m_memos);
        m.Left = lu(leftMm - m_ox);
        m.Top = lu(topMm - m_oy);
        m.Width = widthLu;
        m.Height = heightLu;
        m.Memo = text;
        m_objects.push_back(std::move(m));
    }

    // Dots a number would cross are left out, whole.
    void addDots()
    {
        const int lastU = m_lattice.lastU();
        const double d = m_description.dotMm;
        for (int r = 0; r < m_lattice.rows; ++r)
            for (int u = m_lattice.firstU(r); u <= lastU; u += 2)
                if (!underNumber(x(u), y(r), d / 2))
                    dot(x(u), y(r), d);
    }

    bool underNumber(double cx, double cy, double radius) const
    {
        const auto meets = [&](const QRectF &r) {
            const double dx = cx - std::clamp(cx, r.left(), r.right()), dy = cy - std::clamp(cy, r.top(), r.bottom());
            return dx * dx + dy * dy < radius * radius;
        };
        return !m_knockOuts.empty() && (meets(m_numbersArea[0]) || meets(m_numbersArea[1]))
               && std::any_of(m_knockOuts.begin(), m_knockOuts.end(), meets);
    }

    // A view over a rectangle of the sheet (mm).
    void place(ViewBase &view, const QRectF &box) const
    {
        view.Left = lu(box.left() - m_ox);
        view.Top = lu(box.top() - m_oy);
        view.Width = lu(box.right() - m_ox) - view.Left;
        view.Height = lu(box.bottom() - m_oy) - view.Top;
    }

    // White under every number on line grids, over the lines and under the axes.
    void addKnockOuts()
    {
        for (const QRectF &r : m_knockOuts) {
            TfrxShapeView shape;
            shape.Name = nextName("Shape", m_shapes);
            place(shape, r);
            shape.Shape = ShapeKind::skRectangle;
            shape.Color = PageColor::rgb(0xffffff);
            shape.Frame.Color = clNone;
            m_objects.push_back(std::move(shape));
        }
    }

    // Minor lines first, heavier ones over them.
    void addSquareLines()
    {
        const int lastU = m_lattice.lastU(), lastR = m_lattice.rows - 1;
        for (bool heavy : {false, true}) {
            for (int u = 0; u <= lastU; u += 2)
                if (major((u - m_lattice.originU) / 2) == heavy)
                    latticeLine(u, 0, u, lastR, heavy);
            for (int r = 0; r <= lastR; ++r)
                if (major(r - m_lattice.originRow) == heavy)
                    latticeLine(0, r, lastU, r, heavy);
        }
    }

    // Rows, lines rising to the right (u + r constant) and falling (u - r constant), each from
    // its first lattice point inside the fitted rectangle to its last.
    void addTriangleLines()
    {
        const int U = m_lattice.lastU(), R = m_lattice.rows - 1;
        const int ou = m_lattice.originU, orow = m_lattice.originRow;
        for (bool heavy : {false, true}) {
            for (int r = 0; r <= R; ++r) {
                const int first = m_lattice.firstU(r), last = U - first;
                if (first < last && major(r - orow) == heavy)
                    latticeLine(first, r, last, r, heavy);
            }
            for (int k = 0; k <= U + R; k += 2) {
                const int rMin = std::max(0, k - U), rMax = std::min(R, k);
                if (rMin < rMax && major((k - ou - orow) / 2) == heavy)
                    latticeLine(k - rMax, rMax, k - rMin, rMin, heavy);
            }
            for (int k = -R + (R % 2); k <= U; k += 2) {
                const int rMin = std::max(0, -k), rMax = std::min(R, U - k);
                if (rMin < rMax && major((k - ou + orow) / 2) == heavy)
                    latticeLine(k + rMin, rMin, k + rMax, rMax, heavy);
            }
        }
    }

    static double textWidthLu(const QString &text) { return text.size() * kCharWidthLu; }

    bool insideMargins(const QRectF &box) const
    {
        constexpr double kHair = 1e-9;
        return box.left() >= m_inner.left() - kHair && box.top() >= m_inner.top() - kHair
               && box.right() <= m_inner.right() + kHair && box.bottom() <= m_inner.bottom() + kHair;
    }

    // Black, whatever the grid's tone: the axes, arrowheads at their positive ends, and a tick at
    // every step; then the numbers.
    void addAxes()
    {
        const AxesPlan &a = m_axes;
        const double w = a.width, p = m_lattice.pitchMm, h = m_lattice.rowStepMm;
        const double left = x(0), right = x(m_lattice.lastU());
        const double top = y(0), bottom = y(m_lattice.rows - 1);
        const double ox = a.ox, oy = a.oy, arrow = a.arrow;

        line(left, oy, right, oy, w, clBlack);
        line(ox, top, ox, bottom, w, clBlack);
        line(right - arrow, oy - arrow / 2, right, oy, w, clBlack);
        line(right - arrow, oy + arrow / 2, right, oy, w, clBlack);
        line(ox - arrow / 2, top + arrow, ox, top, w, clBlack);
        line(ox, top, ox + arrow / 2, top + arrow, w, clBlack);
        for (int i : a.xs)
            line(ox + i * p, oy - a.tick, ox + i * p, oy + a.tick, w, clBlack);
        for (int j : a.ys)
            line(ox - a.tick, oy - j * h, ox + a.tick, oy - j * h, w, clBlack);

        for (const AxisNumber &n : a.numbers) {
            const QRectF box = a.box(n);
            TfrxMemoView m;
            m.Name = nextName("Memo", m_memos);
            place(m, box);
            m.Memo = n.text;
            m.FontSize = a.style.facePt;
            m.HAlign = n.axis == AxisNumber::Axis::X ? HAlignment::haCenter : HAlignment::haRight;
            m_objects.push_back(std::move(m));
        }
    }

    void addRuler()
    {
        const QSizeF sheet = sheetSize(m_description);
        const double start = (sheet.width() - kRulerLengthMm) / 2;
        const double bar = sheet.height() - kRulerEdgeMm - kRulerLabelMm - kRulerLabelGapMm;
        line(start, bar, start + kRulerLengthMm, bar, kRulerLineMm, clBlack);
        for (int mm = 0; mm <= int(kRulerLengthMm); ++mm) {
            const double length = kRulerTickMm[mm % 10 == 0 ? 2 : mm % 5 == 0 ? 1 : 0];
            line(start + mm, bar - length, start + mm, bar, kRulerLineMm, clBlack);
        }
        memo(start, bar + kRulerLabelGapMm, textWidthLu(kRulerLabel) + 4 * kTextInsetLu, lu(kRulerLabelMm),
             kRulerLabel);
    }

    const Description &m_description;
    const Lattice &m_lattice;
    const double m_ox, m_oy;
    const QRectF m_inner;
    const PageColor m_tone;
    AxesPlan m_axes;
    std::vector<QRectF> m_knockOuts;   // sheet mm
    std::array<QRectF, 2> m_numbersArea;   // around those along x, and around the others
    std::vector<PageObject> m_objects;
    int m_shapes = 0;
    int m_lines = 0;
    int m_memos = 0;
};

// The lattice's own objects, counted without building them.
qint64 latticeObjectCount(const Description &description, const Lattice &lattice)
{
    const qint64 rows = lattice.rows, columns = lattice.columns;
    switch (description.kind) {
    case Kind::Square: return rows * columns;
    case Kind::Isometric: return rows * columns - rows / 2;
    case Kind::SquareLines: return rows + columns;
    case Kind::TriangleLines: return rows + 2 * (rows + columns);
    }
    return 0;
}

struct Checked
{
    Status status;
    Field field = Field::Kind;
};

Checked fault(Field field, const QString &message) { return {fail(message), field}; }

// The settings' ranges, then room for a cell: on the whole sheet (region null) or in the region.
Checked checkSettings(const Description &description, const QRectF *region)
{
    const auto outside = [](double v, double min, double max) { return !std::isfinite(v) || v < min || v > max; };
    if (description.kind != Kind::Square && description.kind != Kind::Isometric && description.kind != Kind::SquareLines
        && description.kind != Kind::TriangleLines)
        return fault(Field::Kind, QStringLiteral("Izgara türü bilinmiyor; \"kare\", \"izometrik\", \"kareli\" ya da "
                                                 "\"ucgen\" olmalı."));
    if (outside(description.pitchMm, kMinPitchMm, kMaxPitchMm))
        return fault(Field::Pitch, QStringLiteral("Aralık %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                       .arg(number(kMinPitchMm), number(kMaxPitchMm), number(description.pitchMm)));
    if (isDots(description.kind)) {
        if (outside(description.dotMm, kMinDotMm, kMaxDotMm))
            return fault(Field::Dot, QStringLiteral("Nokta çapı %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                         .arg(number(kMinDotMm), number(kMaxDotMm), number(description.dotMm)));
        if (description.dotMm >= description.pitchMm / 2)
            return fault(Field::Dot, QStringLiteral("Nokta çapı aralığın yarısından küçük olmalı (aralık %1 mm iken "
                                                    "%2 mm'den küçük; verilen: %3 mm).")
                                         .arg(number(description.pitchMm), number(description.pitchMm / 2), number(description.dotMm)));
    } else if (outside(description.lineMm, kMinLineMm, kMaxLineMm)) {
        return fault(Field::Line, QStringLiteral("Çizgi kalınlığı %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                      .arg(number(kMinLineMm), number(kMaxLineMm), number(description.lineMm)));
    }
    if (description.majorEvery < 0 || description.majorEvery > kMaxMajorEvery)
        return fault(Field::Major, QStringLiteral("Kalın çizgi sıklığı 0-%1 kare arasında olmalı (0: kalın çizgi yok; "
                                                  "verilen: %2).")
                                       .arg(kMaxMajorEvery)
                                       .arg(description.majorEvery));
    if (description.color > 0xffffffu)
        return fault(Field::Color, QStringLiteral("Renk #RRGGBB biçiminde olmalı (verilen: 0x%1).")
                                       .arg(description.color, 0, 16));
    if (!validPaperCode(description.paperSize))
        return fault(Field::Paper, QStringLiteral("Kâğıt boyutu bilinmiyor (kod: %1); A3, A4, A5, Letter, Legal ya da "
                                                  "özel olmalı.")
                                       .arg(description.paperSize));
    if (description.paperSize == paper::kCustom
        && (outside(description.customSizeMm.width(), papersettings::kMinPaperMm, papersettings::kMaxPaperMm)
            || outside(description.customSizeMm.height(), papersettings::kMinPaperMm, papersettings::kMaxPaperMm)))
        return fault(Field::Size, QStringLiteral("Özel kâğıdın eni ve boyu %1-%2 mm arasında olmalı "
                                                 "(verilen: %3 x %4 mm).")
                                      .arg(number(papersettings::kMinPaperMm), number(papersettings::kMaxPaperMm),
                                           number(description.customSizeMm.width()), number(description.customSizeMm.height())));
    if (outside(description.marginMm, 0.0, kMaxMarginMm))
        return fault(Field::Margin, QStringLiteral("Kenar boşluğu 0-%1 mm arasında olmalı (verilen: %2 mm).")
                                        .arg(number(kMaxMarginMm), number(description.marginMm)));
    // Numbers are written at the axes' ticks; a page that asks for them alone would show neither.
    if (description.numbers && !description.axes)
        return fault(Field::Numbers, QStringLiteral("Sayılar yalnızca eksenlerle birlikte yazılır: sayılar için "
                                                    "eksenleri de açın."));
    const QSizeF sheet = sheetSize(description);
    if (description.ruler && sheet.width() < kRulerMinSheetWidthMm)
        return fault(description.paperSize == paper::kCustom ? Field::Size : Field::Paper,
                     QStringLiteral("10 cm'lik cetvel için kâğıt en az %1 mm geniş olmalı (verilen: %2 mm).")
                         .arg(number(kRulerMinSheetWidthMm), number(sheet.width())));
    if (region) {
        const QRectF r = *region;
        constexpr double kHair = 1e-9;
        const bool finite = std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width())
                            && std::isfinite(r.height());
        if (!finite || !(r.width() > 0 && r.height() > 0) || r.left() < -kHair || r.top() < -kHair
            || r.right() > sheet.width() + kHair || r.bottom() > sheet.height() + kHair)
            return fault(Field::Size, QStringLiteral("Izgaranın alanı kâğıdın içinde olmalı (alan: %1, %2 konumunda "
                                                     "%3 x %4 mm; kâğıt %5 x %6 mm).")
                                          .arg(number(r.left()), number(r.top()), number(r.width()), number(r.height()),
                                               number(sheet.width()), number(sheet.height())));
        if (!fitRegion(description, r).lattice.valid())
            return fault(Field::Margin, QStringLiteral("Izgaranın alanında kenar boşlukları içinde bir göze bile yer "
                                                       "yok: alan %1 x %2 mm, kenar boşluğu %3 mm, aralık %4 mm. Kenar "
                                                       "boşluğunu ya da aralığı küçültün.")
                                            .arg(number(r.width()), number(r.height()), number(description.marginMm),
                                                 number(description.pitchMm)));
        return {};
    }
    // The numbers' room at the lattice's edges is never what leaves no cell (see fitWithNumbers).
    if (const double ink = inkReachMm(description); !fitInside(description, sheetRect(description), ink, ink).valid()) {
        QString room = QStringLiteral("Kenar boşlukları içinde bir göze bile yer yok: kâğıt %1 x %2 mm, kenar boşluğu "
                                      "%3 mm, aralık %4 mm.")
                           .arg(number(sheet.width()), number(sheet.height()), number(description.marginMm),
                                number(description.pitchMm));
        if (description.ruler && verticalGapMm(description) > description.marginMm)
            room += QStringLiteral(" Cetvel için altta ve üstte %1 mm ayrılır.").arg(number(kRulerRoomMm));
        return fault(Field::Margin, room + QStringLiteral(" Kenar boşluğunu ya da aralığı küçültün."));
    }
    return {};
}

QString tooDense(const QString &why)
{
    return QStringLiteral("Bu ayarlarla sayfa çizilemeyecek kadar kalabalık (%1). Aralığı büyütün ya da daha küçük "
                          "bir kâğıt seçin.")
        .arg(why);
}

// The sheet a page of the description lies on: paper, orientation and margins, no objects.
PreparedPage emptyPage(const Description &description)
{
    PreparedPage page;
    const QSizeF sheet = sheetSize(description);
    page.PaperSize = description.paperSize;
    page.PaperWidth = sheet.width();
    page.PaperHeight = sheet.height();
    // The file reader holds the orientation to the sheet as it lies; a square sheet keeps the choice.
    const bool landscape = sheet.width() > sheet.height() || (sheet.width() == sheet.height() && description.landscape);
    page.Orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = description.marginMm;
    return page;
}

Status refuse(Field *field, Field which, const QString &message)
{
    if (field)
        *field = which;
    return fail(message);
}

// The grid's objects on `page` (whose paper is the description's): on the whole sheet when region
// is null, else fitted into the region and laid out from origin. page.Objects receives them.
Status generate(const Description &description, const QRectF *region, QPointF origin, PreparedPage &page, Field *field)
{
    if (const Checked checked = checkSettings(description, region); !checked.status)
        return refuse(field, checked.field, checked.status.error());
    const Fitted fitted = region ? fitRegion(description, *region) : fitWithNumbers(description, sheetRect(description));
    const Lattice &lattice = fitted.lattice;
    // Refused before building, so a huge custom sheet costs nothing.
    const qint64 count = latticeObjectCount(description, lattice);
    if (count > drawcost::kMaxObjectsPerPage)
        return refuse(field, Field::Pitch, tooDense(QStringLiteral("%1 nesne; bir sayfada en çok %2 olabilir")
                                                        .arg(count)
                                                        .arg(drawcost::kMaxObjectsPerPage)));

    // The lattice, the axes' lines, ticks, numbers and their white (at most three per column and
    // row) and the ruler.
    const qint64 expected = count + (description.axes ? 7 + 3 * (qint64(lattice.columns) + lattice.rows) : 0)
                            + (description.ruler ? int(kRulerLengthMm) + 3 : 0);
    const QRectF inner = innerRect(description, region ? *region : sheetRect(description));
    page.Objects = Builder(description, lattice, fitted.style, inner, origin).build(expected);
    // The file reader estimates every page it opens; a page whose cost is bounded under the
    // budget from its sizes alone passes that check for sure and skips the slower estimate.
    double bound = 0;
    for (const PageObject &object : page.Objects)
        bound += drawcost::bound(object);
    const bool surelyCheap = page.Objects.size() <= std::size_t(drawcost::kMaxObjectsPerPage)
                             && bound * (1 + 1e-9) <= drawcost::kBudget;
    if (const Status cost = surelyCheap ? Status{} : drawcost::checkPage(page); !cost)
        return refuse(field, Field::Pitch, tooDense(cost.error()));
    return {};
}

Result<PreparedPage> generatePage(const Description &description, Field *field)
{
    PreparedPage page = emptyPage(description);
    const QPointF origin(description.marginMm, description.marginMm);
    if (const Status built = generate(description, nullptr, origin, page, field); !built)
        return fail(built.error());
    page.Grid = description;
    return page;
}

} // namespace

Status validate(const Description &description, Field *field)
{
    if (Result<PreparedPage> page = generatePage(description, field); !page)
        return fail(page.error());
    return {};
}

Result<PreparedPage> buildPage(const Description &description)
{
    return generatePage(description, nullptr);
}

Result<std::vector<PageObject>> buildObjects(const Description &description, const QRectF &regionMm,
                                             QPointF pageOriginMm, Field *field)
{
    const Description inRegion = withoutRuler(description);
    PreparedPage page = emptyPage(inRegion);
    // The cost check measures the objects on the sheet from the same origin as they will lie.
    page.LeftMargin = pageOriginMm.x();
    page.TopMargin = pageOriginMm.y();
    if (const Status built = generate(inRegion, &regionMm, pageOriginMm, page, field); !built)
        return fail(built.error());
    return std::move(page.Objects);
}

Description describe(const PreparedPage &page)
{
    if (page.Grid)
        return *page.Grid;
    Description description;
    description.paperSize = paper::kA4;
    description.customSizeMm = paper::portraitSize(paper::kA4);
    description.marginMm = std::clamp(std::max({page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin}), 0.0,
                               kMaxMarginMm);

    // Dot centres by row (layout units), from the filled ellipses.
    std::map<double, std::vector<double>> rows;
    double dotLu = 0;
    for (const PageObject &object : page.Objects) {
        const auto *shape = std::get_if<TfrxShapeView>(&object);
        if (!shape || shape->Shape != ShapeKind::skEllipse || !shape->Visible)
            continue;
        rows[shape->Top + shape->Height / 2].push_back(shape->Left + shape->Width / 2);
        dotLu = std::max(dotLu, shape->Width);
    }
    double pitchLu = 0;
    for (auto &[y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (const double d = xs[i] - xs[i - 1]; d > 1e-6 && (pitchLu == 0 || d < pitchLu))
                pitchLu = d;
    }
    if (pitchLu > 0) {
        description.pitchMm = std::clamp(units::layoutToMm(pitchLu), kMinPitchMm, kMaxPitchMm);
        description.dotMm = std::clamp(units::layoutToMm(dotLu), kMinDotMm,
                                std::min(kMaxDotMm, std::nextafter(description.pitchMm / 2, 0.0)));
        // Isometric when the second row starts half a pitch along from the first.
        if (rows.size() >= 2) {
            const double first = rows.begin()->second.front(), second = std::next(rows.begin())->second.front();
            const double shift = std::fmod(std::abs(second - first), pitchLu);
            if (std::abs(shift - pitchLu / 2) < pitchLu / 8)
                description.kind = Kind::Isometric;
        }
    }
    description.axes = std::any_of(page.Objects.begin(), page.Objects.end(), [](const PageObject &object) {
        return std::holds_alternative<TfrxLineView>(object) && viewOf(object).Visible;
    });
    return description;
}

Description refitted(Description description, const PaperSettings &paper)
{
    description.paperSize = paper.PaperSize;
    description.landscape = paper.Orientation == PrinterOrientation::poLandscape;
    if (paper.PaperSize == paper::kCustom)
        description.customSizeMm = description.landscape ? QSizeF(paper.PaperHeight, paper.PaperWidth)
                                           : QSizeF(paper.PaperWidth, paper.PaperHeight);
    description.marginMm = std::max({paper.LeftMargin, paper.RightMargin, paper.TopMargin, paper.BottomMargin});
    return description;
}

qint64 latticeObjectCount(const Description &description)
{
    const Lattice lattice = fit(description);
    return lattice.valid() ? latticeObjectCount(description, lattice) : 0;
}

} // namespace grid
