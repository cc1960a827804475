#pragma once

#include "gridspec.h"
#include "report.h"
#include "result.h"

#include <QString>
#include <QStringList>
#include <optional>

/// Dot and line grids of any pitch, dot, tone and paper, fitted with whole cells inside the
/// margins and centred on the sheet; turned into a prepared page like a template's. Lengths in
/// millimetres unless said otherwise.
namespace grid {

inline constexpr double kMinPitchMm = 3.0;
inline constexpr double kMaxPitchMm = 50.0;
inline constexpr double kMinDotMm = 0.2;
inline constexpr double kMaxDotMm = 3.0;     ///< and under half the pitch
inline constexpr double kMinLineMm = 0.05;
inline constexpr double kMaxLineMm = 1.0;
inline constexpr int kMaxMajorEvery = 100;
inline constexpr double kMaxMarginMm = 200.0;

/// The settings a validation fault is about, so that a caller can name its own control or option.
enum class Field { Kind, Pitch, Dot, Line, Major, Color, Paper, Margin, Size };

/// "kare", "izometrik", "kareli", "ucgen".
QString kindId(Kind kind);
/// The kind with this id, in any letter case; none for anything else.
std::optional<Kind> kindFromId(const QString &id);
/// Turkish names for the dialog: "Kare noktalar", "İzometrik noktalar", "Kareli", "Üçgen çizgiler".
QString kindTitle(Kind kind);
/// Whether the kind draws dots (else lines).
bool isDots(Kind kind);

/// The sheet as it lies (landscape swapped), in mm; invalid for an unknown paper code.
QSizeF sheetSize(const Spec &spec);

/// Whether the settings make a page, or a Turkish message naming the setting and its range;
/// *field (when given) says which setting is wrong. Checks ranges, dot under half the pitch,
/// room for at least one cell inside the margins, and the object limit of the file reader.
Status validate(const Spec &spec, Field *field = nullptr);

/// The generated page: paper, margins and objects, with Grid set to the spec. Fails as validate.
Result<PreparedPage> buildPage(const Spec &spec);

/// The spec a page was generated from; for any other page the nearest description (square or
/// isometric dots at the page's dot pitch, A4, the largest of its margins).
Spec describe(const PreparedPage &page);

/// The spec refitted to page setup's paper: its size code, custom size, orientation, and the
/// largest of the four margins.
Spec refitted(Spec spec, const PaperSettings &paper);

} // namespace grid
