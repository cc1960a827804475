#pragma once

// Print services of a test's own, so that a test can pause, empty or stop one without touching
// the shared test server: a private cupsd (root only) with its folder and socket, and a listener
// that takes connections and never answers.

#include "pdfmeasure.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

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
    QStringList pendingJobs(const QString &queue) const
    {
        QString out;
        admin(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o"), queue},
              &out);
        QStringList ids;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ids << line.section(QLatin1Char(' '), 0, 0);
        return ids;
    }

private:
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

} // namespace privatecups
