/*
 * Tests the prepared-page file format by writing pages with preparedfile and reading them back,
 * and by feeding the reader and the writer input they must turn down. Helpers build a few known
 * pages, and most faulty files start as a valid file whose JSON tree is edited in one place, so a
 * refusal can be traced to that one change. Each data method pairs such bytes, or the name of a
 * situation on disk, with text the error message must contain; the test of the same name runs once
 * for each row. Tests that touch the disk work in a temporary folder of their own, apart from two
 * that read stored sample files.
 */
#include "drawcost.h"
#include "files.h"
#include "grid.h"
#include "gridlayers.h"
#include "layeredpages.h"
#include "preparedfile.h"
#include "templates.h"
#include "units.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <utility>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test keeps a column's values in QVariant, so the page list used as a column by
// layeredPagesRoundTrip_data has to be known to the meta-type system. The macro belongs at global
// scope, which is why it stands before the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<PreparedPage>)

namespace {

// One page with a dot, a line and a text box that between them use every field.
PreparedPage samplePage()
{
    // The order and the names of the three objects are part of the contract with the
    // malformed-input rows. objectKey(0), (1) and (2) mean dot, line and memo, frameKey goes to
    // the line, and the expected messages spell out Shape1, Line1 and Memo1. Reordering or
    // renaming them breaks those rows.
    PreparedPage page;
    page.LeftMargin = 10.00125;
    page.RightMargin = 7.62;

    TfrxShapeView dot = makeDot(QStringLiteral("Shape1"), 30, 60);
    TfrxLineView line = makeVerticalLine(QStringLiteral("Line1"), 365, -5, 1030);
    // The bottom edge is added to the left edge that makeVerticalLine already set, so the written
    // list has two entries. writesReadableSelfDescribingText expects exactly ["ftLeft",
    // "ftBottom"].
    line.Frame.Typ |= FrameType::ftBottom;
    line.Frame.Color = PageColor::rgb(0x12ab34);
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.Left = 10;
    memo.Top = 5;
    memo.Width = 255;
    memo.Height = 25;
    memo.Memo = QStringLiteral("Kareli kâğıt\nİkinci satır");
    page.Objects = {dot, line, memo};
    return page;
}

// A page unlike the templates: other paper, hidden and unprintable objects, every frame option.
PreparedPage unusualPage()
{
    PreparedPage page;
    // Width, height, code and orientation have to agree, because the reader refuses a paper code
    // with another size and a landscape orientation on an upright sheet. 420 x 297 with the A3
    // code and poLandscape is one consistent set; changing one of the four makes the page
    // unreadable.
    page.PaperWidth = 420;
    page.PaperHeight = 297;
    page.PaperSize = paper::kA3;
    page.Orientation = PrinterOrientation::poLandscape;
    page.LeftMargin = 0;
    page.RightMargin = 0;
    page.TopMargin = 25.4;
    page.BottomMargin = 0.5;
    page.Bin = 15;

    TfrxShapeView bar = makeBar(QStringLiteral("Çubuk"), -40.5, 0, 740, 5);
    bar.Visible = false;
    // The frame width of 0 is the lowest the reader takes; a negative one such as -0.5 is refused.
    // All four edges are set so that the full list goes through the file.
    bar.Frame = {FrameType::ftLeft | FrameType::ftRight | FrameType::ftTop | FrameType::ftBottom,
                 PageColor::rgb(0xff0000), 0, FrameStyle::fsDashDotDot};
    TfrxLineView diagonal;
    // A null name comes back from JSON as an empty string. QString's comparison treats null and
    // empty as equal, so the round trip still compares equal.
    diagonal.Name = QString();
    diagonal.Width = 100;
    diagonal.Height = 50;
    diagonal.Diagonal = true;
    diagonal.Printable = false;
    diagonal.Frame.Style = FrameStyle::fsDash;
    // This is the top of the accepted range: 1000 must survive the round trip, while the malformed
    // rows show 1000.5 being refused.
    diagonal.Frame.Width = 1000;
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo\"1\"");
    memo.Color = PageColor::rgb(0x000000);
    memo.Frame.Color = clWindowText;
    // The text gathers what a JSON string must escape or encode with care: quotes, a backslash, a
    // tab, line breaks, a character outside the basic plane, and blank lines at the end that a
    // trimming reader would lose.
    memo.Memo = QStringLiteral("tırnak \" ters bölü \\ sekme \t\nemoji 🙂, boş satır:\n\n");
    // Font size and alignment are left out of the file while they have their default values, as
    // the key list in writesReadableSelfDescribingText shows. Setting both here is what sends them
    // through the round trip.
    memo.FontSize = 6.5;
    memo.HAlign = HAlignment::haRight;
    page.Objects = {bar, diagonal, memo};
    return page;
}

QJsonObject parsed(const QByteArray &json)
{
    // Text that does not parse gives an empty object rather than an error, so a broken input shows
    // up later as missing keys. Callers pass text that preparedfile or one of the helpers here has
    // just produced.
    return QJsonDocument::fromJson(json).object();
}

// The two-page sample file with one value replaced, or removed when the value is undefined.
// The path is a list of keys (strings) and array positions (ints), e.g. {"pages", 1, "Bin"}.
QJsonValue replaced(const QJsonValue &node, QVariantList path, const QJsonValue &value)
{
    // The recursion walks down the path and rebuilds the tree on the way back up, since QJson
    // containers are values and a change to a copy does not reach its parent. For {"pages", 1,
    // "Bin"} it enters the object at "pages", then array position 1, then "Bin", where the path is
    // used up and the new value is returned. The path is passed by value, so takeFirst shortens
    // only this call's copy.
    if (path.isEmpty())
        return value;
    const QVariant step = path.takeFirst();
    // The type of the step tells the container: an int means an array, anything else a key. A
    // position written as a string would be looked up as a key in an empty object, and the array
    // would be replaced by that object.
    if (step.typeId() == QMetaType::Int) {
        QJsonArray array = node.toArray();
        // The position has to exist already, because indexing a QJsonArray does not make it
        // longer.
        array[step.toInt()] = replaced(array.at(step.toInt()), path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    // A key can only be dropped by the object that holds it, so removal is decided one step before
    // the end of the path. With {"pages", 1, "Bin"} and an undefined value, the page object
    // removes "Bin" itself instead of descending to it.
    if (path.isEmpty() && value.isUndefined())
        object.remove(step.toString());
    else
        object[step.toString()] = replaced(object.value(step.toString()), path, value);
    return object;
}

QByteArray sampleWith(const QVariantList &path, const QJsonValue &value)
{
    // Both pages are the same valid page and the paths lead to the second, so a message that names
    // page 2 shows that the reader passed the first page and counted correctly. The result is
    // converted to an object, so the path must leave the root an object; a file with an array at
    // the top is written out as text instead.
    const QJsonObject root = parsed(preparedfile::toJson({samplePage(), samplePage()}));
    return QJsonDocument(replaced(root, path, value).toObject()).toJson(QJsonDocument::Compact);
}

const QJsonValue kRemoved(QJsonValue::Undefined);

// Paths into the second page, where every malformed case puts its fault.
QVariantList pageKey(const QString &key) { return {QStringLiteral("pages"), 1, key}; }
QVariantList objectKey(int object, const QString &key)
{
    // Positions here count from 0, while the messages count pages and objects from 1. objectKey(1,
    // "Left") therefore goes with the prefix "2. sayfa, 2. nesne (Line1): ".
    return {QStringLiteral("pages"), 1, QStringLiteral("objects"), object, key};
}
QVariantList frameKey(const QString &key)
{
    return {QStringLiteral("pages"), 1, QStringLiteral("objects"), 1, QStringLiteral("Frame"), key};
}

QByteArray readAll(const QString &path)
{
    // The marker keeps a file that cannot be opened apart from an empty one. In snapshot() a file
    // that became unreadable then counts as a change.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file and folder under dir with its contents, to show that a failed save changed nothing.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // The map sorts by path, so two snapshots compare equal whatever order the folder listing had.
    // Hidden and system entries are included because a temporary file left by a failed save could
    // otherwise go unnoticed.
    QMap<QString, QByteArray> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Only regular files are opened. Folders have no content to read, and opening a pipe for
        // reading would wait for a writer.
        entries.insert(QDir(dir).relativeFilePath(info.filePath()),
                       info.isFile() ? readAll(info.filePath()) : QByteArray("<not a file>"));
    }
    return entries;
}

// Permission bits do not hold root back, so a test that takes away read or write permission cannot
// see a refusal when run as root. Such rows ask this first and skip themselves.
bool runningAsRoot() { return ::geteuid() == 0; }

// A generated grid page as a version 1 file holds it (the grid's objects on the page, its
// description as the page's "Grid"), after change (on the page's JSON object).
QByteArray gridFile(const grid::Description &description, const std::function<void(QJsonObject &)> &change = {})
{
    // QVERIFY leaves a function with a plain return and so cannot be used in one that returns a
    // value. A grid that cannot be built is a mistake in the test's own data, and the run is
    // stopped with the reason.
    const Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        qFatal("buildPage failed: %s", qPrintable(page.error()));
    QJsonObject root = versionOneRoot({*page});
    QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
    // The change is made to the JSON and not to the page, so a file can hold a grid description
    // and objects that disagree, which building a page from a description would not produce.
    QJsonObject json = pages.at(0).toObject();
    if (change)
        change(json);
    // The object taken from the array is a copy, so it has to be put back into the array, and the
    // array back into the root, before the text is written.
    pages.replace(0, json);
    root.insert(QStringLiteral("pages"), pages);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Sets one field of the page's Grid.
std::function<void(QJsonObject &)> gridField(const QString &key, const QJsonValue &value)
{
    // Key and value are captured by value because the function runs later, inside gridFile, when
    // the arguments of this call are gone. Only the description changes; the objects stay those of
    // the original grid, which is how most of the disagreeing rows are made.
    return [key, value](QJsonObject &page) {
        QJsonObject g = page.value(QStringLiteral("Grid")).toObject();
        g.insert(key, value);
        page.insert(QStringLiteral("Grid"), g);
    };
}

// Changes every object of the page for which change returns true (false: removes it).
std::function<void(QJsonObject &)> eachObject(const std::function<bool(QJsonObject &)> &change)
{
    return [change](QJsonObject &page) {
        // Kept objects are collected in a new list in their old order, so dropping one does not
        // disturb the iteration. The caller's function may alter the object it is given and
        // returns false to drop it.
        QJsonArray kept;
        for (const QJsonValue &value : page.value(QStringLiteral("objects")).toArray()) {
            QJsonObject object = value.toObject();
            if (change(object))
                kept.append(object);
        }
        page.insert(QStringLiteral("objects"), kept);
    };
}

// The page a version that fits the lattice a cell narrower and shorter would build for
// description (as with wider axes): built with a larger margin, moved back to description's
// margin, under description's paper and Grid.
QByteArray recentredFile(const grid::Description &description)
{
    // The margin grows by slightly more than half a pitch on each side, so the lattice loses
    // slightly more than one pitch in both directions. With a pitch of 10 mm it grows by 5.01 mm
    // and the usable width shrinks by 10.02 mm; the extra 0.01 mm makes sure that a full cell no
    // longer fits.
    const double grow = description.pitchMm / 2 + 0.01;
    grid::Description narrower = description;
    narrower.marginMm += grow;
    Result<PreparedPage> page = grid::buildPage(description);
    const Result<PreparedPage> other = grid::buildPage(narrower);
    if (!page || !other)
        qFatal("buildPage failed");
    // The page keeps its own paper, margins and description and takes only the objects of the
    // narrower grid. Those were laid from an origin further in, so each moves right and down by
    // the same amount to stay where it was on the paper. With margins of 10 and 15.01 mm, a dot at
    // 0 has to end up at 5.01 mm.
    std::vector<PageObject> &objects = page->Layers.front().Objects;
    objects = other->Layers.front().Objects;
    for (PageObject &object : objects) {
        viewOf(object).Left += units::mmToLayout(grow);
        viewOf(object).Top += units::mmToLayout(grow);
    }
    return versionOneFile({*page});
}

grid::Description gridOf(grid::Kind kind, double pitch, int paperSize, double margin = 10)
{
    grid::Description description;
    description.kind = kind;
    description.pitchMm = pitch;
    description.paperSize = paperSize;
    description.marginMm = margin;
    return description;
}

// A layer of the description over the whole sheet, built for the page's origin.
GridLayer wholeSheetLayer(const grid::Description &description, quint32 id, const PaperSettings &page)
{
    // The page must already have its paper and margins, because rebuilt() lays the objects from
    // that page's origin. Callers therefore copy the paper settings into the page first and make
    // the layers afterwards.
    GridLayer layer;
    layer.Id = id;
    layer.Grid = description;
    layer.RegionMm = gridlayers::wholeSheet(description);
    Result<GridLayer> built = gridlayers::rebuilt(layer, page);
    if (!built)
        qFatal("layer not built: %s", qPrintable(built.error()));
    return std::move(built).value();
}

// An A5 page of square dots with a heading over them, on the second tray.
PreparedPage layeredPage()
{
    const grid::Description dots = gridOf(grid::Kind::Square, 10, paper::kA5);
    PreparedPage page;
    // The cast assigns only the paper part of the page and leaves its lists of layers and objects
    // alone. It has to come before wholeSheetLayer, which lays the dots from the page's margins.
    static_cast<PaperSettings &>(page) = gridlayers::paperOf(dots);
    page.Bin = 2;
    page.Layers.push_back(wholeSheetLayer(dots, 1, page));
    TfrxMemoView heading;
    // The heading is the page's first and only object of its own. The row of pupils' pages fetches
    // it as a memo at the front of the list, so another kind of object placed before it would
    // break that row.
    heading.Name = QStringLiteral("Memo1");
    heading.Width = 300;
    heading.Height = 20;
    heading.Memo = QStringLiteral("Ad Soyad: ______");
    page.Objects.push_back(heading);
    return page;
}

// The file of layeredPage() after change (on the page's JSON object).
QByteArray layeredFile(const std::function<void(QJsonObject &)> &change)
{
    // Works like gridFile but on the current file format, where a layer is stored as its
    // description and not as objects. The change is called without a check, so it must not be an
    // empty function, whereas gridFile accepts one.
    QJsonObject root = parsed(preparedfile::toJson({layeredPage()}));
    QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
    QJsonObject page = pages.at(0).toObject();
    change(page);
    pages.replace(0, page);
    root.insert(QStringLiteral("pages"), pages);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Changes the page's first layer.
std::function<void(QJsonObject &)> firstLayer(const std::function<void(QJsonObject &)> &change)
{
    // Returns a function that takes the first layer out, lets the caller change the copy and puts
    // it back. layerField is built on this and shapeJson on layerField, so each change of a field
    // ends up going through these few steps. The page needs at least one layer, which
    // layeredPage() provides.
    return [change](QJsonObject &page) {
        QJsonArray layers = page.value(QStringLiteral("Layers")).toArray();
        QJsonObject layer = layers.at(0).toObject();
        change(layer);
        layers.replace(0, layer);
        page.insert(QStringLiteral("Layers"), layers);
    };
}

// Sets a field of the first layer.
std::function<void(QJsonObject &)> layerField(const QString &key, const QJsonValue &value)
{
    return firstLayer([key, value](QJsonObject &layer) {
        if (value.isUndefined())
            layer.remove(key);
        else
            layer.insert(key, value);
    });
}

// The page's first layer, `count` times, with Ids 1, 2, ...
std::function<void(QJsonObject &)> layerRepeated(int count, const std::function<void(QJsonObject &)> &grid = {})
{
    // The optional grid change is made once, on the layer the copies are taken from, so the copies
    // differ only in their Id. Whatever layers the page had are replaced, and an empty grid
    // function leaves the description alone.
    return [count, grid](QJsonObject &page) {
        QJsonObject layer = page.value(QStringLiteral("Layers")).toArray().at(0).toObject();
        if (grid) {
            QJsonObject g = layer.value(QStringLiteral("Grid")).toObject();
            grid(g);
            layer.insert(QStringLiteral("Grid"), g);
        }
        QJsonArray layers;
        for (int i = 1; i <= count; ++i) {
            // Each copy gets its own Id since the reader refuses two layers with the same one.
            // Without this, rows meant to reach the layer limit or the drawing budget would stop
            // at the repeated Id.
            layer.insert(QStringLiteral("Id"), i);
            layers.append(layer);
        }
        page.insert(QStringLiteral("Layers"), layers);
    };
}

// Every kind of shape, with every setting away from its default somewhere.
std::vector<Shape> drawing()
{
    std::vector<Shape> shapes(6);
    // The first shape sets only kind, place and label. shapesRoundTrip relies on this when it
    // checks that the other fields, being at their defaults, are left out of the file.
    shapes[0].Kind = shapes::Kind::Point;
    shapes[0].Points = {{0, 0}};
    shapes[0].Text = QStringLiteral("A");
    shapes[1].Kind = shapes::Kind::Segment;
    shapes[1].Points = {{-4, 2}, {6, -3}};
    shapes[1].Arrow = true;
    shapes[1].Colour = shapes::Colour::Blue;
    shapes[1].Weight = shapes::Weight::Thick;
    shapes[2].Kind = shapes::Kind::Polygon;
    shapes[2].Points = {{0, 0}, {6, 0}, {6, 4}, {-2, 5}};
    shapes[2].Filled = true;
    shapes[2].Dashed = true;
    shapes[2].Colour = shapes::Colour::Green;
    shapes[3].Kind = shapes::Kind::Text;
    shapes[3].Points = {{8, -6}};
    shapes[3].Text = QStringLiteral("Alanı kaç birim kare? \"ÇĞİÖŞÜ\"");
    shapes[4].Kind = shapes::Kind::Pen;
    // A pen stroke has a list of its own with fractional positions, while the other kinds use
    // whole lattice steps. Values such as 1.3333333333333333 need their full digits in the file to
    // come back equal.
    shapes[4].PenPoints = {{0.125, -0.5}, {1.3333333333333333, 2.71828}, {-3.5, 4.25}};
    shapes[4].Colour = shapes::Colour::Red;
    // Starts as a copy of the green, dashed polygon and then turns the fill off, so only the third
    // shape of this drawing is filled.
    shapes[5] = shapes[2];
    shapes[5].Answer = true;
    shapes[5].Filled = false;
    return shapes;
}

// A shape of the first layer replaced by a JSON value.
std::function<void(QJsonObject &)> shapeJson(const QJsonValue &shape)
{
    // The whole list is replaced by this one shape. Refusals can therefore expect "1. şekil" in
    // the message, and the accepted rows can expect exactly one shape in the layer.
    return layerField(QStringLiteral("Shapes"), QJsonArray{shape});
}

// A polygon's JSON with one field changed (undefined: removed).
QJsonObject polygonJson(const QString &key = {}, const QJsonValue &value = QJsonValue::Undefined)
{
    // The triangle (0,0), (4,0), (4,2) is valid as it stands, so a row that changes one field is
    // refused for that field alone. Calling the function without a key gives the unchanged
    // triangle, which serves as the accepted control row.
    QJsonObject json{{"Kind", "cokgen"}, {"Points", QJsonArray{QJsonArray{0, 0}, QJsonArray{4, 0}, QJsonArray{4, 2}}}};
    if (!key.isEmpty()) {
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
    }
    return json;
}

bool isMemo(const QJsonObject &object) { return object.value(QStringLiteral("class")) == QStringLiteral("TfrxMemoView"); }

} // namespace

// Qt Test runs the private slots in the order they are declared and does not treat those ending in
// _data as tests. Such a slot runs before the test with the rest of its name, which then runs once
// per row and fetches the columns by name, so a renamed column has to be renamed in both. A new
// test must be declared in this section to be run.
class TestPreparedFile : public QObject
{
    Q_OBJECT

private slots:
    void templatePageRoundTrips_data();
    void templatePageRoundTrips();
    void severalPagesRoundTrip();
    void awkwardNumbersRoundTrip_data();
    void awkwardNumbersRoundTrip();
    void writesReadableSelfDescribingText();
    void readsHandWrittenFile();
    void rejectsMalformedInput_data();
    void rejectsMalformedInput();
    void limitsPagesAndObjects();
    void indentedFilesStillOpen();
    void everyFileItSavesOpens();
    void loadRefusesWhatItCannotRead_data();
    void loadRefusesWhatItCannotRead();
    void plainLineFirstThenDetail_data();
    void plainLineFirstThenDetail();
    void saveReplacesExistingFile();
    void saveLeavesPipesAlone();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void gridMustBeItsPage_data();
    void gridMustBeItsPage();
    void savedGridPagesOpen_data();
    void savedGridPagesOpen();
    void layeredPagesRoundTrip_data();
    void layeredPagesRoundTrip();
    void hostileLayersRefused_data();
    void hostileLayersRefused();
    void shapesRoundTrip();
    void hostileShapesRefused_data();
    void hostileShapesRefused();
};

void TestPreparedFile::templatePageRoundTrips_data()
{
    QTest::addColumn<QString>("component");
    for (const templates::TemplateInfo &info : templates::all())
        QTest::newRow(info.component) << QString::fromLatin1(info.component);
}

void TestPreparedFile::templatePageRoundTrips()
{
    QFETCH(QString, component);
    // Each template goes through preparePage, then to disk and back. The check for objects keeps
    // the comparison from passing on an empty page that would prove little.
    const std::vector<PreparedPage> pages{preparePage(templates::buildPage(component))};
    QVERIFY(!pages.front().Objects.empty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sayfa.noktavan"));
    // The error text is compared with an empty string, instead of asking whether the call
    // succeeded, so that a failure prints the message. Other tests here do the same.
    QCOMPARE(preparedfile::save(path, pages).error(), QString());
    const Result<std::vector<PreparedPage>> loaded = preparedfile::load(path);
    QCOMPARE(loaded.error(), QString());
    QVERIFY(loaded.value() == pages);
}

void TestPreparedFile::severalPagesRoundTrip()
{
    // Three unlike pages in one file show that settings of one page do not carry over to the next.
    // They are compared one by one so that the failing line tells which page differs, and the file
    // name has a space and a non-ASCII letter to take the path encoding along.
    const std::vector<PreparedPage> pages{preparePage(templates::buildPage(QStringLiteral("frxReport4"))),
                                              unusualPage(), samplePage()};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("üç sayfa.noktavan"));
    QCOMPARE(preparedfile::save(path, pages).error(), QString());
    const Result<std::vector<PreparedPage>> loaded = preparedfile::load(path);
    QCOMPARE(loaded.error(), QString());
    QCOMPARE(loaded->size(), std::size_t(3));
    QVERIFY(loaded.value()[0] == pages[0]);
    QVERIFY(loaded.value()[1] == pages[1]);
    QVERIFY(loaded.value()[2] == pages[2]);
}

void TestPreparedFile::awkwardNumbersRoundTrip_data()
{
    QTest::addColumn<double>("value");
    // The rows are doubles that a writer with too few digits would change. 0.1 + 0.2, for
    // instance, differs from 0.3 only in its last bits, so it must not come back as 0.3.
    QTest::newRow("10.00125") << 10.00125;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
    QTest::newRow("1e-7") << 1e-7;
    QTest::newRow("-5") << -5.0;
    QTest::newRow("1/3") << 1.0 / 3.0;
    QTest::newRow("-0") << -0.0;
    QTest::newRow("just under the position limit") << std::nextafter(100000.0, 0.0);
    // The smallest normal double becomes smaller still when the test divides it for the margin and
    // the frame width, so this row also carries subnormal numbers through the file.
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("mm to layout units") << units::mmToLayout(10.00125);
}

void TestPreparedFile::awkwardNumbersRoundTrip()
{
    QFETCH(double, value);
    const double magnitude = std::abs(value);
    PreparedPage page = samplePage();
    // The value is scaled so that each field stays within its own limits and only the digits are
    // tested. For the row just under 100000 the left margin is just under 100 mm, the bottom
    // margin just under 20 mm and the frame width just under 1000, its upper limit; 100 plus the
    // right margin of 7.62 still leaves room on the sheet.
    page.LeftMargin = magnitude / 1000;
    page.BottomMargin = 10 + magnitude / 10000;
    ViewBase &view = viewOf(page.Objects.at(1));
    // Left and Top may be negative and get opposite signs, so both signs are tried with the same
    // digits. Width may not be negative and takes the magnitude.
    view.Left = value;
    view.Top = -value;
    view.Width = magnitude;
    view.Frame.Width = magnitude / 100;

    const Result<std::vector<PreparedPage>> loaded = preparedfile::fromJson(preparedfile::toJson({page}));
    QCOMPARE(loaded.error(), QString());
    const ViewBase &read = viewOf(loaded->at(0).Objects.at(1));
    QCOMPARE(read.Left, value);   // QCOMPARE on doubles is fuzzy; the model comparison below is exact
    QVERIFY(read.Left == view.Left && read.Top == view.Top && read.Width == view.Width
            && read.Frame.Width == view.Frame.Width);
    QVERIFY(loaded->at(0) == page);
}

void TestPreparedFile::writesReadableSelfDescribingText()
{
    // This test pins the text of the format itself. The round trips would still pass if writer and
    // reader changed a key or a spelling together, but existing files would then stop opening.
    const QByteArray text = preparedfile::toJson({samplePage()});
    // Compact: one line, no indentation (an isometric page indented is over 900 KB).
    QVERIFY(!text.contains('\n'));
    QVERIFY(!text.contains("  "));
    QVERIFY(text.contains("\"format\":\"noktavan-prepared-report\""));
    QVERIFY(text.contains("\"version\":2"));
    QVERIFY(text.contains("\"LeftMargin\":10.00125"));
    QVERIFY(text.contains("\"Color\":\"#12AB34\""));
    QVERIFY(text.contains("\"Color\":\"clWindowText\""));
    QVERIFY(text.contains("\"Orientation\":\"poPortrait\""));

    const QJsonObject page = parsed(text).value(QStringLiteral("pages")).toArray().at(0).toObject();
    // QJsonObject lists its keys sorted, capitals before small letters, so "objects" comes last.
    // The comparison is exact: a new page field has to be added here in its sorted place, and a
    // page without layers must not have a "Layers" key.
    const QStringList pageKeys{QStringLiteral("Bin"), QStringLiteral("BottomMargin"), QStringLiteral("LeftMargin"),
                               QStringLiteral("Orientation"), QStringLiteral("PaperHeight"),
                               QStringLiteral("PaperSize"), QStringLiteral("PaperWidth"),
                               QStringLiteral("RightMargin"), QStringLiteral("TopMargin"), QStringLiteral("objects")};
    QCOMPARE(page.keys(), pageKeys);
    QCOMPARE(page.value(QStringLiteral("PaperSize")), QJsonValue(9));
    QCOMPARE(page.value(QStringLiteral("Bin")), QJsonValue(7));

    const QJsonArray objects = page.value(QStringLiteral("objects")).toArray();
    QCOMPARE(objects.size(), 3);
    const QStringList viewKeys{QStringLiteral("Color"), QStringLiteral("Frame"), QStringLiteral("Height"),
                               QStringLiteral("Left"), QStringLiteral("Name"), QStringLiteral("Printable"),
                               QStringLiteral("Top"), QStringLiteral("Visible"), QStringLiteral("Width"),
                               QStringLiteral("class")};
    // The extra keys of a class are sorted in among those shared by all views, to match the order
    // in which QJsonObject returns them. For the memo the only extra is "Memo", which shows that a
    // default font size and alignment are not written.
    const auto keysPlus = [&](const QStringList &extra) {
        QStringList keys = viewKeys + extra;
        keys.sort();
        return keys;
    };
    QCOMPARE(objects.at(0).toObject().keys(), keysPlus({QStringLiteral("BrushStyle"), QStringLiteral("Shape")}));
    QCOMPARE(objects.at(1).toObject().keys(), keysPlus({QStringLiteral("Diagonal")}));
    QCOMPARE(objects.at(2).toObject().keys(), keysPlus({QStringLiteral("Memo")}));

    const QJsonObject dot = objects.at(0).toObject();
    QCOMPARE(dot.value(QStringLiteral("class")).toString(), QStringLiteral("TfrxShapeView"));
    QCOMPARE(dot.value(QStringLiteral("Shape")).toString(), QStringLiteral("skEllipse"));
    QCOMPARE(dot.value(QStringLiteral("BrushStyle")).toString(), QStringLiteral("bsSolid"));
    const QJsonObject dotFrame = dot.value(QStringLiteral("Frame")).toObject();
    // A view without frame edges writes an empty list, not a missing field. The reader asks for
    // the fields of the frame and reports one that is absent.
    QCOMPARE(dotFrame.value(QStringLiteral("Typ")), QJsonValue(QJsonArray()));
    QCOMPARE(dotFrame.value(QStringLiteral("Color")).toString(), QStringLiteral("clBlack"));
    QCOMPARE(dotFrame.value(QStringLiteral("Style")).toString(), QStringLiteral("fsSolid"));

    const QJsonObject line = objects.at(1).toObject();
    QCOMPARE(line.value(QStringLiteral("Frame")).toObject().value(QStringLiteral("Typ")),
             QJsonValue(QJsonArray{QStringLiteral("ftLeft"), QStringLiteral("ftBottom")}));
    QCOMPARE(line.value(QStringLiteral("Diagonal")), QJsonValue(false));
    QCOMPARE(line.value(QStringLiteral("Color")).toString(), QStringLiteral("clNone"));
    QCOMPARE(objects.at(2).toObject().value(QStringLiteral("Memo")).toString(),
             QStringLiteral("Kareli kâğıt\nİkinci satır"));
}

void TestPreparedFile::readsHandWrittenFile()
{
    // The sample file is stored with the tests and is not produced by the writer, so a mistake
    // shared by writer and reader cannot cancel itself out. The folder comes from a macro that the
    // build has to define.
    const Result<std::vector<PreparedPage>> loaded = preparedfile::load(QStringLiteral(TESTDATA_DIR "/small-v1.noktavan"));
    QCOMPARE(loaded.error(), QString());
    QCOMPARE(loaded->size(), std::size_t(1));

    // The expected page is written out by hand. Fields it does not set, such as the paper code and
    // the tray, keep the defaults of PreparedPage, so changing one of those defaults makes this
    // test fail against the stored file.
    PreparedPage expected;
    expected.PaperWidth = 297;
    expected.PaperHeight = 210;
    expected.Orientation = PrinterOrientation::poLandscape;
    expected.LeftMargin = 10.00125;
    expected.RightMargin = 7.62;
    expected.TopMargin = 10.00125;
    expected.BottomMargin = 10.00125;
    TfrxLineView line = makeVerticalLine(QStringLiteral("Line1"), 365, -5, 1030);
    line.Printable = false;
    line.Diagonal = true;
    line.Frame = {FrameType::ftLeft | FrameType::ftBottom, PageColor::rgb(0x12ab34), 0.5,
                  FrameStyle::fsDashDot};
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.Left = 10;
    memo.Top = 5;
    memo.Width = 255;
    memo.Height = 25;
    memo.Visible = false;
    memo.Color = PageColor::rgb(0xffffff);
    memo.Frame = {FrameType::ftTop, clWindowText, 2, FrameStyle::fsDot};
    memo.Memo = QStringLiteral("Kareli kâğıt\nİkinci satır: \"ğüşıöç\"");
    expected.Objects = {makeDot(QStringLiteral("Shape1"), 30, 60), line, memo};
    QVERIFY(loaded->front() == expected);
}

void TestPreparedFile::rejectsMalformedInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");   // each must appear in the message

    // These prefixes are the place as the reader reports it, counted from 1, with the object's
    // name in brackets. Putting them in the expected text checks that a message leads the user to
    // the right object and not merely that the file was refused.
    const QString page2 = QStringLiteral("2. sayfa: ");
    const QString dot = QStringLiteral("2. sayfa, 1. nesne (Shape1): ");
    const QString line = QStringLiteral("2. sayfa, 2. nesne (Line1): ");
    const QString memo = QStringLiteral("2. sayfa, 3. nesne (Memo1): ");
    const QString top = QStringLiteral("format");
    const QString notOurs = QString::fromUtf8(preparedfile::kNotAPage);
    const QByteArray valid = preparedfile::toJson({samplePage(), samplePage()});
    // The unchanged file has to open first. Otherwise the rows below could be refused for
    // something other than the one fault each of them introduces.
    QVERIFY(preparedfile::fromJson(valid).ok());

    // The file's text itself.
    QTest::newRow("empty") << QByteArray() << QStringList{"boş"};
    QTest::newRow("not JSON") << QByteArray("Noktavan sayfası") << QStringList{"JSON", "1. bayt"};
    QTest::newRow("cut short") << valid.left(valid.size() / 2) << QStringList{"JSON"};
    QTest::newRow("garbage after the end") << valid + "x" << QStringList{"JSON", "fazladan"};
    QTest::newRow("trailing comma") << QByteArray(R"({"format": "noktavan-prepared-report",})")
                                    << QStringList{"JSON"};
    // The bytes 0xff and 0xfe do not occur in UTF-8, so the text is wrong before its JSON
    // structure matters, and the message has to name the encoding.
    QTest::newRow("bad UTF-8") << QByteArray("{\"format\": \"\xff\xfe\"}") << QStringList{"UTF-8"};
    // Ten thousand opening brackets would nest a recursive parser just as deep. The message must
    // speak of depth, which shows that a nesting limit ended the parse and not the missing closing
    // brackets.
    QTest::newRow("deep nesting") << QByteArray(10000, '[') << QStringList{"JSON", "derin"};
    // A QJsonValue holds a double and cannot carry 1e400, so 123.25 is put in as a marker and
    // swapped in the finished text. The marker must not occur elsewhere in the sample, or other
    // numbers would be changed too.
    QTest::newRow("number beyond double") << sampleWith(pageKey("PaperWidth"), 123.25).replace("123.25", "1e400")
                                          << QStringList{"JSON", "sayı"};

    // The top level.
    QTest::newRow("array at the top") << QByteArray("[]") << QStringList{notOurs};
    QTest::newRow("format missing") << sampleWith({top}, kRemoved) << QStringList{notOurs};
    QTest::newRow("foreign format") << sampleWith({top}, "noktavan-template") << QStringList{notOurs};
    QTest::newRow("version missing") << sampleWith({"version"}, kRemoved) << QStringList{"\"version\" alanı eksik"};
    // Versions 1 and 2 can be read. A higher number gets a message that gives the file's version
    // and the highest one supported, so the user can tell a newer file from a damaged one; 0 falls
    // under the ordinary range check.
    QTest::newRow("version 3") << sampleWith({"version"}, 3) << QStringList{"sürümü 3", "en çok 2. sürüm"};
    QTest::newRow("version 0") << sampleWith({"version"}, 0) << QStringList{"\"version\"", "1. ile 2. sürüm"};
    QTest::newRow("version as text") << sampleWith({"version"}, "1") << QStringList{"\"version\"", "tam sayı"};
    QTest::newRow("version 1.5") << sampleWith({"version"}, 1.5) << QStringList{"\"version\"", "tam sayı"};
    QTest::newRow("pages missing") << sampleWith({"pages"}, kRemoved) << QStringList{"\"pages\" alanı eksik"};
    QTest::newRow("pages not a list") << sampleWith({"pages"}, QJsonObject()) << QStringList{"\"pages\""};
    QTest::newRow("pages empty") << sampleWith({"pages"}, QJsonArray()) << QStringList{"hiç sayfa yok"};
    QTest::newRow("page not an object") << sampleWith({"pages", 1}, 3) << QStringList{"2. sayfa:"};

    // Paper settings.
    QTest::newRow("PaperWidth missing") << sampleWith(pageKey("PaperWidth"), kRemoved)
                                        << QStringList{page2 + "\"PaperWidth\" alanı eksik."};
    QTest::newRow("PaperWidth as text") << sampleWith(pageKey("PaperWidth"), "210")
                                        << QStringList{page2 + "\"PaperWidth\" alanı bir sayı"};
    QTest::newRow("PaperWidth 1e308") << sampleWith(pageKey("PaperWidth"), 1e308)
                                      << QStringList{page2 + "\"PaperWidth\"", "10 ile 2000"};
    QTest::newRow("PaperHeight too small") << sampleWith(pageKey("PaperHeight"), 9.5)
                                           << QStringList{page2 + "\"PaperHeight\""};
    QTest::newRow("PaperSize unknown code") << sampleWith(pageKey("PaperSize"), 7)
                                            << QStringList{page2 + "\"PaperSize\"", "kâğıt kodu 7"};
    QTest::newRow("PaperSize fraction") << sampleWith(pageKey("PaperSize"), 9.5)
                                        << QStringList{page2 + "\"PaperSize\"", "tam sayı"};
    // The sheet stays 210 x 297 and only the word for its orientation changes. The reader compares
    // the two and does not let one silently win over the other.
    QTest::newRow("landscape on an upright sheet") << sampleWith(pageKey("Orientation"), "poLandscape")
                                                  << QStringList{page2 + "\"Orientation\"", "uymuyor"};
    // A width of 250 mm lies within the allowed 10 to 2000, but code 9 stands for a sheet of fixed
    // size. The size and the code are therefore checked together, after each has been checked
    // alone.
    QTest::newRow("A4 code on another size") << sampleWith(pageKey("PaperWidth"), 250)
                                             << QStringList{page2 + "kâğıt kodu 9", "256"};
    QTest::newRow("Orientation unknown") << sampleWith(pageKey("Orientation"), "poUpsideDown")
                                         << QStringList{page2 + "\"Orientation\"", "poUpsideDown"};
    QTest::newRow("negative margin") << sampleWith(pageKey("TopMargin"), -0.5)
                                     << QStringList{page2 + "\"TopMargin\""};
    // The left margin of 205 and the right margin of 7.62 add up to 212.62 mm on a sheet 210 mm
    // wide. Each is acceptable as a number, so only the check of their sum can find this.
    QTest::newRow("margins fill the width") << sampleWith(pageKey("LeftMargin"), 205)
                                            << QStringList{page2, "\"LeftMargin\" + \"RightMargin\""};
    QTest::newRow("margins fill the height") << sampleWith(pageKey("BottomMargin"), 287)   // 10 + 287 = 297 exactly
                                             << QStringList{page2, "\"TopMargin\" + \"BottomMargin\""};
    QTest::newRow("Bin negative") << sampleWith(pageKey("Bin"), -1) << QStringList{page2 + "\"Bin\""};
    // The tray number has to fit in 16 bits: 65535 is the highest, and this row is one past it.
    QTest::newRow("Bin too large") << sampleWith(pageKey("Bin"), 65536) << QStringList{page2 + "\"Bin\""};
    QTest::newRow("Bin as bool") << sampleWith(pageKey("Bin"), true) << QStringList{page2 + "\"Bin\""};
    QTest::newRow("objects missing") << sampleWith(pageKey("objects"), kRemoved)
                                     << QStringList{page2 + "\"objects\" alanı eksik"};
    QTest::newRow("objects not a list") << sampleWith(pageKey("objects"), QJsonObject())
                                        << QStringList{page2 + "\"objects\""};

    // Objects and their fields.
    QTest::newRow("object not an object") << sampleWith({"pages", 1, "objects", 1}, QJsonArray())
                                          << QStringList{"2. sayfa, 2. nesne:"};
    QTest::newRow("class missing") << sampleWith(objectKey(1, "class"), kRemoved)
                                   << QStringList{line + "\"class\" alanı eksik."};
    QTest::newRow("class unknown") << sampleWith(objectKey(1, "class"), "TfrxPictureView")
                                   << QStringList{line, "\"TfrxPictureView\""};
    // The name itself is the field that cannot be read, so the message gives only the object's
    // position. The other rows for the line have "(Line1)" after it.
    QTest::newRow("Name as number") << sampleWith(objectKey(1, "Name"), 1)
                                    << QStringList{"2. sayfa, 2. nesne: \"Name\" alanı bir metin"};
    // The text is one character over the limit. The message quotes only the first 40 characters
    // and an ellipsis, so an overlong name does not swell the message that reports it.
    QTest::newRow("Name too long") << sampleWith(objectKey(1, "Name"), QString(preparedfile::kMaxTextLength + 1, 'x'))
                                   << QStringList{"2. sayfa, 2. nesne (" + QString(40, 'x') + "…): \"Name\"", "çok uzun"};
    QTest::newRow("Left missing") << sampleWith(objectKey(1, "Left"), kRemoved)
                                  << QStringList{line + "\"Left\" alanı eksik."};
    QTest::newRow("Left null") << sampleWith(objectKey(1, "Left"), QJsonValue()) << QStringList{line + "\"Left\""};
    QTest::newRow("Left 1e9") << sampleWith(objectKey(1, "Left"), 1e9) << QStringList{line + "\"Left\""};
    // Half a unit past the limit of 100000 in the negative direction. awkwardNumbersRoundTrip
    // covers the near side of the same limit, so the two tests together pin where it lies.
    QTest::newRow("Top below the limit") << sampleWith(objectKey(1, "Top"), -100000.5) << QStringList{line + "\"Top\""};
    QTest::newRow("Width -1") << sampleWith(objectKey(1, "Width"), -1) << QStringList{line + "\"Width\""};
    QTest::newRow("Height too large") << sampleWith(objectKey(1, "Height"), 100001) << QStringList{line + "\"Height\""};
    // A number is not taken for a truth value, not even 1 or 0. The same holds for "Printable"
    // given as text and for "Diagonal" given as 0.
    QTest::newRow("Visible 1") << sampleWith(objectKey(1, "Visible"), 1) << QStringList{line + "\"Visible\""};
    QTest::newRow("Printable as text") << sampleWith(objectKey(1, "Printable"), "true")
                                       << QStringList{line + "\"Printable\""};
    QTest::newRow("Color red") << sampleWith(objectKey(1, "Color"), "red") << QStringList{line + "\"Color\"", "\"red\""};
    QTest::newRow("Color short hex") << sampleWith(objectKey(1, "Color"), "#12345") << QStringList{line + "\"Color\""};
    QTest::newRow("Color not hex") << sampleWith(objectKey(1, "Color"), "#GG0000") << QStringList{line + "\"Color\""};
    QTest::newRow("Frame missing") << sampleWith(objectKey(1, "Frame"), kRemoved)
                                   << QStringList{line + "\"Frame\" alanı eksik"};
    QTest::newRow("Frame not an object") << sampleWith(objectKey(1, "Frame"), QJsonArray())
                                         << QStringList{line + "\"Frame\""};
    QTest::newRow("Typ not a list") << sampleWith(frameKey("Typ"), "ftLeft") << QStringList{line + "\"Frame.Typ\""};
    QTest::newRow("Typ unknown edge") << sampleWith(frameKey("Typ"), QJsonArray{"ftMiddle"})
                                      << QStringList{line + "\"Frame.Typ\"", "\"ftMiddle\""};
    // An edge named twice is refused although joining the flags would give the same frame as
    // naming it once. The message must name the repeated edge.
    QTest::newRow("Typ edge twice") << sampleWith(frameKey("Typ"), QJsonArray{"ftLeft", "ftTop", "ftLeft"})
                                    << QStringList{line + "\"Frame.Typ\"", "\"ftLeft\""};
    QTest::newRow("Typ number") << sampleWith(frameKey("Typ"), QJsonArray{1}) << QStringList{line + "\"Frame.Typ\""};
    QTest::newRow("Frame.Color missing") << sampleWith(frameKey("Color"), kRemoved)
                                         << QStringList{line + "\"Frame.Color\" alanı eksik"};
    QTest::newRow("Frame.Width negative") << sampleWith(frameKey("Width"), -0.5)
                                          << QStringList{line + "\"Frame.Width\""};
    QTest::newRow("Frame.Width too large") << sampleWith(frameKey("Width"), 1000.5)
                                           << QStringList{line + "\"Frame.Width\""};
    QTest::newRow("Frame.Style unknown") << sampleWith(frameKey("Style"), "fsWavy")
                                         << QStringList{line + "\"Frame.Style\"", "\"fsWavy\""};
    QTest::newRow("Shape skCircle") << sampleWith(objectKey(0, "Shape"), "skCircle")
                                    << QStringList{dot + "\"Shape\"", "\"skCircle\""};
    QTest::newRow("BrushStyle missing") << sampleWith(objectKey(0, "BrushStyle"), kRemoved)
                                        << QStringList{dot + "\"BrushStyle\" alanı eksik"};
    QTest::newRow("Diagonal 0") << sampleWith(objectKey(1, "Diagonal"), 0) << QStringList{line + "\"Diagonal\""};
    QTest::newRow("Memo missing") << sampleWith(objectKey(2, "Memo"), kRemoved)
                                  << QStringList{memo + "\"Memo\" alanı eksik"};
    QTest::newRow("Memo too long") << sampleWith(objectKey(2, "Memo"), QString(preparedfile::kMaxTextLength + 1, 'a'))
                                   << QStringList{memo + "\"Memo\"", "çok uzun"};
    // The sample page does not contain this field, so the helper adds it. A field that may be left
    // out is still checked when it is present.
    QTest::newRow("FontSize 0.5") << sampleWith(objectKey(2, "FontSize"), 0.5)
                                  << QStringList{memo + "\"FontSize\" alanı 1 ile 10 arasında"};
    QTest::newRow("FontSize 12") << sampleWith(objectKey(2, "FontSize"), 12) << QStringList{memo + "\"FontSize\""};
    QTest::newRow("FontSize as text") << sampleWith(objectKey(2, "FontSize"), "8") << QStringList{memo + "\"FontSize\""};
    QTest::newRow("HAlign unknown") << sampleWith(objectKey(2, "HAlign"), "haMiddle")
                                    << QStringList{memo + "\"HAlign\"", "\"haMiddle\""};
}

void TestPreparedFile::rejectsMalformedInput()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    const Result<std::vector<PreparedPage>> result = preparedfile::fromJson(data);
    QVERIFY(!result.ok());
    for (const QString &part : expected)
        QVERIFY2(result.error().contains(part), qPrintable(result.error()));
}

void TestPreparedFile::limitsPagesAndObjects()
{
    // The start of the file is written as text with version 1 so that very long files can be put
    // together by joining strings, without building a large JSON tree first.
    const QByteArray head = R"({"format": "noktavan-prepared-report", "version": 1, "pages": [)";
    const QByteArray emptyPage = QJsonDocument(parsed(preparedfile::toJson({PreparedPage()}))
                                                   .value(QStringLiteral("pages")).toArray().at(0).toObject())
                                     .toJson(QJsonDocument::Compact);
    // The first page is already in the list, so the loop starts at 1 and adds one page fewer than
    // the count. A count of 3 gives the page, then twice a comma and a page.
    const auto pages = [&](int count) {
        QByteArray list = emptyPage;
        for (int i = 1; i < count; ++i)
            list += ',' + emptyPage;
        return head + list + "]}";
    };
    // Both sides of the limit are tried: the highest permitted number of pages must open and one
    // more must be refused. A comparison that is off by one would fail one of the two.
    const Result<std::vector<PreparedPage>> most = preparedfile::fromJson(pages(preparedfile::kMaxPages));
    QCOMPARE(most.error(), QString());
    QCOMPARE(most->size(), std::size_t(preparedfile::kMaxPages));
    const Result<std::vector<PreparedPage>> tooMany = preparedfile::fromJson(pages(preparedfile::kMaxPages + 1));
    QVERIFY2(tooMany.error().contains(QStringLiteral("çok fazla sayfa")), qPrintable(tooMany.error()));

    // Two pages, each under the cap on its own, together over it; the objects are empty, so
    // only a count taken before building them gives this message.
    QByteArray half = "{}";
    // With one object present from the start, each page ends up with half the limit plus one. Two
    // pages hold at least one object more than the limit, for example 2 x 6 = 12 for a limit of
    // 10, while each page alone stays below it.
    for (int i = 1; i < preparedfile::kMaxObjects / 2 + 1; ++i)
        half += ",{}";
    QByteArray page = emptyPage;
    // The search text has no spaces because the page was written in compact form. If it did not
    // match, the pages would stay empty and the expected message would not appear.
    page.replace("\"objects\":[]", "\"objects\":[" + half + "]");
    const Result<std::vector<PreparedPage>> tooManyObjects = preparedfile::fromJson(head + page + ',' + page + "]}");
    QVERIFY2(tooManyObjects.error().contains(QStringLiteral("çok fazla nesne")), qPrintable(tooManyObjects.error()));

    // The content is nothing but spaces, which would also fail as an empty file. Expecting the
    // message about size shows that the size is checked before the text is looked at.
    const Result<std::vector<PreparedPage>> tooBig = preparedfile::fromJson(QByteArray(preparedfile::kMaxFileBytes + 1, ' '));
    QVERIFY2(tooBig.error().contains(QStringLiteral("çok büyük")), qPrintable(tooBig.error()));
}

// Files written before the format went compact are indented; they read the same.
void TestPreparedFile::indentedFilesStillOpen()
{
    const std::vector<PreparedPage> pages{samplePage(), unusualPage()};
    const QByteArray indented = QJsonDocument(parsed(preparedfile::toJson(pages))).toJson(QJsonDocument::Indented);
    // Makes sure that the text really is indented before it is read, so the test cannot pass on a
    // compact file by accident.
    QVERIFY(indented.contains("\n    \"format\": \"noktavan-prepared-report\""));
    const Result<std::vector<PreparedPage>> loaded = preparedfile::fromJson(indented);
    QCOMPARE(loaded.error(), QString());
    QVERIFY(loaded.value() == pages);
}

// The limits of reading never refuse a file the program saved: the most pages of the densest
// template that saving accepts (by page count, object count or file size, whichever binds first)
// open again, and one page more is refused by saving itself, with a message and no file.
void TestPreparedFile::everyFileItSavesOpens()
{
    PreparedPage densest;
    for (const templates::TemplateInfo &info : templates::all()) {
        PreparedPage page = preparePage(templates::buildPage(QString::fromLatin1(info.component)));
        // Only a strictly larger page replaces the one held, so the first of several equally dense
        // templates is kept. Starting from an empty page works because any template with objects
        // beats it.
        if (page.Objects.size() > densest.Objects.size())
            densest = std::move(page);
    }
    // The file grows by the same bytes with each page.
    const qint64 one = preparedfile::toJson({densest}).size();
    // The difference between two pages and one is a page with its comma, and one - perPage is what
    // remains for the frame around the list. A file of n pages then takes (one - perPage) + n *
    // perPage bytes. With 1050 bytes for one page and 1001 for each further page, a limit of 10060
    // allows (10060 - 49) / 1001 = 10 pages, which take 10059 bytes.
    const qint64 perPage = preparedfile::toJson({densest, densest}).size() - one;
    const qint64 byBytes = (preparedfile::kMaxFileBytes - (one - perPage)) / perPage;
    // The tightest of the three limits decides how many pages are saved. Since this is the exact
    // maximum, the single page added further down must make save() refuse, whichever limit it was.
    const int most = int(std::min<qint64>({preparedfile::kMaxPages, preparedfile::kMaxObjects / qint64(densest.Objects.size()),
                                           byBytes}));
    // A class set of its own pages, 20 of the densest, must fit.
    QVERIFY2(most >= 20, qPrintable(QString::number(most)));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("en çok.noktavan"));
    std::vector<PreparedPage> pages(std::size_t(most), densest);
    const Status saved = preparedfile::save(path, pages);
    QCOMPARE(saved.error(), QString());
    const Result<std::vector<PreparedPage>> loaded = preparedfile::load(path);
    QCOMPARE(loaded.error(), QString());
    QVERIFY(loaded.value() == pages);

    pages.push_back(densest);
    const QString more = dir.filePath(QStringLiteral("fazla.noktavan"));
    const Status refused = preparedfile::save(more, pages);
    QVERIFY2(refused.error().contains(QStringLiteral("kaydedilemedi")) && refused.error().contains(QStringLiteral("en çok")),
             qPrintable(refused.error()));
    QVERIFY(!QFile::exists(more));
}

void TestPreparedFile::loadRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // The name in the first column picks the branch of the test that prepares the path. "missing"
    // has no branch of its own because the fresh folder has nothing at that path.
    QTest::newRow("missing") << "missing" << "bulunamadı";
    QTest::newRow("directory") << "directory" << "klasör";
    QTest::newRow("FIFO") << "fifo" << "sıradan bir dosya değil";
    QTest::newRow("one byte over the limit") << "oversized" << "çok büyük";
    QTest::newRow("no read permission") << "unreadable" << "okuma izni yok";
    QTest::newRow("valid JSON, wrong content") << "foreign" << "Noktavan sayfası değil ya da bozuk";
}

void TestPreparedFile::loadRefusesWhatItCannotRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sayfa.noktavan"));

    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sayfa.noktavan")));
    } else if (kind == QLatin1String("fifo")) {
        // The pipe has no writer, so simply opening it for reading would block and hang the test.
        // load() has to look at what kind of entry the path is before it opens it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("oversized")) {
        // Sparse: no disk space used, and load must not read it to find out it is too big.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(preparedfile::kMaxFileBytes + 1));
    } else if (kind == QLatin1String("unreadable")) {
        if (runningAsRoot())
            QSKIP("File permissions do not restrict root.");
        QVERIFY(testfiles::writeAll(path, preparedfile::toJson({samplePage()})));
        // The file holds a valid page, so only the missing permission can be the reason for the
        // refusal.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("foreign")) {
        QVERIFY(testfiles::writeAll(path, "{\"format\": \"something-else\"}"));
    }

    const Result<std::vector<PreparedPage>> result = preparedfile::load(path);
    QVERIFY(!result.ok());
    // The message has to contain the path besides the reason, so that a user who opens several
    // files can tell which one failed.
    QVERIFY2(result.error().contains(path), qPrintable(result.error()));
    QVERIFY2(result.error().contains(expected), qPrintable(result.error()));
}

void TestPreparedFile::plainLineFirstThenDetail_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("detail");   // must appear in the lines after the first
    const QString notAPage = QString::fromUtf8(preparedfile::kNotAPage);
    const QByteArray valid = preparedfile::toJson({samplePage()});
    QTest::newRow("PDF") << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n") << notAPage << "JSON metni değil";
    // The length is given because these bytes contain zeros, and a QByteArray made from a plain C
    // string would stop at the first one. The eight bytes of the signature, four for the length
    // and four for the chunk name make 16.
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notAPage << "1. bayt";
    QTest::newRow("JPEG photo") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10) << notAPage << "JSON";
    QTest::newRow("empty") << QByteArray() << notAPage << "boş";
    QTest::newRow("truncated") << valid.left(valid.size() / 2) << notAPage << "bayt civarında";
    QTest::newRow("JSON of another program") << QByteArray(R"({"name": "ödev", "items": [1, 2]})") << notAPage
                                             << "\"format\"";
    QTest::newRow("JSON list") << QByteArray("[1, 2, 3]") << notAPage << "JSON nesnesi";
    // Ours, with a value the reader refuses: says so plainly, the field and place after.
    QTest::newRow("our page, bad value") << QByteArray(valid).replace("\"PaperSize\":9", "\"PaperSize\":7")
                                         << QString::fromUtf8(preparedfile::kRefusedPage) << "1. sayfa: \"PaperSize\"";
}

void TestPreparedFile::plainLineFirstThenDetail()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, summary);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ödev.noktavan"));
    QVERIFY(testfiles::writeAll(path, content));

    const Result<std::vector<PreparedPage>> result = preparedfile::load(path);
    QVERIFY(!result.ok());
    const QString message = result.error();
    // The first line of a message is the plain summary, and what follows it is the detail.
    // summaryOf and detailOf have to cut at this same place, so the summary is compared both by
    // hand and through them.
    QCOMPARE(message.section(QLatin1Char('\n'), 0, 0), summary);
    QCOMPARE(preparedfile::summaryOf(message), summary);
    const QString rest = preparedfile::detailOf(message);
    QVERIFY2(rest.startsWith(QStringLiteral("\"%1\" açılamadı.").arg(path)), qPrintable(message));
    QVERIFY2(rest.contains(detail), qPrintable(message));
    // The bytes alone give the same two parts, without the file's name.
    const Result<std::vector<PreparedPage>> fromBytes = preparedfile::fromJson(content);
    QCOMPARE(preparedfile::summaryOf(fromBytes.error()), summary);
    QVERIFY2(preparedfile::detailOf(fromBytes.error()).contains(detail), qPrintable(fromBytes.error()));
}

void TestPreparedFile::saveReplacesExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sayfa.noktavan"));
    // Something else is at the path beforehand, and it is not a page file, so the test also shows
    // that save() does not ask for the old content to be readable.
    QVERIFY(testfiles::writeAll(path, "eski içerik"));

    const std::vector<PreparedPage> pages{samplePage()};
    QCOMPARE(preparedfile::save(path, pages).error(), QString());
    QCOMPARE(readAll(path), preparedfile::toJson(pages));
    // The listing includes hidden entries and must contain the saved file alone, so a helper file
    // left behind after a successful save would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("sayfa.noktavan")});
}

void TestPreparedFile::saveLeavesPipesAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("boru.noktavan"));
    // Opening a pipe without a reader for writing would block, and replacing it by a renamed file
    // would remove it. The save has to fail with a message that says what the path is, and the
    // pipe must still be there afterwards.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString error = preparedfile::save(path, {samplePage()}).error();
    QVERIFY2(error.contains(path) && error.contains(QStringLiteral("boru")), qPrintable(error));
    const QFileInfo after(path);
    QVERIFY(after.exists() && !after.isFile());
}

void TestPreparedFile::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing folder") << "missing folder" << "klasörü yok";
    QTest::newRow("parent is a file") << "parent is a file" << "bir klasör değil";
    QTest::newRow("target is a folder") << "target is a folder" << "bir klasör";
    QTest::newRow("read-only folder") << "read-only folder" << "yazma izni yok";
    QTest::newRow("no pages") << "no pages" << "hiç sayfa yok";
    // JSON has no notation for a number that is not finite. The writer has to refuse such a page
    // and name the field, since a file holding a substitute could not give the page back.
    QTest::newRow("non-finite position") << "non-finite" << "\"Left\"";
}

void TestPreparedFile::failedSaveChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("eski.noktavan"));
    // The existing file is valid and unlike the page being saved. In the rows that keep this path
    // as their target, an attempt that emptied or replaced the file before failing would show in
    // the snapshot.
    QVERIFY(testfiles::writeAll(old, preparedfile::toJson({unusualPage()})));
    std::vector<PreparedPage> pages{samplePage()};
    QString path = old;

    if (kind == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("yok/sayfa.noktavan"));
    } else if (kind == QLatin1String("parent is a file")) {
        path = old + QStringLiteral("/sayfa.noktavan");
    } else if (kind == QLatin1String("target is a folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("klasör")));
        path = dir.filePath(QStringLiteral("klasör"));
    } else if (kind == QLatin1String("read-only folder")) {
        if (runningAsRoot())
            QSKIP("File permissions do not restrict root.");
        // Reading and entering the folder stay allowed so that the snapshots can still list it;
        // only creating and replacing entries is blocked.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (kind == QLatin1String("no pages")) {
        pages.clear();
    } else if (kind == QLatin1String("non-finite")) {
        viewOf(pages.front().Objects.at(1)).Left = std::numeric_limits<double>::quiet_NaN();
    }

    // The first snapshot is taken after the row's own preparation, so the folder made for one of
    // the rows does not count as a change made by the save.
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    const QString error = preparedfile::save(path, pages).error();
    const QMap<QString, QByteArray> after = snapshot(dir.path());
    // Write permission is given back before the checks, because a failing check returns at once
    // and the temporary folder could then not delete its content.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(path) && error.contains(expected), qPrintable(error));
    QCOMPARE(after, before);
}

void TestPreparedFile::gridMustBeItsPage_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");   // in the message; empty: the file opens
    using K = grid::Kind;
    // Builds a description from its main fields and lets the row set the rest in a small function.
    // Fields that are not mentioned keep the defaults of Description.
    const auto describe = [](K kind, double pitch, int paperSize, std::function<void(grid::Description &)> more = {}) {
        grid::Description description;
        description.kind = kind;
        description.pitchMm = pitch;
        description.paperSize = paperSize;
        if (more)
            more(description);
        return description;
    };
    const grid::Description dots = describe(K::Square, 10, paper::kA5);
    const grid::Description plane = describe(K::SquareLines, 5, paper::kA4, [](grid::Description &d) {
        d.majorEvery = 2;
        d.lineMm = 0.3;
        d.axes = d.numbers = d.ruler = true;
    });
    const grid::Description triangles = describe(K::TriangleLines, 12, paper::kCustom, [](grid::Description &d) {
        d.customSizeMm = QSizeF(250, 180);
        d.landscape = true;
        d.color = grid::kGrey;
        d.axes = true;
    });
    const QString disagree = QStringLiteral("1. sayfa: sayfadaki nesneler \"Grid\" alanındaki ızgaraya uymuyor");

    // Pages as the generator makes them, and as another version may draw their axes and numbers.
    QTest::newRow("square dots") << gridFile(dots) << QString();
    QTest::newRow("graph paper with axes, numbers and ruler") << gridFile(plane) << QString();
    QTest::newRow("grey triangles on custom paper, landscape") << gridFile(triangles) << QString();
    QTest::newRow("isometric dots with axes and numbers")
        << gridFile(describe(K::Isometric, 6, paper::kA3, [](grid::Description &d) { d.axes = d.numbers = true; }))
        << QString();
    QTest::newRow("numbers drawn otherwise") << gridFile(plane, eachObject([](QJsonObject &o) {
        // The numbers are texts and are moved by three layout units. The page must still open,
        // because where a number stands is not compared with the grid, unlike the position of a
        // dot.
        if (isMemo(o))
            o.insert(QStringLiteral("Left"), o.value(QStringLiteral("Left")).toDouble() + 3);
        return true;
    })) << QString();
    QTest::newRow("no numbers drawn") << gridFile(plane, eachObject([](QJsonObject &o) { return !isMemo(o); }))
                                      << QString();
    QTest::newRow("arithmetic noise in the last digits") << gridFile(dots, eachObject([](QJsonObject &o) {
        // A relative change of 1e-12 is what different rounding can produce, so positions must be
        // compared with a tolerance. It has to stay well below one layout unit, since a row
        // further down moves one dot by that much and must be refused.
        o.insert(QStringLiteral("Left"), o.value(QStringLiteral("Left")).toDouble() * (1 + 1e-12));
        return true;
    })) << QString();

    // The rules the command enforces.
    QTest::newRow("numbers without axes") << gridFile(plane, gridField(QStringLiteral("Axes"), false))
                                          << QStringLiteral("ızgara ayarları geçersiz: Sayılar yalnızca eksenlerle");

    // The grid's paper is not the page's.
    QTest::newRow("A4 grid on an A5 page") << gridFile(dots, gridField(QStringLiteral("PaperSize"), paper::kA4))
                                           << QStringLiteral("1. sayfa: \"Grid\" alanındaki ızgara A4 kâğıdı (210 x "
                                                             "297 mm) için, ama sayfanın kâğıdı A5 (148 x 210 mm).");
    // Setting the flag turns the A5 sheet from 148 x 210 to 210 x 148, so the grid's paper no
    // longer matches the page although the paper code is still the same.
    QTest::newRow("landscape grid on an upright page")
        << gridFile(dots, gridField(QStringLiteral("Landscape"), true)) << QStringLiteral("(210 x 148 mm) için");
    // Landscape swaps the two custom sides: 250 x 180 lies as 180 x 250. Changing the stored width
    // from 250 to 251 therefore appears as the second number in the message.
    QTest::newRow("custom size otherwise") << gridFile(triangles, gridField(QStringLiteral("CustomWidthMm"), 251))
                                           << QStringLiteral("Özel kâğıdı (180 x 251 mm)");
    // A square sheet measures the same either way round, so comparing sizes finds no difference
    // here. The orientation has to be compared separately and needs a message of its own.
    QTest::newRow("square sheet, other orientation")
        << gridFile(describe(K::Square, 10, paper::kCustom, [](grid::Description &d) { d.customSizeMm = {200, 200}; }),
                    gridField(QStringLiteral("Landscape"), true))
        << QStringLiteral("ızgara yatay kâğıt için, ama sayfa dikey.");
    QTest::newRow("margin otherwise") << gridFile(dots, gridField(QStringLiteral("MarginMm"), 12))
                                      << QStringLiteral("kenar boşluğu 12 mm, ama sayfanın kenar boşlukları 10, 10, 10, 10");
    QTest::newRow("one margin otherwise") << gridFile(dots, [](QJsonObject &page) {
        page.insert(QStringLiteral("TopMargin"), 10.5);
    }) << QStringLiteral("10, 10, 10,5, 10 mm (sol, sağ, üst, alt)");

    // The grid's objects are not the page's: page setup would turn the page into another.
    QTest::newRow("12 dots under a graph paper grid")
        << gridFile(plane, [&dots](QJsonObject &page) {
               // The dots come from another grid's file and replace the graph paper's objects,
               // while paper and description stay as they were. The match therefore has to look at
               // the objects and cannot stop at the paper.
               const QJsonArray objects = parsed(gridFile(dots)).value(QStringLiteral("pages")).toArray().at(0)
                                              .toObject().value(QStringLiteral("objects")).toArray();
               QJsonArray twelve;
               for (int i = 0; i < 12; ++i)
                   twelve.append(objects.at(i));
               page.insert(QStringLiteral("objects"), twelve);
           })
        << disagree + QStringLiteral(": ızgara");
    // A5 with margins of 10 mm leaves 128 x 190 mm. The drawn grid has 13 x 19 = 247 dots, while a
    // pitch of 5 mm gives 26 x 38 = 988, the two numbers expected in the message.
    QTest::newRow("other pitch") << gridFile(dots, gridField(QStringLiteral("PitchMm"), 5))
                                 << disagree + QStringLiteral(": ızgara 988 nokta çiziyor, sayfada onun gibi 247 "
                                                              "nokta var;");
    QTest::newRow("other dot size") << gridFile(dots, gridField(QStringLiteral("DotMm"), 1.5)) << disagree;
    QTest::newRow("other line width") << gridFile(plane, gridField(QStringLiteral("LineMm"), 0.25)) << disagree;
    QTest::newRow("other tone") << gridFile(dots, gridField(QStringLiteral("Color"), QStringLiteral("#808080")))
                                << disagree;
    QTest::newRow("other kind") << gridFile(triangles, gridField(QStringLiteral("Kind"), QStringLiteral("kareli")))
                                << disagree;
    QTest::newRow("no major lines") << gridFile(plane, gridField(QStringLiteral("MajorEvery"), 0)) << disagree;
    // The lines are in the right places and only their weights disagree with the description. The
    // reader has to tell heavier lines from ordinary ones and say which interval it expected.
    QTest::newRow("heavier lines every 3, drawn every 2")
        << gridFile(plane, gridField(QStringLiteral("MajorEvery"), 3))
        << disagree + QStringLiteral(": ızgara her 3 çizgide bir kalın çizgi çiziyor");
    bool moved = false;
    QTest::newRow("one dot moved a quarter millimetre") << gridFile(dots, eachObject([&moved](QJsonObject &o) {
        // std::exchange returns the old value and sets the flag, so only the first object is
        // moved. The flag is captured by reference, which works because gridFile runs the function
        // within this same statement. The moved dot counts twice in the message: one place of the
        // grid is empty, and one object on the page is not part of it.
        if (!std::exchange(moved, true))
            o.insert(QStringLiteral("Top"), o.value(QStringLiteral("Top")).toDouble() + 1);
        return true;
    })) << disagree + QStringLiteral(": ızgara 247 nokta çiziyor, sayfada onun gibi 247 nokta var; ızgaranınkilerden 1 "
                                     "tanesinin yerinde sayfada onun gibi bir şey yok, sayfadakilerden 1 tanesi ızgarada "
                                     "yok.");

    // As a version that fits the lattice otherwise (its axes wider) draws it: a cell narrower and
    // shorter, recentred by half a cell. Only where axes or the ruler take room.
    QTest::newRow("dots with axes, a cell narrower")
        << recentredFile(describe(K::Square, 7.3, paper::kA4, [](grid::Description &d) { d.axes = true; }))
        << QString();
    QTest::newRow("graph paper with axes, a cell narrower") << recentredFile(plane) << QString();
    QTest::newRow("triangles with axes, a cell narrower") << recentredFile(triangles) << QString();
    QTest::newRow("isometric dots with the ruler, a cell narrower")
        << recentredFile(describe(K::Isometric, 12, paper::kA4, [](grid::Description &d) { d.ruler = true; }))
        << QString();
    // The same shrinking that is accepted with axes or a ruler is refused here. A grid without
    // them has nothing that could take up room differently, so its lattice must match exactly.
    QTest::newRow("dots without axes or ruler, a cell narrower") << recentredFile(dots)
                                                                 << disagree + QStringLiteral(": ızgara 247 nokta");
    // Where a version leaves out the dots a number would cross.
    const grid::Description numbered = describe(K::Square, 5, paper::kA5, [](grid::Description &d) {
        d.axes = d.numbers = true;
    });
    int leftOut = 0;
    QTest::newRow("dots under the numbers left out") << gridFile(numbered, eachObject([&leftOut](QJsonObject &o) {
        // The counter only advances on dots, because the class is tested first and the second half
        // is skipped for other objects. Dots 0, 40, 80 and so on are dropped, which is one in
        // forty. Losses on this scale are accepted on a grid with numbers.
        return o.value(QStringLiteral("class")) != QStringLiteral("TfrxShapeView") || leftOut++ % 40 != 0;
    })) << QString();
    // The axes of this graph paper lie on its heavier lines, as wide as they are: drawn heavier,
    // as another version may, they are two lines of the lattice's width fewer.
    QSet<QString> seen;
    QTest::newRow("axes drawn heavier") << gridFile(plane, eachObject([&seen](QJsonObject &o) {
        QJsonObject frame = o.value(QStringLiteral("Frame")).toObject();
        // The key describes an object's class, place, size and line width, so an axis that lies on
        // a heavier line of the same width gets the key of that line. Numbers are written with six
        // significant digits, so tiny differences in rounding do not separate the two.
        const QString key = QStringList{o.value(QStringLiteral("class")).toString(),
                                        QString::number(o.value(QStringLiteral("Left")).toDouble()),
                                        QString::number(o.value(QStringLiteral("Top")).toDouble()),
                                        QString::number(o.value(QStringLiteral("Width")).toDouble()),
                                        QString::number(o.value(QStringLiteral("Height")).toDouble()),
                                        QString::number(frame.value(QStringLiteral("Width")).toDouble())}
                                .join(' ');
        // The second object with a known key is the axis drawn over the line, and only that one is
        // made heavier. The line below keeps its width, so the lattice is still complete.
        if (seen.contains(key)) {
            frame.insert(QStringLiteral("Width"), units::mmToLayout(0.8));
            o.insert(QStringLiteral("Frame"), frame);
        }
        seen.insert(key);
        return true;
    })) << QString();
    QTest::newRow("a text on a grid without axes") << gridFile(dots, [](QJsonObject &page) {
        QJsonArray objects = page.value(QStringLiteral("objects")).toArray();
        // A copy of a dot supplies the fields that every view needs. The two fields of shapes are
        // removed and a text is added, which makes it a memo the reader accepts as an object; the
        // refusal then concerns its presence on the page and nothing in its fields.
        QJsonObject memo = objects.at(0).toObject();
        memo.insert(QStringLiteral("class"), QStringLiteral("TfrxMemoView"));
        memo.remove(QStringLiteral("Shape"));
        memo.remove(QStringLiteral("BrushStyle"));
        memo.insert(QStringLiteral("Memo"), QStringLiteral("Ad Soyad"));
        objects.append(memo);
        page.insert(QStringLiteral("objects"), objects);
    }) << QStringLiteral("1. sayfa: sayfada \"Grid\" alanındaki ızgaranın çizmediği 1 nesne var (ızgarada eksen, "
                         "sayı ya da cetvel yok).");
    QTest::newRow("a thousand marks beside the axes") << gridFile(plane, [](QJsonObject &page) {
        QJsonArray objects = page.value(QStringLiteral("objects")).toArray();
        QJsonObject memo;
        // The loop keeps overwriting the variable, so the last number on the page is the one that
        // is copied. A thousand copies go beyond what the reader puts down to axes and numbers
        // drawn in another way.
        for (const QJsonValue &value : objects)
            if (isMemo(value.toObject()))
                memo = value.toObject();
        memo.insert(QStringLiteral("Memo"), QStringLiteral("."));
        for (int i = 0; i < 1000; ++i)
            objects.append(memo);
        page.insert(QStringLiteral("objects"), objects);
    }) << QStringLiteral("ızgaranın çizmediği");
}

// A page with a Grid opens only when the Grid makes that page: the command's rules, the same
// paper, and the same lattice, with room for axes and numbers another version draws otherwise.
void TestPreparedFile::gridMustBeItsPage()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(data);
    if (expected.isEmpty()) {
        // An empty expected text marks a row that must open. The checks that follow are about how
        // an old page is turned into one layer covering the sheet.
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // The page's objects, as they were read, are its one layer's, over the whole sheet.
        const PreparedPage &page = read->front();
        QCOMPARE(page.Layers.size(), std::size_t(1));
        QVERIFY(page.Objects.empty());
        QCOMPARE(page.Layers.front().RegionMm, QRectF(0, 0, page.PaperWidth, page.PaperHeight));
        const QJsonArray objects =
            parsed(data).value(QStringLiteral("pages")).toArray().at(0).toObject().value(QStringLiteral("objects")).toArray();
        // The count equals that of the file, also in rows where numbers or dots were left out. So
        // the objects read are kept, and are not replaced by what this grid would draw today.
        QCOMPARE(qsizetype(page.Layers.front().Objects.size()), objects.size());
        // A page taken over from the old format has to be writable in the current one and open
        // again. Only success is asked for, because the layer's objects are then built anew and
        // may differ from those read.
        QVERIFY(preparedfile::fromJson(preparedfile::toJson(*read)).ok());
        return;
    }
    QVERIFY(!read.ok());
    QCOMPARE(preparedfile::summaryOf(read.error()), QString::fromUtf8(preparedfile::kRefusedPage));
    QVERIFY2(read.error().contains(expected), qPrintable(read.error()));
}

void TestPreparedFile::savedGridPagesOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("graph paper, axes, numbers, ruler") << QStringLiteral("kareli-eksen-v1.noktavan");
    QTest::newRow("square dots, axes, numbers") << QStringLiteral("kare-eksen-v1.noktavan");
}

// Grid pages saved by earlier versions keep opening, with their Grid, whatever this version
// draws differently on their axes.
void TestPreparedFile::savedGridPagesOpen()
{
    QFETCH(QString, file);
    const Result<std::vector<PreparedPage>> loaded = preparedfile::load(QStringLiteral(TESTDATA_DIR "/") + file);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    // Checking the axes shows that the description itself was read and that the page did not come
    // in as loose objects only. Both stored files have axes.
    QVERIFY(!loaded->front().Layers.empty() && loaded->front().Layers.front().Grid.axes);
    // Saved again, in the file format of this version: the layer's grid, not its objects.
    const QByteArray saved = preparedfile::toJson(*loaded);
    QCOMPARE(parsed(saved).value(QStringLiteral("version")).toInt(), preparedfile::kVersion);
    const Result<std::vector<PreparedPage>> reopened = preparedfile::fromJson(saved);
    QVERIFY2(reopened.ok(), qPrintable(reopened.error()));
    // Only the grid and the region are compared, not whole pages. The first reading keeps the old
    // objects and the second builds new ones, so the pages themselves may rightly differ.
    QCOMPARE(reopened->front().Layers.front().Grid, loaded->front().Layers.front().Grid);
    QCOMPARE(reopened->front().Layers.front().RegionMm, loaded->front().Layers.front().RegionMm);
}

void TestPreparedFile::layeredPagesRoundTrip_data()
{
    QTest::addColumn<std::vector<PreparedPage>>("pages");

    QTest::newRow("a grid layer under a heading, second tray") << std::vector<PreparedPage>{layeredPage()};

    // Three grids over one sheet, Ids not in order, on a page whose margins are not the grids':
    // the layers' objects are laid from the page's own origin.
    PreparedPage three;
    const grid::Description lines = gridOf(grid::Kind::SquareLines, 5, paper::kA4, 12);
    static_cast<PaperSettings &>(three) = gridlayers::paperOf(lines);
    // The margins are changed before the layers are built, since each layer is laid from the
    // page's origin. Had they been changed afterwards, the reader would build the objects
    // elsewhere and the pages would not compare equal.
    three.LeftMargin = 4;
    three.TopMargin = 6.5;
    grid::Description iso = gridOf(grid::Kind::Isometric, 12, paper::kA4, 20);
    iso.color = grid::kGrey;
    grid::Description plane = gridOf(grid::Kind::TriangleLines, 25, paper::kA4, 30);
    plane.axes = plane.numbers = true;
    // 4000000000 is above the signed 32-bit limit of 2147483647 and within the unsigned one of
    // 4294967295, so an Id read through a signed int would fail here. The Ids also have to come
    // back in the order 7, 3, 4000000000, without being sorted.
    three.Layers = {wholeSheetLayer(lines, 7, three), wholeSheetLayer(iso, 3, three),
                    wholeSheetLayer(plane, 4000000000u, three)};
    QTest::newRow("three layers, page margins of their own") << std::vector<PreparedPage>{three};

    // The same layer on many pages (a sheet per pupil), a template page between them.
    std::vector<PreparedPage> pupils(30, layeredPage());
    // Each page gets its own text so that pages put in the wrong order would be noticed. std::get
    // throws if the first object is not a memo, so the template page is inserted only after this
    // loop.
    for (std::size_t i = 0; i < pupils.size(); ++i)
        std::get<TfrxMemoView>(pupils[i].Objects.front()).Memo = QStringLiteral("Ad Soyad: Öğrenci %1").arg(i + 1);
    pupils.insert(pupils.begin() + 3, preparePage(templates::buildPage(QStringLiteral("frxReport2"))));
    QTest::newRow("thirty pupils' pages and a template page") << pupils;

    // Landscape custom paper with a layer with its ruler.
    grid::Description ruled = gridOf(grid::Kind::Square, 7.5, paper::kCustom, 15);
    ruled.customSizeMm = QSizeF(180, 250);
    ruled.landscape = true;
    ruled.ruler = true;
    PreparedPage custom;
    static_cast<PaperSettings &>(custom) = gridlayers::paperOf(ruled);
    custom.Layers = {wholeSheetLayer(ruled, 1, custom)};
    QTest::newRow("custom landscape sheet with the ruler") << std::vector<PreparedPage>{custom};

    // A worksheet's panels: grids of their own in parts of the sheet, under a heading.
    PreparedPage panels = layeredPage();
    // The page keeps its paper and heading and only loses its grid. The three regions lie within
    // the A5 sheet of 148 x 210 mm: the widest reaches 10 + 128 = 138 mm across and 100 + 90 = 190
    // mm down.
    panels.Layers.clear();
    grid::Description panelPlane = gridOf(grid::Kind::SquareLines, 5, paper::kA5, 2);
    panelPlane.axes = panelPlane.numbers = true;
    const grid::Description geoboard = gridOf(grid::Kind::Square, 10, paper::kA5, 3);
    quint32 id = 0;
    for (const QRectF region : {QRectF(10, 30, 60, 60), QRectF(78, 30, 60, 60), QRectF(10, 100, 128, 90)}) {
        GridLayer layer;
        // The Id is raised before it is used, so the layers get 1, 2 and 3, and the test for 3 on
        // the following line gives the dot grid to the last and largest region.
        layer.Id = ++id;
        layer.Grid = id == 3 ? geoboard : panelPlane;
        layer.RegionMm = region;
        Result<GridLayer> built = gridlayers::rebuilt(layer, panels);
        QVERIFY2(built, qPrintable(built.error()));
        panels.Layers.push_back(std::move(built).value());
    }
    QTest::newRow("three panels in parts of the sheet") << std::vector<PreparedPage>{panels};

    // Coordinate planes of a given range, the axes on the lattice's edge or off its centre.
    PreparedPage planes = layeredPage();
    planes.Layers.clear();
    id = 0;
    for (const grid::Range range : {grid::Range{0, 10, 0, 10}, grid::Range{-2, 8, -7, 1}}) {
        GridLayer layer;
        layer.Id = ++id;
        layer.Grid = panelPlane;
        // The Id has already been raised, so the first plane starts at 20 mm and the second at 110
        // mm. With a height of 85 mm the second ends at 195 mm, still on the sheet of 210 mm.
        layer.RegionMm = QRectF(10, 20 + 90 * (id - 1), 128, 85);
        // A range gives the lowest and highest x and then the lowest and highest y. Both examples
        // contain 0 in each direction, as the reader demands; the first has its axes on the edge,
        // the second has them off the centre.
        layer.Range = range;
        Result<GridLayer> built = gridlayers::rebuilt(layer, planes);
        QVERIFY2(built, qPrintable(built.error()));
        planes.Layers.push_back(std::move(built).value());
    }
    QTest::newRow("planes of a given range") << std::vector<PreparedPage>{planes};
}

// Pages with grid layers come back exactly as they were written; the file holds each layer's
// grid and region, never its objects, which the reader builds anew.
void TestPreparedFile::layeredPagesRoundTrip()
{
    QFETCH(std::vector<PreparedPage>, pages);
    const Result<QByteArray> data = preparedfile::encode(pages);
    // encode() reports failure through its result, so a page that cannot be written gives its
    // reason here and not as a puzzling parse error later.
    QVERIFY2(data.ok(), qPrintable(data.error()));
    const QJsonObject root = parsed(*data);
    QCOMPARE(root.value(QStringLiteral("version")).toInt(), 2);
    qsizetype storedObjects = 0;
    for (const QJsonValue &page : root.value(QStringLiteral("pages")).toArray()) {
        storedObjects += page.toObject().value(QStringLiteral("objects")).toArray().size();
        for (const QJsonValue &layer : page.toObject().value(QStringLiteral("Layers")).toArray()) {
            // The list is in the sorted order that QJsonObject returns, and "Range" belongs
            // between "Id" and "Region", hence position 2. It is expected only where it occurs, so
            // any other additional key in a layer fails the test.
            QStringList keys{"Grid", "Id", "Region"};
            if (layer.toObject().contains(QStringLiteral("Range")))
                keys.insert(2, QStringLiteral("Range"));
            QCOMPARE(layer.toObject().keys(), keys);
        }
    }
    qsizetype ownObjects = 0;
    for (const PreparedPage &page : pages)
        ownObjects += qsizetype(page.Objects.size());
    // The objects in the file must be as many as the pages' own. Layer objects written out by
    // mistake would make the first number larger, even if reading still gave equal pages.
    QCOMPARE(storedObjects, ownObjects);

    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(*data);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        QVERIFY2((*read)[i] == pages[i], qPrintable(QStringLiteral("page %1").arg(i + 1)));
}

void TestPreparedFile::hostileLayersRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");   // in the message
    const QString first = QStringLiteral("1. sayfa, 1. ızgara katmanı: ");

    QTest::newRow("layers not a list") << layeredFile([](QJsonObject &page) { page.insert("Layers", 5); })
                                       << QStringLiteral("1. sayfa: \"Layers\" alanı bir dizi olmalı.");
    QTest::newRow("65 layers") << layeredFile(layerRepeated(gridlayers::kMaxLayersPerPage + 1))
                               << QStringLiteral("1. sayfa: sayfada çok fazla ızgara katmanı var (65); bir sayfada en "
                                                 "çok 64 katman olabilir.");
    QTest::newRow("layer not an object") << layeredFile([](QJsonObject &page) {
        page.insert("Layers", QJsonArray{QJsonValue(QStringLiteral("kare"))});
    }) << first + QStringLiteral("bir JSON nesnesi olmalı.");
    QTest::newRow("no id") << layeredFile(layerField("Id", QJsonValue::Undefined))
                           << first + QStringLiteral("\"Id\" alanı eksik.");
    QTest::newRow("negative id") << layeredFile(layerField("Id", -1))
                                 << first + QStringLiteral("\"Id\" alanı 0 ile 4294967295 arasında olmalı (değer: -1).");
    // 4294967296 is 2 to the power of 32, one more than a 32-bit Id can hold. Cut down to 32 bits
    // it would become 0, so the range has to be checked on the number as read.
    QTest::newRow("id past 32 bits") << layeredFile(layerField("Id", 4294967296.0)) << QStringLiteral("(değer: 4294967296)");
    QTest::newRow("fractional id") << layeredFile(layerField("Id", 1.5))
                                   << first + QStringLiteral("\"Id\" alanı bir tam sayı olmalı.");
    // Two layers with the same grid and different Ids are allowed. The row after it differs only
    // in repeating the Id, which shows that the Id is the cause of that refusal.
    QTest::newRow("one grid in two layers") << layeredFile(layerRepeated(2)) << QString();
    QTest::newRow("same id twice") << layeredFile([](QJsonObject &page) {
        QJsonArray layers = page.value("Layers").toArray();
        layers.append(layers.at(0));
        page.insert("Layers", layers);
    }) << QStringLiteral("1. sayfa, 2. ızgara katmanı: \"Id\" alanındaki 1 bu sayfada başka bir katmanın da kimliği.");
    QTest::newRow("no grid") << layeredFile(layerField("Grid", QJsonValue::Undefined))
                             << first + QStringLiteral("\"Grid\" alanı eksik.");
    QTest::newRow("grid not an object") << layeredFile(layerField("Grid", QJsonArray{}))
                                        << first + QStringLiteral("\"Grid\" alanı bir JSON nesnesi olmalı.");
    QTest::newRow("pitch out of range") << layeredFile(firstLayer([](QJsonObject &layer) {
        QJsonObject g = layer.value("Grid").toObject();
        g.insert("PitchMm", 0.5);
        layer.insert("Grid", g);
    })) << first + QStringLiteral("\"Grid.PitchMm\" alanı 3 ile 50 arasında olmalı (değer: 0,5).");
    QTest::newRow("numbers without axes") << layeredFile(firstLayer([](QJsonObject &layer) {
        QJsonObject g = layer.value("Grid").toObject();
        g.insert("Numbers", true);
        layer.insert("Grid", g);
    })) << QStringLiteral("ızgara ayarları geçersiz: Sayılar yalnızca eksenlerle");
    QTest::newRow("grid for another paper") << layeredFile(firstLayer([](QJsonObject &layer) {
        QJsonObject g = layer.value("Grid").toObject();
        g.insert("PaperSize", paper::kA4);
        layer.insert("Grid", g);
    })) << first + QStringLiteral("\"Grid\" alanındaki ızgara A4 kâğıdı (210 x 297 mm) için, ama sayfanın kâğıdı A5");

    const QString regionShape = first + QStringLiteral("\"Region\" alanı dört sayılık bir dizi olmalı");
    QTest::newRow("no region") << layeredFile(layerField("Region", QJsonValue::Undefined))
                               << first + QStringLiteral("\"Region\" alanı eksik.");
    QTest::newRow("region of three") << layeredFile(layerField("Region", QJsonArray{0, 0, 148})) << regionShape;
    QTest::newRow("region of five") << layeredFile(layerField("Region", QJsonArray{0, 0, 148, 210, 1})) << regionShape;
    QTest::newRow("region of texts") << layeredFile(layerField("Region", QJsonArray{"0", 0, 148, 210})) << regionShape;
    QTest::newRow("region an object") << layeredFile(layerField("Region", QJsonObject{{"x", 0}})) << regionShape;
    QTest::newRow("region of no width") << layeredFile(layerField("Region", QJsonArray{0, 0, 0, 210}))
                                        << QStringLiteral("(0, 0, 0 x 210 mm) kâğıdın (148 x 210 mm) içinde");
    QTest::newRow("region of negative height") << layeredFile(layerField("Region", QJsonArray{0, 210, 148, -210}))
                                               << QStringLiteral("eni ve boyu sıfırdan büyük olmalı");
    QTest::newRow("region left of the sheet") << layeredFile(layerField("Region", QJsonArray{-1, 0, 148, 210}))
                                              << QStringLiteral("(-1, 0, 148 x 210 mm)");
    QTest::newRow("region past the sheet") << layeredFile(layerField("Region", QJsonArray{0, 0, 148, 211}))
                                           << QStringLiteral("(0, 0, 148 x 211 mm)");
    // Such numbers are valid doubles, but far too large for any integer arithmetic. The region has
    // to be compared with the sheet before anything is worked out from it.
    QTest::newRow("huge region") << layeredFile(layerField("Region", QJsonArray{0, 0, 1e300, 1e300}))
                                 << QStringLiteral("kâğıdın (148 x 210 mm) içinde");
    QTest::newRow("region a part of the sheet") << layeredFile(layerField("Region", QJsonArray{10, 10, 100, 100}))
                                                << QString();
    // The grid has a pitch of 10 mm and a margin of 10 mm on each side. A region of 15 mm is used
    // up by the margins alone, whereas the 100 mm region in the row above leaves 80 mm.
    QTest::newRow("region too small for a cell") << layeredFile(layerField("Region", QJsonArray{10, 10, 15, 15}))
                                                 << QStringLiteral("bir göze bile yer yok");

    const QString rangeShape = first + QStringLiteral("\"Range\" alanı dört tam sayılık bir dizi olmalı");
    QTest::newRow("range of three") << layeredFile(layerField("Range", QJsonArray{0, 10, 0})) << rangeShape;
    QTest::newRow("range with a fraction") << layeredFile(layerField("Range", QJsonArray{0, 10, -0.5, 10})) << rangeShape;
    QTest::newRow("range of texts") << layeredFile(layerField("Range", QJsonArray{"0", 10, 0, 10})) << rangeShape;
    // -3e9 is a whole number but does not fit into a 32-bit int, so it gets the same answer as a
    // fraction and is not converted.
    QTest::newRow("range past any sheet") << layeredFile(layerField("Range", QJsonArray{-3e9, 10, 0, 10})) << rangeShape;
    QTest::newRow("range without 0") << layeredFile(layerField("Range", QJsonArray{1, 10, 0, 10}))
                                     << QStringLiteral("aralık 0'ı içermeli (verilen: x 1..10, y 0..10)");
    // Ten steps across and sixteen down take 100 x 160 mm at a pitch of 10 mm, which fits into the
    // 128 x 190 mm between the margins. Asking for 100 steps each way, as a row below does, would
    // take a metre.
    QTest::newRow("range over the whole sheet") << layeredFile(layerField("Range", QJsonArray{-5, 5, -8, 8}))
                                                << QString();
    QTest::newRow("range reversed") << layeredFile(layerField("Range", QJsonArray{5, -5, 0, 10}))
                                    << QStringLiteral("ilk uç ikinciden küçük olmalı");
    QTest::newRow("range larger than the region") << layeredFile(layerField("Range", QJsonArray{-50, 50, -50, 50}))
                                                  << QStringLiteral("(x -50..50, y -50..50) sayılarıyla birlikte alana "
                                                                    "sığmıyor");
    QTest::newRow("first quadrant in a part of the sheet") << layeredFile([](QJsonObject &page) {
        // The helpers return functions, so two changes can be applied to the same page one after
        // the other. Five steps of 10 mm need 50 mm of the 100 mm region.
        layerField("Region", QJsonArray{10, 10, 100, 100})(page);
        layerField("Range", QJsonArray{0, 5, 0, 5})(page);
    }) << QString();

    // Dense grids: refused from the fitted lattice's count, before they are built.
    const auto dense = [](QJsonObject &g) {
        // On A5 without margins a pitch of 3 mm gives roughly 50 x 70 = 3500 dots, from only a few
        // bytes of JSON. The size of the file therefore says little about what it would build, and
        // the cost must be worked out from the description.
        g.insert("PitchMm", 3);
        g.insert("DotMm", 0.5);
        g.insert("MarginMm", 0);
    };
    QTest::newRow("64 dense layers") << layeredFile(layerRepeated(gridlayers::kMaxLayersPerPage, dense))
                                     << QStringLiteral("ızgara katmanı: çizimi çok pahalı: sayfada çok fazla nesne "
                                                       "olurdu");
    QTest::newRow("a page's objects and a layer")
        << layeredFile([&](QJsonObject &page) {
               layerRepeated(1, dense)(page);
               QJsonArray objects;
               const QJsonValue memo = page.value("objects").toArray().at(0);
               // The page's own objects stay 3000 below the limit and would be accepted alone. The
               // layer brings more than 3000 dots, so the sum is over the limit, and this is found
               // only if both are counted together.
               for (int i = 0; i < drawcost::kMaxObjectsPerPage - 3000; ++i)
                   objects.append(memo);
               page.insert("objects", objects);
           })
        << QStringLiteral("1. sayfa, 1. ızgara katmanı: çizimi çok pahalı: sayfada çok fazla nesne olurdu");
    // Many pages of one dense layer each: the file's limit, counted across the pages.
    QJsonObject root = parsed(layeredFile(layerRepeated(1, dense)));
    QJsonArray many;
    // Each page by itself is within the page limit. Forty of them come to about 140000 dots, so
    // only a count carried from page to page can refuse the file.
    for (int i = 0; i < 40; ++i)
        many.append(root.value("pages").toArray().at(0));
    root.insert("pages", many);
    QTest::newRow("forty pages of a dense layer") << QJsonDocument(root).toJson(QJsonDocument::Compact)
                                                  << QStringLiteral("ızgara katmanlarıyla dosyada çok fazla nesne olurdu");
    // A thousand pages of 64 dense layers: refused at the first page, and cheaply.
    QJsonObject hostile = parsed(layeredFile(layerRepeated(gridlayers::kMaxLayersPerPage, dense)));
    QJsonArray thousand;
    // The number of pages is the highest allowed, so the page limit does not step in first. The
    // message has to name layer 8 of page 1, which shows that reading ends at the first excess and
    // that the other pages cost nothing to build.
    for (int i = 0; i < preparedfile::kMaxPages; ++i)
        thousand.append(hostile.value("pages").toArray().at(0));
    hostile.insert("pages", thousand);
    QTest::newRow("a thousand pages of 64 dense layers") << QJsonDocument(hostile).toJson(QJsonDocument::Compact)
                                                         << QStringLiteral("1. sayfa, 8. ızgara katmanı: çizimi çok pahalı");
}

// A page's layers are untrusted as the rest of the file: each checked, and what they would
// build counted against the page's and the file's limits before it is built.
void TestPreparedFile::hostileLayersRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(data);
    if (expected.isEmpty()) {
        QVERIFY2(read.ok(), qPrintable(read.error()));
        return;
    }
    QVERIFY(!read.ok());
    // The first line must say that a page was refused. These files are valid JSON in the right
    // format, so calling them something other than a page would mislead the user.
    QCOMPARE(preparedfile::summaryOf(read.error()), QString::fromUtf8(preparedfile::kRefusedPage));
    QVERIFY2(read.error().contains(expected), qPrintable(read.error()));
}


// Drawings are kept in their layer in lattice steps and come back equal, built on the lattice.
void TestPreparedFile::shapesRoundTrip()
{
    PreparedPage page = layeredPage();
    page.Layers.front().Shapes = drawing();
    // The drawn objects have to be made from the shapes before the comparison, since the reader
    // makes them too. Without this call the page read back would have objects that the original
    // lacks and would not be equal.
    gridlayers::buildShapes(page.Layers.front(), page);
    QCOMPARE(page.Layers.front().Under.size(), std::size_t(1));
    const QByteArray data = preparedfile::toJson({page});
    const QJsonObject layer =
        parsed(data).value("pages").toArray().at(0).toObject().value("Layers").toArray().at(0).toObject();
    QCOMPARE(layer.value("Shapes").toArray().size(), qsizetype(6));
    // Defaults are left out: a point is its kind, its place and its label.
    QCOMPARE(layer.value("Shapes").toArray().at(0).toObject().keys(), (QStringList{"Kind", "Points", "Text"}));
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(data);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // The comparison covers the shapes and also the objects built from them, so a shape that is
    // stored correctly but drawn in another place would fail here.
    QVERIFY(read->front() == page);
    // A page without drawings writes no "Shapes": its file is as before.
    const QByteArray plain = preparedfile::toJson({layeredPage()});
    QVERIFY(!plain.contains("Shapes"));
}

void TestPreparedFile::hostileShapesRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");   // in the message; empty when read
    const QString first = QStringLiteral("1. sayfa, 1. ızgara katmanı, 1. şekil: ");

    QTest::newRow("a polygon") << layeredFile(shapeJson(polygonJson())) << QString();
    QTest::newRow("shapes not a list") << layeredFile(layerField("Shapes", 3))
                                       << QStringLiteral("1. sayfa, 1. ızgara katmanı: \"Shapes\" alanı bir dizi olmalı.");
    QTest::newRow("shape not an object") << layeredFile(shapeJson(5)) << first + "bir JSON nesnesi olmalı.";
    QTest::newRow("unknown kind") << layeredFile(shapeJson(polygonJson("Kind", "daire")))
                                  << first + "\"Kind\" alanında bilinmeyen şekil \"daire\"";
    QTest::newRow("no kind") << layeredFile(shapeJson(polygonJson("Kind"))) << first + "\"Kind\" alanı eksik.";
    QTest::newRow("no points") << layeredFile(shapeJson(polygonJson("Points"))) << first + "\"Points\" alanı eksik.";
    QTest::newRow("points not pairs") << layeredFile(shapeJson(polygonJson("Points", QJsonArray{1, 2, 3})))
                                      << "[x, y] sayı çiftlerinden";
    QTest::newRow("a triple") << layeredFile(shapeJson(polygonJson("Points", QJsonArray{QJsonArray{0, 0, 0}})))
                              << "[x, y] sayı çiftlerinden";
    // The corners of a polygon are lattice points and must be whole numbers. Fractions are
    // accepted only for pen strokes, which have positions of their own between the points.
    QTest::newRow("fractional lattice point")
        << layeredFile(shapeJson(polygonJson("Points", QJsonArray{QJsonArray{0, 0}, QJsonArray{2, 0.5}, QJsonArray{4, 2}})))
        << "tam sayı olmayan bir ızgara noktası";
    QTest::newRow("far off the lattice")
        << layeredFile(shapeJson(polygonJson("Points", QJsonArray{QJsonArray{0, 0}, QJsonArray{1e9, 0}, QJsonArray{4, 2}})))
        << "-4000 ile 4000 arasında olmalı";
    // Of the other lattice's parity (the grid's kind changed): kept, not drawn.
    QTest::newRow("between the dots")
        << layeredFile(shapeJson(polygonJson("Points", QJsonArray{QJsonArray{0, 0}, QJsonArray{3, 0}, QJsonArray{4, 2}})))
        << QString();
    // 3000 is within the allowed -4000 to 4000 but far outside an A5 sheet. The shape must stay in
    // the layer so that it is not lost when the file is saved again.
    QTest::newRow("off this sheet's lattice, kept")
        << layeredFile(shapeJson(polygonJson("Points", QJsonArray{QJsonArray{0, 0}, QJsonArray{3000, 0}, QJsonArray{4, 2}})))
        << QString();
    QTest::newRow("unknown colour") << layeredFile(shapeJson(polygonJson("Color", "mor")))
                                    << first + "\"Color\" alanında bilinmeyen değer \"mor\" (siyah, kirmizi, mavi ya da yesil olmalı).";
    QTest::newRow("colour as a number") << layeredFile(shapeJson(polygonJson("Color", 3)))
                                        << first + "\"Color\" alanı bir metin olmalı.";
    QTest::newRow("unknown weight") << layeredFile(shapeJson(polygonJson("Weight", "orta"))) << "ince ya da kalin";
    QTest::newRow("answer as text") << layeredFile(shapeJson(polygonJson("Answer", "evet")))
                                    << first + "\"Answer\" alanı true ya da false olmalı.";
    // Only a segment can have an arrow head. The field is valid in itself, so it has to be checked
    // together with the kind of the shape.
    QTest::newRow("arrow on a polygon") << layeredFile(shapeJson(polygonJson("Arrow", true))) << "ok ucu yalnız";
    // The label holds an escape character. The message must show it written out as \x1b, because
    // printing it raw would let a file send control sequences to the terminal that shows the
    // message.
    QTest::newRow("label with an escape") << layeredFile(shapeJson(QJsonObject{
        {"Kind", "yazi"}, {"Points", QJsonArray{QJsonArray{0, 0}}}, {"Text", QStringLiteral("x\x1b[2J")}}))
                                          << "denetim karakteri var: \"x\\x1b[2J\"";
    QTest::newRow("label too long") << layeredFile(shapeJson(QJsonObject{
        {"Kind", "nokta"}, {"Points", QJsonArray{QJsonArray{0, 0}}}, {"Text", QString(100000, QLatin1Char('A'))}}))
                                    << "çok uzun (100000 karakter)";
    QTest::newRow("pen of text points") << layeredFile(shapeJson(QJsonObject{
        {"Kind", "kalem"}, {"Points", QJsonArray{QJsonArray{"0", 0}, QJsonArray{1, 1}}}}))
                                        << "[x, y] sayı çiftlerinden";

    QJsonArray many;
    // The condition is "less than or equal", so the list gets one shape more than allowed: 5001
    // for a limit of 5000, the number expected in the message.
    for (int i = 0; i <= shapes::kMaxShapesPerPage; ++i)
        many.append(polygonJson());
    QTest::newRow("too many shapes") << layeredFile(layerField("Shapes", many))
                                     << "sayfada çok fazla şekil var (en az 5001); bir sayfada en çok 5000 şekil olabilir.";
    QJsonArray longStroke;
    // One point more than a stroke may have, 2001 against 2000. The points lie 0.01 steps apart,
    // so the whole stroke is only 20 steps long and cannot be refused for its positions.
    for (int i = 0; i <= shapes::kMaxPointsPerShape; ++i)
        longStroke.append(QJsonArray{i * 0.01, 0});
    QTest::newRow("pen of too many points") << layeredFile(shapeJson(QJsonObject{{"Kind", "kalem"}, {"Points", longStroke}}))
                                            << "çok fazla nokta var (2001); en çok 2000 nokta olabilir.";
    QJsonArray stroke;
    for (int i = 0; i < shapes::kMaxPointsPerShape; ++i)
        stroke.append(QJsonArray{i * 0.01, 0});
    QJsonArray strokes;
    // Each stroke has exactly the permitted number of points and is valid alone. The number of
    // strokes is the page limit divided by that length, plus one, so only the total for the page
    // is too high.
    for (int i = 0; i <= shapes::kMaxPointsPerPage / shapes::kMaxPointsPerShape; ++i)
        strokes.append(QJsonObject{{"Kind", "kalem"}, {"Points", stroke}});
    QTest::newRow("too many points on a page") << layeredFile(layerField("Shapes", strokes))
                                               << "sayfadaki şekillerde çok fazla nokta var";
    // Two layers share the page's limit.
    QTest::newRow("too many shapes over two layers") << layeredFile([&](QJsonObject &page) {
        QJsonArray half;
        // Each layer gets half the limit and one more, 2501 shapes, which is allowed for a layer
        // on its own. Together they are 5002, and the message has to name the second layer, where
        // the shared count goes over 5000.
        for (int i = 0; i <= shapes::kMaxShapesPerPage / 2; ++i)
            half.append(polygonJson());
        layerRepeated(2, [](QJsonObject &) {})(page);
        QJsonArray layers = page.value("Layers").toArray();
        for (int i = 0; i < 2; ++i) {
            QJsonObject layer = layers.at(i).toObject();
            layer.insert("Shapes", half);
            layers.replace(i, layer);
        }
        page.insert("Layers", layers);
    }) << "1. sayfa, 2. ızgara katmanı: sayfada çok fazla şekil var";
    // Large tinted polygons cost their boxes to paint: the page's drawing budget holds.
    QJsonArray tinted;
    // Forty shapes are far below the limit of 5000, so the refusal has to come from the cost of
    // painting. Each triangle is filled and its box measures 24 x 10 steps, and it is this area,
    // added up over the page, that counts.
    for (int i = 0; i < 40; ++i)
        tinted.append(QJsonObject{{"Kind", "cokgen"}, {"Filled", true},
                                  {"Points", QJsonArray{QJsonArray{-12, -5}, QJsonArray{12, -5}, QJsonArray{12, 5}}}});
    QTest::newRow("many sheet-sized tints") << layeredFile(layerField("Shapes", tinted)) << "çizimi çok pahalı";
}

// Shapes are untrusted like the rest of a file: each field checked, and a page's shapes and
// points bounded before they are drawn.
void TestPreparedFile::hostileShapesRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    const Result<std::vector<PreparedPage>> read = preparedfile::fromJson(data);
    if (expected.isEmpty()) {
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // The accepted rows include shapes that cannot be drawn on this lattice. They must still
        // be in the layer after reading, so the reader may not quietly drop them.
        QCOMPARE(read->front().Layers.front().Shapes.size(), std::size_t(1));
        return;
    }
    QVERIFY(!read.ok());
    QCOMPARE(preparedfile::summaryOf(read.error()), QString::fromUtf8(preparedfile::kRefusedPage));
    QVERIFY2(read.error().contains(expected), qPrintable(read.error()));
}

// Starts the tests with a QCoreApplication, so they run without a display. The include after it
// brings in the generated meta-object code, which is needed because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPreparedFile)
#include "tst_preparedfile.moc"
