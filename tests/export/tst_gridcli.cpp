// noktavan-export --grid run as a subprocess: every malformed, out-of-range or conflicting
// option refused with exit 2, a message naming the option and nothing written; accepted options
// give the generated page (JSON), the paper size (PDF) and the help's examples.

#include "files.h"
#include "grid.h"
#include "gridpresets.h"
#include "preparedfile.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace testfiles;
using namespace testsupport;

// Runs the export command as a child process and judges it by exit code, output streams and the
// files left behind. The rows of each data slot carry a command line and, for accepted options,
// the grid::Description it should amount to. That description is the common yardstick: it is
// compared with the one stored in the written page and fed to the generator for a second page to
// compare. Presets are put into a private settings folder that reaches the child through its
// environment. Other checks read the PDF size, the PNG's pixels, and the help, completion and
// manual texts. The slots share no state and each run writes into its own temporary folder, so
// their order does not matter.
Q_DECLARE_METATYPE(grid::Description)

namespace {

// Sets the kind and leaves the rest at the struct's own defaults. The kinds with defaults of their
// own (milimetrik, kutupsal, logaritmik) start from grid::defaultsFor instead, or the expected
// values would be wrong for them.
grid::Description gridDescription(grid::Kind kind)
{
    grid::Description description;
    description.kind = kind;
    return description;
}

// The page size pdfinfo reports, in points, rounded to whole points.
QSize pdfPageSizePt(const QString &path)
{
    // The size is taken from the finished PDF by an outside tool, so the check does not lean on
    // the exporter's own idea of the page.
    const Run info = runTool("pdfinfo", {path});
    // Matches a line such as "Page size:  595.28 x 841.89 pts"; both numbers are captured with
    // their decimals and rounded afterwards, which gives 595 x 842.
    const QRegularExpressionMatch match =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(QString::fromUtf8(info.out));
    // Without a match the result is the invalid QSize(-1, -1), which equals none of the expected
    // sizes, so unreadable output fails the comparison instead of passing it.
    return match.hasMatch() ? QSize(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()))
                            : QSize();
}

} // namespace

// Qt Test finds the private slots through the meta-object: initTestCase runs first, and a slot
// named like a test with _data appended supplies that test's rows. A renamed test therefore needs
// its _data slot renamed with it. The class has no fields; whatever a test needs it builds
// locally.
class TestGridCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void acceptedOptionsGiveTheGeneratedPage_data();
    void acceptedOptionsGiveTheGeneratedPage();
    void scalesWrittenInThePageFile_data();
    void scalesWrittenInThePageFile();
    void scaleValuesCompleted();
    void defaultSquareDotsFillA4();
    void reportedPlaneReadsRight();
    void pdfPaperSize_data();
    void pdfPaperSize();
    void helpShowsGridOptionsAndExamples();
    void kindsListedAsTheTableHasThem();
    void presetIsTheStartingPoint_data();
    void presetIsTheStartingPoint();
    void presetsListedOneALine();
    void presetRefusals_data();
    void presetRefusals();
};

namespace {

// A preset that sets many fields at once, so that an override which resets something it should
// have left alone shows up in the comparison. dotMm is not set here and keeps the struct's
// default.
grid::Description keptGraphPaper()
{
    grid::Description d;
    d.kind = grid::Kind::SquareLines;
    d.pitchMm = 5.0;
    d.lineMm = 0.3;
    d.majorEvery = 2;
    d.color = grid::kGrey;
    d.paperSize = paper::kA5;
    d.landscape = true;
    d.axes = true;
    d.marginMm = 8.0;
    return d;
}

// Built on the kind's own defaults, then given an angle, radians, pitch, line width and paper. The
// rows that switch this preset to another kind rely on the angle and radians being set here: they
// check that these two are dropped while the pitch, the line and the paper stay.
grid::Description keptPolarPaper()
{
    grid::Description d = grid::defaultsFor(grid::Kind::Polar);
    d.angleDeg = 30;
    d.radians = true;
    d.pitchMm = 8.0;
    d.lineMm = 0.3;
    d.paperSize = paper::kA5;
    return d;
}

// Both axes have decades, which makes the paper log-log; a count of 0 would make that axis linear.
// The counts differ (1 across, 3 up), so swapped axes cannot pass unnoticed.
grid::Description keptLogLogPaper()
{
    grid::Description d = grid::defaultsFor(grid::Kind::Logarithmic);
    d.decadesX = 1;
    d.decadesY = 3;
    d.color = grid::kGrey;
    return d;
}

// A settings folder of this test holding the presets, and the command's environment over it.
struct KeptPresets
{
    // The folder is deleted with this object, so a KeptPresets has to stay alive until the command
    // run with its environment has finished. The tests hold it in a local variable for that
    // reason.
    QTemporaryDir config;
    // Starts as a copy of the test's own environment, so the child still finds its libraries,
    // tools and platform settings; a single variable is replaced below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    explicit KeptPresets(const std::vector<std::pair<QString, grid::Description>> &presets)
    {
        // The path and the INI format have to agree with where the command looks below
        // XDG_CONFIG_HOME. The settings object is local to the constructor: its destructor writes
        // pending changes to disk, so the file is complete before a child process can read it.
        QSettings settings(config.filePath(QStringLiteral("noktavan/noktavan.conf")), QSettings::IniFormat);
        GridPresets kept(settings);
        // Presets are stored through GridPresets, not by writing keys by hand, so the tests do not
        // depend on how a description is laid out in the settings file.
        for (const auto &[name, description] : presets)
            QVERIFY(kept.save(name, description).ok());
        // Changed for the child alone; the test process keeps its own settings folder, and the
        // user's presets neither affect a run nor are touched by it.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    }
};

} // namespace

// Qt Test skips the remaining tests when initTestCase fails, so a missing executable is reported
// once, with its path, instead of as a failure of each row.
void TestGridCli::initTestCase()
{
    QVERIFY2(QFile::exists(NOKTAVAN_EXPORT_EXE), NOKTAVAN_EXPORT_EXE);
}

// Each row breaks one rule in an otherwise complete command line. The expected text is just the
// start of the message, long enough to tell which rule answered. A message of the form "--dot: "
// belongs to a value that is fine by itself but does not fit the other settings; a value outside
// its range gets the range in the message instead.
void TestGridCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    // All the rows give 2, the code for a command line that is refused.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("messageStart");   // after "noktavan-export: "

    // Shortens the rows whose tag is a plain literal. The loops below call newRow directly because
    // their tags are built from the value under test.
    const auto row = [](const char *name, QStringList arguments, const char *start) {
        QTest::newRow(name) << arguments << 2 << QString::fromUtf8(start);
    };
    // Complete, acceptable command lines to which a row adds its fault. Having -o present matters:
    // without it a row could be refused for the missing output instead.
    const QStringList kare{"--grid", "kare", "-o", "x.pdf"};
    const QStringList kareli{"--grid", "kareli", "-o", "x.pdf"};

    row("unknown kind", {"--grid", "daire", "-o", "x.pdf"}, "--grid \"kare\", \"izometrik\"");
    row("kind with a letter too many", {"--grid", "üçgenn", "-o", "x.pdf"}, "--grid \"kare\", \"izometrik\"");
    // --grid stands last so that nothing follows it; placed before -o it might take that as its
    // value.
    row("kind missing", {"-o", "x.pdf", "--grid"}, "--grid seçeneği bir değer ister");
    row("--grid twice", kare + QStringList{"--grid", "kareli"}, "--grid seçeneği birden çok kez");

    // Covers text that is not a number, numbers in forms that are not taken (nan, inf, 1e3),
    // unknown units, and lengths just out of range. A bare number is in millimetres, so 51 is 1 mm
    // too much; 5.1cm is 51 mm and 2in is 2 x 25.4 = 50.8 mm, both above 50. One comma may serve
    // as the decimal sign, but 1,5,0 has two.
    for (const char *value : {"0", "-3mm", "abc", "nan", "inf", "-inf", "1e3", "2.9mm", "51", "5.1cm", "2in", "10km",
                              "10 m", "", "3..5", "1,5,0"})
        QTest::newRow(qPrintable(QStringLiteral("--pitch \"%1\"").arg(value)))
            << kare + QStringList{"--pitch", value} << 2 << QStringLiteral("--pitch 3 ile 50 mm arasında");
    // The same refusal through the form with an equals sign, which reaches the value by another
    // spelling of the option.
    row("--pitch=0", kare + QStringList{"--pitch=0"}, "--pitch 3 ile 50 mm arasında");
    // The two forms are mixed on purpose: a repeat has to be noticed even if the option is spelled
    // differently each time.
    row("pitch given twice", kare + QStringList{"--pitch", "5", "--pitch=6"}, "--pitch seçeneği birden çok kez");
    // 3 mm is allowed, but 3 mm dots on the largest custom paper pass the reader's object limit.
    row("object limit", kare + QStringList{"--pitch", "3mm", "--paper", "2000x2000", "--margin", "0"},
        "--pitch: ");

    // The limits are 0.2 and 3 mm: 0.1 is below them, 4mm above, and 0.5cm passes 3 mm once it is
    // converted to 5 mm. "-1" begins like an option but still has to be read as the value of
    // --dot.
    for (const char *value : {"40mm", "0.1", "4mm", "0.5cm", "-1", "x"})
        QTest::newRow(qPrintable(QStringLiteral("--dot \"%1\"").arg(value)))
            << kare + QStringList{"--dot", value} << 2 << QStringLiteral("--dot 0,2 ile 3 mm arasında");
    // 2 mm lies within the dot's range but is exactly half of the 4 mm pitch, and the dot has to
    // stay strictly under half. The conflict is reported against --dot, not --pitch.
    row("dot not under half the pitch", kare + QStringList{"--pitch", "4mm", "--dot", "2mm"}, "--dot: ");
    row("dot with kareli", kareli + QStringList{"--dot", "1mm"}, "--dot yalnızca nokta ızgaralarında");
    row("dot with ucgen", {"--grid", "ucgen", "--dot", "1", "-o", "x.pdf"}, "--dot yalnızca nokta ızgaralarında");

    // 2mm is above the 1 mm limit; 0.01 and 0 are below 0.05, so a width of zero is not a way to
    // ask for no lines.
    for (const char *value : {"2mm", "0.01", "0", "ince"})
        QTest::newRow(qPrintable(QStringLiteral("--line \"%1\"").arg(value)))
            << kareli + QStringList{"--line", value} << 2 << QStringLiteral("--line 0,05 ile 1 mm arasında");
    // The value itself is acceptable; it is the kind, a dot grid, that has no use for a line
    // width. An option without effect is refused rather than ignored.
    row("line with kare", kare + QStringList{"--line", "0.2mm"}, "--line yalnızca çizgi ızgaralarında");
    row("line with izometrik", {"--grid", "izometrik", "--line", "0.2", "-o", "x.pdf"},
        "--line yalnızca çizgi ızgaralarında");

    // A whole number from 0 to 100 is needed: 2.5 is within the range yet refused, and an empty
    // value does not count as 0.
    for (const char *value : {"-1", "101", "2.5", "beş", ""})
        QTest::newRow(qPrintable(QStringLiteral("--major \"%1\"").arg(value)))
            << kareli + QStringList{"--major", value} << 2 << QStringLiteral("--major 0 ile 100 arasında");
    row("major with kare", kare + QStringList{"--major", "5"}, "--major yalnızca çizgi ızgaralarında");

    // A tone is a known Turkish name or # with exactly six hex digits. The values miss this by one
    // digit either way, by the missing #, by a letter past f, or by a colour name that is not
    // offered.
    for (const char *value : {"mavi", "#12345", "#1234567", "123456", "#12345g", "black"})
        QTest::newRow(qPrintable(QStringLiteral("--color \"%1\"").arg(value)))
            << kare + QStringList{"--color", value} << 2 << QStringLiteral("--color \"siyah\", \"gri\"");

    // A custom size is two numbers joined by x. Here a side is absent, too small (5), one past the
    // limit (2001), not finite or negative, or there are three sides. 2000x2000 itself is a valid
    // size, which the object limit row above uses.
    for (const char *value : {"A9x", "A9", "B5", "200x", "x250", "5x250", "200x2001", "0x0", "200x250x3", "200xnan",
                              "-200x250", ""})
        QTest::newRow(qPrintable(QStringLiteral("--paper \"%1\"").arg(value)))
            << kare + QStringList{"--paper", value} << 2 << QStringLiteral("--paper \"A3\", \"A4\"");

    // 201mm is one past the limit, and 21cm becomes 210 mm, so the range is checked after the unit
    // has been applied.
    for (const char *value : {"-1", "201mm", "21cm", "kenar"})
        QTest::newRow(qPrintable(QStringLiteral("--margin \"%1\"").arg(value)))
            << kare + QStringList{"--margin", value} << 2 << QStringLiteral("--margin 0 ile 200 mm arasında");
    // 100 mm is an allowed margin, but on A4 it leaves 210 - 200 = 10 mm across, and 9 mm for the
    // centres of 1 mm dots, less than one 10 mm cell.
    row("margin leaves no room for a cell", kare + QStringList{"--margin", "100mm"}, "--margin: ");
    // A5 on its side is 210 x 148 mm. Margins of 50 mm leave 110 mm across but 48 mm in height,
    // too little for a 50 mm cell, so both directions have to be checked.
    row("margin leaves no room on A5 landscape",
        kare + QStringList{"--paper", "a5", "--landscape", "--pitch", "50mm", "--margin", "50mm"}, "--margin: ");

    row("numbers without axes", kare + QStringList{"--numbers"}, "--numbers yalnızca --axes ile");
    row("landscape with a value", kare + QStringList{"--landscape=evet"}, "--landscape seçeneği değer almaz");

    row("grid and a template", {"kare", "--grid", "kare", "-o", "x.pdf"}, "--grid şablonun ve --from");
    row("grid and --from", {"--from", "a.noktavan", "--grid", "kare", "-o", "x.pdf"}, "--grid şablonun ve --from");
    row("grid setting without --grid", {"kare", "--pitch", "5mm", "-o", "x.pdf"}, "--pitch yalnızca --grid ile");
    row("grid switch without --grid", {"kare", "--landscape", "-o", "x.pdf"}, "--landscape yalnızca --grid ile");
    // Two grid settings without a grid are named together in one message, separated by a comma.
    row("grid settings without anything", {"--paper", "A3", "--axes", "-o", "x.pdf"},
        "--paper, --axes yalnızca --grid ile");
    row("grid with --list", {"--list", "--grid", "kare"}, "--list başka bir seçenekle");
    // --ruler without --grid breaks two rules; the one about --list has to answer, not the one
    // that asks for --grid.
    row("grid setting with --list", {"--list", "--ruler"}, "--list başka bir seçenekle");

    row("no output", {"--grid", "kare"}, "Çıktı dosyası (-o ÇIKTI) verilmedi");
    // A resolution has a meaning for PNG output, while x.pdf asks for a PDF.
    row("dpi for a PDF", kare + QStringList{"--dpi", "300"}, "--dpi yalnızca PNG");
    row("print with -o", kare + QStringList{"--print"}, "--print ile -o verilmez");
    // With --print there is no output file to check, so these two rows show that the settings are
    // examined on the printing path as well and end in the same refusals.
    row("print with a bad pitch", {"--grid", "kare", "--print", "--pitch", "0"}, "--pitch 3 ile 50 mm arasında");
    row("print with a dot on lines", {"--grid", "kareli", "--print", "--dot", "1mm"},
        "--dot yalnızca nokta ızgaralarında");

    const QStringList izometrik{"--grid", "izometrik", "-o", "x.pdf"};
    const QStringList altigen{"--grid", "altigen", "-o", "x.pdf"};
    const QStringList milimetrik{"--grid", "milimetrik", "-o", "x.pdf"};
    row("rows' distance on izometrik", izometrik + QStringList{"--pitch-y", "5mm"}, "--pitch-y yalnızca \"kare\" ve");
    row("rows' distance too small", kare + QStringList{"--pitch-y", "2mm"}, "--pitch-y 3 ile 50 mm arasında");
    row("rows' distance not a length", kareli + QStringList{"--pitch-y", "beş"}, "--pitch-y 3 ile 50 mm arasında");
    // The dot is measured against the smaller of the two distances. The columns keep their default
    // pitch, but the rows are 3 mm apart, so a 1.5 mm dot is already half of that and is refused.
    row("rows' distance leaves a dot too large", kare + QStringList{"--pitch-y", "3mm", "--dot", "1.5mm"}, "--dot: ");
    row("turning kare", kare + QStringList{"--turn"}, "--turn yalnızca \"izometrik\", \"ucgen\", \"altigen\"");
    row("turning milimetrik", milimetrik + QStringList{"--turn"}, "--turn yalnızca");
    row("flat kareli", kareli + QStringList{"--flat"}, "--flat yalnızca \"altigen\"");
    row("axes on hexagons", altigen + QStringList{"--axes"}, "--axes \"altigen\" ızgarada geçerli değil");
    row("heavier lines on hexagons", altigen + QStringList{"--major", "2"}, "--major: ");
    row("heavier lines on milimetrik", milimetrik + QStringList{"--major", "5"}, "--major: ");
    // milimetrik has its own pitch range of 1 to 10 mm. The 12 mm of the next row would be
    // accepted for kare, so the range has to be chosen by kind before the value is judged.
    row("milimetrik pitch 0.5", milimetrik + QStringList{"--pitch", "0.5mm"}, "--pitch 1 ile 10 mm arasında");
    row("milimetrik pitch 12", milimetrik + QStringList{"--pitch", "12"}, "--pitch 1 ile 10 mm arasında");
    // 0.4 mm is inside the general range of 0.05 to 1 mm; the limit that applies here is a
    // narrower one for this kind.
    row("milimetrik lines too wide", milimetrik + QStringList{"--line", "0.4mm"}, "--line: ");
    // With 10 mm margins a 60 mm sheet leaves 40 mm, less than one 45 mm hexagon. The pitch is
    // itself in range, so the message names --margin as for the other grids that do not fit.
    row("hexagon larger than the sheet", altigen + QStringList{"--paper", "60x60", "--pitch", "45mm"}, "--margin: ");

    const QStringList kutupsal{"--grid", "kutupsal", "-o", "x.pdf"};
    const QStringList logaritmik{"--grid", "logaritmik", "-o", "x.pdf"};
    // The angle comes from a short list, not a range. 60 and 90 divide the circle evenly and are
    // still refused, as are fractions, a degree sign and negative values.
    for (const char *value : {"7", "0", "-15", "15.5", "60", "90", "360", "onbeş", "15°", ""})
        QTest::newRow(qPrintable(QStringLiteral("--angle \"%1\"").arg(QString::fromUtf8(value))))
            << kutupsal + QStringList{"--angle", QString::fromUtf8(value)} << 2
            << QStringLiteral("--angle 5, 10, 15, 30 ya da 45 olmalı");
    // Both options take 1 to 3. A description uses 0 for a linear axis, yet 0 is refused on the
    // command line: an axis is made linear by leaving its option out.
    for (const char *option : {"--decades-x", "--decades-y"})
        for (const char *value : {"0", "4", "-1", "1.5", "iki", ""})
            QTest::newRow(qPrintable(QStringLiteral("%1 \"%2\"").arg(option, value)))
                << logaritmik + QStringList{option, value} << 2
                << QStringLiteral("%1 1 ile 3 arasında bir tam sayı").arg(option);
    row("angle on kare", kare + QStringList{"--angle", "15"}, "--angle yalnızca \"kutupsal\" ızgarada");
    row("angle on logaritmik", logaritmik + QStringList{"--angle", "30"}, "--angle yalnızca \"kutupsal\" ızgarada");
    row("radians on logaritmik", logaritmik + QStringList{"--radians"}, "--radians yalnızca \"kutupsal\" ızgarada");
    row("radians with a value", kutupsal + QStringList{"--radians=evet"}, "--radians seçeneği değer almaz");
    row("decades across on kutupsal", kutupsal + QStringList{"--decades-x", "2"},
        "--decades-x yalnızca \"logaritmik\" ızgarada");
    row("decades up on kareli", kareli + QStringList{"--decades-y", "2"}, "--decades-y yalnızca \"logaritmik\" ızgarada");
    row("scale options without --grid", {"kare", "--angle", "15", "-o", "x.pdf"}, "--angle yalnızca --grid ile");
    // The longer expected text also fixes the list of kinds that take no axes.
    row("axes on kutupsal", kutupsal + QStringList{"--axes"},
        "--axes \"kutupsal\" ızgarada geçerli değil: \"altigen\", \"kutupsal\" ve \"logaritmik\"");
    row("axes on logaritmik", logaritmik + QStringList{"--axes"}, "--axes \"logaritmik\" ızgarada geçerli değil");
    row("turning kutupsal", kutupsal + QStringList{"--turn"}, "--turn yalnızca");
    row("rows' distance on logaritmik", logaritmik + QStringList{"--pitch-y", "5"}, "--pitch-y yalnızca");
    row("dots on kutupsal", kutupsal + QStringList{"--dot", "1"}, "--dot yalnızca nokta ızgaralarında");
}

// Exit 2, the message at the start of standard error, nothing on standard output, no file.
void TestGridCli::refusals()
{
    // The fetched names have to match the column names given in the _data slot; Qt Test looks them
    // up by string while running.
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, messageStart);
    QTemporaryDir dir;
    // The command runs inside the empty folder, so the relative x.pdf of the rows would appear
    // there if anything were written.
    const Run run = runExport(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("noktavan-export: ") + messageStart), run.err.constData());
    // The usage text follows the message, so the message has to come first for the check above to
    // hold.
    QVERIFY(err.contains("Kullanım"));
    // Looks for files of any name, which also catches a partly written or temporary output.
    QCOMPARE(entries(dir.path()), QStringList());
}

// Each row pairs a command line, without its output option, with the description it should
// produce. Expected values are written in millimetres whatever unit was typed, so the rows check
// the conversion too.
void TestGridCli::acceptedOptionsGiveTheGeneratedPage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<grid::Description>("expected");

    // Kinds, tones and paper names in any letter case, with Turkish letters or their plain ones.
    using K = grid::Kind;
    // Turkish has a dotted and a dotless i in both cases, so İZOMETRİK and IZOMETRIK lower to
    // different letters under plain case rules; both have to find the same kind. The last entry
    // shows that spaces around the value are dropped.
    for (const auto &[typed, kind] : {std::pair{"üçgen", K::TriangleLines}, std::pair{"ÜÇGEN", K::TriangleLines},
                                      std::pair{"UCGEN", K::TriangleLines}, std::pair{"Üçgen", K::TriangleLines},
                                      std::pair{"İzometrik", K::Isometric}, std::pair{"İZOMETRİK", K::Isometric},
                                      std::pair{"IZOMETRIK", K::Isometric}, std::pair{"KARE", K::Square},
                                      std::pair{"KARELİ", K::SquareLines}, std::pair{" kareli ", K::SquareLines}})
        QTest::newRow(qPrintable(QStringLiteral("--grid \"%1\"").arg(QString::fromUtf8(typed))))
            << QStringList{"--grid", QString::fromUtf8(typed)} << gridDescription(kind);
    // The same letter problem for the tones: GRİ and GRI both mean grey.
    for (const auto &[typed, tone] : {std::pair{"SİYAH", grid::kBlack}, std::pair{"Siyah", grid::kBlack},
                                      std::pair{"GRİ", grid::kGrey}, std::pair{"GRI", grid::kGrey},
                                      std::pair{"Gri", grid::kGrey}}) {
        grid::Description description = gridDescription(K::Square);
        description.color = tone;
        QTest::newRow(qPrintable(QStringLiteral("--color \"%1\"").arg(QString::fromUtf8(typed))))
            << QStringList{"--grid", "kare", "--color", QString::fromUtf8(typed)} << description;
    }
    for (const auto &[typed, code] : {std::pair{"a3", paper::kA3}, std::pair{"LETTER", paper::kLetter},
                                      std::pair{"lEgAl", paper::kLegal}}) {
        grid::Description description = gridDescription(K::Square);
        description.paperSize = code;
        QTest::newRow(qPrintable(QStringLiteral("--paper \"%1\"").arg(QString::fromUtf8(typed))))
            << QStringList{"--grid", "kare", "--paper", QString::fromUtf8(typed)} << description;
    }

    // With nothing but the kind given, the page has to equal the one made from the untouched
    // defaults.
    QTest::newRow("defaults") << QStringList{"--grid", "kare"} << gridDescription(grid::Kind::Square);
    {
        grid::Description description = gridDescription(grid::Kind::Square);
        description.pitchMm = 10;
        description.color = grid::kGrey;
        QTest::newRow("1 cm grey") << QStringList{"--grid", "kare", "--pitch", "1cm", "--color", "gri"} << description;
    }
    {
        grid::Description description = gridDescription(grid::Kind::Isometric);
        description.paperSize = paper::kLetter;
        description.landscape = true;
        QTest::newRow("isometric, Letter landscape")
            << QStringList{"--grid", "izometrik", "--paper", "Letter", "--landscape"} << description;
    }
    {
        grid::Description description = gridDescription(grid::Kind::SquareLines);
        description.pitchMm = 5;
        description.majorEvery = 2;
        QTest::newRow("graph paper, 5 mm, heavier every 2")
            << QStringList{"--grid", "kareli", "--pitch", "5mm", "--major", "2"} << description;
    }
    {
        grid::Description description = gridDescription(grid::Kind::TriangleLines);
        // 0,5in is 0.5 x 25.4 = 12.7 mm; the row also joins value and option with an equals sign
        // and writes the unit in capitals.
        description.pitchMm = 12.7;
        description.lineMm = 0.3;
        description.color = 0x1f4e79;
        description.paperSize = paper::kLegal;
        QTest::newRow("ucgen in inches, comma decimal, lower-case paper, hex tone")
            << QStringList{"--grid=UCGEN", "--pitch", "0,5in", "--line", "0.3MM", "--color", "#1F4E79", "--paper", "legal"}
            << description;
    }
    {
        // Takes the smallest pitch and dot. By the counting used for A4 below, A3 holds 99 x 140 =
        // 13,860 dots: (297 - 0.2) / 3 gives 98 whole cells and (420 - 0.2) / 3 gives 139. This
        // stays under the object limit that the 2000 x 2000 mm sheet exceeds.
        grid::Description description = gridDescription(grid::Kind::Square);
        description.pitchMm = 3;
        description.dotMm = 0.2;
        description.paperSize = paper::kA3;
        description.marginMm = 0;
        QTest::newRow("densest: 3 mm on A3, no margin")
            << QStringList{"--grid", "kare", "--pitch", "3", "--dot", "0.2mm", "--paper", "a3", "--margin", "0"} << description;
    }
    {
        grid::Description description = gridDescription(grid::Kind::TriangleLines);
        description.turned = true;
        description.axes = true;
        description.numbers = true;
        QTest::newRow("ucgen turned, axes and numbers")
            << QStringList{"--grid", "ucgen", "--turn", "--axes", "--numbers"} << description;
    }
    {
        // The upper limits, 50 mm and 3 mm, are themselves allowed. customSizeMm goes with the
        // paper code kCustom and holds width, then height.
        grid::Description description = gridDescription(grid::Kind::Isometric);
        description.pitchMm = 50;
        description.dotMm = 3;
        description.paperSize = paper::kCustom;
        description.customSizeMm = QSizeF(200, 250);
        description.marginMm = 15;
        description.axes = true;
        description.numbers = true;
        description.ruler = true;
        QTest::newRow("custom paper, largest pitch and dot, axes, numbers, ruler")
            << QStringList{"--grid", "izometrik", "--paper", "200x250", "--pitch", "5cm", "--dot", "3",
                           "--margin", "1.5cm", "--axes", "--numbers", "--ruler"}
            << description;
    }
    {
        grid::Description description = gridDescription(grid::Kind::SquareLines);
        // 0 switches the heavier lines off; it is a setting of its own and not a request for the
        // default.
        description.majorEvery = 0;
        description.paperSize = paper::kA5;
        description.color = 0xabcdef;
        QTest::newRow("major 0, A5, lower-case hex") << QStringList{"--grid", "Kareli", "--major", "0", "--paper", "A5",
                                                                    "--color", "#abcdef"}
                                                     << description;
    }
    {
        grid::Description description = gridDescription(grid::Kind::Square);
        description.pitchYMm = 5;
        QTest::newRow("rectangular cells") << QStringList{"--grid", "kare", "--pitch-y", "5mm"} << description;
        description.kind = grid::Kind::SquareLines;
        description.pitchMm = 5;
        // 0 stands for rows as far apart as the columns. A typed --pitch-y that equals the pitch
        // is stored as this 0, not as 5, so the same grid has one description and compares equal
        // however it was asked for.
        description.pitchYMm = 0;
        QTest::newRow("rows' distance equal to the pitch") << QStringList{"--grid", "kareli", "--pitch", "5", "--pitch-y", "0.5cm"}
                                                          << description;
    }
    {
        grid::Description description = gridDescription(grid::Kind::Isometric);
        description.turned = true;
        QTest::newRow("izometrik turned") << QStringList{"--grid", "izometrik", "--turn"} << description;
        description.kind = grid::Kind::TriangleLines;
        // The lambda is called on the spot and changes a copy, so the shared description keeps its
        // ruler off.
        QTest::newRow("ucgen turned, ruler") << QStringList{"--grid", "üçgen", "--turn", "--ruler"} << [&] {
            grid::Description d = description;
            d.ruler = true;
            return d;
        }();
    }
    {
        grid::Description description = gridDescription(grid::Kind::Hexagons);
        QTest::newRow("altigen pointy") << QStringList{"--grid", "ALTIGEN"} << description;
        // --flat and --turn each turn the hexagons once, so together they cancel out and the
        // expected description is still the unturned one. Given alone, either one sets turned, as
        // the next two rows show.
        QTest::newRow("altigen pointy, flat and turned") << QStringList{"--grid", "altıgen", "--flat", "--turn"}
                                                         << description;
        description.turned = true;
        QTest::newRow("altigen flat") << QStringList{"--grid", "altigen", "--flat"} << description;
        QTest::newRow("altigen turned") << QStringList{"--grid", "altigen", "--turn"} << description;
    }
    {
        // From here on the expected values start at the kind's own defaults, because a bare
        // Description does not carry them.
        grid::Description description = grid::defaultsFor(grid::Kind::Millimetre);
        QTest::newRow("milimetrik defaults") << QStringList{"--grid", "milimetrik"} << description;
        description.pitchMm = 2;
        description.axes = description.numbers = true;
        QTest::newRow("milimetrik 2 mm, axes") << QStringList{"--grid", "Milimetrik", "--pitch", "2", "--axes", "--numbers"}
                                               << description;
    }
    {
        grid::Description description = grid::defaultsFor(grid::Kind::Polar);
        // Fixes the default angle apart from the command. A failed check leaves the slot at this
        // point, and the rows below are then not added.
        QCOMPARE(description.angleDeg, grid::kDefaultPolarAngle);
        QTest::newRow("kutupsal defaults") << QStringList{"--grid", "KUTUPSAL"} << description;
        // Walks the program's own list, so an angle added there is tried here without a new row.
        for (int angle : grid::kPolarAngles) {
            description.angleDeg = angle;
            QTest::newRow(qPrintable(QStringLiteral("kutupsal every %1 degrees").arg(angle)))
                << QStringList{"--grid", "kutupsal", "--angle", QString::number(angle)} << description;
        }
        description.angleDeg = 30;
        description.radians = true;
        description.pitchMm = 15;
        description.majorEvery = 2;
        description.color = grid::kGrey;
        QTest::newRow("kutupsal in radians, 15 mm rings, heavier every 2")
            << QStringList{"--grid", "kutupsal", "--angle", " 30 ", "--radians", "--pitch", "1.5cm", "--major", "2",
                           "--color", "gri"}
            << description;
    }
    {
        grid::Description description = grid::defaultsFor(grid::Kind::Logarithmic);
        // The two checks fix what the default paper is: a linear axis across and two decades up.
        // The rows below show how giving one option changes that.
        QCOMPARE(description.decadesX, 0);
        QCOMPARE(description.decadesY, 2);
        QTest::newRow("logaritmik defaults: semi-log, two decades up") << QStringList{"--grid", "logaritmik"}
                                                                         << description;
        // Copies the default description and replaces just the two decade counts, so the rows
        // cannot affect one another.
        const auto scales = [&](int x, int y) {
            grid::Description d = description;
            d.decadesX = x;
            d.decadesY = y;
            return d;
        };
        // Naming one axis drops the default of the other: with --decades-x 2 the vertical count
        // becomes 0, not the usual 2. Log-log paper therefore needs both options.
        QTest::newRow("decades across alone: the vertical axis linear")
            << QStringList{"--grid", "logaritmik", "--decades-x", "2"} << scales(2, 0);
        QTest::newRow("decades up alone") << QStringList{"--grid", "logaritmik", "--decades-y", "3"} << scales(0, 3);
        QTest::newRow("log-log, one decade each")
            << QStringList{"--grid", "Logaritmik", "--decades-x", "1", "--decades-y=1"} << scales(1, 1);
        QTest::newRow("log-log, three decades each")
            << QStringList{"--grid", "logaritmik", "--decades-x", "3", "--decades-y", "3", "--paper", "A3"} << [&] {
                   grid::Description d = scales(3, 3);
                   d.paperSize = paper::kA3;
                   return d;
               }();
        // Across is linear, so the pitch and the heavier lines apply to that axis; 1cm becomes 10
        // mm and --major 0 removes the heavier lines.
        grid::Description linear = scales(0, 1);
        linear.pitchMm = 10;
        linear.majorEvery = 0;
        linear.lineMm = 0.2;
        QTest::newRow("semi-log of 1 cm cells, no heavier lines")
            << QStringList{"--grid", "logaritmik", "--decades-y", "1", "--pitch", "1cm", "--major", "0", "--line", "0.2"}
            << linear;
    }
}

// The JSON holds exactly the generator's page for the settings the options name, Grid included.
void TestGridCli::acceptedOptionsGiveTheGeneratedPage()
{
    QFETCH(QStringList, options);
    QFETCH(grid::Description, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("izgara.json");
    const Run run = runExport(options + QStringList{"-o", path});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // A successful run is silent on both streams, so a warning is a failure here too.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray());
    // Read back through the program's own loader, which also shows that the written file can be
    // opened again.
    const Result<std::vector<PreparedPage>> loaded = preparedfile::fromJson(readAll(path));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(loaded->size(), std::size_t(1));
    const PreparedPage &page = loaded->front();
    QCOMPARE(page.Layers.size(), std::size_t(1));
    // Compares the settings kept inside the page, which are what a later refit works from; the
    // drawn objects are compared separately below.
    QVERIFY(page.Layers.front().Grid == expected);
    const Result<PreparedPage> generated = grid::buildPage(expected);
    QVERIFY2(generated.ok(), qPrintable(generated.error()));
    // The count is compared before the whole page because QCOMPARE prints both numbers on failure,
    // while the equality check below can say no more than that the pages differ.
    QCOMPARE(objectCount(page), objectCount(*generated));
    QVERIFY(page == *generated);
    // The output has to be the folder's one entry, with no temporary file left beside it.
    QCOMPARE(entries(dir.path()), QStringList{"izgara.json"});
}

// The first "Grid" object anywhere in the JSON value; empty when there is none.
QJsonObject firstGrid(const QJsonValue &value)
{
    // Searches depth first and returns at the first hit. An empty object means not found, so the
    // search goes on past a branch without a grid, and past a "Grid" that is itself empty.
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            if (const QJsonObject found = firstGrid(item); !found.isEmpty())
                return found;
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // An object's own "Grid" is tested before its children are searched. If the key holds
        // something other than an object, it is not taken as a hit.
        if (object.value(QStringLiteral("Grid")).isObject())
            return object.value(QStringLiteral("Grid")).toObject();
        for (const QJsonValue &item : object)
            if (const QJsonObject found = firstGrid(item); !found.isEmpty())
                return found;
    }
    return {};
}

// The rows look at the written JSON keys rather than the loaded description, since a loader that
// fills in defaults would hide a missing or superfluous key.
void TestGridCli::scalesWrittenInThePageFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QVariantMap>("fields");   // the Grid object's scale fields, as written
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("kutupsal, 45 degrees in radians")
        << QStringList{"--grid", "kutupsal", "--angle", "45", "--radians"}
        << QVariantMap{{"Kind", "kutupsal"}, {"AngleDeg", 45}, {"Radians", true}} << QStringList{"DecadesX", "DecadesY"};
    // The angle is written even when it is the default, while Radians appears just when it is on.
    QTest::newRow("kutupsal by default") << QStringList{"--grid", "kutupsal"}
                                         << QVariantMap{{"AngleDeg", grid::kDefaultPolarAngle}}
                                         << QStringList{"Radians", "DecadesX", "DecadesY"};
    // DecadesY is written although it is 0: it says that the axis is linear, which differs from
    // the kind's default of two decades up.
    QTest::newRow("logaritmik, two decades across") << QStringList{"--grid", "logaritmik", "--decades-x", "2"}
                                                    << QVariantMap{{"Kind", "logaritmik"}, {"DecadesX", 2}, {"DecadesY", 0}}
                                                    << QStringList{"AngleDeg", "Radians"};
    QTest::newRow("kare has none") << QStringList{"--grid", "kare"} << QVariantMap{{"Kind", "kare"}}
                                   << QStringList{"AngleDeg", "Radians", "DecadesX", "DecadesY"};
}

// The page file keeps the scales: what the preview opens and refits is the grid the command drew.
void TestGridCli::scalesWrittenInThePageFile()
{
    QFETCH(QStringList, options);
    QFETCH(QVariantMap, fields);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    const QString path = dir.filePath("izgara.noktavan");
    // The format is stated outright, since the name ends in .noktavan and not in .json.
    const Run run = runExport(options + QStringList{"--format", "json", "-o", path});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readAll(path), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // Accepts either an array or an object at the top, so the check does not depend on how pages
    // are wrapped in the file.
    const QJsonObject written = firstGrid(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    QVERIFY(!written.isEmpty());
    // Variants of different number types compare by value, so the int 45 in a row matches the
    // number read from JSON.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        QCOMPARE(written.value(it.key()).toVariant(), it.value());
    for (const QString &key : absent)
        QVERIFY2(!written.contains(key), qPrintable(key));
}

// The completion offers the angles and decades the command takes, and no others.
void TestGridCli::scaleValuesCompleted()
{
    QFile completion(NOKTAVAN_COMPLETION);
    QVERIFY(completion.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(completion.readAll());
    // Finds the completion script's branch for --angle and captures its word list. The pattern
    // depends on the exact spelling of that line, so reformatting the script means changing it
    // here as well.
    const QRegularExpressionMatch angles = QRegularExpression("--angle\\) words='([^']*)'").match(text);
    QVERIFY(angles.hasMatch());
    QStringList expected;
    for (int angle : grid::kPolarAngles)
        expected << QString::number(angle);
    // Compares in order, not as a set: the words have to follow the order of the table. A double
    // space would give an empty entry and fail.
    QCOMPARE(angles.captured(1).split(' '), expected);
    // Both decade options share one branch of the script, hence a single pattern with the two
    // names.
    const QRegularExpressionMatch decades = QRegularExpression("--decades-x \\| --decades-y\\) words='([^']*)'").match(text);
    QVERIFY(decades.hasMatch());
    expected.clear();
    for (int n = 1; n <= grid::kMaxDecades; ++n)
        expected << QString::number(n);
    QCOMPARE(decades.captured(1).split(' '), expected);
}

// 1 mm dots at 10 mm wholly inside 10 mm margins on A4: the centres have 189 x 276 mm, which hold
// 18 x 27 whole cells, so 19 x 28 dots.
void TestGridCli::defaultSquareDotsFillA4()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kare.json");
    QCOMPARE(runExport({"--grid", "kare", "-o", path}).exitCode, 0);
    const Result<std::vector<PreparedPage>> loaded = preparedfile::fromJson(readAll(path));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    const PreparedPage &page = loaded->front();
    // Counts ellipses alone, so other objects on the layer would not change the result.
    int dots = 0;
    for (const PageObject &object : page.Layers.front().Objects)
        if (const auto *shape = std::get_if<TfrxShapeView>(&object); shape && shape->Shape == ShapeKind::skEllipse)
            ++dots;
    QCOMPARE(dots, 19 * 28);
    QCOMPARE(page.PaperWidth, 210.0);
    QCOMPARE(page.PaperHeight, 297.0);
}

// The command from the report, end to end: numbers at every unit on both axes, -1 included, 0
// once; on the 150 dpi PNG the axes are black and heavier than the heavier lines, and those are
// counted from the axes (two cells from the x axis a heavier line, one cell from it a thin one).
void TestGridCli::reportedPlaneReadsRight()
{
    QTemporaryDir dir;
    const QStringList options{"--grid", "kareli", "--pitch", "5mm", "--major", "2", "--axes", "--numbers"};
    // The same grid is written twice because the two files are used together: the JSON says where
    // the lines are, and the PNG is then sampled at those places.
    for (const QStringList &output : {QStringList{"-o", dir.filePath("duzlem.json")},
                                      QStringList{"-o", dir.filePath("duzlem.png"), "--dpi", "150"}}) {
        const Run run = runExport(options + output);
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }
    const Result<std::vector<PreparedPage>> loaded = preparedfile::fromJson(readAll(dir.filePath("duzlem.json")));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    const PreparedPage &page = loaded->front();
    // Sets drop repeats, so a number missing from an axis shows as a smaller set. Zero is counted
    // apart because both axes share the one at the origin.
    std::set<int> xs, ys;
    int zeros = 0;
    for (const PageObject &object : page.Layers.front().Objects)
        if (const auto *memo = std::get_if<TfrxMemoView>(&object)) {
            if (memo->Memo == QLatin1String("0"))
                ++zeros;
            else
                (memo->HAlign == HAlignment::haCenter ? xs : ys).insert(memo->Memo.toInt());
        }
    QCOMPARE(zeros, 1);
    for (const std::set<int> *numbers : {&xs, &ys}) {
        QVERIFY(numbers->count(-1) && numbers->count(1) && !numbers->count(0));
        // With no gaps, the range from -3 to 5 has 9 whole numbers, 8 without the zero, and 5 -
        // (-3) is 8 as well. A skipped unit makes the set smaller than the difference.
        QCOMPARE(int(numbers->size()), *numbers->rbegin() - *numbers->begin());   // every unit but 0
    }

    const QImage image(dir.filePath("duzlem.png"));
    QVERIFY(!image.isNull());
    // Works the lattice out again from the settings stored in the page, so the positions follow
    // the written grid and not numbers repeated in the test.
    const grid::Lattice l = grid::fit(page.Layers.front().Grid);
    // Converts millimetres to layout units of 96 to the inch, then to pixels at 150 to the inch. 5
    // mm is about 18.9 units and so about 29.5 pixels. The 150 has to match the --dpi given above.
    const auto px = [](double mm) { return int(units::roundHalfEven(units::mmToLayout(mm) * 150 / 96)); };
    // Half a 5 mm cell to the right of the origin, between two vertical lines, so the column of
    // pixels crosses horizontal lines only.
    const int column = px(l.x(l.originU) + 2.5);
    // Measures the thickness of the horizontal line at yMm in pixels: it walks up and down while
    // the neighbour is darker than mid-grey and counts the pixels passed. The walk ends at the
    // first light pixel, so the line needs light paper on both sides. If the starting pixel is
    // light there is no line and the result is 0.
    const auto run = [&](double yMm) {
        int top = px(yMm), bottom = top;
        while (qGray(image.pixel(column, top - 1)) < 128)
            --top;
        while (qGray(image.pixel(column, bottom + 1)) < 128)
            ++bottom;
        return qGray(image.pixel(column, px(yMm))) < 128 ? bottom - top + 1 : 0;
    };
    const double oy = l.y(l.originRow);
    // The axis has to be pure black, not merely darker than the threshold used for the widths.
    QCOMPARE(qGray(image.pixel(column, px(oy))), 0);
    // 10 mm is two cells from the axis and carries a heavier line; 5 mm is one cell and carries a
    // thin one. The three widths have to fall strictly: axis, heavier, thin.
    QVERIFY(run(oy) > run(oy - 10));
    QVERIFY(run(oy - 10) > run(oy - 5));
    // Ensures the thin line is there at all, since a missing line has width 0 and would satisfy
    // the comparison above.
    QVERIFY(run(oy - 5) > 0);
}

void TestGridCli::pdfPaperSize_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("points");
    QTest::addColumn<QString>("name");   // what pdfinfo names the size; empty for none
    // A point is 1/72 inch, so 210 mm is 595.28 and 297 mm is 841.89 points, rounded to 595 x 842.
    QTest::newRow("A4") << QStringList{"--grid", "kare"} << QSize(595, 842) << "A4";
    // Letter is 8.5 x 11 inches, 612 x 792 points; landscape swaps the sides of the page itself,
    // and pdfinfo still recognises the size by name.
    QTest::newRow("Letter landscape") << QStringList{"--grid", "izometrik", "--paper", "LETTER", "--landscape"}
                                      << QSize(792, 612) << "letter";
    QTest::newRow("A3 lines") << QStringList{"--grid", "kareli", "--paper", "A3"} << QSize(842, 1191) << "A3";
    // 200 mm is 566.93 and 250 mm is 708.66 points. No standard name fits, so the name check is
    // skipped for this row.
    QTest::newRow("custom 200 x 250 mm") << QStringList{"--grid", "ucgen", "--paper", "200x250"} << QSize(567, 709)
                                         << "";
}

void TestGridCli::pdfPaperSize()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, points);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath("izgara.pdf");
    const Run run = runExport(options + QStringList{"-o", path});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(pdfPageSizePt(path), points);
    if (!name.isEmpty()) {
        const Run info = runTool("pdfinfo", {path});
        // pdfinfo names a size only if it is near the standard one, which makes this a second
        // check beside the rounded points.
        QVERIFY2(info.out.contains(QStringLiteral("pts (%1)").arg(name).toUtf8()), info.out.constData());
    }
}

// --help lists every grid option, and each example it gives runs and writes its file.
void TestGridCli::helpShowsGridOptionsAndExamples()
{
    const Run help = runExport({"--help"});
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    // Options are looked for together with their placeholder, so a changed value name in the help
    // fails as well.
    for (const char *option : {"--grid TÜR", "--pitch UZUNLUK", "--dot UZUNLUK", "--line UZUNLUK", "--major N",
                               "--color TON", "--paper KÂĞIT", "--landscape", "--margin UZUNLUK", "--axes",
                               "--numbers", "--ruler", "--angle DERECE", "--radians", "--decades-x N", "--decades-y N"})
        QVERIFY2(text.contains(QString::fromUtf8(option)), option);
    int examples = 0;
    // The grid section's examples; the worksheet section's (quoted words, class lists, printing)
    // are run by the worksheet command's test.
    for (QString line : text.section(QStringLiteral("\nÇalışma kâğıdı"), 0, 0).split('\n')) {
        line = line.trimmed();
        // Lines with the placeholder TÜR describe the syntax and cannot be run; the rest that
        // begin with the command and --grid are examples.
        if (!line.startsWith("noktavan-export --grid ") || line.contains("TÜR"))
            continue;
        ++examples;
        // Splits at spaces and drops the program's name. This works as long as the grid examples
        // contain no quoted argument with a space.
        QStringList arguments = line.split(' ', Qt::SkipEmptyParts).mid(1);
        QTemporaryDir dir;
        const Run run = runExport(arguments, dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(line + ": " + QString::fromUtf8(run.err)));
        // The file name has to be the example's last argument, and that file has to be the only
        // one produced.
        QCOMPARE(entries(dir.path()), QStringList{arguments.last()});
    }
    // Fixes the number of examples, because a changed heading or layout could otherwise leave the
    // loop with nothing to run and the test would still pass. It has to be raised when an example
    // is added.
    QCOMPARE(examples, 7);
}

// --help, the messages, the manual page and the completion name exactly the kinds of the table.
void TestGridCli::kindsListedAsTheTableHasThem()
{
    // ids holds the plain spellings, words holds those and the Turkish ones. A kind spelled the
    // same both ways adds a single entry to words.
    std::set<QString> ids, words;
    for (const grid::KindInfo &kind : grid::kinds()) {
        ids.insert(QString::fromLatin1(kind.id));
        words.insert(QString::fromLatin1(kind.id));
        words.insert(QString::fromUtf8(kind.spelled));
        QCOMPARE(grid::kindFromId(QString::fromLatin1(kind.id).toUpper()), std::optional(kind.kind));
        // Compares addresses, so the lookup has to return the table's own entry; the loop variable
        // is a reference for that reason.
        QCOMPARE(grid::findKind(kind.kind), &kind);
    }
    // A repeated id would vanish in the set and make it smaller than the table.
    QCOMPARE(ids.size(), grid::kinds().size());
    // Gathers the first captured group of each match into a set, so order and repeats in the text
    // do not matter, but a missing or an extra name does.
    const auto namedIn = [](const QString &text, const QString &pattern) {
        std::set<QString> found;
        QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
        while (it.hasNext())
            found.insert(it.next().captured(1));
        return found;
    };

    const Run help = runExport({"--help"});
    QCOMPARE(help.exitCode, 0);
    const QString helpText = QString::fromUtf8(help.out);
    const QRegularExpressionMatch gridLine = QRegularExpression("  --grid TÜR {2,}([^\n]*)").match(helpText);
    QVERIFY(gridLine.hasMatch());
    // A kind is recognised by what follows it: a comma, the words "ya da", or an opening bracket.
    // Other words on the help line are passed over.
    QCOMPARE(namedIn(gridLine.captured(1), "(\\w+)(?:,| ya da| \\()"), ids);

    const Run refused = runExport({"--grid", "beşgen", "-o", "x.pdf"});
    QCOMPARE(refused.exitCode, 2);
    // Only the text before "olmalı" is searched, so quoted words further on in the message or the
    // usage do not count as kinds.
    QCOMPARE(namedIn(QString::fromUtf8(refused.err).section(QStringLiteral("olmalı"), 0, 0), "\"(\\w+)\""), ids);

    QFile completion(NOKTAVAN_COMPLETION);
    QVERIFY(completion.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch completed =
        QRegularExpression("--grid\\) words='([^']*)'").match(QString::fromUtf8(completion.readAll()));
    QVERIFY(completed.hasMatch());
    const QStringList offered = completed.captured(1).split(' ');
    // The completion offers both spellings, so it is compared with words, while the help, the
    // message and the manual are compared with ids.
    QCOMPARE(std::set<QString>(offered.begin(), offered.end()), words);

#ifdef NOKTAVAN_MAN_SOURCE
    // Compiled in only when the build says where the manual's source is.
    QFile man(NOKTAVAN_MAN_SOURCE);
    QVERIFY(man.open(QIODevice::ReadOnly));
    const QString manText = QString::fromUtf8(man.readAll());
    // Expects the option line followed directly by a line that begins with a tab; the kinds are
    // the bold words on that second line.
    const QRegularExpressionMatch paragraph = QRegularExpression("\\*--grid\\* _TÜR_\\n\\t([^\\n]*)").match(manText);
    QVERIFY(paragraph.hasMatch());
    QCOMPARE(namedIn(paragraph.captured(1), "\\*(\\w+)\\*"), ids);
#endif
}

// The presets named here are saved by presetIsTheStartingPoint, so a name or value changed in one
// place has to be changed in the other. Each expected description starts as the kept one and
// changes just what the options should change.
void TestGridCli::presetIsTheStartingPoint_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<grid::Description>("expected");
    QTest::newRow("as kept") << QStringList{"--preset", "Kareli 5 mm"} << keptGraphPaper();
    QTest::newRow("name with spaces around") << QStringList{"--preset", " Kareli 5 mm "} << keptGraphPaper();
    grid::Description pitch = keptGraphPaper();
    pitch.pitchMm = 10.0;
    pitch.numbers = true;
    QTest::newRow("pitch and numbers given beside it")
        << QStringList{"--preset", "Kareli 5 mm", "--pitch", "1cm", "--numbers"} << pitch;
    grid::Description paper = keptGraphPaper();
    // The local variable has the same name as the namespace, but a name before :: is looked up
    // among namespaces and types only, so paper::kA4 still means the constant.
    paper.paperSize = paper::kA4;
    paper.color = grid::kBlack;
    paper.ruler = true;
    QTest::newRow("paper, tone and ruler given beside it")
        << QStringList{"--preset", "Kareli 5 mm", "--paper", "a4", "--color", "siyah", "--ruler"} << paper;
    // The kind changes and the rest of the kept settings stay, including the line width and
    // heavier lines that a dot grid would refuse if they were typed.
    grid::Description kind = keptGraphPaper();
    kind.kind = grid::Kind::Isometric;
    kind.dotMm = 0.8;
    QTest::newRow("another kind given beside it")
        << QStringList{"--grid", "izometrik", "--preset", "Kareli 5 mm", "--dot", "0,8"} << kind;
    // Has to equal the description saved under the same name in the test below.
    grid::Description turkish;
    turkish.kind = grid::Kind::Isometric;
    turkish.color = 0x1f4e79;
    QTest::newRow("Turkish name") << QStringList{"--preset", "İzometrik / ödev"} << turkish;

    QTest::newRow("kept polar paper") << QStringList{"--preset", "Kutupsal"} << keptPolarPaper();
    grid::Description angle = keptPolarPaper();
    angle.angleDeg = 10;
    QTest::newRow("angle given beside kept polar paper") << QStringList{"--preset", "Kutupsal", "--angle", "10"} << angle;
    QTest::newRow("kept log-log paper") << QStringList{"--preset", "Log-log"} << keptLogLogPaper();
    // Differs from a run without a preset, where --decades-x alone makes the vertical axis linear:
    // here the three decades up are a kept setting and remain.
    grid::Description across = keptLogLogPaper();
    across.decadesX = 3;
    QTest::newRow("decades across beside kept log-log paper: the kept ones up stay")
        << QStringList{"--preset", "Log-log", "--decades-x", "3"} << across;
    // A change of kind puts the scale settings back to those of the new kind: the angle and
    // radians go, and the default decades come in. The 8 mm pitch, 0.3 mm line and A5 paper are
    // not tied to a kind and stay.
    grid::Description logarithmic = keptPolarPaper();
    logarithmic.kind = grid::Kind::Logarithmic;
    logarithmic.angleDeg = grid::kDefaultPolarAngle;
    logarithmic.radians = false;
    logarithmic.decadesY = grid::defaultsFor(grid::Kind::Logarithmic).decadesY;
    QTest::newRow("logaritmik beside kept polar paper: the kind's own scales")
        << QStringList{"--preset", "Kutupsal", "--grid", "logaritmik"} << logarithmic;
    // The kept paper has no decades of its own, so the rule for a plain logaritmik applies: one
    // axis named, the other linear.
    logarithmic.decadesX = 1;
    logarithmic.decadesY = 0;
    QTest::newRow("logaritmik and decades across beside kept polar paper")
        << QStringList{"--preset", "Kutupsal", "--grid", "logaritmik", "--decades-x", "1"} << logarithmic;
    grid::Description polar = keptGraphPaper();
    polar.kind = grid::Kind::Polar;
    // Axes typed beside kutupsal are refused, but axes that come from a preset are dropped
    // quietly, so that the preset can still serve as a start.
    polar.axes = false;
    QTest::newRow("kutupsal beside kept graph paper with axes: the axes stay behind")
        << QStringList{"--preset", "Kareli 5 mm", "--grid", "kutupsal"} << polar;
    grid::Description square = keptLogLogPaper();
    square.kind = grid::Kind::SquareLines;
    // A kind without logarithmic scales has both counts at 0, whatever the preset held.
    square.decadesX = square.decadesY = 0;
    QTest::newRow("kareli beside kept log-log paper: no scales") << QStringList{"--preset", "Log-log", "--grid", "kareli"}
                                                                  << square;
}

void TestGridCli::presetIsTheStartingPoint()
{
    QFETCH(QStringList, options);
    QFETCH(grid::Description, expected);
    grid::Description iso;
    iso.kind = grid::Kind::Isometric;
    iso.color = 0x1f4e79;
    // All four presets are saved for each row, so the command also has to pick the right one by
    // name.
    const KeptPresets kept({{QStringLiteral("Kareli 5 mm"), keptGraphPaper()},
                            {QStringLiteral("İzometrik / ödev"), iso},
                            {QStringLiteral("Kutupsal"), keptPolarPaper()},
                            {QStringLiteral("Log-log"), keptLogLogPaper()}});
    QTemporaryDir dir;
    const QString path = dir.filePath("izgara.json");
    // The output path is absolute, so no working folder is given; the environment is what leads
    // the command to the presets above.
    const Run run = runExport(options + QStringList{"-o", path}, QString(), {}, kept.environment);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.err, QByteArray());
    const Result<std::vector<PreparedPage>> loaded = preparedfile::fromJson(readAll(path));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(loaded->size(), std::size_t(1));
    QVERIFY(loaded->front().Layers.front().Grid == expected);
}

void TestGridCli::presetsListedOneALine()
{
    {
        // An empty settings folder is still passed on, otherwise the user's own presets would be
        // listed. Having none is not an error: the exit code is 0 and nothing is printed.
        const KeptPresets none({});
        const Run run = runExport({"--list-presets"}, QString(), {}, none.environment);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray());
    }
    // Saved out of order on purpose, with names that a plain comparison of character codes would
    // sort differently.
    const KeptPresets kept({{QStringLiteral("Üçgen"), grid::Description{}},
                            {QStringLiteral("çizgili"), keptGraphPaper()},
                            {QStringLiteral("Kare 10"), grid::Description{}},
                            {QStringLiteral("Kare 5"), grid::Description{}}});
    QTemporaryDir dir;
    const Run run = runExport({"--list-presets"}, dir.path(), {}, kept.environment);
    QCOMPARE(run.exitCode, 0);
    // The order follows the Turkish alphabet and ignores case, so çizgili comes before Kare;
    // numbers count by value, which puts 5 before 10.
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("çizgili\nKare 5\nKare 10\nÜçgen\n"));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(entries(dir.path()), QStringList());
    // The template list is as before.
    const Run templatesList = runExport({"--list"}, QString(), {}, kept.environment);
    QCOMPARE(templatesList.exitCode, 0);
    // Presets and templates are separate lists, even when presets are present in the settings.
    QVERIFY(!templatesList.out.contains("Kare 10"));
}

void TestGridCli::presetRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("messageStart");   // after "noktavan-export: "
    // The expected text runs over the line break, so it also checks that the kept names are
    // introduced after the unknown one.
    QTest::newRow("unknown name") << QStringList{"--preset", "Kareli 7 mm", "-o", "x.pdf"}
                                  << "Bilinmeyen hazır ayar: \"Kareli 7 mm\"\nKayıtlı hazır ayarlar";
    // Preset names are matched with their letter case, unlike kinds, tones and paper sizes.
    QTest::newRow("name in another letter case") << QStringList{"--preset", "kareli 5 mm", "-o", "x.pdf"}
                                                 << "Bilinmeyen hazır ayar: \"kareli 5 mm\"";
    QTest::newRow("empty name") << QStringList{"--preset", "", "-o", "x.pdf"} << "Bilinmeyen hazır ayar: \"\"";
    QTest::newRow("with a template") << QStringList{"kare", "--preset", "Kareli 5 mm", "-o", "x.pdf"}
                                     << "--preset şablonun ve --from dosyasının yerine geçer";
    QTest::newRow("with the calibration sheet")
        << QStringList{"--calibration", "--preset", "Kareli 5 mm", "-o", "x.pdf"} << "--calibration şablonun";
    // The kind comes from the preset here, so options that do not suit it are refused just as if
    // --grid had been typed.
    QTest::newRow("line setting on the kept dot grid")
        << QStringList{"--preset", "Kare", "--line", "0.3", "-o", "x.pdf"} << "--line yalnızca çizgi ızgaralarında";
    // A value typed beside a preset passes through the same range check; 1 mm is under the 3 mm
    // limit for kareli.
    QTest::newRow("override out of range") << QStringList{"--preset", "Kareli 5 mm", "--pitch", "1mm", "-o", "x.pdf"}
                                           << "--pitch";
    QTest::newRow("listing with a preset") << QStringList{"--list-presets", "--preset", "Kareli 5 mm"}
                                           << "--list-presets başka bir seçenekle birlikte kullanılamaz.";
    QTest::newRow("listing with a name") << QStringList{"--list-presets", "kare"}
                                         << "--list-presets başka bir seçenekle birlikte kullanılamaz.";
}

void TestGridCli::presetRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, messageStart);
    // "Kare" is kept with an untouched description, a dot grid, which the row with --line depends
    // on.
    const KeptPresets kept({{QStringLiteral("Kareli 5 mm"), keptGraphPaper()}, {QStringLiteral("Kare"), grid::Description{}}});
    QTemporaryDir dir;
    const Run run = runExport(arguments, dir.path(), {}, kept.environment);
    QCOMPARE(run.exitCode, 2);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("noktavan-export: ") + messageStart), qPrintable(err));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(entries(dir.path()), QStringList());
}

// Written out instead of using a Qt Test main macro. The application object is created before the
// test and outlives it, and qExec returns the number of failed tests, so the process ends with 0
// when none failed.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestGridCli test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gridcli.moc"
