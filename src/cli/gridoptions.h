#pragma once

#include "grid.h"
#include "result.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The options of `noktavan-export --grid KIND ...`: a generated dot or line grid instead of a
/// template. Lengths are read by length::parseMm ("10", "7,5", "10mm", "1cm", "0.5in") and kept in
/// millimetres.
struct GridOptions
{
    GridOptions();

    QCommandLineOption grid, pitch, pitchY, dot, line, major, color, paper, landscape, margin, axes, numbers, ruler,
        turn, flat, angle, radians, decadesX, decadesY;

    /// Every option above, for QCommandLineParser::addOptions.
    QList<QCommandLineOption> all() const;
    /// The grid settings given (every option but --grid), as typed names: "--pitch", "--axes", ...
    QStringList settingsGiven(const QCommandLineParser &parser) const;
    /// The grid the options describe over base (the defaults, or a kept preset's settings: an
    /// option given overrides it, a switch given turns it on), checked by grid::validate; fails
    /// with a Turkish message that starts with the option at fault and says its range.
    Result<grid::Description> read(const QCommandLineParser &parser, const grid::Description &base = {}) const;
    /// The option that sets a grid setting, as typed: "--pitch" for grid::Field::Pitch.
    QString optionFor(grid::Field field) const;
};

/// The grid part of --help: usage, options, examples.
QString gridUsageText();
