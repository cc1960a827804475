#include "pdfupdate.h"

#include <QList>
#include <QPair>

#include <cctype>
#include <cstring>
#include <map>
#include <optional>

namespace pdfupdate {

namespace {

bool isWhite(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isDelimiter(char c) { return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct DictEntry
{
    QByteArray key;     // without the slash
    QByteArray value;   // the value's bytes as written
};

struct Dictionary
{
    QList<DictEntry> entries;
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
    bool inUse = false;
};

Failure structureError(const char *what)
{
    return fail(QStringLiteral("PDF dosyasının yapısı beklenen gibi değil (%1); yazdırma ölçeği ayarlanamadı.")
                    .arg(QString::fromUtf8(what)));
}

} // namespace

Status setPrintScalingNone(QByteArray &pdf)
{
    // The last startxref, near the end as the file's last section has it.
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (startxrefAt < 0 || pdf.size() - startxrefAt > 1024)
        return structureError("startxref yok");
    Reader tail(pdf, startxrefAt + qsizetype(std::strlen("startxref")));
    const std::optional<qint64> startxref = tail.integer();
    if (!startxref)
        return structureError("startxref değeri okunamadı");
    const qint64 xrefOffset = *startxref;
    // "%%EOF" reads like a comment to the reader, so compare the bytes themselves.
    qsizetype eof = tail.pos();
    while (eof < pdf.size() && isWhite(pdf.at(eof)))
        ++eof;
    if (pdf.mid(eof, 5) != "%%EOF")
        return structureError("%%EOF yok");
    if (xrefOffset <= 0 || xrefOffset >= startxrefAt)
        return structureError("startxref dosyanın dışını gösteriyor");

    // The cross-reference table and the trailer after it.
    Reader reader(pdf, xrefOffset);
    if (!reader.keyword("xref"))
        return structureError("çapraz başvuru tablosu yok");
    std::map<qint64, XrefEntry> xref;
    for (;;) {
        const qsizetype save = reader.pos();
        if (reader.keyword("trailer"))
            break;
        reader.seek(save);
        const std::optional<qint64> first = reader.integer();
        const std::optional<qint64> count = first ? reader.integer() : std::nullopt;
        if (!count || *count < 0 || *count > 10'000'000)
            return structureError("çapraz başvuru tablosu okunamadı");
        for (qint64 i = 0; i < *count; ++i) {
            const std::optional<qint64> offset = reader.integer();
            const std::optional<qint64> generation = offset ? reader.integer() : std::nullopt;
            if (!generation)
                return structureError("çapraz başvuru kaydı okunamadı");
            XrefEntry entry{*offset, *generation, false};
            if (reader.keyword("n"))
                entry.inUse = true;
            else if (!reader.keyword("f"))
                return structureError("çapraz başvuru kaydı okunamadı");
            xref[*first + i] = entry;
        }
    }
    const std::optional<Dictionary> trailerDictionary = reader.dictionary();
    if (!trailerDictionary)
        return structureError("trailer sözlüğü okunamadı");
    const QList<DictEntry> &trailer = trailerDictionary->entries;
    if (findEntry(trailer, "Encrypt"))
        return structureError("dosya şifreli");
    const DictEntry *size = findEntry(trailer, "Size");
    const DictEntry *root = findEntry(trailer, "Root");
    if (!size || !root)
        return structureError("trailer'da /Size ya da /Root yok");
    bool sizeOk = false;
    const qint64 objectCount = size->value.toLongLong(&sizeOk);
    const std::optional<Reference> rootReference = parseReference(root->value);
    if (!sizeOk || !rootReference || rootReference->number <= 0 || rootReference->number >= objectCount)
        return structureError("/Root ya da /Size geçersiz");
    const qint64 rootNumber = rootReference->number;
    const qint64 rootGeneration = rootReference->generation;

    // The catalog object as the table places it.
    const auto it = xref.find(rootNumber);
    if (it == xref.end() || !it->second.inUse || it->second.generation != rootGeneration
        || it->second.offset <= 0 || it->second.offset >= xrefOffset)
        return structureError("katalog nesnesi tabloda yok");
    Reader object(pdf, it->second.offset);
    const std::optional<qint64> number = object.integer();
    const std::optional<qint64> generation = number ? object.integer() : std::nullopt;
    if (!generation || *number != rootNumber || *generation != rootGeneration || !object.keyword("obj"))
        return structureError("katalog nesnesi tablonun gösterdiği yerde değil");
    const std::optional<Dictionary> catalogDictionary = object.dictionary();
    if (!catalogDictionary || !object.keyword("endobj"))
        return structureError("katalog sözlüğü okunamadı");
    const QList<DictEntry> &catalog = catalogDictionary->entries;
    const DictEntry *type = findEntry(catalog, "Type");
    if (!type || type->value != "/Catalog")
        return structureError("kök nesne bir katalog değil");
    if (findEntry(catalog, "ViewerPreferences"))
        return structureError("katalogda zaten görüntüleyici tercihleri var");

    QByteArray update;
    if (!pdf.endsWith('\n') && !pdf.endsWith('\r'))
        update += '\n';
    const qint64 catalogOffset = pdf.size() + update.size();
    update += QByteArray::number(rootNumber) + ' ' + QByteArray::number(rootGeneration) + " obj\n<<";
    update += pdf.mid(catalogDictionary->innerBegin, catalogDictionary->innerEnd - catalogDictionary->innerBegin).trimmed();
    update += "\n/ViewerPreferences << /PrintScaling /None >>\n>>\nendobj\n";
    const qint64 newXrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(rootNumber) + " 1\n";
    // Each entry is exactly 20 bytes, its line end included.
    update += QByteArray::number(catalogOffset).rightJustified(10, '0') + ' '
              + QByteArray::number(rootGeneration).rightJustified(5, '0') + " n \n";
    update += "trailer\n<< /Size " + QByteArray::number(objectCount) + " /Root " + root->value;
    if (const DictEntry *info = findEntry(trailer, "Info"))
        update += " /Info " + info->value;
    if (const DictEntry *id = findEntry(trailer, "ID"))
        update += " /ID " + id->value;
    update += " /Prev " + QByteArray::number(xrefOffset) + " >>\nstartxref\n" + QByteArray::number(newXrefOffset)
              + "\n%%EOF\n";
    pdf += update;
    return {};
}

} // namespace pdfupdate
