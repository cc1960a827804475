#pragma once

#include "griddescription.h"

#include <QPointF>
#include <optional>

namespace grid {

/// The fitted lattice, in sheet millimetres from the sheet's top-left corner. Points are (u, r):
/// row r from the top, u in half pitches from the lattice's left edge. Square lattices have even
/// u only; triangular ones have u of r's parity, so odd rows are shifted by half a pitch and hold
/// one point fewer. A turned lattice lies across the sheet: x() and y() are then its own axes, the
/// sheet's y and x; point() gives the sheet position either way.
struct Lattice
{
    double pitchMm = 0;
    double rowStepMm = 0;     ///< pitch, or pitch x sqrt(3) / 2 on the triangular lattice
    bool triangular = false;
    bool turned = false;      ///< x() runs down the sheet and y() across it
    int columns = 0;          ///< points on an unshifted row
    int rows = 0;
    double left = 0;          ///< x of u = 0
    double top = 0;           ///< y of row 0
    int originU = 0;          ///< the point nearest the sheet's centre (the axes' origin)
    int originRow = 0;
    /// The shifted rows hold as many points as the others, the last one half a pitch right of
    /// lastU() (a template's isometric dots); else one fewer, inside the unshifted rows' extent.
    bool longShiftedRows = false;

    bool valid() const { return columns >= 2 && rows >= 2; }
    int lastU() const { return 2 * (columns - 1); }
    int firstU(int row) const { return triangular ? row % 2 : 0; }
    /// The u of the row's last point.
    int lastU(int row) const
    {
        return triangular && row % 2 != 0 ? lastU() + (longShiftedRows ? 1 : -1) : lastU();
    }
    /// The largest u of any row.
    int widestU() const { return triangular && longShiftedRows ? lastU() + 1 : lastU(); }
    bool holds(int u, int row) const
    {
        return row >= 0 && row < rows && u >= firstU(row) && u <= lastU(row) && (u - firstU(row)) % 2 == 0;
    }
    double x(int u) const { return left + u * pitchMm / 2; }
    double y(int row) const { return top + row * rowStepMm; }
    /// The sheet position (mm) of a point, or of fractional steps between points.
    QPointF point(double u, double row) const
    {
        const double fx = left + u * pitchMm / 2, fy = top + row * rowStepMm;
        return turned ? QPointF(fy, fx) : QPointF(fx, fy);
    }
    /// A sheet position (mm) in the lattice's own axes (x() along its rows).
    QPointF own(QPointF sheetMm) const { return turned ? sheetMm.transposed() : sheetMm; }
    /// The lattice point nearest a position in sheet mm, exact on both lattices, in constant time;
    /// none when the position lies more than half a pitch beside or half a row step above or
    /// below the lattice's extent, or the lattice is not valid(). Of points equally near, the
    /// upper one, then the left one.
    std::optional<LatticePoint> nearest(QPointF mm) const;

    friend bool operator==(const Lattice &, const Lattice &) = default;
};

} // namespace grid
