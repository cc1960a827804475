#pragma once

#include "result.h"

#include <QByteArray>

class QIODevice;

/// Small edits of finished PDF files, appended as incremental updates so the original bytes stay
/// as they were.
namespace pdfupdate {

/// Gives the document catalog /ViewerPreferences << /PrintScaling /None >>, so viewers print at
/// 100 % instead of fitting the page to the printable area. Expects a classic cross-reference
/// table; any other structure is refused with a Turkish message, and then pdf is unchanged.
Status setPrintScalingNone(QByteArray &pdf);

/// Writes pdf to out followed by an update that makes the document hold its pages `copies` times
/// over, collated (all pages, then all pages again ...). Each page after the first copy is a new
/// page object sharing the first copy's content stream and resources, so N copies cost the memory
/// and the drawing of one, and a few hundred bytes a page in the file. Expects classic
/// cross-reference tables and a page tree whose root holds the pages themselves, as Qt writes
/// them; anything else is refused with a Turkish message before a byte is written. A failed write
/// fails with a general message: the device's own error says why.
Status writeCopies(const QByteArray &pdf, int copies, QIODevice &out);

} // namespace pdfupdate
