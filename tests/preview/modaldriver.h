#pragma once

// Drives modal dialogs and windows from the event loop: a test arranges what to do with the next
// modal widget, then starts the command that opens it.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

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

} // namespace modaldriver
