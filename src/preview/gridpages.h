#pragma once

#include "grid.h"
#include "papersettings.h"
#include "report.h"
#include "result.h"

#include <vector>

/// Generated grid pages in the preview: made from the grid settings, and laid on new paper by
/// page setup. A page is generated when it carries a Grid (made here, or read from a file).
namespace gridpages {

/// A warning when the settings leave fewer than two cells across or down inside the margins (a
/// page is still made, but hardly what was meant); empty otherwise, and for settings that make no
/// lattice at all (validation says why).
QString roomWarning(const grid::Description &description);

/// The page the grid settings make in place of `old`: built from description, keeping old's paper source.
/// Fails with the generator's message.
Result<PreparedPage> generated(const grid::Description &description, const PreparedPage &old);

/// The page on page setup's paper. A generated page is refitted to the new sheet (the largest
/// margin is its least margin) and built anew; any other page just takes the paper settings.
Result<PreparedPage> withPaper(const PreparedPage &page, const papersettings::PaperChoice &choice);

/// Every page on the new paper, or the first failure (naming the page when there are several);
/// then no page has changed.
Result<std::vector<PreparedPage>> withPaper(const std::vector<PreparedPage> &pages,
                                            const papersettings::PaperChoice &choice);

} // namespace gridpages
