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
    // A turned lattice is built in its own axes and then laid across the sheet; it has no axes.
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
