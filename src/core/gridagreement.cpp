#include "gridagreement.h"

#include "grid.h"
#include "papersettings.h"
#include "units.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gridagreement {

namespace {

// Generated pages are written with exactly the numbers the generator computed; these only absorb
// the noise of arithmetic done in another order, far below anything drawn.
constexpr double kPaperToleranceMm = 0.01;
constexpr double kSizeToleranceLu = 0.01;
constexpr double kPlaceToleranceLu = 0.05;

QString number(double value)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(value, 'g', QLocale::FloatingPointShortest);
}

bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// The lattice's own objects: for dots, filled ellipses of the grid's diameter; for lines, lines
// of the grid's widths at least one cell long (ticks and arrowheads are shorter).
bool inLattice(const PageObject &object, const grid::Description &description)
{
    const ViewBase &v = viewOf(object);
    if (grid::isDots(description.kind)) {
        const auto *shape = std::get_if<TfrxShapeView>(&object);
        const double dot = units::mmToLayout(description.dotMm);
        return shape && shape->Shape == ShapeKind::skEllipse && near(v.Width, dot, kSizeToleranceLu)
               && near(v.Height, dot, kSizeToleranceLu);
    }
    if (!std::holds_alternative<TfrxLineView>(object))
        return false;
    const double line = units::mmToLayout(description.lineMm);
    const bool width = near(v.Frame.Width, line, kSizeToleranceLu)
                       || (description.majorEvery > 0
                           && near(v.Frame.Width, line * grid::kMajorLineFactor, kSizeToleranceLu));
    return width && std::hypot(v.Width, v.Height) >= units::mmToLayout(description.pitchMm) - kSizeToleranceLu;
}

// Where axes or the ruler take room, another version may fit the lattice otherwise, and its
// heavier lines, counted from the axes' origin, then fall on other lines: a line's stroke is then
// left out of its look, and the heavier lines are counted and their spacing checked.
bool strokesCounted(const grid::Description &description)
{
    return !grid::isDots(description.kind) && description.majorEvery > 0 && (description.axes || description.ruler);
}

// 0 along the rows, 1 upright, 2 rising, 3 falling.
int directionOf(const TfrxLineView &line)
{
    if (line.Diagonal)
        return line.Height < 0 ? 2 : 3;
    return std::abs(line.Width) >= std::abs(line.Height) ? 0 : 1;
}

// Everything an object looks like but its place and length: class, direction, size and stroke
// (to a hundredth of a layout unit; a line's stroke not where strokesCounted), colours, edges and
// flags.
quint64 lookOf(const PageObject &object, bool withStroke)
{
    const ViewBase &v = viewOf(object);
    const auto hundredths = [](double value) { return qint64(std::llround(value * 100)); };
    size_t look = qHashMulti(0, object.index(), withStroke ? hundredths(v.Frame.Width) : 0, v.Color.name(),
                             v.Frame.Color.name(), v.Frame.Typ.toInt(), int(v.Frame.Style), v.Visible, v.Printable);
    std::visit(Overloaded{
                   [&](const TfrxShapeView &shape) {
                       look = qHashMulti(look, int(shape.Shape), int(shape.BrushStyle), hundredths(v.Width),
                                         hundredths(v.Height));
                   },
                   [&](const TfrxLineView &line) { look = qHashMulti(look, directionOf(line)); },
                   [](const TfrxMemoView &) {},
                   [](const TfrxPolyLineView &) {},
               },
               object);
    return quint64(look);
}

} // namespace

Lattice::Lattice(const PreparedPage &page, const grid::Description &description)
{
    const bool counted = strokesCounted(description);
    const double heavy = units::mmToLayout(description.lineMm * grid::kMajorLineFactor);
    for (const auto run : drawingRuns(page)) {
        for (const PageObject &object : run) {
            if (!inLattice(object, description))
                continue;
            const ViewBase &v = viewOf(object);
            Point point{lookOf(object, !counted), 0, 0, 0, 0};
            if (const auto *line = std::get_if<TfrxLineView>(&object)) {
                const double length = std::hypot(v.Width, v.Height);
                point.nx = -v.Height / length;
                point.ny = v.Width / length;
                point.x = point.nx * v.Left + point.ny * v.Top;
                if (near(v.Frame.Width, heavy, kSizeToleranceLu))
                    m_heavy[directionOf(*line)].push_back(point.x);
            } else {
                point.x = v.Left + v.Width / 2;
                point.y = v.Top + v.Height / 2;
            }
            m_cells[qHashMulti(0, point.look, std::llround(point.x), std::llround(point.y))].push_back(m_points.size());
            m_points.push_back(point);
        }
    }
}

bool Lattice::has(quint64 look, double x, double y) const
{
    // The tolerance is far below a cell of one layout unit: a point lies in its own cell or a
    // neighbouring one.
    const qint64 column = std::llround(x), row = std::llround(y);
    for (qint64 c = column - 1; c <= column + 1; ++c) {
        for (qint64 r = row - 1; r <= row + 1; ++r) {
            const auto cell = m_cells.constFind(qHashMulti(0, look, c, r));
            if (cell == m_cells.constEnd())
                continue;
            for (const std::size_t i : *cell) {
                const Point &point = m_points[i];
                if (point.look == look && near(point.x, x, kPlaceToleranceLu) && near(point.y, y, kPlaceToleranceLu))
                    return true;
            }
        }
    }
    return false;
}

qint64 Lattice::heavyLines() const
{
    qint64 count = 0;
    for (const std::vector<double> &offsets : m_heavy)
        count += qint64(offsets.size());
    return count;
}

bool Lattice::heavyEvery(int every, double uprightSpacingLu, double otherSpacingLu) const
{
    for (int direction = 0; direction < 4; ++direction) {
        std::vector<double> offsets = m_heavy[direction];
        std::sort(offsets.begin(), offsets.end());
        // An axis as wide as the heavier lines lies on one of them.
        offsets.erase(std::unique(offsets.begin(), offsets.end(),
                                  [](double a, double b) { return near(a, b, kPlaceToleranceLu); }),
                      offsets.end());
        const double apart = every * (direction == 1 ? uprightSpacingLu : otherSpacingLu);
        for (std::size_t i = 1; i < offsets.size(); ++i)
            if (!near(offsets[i] - offsets[i - 1], apart, kPlaceToleranceLu))
                return false;
    }
    return true;
}

qint64 Lattice::unmatchedIn(const Lattice &other, double dx, double dy) const
{
    qint64 unmatched = 0;
    for (const Point &point : m_points) {
        const bool line = point.nx != 0 || point.ny != 0;
        const bool found = line ? other.has(point.look, point.x + point.nx * dx + point.ny * dy, 0)
                                : other.has(point.look, point.x + dx, point.y + dy);
        unmatched += found ? 0 : 1;
    }
    return unmatched;
}

Status sheetAgrees(const PaperSettings &page, const grid::Description &description)
{
    const QSizeF sheet = grid::sheetSize(description);
    if (page.PaperSize != description.paperSize || !near(page.PaperWidth, sheet.width(), kPaperToleranceMm)
        || !near(page.PaperHeight, sheet.height(), kPaperToleranceMm))
        return fail(QStringLiteral("\"Grid\" alanındaki ızgara %1 kâğıdı (%2 x %3 mm) için, ama sayfanın kâğıdı %4 "
                                   "(%5 x %6 mm).")
                        .arg(papersettings::paperName(description.paperSize), number(sheet.width()),
                             number(sheet.height()), papersettings::paperName(page.PaperSize), number(page.PaperWidth),
                             number(page.PaperHeight)));
    // As the generator lays it: a square sheet keeps the description's choice.
    const bool landscape = sheet.width() > sheet.height() || (sheet.width() == sheet.height() && description.landscape);
    const PrinterOrientation orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    if (page.Orientation != orientation)
        return fail(QStringLiteral("\"Grid\" alanındaki ızgara %1 kâğıt için, ama sayfa %2.")
                        .arg(landscape ? QStringLiteral("yatay") : QStringLiteral("dikey"),
                             landscape ? QStringLiteral("dikey") : QStringLiteral("yatay")));
    return {};
}

Status paperAgrees(const PaperSettings &page, const grid::Description &description)
{
    if (const Status sheet = sheetAgrees(page, description); !sheet)
        return sheet;
    const double margin = description.marginMm;
    for (const double side : {page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin})
        if (!near(side, margin, kPaperToleranceMm))
            return fail(QStringLiteral("\"Grid\" alanındaki ızgaranın kenar boşluğu %1 mm, ama sayfanın kenar "
                                       "boşlukları %2, %3, %4, %5 mm (sol, sağ, üst, alt).")
                            .arg(number(margin), number(page.LeftMargin), number(page.RightMargin),
                                 number(page.TopMargin), number(page.BottomMargin)));
    return {};
}

Status objectsAgree(const PreparedPage &page, const grid::Description &description, const Lattice &builtLattice)
{
    const bool dots = grid::isDots(description.kind);
    const grid::Lattice fitted = grid::fit(description);
    const qint64 rowsAndColumns = qint64(fitted.columns) + fitted.rows;
    // What another version may draw otherwise. Where axes or the ruler (and the axes' numbers)
    // take room, the lattice a cell or two wider or narrower either way, recentred by half a
    // cell: a row and a column of dots more or fewer, or a few lines (the triangle grid's corner
    // lines among them; a twenty-fifth of them measured over versions). Under the axes' numbers,
    // dots left out.
    const bool refitted = description.axes || description.ruler;
    const qint64 leftOut = dots && description.axes && description.numbers ? 3 * rowsAndColumns : 0;
    const qint64 slack =
        (refitted ? (dots ? rowsAndColumns + 2 : 6 + qint64(builtLattice.size()) / 25) : 0) + leftOut;

    const Lattice lattice(page, description);
    const double halfCell = units::mmToLayout(description.pitchMm) / 2;
    const double halfRow = units::mmToLayout(grid::rowStepMm(description)) / 2;
    qint64 strays = 0, missing = 0;
    bool first = true;
    const int shifts = refitted ? 2 : 0;   // half cells and half rows either way
    // Unmoved first: a page this version drew matches there, and no other shift is tried.
    std::vector<std::pair<int, int>> tries{{0, 0}};
    for (int i = -shifts; i <= shifts; ++i)
        for (int j = -shifts; j <= shifts; ++j)
            if (i != 0 || j != 0)
                tries.emplace_back(i, j);
    for (const auto &[i, j] : tries) {
        // The page's lattice is the built one moved by (dx, dy), where they overlap.
        const double dx = i * halfCell, dy = j * halfRow;
        const qint64 s = lattice.unmatchedIn(builtLattice, -dx, -dy), m = builtLattice.unmatchedIn(lattice, dx, dy);
        if (first || s + m < strays + missing) {
            strays = s;
            missing = m;
            first = false;
        }
        if (strays + missing == 0)
            break;
    }
    const qint64 drawn = qint64(lattice.size()), built = qint64(builtLattice.size());
    const QString what = dots ? QStringLiteral("nokta") : QStringLiteral("çizgi");
    if (strokesCounted(description)
        && (std::abs(lattice.heavyLines() - builtLattice.heavyLines()) > slack
            || !lattice.heavyEvery(description.majorEvery, units::mmToLayout(description.pitchMm), 2 * halfRow)))
        return fail(QStringLiteral("sayfadaki nesneler \"Grid\" alanındaki ızgaraya uymuyor: ızgara her %1 çizgide "
                                   "bir kalın çizgi çiziyor (%2 kalın çizgi), sayfadakiler öyle değil (%3 kalın çizgi).")
                        .arg(description.majorEvery)
                        .arg(builtLattice.heavyLines())
                        .arg(lattice.heavyLines()));
    if (std::abs(drawn - built) > slack || strays + missing > slack)
        return fail(QStringLiteral("sayfadaki nesneler \"Grid\" alanındaki ızgaraya uymuyor: ızgara %1 %2 çiziyor, "
                                   "sayfada onun gibi %3 %2 var; ızgaranınkilerden %4 tanesinin yerinde sayfada "
                                   "onun gibi bir şey yok, sayfadakilerden %5 tanesi ızgarada yok.")
                        .arg(built)
                        .arg(what)
                        .arg(drawn)
                        .arg(missing)
                        .arg(strays));

    const qint64 others = qint64(objectCount(page)) - drawn;
    // Axes, their ticks and arrowheads, numbers (with a knock-out each) and the ruler: a bound on
    // what they can hold, from the lattice's rows and columns.
    const qint64 room = (description.axes ? 8 + 2 * rowsAndColumns : 0)
                        + (description.axes && description.numbers ? 2 + 2 * rowsAndColumns : 0)
                        + (description.ruler ? 2 * (qint64(grid::kRulerLengthMm) + 3) : 0);
    if (others > room)
        return fail(room == 0 ? QStringLiteral("sayfada \"Grid\" alanındaki ızgaranın çizmediği %1 nesne var "
                                               "(ızgarada eksen, sayı ya da cetvel yok).")
                                    .arg(others)
                              : QStringLiteral("sayfada \"Grid\" alanındaki ızgaranın çizmediği %1 nesne var; "
                                               "eksenleri, sayıları ve cetveli en çok %2 nesne olabilir.")
                                    .arg(others)
                                    .arg(room));
    return {};
}

} // namespace gridagreement
