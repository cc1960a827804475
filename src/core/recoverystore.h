#pragma once

#include "report.h"
#include "result.h"

#include <QString>
#include <QStringList>

#include <vector>

/// Copies of pages that hold unsaved changes, kept for when the program ends without saving them
/// (a crash, a killed process, a power cut): one prepared-page file per running preview, named by
/// its process id, in the user's data folder. Written atomically; read back as untrusted input,
/// like any file the user opens.
class RecoveryStore
{
public:
    /// The copies' folder: "kurtarma" in the user's data folder
    /// (QStandardPaths::AppDataLocation, so under $XDG_DATA_HOME when it is set).
    static QString defaultFolder();

    /// The store of one process's copy in a folder; by default this process's, in defaultFolder().
    explicit RecoveryStore(QString folder = defaultFolder(), qint64 processId = -1);

    QString folder() const { return m_folder; }
    /// This process's copy: "<folder>/kurtarma-<process id>.noktavan".
    QString path() const;

    /// Writes the copy (the folder made if need be), replacing the earlier one only once the new
    /// one is whole. Fails as preparedfile::save does.
    Status write(const std::vector<PreparedPage> &pages) const;
    /// Removes this process's copy, if any.
    void remove() const;

    /// The copies in the folder left by processes that no longer run (or by an earlier process of
    /// this one's id), newest first. To be asked before this process writes its own.
    QStringList orphans() const;
    /// A copy's pages, checked as preparedfile::load checks any file.
    static Result<std::vector<PreparedPage>> read(const QString &path);
    /// Removes a copy, once restored or given up.
    static void discard(const QString &path);

private:
    QString m_folder;
    qint64 m_processId;
};
