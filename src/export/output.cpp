/*
 * Sends finished bytes to stdout through an unbuffered QFile that leaves the handle open, and
 * reports a short write or failed flush.
 */
#include "output.h"

#include <QFile>

#include <cstdio>

namespace output {

Status writeToStandardOutput(const QByteArray &bytes)
{
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return fail(QStringLiteral("Standart çıktı açılamadı."));
    if (out.write(bytes) != bytes.size() || !out.flush())
        return fail(QStringLiteral("Standart çıktıya yazılamadı."));
    return {};
}

} // namespace output
