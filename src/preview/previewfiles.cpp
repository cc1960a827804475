// The preview's file commands: open and save prepared pages, export them as PDF, PNG or SVG.
#include "previewform.h"

#include "exportdialog.h"
#include "exporters.h"
#include "filedialogicons.h"
#include "preparedfile.h"
#include "safetext.h"
#include "templates.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>

namespace {
QString fileFilter()
{
    return QStringLiteral("Hazır sayfa dosyaları (*.%1)").arg(QLatin1String(preparedfile::kSuffix));
}
} // namespace

QString TfrxPreviewForm::proposedBaseName() const
{
    if (!m_fileName.isEmpty())
        return QFileInfo(m_fileName).completeBaseName();
    const templates::TemplateInfo *info = templates::find(m_report.objectName());
    return info ? info->caption() : QStringLiteral("sayfalar");
}

void TfrxPreviewForm::openFile()
{
    NameOnlyIconProvider icons;
    QFileDialog dialog(this, QStringLiteral("Kaydedilmiş sayfaları aç"), m_folder, fileFilter());
    setUpFileDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_folder = QFileInfo(path).absolutePath();
    Result<std::vector<PreparedPage>> result = preparedfile::load(path);
    if (!result) {
        // A plain line first; what is wrong and the file's name under it.
        warn(preparedfile::summaryOf(result.error()), preparedfile::detailOf(result.error()));
        return;
    }
    if (result->empty()) {
        warn(QStringLiteral("%1 açılamadı: dosyada hiç sayfa yok.").arg(safetext::quoted(QDir::toNativeSeparators(path))));
        return;
    }
    pages() = std::move(result).value();
    m_fileName = path;
    setWindowTitle(QStringLiteral("Önizleme – %1").arg(QFileInfo(path).fileName()));
    pagesChanged();
}

void TfrxPreviewForm::saveFile()
{
    if (pages().empty()) {
        warn(QStringLiteral("Kaydedilecek sayfa yok."));
        return;
    }
    const QString proposed =
        QDir(m_folder).filePath(proposedBaseName() + QLatin1Char('.') + QLatin1String(preparedfile::kSuffix));
    NameOnlyIconProvider icons;
    QFileDialog dialog(this, QStringLiteral("Sayfaları kaydet"), proposed, fileFilter());
    setUpFileDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QLatin1String(preparedfile::kSuffix));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_folder = QFileInfo(path).absolutePath();
    if (const Status saved = preparedfile::save(path, pages()); !saved) {
        warn(saved.error());   // it names the file already
        return;
    }
    statusBar()->showMessage(QStringLiteral("Kaydedildi: %1").arg(safetext::quoted(QDir::toNativeSeparators(path))), 5000);
}

void TfrxPreviewForm::exportFile()
{
    if (pages().empty()) {
        warn(QStringLiteral("Dışa aktarılacak sayfa yok."));
        return;
    }
    ExportDialog dialog(m_folder, proposedBaseName(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.path();
    m_folder = QFileInfo(path).absolutePath();
    exporters::Format format = exporters::Format::Pdf;
    if (dialog.kind() == ExportDialog::Kind::Png)
        format = exporters::Format::Png;
    else if (dialog.kind() == ExportDialog::Kind::Svg)
        format = exporters::Format::Svg;
    exporters::Options options;
    options.dpi = dialog.dpi();
    options.title = proposedBaseName();
    if (const Status exported = exporters::exportPages(pages(), format, path, options); !exported) {
        warn(QStringLiteral("%1 yazılamadı.\n\n%2").arg(safetext::quoted(QDir::toNativeSeparators(path)), exported.error()));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Dışa aktarıldı: %1").arg(safetext::quoted(QDir::toNativeSeparators(path))), 5000);
}

