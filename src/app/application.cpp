#include "application.h"

#include "form.h"
#include "qttranslation.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>

#include <new>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

TApplication *TApplication::instance()
{
    return qobject_cast<TApplication *>(QCoreApplication::instance());
}

QString TApplication::Initialize()
{
    QStringList problems;
    if (const QString error = installQtTurkishTranslation(*this); !error.isEmpty())
        problems << error;
    // Not applicationDisplayName: on X11 Qt would append it to every window title.
    m_title = applicationTitleFromPath(applicationFilePath());
    const QIcon icon = loadIconImages(QStringLiteral(":/MAINICON.ico"));
    if (icon.isNull())
        problems << tr("Program simgesi (MAINICON) okunamadı.");
    else
        setWindowIcon(icon);
    return problems.join(QLatin1Char('\n'));
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, unsigned Flags)
{
    QWidget *owner = activeWindow();
    if (!owner && m_mainForm && m_mainForm->isVisible())
        owner = m_mainForm;
    return messageBox(owner, Text, Caption, Flags);
}

void TApplication::HandleException(const std::exception_ptr &error)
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
    ShowException(message);
}

void TApplication::ShowException(const QString &message)
{
    MessageBox(message, m_title, MB_OK | MB_ICONERROR);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}

QString applicationTitleFromPath(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QIcon loadIconImages(const QString &path)
{
    QIcon icon;
    QImageReader reader(path);
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

QString messageBoxLines(const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

int messageBox(QWidget *owner, const QString &Text, const QString &Caption, unsigned Flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (Flags & 0xF0) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox box(icon, Caption, messageBoxLines(Text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // The box belongs to the application: no other window takes input while it is open.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}
