// The drawing tools without widgets: pointer input on a grid page turned into shapes on the
// page document, with undo and redo and the measures shown while drawing.
#include "drawingtool.h"
#include "gridlayers.h"
#include "layeredpages.h"
#include "gridpages.h"
#include "pagedocument.h"
#include "paper.h"
#include "papersettings.h"
#include "templates.h"
#include "worksheet.h"

#include <QSignalSpy>
#include <QTest>

// Needed for the "kind" column of the data tables, as QFETCH reads its values through QMetaType.
Q_DECLARE_METATYPE(grid::Kind)

namespace {

// One page with a single grid layer of the given kind. Shapes passed in are there from the start
// and not made by an edit, so they leave the undo stack empty.
PreparedPage gridPage(grid::Kind kind, std::vector<Shape> drawn = {})
{
    return oneGridPage(plainGrid(kind), std::move(drawn));
}

// The same "u,row" form that Fixture::at() reads, so inputs and expected results can be written
// alike.
QString stepText(shapes::Step s) { return QStringLiteral("%1,%2").arg(s.u).arg(s.row); }

// "nokta A 0,0 | parca 0,0 4,2 ok | cokgen 0,0 4,0 4,2 boyali kirmizi | kalem 3 | yazi x=3 0,0"
QString describe(const std::vector<Shape> &drawn)
{
    // Shapes come in the order of the layer, the first drawn at the front, so the text shows the
    // stacking order as well. An empty layer gives an empty string.
    QStringList shapesText;
    for (const Shape &s : drawn) {
        QStringList words{shapes::kindId(s.Kind)};
        if (!s.Text.isEmpty())
            words << s.Text;
        // A stroke is told by its number of points only, because pen points are not snapped and
        // have no lattice steps to print.
        if (s.Kind == shapes::Kind::Pen)
            words << QString::number(s.PenPoints.size());
        for (const shapes::Step &p : s.Points)
            words << stepText(p);
        // From here on only what differs from the default is written, in a fixed order: colour,
        // thick, dashed, arrow, filled, answer. Expected strings have to keep that order, as in
        // "parca 0,0 2,2 kirmizi kalin kesik ok cevap".
        if (s.Colour != shapes::Colour::Black)
            words << shapes::colourId(s.Colour);
        if (s.Weight == shapes::Weight::Thick)
            words << QStringLiteral("kalin");
        if (s.Dashed)
            words << QStringLiteral("kesik");
        if (s.Arrow)
            words << QStringLiteral("ok");
        if (s.Filled)
            words << QStringLiteral("boyali");
        if (s.Answer)
            words << QStringLiteral("cevap");
        shapesText << words.join(QLatin1Char(' '));
    }
    return shapesText.join(QStringLiteral(" | "));
}

// A page, its document and a drawing tool tied together without a window. run() feeds the tool a
// line of short commands, the tool edits through the document, and shapesNow() reads the outcome
// back from the pages. The tool's settings last for the whole life of a fixture, so each test
// makes its own.
struct Fixture
{
    explicit Fixture(grid::Kind kind, std::vector<Shape> drawn = {})
        : pages{gridPage(kind, std::move(drawn))}
        , document(pages)
        , tool(document)
    {
        // The tool's question for a text is answered at once from the answer member, so no dialog
        // opens. While no "ask:" step has set it, the empty optional stands for a cancelled
        // question. The lambda holds this fixture's address, so the fixture must outlive its use
        // of the tool.
        tool.setTextAsker([this](const QString &, const QString &) { return answer; });
    }

    // A position in lattice steps from the origin point, whole or not, on the sheet in mm.
    QPointF at(const QString &step) const
    {
        // Read as decimal numbers, so a position may lie between lattice points: "0.2,0" is a
        // little beside the origin and tests the snapping. The comma separates u from row, hence
        // the point for decimals.
        const QStringList uv = step.split(QLatin1Char(','));
        return shapes::sheetMm(gridlayers::latticeOf(pages.front().Layers.front()),
                               QPointF(uv.at(0).toDouble(), uv.at(1).toDouble()));
    }

    // Space-separated steps: a tool ("point", "segment", "polygon", "fill", "text", "pen",
    // "eraser", "move", "mark"), a style ("red", "thick", "dashed", "arrow", "answer"), pointer input
    // "p:u,row" / "m:u,row" / "r:u,row", "click:u,row" (press and release), a key ("esc",
    // "enter", "back"), "undo", "redo", or "ask:TEXT" (what the next question is answered).
    void run(const QString &steps)
    {
        // Looked up by the whole word and before the other commands, so no style or key may share
        // a name with a tool.
        static const QMap<QString, DrawingTool::Tool> tools{
            {QStringLiteral("point"), DrawingTool::Tool::Point},   {QStringLiteral("segment"), DrawingTool::Tool::Segment},
            {QStringLiteral("polygon"), DrawingTool::Tool::Polygon}, {QStringLiteral("fill"), DrawingTool::Tool::Fill},
            {QStringLiteral("text"), DrawingTool::Tool::Text},     {QStringLiteral("pen"), DrawingTool::Tool::Pen},
            {QStringLiteral("eraser"), DrawingTool::Tool::Eraser}, {QStringLiteral("move"), DrawingTool::Tool::Move},
            {QStringLiteral("mark"), DrawingTool::Tool::Answer},
        };
        // Spaces part the commands, so a text given with "ask:" cannot contain one.
        for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // All that follows the first colon: "p:0.2,0" gives "0.2,0" and "ask:x=3" gives "x=3".
            // A step without a colon gives an empty string.
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (tools.contains(step))
                tool.setTool(tools.value(step));
            else if (step == QLatin1String("red"))
                tool.setColour(shapes::Colour::Red);
            else if (step == QLatin1String("thick"))
                tool.setWeight(shapes::Weight::Thick);
            else if (step == QLatin1String("dashed"))
                tool.setDashed(true);
            else if (step == QLatin1String("arrow"))
                tool.setArrow(true);
            else if (step == QLatin1String("answer"))
                tool.setAnswer(true);
            else if (step.startsWith(QLatin1String("p:")))
                tool.press(0, at(arg));
            else if (step.startsWith(QLatin1String("m:")))
                tool.move(0, at(arg));
            else if (step.startsWith(QLatin1String("r:")))
                tool.release(0, at(arg));
            else if (step.startsWith(QLatin1String("click:"))) {
                // Press and release at one spot with no move between, which the tools take as a
                // click and not a drag.
                tool.press(0, at(arg));
                tool.release(0, at(arg));
            } else if (step == QLatin1String("esc"))
                tool.key(Qt::Key_Escape);
            else if (step == QLatin1String("enter"))
                tool.key(Qt::Key_Return);
            else if (step == QLatin1String("back"))
                tool.key(Qt::Key_Backspace);
            else if (step == QLatin1String("undo"))
                document.undoStack()->undo();
            else if (step == QLatin1String("redo"))
                document.undoStack()->redo();
            else if (step.startsWith(QLatin1String("ask:")))
                answer = arg;
            else
                qFatal("unknown step %s", qPrintable(step));
        }
    }

    // Only the first layer of the first page is read; a page without layers must not be asked.
    QString shapesNow() const { return describe(pages.front().Layers.front().Shapes); }

    // The order of these members counts, as they are made in this order: the document works on
    // this very vector and the tool on the document. Edits therefore show in pages at once, and on
    // the way out the tool goes first.
    std::vector<PreparedPage> pages;
    PageDocument document;
    DrawingTool tool;
    // Empty means the question is cancelled. Once set by an "ask:" step it answers every later
    // question as well.
    std::optional<QString> answer;
};

// A plain segment in default style, for tests that need a shape on the page without drawing it.
Shape segment(shapes::Step a, shapes::Step b)
{
    Shape s;
    s.Kind = shapes::Kind::Segment;
    s.Points = {a, b};
    return s;
}

} // namespace

// Most tests write the pointer input as text, run it through a Fixture and compare the layer's
// shapes as text too. Those on template pages, worksheets and pages without a lattice build their
// own pages and tool, since the fixture makes one plain grid page. Along with the shapes they
// check the undo stack, which must gain one step for each edit and none for input that was refused
// or came to nothing.
class TestDrawingTool : public QObject
{
    Q_OBJECT
private slots:
    // In these positions u counts half squares and row whole ones. On square paper a point
    // therefore snaps to an even u; on the triangular lattice u and row are both even or both odd,
    // as every other row is shifted by half a unit.
    void inputMakesShapes_data()
    {
        QTest::addColumn<grid::Kind>("kind");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shapes");
        QTest::addColumn<QString>("measure");   // found in the status text; empty: none shown

        const grid::Kind square = grid::Kind::Square;
        const grid::Kind iso = grid::Kind::Isometric;
        // 0.6 along u is nearer 0 than 2, and 1.3 is nearer 2; -3.2 goes to -4 and row -1.6 to -2.
        // No coordinate is merely rounded to the next whole number, which would give an odd u.
        QTest::newRow("points labelled in turn, snapped") << square << "point click:0.6,0.4 click:1.3,0.7 click:-3.2,-1.6"
                                                          << "nokta A 0,0 | nokta B 2,1 | nokta C -4,-2" << "";
        // The second click snaps onto the point already there, so it asks for a new label rather
        // than adding a second point. The first click needs no answer, as "ask:" comes after it.
        QTest::newRow("a point's label changed where it stands") << square << "point click:0,0 ask:P click:0.2,0.1"
                                                                 << "nokta P 0,0" << "";
        QTest::newRow("segment by dragging, its exact length")
            << square << "segment p:0,0 m:2,1 m:4,2 r:4,2" << "parca 0,0 4,2" << "2√2 birim";
        QTest::newRow("segment by two clicks") << square << "segment click:0,0 m:2,0 click:6,0" << "parca 0,0 6,0"
                                               << "3 birim";
        // The first click only sets the start, so the shape is still in progress and the page
        // stays empty.
        QTest::newRow("a click alone draws no segment") << square << "segment click:0,0" << "" << "";
        // The styles are set before the segment and all have to reach it. From 0,0 to 2,2 is one
        // square along and two down the rows: √(1 + 4) = √5.
        QTest::newRow("segment styles") << square << "red thick dashed arrow answer segment p:0,0 r:2,2"
                                        << "parca 0,0 2,2 kirmizi kalin kesik ok cevap" << "√5 birim";
        // The last click is a little off and snaps back to 0,0, which closes the polygon. The
        // first vertex is not stored twice.
        QTest::newRow("polygon closes on its first vertex")
            << square << "polygon click:0,0 click:4,0 click:4,2 click:0.1,0.1" << "cokgen 0,0 4,0 4,2"
            << "Alan: 2 birim kare";
        // Two units by four rows, 8 unit squares; Enter joins the last vertex to the first without
        // a click there.
        QTest::newRow("polygon closed by Enter") << square << "polygon click:0,0 click:4,0 click:4,4 click:0,4 enter"
                                                 << "cokgen 0,0 4,0 4,4 0,4" << "Alan: 8 birim kare";
        // Neither the click on the first vertex nor Enter may close a polygon of two corners. It
        // stays in progress, so its measure so far, 4 half steps or 2 units, is still shown.
        QTest::newRow("two vertices do not close") << square << "polygon click:0,0 click:4,0 click:0,0 enter" << ""
                                                   << "2 birim";
        QTest::newRow("Esc drops the polygon") << square << "polygon click:0,0 click:4,0 click:4,4 esc" << "" << "";
        // The corner at 8,8 is taken back before the polygon is closed, and the next click goes on
        // from 4,0 as if it had never been set.
        QTest::newRow("Backspace takes back a vertex")
            << square << "polygon click:0,0 click:4,0 click:8,8 back click:4,4 click:0,0" << "cokgen 0,0 4,0 4,4" << "";
        // The smallest triangle of the lattice, one unit on each side; areas here are counted in
        // such triangles and not in squares.
        QTest::newRow("polygon on the triangular lattice: unit triangles")
            << iso << "polygon click:0,0 click:2,0 click:1,1 click:0,0" << "cokgen 0,0 2,0 1,1" << "1 birim üçgen";
        // Rows are √3/2 of a unit apart, so 3,1 lies 1.5 along and √3/2 up: √(2.25 + 0.75) = √3.
        QTest::newRow("triangular segment") << iso << "segment p:0,0 r:3,1" << "parca 0,0 3,1" << "√3 birim";
        // On hexagons a step is a side: from a centre, a corner is two half steps along, and a
        // hexagon is six unit triangles.
        const grid::Kind hexagons = grid::Kind::Hexagons;
        QTest::newRow("hexagon: centre to corner") << hexagons << "segment p:0,0 r:2,0" << "parca 0,0 2,0" << "1 birim";
        QTest::newRow("hexagon: one whole hexagon")
            << hexagons << "polygon click:2,0 click:1,1 click:-1,1 click:-2,0 click:-1,-1 click:1,-1 enter"
            << "cokgen 2,0 1,1 -1,1 -2,0 -1,-1 1,-1" << "6 birim üçgen";
        // The four clicks make one undo step, so a single undo takes the whole polygon away and
        // not just a corner.
        QTest::newRow("undo and redo a polygon") << square << "polygon click:0,0 click:4,0 click:4,2 click:0,0 undo"
                                                 << "" << "";
        // Two points are undone and one redone, so only the first returns, with the label it had.
        QTest::newRow("redo") << square << "point click:0,0 click:2,0 undo undo redo" << "nokta A 0,0" << "";
        // The press lies at the middle of the segment from 4,0 to 8,0, a tenth of a row off: a
        // shape is hit along its line and not only at its ends.
        QTest::newRow("eraser takes the shape under the pointer")
            << square << "point click:0,0 segment p:4,0 r:8,0 eraser click:6,0.1" << "nokta A 0,0" << "";
        // Half a square along and one row away from the point is too far to hit it, so nothing is
        // erased.
        QTest::newRow("eraser beside every shape") << square << "point click:0,0 eraser click:1,1" << "nokta A 0,0"
                                                   << "";
        QTest::newRow("erase and undo") << square << "point click:0,0 eraser click:0,0 undo" << "nokta A 0,0" << "";
        // What counts is the way from press to release, 0.2,0 to 4.2,2, which is 4,2 in whole
        // steps; both ends move by it. Being grabbed off the lattice leaves no remainder in the
        // shape.
        QTest::newRow("move by whole lattice steps") << square << "segment p:0,0 r:2,0 move p:0.2,0 m:2,1 r:4.2,2"
                                                     << "parca 4,2 6,2" << "";
        // 1.1,1 becomes 1,1 and not 2,1: a move has to change u and row by amounts that are both
        // even or both odd, or the shape would land between lattice points.
        QTest::newRow("move on the triangular lattice keeps rows' parity")
            << iso << "point click:0,0 move p:0,0 r:1.1,1" << "nokta A 1,1" << "";
        // At u = 6 the slanted side is at row 3, so 6,1 is inside. The polygon was drawn in black
        // before red was chosen, so the fill gives it the present colour together with the tint.
        QTest::newRow("fill a polygon where it is pressed")
            << square << "polygon click:0,0 click:8,0 click:8,4 click:0,0 red fill click:6,1"
            << "cokgen 0,0 8,0 8,4 kirmizi boyali" << "";
        QTest::newRow("fill again takes the tint off")
            << square << "polygon click:0,0 click:8,0 click:8,4 click:0,0 fill click:6,1 click:6,1"
            << "cokgen 0,0 8,0 8,4" << "";
        // The press is near the segment only; the point at 0,2 must stay as it is, which shows
        // that marking touches one shape.
        QTest::newRow("a shape marked as an answer") << square << "segment p:0,0 r:4,0 point click:0,2 mark click:2,0.1"
                                                     << "parca 0,0 4,0 cevap | nokta A 0,2" << "";
        QTest::newRow("marked twice: no answer") << square << "point click:0,0 mark click:0,0 click:0,0" << "nokta A 0,0"
                                                 << "";
        QTest::newRow("a text label") << square << "text ask:x=3 click:2.2,1" << "yazi x=3 2,1" << "";
        // No answer has been set, so the question counts as cancelled and no label without text is
        // left behind.
        QTest::newRow("a text label asked and cancelled") << square << "text click:2,1" << "" << "";
        // One point for the press, one for each of the two moves and one for the release make
        // four.
        QTest::newRow("freehand stroke, not snapped") << square << "pen p:0,0 m:0.7,0.3 m:1.5,0.9 r:2.6,1.4"
                                                      << "kalem 4" << "";
    }

    // Compares the shapes left on the page first, then the status text. A row with an empty
    // measure passes if no text is shown, or if the tool is no longer busy, since what is shown
    // after a finished shape is then not the row's concern.
    void inputMakesShapes()
    {
        QFETCH(grid::Kind, kind);
        QFETCH(QString, steps);
        Fixture f(kind);
        f.run(steps);
        // QTEST takes the expected value from the data column of that name.
        QTEST(f.shapesNow(), "shapes");
        QFETCH(QString, measure);
        if (measure.isEmpty())
            QVERIFY2(f.tool.measureText().isEmpty() || !f.tool.busy(), qPrintable(f.tool.measureText()));
        else
            QVERIFY2(f.tool.measureText().contains(measure), qPrintable(f.tool.measureText()));
    }

    void eachEditIsOneNamedStep()
    {
        Fixture f(grid::Kind::Square);
        // Three edits, one for each tool; choosing a tool must not count as a step of its own.
        f.run(QStringLiteral("point click:0,0 segment p:0,0 r:2,0 eraser click:0,0"));
        QCOMPARE(f.document.undoStack()->count(), 3);
        QCOMPARE(f.document.undoStack()->text(0), QStringLiteral("Nokta ekle"));
        QCOMPARE(f.document.undoStack()->text(1), QStringLiteral("Doğru parçası ekle"));
        QCOMPARE(f.document.undoStack()->text(2), QStringLiteral("Şekli sil"));
        QVERIFY(f.document.isModified());
        // The document has to say what kind of edit is unsaved, not just that there is one.
        QVERIFY(f.document.unsavedEdits().testFlag(PageDocument::Edit::Drawing));
        // The drawn objects follow the shapes: a point's dot and label, a segment's line.
        QVERIFY(!f.pages.front().Layers.front().Over.empty());
        // Back to the start: with every step undone, the page counts as unmodified again and the
        // objects drawn for the shapes are gone with them.
        f.run(QStringLiteral("undo undo undo"));
        QVERIFY(!f.document.isModified());
        QVERIFY(f.pages.front().Layers.front().Over.empty());
    }

    void shapeInProgressShownAndDroppedByUndo()
    {
        Fixture f(grid::Kind::Square);
        // Two corners are fixed by clicks and the third position is only the pointer's, yet the
        // sketch shows all three, the last one under the pointer.
        f.run(QStringLiteral("point click:0,0 polygon click:0,0 click:4,0 m:4,2"));
        DrawingTool::Sketch sketch = f.tool.sketch();
        QCOMPARE(sketch.page, 0);
        QCOMPARE(int(sketch.pointsMm.size()), 3);
        QCOMPARE(sketch.pointsMm.back(), f.at(QStringLiteral("4,2")));
        // The third corner is fixed and the pointer goes back over the first, without pressing.
        // The sketch shows itself closed already, so the user sees what a click there would do.
        f.run(QStringLiteral("click:4,2 m:0,0"));
        QVERIFY(f.tool.sketch().closed);
        // Undo changes the page under the polygon: it is dropped, not drawn onto a changed layer.
        QSignalSpy changed(&f.tool, &DrawingTool::sketchChanged);
        // The undo goes to the document's stack and not to the tool, which has to notice the
        // change by itself. It takes away point A; the polygon never was on the stack, so the page
        // ends up empty.
        f.run(QStringLiteral("undo"));
        QVERIFY(!f.tool.busy());
        // Page -1 means there is no sketch to draw.
        QCOMPARE(f.tool.sketch().page, -1);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(f.shapesNow(), QString());
    }

    void offTheGridNothingHappens()
    {
        Fixture f(grid::Kind::Square);
        // The sheet's corner lies in the margin, off the lattice.
        f.tool.setTool(DrawingTool::Tool::Point);
        // One millimetre from both edges of the sheet. The tool must not pull such a press to the
        // nearest lattice point.
        f.tool.press(0, QPointF(1, 1));
        f.tool.release(0, QPointF(1, 1));
        f.tool.setTool(DrawingTool::Tool::Segment);
        // Pressed and not released: had the segment been started, the tool would now be busy.
        f.tool.press(0, QPointF(1, 1));
        QVERIFY(!f.tool.busy());
        QCOMPARE(f.document.undoStack()->count(), 0);
    }

    void thePointerShowsWhereAClickLands()
    {
        Fixture f(grid::Kind::Square);
        // A move with nothing pressed. The sketch is the single point where a click would land, so
        // 1.3,0.7 shows 2,1.
        f.run(QStringLiteral("point m:1.3,0.7"));
        DrawingTool::Sketch sketch = f.tool.sketch();
        QCOMPARE(sketch.page, 0);
        QCOMPARE(sketch.pointsMm, std::vector<QPointF>{f.at(QStringLiteral("2,1"))});
        // Off the sheet's lattice, and for the eraser, nothing.
        f.tool.move(0, QPointF(1, 1));
        // The mark has to go when the pointer leaves the lattice, and not stay at the last point
        // it showed.
        QCOMPARE(f.tool.sketch().page, -1);
        f.run(QStringLiteral("eraser m:2,1"));
        QCOMPARE(f.tool.sketch().page, -1);
        QVERIFY(f.tool.measureText().isEmpty());
    }

    void answersAreMarkedWhereTheyLie()
    {
        Fixture f(grid::Kind::Square);
        f.run(QStringLiteral("point click:0,0 answer polygon click:0,0 click:4,0 click:4,2 click:0,0"));
        // The point was drawn before the answer style was set, so the polygon alone is listed. Its
        // outline is in millimetres on the sheet, one entry for each corner and none for the
        // closing click.
        const auto answers = f.tool.answersMm(0);
        QCOMPARE(int(answers.size()), 1);
        QCOMPARE(answers.front().first, (std::vector<QPointF>{f.at(QStringLiteral("0,0")), f.at(QStringLiteral("4,0")),
                                                              f.at(QStringLiteral("4,2"))}));
        QVERIFY(answers.front().second);
        // The point drawn first lies under the polygon's corner: the topmost shape is the one taken.
        f.run(QStringLiteral("mark click:0,0"));
        // Both shapes touch 0,0. The polygon is on top, and as it was an answer already, marking
        // it takes the mark off; had the point been taken, two answers would be listed here.
        QVERIFY(f.tool.answersMm(0).empty());
        QCOMPARE(f.shapesNow(), QStringLiteral("nokta A 0,0 | cokgen 0,0 4,0 4,2"));
    }

    void anotherToolDropsTheShapeInProgress()
    {
        Fixture f(grid::Kind::Square);
        f.run(QStringLiteral("polygon click:0,0 click:4,0 click:4,4 segment"));
        QVERIFY(!f.tool.busy());
        QCOMPARE(f.tool.sketch().page, -1);
        // These clicks have to start a new segment. If the polygon's corners were still kept, they
        // would join on to it.
        f.run(QStringLiteral("click:0,0 click:4,0"));
        QCOMPARE(f.shapesNow(), QStringLiteral("parca 0,0 4,0"));
    }

    void aPageWithoutAGridSaysWhy()
    {
        PreparedPage plain = gridPage(grid::Kind::Square);
        // The layer is what carries the lattice; without it the page has no grid to draw on.
        plain.Layers.clear();
        std::vector<PreparedPage> pages{plain};
        PageDocument document(pages);
        DrawingTool tool(document);
        QSignalSpy refused(&tool, &DrawingTool::refused);
        tool.press(0, QPointF(100, 100));
        tool.release(0, QPointF(100, 100));
        // Press and release together are one attempt, so the reason is given once and not for each
        // event.
        QCOMPARE(refused.count(), 1);
        QVERIFY(refused.front().front().toString().contains(QStringLiteral("ızgara yok")));
        QCOMPARE(document.undoStack()->count(), 0);
    }

    // Polar and logarithmic paper have no lattice a shape can keep: every tool says so and nothing
    // is drawn.
    void gridsWithoutALatticeSayWhy_data()
    {
        QTest::addColumn<grid::Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("kutupsal") << grid::Kind::Polar << "Kutupsal";
        QTest::newRow("logaritmik") << grid::Kind::Logarithmic << "Logaritmik";
    }
    void gridsWithoutALatticeSayWhy()
    {
        QFETCH(grid::Kind, kind);
        QFETCH(QString, title);
        std::vector<PreparedPage> pages{gridPage(kind)};
        PageDocument document(pages);
        DrawingTool tool(document);
        QSignalSpy refused(&tool, &DrawingTool::refused);
        // The middle of an A4 sheet, 210 / 2 by 297 / 2 mm, well inside the grid: the refusal
        // comes from the kind of paper and not from the place.
        const QPointF middle(105, 148.5);
        // A point, a dragged line and a freehand stroke. The pen does not snap, but it is refused
        // with the others, as its stroke would have no lattice to be kept on.
        for (DrawingTool::Tool t : {DrawingTool::Tool::Point, DrawingTool::Tool::Segment, DrawingTool::Tool::Pen}) {
            tool.setTool(t);
            tool.press(0, middle);
            tool.move(0, middle + QPointF(20, 10));
            tool.release(0, middle + QPointF(20, 10));
        }
        // One refusal for each tool, although each of them sends three events.
        QCOMPARE(refused.count(), 3);
        const QString said = refused.front().front().toString();
        QVERIFY2(said.contains(QStringLiteral("\"%1\" ızgaraya şekil çizilmez").arg(title)), qPrintable(said));
        QVERIFY(pages.front().Layers.front().Shapes.empty());
        QCOMPARE(document.undoStack()->count(), 0);
        // "Düzenle" says the same as it opens on such a page.
        QCOMPARE(DrawingTool::whyNoDrawing(pages.front()), said);
        // For contrast, a kind that can be drawn on gives an empty reason.
        QVERIFY(DrawingTool::whyNoDrawing(gridPage(grid::Kind::Millimetre)).isEmpty());
    }

    // On a template's page the first drawing adds a layer on the template's own dots, one step
    // to undo with it; the next ones go on that layer; the dots themselves never change.
    void drawsOnATemplatesDots_data()
    {
        // The rows name the template. The segment from 0,0 to 4,2 is 2 units along and 2 rows
        // high, which makes √(4 + 4) = 2√2 on squares and √(4 + 3) = √7 on triangles.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("measure");   // of the segment from 0,0 to 4,2
        QTest::newRow("kare") << "kare" << "2√2 birim ≈ 2,83 birim = 2,25 cm";
        // Rows closer than a regular lattice's: the centimetres measured on the sheet.
        QTest::newRow("izometrik-eksen") << "izometrik-eksen" << "√7 birim ≈ 2,65 birim = 1,91 cm";
    }
    void drawsOnATemplatesDots()
    {
        QFETCH(QString, id);
        QFETCH(QString, measure);
        // Kept unchanged as the page to compare with; the document works on a copy in the vector.
        const PreparedPage plain
            = preparePage(templates::buildPage(QLatin1String(templates::find(id)->component)));
        std::vector<PreparedPage> pages{plain};
        PageDocument document(pages);
        DrawingTool tool(document);
        QSignalSpy refused(&tool, &DrawingTool::refused);
        // Worked out from the page's origin, because the page has no layer yet to take a lattice
        // from. The template must have a lattice, as the value is read without a check.
        const grid::Lattice lattice = *templates::lattice(id, gridlayers::pageOriginMm(plain));
        // Each position is 0.8 mm and -0.6 mm beside its lattice point, 1 mm in all, so the clean
        // steps expected below can only come from snapping.
        const auto at = [&](int u, int row) { return shapes::sheetMm(lattice, QPointF(u, row)) + QPointF(0.8, -0.6); };
        tool.setTool(DrawingTool::Tool::Segment);
        tool.press(0, at(0, 0));
        tool.move(0, at(4, 2));
        QCOMPARE(tool.sketch().pointsMm.size(), std::size_t(2));
        // The far end of the sketch lies on the lattice point and not under the pointer, before
        // anything is on the page.
        QCOMPARE(tool.sketch().pointsMm.back(), shapes::sheetMm(lattice, QPointF(4, 2)));
        tool.release(0, at(4, 2));
        QCOMPARE(tool.measureText(), measure);
        QCOMPARE(refused.count(), 0);
        QCOMPARE(pages.front().Layers.size(), std::size_t(1));
        // Valid only until the layers change, so after the second drawing the layer is looked up
        // anew.
        const GridLayer &layer = pages.front().Layers.front();
        QCOMPARE(layer.Template, id);
        QCOMPARE(describe(layer.Shapes), QStringLiteral("parca 0,0 4,2"));
        // The template's own objects are the same as before: the drawing lives in the layer added
        // beside them.
        QCOMPARE(pages.front().Objects, plain.Objects);
        tool.setTool(DrawingTool::Tool::Point);
        tool.press(0, at(-2, 0));
        tool.release(0, at(-2, 0));
        QCOMPARE(pages.front().Layers.size(), std::size_t(1));
        QCOMPARE(describe(pages.front().Layers.front().Shapes), QStringLiteral("parca 0,0 4,2 | nokta A -2,0"));
        // Two drawings, two steps: adding the layer is part of the first and has no step of its
        // own, or undo would stop at an empty layer.
        QCOMPARE(document.undoStack()->count(), 2);
        document.undoStack()->undo();
        document.undoStack()->undo();
        // Undoing the first drawing takes its layer away as well, which leaves the page equal to
        // the one it started from.
        QCOMPARE(pages.front(), plain);
        document.undoStack()->redo();
        // Redo brings back the layer together with the segment; the point waits for a second redo.
        QCOMPARE(describe(pages.front().Layers.front().Shapes), QStringLiteral("parca 0,0 4,2"));
    }

    // The blank page has no dots: the tool says so, as on any page without a grid.
    void theBlankTemplateSaysWhy()
    {
        std::vector<PreparedPage> pages{preparePage(templates::buildPage(QStringLiteral("frxReport5")))};
        PageDocument document(pages);
        DrawingTool tool(document);
        QSignalSpy refused(&tool, &DrawingTool::refused);
        tool.press(0, QPointF(50, 50));
        tool.release(0, QPointF(50, 50));
        QCOMPARE(refused.count(), 1);
        // A refused press must not leave an empty layer behind on the page.
        QVERIFY(pages.front().Layers.empty());
    }

    // Page setup moves a template's dots with the margins, and the drawing with them; the grid
    // settings put a grid in place of the dots and keep the drawing, the same steps from the origin.
    void aTemplatesDrawingFollowsThePage()
    {
        PreparedPage page = preparePage(templates::buildPage(QStringLiteral("frxReport1")));
        Result<GridLayer> layer = gridlayers::templateLayer(QStringLiteral("kare"), page);
        QVERIFY(layer);
        GridLayer drawn = std::move(layer).value();
        drawn.Shapes = {segment({0, 0}, {4, 2})};
        // Makes the drawn objects from the shapes, so it comes after the shapes are set and before
        // the layer is copied into the page.
        gridlayers::buildShapes(drawn, page);
        page.Layers.push_back(drawn);

        // Starts from the page's own paper settings, so the left margin is the one thing that
        // changes.
        papersettings::PaperChoice choice = papersettings::choiceOf(page);
        choice.leftMargin += 4;
        const Result<PreparedPage> moved = gridpages::withPaper(page, choice);
        QVERIFY2(moved, moved ? "" : qPrintable(moved.error()));
        // The objects keep their own coordinates: the margin carries them along, and only the
        // lattice's place on the sheet has to be 4 mm further right.
        QCOMPARE(moved->Objects, page.Objects);
        QCOMPARE(moved->Layers.front().Shapes, drawn.Shapes);
        QCOMPARE(gridlayers::latticeOf(moved->Layers.front()).left, gridlayers::latticeOf(drawn).left + 4);

        grid::Description d;
        d.pitchMm = 10;
        // With the numbers off, the one object expected in Over below is the segment's line.
        d.numbers = false;
        const Result<PreparedPage> gridded = gridpages::generated(d, page);
        QVERIFY2(gridded, gridded ? "" : qPrintable(gridded.error()));
        QCOMPARE(gridded->Layers.size(), std::size_t(1));
        QVERIFY(!gridlayers::isTemplate(gridded->Layers.front()));
        // The steps from the origin are kept and not the millimetres, so on the new 10 mm grid the
        // segment has another size on paper but joins the same lattice points.
        QCOMPARE(gridded->Layers.front().Shapes, drawn.Shapes);
        QCOMPARE(gridded->Layers.front().Over.size(), std::size_t(1));
    }

    void movedOffTheLatticeStaysPut()
    {
        Fixture f(grid::Kind::Square, {segment({0, 0}, {2, 0})});
        const grid::Lattice lattice = gridlayers::latticeOf(f.pages.front().Layers.front());
        // The last u of the lattice, counted from the origin as the steps are. Moving the segment
        // that far would put its other end two steps beyond the edge.
        const QString right = QStringLiteral("%1,0").arg(lattice.lastU() - lattice.originU);
        // Grabbed at its left end and dragged to the lattice's right edge: its right end would lie past it.
        f.run(QStringLiteral("move p:0,0 r:") + right);
        // The move is given up as a whole: the segment is neither shortened nor stopped at the
        // edge, and no step is added for undo.
        QCOMPARE(f.shapesNow(), QStringLiteral("parca 0,0 2,0"));
        QCOMPARE(f.document.undoStack()->count(), 0);
        QVERIFY(!f.tool.busy());
    }

    void drawingsStayOnTheirPanelWhenTheWorksheetIsRebuilt()
    {
        worksheet::Design design;
        design.grid.kind = grid::Kind::Square;
        design.grid.pitchMm = 5;
        design.layout = worksheet::Layout::Range;
        design.range = {-5, 5, -5, 5};
        Result<std::vector<PreparedPage>> sheets = worksheet::build(design);
        QVERIFY2(sheets, qPrintable(sheets.error()));
        // The test draws on the second panel, so a design that gave a single one would be of no
        // use here.
        QVERIFY(sheets->front().Layers.size() >= 2);
        // A triangle drawn on the second panel of the sheet.
        std::vector<PreparedPage> pages = std::move(sheets).value();
        // The document edits this vector in place, which is why the shapes can be read from pages
        // below.
        PageDocument document(pages);
        DrawingTool tool(document);
        tool.setTool(DrawingTool::Tool::Polygon);
        // Each panel has a lattice with its own origin. The steps are turned into millimetres with
        // the second panel's, so the presses land there, and 0,0 is that panel's origin and not
        // the sheet's.
        const grid::Lattice panel = gridlayers::latticeOf(pages.front().Layers[1]);
        for (const QPointF step : {QPointF(0, 0), QPointF(4, 0), QPointF(4, -2), QPointF(0, 0)}) {
            tool.press(0, shapes::sheetMm(panel, step));
            tool.release(0, shapes::sheetMm(panel, step));
        }
        QCOMPARE(int(pages.front().Layers[1].Shapes.size()), 1);
        // A copy, to compare with the sheet that is laid out anew.
        const Shape drawn = pages.front().Layers[1].Shapes.front();

        // Page setup lays the worksheet out anew on A5 landscape: the triangle is on the same panel,
        // at the same lattice points, and drawn there.
        papersettings::PaperChoice choice;
        choice.paperSize = paper::kA5;
        choice.orientation = PrinterOrientation::poLandscape;
        Result<std::vector<PreparedPage>> laid = gridpages::withPaper(pages, choice);
        QVERIFY2(laid, qPrintable(laid.error()));
        const PreparedPage &sheet = laid->front();
        QVERIFY(sheet.Layers.size() >= 2);
        // The same Id on both sheets tells that this is the same panel, though its place and the
        // paper have changed.
        QCOMPARE(sheet.Layers[1].Id, pages.front().Layers[1].Id);
        // Equal down to the lattice steps, as nothing in a shape depends on where its panel lies
        // on the sheet.
        QCOMPARE(sheet.Layers[1].Shapes, std::vector<Shape>{drawn});
        QVERIFY(!sheet.Layers[1].Over.empty());
        // The drawing may not show up on the first panel as well, which would happen if shapes
        // were handed on by sheet and not by panel.
        QVERIFY(sheet.Layers[0].Shapes.empty());
    }

    void fullPageRefusesAnotherShape()
    {
        // Exactly as many shapes as a page may hold, so the limit itself is allowed and the next
        // shape is the first one refused.
        std::vector<Shape> many(shapes::kMaxShapesPerPage, segment({0, 0}, {2, 0}));
        Fixture f(grid::Kind::Square, std::move(many));
        QSignalSpy refused(&f.tool, &DrawingTool::refused);
        f.run(QStringLiteral("point click:0,0"));
        QCOMPARE(refused.count(), 1);
        // The message has to name the limit, so that the user learns why the click did nothing.
        QVERIFY(refused.front().front().toString().contains(QString::number(shapes::kMaxShapesPerPage)));
        QCOMPARE(f.document.undoStack()->count(), 0);
    }
};

QTEST_MAIN(TestDrawingTool)
#include "tst_drawingtool.moc"
