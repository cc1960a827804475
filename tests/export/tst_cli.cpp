// noktavan-export run as a subprocess: the list, every output format checked against the drawing
// rule, and every kind of failure with its exit code, message and (absent) output.

#include "exporters.h"
#include "files.h"
#include "grid.h"
#include "gridlayers.h"
#include "layeredpages.h"
#include "pdfmeasure.h"
#include "preparedfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace testfiles;
using namespace testsupport;

namespace {

// The help test and the JSON round trip walk this list, so a template missing here is skipped by
// both. The expected table in listsTemplates() is separate and has to be extended as well.
const QStringList kIds = {"kare", "izometrik", "kare-eksen", "izometrik-eksen", "bos"};

// The dot objects of a page (all its ellipses).
std::vector<const TfrxShapeView *> dotsOf(const PreparedPage &page)
{
    // The pointers lead into page.Objects, so the page must outlive the result and keep its
    // objects unchanged. They follow the order of the objects, which the PDF pitch check and the
    // SVG comparison rely on when they index dots.
    std::vector<const TfrxShapeView *> dots;
    for (const PageObject &object : page.Objects)
        if (const auto *shape = std::get_if<TfrxShapeView>(&object); shape && shape->Shape == ShapeKind::skEllipse)
            dots.push_back(shape);
    return dots;
}

// Gives the first object with this name, or null when there is none. The result points into the
// page. The axes test dereferences it directly, so the names used there must exist in the
// template.
const ViewBase *objectNamed(const PreparedPage &page, const QString &name)
{
    for (const PageObject &object : page.Objects)
        if (viewOf(object).Name == name)
            return &viewOf(object);
    return nullptr;
}

// Bounding box of the black pixels inside area.
QRect blackBounds(const QImage &image, const QRect &area)
{
    // Starts as a null rectangle: uniting it with the first black pixel gives that 1 x 1 pixel,
    // and an area without any black returns it still null, which equals no dot's box. Only exact
    // black counts, so a grey edge pixel does not widen the result.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// X1 and Y1 are the last pixels covered, not the ones after them, and this QRect constructor takes
// its second corner the same way. {38, 38, 43, 43} therefore becomes a 6 x 6 rectangle; passing
// differences as width and height would lose a row and a column.
QRect pixelRect(const DeviceBox &b) { return QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)); }

// Exceeding this file size makes writes fail with EFBIG instead of killing the child.
void limitFileSizeTo4K()
{
    // With the default action the signal would end the process at the first write over the limit.
    // An ignored signal, like the limit itself, stays in force across exec, so what is set before
    // the program starts also holds inside it.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft and the hard limit are equal, so an unprivileged process cannot raise its own limit
    // again.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs the command with a changed environment: each entry "NAME=value" sets, "NAME" removes.
Run runExportWith(const QStringList &arguments, const QStringList &changes, const QString &dir = QString())
{
    // Starts from the full environment of the test process, so variables not named in changes
    // reach the command as they are. The changes apply in order, and a later entry for the same
    // name wins.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &change : changes) {
        // Splits at the first equals sign, so a value may contain more of them.
        // "QT_QPA_PLATFORM=nonesuch" has it at index 15: the 15 characters before it are the name,
        // the rest from 16 on is the value. "DISPLAY" has none, gives -1 and is removed.
        if (const qsizetype equals = change.indexOf('='); equals > 0)
            environment.insert(change.left(equals), change.mid(equals + 1));
        else
            environment.remove(change);
    }
    return runExport(arguments, dir, {}, environment);
}

// What a terminal would obey in text: C0 controls but the line break, DEL, C1 controls and the
// bidirectional embeddings, overrides and isolates. Empty when there is none.
QString firstObeyed(const QString &text)
{
    for (const QChar c : text) {
        // Looking at single UTF-16 units is enough: all the ranges below lie under U+10000, and
        // the halves of a surrogate pair fall in none of them.
        const char16_t u = c.unicode();
        // Tab and carriage return are reported too, since the line feed is the one C0 control let
        // through. The result names the first hit with four hexadecimal digits: an escape
        // character gives "U+001b".
        if ((u < 0x20 && u != '\n') || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e)
            || (u >= 0x2066 && u <= 0x2069))
            return QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    return {};
}

} // namespace

// QtTest runs the private slots in the order declared here, once for each row when a slot of the
// same name ending in _data supplies rows. A test starts the program afresh and judges it by exit
// code, both output streams and the files left behind, so no program state passes from one test to
// the next.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void listsTemplates();
    void help();
    void version();
    void informationWinsOverTheRest_data();
    void informationWinsOverTheRest();
    void equivalentForms_data();
    void equivalentForms();
    void jsonListsTemplateObjects_data();
    void jsonListsTemplateObjects();
    void componentNameSelectsTemplate();
    void templateNamesInAnyCase_data();
    void templateNamesInAnyCase();
    void unknownTemplateListsValidNames_data();
    void unknownTemplateListsValidNames();

    void pngDefaultIs300Dpi();
    void pngKareDotBoxes();
    void pngKare600FollowsRule();
    void pngAxesBarsSolidAndReachIntoMargin();
    void pngBlankPageAllWhite();
    void standardOutput_data();
    void standardOutput();

    void pdfTrueScaleA4NoPrintScaling();
    void svgTrueSizeAndDots();

    void fromSavedFile();
    void noAnswersIsThePupilsCopy();
    void fromMalformedFiles_data();
    void fromMalformedFiles();
    void fromSomethingElseSaysSoFirst_data();
    void fromSomethingElseSaysSoFirst();
    void usageErrors_data();
    void usageErrors();
    void unwritableOutput_data();
    void unwritableOutput();
    void failedOverwriteKeepsOldFile_data();
    void failedOverwriteKeepsOldFile();
    void outsideTextShownEscaped_data();
    void outsideTextShownEscaped();
    void sessionPlatformIgnored_data();
    void sessionPlatformIgnored();

private:
    // Shared by all tests and removed with the object, so files from different tests need
    // different names. Tests that check the exact contents of a folder make their own temporary
    // one instead, because here the files of earlier tests would be counted.
    QTemporaryDir m_dir;
};

void TestCli::initTestCase()
{
    // A failure in this slot makes QtTest skip the test functions, so a missing executable is
    // reported once and not again for each test and row.
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(NOKTAVAN_EXPORT_EXE), NOKTAVAN_EXPORT_EXE);
}

void TestCli::listsTemplates()
{
    const Run run = runExport({"--list"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Decoded before any column is measured: "İ" and "ş" take two bytes each in UTF-8, so
    // positions counted in bytes would differ between rows that line up on screen. Skipping empty
    // parts drops the empty piece after the last line break.
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    // caption, id, component, object count
    const QList<QStringList> expected = {
        {"Kare", "kare", "frxReport1", "875"},
        {"İzometrik", "izometrik", "frxReport2", "1272"},
        {"Kare + Koordinat Ekseni", "kare-eksen", "frxReport3", "881"},
        {"İzometrik + Koordinat Ekseni", "izometrik-eksen", "frxReport4", "1303"},
        {"Boş sayfa", "bos", "frxReport5", "1"},
    };
    // Has to come before front(), back() and the indexing below. QCOMPARE returns from the test on
    // a mismatch, so an empty or short list stops here.
    QCOMPARE(lines.size(), expected.size());
    // The id column is taken from the last row. The spaces around "bos" make it match a whole
    // word, and adding 1 steps over the leading space to the first letter of the id.
    const qsizetype idColumn = lines.back().indexOf(" bos ") + 1;
    const qsizetype componentColumn = lines.front().indexOf("frxReport");
    for (int i = 0; i < lines.size(); ++i) {
        // The two spaces after the caption mark its end, so the row "Kare" cannot be satisfied by
        // "Kare + Koordinat Ekseni", where a single space and a plus sign follow.
        QVERIFY2(lines[i].startsWith(expected[i][0] + "  "), qPrintable(lines[i]));
        // Collapses the padding, so the first row from the id on must read "kare frxReport1 875".
        // An id that began left of the shared column would lose its first letters and fail.
        QCOMPARE(lines[i].mid(idColumn).simplified(), expected[i].mid(1).join(' '));   // aligned columns
        QCOMPARE(lines[i].indexOf("frxReport"), componentColumn);
    }
}

void TestCli::help()
{
    const Run run = runExport({"--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("Kullanım"));
    for (const char *option : {"--print", "--printer YAZICI", "--copies N", "--version"})
        QVERIFY2(run.out.contains(option), option);
    // The output is kept as raw bytes, so the ids are converted to UTF-8 before the search.
    for (const QString &id : kIds)
        QVERIFY(run.out.contains(id.toUtf8()));
    QCOMPARE(run.err, QByteArray());
}

void TestCli::version()
{
    const Run run = runExport({"--version"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Asks for three numeric parts but not for particular numbers, so raising the program's
    // version leaves the test passing.
    QVERIFY2(QRegularExpression("^noktavan-export \\d+\\.\\d+\\.\\d+\n$").match(QString::fromUtf8(run.out)).hasMatch(),
             run.out.constData());
}

// Together the rows fix a ranking: help beats version, version beats the list, and each of help
// and version beats an export. The winning switch stands last in the mixed rows. The list is
// recognised by its first caption, "Kare ".
void TestCli::informationWinsOverTheRest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("outputStart");
    QTest::newRow("--help with an export") << QStringList{"kare", "-o", "x.png", "--help"} << QByteArray("Kullanım");
    QTest::newRow("-h twice") << QStringList{"-h", "--help"} << QByteArray("Kullanım");
    QTest::newRow("--help over --version") << QStringList{"--version", "--help"} << QByteArray("Kullanım");
    QTest::newRow("--version with an export") << QStringList{"kare", "-o", "x.png", "--version"}
                                              << QByteArray("noktavan-export ");
    QTest::newRow("--version over --list") << QStringList{"--list", "--version"} << QByteArray("noktavan-export ");
    QTest::newRow("--list twice") << QStringList{"--list", "--list"} << QByteArray("Kare ");
}

// --help and --version print and stop, whatever else is given; a repeated switch counts once.
void TestCli::informationWinsOverTheRest()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, outputStart);
    // The program runs inside an empty folder, so the relative x.png of some rows would show up in
    // the final check if the export were carried out after all.
    QTemporaryDir dir;
    const Run run = runExport(arguments, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY2(run.out.startsWith(outputStart), run.out.constData());
    QCOMPARE(entries(dir.path()), QStringList());
}

// Each row has to ask for the same thing as the reference run: the kare template as PNG at 48 dpi.
// A row with another template or resolution would fail however well it was parsed.
void TestCli::equivalentForms_data()
{
    QTest::addColumn<QStringList>("arguments");   // OUT stands for the output file
    QTest::newRow("values after =") << QStringList{"kare", "--output=OUT", "--dpi=48"};
    QTest::newRow("options before the template") << QStringList{"--dpi", "48", "-o", "OUT", "kare"};
    QTest::newRow("template after --") << QStringList{"-o", "OUT", "--dpi", "48", "--", "kare"};
    QTest::newRow("-o joined to its value") << QStringList{"kare", "-oOUT", "--dpi", "48"};
    QTest::newRow("-o=") << QStringList{"kare", "-o=OUT", "--dpi", "48"};
    QTest::newRow("component name, --format=") << QStringList{"frxReport1", "-o", "OUT", "--format=png", "--dpi", "48"};
}

// Every way of writing the same request writes the same file.
void TestCli::equivalentForms()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString reference = dir.filePath("reference.png");
    QCOMPARE(runExport({"kare", "-o", reference, "--dpi", "48"}).exitCode, 0);
    const QString out = dir.filePath("x.png");
    // Replaces OUT inside the argument, not just when it is the whole of it, so "-oOUT" and
    // "--output=OUT" get the path too. The loop variable is a reference, because the changes must
    // reach the list passed to the program.
    for (QString &argument : arguments)
        argument.replace("OUT", out);
    const Run run = runExport(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Compares bytes, not pixels, so the PNG writer may put nothing into the file that changes
    // from run to run, such as a time.
    QCOMPARE(readAll(out), readAll(reference));
    // Also shows that neither run left a temporary file beside its result.
    QCOMPARE(entries(dir.path()), QStringList({"reference.png", "x.png"}));
}

void TestCli::jsonListsTemplateObjects_data()
{
    QTest::addColumn<QString>("id");
    for (const QString &id : kIds)
        QTest::newRow(qPrintable(id)) << id;
}

// The file holds exactly the template's prepared page: objects, names, order, margins.
void TestCli::jsonListsTemplateObjects()
{
    QFETCH(QString, id);
    const QString path = m_dir.filePath(id + ".json");
    const Run run = runExport({id, "-o", path});
    QCOMPARE(run.exitCode, 0);
    // The file is read back with the library's own loader, and the result is checked for success
    // before the page is taken out of it.
    const Result<std::vector<PreparedPage>> loaded = preparedfile::fromJson(readAll(path));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(loaded->size(), std::size_t(1));
    const PreparedPage expected = templatePage(id);
    const PreparedPage &page = loaded->front();
    QCOMPARE(page.Objects.size(), expected.Objects.size());
    // The counts are already known to be equal, so one index serves both pages. Comparing names
    // one by one lets a failure show which object is missing or out of order.
    for (std::size_t i = 0; i < page.Objects.size(); ++i)
        QCOMPARE(viewOf(page.Objects[i]).Name, viewOf(expected.Objects[i]).Name);
    QCOMPARE(page.LeftMargin, expected.LeftMargin);
    QCOMPARE(page.TopMargin, expected.TopMargin);
    QCOMPARE(page.RightMargin, expected.RightMargin);
    QCOMPARE(page.BottomMargin, expected.BottomMargin);
    // Compares the pages as a whole, beyond the names and margins above. It comes last because its
    // failure says just that the pages differ, while the earlier checks print the two values.
    QVERIFY(page == expected);
}

void TestCli::componentNameSelectsTemplate()
{
    const QString byId = m_dir.filePath("by-id.png");
    const QString byComponent = m_dir.filePath("by-component.png");
    // Neither run gives --dpi, so both must arrive at the same default for the files to be equal
    // byte for byte.
    QCOMPARE(runExport({"izometrik", "-o", byId}).exitCode, 0);
    QCOMPARE(runExport({"frxReport2", "-o", byComponent}).exitCode, 0);
    QCOMPARE(readAll(byComponent), readAll(byId));
}

void TestCli::templateNamesInAnyCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("caption") << "Kare" << "kare";
    QTest::newRow("caption with İ") << "İzometrik" << "izometrik";
    QTest::newRow("capitals, I for İ") << "IZOMETRIK" << "izometrik";
    QTest::newRow("id in capitals") << "KARE-EKSEN" << "kare-eksen";
    QTest::newRow("ş") << "boş" << "bos";
    QTest::newRow("Ş at the start of a caption") << "Boş" << "bos";
    QTest::newRow("main window caption") << "İzometrik + Koordinat Ekseni" << "izometrik-eksen";
    QTest::newRow("component in lower case") << "frxreport3" << "kare-eksen";
}

// Every way of naming a template writes the same file as its id.
void TestCli::templateNamesInAnyCase()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QTemporaryDir dir;
    // JSON holds the page itself, so equal files mean that the same template was chosen, without
    // drawing anything.
    QCOMPARE(runExport({id, "-o", dir.filePath("id.json")}).exitCode, 0);
    const Run run = runExport({name, "-o", dir.filePath("name.json")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(readAll(dir.filePath("name.json")), readAll(dir.filePath("id.json")));
}

void TestCli::unknownTemplateListsValidNames_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");
    QTest::newRow("export") << QStringList{"noktalar", "-o", "x.png"} << "noktalar";
    // Here the name must be refused before anything is printed, with the same message as for an
    // export.
    QTest::newRow("print") << QStringList{"Üçgen", "--print"} << "Üçgen";
    QTest::newRow("a part of a name") << QStringList{"izo", "-o", "x.pdf"} << "izo";
    // After "--" the word is no longer an option, so it is looked up as a template and reported as
    // an unknown one instead of printing the list.
    QTest::newRow("option after --") << QStringList{"-o", "x.png", "--", "--list"} << "--list";
}

// Exit 2, the name and the valid ones (captions with their ids), without the whole help; no file.
void TestCli::unknownTemplateListsValidNames()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const Run run = runExport(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("noktavan-export: Bilinmeyen şablon: \"%1\"\n").arg(name)), qPrintable(err));
    // Walks the library's own table instead of a fixed list, so a template added there is expected
    // in the message without a change here.
    for (const templates::TemplateInfo &info : templates::all())
        QVERIFY2(err.contains(QStringLiteral("\"%1\" (%2)\n").arg(info.caption(), QLatin1String(info.id))), qPrintable(err));
    QVERIFY2(!err.contains("Kullanım") && !err.contains("--dpi"), qPrintable(err));
    // The message ends with one line break and no blank line after it.
    QVERIFY(err.endsWith("\n") && !err.endsWith("\n\n"));
    QCOMPARE(entries(dir.path()), QStringList());
}

// Without --dpi a PNG is print quality, 300 dpi: the whole sheet as the rule draws it at that
// resolution, the same file --dpi 300 writes.
void TestCli::pngDefaultIs300Dpi()
{
    // Fixes the constant itself, because the sizes below and the text looked for in the help are
    // written out for 300.
    QCOMPARE(exporters::kDefaultDpi, 300);
    QTemporaryDir dir;
    const QString path = dir.filePath("k.png");
    const Run run = runExport({"kare-eksen", "-o", path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QImage image(path);
    // 210 / 25.4 x 300 is 2480.3 and 297 / 25.4 x 300 is 3507.9, each rounded to the nearest
    // pixel.
    QCOMPARE(image.size(), QSize(2480, 3508));   // A4: 210 x 297 mm at 300 dpi
    // PNG stores the resolution as whole pixels per metre: 300 dpi becomes 11811, which converts
    // back to 299.9994. Without rounding, the comparison with 300 would fail.
    QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);
    QCOMPARE(differingPixels(image.convertToFormat(QImage::Format_RGB32), referenceSheet(templatePage("kare-eksen"), 300)),
             qint64(0));
    QCOMPARE(runExport({"kare-eksen", "-o", dir.filePath("k300.png"), "--dpi", "300"}).exitCode, 0);
    QCOMPARE(readAll(path), readAll(dir.filePath("k300.png")));
    QVERIFY(runExport({"--help"}).out.contains("(varsayılan 300: baskı kalitesi"));
}

// Every dot covers exactly the box the rule gives; nothing is drawn anywhere else.
void TestCli::pngKareDotBoxes()
{
    const QString path = m_dir.filePath("k.png");
    const Run run = runExport({"kare", "-o", path, "--dpi", "96"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    // At 96 dpi A4 measures 793.7 x 1122.5 pixels, which rounds to this size.
    QCOMPARE(image.size(), QSize(794, 1123));
    const PreparedPage page = templatePage("kare");
    const RenderParams params = sheetParams(page, 96);
    const auto dots = dotsOf(page);
    QCOMPARE(dots.size(), std::size_t(875));
    QCOMPARE(deviceBox(*dots.front(), params), (DeviceBox{38, 38, 43, 43}));
    // A mask with one bit for each pixel, set wherever some dot's box lies. A new QImage has
    // undefined contents, so it is cleared before use.
    QImage covered(image.size(), QImage::Format_Mono);
    covered.fill(0);
    for (const TfrxShapeView *dot : dots) {
        const QRect box = pixelRect(deviceBox(*dot, params));
        QCOMPARE(box.size(), QSize(6, 6));
        // Searches three pixels beyond the box on every side, so ink that spills over widens the
        // bounds and fails, as does a dot that stops short of an edge. Neighbouring dots are
        // 7.9375 mm apart, 30 pixels at this resolution, so none reaches into the searched area.
        QCOMPARE(blackBounds(image, box.adjusted(-3, -3, 3, 3)), box);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                covered.setPixel(x, y, 1);
    }
    // Outside the boxes every pixel must be white. Inside them nothing is asked here, since the
    // corners around a round dot are not black; the comparison with the reference sheet below
    // settles those.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!covered.pixelIndex(x, y))
                QVERIFY2(image.pixel(x, y) == qRgb(255, 255, 255), qPrintable(QString("%1,%2").arg(x).arg(y)));
    QCOMPARE(differingPixels(image, referenceSheet(page, 96)), qint64(0));
}

// At 600 dpi the boxes follow the rule at scale 6.25; the whole sheet is the rule's to the pixel.
void TestCli::pngKare600FollowsRule()
{
    const QString path = m_dir.filePath("k600.png");
    QCOMPARE(runExport({"kare", "-o", path, "--dpi", "600"}).exitCode, 0);
    // Decoded at four bytes a pixel, 4961 x 7016 comes to about 139 million bytes, or 133 MB in
    // units of 1024 x 1024. Loading it depends on the raised limit in main(); without that the
    // image would be null and the size check would fail.
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(4961, 7016));
    const PreparedPage page = templatePage("kare");
    const RenderParams params = sheetParams(page, 600);
    // Layout units are 1/96 inch, so the scale is 600 / 96. The value is exact in binary, with no
    // rounding to allow for.
    QCOMPARE(params.scaleX, 6.25);
    for (const TfrxShapeView *dot : dotsOf(page)) {
        const QRect box = pixelRect(deviceBox(*dot, params));
        QCOMPARE(blackBounds(image, box.adjusted(-3, -3, 3, 3)), box);
    }
    QCOMPARE(differingPixels(image, referenceSheet(page, 600)), qint64(0));
}

void TestCli::pngAxesBarsSolidAndReachIntoMargin()
{
    const QString path = m_dir.filePath("ke.png");
    QCOMPARE(runExport({"kare-eksen", "-o", path, "--dpi", "96"}).exitCode, 0);
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    const PreparedPage page = templatePage("kare-eksen");
    const RenderParams params = sheetParams(page, 96);
    // The pixel row of the top margin's corner. The rows above it belong to the margin, where the
    // upper ends of the axes must still be drawn.
    const int marginRow = qRound(params.origin.y());
    QCOMPARE(marginRow, 38);
    for (const char *name : {"Shape1051", "Shape1052"}) {
        // Tests each pixel of the box, not just its bounds: a bar drawn as an outline or with a
        // gap would have the right bounds and still be wrong.
        const QRect box = pixelRect(deviceBox(*objectNamed(page, name), params));
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                QVERIFY2(image.pixel(x, y) == qRgb(0, 0, 0), name);
    }
    // Top -5: the vertical bar and Line1 start 5 layout units above the margin corner.
    const DeviceBox bar = deviceBox(*objectNamed(page, "Shape1051"), params);
    const DeviceBox line = deviceBox(*objectNamed(page, "Line1"), params);
    // At 96 dpi one layout unit is one pixel, so 5 units above the margin corner at row 38 is row
    // 33.
    QCOMPARE(bar.Y, 33);
    QCOMPARE(line.Y, 33);
    // Rows 33 to 37 lie inside the margin. They would stay white if the drawing were clipped to
    // the printable area.
    for (int y = 33; y < marginRow; ++y) {
        for (int x = bar.X; x <= bar.X1; ++x)
            QCOMPARE(image.pixel(x, y), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(line.X, y), qRgb(0, 0, 0));
    }
    // One row higher the paper must be white again, so the bar starts at 33 and not earlier.
    QCOMPARE(image.pixel(bar.X, 32), qRgb(255, 255, 255));
    QCOMPARE(differingPixels(image, referenceSheet(page, 96)), qint64(0));
}

void TestCli::pngBlankPageAllWhite()
{
    const QString path = m_dir.filePath("bos.png");
    QCOMPARE(runExport({"bos", "-o", path}).exitCode, 0);
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    // No --dpi is given, so the sheet has the default 300 dpi size. The template has one object
    // according to --list, yet no pixel of it may show.
    QCOMPARE(image.size(), QSize(2480, 3508));
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(differingPixels(image, white), qint64(0));
}

void TestCli::standardOutput_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"pdf", "png", "svg", "json"})
        QTest::newRow(format) << format;
}

// "-" writes the file's bytes to standard output and nothing else.
void TestCli::standardOutput()
{
    QFETCH(QString, format);
    const QString path = m_dir.filePath("stdout." + format);
    QCOMPARE(runExport({"kare-eksen", "-o", path}).exitCode, 0);
    // Runs with the shared folder as its working directory, so that a file mistakenly named "-"
    // would be created where the last check looks for it.
    const Run run = runExport({"kare-eksen", "-o", "-", "--format", format}, m_dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QByteArray file = readAll(path);
    if (format == "pdf") {   // the creation date differs
        QVERIFY(run.out.startsWith("%PDF-1.4"));
        // The date has a fixed width, so two PDFs of the same page keep the same length even when
        // their bytes differ.
        QCOMPARE(run.out.size(), file.size());
    } else {
        QCOMPARE(run.out, file);
    }
    QVERIFY(!QFile::exists(m_dir.filePath("-")));
}

void TestCli::pdfTrueScaleA4NoPrintScaling()
{
    const QString path = m_dir.filePath("k.pdf");
    QCOMPARE(runExport({"kare", "-o", path}).exitCode, 0);

    const Run info = runTool("pdfinfo", {path});
    QCOMPARE(info.exitCode, 0);
    QVERIFY2(info.out.contains("Page size:       595 x 842 pts (A4)"), info.out.constData());
    QVERIFY(info.out.contains("Pages:           1"));

    const Run check = runTool("qpdf", {"--check", path});
    QCOMPARE(check.exitCode, 0);
    QVERIFY(check.out.contains("No syntax or stream encoding errors found"));
    // The catalog has no fixed object number, so it is looked up through the trailer: "/Root 1 0
    // R", for example, would lead to object 1.
    const Run trailer = runTool("qpdf", {"--show-object=trailer", path});
    const QRegularExpressionMatch root =
        QRegularExpression("/Root (\\d+) 0 R").match(QString::fromLatin1(trailer.out));
    QVERIFY2(root.hasMatch(), trailer.out.constData());
    const Run catalog = runTool("qpdf", {"--show-object=" + root.captured(1), path});
    QVERIFY2(catalog.out.contains("/Type /Catalog"), catalog.out.constData());
    // PrintScaling None asks a viewer not to fit the page to the printer's printable area when it
    // prints, which would change the distance between the dots. The spaces are those of qpdf's own
    // output, so the text has to match exactly.
    QVERIFY2(catalog.out.contains("/ViewerPreferences << /PrintScaling /None >>"), catalog.out.constData());

    // Rasterised at 300 dpi, each dot's centre lies where the true-size page puts it.
    const QString prefix = m_dir.filePath("kpdf");
    // With -singlefile the result is named after the prefix without a page number, and -gray makes
    // it a .pgm file, the name loaded next.
    QCOMPARE(runTool("pdftoppm", {"-r", "300", "-gray", "-singlefile", path, prefix}).exitCode, 0);
    const QImage raster(prefix + ".pgm");
    // Qt writes A4 as 595 x 842 pt; pdftoppm rounds 842 pt at 300 dpi (3508.3 px) up.
    QCOMPARE(raster.size(), QSize(2480, 3509));
    const PreparedPage page = templatePage("kare");
    // Pixels for each layout unit of 1/96 inch: 3.125 at 300 dpi.
    const double perLayoutUnit = 300.0 / 96.0;
    const double marginX = units::mmToLayout(page.LeftMargin);
    const double marginY = units::mmToLayout(page.TopMargin);
    std::vector<QPointF> centres;
    for (const TfrxShapeView *dot : dotsOf(page)) {
        const QPointF expected((marginX + dot->Left + dot->Width / 2) * perLayoutUnit,
                               (marginY + dot->Top + dot->Height / 2) * perLayoutUnit);
        double sum = 0, sx = 0, sy = 0;
        // A window of 29 x 29 pixels around the expected centre. It holds the whole dot with room
        // to spare, while the next dot is 93.75 pixels away and cannot pull the average to its
        // side.
        for (int y = int(expected.y()) - 14; y <= int(expected.y()) + 14; ++y)
            for (int x = int(expected.x()) - 14; x <= int(expected.x()) + 14; ++x) {
                // White counts 0 and black 255, so a half-covered edge pixel adds its share and
                // the centre comes out finer than a whole pixel.
                const double ink = 255 - qGray(raster.pixel(x, y));
                sum += ink;
                // Pixel x covers the span from x to x + 1, so its ink is placed in the middle.
                // Without the half, every centre would come out half a pixel too far left.
                sx += ink * (x + 0.5);
                sy += ink * (y + 0.5);
            }
        // Asks for the ink of at least 100 black pixels; a disc 15 pixels across has about 177. It
        // also keeps the division below away from zero when a dot is missing.
        QVERIFY2(sum > 100 * 255, qPrintable(dot->Name));   // a dot of about 15 px across
        const QPointF centre(sx / sum, sy / sum);
        // One pixel at 300 dpi is about 0.085 mm, so a dot may be off by no more than that in
        // either direction.
        QVERIFY2(std::abs(centre.x() - expected.x()) <= 1.0 && std::abs(centre.y() - expected.y()) <= 1.0,
                 qPrintable(QString("%1 at %2,%3, expected %4,%5")
                                .arg(dot->Name).arg(centre.x()).arg(centre.y()).arg(expected.x()).arg(expected.y())));
        centres.push_back(centre);
    }
    // Columns 0 and 23 of the first row are 23 pitches apart: 23 x 7.9375 mm.
    const double pitchMm = (centres[23].x() - centres[0].x()) / 23 / 300 * 25.4;
    // Measuring over 23 pitches divides the reading error by 23: one pixel of error in the
    // distance changes the pitch by about 0.0037 mm, within the tolerance.
    QVERIFY2(std::abs(pitchMm - 7.9375) < 0.005, qPrintable(QString::number(pitchMm)));
    // Despite the plain name this is a difference: the measured centre of the first dot from the
    // left edge of the sheet, less the margin and half a dot of 5 units. A page scaled or shifted
    // as a whole would show here.
    const double firstDotMm = (centres[0].x() / 300 * 25.4) - units::layoutToMm(marginX + 2.5);
    QVERIFY2(std::abs(firstDotMm) < 0.1, qPrintable(QString::number(firstDotMm)));
}

// 0.1 mm user units: A4 is 2100 x 2970, and each dot's outline path spans its rule box at 254 dpi.
void TestCli::svgTrueSizeAndDots()
{
    const QString path = m_dir.filePath("k.svg");
    QCOMPARE(runExport({"kare", "-o", path}).exitCode, 0);
    const QByteArray svg = readAll(path);
    QVERIFY(svg.contains("width=\"210mm\" height=\"297mm\""));
    QVERIFY(svg.contains("viewBox=\"0 0 2100 2970\""));

    QXmlStreamReader xml(svg);
    QList<QRectF> paths;
    // Counted to make sure there are none: neither a background nor any other rectangle may be in
    // the drawing.
    int rects = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("rect"))
            ++rects;
        if (xml.name() != QLatin1String("path"))
            continue;
        // Limits that the first coordinate replaces. A path without coordinates would keep them
        // and give a rectangle turned inside out, which matches no dot.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        const QString d = xml.attributes().value("d").toString();
        static const QRegularExpression pair("(-?[\\d.]+),(-?[\\d.]+)");
        // Takes every "x,y" pair in the path data, control points of curves included, and widens
        // the bounds by each. Command letters are passed over.
        for (const QRegularExpressionMatch &m : pair.globalMatch(d)) {
            const double x = m.captured(1).toDouble();
            const double y = m.captured(2).toDouble();
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        paths.append(QRectF(QPointF(left, top), QPointF(right, bottom)));
    }
    // The reading loop also ends when the XML is broken, so without this check a damaged file
    // would look like one with fewer paths.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(rects, 0);
    const PreparedPage page = templatePage("kare");
    const auto dots = dotsOf(page);
    // Each dot, outline and fill of one colour: one shape, the whole box.
    QCOMPARE(paths.size(), qsizetype(dots.size()));
    // At 254 dpi one pixel is 0.1 mm, the same as one unit of the SVG, so device boxes compare
    // with path coordinates directly.
    const RenderParams params = sheetParams(page, 254);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const DeviceBox b = deviceBox(*dots[i], params);
        // Pairs by index, so the paths must stand in the order of the page's objects. A device box
        // names its last pixel while a path runs to that pixel's far edge, hence the 1: the first
        // dot covers 100 to 113 and its path ends at 114, which gives the width of 14 checked
        // below.
        QCOMPARE(paths[qsizetype(i)], QRectF(QPointF(b.X, b.Y), QPointF(b.X1 + 1, b.Y1 + 1)));
    }
    QCOMPARE(paths.front(), QRectF(100, 100, 14, 14));
}

void TestCli::fromSavedFile()
{
    const QString saved = m_dir.filePath("iki.noktavan");
    // An empty error text means that the file was saved. The page order matters, as the numbered
    // files below follow it.
    QCOMPARE(preparedfile::save(saved, {templatePage("kare"), templatePage("kare-eksen")}).error(), QString());
    const QString out = m_dir.filePath("kaydedilen.png");
    const Run run = runExport({"--from", saved, "-o", out, "--dpi", "96"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(differingPixels(QImage(m_dir.filePath("kaydedilen-1.png")), referenceSheet(templatePage("kare"), 96)),
             qint64(0));
    QCOMPARE(differingPixels(QImage(m_dir.filePath("kaydedilen-2.png")),
                             referenceSheet(templatePage("kare-eksen"), 96)),
             qint64(0));
    // Several pages as PNG go to files numbered from 1, and the name as given is not written at
    // all.
    QVERIFY(!QFile::exists(out));

    // A PDF can hold both pages, so here the name is used as given.
    const Run pdf = runExport({"--from", saved, "-o", m_dir.filePath("kaydedilen.pdf")});
    QCOMPARE(pdf.exitCode, 0);
    QVERIFY(runTool("pdfinfo", {m_dir.filePath("kaydedilen.pdf")}).out.contains("Pages:           2"));

    const Run toStdout = runExport({"--from", saved, "-o", "-", "--format", "png"});
    // Exit 1 and not 2: the command line is well formed, and the request fails because two PNG
    // images cannot go to one stream. Nothing may be written before that is noticed.
    QCOMPARE(toStdout.exitCode, 1);
    QCOMPARE(toStdout.out, QByteArray());
    QVERIFY2(QString::fromUtf8(toStdout.err).contains("standart çıktıya yazılamaz"), toStdout.err.constData());
}

// With --no-answers the shapes marked as answers are left out, the rest drawn as without it.
void TestCli::noAnswersIsThePupilsCopy()
{
    grid::Description dots;
    dots.paperSize = paper::kA5;
    PreparedPage page;
    // Assigns just the paper part that PreparedPage inherits; its layers and objects are left
    // alone.
    static_cast<PaperSettings &>(page) = gridlayers::paperOf(dots);
    Result<GridLayer> layer = gridlayers::wholeSheetLayer(dots);
    QVERIFY(layer.ok());
    page.Layers.push_back(std::move(layer).value());
    Shape question, answer;
    question.Kind = answer.Kind = shapes::Kind::Segment;
    question.Points = {{-4, -2}, {4, 2}};
    // The answer crosses the question, in another colour, so leaving it out changes the picture.
    answer.Points = {{-4, 2}, {4, -2}};
    answer.Colour = shapes::Colour::Red;
    answer.Answer = true;
    page.Layers.front().Shapes = {question, answer};
    // Comes after the shapes are put in the layer and before the page is saved or drawn, so that
    // both work from the finished page.
    gridlayers::buildShapes(page.Layers.front(), page);
    const QString saved = m_dir.filePath("cevapli.noktavan");
    QCOMPARE(preparedfile::save(saved, {page}).error(), QString());

    const PreparedPage pupils = gridlayers::withoutAnswers(page);
    QCOMPARE(pupils.Layers.front().Shapes, std::vector<Shape>{question});
    // The same saved file is exported twice: without the option it must match the full page, with
    // it the page without answers. Both expected sheets are drawn in the test process from its own
    // pages.
    for (const auto &[option, expected] : {std::pair{QStringList{}, page}, std::pair{QStringList{"--no-answers"}, pupils}}) {
        const QString out = m_dir.filePath(option.isEmpty() ? "cevapli.png" : "ogrenci.png");
        const Run run = runExport(QStringList{"--from", saved, "-o", out, "--dpi", "96"} + option);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(differingPixels(QImage(out), referenceSheet(expected, 96)), qint64(0));
    }
    // Guards the comparisons above: if the answer drew nothing, both would pass with identical
    // pictures.
    QVERIFY(differingPixels(QImage(m_dir.filePath("cevapli.png")), QImage(m_dir.filePath("ogrenci.png"))) > 0);
}

void TestCli::fromMalformedFiles_data()
{
    QTest::addColumn<QByteArray>("contents");   // "<none>": no file; "<dir>": a folder
    // Rows that need a nearly correct file are cut or altered from this one, so they differ from a
    // loadable file in one respect. It is const, and replace() works on a fresh copy each time.
    const QByteArray good = preparedfile::toJson({templatePage("kare-eksen")});
    QTest::newRow("missing") << QByteArray("<none>");
    QTest::newRow("a folder") << QByteArray("<dir>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("Kare\n");
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("a JSON array") << QByteArray("[1, 2, 3]");
    QTest::newRow("other format") << QByteArray(good).replace("noktavan-prepared-report", "something-else");
    QTest::newRow("version 99") << QByteArray(R"({"format": "noktavan-prepared-report", "version": 99, "pages": []})");
    QTest::newRow("no pages") << QByteArray(R"({"format": "noktavan-prepared-report", "version": 1, "pages": []})");
    QTest::newRow("pages not a list") << QByteArray(R"({"format": "noktavan-prepared-report", "version": 1, "pages": 5})");
    QTest::newRow("page not an object") << QByteArray(R"({"format": "noktavan-prepared-report", "version": 1, "pages": [7]})");
    QTest::newRow("bad colour") << QByteArray(good).replace("clBlack", "clPurple");
    // The length is given because the bytes contain zeros: without it QByteArray would stop at the
    // first one and hold 8 bytes instead of 11.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
}

// Each bad input: exit 1, the loader's own message, no output file, no crash.
void TestCli::fromMalformedFiles()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString input = dir.filePath("bozuk.noktavan");
    if (contents == "<dir>")
        QVERIFY(QDir().mkdir(input));
    else if (contents != "<none>")
        QVERIFY(writeAll(input, contents));
    // The expected text comes from the loader itself. The test therefore checks that the command
    // passes the message on, not how it is worded.
    const QString expected = preparedfile::load(input).error();
    // Needed because every text contains the empty one: if the loader accepted the file, the
    // message check below would pass without testing anything.
    QVERIFY(!expected.isEmpty());
    for (const char *out : {"x.png", "x.pdf"}) {
        const Run run = runExport({"--from", input, "-o", dir.filePath(out)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(dir.filePath(out)));
    }
}

void TestCli::fromSomethingElseSaysSoFirst_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("detail");   // in the lines after the first
    const QByteArray good = preparedfile::toJson({templatePage("kare")});
    QTest::newRow("PDF") << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n") << "JSON metni değil";
    // Sixteen bytes are given explicitly, as in the row for binary data, because zeros stand in
    // the middle.
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "1. bayt";
    QTest::newRow("empty") << QByteArray() << "boş";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "bayt civarında";
    QTest::newRow("JSON of another program") << QByteArray(R"({"ad": "ödev"})") << "\"format\"";
}

// A plain first line, then the file's name and what is wrong.
void TestCli::fromSomethingElseSaysSoFirst()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, detail);
    // The rows share this name and each overwrites the file of the one before.
    const QString input = m_dir.filePath("belge.noktavan");
    QVERIFY(writeAll(input, contents));
    const Run run = runExport({"--from", input, "-o", m_dir.filePath("x.pdf")});
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = QString::fromUtf8(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, run.err.constData());
    QCOMPARE(lines.at(0), "noktavan-export: " + QString::fromUtf8(preparedfile::kNotAPage));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("\"%1\" açılamadı.").arg(input)), run.err.constData());
    // The detail may stand in any line after the first, so those lines are joined again before the
    // search. Searching the whole message could find it in the first line, where it does not
    // belong.
    QVERIFY2(lines.mid(1).join(QLatin1Char('\n')).contains(detail), run.err.constData());
    QVERIFY(!QFile::exists(m_dir.filePath("x.pdf")));
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("nothing") << QStringList{} << "Şablon ya da --from";
    QTest::newRow("unknown option") << QStringList{"kare", "-o", "x.png", "--renk"} << "Bilinmeyen seçenek: --renk";
    QTest::newRow("missing -o") << QStringList{"kare"} << "-o";
    QTest::newRow("-o without value") << QStringList{"kare", "-o"} << "bir değer ister";
    QTest::newRow("template and --from") << QStringList{"kare", "--from", "a.noktavan", "-o", "x.png"} << "yalnızca birini";
    QTest::newRow("two templates") << QStringList{"kare", "bos", "-o", "x.png"} << "Birden çok şablon";
    QTest::newRow("unknown format") << QStringList{"kare", "-o", "x.png", "--format", "gif"} << "Bilinmeyen biçim: gif";
    QTest::newRow("no extension") << QStringList{"kare", "-o", "x"} << "--format";
    QTest::newRow("unknown extension") << QStringList{"kare", "-o", "x.jpg"} << "--format";
    QTest::newRow("stdout without format") << QStringList{"kare", "-o", "-"} << "--format";
    QTest::newRow("dpi 0") << QStringList{"kare", "-o", "x.png", "--dpi", "0"} << "--dpi";
    QTest::newRow("dpi 2401") << QStringList{"kare", "-o", "x.png", "--dpi", "2401"} << "--dpi";
    QTest::newRow("dpi not a number") << QStringList{"kare", "-o", "x.png", "--dpi=yüksek"} << "--dpi";
    QTest::newRow("dpi for pdf") << QStringList{"kare", "-o", "x.pdf", "--dpi", "300"} << "yalnızca PNG";
    QTest::newRow("-o twice") << QStringList{"kare", "-o", "x.png", "-o", "y.png"} << "birden çok kez";
    QTest::newRow("list with a template") << QStringList{"--list", "kare"} << "--list";
    QTest::newRow("list with --print") << QStringList{"--list", "--print"} << "--list";
    QTest::newRow("list with --no-answers") << QStringList{"--list", "--no-answers"} << "--list";
    QTest::newRow("print with -o") << QStringList{"kare", "--print", "-o", "x.pdf"} << "-o verilmez";
    QTest::newRow("print with --format") << QStringList{"kare", "--print", "--format", "pdf"} << "--format";
    QTest::newRow("print with --dpi") << QStringList{"kare", "--print", "--dpi=300"} << "--dpi";
    QTest::newRow("print without a template") << QStringList{"--print"} << "Şablon ya da --from";
    // The allowed range is 1 to 999, so 0 and 1000 are the nearest values outside it on either
    // side.
    QTest::newRow("copies 0") << QStringList{"kare", "--print", "--copies", "0"} << "--copies 1 ile 999";
    QTest::newRow("copies 1000") << QStringList{"kare", "--print", "--copies=1000"} << "--copies 1 ile 999";
    QTest::newRow("copies -1") << QStringList{"kare", "--print", "--copies", "-1"} << "--copies 1 ile 999";
    QTest::newRow("copies not a number") << QStringList{"kare", "--print", "--copies", "iki"} << "--copies 1 ile 999";
    QTest::newRow("copies without value") << QStringList{"kare", "--print", "--copies"} << "bir değer ister";
    QTest::newRow("copies twice") << QStringList{"kare", "--print", "--copies=2", "--copies=3"} << "birden çok kez";
    QTest::newRow("empty printer name") << QStringList{"kare", "--print", "--printer="} << "yazıcı adı";
    QTest::newRow("printer without --print") << QStringList{"kare", "-o", "x.pdf", "--printer", "PDF"} << "yalnızca --print";
    QTest::newRow("copies without --print") << QStringList{"kare", "-o", "x.pdf", "--copies", "2"} << "yalnızca --print";
    QTest::newRow("unknown short option") << QStringList{"kare", "-x", "-o", "x.png"} << "Bilinmeyen seçenek: -x";
    // A single dash starts short options, one letter each: -renk is -r -e -n -k.
    QTest::newRow("long option with one dash") << QStringList{"kare", "-o", "x.png", "-renk"}
                                               << "Bilinmeyen seçenekler: -r, -e, -n, -k";
    // With two mistakes at once the unknown option is the one reported, although it comes later on
    // the command line.
    QTest::newRow("unknown option and a bad value") << QStringList{"kare", "-o", "x.png", "--dpi", "0", "--renk"}
                                                    << "Bilinmeyen seçenek: --renk";
    QTest::newRow("--output without value") << QStringList{"kare", "--output"} << "--output seçeneği bir değer ister";
    // "-ho" is -h followed by -o without a value. The mistake wins over the request for help, as
    // in the rows for --help and --version below: information is printed just for a command line
    // that can be parsed.
    QTest::newRow("-o after -h without value") << QStringList{"kare", "-ho"} << "-o seçeneği bir değer ister";
    QTest::newRow("--print with a value") << QStringList{"kare", "--print=evet"} << "--print seçeneği değer almaz";
    QTest::newRow("-h with a value") << QStringList{"-h=1"} << "--help seçeneği değer almaz";
    QTest::newRow("--version with a value") << QStringList{"--version=2"} << "--version seçeneği değer almaz";
    QTest::newRow("--version with an unknown option") << QStringList{"--version", "--renk"} << "Bilinmeyen seçenek: --renk";
    QTest::newRow("--help with -o twice") << QStringList{"--help", "-o", "x.png", "-o", "y.png"} << "birden çok kez";
    // Both spellings count as one option, and the message uses the short name although the second
    // was written out. When the long form alone lacks its value, above, it is named as it was
    // typed.
    QTest::newRow("-o and --output") << QStringList{"kare", "-o", "x.png", "--output", "y.png"} << "-o seçeneği birden çok kez";
    QTest::newRow("--dpi in both forms") << QStringList{"kare", "-o", "x.png", "--dpi=300", "--dpi", "600"}
                                         << "--dpi seçeneği birden çok kez";
    QTest::newRow("template before and after --") << QStringList{"kare", "-o", "x.png", "--", "bos"} << "Birden çok şablon";
    QTest::newRow("only --") << QStringList{"--"} << "Şablon ya da --from";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, messagePart);
    QTemporaryDir dir;
    const Run run = runExport(arguments, dir.path());
    // Exit 2 stands for a command line that cannot be accepted, an unknown template included. Exit
    // 1 is for a request that was understood but could not be carried out.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(messagePart), run.err.constData());
    // The mistake and a pointer to --help, not the whole help.
    QVERIFY(err.contains("noktavan-export --help"));
    QVERIFY2(!err.contains("Seçenekler:"), run.err.constData());
    // Keeps the two kinds of exit 2 apart: no row here may fail merely because its template name
    // was not recognised.
    QVERIFY(!err.contains("Bilinmeyen şablon"));
    QCOMPARE(entries(dir.path()), QStringList());
}

void TestCli::unwritableOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("format");
    QTest::newRow("missing folder png") << "yok/x.png" << "";
    QTest::newRow("missing folder pdf") << "yok/x.pdf" << "";
    // The format must be given here: without an extension the name would be refused as a usage
    // error with exit 2 before the folder is ever tried.
    QTest::newRow("a folder") << "klasor" << "png";
    QTest::newRow("a folder with extension") << "klasor.pdf" << "";
}

void TestCli::unwritableOutput()
{
    QFETCH(QString, output);
    QFETCH(QString, format);
    QTemporaryDir dir;
    // Both folders are made for every row, so the list of entries expected at the end is the same
    // whichever one the row uses.
    QVERIFY(QDir(dir.path()).mkpath("klasor") && QDir(dir.path()).mkpath("klasor.pdf"));
    QStringList arguments = {"kare", "-o", dir.filePath(output)};
    if (!format.isEmpty())
        arguments << "--format" << format;
    const Run run = runExport(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!run.err.isEmpty());
    QVERIFY2(QString::fromUtf8(run.err).contains("klasör"), run.err.constData());
    // Besides leaving no file, the command must not create the missing folder "yok" to make room
    // for its output.
    QCOMPARE(entries(dir.path()), QStringList({"klasor", "klasor.pdf"}));
    QCOMPARE(entries(dir.filePath("klasor")), QStringList());
}

void TestCli::failedOverwriteKeepsOldFile_data()
{
    // The test takes the file name from the third argument, so "-o" and its value must follow the
    // template directly. Each export must also exceed 4096 bytes, or it would succeed and the row
    // would fail.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("pdf") << QStringList{"kare", "-o", "eski.pdf"};
    QTest::newRow("svg") << QStringList{"kare", "-o", "eski.svg"};
    QTest::newRow("png 600 dpi") << QStringList{"izometrik", "-o", "eski.png", "--dpi", "600"};
    QTest::newRow("json") << QStringList{"kare", "-o", "eski.json"};
}

// The output is larger than the child may write: the write fails half way, the old file stays and
// no temporary file is left behind.
void TestCli::failedOverwriteKeepsOldFile()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString existing = dir.filePath(arguments[2]);
    // The old file holds a few bytes that no exporter would write, so even a partial overwrite is
    // noticed.
    QVERIFY(writeAll(existing, "old contents"));
    const Run run = runExport(arguments, dir.path(), limitFileSizeTo4K);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains("Eski dosya değişmedi"), run.err.constData());
    QCOMPARE(readAll(existing), QByteArray("old contents"));
    QCOMPARE(entries(dir.path()), QStringList{arguments[2]});
}

void TestCli::outsideTextShownEscaped_data()
{
    // FILE in arguments stands for a page file written with contents; the message must hold shown.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown");

    const QString title = QString::fromUtf8("\x1b]0;BAŞLIK\x07\x1b[2J");   // sets the title, clears the screen
    // What the message must show for the title above: the backslashes are doubled in the source,
    // so these are ordinary visible characters and no control codes.
    const QString titleShown = QStringLiteral("\\x1b]0;BAŞLIK\\x07\\x1b[2J");
    // A file of the first version: the page's grid objects stored beside its "Grid".
    QJsonObject root = versionOneRoot({*grid::buildPage(grid::Description())});
    // Builds the contents of a page file with one change. JSON values are copies, so the altered
    // page is put back into the array and the array into the object. The change goes into a copy
    // of root, which keeps each row independent of those before it.
    const auto fileWith = [&root](const std::function<void(QJsonObject &)> &change) {
        QJsonArray pages = root.value("pages").toArray();
        QJsonObject page = pages.at(0).toObject();
        change(page);
        pages.replace(0, page);
        QJsonObject changed = root;
        changed.insert("pages", pages);
        return QJsonDocument(changed).toJson(QJsonDocument::Compact);
    };
    QTest::newRow("a page file's grid kind")
        << QStringList{"--from", "FILE", "-o", "x.pdf"} << fileWith([&](QJsonObject &page) {
               QJsonObject g = page.value("Grid").toObject();
               g.insert("Kind", "kare" + title);
               page.insert("Grid", g);
           }) << 1 << "\"kare" + titleShown + "\"";
    QTest::newRow("an object's name and colour in a page file")
        << QStringList{"--from", "FILE", "-o", "x.pdf"} << fileWith([&](QJsonObject &page) {
               QJsonArray objects = page.value("objects").toArray();
               QJsonObject dot = objects.at(0).toObject();
               dot.insert("Name", QString::fromUtf8("Şekil\u202e1"));
               dot.insert("Color", "kırmızı" + title);
               objects.replace(0, dot);
               page.insert("objects", objects);
           }) << 1 << QString::fromUtf8("(Şekil\\u202e1): \"Color\" alanında bilinmeyen renk \"kırmızı") + titleShown;
    QTest::newRow("a file name") << QStringList{"--from", "ödev" + title + ".noktavan", "-o", "x.pdf"} << QByteArray()
                                 << 1 << QString::fromUtf8("ödev") + titleShown + ".noktavan\" dosyası bulunamadı";
    QTest::newRow("an output folder") << QStringList{"kare", "-o", "klasör" + title + "/x.pdf"} << QByteArray() << 1
                                      << "klasör" + titleShown + "\" klasörü yok";
    QTest::newRow("a template name") << QStringList{"kare" + title, "-o", "x.pdf"} << QByteArray() << 2
                                     << "Bilinmeyen şablon: \"kare" + titleShown + "\"";
    QTest::newRow("an option's name") << QStringList{"kare", "-o", "x.pdf", "--renk" + title} << QByteArray() << 2
                                      << "Bilinmeyen seçenek: --renk" + titleShown;
    // A carriage return and "cursor up" would let the value write over earlier lines of the
    // terminal, so both have to appear as text.
    QTest::newRow("a format") << QStringList{"kare", "-o", "x.pdf", "--format", "pdf\r\x1b[1A"} << QByteArray() << 2
                              << "Bilinmeyen biçim: pdf\\x0d\\x1b[1A";
    QTest::newRow("a grid kind") << QStringList{"--grid", QString::fromUtf8("\u2067kare\u2069"), "-o", "x.pdf"}
                                 << QByteArray() << 2 << "\"\\u2067kare\\u2069\"";
    QTest::newRow("a paper, with a C1 control and DEL")
        << QStringList{"--grid", "kare", "--paper", QString::fromUtf8("A4\u009b2J\x7f"), "-o", "x.pdf"} << QByteArray()
        << 2 << "\"A4\\x9b2J\\x7f\"";
}

// Text from outside (a file's contents, file names, option values) reaches the terminal with its
// control characters written out ("\x1b"), Turkish letters as they are, and nothing written.
void TestCli::outsideTextShownEscaped()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, contents);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    for (QString &argument : arguments)
        if (argument == "FILE") {
            argument = dir.filePath("sayfa.noktavan");
            QVERIFY(writeAll(argument, contents));
        }
    // Taken after the input file is written, so that file counts as present from the start and
    // anything new comes from the command.
    const QStringList before = entries(dir.path());
    const Run run = runExport(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    // Must be decoded before the search for controls: "ş" is the bytes C5 9F in UTF-8, and the
    // second one read alone would pass for a C1 control.
    const QString err = QString::fromUtf8(run.err);
    const QString obeyed = firstObeyed(err);
    QVERIFY2(obeyed.isEmpty(), qPrintable(obeyed + " in the message, unescaped"));
    QVERIFY2(err.contains(shown), qPrintable(err));
    QCOMPARE(entries(dir.path()), before);
}

// Where a row names DISPLAY without a value, the variable is removed even if the tests themselves
// run in a desktop session.
void TestCli::sessionPlatformIgnored_data()
{
    QTest::addColumn<QStringList>("environment");   // "NAME=value" sets, "NAME" removes
    QTest::newRow("a platform that does not exist") << QStringList{"QT_QPA_PLATFORM=nonesuch"};
    QTest::newRow("xcb without a display") << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY", "WAYLAND_DISPLAY"};
    QTest::newRow("no platform named, no display") << QStringList{"QT_QPA_PLATFORM", "DISPLAY"};
    QTest::newRow("a desktop theme without a display")
        << QStringList{"QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORMTHEME=gtk3", "DISPLAY"};
}

// The command needs no display: whatever platform the session names, --help, --list, an export
// with numbers (fonts) and, against the test print server, --print all work, and the export is
// byte for byte the one made in a plain environment.
void TestCli::sessionPlatformIgnored()
{
    QFETCH(QStringList, environment);
    const Run help = runExportWith({"--help"}, environment);
    QVERIFY2(help.exitCode == 0 && help.out.startsWith("Kullanım") && help.err.isEmpty(), help.err.constData());
    const Run list = runExportWith({"--list"}, environment);
    QVERIFY2(list.exitCode == 0 && list.out.contains("kare-eksen") && list.err.isEmpty(), list.err.constData());

    QTemporaryDir dir;
    const QStringList grid{"--grid", "kareli", "--pitch", "5mm", "--axes", "--numbers", "--ruler", "--dpi", "150"};
    // The reference file is drawn on the offscreen platform, set explicitly so that it does not
    // depend on the session running the tests. The other settings are the same in both runs.
    const Run plain = runExportWith(grid + QStringList{"-o", dir.filePath("plain.png")}, {"QT_QPA_PLATFORM=offscreen"});
    QVERIFY2(plain.exitCode == 0, plain.err.constData());
    const Run changed = runExportWith(grid + QStringList{"-o", dir.filePath("changed.png")}, environment);
    QVERIFY2(changed.exitCode == 0 && changed.err.isEmpty(), changed.err.constData());
    QCOMPARE(readAll(dir.filePath("changed.png")), readAll(dir.filePath("plain.png")));

    // The checks above have already run by this point, so a skipped row has still tested help,
    // list and export.
    if (qEnvironmentVariableIsEmpty("NOKTAVAN_CUPS_SERVER"))
        QSKIP("--print is tried against the test print server (ctest -R export_cli_print).");
    QString error;
    // Read before printing, so that only a job with a later number is taken for this one. A
    // negative number means that the server could not be asked.
    const int before = pdfmeasure::lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    const Run print = runExportWith({"--grid", "kare", "--axes", "--numbers", "--print"}, environment, dir.path());
    QVERIFY2(print.exitCode == 0 && print.out.contains("yazıcısına gönderildi"), print.err.constData());
    const QStringList pdfs = pdfmeasure::waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(pdfmeasure::pageCount(pdfs.front()), 1);
    // The axes' numbers went out as text in an embedded font: the fonts worked without a display.
    const Run fonts = runTool("pdffonts", {pdfs.front()});
    // pdffonts prints two heading lines and then one for each font. Splitting at line breaks adds
    // an empty last piece, so a file without fonts gives 3 and one font gives 4.
    QVERIFY2(fonts.exitCode == 0 && fonts.out.split('\n').size() > 3, fonts.out.constData());
    // Removes the received file once it has been measured.
    QFile::remove(pdfs.front());
}

int main(int argc, char **argv)
{
    // The tests draw reference sheets in this process too, so the application object is made first
    // and outlives the test object.
    QGuiApplication app(argc, argv);
    // A 600 dpi A4 sheet is over Qt's default 128 MB reading limit.
    QImageReader::setAllocationLimit(1024);
    TestCli test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cli.moc"
