// Which printer the print dialog opens on, from the run's printer, the system's default and the
// installed printers: no default must not stop the user from choosing one in the dialog. Also
// which printer a job goes to, what a job holds (the chosen pages, each on its own paper) and what
// the print dialog's "print to file" writes (the chosen pages, copies collated, drawn once); no
// print service needed.

#include "pdfmeasure.h"
#include "grid.h"
#include "printing.h"
#include "templates.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestPrintChoice : public QObject
{
    Q_OBJECT

private slots:
    void dialogPrinter_data();
    void dialogPrinter();
    void resolvePrinter_data();
    void resolvePrinter();
    void jobHoldsTheChosenPages_data();
    void jobHoldsTheChosenPages();
    void fileHoldsTheCopies_data();
    void fileHoldsTheCopies();
    void jobDrawnWithCorrection_data();
    void jobDrawnWithCorrection();
};

namespace {

// A4 portrait, A5 portrait and A4 landscape pages of square dots.
std::vector<PreparedPage> threeSheets()
{
    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
    if (!report->PrepareReport(true))
        return {};
    std::vector<PreparedPage> pages(3, report->PreparedPages().front());
    pages[1].PaperWidth = 148;
    pages[1].PaperHeight = 210;
    pages[2].PaperWidth = 297;
    pages[2].PaperHeight = 210;
    return pages;
}

// pdfinfo's page sizes of the first `count` pages, in points ("595 x 842").
QStringList pageSizes(const QString &pdf, int count)
{
    const pdfmeasure::Tool info = pdfmeasure::run(QStringLiteral("pdfinfo"),
                                                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QString::number(count), pdf});
    QStringList found;
    const QRegularExpression size(QStringLiteral("^Page +\\d+ size: +(\\d+) x (\\d+) pts"),
                                  QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(info.out); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << match.captured(1) + QStringLiteral(" x ") + match.captured(2);
    }
    return found;
}

} // namespace

void TestPrintChoice::dialogPrinter_data()
{
    QTest::addColumn<QString>("runPrinter");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");   // empty: no printer, the dialog does not open

    const QStringList two{"Lazer", "PDF"};
    QTest::newRow("default, set") << "" << "PDF" << two << "PDF";
    QTest::newRow("Varsayılan, set") << "Varsayılan" << "PDF" << two << "PDF";
    QTest::newRow("default, none set: first installed") << "" << "" << two << "Lazer";
    QTest::newRow("Varsayılan, none set: first installed") << "Varsayılan" << "" << two << "Lazer";
    QTest::newRow("default names a removed printer") << "" << "Eski" << two << "Lazer";
    QTest::newRow("confirmed printer") << "PDF" << "Lazer" << two << "PDF";
    QTest::newRow("confirmed printer, other case") << "pdf" << "" << two << "PDF";
    QTest::newRow("confirmed printer removed: default") << "Eski" << "PDF" << two << "PDF";
    QTest::newRow("confirmed printer removed, no default") << "Eski" << "" << two << "Lazer";
    QTest::newRow("no printer") << "" << "" << QStringList() << "";
    QTest::newRow("no printer, stale default") << "Varsayılan" << "PDF" << QStringList() << "";
    QTest::newRow("no printer, confirmed one removed") << "PDF" << "PDF" << QStringList() << "";
}

void TestPrintChoice::dialogPrinter()
{
    QFETCH(QString, runPrinter);
    QFETCH(QString, defaultName);
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QCOMPARE(printing::dialogPrinter(runPrinter, defaultName, installed), expected);
}

void TestPrintChoice::resolvePrinter_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");   // the queue, or how the message starts

    const QStringList two{"Lazer", "PDF"};
    QTest::newRow("default") << "" << "PDF" << two << "PDF";
    QTest::newRow("Varsayılan") << "Varsayılan" << "PDF" << two << "PDF";
    QTest::newRow("named, other case") << "lazer" << "PDF" << two << "Lazer";
    QTest::newRow("unknown") << "Yok" << "PDF" << two << "\"Yok\" adlı yazıcı bulunamadı (kurulu yazıcılar: Lazer, PDF).";
    QTest::newRow("no default") << "" << "" << two << "Sistemde varsayılan yazıcı belirlenmemiş.";
    QTest::newRow("no printer") << "PDF" << "" << QStringList() << "Kurulu bir yazıcı yok.";
}

void TestPrintChoice::resolvePrinter()
{
    QFETCH(QString, requested);
    QFETCH(QString, defaultName);
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    const Result<QString> resolved = printing::resolvePrinter(requested, {installed, defaultName, {}});
    QVERIFY2(resolved ? resolved.value() == expected : resolved.error().startsWith(expected),
             qPrintable(resolved ? resolved.value() : resolved.error()));
}

void TestPrintChoice::jobHoldsTheChosenPages_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("sizes");   // pdfinfo's page sizes, in points
    QTest::newRow("all, once") << 0 << 2 << 1 << QStringList{"595 x 842", "420 x 595", "842 x 595"};
    QTest::newRow("pages 2-3, 3 copies") << 1 << 2 << 3 << QStringList{"420 x 595", "842 x 595"};
    QTest::newRow("page 3") << 2 << 2 << 1 << QStringList{"842 x 595"};
}

// A4 portrait, A5 portrait and A4 landscape: the job's PDF holds one page per chosen sheet at its
// own size, and leaves the copies to the print service.
void TestPrintChoice::jobHoldsTheChosenPages()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, copies);
    QFETCH(QStringList, sizes);
    const std::vector<PreparedPage> pages = threeSheets();
    QCOMPARE(pages.size(), std::size_t(3));

    const Result<printing::Job> job = printing::makeJob(pages, first, last, copies, QStringLiteral("PDF"), {});
    QVERIFY2(job.ok(), qPrintable(job.error()));
    QCOMPARE(job->copies, copies);
    QCOMPARE(job->title, QStringLiteral("Noktavan"));
    QCOMPARE(job->firstPaperMm, QSizeF(pages[first].PaperWidth, pages[first].PaperHeight));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(job->pdf) == job->pdf.size());
    file.close();
    QCOMPARE(pageSizes(pdf, 9), sizes);

    QVERIFY(!printing::makeJob(pages, 2, 1, 1, {}, {}).ok());
    QVERIFY(!printing::makeJob(pages, 0, 3, 1, {}, {}).ok());
    QVERIFY(!printing::makeJob(pages, 0, 0, 1000, {}, {}).ok());
}

void TestPrintChoice::fileHoldsTheCopies_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("sizes");   // pdfinfo's page sizes, in points, in order
    const QString a4 = QStringLiteral("595 x 842");
    const QString a5 = QStringLiteral("420 x 595");
    const QString wide = QStringLiteral("842 x 595");
    QTest::newRow("all, once") << 0 << 2 << 1 << QStringList{a4, a5, wide};
    QTest::newRow("all, 2 copies, collated") << 0 << 2 << 2 << QStringList{a4, a5, wide, a4, a5, wide};
    QTest::newRow("pages 2-3, 3 copies") << 1 << 2 << 3 << QStringList{a5, wide, a5, wide, a5, wide};
    QTest::newRow("page 1, 999 copies") << 0 << 0 << 999 << QStringList(999, a4);
}

// The print dialog's "print to file": the chosen pages, copies over, collated, in a sound file.
// The pages are drawn once: every copy's page shows the first copy's content stream, and adds a
// few hundred bytes to the file, not a page's drawing. A file in the way is replaced whole.
void TestPrintChoice::fileHoldsTheCopies()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, copies);
    QFETCH(QStringList, sizes);
    const std::vector<PreparedPage> pages = threeSheets();
    QCOMPARE(pages.size(), std::size_t(3));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString once = dir.filePath(QStringLiteral("bir.pdf"));
    const QString pdf = dir.filePath(QStringLiteral("kopyalar.pdf"));
    QVERIFY(QFile(pdf).open(QIODevice::WriteOnly));

    Status written = printing::printToFile(once, pages, first, last, 1, {});
    QVERIFY2(written.ok(), qPrintable(written.error()));
    written = printing::printToFile(pdf, pages, first, last, copies, QStringLiteral("Kopyalar"));
    QVERIFY2(written.ok(), qPrintable(written.error()));

    QCOMPARE(pdfmeasure::pageCount(pdf), int(sizes.size()));
    QCOMPARE(pageSizes(pdf, int(sizes.size())), sizes);
    // qpdf's page list: "page N: a 0 R" and, under "content:", the page's streams.
    const pdfmeasure::Tool shown = pdfmeasure::run(QStringLiteral("qpdf"), {QStringLiteral("--show-pages"), pdf});
    QCOMPARE(shown.exitCode, 0);
    QStringList contents;
    for (const QString &block : shown.out.split(QRegularExpression(QStringLiteral("^page \\d+: "),
                                                                   QRegularExpression::MultilineOption),
                                                Qt::SkipEmptyParts))
        contents << block.section(QStringLiteral("content:"), 1).simplified();
    const int perCopy = last - first + 1;
    QCOMPARE(contents.size(), int(sizes.size()));
    for (int i = 0; i < contents.size(); ++i)
        QVERIFY2(!contents[i].isEmpty() && contents[i] == contents[i % perCopy], qPrintable(shown.out.left(2000)));
    // qpdf's full check reads every page's drawing: only where that takes a moment.
    if (sizes.size() <= 9) {
        const pdfmeasure::Tool check = pdfmeasure::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QVERIFY2(check.exitCode == 0 && check.out.contains(QStringLiteral("No syntax or stream encoding errors")),
                 qPrintable(check.out + check.err));
    }
    const qint64 perPage = (QFileInfo(pdf).size() - QFileInfo(once).size()) / qint64(sizes.size());
    QVERIFY2(perPage < 400, qPrintable(QString::number(perPage)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("bir.pdf"), QStringLiteral("kopyalar.pdf")}));
}


void TestPrintChoice::jobDrawnWithCorrection_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QPointF>("factors");    // the printer's, across and down the upright paper
    QTest::addColumn<QPointF>("onSheet");    // what the sheet's own across and down get
    QTest::newRow("upright") << false << QPointF(1.01, 0.99) << QPointF(1.01, 0.99);
    QTest::newRow("upright, none") << false << QPointF(1, 1) << QPointF(1, 1);
    // A landscape sheet goes onto upright paper turned a quarter: its across is the paper's down.
    QTest::newRow("landscape") << true << QPointF(1.01, 0.99) << QPointF(0.99, 1.01);
    QTest::newRow("landscape, ends of the range") << true << QPointF(0.95, 1.05) << QPointF(1.05, 0.95);
}

// The job's own PDF (before the print service turns anything): a 10 mm grid's pitch times the
// factors for the sheet, and the lattice still centred on the sheet.
void TestPrintChoice::jobDrawnWithCorrection()
{
    QFETCH(bool, landscape);
    QFETCH(QPointF, factors);
    QFETCH(QPointF, onSheet);
    grid::Description description;
    description.landscape = landscape;
    const Result<PreparedPage> page = grid::buildPage(description);
    QVERIFY2(page.ok(), qPrintable(page.error()));
    const Result<printing::Job> job =
        printing::makeJob({*page}, 0, 0, 1, QStringLiteral("PDF"), QString(), {factors.x(), factors.y()});
    QVERIFY2(job.ok(), qPrintable(job.error()));
    QCOMPARE(job->correction, (printing::Correction{factors.x(), factors.y()}));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(job->pdf) == job->pdf.size());
    file.close();
    QString error;
    const QImage grey = pdfmeasure::rasterise(pdf, 1, &error);
    QVERIFY2(!grey.isNull(), qPrintable(error));
    const std::vector<pdfmeasure::Blob> blobs = pdfmeasure::findBlobs(grey);
    QVERIFY(blobs.size() > 300);
    const QPointF pitch = pdfmeasure::measuredPitch(blobs);
    const double pitchPx = description.pitchMm / 25.4 * pdfmeasure::kDpi;
    QVERIFY2(std::abs(pitch.x() - pitchPx * onSheet.x()) < 0.1 && std::abs(pitch.y() - pitchPx * onSheet.y()) < 0.1,
             qPrintable(QStringLiteral("pitch %1 x %2 px").arg(pitch.x()).arg(pitch.y())));
    QPointF sum;
    for (const pdfmeasure::Blob &blob : blobs)
        sum += blob.centre;
    const QPointF mean = sum / double(blobs.size());
    const QPointF middle(grey.width() / 2.0, grey.height() / 2.0);
    QVERIFY2(std::abs(mean.x() - middle.x()) < 1.5 && std::abs(mean.y() - middle.y()) < 1.5,
             qPrintable(QStringLiteral("dots centred on %1, %2, the sheet on %3, %4")
                            .arg(mean.x()).arg(mean.y()).arg(middle.x()).arg(middle.y())));
}

QTEST_MAIN(TestPrintChoice)
#include "tst_printchoice.moc"
