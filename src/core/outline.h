#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

/// Outlines as the renderer strokes and fills them, worked out only as far as they can reach a
/// device area, so that a shape far larger than the device costs what its visible part costs.
/// All coordinates are device pixels.
namespace outline {

/// A cubic Bezier piece of an outline (a straight piece has its inner points on the chord).
struct Cubic
{
    QPointF p0, p1, p2, p3;
};

/// Clips the segment a + t * d, t in [t0, t1], to the area (Liang-Barsky): narrows t0 and t1 to
/// the part inside it; false when no part is.
bool clipSegment(QPointF a, QPointF d, const QRectF &area, double &t0, double &t1);

/// The straight piece from a to b.
Cubic straight(QPointF a, QPointF b);

/// The outline pieces of a path made of lines and cubic curves (one closed figure).
std::vector<Cubic> piecesOf(const QPainterPath &path);

/// The dashes of a patterned pen of w pixels (pattern in pen widths, as QPen::dashPattern gives
/// it) along the pieces, the first at the pattern's start, as far as they can reach the area: a
/// path to stroke with a solid pen of w pixels and flat caps.
QPainterPath dashes(const QRectF &area, const QList<qreal> &pattern, int w, const std::vector<Cubic> &pieces);

/// The closed figure of the pieces with the same pixels inside the area: pieces that cannot
/// reach it are replaced by their control polygons, the rest flattened.
QPainterPath reachable(const std::vector<Cubic> &pieces, const QRectF &area);

} // namespace outline
