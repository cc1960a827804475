/*
 * Checks that the dotted page templates and the lattices derived from them agree in geometry, in
 * pointer snapping, in rendered pixels and in saved files. The helpers build a prepared page from
 * a template id, put a layer of drawn shapes on it and render it; the test slots then compare
 * results with the dots among the page's own objects. Three coordinate systems meet here: object
 * positions are layout units from the margin corner, lattices work in millimetres on the sheet,
 * and drawn points are steps (u, row) counted from the template's origin dot.
 */
#include "gridlayers.h"
#include "preparedfile.h"
#include "renderer.h"
#include "shape.h"
#include "templates.h"
#include "units.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(std::optional<shapes::Step>)

namespace {

PreparedPage templatePage(const char *id)
{
    return preparePage(templates::buildPage(QLatin1String(templates::find(QLatin1String(id))->component)));
}

// The centre of a template's dot (a 5 x 5 ellipse) in sheet mm.
QPointF centreMm(const PreparedPage &page, const TfrxShapeView &dot)
{
    // Objects are placed relative to the margin corner, so the margins have to be added to reach
    // sheet millimetres. At 96 layout units to the inch, a dot at Left 0 has its centre 2.5 units
    // in, which is 2.5 * 25.4 / 96 = 0.661 mm right of the left margin.
    return {page.LeftMargin + units::layoutToMm(dot.Left + dot.Width / 2),
            page.TopMargin + units::layoutToMm(dot.Top + dot.Height / 2)};
}

bool isDot(const PageObject &object)
{
    const auto *shape = std::get_if<TfrxShapeView>(&object);
    return shape && shape->Shape == ShapeKind::skEllipse;
}

// Returns a reference into the page, so the page has to outlive it; a temporary page would leave
// it dangling. A missing name ends the whole run through qFatal instead of failing a single row.
const TfrxShapeView &dotNamed(const PreparedPage &page, const QString &name)
{
    for (const PageObject &object : page.Objects)
        if (isDot(object) && viewOf(object).Name == name)
            return std::get<TfrxShapeView>(object);
    qFatal("no dot %s", qPrintable(name));
}

// The page with a layer on its template's dots holding the shapes.
PreparedPage drawnOn(const char *id, std::vector<Shape> drawn)
{
    PreparedPage page = templatePage(id);
    Result<GridLayer> layer = gridlayers::templateLayer(QLatin1String(id), page);
    if (!layer)
        qFatal("%s", qPrintable(layer.error()));
    // The shapes have to be in the layer before buildShapes runs, because that call makes from
    // them the views the tests later read from Over. The finished layer is moved into the page
    // last.
    GridLayer drawnLayer = std::move(layer).value();
    drawnLayer.Shapes = std::move(drawn);
    gridlayers::buildShapes(drawnLayer, page);
    page.Layers.push_back(std::move(drawnLayer));
    return page;
}

Shape polygon(std::vector<shapes::Step> points)
{
    Shape s;
    s.Kind = shapes::Kind::Polygon;
    s.Points = std::move(points);
    return s;
}

QImage rendered(const PreparedPage &page, double dpi)
{
    QImage image(int(units::mmToDevice(page.PaperWidth, dpi)), int(units::mmToDevice(page.PaperHeight, dpi)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter;
    if (!painter.begin(&image))
        qFatal("no painter");
    RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), units::scaleForDpi(dpi), units::scaleForDpi(dpi));
    // The dots are filled with the symbolic colour clWindowText, so the colour used for it is
    // pinned here; both sides of an image comparison then get the same black.
    params.windowText = Qt::black;
    drawPreparedPage(painter, page, params);
    painter.end();
    return image;
}

} // namespace

// Qt Test calls a slot once for each row of the _data slot of the same name. Each test builds its
// own page, so changing margins or objects in one has no effect on another.
class TestTemplateDots : public QObject
{
    Q_OBJECT

private slots:
    // The lattice a template names is exactly its dots: every lattice point a dot's centre, every
    // dot a lattice point; the origin point where the axes cross.
    void latticeIsTheDots_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("originDot");   // the dot of the origin point
        // Dots are numbered from 1, row by row with 24 to a row, and the 25th column comes after
        // them, so row 17, column 12 is 17 * 24 + 12 + 1 = 421. The axes of kare-eksen cross on
        // row 16 instead: 16 * 24 + 12 + 1 = 397.
        QTest::newRow("kare") << "kare" << "Shape421";                         // row 17, column 12
        QTest::newRow("kare-eksen") << "kare-eksen" << "Shape397";             // the axes' crossing
        QTest::newRow("izometrik") << "izometrik" << "Shape637";               // row 26, column 12
        // Even rows hold 25 dots here and odd rows 24, so the 26 rows above the crossing hold 13 *
        // 49 = 637 dots, and column 12 of the next row is number 637 + 12 + 1 = 650.
        QTest::newRow("izometrik-eksen") << "izometrik-eksen" << "Shape650";   // the axes' crossing
    }
    void latticeIsTheDots()
    {
        QFETCH(QString, id);
        QFETCH(QString, originDot);
        const PreparedPage page = templatePage(id.toLatin1().constData());
        const std::optional<grid::Lattice> lattice = templates::lattice(id, gridlayers::pageOriginMm(page));
        QVERIFY(lattice && lattice->valid());
        QSet<QPair<int, int>> dots;
        for (const PageObject &object : page.Objects) {
            if (!isDot(object))
                continue;
            const QPointF c = centreMm(page, std::get<TfrxShapeView>(object));
            const std::optional<grid::LatticePoint> p = lattice->nearest(c);
            QVERIFY(p);
            QVERIFY(std::hypot(lattice->x(p->u) - c.x(), lattice->y(p->row) - c.y()) < 1e-9);
            dots.insert({p->u, p->row});
        }
        int points = 0;
        // Not every pair of u and row is a point: on the isometric pages even rows have their dots
        // at even u and odd rows at odd u, so holds decides. widestU is itself a possible u, hence
        // the <= in the inner loop.
        for (int row = 0; row < lattice->rows; ++row)
            for (int u = 0; u <= lattice->widestU(); ++u)
                if (lattice->holds(u, row)) {
                    ++points;
                    QVERIFY2(dots.contains({u, row}), qPrintable(QStringLiteral("no dot at %1, %2").arg(u).arg(row)));
                }
        // Each lattice point was found in the set, so equal counts rule out a leftover dot
        // position; the two checks together make the sets equal.
        QCOMPARE(points, dots.size());
        const QPointF origin = shapes::sheetMm(*lattice, QPointF(0, 0));
        QCOMPARE(origin, centreMm(page, dotNamed(page, originDot)));
    }

    void noLatticeWithoutDots()
    {
        QVERIFY(!templates::lattice(QStringLiteral("bos"), {}));
        QVERIFY(!templates::lattice(QStringLiteral("nokta"), {}));
        QVERIFY(!gridlayers::templateLayer(QStringLiteral("bos"), PaperSettings()));
    }

    // A pointer position, in layout units from the page's origin, goes to the template's dot
    // nearest it, named; none off the dots.
    void snapping_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QString>("dot");   // empty: none
        // Dots are 5 units wide and 30 apart, so centres on the square page lie at 2.5, 32.5 and
        // so on up to 722.5, and halfway between the first two is 17.5. The rows at 17.4 and 17.6
        // sit 0.1 to either side of it.
        QTest::newRow("kare: on the first dot") << "kare" << QPointF(2.5, 2.5) << "Shape1";
        QTest::newRow("kare: near the second") << "kare" << QPointF(30, 10) << "Shape2";
        QTest::newRow("kare: a hair left of halfway") << "kare" << QPointF(17.4, 2.5) << "Shape1";
        QTest::newRow("kare: a hair right of halfway") << "kare" << QPointF(17.6, 2.5) << "Shape2";
        QTest::newRow("kare: a hair above halfway") << "kare" << QPointF(2.5, 17.4) << "Shape1";
        QTest::newRow("kare: the last column") << "kare" << QPointF(724, 1) << "Shape841";
        QTest::newRow("kare: the bottom right dot") << "kare" << QPointF(730, 1030) << "Shape875";
        QTest::newRow("kare: above the top row") << "kare" << QPointF(2.5, -30) << "";
        QTest::newRow("kare: past the right column") << "kare" << QPointF(800, 2.5) << "";
        QTest::newRow("kare-eksen: the axes' crossing") << "kare-eksen" << QPointF(363, 484) << "Shape397";
        QTest::newRow("kare-eksen: the last column") << "kare-eksen" << QPointF(730, 30) << "Shape842";
        QTest::newRow("izometrik: on the first dot") << "izometrik" << QPointF(2.5, 2.5) << "Shape1";
        QTest::newRow("izometrik: shifted row") << "izometrik" << QPointF(18, 23) << "Shape25";
        // The pointer is 8.5 units above the centre of Shape25 at (17.5, 22.5), but hypot(15,
        // 11.5), about 18.9, from the two nearest dots of the top row.
        QTest::newRow("izometrik: nearer the row below") << "izometrik" << QPointF(17.5, 14) << "Shape25";
        QTest::newRow("izometrik: under a gap, nearer above") << "izometrik" << QPointF(17, 5) << "Shape1";
        QTest::newRow("izometrik: a shifted row's last dot") << "izometrik" << QPointF(710, 24) << "Shape48";
        QTest::newRow("izometrik: an even row's last dot") << "izometrik" << QPointF(700, 2.5) << "Shape24";
        QTest::newRow("izometrik: past the shifted rows") << "izometrik" << QPointF(760, 22.5) << "";
        QTest::newRow("izometrik-eksen: an even row's 25th dot") << "izometrik-eksen" << QPointF(722, 2.5)
                                                                 << "Shape25";
        QTest::newRow("izometrik-eksen: a shifted row's last") << "izometrik-eksen" << QPointF(712, 22.5)
                                                               << "Shape49";
        QTest::newRow("izometrik-eksen: the axes' crossing") << "izometrik-eksen" << QPointF(362, 522) << "Shape650";
    }
    void snapping()
    {
        QFETCH(QString, id);
        QFETCH(QPointF, pointer);
        QFETCH(QString, dot);
        const PreparedPage page = templatePage(id.toLatin1().constData());
        const QPointF origin = gridlayers::pageOriginMm(page);
        // The optional is dereferenced at once, so the table may list only ids of templates with
        // dots.
        const grid::Lattice lattice = *templates::lattice(id, origin);
        const QPointF at = origin + QPointF(units::layoutToMm(pointer.x()), units::layoutToMm(pointer.y()));
        const std::optional<shapes::Step> step = shapes::snap(lattice, at);
        QCOMPARE(step.has_value(), !dot.isEmpty());
        if (!step)
            return;
        // The step is turned back into sheet millimetres and compared with the dot's own place, so
        // this also checks that snap and sheetMm count from the same origin.
        const QPointF snapped = shapes::sheetMm(lattice, QPointF(step->u, step->row));
        const QPointF centre = centreMm(page, dotNamed(page, dot));
        QVERIFY2(std::hypot(snapped.x() - centre.x(), snapped.y() - centre.y()) < 1e-9,
                 qPrintable(QStringLiteral("(%1, %2) vs (%3, %4)")
                                .arg(snapped.x()).arg(snapped.y()).arg(centre.x()).arg(centre.y())));
    }

    // The page is told by its objects alone, on any paper; a changed object makes it another page.
    void templateOfPage()
    {
        for (const char *id : {"kare", "izometrik", "kare-eksen", "izometrik-eksen"}) {
            PreparedPage page = templatePage(id);
            QVERIFY(templates::templateOf(page));
            QCOMPARE(QLatin1String(templates::templateOf(page)->id), QLatin1String(id));
            page.LeftMargin = 25;
            page.PaperWidth = 297;
            QVERIFY(templates::templateOf(page));
            // Moving a single dot by one unit breaks the match, so counting the objects of each
            // kind would not be enough to recognise a template.
            viewOf(page.Objects[7]).Left += 1;
            QVERIFY(!templates::templateOf(page));
        }
        QVERIFY(!templates::templateOf(templatePage("bos")));
        QVERIFY(!templates::templateOf(PreparedPage()));
    }

    // With nothing drawn the layer draws nothing: the page prints pixel for pixel as before.
    void emptyLayerDrawsNothing()
    {
        const PreparedPage plain = templatePage("izometrik-eksen");
        const PreparedPage layered = drawnOn("izometrik-eksen", {});
        QCOMPARE(layered.Objects, plain.Objects);
        QCOMPARE(objectCount(layered), objectCount(plain));
        QCOMPARE(rendered(layered, 96), rendered(plain, 96));
    }

    // Drawn at 300 dpi, a polygon's vertices lie on the centres of the template's dots (within a
    // pixel), in its pen's colour.
    void printedOnTheDots_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("kare") << "kare";
        QTest::newRow("izometrik") << "izometrik";
        QTest::newRow("izometrik-eksen") << "izometrik-eksen";
    }
    // The isometric origin is on even row 26, so five rows away the row is odd and its dots lie
    // half a column aside: there u has to be odd, as 3 and -5 are. Two rows away the row is even
    // again, and so are -6 and 4.
    void printedOnTheDots()
    {
        QFETCH(QString, id);
        // Steps of the lattice's parity: u even on the square dots, of the row's parity on the others.
        Shape triangle = id.startsWith(QLatin1String("izometrik")) ? polygon({{-6, -2}, {4, -2}, {3, 5}, {-5, 5}})
                                                                   : polygon({{-6, -3}, {4, -3}, {2, 5}, {-4, 5}});
        triangle.Colour = shapes::Colour::Blue;
        const PreparedPage page = drawnOn(id.toLatin1().constData(), {triangle});
        QCOMPARE(page.Layers.front().Over.size(), std::size_t(1));
        constexpr double dpi = 300;
        const QImage image = rendered(page, dpi);
        // These have to be the same parameters rendered uses, or the positions worked out below
        // would not match the pixels in the image.
        RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), units::scaleForDpi(dpi), units::scaleForDpi(dpi));
        const auto &stroke = std::get<TfrxPolyLineView>(page.Layers.front().Over.front());
        QCOMPARE(stroke.Points.size(), triangle.Points.size());
        for (std::size_t i = 0; i < stroke.Points.size(); ++i) {
            const QPointF vertex(units::toDevicePixel(params.origin.x(), stroke.Left + stroke.Points[i].x(), params.scaleX) + 0.5,
                                 units::toDevicePixel(params.origin.y(), stroke.Top + stroke.Points[i].y(), params.scaleY) + 0.5);
            double nearest = 1e9;
            for (const PageObject &object : page.Objects) {
                if (!isDot(object))
                    continue;
                const DeviceBox b = deviceBox(viewOf(object), params);
                // X1 and Y1 are the last pixels inside the box, so its far edge is one further: a
                // box from 10 to 24 covers 15 pixels and has its centre at (10 + 24 + 1) / 2 =
                // 17.5.
                const QPointF centre((b.X + b.X1 + 1) / 2.0, (b.Y + b.Y1 + 1) / 2.0);
                nearest = std::min(nearest, std::hypot(centre.x() - vertex.x(), centre.y() - vertex.y()));
            }
            QVERIFY2(nearest <= 1.0, qPrintable(QString::number(nearest)));
            // int drops the 0.5 again and leaves the pixel's index. A black dot about 15.6 pixels
            // wide at 300 dpi lies there too, so finding the pen's blue shows that the stroke is
            // painted above the dots.
            QCOMPARE(image.pixelColor(int(vertex.x()), int(vertex.y())), QColor(0x15, 0x65, 0xc0));
        }
    }

    // A page file keeps the layer by the template's name alone; read back it is the same page,
    // and a page without drawings is written as before.
    void fileRoundTrip()
    {
        Shape point;
        point.Points = {{2, -2}};
        point.Text = QStringLiteral("A");
        const std::vector<PreparedPage> pages{drawnOn("kare-eksen", {polygon({{0, 0}, {4, 0}, {4, 2}}), point}),
                                              templatePage("izometrik")};
        const QByteArray json = preparedfile::toJson(pages);
        const QJsonObject file = QJsonDocument::fromJson(json).object();
        const QJsonArray filePages = file.value(QStringLiteral("pages")).toArray();
        QVERIFY(!filePages.isEmpty());
        const QJsonObject layer = filePages[0].toObject().value(QStringLiteral("Layers")).toArray()[0].toObject();
        QCOMPARE(layer.value(QStringLiteral("Template")).toString(), QStringLiteral("kare-eksen"));
        // The template's name already fixes both, and fromJson refuses a layer that has either one
        // beside a template, so writing them would make the file unreadable.
        QVERIFY(!layer.contains(QStringLiteral("Grid")));
        QVERIFY(!layer.contains(QStringLiteral("Region")));
        QVERIFY(!filePages[1].toObject().contains(QStringLiteral("Layers")));
        const Result<std::vector<PreparedPage>> back = preparedfile::fromJson(json);
        QVERIFY2(back, back ? "" : qPrintable(back.error()));
        QCOMPARE(back->size(), pages.size());
        QCOMPARE(back->at(0), pages[0]);
        QCOMPARE(back->at(1), pages[1]);
    }

    // A layer naming a template is read as untrusted input like every other.
    void fileRefusals_data()
    {
        QTest::addColumn<QByteArray>("layer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown template") << QByteArray(R"({"Id": 1, "Template": "kareli"})") << "bilinmeyen şablon";
        // The blank page is in the catalogue but has no dots to draw on, so it gets the same
        // message as an unknown name.
        QTest::newRow("the blank page") << QByteArray(R"({"Id": 1, "Template": "bos"})") << "bilinmeyen şablon";
        QTest::newRow("not a string") << QByteArray(R"({"Id": 1, "Template": 3})") << "Template";
        QTest::newRow("a grid beside it") << QByteArray(R"({"Id": 1, "Template": "kare", "Grid": {}})")
                                          << "\"Grid\" alanı şablon";
        QTest::newRow("a region beside it")
            << QByteArray(R"({"Id": 1, "Template": "kare", "Region": [0, 0, 10, 10]})") << "\"Region\" alanı şablon";
        QTest::newRow("a shape off the range")
            << QByteArray(R"({"Id": 1, "Template": "kare", "Shapes": [{"Kind": "nokta", "Points": [[5000, 0]]}]})")
            << "Points";
        QTest::newRow("two layers of one id")
            << QByteArray(R"({"Id": 1, "Template": "kare"}, {"Id": 1, "Template": "kare"})") << "kimliği";
    }
    void fileRefusals()
    {
        QFETCH(QByteArray, layer);
        QFETCH(QString, reason);
        QByteArray json = preparedfile::toJson({templatePage("kare")});
        // The layer list belongs inside the page's object, so it goes in just before the first
        // "objects" key, with a comma after it to keep the JSON well formed.
        const QByteArray marker = R"("objects":)";
        const qsizetype at = json.indexOf(marker);
        QVERIFY(at > 0);
        json.insert(at, R"("Layers": [)" + layer + "], ");
        const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(json);
        QVERIFY(!read);
        QVERIFY2(read.error().contains(reason), qPrintable(read.error()));
    }

    // The lattice follows the page's margins, and so does what is drawn on it.
    void followsTheMargins()
    {
        PreparedPage page = drawnOn("kare", {polygon({{0, 0}, {2, 0}, {2, 2}})});
        const grid::Lattice before = gridlayers::latticeOf(page.Layers.front());
        page.LeftMargin += 5;
        page.TopMargin += 3;
        // rebuilt returns a new layer while the page keeps the old one, so both are still there to
        // compare. The lattice is in sheet millimetres and moves with the margins; the shapes are
        // steps and stay equal.
        const Result<GridLayer> moved = gridlayers::rebuilt(page.Layers.front(), page);
        QVERIFY(moved);
        const grid::Lattice after = gridlayers::latticeOf(*moved);
        QCOMPARE(after.left, before.left + 5);
        QCOMPARE(after.top, before.top + 3);
        QCOMPARE(moved->Shapes, page.Layers.front().Shapes);
        // In layout units from the page's origin the drawing stays where it was on the dots.
        const auto &was = std::get<TfrxPolyLineView>(page.Layers.front().Over.front());
        const auto &now = std::get<TfrxPolyLineView>(moved->Over.front());
        QCOMPARE(now.Left, was.Left);
        QCOMPARE(now.Top, was.Top);
        QCOMPARE(now.Points, was.Points);
    }
};

// Rendering needs a GUI application object, which this macro creates. The moc file is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTemplateDots)
#include "tst_templatedots.moc"
