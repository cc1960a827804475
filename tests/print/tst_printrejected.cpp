// A queue that refuses jobs: the print service answers the submission with an error, which Qt's
// print engine drops. The printing code and noktavan-export must report it, and nothing may be
// printed. Printing to the working PDF queue right after a refusal must still succeed, so the
// refusal is read from the submission itself and not from an earlier question to the service.

#include "modaldriver.h"
#include "pdfmeasure.h"
#include "preparedfile.h"
#include "previewform.h"
#include "printing.h"
#include "templates.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <memory>

using namespace pdfmeasure;
using testsupport::templatePages;

namespace {

// A queue of this test's own, added and removed by it; the shared PDF queue is left as it is.
const QString kQueue = QStringLiteral("NoktavanReddeden");
const QString kRefused = QStringLiteral("Yazdırma sistemi işi kabul etmedi (yazıcı \"%1\")").arg(kQueue);

// Administration commands talk to the real server, like the job tool.
QString admin(const QString &program, const QStringList &arguments)
{
    const Tool tool = run(program, arguments, jobToolEnvironment());
    return tool.exitCode == 0 ? QString()
                              : QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(QLatin1Char(' ')), tool.err);
}

} // namespace

class TestPrintRejected : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void commandRefused_data();
    void commandRefused();
    void printPagesRefusedThenPrints();
    void previewSaysRefused();

private:
    QTemporaryDir m_dir;
    int m_lastJob = -1;
    int m_lastRefusedJob = -1;
    QStringList m_pdfsBefore;
};

void TestPrintRejected::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!jobTool().isEmpty() && !pdfDir().isEmpty(), "run under the CUPS test fixture");
    QVERIFY2(QFile::exists(NOKTAVAN_EXPORT_EXE), NOKTAVAN_EXPORT_EXE);
    QString error = admin(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                           QStringLiteral("cups-pdf:/"), QStringLiteral("-m"),
                           QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-o"),
                           QStringLiteral("printer-is-shared=false"), QStringLiteral("-o"), QStringLiteral("PageSize=A4")});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = admin(QStringLiteral("cupsreject"), {kQueue});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("PDF"));
}

void TestPrintRejected::cleanupTestCase()
{
    const QString error = admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kQueue});
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestPrintRejected::init()
{
    QString error;
    m_lastJob = lastJobId(&error);
    QVERIFY2(m_lastJob >= 0, qPrintable(error));
    m_lastRefusedJob = lastJobId(&error, kQueue);
    QVERIFY2(m_lastRefusedJob >= 0, qPrintable(error));
    m_pdfsBefore = filesIn(pdfDir());
}

// Nothing printed: no job in either queue and no new PDF.
void TestPrintRejected::cleanup()
{
    QString error;
    QCOMPARE(lastJobId(&error, kQueue), m_lastRefusedJob);
    QCOMPARE(lastJobId(&error), m_lastJob);
    QCOMPARE(filesIn(pdfDir()), m_pdfsBefore);
}

void TestPrintRejected::commandRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("kare") << QStringList{"kare", "--print", "--printer", kQueue};
    QTest::newRow("izometrik, 2 copies, name in lower case")
        << QStringList{"izometrik", "--print", "--printer=" + kQueue.toLower(), "--copies", "2"};
    QTest::newRow("from a file") << QStringList{"--from", "SAVED", "--print", "--printer", kQueue};
}

void TestPrintRejected::commandRefused()
{
    QFETCH(QStringList, arguments);
    if (const qsizetype saved = arguments.indexOf(QStringLiteral("SAVED")); saved >= 0) {
        arguments[saved] = m_dir.filePath(QStringLiteral("kare.noktavan"));
        QCOMPARE(preparedfile::save(arguments[saved], templatePages("frxReport1")).error(), QString());
    }
    QTemporaryDir cwd;
    const Tool tool = run(QStringLiteral(NOKTAVAN_EXPORT_EXE), arguments, QProcessEnvironment::systemEnvironment(),
                          cwd.path());
    QCOMPARE(tool.exitCode, 1);
    QVERIFY2(tool.err.startsWith(QStringLiteral("noktavan-export: ") + kRefused), qPrintable(tool.err));
    QVERIFY2(tool.err.contains(QStringLiteral("not accepting jobs")), qPrintable(tool.err));
    QCOMPARE(tool.out, QString());
    QCOMPARE(filesIn(cwd.path()), QStringList());
}

// Refused, then printed on the PDF queue, then refused again, all in one process.
void TestPrintRejected::printPagesRefusedThenPrints()
{
    const std::vector<PreparedPage> pages = templatePages("frxReport1");
    Result<printing::Submitted> printed = printing::printPages(pages, kQueue, 2);
    QVERIFY2(!printed && printed.error().startsWith(kRefused), qPrintable(printed.error()));

    printed = printing::printPages(pages, QStringLiteral("PDF"));
    QVERIFY2(printed.ok(), qPrintable(printed.error()));
    QCOMPARE(printed->printer, QStringLiteral("PDF"));
    QVERIFY(!printed->paused);
    QString error;
    const QStringList pdfs = waitForPdfs(m_lastJob, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(pageCount(pdfs.front()), 1);
    QFile::remove(pdfs.front());
    ++m_lastJob;

    printed = printing::printPages(pages, kQueue);
    QVERIFY2(!printed && printed.error().startsWith(kRefused), qPrintable(printed.error()));
}

// The preview's print command: the dialog confirmed on the refusing queue, a message box with the
// refusal, no word of pages sent, and the preview stays.
void TestPrintRejected::previewSaysRefused()
{
    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
    QVERIFY(report->PrepareReport(true));
    TfrxPreviewForm form(*report);
    form.setPrinterName(kQueue);
    form.resize(1000, 800);
    form.show();

    QString opened;
    modaldriver::when<QPrintDialog>(
        [&](QPrintDialog *dialog) {
            opened = dialog->printer()->printerName();
            modaldriver::pressOk(dialog);   // the dialog's own print button, as the user does
        },
        [](QPrintDialog *dialog) { return dialog->isVisible(); });
    QString message;
    modaldriver::readMessage(&message);
    form.print();
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

    QCOMPARE(modaldriver::timeouts(), 0);
    QCOMPARE(opened, kQueue);
    QVERIFY2(message.startsWith(kRefused), qPrintable(message));
    QCOMPARE(form.statusBar()->currentMessage(), QString());
    QVERIFY(form.isVisible());
}

QTEST_MAIN(TestPrintRejected)
#include "tst_printrejected.moc"
