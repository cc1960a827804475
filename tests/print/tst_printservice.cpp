// The print service in the states a user meets besides a working printer: running with no printer,
// stopped (nothing listens on its socket), hung (it takes the connection and never answers) and a
// paused queue. noktavan-export --print and the preview's print command each say which it is;
// only the paused queue takes the job (it waits there), and nothing else is printed or written.
// The servers are the test's own (a private cupsd, a silent socket): the shared test server is
// neither paused nor stopped.

#include "modaldriver.h"
#include "pdfmeasure.h"
#include "previewform.h"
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
const QString kNoAnswer = QStringLiteral("Yazdırma sistemi (CUPS) 10 saniye içinde yanıt vermedi.");
const QString kPaused = QStringLiteral("Yazıcı \"%1\" duraklatılmış: iş kuyruğa alındı").arg(kPausedQueue);

} // namespace

class TestPrintService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void command_data();
    void command();
    void preview_data();
    void preview();

private:
    QString socketOf(const QString &service) const;
    void addRows();

    privatecups::Server m_empty;     // running, no printer
    privatecups::Server m_stopped;   // started once, then stopped
    privatecups::Server m_live;      // one paused queue
    privatecups::SilentListener m_silent;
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
    return m_live.socketPath();
}

void TestPrintService::addRows()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("printer");   // "" for the default
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");   // how the message starts
    QTest::addColumn<bool>("queued");       // one job waits in the paused queue afterwards
    QTest::newRow("no printer installed") << "empty" << "" << 1 << kNoPrinter << false;
    QTest::newRow("service stopped") << "stopped" << "" << 1 << kUnreachable << false;
    QTest::newRow("service stopped, named printer") << "stopped" << "PDF" << 1 << kUnreachable << false;
    QTest::newRow("service never answers") << "silent" << "" << 1 << kNoAnswer << false;
    QTest::newRow("paused queue") << "live" << kPausedQueue << 0 << kPaused << true;
}

void TestPrintService::command_data() { addRows(); }

// Exit code and message; no file in the working folder; a job only in the paused queue.
void TestPrintService::command()
{
    QFETCH(QString, service);
    QFETCH(QString, printer);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, queued);

    QStringList arguments{QStringLiteral("izometrik"), QStringLiteral("--print"), QStringLiteral("--copies"),
                          QStringLiteral("2")};
    if (!printer.isEmpty())
        arguments << QStringLiteral("--printer") << printer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketOf(service));
    QTemporaryDir cwd;
    QElapsedTimer clock;
    clock.start();
    const Tool tool = run(QStringLiteral(NOKTAVAN_EXPORT_EXE), arguments, env, cwd.path());
    // The silent server is given up on after the answer wait (10 s), well within half a minute.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(tool.exitCode, exitCode);
    QVERIFY2(tool.err.startsWith(QStringLiteral("noktavan-export: ") + message), qPrintable(tool.err));
    QCOMPARE(tool.err.count(QLatin1Char('\n')), 1);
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
}

void TestPrintService::preview_data() { addRows(); }

// The preview's print command: the message in a box, the window responsive and open meanwhile.
void TestPrintService::preview()
{
    QFETCH(QString, service);
    QFETCH(QString, printer);
    QFETCH(QString, message);
    QFETCH(bool, queued);

    // libcups keeps its server per thread; Qt's printer list and dialog ask from this one.
    const QByteArray socket = QFile::encodeName(socketOf(service));
    cupsSetServer(socket.constData());
    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
    QVERIFY(report->PrepareReport(true));
    TfrxPreviewForm form(*report);
    form.setPrinterName(printer);
    form.resize(1000, 800);
    form.pagesChanged();
    form.show();

    // Only a service that answers gets as far as the dialog.
    bool dialogSeen = false;
    if (queued)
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
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QCOMPARE(dialogSeen, queued);
    QCOMPARE(m_live.pendingJobs(kPausedQueue).size(), queued ? 1 : 0);
    QVERIFY(form.isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    if (service == QLatin1String("silent")) {
        QVERIFY2(elapsed >= 9000 && elapsed < 30000, qPrintable(QString::number(elapsed)));
        // About one tick per 50 ms of the wait; a blocked GUI thread would give at most one.
        QVERIFY2(busyTicks > 100, qPrintable(QStringLiteral("%1 of %2 ticks while busy").arg(busyTicks).arg(ticks)));
        QVERIFY2(waitStatus.startsWith(QStringLiteral("Yazdırma sistemine bağlanılıyor")), qPrintable(waitStatus));
        QVERIFY(closeRefused);
        QVERIFY(form.close());
    }
}

QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
