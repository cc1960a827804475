#include "gridbuilder.h"
#include "gridparts.h"

#include <algorithm>
#include <cmath>

// "logaritmik": semi-log and log-log paper. A logarithmic axis has decadesX (or decadesY) decades
// of whole millimetres from 1 at the left (or bottom) edge, a line at 1, 2, ... 10 of each and
// finer lines where they keep apart; a linear axis has a line every pitch, heavier every
// majorEvery counted from the bottom left. Numbers 1 ... 10 below and left of the lattice.
namespace grid {

using namespace detail;

namespace {

// The values of a decade's lines, finer sets first: tenths to 2, fifths to 5, halves to 10; halves
// throughout; the whole numbers alone. Each set holds the whole numbers 1 ... 10.
std::vector<double> decadeValues(int level)
{
    std::vector<double> values;
    for (int i = 10; i <= 100; ++i) {
        const bool whole = i % 10 == 0;
        const bool fine = i < 20 || (i < 50 ? i % 2 == 0 : i % 5 == 0);
        if (whole || (level == 0 && fine) || (level == 1 && i % 5 == 0))
            values.push_back(i / 10.0);
    }
    return values;
}

// The least distance between two neighbouring lines of a set in a decade of decadeMm.
double closestMm(const std::vector<double> &values, double decadeMm)
{
    double least = decadeMm;
    for (std::size_t i = 1; i < values.size(); ++i)
        least = std::min(least, decadeMm * std::log10(values[i] / values[i - 1]));
    return least;
}

// The numbers' priority: the decades' ends, then 2 and 5, then the rest.
constexpr int kNumberOrder[] = {1, 2, 5, 3, 4, 6, 7, 8, 9};

// Room beside the lattice for the numbers, on each side: below and left of it the numbers' boxes
// with their gap, and at the ends of an axis half a number's box past the end lines.
QSizeF numberRoomMm(const Description &description)
{
    const double off = widestLineMm(description) / 2 + kScaleGapMm;
    const QSizeF box = scaleBox({QStringLiteral("10"), scaleInk(QStringLiteral("10"), {}), HAlignment::haCenter}).size();
    const bool xLog = description.decadesX > 0, yLog = description.decadesY > 0;
    return QSizeF(std::max(yLog ? off + box.width() : 0.0, xLog ? box.width() / 2 : 0.0),
                  std::max(xLog ? off + box.height() : 0.0, yLog ? box.height() / 2 : 0.0));
}

} // namespace

namespace detail {

std::vector<ScaleLine> logarithmicLines(const Description &description, double decadeMm, int decades)
{
    // Lines keep a millimetre of white between them, the heavier whole-number lines counted.
    const double least = 1.0 + description.lineMm * kHeaviestLineFactor;
    int level = 0;
    while (level < 2 && closestMm(decadeValues(level), decadeMm) < least)
        ++level;
    const bool finer = level < 2;
    std::vector<ScaleLine> lines;
    for (int d = 0; d < decades; ++d) {
        for (double v : decadeValues(level)) {
            if (v == 10.0 && d + 1 < decades)
                continue;   // the next decade's 1
            const bool end = v == 1.0 || v == 10.0, whole = v == std::floor(v);
            const double factor = end ? kHeaviestLineFactor : whole && finer ? kMajorLineFactor : 1.0;
            lines.push_back({(d + std::log10(v)) * decadeMm, factor});
        }
    }
    return lines;
}

std::vector<ScaleNumber> logarithmicNumbers(const Description &description, const Lattice &l)
{
    std::vector<ScaleNumber> numbers;
    if (!l.valid())
        return numbers;
    const double left = l.x(0), bottom = l.y(l.rows - 1);
    const double off = widestLineMm(description) / 2 + kScaleGapMm;
    for (bool across : {true, false}) {
        const int decades = across ? description.decadesX : description.decadesY;
        if (decades == 0)
            continue;
        const double decadeMm = across ? l.pitchMm : l.rowStepMm;
        std::vector<ScaleNumber> axis;
        for (int value : kNumberOrder) {
            for (int d = 0; d <= decades; ++d) {
                if (d == decades && value != 1)
                    continue;
                const QString text = d == decades ? QStringLiteral("10") : QString::number(value);
                const double at = (d + std::log10(double(value))) * decadeMm;
                QRectF ink = scaleInk(text, {});
                if (across)
                    ink.moveCenter(QPointF(left + at, bottom + off + ink.height() / 2));
                else
                    ink.moveCenter(QPointF(left - off - ink.width() / 2, bottom - at));
                if (std::all_of(axis.begin(), axis.end(),
                                [&](const ScaleNumber &n) { return apartBy(n.ink, ink, kNumberGapMm); }))
                    axis.push_back({text, ink, across ? HAlignment::haCenter : HAlignment::haRight});
            }
        }
        numbers.insert(numbers.end(), axis.begin(), axis.end());
    }
    return numbers;
}

Lattice fitLogarithmic(Lattice lattice, const Description &description, const QRectF &inner)
{
    constexpr double kSlack = 1e-9;
    // Room for the numbers on both sides, so the lattice stays centred.
    const QSizeF room = numberRoomMm(description);
    const double width = inner.width() - 2 * room.width(), height = inner.height() - 2 * room.height();
    const auto fitAxis = [&](double room, int decades, double &step) {
        if (decades > 0) {
            step = std::floor(room / decades + kSlack);
            return step >= kMinDecadeMm ? decades + 1 : 0;
        }
        step = description.pitchMm;
        return room >= 0 ? int(std::min(1e6, std::floor(room / step + kSlack))) + 1 : 0;
    };
    const int columns = fitAxis(width, description.decadesX, lattice.pitchMm);
    const int rows = fitAxis(height, description.decadesY, lattice.rowStepMm);
    if (columns < 2 || rows < 2)
        return lattice;
    lattice.columns = columns;
    lattice.rows = rows;
    lattice.left = inner.center().x() - (columns - 1) * lattice.pitchMm / 2;
    lattice.top = inner.center().y() - (rows - 1) * lattice.rowStepMm / 2;
    lattice.originU = 0;
    lattice.originRow = rows - 1;
    return lattice;
}

} // namespace detail

void buildLogarithmic(Builder &builder)
{
    const Description &description = builder.description();
    const Lattice &l = builder.lattice();
    const double left = l.x(0), right = l.x(l.lastU()), top = l.y(0), bottom = l.y(l.rows - 1);
    // Every line of an axis as a distance from the bottom-left corner and a weight.
    const auto linesOf = [&](bool across) {
        const int decades = across ? description.decadesX : description.decadesY;
        if (decades > 0)
            return logarithmicLines(description, across ? l.pitchMm : l.rowStepMm, decades);
        std::vector<ScaleLine> lines;
        const int count = across ? l.columns : l.rows;
        const double step = across ? l.pitchMm : l.rowStepMm;
        for (int i = 0; i < count; ++i)
            lines.push_back({i * step, builder.major(i) ? kMajorLineFactor : 1.0});
        return lines;
    };
    const std::vector<ScaleLine> xs = linesOf(true), ys = linesOf(false);
    // Lighter lines first, heavier ones over them.
    for (double factor : {1.0, kMajorLineFactor, kHeaviestLineFactor}) {
        for (const ScaleLine &line : xs)
            if (line.factor == factor)
                builder.sheetLine(QPointF(left + line.at, top), QPointF(left + line.at, bottom), factor);
        for (const ScaleLine &line : ys)
            if (line.factor == factor)
                builder.sheetLine(QPointF(left, bottom - line.at), QPointF(right, bottom - line.at), factor);
    }
    for (const ScaleNumber &number : logarithmicNumbers(description, l))
        builder.scaleNumber(number);
}

qint64 logarithmicLineCount(const Description &description, const Lattice &lattice)
{
    if (!lattice.valid())
        return 0;
    const auto count = [&](int decades, double decadeMm, int points) {
        return decades > 0 ? qint64(logarithmicLines(description, decadeMm, decades).size()) : qint64(points);
    };
    return count(description.decadesX, lattice.pitchMm, lattice.columns)
           + count(description.decadesY, lattice.rowStepMm, lattice.rows);
}

} // namespace grid
