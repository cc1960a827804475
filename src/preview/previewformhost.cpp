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

void PreviewFormHost::setUp(TfrxPreviewForm &form, const TfrxReport &report)
{
    form.setPrinterName(m_selectedPrinter);
    QObject::connect(&form, &TfrxPreviewForm::printerConfirmed, &form,
                     [this](const QString &name) { m_selectedPrinter = name; });
    if (report.PreviewOptions.Maximized)
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    // The tests that end the real program by force wait a second, not half a minute, for the copy.
    bool set = false;
    const int seconds = qEnvironmentVariableIntValue("NOKTAVAN_RECOVERY_SECONDS", &set);
    if (set && seconds >= 1 && seconds <= 30)
        form.setRecoveryInterval(std::chrono::seconds(seconds));
}

void PreviewFormHost::runPreview(TfrxReport &report)
{
    TfrxPreviewForm form(report, m_parentWindow);
    setUp(form, report);

    // The page is prepared inside the preview's own loop, once the window is up: the window
    // appears first, and timers and repaints go on while the page is built.
    QTimer::singleShot(0, &form, &TfrxPreviewForm::prepareReport);
    form.exec();
}

void PreviewFormHost::runRecoveredPreview(TfrxReport &report, std::vector<PreparedPage> pages)
{
    report.PreparedPages().clear();
    TfrxPreviewForm form(report, m_parentWindow);
    setUp(form, report);
    QTimer::singleShot(0, &form, [&form, &pages] { form.showRecoveredPages(std::move(pages)); });
    form.exec();
}
