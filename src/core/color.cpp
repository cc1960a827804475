/*
 * Turns a page colour into its stored text and back, and into a paintable QColor. Named kinds
 * return early from each switch, so only plain RGB values reach the code after it.
 */
#include "color.h"

#include <algorithm>

QString PageColor::name() const
{
    switch (m_kind) {
    case Kind::None: return QStringLiteral("clNone");
    case Kind::WindowText: return QStringLiteral("clWindowText");
    case Kind::Black: return QStringLiteral("clBlack");
    case Kind::Rgb: break;
    }
    // Padding to six digits keeps leading zeros: 0x00ff7f becomes "#00FF7F", the length fromName
    // requires.
    return QStringLiteral("#%1").arg(m_rgb, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<PageColor> PageColor::fromName(const QString &name)
{
    if (name == QLatin1String("clNone"))
        return clNone;
    if (name == QLatin1String("clWindowText"))
        return clWindowText;
    if (name == QLatin1String("clBlack"))
        return clBlack;
    if (name.size() == 7 && name.at(0) == QLatin1Char('#')) {
        bool ok = false;
        const uint value = name.mid(1).toUInt(&ok, 16);
        // toUInt alone would also take a "0x" prefix or surrounding spaces, so "#0x12ab" is turned
        // down here. Lower-case digits pass.
        const bool hexOnly = std::all_of(name.begin() + 1, name.end(), [](QChar c) {
            return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        });
        if (ok && hexOnly)
            return PageColor::rgb(value);
    }
    return std::nullopt;
}

QColor PageColor::resolve(const QColor &windowText) const
{
    switch (m_kind) {
    case Kind::None: return QColor();
    case Kind::WindowText: return windowText;
    case Kind::Black: return QColor(Qt::black);
    case Kind::Rgb: break;
    }
    return QColor::fromRgb(QRgb(0xff000000u | m_rgb));
}
