// One full repaint of the preview's page view (the real widget, offscreen, a 1906 x 1019
// viewport) showing the densest grid pages the generator allows (3 mm pitch on A3), at 100 % and
// fitted to the page. The floor, in the same run, is the same view repainting the square-dot
// template page: the counter "ratio" is the grid page's time over the template page's, and
// "repaint_ms" the grid page's time, which should stay well under a frame of a slow screen.
// A worksheet of 6 x 6 framed, numbered panels under a header is repainted the same way
// against the same floor; "frames" is its time over one frame of a 60 Hz screen (at most 1).
// The worksheet dialog's sample drawing that sheet anew (after each change of the settings) is
// measured against the sample drawing the template page. The recovery copy of unsaved pages (the
// densest page, a class of 30 sheets) is timed against the template page's copy, and one undo and
// redo of a class's sheets with the view following against the same on two template pages;
// "frames" says how much of a 60 Hz frame each takes from the window. The drawing tool following
// the pointer over the densest page is timed against snapping alone.

#include "benchsupport.h"
#include "drawingtool.h"
#include "gridlayers.h"
#include "gridsample.h"
#include "pagedocument.h"
#include "pageview.h"
#include "recoverystore.h"
#include "report.h"
#include "templates.h"
#include "worksheet.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>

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

std::vector<PreparedPage> classOf(int pupils)
{
    worksheet::Design design;
    design.rows = 6;
    design.columns = 6;
    design.decorations = {true, true, panellayout::AnswerLine::Below};
    design.title = QStringLiteral("Çalışma kâğıdı");
    design.fields = {QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"), QStringLiteral("Tarih")};
    for (int i = 1; i <= pupils; ++i)
        design.names << QStringLiteral("Öğrenci %1").arg(i);
    Result<std::vector<PreparedPage>> pages = worksheet::build(design);
    if (!pages)
        qFatal("%s", qPrintable(pages.error()));
    return std::move(pages).value();
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The recovery copy the preview writes every 30 s while pages are unsaved: the densest page (0) or
// a class of 30 worksheet sheets (1), against the template page's copy. The file is written on the
// writer's thread; the window only copies the pages ("window_ms", "frames").
void BM_RecoveryCopy(benchmark::State &state)
{
    const std::vector<PreparedPage> pages = state.range(0) == 0
                                                ? std::vector<PreparedPage>{densest(grid::Kind::Square)}
                                                : classOf(30);
    const std::vector<PreparedPage> floorPages{templatePage()};
    QTemporaryDir dir;
    const RecoveryStore real(dir.filePath(QStringLiteral("real")), 1), floor(dir.filePath(QStringLiteral("floor")), 1);
    double realSeconds = 0, floorSeconds = 0, windowSeconds = 0;
    for (auto _ : state) {
        double start = wallSeconds();
        const std::vector<PreparedPage> taken = pages;
        benchmark::DoNotOptimize(taken.data());
        windowSeconds += wallSeconds() - start;
        start = wallSeconds();
        if (!real.write(pages))
            qFatal("the copy was not written");
        realSeconds += wallSeconds() - start;
        start = wallSeconds();
        if (!floor.write(floorPages))
            qFatal("the copy was not written");
        floorSeconds += wallSeconds() - start;
    }
    const double n = double(state.iterations());
    state.counters["copy_ms"] = realSeconds / n * 1e3;
    state.counters["template_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = realSeconds / floorSeconds;
    state.counters["window_ms"] = windowSeconds / n * 1e3;
    state.counters["frames"] = windowSeconds / n * 1e3 / kFrameMs;
    state.counters["bytes"] = double(QFileInfo(real.path()).size());
}

// One undo and one redo of "Çalışma kâğıdı" putting a class of 30 sheets in place of one page,
// with the page view following, against the same on the template page.
void BM_UndoRedo(benchmark::State &state)
{
    View real({templatePage()}, true), floor({templatePage()}, true);
    real.document.replaceAll(classOf(30), PageDocument::Edit::Worksheet, ShownPages());
    floor.document.replaceAll({templatePage(), templatePage()}, PageDocument::Edit::Worksheet, ShownPages());
    double realSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        real.document.undoStack()->undo();
        real.document.undoStack()->redo();
        realSeconds += cpuSeconds() - start;
        start = cpuSeconds();
        floor.document.undoStack()->undo();
        floor.document.undoStack()->redo();
        floorSeconds += cpuSeconds() - start;
    }
    const double n = double(state.iterations());
    state.counters["undo_redo_ms"] = realSeconds / n * 1e3;
    state.counters["template_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = realSeconds / floorSeconds;
    state.counters["frames"] = realSeconds / n * 1e3 / kFrameMs;
}

// The drawing tool following the pointer over the densest page (3 mm on A3): each move finds the
// layer under the pointer and the lattice point a click would take. The floor is shapes::snap on
// the lattice fitted once; "frames" is one move's time over a 60 Hz frame.
void BM_DrawingHover(benchmark::State &state)
{
    std::vector<PreparedPage> pages{densest(grid::Kind(state.range(0)))};
    PageDocument document(pages);
    DrawingTool tool(document);
    tool.setTool(DrawingTool::Tool::Polygon);
    const grid::Lattice lattice = gridlayers::latticeOf(pages.front().Layers.front());
    std::vector<QPointF> spots;
    for (int i = 0; i < 256; ++i)
        spots.emplace_back(lattice.left + (i * 37 % 251) * 1.13, lattice.top + (i * 53 % 241) * 1.07);
    double realSeconds = 0, floorSeconds = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        for (const QPointF &spot : spots)
            tool.move(0, spot);
        realSeconds += cpuSeconds() - start;
        start = cpuSeconds();
        for (const QPointF &spot : spots)
            found += shapes::snap(lattice, spot).has_value();
        floorSeconds += cpuSeconds() - start;
    }
    benchmark::DoNotOptimize(found);
    const double moves = double(state.iterations()) * double(spots.size());
    state.counters["move_us"] = realSeconds / moves * 1e6;
    state.counters["ratio"] = realSeconds / floorSeconds;
    state.counters["frames"] = realSeconds / moves * 1e3 / kFrameMs;
}

} // namespace

BENCHMARK(BM_DrawingHover)
    ->ArgNames({"kind"})
    ->Args({int(grid::Kind::Square)})
    ->Args({int(grid::Kind::Isometric)})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecoveryCopy)->ArgNames({"class30"})->Args({0})->Args({1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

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
