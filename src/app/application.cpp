/*
 * Handles start-up resources, error reporting and message boxes for the whole program. An
 * exception leaving an event handler is caught in notify, worded by handleException and shown by
 * showError through messageBox. The caption of those error boxes is m_title, which initialize
 * derives from the executable's name, so initialize belongs before the event loop.
 */
#include "application.h"

#include "qttranslation.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include <new>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

Application *Application::instance()
{
    // Gives null when no application object exists or when it is of another class.
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::initialize()
{
    QStringList problems;
    if (const QString error = installQtTurkishTranslation(*this); !error.isEmpty())
        problems << error;
    // Not applicationDisplayName: on X11 Qt would append it to every window title.
    m_title = applicationTitleFromPath(applicationFilePath());
    const QIcon icon = programIcon();
    if (icon.isNull())
        problems << tr("Program simgesi okunamadı.");
    else
        setWindowIcon(icon);
    return problems.join(QLatin1Char('\n'));
}

void Application::handleException(const std::exception_ptr &error)
{
    QString message;
    try {
        // Rethrowing recovers the exception's type; the pointer must not be null. bad_alloc
        // derives from std::exception, so its handler has to come first.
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
    // With no active window and no visible main window the owner stays null, and the box opens
    // without a parent.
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
        // Reports the event as handled; the exception must not unwind through Qt's event loop.
        return true;
    }
}

QString applicationTitleFromPath(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // Cuts at the first dot, not the last: "NOKTAVAN.1.EXE" gives "NOKTAVAN", then "Noktavan"
    // below. The first character keeps its case, and a name starting with a dot gives an empty
    // title.
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 128}) {
        // The format named and no guessing: a reader left to guess asks every image plugin,
        // which loads them all.
        QImageReader reader(QStringLiteral(":/icons/mainicon-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        // An unreadable size is left out, so the icon is null only if all four fail.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QString messageBoxLines(const QString &text)
{
    QString lines = text;
    // Pairs go first; otherwise "\r\n" would end up as two line breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

void messageBox(QWidget *owner, const QString &text, const QString &caption, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, messageBoxLines(text), QMessageBox::Ok, owner);
    // Markup characters in a message, such as an exception's text, are shown as written.
    box.setTextFormat(Qt::PlainText);
    // The box belongs to the application: no other window takes input while it is open.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
