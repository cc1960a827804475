// The preview's file commands: open and save prepared pages, export them as PDF, PNG or SVG, and
// the question before pages with unsaved changes go.
#include "previewform.h"

#include "exportdialog.h"
#include "exporters.h"
#include "filedialogicons.h"
#include "gridlayers.h"
#include "preparedfile.h"
#include "safetext.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {
// Takes the suffix from the constant that saveFile() also uses for the proposed name and the
// default suffix, so the files written are the ones this filter lists.
QString fileFilter()
{
    return QStringLiteral("Hazır sayfa dosyaları (*.%1)").arg(QLatin1String(preparedfile::kSuffix));
}

// "kâğıt ayarlarında ve sayfa yapısında"
QString whereChanged(PageDocument::Edits changes)
{
    // The places come in this fixed order, not in the order the edits were made: Drawing and Grid
    // together give "kâğıt ayarlarında ve çizimlerde". With no flag set the result is empty, and
    // the caller has to put its own word there.
    QStringList places;
    if (changes.testFlag(PageDocument::Edit::Grid))
        places << QStringLiteral("kâğıt ayarlarında");
    if (changes.testFlag(PageDocument::Edit::Paper))
        places << QStringLiteral("sayfa yapısında");
    if (changes.testFlag(PageDocument::Edit::Worksheet))
        places << QStringLiteral("çalışma kâğıdında");
    if (changes.testFlag(PageDocument::Edit::Drawing))
        places << QStringLiteral("çizimlerde");
    return places.join(QStringLiteral(" ve "));
}
} // namespace

// One name for three uses: the file proposed by the save dialog, the one proposed by the export
// dialog, and the title passed to the exporters.
QString TfrxPreviewForm::proposedBaseName() const
{
    return shownPages().suggestedBaseName();
}

// Answers true when the pages may go: nothing is unsaved, the user discards the changes, or saving
// succeeded. Cancelling the box, cancelling the save dialog and a failed write all answer false,
// and openFile() and done() then stop before touching anything.
bool TfrxPreviewForm::mayLeavePages(Leaving leaving)
{
    // A second close while the question is open (the window's close button) waits for the answer.
    if (m_asking)
        return false;
    if (!m_document->isModified())
        return true;
    const ShownPages &shown = shownPages();
    const QString name = shown.name().isEmpty() ? QStringLiteral("Sayfalar") : QStringLiteral("\"%1\"").arg(shown.name());
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("%1 üzerindeki değişiklikler kaydedilmedi.").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedChangesBox"));
    // The pages' name is part of the text. With the default format Qt would guess from the content
    // whether to render it as rich text.
    box.setTextFormat(Qt::PlainText);
    // Pages recovered after a crash hold changes of no step on the stack.
    QString changes = whereChanged(m_document->unsavedEdits());
    changes = changes.isEmpty() ? QStringLiteral("Sayfalarda") : changes;
    // The places are written in lower case for use inside a sentence, but here they start one. The
    // fallback above makes sure there is a first character to change.
    changes[0] = changes[0].toUpper();
    box.setInformativeText(QStringLiteral("%1 yaptığınız değişiklikleri %2 kaydetmek ister misiniz? Kaydetmezseniz "
                                          "kaybolurlar.")
                               .arg(changes, leaving == Leaving::Close ? QStringLiteral("önizlemeyi kapatmadan önce")
                                                                       : QStringLiteral("başka bir dosya açmadan önce")));
    // Our words whether or not Qt's Turkish texts are loaded (they say "Gözardı Et" for discard).
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Kaydet"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Kaydet&me"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Vazgeç"));
    box.setDefaultButton(QMessageBox::Save);
    // Esc and the box's own close button count as Cancel, so closing the question without an
    // answer keeps the pages.
    box.setEscapeButton(QMessageBox::Cancel);
    // exec() runs its own event loop, in which another close can arrive and lead back into this
    // method. The flag is cleared only after saveFile() has returned, because the dialogs shown
    // there run event loops too.
    m_asking = true;
    box.exec();
    const QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
    // saveFile() is called for the answer Save alone, and its result decides: a save that did not
    // happen keeps the window or the pages where they are.
    const bool mayGo = answer == QMessageBox::Discard || (answer == QMessageBox::Save && saveFile());
    m_asking = false;
    return mayGo;
}

// Choosing to discard only lets the method go on. The old pages stay in the document until reset()
// on the last line, so a cancelled dialog, an unreadable file or a file without pages leaves them
// as they were, still unsaved.
void TfrxPreviewForm::openFile()
{
    if (!mayLeavePages(Leaving::Open))
        return;
    // Declared before the dialog and therefore destroyed after it, so the dialog does not outlive
    // the icon provider it was set up with.
    NameOnlyIconProvider icons;
    QFileDialog dialog(this, QStringLiteral("Kaydedilmiş sayfaları aç"), m_recentFolder.folder(), fileFilter());
    setUpFileDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Done before loading, so that the choice is remembered even when the file cannot be opened.
    m_recentFolder.remember(path);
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
    ShownPages opened;
    opened.keptIn(path);
    m_document->reset(std::move(result).value(), opened);
}

// Asks for a path each time, also for pages that came from a file. True means that the file was
// written; mayLeavePages() relies on this before it lets the pages go.
bool TfrxPreviewForm::saveFile()
{
    if (pages().empty()) {
        warn(QStringLiteral("Kaydedilecek sayfa yok."));
        return false;
    }
    const QString proposed = QDir(m_recentFolder.folder())
                                 .filePath(proposedBaseName() + QLatin1Char('.') + QLatin1String(preparedfile::kSuffix));
    NameOnlyIconProvider icons;
    QFileDialog dialog(this, QStringLiteral("Sayfaları kaydet"), proposed, fileFilter());
    setUpFileDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix when the typed name has none, so a name entered without an ending still
    // matches the filter of the open dialog.
    dialog.setDefaultSuffix(QLatin1String(preparedfile::kSuffix));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    m_recentFolder.remember(path);
    if (const Status saved = preparedfile::save(path, pages()); !saved) {
        warn(saved.error());   // it names the file already
        return false;
    }
    // Reached only after a successful write, so a failed one leaves the pages marked as unsaved.
    m_document->markSaved(path);
    statusBar()->showMessage(QStringLiteral("Kaydedildi: %1").arg(safetext::quoted(QDir::toNativeSeparators(path))), 5000);
    return true;
}

void TfrxPreviewForm::exportFile()
{
    if (pages().empty()) {
        warn(QStringLiteral("Dışa aktarılacak sayfa yok."));
        return;
    }
    ExportDialog dialog(m_recentFolder.folder(), proposedBaseName(), this);
    dialog.offerAnswers(gridlayers::hasAnswers(pages()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.path();
    m_recentFolder.remember(path);
    // PDF is the starting value, so every kind other than Png and Svg is exported as PDF.
    exporters::Format format = exporters::Format::Pdf;
    if (dialog.kind() == ExportDialog::Kind::Png)
        format = exporters::Format::Png;
    else if (dialog.kind() == ExportDialog::Kind::Svg)
        format = exporters::Format::Svg;
    exporters::Options options;
    options.dpi = dialog.dpi();
    options.title = proposedBaseName();
    // A vector separate from the document's, with or without the answers, so the choice affects
    // the exported file and not the pages on screen.
    const std::vector<PreparedPage> chosen = dialog.withAnswers() ? pages() : gridlayers::withoutAnswers(pages());
    if (const Status exported = exporters::exportPages(chosen, format, path, options); !exported) {
        warn(QStringLiteral("%1 yazılamadı.\n\n%2").arg(safetext::quoted(QDir::toNativeSeparators(path)), exported.error()));
        return;
    }
    // The pupils' copy is not how the pages look: they stay unsaved.
    if (dialog.withAnswers())
        m_document->markExported();
    statusBar()->showMessage(QStringLiteral("Dışa aktarıldı: %1").arg(safetext::quoted(QDir::toNativeSeparators(path))), 5000);
}
