#pragma once

#include "gridoptions.h"
#include "result.h"
#include "worksheetdesign.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

/// The options of `noktavan-export --grid KIND ...` that make a worksheet instead of one grid on
/// the sheet: panels (--layout, --range, --dots), their decorations, a header and a class list.
struct WorksheetOptions
{
    WorksheetOptions();

    QCommandLineOption layout, range, dots, gutter, frame, numbered, answer, title, header, names;

    /// Every option above, for QCommandLineParser::addOptions.
    QList<QCommandLineOption> all() const;
    /// The worksheet options given, as typed names: "--layout", "--frame", ...
    QStringList given(const QCommandLineParser &parser) const;
    /// The worksheet of the grid `description` the options describe, the class list read and every
    /// sheet checked by worksheet::validate; fails with a Turkish message that starts with the
    /// option at fault and says its range. `gridOptions` names the grid's own options.
    Result<worksheet::Design> read(const QCommandLineParser &parser, const grid::Description &description,
                                 const GridOptions &gridOptions) const;
};

/// The worksheet part of --help: options and examples.
QString worksheetUsageText();
