#pragma once

#include "grid.h"
#include "gridlayer.h"
#include "report.h"
#include "result.h"

#include <QPointF>
#include <QRectF>
#include <vector>

/// Building a page's grid layers from their descriptions and regions. Lengths in sheet
/// millimetres from the sheet's top-left corner unless said otherwise.
namespace gridlayers {

/// The most grid layers one page may hold (a worksheet of 6 x 6 panels holds 36).
inline constexpr int kMaxLayersPerPage = 64;

/// The description's whole sheet as it lies: (0, 0, width, height); empty for an unknown paper.
QRectF wholeSheet(const grid::Description &description);

/// Whether the region is the description's whole sheet (to a micrometre).
bool isWholeSheet(const grid::Description &description, const QRectF &regionMm);

/// The objects of the lattice alone that the grid puts in the region, counted without building
/// it (as grid::latticeObjectCount); 0 when not even one cell fits.
qint64 latticeObjectCount(const grid::Description &description, const QRectF &regionMm);

/// The grid's objects fitted into the region, in layout units from pageOriginMm (the page's
/// top-left margin corner): over the whole sheet those of grid::buildPage (the ruler included),
/// else grid::buildObjects's (always theirs for a range, so the ruler is left out then). Fails as they do.
Result<std::vector<PageObject>> buildObjects(const grid::Description &description, const QRectF &regionMm,
                                             QPointF pageOriginMm,
                                             std::optional<grid::Range> range = std::nullopt);

/// The paper the generator lays a page of the description on: the sheet as it lies (landscape
/// when wide, a square sheet as the description chooses) and the description's margin on every
/// side; the paper source automatic.
PaperSettings paperOf(const grid::Description &description);

/// The page's top-left margin corner on the sheet, in mm.
QPointF pageOriginMm(const PaperSettings &page);

/// The layer with its objects built anew from its Grid and RegionMm on the page's paper, and its
/// shapes' objects from its Shapes on the lattice fitted anew (shapes off that lattice not drawn).
Result<GridLayer> rebuilt(GridLayer layer, const PaperSettings &page);

/// The lattice the layer's grid is fitted to: grid::fit over the whole sheet, else in the region (and its range).
grid::Lattice latticeOf(const GridLayer &layer);

/// The layer with Under and Over built anew from its Shapes on its lattice and the page's paper.
void buildShapes(GridLayer &layer, const PaperSettings &page);

/// Whether any of the pages holds a shape marked as an answer.
bool hasAnswers(const std::vector<PreparedPage> &pages);

/// The page without the shapes marked as answers (the pupils' copy), their objects built anew.
PreparedPage withoutAnswers(PreparedPage page);
/// Every page without its answer shapes.
std::vector<PreparedPage> withoutAnswers(std::vector<PreparedPage> pages);

/// Whether the layer draws on a template's own dots rather than on a grid of its own.
bool isTemplate(const GridLayer &layer);
/// The page's first layer with a grid of its own; nullptr when it has none (a template's page).
const GridLayer *firstGrid(const PreparedPage &page);

/// The layer, without shapes, that draws on the dots of the template `templateId` ("kare") of a
/// page on this paper: its lattice placed from the page's margins, RegionMm the dots' extent and
/// half a step around it. Fails for a template without dots.
Result<GridLayer> templateLayer(const QString &templateId, const PaperSettings &page, quint32 id = 1);

/// The one layer of a full-page grid: the description over the whole sheet, built.
Result<GridLayer> wholeSheetLayer(const grid::Description &description, quint32 id = 1);

} // namespace gridlayers
