// "Kâğıt ayarları..." in the preview: the grid settings dialog, the page it puts in place of the
// shown one, and page setup refitting a generated page. Offscreen, driven through the modal driver.
#include "gridpages.h"
#include "gridpresets.h"
#include "gridsample.h"
#include "gridsettingsdialog.h"
#include "length.h"
#include "lengthfield.h"
#include "modaldriver.h"
#include "openform.h"
#include "pagesetupdialog.h"
#include "pageview.h"
#include "preparedfile.h"
#include "previewactions.h"
#include "previewform.h"
#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

using modaldriver::readMessage;
using modaldriver::when;

// Qt Test stores data columns as QVariant, so grid::Description has to be a known metatype.
// Without this line the addColumn<grid::Description> calls in scalesRoundTrip_data() and
// presetFillsEveryControl_data() would not compile.
Q_DECLARE_METATYPE(grid::Description)

namespace {

// The component is looked up by name in the templates and the result prepared as a page. The tests
// count on such a page having no layers, which is how they tell it from a page made by
// grid::buildPage().
PreparedPage templatePage(const char *component)
{
    return preparePage(templates::buildPage(QString::fromLatin1(component)));
}

// The settings most tests ask for, moved well away from the defaults so that a control left alone
// shows up in a comparison. The axes are on because the numbers depend on them: the dialog drops
// the numbers from its description when the axes are off. The dot diameter stays at its default,
// since a line kind does not use it.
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

// Finds a control by its object name at any depth below the parent. findChild gives null when the
// name or the type does not match, and most callers use the result at once, so renaming a control
// in a dialog means changing the names here too.
template <class T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Sets the dialog's controls to the settings, as a user would choose them.
void choose(GridSettingsDialog *dialog, const grid::Description &description)
{
    // The kind comes first because choosing one can load its own defaults: logarithmic and
    // millimetre paper both bring their pitch and line settings with them. Set later, it would
    // overwrite values already chosen below.
    auto *kind = child<QComboBox>(dialog, "kindBox");
    // The entry is found by its data, not by its position or title, so the order of the box does
    // not matter. A value the box does not offer gives index -1, which clears the choice and shows
    // up when the description is compared.
    kind->setCurrentIndex(kind->findData(static_cast<int>(description.kind)));
    child<LengthField>(dialog, "pitchBox")->setValue(description.pitchMm);
    auto *angle = child<QComboBox>(dialog, "angleBox");
    angle->setCurrentIndex(angle->findData(description.angleDeg));
    child<QCheckBox>(dialog, "radiansBox")->setChecked(description.radians);
    auto *decadesX = child<QComboBox>(dialog, "decadesXBox");
    decadesX->setCurrentIndex(decadesX->findData(description.decadesX));
    auto *decadesY = child<QComboBox>(dialog, "decadesYBox");
    decadesY->setCurrentIndex(decadesY->findData(description.decadesY));
    // The kind's unused boxes too (disabled for the user), so that the whole description is set.
    child<LengthField>(dialog, "dotBox")->setValue(description.dotMm);
    child<LengthField>(dialog, "lineBox")->setValue(description.lineMm);
    child<QSpinBox>(dialog, "majorBox")->setValue(description.majorEvery);
    auto *tone = child<QComboBox>(dialog, "toneBox");
    // Black and grey have entries of their own; every other colour goes through the third entry
    // and the text field. QColor::name() writes the form the field accepts, so 0x3050A0 is entered
    // as "#3050a0".
    if (description.color == grid::kBlack) {
        tone->setCurrentIndex(0);
    } else if (description.color == grid::kGrey) {
        tone->setCurrentIndex(1);
    } else {
        tone->setCurrentIndex(2);
        child<QLineEdit>(dialog, "colorEdit")->setText(QColor(description.color).name());
    }
    // Paper and orientation are settled before the size fields are filled, because a named paper
    // shows its own size in those fields and would replace the numbers set for a custom sheet.
    auto *paper = child<QComboBox>(dialog, "paperBox");
    paper->setCurrentIndex(paper->findData(description.paperSize));
    child<QRadioButton>(dialog, description.landscape ? "landscapeButton" : "portraitButton")->setChecked(true);
    if (description.paperSize == paper::kCustom) {
        // The fields show the sheet as it lies.
        const QSizeF laid = description.landscape ? description.customSizeMm.transposed() : description.customSizeMm;
        // A custom size of 180 x 260 with landscape set is entered as 260 wide and 180 high. The
        // dialog lets the orientation follow the two fields, so entering 180 x 260 as stored would
        // stand the sheet up again.
        child<LengthField>(dialog, "widthBox")->setValue(laid.width());
        child<LengthField>(dialog, "heightBox")->setValue(laid.height());
    }
    child<LengthField>(dialog, "marginBox")->setValue(description.marginMm);
    // The axes go before the numbers, since the numbers box is enabled by the axes and counts in
    // the description only while they are on.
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

// Qt Test runs the private slots by name, and a slot with a _data twin once for each row of it.
// Tests of the preview arm an answer with when() before they trigger a command, because the
// trigger returns only after the modal dialog has closed; results are copied out of the callback
// and checked afterwards. Tests of a dialog alone build it on the stack and need no answer until
// it opens a box of its own. Presets live in settings shared by the whole run, so the tests that
// use them begin with forgetPresets().
class TestGridSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void presetFillsEveryControl_data();
    void presetFillsEveryControl();
    void presetSavedUnderTypedName();
    void presetReplacedOnlyWhenConfirmed();
    void presetRemovedWhenConfirmed();
    void unusableSettingsAreNotKept();

    void opensWithDescriptionOfShownPage_data();
    void opensWithDescriptionOfShownPage();
    void okReplacesShownPageOnly();
    void cancelKeepsPages();
    void badSettingsShowMessageInsteadOfSample();
    void controlsFollowKind();
    void scalesRoundTrip_data();
    void scalesRoundTrip();
    void refusedScalesAreMarked();
    void boxesUseGeneratorLimits();
    void keyboard();

    void fieldsTakeWhatTeachersType_data();
    void fieldsTakeWhatTeachersType();
    void arrowKeysStepIntoTheRange();
    void enterAcceptsOnlyValidFields_data();
    void enterAcceptsOnlyValidFields();
    void pageSetupMarksMarginsThatDoNotFit();
    void customPaperFollowsOrientation_data();
    void customPaperFollowsOrientation();
    void switchingToCustomKeepsTheSize_data();
    void switchingToCustomKeepsTheSize();
    void fewCellsAreToldOf();
    void heavyLinesCountedInTheKindsOwnWord();
    void sampleDotsAreRoundAndEven_data();
    void sampleDotsAreRoundAndEven();
    void trueSizeDetailShowsTheOrigin();
    void trueSizeDetailOfScalesShowsTheMiddle();

    void pageSetupRefits_data();
    void pageSetupRefits();
    void refitThatCannotFitKeepsPage();
    void savedGridPageRefitsAfterOpening();
};

void TestGridSettings::initTestCase()
{
    // The kept presets go to a settings file of this run, never the user's.
    static QTemporaryDir config;
    // The directory is static so that it lasts beyond this function, for as long as the tests
    // write presets. An invalid directory stops the run here, before any preset could be written.
    QVERIFY(config.isValid());
    // QSettings reads this path when an object is made, so it has to be set before the first
    // GridPresets or dialog exists. Doing it in initTestCase(), which Qt Test runs ahead of every
    // other slot, keeps that order.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
}

void TestGridSettings::init()
{
    // The driver's count is shared by the whole run. Clearing it before each test and each data
    // row lets cleanup() blame the row that raised it.
    modaldriver::timeouts() = 0;
}

void TestGridSettings::cleanup()
{
    // The driver must not have counted anything since init(). A dialog that nobody answered
    // therefore fails the test even if its own checks passed.
    QCOMPARE(modaldriver::timeouts(), 0);
    // A dialog may need a few turns of the event loop to go away, hence the waiting form of the
    // check. One left open would otherwise receive the answers meant for the next test.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// With "generated" set, the page comes from linesOnA5() and replaces the template page, so the
// component named in the third row does not affect what is compared.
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
    // The page under test stands between two pages of another template, so a dialog that always
    // described the first or the last page would not be reading the right one.
    f.setPages({templatePage("frxReport5"), shown, templatePage("frxReport5")});
    f.form->goToPage(1);
    QCOMPARE(f.form->pageView()->currentPage(), 1);
    // The expected value is what describe() says of the very page shown. For the generated row it
    // is first compared with linesOnA5(), so that a fault in describe() is reported there and not
    // blamed on the dialog.
    const grid::Description expected = grid::describe(shown);
    if (generated)
        QCOMPARE(expected, linesOnA5());

    // An empty optional means that the dialog never opened, which a default description could not
    // be told from.
    std::optional<grid::Description> seen;
    int kind = -1;
    // The callback only copies values out. QCOMPARE in a lambda returns from the lambda alone, so
    // the checks wait until the trigger has returned. Rejecting the dialog is what lets it return.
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
    // A copy, because accepting the dialog changes the form's pages. The first and the last page
    // are compared with it at the end to show that they were left alone.
    const std::vector<PreparedPage> before = f.pages();

    const grid::Description wanted = linesOnA5();
    std::optional<grid::Description> given;
    when<GridSettingsDialog>([&](GridSettingsDialog *dialog) {
        choose(dialog, wanted);
        // Read before OK is pressed, so that a control which did not take its value is told apart
        // from a page that was built wrongly.
        given = dialog->description();
        pressOk(dialog);
    });
    f.action("gridSettings")->trigger();
    QVERIFY(given);
    QCOMPARE(*given, wanted);

    // The same settings go to the generator directly, and the page in the preview has to equal its
    // result in layers, objects and paper.
    Result<PreparedPage> expected = grid::buildPage(wanted);
    QVERIFY2(expected, qPrintable(expected.error()));
    QCOMPARE(f.pages().size(), std::size_t(3));
    const PreparedPage &page = f.pages()[1];
    // A generated page keeps its whole grid in one layer that carries the description, and its own
    // object list stays empty. The description in the layer is what lets the dialog and page setup
    // work on the page again later.
    QCOMPARE(page.Layers.size(), std::size_t(1));
    QCOMPARE(page.Layers.front().Grid, wanted);
    QCOMPARE(objectCount(page), objectCount(*expected));
    QVERIFY(page.Layers == expected->Layers);
    QVERIFY(page.Objects.empty());
    // Both sides are cast to the base class so that only the paper part is compared: size,
    // orientation and margins as PaperSettings defines equality.
    QCOMPARE(static_cast<const PaperSettings &>(page), static_cast<const PaperSettings &>(*expected));
    QVERIFY(f.pages()[0] == before[0]);
    QVERIFY(f.pages()[2] == before[2]);

    // The desk shows the new sheet (A5 lying on its side) where the page was, and stays on it.
    PreviewPageView *view = f.form->pageView();
    QCOMPARE(view->pageCount(), 3);
    QCOMPARE(view->currentPage(), 1);
    // A5 is 148 x 210 mm upright, so lying down it is 210 wide and 148 high. Both sides are
    // rounded to whole layout units, as the view lays its sheets out in integers.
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
    // A custom colour and a custom paper are added to linesOnA5() so that choose() also goes
    // through the colour text and the two size fields.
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
    // The page started without layers, so a layer here would mean that the cancelled settings had
    // reached it.
    QVERIFY(f.pages().front().Layers.empty());
}

// A dot as wide as the pitch makes no page: the generator's message stands where the sample was,
// OK is disabled and Enter does not close the dialog; fixing the dot brings the sample back.
void TestGridSettings::badSettingsShowMessageInsteadOfSample()
{
    // Each length is allowed by itself, the pitch from 3 to 50 mm and the dot up to 3 mm. Only
    // together are they refused, so the message has to come from the generator's check and not
    // from a single field.
    grid::Description bad;
    bad.pitchMm = 4.0;
    bad.dotMm = 3.0;
    // The generator's own answer is taken first; the dialog must repeat this text word for word.
    const Status refused = grid::validate(bad);
    QVERIFY(!refused);
    GridSettingsDialog dialog(grid::Description{});
    // Shown without exec(), the dialog does not block, so the test can set controls and look at
    // the result in turn without the modal driver.
    dialog.show();
    auto *stack = dialog.findChild<QStackedWidget *>();
    auto *message = child<QLabel>(&dialog, "sampleMessage");
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(dialog.problem().isEmpty());
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("samples"));
    QVERIFY(dialog.samplePage());
    QVERIFY(*dialog.samplePage() == grid::buildPage(grid::Description{}).value());

    choose(&dialog, bad);
    QCOMPARE(dialog.description(), bad);
    QCOMPARE(dialog.problem(), refused.error());
    QCOMPARE(stack->currentWidget(), message);
    QCOMPARE(message->text(), refused.error());
    QVERIFY(!ok->isEnabled());
    QVERIFY(!dialog.samplePage());
    // Return would normally press the default button. With OK disabled nothing may happen, and
    // since a fresh dialog's result is Rejected anyway, it is the visible check that proves the
    // dialog stayed open.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // A custom colour that is not #RRGGBB is refused the same way.
    // The sample, the message and OK follow once the changes pause.
    child<LengthField>(&dialog, "dotBox")->setValue(1.0);
    // A 1 mm dot fits the 4 mm pitch still set, so the settings are usable again and OK comes back
    // after the dialog's short delay.
    QTRY_VERIFY(ok->isEnabled());
    child<QComboBox>(&dialog, "toneBox")->setCurrentIndex(2);
    // Too short for a colour: two hex digits where six are needed. The full text set afterwards
    // mixes upper and lower case, which has to be accepted.
    child<QLineEdit>(&dialog, "colorEdit")->setText(QStringLiteral("#12"));
    QTRY_VERIFY(!ok->isEnabled());
    QVERIFY2(dialog.problem().contains(QStringLiteral("#RRGGBB")), qPrintable(dialog.problem()));
    child<QLineEdit>(&dialog, "colorEdit")->setText(QStringLiteral("#12ab5F"));
    QTRY_VERIFY(ok->isEnabled());
    // The colour is kept as plain RGB without alpha bits, so "#12ab5F" must give exactly 0x12AB5F.
    QCOMPARE(dialog.description().color, QRgb(0x12AB5F));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("samples"));
    QCOMPARE(dialog.samplePage()->Layers.front().Grid, dialog.description());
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
    auto *pitchY = child<LengthField>(&dialog, "pitchYBox");
    auto *turn = child<QCheckBox>(&dialog, "turnBox");
    QCOMPARE(kind->count(), int(grid::kinds().size()));
    // Each kind is selected in turn and every group of controls is compared with the generator's
    // own predicates. A new kind in grid::kinds() is covered without a change here, unless its
    // heavier lines, angle or decades need a rule of their own.
    for (int i = 0; i < kind->count(); ++i) {
        kind->setCurrentIndex(i);
        const auto k = static_cast<grid::Kind>(kind->currentData().toInt());
        QCOMPARE(kind->currentText(), grid::kindTitle(k));
        QCOMPARE(dot->isEnabled(), grid::isDots(k));
        QCOMPARE(line->isEnabled(), !grid::isDots(k));
        // Hexagons and millimetre paper have their line weights fixed.
        QCOMPARE(major->isEnabled(), !grid::isDots(k) && k != grid::Kind::Hexagons && k != grid::Kind::Millimetre);
        QCOMPARE(pitchY->isEnabled(), grid::hasRectangularCells(k));
        QCOMPARE(turn->isEnabled(), grid::canTurn(k));
        // Looked up as plain QWidget because the two controls have different types, a combo box
        // and a check box.
        for (const char *name : {"angleBox", "radiansBox"})
            QCOMPARE(child<QWidget>(&dialog, name)->isEnabled(), k == grid::Kind::Polar);
        for (const char *name : {"decadesXBox", "decadesYBox"})
            QCOMPARE(child<QWidget>(&dialog, name)->isEnabled(), k == grid::Kind::Logarithmic);
        QCOMPARE(child<QCheckBox>(&dialog, "axesBox")->isEnabled(), grid::hasAxes(k));
    }
    // Logarithmic paper starts as semi-log paper, and leaving it from the next kind's defaults.
    kind->setCurrentIndex(kind->findData(int(grid::Kind::SquareLines)));
    // A value that differs from the defaults on both sides, 4, so that it can be seen to vanish:
    // once when logarithmic paper loads its settings, and again when square lines come back with
    // 0.
    major->setValue(4);
    kind->setCurrentIndex(kind->findData(int(grid::Kind::Logarithmic)));
    // The expected description is built on the spot: the kind's defaults with only the dot
    // diameter taken from the dialog. Logarithmic paper draws lines, so the dot is not used there
    // and may keep what it showed before; every other member must be the default.
    QCOMPARE(dialog.description(), [&] {
        grid::Description d = grid::defaultsFor(grid::Kind::Logarithmic);
        d.dotMm = dialog.description().dotMm;
        return d;
    }());
    QCOMPARE(child<QComboBox>(&dialog, "decadesXBox")->currentText(), QStringLiteral("Doğrusal"));
    QCOMPARE(child<QComboBox>(&dialog, "decadesYBox")->currentText(), QStringLiteral("2 dekad"));
    QVERIFY(dialog.problem().isEmpty());
    QCOMPARE(dialog.warning(), QString());
    // Log-log paper has no linear axis: the pitch and the heavier lines have nothing to act on.
    auto *pitchBox = child<QWidget>(&dialog, "pitchBox");
    // The semi-log defaults are linear across and logarithmic upwards, so one axis still uses the
    // pitch and the heavier lines. One decade across makes both axes logarithmic and disables the
    // two boxes; data 0, linear, enables them again.
    QVERIFY(pitchBox->isEnabled() && major->isEnabled());
    auto *across = child<QComboBox>(&dialog, "decadesXBox");
    across->setCurrentIndex(across->findData(1));
    QVERIFY(!pitchBox->isEnabled() && !major->isEnabled());
    across->setCurrentIndex(across->findData(0));
    QVERIFY(pitchBox->isEnabled() && major->isEnabled());
    kind->setCurrentIndex(kind->findData(int(grid::Kind::SquareLines)));
    // Had the logarithmic settings been carried over, these three would show its pitch, its
    // heavier lines and its 2 decades. They must be the defaults for square lines instead, with 0
    // for no heavier lines and no decades.
    QCOMPARE(dialog.description().pitchMm, grid::Description{}.pitchMm);
    QCOMPARE(dialog.description().majorEvery, 0);
    QCOMPARE(dialog.description().decadesY, 0);
    // Polar paper keeps what the dialog shows: it has no defaults of its own.
    kind->setCurrentIndex(kind->findData(int(grid::Kind::Polar)));
    QCOMPARE(dialog.description().angleDeg, grid::kDefaultPolarAngle);
    QCOMPARE(child<QComboBox>(&dialog, "angleBox")->currentText(), QStringLiteral("15°"));
    QVERIFY(dialog.problem().isEmpty());
    // Millimetre paper starts from 1 mm cells of 0.1 mm lines, and leaving it from the defaults.
    kind->setCurrentIndex(kind->findData(int(grid::Kind::Millimetre)));
    QCOMPARE(dialog.description().pitchMm, 1.0);
    QCOMPARE(dialog.description().lineMm, 0.1);
    QVERIFY(dialog.problem().isEmpty());
    kind->setCurrentIndex(kind->findData(int(grid::Kind::SquareLines)));
    QCOMPARE(dialog.description().pitchMm, grid::Description{}.pitchMm);
    // A rows' distance of their own, and the turn, reach the description only where the kind has them.
    pitchY->setValue(6);
    QCOMPARE(dialog.description().pitchYMm, 6.0);
    kind->setCurrentIndex(kind->findData(int(grid::Kind::TriangleLines)));
    // Zero means that the rows have no distance of their own. The 6 mm set for rectangular cells
    // must not leak into a kind that cannot have them.
    QCOMPARE(dialog.description().pitchYMm, 0.0);
    turn->setChecked(true);
    QVERIFY(dialog.description().turned);
    QVERIFY(child<QCheckBox>(&dialog, "axesBox")->isEnabled());   // turned lattices have axes too
    QVERIFY(dialog.problem().isEmpty());
    turn->setChecked(false);
    kind->setCurrentIndex(0);
    auto *axes = child<QCheckBox>(&dialog, "axesBox");
    auto *numbers = child<QCheckBox>(&dialog, "numbersBox");
    QVERIFY(!axes->isChecked());
    // The numbers label the axes, so their box opens only with the axes. Turning the axes off
    // below takes the numbers out of the description too, even though they had been ticked.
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
    // The size fields are disabled for a named paper but still follow it, so A3 has to read 297 x
    // 420 there before custom paper opens them for typing.
    paperBox->setCurrentIndex(paperBox->findData(paper::kA3));
    QCOMPARE(width->value(), std::optional<double>(297.0));
    QCOMPARE(height->value(), std::optional<double>(420.0));
    paperBox->setCurrentIndex(paperBox->findData(paper::kCustom));
    QVERIFY(width->isEnabled() && height->isEnabled());
    // 100 x 120 is taller than wide, so the sheet stays upright and the stored custom size is the
    // same pair, not a transposed one.
    width->setValue(100);
    height->setValue(120);
    QCOMPARE(dialog.description().customSizeMm, QSizeF(100, 120));
    QCOMPARE(dialog.description().paperSize, paper::kCustom);
}

void TestGridSettings::scalesRoundTrip_data()
{
    QTest::addColumn<grid::Description>("chosen");
    for (int angle : grid::kPolarAngles) {
        grid::Description polar = grid::defaultsFor(grid::Kind::Polar);
        polar.angleDeg = angle;
        // Angles ending in 5 are numbered in radians and the others in degrees, so 15 and 45 get
        // radians and 30 does not. The rows thereby cover both without doubling their number.
        polar.radians = angle % 10 == 5;
        QTest::newRow(qPrintable(QStringLiteral("kutupsal %1°%2").arg(angle).arg(polar.radians ? ", radyan" : "")))
            << polar;
    }
    grid::Description polar = grid::defaultsFor(grid::Kind::Polar);
    polar.pitchMm = 15;
    polar.lineMm = 0.3;
    polar.majorEvery = 2;
    polar.color = grid::kGrey;
    polar.paperSize = paper::kA5;
    polar.landscape = true;
    QTest::newRow("kutupsal, grey 15 mm rings on A5 lying down") << polar;
    // Each pair is the number of decades across and upwards, with 0 for a linear axis. The pair 0,
    // 0 is left out because the generator refuses it, which refusedScalesAreMarked() checks. Rows
    // with 3 decades across are put on A3, the rest on A4.
    for (auto [x, y] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 0}, std::pair{1, 1}, std::pair{3, 3}, std::pair{0, 3}}) {
        grid::Description logarithmic = grid::defaultsFor(grid::Kind::Logarithmic);
        logarithmic.decadesX = x;
        logarithmic.decadesY = y;
        logarithmic.paperSize = x == 3 ? paper::kA3 : paper::kA4;
        QTest::newRow(qPrintable(QStringLiteral("logaritmik %1 x %2").arg(x).arg(y))) << logarithmic;
    }
}

// What the scale boxes show is what the description gives, and what the sample and OK give.
void TestGridSettings::scalesRoundTrip()
{
    QFETCH(grid::Description, chosen);
    // A row that the generator itself refuses would fail for the wrong reason below, so it is
    // ruled out first.
    QVERIFY(grid::validate(chosen));
    GridSettingsDialog dialog(grid::Description{});
    choose(&dialog, chosen);
    QCOMPARE(dialog.description(), chosen);
    QCOMPARE(dialog.problem(), QString());
    QCOMPARE(dialog.warning(), QString());
    QVERIFY(dialog.samplePage());
    // The sample's layer carries the description it was built from, which shows that the sample
    // follows the controls and not the settings the dialog was opened with.
    QCOMPARE(dialog.samplePage()->Layers.front().Grid, chosen);
    // Opened with the settings, the untouched controls give them back.
    GridSettingsDialog opened(chosen);
    QCOMPARE(opened.description(), chosen);
    const auto *angle = child<QComboBox>(&opened, "angleBox");
    QCOMPARE(angle->currentText(), QStringLiteral("%1°").arg(chosen.angleDeg));
    QCOMPARE(child<QCheckBox>(&opened, "radiansBox")->isChecked(), chosen.radians);
    QCOMPARE(child<QComboBox>(&opened, "decadesXBox")->currentData().toInt(), chosen.decadesX);
    QCOMPARE(child<QComboBox>(&opened, "decadesYBox")->currentData().toInt(), chosen.decadesY);
    // This dialog was never shown, so there is nothing to see closing; only its result tells that
    // OK was enabled and accepted the settings.
    modaldriver::pressOk(&opened);
    QCOMPARE(opened.result(), int(QDialog::Accepted));
    // Another kind drops the scales, as a page file does.
    auto *kind = child<QComboBox>(&opened, "kindBox");
    // Square dots have neither an angle nor decades. The description must fall back to the neutral
    // values, the default angle and zero decades, whatever the disabled boxes last held.
    kind->setCurrentIndex(kind->findData(int(grid::Kind::Square)));
    QCOMPARE(opened.description().angleDeg, grid::kDefaultPolarAngle);
    QVERIFY(!opened.description().radians);
    QCOMPARE(opened.description().decadesX, 0);
    QCOMPARE(opened.description().decadesY, 0);
}

// Scales that make no page mark their boxes, and the message stands in place of the sample.
void TestGridSettings::refusedScalesAreMarked()
{
    // The okButton() helper shared by the later tests is defined further down, after this
    // function, so the lookup is repeated here.
    const auto okButton = [](QDialog *dialog) {
        return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    };
    GridSettingsDialog dialog(grid::defaultsFor(grid::Kind::Logarithmic));
    auto *decadesX = child<QComboBox>(&dialog, "decadesXBox");
    auto *decadesY = child<QComboBox>(&dialog, "decadesYBox");
    auto *angle = child<QComboBox>(&dialog, "angleBox");
    QCOMPARE(dialog.problem(), QString());
    QVERIFY(!decadesY->property("refused").toBool());
    // The defaults were linear across with 2 decades upwards. With this change no axis is
    // logarithmic, which is the one combination of decades that makes no page.
    decadesY->setCurrentIndex(0);   // both axes linear
    grid::Description linear = dialog.description();
    QCOMPARE(linear.decadesY, 0);
    // Set to a field that is not the expected one, so that the comparison below proves that
    // validate() wrote its answer here.
    grid::Field field = grid::Field::Kind;
    const Status refused = grid::validate(linear, &field);
    QVERIFY(!refused);
    QCOMPARE(field, grid::Field::Decades);
    QCOMPARE(dialog.problem(), refused.error());
    QCOMPARE(child<QLabel>(&dialog, "sampleMessage")->text(), refused.error());
    QVERIFY(!okButton(&dialog)->isEnabled());
    // Either box could be changed to put things right, so both are marked and both carry the
    // reason as their tooltip. The angle, which has no part in it, must stay unmarked.
    for (QComboBox *box : {decadesX, decadesY}) {
        QVERIFY(box->property("refused").toBool());
        QCOMPARE(box->toolTip(), refused.error());
    }
    QVERIFY(!angle->property("refused").toBool());
    // One decade across is enough to make the paper semi-log again, so the marks go from both
    // boxes although only this one was changed.
    decadesX->setCurrentIndex(1);
    QCOMPARE(dialog.problem(), QString());
    QVERIFY(okButton(&dialog)->isEnabled());
    for (QComboBox *box : {decadesX, decadesY})
        QVERIFY(!box->property("refused").toBool());
    QCOMPARE(dialog.description().decadesX, 1);

    // An angle the box does not offer (a hand-made page) is refused at the angle, until one is chosen.
    grid::Description odd = grid::defaultsFor(grid::Kind::Polar);
    // The box has no entry for 20 degrees, as its absence from the generator's angles would
    // suggest. The dialog still reports the 20 it was given instead of quietly replacing it, and
    // stays refused until an offered angle is picked.
    odd.angleDeg = 20;
    GridSettingsDialog polar(odd);
    QCOMPARE(polar.description(), odd);
    QVERIFY(!polar.problem().isEmpty());
    auto *oddAngle = child<QComboBox>(&polar, "angleBox");
    QVERIFY(oddAngle->property("refused").toBool());
    QVERIFY(!okButton(&polar)->isEnabled());
    oddAngle->setCurrentIndex(oddAngle->findData(30));
    QCOMPARE(polar.problem(), QString());
    QVERIFY(!oddAngle->property("refused").toBool());
    QCOMPARE(polar.description().angleDeg, 30);
}

void TestGridSettings::boxesUseGeneratorLimits()
{
    GridSettingsDialog dialog(grid::Description{});
    // Each range stands beside its field, as the field checks it.
    auto range = [&](const char *name) {
        auto *box = child<LengthField>(&dialog, name);
        // QCOMPARE leaves its function with a bare return, which would not compile in a lambda
        // that returns a pair. The inner lambda without a result takes that return; a mismatch is
        // still recorded as a failure.
        [&] { QCOMPARE(box->rangeLabel()->text(), length::rangeText(box->minimum(), box->maximum())); }();
        return std::make_pair(box->minimum(), box->maximum());
    };
    QCOMPARE(range("pitchBox"), std::make_pair(grid::kMinPitchMm, grid::kMaxPitchMm));
    QCOMPARE(range("dotBox"), std::make_pair(grid::kMinDotMm, grid::kMaxDotMm));
    QCOMPARE(range("lineBox"), std::make_pair(grid::kMinLineMm, grid::kMaxLineMm));
    QCOMPARE(range("marginBox"), std::make_pair(0.0, grid::kMaxMarginMm));
    QCOMPARE(range("widthBox"), std::make_pair(papersettings::kMinPaperMm, papersettings::kMaxPaperMm));
    // One range is also checked as literal text, with the en dash and the unit, because the
    // comparison inside range() uses the same length::rangeText() that may have written the label.
    QCOMPARE(child<LengthField>(&dialog, "pitchBox")->rangeLabel()->text(), QStringLiteral("3\u201350 mm"));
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
    // Gives the letter after the first ampersand in lower case, so "A&b" yields 'b'. It gives a
    // null QChar when there is no ampersand or nothing follows it.
    auto key = [](const QString &text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        const QChar k = key(label->text());
        if (k.isNull())
            continue;
        // The Alt key of a label moves the focus to its buddy, so a marked label without one would
        // have a key that leads nowhere.
        QVERIFY2(label->buddy(), qPrintable(label->text()));
        // insert() reports false in its second member for a letter already in the set. Labels and
        // buttons share the one set, so a label and a check box cannot claim the same letter
        // either.
        QVERIFY2(keys.insert(k).second, qPrintable(label->text()));
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        const QChar k = key(button->text());
        if (!k.isNull())
            QVERIFY2(keys.insert(k).second, qPrintable(button->text()));
    }
    // Guards against an empty success: without any ampersands in the texts, the two loops above
    // would have nothing to compare and would pass.
    QVERIFY(keys.size() >= 16);

    // The reading order of the dialog from the kind downwards. A control added to the dialog has
    // to be put in here at its place, or the walk below stops at it with the wrong name.
    const QStringList order{"kindBox", "pitchBox", "pitchYBox", "turnBox", "angleBox", "radiansBox", "decadesXBox",
                            "decadesYBox", "dotBox", "lineBox", "majorBox", "toneBox", "colorEdit",
                            "colorButton", "paperBox", "widthBox", "heightBox", "portraitButton",
                            "landscapeButton", "marginBox", "axesBox", "numbersBox", "rulerBox"};
    QWidget *w = child<QWidget>(&dialog, "kindBox");
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The focus chain holds more than the controls of the list. Widgets that hand their focus
        // to another, that take none, that have no name, or that carry one of Qt's internal "qt_"
        // names are passed over. Disabled controls are still in the chain, so those of other kinds
        // are checked as well.
        w = w->nextInFocusChain();
        while (w->focusProxy() || w->focusPolicy() == Qt::NoFocus || !w->objectName().size()
               || w->objectName().startsWith(QLatin1String("qt_")))
            w = w->nextInFocusChain();
        QCOMPARE(w->objectName(), order[i]);
    }

    OpenForm f;
    QAction *command = f.action("gridSettings");
    QVERIFY(command);
    QCOMPARE(command->text(), QStringLiteral("Kâğıt ayarları..."));
    QVERIFY(!command->shortcut().isEmpty());
    // The tooltip must name the key that is really set, so the expected ending is built from the
    // action's shortcut instead of being written out.
    QVERIFY(command->toolTip().endsWith(
        QStringLiteral("(%1)").arg(command->shortcut().toString(QKeySequence::PortableText))));
    QVERIFY(!command->icon().isNull());
    std::set<QString> taken;
    // Every shortcut of every action goes into one set, alternatives included. Two actions with
    // the same key would make it ambiguous, and Qt would then trigger neither of them directly.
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
    // Shortcuts are only matched in the active window, so the key has to wait until the form is
    // active. It is sent to the page view, where the focus would be while a page is being looked
    // at.
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTest::keySequence(f.form->pageView(), command->shortcut());
    QTRY_VERIFY(opened);
}

namespace {

// Types into a field as the user does: all selected, then the keys.
void typeInto(LengthField *field, const QString &text)
{
    // The typing goes to the line edit inside the field, as real keys. Unlike setText() this
    // raises the signals of user editing. The QVERIFY leaves only this helper, so a caller goes on
    // after a failure here.
    auto *edit = field->findChild<QLineEdit *>();
    QVERIFY(edit);
    field->setFocus();
    edit->setFocus();
    edit->selectAll();
    // keyClicks() with an empty text would press nothing and leave the old length standing, so an
    // empty field is made by deleting the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

QString fieldText(LengthField *field)
{
    return field->findChild<QLineEdit *>()->text();
}

QLabel *notice(QWidget *dialog)
{
    return child<QLabel>(dialog, "noticeLine");
}

// Where a dialog says why it refuses its settings: in place of the grid's sample, or above page
// setup's buttons.
QString reason(QWidget *dialog)
{
    return qobject_cast<GridSettingsDialog *>(dialog) ? child<QLabel>(dialog, "sampleMessage")->text()
                                                      : notice(dialog)->text();
}

QPushButton *okButton(QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

// What the dialog makes of the field: the grid's setting, or page setup's margin.
double taken(QDialog *dialog, const QString &field)
{
    // Reads the value the dialog would act on, not the text in the field, so that a refused entry
    // can be seen to leave the earlier value in force. A grid field other than the three named
    // gives the margin.
    if (auto *grid = qobject_cast<GridSettingsDialog *>(dialog)) {
        const grid::Description d = grid->description();
        return field == QLatin1String("pitchBox") ? d.pitchMm : field == QLatin1String("dotBox") ? d.dotMm
               : field == QLatin1String("lineBox") ? d.lineMm : d.marginMm;
    }
    // The cast relies on dialogFor() making only these two types of dialog. In page setup every
    // field but "leftBox" is read as the top margin, which is enough for the rows in use.
    const papersettings::PaperChoice c = static_cast<PageSetupDialog *>(dialog)->choice();
    return field == QLatin1String("leftBox") ? c.leftMargin : c.topMargin;
}

std::unique_ptr<QDialog> dialogFor(const QString &which)
{
    // "page" gives page setup and "grid lines" a line kind; any other name gives the grid settings
    // with their defaults. The line kind is needed because the default is a dot kind, whose line
    // width box is disabled and takes no typing.
    if (which == QLatin1String("page"))
        return std::make_unique<PageSetupDialog>(papersettings::PaperChoice{});
    grid::Description lines;
    lines.kind = grid::Kind::SquareLines;
    return std::make_unique<GridSettingsDialog>(which == QLatin1String("grid lines") ? lines : grid::Description{});
}

} // namespace

void TestGridSettings::fieldsTakeWhatTeachersType_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("mm");          // NaN: refused
    QTest::addColumn<QString>("shown");      // after leaving the field
    QTest::addColumn<QString>("because");    // what the dialog says

    // NaN marks a refused row in the column that otherwise holds millimetres. It compares unequal
    // to everything, itself included, so the test has to ask with std::isnan().
    const double refused = std::numeric_limits<double>::quiet_NaN();
    const auto take = [](const char *name, const char *dialog, const char *field, const QString &typed, double mm,
                         const QString &shown) {
        QTest::newRow(name) << dialog << field << typed << mm << shown << QString();
    };
    // A refused text must be left as it was typed, so the typed text serves as the shown one too.
    // The reason is the start of the dialog's message: the field's name, a colon and what is
    // wrong.
    const auto refuse = [&](const char *name, const char *dialog, const char *field, const QString &typed,
                            const QString &because) {
        QTest::newRow(name) << dialog << field << typed << refused << typed << because;
    };
    // The first rows write one length with a comma, a point and a unit, and all have to end as
    // "7,50 mm". Other units are converted: 1 cm is 10 mm and half an inch is 12.7 mm.
    take("pitch 7,5", "grid", "pitchBox", "7,5", 7.5, "7,50 mm");
    take("pitch 7.5", "grid", "pitchBox", "7.5", 7.5, "7,50 mm");
    take("pitch 7,5 mm", "grid", "pitchBox", "7,5 mm", 7.5, "7,50 mm");
    take("pitch 1 cm", "grid", "pitchBox", "1 cm", 10.0, "10,00 mm");
    take("pitch 0.5 in", "grid", "pitchBox", "0.5 in", 12.7, "12,70 mm");
    take("pitch 5mm", "grid", "pitchBox", "5mm", 5.0, "5,00 mm");
    // A third decimal is kept when it is needed, while shorter values are filled up to two.
    // Rounding the display to two would show a length other than the one in use.
    take("pitch 7,625", "grid", "pitchBox", "7,625", 7.625, "7,625 mm");
    take("dot 0,5", "grid", "dotBox", "0,5", 0.5, "0,50 mm");
    take("line 0.3", "grid lines", "lineBox", "0.3", 0.3, "0,30 mm");
    take("margin 2 cm", "grid", "marginBox", "2 cm", 20.0, "20,00 mm");
    take("page setup margin 7,5", "page", "leftBox", "7,5", 7.5, "7,50 mm");
    take("page setup margin 1 in", "page", "leftBox", "1 in", 25.4, "25,40 mm");
    // What the spin boxes used to change silently is refused as typed.
    refuse("pitch 100 (not 10)", "grid", "pitchBox", "100", "Aralık: 100 mm çok büyük: en çok 50 mm");
    // Cut off after two digits this would be a valid 15 mm, and the row makes sure that the whole
    // number is judged instead.
    refuse("pitch 150 (not 15)", "grid", "pitchBox", "150", "Aralık: 150 mm çok büyük");
    refuse("pitch -3 (not 3)", "grid", "pitchBox", "-3", "Aralık: Uzunluk eksi olamaz");
    refuse("pitch 2", "grid", "pitchBox", "2", "Aralık: 2 mm çok küçük: en az 3 mm");
    refuse("pitch empty", "grid", "pitchBox", "", "Aralık: Bir uzunluk yazın");
    refuse("dot 1 cm", "grid", "dotBox", "1 cm", "Nokta çapı: 10 mm çok büyük: en çok 3 mm");
    refuse("margin a word", "grid", "marginBox", "kenar", "Kenar boşluğu: Bu bir uzunluk değil");
    refuse("page setup margin in km", "page", "topBox", "1 km", "Üst kenar boşluğu: \"km\" bilinen bir birim değil");
    refuse("page setup margin -3", "page", "leftBox", "-3", "Sol kenar boşluğu: Uzunluk eksi olamaz");
}

// A length typed in any of the usual ways is taken as it reads; anything else stays as typed,
// marked, with the reason above the buttons and OK disabled, and the dialog keeps the old value.
void TestGridSettings::fieldsTakeWhatTeachersType()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, mm);
    QFETCH(QString, shown);
    QFETCH(QString, because);
    const std::unique_ptr<QDialog> d = dialogFor(dialog);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto *box = child<LengthField>(d.get(), field.toLatin1().constData());
    QVERIFY(box);
    // The value in force before typing. A refused entry has to leave it unchanged, which is
    // checked against this further down.
    const double before = taken(d.get(), field);
    typeInto(box, typed);
    // Leaving the field is what turns an accepted text into its standard form, such as "7,5" into
    // "7,50 mm". It also shows that a refused text survives the loss of focus.
    okButton(d.get())->setFocus();   // leaves the field
    QCOMPARE(fieldText(box), shown);
    if (std::isnan(mm)) {
        QVERIFY(box->property("refused").toBool());
        QVERIFY(!box->value());
        // Cuts off the field's name, since a tooltip on the field does not need it. From "Aralık:
        // 100 mm çok büyük: en çok 50 mm" everything after the first colon and space is kept, the
        // second colon included.
        QVERIFY2(box->toolTip().contains(because.section(QStringLiteral(": "), 1)), qPrintable(box->toolTip()));
        QVERIFY2(reason(d.get()).startsWith(because), qPrintable(reason(d.get())));
        QVERIFY(!okButton(d.get())->isEnabled());
        QCOMPARE(taken(d.get(), field), before);
        // Return in a refused field must neither close the dialog nor tidy up the text, so that
        // the user still sees what has to be corrected.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(d->isVisible());
        QCOMPARE(fieldText(box), shown);
    } else {
        QVERIFY(!box->property("refused").toBool());
        QCOMPARE(box->value(), std::optional<double>(mm));
        QCOMPARE(taken(d.get(), field), mm);
        // The grid dialog brings OK back only after the changes have paused, so this check waits,
        // and the reason is read after it.
        QTRY_VERIFY(okButton(d.get())->isEnabled());
        QCOMPARE(reason(d.get()), QString());
    }
}

// Up, Down, Page Up and Page Down step as the spin boxes did, and bring a length outside the range
// back to its nearest end; text that is no length is not stepped.
void TestGridSettings::arrowKeysStepIntoTheRange()
{
    GridSettingsDialog dialog(grid::Description{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *pitch = child<LengthField>(&dialog, "pitchBox");
    pitch->setFocus();
    // The defaults start at 10 mm and an arrow moves by 0.5 mm, so Up gives 10.5 and two steps
    // Down from there give 9.5.
    QTest::keyClick(pitch, Qt::Key_Up);
    QCOMPARE(pitch->value(), std::optional<double>(10.5));
    QTest::keyClick(pitch, Qt::Key_Down);
    QTest::keyClick(pitch, Qt::Key_Down);
    QCOMPARE(pitch->value(), std::optional<double>(9.5));
    // A page step is 5 mm, which takes 9.5 to 14.5. The text is rewritten at once in the standard
    // form, without the focus leaving the field.
    QTest::keyClick(pitch, Qt::Key_PageUp);
    QCOMPARE(pitch->value(), std::optional<double>(14.5));
    QCOMPARE(fieldText(pitch), QStringLiteral("14,50 mm"));

    // The field has no value now, but its text still reads as 100 mm. Down brings that to the
    // nearest end, 50, and not to 99.5, and the mark goes. Up from 50 then stays at 50.
    typeInto(pitch, QStringLiteral("100"));
    QVERIFY(!pitch->value());
    QTest::keyClick(pitch, Qt::Key_Down);
    QCOMPARE(pitch->value(), std::optional<double>(50.0));
    QVERIFY(!pitch->property("refused").toBool());
    QTest::keyClick(pitch, Qt::Key_Up);
    QCOMPARE(pitch->value(), std::optional<double>(50.0));

    // With no length to start from there is nothing to step, and the word must not be replaced by
    // some number of the field's choosing.
    typeInto(pitch, QStringLiteral("aralik"));
    QTest::keyClick(pitch, Qt::Key_Up);
    QCOMPARE(fieldText(pitch), QStringLiteral("aralik"));
    QVERIFY(pitch->property("refused").toBool());
}

void TestGridSettings::enterAcceptsOnlyValidFields_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::newRow("grid settings") << "grid" << "pitchBox";
    QTest::newRow("page setup") << "page" << "leftBox";
}

// Enter in a field takes the dialog once every field is a length in its range, at once (the
// sample may still be on its way), and not before.
void TestGridSettings::enterAcceptsOnlyValidFields()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    const std::unique_ptr<QDialog> d = dialogFor(dialog);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto *box = child<LengthField>(d.get(), field.toLatin1().constData());
    // 75 cm is 750 mm, above the grid's 50 mm pitch as well as page setup's 210 mm margin on A4,
    // so one text serves for both rows.
    typeInto(box, QStringLiteral("75 cm"));
    QTest::keyClick(box->findChild<QLineEdit *>(), Qt::Key_Return);
    QVERIFY(d->isVisible());
    typeInto(box, QStringLiteral("7.5"));
    // No waiting between the typing and Return: the dialog has to judge the field as it stands now
    // and must not depend on the delayed update of the sample and of OK.
    QTest::keyClick(box->findChild<QLineEdit *>(), Qt::Key_Return);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(taken(d.get(), field), 7.5);
}

// Margins that leave no paper mark both fields of the pair, with page setup's own reason.
void TestGridSettings::pageSetupMarksMarginsThatDoNotFit()
{
    PageSetupDialog dialog(papersettings::PaperChoice{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *left = child<LengthField>(&dialog, "leftBox");
    auto *right = child<LengthField>(&dialog, "rightBox");
    auto *top = child<LengthField>(&dialog, "topBox");
    QCOMPARE(left->rangeLabel()->text(), QStringLiteral("0\u2013210 mm"));
    QCOMPARE(top->rangeLabel()->text(), QStringLiteral("0\u2013297 mm"));
    // 150 mm on the left and 100 mm on the right are each within 0 to 210, yet together they take
    // 250 mm of a sheet 210 mm wide. Only the pair is wrong, so both of its fields are marked and
    // the top margin is not.
    typeInto(left, QStringLiteral("15 cm"));
    typeInto(right, QStringLiteral("100"));
    QVERIFY(left->property("refused").toBool() && right->property("refused").toBool());
    QVERIFY(!top->property("refused").toBool());
    QVERIFY2(notice(&dialog)->text().contains(QStringLiteral("genişliğinden")), qPrintable(notice(&dialog)->text()));
    QCOMPARE(dialog.problem(), notice(&dialog)->text());
    QVERIFY(!okButton(&dialog)->isEnabled());
    // 150 and 50 mm leave 10 mm of the width, so changing one field of the pair clears the marks
    // on both.
    typeInto(right, QStringLiteral("5 cm"));
    QVERIFY(!left->property("refused").toBool() && !right->property("refused").toBool());
    QVERIFY(okButton(&dialog)->isEnabled());
    QCOMPARE(notice(&dialog)->text(), QString());
    QCOMPARE(dialog.choice().leftMargin, 150.0);
    QCOMPARE(dialog.choice().rightMargin, 50.0);
}

void TestGridSettings::customPaperFollowsOrientation_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("grid settings") << "grid";
    QTest::newRow("page setup") << "page";
}

// The sheet as the dialog lays it: the size typed in the fields, which the orientation follows,
// and "Dikey" tall, "Yatay" wide.
static QSizeF sheetOf(QDialog *dialog)
{
    // The grid's sheet size comes from the generator, turned as the description says.
    if (auto *grid = qobject_cast<GridSettingsDialog *>(dialog))
        return grid::sheetSize(grid->description());
    // Page setup gives only a choice, so it is applied to a blank PaperSettings and the size is
    // read from there. That is the step which turns the paper for the chosen orientation.
    PaperSettings paper;
    papersettings::apply(paper, static_cast<PageSetupDialog *>(dialog)->choice());
    return QSizeF(paper.PaperWidth, paper.PaperHeight);
}

void TestGridSettings::customPaperFollowsOrientation()
{
    QFETCH(QString, dialog);
    const std::unique_ptr<QDialog> d = dialogFor(dialog);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto *paperBox = child<QComboBox>(d.get(), "paperBox");
    auto *width = child<LengthField>(d.get(), "widthBox");
    auto *height = child<LengthField>(d.get(), "heightBox");
    auto *portrait = child<QRadioButton>(d.get(), "portraitButton");
    auto *landscape = child<QRadioButton>(d.get(), "landscapeButton");
    paperBox->setCurrentIndex(paperBox->findData(paper::kCustom));
    // The sizes are typed in two different ways, with a unit and without, and give a sheet of 300
    // x 200 mm. It is wider than high, so the landscape button has to follow without being
    // clicked.
    typeInto(width, QStringLiteral("30 cm"));
    typeInto(height, QStringLiteral("200"));
    QVERIFY(landscape->isChecked());
    QCOMPARE(sheetOf(d.get()), QSizeF(300, 200));

    // Clicking the other orientation swaps the two lengths, in the sheet and in the fields alike,
    // so that 300 x 200 becomes 200 x 300. If only one of them changed, the fields would
    // contradict the button.
    QTest::mouseClick(portrait, Qt::LeftButton);
    QVERIFY(portrait->isChecked());
    QCOMPARE(sheetOf(d.get()), QSizeF(200, 300));
    QCOMPARE(width->value(), std::optional<double>(200));
    QCOMPARE(height->value(), std::optional<double>(300));

    QTest::mouseClick(landscape, Qt::LeftButton);
    QCOMPARE(sheetOf(d.get()), QSizeF(300, 200));

    // Typed taller than wide, the sheet stands up again.
    typeInto(height, QStringLiteral("40 cm"));
    QVERIFY(portrait->isChecked());
    // Only the height was typed anew; 300 mm is the width left by the turn back to landscape.
    QCOMPARE(sheetOf(d.get()), QSizeF(300, 400));

    // A named paper turns with the buttons too.
    paperBox->setCurrentIndex(paperBox->findData(paper::kA4));
    QTest::mouseClick(landscape, Qt::LeftButton);
    QCOMPARE(sheetOf(d.get()), QSizeF(297, 210));
    QCOMPARE(width->value(), std::optional<double>(297));
}

void TestGridSettings::switchingToCustomKeepsTheSize_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("lying");
    QTest::newRow("grid settings, A3 upright") << "grid" << false;
    QTest::newRow("grid settings, A3 lying") << "grid" << true;
    QTest::newRow("page setup, A3 upright") << "page" << false;
    QTest::newRow("page setup, A3 lying") << "page" << true;
}

void TestGridSettings::switchingToCustomKeepsTheSize()
{
    QFETCH(QString, dialog);
    QFETCH(bool, lying);
    const std::unique_ptr<QDialog> d = dialogFor(dialog);
    auto *paperBox = child<QComboBox>(d.get(), "paperBox");
    paperBox->setCurrentIndex(paperBox->findData(paper::kA3));
    child<QRadioButton>(d.get(), lying ? "landscapeButton" : "portraitButton")->setChecked(true);
    const QSizeF a3 = lying ? QSizeF(420, 297) : QSizeF(297, 420);
    // Checked while A3 is still chosen by name, so that a failure after the switch to custom paper
    // can only come from the switch.
    QCOMPARE(sheetOf(d.get()), a3);
    paperBox->setCurrentIndex(paperBox->findData(paper::kCustom));
    // Nothing was typed, so the custom sheet must take over the size as it lies. For the lying row
    // that is 420 x 297; stored without regard to the orientation it would be turned once more and
    // stand up.
    QCOMPARE(sheetOf(d.get()), a3);
    QCOMPARE(child<QRadioButton>(d.get(), "landscapeButton")->isChecked(), lying);
    QCOMPARE(child<LengthField>(d.get(), "widthBox")->value(), std::optional<double>(a3.width()));
}

// 70 mm on A5 lying down leaves one strip of 5 mm cells: the page is allowed, with a word.
void TestGridSettings::fewCellsAreToldOf()
{
    grid::Description strip;
    strip.paperSize = paper::kA5;
    strip.landscape = true;
    strip.pitchMm = 5;
    strip.marginMm = 70;
    QVERIFY(grid::validate(strip));
    GridSettingsDialog dialog(strip);
    QCOMPARE(dialog.problem(), QString());
    // A5 lying down is 148 mm high, and two margins of 70 mm leave 8 mm of it. One cell of 5 mm
    // fits there and a second does not.
    QVERIFY2(dialog.warning().contains(QStringLiteral("alt alta 1 göz")), qPrintable(dialog.warning()));
    QCOMPARE(dialog.warning(), gridpages::roomWarning(strip));
    QCOMPARE(notice(&dialog)->text(), dialog.warning());
    // A warning shares the notice line with nothing else here and, unlike a problem, leaves OK
    // enabled.
    QVERIFY(okButton(&dialog)->isEnabled());

    // Margins of 20 mm leave 108 mm of the height, room for many rows, so the warning has to go
    // from the dialog and from its notice line.
    child<LengthField>(&dialog, "marginBox")->setValue(20);
    QCOMPARE(dialog.warning(), QString());
    QCOMPARE(notice(&dialog)->text(), QString());

    // Across too, and both ways at once.
    strip.landscape = false;
    // Upright, A5 is 148 mm wide and these margins leave 10 mm across, so now the columns are the
    // few ones. The comma in the expected text shows that the sentence goes on to count the other
    // direction.
    strip.marginMm = 69;
    const QString narrow = gridpages::roomWarning(strip);
    QVERIFY2(narrow.contains(QStringLiteral("yan yana 1,")), qPrintable(narrow));
    strip.pitchMm = 10;
    strip.marginMm = 10;
    QCOMPARE(gridpages::roomWarning(strip), QString());

    // The scales have no cells to count: a one-decade axis fills its frame in one "cell".
    grid::Description logLog = grid::defaultsFor(grid::Kind::Logarithmic);
    // Settings that would look like a single cell each way if the decades were counted as cells.
    // The page must be valid and there must be no word about room, from the function and from the
    // dialog.
    logLog.decadesX = logLog.decadesY = 1;
    QVERIFY(grid::validate(logLog));
    QCOMPARE(gridpages::roomWarning(logLog), QString());
    GridSettingsDialog scales(logLog);
    QCOMPARE(scales.problem(), QString());
    QCOMPARE(scales.warning(), QString());
    grid::Description polar = grid::defaultsFor(grid::Kind::Polar);
    polar.paperSize = paper::kA5;
    // The margins leave 58 mm of A5's width for the rings, little enough that counting them as
    // cells could raise the warning.
    polar.marginMm = 45;
    QVERIFY(grid::validate(polar));
    QCOMPARE(gridpages::roomWarning(polar), QString());
}

void TestGridSettings::heavyLinesCountedInTheKindsOwnWord()
{
    grid::Description description;
    description.kind = grid::Kind::TriangleLines;
    description.majorEvery = 3;
    GridSettingsDialog dialog(description);
    auto *major = child<QSpinBox>(&dialog, "majorBox");
    QCOMPARE(major->text(), QStringLiteral("3 üçgende bir"));
    auto *kind = child<QComboBox>(&dialog, "kindBox");
    // The number stays at 3 when the kind changes; only the word after it follows, from triangles
    // to squares.
    kind->setCurrentIndex(kind->findData(static_cast<int>(grid::Kind::SquareLines)));
    QCOMPARE(major->text(), QStringLiteral("3 karede bir"));
    // Zero means no heavier lines and is shown as a word of its own instead of a count.
    major->setValue(0);
    QCOMPARE(major->text(), QStringLiteral("Yok"));
}

void TestGridSettings::sampleDotsAreRoundAndEven_data()
{
    QTest::addColumn<double>("scale");   // device pixels per layout unit
    QTest::addColumn<QPointF>("corner");
    // The corner is where the sheet's top left lies in the image. Fractions put the dots at
    // varying places between pixels, where uneven drawing shows, and the negative corners at the
    // larger scales bring an inner part of the sheet into view.
    QTest::newRow("whole A4 in a small sample") << 0.27 << QPointF(3.3, 2.6);
    QTest::newRow("whole A4, larger") << 0.55 << QPointF(0.5, 0.25);
    QTest::newRow("true size") << 1.0 << QPointF(-100.4, -200.7);
    QTest::newRow("true size at 200 %") << 2.0 << QPointF(-300.25, -500.5);
}

// Every dot of the sample carries the same ink, spread the same way (the renderer alone gives
// one- and two-pixel squares at the sample's scale), and from about four pixels across a dot is
// round: its box's corners are lighter than its middle.
void TestGridSettings::sampleDotsAreRoundAndEven()
{
    QFETCH(double, scale);
    QFETCH(QPointF, corner);
    const grid::Description description;   // 1 mm dots, 10 mm apart, A4
    const PreparedPage page = grid::buildPage(description).value();
    const grid::Lattice lattice = grid::fit(description);
    const QSize size(400, 300);

    // Ink of each dot inside the image: darkness summed over a window around its centre.
    const auto inks = [&](const QImage &image, std::vector<QImage> *patterns) {
        std::vector<double> result;
        // Half the dot's diameter in pixels plus two more, so that the softened edge of the dot
        // falls inside the window.
        const double reach = description.dotMm * units::kLayoutUnitsPerMm * scale / 2 + 2;
        for (int r = 0; r < lattice.rows; ++r) {
            for (int u = 0; u <= lattice.lastU(); u += 2) {
                // The lattice gives millimetres, which become layout units and then pixels before
                // the sheet's corner is added. This is the same mapping that the drawing is asked
                // to use, so a dot drawn elsewhere loses ink from its window.
                const QPointF centre = corner + QPointF(lattice.x(u), lattice.y(r)) * units::kLayoutUnitsPerMm * scale;
                const QRect window = QRect(QPoint(int(std::floor(centre.x() - reach)), int(std::floor(centre.y() - reach))),
                                           QPoint(int(std::ceil(centre.x() + reach)), int(std::ceil(centre.y() + reach))));
                // A dot cut by the image's edge has lost part of its ink and would spoil the
                // comparison, so only whole windows count.
                if (!image.rect().contains(window))
                    continue;
                double ink = 0;
                // White adds nothing and black adds 255 per pixel. A softened dot spreads its ink
                // over more pixels, but the sum stays the same.
                for (int y = window.top(); y <= window.bottom(); ++y)
                    for (int x = window.left(); x <= window.right(); ++x)
                        ink += 255 - qGray(image.pixel(x, y));
                result.push_back(ink);
                if (patterns) {
                    // The dot's pixels around the pixel its ink centres on.
                    QPointF weighted;
                    for (int y = window.top(); y <= window.bottom(); ++y)
                        for (int x = window.left(); x <= window.right(); ++x)
                            weighted += QPointF(x, y) * (255 - qGray(image.pixel(x, y)));
                    // The centre of gravity of the ink, rounded to a pixel. It needs some ink to
                    // divide by, so the window must hold a dot. Cutting the pattern around it, and
                    // not around the computed centre, lines the dots up for comparing.
                    const QPoint middle = (weighted / ink).toPoint();
                    const int half = int(std::ceil(reach));
                    // The side is odd, two halves and the middle pixel, so every pattern has the
                    // same size and a true middle for the checks below.
                    patterns->push_back(image.copy(QRect(middle - QPoint(half, half), QSize(2 * half + 1, 2 * half + 1))));
                }
            }
        }
        return result;
    };
    // The darkest dot against the lightest: 1 means equal ink, and 1.04 allows the heaviest dot 4
    // percent more than the lightest. It needs a list that is not empty, which the count check
    // before its first use provides.
    const auto spread = [](const std::vector<double> &values) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return *high / *low;
    };

    QImage smooth(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the ink is measured as the distance from white, so
    // the background has to be white first.
    smooth.fill(Qt::white);
    drawSmoothly(smooth, page, corner, scale);
    std::vector<QImage> patterns;
    const std::vector<double> even = inks(smooth, &patterns);
    // Enough whole dots must lie in the 400 x 300 image for the comparison to mean something; a
    // wrong corner or scale would otherwise pass with hardly any.
    QVERIFY(even.size() >= 12);
    QVERIFY2(spread(even) < 1.04, qPrintable(QString::number(spread(even))));

    // Only the 0.27 row comes in here. It draws the same page by the renderer directly and expects
    // more than 30 percent difference between dots, which proves that the measure can see the
    // unevenness at all.
    if (scale < 0.5) {
        // The fault the smooth drawing mends: the renderer's boxes of one pixel and of two.
        QImage direct(size, QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::white);
        QPainter painter(&direct);
        drawPreparedPage(painter, page, RenderParams::forSheet(page, corner, scale, scale));
        // The painter is closed before the pixels are read, so that all drawing has reached the
        // image.
        painter.end();
        QVERIFY2(spread(inks(direct, nullptr)) > 1.3, qPrintable(QString::number(spread(inks(direct, nullptr)))));
    }
    if (scale >= 1.0) {
        // Every dot looks alike, and round.
        const QImage &dot = patterns.front();
        for (const QImage &pattern : patterns) {
            // The greatest difference in grey between this dot and the first one, pixel by pixel.
            // Up to 24 of 255 is allowed, since the dots do not all lie alike between the pixels.
            int worst = 0;
            for (int y = 0; y < dot.height(); ++y)
                for (int x = 0; x < dot.width(); ++x)
                    worst = std::max(worst, std::abs(qGray(pattern.pixel(x, y)) - qGray(dot.pixel(x, y))));
            QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
        }
        const QPoint middle(dot.width() / 2, dot.height() / 2);
        // The dot's radius in whole pixels. The point at (half, 0) lies on the edge of a circle,
        // while (half, half) is about 1.4 radii away and so outside it. In a square dot both would
        // be equally dark, hence the demand that the corner be at least 20 lighter.
        const int half = int(std::lround(description.dotMm * units::kLayoutUnitsPerMm * scale / 2));
        const int cornerGrey = qGray(dot.pixel(middle + QPoint(half, half)));
        const int sideGrey = qGray(dot.pixel(middle + QPoint(half, 0)));
        QVERIFY2(cornerGrey > sideGrey + 20, qPrintable(QStringLiteral("corner %1, side %2").arg(cornerGrey).arg(sideGrey)));
    }
}

// Logarithmic paper's origin is its bottom-left corner: the detail shows the sheet's middle, where
// the paper is centred, so it holds no grey beyond the sheet.
void TestGridSettings::trueSizeDetailOfScalesShowsTheMiddle()
{
    GridSettingsDialog dialog(grid::defaultsFor(grid::Kind::Logarithmic));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *detail = dialog.findChild<GridSample *>(QStringLiteral("trueSizeSample"));
    QVERIFY(detail && detail->page());
    // Half of an upright A4 sheet of 210 x 297 mm.
    const QPointF middle(105, 148.5);
    // The distance between the two points is compared with a small tolerance, because the middle
    // may be computed by a route that rounds differently.
    QVERIFY(QLineF(detail->focusMm(), middle).length() < 1e-6);
}

// The detail is drawn at the preview's 100 %, with the lattice's origin (where the axes cross and
// the heavier lines are counted from) in its middle.
void TestGridSettings::trueSizeDetailShowsTheOrigin()
{
    grid::Description description;
    description.kind = grid::Kind::SquareLines;
    description.pitchMm = 5;
    description.majorEvery = 2;
    description.axes = true;
    description.numbers = true;
    GridSettingsDialog dialog(description);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *detail = dialog.findChild<GridSample *>(QStringLiteral("trueSizeSample"));
    QVERIFY(detail && detail->isVisible());
    QVERIFY(detail->page());
    // Scale 1 is one pixel for each layout unit, which is why origin is multiplied by the units
    // alone, and by no scale, further down.
    QCOMPARE(detail->scale(), 1.0);
    const grid::Lattice lattice = grid::fit(description);
    // The expected origin comes from the lattice that the generator fits for the same description,
    // so the test holds for whatever margins and rounding the fit uses.
    const QPointF origin(lattice.x(lattice.originU), lattice.y(lattice.originRow));
    QCOMPARE(detail->focusMm(), origin);
    // Where the origin falls in the widget: the sheet's top left corner plus the origin's distance
    // from it. The sheet is larger than the detail, so its corner may well lie outside, and only
    // the origin has to be in the middle.
    const QPointF shown = detail->sheetRect().topLeft() + origin * units::kLayoutUnitsPerMm;
    QVERIFY(std::abs(shown.x() - detail->width() / 2.0) < 1e-9 && std::abs(shown.y() - detail->height() / 2.0) < 1e-9);
    QCOMPARE(detail->sheetRect().size(), QSizeF(210, 297) * units::kLayoutUnitsPerMm);
    // The whole page beside it, scaled into its widget.
    auto *whole = dialog.findChild<GridSample *>(QStringLiteral("sample"));
    // The scale must be above zero, so that something is drawn, and below 1, because the sheet is
    // shrunk to fit its widget whole.
    QVERIFY(whole->scale() > 0 && whole->scale() < 1);
    QVERIFY(QRectF(whole->rect()).contains(whole->sheetRect()));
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
    // The other row works on the page that OpenForm brings with it, which has no layers.
    if (generated) {
        grid::Description description;
        description.kind = grid::Kind::Isometric;
        description.pitchMm = 6.0;
        description.axes = true;
        Result<PreparedPage> built = grid::buildPage(description);
        QVERIFY2(built, qPrintable(built.error()));
        f.setPages({built.value()});
    }
    // A copy from before the command. Both the expected paper and the expected refit start from
    // this page, which the form is about to replace.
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
        // The choice is taken from the dialog itself before OK, so the expectation uses exactly
        // what the dialog would hand over.
        chosen = dialog->choice();
        pressOk(dialog);
    });
    f.action("pbPageSetup")->trigger();
    const PreparedPage &page = f.pages().front();
    // The old page with the new paper put on it. For a template page this is already the expected
    // result; for a generated one it is the sheet that refitted() fits the old description to.
    PreparedPage laid = before;
    papersettings::apply(laid, chosen);
    if (generated) {
        const grid::Description refit = grid::refitted(before.Layers.front().Grid, laid);
        QCOMPARE(refit.paperSize, paper::kA3);
        QVERIFY(refit.landscape);
        // A grid has one margin for all four sides, so the largest of 15, 12, 20 and 9 is taken
        // and no side gets less than was asked for.
        QCOMPARE(refit.marginMm, 20.0);
        Result<PreparedPage> expected = grid::buildPage(refit);
        QVERIFY2(expected, qPrintable(expected.error()));
        QCOMPARE(page.Layers.front().Grid, refit);
        QVERIFY(page == expected.value());
        // A3 has twice the area of A4 and the pitch is unchanged, so a grid that was really built
        // anew has more dots. The same count would mean that only the paper had changed.
        QVERIFY(objectCount(page) > objectCount(before));
    } else {
        QVERIFY(page == laid);
        QVERIFY(page.Layers.empty());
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
    // Usable on the default A4 sheet, as the build below confirms, so the refusal later comes from
    // the new paper alone.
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
        // The answer for the message box is armed before OK is pressed, because the box is modal
        // and comes up as a consequence of OK. Armed afterwards it would be too late to read the
        // text.
        readMessage(&message);
        pressOk(dialog);
    });
    f.action("pbPageSetup")->trigger();
    PreparedPage laid = built.value();
    papersettings::apply(laid, chosen);
    // The refusal is worked out again outside the preview: the same choice laid on the same page,
    // refitted and validated. The message shown has to be this text.
    const Status refused = grid::validate(grid::refitted(description, laid));
    QVERIFY(!refused);
    QCOMPARE(message, refused.error());
    // Neither the grid nor the paper may have changed; a page with the new sheet and the old grid
    // would be a half-done refit.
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
    // The description must survive the file unchanged, since page setup has only this to rebuild
    // the page from.
    QCOMPARE(opened->front().Layers.front().Grid, description);

    OpenForm f;
    f.setPages(opened.value());
    when<PageSetupDialog>([](PageSetupDialog *dialog) {
        auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
        paperBox->setCurrentIndex(paperBox->findData(paper::kA5));
        pressOk(dialog);
    });
    f.action("pbPageSetup")->trigger();
    const PreparedPage &page = f.pages().front();
    QCOMPARE(page.Layers.front().Grid.paperSize, paper::kA5);
    // The page must equal one built freshly from the description it now carries, which shows that
    // its objects and its description still belong together after the refit.
    QVERIFY(page == grid::buildPage(page.Layers.front().Grid).value());
    QCOMPARE(page.PaperWidth, 148.0);
}

namespace {

// Every preset test starts with this, because the settings file is shared by the run and a preset
// left by another test would change the counts and the lists of names.
void forgetPresets()
{
    GridPresets presets;
    for (const QString &name : presets.names())
        QVERIFY(presets.remove(name).ok());
}

void choosePreset(GridSettingsDialog *dialog, const QString &name)
{
    auto *box = child<QComboBox>(dialog, "presetBox");
    // findText() gives -1 for a name that is not listed, and the check turns that into a failure
    // that names the preset.
    const int index = box->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    box->setCurrentIndex(index);
    // Setting the index from code does not raise activated(), which QComboBox sends only for a
    // choice made by the user. It is emitted by hand so that the dialog loads the preset as it
    // would after a click.
    emit box->activated(index);
}

// Answers the next name question with text, keeping what it offered.
void answerName(const QString &text, QString *offered = nullptr)
{
    // The callback runs later, when the question opens. The text is captured by value and so goes
    // with it, but offered is a pointer, and its target has to live until the question has been
    // answered.
    modaldriver::when<QInputDialog>([text, offered](QInputDialog *ask) {
        if (offered)
            *offered = ask->textValue();
        ask->setTextValue(text);
        ask->accept();
    });
}

// Presses the button of the next message box that has this text, keeping the box's question.
void answerBox(const QString &button, QString *question = nullptr)
{
    modaldriver::when<QMessageBox>([button, question](QMessageBox *box) {
        // The question is copied before any button is pressed, while the box is certainly still
        // there.
        if (question)
            *question = box->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button) {
                // Returning right after the click keeps the reject() below for the case that no
                // button has the text. The box then still closes, and the test fails at its checks
                // instead of hanging.
                b->click();
                return;
            }
        box->reject();
    });
}

} // namespace

// Each row keeps one description and opens the dialog with another, mostly the one of the row
// before. Controls that the old settings had changed must therefore be set back by the preset, not
// only the ones that the new settings need.
void TestGridSettings::presetFillsEveryControl_data()
{
    QTest::addColumn<grid::Description>("kept");
    QTest::addColumn<grid::Description>("opened");
    QTest::newRow("graph paper over the defaults") << linesOnA5() << grid::Description{};
    grid::Description custom;
    custom.kind = grid::Kind::TriangleLines;
    custom.lineMm = 0.35;
    custom.color = 0x2060a0;
    custom.paperSize = paper::kCustom;
    // Stored upright as 180 x 260; with landscape set below the dialog shows 260 wide and 180
    // high, and the description has to come back in the stored form.
    custom.customSizeMm = QSizeF(180.0, 260.0);
    custom.landscape = true;
    custom.marginMm = 7.5;
    QTest::newRow("custom sheet lying down over graph paper") << custom << linesOnA5();
    // The same sheet standing up, opened over the one lying down, so that the size fields have to
    // swap without the stored size changing.
    grid::Description upright = custom;
    upright.kind = grid::Kind::Isometric;
    upright.landscape = false;
    upright.dotMm = 0.6;
    QTest::newRow("upright custom sheet over a custom one lying down") << upright << custom;
    QTest::newRow("defaults over graph paper") << grid::Description{} << linesOnA5();
    grid::Description millimetre = grid::defaultsFor(grid::Kind::Millimetre);
    millimetre.pitchMm = 2;
    QTest::newRow("millimetre paper of 2 mm over the defaults") << millimetre << grid::Description{};
    grid::Description rectangular;
    rectangular.pitchMm = 8;
    rectangular.pitchYMm = 5;
    QTest::newRow("rectangular cells over millimetre paper") << rectangular << millimetre;
    grid::Description turned;
    turned.kind = grid::Kind::Isometric;
    turned.turned = true;
    QTest::newRow("turned isometric dots over rectangular cells") << turned << rectangular;
    grid::Description polar = grid::defaultsFor(grid::Kind::Polar);
    polar.angleDeg = 45;
    polar.radians = true;
    polar.pitchMm = 7;
    QTest::newRow("polar paper in radians over turned dots") << polar << turned;
    grid::Description logLog = grid::defaultsFor(grid::Kind::Logarithmic);
    logLog.decadesX = 3;
    logLog.decadesY = 1;
    logLog.paperSize = paper::kA3;
    logLog.landscape = true;
    QTest::newRow("log-log paper over polar paper") << logLog << polar;
    grid::Description semiLog = grid::defaultsFor(grid::Kind::Logarithmic);
    semiLog.majorEvery = 5;
    QTest::newRow("semi-log paper over log-log paper") << semiLog << logLog;
    QTest::newRow("graph paper over semi-log paper") << linesOnA5() << semiLog;
}

void TestGridSettings::presetFillsEveryControl()
{
    QFETCH(grid::Description, kept);
    QFETCH(grid::Description, opened);
    forgetPresets();
    QVERIFY(GridPresets().save(QStringLiteral("Sınıf kâğıdı"), kept).ok());
    QVERIFY(GridPresets().save(QStringLiteral("Başka"), opened).ok());
    GridSettingsDialog dialog(opened);
    auto *box = child<QComboBox>(&dialog, "presetBox");
    QCOMPARE(box->count(), 2);
    // The dialog opens with no preset chosen, even though one of them equals the settings it was
    // given. With nothing chosen there is nothing to remove, so that button is disabled.
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(!child<QPushButton>(&dialog, "presetRemoveButton")->isEnabled());
    choosePreset(&dialog, QStringLiteral("Sınıf kâğıdı"));
    // This covers every member at once, including those whose controls are disabled for the kind.
    // It would fail if the order of filling the controls let the kind's defaults overwrite a value
    // of the preset.
    QVERIFY(dialog.description() == kept);
    QCOMPARE(dialog.problem(), QString());
    QVERIFY(dialog.samplePage());
    QVERIFY(child<QPushButton>(&dialog, "presetRemoveButton")->isEnabled());
    // The controls follow the kind and the paper as if chosen by hand.
    QCOMPARE(child<LengthField>(&dialog, "dotBox")->isEnabled(), grid::isDots(kept.kind));
    QCOMPARE(child<LengthField>(&dialog, "widthBox")->isEnabled(), kept.paperSize == paper::kCustom);
    QCOMPARE(child<QCheckBox>(&dialog, "numbersBox")->isEnabled(), kept.axes);
    QCOMPARE(child<QComboBox>(&dialog, "angleBox")->isEnabled(), kept.kind == grid::Kind::Polar);
    QCOMPARE(child<QComboBox>(&dialog, "decadesYBox")->isEnabled(), kept.kind == grid::Kind::Logarithmic);
    // And back.
    choosePreset(&dialog, QStringLiteral("Başka"));
    QVERIFY(dialog.description() == opened);
}

void TestGridSettings::presetSavedUnderTypedName()
{
    forgetPresets();
    GridSettingsDialog dialog(linesOnA5());
    // A text that the dialog would not offer, so that the empty text expected below proves that
    // the question was asked and offered nothing.
    QString offered = QStringLiteral("?");
    answerName(QStringLiteral("  Ödev: kareli 5 mm  "), &offered);
    child<QPushButton>(&dialog, "presetSaveButton")->click();
    QCOMPARE(offered, QString());
    // A new GridPresets object looks the name up, so the preset must have been stored and not
    // merely listed in the dialog. The spaces typed around the name are gone.
    const std::optional<grid::Description> kept = GridPresets().find(QStringLiteral("Ödev: kareli 5 mm"));
    QVERIFY(kept);
    QVERIFY(*kept == linesOnA5());
    auto *box = child<QComboBox>(&dialog, "presetBox");
    QCOMPARE(box->currentText(), QStringLiteral("Ödev: kareli 5 mm"));
    QVERIFY(child<QPushButton>(&dialog, "presetRemoveButton")->isEnabled());

    // A name refused is said, and nothing is kept; cancelling keeps nothing either.
    QString message;
    // One character more than the 60 allowed. Two answers are armed before the click, one for the
    // name and one for the message that follows it.
    answerName(QString(61, QLatin1Char('x')));
    answerBox(QStringLiteral("OK"), &message);
    child<QPushButton>(&dialog, "presetSaveButton")->click();
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains(QStringLiteral("60")), qPrintable(message));
    modaldriver::when<QInputDialog>([](QInputDialog *ask) { ask->reject(); });
    child<QPushButton>(&dialog, "presetSaveButton")->click();
    // Still the one name from the first part: neither the long name nor the cancelled question has
    // added anything.
    QCOMPARE(GridPresets().names(), QStringList{QStringLiteral("Ödev: kareli 5 mm")});
}

void TestGridSettings::presetReplacedOnlyWhenConfirmed()
{
    forgetPresets();
    QVERIFY(GridPresets().save(QStringLiteral("Kareli"), linesOnA5()).ok());
    GridSettingsDialog dialog(grid::Description{});
    choosePreset(&dialog, QStringLiteral("Kareli"));
    child<LengthField>(&dialog, "pitchBox")->setValue(7.0);
    // What the dialog should show now, the preset with only the pitch changed. It is also what the
    // store must hold after the replacement is confirmed.
    grid::Description changed = linesOnA5();
    changed.pitchMm = 7.0;
    QVERIFY(dialog.description() == changed);

    QString offered, question;
    // Saving asks twice, for the name and then whether to replace, and both answers have to be
    // ready before the click because the first question opens within it.
    answerName(QStringLiteral("Kareli"), &offered);
    answerBox(QStringLiteral("Vazgeç"), &question);
    child<QPushButton>(&dialog, "presetSaveButton")->click();
    // The chosen preset's name is offered although the pitch was changed since, so saving a change
    // back needs no typing.
    QCOMPARE(offered, QStringLiteral("Kareli"));
    QVERIFY2(question.contains(QStringLiteral("\"Kareli\"")), qPrintable(question));
    // After declining, the store must still hold the old pitch of 5 mm and not the 7 mm on the
    // screen.
    QVERIFY(*GridPresets().find(QStringLiteral("Kareli")) == linesOnA5());

    answerName(QStringLiteral("Kareli"));
    answerBox(QStringLiteral("Değiştir"));
    child<QPushButton>(&dialog, "presetSaveButton")->click();
    QVERIFY(*GridPresets().find(QStringLiteral("Kareli")) == changed);
    // Replacing must leave a single entry, not add a second one of the same name.
    QCOMPARE(GridPresets().names(), QStringList{QStringLiteral("Kareli")});
}

void TestGridSettings::presetRemovedWhenConfirmed()
{
    forgetPresets();
    QVERIFY(GridPresets().save(QStringLiteral("Bir"), linesOnA5()).ok());
    QVERIFY(GridPresets().save(QStringLiteral("İki"), grid::Description{}).ok());
    GridSettingsDialog dialog(grid::Description{});
    choosePreset(&dialog, QStringLiteral("Bir"));
    auto *remove = child<QPushButton>(&dialog, "presetRemoveButton");

    QString question;
    // The removal is declined first, which has to leave both presets stored. The same button is
    // then pressed again, so the choice must have survived the refusal.
    answerBox(QStringLiteral("Vazgeç"), &question);
    remove->click();
    QVERIFY2(question.contains(QStringLiteral("\"Bir\"")), qPrintable(question));
    QCOMPARE(GridPresets().names().size(), 2);

    answerBox(QStringLiteral("Sil"));
    remove->click();
    QCOMPARE(GridPresets().names(), QStringList{QStringLiteral("İki")});
    auto *box = child<QComboBox>(&dialog, "presetBox");
    QCOMPARE(box->count(), 1);
    // The list does not move on to the remaining preset. Choosing one would suggest that the
    // controls show it, while they still show the removed one.
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(!remove->isEnabled());
    // The controls keep what they show.
    QVERIFY(dialog.description() == linesOnA5());
}

void TestGridSettings::unusableSettingsAreNotKept()
{
    forgetPresets();
    GridSettingsDialog dialog(grid::Description{});
    child<LengthField>(&dialog, "dotBox")->setValue(6.0);   // wider than half the pitch
    QString message;
    // Only a message box is answered here and no question for a name, because unusable settings
    // are turned down before a name is asked for.
    answerBox(QStringLiteral("OK"), &message);
    child<QPushButton>(&dialog, "presetSaveButton")->click();
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains(QStringLiteral("saklanamaz")), qPrintable(message));
    QCOMPARE(GridPresets().names(), QStringList());
}

// Makes the QApplication that the widgets need and runs the slots. The .moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestGridSettings)

#include "tst_gridsettings.moc"
