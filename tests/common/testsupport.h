#pragma once

// Helpers shared by the export tests: the reference drawing, template pages and running the
// command.

#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace testsupport {

/// The pages the preview shows for a template: its report component, prepared; none for an
/// unknown template.
inline std::vector<PreparedPage> templatePages(const QString &idOrComponent)
{
    const templates::TemplateInfo *info = templates::find(idOrComponent);
    if (!info)
        return {};
    std::unique_ptr<TfrxReport> report(templates::createReport(QLatin1String(info->component)));
    report->PrepareReport(true);
    return report->PreparedPages();
}

/// The first of those pages.
inline PreparedPage templatePage(const QString &idOrComponent)
{
    const std::vector<PreparedPage> pages = templatePages(idOrComponent);
    return pages.empty() ? PreparedPage() : pages.front();
}

/// The drawing rule's params for the whole sheet at dpi, sheet corner at (0, 0).
inline RenderParams sheetParams(const PreparedPage &page, double dpi, const QColor &windowText = Qt::black)
{
    const double scale = units::scaleForDpi(dpi);
    RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), scale, scale);
    params.windowText = windowText;
    return params;
}

/// The sheet as the rule draws it, without stamps, on a white RGB32 image of the sheet's size;
/// banded: as on a band of the sheet.
inline QImage referenceSheet(const PreparedPage &page, double dpi, const QColor &windowText = Qt::black,
                             bool banded = false)
{
    const double scale = units::scaleForDpi(dpi);
    const QSizeF size = sheetSize(page, scale, scale);
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderParams params = sheetParams(page, dpi, windowText);
    params.stampDots = false;
    params.banded = banded;
    drawPreparedPage(painter, page, params);
    return image;
}

/// Pixels that differ between two images of the same size, compared as RGB32.
inline qint64 differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            count += p[col] != q[col];
    }
    return count;
}

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs noktavan-export with the arguments in dir; modifier, if any, runs in the child before exec.
inline Run runExport(const QStringList &arguments, const QString &dir = QString(),
                     const std::function<void()> &modifier = {},
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(NOKTAVAN_EXPORT_EXE));
    process.setArguments(arguments);
    if (!dir.isEmpty())
        process.setWorkingDirectory(dir);
    if (modifier)
        process.setChildProcessModifier(modifier);
    process.start();
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        run.err = "the command crashed or did not finish: " + process.readAllStandardError();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

/// Runs a helper tool (pdftoppm, qpdf, ...); exit code -1 when it cannot start.
inline Run runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace testsupport
