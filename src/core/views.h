#pragma once

#include "color.h"

#include <QFlags>
#include <QString>
#include <variant>

/// Edges along which a frame draws a border.
enum class TfrxFrameType : unsigned { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8 };
Q_DECLARE_FLAGS(TfrxFrameTypes, TfrxFrameType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TfrxFrameTypes)

enum class TfrxFrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot };
enum class TfrxShapeKind { skRectangle, skEllipse };
enum class TBrushStyle { bsSolid, bsClear };

/// The frame of a view; for shapes and lines it is also the pen.
struct TfrxFrame
{
    TfrxFrameTypes Typ;                               ///< edges with a border; empty by default
    TColor Color = clBlack;
    double Width = 1.0;                               ///< layout units
    TfrxFrameStyle Style = TfrxFrameStyle::fsSolid;

    friend bool operator==(const TfrxFrame &, const TfrxFrame &) = default;
};

/// What every view on a page has. Positions are in layout units from the page's origin,
/// the top-left corner of the area inside the margins; x grows right, y down.
struct TfrxView
{
    QString Name;
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    bool Visible = true;
    bool Printable = true;
    TColor Color = clNone;   ///< fill colour; none means not filled with its own colour
    TfrxFrame Frame;

    friend bool operator==(const TfrxView &, const TfrxView &) = default;
};

/// Rectangle or ellipse: a dot is a filled ellipse, a bar a rectangle.
struct TfrxShapeView : TfrxView
{
    TfrxShapeKind Shape = TfrxShapeKind::skRectangle;
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;

    friend bool operator==(const TfrxShapeView &, const TfrxShapeView &) = default;
};

/// A stroke of the frame pen along the edges in Frame.Typ, or corner to corner when Diagonal.
struct TfrxLineView : TfrxView
{
    bool Diagonal = false;

    friend bool operator==(const TfrxLineView &, const TfrxLineView &) = default;
};

/// A text box.
struct TfrxMemoView : TfrxView
{
    QString Memo;   ///< the text; lines separated by '\n'

    friend bool operator==(const TfrxMemoView &, const TfrxMemoView &) = default;
};

/// One object on a page, of any of the three view classes.
using TfrxObject = std::variant<TfrxShapeView, TfrxLineView, TfrxMemoView>;

/// The properties all views share.
inline const TfrxView &viewOf(const TfrxObject &object)
{
    return std::visit([](const auto &v) -> const TfrxView & { return v; }, object);
}
inline TfrxView &viewOf(TfrxObject &object)
{
    return std::visit([](auto &v) -> TfrxView & { return v; }, object);
}

/// "TfrxShapeView", "TfrxLineView" or "TfrxMemoView".
QString className(const TfrxObject &object);

/// Names of the enumerations as files store them; parsing returns false for unknown names.
QString toName(TfrxFrameType value);
QString toName(TfrxFrameStyle value);
QString toName(TfrxShapeKind value);
QString toName(TBrushStyle value);
bool fromName(const QString &name, TfrxFrameType &value);
bool fromName(const QString &name, TfrxFrameStyle &value);
bool fromName(const QString &name, TfrxShapeKind &value);
bool fromName(const QString &name, TBrushStyle &value);

/// The dot of the grid templates: a 5 x 5 ellipse filled with the window-text colour.
TfrxShapeView makeDot(const QString &name, double left, double top);
/// A solid black bar: a rectangle with the clear brush and no colour, filled with the frame colour.
TfrxShapeView makeBar(const QString &name, double left, double top, double width, double height);
/// A vertical line down its left edge, from top to top + height.
TfrxLineView makeVerticalLine(const QString &name, double left, double top, double height);
/// A horizontal line along its top edge, from left to left + width.
TfrxLineView makeHorizontalLine(const QString &name, double left, double top, double width);
