#include "gridpages.h"

namespace gridpages {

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
    PreparedPage laid = page;
    papersettings::apply(laid, choice);
    if (!page.Grid)
        return laid;
    return generated(grid::refitted(*page.Grid, laid), page);
}

Result<std::vector<PreparedPage>> withPaper(const std::vector<PreparedPage> &pages,
                                            const papersettings::PaperChoice &choice)
{
    std::vector<PreparedPage> laid;
    laid.reserve(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Result<PreparedPage> page = withPaper(pages[i], choice);
        if (!page)
            return fail(pages.size() > 1 ? QStringLiteral("%1. sayfa: %2").arg(i + 1).arg(page.error())
                                         : page.error());
        laid.push_back(std::move(page).value());
    }
    return laid;
}

} // namespace gridpages
