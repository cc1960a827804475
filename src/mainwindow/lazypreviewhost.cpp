/*
 * Acts as a proxy for the real preview host: the first call of either run method loads the module,
 * and from then on calls are passed straight to the host it created. When load() throws, m_host
 * stays empty, so nothing is forwarded and the next call searches the folders again. For that
 * reason load() sets m_host as its last step.
 */
#include "lazypreviewhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <stdexcept>

// The module's one entry point (previewmodule.cpp).
using CreatePreviewHost = PreviewHost *(*)(QWidget *parentWindow);

LazyPreviewHost::LazyPreviewHost(QWidget *parentWindow, QStringList folders)
    : m_parentWindow(parentWindow), m_folders(std::move(folders))
{
}

LazyPreviewHost::~LazyPreviewHost() = default;

QString LazyPreviewHost::moduleFileName()
{
    return QStringLiteral("noktavan-preview.so");
}

QStringList LazyPreviewHost::moduleFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/" NOKTAVAN_MODULE_DIR))};
}

void LazyPreviewHost::runPreview(TfrxReport &report)
{
    if (!m_host)
        load();
    m_host->runPreview(report);
}

void LazyPreviewHost::runRecoveredPreview(TfrxReport &report, std::vector<PreparedPage> pages)
{
    if (!m_host)
        load();
    m_host->runRecoveredPreview(report, std::move(pages));
}

void LazyPreviewHost::load()
{
    QString path;
    // The first folder that holds the file wins; if that file then fails to load, later folders
    // are not tried.
    for (const QString &folder : std::as_const(m_folders)) {
        const QString candidate = QDir(folder).filePath(moduleFileName());
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty())
        throw std::runtime_error(QCoreApplication::translate("LazyPreviewHost",
                                     "Önizleme bileşeni %1 bulunamadı (aranan klasörler: %2).")
                                     .arg(moduleFileName(), m_folders.join(QLatin1String(", ")))
                                     .toStdString());
    // Never unloaded: the host's code must stay for the rest of the run.
    QLibrary module(path);
    // resolve() loads the library itself when needed, so a null result covers both a failed load
    // and a missing entry point.
    const auto create = reinterpret_cast<CreatePreviewHost>(module.resolve("noktavanCreatePreviewHost"));
    if (!create)
        throw std::runtime_error(QCoreApplication::translate("LazyPreviewHost",
                                     "Önizleme bileşeni yüklenemedi (%1): %2")
                                     .arg(path, module.errorString())
                                     .toStdString());
    // m_parentWindow is a QPointer: a window destroyed before the first show arrives here as null.
    m_host.reset(create(m_parentWindow));
}
