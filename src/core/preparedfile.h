#pragma once

#include "griddescription.h"
#include "report.h"
#include "result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

/// Prepared-page files: UTF-8 JSON holding the pages a preview shows, saved and opened from the
/// preview and written by the export command.
///   {"format": "noktavan-prepared-report", "version": 2, "pages": [ {page}, ... ]}
/// A page holds its paper settings, its own objects ("objects") and, when it has any, its grid
/// layers ("Layers": [{"Id", "Grid": {settings}, "Region": [x, y, w, h] in sheet mm}, ...]),
/// whose objects are not stored but built anew from Grid and Region when the file is read.
/// A sheet of a worksheet also keeps what it was built from ("Worksheet": {"Grid", "Layout",
/// "Rows", "Columns", "Range": [x1, x2, y1, y2], "DotsAcross", "DotsDown", "GutterMm", "Frame",
/// "Numbered", "Answer", "Title", "Fields", "Names": its own pupil's name, or none}), checked as
/// the worksheet's settings are, so that page setup can build the sheet anew.
/// Version 1 files (one optional "Grid" beside the objects, which the objects must agree with)
/// still open: their page's objects become its one grid layer's, as they were read.
/// Files are untrusted input: loading checks everything and reports the first fault in Turkish.
namespace preparedfile {

inline constexpr char kFormatName[] = "noktavan-prepared-report";
inline constexpr int kVersion = 2;
inline constexpr char kSuffix[] = "noktavan";            ///< file name extension, without the dot
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxPages = 1000;
inline constexpr int kMaxObjects = 100000;              ///< over all pages of one file, layers' included
inline constexpr int kMaxTextLength = 65536;            ///< characters in one name or text

/// A refused file's message starts with a plain line anyone understands, and, when there is more
/// to say, gives the technical detail (what is wrong and where) on the lines after it:
///   Bu dosya bir Noktavan sayfası değil ya da bozuk.        (not JSON, not ours: a PDF, a photo)
///   "/tmp/a.pdf" açılamadı. Dosya geçerli bir JSON metni değil: ...
/// A page of ours with a value the reader refuses, or more to draw than it allows, starts with
/// kRefusedPage instead. Messages that are plain already (no such file, too large, a newer
/// version) are one line.
inline constexpr char kNotAPage[] = "Bu dosya bir Noktavan sayfası değil ya da bozuk.";   ///< UTF-8
inline constexpr char kRefusedPage[] =
    "Bu Noktavan sayfası açılamıyor: içinde bu programın kabul etmediği bir şey var.";   ///< UTF-8

/// The plain first line of a message.
QString summaryOf(const QString &message);

/// The technical detail after a message's first line; empty for a one-line message.
QString detailOf(const QString &message);

/// The file's bytes for these pages: compact JSON (indented files of older versions read the same).
QByteArray toJson(const std::vector<PreparedPage> &pages);

/// Reads pages from a file's bytes: at least one page, or a Turkish message that says what is
/// wrong and where.
Result<std::vector<PreparedPage>> fromJson(const QByteArray &data);

/// A grid description as a layer's "Grid" holds it in the file.
QJsonObject gridToJson(const grid::Description &description);

/// A grid description from a layer's "Grid", every field checked as the file reader checks it
/// (untrusted input), or the first fault in Turkish.
Result<grid::Description> gridFromJson(const QJsonObject &json);

/// Reads a file; refuses anything that is not a regular file or is larger than kMaxFileBytes
/// before reading it.
Result<std::vector<PreparedPage>> load(const QString &path);

/// The file's bytes, checked: refused with a message when this program could not open them
/// again (too large for kMaxFileBytes, too many pages or objects, values out of range).
Result<QByteArray> encode(const std::vector<PreparedPage> &pages);

/// Writes the file atomically (atomicfile::writeFile): on failure the old file, if any, is left
/// as it was. Nothing is written that load() would refuse.
Status save(const QString &path, const std::vector<PreparedPage> &pages);

} // namespace preparedfile
