// "Çalışma kâğıdı..." in the preview: the worksheet dialog's controls, its refusals, the class
// list, and the sheets it puts in place of the shown pages. Offscreen, driven through the modal
// driver.
#include "gridpages.h"
#include "gridsample.h"
#include "lengthfield.h"
#include "modaldriver.h"
#include "openform.h"
#include "papersettings.h"
#include "pageview.h"
#include "previewform.h"
#include "worksheet.h"
#include "worksheetdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using modaldriver::when;

// Drives the worksheet dialog both alone and from the preview's action. choose() puts a Design
// into the controls, the dialog gives one back, and the tests compare it, the sample and the
// resulting pages with what worksheet::build makes of the same settings. Dialogs opened by the
// preview block until they are closed, so a handler is registered with when() before the action is
// triggered, and it hands its findings out through captured variables. The last test leaves the
// dialogs aside and lays finished pages out on new paper. Declaring the metatype lets a Design be
// a column of the data tables.
Q_DECLARE_METATYPE(worksheet::Design)

namespace {

// Stops the whole run when the child is missing, so the result is never null and a renamed control
// is reported by its name.
template <class T> T *child(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// Chooses by the entry's data, so the wording of the list does not matter. Data the box does not
// hold gives index -1, which leaves nothing selected.
void pick(QComboBox *box, int data)
{
    box->setCurrentIndex(box->findData(data));
}

// Sets the dialog's controls to the settings (the class list aside), as a user would.
void choose(WorksheetDialog *dialog, const worksheet::Design &design, const QString &ownWords = {})
{
    const grid::Description &g = design.grid;
    pick(child<QComboBox>(dialog, QStringLiteral("kindBox")), int(g.kind));
    // Spin boxes hold values within their limits, so a design outside them may come back changed;
    // tests that need the exact settings compare with dialog->design().
    child<LengthField>(dialog, QStringLiteral("pitchBox"))->setValue(g.pitchMm);
    pick(child<QComboBox>(dialog, QStringLiteral("toneBox")), int(g.color));
    child<QCheckBox>(dialog, QStringLiteral("axesBox"))->setChecked(g.axes);
    child<QCheckBox>(dialog, QStringLiteral("numbersBox"))->setChecked(g.numbers);
    pick(child<QComboBox>(dialog, QStringLiteral("paperBox")), g.paperSize);
    child<QRadioButton>(dialog, g.landscape ? QStringLiteral("landscapeButton") : QStringLiteral("portraitButton"))
        ->setChecked(true);
    child<LengthField>(dialog, QStringLiteral("marginBox"))->setValue(g.marginMm);
    pick(child<QComboBox>(dialog, QStringLiteral("layoutBox")), int(design.layout));
    child<QSpinBox>(dialog, QStringLiteral("rowsBox"))->setValue(design.rows);
    child<QSpinBox>(dialog, QStringLiteral("columnsBox"))->setValue(design.columns);
    // The ends are set one after the other, so the range may be reversed for a moment. The dialog
    // has to live through that, and through ranges that stay reversed.
    child<QSpinBox>(dialog, QStringLiteral("x1Box"))->setValue(design.range.x1);
    child<QSpinBox>(dialog, QStringLiteral("x2Box"))->setValue(design.range.x2);
    child<QSpinBox>(dialog, QStringLiteral("y1Box"))->setValue(design.range.y1);
    child<QSpinBox>(dialog, QStringLiteral("y2Box"))->setValue(design.range.y2);
    child<QSpinBox>(dialog, QStringLiteral("dotsAcrossBox"))->setValue(design.dotsAcross);
    child<QSpinBox>(dialog, QStringLiteral("dotsDownBox"))->setValue(design.dotsDown);
    child<LengthField>(dialog, QStringLiteral("gutterBox"))->setValue(design.gutterMm);
    child<QCheckBox>(dialog, QStringLiteral("frameBox"))->setChecked(design.decorations.frame);
    child<QCheckBox>(dialog, QStringLiteral("numberedBox"))->setChecked(design.decorations.number);
    pick(child<QComboBox>(dialog, QStringLiteral("answerBox")), int(design.decorations.answer));
    child<QLineEdit>(dialog, QStringLiteral("titleEdit"))->setText(design.title);
    // The four labels with a check box of their own. Other words in design.fields are passed over
    // here; they go in through ownWords.
    for (const QString &label : {QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"),
                                 QStringLiteral("Tarih")})
        child<QCheckBox>(dialog, QStringLiteral("field %1").arg(label))->setChecked(design.fields.contains(label));
    // Written in any case, so that the empty default also clears words left from an earlier call.
    child<QLineEdit>(dialog, QStringLiteral("ownFieldsEdit"))->setText(ownWords);
}

// Presses OK; a dialog that stays open (settings refused) is cancelled, so that the test goes on
// to fail at its checks instead of waiting.
void pressOk(QDialog *dialog)
{
    // The driver's function of the same name; the qualification keeps this from calling itself.
    modaldriver::pressOk(dialog);
    if (dialog->isVisible())
        dialog->reject();
}

QPushButton *okButton(QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

// Accepts the next file dialog with this file, trying again every 10 ms while it stays open.
void chooseFile(const QString &path, int tries = 100)
{
    // The path and the count are captured by value, because the handler runs after this function
    // has returned.
    when<QFileDialog>([path, tries](QFileDialog *dialog) {
        dialog->selectFile(path);
        // selectFile leaves the name field alone while it has the focus.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        // QFileDialog's accept is protected while QDialog's is public; being virtual, the call
        // still reaches the file dialog's own.
        static_cast<QDialog *>(dialog)->accept();
        // Still the active modal window means the file was not taken yet. With the default of 100
        // there are at most 101 attempts, the last one with tries at 0.
        if (QApplication::activeModalWidget() == dialog && tries > 0)
            chooseFile(path, tries - 1);
    });
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too. The file is closed when this function returns, so the
    // caller finds all the bytes on disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The texts written on a page, in order.
QStringList texts(const PreparedPage &page)
{
    QStringList found;
    // A page holds objects of several kinds; get_if gives null for those that are not text and
    // they are passed over.
    for (const PageObject &object : page.Objects)
        if (const auto *memo = std::get_if<TfrxMemoView>(&object))
            found << memo->Memo;
    return found;
}

// The common starting point: a range from -5 to 5 both ways on 5 mm squares, with a title and two
// fields. Rows that need something else change their own copy.
worksheet::Design planes()
{
    worksheet::Design design;
    design.grid.kind = grid::Kind::SquareLines;
    design.grid.pitchMm = 5;
    design.layout = worksheet::Layout::Range;
    design.range = {-5, 5, -5, 5};
    design.title = QStringLiteral("Koordinat düzlemi");
    design.fields = {QStringLiteral("Ad Soyad"), QStringLiteral("Tarih")};
    return design;
}

} // namespace

class TestWorksheet : public QObject
{
    Q_OBJECT
private slots:
    // The count is shared by the whole run, so it starts from zero before each test and each data
    // row.
    void init() { modaldriver::timeouts() = 0; }
    void cleanup()
    {
        // A timeout counted by the driver fails the test here, even when its own checks have
        // passed.
        QCOMPARE(modaldriver::timeouts(), 0);
        // Gives a closing dialog time to go, so that the next test does not start under it.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void controlsMakeTheSettings_data();
    void controlsMakeTheSettings();
    void refusalsDisableOk_data();
    void refusalsDisableOk();
    void rangeTakesAxesAndNumbers();
    void classListGivesOnePagePerName();
    void badClassListChangesNothing_data();
    void badClassListChangesNothing();
    void classListWithoutNameFieldGetsOne();
    void cancelKeepsPages();
    void reopensWithTheShownWorksheet();
    void pageSetupBuildsTheWorksheetAnew_data();
    void pageSetupBuildsTheWorksheetAnew();
};

void TestWorksheet::controlsMakeTheSettings_data()
{
    QTest::addColumn<worksheet::Design>("chosen");
    QTest::addColumn<QString>("ownWords");
    // Kept apart from the chosen design, because the fields the dialog gives also contain the
    // words typed by hand.
    QTest::addColumn<QStringList>("fields");

    worksheet::Design panels;
    panels.grid.kind = grid::Kind::Square;
    panels.grid.pitchMm = 7.5;
    panels.grid.color = grid::kGrey;
    panels.grid.paperSize = paper::kA4;
    panels.grid.landscape = true;
    panels.grid.marginMm = 12;
    panels.rows = 2;
    panels.columns = 3;
    panels.gutterMm = 8;
    panels.decorations = {true, true, panellayout::AnswerLine::Below};
    panels.fields = {QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No")};
    QTest::newRow("2 x 3 grey square dots on A4 lying, framed, numbered, answer below")
        << panels << QString() << panels.fields;

    QTest::newRow("coordinate planes -5..5, title, name and date") << planes() << QString() << planes().fields;

    // 6 units across and 12 up, so swapped directions would show. Clearing both the title and the
    // fields leaves the sheet without a header.
    worksheet::Design ranged = planes();
    ranged.range = {-3, 3, -6, 6};
    ranged.decorations.answer = panellayout::AnswerLine::Above;
    ranged.title.clear();
    ranged.fields.clear();
    QTest::newRow("a range higher than wide, answer above, no header") << ranged << QString() << QStringList();

    worksheet::Design geoboards;
    geoboards.grid.kind = grid::Kind::Isometric;
    geoboards.grid.pitchMm = 10;
    geoboards.layout = worksheet::Layout::Geoboard;
    geoboards.dotsAcross = 5;
    geoboards.dotsDown = 4;
    // Zero is a gutter like any other: the panels touch, and the settings still have to be
    // accepted.
    geoboards.gutterMm = 0;
    geoboards.decorations.number = true;
    geoboards.title = QStringLiteral("Geometri tahtası");
    geoboards.fields = {QStringLiteral("Tarih")};
    // The typed words are split at the commas, trimmed, and dropped when empty: " Ders , ,Konu "
    // gives "Ders" and "Konu", placed after the ticked "Tarih".
    QTest::newRow("5 x 4 isometric geoboards, the teacher's own fields after the chosen ones")
        << geoboards << QStringLiteral(" Ders , ,Konu ")
        << QStringList{QStringLiteral("Tarih"), QStringLiteral("Ders"), QStringLiteral("Konu")};

    worksheet::Design single;
    single.grid.kind = grid::Kind::TriangleLines;
    single.grid.paperSize = paper::kA5;
    single.title = QStringLiteral("  Üçgenler  ");
    QTest::newRow("one panel of triangle lines on A5, the title's spaces dropped") << single << QString()
                                                                                   << QStringList();
}

// Whatever the controls show is what the dialog gives, and the sample is the first sheet built
// from it.
void TestWorksheet::controlsMakeTheSettings()
{
    QFETCH(worksheet::Design, chosen);
    QFETCH(QString, ownWords);
    QFETCH(QStringList, fields);
    WorksheetDialog dialog{worksheet::Design{}};
    dialog.show();
    choose(&dialog, chosen, ownWords);

    // The class list is not among the controls set here, so the names stay empty on both sides.
    worksheet::Design expected = chosen;
    expected.fields = fields;
    expected.title = chosen.title.trimmed();
    QCOMPARE(dialog.design(), expected);
    QVERIFY2(dialog.problem().isEmpty(), qPrintable(dialog.problem()));
    QVERIFY(okButton(&dialog)->isEnabled());
    // Built from the expected settings and not from the dialog's, so that the sample is compared
    // with something the dialog had no part in.
    Result<std::vector<PreparedPage>> built = worksheet::build(expected);
    QVERIFY2(built, qPrintable(built.error()));
    // Checked first, since the next line looks into the page. An absent sample is how the dialog
    // says there is no sheet.
    QVERIFY(dialog.samplePage());
    QVERIFY(*dialog.samplePage() == built->front());
    QCOMPARE(dialog.findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("sample"));
}

void TestWorksheet::refusalsDisableOk_data()
{
    QTest::addColumn<worksheet::Design>("refused");
    QTest::addColumn<QString>("markedField");   // the length field marked with the reason, if any

    // Six panels with a single 40 mm cell each already need 240 mm, before gutters and margins.
    worksheet::Design crowded;
    crowded.grid.pitchMm = 40;
    crowded.rows = 6;
    crowded.columns = 6;
    QTest::newRow("6 x 6 panels too small for one 40 mm cell") << crowded << QString();

    worksheet::Design wide = planes();
    wide.grid.pitchMm = 20;
    // 40 units at 20 mm come to 800 mm across.
    wide.range = {-20, 20, -5, 5};
    QTest::newRow("a range wider than the sheet") << wide << QString();

    worksheet::Design reversed = planes();
    reversed.range = {3, -2, -5, 5};
    QTest::newRow("a range from 3 to -2") << reversed << QString();

    // A geoboard is made of dots, so a kind that draws lines is refused whatever its size.
    worksheet::Design lines;
    lines.grid.kind = grid::Kind::SquareLines;
    lines.layout = worksheet::Layout::Geoboard;
    QTest::newRow("geoboards of lines") << lines << QString();

    worksheet::Design gutter;
    gutter.rows = 6;
    gutter.columns = 6;
    // Six columns have five gutters between them, 225 mm in all.
    gutter.gutterMm = 45;
    QTest::newRow("gutters leaving no room") << gutter << QString();

    worksheet::Design margin;
    // Margins on both sides take 200 mm. Here the cause is a single length field, so that field is
    // marked as well.
    margin.grid.marginMm = 100;
    QTest::newRow("a margin leaving no sheet") << margin << QStringLiteral("marginBox");
}

// Settings that make no sheet: the builder's reason stands where the sample was, OK is disabled
// and Enter does not close the dialog; good settings bring the sample back.
void TestWorksheet::refusalsDisableOk()
{
    QFETCH(worksheet::Design, refused);
    QFETCH(QString, markedField);
    WorksheetDialog dialog{worksheet::Design{}};
    dialog.show();
    choose(&dialog, refused);
    // Read back from the dialog, because the controls may have limited a value; the reason has to
    // fit what they really hold.
    const worksheet::Design shown = dialog.design();
    const Status expected = worksheet::validate(shown);
    // Guards the row itself: settings that turn out valid would leave nothing to check below.
    QVERIFY2(!expected, "the row's settings should be refused");
    QCOMPARE(dialog.problem(), expected.error());
    auto *message = child<QLabel>(&dialog, QStringLiteral("sampleMessage"));
    QCOMPARE(dialog.findChild<QStackedWidget *>()->currentWidget(), message);
    QCOMPARE(message->text(), expected.error());
    QVERIFY(!okButton(&dialog)->isEnabled());
    QVERIFY(!dialog.samplePage());
    if (!markedField.isEmpty())
        QCOMPARE(child<LengthField>(&dialog, markedField)->problem(), expected.error());
    // Sent to the dialog, where Enter would normally press the default button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());

    // The same dialog goes on with good settings, so that a reason left over from the refused ones
    // would be seen.
    choose(&dialog, worksheet::Design{});
    QTRY_VERIFY(okButton(&dialog)->isEnabled());
    QVERIFY(dialog.problem().isEmpty());
    QVERIFY(dialog.samplePage());
    // Looks at all the length fields and not just the row's, so a mark that was not taken away is
    // found wherever it is.
    for (LengthField *field : dialog.findChildren<LengthField *>())
        QVERIFY2(field->problem().isEmpty(), qPrintable(field->objectName()));
}

// A coordinate range always has its axes and numbers: the boxes are not offered, and come back
// as they were for panels.
void TestWorksheet::rangeTakesAxesAndNumbers()
{
    WorksheetDialog dialog{worksheet::Design{}};
    auto *axes = child<QCheckBox>(&dialog, QStringLiteral("axesBox"));
    auto *numbers = child<QCheckBox>(&dialog, QStringLiteral("numbersBox"));
    QVERIFY(axes->isEnabled());
    QVERIFY(!axes->isChecked());
    QVERIFY(!numbers->isEnabled());   // numbers only with the axes
    auto *layout = child<QComboBox>(&dialog, QStringLiteral("layoutBox"));
    pick(layout, int(worksheet::Layout::Range));
    QVERIFY(!axes->isEnabled());
    QVERIFY(!numbers->isEnabled());
    // The settings of the layout are on stacked pages that follow the combo box; the range has the
    // second one.
    QCOMPARE(child<QStackedWidget>(&dialog, QStringLiteral("layoutPages"))->currentIndex(), 1);
    QVERIFY(dialog.samplePage());
    // The axes box is still unticked, so the axes in the sample come from the layout and not from
    // the box.
    QVERIFY(dialog.samplePage()->Layers.front().Grid.axes);
    QVERIFY(dialog.samplePage()->Layers.front().Grid.numbers);
    pick(layout, int(worksheet::Layout::Panels));
    QVERIFY(axes->isEnabled());
    // With panels the numbers box follows the axes box, and becomes available as soon as that is
    // ticked.
    axes->setChecked(true);
    QVERIFY(numbers->isEnabled());
}

// A class list of three (a BOM, a blank line, spaces around a name) makes three sheets in its
// order, each with its pupil's name and keeping it; the pages are unsaved, named for the worksheet.
void TestWorksheet::classListGivesOnePagePerName()
{
    QTemporaryDir dir;
    // The literal is split after the BOM because a hex escape takes all the hex digits that follow
    // it, and the "A" of the first name is one.
    const QString path = writeFile(dir, QStringLiteral("5-A.txt"),
                                   QByteArray("\xEF\xBB\xBF"
                                              "Ayşe Yılmaz\r\n\r\n  Mehmet Öz  \r\nZeynep Kaya\r\n"));
    const QStringList names{QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Öz"), QStringLiteral("Zeynep Kaya")};
    OpenForm f;
    // Two pages to begin with, so that three sheets afterwards can only come from replacing them
    // and not from keeping or adding.
    f.setPages({f.pages().front(), f.pages().front()});
    QVERIFY(!f.form->document()->isModified());
    QString shown;
    QString status;
    std::optional<worksheet::Design> given;
    // Registered before the trigger, which returns after the dialog has closed; the captured
    // locals are therefore still alive when the handler runs.
    when<WorksheetDialog>([&](WorksheetDialog *dialog) {
        choose(dialog, planes());
        const Status loaded = dialog->loadClassList(path);
        // Kept for a check outside: a QVERIFY in here would leave the lambda and not the test.
        status = loaded ? QString() : loaded.error();
        shown = child<QLabel>(dialog, QStringLiteral("namesLabel"))->text();
        // Read before OK, as the dialog is gone afterwards.
        given = dialog->design();
        pressOk(dialog);
    });
    f.action("worksheet")->trigger();
    QVERIFY2(status.isEmpty(), qPrintable(status));
    QVERIFY2(shown.contains(QStringLiteral("3 öğrenci")), qPrintable(shown));
    QVERIFY(given);
    QCOMPARE(given->names, names);

    QCOMPARE(f.pages().size(), std::size_t(3));
    for (int i = 0; i < 3; ++i) {
        const PreparedPage &page = f.pages()[std::size_t(i)];
        QVERIFY(page.Worksheet);
        // A sheet carries the worksheet's settings with its own pupil's name alone, so the whole
        // list has to be gathered from all the sheets later.
        QCOMPARE(page.Worksheet->names, QStringList{names[i]});
        QVERIFY2(texts(page).contains(names[i]), qPrintable(texts(page).join(QLatin1Char('|'))));
        QVERIFY(!page.Layers.empty());
    }
    // The pages in the preview are exactly those the builder makes from the dialog's settings, in
    // the same order.
    QVERIFY(f.pages() == worksheet::build(*given).value());
    QCOMPARE(f.form->pageView()->pageCount(), 3);
    QCOMPARE(f.form->findChild<QListWidget *>(QStringLiteral("outlineList"))->count(), 3);
    QCOMPARE(f.form->pageView()->currentPage(), 0);
    QVERIFY(f.form->document()->isModified());
    QVERIFY(f.form->document()->unsavedEdits().testFlag(PageDocument::Edit::Worksheet));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – Çalışma kâğıdı"));

    // Closing asks first, naming where the change was made; "İptal" keeps the window.
    QString question;
    // The second function picks the box by its object name, so another message box is not answered
    // by mistake.
    when<QMessageBox>(
        [&](QMessageBox *box) {
            question = box->informativeText();
            box->button(QMessageBox::Cancel)->click();
        },
        [](QMessageBox *box) { return box->objectName() == QLatin1String("unsavedChangesBox"); });
    f.form->close();
    QVERIFY2(question.startsWith(QStringLiteral("Çalışma kâğıdında")), qPrintable(question));
    QVERIFY(f.form->isVisible());

    // Saved and opened again, the sheets are as they were, and the dialog opens on the same
    // worksheet with its whole class list.
    const std::vector<PreparedPage> sheets = f.pages();
    const QString saved = dir.filePath(QStringLiteral("sinif.noktavan"));
    // Also registered beforehand: the sheets have no file yet, so saving asks for one and waits
    // for the answer.
    chooseFile(saved);
    QVERIFY(f.form->saveFile());
    QVERIFY(QFile::exists(saved));
    QVERIFY(!f.form->document()->isModified());
    // Emptied first, so that the sheets compared below can only come from the file.
    f.setPages({});
    chooseFile(saved);
    f.form->openFile();
    QVERIFY(f.pages() == sheets);
    QCOMPARE(f.form->pageView()->pageCount(), 3);
    QVERIFY(!f.form->document()->isModified());
    std::optional<worksheet::Design> reopened;
    when<WorksheetDialog>([&](WorksheetDialog *dialog) {
        reopened = dialog->design();
        dialog->reject();
    });
    f.action("worksheet")->trigger();
    QVERIFY(reopened);
    // Three sheets with one name each become a single worksheet with three names again, in the
    // order of the pages.
    QVERIFY(*reopened == *given);
}

void TestWorksheet::badClassListChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty name: no file at all
    QTest::addColumn<QString>("name");
    QTest::newRow("no such file") << QByteArray() << QString();
    // The file can be read but holds no name, which is refused like an unreadable one.
    QTest::newRow("blank lines only") << QByteArray("\n  \n\n") << QStringLiteral("bos.txt");
    // The byte 0xFE does not occur in UTF-8. The literal is split because the following "e" would
    // be taken as another hex digit of the escape.
    QTest::newRow("not UTF-8") << QByteArray("Ay\xFE" "e\n") << QStringLiteral("latin.txt");
    QTest::newRow("a control character") << QByteArray("Ali\x1B[31m\n") << QStringLiteral("escape.txt");
}

// A list that cannot be read keeps the names the dialog had, and says why beside the button.
void TestWorksheet::badClassListChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Without a name nothing is written, so the path points into an existing folder but at no
    // file.
    const QString path = name.isEmpty() ? dir.filePath(QStringLiteral("yok.txt")) : writeFile(dir, name, bytes);
    worksheet::Design initial = planes();
    // One name to lose: the comparison below fails if the bad list clears it or puts something in
    // its place.
    initial.names = {QStringLiteral("Ali Veli")};
    WorksheetDialog dialog(initial);
    const Status loaded = dialog.loadClassList(path);
    QVERIFY(!loaded);
    QVERIFY(!loaded.error().isEmpty());
    QCOMPARE(dialog.design(), initial);
    const QString shown = child<QLabel>(&dialog, QStringLiteral("namesLabel"))->text();
    // The label shows rich text, so the reason stands there in its escaped form.
    QVERIFY2(shown.contains(loaded.error().toHtmlEscaped()), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("1 öğrenci")), qPrintable(shown));
    // A bad list is no fault of the sheet: with the old names the settings are still good.
    QVERIFY(dialog.problem().isEmpty());

    dialog.clearClassList();
    QVERIFY(dialog.design().names.isEmpty());
    // With no names left there is nothing to clear, and the button says so.
    QVERIFY(!child<QPushButton>(&dialog, QStringLiteral("clearNamesButton"))->isEnabled());
}

// Names need a field to be written on: a header without one gets "Ad Soyad" with the list.
void TestWorksheet::classListWithoutNameFieldGetsOne()
{
    QTemporaryDir dir;
    // A table with a heading row and a second column: neither the heading nor the numbers may end
    // up among the names.
    const QString path = writeFile(dir, QStringLiteral("sinif.csv"), QByteArray("Ad Soyad;No\nCan Ak;12\nEla Su;7\n"));
    worksheet::Design initial;
    initial.fields = {QStringLiteral("Sınıf")};
    WorksheetDialog dialog(initial);
    QVERIFY(dialog.loadClassList(path));
    const worksheet::Design design = dialog.design();
    QCOMPARE(design.names, (QStringList{QStringLiteral("Can Ak"), QStringLiteral("Ela Su")}));
    // The added field comes first, before the teacher's own choice. The extra parentheses keep the
    // macro from splitting the list at its comma.
    QCOMPARE(design.fields, (QStringList{QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf")}));
    QVERIFY2(dialog.problem().isEmpty(), qPrintable(dialog.problem()));
    // With a class list the sample is the first pupil's sheet, name included.
    QVERIFY(texts(*dialog.samplePage()).contains(QStringLiteral("Can Ak")));
}

// Every control changed and a class list read, then cancelled: the pages stay exactly as they were.
void TestWorksheet::cancelKeepsPages()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("liste.txt"), QByteArray("Ali\nVeli\n"));
    OpenForm f;
    // A copy taken before the dialog opens, compared whole afterwards.
    const std::vector<PreparedPage> before = f.pages();
    const QString title = f.form->windowTitle();
    when<WorksheetDialog>([&](WorksheetDialog *dialog) {
        choose(dialog, planes(), QStringLiteral("Ders"));
        (void)dialog->loadClassList(path);
        dialog->reject();
    });
    f.action("worksheet")->trigger();
    QVERIFY(f.pages() == before);
    // Equal pages are not enough: a document marked as changed would ask to be saved on closing.
    QVERIFY(!f.form->document()->isModified());
    QCOMPARE(f.form->windowTitle(), title);
}

// Opened again on a worksheet's sheets, the dialog shows that worksheet with its whole class
// list; on other pages it starts from the page's paper.
void TestWorksheet::reopensWithTheShownWorksheet()
{
    worksheet::Design design = planes();
    design.grid.paperSize = paper::kA5;
    design.names = {QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("Ayşe")};
    Result<std::vector<PreparedPage>> sheets = worksheet::build(design);
    QVERIFY2(sheets, qPrintable(sheets.error()));
    OpenForm f;
    f.setPages(sheets.value());
    // Away from the first sheet, which has just one pupil's name: the dialog has to show all three
    // whichever sheet is in view.
    f.form->goToPage(2);
    std::optional<worksheet::Design> opened;
    when<WorksheetDialog>([&](WorksheetDialog *dialog) {
        opened = dialog->design();
        dialog->reject();
    });
    f.action("worksheet")->trigger();
    QVERIFY(opened);
    QCOMPARE(*opened, design);

    grid::Description a5;
    a5.paperSize = paper::kA5;
    a5.landscape = true;
    // A grid page that was not made by the worksheet dialog, so there is no worksheet to reopen.
    f.setPages({grid::buildPage(a5).value()});
    // Emptied, or the check below could pass on the design of the first opening.
    opened.reset();
    when<WorksheetDialog>([&](WorksheetDialog *dialog) {
        opened = dialog->design();
        dialog->reject();
    });
    f.action("worksheet")->trigger();
    QVERIFY(opened);
    // The whole grid description is taken over from the page, paper and direction with it, while
    // the names of the worksheet shown before are not.
    QCOMPARE(opened->grid, a5);
    QVERIFY(opened->names.isEmpty());
}

// Page setup lays a worksheet out anew on the new paper: its sheets are the worksheet built on
// that paper, the class list in page order, each keeping its paper source; a page of another
// kind between them is laid as before; a worksheet the new paper cannot hold changes nothing.
void TestWorksheet::pageSetupBuildsTheWorksheetAnew_data()
{
    QTest::addColumn<worksheet::Design>("design");
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("margin");
    // How the reason begins after the page number; empty for rows where the new paper can hold the
    // worksheet.
    QTest::addColumn<QString>("refused");

    worksheet::Design named = planes();
    named.decorations.frame = true;
    named.names = QStringList{QStringLiteral("Zeynep Çelik"), QStringLiteral("Ali Şahin"), QStringLiteral("Can Öztürk")};
    QTest::newRow("planes, a class, A5") << named << int(paper::kA5) << false << 10.0 << QString();
    QTest::newRow("planes, a class, A3 landscape") << named << int(paper::kA3) << true << 15.0 << QString();

    worksheet::Design boxes;
    boxes.grid.kind = grid::Kind::Square;
    boxes.grid.pitchMm = 7;
    boxes.rows = 3;
    boxes.columns = 2;
    boxes.decorations.number = true;
    boxes.decorations.answer = panellayout::AnswerLine::Below;
    QTest::newRow("panels, no class, Letter") << boxes << int(paper::kLetter) << false << 8.0 << QString();

    worksheet::Design wide = planes();
    wide.grid.pitchMm = 9;
    // 20 units at 9 mm are 180 mm across, while A5 upright is 148 mm wide, less 10 mm of margin on
    // each side.
    wide.range = {-10, 10, -2, 2};
    QTest::newRow("a range wider than A5") << wide << int(paper::kA5) << false << 10.0 << QStringLiteral("Bu kâğıtta");
}

void TestWorksheet::pageSetupBuildsTheWorksheetAnew()
{
    QFETCH(worksheet::Design, design);
    QFETCH(int, paperSize);
    QFETCH(bool, landscape);
    QFETCH(double, margin);
    QFETCH(QString, refused);
    Result<std::vector<PreparedPage>> sheets = worksheet::build(design);
    // The design has to fit its first paper in the refused row as well, so that the refusal comes
    // from the new paper.
    QVERIFY2(sheets, qPrintable(sheets ? QString() : sheets.error()));
    // A page of another kind after the first sheet, and a paper source on each sheet.
    std::vector<PreparedPage> pages = *sheets;
    // Different numbers, 2, 3 and 4 for a class of three, so that sources mixed up between sheets
    // are noticed.
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i].Bin = int(i) + 2;
    PreparedPage plain;
    TfrxMemoView note;
    note.Name = QStringLiteral("Memo1");
    note.Memo = QStringLiteral("Ödev");
    note.Width = note.Height = 100;
    plain.Objects.push_back(note);
    // Put at index 1, so the sheets of a class of three stand at 0, 2 and 3 and no longer follow
    // each other.
    pages.insert(pages.begin() + 1, plain);

    papersettings::PaperChoice choice;
    choice.paperSize = paperSize;
    choice.orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    choice.leftMargin = choice.rightMargin = choice.topMargin = choice.bottomMargin = margin;
    const Result<std::vector<PreparedPage>> laid = gridpages::withPaper(pages, choice);
    if (!refused.isEmpty()) {
        QVERIFY(!laid);
        // The reason names the page that could not be laid, counted from 1; here that is the first
        // sheet.
        QVERIFY2(laid.error().startsWith(QStringLiteral("1. sayfa: ") + refused), qPrintable(laid.error()));
        return;
    }
    QVERIFY2(laid, qPrintable(laid ? QString() : laid.error()));

    PaperSettings paper;
    papersettings::apply(paper, choice);
    worksheet::Design onNewPaper = design;
    // The expected sheets take another way to the same result: the grid is fitted to the new paper
    // first, then the whole worksheet is built once.
    onNewPaper.grid = grid::refitted(design.grid, paper);
    const Result<std::vector<PreparedPage>> expected = worksheet::build(onNewPaper);
    QVERIFY2(expected, qPrintable(expected ? QString() : expected.error()));
    QCOMPARE(laid->size(), pages.size());
    // Laid alone, the page of another kind must come out just as it does among the sheets.
    const Result<PreparedPage> plainLaid = gridpages::withPaper(plain, choice);
    QVERIFY(plainLaid);
    QVERIFY((*laid)[1] == *plainLaid);
    // Two counters: i runs over all pages, sheet over the worksheet's own. With index 1 passed
    // over, pages 0, 2 and 3 are compared with sheets 0, 1 and 2.
    for (std::size_t i = 0, sheet = 0; i < laid->size(); ++i) {
        if (i == 1)
            continue;
        PreparedPage want = (*expected)[sheet++];
        // The builder knows nothing of the sources given above, so the expected sheet takes its
        // page's: page 2 has to keep 3.
        want.Bin = pages[i].Bin;
        QVERIFY2((*laid)[i] == want, qPrintable(QStringLiteral("page %1").arg(i + 1)));
        QCOMPARE((*laid)[i].PaperSize, paperSize);
    }
    // The panels moved with the paper: not the old sheet's regions.
    QVERIFY((*laid)[0].Layers.front().RegionMm != pages[0].Layers.front().RegionMm);
}

QTEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
