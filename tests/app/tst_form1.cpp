// The main window offscreen: compiled layout, choices, the show command, the About box, the
// scrolling title, the blank-page command, errors in handlers, the fixed size and closing; the
// size, the face and the picture on scaled screens. Parts of it run again at other scales and
// under a real window manager (CMakeLists.txt).
#include "Unit1.h"
#include "application.h"
#include "bevel.h"
#include "components.h"
#include "fakepreviewhost.h"
#include "fontmatch.h"
#include "modaldriver.h"
#include "recoverystore.h"
#include "picturesimilarity.h"
#include "speedbutton.h"
#include "statusbar.h"
#include "templates.h"

#include <QAccessible>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

class TstForm1 : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    FakePreviewHost host;

    QList<QRadioButton *> choices() const
    {
        return {form->RadioButton1, form->RadioButton2, form->RadioButton3, form->RadioButton4};
    }
    int checkedCount() const
    {
        int n = 0;
        for (QRadioButton *choice : choices())
            n += choice->isChecked();
        return n;
    }
    QString checkedName() const
    {
        for (QRadioButton *choice : choices())
            if (choice->isChecked())
                return choice->objectName();
        return {};
    }

private slots:
    void initTestCase()
    {
        form = std::make_unique<TForm1>();
        // Right after building, before any tick.
        QCOMPARE(form->windowTitle(), QStringLiteral("Noktavan    "));
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Timer1->Interval(), 1000);
        QCOMPARE(form->Timer1->timerType(), Qt::PreciseTimer);
        // The remaining checks tick the title by hand; timerRuns lets it run again.
        form->Timer1->setEnabled(false);
        form->SetPreviewHost(&host);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(Application::instance()->mainWindow(), form.get());
        // The scale the run is meant for (QT_SCALE_FACTOR, Xft.dpi), so that a setting that
        // failed to take cannot pass for one.
        if (const QString scale = qEnvironmentVariable("NOKTAVAN_EXPECT_SCALE"); !scale.isEmpty())
            QCOMPARE(form->devicePixelRatioF(), scale.toDouble());
        // Under X11 the tests run with a window manager, which frames the window a little
        // after it is shown; the size checks are about the framed window.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QTRY_VERIFY(!form->windowHandle()->frameMargins().isNull());
    }

    // Icon and glyphs are read without image-format plugins: none is loaded by the time the
    // window is on the screen.
    void noImagePluginLoaded()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("/imageformats/"), mapped.constData());
    }

    void init()
    {
        host.shown.clear();
        host.whileOpen = nullptr;
        host.failWith.clear();
        form->SetPreviewHost(&host);
        form->setWindowTitle(QStringLiteral("Noktavan    "));
    }

    void storedControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        QTest::newRow("SpeedButton1") << "SpeedButton1" << "TSpeedButton" << QRect(0, 0, 73, 25) << "Kapat" << true;
        QTest::newRow("SpeedButton2") << "SpeedButton2" << "TSpeedButton" << QRect(72, 0, 89, 25) << "Hakkında" << true;
        QTest::newRow("SpeedButton3") << "SpeedButton3" << "TSpeedButton" << QRect(184, 72, 81, 33) << "Göster!" << true;
        QTest::newRow("Bevel1") << "Bevel1" << "TBevel" << QRect(0, 24, 281, 1) << "" << true;
        QTest::newRow("SpeedButton4") << "SpeedButton4" << "TSpeedButton" << QRect(248, 32, 25, 17) << "" << false;
        QTest::newRow("RadioButton1") << "RadioButton1" << "QRadioButton" << QRect(16, 56, 89, 17) << "Kare" << true;
        QTest::newRow("RadioButton2") << "RadioButton2" << "QRadioButton" << QRect(16, 80, 89, 17) << "İzometrik" << true;
        QTest::newRow("RadioButton3") << "RadioButton3" << "QRadioButton" << QRect(16, 104, 137, 17) << "Kare + Koordinat Ekseni" << true;
        QTest::newRow("RadioButton4") << "RadioButton4" << "QRadioButton" << QRect(16, 112, 161, 17) << "İzometrik + Koordinat Ekseni" << false;
    }

    void storedControls()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        auto *control = form->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), form.get());
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
        QCOMPARE(control->geometry(), geometry);
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            QCOMPARE(button->text(), caption);
        QCOMPARE(control->isVisible(), visible);
    }

    void storedOrder()
    {
        QStringList controls;
        QStringList components;
        for (QObject *child : form->children()) {
            if (child->isWidgetType())
                controls << child->objectName();
            else if (!child->objectName().isEmpty())
                components << child->objectName();
        }
        QCOMPARE(controls, (QStringList{"SpeedButton1", "SpeedButton2", "SpeedButton3", "Bevel1",
                                        "SpeedButton4", "RadioButton1", "RadioButton2", "StatusBar1",
                                        "RadioButton3", "RadioButton4"}));
        QCOMPARE(components, (QStringList{"XPManifest1", "Timer1", "frxReport1", "frxReport2",
                                          "frxReport4", "frxReport5", "OpenDialog1", "frxReport3"}));
    }

    void reportsHoldTheirTemplates_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"frxReport1", "frxReport2", "frxReport3", "frxReport4", "frxReport5"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void reportsHoldTheirTemplates()
    {
        QFETCH(QString, name);
        auto *report = form->findChild<TfrxReport *>(name);
        QVERIFY(report);
        const TfrxReportPage expected = templates::buildPage(name);
        QCOMPARE(report->Page1().Objects.size(), expected.Objects.size());
        QCOMPARE(static_cast<const PaperSettings &>(report->Page1()),
                 static_cast<const PaperSettings &>(expected));
    }

    void windowProperties()
    {
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(192, 114));
        QCOMPARE(form->backgroundRole(), QPalette::Button);
        QVERIFY(form->autoFillBackground());
        QCOMPARE(form->font().pixelSize(), 11);
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QCOMPARE(form->OpenDialog1->Filter(),
                 QStringLiteral("Text|*.txt|Document|*.doc|Exel|*.xls|Web|*.htm|Tüm Dosyalar|*.*"));
        QCOMPARE(form->Bevel1->Shape(), TBevel::bsBox);
        QCOMPARE(form->Bevel1->Style(), TBevel::bsLowered);
        QCOMPARE(form->StatusBar1->panelWidths(), QList<int>{50});
        QVERIFY(!form->XPManifest1->styleName().isEmpty());
    }

    // Every caption a user sees fits its control in the font the window ended up with.
    void captionsFit()
    {
        const QFontMetrics metrics(form->font());
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (button->isHidden() || button->text().isEmpty())
                continue;
            int room = button->width();
            int need = metrics.horizontalAdvance(button->text());
            if (auto *speed = qobject_cast<TSpeedButton *>(button)) {
                need = speed->contentWidth(metrics);
            } else {
                QStyleOptionButton option;
                option.initFrom(button);
                option.rect = button->rect();
                room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
            }
            QVERIFY2(need <= room, qPrintable(QStringLiteral("%1: %2 > %3 (%4)")
                                                  .arg(button->objectName()).arg(need).arg(room)
                                                  .arg(form->font().family())));
            QVERIFY(metrics.height() <= button->height());
        }
    }

    void speedButtonsTakeNoFocus()
    {
        for (TSpeedButton *button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4}) {
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY(!button->text().contains(QLatin1Char('&')));
            QVERIFY(!button->Flat());
            QCOMPARE(button->Spacing(), 4);
        }
        QVERIFY(!form->SpeedButton1->Glyph().isNull());
        QVERIFY(!form->SpeedButton2->Glyph().isNull());
        QVERIFY(!form->SpeedButton3->Glyph().isNull());
        QVERIFY(form->SpeedButton4->Glyph().isNull());
    }

    void tabOrder()
    {
        QStringList order;
        QWidget *widget = form->RadioButton1;
        for (int i = 0; i < 5; ++i, widget = widget->nextInFocusChain())
            order << widget->objectName();
        QCOMPARE(order, (QStringList{"RadioButton1", "RadioButton2", "StatusBar1", "RadioButton3", "RadioButton4"}));
        QCOMPARE(form->StatusBar1->focusPolicy(), Qt::NoFocus);
    }

    void kareSelectedAtStart()
    {
        QVERIFY(form->RadioButton1->isChecked());
        QCOMPARE(checkedCount(), 1);
    }

    void selectingClearsTheOthers_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("Kare + Koordinat Ekseni") << QStringList{"RadioButton3"};
        QTest::newRow("İzometrik") << QStringList{"RadioButton2"};
        QTest::newRow("same one twice") << QStringList{"RadioButton2", "RadioButton2"};
        QTest::newRow("all in turn") << QStringList{"RadioButton3", "RadioButton2", "RadioButton1"};
    }

    void selectingClearsTheOthers()
    {
        QFETCH(QStringList, clicks);
        for (const QString &name : clicks) {
            QTest::mouseClick(form->findChild<QRadioButton *>(name), Qt::LeftButton);
            QCOMPARE(checkedName(), name);
            QCOMPARE(checkedCount(), 1);
        }
        QVERIFY(host.shown.isEmpty());
        QVERIFY(!form->RadioButton4->isChecked());
        form->RadioButton1->setChecked(true);
    }

    // The arrow keys move the choice within the group, past the hidden fourth one.
    void selectingByKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down}
                                    << QStringList{"RadioButton2", "RadioButton3"};
        QTest::newRow("down, up") << QList<int>{Qt::Key_Down, Qt::Key_Up}
                                  << QStringList{"RadioButton2", "RadioButton1"};
        QTest::newRow("down past the last") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
                                            << QStringList{"RadioButton2", "RadioButton3", "RadioButton3"};
    }

    void selectingByKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, checked);
        form->activateWindow();
        form->RadioButton1->setFocus();
        QTRY_VERIFY(form->RadioButton1->hasFocus());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys.at(i)));
            QCOMPARE(checkedName(), checked.at(i));
            QCOMPARE(checkedCount(), 1);
        }
        QVERIFY(host.shown.isEmpty());
        form->RadioButton1->setChecked(true);
    }

    void showOpensTheSelectedTemplate_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("presses");
        QTest::newRow("Kare") << "RadioButton1" << "frxReport1" << 1;
        QTest::newRow("İzometrik") << "RadioButton2" << "frxReport2" << 1;
        QTest::newRow("Kare + Koordinat Ekseni") << "RadioButton3" << "frxReport3" << 1;
        QTest::newRow("pressed twice") << "RadioButton3" << "frxReport3" << 2;
    }

    void showOpensTheSelectedTemplate()
    {
        QFETCH(QString, choice);
        QFETCH(QString, report);
        QFETCH(int, presses);
        QTest::mouseClick(form->findChild<QRadioButton *>(choice), Qt::LeftButton);
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        QCOMPARE(host.shown, QStringList(presses, report));
        // Prepared afresh each time: one page, never an accumulation.
        QCOMPARE(form->findChild<TfrxReport *>(report)->PreparedPages().size(), size_t(1));
        QCOMPARE(checkedName(), choice);
        QCOMPARE(checkedCount(), 1);
        form->RadioButton1->setChecked(true);
    }

    void enterShowsTheSelectedChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toWindow");   // sent to the window itself, else to the focused choice
        QTest::addColumn<QString>("report");
        QTest::newRow("Return, Kare") << "RadioButton1" << int(Qt::Key_Return) << int(Qt::NoModifier) << false
                                      << "frxReport1";
        QTest::newRow("keypad Enter, İzometrik") << "RadioButton2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                                 << false << "frxReport2";
        QTest::newRow("Return to the window, Kare + Koordinat Ekseni")
            << "RadioButton3" << int(Qt::Key_Return) << int(Qt::NoModifier) << true << "frxReport3";
        QTest::newRow("keypad Enter to the window") << "RadioButton1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                                    << true << "frxReport1";
    }

    // Enter does what "Göster!" does: the speed buttons take no focus, so the keyboard has no
    // other way to show the page.
    void enterShowsTheSelectedChoice()
    {
        QFETCH(QString, choice);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toWindow);
        QFETCH(QString, report);
        form->activateWindow();
        auto *radio = form->findChild<QRadioButton *>(choice);
        radio->setChecked(true);
        radio->setFocus();
        QTRY_VERIFY(radio->hasFocus());
        QTest::keyClick(toWindow ? static_cast<QWidget *>(form.get()) : radio, Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(host.shown, QStringList{report});
        QCOMPARE(form->findChild<TfrxReport *>(report)->PreparedPages().size(), size_t(1));
        QCOMPARE(checkedName(), choice);
        form->RadioButton1->setChecked(true);
    }

    // A held key, other modifiers and other keys show nothing.
    void otherKeysShowNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeated");
        QTest::newRow("Return held down") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }

    void otherKeysShowNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeated);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), repeated);
        QApplication::sendEvent(form.get(), &press);
        QVERIFY(host.shown.isEmpty());
        QVERIFY(form->isVisible());
    }

    void speedButtonsNamedForScreenReaders_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("Kapat") << "SpeedButton1" << "Kapat";
        QTest::newRow("Hakkında") << "SpeedButton2" << "Hakkında";
        QTest::newRow("Göster!") << "SpeedButton3" << "Göster!";
        QTest::newRow("the hidden blank-page button") << "SpeedButton4" << "Boş sayfa";
    }

    // What a screen reader reads: the caption as the name, a Turkish sentence as the description.
    void speedButtonsNamedForScreenReaders()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        auto *control = form->findChild<TSpeedButton *>(button);
        QVERIFY(control);
        QCOMPARE(control->accessibleName(), name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        const QString description = accessible->text(QAccessible::Description);
        QVERIFY2(description.size() > 10 && description.endsWith(QLatin1Char('.')), qPrintable(description));
        QVERIFY(!accessible->text(QAccessible::Name).contains(QLatin1Char('&')));
    }

    // The screen reader's press on "Göster!" shows the selected choice, as a click does.
    void screenReaderPressShows()
    {
        form->RadioButton2->setChecked(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(form->SpeedButton3);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(host.shown, QStringList{"frxReport2"});   // an animated click, ended by a timer
        form->RadioButton1->setChecked(true);
    }

    // The four tests run in their fixed order, each on its own, and each show waits for its
    // preview to close: with two choices forced on at once, both open, one after the other.
    void showRunsTheTestsInOrder()
    {
        const auto buttons = {form->RadioButton1, form->RadioButton3};
        for (QRadioButton *b : buttons)
            b->setAutoExclusive(false);
        form->RadioButton1->setChecked(true);
        form->RadioButton3->setChecked(true);
        QStringList seenWhileOpen;
        host.whileOpen = [&] { seenWhileOpen << host.shown.join(QLatin1Char(',')); };
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        host.whileOpen = nullptr;
        for (QRadioButton *b : buttons)
            b->setAutoExclusive(true);
        form->RadioButton3->setChecked(false);
        form->RadioButton1->setChecked(true);
        QCOMPARE(host.shown, (QStringList{"frxReport1", "frxReport3"}));
        QCOMPARE(seenWhileOpen, (QStringList{"frxReport1", "frxReport1,frxReport3"}));
    }

    void hiddenChoiceAndButtonStayHidden()
    {
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        for (QRadioButton *choice : {form->RadioButton1, form->RadioButton2, form->RadioButton3})
            QTest::mouseClick(choice, Qt::LeftButton);
        QVERIFY(form->RadioButton4->isHidden());
        QVERIFY(form->SpeedButton4->isHidden());
        QVERIFY(!form->RadioButton4->isChecked());
        // What lies under the hidden choice's area is the third choice.
        QCOMPARE(form->childAt(QPoint(40, 118)), form->RadioButton3);
        form->RadioButton1->setChecked(true);
    }

    void captionTicks_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("caption");
        QTest::newRow("0") << 0 << "Noktavan    ";
        QTest::newRow("1") << 1 << "oktavan    N";
        QTest::newRow("8") << 8 << "    Noktavan";
        QTest::newRow("11") << 11 << " Noktavan   ";
        QTest::newRow("12") << 12 << "Noktavan    ";
        QTest::newRow("13") << 13 << "oktavan    N";
    }

    void captionTicks()
    {
        QFETCH(int, ticks);
        QFETCH(QString, caption);
        for (int i = 0; i < ticks; ++i) {
            // Through the bound event, as the timer raises it.
            emit form->Timer1->Timer(form->Timer1);
            QCOMPARE(form->windowTitle().size(), 12);
        }
        QCOMPARE(form->windowTitle(), caption);
    }

    void aboutBox()
    {
        BoxSeen box;
        recordNextBox(box);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        QCOMPARE(box.title, QStringLiteral("Hakkında..."));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.modality, Qt::ApplicationModal);
        const QStringList lines = box.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(2), QStringLiteral("Kasım 2004"));
        for (const QString &line : lines)
            QVERIFY(!line.trimmed().isEmpty());
        QVERIFY(form->RadioButton1->isChecked());
        QVERIFY(form->isVisible());
    }

    void blankPageCommand_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("file confirmed") << true;
        QTest::newRow("dialog cancelled") << false;
    }

    void blankPageCommand()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("not-there.txt"));
        form->OpenDialog1->setFileName(QString());
        form->OpenDialog1->setInitialDir(dir.path());
        QStringList filters;
        QString selectedFilter;
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            if (accept) {
                // As the user would: the name typed into the focused file name box.
                // (selectFile() leaves that box alone while it has focus.)
                if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                    edit->setText(path);
                static_cast<QDialog *>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        // The button is hidden, so no mouse reaches it; its command runs the same way.
        form->SpeedButton4->click();
        QCOMPARE(filters, (QStringList{"Text (*.txt)", "Document (*.doc)", "Exel (*.xls)",
                                       "Web (*.htm)", "Tüm Dosyalar (*)"}));
        QCOMPARE(selectedFilter, QStringLiteral("Text (*.txt)"));
        QCOMPARE(host.shown, QStringList{"frxReport5"});
        QCOMPARE(form->OpenDialog1->FileName(), accept ? path : QString());
        // Kept only: nothing was created at the chosen path.
        QVERIFY(!QFile::exists(path));
    }

    void errorInHandlerShowsTheErrorBox_data()
    {
        QTest::addColumn<bool>("withHost");
        QTest::addColumn<QString>("message");
        QTest::newRow("no preview") << false << "Önizleme penceresi kullanılamıyor.";
        QTest::newRow("preparing fails") << true << "Sayfa hazırlanamadı: bellek yetersiz.";
    }

    void errorInHandlerShowsTheErrorBox()
    {
        QFETCH(bool, withHost);
        QFETCH(QString, message);
        form->SetPreviewHost(withHost ? &host : nullptr);
        host.failWith = withHost ? message : QString();
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);

        BoxSeen box;
        recordNextBox(box);
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, Application::instance()->title());
        QCOMPARE(box.title, QStringLiteral("tst_app_form1"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // The program goes on: same window, same choice, and the next show works.
        QVERIFY(form->isVisible());
        QVERIFY(form->isEnabled());
        QCOMPARE(checkedName(), QStringLiteral("RadioButton2"));
        QVERIFY(!form->SpeedButton3->isDown());
        form->SetPreviewHost(&host);
        host.failWith.clear();
        host.shown.clear();
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        QCOMPARE(host.shown, QStringList{"frxReport2"});
        form->RadioButton1->setChecked(true);
    }

    // The title keeps turning while a modal window is open.
    void titleTurnsInsideModalWindows_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("preview") << "preview";
        QTest::newRow("About box") << "about";
        QTest::newRow("open dialog") << "open";
    }

    void titleTurnsInsideModalWindows()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        form->OpenDialog1->setInitialDir(dir.path());
        form->Timer1->setEnabled(true);
        QVERIFY(form->Timer1->isActive());
        QString before;
        bool turned = false;
        auto watch = [&] {
            before = form->windowTitle();
            turned = waitUntil([&] { return form->windowTitle() != before; }, 3000);
        };
        if (what == QLatin1String("preview")) {
            host.whileOpen = watch;
            QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        } else {
            onNextModal([&](QWidget *modal) {
                watch();
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            });
            if (what == QLatin1String("about"))
                QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
            else
                form->SpeedButton4->click();
        }
        form->Timer1->setEnabled(false);
        QVERIFY(turned);
        QCOMPARE(form->windowTitle().size(), 12);
        QCOMPARE(form->windowTitle(), before.mid(1) + before.left(1));
    }

    // Outer size 290 x 210 layout pixels whatever the frame and the scale (580 x 420 device
    // pixels at 200 %), the controls at their stored places; run also with the offscreen
    // platform's own 2-pixel frame, at other scales and under xfwm4.
    void outerSize()
    {
        // A real window manager frames the window some time after it is shown.
        QTRY_COMPARE(form->frameGeometry().size(), TForm1::kOuterSize);
        const QMargins frame = form->windowHandle()->frameMargins();
        QCOMPARE(form->size(), TForm1::clientSizeFor(TForm1::kOuterSize, frame));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        form->resize(400, 300);
        QCoreApplication::processEvents();
        QTRY_COMPARE(form->frameGeometry().size(), TForm1::kOuterSize);
        // The status bar lies on the bottom edge, across the client area.
        QCOMPARE(form->StatusBar1->geometry(), QRect(0, form->height() - 17, form->width(), 17));
        QCOMPARE(form->SpeedButton3->geometry(), QRect(184, 72, 81, 33));
    }

    // Every control shows whole at every scale: inside the client area, above the status bar,
    // and a click on its middle reaches it; the window itself lies on its screen.
    void controlsInsideTheWindow()
    {
        QTRY_COMPARE(form->frameGeometry().size(), TForm1::kOuterSize);
        QVERIFY(form->screen()->availableGeometry().contains(form->frameGeometry()));
        const QRect client = form->rect();
        const QRect status = form->StatusBar1->geometry();
        QVERIFY(client.contains(status));
        int shown = 0;
        for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control->isHidden() || control == form->StatusBar1)
                continue;
            const QString where = QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                      .arg(control->objectName())
                                      .arg(control->x()).arg(control->y())
                                      .arg(control->width()).arg(control->height())
                                      .arg(client.width()).arg(client.height());
            QVERIFY2(client.contains(control->geometry()), qPrintable(where));
            QVERIFY2(!control->geometry().intersects(status), qPrintable(where));
            if (qobject_cast<QAbstractButton *>(control)) {
                QVERIFY2(form->childAt(control->geometry().center()) == control, qPrintable(where));
                ++shown;
            }
        }
        QCOMPARE(shown, 6);
    }

    // The face draws right at the window's scale: the stored bitmap face at 100 %, elsewhere an
    // outline face, its captions as wide as in the stored face within 2 pixels or 5 %.
    void faceDrawsAtThisScale()
    {
        const qreal ratio = form->devicePixelRatioF();
        const QString family = QFontInfo(form->font()).family();
        QVERIFY2(drawableAt(family, ratio), qPrintable(QStringLiteral("%1 at %2").arg(family).arg(ratio)));
        if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
            QSKIP("the stored face is not installed (fonts-wine)");
        if (qFuzzyCompare(ratio, 1.0))
            QCOMPARE(family, QStringLiteral("MS Sans Serif"));
        QFont stored(QStringLiteral("MS Sans Serif"));
        stored.setPixelSize(11);
        const QFontMetricsF storedMetrics(stored);
        const QFontMetricsF metrics(form->font());
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (button->isHidden() || button->text().isEmpty())
                continue;
            const qreal want = storedMetrics.horizontalAdvance(button->text());
            const qreal got = metrics.horizontalAdvance(button->text());
            QVERIFY2(qAbs(got - want) <= qMax(2.0, 0.05 * want),
                     qPrintable(QStringLiteral("\"%1\" in %2 at %3: %4 px, stored face %5 px")
                                    .arg(button->text(), family).arg(ratio).arg(got).arg(want)));
        }
    }

    // On a screen at twice the scale the window is the same picture at twice the size: halved
    // (each 2 x 2 block averaged) it matches the picture at 100 % closely, window and every
    // control alike, by the structural similarity index (SSIM) of the two pictures seen through a
    // Gaussian blur of 1.5 pixels, which forgives where within a pixel antialiased letters fall
    // but not letters standing apart or a control out of place. Measured here: the stored face
    // against its outline stand-in 0.99 for the window and at least 0.88 for every control;
    // letters standing apart ("K a p a t") 0.94 and at most 0.80. Moved back, the window takes
    // the stored face again. Needs a second screen at 200 % (offscreen-twoscales.json).
    void scaledPictureMatches()
    {
        constexpr double kBlur = 1.5;
        QScreen *scaled = nullptr;
        for (QScreen *screen : QGuiApplication::screens())
            if (qFuzzyCompare(screen->devicePixelRatio(), 2 * form->devicePixelRatioF()))
                scaled = screen;
        if (!scaled)
            QSKIP("no screen at twice the window's scale (see offscreen-twoscales.json)");
        TForm1 big;
        big.Timer1->setEnabled(false);
        big.setScreen(scaled);
        big.move(scaled->geometry().topLeft() + TForm1::kPosition);
        big.show();
        QVERIFY(QTest::qWaitForWindowExposed(&big));
        QTRY_COMPARE(big.devicePixelRatioF(), 2 * form->devicePixelRatioF());
        QTRY_COMPARE(big.frameGeometry().size(), TForm1::kOuterSize);
        QVERIFY(drawableAt(QFontInfo(big.font()).family(), big.devicePixelRatioF()));

        form->RadioButton1->setChecked(true);
        for (QWidget *window : {static_cast<QWidget *>(form.get()), static_cast<QWidget *>(&big)})
            if (QWidget *focused = window->focusWidget())
                focused->clearFocus();
        const QImage small = form->grab().toImage();
        const QImage large = big.grab().toImage();
        QCOMPARE(large.size(), small.size() * 2);
        const QImage halved = picturesimilarity::shrunkBy(large, 2);

        const double whole = picturesimilarity::meanSsim(small, halved, small.rect(), kBlur);
        qInfo("SSIM of the whole window: %.3f", whole);
        QVERIFY2(whole >= 0.97, qPrintable(QString::number(whole)));
        for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control->isHidden() || control->height() < 8)
                continue;
            const double similarity = picturesimilarity::meanSsim(small, halved, control->geometry(), kBlur);
            qInfo("SSIM of %s: %.3f", qPrintable(control->objectName()), similarity);
            QVERIFY2(similarity >= 0.85, qPrintable(QStringLiteral("%1: %2").arg(control->objectName()).arg(similarity)));
        }

        big.move(form->screen()->geometry().topLeft() + TForm1::kPosition);
        QTRY_COMPARE(big.devicePixelRatioF(), form->devicePixelRatioF());
        QTRY_COMPARE(big.font(), form->font());
    }

    // The stored face is matched when the window is first exposed, so that the window is on
    // the screen before the font configuration has loaded; every control's first paint already
    // has the face matched.
    void faceMatchedBeforeTheFirstPaint()
    {
        struct FirstPaint : QObject
        {
            QHash<QObject *, QFont> fonts;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && !fonts.contains(watched))
                    fonts.insert(watched, static_cast<QWidget *>(watched)->font());
                return false;
            }
        } firstPaint;
        TForm1 fresh;
        fresh.Timer1->setEnabled(false);
        QList<QWidget *> shown;
        for (QWidget *control : fresh.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isHidden()) {
                control->installEventFilter(&firstPaint);
                shown << control;
            }
        const QFont stored = fresh.font();
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QTRY_COMPARE(firstPaint.fonts.size(), shown.size());
        QCOMPARE(fresh.font(), form->font());
        QVERIFY(fresh.font() != stored);
        for (QWidget *control : shown)
            QVERIFY2(firstPaint.fonts.value(control) == fresh.font(), qPrintable(control->objectName()));
    }

    // The About box lies wholly on the screen it opens on, frame included.
    void aboutBoxInsideTheScreen()
    {
        QRect frame;
        QRect available;
        onNextModal([&](QWidget *modal) {
            // Framed by the same manager as the main window, once it has framed it.
            waitUntil([&] {
                return modal->windowHandle()
                       && modal->windowHandle()->frameMargins().isNull()
                              == form->windowHandle()->frameMargins().isNull();
            }, 3000);
            frame = modal->frameGeometry();
            available = modal->screen()->availableGeometry();
            modal->close();
        });
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                           .arg(frame.x()).arg(frame.y())
                                                           .arg(frame.width()).arg(frame.height())
                                                           .arg(available.width()).arg(available.height())));
    }

    void clientSizeFor_data()
    {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");
        QTest::newRow("no frame") << QMargins() << QSize(290, 210);
        QTest::newRow("offscreen") << QMargins(2, 2, 2, 2) << QSize(286, 206);
        QTest::newRow("xfwm4") << QMargins(5, 29, 5, 5) << QSize(280, 176);
        QTest::newRow("openbox") << QMargins(1, 20, 1, 1) << QSize(288, 189);
        QTest::newRow("frame wider than the window") << QMargins(200, 0, 200, 0) << QSize(0, 210);
    }

    void clientSizeFor()
    {
        QFETCH(QMargins, frame);
        QFETCH(QSize, client);
        QCOMPARE(TForm1::clientSizeFor(TForm1::kOuterSize, frame), client);
    }

    // Last: closing ends the message loop with 0, by "Kapat" and by the close box alike.
    void offerOfUnsavedPages_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("badCopy");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Geri yükle") << "Geri yükle" << false << true << false;
        QTest::newRow("Sil") << "Sil" << false << false << false;
        QTest::newRow("Esc: offered again next time") << "Esc" << false << false << true;
        QTest::newRow("Geri yükle, a broken copy") << "Geri yükle" << true << false << false;
    }

    // A copy left by a preview that never closed is offered at the start; each answer does what
    // it says, and a broken copy is said so and given up without opening anything.
    void offerOfUnsavedPages()
    {
        QFETCH(QString, answer);
        QFETCH(bool, badCopy);
        QFETCH(bool, restored);
        QFETCH(bool, kept);
        form->SetPreviewHost(&host);
        host.shown.clear();
        host.recovered.clear();
        QTemporaryDir dir;
        const RecoveryStore left(dir.path(), 999999999);   // no process holds this id
        std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport3")));
        report->PrepareReport(true);
        const std::vector<PreparedPage> pages = report->PreparedPages();
        if (badCopy) {
            QFile file(left.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"format\": \"noktavan-prepared-report\", \"version\": 2, \"pages\": [{");
        } else {
            QVERIFY(left.write(pages));
        }

        QString offer, failure;
        onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            offer = box->text() + QLatin1Char('|') + box->windowTitle();
            if (answer == QLatin1String("Esc")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            if (badCopy)
                onNextModal([&](QWidget *next) {
                    if (auto *warning = qobject_cast<QMessageBox *>(next))
                        failure = warning->text();
                    static_cast<QDialog *>(next)->accept();
                });
            const char *button = answer == QLatin1String("Sil") ? "discardButton" : "restoreButton";
            box->findChild<QPushButton *>(QLatin1String(button))->click();
        });
        form->OfferRecovery(RecoveryStore(dir.path()));
        QCOMPARE(offer, QStringLiteral("Kaydedilmemiş sayfalar bulundu.|Kaydedilmemiş sayfalar"));
        QCOMPARE(host.shown, restored ? QStringList{QStringLiteral("frxReport1")} : QStringList());
        if (restored)
            QVERIFY(host.recovered == pages);
        QCOMPARE(QFile::exists(left.path()), kept);
        QCOMPARE(failure.isEmpty(), !badCopy);

        // Nothing left, nothing asked.
        RecoveryStore::discard(left.path());
        modaldriver::MessageBoxCatcher unexpected;
        form->OfferRecovery(RecoveryStore(dir.path()));
        QCOMPARE(unexpected.texts, QStringList());
    }

    void closingEndsTheLoop_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Kapat") << true;
        QTest::newRow("close box") << false;
    }

    void closingEndsTheLoop()
    {
        QFETCH(bool, byButton);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTimer::singleShot(0, form.get(), [&] {
            if (byButton)
                QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
            else
                form->windowHandle()->close();
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!form->isVisible());
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    if (const QString problem = app.initialize(); !problem.isEmpty())
        qWarning("%s", qUtf8Printable(problem));
    TstForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
