#pragma once

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <exception>

#include "form.h"

/// Button and icon choices of TApplication::MessageBox, after the system message box's flags.
enum TMessageBoxFlag : unsigned {
    MB_OK = 0x00,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

/// Result of TApplication::MessageBox: the button that closed the box.
inline constexpr int IDOK = 1;

/// The application object: its title, its icon, the main form, message boxes and the default
/// handling of errors that escape an event handler.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    /// The running TApplication, or null when the application object is a plain QApplication.
    static TApplication *instance();

    /// Loads Qt's Turkish texts, takes the title from the executable's file name and sets the
    /// icon MAINICON. Returns an empty string, or a Turkish message when a part failed (the
    /// program still runs, with Qt's English texts or without an icon).
    QString Initialize();

    /// The title shown where the application itself is named (the error box).
    QString Title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    /// The first form that finished loading; closing it ends the message loop.
    TForm *MainForm() const { return m_mainForm; }
    void setMainForm(TForm *form) { m_mainForm = form; }

    /// A modal message box. Text lines may be separated by "\r", "\n" or "\r\n"; flags are
    /// MB_OK combined with one MB_ICON... value. Returns the button pressed (IDOK).
    int MessageBox(const QString &Text, const QString &Caption, unsigned Flags);

    /// The default error handling: a modal box with the error's message, titled with Title(),
    /// an error icon and one OK button. Afterwards the program goes on.
    void HandleException(const std::exception_ptr &error);
    void ShowException(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString m_title;
    QPointer<TForm> m_mainForm;
};

/// The title for an executable: its file name without the folder, cut at the first full stop,
/// every letter after the first in lower case ("/opt/x/NOKTA.VAN.exe" gives "Nokta").
QString applicationTitleFromPath(const QString &executablePath);

/// An icon with every image of a multi-image file (.ico); a null icon if none can be read.
QIcon loadIconImages(const QString &path);

/// Message text as shown in a box: "\r\n", "\r" and "\n" each end a line.
QString messageBoxLines(const QString &text);

/// A modal message box over owner (may be null), application-modal. Text lines may be
/// separated by "\r", "\n" or "\r\n"; flags are MB_OK combined with one MB_ICON... value.
/// Returns the button pressed (IDOK).
int messageBox(QWidget *owner, const QString &Text, const QString &Caption, unsigned Flags);
