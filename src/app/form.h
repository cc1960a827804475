#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

/// The size limits a window reports when the window system asks for them. All sizes are outer
/// sizes in screen pixels, frame and caption included.
struct MINMAXINFO
{
    QSize ptMaxSize;       ///< outer size when maximised
    QPoint ptMaxPosition;  ///< top-left corner of the frame when maximised, screen pixels
    QSize ptMinTrackSize;  ///< smallest outer size the window may take
    QSize ptMaxTrackSize;  ///< largest outer size the window may take
};

/// The window system's request for a window's size limits, with the record to fill in.
struct TWMGetMinMaxInfo
{
    MINMAXINFO *MinMaxInfo = nullptr;
    long Result = 0;
};

/// A window built from its stored layout: a Designer form (.ui) with the controls in stored
/// order, then a list of non-visual components (JSON). Every dynamic property "On<Event>" names
/// a handler slot "Handler(QObject *Sender)" of the form, which is bound to the component's
/// signal "<Event>(QObject *Sender)" when the layout is loaded. The form keeps its outer size
/// within the limits that WMGetMinMaxInfo gives, whatever frame the window manager draws.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString Color READ Color WRITE setColor)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE setPixelsPerInch)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
public:
    explicit TForm(QWidget *parent = nullptr);

    /// Builds the form from the Designer form at uiPath and the component list at
    /// componentsPath, binds the handlers, then raises Create. Returns an empty string, or a
    /// Turkish message saying what is wrong with the layout.
    QString LoadLayout(const QString &uiPath, const QString &componentsPath);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    /// A colour name of the platform ("clBtnFace", "clWindow"); the window's background.
    QString Color() const { return m_color; }
    void setColor(const QString &name);

    /// Position of the window's frame on the screen, pixels. (Qt's form loader takes only
    /// the size of a window from its stored geometry.)
    int Left() const { return pos().x(); }
    void setLeft(int left) { move(left, pos().y()); }
    int Top() const { return pos().y(); }
    void setTop(int top) { move(pos().x(), top); }

    /// The screen resolution the layout was made for; converts the stored font's points.
    int PixelsPerInch() const { return m_pixelsPerInch; }
    void setPixelsPerInch(int ppi) { m_pixelsPerInch = ppi; }

    /// The window's flags with the default decorations spelled out, so that one of them can
    /// be cleared: title, system menu, minimise, maximise and close.
    Qt::WindowFlags WindowStyle() const;
    void SetWindowStyle(Qt::WindowFlags style);

    /// Client-area limits for outer limits and the frame's margins; layout pixels.
    static QSize clientSizeFor(const QSize &outer, const QMargins &frame);

    /// Screen pixels (as the size limits are given) in Qt's layout pixels on this window's screen.
    QSize toLayoutPixels(const QSize &screenPixels) const;

    /// The frame margins the window manager draws around the client area (0 before framing).
    QMargins frameMargins() const;

signals:
    /// Raised once, when the whole layout has been loaded.
    void Create(QObject *Sender);

protected:
    /// Fills the size-limit record; the default leaves the platform's limits as they are.
    virtual void WMGetMinMaxInfo(TWMGetMinMaxInfo &Message);

    /// Called after loading, before Create: a derived form picks up its component references.
    /// Returns an empty string, or a Turkish message naming what is missing.
    virtual QString ResolveComponents() { return {}; }

    /// A component of the form by name and class; null if there is none of that class.
    template <typename T>
    T *Component(const QString &name) const { return findChild<T *>(name); }

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString CreateComponents(const QString &componentsPath);
    QString BindEvents();
    void ChooseFont();
    void AlignControls();
    void UpdateSizeLimits();

    QString m_color = QStringLiteral("clBtnFace");
    int m_pixelsPerInch = 96;
    bool m_loaded = false;
};
