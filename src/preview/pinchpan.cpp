/*
 * Turns finger positions into a zoom and an anchor movement, always measured from the state saved
 * by start(), so successive update() calls do not build on one another.
 */
#include "pinchpan.h"

#include <QLineF>

#include <algorithm>

void PinchPan::start(std::span<const QPointF> points, double zoom)
{
    m_count = int(std::min<std::size_t>(points.size(), 2));
    m_a = m_count > 0 ? points[0] : QPointF();
    m_b = m_count > 1 ? points[1] : m_a;
    m_zoom = zoom;
}

PinchPan::Step PinchPan::update(std::span<const QPointF> points) const
{
    if (m_count == 0 || points.empty())
        return {m_zoom, m_a, m_a};
    if (m_count == 1 || points.size() < 2)
        return {m_zoom, m_a, points[0]};
    const QPointF a = points[0];
    const QPointF b = points[1];
    // Fingers 100 pixels apart at zoom 1.0 that spread to 150 give 1.5.
    const double before = QLineF(m_a, m_b).length();
    const double now = QLineF(a, b).length();
    // Fingers put down on one spot give no distance to compare: the gesture only drags then.
    const double zoom = before >= 1.0 && now >= 1.0 ? m_zoom * now / before : m_zoom;
    return {zoom, (m_a + m_b) / 2, (a + b) / 2};
}
