#include "previewformhost.h"

#include "previewform.h"
#include "qttranslation.h"

#include <QTimer>

PreviewFormHost::PreviewFormHost(QWidget *parentWindow)
    : m_parentWindow(parentWindow)
{
    // The program has done so already; a host loaded elsewhere gets Turkish numbers and dates too.
    useTurkishLocale();
}

void PreviewFormHost::runPreview(TfrxReport &report)
{
    TfrxPreviewForm form(report, m_parentWindow);
    form.setPrinterName(m_selectedPrinter);
    QObject::connect(&form, &TfrxPreviewForm::printerConfirmed, &form,
                     [this](const QString &name) { m_selectedPrinter = name; });
    if (report.PreviewOptions.Maximized)
        form.setWindowState(form.windowState() | Qt::WindowMaximized);

    // The page is prepared inside the preview's own loop, once the window is up: the window
    // appears first, and timers and repaints go on while the page is built.
    QTimer::singleShot(0, &form, [&report, &form] {
        report.PrepareReport(false);
        form.pagesChanged();
    });
    form.exec();
}
