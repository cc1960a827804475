#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

/// Putting finished bytes where they belong. Messages are Turkish; "" means success.
namespace output {

/// Whether a file can be written at path: not empty, not a folder, pipe or device, in a folder
/// that exists. "" if it can, else the reason.
QString checkTarget(const QString &path);

/// Replaces the file at path with bytes atomically: the bytes go to a temporary file next to it,
/// which takes the file's place only when every write succeeded.
/// An existing path that is not a regular file (a folder, a pipe, a device) is refused.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

/// The same for several files at once: all are written to temporary files first and take their
/// places only when every write succeeded. If putting one in place fails, the files this call
/// created are removed again (files that existed before keep their new contents).
QString writeFilesAtomically(const QStringList &paths, const std::vector<QByteArray> &contents);

/// Writes all bytes to standard output and flushes them.
QString writeToStandardOutput(const QByteArray &bytes);

} // namespace output
