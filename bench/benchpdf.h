#pragma once

// The benchmarks' measure of the program's own PDF export.

#include "exporters.h"
#include "preparedfile.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace bench {

/// The pages as the program exports them to PDF (black window text), the one file's bytes.
inline QByteArray realPdf(const std::vector<PreparedPage> &pages)
{
    exporters::Options options;
    options.windowText = Qt::black;
    const Result<std::vector<QByteArray>> files = exporters::encodePages(pages, exporters::Format::Pdf, options);
    if (!files)
        qFatal("%s", qPrintable(files.error()));
    return files->front();
}

} // namespace bench
