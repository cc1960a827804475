// noktavan-export --print, run as a subprocess against the real print server: the printed PDF
// holds every copy with the dots where the drawing rule puts them, a generated grid page comes
// out on its own paper, a class's worksheets go out as one job of a sheet per pupil, and a printer that does not exist gets a message, no job and no file.

#include "calibrationsheet.h"
#include "grid.h"
#include "pdfmeasure.h"
#include "preparedfile.h"
#include "templates.h"
#include "worksheet.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QSettings>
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

// The command with its settings (the printers' corrections) in a folder of the test's own.
Tool runWithSettings(const QStringList &arguments, const QString &dir, const QString &configHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return run(QStringLiteral(NOKTAVAN_EXPORT_EXE), arguments, env, dir);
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
    void printsGridPage();
    void printsClassWorksheets();
    void refusesWithoutPrinting_data();
    void refusesWithoutPrinting();
    void correctionScalesPrints();
    void printsCalibrationSheet();
    void refusesBadCorrection_data();
    void refusesBadCorrection();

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
    QTest::addColumn<QString>("sent");   // how the command's report on standard output starts
    QTest::newRow("kare, 2 copies") << QStringList{"kare", "--print", "--copies", "2"} << "frxReport1" << false << 2
                                    << true << "1 sayfa, 2 kopya";
    QTest::newRow("kare by component name on the named printer, in lower case")
        << QStringList{"frxReport1", "--print", "--printer=pdf"} << "frxReport1" << false << 1 << true << "1 sayfa";
    QTest::newRow("izometrik by its caption in capitals")
        << QStringList{"İZOMETRİK", "--print"} << "frxReport2" << false << 1 << false << "1 sayfa";
    QTest::newRow("izometrik from a file, 3 copies")
        << QStringList{"--print", "--copies=3"} << "frxReport2" << true << 3 << false << "1 sayfa, 3 kopya";
}

void TestPrintCli::printsCopies()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, component);
    QFETCH(bool, fromFile);
    QFETCH(int, sheets);
    QFETCH(bool, squarePitch);
    QFETCH(QString, sent);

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

    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(lastJobId(&error), before + 1);   // one job for all copies
    // What went where: the pages, the copies, the queue's own name and the job's id.
    QCOMPARE(tool.out, QStringLiteral("%1 \"PDF\" yazıcısına gönderildi (iş %2).\n").arg(sent).arg(before + 1));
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
    QCOMPARE(tool.out, QStringLiteral("2 sayfa, 2 kopya \"PDF\" yazıcısına gönderildi (iş %1).\n").arg(before + 1));
    QCOMPARE(pageCount(pdfs.front()), 4);
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const bool square = sheet % 2 == 1;
        const QString wrong = checkPrintedPage(pdfs.front(), sheet, pages[square ? 0 : 1], square);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QFile::remove(pdfs.front());   // kept only when a check failed, to look at
}

// A generated page on Letter, landscape: the queue's PDF is that sheet, and its marks are the
// generator's dots, each where the rule puts it, 1 mm across, 10 mm apart.
void TestPrintCli::printsGridPage()
{
    grid::Description description;
    description.pitchMm = 10;
    description.paperSize = paper::kLetter;
    description.landscape = true;
    const Result<PreparedPage> page = grid::buildPage(description);
    QVERIFY2(page.ok(), qPrintable(page.error()));

    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    QTemporaryDir cwd;
    const Tool tool = runCommand({QStringLiteral("--grid"), QStringLiteral("kare"), QStringLiteral("--pitch"),
                                  QStringLiteral("1cm"), QStringLiteral("--paper"), QStringLiteral("letter"),
                                  QStringLiteral("--landscape"), QStringLiteral("--print")},
                                 cwd.path());
    QVERIFY2(tool.exitCode == 0, qPrintable(tool.err));
    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(lastJobId(&error), before + 1);
    QCOMPARE(pageCount(pdfs.front()), 1);
    QCOMPARE(filesIn(cwd.path()), QStringList());

    QImage grey = rasterise(pdfs.front(), 1, &error);
    QVERIFY2(!grey.isNull(), qPrintable(error));
    // The queue feeds Letter upright and turns the landscape page onto it: turned back, it is
    // Letter lying down, 11 x 8.5 in at 300 dpi (the centred lattice looks the same either way
    // round).
    if (grey.height() > grey.width())
        grey = grey.transformed(QTransform().rotate(90));
    QVERIFY2(std::abs(grey.width() - 3300) <= 1 && std::abs(grey.height() - 2550) <= 1,
             qPrintable(QStringLiteral("%1 x %2 px").arg(grey.width()).arg(grey.height())));
    const std::vector<Blob> blobs = findBlobs(grey);
    const std::vector<QPointF> expected = expectedDotCentres(*page);
    QVERIFY(expected.size() > 400);
    QCOMPARE(blobs.size(), expected.size());
    const double dotPx = description.dotMm / 25.4 * kDpi;   // 11.8 px
    std::vector<bool> taken(expected.size(), false);
    for (const Blob &blob : blobs) {
        QVERIFY2(std::abs(blob.bounds.width() - dotPx) <= 2.5 && std::abs(blob.bounds.height() - dotPx) <= 2.5,
                 qPrintable(QStringLiteral("a mark of %1 x %2 px at %3, %4")
                                .arg(blob.bounds.width()).arg(blob.bounds.height())
                                .arg(blob.bounds.x()).arg(blob.bounds.y())));
        std::size_t nearest = 0;
        double distance = 1e9;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double d = std::hypot(blob.centre.x() - expected[i].x(), blob.centre.y() - expected[i].y());
            if (d < distance) {
                distance = d;
                nearest = i;
            }
        }
        QVERIFY2(distance <= 1.0 && !taken[nearest],
                 qPrintable(QStringLiteral("the dot at %1, %2 lies %3 px from %4, %5")
                                .arg(blob.centre.x()).arg(blob.centre.y()).arg(distance)
                                .arg(expected[nearest].x()).arg(expected[nearest].y())));
        taken[nearest] = true;
    }
    const QPointF pitch = measuredPitch(blobs);
    const double pitchPx = description.pitchMm / 25.4 * kDpi;   // 118.11 px
    QVERIFY2(std::abs(pitch.x() - pitchPx) < 0.1 && std::abs(pitch.y() - pitchPx) < 0.1,
             qPrintable(QStringLiteral("pitch %1 x %2 px").arg(pitch.x()).arg(pitch.y())));
    QFile::remove(pdfs.front());   // kept only when a check failed, to look at
}

// A class list's worksheets (5 x 5 dot arrays, a name on each) go out as one job, a sheet per
// pupil in the list's order, every dot of every array within a pixel of where the rule puts it.
void TestPrintCli::printsClassWorksheets()
{
    worksheet::Design design;
    design.grid.pitchMm = 8;
    design.layout = worksheet::Layout::Geoboard;
    design.decorations.number = true;
    design.fields = worksheet::defaultFields();
    design.names = QStringList{QStringLiteral("Zeynep Çelik"), QStringLiteral("Ali Şahin"), QStringLiteral("Can Öz")};
    const Result<std::vector<PreparedPage>> pages = worksheet::build(design);
    QVERIFY2(pages, qPrintable(pages.error()));

    QTemporaryDir cwd;
    QFile list(cwd.filePath(QStringLiteral("sinif.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(design.names.join(QLatin1Char('\n')).toUtf8());
    list.close();
    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    const Tool tool = runCommand({QStringLiteral("--grid"), QStringLiteral("kare"), QStringLiteral("--pitch"),
                                  QStringLiteral("8mm"), QStringLiteral("--dots"), QStringLiteral("5x5"),
                                  QStringLiteral("--numbered"), QStringLiteral("--names"), QStringLiteral("sinif.txt"),
                                  QStringLiteral("--print")},
                                 cwd.path());
    QVERIFY2(tool.exitCode == 0, qPrintable(tool.err));
    QCOMPARE(tool.out, QStringLiteral("3 sayfa \"PDF\" yazıcısına gönderildi (iş %1).\n").arg(before + 1));
    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(lastJobId(&error), before + 1);
    QCOMPARE(pageCount(pdfs.front()), 3);
    QCOMPARE(filesIn(cwd.path()), QStringList{QStringLiteral("sinif.txt")});
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const QImage grey = rasterise(pdfs.front(), sheet, &error);
        QVERIFY2(!grey.isNull(), qPrintable(error));
        // The grids' dots, as a page of their own; the header's and numbers' marks are not dots.
        PreparedPage dots = pages->at(std::size_t(sheet - 1));
        dots.Objects.clear();
        for (const GridLayer &layer : dots.Layers)
            dots.Objects.insert(dots.Objects.end(), layer.Objects.begin(), layer.Objects.end());
        const std::vector<QPointF> expected = expectedDotCentres(dots);
        QVERIFY(expected.size() >= 25 * 6);
        const std::vector<Blob> blobs = findBlobs(grey);
        for (const QPointF &centre : expected) {
            const auto nearest = std::min_element(blobs.begin(), blobs.end(), [&](const Blob &a, const Blob &b) {
                return std::hypot(a.centre.x() - centre.x(), a.centre.y() - centre.y())
                       < std::hypot(b.centre.x() - centre.x(), b.centre.y() - centre.y());
            });
            QVERIFY(nearest != blobs.end());
            const double distance = std::hypot(nearest->centre.x() - centre.x(), nearest->centre.y() - centre.y());
            QVERIFY2(distance <= 1.0, qPrintable(QStringLiteral("page %1: the dot for %2, %3 lies %4 px away")
                                                     .arg(sheet).arg(centre.x()).arg(centre.y()).arg(distance)));
        }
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

// A correction given once is kept for the queue and scales every later print on it about the
// sheet's centre; --no-correction prints once at true size, a file export stays at true size, and
// 1,1 forgets the correction.
void TestPrintCli::correctionScalesPrints()
{
    QTemporaryDir config, cwd;
    const QString settings = config.filePath(QStringLiteral("noktavan/noktavan.conf"));
    const QPointF corrected(1.01, 0.99), trueSize(1, 1);
    struct Step
    {
        QStringList arguments;
        QPointF factors;
        bool kept;   // the correction in the settings afterwards
    };
    const std::vector<Step> steps = {
        {{"kare", "--print", "--printer", "pdf", "--correction", "1.01,0.99"}, corrected, true},
        {{"kare", "--print"}, corrected, true},   // kept for the default queue, the same one
        {{"kare", "--print", "--printer", "PDF", "--no-correction"}, trueSize, true},
        {{"kare", "--print", "--correction", "1;1"}, trueSize, false},
        {{"kare", "--print"}, trueSize, false},
    };
    for (const Step &step : steps) {
        const QString name = step.arguments.join(QLatin1Char(' '));
        QString error;
        const int before = lastJobId(&error);
        QVERIFY2(before >= 0, qPrintable(error));
        const Tool tool = runWithSettings(step.arguments, cwd.path(), config.path());
        QVERIFY2(tool.exitCode == 0, qPrintable(name + QLatin1Char(' ') + tool.err));
        QCOMPARE(tool.out.contains(QStringLiteral("Bu yazıcı için ölçek: %101 × %99")), step.factors == corrected);
        const QStringList pdfs = waitForPdfs(before, 1, &error);
        QVERIFY2(pdfs.size() == 1, qPrintable(error));
        const QString wrong = checkScaled(pdfs.front(), templatePage("frxReport1"), step.factors);
        QVERIFY2(wrong.isEmpty(), qPrintable(name + QStringLiteral(": ") + wrong));
        QSettings kept(settings, QSettings::IniFormat);
        QCOMPARE(kept.value(QStringLiteral("printerScale/PDF/x")).isValid(), step.kept);
        if (step.kept)
            QCOMPARE(kept.value(QStringLiteral("printerScale/PDF/y")).toDouble(), 0.99);
        QFile::remove(pdfs.front());
    }

    // With the correction kept again, a file of the same page is still at true size.
    QCOMPARE(runWithSettings({"kare", "--print", "--correction", "1.01,0.99"}, cwd.path(), config.path()).exitCode, 0);
    const QString file = cwd.filePath(QStringLiteral("kare.pdf"));
    const Tool exported = runWithSettings({"kare", "-o", file}, cwd.path(), config.path());
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    const QString wrong = checkScaled(file, templatePage("frxReport1"), trueSize);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The calibration sheet prints at true size whatever correction the queue keeps: its rulers'
// end ticks lie 10 cm apart on the printed page.
void TestPrintCli::printsCalibrationSheet()
{
    QTemporaryDir config, cwd;
    QCOMPARE(runWithSettings({"kare", "--print", "--correction", "1.03,0.97"}, cwd.path(), config.path()).exitCode, 0);
    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    const Tool tool = runWithSettings({"--calibration", "--print", "--printer", "PDF"}, cwd.path(), config.path());
    QVERIFY2(tool.exitCode == 0, qPrintable(tool.err));
    QVERIFY2(!tool.out.contains(QStringLiteral("ölçek")), qPrintable(tool.out));
    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    const QImage grey = rasterise(pdfs.front(), 1, &error);
    QVERIFY2(!grey.isNull(), qPrintable(error));
    const auto px = [](double mm) { return mm / 25.4 * kDpi; };
    // 5 mm above the across bar only its two end ticks reach.
    const QRectF bar = calibrationsheet::acrossBar();
    const int row = qRound(px(bar.top() - 5));
    std::vector<double> ends;
    for (int x = qRound(px(bar.left() - 3)), start = -1; x <= qRound(px(bar.right() + 3)); ++x) {
        const bool ink = grey.constScanLine(row)[x] < 128;
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            ends.push_back((start + x - 1) / 2.0);
            start = -1;
        }
    }
    QCOMPARE(ends.size(), std::size_t(2));
    QVERIFY2(std::abs(ends[1] - ends[0] - px(100)) <= 1.0, qPrintable(QString::number(ends[1] - ends[0])));
    QFile::remove(pdfs.front());
}

void TestPrintCli::refusesBadCorrection_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("too large") << QStringList{"kare", "--print", "--correction", "1.06,1"} << "0,95 ile 1,05 arasında";
    QTest::newRow("too small") << QStringList{"kare", "--print", "--correction", "1,0.9"} << "0,95 ile 1,05 arasında";
    QTest::newRow("percent") << QStringList{"kare", "--print", "--correction", "101,99"} << "0,95 ile 1,05";
    QTest::newRow("decimal commas only") << QStringList{"kare", "--print", "--correction", "1,01,0,99"} << "iki çarpan";
    QTest::newRow("one factor") << QStringList{"kare", "--print", "--correction", "1.01"} << "iki çarpan";
    QTest::newRow("not a number") << QStringList{"kare", "--print", "--correction", "x,1"} << "ölçek çarpanı değil";
    QTest::newRow("no value") << QStringList{"kare", "--print", "--correction"} << "bir değer ister";
    QTest::newRow("both") << QStringList{"kare", "--print", "--correction", "1,1", "--no-correction"} << "birlikte";
    QTest::newRow("file export") << QStringList{"kare", "-o", "k.pdf", "--correction", "1.01,1"} << "yalnızca --print";
    QTest::newRow("file export, none") << QStringList{"kare", "-o", "k.pdf", "--no-correction"} << "yalnızca --print";
    QTest::newRow("calibration with factors")
        << QStringList{"--calibration", "--print", "--correction", "1.01,1"} << "ölçek düzeltmesi olmadan";
    QTest::newRow("calibration and template") << QStringList{"kare", "--calibration", "--print"} << "yerine geçer";
    QTest::newRow("calibration and grid")
        << QStringList{"--calibration", "--grid", "kare", "--print"} << "yerine geçer";
    QTest::newRow("list") << QStringList{"--list", "--no-correction"} << "--list";
}

// Exit 2 with the message; no job, no settings written, no file.
void TestPrintCli::refusesBadCorrection()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, messagePart);
    QTemporaryDir config, cwd;
    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    const Tool tool = runWithSettings(arguments, cwd.path(), config.path());
    QCOMPARE(tool.exitCode, 2);
    QVERIFY2(tool.err.contains(messagePart), qPrintable(tool.err));
    QCOMPARE(tool.out, QString());
    QCOMPARE(lastJobId(&error), before);
    QCOMPARE(filesIn(cwd.path()), QStringList());
    QCOMPARE(testfiles::entries(config.path()), QStringList());
}

QTEST_MAIN(TestPrintCli)
#include "tst_printcli.moc"
