#include "templates.h"

#include "units.h"

#include <array>

namespace templates {

namespace {

constexpr std::array<TemplateInfo, 5> kTemplates{{
    {"kare", "frxReport1", "Kare"},
    {"izometrik", "frxReport2", "İzometrik"},
    {"kare-eksen", "frxReport3", "Kare + Koordinat Ekseni"},
    {"izometrik-eksen", "frxReport4", "İzometrik + Koordinat Ekseni"},
    {"bos", "frxReport5", "Boş sayfa"},
}};

QString shapeName(int n) { return QStringLiteral("Shape") + QString::number(n); }

// Margins in millimetres.
void setMargins(TfrxReportPage &page, double left, double right, double top, double bottom)
{
    page.LeftMargin = left;
    page.RightMargin = right;
    page.TopMargin = top;
    page.BottomMargin = bottom;
}

void setSquareGridMargins(TfrxReportPage &page)
{
    setMargins(page, 10.00125, 7.62, 10.00125, 10.00125);
}

// Square dot grid, 25 x 35 at a pitch of 30: columns 0 to 23 row by row, then (after the axis
// lines, when there are axes) column 24 top to bottom, then the axis bars.
TfrxReportPage squareGrid(bool withAxes)
{
    TfrxReportPage page;
    setSquareGridMargins(page);
    page.Objects.reserve(withAxes ? 881 : 875);
    int n = 0;
    for (int r = 0; r < 35; ++r)
        for (int c = 0; c < 24; ++c)
            page.Objects.push_back(makeDot(shapeName(++n), 30 * c, 30 * r));
    if (withAxes) {
        page.Objects.push_back(makeVerticalLine(QStringLiteral("Line1"), 365, -5, 1030));
        page.Objects.push_back(makeVerticalLine(QStringLiteral("Line4"), 360, 0, 1030));
        page.Objects.push_back(makeHorizontalLine(QStringLiteral("Line2"), 0, 480, 725));
        page.Objects.push_back(makeHorizontalLine(QStringLiteral("Line3"), 0, 485, 725));
    }
    for (int r = 0; r < 35; ++r)
        page.Objects.push_back(makeDot(shapeName(++n), 720, 30 * r));
    if (withAxes) {
        page.Objects.push_back(makeBar(QStringLiteral("Shape1051"), 360, -5, 5, 1050));
        page.Objects.push_back(makeBar(QStringLiteral("Shape1052"), 0, 480, 740, 5));
    }
    return page;
}

// Isometric dot grid: 53 rows 20 apart; even rows at Left 30 c, odd rows shifted by 15.
// With axes the even rows hold a 25th dot and four lines follow the dots.
TfrxReportPage isometricGrid(bool withAxes)
{
    TfrxReportPage page;
    if (withAxes)
        setSquareGridMargins(page);
    else
        setMargins(page, 10, 10, 10, 10);
    page.Objects.reserve(withAxes ? 1303 : 1272);
    int n = 0;
    for (int r = 0; r < 53; ++r) {
        const bool even = r % 2 == 0;
        const int columns = even && withAxes ? 25 : 24;
        for (int c = 0; c < columns; ++c)
            page.Objects.push_back(makeDot(shapeName(++n), (even ? 0 : 15) + 30 * c, 20 * r));
    }
    if (withAxes) {
        page.Objects.push_back(makeVerticalLine(QStringLiteral("Line1"), 360, 0, 1050));
        page.Objects.push_back(makeVerticalLine(QStringLiteral("Line2"), 365, 0, 1045));
        page.Objects.push_back(makeHorizontalLine(QStringLiteral("Line3"), 0, 525, 725));
        page.Objects.push_back(makeHorizontalLine(QStringLiteral("Line4"), 0, 520, 725));
    }
    return page;
}

// Blank page: one empty text box, which draws nothing.
TfrxReportPage blankPage()
{
    TfrxReportPage page;
    setMargins(page, 10, 10, 10, 10);
    TfrxMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.Left = 10;
    memo.Top = 5;
    memo.Width = 255;
    memo.Height = 25;
    page.Objects.push_back(memo);
    return page;
}

} // namespace

std::span<const TemplateInfo> all() { return kTemplates; }

QString nameKey(const QString &name)
{
    // Compatibility decomposition splits "ş" into "s" and a cedilla, "İ" into "I" and a dot
    // above; the marks are dropped. The dotless ı has no decomposition of its own.
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        key.append(c == QChar(0x0131) ? QLatin1Char('i') : c.toLower());
    }
    return key.simplified();
}

const TemplateInfo *find(const QString &name)
{
    const QString key = nameKey(name);
    if (key.isEmpty())
        return nullptr;
    for (const TemplateInfo &info : kTemplates)
        if (key == QLatin1String(info.id) || key == nameKey(QLatin1String(info.component))
            || key == nameKey(info.caption()))
            return &info;
    return nullptr;
}

TfrxReportPage buildPage(const QString &component)
{
    if (component == QLatin1String("frxReport1"))
        return squareGrid(false);
    if (component == QLatin1String("frxReport2"))
        return isometricGrid(false);
    if (component == QLatin1String("frxReport3"))
        return squareGrid(true);
    if (component == QLatin1String("frxReport4"))
        return isometricGrid(true);
    if (component == QLatin1String("frxReport5"))
        return blankPage();
    return {};
}

std::optional<grid::Lattice> lattice(const QString &id, QPointF pageOriginMm)
{
    // In layout units from the page's origin, as the pages above lay their 5 x 5 dots.
    struct Dots
    {
        const char *id;
        bool triangular;
        int columns;
        int rows;
        double rowStep;
        int originU;
        int originRow;
        bool longShiftedRows;
    };
    static constexpr std::array<Dots, 4> kDots{{
        {"kare", false, 25, 35, 30, 24, 17, false},
        {"kare-eksen", false, 25, 35, 30, 24, 16, false},
        // Both kinds of row hold 24 dots: the shifted rows reach half a pitch further right.
        {"izometrik", true, 24, 53, 20, 24, 26, true},
        {"izometrik-eksen", true, 25, 53, 20, 24, 26, false},
    }};
    constexpr double kPitch = 30, kDotCentre = 2.5;
    for (const Dots &d : kDots) {
        if (id != QLatin1String(d.id))
            continue;
        grid::Lattice l;
        l.pitchMm = units::layoutToMm(kPitch);
        l.rowStepMm = units::layoutToMm(d.rowStep);
        l.triangular = d.triangular;
        l.columns = d.columns;
        l.rows = d.rows;
        l.left = pageOriginMm.x() + units::layoutToMm(kDotCentre);
        l.top = pageOriginMm.y() + units::layoutToMm(kDotCentre);
        l.originU = d.originU;
        l.originRow = d.originRow;
        l.longShiftedRows = d.longShiftedRows;
        return l;
    }
    return std::nullopt;
}

const TemplateInfo *templateOf(const PreparedPage &page)
{
    for (const TemplateInfo &info : kTemplates) {
        const QString component = QLatin1String(info.component);
        if (!lattice(QLatin1String(info.id), {}))
            continue;
        // The number of objects tells the dot templates apart before any is built.
        const std::size_t count = component == QLatin1String("frxReport1")   ? 875
                                  : component == QLatin1String("frxReport2") ? 1272
                                  : component == QLatin1String("frxReport3") ? 881
                                                                             : 1303;
        if (page.Objects.size() == count && page.Objects == preparePage(buildPage(component)).Objects)
            return &info;
    }
    return nullptr;
}

TfrxReport *createReport(const QString &component, QObject *parent)
{
    auto *report = new TfrxReport(buildPage(component), parent);
    report->setObjectName(component);
    return report;
}

} // namespace templates
