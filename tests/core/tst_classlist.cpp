// The class list: a teacher's text or CSV file of pupils' names, read as untrusted input.
#include "classlist.h"
#include "files.h"
#include "preparedfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Each name makes a page, so a list the reader takes always makes a file the reader opens.
static_assert(classlist::kMaxNames == preparedfile::kMaxPages);

// The tests come in pairs: a slot ending in _data fills a table, and Qt Test then runs the slot
// without that ending once for every row, handing it the columns through QFETCH. A column's name
// and type must therefore be the same in both slots. Only loadFifo stands alone, as it has a
// single case.
class TestClassList : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void limits_data();
    void limits();
    void formatOf_data();
    void formatOf();
    void columnTitle_data();
    void columnTitle();
    void load_data();
    void load();
    void loadFifo();
};

namespace {

using classlist::Format;

// Builds an expected list from UTF-8 literals. At least one name is needed for a row that should
// pass, because an empty list stands for a refusal in the tables.
QStringList names(std::initializer_list<const char *> utf8)
{
    QStringList list;
    for (const char *name : utf8)
        list.append(QString::fromUtf8(name));
    return list;
}

// Gives count lines such as "Öğrenci 1", each ended by a line break. The number matters: a bare
// "Öğrenci" counts as a column title, so without it the first line would be skipped and the count
// would come out one short.
QByteArray lines(int count, const QByteArray &prefix = "Öğrenci")
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += prefix + ' ' + QByteArray::number(i) + '\n';
    return bytes;
}

} // namespace

void TestClassList::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QStringList>("expected");   // empty: refused
    QTest::addColumn<QString>("because");        // a part of the refusal

    const Format text = Format::Text, csv = Format::Csv;

    // Text: one name a line, exactly as written.
    QTest::newRow("one a line") << QByteArray("Ali Veli\nAyşe Yılmaz\n") << text << names({"Ali Veli", "Ayşe Yılmaz"}) << "";
    // CRLF is one break, not two, and the last name counts even when no break follows it.
    QTest::newRow("CRLF, no last break") << QByteArray("Ali\r\nAyşe") << text << names({"Ali", "Ayşe"}) << "";
    QTest::newRow("lone CR") << QByteArray("Ali\rAyşe\r") << text << names({"Ali", "Ayşe"}) << "";
    // The byte order mark must go before the first name is read. Tabs and spaces around a name are
    // trimmed, while a tab inside one is refused further down.
    QTest::newRow("BOM, blank lines, spaces") << QByteArray("\xef\xbb\xbf\n  Ali  \n\n \t \r\n\tAyşe\t\n\n")
                                              << text << names({"Ali", "Ayşe"}) << "";
    // The literal is split after \xa0 because A is also a hexadecimal digit and would be read into
    // the escape. The same split is needed below before e.
    QTest::newRow("no-break spaces around") << QByteArray("\xc2\xa0" "Ali Veli\xc2\xa0\n") << text << names({"Ali Veli"}) << "";
    QTest::newRow("spaces inside kept") << QByteArray("Ali  Veli\n") << text << names({"Ali  Veli"}) << "";
    QTest::newRow("comma is part of a text name") << QByteArray("Yılmaz, Ayşe\nKaya;Ali\n") << text
                                                  << names({"Yılmaz, Ayşe", "Kaya;Ali"}) << "";
    QTest::newRow("quotes are part of a text name") << QByteArray("\"Ali\" Veli\n") << text << names({"\"Ali\" Veli"}) << "";
    QTest::newRow("Turkish letters and case kept") << QByteArray("IŞIK İNCE\nışık ince\nÇağrı Öztürk Güneş\n") << text
                                                   << names({"IŞIK İNCE", "ışık ince", "Çağrı Öztürk Güneş"}) << "";
    // Here S is followed by U+0327 and g by U+0306, the combining cedilla and breve. The result
    // must hold the single code points Ş and ğ, so that a name is the same string however the file
    // spelled it.
    QTest::newRow("decomposed letters composed (NFC)") << QByteArray("S\xcc\xa7" "eyma Og\xcc\x86uz\n") << text
                                                       << names({"Şeyma Oğuz"}) << "";
    // Two pupils may share a name and each needs a page, so duplicates are not merged.
    QTest::newRow("same name twice kept") << QByteArray("Ali\nAli\n") << text << names({"Ali", "Ali"}) << "";
    QTest::newRow("column title skipped") << QByteArray("Ad Soyad\nAli\n") << text << names({"Ali"}) << "";
    // The title is looked for on the first line that is not blank, here the third. The same kind
    // of text further down is taken as a name.
    QTest::newRow("title only on the first line") << QByteArray("\n\nÖĞRENCİ ADI\nAli\nAd Soyad\n") << text
                                                  << names({"Ali", "Ad Soyad"}) << "";
    // A title has to match the whole line: "Adem" merely begins with "Ad", and "Adil Ad" merely
    // ends with it.
    QTest::newRow("names like a title kept") << QByteArray("Adem\nAdil Ad\n") << text << names({"Adem", "Adil Ad"}) << "";

    // Text refusals, each naming the line.
    QTest::newRow("empty file") << QByteArray() << text << QStringList() << "Ad listesi boş: dosyada hiç ad yok.";
    QTest::newRow("blank lines only") << QByteArray("\xef\xbb\xbf\n \r\n\t\n") << text << QStringList() << "Ad listesi boş";
    // A list with a title and nothing below it gets its own message, apart from the one for an
    // empty file.
    QTest::newRow("title only") << QByteArray("Adı Soyadı\n") << text << QStringList() << "yalnız sütun başlığı";
    QTest::newRow("escape character") << QByteArray("Ali\nVe\x1b[2Jli\n") << text << QStringList()
                                      << "2. satırdaki adda bir denetim karakteri var (\\x1b)";
    // The length 9 is passed (3 + 1 + 4 + 1 bytes) because the constructor would otherwise stop at
    // the NUL and the row would test just "Ali".
    QTest::newRow("NUL") << QByteArray("Ali\0Veli\n", 9) << text << QStringList() << "1. satırdaki adda bir denetim karakteri var (\\x00)";
    QTest::newRow("DEL") << QByteArray("\n\nAli\x7f\n") << text << QStringList() << "3. satırdaki adda bir denetim karakteri var (\\x7f)";
    // C2 85 is valid UTF-8 for U+0085, so this is caught as a control character and not as a bad
    // encoding.
    QTest::newRow("C1 control") << QByteArray("Ali\xc2\x85Veli") << text << QStringList() << "(\\x85)";
    QTest::newRow("right-to-left override") << QByteArray("Ali\xe2\x80\xaeilev\n") << text << QStringList() << "(\\u202e)";
    // U+2028 is not treated as a line break: the name is refused instead of being split in two.
    QTest::newRow("line separator") << QByteArray("Ali\xe2\x80\xa8Veli\n") << text << QStringList() << "(\\u2028)";
    QTest::newRow("tab inside a name") << QByteArray("Ali\tVeli\n") << text << QStringList() << "1. satırdaki adda bir sekme";
    QTest::newRow("invalid UTF-8, line counted") << QByteArray("Ali\r\nVeli\r\n\xff\n") << text << QStringList()
                                                 << "3. satır geçerli bir UTF-8 metni değil";
    // FE is the letter ş in Windows-1254 and never occurs in UTF-8, so a file saved in the old
    // encoding is refused with its line instead of giving garbled names.
    QTest::newRow("Windows-1254 letter") << QByteArray("Ali\nAy\xfe" "e\n") << text << QStringList()
                                         << "2. satır geçerli bir UTF-8 metni değil";
    // C0 AF spells "/" in two bytes where one is enough; UTF-8 allows just the shortest form.
    QTest::newRow("overlong encoding") << QByteArray("\xc0\xaf\n") << text << QStringList() << "1. satır geçerli bir UTF-8";
    // ED A0 80 would decode to U+D800, half of a surrogate pair, which is not a character on its
    // own.
    QTest::newRow("encoded surrogate") << QByteArray("Ali\n\xed\xa0\x80\n") << text << QStringList() << "2. satır geçerli bir UTF-8";
    // C5 opens a two-byte letter, and the file ends before its second byte.
    QTest::newRow("cut sequence at the end") << QByteArray("Ali\nAy\xc5") << text << QStringList() << "2. satır geçerli bir UTF-8";
    QTest::newRow("UTF-16 file") << QByteArray("\xff\xfe" "A\0l\0i\0", 8) << text << QStringList() << "UTF-16";
    // PK 03 04 starts a ZIP archive, the container of modern spreadsheet files, so a workbook is
    // recognised by its bytes even when it is read as CSV.
    QTest::newRow("workbook") << QByteArray("PK\x03\x04\x14\0\x06\0", 8) << csv << QStringList() << "çalışma kitabı";

    // CSV: the first column.
    QTest::newRow("csv comma") << QByteArray("Ali,5-A\nAyşe,5-B\n") << csv << names({"Ali", "Ayşe"}) << "";
    QTest::newRow("csv semicolon") << QByteArray("Ali;5-A;12\r\nAyşe;5-B;13\r\n") << csv << names({"Ali", "Ayşe"}) << "";
    // The first line has one comma and one semicolon. Choosing the semicolon on a tie keeps
    // "Yılmaz, Ayşe" whole; the comma would leave just "Yılmaz".
    QTest::newRow("csv tie goes to semicolon") << QByteArray("Yılmaz, Ayşe;5-A\nKaya, Ali;5-B\n") << csv
                                               << names({"Yılmaz, Ayşe", "Kaya, Ali"}) << "";
    // Two commas against no semicolon on the first line settle the separator for the whole file,
    // so the later "Veli;Can" stays one name.
    QTest::newRow("csv more commas: comma") << QByteArray("Ali,5-A,12\nVeli;Can,5-B,13\n") << csv
                                            << names({"Ali", "Veli;Can"}) << "";
    // The first line has no separator at all, so the file has one column and the commas below
    // belong to the names.
    QTest::newRow("csv one column: commas kept") << QByteArray("Ad Soyad\nYılmaz, Ayşe\nKaya, Ali\n") << csv
                                                 << names({"Yılmaz, Ayşe", "Kaya, Ali"}) << "";
    QTest::newRow("csv quoted one column") << QByteArray("\"Yılmaz, Ayşe\"\n\"Kaya; Ali\"\n") << csv
                                           << names({"Yılmaz, Ayşe", "Kaya; Ali"}) << "";
    // Just one comma lies outside the quotes. If the two quoted semicolons counted too, the
    // semicolon would win and the comma after the closing quote would be stray text.
    QTest::newRow("csv quoted separator not counted") << QByteArray("\"a;b;c\",x\n") << csv << names({"a;b;c"}) << "";
    QTest::newRow("csv quoted comma") << QByteArray("\"Yılmaz, Ayşe\",5-A\nAli,5-B\n") << csv
                                      << names({"Yılmaz, Ayşe", "Ali"}) << "";
    QTest::newRow("csv doubled quotes") << QByteArray("\"Ali \"\"Deli\"\" Veli\",5\n") << csv
                                        << names({"Ali \"Deli\" Veli"}) << "";
    // A quote opens a quoted cell just at the start of the cell; after other text it is an
    // ordinary character.
    QTest::newRow("csv quote inside a bare cell") << QByteArray("Ali \"Deli\",5\n") << csv << names({"Ali \"Deli\""}) << "";
    // Breaks inside quotes do not end a row, even in cells whose content is not used. Otherwise
    // "3. sokak" would turn up as a name.
    QTest::newRow("csv line breaks in a later cell") << QByteArray("Ali,\"Okul yolu\r\n3. sokak\"\r\nAyşe,\"x\ny\"\n")
                                                     << csv << names({"Ali", "Ayşe"}) << "";
    QTest::newRow("csv header skipped") << QByteArray("Adı Soyadı;Sınıf;No\nAli;5-A;12\n") << csv << names({"Ali"}) << "";
    QTest::newRow("csv quoted header skipped") << QByteArray("\"Ad Soyad\",\"No\"\n\"Ali\",\"12\"\n") << csv
                                               << names({"Ali"}) << "";
    // A row with an empty first cell is passed over, whether the cell is missing, spaces or a pair
    // of quotes. Of all these rows just one gives a name.
    QTest::newRow("csv blank first cells") << QByteArray(";;;\nAli;5\n;5-B\n  ;\n\"\";6\n\n;;;\n") << csv
                                           << names({"Ali"}) << "";
    // Spaces before an opening quote and after a closing one are ignored, so the cell still counts
    // as quoted.
    QTest::newRow("csv spaces around cells") << QByteArray("  \"Ali\"  ,5\n Ayşe ,6\n") << csv << names({"Ali", "Ayşe"}) << "";
    QTest::newRow("csv BOM and CRLF") << QByteArray("\xef\xbb\xbf" "Ali;5\r\nVeli;6\r\n") << csv << names({"Ali", "Veli"}) << "";
    QTest::newRow("csv lone CR") << QByteArray("Ali,5\rVeli,6\r") << csv << names({"Ali", "Veli"}) << "";
    // Blank lines must not choose the separator. They contain none, so judging by them would leave
    // one column and the name "Ali;Yılmaz, A.".
    QTest::newRow("csv blank lines before the first") << QByteArray("\n\n  \nAli;Yılmaz, A.\n") << csv << names({"Ali"}) << "";
    // Control characters are refused just in the column that is used. The encoding is stricter: a
    // bad byte in a later column still refuses the file, as a row below shows.
    QTest::newRow("csv other columns unchecked") << QByteArray("Ali,\x01\x1b\nVeli,\"\t\"\n") << csv << names({"Ali", "Veli"}) << "";
    // The break lies at the end of the cell and is trimmed away, so this is not a name over two
    // lines.
    QTest::newRow("csv trailing line break inside quotes") << QByteArray("\"Ali\n\",5\n") << csv << names({"Ali"}) << "";

    // CSV refusals.
    QTest::newRow("csv unclosed quote") << QByteArray("Ali,5\n\"Veli,6\nAyşe,7\n") << csv << QStringList()
                                        << "2. satırda açılan tırnak (\") dosyanın sonuna kadar kapanmamış";
    QTest::newRow("csv text after a closing quote") << QByteArray("Ali,5\n\"Veli\" Can,6\n") << csv << QStringList()
                                                    << "2. satırda kapanan tırnaktan sonra";
    QTest::newRow("csv name over two lines") << QByteArray("Ali,5\n\"Veli\nCan\",6\n") << csv << QStringList()
                                             << "2. satırdaki ad tırnak içinde birden çok satıra bölünmüş";
    QTest::newRow("csv line counted across quoted breaks") << QByteArray("Ali,\"a\r\nb\"\r\nVe\x01li,5\n") << csv
                                                           << QStringList() << "3. satırdaki adda bir denetim karakteri";
    QTest::newRow("csv invalid UTF-8 in a later column") << QByteArray("Ali,5\nVeli,\xfe\n") << csv << QStringList()
                                                         << "2. satır geçerli bir UTF-8";
    // The second row is a lone semicolon, hence blank, so just the title is left.
    QTest::newRow("csv only a header") << QByteArray("Ad Soyad;Sınıf\n;\n") << csv << QStringList() << "yalnız sütun başlığı";
}

// An empty expected list means that the bytes must be refused with a message containing because;
// otherwise the names must match in order and number.
void TestClassList::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Format, format);
    QFETCH(QStringList, expected);
    QFETCH(QString, because);

    const Result<QStringList> parsed = classlist::parse(bytes, format);
    if (expected.isEmpty()) {
        // On an unwanted success the message shows the names that were taken. The value is read
        // just when there is one.
        QVERIFY2(!parsed, qPrintable(parsed.ok() ? parsed->join(u'|') : QString()));
        QVERIFY2(parsed.error().contains(because), qPrintable(parsed.error()));
        // Checks the whole message, file content it quotes included. A raw 0x1b fails, while the
        // same byte written out as the four characters \x1b passes. A line break fails as well, so
        // a refusal is one line.
        for (QChar c : parsed.error())
            QVERIFY2(c.unicode() >= 0x20 && !(c.unicode() >= 0x7f && c.unicode() <= 0x9f) && c != QChar(0x202e),
                     "a refusal must not echo control characters");
    } else {
        QVERIFY2(parsed, qPrintable(parsed.error()));
        QCOMPARE(*parsed, expected);
    }
}

void TestClassList::limits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("count");   // names taken; 0: refused
    QTest::addColumn<QString>("because");

    // 100 letters of two bytes each, 200 bytes in all: a limit counted in bytes would refuse this
    // name.
    const QByteArray longest = QString(classlist::kMaxNameLength, QChar(u'ş')).toUtf8();
    // This character lies outside the basic plane and takes two QChars, so 100 of them have a
    // QString size of 200. The name passes just when code points are counted.
    const QByteArray astral = QString::fromUcs4(std::u32string(classlist::kMaxNameLength, U'\U0001F600').data(),
                                                classlist::kMaxNameLength)
                                  .toUtf8();
    QTest::newRow("as many names as pages") << lines(classlist::kMaxNames) << qsizetype(classlist::kMaxNames) << "";
    // The title and the blank lines do not use up any of the 1000 names.
    QTest::newRow("title, blanks and the most names") << "Ad Soyad\n\n" + lines(classlist::kMaxNames) + "\n\n"
                                                      << qsizetype(classlist::kMaxNames) << "";
    QTest::newRow("one name too many") << lines(classlist::kMaxNames + 1) << qsizetype(0)
                                       << "en çok 1000 ad okunabilir";
    QTest::newRow("longest name, two bytes a letter") << "Ali\n" + longest + "\n" << qsizetype(2) << "";
    QTest::newRow("longest name, counted in characters") << astral << qsizetype(1) << "";
    QTest::newRow("name too long") << "Ali\n\n" + longest + "x\n" << qsizetype(0)
                                   << "3. satırdaki ad çok uzun (101 karakter); bir ad en çok 100 karakter";
    // One byte over the limit and all on one line, so the name is far too long as well. Expecting
    // the size message shows that the size is checked first.
    QTest::newRow("too many bytes") << QByteArray(classlist::kMaxFileBytes + 1, 'a') << qsizetype(0) << "çok büyük (4,0 MB)";
}

void TestClassList::limits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, count);
    QFETCH(QString, because);
    // The rows contain no separators or quotes, so both formats must give the same names and the
    // same refusals.
    for (Format format : {Format::Text, Format::Csv}) {
        const Result<QStringList> parsed = classlist::parse(bytes, format);
        if (count == 0) {
            QVERIFY(!parsed);
            QVERIFY2(parsed.error().contains(because), qPrintable(parsed.error()));
        } else {
            QVERIFY2(parsed, qPrintable(parsed.error()));
            QCOMPARE(parsed->size(), count);
        }
    }
}

// Just the path's text matters here: the test creates none of these files.
void TestClassList::formatOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Format>("format");
    QTest::newRow("csv") << "/ev/öğretmen/5-A.csv" << Format::Csv;
    QTest::newRow("capital CSV") << "5-A.CSV" << Format::Csv;
    QTest::newRow("txt") << "5-A.txt" << Format::Text;
    QTest::newRow("no extension") << "adlar" << Format::Text;
    // The last extension decides, and a dot in a folder's name, as in the next row, does not count
    // as one.
    QTest::newRow("csv only inside") << "5-A.csv.txt" << Format::Text;
    QTest::newRow("csv folder") << "liste.csv/adlar" << Format::Text;
}

void TestClassList::formatOf()
{
    QFETCH(QString, path);
    QFETCH(Format, format);
    QCOMPARE(classlist::formatOf(path), format);
}

void TestClassList::columnTitle_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("title");
    // The comparison ignores case, surrounding spaces, punctuation and missing Turkish marks. Both
    // "İsim" and "ISIM" must match, so dotted and dotless i have to be treated alike.
    for (const char *t : {"Ad Soyad", "AD SOYAD", "ad soyad", "Adı Soyadı", "ADI SOYADI", "Adı-Soyadı:", "Ad ve Soyad",
                          "İsim", "ISIM", "İsim Soyisim", "Öğrenci", "ÖĞRENCİ ADI SOYADI", "Ogrenci Adi Soyadi",
                          "Öğrencinin Adı Soyadı", "Name", "Ad", "  Adı  "})
        QTest::newRow(t) << QString::fromUtf8(t) << true;
    // A surname or number column alone is not a title of names. "Öğrenci 1" has to stay a name,
    // since lines() starts its lists with it.
    for (const char *t : {"Adem", "Adil", "Ada Soyer", "Ali Veli", "Öğrenci 1", "İsmail", "Soyad", "No", "Sınıf", ""})
        QTest::newRow(t) << QString::fromUtf8(t) << false;
}

void TestClassList::columnTitle()
{
    QFETCH(QString, cell);
    QFETCH(bool, title);
    QCOMPARE(classlist::isColumnTitle(cell), title);
}

void TestClassList::load_data()
{
    QTest::addColumn<QString>("name");        // in a fresh folder; empty: the folder itself
    QTest::addColumn<QByteArray>("bytes");    // written unless null
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("because");

    QTest::newRow("text file keeps commas") << "5-A.txt" << QByteArray("Yılmaz, Ayşe\nKaya, Ali\n")
                                            << names({"Yılmaz, Ayşe", "Kaya, Ali"}) << "";
    // The capital extension selects CSV. With one comma and one semicolon on the first line, the
    // semicolon separates and the comma stays in the name.
    QTest::newRow("csv file takes the first column") << "5-A.CSV" << QByteArray("Yılmaz, Ayşe;5-A\nKaya, Ali;5-A\n")
                                                     << names({"Yılmaz, Ayşe", "Kaya, Ali"}) << "";
    QTest::newRow("no extension is text") << "adlar" << QByteArray("Ali,5\n") << names({"Ali,5"}) << "";
    QTest::newRow("missing") << "yok.txt" << QByteArray() << QStringList() << "yok.txt\" bulunamadı";
    // The file name itself contains an escape byte, which the refusal has to show written out.
    QTest::newRow("missing, name escaped") << "y\x1bok.txt" << QByteArray() << QStringList() << "y\\x1bok.txt\" bulunamadı";
    QTest::newRow("directory") << "" << QByteArray() << QStringList() << "bir klasör; ad listesi bir dosya olmalı";
    // The file is nothing but line breaks, so parsing it would report an empty list. The size
    // message shows that the limit comes first.
    QTest::newRow("too large") << "büyük.txt" << QByteArray(classlist::kMaxFileBytes + 1, '\n') << QStringList()
                               << "çok büyük (4,0 MB); en çok 4,0 MB";
    // A refusal from parsing reaches the caller with the file's name put in front.
    QTest::newRow("refusal names the file") << "boş.csv" << QByteArray("\n") << QStringList()
                                            << "boş.csv\": Ad listesi boş";
}

void TestClassList::load()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(QString, because);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
    // Tests for null, not for empty: a null array means that no file is created, which the
    // missing-file and folder rows depend on.
    if (!bytes.isNull())
        QVERIFY(testfiles::writeAll(path, bytes));

    const Result<QStringList> loaded = classlist::load(path);
    if (expected.isEmpty()) {
        QVERIFY(!loaded);
        QVERIFY2(loaded.error().contains(because), qPrintable(loaded.error()));
        QVERIFY2(!loaded.error().contains(QChar(0x1b)), "the refusal must not echo control characters");
    } else {
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(*loaded, expected);
    }
}

// A named pipe is refused before it is opened: opening it would wait for a writer forever.
void TestClassList::loadFifo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The .txt ending leaves the kind of file as the sole reason for the refusal.
    const QString path = dir.filePath(QStringLiteral("boru.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const Result<QStringList> loaded = classlist::load(path);
    QVERIFY(!loaded);
    QVERIFY2(loaded.error().contains(QStringLiteral("sıradan bir dosya değil")), qPrintable(loaded.error()));
}

// Runs without an application object, so parsing and loading have to work without one.
QTEST_APPLESS_MAIN(TestClassList)

#include "tst_classlist.moc"
