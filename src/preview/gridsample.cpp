/*
 * Turns a prepared page into an antialiased picture and shows it in a widget. setPage() and
 * resizeEvent() drop the cached m_drawn, and the next paintEvent() builds it again: scale() and
 * sheetRect() give the sheet's size and place, and drawSmoothly() draws the page's contents. Later
 * paints reuse the picture until it is dropped. scale() and sheetRect() work in logical pixels;
 * paintEvent() turns them into device pixels with the screen's ratio.
 */
#include "gridsample.h"

#include "grid.h"
#include "gridlayers.h"
#include "renderer.h"
#include "units.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 8;
constexpr int kShadow = 2;
const QColor kDeskColor(0x80, 0x80, 0x80);
const QColor kShadowColor(0x50, 0x50, 0x50);
} // namespace

void drawSmoothly(QImage &image, const PreparedPage &page, QPointF sheetCorner, double scale, int fineness)
{
    if (!(scale > 0) || fineness < 1)
        return;
    // A copy, since the dots are moved below: the caller's page keeps its exact positions.
    PreparedPage even = page;
    const RenderParams onImage = RenderParams::forSheet(page, sheetCorner, scale, scale);
    // Moves a box so that its middle falls on the middle of the pixel it lies in. With origin 0,
    // scale 0.5, position 10 and size 3 the middle is at pixel 5.75; it goes to 5.5, so the
    // position becomes 10 - 0.25 / 0.5 = 9.5.
    const auto toPixelCentre = [&](double position, double size, double origin) {
        const double centre = origin + (position + size / 2) * scale;
        return position + (std::floor(centre) + 0.5 - centre) / scale;
    };
    const auto centreDot = [&](PageObject &object) {
        std::visit(Overloaded{
                       [&](TfrxShapeView &shape) {
                           if (shape.Shape == ShapeKind::skEllipse) {
                               shape.Left = toPixelCentre(shape.Left, shape.Width, onImage.origin.x());
                               shape.Top = toPixelCentre(shape.Top, shape.Height, onImage.origin.y());
                           }
                       },
                       [](TfrxLineView &) {},
                       [](TfrxMemoView &) {},
                       [](TfrxPolyLineView &) {},
                   },
                   object);
    };
    for (GridLayer &layer : even.Layers)
        std::for_each(layer.Objects.begin(), layer.Objects.end(), centreDot);
    std::for_each(even.Objects.begin(), even.Objects.end(), centreDot);
    QPainter painter;
    if (!painter.begin(&image))
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(sheetCorner);
    // The renderer draws fineness times larger and this takes it back: at scale 0.5 and fineness
    // 16 it draws 8 units per layout unit, which land as half a pixel. The corner is already in
    // the translation, hence the zero origin below.
    painter.scale(1.0 / fineness, 1.0 / fineness);
    RenderParams params = RenderParams::forSheet(page, QPointF(0, 0), scale * fineness, scale * fineness);
    params.stampDots = false;
    drawPreparedPage(painter, even, params);
}

GridSample::GridSample(View view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(view == View::WholeSheet ? QStringLiteral("sample") : QStringLiteral("trueSizeSample"));
    setAccessibleName(view == View::WholeSheet ? QStringLiteral("Sayfanın örneği")
                                               : QStringLiteral("Sayfanın bir parçası, gerçek boyutta"));
    setMinimumSize(view == View::WholeSheet ? QSize(150, 150) : QSize(150, 90));
    setSizePolicy(QSizePolicy::Expanding, view == View::WholeSheet ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

QSize GridSample::sizeHint() const
{
    return m_view == View::WholeSheet ? QSize(300, 340) : QSize(300, 150);
}

void GridSample::setPage(std::optional<PreparedPage> page)
{
    m_page = std::move(page);
    m_drawn = QImage();
    update();
}

QPointF GridSample::focusMm() const
{
    if (!m_page)
        return {};
    const QSizeF sheet(m_page->PaperWidth, m_page->PaperHeight);
    if (const GridLayer *layer = gridlayers::firstGrid(*m_page)) {
        const grid::Lattice lattice = grid::fit(layer->Grid);
        // The scales' origin may be a corner (logarithmic paper's 1): their frame's middle instead.
        if (lattice.valid() && grid::hasScales(layer->Grid.kind))
            return (lattice.point(0, 0) + lattice.point(lattice.lastU(), lattice.rows - 1)) / 2;
        if (lattice.valid())
            return lattice.point(lattice.originU, lattice.originRow);
    }
    return QPointF(sheet.width() / 2, sheet.height() / 2);
}

double GridSample::scale() const
{
    if (!m_page)
        return 0;
    if (m_view == View::TrueSize)
        return 1.0;
    const QSizeF sheet = sheetSize(*m_page, 1.0, 1.0);
    // The tighter direction decides: a sheet of 800 × 1100 units in a 300 × 340 widget gives
    // min(284 / 800, 324 / 1100), about 0.29. A widget smaller than its gaps gives 0, and
    // paintEvent() then draws no sheet.
    return std::max(0.0, std::min((width() - 2 * kGap) / sheet.width(), (height() - 2 * kGap) / sheet.height()));
}

QRectF GridSample::sheetRect() const
{
    if (!m_page)
        return {};
    const double s = scale();
    const QSizeF size = sheetSize(*m_page, s, s);
    if (m_view == View::WholeSheet)
        return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    // At true size a layout unit is a pixel, so the focus in layout units is also its distance
    // from the sheet's corner.
    const QPointF focus = focusMm() * units::kLayoutUnitsPerMm;
    return QRectF(QPointF(width() / 2.0, height() / 2.0) - focus, size);
}

void GridSample::resizeEvent(QResizeEvent *event)
{
    m_drawn = QImage();
    QWidget::resizeEvent(event);
}

void GridSample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_view == View::WholeSheet ? palette().window().color() : kDeskColor);
    if (m_page && !(scale() > 0))
        return;
    if (m_page && m_drawn.isNull()) {
        // Drawn once per page and size, in device pixels, whole pixels for the sheet's edges.
        const qreal ratio = devicePixelRatioF();
        m_drawn = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_drawn.fill(Qt::transparent);
        const QRectF logical = sheetRect();
        const QRectF sheet(logical.topLeft() * ratio, logical.size() * ratio);
        // Grown outwards to whole pixels, then cut to the widget, so a true-size sheet larger than
        // the widget needs an image of its visible part only.
        const QRect paper = sheet.toAlignedRect() & m_drawn.rect();
        QPainter onImage;
        if (onImage.begin(&m_drawn)) {
            if (m_view == View::WholeSheet)
                onImage.fillRect(paper.translated(kShadow, kShadow), kShadowColor);
            onImage.fillRect(paper, Qt::white);
            onImage.end();
        }
        QImage page(paper.size(), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        // The corner is relative to the cut image: 0.3 for a sheet at 10.3 whose paper starts at
        // 10, negative where the sheet begins outside the widget.
        drawSmoothly(page, *m_page, sheet.topLeft() - paper.topLeft(), scale() * ratio);
        if (onImage.begin(&m_drawn)) {
            onImage.drawImage(paper.topLeft(), page);
            onImage.end();
        }
        // Set last: the painters above work in device pixels, which a ratio on the image would
        // scale.
        m_drawn.setDevicePixelRatio(ratio);
    }
    if (!m_drawn.isNull())
        painter.drawImage(QPoint(0, 0), m_drawn);
    if (m_view == View::TrueSize) {
        painter.setPen(palette().mid().color());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
