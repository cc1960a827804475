#include "exporters.h"

#include "atomicfile.h"
#include "output.h"
#include "papersettings.h"
#include "pdfupdate.h"
#include "preparedfile.h"
#include "renderer.h"
#include "units.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace exporters {

namespace {

constexpr int kPdfResolution = 1200;
// One SVG user unit is 0.1 mm.
constexpr int kSvgResolution = 254;
constexpr double kSvgUnitsPerMm = 10.0;
// Measured on the 600 dpi isometric page: zlib level 1 (20 on Qt's 0..100 scale) encodes the
// 1-bit sheet in about 7 ms against 25 ms for the default level, at twice the size (110 KB).
constexpr int kPngCompression = 20;
// A sheet larger than this is refused rather than risking the machine's memory.
constexpr qint64 kMaxImageBytes = qint64(1) << 30;
// A black-and-white sheet is never drawn on its 1-bit image: Qt 6.4 splits a large fill across
// threads even there, where neighbouring pixels share a byte, so two threads can write the same
// byte and one loses its pixels (a few pixels of a dashed outline go missing, at random). It is
// drawn instead in 8-bit grey bands of at most kBandBytes, each packed into the 1-bit sheet. A
// small band, reused, stays in the processor's cache from filling to packing: an A4 page of dots
// at 600 dpi took 12 ms in 16 MB bands and 7 ms in 4 MB bands.
constexpr qint64 kBandBytes = qint64(4) << 20;

const QString kDefaultTitle = QStringLiteral("Noktavan");

enum class Colours { BlackAndWhite, Greys, Any };

// Which image format holds every colour the page can draw exactly. Text is always drawn black,
// so its anti-aliased edges bring in greys: a page with text needs at least a grey image.
Colours coloursOf(const PreparedPage &page, const QColor &windowText)
{
    const auto classify = [](QRgb v) {
        if (v == 0xff000000u || v == 0xffffffffu)
            return Colours::BlackAndWhite;
        if (qAlpha(v) == 255 && qRed(v) == qGreen(v) && qGreen(v) == qBlue(v))
            return Colours::Greys;
        return Colours::Any;
    };
    // Classified without building a QColor per object: grid pages hold thousands of them.
    const Colours windowTextColours = windowText.isValid() ? classify(windowText.rgba()) : Colours::BlackAndWhite;
    Colours result = Colours::BlackAndWhite;
    const auto see = [&](const PageColor &colour) {
        switch (colour.kind()) {
        case PageColor::Kind::None:
        case PageColor::Kind::Black: return;
        case PageColor::Kind::WindowText: result = std::max(result, windowTextColours); return;
        case PageColor::Kind::Rgb: result = std::max(result, classify(0xff000000u | colour.rgbValue())); return;
        }
    };
    for (const auto run : drawingRuns(page)) {
        for (const PageObject &object : run) {
            const ViewBase &view = viewOf(object);
            if (!view.Visible)
                continue;
            see(view.Color);
            see(view.Frame.Color);
            // Text is drawn with smoothed edges: greys.
            const bool text = std::visit(Overloaded{
                                             [](const TfrxShapeView &) { return false; },
                                             [](const TfrxLineView &) { return false; },
                                             [](const TfrxMemoView &memo) { return !memo.Memo.isEmpty(); },
                                             [](const TfrxPolyLineView &) { return false; },
                                         },
                                         object);
            if (text) {
                result = std::max(result, Colours::Greys);
                see(std::get<TfrxMemoView>(object).FontColor);
            }
        }
    }
    return result;
}

QColor resolvedWindowText(const QColor &windowText)
{
    return windowText.isValid() ? windowText : currentWindowTextColor();
}

// Packs rows of an 8-bit grey band into the 1-bit sheet (index 1 black): a pixel darker than mid
// grey is black. Eight pixels at a time: the top bit of each inverted byte says "black", and one
// multiplication gathers the eight bits into a byte, first pixel in the highest bit.
void packRows(const QImage &band, int rows, QImage &sheet, int top)
{
    const int width = band.width();
    for (int row = 0; row < rows; ++row) {
        const uchar *grey = band.constScanLine(row);
        uchar *bits = sheet.scanLine(top + row);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            quint64 eight;
            std::memcpy(&eight, grey + x, sizeof eight);
            const quint64 black = (~qFromLittleEndian(eight) & 0x8080808080808080ull) >> 7;
            bits[x / 8] = uchar((black * 0x8040201008040201ull) >> 56);
        }
        if (x < width) {
            uchar last = 0;
            for (int i = 0; x + i < width; ++i)
                last |= uchar((grey[x + i] < 128 ? 1 : 0) << (7 - i));
            bits[x / 8] = last;
        }
        const qsizetype used = (width + 7) / 8;
        std::memset(bits + used, 0, std::size_t(sheet.bytesPerLine() - used));
    }
}

bool validPaper(const PaperSettings &page)
{
    return std::isfinite(page.PaperWidth) && std::isfinite(page.PaperHeight) && page.PaperWidth > 0
           && page.PaperHeight > 0;
}

QString paperError(std::size_t index, const PaperSettings &page)
{
    return QStringLiteral("Sayfa %1: kâğıt boyutu geçersiz (%2 x %3 mm).")
        .arg(index + 1)
        .arg(page.PaperWidth)
        .arg(page.PaperHeight);
}

// The whole sheet at dpi with its corner at the device origin, as every file format has it; for a
// printer's correction drawn `factors` larger about the sheet's centre.
void drawSheet(QPainter &painter, const PreparedPage &page, double dpi, const QColor &windowText,
               bool inBands = false, QPointF factors = QPointF(1, 1))
{
    const double scale = units::scaleForDpi(dpi);
    const QSizeF sheet = sheetSize(page, scale, scale);
    const QPointF corner(sheet.width() * (1 - factors.x()) / 2, sheet.height() * (1 - factors.y()) / 2);
    RenderParams params = RenderParams::forSheet(page, corner, scale * factors.x(), scale * factors.y());
    params.windowText = windowText;
    params.banded = inBands;
    drawPreparedPage(painter, page, params);
}

Result<QImage> renderChecked(const PreparedPage &page, double dpi, const QColor &windowText)
{
    const QSize size = sheetPixelSize(page, dpi);
    if (size.isEmpty())
        return fail(QStringLiteral("Kâğıt boyutu geçersiz (%1 x %2 mm).").arg(page.PaperWidth).arg(page.PaperHeight));
    const Colours colours = coloursOf(page, windowText);
    const QImage::Format format = colours == Colours::BlackAndWhite ? QImage::Format_Mono
                                  : colours == Colours::Greys       ? QImage::Format_Grayscale8
                                                                    : QImage::Format_RGB32;
    const int bits = format == QImage::Format_Mono ? 1 : format == QImage::Format_Grayscale8 ? 8 : 32;
    if (qint64(size.width()) * size.height() * bits / 8 > kMaxImageBytes)
        return fail(QStringLiteral("Sayfa %1 dpi çözünürlükte çok büyük (%2 x %3 piksel); daha düşük bir çözünürlük seçin.")
                        .arg(dpi)
                        .arg(size.width())
                        .arg(size.height()));
    const Failure noMemory =
        fail(QStringLiteral("%1 x %2 piksellik görüntü için yeterli bellek yok.").arg(size.width()).arg(size.height()));
    const Failure notDrawn = fail(QStringLiteral("Görüntüye çizilemedi."));
    QImage image(size, format);
    if (image.isNull())
        return noMemory;
    const int dotsPerMeter = qRound(dpi / units::kMmPerInch * 1000.0);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);

    QPainter painter;
    if (format != QImage::Format_Mono) {
        image.fill(Qt::white);
        if (!painter.begin(&image))
            return notDrawn;
        drawSheet(painter, page, dpi, windowText);
        return painter.end() ? Result<QImage>(std::move(image)) : Result<QImage>(notDrawn);
    }

    // The page has only black and white and is drawn without anti-aliasing, so every pixel is
    // exactly black or white and packing keeps it. A band is the sheet shifted by whole pixels,
    // and the renderer told it draws a band draws the same pixels under such a shift.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Bands start on even rows: half-to-even rounding of positions is the same for the band as
    // for the whole sheet only under an even shift.
    const int bandRows =
        int(std::min<qint64>(std::max<qint64>(kBandBytes / size.width() / 2 * 2, 2), size.height()));
    QImage band(size.width(), bandRows, QImage::Format_Grayscale8);
    if (band.isNull())
        return noMemory;
    for (int top = 0; top < size.height(); top += bandRows) {
        band.fill(Qt::white);
        if (!painter.begin(&band))
            return notDrawn;
        painter.translate(0, -top);
        drawSheet(painter, page, dpi, windowText, true);
        if (!painter.end())
            return notDrawn;
        packRows(band, std::min(bandRows, size.height() - top), image, top);
    }
    return image;
}

Status encodePng(const PreparedPage &page, double dpi, const QColor &windowText, QIODevice &out)
{
    const Result<QImage> image = renderChecked(page, dpi, windowText);
    if (!image)
        return fail(image.error());
    QImageWriter writer(&out, "png");
    writer.setCompression(kPngCompression);
    if (!writer.write(image.value()))
        return fail(QStringLiteral("PNG oluşturulamadı."));
    return {};
}

Result<QByteArray> encodePdf(const std::vector<PreparedPage> &pages, const QColor &windowText, const QString &title,
                             const std::vector<QPointF> &sheetScales)
{
    const Failure failed = fail(QStringLiteral("PDF oluşturulamadı."));
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly))
        return failed;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(kDefaultTitle);
        writer.setTitle(title);
        if (!writer.setPageLayout(papersettings::sheetLayout(pages.front())))
            return fail(paperError(0, pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0 && (!writer.setPageLayout(papersettings::sheetLayout(pages[i])) || !writer.newPage()))
                return fail(paperError(i, pages[i]));
            drawSheet(painter, pages[i], kPdfResolution, windowText, false,
                      i < sheetScales.size() ? sheetScales[i] : QPointF(1, 1));
        }
        if (!painter.end())
            return failed;
    }
    buffer.close();
    if (const Status scaled = pdfupdate::setPrintScalingNone(out); !scaled)
        return fail(scaled.error());
    return out;
}

Status encodeSvg(const PreparedPage &page, const QColor &windowText, const QString &title, QIODevice &out)
{
    const QSize size(qRound(page.PaperWidth * kSvgUnitsPerMm), qRound(page.PaperHeight * kSvgUnitsPerMm));
    if (size.isEmpty())
        return fail(QStringLiteral("Kâğıt boyutu geçersiz (%1 x %2 mm).").arg(page.PaperWidth).arg(page.PaperHeight));
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
    generator.setResolution(kSvgResolution);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Noktavan ile hazırlanmış noktalı kâğıt"));
    QPainter painter;
    if (!painter.begin(&generator))
        return fail(QStringLiteral("SVG oluşturulamadı."));
    drawSheet(painter, page, kSvgResolution, windowText);
    if (!painter.end())
        return fail(QStringLiteral("SVG oluşturulamadı."));
    return {};
}

// What every format needs of the pages and options, checked before any file is touched.
Status checkPages(const std::vector<PreparedPage> &pages, Format format, const Options &options)
{
    if (pages.empty())
        return fail(QStringLiteral("Dışa aktarılacak sayfa yok."));
    if (format != Format::Json) {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (!validPaper(pages[i]))
                return fail(paperError(i, pages[i]));
    }
    if (format == Format::Png && !(options.dpi >= kMinDpi && options.dpi <= kMaxDpi))
        return fail(QStringLiteral("Çözünürlük %1 ile %2 dpi arasında olmalı.").arg(kMinDpi).arg(kMaxDpi));
    return {};
}

QString titleOf(const Options &options)
{
    return options.title.isEmpty() ? kDefaultTitle : options.title;
}

// One page of png or svg, written to out as it is made.
Status encodePage(const std::vector<PreparedPage> &pages, std::size_t index, Format format,
                  const Options &options, QIODevice &out)
{
    const QColor windowText = resolvedWindowText(options.windowText);
    Status encoded = format == Format::Png ? encodePng(pages[index], options.dpi, windowText, out)
                                           : encodeSvg(pages[index], windowText, titleOf(options), out);
    if (!encoded && pages.size() > 1)
        return fail(QStringLiteral("Sayfa %1: %2").arg(index + 1).arg(encoded.error()));
    return encoded;
}

// The one file of pdf or json.
Result<QByteArray> encodeDocument(const std::vector<PreparedPage> &pages, Format format, const Options &options)
{
    if (format == Format::Pdf)
        return encodePdf(pages, resolvedWindowText(options.windowText), titleOf(options), options.sheetScales);
    Result<QByteArray> json = preparedfile::encode(pages);
    if (!json)
        return fail(QStringLiteral("Sayfa dosyası oluşturulamadı: %1").arg(json.error()));
    return json;
}

} // namespace

std::optional<Format> formatFromName(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("pdf"))
        return Format::Pdf;
    if (n == QLatin1String("png"))
        return Format::Png;
    if (n == QLatin1String("svg"))
        return Format::Svg;
    if (n == QLatin1String("json"))
        return Format::Json;
    return std::nullopt;
}

std::optional<Format> formatFromPath(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return std::nullopt;
    return formatFromName(fileName.mid(dot + 1));
}

QString formatName(Format format)
{
    switch (format) {
    case Format::Pdf: return QStringLiteral("pdf");
    case Format::Png: return QStringLiteral("png");
    case Format::Svg: return QStringLiteral("svg");
    case Format::Json: return QStringLiteral("json");
    }
    return {};
}

QSize sheetPixelSize(const PaperSettings &page, double dpi)
{
    const double scale = units::scaleForDpi(dpi);
    const QSizeF size = sheetSize(page, scale, scale);
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() > 1e9 || size.height() > 1e9)
        return {};
    return QSize(int(std::lround(size.width())), int(std::lround(size.height())));
}

QImage renderSheet(const PreparedPage &page, double dpi, const QColor &windowText)
{
    Result<QImage> image = renderChecked(page, dpi, resolvedWindowText(windowText));
    return image ? std::move(image).value() : QImage();
}

Result<std::vector<QByteArray>> encodePages(const std::vector<PreparedPage> &pages, Format format,
                                            const Options &options)
{
    if (Status checked = checkPages(pages, format, options); !checked)
        return fail(checked.error());
    std::vector<QByteArray> result;
    if (format == Format::Pdf || format == Format::Json) {
        Result<QByteArray> document = encodeDocument(pages, format, options);
        if (!document)
            return fail(document.error());
        result.push_back(std::move(document).value());
    } else {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            result.emplace_back();
            QBuffer buffer(&result.back());
            if (!buffer.open(QIODevice::WriteOnly))
                return fail(QStringLiteral("Bellek ayrılamadı."));
            if (Status encoded = encodePage(pages, i, format, options, buffer); !encoded)
                return fail(encoded.error());
        }
    }
    return result;
}

QStringList outputPaths(const QString &path, Format format, int pageCount)
{
    if (pageCount <= 1 || format == Format::Pdf || format == Format::Json)
        return {path};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const bool hasSuffix = dot > slash + 1;
    const QString stem = hasSuffix ? path.left(dot) : path;
    const QString suffix = hasSuffix ? path.mid(dot) : QString();
    QStringList paths;
    for (int i = 1; i <= pageCount; ++i)
        paths.append(QStringLiteral("%1-%2%3").arg(stem).arg(i).arg(suffix));
    return paths;
}

Status exportPages(const std::vector<PreparedPage> &pages, Format format, const QString &path,
                   const Options &options)
{
    if (path.isEmpty())
        return fail(QStringLiteral("Çıktı dosyasının adı boş."));
    const bool toStdout = path == QLatin1String("-");
    const QStringList paths = outputPaths(path, format, int(pages.size()));
    if (toStdout && paths.size() > 1)
        return fail(QStringLiteral("%1 sayfa standart çıktıya yazılamaz: %2 her sayfayı ayrı bir dosyaya yazar, "
                                   "bir dosya adı verin.")
                        .arg(pages.size())
                        .arg(formatName(format).toUpper()));
    if (!toStdout) {
        for (const QString &p : paths)
            if (Status target = atomicfile::checkTarget(p); !target)
                return target;
    }
    if (Status checked = checkPages(pages, format, options); !checked)
        return checked;

    if (toStdout || format == Format::Pdf || format == Format::Json) {
        const Result<std::vector<QByteArray>> files = encodePages(pages, format, options);
        if (!files)
            return fail(files.error());
        return toStdout ? output::writeToStandardOutput(files->front()) : atomicfile::writeFile(path, files->front());
    }

    // Each page goes to its temporary file as it is drawn, so only one page is ever in memory, and
    // each temporary file is closed before the next is opened.
    atomicfile::FileSet files;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (Status opened = files.add(paths[qsizetype(i)]); !opened)
            return opened;
        const Status encoded = encodePage(pages, i, format, options, files.current().device());
        // A failed write also makes the encoder fail; the write error says why.
        if (Status finished = files.current().finish(); !finished)
            return finished;
        if (!encoded)
            return encoded;
    }
    return files.commit();
}

} // namespace exporters
