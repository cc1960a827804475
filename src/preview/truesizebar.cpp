#include "truesizebar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

TrueSizeBar::TrueSizeBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("trueSizeBar"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeHorCursor);
    setAccessibleName(QStringLiteral("Ölçü çubuğu"));
    setToolTip(QStringLiteral("Çubuğun sağ ucunu sürükleyin ya da ok tuşlarıyla ayarlayın (Shift ile on piksel)."));
}

double TrueSizeBar::maxLength() const
{
    return std::max(1.0, double(width() - 2 * kMargin));
}

double TrueSizeBar::snapped(double logicalPixels) const
{
    // Whole device pixels: what the ruler is matched against, and what a key press moves.
    const double dpr = devicePixelRatioF();
    const double device = std::clamp(std::round(logicalPixels * dpr), 1.0, std::floor(maxLength() * dpr));
    return device / dpr;
}

void TrueSizeBar::setLength(double logicalPixels)
{
    if (!std::isfinite(logicalPixels))
        return;
    m_wanted = logicalPixels;
    const double length = snapped(logicalPixels);
    if (length == m_length)
        return;
    m_length = length;
    update();
    emit lengthChanged(m_length);
}

void TrueSizeBar::setPreferredLength(double logicalPixels)
{
    m_preferred = logicalPixels;
    updateGeometry();
    setLength(logicalPixels);
}

void TrueSizeBar::setDivisions(int divisions)
{
    m_divisions = std::clamp(divisions, 0, 100);
    update();
}

QSize TrueSizeBar::sizeHint() const
{
    return {int(std::ceil(m_preferred)) + 2 * kMargin + kHandleHeight / 2, kHandleHeight + 24};
}

QSize TrueSizeBar::minimumSizeHint() const
{
    return {200, kHandleHeight + 24};
}

void TrueSizeBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A wider window lets a bar kept short by a narrow one grow back to the length it was asked for.
    setLength(m_wanted);
}

void TrueSizeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int mid = kHandleHeight / 2 + 4;
    const double x0 = kMargin;
    const double x1 = kMargin + m_length;
    // The rail, the bar and the start mark, square to the device pixels the ruler is read at.
    painter.fillRect(QRectF(x0, mid - 2, maxLength(), 4), palette().color(QPalette::Mid));
    painter.fillRect(QRectF(x0, mid - 6, m_length, 12), QColor(0x20, 0x60, 0xC0));
    painter.fillRect(QRectF(x0 - 1, 4, 2, kHandleHeight), Qt::black);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    for (int i = 1; i < m_divisions; ++i) {
        const double x = x0 + m_length * i / m_divisions;
        painter.drawLine(QPointF(x, mid + 6), QPointF(x, mid + (i * 2 == m_divisions ? 20 : 14)));
    }
    // The end: a thin line to read against the ruler inside a grip a finger can hold.
    const QRectF grip(x1 - kHandleHeight / 4.0, 4, kHandleHeight / 2.0, kHandleHeight);
    painter.setBrush(QColor(0xFF, 0xC0, 0x40, hasFocus() ? 200 : 140));
    painter.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Dark), 1));
    painter.drawRect(grip);
    painter.fillRect(QRectF(x1 - 1, 4, 2, kHandleHeight), Qt::black);
}

void TrueSizeBar::endAt(double x)
{
    setLength(x - kMargin);
}

void TrueSizeBar::keyPressEvent(QKeyEvent *event)
{
    const double step = (event->modifiers() & Qt::ShiftModifier ? 10.0 : 1.0) / devicePixelRatioF();
    switch (event->key()) {
    case Qt::Key_Left: setLength(m_length - step); break;
    case Qt::Key_Right: setLength(m_length + step); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TrueSizeBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    endAt(event->position().x());
    event->accept();
}

void TrueSizeBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    endAt(event->position().x());
    event->accept();
}

bool TrueSizeBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        // The first finger places the end; a second one resting on the screen changes nothing.
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!touch->points().isEmpty())
            endAt(touch->points().constFirst().position().x());
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
