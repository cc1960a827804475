#include "gridbuilder.h"

// "altigen": hexagonal lines. Drawn flat-top across the lattice (the corners' triangular lattice),
// so pointy-top on the sheet unless turned; see fitHexagons in gridlattice.cpp for the layout.
namespace grid {

namespace {

struct Honeycomb
{
    int columns = 0;   // of hexagons
    int lastRow = 0;

    explicit Honeycomb(const Lattice &l)
        : columns(l.valid() ? (l.lastU() - 2) / 3 : 0), lastRow(l.rows - 1)
    {
    }

    // Whether a hexagon is centred at (u, r).
    bool at(int u, int r) const
    {
        return u >= 3 && (u - 3) % 3 == 0 && (u - 3) / 3 < columns && (u - r) % 2 == 0 && r >= 1 && r + 1 <= lastRow;
    }

    // Each edge once: a hexagon draws its top and right edges, and its bottom and left ones only
    // where no neighbour shares them.
    template<typename Edge>
    void edges(Edge &&edge) const
    {
        for (int j = 0; j < columns; ++j) {
            const int u = 3 + 3 * j;
            for (int r = 1 + (u + 1) % 2; r + 1 <= lastRow; r += 2) {
                edge(u - 1, r - 1, u + 1, r - 1);
                edge(u + 1, r - 1, u + 2, r);
                edge(u + 1, r + 1, u + 2, r);
                if (!at(u, r + 2))
                    edge(u - 1, r + 1, u + 1, r + 1);
                if (!at(u - 3, r - 1))
                    edge(u - 2, r, u - 1, r - 1);
                if (!at(u - 3, r + 1))
                    edge(u - 2, r, u - 1, r + 1);
            }
        }
    }
};

} // namespace

void buildHexagons(Builder &builder)
{
    Honeycomb(builder.lattice()).edges([&](int u1, int r1, int u2, int r2) { builder.latticeLine(u1, r1, u2, r2, false); });
}

qint64 hexagonLineCount(const Description &, const Lattice &lattice)
{
    qint64 count = 0;
    Honeycomb(lattice).edges([&](int, int, int, int) { ++count; });
    return count;
}

} // namespace grid
