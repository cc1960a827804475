#include "gridpages.h"

#include "drawcost.h"
#include "preparedfile.h"

#include <QLocale>

#include <cmath>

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
    Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        return page;
    page->Bin = old.Bin;
    return page;
}

Result<PreparedPage> withPaper(const PreparedPage &page, const papersettings::PaperChoice &choice)
{
    if (page.Grid) {
        PaperSettings paper = page;
        papersettings::apply(paper, choice);
        return generated(grid::refitted(*page.Grid, paper), page);
    }
    PreparedPage laid = page;
    papersettings::apply(laid, choice);
    // The same objects on another sheet cost what the sheet lets them put on it.
    if (const Status cost = drawcost::checkPage(laid); !cost)
        return fail(QStringLiteral("Bu kâğıtta %1").arg(cost.error()));
    return laid;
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
        if (page.Grid) {
            PaperSettings paper = page;
            papersettings::apply(paper, choice);
            least += grid::latticeObjectCount(grid::refitted(*page.Grid, paper));
        } else {
            least += qint64(page.Objects.size());
        }
        if (least > limit)
            return fail(tooManyObjects(int(i) + 1, least));
    }

    std::vector<PreparedPage> laid;
    laid.reserve(pages.size());
    qint64 total = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Result<PreparedPage> page = withPaper(pages[i], choice);
        if (!page)
            return fail(pages.size() > 1 ? QStringLiteral("%1. sayfa: %2").arg(i + 1).arg(page.error())
                                         : page.error());
        total += qint64(page->Objects.size());
        if (total > limit)
            return fail(tooManyObjects(int(i) + 1, total));
        laid.push_back(std::move(page).value());
    }
    return laid;
}

} // namespace gridpages
