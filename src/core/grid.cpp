#include "grid.h"

#include "drawcost.h"
#include "papersettings.h"
#include "units.h"

#include <QLocale>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace grid {

QString kindId(Kind kind)
{
    switch (kind) {
    case Kind::Square: return QStringLiteral("kare");
    case Kind::Isometric: return QStringLiteral("izometrik");
    case Kind::SquareLines: return QStringLiteral("kareli");
    case Kind::TriangleLines: return QStringLiteral("ucgen");
    }
    return {};
}

std::optional<Kind> kindFromId(const QString &id)
{
    for (Kind kind : {Kind::Square, Kind::Isometric, Kind::SquareLines, Kind::TriangleLines})
        if (id.compare(kindId(kind), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

QString kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Square: return QStringLiteral("Kare noktalar");
    case Kind::Isometric: return QStringLiteral("İzometrik noktalar");
    case Kind::SquareLines: return QStringLiteral("Kareli");
    case Kind::TriangleLines: return QStringLiteral("Üçgen çizgiler");
    }
    return {};
}

bool isDots(Kind kind)
{
    return kind == Kind::Square || kind == Kind::Isometric;
}

bool isTriangular(Kind kind)
{
    return kind == Kind::Isometric || kind == Kind::TriangleLines;
}

QSizeF sheetSize(const Description &description)
{
    QSizeF size = description.paperSize == paper::kCustom ? description.customSizeMm : paper::portraitSize(description.paperSize);
    return description.landscape ? size.transposed() : size;
}

double rowStepMm(const Description &description)
{
    return isTriangular(description.kind) ? description.pitchMm * std::sqrt(3.0) / 2.0 : description.pitchMm;
}

double verticalGapMm(const Description &description)
{
    return description.ruler ? std::max(description.marginMm, kRulerRoomMm) : description.marginMm;
}

double axisWidthMm(const Description &description)
{
    return isDots(description.kind) ? 0.5 : std::max(0.5, 2 * description.lineMm);
}

double inkReachMm(const Description &description)
{
    double widest = isDots(description.kind) ? description.dotMm
                                      : description.lineMm * (description.majorEvery > 0 ? kMajorLineFactor : 1.0);
    if (description.axes)
        widest = std::max(widest, axisWidthMm(description));
    return widest / 2;
}

Lattice fit(const Description &description)
{
    Lattice lattice;
    const QSizeF sheet = sheetSize(description);
    lattice.pitchMm = description.pitchMm;
    lattice.rowStepMm = rowStepMm(description);
    lattice.triangular = isTriangular(description.kind);
    if (!sheet.isValid() || !(description.pitchMm > 0))
        return lattice;
    const double ink = inkReachMm(description);
    const double width = sheet.width() - 2 * (description.marginMm + ink);
    const double height = sheet.height() - 2 * (verticalGapMm(description) + ink);
    // A hair of slack, so that a margin that fits a whole number of cells keeps its last one.
    constexpr double kSlack = 1e-9;
    if (width >= 0 && height >= 0) {
        lattice.columns = int(std::min(1e6, std::floor(width / lattice.pitchMm + kSlack))) + 1;
        lattice.rows = int(std::min(1e6, std::floor(height / lattice.rowStepMm + kSlack))) + 1;
    }
    lattice.left = (sheet.width() - (lattice.columns - 1) * lattice.pitchMm) / 2;
    lattice.top = (sheet.height() - (lattice.rows - 1) * lattice.rowStepMm) / 2;
    if (!lattice.valid())
        return lattice;

    // The point nearest the sheet's centre; ties go to the upper, then the left one.
    const double cu = lattice.lastU() / 2.0, cr = (lattice.rows - 1) / 2.0;
    double best = -1;
    for (int r = 0; r < lattice.rows; ++r) {
        int u = int(std::floor(cu));
        if (!lattice.holds(u, r))
            --u;
        if (u < 0)
            u += 2;
        const double dx = (u - cu) * lattice.pitchMm / 2, dy = (r - cr) * lattice.rowStepMm;
        const double d = dx * dx + dy * dy;
        if (best < 0 || d < best - 1e-12) {
            best = d;
            lattice.originU = u;
            lattice.originRow = r;
        }
    }
    return lattice;
}

namespace {

// The calibration ruler, in mm: label, bar and ticks stacked upwards from the sheet's edge.
constexpr double kRulerEdgeMm = 5.0;       // sheet edge to the label's bottom, clear of printers' dead strip
constexpr double kRulerLabelMm = 5.0;      // height of the label's box
constexpr double kRulerLabelGapMm = 0.5;   // label's top to the bar
constexpr double kRulerLineMm = 0.15;
constexpr std::array<double, 3> kRulerTickMm{1.5, 2.5, 3.5};   // millimetre, half-centimetre, centimetre
const QString kRulerLabel = QStringLiteral("Bu çizgi 10 cm olmalı");

// Numbers at the axes: 10 pt text is 13.33 layout units high; digits and the minus sign are
// a little over half that wide. The renderer insets text 2 units left and 1 unit down.
constexpr double kCharWidthLu = 7.8;
constexpr double kTextInsetLu = 2.0;
constexpr double kLabelHeightLu = 17.0;

double lu(double mm) { return units::mmToLayout(mm); }

QString number(double value)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(value, 'g', QLocale::FloatingPointShortest);
}

PageColor toneOf(const Description &description)
{
    return description.color == kBlack ? clBlack : PageColor::rgb(description.color);
}

bool validPaperCode(int code)
{
    return code == paper::kLetter || code == paper::kLegal || code == paper::kA3 || code == paper::kA4
           || code == paper::kA5 || code == paper::kCustom;
}

// Builds the objects of a page, in sheet millimetres; every box goes into layout units from the
// page origin (the sheet corner plus the margin) in one step, so the renderer's rounding to
// device pixels is the only error.
class Builder
{
public:
    Builder(const Description &description, const Lattice &lattice)
        : m_description(description), m_lattice(lattice), m_margin(description.marginMm), m_tone(toneOf(description))
    {
    }

    std::vector<PageObject> build(qint64 expected)
    {
        m_objects.reserve(std::size_t(expected));
        switch (m_description.kind) {
        case Kind::Square:
        case Kind::Isometric: addDots(); break;
        case Kind::SquareLines: addSquareLines(); break;
        case Kind::TriangleLines: addTriangleLines(); break;
        }
        if (m_description.axes)
            addAxes();
        if (m_description.ruler)
            addRuler();
        return std::move(m_objects);
    }

private:
    double x(int u) const { return m_lattice.x(u); }
    double y(int r) const { return m_lattice.y(r); }

    QString nextName(const char *stem, int &counter) { return QLatin1String(stem) + QString::number(++counter); }

    void dot(double cx, double cy, double d)
    {
        TfrxShapeView shape;
        shape.Name = nextName("Shape", m_shapes);
        shape.Left = lu(cx - m_margin - d / 2);
        shape.Top = lu(cy - m_margin - d / 2);
        shape.Width = shape.Height = lu(d);
        shape.Shape = ShapeKind::skEllipse;
        shape.Color = m_tone;
        shape.Frame.Color = clNone;
        m_objects.push_back(std::move(shape));
    }

    // A straight stroke from (x1, y1) to (x2, y2), sheet mm: an edge line when it runs along an
    // axis, else a diagonal (a negative height for one rising to the right). x1 <= x2.
    void line(double x1, double y1, double x2, double y2, double widthMm, PageColor color)
    {
        TfrxLineView l;
        l.Name = nextName("Line", m_lines);
        l.Left = lu(x1 - m_margin);
        l.Top = lu(std::min(y1, y2) - m_margin);
        l.Frame.Color = color;
        l.Frame.Width = lu(widthMm);
        if (y1 == y2) {
            l.Width = lu(x2 - m_margin) - l.Left;
            l.Frame.Typ = FrameType::ftTop;
        } else if (x1 == x2) {
            l.Height = lu(std::max(y1, y2) - m_margin) - l.Top;
            l.Frame.Typ = FrameType::ftLeft;
        } else {
            l.Diagonal = true;
            l.Top = lu(y1 - m_margin);
            l.Width = lu(x2 - m_margin) - l.Left;
            l.Height = lu(y2 - m_margin) - l.Top;
        }
        m_objects.push_back(std::move(l));
    }

    void latticeLine(int u1, int r1, int u2, int r2, bool major)
    {
        line(x(u1), y(r1), x(u2), y(r2), major ? m_description.lineMm * kMajorLineFactor : m_description.lineMm, m_tone);
    }

    bool major(int steps) const { return m_description.majorEvery > 0 && steps % m_description.majorEvery == 0; }

    void memo(double leftMm, double topMm, double widthLu, double heightLu, const QString &text)
    {
        TfrxMemoView m;
        m.Name = nextName("Memo", m_memos);
        m.Left = lu(leftMm - m_margin);
        m.Top = lu(topMm - m_margin);
        m.Width = widthLu;
        m.Height = heightLu;
        m.Memo = text;
        m_objects.push_back(std::move(m));
    }

    void addDots()
    {
        const int lastU = m_lattice.lastU();
        for (int r = 0; r < m_lattice.rows; ++r)
            for (int u = m_lattice.firstU(r); u <= lastU; u += 2)
                dot(x(u), y(r), m_description.dotMm);
    }

    // Minor lines first, heavier ones over them.
    void addSquareLines()
    {
        const int lastU = m_lattice.lastU(), lastR = m_lattice.rows - 1;
        for (bool heavy : {false, true}) {
            for (int u = 0; u <= lastU; u += 2)
                if (major((u - m_lattice.originU) / 2) == heavy)
                    latticeLine(u, 0, u, lastR, heavy);
            for (int r = 0; r <= lastR; ++r)
                if (major(r - m_lattice.originRow) == heavy)
                    latticeLine(0, r, lastU, r, heavy);
        }
    }

    // Rows, lines rising to the right (u + r constant) and falling (u - r constant), each from
    // its first lattice point inside the fitted rectangle to its last.
    void addTriangleLines()
    {
        const int U = m_lattice.lastU(), R = m_lattice.rows - 1;
        const int ou = m_lattice.originU, orow = m_lattice.originRow;
        for (bool heavy : {false, true}) {
            for (int r = 0; r <= R; ++r) {
                const int first = m_lattice.firstU(r), last = U - first;
                if (first < last && major(r - orow) == heavy)
                    latticeLine(first, r, last, r, heavy);
            }
            for (int k = 0; k <= U + R; k += 2) {
                const int rMin = std::max(0, k - U), rMax = std::min(R, k);
                if (rMin < rMax && major((k - ou - orow) / 2) == heavy)
                    latticeLine(k - rMax, rMax, k - rMin, rMin, heavy);
            }
            for (int k = -R + (R % 2); k <= U; k += 2) {
                const int rMin = std::max(0, -k), rMax = std::min(R, U - k);
                if (rMin < rMax && major((k - ou + orow) / 2) == heavy)
                    latticeLine(k + rMin, rMin, k + rMax, rMax, heavy);
            }
        }
    }

    // Labels every 1, 2, 5, 10, ... steps, the fewest that keep neighbours apart.
    static int labelEvery(double stepLu, double needLu)
    {
        for (int every : {1, 2, 5, 10, 20, 50, 100, 200, 500})
            if (every * stepLu >= needLu)
                return every;
        return 1000;
    }

    static double textWidthLu(const QString &text) { return text.size() * kCharWidthLu; }

    bool insideMargins(double leftMm, double topMm, double widthLu, double heightLu) const
    {
        const QSizeF sheet = sheetSize(m_description);
        constexpr double kHair = 1e-9;
        return leftMm >= m_margin - kHair && topMm >= m_margin - kHair
               && leftMm + units::layoutToMm(widthLu) <= sheet.width() - m_margin + kHair
               && topMm + units::layoutToMm(heightLu) <= sheet.height() - m_margin + kHair;
    }

    // A number where it fits inside the margins and clear of the numbers placed before it.
    void label(double leftMm, double topMm, const QString &text)
    {
        const double width = textWidthLu(text) + 2 * kTextInsetLu;
        const QRectF box(leftMm, topMm, units::layoutToMm(width), units::layoutToMm(kLabelHeightLu));
        if (!insideMargins(leftMm, topMm, width, kLabelHeightLu)
            || std::any_of(m_labels.begin(), m_labels.end(), [&](const QRectF &b) { return b.intersects(box); }))
            return;
        m_labels.push_back(box);
        memo(leftMm, topMm, width, kLabelHeightLu, text);
    }

    void addAxes()
    {
        const double w = axisWidthMm(m_description), tickW = 0.6 * w;
        const double p = m_lattice.pitchMm, h = m_lattice.rowStepMm;
        const double tick = std::min(1.5, 0.3 * p);                  // half the tick's length
        const double arrow = std::clamp(0.8 * p, 2.0, 4.0);           // arrowhead's length
        const double left = x(0), right = x(m_lattice.lastU());
        const double top = y(0), bottom = y(m_lattice.rows - 1);
        const double ox = x(m_lattice.originU), oy = y(m_lattice.originRow);
        const PageColor tone = m_tone;

        line(left, oy, right, oy, w, tone);
        line(ox, top, ox, bottom, w, tone);
        line(right - arrow, oy - arrow / 2, right, oy, w, tone);
        line(right - arrow, oy + arrow / 2, right, oy, w, tone);
        line(ox - arrow / 2, top + arrow, ox, top, w, tone);
        line(ox, top, ox + arrow / 2, top + arrow, w, tone);

        // No tick under an arrowhead.
        const double clear = arrow + 0.5;
        const int firstI = int(std::ceil((left - ox) / p - 1e-9)), lastI = int(std::floor((right - ox) / p + 1e-9));
        std::vector<int> xs, ys;
        for (int i = firstI; i <= lastI; ++i)
            if (i != 0 && right - (ox + i * p) >= clear)
                xs.push_back(i);
        for (int r = 0; r < m_lattice.rows; ++r)
            if (r != m_lattice.originRow && y(r) - top >= clear)
                ys.push_back(m_lattice.originRow - r);
        for (int i : xs)
            line(ox + i * p, oy - tick, ox + i * p, oy + tick, tickW, tone);
        for (int j : ys)
            line(ox - tick, oy - j * h, ox + tick, oy - j * h, tickW, tone);

        if (!m_description.numbers)
            return;
        const double gap = 0.5;
        int widest = 1;
        for (int i : xs)
            widest = std::max<int>(widest, QString::number(i).size());
        const int everyX = labelEvery(lu(p), widest * kCharWidthLu + 2 * kTextInsetLu + 4);
        const int everyY = labelEvery(lu(h), kLabelHeightLu + 1);
        const double labelTop = oy + tick + gap;
        const QString zero = QStringLiteral("0");
        label(ox - tick - gap - units::layoutToMm(textWidthLu(zero) + 2 * kTextInsetLu), labelTop, zero);
        for (int i : xs) {
            if (i % everyX != 0)
                continue;
            const QString text = QString::number(i);
            label(ox + i * p - units::layoutToMm(textWidthLu(text) / 2 + kTextInsetLu), labelTop, text);
        }
        for (int j : ys) {
            if (j % everyY != 0)
                continue;
            const QString text = QString::number(j);
            const double width = units::layoutToMm(textWidthLu(text) + 2 * kTextInsetLu);
            label(ox - tick - gap - width, oy - j * h - units::layoutToMm(kLabelHeightLu / 2 + 1), text);
        }
    }

    void addRuler()
    {
        const QSizeF sheet = sheetSize(m_description);
        const double start = (sheet.width() - kRulerLengthMm) / 2;
        const double bar = sheet.height() - kRulerEdgeMm - kRulerLabelMm - kRulerLabelGapMm;
        line(start, bar, start + kRulerLengthMm, bar, kRulerLineMm, clBlack);
        for (int mm = 0; mm <= int(kRulerLengthMm); ++mm) {
            const double length = kRulerTickMm[mm % 10 == 0 ? 2 : mm % 5 == 0 ? 1 : 0];
            line(start + mm, bar - length, start + mm, bar, kRulerLineMm, clBlack);
        }
        memo(start, bar + kRulerLabelGapMm, textWidthLu(kRulerLabel) + 4 * kTextInsetLu, lu(kRulerLabelMm),
             kRulerLabel);
    }

    const Description &m_description;
    const Lattice &m_lattice;
    const double m_margin;
    const PageColor m_tone;
    std::vector<PageObject> m_objects;
    std::vector<QRectF> m_labels;   // sheet mm
    int m_shapes = 0;
    int m_lines = 0;
    int m_memos = 0;
};

// The lattice's own objects, counted without building them.
qint64 latticeObjectCount(const Description &description, const Lattice &lattice)
{
    const qint64 rows = lattice.rows, columns = lattice.columns;
    switch (description.kind) {
    case Kind::Square: return rows * columns;
    case Kind::Isometric: return rows * columns - rows / 2;
    case Kind::SquareLines: return rows + columns;
    case Kind::TriangleLines: return rows + 2 * (rows + columns);
    }
    return 0;
}

struct Checked
{
    Status status;
    Field field = Field::Kind;
};

Checked fault(Field field, const QString &message) { return {fail(message), field}; }

Checked checkSettings(const Description &description)
{
    const auto outside = [](double v, double min, double max) { return !std::isfinite(v) || v < min || v > max; };
    if (description.kind != Kind::Square && description.kind != Kind::Isometric && description.kind != Kind::SquareLines
        && description.kind != Kind::TriangleLines)
        return fault(Field::Kind, QStringLiteral("Izgara türü bilinmiyor; \"kare\", \"izometrik\", \"kareli\" ya da "
                                                 "\"ucgen\" olmalı."));
    if (outside(description.pitchMm, kMinPitchMm, kMaxPitchMm))
        return fault(Field::Pitch, QStringLiteral("Aralık %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                       .arg(number(kMinPitchMm), number(kMaxPitchMm), number(description.pitchMm)));
    if (isDots(description.kind)) {
        if (outside(description.dotMm, kMinDotMm, kMaxDotMm))
            return fault(Field::Dot, QStringLiteral("Nokta çapı %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                         .arg(number(kMinDotMm), number(kMaxDotMm), number(description.dotMm)));
        if (description.dotMm >= description.pitchMm / 2)
            return fault(Field::Dot, QStringLiteral("Nokta çapı aralığın yarısından küçük olmalı (aralık %1 mm iken "
                                                    "%2 mm'den küçük; verilen: %3 mm).")
                                         .arg(number(description.pitchMm), number(description.pitchMm / 2), number(description.dotMm)));
    } else if (outside(description.lineMm, kMinLineMm, kMaxLineMm)) {
        return fault(Field::Line, QStringLiteral("Çizgi kalınlığı %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                      .arg(number(kMinLineMm), number(kMaxLineMm), number(description.lineMm)));
    }
    if (description.majorEvery < 0 || description.majorEvery > kMaxMajorEvery)
        return fault(Field::Major, QStringLiteral("Kalın çizgi sıklığı 0-%1 kare arasında olmalı (0: kalın çizgi yok; "
                                                  "verilen: %2).")
                                       .arg(kMaxMajorEvery)
                                       .arg(description.majorEvery));
    if (description.color > 0xffffffu)
        return fault(Field::Color, QStringLiteral("Renk #RRGGBB biçiminde olmalı (verilen: 0x%1).")
                                       .arg(description.color, 0, 16));
    if (!validPaperCode(description.paperSize))
        return fault(Field::Paper, QStringLiteral("Kâğıt boyutu bilinmiyor (kod: %1); A3, A4, A5, Letter, Legal ya da "
                                                  "özel olmalı.")
                                       .arg(description.paperSize));
    if (description.paperSize == paper::kCustom
        && (outside(description.customSizeMm.width(), papersettings::kMinPaperMm, papersettings::kMaxPaperMm)
            || outside(description.customSizeMm.height(), papersettings::kMinPaperMm, papersettings::kMaxPaperMm)))
        return fault(Field::Size, QStringLiteral("Özel kâğıdın eni ve boyu %1-%2 mm arasında olmalı "
                                                 "(verilen: %3 x %4 mm).")
                                      .arg(number(papersettings::kMinPaperMm), number(papersettings::kMaxPaperMm),
                                           number(description.customSizeMm.width()), number(description.customSizeMm.height())));
    if (outside(description.marginMm, 0.0, kMaxMarginMm))
        return fault(Field::Margin, QStringLiteral("Kenar boşluğu 0-%1 mm arasında olmalı (verilen: %2 mm).")
                                        .arg(number(kMaxMarginMm), number(description.marginMm)));
    const QSizeF sheet = sheetSize(description);
    if (description.ruler && sheet.width() < kRulerMinSheetWidthMm)
        return fault(description.paperSize == paper::kCustom ? Field::Size : Field::Paper,
                     QStringLiteral("10 cm'lik cetvel için kâğıt en az %1 mm geniş olmalı (verilen: %2 mm).")
                         .arg(number(kRulerMinSheetWidthMm), number(sheet.width())));
    if (!fit(description).valid()) {
        QString room = QStringLiteral("Kenar boşlukları içinde bir göze bile yer yok: kâğıt %1 x %2 mm, kenar boşluğu "
                                      "%3 mm, aralık %4 mm.")
                           .arg(number(sheet.width()), number(sheet.height()), number(description.marginMm),
                                number(description.pitchMm));
        if (description.ruler && verticalGapMm(description) > description.marginMm)
            room += QStringLiteral(" Cetvel için altta ve üstte %1 mm ayrılır.").arg(number(kRulerRoomMm));
        return fault(Field::Margin, room + QStringLiteral(" Kenar boşluğunu ya da aralığı küçültün."));
    }
    return {};
}

QString tooDense(const QString &why)
{
    return QStringLiteral("Bu ayarlarla sayfa çizilemeyecek kadar kalabalık (%1). Aralığı büyütün ya da daha küçük "
                          "bir kâğıt seçin.")
        .arg(why);
}

Result<PreparedPage> generate(const Description &description, Field *field)
{
    const Checked checked = checkSettings(description);
    if (!checked.status) {
        if (field)
            *field = checked.field;
        return fail(checked.status.error());
    }
    const Lattice lattice = fit(description);
    // Refused before building, so a huge custom sheet costs nothing.
    const qint64 count = latticeObjectCount(description, lattice);
    if (count > drawcost::kMaxObjectsPerPage) {
        if (field)
            *field = Field::Pitch;
        return fail(tooDense(QStringLiteral("%1 nesne; bir sayfada en çok %2 olabilir")
                                 .arg(count)
                                 .arg(drawcost::kMaxObjectsPerPage)));
    }

    PreparedPage page;
    const QSizeF sheet = sheetSize(description);
    page.PaperSize = description.paperSize;
    page.PaperWidth = sheet.width();
    page.PaperHeight = sheet.height();
    // The file reader holds the orientation to the sheet as it lies; a square sheet keeps the choice.
    const bool landscape = sheet.width() > sheet.height() || (sheet.width() == sheet.height() && description.landscape);
    page.Orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = description.marginMm;
    // The lattice, the axes' lines and numbers (at most two per column and row) and the ruler.
    const qint64 expected = count + (description.axes ? 7 + 2 * (qint64(lattice.columns) + lattice.rows) : 0)
                            + (description.ruler ? int(kRulerLengthMm) + 3 : 0);
    page.Objects = Builder(description, lattice).build(expected);
    page.Grid = description;
    // The file reader estimates every page it opens; a page whose cost is bounded under the
    // budget from its sizes alone passes that check for sure and skips the slower estimate.
    double bound = 0;
    for (const PageObject &object : page.Objects)
        bound += drawcost::bound(object);
    const bool surelyCheap = page.Objects.size() <= std::size_t(drawcost::kMaxObjectsPerPage)
                             && bound * (1 + 1e-9) <= drawcost::kBudget;
    if (const Status cost = surelyCheap ? Status{} : drawcost::checkPage(page); !cost) {
        if (field)
            *field = Field::Pitch;
        return fail(tooDense(cost.error()));
    }
    return page;
}

} // namespace

Status validate(const Description &description, Field *field)
{
    if (Result<PreparedPage> page = generate(description, field); !page)
        return fail(page.error());
    return {};
}

Result<PreparedPage> buildPage(const Description &description)
{
    return generate(description, nullptr);
}

Description describe(const PreparedPage &page)
{
    if (page.Grid)
        return *page.Grid;
    Description description;
    description.paperSize = paper::kA4;
    description.customSizeMm = paper::portraitSize(paper::kA4);
    description.marginMm = std::clamp(std::max({page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin}), 0.0,
                               kMaxMarginMm);

    // Dot centres by row (layout units), from the filled ellipses.
    std::map<double, std::vector<double>> rows;
    double dotLu = 0;
    for (const PageObject &object : page.Objects) {
        const auto *shape = std::get_if<TfrxShapeView>(&object);
        if (!shape || shape->Shape != ShapeKind::skEllipse || !shape->Visible)
            continue;
        rows[shape->Top + shape->Height / 2].push_back(shape->Left + shape->Width / 2);
        dotLu = std::max(dotLu, shape->Width);
    }
    double pitchLu = 0;
    for (auto &[y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (const double d = xs[i] - xs[i - 1]; d > 1e-6 && (pitchLu == 0 || d < pitchLu))
                pitchLu = d;
    }
    if (pitchLu > 0) {
        description.pitchMm = std::clamp(units::layoutToMm(pitchLu), kMinPitchMm, kMaxPitchMm);
        description.dotMm = std::clamp(units::layoutToMm(dotLu), kMinDotMm,
                                std::min(kMaxDotMm, std::nextafter(description.pitchMm / 2, 0.0)));
        // Isometric when the second row starts half a pitch along from the first.
        if (rows.size() >= 2) {
            const double first = rows.begin()->second.front(), second = std::next(rows.begin())->second.front();
            const double shift = std::fmod(std::abs(second - first), pitchLu);
            if (std::abs(shift - pitchLu / 2) < pitchLu / 8)
                description.kind = Kind::Isometric;
        }
    }
    description.axes = std::any_of(page.Objects.begin(), page.Objects.end(), [](const PageObject &object) {
        return std::holds_alternative<TfrxLineView>(object) && viewOf(object).Visible;
    });
    return description;
}

Description refitted(Description description, const PaperSettings &paper)
{
    description.paperSize = paper.PaperSize;
    description.landscape = paper.Orientation == PrinterOrientation::poLandscape;
    if (paper.PaperSize == paper::kCustom)
        description.customSizeMm = description.landscape ? QSizeF(paper.PaperHeight, paper.PaperWidth)
                                           : QSizeF(paper.PaperWidth, paper.PaperHeight);
    description.marginMm = std::max({paper.LeftMargin, paper.RightMargin, paper.TopMargin, paper.BottomMargin});
    return description;
}

qint64 latticeObjectCount(const Description &description)
{
    const Lattice lattice = fit(description);
    return lattice.valid() ? latticeObjectCount(description, lattice) : 0;
}

} // namespace grid
