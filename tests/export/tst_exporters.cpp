// The export library: the sheet raster against the drawing rule, the PNG tiers, file naming,
// several pages, and failures that must leave files alone.

#include "exporters.h"
#include "files.h"
#include "testsupport.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

// Checks the exporters library with Qt Test, from its small naming helpers up to finished files on
// disk. The builders in the unnamed namespace make pages whose colours decide which image format
// the raster should get. The data slots put those pages, or template pages, into table rows, and
// the matching test slot fetches them by column name, which is why both page types are declared as
// metatypes here. Pixel tests compare the library's sheet with an independently drawn reference
// sheet. File tests work in a temporary folder and judge the result by the error text and by what
// is left in the folder.
Q_DECLARE_METATYPE(PreparedPage)
Q_DECLARE_METATYPE(std::vector<PreparedPage>)

using namespace testfiles;
using namespace testsupport;

namespace {

// Paper size and orientation stay at PreparedPage's defaults, which the size table below relies on
// being upright A4: 794 x 1123 pixels at 96 dpi. The other builders start from this page, directly
// or through one another, so a change to the margins moves their objects too.
PreparedPage blankA4()
{
    PreparedPage page;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
    return page;
}

// Builds a line with a pen 2 units wide. A height of exactly 0 picks the horizontal builder; any
// other height goes through the vertical one, and the width is set afterwards in both cases. A
// diagonal of 300 x 150 therefore starts as a vertical line of height 150 and only becomes 300
// wide at that assignment.
TfrxLineView styledLine(const QString &name, double left, double top, double width, double height,
                        FrameStyle style, PageColor colour, bool diagonal = false)
{
    TfrxLineView line = height == 0 ? makeHorizontalLine(name, left, top, width)
                                    : makeVerticalLine(name, left, top, height);
    // Needed for the lines built as vertical, because makeVerticalLine is given no width.
    line.Width = width;
    line.Frame.Style = style;
    line.Frame.Color = colour;
    line.Frame.Width = 2;
    line.Diagonal = diagonal;
    return line;
}

// Only black and white, through every drawing path: stamped dots, dashed shape outlines, dashed and
// diagonal lines, white-filled rectangles with black frames.
PreparedPage blackAndWhitePage()
{
    PreparedPage page = blankA4();
    // The steps leave fractional positions on purpose useful for rounding: 13.3 * i ends in .0,
    // .3, .6, .9, .2, .5, .8, .1, .4 and .7 for the ten dots, and 7.7 * i also goes through all
    // ten tenths. Whole steps would exercise a single case at 96 dpi.
    for (int i = 0; i < 10; ++i)
        page.Objects.push_back(makeDot(QStringLiteral("Dot%1").arg(i), 13.3 * i, 7.7 * i));
    TfrxShapeView dashed = makeDot(QStringLiteral("Dashed"), 200, 10);
    dashed.Width = dashed.Height = 40;
    dashed.Frame.Style = FrameStyle::fsDash;
    dashed.Frame.Width = 3;
    dashed.Color = PageColor::rgb(0xffffff);
    page.Objects.push_back(dashed);
    TfrxShapeView box = makeBar(QStringLiteral("Box"), 300, 10, 60, 30);
    box.Color = PageColor::rgb(0xffffff);
    box.Frame.Width = 4;
    page.Objects.push_back(box);
    const FrameStyle styles[] = {FrameStyle::fsDash, FrameStyle::fsDot, FrameStyle::fsDashDot,
                                     FrameStyle::fsDashDotDot};
    // The horizontal lines take x 0 to 300 and y 100 to 130, the vertical ones x 400 to 430 and y
    // 100 to 300, so no dash pattern hides another. The last argument but one must stay black, or
    // the page leaves the Format_Mono tier its rows expect.
    for (int i = 0; i < 4; ++i) {
        page.Objects.push_back(styledLine(QStringLiteral("H%1").arg(i), 0, 100 + 10 * i, 300, 0, styles[i], clBlack));
        page.Objects.push_back(styledLine(QStringLiteral("V%1").arg(i), 400 + 10 * i, 100, 0, 200, styles[i], clBlack));
    }
    // Both extents are non-zero, so the diagonal flag decides that this is drawn across its 300 x
    // 150 box.
    page.Objects.push_back(styledLine(QStringLiteral("Diag"), 0, 200, 300, 150, FrameStyle::fsSolid, clBlack, true));
    return page;
}

// The same on A3, over a white sheet-sized bar, in bands whose seams cross its shapes.
PreparedPage a3BlackAndWhite()
{
    PreparedPage page = blackAndWhitePage();
    // The paper code and the millimetres are separate fields and have to be changed together. At
    // 600 dpi this sheet is 7016 x 9921 pixels.
    page.PaperSize = paper::kA3;
    page.PaperWidth = 297;
    page.PaperHeight = 420;
    // At 96 units to the inch the A3 sheet is about 1123 x 1587 units. Starting at -100 and ending
    // at 1200 and 1700, the bar reaches past all four edges, even with the 10 mm margin (about 38
    // units) added to its position.
    TfrxShapeView background = makeBar(QStringLiteral("Background"), -100, -100, 1300, 1800);
    background.Color = PageColor::rgb(0xffffff);
    background.Frame.Width = 0;
    // Inserted at the front so that the shapes already on the page come after it; appended, the
    // white bar would cover them.
    page.Objects.insert(page.Objects.begin(), background);
    // A dashed ellipse and a bar across many band seams.
    TfrxShapeView tall = makeDot(QStringLiteral("Tall"), 500, 100);
    tall.Width = 300;
    tall.Height = 1200;
    tall.Frame.Style = FrameStyle::fsDashDot;
    tall.Frame.Width = 2;
    page.Objects.push_back(tall);
    page.Objects.push_back(makeBar(QStringLiteral("Bar"), 900, 50, 20, 1300));
    return page;
}

// Every grey from 0 to 255 as dot fill, dot outline, bar and dashed line.
PreparedPage greyPage()
{
    // Each value gets its own 12 unit cell in a 16 x 16 grid, and the dots, bars and lines form
    // three such grids starting at x 0, 200 and 400. For v = 37 the cell is column 5, row 2, so x
    // = 60 and y = 24.
    PreparedPage page = blankA4();
    for (int v = 0; v < 256; ++v) {
        const double x = (v % 16) * 12;
        const double y = (v / 16) * 12;
        TfrxShapeView dot = makeDot(QStringLiteral("D%1").arg(v), x, y);
        // Multiplying by 0x010101 copies v into all three channels, with no carry as v stays below
        // 256: 37 (0x25) gives 0x252525. The outline takes the opposite grey, here 218, so fill
        // and outline differ in every dot.
        dot.Color = PageColor::rgb(0x010101u * unsigned(v));
        dot.Frame.Color = PageColor::rgb(0x010101u * unsigned(255 - v));
        page.Objects.push_back(dot);
        TfrxShapeView bar = makeBar(QStringLiteral("B%1").arg(v), 200 + x, y, 5, 5);
        bar.Frame.Color = PageColor::rgb(0x010101u * unsigned(v));
        page.Objects.push_back(bar);
        page.Objects.push_back(styledLine(QStringLiteral("L%1").arg(v), 400 + x, y, 0, 8, FrameStyle::fsDash,
                                          PageColor::rgb(0x010101u * unsigned(v))));
    }
    return page;
}

// One red dot on an otherwise black and white page is enough to require the RGB32 format. The dot
// must stay the last object, because encodeRefuses_data takes it from the end of the list to turn
// another page into a colour page.
PreparedPage colourPage()
{
    PreparedPage page = blackAndWhitePage();
    TfrxShapeView dot = makeDot(QStringLiteral("Red"), 50, 300);
    dot.Color = PageColor::rgb(0xff0000);
    page.Objects.push_back(dot);
    return page;
}

// A page holding only a memo. Its rows expect Grayscale8 and not Mono, although the text colour
// passed in is black. The text has letters outside ASCII.
PreparedPage textPage()
{
    PreparedPage page = blankA4();
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.Left = 10;
    memo.Top = 5;
    memo.Width = 255;
    memo.Height = 25;
    memo.Memo = QStringLiteral("Noktalı kâğıt");
    page.Objects.push_back(memo);
    return page;
}

// Width and height are already given as they lie, 210 wide and 148 high. The orientation field
// must not swap them again: the expected size at 300 dpi is 2480 x 1748.
PreparedPage a5Landscape()
{
    PreparedPage page = blankA4();
    page.PaperWidth = 210;
    page.PaperHeight = 148;
    page.PaperSize = paper::kA5;
    page.Orientation = PrinterOrientation::poLandscape;
    page.Objects.push_back(makeDot(QStringLiteral("Shape1"), 0, 0));
    return page;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data is not a test itself; it runs before the slot of the same name and
// fills its table, so the two names must be changed together.
class TestExporters : public QObject
{
    Q_OBJECT

private slots:
    void formatFromName_data();
    void formatFromName();
    void formatFromPath_data();
    void formatFromPath();
    void outputPaths_data();
    void outputPaths();
    void sheetPixelSize_data();
    void sheetPixelSize();

    void renderSheetFollowsRule_data();
    void renderSheetFollowsRule();
    void outlineRingAt600Dpi();
    void blankPageIsWhite_data();
    void blankPageIsWhite();

    void encodeRefuses_data();
    void encodeRefuses();
    void severalPagesOneFileEach_data();
    void severalPagesOneFileEach();
    void severalPagesInOnePdf();
    void severalPagesNotToStandardOutput();
    void failureLeavesFilesAlone();
    void severalFilesAllOrNothing();
    void pipesAndDevicesAreNotReplaced();
};

// Formats travel as int so that -1 can stand for "no format". Names match in any letter case, but
// a leading dot is not accepted.
void TestExporters::formatFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");   // -1: none
    QTest::newRow("pdf") << "pdf" << int(exporters::Format::Pdf);
    QTest::newRow("PNG") << "PNG" << int(exporters::Format::Png);
    QTest::newRow("Svg") << "Svg" << int(exporters::Format::Svg);
    QTest::newRow("json") << "json" << int(exporters::Format::Json);
    QTest::newRow("jpg") << "jpg" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("dotted") << ".pdf" << -1;
}

// For a known name the test also goes the other way: formatName must give the same name back in
// lower case, so "PNG" becomes Png and then "png".
void TestExporters::formatFromName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    const auto format = exporters::formatFromName(name);
    QCOMPARE(format ? int(*format) : -1, expected);
    if (format)
        QCOMPARE(exporters::formatName(*format), name.toLower());
}

// Only the text after the last dot of the file name counts: "kare.v2.svg" is Svg, while the dot in
// "a.png/kare" belongs to the folder. A name that is nothing but a dot and an extension has no
// format, and neither has "-".
void TestExporters::formatFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expected");
    QTest::newRow("pdf") << "a/b/kare.pdf" << int(exporters::Format::Pdf);
    QTest::newRow("upper case") << "KARE.PNG" << int(exporters::Format::Png);
    QTest::newRow("two dots") << "kare.v2.svg" << int(exporters::Format::Svg);
    QTest::newRow("json") << "/tmp/x.JSON" << int(exporters::Format::Json);
    QTest::newRow("no extension") << "kare" << -1;
    QTest::newRow("dot in folder only") << "a.png/kare" << -1;
    QTest::newRow("hidden file") << ".png" << -1;
    QTest::newRow("unknown") << "kare.jpeg" << -1;
    QTest::newRow("stdout") << "-" << -1;
}

void TestExporters::formatFromPath()
{
    QFETCH(QString, path);
    QFETCH(int, expected);
    const auto format = exporters::formatFromPath(path);
    QCOMPARE(format ? int(*format) : -1, expected);
}

// With several PNG or SVG pages a number counted from 1 goes before the last dot, or at the end of
// a name without an extension. A single page keeps the path as given, and PDF and JSON keep one
// path however many pages there are.
void TestExporters::outputPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("expected");
    const int png = int(exporters::Format::Png);
    QTest::newRow("one page") << "d/k.png" << png << 1 << QStringList{"d/k.png"};
    QTest::newRow("png pages") << "d/k.png" << png << 3 << QStringList{"d/k-1.png", "d/k-2.png", "d/k-3.png"};
    QTest::newRow("svg two dots") << "k.v2.svg" << int(exporters::Format::Svg) << 2
                                  << QStringList{"k.v2-1.svg", "k.v2-2.svg"};
    QTest::newRow("no extension") << "d.x/k" << png << 2 << QStringList{"d.x/k-1", "d.x/k-2"};
    QTest::newRow("pdf keeps one file") << "k.pdf" << int(exporters::Format::Pdf) << 3 << QStringList{"k.pdf"};
    QTest::newRow("json keeps one file") << "k.json" << int(exporters::Format::Json) << 3 << QStringList{"k.json"};
}

void TestExporters::outputPaths()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QFETCH(int, pages);
    QFETCH(QStringList, expected);
    QCOMPARE(exporters::outputPaths(path, exporters::Format(format), pages), expected);
}

// Each side is millimetres / 25.4 * dpi, rounded to the nearest pixel. A4 at 96 dpi gives 793.7 x
// 1122.5, so 794 x 1123; at 1 dpi it gives 8.27 x 11.69, so 8 x 12, which cutting off the fraction
// would miss.
void TestExporters::sheetPixelSize_data()
{
    QTest::addColumn<PreparedPage>("page");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("A4 96") << blankA4() << 96.0 << QSize(794, 1123);
    QTest::newRow("A4 600") << blankA4() << 600.0 << QSize(4961, 7016);
    QTest::newRow("A4 1") << blankA4() << 1.0 << QSize(8, 12);
    QTest::newRow("A5 landscape 300") << a5Landscape() << 300.0 << QSize(2480, 1748);
}

void TestExporters::sheetPixelSize()
{
    QFETCH(PreparedPage, page);
    QFETCH(double, dpi);
    QFETCH(QSize, expected);
    QCOMPARE(exporters::sheetPixelSize(page, dpi), expected);
}

// The format column names the smallest tier that can hold the sheet: Mono for black and white,
// Grayscale8 for greys or text, RGB32 for the rest. The text colour takes part in the choice for
// template pages, so the same "kare" page appears with three different formats.
void TestExporters::renderSheetFollowsRule_data()
{
    QTest::addColumn<PreparedPage>("page");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QColor>("windowText");
    QTest::addColumn<int>("format");
    const QColor black(Qt::black);
    const int mono = QImage::Format_Mono;
    // Takes the whole template list, so a template added later is covered at 96 dpi without a new
    // row. The format string is printf style, which is why info.id is passed as it is.
    for (const templates::TemplateInfo &info : templates::all())
        QTest::addRow("%s 96", info.id) << templatePage(QLatin1String(info.id)) << 96.0 << black << mono;
    QTest::newRow("kare 600") << templatePage("kare") << 600.0 << black << mono;
    QTest::newRow("izometrik-eksen 600") << templatePage("izometrik-eksen") << 600.0 << black << mono;
    QTest::newRow("izometrik 72") << templatePage("izometrik") << 72.0 << black << mono;
    QTest::newRow("kare-eksen 300") << templatePage("kare-eksen") << 300.0 << black << mono;
    QTest::newRow("kare-eksen 1") << templatePage("kare-eksen") << 1.0 << black << mono;
    QTest::newRow("kare red text colour") << templatePage("kare") << 96.0 << QColor(Qt::red) << int(QImage::Format_RGB32);
    // Equal channels, 0x40 three times, keep this row in the grey tier. The next row also has
    // equal channels but an alpha of 128, and there RGB32 is expected.
    QTest::newRow("kare grey text colour") << templatePage("kare") << 150.0 << QColor(0x40, 0x40, 0x40)
                                           << int(QImage::Format_Grayscale8);
    QTest::newRow("kare translucent text colour") << templatePage("kare") << 96.0 << QColor(0, 0, 0, 128)
                                                  << int(QImage::Format_RGB32);
    QTest::newRow("black and white 96") << blackAndWhitePage() << 96.0 << black << mono;
    QTest::newRow("black and white 200") << blackAndWhitePage() << 200.0 << black << mono;
    QTest::newRow("black and white 600") << blackAndWhitePage() << 600.0 << black << mono;
    // Drawn in bands whose seams cross its shapes.
    QTest::newRow("A3 black and white 600") << a3BlackAndWhite() << 600.0 << black << mono;
    QTest::newRow("greys 96") << greyPage() << 96.0 << black << int(QImage::Format_Grayscale8);
    QTest::newRow("greys 300") << greyPage() << 300.0 << black << int(QImage::Format_Grayscale8);
    QTest::newRow("a colour") << colourPage() << 96.0 << black << int(QImage::Format_RGB32);
    QTest::newRow("text") << textPage() << 96.0 << black << int(QImage::Format_Grayscale8);
    QTest::newRow("text 600") << textPage() << 600.0 << black << int(QImage::Format_Grayscale8);
    QTest::newRow("A5 landscape") << a5Landscape() << 96.0 << black << mono;
}

// The fast image formats must not change a single pixel of what the rule draws.
void TestExporters::renderSheetFollowsRule()
{
    QFETCH(PreparedPage, page);
    QFETCH(double, dpi);
    QFETCH(QColor, windowText);
    QFETCH(int, format);
    const QImage image = exporters::renderSheet(page, dpi, windowText);
    QCOMPARE(image.size(), exporters::sheetPixelSize(page, dpi));
    QCOMPARE(int(image.format()), format);
    // Black-and-white sheets are drawn in bands.
    const bool banded = format == int(QImage::Format_Mono);
    QCOMPARE(differingPixels(image, referenceSheet(page, dpi, windowText, banded)), qint64(0));
    // The resolution is stored per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    QCOMPARE(image.dotsPerMeterX(), qRound(dpi / 0.0254));
}

// At 600 dpi the pen of a dot is 1 x 6.25 -> 6 pixels: with a fill colour other than the black
// frame, the outline shows as a 6 pixel black ring where the middle row and column cross it.
void TestExporters::outlineRingAt600Dpi()
{
    const PreparedPage page = templatePage("kare");
    const QImage image = exporters::renderSheet(page, 600, Qt::red).convertToFormat(QImage::Format_RGB32);
    const RenderParams params = sheetParams(page, 600);
    QCOMPARE(penWidth(1.0, params.scaleX), 6);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    for (const PageObject &object : page.Objects) {
        // X1 and Y1 are the last pixels inside the box, not one past it; the checks below depend
        // on that. The width may vary between 30 and 32 because the edges fall on whole pixels.
        const DeviceBox b = deviceBox(viewOf(object), params);
        QVERIFY(b.X1 - b.X >= 30 && b.X1 - b.X <= 32);   // 5 x 6.25 = 31.25
        const int midRow = (b.Y + b.Y1) / 2;
        const int midCol = (b.X + b.X1) / 2;
        // With X = 100 and X1 = 131, columns 100 to 105 and 126 to 131 must be black, 106 and 125
        // red, 99 and 132 white. A pen one pixel wider or narrower, or shifted by one, fails at
        // least one of these.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(image.pixel(b.X + i, midRow), black);
            QCOMPARE(image.pixel(b.X1 - i, midRow), black);
            QCOMPARE(image.pixel(midCol, b.Y + i), black);
            QCOMPARE(image.pixel(midCol, b.Y1 - i), black);
        }
        QCOMPARE(image.pixel(b.X + 6, midRow), red);
        QCOMPARE(image.pixel(b.X1 - 6, midRow), red);
        QCOMPARE(image.pixel(midCol, b.Y + 6), red);
        QCOMPARE(image.pixel(midCol, b.Y1 - 6), red);
        QCOMPARE(image.pixel(b.X - 1, midRow), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(b.X1 + 1, midRow), qRgb(255, 255, 255));
    }
}

void TestExporters::blankPageIsWhite_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("96") << 96.0;
    QTest::newRow("600") << 600.0;
}

// Both images are brought to RGB32 first, so the comparison does not depend on the tier chosen for
// an empty sheet.
void TestExporters::blankPageIsWhite()
{
    QFETCH(double, dpi);
    const QImage image = exporters::renderSheet(templatePage("bos"), dpi).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), exporters::sheetPixelSize(templatePage("bos"), dpi));
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(differingPixels(image, white), qint64(0));
}

// Every row must fail, and messagePart ties it to the intended reason, so that a page refused for
// some other cause does not pass. The resolution rows look for the upper limit, 2400, in the
// message.
void TestExporters::encodeRefuses_data()
{
    QTest::addColumn<std::vector<PreparedPage>>("pages");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QString>("messagePart");
    const std::vector<PreparedPage> kare{templatePage("kare")};
    PreparedPage zero = blankA4();
    zero.PaperWidth = 0;
    PreparedPage huge = templatePage("kare");
    huge.PaperWidth = huge.PaperHeight = 1000;
    // The red dot makes this a colour sheet. One metre at 2400 dpi is 94488 pixels, so the sheet
    // has about 8.9 billion pixels: some 36 GB at 4 bytes each, against about 1.1 GB at one bit
    // each.
    huge.Objects.push_back(colourPage().Objects.back());
    const int png = int(exporters::Format::Png);
    QTest::newRow("no pages") << std::vector<PreparedPage>{} << int(exporters::Format::Pdf) << 96.0 << "sayfa yok";
    QTest::newRow("dpi 0") << kare << png << 0.0 << "2400";
    QTest::newRow("dpi 2401") << kare << png << 2401.0 << "2400";
    // NaN needs its own row because every ordered comparison with it is false, so a test written
    // as "below 0 or above 2400" would let it through.
    QTest::newRow("dpi nan") << kare << png << qQNaN() << "2400";
    QTest::newRow("zero width png") << std::vector{zero} << png << 96.0 << "kâğıt boyutu";
    QTest::newRow("zero width pdf") << std::vector{zero} << int(exporters::Format::Pdf) << 96.0 << "kâğıt boyutu";
    QTest::newRow("zero width svg") << std::vector{zero} << int(exporters::Format::Svg) << 96.0 << "kâğıt boyutu";
    // 2400 itself is an allowed resolution, so this row reaches the size limit and expects its
    // message, not the one about dpi.
    QTest::newRow("1 m colour sheet at 2400 dpi") << std::vector{huge} << png << 2400.0 << "çok büyük";
}

// The error text is read only after ok() is known to be false. The match ignores letter case
// because the fragment may open the sentence.
void TestExporters::encodeRefuses()
{
    QFETCH(std::vector<PreparedPage>, pages);
    QFETCH(int, format);
    QFETCH(double, dpi);
    QFETCH(QString, messagePart);
    exporters::Options options;
    options.dpi = dpi;
    const Result<std::vector<QByteArray>> files = exporters::encodePages(pages, exporters::Format(format), options);
    QVERIFY(!files.ok());
    QVERIFY2(files.error().contains(messagePart, Qt::CaseInsensitive), qPrintable(files.error()));
}

void TestExporters::severalPagesOneFileEach_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("png") << int(exporters::Format::Png);
    QTest::newRow("svg") << int(exporters::Format::Svg);
}

// An empty error string means success. The listing must hold exactly the two numbered files, so a
// stray "sayfa.png" beside them would fail the test too.
void TestExporters::severalPagesOneFileEach()
{
    QFETCH(int, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::vector<PreparedPage> pages{templatePage("kare"), a5Landscape()};
    const auto f = exporters::Format(format);
    const QString path = dir.filePath("sayfa." + exporters::formatName(f));
    QCOMPARE(exporters::exportPages(pages, f, path).error(), QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({"sayfa-1." + exporters::formatName(f), "sayfa-2." + exporters::formatName(f)}));
    const QStringList paths = exporters::outputPaths(path, f, 2);
    if (f == exporters::Format::Png) {
        for (int i = 0; i < 2; ++i) {
            const QImage image(paths[i]);
            // No options are passed to exportPages, so the file read back must match a reference
            // at kDefaultDpi.
            QCOMPARE(differingPixels(image, referenceSheet(pages[i], exporters::kDefaultDpi)), qint64(0));
        }
    } else {
        QVERIFY(readAll(paths[0]).contains("width=\"210mm\" height=\"297mm\""));
        QVERIFY(readAll(paths[1]).contains("width=\"210mm\" height=\"148mm\""));
    }
}

// One PDF; each page keeps its own paper size and orientation.
void TestExporters::severalPagesInOnePdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("iki.pdf");
    QCOMPARE(exporters::exportPages({templatePage("kare"), a5Landscape()}, exporters::Format::Pdf, path).error(), QString());
    const Run info = runTool("pdfinfo", {"-f", "1", "-l", "2", path});
    QCOMPARE(info.exitCode, 0);
    // pdfinfo pads its columns with spaces; simplified() reduces each run to one, so that "Pages:
    // 2" can be found.
    const QString text = QString::fromLatin1(info.out).simplified();
    QVERIFY2(text.contains("Pages: 2"), info.out.constData());
    QVERIFY2(text.contains("Page 1 size: 595 x 842 pts (A4)"), info.out.constData());
    QVERIFY2(text.contains("Page 2 size: 595 x 420 pts (A5)"), info.out.constData());
    QCOMPARE(runTool("qpdf", {"--check", path}).exitCode, 0);
}

// "-" stands for standard output, which is a single stream, while two PNG pages need two files.
void TestExporters::severalPagesNotToStandardOutput()
{
    const QString error = exporters::exportPages({templatePage("kare"), templatePage("bos")}, exporters::Format::Png,
                                                 QStringLiteral("-")).error();
    QVERIFY2(error.contains("standart çıktıya yazılamaz"), qPrintable(error));
}

// Goes through a bad resolution, a missing folder, a folder given as the file, and an empty path.
// None of them may change the old file or leave anything new behind.
void TestExporters::failureLeavesFilesAlone()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("eski.png");
    QVERIFY(writeAll(existing, "old contents"));
    exporters::Options badDpi;
    badDpi.dpi = 0;
    QVERIFY(!exporters::exportPages({templatePage("kare")}, exporters::Format::Png, existing, badDpi).error().isEmpty());
    QCOMPARE(readAll(existing), QByteArray("old contents"));

    QVERIFY(exporters::exportPages({templatePage("kare")}, exporters::Format::Png, dir.filePath("yok/k.png")).error()
                .contains("klasörü yok"));
    QVERIFY(exporters::exportPages({templatePage("kare")}, exporters::Format::Pdf, dir.path()).error().contains("klasör"));
    QVERIFY(!exporters::exportPages({templatePage("kare")}, exporters::Format::Pdf, QString()).error().isEmpty());
    // Folders and hidden entries are listed as well, so a "yok" folder created on the way or a
    // leftover temporary file with a leading dot would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"eski.png"});
}

// The first page could be written without trouble, but it must not remain once the second fails:
// "sayfa-1.png" has to be absent from the final listing, and the link has to be still there.
void TestExporters::severalFilesAllOrNothing()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("sayfa.png");
    // The second page's file cannot be written: a link into a folder that does not exist.
    QVERIFY(QFile::link(dir.filePath("yok/x.png"), dir.filePath("sayfa-2.png")));
    const QString error = exporters::exportPages({templatePage("kare"), templatePage("bos")}, exporters::Format::Png, out).error();
    QVERIFY2(error.contains("sayfa-2.png"), qPrintable(error));
    // QDir lists a link whose target does not exist only when System is in the filter; without it
    // the list would come back empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"sayfa-2.png"});
}

// Replacing a pipe or device by a regular file would break whatever uses it. Nobody reads from
// this pipe, so an ordinary open for writing would wait for a reader and hang the test; the
// refusal has to come before that.
void TestExporters::pipesAndDevicesAreNotReplaced()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("boru.pdf");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &path : {pipe, QStringLiteral("/dev/null")}) {
        const QString error = exporters::exportPages({templatePage("kare")}, exporters::Format::Pdf, path).error();
        QVERIFY2(error.contains("sıradan bir dosya değil"), qPrintable(error));
        // Looked up after the export: the path must still exist and still not be a regular file.
        const QFileInfo after(path);
        QVERIFY(after.exists() && !after.isFile());
    }
}

// The application object has to exist before the tests, since drawing text needs Qt's fonts. qExec
// returns the number of failed tests, so the exit code is 0 only when none failed.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestExporters test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exporters.moc"
