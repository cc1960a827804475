// The preview's paper commands: page setup, and the settings of a generated grid page.
#include "previewform.h"

#include "gridpages.h"
#include "gridsettingsdialog.h"
#include "pagesetupdialog.h"
#include "pageview.h"
#include "previewlayout.h"
#include "worksheet.h"
#include "worksheetdialog.h"

#include <QLabel>

void TfrxPreviewForm::pageSetup()
{
    if (pages().empty())
        return;
    const int current = PreviewLayout::clampPage(m_view->currentPage(), static_cast<int>(pages().size()));
    PageSetupDialog dialog(papersettings::choiceOf(pages()[current]), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A page setup that leaves every page as it was changes nothing the user could lose.
    if (const Result<bool> laid = m_document->changePaper(dialog.choice()); !laid)
        warn(laid.error());
}

void TfrxPreviewForm::gridSettings()
{
    if (pages().empty())
        return;
    const int current = PreviewLayout::clampPage(m_view->currentPage(), static_cast<int>(pages().size()));
    GridSettingsDialog dialog(grid::describe(pages()[current]), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Result<PreparedPage> page = gridpages::generated(dialog.description(), pages()[current]);
    if (!page) {
        warn(page.error());
        return;
    }
    ShownPages named = shownPages();
    named.gridChosen(gridpages::title(dialog.description()), static_cast<int>(pages().size()));
    m_document->replacePage(current, std::move(page).value(), PageDocument::Edit::Grid, named);
}

namespace {
// The worksheet the pages are sheets of, with its whole class list: the current page's, and the
// names of every page that is a sheet of the same worksheet, in page order. A page of no
// worksheet gives one on its grid's settings and paper.
worksheet::Design shownWorksheet(const std::vector<PreparedPage> &pages, int current)
{
    const PreparedPage &page = pages[std::size_t(current)];
    if (!page.Worksheet) {
        worksheet::Design design;
        design.grid = grid::describe(page);
        design.grid.ruler = false;
        return design;
    }
    worksheet::Design settings = *page.Worksheet;
    settings.names.clear();
    worksheet::Design design = settings;
    for (const PreparedPage &sheet : pages) {
        if (!sheet.Worksheet)
            continue;
        worksheet::Design other = *sheet.Worksheet;
        const QStringList names = other.names;
        other.names.clear();
        if (other == settings)
            design.names += names;
    }
    return design;
}
} // namespace

void TfrxPreviewForm::worksheetSettings()
{
    if (pages().empty())
        return;
    const int current = PreviewLayout::clampPage(m_view->currentPage(), static_cast<int>(pages().size()));
    WorksheetDialog dialog(shownWorksheet(pages(), current), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Result<std::vector<PreparedPage>> sheets = worksheet::build(dialog.design());
    if (!sheets) {
        warn(sheets.error());
        return;
    }
    // A sheet keeps what was drawn on the panels of the page it replaces.
    std::vector<PreparedPage> built = std::move(sheets).value();
    for (std::size_t i = 0; i < built.size() && i < pages().size(); ++i)
        gridpages::keepShapes(pages()[i], built[i]);
    // Every page is replaced, so the file's name no longer stands for them: they are one worksheet.
    ShownPages named = shownPages();
    named.gridChosen(QStringLiteral("Çalışma kâğıdı"), 1);
    m_document->replaceAll(std::move(built), PageDocument::Edit::Worksheet, named, 0);
}

