#pragma once

#include "grid.h"
#include "panellayout.h"
#include "report.h"
#include "result.h"
#include "worksheetdesign.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

/// Worksheets: the sheets a worksheet::Design describes, laid out with panellayout's arithmetic and
/// grid's region fitting. Positions in sheet millimetres (origin at the sheet's top-left corner)
/// unless said otherwise; objects in layout units from the page origin (the sheet's corner plus
/// the margin), as on every page.
namespace worksheet {

/// One panel: its decorations' parts and the region its grid is fitted into, both sheet mm.
struct Panel
{
    QRectF rect;     ///< the panel's edge: all of its parts lie inside
    panellayout::PanelParts parts;
    QRectF region;   ///< inside parts.inner; exactly the room the lattice needs for a range or an array
};

/// A sheet laid out, the same for every pupil (a name moves nothing).
struct Sheet
{
    /// The description every panel's grid is built from: the design's, with no margin of its own
    /// (the region is the panel's room), no ruler, and for a range axes and numbers on.
    grid::Description grid;
    QRectF area;                         ///< the sheet inside its margins
    panellayout::HeaderLayout header;
    std::vector<Panel> panels;           ///< in reading order
    /// For coordinate planes, every panel's range (its lattice exactly that, the axes through 0).
    std::optional<grid::Range> range;
};

/// Checks the settings and lays the sheet out. Refused with a Turkish message naming the setting
/// and its range; *setting (and for Setting::Grid *gridField) says which. Needs a QGuiApplication
/// (the header's texts are measured in the renderer's face).
Result<Sheet> layOut(const Design &design, Setting *setting = nullptr, grid::Field *gridField = nullptr);

/// The header's texts and blank lines, the pupil's name on the name field (none when `name` is
/// empty) and each panel's frame, number and answer line, in layout units from the page origin.
/// Black, printable. Refused when the name does not fit its field.
Result<std::vector<PageObject>> sheetObjects(const Sheet &sheet, const QString &name);

/// The settings alone, each in its range and the grid's own settings valid, as layOut checks them
/// before measuring anything: needs no QGuiApplication. Refused as layOut.
Status checkSettings(const Design &design, Setting *setting = nullptr, grid::Field *gridField = nullptr);

/// Whether build would make the sheets; refused as layOut, or as grid::buildObjects for a
/// panel's grid (Setting::Grid), or when the name of a pupil does not fit (Setting::Names).
Status validate(const Design &design, Setting *setting = nullptr, grid::Field *gridField = nullptr);

/// One page per name in design.names, in their order (one page when there are none): every
/// panel's grid a layer (Id 1, 2, ... in reading order, its region the panel's grid region),
/// the header and the decorations the page's objects, and the page keeping the design.
Result<std::vector<PreparedPage>> build(const Design &design);

} // namespace worksheet
