/*
 * Shows a document's pages as sheets on a scrollable desk and turns mouse, wheel, touch and key
 * input into scrolling, zooming or drawing. The sheet sizes go into m_layout, which maps between
 * sheet positions and content pixels, and the scroll bars hold the offset from content to
 * viewport. A change of zoom or size goes into m_layout first, then relayout() sets the scroll
 * ranges, and only then are scroll values set, because a bar clamps its value to the range in
 * force. While m_drawing is set, pointer input goes to the drawing tool instead of the hand and
 * zoom tools.
 */
#include "pageview.h"

#include "drawingtool.h"
#include "pagedocument.h"
#include "renderer.h"
#include "screenscale.h"
#include "units.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace {
const QColor kDeskColor(0x80, 0x80, 0x80);
const QColor kShadowColor(0x50, 0x50, 0x50);
// Pixels by which the shadow sticks out to the right and below; paintEvent() widens its exposure
// test by the same amount.
constexpr int kShadow = 3;
} // namespace

PreviewPageView::PreviewPageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Always there, so that fitting the width does not make it appear and take width away.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    // paintEvent() fills the whole exposed area itself, so Qt need not clear it first. A paint
    // path without that fill would leave old pixels standing.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Without this attribute the viewport gets no touch events, and touched() would not run.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::StrongFocus);
    updateCursor();
}

void PreviewPageView::setDocument(const PageDocument *document)
{
    // Drops every connection from the old document, the destroyed one included, which would
    // otherwise clear the new document when the old one goes.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (m_document) {
        connect(m_document, &PageDocument::pagesReset, this, &PreviewPageView::pagesReset);
        connect(m_document, &PageDocument::pageChanged, this, &PreviewPageView::pageChanged);
        // The document is not owned. If it goes first, the nested call leaves an empty desk
        // instead of a dangling pointer.
        connect(m_document, &QObject::destroyed, this, [this] { setDocument(nullptr); });
    }
    // Runs for a null document too: the layout then gets an empty list of sheets.
    pagesReset();
}

// Reached only through the connection made in setDocument(), so m_document is set here. A
// highlight on the changed page is dropped because its box was measured on the old contents; one
// on another page stays.
void PreviewPageView::pageChanged(int page)
{
    // A page on other paper moves every sheet below it: laid out again, the scroll position kept.
    if (m_highlight && m_highlight->first == page)
        m_highlight.reset();
    // Taken at scale 1.0, so the sizes are in layout units; zoom and screen factor are kept in the
    // layout and not multiplied in here.
    std::vector<QSizeF> sheets;
    for (const PreparedPage &p : m_document->pages())
        sheets.push_back(sheetSize(p, 1.0, 1.0));
    m_layout.setSheets(std::move(sheets));
    applyFit();
    relayout();
    updateCurrentPage();
    viewport()->update();
}

void PreviewPageView::pagesReset()
{
    std::vector<QSizeF> sheets;
    if (m_document)
        for (const PreparedPage &page : m_document->pages())
            sheets.push_back(sheetSize(page, 1.0, 1.0));
    m_layout.setSheets(std::move(sheets));
    // Page numbers may now stand for other pages, so a highlight goes whichever page it was on.
    m_highlight.reset();
    applyFit();
    relayout();
    updateCurrentPage();
    viewport()->update();
}

// Content position minus this offset is the viewport position: with the vertical bar at 300, a
// sheet at content y 310 appears at viewport y 10.
QPoint PreviewPageView::scrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect PreviewPageView::sheetRectInViewport(int page) const
{
    return m_layout.sheetRect(page).translated(-scrollOffset());
}

std::optional<std::pair<int, QPointF>> PreviewPageView::sheetPointAt(QPoint viewportPoint) const
{
    const auto spot = m_layout.toSheet(viewportPoint + scrollOffset());
    if (!spot)
        return std::nullopt;
    // The spot is tested against the sheet's own bounds, edges included, so the desk around it
    // gives nothing. Zooming calls toSheet() directly and does without this test.
    const QSizeF sheet = m_layout.sheet(spot->first);
    const QPointF at = spot->second;
    if (at.x() < 0 || at.y() < 0 || at.x() > sheet.width() || at.y() > sheet.height())
        return std::nullopt;
    // mmToLayout(1.0) is the number of layout units in a millimetre, so dividing by it gives
    // millimetres.
    return std::make_pair(spot->first, at / units::mmToLayout(1.0));
}

// Has to follow any change of zoom, sheets or viewport size. Setting a range can pull the bar's
// value back into it and so scroll the view; callers that want to hold a place set the values
// afterwards.
void PreviewPageView::relayout()
{
    m_layout.setViewportWidth(viewport()->width());
    const QSize content = m_layout.contentSize();
    const QSize view = viewport()->size();
    // The range is what does not fit, never below 0: content 1500 pixels wide in a viewport of 600
    // scrolls from 0 to 900.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

void PreviewPageView::setZoom(double zoom, std::optional<QPoint> anchor)
{
    m_fit = Fit::None;
    zoom = PreviewLayout::clampZoom(zoom);
    const QPoint at = anchor.value_or(viewport()->rect().center());
    // Must be read before the layout changes, while the scroll offset and the old zoom still
    // belong together.
    const auto spot = m_layout.toSheet(at + scrollOffset());
    // Compared after clamping, so a further step at the zoom limit sends no signal, although the
    // fit has ended all the same.
    const bool changed = zoom != m_layout.zoom();
    m_layout.setZoom(zoom);
    relayout();
    keepInPlace(at, spot);
    updateCurrentPage();
    viewport()->update();
    if (changed)
        emit zoomChanged(zoom);
}

// Scrolls so that the sheet position in `spot` lies under the viewport point `at`: content x 850
// under viewport x 400 needs a scroll value of 450. The ranges must be up to date, and near the
// desk's edge the bars clamp the value, so the point can still shift. Without a spot the scroll
// position stays.
void PreviewPageView::keepInPlace(QPoint at, const std::optional<std::pair<int, QPointF>> &spot)
{
    if (!spot)
        return;
    const QPointF content = m_layout.fromSheet(spot->first, spot->second);
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(content.x())) - at.x());
    verticalScrollBar()->setValue(static_cast<int>(std::lround(content.y())) - at.y());
}

void PreviewPageView::setScreenScales(const ScreenScales *scales)
{
    // A QPointer: it is null if the old scales have been destroyed, and then there is nothing to
    // disconnect.
    if (m_scales)
        disconnect(m_scales, nullptr, this, nullptr);
    m_scales = scales;
    if (scales)
        connect(scales, &ScreenScales::changed, this, &PreviewPageView::followScreen);
    followScreen();
}

// Without scales the factor falls back to 1.0. Setting the factor it already has does nothing, so
// this can be called as often as wanted.
void PreviewPageView::followScreen()
{
    setScreenFactor(m_scales ? m_scales->factor(screen()) : 1.0);
}

void PreviewPageView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // The window's handle exists from the first show; it tells when the window lands on another screen.
    if (QWindow *handle = window()->windowHandle(); handle && handle != m_watchedWindow) {
        // Remembered so that showing the view again does not connect the same window twice, which
        // would run followScreen() twice for each screen change.
        m_watchedWindow = handle;
        connect(handle, &QWindow::screenChanged, this, &PreviewPageView::followScreen);
    }
    followScreen();
}

void PreviewPageView::setScreenFactor(double factor)
{
    // The factor is set and read back, so the comparison is with what the layout really took, not
    // with the number passed in.
    const double before = m_layout.screenFactor();
    m_layout.setScreenFactor(factor);
    if (m_layout.screenFactor() == before)
        return;
    // The old factor goes back in for a moment, because toSheet() below has to match the scroll
    // offset, which still belongs to the old scale.
    m_layout.setScreenFactor(before);
    const QPoint at = viewport()->rect().center();
    const auto spot = m_layout.toSheet(at + scrollOffset());
    m_layout.setScreenFactor(factor);
    // A fit works out its own zoom, so the current page is kept at the top; without one, the point
    // at the viewport's centre is kept.
    if (m_fit != Fit::None) {
        const int page = std::max(0, m_currentPage);
        applyFit();
        relayout();
        if (m_layout.pageCount() > 0)
            goToPage(page);
    } else {
        relayout();
        keepInPlace(at, spot);
    }
    updateCurrentPage();
    viewport()->update();
}

void PreviewPageView::setFit(Fit fit)
{
    // Taken before relayout(), which can move the scroll bars and, through scrollContentsBy(),
    // change m_currentPage. It is -1 before there are pages, hence the lower bound.
    const int page = std::max(0, m_currentPage);
    m_fit = fit;
    applyFit();
    relayout();
    if (m_layout.pageCount() > 0)
        goToPage(page);
    viewport()->update();
}

// Changes the zoom only; the caller must run relayout() afterwards. The zoom comes from the
// current page's sheet, so in a document with mixed paper the other sheets may be wider or
// narrower than the viewport.
void PreviewPageView::applyFit()
{
    if (m_fit == Fit::None || m_layout.pageCount() == 0)
        return;
    // m_currentPage can be -1, or past the end when the new document is shorter, so it is clamped
    // before use.
    const QSizeF sheet = m_layout.sheet(PreviewLayout::clampPage(m_currentPage, m_layout.pageCount()));
    const double factor = m_layout.screenFactor();
    const double zoom = m_fit == Fit::Width ? PreviewLayout::fitWidth(sheet, viewport()->size(), factor)
                                            : PreviewLayout::fitPage(sheet, viewport()->size(), factor);
    // The signal goes out before the caller's relayout(), so a directly connected slot sees the
    // new zoom with the old scroll ranges.
    if (zoom != m_layout.zoom()) {
        m_layout.setZoom(zoom);
        emit zoomChanged(m_layout.zoom());
    }
}

void PreviewPageView::goToPage(int page)
{
    if (m_layout.pageCount() == 0)
        return;
    page = PreviewLayout::clampPage(page, m_layout.pageCount());
    // Leaves the desk margin showing above the sheet. The bar clamps the value, so a page near the
    // end may come to rest lower down.
    verticalScrollBar()->setValue(m_layout.sheetRect(page).top() - PreviewLayout::kDeskMargin);
    // The last pages may not reach the top of the viewport; they are current all the same.
    if (m_currentPage != page) {
        // Scrolling has already made the page at the viewport's centre current, through
        // scrollContentsBy(). The page asked for replaces it until updateCurrentPage() runs again.
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

void PreviewPageView::updateCurrentPage()
{
    // Looks at the middle of the viewport: scrolled to 900 with a height of 600, the page at
    // content y 1200 is the current one.
    const int page = m_layout.pageAt(verticalScrollBar()->value() + viewport()->height() / 2);
    if (page != m_currentPage) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

void PreviewPageView::setTool(Tool tool)
{
    // While a drawing tool is set this is only stored; it takes effect once the drawing tool is
    // removed.
    m_tool = tool;
    updateCursor();
}

void PreviewPageView::setDrawingTool(DrawingTool *tool)
{
    if (m_drawing == tool)
        return;
    if (m_drawing) {
        // Disconnected before cancel(), so the old tool no longer repaints the viewport; the
        // update() at the end clears its sketch from the screen.
        disconnect(m_drawing, nullptr, viewport(), nullptr);
        m_drawing->cancel();
    }
    m_drawing = tool;
    // A spot left by the old tool must not become the place where draw() sends the new tool's
    // first move or release.
    m_drawSpot.reset();
    m_touchDrawing = false;
    if (m_drawing)
        connect(m_drawing, &DrawingTool::sketchChanged, viewport(), qOverload<>(&QWidget::update));
    // The pointer's lattice point follows the mouse without a button down.
    viewport()->setMouseTracking(m_drawing != nullptr);
    updateCursor();
    viewport()->update();
}

// Off the sheets a press is ignored, and any other input to an idle tool only takes its pointer
// mark away. A busy tool gets the last point that was on a sheet instead, so a shape dragged over
// the edge stays on the paper and still receives its release.
void PreviewPageView::draw(int what, QPointF viewportPoint)
{
    if (const auto spot = sheetPointAt(viewportPoint.toPoint())) {
        m_drawSpot = spot;
    } else if (what == 0) {
        return;
    } else if (!m_drawing->busy()) {
        m_drawing->move(-1, QPointF());   // off every sheet: no lattice point under the pointer
        return;
    }
    if (!m_drawSpot)
        return;
    const auto [page, mm] = *m_drawSpot;
    if (what == 0)
        m_drawing->press(page, mm);
    else if (what == 1)
        m_drawing->move(page, mm);
    else
        m_drawing->release(page, mm);
}

void PreviewPageView::paintAnswers(QPainter &painter, int page)
{
    const auto answers = m_drawing->answersMm(page);
    if (answers.empty())
        return;
    const double mmPixels = units::mmToLayout(1.0) * m_layout.scale();
    // Two millimetres wide but at least 6 pixels, so it can still be seen when zoomed out: 4
    // pixels per millimetre give 8, while 2 would give 4 and are raised to 6.
    QPen halo(QColor(255, 160, 0, 110), std::max(6.0, mmPixels * 2.0));
    halo.setCapStyle(Qt::RoundCap);
    halo.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(halo);
    painter.setBrush(Qt::NoBrush);
    for (const auto &[pointsMm, closed] : answers) {
        QPolygonF line;
        for (const QPointF &mm : pointsMm)
            line << m_layout.fromSheet(page, mm * units::mmToLayout(1.0)) - QPointF(scrollOffset());
        // A polyline through a single point draws nothing, so a lone point is drawn by itself; the
        // round cap turns it into a disc.
        if (line.size() == 1)
            painter.drawPoint(line.front());
        else if (closed)
            painter.drawPolygon(line);
        else
            painter.drawPolyline(line);
    }
    painter.restore();
}

void PreviewPageView::paintSketch(QPainter &painter)
{
    const DrawingTool::Sketch sketch = m_drawing->sketch();
    // A negative page means no sketch. The upper bound matters because the tool keeps its own page
    // number, which may lie past the pages now laid out.
    if (sketch.page < 0 || sketch.pointsMm.empty() || sketch.page >= m_layout.pageCount())
        return;
    QPolygonF line;
    for (const QPointF &mm : sketch.pointsMm)
        line << m_layout.fromSheet(sketch.page, mm * units::mmToLayout(1.0)) - QPointF(scrollOffset());
    const double mmPixels = units::mmToLayout(1.0) * m_layout.scale();
    // Thick is 1 mm and anything else 0.5 mm at the current zoom, never thinner than one pixel.
    QPen pen(shapes::ink(sketch.colour).resolve(Qt::black), std::max(1.0, mmPixels * (sketch.weight == shapes::Weight::Thick ? 1.0 : 0.5)));
    pen.setStyle(sketch.dashed ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (sketch.closed)
        painter.drawPolygon(line);
    else
        painter.drawPolyline(line);
    // The lattice points taken so far, and the one under the pointer, as rings.
    painter.setPen(QPen(QColor(230, 120, 0), 2));
    // The rings grow with the zoom, 1.2 mm in radius, but keep at least 4 pixels so that they stay
    // visible on a small page.
    const double r = std::max(4.0, mmPixels * 1.2);
    for (const QPointF &p : line)
        painter.drawEllipse(p, r, r);
    painter.restore();
}

bool PreviewPageView::event(QEvent *event)
{
    // Esc, Enter and Backspace belong to a shape in progress before they close the window.
    if (event->type() == QEvent::ShortcutOverride && m_drawing && m_drawing->busy()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // firing a shortcut, and keyPressEvent() then hands it to the tool.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void PreviewPageView::keyPressEvent(QKeyEvent *event)
{
    // The tool reports whether it used the key; the keys it leaves go on to the scroll area, which
    // scrolls with them.
    if (m_drawing && m_drawing->key(event->key())) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Reads m_drawing, m_tool and m_dragging, so it has to be called after a change to one of them.
void PreviewPageView::updateCursor()
{
    if (m_drawing)
        viewport()->setCursor(Qt::CrossCursor);
    else if (m_tool == Tool::Zoom)
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

void PreviewPageView::showHighlight(int page, const QRectF &box)
{
    // A page out of range is ignored, and an earlier highlight then stays as it was.
    if (page < 0 || page >= m_layout.pageCount() || !m_document)
        return;
    m_highlight = std::make_pair(page, box);
    const PreparedPage &p = m_document->page(page);
    // The box is measured from the page's origin inside the margins, but fromSheet() counts from
    // the sheet's corner, so the margins are added.
    const QPointF origin(units::mmToLayout(p.LeftMargin), units::mmToLayout(p.TopMargin));
    const QPointF topLeft = m_layout.fromSheet(page, origin + box.topLeft());
    const QPointF bottomRight = m_layout.fromSheet(page, origin + box.bottomRight());
    const QRect content = QRectF(topLeft, bottomRight).toAlignedRect();
    const QRect visible(scrollOffset(), viewport()->size());
    // Scrolls only when part of the box is out of view, so stepping between finds on one screen
    // does not move the page. The box is then centred as far as the bars allow.
    if (!visible.contains(content)) {
        horizontalScrollBar()->setValue(content.center().x() - viewport()->width() / 2);
        verticalScrollBar()->setValue(content.center().y() - viewport()->height() / 2);
    }
    updateCurrentPage();
    viewport()->update();
}

void PreviewPageView::clearHighlight()
{
    if (m_highlight) {
        m_highlight.reset();
        viewport()->update();
    }
}

void PreviewPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, kDeskColor);
    if (!m_document)
        return;
    // Bounded by both counts, because the layout learns of a changed document only when its signal
    // is handled.
    for (int i = 0; i < m_layout.pageCount() && i < m_document->pageCount(); ++i) {
        const QRect sheet = sheetRectInViewport(i);
        if (!exposed.intersects(sheet.adjusted(0, 0, kShadow, kShadow)))
            continue;
        // Drawn first and then covered by the sheet, so only the strips on the right and at the
        // bottom remain.
        painter.fillRect(sheet.translated(kShadow, kShadow), kShadowColor);
        painter.fillRect(sheet, Qt::white);
        const PreparedPage &page = m_document->page(i);
        RenderParams params = RenderParams::forSheet(page, sheet.topLeft(), m_layout.scale(), m_layout.scale());
        // Lets the renderer work on just the part of the sheet being repainted, which matters
        // after a scroll that uncovers a narrow strip.
        params.exposed = exposed & sheet;
        // What lies past the sheet's edge is not on paper either.
        painter.save();
        painter.setClipRect(params.exposed);
        drawPreparedPage(painter, page, params);
        // While drawing, the answers are marked: the pupils' copy leaves them out.
        if (m_drawing)
            paintAnswers(painter, i);
        painter.restore();
        // Drawn after restore(), outside the sheet's clip, so the frame of a box at the paper's
        // edge is not cut off.
        if (m_highlight && m_highlight->first == i) {
            const QRectF &b = m_highlight->second;
            ViewBase box;
            box.Left = b.left();
            box.Top = b.top();
            box.Width = b.width();
            box.Height = b.height();
            // Uses the same parameters as the page itself, so the mark lines up with the drawn
            // object at any zoom.
            const DeviceBox d = deviceBox(box, params);
            const QRect mark = QRect(QPoint(d.X, d.Y), QPoint(d.X1, d.Y1)).adjusted(-2, -2, 2, 2);
            painter.fillRect(mark, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(230, 120, 0), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(mark);
        }
    }
    if (m_drawing)
        paintSketch(painter);
}

void PreviewPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Saved first, because relayout() below can scroll and so change m_currentPage.
    const int page = m_currentPage;
    const Fit fit = m_fit;
    // The point of the sheets across at the viewport's centre, from the sheets' own centre line:
    // the viewport narrowing (the outline panel opening) keeps it in the middle, where keeping the
    // scroll value would shift the sheets sideways as soon as they no longer fit.
    const int oldWidth = event->oldSize().width();
    const double oldZoom = zoom();
    // Read while the content size still belongs to the old width. Width 1000, content 1400 and
    // scroll value 200 give 200 + 500 - 700 = 0, exactly centred.
    const double offCentre =
        horizontalScrollBar()->value() + oldWidth / 2.0 - std::max(oldWidth, m_layout.contentSize().width()) / 2.0;
    applyFit();
    relayout();
    // The first resize carries no valid old size, and a change of height alone needs no sideways
    // correction.
    if (oldWidth > 0 && viewport()->width() != oldWidth) {
        const int width = viewport()->width();
        // The offset grows with the zoom if a fit changed it. Continuing the example at width 800
        // and the same content, the centre is 700 and the scroll value 700 - 400 = 300.
        const double centre = std::max(width, m_layout.contentSize().width()) / 2.0 + offCentre * zoom() / oldZoom;
        horizontalScrollBar()->setValue(static_cast<int>(std::lround(centre - width / 2.0)));
    }
    if (fit != Fit::None && page >= 0)
        goToPage(page);
    updateCurrentPage();
}

void PreviewPageView::scrollContentsBy(int dx, int dy)
{
    // Qt calls this whenever a bar's value changes, also from code here, so the current page
    // follows every kind of scrolling.
    updateCurrentPage();
    // Everything on the desk, the find highlight too, moves with the pages, so the pixels already
    // drawn are moved and only the strip scrolled into view is drawn.
    viewport()->scroll(dx, dy);
}

void PreviewPageView::wheelEvent(QWheelEvent *event)
{
    // With wheel zoom off, Ctrl and wheel fall through to the scroll area. With it on, the event
    // is consumed even when its vertical delta is 0, so it does not scroll as well.
    if (m_wheelZoom && (event->modifiers() & Qt::ControlModifier)) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            const double zoom = delta > 0 ? PreviewLayout::zoomIn(this->zoom()) : PreviewLayout::zoomOut(this->zoom());
            // Anchored at the pointer, so the spot being looked at stays under it.
            setZoom(zoom, event->position().toPoint());
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PreviewPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (m_drawing) {
        setFocus(Qt::MouseFocusReason);
        draw(0, event->position());
    } else if (m_tool == Tool::Zoom) {
        const bool out = event->modifiers() & Qt::ShiftModifier;
        setZoom(out ? PreviewLayout::zoomOut(zoom()) : PreviewLayout::zoomIn(zoom()), event->position().toPoint());
    } else {
        m_dragging = true;
        // The whole drag is measured from this point and scroll position, not from the previous
        // move, so dragging past the end and back returns to the same place.
        m_dragStart = event->position().toPoint();
        m_dragScroll = scrollOffset();
        updateCursor();
    }
    event->accept();
}

void PreviewPageView::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on while drawing, so moves arrive here without a button held as well.
    if (m_drawing) {
        draw(1, event->position());
        event->accept();
        return;
    }
    if (!m_dragging) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint moved = event->position().toPoint() - m_dragStart;
    // Subtracted so that the page follows the hand: 30 pixels to the right take a scroll value of
    // 200 to 170.
    horizontalScrollBar()->setValue(m_dragScroll.x() - moved.x());
    verticalScrollBar()->setValue(m_dragScroll.y() - moved.y());
    event->accept();
}

void PreviewPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drawing && event->button() == Qt::LeftButton) {
        draw(2, event->position());
        event->accept();
        return;
    }
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        updateCursor();
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

bool PreviewPageView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Leave:
        // The pointer's lattice point goes with the pointer.
        if (m_drawing && !m_drawing->busy())
            m_drawing->move(-1, QPointF());
        return QAbstractScrollArea::viewportEvent(event);
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Touch input is delivered to the viewport. It is claimed whole, because a TouchBegin that
        // is not accepted brings no further updates.
        touched(static_cast<QTouchEvent *>(event));
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

// Each event first yields the fingers still down and whether that set changed. Drawing with one
// finger is handled next, and what remains goes to m_pinch.
void PreviewPageView::touched(QTouchEvent *event)
{
    event->accept();
    std::vector<QPointF> down;
    bool changed = event->type() != QEvent::TouchUpdate;
    for (const QEventPoint &point : event->points()) {
        if (point.state() == QEventPoint::Released)
            changed = true;
        else
            down.push_back(point.position());
        if (point.state() == QEventPoint::Pressed)
            changed = true;
    }
    // The points of a cancelled touch need not be marked as released, so the list is emptied by
    // event type.
    if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
        down.clear();
    if (m_drawing) {
        // One finger draws; a second one turns the touch into panning and zooming.
        if (event->type() == QEvent::TouchBegin && down.size() == 1) {
            m_touchDrawing = true;
            draw(0, down.front());
            return;
        }
        if (m_touchDrawing) {
            if (down.size() == 1) {
                draw(1, down.front());
                return;
            }
            // Set again only by a new TouchBegin, so when one of two fingers lifts, the other goes
            // on panning and does not start to draw.
            m_touchDrawing = false;
            if (down.empty()) {
                const QEventPoint &lifted = event->points().front();
                if (event->type() == QEvent::TouchCancel)
                    m_drawing->cancel();
                else
                    draw(2, lifted.position());
                // Starting with no fingers ends the gesture, so nothing of it carries over to the
                // next touch.
                m_pinch.start({}, zoom());
                return;
            }
            // A polygon in progress survives panning and zooming; any other shape is given up when
            // the second finger comes down.
            if (m_drawing->tool() != DrawingTool::Tool::Polygon)
                m_drawing->cancel();
        }
    }
    if (changed || int(std::min<std::size_t>(down.size(), 2)) != m_pinch.fingers()) {
        // Fingers put down or lifted: the gesture starts again where the page now is.
        m_pinch.start(down, zoom());
        m_pinchSpot.reset();
        if (m_pinch.active()) {
            // Called with the very points just given to start(), to learn where the gesture's
            // anchor lies.
            const PinchPan::Step step = m_pinch.update(down);
            m_pinchSpot = m_layout.toSheet(step.anchorStart.toPoint() + scrollOffset());
        }
        return;
    }
    if (!m_pinch.active() || !m_pinchSpot)
        return;
    const PinchPan::Step step = m_pinch.update(down);
    // Any finger movement in a gesture ends the fit, even plain dragging with one finger.
    m_fit = Fit::None;
    const double before = m_layout.zoom();
    m_layout.setZoom(step.zoom);
    relayout();
    // What lay under the anchor at the start is put under its present place, which pans and zooms
    // in one step.
    keepInPlace(step.anchorNow.toPoint(), m_pinchSpot);
    updateCurrentPage();
    viewport()->update();
    if (m_layout.zoom() != before)
        emit zoomChanged(m_layout.zoom());
}
