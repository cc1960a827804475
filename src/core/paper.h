#pragma once

#include <QSizeF>

enum class PrinterOrientation { poPortrait, poLandscape };

/// Paper codes of the printing system (the DMPAPER numbers).
namespace paper {
inline constexpr int kLetter = 1;
inline constexpr int kLegal = 5;
inline constexpr int kA3 = 8;
inline constexpr int kA4 = 9;
inline constexpr int kA5 = 11;
inline constexpr int kCustom = 256;
inline constexpr int kAutoBin = 7;   ///< the printer's automatic paper source

/// The size of a named paper standing upright, in mm; invalid for kCustom and unknown codes.
QSizeF portraitSize(int code);
} // namespace paper
