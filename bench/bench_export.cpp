// Drawing the isometric page with axes (frxReport4, 1303 objects): the real path (prepare the
// report, then draw with the rule) against a floor of the same QPainter calls over precomputed
// device rectangles, with no model and no rounding. The real path should stay within 1.25 x.
//
// The worst pages a prepared-page file can hold (BM_Worst*): as many of one costly object as
// the reader accepts on one page (its drawing-cost budget, its object and size limits), built
// through the same model types the reader produces and checked against the reader itself. Each
// should draw within 20 x BM_ImageFloor at that dpi: the counter "floors" is the ratio, timed
// against the floor in the same run.

#include "benchsupport.h"
#include "drawcost.h"
#include "exporters.h"
#include "preparedfile.h"
#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QJsonDocument>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

PreparedPage preparedPage()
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
    const PreparedPage page = preparedPage();
    const double scale = units::scaleForDpi(dpi);
    const RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), scale, scale);
    Floor floor;
    floor.sheet = exporters::sheetPixelSize(page, dpi);
    floor.pen = penWidth(1.0, scale);
    for (const PageObject &object : page.Objects) {
        const DeviceBox b = deviceBox(viewOf(object), params);
        if (std::holds_alternative<TfrxShapeView>(object)) {
            floor.dots.push_back(QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)));
        } else {
            const int start = (floor.pen - 1) / 2;
            const TfrxLineView &line = std::get<TfrxLineView>(object);
            floor.strips.push_back(line.Frame.Typ & FrameType::ftLeft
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
        PreparedPage page = preparedPage();
        benchmark::DoNotOptimize(page.Objects.data());
    }
}

void BM_ImageDrawOnly(benchmark::State &state)
{
    const PreparedPage page = preparedPage();
    const double dpi = double(state.range(0));
    for (auto _ : state) {
        const QImage image = exporters::renderSheet(page, dpi, Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The floor's work: the sheet's dots copied from their stamps and its strips filled, on a white
// 1-bit sheet, as a bare painter would do it. (Qt may lose pixels of a fill drawn this way, which
// is why the program draws in grey bands; the floor only times the calls.)
void drawFloor(const Floor &floor)
{
    QImage image = whiteMonoSheet(floor.sheet);
    QPainter painter(&image);
    for (const QRect &r : floor.dots)
        painter.drawImage(r.topLeft(), floor.stamps.at({r.width(), r.height()}));
    for (const QRect &r : floor.strips)
        painter.fillRect(r, Qt::black);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

void BM_ImageFloor(benchmark::State &state)
{
    const Floor floor = floorFor(double(state.range(0)));
    for (auto _ : state) {
        drawFloor(floor);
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
    qint64 size = 0;
    for (auto _ : state) {
        const Result<std::vector<QByteArray>> files =
            exporters::encodePages({preparedPage()}, exporters::Format::Pdf, options);
        if (!files) {
            state.SkipWithError("PDF failed");
            break;
        }
        benchmark::DoNotOptimize(files->front().constData());
        size = files->front().size();
    }
    state.counters["bytes"] = double(size);
}

// The bare PDF: every dot one filled ellipse, as the real path writes a dot of one colour.
QByteArray floorPdf(const Floor &floor)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(a4Layout());
    QPainter painter(&writer);
    for (const QRect &r : floor.dots) {
        QPainterPath path;
        path.addEllipse(QRectF(r));
        painter.fillPath(path, Qt::black);
    }
    for (const QRect &r : floor.strips)
        painter.fillRect(r, Qt::black);
    painter.end();
    return bytes;
}

void BM_PdfFloor(benchmark::State &state)
{
    const Floor floor = floorFor(1200);
    for (auto _ : state) {
        const QByteArray bytes = floorPdf(floor);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(floorPdf(floor).size());
}

// The library's whole PNG path without process start and file writing: render and encode.
void BM_PngBytes(benchmark::State &state)
{
    exporters::Options options;
    options.dpi = double(state.range(0));
    options.windowText = Qt::black;
    for (auto _ : state) {
        const Result<std::vector<QByteArray>> files =
            exporters::encodePages({preparedPage()}, exporters::Format::Png, options);
        if (!files) {
            state.SkipWithError("PNG failed");
            break;
        }
        benchmark::DoNotOptimize(files->front().constData());
    }
}


// --- Worst files --------------------------------------------------------------------------

enum class Worst { DashedEllipses, DottedEllipses, DottedLines, LongTexts, CoveringShapes, ManyDots, HalfCovering };

// The longest text a page may hold alone: the reader's limit, or fewer characters when the
// drawing-cost budget allows fewer.
QString worstText()
{
    const QString words = QStringLiteral("Noktalı kâğıt ");
    const double fit = (drawcost::kBudget - drawcost::kPerObject) / drawcost::kPerCharacter;
    const qsizetype length = qsizetype(std::min<double>(preparedfile::kMaxTextLength, std::floor(fit)));
    return words.repeated(length / words.size() + 1).left(length);
}

// One object of the kind, the n-th: positions vary so that no two are alike.
PageObject worstObject(Worst kind, int n)
{
    const double step = n % 700;
    switch (kind) {
    case Worst::DashedEllipses:
    case Worst::DottedEllipses: {
        // Boxes of the largest size reaching just over the sheet's top left corner: a little
        // of the outline crosses the sheet, the rest lies far off it.
        TfrxShapeView shape;
        shape.Shape = ShapeKind::skEllipse;
        shape.Width = shape.Height = 100000;
        shape.Left = -50000 - 50000 / std::sqrt(2.0) + 20 + step / 20;
        shape.Top = -50000 - 50000 / std::sqrt(2.0) + 20 + (n % 7) * 5;
        shape.Color = PageColor::rgb(0xffffff);
        shape.Frame.Width = kind == Worst::DashedEllipses ? 1000 : 0;
        shape.Frame.Style = kind == Worst::DashedEllipses ? FrameStyle::fsDashDotDot : FrameStyle::fsDot;
        return shape;
    }
    case Worst::DottedLines: {
        // The longest diagonal the limits allow, through the sheet.
        TfrxLineView line;
        line.Diagonal = true;
        line.Left = -50000 + step;
        line.Top = -50000 + 500;
        line.Width = line.Height = 100000;
        line.Frame.Width = 0;
        line.Frame.Style = FrameStyle::fsDot;
        return line;
    }
    case Worst::LongTexts: {
        // The longest text in a box as large as allowed, starting on the sheet.
        TfrxMemoView memo;
        memo.Left = step / 10;
        memo.Top = step / 10;
        memo.Width = memo.Height = 100000;
        memo.Memo = worstText();
        return memo;
    }
    case Worst::CoveringShapes: {
        // Filled ellipses larger than the sheet, each covering all of it.
        TfrxShapeView shape;
        shape.Shape = ShapeKind::skEllipse;
        shape.Left = shape.Top = -100000 / 2 + step;
        shape.Width = shape.Height = 100000;
        shape.Color = PageColor::rgb(0xffffff);
        shape.Frame.Width = 1000;
        shape.Frame.Style = FrameStyle::fsDash;
        return shape;
    }
    case Worst::ManyDots:
        return makeDot(QString(), (n % 120) * 6, (n / 120 % 170) * 6);
    case Worst::HalfCovering: {
        // Dashed ellipses of the largest size, each over the left or the right half of the
        // sheet in turn, so that none hides the whole sheet; the outlines lie off the sheet.
        TfrxShapeView shape;
        shape.Shape = ShapeKind::skEllipse;
        shape.Width = shape.Height = 100000;
        shape.Left = (n % 2 ? 360 : -100000 + 360) + (n % 50);
        shape.Top = -50000 + 500;
        shape.Color = PageColor::rgb(0xffffff);
        shape.Frame.Width = 1000;
        shape.Frame.Style = FrameStyle::fsDashDotDot;
        return shape;
    }
    }
    return TfrxShapeView();
}

PreparedPage worstPage(Worst kind, int count)
{
    PreparedPage page = preparedPage();   // the floor page's paper and margins
    page.Objects.clear();
    for (int n = 0; n < count; ++n)
        page.Objects.push_back(worstObject(kind, n));
    return page;
}

QByteArray compactFile(const PreparedPage &page)
{
    return QJsonDocument::fromJson(preparedfile::toJson({page})).toJson(QJsonDocument::Compact);
}

// As many objects as the reader accepts on one page, within its file size and object limits
// and the page's drawing-cost budget (written compactly, with empty names), checked by reading
// that file back.
int worstCount(Worst kind)
{
    const qint64 one = compactFile(worstPage(kind, 1)).size();
    const qint64 each = compactFile(worstPage(kind, 2)).size() - one;
    int high = int(std::min<qint64>({qint64(std::min(preparedfile::kMaxObjects, drawcost::kMaxObjectsPerPage)), (preparedfile::kMaxFileBytes - (one - each)) / each}));
    int low = 0;
    // The estimate grows with every object: the largest count within the budget.
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (drawcost::checkPage(worstPage(kind, mid)))
            low = mid;
        else
            high = mid - 1;
    }
    int count = low;
    // Numbers of other lengths further on may make the file longer than the estimate.
    QByteArray file = compactFile(worstPage(kind, count));
    while (file.size() > preparedfile::kMaxFileBytes) {
        count -= count / 100 + 1;
        file = compactFile(worstPage(kind, count));
    }
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(file);
    return read.ok() && int(read->front().Objects.size()) == count ? count : -1;
}

// The processor time of the whole process (Qt may fill large areas on helper threads), so that
// a ratio does not depend on what else the machine runs.
using bench::cpuSeconds;

// The floor's processor time per page at a dpi, the least of a few runs, for the ratios of
// BM_Worst.
double floorSeconds(double dpi)
{
    static std::map<double, double> cache;
    if (const auto it = cache.find(dpi); it != cache.end())
        return it->second;
    const Floor floor = floorFor(dpi);
    double best = 1e9;
    for (int run = 0; run < 30; ++run) {
        const double start = cpuSeconds();
        drawFloor(floor);
        best = std::min(best, cpuSeconds() - start);
    }
    return cache[dpi] = best;
}

// Arguments: the kind, dpi, and the object count (0: as many as fit, or NOKTAVAN_BENCH_OBJECTS
// when set, to time a slow drawing on part of the file).
void BM_Worst(benchmark::State &state)
{
    const Worst kind = Worst(state.range(0));
    const int fewer = qEnvironmentVariableIntValue("NOKTAVAN_BENCH_OBJECTS");
    const int count = state.range(2) > 0 ? int(state.range(2)) : fewer > 0 ? fewer : worstCount(kind);
    if (count < 0) {
        state.SkipWithError("the reader refuses the worst file");
        return;
    }
    const PreparedPage page = worstPage(kind, count);
    const double dpi = double(state.range(1));
    const double floor = floorSeconds(dpi);
    double seconds = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        const QImage image = exporters::renderSheet(page, dpi, Qt::black);
        benchmark::DoNotOptimize(image.constBits());
        seconds += cpuSeconds() - start;
    }
    state.counters["objects"] = count;
    state.counters["budget"] = drawcost::estimate(page) / drawcost::kBudget;
    state.counters["floors"] = seconds / double(state.iterations()) / floor;
}

void worstArgs(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"kind", "dpi", "count"});
    for (int kind = 0; kind <= int(Worst::HalfCovering); ++kind)
        for (int dpi : {96, 600})
            b->Args({kind, dpi, 0});
}

} // namespace

BENCHMARK(BM_ImageReal)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDrawOnly)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageFloor)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBytes)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Worst)->Apply(worstArgs)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    // The whole-process floor of bench/export-pdf.sh: the bare PDF written to a file.
    if (argc == 3 && qstrcmp(argv[1], "--floor-pdf") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray bytes = floorPdf(floorFor(1200));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() ? 0 : 1;
    }
    return bench::runBenchmarks(argc, argv);
}
