#include "Unit1.h"

#include "application.h"
#include "components.h"
#include "fontmatch.h"
#include "glyphs.h"
#include "preparedfile.h"
#include "recoverystore.h"
#include "report.h"
#include "templates.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QWindow>

// The icon's images are resources of a static library: without a reference by name the
// linker would drop them.
static void initAppResources()
{
    Q_INIT_RESOURCE(noktavan);
}

namespace {

// True if the control's caption fits inside it in the given font.
bool captionFits(const QWidget *control, const QFont &font)
{
    const QFontMetrics metrics(font);
    if (const auto *button = qobject_cast<const TSpeedButton *>(control))
        return button->contentWidth(metrics) <= button->width() && metrics.height() <= button->height();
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

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window), Ui::Form1()
{
    initAppResources();
    setupUi(this);
    m_storedFont = font();
    SpeedButton1->setGlyph(storedGlyph(QStringLiteral("kapat")));
    SpeedButton2->setGlyph(storedGlyph(QStringLiteral("hakkinda")));
    SpeedButton3->setGlyph(storedGlyph(QStringLiteral("goster")));
    setBackgroundRole(QPalette::Button);
    describeForScreenReaders();
    move(kPosition);
    // The stored face is matched to the installed ones when the window is first exposed (see
    // eventFilter), as Qt's own controls resolve their fonts at their first paint.
    createComponents();
    bindHandlers();
    alignStatusBar();
    updateSizeLimits();
    m_built = true;
    if (Application *app = Application::instance(); app && !app->mainWindow())
        app->setMainWindow(this);
    FormCreate(this);
}

void TForm1::createComponents()
{
    XPManifest1 = new TXPManifest(this);
    XPManifest1->setObjectName(QStringLiteral("XPManifest1"));
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setEnabled(true);
    frxReport1 = templates::createReport(QStringLiteral("frxReport1"), this);
    frxReport2 = templates::createReport(QStringLiteral("frxReport2"), this);
    frxReport4 = templates::createReport(QStringLiteral("frxReport4"), this);
    frxReport5 = templates::createReport(QStringLiteral("frxReport5"), this);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFilter(QStringLiteral("Text|*.txt|Document|*.doc|Exel|*.xls|Web|*.htm|Tüm Dosyalar|*.*"));
    frxReport3 = templates::createReport(QStringLiteral("frxReport3"), this);
}

void TForm1::describeForScreenReaders()
{
    // The blank-page button has no caption of its own; the others are named by their captions.
    const struct
    {
        TSpeedButton *button;
        QString name, description;
    } buttons[] = {
        {SpeedButton1, SpeedButton1->text(), QStringLiteral("Programı kapatır.")},
        {SpeedButton2, SpeedButton2->text(), QStringLiteral("Program hakkında bilgi verir.")},
        {SpeedButton3, SpeedButton3->text(),
         QStringLiteral("Seçili noktalı kâğıdı önizlemede gösterir; Enter tuşu da gösterir.")},
        {SpeedButton4, QStringLiteral("Boş sayfa"), QStringLiteral("Boş sayfayı önizlemede gösterir.")},
    };
    for (const auto &[button, name, description] : buttons) {
        button->setAccessibleName(name);
        button->setAccessibleDescription(description);
    }
}

void TForm1::bindHandlers()
{
    // An error that escapes a handler goes to the application's error box here, before it can
    // unwind through Qt's own event delivery.
    const auto guarded = [this](void (TForm1::*handler)(QObject *)) {
        return [this, handler](QObject *sender) {
            try {
                (this->*handler)(sender);
            } catch (...) {
                if (Application *app = Application::instance())
                    app->handleException(std::current_exception());
                else
                    throw;
            }
        };
    };
    connect(SpeedButton1, &TSpeedButton::Click, this, guarded(&TForm1::SpeedButton1Click));
    connect(SpeedButton2, &TSpeedButton::Click, this, guarded(&TForm1::SpeedButton2Click));
    connect(SpeedButton3, &TSpeedButton::Click, this, guarded(&TForm1::SpeedButton3Click));
    connect(SpeedButton4, &TSpeedButton::Click, this, guarded(&TForm1::SpeedButton4Click));
    connect(Timer1, &TTimer::Timer, this, guarded(&TForm1::Timer1Timer));
}

void TForm1::chooseFont()
{
    // Finding the installed faces starts the font configuration, some ten milliseconds; the
    // window is on the screen while it runs, and paints once it is done.
    m_fontRatio = devicePixelRatioF();
    const QFont &stored = m_storedFont;
    const int pixelSize = stored.pixelSize() > 0 ? stored.pixelSize()
                                                 : qRound(stored.pointSizeF() * kPixelsPerInch / 72.0);
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QStringList captions;
    for (const QWidget *control : controls)
        if (const auto *button = qobject_cast<const QAbstractButton *>(control); button && !button->isHidden())
            captions << button->text();
    const auto fits = [&controls](const QFont &font) {
        for (const QWidget *control : controls)
            if (!control->isHidden() && !captionFits(control, font))
                return false;
        return true;
    };
    setFont(matchStoredFont(stored.family(), pixelSize, m_fontRatio, captions.join(QLatin1Char(' ')), fits));
}

void TForm1::SetPreviewHost(PreviewHost *host)
{
    for (TfrxReport *report : {frxReport1, frxReport2, frxReport3, frxReport4, frxReport5})
        report->setPreviewHost(host);
}

void TForm1::SpeedButton3Click(QObject *)
{
    // Each test on its own: a show returns only when its preview has closed.
    if (RadioButton1->isChecked())
        frxReport1->ShowReport(true);
    if (RadioButton2->isChecked())
        frxReport2->ShowReport(true);
    if (RadioButton3->isChecked())
        frxReport3->ShowReport(true);
    if (RadioButton4->isChecked())
        frxReport4->ShowReport(true);
}

void TForm1::SpeedButton1Click(QObject *)
{
    close();
}

void TForm1::SpeedButton2Click(QObject *)
{
    messageBox(this, QStringLiteral("Noktavan geliştiricileri\rMatematik Eğitimi Bölümü\rKasım 2004"),
               QStringLiteral("Hakkında..."), QMessageBox::Question);
}

void TForm1::Timer1Timer(QObject *)
{
    const QString caption = windowTitle();
    setWindowTitle(caption.mid(1) + caption.left(1));
}

void TForm1::FormCreate(QObject *)
{
    // The default decorations spelled out, so that the maximise box alone can be left off.
    Qt::WindowFlags style = windowFlags();
    if (!style.testFlag(Qt::CustomizeWindowHint))
        style |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                 | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    const QPoint position = pos();
    const bool wasVisible = isVisible();
    setWindowFlags(style & ~Qt::WindowMaximizeButtonHint);
    move(position);
    if (wasVisible)
        show();
    RadioButton1->setChecked(true);
}

void TForm1::SpeedButton4Click(QObject *)
{
    // A confirmed path stays in OpenDialog1->FileName(); the file is neither opened nor run.
    OpenDialog1->Execute();
    frxReport5->ShowReport(true);
}

void TForm1::OfferRecovery(const RecoveryStore &store)
{
    for (const QString &path : store.orphans()) {
        const QDateTime when = QFileInfo(path).lastModified();
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kaydedilmemiş sayfalar"), QStringLiteral("Kaydedilmemiş sayfalar bulundu."),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("recoveryOfferBox"));
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(QStringLiteral("Noktavan %1 tarihinde önizlemedeki değişiklikler kaydedilmeden kapandı. "
                                              "Sayfaları geri yüklemek ister misiniz? Silerseniz kaybolurlar.")
                                   .arg(QLocale().toString(when, QStringLiteral("d MMMM yyyy HH:mm"))));
        QPushButton *restore = box.addButton(QStringLiteral("&Geri yükle"), QMessageBox::AcceptRole);
        QPushButton *discard = box.addButton(QStringLiteral("&Sil"), QMessageBox::DestructiveRole);
        restore->setObjectName(QStringLiteral("restoreButton"));
        discard->setObjectName(QStringLiteral("discardButton"));
        box.setDefaultButton(restore);
        box.exec();
        if (box.clickedButton() == discard) {
            RecoveryStore::discard(path);
            continue;
        }
        if (box.clickedButton() != restore)
            continue;   // Esc: asked again at the next start
        Result<std::vector<PreparedPage>> pages = RecoveryStore::read(path);
        // A copy that cannot be read never will be: said once, then given up.
        RecoveryStore::discard(path);
        if (!pages) {
            QMessageBox failed(QMessageBox::Warning, QStringLiteral("Noktavan"),
                               QStringLiteral("Kaydedilmemiş sayfalar geri yüklenemedi: kopyaları bozuk."),
                               QMessageBox::Ok, this);
            failed.setObjectName(QStringLiteral("recoveryFailedBox"));
            failed.setTextFormat(Qt::PlainText);
            failed.setInformativeText(preparedfile::summaryOf(pages.error()) + QLatin1Char('\n')
                                      + preparedfile::detailOf(pages.error()));
            if (auto *label = failed.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
                label->setTextFormat(Qt::PlainText);
            failed.exec();
            continue;
        }
        try {
            if (PreviewHost *host = frxReport1->previewHost())
                host->runRecoveredPreview(*frxReport1, std::move(pages).value());
        } catch (...) {
            if (Application *app = Application::instance())
                app->handleException(std::current_exception());
            else
                throw;
        }
    }
}

OuterSizeLimits TForm1::WMGetMinMaxInfo() const
{
    return {kOuterSize, kOuterSize};
}

QSize TForm1::clientSizeFor(const QSize &outer, const QMargins &frame)
{
    auto clientExtent = [](int outerExtent, int frameExtent) {
        if (outerExtent >= QWIDGETSIZE_MAX)
            return QWIDGETSIZE_MAX;
        return qMax(0, outerExtent - frameExtent);
    };
    return {clientExtent(outer.width(), frame.left() + frame.right()),
            clientExtent(outer.height(), frame.top() + frame.bottom())};
}

QMargins TForm1::frameMargins() const
{
    const QWindow *window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void TForm1::updateSizeLimits()
{
    // Limits and frame margins are both layout pixels: on a scaled screen the window takes the
    // limits times the scale in device pixels, as the controls' stored places do.
    const OuterSizeLimits limits = WMGetMinMaxInfo();
    const QMargins frame = frameMargins();
    const QSize minimum = clientSizeFor(limits.minimum, frame);
    const QSize maximum = clientSizeFor(limits.maximum, frame);
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (maximumSize() != maximum)
        setMaximumSize(maximum);
}

void TForm1::alignStatusBar()
{
    StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    // The window manager's frame is known only some time after the window is shown; it shows
    // up with the next move or resize, so the limits are redone on each of them. On a screen
    // of another scale the face chosen may no longer draw right.
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WinIdChange:
    case QEvent::PlatformSurface:
    case QEvent::WindowStateChange:
    case QEvent::ScreenChangeInternal:
        if (m_built) {
            if (m_fontRatio > 0 && !qFuzzyCompare(devicePixelRatioF(), m_fontRatio))
                chooseFont();
            updateSizeLimits();
        }
        break;
    default:
        break;
    }
    // The native window exists from here on; its first exposure comes before any paint.
    if (event->type() == QEvent::Show && m_fontRatio == 0 && windowHandle())
        windowHandle()->installEventFilter(this);
    return handled;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && m_fontRatio == 0) {
        watched->removeEventFilter(this);
        chooseFont();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // A held key would open the preview again each time the last one closes.
        if (!event->isAutoRepeat())
            SpeedButton3->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_built)
        alignStatusBar();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Application *app = Application::instance();
    if (event->isAccepted() && app && app->mainWindow() == this)
        QCoreApplication::quit();
}
