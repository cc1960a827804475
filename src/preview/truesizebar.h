#pragma once

#include <QWidget>

/// The bar a teacher matches to a ruler held against the screen: it starts at a fixed mark near
/// the left edge and ends at a handle that follows the mouse, a finger or a pen, and the arrow keys
/// (one device pixel a press, ten with Shift). Its length is in logical pixels, kept to whole device
/// pixels, from 1 device pixel up to the room the widget has.
class TrueSizeBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMargin = 16;        ///< logical px left of the bar's start and right of its longest end
    static constexpr int kHandleHeight = 56;  ///< logical px: a touch target

    explicit TrueSizeBar(QWidget *parent = nullptr);

    /// The bar's length in logical pixels (a whole number of device pixels).
    double length() const { return m_length; }
    /// Sets the length, kept within what fits; emits lengthChanged when it changes.
    void setLength(double logicalPixels);
    /// The longest bar the widget has room for, logical px.
    double maxLength() const;
    /// Where the bar starts, in the widget's logical pixels: the ruler's 0 goes there.
    int startX() const { return kMargin; }
    /// Ticks drawn along the bar, so many equal parts (the chosen length's centimetres); 0 for none.
    void setDivisions(int divisions);
    /// The length the bar was made to show before any room was known.
    void setPreferredLength(double logicalPixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void lengthChanged(double logicalPixels);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void endAt(double x);
    double snapped(double logicalPixels) const;

    double m_length = 0;
    double m_wanted = 378;   // the length last asked for, kept while the widget has no room for it
    double m_preferred = 378;
    int m_divisions = 10;
};
