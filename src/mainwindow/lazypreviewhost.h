#pragma once

#include "report.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

/// The program's preview host, loaded on first use. The preview window and printing (Qt Print
/// Support, CUPS, the exporters) live in the module noktavan-preview.so, loaded at the first
/// show, so that the program starts without them. The module's host then serves every show
/// of the run and keeps its printer selection.
class LazyPreviewHost : public PreviewHost
{
public:
    /// parentWindow: the window the preview belongs to (may be null); not owned.
    /// folders: where to look for the module, in order.
    explicit LazyPreviewHost(QWidget *parentWindow, QStringList folders = moduleFolders());
    ~LazyPreviewHost() override;

    /// Loads the module if it is not loaded yet, then runs its preview. Throws
    /// std::runtime_error with a Turkish message when the module cannot be loaded.
    void runPreview(TfrxReport &report) override;
    /// The same for pages recovered after a crash.
    void runRecoveredPreview(TfrxReport &report, std::vector<PreparedPage> pages) override;

    /// True once the module is loaded.
    bool isLoaded() const { return m_host != nullptr; }

    /// The module's file name.
    static QString moduleFileName();
    /// The executable's own folder (the build tree), then the installed module folder.
    static QStringList moduleFolders();

private:
    void load();

    QPointer<QWidget> m_parentWindow;
    QStringList m_folders;
    std::unique_ptr<PreviewHost> m_host;
};
