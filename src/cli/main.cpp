// noktavan-export: writes a dot-paper template or a saved prepared-page file to PDF, PNG, SVG or
// JSON, or prints it without a dialog; no display needed. Exit codes: 0 done, 1 input, output or
// printing failed, 2 usage error.

#include "atomicfile.h"
#include "calibrationsheet.h"
#include "commandline.h"
#include "exporters.h"
#include "grid.h"
#include "gridlayers.h"
#include "gridpresets.h"
#include "output.h"
#include "preparedfile.h"
#include "printing.h"
#include "safetext.h"
#include "templates.h"
#include "worksheet.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

QtMessageHandler g_defaultHandler = nullptr;

// Outside a desktop session (cron, containers) Qt warns that XDG_RUNTIME_DIR is unset. The command
// never uses that folder, and scripts read standard error for the command's own messages.
void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    g_defaultHandler(type, context, message);
}

// Every message may quote outside text (a file's contents, a printer's name, a server's words):
// its control characters go out escaped, whichever code built it.
void printError(const QString &message)
{
    const QByteArray bytes =
        safetext::printable(QStringLiteral("noktavan-export: ") + message + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int printToStandardOutput(const QString &text)
{
    if (const Status written = output::writeToStandardOutput(safetext::printable(text).toUtf8()); !written) {
        printError(written.error());
        return kExitFailure;
    }
    return 0;
}

// One line per template: caption, id, component name and object count in aligned columns.
QString templateList()
{
    struct Row
    {
        QString caption, id, component, count;
    };
    std::vector<Row> rows;
    qsizetype captionWidth = 0, idWidth = 0, componentWidth = 0;
    for (const templates::TemplateInfo &info : templates::all()) {
        const QString component = QLatin1String(info.component);
        Row row{info.caption(), QLatin1String(info.id), component,
                QString::number(templates::buildPage(component).Objects.size())};
        captionWidth = std::max(captionWidth, row.caption.size());
        idWidth = std::max(idWidth, row.id.size());
        componentWidth = std::max(componentWidth, row.component.size());
        rows.push_back(row);
    }
    QString text;
    for (const Row &row : rows)
        text += QStringLiteral("%1  %2  %3  %4\n")
                    .arg(row.caption, -int(captionWidth))
                    .arg(row.id, -int(idWidth))
                    .arg(row.component, -int(componentWidth))
                    .arg(row.count);
    return text;
}

// The pages to export or print, and the title their document gets.
struct Source
{
    std::vector<PreparedPage> pages;
    QString title;
};

// The pages the preview would show for a template: its report component, prepared afresh.
Result<Source> templatePages(const templates::TemplateInfo &info)
{
    std::unique_ptr<TfrxReport> report(templates::createReport(QLatin1String(info.component)));
    if (!report->PrepareReport(true) || report->PreparedPages().empty())
        return fail(QStringLiteral("\"%1\" şablonundan sayfa hazırlanamadı.").arg(info.caption()));
    return Source{std::move(report->PreparedPages()), info.caption()};
}

Result<Source> filePages(const QString &path)
{
    Result<std::vector<PreparedPage>> loaded = preparedfile::load(path);
    if (!loaded)
        return fail(loaded.error());
    return Source{std::move(loaded).value(), QFileInfo(path).completeBaseName()};
}

// The generated page; the settings were checked when the arguments were read.
Result<Source> gridPages(const grid::Description &description)
{
    Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        return fail(page.error());
    std::vector<PreparedPage> pages;
    pages.push_back(std::move(page).value());
    return Source{std::move(pages), grid::kindTitle(description.kind)};
}

// The worksheet's sheets, one per pupil in the list's order; the settings were checked when the
// arguments were read.
Result<Source> worksheetPages(const worksheet::Design &design)
{
    Result<std::vector<PreparedPage>> pages = worksheet::build(design);
    if (!pages)
        return fail(pages.error());
    return Source{std::move(pages).value(), design.title.isEmpty() ? QStringLiteral("Çalışma kâğıdı") : design.title};
}

Result<Source> pagesOf(const CommandLine &command)
{
    if (command.calibration)
        return Source{{calibrationsheet::page()}, calibrationsheet::title()};
    if (command.worksheet)
        return worksheetPages(*command.worksheet);
    if (command.grid)
        return gridPages(*command.grid);
    if (!command.fromFile.isEmpty())
        return filePages(command.fromFile);
    return templatePages(*templates::find(command.templateId));
}

// The pages to write or print: with --no-answers the pupils' copy, without the answers' shapes.
Result<Source> sourceOf(const CommandLine &command)
{
    Result<Source> source = pagesOf(command);
    if (source && command.noAnswers)
        for (PreparedPage &page : source->pages)
            page = gridlayers::withoutAnswers(std::move(page));
    return source;
}

int runExport(const CommandLine &command)
{
    const Result<Source> source = sourceOf(command);
    if (!source) {
        printError(source.error());
        return kExitFailure;
    }
    exporters::Options options;
    options.dpi = command.dpi;
    options.title = source->title;
    if (const Status exported = exporters::exportPages(source->pages, command.format, command.output, options);
        !exported) {
        printError(exported.error());
        return kExitFailure;
    }
    return 0;
}

// The printer's scale correction for this print: none for the calibration sheet and with
// --no-correction, else the one given (kept for the printer first: if it cannot be kept, nothing
// is printed) or the one kept for the printer the job goes to.
Result<printing::Correction> correctionOf(const CommandLine &command)
{
    if (command.calibration || command.noCorrection)
        return printing::Correction{};
    const Result<printing::ServiceState> service = printing::queryService(printing::Server::current());
    if (!service)
        return fail(service.error());
    const Result<QString> queue = printing::resolvePrinter(command.printerName, *service);
    if (!queue)
        return fail(queue.error());
    printing::PrinterScales scales;
    if (!command.correction)
        return scales.correction(*queue);
    if (const Status kept = scales.setCorrection(*queue, *command.correction); !kept)
        return fail(kept.error());
    return *command.correction;
}

int runPrint(const CommandLine &command)
{
    const Result<Source> source = sourceOf(command);
    if (!source) {
        printError(source.error());
        return kExitFailure;
    }
    const Result<printing::Correction> correction = correctionOf(command);
    if (!correction) {
        printError(correction.error());
        return kExitFailure;
    }
    const Result<printing::Submitted> printed =
        printing::printPages(source->pages, command.printerName, command.copies, source->title, *correction);
    if (!printed) {
        printError(printed.error());
        return kExitFailure;
    }
    // Scripts and people both see where the job went; the job id finds it in lpstat or cancels it.
    const int pageCount = int(source->pages.size());
    const QString what = command.copies > 1 ? QStringLiteral("%1 sayfa, %2 kopya").arg(pageCount).arg(command.copies)
                                            : QStringLiteral("%1 sayfa").arg(pageCount);
    const int written = printToStandardOutput(QStringLiteral("%1 \"%2\" yazıcısına gönderildi (iş %3).\n")
                                                  .arg(what, printed->printer)
                                                  .arg(printed->jobId));
    if (written == 0 && !correction->isNone())
        printToStandardOutput(QStringLiteral("Bu yazıcı için ölçek: %1\n").arg(correction->percentText()));
    // The job is accepted and prints once the printer goes on: not a failure, but worth a word.
    if (printed->paused)
        printError(printing::pausedMessage(printed->printer));
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    // The command only draws into images, documents and print jobs: the offscreen platform gives
    // it fonts (through fontconfig, as on a desktop) without a display, whatever the session's
    // QT_QPA_PLATFORM says; a wrong name there, or xcb with no display, would abort the program.
    // No platform theme either: the command shows nothing, and a desktop's theme plugin (gtk3)
    // starts a toolkit of its own that wants a display too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    g_defaultHandler = qInstallMessageHandler(filterMessages);
    // Ctrl+C or a kill in the middle of an export leaves no hidden temporary file beside the output.
    atomicfile::removeTemporariesOnSignals();
    // Qt sees only the program's name: every argument is the command's, so Qt's own options
    // ("-platform", "-reverse", ...) are not taken out of them, and the parser answers for all.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const GridPresets presets;
    const Result<CommandLine> parsed = CommandLine::parse(arguments, &presets);
    if (!parsed) {
        // The mistake and where to read more; the whole help would bury the message.
        printError(parsed.error() + QStringLiteral("\nKullanım ve seçenekler için: noktavan-export --help"));
        return kExitUsage;
    }
    // An unknown template gets the valid names, not the whole help.
    if (!parsed->templateId.isEmpty() && !templates::find(parsed->templateId)) {
        printError(unknownTemplateText(parsed->templateId).chopped(1));
        return kExitUsage;
    }
    switch (parsed->action) {
    case CommandLine::Action::Help: return printToStandardOutput(usageText());
    case CommandLine::Action::Version: return printToStandardOutput(versionText());
    case CommandLine::Action::List: return printToStandardOutput(templateList());
    case CommandLine::Action::ListPresets: {
        // Kept names hold no control characters (GridPresets::checkedName): safe on a terminal.
        const QStringList names = presets.names();
        return printToStandardOutput(names.isEmpty() ? QString() : names.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    case CommandLine::Action::Export: return runExport(*parsed);
    case CommandLine::Action::Print: return runPrint(*parsed);
    }
    return kExitFailure;
}
