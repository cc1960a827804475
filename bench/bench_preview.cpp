// One full repaint of the preview's page view (the real widget, offscreen, a 1906 x 1019
// viewport) showing the densest grid pages the generator allows (3 mm pitch on A3), at 100 % and
// fitted to the page. The floor, in the same run, is the same view repainting the square-dot
// template page: the counter "ratio" is the grid page's time over the template page's, and
// "repaint_ms" the grid page's time, which should stay well under a frame of a slow screen.

#include "benchsupport.h"
#include "pageview.h"
#include "report.h"
#include "templates.h"

#include <QApplication>

namespace {

using bench::cpuSeconds;

PreparedPage densest(grid::Kind kind)
{
    Result<PreparedPage> page = grid::buildPage(bench::densestGrid(kind));
    if (!page)
        qFatal("%s", qPrintable(page.error()));
    return std::move(page).value();
}

// A page view on the pages, sized and zoomed as asked, painted once so that layout is done.
struct View
{
    View(std::vector<PreparedPage> shown, bool fitPage) : pages(std::move(shown))
    {
        view.setPages(&pages);
        view.pagesChanged();
        view.resize(1906, 1019);
        view.show();
        if (fitPage)
            view.setFit(PreviewPageView::Fit::Page);
        else
            view.setZoom(1.0);
        QApplication::processEvents();
        view.viewport()->repaint();
    }
    double repaintSeconds()
    {
        const double start = cpuSeconds();
        view.viewport()->repaint();
        return cpuSeconds() - start;
    }
    std::vector<PreparedPage> pages;
    PreviewPageView view;
};

void BM_PreviewRepaint(benchmark::State &state)
{
    const bool fitPage = state.range(1) != 0;
    View real({densest(grid::Kind(state.range(0)))}, fitPage);
    View floor({preparePage(templates::buildPage(QStringLiteral("frxReport1")))}, fitPage);
    double realSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        realSeconds += real.repaintSeconds();
        floorSeconds += floor.repaintSeconds();
    }
    const double n = double(state.iterations());
    state.counters["repaint_ms"] = realSeconds / n * 1e3;
    state.counters["template_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = realSeconds / floorSeconds;
}

} // namespace

BENCHMARK(BM_PreviewRepaint)
    ->ArgNames({"kind", "fit_page"})
    ->ArgsProduct({{int(grid::Kind::Square), int(grid::Kind::Isometric), int(grid::Kind::SquareLines),
                    int(grid::Kind::TriangleLines)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
