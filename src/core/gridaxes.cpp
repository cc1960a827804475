/*
 * Lays out and draws the coordinate axes over a lattice: strokes, arrowheads, ticks and numbers.
 * Everything is first worked out in sheet millimetres as an AxesPlan, with number widths estimated
 * from per-character factors rather than measured. chooseStyle runs planAxes for one candidate
 * style after another until numbersApart accepts the result. The Builder methods then turn the
 * stored plan and knock-out rectangles into page objects. A turned lattice goes through axesView
 * first, in planning, in axesInk and in drawing alike, so tick indices mean the same in all three.
 */
#include "gridbuilder.h"
#include "gridparts.h"

#include <algorithm>
#include <cmath>

namespace grid::detail {

double emMm(double facePt) { return units::layoutToMm(facePt * units::kLayoutUnitsPerInch / units::kPointsPerInch); }

// An estimate, not a font measurement: digits and π count kDigitEm, any other character kMinusEm.
// "-12" is thus (kMinusEm + 2 * kDigitEm) * em wide.
double textWidthMm(const QString &text, double em)
{
    double width = 0;
    for (QChar c : text)
        width += (c.isDigit() || c == QChar(0x03c0) ? kDigitEm : kMinusEm) * em;
    return width;
}

// Works backwards from where the ink should appear to the memo's rectangle: the text inset is
// added on every side, and the top rises by a further kInkTopEm of an em.
QRectF textBox(const QRectF &ink, double em)
{
    const double inset = units::layoutToMm(kTextInsetLu), top = units::layoutToMm(kTextTopLu);
    return ink.adjusted(-inset, -top - kInkTopEm * em, inset, top);
}

QRectF scaleInk(const QString &text, QPointF centre)
{
    const double em = emMm(kScaleFacePt);
    const QSizeF size(textWidthMm(text, em), kInkHeightEm * em);
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

// Must use the same face size as scaleInk, or the box would no longer put the text over the ink
// rectangle computed there.
QRectF scaleBox(const ScaleNumber &number) { return textBox(number.ink, emMm(kScaleFacePt)); }

// A gap along one direction is enough, so boxes side by side pass even when level with each other.
// The hair lets boxes exactly the gap apart pass despite rounding.
bool apartBy(const QRectF &a, const QRectF &b, double gap)
{
    constexpr double kHair = 1e-9;
    return a.right() + gap <= b.left() + kHair || b.right() + gap <= a.left() + kHair || a.bottom() + gap <= b.top() + kHair
           || b.bottom() + gap <= a.top() + kHair;
}

// Swaps the roles of rows and points for a turned lattice, so the code for axes need only know the
// upright case; other lattices come back unchanged.
Lattice axesView(const Lattice &lattice)
{
    if (!lattice.turned)
        return lattice;
    // Across the sheet a tick for every row of the turned lattice (points on the axis at every
    // second one), up it a tick for every point of the origin's row, a pitch apart.
    Lattice view;
    const int first = lattice.firstU(lattice.originRow);
    view.pitchMm = lattice.rowStepMm;
    view.rowStepMm = lattice.pitchMm;
    view.columns = lattice.rows;
    // Points of one row lie two u apart: with first 1 and last 9 there are (9 - 1) / 2 + 1 = 5
    // rows, and an originU of 5 becomes row 2.
    view.rows = (lattice.lastU(lattice.originRow) - first) / 2 + 1;
    view.left = lattice.y(0);
    view.top = lattice.x(first);
    view.originU = 2 * lattice.originRow;
    view.originRow = (lattice.originU - first) / 2;
    return view;
}

// The style affects more than the numbers: a larger face needs more room beside the arrowheads,
// which can drop the outermost ticks. A plan therefore has to be made anew for each style.
AxesPlan planAxes(const Description &description, const Lattice &turnedOrNot, NumberStyle style)
{
    const Lattice lattice = axesView(turnedOrNot);
    AxesPlan plan;
    const double p = lattice.pitchMm, h = lattice.rowStepMm;
    plan.width = axisWidthMm(description);
    // Every tick shows past the axis' stroke and past the dot it crosses.
    const double dotRadius = isDots(description.kind) ? description.dotMm / 2 : 0.0;
    // On a line grid with a 5 mm pitch and a thin axis this gives 0.75 mm either side of the axis;
    // dots 2 mm across raise it to 1 + 0.3 = 1.3 mm.
    plan.tick = std::max({std::clamp(0.15 * p, 0.75, 1.5), dotRadius + 0.3, plan.width / 2 + 0.5});
    plan.arrow = std::max(std::clamp(0.8 * p, 2.0, 4.0), 3 * plan.width);
    plan.clear = plan.tick + kAxisGapMm;
    // Clears only the axis stroke and the origin's dot, not the ticks, so "0" can sit closer in
    // than the other numbers.
    plan.clearZero = std::max(plan.width / 2, dotRadius) + kAxisGapMm;
    plan.ox = lattice.x(lattice.originU);
    plan.oy = lattice.y(lattice.originRow);
    plan.style = style;
    const double left = lattice.x(0), right = lattice.x(lattice.lastU()), top = lattice.y(0);
    const double em = plan.em(), inkHeight = kInkHeightEm * em;
    const bool numbered = style.every > 0;

    // No tick (nor its number) under an arrowhead.
    const int firstI = int(std::ceil((left - plan.ox) / p - 1e-9));
    // The 1e-9 keeps a tick lying exactly on the lattice's edge when the division comes out a hair
    // short, such as 5.9999999999 for 6.
    const int lastI = int(std::floor((right - plan.ox) / p + 1e-9));
    const double widestX = std::max(textWidthMm(QString::number(firstI), em), textWidthMm(QString::number(lastI), em));
    const double xClear = plan.arrow + (numbered ? std::max(0.5, widestX / 2 + kAxisGapMm) : 0.5);
    const double yClear = plan.arrow + (numbered ? std::max(0.5, inkHeight / 2 + kAxisGapMm) : 0.5);
    for (int i = firstI; i <= lastI; ++i)
        if (i != 0 && right - (plan.ox + i * p) >= xClear - 1e-9)
            plan.xs.push_back(i);
    // Rows run down the sheet while values grow upwards, so ys is filled from the highest value to
    // the lowest. numbersApart relies on such steady order along each axis.
    for (int r = 0; r < lattice.rows; ++r)
        if (r != lattice.originRow && lattice.y(r) - top >= yClear - 1e-9)
            plan.ys.push_back(lattice.originRow - r);
    if (!numbered)
        return plan;

    // Below the x axis, centred on the ticks; left of the y axis, level with them; "0" tucked into
    // the corner between, nearer the origin than the others so that it never reads as part of "-1".
    using Axis = AxisNumber::Axis;
    for (int i : plan.xs) {
        // The remainder is zero for negative multiples too, so the numbered ticks are counted from
        // the origin both ways: with every = 5, -10, -5, 5 and 10.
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
    // Only the ticks at -1 border this corner, and either may be absent, for instance when the
    // origin lies on the lattice's edge.
    if (std::find(plan.xs.begin(), plan.xs.end(), -1) != plan.xs.end())
        cornerTicks.emplace_back(plan.ox - p - w / 2, plan.oy - plan.tick, w, 2 * plan.tick);
    if (std::find(plan.ys.begin(), plan.ys.end(), -1) != plan.ys.end())
        cornerTicks.emplace_back(plan.ox - plan.tick, plan.oy + h - w / 2, 2 * plan.tick, w);
    const QString zero = QStringLiteral("0");
    const double zeroWidth = textWidthMm(zero, em);
    QRectF zeroInk;
    // Tried from nearest to farthest: tucked in both ways, moved left, moved down, then both. If
    // none clears the ticks, the last and farthest stays.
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
            // A number below the x axis may not reach into the band plan.clear wide on either side
            // of the y axis, where it would run into that axis or its ticks.
            if (n.ink.left() < plan.ox + plan.clear - 1e-9 && n.ink.right() > plan.ox - plan.clear + 1e-9)
                return false;
            // Comparing with the previous number is enough, because planAxes adds each axis'
            // numbers in order along it.
            if (previousX && !apart(previousX->ink, n.ink))
                return false;
            previousX = &n;
            // Only numbers reaching the area spanned by the y axis' numbers and "0" can meet them;
            // the rest skip the pairwise test below.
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
    // Pairs on the same axis were already compared above as neighbours.
    for (std::size_t a = 0; a < corner.size(); ++a)
        for (std::size_t b = a + 1; b < corner.size(); ++b)
            if (corner[a]->axis != corner[b]->axis && !apart(corner[a]->ink, corner[b]->ink))
                return false;
    return true;
}

// Thinning out is the last resort: every face size is tried at one step before the next step, so
// small numbers at an earlier step win over large ones at a later step.
NumberStyle chooseStyle(const Description &description, const Lattice &lattice)
{
    for (int every : kNumberSteps)
        for (double face = kMaxNumberFacePt; face >= kMinNumberFacePt - 1e-9; face -= kFaceStepPt)
            if (numbersApart(planAxes(description, lattice, {every, face})))
                return {every, face};
    // Returned without having passed numbersApart, so a result from here does not prove that the
    // numbers are apart.
    return {kNumberSteps.back(), kMinNumberFacePt};
}

// The ink of the axes, their arrowheads and ticks (numbers aside), sheet mm.
QRectF axesInk(const AxesPlan &a, const Lattice &turnedOrNot)
{
    const Lattice l = axesView(turnedOrNot);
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
    // The rectangles so far follow the strokes' centre lines; half the stroke width on each side
    // takes in their thickness.
    return ink.adjusted(-a.width / 2, -a.width / 2, a.width / 2, a.width / 2);
}

} // namespace grid::detail

namespace grid {

using namespace detail;

// White under every number on line grids, over the lines and under the axes.
void Builder::addKnockOuts()
{
    // The white covers the lines but not the axes only through its place in m_objects, so these
    // shapes must be appended after the lattice and before addAxes runs.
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

// Black, whatever the grid's tone: the axes, arrowheads at their positive ends, and a tick at
// every step; then the numbers.
void Builder::addAxes()
{
    const AxesPlan &a = m_axes;
    // The same view planAxes used; with the raw lattice, the steps p and h would be swapped on a
    // turned grid and the ticks would miss its points.
    const Lattice l = axesView(m_lattice);
    const double w = a.width, p = l.pitchMm, h = l.rowStepMm;
    const double left = l.x(0), right = l.x(l.lastU());
    const double top = l.y(0), bottom = l.y(l.rows - 1);
    const double ox = a.ox, oy = a.oy, arrow = a.arrow;

    line(left, oy, right, oy, w, clBlack);
    line(ox, top, ox, bottom, w, clBlack);
    // Each arrowhead is two strokes meeting at the axis' end, as wide as it is long: a 4 mm arrow
    // starts 4 mm back and 2 mm to either side.
    line(right - arrow, oy - arrow / 2, right, oy, w, clBlack);
    line(right - arrow, oy + arrow / 2, right, oy, w, clBlack);
    line(ox - arrow / 2, top + arrow, ox, top, w, clBlack);
    line(ox, top, ox + arrow / 2, top + arrow, w, clBlack);
    for (int i : a.xs)
        line(ox + i * p, oy - a.tick, ox + i * p, oy + a.tick, w, clBlack);
    // Sheet y grows downwards, hence the minus: positive j lies above the origin.
    for (int j : a.ys)
        line(ox - a.tick, oy - j * h, ox + a.tick, oy - j * h, w, clBlack);

    for (const AxisNumber &n : a.numbers) {
        const QRectF box = a.box(n);
        TfrxMemoView m;
        m.Name = nextName("Memo", m_memos);
        place(m, box);
        m.Memo = n.text;
        m.FontSize = a.style.facePt;
        // The alignment holds the edge the plan fixed: should the real glyphs differ from the
        // estimated width, x numbers stay centred on their ticks, and the others keep their
        // distance from the y axis.
        m.HAlign = n.axis == AxisNumber::Axis::X ? HAlignment::haCenter : HAlignment::haRight;
        m_objects.push_back(std::move(m));
    }
}

} // namespace grid
