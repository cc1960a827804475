/*
 * Turns grid descriptions, regions and dot templates into a page's layers, and keeps what each
 * layer draws in step with its settings. Grid objects are built first, from the description and
 * region; the shapes' objects follow, placed on a lattice that is fitted again on demand and not
 * stored, except for template layers, which carry theirs. A region equal to the whole sheet takes
 * a separate path through the full-page builder, both when building and when fitting. Failures
 * from the builders are passed up as results.
 */
#include "gridlayers.h"

#include <algorithm>

#include "templates.h"
#include "units.h"

#include <cmath>

namespace gridlayers {

namespace {

constexpr double kSameMm = 1e-3;

bool near(double a, double b) { return std::abs(a - b) <= kSameMm; }

} // namespace

QRectF wholeSheet(const grid::Description &description)
{
    const QSizeF sheet = grid::sheetSize(description);
    // A null rectangle counts as empty, so with an unknown paper isWholeSheet() is false for
    // whatever region it is given.
    return sheet.isValid() ? QRectF(QPointF(0, 0), sheet) : QRectF();
}

bool isWholeSheet(const grid::Description &description, const QRectF &regionMm)
{
    const QRectF sheet = wholeSheet(description);
    return !sheet.isEmpty() && near(regionMm.x(), sheet.x()) && near(regionMm.y(), sheet.y())
           && near(regionMm.width(), sheet.width()) && near(regionMm.height(), sheet.height());
}

qint64 latticeObjectCount(const grid::Description &description, const QRectF &regionMm)
{
    return isWholeSheet(description, regionMm) ? grid::latticeObjectCount(description)
                                               : grid::latticeObjectCount(description, regionMm);
}

PaperSettings paperOf(const grid::Description &description)
{
    PaperSettings paper;
    const QSizeF sheet = grid::sheetSize(description);
    paper.PaperSize = description.paperSize;
    paper.PaperWidth = sheet.width();
    paper.PaperHeight = sheet.height();
    // Width and height decide first; the description's flag counts only for a square sheet, where
    // they cannot.
    const bool landscape = sheet.width() > sheet.height() || (sheet.width() == sheet.height() && description.landscape);
    paper.Orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    paper.LeftMargin = paper.RightMargin = paper.TopMargin = paper.BottomMargin = description.marginMm;
    return paper;
}

QPointF pageOriginMm(const PaperSettings &page)
{
    return {page.LeftMargin, page.TopMargin};
}

Result<std::vector<PageObject>> buildObjects(const grid::Description &description, const QRectF &regionMm,
                                             QPointF pageOriginMm, std::optional<grid::Range> range)
{
    // A grid over the whole sheet is the generated page's, the ruler included.
    if (range || !isWholeSheet(description, regionMm))
        return grid::buildObjects(description, regionMm, pageOriginMm, nullptr, range);
    Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        return fail(page.error());
    std::vector<PageObject> objects = std::move(page->Layers.front().Objects);
    // The generated page has its origin at the description's margin; another page's origin
    // moves every object by the difference.
    const double dx = units::mmToLayout(description.marginMm - pageOriginMm.x());
    // With a description margin of 10 mm and a page origin at 15 mm the shift is -5 mm: an object
    // 10 mm from the old origin, 20 mm on the sheet, ends 5 mm from the new one, still at 20 mm.
    const double dy = units::mmToLayout(description.marginMm - pageOriginMm.y());
    if (dx != 0 || dy != 0) {
        for (PageObject &object : objects) {
            ViewBase &view = viewOf(object);
            view.Left += dx;
            view.Top += dy;
        }
    }
    return objects;
}

Result<GridLayer> rebuilt(GridLayer layer, const PaperSettings &page)
{
    if (isTemplate(layer)) {
        Result<GridLayer> placed = templateLayer(layer.Template, page, layer.Id);
        if (!placed)
            return placed;
        GridLayer moved = std::move(placed).value();
        // Only the id, the template and the shapes carry over; the lattice and region come from
        // the page's present margins, so the shapes' objects must be built after this move.
        moved.Shapes = std::move(layer.Shapes);
        buildShapes(moved, page);
        return moved;
    }
    // Qualified because the grid::Description argument would also bring grid::buildObjects into
    // the overload lookup.
    Result<std::vector<PageObject>> objects = gridlayers::buildObjects(layer.Grid, layer.RegionMm, pageOriginMm(page), layer.Range);
    if (!objects)
        return fail(objects.error());
    layer.Objects = std::move(objects).value();
    buildShapes(layer, page);
    return layer;
}

grid::Lattice latticeOf(const GridLayer &layer)
{
    if (isTemplate(layer))
        return layer.TemplateLattice;
    if (!grid::hasDrawingLattice(layer.Grid.kind))
        return {};
    // The same choice as in buildObjects(): both must agree, or shapes would be placed on a
    // different lattice from the one drawn.
    if (!layer.Range && isWholeSheet(layer.Grid, layer.RegionMm))
        return grid::fit(layer.Grid);
    return grid::fit(layer.Grid, layer.RegionMm, layer.Range);
}

void buildShapes(GridLayer &layer, const PaperSettings &page)
{
    // Clearing matters when the last shape has just been removed, as its old objects would
    // otherwise still be drawn.
    if (layer.Shapes.empty()) {
        layer.Under.clear();
        layer.Over.clear();
        return;
    }
    shapes::Objects objects = shapes::buildObjects(layer.Shapes, latticeOf(layer), pageOriginMm(page));
    layer.Under = std::move(objects.under);
    layer.Over = std::move(objects.over);
}

bool hasAnswers(const std::vector<PreparedPage> &pages)
{
    return std::any_of(pages.begin(), pages.end(), [](const PreparedPage &page) {
        return std::any_of(page.Layers.begin(), page.Layers.end(), [](const GridLayer &layer) {
            return std::any_of(layer.Shapes.begin(), layer.Shapes.end(), [](const Shape &s) { return s.Answer; });
        });
    });
}

PreparedPage withoutAnswers(PreparedPage page)
{
    for (GridLayer &layer : page.Layers) {
        // Layers that lose no shape keep the objects they have, which saves fitting their lattice
        // again.
        if (std::erase_if(layer.Shapes, [](const Shape &shape) { return shape.Answer; }) > 0)
            buildShapes(layer, page);
    }
    return page;
}

std::vector<PreparedPage> withoutAnswers(std::vector<PreparedPage> pages)
{
    for (PreparedPage &page : pages)
        page = withoutAnswers(std::move(page));
    return pages;
}

bool isTemplate(const GridLayer &layer)
{
    return !layer.Template.isEmpty();
}

const GridLayer *firstGrid(const PreparedPage &page)
{
    const auto it = std::find_if(page.Layers.begin(), page.Layers.end(), [](const GridLayer &l) { return !isTemplate(l); });
    // Points into the page's own Layers, so it holds only while the page lives and that vector is
    // not changed.
    return it == page.Layers.end() ? nullptr : &*it;
}

Result<GridLayer> templateLayer(const QString &templateId, const PaperSettings &page, quint32 id)
{
    const std::optional<grid::Lattice> lattice = templates::lattice(templateId, pageOriginMm(page));
    if (!lattice)
        return fail(QStringLiteral("%1 şablonunda çizilecek nokta yok.").arg(templateId));
    GridLayer layer;
    layer.Id = id;
    layer.Template = templateId;
    layer.TemplateLattice = *lattice;
    const double halfU = lattice->pitchMm / 2, halfRow = lattice->rowStepMm / 2;
    // The widest row sets the right edge. With pitch 5, left 10 and 3 columns, u runs to 4 and the
    // region spans 7.5 to 22.5; long shifted rows reach u = 5 and move the right edge to 25.
    layer.RegionMm = QRectF(QPointF(lattice->x(0) - halfU, lattice->y(0) - halfRow),
                            QPointF(lattice->x(lattice->widestU()) + halfU, lattice->y(lattice->rows - 1) + halfRow));
    return layer;
}

Result<GridLayer> wholeSheetLayer(const grid::Description &description, quint32 id)
{
    Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        return fail(page.error());
    GridLayer layer = std::move(page->Layers.front());
    layer.Id = id;
    return layer;
}

} // namespace gridlayers
