#pragma once

#include "pagedocument.h"
#include "recentfolder.h"
#include "recoverystore.h"
#include "recoverywriter.h"
#include "report.h"
#include "shownpages.h"
#include "textsearch.h"

#include <QDialog>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class DrawingBar;
class DrawingTool;
class PreviewActions;
class PreviewPageView;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolBar;
class ScreenScales;

/// The preview window: a report's prepared pages on a grey desk, with the commands its
/// PreviewOptions.Buttons offer (print, open, save, export, zoom, find, outline, page setup,
/// tools, edit, navigator), undo, redo and close. It works on the report's prepared pages through
/// a PageDocument: opening a file replaces them, page setup, the grid settings and the worksheet
/// change them (each undone with "Geri al"); the template is never touched. A dialog, run with
/// exec() by the show operation; while a print job is being sent it refuses to close. Pages the
/// user changed and kept in no file yet are not dropped without asking
/// (PageDocument::isModified), and a copy of them is written every 30 s for after a crash
/// (RecoveryStore), removed when the window closes.
class TfrxPreviewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrxPreviewForm(TfrxReport &report, QWidget *parent = nullptr);
    ~TfrxPreviewForm() override;

    TfrxReport &report() const { return m_report; }
    PreviewPageView *pageView() const { return m_view; }
    QStatusBar *statusBar() const;
    /// Every command's action, in its group.
    const PreviewActions &actions() const { return *m_actions; }

    /// The shown pages and their history.
    PageDocument *document() { return m_document; }
    const PageDocument *document() const { return m_document; }

    /// Prepares the report's page and shows it, as the show operation does once the window is up.
    void prepareReport();
    /// Shows pages recovered after the program ended without saving them: unsaved, named
    /// "Kurtarılan sayfalar", and copied for recovery at once.
    void showRecoveredPages(std::vector<PreparedPage> pages);

    /// How often the copy for recovery is written while the pages hold unsaved changes (30 s).
    void setRecoveryInterval(std::chrono::milliseconds interval);
    /// Where the copy goes (by default this process's copy in the user's data folder).
    void setRecoveryStore(const RecoveryStore &store);
    const RecoveryStore &recoveryStore() const { return m_recovery->store(); }

    /// The printer the print dialog opens on; empty: the system's default.
    QString printerName() const { return m_printerName; }
    void setPrinterName(const QString &name) { m_printerName = name; }

    /// The command's action; nullptr when Buttons does not offer it.
    QAction *commandAction(PreviewButton button) const;

    /// The commands, as the toolbar and the keys run them.
    void print();
    /// Asks first, as closing does, when the shown pages hold unsaved changes.
    void openFile();
    /// True when the pages were saved (not when the user cancelled or writing failed).
    bool saveFile();
    void exportFile();
    /// Page setup; a generated page is refitted to the new paper.
    void pageSetup();
    /// "Kâğıt ayarları...": the shown page replaced by a grid page of the chosen settings.
    void gridSettings();
    /// "Çalışma kâğıdı...": every page replaced by the sheets of the chosen worksheet, one per
    /// pupil of its class list.
    void worksheetSettings();
    void showFindBar();
    /// Finds the next text box holding the find bar's text; says so plainly when there is none.
    void findNext();
    void setZoomFromBox(int index);
    /// "Gerçek boyut...": the teacher measures the window's screen with a ruler; 100 % is then true
    /// size there.
    void trueSize();
    /// "Düzenle": the drawing tools' bar shown and the mouse drawing on the sheets, or back to the
    /// hand or zoom tool.
    void setEditing(bool on);
    DrawingTool *drawingTool() const { return m_drawing; }
    /// "Tahta": the pages full-screen with large touch buttons, from the shown page (BoardWindow).
    void showBoard();
    void goToPage(int page);

    /// What the shown pages are called.
    const ShownPages &shownPages() const { return m_document->shownPages(); }

    /// Closes the window, however asked (Esc, "Kapat", the window's close button), unless a print
    /// job is on its way (then says so and stays), or the pages hold unsaved changes and the user
    /// does not save them ("Kaydet", and saving succeeds) nor drop them ("Kaydetme").
    void done(int result) override;
    /// At the first show, fits the window to its screen again (see fitToScreen).
    void setVisible(bool visible) override;

    /// The window as it comes back from maximised: its size kept within the available area of
    /// its screen (before the first show: its parent window's), frame included, and placed over
    /// the parent window (shown: where it is; no parent: the screen's centre) but wholly inside
    /// that area. Does not change a maximised state.
    void fitToScreen();

signals:
    /// The user confirmed this printer in the print dialog.
    void printerConfirmed(const QString &name);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectActions();
    void buildToolbar();
    void buildFindBar();
    void buildOutline();
    void buildDrawing();
    void updateState();
    void zoomChanged(double zoom);
    void zoomTextEntered();
    /// A warning box; detail, if any, goes under the message as plain text.
    void warn(const QString &message, const QString &detail = {});
    void pagesReset();
    void pageChanged(int index);
    void modifiedChanged(bool modified);
    void writeRecoveryCopy();
    void recoveryCopyWritten(quint64 revision, const QString &error);
    /// What the pages are about to go for.
    enum class Leaving { Close, Open };
    /// Whether the shown pages may go: nothing unsaved, or the user saved them or chose to drop them.
    bool mayLeavePages(Leaving leaving);
    void shownPagesRenamed();
    template <class T>
    T waitForPrintService(const QString &status, std::function<T()> work);
    /// Prints the printer's calibration sheet at true size, waiting as printing does.
    Status printCalibrationSheet(const QString &queue);
    QString proposedBaseName() const;
    const std::vector<PreparedPage> &pages() const { return m_document->pages(); }
    ShownPages templateNames() const;

    TfrxReport &m_report;
    PreviewButtons m_buttons;
    QString m_printerName;
    bool m_printing = false;   ///< a print job is being handed to the print service
    bool m_fitted = false;         ///< fitToScreen has run at the first show
    bool m_frameChecked = false;   ///< the real frame, once known, has been checked against the screen
    bool m_asking = false;         ///< the unsaved-changes question is open
    RecentFolder m_recentFolder;
    PageDocument *m_document = nullptr;
    RecoveryWriter *m_recovery = nullptr;
    QTimer *m_recoveryTimer = nullptr;
    quint64 m_revision = 0;           ///< counts the document's changes
    quint64 m_writtenRevision = 0;    ///< the change the recovery copy holds; 0: none written
    bool m_recoveryFailed = false;    ///< said once that the copy could not be written

    PreviewActions *m_actions = nullptr;
    QMainWindow *m_window = nullptr;   ///< the dialog's content: toolbars, desk, outline, status bar
    PreviewPageView *m_view = nullptr;
    ScreenScales *m_screenScales = nullptr;   ///< the screens' true-size calibrations, in the user's settings
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QToolBar *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_findStatus = nullptr;
    std::optional<textsearch::Hit> m_lastHit;
    QDockWidget *m_outline = nullptr;
    QListWidget *m_outlineList = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    DrawingTool *m_drawing = nullptr;     ///< made with "Düzenle"
    DrawingBar *m_drawingBar = nullptr;
    QLabel *m_measureLabel = nullptr;     ///< the measures of what is being drawn
};
