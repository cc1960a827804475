/*
 * Checks drawn shapes, relates their lattice steps to a fitted lattice and turns them into page
 * objects. Two constant tables hold the ids and looks of kinds and colours and the point limits,
 * and the lookups, the checks and the drawing all read them. check() judges a shape alone; fits()
 * judges it against one lattice, and buildObjects() leaves out what fits() refuses. Shapes must
 * have passed check() before they are drawn, because the drawing code takes a shape's first point
 * without asking whether there is one. No state is kept between calls.
 */
#include "shape.h"

#include "measures.h"
#include "safetext.h"
#include "units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace shapes {

namespace {

struct KindRow
{
    Kind kind;
    const char *id;
    const char *title;
    int leastPoints;   // lattice points; a pen's are its PenPoints
    int mostPoints;
    bool text;         // may carry a text (a point's label, a label's text)
};

constexpr std::array<KindRow, 5> kKinds{{
    {Kind::Point, "nokta", "Nokta", 1, 1, true},
    {Kind::Segment, "parca", "Doğru parçası", 2, 2, false},
    {Kind::Polygon, "cokgen", "Çokgen", 3, kMaxPointsPerShape, false},
    {Kind::Text, "yazi", "Yazı", 1, 1, true},
    {Kind::Pen, "kalem", "Kalem", 2, kMaxPointsPerShape, false},
}};

// The search result is dereferenced without a test for the end, so every Kind must have a row in
// kKinds: add the row together with a new enumerator.
const KindRow &rowOf(Kind kind)
{
    return *std::find_if(kKinds.begin(), kKinds.end(), [kind](const KindRow &r) { return r.kind == kind; });
}

struct ColourRow
{
    Colour colour;
    const char *id;
    PageColor ink;
    PageColor tint;
};

constexpr std::array<ColourRow, 4> kColours{{
    {Colour::Black, "siyah", clBlack, PageColor::rgb(0xe0e0e0)},
    {Colour::Red, "kirmizi", PageColor::rgb(0xd32f2f), PageColor::rgb(0xf8d7d7)},
    {Colour::Blue, "mavi", PageColor::rgb(0x1565c0), PageColor::rgb(0xd6e4f5)},
    {Colour::Green, "yesil", PageColor::rgb(0x2e7d32), PageColor::rgb(0xd9edda)},
}};

// As with the kinds, a Colour without a row in kColours would dereference the end of the table.
const ColourRow &rowOf(Colour colour)
{
    return *std::find_if(kColours.begin(), kColours.end(), [colour](const ColourRow &r) { return r.colour == colour; });
}

// Stroke widths and the point's dot, in mm.
constexpr double kThinMm = 0.5;
constexpr double kThickMm = 1.0;
constexpr double kPointDotMm = 2.5;
// Labels: 10 pt, a box wide enough for the widest capitals; room beside the point.
constexpr double kLabelPt = 10.0;
constexpr double kLabelGapMm = 1.2;
// The measures written on the sheet: smaller than the labels, so they do not crowd the drawing.
constexpr double kMeasurePt = 7.0;

// The label's font size converted from points to layout units, the unit in which the box's
// position and size are given.
double fontUnits() { return kLabelPt * units::kLayoutUnitsPerInch / units::kPointsPerInch; }

TfrxMemoView label(const QString &text, QPointF anchor, bool beside, Colour colour)
{
    TfrxMemoView memo;
    memo.Memo = text;
    memo.FontColor = ink(colour);
    memo.FontSize = kLabelPt;
    // One whole font size per UTF-16 unit plus 6: a two-character label gets twice fontUnits()
    // plus 6.
    memo.Width = fontUnits() * text.size() + 6;
    memo.Height = fontUnits() * 1.25 + 2;
    const double gap = units::mmToLayout(kLabelGapMm);
    memo.Left = anchor.x() + gap;
    // A point's label sits above and right of its dot; a text label is centred on its point's row.
    memo.Top = beside ? anchor.y() - memo.Height / 2 : anchor.y() - gap - memo.Height;
    memo.Frame.Color = clNone;
    return memo;
}

// A measure's text box centred on its anchor (layout units), or above and right of it.
TfrxMemoView measureLabel(const QString &text, QPointF anchor, bool centred, Colour colour)
{
    TfrxMemoView memo;
    memo.Memo = text;
    memo.FontSize = kMeasurePt;
    memo.FontColor = ink(colour);
    memo.HAlign = centred ? HAlignment::haCenter : HAlignment::haLeft;
    const double font = kMeasurePt * units::kLayoutUnitsPerInch / units::kPointsPerInch;
    // Narrower than in label(): 0.6 of the font size per character, so "6 birim" (7 characters)
    // gets 4.2 font sizes plus 8.
    memo.Width = font * 0.6 * text.size() + 8;
    memo.Height = font * 1.25 + 2;
    const double gap = units::mmToLayout(kLabelGapMm);
    memo.Left = centred ? anchor.x() - memo.Width / 2 : anchor.x() + gap;
    // With an anchor at y 100, a height of 20 and a gap of 4, a centred box has its Top at 90; the
    // other has it at 76, which leaves its lower edge one gap above the anchor.
    memo.Top = centred ? anchor.y() - memo.Height / 2 : anchor.y() - gap - memo.Height;
    memo.Frame.Color = clNone;
    return memo;
}

// The view's Left and Top are the corner of the bounding box, and its Points are relative to that
// corner. The points (10, 40) and (30, 20) give Left 10, Top 20, a width and height of 20, and
// Points (0, 20) and (20, 0). The list must not be empty, since the bounds start from its first
// point.
TfrxPolyLineView polyline(const std::vector<QPointF> &points, bool closed)
{
    TfrxPolyLineView line;
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    line.Left = minX;
    line.Top = minY;
    line.Width = maxX - minX;
    line.Height = maxY - minY;
    line.Points.reserve(points.size());
    for (const QPointF &p : points)
        line.Points.push_back(p - QPointF(minX, minY));
    line.Closed = closed;
    return line;
}

// Both limits are inclusive: 4000 passes and 4000.5 does not. NaN and the infinities are refused
// as well.
bool finiteStep(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) <= kMaxStep && std::abs(p.y()) <= kMaxStep;
}

} // namespace

QString kindId(Kind kind) { return QString::fromLatin1(rowOf(kind).id); }

// The match is exact, case included: "nokta" is found, "Nokta" is not. An unknown id gives no
// value, and the caller decides what that means.
std::optional<Kind> kindFromId(const QString &id)
{
    for (const KindRow &r : kKinds)
        if (id == QLatin1String(r.id))
            return r.kind;
    return std::nullopt;
}

// Titles hold letters outside Latin-1, such as the "ğ" of "Doğru", so they are read as UTF-8,
// while the ids are plain ASCII.
QString kindTitle(Kind kind) { return QString::fromUtf8(rowOf(kind).title); }

QString colourId(Colour colour) { return QString::fromLatin1(rowOf(colour).id); }

std::optional<Colour> colourFromId(const QString &id)
{
    for (const ColourRow &r : kColours)
        if (id == QLatin1String(r.id))
            return r.colour;
    return std::nullopt;
}

QString weightId(Weight weight) { return weight == Weight::Thick ? QStringLiteral("kalin") : QStringLiteral("ince"); }

std::optional<Weight> weightFromId(const QString &id)
{
    if (id == QLatin1String("ince"))
        return Weight::Thin;
    if (id == QLatin1String("kalin"))
        return Weight::Thick;
    return std::nullopt;
}

PageColor ink(Colour colour) { return rowOf(colour).ink; }
PageColor tint(Colour colour) { return rowOf(colour).tint; }

// Only the texts of points count as used; a text label reading "A" does not block that name. Each
// search starts again at "A", so gaps are filled first: with "A" and "C" in use the result is "B".
// The loop ends because the set is finite while the rounds go on without limit.
QString nextLabel(const std::vector<Shape> &shapes)
{
    std::set<QString> used;
    for (const Shape &shape : shapes)
        if (shape.Kind == Kind::Point)
            used.insert(shape.Text);
    for (int round = 0;; ++round) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QString candidate = round == 0 ? QString(QLatin1Char(c)) : QStringLiteral("%1%2").arg(QLatin1Char(c)).arg(round);
            if (!used.count(candidate))
                return candidate;
        }
    }
}

// Stops at the first broken rule, so the message names one field. Dashed, Answer, Colour and
// Weight are not tested and may be set on any kind.
Status check(const Shape &shape)
{
    const KindRow &row = rowOf(shape.Kind);
    const bool pen = shape.Kind == Kind::Pen;
    const qsizetype points = pen ? shape.PenPoints.size() : shape.Points.size();
    // A segment with three points is refused with the range "2", a polygon with two points with "3
    // ile 2000 arasında".
    if (points < row.leastPoints || points > row.mostPoints) {
        const QString range = row.leastPoints == row.mostPoints ? QString::number(row.leastPoints)
                                                                : QStringLiteral("%1 ile %2 arasında").arg(row.leastPoints).arg(row.mostPoints);
        return fail(QStringLiteral("\"Points\" alanı: %1 şeklinde %2 nokta olmalı (verilen: %3).")
                        .arg(kindTitle(shape.Kind).toLower(), range)
                        .arg(points));
    }
    // The count above looked at one list only. The other must be empty, or the shape would carry
    // points that buildObjects() never draws.
    if (pen ? !shape.Points.empty() : !shape.PenPoints.empty())
        return fail(QStringLiteral("\"Points\" alanı: %1 şeklinin noktaları %2.")
                        .arg(kindTitle(shape.Kind).toLower(),
                             pen ? QStringLiteral("ondalık sayı çiftleridir") : QStringLiteral("tam sayı çiftleridir")));
    for (const Step &p : shape.Points) {
        if (std::abs(p.u) > kMaxStep || std::abs(p.row) > kMaxStep)
            return fail(QStringLiteral("\"Points\" alanındaki (%1, %2) noktası ızgaranın dışında: iki sayı da -%3 ile %3 "
                                       "arasında olmalı.")
                            .arg(p.u)
                            .arg(p.row)
                            .arg(kMaxStep));
    }
    for (const QPointF &p : shape.PenPoints)
        if (!finiteStep(p))
            return fail(QStringLiteral("\"Points\" alanında ızgaranın dışında bir kalem noktası var: sayılar -%1 ile %1 "
                                       "arasında olmalı.")
                            .arg(kMaxStep));
    if (!row.text && !shape.Text.isEmpty())
        return fail(QStringLiteral("\"Text\" alanı: %1 şeklinin yazısı olmaz.").arg(kindTitle(shape.Kind).toLower()));
    // Trimmed first, so a text of spaces alone is refused too. A point may have an empty text; it
    // is then drawn without a label.
    if (shape.Kind == Kind::Text && shape.Text.trimmed().isEmpty())
        return fail(QStringLiteral("\"Text\" alanı: yazı şekli boş olamaz."));
    if (shape.Text.size() > kMaxTextLength)
        return fail(QStringLiteral("\"Text\" alanı çok uzun (%1 karakter); en çok %2 karakter olabilir.")
                        .arg(shape.Text.size())
                        .arg(kMaxTextLength));
    // The text is quoted in escaped form, so the refused characters show in the message instead of
    // acting there. The length was tested before, which keeps the quotation short.
    if (safetext::hasControl(shape.Text))
        return fail(QStringLiteral("\"Text\" alanında denetim karakteri var: %1.").arg(safetext::quoted(shape.Text)));
    if (shape.Arrow && shape.Kind != Kind::Segment)
        return fail(QStringLiteral("\"Arrow\" alanı: ok ucu yalnız doğru parçasında olur."));
    if (shape.Filled && shape.Kind != Kind::Polygon)
        return fail(QStringLiteral("\"Filled\" alanı: yalnız çokgen boyanır."));
    if (shape.Measures && shape.Kind != Kind::Segment && shape.Kind != Kind::Polygon)
        return fail(QStringLiteral("\"Measures\" alanı: ölçü yalnız doğru parçasına ve çokgene yazılır."));
    return {};
}

std::optional<grid::LatticePoint> onLattice(const grid::Lattice &lattice, Step step)
{
    // Widened to 64 bits before the addition, so a large step cannot overflow int.
    const qint64 u = qint64(lattice.originU) + step.u, row = qint64(lattice.originRow) + step.row;
    // The range tests come before holds(), so it is asked only about positions inside the extent.
    // With the origin at u 24, row 17 and 35 rows, a step of 17 rows lands on row 34, the last
    // one, while 18 rows gives 35 and no point.
    if (u < 0 || row < 0 || u > lattice.widestU() || row >= lattice.rows || !lattice.holds(int(u), int(row)))
        return std::nullopt;
    return grid::LatticePoint{int(u), int(row)};
}

// Accepts fractional steps, so that freehand points and lattice points go through the same
// conversion.
QPointF sheetMm(const grid::Lattice &lattice, QPointF step)
{
    return lattice.point(lattice.originU + step.x(), lattice.originRow + step.y());
}

std::optional<Step> snap(const grid::Lattice &lattice, QPointF sheetPosition)
{
    const std::optional<grid::LatticePoint> p = lattice.nearest(sheetPosition);
    if (!p)
        return std::nullopt;
    // The reverse of the addition in onLattice(): with the origin at u 24, a nearest point at u 30
    // becomes a step of 6.
    return Step{p->u - lattice.originU, p->row - lattice.originRow};
}

// One point off the lattice is enough to refuse the whole shape.
bool fits(const Shape &shape, const grid::Lattice &lattice)
{
    if (!lattice.valid())
        return false;
    if (shape.Kind == Kind::Pen) {
        return std::all_of(shape.PenPoints.begin(), shape.PenPoints.end(), [&](QPointF p) {
            const double u = lattice.originU + p.x(), row = lattice.originRow + p.y();
            // Pen points may lie between lattice points, so only the extent is tested, edges
            // included: with 35 rows, 34 passes and 34.2 does not. NaN fails these comparisons and
            // so does not fit.
            return u >= 0 && u <= lattice.widestU() && row >= 0 && row <= lattice.rows - 1;
        });
    }
    return std::all_of(shape.Points.begin(), shape.Points.end(),
                       [&](Step p) { return onLattice(lattice, p).has_value(); });
}

QString measureText(const Shape &shape, bool triangular)
{
    // The point counts are tested again below, so a shape with too few points gives an empty text
    // instead of an index past the end.
    const std::vector<grid::LatticePoint> points(shape.Points.begin(), shape.Points.end());
    if (shape.Kind == Kind::Segment && points.size() == 2)
        return measures::lengthText(measures::length(points[0], points[1], triangular));
    if (shape.Kind == Kind::Polygon && points.size() >= 3)
        return measures::areaText(measures::area(points, triangular), triangular);
    return {};
}

// Objects keep the order of the list within under and within over, so a later shape's strokes
// follow an earlier one's. Answer is not read here: for a copy without answers, the caller has to
// take those shapes out first.
Objects buildObjects(const std::vector<Shape> &shapes, const grid::Lattice &lattice, QPointF pageOriginMm)
{
    Objects objects;
    const auto layout = [&](QPointF step) {
        // The page origin is subtracted while both positions are in millimetres; only the
        // difference is converted to layout units.
        const QPointF mm = sheetMm(lattice, step) - pageOriginMm;
        return QPointF(units::mmToLayout(mm.x()), units::mmToLayout(mm.y()));
    };
    for (const Shape &shape : shapes) {
        if (!fits(shape, lattice))
            continue;
        // The qualified name is needed because the local variable hides the function ink().
        const PageColor ink = shapes::ink(shape.Colour);
        std::vector<QPointF> points;
        if (shape.Kind == Kind::Pen) {
            for (const QPointF &p : shape.PenPoints)
                points.push_back(layout(p));
        } else {
            for (const Step &p : shape.Points)
                points.push_back(layout(QPointF(p.u, p.row)));
        }
        switch (shape.Kind) {
        case Kind::Point: {
            TfrxShapeView dot;
            const double d = units::mmToLayout(kPointDotMm);
            // Left and Top are the corner of the dot's box, so half the diameter is taken off to
            // put its centre on the point.
            dot.Left = points.front().x() - d / 2;
            dot.Top = points.front().y() - d / 2;
            dot.Width = dot.Height = d;
            dot.Shape = ShapeKind::skEllipse;
            dot.Color = ink;
            dot.Frame.Color = ink;
            objects.over.push_back(dot);
            if (!shape.Text.isEmpty())
                objects.over.push_back(label(shape.Text, points.front(), false, shape.Colour));
            break;
        }
        case Kind::Text:
            objects.over.push_back(label(shape.Text, points.front(), true, shape.Colour));
            break;
        case Kind::Segment:
        case Kind::Polygon:
        case Kind::Pen: {
            const bool closed = shape.Kind == Kind::Polygon;
            // The tint is a separate polygon without an outline, because it goes under the grid
            // while the stroke goes over it. A single filled object could be in only one of the
            // two lists.
            if (closed && shape.Filled) {
                TfrxPolyLineView fill = polyline(points, true);
                fill.Color = tint(shape.Colour);
                fill.Frame.Color = clNone;
                objects.under.push_back(std::move(fill));
            }
            TfrxPolyLineView line = polyline(points, closed);
            line.Frame.Color = ink;
            line.Frame.Width = units::mmToLayout(shape.Weight == Weight::Thick ? kThickMm : kThinMm);
            line.Frame.Style = shape.Dashed ? FrameStyle::fsDash : FrameStyle::fsSolid;
            // Copied whatever the kind; it is check() that keeps arrows to segments.
            line.Arrow = shape.Arrow;
            objects.over.push_back(std::move(line));
            if (shape.Measures && shape.Kind != Kind::Pen) {
                // A segment's beside its middle; a polygon's on the mean of its corners.
                QPointF anchor;
                for (const QPointF &p : points)
                    anchor += p;
                // The mean of the points: corners (0, 0), (60, 0) and (0, 30) give (20, 10), and
                // for a segment it is the midpoint.
                anchor /= double(points.size());
                // closed doubles as the centred flag: a polygon's area is centred on the anchor, a
                // segment's length is set above and to the right of it.
                objects.over.push_back(measureLabel(measureText(shape, lattice.triangular), anchor, closed, shape.Colour));
            }
            break;
        }
        }
    }
    return objects;
}

} // namespace shapes
