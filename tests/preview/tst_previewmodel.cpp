// Zoom, fit and page arithmetic of the preview, finding text, the paper choices of page
// setup, the names and unsaved changes of the shown pages and page setup's bounds: all without
// a window.
#include "drawcost.h"
#include "gridpages.h"
#include "papersettings.h"
#include "preparedfile.h"
#include "previewlayout.h"
#include "shownpages.h"
#include "templates.h"
#include "textsearch.h"
#include "units.h"

#include <QTest>

namespace {
// Both sides are fractional, so the layout tests that expect whole pixels also pin down how sizes
// are rounded.
const QSizeF kA4(210.0 * units::kLayoutUnitsPerMm, 297.0 * units::kLayoutUnitsPerMm);   // 793.70 x 1122.52

// The dot takes object index 0, so the first text sits at index 1 and the second at 2. The object
// numbers expected by the find tests count on this; another object placed before the texts would
// shift them all.
PreparedPage pageWithTexts(std::initializer_list<QString> texts)
{
    PreparedPage page;
    page.Objects.push_back(makeDot(QStringLiteral("Shape1"), 0, 0));
    int n = 0;
    for (const QString &text : texts) {
        TfrxMemoView memo;
        memo.Name = QStringLiteral("Memo%1").arg(++n);
        // The name above has already raised n, so the first memo lies at 20 and the second at 40.
        // With a height of 18 they do not overlap.
        memo.Left = 10;
        memo.Top = 20 * n;
        memo.Width = 200;
        memo.Height = 18;
        memo.Memo = text;
        page.Objects.push_back(memo);
    }
    return page;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs each test once for every row
// its "_data" slot of the same name adds, so the two names of a pair must stay in step. The class
// holds no fields: each test builds its own layout, pages or settings, and the order of the tests
// does not matter.
class TestPreviewModel : public QObject
{
    Q_OBJECT
private slots:
    void zoomSteps_data();
    void zoomSteps();
    void fits_data();
    void fits();
    void zoomText_data();
    void zoomText();
    void sheetsAt100Percent();
    void pageAt_data();
    void pageAt();
    void sheetPositionRoundTrip();
    void clampPage_data();
    void clampPage();

    void find_data();
    void find();
    void findWrapsAndRepeatsSingleHit();
    void findLooksInLayersFirst();

    void paperApply_data();
    void paperApply();
    void paperValidate_data();
    void paperValidate();
    void choiceOfCustomLandscape();

    void shownPages_data();
    void shownPages();
    void suggestedNamesAreSafe_data();
    void suggestedNamesAreSafe();
    void gridTitle_data();
    void gridTitle();
    void pageSetupHeldToFileLimits_data();
    void pageSetupHeldToFileLimits();
    void pageSetupRefusesCostlierSheet();
    void rebuildsKeepOtherObjectsAndTray_data();
    void rebuildsKeepOtherObjectsAndTray();
};

void TestPreviewModel::zoomSteps_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::addColumn<double>("clamped");
    QTest::newRow("100 %") << 1.0 << 1.25 << 0.75 << 1.0;
    QTest::newRow("smallest") << 0.25 << 0.5 << 0.25 << 0.25;
    QTest::newRow("largest") << 4.0 << 4.0 << 3.0 << 4.0;
    // A zoom that is no step goes to its direct neighbours, 0.75 and 1.0, and clamping leaves it
    // alone, since clamping holds a value to the range and not to a step.
    QTest::newRow("between steps") << 0.87 << 1.0 << 0.75 << 0.87;
    // Zooming out must give 0.5 here, not 0.75: a value this close counts as standing on the step.
    // Otherwise the first zoom out after a rounding error would change nothing visible.
    QTest::newRow("a hair above a step") << 0.7500000001 << 1.0 << 0.5 << 0.7500000001;
    // From outside the range both directions lead to the nearest end, so zooming out of 0.1 raises
    // the zoom to 0.25.
    QTest::newRow("below the range") << 0.1 << 0.25 << 0.25 << 0.25;
    QTest::newRow("above the range") << 9.0 << 4.0 << 4.0 << 4.0;
}

void TestPreviewModel::zoomSteps()
{
    QFETCH(double, zoom);
    // For doubles the comparison allows a relative difference of about one part in 10^12. The
    // 0.7500000001 of the table is further than that from 0.75, so the clamped column still tells
    // the two apart.
    QTEST(PreviewLayout::zoomIn(zoom), "in");
    QTEST(PreviewLayout::zoomOut(zoom), "out");
    QTEST(PreviewLayout::clampZoom(zoom), "clamped");
}

void TestPreviewModel::fits_data()
{
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("page");
    // The first row leaves 794 pixels for a sheet 793.70 wide, so the expected factor is about
    // 1.0004 and not exactly 1. Its height of 2000 leaves more room than that, which is why both
    // fits give the same factor.
    const int m = PreviewLayout::kDeskMargin;
    // The sheet exactly fills the room left by the desk margins at 100 %.
    QTest::newRow("exact fit at 100 %") << QSize(qRound(kA4.width()) + 2 * m, 2000)
                                        << (qRound(kA4.width()) / kA4.width()) << (qRound(kA4.width()) / kA4.width());
    // Fitting the width ignores the height, so the two columns differ: the page fit takes the
    // smaller of the two ratios, here the one from the height of 600.
    QTest::newRow("height limits the whole page")
        << QSize(1000, 600) << (1000 - 2.0 * m) / kA4.width() << (600 - 2.0 * m) / kA4.height();
    QTest::newRow("tiny viewport stops at 25 %") << QSize(50, 50) << 0.25 << 0.25;
    QTest::newRow("huge viewport stops at 400 %") << QSize(10000, 10000) << 4.0 << 4.0;
}

void TestPreviewModel::fits()
{
    QFETCH(QSize, viewport);
    QTEST(PreviewLayout::fitWidth(kA4, viewport), "width");
    QTEST(PreviewLayout::fitPage(kA4, viewport), "page");
}

// The percent sign may stand before or after the number or be left out, and the decimal sign may
// be a comma. Numbers outside 25 to 400 are refused, not pulled to the nearest end as clampZoom
// does.
void TestPreviewModel::zoomText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zoom");   // -1: not a zoom
    QTest::newRow("turkish") << "%150" << 1.5;
    QTest::newRow("number and sign after") << "150 %" << 1.5;
    QTest::newRow("plain number") << "75" << 0.75;
    QTest::newRow("decimal comma") << "%87,5" << 0.875;
    QTest::newRow("lowest") << "%25" << 0.25;
    QTest::newRow("highest") << "%400" << 4.0;
    QTest::newRow("too small") << "%10" << -1.0;
    QTest::newRow("too large") << "%401" << -1.0;
    QTest::newRow("words") << "büyük" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
}

void TestPreviewModel::zoomText()
{
    QFETCH(QString, text);
    QFETCH(double, zoom);
    const std::optional<double> parsed = PreviewLayout::parseZoom(text);
    // The -1 of the table stands for no value, so an expected zoom above 0 is the same as a text
    // that can be read.
    QCOMPARE(parsed.has_value(), zoom > 0);
    if (parsed)
        QCOMPARE(*parsed, zoom);
    QCOMPARE(PreviewLayout::zoomText(1.0), QStringLiteral("%100"));
    // The shown text is rounded to whole percent, 87.5 to 88, while the parser accepts 87,5. Text
    // made from a zoom and read back can therefore differ from it: 0.875 comes back as 0.88.
    QCOMPARE(PreviewLayout::zoomText(0.875), QStringLiteral("%88"));
}

void TestPreviewModel::sheetsAt100Percent()
{
    PreviewLayout layout;
    layout.setSheets({kA4, kA4, kA4});
    // No zoom is set before the first checks, so they also hold the layout to starting at 100 %.
    // The spare width of 1200 - 794 = 406 pixels puts 203 on the left of each sheet.
    layout.setViewportWidth(1200);
    const int m = PreviewLayout::kDeskMargin;
    // 793.70 x 1122.52 layout units are 794 x 1123 whole pixels, centred across 1200.
    QCOMPARE(layout.sheetRect(0), QRect((1200 - 794) / 2, m, 794, 1123));
    // Sheets are stacked with one desk margin above each, so sheet i starts at m + i * (1123 + m).
    QCOMPARE(layout.sheetRect(2).top(), m + 2 * (1123 + m));
    // The content ends with a margin below the last sheet, hence the extra m in the height. Its
    // width follows the sheet and its two margins, not the viewport of 1200.
    QCOMPARE(layout.contentSize(), QSize(794 + 2 * m, m + 3 * (1123 + m)));
    // A narrow viewport puts the sheet at the desk margin, not off to the left.
    layout.setViewportWidth(300);
    QCOMPARE(layout.sheetRect(1).left(), m);
    layout.setZoom(2.0);
    // Rounding comes after the zoom: 793.70 * 2 = 1587.4 gives 1587, where doubling the rounded
    // 794 would give 1588. Rounding first would let sheets drift from their true size as the zoom
    // grows.
    QCOMPARE(layout.sheetRect(1).size(), QSize(1587, 2245));
}

// The first sheet covers the rows m to m + 1122, and each gap belongs to the sheet below it.
// Positions above or below all sheets fall to the first or last one, so with sheets present there
// is an answer for each row of the table.
void TestPreviewModel::pageAt_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("page");
    const int m = PreviewLayout::kDeskMargin;
    QTest::newRow("top margin belongs to the first page") << 0 << 0;
    QTest::newRow("inside the first sheet") << 500 << 0;
    QTest::newRow("last row of the first sheet") << m + 1122 << 0;
    QTest::newRow("gap above the second sheet") << m + 1123 << 1;
    QTest::newRow("first row of the third sheet") << m + 2 * (1123 + m) << 2;
    QTest::newRow("below everything") << 100000 << 2;
}

void TestPreviewModel::pageAt()
{
    PreviewLayout layout;
    // Without sheets there is no page to name, and the answer is -1. This must be asked before
    // setSheets.
    QCOMPARE(layout.pageAt(0), -1);
    // No viewport width is set, since the page is found from the vertical position alone.
    layout.setSheets({kA4, kA4, kA4});
    QFETCH(int, y);
    QTEST(layout.pageAt(y), "page");
}

// Maps a pixel to a place on a sheet and back. The second sheet is used so that a wrong index or a
// forgotten sheet offset shows, which on the first sheet could pass unnoticed.
void TestPreviewModel::sheetPositionRoundTrip()
{
    PreviewLayout layout;
    layout.setSheets({kA4, kA4});
    layout.setViewportWidth(1000);
    for (double zoom : {0.25, 1.0, 1.5, 4.0}) {
        layout.setZoom(zoom);
        const QRect second = layout.sheetRect(1);
        // The offset is in pixels and stays inside the sheet even at 25 %, where the sheet is 198
        // x 281 pixels.
        const QPoint inside = second.topLeft() + QPoint(40, 60);
        const auto spot = layout.toSheet(inside);
        // QVERIFY leaves the test when there is no spot, so the lines below may dereference it.
        QVERIFY(spot);
        QCOMPARE(spot->first, 1);
        // Places on the sheet are in layout units, free of the zoom: 40, 60 pixels are 160, 240
        // units at 25 % and 10, 15 units at 400 %.
        QCOMPARE(spot->second, QPointF(40, 60) / zoom);
        QCOMPARE(layout.fromSheet(spot->first, spot->second), QPointF(inside));
    }
}

void TestPreviewModel::clampPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("clamped");
    QTest::newRow("inside") << 1 << 3 << 1;
    QTest::newRow("before the first") << -1 << 3 << 0;
    QTest::newRow("past the last") << 3 << 3 << 2;
    // With no pages the result is 0, although no page 0 exists, so whoever uses it as an index
    // must check the count first. PreviewLayout::pageAt answers -1 in the same situation.
    QTest::newRow("no pages") << 5 << 0 << 0;
}

void TestPreviewModel::clampPage()
{
    QFETCH(int, page);
    QFETCH(int, count);
    QTEST(PreviewLayout::clampPage(page, count), "clamped");
}

// The object column counts from the dot at index 0 that pageWithTexts puts on each page, so
// "Izgara", the second text of the first page, is object 2.
void TestPreviewModel::find_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("page");     // -1: no hit
    QTest::addColumn<int>("object");
    QTest::newRow("plain") << "koordinat" << 1 << 1;
    QTest::newRow("case ignored") << "KOORDİNAT" << 1 << 1;
    QTest::newRow("Turkish dotless i") << "ızgara" << 0 << 2;
    QTest::newRow("Turkish capital I is dotless") << "IZGARA" << 0 << 2;
    QTest::newRow("no hit") << "yok böyle" << -1 << -1;
    // An empty needle finds nothing, though by plain string rules it is contained in each text.
    QTest::newRow("empty needle") << "" << -1 << -1;
}

void TestPreviewModel::find()
{
    const std::vector<PreparedPage> pages{pageWithTexts({"Nokta kâğıdı", "Izgara"}),
                                              pageWithTexts({"Koordinat ekseni"})};
    QFETCH(QString, needle);
    QFETCH(int, page);
    QFETCH(int, object);
    const auto hit = textsearch::findNext(pages, needle);
    QCOMPARE(hit.has_value(), page >= 0);
    // The indices of a missing hit are not compared; the -1 in the object column only fills the
    // row.
    if (hit)
        QCOMPARE(*hit, (textsearch::Hit{page, object}));
}

// Searching again from a hit goes on behind it, passes over the pages without a match and starts
// again at the first page. A lone match is found again after the full round instead of the search
// ending with nothing.
void TestPreviewModel::findWrapsAndRepeatsSingleHit()
{
    const std::vector<PreparedPage> pages{pageWithTexts({"kare 1", "başka"}), pageWithTexts({"kare 2"}),
                                              pageWithTexts({"tek"})};
    auto hit = textsearch::findNext(pages, QStringLiteral("kare"));
    QCOMPARE(*hit, (textsearch::Hit{0, 1}));
    hit = textsearch::findNext(pages, QStringLiteral("kare"), hit);
    QCOMPARE(*hit, (textsearch::Hit{1, 1}));
    hit = textsearch::findNext(pages, QStringLiteral("kare"), hit);
    QCOMPARE(*hit, (textsearch::Hit{0, 1}));   // round to the first again
    const auto single = textsearch::findNext(pages, QStringLiteral("tek"));
    QCOMPARE(textsearch::findNext(pages, QStringLiteral("tek"), single), single);
}

// Text boxes in grid layers (the axes' numbers) are found too, in drawing order: each layer's
// objects, then the page's own; the hit's index is the object's place in that order.
void TestPreviewModel::findLooksInLayersFirst()
{
    grid::Description plane;
    plane.kind = grid::Kind::SquareLines;
    plane.pitchMm = 10;
    plane.axes = plane.numbers = true;
    PreparedPage page = grid::buildPage(plane).value();
    // The heading holds a 7 as well, so the search for "7" below can only end in the layer if
    // layers are searched before the page's own objects.
    page.Objects = pageWithTexts({"Ad Soyad: 7. sınıf"}).Objects;
    const std::vector<PreparedPage> pages{page};
    const std::size_t layerObjects = page.Layers.front().Objects.size();

    const auto number = textsearch::findNext(pages, QStringLiteral("7"));
    QVERIFY(number);
    QVERIFY(std::size_t(number->object) < layerObjects);
    // objectAt uses the same order as the search, so it turns a hit's index back into the object.
    // std::get throws if that object is not a text box, which would fail the test.
    QVERIFY(std::get<TfrxMemoView>(objectAt(page, std::size_t(number->object))).Memo.contains(QLatin1Char('7')));

    const auto heading = textsearch::findNext(pages, QStringLiteral("soyad"));
    QVERIFY(heading);
    // The page's own objects are the dot and the heading, so the heading's index is the layer's
    // object count plus 1. This counts on the built page having a single layer.
    QCOMPARE(std::size_t(heading->object), layerObjects + std::size_t(page.Objects.size()) - 1);
    // The addresses are compared, not the contents: objectAt must refer to the object inside the
    // page, and a copy with the same text would not do.
    QCOMPARE(&objectAt(page, std::size_t(heading->object)), &page.Objects.back());
}

// The custom size is given upright, and asLaid is the sheet after the orientation is applied, so
// landscape rows have width and height swapped. A default QSizeF counts as invalid and marks the
// rows without a custom size.
void TestPreviewModel::paperApply_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("custom");
    QTest::addColumn<QSizeF>("asLaid");
    QTest::newRow("A4 portrait") << paper::kA4 << false << QSizeF() << QSizeF(210, 297);
    QTest::newRow("A4 landscape swaps") << paper::kA4 << true << QSizeF() << QSizeF(297, 210);
    QTest::newRow("A3 portrait") << paper::kA3 << false << QSizeF() << QSizeF(297, 420);
    QTest::newRow("A5 landscape") << paper::kA5 << true << QSizeF() << QSizeF(210, 148);
    QTest::newRow("Letter") << paper::kLetter << false << QSizeF() << QSizeF(215.9, 279.4);
    QTest::newRow("Legal landscape") << paper::kLegal << true << QSizeF() << QSizeF(355.6, 215.9);
    QTest::newRow("custom portrait") << paper::kCustom << false << QSizeF(100, 150) << QSizeF(100, 150);
    QTest::newRow("custom landscape") << paper::kCustom << true << QSizeF(100, 150) << QSizeF(150, 100);
}

void TestPreviewModel::paperApply()
{
    QFETCH(int, code);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, custom);
    QFETCH(QSizeF, asLaid);
    PaperSettings page;
    page.Bin = 4;
    papersettings::PaperChoice choice;
    choice.paperSize = code;
    if (custom.isValid())
        choice.customSize = custom;
    choice.orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    choice.leftMargin = 5;
    choice.topMargin = 7;
    const Status usable = papersettings::validate(choice);
    QVERIFY2(usable.ok(), qPrintable(usable.error()));
    papersettings::apply(page, choice);
    QCOMPARE(QSizeF(page.PaperWidth, page.PaperHeight), asLaid);
    QCOMPARE(page.PaperSize, code);
    QCOMPARE(page.Orientation, choice.orientation);
    QCOMPARE(page.LeftMargin, 5.0);
    QCOMPARE(page.TopMargin, 7.0);
    QCOMPARE(page.Bin, 4);   // the source stays
    // Qt's page size for printing: the paper as it lies once the orientation is applied.
    const QPageLayout layout = papersettings::sheetLayout(page);
    // Qt describes page sizes in points of about 0.35 mm, so a size rounded to whole points still
    // stays within this half millimetre.
    QVERIFY(qAbs(layout.fullRect(QPageLayout::Millimeter).width() - asLaid.width()) < 0.5);
    QVERIFY(qAbs(layout.fullRect(QPageLayout::Millimeter).height() - asLaid.height()) < 0.5);
    // The print layout has no margins, although the choice above set 5 and 7 mm: the layout
    // describes the full sheet.
    QCOMPARE(layout.margins(), QMarginsF());
    // The dialog reads back what it wrote.
    const papersettings::PaperChoice back = papersettings::choiceOf(page);
    QCOMPARE(back.paperSize, code);
    QCOMPARE(back.orientation, choice.orientation);
}

void TestPreviewModel::paperValidate_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QSizeF>("custom");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("ok");
    // The bottom margin is not in the table, so each row is checked with the default of
    // PaperChoice for it.
    QTest::newRow("template margins") << paper::kA4 << QSizeF() << 10.00125 << 7.62 << 10.00125 << true;
    // 105 + 105 is exactly the 210 mm of A4, so a printable width of zero is already refused.
    QTest::newRow("margins eat the width") << paper::kA4 << QSizeF() << 105.0 << 105.0 << 10.0 << false;
    QTest::newRow("margins eat the height") << paper::kA5 << QSizeF() << 10.0 << 10.0 << 205.0 << false;
    QTest::newRow("negative margin") << paper::kA4 << QSizeF() << -1.0 << 10.0 << 10.0 << false;
    QTest::newRow("custom too small") << paper::kCustom << QSizeF(5, 100) << 0.0 << 0.0 << 0.0 << false;
    QTest::newRow("custom too large") << paper::kCustom << QSizeF(100, 2500) << 0.0 << 0.0 << 0.0 << false;
    QTest::newRow("unknown code") << 77 << QSizeF() << 10.0 << 10.0 << 10.0 << false;
}

void TestPreviewModel::paperValidate()
{
    QFETCH(int, code);
    QFETCH(QSizeF, custom);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(bool, ok);
    papersettings::PaperChoice choice;
    choice.paperSize = code;
    if (custom.isValid())
        choice.customSize = custom;
    choice.leftMargin = left;
    choice.rightMargin = right;
    choice.topMargin = top;
    const Status usable = papersettings::validate(choice);
    QCOMPARE(usable.ok(), ok);
    // An error text must come with each refusal, and a usable choice must leave it empty.
    QCOMPARE(usable.error().isEmpty(), ok);
}

// Settings store the sheet as it lies, a choice stores it upright. Reading 250 x 180 landscape
// therefore gives 180 x 250, and applying that turns it back. If one of the two skipped the swap,
// opening and accepting page setup would turn the paper. The code 70 itself is not restored; the
// paper becomes custom.
void TestPreviewModel::choiceOfCustomLandscape()
{
    PaperSettings page;
    page.PaperSize = 70;   // a code the dialog does not list: shown as custom with its own size
    page.PaperWidth = 250;
    page.PaperHeight = 180;
    page.Orientation = PrinterOrientation::poLandscape;
    const papersettings::PaperChoice choice = papersettings::choiceOf(page);
    QCOMPARE(choice.paperSize, paper::kCustom);
    QCOMPARE(choice.customSize, QSizeF(180, 250));
    PaperSettings again;
    papersettings::apply(again, choice);
    QCOMPARE(QSizeF(again.PaperWidth, again.PaperHeight), QSizeF(250, 180));
}

// Steps, one a string: "grid TITLE|PAGES" (a grid page chosen among PAGES pages), "paper" and
// "export" (the name stays), "kept PATH" (opened or saved). Whether the pages hold unsaved
// changes is the page document's (tst_pagedocument).
void TestPreviewModel::shownPages_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("built-in page as shown") << "Kare" << QStringList() << "Önizleme – Kare" << "Kare";
    QTest::newRow("grid settings name the page") << "Kare" << QStringList{"grid Kareli 5 mm|1"}
                                                 << "Önizleme – Kareli 5 mm" << "Kareli 5 mm";
    QTest::newRow("page setup keeps the name") << "İzometrik + Koordinat Ekseni" << QStringList{"paper"}
                                               << "Önizleme – İzometrik + Koordinat Ekseni"
                                               << "İzometrik + Koordinat Ekseni";
    QTest::newRow("both changes") << "Kare" << QStringList{"paper", "grid Kareli 5 mm|1"}
                                  << "Önizleme – Kareli 5 mm" << "Kareli 5 mm";
    // The title shows the file name with its suffix and without the folder, while the suggested
    // name drops the suffix as well.
    QTest::newRow("saved: named after the file")
        << "Kare" << QStringList{"grid Kareli 5 mm|1", "kept /tmp/sınıf/ödev.noktavan"}
        << "Önizleme – ödev.noktavan" << "ödev";
    QTest::newRow("changed again after saving")
        << "Kare" << QStringList{"grid Kareli 5 mm|1", "kept /tmp/ödev.noktavan", "paper"}
        << "Önizleme – ödev.noktavan" << "ödev";
    QTest::newRow("exported: kept, name stays") << "Kare" << QStringList{"grid Üçgen çizgiler 7,5 mm|1", "export"}
                                                << "Önizleme – Üçgen çizgiler 7,5 mm" << "Üçgen çizgiler 7,5 mm";
    // Only the last suffix is dropped, so the dot inside "9.sınıf" survives.
    QTest::newRow("opened file") << "Kare" << QStringList{"kept /home/ö/9.sınıf.noktavan"}
                                 << "Önizleme – 9.sınıf.noktavan" << "9.sınıf";
    // Changing the grid of one page among three does not rename the whole file. In the next row
    // the file has a single page, the grid replaces all it held, and the grid's title takes over
    // both names.
    QTest::newRow("one page of a file of several") << "Kare"
                                                   << QStringList{"kept /a/ödev.noktavan", "grid Kareli 5 mm|3"}
                                                   << "Önizleme – ödev.noktavan" << "ödev";
    QTest::newRow("a file's only page") << "Kare" << QStringList{"kept /a/ödev.noktavan", "grid Kareli 5 mm|1"}
                                        << "Önizleme – Kareli 5 mm" << "Kareli 5 mm";
    // An empty caption leaves the title without its dash, and saving needs some name, so a fixed
    // one steps in.
    QTest::newRow("no template") << "" << QStringList() << "Önizleme" << "sayfalar";
}

void TestPreviewModel::shownPages()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, steps);
    QFETCH(QString, title);
    QFETCH(QString, baseName);
    ShownPages shown(caption);
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("grid "))) {
            // Both prefixes, "grid " and "kept ", are five characters long. "grid Kareli 5 mm|1"
            // is cut to "Kareli 5 mm|1" and then split into the title and a page count of 1.
            const QStringList parts = step.mid(5).split(QLatin1Char('|'));
            shown.gridChosen(parts.at(0), parts.at(1).toInt());
        } else if (step == QLatin1String("paper") || step == QLatin1String("export")) {
            // the name stays
        } else if (step.startsWith(QLatin1String("kept "))) {
            shown.keptIn(step.mid(5));
        } else {
            // An unknown step fails the row, so a misspelt one cannot pass as a step that changes
            // nothing.
            QFAIL(qPrintable(step));
        }
    }
    QCOMPARE(shown.title(), title);
    QCOMPARE(shown.suggestedBaseName(), baseName);
}

void TestPreviewModel::suggestedNamesAreSafe_data()
{
    QTest::addColumn<QString>("path");   // of the file the pages were opened from
    QTest::addColumn<QString>("name");   // in the title
    QTest::addColumn<QString>("baseName");
    // In the title each control character appears as visible text. In the suggested name the one
    // in the middle becomes a space, and the one at the start leaves nothing behind.
    QTest::newRow("terminal sequences") << QStringLiteral("/tmp/\x1b]0;başlık\x07ödev.noktavan")
                                        << QStringLiteral("\\x1b]0;başlık\\x07ödev.noktavan") << QStringLiteral("]0;başlık ödev");
    QTest::newRow("tab and line feed") << QStringLiteral("/tmp/a\tb\nc.noktavan") << QStringLiteral("a\\x09b\\x0ac.noktavan")
                                       << QStringLiteral("a b c");
    QTest::newRow("right-to-left override") << QStringLiteral("/tmp/\u202efdp.exe.noktavan")
                                            << QStringLiteral("\\u202efdp.exe.noktavan") << QStringLiteral("fdp.exe");
    // A leading dot would hide the saved file on Unix-like systems, so the suggested name drops
    // it.
    QTest::newRow("hidden file") << QStringLiteral("/tmp/.gizli.noktavan") << QStringLiteral(".gizli.noktavan")
                                 << QStringLiteral("gizli");
    // Without the suffix only a dot remains, and dropping that leaves nothing, so the same
    // fallback applies as for pages with no caption.
    QTest::newRow("nothing left") << QStringLiteral("/tmp/..noktavan") << QStringLiteral("..noktavan") << QStringLiteral("sayfalar");
    const QString longName(300, QLatin1Char('a'));
    // The suggested name is cut to 120 characters, while the title keeps all 309, the 300 letters
    // and the suffix.
    QTest::newRow("very long") << QStringLiteral("/tmp/%1.noktavan").arg(longName)
                               << QStringLiteral("%1.noktavan").arg(longName) << QString(120, QLatin1Char('a'));
}

// The titles and file names of pages whatever their file was called: control characters shown
// escaped, and a name to save under with no folder separator or control character.
void TestPreviewModel::suggestedNamesAreSafe()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, baseName);
    ShownPages shown(QStringLiteral("Kare"));
    shown.keptIn(path);
    QCOMPARE(shown.name(), name);
    QCOMPARE(shown.title(), QStringLiteral("Önizleme – ") + name);
    QCOMPARE(shown.suggestedBaseName(), baseName);

    // A caption or title holding a folder separator gives none either.
    ShownPages caption(QStringLiteral("1/2 kâğıt"));
    // Here the slash becomes a dash, so the parts of the caption stay readable and the name does
    // not point into a folder.
    QCOMPARE(caption.suggestedBaseName(), QStringLiteral("1-2 kâğıt"));
}

void TestPreviewModel::gridTitle_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<QString>("title");
    QTest::newRow("kareli 5") << int(grid::Kind::SquareLines) << 5.0 << "Kareli 5 mm";
    QTest::newRow("kare 10") << int(grid::Kind::Square) << 10.0 << "Kare noktalar 10 mm";
    QTest::newRow("ucgen 7.5: decimal comma") << int(grid::Kind::TriangleLines) << 7.5 << "Üçgen çizgiler 7,5 mm";
    // Pitches are shown with at most two decimals and no trailing zeros: 7.9375 becomes 7,94,
    // 7.4999999 rounds to 7,50 and is shown as 7,5, and 5.0 is shown as 5.
    QTest::newRow("izometrik at the template's pitch") << int(grid::Kind::Isometric) << 7.9375
                                                       << "İzometrik noktalar 7,94 mm";
    QTest::newRow("a value typed as 7.499999") << int(grid::Kind::Square) << 7.4999999 << "Kare noktalar 7,5 mm";
}

void TestPreviewModel::gridTitle()
{
    QFETCH(int, kind);
    QFETCH(double, pitch);
    QFETCH(QString, title);
    grid::Description description;
    description.kind = grid::Kind(kind);
    description.pitchMm = pitch;
    QCOMPARE(gridpages::title(description), title);
}

namespace {
// The description of a dense grid and none of its objects: the file reader refuses such a page,
// and page setup holds to the reader's limits all the same.
PreparedPage gridOnlyPage(const grid::Description &description)
{
    Result<PreparedPage> page = grid::buildPage(description);
    // The QVERIFY macros return without a value and so cannot be used in a function that returns a
    // page; a failed build stops the whole program instead.
    if (!page)
        qFatal("%s", qPrintable(page.error()));
    page->Layers.front().Objects.clear();
    return page.value();
}

papersettings::PaperChoice paperChoice(int paperSize, double margin)
{
    papersettings::PaperChoice choice;
    choice.paperSize = paperSize;
    choice.leftMargin = choice.rightMargin = choice.topMargin = choice.bottomMargin = margin;
    return choice;
}
} // namespace

void TestPreviewModel::pageSetupHeldToFileLimits_data()
{
    QTest::addColumn<double>("pitch");
    QTest::addColumn<bool>("extras");   // axes, numbers and the ruler
    QTest::addColumn<int>("pageCount");  // -1: as many as the lattices alone allow
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<QString>("refused");   // "", "before building", "while building"
    // The shape that froze the preview: 1000 pages, each carrying a 3 mm grid, laid on A3.
    QTest::newRow("1000 dense pages onto A3") << 3.0 << false << 1000 << paper::kA3 << "before building";
    // With axes the count the descriptions tell (the lattices) differs from the built pages'.
    QTest::newRow("1000 dense pages with axes, same paper") << 3.0 << true << 1000 << paper::kA4 << "before building";
    // The lattices alone stay under the limit; their axes, numbers and rulers take it over.
    QTest::newRow("extras past the limit") << 5.0 << true << -1 << paper::kA4 << "while building";
    QTest::newRow("within the limit") << 5.0 << true << 5 << paper::kA3 << "";
}

// Page setup rebuilds every generated page; the pages together stay within what the file reader
// accepts, refused from the descriptions before anything is built where they can tell, else at the
// first page past the limit, and a refusal changes nothing.
void TestPreviewModel::pageSetupHeldToFileLimits()
{
    QFETCH(double, pitch);
    QFETCH(bool, extras);
    QFETCH(int, pageCount);
    QFETCH(int, paperSize);
    QFETCH(QString, refused);
    grid::Description description;
    description.pitchMm = pitch;
    description.dotMm = 0.2;
    description.marginMm = 5.0;
    description.axes = description.numbers = description.ruler = extras;
    const papersettings::PaperChoice choice = paperChoice(paperSize, 5.0);
    PaperSettings paper;
    papersettings::apply(paper, choice);
    // The same refitting that page setup is expected to do, so the counts taken from it are those
    // of the new paper, not of the pages as they were.
    const grid::Description refitted = grid::refitted(description, paper);
    const qint64 lattice = grid::latticeObjectCount(refitted);
    Result<PreparedPage> rebuilt = grid::buildPage(refitted);
    QVERIFY2(rebuilt, qPrintable(rebuilt.error()));
    const auto built = qint64(objectCount(*rebuilt));
    // The lattice is what the description alone can tell, and extras can only add to it. More than
    // 1000 objects a page puts the rows of 1000 pages above a million.
    QVERIFY(lattice > 1000 && lattice <= built);
    const qint64 limit = preparedfile::kMaxObjects;
    if (pageCount < 0) {
        // Rounding down keeps the lattices within the limit, so the descriptions alone cannot
        // refuse. With made-up numbers: limit 100, lattice 30 and built 35 give 3 pages, 90 by the
        // lattices but 105 once built.
        pageCount = int(limit / lattice);
        QVERIFY2(pageCount * built > limit, "the extras must take the pages over the limit");
    }

    // All pages are copies of one page without objects, which keeps even 1000 of them small. The
    // objects do not matter to the outcome, since page setup works from the descriptions.
    const std::vector<PreparedPage> pages(std::size_t(pageCount), gridOnlyPage(description));
    const Result<std::vector<PreparedPage>> laid = gridpages::withPaper(pages, choice);
    if (refused.isEmpty()) {
        QVERIFY2(laid, qPrintable(laid.error()));
        QCOMPARE(laid->size(), pages.size());
        // The pages went in empty and must come out complete, equal to a page built directly from
        // the refitted description.
        for (const PreparedPage &page : laid.value())
            QVERIFY(page == rebuilt.value());
        return;
    }
    QVERIFY(!laid);
    // Named: the first page past the limit and the count reached there, as the descriptions
    // tell it (the lattices alone) or as the built pages do.
    const qint64 each = refused == QLatin1String("before building") ? lattice : built;
    // Reaching the limit exactly is still allowed, so this is the first page that goes past it.
    // With made-up numbers, a limit of 100 and 30 a page give 100 / 30 + 1 = 4, and the count
    // named is 120; a limit of 90 also gives page 4.
    const qint64 page = limit / each + 1;
    QVERIFY2(laid.error().contains(QStringLiteral("%1. sayfaya gelindiğinde sayfalarda toplam en az %2 nesne")
                                       .arg(page)
                                       .arg(page * each)),
             qPrintable(laid.error()));
    QVERIFY2(laid.error().contains(QStringLiteral("en çok %1 nesne").arg(limit)), qPrintable(laid.error()));
    QVERIFY(laid.error().contains(QStringLiteral("Sayfalar değiştirilmedi")));
}

// A page without a grid keeps its objects; on a larger sheet more of them may land on the paper.
void TestPreviewModel::pageSetupRefusesCostlierSheet()
{
    PreparedPage page;
    papersettings::apply(page, paperChoice(paper::kA5, 10.0));
    for (int i = 0; i < 3; ++i) {
        TfrxShapeView shape;
        shape.Name = QStringLiteral("Shape%1").arg(i + 1);
        // From -100 a side of 500 mm, about 1890 units, reaches past the 420 mm, about 1587 units,
        // of A3. Each shape covers the whole sheet on A5 and on A3, so its painted area grows
        // about fourfold with the paper.
        shape.Left = shape.Top = -100;
        shape.Width = shape.Height = units::mmToLayout(500);
        shape.Color = PageColor::rgb(0x808080);
        page.Objects.push_back(shape);
    }
    // If the page were already too costly on A5, the refusal below would say nothing about the
    // larger sheet.
    QVERIFY2(drawcost::checkPage(page), "the page must be one a file may hold");
    // The same paper with other margins must still pass, so that the refusal below comes from the
    // size of the sheet and not from changing a page like this at all.
    const Result<PreparedPage> smaller = gridpages::withPaper(page, paperChoice(paper::kA5, 20.0));
    QVERIFY2(smaller, qPrintable(smaller.error()));
    QCOMPARE(smaller->LeftMargin, 20.0);
    const Result<std::vector<PreparedPage>> larger = gridpages::withPaper({page, page}, paperChoice(paper::kA3, 10.0));
    QVERIFY(!larger);
    // Both pages cost the same, and the message names the first one that fails, counted from 1.
    QVERIFY2(larger.error().startsWith(QStringLiteral("1. sayfa: Bu kâğıtta çizimi çok pahalı")), qPrintable(larger.error()));
}

void TestPreviewModel::rebuildsKeepOtherObjectsAndTray_data()
{
    QTest::addColumn<bool>("pageSetup");   // else the grid settings
    QTest::addColumn<int>("layers");
    QTest::newRow("page setup, one layer") << true << 1;
    QTest::newRow("page setup, two layers") << true << 2;
    QTest::newRow("grid settings, one layer") << false << 1;
    QTest::newRow("grid settings, two layers") << false << 2;
}

// Page setup and the grid settings rebuild a page's grid layers only: its other objects (a
// heading) and its paper source stay, each layer keeps its Id and comes out as the generator
// builds its new settings.
void TestPreviewModel::rebuildsKeepOtherObjectsAndTray()
{
    QFETCH(bool, pageSetup);
    QFETCH(int, layers);
    grid::Description dots;
    dots.kind = grid::Kind::Isometric;
    dots.pitchMm = 8;
    dots.paperSize = paper::kA5;
    grid::Description lines = dots;
    lines.kind = grid::Kind::SquareLines;
    lines.pitchMm = 10;
    lines.axes = true;
    PreparedPage page = grid::buildPage(dots).value();
    // The Ids 5 and 2 are neither consecutive nor ascending, so layers that were renumbered or
    // sorted during the rebuild would show up below.
    page.Layers.front().Id = 5;
    if (layers == 2) {
        // Only the layer is taken from the second built page; its paper settings are dropped,
        // since all layers of a page share one sheet.
        GridLayer second = grid::buildPage(lines).value().Layers.front();
        second.Id = 2;
        page.Layers.push_back(second);
    }
    // The generated page used for comparison does not know this tray, so it must be carried over
    // from the old page.
    page.Bin = 4;
    TfrxMemoView heading;
    heading.Name = QStringLiteral("Memo1");
    heading.Width = 200;
    heading.Height = 20;
    heading.Memo = QStringLiteral("Ad Soyad: ______");
    page.Objects = {heading};

    const papersettings::PaperChoice choice = paperChoice(paper::kA4, 12.0);
    grid::Description chosen = dots;
    chosen.kind = grid::Kind::Square;
    chosen.pitchMm = 5;
    chosen.paperSize = paper::kA4;
    chosen.landscape = true;
    PaperSettings paper;
    papersettings::apply(paper, choice);
    // What a layer's description must become. Page setup keeps the layer's own kind and pitch and
    // only fits it to the paper, so two layers stay different; the grid settings replace the
    // description whatever it was, so both layers end up as chosen.
    const auto next = [&](const grid::Description &old) {
        return pageSetup ? grid::refitted(old, paper) : chosen;
    };
    const Result<PreparedPage> laid = pageSetup ? gridpages::withPaper(page, choice) : gridpages::generated(chosen, page);
    QVERIFY2(laid, qPrintable(laid.error()));
    QVERIFY(laid->Objects == page.Objects);
    QCOMPARE(laid->Bin, 4);
    QCOMPARE(laid->Layers.size(), page.Layers.size());
    const PreparedPage expected = grid::buildPage(next(dots)).value();
    // Copies just the paper part of the page, so that the tray can be set and the paper compared
    // without the layers and objects.
    PaperSettings expectedPaper = expected;
    expectedPaper.Bin = 4;
    QCOMPARE(static_cast<const PaperSettings &>(*laid), expectedPaper);
    for (std::size_t i = 0; i < page.Layers.size(); ++i) {
        const GridLayer &layer = laid->Layers[i];
        // Layers are matched by position: the rebuild must keep their order as well as their Ids.
        QCOMPARE(layer.Id, page.Layers[i].Id);
        QCOMPARE(layer.Grid, next(page.Layers[i].Grid));
        // Building again from the layer's own description must give the same region and objects,
        // so what is stored and what is drawn cannot drift apart.
        const GridLayer built = grid::buildPage(layer.Grid).value().Layers.front();
        QCOMPARE(layer.RegionMm, built.RegionMm);
        QVERIFY(layer.Objects == built.Objects);
    }

    // A template's page has no layers: its objects are the grid the settings replace.
    const PreparedPage plain = preparePage(templates::buildPage(QStringLiteral("frxReport1")));
    PreparedPage tray = plain;
    tray.Bin = 4;
    const Result<PreparedPage> replaced = gridpages::generated(chosen, tray);
    QVERIFY2(replaced, qPrintable(replaced.error()));
    PreparedPage wanted = grid::buildPage(chosen).value();
    wanted.Bin = 4;
    // The whole page is compared: the template's objects must be gone, unlike the heading above,
    // which stayed because that page had layers. Only the tray is carried over.
    QVERIFY(replaced.value() == wanted);
}

// Starts the tests with a QCoreApplication instead of a GUI application, so they run where no
// display is available.
QTEST_GUILESS_MAIN(TestPreviewModel)
#include "tst_previewmodel.moc"
