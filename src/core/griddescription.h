#pragma once

#include "paper.h"

#include <QSizeF>
#include <QRgb>

/// A dot or line grid described by its settings: what the "Kâğıt ayarları" dialog and
/// `noktavan-export --grid` choose, and what a generated page keeps so it can be refitted.
/// Lengths in millimetres.
namespace grid {

enum class Kind {
    Square,          ///< "kare": dots on a square lattice
    Isometric,       ///< "izometrik": dots on an equilateral triangular lattice
    SquareLines,     ///< "kareli": square line grid (graph paper)
    TriangleLines,   ///< "ucgen": the three 60-degree line families of the isometric lattice
    Hexagons,        ///< "altigen": hexagonal lines, pointy top (flat top when turned)
    Millimetre,      ///< "milimetrik": millimetre paper, lines in three weights (every 1, 5 and 10 cells)
    Polar,           ///< "kutupsal": rings every pitch around the centre, rays every angleDeg, degrees on the rim
    Logarithmic,     ///< "logaritmik": semi-log or log-log paper, decadesX / decadesY decades (0: that axis linear)
};

/// The polar grid's angles between rays, degrees.
inline constexpr int kPolarAngles[] = {5, 10, 15, 30, 45};
inline constexpr int kDefaultPolarAngle = 15;
/// Decades of a logarithmic axis; 0 makes the axis linear (cells of the pitch).
inline constexpr int kMaxDecades = 3;

inline constexpr QRgb kBlack = 0x000000;
inline constexpr QRgb kGrey = 0x808080;   ///< the toner-saving mid grey

struct Description
{
    Kind kind = Kind::Square;
    double pitchMm = 10.0;    ///< distance between neighbouring lattice points
    double dotMm = 1.0;       ///< dot diameter (dot kinds)
    double lineMm = 0.2;      ///< line width (line kinds)
    int majorEvery = 0;       ///< a heavier line every N cells (line kinds); 0 for none
    QRgb color = kBlack;      ///< 0xRRGGBB
    int paperSize = paper::kA4;               ///< a paper code; paper::kCustom for customSizeMm
    QSizeF customSizeMm{210.0, 297.0};        ///< portrait width x height of a custom paper
    bool landscape = false;
    double marginMm = 10.0;   ///< the least margin on every side
    bool axes = false;
    bool numbers = false;     ///< numbers at the axes' ticks (with axes only)
    bool ruler = false;       ///< the 10 cm calibration ruler in the bottom margin
    double pitchYMm = 0;      ///< rows' distance on rectangular cells (kare, kareli); 0: the pitch
    bool turned = false;      ///< izometrik, ucgen, altigen turned by 90 degrees: rows run up the page
    int angleDeg = kDefaultPolarAngle;   ///< kutupsal: degrees between rays, one of kPolarAngles
    bool radians = false;     ///< kutupsal: the rim's angles in radians too (π/6 ...)
    int decadesX = 0;         ///< logaritmik: decades across, 0-kMaxDecades; 0 for a linear x
    int decadesY = 0;         ///< logaritmik: decades up, 0-kMaxDecades; 0 for a linear y

    friend bool operator==(const Description &, const Description &) = default;
};

/// A coordinate plane's extent in lattice steps: x from x1 to x2 (pitches), y from y1 to y2
/// (rows), 0 inside both; the axes cross at 0.
struct Range
{
    int x1 = -5;
    int x2 = 5;
    int y1 = -5;
    int y2 = 5;

    /// Each first end below the second.
    bool ordered() const { return x1 < x2 && y1 < y2; }
    /// 0 within both extents, an end counting: the axes can cross there.
    bool holdsZero() const { return x1 <= 0 && x2 >= 0 && y1 <= 0 && y2 >= 0; }

    friend bool operator==(const Range &, const Range &) = default;
};

/// A point of a lattice: u in half pitches from its left edge, row from the top.
struct LatticePoint
{
    int u = 0;
    int row = 0;
    friend bool operator==(const LatticePoint &, const LatticePoint &) = default;
};

} // namespace grid
