// Drawing the isometric page with axes (frxReport4, 1303 objects): the real path (prepare the
// report, then draw with the rule) against a floor of the same QPainter calls over precomputed
// device rectangles, with no model and no rounding. The real path should stay within 1.25 x.

#include "exporters.h"
#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

TfrxPreparedPage preparedPage()
{
    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport4")));
    report->PrepareReport(true);
    return std::move(report->PreparedPages().front());
}

// What the floor draws: the dots' boxes and the solid strips of the lines, in device pixels.
struct Floor
{
    QSize sheet;
    std::vector<QRect> dots;
    std::vector<QRect> strips;
    int pen = 1;
    std::map<std::pair<int, int>, QImage> stamps;   // by box size, as the raster path stamps them
};

Floor floorFor(double dpi)
{
    const TfrxPreparedPage page = preparedPage();
    const double scale = units::scaleForDpi(dpi);
    const RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), scale, scale);
    Floor floor;
    floor.sheet = exporters::sheetPixelSize(page, dpi);
    floor.pen = penWidth(1.0, scale);
    for (const TfrxObject &object : page.Objects) {
        const DeviceBox b = deviceBox(viewOf(object), params);
        if (std::holds_alternative<TfrxShapeView>(object)) {
            floor.dots.push_back(QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)));
        } else {
            const int start = (floor.pen - 1) / 2;
            const TfrxLineView &line = std::get<TfrxLineView>(object);
            floor.strips.push_back(line.Frame.Typ & TfrxFrameType::ftLeft
                                       ? QRect(b.X - start, b.Y, floor.pen, b.Y1 - b.Y + 1)
                                       : QRect(b.X, b.Y - start, b.X1 - b.X + 1, floor.pen));
        }
    }
    for (const QRect &r : floor.dots) {
        QImage &stamp = floor.stamps[{r.width(), r.height()}];
        if (!stamp.isNull())
            continue;
        stamp = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter p(&stamp);
        QPainterPath path;
        path.addEllipse(QRectF(QPointF(0, 0), QSizeF(r.size())));
        p.fillPath(path, Qt::black);
    }
    return floor;
}

QImage whiteMonoSheet(QSize size)
{
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

// As in the program: the report with its template exists from the start; each show prepares
// the page afresh and draws it.
void BM_ImageReal(benchmark::State &state)
{
    const double dpi = double(state.range(0));
    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport4")));
    for (auto _ : state) {
        report->PrepareReport(true);
        const QImage image = exporters::renderSheet(report->PreparedPages().front(), dpi, Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Building the template and preparing it, and drawing a page prepared beforehand.
void BM_Prepare(benchmark::State &state)
{
    for (auto _ : state) {
        TfrxPreparedPage page = preparedPage();
        benchmark::DoNotOptimize(page.Objects.data());
    }
}

void BM_ImageDrawOnly(benchmark::State &state)
{
    const TfrxPreparedPage page = preparedPage();
    const double dpi = double(state.range(0));
    for (auto _ : state) {
        const QImage image = exporters::renderSheet(page, dpi, Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ImageFloor(benchmark::State &state)
{
    const Floor floor = floorFor(double(state.range(0)));
    for (auto _ : state) {
        QImage image = whiteMonoSheet(floor.sheet);
        QPainter painter(&image);
        for (const QRect &r : floor.dots)
            painter.drawImage(r.topLeft(), floor.stamps.at({r.width(), r.height()}));
        for (const QRect &r : floor.strips)
            painter.fillRect(r, Qt::black);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

QPageLayout a4Layout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

void BM_PdfReal(benchmark::State &state)
{
    exporters::Options options;
    options.windowText = Qt::black;
    for (auto _ : state) {
        std::vector<QByteArray> files;
        if (!exporters::encodePages({preparedPage()}, exporters::Format::Pdf, options, files).isEmpty())
            state.SkipWithError("PDF failed");
        benchmark::DoNotOptimize(files.front().constData());
    }
}

void BM_PdfFloor(benchmark::State &state)
{
    const Floor floor = floorFor(1200);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageLayout(a4Layout());
        QPainter painter(&writer);
        // A solid dot: its outline colour over the whole ellipse, then the fill inset by the pen.
        for (const QRect &r : floor.dots) {
            QPainterPath outer;
            outer.addEllipse(QRectF(r));
            painter.fillPath(outer, Qt::black);
            QPainterPath inner;
            inner.addEllipse(QRectF(r).adjusted(floor.pen, floor.pen, -floor.pen, -floor.pen));
            painter.fillPath(inner, Qt::black);
        }
        for (const QRect &r : floor.strips)
            painter.fillRect(r, Qt::black);
        painter.end();
        benchmark::DoNotOptimize(bytes.constData());
    }
}

// The library's whole PNG path without process start and file writing: render and encode.
void BM_PngBytes(benchmark::State &state)
{
    exporters::Options options;
    options.dpi = double(state.range(0));
    options.windowText = Qt::black;
    for (auto _ : state) {
        std::vector<QByteArray> files;
        if (!exporters::encodePages({preparedPage()}, exporters::Format::Png, options, files).isEmpty())
            state.SkipWithError("PNG failed");
        benchmark::DoNotOptimize(files.front().constData());
    }
}

} // namespace

BENCHMARK(BM_ImageReal)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDrawOnly)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageFloor)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBytes)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
