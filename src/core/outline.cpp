#include "outline.h"

#include <cmath>
#include <utility>

namespace outline {

namespace {

std::pair<Cubic, Cubic> halves(const Cubic &c)
{
    const QPointF a = (c.p0 + c.p1) / 2, b = (c.p1 + c.p2) / 2, d = (c.p2 + c.p3) / 2;
    const QPointF e = (a + b) / 2, f = (b + d) / 2, m = (e + f) / 2;
    return {{c.p0, a, e, m}, {m, f, d, c.p3}};
}

// Arc length by 8-point Gauss-Legendre on each half of the parameter range.
double arcLength(const Cubic &c)
{
    static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr double wt[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const QPointF d0 = 3 * (c.p1 - c.p0), d1 = 3 * (c.p2 - c.p1), d2 = 3 * (c.p3 - c.p2);
    const auto speed = [&](double u) {
        const double v = 1 - u;
        const QPointF d = v * v * d0 + 2 * v * u * d1 + u * u * d2;
        return std::hypot(d.x(), d.y());
    };
    double sum = 0;
    for (double mid : {0.25, 0.75})
        for (int i = 0; i < 4; ++i)
            sum += wt[i] * (speed(mid - 0.25 * x[i]) + speed(mid + 0.25 * x[i]));
    return sum * 0.25;
}

// The box of a piece's control points, which holds the whole piece.
bool hullMeets(const Cubic &c, const QRectF &area)
{
    const double left = std::min({c.p0.x(), c.p1.x(), c.p2.x(), c.p3.x()});
    const double right = std::max({c.p0.x(), c.p1.x(), c.p2.x(), c.p3.x()});
    const double top = std::min({c.p0.y(), c.p1.y(), c.p2.y(), c.p3.y()});
    const double bottom = std::max({c.p0.y(), c.p1.y(), c.p2.y(), c.p3.y()});
    return right >= area.left() && left <= area.right() && bottom >= area.top() && top <= area.bottom();
}

// Flat when the inner control points lie within a twentieth of a pixel of the chord.
bool isFlat(const Cubic &c)
{
    const QPointF chord = c.p3 - c.p0;
    const double len = std::hypot(chord.x(), chord.y());
    const auto off = [&](QPointF p) {
        const QPointF d = p - c.p0;
        return len > 0 ? std::abs(d.x() * chord.y() - d.y() * chord.x()) / len : std::hypot(d.x(), d.y());
    };
    return off(c.p1) <= 0.05 && off(c.p2) <= 0.05;
}

// A patterned outline as the dashes that can reach the area, built as a path to stroke with a
// solid pen. Every dash sits where it would on the whole outline: a piece's place in the pattern
// is the arc length before it, and inside a piece the split into halves is fixed, so the same
// dashes come out whatever the area; only the count of dashes drawn depends on it. A huge outline
// that barely crosses the sheet costs what its visible part costs.
class DashedOutline
{
public:
    DashedOutline(const QRectF &area, QList<qreal> pattern, int w)
        : m_area(area.adjusted(-w - 2, -w - 2, w + 2, w + 2)), m_pattern(std::move(pattern))
    {
        for (qreal &v : m_pattern)
            v *= w;
        for (qreal v : m_pattern)
            m_period += v;
    }

    /// Adds the pieces of one outline, in drawing order, the first at the pattern's start.
    void addOutline(const std::vector<Cubic> &pieces)
    {
        double phase = 0;
        m_open = false;
        for (const Cubic &c : pieces) {
            visit(c, phase, 0);
            phase += arcLength(c);
        }
    }

    const QPainterPath &path() const { return m_path; }

private:
    void visit(const Cubic &c, double phase, int depth)
    {
        if (!hullMeets(c, m_area)) {
            m_open = false;
            return;
        }
        if (depth >= 40 || isFlat(c)) {
            leaf(c, phase);
            return;
        }
        const auto [first, second] = halves(c);
        visit(first, phase, depth + 1);
        visit(second, phase + arcLength(first), depth + 1);
    }

    void leaf(const Cubic &c, double phase)
    {
        const double length = arcLength(c);
        const QPointF a = c.p0, chord = c.p3 - c.p0;
        double t0 = 0, t1 = 1;
        if (m_period <= 0 || length <= 0 || !outline::clipSegment(a, chord, m_area, t0, t1)) {
            m_open = false;
            return;
        }
        const auto at = [&](double s) { return a + chord * (s / length); };
        const double s0 = t0 * length, s1 = t1 * length;
        bool open = false;
        for (double k = std::floor((phase + s0) / m_period);; k += 1) {
            double start = k * m_period - phase;
            if (start > s1)
                break;
            for (qsizetype j = 0; j + 1 < m_pattern.size(); j += 2) {
                const double on = start, off = start + m_pattern[j];
                start = off + m_pattern[j + 1];
                const double from = std::max(on, s0), to = std::min(off, s1);
                if (from >= to)
                    continue;
                if (from <= 0 && m_open && m_last == a)
                    m_path.lineTo(at(to));
                else {
                    m_path.moveTo(at(from));
                    m_path.lineTo(at(to));
                }
                open = to >= length;
            }
        }
        m_open = open;
        m_last = c.p3;
    }

    QRectF m_area;
    QList<qreal> m_pattern;
    double m_period = 0;
    QPainterPath m_path;
    bool m_open = false;
    QPointF m_last;
};

// The outline of a closed path as far as it can reach the area: pieces that cannot are replaced
// by their control polygons, which lie outside the area too, so the area's pixels are unchanged;
// the pieces that can are flattened the fixed way the patterned outlines are.
void addReachable(QPainterPath &out, const Cubic &c, const QRectF &area, int depth)
{
    if (!hullMeets(c, area)) {
        out.lineTo(c.p1);
        out.lineTo(c.p2);
        out.lineTo(c.p3);
        return;
    }
    if (depth >= 40 || isFlat(c)) {
        out.lineTo(c.p3);
        return;
    }
    const auto [first, second] = halves(c);
    addReachable(out, first, area, depth + 1);
    addReachable(out, second, area, depth + 1);
}

} // namespace

bool clipSegment(QPointF a, QPointF d, const QRectF &area, double &t0, double &t1)
{
    const auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        return t0 <= t1;
    };
    return edge(-d.x(), a.x() - area.left()) && edge(d.x(), area.right() - a.x())
           && edge(-d.y(), a.y() - area.top()) && edge(d.y(), area.bottom() - a.y());
}

Cubic straight(QPointF a, QPointF b)
{
    return {a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3.0), b};
}

std::vector<Cubic> piecesOf(const QPainterPath &path)
{
    std::vector<Cubic> pieces;
    QPointF current, start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            current = start = e;
        } else if (e.isLineTo()) {
            pieces.push_back(straight(current, e));
            current = e;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            pieces.push_back({current, e, path.elementAt(i + 1), path.elementAt(i + 2)});
            current = path.elementAt(i + 2);
            i += 2;
        }
    }
    return pieces;
}

QPainterPath dashes(const QRectF &area, const QList<qreal> &pattern, int w, const std::vector<Cubic> &pieces)
{
    DashedOutline outline(area, pattern, w);
    outline.addOutline(pieces);
    return outline.path();
}

QPainterPath reachable(const std::vector<Cubic> &pieces, const QRectF &area)
{
    QPainterPath path;
    if (pieces.empty())
        return path;
    path.moveTo(pieces.front().p0);
    for (const Cubic &c : pieces)
        addReachable(path, c, area, 0);
    path.closeSubpath();
    return path;
}

} // namespace outline
