#pragma once

#include "griddescription.h"
#include "gridkinds.h"
#include "gridlattice.h"
#include "report.h"
#include "result.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

/// Dot and line grids of any pitch, dot, tone and paper, fitted with whole cells inside the
/// margins and centred on the sheet; turned into a prepared page like a template's. Lengths in
/// millimetres unless said otherwise.
namespace grid {

inline constexpr double kMinPitchMm = 3.0;
inline constexpr double kMaxPitchMm = 50.0;
/// Millimetre paper's pitch: its finest cells, 1 mm by default.
inline constexpr double kMinMillimetrePitchMm = 1.0;
inline constexpr double kMaxMillimetrePitchMm = 10.0;
inline constexpr double kMinDotMm = 0.2;
inline constexpr double kMaxDotMm = 3.0;     ///< and under half the pitch
inline constexpr double kMinLineMm = 0.05;
inline constexpr double kMaxLineMm = 1.0;
inline constexpr int kMaxMajorEvery = 100;
inline constexpr double kMaxMarginMm = 200.0;
/// Heavier lines (every majorEvery cells) are this many times the line width.
inline constexpr double kMajorLineFactor = 2.0;
/// Millimetre paper: every 5th line kMajorLineFactor times the line width, every 10th this many times.
inline constexpr double kHeaviestLineFactor = 3.0;
/// The axes and their ticks are black, at least this wide, and on line grids wider than the widest
/// grid line by kAxisOverLineFactor times and by kAxisOverLineMm, so they stand out at any resolution.
inline constexpr double kMinAxisWidthMm = 0.5;
inline constexpr double kAxisOverLineFactor = 1.5;
inline constexpr double kAxisOverLineMm = 0.3;
/// The axes' numbers are set in the largest face that fits, in this range of points.
inline constexpr double kMinNumberFacePt = 6.0;
inline constexpr double kMaxNumberFacePt = 10.0;
/// The calibration ruler: a bar this long, centred across the sheet's bottom margin.
inline constexpr double kRulerLengthMm = 100.0;
/// With the ruler on, the lattice keeps at least this far from the sheet's top and bottom edges
/// (the room is reserved at both, so the lattice stays centred on the sheet).
inline constexpr double kRulerRoomMm = 16.0;
/// The narrowest sheet the ruler fits on: the bar and 5 mm either side.
inline constexpr double kRulerMinSheetWidthMm = 110.0;

/// The settings a validation fault is about, so that a caller can name its own control or option.
enum class Field { Kind, Pitch, Dot, Line, Major, Color, Paper, Margin, Size, Numbers, PitchY, Turn, Axes, Angle, Decades };

/// "kare", "izometrik", "kareli", "ucgen".
QString kindId(Kind kind);
/// The kind with this id, in any letter case; none for anything else.
std::optional<Kind> kindFromId(const QString &id);
/// Turkish names for the dialog: "Kare noktalar", "İzometrik noktalar", "Kareli", "Üçgen çizgiler".
QString kindTitle(Kind kind);
/// Whether the kind draws dots (else lines).
bool isDots(Kind kind);
/// Whether the kind lies on the equilateral triangular lattice (izometrik, ucgen, and altigen's corners).
bool isTriangular(Kind kind);
/// Whether the kind can be turned by 90 degrees (the triangular and hexagonal ones).
bool canTurn(Kind kind);
/// Whether the kind's cells may be rectangles (a rows' distance of their own): kare, kareli.
bool hasRectangularCells(Kind kind);
/// Whether the kind can have axes (all but altigen and the scales, kutupsal and logaritmik).
bool hasAxes(Kind kind);
/// Whether the kind is drawn from scales rather than a lattice of points: kutupsal, logaritmik.
bool hasScales(Kind kind);
/// Whether shapes can be drawn on the kind's lattice: all but the scales. On altigen they snap to
/// the hexagons' corners and centres, a triangular lattice whose step is the hexagons' side.
bool hasDrawingLattice(Kind kind);
/// The pitch's range for the kind, mm: 1-10 for milimetrik, else kMinPitchMm-kMaxPitchMm.
double minPitchMm(Kind kind);
double maxPitchMm(Kind kind);
/// The settings a new grid of the kind starts from: Description's, or 1 mm cells of 0.1 mm lines
/// for milimetrik, or semi-log paper (two decades up, 5 mm cells across) for logaritmik.
Description defaultsFor(Kind kind);

/// The distance between neighbouring lattice points: the pitch, or pitch / sqrt(3) for altigen,
/// whose pitch is the distance between a hexagon's opposite sides.
double latticePitchMm(const Description &description);
/// Whether the lattice lies across the sheet (its rows running down the page): turned kinds, and
/// altigen when not turned (its hexagons drawn flat-top across the lattice are pointy-top on the sheet).
bool transposed(const Description &description);

/// Distance between rows: the pitch (pitchYMm when set), or pitch x sqrt(3) / 2 on the triangular
/// lattice, pitch / 2 for altigen (along the lattice's rows: across the page when transposed).
double rowStepMm(const Description &description);
/// The axes' and their ticks' stroke width: kMinAxisWidthMm, or on line grids more where the widest
/// grid line (heavier ones included) needs it.
double axisWidthMm(const Description &description);
/// How far ink reaches past a lattice point at the lattice's edge: half the widest dot or stroke
/// there. The lattice is fitted so that this too stays inside the margins.
double inkReachMm(const Description &description);
/// The least gap above and below the lattice: the margin, or kRulerRoomMm with the ruler when larger.
double verticalGapMm(const Description &description);
/// The lattice fitted with whole cells inside the margins (less the ink's reach, the ruler's room,
/// and with numbers on the axes the room the numbers at its left and bottom ends need) and centred
/// on the sheet; not valid() when not even one cell fits. Where the numbers' room would leave no
/// cell, the lattice is fitted without it and numbers that would cross the margins are left out.
/// Ranges are not checked (see validate).
Lattice fit(const Description &description);
/// The lattice fitted with whole cells inside regionMm (sheet mm) less the description's marginMm,
/// the ink's reach and the axes' numbers' room, centred in the region; origin point nearest the
/// region's centre. Where the axes' ticks or arrowheads would reach past the lattice (its origin on
/// an edge) the lattice keeps room for them too, so nothing is drawn outside the region. The ruler
/// is ignored. The description's paper fields still give the sheet. Ranges are not checked.
/// With a range the lattice is exactly that coordinate plane (range steps across and down, the
/// axes crossing at its 0) centred in the region, with room for its numbers wherever the axes lie;
/// not valid() where the region cannot hold it all.
Lattice fit(const Description &description, const QRectF &regionMm, std::optional<Range> range = std::nullopt);

/// The sheet as it lies (landscape swapped), in mm; invalid for an unknown paper code.
QSizeF sheetSize(const Description &description);

/// Whether the settings make a page, or a Turkish message naming the setting and its range;
/// *field (when given) says which setting is wrong. Checks ranges, dot under half the pitch,
/// numbers only with axes, room for at least one cell inside the margins, and the object limit
/// of the file reader.
Status validate(const Description &description, Field *field = nullptr);

/// The generated page: paper and margins, and one grid layer (Id 1) of the description over the whole
/// sheet holding the grid's objects; the page has no other objects. Fails as validate.
/// Objects are laid out in layout units from the page origin, dots as filled ellipses, lines as
/// edge lines, and ucgen's slanted lines as diagonals (negative height when rising); each ucgen
/// line runs between its first and last lattice point. Heavier lines (majorEvery) are counted
/// from the lines through the origin point (the lattice point nearest the sheet's centre, where
/// the axes cross when there are axes), so one passes through it in every direction.
/// Axes, black whatever the tone, run along the row and the vertical line through the origin
/// point, across the lattice, with arrowheads at the right and top ends and a tick at every
/// lattice step but those the arrowheads (and the numbers beside them) need clear. A step is one
/// pitch along x; along y it is one pitch on the square lattice and one row (pitch x sqrt(3) / 2,
/// a triangle's height) on the triangular lattice, whose vertical axis meets a lattice point at
/// every second tick. Numbers count these steps from 0 at the origin (up and right positive), at
/// the same step on both axes, centred below the x axis' ticks and right-aligned left of the y
/// axis' ticks, "0" once in the corner below and left of the origin; the step is the least of 1,
/// 2, 5, 10, ... at which text of kMinNumberFacePt keeps apart, and the face the largest up to
/// kMaxNumberFacePt that does. On line grids a white rectangle lies under every number, over the
/// lines; on dot grids the dots a number would touch are left out.
/// The ruler's ticks and bar lie in the bottom margin, 10.5 mm above the sheet's edge, with its
/// label below the bar; the lattice keeps kRulerRoomMm clear at top and bottom for it.
Result<PreparedPage> buildPage(const Description &description);

/// The grid's objects fitted into regionMm (sheet mm, see fit(description, regionMm)): lattice,
/// axes, ticks and numbers as on a whole page, laid out in layout units from pageOriginMm (the
/// page's top-left margin corner, sheet mm). No ink outside regionMm: numbers that would cross the
/// region less the margin are left out. The ruler is never drawn in a region: it is ignored, not
/// refused. Fails like validate (ranges, too dense, no cell fits), and with Field::Size for a
/// region that is empty or not inside the sheet, or cannot hold the range (see fit).
Result<std::vector<PageObject>> buildObjects(const Description &description, const QRectF &regionMm,
                                             QPointF pageOriginMm, Field *field = nullptr,
                                             std::optional<Range> range = std::nullopt);

/// The description of the page's first grid layer; for a page without layers the nearest description
/// (square or isometric dots at the page's dot pitch, A4, the largest of its margins).
Description describe(const PreparedPage &page);

/// The description refitted to page setup's paper: its size code, custom size, orientation, and the
/// largest of the four margins.
Description refitted(Description description, const PaperSettings &paper);

/// The objects of the lattice alone on the page built from the description, counted without
/// building it: the least the page holds (its axes, numbers and ruler come on top); 0 when not
/// even one cell fits. Ranges as validate checks them.
qint64 latticeObjectCount(const Description &description);
/// The same for the grid fitted into regionMm (sheet mm, see fit(description, regionMm)).
qint64 latticeObjectCount(const Description &description, const QRectF &regionMm);

} // namespace grid
