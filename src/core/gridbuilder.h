#pragma once

#include "gridparts.h"
#include "report.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <array>
#include <vector>

namespace grid {

inline double lu(double mm) { return units::mmToLayout(mm); }

/// Builds a grid's objects, in sheet millimetres; every box goes into layout units from the page
/// origin in one step, so the renderer's rounding to device pixels is the only error. A kind's
/// build function (see gridkinds.h) adds the lattice's own objects through latticeDot and
/// latticeLine; the builder adds the axes, their numbers and the ruler around them.
class Builder
{
public:
    /// inner: where the numbers' ink stays (the region less the margins), sheet mm; origin: the
    /// page origin the objects are laid out from, sheet mm.
    Builder(const Description &description, const Lattice &lattice, detail::NumberStyle style, const QRectF &inner,
            QPointF origin);

    std::vector<PageObject> build(qint64 expected);

    const Description &description() const { return m_description; }
    const Lattice &lattice() const { return m_lattice; }
    /// Whether a line `steps` lattice steps from the origin's is a heavier one.
    bool major(int steps) const { return m_description.majorEvery > 0 && steps % m_description.majorEvery == 0; }
    /// A dot of the description's diameter at lattice point (u, row), left out, whole, where a
    /// number would cross it.
    void latticeDot(int u, int row)
    {
        const double r = m_description.dotMm / 2;
        // Numbers lie on the sheet; a turned lattice is built across it and mirrored after.
        const bool under = m_lattice.turned ? underNumber(y(row), x(u), r) : underNumber(x(u), y(row), r);
        if (!under)
            dot(x(u), y(row), m_description.dotMm);
    }
    /// A grid line between two lattice points, heavier when `heavy`.
    void latticeLine(int u1, int r1, int u2, int r2, bool heavy)
    {
        line(x(u1), y(r1), x(u2), y(r2), heavy ? m_description.lineMm * kMajorLineFactor : m_description.lineMm, m_tone);
    }
    /// A grid line between two lattice points, `factor` times the line width.
    void weightedLine(int u1, int r1, int u2, int r2, double factor)
    {
        line(x(u1), y(r1), x(u2), y(r2), m_description.lineMm * factor, m_tone);
    }

    /// A grid line between two points in sheet mm, `factor` times the line width.
    void sheetLine(QPointF a, QPointF b, double factor)
    {
        if (b.x() < a.x())
            std::swap(a, b);
        line(a.x(), a.y(), b.x(), b.y(), m_description.lineMm * factor, m_tone);
    }
    /// A circle of radiusMm around centreMm (sheet mm), `factor` times the line width: a closed
    /// polyline whose chords stray under 20 micrometres from the circle.
    void ring(QPointF centreMm, double radiusMm, double factor);   // gridbuilder.cpp
    /// A number of the scales (kutupsal, logaritmik), in the grid's tone.
    void scaleNumber(const detail::ScaleNumber &number);   // gridbuilder.cpp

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

    bool insideMargins(const QRectF &box) const
    {
        constexpr double kHair = 1e-9;
        return box.left() >= m_inner.left() - kHair && box.top() >= m_inner.top() - kHair
               && box.right() <= m_inner.right() + kHair && box.bottom() <= m_inner.bottom() + kHair;
    }

    void transposeObjects();   // gridbuilder.cpp
    void addKnockOuts();   // gridaxes.cpp
    void addAxes();        // gridaxes.cpp
    void addRuler();       // gridruler.cpp

    const Description &m_description;
    const Lattice &m_lattice;
    const double m_ox, m_oy;
    const QRectF m_inner;
    const PageColor m_tone;
    detail::AxesPlan m_axes;
    std::vector<QRectF> m_knockOuts;   // sheet mm
    std::array<QRectF, 2> m_numbersArea;   // around those along x, and around the others
    std::vector<PageObject> m_objects;
    int m_shapes = 0;
    int m_lines = 0;
    int m_memos = 0;
};

} // namespace grid
