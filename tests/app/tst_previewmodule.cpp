// The preview loaded on first use: the module is found, loaded at the first show and kept for
// the next; a missing or broken module is a clear error, and the report stays as it was.
#include "lazypreviewhost.h"
#include "modaldriver.h"
#include "templates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
