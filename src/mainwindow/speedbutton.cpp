/*
 * Draws a button by letting the style paint the bevel and placing glyph and caption itself.
 * contentLayout() computes both rectangles for the raised state, and paintEvent shifts them when
 * the button is down. The glyph is made transparent once, in setGlyph, so measuring and painting
 * use the finished pixmap. contentWidth() and contentLayout() apply the same rule for the spacing
 * and have to change together.
 */
#include "speedbutton.h"

#include <QImage>
#include <QStyleOptionButton>
#include <QStylePainter>

TSpeedButton::TSpeedButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { emit Click(this); });
}

void TSpeedButton::setGlyph(const QPixmap &bitmap)
{
    m_glyph = transparentGlyph(bitmap);
    update();
}

void TSpeedButton::setSpacing(int pixels)
{
    m_spacing = pixels;
    update();
}

void TSpeedButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

int TSpeedButton::borderWidth() const
{
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

int TSpeedButton::contentWidth(const QFontMetrics &metrics) const
{
    // For a border of 2, a 24 pixel glyph, spacing 4 and a 50 pixel caption: 4 + 24 + 4 + 50 = 82.
    int width = 2 * borderWidth();
    if (!m_glyph.isNull())
        width += m_glyph.width();
    if (!text().isEmpty())
        width += metrics.horizontalAdvance(text()) + (m_glyph.isNull() ? 0 : m_spacing);
    return width;
}

QSize TSpeedButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {contentWidth(metrics) + 4, qMax(m_glyph.height(), metrics.height()) + 2 * borderWidth() + 2};
}

TSpeedButton::ContentLayout TSpeedButton::contentLayout() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize glyph = m_glyph.isNull() ? QSize(0, 0) : m_glyph.size();
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int gap = glyph.isEmpty() || textWidth == 0 ? 0 : m_spacing;
    const int total = glyph.width() + gap + textWidth;
    // In a button 100 pixels wide, a glyph of 24, a gap of 4 and a caption of 50 make 78, so left
    // is 11 and the caption starts at 39. Content wider than the button gives a negative left and
    // runs over both sides.
    const int left = (width() - total) / 2;

    ContentLayout layout;
    if (!glyph.isEmpty())
        layout.glyph = QRect(QPoint(left, (height() - glyph.height()) / 2), glyph);
    if (textWidth > 0)
        layout.caption = QRect(left + glyph.width() + gap, (height() - metrics.height()) / 2,
                               textWidth, metrics.height());
    return layout;
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = m_flat ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const bool down = isDown() || isChecked();
    option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    if (down)
        option.state |= QStyle::State_On;
    // No focus frame: the button never has focus.
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    ContentLayout layout = contentLayout();
    if (down) {
        // The style decides how far pressed content moves; a part that is absent has a null
        // rectangle, which stays null when moved.
        const QPoint shift(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        layout.glyph.translate(shift);
        layout.caption.translate(shift);
    }
    if (!layout.glyph.isNull()) {
        const QPixmap glyph = isEnabled() ? m_glyph
                                          : style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &option);
        painter.drawPixmap(layout.glyph.topLeft(), glyph);
    }
    if (!layout.caption.isNull())
        style()->drawItemText(&painter, layout.caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              palette(), isEnabled(), text(), QPalette::ButtonText);
}

QPixmap transparentGlyph(const QPixmap &bitmap)
{
    // A null image has no bottom-left pixel to read.
    if (bitmap.isNull())
        return bitmap;
    // ARGB32 stores one QRgb per pixel, as the cast of scanLine() below needs; alpha is part of
    // the comparison with the key.
    QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(image);
}
