#include "gridbuilder.h"

// "ucgen": the three 60-degree line families of the triangular lattice.
namespace grid {

// Rows, lines rising to the right (u + r constant) and falling (u - r constant), each from its
// first lattice point inside the fitted rectangle to its last; minor lines first.
void buildTriangleLines(Builder &builder)
{
    const Lattice &l = builder.lattice();
    const int U = l.lastU(), R = l.rows - 1;
    const int ou = l.originU, orow = l.originRow;
    for (bool heavy : {false, true}) {
        for (int r = 0; r <= R; ++r) {
            const int first = l.firstU(r), last = U - first;
            if (first < last && builder.major(r - orow) == heavy)
                builder.latticeLine(first, r, last, r, heavy);
        }
        for (int k = 0; k <= U + R; k += 2) {
            const int rMin = std::max(0, k - U), rMax = std::min(R, k);
            if (rMin < rMax && builder.major((k - ou - orow) / 2) == heavy)
                builder.latticeLine(k - rMax, rMax, k - rMin, rMin, heavy);
        }
        for (int k = -R + (R % 2); k <= U; k += 2) {
            const int rMin = std::max(0, -k), rMax = std::min(R, U - k);
            if (rMin < rMax && builder.major((k - ou + orow) / 2) == heavy)
                builder.latticeLine(k + rMin, rMin, k + rMax, rMax, heavy);
        }
    }
}

// At most a line per row and per slanted line: rows + 2 x (rows + columns) bounds them.
qint64 triangleLineCount(const Description &, const Lattice &lattice)
{
    const qint64 rows = lattice.rows, columns = lattice.columns;
    return rows + 2 * (rows + columns);
}

} // namespace grid
