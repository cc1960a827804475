/*
 * Ties each recovery copy to its process through the file name alone. path() builds the name from
 * the process id, write() and remove() act on that path, and orphans() parses the id back out and
 * asks the system whether that process still exists. No list of copies is kept in memory, so each
 * scan reads the folder afresh.
 */
#include "recoverystore.h"

#include "preparedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace {
// The pattern in orphans() spells this prefix out again; change both together, or written copies
// are no longer found.
const QString kPrefix = QStringLiteral("kurtarma-");

bool isRunning(qint64 processId)
{
    // No signal is sent; EPERM means a process of another user holds the id, so it runs.
    return processId > 0 && (::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM);
}
} // namespace

QString RecoveryStore::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kurtarma"));
}

RecoveryStore::RecoveryStore(QString folder, qint64 processId)
    : m_folder(std::move(folder))
    , m_processId(processId >= 0 ? processId : QCoreApplication::applicationPid())
{
}

QString RecoveryStore::path() const
{
    return QDir(m_folder).filePath(kPrefix + QString::number(m_processId) + QLatin1Char('.')
                                   + QLatin1String(preparedfile::kSuffix));
}

Status RecoveryStore::write(const std::vector<PreparedPage> &pages) const
{
    // mkpath also succeeds when the folder already exists, so repeated writes pass.
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("Kurtarma kopyasının klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(m_folder)));
    return preparedfile::save(path(), pages);
}

void RecoveryStore::remove() const
{
    // The result is ignored: a copy that was never written is no error.
    QFile::remove(path());
}

QStringList RecoveryStore::orphans() const
{
    // Eighteen digits fit a qint64, so the conversion below cannot overflow.
    const QRegularExpression name(QStringLiteral("^kurtarma-(\\d{1,18})\\.%1$").arg(QLatin1String(preparedfile::kSuffix)));
    QFileInfoList found;
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const qint64 owner = match.captured(1).toLongLong();
        // For a store with id 500, kurtarma-500 is listed although process 500 runs; kurtarma-501
        // is skipped while any process holds id 501.
        if (owner == m_processId || !isRunning(owner))
            found << entry;
    }
    std::sort(found.begin(), found.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    QStringList paths;
    for (const QFileInfo &entry : found)
        paths << entry.filePath();
    return paths;
}

Result<std::vector<PreparedPage>> RecoveryStore::read(const QString &path)
{
    return preparedfile::load(path);
}

void RecoveryStore::discard(const QString &path)
{
    QFile::remove(path);
}
