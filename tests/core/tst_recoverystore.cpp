// The copies of unsaved pages kept for after a crash: written whole, found again only when the
// process that wrote them is gone, and read as untrusted files.
#include "preparedfile.h"
#include "recoverystore.h"
#include "recoverywriter.h"
#include "templates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// The vector comes back by value, so the pages outlive the report, which is deleted on return.
// Each call prepares a new report.
std::vector<PreparedPage> templatePages(const char *component)
{
    std::unique_ptr<TfrxReport> report(templates::createReport(QString::fromLatin1(component)));
    report->PrepareReport(true);
    return report->PreparedPages();
}

// QVERIFY and QCOMPARE return from this helper only: a failed write marks the test as failed, but
// the caller runs on. The default content is for tests that go by the file's name and do not read
// it.
void touch(const QString &path, const QByteArray &bytes = "{}")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Above the kernel's largest process id: no process holds it.
constexpr qint64 kGone = 999999999;
} // namespace

// QtTest runs the private slots in turn; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestRecoveryStore : public QObject
{
    Q_OBJECT
private slots:
    void folderFollowsXdgDataHome();
    void writtenCopyReadsBack();
    void orphans_data();
    void orphans();
    void orphansNewestFirst();
    void badCopyIsRefused_data();
    void badCopyIsRefused();
    void unwritableFolderSaysSo();
    void writerWritesInTheBackground();
};

void TestRecoveryStore::folderFollowsXdgDataHome()
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString folder = RecoveryStore::defaultFolder();
    // Unset before the first check, because a failing QVERIFY returns at once and would leave the
    // variable pointing at a folder that is deleted with home.
    qunsetenv("XDG_DATA_HOME");
    QVERIFY2(folder.startsWith(home.path() + QLatin1Char('/')), qPrintable(folder));
    QVERIFY(folder.endsWith(QStringLiteral("/kurtarma")));
    // With no process id given, the store names its copy after the running process.
    QCOMPARE(RecoveryStore(folder).path(),
             QStringLiteral("%1/kurtarma-%2.noktavan").arg(folder).arg(QCoreApplication::applicationPid()));
}

// The folder made on the first write; a second write replaces the copy; remove leaves nothing.
void TestRecoveryStore::writtenCopyReadsBack()
{
    QTemporaryDir dir;
    // Neither a nor b exists yet, so the write has to make the whole chain. The fixed id 4242
    // makes the file name known below.
    const RecoveryStore store(dir.filePath(QStringLiteral("a/b/kurtarma")), 4242);
    const std::vector<PreparedPage> first = templatePages("frxReport1");
    QVERIFY(store.write(first));
    std::vector<PreparedPage> second = templatePages("frxReport2");
    // One page more than frxReport2 gives, so equality also checks the count and order of the
    // pages and shows that the first copy was replaced.
    second.push_back(first.front());
    QVERIFY(store.write(second));
    const Result<std::vector<PreparedPage>> read = RecoveryStore::read(store.path());
    QVERIFY2(read, qPrintable(read.error()));
    QVERIFY(read.value() == second);
    // Only the copy is left: no temporary file of the atomic writer.
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kurtarma-4242.noktavan")});
    store.remove();
    QVERIFY(!QFile::exists(store.path()));
}

void TestRecoveryStore::orphans_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    const QString own = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("process gone") << QStringLiteral("kurtarma-%1.noktavan").arg(kGone) << true;
    // The id is in use, but by this very process, which has written nothing here: the file can
    // only come from an earlier holder of the id.
    QTest::newRow("an earlier process of this id") << QStringLiteral("kurtarma-%1.noktavan").arg(own) << true;
    // Process 1 always runs: its preview is still open.
    QTest::newRow("process still running") << QStringLiteral("kurtarma-1.noktavan") << false;
    QTest::newRow("atomic writer's temporary") << QStringLiteral(".noktavan-0123456789ab.tmp") << false;
    QTest::newRow("not a process id") << QStringLiteral("kurtarma-abc.noktavan") << false;
    QTest::newRow("other extension") << QStringLiteral("kurtarma-%1.pdf").arg(kGone) << false;
    // Thirty nines are far above the largest 64-bit integer, about 9.2 * 10^18, so the digits form
    // no usable id although each character is a digit.
    QTest::newRow("id too long to be one") << QStringLiteral("kurtarma-%1.noktavan").arg(QString(30, QLatin1Char('9'))) << false;
}

void TestRecoveryStore::orphans()
{
    QFETCH(QString, name);
    QFETCH(bool, offered);
    QTemporaryDir dir;
    touch(dir.filePath(name));
    const RecoveryStore store(dir.path());
    QCOMPARE(store.orphans(), offered ? QStringList{dir.filePath(name)} : QStringList());
}

// The ages 30, 5 and 60 minutes must give the order 1, 0, 2. Neither the order of creation nor
// that of the names, forwards or backwards, gives this, so only sorting by time passes.
void TestRecoveryStore::orphansNewestFirst()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList names{QStringLiteral("kurtarma-%1.noktavan").arg(kGone),
                            QStringLiteral("kurtarma-%1.noktavan").arg(kGone - 1),
                            QStringLiteral("kurtarma-%1.noktavan").arg(kGone - 2)};
    const int ageMinutes[] = {30, 5, 60};
    for (int i = 0; i < names.size(); ++i) {
        touch(dir.filePath(names[i]));
        QFile file(dir.filePath(names[i]));
        // setFileTime needs an open file, and ReadWrite opens it without emptying it. The time is
        // set after touch has written, since a write would set it to now again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(-60 * ageMinutes[i]), QFileDevice::FileModificationTime));
    }
    QCOMPARE(RecoveryStore(dir.path()).orphans(),
             (QStringList{dir.filePath(names[1]), dir.filePath(names[0]), dir.filePath(names[2])}));
    // A folder that does not exist yet means no copies, not an error.
    QCOMPARE(RecoveryStore(dir.filePath(QStringLiteral("yok"))).orphans(), QStringList());
}

void TestRecoveryStore::badCopyIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty, cut off by a power cut") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("\x1b]0;kurtarma\x07");
    // The first 300 bytes of a good copy: the start is right, but the JSON breaks off.
    QTest::newRow("half a page") << preparedfile::toJson(templatePages("frxReport1")).left(300);
    // Well-formed JSON with the header fields filled in, so only the empty page list is left to
    // refuse.
    QTest::newRow("no pages") << QByteArray(R"({"format": "noktavan-prepared-report", "version": 2, "pages": []})");
}

// A copy is a file like any other the user opens: refused with the reader's Turkish message.
void TestRecoveryStore::badCopyIsRefused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kurtarma-%1.noktavan").arg(kGone));
    touch(path, bytes);
    const Result<std::vector<PreparedPage>> read = RecoveryStore::read(path);
    QVERIFY(!read);
    QVERIFY2(!preparedfile::summaryOf(read.error()).isEmpty(), qPrintable(read.error()));
    // A copy that cannot be read must still be removable.
    RecoveryStore::discard(path);
    QVERIFY(!QFile::exists(path));
}

void TestRecoveryStore::unwritableFolderSaysSo()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dosya"));
    touch(file);
    // A plain file stands where a parent folder is needed, so making the folder fails whatever
    // rights the user has.
    const RecoveryStore store(file + QStringLiteral("/kurtarma"), 7);
    const Status written = store.write(templatePages("frxReport1"));
    QVERIFY(!written);
    QVERIFY2(written.error().contains(QStringLiteral("Kurtarma kopyasının klasörü")), qPrintable(written.error()));
}

// The writer takes its own copy of the pages, writes one copy at a time, reports each with its
// revision, and a removal waits for a write under way, so no copy outlives it.
void TestRecoveryStore::writerWritesInTheBackground()
{
    QTemporaryDir dir;
    RecoveryWriter writer(RecoveryStore(dir.filePath(QStringLiteral("kurtarma")), 11));
    QSignalSpy finished(&writer, &RecoveryWriter::finished);
    std::vector<PreparedPage> pages = templatePages("frxReport1");
    // pages is reassigned while the first write may still be running; comparing the file with this
    // copy shows that the writer did not pick up the change.
    const std::vector<PreparedPage> asWritten = pages;
    QVERIFY(writer.write(pages, 1));
    pages = templatePages("frxReport2");
    QVERIFY(!writer.write(pages, 2));   // busy until the report of the first arrives
    writer.waitForDone();
    QVERIFY(!writer.busy());
    QCOMPARE(finished.first().at(0).toULongLong(), quint64(1));
    // An empty message in the signal's second argument stands for success.
    QCOMPARE(finished.first().at(1).toString(), QString());
    const Result<std::vector<PreparedPage>> read = RecoveryStore::read(writer.store().path());
    QVERIFY2(read, qPrintable(read.error()));
    QVERIFY(read.value() == asWritten);

    QVERIFY(writer.write(pages, 3));
    // The test runs no event loop between the write and the checks, so remove() itself has to see
    // the write through, have revision 3 reported and only then delete the file.
    writer.remove();
    QVERIFY(!QFile::exists(writer.store().path()));
    QCOMPARE(finished.last().at(0).toULongLong(), quint64(3));

    const QString file = dir.filePath(QStringLiteral("dosya"));
    touch(file);
    writer.setStore(RecoveryStore(file + QStringLiteral("/kurtarma"), 12));
    QVERIFY(writer.write(pages, 4));
    // Here the report arrives through the event loop, which QTRY_VERIFY keeps running until the
    // writer is idle; the earlier steps waited through waitForDone() and remove().
    QTRY_VERIFY(!writer.busy());
    QVERIFY2(finished.last().at(1).toString().contains(QStringLiteral("Kurtarma kopyasının klasörü")),
             qPrintable(finished.last().at(1).toString()));
}

QTEST_GUILESS_MAIN(TestRecoveryStore)
#include "tst_recoverystore.moc"
