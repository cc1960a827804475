#pragma once

#include <QFileIconProvider>
#include <QIdentityProxyModel>
#include <QMimeDatabase>

class QFileDialog;

/// Icons and type names for file dialogs, taken from names alone. The stock provider sniffs each
/// listed file's first bytes on the GUI thread, and a file such as /proc/kmsg never answers: the
/// dialog would freeze for good. Give a dialog one with setUpFileDialog() (or setIconProvider())
/// and keep it alive (declared before the dialog) for the dialog's whole life.
///
/// Type names are the MIME database's comments in the default locale (useTurkishLocale():
/// "PDF belgesi"); the program's own pages are "Noktavan sayfası", and a name the database does
/// not know is "XYZ dosyası" (or "Dosya" without an extension) rather than "bilinmeyen".
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QMimeDatabase m_mimeTypes;
};

/// A file dialog's list with its sizes and dates in Turkish whatever the system's locale is
/// ("19,53 KiB", "16 Ara 2026 10:26"): Qt's file model writes them in the system locale.
class TurkishFileListModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

/// Gives a file dialog the icon provider (kept alive by the caller, declared before the dialog)
/// and the Turkish list.
void setUpFileDialog(QFileDialog &dialog, NameOnlyIconProvider &icons);
