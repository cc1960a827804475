/*
 * Answers questions about a grid kind by looking up its row in one constant table, which pairs
 * names and traits with the functions that build and count its objects. Builder::build reaches a
 * kind's drawing code through findKind, and the fitting code picks its layout from predicates such
 * as isTriangular and hasScales. Rectangular cells, pitch limits and defaults are decided by
 * comparing the kind directly, so a new row alone doesn't set them.
 */
#include "gridkinds.h"

#include "grid.h"

#include <array>

namespace grid {

// Build and count functions, one source file per way of drawing.
void buildDots(Builder &builder);
// A parameter list changed in a kind's own source file but not here still compiles, and fails only
// at linking.
qint64 dotCount(const Description &description, const Lattice &lattice);
void buildSquareLines(Builder &builder);
qint64 squareLineCount(const Description &description, const Lattice &lattice);
void buildTriangleLines(Builder &builder);
qint64 triangleLineCount(const Description &description, const Lattice &lattice);
void buildHexagons(Builder &builder);
qint64 hexagonLineCount(const Description &description, const Lattice &lattice);
void buildMillimetreLines(Builder &builder);
qint64 millimetreLineCount(const Description &description, const Lattice &lattice);
void buildPolar(Builder &builder);
qint64 polarLineCount(const Description &description, const Lattice &lattice);
void buildLogarithmic(Builder &builder);
qint64 logarithmicLineCount(const Description &description, const Lattice &lattice);

namespace {

// Row order shows in kinds() and kindList, but lookups compare the kind field, so rows needn't
// follow the enum. Both dot kinds share one build function, since the lattice itself carries the
// difference between them.
constexpr std::array kKinds{
    KindInfo{Kind::Square, "kare", "kare", "Kare noktalar", true, LatticeShape::Square, buildDots, dotCount},
    KindInfo{Kind::Isometric, "izometrik", "izometrik", "İzometrik noktalar", true, LatticeShape::Triangular, buildDots,
             dotCount},
    KindInfo{Kind::SquareLines, "kareli", "kareli", "Kareli", false, LatticeShape::Square, buildSquareLines,
             squareLineCount},
    KindInfo{Kind::TriangleLines, "ucgen", "üçgen", "Üçgen çizgiler", false, LatticeShape::Triangular,
             buildTriangleLines, triangleLineCount},
    KindInfo{Kind::Hexagons, "altigen", "altıgen", "Altıgenler", false, LatticeShape::Hexagonal, buildHexagons,
             hexagonLineCount},
    KindInfo{Kind::Millimetre, "milimetrik", "milimetrik", "Milimetrik", false, LatticeShape::Square,
             buildMillimetreLines, millimetreLineCount},
    KindInfo{Kind::Polar, "kutupsal", "kutupsal", "Kutupsal", false, LatticeShape::Scales, buildPolar, polarLineCount},
    KindInfo{Kind::Logarithmic, "logaritmik", "logaritmik", "Logaritmik", false, LatticeShape::Scales,
             buildLogarithmic, logarithmicLineCount},
};

} // namespace

std::span<const KindInfo> kinds()
{
    // The table has static storage, so the span and pointers to its rows stay valid throughout the
    // run.
    return kKinds;
}

const KindInfo *findKind(Kind kind)
{
    for (const KindInfo &info : kKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

namespace {

LatticeShape shapeOf(Kind kind)
{
    const KindInfo *info = findKind(kind);
    // An unknown kind falls back to Scales, which makes isTriangular and hasAxes false for it;
    // hasScales therefore has to check the row separately.
    return info ? info->lattice : LatticeShape::Scales;
}

} // namespace

QString kindList(std::optional<bool> dots, const QString &open, const QString &close, const QString &lastJoin,
                 bool groupNames)
{
    std::vector<const KindInfo *> chosen;
    // Grouped, the dot kinds come first whatever the table's order.
    for (bool dotPass : {true, false})
        for (const KindInfo &info : kKinds)
            if (info.dots == dotPass && (!dots || *dots == info.dots))
                chosen.push_back(&info);
    QString text;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0)
            text += i + 1 == chosen.size() ? lastJoin : QStringLiteral(", ");
        text += open + QLatin1String(chosen[i]->id) + close;
        // The size test comes first, so chosen[i + 1] is never read past the end.
        const bool lastOfGroup = i + 1 == chosen.size() || chosen[i + 1]->dots != chosen[i]->dots;
        // In the full list the suffixes land after "izometrik" and "logaritmik"; a filtered list
        // has a single group and gets none.
        if (groupNames && !dots && lastOfGroup)
            text += chosen[i]->dots ? QStringLiteral(" (noktalar)") : QStringLiteral(" (çizgiler)");
    }
    return text;
}

QString kindId(Kind kind)
{
    const KindInfo *info = findKind(kind);
    return info ? QLatin1String(info->id) : QString();
}

std::optional<Kind> kindFromId(const QString &id)
{
    // Only the ASCII id is matched: "KARE" gives Square, while the spelling "üçgen" gives nullopt.
    for (const KindInfo &info : kKinds)
        if (id.compare(QLatin1String(info.id), Qt::CaseInsensitive) == 0)
            return info.kind;
    return std::nullopt;
}

QString kindTitle(Kind kind)
{
    const KindInfo *info = findKind(kind);
    // Titles hold letters outside Latin-1, such as "İ", so they are decoded as UTF-8, unlike the
    // ids.
    return info ? QString::fromUtf8(info->title) : QString();
}

bool isDots(Kind kind)
{
    const KindInfo *info = findKind(kind);
    return info && info->dots;
}

bool isTriangular(Kind kind)
{
    const LatticeShape shape = shapeOf(kind);
    return shape == LatticeShape::Triangular || shape == LatticeShape::Hexagonal;
}

bool canTurn(Kind kind)
{
    return isTriangular(kind);
}

bool hasRectangularCells(Kind kind)
{
    // Millimetre paper has a square lattice too but is left out, so rowStepMm ignores pitchYMm for
    // it and its cells stay square.
    return kind == Kind::Square || kind == Kind::SquareLines;
}

bool hasAxes(Kind kind)
{
    const LatticeShape shape = shapeOf(kind);
    return shape == LatticeShape::Square || shape == LatticeShape::Triangular;
}

bool hasScales(Kind kind)
{
    return findKind(kind) && shapeOf(kind) == LatticeShape::Scales;
}

bool hasDrawingLattice(Kind kind)
{
    // The scales have no points; the hexagons' corners and centres make a triangular lattice.
    return findKind(kind) && !hasScales(kind);
}

double minPitchMm(Kind kind)
{
    return kind == Kind::Millimetre ? kMinMillimetrePitchMm : kMinPitchMm;
}

double maxPitchMm(Kind kind)
{
    return kind == Kind::Millimetre ? kMaxMillimetrePitchMm : kMaxPitchMm;
}

Description defaultsFor(Kind kind)
{
    // Fields not set below keep the defaults of Description.
    Description description;
    description.kind = kind;
    if (kind == Kind::Millimetre) {
        description.pitchMm = 1.0;
        description.lineMm = 0.1;
    } else if (kind == Kind::Logarithmic) {
        // Semi-log paper: two decades up, 5 mm cells across with a heavier line every centimetre.
        description.pitchMm = 5.0;
        description.lineMm = 0.1;
        // Two cells of 5 mm make the 10 mm between heavier lines, so this must change along with
        // the pitch.
        description.majorEvery = 2;
        // decadesX stays at its default 0, which is what keeps x linear.
        description.decadesY = 2;
    }
    return description;
}

} // namespace grid
