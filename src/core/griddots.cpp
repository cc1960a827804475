#include "gridbuilder.h"

// Dots at every lattice point: "kare" on the square lattice, "izometrik" on the triangular one.
namespace grid {

void buildDots(Builder &builder)
{
    const Lattice &l = builder.lattice();
    const int lastU = l.lastU();
    for (int r = 0; r < l.rows; ++r)
        for (int u = l.firstU(r); u <= lastU; u += 2)
            builder.latticeDot(u, r);
}

qint64 dotCount(const Description &, const Lattice &lattice)
{
    const qint64 rows = lattice.rows, columns = lattice.columns;
    // Odd rows of the triangular lattice hold one point fewer.
    return rows * columns - (lattice.triangular ? rows / 2 : 0);
}

} // namespace grid
