#pragma once

#include <QColor>
#include <QString>
#include <optional>

/// A colour as the page model stores it: one of the named colours or a plain RGB value.
/// clWindowText is resolved when a page is drawn, so it follows the desktop's colour scheme.
class TColor
{
public:
    enum class Kind { None, WindowText, Black, Rgb };

    constexpr TColor() = default;
    static constexpr TColor none() { return TColor(Kind::None, 0); }
    static constexpr TColor windowText() { return TColor(Kind::WindowText, 0); }
    static constexpr TColor black() { return TColor(Kind::Black, 0); }
    /// A plain colour from its red, green and blue parts (0xRRGGBB).
    static constexpr TColor rgb(unsigned rrggbb) { return TColor(Kind::Rgb, rrggbb & 0xffffffu); }

    constexpr Kind kind() const { return m_kind; }
    constexpr bool isNone() const { return m_kind == Kind::None; }
    constexpr unsigned rgbValue() const { return m_rgb; }

    /// "clWindowText", "clBlack", "clNone" or "#RRGGBB".
    QString name() const;
    /// Parses what name() writes; nothing for anything else.
    static std::optional<TColor> fromName(const QString &name);

    /// The colour to paint with; windowText is the resolved clWindowText. Invalid for none.
    QColor resolve(const QColor &windowText) const;

    friend constexpr bool operator==(const TColor &, const TColor &) = default;

private:
    constexpr TColor(Kind kind, unsigned rgb) : m_kind(kind), m_rgb(rgb) {}
    Kind m_kind = Kind::None;
    unsigned m_rgb = 0;
};

inline constexpr TColor clNone = TColor::none();
inline constexpr TColor clWindowText = TColor::windowText();
inline constexpr TColor clBlack = TColor::black();
