#pragma once

#include "grid.h"

#include <QString>
#include <span>

/// The measures a maths lesson reads off a drawing on the dots: lengths in lattice units (one
/// unit is the pitch), areas in unit squares on the square lattice and in unit triangles (the
/// lattice's small equilateral triangles) on the triangular one. Points are grid::LatticePoint
/// steps: u in half pitches, row in rows, from any common origin (only differences count).
namespace measures {

/// A length whose square is a whole number of squared units: coefficient x root(radicand), the
/// root simplified (radicand free of square factors; 1 for a whole length).
struct ExactLength
{
    qint64 coefficient = 0;
    qint64 radicand = 1;

    double value() const;
    friend bool operator==(const ExactLength &, const ExactLength &) = default;
};

/// An area counted in halves of the unit (unit squares or unit triangles).
struct Area
{
    qint64 halves = 0;

    double value() const { return halves / 2.0; }
    friend bool operator==(const Area &, const Area &) = default;
};

/// The square of the length from a to b in squared lattice units: on the square lattice
/// (du / 2)^2 + drow^2, on the triangular one (du^2 + 3 drow^2) / 4, a whole number on both
/// (u and row share their parity there).
qint64 squaredLength(grid::LatticePoint a, grid::LatticePoint b, bool triangular);

/// coefficient x root(radicand) = root(squared), radicand free of square factors.
ExactLength simplifiedRoot(qint64 squared);

/// The length from a to b, exact.
ExactLength length(grid::LatticePoint a, grid::LatticePoint b, bool triangular);

/// The area of the closed polygon through the points (shoelace), in halves of the unit square, or
/// on the triangular lattice of the unit triangle (pitch^2 x sqrt(3) / 4). Self-crossing polygons
/// get the absolute value of their signed area.
Area area(std::span<const grid::LatticePoint> polygon, bool triangular);

/// The polygon's perimeter in lattice units (its closing side included), and its exact form when
/// every side is a whole multiple of the same root (coefficient 0 otherwise).
struct Perimeter
{
    double value = 0;
    ExactLength exact;   ///< coefficient 0 when the sides do not add up to one term
};
Perimeter perimeter(std::span<const grid::LatticePoint> polygon, bool triangular);

/// "5 birim", "2√2 birim", "√13 birim", "0 birim".
QString lengthText(ExactLength length);
/// A length as the status bar shows it: the exact form, and for a root its decimal and the
/// length on paper: "√13 birim ≈ 3,61 birim = 3,61 cm" (pitch in mm).
QString segmentText(ExactLength length, double pitchMm);
/// "12 birim kare", "7,5 birim kare", "6 birim üçgen".
QString areaText(Area area, bool triangular);
/// "Çevre: 4√5 birim ≈ 8,94 birim", "Çevre: 12 birim", "Çevre ≈ 13,66 birim".
QString perimeterText(const Perimeter &perimeter);

} // namespace measures
