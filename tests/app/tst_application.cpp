// The application object: its title, icon and Qt texts, message boxes, and the default
// handling of errors that escape event handling.
#include "application.h"
#include "modaldriver.h"

#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <new>
#include <stdexcept>

namespace {

// Throws from its own event handling, as a handler deep in the program might.
class Thrower : public QObject
{
public:
    // Each of the three event types throws a different kind of object, and the rows of
    // escapedErrorShowsTheErrorBox_data() name the same numbers, so the two must change together.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Şablon bozuk: Page1 yok.");
        if (event->type() == QEvent::Type(QEvent::User + 1))
            throw 42;
        if (event->type() == QEvent::Type(QEvent::User + 2))
            throw std::bad_alloc();
        // Other events still get QObject's normal handling.
        return QObject::event(event);
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. The tests share one Application, which
// initTestCase() initializes, so moving a slot can change what has already been loaded when it
// runs.
class TstApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt needs this call where a resource set is linked in from a static library, since it may
        // not register itself there.
        Q_INIT_RESOURCE(noktavan);
        // An empty string means success. Comparing, rather than testing for emptiness, puts the
        // returned message in the log, and a failure here keeps the other tests from running.
        QCOMPARE(Application::instance()->initialize(), QString());
    }

    // The program's start: Turkish numbers and dates, and our words over Qt's in its dialogs.
    void turkishFromTheStart()
    {
        // A QLocale made without arguments takes the default locale, so these lines check the
        // process-wide setting and not the machine's.
        QCOMPARE(QLocale().language(), QLocale::Turkish);
        QCOMPARE(QLocale().territory(), QLocale::Turkey);
        QCOMPARE(QLocale().toString(7.62, 'f', 2), QStringLiteral("7,62"));
        QCOMPARE(QCoreApplication::translate("QPageSetupWidget", "Portrait"), QStringLiteral("Dikey"));
        QCOMPARE(QCoreApplication::translate("QPageSetupWidget", "Landscape"), QStringLiteral("Yatay"));
        // The term table has no entry for this context, so the answer must come from Qt's own
        // file. With the two lines above, this shows that both translators are in use.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Yazdır"));
    }

    void titleFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("installed") << "/usr/bin/noktavan" << "noktavan";
        QTest::newRow("Windows name") << "/opt/noktavan/Project1.exe" << "Project1";
        QTest::newRow("capitals after the first") << "/tmp/NOKTAVAN" << "Noktavan";
        // The full stop in the folder "a.b" does not count. The last part, "NOKTA.VAN.exe", is cut
        // to "NOKTA", and the letters after the first become small: "Nokta".
        QTest::newRow("cut at the first full stop") << "/a.b/NOKTA.VAN.exe" << "Nokta";
        QTest::newRow("first letter kept as it is") << "noktaVan.bin" << "noktavan";
        // Lower-casing without regard to the locale turns "İ" into "i" plus a combining dot
        // (U+0307), not into a plain "i". The expected title holds that pair twice.
        QTest::newRow("Turkish letters") << "/x/ÇİZGİ" << QString::fromUtf16(u"Çi\u0307zgi\u0307");
        // Nothing stands before the first full stop, so the title is empty.
        QTest::newRow("name begins with a full stop") << "/x/.noktavan" << "";
        QTest::newRow("no folder") << "Noktavan" << "Noktavan";
    }

    void titleFromPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitleFromPath(path), title);
    }

    void titleOfThisProgram()
    {
        QCOMPARE(Application::instance()->title(), QStringLiteral("tst_app_application"));
        // The name must not be empty, or the next comparison could pass on two empty strings. Qt
        // reports the application name when no display name was set, so equality there means that
        // no other display name is in use.
        QVERIFY(QCoreApplication::applicationName() != QString() );
        // Qt would append a display name to every window title on X11.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    void iconHasEveryImage()
    {
        const QIcon icon = programIcon();
        // The outer parentheses keep the commas of the braced list inside one macro argument.
        QCOMPARE(icon.availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(128, 128)}));
        QCOMPARE(QApplication::windowIcon().availableSizes(), icon.availableSizes());
        // The same pixels as the installed hicolor icons, transparent corners included.
        const QImage large = icon.pixmap(QSize(128, 128)).toImage();
        // An icon can return a smaller pixmap than the one asked for, so the size is checked
        // before the pixels.
        QCOMPARE(large.size(), QSize(128, 128));
        QVERIFY(large.hasAlphaChannel());
        // An alpha channel alone could still be opaque everywhere; the corner pixel proves real
        // transparency.
        QCOMPARE(qAlpha(large.pixel(0, 0)), 0);
    }

    // The icon is PNG, which Qt reads itself: no image-format plugin is loaded for it.
    void iconNeedsNoImagePlugin()
    {
        // Linux lists here each file mapped into the process, so a loaded plugin shows up with its
        // path. On failure the whole list is printed, which names the plugin.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("/imageformats/"), mapped.constData());
    }

    // The same pixels as Qt's own reader gives (which loads the image plugins, so it runs after
    // the check above).
    void pngAsQtReadsIt_data()
    {
        QTest::addColumn<QString>("path");
        for (const int size : {16, 32, 48, 128})
            QTest::newRow(qPrintable(QString::number(size))) << QStringLiteral(":/icons/mainicon-%1.png").arg(size);
    }

    void pngAsQtReadsIt()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage ours = readPng(file.readAll());
        // QImage's comparison also looks at the format, and Qt's reader may pick another one, so
        // its picture is converted first.
        const QImage qts = QImage(path).convertToFormat(QImage::Format_ARGB32);
        // Two null images compare equal, so a double failure to read would otherwise pass.
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.format(), QImage::Format_ARGB32);
        QCOMPARE(ours, qts);
    }

    void notAPng_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Noktavan");
        QFile file(QStringLiteral(":/icons/mainicon-32.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first 200 bytes still carry the PNG signature, so this row gets past a check of the
        // opening bytes. The reader must give a null image, not a partly filled one.
        QTest::newRow("cut short") << file.readAll().left(200);
    }

    void notAPng()
    {
        QFETCH(QByteArray, data);
        QVERIFY(readPng(data).isNull());
    }

    void messageBoxLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("carriage returns") << "a\rb\rKasım 2004" << "a\nb\nKasım 2004";
        // A carriage return and the line feed right after it make one break, while two carriage
        // returns, as in "a\r\rb" below, make two.
        QTest::newRow("CR LF is one break") << "a\r\nb" << "a\nb";
        QTest::newRow("line feeds") << "a\nb" << "a\nb";
        QTest::newRow("empty line kept") << "a\r\rb" << "a\n\nb";
        QTest::newRow("one line") << "Tamam" << "Tamam";
    }

    void messageBoxLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The slot has the same name as the function under test and hides it inside the class; the
        // leading :: reaches the free function.
        QCOMPARE(::messageBoxLines(text), shown);
    }

    void messageBoxIconsAndButton_data()
    {
        QTest::addColumn<int>("icon");
        QTest::newRow("question") << int(QMessageBox::Question);
        QTest::newRow("error") << int(QMessageBox::Critical);
        QTest::newRow("plain") << int(QMessageBox::NoIcon);
    }

    void messageBoxIconsAndButton()
    {
        QFETCH(int, icon);
        BoxSeen seen;
        // This must be arranged before the box opens, because the checks below run only after
        // messageBox() has returned.
        recordNextBox(seen);
        messageBox(nullptr, QStringLiteral("bir\riki"), QStringLiteral("Başlık"), QMessageBox::Icon(icon));
        QCOMPARE(seen.title, QStringLiteral("Başlık"));
        QCOMPARE(seen.text, QStringLiteral("bir\niki"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Qt's own Turkish texts are loaded.
        QCOMPARE(seen.okText.remove(QLatin1Char('&')), QStringLiteral("Tamam"));
    }

    void escapedErrorShowsTheErrorBox_data()
    {
        QTest::addColumn<int>("eventType");
        QTest::addColumn<QString>("message");
        QTest::newRow("std::exception") << int(QEvent::User) << "Şablon bozuk: Page1 yok.";
        QTest::newRow("anything else") << int(QEvent::User + 1) << "Beklenmeyen bir hata oluştu.";
        // std::bad_alloc is also a std::exception, so this text can appear only if it is told
        // apart before the general case.
        QTest::newRow("out of memory") << int(QEvent::User + 2) << "Bellek yetersiz.";
    }

    void escapedErrorShowsTheErrorBox()
    {
        QFETCH(int, eventType);
        QFETCH(QString, message);
        Thrower thrower;
        BoxSeen seen;
        recordNextBox(seen);
        // A posted event is delivered later, from the event loop, so the exception escapes where
        // the application has to deal with it and not into this test. Qt takes ownership of the
        // event, which is why it is made with new.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(eventType)));
        // The event is delivered, and the box shown, while this wait runs the event loop. The
        // condition relies on every row's message being non-empty.
        QVERIFY(waitUntil([&] { return !seen.text.isEmpty(); }, 5000));
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.title, Application::instance()->title());
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // And the program goes on delivering events.
        QTimer later;
        // The zero timer fires only if the event loop still runs after the exception, so the flag
        // proves more than the return from the box does.
        bool delivered = false;
        later.singleShot(0, [&] { delivered = true; });
        QVERIFY(waitUntil([&] { return delivered; }, 2000));
    }

    // --help and --version answer without a window; everything else starts the window.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("answerBegins");   // empty: no answer, the window starts
        // The line break is part of the expected beginning, so for --version the whole first line
        // is compared and extra text after the number fails.
        const QString version = QStringLiteral("noktavan " NOKTAVAN_VERSION "\n");
        QTest::newRow("no arguments") << QStringList{} << QString();
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("--help") << QStringList{"--help"} << QStringLiteral("Kullanım: noktavan");
        QTest::newRow("-h") << QStringList{"-h"} << QStringLiteral("Kullanım: noktavan");
        // The option is found even behind another option and its value.
        QTest::newRow("after Qt's own option") << QStringList{"-platform", "xcb", "--version"} << version;
        QTest::newRow("first one wins") << QStringList{"--version", "--help"} << version;
        QTest::newRow("Qt's own option alone") << QStringList{"-platform", "offscreen"} << QString();
        QTest::newRow("unrelated file name") << QStringList{"sayfa.noktavan"} << QString();
        // Abbreviations are not accepted, and neither is a long name with a single dash, as in the
        // next row.
        QTest::newRow("prefix is not the option") << QStringList{"--vers"} << QString();
        QTest::newRow("single-dash long name") << QStringList{"-version"} << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, answerBegins);
        const std::optional<QString> answer = commandLineAnswer(arguments);
        // An empty expected beginning stands for no answer at all, so this one comparison covers
        // both kinds of row.
        QCOMPARE(answer.has_value(), !answerBegins.isEmpty());
        if (!answer)
            return;
        QVERIFY2(answer->startsWith(answerBegins), qPrintable(*answer));
        QVERIFY(answer->endsWith(QLatin1Char('\n')));
    }

    // Without any screen the program says so in Turkish instead of Qt's abort.
    void missingDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");   // NAME=VALUE
        QTest::addColumn<bool>("missing");
        QTest::newRow("nothing set") << QStringList{} << QStringList{} << true;
        // A variable that is set but empty counts as not set.
        QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"DISPLAY="} << true;
        QTest::newRow("X11") << QStringList{} << QStringList{"DISPLAY=:0"} << false;
        QTest::newRow("Wayland") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
        QTest::newRow("Wayland socket") << QStringList{} << QStringList{"WAYLAND_SOCKET=3"} << false;
        // A platform chosen by hand, here or with -platform, ends the check even though no display
        // is named.
        QTest::newRow("platform chosen") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
        QTest::newRow("-platform") << QStringList{"-platform", "offscreen"} << QStringList{} << false;
        QTest::newRow("unrelated variables") << QStringList{} << QStringList{"HOME=/root", "LANG=tr_TR.UTF-8"} << true;
    }

    void missingDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(bool, missing);
        // This starts empty, so the display of the machine running the tests cannot change the
        // result.
        QProcessEnvironment env;
        // The entry is split at its first "=" only: "DISPLAY=" gives the name "DISPLAY" and an
        // empty value, and a further "=" would stay in the value.
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        const QString message = missingDisplayMessage(arguments, env);
        // An empty message means that nothing is missing.
        QCOMPARE(!message.isEmpty(), missing);
        if (missing)
            QVERIFY2(message.contains(QLatin1String("DISPLAY")) && message.contains(QLatin1String("noktavan-export")),
                     qPrintable(message));
    }

    void helpNamesBothOptionsAndTheCommand()
    {
        // Without an answer the text is empty, and the first word below fails the test instead of
        // an empty optional being read.
        const QString help = commandLineAnswer(QStringList{QStringLiteral("--help")}).value_or(QString());
        // The comma in "-h," matters: a bare "-h" would already be found inside "--help".
        for (const char *word : {"--help", "-h,", "--version", "noktavan-export", "Göster!"})
            QVERIFY2(help.contains(QString::fromUtf8(word)), word);
    }
};

// A main of its own makes the tests run under the program's Application class, whose error
// handling they check. The object must exist before qExec() starts, since initTestCase() fetches
// it through Application::instance().
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TstApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
