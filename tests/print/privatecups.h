#pragma once

// Print services of a test's own, so that a test can pause, empty or stop one without touching
// the shared test server: a private cupsd (root only) with its folder and socket, a listener
// that takes connections and never answers, and a slow server: one that answers a byte at a
// time, or one that passes a cupsd's traffic on but reads a job's document a byte at a time.

#include "pdfmeasure.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <thread>

namespace privatecups {

/// A cupsd of its own in a temporary folder, reached through FOLDER/cups.sock. Stopped (and its
/// queues and jobs gone) when the object goes.
class Server
{
public:
    ~Server() { stop(); }

    /// Starts cupsd and waits until it answers; "" or what went wrong.
    QString start()
    {
        if (geteuid() != 0)
            return QStringLiteral("starting a private cupsd needs root");
        // A short path: a local socket's name is limited to 107 bytes.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/nkcups-XXXXXX"));
        if (!m_dir->isValid())
            return QStringLiteral("no temporary folder");
        const QString root = m_dir->path();
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const char *sub : {"cache", "state", "spool", "tmp", "log", "ppd"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        const QString conf = QStringLiteral(
                                 "Listen %1/cups.sock\nBrowsing Off\nWebInterface No\nLogLevel warn\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                 .arg(root);
        const QString files = QStringLiteral(
                                  "ServerRoot %1\nStateDir %1/state\nCacheDir %1/cache\nRequestRoot %1/spool\n"
                                  "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                  "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                  "Printcap %1/printcap\nUser lp\nGroup lp\n")
                                  .arg(root);
        if (!writeFile(root + QStringLiteral("/cupsd.conf"), conf) ||
            !writeFile(root + QStringLiteral("/cups-files.conf"), files))
            return QStringLiteral("cannot write the configuration in %1").arg(root);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), root + "/cupsd.conf",
                                                  QStringLiteral("-s"), root + "/cups-files.conf"});
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("cupsd did not start: %1").arg(m_process.errorString());
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (m_process.state() != QProcess::Running)
                return QStringLiteral("cupsd exited: %1").arg(QString::fromUtf8(m_process.readAll()));
            // lpstat -r exits 0 either way; only its words tell whether the scheduler answers.
            QString out;
            if (admin(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out).isEmpty() &&
                out.trimmed() == QLatin1String("scheduler is running"))
                return {};
            QThread::msleep(50);
        }
        return QStringLiteral("cupsd did not answer within 20 s");
    }

    /// Stops cupsd; its socket is left without a listener (or removed).
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    QString socketPath() const { return m_dir ? m_dir->filePath(QStringLiteral("cups.sock")) : QString(); }

    /// The environment of a program that should talk to this server.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socketPath());
        return env;
    }

    /// Runs an administration tool (lpadmin, cupsdisable, lpstat ...) against this server: "" when
    /// it succeeded, else its complaint.
    QString admin(const QString &program, const QStringList &arguments, QString *out = nullptr) const
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        const pdfmeasure::Tool tool = pdfmeasure::run(program, arguments, env);
        if (out)
            *out = tool.out;
        return tool.exitCode == 0 ? QString()
                                  : QStringLiteral("%1 %2: %3").arg(program, arguments.join(QLatin1Char(' ')), tool.err);
    }

    /// Adds a cups-pdf queue (which in these tests never runs a job).
    QString addQueue(const QString &name) const
    {
        return admin(QStringLiteral("lpadmin"),
                     {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                      QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-o"),
                      QStringLiteral("printer-is-shared=false"), QStringLiteral("-o"), QStringLiteral("PageSize=A4")});
    }

    /// The ids of the queue's jobs that have not completed, as lpstat lists them ("Q-1", ...).
    QStringList pendingJobs(const QString &queue) const { return jobs(queue, QStringLiteral("not-completed")); }

    /// The ids of the queue's jobs that have completed, been cancelled or aborted.
    QStringList finishedJobs(const QString &queue) const { return jobs(queue, QStringLiteral("completed")); }

private:
    QStringList jobs(const QString &queue, const QString &which) const
    {
        QString out;
        admin(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), queue}, &out);
        QStringList ids;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ids << line.section(QLatin1Char(' '), 0, 0);
        return ids;
    }

    static bool writeFile(const QString &path, const QString &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
};

/// A local socket that takes connections (the kernel completes them) and never answers a word.
/// Closed when the object goes.
class SilentListener
{
public:
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    QString start()
    {
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/nksilent-XXXXXX"));
        if (!m_dir->isValid())
            return QStringLiteral("no temporary folder");
        m_path = m_dir->filePath(QStringLiteral("silent.sock"));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_path);
        if (m_fd < 0 || std::size_t(path.size()) >= sizeof(address.sun_path))
            return QStringLiteral("no socket");
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(m_fd, 64) != 0)
            return QStringLiteral("cannot listen on %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }

    QString socketPath() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    int m_fd = -1;
};

/// A local socket served by a thread of its own, slowly. As a trickle, it answers every connection
/// with an HTTP response that never ends, one byte every `intervalMs`, and throws away what it is
/// sent. As a relay, it passes each connection on to an upstream socket (a private cupsd) and the
/// answers back at full speed, until a connection sends a PDF document ("%PDF-"): from there on it
/// takes `bytesPerInterval` of that connection every `intervalMs`, so a job's document is received
/// a few bytes at a time while every request before it goes through. A connection the client closes is
/// closed upstream at once. Stopped when the object goes.
class SlowServer
{
public:
    ~SlowServer() { stop(); }

    QString startTrickle(int intervalMs) { return start({}, intervalMs, 1); }
    QString startRelay(const QString &upstream, int intervalMs, int bytesPerInterval)
    {
        return start(upstream, intervalMs, bytesPerInterval);
    }
    QString socketPath() const { return m_path; }

    void stop()
    {
        if (m_thread.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(m_stop[1], &byte, 1);
            m_thread.join();
        }
        for (int *fd : {&m_listener, &m_stop[0], &m_stop[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

private:
    struct Link
    {
        int client = -1;
        int upstream = -1;          // -1 for a trickle
        bool slow = false;          // the client has begun sending a document (relay)
        QByteArray pending;         // taken from the client, not yet passed on (relay)
        QByteArray tail;            // the last bytes passed on, where "%PDF-" may begin (relay)
        qint64 answered = 0;        // bytes of the endless answer sent (trickle)
        std::chrono::steady_clock::time_point next{};   // when the next slow byte is due
    };

    QString start(const QString &upstream, int intervalMs, int bytesPerInterval)
    {
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/nkslow-XXXXXX"));
        if (!m_dir->isValid())
            return QStringLiteral("no temporary folder");
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadOther | QFile::ExeOther);
        m_path = m_dir->filePath(QStringLiteral("slow.sock"));
        m_upstream = upstream;
        m_slowBytes = std::clamp(bytesPerInterval, 1, 65536);
        m_interval = std::chrono::milliseconds(intervalMs);
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(m_path);
        if (m_listener < 0 || address.sun_family != AF_UNIX ||
            ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 64) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0)
            return QStringLiteral("cannot listen on %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        m_thread = std::thread([this] { run(); });
        return {};
    }

    static sockaddr_un addressOf(const QString &path)
    {
        sockaddr_un address{};
        const QByteArray name = QFile::encodeName(path);
        if (std::size_t(name.size()) >= sizeof(address.sun_path))
            return address;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        return address;
    }

    static void closeLink(Link &link)
    {
        for (int *fd : {&link.client, &link.upstream})
            if (*fd >= 0)
                ::close(*fd);
        link.client = link.upstream = -1;
    }

    // Sends all of bytes, or gives up on a peer that has gone.
    static bool sendAll(int fd, const char *bytes, qsizetype size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(fd, bytes, std::size_t(size), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= sent;
        }
        return true;
    }

    void accept()
    {
        Link link;
        link.client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (link.client < 0)
            return;
        if (!m_upstream.isEmpty()) {
            link.upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = addressOf(m_upstream);
            if (link.upstream < 0 ||
                ::connect(link.upstream, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
                closeLink(link);
                return;
            }
        }
        link.next = std::chrono::steady_clock::now();
        m_links.push_back(link);
    }

    // The endless answer: a status line, then header lines that never end.
    static char answerByte(qint64 at)
    {
        static const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n";
        static const QByteArray more = "X-Bekle: evet\r\n";
        return at < head.size() ? head.at(at) : more.at((at - head.size()) % more.size());
    }

    // One round of a link; false when it has ended.
    bool serve(Link &link, short clientEvents, short upstreamEvents)
    {
        char buffer[65536];
        const auto now = std::chrono::steady_clock::now();
        if (clientEvents & (POLLHUP | POLLERR | POLLRDHUP))
            return false;
        if (link.upstream < 0) {
            if (clientEvents & POLLIN) {
                const ssize_t got = ::recv(link.client, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN))
                    return false;
            }
            if (now >= link.next) {
                const char byte = answerByte(link.answered++);
                link.next = now + m_interval;
                return sendAll(link.client, &byte, 1);
            }
            return true;
        }
        if (upstreamEvents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(link.upstream, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN) || (got > 0 && !sendAll(link.client, buffer, got)))
                return false;
        }
        if ((clientEvents & POLLIN) && (!link.slow || link.pending.isEmpty())) {
            const ssize_t got =
                ::recv(link.client, buffer, link.slow ? std::size_t(m_slowBytes) : sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN))
                return false;
            link.pending.append(buffer, std::max<qsizetype>(got, 0));
        }
        if (!link.slow) {
            // Everything before the document goes on at once.
            const QByteArray seen = link.tail + link.pending;
            const qsizetype document = seen.indexOf("%PDF-");
            const qsizetype fast =
                document < 0 ? link.pending.size() : std::max<qsizetype>(0, document - link.tail.size());
            if (!sendAll(link.upstream, link.pending.constData(), fast))
                return false;
            link.tail = (link.tail + link.pending.left(fast)).right(4);
            link.pending.remove(0, fast);
            link.slow = document >= 0;
            link.next = now;
        }
        if (link.slow && !link.pending.isEmpty() && now >= link.next) {
            const qsizetype part = std::min<qsizetype>(link.pending.size(), m_slowBytes);
            if (!sendAll(link.upstream, link.pending.constData(), part))
                return false;
            link.pending.remove(0, part);
            link.next = now + m_interval;
        }
        return true;
    }

    void run()
    {
        for (;;) {
            std::vector<pollfd> fds{{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const Link &link : m_links) {
                // A slow link reads its client only when the byte before has gone on.
                const bool waiting = link.slow && !link.pending.isEmpty();
                fds.push_back({link.client, short((waiting ? 0 : POLLIN) | POLLRDHUP), 0});
                fds.push_back({link.upstream, POLLIN, 0});   // ignored when -1
            }
            ::poll(fds.data(), nfds_t(fds.size()), int(m_interval.count()));
            if (fds[0].revents)
                break;
            std::size_t i = 2;
            for (auto it = m_links.begin(); it != m_links.end(); i += 2) {
                if (serve(*it, fds[i].revents, fds[i + 1].revents)) {
                    ++it;
                } else {
                    closeLink(*it);
                    it = m_links.erase(it);
                }
            }
            if (fds[1].revents & POLLIN)
                accept();
        }
        for (Link &link : m_links)
            closeLink(link);
        m_links.clear();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_upstream;
    int m_slowBytes = 1;
    std::chrono::milliseconds m_interval{50};
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::list<Link> m_links;
    std::thread m_thread;
};

} // namespace privatecups
