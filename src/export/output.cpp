#include "output.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace output {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString openAndWrite(QSaveFile &file, const QByteArray &bytes)
{
    const QString path = file.fileName();
    if (!file.open(QIODevice::WriteOnly)) {
        if (file.error() == QFileDevice::PermissionsError)
            return QStringLiteral("\"%1\" yazılamıyor: izin yok.").arg(native(path));
        return QStringLiteral("\"%1\" yazmak için açılamadı.").arg(native(path));
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return QStringLiteral("\"%1\" dosyasına yazılamadı; disk dolu olabilir. Eski dosya değişmedi.").arg(native(path));
    }
    return {};
}

QString commitFailed(const QString &path)
{
    return QStringLiteral("\"%1\" kaydedilemedi; disk dolu olabilir. Eski dosya değişmedi.").arg(native(path));
}

} // namespace

QString checkTarget(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return QStringLiteral("Çıktı dosyasının adı boş.");
    if (info.isDir())
        return QStringLiteral("\"%1\" bir klasör; bir dosya adı verin.").arg(native(path));
    // The temporary file would be renamed over a pipe or a device node: the reader would get
    // nothing and the node would be gone.
    if (info.exists() && !info.isFile())
        return QStringLiteral("\"%1\" sıradan bir dosya değil (aygıt ya da boru); oraya yazılmadı.").arg(native(path));
    if (!info.absoluteDir().exists())
        return QStringLiteral("\"%1\" klasörü yok.").arg(native(info.absolutePath()));
    return {};
}

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    if (QString error = checkTarget(path); !error.isEmpty())
        return error;
    QSaveFile file(path);
    if (QString error = openAndWrite(file, bytes); !error.isEmpty())
        return error;
    if (!file.commit())
        return commitFailed(path);
    return {};
}

QString writeFilesAtomically(const QStringList &paths, const std::vector<QByteArray> &contents)
{
    Q_ASSERT(std::size_t(paths.size()) == contents.size());
    for (const QString &path : paths)
        if (QString error = checkTarget(path); !error.isEmpty())
            return error;
    std::vector<std::unique_ptr<QSaveFile>> files;
    std::vector<bool> existed;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        existed.push_back(QFileInfo::exists(paths[i]));
        files.push_back(std::make_unique<QSaveFile>(paths[i]));
        if (QString error = openAndWrite(*files.back(), contents[std::size_t(i)]); !error.isEmpty())
            return error;   // the temporary files of the others go when their QSaveFile does
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->commit()) {
            for (std::size_t j = 0; j < i; ++j)
                if (!existed[j])
                    QFile::remove(paths[qsizetype(j)]);
            return commitFailed(paths[qsizetype(i)]);
        }
    }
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
