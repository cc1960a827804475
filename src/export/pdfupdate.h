#pragma once

#include "result.h"

#include <QByteArray>

/// Small edits of finished PDF files, appended as incremental updates so the original bytes stay
/// as they were.
namespace pdfupdate {

/// Gives the document catalog /ViewerPreferences << /PrintScaling /None >>, so viewers print at
/// 100 % instead of fitting the page to the printable area. Expects a classic cross-reference
/// table; any other structure is refused with a Turkish message, and then pdf is unchanged.
Status setPrintScalingNone(QByteArray &pdf);

} // namespace pdfupdate
