#include "atomicfile.h"

#include "safetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace atomicfile {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A file's name as messages quote it: its control characters escaped.
QString quoted(const QString &path)
{
    return safetext::quoted(native(path));
}

// Why writing failed, from the errno of the failing call.
QString writeReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("disk dolu");
    case EFBIG: return QStringLiteral("disk dolu ya da dosya boyutu sınırı aşıldı");
    case EROFS: return QStringLiteral("dosya sistemi salt okunur");
    case EIO: return QStringLiteral("diske yazılırken giriş/çıkış hatası oluştu");
    default: return QStringLiteral("yazma hatası (hata kodu %1)").arg(error);
    }
}

QString createReason(int error, const QString &folder)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("%1 klasörüne yazma izni yok").arg(quoted(folder));
    case ENOENT: return QStringLiteral("%1 klasörü yok").arg(quoted(folder));
    case ENOTDIR: return QStringLiteral("%1 bir klasör değil").arg(quoted(folder));
    case ENAMETOOLONG: return QStringLiteral("dosya adı çok uzun");
    case EMFILE:
    case ENFILE: return QStringLiteral("açık dosya sınırına ulaşıldı");
    default: return writeReason(error);
    }
}

// The temporary files of writes not yet committed, where a signal handler can reach them: each
// slot holds a file's name inside a folder held open (one descriptor for every slot in that
// folder), so that removing them takes only unlinkat, and nothing is allocated or freed while the
// handler may run. Slots are taken and given back under the mutex, never in the handler; a slot
// is published by storing its folder last.
namespace pending {

constexpr int kFolders = 64;
constexpr int kFiles = 4096;                        // more than the most pages a file holds
constexpr std::size_t kNameBytes = 32;              // ".noktavan-<12 hex digits>.tmp" and a zero

struct Folder
{
    std::atomic<int> fd{-1};
    int users = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

struct File
{
    std::atomic<int> folder{-1};
    char name[kNameBytes] = {};
};

Folder g_folders[kFolders];
File g_files[kFiles];
std::mutex g_mutex;

// A slot for the file `name` in `folder`, or -1 when none is free or the folder cannot be held
// open (the write goes on; only a signal would leave that file behind).
int add(const QString &folder, const QString &name)
{
    const QByteArray encodedName = QFile::encodeName(name);
    if (encodedName.size() >= qsizetype(kNameBytes))
        return -1;
    const QByteArray encodedFolder = QFile::encodeName(folder);
    struct stat info{};
    if (::stat(encodedFolder.constData(), &info) != 0)
        return -1;
    const std::lock_guard lock(g_mutex);
    int folderSlot = -1, freeFolder = -1;
    for (int i = 0; i < kFolders; ++i) {
        if (g_folders[i].fd.load() < 0) {
            if (freeFolder < 0)
                freeFolder = i;
        } else if (g_folders[i].device == info.st_dev && g_folders[i].inode == info.st_ino) {
            folderSlot = i;
        }
    }
    int fileSlot = -1;
    for (int i = 0; i < kFiles && fileSlot < 0; ++i)
        if (g_files[i].folder.load() < 0)
            fileSlot = i;
    if (fileSlot < 0 || (folderSlot < 0 && freeFolder < 0))
        return -1;
    if (folderSlot < 0) {
        const int fd = ::open(encodedFolder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        folderSlot = freeFolder;
        g_folders[folderSlot].device = info.st_dev;
        g_folders[folderSlot].inode = info.st_ino;
        g_folders[folderSlot].users = 0;
        g_folders[folderSlot].fd.store(fd);
    }
    ++g_folders[folderSlot].users;
    std::memcpy(g_files[fileSlot].name, encodedName.constData(), size_t(encodedName.size()) + 1);
    g_files[fileSlot].folder.store(folderSlot);
    return fileSlot;
}

void remove(int fileSlot)
{
    if (fileSlot < 0)
        return;
    const std::lock_guard lock(g_mutex);
    const int folderSlot = g_files[fileSlot].folder.exchange(-1);
    if (folderSlot >= 0 && --g_folders[folderSlot].users == 0)
        ::close(g_folders[folderSlot].fd.exchange(-1));
}

// In the signal handler: async-signal-safe calls only.
void unlinkAll()
{
    for (File &file : g_files) {
        const int folder = file.folder.load();
        if (folder < 0)
            continue;
        if (const int fd = g_folders[folder].fd.load(); fd >= 0)
            ::unlinkat(fd, file.name, 0);
    }
}

extern "C" void onSignal(int signal)
{
    const int savedErrno = errno;
    unlinkAll();
    errno = savedErrno;
    // The handler was reset to the default action on entry (SA_RESETHAND); raised again, the
    // signal is held until the handler returns and then ends the process.
    ::raise(signal);
}

} // namespace pending

} // namespace

/// The temporary file as a write-only device: buffered, and every failing system call keeps its
/// errno, so the message can say why. After the first failure every write fails.
class FileSink : public QIODevice
{
public:
    explicit FileSink(int fd) : m_fd(fd)
    {
        m_buffer.reserve(kBufferSize);
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~FileSink() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isSequential() const override { return true; }
    int error() const { return m_error; }

    // Flushes, syncs (some file systems report a full disk only here) and closes.
    bool finish()
    {
        bool ok = flushBuffer();
        if (ok && ::fsync(m_fd) != 0 && errno != EINVAL)
            ok = record(errno);
        if (::close(m_fd) != 0 && ok)
            ok = record(errno);
        m_fd = -1;
        QIODevice::close();
        return ok;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_error != 0)
            return -1;
        if (m_buffer.size() + size > kBufferSize) {
            if (!flushBuffer())
                return -1;
            if (size >= kBufferSize)
                return writeAll(data, size) ? size : -1;
        }
        m_buffer.append(data, size);
        return size;
    }

private:
    static constexpr qsizetype kBufferSize = 256 * 1024;

    bool record(int error)
    {
        if (m_error == 0)
            m_error = error;
        return false;
    }

    bool writeAll(const char *data, qint64 size)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size_t(size));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return record(errno);
            }
            data += written;
            size -= written;
        }
        return true;
    }

    bool flushBuffer()
    {
        if (m_error != 0)
            return false;
        const bool ok = writeAll(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return ok;
    }

    int m_fd;
    int m_error = 0;
    QByteArray m_buffer;
};

Status checkTarget(const QString &path)
{
    if (path.isEmpty())
        return fail(QStringLiteral("Dosya adı boş."));
    const QFileInfo info(path);
    if (info.isDir())
        return fail(QStringLiteral("%1 bir klasör; bir dosya adı verin.").arg(quoted(path)));
    // The temporary file would be renamed over a pipe or a device node: the reader would get
    // nothing and the node would be gone.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("%1 sıradan bir dosya değil (aygıt ya da boru); oraya yazılmadı.").arg(quoted(path)));
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists() && !info.isSymLink())
        return fail(QStringLiteral("%1 kaydedilemedi: %2 klasörü yok.").arg(quoted(path), quoted(folder.filePath())));
    if (folder.exists() && !folder.isDir())
        return fail(QStringLiteral("%1 kaydedilemedi: %2 bir klasör değil.").arg(quoted(path), quoted(folder.filePath())));
    return {};
}

Writer::Writer(QString path) : m_path(std::move(path)) {}

Writer::~Writer()
{
    m_sink.reset();
    removeTemporary();
}

Status Writer::failed(const QString &reason) const
{
    QString message = QStringLiteral("%1 kaydedilemedi: %2.").arg(quoted(m_path), reason);
    if (m_existed)
        message += QStringLiteral(" Eski dosya değişmedi.");
    return fail(message);
}

void Writer::removeTemporary()
{
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
    pending::remove(std::exchange(m_pending, -1));
}

Status Writer::open()
{
    if (Status check = checkTarget(m_path); !check)
        return check;
    const QFileInfo info(m_path);
    // A link is followed, as an editor does: the file it names gets the contents, the link stays.
    m_target = !info.isSymLink() ? info.absoluteFilePath()
               : info.exists()   ? info.canonicalFilePath()
                                 : info.symLinkTarget();
    const QString folder = QFileInfo(m_target).absolutePath();

    struct stat old{};
    m_existed = ::stat(QFile::encodeName(m_target).constData(), &old) == 0;
    if (m_existed && !S_ISREG(old.st_mode))
        return fail(QStringLiteral("%1 sıradan bir dosya değil (aygıt ya da boru); oraya yazılmadı.").arg(quoted(m_path)));
    // A write-protected file is not replaced behind its owner's back, though its folder would allow it.
    if (m_existed && ::access(QFile::encodeName(m_target).constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM))
        return failed(QStringLiteral("dosyaya yazma izni yok"));

    // Created with 0666 so the umask decides, as for any new file; a replaced file keeps its mode.
    int fd = -1;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString name = QStringLiteral(".noktavan-%1.tmp")
                                 .arg(QRandomGenerator::global()->generate64() & 0xffffffffffffull, 12, 16,
                                      QLatin1Char('0'));
        const QString path = folder + QLatin1Char('/') + name;
        // Known to the signal handler before it exists, so no signal can leave it behind.
        m_pending = pending::add(folder, name);
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_temporary = path;
        } else {
            pending::remove(std::exchange(m_pending, -1));
            if ((error = errno) != EEXIST)
                break;
        }
    }
    if (fd < 0)
        return failed(createReason(error, folder));
    if (m_existed) {
        ::fchmod(fd, old.st_mode & 07777);
        // Only root can give the file back to its owner; anyone else writes it as their own.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        }
    }
    m_sink = std::make_unique<FileSink>(fd);
    return {};
}

QIODevice &Writer::device()
{
    Q_ASSERT(m_sink);
    return *m_sink;
}

Status Writer::finish()
{
    if (!m_sink)
        return m_temporary.isEmpty() ? failed(QStringLiteral("dosya açılmadı")) : Status();
    const bool ok = m_sink->finish();
    const int error = m_sink->error();
    m_sink.reset();
    if (!ok) {
        removeTemporary();
        return failed(writeReason(error));
    }
    return {};
}

Status Writer::commit()
{
    if (Status finished = finish(); !finished)
        return finished;
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int error = errno;
        removeTemporary();
        return failed(createReason(error, QFileInfo(m_target).absolutePath()));
    }
    m_temporary.clear();
    pending::remove(std::exchange(m_pending, -1));
    return {};
}

Status writeFile(const QString &path, const QByteArray &bytes)
{
    Writer writer(path);
    if (Status opened = writer.open(); !opened)
        return opened;
    writer.device().write(bytes);
    return writer.commit();
}

void removeTemporariesOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old{};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action{};
        action.sa_handler = pending::onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

Status FileSet::add(const QString &path)
{
    auto writer = std::make_unique<Writer>(path);
    if (Status opened = writer->open(); !opened)
        return opened;
    m_writers.push_back(std::move(writer));
    return {};
}

Status FileSet::commit()
{
    for (const auto &writer : m_writers)
        if (Status finished = writer->finish(); !finished)
            return finished;
    for (std::size_t i = 0; i < m_writers.size(); ++i) {
        if (Status committed = m_writers[i]->commit(); !committed) {
            for (std::size_t j = 0; j < i; ++j)
                if (!m_writers[j]->existed())
                    QFile::remove(m_writers[j]->target());
            return committed;
        }
    }
    m_writers.clear();
    return {};
}

} // namespace atomicfile
