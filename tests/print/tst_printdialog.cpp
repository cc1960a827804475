// The preview's print command through Qt's real print dialog and the real print server: accepted,
// the template's page comes out of the queue as a PDF with every dot where the drawing rule puts
// it; cancelled, nothing is printed. The dialog's "print to file" writes the copies into the file,
// each with its dots in place, and sends nothing to the queue. Also run with no default printer
// set.

#include "modaldriver.h"
#include "pdfmeasure.h"
#include "previewform.h"
#include "printerscale.h"
#include "templates.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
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
    void printToFile_data();
    void printToFile();
    void printWithCorrection();

private:
    QTemporaryDir m_config;
};

void TestPrintDialog::initTestCase()
{
    // The user's settings (the printers' corrections among them) in a folder of the test's own.
    QVERIFY(m_config.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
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

void TestPrintDialog::printToFile_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("squarePitch");
    QTest::newRow("kare, 1 copy") << "frxReport1" << 1 << true;
    QTest::newRow("izometrik, 999 copies") << "frxReport2" << 999 << false;
}

// "Print to File (PDF)" chosen in the dialog's printer list, as the user does, with the copies
// set in the dialog: every copy is in the file, the first and the last with their dots in place.
void TestPrintDialog::printToFile()
{
    QFETCH(QString, component);
    QFETCH(int, copies);
    QFETCH(bool, squarePitch);

    std::unique_ptr<TfrxReport> report(templates::createReport(component));
    QVERIFY(report->PrepareReport(true));
    TfrxPreviewForm form(*report);
    form.resize(1000, 800);
    form.show();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kopyalar.pdf"));
    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));

    QString chosen;
    modaldriver::when<QPrintDialog>(
        [&](QPrintDialog *dialog) {
            // Qt puts "Print to File (PDF)" last in its printer list, with the file name beside it.
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            auto *copyCount = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
            if (!printers || !fileName || !copyCount) {
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(printers->count() - 1);
            chosen = printers->currentText();
            fileName->setText(path);
            copyCount->setValue(copies);
            modaldriver::pressOk(dialog);
        },
        [](QPrintDialog *dialog) { return dialog->isVisible(); });
    const MessageBoxCatcher messages;
    form.print();

    QCOMPARE(modaldriver::timeouts(), 0);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
    QVERIFY2(chosen.contains(QStringLiteral("PDF")), qPrintable(chosen));
    QCOMPARE(pageCount(path), copies);
    for (const int page : {1, copies}) {
        const QString wrong = checkPrintedPage(path, page, report->PreparedPages().front(), squarePitch);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(lastJobId(&error), before);
}

// With a correction kept for the queue the dialog's Ölçek tab shows it, and the printed dots lie
// 1.01 x and 0.99 x as far apart, about the sheet's centre.
void TestPrintDialog::printWithCorrection()
{
    printing::PrinterScales scales;
    QVERIFY(scales.setCorrection(QStringLiteral("PDF"), {1.01, 0.99}).ok());
    const auto forget = qScopeGuard([] { QVERIFY(printing::PrinterScales().clear(QStringLiteral("PDF")).ok()); });
    std::unique_ptr<TfrxReport> report(templates::createReport(QStringLiteral("frxReport1")));
    QVERIFY(report->PrepareReport(true));
    TfrxPreviewForm form(*report);
    form.resize(1000, 800);
    form.show();

    QString error;
    const int before = lastJobId(&error);
    QVERIFY2(before >= 0, qPrintable(error));
    QString shown, onFile;
    bool followed = false;
    modaldriver::when<QPrintDialog>(
        [&](QPrintDialog *dialog) {
            if (const QLabel *state = dialog->findChild<QLabel *>(QStringLiteral("scaleState")))
                shown = state->text();
            // The tab follows the dialog's own printer list.
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"))) {
                followed = true;
                if (const int file = printers->count() - 1; file > 0 && printers->itemText(file) != "PDF") {
                    printers->setCurrentIndex(file);   // "print to file": no correction
                    if (const QLabel *state = dialog->findChild<QLabel *>(QStringLiteral("scaleState")))
                        onFile = state->text();
                    printers->setCurrentIndex(printers->findText(QStringLiteral("PDF")));
                }
            }
            modaldriver::pressOk(dialog);
        },
        [](QPrintDialog *dialog) { return dialog->isVisible(); });
    const MessageBoxCatcher messages;
    form.print();
    QCOMPARE(modaldriver::timeouts(), 0);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
    QCOMPARE(shown, QStringLiteral("Bu yazıcı için ölçek: %101 × %99"));
    QVERIFY(followed);
    QCOMPARE(onFile, QStringLiteral("Bu yazıcı için ölçek ayarı yok: sayfalar gerçek boyutta basılır."));

    const QStringList pdfs = waitForPdfs(before, 1, &error);
    QVERIFY2(pdfs.size() == 1, qPrintable(error));
    const QString wrong = checkScaled(pdfs.front(), report->PreparedPages().front(), QPointF(1.01, 0.99));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QFile::remove(pdfs.front());
}

QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
