#pragma once

#include "result.h"

#include <QString>

/// Lengths as teachers type them, in the dialogs' fields and in the command's options: a number
/// with "." or "," as the decimal sign ("7,5", "7.5", ",5"), optionally followed by a unit "mm",
/// "cm" or "in" in any letter case, with or without a space ("7,5 mm", "1 cm", "0.5in"); a bare
/// number is millimetres. Nothing else is a length: no sign, exponent, digit grouping or other
/// unit. Results are in millimetres.
namespace length {

/// The text as a length in mm, or a Turkish sentence saying why it is none.
Result<double> parseMm(const QString &text);

/// The length if it lies within [minMm, maxMm], else a Turkish sentence naming the limit it passes.
Result<double> inRange(double mm, double minMm, double maxMm);

/// The text as a length in mm within [minMm, maxMm], or a Turkish sentence saying why it is none
/// or which limit it passes. A value typed at a limit in another unit ("0.3cm" for 3 mm) may land
/// a rounding error outside it; it is taken as the limit.
Result<double> parseMm(const QString &text, double minMm, double maxMm);

/// A number as the dialogs write it: Turkish decimal comma, no digit grouping, at most six
/// decimals and no trailing zeros ("7,5", "0,05", "2000").
QString number(double value);

/// A length as the dialogs' fields show it: two decimals when that is exact, else as many as it
/// needs (up to six), and " mm" ("10,00 mm", "7,625 mm").
QString fieldText(double mm);

/// A range as it stands beside a field: "3–50 mm".
QString rangeText(double minMm, double maxMm);

} // namespace length
