// The preview's paper commands: page setup, and the settings of a generated grid page.
#include "previewform.h"

#include "gridpages.h"
#include "gridsettingsdialog.h"
#include "pagesetupdialog.h"
#include "pageview.h"
#include "previewlayout.h"

#include <QLabel>

void TfrxPreviewForm::pageSetup()
{
    if (pages().empty())
        return;
    const int current = PreviewLayout::clampPage(m_view->currentPage(), static_cast<int>(pages().size()));
    PageSetupDialog dialog(papersettings::choiceOf(pages()[current]), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Result<std::vector<PreparedPage>> laid = gridpages::withPaper(pages(), dialog.choice());
    if (!laid) {
        warn(laid.error());
        return;
    }
    // A page setup that leaves every page as it was changes nothing the user could lose.
    if (laid.value() == pages())
        return;
    pages() = std::move(laid).value();
    m_shown.changed(ShownPages::Change::Paper);
    pagesReplaced(current);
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
    m_shown.gridChosen(gridpages::title(dialog.description()), static_cast<int>(pages().size()));
    shownPagesRenamed();
    if (page.value() == pages()[current])
        return;
    pages()[current] = std::move(page).value();
    m_shown.changed(ShownPages::Change::Grid);
    pagesReplaced(current);
}

void TfrxPreviewForm::pagesReplaced(int current)
{
    // Same number of pages, so the outline's entries stay; a find hit may point at an object gone.
    m_lastHit.reset();
    if (m_findStatus)
        m_findStatus->clear();
    m_view->pagesChanged();
    goToPage(current);
    updateState();
}
