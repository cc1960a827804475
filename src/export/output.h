#pragma once

#include <QByteArray>
#include <QString>

/// Putting finished bytes where they belong. Messages are Turkish; "" means success.
namespace output {

/// Replaces the file at path with bytes atomically: the bytes go to a temporary file next to it,
/// which takes the file's place only when every write succeeded.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

/// Writes all bytes to standard output and flushes them.
QString writeToStandardOutput(const QByteArray &bytes);

} // namespace output
