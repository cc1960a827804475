// The preview's print command through Qt's real print dialog and the real print server: accepted,
// the template's page comes out of the queue as a PDF with every dot where the drawing rule puts
// it; cancelled, nothing is printed. Also run with no default printer set.

#include "modaldriver.h"
#include "pdfmeasure.h"
#include "previewform.h"
#include "templates.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using modaldriver::MessageBoxCatcher;
using namespace pdfmeasure;

namespace {

// What the print dialog proposed when it opened.
struct Proposal
{
    bool seen = false;
    QString printer;
    int copies = 0;
    QPrinter::PrintRange range = QPrinter::Selection;
    QPageSize::PageSizeId paper = QPageSize::Custom;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
};

} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printWithDialog_data();
    void printWithDialog();
};

void TestPrintDialog::initTestCase()
{
    QVERIFY2(!jobTool().isEmpty() && !pdfDir().isEmpty(), "run under the CUPS test fixture");
    QCOMPARE(QPrinterInfo::availablePrinterNames(), QStringList{QStringLiteral("PDF")});
    // Run a second time with LPDEST naming no queue: the system then has no default printer, and
    // the dialog must still open on the installed one.
    QCOMPARE(QPrinterInfo::defaultPrinterName(), qEnvironmentVariableIsSet("LPDEST") ? QString() : QStringLiteral("PDF"));
}

void TestPrintDialog::printWithDialog_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("selected");   // the preview's printer before printing
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("squarePitch");
    QTest::newRow("kare, default printer, accepted") << "frxReport1" << "" << true << true;
    QTest::newRow("izometrik, PDF selected, accepted") << "frxReport2" << "PDF" << true << false;
    QTest::newRow("kare, cancelled") << "frxReport1" << "" << false << true;
}

void TestPrintDialog::printWithDialog()
{
    QFETCH(QString, component);
    QFETCH(QString, selected);
    QFETCH(bool, accept);
    QFETCH(bool, squarePitch);

    std::unique_ptr<TfrxReport> report(templates::createReport(component));
    QVERIFY(report->PrepareReport(true));
    TfrxPreviewForm form(*report);
    form.setPrinterName(selected);
    form.resize(1000, 800);
    form.pagesChanged();
    form.show();
    QSignalSpy confirmed(&form, &TfrxPreviewForm::printerConfirmed);

    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    const QStringList pdfsBefore = filesIn(pdfDir());

    Proposal proposal;
    modaldriver::when<QPrintDialog>(
        [&](QPrintDialog *dialog) {
            const QPrinter *printer = dialog->printer();
            proposal = {true,
                        printer->printerName(),
                        printer->copyCount(),
                        printer->printRange(),
                        printer->pageLayout().pageSize().id(),
                        printer->pageLayout().orientation()};
            if (!accept) {
                dialog->reject();
                return;
            }
            modaldriver::pressOk(dialog);   // the dialog's own print button, as the user does
        },
        [](QPrintDialog *dialog) { return dialog->isVisible(); });
    const MessageBoxCatcher messages;
    form.print();

    QCOMPARE(modaldriver::timeouts(), 0);
    QVERIFY(proposal.seen);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
    // Opened on the selected printer (the system's default at first), one copy of all pages, A4
    // portrait.
    QCOMPARE(proposal.printer, QStringLiteral("PDF"));
    QCOMPARE(proposal.copies, 1);
    QCOMPARE(proposal.range, QPrinter::AllPages);
    QCOMPARE(proposal.paper, QPageSize::A4);
    QCOMPARE(proposal.orientation, QPageLayout::Portrait);

    if (!accept) {
        QCOMPARE(confirmed.count(), 0);
        QCOMPARE(form.printerName(), selected);
        QCOMPARE(lastJobId(&error), before);
        QCOMPARE(filesIn(pdfDir()), pdfsBefore);
        QVERIFY(form.isVisible());
        return;
    }
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(confirmed.front().front().toString(), QStringLiteral("PDF"));
    QCOMPARE(form.printerName(), QStringLiteral("PDF"));

    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    QCOMPARE(lastJobId(&error), before + 1);
    QCOMPARE(pageCount(pdfs.front()), 1);
    const QString wrong = checkPrintedPage(pdfs.front(), 1, report->PreparedPages().front(), squarePitch);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QFile::remove(pdfs.front());   // kept only when a check failed, to look at
}

QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
