/*
 * Turns a worksheet design into prepared pages: a header, one or more grid panels and, for a class
 * list, one sheet per name. refusalOf checks the bare settings, layOut then fixes the header and
 * panels in sheet millimetres, basePage builds the grids once, and make copies that page for each
 * name and adds the objects from sheetObjects. checkSettings stops after the settings, validate
 * also tries the layout, the names and the first sheet, and build returns the pages. A failure
 * carries a message, and the setting and grid field it concerns go out through pointers that may
 * be null.
 */
#include "worksheet.h"

#include "classlist.h"
#include "drawcost.h"
#include "safetext.h"
#include "units.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace worksheet {

// The index of the first field whose label the class list knows as a column title, or -1 when
// there is none. With two such fields the later one stays a plain field.
int nameField(const QStringList &fields)
{
    for (int i = 0; i < fields.size(); ++i)
        if (classlist::isColumnTitle(fields[i]))
            return i;
    return -1;
}

QStringList defaultFields()
{
    return {QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("Tarih")};
}

namespace {

// Millimetres for a message, with one decimal at most: 12.5 gives "12,5" and 10 gives "10", as a
// final ",0" is cut.
QString mm(double value)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QString text = turkish.toString(value, 'f', 1);
    if (text.endsWith(QLatin1String(",0")))
        text.chop(2);
    return text;
}

// Text passes when escaping would change nothing in it.
bool safe(const QString &text) { return safetext::escaped(text) == text; }

// A setting that cannot be used and the message for it. refusalOf leaves field at Kind, since its
// checks do not concern a single grid field.
struct Refusal
{
    Setting setting = Setting::Grid;
    grid::Field field = grid::Field::Kind;
    QString message;
};

// The settings alone, before any arithmetic.
std::optional<Refusal> refusalOf(const Design &design)
{
    const auto refuse = [](Setting setting, QString message) {
        return std::optional<Refusal>(Refusal{setting, grid::Field::Kind, std::move(message)});
    };
    if (design.grid.ruler)
        return refuse(Setting::Grid, QStringLiteral("Çalışma kâğıdına 10 cm'lik cetvel çizilmez; cetveli kapatın."));
    // Just the chosen layout's own numbers are checked, so rows and columns left over from panels
    // do not block a range or a dot array.
    switch (design.layout) {
    case Layout::Panels:
        if (design.rows < 1 || design.rows > panellayout::kMaxPerSide || design.columns < 1
            || design.columns > panellayout::kMaxPerSide)
            return refuse(Setting::Layout, QStringLiteral("Izgara sayısı her yönde 1 ile %1 arasında olmalı (verilen: "
                                                          "%2 x %3).")
                                               .arg(panellayout::kMaxPerSide)
                                               .arg(design.rows)
                                               .arg(design.columns));
        break;
    case Layout::Range: {
        const Range &r = design.range;
        // The ends are bounded before any arithmetic on them: layOut later counts points as x2 -
        // x1 + 1.
        const auto outside = [](int v) { return v < -kMaxRangeSteps || v > kMaxRangeSteps; };
        if (outside(r.x1) || outside(r.x2) || outside(r.y1) || outside(r.y2))
            return refuse(Setting::Range, QStringLiteral("Koordinat aralığının uçları %1 ile %2 arasında olmalı (verilen: "
                                                         "x %3..%4, y %5..%6).")
                                              .arg(-kMaxRangeSteps)
                                              .arg(kMaxRangeSteps)
                                              .arg(r.x1)
                                              .arg(r.x2)
                                              .arg(r.y1)
                                              .arg(r.y2));
        if (!r.ordered())
            return refuse(Setting::Range, QStringLiteral("Koordinat aralığında ilk uç ikinciden küçük olmalı (verilen: "
                                                         "x %1..%2, y %3..%4).")
                                              .arg(r.x1)
                                              .arg(r.x2)
                                              .arg(r.y1)
                                              .arg(r.y2));
        if (!r.holdsZero())
            return refuse(Setting::Range, QStringLiteral("Koordinat aralığı 0'ı içermeli: eksenler 0'dan geçer (verilen: "
                                                         "x %1..%2, y %3..%4).")
                                              .arg(r.x1)
                                              .arg(r.x2)
                                              .arg(r.y1)
                                              .arg(r.y2));
        if (grid::isTriangular(design.grid.kind) || grid::hasScales(design.grid.kind))
            return refuse(Setting::Range, QStringLiteral("Koordinat düzlemi kare ızgarada çizilir: \"kare\" ya da "
                                                         "\"kareli\" seçin."));
        break;
    }
    case Layout::Geoboard:
        if (!grid::isDots(design.grid.kind))
            return refuse(Setting::Dots, QStringLiteral("Nokta dizileri yalnızca noktalı ızgarada (\"kare\", "
                                                        "\"izometrik\") çizilir."));
        if (design.grid.axes)
            return refuse(Setting::Dots, QStringLiteral("Nokta dizileri eksensiz çizilir; eksenleri kapatın."));
        if (design.grid.turned)
            return refuse(Setting::Dots, QStringLiteral("Nokta dizileri döndürülmüş ızgarada çizilmez; ızgarayı "
                                                        "döndürmeyin."));
        if (design.dotsAcross < kMinGeoboardDots || design.dotsAcross > kMaxGeoboardDots || design.dotsDown < kMinGeoboardDots
            || design.dotsDown > kMaxGeoboardDots)
            return refuse(Setting::Dots, QStringLiteral("Nokta dizisi her yönde %1 ile %2 nokta olmalı (verilen: "
                                                        "%3 x %4).")
                                             .arg(kMinGeoboardDots)
                                             .arg(kMaxGeoboardDots)
                                             .arg(design.dotsAcross)
                                             .arg(design.dotsDown));
        break;
    }
    // The finiteness test has to be there for NaN, which compares false with both bounds and would
    // otherwise pass.
    if (!std::isfinite(design.gutterMm) || design.gutterMm < 0 || design.gutterMm > kMaxGutterMm)
        return refuse(Setting::Gutter, QStringLiteral("Izgaralar arasındaki boşluk 0-%1 mm arasında olmalı (verilen: "
                                                      "%2 mm).")
                                           .arg(mm(kMaxGutterMm), mm(design.gutterMm)));
    // The length is that of the text as given, in UTF-16 units and with its outer spaces, although
    // layOut trims the title before placing it.
    if (design.title.size() > kMaxTitleLength)
        return refuse(Setting::Title, QStringLiteral("Başlık en çok %1 karakter olabilir (verilen: %2).")
                                          .arg(kMaxTitleLength)
                                          .arg(design.title.size()));
    if (!safe(design.title))
        return refuse(Setting::Title, QStringLiteral("Başlıkta denetim karakteri ya da yön işareti var: %1")
                                          .arg(safetext::quoted(design.title)));
    if (design.fields.size() > kMaxFields)
        return refuse(Setting::Header, QStringLiteral("Üst bilgide en çok %1 alan olabilir (verilen: %2).")
                                           .arg(kMaxFields)
                                           .arg(design.fields.size()));
    for (int f = 0; f < design.fields.size(); ++f) {
        const QString &label = design.fields[f];
        // Trimming here matches layOut, which trims the labels too: one made of spaces would end
        // up as a field without a name.
        if (label.trimmed().isEmpty())
            return refuse(Setting::Header, QStringLiteral("Üst bilgideki %1. alanın adı boş.").arg(f + 1));
        if (label.size() > kMaxFieldLength)
            return refuse(Setting::Header, QStringLiteral("Üst bilgideki bir alanın adı en çok %1 karakter olabilir "
                                                          "(%2. alan %3 karakter).")
                                               .arg(kMaxFieldLength)
                                               .arg(f + 1)
                                               .arg(label.size()));
        if (!safe(label))
            return refuse(Setting::Header, QStringLiteral("Üst bilgideki %1. alanda denetim karakteri ya da yön işareti "
                                                          "var: %2")
                                               .arg(f + 1)
                                               .arg(safetext::quoted(label)));
    }
    if (design.names.size() > classlist::kMaxNames)
        return refuse(Setting::Names, QStringLiteral("Sınıf listesinde en çok %1 ad olabilir (verilen: %2).")
                                          .arg(classlist::kMaxNames)
                                          .arg(design.names.size()));
    for (int n = 0; n < design.names.size(); ++n) {
        const QString &name = design.names[n];
        if (name.trimmed().isEmpty() || name.size() > classlist::kMaxNameLength || !safe(name))
            return refuse(Setting::Names, QStringLiteral("Sınıf listesinin %1. adı boş, %2 karakterden uzun ya da "
                                                         "denetim karakteri taşıyor.")
                                              .arg(n + 1)
                                              .arg(classlist::kMaxNameLength));
    }
    // A class list needs a field to write into. Without names the fields are free, and may be
    // missing altogether.
    if (!design.names.isEmpty() && nameField(design.fields) < 0)
        return refuse(Setting::Names, QStringLiteral("Adların yazılacağı bir üst bilgi alanı yok: alanlara \"Ad Soyad\" "
                                                     "ekleyin."));
    return std::nullopt;
}

// The smallest room (mm) in which the description fits a lattice of `columns` x `rows` points:
// the lattice's span, the ink's reach and the numbers' room, found by bisection on grid::fit, so
// that whatever room fit keeps for the numbers is kept here too. `at` places the trial region
// (fit takes the paper from the description), for a plane its range. Empty when no room
// up to `most` holds it.
QSizeF roomFor(const grid::Description &description, int columns, int rows, QPointF at, QSizeF most,
               std::optional<grid::Range> range = std::nullopt)
{
    // Tries a region of w x h mm and looks at one direction at a time. More points than asked also
    // count as holding, which keeps the test true as the room grows and makes bisection possible.
    const auto holds = [&](double w, double h, bool across) {
        const grid::Lattice lattice = grid::fit(description, QRectF(at, QSizeF(w, h)), range);
        return lattice.valid() && (across ? lattice.columns >= columns : lattice.rows >= rows);
    };
    // The least width, or height, that holds the points while the other side stays fixed at
    // `other`; -1 when even the largest room does not.
    const auto least = [&](bool across, double other) -> double {
        // Points are counted, not cells: 11 columns at a 5 mm pitch span 10 x 5 = 50 mm. The
        // search starts from this bare span, as ink and numbers can only add to it.
        const double span = across ? (columns - 1) * description.pitchMm : (rows - 1) * grid::rowStepMm(description);
        double lo = span, hi = across ? most.width() : most.height();
        if (!(hi > lo) || !(across ? holds(hi, other, true) : holds(other, hi, false)))
            return -1;
        // To a hundredth of a millimetre: far under a cell, so the lattice holds exactly the points asked.
        while (hi - lo > 0.01) {
            // hi is a size that has been tried and holds, and each step keeps it so. An interval
            // of 100 mm takes 14 halvings to get below 0.01 mm.
            const double mid = (lo + hi) / 2;
            if (across ? holds(mid, other, true) : holds(other, mid, false))
                hi = mid;
            else
                lo = mid;
        }
        // Returning hi rather than lo or the middle gives a size known to hold the points.
        return hi;
    };
    // The width is sought at full height, then the height at the width found, so the rows are
    // tested in the narrow room that will be used and not in the full one.
    const double w = least(true, most.height());
    if (w < 0)
        return {};
    const double h = least(false, w);
    if (h < 0)
        return {};
    // A hair more than the least, so the same room elsewhere on the sheet holds the same lattice.
    return QSizeF(w + 0.005, h + 0.005);
}

// A box of the given size around the same centre. Nothing is clipped: a size larger than `in`
// sticks out equally on opposite sides.
QRectF centred(const QRectF &in, QSizeF size)
{
    return QRectF(in.center().x() - size.width() / 2, in.center().y() - size.height() / 2, size.width(), size.height());
}

} // namespace

// Works from the outside in: settings, sheet area, header, the content left below it, panel boxes,
// and last the parts and grid region of each panel. Every step relies on the ones before, so the
// first failure ends it. The two pointers are written on failure alone; after a success they hold
// whatever the caller put there.
Result<Sheet> layOut(const Design &design, Setting *setting, grid::Field *gridField)
{
    const auto refuse = [&](Setting s, const QString &message, grid::Field f = grid::Field::Kind) -> Result<Sheet> {
        if (setting)
            *setting = s;
        if (gridField)
            *gridField = f;
        return fail(message);
    };
    // This comes first because the arithmetic below assumes ordered, bounded ranges and counts.
    if (const std::optional<Refusal> refusal = refusalOf(design))
        return refuse(refusal->setting, refusal->message, refusal->field);

    Sheet sheet;
    sheet.grid = design.grid;
    // A coordinate plane has axes and numbers whatever the design says. They are set before
    // validation and fitting, so both see the grid that will be built.
    if (design.layout == Layout::Range)
        sheet.grid.axes = sheet.grid.numbers = true;
    // The grid's own settings on a whole sheet: their ranges and the room for one cell.
    grid::Field field = grid::Field::Kind;
    if (const Status valid = grid::validate(sheet.grid, &field); !valid)
        return refuse(Setting::Grid, valid.error(), field);
    const double margin = design.grid.marginMm;
    const QSizeF size = grid::sheetSize(design.grid);
    // The area inside the margins, in sheet mm: a 210 x 297 mm sheet with 10 mm margins gives 190
    // x 277 mm starting at (10, 10).
    sheet.area = QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin);
    // The area has already lost the margins, so the panels' grids must not take them off again.
    // This has to follow validate, which checks the real margin; basePage reads it from the design
    // instead.
    sheet.grid.marginMm = 0;

    panellayout::HeaderRequest request;
    request.title = design.title.trimmed();
    request.fields = design.fields;
    for (QString &label : request.fields)
        label = label.trimmed();
    // The index is looked up in the design's fields but holds for the request's too, since
    // trimming keeps their number and order. Without names it is -1.
    request.nameField = design.names.isEmpty() ? -1 : nameField(design.fields);
    request.names = design.names;
    Result<panellayout::HeaderLayout> header = panellayout::layoutHeader(sheet.area, request, panellayout::sansTextWidth());
    // With no fields the header can hold nothing but the title, so that is the setting to blame.
    if (!header)
        return refuse(design.fields.isEmpty() ? Setting::Title : Setting::Header, header.error());
    sheet.header = std::move(header).value();
    const QRectF content = panellayout::belowHeader(sheet.area, sheet.header);

    const panellayout::Decorations &decorations = design.decorations;
    std::vector<QRectF> rects;
    QSizeF gridRoom;   // for a range or an array: the room of exactly its lattice
    if (design.layout == Layout::Panels) {
        // Two by two points enclose a single cell, the least a panel must show. gridRoom stays
        // empty in this branch, which later lets each grid fill its panel.
        const QSizeF cell = roomFor(sheet.grid, 2, 2, content.topLeft(), content.size());
        if (cell.isEmpty())
            return refuse(Setting::Layout, QStringLiteral("Izgaraların altında bir göze bile yer yok (%1 x %2 mm yer "
                                                          "kalıyor).")
                                               .arg(mm(std::max(0.0, content.width())), mm(std::max(0.0, content.height()))));
        // The decorations are added to the cell, so the smallest panel accepted has room for them
        // and one cell.
        Result<std::vector<QRectF>> panels = panellayout::gridPanels(content, design.rows, design.columns, design.gutterMm,
                                                                     panellayout::panelSizeFor(cell, decorations));
        if (!panels)
            return refuse(Setting::Layout, panels.error());
        rects = std::move(panels).value();
    } else {
        const bool range = design.layout == Layout::Range;
        // Both ends belong to the range: -5..5 gives 5 - (-5) + 1 = 11 columns.
        const int columns = range ? design.range.x2 - design.range.x1 + 1 : design.dotsAcross;
        const int rows = range ? design.range.y2 - design.range.y1 + 1 : design.dotsDown;
        const Setting which = range ? Setting::Range : Setting::Dots;
        if (range)
            sheet.range = design.range;
        // sheet.range has to be set by now, as the fit depends on it. For a dot array it is empty.
        gridRoom = roomFor(sheet.grid, columns, rows, content.topLeft(), content.size(), sheet.range);
        if (gridRoom.isEmpty())
            return refuse(which, QStringLiteral("%1 x %2 noktalık ızgara sayfaya sığmıyor (aralık %3 mm; %4 x %5 mm yer "
                                                "kalıyor).")
                                     .arg(columns)
                                     .arg(rows)
                                     .arg(mm(design.grid.pitchMm), mm(std::max(0.0, content.width())),
                                          mm(std::max(0.0, content.height()))));
        // Here the panel size is fixed by the lattice and the number of panels follows from the
        // content area, the reverse of the panels layout.
        Result<std::vector<QRectF>> panels =
            panellayout::fixedPanels(content, panellayout::panelSizeFor(gridRoom, decorations), design.gutterMm);
        if (!panels)
            return refuse(which, panels.error());
        rects = std::move(panels).value();
    }

    for (const QRectF &rect : rects) {
        Result<panellayout::PanelParts> parts = panellayout::panelParts(rect, decorations);
        if (!parts)
            return refuse(design.layout == Layout::Panels ? Setting::Layout
                          : design.layout == Layout::Range ? Setting::Range
                                                         : Setting::Dots,
                          parts.error());
        Panel panel{rect, std::move(parts).value(), {}};
        // A range or array gets a region of exactly its own room, centred, so spare space in the
        // panel becomes white border and not extra points. Other grids take the whole inner box.
        panel.region = gridRoom.isEmpty() ? panel.parts.inner : centred(panel.parts.inner, gridRoom);
        sheet.panels.push_back(panel);
    }
    return sheet;
}

namespace {

// Objects over sheet-mm boxes, in layout units from the page origin.
class Emitter
{
public:
    // The origin is the corner of the area inside the margins, in sheet mm; it is subtracted from
    // each position, because views are placed relative to that corner.
    explicit Emitter(QPointF originMm) : m_origin(originMm) {}

    void text(const QRectF &box, const QString &text, double facePt)
    {
        TfrxMemoView memo;
        // Text boxes and lines are counted apart, from Memo1 and Line1, and a frame takes its
        // number from the lines. Each sheet has its own Emitter, so names repeat from sheet to
        // sheet but not among one sheet's emitted objects.
        memo.Name = QStringLiteral("Memo%1").arg(++m_memos);
        place(memo, box);
        memo.Memo = text;
        memo.FontSize = facePt;
        m_objects.push_back(std::move(memo));
    }

    // A horizontal stroke centred on the line, ending flat at its ends.
    void line(const QLineF &at, double widthMm)
    {
        TfrxLineView line = stroke(widthMm);
        // The ends may come in either order, but the height is read from the first alone, so the
        // line passed in must be horizontal.
        line.Left = lu(std::min(at.x1(), at.x2()) - m_origin.x());
        line.Top = lu(at.y1() - m_origin.y());
        line.Width = lu(std::max(at.x1(), at.x2()) - m_origin.x()) - line.Left;
        line.Frame.Typ = FrameType::ftTop;
        m_objects.push_back(std::move(line));
    }

    // A frame whose ink lies inside `edge`.
    void frame(const QRectF &edge, double widthMm)
    {
        TfrxLineView line = stroke(widthMm);
        // The pen runs centred on the edges, so the box shrinks by half its width on each side: a
        // 0.4 mm pen moves in by 0.2 mm.
        place(line, edge.adjusted(widthMm / 2, widthMm / 2, -widthMm / 2, -widthMm / 2));
        line.Frame.Typ = FrameType::ftLeft | FrameType::ftRight | FrameType::ftTop | FrameType::ftBottom;
        m_objects.push_back(std::move(line));
    }

    // Moves the objects out, so it must be the last call on an Emitter.
    std::vector<PageObject> take() { return std::move(m_objects); }

private:
    static double lu(double mm) { return units::mmToLayout(mm); }

    TfrxLineView stroke(double widthMm)
    {
        TfrxLineView line;
        line.Name = QStringLiteral("Line%1").arg(++m_lines);
        line.Frame.Color = clBlack;
        line.Frame.Width = lu(widthMm);
        return line;
    }

    void place(ViewBase &view, const QRectF &box) const
    {
        view.Left = lu(box.left() - m_origin.x());
        view.Top = lu(box.top() - m_origin.y());
        // The size is the difference of the converted edges, so that Left + Width meets the
        // converted right edge.
        view.Width = lu(box.right() - m_origin.x()) - view.Left;
        view.Height = lu(box.bottom() - m_origin.y()) - view.Top;
    }

    QPointF m_origin;
    std::vector<PageObject> m_objects;
    int m_memos = 0;
    int m_lines = 0;
};

} // namespace

// Everything on one sheet except the grids, which basePage puts in layers: header texts, blanks,
// the name, then each panel's frame, number and answer line. An empty name leaves its place blank;
// a name that nameText cannot set is the one cause of failure.
Result<std::vector<PageObject>> sheetObjects(const Sheet &sheet, const QString &name)
{
    Emitter out(sheet.area.topLeft());
    for (const panellayout::HeaderText &text : sheet.header.texts)
        out.text(text.box, text.text, text.facePt);
    for (const QLineF &blank : sheet.header.blanks)
        out.line(blank, panellayout::kBlankLineWidthMm);
    if (!name.isEmpty()) {
        const Result<panellayout::HeaderText> written =
            panellayout::nameText(sheet.header, name, panellayout::sansTextWidth());
        if (!written)
            return fail(written.error());
        out.text(written->box, written->text, written->facePt);
    }
    for (std::size_t i = 0; i < sheet.panels.size(); ++i) {
        const panellayout::PanelParts &parts = sheet.panels[i].parts;
        // A null box marks a part the panel does not have, so each of the three is tested by
        // itself.
        if (!parts.frame.isNull())
            out.frame(parts.frame, panellayout::kFrameWidthMm);
        if (!parts.number.isNull())
            out.text(parts.number, panellayout::numberLabel(int(i)), panellayout::kNumberFacePt);
        if (!parts.answer.isNull())
            out.line(parts.answer, panellayout::kAnswerLineWidthMm);
    }
    return out.take();
}

namespace {

// The page every sheet of the worksheet starts from: paper, margins and the panels' grids.
Result<PreparedPage> basePage(const Design &design, const Sheet &sheet, Setting *setting, grid::Field *gridField)
{
    PreparedPage page;
    const QSizeF size = grid::sheetSize(design.grid);
    page.PaperSize = design.grid.paperSize;
    page.PaperWidth = size.width();
    page.PaperHeight = size.height();
    // As for a grid page: the orientation follows the sheet as it lies; a square sheet keeps the choice.
    const bool landscape = size.width() > size.height() || (size.width() == size.height() && design.grid.landscape);
    page.Orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    // The margin comes from the design, because layOut set the one in sheet.grid to 0.
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = design.grid.marginMm;
    quint32 id = 0;
    // Each panel becomes a layer of its own, numbered from 1 in panel order.
    for (const Panel &panel : sheet.panels) {
        grid::Field field = grid::Field::Kind;
        // The region is in sheet mm, and the area's corner is passed as origin, the same one
        // sheetObjects uses, so grids and header line up.
        Result<std::vector<PageObject>> objects =
            grid::buildObjects(sheet.grid, panel.region, sheet.area.topLeft(), &field, sheet.range);
        if (!objects) {
            if (setting)
                *setting = Setting::Grid;
            if (gridField)
                *gridField = field;
            return fail(objects.error());
        }
        // The layer keeps the description, region and range next to the objects built from them.
        page.Layers.push_back(GridLayer{++id, sheet.grid, panel.region, std::move(objects).value(), sheet.range, {}, {}, {}, {}, {}});
    }
    return page;
}

// Lays out and builds the grids once, then makes a page per name, in list order. With firstOnly it
// stops after the first page, which is enough for validate. Any failure discards the pages made so
// far.
Result<std::vector<PreparedPage>> make(const Design &design, Setting *setting, grid::Field *gridField, bool firstOnly)
{
    Result<Sheet> sheet = layOut(design, setting, gridField);
    if (!sheet)
        return fail(sheet.error());
    Result<PreparedPage> base = basePage(design, *sheet, setting, gridField);
    if (!base)
        return fail(base.error());
    // Every sheet holds the same grids and, but for the name, the same objects: the first sheet's
    // cost stands for all (a name is one short text).
    std::vector<PreparedPage> pages;
    // Without a class list one empty name stands in, so the loop still makes a single sheet, with
    // the name left blank.
    const QStringList names = design.names.isEmpty() ? QStringList{QString()} : design.names;
    pages.reserve(std::size_t(firstOnly ? 1 : names.size()));
    for (const QString &name : names) {
        Result<std::vector<PageObject>> objects = sheetObjects(*sheet, name);
        if (!objects) {
            if (setting)
                *setting = Setting::Names;
            return fail(objects.error());
        }
        // A copy, since base must stay without header objects for the next name.
        PreparedPage page = *base;
        page.Objects = std::move(objects).value();
        // A sheet keeps its settings with its own name: the sheets of one worksheet rebuilt
        // together, their names in page order, come back as they were.
        Design own = design;
        own.names = name.isEmpty() ? QStringList() : QStringList{name};
        page.Worksheet = std::move(own);
        // The check needs the finished page, with layers and objects both in place, so it cannot
        // move ahead of the loop.
        if (pages.empty()) {
            if (const Status cost = drawcost::checkPage(page); !cost) {
                if (setting)
                    *setting = Setting::Grid;
                // The pitch is named as the field to change, since a wider one means fewer points
                // to draw.
                if (gridField)
                    *gridField = grid::Field::Pitch;
                return fail(QStringLiteral("Bu ayarlarla sayfa çizilemeyecek kadar kalabalık (%1). Aralığı büyütün ya "
                                           "da daha az ızgara seçin.")
                                .arg(cost.error()));
            }
        }
        pages.push_back(std::move(page));
        if (firstOnly)
            break;
    }
    return pages;
}

} // namespace

// The quick check: settings and grid description alone, with no header or panels placed. A design
// that passes can still be refused by validate, for instance when its lattice does not fit the
// sheet.
Status checkSettings(const Design &design, Setting *setting, grid::Field *gridField)
{
    const auto refuse = [&](Setting s, const QString &message, grid::Field f) -> Status {
        if (setting)
            *setting = s;
        if (gridField)
            *gridField = f;
        return fail(message);
    };
    if (const std::optional<Refusal> refusal = refusalOf(design))
        return refuse(refusal->setting, refusal->message, refusal->field);
    // The same change as in layOut, made on a copy, so a coordinate plane is judged with the axes
    // and numbers it will have.
    grid::Description panels = design.grid;
    if (design.layout == Layout::Range)
        panels.axes = panels.numbers = true;
    grid::Field field = grid::Field::Kind;
    if (const Status valid = grid::validate(panels, &field); !valid)
        return refuse(Setting::Grid, valid.error(), field);
    return {};
}

// The full check, without building a page for every name. It lays the sheet out, tries each name
// in the header, and then makes the first sheet to test the grids and the drawing cost.
Status validate(const Design &design, Setting *setting, grid::Field *gridField)
{
    // The names are checked each on its field; the grids are the same on every sheet.
    Result<Sheet> sheet = layOut(design, setting, gridField);
    if (!sheet)
        return fail(sheet.error());
    for (const QString &name : design.names) {
        if (const Result<panellayout::HeaderText> written = panellayout::nameText(sheet->header, name,
                                                                                    panellayout::sansTextWidth());
            !written) {
            // gridField is left alone here, as a name that does not fit has no grid field to point
            // to.
            if (setting)
                *setting = Setting::Names;
            return fail(written.error());
        }
    }
    // make lays the sheet out again by itself; the repeat costs little beside building a sheet for
    // each name.
    if (Result<std::vector<PreparedPage>> first = make(design, setting, gridField, true); !first)
        return fail(first.error());
    return {};
}

// Passes no pointers, so a caller that needs to know which setting failed should call validate
// first. A success holds one page per name, or a single page without names.
Result<std::vector<PreparedPage>> build(const Design &design)
{
    return make(design, nullptr, nullptr, false);
}

} // namespace worksheet
