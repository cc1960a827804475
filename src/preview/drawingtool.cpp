/*
 * Turns presses, moves and releases at sheet positions in millimetres into shapes on a grid's
 * lattice, and writes them to the document. A press picks the layer and either edits at once or
 * starts a shape, a move updates it, and a release or a closing click finishes it. While a shape
 * is in progress m_page and m_layer name its layer, and m_page is -1 otherwise. Every change to
 * the document goes through commit(), which marks it as the tool's own so that the resulting
 * signal does not cancel the work. Views redraw from sketch() on sketchChanged.
 */
#include "drawingtool.h"

#include "grid.h"
#include "gridlayers.h"
#include "measures.h"
#include "pagedocument.h"
#include "templates.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

QString noGrid()
{
    return QStringLiteral("Bu sayfada çizilecek bir ızgara yok: önce \"Kâğıt ayarları...\" ile bir ızgara seçin.");
}

QString noLattice(grid::Kind kind)
{
    return QStringLiteral("\"%1\" ızgaraya şekil çizilmez: çizmek için \"Kâğıt ayarları...\" ile kare, izometrik, "
                          "kareli, üçgen, altıgen ya da milimetrik bir ızgara seçin.")
        .arg(grid::kindTitle(kind));
}

} // namespace

// An empty answer means drawing is possible. The first grid layer decides if there is one; without
// a grid, only a page that has neither layers nor a template is refused.
QString DrawingTool::whyNoDrawing(const PreparedPage &page)
{
    if (const GridLayer *layer = gridlayers::firstGrid(page))
        return grid::hasDrawingLattice(layer->Grid.kind) ? QString() : noLattice(layer->Grid.kind);
    return page.Layers.empty() && !templates::templateOf(page) ? noGrid() : QString();
}

namespace {

// Projects p on the line through a and b and clamps the foot to the segment. With a = (0,0) and b
// = (10,0), p = (3,4) gives t = 0.3 and distance 4, while p = (13,4) gives t = 1.3, clamped to 1,
// and distance 5. When a equals b, t is 0 and the distance is to that point.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    const double t = lengthSquared > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * d).length();
}

// Even-odd test: counts the edges crossed by a ray from p towards larger x. For the square from
// (0,0) to (4,4) and p = (1,2), only the edge at x = 4 is crossed, so p is inside. The division
// cannot be by zero, because an edge gets that far only if its ends lie on different sides of p's
// y. An empty polygon never enters the loop.
bool inside(QPointF p, const std::vector<QPointF> &polygon)
{
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF &a = polygon[i], &b = polygon[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

// Counts over all layers, since the limit it serves is per page; lattice points and pen points
// count alike.
int pointCount(const PreparedPage &page)
{
    int count = 0;
    for (const GridLayer &layer : page.Layers)
        for (const Shape &shape : layer.Shapes)
            count += int(shape.Points.size() + shape.PenPoints.size());
    return count;
}

int shapeCount(const PreparedPage &page)
{
    int count = 0;
    for (const GridLayer &layer : page.Layers)
        count += int(layer.Shapes.size());
    return count;
}

} // namespace

DrawingTool::DrawingTool(PageDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    // A reset concerns every page, which documentChanged() takes as page -1.
    connect(&document, &PageDocument::pagesReset, this, [this] { documentChanged(-1); });
    connect(&document, &PageDocument::pageChanged, this, &DrawingTool::documentChanged);
}

// Cancels the shape in progress before switching, because its points mean something only to the
// tool that began it. Choosing the current tool again returns early and keeps the shape.
void DrawingTool::setTool(Tool tool)
{
    if (tool == m_tool)
        return;
    cancel();
    m_tool = tool;
    emit toolChanged(tool);
}

void DrawingTool::setColour(shapes::Colour colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    emit colourChanged(colour);
}

void DrawingTool::documentChanged(int page)
{
    // The cached template layer depends on the page's layers, both for its id and for whether it
    // is still needed, so each change drops it. This happens for the tool's own edits too;
    // pointers from templateLayer() do not outlive a change of the page.
    if (page < 0)
        m_templateLayers.clear();
    else
        m_templateLayers.erase(page);
    // An undo or another command changed the page under the shape in progress: its layer may be gone.
    if (!m_editing && m_page >= 0 && (page < 0 || page == m_page))
        cancel();
}

// Returns to the idle state without touching the document. Whether anything was under way is read
// first, as the lines below erase the evidence. With nothing to drop, no signal goes out and a
// measure left from a finished shape stays shown.
void DrawingTool::cancel()
{
    const bool was = busy() || m_hover.has_value();
    m_hover.reset();
    m_page = m_layer = -1;
    m_points.clear();
    m_penPoints.clear();
    m_pointer.reset();
    m_moving.reset();
    m_pressed = false;
    if (was) {
        setMeasure(QString());
        emit sketchChanged();
    }
}

// Finds the layer a position belongs to. While a shape is in progress the answer is fixed to its
// layer, even outside the layer's region, and another page gives an empty target. A layer index
// equal to the number of layers stands for the template layer not yet added to the page; layerOf()
// and commit() read it the same way.
DrawingTool::Target DrawingTool::targetAt(int page, QPointF sheetMm) const
{
    if (page < 0 || page >= m_document.pageCount())
        return {};
    if (m_page >= 0)
        return page == m_page ? Target{m_page, m_layer} : Target{};
    // The last drawn layer whose region holds the point, as PageDocument::hitAt finds it, without
    // also looking through every object of the page at each move of the pointer.
    const std::vector<GridLayer> &layers = m_document.page(page).Layers;
    // Counts down with a signed index so that the loop can end at -1, also on a page with no
    // layers.
    for (int i = int(layers.size()) - 1; i >= 0; --i) {
        const QRectF &region = layers[std::size_t(i)].RegionMm;
        if (sheetMm.x() >= region.left() && sheetMm.x() <= region.right() && sheetMm.y() >= region.top()
            && sheetMm.y() <= region.bottom())
            return {page, i};
    }
    // A template's page: the layer the first drawing on its dots adds.
    if (const GridLayer *pending = templateLayer(page);
        pending && pending->RegionMm.contains(sheetMm))
        return {page, int(layers.size())};
    return {};
}

// Makes the layer on the first request and caches it, including the answer "none", so pointer
// moves do not rebuild it. A page that already has a template layer gets none: its drawings go to
// that one. The returned pointer leads into the cache.
const GridLayer *DrawingTool::templateLayer(int page) const
{
    auto it = m_templateLayers.find(page);
    if (it == m_templateLayers.end()) {
        std::optional<GridLayer> layer;
        const PreparedPage &p = m_document.page(page);
        const templates::TemplateInfo *info = templates::templateOf(p);
        const bool drawnOn = std::any_of(p.Layers.begin(), p.Layers.end(), gridlayers::isTemplate);
        if (info && !drawnOn) {
            // One more than the highest id in use: layers with ids 2 and 5 give 3, then 6. A page
            // without layers gives 1.
            quint32 id = 1;
            for (const GridLayer &l : p.Layers)
                id = std::max(id, l.Id + 1);
            // If the layer cannot be made, the optional stays empty and the page is treated as
            // having no template layer until it changes.
            if (Result<GridLayer> made = gridlayers::templateLayer(QLatin1String(info->id), p, id))
                layer = std::move(made).value();
        }
        it = m_templateLayers.emplace(page, std::move(layer)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Resolves a target afresh on each call. The pointer leads into the document or the template
// cache, so it must be fetched again after anything that may change the page; nullptr covers an
// empty or outdated target.
const GridLayer *DrawingTool::layerOf(Target target) const
{
    if (target.page < 0 || target.page >= m_document.pageCount())
        return nullptr;
    const PreparedPage &page = m_document.page(target.page);
    if (target.layer == int(page.Layers.size()))
        return templateLayer(target.page);
    if (target.layer < 0 || target.layer > int(page.Layers.size()))
        return nullptr;
    return &page.Layers[std::size_t(target.layer)];
}

std::optional<shapes::Step> DrawingTool::snapOn(Target target, QPointF sheetMm) const
{
    const GridLayer *layer = layerOf(target);
    if (!layer)
        return std::nullopt;
    return shapes::snap(gridlayers::latticeOf(*layer), sheetMm);
}

QPointF DrawingTool::stepAt(const grid::Lattice &lattice, QPointF sheetMm) const
{
    // A pen's point kept within the lattice's extent, so the stroke is drawn.
    const QPointF own = lattice.own(sheetMm);
    // Converts to fractional steps: u counts half pitches from the left edge, row counts rows from
    // the top, and both are then taken relative to the origin. With a pitch of 10, left 20 and x =
    // 37, u is 17 / 5 = 3.4; an originU of 2 makes it 1.4.
    const double u = std::clamp((own.x() - lattice.left) / (lattice.pitchMm / 2), 0.0, double(lattice.widestU()));
    const double row = std::clamp((own.y() - lattice.top) / lattice.rowStepMm, 0.0, double(lattice.rows - 1));
    return {u - lattice.originU, row - lattice.originRow};
}

// Index of the shape nearest to a position, if it is closer than m_pickMm. Normally only outlines
// count, so a press in the middle of a polygon can reach what lies there. With polygonsOnly, other
// kinds are skipped and the whole interior counts as a hit. Shapes that do not fit the lattice are
// passed over.
std::optional<std::size_t> DrawingTool::shapeAt(Target target, QPointF at, bool polygonsOnly) const
{
    const GridLayer *layer = layerOf(target);
    if (!layer)
        return std::nullopt;
    const grid::Lattice lattice = gridlayers::latticeOf(*layer);
    std::optional<std::size_t> best;
    double bestDistance = m_pickMm;
    // Topmost first: the last drawn wins a tie.
    for (std::size_t i = layer->Shapes.size(); i-- > 0;) {
        const Shape &shape = layer->Shapes[i];
        if (!shapes::fits(shape, lattice) || (polygonsOnly && shape.Kind != shapes::Kind::Polygon))
            continue;
        std::vector<QPointF> mm;
        if (shape.Kind == shapes::Kind::Pen)
            for (const QPointF &p : shape.PenPoints)
                mm.push_back(shapes::sheetMm(lattice, p));
        else
            for (const shapes::Step &p : shape.Points)
                mm.push_back(shapes::sheetMm(lattice, QPointF(p.u, p.row)));
        double distance = QLineF(at, mm.front()).length();
        for (std::size_t k = 1; k < mm.size(); ++k)
            distance = std::min(distance, distanceToSegment(at, mm[k - 1], mm[k]));
        // The stored corners do not repeat the first one, so the closing edge has to be measured
        // separately.
        if (shape.Kind == shapes::Kind::Polygon) {
            distance = std::min(distance, distanceToSegment(at, mm.back(), mm.front()));
            if (polygonsOnly && inside(at, mm))
                distance = 0;
        }
        // A text of 3 characters gets a box 1.2 + 10.5 = 11.7 mm wide, reaching 2 mm above and
        // below its point.
        if (shape.Kind == shapes::Kind::Text) {
            // The label runs to the right of its point, about 3.5 mm a character and 4 mm high.
            const QRectF box(mm.front().x(), mm.front().y() - 2.0, 1.2 + 3.5 * std::max<qsizetype>(1, shape.Text.size()), 4.0);
            if (box.contains(at))
                distance = 0;
        }
        // The strict comparison keeps the shape met first, the one drawn later, when two are
        // equally near. The second condition accepts an exact hit even if m_pickMm is 0.
        if (distance < bestDistance || (distance == 0 && !best)) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Gives a shape the tool's current settings; the caller adds points and text. Settings that do not
// apply to a kind keep their defaults, so a point drawn while dashing is on is not stored as
// dashed.
Shape DrawingTool::newShape(shapes::Kind kind) const
{
    Shape shape;
    shape.Kind = kind;
    shape.Colour = m_colour;
    if (kind == shapes::Kind::Segment || kind == shapes::Kind::Polygon || kind == shapes::Kind::Pen) {
        shape.Weight = m_weight;
        shape.Dashed = m_dashed;
    }
    shape.Arrow = kind == shapes::Kind::Segment && m_arrow;
    shape.Measures = (kind == shapes::Kind::Segment || kind == shapes::Kind::Polygon) && m_measures;
    shape.Answer = m_answer;
    return shape;
}

// Replaces the whole shape list of the layer at m_page and m_layer, which must be set. The text
// describes the step to the document. Returns whether the document took the change.
bool DrawingTool::commit(std::vector<Shape> shapes, const QString &text)
{
    // Set for the length of the call, so that documentChanged() does not cancel the shape being
    // stored.
    m_editing = true;
    bool changed = false;
    if (m_layer == int(m_document.page(m_page).Layers.size())) {
        if (const GridLayer *pending = templateLayer(m_page)) {
            // Copied before addLayer(), whose change signal drops the cache entry that pending
            // points into.
            GridLayer layer = *pending;
            layer.Shapes = std::move(shapes);
            changed = m_document.addLayer(m_page, std::move(layer), text);
        }
    } else {
        changed = m_document.replaceShapes(m_page, m_layer, std::move(shapes), text);
    }
    m_editing = false;
    return changed;
}

// Adds one shape to the current layer if the page's limits and the shape's own check allow it;
// otherwise emits the reason and leaves the document alone.
bool DrawingTool::add(Shape shape, const QString &text)
{
    const GridLayer *layer = layerOf({m_page, m_layer});
    if (!layer)
        return false;
    const PreparedPage &page = m_document.page(m_page);
    if (shapeCount(page) >= shapes::kMaxShapesPerPage) {
        emit refused(QStringLiteral("Bir sayfada en çok %1 şekil olabilir.").arg(shapes::kMaxShapesPerPage));
        return false;
    }
    // The new points are included in the sum, so reaching the limit exactly is allowed. If it were
    // 100, a page with 98 points would take a segment of 2 but not a triangle.
    if (pointCount(page) + int(shape.Points.size() + shape.PenPoints.size()) > shapes::kMaxPointsPerPage) {
        emit refused(QStringLiteral("Bir sayfadaki şekillerde en çok %1 nokta olabilir.").arg(shapes::kMaxPointsPerPage));
        return false;
    }
    if (const Status held = shapes::check(shape); !held) {
        emit refused(held.error());
        return false;
    }
    std::vector<Shape> shapes = layer->Shapes;
    shapes.push_back(std::move(shape));
    return commit(std::move(shapes), text);
}

// Asks for a new text for the shape at index in the current layer. Without an asker it does
// nothing.
void DrawingTool::editText(std::size_t index)
{
    const GridLayer *layer = layerOf({m_page, m_layer});
    if (!layer || !m_askText)
        return;
    const Shape &shape = layer->Shapes[index];
    // Kept as a value because the shape reference may no longer be valid once the asker returns.
    const bool point = shape.Kind == shapes::Kind::Point;
    const std::optional<QString> text
        = m_askText(point ? QStringLiteral("Noktanın adı") : QStringLiteral("Yazı"), shape.Text);
    // The asker may have run an event loop: look the layer up again.
    layer = layerOf({m_page, m_layer});
    if (!text || !layer || index >= layer->Shapes.size() || (!point && text->trimmed().isEmpty()))
        return;
    // A point may be left without a name, while an empty label was turned away above, as it would
    // leave nothing to see.
    std::vector<Shape> shapes = layer->Shapes;
    shapes[index].Text = point ? text->trimmed() : *text;
    if (const Status held = shapes::check(shapes[index]); !held) {
        emit refused(held.error());
        return;
    }
    commit(std::move(shapes), point ? QStringLiteral("Noktanın adını değiştir") : QStringLiteral("Yazıyı değiştir"));
}

// Starts or performs the current tool's action. Point, Text, Fill, Eraser and Answer are complete
// when it returns and reset the target; Segment, Polygon, Pen and Move leave m_page set for move()
// and release() to carry on.
void DrawingTool::press(int page, QPointF sheetMm)
{
    const Target target = targetAt(page, sheetMm);
    const GridLayer *layer = layerOf(target);
    // The polar and logarithmic scales have no lattice the shapes can hold.
    if (layer && !gridlayers::isTemplate(*layer) && !grid::hasDrawingLattice(layer->Grid.kind)) {
        emit refused(noLattice(layer->Grid.kind));
        return;
    }
    // A press beside the grid is ignored in silence; the message is for a page with nothing to
    // draw on at all.
    if (!layer) {
        if (page >= 0 && page < m_document.pageCount() && m_document.page(page).Layers.empty() && !templateLayer(page))
            emit refused(noGrid());
        return;
    }
    const grid::Lattice lattice = gridlayers::latticeOf(*layer);
    const std::optional<shapes::Step> at = shapes::snap(lattice, sheetMm);
    // Set only for a press that found a usable layer, so the release after a refused press does
    // nothing.
    m_pressed = true;
    m_hover.reset();
    switch (m_tool) {
    case Tool::Point:
    case Tool::Text: {
        if (!at)
            break;
        // The target has to be set before editText() or add(), which work on m_page and m_layer.
        // It is cleared again after the branches.
        m_page = target.page;
        m_layer = target.layer;
        const shapes::Kind kind = m_tool == Tool::Point ? shapes::Kind::Point : shapes::Kind::Text;
        // A point or label already there: change its text.
        std::optional<std::size_t> there;
        // Looks from the last drawn shape down and stops at the first match. The point tool
        // matches only points; the text tool matches labels and points, so pressing a named point
        // with it edits the name.
        for (std::size_t i = layer->Shapes.size(); i-- > 0 && !there;) {
            const Shape &s = layer->Shapes[i];
            if ((s.Kind == shapes::Kind::Point || s.Kind == shapes::Kind::Text) && s.Points.front() == *at
                && (s.Kind == kind || m_tool == Tool::Text))
                there = i;
        }
        if (there) {
            editText(*there);
        } else if (kind == shapes::Kind::Point) {
            Shape shape = newShape(kind);
            shape.Points = {*at};
            // Labels are chosen from the shapes of all layers, so that a name used on another
            // layer of the page is taken into account.
            std::vector<Shape> all;
            for (const GridLayer &l : m_document.page(target.page).Layers)
                all.insert(all.end(), l.Shapes.begin(), l.Shapes.end());
            shape.Text = shapes::nextLabel(all);
            add(std::move(shape), QStringLiteral("Nokta ekle"));
        } else if (m_askText) {
            const std::optional<QString> text = m_askText(QStringLiteral("Yazı"), QString());
            // If the page changed while the asker was open, documentChanged() has cancelled and
            // the target no longer resolves; the text is then dropped.
            if (text && !text->trimmed().isEmpty() && layerOf({m_page, m_layer})) {
                Shape shape = newShape(kind);
                shape.Points = {*at};
                shape.Text = *text;
                add(std::move(shape), QStringLiteral("Yazı ekle"));
            }
        }
        m_page = m_layer = -1;
        break;
    }
    case Tool::Segment:
        if (!at)
            break;
        // The first press fixes the start, the second adds the end unless it is the same step. The
        // shape itself is made in release(), so that dragging and clicking end in one place.
        if (m_page < 0) {
            m_page = target.page;
            m_layer = target.layer;
            m_points = {*at};
            m_pointer = at;
        } else if (!(*at == m_points.front())) {
            m_points.push_back(*at);
        }
        break;
    case Tool::Polygon:
        if (!at)
            break;
        if (m_page < 0) {
            m_page = target.page;
            m_layer = target.layer;
            m_points = {*at};
        } else if (*at == m_points.front()) {
            // A click on the first corner closes the polygon from three corners on and adds
            // nothing before that. A repeat of the latest corner is ignored too, so a double click
            // leaves no edge of length zero.
            if (m_points.size() >= 3) {
                finishPolygon();
                return;
            }
        } else if (!(*at == m_points.back()) && int(m_points.size()) < shapes::kMaxPointsPerShape) {
            m_points.push_back(*at);
        }
        m_pointer = at;
        break;
    case Tool::Pen:
        m_page = target.page;
        m_layer = target.layer;
        // Pen points are not snapped; they keep their fractional position on the lattice.
        m_penPoints = {stepAt(lattice, sheetMm)};
        break;
    case Tool::Fill:
    case Tool::Eraser:
    case Tool::Move:
    case Tool::Answer: {
        // Only Fill asks for polygons alone and so hits their interior; the other three tools need
        // a press near the outline.
        const std::optional<std::size_t> index = shapeAt(target, sheetMm, m_tool == Tool::Fill);
        if (!index)
            break;
        m_page = target.page;
        m_layer = target.layer;
        std::vector<Shape> shapes = layer->Shapes;
        if (m_tool == Tool::Move) {
            if (!at) {
                m_page = m_layer = -1;
                break;
            }
            m_moving = index;
            // The grab is a whole lattice step, and the shape later moves by the difference
            // between two such steps, which keeps its corners on whole steps.
            m_grabbed = *at;
            m_pointer = at;
            break;
        }
        if (m_tool == Tool::Eraser) {
            shapes.erase(shapes.begin() + std::ptrdiff_t(*index));
            commit(std::move(shapes), QStringLiteral("Şekli sil"));
        } else if (m_tool == Tool::Answer) {
            Shape &shape = shapes[*index];
            shape.Answer = !shape.Answer;
            commit(std::move(shapes), shape.Answer ? QStringLiteral("Cevap olarak işaretle")
                                                   : QStringLiteral("Cevap işaretini kaldır"));
        } else {
            Shape &polygon = shapes[*index];
            // A polygon filled in red loses its fill when pressed with red and becomes blue when
            // pressed with blue.
            const bool same = polygon.Filled && polygon.Colour == m_colour;
            polygon.Filled = !same;
            polygon.Colour = m_colour;
            commit(std::move(shapes), same ? QStringLiteral("Boyamayı kaldır") : QStringLiteral("Boya"));
        }
        m_page = m_layer = -1;
        break;
    }
    }
    updateMeasure();
    emit sketchChanged();
}

// Follows the pointer, pressed or not, since a segment or polygon begun by clicks also tracks it
// between them. Without a shape in progress it only updates the hover mark.
void DrawingTool::move(int page, QPointF sheetMm)
{
    if (m_page < 0) {
        hover(page, sheetMm);
        return;
    }
    if (page != m_page)
        return;
    const GridLayer *layer = layerOf({m_page, m_layer});
    if (!layer)
        return;
    const grid::Lattice lattice = gridlayers::latticeOf(*layer);
    if (m_tool == Tool::Pen) {
        // At the point limit the stroke stops growing but is kept and can still be stored.
        if (!m_pressed || int(m_penPoints.size()) >= shapes::kMaxPointsPerShape)
            return;
        // One unit of u is half a pitch, so the 0.2 below is a tenth of a pitch along a row: 0.5
        // mm at a pitch of 5 mm.
        const QPointF step = stepAt(lattice, sheetMm);
        // Points closer than a tenth of a pitch add nothing a pupil could see.
        if (QLineF(step, m_penPoints.back()).length() < 0.2)
            return;
        m_penPoints.push_back(step);
        emit sketchChanged();
        return;
    }
    // Positions that snap to the same step as before are dropped here, so measure and sketch are
    // renewed only when the step changes.
    const std::optional<shapes::Step> at = shapes::snap(lattice, sheetMm);
    if (!at || (m_pointer && *at == *m_pointer))
        return;
    m_pointer = at;
    updateMeasure();
    emit sketchChanged();
}

void DrawingTool::hover(int page, QPointF sheetMm)
{
    // Where a click would land, for the tools that put a point on the lattice.
    std::optional<Hover> now;
    if (m_tool != Tool::Pen && m_tool != Tool::Eraser && m_tool != Tool::Fill && m_tool != Tool::Answer) {
        const Target target = targetAt(page, sheetMm);
        if (const std::optional<shapes::Step> at = snapOn(target, sheetMm))
            now = Hover{target.page, target.layer, *at};
    }
    // Signals only when the marked step changes, not on every pointer move.
    if (now == m_hover)
        return;
    m_hover = now;
    emit sketchChanged();
}

void DrawingTool::release(int page, QPointF sheetMm)
{
    if (!m_pressed)
        return;
    // Takes in the final position first. This must come before m_pressed is cleared, because
    // move() ignores pen positions when nothing is pressed.
    if (m_page >= 0 && page == m_page)
        move(page, sheetMm);
    m_pressed = false;
    if (m_page < 0)
        return;
    switch (m_tool) {
    case Tool::Segment:
        // A drag draws the segment; a click leaves its start waiting for a second click.
        if (m_pointer && !(*m_pointer == m_points.front()) && m_points.size() == 1)
            m_points.push_back(*m_pointer);
        // Two points mean the segment is complete, by a drag from A to B or by clicks on A and
        // then B. After a single click on A the list still holds one point and the shape stays
        // open.
        if (m_points.size() == 2) {
            updateMeasure();   // the segment's length stays shown
            Shape shape = newShape(shapes::Kind::Segment);
            shape.Points = m_points;
            add(std::move(shape), QStringLiteral("Doğru parçası ekle"));
            // Cleared by hand rather than with cancel(), which would also wipe the measure. It
            // happens whether or not add() accepted the shape.
            m_page = m_layer = -1;
            m_points.clear();
            m_pointer.reset();
            emit sketchChanged();
        }
        break;
    case Tool::Pen: {
        // A tap without movement leaves one point, which makes no stroke and is dropped.
        if (m_penPoints.size() >= 2) {
            Shape shape = newShape(shapes::Kind::Pen);
            shape.PenPoints = m_penPoints;
            add(std::move(shape), QStringLiteral("Kalemle çiz"));
        }
        cancel();
        break;
    }
    case Tool::Move: {
        const GridLayer *layer = layerOf({m_page, m_layer});
        if (m_moving && m_pointer && layer) {
            // Grabbed at (2,1) and released at (6,3), the shape shifts by (4,2), so a corner at
            // (0,0) goes to (4,2). Pen points take the same shift.
            const shapes::Step delta{m_pointer->u - m_grabbed.u, m_pointer->row - m_grabbed.row};
            std::vector<Shape> shapes = layer->Shapes;
            Shape &moved = shapes[*m_moving];
            for (shapes::Step &p : moved.Points)
                p = {p.u + delta.u, p.row + delta.row};
            for (QPointF &p : moved.PenPoints)
                p += QPointF(delta.u, delta.row);
            // A move that ends where it began makes no document change, and one that would leave
            // the lattice is dropped, so the shape stays where it was.
            if ((delta.u != 0 || delta.row != 0) && shapes::fits(moved, gridlayers::latticeOf(*layer)))
                commit(std::move(shapes), QStringLiteral("Şekli taşı"));
        }
        cancel();
        break;
    }
    // A polygon stays open here and waits for further clicks or keys.
    default:
        break;
    }
}

// Stores the open polygon, which must have at least three corners. The target is still needed by
// add() and is cleared only after it.
void DrawingTool::finishPolygon()
{
    Shape shape = newShape(shapes::Kind::Polygon);
    shape.Points = m_points;
    // Without the pointer, the measure covers exactly the stored corners.
    m_pointer.reset();
    updateMeasure();   // the closed polygon's measures stay shown
    const QString measure = m_measure;
    add(std::move(shape), QStringLiteral("Çokgen ekle"));
    m_page = m_layer = -1;
    m_points.clear();
    // The press that closed the polygon is still held down; this makes its release a no-op.
    m_pressed = false;
    setMeasure(measure);
    emit sketchChanged();
}

// Returns whether the key was used, so the caller can act on it otherwise. With no shape in
// progress, every key is left to the caller.
bool DrawingTool::key(int key)
{
    if (!busy())
        return false;
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    if (m_tool == Tool::Polygon && (key == Qt::Key_Return || key == Qt::Key_Enter) && m_points.size() >= 3) {
        finishPolygon();
        return true;
    }
    if (m_tool == Tool::Polygon && key == Qt::Key_Backspace) {
        // An open polygon has at least its first corner, so there is one to remove; taking that
        // last one ends the shape.
        m_points.pop_back();
        if (m_points.empty())
            cancel();
        else {
            updateMeasure();
            emit sketchChanged();
        }
        return true;
    }
    return false;
}

// Outlines of the page's answer shapes in sheet millimetres, each with a flag telling whether it
// closes. Only polygons do; points and labels give a single position.
std::vector<std::pair<std::vector<QPointF>, bool>> DrawingTool::answersMm(int page) const
{
    std::vector<std::pair<std::vector<QPointF>, bool>> answers;
    if (page < 0 || page >= m_document.pageCount())
        return answers;
    for (const GridLayer &layer : m_document.page(page).Layers) {
        if (std::none_of(layer.Shapes.begin(), layer.Shapes.end(), [](const Shape &s) { return s.Answer; }))
            continue;
        const grid::Lattice lattice = gridlayers::latticeOf(layer);
        for (const Shape &shape : layer.Shapes) {
            if (!shape.Answer || !shapes::fits(shape, lattice))
                continue;
            std::vector<QPointF> mm;
            if (shape.Kind == shapes::Kind::Pen)
                for (const QPointF &p : shape.PenPoints)
                    mm.push_back(shapes::sheetMm(lattice, p));
            else
                for (const shapes::Step &p : shape.Points)
                    mm.push_back(shapes::sheetMm(lattice, QPointF(p.u, p.row)));
            answers.emplace_back(std::move(mm), shape.Kind == shapes::Kind::Polygon);
        }
    }
    return answers;
}

// Describes what to draw over the page: the hover mark when idle, otherwise the shape in progress.
// The result stays empty when the layer no longer resolves.
DrawingTool::Sketch DrawingTool::sketch() const
{
    Sketch sketch;
    if (m_page < 0 && m_hover) {
        if (const GridLayer *under = layerOf({m_hover->page, m_hover->layer})) {
            sketch.page = m_hover->page;
            sketch.pointsMm = {shapes::sheetMm(gridlayers::latticeOf(*under), QPointF(m_hover->at.u, m_hover->at.row))};
        }
        return sketch;
    }
    const GridLayer *layer = layerOf({m_page, m_layer});
    if (!layer)
        return sketch;
    const grid::Lattice lattice = gridlayers::latticeOf(*layer);
    sketch.page = m_page;
    sketch.colour = m_colour;
    sketch.weight = m_weight;
    sketch.dashed = m_dashed;
    const auto mm = [&](shapes::Step s) { return shapes::sheetMm(lattice, QPointF(s.u, s.row)); };
    switch (m_tool) {
    case Tool::Pen:
        for (const QPointF &p : m_penPoints)
            sketch.pointsMm.push_back(shapes::sheetMm(lattice, p));
        break;
    case Tool::Move:
        // The dragged shape is shown in its own colour and line style, replacing the tool's
        // settings taken above.
        if (m_moving && m_pointer && *m_moving < layer->Shapes.size()) {
            const Shape &shape = layer->Shapes[*m_moving];
            const QPointF delta(m_pointer->u - m_grabbed.u, m_pointer->row - m_grabbed.row);
            if (shape.Kind == shapes::Kind::Pen)
                for (const QPointF &p : shape.PenPoints)
                    sketch.pointsMm.push_back(shapes::sheetMm(lattice, p + delta));
            else
                for (const shapes::Step &p : shape.Points)
                    sketch.pointsMm.push_back(shapes::sheetMm(lattice, QPointF(p.u, p.row) + delta));
            sketch.closed = shape.Kind == shapes::Kind::Polygon;
            sketch.colour = shape.Colour;
            sketch.weight = shape.Weight;
            sketch.dashed = shape.Dashed;
        }
        break;
    default:
        for (const shapes::Step &p : m_points)
            sketch.pointsMm.push_back(mm(p));
        // The pointer acts as a provisional next point. On the first corner of a polygon with
        // three or more it closes the outline instead of repeating that corner.
        if (m_pointer && !(m_points.size() == 2 && m_tool == Tool::Segment)) {
            const bool closes = m_tool == Tool::Polygon && m_points.size() >= 3 && *m_pointer == m_points.front();
            sketch.closed = closes;
            if (!closes && (m_points.empty() || !(*m_pointer == m_points.back())))
                sketch.pointsMm.push_back(mm(*m_pointer));
        }
        break;
    }
    return sketch;
}

// Renews the text for a segment or polygon in progress. For other tools, or without a layer, the
// text shown so far is left alone.
void DrawingTool::updateMeasure()
{
    const GridLayer *layer = layerOf({m_page, m_layer});
    if (!layer || (m_tool != Tool::Segment && m_tool != Tool::Polygon))
        return;
    const grid::Lattice lattice = gridlayers::latticeOf(*layer);
    // Lengths and areas in lattice units need square cells; rectangular ones have no such unit.
    if (!lattice.triangular && lattice.pitchMm != lattice.rowStepMm) {
        setMeasure(QString());
        return;
    }
    // Works on a copy, so the pointer can count as a provisional corner without entering m_points.
    // It is left out when it repeats the last corner, closes the polygon, or the segment already
    // has both ends.
    std::vector<grid::LatticePoint> points(m_points.begin(), m_points.end());
    if (m_pointer && (points.empty() || !(*m_pointer == points.back()))
        && !(m_tool == Tool::Polygon && *m_pointer == points.front())
        && !(m_tool == Tool::Segment && points.size() == 2))
        points.push_back(*m_pointer);
    if (points.size() < 2) {
        setMeasure(QString());
        return;
    }
    // A polygon with only two points so far has no area and is measured like a segment.
    if (m_tool == Tool::Segment || points.size() == 2) {
        const grid::LatticePoint a = points[points.size() - 2], b = points.back();
        const measures::ExactLength length = measures::length(a, b, lattice.triangular);
        // The isometric template's rows lie closer than a regular lattice's: its centimetres
        // are measured on the sheet, its units counted on the lattice.
        double pitchForCm = lattice.pitchMm;
        const double regularRow = lattice.triangular ? lattice.pitchMm * std::sqrt(3.0) / 2 : lattice.pitchMm;
        // A segment 4 units long that spans 24 mm on the sheet gives 6 mm per unit, so its
        // centimetres match the paper. A zero length is excluded from the division.
        if (std::abs(lattice.rowStepMm - regularRow) > 1e-9 && length.value() > 0)
            pitchForCm = QLineF(shapes::sheetMm(lattice, QPointF(a.u, a.row)), shapes::sheetMm(lattice, QPointF(b.u, b.row))).length()
                         / length.value();
        setMeasure(measures::segmentText(length, pitchForCm));
        return;
    }
    const measures::Perimeter perimeter = measures::perimeter(points, lattice.triangular);
    setMeasure(QStringLiteral("%1   Alan: %2")
                   .arg(measures::perimeterText(perimeter),
                        measures::areaText(measures::area(points, lattice.triangular), lattice.triangular)));
}

// Signals only a real change of the text; an empty text means there is no measure to show.
void DrawingTool::setMeasure(const QString &text)
{
    if (text == m_measure)
        return;
    m_measure = text;
    emit measureChanged(m_measure);
}
