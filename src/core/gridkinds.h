#pragma once

#include "griddescription.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

/// The kinds of grid, in one table that the file reader, the command (its option, messages and
/// --help), the "Kâğıt ayarları" dialog, the manual page and the bash completion all read. A new
/// kind is a value of grid::Kind, one source file with its build and count functions, and one row.
namespace grid {

class Builder;
struct Lattice;

enum class LatticeShape {
    Square,       ///< points in rows a pitch apart, one above the other
    Triangular,   ///< equilateral: rows pitch x sqrt(3) / 2 apart, odd rows shifted by half a pitch
    Hexagonal,    ///< the hexagons' corners: a triangular lattice of pitch / sqrt(3), less the centres
    Scales,       ///< no lattice of points: polar or logarithmic scales, laid out by the kind's own plan
                  ///< over a frame of cells (see gridparts.h)
};

struct KindInfo
{
    Kind kind;
    const char *id;        ///< as files and --grid write it, ASCII: "ucgen"
    const char *spelled;   ///< as Turkish spells the id, UTF-8 ("üçgen"); the command accepts it too
    const char *title;     ///< the Turkish name the dialog and the page's name show, UTF-8
    bool dots;             ///< drawn as dots, else as lines
    LatticeShape lattice;
    void (*build)(Builder &builder);            ///< adds the lattice's own objects
    /// The objects build adds, counted without building; the least it adds where some are left
    /// out for room (the scales' numbers).
    qint64 (*objectCount)(const Description &description, const Lattice &lattice);
};

/// Every kind, in the order the dialog and --help list them.
std::span<const KindInfo> kinds();
/// The row of a kind; null for a value outside the table.
const KindInfo *findKind(Kind kind);

/// The ids of the kinds (all of them, or only the dot or line kinds), each between `open` and
/// `close`, joined by ", " and, before the last, `lastJoin`. With groupNames (all kinds only),
/// " (noktalar)" follows the last dot kind and " (çizgiler)" the last line kind:
/// "kare", "izometrik" (noktalar), "kareli" ya da "ucgen" (çizgiler).
QString kindList(std::optional<bool> dots, const QString &open, const QString &close,
                 const QString &lastJoin = QStringLiteral(" ya da "), bool groupNames = false);

} // namespace grid
