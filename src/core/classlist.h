#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// A class list: the pupils' names a worksheet makes one page for, from a file the teacher picks.
/// Two kinds of file, told apart by the name's extension (formatOf), never by content, since
/// "Yılmaz, Ayşe" may be one name in a list or two cells of a spreadsheet row:
///   - a text file (.txt and anything not .csv): one name a line;
///   - a CSV file (.csv): the names in the first column, RFC 4180 quoting, "," or ";" between
///     cells (the first line decides, see parse), the other columns ignored.
/// Both: UTF-8 with or without a BOM; LF, CRLF or CR line ends; blank lines, rows whose first cell
/// is blank and the spaces around a name ignored; names kept as written (no case change), only
/// put in Unicode normal form C (a letter and its combining mark become the one letter), in file
/// order. A first line that is a column title ("Ad Soyad", "Adı Soyadı", "Öğrenci", "İsim", ...,
/// see isColumnTitle) is skipped: no pupil is called that.
/// Files are untrusted: every limit below is checked, and a name holding a control character, a
/// line or paragraph separator or a direction mark (what safetext escapes), invalid UTF-8, a
/// UTF-16 file or a workbook are refused, in Turkish, naming the line where there is one.
namespace classlist {

inline constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxNames = 1000;       ///< each name makes a page: the page file's page limit
inline constexpr int kMaxNameLength = 100;   ///< characters (code points) of one name, after NFC

enum class Format {
    Text,   ///< one name a line; commas and quotes are part of the name
    Csv,    ///< names in the first column
};

/// Csv for a name ending in ".csv" (any case), else Text.
Format formatOf(const QString &path);

/// The names in a file's bytes, in order: at least one, or a Turkish message that names the line.
/// For Csv the cell separator is ";" when the first non-blank line has at least as many ";" as ","
/// outside quotes (and one), "," when it has more ","; a first line with neither makes a file of
/// one column, whose later commas stay in the names.
Result<QStringList> parse(const QByteArray &bytes, Format format = Format::Text);

/// Reads a file (its format by formatOf) and parses it; refuses a missing file, a folder, a device
/// or pipe, and a file over kMaxFileBytes before reading it.
Result<QStringList> load(const QString &path);

/// True when a first line is a column title, not a name: "Ad", "Adı", "Ad Soyad", "Adı Soyadı",
/// "Ad ve Soyad", "İsim", "İsim Soyisim", "Öğrenci", "Öğrenci Adı", "Öğrenci Adı Soyadı",
/// "Öğrencinin Adı Soyadı", "Name", with any case, spaces and punctuation, and with or without
/// Turkish letters ("OGRENCI ADI").
bool isColumnTitle(const QString &cell);

} // namespace classlist
