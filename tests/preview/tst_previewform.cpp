// The show operation and the preview window's commands, on the offscreen platform.
#include "modaldriver.h"
#include "openform.h"
#include "pagesetupdialog.h"
#include "pageview.h"
#include "preparedfile.h"
#include "exportdialog.h"
#include "exporters.h"
#include "filedialogicons.h"
#include "files.h"
#include "gridpages.h"
#include "gridsettingsdialog.h"
#include "lengthfield.h"
#include "recentfolder.h"
#include "recoverystore.h"
#include "previewactions.h"
#include "previewform.h"
#include "previewformhost.h"
#include "renderer.h"
#include "templates.h"
#include "units.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QSettings>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QPrinterInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPointer>
#include <QToolBar>
#include <QProcess>
#include <QPushButton>
#include <QWindow>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using modaldriver::readMessage;
using modaldriver::when;

namespace {

// The template factory hands back a bare pointer; the unique_ptr takes it over, so the report goes
// when the calling test ends. The component name picks the built-in template, and the tests rely
// on what each one holds: "frxReport3" gives 881 objects, and "frxReport5" a page without a grid
// to draw on.
std::unique_ptr<TfrxReport> makeReport(const char *component = "frxReport1")
{
    return std::unique_ptr<TfrxReport>(templates::createReport(QString::fromLatin1(component)));
}

// A page with a text box of the given text at (10, 20 + 30 n).
PreparedPage textPage(const QString &text, int paperSize = paper::kA4)
{
    // The memo joins the objects the template already put on the page, so each page built here
    // still carries the dots of "frxReport1". find() relies on the box's place: it probes 150
    // units across and 210 down from the page's origin, inside a box that spans 10 to 310 across
    // and 200 to 220 down.
    PreparedPage page = preparePage(templates::buildPage(QStringLiteral("frxReport1")));
    page.PaperSize = paperSize;
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.Left = 10;
    memo.Top = 200;
    memo.Width = 300;
    memo.Height = 20;
    memo.Memo = text;
    page.Objects.push_back(memo);
    return page;
}

// The pages are built anew at each call and compared by value, so a test can save one set and
// compare what it loads with another. find() depends on the texts: "sayfa" stands on all three
// pages, "Koordinat" on the second alone.
std::vector<PreparedPage> threePages()
{
    return {textPage(QStringLiteral("birinci sayfa")), textPage(QStringLiteral("ikinci sayfa: Koordinat")),
            textPage(QStringLiteral("üçüncü sayfa"))};
}

// A shown preview window on the report's freshly prepared page, outside the show operation.
// Accepts the next file dialog with this file; should the dialog not take it at once, it gets
// another try every 10 ms for a while (then the modal driver's timeout closes it).
void chooseFile(const QString &path, int tries = 100)
{
    // Call this before triggering the command: the trigger does not return until its dialog is
    // closed, so the answer has to be waiting already. The path is captured by value because the
    // handler runs after this function has returned.
    when<QFileDialog>([path, tries](QFileDialog *dialog) {
        dialog->selectFile(path);
        // selectFile leaves the name field alone while it has the focus.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        static_cast<QDialog *>(dialog)->accept();   // QFileDialog's own accept, through the public base
        // A dialog that took the file is no longer the active modal widget, which ends the
        // retries. Otherwise the handler queues itself again with one try less; 100 tries at 10 ms
        // make about a second.
        if (QApplication::activeModalWidget() == dialog && tries > 0)
            chooseFile(path, tries - 1);
    });
}

// The bounding box of the pixels in the area that are not white.
QRect inkBox(const QImage &image, const QRect &area)
{
    // Starts as a null rectangle, which a union ignores, so an area without ink gives a null
    // rectangle back. The comparison is exact and takes in the alpha byte, so the callers first
    // convert the image to RGB32, where each pixel reads as opaque.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Keeps the region of every paint event a widget gets.
class PaintRecorder : public QObject
{
public:
    // The recorder installs itself as the widget's event filter and sees a paint event before the
    // widget does. It has to live as long as the painting to be observed; Qt drops the filter when
    // the recorder is destroyed.
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    // The union of the regions painted since the last reset, in the watched widget's own pixels.
    // The test using it clears this and the counter itself once the first drawing has settled.
    QRegion painted;
    int events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++events;
        }
        // False passes the event on, so the widget still paints as usual; true would swallow the
        // drawing that the test compares afterwards.
        return false;
    }
};

// Returns the page count as text, or an empty string where pdfinfo is not installed, which the
// caller takes as "cannot check". Failures come back as a sentence rather than an empty string, so
// a comparison with "1" fails and shows the reason.
QString pdfinfoPages(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {path});
    // False also when the tool could not be started or needs longer than 20 seconds; a nonzero
    // exit code counts as a failure too, as with a file the tool cannot read.
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("pdfinfo failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    // The count stands behind the label, padded with blanks: in "Pages:          1" the six
    // characters of "Pages:" are cut off and trimming leaves "1".
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    return QStringLiteral("no page count");
}

// Changes the shown page as the user does: "grid" sets the kind to Kareli in "Kâğıt ayarları",
// "paper" chooses A5 in page setup.
void changePages(OpenForm &f, const QString &how)
{
    // Any other value, the empty string included, changes nothing; the rows of
    // closeAsksAboutUnsavedChanges that close an untouched page rely on that. In both branches the
    // dialog's handler is registered before the trigger, which returns after the dialog has
    // closed.
    if (how == QLatin1String("grid")) {
        when<GridSettingsDialog>([](GridSettingsDialog *dialog) {
            auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("kindBox"));
            // The entry is looked up by the value stored with it, so neither the order of the list
            // nor its Turkish captions matter here.
            kind->setCurrentIndex(kind->findData(int(grid::Kind::SquareLines)));
            modaldriver::pressOk(dialog);
            // If OK did not close the dialog, because it refused the input, it is rejected here so
            // that the trigger can return. The pages are then unchanged and the caller's own
            // checks show it.
            if (dialog->isVisible())
                dialog->reject();
        });
        f.action("gridSettings")->trigger();
    } else if (how == QLatin1String("paper")) {
        when<PageSetupDialog>([](PageSetupDialog *dialog) {
            auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
            paperBox->setCurrentIndex(paperBox->findData(paper::kA5));
            modaldriver::pressOk(dialog);
            // As for the grid dialog: one that stays open after OK is rejected, so that the
            // command returns to the test.
            if (dialog->isVisible())
                dialog->reject();
        });
        f.action("pbPageSetup")->trigger();
    }
}

// Closes the form as the user does: "Esc", "Kapat" (the toolbar's command), "window button" (the
// window manager's close request) or "reject" (any other way a dialog is rejected).
void closeForm(TfrxPreviewForm *form, const QString &how)
{
    // The key goes to the page view, which stands for the window's focus during normal use. The
    // window must be active for it, since Qt runs shortcuts in the active window; callers using
    // this path wait for that first.
    if (how == QLatin1String("Esc")) {
        QTest::keyClick(form->pageView(), Qt::Key_Escape);
    } else if (how == QLatin1String("Kapat")) {
        form->findChild<QAction *>(QStringLiteral("close"))->trigger();
    } else if (how == QLatin1String("window button")) {
        // The event is sent to the native window object, not to the form, so it takes the same way
        // through Qt as a request from the window manager. sendEvent returns after the event was
        // handled, so a question asked on closing has been answered by then.
        QCloseEvent close;
        QCoreApplication::sendEvent(form->windowHandle(), &close);
    } else {
        form->reject();
    }
}

// Answers the file dialog the next command opens by cancelling it, keeping the file it proposed
// (the folder and the name typed in) and the folder it shows.
void readFileDialog(QString *proposed, QString *folder)
{
    // Both strings are written while the dialog is up, that is during the next trigger, so they
    // must outlive it. They keep their earlier values if the dialog does not come; a test that
    // reuses them for several dialogs has to check them after each one.
    when<QFileDialog>([proposed, folder](QFileDialog *dialog) {
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            *proposed = name->text();
        *folder = dialog->directory().absolutePath();
        // Rejecting means that nothing is opened or saved, so the proposal can be read without
        // changing the pages, their name or the folder used last.
        static_cast<QDialog *>(dialog)->reject();
    });
}

// The path the export dialog proposes; cancels it.
QString readExportDialog(OpenForm &f)
{
    // The handler may write to this local by reference because the trigger below returns only
    // after the dialog was answered. Each call opens the dialog anew and cancels it, so no file is
    // written; the result is empty if the dialog did not come.
    QString path;
    when<ExportDialog>([&path](ExportDialog *dialog) {
        path = dialog->path();
        dialog->reject();
    });
    f.action("pbExport")->trigger();
    return path;
}

// A page generated by the grid rule; fails the process if the settings make none.
PreparedPage gridPage(const grid::Description &description)
{
    // QVERIFY cannot be used here: on failure it returns without a value, which a function
    // returning a page does not allow. A description the grid rule turns down is an error in the
    // test itself, so qFatal ends the run with the reason.
    Result<PreparedPage> page = grid::buildPage(description);
    if (!page)
        qFatal("%s", qPrintable(page.error()));
    return page.value();
}

} // namespace

// Qt Test calls the private slots as test functions, each one that has a "_data" partner once per
// row of its table. The tests follow one pattern: register with the modal driver how the coming
// dialogs are to be answered, trigger the command, then check the pages, the window and the texts
// collected. New tests need that order, because a command with a dialog blocks until the dialog is
// answered.
class TestPreviewForm : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test function, and for each row of a table,
    // so the count of driver timeouts is judged row by row.
    void init();
    void cleanup();

    void showOperationRunsModalPreview();
    void showTwiceLeavesOnePage();
    void escapeEndsShowOperation();
    void hostKeepsConfirmedPrinter();
    void onlyOfferedCommands();
    void actionGroupsByConcern_data();
    void actionGroupsByConcern();

    void firstDotIsSixBySixPixels();
    void zoomCommands_data();
    void zoomCommands();
    void tools();

    void navigatorOnThreePageFile();
    void badFileLeavesShownPages_data();
    void badFileLeavesShownPages();
    void saveThenOpenGivesSamePages();
    void saveFailureIsReported();
    void fileDialogTypesFromNamesOnly_data();
    void fileDialogTypesFromNamesOnly();
    void openDialogListsProcWithoutFreezing();
    void printWithoutPrinterSaysSo();
    void find();
    void outline();
    void outlineKeepsThePageInPlace_data();
    void outlineKeepsThePageInPlace();
    void pageSetupChangesPreparedPageOnly();
    void pageSetupRefusesBadMargins();
    void editShowsTheDrawingTools();
    void exportWritesValidFile_data();
    void exportWritesValidFile();
    void exportDialogStartsAt300Dpi();
    void exportDialogAccessKeys_data();
    void exportDialogAccessKeys();
    void fitsTheScreen_data();
    void fitsTheScreen();

    void scrollingDrawsOnlyTheExposedStrip_data();
    void scrollingDrawsOnlyTheExposedStrip();
    void tooltipsNameKeysPortably_data();
    void tooltipsNameKeysPortably();
    void previewsShareCommandIcons();

    void closeAsksAboutUnsavedChanges_data();
    void closeAsksAboutUnsavedChanges();
    void showOperationAsksAboutUnsavedChanges();
    void keptPagesCloseWithoutAsking_data();
    void keptPagesCloseWithoutAsking();
    void sheetPointUnderTheViewport_data();
    void sheetPointUnderTheViewport();
    void undoAndRedoKeys_data();
    void undoAndRedoKeys();
    void recoveryCopyFollowsUnsavedChanges();
    void recoveredPagesAskBeforeClosing();
    void openingAnotherFileAsks();
    void titleAndNamesFollowThePage();
    void titleOfAFileWithControlCharacters();
    void dialogsStartInTheFolderLastUsed();
    void pageSetupOnManyDensePagesRefused();

private:
    // One folder for the whole run, removed with the test object. Files of earlier tests and rows
    // are still there, so a test that needs a file to be absent uses a name of its own or removes
    // the file first.
    QTemporaryDir m_dir;
};

void TestPreviewForm::init()
{
    // A failure in init keeps Qt Test from running the test function, so no test works with a
    // folder that could not be created.
    QVERIFY(m_dir.isValid());
    // timeouts() gives access to the driver's own counter. It is set back here so that a timeout
    // in one test is not held against the next.
    modaldriver::timeouts() = 0;
}

void TestPreviewForm::cleanup()
{
    // Fails a test whose dialog had to be closed by the driver's timeout, even if all checks of
    // the test itself passed.
    QCOMPARE(modaldriver::timeouts(), 0);
    // A modal window left open would receive the input meant for the next test. The check is
    // repeated for a while, since a dialog may need a few turns of the event loop to go away.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestPreviewForm::showOperationRunsModalPreview()
{
    // Declared before the report, so it is destroyed after it: the report keeps a pointer to its
    // host.
    PreviewFormHost host;
    auto report = makeReport();
    report->setPreviewHost(&host);

    // Runs first inside the show operation's loop: the window is up, the page not yet prepared.
    QPointer<TfrxPreviewForm> seen;
    // These locals are written by handlers that run inside ShowReport's event loop and are checked
    // once it has returned. A failed QVERIFY inside a handler would leave only the handler, and
    // the test would go on.
    bool found = false;
    bool modalAtFirst = false, maximised = false, emptyAtFirst = false;
    double zoomAtFirst = 0;
    // A timer of zero fires in the first turn of an event loop, and the first loop to run after
    // this line is the one inside ShowReport. That is how the test looks at the window before the
    // page is prepared.
    QTimer::singleShot(0, this, [&] {
        seen = qobject_cast<TfrxPreviewForm *>(QApplication::activeModalWidget());
        // Leaves found at false if the active modal window is something else or there is none; the
        // check after the show then reports it with its own message.
        if (!seen)
            return;
        found = true;
        modalAtFirst = seen->isVisible() && seen->windowModality() == Qt::ApplicationModal;
        maximised = seen->windowState().testFlag(Qt::WindowMaximized);
        emptyAtFirst = report->PreparedPages().empty();
        zoomAtFirst = seen->pageView()->zoom();
    });
    // Then, once the page is there, looks at the commands and closes the window.
    int offered = 0;
    int pagesShown = 0;
    // The second function is the condition the driver waits for: the handler runs once the report
    // holds its one prepared page. Without it the commands could be counted, and the window
    // closed, before the page is there.
    when<TfrxPreviewForm>(
        [&](TfrxPreviewForm *form) {
            // Walks the single-bit values of PreviewButton up to pbNavigator, which has to stay
            // the highest one: a button added above it would not be visited. The close command has
            // no bit in this walk and is counted by its object name.
            for (unsigned bit = 1; bit <= unsigned(PreviewButton::pbNavigator); bit <<= 1)
                offered += form->commandAction(PreviewButton(bit)) != nullptr;
            offered += form->findChild<QAction *>(QStringLiteral("close")) != nullptr;
            pagesShown = form->pageView()->pageCount();
            // Ends the show operation's loop, so that ShowReport returns to the test.
            form->close();
        },
        [&](TfrxPreviewForm *) { return report->PreparedPages().size() == 1; });

    report->ShowReport(true);

    QVERIFY2(found, "the preview was not the active modal window when the show operation's loop ran");
    QVERIFY(modalAtFirst);
    QVERIFY(maximised);
    QVERIFY2(emptyAtFirst, "the page must be prepared after the window is shown, not before");
    QCOMPARE(zoomAtFirst, 1.0);
    QCOMPARE(offered, 12);   // eleven commands and close
    QCOMPARE(pagesShown, 1);
    // The show operation returns only once the preview is closed and destroyed.
    QVERIFY(seen.isNull());
    QCOMPARE(report->PreparedPages().size(), std::size_t(1));
    // Preparing the template's page by hand must give the same page, so the show operation itself
    // adds nothing to it and leaves nothing out.
    QCOMPARE(report->PreparedPages().front(), preparePage(report->Page1()));
}

// The second show must replace the page the first one prepared. The same report is shown twice, so
// pages that were appended would give two at the second round, both while the window is open and
// after it has closed.
void TestPreviewForm::showTwiceLeavesOnePage()
{
    PreviewFormHost host;
    auto report = makeReport("frxReport3");
    report->setPreviewHost(&host);
    for (int show = 0; show < 2; ++show) {
        std::size_t pagesWhileOpen = 0;
        when<TfrxPreviewForm>(
            [&](TfrxPreviewForm *form) {
                // Noted here and compared after the show: a QCOMPARE in the handler would, on
                // failure, skip the trigger below and leave the window open.
                pagesWhileOpen = report->PreparedPages().size();
                form->findChild<QAction *>(QStringLiteral("close"))->trigger();   // "Kapat"
            },
            [&](TfrxPreviewForm *form) { return form->pageView()->pageCount() > 0; });
        report->ShowReport(true);
        QCOMPARE(pagesWhileOpen, std::size_t(1));
        QCOMPARE(report->PreparedPages().size(), std::size_t(1));
    }
    // The number of objects on the "frxReport3" page; doubled objects on a single page would pass
    // the page counts above but not this.
    QCOMPARE(report->PreparedPages().front().Objects.size(), std::size_t(881));
}

// Checks that one Esc in the page view ends the whole show operation on an unchanged page. If the
// key did not close the form, ShowReport would not return by itself and the driver's timeout would
// have to end it.
void TestPreviewForm::escapeEndsShowOperation()
{
    PreviewFormHost host;
    auto report = makeReport("frxReport5");
    report->setPreviewHost(&host);
    bool sent = false;
    when<TfrxPreviewForm>(
        [&](TfrxPreviewForm *form) {
            // Tells an ending by the key from a show that came back without the handler having
            // run.
            sent = true;
            QTest::keyClick(form->pageView(), Qt::Key_Escape);
        },
        [&](TfrxPreviewForm *form) { return form->pageView()->pageCount() == 1 && form->isActiveWindow(); });
    // The handler's condition also asks for the active window, because a shortcut such as Esc is
    // delivered there; a key sent earlier could go unnoticed.
    report->ShowReport(true);
    QVERIFY(sent);
}

// Follows the printer's name on its round trip: the host gives its choice to the form it opens,
// the form's signal brings a confirmed name back, and the next form starts with that. The host has
// to outlive the single previews for this, as each form is destroyed at the end of its show.
void TestPreviewForm::hostKeepsConfirmedPrinter()
{
    PreviewFormHost host;
    QCOMPARE(host.selectedPrinter(), QString());   // the system's default at first
    host.setSelectedPrinter(QStringLiteral("Birinci"));
    auto report = makeReport();
    report->setPreviewHost(&host);
    QString given;
    when<TfrxPreviewForm>([&](TfrxPreviewForm *form) {
        given = form->printerName();
        // The signal is emitted by the test in place of the print command, so neither a print
        // dialog nor an installed printer is needed.
        emit form->printerConfirmed(QStringLiteral("İkinci"));
        form->close();
    });
    report->ShowReport(true);
    QCOMPARE(given, QStringLiteral("Birinci"));
    QCOMPARE(host.selectedPrinter(), QStringLiteral("İkinci"));
    // The next preview opens on it.
    when<TfrxPreviewForm>([&](TfrxPreviewForm *form) {
        given = form->printerName();
        form->close();
    });
    report->ShowReport(true);
    QCOMPARE(given, QStringLiteral("İkinci"));
}

// Offers two commands out of all and checks that the others leave nothing behind: no action, no
// widget of theirs, and no other way in such as the mouse wheel.
void TestPreviewForm::onlyOfferedCommands()
{
    auto report = makeReport();
    report->PreviewOptions.Buttons = PreviewButton::pbPrint | PreviewButton::pbNavigator;
    // The form is built here directly, without the show operation, so the page has to be prepared
    // by hand first.
    report->PrepareReport(true);
    TfrxPreviewForm form(*report);
    for (unsigned bit = 1; bit <= unsigned(PreviewButton::pbNavigator); bit <<= 1) {
        const auto button = PreviewButton(bit);
        // Compares presence with the flag for each button in turn, so a missing offered command
        // fails as well as a superfluous one.
        QCOMPARE(form.commandAction(button) != nullptr, report->PreviewOptions.Buttons.testFlag(button));
    }
    QVERIFY(!form.findChild<QComboBox *>(QStringLiteral("pbZoom")));
    QVERIFY(!form.findChild<QWidget *>(QStringLiteral("findBar")));
    QVERIFY(!form.findChild<QDockWidget *>(QStringLiteral("outlinePanel")));
    QVERIFY(form.findChild<QAction *>(QStringLiteral("close")));
    // Ctrl + wheel is a zoom command too.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // An angle delta of 120 is one notch of a usual wheel. With the zoom command offered the same
    // event gives 125 %, as the "ctrl wheel up" row of zoomCommands shows; here the zoom must stay
    // at 100 %.
    QApplication::sendEvent(form.pageView()->viewport(), &wheel);
    QCOMPARE(form.pageView()->zoom(), 1.0);
}

void TestPreviewForm::actionGroupsByConcern_data()
{
    using B = PreviewButton;
    // The button set travels through the table as a plain int and is turned back into flags with
    // fromInt in the test. The other columns hold the object names expected in each group, in
    // order.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("zoom");
    QTest::addColumn<QStringList>("navigation");
    QTest::addColumn<QStringList>("tools");
    QTest::addColumn<QStringList>("page");
    QTest::newRow("all") << int(kAllPreviewButtons.toInt())
                         << QStringList{"pbPrint", "pbLoad", "pbSave", "pbExport"}
                         << QStringList{"zoomOut", "zoomIn", "trueSize"}
                         << QStringList{"navFirst", "navPrevious", "navNext", "navLast"}
                         << QStringList{"toolHand", "toolZoom"}
                         << QStringList{"pbFind", "findNext", "pbOutline", "pbPageSetup", "gridSettings", "worksheet", "pbEdit"};
    // None of the zoom, navigation or tool buttons is set in this row, so those groups must be
    // present but empty, and the page group holds the outline command alone.
    QTest::newRow("print, save, outline") << int((B::pbPrint | B::pbSave | B::pbOutline).toInt())
                                          << QStringList{"pbPrint", "pbSave"} << QStringList{} << QStringList{}
                                          << QStringList{} << QStringList{"pbOutline"};
    // With no button at all the five groups are empty, while the test still expects "board" and
    // "close" in the window group: those two do not depend on the buttons.
    QTest::newRow("none") << 0 << QStringList{} << QStringList{} << QStringList{} << QStringList{} << QStringList{};
}

// Each group holds its concern's commands, in toolbar order, and only those the buttons offer;
// the window has exactly the groups' actions (so their keys), close always among them.
void TestPreviewForm::actionGroupsByConcern()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, file);
    QFETCH(QStringList, zoom);
    QFETCH(QStringList, navigation);
    QFETCH(QStringList, tools);
    QFETCH(QStringList, page);
    auto report = makeReport();
    report->PreviewOptions.Buttons = PreviewButtons::fromInt(buttons);
    report->PrepareReport(true);
    TfrxPreviewForm form(*report);
    const PreviewActions &a = form.actions();
    // QActionGroup lists its actions in the order they were added, so comparing the names also
    // checks the order within the group.
    auto names = [](QActionGroup *group) {
        QStringList list;
        for (QAction *action : group->actions())
            list << action->objectName();
        return list;
    };
    QCOMPARE(names(a.file), file);
    QCOMPARE(names(a.zoom), zoom);
    QCOMPARE(names(a.navigation), navigation);
    QCOMPARE(names(a.tools), tools);
    QCOMPARE(names(a.page), page);
    QCOMPARE(names(a.window), (QStringList{"board", "close"}));
    // One tool is active at a time, so choosing the hand has to release the zoom tool. The other
    // groups only collect commands; an exclusive policy there would make one checkable command
    // switch off another.
    QCOMPARE(a.tools->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    for (QActionGroup *group : {a.file, a.zoom, a.navigation, a.page, a.window})
        QCOMPARE(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::None);
    // The form's own actions() returns the groups and hides the function of the base class, hence
    // the qualified call. The lists must be equal in order too, so an action added to the window
    // without being in a group fails here.
    QCOMPARE(form.QWidget::actions(), a.all());
    // A button left out leaves no action behind under its name either.
    for (const char *name : {"pbPrint", "pbLoad", "pbSave", "pbExport", "zoomIn", "trueSize", "navNext", "toolHand", "pbFind",
                             "findNext", "pbOutline", "pbPageSetup", "gridSettings", "worksheet", "pbEdit"}) {
        // contains() on a string list compares whole names, so "zoomIn" is not taken for found
        // because of a longer name.
        const bool offered = (file + zoom + navigation + tools + page).contains(QLatin1String(name));
        QCOMPARE(form.findChild<QAction *>(QLatin1String(name)) != nullptr, offered);
    }
}

// Checks the drawing down to the pixel at 100 %: where the first dot lies, how large it is, and
// the distance to the next one. The expected place is calculated with units::toDevicePixel instead
// of being typed in, since the sheet's own position depends on the size of the window.
void TestPreviewForm::firstDotIsSixBySixPixels()
{
    OpenForm f;
    PreviewPageView *view = f.form->pageView();
    QCOMPARE(view->zoom(), 1.0);
    // RGB32 makes each pixel opaque, as inkBox and the comparisons with qRgb below need it.
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect sheet = view->sheetRectInViewport(0);
    // The first dot of "Kare" lies at (0, 0) from the origin, 10.00125 mm = 37.80 px into the sheet.
    const int x = units::toDevicePixel(sheet.left(), units::mmToLayout(10.00125), 1.0);
    const int y = units::toDevicePixel(sheet.top(), units::mmToLayout(10.00125), 1.0);
    // 37.80 px from the sheet's edge round to 38: the dot must begin on a whole pixel, or its
    // edges would be smeared and the ink box would be larger than 6 x 6.
    QCOMPARE(x - sheet.left(), 38);
    // The searched area begins 4 px before the dot and is 14 px wide: 4 + 6 + 4. The white rim
    // shows that the dot is not larger than 6 px, and ink of a neighbour would widen the box.
    QCOMPARE(inkBox(image, QRect(x - 4, y - 4, 14, 14)), QRect(x, y, 6, 6));
    QCOMPARE(image.pixel(x + 2, y + 2), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(sheet.left() + 5, sheet.top() + 5), qRgb(255, 255, 255));   // white sheet
    const QRgb desk = image.pixel(sheet.left() - 5, sheet.top() + 5);                 // grey desk
    // A medium grey: equal red and green, and far enough from black and white to be told from both
    // ink and paper. Blue is not looked at.
    QVERIFY(qRed(desk) == qGreen(desk) && qRed(desk) > 60 && qRed(desk) < 200);
    // The next dot is 30 px to the right.
    QCOMPARE(inkBox(image, QRect(x + 26, y - 4, 14, 14)), QRect(x + 30, y, 6, 6));
}

void TestPreviewForm::zoomCommands_data()
{
    // The text before the colon says how the zoom is given: an entry of the box, typed text, the
    // wheel or a key. A command without a prefix is the name of an action. All rows start at 100
    // %, so one step gives 125 % up and 75 % down whichever way it is asked for.
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("expected");   // -1: fit width, -2: whole page
    QTest::newRow("zoom in") << "zoomIn" << 1.25;
    QTest::newRow("zoom out") << "zoomOut" << 0.75;
    QTest::newRow("box 400 %") << "box:%400" << 4.0;
    QTest::newRow("box 25 %") << "box:%25" << 0.25;
    QTest::newRow("box page width") << "box:Sayfa genişliği" << -1.0;
    QTest::newRow("box whole page") << "box:Tüm sayfa" << -2.0;
    QTest::newRow("typed 150") << "type:%150" << 1.5;
    // Text that is no number and a number outside the range are both dropped; the test then also
    // expects the box to show the valid zoom again.
    QTest::newRow("typed nonsense keeps the zoom") << "type:çok" << 1.0;
    QTest::newRow("typed out of range keeps the zoom") << "type:%900" << 1.0;
    QTest::newRow("ctrl wheel up") << "wheel:120" << 1.25;
    QTest::newRow("ctrl wheel down") << "wheel:-120" << 0.75;
    QTest::newRow("ctrl plus") << "key:+" << 1.25;
    QTest::newRow("ctrl minus") << "key:-" << 0.75;
}

void TestPreviewForm::zoomCommands()
{
    QFETCH(QString, command);
    QFETCH(double, expected);
    OpenForm f;
    // The rows that type into the box or press a key need the active window, or the input may not
    // arrive.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    PreviewPageView *view = f.form->pageView();
    auto *box = f.child<QComboBox>("pbZoom");
    QVERIFY(box);
    if (command.startsWith(QLatin1String("box:"))) {
        const int index = box->findText(command.mid(4));
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so
        // the signal is sent by hand to complete the choice.
        emit box->activated(index);
    } else if (command.startsWith(QLatin1String("type:"))) {
        box->lineEdit()->setText(command.mid(5));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    } else if (command.startsWith(QLatin1String("wheel:"))) {
        const QPoint at = view->viewport()->rect().center();
        // Both positions are needed: the one in the viewport and the same point on the screen.
        // mid(6) cuts off "wheel:", so "wheel:-120" becomes a delta of -120, one notch down.
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, command.mid(6).toInt()),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    } else if (command.startsWith(QLatin1String("key:"))) {
        view->setFocus();
        // at(4) is the character right behind "key:", so any sign other than plus is sent as
        // minus.
        QTest::keyClick(view, command.at(4) == QLatin1Char('+') ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
    } else {
        f.action(command.toLatin1().constData())->trigger();
    }
    const QSizeF a4 = sheetSize(f.report->PreparedPages().front(), 1.0, 1.0);
    // The two fitted zooms depend on the size of the viewport, which is not known when the table
    // is filled. The markers -1 and -2 are exact as doubles, so comparing them directly works.
    if (expected == -1.0)
        expected = PreviewLayout::fitWidth(a4, view->viewport()->size());
    else if (expected == -2.0)
        expected = PreviewLayout::fitPage(a4, view->viewport()->size());
    QCOMPARE(view->zoom(), expected);
    // The box must show the zoom in use whichever way it was set. After the rejected inputs this
    // means that the typed text has been replaced.
    QCOMPARE(box->currentText(), PreviewLayout::zoomText(expected));
    // The view must have been laid out anew, not just have stored the number: the sheet's width on
    // screen is the A4 width times the zoom, rounded.
    QCOMPARE(view->sheetRectInViewport(0).width(), qRound(a4.width() * expected));
}

void TestPreviewForm::tools()
{
    OpenForm f;
    PreviewPageView *view = f.form->pageView();
    QWidget *viewport = view->viewport();
    // Hand tool, the default: dragging scrolls.
    view->setZoom(2.0);
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(viewport, QPoint(200, 150));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 150));
    // The page follows the mouse: pulled 100 px to the left and 150 px up, from (300, 300) to
    // (200, 150), the view has scrolled 100 to the right and 150 down.
    QCOMPARE(view->horizontalScrollBar()->value(), 100);
    QCOMPARE(view->verticalScrollBar()->value(), 150);
    QCOMPARE(view->zoom(), 2.0);

    // Zoom tool: a click zooms in, a Shift-click out, keeping the clicked point in place.
    f.action("toolZoom")->trigger();
    QCOMPARE(view->tool(), PreviewPageView::Tool::Zoom);
    // From the middle there is room to scroll in each direction. At an edge the scroll bar would
    // be held at its limit, and the clicked point could not stay where it is.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    const QPoint at(400, 300);
    // Adding the scroll position turns the point in the viewport into a point of the whole desk,
    // and toSheet turns that into the page and the place on its sheet, or nothing beside a sheet.
    // It reads zoom and scroll bars at each call, so the same lambda serves before and after the
    // click.
    auto spotAt = [&] {
        return view->pageLayout().toSheet(at + QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()));
    };
    const auto before = spotAt();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(view->zoom(), 3.0);
    const auto after = spotAt();
    QVERIFY(before && after);
    QCOMPARE(after->first, before->first);
    // Less than one sheet unit over both directions together. Exact equality cannot be asked for,
    // since scroll bars hold whole pixels.
    QVERIFY2((before->second - after->second).manhattanLength() < 1.0, "the clicked point moved");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at);
    QCOMPARE(view->zoom(), 2.0);
    f.action("toolHand")->trigger();
    QCOMPARE(view->tool(), PreviewPageView::Tool::Hand);
}

void TestPreviewForm::navigatorOnThreePageFile()
{
    const QString path = m_dir.filePath(QStringLiteral("uc-sayfa.noktavan"));
    // save() reports by way of its error text, which is empty on success; comparing the text shows
    // the reason in the test's output.
    QCOMPARE(preparedfile::save(path, threePages()).error(), QString());
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    chooseFile(path);
    f.action("pbLoad")->trigger();
    QCOMPARE(f.report->PreparedPages(), threePages());
    QCOMPARE(f.form->pageView()->pageCount(), 3);

    // The box counts pages from 1 and currentPage() from 0, so "2 / 3" belongs to index 1, and
    // entering 3 below leads to index 2.
    auto *pageBox = f.child<QSpinBox>("pageBox");
    auto *next = f.action("navNext");
    auto *previous = f.action("navPrevious");
    auto *first = f.action("navFirst");
    auto *last = f.action("navLast");
    auto where = [&] { return f.form->pageView()->currentPage(); };
    QCOMPARE(pageBox->text(), QStringLiteral("1 / 3"));
    QCOMPARE(where(), 0);
    // Navigation stops at the ends instead of coming round: the two backward commands are off on
    // the first page, the two forward ones on the last.
    QVERIFY(!previous->isEnabled() && !first->isEnabled());
    next->trigger();
    QCOMPARE(where(), 1);
    QCOMPARE(pageBox->text(), QStringLiteral("2 / 3"));
    last->trigger();
    QCOMPARE(where(), 2);
    QVERIFY(!next->isEnabled() && !last->isEnabled());
    previous->trigger();
    QCOMPARE(where(), 1);
    first->trigger();
    QCOMPARE(where(), 0);
    pageBox->setValue(3);
    QCOMPARE(where(), 2);
    QCOMPARE(f.child<QLabel>("pageLabel")->text(), QStringLiteral("Sayfa 3 / 3"));
    // The keys: Page Up / Down, Home / End.
    f.form->activateWindow();
    // The file dialog was active in between, so the window is made active again and the view
    // focused before keys are sent; Home, for instance, would otherwise go to whichever field has
    // the focus.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.form->pageView()->setFocus();
    QTest::keyClick(f.form->pageView(), Qt::Key_Home);
    QCOMPARE(where(), 0);
    QTest::keyClick(f.form->pageView(), Qt::Key_PageDown);
    QCOMPARE(where(), 1);
    QTest::keyClick(f.form->pageView(), Qt::Key_End);
    QCOMPARE(where(), 2);
    QTest::keyClick(f.form->pageView(), Qt::Key_PageUp);
    QCOMPARE(where(), 1);
    // The page's sheet is at the top of the view.
    QCOMPARE(f.form->pageView()->sheetRectInViewport(1).top(), PreviewLayout::kDeskMargin);
}

void TestPreviewForm::badFileLeavesShownPages_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("summary");   // the box's own text; the detail goes under it
    const QString notAPage = QString::fromUtf8(preparedfile::kNotAPage);
    // The first four rows are not the program's file format at all and share one summary. The last
    // one has the right format name and version but a page without paper, so it gets as far as
    // reading the page and is turned down with another text.
    QTest::newRow("not JSON") << QByteArray("bu bir dosya değil\n") << notAPage;
    QTest::newRow("PDF") << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n") << notAPage;
    QTest::newRow("empty") << QByteArray() << notAPage;
    QTest::newRow("other JSON") << QByteArray(R"({"format": "başka", "version": 1, "pages": []})") << notAPage;
    QTest::newRow("page without paper") << QByteArray(R"({"format": "noktavan-prepared-report", "version": 1, "pages": [{}]})")
                                        << QString::fromUtf8(preparedfile::kRefusedPage);
}

void TestPreviewForm::badFileLeavesShownPages()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, summary);
    const QString path = m_dir.filePath(QStringLiteral("bozuk.noktavan"));
    QFile file(path);
    // The rows share one file name, so the content of the row before has to be cut off; the row
    // with an empty file would otherwise not be empty.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();

    OpenForm f;
    // Everything a failed load could touch is noted first: the pages, the count in the view and
    // the title. Loading has to succeed as a whole before any of them is replaced.
    const std::vector<PreparedPage> before = f.report->PreparedPages();
    const QString title = f.form->windowTitle();
    QString message;
    QString detail;
    Qt::TextFormat detailFormat = Qt::AutoText;
    chooseFile(path);
    // Two dialogs follow one command, so both answers are registered before the trigger: first the
    // file dialog, then the message box that reports the failure.
    when<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        detail = box->informativeText();
        // The label is found under the name Qt gives it inside a message box. Should it not be
        // found, detailFormat stays at AutoText and the comparison below fails rather than passing
        // unchecked.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            detailFormat = label->textFormat();
        box->accept();
    });
    f.action("pbLoad")->trigger();
    QCOMPARE(message, summary);
    QVERIFY2(detail.startsWith(QStringLiteral("\"%1\" açılamadı.").arg(path)), qPrintable(detail));
    // The path with its two quotes, the blank and the ten characters of "açılamadı." is 13 longer
    // than the path itself. A text more than 15 longer therefore says something beyond that
    // sentence.
    QVERIFY2(detail.size() > path.size() + 15, qPrintable(detail));   // and what is wrong
    // The detail contains a path, and with automatic detection a name that looks like markup could
    // be shown as formatted text. Plain text shows it letter by letter.
    QCOMPARE(detailFormat, Qt::PlainText);
    QCOMPARE(f.report->PreparedPages(), before);
    QCOMPARE(f.form->pageView()->pageCount(), 1);
    QCOMPARE(f.form->windowTitle(), title);
}

// A round trip through the file: pages saved from one preview and opened in another must be equal
// in every compared field. The second preview starts from a different template, so pages left over
// from its own report cannot pass for loaded ones.
void TestPreviewForm::saveThenOpenGivesSamePages()
{
    OpenForm f;
    f.setPages(threePages());
    const QString path = m_dir.filePath(QStringLiteral("kayit"));   // the extension is added
    chooseFile(path);
    f.action("pbSave")->trigger();
    const QString saved = path + QStringLiteral(".noktavan");
    QVERIFY(QFile::exists(saved));

    OpenForm other("frxReport2");
    chooseFile(saved);
    other.action("pbLoad")->trigger();
    QCOMPARE(other.report->PreparedPages(), threePages());
    QCOMPARE(other.form->pageView()->pageCount(), 3);
    // The template itself is untouched by what the preview shows.
    QCOMPARE(other.report->Page1().Objects.size(), templates::buildPage(QStringLiteral("frxReport2")).Objects.size());
}

void TestPreviewForm::saveFailureIsReported()
{
    // Nobody, not even root, can create a file in /proc.
    const QString path = QStringLiteral("/proc/noktavan-kayit.noktavan");
    OpenForm f;
    const std::vector<PreparedPage> before = f.report->PreparedPages();
    QString message;
    // The file dialog's answer comes first, then the box with the failure; both must be waiting
    // before the trigger below.
    chooseFile(path);
    readMessage(&message);
    f.action("pbSave")->trigger();
    QVERIFY2(message.contains(QStringLiteral("kaydedilemedi")), qPrintable(message));
    QVERIFY(message.contains(path));
    // A failed save must leave the pages as they are and the window open, so that the user can
    // choose another place.
    QCOMPARE(f.report->PreparedPages(), before);
    QVERIFY(!QFile::exists(path));
    QVERIFY(f.form->isVisible());
}

void TestPreviewForm::fileDialogTypesFromNamesOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typeByName");
    QTest::addColumn<QString>("typeByContent");
    // The length is given because the bytes contain zeros, at which a QByteArray made from the
    // literal alone would end. It counts 8 bytes of signature, 4 of length and 4 of "IHDR", 16
    // together.
    QTest::newRow("PNG bytes, our extension") << "resim.noktavan" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                              << "Noktavan sayfası" << "image/png";
    // Without an extension the name says nothing, so the provider is expected to fall back on the
    // general word for a file, though the content is plainly a PDF.
    QTest::newRow("PDF bytes, no extension") << "belge" << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
                                             << "Dosya" << "application/pdf";
}

// The icon provider has to judge a file by its name and not open it;
// openDialogListsProcWithoutFreezing shows what opening can cost. Each file here has content that
// contradicts its name or adds to it, so a provider that read it would give itself away.
void TestPreviewForm::fileDialogTypesFromNamesOnly()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, typeByName);
    QFETCH(QString, typeByContent);
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();

    const QMimeDatabase mimeTypes;
    // The counter-check: a lookup that does read the file finds another type. Without it the test
    // could not tell that the content was left unread.
    QCOMPARE(mimeTypes.mimeTypeForFile(path).name(), typeByContent);   // what reading the file says
    const NameOnlyIconProvider icons;
    QCOMPARE(icons.type(QFileInfo(path)), typeByName);
    QVERIFY(!icons.icon(QFileInfo(path)).isNull());
    // A folder is recognised as one and does not get the general word for a file.
    QCOMPARE(icons.type(QFileInfo(m_dir.path())), QStringLiteral("Klasör"));
}

// Lists a folder holding a file whose reading can block for good. If types were found by reading
// the content, the dialog would hang there; with types from names the entry gets its type and the
// dialog can be closed.
void TestPreviewForm::openDialogListsProcWithoutFreezing()
{
    // Reading /proc/kmsg waits for the next kernel message, which may never come. Only root may
    // open it; for anyone else the file dialog has nothing there to wait for.
    QFile kmsg(QStringLiteral("/proc/kmsg"));
    // Only opened to see whether this user may do so, and closed again without reading. Where
    // opening fails the test would pass without proving anything, so it is skipped.
    if (!kmsg.open(QIODevice::ReadOnly))
        QSKIP("/proc/kmsg cannot be opened here");
    kmsg.close();

    OpenForm f;
    const std::vector<PreparedPage> before = f.report->PreparedPages();
    QString typeShown;
    when<QFileDialog>([&typeShown](QFileDialog *dialog) {
        // The dialog's model is found by its class. If there is none, the dialog is closed at
        // once; typeShown then stays empty and the check after the trigger fails with its message.
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!model) {
            dialog->reject();
            return;
        }
        // The filter for the program's own extension would keep kmsg out of the list, and the wait
        // below would run to its end in vain.
        dialog->setNameFilter(QStringLiteral("Tüm dosyalar (*)"));
        dialog->setDirectory(QStringLiteral("/proc"));
        // The listing arrives from the dialog's worker thread and is completed (types, icons) on
        // this one: wait until kmsg's type is in (the test checks it afterwards).
        static_cast<void>(QTest::qWaitFor([&] {
            // Column 2 of QFileSystemModel is the type. The index is asked for anew at each try,
            // since it is not valid before the folder has been listed.
            const QModelIndex index = model->index(QStringLiteral("/proc/kmsg"), 2);
            typeShown = index.isValid() ? model->data(index).toString() : QString();
            return !typeShown.isEmpty();
        }, 20000));
        dialog->reject();
    });
    f.action("pbLoad")->trigger();
    QVERIFY2(!typeShown.isEmpty(), "the dialog never listed /proc/kmsg");
    QCOMPARE(f.report->PreparedPages(), before);
}

void TestPreviewForm::printWithoutPrinterSaysSo()
{
    // With an installed printer the command would open a print dialog, and the message looked for
    // here would not appear.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here; run with CUPS_SERVER=/nonexistent.sock");
    OpenForm f;
    const std::vector<PreparedPage> before = f.report->PreparedPages();
    // The names of the files in the working folder and in the test's folder, noted to show that
    // printing without a printer does not turn into writing a file.
    const QStringList filesBefore = QDir::current().entryList(QDir::Files);
    const QStringList tempFilesBefore = QDir(m_dir.path()).entryList(QDir::Files);
    QString message;
    readMessage(&message);   // a print dialog instead would time out in the modal driver
    f.action("pbPrint")->trigger();
    // CUPS_SERVER names a socket nobody listens on: the print service itself is out of reach.
    QVERIFY2(message.startsWith(QStringLiteral("Yazdırma sistemine (CUPS) ulaşılamıyor")), qPrintable(message));
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.report->PreparedPages(), before);
    // Nothing went to a file in place of a printer.
    QCOMPARE(QDir::current().entryList(QDir::Files), filesBefore);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), tempFilesBefore);
}

void TestPreviewForm::find()
{
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // Done before the search, because the three pages differ in their texts and the results below
    // name pages by number.
    f.setPages(threePages());
    auto *findBar = f.child<QWidget>("findBar");
    auto *edit = f.child<QLineEdit>("findEdit");
    auto *status = f.child<QLabel>("findStatus");
    QVERIFY(findBar && edit && status);
    // The bar exists from the start but is hidden until it is asked for with Ctrl+F, which also
    // puts the cursor into its field.
    QVERIFY(!findBar->isVisible());
    QTest::keyClick(f.form->pageView(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(findBar->isVisible());
    QVERIFY(edit->hasFocus());

    // Typed in capitals with the dotted İ of Turkish, while the page has "Koordinat" with a small
    // i. The search must therefore fold case by the Turkish rule, in which İ and i are the same
    // letter.
    edit->insert(QStringLiteral("KOORDİNAT"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(status->text(), QStringLiteral("Bulundu: sayfa 2."));
    QCOMPARE(f.form->pageView()->currentPage(), 1);
    // The hit is marked on screen: the box's area is tinted.
    const QImage image = f.form->pageView()->viewport()->grab().toImage();
    const QRect sheet = f.form->pageView()->sheetRectInViewport(1);
    // A point inside the memo box: from the sheet's corner past the margin of 10.00125 mm, then
    // 150 units across and 210 down, half the height of a box that begins at 200 and is 20 high.
    const QPoint inBox = sheet.topLeft() + QPoint(qRound(units::mmToLayout(10.00125)) + 150, qRound(units::mmToLayout(10.00125)) + 200 + 10);
    // The point must lie in the grabbed picture; outside it pixelColor gives an invalid colour,
    // which is not white either and would make the next check pass.
    QVERIFY(QRect(QPoint(0, 0), image.size()).contains(inBox));
    QVERIFY2(image.pixelColor(inBox) != QColor(Qt::white), "the hit is not highlighted");

    // "sayfa" is on every page: find next walks on and comes round.
    edit->setText(QStringLiteral("sayfa"));
    // A changed text starts a new search, from the first page: the view is on page 2 from the
    // search before, yet the first hit is reported on page 1.
    f.action("findNext")->trigger();
    QCOMPARE(status->text(), QStringLiteral("Bulundu: sayfa 1."));
    f.action("findNext")->trigger();
    QCOMPARE(status->text(), QStringLiteral("Bulundu: sayfa 2."));
    // The third step goes to page 3 and the fourth comes round to page 1, which is the one
    // checked.
    f.action("findNext")->trigger();
    f.action("findNext")->trigger();
    QCOMPARE(status->text(), QStringLiteral("Bulundu: sayfa 1."));

    edit->setText(QStringLiteral("üçgen"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(status->text(), QStringLiteral("\"üçgen\" bulunamadı."));
    // Esc in the field closes the bar, not the preview.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!findBar->isVisible());
    QVERIFY(f.form->isVisible());
}

// The panel's list and the view follow each other: choosing a row goes to that page, and moving by
// another command moves the row. The command itself is a switch that opens the panel and closes it
// again.
void TestPreviewForm::outline()
{
    OpenForm f;
    f.setPages(threePages());
    auto *panel = f.child<QDockWidget>("outlinePanel");
    auto *list = f.child<QListWidget>("outlineList");
    QVERIFY(panel && list);
    QVERIFY(!panel->isVisible());
    f.action("pbOutline")->trigger();
    QVERIFY(panel->isVisible());
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QStringLiteral("Sayfa 3"));
    list->setCurrentRow(2);
    QCOMPARE(f.form->pageView()->currentPage(), 2);
    // The way back: the page changes through the navigator, and the list must mark it without
    // being touched.
    f.action("navFirst")->trigger();
    QCOMPARE(list->currentRow(), 0);
    f.action("pbOutline")->trigger();
    QVERIFY(!panel->isVisible());
}

void TestPreviewForm::outlineKeepsThePageInPlace_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("scrolled");   // horizontal scroll before, -1: none (the sheet fits)
    QTest::newRow("100 %, the sheet fits until the panel opens") << 1.0 << -1;
    QTest::newRow("200 %, scrolled to the left edge") << 2.0 << 0;
    QTest::newRow("200 %, scrolled a little") << 2.0 << 150;
    // Far beyond any possible range; the scroll bar limits the value to its maximum, so this means
    // the right edge whatever the window's width.
    QTest::newRow("200 %, scrolled to the right edge") << 2.0 << 100000;
}

// Opening the outline panel narrows the desk: the sheet point at the desk's centre stays at its
// centre (a sheet that fitted stays centred), and closing the panel brings back the same view.
void TestPreviewForm::outlineKeepsThePageInPlace()
{
    QFETCH(double, zoom);
    QFETCH(int, scrolled);
    OpenForm f;
    PreviewPageView *view = f.form->pageView();
    // Just wide enough for the sheet at 100 % (794 + 2 x 12 desk pixels), until the panel opens.
    f.form->resize(900, 700);
    // Sizes are final once the window has been exposed; the viewport's width read below is the
    // measure for the rest of the test.
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    view->setZoom(zoom);
    QScrollBar *across = view->horizontalScrollBar();
    if (scrolled >= 0)
        across->setValue(scrolled);
    // Checks the row's assumption: at 100 % the sheet fits and there is nothing to scroll, at 200
    // % there is. Without it a different window size could change what a row tests.
    QCOMPARE(across->maximum() > 0, scrolled >= 0);
    const int widthBefore = view->viewport()->width();
    const int valueBefore = across->value();
    // The distance from the sheet's left edge to the middle of the viewport, divided by the zoom.
    // With a viewport 800 wide, the edge at -100 and a zoom of 2 this is (400 + 100) / 2 = 250.
    // Being in sheet units, it can be compared between two widths of the viewport.
    const auto centreOnSheet = [&] {   // the sheet x, layout units, at the viewport's centre
        return (view->viewport()->width() / 2.0 - view->sheetRectInViewport(0).left()) / view->zoom();
    };
    const double before = centreOnSheet();

    f.action("pbOutline")->trigger();
    // The dock panel is laid out in a later turn of the event loop, so the narrower viewport is
    // waited for.
    QTRY_VERIFY(view->viewport()->width() < widthBefore);
    QVERIFY2(across->maximum() > 0, "the panel must leave the desk narrower than the sheet");
    // One screen pixel, in sheet units: 1 at 100 %, 0.5 at 200 %. The scroll bar holds whole
    // pixels, and halving an odd width costs half of one.
    QVERIFY2(std::abs(centreOnSheet() - before) <= 1.0 / zoom,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(centreOnSheet())));
    QCOMPARE(view->zoom(), zoom);

    f.action("pbOutline")->trigger();
    QTRY_COMPARE(view->viewport()->width(), widthBefore);
    // The value itself may differ by one pixel, since the centre was rounded twice, on opening and
    // on closing.
    QVERIFY(std::abs(across->value() - valueBefore) <= 1);
}

void TestPreviewForm::pageSetupChangesPreparedPageOnly()
{
    OpenForm f;
    // A copy, not a reference: it is compared with the template after the command, and a reference
    // would show the template's later state on both sides.
    const TfrxReportPage templateBefore = f.report->Page1();
    const QRect sheetBefore = f.form->pageView()->pageLayout().sheetRect(0);
    bool startedFromPage = false;
    when<PageSetupDialog>([&](PageSetupDialog *dialog) {
        // The dialog must start from the shown page's own paper. Noted before any field is
        // changed, for once the fields are set the initial values are gone.
        const papersettings::PaperChoice initial = dialog->choice();
        startedFromPage = initial.paperSize == paper::kA4 && initial.leftMargin == 10.00125
                          && initial.rightMargin == 7.62 && initial.orientation == PrinterOrientation::poPortrait;
        auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
        paperBox->setCurrentIndex(paperBox->findData(paper::kA5));
        dialog->findChild<QRadioButton *>(QStringLiteral("landscapeButton"))->setChecked(true);
        dialog->findChild<LengthField *>(QStringLiteral("leftBox"))->setValue(15.0);
        dialog->findChild<LengthField *>(QStringLiteral("topBox"))->setValue(12.5);
        dialog->accept();
    });
    f.action("pbPageSetup")->trigger();
    QVERIFY(startedFromPage);
    const PreparedPage &page = f.report->PreparedPages().front();
    QCOMPARE(page.PaperSize, paper::kA5);
    QCOMPARE(page.Orientation, PrinterOrientation::poLandscape);
    QCOMPARE(page.PaperWidth, 210.0);   // A5 lying on its side
    QCOMPARE(page.PaperHeight, 148.0);
    QCOMPARE(page.LeftMargin, 15.0);
    QCOMPARE(page.TopMargin, 12.5);
    // Not touched in the dialog, so it must come through with the value the page had; the left and
    // the top margin are the ones set above.
    QCOMPARE(page.RightMargin, 7.62);
    QCOMPARE(page.Bin, paper::kAutoBin);
    QCOMPARE(page.Objects.size(), std::size_t(875));
    // The template stays as it was.
    QCOMPARE(static_cast<const PaperSettings &>(f.report->Page1()), static_cast<const PaperSettings &>(templateBefore));
    // The sheet is redrawn at its new size: 793.70 x 559.17 layout units at 100 %.
    const QRect sheetAfter = f.form->pageView()->pageLayout().sheetRect(0);
    QVERIFY(sheetAfter != sheetBefore);
    // Landscape A5 is 210 x 148 mm, which gives 794 x 559 whole pixels at 100 %.
    QCOMPARE(sheetAfter.size(), QSize(qRound(210 * units::kLayoutUnitsPerMm), qRound(148 * units::kLayoutUnitsPerMm)));
    // Cancelling changes nothing.
    when<PageSetupDialog>([](PageSetupDialog *dialog) {
        dialog->findChild<QRadioButton *>(QStringLiteral("portraitButton"))->setChecked(true);
        dialog->reject();
    });
    f.action("pbPageSetup")->trigger();
    // Still landscape, although portrait had been chosen in the dialog: the fields take effect on
    // accepting and not while they are being set.
    QCOMPARE(f.report->PreparedPages().front().Orientation, PrinterOrientation::poLandscape);
}

void TestPreviewForm::pageSetupRefusesBadMargins()
{
    OpenForm f;
    const std::vector<PreparedPage> before = f.report->PreparedPages();
    QString message;
    bool stillOpen = false;
    when<PageSetupDialog>([&](PageSetupDialog *dialog) {
        // 150 mm on the left and 100 mm on the right make 250 mm, more than the 210 mm of an A4
        // sheet, so no width is left to print on.
        dialog->findChild<LengthField *>(QStringLiteral("leftBox"))->setValue(150.0);
        dialog->findChild<LengthField *>(QStringLiteral("rightBox"))->setValue(100.0);
        // Registered inside the handler, right before accept(): the refusal opens its message box
        // from within accept(), which returns after the box has been answered.
        readMessage(&message);
        dialog->accept();   // refused with a message; the dialog stays
        stillOpen = dialog->isVisible();
        // The refused dialog stays open, so it has to be closed by hand for the command to return.
        // Since this rejects it, the pages must be as they were.
        dialog->reject();
    });
    f.action("pbPageSetup")->trigger();
    QVERIFY2(message.contains(QStringLiteral("genişliğinden")), qPrintable(message));
    QVERIFY(stillOpen);
    QCOMPARE(f.report->PreparedPages(), before);
}

void TestPreviewForm::editShowsTheDrawingTools()
{
    OpenForm f("frxReport5");
    QAction *edit = f.action("pbEdit");
    QVERIFY(edit);
    QVERIFY(edit->isEnabled());
    QVERIFY(edit->isCheckable());
    auto *bar = f.child<QToolBar>("drawingBar");
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    PreviewPageView *view = f.form->pageView();
    // Taken before drawing is switched on, so the comparison after the click covers the switching
    // as well as the click.
    const std::vector<PreparedPage> before = f.report->PreparedPages();
    edit->trigger();
    QVERIFY(edit->isChecked());
    QVERIFY(bar->isVisible());
    QVERIFY(view->drawingTool());
    // The blank page holds no dots to draw on: it says so, and a click changes nothing.
    QVERIFY2(f.form->statusBar()->currentMessage().contains(QStringLiteral("ızgara yok")),
             qPrintable(f.form->statusBar()->currentMessage()));
    // A click in the middle of the sheet, where a page with a grid would take it for drawing. It
    // must change nothing and open no message box.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->sheetRectInViewport(0).center());
    QCOMPARE(f.report->PreparedPages(), before);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The hand tool ends drawing.
    if (QAction *hand = f.action("toolHand")) {
        hand->trigger();
        QVERIFY(!edit->isChecked());
        QVERIFY(!bar->isVisible());
        QVERIFY(!view->drawingTool());
    }
}

void TestPreviewForm::exportWritesValidFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // The kind is stored as an int because the dialog's list carries it in that form; the test
    // looks the entry up by the same number. Each row writes a file of its own name.
    QTest::newRow("pdf") << int(ExportDialog::Kind::Pdf) << "kare.pdf";
    QTest::newRow("png at 150 dpi") << int(ExportDialog::Kind::Png) << "kare.png";
    QTest::newRow("svg") << int(ExportDialog::Kind::Svg) << "kare.svg";
}

void TestPreviewForm::exportWritesValidFile()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    OpenForm f;
    const QString path = m_dir.filePath(name);
    bool proposedPdf = false;
    when<ExportDialog>([&](ExportDialog *dialog) {
        // Read before the kind is changed: PDF is the kind the dialog starts with, and the
        // proposed name comes from the page's title.
        proposedPdf = dialog->path().endsWith(QLatin1String("Kare.pdf"));
        auto *kindBox = dialog->findChild<QComboBox *>(QStringLiteral("kindBox"));
        kindBox->setCurrentIndex(kindBox->findData(kind));
        // Half the dialog's usual 300 dpi, so the size check on the PNG shows that the field is
        // really used. The other two kinds are checked without regard to it.
        dialog->findChild<QSpinBox *>(QStringLiteral("dpiBox"))->setValue(150);
        dialog->findChild<QLineEdit *>(QStringLiteral("pathEdit"))->setText(path);
        dialog->accept();
    });
    f.action("pbExport")->trigger();
    QVERIFY(proposedPdf);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    switch (ExportDialog::Kind(kind)) {
    case ExportDialog::Kind::Pdf: {
        QVERIFY(bytes.startsWith("%PDF-"));
        const QString pages = pdfinfoPages(path);
        // Empty means that pdfinfo is not installed; the header check above then has to do.
        if (!pages.isEmpty())
            QCOMPARE(pages, QStringLiteral("1"));
        break;
    }
    case ExportDialog::Kind::Png: {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        // The expected size comes from the exporters' own calculation for the sheet at 150 dpi, so
        // this compares the dialog's way to the file with that rule.
        QCOMPARE(image.size(), exporters::sheetPixelSize(f.report->PreparedPages().front(), 150));
        break;
    }
    case ExportDialog::Kind::Svg: {
        QSvgRenderer svg(bytes);
        QVERIFY(svg.isValid());
        // One ellipse or path for each of the 875 dots at least; paths for other parts of the page
        // may add to it. A valid but empty picture would pass the renderer's check and fail here.
        QVERIFY(bytes.count("<ellipse") + bytes.count("<path") >= 875);
        break;
    }
    }
}

// Print quality, as the command's PNG default.
void TestPreviewForm::exportDialogStartsAt300Dpi()
{
    // The dialog is built directly, without a preview, from a folder and a title. The spin box is
    // checked beside dpi(), so the value the user sees and the one used for the export cannot
    // drift apart.
    ExportDialog dialog(m_dir.path(), QStringLiteral("Kare"));
    QCOMPARE(dialog.dpi(), 300);
    QCOMPARE(dialog.dpi(), exporters::kDefaultDpi);
    QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("dpiBox"))->value(), 300);
}

void TestPreviewForm::exportDialogAccessKeys_data()
{
    // A capital letter, because Qt's key codes for A to Z equal the codes of the capitals; the
    // test casts the character to Qt::Key without a table.
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("field");
    QTest::newRow("Alt+D: the file") << 'D' << "pathEdit";
    QTest::newRow("Alt+B: the format") << 'B' << "kindBox";
    QTest::newRow("Alt+Z: the resolution") << 'Z' << "dpiBox";
    QTest::newRow("Alt+C: with or without the answers") << 'C' << "answersBox";
}

// Each label shows its text without "&", underlines its access key and hands the focus to its field.
void TestPreviewForm::exportDialogAccessKeys()
{
    QFETCH(char, key);
    QFETCH(QString, field);
    ExportDialog dialog(m_dir.path(), QStringLiteral("Kare"));
    auto *kindBox = dialog.findChild<QComboBox *>(QStringLiteral("kindBox"));
    kindBox->setCurrentIndex(kindBox->findData(int(ExportDialog::Kind::Png)));   // the resolution in use
    dialog.offerAnswers(true);   // as for pages holding answer shapes
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    // One label for each of the four fields in the table. A fifth label makes this fail, which is
    // the reminder to give it an access key and a row of its own.
    QCOMPARE(labels.size(), 4);
    for (const QLabel *label : labels) {
        QVERIFY2(label->text().count(QLatin1Char('&')) == 1, qPrintable(label->text()));
        QVERIFY2(label->buddy(), qPrintable(label->text()));   // without a buddy the "&" is shown as it is
    }
    auto *pathLabel = dialog.findChild<QLabel *>(QStringLiteral("pathLabel"));
    QVERIFY(pathLabel);
    QCOMPARE(pathLabel->text(), QStringLiteral("&Dosya:"));
    QCOMPARE(pathLabel->buddy(), dialog.findChild<QLineEdit *>(QStringLiteral("pathEdit")));

    dialog.show();
    dialog.activateWindow();
    // Access keys are shortcuts of the window and work while it is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The field under test might have the focus from the start, and its row would then pass
    // without the key having done anything.
    dialog.findChild<QPushButton *>()->setFocus();   // somewhere else first
    QTest::keyClick(&dialog, Qt::Key(key), Qt::AltModifier);
    // The focus may be nowhere for a moment, hence the test for null; an empty name differs from
    // each field's name, so the comparison is tried again.
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), field);
    QVERIFY(dialog.isVisible());
}

// At 100 % the sheet (794 pixels wide) and the desk margins ask for 818 pixels across.
void TestPreviewForm::fitsTheScreen_data()
{
    QTest::addColumn<bool>("maximised");   // shown maximised, as the show operation does, then restored
    QTest::addColumn<QString>("owner");    // where the window that opens it lies: "", "top left", "bottom right"
    QTest::newRow("maximised, then restored") << true << "top left";
    QTest::newRow("restored, owner in the top left") << false << "top left";
    QTest::newRow("restored, owner in the bottom right") << false << "bottom right";
    QTest::newRow("restored, no owner") << false << "";
}

// Un-maximised, the window keeps its usual 1000 x 760 where the screen has room, and is made
// smaller and moved where it has not: frame, tool bar and status bar all on the screen.
void TestPreviewForm::fitsTheScreen()
{
    QFETCH(bool, maximised);
    QFETCH(QString, owner);
    // The part of the screen that panels leave free; the window has to fit into this, not into the
    // whole screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Noktavan"));
    parent.resize(290, 210);
    if (owner == QLatin1String("top left"))
        parent.move(available.topLeft() + QPoint(10, 10));
    else if (owner == QLatin1String("bottom right"))
        parent.move(available.bottomRight() - QPoint(300, 230));
    if (!owner.isEmpty()) {
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
    }
    auto report = makeReport();
    report->PrepareReport(true);
    // The owner is declared before the form, so the form is destroyed first. In the other order
    // the owner would delete a child that stands on the stack.
    TfrxPreviewForm form(*report, owner.isEmpty() ? nullptr : &parent);
    if (maximised)
        form.setWindowState(Qt::WindowMaximized);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (maximised) {
        QVERIFY(form.isMaximized());
        form.showNormal();
        // Leaving the maximised state is a request to the window system and may take effect later,
        // so it is waited for.
        QTRY_VERIFY(!form.isMaximized());
    }
    // Read after the window has been exposed; the size of the frame is not known before.
    const QMargins frame = form.windowHandle()->frameMargins();
    // Each direction is limited by itself: on a free area of 800 x 800 without a frame the
    // expected size is 800 x 760, narrower than usual but of the usual height.
    QTRY_COMPARE(form.size(), QSize(1000, 760).boundedTo(available.size().shrunkBy(frame)));
    QVERIFY2(available.contains(form.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                            .arg(form.frameGeometry().width()).arg(form.frameGeometry().height())
                            .arg(available.width()).arg(available.height())));
    // The cast gives both entries one type, as the list in the loop needs it. Their corners are
    // turned into screen positions, for a window may lie on the screen while a bar at its edge
    // does not.
    for (QWidget *part : {static_cast<QWidget *>(form.statusBar()), form.findChild<QWidget *>(QStringLiteral("toolBar"))}) {
        QVERIFY(part->isVisible());
        QVERIFY2(available.contains(QRect(part->mapToGlobal(QPoint(0, 0)), part->size())), part->metaObject()->className());
    }
}

// A scroll moves the pixels already drawn and draws only the strip scrolled into view; what the
// window then shows equals a view drawn afresh at the same scroll position.
void TestPreviewForm::scrollingDrawsOnlyTheExposedStrip_data()
{
    QTest::addColumn<QPoint>("start");   // scroll position before, content pixels
    QTest::addColumn<QPoint>("by");      // scrolled by, content pixels
    QTest::addColumn<QRect>("strip");    // expected repaint, viewport pixels of a 600 x 400 viewport
    // Scrolling down by 20 px moves the picture up and uncovers the lowest 20 of 400 rows, 380 to
    // 399, over the whole width. The other rows follow the same reckoning at their own edge.
    QTest::newRow("down") << QPoint(100, 100) << QPoint(0, 20) << QRect(0, 380, 600, 20);
    QTest::newRow("up") << QPoint(100, 100) << QPoint(0, -20) << QRect(0, 0, 600, 20);
    QTest::newRow("right") << QPoint(100, 100) << QPoint(20, 0) << QRect(580, 0, 20, 400);
    QTest::newRow("left") << QPoint(100, 100) << QPoint(-20, 0) << QRect(0, 0, 20, 400);
    QTest::newRow("down from the top of the desk") << QPoint(300, 0) << QPoint(0, 20) << QRect(0, 380, 600, 20);
}

void TestPreviewForm::scrollingDrawsOnlyTheExposedStrip()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, by);
    QFETCH(QRect, strip);

    auto report = makeReport();
    report->PrepareReport(true);
    // Built over the report's pages and therefore declared after the report. The view uses the
    // document and is a child of the window, so it comes last and is destroyed first.
    PageDocument document(report->PreparedPages());
    QWidget window;
    PreviewPageView view(&window);
    view.setDocument(&document);
    // At 200 % the sheet is larger than the viewport in both directions, so the start positions of
    // the table can be reached.
    view.setZoom(2.0);
    window.resize(800, 600);
    view.setGeometry(0, 0, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A viewport of exactly 600 x 400: the rest of the view is taken by the always-shown bars.
    const QSize bars(view.width() - view.viewport()->width(), view.height() - view.viewport()->height());
    view.resize(QSize(600, 400) + bars);
    QCOMPARE(view.viewport()->size(), QSize(600, 400));
    view.horizontalScrollBar()->setValue(start.x());
    view.verticalScrollBar()->setValue(start.y());
    // A value beyond the range would have been limited silently, and the scroll below would then
    // expose another strip than the table says.
    QCOMPARE(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()), start);

    PaintRecorder recorder(view.viewport());
    // Drawing left over from showing, resizing and positioning has to be finished before counting
    // starts; otherwise it would be added to the strip.
    QTRY_VERIFY(recorder.events > 0 || !view.viewport()->testAttribute(Qt::WA_PendingUpdate));
    QCoreApplication::processEvents();
    // From here on the recorder holds what the scroll alone causes.
    recorder.painted = QRegion();
    recorder.events = 0;
    const QPoint corner = view.viewport()->mapTo(&window, QPoint(0, 0));
    // Takes the pixels as they stand in the window, moved ones included. Grabbing the widget would
    // draw it anew and hide an error in the moved part.
    auto shown = [&] {
        return window.screen()
            ->grabWindow(window.winId(), corner.x(), corner.y(), 600, 400)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = shown();
    QCOMPARE(before.size(), QSize(600, 400));

    // Each row scrolls in one direction, so one of the two calls sets the value already there and
    // has no effect.
    view.horizontalScrollBar()->setValue(start.x() + by.x());
    view.verticalScrollBar()->setValue(start.y() + by.y());
    QTRY_VERIFY(recorder.events > 0);
    QCoreApplication::processEvents();
    // The region must match the strip exactly: more would mean needless drawing, less a part left
    // undrawn.
    QCOMPARE(recorder.painted, QRegion(strip));

    const QImage after = shown();
    // Guards the comparison below: if the window had not moved at all, old and fresh pictures
    // might agree for the wrong reason.
    QVERIFY(after != before);
    // This has to come after the check of the painted region, because grabbing sends paint events
    // to the viewport, and the recorder would add them.
    const QImage fresh = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(fresh.size(), after.size());
    QVERIFY(after == fresh);
}

// The keys in tooltips read the same with Qt's Turkish texts loaded: "Esc", not the translated
// name of the key.
void TestPreviewForm::tooltipsNameKeysPortably_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("keys");
    // The expected end of the tooltip is the key's portable name in brackets, the form in which
    // the comparison does not depend on the language.
    QTest::newRow("close") << "close" << "(Esc)";
    QTest::newRow("first page") << "navFirst" << "(Home)";
    QTest::newRow("last page") << "navLast" << "(End)";
    QTest::newRow("next page") << "navNext" << "(PgDown)";
    QTest::newRow("print") << "pbPrint" << "(Ctrl+P)";
}

void TestPreviewForm::tooltipsNameKeysPortably()
{
    QFETCH(QString, action);
    QFETCH(QString, keys);
    QTranslator translator;
    // Fails where Qt's Turkish texts are not installed. Without them the translated and the
    // portable names would be the same, and the test would prove nothing.
    QVERIFY(translator.load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The translation names these keys otherwise, so the test can tell the two apart.
    QVERIFY(QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText) != QStringLiteral("Esc"));
    // Created after the translator was installed, so the tooltips are put together with the
    // Turkish texts in force.
    OpenForm f;
    const QString tip = f.action(action.toLatin1().constData())->toolTip();
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(tip.endsWith(keys), qPrintable(tip));
}

void TestPreviewForm::previewsShareCommandIcons()
{
    // Qt keeps the pixmaps it renders for an SVG icon in its pixmap cache under keys of that icon
    // object: icons made anew for each preview would add pixmaps to the cache at every show.
    std::map<QString, qint64> first;
    {
        // The first preview is destroyed at the end of this block, before the second one is built.
        // The icons must outlast the window that used them.
        OpenForm f;
        // Not Qt's own actions ("_q_..."): those draw nothing in a show.
        for (QAction *a : f.form->findChildren<QAction *>())
            if (!a->icon().isNull() && !a->objectName().startsWith(QLatin1String("_q_")))
                first[a->objectName()] = a->icon().cacheKey();
    }
    // Guards the loop below, which would pass unnoticed on an empty map.
    QVERIFY2(first.size() >= 12, qPrintable(QString::number(first.size())));
    OpenForm f;
    for (const auto &[name, key] : first) {
        QAction *a = f.action(name.toLatin1().constData());
        QVERIFY2(a, qPrintable(name));
        // Equal cache keys mean that both actions share one icon's data, and with it the pixmaps
        // rendered for it.
        QVERIFY2(a->icon().cacheKey() == key, qPrintable(name));
    }
}

void TestPreviewForm::closeAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<QString>("change");   // "", "grid", "paper"
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("answer");   // "", "Kaydet", "Kaydetme", "Vazgeç", "Esc", "Kaydet, cancelled", "Kaydet, fails"
    QTest::addColumn<bool>("closed");
    // Without a change no answer is given, and the test then expects that no box appears and the
    // window closes.
    QTest::newRow("built-in page, Esc") << "" << "Esc" << "" << true;
    QTest::newRow("built-in page, window button") << "" << "window button" << "" << true;
    QTest::newRow("grid, Esc, Vazgeç") << "grid" << "Esc" << "Vazgeç" << false;
    QTest::newRow("grid, Esc, Esc again") << "grid" << "Esc" << "Esc" << false;
    QTest::newRow("paper, Kapat, Kaydetme") << "paper" << "Kapat" << "Kaydetme" << true;
    QTest::newRow("grid, window button, Kaydet") << "grid" << "window button" << "Kaydet" << true;
    // The question is answered with save, but the file dialog that follows is cancelled. Nothing
    // has been saved then, so the preview must stay open, as it must after a save that fails.
    QTest::newRow("paper, reject, Kaydet cancelled") << "paper" << "reject" << "Kaydet, cancelled" << false;
    QTest::newRow("grid, Esc, Kaydet fails") << "grid" << "Esc" << "Kaydet, fails" << false;
}

// Pages the user changed are not thrown away without a question; each answer does what it says.
void TestPreviewForm::closeAsksAboutUnsavedChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, close);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    changePages(f, change);
    QCOMPARE(f.form->document()->isModified(), !change.isEmpty());
    // The pages as they are when the question comes. Whatever the answer, they must be the same
    // afterwards; the question decides about the window and the file.
    const std::vector<PreparedPage> changed = f.pages();
    const QString path = answer == QLatin1String("Kaydet, fails") ? QStringLiteral("/proc/noktavan-kayit.noktavan")
                                                                  : m_dir.filePath(QStringLiteral("kapanirken.noktavan"));
    // The rows share the file's name, and an earlier one may have saved it. The check that no file
    // was written needs it gone beforehand.
    QFile::remove(path);

    // What the handler sees of the box, kept for the checks after closing. A failed check inside
    // the handler would leave the handler alone, with the box still open.
    struct Seen
    {
        bool asked = false;
        QString title, text, details;
        QStringList buttons;
        bool saveIsDefault = false;
    } seen;
    QString warning;
    std::unique_ptr<modaldriver::MessageBoxCatcher> unexpected;
    if (answer.isEmpty()) {
        // Where no question is expected, the catcher collects the texts of any box that appears,
        // and the test compares them with an empty list at the end.
        unexpected = std::make_unique<modaldriver::MessageBoxCatcher>();
    } else {
        when<QMessageBox>(
            [&](QMessageBox *box) {
                seen.asked = true;
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.details = box->informativeText();
                // A missing button leaves an empty string in its place, so the comparison below
                // shows which of the three is absent.
                for (auto button : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
                    seen.buttons << (box->button(button) ? box->button(button)->text() : QString());
                seen.saveIsDefault = box->defaultButton() == box->button(QMessageBox::Save);
                // Esc on the question has to count as "Vazgeç": the row expects the window to stay
                // open.
                if (answer == QLatin1String("Esc")) {
                    QTest::keyClick(box, Qt::Key_Escape);
                    return;
                }
                if (answer == QLatin1String("Kaydet"))
                    chooseFile(path);
                if (answer == QLatin1String("Kaydet, cancelled"))
                    when<QFileDialog>([](QFileDialog *dialog) { static_cast<QDialog *>(dialog)->reject(); });
                // The two dialogs that follow a failing save are the file dialog and the box with
                // the failure. They are registered before the click, because the click runs
                // through both before it returns. That second box has another object name than the
                // question.
                if (answer == QLatin1String("Kaydet, fails")) {
                    chooseFile(path);
                    readMessage(&warning);
                }
                // The three answers that begin with "Kaydet," or equal "Kaydet" all press save and
                // differ in what follows. "Vazgeç" is compared as a QStringLiteral: QLatin1String
                // would read the two UTF-8 bytes of "ç" as two letters.
                const auto button = answer == QLatin1String("Kaydetme") ? QMessageBox::Discard
                                    : answer == QStringLiteral("Vazgeç") ? QMessageBox::Cancel
                                                                        : QMessageBox::Save;
                box->button(button)->click();
            },
            [](QMessageBox *box) { return box->objectName() == QLatin1String("unsavedChangesBox"); });
    }
    // Taken before closing; the question must bear the same title as the preview it belongs to.
    const QString title = f.form->windowTitle();
    closeForm(f.form.get(), close);

    QCOMPARE(!f.form->isVisible(), closed);
    QCOMPARE(f.pages(), changed);
    if (answer.isEmpty()) {
        QCOMPARE(unexpected->texts, QStringList());
        return;
    }
    QVERIFY(seen.asked);
    QCOMPARE(seen.title, title);
    QVERIFY2(seen.text.contains(QStringLiteral("kaydedilmedi")), qPrintable(seen.text));
    // The explanation starts with the command that made the change, grid settings or page setup,
    // so the user can tell what would be lost.
    QVERIFY2(seen.details.startsWith(change == QLatin1String("grid") ? QStringLiteral("Kâğıt ayarlarında")
                                                                      : QStringLiteral("Sayfa yapısında")),
             qPrintable(seen.details));
    QVERIFY(seen.details.contains(QStringLiteral("önizlemeyi kapatmadan önce")));
    QCOMPARE(seen.buttons, (QStringList{"&Kaydet", "Kaydet&me", "&Vazgeç"}));
    QVERIFY(seen.saveIsDefault);
    // Saved pages are in the file; anything else leaves the pages as unsaved as they were.
    QCOMPARE(f.form->document()->isModified(), answer != QLatin1String("Kaydet"));
    if (answer == QLatin1String("Kaydet")) {
        // Read back with the file functions directly: the file must hold the changed pages and not
        // those shown at first.
        const Result<std::vector<PreparedPage>> saved = preparedfile::load(path);
        QVERIFY2(saved, qPrintable(saved.error()));
        QCOMPARE(saved.value(), changed);
    } else {
        QVERIFY(!QFile::exists(path));
    }
    if (answer == QLatin1String("Kaydet, fails"))
        QVERIFY2(warning.contains(QStringLiteral("kaydedilemedi")), qPrintable(warning));
}

// Through the show operation: a built-in page changed by "Kâğıt ayarları" asks before Esc ends
// the show; "Kaydetme" ends it.
void TestPreviewForm::showOperationAsksAboutUnsavedChanges()
{
    PreviewFormHost host;
    auto report = makeReport("frxReport3");
    report->setPreviewHost(&host);
    bool asked = false;
    when<TfrxPreviewForm>(
        [&](TfrxPreviewForm *form) {
            // Dialogs are nested here: inside the handler for the preview, each command's answer
            // is registered before the command that opens its dialog, first the settings, then the
            // question.
            when<GridSettingsDialog>([](GridSettingsDialog *dialog) {
                auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("kindBox"));
                kind->setCurrentIndex(kind->findData(int(grid::Kind::SquareLines)));
                modaldriver::pressOk(dialog);
            });
            form->findChild<QAction *>(QStringLiteral("gridSettings"))->trigger();
            when<QMessageBox>(
                [&](QMessageBox *box) {
                    asked = true;
                    box->button(QMessageBox::Discard)->click();
                },
                [](QMessageBox *box) { return box->objectName() == QLatin1String("unsavedChangesBox"); });
            // With the question answered by "Kaydetme" this closes the form, which ends
            // ShowReport's loop below.
            QTest::keyClick(form->pageView(), Qt::Key_Escape);
        },
        [&](TfrxPreviewForm *form) { return form->pageView()->pageCount() == 1 && form->isActiveWindow(); });
    report->ShowReport(true);
    QVERIFY(asked);
    // The report still holds the page with the grid layer after the show. "Kaydetme" means that
    // nothing is written to a file; it does not take the change back.
    QVERIFY(!report->PreparedPages().front().Layers.empty());
}

void TestPreviewForm::keptPagesCloseWithoutAsking_data()
{
    QTest::addColumn<QString>("kept");
    QTest::newRow("saved") << "saved";
    QTest::newRow("exported") << "exported";
}

// Saved or exported since the last change: closing does not ask. A change after that asks again.
void TestPreviewForm::keptPagesCloseWithoutAsking()
{
    QFETCH(QString, kept);
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // Makes the pages unsaved first, so that the cleared mark further down can come from nothing
    // but saving or exporting.
    changePages(f, QStringLiteral("grid"));
    QVERIFY(f.form->document()->isModified());
    if (kept == QLatin1String("saved")) {
        chooseFile(m_dir.filePath(kept + QStringLiteral("-1.noktavan")));
        f.action("pbSave")->trigger();
    } else {
        // Export counts as keeping the pages, just as saving does, though an exported file is not
        // one the preview wrote with its save command.
        when<ExportDialog>([this](ExportDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("pathEdit"))->setText(m_dir.filePath(QStringLiteral("saklanan.pdf")));
            dialog->accept();
        });
        f.action("pbExport")->trigger();
    }
    QVERIFY(!f.form->document()->isModified());
    // Page setup accepted as it opened changes nothing.
    when<PageSetupDialog>([](PageSetupDialog *dialog) { modaldriver::pressOk(dialog); });
    f.action("pbPageSetup")->trigger();
    QVERIFY(!f.form->document()->isModified());
    // The mark belongs to the state of the pages and not to the session: one more change after
    // keeping them and they are unsaved again.
    changePages(f, QStringLiteral("paper"));
    QVERIFY(f.form->document()->isModified());

    // Kept once more, then closed: no question.
    chooseFile(m_dir.filePath(kept + QStringLiteral("-2.noktavan")));
    // Both rows save this time, under a name not used before, so the file dialog has no existing
    // file to ask about.
    f.action("pbSave")->trigger();
    // Created after the save and before closing, so it collects what closing alone brings up.
    modaldriver::MessageBoxCatcher unexpected;
    closeForm(f.form.get(), QStringLiteral("Esc"));
    QVERIFY(!f.form->isVisible());
    QCOMPARE(unexpected.texts, QStringList());
}

void TestPreviewForm::sheetPointUnderTheViewport_data()
{
    // The fraction says where on the sheet the point lies: 0 and 1 are its edges, and anything
    // beyond them is desk. At 50 % the sheet is about 397 px wide, so 1.05 lies some 19 px to its
    // right.
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("fraction");   // of the sheet's rectangle in the viewport
    QTest::addColumn<bool>("onSheet");
    QTest::newRow("centre, 100 %") << 1.0 << QPointF(0.5, 0.5) << true;
    QTest::newRow("near the corner, 200 %") << 2.0 << QPointF(0.01, 0.01) << true;
    QTest::newRow("the desk left of the sheet") << 1.0 << QPointF(-0.02, 0.5) << false;
    QTest::newRow("the desk right of the sheet, 50 %") << 0.5 << QPointF(1.05, 0.5) << false;
}

// The view turns a viewport point into a page and a point on its sheet in millimetres, as the
// drawing tools will ask it; the desk around the sheets is no page.
void TestPreviewForm::sheetPointUnderTheViewport()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, fraction);
    QFETCH(bool, onSheet);
    OpenForm f;
    PreviewPageView *view = f.form->pageView();
    view->setZoom(zoom);
    // Brings the first sheet to the top of the view after the change of zoom, before its rectangle
    // is read.
    view->goToPage(0);
    const QRect sheet = view->sheetRectInViewport(0);
    // The conversion to int cuts off the fraction of a pixel, which is part of the tolerance
    // allowed below.
    const QPoint at = sheet.topLeft() + QPoint(int(fraction.x() * sheet.width()), int(fraction.y() * sheet.height()));
    const auto point = view->sheetPointAt(at);
    // On the desk the result must be empty, not the nearest sheet; the rest of the test would have
    // no point to look at.
    QCOMPARE(point.has_value(), onSheet);
    if (!onSheet)
        return;
    QCOMPARE(point->first, 0);
    const PreparedPage &page = f.pages().front();
    // The same fraction of the paper in millimetres: the middle of an A4 sheet is 105 mm across
    // and 148.5 mm down.
    const QPointF expected(fraction.x() * page.PaperWidth, fraction.y() * page.PaperHeight);
    // Within a screen pixel at the zoom.
    const double pixelMm = 1.0 / units::mmToLayout(zoom);
    QVERIFY2(std::abs(point->second.x() - expected.x()) <= 1.5 * pixelMm
                 && std::abs(point->second.y() - expected.y()) <= 1.5 * pixelMm,
             qPrintable(QStringLiteral("%1, %2 mm").arg(point->second.x()).arg(point->second.y())));
}

void TestPreviewForm::undoAndRedoKeys_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QKeySequence>("redoKey");
    QTest::newRow("page setup, Ctrl+Y") << "paper" << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("page setup, Ctrl+Shift+Z") << "paper" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("grid settings, Ctrl+Y") << "grid" << QKeySequence(Qt::CTRL | Qt::Key_Y);
}

// "Geri al" (Ctrl+Z) and "Yinele" take a change back and forth, enabled as the history allows;
// the view follows; taken back to the shown pages, closing asks nothing.
void TestPreviewForm::undoAndRedoKeys()
{
    QFETCH(QString, change);
    QFETCH(QKeySequence, redoKey);
    OpenForm f;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QAction *undo = f.action("undo");
    QAction *redo = f.action("redo");
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), QStringLiteral("Geri al"));
    QCOMPARE(redo->text(), QStringLiteral("Yinele"));
    // Nothing has been changed yet, so there is no step in either direction.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    // Copies of the pages at both ends of the step; undo must bring back the first and redo the
    // second, each as a whole.
    const std::vector<PreparedPage> shown = f.pages();
    const QRect shownSheet = f.form->pageView()->sheetRectInViewport(0);
    changePages(f, change);
    const std::vector<PreparedPage> changed = f.pages();
    QVERIFY(changed != shown);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    // The keys work in the window once it is active again after the dialog.
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTest::keySequence(f.form->pageView(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(f.pages() == shown);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    // Back at the pages first shown there is nothing to save, though a step to redo remains.
    QVERIFY(!f.form->document()->isModified());
    // The size alone is compared, since the sheet may lie elsewhere in the viewport after the
    // dialog and the two changes of paper.
    QCOMPARE(f.form->pageView()->sheetRectInViewport(0).size(), shownSheet.size());

    QTest::keySequence(f.form->pageView(), redoKey);
    QVERIFY(f.pages() == changed);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QVERIFY(f.form->document()->isModified());
    // Grid settings leave the paper as it is, so a changed sheet can be asked for in the page
    // setup rows alone.
    if (change == QLatin1String("paper"))
        QVERIFY(f.form->pageView()->sheetRectInViewport(0).size() != shownSheet.size());

    // Redo had made the pages unsaved again; this takes them back once more, so that closing must
    // not ask.
    undo->trigger();
    modaldriver::MessageBoxCatcher unexpected;
    closeForm(f.form.get(), QStringLiteral("Esc"));
    QVERIFY(!f.form->isVisible());
    QCOMPARE(unexpected.texts, QStringList());
}

// While the pages hold unsaved changes a copy is kept, always of the pages as they are; saved,
// taken back or closed, no copy is left.
void TestPreviewForm::recoveryCopyFollowsUnsavedChanges()
{
    OpenForm f;
    const RecoveryStore store(m_dir.filePath(QStringLiteral("kurtarma")), 4711);
    f.form->setRecoveryStore(store);
    // A short interval, so that the copy follows within the time the QTRY checks wait.
    f.form->setRecoveryInterval(std::chrono::milliseconds(20));
    // A missing or unreadable copy gives an empty list, which differs from the pages of any
    // preview here; the waiting checks then simply try again until the copy is complete.
    auto copy = [&store]() -> std::vector<PreparedPage> {
        const Result<std::vector<PreparedPage>> read = RecoveryStore::read(store.path());
        return read ? read.value() : std::vector<PreparedPage>{};
    };
    // Five intervals without a change: unmodified pages must not be copied at all.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(store.path()));

    changePages(f, QStringLiteral("grid"));
    QTRY_VERIFY(copy() == f.pages());
    changePages(f, QStringLiteral("paper"));
    QTRY_VERIFY(copy() == f.pages());
    // One of two changes taken back: the pages are still modified, and the copy has to follow them
    // backwards as well.
    f.action("undo")->trigger();
    QTRY_VERIFY(copy() == f.pages());
    f.action("undo")->trigger();
    // With both changes undone the copy must be gone as soon as the command returns, which is why
    // this is checked without waiting.
    QVERIFY(!f.form->document()->isModified());
    QVERIFY(!QFile::exists(store.path()));

    f.action("redo")->trigger();
    QTRY_VERIFY(copy() == f.pages());
    chooseFile(m_dir.filePath(QStringLiteral("kurtarilan.noktavan")));
    f.action("pbSave")->trigger();
    QVERIFY(!QFile::exists(store.path()));

    changePages(f, QStringLiteral("paper"));
    // Waits for the copy before closing; otherwise its absence at the end would say nothing about
    // its having been removed.
    QTRY_VERIFY(QFile::exists(store.path()));
    when<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Discard)->click(); },
                      [](QMessageBox *box) { return box->objectName() == QLatin1String("unsavedChangesBox"); });
    closeForm(f.form.get(), QStringLiteral("Esc"));
    QVERIFY(!f.form->isVisible());
    QVERIFY(!QFile::exists(store.path()));
}

// Recovered pages are named so, copied at once, and unsaved: closing asks, without naming a
// command that changed them.
void TestPreviewForm::recoveredPagesAskBeforeClosing()
{
    OpenForm f;
    const RecoveryStore store(m_dir.filePath(QStringLiteral("kurtarma")), 4712);
    f.form->setRecoveryStore(store);
    const std::vector<PreparedPage> recovered{preparePage(makeReport("frxReport3")->Page1()),
                                              preparePage(makeReport("frxReport2")->Page1())};
    // Takes the place of a file or a template as the source of the pages. The title, the mark for
    // unsaved changes and the copy must all follow from this one call.
    f.form->showRecoveredPages(recovered);
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – Kurtarılan sayfalar"));
    QVERIFY(f.pages() == recovered);
    QVERIFY(f.form->document()->isModified());
    // Recovered pages are unsaved without any step in the history, so the mark cannot depend on
    // there being something to undo.
    QVERIFY(!f.action("undo")->isEnabled());
    // Written at once, on the writer's thread.
    QTRY_VERIFY(QFile::exists(store.path()));
    const Result<std::vector<PreparedPage>> copy = RecoveryStore::read(store.path());
    QVERIFY2(copy, qPrintable(copy.error()));
    QVERIFY(copy.value() == recovered);

    QString details;
    when<QMessageBox>(
        [&](QMessageBox *box) {
            details = box->informativeText();
            box->button(QMessageBox::Cancel)->click();
        },
        [](QMessageBox *box) { return box->objectName() == QLatin1String("unsavedChangesBox"); });
    closeForm(f.form.get(), QStringLiteral("Esc"));
    QVERIFY(f.form->isVisible());
    // The general wording, as against "Kâğıt ayarlarında" or "Sayfa yapısında" in
    // closeAsksAboutUnsavedChanges, since no command is known to have changed these pages.
    QVERIFY2(details.startsWith(QStringLiteral("Sayfalarda yaptığınız değişiklikleri")), qPrintable(details));
    // Cancelling keeps the window and the unsaved pages, so their copy must stay too.
    QVERIFY(QFile::exists(store.path()));
}

// Opening a file would replace changed pages: the same question first, and "Vazgeç" opens nothing.
void TestPreviewForm::openingAnotherFileAsks()
{
    OpenForm f;
    changePages(f, QStringLiteral("paper"));
    const std::vector<PreparedPage> changed = f.pages();
    QString details;
    // Only the question gets an answer here. Were the file dialog to open all the same, nothing
    // would answer it, and the driver's timeout would fail the test in cleanup.
    when<QMessageBox>(
        [&](QMessageBox *box) {
            details = box->informativeText();
            box->button(QMessageBox::Cancel)->click();
        },
        [](QMessageBox *box) { return box->objectName() == QLatin1String("unsavedChangesBox"); });
    f.action("pbLoad")->trigger();
    QVERIFY2(details.contains(QStringLiteral("başka bir dosya açmadan önce")), qPrintable(details));
    QCOMPARE(f.pages(), changed);
    QVERIFY(f.form->document()->isModified());
}

// The title and the names offered for files follow the page shown, not the template it came from.
void TestPreviewForm::titleAndNamesFollowThePage()
{
    OpenForm f;
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – Kare"));

    // A page of a 5 mm square line grid, taken again as it is: named, and nothing changed.
    grid::Description lines;
    lines.kind = grid::Kind::SquareLines;
    lines.pitchMm = 5.0;
    // The page is put in directly, so at first it has not been through the settings dialog; the
    // dialog has to read kind and pitch from the page itself.
    f.setPages({gridPage(lines)});
    when<GridSettingsDialog>([](GridSettingsDialog *dialog) { modaldriver::pressOk(dialog); });
    f.action("gridSettings")->trigger();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – Kareli 5 mm"));
    QVERIFY(!f.form->document()->isModified());
    QString proposed, folder;
    // Cancels the save after reading the name, so the page keeps its title from the grid for the
    // checks that follow.
    readFileDialog(&proposed, &folder);
    f.action("pbSave")->trigger();
    QCOMPARE(proposed, QStringLiteral("Kareli 5 mm.noktavan"));
    QVERIFY2(readExportDialog(f).endsWith(QStringLiteral("/Kareli 5 mm.pdf")), qPrintable(readExportDialog(f)));

    // Another kind at the page's pitch.
    grid::Description chosen;
    when<GridSettingsDialog>([&chosen](GridSettingsDialog *dialog) {
        auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("kindBox"));
        kind->setCurrentIndex(kind->findData(int(grid::Kind::TriangleLines)));
        // Read while the dialog still exists and after the kind was changed, so it holds the new
        // kind together with the pitch taken over from the page.
        chosen = dialog->description();
        modaldriver::pressOk(dialog);
    });
    f.action("gridSettings")->trigger();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – Üçgen çizgiler 5 mm"));
    // The window's title and gridpages::title must come to the same name for the same settings.
    QCOMPARE(gridpages::title(chosen), QStringLiteral("Üçgen çizgiler 5 mm"));

    // Saved: named after the file.
    const QString saved = m_dir.filePath(QStringLiteral("ödev.noktavan"));
    chooseFile(saved);
    f.action("pbSave")->trigger();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – ödev.noktavan"));
    QVERIFY2(readExportDialog(f).endsWith(QStringLiteral("/ödev.pdf")), qPrintable(readExportDialog(f)));

    // Opened in another preview: named after the file too.
    OpenForm other("frxReport2");
    QCOMPARE(other.form->windowTitle(), QStringLiteral("Önizleme – İzometrik"));
    chooseFile(saved);
    other.action("pbLoad")->trigger();
    // The file's name takes the place of the template's name, with its extension in the title; the
    // export's proposal drops the extension, as seen above.
    QCOMPARE(other.form->windowTitle(), QStringLiteral("Önizleme – ödev.noktavan"));
    readFileDialog(&proposed, &folder);
    other.action("pbSave")->trigger();
    QCOMPARE(proposed, QStringLiteral("ödev.noktavan"));
}

// A file's name is outside input: its control characters show escaped in the title and are left
// out of the names offered for new files.
void TestPreviewForm::titleOfAFileWithControlCharacters()
{
    // Contains the control characters 0x1B and 0x07 between ordinary ones. Linux file systems
    // allow them in names, so such a file can really be chosen in the dialog.
    const QString name = QStringLiteral("\x1b]0;x\x07sınıf.noktavan");
    const QString path = m_dir.filePath(name);
    QVERIFY(preparedfile::save(path, {gridPage(grid::Description())}));
    OpenForm f;
    const Result<std::vector<PreparedPage>> pages = preparedfile::load(path);
    QVERIFY2(pages, qPrintable(pages.error()));
    chooseFile(path);
    f.action("pbLoad")->trigger();
    QCOMPARE(f.pages(), pages.value());
    // The backslashes are doubled in the source: the title shows the four visible characters \x1b
    // instead of the control character itself.
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – \\x1b]0;x\\x07sınıf.noktavan"));
    QString proposed, folder;
    readFileDialog(&proposed, &folder);
    f.action("pbSave")->trigger();
    // The one at the start is gone without a trace, and the one in the middle has left a blank
    // that keeps the words apart.
    QCOMPARE(proposed, QStringLiteral("]0;x sınıf.noktavan"));
    QVERIFY(readExportDialog(f).endsWith(QStringLiteral("/]0;x sınıf.pdf")));
}

// Open, save and export start where the user last opened, saved or exported, in a later run too
// (a new form reads the folder back from the settings file); a folder since removed gives way to
// the home folder.
void TestPreviewForm::dialogsStartInTheFolderLastUsed()
{
    // The blank and the "ö" in the name are wanted: the folder has to come back from the settings
    // file unchanged with both.
    const QString first = m_dir.filePath(QStringLiteral("ilk klasör"));
    const QString second = m_dir.filePath(QStringLiteral("ikinci"));
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
    {
        // Each preview has a block of its own, so that the next one begins without anything
        // remembered by the form before it.
        OpenForm f;
        chooseFile(QDir(first).filePath(QStringLiteral("kayit.noktavan")));
        f.action("pbSave")->trigger();
        QVERIFY(QFile::exists(QDir(first).filePath(QStringLiteral("kayit.noktavan"))));
    }
    // Written to the user's settings (this test's own: main points XDG_CONFIG_HOME elsewhere).
    const QString settingsFile = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                     .filePath(QStringLiteral("%1/%2.conf")
                                                   .arg(QLatin1String(RecentFolder::kOrganization),
                                                        QLatin1String(RecentFolder::kApplication)));
    QVERIFY2(QFile::exists(settingsFile), qPrintable(settingsFile));
    // Opened by its path as a separate settings object, to show that the value is in the file and
    // not just in memory.
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(QLatin1String(RecentFolder::kKey)).toString(), first);
    {
        OpenForm f;
        QString proposed, folder;
        readFileDialog(&proposed, &folder);
        f.action("pbLoad")->trigger();
        QCOMPARE(folder, first);
        // Cancelling the open dialog above must not have changed the folder; save and export start
        // in the same one.
        readFileDialog(&proposed, &folder);
        f.action("pbSave")->trigger();
        QCOMPARE(folder, first);
        QCOMPARE(readExportDialog(f), QDir(first).filePath(QStringLiteral("Kare.pdf")));
        // Exports into the second folder, so the next preview shows whether export too moves the
        // starting point.
        when<ExportDialog>([&](ExportDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("pathEdit"))->setText(QDir(second).filePath(QStringLiteral("x.svg")));
            auto *kindBox = dialog->findChild<QComboBox *>(QStringLiteral("kindBox"));
            kindBox->setCurrentIndex(kindBox->findData(int(ExportDialog::Kind::Svg)));
            dialog->accept();
        });
        f.action("pbExport")->trigger();
        QVERIFY(QFile::exists(QDir(second).filePath(QStringLiteral("x.svg"))));
    }
    {
        OpenForm f;
        QString proposed, folder;
        readFileDialog(&proposed, &folder);
        f.action("pbLoad")->trigger();
        QCOMPARE(folder, second);
    }
    // Removes the folder that the settings now name; the form created after this has to notice
    // that it no longer exists.
    QVERIFY(QDir(second).removeRecursively());
    OpenForm f;
    QString proposed, folder;
    readFileDialog(&proposed, &folder);
    f.action("pbLoad")->trigger();
    QCOMPARE(folder, QDir::homePath());
}

// A small file of 1000 pages, each carrying a dense grid: page setup would build every page anew.
// It is refused with a message, before the pages are built, and nothing changes.
void TestPreviewForm::pageSetupOnManyDensePagesRefused()
{
    // A page opens only with the objects its grid draws: a thousand small pages of the densest
    // grid, which page setup would spread over A3 sheets.
    grid::Description dense;
    // The smallest distances used in this test: dots of 0.2 mm every 3 mm without a margin, so
    // that a sheet carries as many objects as possible.
    dense.pitchMm = 3.0;
    dense.dotMm = 0.2;
    dense.marginMm = 0.0;
    // The custom paper is what brings customSizeMm into use; the sheet is 10 x 10 mm and so holds
    // few dots, which keeps the file small.
    dense.paperSize = paper::kCustom;
    dense.customSizeMm = QSizeF(10, 10);
    const PreparedPage page = gridPage(dense);
    const QString path = m_dir.filePath(QStringLiteral("yoğun.noktavan"));
    // The file is as long as the format allows, kMaxPages copies of one page. It is written from
    // the JSON text directly, without a preview.
    QVERIFY(testfiles::writeAll(path, preparedfile::toJson(std::vector<PreparedPage>(preparedfile::kMaxPages, page))));

    OpenForm f;
    chooseFile(path);
    f.action("pbLoad")->trigger();
    QCOMPARE(f.pages().size(), std::size_t(preparedfile::kMaxPages));
    const std::vector<PreparedPage> before = f.pages();
    QString message;
    when<PageSetupDialog>([&](PageSetupDialog *dialog) {
        auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
        // An A3 sheet has 297 x 420 = 124740 mm² against the 100 mm² of these pages. At the same
        // pitch that is about 1250 times the dots for each of the pages.
        paperBox->setCurrentIndex(paperBox->findData(paper::kA3));
        readMessage(&message);
        // The refusal opens its message box while OK is being handled, so its answer is registered
        // just before.
        modaldriver::pressOk(dialog);
    });
    f.action("pbPageSetup")->trigger();
    QVERIFY2(message.contains(QStringLiteral("Sayfalar bu kâğıda yerleştirilemiyor")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Sayfalar değiştirilmedi")), qPrintable(message));
    // All pages are compared, not just the first: a refusal halfway through would leave some of
    // them on the new paper.
    QCOMPARE(f.pages(), before);
    QCOMPARE(f.form->pageView()->pageCount(), preparedfile::kMaxPages);
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Önizleme – yoğun.noktavan"));
    QVERIFY(!f.form->document()->isModified());
}

int main(int argc, char **argv)
{
    // Qt's file dialog keeps its history in the user's settings; a run must neither read another
    // run's history nor leave its own behind.
    QTemporaryDir settings;
    // Without the folder the run would go on with the user's real settings, so it ends here
    // instead.
    if (!settings.isValid())
        qFatal("no folder for the file dialog's settings");
    // Has to happen before the QApplication exists, since Qt works out its settings paths from
    // this variable. The folder is declared first and so is removed last, after the application
    // has gone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    TestPreviewForm test;
    // The return value is the number of failed checks, so the process ends with 0 when all tests
    // have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewform.moc"
