#include "views.h"

#include <array>
#include <utility>

namespace {

template<typename E, std::size_t N>
using NameTable = std::array<std::pair<E, const char *>, N>;

constexpr NameTable<TfrxFrameType, 4> kFrameTypes{{
    {TfrxFrameType::ftLeft, "ftLeft"},
    {TfrxFrameType::ftRight, "ftRight"},
    {TfrxFrameType::ftTop, "ftTop"},
    {TfrxFrameType::ftBottom, "ftBottom"},
}};
constexpr NameTable<TfrxFrameStyle, 5> kFrameStyles{{
    {TfrxFrameStyle::fsSolid, "fsSolid"},
    {TfrxFrameStyle::fsDash, "fsDash"},
    {TfrxFrameStyle::fsDot, "fsDot"},
    {TfrxFrameStyle::fsDashDot, "fsDashDot"},
    {TfrxFrameStyle::fsDashDotDot, "fsDashDotDot"},
}};
constexpr NameTable<TfrxShapeKind, 2> kShapeKinds{{
    {TfrxShapeKind::skRectangle, "skRectangle"},
    {TfrxShapeKind::skEllipse, "skEllipse"},
}};
constexpr NameTable<TBrushStyle, 2> kBrushStyles{{
    {TBrushStyle::bsSolid, "bsSolid"},
    {TBrushStyle::bsClear, "bsClear"},
}};

template<typename E, std::size_t N>
QString nameIn(const NameTable<E, N> &table, E value)
{
    for (const auto &[v, name] : table)
        if (v == value)
            return QString::fromLatin1(name);
    return {};
}

template<typename E, std::size_t N>
bool valueIn(const NameTable<E, N> &table, const QString &name, E &value)
{
    for (const auto &[v, n] : table)
        if (name == QLatin1String(n)) {
            value = v;
            return true;
        }
    return false;
}

} // namespace

QString className(const TfrxObject &object)
{
    switch (object.index()) {
    case 0: return QStringLiteral("TfrxShapeView");
    case 1: return QStringLiteral("TfrxLineView");
    default: return QStringLiteral("TfrxMemoView");
    }
}

QString toName(TfrxFrameType value) { return nameIn(kFrameTypes, value); }
QString toName(TfrxFrameStyle value) { return nameIn(kFrameStyles, value); }
QString toName(TfrxShapeKind value) { return nameIn(kShapeKinds, value); }
QString toName(TBrushStyle value) { return nameIn(kBrushStyles, value); }
bool fromName(const QString &name, TfrxFrameType &value) { return valueIn(kFrameTypes, name, value); }
bool fromName(const QString &name, TfrxFrameStyle &value) { return valueIn(kFrameStyles, name, value); }
bool fromName(const QString &name, TfrxShapeKind &value) { return valueIn(kShapeKinds, name, value); }
bool fromName(const QString &name, TBrushStyle &value) { return valueIn(kBrushStyles, name, value); }

TfrxShapeView makeDot(const QString &name, double left, double top)
{
    TfrxShapeView dot;
    dot.Name = name;
    dot.Left = left;
    dot.Top = top;
    dot.Width = 5;
    dot.Height = 5;
    dot.Color = clWindowText;
    dot.Shape = TfrxShapeKind::skEllipse;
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
    bar.BrushStyle = TBrushStyle::bsClear;
    return bar;
}

TfrxLineView makeVerticalLine(const QString &name, double left, double top, double height)
{
    TfrxLineView line;
    line.Name = name;
    line.Left = left;
    line.Top = top;
    line.Height = height;
    line.Frame.Typ = TfrxFrameType::ftLeft;
    return line;
}

TfrxLineView makeHorizontalLine(const QString &name, double left, double top, double width)
{
    TfrxLineView line;
    line.Name = name;
    line.Left = left;
    line.Top = top;
    line.Width = width;
    line.Frame.Typ = TfrxFrameType::ftTop;
    return line;
}
