#pragma once

#include "color.h"

#include <QFlags>
#include <QPointF>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

/// Edges along which a frame draws a border.
enum class FrameType : unsigned { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8 };
Q_DECLARE_FLAGS(FrameTypes, FrameType)
Q_DECLARE_OPERATORS_FOR_FLAGS(FrameTypes)

enum class FrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot };
enum class ShapeKind { skRectangle, skEllipse };
enum class FillStyle { bsSolid, bsClear };
/// Where a text box's lines sit across the box (inside its 2-unit side insets).
enum class HAlignment { haLeft, haCenter, haRight };

/// The frame of a view; for shapes and lines it is also the pen.
struct TfrxFrame
{
    FrameTypes Typ;                               ///< edges with a border; empty by default
    PageColor Color = clBlack;
    double Width = 1.0;                               ///< layout units
    FrameStyle Style = FrameStyle::fsSolid;

    friend bool operator==(const TfrxFrame &, const TfrxFrame &) = default;
};

/// What every view on a page has. Positions are in layout units from the page's origin,
/// the top-left corner of the area inside the margins; x grows right, y down.
struct ViewBase
{
    QString Name;
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    bool Visible = true;
    bool Printable = true;
    PageColor Color = clNone;   ///< fill colour; none means not filled with its own colour
    TfrxFrame Frame;

    friend bool operator==(const ViewBase &, const ViewBase &) = default;
};

/// Rectangle or ellipse: a dot is a filled ellipse, a bar a rectangle.
struct TfrxShapeView : ViewBase
{
    ShapeKind Shape = ShapeKind::skRectangle;
    FillStyle BrushStyle = FillStyle::bsSolid;

    friend bool operator==(const TfrxShapeView &, const TfrxShapeView &) = default;
};

/// A stroke of the frame pen along the edges in Frame.Typ, or, when Diagonal, from (Left, Top) to
/// (Left + Width, Top + Height): a diagonal alone may have a negative Height, rising to the right.
struct TfrxLineView : ViewBase
{
    bool Diagonal = false;

    friend bool operator==(const TfrxLineView &, const TfrxLineView &) = default;
};

/// A polyline or polygon: Points, relative to (Left, Top), joined by strokes of the frame pen
/// (Frame.Style fsDash for a dashed one), closed back to the first point when Closed, filled
/// with Color when it is not none. Left, Top, Width and Height are the points' bounding box.
/// With Arrow, an open line ends in a filled arrowhead at its last point.
struct TfrxPolyLineView : ViewBase
{
    std::vector<QPointF> Points;
    bool Closed = false;
    bool Arrow = false;

    friend bool operator==(const TfrxPolyLineView &, const TfrxPolyLineView &) = default;
};

/// The range of a text box's face size the file reader takes, in points. The drawing-cost estimate
/// prices characters at the largest.
inline constexpr double kMinFontSize = 1.0;
inline constexpr double kMaxFontSize = 10.0;

/// A text box.
struct TfrxMemoView : ViewBase
{
    QString Memo;   ///< the text; lines separated by '\n'
    double FontSize = kMaxFontSize;          ///< the face's size in points (10 pt is 13.33 layout units)
    HAlignment HAlign = HAlignment::haLeft;
    PageColor FontColor = clBlack;           ///< the text's colour; none draws it black

    friend bool operator==(const TfrxMemoView &, const TfrxMemoView &) = default;
};

/// One object on a page, of any of the view classes.
using PageObject = std::variant<TfrxShapeView, TfrxLineView, TfrxMemoView, TfrxPolyLineView>;

/// A set of lambdas, one per object class, for std::visit: code that treats the classes apart
/// lists every class (no catch-all `auto` overload), so that the compiler names a function that
/// forgets a new one.
template<typename... Fs>
struct Overloaded : Fs...
{
    using Fs::operator()...;
};
template<typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

/// The properties all views share.
inline const ViewBase &viewOf(const PageObject &object)
{
    return std::visit([](const auto &v) -> const ViewBase & { return v; }, object);
}
inline ViewBase &viewOf(PageObject &object)
{
    return std::visit([](auto &v) -> ViewBase & { return v; }, object);
}

/// "TfrxShapeView", "TfrxLineView", "TfrxMemoView" or "TfrxPolyLineView".
QString className(const PageObject &object);

/// Names of the enumerations as files store them; fromName<E> gives nothing for unknown names.
QString toName(FrameType value);
QString toName(FrameStyle value);
QString toName(ShapeKind value);
QString toName(FillStyle value);
QString toName(HAlignment value);
template<typename E>
std::optional<E> fromName(const QString &name);
template<> std::optional<FrameType> fromName<FrameType>(const QString &name);
template<> std::optional<FrameStyle> fromName<FrameStyle>(const QString &name);
template<> std::optional<ShapeKind> fromName<ShapeKind>(const QString &name);
template<> std::optional<FillStyle> fromName<FillStyle>(const QString &name);
template<> std::optional<HAlignment> fromName<HAlignment>(const QString &name);

/// The dot of the grid templates: a 5 x 5 ellipse filled with the window-text colour.
TfrxShapeView makeDot(const QString &name, double left, double top);
/// A solid black bar: a rectangle with the clear brush and no colour, filled with the frame colour.
TfrxShapeView makeBar(const QString &name, double left, double top, double width, double height);
/// A vertical line down its left edge, from top to top + height.
TfrxLineView makeVerticalLine(const QString &name, double left, double top, double height);
/// A horizontal line along its top edge, from left to left + width.
TfrxLineView makeHorizontalLine(const QString &name, double left, double top, double width);
