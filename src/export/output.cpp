#include "output.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace output {

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return QStringLiteral("Çıktı dosyasının adı boş.");
    if (info.isDir())
        return QStringLiteral("\"%1\" bir klasör; bir dosya adı verin.").arg(QDir::toNativeSeparators(path));
    if (!info.absoluteDir().exists())
        return QStringLiteral("\"%1\" klasörü yok.").arg(QDir::toNativeSeparators(info.absolutePath()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (file.error() == QFileDevice::PermissionsError)
            return QStringLiteral("\"%1\" yazılamıyor: izin yok.").arg(QDir::toNativeSeparators(path));
        return QStringLiteral("\"%1\" yazmak için açılamadı.").arg(QDir::toNativeSeparators(path));
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return QStringLiteral("\"%1\" dosyasına yazılamadı; disk dolu olabilir. Eski dosya değişmedi.")
            .arg(QDir::toNativeSeparators(path));
    }
    if (!file.commit())
        return QStringLiteral("\"%1\" kaydedilemedi; disk dolu olabilir. Eski dosya değişmedi.")
            .arg(QDir::toNativeSeparators(path));
    return {};
}

QString writeToStandardOutput(const QByteArray &bytes)
{
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return QStringLiteral("Standart çıktı açılamadı.");
    if (out.write(bytes) != bytes.size() || !out.flush())
        return QStringLiteral("Standart çıktıya yazılamadı.");
    return {};
}

} // namespace output
