// The incremental update that switches off print scaling: on what Qt writes, on hand-made files
// with awkward but valid catalogs, and refusal (bytes untouched) on anything else. Also the update
// that repeats a document's pages as copies: sound, collated, sharing the pages' contents, and
// refused before a byte is written on page trees it does not handle.

#include "pdfupdate.h"
#include "testsupport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// A small, valid PDF: one empty page, the given catalog dictionary body and trailer extras, with a
// correct cross-reference table.
QByteArray makePdf(const QByteArray &catalogBody, const QByteArray &trailerExtra = {})
{
    // The header takes 15 bytes, 9 for the version line and 6 for the binary comment, so object 1
    // starts at offset 15. The "catalog offset wrong" row searches for exactly that number, so
    // changing this line means changing that row too.
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    const auto add = [&](const QByteArray &body) {
        // The offset is recorded before the body is appended, so the list's size is already the
        // new object's number: the first call gives 1 and the fourth 4. The order of the calls
        // below therefore fixes the numbers that the references 2 0 R, 3 0 R and 4 0 R rely on.
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // With an empty body two spaces are left before the closing brackets. The "unbalanced catalog"
    // row searches for that exact spacing.
    add("<< /Type /Catalog /Pages 2 0 R " + catalogBody + " >>");
    add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    // The title holds escaped parentheses and a >> inside a string, which do not close the string
    // or the dictionary.
    add("<< /Title (Deneme \\(1\\) >> ) /Producer <4e6f6b74> >>");
    const qsizetype xref = pdf.size();
    // The size counts the free entry 0 besides the objects: four objects give "0 5", with /Size 5
    // in the trailer. Each entry must be 20 bytes long, hence the space before its newline.
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R /Info 4 0 R " + trailerExtra
           + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A small, valid PDF of the given objects (numbered from 1, the first the catalog).
QByteArray pdfOf(const QList<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (const QByteArray &body : objects) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Two pages, A4 and A5, with contents of their own.
QByteArray twoPagePdf()
{
    // Different page sizes let a test tell the order of pages from pdfinfo's output. Each stream's
    // data is 8 bytes with its own newline, matching /Length; the second newline only separates it
    // from endstream.
    return pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Annots [] >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Contents 6 0 R >>",
                  "<< /Length 8 >>\nstream\n0 0 m S\n\nendstream", "<< /Length 8 >>\nstream\n1 1 m S\n\nendstream"});
}

QByteArray qtPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.fillRect(QRect(100, 100, 200, 200), Qt::black);
    // Ending the painter finishes the document, including its cross-reference table and trailer;
    // before that the buffer holds an incomplete PDF.
    painter.end();
    return bytes;
}

// Runs qpdf with the PDF in a file.
Run qpdfOn(const QByteArray &pdf, const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.pdf");
    QFile file(path);
    // QFile buffers its writes, so the flush makes a failed write show up here and not as a
    // puzzling qpdf result. On failure a default Run is returned and qpdf is not started.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush())
        return {};
    file.close();
    // The path goes last, after the options. The temporary directory lives until the tool has
    // finished and is removed on return.
    return runTool("qpdf", arguments + QStringList{path});
}

// qpdf's view of the catalog after the update, or an empty string when qpdf finds a fault.
QByteArray checkedCatalog(const QByteArray &pdf)
{
    const Run check = qpdfOn(pdf, {"--check"});
    // The exit code alone is not enough: the success sentence must be in the output as well. The
    // empty result differs from each expected catalog, so a file qpdf complains about fails the
    // comparison.
    if (check.exitCode != 0 || !check.out.contains("No syntax or stream encoding errors"))
        return {};
    const Run trailer = qpdfOn(pdf, {"--show-object=trailer"});
    // The catalog's number is read from the trailer that qpdf settles on, because it differs
    // between files: Qt's catalog need not be object 1 as in the hand-made ones.
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("/Root (\\d+) (\\d+) R")).match(QString::fromLatin1(trailer.out));
    if (!root.hasMatch())
        return {};
    return qpdfOn(pdf, {"--show-object=" + root.captured(1)}).out.trimmed();
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills a
// table first, and its partner then runs once for each row; updateSectionIsExact has no table and
// runs once.
class TestPdfUpdate : public QObject
{
    Q_OBJECT

private slots:
    void updatesValidFiles_data();
    void updatesValidFiles();
    void updateSectionIsExact();
    void refusesOtherStructures_data();
    void refusesOtherStructures();
    void writesCopies_data();
    void writesCopies();
    void refusesCopiesOfOtherTrees_data();
    void refusesCopiesOfOtherTrees();
};

void TestPdfUpdate::updatesValidFiles_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QByteArray>("expectedCatalog");
    // The expected text is in qpdf's own form and not that of the file: keys sorted by name,
    // comments dropped and strings normalised. A new row must be written the same way.
    QTest::newRow("what Qt writes") << qtPdf()
                                    << QByteArray("<< /Pages 3 0 R /Type /Catalog /ViewerPreferences << /PrintScaling /None >> >>");
    QTest::newRow("plain") << makePdf("")
                           << QByteArray("<< /Pages 2 0 R /Type /Catalog /ViewerPreferences << /PrintScaling /None >> >>");
    // The string (a>>b\)) contains a >> and an escaped parenthesis within a nested dictionary, so
    // a plain search for the first >> would end the catalog too early.
    QTest::newRow("nested dictionary, strings with brackets")
        << makePdf("/PageLabels << /Nums [0 << /S /D /P (a>>b\\)) >>] >> /Lang (tr)")
        << QByteArray("<< /Lang (tr) /PageLabels << /Nums [ 0 << /P (a>>b\\)) /S /D >> ] >> /Pages 2 0 R /Type "
                      "/Catalog /ViewerPreferences << /PrintScaling /None >> >>");
    // The >> in the comment does not close the catalog either. qpdf prints the hex string <41 42>
    // as (AB), since 41 and 42 are the codes of those letters.
    QTest::newRow("comment and hex string, trailer ID")
        << makePdf("% a comment >>\n/Extra <41 42>", "/ID [<0011> <2233>]")
        << QByteArray("<< /Extra (AB) /Pages 2 0 R /Type /Catalog /ViewerPreferences << /PrintScaling /None >> >>");
}

void TestPdfUpdate::updatesValidFiles()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QByteArray, expectedCatalog);
    const QByteArray original = pdf;
    const Status updated = pdfupdate::setPrintScalingNone(pdf);
    QVERIFY2(updated.ok(), qPrintable(updated.error()));
    // The function changes its argument in place, so the copy taken before shows that the update
    // was appended and no earlier byte moved. The old table's offsets stay right only because of
    // that.
    QVERIFY(pdf.startsWith(original));
    QCOMPARE(checkedCatalog(pdf), expectedCatalog);
}

// Readers differ in how much slack they allow, so the appended section is checked byte for byte:
// a 20-byte entry pointing at the new catalog, startxref at the new table, /Prev at the old one.
void TestPdfUpdate::updateSectionIsExact()
{
    QByteArray pdf = qtPdf();
    const QByteArray original = pdf;
    // The anchor at the end picks the last startxref, the one in force before the update. Latin-1
    // maps each byte to one character, so binary stream data survives the conversion.
    const QRegularExpression oldStartxref("startxref\\s+(\\d+)\\s+%%EOF\\s*$");
    const QRegularExpressionMatch old = oldStartxref.match(QString::fromLatin1(original));
    QVERIFY(old.hasMatch());
    const Status updated = pdfupdate::setPrintScalingNone(pdf);
    QVERIFY2(updated.ok(), qPrintable(updated.error()));

    const QByteArray update = pdf.mid(original.size());
    // Captures: 1 is the rewritten object's number, 3 the number in the table, 4 its offset, 5 the
    // root, 6 the previous table and 7 the new table. Capture 2 only serves to repeat the
    // catalog's lines.
    const QRegularExpression layout(
        "^\\n?(\\d+) 0 obj\\n<<[^\\n]*(\\n[^\\n]*)*?\\n/ViewerPreferences << /PrintScaling /None >>\\n>>\\nendobj\\n"
        "xref\\n(\\d+) 1\\n(\\d{10}) 00000 n \\n"
        "trailer\\n<< /Size \\d+ /Root (\\d+) 0 R /Info \\d+ 0 R /Prev (\\d+) >>\\n"
        "startxref\\n(\\d+)\\n%%EOF\\n$");
    const QRegularExpressionMatch m = layout.match(QString::fromLatin1(update));
    QVERIFY2(m.hasMatch(), update.constData());
    const QByteArray number = m.captured(1).toLatin1();
    // One object is rewritten under its old number, so the object header, the table and /Root must
    // all name the same number.
    QCOMPARE(m.captured(3), m.captured(1));
    QCOMPARE(m.captured(5), m.captured(1));
    QCOMPARE(m.captured(6), old.captured(1));
    // Finds the line after "N 1", which is the entry itself. Its length with the newline is 10 + 1
    // + 5 + 1 + 1 + 2 = 20, counting the space before the newline.
    const qsizetype entry = update.indexOf("\n", update.indexOf(" 1\n", update.indexOf("xref\n"))) + 1;
    QCOMPARE(update.indexOf('\n', entry) - entry + 1, qsizetype(20));
    // Offsets count from the start of the whole file, so they are looked up in the full bytes and
    // not in the appended part.
    QVERIFY(pdf.mid(m.captured(4).toLongLong()).startsWith(number + " 0 obj\n<<"));
    QVERIFY(pdf.mid(m.captured(7).toLongLong()).startsWith("xref\n" + number + " 1\n"));
}

void TestPdfUpdate::refusesOtherStructures_data()
{
    QTest::addColumn<QByteArray>("pdf");
    const QByteArray good = makePdf("");
    // The trailing "0 " keeps the search from matching the end of the startxref keyword, which is
    // followed by the table's offset.
    const qsizetype xrefAt = good.lastIndexOf("xref\n0 ");
    QByteArray updatedOnce = good;
    QVERIFY(pdfupdate::setPrintScalingNone(updatedOnce).ok());

    // The rows derived from the good file change one detail by text replacement, so their search
    // strings must match makePdf's bytes exactly. If one no longer matched, the file would stay
    // valid, the update would succeed and the row would fail.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a PDF") << QByteArray("hello world\n");
    // The last 30 bytes cover the startxref block, %%EOF and the end of the trailer dictionary.
    QTest::newRow("truncated at the end") << good.left(good.size() - 30);
    // Thirty bytes keep the table's 9-byte heading, the 20-byte free entry and one byte of the
    // next. The ending is put back with a correct offset, so what is lacking is the rest of the
    // table and the trailer.
    QTest::newRow("cut before the trailer") << good.left(xrefAt + 30) + "\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    QTest::newRow("no %%EOF") << QByteArray(good).replace("%%EOF", "%%EOX");
    QTest::newRow("startxref past the end") << QByteArray(good).replace("startxref\n" + QByteArray::number(xrefAt),
                                                                        "startxref\n99999999");
    // One byte further on, the offset lands on "ref" instead of "xref".
    QTest::newRow("startxref off by one") << QByteArray(good).replace("startxref\n" + QByteArray::number(xrefAt),
                                                                      "startxref\n" + QByteArray::number(xrefAt + 1));
    // The offset now leads to an object instead of the xref keyword; that form of cross-reference
    // is refused.
    QTest::newRow("cross-reference stream") << QByteArray(good).replace("xref\n0 5", "5 0 obj<</Type/XRef>>");
    QTest::newRow("no /Root") << QByteArray(good).replace("/Root 1 0 R", "/Rot 1 0 R");
    QTest::newRow("root beyond /Size") << QByteArray(good).replace("/Root 1 0 R", "/Root 9 0 R");
    QTest::newRow("root is not a catalog") << QByteArray(good).replace("/Root 1 0 R", "/Root 2 0 R");
    QTest::newRow("root generation differs") << QByteArray(good).replace("/Root 1 0 R", "/Root 1 3 R");
    QTest::newRow("encrypted") << makePdf("", "/Encrypt 4 0 R");
    // Offset 16 lands on the space after the object number, so the text there no longer begins
    // with "1 0 obj".
    QTest::newRow("catalog offset wrong") << QByteArray(good).replace("0000000015 00000 n", "0000000016 00000 n");
    QTest::newRow("unbalanced catalog") << QByteArray(good).replace("/Pages 2 0 R  >>", "/Pages [2 0 R  >>");
    QTest::newRow("already has viewer preferences") << makePdf("/ViewerPreferences << /HideToolbar true >>");
    // The first update added /ViewerPreferences, so a second call meets the same condition as the
    // row above.
    QTest::newRow("updated twice") << updatedOnce;
}

// Refusal leaves the bytes exactly as they were.
void TestPdfUpdate::refusesOtherStructures()
{
    QFETCH(QByteArray, pdf);
    const QByteArray original = pdf;
    const Status refused = pdfupdate::setPrintScalingNone(pdf);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains("PDF"), qPrintable(refused.error()));
    QCOMPARE(pdf, original);
}

void TestPdfUpdate::writesCopies_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("sizes");   // pdfinfo's page sizes of every page, in order
    QByteArray qtScaled = qtPdf();
    QVERIFY(pdfupdate::setPrintScalingNone(qtScaled).ok());
    const QString a4 = "595x842 ";
    const QString a5 = "420x595 ";
    QTest::newRow("two pages, once: the file as it was") << twoPagePdf() << 1 << a4 + a5;
    // Collated means A4 A5 A4 A5 A4 A5; grouping the copies by page would give A4 A4 A4 A5 A5 A5
    // and fail the comparison.
    QTest::newRow("two pages, 3 copies, collated") << twoPagePdf() << 3 << (a4 + a5).repeated(3);
    // This file already ends in an incremental update, so the latest table lists just the catalog
    // and the pages are found through /Prev.
    QTest::newRow("what Qt writes, updated before, 4 copies") << qtScaled << 4 << QString("595x842 ").repeated(4);
}

// The copies are sound to qpdf, in order, and each shows its original page's content stream.
void TestPdfUpdate::writesCopies()
{
    QFETCH(QByteArray, pdf);
    QFETCH(int, copies);
    QFETCH(QString, sizes);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    const Status written = pdfupdate::writeCopies(pdf, copies, buffer);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QVERIFY(bytes.startsWith(pdf));
    if (copies == 1)
        QCOMPARE(bytes, pdf);

    const Run check = qpdfOn(bytes, {"--check"});
    QVERIFY2(check.exitCode == 0 && check.out.contains("No syntax or stream encoding errors"), check.out.constData());
    const auto pagesOf = [](const QByteArray &file) {
        const Run json = qpdfOn(file, {"--json", "--json-key=pages"});
        return QJsonDocument::fromJson(json.out).object().value("pages").toArray();
    };
    const QJsonArray shown = pagesOf(bytes);
    const QJsonArray original = pagesOf(pdf);
    // Without this, a failed qpdf call would go unnoticed: two empty lists satisfy the size check
    // and the loop would not run.
    QVERIFY(!original.isEmpty());
    QCOMPARE(shown.size(), original.size() * copies);
    // The contents are compared as object references, so equality shows that a copy points at the
    // original stream and not at a duplicate. With two pages, shown page index 3 is checked
    // against original index 1.
    for (qsizetype i = 0; i < shown.size(); ++i)
        QCOMPARE(shown.at(i).toObject().value("contents"),
                 original.at(i % original.size()).toObject().value("contents"));

    QTemporaryDir dir;
    QFile file(dir.filePath("k.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    // Given a page range, pdfinfo prints a size line for each page in it, numbered, instead of one
    // for the first page.
    const Run info = runTool("pdfinfo", {"-f", "1", "-l", QString::number(shown.size()), file.fileName()});
    QString found;
    // Only whole-number sizes match. A page whose size is printed differently is left out of the
    // found text, which then differs from the expected one.
    const QRegularExpression size("^Page +\\d+ size: +(\\d+) x (\\d+) pts", QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(QString::fromLatin1(info.out)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found += match.captured(1) + 'x' + match.captured(2) + ' ';
    }
    QCOMPARE(found, sizes);
}

void TestPdfUpdate::refusesCopiesOfOtherTrees_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<int>("copies");
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>";
    QTest::newRow("no copy") << twoPagePdf() << 0;
    QTest::newRow("not a PDF") << QByteArray("hello world\n") << 2;
    QTest::newRow("no /Pages in the catalog") << pdfOf({"<< /Type /Catalog >>"}) << 2;
    // The tree is valid and its counts agree; what sets it apart is that the root's kid is another
    // /Pages node and not a page.
    QTest::newRow("a tree of two levels")
        << pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 595 842] >>"})
        << 2;
    QTest::newRow("/Count disagrees with /Kids")
        << pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 2 >>", page}) << 2;
    QTest::newRow("no pages") << pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"})
                              << 2;
    // The array holds the bare number 3, although object 3 exists and is a page.
    QTest::newRow("a kid that is not a reference")
        << pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3] /Count 1 >>", page}) << 2;
    // The reference is well formed, but the table ends at object 3.
    QTest::newRow("a kid missing from the table")
        << pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [7 0 R] /Count 1 >>", page}) << 2;
}

// Refused with a message, and nothing written.
void TestPdfUpdate::refusesCopiesOfOtherTrees()
{
    QFETCH(QByteArray, pdf);
    QFETCH(int, copies);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    const Status refused = pdfupdate::writeCopies(pdf, copies, buffer);
    QVERIFY(!refused.ok());
    QVERIFY(!refused.error().isEmpty());
    // The buffer must still be empty, so the page tree has to be examined before the first byte of
    // the original is passed on.
    QCOMPARE(bytes, QByteArray());
}

int main(int argc, char **argv)
{
    // The application object must exist before the tests run, since the data slots already paint
    // through QPdfWriter. The exit code is what qExec returns, 0 when no test failed.
    QGuiApplication app(argc, argv);
    TestPdfUpdate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfupdate.moc"
