#pragma once

#include "gridlayer.h"
#include "shape.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class PageDocument;
struct PreparedPage;

namespace grid {
struct Lattice;
}

/// The drawing tools of "Düzenle", without widgets: pointer input on a page's sheet (mm from the
/// sheet's corner), snapped to the lattice of the grid layer under the pointer, turned into shape
/// edits on the page document, each one step to undo. The view forwards input and paints sketch().
class DrawingTool : public QObject
{
    Q_OBJECT
public:
    /// Answer: a click marks the shape under it as an answer, or unmarks it.
    enum class Tool { Point, Segment, Polygon, Fill, Text, Pen, Eraser, Move, Answer };

    /// Asks for a text (a new label, or a point's or label's text to change); none when cancelled.
    /// title names what is asked, initial is the text now.
    using TextAsker = std::function<std::optional<QString>(const QString &title, const QString &initial)>;

    /// Why nothing can be drawn on a page: it has no grid, or its first grid's kind keeps no
    /// lattice for shapes (hexagons, polar and logarithmic paper); empty where drawing works.
    static QString whyNoDrawing(const PreparedPage &page);

    /// The shape in progress as the view draws it, in sheet mm of its page; with nothing in
    /// progress, the lattice point a click would take, alone.
    struct Sketch
    {
        int page = -1;                  ///< -1: nothing to draw
        std::vector<QPointF> pointsMm;  ///< the outline so far, the pointer's lattice point last
        bool closed = false;            ///< a polygon about to close on its first vertex
        shapes::Colour colour = shapes::Colour::Black;
        shapes::Weight weight = shapes::Weight::Thin;
        bool dashed = false;
    };

    explicit DrawingTool(PageDocument &document, QObject *parent = nullptr);

    Tool tool() const { return m_tool; }
    /// Changing the tool drops a shape in progress.
    void setTool(Tool tool);
    shapes::Colour colour() const { return m_colour; }
    void setColour(shapes::Colour colour);
    shapes::Weight weight() const { return m_weight; }
    void setWeight(shapes::Weight weight) { m_weight = weight; }
    bool dashed() const { return m_dashed; }
    void setDashed(bool on) { m_dashed = on; }
    bool arrow() const { return m_arrow; }
    /// An arrowhead at the end of new segments.
    void setArrow(bool on) { m_arrow = on; }
    bool measures() const { return m_measures; }
    /// New segments and polygons write their measure on the sheet.
    void setMeasures(bool on) { m_measures = on; }
    bool answer() const { return m_answer; }
    /// New shapes are answers (left out of the pupils' copy).
    void setAnswer(bool on) { m_answer = on; }
    /// How near (sheet mm) the pointer must come to a shape to pick it (eraser, move, fill).
    void setPickDistance(double mm) { m_pickMm = mm; }
    void setTextAsker(TextAsker asker) { m_askText = std::move(asker); }

    /// Pointer input on a page, sheet mm from its corner; page below the document's pageCount().
    void press(int page, QPointF sheetMm);
    void move(int page, QPointF sheetMm);
    void release(int page, QPointF sheetMm);
    /// Esc drops the shape in progress, Enter closes a polygon of three or more vertices,
    /// Backspace takes back its last vertex. True when the key was used.
    bool key(int key);
    /// Drops the shape in progress.
    void cancel();

    bool busy() const { return m_page >= 0; }
    /// The page's shapes marked as answers, each as its points in sheet mm (closed for a polygon),
    /// for the view to mark while editing; shapes off their lattice left out.
    std::vector<std::pair<std::vector<QPointF>, bool>> answersMm(int page) const;
    Sketch sketch() const;
    /// The measures of the shape in progress, or of the one just drawn, as the status bar shows them.
    QString measureText() const { return m_measure; }

signals:
    /// The tool or the colour changed, from whichever bar chose it.
    void toolChanged(DrawingTool::Tool tool);
    void colourChanged(shapes::Colour colour);
    /// sketch() changed.
    void sketchChanged();
    void measureChanged(const QString &text);
    /// An edit was not made, and why ("Bu sayfada en çok 5000 şekil olabilir.").
    void refused(const QString &message);

private:
    struct Target
    {
        int page = -1;
        int layer = -1;
    };
    Target targetAt(int page, QPointF sheetMm) const;
    const GridLayer *layerOf(Target target) const;
    std::optional<shapes::Step> snapOn(Target target, QPointF sheetMm) const;
    QPointF stepAt(const grid::Lattice &lattice, QPointF sheetMm) const;
    std::optional<std::size_t> shapeAt(Target target, QPointF sheetMm, bool polygonsOnly = false) const;
    Shape newShape(shapes::Kind kind) const;
    bool add(Shape shape, const QString &text);
    bool commit(std::vector<Shape> shapes, const QString &text);
    void editText(std::size_t index);
    void finishPolygon();
    void updateMeasure();
    void setMeasure(const QString &text);
    void documentChanged(int page);
    void hover(int page, QPointF sheetMm);

    PageDocument &m_document;
    TextAsker m_askText;
    Tool m_tool = Tool::Point;
    shapes::Colour m_colour = shapes::Colour::Black;
    shapes::Weight m_weight = shapes::Weight::Thin;
    bool m_dashed = false;
    bool m_arrow = false;
    bool m_answer = false;
    bool m_measures = false;
    double m_pickMm = 2.5;

    // The shape in progress: its page and layer (-1: none), its points, the pointer's lattice point.
    int m_page = -1;
    int m_layer = -1;
    std::vector<shapes::Step> m_points;
    std::vector<QPointF> m_penPoints;
    std::optional<shapes::Step> m_pointer;
    bool m_pressed = false;
    // Moving: the shape's index and the lattice point it was taken at.
    std::optional<std::size_t> m_moving;
    shapes::Step m_grabbed;
    // Nothing in progress: the lattice point under the pointer.
    struct Hover
    {
        int page = -1;
        int layer = -1;
        shapes::Step at;
        friend bool operator==(const Hover &, const Hover &) = default;
    };
    std::optional<Hover> m_hover;
    bool m_editing = false;   // our own edit is being pushed: the document's signal is ours
    // Per page, the layer a first drawing on a template's dots would add (none: not a dot
    // template's page, or it has that layer already), found once and dropped when the page changes.
    mutable std::map<int, std::optional<GridLayer>> m_templateLayers;
    const GridLayer *templateLayer(int page) const;
    QString m_measure;
};
