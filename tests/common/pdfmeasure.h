#pragma once

// Helpers shared by the printing tests: the CUPS queue's jobs and PDFs, rasterising a PDF page
// with pdftoppm, and measuring the dots on it against where the drawing rule puts them.

#include "files.h"
#include "report.h"
#include "units.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <variant>
#include <vector>

namespace pdfmeasure {

inline constexpr double kDpi = 300.0;
/// The dot pitch of the square and isometric grids, 7.9375 mm, in pixels at 300 dpi.
inline constexpr double kPitchPx = 93.75;

struct Tool
{
    int exitCode = -1;   ///< -1: did not start, crashed or timed out
    QString out;
    QString err;
};

/// Runs a program and waits for it; env, if not empty, replaces the environment.
inline Tool run(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &env = QProcessEnvironment(), const QString &dir = QString(),
                int timeoutMs = 60000)
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    if (!dir.isEmpty())
        process.setWorkingDirectory(dir);
    process.start(program, arguments);
    Tool tool;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(1000);
        tool.err = QStringLiteral("%1 did not finish: %2").arg(program, QString::fromUtf8(process.readAllStandardError()));
        return tool;
    }
    tool.exitCode = process.exitCode();
    tool.out = QString::fromUtf8(process.readAllStandardOutput());
    tool.err = QString::fromUtf8(process.readAllStandardError());
    return tool;
}

/// The environment for the queue's job tool and administration commands: the test's own, but
/// talking to the fixture's server even when the test hides it from the program under test.
inline QProcessEnvironment jobToolEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), qEnvironmentVariable("NOKTAVAN_CUPS_SERVER"));
    return env;
}

/// The job tool given by the CUPS test fixture; empty outside it.
inline QString jobTool() { return qEnvironmentVariable("NOKTAVAN_CUPS_JOB"); }

/// The newest job id of a queue (0 for none), or -1 with error set.
inline int lastJobId(QString *error, const QString &queue = QStringLiteral("PDF"))
{
    const Tool tool = run(jobTool(), {QStringLiteral("last-id"), queue}, jobToolEnvironment());
    bool ok = false;
    const int id = tool.out.trimmed().toInt(&ok);
    if (tool.exitCode != 0 || !ok) {
        *error = QStringLiteral("cups-job.sh last-id failed: %1").arg(tool.err);
        return -1;
    }
    return id;
}

/// The PDFs of the next `count` jobs after job `afterId`, oldest first; empty with error set.
inline QStringList waitForPdfs(int afterId, int count, QString *error, int timeoutS = 60)
{
    const Tool tool = run(jobTool(),
                          {QStringLiteral("wait-pdf"), QString::number(afterId), QString::number(count),
                           QString::number(timeoutS)},
                          jobToolEnvironment(), QString(), (timeoutS + 10) * 1000);
    const QStringList paths = tool.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (tool.exitCode != 0 || paths.size() != count) {
        *error = QStringLiteral("cups-job.sh wait-pdf failed: %1").arg(tool.err);
        return {};
    }
    return paths;
}

/// The folder the queue writes its PDFs to.
inline QString pdfDir() { return qEnvironmentVariable("NOKTAVAN_PDF_DIR"); }

using testfiles::filesIn;

/// The number of pages of a PDF (pdfinfo), or -1.
inline int pageCount(const QString &pdf)
{
    const Tool tool = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(tool.out);
    return tool.exitCode == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

/// Page `page` (from 1) of a PDF at 300 dpi in grey (pdftoppm -gray); null with error set.
inline QImage rasterise(const QString &pdf, int page, QString *error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return {};
    }
    const QString base = dir.filePath(QStringLiteral("page"));
    const Tool tool = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(int(kDpi)),
                                                       QStringLiteral("-gray"), QStringLiteral("-f"),
                                                       QString::number(page), QStringLiteral("-l"),
                                                       QString::number(page), QStringLiteral("-singlefile"), pdf,
                                                       base});
    QImage image(base + QStringLiteral(".pgm"));
    if (tool.exitCode != 0 || image.isNull()) {
        *error = QStringLiteral("pdftoppm failed on page %1 of %2: %3").arg(page).arg(pdf, tool.err);
        return {};
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

/// Where the drawing rule puts the centres of a page's dots (its ellipses, its layers' included), in pixels at 300 dpi
/// from the paper's corner: origin = margin x 3.77953 x 300/96, centre = origin + (Left + Width/2)
/// x 300/96, likewise down. Pixel (c, r) covers [c, c+1) x [r, r+1).
inline std::vector<QPointF> expectedDotCentres(const PreparedPage &page)
{
    const double s = kDpi / units::kLayoutUnitsPerInch;
    const double ox = units::mmToLayout(page.LeftMargin) * s;
    const double oy = units::mmToLayout(page.TopMargin) * s;
    std::vector<QPointF> centres;
    for (const auto run : drawingRuns(page)) {
        for (const PageObject &object : run) {
            const auto *shape = std::get_if<TfrxShapeView>(&object);
            if (!shape || shape->Shape != ShapeKind::skEllipse || !shape->Visible || !shape->Printable)
                continue;
            centres.emplace_back(ox + (shape->Left + shape->Width / 2) * s, oy + (shape->Top + shape->Height / 2) * s);
        }
    }
    return centres;
}

/// One connected mark on the paper.
struct Blob
{
    QPointF centre;    ///< darkness-weighted centroid, pixel centres at c + 0.5
    QRect bounds;
    qint64 pixels = 0;
};

/// The connected marks (8-connected pixels darker than mid-grey) of a grey image.
inline std::vector<Blob> findBlobs(const QImage &grey)
{
    const int w = grey.width();
    const int h = grey.height();
    std::vector<int> label(size_t(w) * size_t(h), 0);
    std::vector<Blob> blobs;
    std::vector<QPoint> stack;
    const auto dark = [&grey](int x, int y) { return grey.constScanLine(y)[x] < 128; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (label[size_t(y) * w + x] || !dark(x, y))
                continue;
            blobs.push_back({});
            const int id = int(blobs.size());
            double sum = 0, sx = 0, sy = 0;
            Blob &blob = blobs.back();
            stack.assign(1, QPoint(x, y));
            label[size_t(y) * w + x] = id;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                const double weight = 255 - grey.constScanLine(p.y())[p.x()];
                sum += weight;
                sx += weight * (p.x() + 0.5);
                sy += weight * (p.y() + 0.5);
                blob.bounds |= QRect(p, QSize(1, 1));
                ++blob.pixels;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[size_t(ny) * w + nx] || !dark(nx, ny))
                            continue;
                        label[size_t(ny) * w + nx] = id;
                        stack.emplace_back(nx, ny);
                    }
            }
            blob.centre = QPointF(sx / sum, sy / sum);
        }
    }
    return blobs;
}

/// Checks that the marks on a page are exactly the expected dots, each within tolerance pixels of
/// its centre and the size of a dot; empty on success, else what is wrong. worst, if given, gets
/// the largest distance from a centre.
inline QString checkDots(const std::vector<Blob> &blobs, const std::vector<QPointF> &expected,
                         double tolerance = 1.0, double *worst = nullptr)
{
    if (blobs.size() != expected.size())
        return QStringLiteral("%1 marks on the page, %2 dots expected").arg(blobs.size()).arg(expected.size());
    std::vector<bool> taken(expected.size(), false);
    double largest = 0;
    for (const Blob &blob : blobs) {
        // A 6 x 6 dot with its outline is some 19 px across at 300 dpi.
        if (blob.bounds.width() < 15 || blob.bounds.width() > 23 || blob.bounds.height() < 15 || blob.bounds.height() > 23)
            return QStringLiteral("a mark of %1 x %2 px at (%3, %4) is not a dot")
                .arg(blob.bounds.width())
                .arg(blob.bounds.height())
                .arg(blob.bounds.x())
                .arg(blob.bounds.y());
        size_t best = 0;
        double bestDistance = 1e9;
        for (size_t i = 0; i < expected.size(); ++i) {
            const double d = std::hypot(blob.centre.x() - expected[i].x(), blob.centre.y() - expected[i].y());
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        if (bestDistance > tolerance || taken[best])
            return QStringLiteral("the dot at (%1, %2) lies %3 px from the nearest expected centre (%4, %5)")
                .arg(blob.centre.x(), 0, 'f', 2)
                .arg(blob.centre.y(), 0, 'f', 2)
                .arg(bestDistance, 0, 'f', 2)
                .arg(expected[best].x(), 0, 'f', 2)
                .arg(expected[best].y(), 0, 'f', 2);
        taken[best] = true;
        largest = std::max(largest, bestDistance);
    }
    if (worst)
        *worst = largest;
    return {};
}

/// The mean distance between neighbouring dot centres along the first row and down the first
/// column of the marks on a page, in pixels; {0, 0} when there are fewer than two of either.
inline QPointF measuredPitch(const std::vector<Blob> &blobs)
{
    if (blobs.empty())
        return {};
    QPointF topLeft = blobs.front().centre;
    for (const Blob &blob : blobs)
        if (blob.centre.y() < topLeft.y() - 1 || (std::abs(blob.centre.y() - topLeft.y()) <= 1 && blob.centre.x() < topLeft.x()))
            topLeft = blob.centre;
    // The first row and first column: marks in line with the top-left one.
    const double minX = topLeft.x(), minY = topLeft.y();
    double maxX = minX, maxY = minY;
    int inRow = 0, inColumn = 0;
    for (const Blob &blob : blobs) {
        if (std::abs(blob.centre.y() - topLeft.y()) <= 1) {
            ++inRow;
            maxX = std::max(maxX, blob.centre.x());
        }
        if (std::abs(blob.centre.x() - topLeft.x()) <= 1) {
            ++inColumn;
            maxY = std::max(maxY, blob.centre.y());
        }
    }
    return QPointF(inRow > 1 ? (maxX - minX) / (inRow - 1) : 0, inColumn > 1 ? (maxY - minY) / (inColumn - 1) : 0);
}

/// Checks page `pageNumber` (from 1) of a printed PDF: A4 at 300 dpi, and exactly the dots of
/// `page` where the rule puts them, within one pixel; with squarePitch also the pitch of 7.9375 mm
/// along the first row and column. Empty on success, else what is wrong.
inline QString checkPrintedPage(const QString &pdf, int pageNumber, const PreparedPage &page, bool squarePitch)
{
    QString error;
    const QImage grey = rasterise(pdf, pageNumber, &error);
    if (grey.isNull())
        return error;
    // A4 is 2480 x 3508 px at 300 dpi (pdftoppm rounds the 595 x 842 pt page up).
    if (std::abs(grey.width() - 2480) > 1 || std::abs(grey.height() - 3508) > 1)
        return QStringLiteral("page %1 is %2 x %3 px, not A4").arg(pageNumber).arg(grey.width()).arg(grey.height());
    const std::vector<Blob> blobs = findBlobs(grey);
    if (const QString wrong = checkDots(blobs, expectedDotCentres(page)); !wrong.isEmpty())
        return QStringLiteral("page %1: %2").arg(pageNumber).arg(wrong);
    if (squarePitch) {
        const QPointF pitch = measuredPitch(blobs);
        if (std::abs(pitch.x() - kPitchPx) > 0.05 || std::abs(pitch.y() - kPitchPx) > 0.05)
            return QStringLiteral("page %1: pitch %2 x %3 px, not %4")
                .arg(pageNumber)
                .arg(pitch.x(), 0, 'f', 3)
                .arg(pitch.y(), 0, 'f', 3)
                .arg(kPitchPx);
    }
    return {};
}

/// Where dots land when the sheet is drawn `factors` larger about its centre.
inline std::vector<QPointF> scaledAboutCentre(const std::vector<QPointF> &centres, const PreparedPage &page, QPointF factors)
{
    const QPointF middle(page.PaperWidth / 25.4 * kDpi / 2, page.PaperHeight / 25.4 * kDpi / 2);
    std::vector<QPointF> scaled;
    for (const QPointF &c : centres)
        scaled.emplace_back(middle.x() + (c.x() - middle.x()) * factors.x(),
                            middle.y() + (c.y() - middle.y()) * factors.y());
    return scaled;
}

/// Checks the marks of a PDF's first page against the page's dots drawn `factors` larger about
/// the sheet's centre (a printer's correction): every dot within a pixel of its place, and the
/// 7.9375 mm pitch times the factors across and down. Empty on success, else what is wrong.
inline QString checkScaled(const QString &pdf, const PreparedPage &page, QPointF factors)
{
    QString error;
    const QImage grey = rasterise(pdf, 1, &error);
    if (grey.isNull())
        return error;
    const std::vector<Blob> blobs = findBlobs(grey);
    if (QString wrong = checkDots(blobs, scaledAboutCentre(expectedDotCentres(page), page, factors)); !wrong.isEmpty())
        return wrong;
    const QPointF pitch = measuredPitch(blobs);
    if (std::abs(pitch.x() - kPitchPx * factors.x()) > 0.05 || std::abs(pitch.y() - kPitchPx * factors.y()) > 0.05)
        return QStringLiteral("pitch %1 x %2 px, not %3 x %4")
            .arg(pitch.x(), 0, 'f', 3)
            .arg(pitch.y(), 0, 'f', 3)
            .arg(kPitchPx * factors.x(), 0, 'f', 3)
            .arg(kPitchPx * factors.y(), 0, 'f', 3);
    return {};
}

} // namespace pdfmeasure
