#include "drawcost.h"

#include "outline.h"
#include "units.h"

#include <QLocale>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drawcost {

namespace {

// Pen width in pixels at 100 %, as the renderer rounds it.
double penAt100(double frameWidth) { return std::max(1.0, units::roundHalfEven(frameWidth)); }

double clippedArea(const QRectF &r, const QRectF &sheet)
{
    const QRectF part = r.normalized() & sheet;
    return part.isEmpty() ? 0.0 : part.width() * part.height();
}

bool meets(const QRectF &r, const QRectF &area)
{
    return r.right() >= area.left() && r.left() <= area.right() && r.bottom() >= area.top() && r.top() <= area.bottom();
}

// Length of the segment a-b inside the area.
double clippedLength(QPointF a, QPointF b, const QRectF &area)
{
    const QPointF d = b - a;
    double t0 = 0, t1 = 1;
    if (!outline::clipSegment(a, d, area, t0, t1))
        return 0.0;
    return (t1 - t0) * std::hypot(d.x(), d.y());
}

// Length of the ellipse arc from angle t0 to t1 (within one quadrant, so the arc runs one way in
// x and in y and the box of its ends holds it) inside the area; never less than the true length.
double arcLength(QPointF c, double a, double b, double t0, double t1, const QRectF &area, int depth)
{
    const QPointF p0 = c + QPointF(a * std::cos(t0), b * std::sin(t0));
    const QPointF p1 = c + QPointF(a * std::cos(t1), b * std::sin(t1));
    const QRectF hull = QRectF(p0, p1).normalized();
    if (!meets(hull, area))
        return 0.0;
    const double bound = std::abs(p1.x() - p0.x()) + std::abs(p1.y() - p0.y());
    const bool inside = area.contains(hull);
    if ((inside && depth >= 3) || depth >= 24 || bound < 1.0)
        return bound;
    const double mid = (t0 + t1) / 2;
    return arcLength(c, a, b, t0, mid, area, depth + 1) + arcLength(c, a, b, mid, t1, area, depth + 1);
}

double ellipseLength(const QRectF &box, const QRectF &area)
{
    const QRectF r = box.normalized();
    double sum = 0;
    for (int q = 0; q < 4; ++q)
        sum += arcLength(r.center(), r.width() / 2, r.height() / 2, q * std::numbers::pi / 2,
                         (q + 1) * std::numbers::pi / 2, area, 0);
    return sum;
}

double rectangleLength(const QRectF &r, const QRectF &area)
{
    return clippedLength(r.topLeft(), r.topRight(), area) + clippedLength(r.topRight(), r.bottomRight(), area)
           + clippedLength(r.bottomRight(), r.bottomLeft(), area) + clippedLength(r.bottomLeft(), r.topLeft(), area);
}

// Dashes per pen width of outline: the dash count and the period (in pen widths) of the pattern.
double dashesPerPenWidth(FrameStyle style)
{
    switch (style) {
    case FrameStyle::fsSolid: return 0.0;
    case FrameStyle::fsDash: return 1.0 / 6.0;        // 4 on, 2 off
    case FrameStyle::fsDot: return 1.0 / 3.0;         // 1 on, 2 off
    case FrameStyle::fsDashDot: return 2.0 / 9.0;     // 4, 2, 1, 2
    case FrameStyle::fsDashDotDot: return 3.0 / 12.0; // 4, 2, 1, 2, 1, 2
    }
    return 0.0;
}

// A stroke of the given length on the sheet with a pen of w pixels: its pixels, no more than
// the sheet's part of the box it can paint, and, when patterned, the work of every dash.
// An arrowhead is at most (3.5 w)^2 or 2.5 mm squared at 100 %: its length squared bounds it.
double arrowArea(double w)
{
    const double length = std::max(3.5 * w, units::mmToLayout(2.5));
    return length * length;
}

double strokeCost(double length, double w, FrameStyle style, const QRectF &reach, const QRectF &sheet)
{
    const double pixels = std::min(length * w, clippedArea(reach, sheet));
    return pixels + length * dashesPerPenWidth(style) / w * kPerDash;
}

struct Page
{
    QRectF sheet;   // the sheet in layout units from the page origin: all a drawing can reach

    // The area a pen of w pixels along an outline can reach the sheet from, as the renderer
    // lays out dashes only there.
    QRectF near(double w) const { return sheet.adjusted(-w - 2, -w - 2, w + 2, w + 2); }

    double edges(const TfrxFrame &frame, const QRectF &box) const
    {
        if (frame.Color.isNone() || !frame.Typ)
            return 0.0;
        const double w = penAt100(frame.Width);
        const QRectF area = near(w);
        double length = 0;
        if (frame.Typ & FrameType::ftLeft)
            length += clippedLength(box.topLeft(), box.bottomLeft(), area);
        if (frame.Typ & FrameType::ftRight)
            length += clippedLength(box.topRight(), box.bottomRight(), area);
        if (frame.Typ & FrameType::ftTop)
            length += clippedLength(box.topLeft(), box.topRight(), area);
        if (frame.Typ & FrameType::ftBottom)
            length += clippedLength(box.bottomLeft(), box.bottomRight(), area);
        return strokeCost(length, w, frame.Style, box.adjusted(-w, -w, w, w), sheet);
    }

    double shape(const TfrxShapeView &shape, const QRectF &box) const
    {
        const bool pen = !shape.Frame.Color.isNone();
        const bool fill = !(shape.Color.isNone() ? shape.Frame.Color : shape.Color).isNone();
        const bool ellipse = shape.Shape == ShapeKind::skEllipse;
        const double w = penAt100(shape.Frame.Width);
        const bool patterned = pen && shape.Frame.Style != FrameStyle::fsSolid;
        const int fills = patterned ? int(fill) : int(pen) + int(fill);
        double cost = fills * clippedArea(box, sheet);
        // Filling a curve flattens it: all of it for a box the renderer takes whole, else the
        // part near the sheet.
        if (ellipse && fills > 0) {
            constexpr double kLarge = 8192;
            const bool whole = box.width() <= kLarge && box.height() <= kLarge;
            cost += fills * kPerCurveUnit
                    * (whole ? ellipseLength(box, box.adjusted(-1, -1, 1, 1)) : ellipseLength(box, near(2)));
        }
        if (patterned) {
            const QRectF area = near(w);
            const double length = ellipse ? ellipseLength(box, area) : rectangleLength(box, area);
            cost += strokeCost(length, w, shape.Frame.Style, box, sheet) + (ellipse ? kPerCurveUnit * length : 0);
        }
        return cost;
    }

    double line(const TfrxLineView &line, const QRectF &box) const
    {
        if (!line.Diagonal)
            return edges(line.Frame, box);
        if (line.Frame.Color.isNone())
            return 0.0;
        const double w = penAt100(line.Frame.Width);
        // From (Left, Top) to (Left + Width, Top + Height): a negative height rises to the right.
        const double length = clippedLength(box.topLeft(), box.bottomRight(), near(w));
        return strokeCost(length, w, line.Frame.Style, box.normalized().adjusted(-w, -w, w, w), sheet);
    }

    double memo(const TfrxMemoView &memo, const QRectF &box) const
    {
        double cost = memo.Color.isNone() ? 0.0 : clippedArea(box, sheet);
        cost += edges(memo.Frame, box);
        if (meets(box, sheet))
            cost += double(memo.Memo.size()) * kPerCharacter;
        return cost;
    }

    // The pieces clipped to the sheet, the fill as its bounding box (an upper bound of any
    // polygon's), an arrowhead as a square of its length, and each point's work.
    double polyline(const TfrxPolyLineView &line, const QRectF &box) const
    {
        double cost = kPerVertex * double(line.Points.size());
        if (line.Closed && !line.Color.isNone())
            cost += clippedArea(box, sheet);
        if (line.Frame.Color.isNone() || line.Points.size() < 2)
            return cost;
        const double w = penAt100(line.Frame.Width);
        const QRectF area = near(w);
        const QPointF corner(line.Left, line.Top);
        double length = 0;
        const std::size_t pieces = line.Closed ? line.Points.size() : line.Points.size() - 1;
        for (std::size_t i = 0; i < pieces; ++i)
            length += clippedLength(corner + line.Points[i], corner + line.Points[(i + 1) % line.Points.size()], area);
        if (line.Arrow)
            cost += arrowArea(w);
        return cost + strokeCost(length, w, line.Frame.Style, box.adjusted(-w, -w, w, w), sheet);
    }

    double object(const PageObject &object) const
    {
        const ViewBase &view = viewOf(object);
        if (!view.Visible)
            return 0.0;
        const QRectF box(view.Left, view.Top, view.Width, view.Height);
        const double w = penAt100(view.Frame.Width);
        if (!meets(box.normalized().adjusted(-w - 1, -w - 1, w + 1, w + 1), sheet))
            return 0.0;
        return std::visit(Overloaded{
                              [&](const TfrxShapeView &s) { return shape(s, box); },
                              [&](const TfrxLineView &l) { return line(l, box); },
                              [&](const TfrxMemoView &m) { return memo(m, box); },
                              [&](const TfrxPolyLineView &p) { return polyline(p, box); },
                          },
                          object);
    }
};

QString amount(double value, int decimals)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toString(value, 'f', decimals);
}

} // namespace

double estimate(const PreparedPage &page)
{
    const Page p{QRectF(-units::mmToLayout(page.LeftMargin), -units::mmToLayout(page.TopMargin),
                        units::mmToLayout(page.PaperWidth), units::mmToLayout(page.PaperHeight))};
    double sum = 0;
    for (const auto run : drawingRuns(page))
        for (const PageObject &object : run)
            sum += kPerObject + p.object(object);
    return sum;
}

double bound(const PageObject &object)
{
    const ViewBase &view = viewOf(object);
    const double width = std::abs(view.Width), height = std::abs(view.Height);
    const double w = penAt100(view.Frame.Width);
    // A stroke of the given length: each pixel once, and every dash when patterned.
    const auto stroke = [w](double length, FrameStyle style) {
        return length * w + length * dashesPerPenWidth(style) / w * kPerDash;
    };
    const auto edges = [&](const TfrxFrame &frame) {
        if (frame.Color.isNone() || !frame.Typ)
            return 0.0;
        double length = 0;
        if (frame.Typ & FrameType::ftLeft)
            length += height;
        if (frame.Typ & FrameType::ftRight)
            length += height;
        if (frame.Typ & FrameType::ftTop)
            length += width;
        if (frame.Typ & FrameType::ftBottom)
            length += width;
        return stroke(length, frame.Style);
    };
    // An outline clipped or not is never longer than its box's perimeter (the ellipse's is
    // summed by quarters, each as long as its box's width and height); one unit for rounding.
    const double perimeter = 2 * (width + height) + 1;
    return kPerObject
           + std::visit(Overloaded{
                            [&](const TfrxShapeView &shape) {
                                const bool pen = !shape.Frame.Color.isNone();
                                const bool fill = !(shape.Color.isNone() ? shape.Frame.Color : shape.Color).isNone();
                                const bool ellipse = shape.Shape == ShapeKind::skEllipse;
                                const bool patterned = pen && shape.Frame.Style != FrameStyle::fsSolid;
                                const int fills = patterned ? int(fill) : int(pen) + int(fill);
                                double cost = fills * (width * height + (ellipse ? kPerCurveUnit * perimeter : 0.0));
                                if (patterned)
                                    cost += stroke(perimeter, shape.Frame.Style)
                                            + (ellipse ? kPerCurveUnit * perimeter : 0.0);
                                return cost;
                            },
                            [&](const TfrxLineView &line) {
                                if (!line.Diagonal)
                                    return edges(line.Frame);
                                if (!line.Frame.Color.isNone())
                                    return stroke(std::hypot(width, height) + 1, line.Frame.Style);
                                return 0.0;
                            },
                            [&](const TfrxMemoView &memo) {
                                return (memo.Color.isNone() ? 0.0 : width * height) + edges(memo.Frame)
                                       + double(memo.Memo.size()) * kPerCharacter;
                            },
                            [&](const TfrxPolyLineView &line) {
                                double cost = kPerVertex * double(line.Points.size())
                                              + (line.Closed && !line.Color.isNone() ? width * height : 0.0);
                                if (line.Frame.Color.isNone() || line.Points.size() < 2)
                                    return cost;
                                double length = 1;
                                for (std::size_t i = 0; i + 1 < line.Points.size(); ++i) {
                                    const QPointF d = line.Points[i + 1] - line.Points[i];
                                    length += std::hypot(d.x(), d.y());
                                }
                                if (line.Closed) {
                                    const QPointF d = line.Points.front() - line.Points.back();
                                    length += std::hypot(d.x(), d.y());
                                }
                                return cost + stroke(length, line.Frame.Style) + (line.Arrow ? arrowArea(w) : 0.0);
                            },
                        },
                        object);
}

Status checkPage(const PreparedPage &page)
{
    const std::size_t objects = objectCount(page);
    if (objects > std::size_t(kMaxObjectsPerPage))
        return fail(QStringLiteral("çizimi çok pahalı: sayfada çok fazla nesne var (%1); bir sayfada en çok %2 "
                                   "nesne olabilir.")
                        .arg(objects)
                        .arg(kMaxObjectsPerPage));
    const double cost = estimate(page);
    if (cost > kBudget) {
        // In sheets of A4 painted over, a measure a user can picture.
        const double a4 = units::mmToLayout(210) * units::mmToLayout(297);
        return fail(QStringLiteral("çizimi çok pahalı: bu sayfayı bir kez çizmek, A4 kâğıdını yaklaşık %1 kez "
                                   "baştan sona boyamak kadar iş (en çok %2 kez olabilir). Dosyada bir sayfaya "
                                   "çizilemeyecek kadar çok şey var: çok sayıda ya da kâğıttan büyük nesne, "
                                   "kesikli kalın çizgiler ya da uzun metinler.")
                        .arg(amount(cost / a4, 0), amount(kBudget / a4, 0)));
    }
    return {};
}

} // namespace drawcost
