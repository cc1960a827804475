// Drawing on the dots: snapping a pointer position to the nearest lattice point on the densest
// page (3 mm pitch on A3, every kind), and opening a page file of 5 000 shapes. Each is timed
// against a floor in the same run, real and floor alternating inside every iteration, so the
// counter "ratio" (real / floor processor time) does not depend on what else the machine runs.
//
// BM_Snap: the floor rounds the same positions to a square lattice of the same pitch with two
// divisions and two roundings, the least any snapping does; the counter "ns_per_snap" is the
// real cost of one call (the target is far under 1 ms).
// BM_OpenShapes: the floor parses the same file's JSON (QJsonDocument) and nothing else; the
// counter "real_ms" is the whole read, the shapes checked and drawn (target: under 100 ms).
// BM_DrawShapes: the densest square-dot page with 500 shapes drawn on a 3840 x 2160 image, the
// page fitted to its height, against the same page without shapes; the counter "frames" is the
// real time over one 60 Hz frame.

#include "benchsupport.h"
#include "gridlayers.h"
#include "preparedfile.h"
#include "renderer.h"
#include "shape.h"
#include "units.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using bench::cpuSeconds;

void setCounters(benchmark::State &state, double real, double floor)
{
    const double n = double(state.iterations());
    state.counters["real_ms"] = real / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ratio"] = real / floor;
}

void BM_Snap(benchmark::State &state)
{
    const grid::Description description = bench::densestGrid(grid::Kind(state.range(0)));
    const grid::Lattice lattice = grid::fit(description);
    // Positions over the whole sheet and a little past it, the same every run.
    std::mt19937 random(16);
    std::uniform_real_distribution<double> x(-5, 302), y(-5, 425);
    std::vector<QPointF> positions(4096);
    for (QPointF &p : positions)
        p = QPointF(x(random), y(random));
    double real = 0, floor = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        double t = cpuSeconds();
        for (const QPointF &p : positions)
            if (const std::optional<shapes::Step> step = shapes::snap(lattice, p))
                sum += step->u + step->row;
        real += cpuSeconds() - t;
        t = cpuSeconds();
        for (const QPointF &p : positions)
            sum += std::lround((p.x() - lattice.left) / lattice.pitchMm) + std::lround((p.y() - lattice.top) / lattice.pitchMm);
        floor += cpuSeconds() - t;
    }
    benchmark::DoNotOptimize(sum);
    setCounters(state, real, floor);
    state.counters["ns_per_snap"] = real / double(state.iterations()) / double(positions.size()) * 1e9;
    state.counters["lattice_points"] = double(lattice.columns) * lattice.rows;
}

// An A4 page of 5 mm square dots with axes and 5 000 shapes of every kind spread over it.
QByteArray fileOfShapes()
{
    grid::Description description;
    description.pitchMm = 5;
    description.axes = true;
    PreparedPage page;
    static_cast<PaperSettings &>(page) = gridlayers::paperOf(description);
    Result<GridLayer> layer = gridlayers::wholeSheetLayer(description);
    if (!layer)
        qFatal("%s", qPrintable(layer.error()));
    page.Layers.push_back(std::move(layer).value());
    std::mt19937 random(5000);
    std::uniform_int_distribution<int> cx(-16, 16), cy(-24, 24);
    std::vector<Shape> &drawn = page.Layers.front().Shapes;
    for (int i = 0; i < 5000; ++i) {
        Shape s;
        const int u = 2 * cx(random), row = cy(random);
        switch (i % 5) {
        case 0:
            s.Kind = shapes::Kind::Point;
            s.Points = {{u, row}};
            s.Text = QStringLiteral("P%1").arg(i);
            break;
        case 1:
            s.Kind = shapes::Kind::Segment;
            s.Points = {{u, row}, {u + 4, row + 1}};
            s.Arrow = true;
            break;
        case 2:
            s.Kind = shapes::Kind::Polygon;
            s.Points = {{u, row}, {u + 2, row}, {u + 2, row + 1}, {u, row + 1}};
            s.Answer = true;
            break;
        case 3:
            s.Kind = shapes::Kind::Text;
            s.Points = {{u, row}};
            s.Text = QStringLiteral("x");
            break;
        default:
            s.Kind = shapes::Kind::Pen;
            s.PenPoints = {{u + 0.1, row + 0.2}, {u + 0.7, row - 0.3}, {u + 1.4, row + 0.1}};
            break;
        }
        s.Colour = shapes::Colour(i % 4);
        drawn.push_back(std::move(s));
    }
    gridlayers::buildShapes(page.Layers.front(), page);
    return preparedfile::toJson({page});
}

void BM_OpenShapes(benchmark::State &state)
{
    const QByteArray data = fileOfShapes();
    {
        const Result<std::vector<PreparedPage>> check = preparedfile::fromJson(data);
        if (!check)
            qFatal("%s", qPrintable(check.error()));
    }
    double real = 0, floor = 0;
    for (auto _ : state) {
        double t = cpuSeconds();
        const Result<std::vector<PreparedPage>> pages = preparedfile::fromJson(data);
        benchmark::DoNotOptimize(pages.ok());
        real += cpuSeconds() - t;
        t = cpuSeconds();
        const QJsonDocument document = QJsonDocument::fromJson(data);
        benchmark::DoNotOptimize(document.isObject());
        floor += cpuSeconds() - t;
    }
    setCounters(state, real, floor);
    state.counters["bytes"] = double(data.size());
}

void BM_DrawShapes(benchmark::State &state)
{
    const grid::Description description = bench::densestGrid(grid::Kind::Square);
    PreparedPage bare;
    static_cast<PaperSettings &>(bare) = gridlayers::paperOf(description);
    Result<GridLayer> layer = gridlayers::wholeSheetLayer(description);
    if (!layer)
        qFatal("%s", qPrintable(layer.error()));
    bare.Layers.push_back(std::move(layer).value());
    PreparedPage drawn = bare;
    std::mt19937 random(500);
    std::uniform_int_distribution<int> cx(-40, 40), cy(-60, 60);
    for (int i = 0; i < 500; ++i) {
        Shape s;
        const int u = 2 * cx(random), row = cy(random);
        s.Kind = i % 2 ? shapes::Kind::Polygon : shapes::Kind::Segment;
        s.Points = {{u, row}, {u + 8, row}};
        if (s.Kind == shapes::Kind::Polygon) {
            s.Points.push_back({u + 8, row + 5});
            s.Filled = i % 4 == 1;
        }
        s.Dashed = i % 3 == 0;
        s.Colour = shapes::Colour(i % 4);
        drawn.Layers.front().Shapes.push_back(std::move(s));
    }
    gridlayers::buildShapes(drawn.Layers.front(), drawn);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    const double scale = 2160 / (units::mmToLayout(bare.PaperHeight));
    const RenderParams params = RenderParams::forSheet(bare, QPointF(0, 0), scale, scale);
    const auto draw = [&](const PreparedPage &page) {
        image.fill(Qt::white);
        QPainter painter;
        if (!painter.begin(&image))
            qFatal("cannot paint");
        drawPreparedPage(painter, page, params);
        painter.end();
    };
    double real = 0, floor = 0;
    for (auto _ : state) {
        double t = cpuSeconds();
        draw(drawn);
        real += cpuSeconds() - t;
        t = cpuSeconds();
        draw(bare);
        floor += cpuSeconds() - t;
    }
    setCounters(state, real, floor);
    state.counters["frames"] = real / double(state.iterations()) / (1.0 / 60);
}

void kinds(benchmark::internal::Benchmark *b)
{
    b->ArgName("kind");
    for (grid::Kind kind : {grid::Kind::Square, grid::Kind::Isometric, grid::Kind::SquareLines, grid::Kind::TriangleLines})
        b->Arg(int(kind));
}

} // namespace

BENCHMARK(BM_Snap)->Apply(kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawShapes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
