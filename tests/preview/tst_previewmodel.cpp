// Zoom, fit and page arithmetic of the preview, finding text and the paper choices of page
// setup: all without a window.
#include "papersettings.h"
#include "previewlayout.h"
#include "textsearch.h"
#include "units.h"

#include <QTest>

namespace {
const QSizeF kA4(210.0 * units::kLayoutUnitsPerMm, 297.0 * units::kLayoutUnitsPerMm);   // 793.70 x 1122.52

PreparedPage pageWithTexts(std::initializer_list<QString> texts)
{
    PreparedPage page;
    page.Objects.push_back(makeDot(QStringLiteral("Shape1"), 0, 0));
    int n = 0;
    for (const QString &text : texts) {
        TfrxMemoView memo;
        memo.Name = QStringLiteral("Memo%1").arg(++n);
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

    void paperApply_data();
    void paperApply();
    void paperValidate_data();
    void paperValidate();
    void choiceOfCustomLandscape();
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
    QTest::newRow("between steps") << 0.87 << 1.0 << 0.75 << 0.87;
    QTest::newRow("a hair above a step") << 0.7500000001 << 1.0 << 0.5 << 0.7500000001;
    QTest::newRow("below the range") << 0.1 << 0.25 << 0.25 << 0.25;
    QTest::newRow("above the range") << 9.0 << 4.0 << 4.0 << 4.0;
}

void TestPreviewModel::zoomSteps()
{
    QFETCH(double, zoom);
    QTEST(PreviewLayout::zoomIn(zoom), "in");
    QTEST(PreviewLayout::zoomOut(zoom), "out");
    QTEST(PreviewLayout::clampZoom(zoom), "clamped");
}

void TestPreviewModel::fits_data()
{
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("page");
    const int m = PreviewLayout::kDeskMargin;
    // The sheet exactly fills the room left by the desk margins at 100 %.
    QTest::newRow("exact fit at 100 %") << QSize(qRound(kA4.width()) + 2 * m, 2000)
                                        << (qRound(kA4.width()) / kA4.width()) << (qRound(kA4.width()) / kA4.width());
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
    QCOMPARE(parsed.has_value(), zoom > 0);
    if (parsed)
        QCOMPARE(*parsed, zoom);
    QCOMPARE(PreviewLayout::zoomText(1.0), QStringLiteral("%100"));
    QCOMPARE(PreviewLayout::zoomText(0.875), QStringLiteral("%88"));
}

void TestPreviewModel::sheetsAt100Percent()
{
    PreviewLayout layout;
    layout.setSheets({kA4, kA4, kA4});
    layout.setViewportWidth(1200);
    const int m = PreviewLayout::kDeskMargin;
    // 793.70 x 1122.52 layout units are 794 x 1123 whole pixels, centred across 1200.
    QCOMPARE(layout.sheetRect(0), QRect((1200 - 794) / 2, m, 794, 1123));
    QCOMPARE(layout.sheetRect(2).top(), m + 2 * (1123 + m));
    QCOMPARE(layout.contentSize(), QSize(794 + 2 * m, m + 3 * (1123 + m)));
    // A narrow viewport puts the sheet at the desk margin, not off to the left.
    layout.setViewportWidth(300);
    QCOMPARE(layout.sheetRect(1).left(), m);
    layout.setZoom(2.0);
    QCOMPARE(layout.sheetRect(1).size(), QSize(1587, 2245));
}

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
    QCOMPARE(layout.pageAt(0), -1);
    layout.setSheets({kA4, kA4, kA4});
    QFETCH(int, y);
    QTEST(layout.pageAt(y), "page");
}

void TestPreviewModel::sheetPositionRoundTrip()
{
    PreviewLayout layout;
    layout.setSheets({kA4, kA4});
    layout.setViewportWidth(1000);
    for (double zoom : {0.25, 1.0, 1.5, 4.0}) {
        layout.setZoom(zoom);
        const QRect second = layout.sheetRect(1);
        const QPoint inside = second.topLeft() + QPoint(40, 60);
        const auto spot = layout.toSheet(inside);
        QVERIFY(spot);
        QCOMPARE(spot->first, 1);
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
    QTest::newRow("no pages") << 5 << 0 << 0;
}

void TestPreviewModel::clampPage()
{
    QFETCH(int, page);
    QFETCH(int, count);
    QTEST(PreviewLayout::clampPage(page, count), "clamped");
}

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
    if (hit)
        QCOMPARE(*hit, (textsearch::Hit{page, object}));
}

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
    QVERIFY(qAbs(layout.fullRect(QPageLayout::Millimeter).width() - asLaid.width()) < 0.5);
    QVERIFY(qAbs(layout.fullRect(QPageLayout::Millimeter).height() - asLaid.height()) < 0.5);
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
    QTest::newRow("template margins") << paper::kA4 << QSizeF() << 10.00125 << 7.62 << 10.00125 << true;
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
    QCOMPARE(usable.error().isEmpty(), ok);
}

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

QTEST_GUILESS_MAIN(TestPreviewModel)
#include "tst_previewmodel.moc"
