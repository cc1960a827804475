// A Qt window in the test X session is framed by the window manager.
#include <QtTest/QtTest>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

class WindowFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void runsOnXcb()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void windowManagerAddsFrame()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Noktavan çerçeve denemesi"));
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The frame is known only once the manager has reparented the window,
        // some time after show().
        QWindow *handle = window.windowHandle();
        QVERIFY(handle);
        QTRY_VERIFY_WITH_TIMEOUT(handle->frameMargins().top() > 0, 5000);
        const QMargins m = handle->frameMargins();
        QVERIFY2(m.left() > 0 && m.right() > 0 && m.bottom() > 0,
                 qPrintable(QStringLiteral("margins %1 %2 %3 %4")
                                .arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom())));
        QVERIFY(m.top() > m.bottom()); // the title bar
        QCOMPARE(window.frameGeometry().size(),
                 window.size().grownBy(m));
    }
};

QTEST_MAIN(WindowFrameTest)
#include "windowframetest.moc"
