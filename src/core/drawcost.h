#pragma once

#include "report.h"
#include "result.h"

/// What drawing a page costs, estimated from its objects before it is ever drawn, so that a file
/// can be refused when one repaint of a page would take far longer than any page the program
/// makes. The unit is one pixel filled at 100 % (one layout unit is one pixel): every other kind
/// of work is weighed against that.
namespace drawcost {

/// Work per object drawn or skipped, whatever its size (an on-sheet dot costs about this much).
inline constexpr double kPerObject = 100.0;
/// Work per character of a text that must be laid out and drawn (glyphs at print resolution are
/// large: 10 pt is 83 pixels high at 600 dpi). A page may hold about 30 000 characters.
inline constexpr double kPerCharacter = 150.0;
/// Work per dash of a patterned outline (laid out, added to a path, stroked).
inline constexpr double kPerDash = 300.0;
/// Work per point of a polyline or polygon (transformed, joined, its outline stroked).
inline constexpr double kPerVertex = 20.0;
/// Work per layout unit of a curved outline on the sheet (flattened for filling).
inline constexpr double kPerCurveUnit = 0.5;

/// The most a page may cost: about five sheets of A4 painted over, or 24 000 dots. Painting is
/// what the export of a black-and-white page pays most for (about 3 ns a pixel at 100 %), and a
/// page at the budget draws in less than 20 times the isometric template with axes.
inline constexpr double kBudget = 4.5e6;
/// The most objects one page may hold, drawn or not.
inline constexpr int kMaxObjectsPerPage = 25000;

/// The page's drawing cost at 100 %, in pixels filled: for each object, the ink it can put on the
/// sheet (its fill clipped to the sheet, its outline's length on the sheet times its pen width,
/// dashes counted), the characters of its text and a fixed cost. An upper bound of the work at
/// any scale, up to the growth of the pixel count with the scale.
double estimate(const PreparedPage &page);

/// What one object can add to estimate() at most, kPerObject included, from its sizes alone
/// (nothing clipped to the sheet): cheap enough to sum while a page is generated, so that a page
/// whose sum is under kBudget needs no estimate.
double bound(const PageObject &object);

/// Refuses a page with too many objects or an estimate over kBudget, with a Turkish message
/// ("çizimi çok pahalı ...") without the page's number, which the caller puts in front.
Status checkPage(const PreparedPage &page);

} // namespace drawcost
