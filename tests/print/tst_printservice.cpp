// The print service in the states a user meets besides a working printer: running with no printer,
// stopped (nothing listens on its socket), hung (it takes the connection and never answers), slow
// (it answers a byte at a time, or reads a job's document a byte at a time) and a paused queue.
// noktavan-export --print, the printing layer and the preview's print command each say which it
// is, and give up on a hung or slow service at the exchange's deadline (plus a little); a job the
// service created but did not receive whole is cancelled. Only the paused queue takes the job (it
// waits there), and nothing else is printed or written.
// The servers are the test's own (a private cupsd, a silent socket, slow sockets): the shared test
// server is neither paused nor stopped. The test runs with the deadline shortened to 3 s
// (NOKTAVAN_PRINT_WAIT_MS); the command shows the full 10 s on the silent server.

#include "grid.h"
#include "modaldriver.h"
#include "pdfmeasure.h"
#include "previewform.h"
#include "printing.h"
#include "privatecups.h"
#include "templates.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

#include <cups/cups.h>

#include <memory>

using namespace pdfmeasure;

namespace {

const QString kPausedQueue = QStringLiteral("Duraklatilmis");
const QString kNoPrinter = QStringLiteral("Kurulu bir yazıcı yok.");
const QString kUnreachable = QStringLiteral("Yazdırma sistemine (CUPS) ulaşılamıyor");
const QString kPaused = QStringLiteral("Yazıcı \"%1\" duraklatılmış: iş kuyruğa alındı").arg(kPausedQueue);
const QRegularExpression kNoAnswer(
    QStringLiteral("^Yazdırma sistemi \\(CUPS\\) \\d+ saniye içinde yanıt vermedi\\. Hiçbir şey yazdırılmadı\\.$"));
// Giving up takes the deadline and at most this much more: a job's extra time for its size, the
// bounded cancel (2 s) and starting a process, on a busy machine.
constexpr qint64 kSlackMs = 4000;
// The slow servers' pace: well under libcups' wait for a byte (0.5 s).
constexpr int kTrickleMs = 50;

} // namespace

class TestPrintService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void command_data();
    void command();
    void layer_data();
    void layer();
    void preview_data();
    void preview();

private:
    QString socketOf(const QString &service) const;
    void addRows();

    privatecups::Server m_empty;     // running, no printer
    privatecups::Server m_stopped;   // started once, then stopped
    privatecups::Server m_live;      // one paused queue
    privatecups::SilentListener m_silent;
    privatecups::SlowServer m_trickle;       // answers a byte at a time
    privatecups::SlowServer m_slowReader;    // m_live, reading documents a byte at a time
    privatecups::SlowServer m_burstReader;   // m_live, reading documents in bursts, 400 KB/s
};

void TestPrintService::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("a private cupsd needs root");
    QVERIFY2(QFile::exists(NOKTAVAN_EXPORT_EXE), NOKTAVAN_EXPORT_EXE);
    for (privatecups::Server *server : {&m_empty, &m_stopped, &m_live}) {
        const QString error = server->start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    m_stopped.stop();
    QString error = m_live.addQueue(kPausedQueue);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_live.admin(QStringLiteral("cupsdisable"), {kPausedQueue});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_silent.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_trickle.startTrickle(kTrickleMs);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_slowReader.startRelay(m_live.socketPath(), kTrickleMs, 1);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_burstReader.startRelay(m_live.socketPath(), 400, 160 * 1024);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printing::answerWaitMs(), 3000);
}

// Each case leaves the paused queue as it found it.
void TestPrintService::cleanup()
{
    m_live.admin(QStringLiteral("cancel"), {QStringLiteral("-a"), kPausedQueue});
    QTRY_COMPARE(m_live.pendingJobs(kPausedQueue), QStringList());
}

QString TestPrintService::socketOf(const QString &service) const
{
    if (service == QLatin1String("empty"))
        return m_empty.socketPath();
    if (service == QLatin1String("stopped"))
        return m_stopped.socketPath();
    if (service == QLatin1String("silent"))
        return m_silent.socketPath();
    if (service == QLatin1String("trickle"))
        return m_trickle.socketPath();
    if (service == QLatin1String("slow reader"))
        return m_slowReader.socketPath();
    if (service == QLatin1String("burst reader"))
        return m_burstReader.socketPath();
    return m_live.socketPath();
}

void TestPrintService::addRows()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("printer");   // "" for the default
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");   // how the message starts; "" for no answer in time
    QTest::addColumn<bool>("queued");       // one job waits in the paused queue afterwards
    QTest::addColumn<bool>("cancelled");    // one job was created, then cancelled
    QTest::newRow("no printer installed") << "empty" << "" << 1 << kNoPrinter << false << false;
    QTest::newRow("service stopped") << "stopped" << "" << 1 << kUnreachable << false << false;
    QTest::newRow("service stopped, named printer") << "stopped" << "PDF" << 1 << kUnreachable << false << false;
    QTest::newRow("service never answers") << "silent" << "" << 1 << "" << false << false;
    QTest::newRow("service answers a byte at a time") << "trickle" << "" << 1 << "" << false << false;
    QTest::newRow("service reads the job a byte at a time")
        << "slow reader" << kPausedQueue << 1 << "" << false << true;
    QTest::newRow("paused queue") << "live" << kPausedQueue << 0 << kPaused << true << false;
}

void TestPrintService::command_data() { addRows(); }

// Exit code and message; no file in the working folder; a job only in the paused queue, and a job
// created on a slow reader cancelled. The silent server gets the full deadline (10 s).
void TestPrintService::command()
{
    QFETCH(QString, service);
    QFETCH(QString, printer);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, queued);
    QFETCH(bool, cancelled);

    QStringList arguments{QStringLiteral("izometrik"), QStringLiteral("--print"), QStringLiteral("--copies"),
                          QStringLiteral("2")};
    if (!printer.isEmpty())
        arguments << QStringLiteral("--printer") << printer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketOf(service));
    const bool fullWait = service == QLatin1String("silent");
    if (fullWait)
        env.remove(QStringLiteral("NOKTAVAN_PRINT_WAIT_MS"));
    const qint64 wait = fullWait ? printing::kAnswerWaitMs : printing::answerWaitMs();
    const qsizetype finishedBefore = m_live.finishedJobs(kPausedQueue).size();
    QTemporaryDir cwd;
    QElapsedTimer clock;
    clock.start();
    const Tool tool = run(QStringLiteral(NOKTAVAN_EXPORT_EXE), arguments, env, cwd.path());
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(tool.exitCode, exitCode);
    QCOMPARE(tool.err.count(QLatin1Char('\n')), 1);
    const QString said = tool.err.mid(QStringLiteral("noktavan-export: ").size()).chopped(1);
    QVERIFY2(tool.err.startsWith(QStringLiteral("noktavan-export: ")), qPrintable(tool.err));
    if (message.isEmpty()) {
        // No answer in time: given up at the deadline, not before and not much after.
        QCOMPARE(said, printing::noAnswerMessage(int(wait)));
        QVERIFY2(elapsed >= wait - 100 && elapsed < wait + kSlackMs, qPrintable(QString::number(elapsed)));
    } else {
        QVERIFY2(said.startsWith(message), qPrintable(said));
    }
    // A job taken by a paused queue was sent all the same: the command says so, and where.
    if (queued)
        QVERIFY2(QRegularExpression(QStringLiteral("^1 sayfa, 2 kopya \"%1\" yazıcısına gönderildi \\(iş \\d+\\)\\.\n$")
                                        .arg(kPausedQueue))
                     .match(tool.out)
                     .hasMatch(),
                 qPrintable(tool.out));
    else
        QCOMPARE(tool.out, QString());
    QCOMPARE(filesIn(cwd.path()), QStringList());
    QCOMPARE(m_live.pendingJobs(kPausedQueue).size(), queued ? 1 : 0);
    QCOMPARE(m_live.finishedJobs(kPausedQueue).size(), finishedBefore + (cancelled ? 1 : 0));
}

void TestPrintService::layer_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("densePages");   // pages of the densest grid (A3, 3 mm, 546 KB each); 0: a template
    QTest::newRow("answers a byte at a time") << "trickle" << 0;
    QTest::newRow("reads a template page a byte at a time") << "slow reader" << 0;
    // More than the socket holds: sending blocks, and the socket drains often enough that libcups
    // never waits half a second; the job takes 11 s at that pace, its deadline is 7.2 s.
    QTest::newRow("reads 8 dense pages in bursts, 400 KB/s") << "burst reader" << 8;
}

// The printing layer on its own, as the preview's worker thread calls it: finding the printers and
// sending a job each end at their deadline with the no-answer message; a job created and not
// received whole is cancelled, and the service is asked nothing more.
void TestPrintService::layer()
{
    QFETCH(QString, service);
    QFETCH(int, densePages);
    const printing::Server server{QFile::encodeName(socketOf(service)), 631};
    const qint64 wait = printing::answerWaitMs();

    QElapsedTimer clock;
    clock.start();
    const Result<printing::ServiceState> found = printing::queryService(server);
    qint64 elapsed = clock.elapsed();
    if (service == QLatin1String("trickle")) {
        QVERIFY(!found);
        QCOMPARE(found.error(), printing::noAnswerMessage(int(wait)));
        QVERIFY2(elapsed >= wait - 100 && elapsed < wait + kSlackMs, qPrintable(QString::number(elapsed)));
    } else {
        QVERIFY2(found.ok(), qPrintable(found.error()));
        QCOMPARE(found->printers, QStringList{kPausedQueue});
    }

    std::vector<PreparedPage> pages;
    if (densePages > 0) {
        grid::Description densest;
        densest.kind = grid::Kind::Square;
        densest.pitchMm = grid::kMinPitchMm;
        densest.paperSize = paper::kA3;
        Result<PreparedPage> page = grid::buildPage(densest);
        QVERIFY2(page.ok(), qPrintable(page.error()));
        pages.assign(std::size_t(densePages), page.value());
    } else {
        std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport2")));
        QVERIFY(report->PrepareReport(true));
        pages = report->PreparedPages();
    }
    Result<printing::Job> job =
        printing::makeJob(pages, 0, int(pages.size()) - 1, 3, kPausedQueue, QStringLiteral("Yavaş"));
    QVERIFY2(job.ok(), qPrintable(job.error()));
    job->server = server;
    // The job's own deadline: a second more per MiB it sends.
    const qint64 jobWait = wait + job->pdf.size() * 1000 / (1 << 20);
    const qsizetype finishedBefore = m_live.finishedJobs(kPausedQueue).size();
    clock.restart();
    const Result<printing::Submitted> sent = printing::submit(job.value());
    elapsed = clock.elapsed();
    QVERIFY(!sent);
    QCOMPARE(sent.error(), printing::noAnswerMessage(int(jobWait)));
    QVERIFY2(elapsed >= jobWait - 100 && elapsed < jobWait + kSlackMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(m_live.pendingJobs(kPausedQueue), QStringList());
    const bool created = service != QLatin1String("trickle");
    QCOMPARE(m_live.finishedJobs(kPausedQueue).size(), finishedBefore + (created ? 1 : 0));
}

void TestPrintService::preview_data() { addRows(); }

// The preview's print command: the message in a box, the window responsive and open meanwhile.
void TestPrintService::preview()
{
    QFETCH(QString, service);
    QFETCH(QString, printer);
    QFETCH(QString, message);
    QFETCH(bool, queued);
    QFETCH(bool, cancelled);
    const qint64 wait = printing::answerWaitMs();
    const bool timesOut = message.isEmpty();
    const qsizetype finishedBefore = m_live.finishedJobs(kPausedQueue).size();

    // libcups keeps its server per thread; Qt's printer list and dialog ask from this one.
    const QByteArray socket = QFile::encodeName(socketOf(service));
    cupsSetServer(socket.constData());
    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
    QVERIFY(report->PrepareReport(true));
    TfrxPreviewForm form(*report);
    form.setPrinterName(printer);
    form.resize(1000, 800);
    form.show();

    // Only a service that answers gets as far as the dialog.
    const bool answers = queued || cancelled;
    bool dialogSeen = false;
    if (answers)
        modaldriver::when<QPrintDialog>(
            [&](QPrintDialog *dialog) {
                dialogSeen = true;
                modaldriver::pressOk(dialog);
            },
            [](QPrintDialog *dialog) { return dialog->isVisible(); });
    QString shown;
    modaldriver::when<QMessageBox>(
        [&](QMessageBox *box) {
            shown = box->text();
            box->accept();
        },
        {}, 30000);

    // While the command waits for the service the window keeps handling events: this timer
    // fires, the wait is shown, and closing is refused until the service has answered.
    int ticks = 0;
    int busyTicks = 0;
    bool closeRefused = false;
    QString waitStatus;
    QTimer timer;
    timer.setInterval(50);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        if (QApplication::activeModalWidget() || !QApplication::overrideCursor())
            return;
        ++busyTicks;
        if (busyTicks == 20) {
            waitStatus = form.statusBar()->currentMessage();
            closeRefused = !form.close() && form.isVisible();
        }
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    form.print();
    const qint64 elapsed = clock.elapsed();
    timer.stop();
    cupsSetServer(nullptr);

    QCOMPARE(modaldriver::timeouts(), 0);
    if (timesOut)
        QVERIFY2(kNoAnswer.match(shown).hasMatch(), qPrintable(shown));
    else
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QCOMPARE(dialogSeen, answers);
    QCOMPARE(m_live.pendingJobs(kPausedQueue).size(), queued ? 1 : 0);
    QCOMPARE(m_live.finishedJobs(kPausedQueue).size(), finishedBefore + (cancelled ? 1 : 0));
    QVERIFY(form.isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    if (timesOut && !answers) {
        QVERIFY2(elapsed >= wait - 100 && elapsed < wait + kSlackMs, qPrintable(QString::number(elapsed)));
        // About one tick per 50 ms of the wait; a blocked GUI thread would give at most one.
        QVERIFY2(busyTicks > wait / 50 / 2,
                 qPrintable(QStringLiteral("%1 of %2 ticks while busy").arg(busyTicks).arg(ticks)));
        QVERIFY2(waitStatus.startsWith(QStringLiteral("Yazdırma sistemine bağlanılıyor")), qPrintable(waitStatus));
        QVERIFY(closeRefused);
        QVERIFY(form.close());
    }
}

QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
