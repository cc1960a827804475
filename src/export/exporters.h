#pragma once

#include "report.h"
#include "result.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

/// Writes prepared pages to files a teacher can share: PDF and SVG (vector, true size), PNG (raster
/// at a chosen resolution) and the prepared-page JSON. Drawing needs a QGuiApplication. Every page
/// is drawn by drawPreparedPage as the preview draws it (non-printable objects included).
namespace exporters {

enum class Format { Pdf, Png, Svg, Json };

/// "pdf", "png", "svg" or "json" (case-insensitive); nothing for any other name.
std::optional<Format> formatFromName(const QString &name);
/// The format a file name's extension names (case-insensitive); nothing without a known one.
std::optional<Format> formatFromPath(const QString &path);
/// The lower-case name of the format, also its file name extension.
QString formatName(Format format);

inline constexpr int kMinDpi = 1;
inline constexpr int kMaxDpi = 2400;
inline constexpr int kDefaultDpi = 300;  ///< print quality; 96 is the preview at 100 % (one layout unit a pixel)

struct Options
{
    double dpi = kDefaultDpi;   ///< png only: pixels per inch, kMinDpi..kMaxDpi
    QColor windowText;          ///< clWindowText; invalid: the application palette's
    QString title;              ///< document title in PDF and SVG; empty: "Noktavan"
    /// pdf only, for a print job on a printer with a scale correction: per page, the factors
    /// (x across, y down) the sheet is drawn larger by about its centre. Empty: true size, as
    /// every file is written.
    std::vector<QPointF> sheetScales;
};

/// The sheet's size in whole pixels at dpi: sheet mm x 3.77953 x dpi / 96, each rounded.
QSize sheetPixelSize(const PaperSettings &page, double dpi);

/// The whole sheet, white paper, drawn at dpi / 96 with origin at the sheet corner plus the margins.
/// The image is in the smallest format that holds every colour exactly: Format_Mono (index 0 white,
/// 1 black) when only black and white are drawn, Format_Grayscale8 when only greys, else
/// Format_RGB32. A null image when it cannot be allocated. A black-and-white sheet is drawn in
/// bands: its pixels are those of drawPreparedPage with RenderParams::banded.
QImage renderSheet(const PreparedPage &page, double dpi, const QColor &windowText = {});

/// The files' bytes for the pages: one for pdf (all pages in one document) and json, one per page
/// for png and svg.
Result<std::vector<QByteArray>> encodePages(const std::vector<PreparedPage> &pages, Format format,
                                            const Options &options);

/// The files exportPages writes: path itself for one file; for several pages of png or svg one
/// per page, "name-1.png", "name-2.png", ... next to path.
QStringList outputPaths(const QString &path, Format format, int pageCount);

/// Writes the pages to path (see outputPaths), or to standard output when path is "-" (one file
/// only: several png or svg pages are refused there). Png and svg pages are drawn one at a time,
/// each straight into its temporary file, which is closed before the next page is drawn; every
/// file is written in full before any takes its place (atomicfile::FileSet): a failure, a full
/// disk included, leaves no partial file and no stray new file, and existing files keep their old
/// contents.
Status exportPages(const std::vector<PreparedPage> &pages, Format format, const QString &path,
                   const Options &options = {});

} // namespace exporters
