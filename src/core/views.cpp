/*
 * Gives the view classes and their enumerations names as text, and builds the simple views that
 * templates are made of. Each enumeration has one table, which toName reads from value to name and
 * fromName from name to value, so the two directions cannot drift apart. The make functions start
 * from a default view and set just the properties that differ from it.
 */
#include "views.h"

#include <array>
#include <utility>

namespace {

template<typename E, std::size_t N>
using NameTable = std::array<std::pair<E, const char *>, N>;

// The count must match the rows: a larger one would add value-initialised entries with a null
// name.
constexpr NameTable<FrameType, 4> kFrameTypes{{
    {FrameType::ftLeft, "ftLeft"},
    {FrameType::ftRight, "ftRight"},
    {FrameType::ftTop, "ftTop"},
    {FrameType::ftBottom, "ftBottom"},
}};
constexpr NameTable<FrameStyle, 5> kFrameStyles{{
    {FrameStyle::fsSolid, "fsSolid"},
    {FrameStyle::fsDash, "fsDash"},
    {FrameStyle::fsDot, "fsDot"},
    {FrameStyle::fsDashDot, "fsDashDot"},
    {FrameStyle::fsDashDotDot, "fsDashDotDot"},
}};
constexpr NameTable<ShapeKind, 2> kShapeKinds{{
    {ShapeKind::skRectangle, "skRectangle"},
    {ShapeKind::skEllipse, "skEllipse"},
}};
constexpr NameTable<FillStyle, 2> kBrushStyles{{
    {FillStyle::bsSolid, "bsSolid"},
    {FillStyle::bsClear, "bsClear"},
}};
constexpr NameTable<HAlignment, 3> kHAlignments{{
    {HAlignment::haLeft, "haLeft"},
    {HAlignment::haCenter, "haCenter"},
    {HAlignment::haRight, "haRight"},
}};

template<typename E, std::size_t N>
QString nameIn(const NameTable<E, N> &table, E value)
{
    for (const auto &[v, name] : table)
        if (v == value)
            return QString::fromLatin1(name);
    // A value outside the table, such as a combination of flags cast to the enumeration, gives a
    // null string.
    return {};
}

template<typename E, std::size_t N>
std::optional<E> valueIn(const NameTable<E, N> &table, const QString &name)
{
    // The comparison is exact, letter case included: "ftLeft" is found, "ftleft" is not.
    for (const auto &[v, n] : table)
        if (name == QLatin1String(n))
            return v;
    return std::nullopt;
}

} // namespace

QString className(const PageObject &object)
{
    return std::visit(Overloaded{
                          [](const TfrxShapeView &) { return QStringLiteral("TfrxShapeView"); },
                          [](const TfrxLineView &) { return QStringLiteral("TfrxLineView"); },
                          [](const TfrxMemoView &) { return QStringLiteral("TfrxMemoView"); },
                          [](const TfrxPolyLineView &) { return QStringLiteral("TfrxPolyLineView"); },
                      },
                      object);
}

QString toName(FrameType value) { return nameIn(kFrameTypes, value); }
QString toName(FrameStyle value) { return nameIn(kFrameStyles, value); }
QString toName(ShapeKind value) { return nameIn(kShapeKinds, value); }
QString toName(FillStyle value) { return nameIn(kBrushStyles, value); }
QString toName(HAlignment value) { return nameIn(kHAlignments, value); }
// The header declares fromName without a general body, so a new enumeration needs a table, a
// specialisation here and its declaration there.
template<> std::optional<FrameType> fromName<FrameType>(const QString &name) { return valueIn(kFrameTypes, name); }
template<> std::optional<FrameStyle> fromName<FrameStyle>(const QString &name) { return valueIn(kFrameStyles, name); }
template<> std::optional<ShapeKind> fromName<ShapeKind>(const QString &name) { return valueIn(kShapeKinds, name); }
template<> std::optional<FillStyle> fromName<FillStyle>(const QString &name) { return valueIn(kBrushStyles, name); }
template<> std::optional<HAlignment> fromName<HAlignment>(const QString &name) { return valueIn(kHAlignments, name); }

TfrxShapeView makeDot(const QString &name, double left, double top)
{
    TfrxShapeView dot;
    dot.Name = name;
    dot.Left = left;
    dot.Top = top;
    // Left and Top are the corner of the box, so the dot's centre lies 2.5 units right of and
    // below them.
    dot.Width = 5;
    dot.Height = 5;
    // The brush stays at its default, bsSolid, so this colour fills the ellipse.
    dot.Color = clWindowText;
    dot.Shape = ShapeKind::skEllipse;
    return dot;
}

TfrxShapeView makeBar(const QString &name, double left, double top, double width, double height)
{
    TfrxShapeView bar;
    bar.Name = name;
    bar.Left = left;
    bar.Top = top;
    bar.Width = width;
    bar.Height = height;
    bar.BrushStyle = FillStyle::bsClear;
    return bar;
}

TfrxLineView makeVerticalLine(const QString &name, double left, double top, double height)
{
    TfrxLineView line;
    line.Name = name;
    line.Left = left;
    line.Top = top;
    line.Height = height;
    // The stroke runs along the left edge, so Width can stay 0 and the line still has its full
    // height.
    line.Frame.Typ = FrameType::ftLeft;
    return line;
}

TfrxLineView makeHorizontalLine(const QString &name, double left, double top, double width)
{
    TfrxLineView line;
    line.Name = name;
    line.Left = left;
    line.Top = top;
    line.Width = width;
    line.Frame.Typ = FrameType::ftTop;
    return line;
}
