#include "screenfit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace screenfit {

ScrollArea::ScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("screenFitScrollArea"));
    setFrameShape(QFrame::NoFrame);
    // Not a stop of its own for Tab: the controls inside are, and each is scrolled into view.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(content);
    // The viewport shows the window's own background, not a list's.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    // The wheel scrolls the content; it turns a field or a list only once that has the focus, so
    // that scrolling past a field never changes it.
    for (QWidget *control : content->findChildren<QWidget *>()) {
        if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
            control->setFocusPolicy(Qt::StrongFocus);
            control->installEventFilter(this);
        }
    }
}

ScrollArea::~ScrollArea()
{
    // A window torn down while shown moves the focus as its children go, after this class is gone
    // but before QObject would drop the connection.
    disconnect(m_focusWatch);
}

bool ScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::Wheel && control && widget() && widget()->isAncestorOf(control) && !control->hasFocus()) {
        QCoreApplication::sendEvent(verticalScrollBar(), event);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

QSize ScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    QSize size(frame, frame);
    if (widget())
        size += widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return size;
}

void ScrollArea::focusMoved(QWidget *now)
{
    if (now && widget() && widget()->isAncestorOf(now))
        ensureWidgetVisible(now, 8, 8);
}

QRect fittedGeometry(QSize hint, QSize minimum, QMargins frame, const QRect &available, const QRect &centreOn,
                     int scrollBar)
{
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    QSize size = hint.expandedTo(minimum);
    if (size.height() > room.height())
        size.setWidth(size.width() + scrollBar);
    size = size.boundedTo(room);

    const QPoint middle = centreOn.isValid() ? centreOn.center() : available.center();
    const int left = available.left() + frame.left();
    const int top = available.top() + frame.top();
    const int x = std::clamp(middle.x() - size.width() / 2, left, left + room.width() - size.width());
    const int y = std::clamp(middle.y() - size.height() / 2, top, top + room.height() - size.height());
    return QRect(QPoint(x, y), size);
}

namespace {

QMargins frameOf(const QWidget *window)
{
    if (!window || !window->isVisible())
        return {};
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool hasFrame(const QMargins &margins)
{
    return margins.left() > 0 || margins.top() > 0 || margins.right() > 0 || margins.bottom() > 0;
}

// Sizes and places its window at each show, and again while the window manager frames it.
class Keeper : public QObject
{
public:
    explicit Keeper(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) {
                place(true);
                m_settling.start();
                // The frame may arrive without a move (a window manager that only reparents).
                for (int ms : {100, 400, 1000})
                    QTimer::singleShot(ms, this, [this] { placeAgain(); });
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            placeAgain();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QScreen *screen() const
    {
        QWidget *parent = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
        if (parent && parent->isVisible() && parent->screen())
            return parent->screen();
        if (m_window->screen())
            return m_window->screen();
        return QGuiApplication::primaryScreen();
    }

    QMargins frame() const
    {
        const QMargins own = frameOf(m_window);
        if (hasFrame(own))
            return own;
        const QMargins parents = frameOf(m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr);
        if (hasFrame(parents))
            return parents;
        // Before the first frame is known: room for a usual title bar and border.
        return QMargins(8, 32, 8, 8);
    }

    void place(bool resize)
    {
        QScreen *screen = this->screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        QWidget *parent = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
        const QRect centreOn = parent && parent->isVisible() ? parent->frameGeometry() : available;
        // A size the window was given before it was shown (or had when last shown) is the one it wants.
        const QSize hint = resize && !m_window->testAttribute(Qt::WA_Resized) ? m_window->sizeHint() : m_window->size();
        const int scrollBar = resize ? m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_window) : 0;
        const QMargins margins = frame();
        const QRect fitted = fittedGeometry(hint, m_window->minimumSize(), margins, available,
                                            resize ? centreOn : m_window->geometry(), scrollBar);
        m_placing = true;
        if (fitted.size() != m_window->size())
            m_window->resize(fitted.size());
        // A window's position is its frame's.
        m_window->move(fitted.topLeft() - QPoint(margins.left(), margins.top()));
        m_placing = false;
    }

    // Once the window is shown: only while it settles, and only when its frame leaves the screen.
    void placeAgain()
    {
        if (m_placing || !m_window->isVisible() || !m_settling.isValid() || m_settling.elapsed() > 1500)
            return;
        QScreen *screen = this->screen();
        if (!screen || screen->availableGeometry().contains(m_window->frameGeometry()))
            return;
        place(false);
    }

    QPointer<QWidget> m_window;
    QElapsedTimer m_settling;
    bool m_placing = false;
};

} // namespace

void keepOnScreen(QWidget *window)
{
    new Keeper(window);
}

} // namespace screenfit
