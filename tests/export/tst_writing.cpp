// Writing files when writing fails: a full disk, a missing permission, the open-file limit and a
// rename that fails. Every output of noktavan-export and the preview's save (preparedfile::save)
// must say what went wrong, exit 1 and leave every old file byte for byte as it was, with no
// temporary file behind.
//
// A full disk is simulated without root: with RLIMIT_FSIZE set and SIGXFSZ ignored, a write past
// the limit fails with EFBIG, through the same path as ENOSPC. The limit is set in a child
// process only (the command run by QProcess, or a fork for the save), never in this one.

#include "atomicfile.h"
#include "exporters.h"
#include "preparedfile.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

constexpr qint64 KiB = 1024;
const QByteArray kOld = "eski içerik, bayt bayt aynı kalmalı\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<okunamadı>");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Every entry under dir with its contents: a failed write must leave this unchanged.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.insert(QDir(dir).relativeFilePath(info.filePath()),
                       info.isFile() ? readAll(info.filePath()) : QByteArray("<klasör>"));
    }
    return entries;
}

qint64 largestSize(const QString &dir)
{
    qint64 largest = 0;
    for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
        largest = std::max(largest, info.size());
    return largest;
}

// Runs in the child only: writes past `bytes` fail with EFBIG instead of killing it.
void limitFileSize(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

struct ChildResult
{
    int exitCode = -1;
    QString message;
};

// Runs work in a forked child after setup, and brings back its exit code and message.
ChildResult inChild(const std::function<void()> &setup, const std::function<Status()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        setup();
        const Status status = work();
        const QByteArray message = status.error().toUtf8();
        if (::write(fds[1], message.constData(), size_t(message.size())) != message.size())
            ::_exit(3);
        ::_exit(status ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray message;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return {};
    return {WEXITSTATUS(status), QString::fromUtf8(message)};
}

// The template pages, prepared, for a multi-page source file.
std::vector<PreparedPage> pagesOf(const QStringList &ids)
{
    std::vector<PreparedPage> pages;
    for (const QString &id : ids)
        pages.push_back(templatePage(id));
    return pages;
}

// Dropping root for the permission cases: whether this process may, and the child step.
constexpr uid_t kNobody = 65534;
bool canDropRoot()
{
    return inChild([] {}, [] {
               return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? Status() : Status(fail(QString()));
           }).exitCode == 0;
}
void dropRoot()
{
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(4);
}

} // namespace

class TestWriting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullDisk_data();
    void fullDisk();
    void noPermission_data();
    void noPermission();
    void manyPagesFewDescriptors();
    void failedRenameRemovesNewFiles();
    void interruptedExportLeavesNoTemporaryFile_data();
    void interruptedExportLeavesNoTemporaryFile();

private:
    QTemporaryDir m_sources;
    QString m_twoPages;      // bos, then kare: the second page is the larger
    QString m_hundredPages;  // bos pages with kare as page 50
    QString m_longExport;    // 40 izometrik pages: seconds of PNG at 1200 dpi
};

void TestWriting::initTestCase()
{
    QVERIFY(m_sources.isValid());
    m_twoPages = m_sources.filePath("iki.noktavan");
    QCOMPARE(preparedfile::save(m_twoPages, pagesOf({"bos", "kare"})).error(), QString());
    std::vector<PreparedPage> hundred(100, templatePage("bos"));
    hundred[49] = templatePage("kare");
    m_hundredPages = m_sources.filePath("yuz.noktavan");
    QCOMPARE(preparedfile::save(m_hundredPages, hundred).error(), QString());
    m_longExport = m_sources.filePath("uzun.noktavan");
    QCOMPARE(preparedfile::save(m_longExport, pagesOf(QStringList(40, "izometrik"))).error(), QString());
}

void TestWriting::fullDisk_data()
{
    // writer: "cli" runs noktavan-export with arguments (OUT is replaced by the output path);
    // "save" runs preparedfile::save of the template pages named in arguments.
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("outputs");   // the files the writer would write
    QTest::addColumn<qint64>("limit");          // bytes the child may write to one file
    QTest::addColumn<bool>("oldFiles");         // whether the outputs exist before

    const auto cli = [](const char *name, QStringList arguments, QStringList outputs, qint64 limit, bool old) {
        QTest::newRow(name) << "cli" << arguments << outputs << limit << old;
    };
    // Outputs under 16 KiB are the ones a buffered writer only fails to write when it closes.
    const QStringList pdf{"eski.pdf"}, svg{"eski.svg"}, png{"eski.png"}, json{"eski.noktavan"};
    cli("pdf, disk full", {"bos", "-o", "OUT"}, pdf, 0, true);
    cli("pdf 1.4 KB, 1 KiB left", {"bos", "-o", "OUT"}, pdf, KiB, true);
    cli("pdf 1.4 KB, 1 KiB left, new file", {"bos", "-o", "OUT"}, pdf, KiB, false);
    cli("pdf 94 KB, 40 KiB left", {"izometrik", "-o", "OUT"}, pdf, 40 * KiB, true);
    cli("svg, disk full", {"bos", "-o", "OUT"}, svg, 0, true);
    cli("svg 0.7 KB, 512 bytes left", {"bos", "-o", "OUT"}, svg, 512, true);
    cli("svg 0.7 KB, 512 bytes left, new file", {"bos", "-o", "OUT"}, svg, 512, false);
    cli("svg 960 KB, 300 KiB left", {"izometrik", "-o", "OUT"}, svg, 300 * KiB, true);
    cli("png, disk full", {"bos", "-o", "OUT"}, png, 0, true);
    cli("png 9 KB, 4 KiB left", {"kare", "-o", "OUT", "--dpi", "300"}, png, 4 * KiB, true);
    cli("png 1 KB, 512 bytes left, new file", {"kare", "-o", "OUT", "--dpi", "96"}, png, 512, false);
    cli("png 600 dpi, 60 KiB left", {"izometrik", "-o", "OUT", "--dpi", "600"}, png, 60 * KiB, true);
    cli("json, disk full", {"bos", "-o", "OUT", "--format", "json"}, json, 0, true);
    cli("json 0.4 KB, 256 bytes left", {"bos", "-o", "OUT", "--format", "json"}, json, 256, true);
    cli("json 0.4 KB, 256 bytes left, new file", {"bos", "-o", "OUT", "--format", "json"}, json, 256, false);
    cli("json 310 KB, 100 KiB left", {"izometrik", "-o", "OUT", "--format", "json"}, json, 100 * KiB, true);
    // Several pages: the first fits, the second does not; the first must not take its place.
    cli("2-page png, second page fails", {"--from", "IKI", "-o", "OUT", "--dpi", "300"}, {"eski-1.png", "eski-2.png"},
        6 * KiB, true);
    cli("2-page png, second page fails, new files", {"--from", "IKI", "-o", "OUT", "--dpi", "300"},
        {"eski-1.png", "eski-2.png"}, 6 * KiB, false);
    cli("2-page svg, second page fails", {"--from", "IKI", "-o", "OUT"}, {"eski-1.svg", "eski-2.svg"}, 3 * KiB, true);
    cli("2-page pdf", {"--from", "IKI", "-o", "OUT"}, {"eski.pdf"}, 4 * KiB, true);
    QStringList hundred;
    for (int i = 1; i <= 100; ++i)
        hundred << QStringLiteral("eski-%1.png").arg(i);
    cli("100-page png, page 50 fails", {"--from", "YUZ", "-o", "OUT", "--dpi", "300"}, hundred, 6 * KiB, true);

    const auto save = [](const char *name, QStringList ids, qint64 limit, bool old) {
        QTest::newRow(name) << "save" << ids << QStringList{"eski.noktavan"} << limit << old;
    };
    save("preview save, disk full", {"bos"}, 0, true);
    save("preview save 0.4 KB, 256 bytes left", {"bos"}, 256, true);
    save("preview save 0.4 KB, 256 bytes left, new file", {"bos"}, 256, false);
    save("preview save 530 KB, 100 KiB left", {"izometrik", "kare"}, 100 * KiB, true);
}

void TestWriting::fullDisk()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, outputs);
    QFETCH(qint64, limit);
    QFETCH(bool, oldFiles);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The output name given: eski.png for eski-1.png, eski-2.png, ...
    const QString given = dir.filePath(QString(outputs.front()).replace(QRegularExpression("-1\\."), "."));
    for (QString &argument : arguments) {
        if (argument == "OUT")
            argument = given;
        else if (argument == "IKI")
            argument = m_twoPages;
        else if (argument == "YUZ")
            argument = m_hundredPages;
    }
    const auto write = [&](const std::function<void()> &setup) -> ChildResult {
        if (writer == "save") {
            const std::vector<PreparedPage> pages = pagesOf(arguments);
            return inChild(setup, [&] { return preparedfile::save(given, pages); });
        }
        const Run run = runExport(arguments, dir.path(), setup);
        return {run.exitCode, QString::fromUtf8(run.err)};
    };

    // Unlimited, the same write succeeds, and a file is larger than the limit (with several, the
    // first fits): the row tests what its name says.
    const ChildResult unlimited = write([] {});
    QCOMPARE(unlimited.message, QString());
    QCOMPARE(unlimited.exitCode, 0);
    QVERIFY2(largestSize(dir.path()) > limit, qPrintable(QString::number(largestSize(dir.path()))));
    if (outputs.size() > 1)
        QVERIFY(QFileInfo(dir.filePath(outputs.front())).size() <= limit);
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(dir.filePath(name)));

    if (oldFiles)
        for (const QString &name : outputs)
            QVERIFY(writeAll(dir.filePath(name), kOld + name.toUtf8()));
    const QMap<QString, QByteArray> before = snapshot(dir.path());

    const ChildResult full = write([limit] { limitFileSize(limit); });
    QCOMPARE(full.exitCode, 1);
    QVERIFY2(full.message.contains("disk dolu"), qPrintable(full.message));
    QVERIFY2(std::any_of(outputs.begin(), outputs.end(),
                         [&](const QString &name) { return full.message.contains(dir.filePath(name)); }),
             qPrintable(full.message));
    QCOMPARE(full.message.contains("Eski dosya değişmedi"), oldFiles);
    QCOMPARE(snapshot(dir.path()), before);
}

void TestWriting::noPermission_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("readOnlyFile");   // else the folder is read-only
    QTest::newRow("pdf, new file") << "cli" << "pdf" << false << false;
    QTest::newRow("png, old file") << "cli" << "png" << true << false;
    QTest::newRow("2-page svg") << "cli" << "svg" << false << false;
    QTest::newRow("preview save, old file") << "save" << "noktavan" << true << false;
    QTest::newRow("read-only png in a writable folder") << "cli" << "png" << true << true;
    QTest::newRow("preview save, read-only file in a writable folder") << "save" << "noktavan" << true << true;
}

// A folder, or an old file, nobody may write. Root may write anywhere, so as root the writer runs
// as "nobody".
void TestWriting::noPermission()
{
    QFETCH(QString, writer);
    QFETCH(QString, format);
    QFETCH(bool, oldFile);
    QFETCH(bool, readOnlyFile);
    if (::geteuid() == 0 && !canDropRoot())
        QSKIP("Running as root without the right to become another user: permissions do not bite.");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("salt-okunur");
    QVERIFY(QDir(dir.path()).mkdir("salt-okunur"));
    const QString path = folder + "/sayfa." + format;
    if (oldFile)
        QVERIFY(writeAll(path, kOld));
    const auto all = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
                     | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), all));
    QVERIFY(QFile::setPermissions(folder, readOnlyFile ? all | QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                             | QFileDevice::WriteOther
                                                       : all));
    if (readOnlyFile)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (::geteuid() == 0) {
        QVERIFY(QFile::setPermissions(m_sources.path(), all | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(m_twoPages, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    const QMap<QString, QByteArray> before = snapshot(dir.path());

    ChildResult result;
    if (writer == "save") {
        const std::vector<PreparedPage> pages = pagesOf({"kare"});
        result = inChild(dropRoot, [&] { return preparedfile::save(path, pages); });
    } else {
        const QStringList source = format == "svg" ? QStringList{"--from", m_twoPages} : QStringList{"kare"};
        const Run run = runExport(source + QStringList{"-o", path}, QString(), dropRoot);
        result = {run.exitCode, QString::fromUtf8(run.err)};
    }
    QFile::setPermissions(folder, all | QFileDevice::WriteOwner);
    QFile::setPermissions(dir.path(), all | QFileDevice::WriteOwner);

    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.message.contains("yazma izni yok") && result.message.contains(folder), qPrintable(result.message));
    QCOMPARE(result.message.contains("Eski dosya değişmedi"), oldFile);
    QCOMPARE(snapshot(dir.path()), before);
}

// Each page's temporary file is closed before the next is opened: 100 pages go through with 30
// file descriptors.
void TestWriting::manyPagesFewDescriptors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runExport({"--from", m_hundredPages, "-o", dir.filePath("sayfa.png"), "--dpi", "10"}, dir.path(), [] {
        const rlimit limit{30, 30};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 100);
    QVERIFY(files.contains("sayfa-1.png") && files.contains("sayfa-100.png"));
    QCOMPARE(QImage(dir.filePath("sayfa-50.png")).size(), exporters::sheetPixelSize(templatePage("kare"), 10));
}

// Two files are finished; the second cannot take its place (a folder that is not empty has its
// name by then). The first, new, is removed again, and no temporary file stays.
void TestWriting::failedRenameRemovesNewFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    atomicfile::FileSet files;
    QCOMPARE(files.add(dir.filePath("bir.txt")).error(), QString());
    files.current().device().write("bir");
    QCOMPARE(files.add(dir.filePath("iki.txt")).error(), QString());
    files.current().device().write("iki");
    QVERIFY(QDir(dir.path()).mkpath("iki.txt/dolu"));
    const Status committed = files.commit();
    QVERIFY2(!committed && committed.error().contains(dir.filePath("iki.txt")), qPrintable(committed.error()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"iki.txt"});
}

void TestWriting::interruptedExportLeavesNoTemporaryFile_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("oldFiles");
    QTest::addColumn<bool>("ignored");   // the signal ignored from the start, as in a script's background job
    QTest::newRow("SIGTERM over old files") << int(SIGTERM) << true << false;
    QTest::newRow("SIGINT (Ctrl+C), new files") << int(SIGINT) << false << false;
    QTest::newRow("SIGHUP (terminal closed) over old files") << int(SIGHUP) << true << false;
    QTest::newRow("SIGINT ignored: the export goes on") << int(SIGINT) << true << true;
}

// A long multi-page PNG export is signalled while its pages lie in temporary files: the temporary
// files go, the old files stay byte for byte, and the command ends by that signal. A signal the
// command was started ignoring stays ignored.
void TestWriting::interruptedExportLeavesNoTemporaryFile()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, oldFiles);
    QFETCH(bool, ignored);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int kPages = 40;
    if (oldFiles)
        for (int i = 1; i <= kPages; ++i)
            QVERIFY(writeAll(dir.filePath(QStringLiteral("sayfa-%1.png").arg(i)), kOld));
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    const auto temporaries = [&dir] {
        return QDir(dir.path()).entryList({".noktavan-*.tmp"}, QDir::Files | QDir::Hidden).size();
    };

    const QByteArrayList arguments{NOKTAVAN_EXPORT_EXE, "--from", QFile::encodeName(m_longExport), "-o",
                                   QFile::encodeName(dir.filePath("sayfa.png")), "--dpi", "1200"};
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        std::signal(signalNumber, ignored ? SIG_IGN : SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Signalled once several pages wait in their temporary files.
    int status = 0;
    bool ended = false;
    QElapsedTimer waited;
    waited.start();
    while (temporaries() < 3 && !(ended = ::waitpid(pid, &status, WNOHANG) == pid) && waited.elapsed() < 60000)
        QThread::msleep(2);
    QVERIFY2(!ended, "the export ended before it was signalled");
    QVERIFY(::kill(pid, signalNumber) == 0);
    QCOMPARE(::waitpid(pid, &status, 0), pid);

    QCOMPARE(temporaries(), 0);
    if (ignored) {
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
        QCOMPARE(QDir(dir.path()).entryList({"sayfa-*.png"}, QDir::Files).size(), kPages);
        QCOMPARE(QImageReader(dir.filePath("sayfa-1.png")).size(), exporters::sheetPixelSize(templatePage("izometrik"), 1200));
        return;
    }
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber, qPrintable(QString::number(status)));
    QCOMPARE(snapshot(dir.path()), before);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestWriting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_writing.moc"
