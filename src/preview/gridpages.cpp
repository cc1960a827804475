#include "gridpages.h"

#include "drawcost.h"
#include "gridlayers.h"
#include "preparedfile.h"
#include "worksheet.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace gridpages {

namespace {

QString tooManyObjects(int pageNumber, qint64 count)
{
    return QStringLiteral("Sayfalar bu kâğıda yerleştirilemiyor: %1. sayfaya gelindiğinde sayfalarda toplam en az %2 "
                          "nesne oluyor; bir dosyada en çok %3 nesne olabilir. Sayfalar değiştirilmedi. Daha küçük "
                          "bir kâğıt seçin ya da sayfaları daha az sayfalık dosyalara bölün.")
        .arg(pageNumber)
        .arg(count)
        .arg(preparedfile::kMaxObjects);
}

// Where a layer lies on the sheet its new settings give: the whole sheet stays the whole sheet.
QRectF relaidRegion(const GridLayer &layer, const grid::Description &next)
{
    return gridlayers::isWholeSheet(layer.Grid, layer.RegionMm) ? gridlayers::wholeSheet(next) : layer.RegionMm;
}

// The page with every grid layer rebuilt from the settings `next` makes of its own, on the paper
// the first layer's new settings give; its other objects and its paper source kept.
template<typename Next>
Result<PreparedPage> relaid(const PreparedPage &old, const Next &next)
{
    PreparedPage page = old;
    static_cast<PaperSettings &>(page) = gridlayers::paperOf(next(gridlayers::firstGrid(old)->Grid));
    page.Bin = old.Bin;
    for (GridLayer &layer : page.Layers) {
        if (!gridlayers::isTemplate(layer)) {
            const grid::Description description = next(layer.Grid);
            layer.RegionMm = relaidRegion(layer, description);
            layer.Grid = description;
        }
        Result<GridLayer> built = gridlayers::rebuilt(std::move(layer), page);
        if (!built)
            return fail(built.error());
        layer = std::move(built).value();
    }
    return page;
}

} // namespace

QString title(const grid::Description &description)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    const double pitch = std::round(description.pitchMm * 100) / 100;
    return QStringLiteral("%1 %2 mm")
        .arg(grid::kindTitle(description.kind), turkish.toString(pitch, 'g', QLocale::FloatingPointShortest));
}

QString roomWarning(const grid::Description &description)
{
    // Scales have no cells to count: a decade of a logarithmic axis is one "cell" of its frame.
    if (grid::hasScales(description.kind))
        return {};
    const grid::Lattice lattice = grid::fit(description);
    if (!lattice.valid())
        return {};
    const int across = lattice.columns - 1, down = lattice.rows - 1;
    if (across >= 2 && down >= 2)
        return {};
    return QStringLiteral("Bu kenar boşluğuyla kâğıda yan yana %1, alt alta %2 göz sığıyor. Daha çok göz için kenar "
                          "boşluğunu ya da aralığı küçültün.")
        .arg(across)
        .arg(down);
}

Result<PreparedPage> generated(const grid::Description &description, const PreparedPage &old)
{
    // A page without a grid is a template's, whose objects are the grid the settings replace;
    // what was drawn on its dots goes on the new grid, the same steps from its origin point.
    if (!gridlayers::firstGrid(old)) {
        Result<PreparedPage> page = grid::buildPage(description);
        if (!page)
            return page;
        page->Bin = old.Bin;
        GridLayer &layer = page->Layers.front();
        for (const GridLayer &drawn : old.Layers)
            layer.Shapes.insert(layer.Shapes.end(), drawn.Shapes.begin(), drawn.Shapes.end());
        gridlayers::buildShapes(layer, *page);
        return page;
    }
    return relaid(old, [&](const grid::Description &) { return description; });
}

Result<PreparedPage> withPaper(const PreparedPage &page, const papersettings::PaperChoice &choice)
{
    PaperSettings paper = page;
    papersettings::apply(paper, choice);
    if (gridlayers::firstGrid(page)) {
        Result<PreparedPage> laid =
            relaid(page, [&](const grid::Description &description) { return grid::refitted(description, paper); });
        if (!laid)
            return laid;
        // The other objects on another sheet cost what the sheet lets them put on it.
        if (const Status cost = drawcost::checkPage(*laid); !cost)
            return fail(QStringLiteral("Bu kâğıtta %1").arg(cost.error()));
        return laid;
    }
    PreparedPage laid = page;
    static_cast<PaperSettings &>(laid) = paper;
    // A template's dots move with the margins: what is drawn on them too.
    for (GridLayer &layer : laid.Layers) {
        Result<GridLayer> placed = gridlayers::rebuilt(std::move(layer), laid);
        if (!placed)
            return fail(placed.error());
        layer = std::move(placed).value();
    }
    if (const Status cost = drawcost::checkPage(laid); !cost)
        return fail(QStringLiteral("Bu kâğıtta %1").arg(cost.error()));
    return laid;
}

void keepShapes(const PreparedPage &old, PreparedPage &page)
{
    for (GridLayer &layer : page.Layers) {
        const auto from = std::find_if(old.Layers.begin(), old.Layers.end(),
                                       [&](const GridLayer &l) { return l.Id == layer.Id && !l.Shapes.empty(); });
        if (from == old.Layers.end())
            continue;
        layer.Shapes = from->Shapes;
        gridlayers::buildShapes(layer, page);
    }
}

Result<std::vector<PreparedPage>> withPaper(const std::vector<PreparedPage> &pages,
                                            const papersettings::PaperChoice &choice)
{
    const auto limit = qint64(preparedfile::kMaxObjects);
    // A file of many small pages may carry a dense grid on each: refused from the descriptions
    // before a single page is built.
    qint64 least = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PreparedPage &page = pages[i];
        PaperSettings paper = page;
        papersettings::apply(paper, choice);
        least += qint64(page.Objects.size());
        for (const GridLayer &layer : page.Layers) {
            if (gridlayers::isTemplate(layer))
                continue;
            const grid::Description refit = grid::refitted(layer.Grid, paper);
            least += gridlayers::latticeObjectCount(refit, relaidRegion(layer, refit));
        }
        if (least > limit)
            return fail(tooManyObjects(int(i) + 1, least));
    }

    // A worksheet's sheets are built anew on the new paper, all of one worksheet together (its
    // class list their names in page order), so that its panels are laid out for the new sheet.
    std::vector<std::optional<PreparedPage>> rebuilt(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i].Worksheet || rebuilt[i])
            continue;
        PaperSettings paper = pages[i];
        papersettings::apply(paper, choice);
        worksheet::Design settings = *pages[i].Worksheet;
        settings.names.clear();
        settings.grid = grid::refitted(settings.grid, paper);
        std::vector<std::size_t> named, unnamed;
        worksheet::Design withNames = settings;
        for (std::size_t j = i; j < pages.size(); ++j) {
            if (!pages[j].Worksheet)
                continue;
            worksheet::Design other = *pages[j].Worksheet;
            const QStringList names = other.names;
            other.names.clear();
            other.grid = grid::refitted(other.grid, paper);
            if (other != settings)
                continue;
            (names.isEmpty() ? unnamed : named).push_back(j);
            withNames.names += names;
        }
        const auto place = [&](const worksheet::Design &design, const std::vector<std::size_t> &at) -> Status {
            if (at.empty())
                return {};
            Result<std::vector<PreparedPage>> sheets = worksheet::build(design);
            if (!sheets)
                return fail(pages.size() > 1 ? QStringLiteral("%1. sayfa: Bu kâğıtta %2").arg(at.front() + 1).arg(sheets.error())
                                             : QStringLiteral("Bu kâğıtta %1").arg(sheets.error()));
            for (std::size_t k = 0; k < at.size(); ++k) {
                PreparedPage sheet = (*sheets)[design.names.isEmpty() ? 0 : k];
                sheet.Bin = pages[at[k]].Bin;
                keepShapes(pages[at[k]], sheet);
                rebuilt[at[k]] = std::move(sheet);
            }
            return {};
        };
        if (const Status done = place(withNames, named); !done)
            return fail(done.error());
        if (const Status done = place(settings, unnamed); !done)
            return fail(done.error());
    }

    std::vector<PreparedPage> laid;
    laid.reserve(pages.size());
    qint64 total = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Result<PreparedPage> page = rebuilt[i] ? Result<PreparedPage>(std::move(*rebuilt[i])) : withPaper(pages[i], choice);
        if (!page)
            return fail(pages.size() > 1 ? QStringLiteral("%1. sayfa: %2").arg(i + 1).arg(page.error())
                                         : page.error());
        total += qint64(objectCount(*page));
        if (total > limit)
            return fail(tooManyObjects(int(i) + 1, total));
        laid.push_back(std::move(page).value());
    }
    return laid;
}

} // namespace gridpages
