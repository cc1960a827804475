// Which printer the print dialog opens on, from the run's printer, the system's default and the
// installed printers: no default must not stop the user from choosing one in the dialog.

#include "printing.h"

#include <QtTest>

class TestPrintChoice : public QObject
{
    Q_OBJECT

private slots:
    void dialogPrinter_data();
    void dialogPrinter();
};

void TestPrintChoice::dialogPrinter_data()
{
    QTest::addColumn<QString>("runPrinter");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");   // empty: no printer, the dialog does not open

    const QStringList two{"Lazer", "PDF"};
    QTest::newRow("default, set") << "" << "PDF" << two << "PDF";
    QTest::newRow("Varsayılan, set") << "Varsayılan" << "PDF" << two << "PDF";
    QTest::newRow("default, none set: first installed") << "" << "" << two << "Lazer";
    QTest::newRow("Varsayılan, none set: first installed") << "Varsayılan" << "" << two << "Lazer";
    QTest::newRow("default names a removed printer") << "" << "Eski" << two << "Lazer";
    QTest::newRow("confirmed printer") << "PDF" << "Lazer" << two << "PDF";
    QTest::newRow("confirmed printer, other case") << "pdf" << "" << two << "PDF";
    QTest::newRow("confirmed printer removed: default") << "Eski" << "PDF" << two << "PDF";
    QTest::newRow("confirmed printer removed, no default") << "Eski" << "" << two << "Lazer";
    QTest::newRow("no printer") << "" << "" << QStringList() << "";
    QTest::newRow("no printer, stale default") << "Varsayılan" << "PDF" << QStringList() << "";
    QTest::newRow("no printer, confirmed one removed") << "PDF" << "PDF" << QStringList() << "";
}

void TestPrintChoice::dialogPrinter()
{
    QFETCH(QString, runPrinter);
    QFETCH(QString, defaultName);
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QCOMPARE(printing::dialogPrinter(runPrinter, defaultName, installed), expected);
}

QTEST_GUILESS_MAIN(TestPrintChoice)
#include "tst_printchoice.moc"
