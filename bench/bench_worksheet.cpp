// Worksheets exported to PDF, each timed against a floor in the same run (real and floor
// alternate inside every iteration; the counter "ratio" is real / floor processor time):
//
// BM_WorksheetPdf: a 4 x 4 sheet of coordinate planes (square dots, axes, numbers, frames and
// numbers on the panels, a header) against a bare QPdfWriter drawing the same shapes: every dot
// one filled ellipse, every straight line a filled strip, every diagonal one stroke, every text
// one drawText in the renderer's face. Target: ratio at most 1.3.
//
// BM_WorksheetClass: N pupils' sheets (a 2 x 2 sheet of -5..5 planes with a name each) in one
// PDF against N single-sheet exports of the same sheets. Target for 30: ratio at most 1.1. The
// counter bytes_per_page shows the file growing linearly with the pages.

#include "benchpdf.h"
#include "benchsupport.h"
#include "exporters.h"
#include "papersettings.h"
#include "renderer.h"
#include "units.h"
#include "worksheet.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

using bench::cpuSeconds;
using bench::realPdf;

// Ends the program through qFatal when the design can't be built, so the benchmarks below can use
// the pages without checking. The result is held non-const so that its vector can be moved out and
// not copied.
std::vector<PreparedPage> built(const worksheet::Design &design)
{
    Result<std::vector<PreparedPage>> pages = worksheet::build(design);
    if (!pages)
        qFatal("%s", qPrintable(pages.error()));
    return std::move(pages).value();
}

worksheet::Design planes4x4()
{
    worksheet::Design design;
    design.grid.kind = grid::Kind::Square;
    design.grid.pitchMm = 4;
    design.grid.dotMm = 0.8;
    design.grid.axes = design.grid.numbers = true;
    design.layout = worksheet::Layout::Panels;
    design.rows = design.columns = 4;
    design.decorations.frame = design.decorations.number = true;
    design.title = QStringLiteral("Koordinat düzlemi");
    design.fields = QStringList{QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("Tarih")};
    return design;
}

// Gives the design one name per pupil, numbered from 1, so the names differ between sheets while
// the grid, title and fields stay the same.
worksheet::Design classSheets(int pupils)
{
    worksheet::Design design;
    design.grid.pitchMm = 5;
    design.layout = worksheet::Layout::Range;
    design.range = {-5, 5, -5, 5};
    design.decorations.number = true;
    design.title = QStringLiteral("Noktaları işaretle");
    design.fields = worksheet::defaultFields();
    for (int i = 0; i < pupils; ++i)
        design.names.append(QStringLiteral("Öğrenci %1 Yılmaz").arg(i + 1));
    return design;
}

// What a bare painter draws for a page at 1200 dpi, in device pixels.
struct Shapes
{
    // Coordinates hold only for the dpi passed to shapesOf; floorPdf has to draw them at that same
    // resolution.
    struct Fill
    {
        QRect box;
        QColor color;
        bool ellipse;
    };
    struct Diagonal
    {
        QLineF line;
        // Stroke width in device pixels.
        int pen;
    };
    struct Text
    {
        QRect box;
        QString text;
        // Still in points, unlike the box; floorPdf turns it into pixels.
        double points;
        Qt::Alignment align;
    };
    std::vector<Fill> fills;
    std::vector<Diagonal> diagonals;
    std::vector<Text> texts;
};

// Sorts a page's objects into plain drawing lists, so that the timed floor does no layout or type
// tests of its own. Grouping by kind gives up the page's drawing order: floorPdf paints the fills,
// then the diagonals, then the texts. An object that is neither shape, line nor memo adds nothing.
Shapes shapesOf(const PreparedPage &page, double dpi)
{
    const double scale = units::scaleForDpi(dpi);
    const RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), scale, scale);
    Shapes shapes;
    for (std::span<const PageObject> run : drawingRuns(page))
        for (const PageObject &object : run) {
            const ViewBase &view = viewOf(object);
            const DeviceBox b = deviceBox(view, params);
            const int w = penWidth(view.Frame.Width, scale);
            const QColor color = view.Frame.Color.resolve(Qt::black);
            // A QRect made from two corner points includes both, so its width is X1 - X + 1:
            // corners at 10 and 14 give 5 pixels. The strips below add 1 for the same reason.
            const QRect box(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1));
            if (const auto *shape = std::get_if<TfrxShapeView>(&object)) {
                // A shape without a fill colour of its own is filled with its frame colour.
                shapes.fills.push_back({box, view.Color.isNone() ? color : view.Color.resolve(Qt::black),
                                        shape->Shape == ShapeKind::skEllipse});
            } else if (const auto *line = std::get_if<TfrxLineView>(&object)) {
                // Centres a strip of w pixels on the line's coordinate. With w = 5 it starts 2
                // pixels before; with w = 4 it starts 1 before, and the odd pixel falls on the far
                // side.
                const int start = b.X - (w - 1) / 2, top = b.Y - (w - 1) / 2;
                if (line->Diagonal) {
                    // The half pixel moves both ends from pixel corners to pixel centres. A
                    // diagonal is finished here and gets no edge strips.
                    shapes.diagonals.push_back({QLineF(b.X + 0.5, b.Y + 0.5, b.X1 + 0.5, b.Y1 + 0.5), w});
                    continue;
                }
                // The frame bits are tested independently: each one set adds its own strip, and a
                // line with none of the four adds nothing.
                if (line->Frame.Typ & FrameType::ftLeft)
                    shapes.fills.push_back({QRect(start, b.Y, w, b.Y1 - b.Y + 1), color, false});
                if (line->Frame.Typ & FrameType::ftRight)
                    shapes.fills.push_back({QRect(b.X1 - (w - 1) / 2, b.Y, w, b.Y1 - b.Y + 1), color, false});
                if (line->Frame.Typ & FrameType::ftTop)
                    shapes.fills.push_back({QRect(b.X, top, b.X1 - b.X + 1, w), color, false});
                if (line->Frame.Typ & FrameType::ftBottom)
                    shapes.fills.push_back({QRect(b.X, b.Y1 - (w - 1) / 2, b.X1 - b.X + 1, w), color, false});
            } else if (const auto *memo = std::get_if<TfrxMemoView>(&object)) {
                const Qt::Alignment align = memo->HAlign == HAlignment::haCenter ? Qt::AlignHCenter
                                            : memo->HAlign == HAlignment::haRight ? Qt::AlignRight
                                                                                   : Qt::AlignLeft;
                shapes.texts.push_back({box, memo->Memo, memo->FontSize, align});
            }
        }
    return shapes;
}

// Writes one page as a PDF in memory. The page supplies only the paper layout; everything drawn
// comes from the shapes, which must have been made for 1200 dpi.
QByteArray floorPdf(const PreparedPage &page, const Shapes &shapes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Set before the painter starts, so that one painter unit is one of the device pixels the
    // shapes are measured in.
    writer.setResolution(1200);
    writer.setPageLayout(papersettings::sheetLayout(page));
    QPainter painter(&writer);
    painter.setPen(Qt::NoPen);
    for (const Shapes::Fill &fill : shapes.fills) {
        if (fill.ellipse) {
            QPainterPath path;
            path.addEllipse(QRectF(fill.box));
            painter.fillPath(path, fill.color);
        } else {
            painter.fillRect(fill.box, fill.color);
        }
    }
    for (const Shapes::Diagonal &diagonal : shapes.diagonals) {
        // A flat cap ends the stroke at its end points; a square one would lengthen it by half the
        // pen width at each end.
        painter.setPen(QPen(Qt::black, diagonal.pen, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(diagonal.line);
    }
    // Text is drawn with the pen, and without diagonals the pen would still be Qt::NoPen here,
    // which draws no text.
    painter.setPen(Qt::black);
    const double scale = units::scaleForDpi(1200);
    for (const Shapes::Text &text : shapes.texts) {
        QFont font;
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        // Goes from points to layout units to device pixels: 12 points are 1/6 inch, so 200 pixels
        // at 1200 dpi. The lower bound of 1 is there because QFont refuses a pixel size of zero or
        // less.
        font.setPixelSize(std::max(1, qRound(text.points * units::kLayoutUnitsPerInch / units::kPointsPerInch * scale)));
        painter.setFont(font);
        painter.drawText(text.box, text.align | Qt::AlignTop, text.text);
    }
    // Ending the painter finishes the PDF, so its closing part is in the bytes before they are
    // returned.
    painter.end();
    return bytes;
}

// Takes sums over all iterations, so call it after the loop. For 10 iterations, 2 s real and 1.6 s
// floor give 200 ms, 160 ms and a ratio of 1.25.
void setCounters(benchmark::State &state, double real, double floor)
{
    const double n = double(state.iterations());
    state.counters["real_ms"] = real / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ratio"] = real / floor;
}

// Building the page and its shape lists stays outside the loop, so only the two exports are timed.
// The library's own time per iteration covers both of them together; the counters tell them apart.
void BM_WorksheetPdf(benchmark::State &state)
{
    const std::vector<PreparedPage> pages = built(planes4x4());
    const Shapes shapes = shapesOf(pages.front(), 1200);
    double real = 0, floor = 0;
    qsizetype realBytes = 0, floorBytes = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        const QByteArray a = realPdf(pages);
        benchmark::DoNotOptimize(a.constData());
        real += cpuSeconds() - start;
        realBytes = a.size();

        start = cpuSeconds();
        const QByteArray b = floorPdf(pages.front(), shapes);
        benchmark::DoNotOptimize(b.constData());
        floor += cpuSeconds() - start;
        floorBytes = b.size();
    }
    state.counters["objects"] = double(objectCount(pages.front()));
    state.counters["bytes"] = double(realBytes);
    state.counters["floor_bytes"] = double(floorBytes);
    setCounters(state, real, floor);
}

// Both sides go through realPdf, so the ratio shows what joining the pages in one file costs or
// saves. With one pupil they do the same work, and the ratio should be near 1.
void BM_WorksheetClass(benchmark::State &state)
{
    const int pupils = int(state.range(0));
    const std::vector<PreparedPage> pages = built(classSheets(pupils));
    // The single-page lists are copied before the loop, to keep the copying out of the floor's
    // time.
    std::vector<std::vector<PreparedPage>> singles;
    for (const PreparedPage &page : pages)
        singles.push_back({page});
    double real = 0, floor = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        const QByteArray all = realPdf(pages);
        benchmark::DoNotOptimize(all.constData());
        real += cpuSeconds() - start;
        bytes = all.size();

        start = cpuSeconds();
        for (const std::vector<PreparedPage> &one : singles) {
            const QByteArray single = realPdf(one);
            benchmark::DoNotOptimize(single.constData());
        }
        floor += cpuSeconds() - start;
    }
    state.counters["pages"] = double(pages.size());
    state.counters["bytes"] = double(bytes);
    state.counters["bytes_per_page"] = double(bytes) / double(pages.size());
    setCounters(state, real, floor);
}

} // namespace

BENCHMARK(BM_WorksheetPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorksheetClass)->ArgName("pupils")->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when it is
    // constructed. That object in turn has to exist before the benchmarks run, since they use
    // fonts.
    bench::offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
