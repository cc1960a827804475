// The preview loaded on first use: the module is found, loaded at the first show and kept for
// the next; a missing or broken module is a clear error, and the report stays as it was. The
// preview it opens fits its screen; run also on small and scaled screens (CMakeLists.txt).
#include "lazypreviewhost.h"
#include "modaldriver.h"
#include "templates.h"

#include <QFile>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <memory>
#include <stdexcept>

class TstPreviewModule : public QObject
{
    Q_OBJECT
private:
    // The message of the error runPreview throws; empty if it throws none.
    static QString errorOf(LazyPreviewHost &host, TfrxReport &report)
    {
        try {
            host.runPreview(report);
        } catch (const std::runtime_error &error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

private slots:
    void moduleFolders()
    {
        const QStringList folders = LazyPreviewHost::moduleFolders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders.at(0), QCoreApplication::applicationDirPath());
        QVERIFY(folders.at(1).endsWith(QLatin1String("/noktavan")));
    }

    void missingOrBrokenModule_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("no module") << QByteArray() << "bulunamadı";
        QTest::newRow("not a library") << QByteArray("\x7f" "ELF kırık") << "yüklenemedi";
    }

    void missingOrBrokenModule()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!content.isEmpty()) {
            QFile module(dir.filePath(LazyPreviewHost::moduleFileName()));
            QVERIFY(module.open(QIODevice::WriteOnly));
            QCOMPARE(module.write(content), content.size());
        }
        std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
        LazyPreviewHost host(nullptr, {dir.path()});
        const QString error = errorOf(host, *report);
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QVERIFY(error.contains(LazyPreviewHost::moduleFileName()));
        QVERIFY(!host.isLoaded());
        QVERIFY(report->PreparedPages().empty());
    }

    // The preview fits the screen it opens on, maximised as it opens and restored: its frame on
    // the screen's available area, and the toolbar, the page view and the status bar inside
    // it, the page view with room to show a page. On a projector's 1024 x 768 at 200 % the
    // window has 512 x 384 layout pixels.
    void previewFitsTheScreen()
    {
        struct Seen
        {
            QString state;
            QRect frame, available;
            QList<QPair<QString, QRect>> parts;   // name, geometry in the window
            QSize window;
        };
        QList<Seen> seen;
        const auto record = [&seen](QWidget *preview, const QString &state) {
            Seen s{state, preview->frameGeometry(), preview->screen()->availableGeometry(), {}, preview->size()};
            for (QWidget *part : {static_cast<QWidget *>(preview->findChild<QToolBar *>(QStringLiteral("toolBar"))),
                                  preview->findChild<QWidget *>(QStringLiteral("pageView")),
                                  static_cast<QWidget *>(preview->findChild<QStatusBar *>())})
                if (part)
                    s.parts.append({part->objectName().isEmpty() ? QString::fromLatin1(part->metaObject()->className())
                                                                 : part->objectName(),
                                    QRect(part->mapTo(preview, QPoint(0, 0)), part->size())});
            seen.append(s);
        };
        // Under X11 a window manager frames the window a little after it shows, and answers a
        // change of state a little after it is asked.
        const bool framed = QGuiApplication::platformName() == QLatin1String("xcb");
        const auto settled = [framed](QWidget *preview, bool maximised) {
            return waitUntil([&] {
                return preview->isVisible() && preview->isMaximized() == maximised
                       && (!framed || !preview->windowHandle()->frameMargins().isNull())
                       && preview->screen()->availableGeometry().contains(preview->frameGeometry());
            }, 5000);
        };

        std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport3")));
        LazyPreviewHost host(nullptr, {QStringLiteral(PREVIEW_MODULE_DIR)});
        report->setPreviewHost(&host);
        onNextModal([&](QWidget *preview) {
            settled(preview, true);
            record(preview, QStringLiteral("maximised"));
            preview->setWindowState(Qt::WindowNoState);
            settled(preview, false);
            record(preview, QStringLiteral("restored"));
            preview->close();
        });
        report->ShowReport(true);

        QCOMPARE(seen.size(), 2);
        for (const Seen &s : seen) {
            const QString where = QStringLiteral("%1: frame %2,%3 %4x%5 on %6x%7")
                                      .arg(s.state).arg(s.frame.x()).arg(s.frame.y())
                                      .arg(s.frame.width()).arg(s.frame.height())
                                      .arg(s.available.width()).arg(s.available.height());
            QVERIFY2(s.available.contains(s.frame), qPrintable(where));
            QCOMPARE(s.parts.size(), 3);
            for (const auto &[name, rect] : s.parts)
                QVERIFY2(QRect(QPoint(0, 0), s.window).contains(rect),
                         qPrintable(QStringLiteral("%1; %2 at %3,%4 %5x%6 in %7x%8").arg(where, name)
                                        .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                        .arg(s.window.width()).arg(s.window.height())));
            const QRect pageView = s.parts.at(1).second;
            QVERIFY2(pageView.width() >= s.window.width() / 2 && pageView.height() >= s.window.height() / 2,
                     qPrintable(where));
        }
    }

    // Loaded at the first show, then kept: each show opens the module's preview window, which
    // prepares the page.
    void loadsAtTheFirstShow()
    {
        std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport2")));
        LazyPreviewHost host(nullptr, {QStringLiteral(PREVIEW_MODULE_DIR)});
        report->setPreviewHost(&host);
        QVERIFY(!host.isLoaded());
        for (int show = 0; show < 2; ++show) {
            QString opened;
            onNextModal([&](QWidget *modal) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            });
            report->ShowReport(true);
            QCOMPARE(opened, QStringLiteral("TfrxPreviewForm"));
            QVERIFY(host.isLoaded());
            QCOMPARE(report->PreparedPages().size(), size_t(1));
        }
    }
};

QTEST_MAIN(TstPreviewModule)
#include "tst_previewmodule.moc"
