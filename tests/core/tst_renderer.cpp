#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

TfrxPreparedPage prepared(const QString &component)
{
    return preparePage(templates::buildPage(component));
}

TfrxPreparedPage pageOf(std::vector<TfrxObject> objects)
{
    TfrxPreparedPage page;
    page.Objects = std::move(objects);
    return page;
}

RenderParams paramsAt(const TfrxPreparedPage &page, double scale, QColor windowText = Qt::black)
{
    RenderParams p = RenderParams::forSheet(page, QPointF(0, 0), scale, scale);
    p.windowText = windowText;
    return p;
}

// The page drawn on white paper; size is the whole sheet unless given.
QImage draw(const TfrxPreparedPage &page, const RenderParams &params, QSize size = {})
{
    if (size.isEmpty())
        size = sheetSize(page, params.scaleX, params.scaleY).toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    drawPreparedPage(painter, page, params);
    return image;
}

QRect inkBounds(const QImage &image, const QRect &region)
{
    QRect bounds;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != kWhite)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRect boxRect(const DeviceBox &b) { return QRect(QPoint(b.X, b.Y), QPoint(b.X1, b.Y1)); }

// Where a point lies against the ellipse inscribed in r. Curves are drawn flattened into short
// chords, so points within a fifth of a pixel of the curve may fall either way.
enum class Side { Inside, Outside, OnCurve };
Side ellipseSide(const QRectF &r, double px, double py)
{
    if (r.width() <= 0 || r.height() <= 0)
        return Side::Outside;
    const double a = r.width() / 2, b = r.height() / 2;
    const double dx = (px - r.center().x()) / a;
    const double dy = (py - r.center().y()) / b;
    const double f = std::sqrt(dx * dx + dy * dy);
    if (std::abs(f - 1.0) * std::min(a, b) < 0.2)
        return Side::OnCurve;
    return f < 1.0 ? Side::Inside : Side::Outside;
}

} // namespace

class TestRenderer : public QObject
{
    Q_OBJECT
private slots:
    void deviceBoxes_data();
    void deviceBoxes();
    void pens_data();
    void pens();
    void everyDotCoversItsBox_data();
    void everyDotCoversItsBox();
    void dotIsItsInscribedEllipse_data();
    void dotIsItsInscribedEllipse();
    void stampsMatchDirectDrawing_data();
    void stampsMatchDirectDrawing();
    void manySizesAndLargeShapesDrawLikeDirect();
    void barsAreSolidAndReachIntoTheMargin();
    void linesFollowTheirEdge_data();
    void linesFollowTheirEdge();
    void blankPageDrawsNothing();
    void textBoxFillBordersAndText();
    void longTextIsCutToWhatShows_data();
    void longTextIsCutToWhatShows();
    void laterObjectsDrawOverEarlier();
    void windowTextFollowsThePalette();
    void exposedAreaDrawsTheSamePixels();
    void printingLeavesOutNonPrintable();
};

void TestRenderer::deviceBoxes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QRect>("expected");   // X, Y to X1, Y1 inclusive
    // Origin at the square grids' margins, 37.80 layout units from the sheet corner.
    QTest::newRow("first dot at 100 %") << 1.0 << 0.0 << 0.0 << 5.0 << 5.0 << QRect(QPoint(38, 38), QPoint(43, 43));
    QTest::newRow("last dot at 100 %") << 1.0 << 720.0 << 1020.0 << 5.0 << 5.0
                                       << QRect(QPoint(758, 1058), QPoint(763, 1063));
    QTest::newRow("bar into the top margin") << 1.0 << 360.0 << -5.0 << 5.0 << 1050.0
                                             << QRect(QPoint(398, 33), QPoint(403, 1083));
    QTest::newRow("first dot at 600 dpi") << 6.25 << 0.0 << 0.0 << 5.0 << 5.0
                                          << QRect(QPoint(236, 236), QPoint(268, 268));
    QTest::newRow("second dot at 600 dpi") << 6.25 << 30.0 << 0.0 << 5.0 << 5.0
                                           << QRect(QPoint(424, 236), QPoint(455, 268));
    QTest::newRow("zoom 150 %") << 1.5 << 30.0 << 30.0 << 5.0 << 5.0 << QRect(QPoint(102, 102), QPoint(109, 109));
}

void TestRenderer::deviceBoxes()
{
    QFETCH(double, scale);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QRect, expected);
    const TfrxPreparedPage page = prepared(QStringLiteral("frxReport1"));
    TfrxView view;
    view.Left = left;
    view.Top = top;
    view.Width = width;
    view.Height = height;
    QCOMPARE(boxRect(deviceBox(view, paramsAt(page, scale))), expected);
}

void TestRenderer::pens_data()
{
    QTest::addColumn<double>("frameWidth");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("expected");
    QTest::newRow("100 %") << 1.0 << 1.0 << 1;
    QTest::newRow("600 dpi") << 1.0 << 6.25 << 6;
    QTest::newRow("1200 dpi") << 1.0 << 12.5 << 12;
    QTest::newRow("25 %, at least one pixel") << 1.0 << 0.25 << 1;
    QTest::newRow("half to even, down") << 1.0 << 2.5 << 2;
    QTest::newRow("half to even, up") << 1.0 << 3.5 << 4;
    QTest::newRow("zero width") << 0.0 << 6.25 << 1;
}

void TestRenderer::pens()
{
    QFETCH(double, frameWidth);
    QFETCH(double, scale);
    QFETCH(int, expected);
    QCOMPARE(penWidth(frameWidth, scale), expected);
}

void TestRenderer::everyDotCoversItsBox_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<double>("scale");
    QTest::newRow("kare 100 %") << "frxReport1" << 1.0;
    QTest::newRow("izometrik 100 %") << "frxReport2" << 1.0;
    QTest::newRow("izometrik-eksen 300 dpi") << "frxReport4" << 3.125;
    QTest::newRow("kare 600 dpi") << "frxReport1" << 6.25;
}

void TestRenderer::everyDotCoversItsBox()
{
    QFETCH(QString, component);
    QFETCH(double, scale);
    TfrxPreparedPage page = prepared(component);
    // Lines would touch dots; keep the dots only.
    std::erase_if(page.Objects, [](const TfrxObject &o) { return !std::holds_alternative<TfrxShapeView>(o); });
    const RenderParams params = paramsAt(page, scale);
    const QImage image = draw(page, params);
    for (const TfrxObject &o : page.Objects) {
        const QRect box = boxRect(deviceBox(viewOf(o), params));
        const int margin = int(std::ceil(3 * scale));
        QCOMPARE(inkBounds(image, box.adjusted(-margin, -margin, margin, margin)), box);
    }
    if (scale == 1.0) {
        QCOMPARE(boxRect(deviceBox(viewOf(page.Objects.front()), params)), QRect(38, 38, 6, 6));
        // A 6 x 6 dot: rows 0 and 5 hold four pixels, the four rows between six.
        QCOMPARE(image.pixel(38, 38), kWhite);
        QCOMPARE(image.pixel(39, 38), kBlack);
        QCOMPARE(image.pixel(38, 39), kBlack);
    }
}

void TestRenderer::dotIsItsInscribedEllipse_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("300 dpi") << 3.125;
    QTest::newRow("400 %") << 4.0;
    QTest::newRow("600 dpi") << 6.25;
    QTest::newRow("1200 dpi") << 12.5;
}

void TestRenderer::dotIsItsInscribedEllipse()
{
    QFETCH(double, scale);
    // A dot filled red, so the black outline shows: it is the outer pen-width pixels of the
    // ellipse inscribed in the pixel box, the fill the ellipse inset by the pen.
    const TfrxPreparedPage page = pageOf({makeDot(QStringLiteral("Shape1"), 0, 0), makeDot(QStringLiteral("Shape2"), 30.4, 0)});
    for (bool stamp : {true, false}) {
        RenderParams params = paramsAt(page, scale, QColor(kRed));
        params.stampDots = stamp;
        const QImage image = draw(page, params, QSize(int(80 * scale), int(60 * scale)));
        const int w = penWidth(1, scale);
        for (const TfrxObject &o : page.Objects) {
            const QRect box = boxRect(deviceBox(viewOf(o), params));
            const QRectF outer(box.x(), box.y(), box.width(), box.height());
            const QRectF inner = outer.adjusted(w, w, -w, -w);
            for (int y = box.top() - 2; y <= box.bottom() + 2; ++y)
                for (int x = box.left() - 2; x <= box.right() + 2; ++x) {
                    const Side o = ellipseSide(outer, x + 0.5, y + 0.5);
                    const Side i = ellipseSide(inner, x + 0.5, y + 0.5);
                    if (o == Side::OnCurve || i == Side::OnCurve)
                        continue;
                    const QRgb expected = o == Side::Outside ? kWhite : i == Side::Inside ? kRed : kBlack;
                    if (image.pixel(x, y) != expected)
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 (stamp %3)").arg(x).arg(y).arg(stamp)));
                }
        }
    }
    if (scale == 6.25) {
        // The outline is 6 pixels thick: along the middle row, 6 black pixels then the fill.
        RenderParams params = paramsAt(page, scale, QColor(kRed));
        const QImage image = draw(page, params, QSize(600, 400));
        const QRect box = boxRect(deviceBox(viewOf(page.Objects[0]), params));
        const int y = box.center().y();
        for (int x = box.left(); x < box.left() + 6; ++x)
            QCOMPARE(image.pixel(x, y), kBlack);
        QCOMPARE(image.pixel(box.left() + 6, y), kRed);
        QCOMPARE(image.pixel(box.left() - 1, y), kWhite);
    }
}

void TestRenderer::stampsMatchDirectDrawing_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("shift");   // moves the sheet so that a part of it fits the image
    QTest::newRow("izometrik-eksen 100 %") << "frxReport4" << 1.0 << QPointF();
    QTest::newRow("izometrik-eksen 133 %") << "frxReport4" << 1.33 << QPointF();
    QTest::newRow("kare-eksen 600 dpi, top left") << "frxReport3" << 6.25 << QPointF();
    QTest::newRow("izometrik-eksen 600 dpi, middle") << "frxReport4" << 6.25 << QPointF(-1900.5, -2900.25);
    QTest::newRow("izometrik 1200 dpi") << "frxReport2" << 12.5 << QPointF(-3000, -6000);
}

void TestRenderer::stampsMatchDirectDrawing()
{
    QFETCH(QString, component);
    QFETCH(double, scale);
    QFETCH(QPointF, shift);
    const TfrxPreparedPage page = prepared(component);
    RenderParams params = RenderParams::forSheet(page, shift, scale, scale);
    params.windowText = QColor(40, 90, 200);
    const QSize size = sheetSize(page, scale, scale).toSize().boundedTo(QSize(1600, 1600));
    const QImage stamped = draw(page, params, size);
    params.stampDots = false;
    const QImage direct = draw(page, params, size);
    QVERIFY(stamped == direct);
    QVERIFY(inkBounds(direct, direct.rect()).isValid());
}

// More sizes than the stamps keep, and shapes far larger than a dot: all drawn, the same pixels.
void TestRenderer::manySizesAndLargeShapesDrawLikeDirect()
{
    const auto dot = [](int n, double left, double top, double width, double height) {
        TfrxShapeView shape = makeDot(QStringLiteral("Shape%1").arg(n), left, top);
        shape.Width = width;
        shape.Height = height;
        return shape;
    };
    std::vector<TfrxObject> objects;
    for (int i = 0; i < 40; ++i)
        objects.push_back(dot(i + 1, 10 + (i % 8) * 40, 10 + (i / 8) * 60, 3 + i * 0.75, 4 + i));
    objects.push_back(dot(41, 300, 300, 400, 350));
    const TfrxPreparedPage page = pageOf(std::move(objects));
    RenderParams params = paramsAt(page, 1.0);
    params.origin = QPointF(0, 0);
    const QImage stamped = draw(page, params, QSize(800, 800));
    params.stampDots = false;
    QVERIFY(stamped == draw(page, params, QSize(800, 800)));
    QCOMPARE(inkBounds(stamped, QRect(300, 300, 500, 500)).size(), QSize(401, 351));   // both ends included
}

void TestRenderer::barsAreSolidAndReachIntoTheMargin()
{
    const TfrxPreparedPage page = prepared(QStringLiteral("frxReport3"));
    for (double scale : {1.0, 3.125}) {
        const RenderParams params = paramsAt(page, scale, QColor(kRed));
        const QImage image = draw(page, params);
        for (int k : {879, 880}) {
            const QRect box = boxRect(deviceBox(viewOf(page.Objects[k]), params));
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    QCOMPARE(image.pixel(x, y), kBlack);
        }
        // Shape1051 and Line1 start at Top -5: above the margin corner's row, they are drawn.
        const int marginRow = units::toDevicePixel(params.origin.y(), 0, scale);
        const QRect bar = boxRect(deviceBox(viewOf(page.Objects[879]), params));
        const QRect line1 = boxRect(deviceBox(viewOf(page.Objects[840]), params));
        QVERIFY(bar.top() < marginRow - 3);
        QCOMPARE(image.pixel(bar.left(), bar.top()), kBlack);
        QCOMPARE(image.pixel(line1.left(), line1.top()), kBlack);
        QCOMPARE(image.pixel(bar.left(), bar.top() - 1), kWhite);
    }
}

void TestRenderer::linesFollowTheirEdge_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QRect>("expected");
    // Vertical line Left 10, Top 20, Height 30; horizontal Left 10, Top 20, Width 30; the page
    // origin is at the sheet corner plus 10 mm (37.7953).
    QTest::newRow("vertical, 1 px") << 1.0 << true << QRect(QPoint(48, 58), QPoint(48, 88));
    QTest::newRow("horizontal, 1 px") << 1.0 << false << QRect(QPoint(48, 58), QPoint(78, 58));
    // Pen 4 px centred on the line's pixel: one before, two after.
    QTest::newRow("vertical, 4 px") << 4.0 << true << QRect(QPoint(190, 231), QPoint(193, 351));
    QTest::newRow("horizontal, 6 px") << 6.25 << false << QRect(QPoint(299, 359), QPoint(486, 364));
}

void TestRenderer::linesFollowTheirEdge()
{
    QFETCH(double, scale);
    QFETCH(bool, vertical);
    QFETCH(QRect, expected);
    const TfrxLineView line = vertical ? makeVerticalLine(QStringLiteral("Line1"), 10, 20, 30)
                                       : makeHorizontalLine(QStringLiteral("Line1"), 10, 20, 30);
    const TfrxPreparedPage page = pageOf({line});
    const QImage image = draw(page, paramsAt(page, scale), QSize(int(100 * scale), int(100 * scale)));
    const QRect ink = inkBounds(image, image.rect());
    QCOMPARE(ink, expected);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            QCOMPARE(image.pixel(x, y), kBlack);
}

void TestRenderer::blankPageDrawsNothing()
{
    const TfrxPreparedPage page = prepared(QStringLiteral("frxReport5"));
    for (double scale : {1.0, 6.25}) {
        const QImage image = draw(page, paramsAt(page, scale), QSize(int(300 * scale), int(100 * scale)));
        QVERIFY(!inkBounds(image, image.rect()).isValid());
    }
}

void TestRenderer::textBoxFillBordersAndText()
{
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.Left = 10;
    memo.Top = 10;
    memo.Width = 100;
    memo.Height = 40;
    memo.Color = TColor::rgb(0xff0000);
    memo.Frame.Typ = TfrxFrameType::ftLeft | TfrxFrameType::ftBottom;
    TfrxPreparedPage page = pageOf({memo});
    const RenderParams params = paramsAt(page, 1.0);
    const QRect box = boxRect(deviceBox(memo, params));
    QImage image = draw(page, params, QSize(200, 120));
    QCOMPARE(image.pixel(box.center()), kRed);              // filled
    QCOMPARE(image.pixel(box.left(), box.center().y()), kBlack);   // left border
    QCOMPARE(image.pixel(box.center().x(), box.bottom()), kBlack); // bottom border
    QCOMPARE(image.pixel(box.center().x(), box.top()), kRed);      // no top border
    QCOMPARE(image.pixel(box.right(), box.center().y()), kRed);    // no right border
    QCOMPARE(inkBounds(image, image.rect()), box);

    // Text is drawn, inside the box.
    std::get<TfrxMemoView>(page.Objects[0]).Memo = QStringLiteral("Ölçek 1:1");
    std::get<TfrxMemoView>(page.Objects[0]).Color = clNone;
    image = draw(page, params, QSize(200, 120));
    const QRect ink = inkBounds(image, image.rect().adjusted(0, 0, 0, -1));
    QVERIFY(ink.isValid());
    QVERIFY(box.contains(ink));
    QVERIFY(ink.width() > 20);
}

void TestRenderer::longTextIsCutToWhatShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("pixelSize");
    const QString words = QStringLiteral("Noktalı kâğıt, kareli ve izometrik. ").repeated(2000);
    QTest::newRow("words, small box") << words << QSize(100, 40) << 13;
    QTest::newRow("words, large box, small font") << words.repeated(3) << QSize(400, 300) << 4;
    QTest::newRow("one long word") << QStringLiteral("x").repeated(60000) << QSize(100, 40) << 13;
    QTest::newRow("short lines") << QStringLiteral("satır\n").repeated(10000) << QSize(200, 400) << 13;
}

void TestRenderer::longTextIsCutToWhatShows()
{
    QFETCH(QString, text);
    QFETCH(QSize, box);
    QFETCH(int, pixelSize);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    const QString part = visibleTextPart(text, font, QSizeF(box));
    QVERIFY(part.size() < text.size());
    QVERIFY(text.startsWith(part));
    const auto drawn = [&](const QString &t) {
        QImage image(box, QImage::Format_RGB32);
        image.fill(kWhite);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(box)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t);
        return image;
    };
    QVERIFY(drawn(part) == drawn(text));
    QCOMPARE(visibleTextPart(QStringLiteral("kısa"), font, QSizeF(box)), QStringLiteral("kısa"));
}

void TestRenderer::laterObjectsDrawOverEarlier()
{
    TfrxShapeView under = makeBar(QStringLiteral("Shape1"), 0, 0, 20, 20);
    TfrxShapeView over;
    over.Name = QStringLiteral("Shape2");
    over.Left = 10;
    over.Top = 10;
    over.Width = 20;
    over.Height = 20;
    over.Color = TColor::rgb(0xff0000);
    const TfrxPreparedPage page = pageOf({under, over});
    const RenderParams params = paramsAt(page, 1.0);
    const QImage image = draw(page, params, QSize(100, 100));
    const QRect overlap = boxRect(deviceBox(under, params)) & boxRect(deviceBox(over, params));
    QCOMPARE(image.pixel(overlap.center()), kRed);
    QCOMPARE(image.pixel(boxRect(deviceBox(under, params)).topLeft() + QPoint(3, 3)), kBlack);
}

void TestRenderer::windowTextFollowsThePalette()
{
    const TfrxPreparedPage page = pageOf({makeDot(QStringLiteral("Shape1"), 0, 0)});
    RenderParams params = paramsAt(page, 6.25);
    params.windowText = QColor();   // look it up while drawing
    const QPalette saved = QGuiApplication::palette();
    const QPoint centre = boxRect(deviceBox(viewOf(page.Objects[0]), params)).center();
    for (QColor colour : {QColor(Qt::blue), QColor(Qt::darkGreen)}) {
        QPalette palette = saved;
        palette.setColor(QPalette::WindowText, colour);
        QGuiApplication::setPalette(palette);
        const QImage image = draw(page, params, QSize(400, 400));
        QCOMPARE(image.pixel(centre), colour.rgb());
    }
    QGuiApplication::setPalette(saved);
}

void TestRenderer::exposedAreaDrawsTheSamePixels()
{
    const TfrxPreparedPage page = prepared(QStringLiteral("frxReport3"));
    RenderParams params = paramsAt(page, 2.0);
    const QImage full = draw(page, params);
    const QRect exposed(300, 500, 400, 300);
    params.exposed = exposed;
    QImage partial(full.size(), QImage::Format_RGB32);
    partial.fill(kWhite);
    {
        QPainter painter(&partial);
        painter.setClipRect(exposed);   // as a paint event clips
        drawPreparedPage(painter, page, params);
    }
    QVERIFY(full.copy(exposed) == partial.copy(exposed));
    QVERIFY(!inkBounds(partial, QRect(QPoint(0, 0), QPoint(full.width() - 1, 400))).isValid());
}

void TestRenderer::printingLeavesOutNonPrintable()
{
    TfrxShapeView screenOnly = makeDot(QStringLiteral("Shape1"), 0, 0);
    screenOnly.Printable = false;
    const TfrxPreparedPage page = pageOf({screenOnly});
    RenderParams params = paramsAt(page, 1.0);
    QVERIFY(inkBounds(draw(page, params, QSize(100, 100)), QRect(0, 0, 100, 100)).isValid());
    params.printing = true;
    QVERIFY(!inkBounds(draw(page, params, QSize(100, 100)), QRect(0, 0, 100, 100)).isValid());
}

QTEST_MAIN(TestRenderer)
#include "tst_renderer.moc"
