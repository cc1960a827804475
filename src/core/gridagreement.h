#pragma once

#include "griddescription.h"
#include "report.h"
#include "result.h"

#include <QHash>

#include <vector>

/// Whether a page read from a file is the page its Grid description builds. Page setup and the
/// grid settings rebuild a page from its Grid, so a Grid that disagrees with what the page shows
/// would turn one page into another without a word (12 dots into 227 lines).
///
/// The paper must agree exactly (to 0.01 mm). The lattice must draw the same: the page's dots of
/// the Grid's diameter, or its lines of the Grid's widths at least a cell long, in the Grid's tone,
/// each where a like one of the built page is (to 0.05 layout units) and the other way round,
/// except for what another version of the program may draw differently: where axes or the ruler
/// take room (their widths have changed between versions) the lattice may be fitted a cell wider
/// or narrower, and so recentred by half a cell, and the heavier lines (counted from the axes'
/// origin) fall on other lines, so that only their number is compared; under the axes' numbers
/// dots may be left out.
/// Axes, numbers and ruler themselves are not matched, only bounded in number, and allowed only
/// when the Grid has them. Messages are Turkish and name the first disagreement.
namespace gridagreement {

/// A page's lattice objects as the comparison sees them: by look (class, direction, size, stroke,
/// colours); a dot by its centre, a line by the straight line it lies on (its distance from the
/// page origin along the line's normal), in layout units.
class Lattice
{
public:
    Lattice(const PreparedPage &page, const grid::Description &description);

    std::size_t size() const { return m_points.size(); }
    /// The lines of the heavier stroke among them.
    qint64 heavyLines() const;
    /// Whether the heavier lines of each direction lie every `every` lines, upright lines being
    /// uprightSpacingLu apart and those of the other directions otherSpacingLu.
    bool heavyEvery(int every, double uprightSpacingLu, double otherSpacingLu) const;
    /// How many of this lattice's objects, moved by (dx, dy) layout units, have no like object in
    /// other at the same place.
    qint64 unmatchedIn(const Lattice &other, double dx, double dy) const;

private:
    struct Point
    {
        quint64 look;
        double x, y;     // a dot's centre; for a line, its distance from the origin, and 0
        double nx, ny;   // a line's unit normal; 0 for a dot
    };
    bool has(quint64 look, double x, double y) const;

    std::vector<Point> m_points;
    std::vector<double> m_heavy[4];   // the heavier lines' places by direction
    QHash<quint64, std::vector<std::size_t>> m_cells;   // points by look and layout-unit cell
};

/// The page's paper code, size and orientation against the description's sheet.
Status sheetAgrees(const PaperSettings &page, const grid::Description &description);

/// The page's paper code, size, orientation and four margins against the description's.
Status paperAgrees(const PaperSettings &page, const grid::Description &description);

/// The page's objects against builtLattice, the lattice of the page the description builds.
Status objectsAgree(const PreparedPage &page, const grid::Description &description, const Lattice &builtLattice);

} // namespace gridagreement
