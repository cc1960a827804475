// The preview's print command: the print service asked with a bounded wait, Qt's print dialog,
// then the chosen pages as one job (or into the file the dialog names).
#include "previewform.h"

#include "calibrationsheet.h"
#include "gridlayers.h"
#include "pageview.h"
#include "previewlayout.h"
#include "printerscaledialog.h"
#include "printerscaletab.h"
#include "printing.h"
#include "safetext.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include <memory>

template <class T>
T TfrxPreviewForm::waitForPrintService(const QString &status, std::function<T()> work)
{
    // The print service may take its time or never answer: the work (bounded in time, and given
    // copies of all it needs) runs on a thread of its own while this window keeps handling events;
    // closing the window is refused meanwhile.
    std::optional<T> result;
    const std::unique_ptr<QThread> thread(QThread::create([&work, &result] { result.emplace(work()); }));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    const QPointer<TfrxPreviewForm> self(this);
    m_printing = true;
    statusBar()->showMessage(status);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    thread->start();
    loop.exec();
    // The loop also ends when the application quits; the work still gets its answer first.
    thread->wait();
    QApplication::restoreOverrideCursor();
    if (self) {
        m_printing = false;
        statusBar()->clearMessage();
    }
    return std::move(*result);
}

Status TfrxPreviewForm::printCalibrationSheet(const QString &queue)
{
    if (m_printing)
        return fail(QStringLiteral("Bir yazdırma işi sürüyor; bitince yeniden deneyin."));
    const Result<printing::Job> job =
        printing::makeJob({calibrationsheet::page()}, 0, 0, 1, queue, calibrationsheet::title());
    if (!job)
        return fail(job.error());
    const printing::Job &ticket = job.value();
    const Result<printing::Submitted> submitted = waitForPrintService<Result<printing::Submitted>>(
        QStringLiteral("Ölçek sayfası yazıcıya gönderiliyor: %1…").arg(safetext::quoted(queue)),
        [ticket] { return printing::submit(ticket); });
    if (!submitted)
        return fail(submitted.error());
    if (submitted->paused)
        return fail(printing::pausedMessage(submitted->printer));
    return {};
}

void TfrxPreviewForm::print()
{
    if (m_printing)
        return;
    if (pages().empty()) {
        warn(QStringLiteral("Yazdırılacak sayfa yok."));
        return;
    }
    // What to print comes first: the pupils' copy leaves out the shapes marked as answers.
    std::vector<PreparedPage> chosen;
    if (gridlayers::hasAnswers(pages())) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Yazdır"),
                        QStringLiteral("Sayfalarda cevap olarak işaretli şekiller var."), QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("answersBox"));
        box.setInformativeText(QStringLiteral("Öğretmen kopyası cevaplarla, öğrenci kopyası cevapsız basılır."));
        QPushButton *with = box.addButton(QStringLiteral("&Cevaplarla"), QMessageBox::AcceptRole);
        with->setObjectName(QStringLiteral("withAnswers"));
        QPushButton *without = box.addButton(QStringLiteral("C&evapsız"), QMessageBox::AcceptRole);
        without->setObjectName(QStringLiteral("withoutAnswers"));
        QPushButton *cancel = box.addButton(QStringLiteral("&Vazgeç"), QMessageBox::RejectRole);
        box.setDefaultButton(without);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == cancel || !box.clickedButton())
            return;
        if (box.clickedButton() == without)
            chosen = gridlayers::withoutAnswers(pages());
    }
    const std::vector<PreparedPage> &printed = chosen.empty() ? pages() : chosen;
    // Asked here, with a bounded wait, before Qt's printer list and dialog ask the service
    // themselves without one.
    const QPointer<TfrxPreviewForm> self(this);
    const printing::Server server = printing::Server::current();
    const Result<printing::ServiceState> service = waitForPrintService<Result<printing::ServiceState>>(
        QStringLiteral("Yazdırma sistemine bağlanılıyor…"), [server] { return printing::queryService(server); });
    if (!self)
        return;
    if (!service) {
        warn(service.error());
        return;
    }
    // Without a default printer the dialog still opens, on an installed one, for the user to choose.
    const QString name = printing::dialogPrinter(m_printerName, service->defaultPrinter, service->printers);
    if (name.isEmpty()) {
        warn(printing::noPrinterMessage());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        warn(QStringLiteral("Yazıcı %1 kullanılamıyor.").arg(safetext::quoted(name)));
        return;
    }
    printer.setDocName(proposedBaseName());
    printing::setUpForPage(printer, printed.front());
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);

    // The printer's own scale: shown for the printer chosen in the dialog, cleared or measured
    // anew from there.
    printing::PrinterScales scales;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setMinMax(1, static_cast<int>(printed.size()));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    auto *scaleTab = new PrinterScaleTab(scales, name);
    scaleTab->setInstalled(service->printers);
    dialog.setOptionTabs({scaleTab});
    scaleTab->follow(dialog.findChild<QComboBox *>(QStringLiteral("printers")));
    connect(scaleTab, &PrinterScaleTab::calibrateRequested, &dialog, [this, &scales, scaleTab](const QString &queue) {
        PrinterScaleDialog calibration(scales, queue, [this](const QString &q) { return printCalibrationSheet(q); },
                                       scaleTab->window());
        calibration.exec();
        scaleTab->refresh();
    });
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    const bool toFile = printer.outputFormat() != QPrinter::NativeFormat;
    if (!toFile) {
        m_printerName = printer.printerName();
        emit printerConfirmed(m_printerName);
    }
    const int count = static_cast<int>(printed.size());
    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count) - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = std::max(0, m_view->currentPage());
    }
    if (toFile) {
        const Status written = printing::printToFile(printer.outputFileName(), printed, first, last,
                                                     printer.copyCount(), printer.docName());
        if (!written)
            warn(written.error());
        else
            statusBar()->showMessage(QStringLiteral("Sayfalar dosyaya yazıldı: %1").arg(safetext::quoted(printer.outputFileName())), 5000);
        return;
    }
    // Files stay at true size; a printer's prints get its kept correction.
    const printing::Correction correction = scales.correction(printer.printerName());
    const Result<printing::Job> job = printing::makeJob(printed, first, last, printer.copyCount(),
                                                        printer.printerName(), printer.docName(), correction);
    if (!job) {
        warn(job.error());
        return;
    }
    const printing::Job &ticket = job.value();
    const Result<printing::Submitted> submitted = waitForPrintService<Result<printing::Submitted>>(
        QStringLiteral("Sayfalar yazıcıya gönderiliyor: %1…").arg(safetext::quoted(ticket.printer)),
        [ticket] { return printing::submit(ticket); });
    if (!self)
        return;
    if (!submitted) {
        warn(submitted.error());
        return;
    }
    if (submitted->paused) {
        statusBar()->showMessage(printing::pausedMessage(submitted->printer));
        warn(printing::pausedMessage(submitted->printer));
        return;
    }
    QString sent = QStringLiteral("Sayfalar yazıcıya gönderildi: %1").arg(safetext::quoted(submitted->printer));
    if (!correction.isNone())
        sent += QStringLiteral(" (ölçek %1)").arg(correction.percentText());
    statusBar()->showMessage(sent, 5000);
}

