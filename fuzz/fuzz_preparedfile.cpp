// Feeds arbitrary bytes to the prepared-page reader. Every file it accepts must draw without
// fault, write back, and read back to the same pages (a grid layer's objects built anew); a second
// write must give the same bytes.
#include "preparedfile.h"
#include "renderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The whole sheet fits in this many pixels across and down: small, so each input stays fast,
// but every object still goes through the renderer's arithmetic and painting.
constexpr double kSheetPixels = 96.0;
// A printer's scale at 1200 dpi, for the device arithmetic of large coordinates; only the
// sheet's top-left corner lands in the image.
constexpr double kPrinterScale = 1200.0 / 96.0;

[[noreturn]] void failWith(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "fuzz_preparedfile: %s\n%s\n", what, detail.left(4000).constData());
    std::abort();
}

void draw(const PreparedPage &page)
{
    const QSizeF layout = sheetSize(page, 1.0, 1.0);
    const double scale = kSheetPixels / std::max(layout.width(), layout.height());
    const QSize size = sheetSize(page, scale, scale).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter;
    if (!painter.begin(&image))
        failWith("QPainter::begin failed on a QImage");
    drawPreparedPage(painter, page, RenderParams::forSheet(page, QPointF(0, 0), scale, scale));
    drawPreparedPage(painter, page,
                     RenderParams::forSheet(page, QPointF(0, 0), kPrinterScale, kPrinterScale));
    painter.end();
}

bool sameButLayerObjects(std::vector<PreparedPage> a, std::vector<PreparedPage> b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Layers.size() != b[i].Layers.size())
            return false;
        for (std::size_t l = 0; l < a[i].Layers.size(); ++l)
            a[i].Layers[l].Objects = b[i].Layers[l].Objects;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts for the memo objects' text, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    const Result<std::vector<PreparedPage>> first = preparedfile::fromJson(bytes);
    if (!first) {
        if (first.error().isEmpty())
            failWith("a refused file has no message");
        return -1;   // keeps refused inputs out of the corpus
    }
    if (first->empty())
        failWith("a file without pages was accepted");

    for (const PreparedPage &page : *first)
        draw(page);

    const QByteArray written = preparedfile::toJson(*first);
    const Result<std::vector<PreparedPage>> second = preparedfile::fromJson(written);
    if (!second)
        failWith("the written file is refused on reading:", second.error().toUtf8() + "\n" + written);
    // A file of the first version keeps its grid's objects as it holds them; written anew, the
    // layers' objects are built by this version. Everything else comes back the same.
    if (!sameButLayerObjects(*second, *first))
        failWith("the pages read back differ from the pages written:", written);
    if (preparedfile::toJson(*second) != written)
        failWith("writing the pages read back gives other bytes:", written);
    return 0;
}
