#include "gridbuilder.h"

// "kareli": graph paper, a line through every column and row of the square lattice.
namespace grid {

// Minor lines first, heavier ones over them.
void buildSquareLines(Builder &builder)
{
    const Lattice &l = builder.lattice();
    const int lastU = l.lastU(), lastR = l.rows - 1;
    for (bool heavy : {false, true}) {
        for (int u = 0; u <= lastU; u += 2)
            if (builder.major((u - l.originU) / 2) == heavy)
                builder.latticeLine(u, 0, u, lastR, heavy);
        for (int r = 0; r <= lastR; ++r)
            if (builder.major(r - l.originRow) == heavy)
                builder.latticeLine(0, r, lastU, r, heavy);
    }
}

qint64 squareLineCount(const Description &, const Lattice &lattice)
{
    return qint64(lattice.rows) + lattice.columns;
}

} // namespace grid
