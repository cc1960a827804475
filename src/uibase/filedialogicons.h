#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

/// Icons and type names for file dialogs, taken from names alone. The stock provider sniffs each
/// listed file's first bytes on the GUI thread, and a file such as /proc/kmsg never answers: the
/// dialog would freeze for good. Give a dialog one with setIconProvider() and keep it alive
/// (declared before the dialog) for the dialog's whole life.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QMimeDatabase m_mimeTypes;
};
