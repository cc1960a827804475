// Printing with no printer at all: the print service is hidden (CUPS_SERVER names a socket that
// does not exist), as on a machine without one. The command and the printing code say so, print
// nothing and write no file, although Qt would quietly fall back to writing a PDF.

#include "pdfmeasure.h"
#include "printing.h"
#include "templates.h"
#include "testsupport.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pdfmeasure;
using testsupport::templatePages;

namespace {

const QString kNoPrinter = QStringLiteral("Kurulu bir yazıcı yok.");

} // namespace

class TestPrintNoPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandRefuses_data();
    void commandRefuses();
    void printPagesRefuses_data();
    void printPagesRefuses();
    void printOnRefusesTheFileFallback();

private:
    int m_lastJob = -1;
    QStringList m_pdfsBefore;
    std::unique_ptr<QTemporaryDir> m_cwd;
    QString m_startDir;
};

void TestPrintNoPrinter::initTestCase()
{
    QVERIFY2(!jobTool().isEmpty() && !pdfDir().isEmpty(), "run under the CUPS test fixture");
    QVERIFY2(QFile::exists(NOKTAVAN_EXPORT_EXE), NOKTAVAN_EXPORT_EXE);
    QCOMPARE(qEnvironmentVariable("CUPS_SERVER"), QStringLiteral("/nonexistent.sock"));
    QCOMPARE(QPrinterInfo::availablePrinterNames(), QStringList());
    m_startDir = QDir::currentPath();
}

// Every test runs in an empty folder of its own and notes the queue's state first.
void TestPrintNoPrinter::init()
{
    QString error;
    m_lastJob = lastJobId(&error);
    QVERIFY2(m_lastJob >= 0, qPrintable(error));
    m_pdfsBefore = filesIn(pdfDir());
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cwd->isValid());
    QVERIFY(QDir::setCurrent(m_cwd->path()));
}

// Nothing printed and no file anywhere: no job, no new PDF from the queue, nothing in the folder.
void TestPrintNoPrinter::cleanup()
{
    QDir::setCurrent(m_startDir);
    QString error;
    QCOMPARE(lastJobId(&error), m_lastJob);
    QCOMPARE(filesIn(pdfDir()), m_pdfsBefore);
    QCOMPARE(QDir(m_cwd->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    m_cwd.reset();
}

void TestPrintNoPrinter::commandRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("default printer") << QStringList{"kare", "--print"};
    QTest::newRow("named printer, copies") << QStringList{"izometrik", "--print", "--printer", "PDF", "--copies", "2"};
    QTest::newRow("Varsayılan") << QStringList{"bos", "--print", "--printer", "Varsayılan"};
}

void TestPrintNoPrinter::commandRefuses()
{
    QFETCH(QStringList, arguments);
    const Tool tool = run(QStringLiteral(NOKTAVAN_EXPORT_EXE), arguments, QProcessEnvironment::systemEnvironment(),
                          m_cwd->path());
    QCOMPARE(tool.exitCode, 1);
    QVERIFY2(tool.err.startsWith(QStringLiteral("noktavan-export: ") + kNoPrinter), qPrintable(tool.err));
    QCOMPARE(tool.out, QString());
}

void TestPrintNoPrinter::printPagesRefuses_data()
{
    QTest::addColumn<QString>("printer");
    QTest::newRow("default") << QString();
    QTest::newRow("Varsayılan") << QStringLiteral("Varsayılan");
    QTest::newRow("named") << QStringLiteral("PDF");
}

void TestPrintNoPrinter::printPagesRefuses()
{
    QFETCH(QString, printer);
    QVERIFY(printing::printPages(templatePages("frxReport1"), printer, 1).startsWith(kNoPrinter));
    QString error;
    QCOMPARE(printing::resolvePrinter(printer, &error), QString());
    QVERIFY(error.startsWith(kNoPrinter));
}

// A printer made without a print service turns into a PDF writer with no file name; the printing
// code must not let it write one.
void TestPrintNoPrinter::printOnRefusesTheFileFallback()
{
    QPrinter printer(QPrinter::HighResolution);
    QVERIFY(printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty());
    const std::vector<TfrxPreparedPage> pages = templatePages("frxReport1");
    QVERIFY(printing::printOn(printer, pages, 0, 0).startsWith(kNoPrinter));
}

int main(int argc, char **argv)
{
    // Before anything asks the print service: libcups reads the server once.
    qputenv("CUPS_SERVER", "/nonexistent.sock");
    QApplication app(argc, argv);
    TestPrintNoPrinter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printnoprinter.moc"
