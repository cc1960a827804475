// The printer's scale in the preview: the dialog that prints the calibration sheet and takes the
// two measured lengths, and the print dialog's tab that shows the correction in force and clears
// it. Settings in a temporary file; the sheet's printing is a stand-in.

#include "noticeline.h"
#include "printerscaledialog.h"
#include "printerscaletab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using printing::Correction;
using printing::PrinterScales;

// Drives the calibration dialog and the printer scale tab against a PrinterScales built on a
// temporary ini file. The dialog tests enter two lengths or press print, then check the notice,
// the buttons and the correction left in the store. The tab tests go the other way: they store a
// correction first, then check the label and buttons that result. Every test function and data row
// gets its own store from init(), so none depends on what another saved.
class TestPrinterScaleUi : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("noktavan.conf")), QSettings::IniFormat);
        m_scales = std::make_unique<PrinterScales>(*m_settings);
    }
    // Drops the scales before the next init() replaces the settings they were built on.
    void cleanup() { m_scales.reset(); }

    void measuredLengthsAreKept();
    void typedLengths_data();
    void typedLengths();
    void printsTheSheetToThePrinter();
    void sheetNotPrintedIsSaid();
    void tabShowsAndClears();
    void tabFollowsThePrinterList();

private:
    // Declared in order of dependence: destruction runs in reverse, so the settings go before the
    // directory that holds their file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<PrinterScales> m_scales;
};

// A printer that prints the 10 cm lines 99,4 and 100,6 mm long is corrected by enlarging across
// and shrinking down.
void TestPrinterScaleUi::measuredLengthsAreKept()
{
    PrinterScaleDialog dialog(*m_scales, QStringLiteral("PDF"), {});
    // Key events pass through the field's own input handling, which setText() in typedLengths()
    // partly bypasses.
    QTest::keyClicks(dialog.acrossField(), QStringLiteral("99,4"));
    QTest::keyClicks(dialog.downField(), QStringLiteral("100,6"));
    QVERIFY(dialog.saveButton()->isEnabled());
    // The factor is nominal over measured: 100 / 99.4 = 1.00604 across and 100 / 100.6 = 0.99404
    // down, shown to a tenth of a percent.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("scaleResult"))->text(),
             QStringLiteral("Bu yazıcı için ölçek: %100,6 × %99,4"));
    dialog.saveButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const Correction kept = m_scales->correction(QStringLiteral("PDF"));
    QVERIFY(kept.x > 1.0 && kept.y < 1.0);
    QCOMPARE(kept, (Correction{1.006, 0.994}));
}

void TestPrinterScaleUi::typedLengths_data()
{
    QTest::addColumn<QString>("across");
    QTest::addColumn<QString>("down");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QString>("problem");
    QTest::newRow("both true") << "100" << "100" << true << "";
    QTest::newRow("point decimals") << "99.4" << "100.6" << true << "";
    // An empty field blocks saving but is no problem to report, since the user is still typing.
    QTest::newRow("half typed") << "99,4" << "" << false << "";
    QTest::newRow("centimetres") << "10" << "10" << false << "Yatay çizgi 10 mm ölçülmüş";
    // The across length is good here, so the notice has to name the down line.
    QTest::newRow("far too long") << "100" << "110" << false << "Dikey çizgi 110 mm ölçülmüş";
    QTest::newRow("no number") << "yüz" << "100" << false << "Yatay çizginin uzunluğu okunamadı";
}

void TestPrinterScaleUi::typedLengths()
{
    QFETCH(QString, across);
    QFETCH(QString, down);
    QFETCH(bool, saves);
    QFETCH(QString, problem);
    PrinterScaleDialog dialog(*m_scales, QStringLiteral("PDF"), {});
    dialog.acrossField()->setText(across);
    dialog.downField()->setText(down);
    QCOMPARE(dialog.saveButton()->isEnabled(), saves);
    QCOMPARE(dialog.typedCorrection().has_value(), saves);
    // Every text starts with an empty string, so rows without a problem need a check of their own.
    if (problem.isEmpty())
        QVERIFY2(!dialog.notice()->isProblem(), qPrintable(dialog.notice()->text()));
    else
        QVERIFY2(dialog.notice()->text().startsWith(problem), qPrintable(dialog.notice()->text()));
    // Enter on a refused value keeps the dialog open and changes nothing.
    dialog.accept();
    // Rejected is also a QDialog's initial result, so a refused accept() leaves it as it was.
    QCOMPARE(dialog.result(), saves ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // Refused rows leave the fresh store empty, and 100 by 100 saves factors of 1, which count as
    // none; only 99.4 by 100.6 leaves a correction. A new saving row with two equal lengths other
    // than 100 would break this shortcut.
    QCOMPARE(m_scales->correction(QStringLiteral("PDF")).isNone(), !saves || across == down);
}

void TestPrinterScaleUi::printsTheSheetToThePrinter()
{
    QStringList asked;
    PrinterScaleDialog dialog(*m_scales, QStringLiteral("Oda 12"), [&asked](const QString &queue) {
        asked << queue;
        return Status();
    });
    dialog.printButton()->click();
    // Comparing the whole list also proves that one click prints once.
    QCOMPARE(asked, QStringList{QStringLiteral("Oda 12")});
    QVERIFY(!dialog.notice()->isProblem());
    QVERIFY(dialog.notice()->text().contains(QStringLiteral("gönderildi")));
}

void TestPrinterScaleUi::sheetNotPrintedIsSaid()
{
    PrinterScaleDialog dialog(*m_scales, QStringLiteral("PDF"),
                              [](const QString &) { return Status(fail(QStringLiteral("Yazıcı kapalı."))); });
    dialog.printButton()->click();
    QVERIFY(dialog.notice()->isProblem());
    QCOMPARE(dialog.notice()->text(), QStringLiteral("Yazıcı kapalı."));
    // The button stays usable so that the user can try again.
    QVERIFY(dialog.printButton()->isEnabled());
}

void TestPrinterScaleUi::tabShowsAndClears()
{
    // Stored before the tab is built, because the label is checked straight after construction.
    QVERIFY(m_scales->setCorrection(QStringLiteral("PDF"), {1.006, 0.994}).ok());
    PrinterScaleTab tab(*m_scales, QStringLiteral("PDF"));
    QCOMPARE(tab.stateLabel()->text(), QStringLiteral("Bu yazıcı için ölçek: %100,6 × %99,4"));
    QVERIFY(tab.clearButton()->isEnabled());
    QSignalSpy calibrate(&tab, &PrinterScaleTab::calibrateRequested);
    tab.calibrateButton()->click();
    QCOMPARE(calibrate.count(), 1);
    QCOMPARE(calibrate.front().front().toString(), QStringLiteral("PDF"));
    tab.clearButton()->click();
    QVERIFY(m_scales->correction(QStringLiteral("PDF")).isNone());
    // Taking the expected text from stateText() keeps its wording out of this test.
    QCOMPARE(tab.stateLabel()->text(), PrinterScaleTab::stateText({}));
    QVERIFY(!tab.clearButton()->isEnabled());
}

void TestPrinterScaleUi::tabFollowsThePrinterList()
{
    QVERIFY(m_scales->setCorrection(QStringLiteral("Lazer"), {0.99, 1.0}).ok());
    QComboBox printers;
    // The third entry is deliberately absent from the installed list given to the tab below.
    printers.addItems({QStringLiteral("PDF"), QStringLiteral("Lazer"), QStringLiteral("Print to File (PDF)")});
    PrinterScaleTab tab(*m_scales, QString());
    tab.setInstalled({QStringLiteral("PDF"), QStringLiteral("Lazer")});
    tab.follow(&printers);
    // Filling an empty combo box selects its first entry, so follow() must take up the current
    // choice without waiting for a change.
    QCOMPARE(tab.queue(), QStringLiteral("PDF"));
    QVERIFY(!tab.clearButton()->isEnabled());
    printers.setCurrentIndex(1);
    QCOMPARE(tab.stateLabel()->text(), QStringLiteral("Bu yazıcı için ölçek: %99 × %100"));
    QVERIFY(tab.calibrateButton()->isEnabled());
    printers.setCurrentIndex(2);
    // For an entry that is not installed, calibration is off and the label reads as for no
    // correction, replacing the one shown for the previous printer.
    QVERIFY(!tab.calibrateButton()->isEnabled());
    QCOMPARE(tab.stateLabel()->text(), PrinterScaleTab::stateText({}));
}

QTEST_MAIN(TestPrinterScaleUi)
#include "tst_printerscale.moc"
