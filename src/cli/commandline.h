#pragma once

#include "exporters.h"
#include "griddescription.h"
#include "printerscale.h"
#include "result.h"
#include "worksheetdesign.h"

#include <QString>
#include <QStringList>

#include <optional>

class GridPresets;

/// The arguments of noktavan-export, checked but not yet acted on.
struct CommandLine
{
    enum class Action {
        Help,     ///< --help: usage on standard output
        Version,  ///< --version: "noktavan-export 1.0.0" on standard output
        List,     ///< --list: one line per template
        ListPresets,   ///< --list-presets: the kept grid presets' names, one a line
        Export,   ///< a template, --from file or --grid page to -o OUT
        Print,    ///< a template, --from file or --grid page to a printer, without a dialog
    };

    static constexpr int kMaxCopies = 999;

    Action action = Action::Help;
    QString templateId;            ///< template name as given (see templates::find); empty with --from or --grid
    QString fromFile;              ///< --from FILE: a saved prepared-page file
    std::optional<grid::Description> grid;   ///< --grid KIND and its settings: a generated page
    std::optional<worksheet::Design> worksheet;   ///< with --grid, the worksheet options: its sheets instead
    QString output;                ///< -o OUT; "-" is standard output
    exporters::Format format = exporters::Format::Pdf;
    int dpi = exporters::kDefaultDpi;
    QString printerName;           ///< --printer NAME; empty: the system's default printer
    int copies = 1;                ///< --copies N, 1 to kMaxCopies
    bool noAnswers = false;        ///< --no-answers: shapes marked as answers left out (the pupils' copy)
    bool calibration = false;      ///< --calibration: the printer's calibration sheet, always at true size
    /// --correction X,Y with --print: printed with these factors, which are kept for the printer
    /// (1,1 forgets its correction); none: the correction kept for the printer.
    std::optional<printing::Correction> correction;
    bool noCorrection = false;     ///< --no-correction: printed once at true size on any printer

    /// Reads the arguments after the program name; fails with a Turkish usage error. A --preset
    /// is looked up in presets (none given: no preset is kept).
    static Result<CommandLine> parse(const QStringList &arguments, const GridPresets *presets = nullptr);
};

/// The Turkish usage text of --help.
QString usageText();
/// "noktavan-export 1.0.0": the project's version, for --version.
QString versionText();
/// "Geçerli şablonlar ...": every template's caption with its id, one a line.
QString validTemplatesText();
/// "Bilinmeyen şablon: "name"" and the valid templates, for a name templates::find does not know.
QString unknownTemplateText(const QString &name);
/// "Bilinmeyen hazır ayar: "name"" and the kept presets' names, or how to keep one when none is.
QString unknownPresetText(const QString &name, const QStringList &kept);
