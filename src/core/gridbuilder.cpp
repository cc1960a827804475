#include "gridbuilder.h"

#include "gridkinds.h"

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
    if (m_description.axes && !isDots(m_description.kind))
        addKnockOuts();
    if (m_description.axes)
        addAxes();
    if (m_description.ruler)
        addRuler();
    return std::move(m_objects);
}

} // namespace grid
