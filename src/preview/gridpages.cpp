#include "gridpages.h"

namespace gridpages {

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
