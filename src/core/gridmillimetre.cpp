#include "gridbuilder.h"

// "milimetrik": millimetre paper, a line through every column and row of the square lattice in
// three weights: every 5th and every 10th heavier, counted from the axes where there are axes,
// else from the lattice's edges (so whole centimetre squares, see fitInside, have heavy borders).
namespace grid {

void buildMillimetreLines(Builder &builder)
{
    const Lattice &l = builder.lattice();
    const int lastU = l.lastU(), lastR = l.rows - 1;
    const bool axes = builder.description().axes;
    const int fromColumn = axes ? l.originU / 2 : 0, fromRow = axes ? l.originRow : 0;
    const auto weight = [](int steps) { return steps % 10 == 0 ? 2 : steps % 5 == 0 ? 1 : 0; };
    constexpr double kFactors[] = {1.0, kMajorLineFactor, kHeaviestLineFactor};
    // Lighter lines first, heavier ones over them.
    for (int w = 0; w < 3; ++w) {
        for (int u = 0; u <= lastU; u += 2)
            if (weight(u / 2 - fromColumn) == w)
                builder.weightedLine(u, 0, u, lastR, kFactors[w]);
        for (int r = 0; r <= lastR; ++r)
            if (weight(r - fromRow) == w)
                builder.weightedLine(0, r, lastU, r, kFactors[w]);
    }
}

qint64 millimetreLineCount(const Description &, const Lattice &lattice)
{
    return qint64(lattice.rows) + lattice.columns;
}

} // namespace grid
