// The preview's page document: edits that go on the undo stack, the saved state, the selection
// and the signals the view follows, and what lies at a point of a sheet. No window.
#include "gridpages.h"
#include "pagedocument.h"
#include "paper.h"
#include "templates.h"
#include "units.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Pages told apart by the template they come from: "A" is frxReport1's page, "B" frxReport2's ...
const char *const kLetters = "ABCDE";

// Expects one of the letters in kLetters; front() needs the prepared report to have at least one
// page. The page is returned by value, since the report that holds it is destroyed when this
// function ends.
PreparedPage templatePage(char letter)
{
    // The letter's distance from 'A' plus one gives the number: 'C' is 2 + 1, so "frxReport3".
    const QString component = QStringLiteral("frxReport%1").arg(int(letter - 'A') + 1);
    std::unique_ptr<TfrxReport> report(templates::createReport(component));
    report->PrepareReport(true);
    return report->PreparedPages().front();
}

// An empty string gives no pages, and a repeated letter gives equal pages.
std::vector<PreparedPage> pagesOf(const QString &letters)
{
    std::vector<PreparedPage> pages;
    for (const QChar letter : letters)
        pages.push_back(templatePage(char(letter.unicode())));
    return pages;
}

// "A B5": each page's template letter, "5" after it when the page lies on A5.
QString describe(const std::vector<PreparedPage> &pages)
{
    QStringList words;
    for (const PreparedPage &page : pages) {
        QString word = QStringLiteral("?");
        // Each candidate page is built afresh and compared by its Objects alone, so a page moved
        // to other paper still finds its letter as long as its objects stay the same. A page that
        // matches no template stays "?".
        for (const char *l = kLetters; *l; ++l)
            if (templatePage(*l).Objects == page.Objects)
                word = QString(QLatin1Char(*l));
        if (page.PaperSize == paper::kA5)
            word += QLatin1Char('5');
        words << word;
    }
    return words.join(QLatin1Char(' '));
}

// The order of the words is fixed here and does not follow the order of the edits: "paper grid1:D"
// is still expected as "grid,paper". With no flag set the result is an empty string.
QString describe(PageDocument::Edits edits)
{
    QStringList words;
    if (edits.testFlag(PageDocument::Edit::Grid))
        words << QStringLiteral("grid");
    if (edits.testFlag(PageDocument::Edit::Paper))
        words << QStringLiteral("paper");
    if (edits.testFlag(PageDocument::Edit::Worksheet))
        words << QStringLiteral("worksheet");
    return words.join(QLatin1Char(','));
}

papersettings::PaperChoice a5()
{
    papersettings::PaperChoice choice;
    choice.paperSize = paper::kA5;
    return choice;
}

// One step of an edit sequence: "grid1:C" (page 1 replaced by C's page), "sheets:XYZ" (every page
// replaced), "paper" (page setup: A5), "undo", "redo", "save", "export", "open:E" (a file opened).
void run(PageDocument &document, const QString &step)
{
    // The step is read by position: in "grid1:C" character 4 is the page index and character 6 the
    // letter, so the index must be a single digit.
    if (step.startsWith(QLatin1String("grid"))) {
        const int index = step.mid(4, 1).toInt();
        // The current shownPages() is handed back, so the step changes the page and leaves the
        // name alone. The result is not checked here, because rows such as "grid0:A" expect that
        // no step is made.
        document.replacePage(index, templatePage(char(step.at(6).unicode())), PageDocument::Edit::Grid,
                             document.shownPages());
    } else if (step.startsWith(QLatin1String("sheets:"))) {
        document.replaceAll(pagesOf(step.mid(7)), PageDocument::Edit::Worksheet, document.shownPages());
    } else if (step == QLatin1String("paper")) {
        // This fails on an error, not on a paper change that had nothing to do. As in any helper,
        // a failing QVERIFY returns from run() alone, so the caller has to look at
        // currentTestFailed().
        QVERIFY(document.changePaper(a5()));
    } else if (step == QLatin1String("undo")) {
        // QUndoStack ignores undo() at the bottom of the stack and redo() at the top, so a row may
        // ask for more than there is.
        document.undoStack()->undo();
    } else if (step == QLatin1String("redo")) {
        document.undoStack()->redo();
    } else if (step == QLatin1String("save")) {
        document.markSaved(QStringLiteral("/tmp/ödev.noktavan"));
    } else if (step == QLatin1String("export")) {
        document.markExported();
    } else if (step.startsWith(QLatin1String("open:"))) {
        document.reset(pagesOf(step.mid(5)), ShownPages());
    } else {
        // A mistyped step in a data row fails the test instead of being skipped silently.
        QFAIL(qPrintable(step));
    }
}
} // namespace

// Each test slot builds its own page vector and document, so no state passes from one test to the
// next. The two _data slots fill the rows that the slots of the same name fetch.
class TestPageDocument : public QObject
{
    Q_OBJECT
private slots:
    void undoRedoSequences_data();
    void undoRedoSequences();
    void signalsTellTheView();
    void undoRestoresNameAndSelection();
    void recoveredPagesAreUnsaved();
    void refusedPaperChangesNothing();
    void hitAt_data();
    void hitAt();
};

void TestPageDocument::undoRedoSequences_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<bool>("canRedo");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("unsaved");   // what the question before closing names
    // Every row starts on the pages "A B", as shown from a file: nothing unsaved.
    QTest::newRow("nothing done") << "" << "A B" << false << false << false << "";
    QTest::newRow("one grid change") << "grid0:C" << "C B" << true << false << true << "grid";
    QTest::newRow("undone") << "grid0:C undo" << "A B" << false << true << false << "";
    QTest::newRow("undone, redone") << "grid0:C undo redo" << "C B" << true << false << true << "grid";
    QTest::newRow("undo with nothing to undo") << "undo undo" << "A B" << false << false << false << "";
    QTest::newRow("redo with nothing to redo") << "grid0:C redo" << "C B" << true << false << true << "grid";
    QTest::newRow("two steps, one undone") << "grid0:C paper undo" << "C B" << true << true << true << "grid";
    // Page setup reaches every page, not just the one changed before it, hence the 5 on both.
    QTest::newRow("grid then paper") << "grid0:C paper" << "C5 B5" << true << false << true << "grid,paper";
    // A replaced page brings its own paper with it: D comes on A4 and loses the 5, while page 0
    // stays on A5.
    QTest::newRow("paper then a grid page on A4") << "paper grid1:D" << "A5 D" << true << false << true << "grid,paper";
    QTest::newRow("both undone") << "paper grid1:D undo undo" << "A B" << false << true << false << "";
    QTest::newRow("worksheet replaces every page") << "sheets:CDE" << "C D E" << true << false << true << "worksheet";
    QTest::newRow("worksheet undone: both pages back") << "sheets:CDE undo" << "A B" << false << true << false << "";
    QTest::newRow("worksheet over a grid change, undone") << "grid1:C sheets:DE undo" << "A C" << true << true << true << "grid";
    QTest::newRow("the same page again is no step") << "grid0:A" << "A B" << false << false << false << "";
    QTest::newRow("the same sheets again are no step") << "sheets:AB" << "A B" << false << false << false << "";
    QTest::newRow("saved") << "grid0:C save" << "C B" << true << false << false << "";
    // The saved state lies one step ahead here. The edit between it and the shown pages still
    // counts as unsaved, although nothing is left to undo.
    QTest::newRow("undone past the save: unsaved") << "grid0:C save undo" << "A B" << false << true << true << "grid";
    QTest::newRow("redone to the save: saved again") << "grid0:C save undo redo" << "C B" << true << false << false << "";
    // The grid change was saved, so only the paper change made after the save is named.
    QTest::newRow("saved, then changed") << "grid0:C save paper" << "C5 B5" << true << false << true << "paper";
    QTest::newRow("a new step drops what was undone") << "grid0:C undo grid1:D" << "A D" << true << false << true << "grid";
    // The save was made on "C B". Undoing that step and then making a new one discards it, so no
    // undo or redo can lead back to what was saved.
    QTest::newRow("saved state out of reach") << "grid0:C save undo grid1:D" << "A D" << true << false << true << "grid";
    // The start "A B" is not the saved "C B" either, so the document stays modified with an empty
    // undo side.
    QTest::newRow("out of reach even undone to the start") << "grid0:C save undo grid1:D undo" << "A B" << false << true << true << "grid";
    QTest::newRow("exported counts as kept") << "grid0:C export" << "C B" << true << false << false << "";
    QTest::newRow("opening a file clears the history") << "grid0:C paper open:E" << "E" << false << false << false << "";
    // Undo stops at the opened pages "D E"; the change made to the earlier pages is gone.
    QTest::newRow("changes after opening") << "grid0:C open:DE grid1:A undo" << "D E" << false << true << false << "";
    // No limit in a session: a long evening of changes undone to the first page.
    QStringList many;
    // The letters alternate because replacing a page by an equal one makes no step. Even i gives D
    // and odd i gives C, so the last one, i = 149, leaves "C B".
    for (int i = 0; i < 150; ++i)
        many << (i % 2 ? QStringLiteral("grid0:C") : QStringLiteral("grid0:D"));
    QStringList back = many;
    for (int i = 0; i < 150; ++i)
        back << QStringLiteral("undo");
    QTest::newRow("150 steps undone") << back.join(QLatin1Char(' ')) << "A B" << false << true << false << "";
    QTest::newRow("150 steps") << many.join(QLatin1Char(' ')) << "C B" << true << false << true << "grid";
}

void TestPageDocument::undoRedoSequences()
{
    QFETCH(QString, steps);
    QFETCH(QString, pages);
    QFETCH(bool, canUndo);
    QFETCH(bool, canRedo);
    QFETCH(bool, modified);
    QFETCH(QString, unsaved);
    // The document works on this vector in place, as the comparison with storage below shows. It
    // is declared first so that it outlives the document.
    std::vector<PreparedPage> storage = pagesOf(QStringLiteral("AB"));
    PageDocument document(storage);
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        run(document, step);
        // Stops here when a step failed inside run(); otherwise the remaining steps would go on
        // from a wrong state.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(describe(document.pages()), pages);
    QVERIFY(storage == document.pages());   // the report's pages are what is shown
    QCOMPARE(document.undoStack()->canUndo(), canUndo);
    QCOMPARE(document.undoStack()->canRedo(), canRedo);
    QCOMPARE(document.isModified(), modified);
    QCOMPARE(describe(document.unsavedEdits()), unsaved);
}

// One page changed tells that page; every page replaced tells a reset; the modified state is
// told as it changes.
void TestPageDocument::signalsTellTheView()
{
    std::vector<PreparedPage> storage = pagesOf(QStringLiteral("ABC"));
    PageDocument document(storage);
    // The spies are attached after the document is built, so they count just what the steps below
    // cause.
    QSignalSpy reset(&document, &PageDocument::pagesReset);
    QSignalSpy changed(&document, &PageDocument::pageChanged);
    QSignalSpy modified(&document, &PageDocument::modifiedChanged);
    run(document, QStringLiteral("grid2:D"));
    QCOMPARE(changed.count(), 1);
    // takeFirst() also empties the spy, so the count after the undo is 1 again and not 2.
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.takeFirst().at(0).toBool(), true);
    document.undoStack()->undo();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
    QCOMPARE(modified.takeFirst().at(0).toBool(), false);
    // Three pages become one, which the view hears as a reset.
    run(document, QStringLiteral("sheets:E"));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(document.pageCount(), 1);
    run(document, QStringLiteral("open:AB"));
    QCOMPARE(reset.count(), 2);
    // The worksheet step and the opening may both have left an entry; the last one holds the final
    // state, unmodified.
    QCOMPARE(modified.takeLast().at(0).toBool(), false);
    QVERIFY(!document.undoStack()->canUndo());
}

// The name and the selection go back and forth with the pages.
void TestPageDocument::undoRestoresNameAndSelection()
{
    std::vector<PreparedPage> storage = pagesOf(QStringLiteral("ABC"));
    PageDocument document(storage, ShownPages(QStringLiteral("Kare")));
    // Set before the spy is attached, so that this change is not among the two counted below.
    document.setSelection(PageSelection{2});
    QSignalSpy selected(&document, &PageDocument::selectionChanged);
    // A copy: the document keeps the name "Kare" until replaceAll() receives this one along with
    // the pages.
    ShownPages named = document.shownPages();
    named.gridChosen(QStringLiteral("Kareli 5 mm"), 1);
    // The last argument is the page to select afterwards. Page 2 would not exist among the two new
    // pages.
    QVERIFY(document.replaceAll(pagesOf(QStringLiteral("DE")), PageDocument::Edit::Worksheet, named, 0));
    QCOMPARE(document.shownPages().title(), QStringLiteral("Önizleme – Kareli 5 mm"));
    QCOMPARE(document.selection().page, 0);
    document.undoStack()->undo();
    QCOMPARE(document.shownPages().title(), QStringLiteral("Önizleme – Kare"));
    QCOMPARE(document.selection().page, 2);
    // One change of selection from the replacement (2 to 0) and one from its undo (0 to 2).
    QCOMPARE(selected.count(), 2);
    // Kept within the pages.
    document.setSelection(PageSelection{7});
    // With three pages the last index is 2, so 7 is brought down to 2, and -3 below is brought up
    // to 0.
    QCOMPARE(document.selection().page, 2);
    document.setSelection(PageSelection{-3});
    QCOMPARE(document.selection().page, 0);
    document.reset({}, ShownPages());
    // Without pages there is no index to keep within, and -1 stands for no selection.
    QCOMPARE(document.selection().page, -1);
}

void TestPageDocument::recoveredPagesAreUnsaved()
{
    std::vector<PreparedPage> storage;
    PageDocument document(storage);
    QSignalSpy modified(&document, &PageDocument::modifiedChanged);
    // The final false brings the pages in as not saved; the other calls to reset() leave it out
    // and end up unmodified.
    document.reset(pagesOf(QStringLiteral("CD")), ShownPages(QStringLiteral("Kurtarılan sayfalar")), false);
    QVERIFY(document.isModified());
    QCOMPARE(modified.count(), 1);
    QVERIFY(!document.undoStack()->canUndo());
    // Modified and unsaved edits are separate answers: the pages are unsaved although no edit was
    // made to them, so there is no edit to name.
    QCOMPARE(describe(document.unsavedEdits()), QString());
    // A change and its undo leave them as unsaved as they came.
    run(document, QStringLiteral("grid0:A"));
    run(document, QStringLiteral("undo"));
    // Being back at the bottom of the undo stack must not be taken for a saved state; that takes
    // the save below.
    QVERIFY(document.isModified());
    run(document, QStringLiteral("save"));
    QVERIFY(!document.isModified());
    // markSaved() was given a full path, and the name shown is its last part.
    QCOMPARE(document.shownPages().name(), QStringLiteral("ödev.noktavan"));
}

// Page setup taken as it opened is no step; one the drawing budget refuses changes nothing.
void TestPageDocument::refusedPaperChangesNothing()
{
    grid::Description dense;
    dense.pitchMm = 3.0;
    const Result<PreparedPage> page = gridpages::generated(dense, templatePage('A'));
    QVERIFY2(page, qPrintable(page.error()));
    std::vector<PreparedPage> storage{page.value()};
    PageDocument document(storage);
    // The choice is read from the page itself, so it asks for the paper already in use.
    const Result<bool> unchanged = document.changePaper(papersettings::choiceOf(storage.front()));
    QVERIFY2(unchanged, qPrintable(unchanged.error()));
    // Two separate answers: the Result holds no error, and its value false says that nothing was
    // changed.
    QVERIFY(!unchanged.value());
    QVERIFY(!document.undoStack()->canUndo());

    // The 3 mm grid refitted to a 2 m square sheet: far past the drawing budget.
    papersettings::PaperChoice huge;
    huge.paperSize = paper::kCustom;
    huge.customSize = QSizeF(2000, 2000);
    // This has to be a copy. A reference to the document's pages would be compared with itself
    // below and would pass whatever changePaper() did.
    const std::vector<PreparedPage> before = document.pages();
    QSignalSpy reset(&document, &PageDocument::pagesReset);
    const Result<bool> refused = document.changePaper(huge);
    QVERIFY(!refused);
    QVERIFY(!refused.error().isEmpty());
    QVERIFY(document.pages() == before);
    QCOMPARE(reset.count(), 0);
    QVERIFY(!document.undoStack()->canUndo());
    QVERIFY(!document.isModified());
}

void TestPageDocument::hitAt_data()
{
    // In the expected values layer -1 means that no layer was hit, and objects lists indexes into
    // the page's Objects, topmost first.
    QTest::addColumn<QPointF>("sheetMm");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QList<int>>("objects");
    // Margins 10 mm; layer 0 over (20, 20, 100, 100) mm, layer 1 over (60, 60, 100, 100) mm; the
    // page's own bar 0 at (30, 30) mm from the margin corner, 20 x 20 mm; a horizontal line at
    // 50 mm down, from 0 to 100 mm across.
    QTest::newRow("outside every layer") << QPointF(5, 5) << -1 << QList<int>{};
    QTest::newRow("first layer only") << QPointF(25, 25) << 0 << QList<int>{};
    // The region's border belongs to it: (20, 20) is exactly the top left corner of layer 0.
    QTest::newRow("on the region's edge") << QPointF(20, 20) << 0 << QList<int>{};
    QTest::newRow("both layers: the last drawn") << QPointF(70, 70) << 1 << QList<int>{};
    // With the 10 mm margin added, the bar covers 40 to 60 mm on the sheet both ways, so (45, 45)
    // lies in it. Layer 1 starts at 60 mm and is not reached.
    QTest::newRow("on the bar") << QPointF(45, 45) << 0 << QList<int>{0};
    // The line lies at 50 + 10 = 60 mm down and runs from 10 to 110 mm across. It has no height,
    // so a plain test for a point inside a rectangle would miss it. The bar ends at 60 mm across
    // and is not hit.
    QTest::newRow("on the flat line") << QPointF(80, 60) << 1 << QList<int>{1};
    // (60, 60) is the bar's bottom right corner, a point of the line and the top left corner of
    // layer 1 at once. The line was added after the bar, so its index 1 comes first.
    QTest::newRow("bar's corner on the line: topmost first") << QPointF(60, 60) << 1 << QList<int>{1, 0};
}

void TestPageDocument::hitAt()
{
    QFETCH(QPointF, sheetMm);
    QFETCH(int, layer);
    QFETCH(QList<int>, objects);
    PreparedPage page;
    page.LeftMargin = page.TopMargin = page.RightMargin = page.BottomMargin = 10;
    GridLayer first;
    first.Id = 1;
    // Layer regions are measured in millimetres from the corner of the sheet, not of the margins:
    // the point (25, 25) hits this layer, which it would not if the region began at 30 mm.
    first.RegionMm = QRectF(20, 20, 100, 100);
    GridLayer second = first;
    second.Id = 2;
    second.RegionMm = QRectF(60, 60, 100, 100);
    page.Layers = {first, second};
    // Objects are placed in layout units from the margin corner, while the hit point is in
    // millimetres from the sheet corner. This factor turns the millimetre figures of the rows into
    // layout units.
    const double mm = units::mmToLayout(1.0);
    page.Objects.push_back(makeBar(QStringLiteral("Bar"), 30 * mm, 30 * mm, 20 * mm, 20 * mm));
    page.Objects.push_back(makeHorizontalLine(QStringLiteral("Line"), 0, 50 * mm, 100 * mm));
    std::vector<PreparedPage> storage{page};
    const PageDocument document(storage);
    const PageHit hit = document.hitAt(0, sheetMm);
    QCOMPARE(hit.layer, layer);
    QList<int> found;
    // The indexes are converted to int to match the type of the data column; their order is kept,
    // as it is part of what is tested.
    for (std::size_t index : hit.objects)
        found << int(index);
    QCOMPARE(found, objects);
}

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
QTEST_MAIN(TestPageDocument)
#include "tst_pagedocument.moc"
