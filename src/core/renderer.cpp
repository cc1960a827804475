#include "renderer.h"

#include "outline.h"
#include "units.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPalette>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Qt draws glyphs larger than 64 pixels as paths, each filled anew: 10 pt text at 600 dpi is
// 83 pixels and draws about 30 times slower than at 400 dpi. Up to 512 pixels (10 pt at
// 2400 dpi is 333) glyphs are rasterised once into Qt's glyph cache instead. Qt reads the
// variable once, at the first text it draws, so it is set when the program loads; a value the
// user set is kept.
const bool largeGlyphsCached = [] {
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "512");
    return true;
}();

} // namespace

RenderParams RenderParams::forSheet(const PaperSettings &page, QPointF sheetCorner, double scaleX,
                                    double scaleY)
{
    RenderParams params;
    params.scaleX = scaleX;
    params.scaleY = scaleY;
    params.origin = sheetCorner + QPointF(units::mmToLayout(page.LeftMargin) * scaleX,
                                          units::mmToLayout(page.TopMargin) * scaleY);
    return params;
}

DeviceBox deviceBox(const ViewBase &view, const RenderParams &params)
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

QSizeF sheetSize(const PaperSettings &page, double scaleX, double scaleY)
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

Qt::PenStyle qtPenStyle(FrameStyle style)
{
    switch (style) {
    case FrameStyle::fsSolid: return Qt::SolidLine;
    case FrameStyle::fsDash: return Qt::DashLine;
    case FrameStyle::fsDot: return Qt::DotLine;
    case FrameStyle::fsDashDot: return Qt::DashDotLine;
    case FrameStyle::fsDashDotDot: return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

struct Context
{
    QPainter &painter;
    const RenderParams &params;
    QColor windowText;
    QRectF area;   // the device area drawing can reach, in the painter's coordinates
    QRectF sheet;  // the sheet, in the painter's coordinates
};

// Strokes pieces with a patterned pen, only as far as they can reach the area.
void strokePattern(QPainter &painter, const QRectF &area, const std::vector<outline::Cubic> &pieces,
                   const QColor &color, int w, FrameStyle style)
{
    const QPainterPath path = outline::dashes(area, QPen(color, w, qtPenStyle(style)).dashPattern(), w, pieces);
    if (path.isEmpty())
        return;
    painter.strokePath(path, QPen(color, w, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
}

// A solid straight stroke with flat ends, w pixels wide. On a band of a raster sheet it is filled
// as a polygon: Qt's own lines clip their ends to the device in floating point, which moves edge
// pixels by one where a band cuts the line; a polygon's pixels shift with the device exactly.
// Elsewhere Qt's own line is kept: with polygons a page of triangle lines drew 1.4 times as slowly.
// The ends are clipped here, to the sheet with room to spare, which does not depend on the device.
void strokeSolid(QPainter &painter, const Context &ctx, QPointF from, QPointF to, int w, const QColor &color)
{
    double t0 = 0, t1 = 1;
    const double room = w + 2;
    if (!outline::clipSegment(from, to - from, ctx.sheet.adjusted(-room, -room, room, room), t0, t1))
        return;
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0)
        return;
    const QPointF a = from + t0 * d, b = from + t1 * d;
    // Pen and brush are left set: nothing else draws with them, and a run of lines of one
    // colour then changes no state (which costs each time on a PDF).
    if (!ctx.params.banded) {
        painter.setPen(QPen(color, w, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(a, b);
        return;
    }
    const QPointF n = QPointF(-d.y(), d.x()) * (w / 2.0 / length);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF{a + n, b + n, b - n, a - n});
}

// A stroke of the frame pen along one edge: solid strokes are plain rectangles so that every
// device gets the same pixels; patterned ones go through a dashed pen along the strip's centre.
void strokeEdge(Context &ctx, const TfrxFrame &frame, const QColor &color, int w, bool vertical, int at,
                int from, int to)
{
    const QRect strip = vertical ? QRect(penStart(at, w), from, w, to - from + 1)
                                 : QRect(from, penStart(at, w), to - from + 1, w);
    if (frame.Style == FrameStyle::fsSolid) {
        ctx.painter.fillRect(strip, color);
        return;
    }
    const QRectF s(strip);
    const QPointF start = vertical ? QPointF(s.center().x(), s.top()) : QPointF(s.left(), s.center().y());
    const QPointF end = vertical ? QPointF(s.center().x(), s.bottom()) : QPointF(s.right(), s.center().y());
    strokePattern(ctx.painter, ctx.area, {outline::straight(start, end)}, color, w, frame.Style);
}

void strokeEdges(Context &ctx, const TfrxFrame &frame, const DeviceBox &b, int w)
{
    const QColor color = frame.Color.resolve(ctx.windowText);
    if (!color.isValid() || !frame.Typ)
        return;
    if (frame.Typ & FrameType::ftLeft)
        strokeEdge(ctx, frame, color, w, true, b.X, b.Y, b.Y1);
    if (frame.Typ & FrameType::ftRight)
        strokeEdge(ctx, frame, color, w, true, b.X1, b.Y, b.Y1);
    if (frame.Typ & FrameType::ftTop)
        strokeEdge(ctx, frame, color, w, false, b.Y, b.X, b.X1);
    if (frame.Typ & FrameType::ftBottom)
        strokeEdge(ctx, frame, color, w, false, b.Y1, b.X, b.X1);
}

void fillShape(QPainter &painter, ShapeKind kind, const QRectF &r, const QColor &color, const QRectF &area)
{
    if (r.isEmpty() || !color.isValid())
        return;
    if (kind == ShapeKind::skRectangle) {
        painter.fillRect(r, color);
        return;
    }
    QPainterPath path;
    path.addEllipse(r);
    // The painter flattens all of a curve, seen or not: for an ellipse far larger than any device
    // that is most of the cost, so only the reachable part is flattened. The choice goes by size
    // alone, so a repaint of part of the sheet gives the pixels of the whole.
    constexpr double kLarge = 8192;
    if (r.width() > kLarge || r.height() > kLarge) {
        path = outline::reachable(outline::piecesOf(path), area.adjusted(-2, -2, 2, 2));
    }
    painter.fillPath(path, color);
}

// A shape lies wholly inside its box: the outline is the outer w pixels of the box's shape and
// the fill the shape inset by w. A shape without a colour of its own is filled with the frame
// colour, so a bar stored with the clear brush and no colour comes out solid.
void paintShape(QPainter &painter, const TfrxShapeView &shape, const QRectF &box, int w, const QColor &fill,
                const QColor &pen, const QRectF &area)
{
    if (shape.Frame.Style == FrameStyle::fsSolid || !pen.isValid()) {
        fillShape(painter, shape.Shape, box, pen.isValid() ? pen : fill, area);
        // An opaque fill of the outline's own colour adds nothing: one shape, half a PDF.
        if (pen.isValid() && !(fill == pen && fill.alpha() == 255))
            fillShape(painter, shape.Shape, box.adjusted(w, w, -w, -w), fill, area);
        return;
    }
    fillShape(painter, shape.Shape, box, fill, area);
    const QRectF centre = box.adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
    QPainterPath centreLine;
    if (shape.Shape == ShapeKind::skRectangle)
        centreLine.addRect(centre);
    else
        centreLine.addEllipse(centre);
    strokePattern(painter, area, outline::piecesOf(centreLine), pen, w, shape.Frame.Style);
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
            paintShape(p, shape, QRectF(QPointF(0, 0), QSizeF(size)), w, fill, pen, QRectF(image.rect()));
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
        ShapeKind kind;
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

QFont memoFont(double points, double scaleY)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // 10 pt is 13.33 layout units.
    font.setPixelSize(std::max(1, qRound(points * units::kLayoutUnitsPerInch / units::kPointsPerInch * scaleY)));
    return font;
}

Qt::Alignment horizontal(HAlignment align)
{
    switch (align) {
    case HAlignment::haLeft: return Qt::AlignLeft;
    case HAlignment::haCenter: return Qt::AlignHCenter;
    case HAlignment::haRight: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Nothing drawn outside the device, the painter's clip or the exposed area can show.
QRectF reachableArea(const QPainter &painter, const RenderParams &params)
{
    constexpr double kFar = 1e9;
    QRectF area(QPointF(-kFar, -kFar), QPointF(kFar, kFar));
    if (const QPaintDevice *device = painter.device(); device && device->width() > 0 && device->height() > 0)
        area = painter.worldTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    if (!params.exposed.isNull())
        area &= QRectF(params.exposed);
    return area;
}

QRectF sheetRect(const PaperSettings &page, const RenderParams &params)
{
    const QPointF corner = params.origin - QPointF(units::mmToLayout(page.LeftMargin) * params.scaleX,
                                                   units::mmToLayout(page.TopMargin) * params.scaleY);
    return {corner, sheetSize(page, params.scaleX, params.scaleY)};
}

// Rectangles meet when they overlap; an empty area meets nothing.
bool meets(const QRectF &r, const QRectF &area)
{
    return !area.isEmpty() && r.right() > area.left() && r.left() < area.right() && r.bottom() > area.top()
           && r.top() < area.bottom();
}

bool opaque(const QColor &c) { return c.isValid() && c.alpha() == 255; }

// Whether every corner of the area lies inside the ellipse of the box, by more than a pixel and
// the curve's drawn deviation.
bool ellipseCovers(const QRectF &box, const QRectF &area)
{
    const double a = box.width() / 2, b = box.height() / 2;
    const double slack = 1.0 + 1e-3 * std::max(a, b);
    if (a <= slack || b <= slack)
        return false;
    for (QPointF corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        const double dx = (corner.x() - box.center().x()) / (a - slack);
        const double dy = (corner.y() - box.center().y()) / (b - slack);
        if (dx * dx + dy * dy >= 1.0)
            return false;
    }
    return true;
}

// Whether the object paints every pixel of the area with an opaque colour, hiding all before it.
bool coversArea(const PageObject &object, const QRectF &box, const QRectF &area, const QColor &windowText)
{
    return std::visit(Overloaded{
                          [&](const TfrxShapeView &shape) {
                              const QColor pen = shape.Frame.Color.resolve(windowText);
                              const QColor fill = (shape.Color.isNone() ? shape.Frame.Color : shape.Color)
                                                      .resolve(windowText);
                              const bool solidInside = shape.Frame.Style == FrameStyle::fsSolid && pen.isValid()
                                                           ? opaque(pen) && (!fill.isValid() || opaque(fill))
                                                           : opaque(fill);
                              if (!solidInside)
                                  return false;
                              if (shape.Shape == ShapeKind::skRectangle)
                                  return box.contains(area);
                              return ellipseCovers(box, area);
                          },
                          [](const TfrxLineView &) { return false; },
                          [&](const TfrxMemoView &memo) {
                              return opaque(memo.Color.resolve(windowText)) && box.contains(area);
                          },
                          [](const TfrxPolyLineView &) { return false; },
                      },
                      object);
}

// Where drawing starts: the last object that hides the whole area, or the first object.
struct Start
{
    std::size_t run = 0;
    std::size_t index = 0;
};
Start firstVisible(const std::vector<std::span<const PageObject>> &runs, const Context &ctx)
{
    if (ctx.painter.compositionMode() != QPainter::CompositionMode_SourceOver || ctx.painter.opacity() != 1.0
        || ctx.area.isEmpty())
        return {};
    for (std::size_t r = runs.size(); r-- > 0;) {
        for (std::size_t i = runs[r].size(); i-- > 0;) {
            const ViewBase &view = viewOf(runs[r][i]);
            if (!view.Visible || (ctx.params.printing && !view.Printable))
                continue;
            // A box narrower or lower than the area cannot cover it: its pixels span at most one
            // more than its size on the device. Most objects (dots, lines) go no further.
            if (std::abs(view.Width * ctx.params.scaleX) + 2 < ctx.area.width()
                || std::abs(view.Height * ctx.params.scaleY) + 2 < ctx.area.height())
                continue;
            if (coversArea(runs[r][i], QRectF(pixelRect(deviceBox(view, ctx.params))), ctx.area, ctx.windowText))
                return {r, i};
        }
    }
    return {};
}

// An arrowhead's length for a pen w pixels wide at this scale: long enough to read at any weight.
double arrowLength(int w, double scaleX)
{
    return std::max(3.5 * w, units::mmToLayout(2.5) * scaleX);
}

// How far past its box an object's ink can reach: its pen, and an arrowhead's wings.
int reachBeyondBox(const PageObject &object, int w, double scaleX)
{
    if (const auto *line = std::get_if<TfrxPolyLineView>(&object); line && line->Arrow)
        return w + int(std::ceil(arrowLength(w, scaleX)));
    return w;
}

// Draws one object of each class into its device box; what repeats from one object to the next
// (the dots' colours and stamp) is kept between them.
class ObjectPainter
{
public:
    ObjectPainter(Context &ctx, bool stamping)
        : m_ctx(ctx)
        , m_painter(ctx.painter)
        , m_stamping(stamping)
    {
    }

    /// The object's box in device pixels and its pen width, for the next operator() call.
    void place(const DeviceBox &b, int w)
    {
        m_b = b;
        m_box = pixelRect(b);
        m_w = w;
    }

    void operator()(const TfrxShapeView &shape)
    {
        const PageColor fillColor = shape.Color.isNone() ? shape.Frame.Color : shape.Color;
        if (!m_last.resolved || m_last.penColor != shape.Frame.Color || m_last.fillColor != fillColor) {
            m_last.penColor = shape.Frame.Color;
            m_last.fillColor = fillColor;
            m_last.pen = m_last.penColor.resolve(m_ctx.windowText);
            m_last.fill = fillColor.resolve(m_ctx.windowText);
            m_last.opaque = (!m_last.pen.isValid() || m_last.pen.alpha() == 255)
                            && (!m_last.fill.isValid() || m_last.fill.alpha() == 255);
            m_last.resolved = true;
            m_last.stamp = nullptr;
        }
        const QColor &pen = m_last.pen;
        const QColor &fill = m_last.fill;
        const QImage *stamp = nullptr;
        if (m_stamping && m_last.opaque && shape.Shape == ShapeKind::skEllipse && shape.Frame.Style == FrameStyle::fsSolid) {
            if (!m_last.stamp || m_last.size != m_box.size() || m_last.w != m_w) {
                m_last.stamp = m_stamps.stamp(shape, m_box.size(), m_w, fill, pen);
                if (m_last.stamp && m_last.stamp->isNull())
                    m_last.stamp = nullptr;
                m_last.size = m_box.size();
                m_last.w = m_w;
            }
            stamp = m_last.stamp;
        }
        if (stamp)
            m_painter.drawImage(m_box.topLeft(), *stamp);
        else
            paintShape(m_painter, shape, QRectF(m_box), m_w, fill, pen, m_ctx.area);
    }

    void operator()(const TfrxLineView &line)
    {
        if (!line.Diagonal) {
            strokeEdges(m_ctx, line.Frame, m_b, m_w);
            return;
        }
        const QColor color = line.Frame.Color.resolve(m_ctx.windowText);
        if (!color.isValid())
            return;
        const QPointF from(m_b.X + 0.5, m_b.Y + 0.5), to(m_b.X1 + 0.5, m_b.Y1 + 0.5);
        if (line.Frame.Style == FrameStyle::fsSolid)
            strokeSolid(m_painter, m_ctx, from, to, m_w, color);
        else
            strokePattern(m_painter, m_ctx.area, {outline::straight(from, to)}, color, m_w, line.Frame.Style);
    }

    // Points go to the centres of the pixels they fall in, as dots' boxes are rounded, so a vertex
    // lies on the dot of its lattice point. Strokes are filled outlines, which shift with the
    // device by whole pixels exactly (a band of a sheet draws what the whole sheet draws).
    void operator()(const TfrxPolyLineView &line)
    {
        const RenderParams &params = m_ctx.params;
        if (line.Points.size() < 2)
            return;
        QPolygonF points;
        points.reserve(qsizetype(line.Points.size()));
        for (const QPointF &p : line.Points)
            points.append(QPointF(units::toDevicePixel(params.origin.x(), line.Left + p.x(), params.scaleX) + 0.5,
                                  units::toDevicePixel(params.origin.y(), line.Top + p.y(), params.scaleY) + 0.5));
        const QColor fill = line.Color.resolve(m_ctx.windowText);
        if (line.Closed && fill.isValid()) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(fill);
            m_painter.drawPolygon(points, Qt::OddEvenFill);
            m_painter.setBrush(Qt::NoBrush);
        }
        const QColor pen = line.Frame.Color.resolve(m_ctx.windowText);
        if (!pen.isValid())
            return;
        std::optional<QPolygonF> head;
        if (line.Arrow && !line.Closed) {
            // Along the last piece of some length; the stroke stops inside the head, so its end
            // does not show past the tip.
            const QPointF tip = points.back();
            qsizetype from = points.size() - 2;
            while (from > 0 && points[from] == tip)
                --from;
            const QPointF d = tip - points[from];
            const double length = std::hypot(d.x(), d.y());
            if (length > 0) {
                const double a = arrowLength(m_w, params.scaleX);
                const QPointF along = d / length, across(-along.y(), along.x());
                const QPointF base = tip - along * a;
                head = QPolygonF{tip, base + across * (0.45 * a), base - across * (0.45 * a)};
                points.back() = tip - along * std::min(length, 0.7 * a);
            }
        }
        if (line.Closed)
            points.append(points.front());
        if (line.Frame.Style == FrameStyle::fsSolid) {
            QPainterPath path;
            path.addPolygon(points);
            // As straight lines are: the device's own stroke where no band must match its
            // neighbour (on a PDF the points and one stroke, not their outline), else the outline filled.
            if (!params.banded) {
                m_painter.strokePath(path, QPen(pen, m_w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            } else {
                QPainterPathStroker stroker;
                stroker.setWidth(m_w);
                stroker.setCapStyle(Qt::RoundCap);
                stroker.setJoinStyle(Qt::RoundJoin);
                m_painter.fillPath(stroker.createStroke(path), pen);
            }
        } else {
            std::vector<outline::Cubic> pieces;
            pieces.reserve(std::size_t(points.size()));
            for (qsizetype i = 0; i + 1 < points.size(); ++i)
                pieces.push_back(outline::straight(points[i], points[i + 1]));
            strokePattern(m_painter, m_ctx.area, pieces, pen, m_w, line.Frame.Style);
        }
        if (head) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(pen);
            m_painter.drawPolygon(*head);
            m_painter.setBrush(Qt::NoBrush);
        }
    }

    void operator()(const TfrxMemoView &memo)
    {
        const RenderParams &params = m_ctx.params;
        const QColor fill = memo.Color.resolve(m_ctx.windowText);
        if (fill.isValid())
            m_painter.fillRect(m_box, fill);
        strokeEdges(m_ctx, memo.Frame, m_b, m_w);
        if (memo.Memo.isEmpty())
            return;
        m_painter.save();
        m_painter.setClipRect(m_box, Qt::IntersectClip);
        const QFont font = memoFont(memo.FontSize, params.scaleY);
        m_painter.setFont(font);
        const QColor ink = memo.FontColor.resolve(m_ctx.windowText);
        m_painter.setPen(ink.isValid() ? ink : QColor(Qt::black));
        const QRectF textBox = QRectF(m_box).adjusted(2 * params.scaleX, params.scaleY, -2 * params.scaleX, 0);
        // Lines below the reachable area cannot show either.
        const QSizeF reach(textBox.width(), std::min(textBox.bottom(), m_ctx.area.bottom()) - textBox.top());
        m_painter.drawText(textBox, horizontal(memo.HAlign) | Qt::AlignTop | Qt::TextWordWrap,
                           visibleTextPart(memo.Memo, font, reach));
        m_painter.restore();
    }

private:
    Context &m_ctx;
    QPainter &m_painter;
    const bool m_stamping;
    StampCache m_stamps;
    // Dots repeat with the same colours: resolved once for a run of them, and the last stamp
    // reused while its size, pen and colours stay the same.
    struct LastShape
    {
        PageColor penColor, fillColor;
        QColor pen, fill;
        bool resolved = false;
        bool opaque = false;
        QSize size;
        int w = 0;
        const QImage *stamp = nullptr;   // null, or a stamp that is not null
    } m_last;
    DeviceBox m_b;
    QRect m_box;
    int m_w = 1;
};

} // namespace

void drawPreparedPage(QPainter &painter, const PreparedPage &page, const RenderParams &params)
{
    Context ctx{painter, params, params.windowText.isValid() ? params.windowText : currentWindowTextColor(),
                reachableArea(painter, params), sheetRect(page, params)};
    ObjectPainter draw(ctx, canStamp(painter, params));
    // Pen widths repeat too.
    double lastFrameWidth = std::numeric_limits<double>::quiet_NaN();
    int lastPen = 1;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);

    const auto runs = drawingRuns(page);
    const Start start = firstVisible(runs, ctx);
    for (std::size_t r = start.run; r < runs.size(); ++r) {
        for (std::size_t i = r == start.run ? start.index : 0; i < runs[r].size(); ++i) {
            const PageObject &object = runs[r][i];
            const ViewBase &view = viewOf(object);
            if (!view.Visible || (params.printing && !view.Printable))
                continue;
            const DeviceBox b = deviceBox(view, params);
            if (view.Frame.Width != lastFrameWidth) {
                lastFrameWidth = view.Frame.Width;
                lastPen = penWidth(lastFrameWidth, params.scaleX);
            }
            const int w = lastPen;
            // A diagonal line rising to the right has its end above its start (a negative height):
            // its reach is the box of its two ends. Every other object lies in its box.
            const int reach = reachBeyondBox(object, w, params.scaleX);
            if (!meets(QRectF(QRect(QPoint(std::min(b.X, b.X1) - reach, std::min(b.Y, b.Y1) - reach),
                                    QPoint(std::max(b.X, b.X1) + reach, std::max(b.Y, b.Y1) + reach))),
                       ctx.area))
                continue;
            draw.place(b, w);
            std::visit(draw, object);
        }
    }
    painter.restore();
}

// Laying out a long text costs time for every line, seen or not: an opened file may hold boxes
// of 64 K characters, and every repaint would wait for all of it. Only the start can show in
// the box: its lines, each at most a few characters per pixel wide (left-aligned, so a longer
// unbroken word runs out of the box on the right and is clipped anyway; centred or right-aligned,
// such a word is cut to its start, which only texts of thousands of characters can notice).
QString visibleTextPart(const QString &text, const QFont &font, QSizeF box)
{
    const QFontMetricsF metrics(font);
    const double lines = std::floor(std::max(0.0, box.height()) / std::max(1.0, metrics.lineSpacing())) + 2;
    const double perLine = 4 * std::max(0.0, box.width()) + 64;
    const double limit = lines * perLine;
    return limit >= double(text.size()) ? text : text.left(qsizetype(limit));
}
