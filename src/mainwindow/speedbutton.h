#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QRect>

class QFontMetrics;

/// A raised push button drawn with a glyph to the left of its caption, the two centred
/// together. It never takes keyboard focus and its caption has no access key: it is pressed
/// with the mouse only. Clicks raise Click.
class TSpeedButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE setGlyph)
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)
    Q_PROPERTY(bool Flat READ Flat WRITE setFlat)
public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    /// The glyph as drawn: the stored bitmap with every pixel of its bottom-left pixel's
    /// colour made transparent.
    QPixmap Glyph() const { return m_glyph; }
    void setGlyph(const QPixmap &bitmap);

    /// Pixels between glyph and caption.
    int Spacing() const { return m_spacing; }
    void setSpacing(int pixels);

    bool Flat() const { return m_flat; }
    void setFlat(bool flat);

    /// Where glyph and caption go in the button when it is up, in widget pixels; a null rect
    /// for a part the button does not have.
    struct ContentLayout
    {
        QRect glyph;
        QRect caption;
    };
    ContentLayout contentLayout() const;

    /// Width that glyph, spacing, caption and the button's border need in this font, pixels.
    int contentWidth(const QFontMetrics &metrics) const;

    QSize sizeHint() const override;

signals:
    void Click(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int borderWidth() const;

    QPixmap m_glyph;
    int m_spacing = 4;
    bool m_flat = false;
};

/// The bitmap with the colour of its bottom-left pixel made transparent.
QPixmap transparentGlyph(const QPixmap &bitmap);
