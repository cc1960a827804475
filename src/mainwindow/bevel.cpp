/*
 * Turns the stored shape and style into one-pixel lines in two palette colours: the setters store
 * a value and request a repaint, and paintEvent works everything out afresh from both fields and
 * the current size.
 */
#include "bevel.h"

#include <QPainter>

TBevel::TBevel(QWidget *parent)
    : QWidget(parent)
{
    // Clicks pass to the widget beneath, so a box may lie over other controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::setShape(BevelShape shape)
{
    m_shape = shape;
    update();
}

void TBevel::setStyle(BevelStyle style)
{
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent *)
{
    if (m_shape == bsSpacer)
        return;
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor first = m_style == bsLowered ? shadow : highlight;
    const QColor second = m_style == bsLowered ? highlight : shadow;
    const int right = width() - 1;
    const int bottom = height() - 1;
    switch (m_shape) {
    case bsBox:
        painter.setPen(first);
        painter.drawLine(0, bottom, 0, 0);
        painter.drawLine(0, 0, right, 0);
        // The second colour goes last and so owns the top-right and bottom-left corner pixels,
        // which both pairs of edges cover.
        painter.setPen(second);
        painter.drawLine(right, 0, right, bottom);
        painter.drawLine(right, bottom, 0, bottom);
        break;
    case bsTopLine:
        painter.setPen(first);
        painter.drawLine(0, 0, right, 0);
        // At a height of 1, bottom is 0 and there is no row for the second line.
        if (bottom > 0) {
            painter.setPen(second);
            painter.drawLine(0, 1, right, 1);
        }
        break;
    case bsBottomLine:
        painter.setPen(second);
        painter.drawLine(0, bottom, right, bottom);
        if (bottom > 0) {
            painter.setPen(first);
            painter.drawLine(0, bottom - 1, right, bottom - 1);
        }
        break;
    case bsSpacer:
        break;
    }
}
