/*
 * Changes a finished PDF by appending an incremental update: new object versions, a
 * cross-reference section for them and a trailer whose /Prev points at the section before, while
 * the bytes already there stay as they are. Both public functions first walk startxref, the
 * cross-reference tables and the catalog with Reader, and return a structure error for anything
 * outside the syntax it knows. setPrintScalingNone then extends the byte array with a new catalog,
 * whereas writeCopies streams the file and additional page objects to a device. Each object's
 * offset is taken just before it is added, for the table that follows.
 */
#include "pdfupdate.h"

#include <QIODevice>
#include <QList>
#include <QPair>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace pdfupdate {

namespace {

bool isWhite(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
// strchr also finds the terminating null of its list, so without the first test a null byte would
// count as a delimiter as well as white space.
bool isDelimiter(char c) { return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Values stay unparsed: for /Kids [1 0 R] the value is the text "[1 0 R]". Callers parse the ones
// they need and copy others into new objects unchanged.
struct DictEntry
{
    QByteArray key;     // without the slash
    QByteArray value;   // the value's bytes as written
};

struct Dictionary
{
    QList<DictEntry> entries;
    // Both are positions in the whole buffer the Reader walks, not relative to the dictionary:
    // "<</A 1>>" at position 0 gives 2 and 6. setPrintScalingNone uses them to copy the catalog's
    // contents verbatim.
    qsizetype innerBegin = 0;   // the bytes between << and >>
    qsizetype innerEnd = 0;
};

// Just enough of the PDF object syntax to walk the cross-reference table, the trailer and the
// catalog: every function gives nothing (or false) on anything it does not recognise.
class Reader
{
public:
    Reader(const QByteArray &data, qsizetype pos) : m_data(data), m_pos(pos) {}

    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }

    // Comments count as white space and run to the line end, which the outer loop then skips.
    // Literal strings are scanned without this function, because a % inside them is an ordinary
    // character.
    void skipSpace()
    {
        while (m_pos < m_data.size()) {
            const char c = m_data.at(m_pos);
            if (isWhite(c)) {
                ++m_pos;
            } else if (c == '%') {
                while (m_pos < m_data.size() && m_data.at(m_pos) != '\n' && m_data.at(m_pos) != '\r')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // Matches a whole token only: "R" is found in "R]" but not in "RG", and "obj" may be followed
    // directly by "<<". On failure the position has moved past white space at most.
    bool keyword(const char *word)
    {
        skipSpace();
        const qsizetype n = qsizetype(std::strlen(word));
        if (m_data.mid(m_pos, n) != word)
            return false;
        if (m_pos + n < m_data.size() && !isWhite(m_data.at(m_pos + n)) && !isDelimiter(m_data.at(m_pos + n)))
            return false;
        m_pos += n;
        return true;
    }

    // Unsigned whole numbers only. The scan stops after 18 digits, which fit in 64 bits; a longer
    // number then has a digit where white space or a delimiter is required and is refused. "3.14"
    // and "-5" give nothing too, with the position left on their first character for directObject.
    std::optional<qint64> integer()
    {
        skipSpace();
        qsizetype end = m_pos;
        while (end < m_data.size() && isDigit(m_data.at(end)) && end - m_pos < 18)
            ++end;
        if (end == m_pos || (end < m_data.size() && !isWhite(m_data.at(end)) && !isDelimiter(m_data.at(end))))
            return std::nullopt;
        const qint64 value = m_data.mid(m_pos, end - m_pos).toLongLong();
        m_pos = end;
        return value;
    }

    std::optional<QByteArray> name()
    {
        skipSpace();
        if (m_pos >= m_data.size() || m_data.at(m_pos) != '/')
            return std::nullopt;
        const qsizetype start = ++m_pos;
        while (m_pos < m_data.size() && !isWhite(m_data.at(m_pos)) && !isDelimiter(m_data.at(m_pos)))
            ++m_pos;
        return m_data.mid(start, m_pos - start);
    }

    // One value, where an indirect reference "n g R" counts as one value.
    bool value(int depth = 0)
    {
        // An integer may be the start of a reference, which takes two more tokens to tell. In "[1
        // 2 3]" the 1 is followed by 2 but not by R, so the position goes back to just after the 1
        // and 2 is read as the next value.
        if (integer()) {
            const qsizetype afterNumber = m_pos;
            if (!integer() || !keyword("R"))
                m_pos = afterNumber;
            return true;
        }
        return directObject(depth);
    }

    // A dictionary; entries keep their values' bytes.
    std::optional<Dictionary> dictionary(int depth = 0)
    {
        skipSpace();
        if (m_data.mid(m_pos, 2) != "<<")
            return std::nullopt;
        m_pos += 2;
        Dictionary result;
        result.innerBegin = m_pos;
        for (;;) {
            skipSpace();
            if (m_pos >= m_data.size())
                return std::nullopt;
            if (m_data.mid(m_pos, 2) == ">>") {
                result.innerEnd = m_pos;
                m_pos += 2;
                return result;
            }
            const std::optional<QByteArray> key = name();
            if (!key)
                return std::nullopt;
            skipSpace();
            const qsizetype start = m_pos;
            if (!value(depth + 1))
                return std::nullopt;
            result.entries.append(DictEntry{*key, m_data.mid(start, m_pos - start).trimmed()});
        }
    }

private:
    bool directObject(int depth)
    {
        // depth grows by one with each nested dictionary or array; the limit bounds the recursion
        // through value() and dictionary() on deeply nested input.
        if (depth > 64 || m_pos >= m_data.size())
            return false;
        const char c = m_data.at(m_pos);
        if (c == '<' && m_data.mid(m_pos, 2) == "<<")
            return dictionary(depth).has_value();
        if (c == '<') {
            for (++m_pos; m_pos < m_data.size(); ++m_pos) {
                const char h = m_data.at(m_pos);
                if (h == '>') {
                    ++m_pos;
                    return true;
                }
                if (!isWhite(h) && !std::isxdigit(static_cast<unsigned char>(h)))
                    return false;
            }
            return false;
        }
        if (c == '(') {
            // Parentheses may nest unescaped: "(a(b)c)" counts 1, 2, 1, 0 and ends at the last
            // one. A backslash skips the character after it, so an escaped parenthesis does not
            // close the string.
            int nesting = 0;
            for (; m_pos < m_data.size(); ++m_pos) {
                const char s = m_data.at(m_pos);
                if (s == '\\')
                    ++m_pos;
                else if (s == '(')
                    ++nesting;
                else if (s == ')' && --nesting == 0) {
                    ++m_pos;
                    return true;
                }
            }
            return false;
        }
        if (c == '[') {
            ++m_pos;
            for (;;) {
                skipSpace();
                if (m_pos >= m_data.size())
                    return false;
                if (m_data.at(m_pos) == ']') {
                    ++m_pos;
                    return true;
                }
                if (!value(depth + 1))
                    return false;
            }
        }
        if (c == '/')
            return name().has_value();
        // A number or one of true, false, null.
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && !isWhite(m_data.at(m_pos)) && !isDelimiter(m_data.at(m_pos)))
            ++m_pos;
        const QByteArray token = m_data.mid(start, m_pos - start);
        if (token == "true" || token == "false" || token == "null")
            return true;
        bool ok = false;
        token.toDouble(&ok);
        return ok;
    }

    const QByteArray &m_data;
    qsizetype m_pos;
};

// The first entry with the key, compared as written, or null without one. The pointer goes into
// the list, so it is valid only while that list exists unchanged.
const DictEntry *findEntry(const QList<DictEntry> &entries, const char *key)
{
    for (const DictEntry &e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

struct Reference
{
    qint64 number = 0;
    qint64 generation = 0;
};

// "n g R" into its two numbers.
std::optional<Reference> parseReference(const QByteArray &text)
{
    Reader reader(text, 0);
    const std::optional<qint64> number = reader.integer();
    const std::optional<qint64> generation = number ? reader.integer() : std::nullopt;
    if (!generation || !reader.keyword("R"))
        return std::nullopt;
    reader.skipSpace();
    if (reader.pos() != text.size())
        return std::nullopt;
    return Reference{*number, *generation};
}

struct XrefEntry
{
    qint64 offset = 0;
    qint64 generation = 0;
    // Free entries are kept too, with false here: an object freed by a newer section must hide the
    // place an older one gave it.
    bool inUse = false;
};

// Why a file's structure was not understood: a few words for the message, never shown alone.
using Why = Failure;

// The cross-reference sections of a file, newest first along the /Prev chain, merged: each
// object as its newest section places it.
struct CrossReferences
{
    std::map<qint64, XrefEntry> entries;
    QList<DictEntry> trailer;   // the newest trailer
    qint64 lastSection = 0;     // where the newest section starts
    qint64 size = 0;            // the newest /Size
    Reference root;
};

// One classic section at offset: its entries (kept where a newer section has none) and trailer.
Result<QList<DictEntry>> readSection(const QByteArray &pdf, qint64 offset, std::map<qint64, XrefEntry> &entries)
{
    Reader reader(pdf, offset);
    if (!reader.keyword("xref"))
        return Why{"çapraz başvuru tablosu yok"};
    for (;;) {
        const qsizetype save = reader.pos();
        if (reader.keyword("trailer"))
            break;
        reader.seek(save);
        const std::optional<qint64> first = reader.integer();
        const std::optional<qint64> count = first ? reader.integer() : std::nullopt;
        if (!count || *count < 0 || *count > 10'000'000)
            return Why{"çapraz başvuru tablosu okunamadı"};
        for (qint64 i = 0; i < *count; ++i) {
            const std::optional<qint64> entryOffset = reader.integer();
            const std::optional<qint64> generation = entryOffset ? reader.integer() : std::nullopt;
            if (!generation)
                return Why{"çapraz başvuru kaydı okunamadı"};
            XrefEntry entry{*entryOffset, *generation, false};
            if (reader.keyword("n"))
                entry.inUse = true;
            else if (!reader.keyword("f"))
                return Why{"çapraz başvuru kaydı okunamadı"};
            // try_emplace leaves an existing entry alone, and sections arrive newest first, so the
            // newest placement of an object wins. A subsection headed "5 2" gives objects 5 and 6.
            entries.try_emplace(*first + i, entry);
        }
    }
    const std::optional<Dictionary> trailer = reader.dictionary();
    if (!trailer)
        return Why{"trailer sözlüğü okunamadı"};
    return trailer->entries;
}

Result<CrossReferences> readCrossReferences(const QByteArray &pdf)
{
    // The last startxref, near the end as the file's last section has it.
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (startxrefAt < 0 || pdf.size() - startxrefAt > 1024)
        return Why{"startxref yok"};
    Reader tail(pdf, startxrefAt + qsizetype(std::strlen("startxref")));
    const std::optional<qint64> startxref = tail.integer();
    if (!startxref)
        return Why{"startxref değeri okunamadı"};
    // "%%EOF" reads like a comment to the reader, so compare the bytes themselves.
    qsizetype eof = tail.pos();
    while (eof < pdf.size() && isWhite(pdf.at(eof)))
        ++eof;
    if (pdf.mid(eof, 5) != "%%EOF")
        return Why{"%%EOF yok"};

    CrossReferences result;
    result.lastSection = *startxref;
    // Each section's /Prev points at an older one, always further towards the start.
    qint64 limit = startxrefAt;
    for (std::optional<qint64> section = startxref; section;) {
        // The bound falls with each step, so a /Prev that points at its own section or further on
        // is refused and the walk must end: after a section at 9000, /Prev 4000 is accepted, 9000
        // is not.
        if (*section <= 0 || *section >= limit)
            return Why{"startxref dosyanın dışını gösteriyor"};
        Result<QList<DictEntry>> trailer = readSection(pdf, *section, result.entries);
        if (!trailer)
            return Why{trailer.error()};
        if (findEntry(*trailer, "Encrypt"))
            return Why{"dosya şifreli"};
        if (result.trailer.isEmpty())
            result.trailer = *trailer;
        limit = *section;
        section.reset();
        if (const DictEntry *previous = findEntry(*trailer, "Prev")) {
            bool ok = false;
            section = previous->value.toLongLong(&ok);
            if (!ok)
                return Why{"/Prev okunamadı"};
        }
    }
    const DictEntry *size = findEntry(result.trailer, "Size");
    const DictEntry *root = findEntry(result.trailer, "Root");
    if (!size || !root)
        return Why{"trailer'da /Size ya da /Root yok"};
    bool sizeOk = false;
    result.size = size->value.toLongLong(&sizeOk);
    const std::optional<Reference> rootReference = parseReference(root->value);
    if (!sizeOk || !rootReference || rootReference->number <= 0 || rootReference->number >= result.size)
        return Why{"/Root ya da /Size geçersiz"};
    result.root = *rootReference;
    return result;
}

// The dictionary of the object a reference names, where the table places it.
Result<Dictionary> readObject(const QByteArray &pdf, const CrossReferences &xref, const Reference &reference,
                              const char *what)
{
    // The table's entry has to match the reference and lie before the newest section. The header
    // found at the offset is then compared as well, so a table pointing at the wrong place is
    // noticed.
    const auto it = xref.entries.find(reference.number);
    if (it == xref.entries.end() || !it->second.inUse || it->second.generation != reference.generation
        || it->second.offset <= 0 || it->second.offset >= xref.lastSection)
        return Why{QStringLiteral("%1 tabloda yok").arg(QString::fromUtf8(what))};
    Reader object(pdf, it->second.offset);
    const std::optional<qint64> number = object.integer();
    const std::optional<qint64> generation = number ? object.integer() : std::nullopt;
    if (!generation || *number != reference.number || *generation != reference.generation || !object.keyword("obj"))
        return Why{QStringLiteral("%1 tablonun gösterdiği yerde değil").arg(QString::fromUtf8(what))};
    std::optional<Dictionary> dictionary = object.dictionary();
    // endobj has to follow the dictionary directly, so a stream object, which has the stream
    // keyword there, is refused.
    if (!dictionary || !object.keyword("endobj"))
        return Why{QStringLiteral("%1 okunamadı").arg(QString::fromUtf8(what))};
    return *dictionary;
}

Result<Dictionary> readCatalog(const QByteArray &pdf, const CrossReferences &xref)
{
    Result<Dictionary> catalog = readObject(pdf, xref, xref.root, "katalog nesnesi");
    if (!catalog)
        return catalog;
    const DictEntry *type = findEntry(catalog->entries, "Type");
    if (!type || type->value != "/Catalog")
        return Why{"kök nesne bir katalog değil"};
    return catalog;
}

// The entries of a dictionary, written again, without the named keys.
QByteArray entriesWithout(const QList<DictEntry> &entries, std::initializer_list<const char *> dropped)
{
    QByteArray text;
    for (const DictEntry &entry : entries) {
        if (std::any_of(dropped.begin(), dropped.end(), [&](const char *key) { return entry.key == key; }))
            continue;
        // Each entry ends its own line, so a caller can put ">>" or a further key straight after
        // the result, even when it is empty.
        text += '/' + entry.key + ' ' + entry.value + '\n';
    }
    return text;
}

QByteArray referenceText(qint64 number, qint64 generation = 0)
{
    return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " R";
}

// One cross-reference entry: exactly 20 bytes, its line end included.
QByteArray xrefEntry(qint64 offset, qint64 generation)
{
    // Ten digits, a blank, five digits and the four bytes of blank, n, blank and line feed make
    // 20: offset 1234 with generation 0 starts "0000001234 00000 n".
    return QByteArray::number(offset).rightJustified(10, '0') + ' '
           + QByteArray::number(generation).rightJustified(5, '0') + " n \n";
}

// The trailer of an update: the newest trailer's identity, the new size and the section before.
QByteArray updateTrailer(const CrossReferences &xref, qint64 size, qint64 sectionOffset)
{
    QByteArray text =
        "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + findEntry(xref.trailer, "Root")->value;
    if (const DictEntry *info = findEntry(xref.trailer, "Info"))
        text += " /Info " + info->value;
    if (const DictEntry *id = findEntry(xref.trailer, "ID"))
        text += " /ID " + id->value;
    // /Prev links to the section that was newest until now, which keeps the objects that are not
    // rewritten reachable; startxref names the new section as the place to begin.
    return text + " /Prev " + QByteArray::number(xref.lastSection) + " >>\nstartxref\n"
           + QByteArray::number(sectionOffset) + "\n%%EOF\n";
}

// The references of an array of them, "[1 0 R 2 0 R]".
std::optional<QList<Reference>> parseReferences(const QByteArray &text)
{
    Reader reader(text, 0);
    reader.skipSpace();
    if (!text.startsWith('['))
        return std::nullopt;
    reader.seek(1);
    QList<Reference> references;
    for (;;) {
        reader.skipSpace();
        // An empty array gives an empty list, which writeCopies refuses; without a closing bracket
        // integer() finds nothing at the end of the text and the loop stops there.
        if (reader.pos() < text.size() && text.at(reader.pos()) == ']')
            return references;
        const std::optional<qint64> number = reader.integer();
        const std::optional<qint64> generation = number ? reader.integer() : std::nullopt;
        if (!generation || !reader.keyword("R"))
            return std::nullopt;
        references.append(Reference{*number, *generation});
    }
}

// Writes through a device, counting the bytes, and remembers the first failed write.
class CountingWriter
{
public:
    // start is the position of the first byte written; writeCopies passes 0 and writes the whole
    // PDF first, so position() equals the offset in the resulting file.
    CountingWriter(QIODevice &out, qint64 start) : m_out(out), m_position(start) {}

    void write(const QByteArray &bytes)
    {
        // After the first failure further writes do nothing, so callers may keep writing and test
        // failed() once at the end. A short write counts as a failure.
        if (m_failed)
            return;
        if (m_out.write(bytes) != bytes.size())
            m_failed = true;
        m_position += bytes.size();
    }
    qint64 position() const { return m_position; }
    bool failed() const { return m_failed; }

private:
    QIODevice &m_out;
    qint64 m_position;
    bool m_failed = false;
};

Failure structureError(const QString &why, const char *purpose)
{
    return fail(QStringLiteral("PDF dosyasının yapısı beklenen gibi değil (%1); %2.")
                    .arg(why, QString::fromUtf8(purpose)));
}

} // namespace

// Appends the catalog once more under its own number and generation, with /PrintScaling /None
// added, which asks viewers not to scale pages when printing. The update is built apart and joined
// to pdf only at the end: on failure pdf is unchanged, and the positions found by readCatalog hold
// while the old contents are copied.
Status setPrintScalingNone(QByteArray &pdf)
{
    constexpr const char *purpose = "yazdırma ölçeği ayarlanamadı";
    const Result<CrossReferences> xref = readCrossReferences(pdf);
    if (!xref)
        return structureError(xref.error(), purpose);
    const Result<Dictionary> catalogDictionary = readCatalog(pdf, *xref);
    if (!catalogDictionary)
        return structureError(catalogDictionary.error(), purpose);
    if (findEntry(catalogDictionary->entries, "ViewerPreferences"))
        return structureError(QStringLiteral("katalogda zaten görüntüleyici tercihleri var"), purpose);
    const qint64 rootNumber = xref->root.number;
    const qint64 rootGeneration = xref->root.generation;

    QByteArray update;
    // The new object must start on a line of its own. This byte counts in the offsets: a
    // 10000-byte file without a final line end puts the catalog at 10001, one with it at 10000.
    if (!pdf.endsWith('\n') && !pdf.endsWith('\r'))
        update += '\n';
    const qint64 catalogOffset = pdf.size() + update.size();
    update += QByteArray::number(rootNumber) + ' ' + QByteArray::number(rootGeneration) + " obj\n<<";
    update += pdf.mid(catalogDictionary->innerBegin, catalogDictionary->innerEnd - catalogDictionary->innerBegin)
                  .trimmed();
    update += "\n/ViewerPreferences << /PrintScaling /None >>\n>>\nendobj\n";
    const qint64 newXrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(rootNumber) + " 1\n" + xrefEntry(catalogOffset, rootGeneration);
    update += updateTrailer(*xref, xref->size, newXrefOffset);
    pdf += update;
    return {};
}

// Writes pdf unchanged and, for more than one copy, an update after it that extends the page tree.
// The structure checks come before the first write, even for one copy, so a refused file leaves
// the device untouched.
Status writeCopies(const QByteArray &pdf, int copies, QIODevice &out)
{
    constexpr const char *purpose = "kopyalar eklenemedi";
    if (copies < 1)
        return fail(QStringLiteral("Kopya sayısı en az 1 olmalı."));
    const Result<CrossReferences> xref = readCrossReferences(pdf);
    if (!xref)
        return structureError(xref.error(), purpose);
    const Result<Dictionary> catalog = readCatalog(pdf, *xref);
    if (!catalog)
        return structureError(catalog.error(), purpose);
    const DictEntry *pagesEntry = findEntry(catalog->entries, "Pages");
    const std::optional<Reference> pagesReference = pagesEntry ? parseReference(pagesEntry->value) : std::nullopt;
    if (!pagesReference)
        return structureError(QStringLiteral("katalogda /Pages yok"), purpose);
    const Result<Dictionary> pages = readObject(pdf, *xref, *pagesReference, "sayfa ağacı");
    if (!pages)
        return structureError(pages.error(), purpose);
    const DictEntry *kidsEntry = findEntry(pages->entries, "Kids");
    const DictEntry *countEntry = findEntry(pages->entries, "Count");
    const std::optional<QList<Reference>> kids = kidsEntry ? parseReferences(kidsEntry->value) : std::nullopt;
    // /Count is the number of pages below the node; when it equals the number of kids, each kid
    // should be a single page, which the /Type test below confirms. Three kids need the value "3"
    // literally.
    if (!kids || kids->isEmpty() || !countEntry || countEntry->value != QByteArray::number(kids->size()))
        return structureError(QStringLiteral("sayfa ağacının /Kids ya da /Count değeri beklenen gibi değil"), purpose);

    // A copy of a page is a new page object with the page's own entries: its content stream and
    // resources are shared, so a copy costs a few hundred bytes. Its annotations are left out (an
    // annotation belongs to one page only; paper needs none).
    QList<QByteArray> pageEntries;
    for (const Reference &kid : *kids) {
        const Result<Dictionary> page = readObject(pdf, *xref, kid, "sayfa nesnesi");
        if (!page)
            return structureError(page.error(), purpose);
        const DictEntry *type = findEntry(page->entries, "Type");
        if (!type || type->value != "/Page")
            return structureError(QStringLiteral("sayfa ağacı tek düzeyli değil"), purpose);
        // /Type and /Parent are dropped because the new object writes its own, and a key may
        // appear only once in a dictionary.
        pageEntries.append(entriesWithout(page->entries, {"Type", "Parent", "Annots"}));
    }

    CountingWriter writer(out, 0);
    writer.write(pdf);
    if (copies > 1) {
        if (!pdf.endsWith('\n') && !pdf.endsWith('\r'))
            writer.write("\n");
        // The update: for every copy after the first a page tree node holding its pages, then
        // the root node again, holding the first copy's pages and those nodes.
        const qint64 perCopy = kids->size() + 1;
        // /Size is one above the highest object number, so numbering from it takes no number in
        // use. With /Size 20, three pages and three copies, perCopy is 4 and added is 8: nodes 20
        // and 24, pages 21 to 23 and 25 to 27.
        const qint64 firstNew = xref->size;
        const qint64 added = perCopy * (copies - 1);
        std::vector<qint64> offsets;
        offsets.reserve(std::size_t(added));
        const QByteArray parentOfNodes = referenceText(pagesReference->number, pagesReference->generation);
        // Drops the closing bracket so that nodes can be added to the original kids; the bracket
        // is put back when the root is written. With nodes 20 and 24 the list ends "20 0 R 24 0 R
        // ]".
        QByteArray rootKids = kidsEntry->value.trimmed().chopped(1);
        for (int copy = 1; copy < copies && !writer.failed(); ++copy) {
            const qint64 node = firstNew + perCopy * (copy - 1);
            rootKids += ' ' + referenceText(node);
            // Pushed in ascending object number without gaps, so the offset at index k belongs to
            // object firstNew + k; the single subsection for the new objects depends on that
            // order.
            offsets.push_back(writer.position());
            QByteArray text =
                QByteArray::number(node) + " 0 obj\n<< /Type /Pages /Parent " + parentOfNodes + " /Kids [";
            for (qint64 i = 1; i < perCopy; ++i)
                text += ' ' + referenceText(node + i);
            text += " ] /Count " + QByteArray::number(kids->size()) + " >>\nendobj\n";
            writer.write(text);
            for (qint64 i = 1; i < perCopy; ++i) {
                offsets.push_back(writer.position());
                writer.write(QByteArray::number(node + i) + " 0 obj\n<< /Type /Page /Parent " + referenceText(node)
                             + '\n' + pageEntries.at(i - 1) + ">>\nendobj\n");
            }
        }
        // The root is rewritten under its old number, so existing /Parent references still hold.
        // Its other entries are kept, since pages can inherit /MediaBox and /Resources through the
        // tree. /Count covers all copies: three pages times three copies gives 9.
        const qint64 rootOffset = writer.position();
        writer.write(QByteArray::number(pagesReference->number) + ' ' + QByteArray::number(pagesReference->generation)
                     + " obj\n<<\n" + entriesWithout(pages->entries, {"Kids", "Count"}) + "/Kids " + rootKids
                     + " ]\n/Count " + QByteArray::number(kids->size() * qint64(copies)) + "\n>>\nendobj\n");
        const qint64 section = writer.position();
        // The page tree's root is always an older object than the new ones: ascending order.
        writer.write("xref\n" + QByteArray::number(pagesReference->number) + " 1\n"
                     + xrefEntry(rootOffset, pagesReference->generation) + QByteArray::number(firstNew) + ' '
                     + QByteArray::number(added) + '\n');
        QByteArray entries;
        for (const qint64 offset : offsets) {
            entries += xrefEntry(offset, 0);
            // Entries are 20 bytes, so a block goes out after 3277 of them (65540 bytes); this
            // limits both the memory held and the number of device writes.
            if (entries.size() >= 64 * 1024) {
                writer.write(entries);
                entries.clear();
            }
        }
        writer.write(entries);
        writer.write(updateTrailer(*xref, firstNew + added, section));
    }
    if (writer.failed())
        return fail(QStringLiteral("PDF dosyası yazılamadı."));
    return {};
}

} // namespace pdfupdate
