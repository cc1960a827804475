/*
 * Runs the preview dialog: a main window inside it carries the bars, the outline and the page
 * view, and actions, view and document are tied together here. Commands change the view or the
 * document, whose signals come back to refresh the controls; the refresh blocks the controls' own
 * signals so that it starts no new command. The report's buttons decide which controls exist, so
 * optional pointers are tested before use. Actions must be made before the bars, and the bars
 * before connectActions(). While pages are unsaved, a timer has recovery copies written.
 */
#include "previewform.h"

#include "boardwindow.h"
#include "drawingbar.h"
#include "drawingtool.h"
#include "pageview.h"
#include "previewactions.h"
#include "screenscale.h"
#include "templates.h"
#include "truesizedialog.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWindow>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used within a namespace.
// The call keeps the resources available when this code is linked in from a static library.
static void initPreviewResources() { Q_INIT_RESOURCE(preview); }

namespace {
// Item data of the two fit entries in the zoom box. Being negative, they cannot be mistaken for a
// zoom factor when setZoomFromBox() reads the data back.
constexpr int kFitWidth = -1;
constexpr int kFitPage = -2;
constexpr std::chrono::seconds kRecoveryInterval{30};
} // namespace

TfrxPreviewForm::TfrxPreviewForm(TfrxReport &report, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_report(report)
    , m_buttons(report.PreviewOptions.Buttons)
{
    initPreviewResources();
    setObjectName(QStringLiteral("TfrxPreviewForm"));
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_document = new PageDocument(report.PreparedPages(), templateNames(), this);
    m_document->setObjectName(QStringLiteral("pageDocument"));
    // Called directly for the first title; the document's signals are connected only further down.
    shownPagesRenamed();
    resize(1000, 760);
    // Now, while the window is not yet made: a maximised window comes back to this size later.
    fitToScreen();

    // A main window inside the dialog gives the toolbars, the outline panel and the status bar
    // their usual places.
    m_window = new QMainWindow(this);
    // A QMainWindow is a window of its own even when it has a parent. This flag turns it into an
    // ordinary child that the layout can hold.
    m_window->setWindowFlags(Qt::Widget);
    m_window->setObjectName(QStringLiteral("previewWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_window);

    m_actions = new PreviewActions(m_buttons, this);
    // The keys work wherever the focus is in the window, also for actions of a hidden bar.
    addActions(m_actions->all());

    m_view = new PreviewPageView(m_window);
    m_view->setObjectName(QStringLiteral("pageView"));
    // Without the zoom button the wheel does not zoom either.
    m_view->setWheelZoomEnabled(m_buttons.testFlag(PreviewButton::pbZoom));
    m_window->setCentralWidget(m_view);
    m_view->setZoom(report.PreviewOptions.Zoom);
    // One object shared by the view, the true size dialog and the board window, so that all three
    // work with the same scales.
    m_screenScales = new ScreenScales(this);
    m_view->setScreenScales(m_screenScales);
    connect(m_view, &PreviewPageView::zoomChanged, this, &TfrxPreviewForm::zoomChanged);
    connect(m_view, &PreviewPageView::currentPageChanged, this, &TfrxPreviewForm::updateState);
    connect(m_view, &PreviewPageView::currentPageChanged, m_document,
            [this](int page) { m_document->setSelection(PageSelection{page}); });

    // updateState() and zoomChanged() use these labels without testing them, so they have to exist
    // before the view is given the document and may report a page.
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    statusBar()->addPermanentWidget(m_pageLabel);
    statusBar()->addPermanentWidget(m_zoomLabel);

    buildToolbar();
    if (m_actions->edit)
        buildDrawing();
    if (m_actions->find)
        buildFindBar();
    if (m_actions->outline)
        buildOutline();
    // Comes after the bars because it ties the outline action to the panel made by buildOutline().
    // The edit action is connected in buildDrawing() instead.
    connectActions();

    m_recovery = new RecoveryWriter(RecoveryStore(), this);
    connect(m_recovery, &RecoveryWriter::finished, this, &TfrxPreviewForm::recoveryCopyWritten);
    // Only set up here, not started: modifiedChanged() starts it when the pages become unsaved and
    // stops it when they no longer are.
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("recoveryTimer"));
    m_recoveryTimer->setInterval(kRecoveryInterval);
    connect(m_recoveryTimer, &QTimer::timeout, this, &TfrxPreviewForm::writeRecoveryCopy);

    m_view->setDocument(m_document);
    connect(m_document, &PageDocument::pagesReset, this, &TfrxPreviewForm::pagesReset);
    connect(m_document, &PageDocument::pageChanged, this, &TfrxPreviewForm::pageChanged);
    connect(m_document, &PageDocument::shownPagesChanged, this, &TfrxPreviewForm::shownPagesRenamed);
    connect(m_document, &PageDocument::modifiedChanged, this, &TfrxPreviewForm::modifiedChanged);
    // The way back of the link made above, where the view's current page becomes the document's
    // selection. A selection made elsewhere moves the view; comparing with the current page ends
    // the round trip, and a negative page is ignored.
    connect(m_document, &PageDocument::selectionChanged, this, [this](PageSelection selection) {
        if (selection.page >= 0 && selection.page != m_view->currentPage())
            goToPage(selection.page);
    });
    // The connections above report later changes only, so the first state of the controls is
    // filled in by hand.
    pagesReset();
    zoomChanged(m_view->zoom());
    m_view->setFocus();
}

TfrxPreviewForm::~TfrxPreviewForm()
{
    // The focus leaves while the whole form still exists: an edited zoom or page box reports its
    // value on losing the focus, and the children, torn down later, would hand it to a half
    // destroyed form.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The document, a child torn down after the form's own part, would make the view lay out
    // again and report its page to a form that is gone.
    disconnect(m_view, nullptr, this, nullptr);
    m_view->setDocument(nullptr);
    // Closed through done() the copy is gone already; a window torn down otherwise with unsaved
    // pages (the application quitting under it) keeps it for the next start.
    if (!m_document->isModified())
        m_recovery->remove();
}

// Looks the template up by the report's object name. A report that is not among the templates gets
// an empty caption.
ShownPages TfrxPreviewForm::templateNames() const
{
    const templates::TemplateInfo *info = templates::find(m_report.objectName());
    return ShownPages(info ? info->caption() : QString());
}

void TfrxPreviewForm::prepareReport()
{
    m_report.PrepareReport(false);
    // The document's storage is the report's: taken out and put back through the document.
    std::vector<PreparedPage> prepared = std::move(m_report.PreparedPages());
    m_document->reset(std::move(prepared), templateNames());
}

void TfrxPreviewForm::showRecoveredPages(std::vector<PreparedPage> pages)
{
    m_document->reset(std::move(pages), ShownPages(QStringLiteral("Kurtarılan sayfalar")), false);
    // Writes a copy at once instead of waiting for the first tick of the timer.
    writeRecoveryCopy();
}

void TfrxPreviewForm::setRecoveryInterval(std::chrono::milliseconds interval)
{
    m_recoveryTimer->setInterval(interval);
}

// With the written revision back at 0 the next tick writes to the new store even if the pages have
// not changed since the last copy. The constructor has already raised m_revision through
// pagesReset(), so 0 can stand for "nothing written".
void TfrxPreviewForm::setRecoveryStore(const RecoveryStore &store)
{
    m_recovery->setStore(store);
    m_writtenRevision = 0;
}

// The first copy follows one interval after the pages become unsaved. Once they are saved, the
// copy is removed and the written revision forgotten; otherwise pages modified again at the same
// revision would pass for already copied.
void TfrxPreviewForm::modifiedChanged(bool modified)
{
    if (modified) {
        m_recoveryTimer->start();
        return;
    }
    m_recoveryTimer->stop();
    m_recovery->remove();
    m_writtenRevision = 0;
}

void TfrxPreviewForm::writeRecoveryCopy()
{
    // A write still under way: the next tick takes the pages as they are then.
    if (!m_document->isModified() || m_revision == m_writtenRevision)
        return;
    // The revision travels with the pages and comes back in recoveryCopyWritten(). It is not noted
    // here, so a write that fails is tried again at the next tick.
    m_recovery->write(pages(), m_revision);
}

// The revision is the one handed to write(), not the present one. If the pages went from 6 to 7
// during the write, 6 is noted, and the next tick finds 7 different and writes again.
void TfrxPreviewForm::recoveryCopyWritten(quint64 revision, const QString &error)
{
    if (!error.isEmpty()) {
        // Said once, not every 30 s; the pages themselves are untouched.
        if (!m_recoveryFailed)
            statusBar()->showMessage(QStringLiteral("Kurtarma kopyası yazılamadı: %1").arg(error), 10000);
        m_recoveryFailed = true;
        return;
    }
    // A failure after a successful write is announced anew.
    m_recoveryFailed = false;
    // Saved or taken back to the saved state meanwhile: the copy was removed after this write.
    if (m_document->isModified())
        m_writtenRevision = revision;
}

QStatusBar *TfrxPreviewForm::statusBar() const
{
    return m_window->statusBar();
}

QAction *TfrxPreviewForm::commandAction(PreviewButton button) const
{
    return m_actions->command(button);
}

void TfrxPreviewForm::connectActions()
{
    const PreviewActions &a = *m_actions;
    // Connects an action only if it was made, so the list below needs no test for each button. The
    // slot may be a member function or a lambda.
    auto on = [this](QAction *action, auto slot) {
        if (action)
            connect(action, &QAction::triggered, this, slot);
    };
    on(a.print, &TfrxPreviewForm::print);
    on(a.open, &TfrxPreviewForm::openFile);
    on(a.save, &TfrxPreviewForm::saveFile);
    on(a.exportPages, &TfrxPreviewForm::exportFile);
    on(a.zoomOut, [this] { m_view->setZoom(PreviewLayout::zoomOut(m_view->zoom())); });
    on(a.zoomIn, [this] { m_view->setZoom(PreviewLayout::zoomIn(m_view->zoom())); });
    on(a.trueSize, &TfrxPreviewForm::trueSize);
    on(a.first, [this] { goToPage(0); });
    // The result may lie outside the pages, such as -1 from page 0; goToPage() passes every number
    // through clampPage() before the view gets it.
    on(a.previous, [this] { goToPage(m_view->currentPage() - 1); });
    on(a.next, [this] { goToPage(m_view->currentPage() + 1); });
    on(a.last, [this] { goToPage(m_view->pageCount() - 1); });
    on(a.find, &TfrxPreviewForm::showFindBar);
    on(a.findNext, &TfrxPreviewForm::findNext);
    on(a.pageSetup, &TfrxPreviewForm::pageSetup);
    on(a.gridSettings, &TfrxPreviewForm::gridSettings);
    on(a.worksheet, &TfrxPreviewForm::worksheetSettings);
    on(a.board, &TfrxPreviewForm::showBoard);
    on(a.close, &QWidget::close);
    // Undo and redo are made whatever buttons the report offers, so they are connected without a
    // test. Their enabled state follows the stack's signals, not updateState().
    QUndoStack *history = m_document->undoStack();
    connect(a.undo, &QAction::triggered, history, &QUndoStack::undo);
    connect(a.redo, &QAction::triggered, history, &QUndoStack::redo);
    connect(history, &QUndoStack::canUndoChanged, a.undo, &QAction::setEnabled);
    connect(history, &QUndoStack::canRedoChanged, a.redo, &QAction::setEnabled);
    // The hand and the zoom tool are made together, so one test covers both. Checking one unchecks
    // the other, which emits toggled as well; only the action that becomes checked sets the tool.
    if (a.hand) {
        connect(a.hand, &QAction::toggled, this, [this](bool on) {
            if (on)
                m_view->setTool(PreviewPageView::Tool::Hand);
        });
        connect(a.zoomTool, &QAction::toggled, this, [this](bool on) {
            if (on)
                m_view->setTool(PreviewPageView::Tool::Zoom);
        });
    }
    // Uses triggered and not toggled: a click on the tool that is already checked changes no
    // state, yet it still has to end drawing.
    if (a.hand && a.edit) {
        // Taking the hand or the zoom tool ends drawing.
        connect(a.hand, &QAction::triggered, this, [this] { setEditing(false); });
        connect(a.zoomTool, &QAction::triggered, this, [this] { setEditing(false); });
    }
    // The panel can be closed with its own button, so the action follows the panel as well as the
    // other way round. Setting a state that already holds emits nothing, which ends the round
    // trip.
    if (a.outline) {
        connect(a.outline, &QAction::toggled, m_outline, &QWidget::setVisible);
        connect(m_outline, &QDockWidget::visibilityChanged, a.outline, &QAction::setChecked);
    }
}

void TfrxPreviewForm::buildToolbar()
{
    const PreviewActions &a = *m_actions;
    m_toolBar = m_window->addToolBar(QStringLiteral("Önizleme komutları"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    m_toolBar->addActions(a.file->actions());
    m_toolBar->addSeparator();
    m_toolBar->addActions(a.history->actions());

    // The zoom actions are made as a group, so this one stands for zoom out and true size too.
    if (a.zoomIn) {
        m_toolBar->addSeparator();
        m_toolBar->addAction(a.zoomOut);
        m_zoomBox = new QComboBox(this);
        m_zoomBox->setObjectName(QStringLiteral("pbZoom"));
        m_zoomBox->setToolTip(QStringLiteral("Yakınlaştırma"));
        m_zoomBox->setEditable(true);
        // Without this, Qt would add each typed percentage to the list as a new entry.
        m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
        m_zoomBox->setMinimumContentsLength(14);
        for (double step : PreviewLayout::zoomSteps())
            m_zoomBox->addItem(PreviewLayout::zoomText(step), step);
        m_zoomBox->addItem(QStringLiteral("Sayfa genişliği"), kFitWidth);
        m_zoomBox->addItem(QStringLiteral("Tüm sayfa"), kFitPage);
        // activated comes from the user's choice, not from changes made in code, so the text
        // written by zoomChanged() does not come back as a command. Typed text goes to
        // zoomTextEntered().
        connect(m_zoomBox, &QComboBox::activated, this, &TfrxPreviewForm::setZoomFromBox);
        connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, &TfrxPreviewForm::zoomTextEntered);
        m_toolBar->addWidget(m_zoomBox);
        m_toolBar->addAction(a.zoomIn);
        m_toolBar->addAction(a.trueSize);
    }

    // Find, outline, page setup, the grid settings and the worksheet together; find next lives on the find bar,
    // edit with the tools.
    if (a.find || a.outline || a.pageSetup)
        m_toolBar->addSeparator();
    for (QAction *action : {a.find, a.outline, a.pageSetup, a.gridSettings, a.worksheet})
        if (action)
            m_toolBar->addAction(action);
    if (a.hand) {
        m_toolBar->addSeparator();
        m_toolBar->addActions(a.tools->actions());
    }
    if (a.edit)
        m_toolBar->addAction(a.edit);

    if (a.next) {
        m_toolBar->addSeparator();
        m_pageBox = new QSpinBox(this);
        m_pageBox->setObjectName(QStringLiteral("pageBox"));
        m_pageBox->setToolTip(QStringLiteral("Sayfa numarası"));
        m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_pageBox->setAlignment(Qt::AlignCenter);
        // valueChanged then waits for Enter or the loss of focus. With tracking on, typing 12
        // would first jump to page 1.
        m_pageBox->setKeyboardTracking(false);
        // The box counts pages from 1, goToPage() from 0.
        connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { goToPage(value - 1); });
        m_toolBar->addAction(a.first);
        m_toolBar->addAction(a.previous);
        m_toolBar->addWidget(m_pageBox);
        m_toolBar->addAction(a.next);
        m_toolBar->addAction(a.last);
    }

    m_toolBar->addSeparator();
    m_toolBar->addActions(a.window->actions());
}

// Runs only when the edit action was made. Otherwise there is no drawing tool, which setEditing()
// and showBoard() test for.
void TfrxPreviewForm::buildDrawing()
{
    m_drawing = new DrawingTool(*m_document, this);
    m_drawing->setObjectName(QStringLiteral("drawingTool"));
    // The drawing tool asks for texts through this callback and needs no dialog code of its own. A
    // cancelled dialog gives nullopt, which differs from an empty text that was accepted.
    m_drawing->setTextAsker([this](const QString &title, const QString &initial) -> std::optional<QString> {
        QInputDialog dialog(this);
        dialog.setObjectName(QStringLiteral("shapeTextDialog"));
        dialog.setWindowTitle(title);
        dialog.setLabelText(QStringLiteral("%1 (en çok %2 karakter):").arg(title).arg(shapes::kMaxTextLength));
        dialog.setTextValue(initial);
        dialog.setOkButtonText(QStringLiteral("Tamam"));
        dialog.setCancelButtonText(QStringLiteral("Vazgeç"));
        // QInputDialog has no setting for the length, so its line edit is looked up and limited
        // directly, to the number the label names.
        if (auto *edit = dialog.findChild<QLineEdit *>())
            edit->setMaxLength(shapes::kMaxTextLength);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    });
    m_drawingBar = new DrawingBar(*m_drawing, m_window);
    m_drawingBar->setMovable(false);
    // Puts the drawing bar on a row of its own below the command bar.
    m_window->addToolBarBreak(Qt::TopToolBarArea);
    m_window->addToolBar(Qt::TopToolBarArea, m_drawingBar);
    m_drawingBar->hide();
    m_measureLabel = new QLabel(this);
    m_measureLabel->setObjectName(QStringLiteral("measureLabel"));
    m_measureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An ordinary status bar widget, hidden while a temporary message is shown. The page and zoom
    // labels are permanent widgets and stay visible.
    statusBar()->addWidget(m_measureLabel, 1);
    connect(m_drawing, &DrawingTool::measureChanged, m_measureLabel, &QLabel::setText);
    connect(m_drawing, &DrawingTool::refused, this,
            [this](const QString &message) { statusBar()->showMessage(message, 8000); });
    connect(m_actions->edit, &QAction::toggled, this, &TfrxPreviewForm::setEditing);
}

void TfrxPreviewForm::setEditing(bool on)
{
    if (!m_drawing)
        return;
    // Needed when the call does not come from the action, such as from the hand tool. setChecked()
    // calls this method again through toggled; there the states already agree, so it goes no
    // deeper, and the outer call then repeats the same settings.
    if (m_actions->edit->isChecked() != on)
        m_actions->edit->setChecked(on);   // comes back here through toggled
    m_drawingBar->setVisible(on);
    m_view->setDrawingTool(on ? m_drawing : nullptr);
    m_measureLabel->clear();
    if (!on)
        return;
    // A negative page means there is none to ask about; the general hint is shown then, as it is
    // when whyNoDrawing() gives no reason.
    const int page = m_view->currentPage();
    if (const QString why = page >= 0 ? DrawingTool::whyNoDrawing(m_document->page(page)) : QString(); !why.isEmpty())
        statusBar()->showMessage(why, 10000);
    else
        statusBar()->showMessage(QStringLiteral("Noktaların üzerine çizin: bir araç seçin (N, D, Ç, B, Y, K, S, T)."),
                                 5000);
    m_view->setFocus();
}

void TfrxPreviewForm::buildOutline()
{
    m_outline = new QDockWidget(QStringLiteral("Ana hat"), m_window);
    m_outline->setObjectName(QStringLiteral("outlinePanel"));
    // Closable only: the user can shut the panel but neither drag it elsewhere nor float it.
    m_outline->setFeatures(QDockWidget::DockWidgetClosable);
    m_outline->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_outlineList = new QListWidget(m_outline);
    m_outlineList->setObjectName(QStringLiteral("outlineList"));
    m_outline->setWidget(m_outlineList);
    m_window->addDockWidget(Qt::LeftDockWidgetArea, m_outline);
    m_outline->hide();
    // Qt reports row -1 when no entry is current, and that must not be taken for a page.
    connect(m_outlineList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            goToPage(row);
    });
}

void TfrxPreviewForm::pagesReset()
{
    ++m_revision;
    m_lastHit.reset();
    if (m_outlineList) {
        // Clearing and filling the list can change the current row, which would send the view to
        // another page halfway through.
        const QSignalBlocker block(m_outlineList);
        m_outlineList->clear();
        for (std::size_t i = 0; i < pages().size(); ++i)
            m_outlineList->addItem(QStringLiteral("Sayfa %1").arg(i + 1));
    }
    if (m_findStatus)
        m_findStatus->clear();
    goToPage(m_document->selection().page);
    // goToPage() calls this too, but returns early when there are no pages. The actions must then
    // still be disabled and the label changed.
    updateState();
}

void TfrxPreviewForm::pageChanged(int index)
{
    // Same number of pages, so the outline's entries stay; a find hit may point at an object gone.
    ++m_revision;
    m_lastHit.reset();
    if (m_findStatus)
        m_findStatus->clear();
    // Shows the page that changed, so that undoing a step on another page does not happen out of
    // sight.
    goToPage(index);
    updateState();
}

// Brings the controls in line with the page count and the current page. It only reads the document
// and the view, so it can be called after any change.
void TfrxPreviewForm::updateState()
{
    const PreviewActions &a = *m_actions;
    const int count = static_cast<int>(pages().size());
    const int current = m_view->currentPage();
    for (QAction *action : {a.print, a.save, a.exportPages, a.find, a.pageSetup, a.gridSettings, a.worksheet, a.board})
        if (action)
            action->setEnabled(count > 0);
    if (m_pageBox) {
        // A new range or value would emit valueChanged, and the page box would then send the view
        // to a page.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setEnabled(count > 0);
        // With 5 pages the range is 1 to 5, and page index 2 reads "3 / 5". Without pages the
        // range is 0 to 0, which fits a current page of -1.
        m_pageBox->setRange(count > 0 ? 1 : 0, std::max(count, 0));
        m_pageBox->setSuffix(QStringLiteral(" / %1").arg(count));
        m_pageBox->setValue(current + 1);
        a.first->setEnabled(current > 0);
        a.previous->setEnabled(current > 0);
        // With 5 pages this is enabled for indexes 0 to 3; on index 4 there is nothing further to
        // go to.
        a.next->setEnabled(current >= 0 && current < count - 1);
        a.last->setEnabled(current >= 0 && current < count - 1);
    }
    // The view may report a page before pagesReset() has refilled the list, so an index beyond the
    // entries is skipped.
    if (m_outlineList && current >= 0 && current < m_outlineList->count()) {
        const QSignalBlocker block(m_outlineList);
        m_outlineList->setCurrentRow(current);
    }
    m_pageLabel->setText(count > 0 ? QStringLiteral("Sayfa %1 / %2").arg(current + 1).arg(count)
                                   : QStringLiteral("Sayfa hazırlanıyor…"));
}

void TfrxPreviewForm::zoomChanged(double zoom)
{
    if (m_zoomBox) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setEditText(PreviewLayout::zoomText(zoom));
    }
    if (m_actions->zoomIn) {
        m_actions->zoomIn->setEnabled(zoom < PreviewLayout::kMaxZoom);
        m_actions->zoomOut->setEnabled(zoom > PreviewLayout::kMinZoom);
    }
    m_zoomLabel->setText(PreviewLayout::zoomText(zoom));
}

// updateState() runs even if the view stays on its page, so a page box showing another number is
// put right.
void TfrxPreviewForm::goToPage(int page)
{
    if (pages().empty())
        return;
    m_view->goToPage(PreviewLayout::clampPage(page, static_cast<int>(pages().size())));
    updateState();
}

void TfrxPreviewForm::setZoomFromBox(int index)
{
    if (!m_zoomBox || index < 0)
        return;
    // The fit entries were stored as whole numbers and come back as exactly -1.0 and -2.0, so
    // comparing with == works here.
    const double value = m_zoomBox->itemData(index).toDouble();
    if (value == kFitWidth)
        m_view->setFit(PreviewPageView::Fit::Width);
    else if (value == kFitPage)
        m_view->setFit(PreviewPageView::Fit::Page);
    else
        m_view->setZoom(value);
    // If the view's zoom did not change, the box would go on showing the chosen words, such as
    // "Tüm sayfa"; this puts the percentage back.
    zoomChanged(m_view->zoom());
}

// Tries the list first, so an entry's text typed in full acts like picking it, the fit entries
// included. Only then is the text read as a percentage. Anything else gets a message, and the last
// line restores the current zoom in the box.
void TfrxPreviewForm::zoomTextEntered()
{
    const QString text = m_zoomBox->currentText();
    const int item = m_zoomBox->findText(text);
    if (item >= 0) {
        setZoomFromBox(item);
        return;
    }
    if (const auto zoom = PreviewLayout::parseZoom(text)) {
        m_view->setZoom(*zoom);
        zoomChanged(m_view->zoom());
        return;
    }
    statusBar()->showMessage(QStringLiteral("\"%1\" bir yakınlaştırma değeri değil: %2 ile %3 arasında bir yüzde yazın.")
                                 .arg(text, PreviewLayout::zoomText(PreviewLayout::kMinZoom),
                                      PreviewLayout::zoomText(PreviewLayout::kMaxZoom)),
                             5000);
    zoomChanged(m_view->zoom());
}

void TfrxPreviewForm::trueSize()
{
    TrueSizeDialog dialog(*m_screenScales, this);
    dialog.exec();
}

void TfrxPreviewForm::showBoard()
{
    if (pages().empty())
        return;
    // Works on the same document as the preview and starts at its current page. showFullScreen()
    // returns at once, so the board is made with new and deletes itself on closing.
    auto *board = new BoardWindow(m_document, m_screenScales, m_view->currentPage(), this);
    board->setAttribute(Qt::WA_DeleteOnClose);
    // While "Düzenle" is on, one finger, the mouse or a pen draws on the board too.
    if (m_drawing && m_actions->edit->isChecked())
        board->setDrawing(m_drawing, m_document->undoStack());
    board->showFullScreen();
}

void TfrxPreviewForm::warn(const QString &message, const QString &detail)
{
    if (detail.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), message);
        return;
    }
    // Put together by hand because the static QMessageBox::warning() has no place for an
    // informative text.
    QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(detail);
    // The detail quotes the file's own text: never taken for markup (Qt's label would guess).
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    box.exec();
}

void TfrxPreviewForm::shownPagesRenamed()
{
    setWindowTitle(shownPages().title());
}

void TfrxPreviewForm::setVisible(bool visible)
{
    // Once more for a size given after construction; a window made maximised keeps its own.
    if (visible && !m_fitted) {
        // Set at the first showing, so a window hidden and shown again keeps the size and place it
        // had.
        m_fitted = true;
        if (!windowHandle() || windowState() == Qt::WindowNoState)
            fitToScreen();
    }
    QDialog::setVisible(visible);
}

bool TfrxPreviewForm::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The first size was fitted to a frame guessed before the window was framed. Once the real
    // frame is known and the window is not maximised, it is checked once more, and only once, so
    // that the user may later move it partly off the screen.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // Null margins mean that the frame is not known yet; the check then waits for one of the
        // next events.
        if (!m_frameChecked && isVisible() && windowState() == Qt::WindowNoState && windowHandle()
            && !windowHandle()->frameMargins().isNull()) {
            // Set before fitToScreen(), whose resize and move send further events through this
            // method.
            m_frameChecked = true;
            if (!screen()->availableGeometry().contains(frameGeometry()))
                fitToScreen();
        }
        break;
    default:
        break;
    }
    return handled;
}

void TfrxPreviewForm::fitToScreen()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Before the first showing the window's own screen says little about where it will open, so
    // the owner's screen is used if there is an owner.
    QScreen *screen = !isVisible() && owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The window manager frames a window only once it is shown; until then the frame of the
    // window that opens the preview, framed by the same manager, stands in for its own.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull() && owner && owner->windowHandle())
        frame = owner->windowHandle()->frameMargins();
    // Only ever shrinks. With 1366 x 728 available and a frame of 8 left, 31 top, 8 right and 8
    // bottom, 1350 x 689 remain, so 1000 x 760 becomes 1000 x 689.
    resize(size().boundedTo(available.size().shrunkBy(frame)));

    // The rectangle with the frame around it. size() is read again because a minimum size can keep
    // the window larger than asked for.
    QRect outer(QPoint(), size().grownBy(frame));
    if (isVisible())
        outer.moveCenter(frameGeometry().center());
    else
        outer.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : available.center());
    // QRect::right() is left + width - 1, hence the + 1: with 1366 pixels available from 0 and an
    // outer width of 1016, the left edge may be at most 350. The max comes last, so a window too
    // large for the screen keeps its left and top edges visible.
    outer.moveLeft(std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width())));
    outer.moveTop(std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height())));
    // For a window, move() places the frame's corner, while resize() above counts without the
    // frame.
    move(outer.topLeft());
}

// Accepting, rejecting and the close button of a dialog all end here. Returning without
// QDialog::done() keeps the window open.
void TfrxPreviewForm::done(int result)
{
    // A print job is on its way; the window goes once the print service has answered.
    if (m_printing) {
        statusBar()->showMessage(QStringLiteral("Yazdırma işi gönderiliyor: pencere iş gidince kapatılabilir."));
        return;
    }
    if (!mayLeavePages(Leaving::Close))
        return;
    // After discarding, the document still counts as modified, so neither modifiedChanged() nor
    // the destructor would remove the copy. The timer stops first so that no later tick writes a
    // new one.
    m_recoveryTimer->stop();
    m_recovery->remove();
    QDialog::done(result);
}
