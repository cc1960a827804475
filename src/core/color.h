#pragma once

#include <QColor>
#include <QString>
#include <optional>

/// A colour as the page model stores it: one of the named colours or a plain RGB value.
/// clWindowText is resolved when a page is drawn, so it follows the desktop's colour scheme.
class PageColor
{
public:
    enum class Kind { None, WindowText, Black, Rgb };

    constexpr PageColor() = default;
    static constexpr PageColor none() { return PageColor(Kind::None, 0); }
    static constexpr PageColor windowText() { return PageColor(Kind::WindowText, 0); }
    static constexpr PageColor black() { return PageColor(Kind::Black, 0); }
    /// A plain colour from its red, green and blue parts (0xRRGGBB).
    static constexpr PageColor rgb(unsigned rrggbb) { return PageColor(Kind::Rgb, rrggbb & 0xffffffu); }

    constexpr Kind kind() const { return m_kind; }
    constexpr bool isNone() const { return m_kind == Kind::None; }
    constexpr unsigned rgbValue() const { return m_rgb; }

    /// "clWindowText", "clBlack", "clNone" or "#RRGGBB".
    QString name() const;
    /// Parses what name() writes; nothing for anything else.
    static std::optional<PageColor> fromName(const QString &name);

    /// The colour to paint with; windowText is the resolved clWindowText. Invalid for none.
    QColor resolve(const QColor &windowText) const;

    friend constexpr bool operator==(const PageColor &, const PageColor &) = default;

private:
    constexpr PageColor(Kind kind, unsigned rgb) : m_kind(kind), m_rgb(rgb) {}
    Kind m_kind = Kind::None;
    unsigned m_rgb = 0;
};

inline constexpr PageColor clNone = PageColor::none();
inline constexpr PageColor clWindowText = PageColor::windowText();
inline constexpr PageColor clBlack = PageColor::black();
