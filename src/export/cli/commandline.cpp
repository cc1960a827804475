/*
 * Turns the export tool's argument list into one checked command, and builds the Turkish usage
 * text. Parsing has two phases: a loop sorts the raw arguments into flags, positional words and
 * one optional slot per value option, then a chain of checks picks help, list, print or export and
 * converts the slots into typed fields. The first rule broken ends the parse with its message. The
 * template table serves both sides: the usage text lists it and the parser looks the given id up
 * in it.
 */
#include "commandline.h"

#include "preparedfile.h"
#include "templates.h"

namespace {

// Options that take a value, as "--name VALUE" or "--name=VALUE" ("-o" only as "-o VALUE").
const QStringList kValueOptions = {QStringLiteral("-o"),     QStringLiteral("--output"),  QStringLiteral("--format"),
                                   QStringLiteral("--dpi"),  QStringLiteral("--from"),    QStringLiteral("--printer"),
                                   QStringLiteral("--copies")};

} // namespace

// The limits and the file suffix are filled in from the constants, so the help follows them when
// they change. Each arg() replaces the lowest-numbered marker left, so the five calls must stay in
// the order %1 to %5. Qt reads the "%100" in the --dpi line as marker %10 and a 0; it prints
// literally because lower markers use up all five values. A sixth arg() without a %6 marker would
// overwrite it. The template list is appended after the substitution, so its text is not searched
// for markers.
QString usageText()
{
    return QStringLiteral(
               "Kullanım:\n"
               "  noktavan-export ŞABLON -o ÇIKTI [--format pdf|png|svg|json] [--dpi N]\n"
               "  noktavan-export --from DOSYA -o ÇIKTI [--format pdf|png|svg|json] [--dpi N]\n"
               "  noktavan-export ŞABLON --print [--printer YAZICI] [--copies N]\n"
               "  noktavan-export --from DOSYA --print [--printer YAZICI] [--copies N]\n"
               "  noktavan-export --list\n"
               "  noktavan-export --help\n"
               "\n"
               "Noktalı kağıt şablonunu ya da kaydedilmiş bir önizleme dosyasını PDF, PNG, SVG veya\n"
               "JSON dosyasına yazar ya da iletişim kutusu açmadan yazıcıya gönderir.\n"
               "\n"
               "Seçenekler:\n"
               "  -o, --output ÇIKTI  yazılacak dosya; \"-\" standart çıktıya yazar\n"
               "  --format BİÇİM      pdf, png, svg ya da json; verilmezse ÇIKTI'nın uzantısından\n"
               "  --dpi N             PNG çözünürlüğü, %1-%2 (varsayılan %3: önizlemede %100)\n"
               "  --from DOSYA        şablon yerine kaydedilmiş sayfa dosyası (.%4)\n"
               "  --print             dosyaya yazmak yerine yazdırır (-o, --format ve --dpi ile verilmez)\n"
               "  --printer YAZICI    --print ile: yazıcının adı; verilmezse sistemin varsayılan yazıcısı\n"
               "  --copies N          --print ile: kopya sayısı, 1-%5 (varsayılan 1); kopyalar sırayla basılır\n"
               "  --list              şablonları listeler: kimlik, bileşen, nesne sayısı, başlık\n"
               "  -h, --help          bu yardımı gösterir\n"
               "\n"
               "PDF tüm sayfaları tek dosyada gerçek boyutta tutar. Birden çok sayfalı PNG ve SVG her\n"
               "sayfayı ayrı dosyaya yazar: ad-1.png, ad-2.png, ...\n"
               "Yazdırma sayfanın kendi kağıdına (şablonlarda A4) gerçek boyutta yapılır. Kurulu yazıcı\n"
               "yoksa ya da verilen yazıcı bulunamazsa hiçbir şey yazdırılmaz, hiçbir dosya yazılmaz.\n"
               "Çıkış kodları: 0 başarılı, 1 okuma, yazma ya da yazdırma hatası, 2 kullanım hatası.\n")
               .arg(exporters::kMinDpi)
               .arg(exporters::kMaxDpi)
               .arg(exporters::kDefaultDpi)
               .arg(QLatin1String(preparedfile::kSuffix))
               .arg(CommandLine::kMaxCopies)
           + validTemplatesText();
}

QString validTemplatesText()
{
    QStringList names;
    for (const templates::TemplateInfo &info : templates::all())
        names.append(QStringLiteral("%1 (%2)").arg(QLatin1String(info.id), QLatin1String(info.component)));
    return QStringLiteral("Geçerli şablonlar: %1\n").arg(names.join(QStringLiteral(", ")));
}

// On failure only the error is meaningful: the command inside the result may already be partly
// filled, since fields are set as the checks proceed.
CommandLine::Parsed CommandLine::parse(const QStringList &arguments)
{
    Parsed result;
    CommandLine &command = result.command;
    // Writes to the captured result and returns a copy of it, so "return fail(...)" leaves parse
    // at once with the message set.
    const auto fail = [&result](const QString &message) {
        result.error = message;
        return result;
    };

    bool help = false;
    bool list = false;
    bool print = false;
    QStringList positional;
    // An engaged optional means the option was given, even with an empty value as in "--from=".
    // The checks below rely on telling that apart from an option left out.
    std::optional<QString> output, format, dpi, from, printer, copies;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--list")) {
            list = true;
            continue;
        }
        if (arg == QLatin1String("--print")) {
            print = true;
            continue;
        }
        // A lone "-" counts as a positional word here. In "-o -" it never arrives at this test,
        // because the option has already consumed it as its value.
        if (arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            positional.append(arg);
            continue;
        }
        QString name = arg;
        std::optional<QString> value;
        // Only long options split at the first "=": "--dpi=300" gives the name "--dpi" and the
        // value "300". "-o=x" stays whole and is refused as unknown just below, as is "--list=x",
        // whose name takes no value.
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        if (!kValueOptions.contains(name))
            return fail(QStringLiteral("Bilinmeyen seçenek: %1").arg(arg));
        if (!value) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("%1 seçeneği bir değer ister.").arg(name));
            // The next argument is taken whatever it looks like, which is what lets "-o -" name
            // standard output. Advancing i keeps the loop from reading it again as an argument of
            // its own.
            value = arguments.at(++i);
        }
        // "-o" and "--output" share the last slot, so giving both counts as a repeat. A new entry
        // in kValueOptions needs a branch here too, or its value would land in output.
        std::optional<QString> &slot = name == QLatin1String("--format")    ? format
                                       : name == QLatin1String("--dpi")     ? dpi
                                       : name == QLatin1String("--from")    ? from
                                       : name == QLatin1String("--printer") ? printer
                                       : name == QLatin1String("--copies")  ? copies
                                                                            : output;
        if (slot)
            return fail(QStringLiteral("%1 seçeneği birden çok kez verilmiş.").arg(name));
        slot = *value;
    }

    // Help wins over every combination check below, but not over errors found in the loop: "--help
    // --foo" is still refused.
    if (help) {
        command.action = Action::Help;
        return result;
    }
    if (list) {
        if (!positional.isEmpty() || output || format || dpi || from || print || printer || copies)
            return fail(QStringLiteral("--list başka bir seçenekle birlikte kullanılamaz."));
        command.action = Action::List;
        return result;
    }

    command.action = Action::Export;
    // From here exactly one source must remain: a single template or --from.
    if (positional.size() > 1)
        return fail(QStringLiteral("Birden çok şablon verilmiş: %1").arg(positional.join(QLatin1Char(' '))));
    if (!positional.isEmpty() && from)
        return fail(QStringLiteral("Hem şablon hem --from verilmiş; yalnızca birini verin."));
    if (positional.isEmpty() && !from)
        return fail(QStringLiteral("Şablon ya da --from DOSYA verilmedi."));
    if (!positional.isEmpty()) {
        const templates::TemplateInfo *info = templates::find(positional.front());
        if (!info)
            return fail(QStringLiteral("Bilinmeyen şablon: %1").arg(positional.front()));
        command.templateId = positional.front();
    } else {
        if (from->isEmpty())
            return fail(QStringLiteral("--from için bir dosya adı verin."));
        command.fromFile = *from;
    }

    // Printing returns before the output and format checks, so those apply to file export only.
    if (print) {
        if (output)
            return fail(QStringLiteral("--print ile -o verilmez: sayfalar dosyaya değil yazıcıya gider."));
        if (format || dpi)
            return fail(QStringLiteral("--print ile --format ve --dpi verilmez: yazıcı kendi çözünürlüğünde basar."));
        command.action = Action::Print;
        if (printer) {
            // Trimming serves the blank test only; the name is kept exactly as typed.
            if (printer->trimmed().isEmpty())
                return fail(QStringLiteral("--printer için bir yazıcı adı verin."));
            command.printerName = *printer;
        }
        if (copies) {
            bool ok = false;
            // toInt clears ok for text that is not a whole number and for one too large for an
            // int, so "2.5" is refused along with 0.
            const int value = copies->toInt(&ok);
            if (!ok || value < 1 || value > kMaxCopies)
                return fail(QStringLiteral("--copies 1 ile %1 arasında bir tam sayı olmalı: %2").arg(kMaxCopies).arg(*copies));
            command.copies = value;
        }
        return result;
    }
    if (printer || copies)
        return fail(QStringLiteral("--printer ve --copies yalnızca --print ile geçerli."));

    if (!output || output->isEmpty())
        return fail(QStringLiteral("Çıktı dosyası (-o ÇIKTI) verilmedi."));
    command.output = *output;

    // An explicit --format beats the suffix: "-o a.png --format pdf" writes PDF. Without it the
    // path decides, and "-" has no suffix, so standard output needs --format.
    if (format) {
        const std::optional<exporters::Format> f = exporters::formatFromName(*format);
        if (!f)
            return fail(QStringLiteral("Bilinmeyen biçim: %1 (pdf, png, svg ya da json olmalı).").arg(*format));
        command.format = *f;
    } else if (const std::optional<exporters::Format> f = exporters::formatFromPath(command.output)) {
        command.format = *f;
    } else {
        return fail(QStringLiteral("Çıktının biçimi belirlenemedi: --format verin ya da dosya adına .pdf, .png, "
                                   ".svg veya .json uzantısı koyun."));
    }

    if (dpi) {
        // Checked only after the format is settled, since that may have come from the file name.
        if (command.format != exporters::Format::Png)
            return fail(QStringLiteral("--dpi yalnızca PNG için geçerli."));
        bool ok = false;
        const int value = dpi->toInt(&ok);
        if (!ok || value < exporters::kMinDpi || value > exporters::kMaxDpi)
            return fail(QStringLiteral("--dpi %1 ile %2 arasında bir tam sayı olmalı: %3")
                            .arg(exporters::kMinDpi)
                            .arg(exporters::kMaxDpi)
                            .arg(*dpi));
        command.dpi = value;
    }
    return result;
}
