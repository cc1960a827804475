/*
 * Turns the program's arguments into a CommandLine or a Turkish error message, and writes the help
 * and error texts. parse() narrows down step by step: QCommandLineParser splits the arguments,
 * help, version and lists return early, then the source of the page is settled, and last the
 * destination, a printer or a file with its format and resolution. The first conflict ends it with
 * a message, so later steps rely on what earlier ones ruled out. Whether a template exists is left
 * to the caller, while a preset is looked up here.
 */
#include "commandline.h"

#include "gridoptions.h"
#include "gridpresets.h"
#include "preparedfile.h"
#include "safetext.h"
#include "templates.h"
#include "worksheetoptions.h"

#include <QCommandLineParser>

#include <optional>

namespace {

// "o" -> "-o", "dpi" -> "--dpi": an option name as the user writes it.
QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The parser's own messages are English, so each way parse() can fail gets a Turkish one here:
// an unknown option, a value option at the very end, or a switch written with "=".
QString parseError(const QCommandLineParser &parser, const QList<QCommandLineOption> &options)
{
    if (QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        unknown.removeDuplicates();
        for (QString &name : unknown)
            name = safetext::escaped(dashed(name));
        return (unknown.size() == 1 ? QStringLiteral("Bilinmeyen seçenek: %1")
                                    : QStringLiteral("Bilinmeyen seçenekler: %1"))
            .arg(unknown.join(QStringLiteral(", ")));
    }
    // optionNames() holds an entry per use, under the name as typed, so -o and --output are added
    // up for the same option.
    const QStringList found = parser.optionNames();
    QStringList switches;
    for (const QCommandLineOption &option : options) {
        // For "-o a.pdf --output", uses is 2 but only one value was stored, so the last name
        // typed, --output, is reported as lacking its value.
        qsizetype uses = 0;
        QString typed;
        for (const QString &name : found) {
            if (option.names().contains(name)) {
                ++uses;
                typed = name;
            }
        }
        if (uses == 0)
            continue;
        // The parser does not say which switch was written with "=", so the switches in use are
        // collected and named together, but only if no value option turns out to be the cause.
        if (option.valueName().isEmpty())
            switches.append(dashed(option.names().back()));
        else if (uses > parser.values(option).size())   // counted when seen, but no value followed
            return QStringLiteral("%1 seçeneği bir değer ister.").arg(dashed(typed));
    }
    if (switches.size() == 1)
        return QStringLiteral("%1 seçeneği değer almaz; yalnızca adıyla yazılır.").arg(switches.front());
    if (!switches.isEmpty())
        return QStringLiteral("%1 seçenekleri değer almaz; yalnızca adlarıyla yazılır.")
            .arg(switches.join(QStringLiteral(", ")));
    return QStringLiteral("Seçenekler okunamadı.");
}

} // namespace

QString usageText()
{
    // The seven values fill the markers %1 to %7 in order. arg() would read the literal %100 in
    // the --dpi line as marker %10 followed by 0, and it stays as written only because no value is
    // left over for it. The three texts added at the end come after the replacement, so percent
    // signs in them are not touched.
    return QStringLiteral(
               "Kullanım:\n"
               "  noktavan-export ŞABLON -o ÇIKTI [--format pdf|png|svg|json] [--dpi N]\n"
               "  noktavan-export --from DOSYA -o ÇIKTI [--format pdf|png|svg|json] [--dpi N]\n"
               "  noktavan-export ŞABLON --print [--printer YAZICI] [--copies N]\n"
               "  noktavan-export --from DOSYA --print [--printer YAZICI] [--copies N]\n"
               "  noktavan-export --calibration --print [--printer YAZICI]\n"
               "  noktavan-export --list\n"
               "  noktavan-export --list-presets\n"
               "  noktavan-export --help\n"
               "  noktavan-export --version\n"
               "\n"
               "Noktalı kâğıt şablonunu ya da kaydedilmiş bir önizleme dosyasını PDF, PNG, SVG veya\n"
               "JSON dosyasına yazar ya da iletişim kutusu açmadan yazıcıya gönderir.\n"
               "\n"
               "Seçenekler:\n"
               "  -o, --output ÇIKTI  yazılacak dosya; \"-\" standart çıktıya yazar\n"
               "  --format BİÇİM      pdf, png, svg ya da json; verilmezse ÇIKTI'nın uzantısından\n"
               "  --dpi N             PNG çözünürlüğü, %1-%2 (varsayılan %3: baskı kalitesi; 96 önizlemedeki %100)\n"
               "  --from DOSYA        şablon yerine kaydedilmiş sayfa dosyası (.%4)\n"
               "  --print             dosyaya yazmak yerine yazdırır (-o, --format ve --dpi ile verilmez)\n"
               "  --printer YAZICI    --print ile: yazıcının adı; verilmezse sistemin varsayılan yazıcısı\n"
               "  --copies N          --print ile: kopya sayısı, 1-%5 (varsayılan 1); kopyalar sırayla basılır\n"
               "  --no-answers        cevap olarak işaretlenmiş çizimler olmadan (öğrenci kopyası)\n"
               "  --calibration       şablon yerine yazıcının ölçek ayarı sayfası: iki 10 cm'lik çizgi\n"
               "  --correction X,Y    --print ile: yazıcının ölçek düzeltmesi, yatay ve dikey çarpan\n"
               "                      (%6-%7, ör. 1.006,0.994 ya da 1,006;0,994); bu yazıcı için saklanır ve\n"
               "                      sonraki baskılarda da kullanılır; 1,1 saklananı siler. Çarpan: 100 /\n"
               "                      ölçülen uzunluk (mm)\n"
               "  --no-correction     --print ile: saklanan ölçek düzeltmesi olmadan, bir kez gerçek boyutta\n"
               "  --list              şablonları listeler: başlık, kimlik, bileşen, nesne sayısı\n"
               "  --list-presets      saklanan hazır ayarların adlarını listeler, her satıra bir ad\n"
               "  -h, --help          bu yardımı gösterir\n"
               "  --version           sürüm numarasını gösterir\n"
               "\n"
               "PDF tüm sayfaları tek dosyada gerçek boyutta tutar. Birden çok sayfalı PNG ve SVG her\n"
               "sayfayı ayrı dosyaya yazar: ad-1.png, ad-2.png, ...\n"
               "Yazdırma sayfanın kendi kâğıdına (şablonlarda A4) gerçek boyutta yapılır; yazıcı için\n"
               "saklanmış bir ölçek düzeltmesi varsa sayfa onunla, kâğıdın ortasına göre büyütülüp\n"
               "küçültülür (dosyalar her zaman gerçek boyuttadır). Kurulu yazıcı\n"
               "yoksa ya da verilen yazıcı bulunamazsa hiçbir şey yazdırılmaz, hiçbir dosya yazılmaz.\n"
               "Çıkış kodları: 0 başarılı, 1 okuma, yazma ya da yazdırma hatası, 2 kullanım hatası.\n\n")
               .arg(exporters::kMinDpi)
               .arg(exporters::kMaxDpi)
               .arg(exporters::kDefaultDpi)
               .arg(QLatin1String(preparedfile::kSuffix))
               .arg(CommandLine::kMaxCopies)
               .arg(QStringLiteral("0,95"), QStringLiteral("1,05"))
           + validTemplatesText() + gridUsageText() + worksheetUsageText();
}

QString versionText()
{
    return QStringLiteral("noktavan-export %1\n").arg(QLatin1String(NOKTAVAN_VERSION));
}

QString validTemplatesText()
{
    QString text = QStringLiteral("Geçerli şablonlar (başlığı ya da kimliği; büyük küçük harf fark etmez):\n");
    for (const templates::TemplateInfo &info : templates::all())
        text += QStringLiteral("  \"%1\" (%2)\n").arg(info.caption(), QLatin1String(info.id));
    return text;
}

QString unknownTemplateText(const QString &name)
{
    return QStringLiteral("Bilinmeyen şablon: %1\n").arg(safetext::quoted(name)) + validTemplatesText();
}

QString unknownPresetText(const QString &name, const QStringList &kept)
{
    QString text = QStringLiteral("Bilinmeyen hazır ayar: %1\n").arg(safetext::quoted(name));
    // parse() also passes an empty list when it was given no preset store; the hint then tells how
    // to save a first preset.
    if (kept.isEmpty())
        return text + QStringLiteral("Kayıtlı hazır ayar yok. Önizlemedeki \"Kâğıt ayarları\" penceresinde "
                                     "\"Kaydet...\" ile ayarları bir adla saklayabilirsiniz.");
    text += QStringLiteral("Kayıtlı hazır ayarlar (adı büyük küçük harfiyle tam olarak):");
    for (const QString &preset : kept)
        text += QStringLiteral("\n  ") + safetext::quoted(preset);
    return text;
}

// presets may be null; a name given with --preset is then reported as unknown.
Result<CommandLine> CommandLine::parse(const QStringList &arguments, const GridPresets *presets)
{
    // Only parsing is the parser's: the help is usageText(), so the options carry no descriptions.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption list(QStringLiteral("list"), QString());
    const QCommandLineOption print(QStringLiteral("print"), QString());
    // The third argument, the value's name, makes an option take a value; without it the option is
    // a switch. parseError tells the two kinds apart by it.
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                          QStringLiteral("ÇIKTI"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(), QStringLiteral("BİÇİM"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"), QString(), QStringLiteral("N"));
    const QCommandLineOption fromOption(QStringLiteral("from"), QString(), QStringLiteral("DOSYA"));
    const QCommandLineOption printerOption(QStringLiteral("printer"), QString(), QStringLiteral("YAZICI"));
    const QCommandLineOption copiesOption(QStringLiteral("copies"), QString(), QStringLiteral("N"));
    const QCommandLineOption noAnswers(QStringLiteral("no-answers"), QString());
    const QCommandLineOption calibration(QStringLiteral("calibration"), QString());
    const QCommandLineOption correctionOption(QStringLiteral("correction"), QString(), QStringLiteral("X,Y"));
    const QCommandLineOption noCorrection(QStringLiteral("no-correction"), QString());
    const QCommandLineOption presetOption(QStringLiteral("preset"), QString(), QStringLiteral("AD"));
    const QCommandLineOption listPresets(QStringLiteral("list-presets"), QString());
    // An option has to be in this list to be known to the parser, to parseError and to the check
    // for repeats below.
    QList<QCommandLineOption> options = {help,         version,       list,         print,    outputOption, formatOption,
                                         dpiOption,    fromOption,    printerOption, copiesOption, noAnswers,
                                         calibration,  correctionOption, noCorrection, presetOption, listPresets};
    const GridOptions gridOptions;
    options += gridOptions.all();
    const WorksheetOptions worksheetOptions;
    options += worksheetOptions.all();
    QCommandLineParser parser;
    parser.addOptions(options);
    // parse() takes the program name first.
    if (!parser.parse(QStringList{QStringLiteral("noktavan-export")} + arguments))
        return fail(parseError(parser, options));
    // values() gathers the values of an option under its different names, so "-o a.pdf --output
    // b.pdf" is refused here instead of one silently winning. Switches have no values and may be
    // repeated.
    for (const QCommandLineOption &option : options)
        if (parser.values(option).size() > 1)
            return fail(QStringLiteral("%1 seçeneği birden çok kez verilmiş.").arg(dashed(option.names().front())));
    // Keeps an absent option apart from one given with an empty value: --from with an empty name
    // yields a set optional holding an empty string, which gets its own message below.
    const auto given = [&parser](const QCommandLineOption &option) -> std::optional<QString> {
        return parser.isSet(option) ? std::optional<QString>(parser.value(option)) : std::nullopt;
    };
    const std::optional<QString> output = given(outputOption), format = given(formatOption), dpi = given(dpiOption),
                                 from = given(fromOption), printer = given(printerOption), copies = given(copiesOption),
                                 correction = given(correctionOption), preset = given(presetOption);
    const QStringList positional = parser.positionalArguments();

    CommandLine command;
    // Help wins over version, and both come before the conflict checks, so --help beside
    // contradictory options still shows the help. Unknown options and repeated values have been
    // refused by then.
    if (parser.isSet(help)) {
        command.action = Action::Help;
        return command;
    }
    if (parser.isSet(version)) {
        command.action = Action::Version;
        return command;
    }
    const QStringList gridSettings = gridOptions.settingsGiven(parser) + worksheetOptions.given(parser);
    // A list request stands alone: a second option name or a positional argument is an error
    // rather than being ignored. The pointer tells at the end which of the two lists was asked
    // for.
    for (const QCommandLineOption *listing : {&list, &listPresets}) {
        if (!parser.isSet(*listing))
            continue;
        QStringList found = parser.optionNames();
        found.removeDuplicates();   // "--list --list" lists once
        if (found.size() > 1 || !positional.isEmpty())
            return fail(QStringLiteral("%1 başka bir seçenekle birlikte kullanılamaz.").arg(dashed(listing->names().front())));
        command.action = listing == &list ? Action::List : Action::ListPresets;
        return command;
    }
    // A kept preset is a grid page's starting point: the grid options given beside it override it.
    std::optional<grid::Description> base;
    if (preset) {
        const QStringList kept = presets ? presets->names() : QStringList();
        base = presets ? presets->find(*preset) : std::nullopt;
        if (!base)
            return fail(unknownPresetText(*preset, kept));
    }
    // --preset is enough for a grid page; --grid need not be given beside it.
    const bool gridPage = parser.isSet(gridOptions.grid) || base;
    command.action = Action::Export;
    command.noAnswers = parser.isSet(noAnswers);
    if (parser.isSet(calibration)) {
        // The calibration sheet is a page of its own, so whatever chooses or alters another page
        // is refused, --no-answers included.
        if (!positional.isEmpty() || from || gridPage || !gridSettings.isEmpty() || parser.isSet(noAnswers))
            return fail(QStringLiteral("--calibration şablonun, --from dosyasının ve --grid sayfasının yerine geçer; "
                                       "başka sayfa seçeneğiyle verilmez."));
        // The correction factor is 100 divided by the measured length in mm: a line that comes out
        // 99.4 mm long gives 1.006. Measured on a sheet already corrected, the result would no
        // longer describe the printer's own scale.
        if (correction || parser.isSet(noCorrection))
            return fail(QStringLiteral("Ölçek ayarı sayfası her zaman ölçek düzeltmesi olmadan basılır: "
                                       "--calibration ile --correction ya da --no-correction verilmez."));
        command.calibration = true;
    }
    if (correction && parser.isSet(noCorrection))
        return fail(QStringLiteral("--correction ve --no-correction birlikte verilmez."));
    // Corrections belong to a printer, so they are refused for file output instead of being
    // dropped without notice.
    if ((correction || parser.isSet(noCorrection)) && !parser.isSet(print))
        return fail(QStringLiteral("--correction ve --no-correction yalnızca --print ile geçerli: dosyalar her "
                                   "zaman gerçek boyutta yazılır."));
    if (correction) {
        Result<printing::Correction> factors = printing::Correction::fromFactors(*correction);
        if (!factors)
            return fail(QStringLiteral("--correction: %1").arg(factors.error()));
        command.correction = *factors;
    }
    command.noCorrection = parser.isSet(noCorrection);
    if (gridPage) {
        if (!positional.isEmpty() || from)
            return fail(QStringLiteral("%1 şablonun ve --from dosyasının yerine geçer; yalnızca birini verin.")
                            .arg(base ? QStringLiteral("--preset") : QStringLiteral("--grid")));
        // read() starts from the preset, or from a default description when only --grid was given.
        Result<grid::Description> description = gridOptions.read(parser, base.value_or(grid::Description{}));
        if (!description)
            return fail(description.error());
        command.grid = *description;
        // A worksheet is laid out only when one of its own options was given. It builds on the
        // finished description, so the grid settings have to be read without error first.
        if (!worksheetOptions.given(parser).isEmpty()) {
            Result<worksheet::Design> design = worksheetOptions.read(parser, *description, gridOptions);
            if (!design)
                return fail(design.error());
            command.worksheet = std::move(design).value();
        }
    } else if (!gridSettings.isEmpty()) {
        // gridSettings holds the grid and the worksheet options alike, so the message names the
        // ones that have no page to act on.
        return fail(QStringLiteral("%1 yalnızca --grid ile ya da --preset ile geçerli.").arg(gridSettings.join(QStringLiteral(", "))));
    }
    // A title with spaces typed without quotes arrives as several arguments; showing them joined
    // makes that visible.
    if (positional.size() > 1)
        return fail(QStringLiteral("Birden çok şablon verilmiş: %1")
                        .arg(safetext::escaped(positional.join(QLatin1Char(' ')))));
    if (!positional.isEmpty() && from)
        return fail(QStringLiteral("Hem şablon hem --from verilmiş; yalnızca birini verin."));
    // From here on exactly one source is set: a template, a file, a grid page or the calibration
    // sheet. The checks above exclude two at once, and this one excludes none.
    if (positional.isEmpty() && !from && !command.grid && !command.calibration)
        return fail(QStringLiteral("Şablon ya da --from DOSYA verilmedi."));
    if (!positional.isEmpty()) {
        // Looked up by the caller: an unknown name is answered with the valid ones, not the help.
        command.templateId = positional.front();
    } else if (from) {
        if (from->isEmpty())
            return fail(QStringLiteral("--from için bir dosya adı verin."));
        command.fromFile = *from;
    }

    if (parser.isSet(print)) {
        // Options that only make sense for a file are refused, not ignored, so a print command
        // cannot seem to promise a file as well.
        if (output)
            return fail(QStringLiteral("--print ile -o verilmez: sayfalar dosyaya değil yazıcıya gider."));
        if (format || dpi)
            return fail(QStringLiteral("--print ile --format ve --dpi verilmez: yazıcı kendi çözünürlüğünde basar."));
        command.action = Action::Print;
        if (printer) {
            // Blanks alone are not a name. Other names are kept exactly as typed, outer blanks
            // included. Without --printer, printerName is not set here.
            if (printer->trimmed().isEmpty())
                return fail(QStringLiteral("--printer için bir yazıcı adı verin."));
            command.printerName = *printer;
        }
        if (copies) {
            bool ok = false;
            // toInt clears ok for text such as 2x, for an empty value and for a number too large
            // for int; 0 and negative numbers parse and are caught by the range.
            const int value = copies->toInt(&ok);
            if (!ok || value < 1 || value > kMaxCopies)
                return fail(QStringLiteral("--copies 1 ile %1 arasında bir tam sayı olmalı: %2")
                                .arg(kMaxCopies)
                                .arg(safetext::escaped(*copies)));
            command.copies = value;
        }
        // A print command is complete here; the rest of the function deals with files only.
        return command;
    }
    if (printer || copies)
        return fail(QStringLiteral("--printer ve --copies yalnızca --print ile geçerli."));

    if (!output || output->isEmpty())
        return fail(QStringLiteral("Çıktı dosyası (-o ÇIKTI) verilmedi."));
    command.output = *output;

    // An explicit --format decides over the extension: "-o a.png --format pdf" gives PDF. An
    // unknown format name is an error and does not fall back to the extension.
    if (format) {
        const std::optional<exporters::Format> f = exporters::formatFromName(*format);
        if (!f)
            return fail(QStringLiteral("Bilinmeyen biçim: %1 (pdf, png, svg ya da json olmalı).")
                            .arg(safetext::escaped(*format)));
        command.format = *f;
    } else if (const std::optional<exporters::Format> f = exporters::formatFromPath(command.output)) {
        command.format = *f;
    } else {
        return fail(QStringLiteral("Çıktının biçimi belirlenemedi: --format verin ya da dosya adına .pdf, .png, "
                                   ".svg veya .json uzantısı koyun."));
    }

    // Checked after the format is settled, since that may come from the file name alone: "-o a.pdf
    // --dpi 300" is refused although --format was not given.
    if (dpi) {
        if (command.format != exporters::Format::Png)
            return fail(QStringLiteral("--dpi yalnızca PNG için geçerli."));
        bool ok = false;
        const int value = dpi->toInt(&ok);
        // Both ends of the range are allowed.
        if (!ok || value < exporters::kMinDpi || value > exporters::kMaxDpi)
            return fail(QStringLiteral("--dpi %1 ile %2 arasında bir tam sayı olmalı: %3")
                            .arg(exporters::kMinDpi)
                            .arg(exporters::kMaxDpi)
                            .arg(safetext::escaped(*dpi)));
        command.dpi = value;
    }
    // Without --dpi, dpi keeps the value CommandLine starts with.
    return command;
}
