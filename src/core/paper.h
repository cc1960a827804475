#pragma once

#include <QPageSize>
#include <QSizeF>

#include <span>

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

/// One paper of the table that page setup, "Kâğıt ayarları", the command and the sheet layout read.
struct Info
{
    int code;                    ///< kept in files: never renumber
    const char *name;            ///< "A4", "Letter", "Özel" (UTF-8)
    QSizeF portraitMm;           ///< standing upright; invalid for kCustom
    QPageSize::PageSizeId qt;    ///< Qt's named size; QPageSize::Custom for kCustom
};

/// Every paper, in the order page setup lists them: the named ones, then custom.
std::span<const Info> papers();
/// The row of a code; null for codes outside the table.
const Info *find(int code);

/// The size of a named paper standing upright, in mm; invalid for kCustom and unknown codes.
QSizeF portraitSize(int code);
} // namespace paper
