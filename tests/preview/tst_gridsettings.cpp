// "Kâğıt ayarları..." in the preview: the grid settings dialog, the page it puts in place of the
// shown one, and page setup refitting a generated page. Offscreen, driven through the modal driver.
#include "gridsettingsdialog.h"
#include "lengthfield.h"
#include "modaldriver.h"
#include "openform.h"
#include "pagesetupdialog.h"
#include "pageview.h"
#include "preparedfile.h"
#include "previewactions.h"
#include "previewform.h"
#include "templates.h"
#include "units.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

using modaldriver::readMessage;
using modaldriver::when;

Q_DECLARE_METATYPE(grid::Description)

namespace {

PreparedPage templatePage(const char *component)
{
    return preparePage(templates::buildPage(QString::fromLatin1(component)));
}

grid::Description linesOnA5()
{
    grid::Description description;
    description.kind = grid::Kind::SquareLines;
    description.pitchMm = 5.0;
    description.lineMm = 0.3;
    description.majorEvery = 5;
    description.color = grid::kGrey;
    description.paperSize = paper::kA5;
    description.landscape = true;
    description.marginMm = 12.0;
    description.axes = true;
    description.numbers = true;
    description.ruler = true;
    return description;
}

template <class T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Sets the dialog's controls to the settings, as a user would choose them.
void choose(GridSettingsDialog *dialog, const grid::Description &description)
{
    auto *kind = child<QComboBox>(dialog, "kindBox");
    kind->setCurrentIndex(kind->findData(static_cast<int>(description.kind)));
    child<LengthField>(dialog, "pitchBox")->setValue(description.pitchMm);
    // The kind's unused boxes too (disabled for the user), so that the whole description is set.
    child<LengthField>(dialog, "dotBox")->setValue(description.dotMm);
    child<LengthField>(dialog, "lineBox")->setValue(description.lineMm);
    child<QSpinBox>(dialog, "majorBox")->setValue(description.majorEvery);
    auto *tone = child<QComboBox>(dialog, "toneBox");
    if (description.color == grid::kBlack) {
        tone->setCurrentIndex(0);
    } else if (description.color == grid::kGrey) {
        tone->setCurrentIndex(1);
    } else {
        tone->setCurrentIndex(2);
        child<QLineEdit>(dialog, "colorEdit")->setText(QColor(description.color).name());
    }
    auto *paper = child<QComboBox>(dialog, "paperBox");
    paper->setCurrentIndex(paper->findData(description.paperSize));
    if (description.paperSize == paper::kCustom) {
        child<LengthField>(dialog, "widthBox")->setValue(description.customSizeMm.width());
        child<LengthField>(dialog, "heightBox")->setValue(description.customSizeMm.height());
    }
    child<QRadioButton>(dialog, description.landscape ? "landscapeButton" : "portraitButton")->setChecked(true);
    child<LengthField>(dialog, "marginBox")->setValue(description.marginMm);
    child<QCheckBox>(dialog, "axesBox")->setChecked(description.axes);
    child<QCheckBox>(dialog, "numbersBox")->setChecked(description.numbers);
    child<QCheckBox>(dialog, "rulerBox")->setChecked(description.ruler);
}

// Presses OK; a dialog that stays open (OK disabled, settings refused) is cancelled, so that the
// test goes on to fail at its checks instead of waiting.
void pressOk(QDialog *dialog)
{
    modaldriver::pressOk(dialog);
    if (dialog->isVisible())
        dialog->reject();
}

} // namespace

class TestGridSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithDescriptionOfShownPage_data();
    void opensWithDescriptionOfShownPage();
    void okReplacesShownPageOnly();
    void cancelKeepsPages();
    void badSettingsShowMessageInsteadOfSample();
    void controlsFollowKind();
    void boxesUseGeneratorLimits();
    void keyboard();

    void pageSetupRefits_data();
    void pageSetupRefits();
    void refitThatCannotFitKeepsPage();
    void savedGridPageRefitsAfterOpening();
};

void TestGridSettings::init()
{
    modaldriver::timeouts() = 0;
}

void TestGridSettings::cleanup()
{
    QCOMPARE(modaldriver::timeouts(), 0);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestGridSettings::opensWithDescriptionOfShownPage_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<bool>("generated");
    QTest::newRow("square template") << "frxReport1" << false;
    QTest::newRow("isometric template with axes") << "frxReport4" << false;
    QTest::newRow("generated lines on A5") << "frxReport1" << true;
}

// The dialog starts from describe() of the page shown (the second of three), and the controls
// give that description back untouched, to the last bit.
void TestGridSettings::opensWithDescriptionOfShownPage()
{
    QFETCH(QString, component);
    QFETCH(bool, generated);
    OpenForm f;
    PreparedPage shown = templatePage(component.toLatin1().constData());
    if (generated) {
        Result<PreparedPage> built = grid::buildPage(linesOnA5());
        QVERIFY2(built, qPrintable(built.error()));
        shown = built.value();
    }
    f.setPages({templatePage("frxReport5"), shown, templatePage("frxReport5")});
    f.form->goToPage(1);
    QCOMPARE(f.form->pageView()->currentPage(), 1);
    const grid::Description expected = grid::describe(shown);
    if (generated)
        QCOMPARE(expected, linesOnA5());

    std::optional<grid::Description> seen;
    int kind = -1;
    when<GridSettingsDialog>([&](GridSettingsDialog *dialog) {
        seen = dialog->description();
        kind = child<QComboBox>(dialog, "kindBox")->currentData().toInt();
        dialog->reject();
    });
    f.action("gridSettings")->trigger();
    QVERIFY(seen);
    QCOMPARE(*seen, expected);
    QCOMPARE(kind, static_cast<int>(expected.kind));
}

void TestGridSettings::okReplacesShownPageOnly()
{
    OpenForm f;
    f.setPages({templatePage("frxReport1"), templatePage("frxReport2"), templatePage("frxReport3")});
    auto *outline = f.form->findChild<QListWidget *>(QStringLiteral("outlineList"));
    QVERIFY(outline);
    f.form->goToPage(1);
    const std::vector<PreparedPage> before = f.pages();

    const grid::Description wanted = linesOnA5();
    std::optional<grid::Description> given;
    when<GridSettingsDialog>([&](GridSettingsDialog *dialog) {
        choose(dialog, wanted);
        given = dialog->description();
        pressOk(dialog);
    });
    f.action("gridSettings")->trigger();
    QVERIFY(given);
    QCOMPARE(*given, wanted);

    Result<PreparedPage> expected = grid::buildPage(wanted);
    QVERIFY2(expected, qPrintable(expected.error()));
    QCOMPARE(f.pages().size(), std::size_t(3));
    const PreparedPage &page = f.pages()[1];
    QCOMPARE(page.Grid, std::optional<grid::Description>(wanted));
    QCOMPARE(page.Objects.size(), expected->Objects.size());
    QVERIFY(page.Objects == expected->Objects);
    QCOMPARE(static_cast<const PaperSettings &>(page), static_cast<const PaperSettings &>(*expected));
    QVERIFY(f.pages()[0] == before[0]);
    QVERIFY(f.pages()[2] == before[2]);

    // The desk shows the new sheet (A5 lying on its side) where the page was, and stays on it.
    PreviewPageView *view = f.form->pageView();
    QCOMPARE(view->pageCount(), 3);
    QCOMPARE(view->currentPage(), 1);
    QCOMPARE(view->pageLayout().sheetRect(1).size(),
             QSize(qRound(210 * units::kLayoutUnitsPerMm), qRound(148 * units::kLayoutUnitsPerMm)));
    QCOMPARE(outline->count(), 3);
    QCOMPARE(outline->currentRow(), 1);
    QVERIFY(f.action("pbPrint")->isEnabled());
    QVERIFY(f.action("pbSave")->isEnabled());
}

// Every control changed, then cancelled: the pages stay exactly as they were.
void TestGridSettings::cancelKeepsPages()
{
    OpenForm f;
    const std::vector<PreparedPage> before = f.pages();
    grid::Description other = linesOnA5();
    other.color = 0x3050A0;
    other.paperSize = paper::kCustom;
    other.customSizeMm = QSizeF(150, 150);
    when<GridSettingsDialog>([&](GridSettingsDialog *dialog) {
        choose(dialog, other);
        dialog->reject();
    });
    f.action("gridSettings")->trigger();
    QVERIFY(f.pages() == before);
    QVERIFY(!f.pages().front().Grid);
}

// A dot as wide as the pitch makes no page: the generator's message stands where the sample was,
// OK is disabled and Enter does not close the dialog; fixing the dot brings the sample back.
void TestGridSettings::badSettingsShowMessageInsteadOfSample()
{
    grid::Description bad;
    bad.pitchMm = 4.0;
    bad.dotMm = 3.0;
    const Status refused = grid::validate(bad);
    QVERIFY(!refused);
    GridSettingsDialog dialog(grid::Description{});
    dialog.show();
    auto *stack = dialog.findChild<QStackedWidget *>();
    auto *message = child<QLabel>(&dialog, "sampleMessage");
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(dialog.problem().isEmpty());
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("sample"));
    QVERIFY(dialog.samplePage());
    QVERIFY(*dialog.samplePage() == grid::buildPage(grid::Description{}).value());

    choose(&dialog, bad);
    QCOMPARE(dialog.description(), bad);
    QCOMPARE(dialog.problem(), refused.error());
    QCOMPARE(stack->currentWidget(), message);
    QCOMPARE(message->text(), refused.error());
    QVERIFY(!ok->isEnabled());
    QVERIFY(!dialog.samplePage());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // A custom colour that is not #RRGGBB is refused the same way.
    // The sample, the message and OK follow once the changes pause.
    child<LengthField>(&dialog, "dotBox")->setValue(1.0);
    QTRY_VERIFY(ok->isEnabled());
    child<QComboBox>(&dialog, "toneBox")->setCurrentIndex(2);
    child<QLineEdit>(&dialog, "colorEdit")->setText(QStringLiteral("#12"));
    QTRY_VERIFY(!ok->isEnabled());
    QVERIFY2(dialog.problem().contains(QStringLiteral("#RRGGBB")), qPrintable(dialog.problem()));
    child<QLineEdit>(&dialog, "colorEdit")->setText(QStringLiteral("#12ab5F"));
    QTRY_VERIFY(ok->isEnabled());
    QCOMPARE(dialog.description().color, QRgb(0x12AB5F));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("sample"));
    QCOMPARE(dialog.samplePage()->Grid, std::optional<grid::Description>(dialog.description()));
}

// Dot kinds take a dot diameter, line kinds a line width and heavier lines; the numbers come only
// with the axes; the size boxes only for custom paper, showing a named paper's size otherwise.
void TestGridSettings::controlsFollowKind()
{
    GridSettingsDialog dialog(grid::Description{});
    auto *kind = child<QComboBox>(&dialog, "kindBox");
    auto *dot = child<LengthField>(&dialog, "dotBox");
    auto *line = child<LengthField>(&dialog, "lineBox");
    auto *major = child<QSpinBox>(&dialog, "majorBox");
    QCOMPARE(kind->count(), 4);
    for (int i = 0; i < kind->count(); ++i) {
        kind->setCurrentIndex(i);
        const auto k = static_cast<grid::Kind>(kind->currentData().toInt());
        QCOMPARE(kind->currentText(), grid::kindTitle(k));
        QCOMPARE(dot->isEnabled(), grid::isDots(k));
        QCOMPARE(line->isEnabled(), !grid::isDots(k));
        QCOMPARE(major->isEnabled(), !grid::isDots(k));
    }
    auto *axes = child<QCheckBox>(&dialog, "axesBox");
    auto *numbers = child<QCheckBox>(&dialog, "numbersBox");
    QVERIFY(!axes->isChecked());
    QVERIFY(!numbers->isEnabled());
    axes->setChecked(true);
    QVERIFY(numbers->isEnabled());
    numbers->setChecked(true);
    QVERIFY(dialog.description().numbers);
    axes->setChecked(false);
    QVERIFY(!dialog.description().numbers);

    auto *paperBox = child<QComboBox>(&dialog, "paperBox");
    auto *width = child<LengthField>(&dialog, "widthBox");
    auto *height = child<LengthField>(&dialog, "heightBox");
    QVERIFY(!width->isEnabled());
    paperBox->setCurrentIndex(paperBox->findData(paper::kA3));
    QCOMPARE(width->value(), 297.0);
    QCOMPARE(height->value(), 420.0);
    paperBox->setCurrentIndex(paperBox->findData(paper::kCustom));
    QVERIFY(width->isEnabled() && height->isEnabled());
    width->setValue(100);
    height->setValue(120);
    QCOMPARE(dialog.description().customSizeMm, QSizeF(100, 120));
    QCOMPARE(dialog.description().paperSize, paper::kCustom);
}

void TestGridSettings::boxesUseGeneratorLimits()
{
    GridSettingsDialog dialog(grid::Description{});
    auto range = [&](const char *name) {
        auto *box = child<LengthField>(&dialog, name);
        return std::make_pair(box->minimum(), box->maximum());
    };
    QCOMPARE(range("pitchBox"), std::make_pair(grid::kMinPitchMm, grid::kMaxPitchMm));
    QCOMPARE(range("dotBox"), std::make_pair(grid::kMinDotMm, grid::kMaxDotMm));
    QCOMPARE(range("lineBox"), std::make_pair(grid::kMinLineMm, grid::kMaxLineMm));
    QCOMPARE(range("marginBox"), std::make_pair(0.0, grid::kMaxMarginMm));
    QCOMPARE(range("widthBox"), std::make_pair(papersettings::kMinPaperMm, papersettings::kMaxPaperMm));
    auto *major = child<QSpinBox>(&dialog, "majorBox");
    QCOMPARE(major->minimum(), 0);
    QCOMPARE(major->maximum(), grid::kMaxMajorEvery);
}

// Every control is reached by Tab in reading order and by its own Alt key; no two share a key. The
// command has a key of its own in the preview, which opens the dialog.
void TestGridSettings::keyboard()
{
    GridSettingsDialog dialog(grid::Description{});
    std::set<QChar> keys;
    auto key = [](const QString &text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        const QChar k = key(label->text());
        if (k.isNull())
            continue;
        QVERIFY2(label->buddy(), qPrintable(label->text()));
        QVERIFY2(keys.insert(k).second, qPrintable(label->text()));
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        const QChar k = key(button->text());
        if (!k.isNull())
            QVERIFY2(keys.insert(k).second, qPrintable(button->text()));
    }
    QVERIFY(keys.size() >= 16);

    const QStringList order{"kindBox", "pitchBox", "dotBox", "lineBox", "majorBox", "toneBox", "colorEdit",
                            "colorButton", "paperBox", "widthBox", "heightBox", "portraitButton",
                            "landscapeButton", "marginBox", "axesBox", "numbersBox", "rulerBox"};
    QWidget *w = child<QWidget>(&dialog, "kindBox");
    for (qsizetype i = 1; i < order.size(); ++i) {
        w = w->nextInFocusChain();
        while (w->focusProxy() || !w->objectName().size() || w->objectName().startsWith(QLatin1String("qt_")))
            w = w->nextInFocusChain();
        QCOMPARE(w->objectName(), order[i]);
    }

    OpenForm f;
    QAction *command = f.action("gridSettings");
    QVERIFY(command);
    QCOMPARE(command->text(), QStringLiteral("Kâğıt ayarları..."));
    QVERIFY(!command->shortcut().isEmpty());
    QVERIFY(command->toolTip().endsWith(
        QStringLiteral("(%1)").arg(command->shortcut().toString(QKeySequence::PortableText))));
    QVERIFY(!command->icon().isNull());
    std::set<QString> taken;
    for (QAction *action : f.form->actions().all())
        for (const QKeySequence &sequence : action->shortcuts())
            QVERIFY2(taken.insert(sequence.toString(QKeySequence::PortableText)).second,
                     qPrintable(action->objectName()));
    QVERIFY(f.form->actions().page->actions().contains(command));

    bool opened = false;
    when<GridSettingsDialog>([&](GridSettingsDialog *d) {
        opened = true;
        d->reject();
    });
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTest::keySequence(f.form->pageView(), command->shortcut());
    QTRY_VERIFY(opened);
}

void TestGridSettings::pageSetupRefits_data()
{
    QTest::addColumn<bool>("generated");
    QTest::newRow("generated page: refitted") << true;
    QTest::newRow("template page: paper only") << false;
}

// A3 landscape with margins 15, 12, 20, 9 in page setup. A generated page is built anew for the
// new sheet from its refitted description; a template page keeps its objects and takes the paper.
void TestGridSettings::pageSetupRefits()
{
    QFETCH(bool, generated);
    OpenForm f;
    if (generated) {
        grid::Description description;
        description.kind = grid::Kind::Isometric;
        description.pitchMm = 6.0;
        description.axes = true;
        Result<PreparedPage> built = grid::buildPage(description);
        QVERIFY2(built, qPrintable(built.error()));
        f.setPages({built.value()});
    }
    const PreparedPage before = f.pages().front();
    papersettings::PaperChoice chosen;
    when<PageSetupDialog>([&](PageSetupDialog *dialog) {
        auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
        paperBox->setCurrentIndex(paperBox->findData(paper::kA3));
        dialog->findChild<QRadioButton *>(QStringLiteral("landscapeButton"))->setChecked(true);
        dialog->findChild<LengthField *>(QStringLiteral("leftBox"))->setValue(15.0);
        dialog->findChild<LengthField *>(QStringLiteral("rightBox"))->setValue(12.0);
        dialog->findChild<LengthField *>(QStringLiteral("topBox"))->setValue(20.0);
        dialog->findChild<LengthField *>(QStringLiteral("bottomBox"))->setValue(9.0);
        chosen = dialog->choice();
        pressOk(dialog);
    });
    f.action("pbPageSetup")->trigger();
    const PreparedPage &page = f.pages().front();
    PreparedPage laid = before;
    papersettings::apply(laid, chosen);
    if (generated) {
        const grid::Description refit = grid::refitted(*before.Grid, laid);
        QCOMPARE(refit.paperSize, paper::kA3);
        QVERIFY(refit.landscape);
        QCOMPARE(refit.marginMm, 20.0);
        Result<PreparedPage> expected = grid::buildPage(refit);
        QVERIFY2(expected, qPrintable(expected.error()));
        QCOMPARE(page.Grid, std::optional<grid::Description>(refit));
        QVERIFY(page == expected.value());
        QVERIFY(page.Objects.size() > before.Objects.size());
    } else {
        QVERIFY(page == laid);
        QVERIFY(!page.Grid);
        QVERIFY(page.Objects == before.Objects);
    }
    QCOMPARE(page.PaperWidth, 420.0);
    QCOMPARE(page.PaperHeight, 297.0);
    QCOMPARE(f.form->pageView()->pageLayout().sheetRect(0).size(),
             QSize(qRound(420 * units::kLayoutUnitsPerMm), qRound(297 * units::kLayoutUnitsPerMm)));
}

// A 40 mm grid cannot be refitted to a 50 mm square sheet with 10 mm margins: the generator's
// message, and the page stays as it was.
void TestGridSettings::refitThatCannotFitKeepsPage()
{
    grid::Description description;
    description.pitchMm = 40.0;
    Result<PreparedPage> built = grid::buildPage(description);
    QVERIFY2(built, qPrintable(built.error()));
    OpenForm f;
    f.setPages({built.value()});
    papersettings::PaperChoice chosen;
    QString message;
    when<PageSetupDialog>([&](PageSetupDialog *dialog) {
        auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
        paperBox->setCurrentIndex(paperBox->findData(paper::kCustom));
        dialog->findChild<LengthField *>(QStringLiteral("widthBox"))->setValue(50.0);
        dialog->findChild<LengthField *>(QStringLiteral("heightBox"))->setValue(50.0);
        chosen = dialog->choice();
        readMessage(&message);
        pressOk(dialog);
    });
    f.action("pbPageSetup")->trigger();
    PreparedPage laid = built.value();
    papersettings::apply(laid, chosen);
    const Status refused = grid::validate(grid::refitted(description, laid));
    QVERIFY(!refused);
    QCOMPARE(message, refused.error());
    QVERIFY(f.pages().front() == built.value());
}

// A generated page saved and opened again carries its description, so page setup refits it too.
void TestGridSettings::savedGridPageRefitsAfterOpening()
{
    grid::Description description;
    description.kind = grid::Kind::TriangleLines;
    description.pitchMm = 8.0;
    Result<PreparedPage> built = grid::buildPage(description);
    QVERIFY2(built, qPrintable(built.error()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ucgen.noktavan"));
    const Status saved = preparedfile::save(path, {built.value()});
    QVERIFY2(saved, qPrintable(saved.error()));
    Result<std::vector<PreparedPage>> opened = preparedfile::load(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(opened->front().Grid, std::optional<grid::Description>(description));

    OpenForm f;
    f.setPages(opened.value());
    when<PageSetupDialog>([](PageSetupDialog *dialog) {
        auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
        paperBox->setCurrentIndex(paperBox->findData(paper::kA5));
        pressOk(dialog);
    });
    f.action("pbPageSetup")->trigger();
    const PreparedPage &page = f.pages().front();
    QCOMPARE(page.Grid->paperSize, paper::kA5);
    QVERIFY(page == grid::buildPage(*page.Grid).value());
    QCOMPARE(page.PaperWidth, 148.0);
}

QTEST_MAIN(TestGridSettings)

#include "tst_gridsettings.moc"
