#include "renderer.h"

#include "units.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <vector>

RenderParams RenderParams::forSheet(const TfrxPaperSettings &page, QPointF sheetCorner, double scaleX,
                                    double scaleY)
{
    RenderParams params;
    params.scaleX = scaleX;
    params.scaleY = scaleY;
    params.origin = sheetCorner + QPointF(units::mmToLayout(page.LeftMargin) * scaleX,
                                          units::mmToLayout(page.TopMargin) * scaleY);
    return params;
}

DeviceBox deviceBox(const TfrxView &view, const RenderParams &params)
{
    return {
        units::toDevicePixel(params.origin.x(), view.Left, params.scaleX),
        units::toDevicePixel(params.origin.y(), view.Top, params.scaleY),
        units::toDevicePixel(params.origin.x(), view.Left + view.Width, params.scaleX),
        units::toDevicePixel(params.origin.y(), view.Top + view.Height, params.scaleY),
    };
}

int penWidth(double frameWidth, double scaleX)
{
    return std::max(1, static_cast<int>(units::roundHalfEven(frameWidth * scaleX)));
}

QSizeF sheetSize(const TfrxPaperSettings &page, double scaleX, double scaleY)
{
    return {units::mmToLayout(page.PaperWidth) * scaleX, units::mmToLayout(page.PaperHeight) * scaleY};
}

QColor currentWindowTextColor()
{
    if (qGuiApp)
        return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    return QColor(Qt::black);
}

namespace {

// A box's covered pixels as a device rectangle: [X, X1 + 1) x [Y, Y1 + 1).
QRect pixelRect(const DeviceBox &b)
{
    return QRect(QPoint(b.X, b.Y), QPoint(std::max(b.X, b.X1), std::max(b.Y, b.Y1)));
}

// A pen of w pixels drawn along pixel column or row p covers w pixels centred on it.
int penStart(int p, int w) { return p - (w - 1) / 2; }

Qt::PenStyle qtPenStyle(TfrxFrameStyle style)
{
    switch (style) {
    case TfrxFrameStyle::fsSolid: return Qt::SolidLine;
    case TfrxFrameStyle::fsDash: return Qt::DashLine;
    case TfrxFrameStyle::fsDot: return Qt::DotLine;
    case TfrxFrameStyle::fsDashDot: return Qt::DashDotLine;
    case TfrxFrameStyle::fsDashDotDot: return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

struct Context
{
    QPainter &painter;
    const RenderParams &params;
    QColor windowText;
};

// A stroke of the frame pen along one edge: solid strokes are plain rectangles so that every
// device gets the same pixels; patterned ones go through a dashed pen along the strip's centre.
void strokeEdge(Context &ctx, const TfrxFrame &frame, const QColor &color, int w, bool vertical, int at,
                int from, int to)
{
    const QRect strip = vertical ? QRect(penStart(at, w), from, w, to - from + 1)
                                 : QRect(from, penStart(at, w), to - from + 1, w);
    if (frame.Style == TfrxFrameStyle::fsSolid) {
        ctx.painter.fillRect(strip, color);
        return;
    }
    QPen pen(color, w, qtPenStyle(frame.Style), Qt::FlatCap);
    ctx.painter.setPen(pen);
    const QRectF s(strip);
    if (vertical)
        ctx.painter.drawLine(QPointF(s.center().x(), s.top()), QPointF(s.center().x(), s.bottom()));
    else
        ctx.painter.drawLine(QPointF(s.left(), s.center().y()), QPointF(s.right(), s.center().y()));
    ctx.painter.setPen(Qt::NoPen);
}

void strokeEdges(Context &ctx, const TfrxFrame &frame, const DeviceBox &b, int w)
{
    const QColor color = frame.Color.resolve(ctx.windowText);
    if (!color.isValid() || !frame.Typ)
        return;
    if (frame.Typ & TfrxFrameType::ftLeft)
        strokeEdge(ctx, frame, color, w, true, b.X, b.Y, b.Y1);
    if (frame.Typ & TfrxFrameType::ftRight)
        strokeEdge(ctx, frame, color, w, true, b.X1, b.Y, b.Y1);
    if (frame.Typ & TfrxFrameType::ftTop)
        strokeEdge(ctx, frame, color, w, false, b.Y, b.X, b.X1);
    if (frame.Typ & TfrxFrameType::ftBottom)
        strokeEdge(ctx, frame, color, w, false, b.Y1, b.X, b.X1);
}

void fillShape(QPainter &painter, TfrxShapeKind kind, const QRectF &r, const QColor &color)
{
    if (r.isEmpty() || !color.isValid())
        return;
    if (kind == TfrxShapeKind::skRectangle) {
        painter.fillRect(r, color);
        return;
    }
    QPainterPath path;
    path.addEllipse(r);
    painter.fillPath(path, color);
}

// A shape lies wholly inside its box: the outline is the outer w pixels of the box's shape and
// the fill the shape inset by w. A shape without a colour of its own is filled with the frame
// colour, so a bar stored with the clear brush and no colour comes out solid.
void paintShape(QPainter &painter, const TfrxShapeView &shape, const QRectF &box, int w, const QColor &fill,
                const QColor &pen)
{
    if (shape.Frame.Style == TfrxFrameStyle::fsSolid || !pen.isValid()) {
        fillShape(painter, shape.Shape, box, pen.isValid() ? pen : fill);
        if (pen.isValid())
            fillShape(painter, shape.Shape, box.adjusted(w, w, -w, -w), fill);
        return;
    }
    fillShape(painter, shape.Shape, box, fill);
    const QRectF centre = box.adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
    painter.setPen(QPen(pen, w, qtPenStyle(shape.Frame.Style), Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    if (shape.Shape == TfrxShapeKind::skRectangle)
        painter.drawRect(centre);
    else
        painter.drawEllipse(centre);
    painter.setPen(Qt::NoPen);
}

// Dots repeat thousands of times with a handful of sizes; on a raster device with whole-pixel
// placement an aliased shape is the same pixels wherever it lands, so each size is drawn once
// into a stamp and copied.
class StampCache
{
public:
    StampCache() { m_entries.reserve(kMaxEntries); }   // stamps handed out stay where they are

    /// The stamp for a dot, or null when it is to be drawn directly: boxes larger than any dot
    /// (150 px across at 2400 dpi) and kinds past the first few, so a page of many odd sizes costs
    /// no more memory than the device itself.
    const QImage *stamp(const TfrxShapeView &shape, QSize size, int w, const QColor &fill, const QColor &pen)
    {
        for (const Entry &e : m_entries)
            if (e.size == size && e.w == w && e.fill == fill.rgba() && e.pen == pen.rgba()
                && e.kind == shape.Shape)
                return &e.image;
        if (size.width() > kMaxSide || size.height() > kMaxSide || m_entries.size() >= kMaxEntries)
            return nullptr;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setPen(Qt::NoPen);
            paintShape(p, shape, QRectF(QPointF(0, 0), QSizeF(size)), w, fill, pen);
        }
        m_entries.push_back({size, w, fill.rgba(), pen.rgba(), shape.Shape, std::move(image)});
        return &m_entries.back().image;
    }

private:
    static constexpr int kMaxSide = 256;
    static constexpr std::size_t kMaxEntries = 16;

    struct Entry
    {
        QSize size;
        int w;
        QRgb fill;
        QRgb pen;
        TfrxShapeKind kind;
        QImage image;
    };
    std::vector<Entry> m_entries;
};

bool canStamp(const QPainter &painter, const RenderParams &params)
{
    if (!params.stampDots || !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0
        || painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QTransform t = painter.worldTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

QFont memoFont(double scaleY)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // 10 pt is 13.33 layout units.
    font.setPixelSize(std::max(1, qRound(10.0 * units::kLayoutUnitsPerInch / units::kPointsPerInch * scaleY)));
    return font;
}

} // namespace

void drawPreparedPage(QPainter &painter, const TfrxPreparedPage &page, const RenderParams &params)
{
    Context ctx{painter, params, params.windowText.isValid() ? params.windowText : currentWindowTextColor()};
    const bool stamping = canStamp(painter, params);
    StampCache stamps;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);

    for (const TfrxObject &object : page.Objects) {
        const TfrxView &view = viewOf(object);
        if (!view.Visible || (params.printing && !view.Printable))
            continue;
        const DeviceBox b = deviceBox(view, params);
        const int w = penWidth(view.Frame.Width, params.scaleX);
        const QRect box = pixelRect(b);
        if (!params.exposed.isNull() && !params.exposed.intersects(box.adjusted(-w, -w, w, w)))
            continue;

        if (const auto *shape = std::get_if<TfrxShapeView>(&object)) {
            const QColor pen = shape->Frame.Color.resolve(ctx.windowText);
            const QColor fill = (shape->Color.isNone() ? shape->Frame.Color : shape->Color).resolve(ctx.windowText);
            const bool opaque = (!pen.isValid() || pen.alpha() == 255) && (!fill.isValid() || fill.alpha() == 255);
            const QImage *stamp = stamping && opaque && shape->Shape == TfrxShapeKind::skEllipse
                                          && shape->Frame.Style == TfrxFrameStyle::fsSolid
                                      ? stamps.stamp(*shape, box.size(), w, fill, pen)
                                      : nullptr;
            if (stamp && !stamp->isNull())
                painter.drawImage(box.topLeft(), *stamp);
            else
                paintShape(painter, *shape, QRectF(box), w, fill, pen);
        } else if (const auto *line = std::get_if<TfrxLineView>(&object)) {
            if (line->Diagonal) {
                const QColor color = line->Frame.Color.resolve(ctx.windowText);
                if (color.isValid()) {
                    painter.setPen(QPen(color, w, qtPenStyle(line->Frame.Style), Qt::FlatCap));
                    painter.drawLine(QPointF(b.X + 0.5, b.Y + 0.5), QPointF(b.X1 + 0.5, b.Y1 + 0.5));
                    painter.setPen(Qt::NoPen);
                }
            } else {
                strokeEdges(ctx, line->Frame, b, w);
            }
        } else if (const auto *memo = std::get_if<TfrxMemoView>(&object)) {
            const QColor fill = memo->Color.resolve(ctx.windowText);
            if (fill.isValid())
                painter.fillRect(box, fill);
            strokeEdges(ctx, memo->Frame, b, w);
            if (!memo->Memo.isEmpty()) {
                painter.save();
                painter.setClipRect(box, Qt::IntersectClip);
                const QFont font = memoFont(params.scaleY);
                painter.setFont(font);
                painter.setPen(QColor(Qt::black));
                const QRectF textBox = QRectF(box).adjusted(2 * params.scaleX, params.scaleY, -2 * params.scaleX, 0);
                painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                 visibleTextPart(memo->Memo, font, textBox.size()));
                painter.restore();
            }
        }
    }
    painter.restore();
}

// Laying out a long text costs time for every line, seen or not: an opened file may hold boxes
// of 64 K characters, and every repaint would wait for all of it. Only the start can show in
// the box: its lines, each at most a few characters per pixel wide (left-aligned, so a longer
// unbroken word runs out of the box on the right and is clipped anyway).
QString visibleTextPart(const QString &text, const QFont &font, QSizeF box)
{
    const QFontMetricsF metrics(font);
    const double lines = std::floor(std::max(0.0, box.height()) / std::max(1.0, metrics.lineSpacing())) + 2;
    const double perLine = 4 * std::max(0.0, box.width()) + 64;
    const double limit = lines * perLine;
    return limit >= double(text.size()) ? text : text.left(qsizetype(limit));
}
