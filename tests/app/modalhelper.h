#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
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
