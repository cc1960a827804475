#pragma once

#include "gridlattice.h"
#include "result.h"
#include "views.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

/// What a teacher draws on a grid layer: points, segments, polygons, text labels and freehand
/// strokes, held in the layer's lattice coordinates so that they stay on the same lattice points
/// when the grid is refitted to another paper or pitch.
namespace shapes {

/// The kinds of shape; shape.cpp's table gives each one its file id, title and point count.
enum class Kind { Point, Segment, Polygon, Text, Pen };
/// The pens a teacher chooses from.
enum class Colour { Black, Red, Blue, Green };
enum class Weight { Thin, Thick };

/// A shape's lattice points are steps from the layer's origin point (the axes' crossing): u in
/// half pitches to the right, row in rows downwards, as grid::LatticePoint counts them.
using Step = grid::LatticePoint;

} // namespace shapes

/// One drawn shape on a grid layer.
struct Shape
{
    shapes::Kind Kind = shapes::Kind::Point;
    /// Lattice steps from the layer's origin point (Point, Text: one; Segment: two; Polygon: three
    /// or more, closed by the drawing; Pen: none).
    std::vector<shapes::Step> Points;
    /// A freehand stroke's points in the same steps, not snapped (Pen only).
    std::vector<QPointF> PenPoints;
    QString Text;                    ///< a point's label ("A") or a text label's text
    shapes::Colour Colour = shapes::Colour::Black;
    shapes::Weight Weight = shapes::Weight::Thin;
    bool Dashed = false;
    bool Arrow = false;              ///< an arrowhead at a segment's second point
    bool Filled = false;             ///< a polygon's light tint
    bool Answer = false;             ///< left out of the pupils' copy
    /// Its measure written on the sheet beside it: a segment's length beside its middle, a
    /// polygon's area beside its centre ("√13 birim", "6 birim kare"), small, in its colour.
    bool Measures = false;

    friend bool operator==(const Shape &, const Shape &) = default;
};

namespace shapes {

/// The largest step from the origin point a file may hold along u or row (a 3 mm grid on a
/// 2000 mm sheet spans about 1 333 half pitches).
inline constexpr int kMaxStep = 4000;
/// The most shapes one page may hold, points of one shape, and points of all shapes of a page.
inline constexpr int kMaxShapesPerPage = 5000;
inline constexpr int kMaxPointsPerShape = 2000;
inline constexpr int kMaxPointsPerPage = 50000;
/// The most points of shapes and polylines a page file may hold in all its pages.
inline constexpr int kMaxPointsPerFile = 200000;
/// The longest label or text, in characters.
inline constexpr int kMaxTextLength = 200;

/// File ids: "nokta", "parca", "cokgen", "yazi", "kalem".
QString kindId(Kind kind);
std::optional<Kind> kindFromId(const QString &id);
/// "Nokta", "Doğru parçası", "Çokgen", "Yazı", "Kalem".
QString kindTitle(Kind kind);
/// "siyah", "kirmizi", "mavi", "yesil".
QString colourId(Colour colour);
std::optional<Colour> colourFromId(const QString &id);
/// "ince", "kalin".
QString weightId(Weight weight);
std::optional<Weight> weightFromId(const QString &id);

/// The ink of a pen, and the light tint a polygon is filled with.
PageColor ink(Colour colour);
PageColor tint(Colour colour);

/// The next automatic point label after the labels in use: "A" ... "Z", then "A1", "B1", ...
QString nextLabel(const std::vector<Shape> &shapes);

/// Whether the shape can be held: its kind's number of points, steps within kMaxStep (finite for
/// a pen), a text within kMaxTextLength without control characters, only the flags its kind has;
/// or a Turkish message that names the field. A step of the other lattice's parity (odd u on the
/// square lattice, after the grid's kind changed) is held but not drawn: fits() says so.
Status check(const Shape &shape);

/// The lattice point of the fitted lattice a step from its origin lands on; none when it lies off
/// the lattice.
std::optional<grid::LatticePoint> onLattice(const grid::Lattice &lattice, Step step);
/// The sheet position (mm from the sheet's corner) of a step, whole or not, from the origin point.
QPointF sheetMm(const grid::Lattice &lattice, QPointF step);
/// The step from the origin point to the lattice point nearest a sheet position (mm), as
/// grid::Lattice::nearest finds it; none off the lattice.
std::optional<Step> snap(const grid::Lattice &lattice, QPointF sheetMm);
/// Whether every point of the shape lies on the lattice (a pen's inside its extent).
bool fits(const Shape &shape, const grid::Lattice &lattice);

/// The text a shape with Measures writes on the sheet: a segment's exact length in lattice units,
/// a polygon's area in unit squares (unit triangles on the triangular lattice); empty for others.
QString measureText(const Shape &shape, bool triangular);

/// The page objects drawing the shapes on the lattice, in layout units from pageOriginMm (sheet
/// mm of the page's top-left margin corner): the polygons' tints (drawn under the grid, so the
/// dots inside still show) and the strokes, points and labels (drawn over it). Shapes that do not
/// fit the lattice are left out, not clipped: they come back when the grid is refitted to hold them.
struct Objects
{
    std::vector<PageObject> under;
    std::vector<PageObject> over;
};
Objects buildObjects(const std::vector<Shape> &shapes, const grid::Lattice &lattice, QPointF pageOriginMm);

} // namespace shapes
