#pragma once

#include "result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

/// Writing files so that a failure never costs the user the old file. The bytes go to a temporary
/// file in the target's folder; only when every byte is written, flushed and synced does it take
/// the file's name. A full disk, a file size limit or a missing permission leaves the old file
/// byte for byte as it was and no temporary file behind. Messages are Turkish and name the file.
namespace atomicfile {

/// Whether a file can be written at path: a name, not a folder, pipe or device, in a folder that
/// exists. Cheap; the real test is creating the temporary file.
Status checkTarget(const QString &path);

class FileSink;

/// One file being replaced. Use: open(), write to device(), finish(), commit(). Destroying it
/// before commit() removes the temporary file; the file at path is never touched until commit().
class Writer
{
public:
    explicit Writer(QString path);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    /// Checks the target and creates the temporary file next to it.
    Status open();
    /// Where the contents go (buffered, write-only); valid from open() until finish().
    QIODevice &device();
    /// Writes out the buffer, syncs and closes the temporary file: after this it holds no file
    /// descriptor. Reports the first write error, if any, since open().
    Status finish();
    /// Puts the finished temporary file in place of path.
    Status commit();

    const QString &path() const { return m_path; }
    /// The file that gets replaced: path, or the file a symbolic link at path names.
    const QString &target() const { return m_target; }
    /// Whether a file was at path when open() ran.
    bool existed() const { return m_existed; }

private:
    Status failed(const QString &reason) const;
    void removeTemporary();

    QString m_path;       // as the user gave it
    QString m_target;     // the file that gets replaced: path with a symbolic link resolved
    QString m_temporary;  // empty when there is none
    int m_pending = -1;   // its slot among the files a signal removes; -1 for none
    std::unique_ptr<FileSink> m_sink;
    bool m_existed = false;
};

/// Replaces the file at path with bytes (open, write, finish, commit).
Status writeFile(const QString &path, const QByteArray &bytes);

/// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files of every write not yet committed
/// before the process ends, and then end it by the same signal with its default action (the exit
/// status still says "killed by signal"); the target files stay as they were. A signal the process
/// ignores stays ignored. For a program those signals end (the command; the program once the
/// preview module is loaded); call it once, early.
void removeTemporariesOnSignals();

/// Several files that take their places together: each is written and closed in turn, and only
/// when all are finished are they renamed into place. Until then a failure, or destroying the set,
/// changes no file. If a rename fails, the files this set created are removed again (files that
/// existed before keep their new contents).
class FileSet
{
public:
    /// A new writer for path, already open, or why it could not be opened.
    Status add(const QString &path);
    /// The writer add() opened last.
    Writer &current() { return *m_writers.back(); }
    /// Finishes every writer not yet finished and renames all into place.
    Status commit();

private:
    std::vector<std::unique_ptr<Writer>> m_writers;
};

} // namespace atomicfile
