#pragma once

#include <QPointF>

#include <span>

/// The arithmetic of moving a page with fingers: one finger drags it, two drag it by their
/// midpoint and zoom it by how far apart they move. A gesture starts (again) whenever fingers are
/// put down or lifted, from the points and zoom of that moment, so that changing from one finger
/// to two never makes the page jump. Points are in the view's logical pixels.
class PinchPan
{
public:
    /// Where the gesture has got to: the zoom, and the point of the view where what lay under
    /// `anchorStart` when the gesture started is to lie now.
    struct Step
    {
        double zoom = 1.0;
        QPointF anchorStart;
        QPointF anchorNow;
    };

    /// The fingers now down (one or two are used; more count as the first two) and the zoom at
    /// this moment. No fingers ends the gesture.
    void start(std::span<const QPointF> points, double zoom);
    bool active() const { return m_count > 0; }
    /// How many fingers the gesture follows: 0, 1 or 2.
    int fingers() const { return m_count; }
    /// The step for the fingers at these points; the same number of them as at the start.
    Step update(std::span<const QPointF> points) const;

private:
    int m_count = 0;
    QPointF m_a;
    QPointF m_b;
    double m_zoom = 1.0;
};
