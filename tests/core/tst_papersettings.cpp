// The sheet export and printing lay a page on (papersettings::sheetLayout).
#include "papersettings.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <set>

// Qt Test runs each private slot as a test, except that a slot whose name ends in _data first
// supplies the rows for the slot it is named after. So sheetLayout and invalidSheet run once per
// row, while paperTable runs once and loops over the table itself.
class TestPaperSettings : public QObject
{
    Q_OBJECT
private slots:
    void sheetLayout_data();
    void sheetLayout();
    void invalidSheet_data();
    void invalidSheet();
    void paperTable();
};

// Each row streams its values in the order of the addColumn calls, and the types must match too,
// so a new column means a change to every row and to the QFETCH list in sheetLayout.
void TestPaperSettings::sheetLayout_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QSizeF>("asLaid");   // PaperWidth x PaperHeight, mm
    QTest::addColumn<bool>("landscapeSetting");
    QTest::addColumn<QPageSize::PageSizeId>("id");
    QTest::addColumn<QPageLayout::Orientation>("orientation");

    const auto portrait = QPageLayout::Portrait;
    const auto landscape = QPageLayout::Landscape;
    QTest::newRow("A4") << paper::kA4 << QSizeF(210, 297) << false << QPageSize::A4 << portrait;
    QTest::newRow("A4 landscape") << paper::kA4 << QSizeF(297, 210) << true << QPageSize::A4 << landscape;
    QTest::newRow("A3") << paper::kA3 << QSizeF(297, 420) << false << QPageSize::A3 << portrait;
    QTest::newRow("A3 landscape") << paper::kA3 << QSizeF(420, 297) << true << QPageSize::A3 << landscape;
    QTest::newRow("A5") << paper::kA5 << QSizeF(148, 210) << false << QPageSize::A5 << portrait;
    QTest::newRow("A5 landscape") << paper::kA5 << QSizeF(210, 148) << true << QPageSize::A5 << landscape;
    QTest::newRow("Letter") << paper::kLetter << QSizeF(215.9, 279.4) << false << QPageSize::Letter << portrait;
    QTest::newRow("Letter landscape") << paper::kLetter << QSizeF(279.4, 215.9) << true << QPageSize::Letter
                                      << landscape;
    QTest::newRow("Legal") << paper::kLegal << QSizeF(215.9, 355.6) << false << QPageSize::Legal << portrait;
    QTest::newRow("Legal landscape") << paper::kLegal << QSizeF(355.6, 215.9) << true << QPageSize::Legal
                                     << landscape;
    // The size decides: a sheet that lies wide is landscape whatever the setting says.
    QTest::newRow("A4 wide, setting portrait") << paper::kA4 << QSizeF(297, 210) << false << QPageSize::A4
                                               << landscape;
    // The opposite case: 210 is less than 297, so the sheet stays portrait although the setting is
    // landscape.
    QTest::newRow("A4 upright, setting landscape") << paper::kA4 << QSizeF(210, 297) << true << QPageSize::A4
                                                   << portrait;
    // A code whose paper is not the sheet: the sheet's own size, not the code's.
    QTest::newRow("A4 code, other size") << paper::kA4 << QSizeF(100, 150) << false << QPageSize::Custom
                                         << portrait;
    QTest::newRow("custom") << paper::kCustom << QSizeF(100, 150) << false << QPageSize::Custom << portrait;
    QTest::newRow("custom landscape") << paper::kCustom << QSizeF(300, 100) << true << QPageSize::Custom
                                      << landscape;
    // Each side is 1 mm short of A4, close enough that a tolerant size match could take it for A4;
    // the sheet must stay custom and keep 209 x 296.
    QTest::newRow("custom near A4") << paper::kCustom << QSizeF(209, 296) << false << QPageSize::Custom
                                    << portrait;
    // With equal sides the size can't decide, so the setting does: false gives portrait here and
    // true gives landscape in the next row.
    QTest::newRow("custom square") << paper::kCustom << QSizeF(200, 200) << false << QPageSize::Custom
                                   << portrait;
    QTest::newRow("custom square landscape") << paper::kCustom << QSizeF(200, 200) << true << QPageSize::Custom
                                             << landscape;
    // A custom size that is exactly a named paper is that paper.
    QTest::newRow("custom of A4's size") << paper::kCustom << QSizeF(210, 297) << false << QPageSize::A4
                                         << portrait;
    // The code names no paper, yet the layout is still valid and takes the laid size; 120 x 80
    // lies wide, hence landscape.
    QTest::newRow("unknown code") << 42 << QSizeF(120, 80) << true << QPageSize::Custom << landscape;
    QTest::newRow("largest") << paper::kCustom << QSizeF(2000, 2000) << false << QPageSize::Custom << portrait;
    QTest::newRow("smallest") << paper::kCustom << QSizeF(10, 10) << false << QPageSize::Custom << portrait;
}

void TestPaperSettings::sheetLayout()
{
    QFETCH(int, code);
    QFETCH(QSizeF, asLaid);
    QFETCH(bool, landscapeSetting);
    QFETCH(QPageSize::PageSizeId, id);
    QFETCH(QPageLayout::Orientation, orientation);

    PaperSettings page;
    page.PaperSize = code;
    page.PaperWidth = asLaid.width();
    page.PaperHeight = asLaid.height();
    page.Orientation = landscapeSetting ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    // Non-zero values, so that a margin carried over into the layout would fail the margins check
    // below.
    page.LeftMargin = 25;   // the sheet has none: the renderer places the margins itself
    page.TopMargin = 15;

    const QPageLayout layout = papersettings::sheetLayout(page);
    QVERIFY(layout.isValid());
    QCOMPARE(layout.pageSize().id(), id);
    QCOMPARE(layout.orientation(), orientation);
    QCOMPARE(layout.margins(), QMarginsF());
    // fullRect has the orientation applied, so A4 landscape gives 297 x 210 and compares directly
    // with the size as laid; a swap missed or done twice shows up here. The 0.01 mm tolerance also
    // rules out rounding to whole points: 210 mm is about 595.28 points, and 595 points is only
    // 209.90 mm.
    const QSizeF sheet = layout.fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(qAbs(sheet.width() - asLaid.width()) < 0.01 && qAbs(sheet.height() - asLaid.height()) < 0.01,
             qPrintable(QStringLiteral("%1 x %2 mm").arg(sheet.width()).arg(sheet.height())));
}

// One side is bad in each row and the other is usable, so a check of a single side is not enough.
void TestPaperSettings::invalidSheet_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("zero width") << 0.0 << 297.0;
    QTest::newRow("negative height") << 210.0 << -1.0;
    // NaN compares false with everything, so a test such as "width <= 0" would not catch it.
    QTest::newRow("NaN") << nan << 297.0;
    // Infinity is greater than zero, so it takes a check for finiteness, not just for a positive
    // side.
    QTest::newRow("infinite") << 210.0 << inf;
}

void TestPaperSettings::invalidSheet()
{
    QFETCH(double, width);
    QFETCH(double, height);
    // Code and orientation keep their defaults, so only the width and height differ between rows.
    PaperSettings page;
    page.PaperWidth = width;
    page.PaperHeight = height;
    QVERIFY(!papersettings::sheetLayout(page).isValid());
}

// Runs the tests under QCoreApplication, so what they call has to work without a GUI application.
QTEST_GUILESS_MAIN(TestPaperSettings)
// Codes kept in files, each once; a named paper's size is Qt's for its page size id; page setup
// offers the table's papers in its order, custom last.
void TestPaperSettings::paperTable()
{
    std::set<int> codes;
    for (const paper::Info &info : paper::papers()) {
        // insert reports false in second when the code is already in the set, which is how a
        // duplicate fails.
        QVERIFY(codes.insert(info.code).second);
        // Compares addresses: find must return the table's own entry, not a copy of it.
        QCOMPARE(paper::find(info.code), &info);
        QCOMPARE(papersettings::paperName(info.code), QString::fromUtf8(info.name));
        // Custom has no fixed size, so portraitSize must be invalid and there is nothing to
        // compare with Qt.
        if (info.code == paper::kCustom) {
            QVERIFY(!paper::portraitSize(info.code).isValid());
            continue;
        }
        const QSizeF qt = QPageSize(info.qt).size(QPageSize::Millimeter);
        QVERIFY2(std::abs(qt.width() - info.portraitMm.width()) < 0.05 && std::abs(qt.height() - info.portraitMm.height()) < 0.05,
                 info.name);
        QCOMPARE(paper::portraitSize(info.code), info.portraitMm);
    }
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments. A
    // paper added to the table must be added here as well.
    QCOMPARE(codes, (std::set<int>{paper::kLetter, paper::kLegal, paper::kA3, paper::kA4, paper::kA5, paper::kCustom}));
    QCOMPARE(papersettings::offeredPapers().back(), paper::kCustom);
    QCOMPARE(papersettings::offeredPapers().size(), paper::papers().size());
    // 3 is not among the codes above: find gives null, and the name falls back to the number as
    // text.
    QVERIFY(paper::find(3) == nullptr);
    QCOMPARE(papersettings::paperName(3), QStringLiteral("3"));
}

#include "tst_papersettings.moc"
