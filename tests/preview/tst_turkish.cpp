// Turkish throughout, offscreen: the default locale, our words over Qt's translation in Qt's own
// page setup, the file dialog's list, and our page setup's margins.
#include "filedialogicons.h"
#include "lengthfield.h"
#include "pagesetupdialog.h"
#include "qttranslation.h"

#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// Checks the Turkish wording and number formats a user meets, in Qt's own dialogs and in our page
// setup. initTestCase sets the locale and installs the translation once, and the later tests rely
// on both, so none of them stands alone without it. Translations are looked up directly, Qt's page
// setup and file dialog are searched for the texts their widgets or models hold, and our page
// setup is fed margins that two decimals cannot show exactly. main gives the run its own settings
// folder before the application object exists.
class TestTurkish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultLocaleIsTurkish();
    void ownTermsOverQtTranslation_data();
    void ownTermsOverQtTranslation();
    void qtPageSetupSaysDikeyYatay();
    void fileDialogListInTurkish_data();
    void fileDialogListInTurkish();
    void pageSetupShowsTwoDecimals();
    void pageSetupKeepsUntouchedMarginsExactly();
    void pageSetupTakesWhatTheUserTyped_data();
    void pageSetupTakesWhatTheUserTyped();

private:
    // One folder for the whole run: the files of earlier rows stay in it, so a row finds its own
    // file by path and not by position.
    QTemporaryDir m_dir;
};

namespace {

// Margins that tell the stored value from the shown one: 10.00125 shows as 10,00, 7.619999 rounds
// up to 7,62 and 12.345678 to 12,35, while 7.62 is shown exactly.
papersettings::PaperChoice awkwardMargins()
{
    papersettings::PaperChoice choice;
    choice.paperSize = paper::kA4;
    choice.customSize = QSizeF(210, 297);
    choice.leftMargin = 10.00125;   // the templates' margin
    choice.rightMargin = 7.619999;
    choice.topMargin = 7.62;
    choice.bottomMargin = 12.345678;
    return choice;
}

// Gives null when the dialog has no length field of that object name; the callers use the result
// straight away, so the names here must follow the dialog's.
LengthField *box(QWidget *dialog, const char *name)
{
    return dialog->findChild<LengthField *>(QLatin1String(name));
}

// Types into a box as the user does: all selected, then the keys.
void typeInto(LengthField *spin, const QString &text)
{
    auto *edit = spin->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    // The keys arrive one by one, so the box also has to stand the half-typed texts: "8,25" passes
    // through "8", "8," and "8,2".
    QTest::keyClicks(edit, text);
}

} // namespace

// Runs once before the other tests. The installer answers with a text that is empty on success, so
// comparing with an empty string prints its answer when it fails.
void TestTurkish::initTestCase()
{
    QVERIFY(m_dir.isValid());
    useTurkishLocale();
    QCOMPARE(installQtTurkishTranslation(*QCoreApplication::instance()), QString());
}

void TestTurkish::defaultLocaleIsTurkish()
{
    QCOMPARE(QLocale().language(), QLocale::Turkish);
    // A QLocale made without arguments takes the default one, so the decimal comma here shows that
    // the default was really changed.
    QCOMPARE(QLocale().toString(7.62), QStringLiteral("7,62"));
    QCOMPARE(QLocale().monthName(12, QLocale::ShortFormat), QStringLiteral("Ara"));
}

void TestTurkish::ownTermsOverQtTranslation_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");
    // Ours over Qt's Turkish ("Portre", "Manzara", "Kağıt").
    QTest::newRow("portrait") << QByteArray("QPageSetupWidget") << QByteArray("Portrait") << "Dikey";
    QTest::newRow("landscape") << QByteArray("QPageSetupWidget") << QByteArray("Landscape") << "Yatay";
    QTest::newRow("reverse portrait") << QByteArray("QPageSetupWidget") << QByteArray("Reverse portrait") << "Ters dikey";
    QTest::newRow("reverse landscape") << QByteArray("QPageSetupWidget") << QByteArray("Reverse landscape")
                                       << "Ters yatay";
    QTest::newRow("paper") << QByteArray("QPageSetupWidget") << QByteArray("Paper") << "Kâğıt";
    // Translations are looked up by context and source together: the same "Portrait" in another
    // dialog needs an entry of its own.
    QTest::newRow("print preview portrait") << QByteArray("QPrintPreviewDialog") << QByteArray("Portrait") << "Dikey";
    // The rest stays Qt's.
    QTest::newRow("Qt's own: orientation") << QByteArray("QPageSetupWidget") << QByteArray("Orientation")
                                          << "Yönlendirme";
    QTest::newRow("Qt's own: print") << QByteArray("QPrintDialog") << QByteArray("Print") << "Yazdır";
    QTest::newRow("same words elsewhere") << QByteArray("QPageSize") << QByteArray("Custom") << "Özel";
}

void TestTurkish::ownTermsOverQtTranslation()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    // The same lookup Qt's dialogs make, without opening one. translate gives the source text back
    // when nothing is found, so a missing entry shows up here as the English word.
    QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), expected);
}

// The printer properties of the print dialog hold the same page setup widget as Qt's page setup
// dialog, which opens without a print service on a PDF printer.
void TestTurkish::qtPageSetupSaysDikeyYatay()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Values that need padding as well as a comma: 10 has to appear as "10,00", 12.5 as "12,50",
    // and a zero margin still gets its two decimals.
    printer.setPageMargins(QMarginsF(7.62, 10, 0, 12.5), QPageLayout::Millimeter);
    // Qt warns that the dialog would not run on a PDF printer; its widgets are all there all the same.
    QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
    // The warning comes from this constructor, so it has to be announced before it; QTest also
    // fails the test if the announced message does not come.
    QPageSetupDialog dialog(&printer);
    QStringList words;
    // Captions carry "&" before their shortcut letter, which would keep them from being equal to
    // the plain words.
    for (const QRadioButton *button : dialog.findChildren<QRadioButton *>())
        words << button->text().remove(QLatin1Char('&'));
    QVERIFY2(words.contains(QStringLiteral("Dikey")) && words.contains(QStringLiteral("Yatay")),
             qPrintable(words.join(QLatin1Char(' '))));
    // Looks in the joined text and not in the list, so that Qt's word is also found inside a
    // longer caption.
    QVERIFY2(!words.join(QLatin1Char(' ')).contains(QStringLiteral("Portre"))
                 && !words.join(QLatin1Char(' ')).contains(QStringLiteral("Manzara")),
             qPrintable(words.join(QLatin1Char(' '))));
    // Margins as in our page setup: two decimals, a decimal comma, a space before "mm".
    QStringList margins;
    // Leaves out the spin boxes that are not margins. isEnabledTo asks about the state below the
    // dialog, which is not shown in this test.
    for (const QDoubleSpinBox *spin : dialog.findChildren<QDoubleSpinBox *>())
        if (spin->isEnabledTo(&dialog) && spin->objectName().contains(QLatin1String("Margin")))
            margins << spin->text();
    // Exactly four, or the loop below could pass without having looked at a single margin.
    QVERIFY2(margins.size() == 4, qPrintable(margins.join(QLatin1String(" | "))));
    for (const QString &text : margins)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+,\\d\\d mm$")).match(text).hasMatch(), qPrintable(text));
    // The pattern alone would accept defaults too; this value shows that the printer's margins
    // reached the boxes.
    QVERIFY2(margins.contains(QStringLiteral("7,62 mm")), qPrintable(margins.join(QLatin1String(" | "))));
}

void TestTurkish::fileDialogListInTurkish_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("type");
    // Types by name only: the content never decides (a PNG called .noktavan is still ours).
    QTest::newRow("PDF") << "belge.pdf" << QByteArray(20000, 'x') << "19,53 KiB" << "PDF belgesi";
    // The length is given beside the bytes, so the expected size is exactly 8.
    QTest::newRow("our page") << "kare.noktavan" << QByteArray("\x89PNG\r\n\x1a\n", 8) << "8 bayt"
                              << "Noktavan sayfası";
    // The content begins like a PDF, yet a name without an extension has to give the plain
    // "Dosya".
    QTest::newRow("no extension") << "notlar" << QByteArray("%PDF-1.4\n") << "9 bayt" << "Dosya";
    QTest::newRow("unknown extension") << "veri.qqz" << QByteArray(1536, 'y') << "1,50 KiB" << "QQZ dosyası";
}

void TestTurkish::fileDialogListInTurkish()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, size);
    QFETCH(QString, type);
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
    QVERIFY(file.flush());   // a later write would set the time anew
    // A fixed time gives the date column a known text, whenever the test runs.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(10, 26)), QFileDevice::FileModificationTime));
    file.close();

    // Declared before the dialog, so that it is destroyed after it.
    NameOnlyIconProvider icons;
    QFileDialog dialog(nullptr, QStringLiteral("Aç"), m_dir.path());
    // The system's own dialog would have no Qt model or tree view to look into.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    setUpFileDialog(dialog, icons);
    auto *files = dialog.findChild<QFileSystemModel *>();
    // The cells are read through the proxy, because the view shows its rows and texts and not
    // those of the file system model.
    QAbstractProxyModel *shown = dialog.proxyModel();
    QVERIFY(files && shown);
    // The listing and its details arrive from the model's worker thread.
    QString cells[4];
    QVERIFY(QTest::qWaitFor([&] {
        // Looked up anew at each try: the index may be invalid until the listing has arrived, and
        // the cells are then left empty.
        const QModelIndex row = files->index(path);
        for (int column = 0; column < 4; ++column)
            cells[column] = row.isValid() ? shown->mapFromSource(row.siblingAtColumn(column)).data().toString()
                                          : QString();
        // Waiting ends with the type; the other columns are compared afterwards, so that a wrong
        // text is printed and not just reported as a timeout.
        return cells[2] == type;
    }, 10000));
    QCOMPARE(cells[0], name);
    QCOMPARE(cells[1], size);
    QCOMPARE(cells[3], QStringLiteral("16 Ara 2026 10:26"));
    // The row of a folder, here the listed one itself, leaves the size empty.
    QCOMPARE(shown->mapFromSource(files->index(m_dir.path()).siblingAtColumn(1)).data().toString(), QString());
    // Wide enough to show them whole (Qt's first widths cut them: "19,...KiB").
    const auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(details);
    // Wider than the text itself, since a cell also needs some room around it.
    for (const int column : {1, 2, 3})
        QVERIFY2(details->header()->sectionSize(column) > details->fontMetrics().horizontalAdvance(cells[column]),
                 qPrintable(cells[column]));
}

// The dialog is not shown: the texts have to be right from construction, with 12.345678 rounded to
// 12,35.
void TestTurkish::pageSetupShowsTwoDecimals()
{
    PageSetupDialog dialog(awkwardMargins());
    QCOMPARE(box(&dialog, "leftBox")->text(), QStringLiteral("10,00 mm"));
    QCOMPARE(box(&dialog, "rightBox")->text(), QStringLiteral("7,62 mm"));
    QCOMPARE(box(&dialog, "topBox")->text(), QStringLiteral("7,62 mm"));
    QCOMPARE(box(&dialog, "bottomBox")->text(), QStringLiteral("12,35 mm"));
    QCOMPARE(box(&dialog, "widthBox")->text(), QStringLiteral("210,00 mm"));
    QCOMPARE(dialog.findChild<QRadioButton *>(QStringLiteral("portraitButton"))->text().remove(QLatin1Char('&')),
             QStringLiteral("Dikey"));
    QCOMPARE(dialog.findChild<QRadioButton *>(QStringLiteral("landscapeButton"))->text().remove(QLatin1Char('&')),
             QStringLiteral("Yatay"));
}

// A rounded display must not leak into the stored margins: read back from its text, 10.00125 would
// become 10.
void TestTurkish::pageSetupKeepsUntouchedMarginsExactly()
{
    const papersettings::PaperChoice initial = awkwardMargins();
    PageSetupDialog dialog(initial);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Focus passing through the boxes (the box reads its text back on leaving) changes nothing.
    for (const char *name : {"leftBox", "rightBox", "topBox", "bottomBox"}) {
        box(&dialog, name)->setFocus();
        QCoreApplication::processEvents();
    }
    // Back to the first box, so that the last one, bottomBox, loses the focus too.
    box(&dialog, "leftBox")->setFocus();
    const papersettings::PaperChoice choice = dialog.choice();
    QCOMPARE(choice.leftMargin, 10.00125);
    QCOMPARE(choice.rightMargin, 7.619999);
    QCOMPARE(choice.topMargin, 7.62);
    QCOMPARE(choice.bottomMargin, 12.345678);
    QCOMPARE(choice.paperSize, paper::kA4);
}

void TestTurkish::pageSetupTakesWhatTheUserTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    // The same text as the box already shows, but typed: the margin has to become 7.62 and not
    // stay 7.619999.
    QTest::newRow("the shown text itself") << "7,62" << 7.62;
    QTest::newRow("a whole number") << "15" << 15.0;
    QTest::newRow("two decimals") << "8,25" << 8.25;
}

void TestTurkish::pageSetupTakesWhatTheUserTyped()
{
    QFETCH(QString, typed);
    QFETCH(double, expected);
    PageSetupDialog dialog(awkwardMargins());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeInto(box(&dialog, "rightBox"), typed);   // 7.619999, shown as 7,62
    // Leaving the box finishes the entry before the dialog's choice is read.
    box(&dialog, "leftBox")->setFocus();
    QCOMPARE(dialog.choice().rightMargin, expected);
    QCOMPARE(dialog.choice().leftMargin, 10.00125);

    // A step of the arrows is a change too: 10.00125 up by one is 11.00 as shown.
    box(&dialog, "leftBox")->stepUp();
    // Stepping from the stored value would give 11.00125, so the step has to start from the shown
    // 10,00.
    QCOMPARE(dialog.choice().leftMargin, 11.0);
}

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    if (!settings.isValid())
        qFatal("no folder for the file dialog's settings");
    // Set before the application object, so that the file dialog's settings are looked for in this
    // folder from the start. The folder is declared first and so outlives the application.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    TestTurkish test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_turkish.moc"
