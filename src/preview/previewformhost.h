#pragma once

#include "report.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class TfrxPreviewForm;

/// Runs a report's show operation in a modal preview window (TfrxPreviewForm).
/// One host serves every report of a window and holds the run's printer selection: at first the
/// system's default printer, later the printer last confirmed in a preview's print dialog.
class PreviewFormHost : public PreviewHost
{
public:
    /// parentWindow: the window the preview belongs to (may be null); not owned.
    explicit PreviewFormHost(QWidget *parentWindow = nullptr);

    /// Runs the preview with exec(): maximised (PreviewOptions.Maximized) and application-modal,
    /// the report prepared inside the dialog's loop once the window is on screen; returns when
    /// the preview is closed and destroyed.
    void runPreview(TfrxReport &report) override;
    /// As runPreview, on the recovered pages in place of the report's prepared page.
    void runRecoveredPreview(TfrxReport &report, std::vector<PreparedPage> pages) override;

    /// The selected printer's name; empty means the system's default printer ("Varsayılan").
    QString selectedPrinter() const { return m_selectedPrinter; }
    void setSelectedPrinter(const QString &name) { m_selectedPrinter = name; }

    QWidget *parentWindow() const { return m_parentWindow; }

private:
    void setUp(TfrxPreviewForm &form, const TfrxReport &report);

    QPointer<QWidget> m_parentWindow;
    QString m_selectedPrinter;
};
