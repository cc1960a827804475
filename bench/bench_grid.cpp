// The densest grid pages the generator allows (the least pitch on A3: square and isometric dots,
// square and triangle lines, hexagons, millimetre paper, polar paper with rays every 5 degrees and
// radians, log-log paper of three decades each way) built, drawn at 100 % and exported to PDF, each timed against a
// floor in the same run: the floor does the same work with nothing of the program's own (a bare
// vector of the same objects; a bare QPainter filling the same dot boxes and line strips on the
// same kind of surface; a bare QPdfWriter writing them). Real and floor alternate inside every
// iteration, so the counter "ratio" (real / floor processor time) does not depend on what else
// the machine runs. The target is a ratio of at most 1.3.
//
// BM_GridPdfPitch writes square dot pages of A4 at a few pitches: the counters give the PDF's
// bytes and bytes per dot, which should stay about the same from pitch to pitch.

#include "benchpdf.h"
#include "benchsupport.h"
#include "exporters.h"
#include "grid.h"
#include "papersettings.h"
#include "renderer.h"
#include "units.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <map>

namespace {

using bench::cpuSeconds;
using bench::realPdf;

grid::Description densest(grid::Kind kind) { return bench::densestGrid(kind); }

PreparedPage built(const grid::Description &description)
{
    Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        qFatal("%s", qPrintable(page.error()));
    return std::move(page).value();
}

// The generated page's objects: its one grid layer's.
const std::vector<PageObject> &gridObjects(const PreparedPage &page)
{
    return page.Layers.front().Objects;
}

// What a bare painter draws for a page at a scale: the dots' pixel boxes, the straight lines'
// solid strips and the diagonal lines' ends, each with its colour, in device pixels.
struct Shapes
{
    struct Dot
    {
        QRect box;
        QColor color;
    };
    struct Strip
    {
        QRect rect;
        QColor color;
    };
    struct Diagonal
    {
        QLineF line;
        int pen;
        QColor color;
    };
    struct Ring
    {
        QPolygonF points;
        int pen;
        QColor color;
    };
    struct Text
    {
        QRect box;
        QString text;
        double facePt;
    };
    QSize sheet;
    double scale = 1;
    std::vector<Dot> dots;
    std::vector<Strip> strips;
    std::vector<Diagonal> diagonals;
    std::vector<Ring> rings;
    std::vector<Text> texts;
    std::map<std::tuple<int, int, QRgb>, QImage> stamps;   // as the raster path stamps dots
};

Shapes shapesOf(const PreparedPage &page, double dpi)
{
    const double scale = units::scaleForDpi(dpi);
    const RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), scale, scale);
    Shapes shapes;
    shapes.sheet = exporters::sheetPixelSize(page, dpi);
    shapes.scale = scale;
    for (const PageObject &object : gridObjects(page)) {
        const ViewBase &view = viewOf(object);
        const DeviceBox b = deviceBox(view, params);
        const int w = penWidth(view.Frame.Width, scale);
        const QColor color = view.Frame.Color.resolve(Qt::black);
        if (std::holds_alternative<TfrxShapeView>(object)) {
            const QColor fill = view.Color.isNone() ? color : view.Color.resolve(Qt::black);
            shapes.dots.push_back({QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)), fill});
        } else if (const auto *line = std::get_if<TfrxLineView>(&object)) {
            const int start = b.X - (w - 1) / 2, top = b.Y - (w - 1) / 2;
            if (line->Diagonal)
                shapes.diagonals.push_back({QLineF(b.X + 0.5, b.Y + 0.5, b.X1 + 0.5, b.Y1 + 0.5), w, color});
            else if (line->Frame.Typ & FrameType::ftLeft)
                shapes.strips.push_back({QRect(start, b.Y, w, b.Y1 - b.Y + 1), color});
            else
                shapes.strips.push_back({QRect(b.X, top, b.X1 - b.X + 1, w), color});
        } else if (const auto *ring = std::get_if<TfrxPolyLineView>(&object)) {
            QPolygonF points;
            for (const QPointF &p : ring->Points)
                points << QPointF(units::toDevicePixel(params.origin.x(), ring->Left + p.x(), scale) + 0.5,
                                  units::toDevicePixel(params.origin.y(), ring->Top + p.y(), scale) + 0.5);
            shapes.rings.push_back({points, w, color});
        } else if (const auto *memo = std::get_if<TfrxMemoView>(&object)) {
            shapes.texts.push_back({QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)), memo->Memo, memo->FontSize});
        }
    }
    for (const Shapes::Dot &dot : shapes.dots) {
        QImage &stamp = shapes.stamps[{dot.box.width(), dot.box.height(), dot.color.rgb()}];
        if (!stamp.isNull())
            continue;
        stamp = QImage(dot.box.size(), QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter p(&stamp);
        QPainterPath path;
        path.addEllipse(QRectF(QPointF(0, 0), QSizeF(dot.box.size())));
        p.fillPath(path, dot.color);
    }
    return shapes;
}

void drawFloor(QPainter &painter, const Shapes &shapes, bool stamped)
{
    for (const Shapes::Dot &dot : shapes.dots) {
        if (stamped) {
            painter.drawImage(dot.box.topLeft(), shapes.stamps.at({dot.box.width(), dot.box.height(), dot.color.rgb()}));
        } else {
            QPainterPath path;
            path.addEllipse(QRectF(dot.box));
            painter.fillPath(path, dot.color);
        }
    }
    for (const Shapes::Strip &strip : shapes.strips)
        painter.fillRect(strip.rect, strip.color);
    for (const Shapes::Diagonal &diagonal : shapes.diagonals) {
        painter.setPen(QPen(diagonal.color, diagonal.pen, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(diagonal.line);
    }
    for (const Shapes::Ring &ring : shapes.rings) {
        painter.setPen(QPen(ring.color, ring.pen));
        painter.drawPolygon(ring.points);
    }
    for (const Shapes::Text &text : shapes.texts) {
        QFont font;
        font.setPixelSize(std::max(1, int(std::lround(text.facePt / 72.0 * units::kLayoutUnitsPerInch * shapes.scale))));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(text.box, Qt::AlignHCenter | Qt::AlignTop, text.text);
    }
    painter.setPen(Qt::NoPen);
}

void setCounters(benchmark::State &state, double real, double floor)
{
    const double n = double(state.iterations());
    state.counters["real_ms"] = real / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ratio"] = real / floor;
}

// (a) Building the page against making a vector of the same objects, copied from a page built
// beforehand (the least any generator must do).
void BM_GridBuild(benchmark::State &state)
{
    const grid::Description description = densest(grid::Kind(state.range(0)));
    const PreparedPage reference = built(description);
    double real = 0, floor = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        PreparedPage page = built(description);
        benchmark::DoNotOptimize(page.Layers.data());
        real += cpuSeconds() - start;

        start = cpuSeconds();
        std::vector<PageObject> objects;
        objects.reserve(gridObjects(reference).size());
        for (const PageObject &object : gridObjects(reference))
            objects.push_back(object);
        benchmark::DoNotOptimize(objects.data());
        floor += cpuSeconds() - start;
    }
    state.counters["objects"] = double(gridObjects(reference).size());
    setCounters(state, real, floor);
}

// The page drawn by the renderer on a white sheet.
void drawPage(QImage &image, const PreparedPage &page, const RenderParams &params)
{
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawPreparedPage(painter, page, params);
    }
    benchmark::DoNotOptimize(image.constBits());
}

// The processor time of the bare painter drawing the same shapes on a white sheet.
double drawFloorSeconds(QImage &image, const Shapes &shapes)
{
    const double start = cpuSeconds();
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawFloor(painter, shapes, true);
    }
    benchmark::DoNotOptimize(image.constBits());
    return cpuSeconds() - start;
}

// (b) Drawing at 100 % as the preview does, on a white ARGB32 sheet, against the bare painter on
// the same surface.
void BM_GridDraw(benchmark::State &state)
{
    const PreparedPage page = built(densest(grid::Kind(state.range(0))));
    const Shapes shapes = shapesOf(page, units::kLayoutUnitsPerInch);
    QImage image(shapes.sheet, QImage::Format_ARGB32_Premultiplied);
    RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), 1.0, 1.0);
    params.windowText = Qt::black;
    double real = 0, floor = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        drawPage(image, page, params);
        real += cpuSeconds() - start;

        floor += drawFloorSeconds(image, shapes);
    }
    state.counters["objects"] = double(gridObjects(page).size());
    setCounters(state, real, floor);
}

// What the preview pays when the settings change: build, then draw, against the bare painter.
void BM_GridBuildAndDraw(benchmark::State &state)
{
    const grid::Description description = densest(grid::Kind(state.range(0)));
    const PreparedPage reference = built(description);
    const Shapes shapes = shapesOf(reference, units::kLayoutUnitsPerInch);
    QImage image(shapes.sheet, QImage::Format_ARGB32_Premultiplied);
    double real = 0, floor = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        const PreparedPage page = built(description);
        RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), 1.0, 1.0);
        params.windowText = Qt::black;
        drawPage(image, page, params);
        real += cpuSeconds() - start;

        floor += drawFloorSeconds(image, shapes);
    }
    setCounters(state, real, floor);
}

// The bare PDF: a 1200 dpi QPdfWriter on the same sheet, every dot one filled ellipse, every
// straight line a filled strip, every diagonal one stroke.
QByteArray floorPdf(const PreparedPage &page, const Shapes &shapes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(papersettings::sheetLayout(page));
    QPainter painter(&writer);
    painter.setPen(Qt::NoPen);
    drawFloor(painter, shapes, false);
    painter.end();
    return bytes;
}

// (c) The PDF export of a page built beforehand against the bare writer.
void BM_GridPdf(benchmark::State &state)
{
    const std::vector<PreparedPage> pages{built(densest(grid::Kind(state.range(0))))};
    const PreparedPage &page = pages.front();
    const Shapes shapes = shapesOf(page, 1200);
    double real = 0, floor = 0;
    qsizetype realBytes = 0, floorBytes = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        const QByteArray a = realPdf(pages);
        benchmark::DoNotOptimize(a.constData());
        real += cpuSeconds() - start;
        realBytes = a.size();

        start = cpuSeconds();
        const QByteArray b = floorPdf(page, shapes);
        benchmark::DoNotOptimize(b.constData());
        floor += cpuSeconds() - start;
        floorBytes = b.size();
    }
    state.counters["bytes"] = double(realBytes);
    state.counters["floor_bytes"] = double(floorBytes);
    setCounters(state, real, floor);
}

// PDF size against the number of dots: square dots on A4 at a pitch of range(0) / 10 mm.
void BM_GridPdfPitch(benchmark::State &state)
{
    grid::Description description;
    description.pitchMm = double(state.range(0)) / 10.0;
    const std::vector<PreparedPage> pages{built(description)};
    const PreparedPage &page = pages.front();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = realPdf(pages);
        benchmark::DoNotOptimize(pdf.constData());
        bytes = pdf.size();
    }
    qsizetype dots = 0;
    for (const PageObject &object : gridObjects(page))
        dots += std::holds_alternative<TfrxShapeView>(object);
    state.counters["dots"] = double(dots);
    state.counters["bytes"] = double(bytes);
    state.counters["bytes_per_dot"] = double(bytes) / double(std::max<qsizetype>(dots, 1));
}

void kinds(benchmark::internal::Benchmark *b)
{
    b->ArgName("kind");
    for (const grid::KindInfo &info : grid::kinds())
        b->Arg(int(info.kind));
}

} // namespace

BENCHMARK(BM_GridBuild)->Apply(kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridDraw)->Apply(kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridBuildAndDraw)->Apply(kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPdf)->Apply(kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPdfPitch)->ArgName("pitch_tenth_mm")->Arg(30)->Arg(50)->Arg(75)->Arg(100)->Arg(200)->Arg(500)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
