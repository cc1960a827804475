/*
 * Turns the worksheet options of the command line into a worksheet::Design and supplies their part
 * of the help text. The parser must have been given these options and have parsed the arguments
 * before they are read here. Reading starts from a grid description that is already complete, lays
 * the given options over a default design, loads the class list, and then has worksheet::validate
 * judge the result as a whole. The first mistake ends the reading with a message that names an
 * option. What was typed stays in the parser, so nothing is remembered between calls.
 */
#include "worksheetoptions.h"

#include "classlist.h"
#include "length.h"
#include "safetext.h"
#include "templates.h"
#include "worksheet.h"

#include <QRegularExpression>

namespace {

// Takes the last of the option's names. The options declared below have one name each, so "layout"
// comes out as "--layout".
QString dashed(const QCommandLineOption &option) { return QStringLiteral("--") + option.names().back(); }

QString quoted(const QString &value) { return safetext::quoted(value); }

// "2x3", "2 X 3", "2×3": two whole numbers.
std::optional<std::pair<int, int>> readPair(const QString &text)
{
    // Three digits at most per number, so toInt cannot overflow. No sign is accepted: "-2x3" does
    // not match, while "0x3" does and is left to the caller's range check.
    static const QRegularExpression pair(QStringLiteral("^\\s*(\\d{1,3})\\s*[x×]\\s*(\\d{1,3})\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pair.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair{match.captured(1).toInt(), match.captured(2).toInt()};
}

// "-5:5,-5:5"; ".." serves as well as ":" and ";" as well as "," ("-5..5;-5..5").
std::optional<worksheet::Range> readRange(const QString &text)
{
    // The two separators are independent, so "-5..5,0:10" matches as well. Each end may carry an
    // ASCII hyphen or the typographic minus U+2212, as text pasted from a document often does.
    static const QRegularExpression range(QStringLiteral("^\\s*([-−]?\\d{1,3})\\s*(?::|\\.\\.)\\s*([-−]?\\d{1,3})\\s*[,;]"
                                                         "\\s*([-−]?\\d{1,3})\\s*(?::|\\.\\.)\\s*([-−]?\\d{1,3})\\s*$"));
    const QRegularExpressionMatch match = range.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Makes U+2212 a plain hyphen before the conversion, so both ways of typing -5 give the same
    // number.
    const auto value = [&](int i) {
        QString digits = match.captured(i);
        digits.replace(QChar(0x2212), QLatin1Char('-'));
        return digits.toInt();
    };
    // The ends keep the order typed, x before y: "-5:5,0:10" gives {-5, 5, 0, 10}. Reversed ends
    // or ones beyond the limit are not noticed at this point.
    return worksheet::Range{value(1), value(2), value(3), value(4)};
}

} // namespace

// An option with a value name takes a value; frame and numbered have none and are plain switches.
// The descriptions stay empty because worksheetUsageText() holds the help. An option added here
// must also go into all().
WorksheetOptions::WorksheetOptions()
    : layout(QStringLiteral("layout"), QString(), QStringLiteral("SxS")),
      range(QStringLiteral("range"), QString(), QStringLiteral("X1:X2,Y1:Y2")),
      dots(QStringLiteral("dots"), QString(), QStringLiteral("NxM")),
      gutter(QStringLiteral("gutter"), QString(), QStringLiteral("UZUNLUK")), frame(QStringLiteral("frame"), QString()),
      numbered(QStringLiteral("numbered"), QString()),
      answer(QStringLiteral("answer"), QString(), QStringLiteral("YER")),
      title(QStringLiteral("title"), QString(), QStringLiteral("YAZI")),
      header(QStringLiteral("header"), QString(), QStringLiteral("ALANLAR")),
      names(QStringLiteral("names"), QString(), QStringLiteral("DOSYA"))
{
}

QList<QCommandLineOption> WorksheetOptions::all() const
{
    // given() walks this list, so an option left out would go unreported there.
    return {layout, range, dots, gutter, frame, numbered, answer, title, header, names};
}

QStringList WorksheetOptions::given(const QCommandLineParser &parser) const
{
    // The result follows the order of all(), not of typing, and names a repeated option once:
    // "--frame --layout 2x2" gives "--layout", "--frame".
    QStringList typed;
    for (const QCommandLineOption &option : all())
        if (parser.isSet(option))
            typed.append(dashed(option));
    return typed;
}

// Returns at the first mistake, so several wrong options are reported one at a time, in the order
// of the checks below. The class list is opened only after the other options have passed their own
// checks.
Result<worksheet::Design> WorksheetOptions::read(const QCommandLineParser &parser, const grid::Description &description,
                                               const GridOptions &gridOptions) const
{
    worksheet::Design design;
    design.grid = description;
    // Tests the description rather than the typed option, so a ruler that came with a kept preset
    // is refused too.
    if (description.ruler)
        return fail(QStringLiteral("--ruler çalışma kâğıdında kullanılamaz: cetvel yalnızca tek ızgaralı sayfanın alt "
                                   "boşluğuna çizilir."));
    // A design has a single layout, so these three exclude each other. All that were given are
    // collected for the message: "--layout, --dots".
    QStringList layouts;
    for (const QCommandLineOption *option : {&layout, &range, &dots})
        if (parser.isSet(*option))
            layouts.append(dashed(*option));
    if (layouts.size() > 1)
        return fail(QStringLiteral("%1 birlikte verilmez: ızgaralar ya sayıyla (--layout), ya koordinat aralığıyla "
                                   "(--range) ya da nokta dizisiyle (--dots) yerleşir.")
                        .arg(layouts.join(QStringLiteral(", "))));

    if (parser.isSet(layout)) {
        const std::optional<std::pair<int, int>> value = readPair(parser.value(layout));
        // The lower bound matters because readPair lets 0 through. In the message the typed text
        // is filled in by the last .arg: filled in earlier, a "%2" inside it would be taken for a
        // marker by the next call.
        if (!value || value->first < 1 || value->first > panellayout::kMaxPerSide || value->second < 1
            || value->second > panellayout::kMaxPerSide)
            return fail(QStringLiteral("--layout SATIRxSÜTUN olmalı, her biri 1 ile %1 arasında (ör. \"2x3\"): %2")
                            .arg(panellayout::kMaxPerSide)
                            .arg(quoted(parser.value(layout))));
        design.layout = worksheet::Layout::Panels;
        // Rows come first here: "2x3" is two rows of three grids.
        design.rows = value->first;
        design.columns = value->second;
    } else if (parser.isSet(range)) {
        // Only the form is checked here. Whether the numbers make a usable range is left to
        // worksheet::validate at the end.
        const std::optional<worksheet::Range> value = readRange(parser.value(range));
        if (!value)
            return fail(QStringLiteral("--range X1:X2,Y1:Y2 olmalı, uçlar %1 ile %2 arasında tam sayılar (ör. "
                                       "\"-5:5,-5:5\"): %3")
                            .arg(-worksheet::kMaxRangeSteps)
                            .arg(worksheet::kMaxRangeSteps)
                            .arg(quoted(parser.value(range))));
        design.layout = worksheet::Layout::Range;
        design.range = *value;
    } else if (parser.isSet(dots)) {
        const std::optional<std::pair<int, int>> value = readPair(parser.value(dots));
        if (!value || value->first < worksheet::kMinGeoboardDots || value->first > worksheet::kMaxGeoboardDots
            || value->second < worksheet::kMinGeoboardDots || value->second > worksheet::kMaxGeoboardDots)
            return fail(QStringLiteral("--dots NxM olmalı (yatayda N, dikeyde M nokta), her biri %1 ile %2 arasında (ör. "
                                       "\"5x5\"): %3")
                            .arg(worksheet::kMinGeoboardDots)
                            .arg(worksheet::kMaxGeoboardDots)
                            .arg(quoted(parser.value(dots))));
        if (!grid::isDots(description.kind))
            return fail(QStringLiteral("--dots yalnızca noktalı ızgaralarla (--grid kare, izometrik) geçerli."));
        // Axes may also come from a kept preset, so the description is asked, not the parser.
        if (description.axes)
            return fail(QStringLiteral("--axes --dots ile verilmez: nokta dizileri eksensiz çizilir."));
        design.layout = worksheet::Layout::Geoboard;
        // The first number counts across, the opposite of --layout: "5x3" is five dots across and
        // three down, whereas --layout 5x3 means five rows and three columns.
        design.dotsAcross = value->first;
        design.dotsDown = value->second;
    }
    // Without the option the design keeps its own default gutter. Zero is allowed, and the value
    // is in millimetres: "1cm" is stored as 10.
    if (parser.isSet(gutter)) {
        const QString typed = parser.value(gutter);
        const Result<double> value = length::parseMm(typed, 0.0, worksheet::kMaxGutterMm);
        if (!value)
            return fail(QStringLiteral("--gutter 0 ile %1 mm arasında bir uzunluk olmalı (ör. \"5mm\", \"1cm\"): %2")
                            .arg(worksheet::kMaxGutterMm)
                            .arg(quoted(typed)));
        design.gutterMm = *value;
    }
    // Both switches are assigned whether given or not, so leaving one out turns it off whatever
    // the design starts with.
    design.decorations.frame = parser.isSet(frame);
    design.decorations.number = parser.isSet(numbered);
    if (parser.isSet(answer)) {
        // Compared as the key templates::nameKey makes of the text, hence "ust" below for the word
        // the message shows as "üst".
        const QString key = templates::nameKey(parser.value(answer));
        if (key == QLatin1String("above") || key == QLatin1String("ust"))
            design.decorations.answer = panellayout::AnswerLine::Above;
        else if (key == QLatin1String("below") || key == QLatin1String("alt"))
            design.decorations.answer = panellayout::AnswerLine::Below;
        else
            return fail(QStringLiteral("--answer \"above\" (üst) ya da \"below\" (alt) olmalı: %1")
                            .arg(quoted(parser.value(answer))));
    }
    if (parser.isSet(title)) {
        // Trimmed before the test, so a title of blanks alone is refused instead of passing for no
        // title.
        design.title = parser.value(title).trimmed();
        if (design.title.isEmpty())
            return fail(QStringLiteral("--title için bir başlık yazın."));
    }
    if (parser.isSet(header)) {
        const QString typed = parser.value(header);
        for (const QString &label : typed.split(QLatin1Char(',')))
            design.fields.append(label.trimmed());
        // split keeps empty parts, so "Ad Soyad,,Tarih" yields an empty second field.
        // contains(QString()) finds it because a null QString equals an empty one.
        if (typed.trimmed().isEmpty() || design.fields.contains(QString()))
            return fail(QStringLiteral("--header virgülle ayrılmış alan adları olmalı, hiçbiri boş değil (ör. \"Ad "
                                       "Soyad,Sınıf,Tarih\"): %1")
                            .arg(quoted(typed)));
    }
    // Must come after --header: the check for a name field below looks at the fields collected
    // there.
    if (parser.isSet(names)) {
        const QString path = parser.value(names);
        if (path.isEmpty())
            return fail(QStringLiteral("--names için bir dosya adı verin."));
        Result<QStringList> list = classlist::load(path);
        if (!list)
            return fail(QStringLiteral("--names: %1").arg(list.error()));
        design.names = std::move(list).value();
        // The names go on a name field: the usual header when none was asked for.
        if (!parser.isSet(header))
            design.fields = worksheet::defaultFields();
        else if (worksheet::nameField(design.fields) < 0)
            return fail(QStringLiteral("--header adların yazılacağı bir alan içermeli (ör. \"Ad Soyad\"): %1")
                            .arg(quoted(parser.value(header))));
    }

    // worksheet::validate reports the setting at fault through these two. The starting values make
    // the message name the grid kind's option if they are left untouched.
    worksheet::Setting setting = worksheet::Setting::Grid;
    grid::Field field = grid::Field::Kind;
    if (const Status valid = worksheet::validate(design, &setting, &field); !valid) {
        QString option;
        // `field` counts only when the fault lies in the grid itself. There is no default case, so
        // a new Setting needs its own line here, or the message would start without an option
        // name.
        switch (setting) {
        case worksheet::Setting::Grid: option = gridOptions.optionFor(field); break;
        case worksheet::Setting::Layout: option = dashed(layout); break;
        case worksheet::Setting::Range: option = dashed(range); break;
        case worksheet::Setting::Dots: option = dashed(dots); break;
        case worksheet::Setting::Gutter: option = dashed(gutter); break;
        case worksheet::Setting::Title: option = dashed(title); break;
        case worksheet::Setting::Header: option = dashed(header); break;
        case worksheet::Setting::Names: option = dashed(names); break;
        }
        // Both texts go in with one .arg call, so a "%1" inside the error text is not replaced.
        return fail(QStringLiteral("%1: %2").arg(option, valid.error()));
    }
    return design;
}

QString worksheetUsageText()
{
    // Each .arg fills the lowest-numbered marker left, so the calls below must stay in the order
    // %1 to %8. The limits come from the constants that read() uses in its checks and messages,
    // which keeps the help in step when one of them changes.
    return QStringLiteral(
               "\n"
               "Çalışma kâğıdı (--grid ile; bir sayfada birden çok ızgara, üst bilgi, öğrenci başına bir sayfa):\n"
               "  --layout SxS        ızgaraları SATIRxSÜTUN dizer, her biri 1-%1 (ör. 2x2); hepsi aynı boyda\n"
               "  --range X1:X2,Y1:Y2 her ızgara bu koordinat aralığını tam kaplar (ör. -5:5,-5:5; uçlar %2..%3,\n"
               "                      0'ı içerir; 0:10 birinci bölge); --axes ve --numbers'ı kendisi açar; sığdığı kadar ızgara\n"
               "  --dots NxM          noktalı ızgarada N x M noktalık diziler (geometri tahtası), %4-%5; sığdığı kadar\n"
               "  --gutter UZUNLUK    ızgaralar arası boşluk, 0-%6 mm (varsayılan %7 mm)\n"
               "  --frame             her ızgarayı çerçeveler\n"
               "  --numbered          ızgaraları numaralar: 1), 2), ...\n"
               "  --answer YER        her ızgaranın üstüne (above) ya da altına (below) cevap çizgisi\n"
               "  --title YAZI        sayfanın başına başlık\n"
               "  --header ALANLAR    virgülle ayrılmış doldurulacak alanlar, ör. \"Ad Soyad,Sınıf,No,Tarih\"\n"
               "  --names DOSYA       sınıf listesi (her satırda bir ad ya da ilk sütunu ad olan .csv): her öğrenci\n"
               "                      için bir sayfa, adı ad alanına yazılmış; -o ile hepsi tek dosyada, --print ile\n"
               "                      tek iş olarak, listedeki sırayla. --header verilmezse alanlar %8.\n"
               "\n"
               "Örnekler:\n"
               "  noktavan-export --grid kare --range -5:5,-5:5 --frame --numbered --title \"Koordinatlar\" -o plan.pdf\n"
               "  noktavan-export --grid kare --dots 5x5 --numbered --header \"Ad Soyad,Tarih\" -o geometri-tahtasi.pdf\n"
               "  noktavan-export --grid izometrik --layout 2x1 --answer below --names sinif.txt --print\n")
        .arg(panellayout::kMaxPerSide)
        .arg(-worksheet::kMaxRangeSteps)
        .arg(worksheet::kMaxRangeSteps)
        .arg(worksheet::kMinGeoboardDots)
        .arg(worksheet::kMaxGeoboardDots)
        .arg(worksheet::kMaxGutterMm)
        .arg(worksheet::kDefaultGutterMm)
        .arg(QStringLiteral("\"%1\"").arg(worksheet::defaultFields().join(QLatin1Char(','))));
}
