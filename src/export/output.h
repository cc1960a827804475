#pragma once

#include "result.h"

#include <QByteArray>

/// Putting finished bytes on standard output; files go through atomicfile.
namespace output {

/// Writes all bytes to standard output and flushes them.
Status writeToStandardOutput(const QByteArray &bytes);

} // namespace output
