#pragma once

#include "griddescription.h"
#include "report.h"
#include "result.h"

#include <cstddef>
#include <vector>

/// Whether a page read from a file is the page its Grid description builds. Page setup and the
/// grid settings rebuild a page from its Grid, so a Grid that disagrees with what the page shows
/// would turn one page into another without a word (12 dots into 227 lines).
///
/// The paper must agree exactly (to 0.01 mm). Of the objects, the lattice must be the one the
/// Grid builds: the dots of its diameter, or the lines of its widths at least one cell long, each
/// where the Grid puts it (to 0.01 layout units) and looking as the Grid draws it. What the Grid
/// draws besides (axes, their numbers, the ruler) may differ, as another version of the program
/// may draw it otherwise, but only in number within what those can hold, and only when the Grid
/// has them. Messages are Turkish and name the first disagreement.
namespace gridagreement {

/// What the comparison keeps of one object: its class, box and stroke in layout units, and a hash
/// of the rest of its look.
struct Drawn
{
    int cls = 0;
    double top = 0, left = 0, width = 0, height = 0, stroke = 0;
    std::size_t look = 0;
};

/// The lattice objects of a page the description built, sorted, for objectsAgree.
std::vector<Drawn> latticeOf(const PreparedPage &built, const grid::Description &description);

/// The page's paper code, size, orientation and four margins against the description's.
Status paperAgrees(const PaperSettings &page, const grid::Description &description);

/// The page's objects against the lattice (latticeOf the built page) and the description.
Status objectsAgree(const PreparedPage &page, const grid::Description &description,
                    const std::vector<Drawn> &builtLattice);

} // namespace gridagreement
