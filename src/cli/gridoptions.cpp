/*
 * Turns the grid options of a parsed command line into a checked grid::Description, and words
 * their Turkish errors and help text. GridOptions holds the option objects; read() looks them up
 * in the parser, lays the typed values over a base description and returns either the whole result
 * or the first error. The parser must know these options and have parsed its arguments before
 * settingsGiven() or read() is called. The helpers at the top read single values or build lists
 * from the kind, paper and angle tables, so messages and help follow those tables. Errors found by
 * grid::validate at the end are tied back to an option through optionFor().
 */
#include "gridoptions.h"

#include "length.h"
#include "papersettings.h"
#include "safetext.h"
#include "templates.h"
#include "turkishnumber.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The non-empty value name is what makes QCommandLineOption expect a value. The description stays
// empty because gridUsageText() writes the help. Value names hold Turkish letters, hence fromUtf8,
// while the option names are plain ASCII.
QCommandLineOption valueOption(const char *name, const char *valueName)
{
    return QCommandLineOption(QLatin1String(name), QString(), QString::fromUtf8(valueName));
}

// Without a value name the option takes no value: only isSet() says anything about it.
QCommandLineOption switchOption(const char *name)
{
    return QCommandLineOption(QLatin1String(name), QString());
}

// The options built here have one name each, so the last name is the only one: "pitch-y" gives
// "--pitch-y".
QString dashed(const QCommandLineOption &option)
{
    return QStringLiteral("--") + option.names().back();
}

// Gives the number alone; the messages and help lines around it write the "mm" themselves.
QString mm(double value)
{
    return turkish::number(value);
}

// Both typed values and kind ids enter the messages through here, so the message texts put no
// quotes of their own around those markers.
QString quoted(const QString &value)
{
    return safetext::quoted(value);
}

// A length option, or the message naming it with its range.
Result<double> readLength(const QCommandLineParser &parser, const QCommandLineOption &option, double low,
                          double high, const QString &extra = QString())
{
    // The typed text is kept for the error message, where one arg() call fills all five markers at
    // once. A "%1" inside the typed text is therefore printed as it is and not replaced.
    const QString typed = parser.value(option);
    const Result<double> value = length::parseMm(typed, low, high);
    if (!value)
        return fail(QStringLiteral("%1 %2 ile %3 mm arasında bir uzunluk olmalı%4 (ör. \"5mm\", \"1cm\", \"0.25in\"): %5")
                        .arg(dashed(option), mm(low), mm(high), extra, quoted(typed)));
    return *value;
}

// "A4", "letter", ... or a custom "200x250" in mm.
bool readPaper(const QString &text, grid::Description &description)
{
    // Names are compared by key on both sides, so the typed name and the table's name go through
    // the same folding.
    const QString key = templates::nameKey(text);
    for (const paper::Info &info : paper::papers()) {
        // The custom entry is skipped, so typing its table name does not select it; a custom size
        // is reached only through the WIDTHxHEIGHT form below.
        if (info.code != paper::kCustom && key == templates::nameKey(QString::fromUtf8(info.name))) {
            description.paperSize = info.code;
            return true;
        }
    }
    // Compiled once and reused. It accepts "200x250", "200 X 250" and "21,5×30 mm", but checks
    // only which characters appear; whether "21,5" is a number within range is decided by parseMm
    // on the captured parts.
    static const QRegularExpression custom(QStringLiteral("^\\s*([0-9.,]+)\\s*[x×]\\s*([0-9.,]+)\\s*(mm)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = custom.match(text);
    if (!match.hasMatch())
        return false;
    // The captures leave out the optional "mm", so parseMm gets a bare number. Each side must lie
    // within the same paper limits, whichever is the longer.
    const Result<double> width = length::parseMm(match.captured(1), papersettings::kMinPaperMm, papersettings::kMaxPaperMm);
    const Result<double> height = length::parseMm(match.captured(2), papersettings::kMinPaperMm, papersettings::kMaxPaperMm);
    // An unreadable side and one out of range both end in false; the caller's single --paper
    // message covers both by stating the form and the limits.
    if (!width || !height)
        return false;
    // Written only after both sides have been read, so a refused paper leaves the description as
    // it was.
    description.paperSize = paper::kCustom;
    // Width and height are kept in the order typed; --landscape is stored separately and does not
    // swap them here.
    description.customSizeMm = QSizeF(*width, *height);
    return true;
}

// "A4, A3, A5, Letter, Legal".
QString namedPapers()
{
    // Follows the paper table's order and leaves out the custom entry, which has no size of its
    // own to offer by name.
    QStringList names;
    for (const paper::Info &info : paper::papers())
        if (info.code != paper::kCustom)
            names << QString::fromUtf8(info.name);
    return names.join(QStringLiteral(", "));
}

// The dot kinds' or the line kinds' ids, quoted: "kare", "izometrik".
QString kindIds(bool dots)
{
    return grid::kindList(dots, QStringLiteral("\""), QStringLiteral("\""), QStringLiteral(", "));
}

// Items joined by ", " and, before the last, lastJoin: "5, 10, 15, 30 ya da 45".
QString joined(QStringList items, const QString &lastJoin)
{
    // An empty list gives an empty text and a single item stands alone without lastJoin. The early
    // return also matters because takeLast() must not be called on an empty list.
    if (items.size() < 2)
        return items.join(QString());
    // The list was passed by value, so removing its last item does not touch the caller's list.
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + lastJoin + last;
}

// The ids of the kinds `which` picks, quoted and joined: "izometrik", "ucgen", "altigen".
QString quotedIds(bool (*which)(grid::Kind), const QString &lastJoin)
{
    // The same predicates that decide whether an option is allowed pick the ids here, so a message
    // cannot list other kinds than the check accepts.
    QStringList ids;
    for (const grid::KindInfo &info : grid::kinds())
        if (which(info.kind))
            ids << QStringLiteral("\"%1\"").arg(QLatin1String(info.id));
    return joined(ids, lastJoin);
}

// The kinds that turn: "izometrik", "ucgen", "altigen".
QString turnableIds() { return quotedIds(grid::canTurn, QStringLiteral(", ")); }

// The kinds without axes: "altigen", "kutupsal" ve "logaritmik".
QString axislessIds()
{
    // The lambda captures nothing, which lets it convert to the plain function pointer quotedIds()
    // takes.
    return quotedIds([](grid::Kind kind) { return !grid::hasAxes(kind); }, QStringLiteral(" ve "));
}

// "5, 10, 15, 30 ya da 45".
QString polarAngles()
{
    QStringList angles;
    for (int angle : grid::kPolarAngles)
        angles << QString::number(angle);
    return joined(angles, QStringLiteral(" ya da "));
}

// A whole number as typed ("15", " 2 "); none for anything else.
std::optional<int> readWhole(const QString &text)
{
    // The ok flag tells a typed "0" from a failure, for which toInt() also returns 0. Empty text,
    // "7.5", "30°" and numbers too large for an int all give no value.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Gives no value for an unknown tone, so that black stays distinguishable from an error.
std::optional<QRgb> readTone(const QString &text)
{
    const QString key = templates::nameKey(text);
    if (key == QLatin1String("siyah"))
        return grid::kBlack;
    if (key == QLatin1String("gri"))
        return grid::kGrey;
    // Exactly six digits after "#" are required; the short form "#abc" and "1f4e79" without its
    // "#" are refused.
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{6})$"));
    // The capture leaves out the "#", so "#1f4e79" is read in base 16 as 0x1f4e79: red 1f, green
    // 4e, blue 79.
    if (const QRegularExpressionMatch match = hex.match(text); match.hasMatch())
        return QRgb(match.captured(1).toUInt(nullptr, 16));
    return std::nullopt;
}

} // namespace

// The members grid and paper share their names with namespaces. Inside the methods a bare grid is
// the option, while grid:: still finds the namespace, because a name before :: is looked up only
// among namespaces and types.
GridOptions::GridOptions()
    : grid(valueOption("grid", "TÜR")), pitch(valueOption("pitch", "UZUNLUK")),
      pitchY(valueOption("pitch-y", "UZUNLUK")), dot(valueOption("dot", "UZUNLUK")),
      line(valueOption("line", "UZUNLUK")), major(valueOption("major", "N")), color(valueOption("color", "TON")),
      paper(valueOption("paper", "KÂĞIT")), landscape(switchOption("landscape")),
      margin(valueOption("margin", "UZUNLUK")), axes(switchOption("axes")), numbers(switchOption("numbers")),
      ruler(switchOption("ruler")), turn(switchOption("turn")), flat(switchOption("flat")),
      angle(valueOption("angle", "DERECE")), radians(switchOption("radians")), decadesX(valueOption("decades-x", "N")),
      decadesY(valueOption("decades-y", "N"))
{
}

// A new option has to be added here as well as to the constructor: settingsGiven() walks this list
// and would not report one left out.
QList<QCommandLineOption> GridOptions::all() const
{
    return {grid,   pitch,  pitchY, dot,  line, major, color,   paper,    landscape,
            margin, axes,   numbers, ruler, turn, flat, angle, radians, decadesX, decadesY};
}

// Names the options that were typed beside --grid, in the order of all() and not in the order
// typed. Options are compared by their names because QCommandLineOption has no equality operator.
QStringList GridOptions::settingsGiven(const QCommandLineParser &parser) const
{
    QStringList names;
    for (const QCommandLineOption &option : all())
        if (option.names() != grid.names() && parser.isSet(option))
            names.append(dashed(option));
    return names;
}

// Works on a copy, so base is untouched and a failure hands out no half-filled description. The
// kind comes first, since it decides which options are allowed and the pitch limits; then options
// that do not suit it are refused, values are read, settings of other kinds are cleared and the
// whole is validated.
Result<grid::Description> GridOptions::read(const QCommandLineParser &parser, const grid::Description &base) const
{
    // Kinds, tones and paper names are matched as template names are (templates::nameKey): in
    // any letter case, with Turkish letters or their plain ones ("üçgen", "İZOMETRİK", "GRİ").
    const std::optional<grid::Kind> kind =
        parser.isSet(grid) ? grid::kindFromId(templates::nameKey(parser.value(grid))) : base.kind;
    // Only a typed --grid can fail here, since base.kind always gives a kind; the message can
    // therefore quote the option's value.
    if (!kind)
        return fail(QStringLiteral("--grid %1 olmalı: %2")
                        .arg(grid::kindList(std::nullopt, QStringLiteral("\""), QStringLiteral("\""),
                                            QStringLiteral(" ya da "), true),
                             quoted(parser.value(grid))));
    // Without kept settings the kind's own defaults (milimetrik: 1 mm); kept ones hold as they are.
    grid::Description description = base == grid::Description{} ? grid::defaultsFor(*kind) : base;
    // With kept settings only the kind changes at this point: a kept "kare" page with --grid
    // izometrik keeps its pitch, tone and paper.
    description.kind = *kind;
    const QString kindName = quoted(grid::kindId(description.kind));
    // The limits belong to the final kind, so they are taken after it is known; --pitch and
    // --pitch-y share them.
    const double minPitch = grid::minPitchMm(description.kind), maxPitch = grid::maxPitchMm(description.kind);
    // From here to the --dot check only typed options are tested, not base. A kept setting that
    // does not suit the new kind is not refused by these checks, while the same setting typed
    // beside that kind is.
    if (parser.isSet(pitchY) && !grid::hasRectangularCells(description.kind))
        return fail(QStringLiteral("--pitch-y yalnızca \"kare\" ve \"kareli\" ızgaralarda geçerli (satırlar arası; "
                                   "verilmezse --pitch); %1 ızgarada geçmez.")
                        .arg(kindName));
    if (parser.isSet(turn) && !grid::canTurn(description.kind))
        return fail(QStringLiteral("--turn yalnızca %1 ızgaralarda geçerli (90° döndürür); %2 ızgarada geçmez.")
                        .arg(turnableIds(), kindName));
    if (parser.isSet(flat) && description.kind != grid::Kind::Hexagons)
        return fail(QStringLiteral("--flat yalnızca \"altigen\" ızgarada geçerli (altıgenlerin düz kenarı üstte); "
                                   "%1 ızgarada geçmez.")
                        .arg(kindName));
    // The pointers let one loop test both members without copying the options; the message names
    // the first one that was typed.
    for (const QCommandLineOption *option : {&angle, &radians})
        if (parser.isSet(*option) && description.kind != grid::Kind::Polar)
            return fail(QStringLiteral("%1 yalnızca \"kutupsal\" ızgarada geçerli (ışınlar ve kenardaki açılar); %2 "
                                       "ızgarada geçmez.")
                            .arg(dashed(*option), kindName));
    for (const QCommandLineOption *option : {&decadesX, &decadesY})
        if (parser.isSet(*option) && description.kind != grid::Kind::Logarithmic)
            return fail(QStringLiteral("%1 yalnızca \"logaritmik\" ızgarada geçerli (eksenin dekad sayısı); %2 "
                                       "ızgarada geçmez.")
                            .arg(dashed(*option), kindName));
    if (parser.isSet(axes) && !grid::hasAxes(description.kind))
        return fail(QStringLiteral("--axes %1 ızgarada geçerli değil: %2 ızgaralarda eksen çizilmez.")
                        .arg(kindName, axislessIds()));
    // Dot and line kinds exclude each other's options: a dot kind refuses --line and --major, a
    // line kind refuses --dot. The messages point to the option to use instead.
    if (grid::isDots(description.kind)) {
        for (const QCommandLineOption *option : {&line, &major})
            if (parser.isSet(*option))
                return fail(QStringLiteral("%1 yalnızca çizgi ızgaralarında (%2) geçerli; %3 "
                                           "noktalarla çizilir, noktaların çapı --dot ile verilir.")
                                .arg(dashed(*option), kindIds(false), kindName));
    } else if (parser.isSet(dot)) {
        return fail(QStringLiteral("--dot yalnızca nokta ızgaralarında (%1) geçerli; %2 "
                                   "çizgilerle çizilir, çizgilerin kalınlığı --line ile verilir.")
                        .arg(kindIds(true), kindName));
    }
    // Kept axes count as well, so a preset with axes can be given --numbers without repeating
    // --axes.
    if (parser.isSet(numbers) && !parser.isSet(axes) && !base.axes)
        return fail(QStringLiteral("--numbers yalnızca --axes ile geçerli: sayılar eksenlerin çentiklerine yazılır."));

    // An option that was not typed leaves the value the description started with, from the kept
    // settings or the kind's defaults. The value options below work the same way.
    if (parser.isSet(pitch)) {
        const Result<double> value = readLength(parser, pitch, minPitch, maxPitch);
        if (!value)
            return fail(value.error());
        description.pitchMm = *value;
    }
    // Has to follow --pitch, because it is compared with the final pitch: --pitch 5 --pitch-y 5
    // stores 0, --pitch 5 --pitch-y 10 stores 10.
    if (parser.isSet(pitchY)) {
        const Result<double> value = readLength(parser, pitchY, minPitch, maxPitch);
        if (!value)
            return fail(value.error());
        // The same distance as the pitch is square cells, kept as no distance of their own.
        description.pitchYMm = *value == description.pitchMm ? 0 : *value;
    }
    // Only the fixed limits are tested here. The half-pitch rule is just worded in the message,
    // since it needs dot and pitch together, as grid::validate gets them at the end.
    if (parser.isSet(dot)) {
        const Result<double> value = readLength(parser, dot, grid::kMinDotMm, grid::kMaxDotMm,
                                                QStringLiteral(" ve aralığın (--pitch) yarısından küçük"));
        if (!value)
            return fail(value.error());
        description.dotMm = *value;
    }
    if (parser.isSet(line)) {
        const Result<double> value = readLength(parser, line, grid::kMinLineMm, grid::kMaxLineMm);
        if (!value)
            return fail(value.error());
        description.lineMm = *value;
    }
    if (parser.isSet(major)) {
        // Needed because a typed 0 is a valid answer, no thick lines, and toInt() also returns 0
        // on failure.
        bool ok = false;
        const int value = parser.value(major).trimmed().toInt(&ok);
        // The typed text goes in with the last arg(), after the limit has taken %1, so a
        // marker-like "%1" inside it is not replaced.
        if (!ok || value < 0 || value > grid::kMaxMajorEvery)
            return fail(QStringLiteral("--major 0 ile %1 arasında bir tam sayı olmalı (her N aralıkta bir kalın "
                                       "çizgi; 0: kalın çizgi yok): %2")
                            .arg(grid::kMaxMajorEvery)
                            .arg(quoted(parser.value(major))));
        description.majorEvery = value;
    }
    if (parser.isSet(color)) {
        const std::optional<QRgb> tone = readTone(parser.value(color));
        if (!tone)
            return fail(QStringLiteral("--color \"siyah\", \"gri\" ya da \"#RRGGBB\" (ör. \"#1f4e79\") olmalı: %1")
                            .arg(quoted(parser.value(color))));
        description.color = *tone;
    }
    // Relies on short-circuit evaluation: readPaper() runs only if --paper was typed, and on
    // success it writes the size into the description itself.
    if (parser.isSet(paper) && !readPaper(parser.value(paper), description))
        return fail(QStringLiteral("--paper \"A3\", \"A4\", \"A5\", \"Letter\", \"Legal\" ya da mm olarak "
                                   "GENİŞLİKxYÜKSEKLİK (ör. \"200x250\"; kenarlar %1 ile %2 mm arasında) olmalı: %3")
                        .arg(mm(papersettings::kMinPaperMm), mm(papersettings::kMaxPaperMm),
                             quoted(parser.value(paper))));
    // A switch can only turn a setting on. A landscape page kept in base stays landscape, as there
    // is no option here to turn it back; --ruler and --radians behave alike.
    description.landscape = base.landscape || parser.isSet(landscape);
    // Zero is allowed, unlike for a pitch, dot or line: the grid may reach the paper's edge.
    if (parser.isSet(margin)) {
        const Result<double> value = readLength(parser, margin, 0.0, grid::kMaxMarginMm);
        if (!value)
            return fail(value.error());
        description.marginMm = *value;
    }
    // Kept axes go only where the kind has axes: a preset's plane does not refuse another kind.
    const bool keptAxes = base.axes && grid::hasAxes(description.kind);
    description.axes = keptAxes || parser.isSet(axes);
    // Kept numbers follow kept axes. Settings with both, used with --grid altigen, lose both, so
    // no numbers are left without axes to carry them.
    description.numbers = (keptAxes && base.numbers) || parser.isSet(numbers);
    description.ruler = base.ruler || parser.isSet(ruler);
    if (parser.isSet(angle)) {
        const std::optional<int> value = readWhole(parser.value(angle));
        // The value must be one of the listed angles, not just lie between them: 30 passes and 20
        // does not. The empty case is tested first, as *value may not be read without a value.
        if (!value || std::find(std::begin(grid::kPolarAngles), std::end(grid::kPolarAngles), *value)
                          == std::end(grid::kPolarAngles))
            return fail(QStringLiteral("--angle %1 olmalı (ışınlar arasındaki açı, derece): %2")
                            .arg(polarAngles(), quoted(parser.value(angle))));
        description.angleDeg = *value;
    }
    description.radians = base.radians || parser.isSet(radians);
    if (description.kind == grid::Kind::Logarithmic) {
        // An axis given decades is logarithmic and one not given is linear, except that beside kept
        // logarithmic settings it keeps its kept scale; with neither option the kept or the kind's
        // own scales hold (semi-log: two decades up).
        const bool keptScales = base.kind == grid::Kind::Logarithmic && base != grid::Description{};
        // Clearing both axes first is what makes the one not given linear: --decades-x 2 alone
        // ends as 2 and 0. With kept scales of 2 and 3, --decades-x 4 gives 4 and 3, because
        // nothing is cleared.
        if (parser.isSet(decadesX) || parser.isSet(decadesY)) {
            if (!keptScales)
                description.decadesX = description.decadesY = 0;
        } else if (!keptScales) {
            // Matters when base holds settings of another kind: the description was then copied
            // from base and not from the logarithmic defaults, so the scales have to be fetched
            // here.
            const grid::Description defaults = grid::defaultsFor(grid::Kind::Logarithmic);
            description.decadesX = defaults.decadesX;
            description.decadesY = defaults.decadesY;
        }
        // Each option is paired with the address of its field, so both axes share one range check
        // and the loop writes straight into the description.
        for (auto [option, decades] : {std::pair{&decadesX, &description.decadesX},
                                       std::pair{&decadesY, &description.decadesY}}) {
            if (!parser.isSet(*option))
                continue;
            // The lowest value is 1. A linear axis is stored as 0 but is asked for by leaving the
            // option out, so a typed 0 is an error.
            const std::optional<int> value = readWhole(parser.value(*option));
            if (!value || *value < 1 || *value > grid::kMaxDecades)
                return fail(QStringLiteral("%1 1 ile %2 arasında bir tam sayı olmalı (eksenin dekad sayısı; verilmeyen "
                                           "eksen doğrusaldır): %3")
                                .arg(dashed(*option))
                                .arg(grid::kMaxDecades)
                                .arg(quoted(parser.value(*option))));
            *decades = *value;
        }
    }
    // Scales of another kind (kept settings of another kind beside --grid) are not this grid's.
    if (description.kind != grid::Kind::Polar) {
        // Kept polar settings of 15 degrees with radians, used with --grid kare, go back to the
        // default angle without radians, so nothing polar stays in a page of another kind.
        description.angleDeg = grid::kDefaultPolarAngle;
        description.radians = false;
    }
    if (description.kind != grid::Kind::Logarithmic)
        description.decadesX = description.decadesY = 0;
    // Pointy-top hexagons turned by 90 degrees are flat-top ones: --flat and --turn each turn them.
    if (parser.isSet(turn) || parser.isSet(flat))
        description.turned = parser.isSet(turn) != parser.isSet(flat);

    // Starts as Kind so that the message has an option to name, --grid, even if validate() reports
    // no field.
    grid::Field field = grid::Field::Kind;
    // Checks the finished description as a whole, so it also covers kept values and combinations
    // that no single option check above looked at.
    if (const Status valid = grid::validate(description, &field); !valid) {
        const QString option = optionFor(field);
        return fail(QStringLiteral("%1: %2").arg(option, valid.error()));
    }
    return description;
}

// Names the option a user would change to mend the given field. The switch has no default label,
// so a compiler that checks enum switches can point out a field added later without a case.
QString GridOptions::optionFor(grid::Field field) const
{
    switch (field) {
    case grid::Field::Kind: return dashed(grid);
    case grid::Field::Pitch: return dashed(pitch);
    case grid::Field::Dot: return dashed(dot);
    case grid::Field::Line: return dashed(line);
    case grid::Field::Major: return dashed(major);
    case grid::Field::Color: return dashed(color);
    case grid::Field::Paper: return dashed(paper);
    case grid::Field::Margin: return dashed(margin);
    // The paper's size has no option of its own, so it shares --paper with the paper field.
    case grid::Field::Size: return dashed(paper);
    case grid::Field::Numbers: return dashed(numbers);
    case grid::Field::PitchY: return dashed(pitchY);
    case grid::Field::Turn: return dashed(turn);
    case grid::Field::Axes: return dashed(axes);
    case grid::Field::Angle: return dashed(angle);
    // The field does not tell which axis is meant, so both options are named: "--decades-x ya da
    // --decades-y".
    case grid::Field::Decades: return dashed(decadesX) + QStringLiteral(" ya da ") + dashed(decadesY);
    }
    // Reached only by a value that matches no case; the function still has to return an option
    // name.
    return dashed(grid);
}

namespace {

// The polar and logarithmic options' lines of --help.
QString scalesUsageText()
{
    // The decades and pitch shown as defaults come from the same defaultsFor() that read() uses,
    // so the help follows a change there.
    const grid::Description logarithmic = grid::defaultsFor(grid::Kind::Logarithmic);
    // Each arg() fills the lowest-numbered marker left, and all its occurrences: %3 stands in two
    // lines and is filled once. The calls must stay in marker order.
    return QStringLiteral(
               "  --angle DERECE      kutupsal: ışınlar arası açı (derece), %1 (varsayılan %2); halkalar\n"
               "                      --pitch aralıkla\n"
               "  --radians           kutupsal: kenardaki açıları radyan olarak da yazar (π/6 ...)\n"
               "  --decades-x N       logaritmik: yatay eksen 1-%3 dekad; verilmeyen eksen doğrusaldır\n"
               "                      (--pitch aralıkla gözler)\n"
               "  --decades-y N       logaritmik: dikey eksen 1-%3 dekad; ikisi de verilmezse yarı logaritmik\n"
               "                      kâğıt: dikey %4 dekad, yatay %5 mm gözler\n")
        .arg(polarAngles())
        .arg(grid::kDefaultPolarAngle)
        .arg(grid::kMaxDecades)
        .arg(logarithmic.decadesY)
        .arg(mm(logarithmic.pitchMm));
}

} // namespace

QString gridUsageText()
{
    // A default-constructed description supplies the general defaults shown below; a kind with
    // defaults of its own, such as milimetrik, has them written out in the text.
    const grid::Description defaults;
    // The arg() calls fill markers by number, not by place in the text: the first takes %1 to %9,
    // the next %10, then %11 and %12, then %13 to %15, and the last %16 and %17. That is why %13
    // can stand near the top. A new marker needs the number that fits its place in this chain, or
    // later values shift into the wrong lines. scalesUsageText() arrives with its own markers
    // already filled.
    return QStringLiteral(
               "\n"
               "Izgara sayfası (şablon yerine istenen aralıkta, kâğıtta ve tonda):\n"
               "  noktavan-export --grid TÜR [IZGARA SEÇENEKLERİ] -o ÇIKTI [--format BİÇİM] [--dpi N]\n"
               "  noktavan-export --grid TÜR [IZGARA SEÇENEKLERİ] --print [--printer YAZICI] [--copies N]\n"
               "  noktavan-export --preset AD [IZGARA SEÇENEKLERİ] -o ÇIKTI | --print\n"
               "\n"
               "  --grid TÜR          %13\n"
               "  --preset AD         önizlemedeki \"Kâğıt ayarları\"nda bu adla saklanan ayarlardan başlar\n"
               "                      (--grid gerekmez); yanında verilen seçenekler onları değiştirir\n"
               "  --pitch UZUNLUK     komşu iki nokta ya da çizgi arası, %1-%2 mm (varsayılan %3 mm);\n"
               "                      altigen: altıgenin karşılıklı kenarları arası; milimetrik: 1-10 mm\n"
               "                      (varsayılan 1 mm, her 5 ve 10 karede bir kalın çizgi)\n"
               "  --pitch-y UZUNLUK   kare, kareli: satırlar arası, verilmezse --pitch (dikdörtgen gözler)\n"
               "  --turn              izometrik, ucgen, altigen: ızgarayı 90° döndürür (sıralar yukarı doğru)\n"
               "  --flat              altigen: altıgenlerin düz kenarı üstte (varsayılan: sivri ucu üstte)\n"
               "%17"
               "  --dot UZUNLUK       %14: nokta çapı, %4-%5 mm ve aralığın yarısından az\n"
               "                      (varsayılan %6 mm)\n"
               "  --line UZUNLUK      %15: çizgi kalınlığı, %7-%8 mm (varsayılan %9 mm)\n"
               "  --major N           %15: her N aralıkta bir kalın çizgi, 0-%10 (varsayılan 0: yok)\n"
               "  --color TON         siyah, gri ya da #RRGGBB (varsayılan siyah)\n"
               "  --paper KÂĞIT       %16 ya da mm olarak GENİŞLİKxYÜKSEKLİK, ör. 200x250\n"
               "                      (varsayılan A4, dikey)\n"
               "  --landscape         kâğıdı yatay koyar\n"
               "  --margin UZUNLUK    her kenarda en az bu kadar boşluk, 0-%11 mm (varsayılan %12 mm)\n"
               "  --axes              koordinat eksenlerini çizer\n"
               "  --numbers           --axes ile: eksenlerin çentiklerine sayılarını yazar\n"
               "  --ruler             alt boşluğa 10 cm'lik ölçü cetveli çizer (yazıcının ölçeğini denetlemek için)\n"
               "  UZUNLUK birimli ya da birimsiz yazılır: 10, 7,5, 10mm, 1cm, 0.5in (birimsiz: mm;\n"
               "  ondalık ayırıcı . ya da ,).\n"
               "  TÜR, TON ve KÂĞIT adlarında büyük-küçük harf ve Türkçe harfler fark etmez: üçgen, İZOMETRİK, GRİ.\n"
               "  Izgara kenar boşluklarının içine tam kareler olarak sığdırılır ve sayfaya ortalanır.\n"
               "\n"
               "Örnekler:\n"
               "  noktavan-export --grid kare --pitch 1cm --color gri -o kare-gri.pdf\n"
               "  noktavan-export --grid izometrik --paper Letter --landscape -o izometrik.pdf\n"
               "  noktavan-export --grid kareli --pitch 5mm --major 2 -o kareli.pdf\n"
               "  noktavan-export --grid altigen --pitch 1cm --flat -o altigen.pdf\n"
               "  noktavan-export --grid milimetrik --color #c05000 -o milimetrik.pdf\n"
               "  noktavan-export --grid kutupsal --angle 30 --radians -o kutupsal.pdf\n"
               "  noktavan-export --grid logaritmik --decades-x 2 --decades-y 3 -o log-log.pdf\n")
        .arg(mm(grid::kMinPitchMm), mm(grid::kMaxPitchMm), mm(defaults.pitchMm), mm(grid::kMinDotMm),
             mm(grid::kMaxDotMm), mm(defaults.dotMm), mm(grid::kMinLineMm), mm(grid::kMaxLineMm), mm(defaults.lineMm))
        .arg(grid::kMaxMajorEvery)
        .arg(mm(grid::kMaxMarginMm), mm(defaults.marginMm))
        .arg(grid::kindList(std::nullopt, QString(), QString(), QStringLiteral(" ya da "), true),
             grid::kindList(true, QString(), QString(), QStringLiteral(", ")),
             grid::kindList(false, QString(), QString(), QStringLiteral(", ")))
        .arg(namedPapers(), scalesUsageText());
}
