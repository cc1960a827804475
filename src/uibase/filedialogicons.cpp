/*
 * Fills a file dialog's list from names and file-system metadata, without opening the listed
 * files. setUpFileDialog() gives the dialog both parts: the icon provider, which answers icons and
 * type names, and a proxy over the dialog's file model, which rewrites the size and date cells and
 * passes other cells through. The cells and the column widths share the same column numbers and
 * date format, so a change to the format reaches both.
 */
#include "filedialogicons.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QLocale>
#include <QTreeView>

namespace {
// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
constexpr QStringView kDateFormat = u"d MMM yyyy HH:mm";   // "16 Ara 2026 10:26"
} // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    // A root is a directory too, so it has to be tested first or it would get the folder icon.
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    // MatchExtension keeps the lookup to the name; the default mode may read the file's content. A
    // theme without that icon gives a null one, replaced by the plain file icon.
    const QIcon themed = QIcon::fromTheme(m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension).iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("Sürücü");
    if (info.isDir())
        return QStringLiteral("Klasör");
    // The prepared-page files (preparedfile::kSuffix); no MIME type is registered for them.
    if (info.suffix().compare(QLatin1String("noktavan"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Noktavan sayfası");
    const QMimeType mime = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // The default type means that no name pattern matched. Only the part after the last full stop
    // counts: "a.b.xyz" becomes "XYZ dosyası".
    if (mime.isDefault()) {
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Dosya") : QStringLiteral("%1 dosyası").arg(suffix.toUpper());
    }
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

QVariant TurkishFileListModel::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    // Roles other than the display text, such as alignment, stay with the file model.
    if (role != Qt::DisplayRole || !files || !index.isValid()
        || (index.column() != kSizeColumn && index.column() != kDateColumn))
        return QIdentityProxyModel::data(index, role);
    // The file model understands only its own indexes, so the proxy's index is mapped before any
    // question about the file.
    const QModelIndex source = mapToSource(index);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    if (index.column() == kSizeColumn)
        return files->isDir(source) ? QString() : turkish.formattedDataSize(files->size(source));
    const QDateTime modified = files->lastModified(source);
    return modified.isValid() ? turkish.toString(modified, kDateFormat) : QString();
}

void setUpFileDialog(QFileDialog &dialog, NameOnlyIconProvider &icons)
{
    dialog.setIconProvider(&icons);
    dialog.setProxyModel(new TurkishFileListModel(&dialog));
    // Qt's detail view starts with columns too narrow for a size, a type or a date, which it then
    // cuts ("19,...KiB"): widen them to a long such text, leaving wider ones as they are.
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    // Only the widths are skipped here; the provider and the proxy are already in place.
    if (!details)
        return;
    const QFontMetrics metrics = details->fontMetrics();
    const int padding = 3 * metrics.averageCharWidth();
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // 1023 * 1024 + 1000 is 1048552 bytes, 24 short of 1 MiB, so it is still written in KiB, with
    // four digits before the comma.
    const std::pair<int, QString> widest[] = {
        {kSizeColumn, turkish.formattedDataSize(1023 * 1024 + 1000)},
        {kTypeColumn, QStringLiteral("Noktavan sayfası")},
        {kDateColumn, turkish.toString(QDateTime(QDate(2026, 12, 30), QTime(23, 59)), kDateFormat)},
    };
    QHeaderView *header = details->header();
    for (const auto &[column, text] : widest)
        header->resizeSection(column, std::max(header->sectionSize(column), metrics.horizontalAdvance(text) + padding));
}
