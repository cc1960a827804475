#pragma once

#include "grid.h"
#include "papersettings.h"
#include "report.h"
#include "result.h"

#include <QString>

#include <vector>

/// Generated grid pages in the preview: made from the grid settings, and laid on new paper by
/// page setup. Both rebuild a page's grid layers only: its other objects and its paper source stay.
namespace gridpages {

/// The page's Turkish title: the kind and the pitch in millimetres with the Turkish decimal
/// comma, at most two decimals ("Kareli 5 mm", "Kare noktalar 7,5 mm").
QString title(const grid::Description &description);

/// A warning when the settings leave fewer than two cells across or down inside the margins (a
/// page is still made, but hardly what was meant); empty otherwise, and for settings that make no
/// lattice at all (validation says why), and for the scales (kutupsal, logaritmik), which have no cells to count.
QString roomWarning(const grid::Description &description);

/// The page the grid settings make in place of `old`: every grid layer takes the description (a
/// layer over the whole sheet stays over the whole new sheet) and is built anew, on the paper the
/// description gives; old's other objects and paper source are kept. A page without layers (a
/// template's, whose objects are its grid) becomes the description's page, keeping the paper source.
/// Fails with the generator's message.
Result<PreparedPage> generated(const grid::Description &description, const PreparedPage &old);

/// The page on page setup's paper. Each grid layer is refitted to the new sheet (the largest
/// margin is its least margin) and built anew, the page laid as the first layer's grid lays it;
/// the other objects and the paper source are kept. A page without layers just takes the paper
/// settings.
/// Fails when the page would cost more to draw than the file reader allows a page.
Result<PreparedPage> withPaper(const PreparedPage &page, const papersettings::PaperChoice &choice);

/// The drawings of old's grid layers put on page's layers of the same Id (a rebuilt worksheet's
/// panels), their objects built on the new lattices; page's other layers and old's other
/// layers' drawings as they were.
void keepShapes(const PreparedPage &old, PreparedPage &page);

/// Every page on the new paper, or the first failure (naming the page when there are several);
/// the sheets of a worksheet (pages carrying one) are built anew by worksheet::build on the new
/// paper, all sheets of one worksheet together, their names in page order, each keeping its
/// paper source; the other pages as the one-page withPaper lays them.
/// then no page has changed. The pages together are held to the file reader's object limit
/// (preparedfile::kMaxObjects), so that what is shown can be saved and opened again: checked
/// first from the refitted descriptions alone, before any page is built, then page by page while
/// they are built, stopping at the first page past it.
Result<std::vector<PreparedPage>> withPaper(const std::vector<PreparedPage> &pages,
                                            const papersettings::PaperChoice &choice);

} // namespace gridpages
