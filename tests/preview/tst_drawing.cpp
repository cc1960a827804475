// Drawing in the preview window: "Düzenle", the mouse and one finger on a grid page, the measures
// in the status bar, keys, and the pupils' copy offered by export. Offscreen.
#include "drawingtool.h"
#include "exportdialog.h"
#include "exporters.h"
#include "gridlayers.h"
#include "layeredpages.h"
#include "modaldriver.h"
#include "openform.h"
#include "pageview.h"
#include "paper.h"
#include "units.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointingDevice>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Without shapes this is the same page as nothing was drawn on, which exportOffersThePupilsCopy()
// uses as its reference.
PreparedPage gridPage(std::vector<Shape> drawn = {})
{
    return oneGridPage(plainGrid(grid::Kind::Square), std::move(drawn));
}

// The viewport point over a lattice step of the first page's layer.
QPoint pointOf(const OpenForm &f, QPointF step)
{
    // The way goes from lattice steps to millimetres on the sheet, then to layout units, then to
    // the view's content, and last to the viewport. The lattice is that of the first layer, so the
    // page must have one.
    const QPointF mm = shapes::sheetMm(gridlayers::latticeOf(f.pages().front().Layers.front()), step);
    const PreviewPageView *view = f.form->pageView();
    const QPointF content = view->pageLayout().fromSheet(0, mm * units::mmToLayout(1.0));
    // The content point is taken relative to the sheet's corner and moved to where that corner
    // stands in the viewport: with the sheet at 20 in the content and at 5 in the viewport, 300
    // becomes 285. It holds only until the view scrolls or zooms, and is rounded to a whole pixel,
    // which snapping makes good.
    return (content - QPointF(view->pageLayout().sheetRect(0).topLeft()) + QPointF(view->sheetRectInViewport(0).topLeft()))
        .toPoint();
}

// A form on one grid page, fitted whole, drawing with the tool of the bar's action.
struct DrawingForm : OpenForm
{
    // The order matters: the page is set before it is fitted, and editing is switched on before a
    // tool is chosen. Fitting the whole page keeps every lattice point the tests use inside the
    // viewport, where mouse and touch can reach it.
    explicit DrawingForm(const char *toolAction, std::vector<Shape> drawn = {})
    {
        setPages({gridPage(std::move(drawn))});
        form->pageView()->setFit(PreviewPageView::Fit::Page);
        action("pbEdit")->trigger();
        action(toolAction)->trigger();
    }
    // Reads the shapes from the form's own pages, so each call after an edit or an undo sees the
    // present state.
    const std::vector<Shape> &shapes() const { return pages().front().Layers.front().Shapes; }
    QWidget *viewport() const { return form->pageView()->viewport(); }
};

} // namespace

// The tests send real mouse, touch and key events to a DrawingForm, at viewport points found by
// pointOf(), and read the outcome from the form's pages, its status label or the files it exports.
// Dialogs opened on the way are answered by a modaldriver set beforehand, so each driver has to
// close its dialog itself.
class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    // One touch device serves the whole run; it is released after the last test.
    void initTestCase() { m_touch.reset(QTest::createTouchDevice()); }
    void cleanupTestCase() { m_touch.reset(); }

    void mouseDrawsASegmentWithItsLength()
    {
        DrawingForm f("drawSegment");
        // Both ends are pressed slightly off the lattice on purpose: (0.2, 0.1) has to snap to 0,0
        // and (3.8, 2.1) to 4,2.
        QTest::mousePress(f.viewport(), Qt::LeftButton, {}, pointOf(f, {0.2, 0.1}));
        QTest::mouseMove(f.viewport(), pointOf(f, {2, 1}));
        QTest::mouseMove(f.viewport(), pointOf(f, {3.8, 2.1}));
        QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, pointOf(f, {3.8, 2.1}));
        QCOMPARE(int(f.shapes().size()), 1);
        QCOMPARE(f.shapes().front().Points, (std::vector<shapes::Step>{{0, 0}, {4, 2}}));
        const QString measure = f.child<QLabel>("measureLabel")->text();
        // A step along u is half a square and a step in row a whole one, so 0,0 to 4,2 spans 2 by
        // 2 squares and is 2√2 units long. The centimetres must be shown beside the units.
        QVERIFY2(measure.contains(QStringLiteral("2√2 birim")) && measure.contains(QStringLiteral("cm")), qPrintable(measure));
        QVERIFY(f.form->document()->isModified());
        // Undoing the only edit has to bring back the unmodified state too, not just take the
        // shape away.
        f.action("undo")->trigger();
        QVERIFY(f.shapes().empty());
        QVERIFY(!f.form->document()->isModified());
    }

    void oneFingerDrawsAPoint()
    {
        DrawingForm f("drawPoint");
        const QPoint at = pointOf(f, {2.2, -0.1});
        // The touch sequence is sent when the temporary is destroyed at the end of the statement,
        // so press and release arrive as two separate events.
        QTest::touchEvent(f.viewport(), m_touch.get()).press(0, at);
        QTest::touchEvent(f.viewport(), m_touch.get()).release(0, at);
        QCOMPARE(int(f.shapes().size()), 1);
        QCOMPARE(f.shapes().front().Points.front(), (shapes::Step{2, 0}));
        // The first point on a page is labelled A without asking.
        QCOMPARE(f.shapes().front().Text, QStringLiteral("A"));
    }

    void escDropsThePolygonNotTheWindow()
    {
        DrawingForm f("drawPolygon");
        // Three clicks on different points leave the polygon open, as only the first vertex or
        // Enter closes it; the tool is therefore still busy.
        for (const QPointF step : {QPointF(0, 0), QPointF(4, 0), QPointF(4, 2)})
            QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, pointOf(f, step));
        QVERIFY(f.form->drawingTool()->busy());
        // Sent to the page view. While a polygon is open the key must be used up there: if it went
        // on to the window, the window would close, which isVisible() below would show.
        QTest::keyClick(f.form->pageView(), Qt::Key_Escape);
        QVERIFY(!f.form->drawingTool()->busy());
        QVERIFY(f.form->isVisible());
        QVERIFY(f.shapes().empty());
        // Closed on its first vertex, with its perimeter and area shown.
        for (const QPointF step : {QPointF(0, 0), QPointF(4, 0), QPointF(4, 2), QPointF(0, 0)})
            QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, pointOf(f, step));
        QCOMPARE(int(f.shapes().size()), 1);
        // The corners 0,0 4,0 4,2 make a right triangle with legs of 2 units each, so its area is
        // 2 unit squares.
        const QString measure = f.child<QLabel>("measureLabel")->text();
        QVERIFY2(measure.contains(QStringLiteral("Alan: 2 birim kare")), qPrintable(measure));
    }

    void exportOffersThePupilsCopy()
    {
        Shape answer;
        // Set as an answer before the form opens, so the export finds it on the page without any
        // drawing in the test.
        answer.Kind = shapes::Kind::Polygon;
        answer.Points = {{0, 0}, {8, 0}, {8, 4}};
        answer.Filled = true;
        answer.Colour = shapes::Colour::Red;
        answer.Answer = true;
        DrawingForm f("drawPoint", {answer});
        QTemporaryDir dir;
        // Exports once through the dialog and reads the file back. The offered flag reports
        // whether the question about answers was shown; the image is null if nothing was written,
        // which the caller checks.
        const auto exportAs = [&](bool withAnswers, const QString &name, bool *offered) {
            modaldriver::when<ExportDialog>([&](ExportDialog *dialog) {
                auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("kindBox"));
                kind->setCurrentIndex(kind->findData(int(ExportDialog::Kind::Png)));
                // The same resolution as the reference made further down; the two images could not
                // be equal otherwise.
                dialog->findChild<QSpinBox *>(QStringLiteral("dpiBox"))->setValue(72);
                auto *answers = dialog->findChild<QComboBox *>(QStringLiteral("answersBox"));
                *offered = answers->isVisibleTo(dialog);
                // The items carry true or false as data, so the choice does not rest on their
                // order or wording.
                answers->setCurrentIndex(answers->findData(withAnswers));
                dialog->findChild<QLineEdit *>(QStringLiteral("pathEdit"))->setText(dir.filePath(name));
                dialog->accept();
            });
            f.action("pbExport")->trigger();
            return QImage(dir.filePath(name));
        };
        bool offered = false;
        const QImage teachers = exportAs(true, QStringLiteral("ogretmen.png"), &offered);
        QVERIFY(offered);
        const QImage pupils = exportAs(false, QStringLiteral("ogrenci.png"), &offered);
        QVERIFY(!teachers.isNull() && !pupils.isNull());
        // Without this the comparison with the plain page could pass on two exports that both left
        // the answer out.
        QVERIFY(teachers != pupils);
        // The pupils' copy is the page without the answer, as the command's --no-answers makes it.
        const QString plain = dir.filePath(QStringLiteral("bos.png"));
        exporters::Options options;
        options.dpi = 72;
        QVERIFY(exporters::exportPages({gridPage()}, exporters::Format::Png, plain, options));
        // Compared in one pixel format, since images in different formats are not taken as equal
        // even where they look the same.
        QCOMPARE(pupils.convertToFormat(QImage::Format_RGB32), QImage(plain).convertToFormat(QImage::Format_RGB32));
        // Pages without answers are not asked about.
        f.action("undo")->trigger();
        f.setPages({gridPage()});
        // The same helper runs again, and its driver overwrites the flag, which still holds true
        // from the exports above.
        exportAs(true, QStringLiteral("yine.png"), &offered);
        QVERIFY(!offered);
    }

    void printAsksForThePupilsCopy()
    {
        Shape answer;
        answer.Kind = shapes::Kind::Segment;
        answer.Points = {{0, 0}, {4, 2}};
        answer.Answer = true;
        DrawingForm f("drawPoint", {answer});
        // Asked before anything else; "Vazgeç" prints nothing and asks nothing more.
        QString asked;
        QStringList offered;
        modaldriver::when<QMessageBox>([&](QMessageBox *box) {
            asked = box->objectName();
            // Found by its role, so the text on the button may change. If there is none the box is
            // closed all the same, because otherwise the modal loop would never end.
            QAbstractButton *cancel = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                offered << button->text();
                if (box->buttonRole(button) == QMessageBox::RejectRole)
                    cancel = button;
            }
            if (cancel)
                cancel->click();
            else
                box->done(0);
        });
        f.action("pbPrint")->trigger();
        QCOMPARE(asked, QStringLiteral("answersBox"));
        // The order of a box's buttons depends on the platform, so they are compared sorted. "&"
        // sorts before letters, which is why "C&evapsız" comes last.
        offered.sort();
        QCOMPARE(offered, (QStringList{QStringLiteral("&Cevaplarla"), QStringLiteral("&Vazgeç"), QStringLiteral("C&evapsız")}));
        // After cancelling, neither a print dialog nor a second question may be open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        // Pages without answers go straight on to the printer (none here: that is said).
        f.action("undo")->trigger();
        f.setPages({gridPage()});
        // Cleared so that the name checked below comes from the second box and not from the first
        // question.
        asked.clear();
        bool warned = false;
        modaldriver::when<QMessageBox>([&](QMessageBox *box) {
            asked = box->objectName();
            warned = box->icon() == QMessageBox::Warning;
            box->done(0);
        });
        f.action("pbPrint")->trigger();
        QVERIFY(warned);
        // The box seen is the printer's warning and not the question about answers, which must not
        // appear for a page without any.
        QVERIFY(asked != QStringLiteral("answersBox"));
    }

private:
    // Made in initTestCase() and used by the touch test; the tests themselves do not own or change
    // it.
    std::unique_ptr<QPointingDevice> m_touch;
};

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
