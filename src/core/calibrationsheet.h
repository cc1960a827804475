#pragma once

#include "report.h"

#include <QRectF>
#include <QString>

/// The sheet a teacher prints to measure a printer's own scale: a 10 cm ruler across and a 10 cm
/// ruler down, each with "Bu çizgi 10 cm olmalı", and how to use them. Always upright A4 with
/// 10 mm margins; drawn by the renderer like every other page.
namespace calibrationsheet {

/// The rulers' length, mm.
inline constexpr double kRulerMm = 100.0;

/// The label beside each ruler.
QString rulerLabel();   // "Bu çizgi 10 cm olmalı"

/// Where the rulers' bars lie on the sheet, sheet mm: the across one's centre line from its left
/// end to its right, and the down one's from its top to its bottom.
QRectF acrossBar();
QRectF downBar();

/// The sheet, ready to print or export.
PreparedPage page();

/// The title its print job and exports get.
QString title();   // "Ölçek ayarı sayfası"

} // namespace calibrationsheet
