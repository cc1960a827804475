#include "recentfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QSettings userSettings()
{
    // Named here, not by the application object: the program sets no organisation, and the
    // preview must find the same file whichever program loads it.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(RecentFolder::kOrganization),
                     QLatin1String(RecentFolder::kApplication));
}

} // namespace

QString RecentFolder::folder() const
{
    QString folder = m_folder;
    if (folder.isEmpty())
        folder = userSettings().value(QLatin1String(kKey)).toString();
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isAbsolute() && info.isDir() ? info.absoluteFilePath() : QDir::homePath();
}

bool RecentFolder::remember(const QString &filePath)
{
    m_folder = QFileInfo(filePath).absolutePath();
    QSettings settings = userSettings();
    settings.setValue(QLatin1String(kKey), m_folder);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
