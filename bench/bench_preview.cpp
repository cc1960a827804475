// One full repaint of the preview's page view (the real widget, offscreen, a 1906 x 1019
// viewport) showing the densest grid pages the generator allows (3 mm pitch on A3), at 100 % and
// fitted to the page. The floor, in the same run, is the same view repainting the square-dot
// template page: the counter "ratio" is the grid page's time over the template page's, and
// "repaint_ms" the grid page's time, which should stay well under a frame of a slow screen.
// A worksheet of 6 x 6 framed, numbered panels under a header is repainted the same way
// against the same floor; "frames" is its time over one frame of a 60 Hz screen (at most 1).
// The worksheet dialog's sample drawing that sheet anew (after each change of the settings) is
// measured against the sample drawing the template page.

#include "benchsupport.h"
#include "gridsample.h"
#include "pagedocument.h"
#include "pageview.h"
#include "report.h"
#include "templates.h"
#include "worksheet.h"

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
        view.setDocument(&document);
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
    PageDocument document{pages};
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

constexpr double kFrameMs = 1000.0 / 60.0;

PreparedPage sixBySix(grid::Kind kind)
{
    worksheet::Design design;
    design.grid.kind = kind;
    design.rows = 6;
    design.columns = 6;
    design.decorations = {true, true, panellayout::AnswerLine::Below};
    design.title = QStringLiteral("Çalışma kâğıdı");
    design.fields = {QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"), QStringLiteral("Tarih")};
    design.names = {QStringLiteral("Ayşe Yılmaz")};
    Result<std::vector<PreparedPage>> pages = worksheet::build(design);
    if (!pages)
        qFatal("%s", qPrintable(pages.error()));
    return std::move(pages.value().front());
}

PreparedPage templatePage()
{
    return preparePage(templates::buildPage(QStringLiteral("frxReport1")));
}

void BM_WorksheetRepaint(benchmark::State &state)
{
    const bool fitPage = state.range(1) != 0;
    View real({sixBySix(grid::Kind(state.range(0)))}, fitPage);
    View floor({templatePage()}, fitPage);
    double realSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        realSeconds += real.repaintSeconds();
        floorSeconds += floor.repaintSeconds();
    }
    const double n = double(state.iterations());
    state.counters["repaint_ms"] = realSeconds / n * 1e3;
    state.counters["template_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = realSeconds / floorSeconds;
    state.counters["frames"] = realSeconds / n * 1e3 / kFrameMs;
}

// The dialog's sample at its usual size, drawing the sheet anew as after a change of settings.
void BM_WorksheetSample(benchmark::State &state)
{
    const PreparedPage sheet = sixBySix(grid::Kind(state.range(0)));
    const PreparedPage floorPage = templatePage();
    GridSample real(GridSample::View::WholeSheet, nullptr), floor(GridSample::View::WholeSheet, nullptr);
    for (GridSample *sample : {&real, &floor}) {
        sample->resize(420, 560);
        sample->show();
    }
    QApplication::processEvents();
    real.setPage(sheet);
    if (!(real.scale() > 0.1))
        qFatal("the sample has no room to draw in");
    double realSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        real.setPage(sheet);
        real.repaint();
        realSeconds += cpuSeconds() - start;
        start = cpuSeconds();
        floor.setPage(floorPage);
        floor.repaint();
        floorSeconds += cpuSeconds() - start;
    }
    const double n = double(state.iterations());
    state.counters["sample_ms"] = realSeconds / n * 1e3;
    state.counters["template_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = realSeconds / floorSeconds;
}

} // namespace

BENCHMARK(BM_WorksheetRepaint)
    ->ArgNames({"kind", "fit_page"})
    ->ArgsProduct({{int(grid::Kind::Square), int(grid::Kind::SquareLines)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WorksheetSample)
    ->ArgNames({"kind"})
    ->Args({int(grid::Kind::Square)})
    ->Args({int(grid::Kind::SquareLines)})
    ->Unit(benchmark::kMillisecond);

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
