// noktavan-export's worksheet options run as a subprocess: refusals with exit 2, the option named
// with its range and nothing written; a class list giving one page per name in one PDF, in
// order; a coordinate-plane sheet's dots within a pixel of their lattice in the 300 dpi PNG.

#include "files.h"
#include "preparedfile.h"
#include "testsupport.h"
#include "units.h"
#include "worksheet.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace testfiles;
using namespace testsupport;

namespace {

// The page count comes from the "Pages:" line that pdfinfo prints. A failed run or an unreadable
// PDF has no such line and gives -1, which no expected count equals, so the caller's comparison
// fails.
int pdfPages(const QString &path)
{
    const Run info = runTool("pdfinfo", {path});
    const QRegularExpressionMatch match = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.out));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Page `page` (from 1) of a PDF drawn at 75 dpi in grey.
QImage pdfPage(const QString &pdf, int page)
{
    // The page number goes into the name because -singlefile adds none: page 2 of a.pdf becomes
    // a.pdf-2.pgm beside the PDF, and pages drawn one after another do not overwrite each other.
    const QString base = pdf + QStringLiteral("-%1").arg(page);
    const Run run = runTool("pdftoppm", {"-r", "75", "-gray", "-f", QString::number(page), "-l", QString::number(page),
                                         "-singlefile", pdf, base});
    // A null image stands for a failed run; callers have to check for it before they compare
    // pixels.
    if (run.exitCode != 0)
        return {};
    return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// Creates an input file and returns its path. A short write ends the whole test program through
// qFatal, since a test run on half an input would report a misleading failure.
QString write(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Each test works in its own QTemporaryDir, so the tests share no state and may run alone or in
// any order. A slot ending in _data fills the table for the slot of the same name, which then runs
// once per row.
class TestWorksheetCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void namesMakeOnePdfInListOrder();
    void planeDotsWithinOnePixelInPng();
    void helpShowsWorksheetOptions();
    void pageFileKeepsTheWorksheet_data();
    void pageFileKeepsTheWorksheet();
};

void TestWorksheetCli::initTestCase()
{
    // When this fails, Qt Test runs none of the other slots, so a missing executable gives one
    // clear message instead of a failure per row.
    QVERIFY2(QFile::exists(NOKTAVAN_EXPORT_EXE), NOKTAVAN_EXPORT_EXE);
}

void TestWorksheetCli::refusals_data()
{
    // Every row has to stream its values in this column order and with these types, as refusals()
    // fetches them by the same types.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("names");      // a class list file "liste.txt" in the folder, when not empty
    QTest::addColumn<QString>("messageStart");  // after "noktavan-export: "

    // A command line with a grid and an output file; most rows add the one thing to be refused, so
    // the message can only come from that.
    const QStringList kare{"--grid", "kare", "-o", "x.pdf"};
    // For rows with their own wording. The start is decoded as UTF-8 because the messages hold
    // Turkish letters; names left out means no class list file.
    const auto row = [](const char *name, QStringList arguments, const char *start, QByteArray names = {}) {
        QTest::newRow(name) << arguments << names << QString::fromUtf8(start);
    };
    // Out of bounds (7, 0, -1), a missing side, letters, a third number and an empty value all
    // have to end in the same message, which states the form and the limits together.
    for (const char *value : {"7x1", "0x2", "2", "2x", "axb", "2x2x2", "-1x2", ""})
        QTest::newRow(qPrintable(QStringLiteral("--layout \"%1\"").arg(value)))
            << kare + QStringList{"--layout", value} << QByteArray() << QStringLiteral("--layout SATIRxSÜTUN olmalı, her biri 1 ile 6");
    // 6x6 is within the limits, so this passes the check of the form and fails on size: six
    // columns of even one 5 cm cell need 300 mm, more than the 210 mm sheet. The colon after the
    // option marks this second kind of message.
    row("layout too dense for a cell", {"--grid", "kareli", "--pitch", "5cm", "--layout", "6x6", "-o", "x.pdf"},
        "--layout: ");
    // Values that cannot be read as two pairs of whole numbers: a missing pair or end, letters, a
    // fifth number, a fraction, nothing at all.
    for (const char *value : {"-5:5", "-5:5,-5", "a:b,c:d", "-5:5,-5:5,1", "1.5:2,-1:1", ""})
        QTest::newRow(qPrintable(QStringLiteral("--range \"%1\"").arg(value)))
            << kare + QStringList{"--range", value} << QByteArray() << QStringLiteral("--range X1:X2,Y1:Y2 olmalı");
    // From here the ranges are well formed and refused for their meaning, so the message starts
    // with "--range: " instead of the expected form.
    row("range a > b", kare + QStringList{"--range", "5:-5,-5:5"}, "--range: Koordinat aralığında ilk uç ikinciden küçük");
    row("range without 0", kare + QStringList{"--range", "1:6,-5:5"}, "--range: Koordinat aralığı 0'ı içermeli");
    row("range past 50", kare + QStringList{"--range", "-60:60,-5:5"}, "--range: Koordinat aralığının uçları -50 ile 50");
    // Both ends are exactly at the limit of 50, so the limit does not refuse this one; 100 units
    // each way simply do not fit on the sheet.
    row("range too large for the sheet", kare + QStringList{"--range", "-50:50,-50:50"}, "--range: ");
    row("range on izometrik", {"--grid", "izometrik", "--range", "-3:3,-3:3", "-o", "x.pdf"}, "--range: ");
    row("dots on kareli", {"--grid", "kareli", "--dots", "5x5", "-o", "x.pdf"}, "--dots yalnızca noktalı");
    row("dots with axes", kare + QStringList{"--axes", "--dots", "5x5"}, "--axes --dots ile verilmez");
    // One dot along a side is too few and 31 are too many; the last two values lack the NxM form.
    for (const char *value : {"1x5", "5x31", "5", "five"})
        QTest::newRow(qPrintable(QStringLiteral("--dots \"%1\"").arg(value)))
            << kare + QStringList{"--dots", value} << QByteArray() << QStringLiteral("--dots NxM olmalı");
    row("layout and range", kare + QStringList{"--layout", "2x2", "--range", "-5:5,-5:5"}, "--layout, --range birlikte verilmez");
    row("range and dots", kare + QStringList{"--dots", "5x5", "--range", "-5:5,-5:5"}, "--range, --dots birlikte verilmez");
    // The limit holds after conversion of the unit: 6cm is 60 mm and is refused like 51mm, though
    // its number is small.
    for (const char *value : {"-1", "51mm", "6cm", "boşluk"})
        QTest::newRow(qPrintable(QStringLiteral("--gutter \"%1\"").arg(value)))
            << kare + QStringList{"--gutter", value} << QByteArray() << QStringLiteral("--gutter 0 ile 50 mm");
    row("answer elsewhere", kare + QStringList{"--answer", "left"}, "--answer \"above\" (üst) ya da \"below\"");
    row("frame with a value", kare + QStringList{"--frame=evet"}, "--frame seçeneği değer almaz");
    // A title of spaces alone counts as empty.
    row("empty title", kare + QStringList{"--title", "  "}, "--title için bir başlık");
    // 81 characters, the shortest title that is over the limit of 80.
    row("title too long", kare + QStringList{"--title", QString(81, QLatin1Char('a'))}, "--title: Başlık en çok 80");
    row("header with an empty field", kare + QStringList{"--header", "Ad Soyad,,Tarih"}, "--header virgülle ayrılmış");
    row("seven fields", kare + QStringList{"--header", "a,b,c,d,e,f,g"}, "--header: Üst bilgide en çok 6 alan");
    row("ruler on a worksheet", kare + QStringList{"--ruler", "--layout", "2x2"}, "--ruler çalışma kâğıdında");
    // Here "kare" is a template named without --grid, so there is no worksheet for the layout to
    // apply to.
    row("worksheet option without --grid", {"kare", "--layout", "2x2", "-o", "x.pdf"}, "--layout yalnızca --grid ile");
    row("frame without --grid", {"--frame", "--title", "a", "-o", "x.pdf"}, "--frame, --title yalnızca --grid ile");
    row("worksheet option with --list", {"--list", "--numbered"}, "--list başka bir seçenekle");
    // The names column stays empty, so refusals() writes no list and yok.txt does not exist.
    row("names file missing", kare + QStringList{"--names", "yok.txt"}, "--names: ");
    // The list holds only blank lines. It must not be an empty byte array, because refusals()
    // would then write no file and the row would test a missing file instead.
    row("names file empty", kare + QStringList{"--names", "liste.txt"}, "--names: ", "\n \r\n");
    // The list itself is good, but neither header field is one for the name, so the names would
    // have no place on the page.
    row("names without a name field", kare + QStringList{"--names", "liste.txt", "--header", "Sınıf,Tarih"},
        "--header adların yazılacağı", "Ali\n");
    // "Ali" fits and the 100 wide letters do not: one bad name refuses the whole list. The title
    // of 40 letters is within its own limit of 80.
    row("name too long for its field",
        kare + QStringList{"--names", "liste.txt", "--header", "Ad Soyad", "--title", QString(40, QLatin1Char('W'))},
        "--names: ", "Ali\n" + QByteArray(100, 'W') + "\n");
    row("print with a bad layout", {"--grid", "kare", "--print", "--layout", "9x9"}, "--layout SATIRxSÜTUN");
}

// Exit 2, the message at the start of standard error, nothing on standard output, no file
// written (the class list alone stays in the folder).
void TestWorksheetCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, names);
    QFETCH(QString, messageStart);
    QTemporaryDir dir;
    QStringList before;
    // The same condition decides whether the file is written and whether it is expected
    // afterwards, so the folder comparison at the end holds for both kinds of row.
    if (!names.isEmpty()) {
        write(dir.path(), QStringLiteral("liste.txt"), names);
        before << QStringLiteral("liste.txt");
    }
    const Run run = runExport(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    // Only the start is compared; a row whose text ends at the colon leaves the rest of the
    // message free.
    QVERIFY2(err.startsWith(QStringLiteral("noktavan-export: ") + messageStart), run.err.constData());
    QCOMPARE(entries(dir.path()), before);
}

// A class list (CSV with a title row, a BOM, blank lines) makes one page per pupil, in order, in
// one PDF, each page with the pupil's name; PNG gives one file per page.
void TestWorksheetCli::namesMakeOnePdfInListOrder()
{
    QTemporaryDir dir;
    // The literal is split after the BOM because a \x escape takes every hex digit that follows:
    // joined, the "Ad" of "Ad Soyad" would be read as part of \xBF. Of the four lines with text,
    // the title row must give no page, which leaves three.
    write(dir.path(), QStringLiteral("sinif.csv"),
          "\xEF\xBB\xBF" "Ad Soyad;No\n  Zeynep Çelik ;12\n\nAli Şahin;7\nCan Öztürk;3\n");
    const Run run = runExport({"--grid", "kare", "--range", "-5:5,-5:5", "--frame", "--numbered", "--title",
                               "Koordinatlar", "--names", "sinif.csv", "-o", "sayfalar.pdf"},
                              dir.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QString pdf = dir.filePath("sayfalar.pdf");
    QCOMPARE(pdfPages(pdf), 3);
    const Run text = runTool("pdftotext", {"-layout", pdf, "-"});
    QCOMPARE(text.exitCode, 0);
    const QString all = QString::fromUtf8(text.out);
    // pdftotext ends each page with a form feed, so three pages split into four pieces, the last
    // one empty; the indexes 0 to 2 used below are the pages.
    const QStringList pages = all.split(QChar('\f'));
    const QStringList expected{"Zeynep Çelik", "Ali Şahin", "Can Öztürk"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(pages[i].contains(expected[i]), qPrintable(pages[i]));
        QVERIFY(pages[i].contains("Koordinatlar"));
        // No --header is given, so this field comes from the header the command uses by itself.
        QVERIFY(pages[i].contains("Ad Soyad:"));
        for (int j = 0; j < 3; ++j)
            if (j != i)
                QVERIFY(!pages[i].contains(expected[j]));
    }

    // The same list with PNG output: the number goes before the extension, tahta.png becoming
    // tahta-1.png to tahta-3.png. A low resolution is enough, as only the file names are compared.
    const Run png = runExport({"--grid", "kare", "--dots", "5x5", "--names", "sinif.csv", "-o", "tahta.png", "--dpi", "50"},
                              dir.path());
    QVERIFY2(png.exitCode == 0, png.err.constData());
    QCOMPARE(entries(dir.path()), (QStringList{"sayfalar.pdf", "sinif.csv", "tahta-1.png", "tahta-2.png", "tahta-3.png"}));
}

// Through the command's PNG at 300 dpi, every dot of every coordinate plane has its ink centre
// within one pixel of its lattice point.
void TestWorksheetCli::planeDotsWithinOnePixelInPng()
{
    QTemporaryDir dir;
    // The design built below has to describe the same sheet as these arguments; change one and the
    // other must follow, or the dots are sought in the wrong places.
    const QStringList arguments{"--grid", "kare", "--pitch", "6mm", "--range", "-4:4,-4:4", "--numbered", "--answer", "below"};
    const Run run = runExport(arguments + QStringList{"-o", "plan.png"}, dir.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QImage image(dir.filePath("plan.png"));
    QVERIFY(!image.isNull());
    image = image.convertToFormat(QImage::Format_Grayscale8);

    worksheet::Design design;
    design.grid.pitchMm = 6;
    design.layout = worksheet::Layout::Range;
    design.range = {-4, 4, -4, 4};
    design.decorations.number = true;
    design.decorations.answer = panellayout::AnswerLine::Below;
    const Result<std::vector<PreparedPage>> pages = worksheet::build(design);
    QVERIFY2(pages, qPrintable(pages.error()));
    // Pixels per layout unit. The width check proves the scale before it is used: 210 mm at 300
    // dpi is 2480.3, so 2480 pixels.
    const double s = units::scaleForDpi(300);
    QCOMPARE(image.width(), qRound(units::mmToLayout(210) * s));
    double worst = 0;
    int dots = 0;
    const PreparedPage &page = pages->front();
    // Objects are placed relative to the margins while the image shows the whole sheet, so the
    // margins are added to every position.
    const QPointF origin(units::mmToLayout(page.LeftMargin) * s, units::mmToLayout(page.TopMargin) * s);
    // The axes, their ticks and the numbers are black too: dots they come near are not measured.
    std::vector<QRectF> others;
    for (const GridLayer &layer : page.Layers)
        for (const PageObject &object : layer.Objects) {
            const auto *shape = std::get_if<TfrxShapeView>(&object);
            if (shape && shape->Shape == ShapeKind::skEllipse)
                continue;
            const ViewBase &v = viewOf(object);
            const double pen = v.Frame.Width * s;
            // A vertical or horizontal line has a box with no width or height, and
            // QRectF::intersects reports nothing for such a box. Growing it by the pen width gives
            // it an area and covers the ink; normalized() comes first because a line may run
            // backwards.
            others.push_back(QRectF(origin + QPointF(v.Left, v.Top) * s, origin + QPointF(v.Left + v.Width, v.Top + v.Height) * s)
                                 .normalized()
                                 .adjusted(-pen, -pen, pen, pen));
        }
    int skipped = 0;
    for (const GridLayer &layer : page.Layers)
        for (const PageObject &object : layer.Objects) {
            const auto *shape = std::get_if<TfrxShapeView>(&object);
            if (!shape || shape->Shape != ShapeKind::skEllipse)
                continue;
            const double ex = origin.x() + (shape->Left + shape->Width / 2) * s;
            const double ey = origin.y() + (shape->Top + shape->Height / 2) * s;
            // The dot's radius in pixels, rounded up, and one more: a dot 9 pixels wide gives 5 +
            // 1 = 6, so 13 by 13 pixels are searched. The window is a little larger than that, so
            // foreign ink cannot enter the search unnoticed.
            const int reach = int(std::ceil(shape->Width * s / 2)) + 1;
            const QRectF window(ex - reach - 1, ey - reach - 1, 2 * reach + 3, 2 * reach + 3);
            if (std::any_of(others.begin(), others.end(), [&](const QRectF &r) { return r.intersects(window); })) {
                ++skipped;
                continue;
            }
            double sx = 0, sy = 0;
            int n = 0;
            // The ink centre is the mean position of the pixels darker than mid grey.
            for (int y = int(ey) - reach; y <= int(ey) + reach; ++y)
                for (int x = int(ex) - reach; x <= int(ex) + reach; ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        sx += x;
                        sy += y;
                        ++n;
                    }
            // A dot missing from the image fails here, before the division by n.
            QVERIFY(n > 0);
            // The two axes are judged apart: errors of 0.6 and 0.8 pixels count as 0.8, not as
            // their distance of 1.0.
            worst = std::max({worst, std::abs(sx / n - ex), std::abs(sy / n - ey)});
            ++dots;
        }
    qInfo("%d dots measured (%d beside the axes or numbers not), worst centre error %.3f px at 300 dpi", dots, skipped,
          worst);
    // More dots have to be measured than skipped. This also fails when no dot was found at all, a
    // case where worst would still be 0 and pass.
    QVERIFY(dots > skipped);
    QVERIFY2(worst <= 1.0, qPrintable(QString::number(worst)));
}

void TestWorksheetCli::helpShowsWorksheetOptions()
{
    const Run run = runExport({"--help"});
    QCOMPARE(run.exitCode, 0);
    const QString help = QString::fromUtf8(run.out);
    for (const char *option : {"--layout", "--range", "--dots", "--gutter", "--frame", "--numbered", "--answer", "--title",
                               "--header", "--names"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // Every worksheet example in the help runs.
    const QRegularExpression example(QStringLiteral("^  noktavan-export (--grid .*--(?:range|dots|layout).*)$"),
                                     QRegularExpression::MultilineOption);
    // Counted because a change in the help's layout could leave the pattern without a match, and
    // the loop would then pass having run nothing.
    int examples = 0;
    for (QRegularExpressionMatchIterator it = example.globalMatch(help); it.hasNext();) {
        // splitCommand keeps a part in double quotes together, so a title with spaces stays one
        // argument.
        QStringList arguments = QProcess::splitCommand(it.next().captured(1));
        const qsizetype print = arguments.indexOf("--print");
        // An example that prints is turned into one that writes a file: "--print" becomes "-o
        // ornek.pdf", and nothing is sent to a printer.
        if (print >= 0)
            arguments.replace(print, "-o"), arguments.insert(print + 1, "ornek.pdf");
        QTemporaryDir dir;
        // The one input file provided for the examples; an example in the help that reads another
        // file needs it written here too.
        if (arguments.contains("sinif.txt"))
            write(dir.path(), "sinif.txt", "Ali\nAyşe\n");
        const Run ran = runExport(arguments, dir.path());
        QVERIFY2(ran.exitCode == 0, qPrintable(arguments.join(' ') + ": " + QString::fromUtf8(ran.err)));
        ++examples;
    }
    QVERIFY(examples >= 3);
}


// A worksheet written as a page file and exported from it with --from gives the PDF the command
// gives at once: the same pages, drawn alike; every page of the file keeps its sheet's settings.
void TestWorksheetCli::pageFileKeepsTheWorksheet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("pages");
    // Three pages for the three names that the test writes to liste.txt; the row without --names
    // expects a single page.
    QTest::newRow("coordinate planes, a class list")
        << QStringList{"--grid", "kare", "--range", "-5:5,-4:4", "--frame", "--numbered", "--title", "Doğrular",
                       "--names", "liste.txt"}
        << 3;
    QTest::newRow("geoboard arrays, answer lines") << QStringList{"--grid", "kare", "--dots", "5x5", "--answer", "above"}
                                                   << 1;
    QTest::newRow("panels on landscape A5, own header")
        << QStringList{"--grid", "izometrik", "--layout", "2x3", "--paper", "A5", "--landscape", "--gutter", "8mm",
                       "--header", "Ad Soyad,Şube,Puan", "--names", "liste.txt"}
        << 3;
}

void TestWorksheetCli::pageFileKeepsTheWorksheet()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, pages);
    QTemporaryDir dir;
    write(dir.path(), QStringLiteral("liste.txt"), "Zeynep Çelik\nAli Şahin\nCan Öztürk\n");
    // Both runs take the same arguments and differ only in their output, so a difference between
    // the PDFs can only arise on the way through the page file.
    const Run direct = runExport(arguments + QStringList{"-o", "dogrudan.pdf"}, dir.path());
    QVERIFY2(direct.exitCode == 0, direct.err.constData());
    const Run saved = runExport(arguments + QStringList{"--format", "json", "-o", "sayfalar.noktavan"}, dir.path());
    QVERIFY2(saved.exitCode == 0, saved.err.constData());
    const Result<std::vector<PreparedPage>> file = preparedfile::load(dir.filePath("sayfalar.noktavan"));
    QVERIFY2(file, qPrintable(file ? QString() : file.error()));
    QCOMPARE(int(file->size()), pages);
    for (const PreparedPage &page : *file) {
        QVERIFY(page.Worksheet);
        QVERIFY(!page.Layers.empty());
    }
    const Run again = runExport({"--from", "sayfalar.noktavan", "-o", "dosyadan.pdf"}, dir.path());
    QVERIFY2(again.exitCode == 0, again.err.constData());
    // The counts are compared before any page is drawn, so a lost page is reported as a count and
    // not as an image that cannot be read.
    QCOMPARE(pdfPages(dir.filePath("dosyadan.pdf")), pages);
    QCOMPARE(pdfPages(dir.filePath("dogrudan.pdf")), pages);
    for (int p = 1; p <= pages; ++p) {
        const QImage a = pdfPage(dir.filePath("dogrudan.pdf"), p);
        const QImage b = pdfPage(dir.filePath("dosyadan.pdf"), p);
        QVERIFY(!a.isNull());
        // This also catches a failed drawing of the second PDF: its null image has no size, while
        // the first is known to be valid.
        QCOMPARE(b.size(), a.size());
        QCOMPARE(differingPixels(a, b), qint64(0));
    }
}

// QTEST_MAIN supplies main() with the application object. The moc file has to be included after
// the class because a Q_OBJECT class defined in a .cpp has its meta-object code compiled along
// with it.
QTEST_MAIN(TestWorksheetCli)
#include "tst_worksheetcli.moc"
