#pragma once

#include "grid.h"
#include "units.h"

#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

/// The grid code's own parts, shared by its files: the axes' plan and the fitting. Not for callers
/// outside the grid code. Sheet millimetres unless said otherwise.
namespace grid::detail {

// The renderer's insets of a text inside its box, in layout units.
inline constexpr double kTextInsetLu = 2.0;   // left and right
inline constexpr double kTextTopLu = 1.0;

// Axis numbers. Their ink is estimated for the wider of the renderer's faces (Arial or its twin
// Liberation Sans, else DejaVu Sans), in ems: a digit or "-" advances at most kDigitEm or
// kMinusEm, and digits' ink lies from kInkTopEm below the text's top for kInkHeightEm.
inline constexpr double kDigitEm = 0.64;
inline constexpr double kMinusEm = 0.37;
inline constexpr double kInkTopEm = 0.18;
inline constexpr double kInkHeightEm = 0.77;
inline constexpr double kNumberGapMm = 0.4;   // between two numbers' ink
inline constexpr double kAxisGapMm = 0.35;    // between a number's ink and the axes, their ticks and dots on them
inline constexpr double kKnockOutMm = 0.25;   // the white around a number's ink; under kAxisGapMm
inline constexpr double kFaceStepPt = 0.5;
inline constexpr std::array<int, 10> kNumberSteps{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

double emMm(double facePt);
// A number's ink across in a face of `em` mm: digits and pi at most kDigitEm, anything else kMinusEm.
double textWidthMm(const QString &text, double em);
// The text box that draws a number whose ink is `ink` in a face of `em` mm: the ink inside the
// renderer's insets.
QRectF textBox(const QRectF &ink, double em);

// Numbers every `every` steps in a face of facePt; none when every is 0.
struct NumberStyle
{
    int every = 0;
    double facePt = 0;
};

struct AxisNumber
{
    enum class Axis { X, Y, Origin };
    Axis axis;
    QString text;
    QRectF ink;   // sheet mm
};

bool apartBy(const QRectF &a, const QRectF &b, double gap);

// The axes of a fitted lattice, in sheet mm (y down): strokes, ticks and numbers.
struct AxesPlan
{
    double width = 0;    // the axes' and the ticks' stroke
    double tick = 0;     // half a tick's length
    double arrow = 0;    // an arrowhead's length
    double clear = 0;    // from an axis' centre line to the nearest number's ink
    double clearZero = 0;   // the same for "0", in the corner clear of the axes and the dot there
    double ox = 0, oy = 0;
    std::vector<int> xs, ys;           // ticks in steps from the origin, right and up positive
    NumberStyle style;
    std::vector<AxisNumber> numbers;   // along x left to right, along y top to bottom, then "0"

    double em() const { return emMm(style.facePt); }
    // The text box that draws a number.
    QRectF box(const AxisNumber &number) const { return textBox(number.ink, em()); }
};

/// The lattice as the axes see it on the sheet: itself, or for a turned lattice a square frame
/// whose steps across are its rows and whose steps up are its origin row's points.
Lattice axesView(const Lattice &lattice);
AxesPlan planAxes(const Description &description, const Lattice &lattice, NumberStyle style);
/// Every step at the largest face that fits, a coarser step only where even the smallest cannot.
NumberStyle chooseStyle(const Description &description, const Lattice &lattice);
/// The ink of the axes, their arrowheads and ticks (numbers aside).
QRectF axesInk(const AxesPlan &a, const Lattice &l);

struct Fitted
{
    Lattice lattice;
    NumberStyle style;
};

/// The lattice fitted inside the region less the margins (and the ruler's room) less reachX at the
/// sides and reachY at the top and bottom, centred in the region.
/// With a range, the lattice is exactly the range's with the axes at its 0, or not valid() where
/// it does not fit.
Lattice fitInside(const Description &description, const QRectF &region, double reachX, double reachY,
                  std::optional<Range> range = std::nullopt);
/// With room for the axes' numbers (see gridlattice.cpp); extraX and extraY widen the ink's reach.
Fitted fitWithNumbers(const Description &description, const QRectF &region, double extraX = 0, double extraY = 0,
                      std::optional<Range> range = std::nullopt);
/// Fitted into a region: with room for the axes' arrowheads and ticks too; the ruler ignored.
Fitted fitRegion(const Description &description, const QRectF &region,
                 std::optional<Range> range = std::nullopt);
QRectF sheetRect(const Description &description);

// The scales' numbers: kutupsal's angles on the rim, logaritmik's 1 ... 10 beside its axes. Set in
// the grid's tone at kScaleFacePt, kScaleGapMm off the lines' ink.
inline constexpr double kScaleFacePt = 8.0;
inline constexpr double kScaleGapMm = 1.0;
// A logarithmic decade is at least this long (its 9 and 10 then lie 0.9 mm apart).
inline constexpr double kMinDecadeMm = 20.0;

struct ScaleNumber
{
    QString text;
    QRectF ink;   // sheet mm
    HAlignment align = HAlignment::haCenter;
};

// The ink of a scale number of `text` centred at `centre`.
QRectF scaleInk(const QString &text, QPointF centre);
// The text box that draws a scale number.
QRectF scaleBox(const ScaleNumber &number);

// kutupsal: rings every pitch out to `rings` pitches around `centre`, rays every angleDeg from it.
// The rim's numbers at every ray where they keep apart, else at every second, third ... ray
// (dividing the circle), in degrees and with radians further out.
std::vector<ScaleNumber> polarNumbers(const Description &description, QPointF centre, int rings);
// The lattice of a polar grid: the square frame of its rings, (2n + 1) points across and down,
// the origin at the centre; n as large as keeps the rim's numbers inside `inner` (sheet mm, where
// lattice points and number boxes may lie), the frame centred in it. Not valid() without a ring.
Lattice fitPolar(Lattice lattice, const Description &description, const QRectF &inner);

// logaritmik: a line of a logarithmic axis, `at` mm from its 1, `factor` times the line width.
struct ScaleLine
{
    double at;
    double factor;
};
// The lines of `decades` decades of decadeMm each: at 1, 2, ... 10 of every decade, and between
// them at 1.5, 2.5 ... or at tenths, fifths and halves where those keep apart; the decades' ends
// the heaviest.
std::vector<ScaleLine> logarithmicLines(const Description &description, double decadeMm, int decades);
// The numbers of the logarithmic axes (below the x axis, left of the y axis): 1 at every decade's
// start, 10 at the last end, and 2 ... 9 where they keep apart, 2 and 5 first.
std::vector<ScaleNumber> logarithmicNumbers(const Description &description, const Lattice &lattice);
// The lattice of logarithmic paper: a point at every decade's ends along a logarithmic axis
// (pitchMm or rowStepMm one decade, whole millimetres), at every pitch along a linear one; the
// origin (the scales' 1) at the bottom left. Centred in `inner` with room for the numbers at both
// sides. Not valid() where a decade would be shorter than kMinDecadeMm.
Lattice fitLogarithmic(Lattice lattice, const Description &description, const QRectF &inner);
/// The region less the margins on every side: where a region's ink stays.
QRectF innerRect(const Description &description, const QRectF &region);
Description withoutRuler(Description description);
/// The thickest line of a line grid (heavier ones included); 0 for dots.
double widestLineMm(const Description &description);

} // namespace grid::detail
