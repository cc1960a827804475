#pragma once

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>

#include <exception>
#include <optional>

/// The application object: its title, its icon, the main window, and the default handling of
/// errors that escape an event handler (a modal error box, then the program goes on).
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    /// The running Application, or null when the application object is a plain QApplication.
    static Application *instance();

    /// Makes Turkish the default locale, loads Qt's Turkish texts, takes the title from the executable's file name and sets the
    /// program icon. Returns an empty string, or a Turkish message when a part failed (the
    /// program still runs, with Qt's English texts or without an icon).
    QString initialize();

    /// The title shown where the application itself is named (the error box).
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    /// The first main window created; closing it ends the message loop.
    QWidget *mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget *window) { m_mainWindow = window; }

    /// The default error handling: a modal box with the error's message, titled with title(),
    /// an error icon and one OK button. Afterwards the program goes on.
    void handleException(const std::exception_ptr &error);
    void showError(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString m_title;
    QPointer<QWidget> m_mainWindow;
};

/// The title for an executable: its file name without the folder, cut at the first full stop,
/// every letter after the first in lower case ("/opt/x/NOKTA.VAN.exe" gives "Nokta").
QString applicationTitleFromPath(const QString &executablePath);

/// The program icon from its PNG images in the resources (16, 32, 48 and 128 px). A null icon
/// if none can be read.
QIcon programIcon();

/// A PNG file's image as ARGB32, read with libpng (which Qt Gui loads anyway): unlike Qt's image
/// reader it needs no scan of the image-format plugins at start-up. A null image if data is not
/// a readable PNG.
QImage readPng(const QByteArray &data);

/// Message text as shown in a box: "\r\n", "\r" and "\n" each end a line.
QString messageBoxLines(const QString &text);

/// A modal message box with one OK button over owner (may be null), application-modal. Text
/// lines may be separated by "\r", "\n" or "\r\n".
void messageBox(QWidget *owner, const QString &text, const QString &caption, QMessageBox::Icon icon);

/// The program's reply to "--help" / "-h" or "--version" anywhere in arguments (without the
/// program name): the text for standard output. Nothing for any other command line: the main
/// window starts and Qt takes its own options (-platform, ...), as it always did.
std::optional<QString> commandLineAnswer(const QStringList &arguments);

/// argv[1..argc-1] as strings in the locale's encoding, before any application object exists.
QStringList commandLineArguments(int argc, char **argv);

/// A Turkish message when the window would have no screen: no Qt platform chosen (the
/// environment's QT_QPA_PLATFORM, a -platform argument) and none of DISPLAY, WAYLAND_DISPLAY,
/// WAYLAND_SOCKET set. Empty otherwise; Qt then reports whatever else fails (and aborts).
QString missingDisplayMessage(const QStringList &arguments, const QProcessEnvironment &environment);

/// The id that names the desktop entry, the AppStream metadata and the installed icon.
inline constexpr char kApplicationId[] = "io.github.noktavan.Noktavan";
