/*
 * Builds a window from a Designer form and a JSON component list, ties the events named there to
 * handler slots, and keeps the window's size limits in step with its frame. LoadLayout drives the
 * stages in a fixed order: controls, font, components, references, bindings. A stage that fails
 * stops the load with its message, and m_loaded stays false until the stages have succeeded;
 * event() leaves the size limits alone until then. Once the form runs, component events reach its
 * handlers through THandlerCall.
 */
#include "form.h"

#include "application.h"
#include "bevel.h"
#include "components.h"
#include "fontmatch.h"
#include "report.h"
#include "speedbutton.h"
#include "statusbar.h"
#include "templates.h"

#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUiLoader>
#include <QWindow>

#include <functional>

namespace {

// Creates the form's own classes and hands the root element to the form being loaded, so that
// the stored window properties land on it.
class TFormLoader : public QUiLoader
{
public:
    explicit TFormLoader(TForm *form) : m_form(form) {}

    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        // QUiLoader asks for the root element first, so the first call decides whether the layout
        // belongs to this form. The name must equal that of the form's most derived class; a base
        // class name is refused as well.
        if (!m_rootTaken) {
            m_rootTaken = true;
            if (className != QLatin1String(m_form->metaObject()->className())) {
                m_wrongRoot = className;
                // The null result makes the load fail; the remembered name lets LoadLayout report
                // a class mismatch instead of a general read error.
                return nullptr;
            }
            m_form->setObjectName(name);
            return m_form;
        }
        QWidget *widget = nullptr;
        if (className == QLatin1String("TSpeedButton"))
            widget = new TSpeedButton(parent);
        else if (className == QLatin1String("TBevel"))
            widget = new TBevel(parent);
        else if (className == QLatin1String("TStatusBar"))
            widget = new TStatusBar(parent);
        else
            return QUiLoader::createWidget(className, parent, name);
        // QUiLoader's own createWidget names the widgets it makes, so these three must be named
        // here; lookups by name and the check for duplicate component names depend on it.
        widget->setObjectName(name);
        return widget;
    }

    QString wrongRoot() const { return m_wrongRoot; }

private:
    TForm *m_form;
    bool m_rootTaken = false;
    QString m_wrongRoot;
};

// Calls one handler of the form for one component's event. An error that escapes the handler
// goes to the application's default handling here, before it can unwind through Qt's own
// event delivery.
class THandlerCall : public QObject
{
    Q_OBJECT
public:
    THandlerCall(QObject *form, const QMetaMethod &handler, QObject *parent)
        : QObject(parent), m_form(form), m_handler(handler)
    {
    }

public slots:
    void Invoke(QObject *Sender)
    {
        try {
            // A direct call runs the handler inside this try block; a queued one would run later
            // from the event loop, where the catch below could not see its error.
            m_handler.invoke(m_form, Qt::DirectConnection, Q_ARG(QObject *, Sender));
        } catch (...) {
            if (TApplication *app = TApplication::instance())
                app->HandleException(std::current_exception());
            else
                throw;
        }
    }

private:
    QObject *m_form;
    QMetaMethod m_handler;
};

using ComponentFactory = std::function<QObject *(const QString &name, QObject *owner)>;

// The non-visual component classes a layout may name.
const QHash<QString, ComponentFactory> &componentFactories()
{
    static const QHash<QString, ComponentFactory> factories{
        {QStringLiteral("TTimer"), [](const QString &, QObject *owner) -> QObject * { return new TTimer(owner); }},
        {QStringLiteral("TOpenDialog"), [](const QString &, QObject *owner) -> QObject * { return new TOpenDialog(owner); }},
        {QStringLiteral("TXPManifest"), [](const QString &, QObject *owner) -> QObject * { return new TXPManifest(owner); }},
        {QStringLiteral("TfrxReport"), [](const QString &name, QObject *owner) -> QObject * {
             // A report component holds the built-in template of its own name.
             return templates::find(name) ? templates::createReport(name, owner) : nullptr;
         }},
    };
    return factories;
}

// Space a caption needs inside its control, in pixels, for the given font; true if it fits.
bool captionFits(const QWidget *control, const QFont &font)
{
    const QFontMetrics metrics(font);
    if (const auto *button = qobject_cast<const TSpeedButton *>(control))
        return button->contentWidth(metrics) <= button->width() && metrics.height() <= button->height();
    // The style reserves part of a radio button for its indicator, so the text is measured against
    // the contents rectangle, not the full width. The height is compared with the whole control.
    if (const auto *radio = qobject_cast<const QRadioButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.rect = radio->rect();
        option.text = radio->text();
        const QRect contents = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        return metrics.horizontalAdvance(radio->text()) <= contents.width()
               && metrics.height() <= radio->height();
    }
    return true;
}

} // namespace

TForm::TForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void TForm::setColor(const QString &name)
{
    // A property setter cannot report an error, so an unknown name is kept with the background
    // unchanged, and LoadLayout refuses it once the stored properties are in.
    m_color = name;
    if (name == QLatin1String("clBtnFace"))
        setBackgroundRole(QPalette::Button);
    else if (name == QLatin1String("clWindow"))
        setBackgroundRole(QPalette::Base);
}

QString TForm::LoadLayout(const QString &uiPath, const QString &componentsPath)
{
    if (m_loaded)
        return tr("%1 penceresinin düzeni zaten yüklendi.").arg(objectName());
    QFile file(uiPath);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Pencere düzeni açılamadı (%1): %2").arg(uiPath, file.errorString());
    TFormLoader loader(this);
    QWidget *root = loader.load(&file, nullptr);
    if (!loader.wrongRoot().isEmpty())
        return tr("Pencere düzeni %1 sınıfı için, bu pencere ise %2.")
            .arg(loader.wrongRoot(), QLatin1String(metaObject()->className()));
    if (root != this)
        return tr("Pencere düzeni okunamadı (%1): %2").arg(uiPath, loader.errorString());
    if (m_color != QLatin1String("clBtnFace") && m_color != QLatin1String("clWindow"))
        return tr("Bilinmeyen pencere rengi: %1").arg(m_color);

    // The order matters: the font is judged by the controls just loaded, ResolveComponents looks
    // up what CreateComponents made, and BindEvents walks over the children of both stages.
    ChooseFont();
    if (QString error = CreateComponents(componentsPath); !error.isEmpty())
        return error;
    if (QString error = ResolveComponents(); !error.isEmpty())
        return error;
    if (QString error = BindEvents(); !error.isEmpty())
        return error;

    // Set before the limits are applied, so that a resize they cause is already handled by
    // event().
    m_loaded = true;
    // A hidden widget gets its resize event only when it is shown, so the aligned controls are
    // placed here as well.
    AlignControls();
    UpdateSizeLimits();
    if (TApplication *app = TApplication::instance(); app && !app->MainForm())
        app->setMainForm(this);
    emit Create(this);
    return {};
}

void TForm::ChooseFont()
{
    // pixelSize() is -1 for a font stored in points, which is then converted with the layout's
    // resolution: 8 points at 96 per inch give 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    const QFont stored = font();
    const int pixelSize = stored.pixelSize() > 0
                              ? stored.pixelSize()
                              : qRound(stored.pointSizeF() * m_pixelsPerInch / 72.0);
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // A candidate is accepted when the captions of the form's direct children fit. isHidden() is
    // used because isVisible() is false for them until the window is shown; only controls hidden
    // on purpose are left out.
    const QFont chosen = matchStoredFont(stored.family(), pixelSize, [&](const QFont &font) {
        for (const QWidget *control : controls)
            if (!control->isHidden() && !captionFits(control, font))
                return false;
        return true;
    });
    setFont(chosen);
}

QString TForm::CreateComponents(const QString &componentsPath)
{
    QFile file(componentsPath);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Bileşen listesi açılamadı (%1): %2").arg(componentsPath, file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull())
        return tr("Bileşen listesi okunamadı (%1): %2").arg(componentsPath, parseError.errorString());
    const QJsonValue list = document.object().value(QLatin1String("components"));
    if (!list.isArray())
        return tr("Bileşen listesinde \"components\" dizisi yok (%1).").arg(componentsPath);

    for (const QJsonValue &entry : list.toArray()) {
        const QJsonObject item = entry.toObject();
        const QString className = item.value(QLatin1String("class")).toString();
        const QString name = item.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            return tr("Bileşen listesinde adı olmayan bir %1 var.").arg(className);
        if (findChild<QObject *>(name))
            return tr("%1 adlı iki bileşen var.").arg(name);
        const ComponentFactory factory = componentFactories().value(className);
        if (!factory)
            return tr("%1 bileşeninin sınıfı bilinmiyor: %2").arg(name, className);
        QObject *component = factory(name, this);
        if (!component)
            return tr("%1 bileşeni oluşturulamadı (%2).").arg(name, className);
        component->setObjectName(name);
        const QJsonObject properties = item.value(QLatin1String("properties")).toObject();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            const QByteArray property = it.key().toUtf8();
            // setProperty stores an undeclared name as a dynamic property. That is wanted for the
            // On... keys, which BindEvents reads later; for other keys it would hide a
            // misspelling, so they must exist in the class.
            const bool isEvent = property.startsWith("On");
            if (!isEvent && component->metaObject()->indexOfProperty(property) < 0)
                return tr("%1 bileşeninin %2 özelliği yok.").arg(name, it.key());
            component->setProperty(property, it.value().toVariant());
        }
    }
    return {};
}

QString TForm::BindEvents()
{
    // The list is taken before the loop, so the THandlerCall objects added as children on the way
    // are not visited themselves.
    QList<QObject *> objects{this};
    objects += findChildren<QObject *>();
    for (QObject *sender : std::as_const(objects)) {
        for (const QByteArray &property : sender->dynamicPropertyNames()) {
            if (!property.startsWith("On") || property.size() < 3)
                continue;
            const QString handler = sender->property(property).toString();
            const QString event = QString::fromLatin1(property);
            // OnClick becomes Click(QObject*), the normalised signature under which the
            // meta-object lists the signal. A bare On has been skipped above.
            const int signal = sender->metaObject()->indexOfSignal(property.mid(2) + "(QObject*)");
            if (signal < 0)
                return tr("%1 bileşeninin %2 olayı yok.").arg(sender->objectName(), event);
            const int slot = metaObject()->indexOfSlot(handler.toLatin1() + "(QObject*)");
            if (slot < 0)
                return tr("%1 olayının yöneticisi %2 pencerede yok.").arg(event, handler);
            auto *call = new THandlerCall(this, metaObject()->method(slot), sender);
            const QMetaMethod invoke = call->metaObject()->method(call->metaObject()->indexOfSlot("Invoke(QObject*)"));
            if (!connect(sender, sender->metaObject()->method(signal), call, invoke))
                return tr("%1 olayı %2 yöneticisine bağlanamadı.").arg(event, handler);
        }
    }
    return {};
}

Qt::WindowFlags TForm::WindowStyle() const
{
    Qt::WindowFlags style = windowFlags();
    // Flags that already carry the hint are returned unchanged; adding the defaults again would
    // bring back a button that was cleared earlier.
    if (!style.testFlag(Qt::CustomizeWindowHint))
        style |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                 | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    return style;
}

void TForm::SetWindowStyle(Qt::WindowFlags style)
{
    // setWindowFlags hides the window and may create its native window anew, so equal flags are
    // left alone. Otherwise position and visibility are saved first and restored afterwards.
    if (style == windowFlags())
        return;
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    setWindowFlags(style);
    move(position);
    if (wasVisible)
        show();
}

QSize TForm::clientSizeFor(const QSize &outer, const QMargins &frame)
{
    // QWIDGETSIZE_MAX means no limit and passes through, as subtracting the frame would turn it
    // into a real one. A 400 x 300 outer size with margins of 8 left, right and bottom and 30 on
    // top leaves 384 x 262; an outer 0 stays 0 instead of going negative.
    auto clientExtent = [](int outerExtent, int frameExtent) {
        if (outerExtent >= QWIDGETSIZE_MAX)
            return QWIDGETSIZE_MAX;
        return qMax(0, outerExtent - frameExtent);
    };
    return {clientExtent(outer.width(), frame.left() + frame.right()),
            clientExtent(outer.height(), frame.top() + frame.bottom())};
}

QMargins TForm::frameMargins() const
{
    const QWindow *window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

QSize TForm::toLayoutPixels(const QSize &screenPixels) const
{
    const qreal ratio = devicePixelRatioF();
    const auto extent = [ratio](int pixels) {
        return pixels >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : qRound(pixels / ratio);
    };
    return {extent(screenPixels.width()), extent(screenPixels.height())};
}

void TForm::WMGetMinMaxInfo(TWMGetMinMaxInfo &)
{
}

void TForm::UpdateSizeLimits()
{
    // Both track sizes start without a limit, so an override may set one and leave the other. The
    // record lives on this stack frame, and the pointer to it must not outlive the call.
    MINMAXINFO info;
    info.ptMinTrackSize = QSize(0, 0);
    info.ptMaxTrackSize = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    TWMGetMinMaxInfo message;
    message.MinMaxInfo = &info;
    WMGetMinMaxInfo(message);

    // The limits are screen pixels; Qt lays out in pixels scaled by the device pixel ratio, as
    // are the frame margins.
    const QMargins frame = frameMargins();
    const QSize minimum = clientSizeFor(toLayoutPixels(info.ptMinTrackSize), frame);
    const QSize maximum = clientSizeFor(toLayoutPixels(info.ptMaxTrackSize), frame);
    // A new limit can resize the window and lead back here through event(); leaving equal limits
    // alone lets that settle.
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (maximumSize() != maximum)
        setMaximumSize(maximum);
}

void TForm::AlignControls()
{
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->property("Align").toString() == QLatin1String("alBottom"))
            control->setGeometry(0, height() - control->height(), width(), control->height());
    }
}

bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (!m_loaded)
        return handled;
    switch (event->type()) {
    // The window manager's frame is known only some time after the window is shown; it shows
    // up with the next move or resize, so the limits are redone on each of them.
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WinIdChange:
    case QEvent::PlatformSurface:
    case QEvent::WindowStateChange:
    // Another screen can have another device pixel ratio, which changes the limits in layout
    // pixels.
    case QEvent::ScreenChangeInternal:
        UpdateSizeLimits();
        break;
    default:
        break;
    }
    return handled;
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AlignControls();
}

void TForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    TApplication *app = TApplication::instance();
    // An ignored close event leaves the program running, and closing a form other than the main
    // one does not quit.
    if (event->isAccepted() && app && app->MainForm() == this)
        QCoreApplication::quit();
}

#include "form.moc"
