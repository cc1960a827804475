#include "gridbuilder.h"

#include "gridkinds.h"

#include <cmath>
#include <numbers>

namespace grid {

using namespace detail;

namespace {

PageColor toneOf(const Description &description)
{
    return description.color == kBlack ? clBlack : PageColor::rgb(description.color);
}

} // namespace

Builder::Builder(const Description &description, const Lattice &lattice, NumberStyle style, const QRectF &inner,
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

std::vector<PageObject> Builder::build(qint64 expected)
{
    m_objects.reserve(std::size_t(expected));
    if (const KindInfo *kind = findKind(m_description.kind))
        kind->build(*this);
    // A turned lattice is built in its own axes and then laid across the sheet, before the axes.
    if (m_lattice.turned)
        transposeObjects();
    if (m_description.axes && !isDots(m_description.kind))
        addKnockOuts();
    if (m_description.axes)
        addAxes();
    if (m_description.ruler)
        addRuler();
    return std::move(m_objects);
}

void Builder::ring(QPointF centreMm, double radiusMm, double factor)
{
    // Vertices on every 5 degrees (so on the polar grid's rays), more as the ring grows.
    constexpr double kStrayMm = 0.02;
    constexpr int kStep = 72, kMost = 1440;
    int n = kStep;
    while (n < kMost && radiusMm * (1 - std::cos(std::numbers::pi / n)) > kStrayMm)
        n += kStep;
    TfrxPolyLineView polygon;
    polygon.Name = nextName("Line", m_lines);
    polygon.Closed = true;
    polygon.Frame.Color = m_tone;
    polygon.Frame.Width = lu(m_description.lineMm * factor);
    place(polygon, QRectF(centreMm - QPointF(radiusMm, radiusMm), QSizeF(2 * radiusMm, 2 * radiusMm)));
    polygon.Points.reserve(std::size_t(n));
    const double cx = lu(centreMm.x() - m_ox) - polygon.Left, cy = lu(centreMm.y() - m_oy) - polygon.Top;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        polygon.Points.emplace_back(cx + lu(radiusMm) * std::cos(a), cy - lu(radiusMm) * std::sin(a));
    }
    m_objects.push_back(std::move(polygon));
}

void Builder::scaleNumber(const ScaleNumber &number)
{
    TfrxMemoView m;
    m.Name = nextName("Memo", m_memos);
    place(m, scaleBox(number));
    m.Memo = number.text;
    m.FontSize = kScaleFacePt;
    m.HAlign = number.align;
    m.FontColor = m_tone;
    m_objects.push_back(std::move(m));
}

// Every object mirrored over the sheet's diagonal x = y (sheet mm): on the lattice's own symmetric
// points this is the lattice turned by 90 degrees. Objects lie in layout units from (m_ox, m_oy).
void Builder::transposeObjects()
{
    const double dx = lu(m_oy - m_ox), dy = lu(m_ox - m_oy);
    for (PageObject &object : m_objects) {
        if (auto *shape = std::get_if<TfrxShapeView>(&object)) {
            const double left = shape->Left, width = shape->Width;
            shape->Left = shape->Top + dx;
            shape->Top = left + dy;
            shape->Width = shape->Height;
            shape->Height = width;
        } else if (auto *l = std::get_if<TfrxLineView>(&object)) {
            const double left = l->Left, top = l->Top, width = l->Width, height = l->Height;
            if (!l->Diagonal) {
                const bool across = l->Frame.Typ == FrameType::ftTop;
                l->Frame.Typ = across ? FrameType::ftLeft : FrameType::ftTop;
                l->Left = top + dx;
                l->Top = left + dy;
                l->Width = across ? 0 : height;
                l->Height = across ? width : 0;
            } else if (height >= 0) {
                // (L, T)-(L + W, T + H) becomes (T, L)-(T + H, L + W): still falling.
                l->Left = top + dx;
                l->Top = left + dy;
                l->Width = height;
                l->Height = width;
            } else {
                // A rising line's mirror runs from (T + H, L + W) to (T, L): rising too, from its left end.
                l->Left = top + height + dx;
                l->Top = left + width + dy;
                l->Width = -height;
                l->Height = -width;
            }
        }
    }
}

} // namespace grid
