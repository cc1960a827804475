#pragma once

#include "drawingtool.h"
#include "pinchpan.h"
#include "previewlayout.h"
#include "report.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>
#include <QWindow>

#include <optional>
#include <utility>

class PageDocument;
class QTouchEvent;
class ScreenScales;

/// The preview's desk: a page document's pages as white sheets on grey, one under the other, drawn
/// by the shared renderer at the zoom (1.0: one layout unit is one screen pixel). It follows the
/// document's change signals.
class PreviewPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Tool { Hand, Zoom };
    enum class Fit { None, Width, Page };

    explicit PreviewPageView(QWidget *parent = nullptr);

    /// The pages to show; not owned, must outlive the view or be replaced.
    void setDocument(const PageDocument *document);
    int pageCount() const { return m_layout.pageCount(); }

    double zoom() const { return m_layout.zoom(); }
    /// Sets the zoom, keeping the content under `anchor` (viewport pixels; default: the viewport's
    /// centre) where it is. Ends a fit.
    void setZoom(double zoom, std::optional<QPoint> anchor = std::nullopt);
    /// The calibrations that make 100 % true size on the screen the view is on, followed as the
    /// window moves between screens and as they change; not owned. None: 100 % is 96 dpi.
    void setScreenScales(const ScreenScales *scales);
    /// Logical pixels per layout unit at 100 % (1.0 on a screen without a calibration).
    double screenFactor() const { return m_layout.screenFactor(); }
    /// Sets that factor, keeping the content at the viewport's centre in place (or the fit).
    void setScreenFactor(double factor);

    /// Zooms so that a sheet fills the width or the whole viewport, and keeps doing so on resize.
    void setFit(Fit fit);
    Fit fit() const { return m_fit; }

    /// The page at the viewport's centre (index), -1 without pages.
    int currentPage() const { return m_currentPage; }
    /// Scrolls so that the page's sheet starts at the top of the viewport.
    void goToPage(int page);

    /// Whether Ctrl + wheel zooms.
    void setWheelZoomEnabled(bool on) { m_wheelZoom = on; }

    void setTool(Tool tool);
    Tool tool() const { return m_tool; }

    /// While set ("Düzenle"), the mouse and one finger on a sheet work the drawing tool instead of
    /// the hand or zoom tool, and the shape in progress is drawn; not owned. None: not drawing.
    void setDrawingTool(DrawingTool *tool);
    DrawingTool *drawingTool() const { return m_drawing; }

    /// Marks an object's box (layout units from the page's origin) and scrolls it into view.
    void showHighlight(int page, const QRectF &box);
    void clearHighlight();

    /// A page's sheet in viewport pixels at the current zoom and scroll position.
    QRect sheetRectInViewport(int page) const;
    /// The page under a viewport point and the point on its sheet (mm from the sheet's corner);
    /// nothing off every sheet.
    std::optional<std::pair<int, QPointF>> sheetPointAt(QPoint viewportPoint) const;
    const PreviewLayout &pageLayout() const { return m_layout; }

signals:
    void zoomChanged(double zoom);
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pagesReset();
    void pageChanged(int page);
    /// One finger drags the pages, two drag and pinch-zoom them (TouchBegin/Update/End).
    void touched(QTouchEvent *event);
    void followScreen();
    void keepInPlace(QPoint at, const std::optional<std::pair<int, QPointF>> &spot);
    QPoint scrollOffset() const;
    void relayout();
    void applyFit();
    void updateCurrentPage();
    void updateCursor();
    void paintSketch(QPainter &painter);
    void paintAnswers(QPainter &painter, int page);
    /// Pointer input to the drawing tool at a viewport point: 0 press, 1 move, 2 release.
    void draw(int what, QPointF viewportPoint);

    const PageDocument *m_document = nullptr;
    QPointer<const ScreenScales> m_scales;
    QPointer<QWindow> m_watchedWindow;
    PreviewLayout m_layout;
    Fit m_fit = Fit::None;
    Tool m_tool = Tool::Hand;
    bool m_wheelZoom = true;
    int m_currentPage = -1;
    std::optional<std::pair<int, QRectF>> m_highlight;   // page, box in layout units from the origin
    PinchPan m_pinch;
    std::optional<std::pair<int, QPointF>> m_pinchSpot;   // page, sheet position under the gesture's anchor
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_dragScroll;
    QPointer<DrawingTool> m_drawing;
    std::optional<std::pair<int, QPointF>> m_drawSpot;   // page, sheet mm of the last input to the tool
    bool m_touchDrawing = false;                         // one finger is drawing
};
