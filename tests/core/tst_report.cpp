/*
 * Checks how a report turns its template page into prepared pages and hands them to a preview.
 * Each test builds a report from a small hand-made page or a built-in template, prepares or shows
 * it, and reads PreparedPages(). The flag given to PrepareReport and ShowReport decides what
 * happens to earlier pages: true discards them, false adds to them. Showing needs a host set first
 * with setPreviewHost, and the host does the preparing itself.
 */
#include "report.h"
#include "templates.h"

#include <QTest>

#include <stdexcept>

namespace {

// Stands in for the preview window: records what it saw and prepares like the real one does.
class RecordingHost : public PreviewHost
{
public:
    void runPreview(TfrxReport &report) override
    {
        // Counted before PrepareReport adds its page, so the number shows what ShowReport left in
        // the list.
        pagesBeforePreparing.push_back(int(report.PreparedPages().size()));
        report.PrepareReport(false);
        ++runs;
    }
    void runRecoveredPreview(TfrxReport &, std::vector<PreparedPage>) override { ++runs; }
    int runs = 0;
    std::vector<int> pagesBeforePreparing;
};

// Four objects, of which a prepared page keeps three: template indexes 0, 2 and 3 become 0, 1 and
// 2.
TfrxReportPage pageWithHiddenObject()
{
    TfrxReportPage page;
    page.Objects.push_back(makeDot(QStringLiteral("Shape1"), 0, 0));
    TfrxShapeView hidden = makeDot(QStringLiteral("Shape2"), 30, 0);
    hidden.Visible = false;
    page.Objects.push_back(hidden);
    TfrxShapeView notPrinted = makeDot(QStringLiteral("Shape3"), 60, 0);
    notPrinted.Printable = false;
    page.Objects.push_back(notPrinted);
    page.Objects.push_back(makeVerticalLine(QStringLiteral("Line1"), 0, -5, 100));
    return page;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void prepareCopiesPageAndVisibleObjects();
    void prepareDiscardsEarlierPages();
    void preparingNeverChangesTheTemplate();
    void noPageWhenEmptyPagesAreOff();
    void showClearsThenPreviews();
    void showWithoutPreviewThrows();
};

void TestReport::prepareCopiesPageAndVisibleObjects()
{
    TfrxReportPage page = pageWithHiddenObject();
    page.LeftMargin = 12.5;
    page.Bin = 7;
    TfrxReport report(page);
    QVERIFY(report.PrepareReport(true));
    QCOMPARE(report.PreparedPages().size(), std::size_t(1));
    const PreparedPage &prepared = report.PreparedPages().front();
    QCOMPARE(static_cast<const PaperSettings &>(prepared), static_cast<const PaperSettings &>(page));
    // Visible objects in stored order, with all their properties; the hidden one is left out, the
    // one that is only not printable stays (the printer leaves it out when drawing).
    QCOMPARE(prepared.Objects.size(), std::size_t(3));
    QCOMPARE(prepared.Objects[0], page.Objects[0]);
    QCOMPARE(prepared.Objects[1], page.Objects[2]);
    QCOMPARE(prepared.Objects[2], page.Objects[3]);
    // Positions stay as stored, also outside the area inside the margins.
    QCOMPARE(viewOf(prepared.Objects[2]).Top, -5.0);
}

void TestReport::prepareDiscardsEarlierPages()
{
    TfrxReport report(templates::buildPage(QStringLiteral("frxReport1")));
    report.PrepareReport(true);
    report.PrepareReport(true);
    QCOMPARE(report.PreparedPages().size(), std::size_t(1));
    report.PrepareReport(false);
    QCOMPARE(report.PreparedPages().size(), std::size_t(2));
    // The default argument acts like true: two pages go down to one.
    report.PrepareReport();
    QCOMPARE(report.PreparedPages().size(), std::size_t(1));
    QCOMPARE(report.PreparedPages().front().Objects.size(), std::size_t(875));
}

void TestReport::preparingNeverChangesTheTemplate()
{
    const TfrxReportPage original = templates::buildPage(QStringLiteral("frxReport3"));
    TfrxReport report(original);
    report.PrepareReport(true);
    // A reference into the report's own list, so the edits below change the stored page. It must
    // not be used after the next PrepareReport(true), which discards that page.
    PreparedPage &prepared = report.PreparedPages().front();
    prepared.LeftMargin = 30;
    viewOf(prepared.Objects.front()).Left = 99;
    prepared.Objects.pop_back();
    QCOMPARE(report.Page1().LeftMargin, original.LeftMargin);
    QCOMPARE(report.Page1().Objects, original.Objects);
    report.PrepareReport(true);
    QCOMPARE(report.PreparedPages().front().Objects, original.Objects);
}

void TestReport::noPageWhenEmptyPagesAreOff()
{
    TfrxReport report(templates::buildPage(QStringLiteral("frxReport5")));
    QVERIFY(report.PrepareReport(true));
    report.EngineOptions.PrintIfEmpty = false;
    // The call returns false and still clears: the page from the call above is gone too.
    QVERIFY(!report.PrepareReport(true));
    QVERIFY(report.PreparedPages().empty());
}

void TestReport::showClearsThenPreviews()
{
    // Declared before the report, which keeps its address, so it is destroyed after it.
    RecordingHost host;
    TfrxReport report(templates::buildPage(QStringLiteral("frxReport2")));
    report.setPreviewHost(&host);
    report.ShowReport(true);
    report.ShowReport(true);
    QCOMPARE(host.runs, 2);
    // Earlier pages are gone before the preview prepares, so each show leaves exactly one page.
    QCOMPARE(host.pagesBeforePreparing, (std::vector<int>{0, 0}));
    QCOMPARE(report.PreparedPages().size(), std::size_t(1));
    // One page is left from the last show and the host's PrepareReport(false) adds another: 1 + 1
    // = 2.
    report.ShowReport(false);
    QCOMPARE(report.PreparedPages().size(), std::size_t(2));
}

void TestReport::showWithoutPreviewThrows()
{
    TfrxReport report(templates::buildPage(QStringLiteral("frxReport1")));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, report.ShowReport(true));
}

// Runs on a QCoreApplication, so a test added here cannot use fonts or windows.
QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
