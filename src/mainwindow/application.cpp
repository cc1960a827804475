/*
 * Extends QApplication with start-up setup and a last stop for exceptions, and adds free functions
 * for message boxes, icon loading and command-line checks. Start-up problems are gathered as text
 * and returned, so a missing translation or icon does not end the setup. An exception that leaves
 * an event handler is caught in notify, turned into a message by handleException and shown by
 * showError, whose caption is the title that initialize stores. The command-line functions use
 * only their parameters and return their answer as text, leaving the output to the caller.
 */
#include "application.h"

#include "qttranslation.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <png.h>

#include <new>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

// Null when no application object exists or when it is of another class, so callers have to test
// the result.
Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

// Returns one problem per line, or an empty string when everything loaded.
QString Application::initialize()
{
    QStringList problems;
    useTurkishLocale();
    if (const QString error = installQtTurkishTranslation(*this); !error.isEmpty())
        problems << error;
    // Not applicationDisplayName: on X11 Qt would append it to every window title.
    m_title = applicationTitleFromPath(applicationFilePath());
    const QIcon icon = programIcon();
    if (icon.isNull())
        problems << tr("Program simgesi okunamadı.");
    else
        setWindowIcon(icon);
    // Lets a Wayland compositor find the menu entry (and its icon) for our windows.
    setDesktopFileName(QLatin1String(kApplicationId));
    return problems.join(QLatin1Char('\n'));
}

// Rethrows the stored exception to sort it by type, so error must not be null. The bad_alloc
// branch has to stay ahead of std::exception, its base class, or it would never be reached.
void Application::handleException(const std::exception_ptr &error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        message = tr("Bellek yetersiz.");   // what() would be the library's English
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = tr("Beklenmeyen bir hata oluştu.");
    }
    showError(message);
}

void Application::showError(const QString &message)
{
    // With no active window the box falls back to the main window, but only a visible one;
    // otherwise it has no owner.
    QWidget *owner = activeWindow();
    if (!owner && m_mainWindow && m_mainWindow->isVisible())
        owner = m_mainWindow;
    messageBox(owner, message, m_title, QMessageBox::Critical);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        // The event counts as handled, and the event loop carries on after the box is closed.
        return true;
    }
}

// Cuts at the first dot, not the last, and lowers all but the first character, which keeps its
// case: "/opt/NOKTAVAN.bin.x" gives "Noktavan". A name that starts with a dot gives an empty
// title.
QString applicationTitleFromPath(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

// Returns a null image on any failure. libpng reads from data's own buffer until the finish call,
// so the bytes must stay alive and unchanged up to there.
QImage readPng(const QByteArray &data)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), size_t(data.size())))
        return {};
    // B, G, R, A bytes are QImage's ARGB32 on a little-endian machine, A, R, G, B on a big one.
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
    if (image.isNull()
        || !png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr)) {
        // When the image could not be allocated, the finish call never ran, and the read state is
        // still held and must be released here.
        png_image_free(&png);
        return {};
    }
    return image;
}

// A size that is missing or unreadable is skipped; the icon is null only if none of them loads.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 128}) {
        QFile file(QStringLiteral(":/icons/mainicon-%1.png").arg(size));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QImage image = readPng(file.readAll());
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QString messageBoxLines(const QString &text)
{
    QString lines = text;
    // Pairs go first: replacing lone returns before them would turn "\r\n" into two line breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

void messageBox(QWidget *owner, const QString &text, const QString &caption, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, messageBoxLines(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // The box belongs to the application: no other window takes input while it is open.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// The first recognised argument decides and others are passed over; nullopt means there is nothing
// to answer.
std::optional<QString> commandLineAnswer(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--version"))
            return QStringLiteral("noktavan %1\n").arg(QLatin1String(NOKTAVAN_VERSION));
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return QStringLiteral(
                "Kullanım: noktavan [--help | --version]\n"
                "\n"
                "Matematik dersleri için noktalı kâğıdı (kare, izometrik, koordinat eksenli)\n"
                "ekranda gösterir ve yazdırır. Pencerede bir tür seçip \"Göster!\" düğmesine\n"
                "basın; sayfa baskı önizlemesinde açılır, oradan yazdırılır ya da kaydedilir.\n"
                "\n"
                "Seçenekler:\n"
                "  -h, --help   bu yardımı gösterir\n"
                "  --version    sürüm numarasını gösterir\n"
                "\n"
                "Pencere açmadan dosyaya yazmak ya da yazdırmak için: noktavan-export --help\n"
                "Ayrıntılar: man noktavan\n");
    }
    return std::nullopt;
}

QStringList commandLineArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// An empty result means a display can be tried. A variable that is set but empty counts as unset,
// so DISPLAY="" alone still gives the message.
QString missingDisplayMessage(const QStringList &arguments, const QProcessEnvironment &environment)
{
    if (arguments.contains(QLatin1String("-platform")) || arguments.contains(QLatin1String("--platform")))
        return {};
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        if (!environment.value(QLatin1String(name)).isEmpty())
            return {};
    return QStringLiteral("Pencerenin açılacağı bir ekran yok: DISPLAY (ya da WAYLAND_DISPLAY) ayarlı değil.\n"
                          "Noktavan'ı masaüstünden başlatın. Pencere açmadan dosyaya yazmak ya da "
                          "yazdırmak için: noktavan-export --help");
}
