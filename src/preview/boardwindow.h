#pragma once

#include <QWidget>

#include "drawingtool.h"

#include <vector>

class PageDocument;
class PreviewPageView;
class QToolBar;
class QToolButton;
class QUndoStack;
class ScreenScales;

/// "Tahta": the pages full-screen for the class, with a bar of large buttons a finger can hit (at
/// least kTarget logical pixels, so twice as many device pixels at 200 %): previous and next page,
/// zoom out and in, the whole page, true size (100 %), and leaving. One finger, the mouse or a pen
/// drags the page; two fingers drag it and pinch-zoom it. Esc or F11 leaves. It opens on a page,
/// fitted whole to the screen, and shows the document's pages, following its changes (the document
/// must outlive it: it is modal to the window that opens it).
class BoardWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTarget = 56;   ///< a button's least width and height, logical px

    BoardWindow(const PageDocument *document, const ScreenScales *scales, int page, QWidget *parent = nullptr);

    PreviewPageView *pageView() const { return m_view; }
    QToolBar *toolBar() const { return m_bar; }

    /// While "Düzenle" is on: one finger, the mouse or a pen draws on the page with the tool, and
    /// the bar gets the tools, the colours and undo and redo of the pages' stack, as large
    /// buttons. Both must outlive the window; call once.
    void setDrawing(DrawingTool *tool, QUndoStack *undo);

private:
    QToolButton *addButton(const QString &name, const QString &icon, const QString &text, const QString &tip,
                           QAction *before = nullptr);
    void updateButtons();

    PreviewPageView *m_view = nullptr;
    QToolBar *m_bar = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QAction *m_leaveSpacer = nullptr;   // the drawing buttons go before the space that pushes "Çık" right
};
