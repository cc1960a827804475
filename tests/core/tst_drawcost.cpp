/*
 * Checks the estimated cost of drawing a prepared page against a fixed budget, and that the file
 * reader refuses pages above it. Small helpers build the pages, from real templates or from
 * objects chosen to be expensive, and the tables pass them to the tests. Many pages also go
 * through JSON and back, so the estimate and the reader's verdict are tested on the same page. The
 * other tests pin down the cost model: a fixed cost per object, areas clipped to the sheet, layers
 * counted like the page's own objects, and a quick bound that must not fall below the estimate.
 */
#include "drawcost.h"
#include "preparedfile.h"
#include "templates.h"
#include "units.h"

#include <QTest>

#include <cmath>
#include <memory>

// Lets a whole page be a column of a test table, for addColumn and QFETCH.
Q_DECLARE_METATYPE(PreparedPage)

namespace {

// The report is owned here and deleted on return. The page is returned by value, so it outlives
// the report it was taken from. The component must prepare at least one page, because front()
// needs one.
PreparedPage templatePage(const QString &component)
{
    std::unique_ptr<TfrxReport> report(templates::createReport(component));
    report->PrepareReport(true);
    return report->PreparedPages().front();
}

// The paper as page setup leaves it: size as laid, code, orientation and margins.
void setPaper(PreparedPage &page, double width, double height, int code, double margin)
{
    page.PaperWidth = width;
    page.PaperHeight = height;
    page.PaperSize = code;
    // A square sheet, such as the 2000 by 2000 mm one, counts as portrait.
    page.Orientation = width > height ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = margin;
}

// Relies on a default page being A4. clippedToTheSheet compares it with 210 by 297 mm and fails if
// that default changes.
PreparedPage emptyA4()
{
    PreparedPage page;
    page.Objects.clear();
    return page;
}

// A filled rectangle without a pen: costs its area on the sheet and the fixed cost.
TfrxShapeView filledRectangle(double left, double top, double width, double height)
{
    TfrxShapeView shape;
    shape.Left = left;
    shape.Top = top;
    shape.Width = width;
    shape.Height = height;
    shape.Color = PageColor::rgb(0x336699);
    // Without a pen the outline costs nothing, which lets the tests work out the cost by hand as
    // width times height plus the fixed cost.
    shape.Frame.Color = clNone;
    return shape;
}

// The costly kinds a file can hold, n of one kind on an A4 page.
PreparedPage costlyPage(const QString &kind, int n)
{
    // A kind that matches no branch gives an empty page without any error, so a misspelt name
    // would make a page that costs nothing.
    PreparedPage page = emptyA4();
    for (int i = 0; i < n; ++i) {
        if (kind == QLatin1String("dashed ellipses")) {
            TfrxShapeView shape;
            shape.Shape = ShapeKind::skEllipse;
            // The box starts at about -50000 and is 100000 wide and high, so it surrounds the
            // sheet. Adding i % 50 shifts each ellipse slightly, so that neighbours are not
            // identical.
            shape.Left = shape.Top = -100000 / 2 + i % 50;
            shape.Width = shape.Height = 100000;
            shape.Frame.Width = 1000;
            shape.Frame.Style = FrameStyle::fsDashDotDot;
            page.Objects.push_back(shape);
        } else if (kind == QLatin1String("dotted lines")) {
            TfrxLineView line;
            line.Diagonal = true;
            // Left equals Top and Width equals Height, so the line runs at 45 degrees through the
            // origin and crosses the sheet, though most of its length lies outside.
            line.Left = line.Top = -50000 + i % 50;
            line.Width = line.Height = 100000;
            line.Frame.Style = FrameStyle::fsDot;
            page.Objects.push_back(line);
        } else if (kind == QLatin1String("long texts")) {
            TfrxMemoView memo;
            memo.Width = memo.Height = 100000;
            // The longest text the reader allows, so that the cost and not the text length is what
            // gets the page refused.
            memo.Memo = QString(preparedfile::kMaxTextLength, QLatin1Char('a'));
            page.Objects.push_back(memo);
        } else if (kind == QLatin1String("sheet fills")) {
            // Spans -100 to 900 across and -100 to 1200 down, more than an A4 sheet on every side.
            page.Objects.push_back(filledRectangle(-100, -100, 1000, 1300));
        } else if (kind == QLatin1String("dots")) {
            // Fills 100 columns by 140 rows, 7 units apart. Dot 14000 is back at the first
            // position, so larger counts put dots on top of each other but stay on the sheet.
            page.Objects.push_back(makeDot(QString(), i % 100 * 7, i / 100 % 140 * 7));
        }
    }
    return page;
}

} // namespace

class TestDrawCost : public QObject
{
    Q_OBJECT
private slots:
    void templatesWellUnderBudget_data();
    void templatesWellUnderBudget();
    void handMadePagesPass_data();
    void handMadePagesPass();
    void costlyPagesRefused_data();
    void costlyPagesRefused();
    void exactlyAtBudget();
    void offSheetCostsOnlyTheObject();
    void clippedToTheSheet();
    void layersCountWithTheObjects();
    void boundNeverUnderEstimate_data();
    void boundNeverUnderEstimate();
};

void TestDrawCost::templatesWellUnderBudget_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("margin");
    // Crosses every template with every paper below, so a new template is covered without a change
    // here.
    for (const templates::TemplateInfo &info : templates::all()) {
        const QString c = QString::fromLatin1(info.component);
        const auto row = [&](const char *paper, double w, double h, int code, double margin) {
            QTest::addRow("%s %s", info.component, paper) << c << w << h << code << margin;
        };
        // A zero width tells the test to keep the paper the template was made with.
        row("as made", 0, 0, 0, 0);
        row("A4 landscape", 297, 210, paper::kA4, 10);
        row("A3", 297, 420, paper::kA3, 0);
        row("A3 landscape", 420, 297, paper::kA3, 5);
        row("A5", 148, 210, paper::kA5, 10);
        row("Letter", 215.9, 279.4, paper::kLetter, 10);
        row("Legal landscape", 355.6, 215.9, paper::kLegal, 0);
        // Just the paper changes, not the objects. A huge sheet clips less of them and a tiny one
        // more, so these two rows are the extremes.
        row("largest custom", 2000, 2000, paper::kCustom, 0);
        row("smallest custom", 10, 10, paper::kCustom, 0);
    }
}

void TestDrawCost::templatesWellUnderBudget()
{
    QFETCH(QString, component);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, code);
    QFETCH(double, margin);
    PreparedPage page = templatePage(component);
    if (width > 0)
        setPaper(page, width, height, code, margin);
    const double cost = drawcost::estimate(page);
    qInfo("%s: %.0f (%.1f %% of the budget)", qPrintable(component), cost, 100 * cost / drawcost::kBudget);
    // Templates must stay within a tenth of the budget, much stricter than the reader, so that
    // pages changed by hand still have room.
    QVERIFY2(cost <= drawcost::kBudget / 10, qPrintable(QString::number(cost)));
    // The reader must accept the page too, not just the estimate.
    const auto read = preparedfile::fromJson(preparedfile::toJson({page}));
    QVERIFY2(read.ok(), qPrintable(read.error()));
}

void TestDrawCost::handMadePagesPass_data()
{
    QTest::addColumn<PreparedPage>("page");

    PreparedPage fills = emptyA4();
    for (int i = 0; i < 3; ++i)
        fills.Objects.push_back(filledRectangle(-50, -50, 900, 1200));
    QTest::newRow("three full-sheet rectangles") << fills;

    PreparedPage framed = emptyA4();
    // The helper gives a fill and no pen. The next lines turn that round: they set a dashed pen
    // and take away both the fill colour and the brush.
    TfrxShapeView frame = filledRectangle(0, 0, 718, 1046);
    frame.Frame.Color = clBlack;
    frame.Frame.Width = 3;
    frame.Frame.Style = FrameStyle::fsDash;
    frame.Color = clNone;
    frame.BrushStyle = FillStyle::bsClear;
    framed.Objects.push_back(frame);
    for (int i = 0; i < 8; ++i) {
        TfrxMemoView memo;
        memo.Left = 10;
        memo.Top = 50 * i;
        memo.Width = 700;
        memo.Height = 45;
        memo.Frame.Typ = FrameType::ftLeft | FrameType::ftRight | FrameType::ftTop | FrameType::ftBottom;
        // The phrase has 32 characters with its last space, so each text has 160.
        memo.Memo = QStringLiteral("Noktalı kâğıt üzerinde üçgenler ").repeated(5);
        framed.Objects.push_back(memo);
    }
    QTest::newRow("a dashed frame and eight texts") << framed;

    // A3 at a 3 mm pitch: the densest grid of dots a page is meant to carry.
    PreparedPage grid = emptyA4();
    grid.PaperWidth = 297;
    grid.PaperHeight = 420;
    grid.PaperSize = paper::kA3;
    const double pitch = units::mmToLayout(3);
    // 133 rows of 93 dots are 12369 objects. The last dot is 276 mm across and 396 mm down from
    // the first.
    for (int r = 0; r < 133; ++r)
        for (int c = 0; c < 93; ++c)
            grid.Objects.push_back(makeDot(QString(), c * pitch, r * pitch));
    QTest::newRow("A3 grid at 3 mm") << grid;

    // More dots than the pattern has positions: the last 6000 lie on earlier ones and still cost
    // as much as the others.
    QTest::newRow("20000 dots") << costlyPage(QStringLiteral("dots"), 20000);
}

void TestDrawCost::handMadePagesPass()
{
    QFETCH(PreparedPage, page);
    const double cost = drawcost::estimate(page);
    // Stops at 90 % of the budget, so a small change in the cost model shows up here before such
    // pages are refused.
    QVERIFY2(cost <= drawcost::kBudget * 0.9, qPrintable(QString::number(cost)));
    const auto read = preparedfile::fromJson(preparedfile::toJson({page}));
    QVERIFY2(read.ok(), qPrintable(read.error()));
}

void TestDrawCost::costlyPagesRefused_data()
{
    QTest::addColumn<PreparedPage>("page");
    QTest::addColumn<QString>("message");
    const QString tooCostly = QStringLiteral("2. sayfa: çizimi çok pahalı: bu sayfayı bir kez çizmek");
    QTest::newRow("dashed ellipses") << costlyPage(QStringLiteral("dashed ellipses"), 100) << tooCostly;
    QTest::newRow("dotted lines") << costlyPage(QStringLiteral("dotted lines"), 3000) << tooCostly;
    // A single object is enough to go over the budget, so a limit on the number of objects alone
    // would not catch it.
    QTest::newRow("long texts") << costlyPage(QStringLiteral("long texts"), 1) << tooCostly;
    QTest::newRow("sheet fills") << costlyPage(QStringLiteral("sheet fills"), 60) << tooCostly;
    // One dot over the limit is refused for the number of objects, with a different message from
    // the cost refusals above.
    QTest::newRow("too many dots") << costlyPage(QStringLiteral("dots"), drawcost::kMaxObjectsPerPage + 1)
                                   << QStringLiteral("2. sayfa: çizimi çok pahalı: sayfada çok fazla nesne var");
}

void TestDrawCost::costlyPagesRefused()
{
    QFETCH(PreparedPage, page);
    QFETCH(QString, message);
    // Behind a page that passes, so the message must name the right one.
    const auto read = preparedfile::fromJson(preparedfile::toJson({templatePage(QStringLiteral("frxReport1")), page}));
    QVERIFY(!read.ok());
    // The error has two parts: a general sentence, the same for each refused page, and a detail
    // that names the page and the reason.
    QCOMPARE(preparedfile::summaryOf(read.error()), QString::fromUtf8(preparedfile::kRefusedPage));
    QVERIFY2(preparedfile::detailOf(read.error()).startsWith(message), qPrintable(read.error()));
}

// Rectangles filled inside the sheet cost their area and the fixed cost each: the last one is
// sized so that the page costs the budget exactly; a little more is refused.
void TestDrawCost::exactlyAtBudget()
{
    PreparedPage page = emptyA4();
    const double each = 700.0 * 1000.0 + drawcost::kPerObject;
    // Rounds down, so the whole rectangles leave part of the budget for the last one.
    const int whole = int(drawcost::kBudget / each);
    for (int i = 0; i < whole; ++i)
        page.Objects.push_back(filledRectangle(0, 0, 700, 1000));
    // The last rectangle pays its own fixed cost too, so that is taken off before the rest becomes
    // area. At 1000 high, a width of rest / 1000 gives exactly that area.
    const double rest = drawcost::kBudget - whole * each - drawcost::kPerObject;
    // The last rectangle must have a positive width below 700, or it would not be a real object
    // inside the sheet. This fails if a changed budget leaves less than one fixed cost over.
    QVERIFY(rest > 0 && rest < 700000);
    page.Objects.push_back(filledRectangle(0, 0, rest / 1000, 1000));
    QCOMPARE(drawcost::estimate(page), drawcost::kBudget);
    // The limit is inclusive: a page that costs the whole budget passes.
    QVERIFY(drawcost::checkPage(page).ok());
    // Also shows that the width survives JSON, since a value that came back larger would push the
    // page over.
    const auto read = preparedfile::fromJson(preparedfile::toJson({page}));
    QVERIFY2(read.ok(), qPrintable(read.error()));

    // One unit wider at 1000 high adds 1000 to the cost.
    std::get<TfrxShapeView>(page.Objects.back()).Width += 1;
    QVERIFY(drawcost::estimate(page) > drawcost::kBudget);
    QVERIFY(!preparedfile::fromJson(preparedfile::toJson({page})).ok());
}

// Whatever lies wholly off the sheet (margins included) is never drawn: only its fixed cost counts.
void TestDrawCost::offSheetCostsOnlyTheObject()
{
    PreparedPage page = costlyPage(QStringLiteral("long texts"), 1);
    // The same text that is refused on the sheet costs next to nothing once its left edge is
    // beyond the right side of the paper.
    std::get<TfrxMemoView>(page.Objects.front()).Left = 5000;
    QCOMPARE(drawcost::estimate(page), drawcost::kPerObject);
    TfrxShapeView hidden = filledRectangle(0, 0, 700, 1000);
    // An invisible object that lies on the sheet is charged like one that lies off it.
    hidden.Visible = false;
    page.Objects.front() = hidden;
    QCOMPARE(drawcost::estimate(page), drawcost::kPerObject);
}

// A rectangle larger than the sheet costs the sheet's area; the margins are part of the sheet.
void TestDrawCost::clippedToTheSheet()
{
    PreparedPage page = emptyA4();
    page.Objects.push_back(filledRectangle(-100000, -100000, 200000, 200000));
    // Uses the full paper size, without taking off the margins.
    const double sheet = units::mmToLayout(210) * units::mmToLayout(297);
    QVERIFY(std::abs(drawcost::estimate(page) - drawcost::kPerObject - sheet) < 1.0);
}

void TestDrawCost::boundNeverUnderEstimate_data()
{
    QTest::addColumn<PreparedPage>("page");
    // Few objects are enough here, because the bound is compared for each object by itself.
    QTest::newRow("dots") << costlyPage(QStringLiteral("dots"), 300);
    QTest::newRow("dashed ellipses") << costlyPage(QStringLiteral("dashed ellipses"), 3);
    QTest::newRow("dotted lines") << costlyPage(QStringLiteral("dotted lines"), 3);
    QTest::newRow("long texts") << costlyPage(QStringLiteral("long texts"), 1);
    QTest::newRow("sheet fills") << costlyPage(QStringLiteral("sheet fills"), 3);

    PreparedPage mixed = emptyA4();
    for (ShapeKind kind : {ShapeKind::skRectangle, ShapeKind::skEllipse})
        for (FrameStyle style : {FrameStyle::fsSolid, FrameStyle::fsDash, FrameStyle::fsDot, FrameStyle::fsDashDot,
                                 FrameStyle::fsDashDotDot}) {
            TfrxShapeView shape = filledRectangle(40, 60, 300.5, 170.25);
            shape.Shape = kind;
            shape.Frame.Color = clBlack;
            shape.Frame.Width = 2.5;
            shape.Frame.Style = style;
            // Each kind and pen style goes in twice: filled and wholly on the sheet, then without
            // a fill and moved left so that part of it is cut off. That makes 20 shapes.
            mixed.Objects.push_back(shape);
            shape.Color = clNone;
            shape.Left = -200;   // partly off the sheet
            mixed.Objects.push_back(shape);
        }
    // A positive height slopes down, a negative one slopes up, and zero gives a plain horizontal
    // line, which is not marked as diagonal.
    for (double height : {250.0, -250.0, 0.0}) {
        TfrxLineView line;
        line.Diagonal = height != 0;
        line.Left = 100;
        line.Top = 400;
        line.Width = 333.3;
        line.Height = height;
        line.Frame.Typ = FrameType::ftTop;
        line.Frame.Width = 7;
        line.Frame.Style = FrameStyle::fsDashDot;
        mixed.Objects.push_back(line);
    }
    TfrxMemoView memo;
    memo.Left = 650;
    memo.Top = 900;
    memo.Width = 500;
    // A negative height puts the box between 860 and 900, and the width takes it to 1150, past the
    // sheet's right edge. The bound has to cope with both.
    memo.Height = -40;
    memo.Color = PageColor::rgb(0xeeeeee);
    memo.Frame.Typ = FrameType::ftLeft | FrameType::ftRight | FrameType::ftTop | FrameType::ftBottom;
    memo.Frame.Style = FrameStyle::fsDash;
    memo.Memo = QStringLiteral("Nokta");
    mixed.Objects.push_back(memo);
    QTest::newRow("shapes, lines and a text of every pen") << mixed;
}

// The bound the generator sums instead of estimating is never less than the estimate, object
// by object and for the page.
void TestDrawCost::boundNeverUnderEstimate()
{
    QFETCH(PreparedPage, page);
    double sum = 0;
    for (const PageObject &object : page.Objects) {
        // Copies the page to keep its paper and then leaves one object on it, so the estimate
        // clips against the same sheet as for the full page.
        PreparedPage single = page;
        single.Objects = {object};
        // The bound is given just the object and not the page, so it cannot clip to the sheet and
        // may be well above the estimate, but not below it.
        const double bound = drawcost::bound(object);
        QVERIFY2(drawcost::estimate(single) <= bound,
                 qPrintable(QStringLiteral("%1 > %2").arg(drawcost::estimate(single)).arg(bound)));
        sum += bound;
    }
    QVERIFY(drawcost::estimate(page) <= sum);
}

// A layer's objects cost what they cost on the page itself, and count towards the page's object
// limit: moving objects between the page and its layers changes neither.
void TestDrawCost::layersCountWithTheObjects()
{
    PreparedPage flat = emptyA4();
    for (int i = 0; i < 30; ++i)
        flat.Objects.push_back(filledRectangle(i, i, 200, 300));
    PreparedPage layered = emptyA4();
    for (int l = 0; l < 3; ++l) {
        GridLayer layer;
        layer.Id = quint32(l + 1);
        // Of every ten objects nine go to a layer and the tenth stays on the page: the first layer
        // gets 0 to 8, and 9 is put on the page. Three layers of 9 and 3 loose objects make 30
        // again.
        layer.Objects.assign(flat.Objects.begin() + 10 * l, flat.Objects.begin() + 10 * l + 9);
        layered.Layers.push_back(layer);
        layered.Objects.push_back(flat.Objects[std::size_t(10 * l + 9)]);
    }
    QCOMPARE(objectCount(layered), std::size_t(30));
    QCOMPARE(drawcost::estimate(layered), drawcost::estimate(flat));

    PreparedPage many = emptyA4();
    many.Layers.resize(2);
    // Two halves fill the limit exactly, which needs an even limit. Neither layer is over it
    // alone, so the refusal shows that the layers and the page are added up.
    many.Layers[0].Objects.assign(drawcost::kMaxObjectsPerPage / 2, makeDot(QString(), 0, 0));
    many.Layers[1].Objects.assign(drawcost::kMaxObjectsPerPage / 2, makeDot(QString(), 0, 0));
    many.Objects.push_back(makeDot(QString(), 0, 0));
    const Status refused = drawcost::checkPage(many);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains(QStringLiteral("çok fazla nesne var (%1)").arg(drawcost::kMaxObjectsPerPage + 1)),
             qPrintable(refused.error()));
    // Without the loose dot the page is exactly at the limit, which is still allowed.
    many.Objects.clear();
    QVERIFY(drawcost::checkPage(many).ok());
}

// Starts a core application without a GUI, so preparing templates, estimating and reading files
// must not need one.
QTEST_GUILESS_MAIN(TestDrawCost)
#include "tst_drawcost.moc"
