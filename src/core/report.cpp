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

std::vector<std::span<const PageObject>> drawingRuns(const PreparedPage &page)
{
    std::vector<std::span<const PageObject>> runs;
    runs.reserve(3 * page.Layers.size() + 1);
    for (const GridLayer &layer : page.Layers) {
        if (!layer.Under.empty())
            runs.emplace_back(layer.Under);
        runs.emplace_back(layer.Objects);
        if (!layer.Over.empty())
            runs.emplace_back(layer.Over);
    }
    runs.emplace_back(page.Objects);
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
    for (const GridLayer &layer : page.Layers) {
        for (const std::vector<PageObject> *run : {&layer.Under, &layer.Objects, &layer.Over}) {
            if (index < run->size())
                return (*run)[index];
            index -= run->size();
        }
    }
    return page.Objects.at(index);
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
