/*
 * Turns a class list, plain text or CSV, into names in file order, or into a Turkish message that
 * says what is wrong and, where it can, on which line. load() screens the path and reads a bounded
 * number of bytes; parse() checks the size, decodes the bytes and hands the text to the parser for
 * the format. Both parsers pass one candidate per line or record to Names, which drops blanks and
 * a leading column title and checks the rest. The first failure ends the run, so a caller never
 * gets part of a list.
 */
#include "classlist.h"

#include "safetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace classlist {

namespace {

// Fixed rather than taken from the system, so that numbers in messages and the case folding of
// titles do not change with the user's settings.
const QLocale &turkish()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

// One decimal, with the Turkish decimal comma: 1572864 bytes give "1,5".
QString sizeInMb(qint64 bytes) { return turkish().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1); }

QString quotedPath(const QString &path) { return safetext::quoted(QDir::toNativeSeparators(path)); }

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// One line break: LF, CRLF, or a lone CR (old Mac spreadsheets end lines so).
void skipLineBreak(const QString &text, qsizetype &i, int &line)
{
    // Needs i on a break character; leaves it on the first character of the next line. In "a\r\nb"
    // i goes from 1 to 3 while line rises by one, not two.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    ++i;
    ++line;
}

// Turkish spreadsheet programs save "CSV" and "Metin" in Windows-1254 or UTF-16 unless asked
// for UTF-8, and a workbook is easily picked by mistake: each gets a message that says what to do.
Result<QString> decoded(const QByteArray &bytes)
{
    const QString saveAsUtf8 = QStringLiteral("Ad listesini UTF-8 olarak kaydedin (ör. \"CSV UTF-8\" ya da "
                                              "\"Metin (UTF-8)\").");
    // Tested before decoding: neither byte pair is valid UTF-8, so such a file would otherwise be
    // reported as a bad first line instead of by its encoding.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return fail(QStringLiteral("Dosya UTF-16 ile yazılmış. ") + saveAsUtf8);
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"))
        return fail(QStringLiteral("Bu bir çalışma kitabı (ör. .xlsx, .xls, .ods), ad listesi değil. Adları "
                                   "CSV ya da düz metin olarak kaydedin."));

    // The decoder drops a leading BOM.
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = whole(bytes);
    if (!whole.hasError())
        return text;
    // Only a failed decode gets here: the bytes are decoded again line by line just to find the
    // number of the first bad line. Cutting at CR and LF bytes is sound because no multi-byte
    // UTF-8 character contains them.
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString part = decoder(QByteArrayView(bytes).sliced(start, end - start));
        if (decoder.hasError())
            break;
        // CRLF counts as one break, as in skipLineBreak(), so line numbers agree between decoding
        // and parsing errors.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
        ++line;
    }
    return fail(QStringLiteral("%1. satır geçerli bir UTF-8 metni değil. ").arg(line) + saveAsUtf8);
}

// Collects the names, checking each against the limits.
class Names
{
public:
    // Takes one cell: skipped when blank or when it is the first one and a column title.
    Status add(const QString &cell, int line)
    {
        // Composing first makes a letter typed as "g" plus a combining breve a single "ğ", so that
        // it counts once towards the length and fold() can find it.
        QString name = cell.trimmed().normalized(QString::NormalizationForm_C);
        if (name.isEmpty())
            return {};
        // Blank cells have returned already, so empty lines above the title do not use up its
        // chance. After the first non-blank cell a title word such as "Ad" is kept as a name.
        const bool first = !m_seenFirst;
        m_seenFirst = true;
        if (first && isColumnTitle(name)) {
            m_skippedTitle = true;
            return {};
        }
        // Counts code points, not UTF-16 units: a character outside the basic plane takes two
        // units, and leaving out its low surrogate makes it one.
        const qsizetype length = name.size() - std::count_if(name.begin(), name.end(), [](QChar c) {
            return c.isLowSurrogate();
        });
        if (length > kMaxNameLength)
            return fail(QStringLiteral("%1. satırdaki ad çok uzun (%2 karakter); bir ad en çok %3 karakter "
                                       "olabilir.")
                            .arg(line)
                            .arg(length)
                            .arg(kMaxNameLength));
        // Line breaks and tabs are tested ahead of the general check, so that they get a message
        // telling the user what to change. Breaks and tabs at either end were trimmed off above;
        // only those inside the name count.
        for (QChar c : name) {
            if (c == u'\n')
                return fail(QStringLiteral("%1. satırdaki ad tırnak içinde birden çok satıra bölünmüş; bir ad "
                                           "tek satır olmalı.")
                                .arg(line));
            if (c == u'\t')
                return fail(QStringLiteral("%1. satırdaki adda bir sekme karakteri var. Sekmeyle ayrılmış bir "
                                           "tabloysa CSV olarak kaydedin (adlar ilk sütunda).")
                                .arg(line));
            // What a message would have to escape is what a printed name must not hold: control
            // characters, and the separators and direction marks that break or turn a line.
            if (const QString shown = safetext::escaped(QString(c)); shown != c)
                return fail(QStringLiteral("%1. satırdaki adda bir denetim karakteri var (%2); adlar yalnız "
                                           "yazılabilir karakterlerden oluşabilir.")
                                .arg(line)
                                .arg(shown));
        }
        // Tested before appending, so exactly kMaxNames names pass and the next one fails. Blanks
        // and the title do not count.
        if (m_names.size() == kMaxNames)
            return fail(QStringLiteral("Ad listesinde %1 addan fazlası var (%2. satırda %3. ad); her ad bir "
                                       "sayfa olduğundan en çok %1 ad okunabilir.")
                            .arg(kMaxNames)
                            .arg(line)
                            .arg(kMaxNames + 1));
        // Duplicates stay: two pupils with the same name give two entries.
        m_names.append(std::move(name));
        return {};
    }

    // Call once, after the last add(): it moves the list out. An empty list is an error, worded by
    // whether a title was seen.
    Result<QStringList> take()
    {
        if (m_names.isEmpty())
            return fail(m_skippedTitle ? QStringLiteral("Ad listesi boş: dosyada yalnız sütun başlığı var.")
                                       : QStringLiteral("Ad listesi boş: dosyada hiç ad yok."));
        return std::move(m_names);
    }

private:
    QStringList m_names;
    bool m_seenFirst = false;
    bool m_skippedTitle = false;
};

// The whole line is the name, so "Yılmaz, Ayşe" stays one name here and quotes have no special
// meaning.
Result<QStringList> parseText(const QString &text)
{
    Names names;
    int line = 1;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && !isLineBreak(text[i]))
            ++i;
        if (const Status s = names.add(text.mid(start, i - start), line); !s)
            return fail(s.error());
        if (i < text.size())
            skipLineBreak(text, i, line);
    }
    return names.take();
}

// The cell separator, from the first non-blank line's "," and ";" outside quotes; a null QChar
// when it has neither.
QChar csvSeparator(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i].isSpace()))
        ++i;
    // The skip above may have run past indentation; this goes back to the start of that line. In
    // "\n\n  Ad;No" i reaches 4 and returns to 2.
    while (i > 0 && !isLineBreak(text[i - 1]))
        --i;
    int commas = 0, semicolons = 0;
    bool quoted = false;
    // A doubled quote flips the flag twice and so leaves it unchanged. A break inside quotes does
    // not end the scan, since the record goes on.
    for (; i < text.size() && (quoted || !isLineBreak(text[i])); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (!quoted && text[i] == u',')
            ++commas;
        else if (!quoted && text[i] == u';')
            ++semicolons;
    }
    // A name may hold a comma ("Yılmaz, Ayşe;5-A"), never the other way round: a tie goes to ";".
    if (semicolons > 0 && semicolons >= commas)
        return u';';
    // "Ayşe,5-A,12" has two commas and no semicolon, so "," is chosen. With neither, each unquoted
    // line is a single cell.
    return commas > 0 ? QChar(u',') : QChar();
}

// Leaves out line breaks, unlike isSpace(), so that skipping blanks around a quoted cell cannot
// run into the next record.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

Result<QStringList> parseCsv(const QString &text)
{
    const QChar separator = csvSeparator(text);
    // Without this flag a null character in the text would equal the null separator and end a
    // cell.
    const bool hasSeparator = !separator.isNull();
    auto endsCell = [&](QChar c) { return isLineBreak(c) || (hasSeparator && c == separator); };

    Names names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        // Quoted cells can move line forward; errors about the name should give the line where its
        // record starts.
        const int recordLine = line;
        QString first;
        // One pass per cell. Only cell 0 is kept, but later cells are still parsed in full,
        // because separators or breaks inside their quotes must not split the record.
        for (int cell = 0;; ++cell) {
            // j only looks ahead: if no quote follows the blanks, the cell is read from i as plain
            // text and add() trims it. A quote further into such a cell is an ordinary character.
            qsizetype j = i;
            while (j < n && isBlank(text[j]))
                ++j;
            if (j < n && text[j] == u'"') {
                const int openLine = line;
                QString value;
                i = j + 1;
                for (;;) {
                    if (i >= n)
                        return fail(QStringLiteral("%1. satırda açılan tırnak (\") dosyanın sonuna kadar "
                                                   "kapanmamış.")
                                        .arg(openLine));
                    const QChar c = text[i];
                    if (c == u'"') {
                        // A doubled quote stands for one: "Ali ""Can"" Er" in quotes yields Ali
                        // "Can" Er.
                        if (i + 1 < n && text[i + 1] == u'"') {
                            if (cell == 0)
                                value += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (isLineBreak(c)) {
                        // Every kind of break becomes '\n', the one character add() looks for to
                        // reject a name split over lines. In later cells the break is simply
                        // passed over.
                        if (cell == 0)
                            value += u'\n';
                        skipLineBreak(text, i, line);
                        continue;
                    }
                    if (cell == 0)
                        value += c;
                    ++i;
                }
                while (i < n && isBlank(text[i]))
                    ++i;
                if (i < n && !endsCell(text[i]))
                    return fail(QStringLiteral("%1. satırda kapanan tırnaktan sonra beklenmeyen bir metin var; "
                                               "tırnak içindeki bir tırnak iki kez yazılmalı (\"\").")
                                    .arg(line));
                if (cell == 0)
                    first = std::move(value);
            } else {
                const qsizetype start = i;
                while (i < n && !endsCell(text[i]))
                    ++i;
                if (cell == 0)
                    first = text.mid(start, i - start);
            }
            // Otherwise i is at a line break or the end of the text, and the record is complete.
            if (i < n && hasSeparator && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n)
            skipLineBreak(text, i, line);
        if (const Status s = names.add(first, recordLine); !s)
            return fail(s.error());
    }
    return names.take();
}

// Column titles, folded as by fold(): lower case, Turkish letters as their plain Latin ones,
// no spaces or punctuation.
const QSet<QString> &columnTitles()
{
    static const QSet<QString> titles{
        QStringLiteral("ad"),          QStringLiteral("adi"),          QStringLiteral("adsoyad"),
        QStringLiteral("adisoyadi"),   QStringLiteral("adsoyadi"),     QStringLiteral("adisoyad"),
        QStringLiteral("advesoyad"),   QStringLiteral("adivesoyadi"),  QStringLiteral("isim"),
        QStringLiteral("isimsoyisim"), QStringLiteral("isimsoyad"),    QStringLiteral("ogrenci"),
        QStringLiteral("ogrenciadi"),  QStringLiteral("ogrenciadsoyad"), QStringLiteral("ogrenciadisoyadi"),
        QStringLiteral("ogrencininadi"), QStringLiteral("ogrencininadisoyadi"), QStringLiteral("name"),
    };
    return titles;
}

// "Öğrencinin Adı Soyadı" becomes "ogrencininadisoyadi". An entry in columnTitles() must already
// have this form, or it can never match.
QString fold(const QString &text)
{
    // The two strings pair up by position, so they must keep equal length and order.
    static const QString from = QStringLiteral("ıöüşçğâîû");
    static const QString to = QStringLiteral("iouscgaiu");
    QString folded;
    for (QChar c : turkish().toLower(text)) {
        if (const qsizetype k = from.indexOf(c); k >= 0)
            c = to[k];
        if (!c.isSpace() && !c.isPunct())
            folded += c;
    }
    return folded;
}

} // namespace

// Goes by the suffix alone, in either case; the contents are not looked at, and every other name
// is read as plain text.
Format formatOf(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Text;
}

// The whole folded cell must match: "Ad-Soyad:" is a title, "Adile" is not.
bool isColumnTitle(const QString &cell) { return columnTitles().contains(fold(cell)); }

Result<QStringList> parse(const QByteArray &bytes, Format format)
{
    // Repeated here because parse() can be called with bytes that did not come through load().
    if (bytes.size() > kMaxFileBytes)
        return fail(QStringLiteral("Ad listesi çok büyük (%1 MB); en çok %2 MB okunabilir.")
                        .arg(sizeInMb(bytes.size()), sizeInMb(kMaxFileBytes)));
    const Result<QString> text = decoded(bytes);
    if (!text)
        return fail(text.error());
    return format == Format::Csv ? parseCsv(*text) : parseText(*text);
}

Result<QStringList> load(const QString &path)
{
    // Checked before opening: opening a FIFO for reading would block until a writer appears.
    const QFileInfo info(path);
    // QFileInfo follows symbolic links: a link to a regular file passes, and a dangling one is
    // reported as not found.
    if (!info.exists())
        return fail(QStringLiteral("Ad listesi %1 bulunamadı.").arg(quotedPath(path)));
    if (info.isDir())
        return fail(QStringLiteral("%1 bir klasör; ad listesi bir dosya olmalı.").arg(quotedPath(path)));
    if (!info.isFile())
        return fail(QStringLiteral("%1 sıradan bir dosya değil (ör. bir aygıt ya da adlandırılmış boru); ad "
                                   "listesi olarak okunamaz.")
                        .arg(quotedPath(path)));
    if (info.size() > kMaxFileBytes)
        return fail(QStringLiteral("Ad listesi %1 çok büyük (%2 MB); en çok %3 MB okunabilir.")
                        .arg(quotedPath(path), sizeInMb(info.size()), sizeInMb(kMaxFileBytes)));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(info.isReadable() ? QStringLiteral("Ad listesi %1 açılamadı.").arg(quotedPath(path))
                                      : QStringLiteral("Ad listesi %1 okunamıyor: okuma izni yok.").arg(quotedPath(path)));
    // The file may have grown since it was measured; never take in more than the limit allows.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    // read() returns what it got before an error, so without this test a partly read list could
    // pass as a complete one.
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Ad listesi %1 okunurken hata oluştu.").arg(quotedPath(path)));
    // The one byte asked for beyond the limit shows up here; a file of exactly kMaxFileBytes
    // passes.
    if (bytes.size() > kMaxFileBytes)
        return fail(QStringLiteral("Ad listesi %1 çok büyük; en çok %2 MB okunabilir.")
                        .arg(quotedPath(path), sizeInMb(kMaxFileBytes)));

    // Messages from parse() do not know the file, so the path is put in front. Passing both values
    // to one arg() call keeps a "%2" in the path from being replaced.
    Result<QStringList> names = parse(bytes, formatOf(path));
    if (!names)
        return fail(QStringLiteral("%1: %2").arg(quotedPath(path), names.error()));
    return names;
}

} // namespace classlist
