#include "report.h"

#include <stdexcept>

PreparedPage preparePage(const TfrxReportPage &page)
{
    PreparedPage prepared;
    static_cast<PaperSettings &>(prepared) = page;
    prepared.Objects.reserve(page.Objects.size());
    for (const PageObject &object : page.Objects)
        if (viewOf(object).Visible)
            prepared.Objects.push_back(object);
    return prepared;
}

namespace {

// Every run in drawing order, empty ones included: a layer drawn on a template's dots, which are
// the page's own objects, has its strokes and labels drawn over them.
template<typename F>
void forEachRun(const PreparedPage &page, F &&f)
{
    for (const GridLayer &layer : page.Layers) {
        f(layer.Under, false);
        f(layer.Objects, true);
        if (layer.Template.isEmpty())
            f(layer.Over, false);
    }
    f(page.Objects, true);
    for (const GridLayer &layer : page.Layers)
        if (!layer.Template.isEmpty())
            f(layer.Over, false);
}

} // namespace

std::vector<std::span<const PageObject>> drawingRuns(const PreparedPage &page)
{
    std::vector<std::span<const PageObject>> runs;
    runs.reserve(3 * page.Layers.size() + 1);
    forEachRun(page, [&](const std::vector<PageObject> &run, bool always) {
        if (always || !run.empty())
            runs.emplace_back(run);
    });
    return runs;
}

std::size_t objectCount(const PreparedPage &page)
{
    std::size_t count = page.Objects.size();
    for (const GridLayer &layer : page.Layers)
        count += layer.Under.size() + layer.Objects.size() + layer.Over.size();
    return count;
}

const PageObject &objectAt(const PreparedPage &page, std::size_t index)
{
    const PageObject *found = nullptr;
    forEachRun(page, [&](const std::vector<PageObject> &run, bool) {
        if (found)
            return;
        if (index < run.size())
            found = &run[index];
        else
            index -= run.size();
    });
    if (!found)
        throw std::out_of_range("objectAt: no such object");
    return *found;
}

TfrxReport::TfrxReport(TfrxReportPage page, QObject *parent)
    : QObject(parent)
    , m_page(std::move(page))
{
}

bool TfrxReport::PrepareReport(bool ClearLastReport)
{
    if (ClearLastReport)
        m_prepared.clear();
    // No bands and no data: the page yields exactly one prepared page, unless empty pages are
    // switched off, in which case a data-less page yields none.
    if (!EngineOptions.PrintIfEmpty)
        return false;
    m_prepared.push_back(preparePage(m_page));
    return true;
}

void TfrxReport::ShowReport(bool ClearLastReport)
{
    if (!m_previewHost)
        throw std::runtime_error("Önizleme penceresi kullanılamıyor.");
    if (ClearLastReport)
        m_prepared.clear();
    m_previewHost->runPreview(*this);
}
