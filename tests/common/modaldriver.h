#pragma once

// Drives modal dialogs, windows and message boxes from the event loop: a test arranges what to do
// with the next modal widget, then starts the command that opens it.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs act on the next modal window that opens, from inside that window's own event loop.
// act must close the window; it should only record what it sees, so that a failed check
// (made after the loop returns) never leaves a modal window open.
inline void onNextModal(std::function<void(QWidget *)> act, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!modal)
            return;
        QPointer<QWidget> guard(modal);
        act(modal);
        // A window the action failed to close would block the test for good: close it, so
        // that the test goes on to its checks and fails there.
        if (guard && guard->isVisible()) {
            qWarning("onNextModal: %s was left open; closing it", guard->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                dialog->reject();
            else
                guard->close();
        }
    });
    timer->start();
}

// Lets the event loop run until done() holds or timeoutMs pass; true if done() held.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What a message box showed.
struct BoxSeen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString okText;
    Qt::WindowModality modality = Qt::NonModal;
};

// Records the next modal window if it is a message box and presses its OK button; any other
// window is closed.
inline void recordNextBox(BoxSeen &seen)
{
    onNextModal([&seen](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.okText = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->text() : QString();
            seen.modality = box->windowModality();
            box->button(QMessageBox::Ok)->click();
        } else {
            modal->close();
        }
    });
}

namespace modaldriver {

/// Presses a dialog's own OK button (the print dialog's "Yazdır") as the user does; accepts the
/// dialog directly if it has none.
inline void pressOk(QDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (ok)
        ok->click();
    else
        dialog->accept();
}

/// Modal widgets that were never handled within the time allowed; tests expect none.
inline int &timeouts()
{
    static int count = 0;
    return count;
}

/// Calls act once the application's active modal widget is a T for which ready holds (polling
/// from the event loop every 10 ms). After timeoutMs the modal widget is closed instead, so that
/// a test cannot hang, and timeouts() counts it.
template <class T>
void when(std::function<void(T *)> act, std::function<bool(T *)> ready = {}, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ready, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (T *target = qobject_cast<T *>(modal); target && (!ready || ready(target))) {
            timer->stop();
            timer->deleteLater();
            act(target);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ++timeouts();
            qWarning("modaldriver: no modal %s in time (active modal: %s)", T::staticMetaObject.className(),
                     modal ? modal->metaObject()->className() : "none");
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
        }
    });
    timer->start();
}

/// Accepts the next message box and keeps its text.
inline void readMessage(QString *text)
{
    when<QMessageBox>([text](QMessageBox *box) {
        *text = box->text();
        box->accept();
    });
}

/// Closes every message box that opens while it lives, keeping the texts, so that a failure shows
/// up as a test failure instead of a hang.
class MessageBoxCatcher : public QObject
{
public:
    MessageBoxCatcher()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->reject();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace modaldriver
