// noktavan-export --print, run as a subprocess against the real print server: the printed PDF
// holds every copy with the dots where the drawing rule puts them, and a printer that does not
// exist gets a message, no job and no file.

#include "pdfmeasure.h"
#include "preparedfile.h"
#include "templates.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pdfmeasure;
using testsupport::templatePage;

namespace {

Tool runCommand(const QStringList &arguments, const QString &dir)
{
    return run(QStringLiteral(NOKTAVAN_EXPORT_EXE), arguments, QProcessEnvironment::systemEnvironment(), dir);
}

} // namespace

class TestPrintCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printsCopies_data();
    void printsCopies();
    void printsCopiesCollated();
    void refusesWithoutPrinting_data();
    void refusesWithoutPrinting();

private:
    QTemporaryDir m_dir;
};

void TestPrintCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!jobTool().isEmpty() && !pdfDir().isEmpty(), "run under the CUPS test fixture");
    QVERIFY2(QFile::exists(NOKTAVAN_EXPORT_EXE), NOKTAVAN_EXPORT_EXE);
}

void TestPrintCli::printsCopies_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("component");   // the pages printed
    QTest::addColumn<bool>("fromFile");       // the pages come through a saved prepared-page file
    QTest::addColumn<int>("sheets");
    QTest::addColumn<bool>("squarePitch");
    QTest::newRow("kare, 2 copies") << QStringList{"kare", "--print", "--copies", "2"} << "frxReport1" << false << 2
                                    << true;
    QTest::newRow("kare by component name on the named printer, in lower case")
        << QStringList{"frxReport1", "--print", "--printer=pdf"} << "frxReport1" << false << 1 << true;
    QTest::newRow("izometrik from a file, 3 copies")
        << QStringList{"--print", "--copies=3"} << "frxReport2" << true << 3 << false;
}

void TestPrintCli::printsCopies()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, component);
    QFETCH(bool, fromFile);
    QFETCH(int, sheets);
    QFETCH(bool, squarePitch);

    const PreparedPage page = templatePage(component);
    if (fromFile) {
        const QString file = m_dir.filePath(QStringLiteral("sayfa.noktavan"));
        QCOMPARE(preparedfile::save(file, {page}).error(), QString());
        arguments << QStringLiteral("--from") << file;
    }

    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    QTemporaryDir cwd;
    const Tool tool = runCommand(arguments, cwd.path());
    QVERIFY2(tool.exitCode == 0, qPrintable(tool.err));
    QCOMPARE(tool.err, QString());
    QCOMPARE(tool.out, QString());

    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(lastJobId(&error), before + 1);   // one job for all copies
    QCOMPARE(pageCount(pdfs.front()), sheets);
    QCOMPARE(filesIn(cwd.path()), QStringList());
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QString wrong = checkPrintedPage(pdfs.front(), sheet, page, squarePitch);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QFile::remove(pdfs.front());   // kept only when a check failed, to look at
}

// Two pages, two copies: one job whose sheets come out collated (1, 2, 1, 2), each with its own dots.
void TestPrintCli::printsCopiesCollated()
{
    const std::vector<PreparedPage> pages{templatePage("frxReport1"), templatePage("frxReport2")};
    const QString file = m_dir.filePath(QStringLiteral("iki-sayfa.noktavan"));
    QCOMPARE(preparedfile::save(file, pages).error(), QString());
    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    QTemporaryDir cwd;
    const Tool tool = runCommand({QStringLiteral("--from"), file, QStringLiteral("--print"), QStringLiteral("--copies"),
                                  QStringLiteral("2")},
                                 cwd.path());
    QVERIFY2(tool.exitCode == 0, qPrintable(tool.err));
    QCOMPARE(tool.err, QString());
    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(lastJobId(&error), before + 1);
    QCOMPARE(pageCount(pdfs.front()), 4);
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const bool square = sheet % 2 == 1;
        const QString wrong = checkPrintedPage(pdfs.front(), sheet, pages[square ? 0 : 1], square);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QFile::remove(pdfs.front());   // kept only when a check failed, to look at
}

void TestPrintCli::refusesWithoutPrinting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("unknown printer") << QStringList{"kare", "--print", "--printer", "Yok"}
                                     << "\"Yok\" adlı yazıcı bulunamadı (kurulu yazıcılar: PDF)";
    QTest::newRow("unknown printer, from a file")
        << QStringList{"--from", "SAVED", "--print", "--printer=PDF2", "--copies", "2"} << "\"PDF2\" adlı yazıcı bulunamadı";
    QTest::newRow("missing file") << QStringList{"--from", "yok.noktavan", "--print"} << "yok.noktavan";
}

// Exit 1 with the message; no job, no PDF from the queue and no file in the working folder.
void TestPrintCli::refusesWithoutPrinting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, messagePart);
    if (const qsizetype saved = arguments.indexOf(QStringLiteral("SAVED")); saved >= 0) {
        arguments[saved] = m_dir.filePath(QStringLiteral("kare.noktavan"));
        QCOMPARE(preparedfile::save(arguments[saved], {templatePage("frxReport1")}).error(), QString());
    }

    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    const QStringList pdfsBefore = filesIn(pdfDir());
    QTemporaryDir cwd;
    const Tool tool = runCommand(arguments, cwd.path());
    QCOMPARE(tool.exitCode, 1);
    QVERIFY2(tool.err.contains(messagePart), qPrintable(tool.err));
    QCOMPARE(tool.out, QString());
    QCOMPARE(lastJobId(&error), before);
    QCOMPARE(filesIn(pdfDir()), pdfsBefore);
    QCOMPARE(filesIn(cwd.path()), QStringList());
}

QTEST_MAIN(TestPrintCli)
#include "tst_printcli.moc"
