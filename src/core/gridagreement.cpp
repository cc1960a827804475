#include "gridagreement.h"

#include "grid.h"
#include "papersettings.h"
#include "units.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace gridagreement {

namespace {

// Generated pages are written with exactly the numbers the generator computed; these only absorb
// the noise of arithmetic done in another order, far below anything drawn.
constexpr double kPaperToleranceMm = 0.01;
constexpr double kToleranceLu = 0.01;

QString number(double value)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(value, 'g', QLocale::FloatingPointShortest);
}

bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

Drawn drawn(const PageObject &object)
{
    const ViewBase &v = viewOf(object);
    Drawn d;
    d.cls = int(object.index());
    d.top = v.Top;
    d.left = v.Left;
    d.width = v.Width;
    d.height = v.Height;
    d.stroke = v.Frame.Width;
    std::size_t look = qHashMulti(0, v.Color.name(), v.Frame.Color.name(), v.Frame.Typ.toInt(), int(v.Frame.Style),
                                  v.Visible, v.Printable);
    if (const auto *shape = std::get_if<TfrxShapeView>(&object))
        look = qHashMulti(look, int(shape->Shape), int(shape->BrushStyle));
    else if (const auto *line = std::get_if<TfrxLineView>(&object))
        look = qHashMulti(look, line->Diagonal);
    else if (const auto *memo = std::get_if<TfrxMemoView>(&object))
        look = qHashMulti(look, memo->Memo);
    d.look = look;
    return d;
}

// Exact order, for sorting.
bool before(const Drawn &a, const Drawn &b)
{
    return std::tie(a.cls, a.top, a.left, a.width, a.height, a.stroke, a.look)
           < std::tie(b.cls, b.top, b.left, b.width, b.height, b.stroke, b.look);
}

// The same order with the tolerance: 0 for the same object.
int compare(const Drawn &a, const Drawn &b)
{
    if (a.cls != b.cls)
        return a.cls < b.cls ? -1 : 1;
    for (const auto &[x, y] : {std::pair{a.top, b.top}, std::pair{a.left, b.left}, std::pair{a.width, b.width},
                               std::pair{a.height, b.height}, std::pair{a.stroke, b.stroke}})
        if (!near(x, y, kToleranceLu))
            return x < y ? -1 : 1;
    if (a.look != b.look)
        return a.look < b.look ? -1 : 1;
    return 0;
}

// The lattice's own objects: for dots, filled ellipses of the grid's diameter; for lines, lines
// of the grid's widths at least one cell long (ticks and arrowheads are shorter).
bool inLattice(const PageObject &object, const grid::Description &description)
{
    const ViewBase &v = viewOf(object);
    if (grid::isDots(description.kind)) {
        const auto *shape = std::get_if<TfrxShapeView>(&object);
        const double dot = units::mmToLayout(description.dotMm);
        return shape && shape->Shape == ShapeKind::skEllipse && near(v.Width, dot, kToleranceLu)
               && near(v.Height, dot, kToleranceLu);
    }
    if (!std::holds_alternative<TfrxLineView>(object))
        return false;
    const bool width = near(v.Frame.Width, units::mmToLayout(description.lineMm), kToleranceLu)
                       || (description.majorEvery > 0
                           && near(v.Frame.Width, units::mmToLayout(description.lineMm * grid::kMajorLineFactor),
                                   kToleranceLu));
    return width && std::hypot(v.Width, v.Height) >= units::mmToLayout(description.pitchMm) - kToleranceLu;
}

} // namespace

std::vector<Drawn> latticeOf(const PreparedPage &built, const grid::Description &description)
{
    std::vector<Drawn> lattice;
    for (const PageObject &object : built.Objects)
        if (inLattice(object, description))
            lattice.push_back(drawn(object));
    std::sort(lattice.begin(), lattice.end(), before);
    return lattice;
}

Status paperAgrees(const PaperSettings &page, const grid::Description &description)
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
    const double margin = description.marginMm;
    for (const double side : {page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin})
        if (!near(side, margin, kPaperToleranceMm))
            return fail(QStringLiteral("\"Grid\" alanındaki ızgaranın kenar boşluğu %1 mm, ama sayfanın kenar "
                                       "boşlukları %2, %3, %4, %5 mm (sol, sağ, üst, alt).")
                            .arg(number(margin), number(page.LeftMargin), number(page.RightMargin),
                                 number(page.TopMargin), number(page.BottomMargin)));
    return {};
}

Status objectsAgree(const PreparedPage &page, const grid::Description &description,
                    const std::vector<Drawn> &builtLattice)
{
    std::vector<Drawn> lattice;
    qint64 others = 0;
    for (const PageObject &object : page.Objects) {
        if (inLattice(object, description))
            lattice.push_back(drawn(object));
        else
            ++others;
    }
    std::sort(lattice.begin(), lattice.end(), before);

    qint64 missing = 0, extra = 0;
    std::size_t i = 0, j = 0;
    while (i < lattice.size() && j < builtLattice.size()) {
        const int order = compare(lattice[i], builtLattice[j]);
        if (order == 0) {
            ++i;
            ++j;
        } else if (order < 0) {
            ++extra;
            ++i;
        } else {
            ++missing;
            ++j;
        }
    }
    extra += qint64(lattice.size() - i);
    missing += qint64(builtLattice.size() - j);
    // Where major lines are as wide as the axes, the two axes count with the lattice; another
    // version may draw them otherwise.
    const qint64 slack = !grid::isDots(description.kind) && description.axes ? 4 : 0;
    const QString what = grid::isDots(description.kind) ? QStringLiteral("nokta") : QStringLiteral("çizgi");
    if (missing + extra > slack)
        return fail(QStringLiteral("sayfadaki nesneler \"Grid\" alanındaki ızgaraya uymuyor: ızgara %1 %2 çiziyor, "
                                   "bunlardan %3 tanesi sayfada yok; sayfada ızgaranın çizmediği %4 %2 var.")
                        .arg(builtLattice.size())
                        .arg(what)
                        .arg(missing)
                        .arg(extra));

    // Axes, their ticks and arrowheads, numbers (with a knock-out each) and the ruler: a bound on
    // what they can hold, from the lattice's rows and columns.
    const grid::Lattice fitted = grid::fit(description);
    const qint64 lines = qint64(fitted.columns) + fitted.rows;
    const qint64 room = (description.axes ? 8 + 2 * lines : 0)
                        + (description.axes && description.numbers ? 2 + 2 * lines : 0)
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
