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

// A cubic Bezier piece of an outline (a straight piece has its inner points on the chord).
struct Cubic
{
    QPointF p0, p1, p2, p3;
};

Cubic straight(QPointF a, QPointF b)
{
    return {a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3.0), b};
}

std::pair<Cubic, Cubic> halves(const Cubic &c)
{
    const QPointF a = (c.p0 + c.p1) / 2, b = (c.p1 + c.p2) / 2, d = (c.p2 + c.p3) / 2;
    const QPointF e = (a + b) / 2, f = (b + d) / 2, m = (e + f) / 2;
    return {{c.p0, a, e, m}, {m, f, d, c.p3}};
}

// Arc length by 8-point Gauss-Legendre on each half of the parameter range.
double arcLength(const Cubic &c)
{
    static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr double wt[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const QPointF d0 = 3 * (c.p1 - c.p0), d1 = 3 * (c.p2 - c.p1), d2 = 3 * (c.p3 - c.p2);
    const auto speed = [&](double u) {
        const double v = 1 - u;
        const QPointF d = v * v * d0 + 2 * v * u * d1 + u * u * d2;
        return std::hypot(d.x(), d.y());
    };
    double sum = 0;
    for (double mid : {0.25, 0.75})
        for (int i = 0; i < 4; ++i)
            sum += wt[i] * (speed(mid - 0.25 * x[i]) + speed(mid + 0.25 * x[i]));
    return sum * 0.25;
}

// The box of a piece's control points, which holds the whole piece.
bool hullMeets(const Cubic &c, const QRectF &area)
{
    const double left = std::min({c.p0.x(), c.p1.x(), c.p2.x(), c.p3.x()});
    const double right = std::max({c.p0.x(), c.p1.x(), c.p2.x(), c.p3.x()});
    const double top = std::min({c.p0.y(), c.p1.y(), c.p2.y(), c.p3.y()});
    const double bottom = std::max({c.p0.y(), c.p1.y(), c.p2.y(), c.p3.y()});
    return right >= area.left() && left <= area.right() && bottom >= area.top() && top <= area.bottom();
}

// Flat when the inner control points lie within a twentieth of a pixel of the chord.
bool isFlat(const Cubic &c)
{
    const QPointF chord = c.p3 - c.p0;
    const double len = std::hypot(chord.x(), chord.y());
    const auto off = [&](QPointF p) {
        const QPointF d = p - c.p0;
        return len > 0 ? std::abs(d.x() * chord.y() - d.y() * chord.x()) / len : std::hypot(d.x(), d.y());
    };
    return off(c.p1) <= 0.05 && off(c.p2) <= 0.05;
}

// A patterned outline as the dashes that can reach the area, built as a path to stroke with a
// solid pen. Every dash sits where it would on the whole outline: a piece's place in the pattern
// is the arc length before it, and inside a piece the split into halves is fixed, so the same
// dashes come out whatever the area; only the count of dashes drawn depends on it. A huge outline
// that barely crosses the sheet costs what its visible part costs.
class DashedOutline
{
public:
    DashedOutline(const QRectF &area, QList<qreal> pattern, int w)
        : m_area(area.adjusted(-w - 2, -w - 2, w + 2, w + 2)), m_pattern(std::move(pattern))
    {
        for (qreal &v : m_pattern)
            v *= w;
        for (qreal v : m_pattern)
            m_period += v;
    }

    /// Adds the pieces of one outline, in drawing order, the first at the pattern's start.
    void addOutline(const std::vector<Cubic> &pieces)
    {
        double phase = 0;
        m_open = false;
        for (const Cubic &c : pieces) {
            visit(c, phase, 0);
            phase += arcLength(c);
        }
    }

    const QPainterPath &path() const { return m_path; }

private:
    void visit(const Cubic &c, double phase, int depth)
    {
        if (!hullMeets(c, m_area)) {
            m_open = false;
            return;
        }
        if (depth >= 40 || isFlat(c)) {
            leaf(c, phase);
            return;
        }
        const auto [first, second] = halves(c);
        visit(first, phase, depth + 1);
        visit(second, phase + arcLength(first), depth + 1);
    }

    void leaf(const Cubic &c, double phase)
    {
        const double length = arcLength(c);
        const QPointF a = c.p0, chord = c.p3 - c.p0;
        double t0 = 0, t1 = 1;
        if (m_period <= 0 || length <= 0 || !clipSegment(a, chord, t0, t1)) {
            m_open = false;
            return;
        }
        const auto at = [&](double s) { return a + chord * (s / length); };
        const double s0 = t0 * length, s1 = t1 * length;
        bool open = false;
        for (double k = std::floor((phase + s0) / m_period);; k += 1) {
            double start = k * m_period - phase;
            if (start > s1)
                break;
            for (qsizetype j = 0; j + 1 < m_pattern.size(); j += 2) {
                const double on = start, off = start + m_pattern[j];
                start = off + m_pattern[j + 1];
                const double from = std::max(on, s0), to = std::min(off, s1);
                if (from >= to)
                    continue;
                if (from <= 0 && m_open && m_last == a)
                    m_path.lineTo(at(to));
                else {
                    m_path.moveTo(at(from));
                    m_path.lineTo(at(to));
                }
                open = to >= length;
            }
        }
        m_open = open;
        m_last = c.p3;
    }

    // The part [t0, t1] of the segment a + t * d that lies in the area, if any.
    bool clipSegment(QPointF a, QPointF d, double &t0, double &t1) const
    {
        const auto edge = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            const double r = q / p;
            if (p < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
            return t0 <= t1;
        };
        return edge(-d.x(), a.x() - m_area.left()) && edge(d.x(), m_area.right() - a.x())
               && edge(-d.y(), a.y() - m_area.top()) && edge(d.y(), m_area.bottom() - a.y());
    }

    QRectF m_area;
    QList<qreal> m_pattern;
    double m_period = 0;
    QPainterPath m_path;
    bool m_open = false;
    QPointF m_last;
};

// The outline pieces of a path made of lines and cubic curves (one closed figure).
std::vector<Cubic> piecesOf(const QPainterPath &path)
{
    std::vector<Cubic> pieces;
    QPointF current, start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            current = start = e;
        } else if (e.isLineTo()) {
            pieces.push_back(straight(current, e));
            current = e;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            pieces.push_back({current, e, path.elementAt(i + 1), path.elementAt(i + 2)});
            current = path.elementAt(i + 2);
            i += 2;
        }
    }
    return pieces;
}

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
};

// Strokes pieces with a patterned pen, only as far as they can reach the area.
void strokePattern(QPainter &painter, const QRectF &area, const std::vector<Cubic> &pieces, const QColor &color,
                   int w, FrameStyle style)
{
    DashedOutline outline(area, QPen(color, w, qtPenStyle(style)).dashPattern(), w);
    outline.addOutline(pieces);
    if (outline.path().isEmpty())
        return;
    painter.strokePath(outline.path(), QPen(color, w, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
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
    strokePattern(ctx.painter, ctx.area, {straight(start, end)}, color, w, frame.Style);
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

// The outline of a closed path as far as it can reach the area: pieces that cannot are replaced
// by their control polygons, which lie outside the area too, so the area's pixels are unchanged;
// the pieces that can are flattened the fixed way the patterned outlines are.
void addReachable(QPainterPath &out, const Cubic &c, const QRectF &area, int depth)
{
    if (!hullMeets(c, area)) {
        out.lineTo(c.p1);
        out.lineTo(c.p2);
        out.lineTo(c.p3);
        return;
    }
    if (depth >= 40 || isFlat(c)) {
        out.lineTo(c.p3);
        return;
    }
    const auto [first, second] = halves(c);
    addReachable(out, first, area, depth + 1);
    addReachable(out, second, area, depth + 1);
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
        const QRectF near = area.adjusted(-2, -2, 2, 2);
        const std::vector<Cubic> pieces = piecesOf(path);
        QPainterPath reachable;
        reachable.moveTo(pieces.front().p0);
        for (const Cubic &c : pieces)
            addReachable(reachable, c, near, 0);
        reachable.closeSubpath();
        path = reachable;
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
    QPainterPath outline;
    if (shape.Shape == ShapeKind::skRectangle)
        outline.addRect(centre);
    else
        outline.addEllipse(centre);
    strokePattern(painter, area, piecesOf(outline), pen, w, shape.Frame.Style);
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

QFont memoFont(double scaleY)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // 10 pt is 13.33 layout units.
    font.setPixelSize(std::max(1, qRound(10.0 * units::kLayoutUnitsPerInch / units::kPointsPerInch * scaleY)));
    return font;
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

// Rectangles meet when they overlap; an empty area meets nothing.
bool meets(const QRectF &r, const QRectF &area)
{
    return !area.isEmpty() && r.right() > area.left() && r.left() < area.right() && r.bottom() > area.top()
           && r.top() < area.bottom();
}

bool opaque(const QColor &c) { return c.isValid() && c.alpha() == 255; }

// Whether the object paints every pixel of the area with an opaque colour, hiding all before it.
bool coversArea(const PageObject &object, const QRectF &box, const QRectF &area, const QColor &windowText)
{
    if (const auto *shape = std::get_if<TfrxShapeView>(&object)) {
        const QColor pen = shape->Frame.Color.resolve(windowText);
        const QColor fill = (shape->Color.isNone() ? shape->Frame.Color : shape->Color).resolve(windowText);
        const bool solidInside = shape->Frame.Style == FrameStyle::fsSolid && pen.isValid()
                                     ? opaque(pen) && (!fill.isValid() || opaque(fill))
                                     : opaque(fill);
        if (!solidInside)
            return false;
        if (shape->Shape == ShapeKind::skRectangle)
            return box.contains(area);
        // Every corner inside the ellipse, by more than a pixel and the curve's drawn deviation.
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
    if (const auto *memo = std::get_if<TfrxMemoView>(&object))
        return opaque(memo->Color.resolve(windowText)) && box.contains(area);
    return false;
}

// Where drawing starts: the last object that hides the whole area, or the first object.
std::size_t firstVisible(const PreparedPage &page, const Context &ctx)
{
    if (ctx.painter.compositionMode() != QPainter::CompositionMode_SourceOver || ctx.painter.opacity() != 1.0
        || ctx.area.isEmpty())
        return 0;
    for (std::size_t i = page.Objects.size(); i-- > 0;) {
        const ViewBase &view = viewOf(page.Objects[i]);
        if (!view.Visible || (ctx.params.printing && !view.Printable))
            continue;
        if (coversArea(page.Objects[i], QRectF(pixelRect(deviceBox(view, ctx.params))), ctx.area, ctx.windowText))
            return i;
    }
    return 0;
}

} // namespace

void drawPreparedPage(QPainter &painter, const PreparedPage &page, const RenderParams &params)
{
    Context ctx{painter, params, params.windowText.isValid() ? params.windowText : currentWindowTextColor(),
                reachableArea(painter, params)};
    const bool stamping = canStamp(painter, params);
    StampCache stamps;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);

    for (std::size_t i = firstVisible(page, ctx); i < page.Objects.size(); ++i) {
        const PageObject &object = page.Objects[i];
        const ViewBase &view = viewOf(object);
        if (!view.Visible || (params.printing && !view.Printable))
            continue;
        const DeviceBox b = deviceBox(view, params);
        const int w = penWidth(view.Frame.Width, params.scaleX);
        const QRect box = pixelRect(b);
        if (!meets(QRectF(box.adjusted(-w, -w, w, w)), ctx.area))
            continue;

        if (const auto *shape = std::get_if<TfrxShapeView>(&object)) {
            const QColor pen = shape->Frame.Color.resolve(ctx.windowText);
            const QColor fill = (shape->Color.isNone() ? shape->Frame.Color : shape->Color).resolve(ctx.windowText);
            const bool opaque = (!pen.isValid() || pen.alpha() == 255) && (!fill.isValid() || fill.alpha() == 255);
            const QImage *stamp = stamping && opaque && shape->Shape == ShapeKind::skEllipse
                                          && shape->Frame.Style == FrameStyle::fsSolid
                                      ? stamps.stamp(*shape, box.size(), w, fill, pen)
                                      : nullptr;
            if (stamp && !stamp->isNull())
                painter.drawImage(box.topLeft(), *stamp);
            else
                paintShape(painter, *shape, QRectF(box), w, fill, pen, ctx.area);
        } else if (const auto *line = std::get_if<TfrxLineView>(&object)) {
            if (line->Diagonal) {
                const QColor color = line->Frame.Color.resolve(ctx.windowText);
                if (color.isValid()) {
                    const QPointF from(b.X + 0.5, b.Y + 0.5), to(b.X1 + 0.5, b.Y1 + 0.5);
                    if (line->Frame.Style == FrameStyle::fsSolid) {
                        painter.setPen(QPen(color, w, Qt::SolidLine, Qt::FlatCap));
                        painter.drawLine(from, to);
                        painter.setPen(Qt::NoPen);
                    } else {
                        strokePattern(painter, ctx.area, {straight(from, to)}, color, w, line->Frame.Style);
                    }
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
                // Lines below the reachable area cannot show either.
                const QSizeF reach(textBox.width(), std::min(textBox.bottom(), ctx.area.bottom()) - textBox.top());
                painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                 visibleTextPart(memo->Memo, font, reach));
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
