#pragma once

#include <QMargins>
#include <QRect>
#include <QScrollArea>
#include <QSize>

/// Windows that fit the screen they open on, whatever its size and scale: the content that may
/// not fit lies in a ScrollArea, and keepOnScreen sizes and places the window at each show.
/// Sizes are in the window system's independent pixels (Qt's logical pixels).
namespace screenfit {

/// A scroll area for a window's content: no frame, the content resized with it, and a size hint
/// of the whole content (Qt's own stops at 36 x 24 lines), so that the window is as large as its
/// content where the screen has room and scrolls where it has not. A control that takes the
/// focus (Tab, an access key, a click) is scrolled into view. The wheel scrolls the content and
/// turns a field or list only while it has the focus.
class ScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScrollArea(QWidget *content, QWidget *parent = nullptr);
    ~ScrollArea() override;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved(QWidget *now);

    QMetaObject::Connection m_focusWatch;
};

/// Where a window of size hint `hint` (at least `minimum`) goes: the client rectangle, so that
/// the client plus its frame lies inside `available`, as near the middle of `centreOn` as that
/// allows. When the height is cut the width grows by `scrollBar`, if there is room, for the
/// vertical scroll bar that then appears.
QRect fittedGeometry(QSize hint, QSize minimum, QMargins frame, const QRect &available, const QRect &centreOn,
                     int scrollBar);

/// Keeps the window (a dialog, usually) inside the available area of the screen it opens on,
/// frame included: at each show it takes its size hint, bounded by that area, and is placed on its
/// parent window's middle (or the screen's) wholly inside it. The window manager's frame is known
/// only after the window is mapped: until then the parent's frame stands for it, and the window is
/// placed again when the real one arrives, during the first moments after each show.
void keepOnScreen(QWidget *window);

} // namespace screenfit
