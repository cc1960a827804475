/*
 * Decides whether a description gives a page, and builds that page's objects. checkSettings goes
 * through the settings in a fixed order and stops at the first fault; generate then fits the
 * lattice, refuses too many objects before building them, builds, and weighs the drawing cost. A
 * refusal carries a Turkish message and the Field to blame. generatePage runs this for the whole
 * sheet and buildObjects for a region, so validating a description costs a full build. The order
 * of the checks matters, as later ones use values that earlier ones have vetted.
 */
#include "gridbuilder.h"
#include "gridparts.h"

#include "drawcost.h"
#include "gridkinds.h"
#include "papersettings.h"
#include "turkishnumber.h"

#include <QStringList>


#include <algorithm>
#include <cmath>

namespace grid {

using namespace detail;

namespace {

QString number(double value) { return turkish::number(value); }

bool validPaperCode(int code)
{
    return paper::find(code) != nullptr;
}

// "A4, A3, A5, Letter, Legal ya da özel".
QString paperChoices()
{
    // The names come from papers(), so the message follows that table; the custom entry is left
    // out there and put last in words.
    QStringList names;
    for (const paper::Info &info : paper::papers())
        if (info.code != paper::kCustom)
            names << QString::fromUtf8(info.name);
    return names.join(QStringLiteral(", ")) + QStringLiteral(" ya da özel");
}

// The lattice's own objects, counted without building them.
qint64 latticeObjectCount(const Description &description, const Lattice &lattice)
{
    // An unknown kind counts as 0 instead of failing, because the public counts below can get here
    // without checkSettings having run.
    const KindInfo *kind = findKind(description.kind);
    return kind ? kind->objectCount(description, lattice) : 0;
}

// The outcome of checkSettings. field means something only when status is a failure; on success it
// merely holds its default.
struct Checked
{
    Status status;
    Field field = Field::Kind;
};

Checked fault(Field field, const QString &message) { return {fail(message), field}; }

// The settings' ranges, then room for a cell: on the whole sheet (region null) or in the region.
Checked checkSettings(const Description &description, const QRectF *region,
                      std::optional<Range> range = std::nullopt)
{
    // Both ends are allowed. The finiteness test is needed because NaN compares false with either
    // bound and would otherwise pass as inside.
    const auto outside = [](double v, double min, double max) { return !std::isfinite(v) || v < min || v > max; };
    if (!findKind(description.kind))
        return fault(Field::Kind, QStringLiteral("Izgara türü bilinmiyor; %1 olmalı.")
                                      .arg(kindList(std::nullopt, QStringLiteral("\""), QStringLiteral("\""))));
    // The limits depend on the kind, so they are asked for only after an unknown kind has been
    // refused; the same check makes the dereference of findKind below valid.
    const double minPitch = minPitchMm(description.kind), maxPitch = maxPitchMm(description.kind);
    const QString kindName = QString::fromUtf8(findKind(description.kind)->spelled);
    if (outside(description.pitchMm, minPitch, maxPitch))
        return fault(Field::Pitch, QStringLiteral("Aralık %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                       .arg(number(minPitch), number(maxPitch), number(description.pitchMm)));
    // Exactly 0 stands for no separate row pitch. NaN differs from 0 too, so it enters here and is
    // refused.
    if (description.pitchYMm != 0) {
        if (!hasRectangularCells(description.kind))
            return fault(Field::PitchY, QStringLiteral("Ayrı bir satır aralığı yalnızca \"kare\" ve \"kareli\" "
                                                       "ızgaralarda verilir (seçilen: \"%1\").")
                                            .arg(kindName));
        if (outside(description.pitchYMm, minPitch, maxPitch))
            return fault(Field::PitchY, QStringLiteral("Satır aralığı %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                            .arg(number(minPitch), number(maxPitch), number(description.pitchYMm)));
    }
    if (description.turned && !canTurn(description.kind))
        return fault(Field::Turn, QStringLiteral("Yalnızca \"izometrik\", \"üçgen\" ve \"altıgen\" ızgaralar "
                                                 "döndürülür (seçilen: \"%1\").")
                                      .arg(kindName));
    // Dot grids have only their dot checked and the others only their line; the size a kind does
    // not use can hold anything without a refusal.
    if (isDots(description.kind)) {
        // Rectangular cells: under half the shorter side.
        const double step = hasRectangularCells(description.kind) && description.pitchYMm > 0
                                ? std::min(description.pitchMm, description.pitchYMm)
                                : description.pitchMm;
        if (outside(description.dotMm, kMinDotMm, kMaxDotMm))
            return fault(Field::Dot, QStringLiteral("Nokta çapı %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                         .arg(number(kMinDotMm), number(kMaxDotMm), number(description.dotMm)));
        // Equality is refused as well: with a pitch of 5 mm and a row pitch of 3 mm, step is 3 and
        // the dot must stay below 1.5 mm, so that neighbouring dots leave more than a dot's width
        // of white between them.
        if (description.dotMm >= step / 2)
            return fault(Field::Dot, QStringLiteral("Nokta çapı aralığın yarısından küçük olmalı (aralık %1 mm iken "
                                                    "%2 mm'den küçük; verilen: %3 mm).")
                                         .arg(number(step), number(step / 2), number(description.dotMm)));
    } else if (outside(description.lineMm, kMinLineMm, kMaxLineMm)) {
        // The range test stands first in this chain, so the millimetre test after it only sees a
        // finite width; with NaN its comparison would be false and let the value through.
        return fault(Field::Line, QStringLiteral("Çizgi kalınlığı %1-%2 mm arasında olmalı (verilen: %3 mm).")
                                      .arg(number(kMinLineMm), number(kMaxLineMm), number(description.lineMm)));
    } else if (description.kind == Kind::Millimetre && description.lineMm * kHeaviestLineFactor >= description.pitchMm) {
        // The centimetre lines are three times the width; they must leave white between them.
        return fault(Field::Line, QStringLiteral("Milimetrik kâğıtta çizgi kalınlığı aralığın üçte birinden ince "
                                                 "olmalı (aralık %1 mm iken %2 mm'den ince; verilen: %3 mm).")
                                      .arg(number(description.pitchMm), number(description.pitchMm / kHeaviestLineFactor),
                                           number(description.lineMm)));
    }
    // Stands before the general range check of majorEvery, so for these two kinds a negative or
    // huge value also gets the message that there is nothing to choose here.
    if (description.majorEvery != 0 && (description.kind == Kind::Hexagons || description.kind == Kind::Millimetre))
        return fault(Field::Major, QStringLiteral("\"%1\" ızgarada kalın çizgi sıklığı seçilmez%2 (verilen: %3).")
                                       .arg(kindName,
                                            description.kind == Kind::Millimetre
                                                ? QStringLiteral(": her 5 ve 10 karede bir kalın çizgi çizilir")
                                                : QString())
                                       .arg(description.majorEvery));
    // Only polar grids are held to the listed angles. buildPolar steps by angleDeg until it
    // reaches 360, so a step of 0 would never end, and one that does not divide the circle would
    // leave an uneven last gap.
    if (description.kind == Kind::Polar
        && std::find(std::begin(kPolarAngles), std::end(kPolarAngles), description.angleDeg) == std::end(kPolarAngles))
        return fault(Field::Angle, QStringLiteral("Kutupsal ızgarada ışınlar arasındaki açı 5, 10, 15, 30 ya da 45 "
                                                  "derece olmalı (verilen: %1).")
                                       .arg(description.angleDeg));
    if (description.kind == Kind::Logarithmic) {
        // A 0 passes here because it marks a linear axis, which is fine for one of the two.
        const auto decades = [](int n) { return n >= 0 && n <= kMaxDecades; };
        if (!decades(description.decadesX) || !decades(description.decadesY))
            return fault(Field::Decades, QStringLiteral("Logaritmik eksenin dekad sayısı 1-%1 arasında olmalı (0: "
                                                        "doğrusal eksen; verilen: yatay %2, dikey %3).")
                                             .arg(kMaxDecades)
                                             .arg(description.decadesX)
                                             .arg(description.decadesY));
        // Decades of 2 and 0 make semi-logarithmic paper and pass; 0 and 0 would leave two linear
        // axes.
        if (description.decadesX == 0 && description.decadesY == 0)
            return fault(Field::Decades, QStringLiteral("Logaritmik kâğıtta en az bir eksen logaritmik olmalı: yatay "
                                                        "ya da dikey eksene 1-%1 dekad verin.")
                                             .arg(kMaxDecades));
    }
    if (description.axes && !hasAxes(description.kind))
        return fault(Field::Axes, QStringLiteral("\"%1\" ızgarada eksen çizilmez: eksenler kare ve üçgen ızgaralarda "
                                                 "çizilir.")
                                      .arg(kindName));
    // 0 means no heavy lines and is in range.
    if (description.majorEvery < 0 || description.majorEvery > kMaxMajorEvery)
        return fault(Field::Major, QStringLiteral("Kalın çizgi sıklığı 0-%1 kare arasında olmalı (0: kalın çizgi yok; "
                                                  "verilen: %2).")
                                       .arg(kMaxMajorEvery)
                                       .arg(description.majorEvery));
    // Anything above the low 24 bits is refused, so a colour with an alpha byte, such as
    // 0xff112233, does not pass.
    if (description.color > 0xffffffu)
        return fault(Field::Color, QStringLiteral("Renk #RRGGBB biçiminde olmalı (verilen: 0x%1).")
                                       .arg(description.color, 0, 16));
    // The paper code, and for custom paper its size, must be settled before sheetSize is called
    // below, since the ruler, region and fit checks measure against that sheet.
    if (!validPaperCode(description.paperSize))
        return fault(Field::Paper, QStringLiteral("Kâğıt boyutu bilinmiyor (kod: %1); %2 olmalı.")
                                       .arg(description.paperSize)
                                       .arg(paperChoices()));
    // customSizeMm is looked at only for custom paper; with a named paper its value is not
    // checked.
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
    // Numbers are written at the axes' ticks; a page that asks for them alone would show neither.
    if (description.numbers && !description.axes)
        return fault(Field::Numbers, QStringLiteral("Sayılar yalnızca eksenlerle birlikte yazılır: sayılar için "
                                                    "eksenleri de açın."));
    const QSizeF sheet = sheetSize(description);
    // The sheet's width comes from customSizeMm on custom paper and from the chosen paper
    // otherwise, so the blame goes to whichever of the two settings can cure it.
    if (description.ruler && sheet.width() < kRulerMinSheetWidthMm)
        return fault(description.paperSize == paper::kCustom ? Field::Size : Field::Paper,
                     QStringLiteral("10 cm'lik cetvel için kâğıt en az %1 mm geniş olmalı (verilen: %2 mm).")
                         .arg(number(kRulerMinSheetWidthMm), number(sheet.width())));
    // A region is judged by itself: this branch returns before the whole-sheet fit further down. A
    // range counts only in here; without a region it is ignored.
    if (region) {
        const QRectF r = *region;
        constexpr double kHair = 1e-9;
        // Tested first because a NaN edge would slip through the comparisons below. kHair lets a
        // region that reaches the sheet's edge pass when left + width rounds slightly beyond it.
        const bool finite = std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width())
                            && std::isfinite(r.height());
        if (!finite || !(r.width() > 0 && r.height() > 0) || r.left() < -kHair || r.top() < -kHair
            || r.right() > sheet.width() + kHair || r.bottom() > sheet.height() + kHair)
            return fault(Field::Size, QStringLiteral("Izgaranın alanı kâğıdın içinde olmalı (alan: %1, %2 konumunda "
                                                     "%3 x %4 mm; kâğıt %5 x %6 mm).")
                                          .arg(number(r.left()), number(r.top()), number(r.width()), number(r.height()),
                                               number(sheet.width()), number(sheet.height())));
        // Fitted without the range first: where not even one cell has room, the margin is to
        // blame, and only a region that can hold a grid goes on to have its range judged.
        if (!fitRegion(description, r).lattice.valid())
            return fault(Field::Margin, QStringLiteral("Izgaranın alanında kenar boşlukları içinde bir göze bile yer "
                                                       "yok: alan %1 x %2 mm, kenar boşluğu %3 mm, aralık %4 mm. Kenar "
                                                       "boşluğunu ya da aralığı küçültün.")
                                            .arg(number(r.width()), number(r.height()), number(description.marginMm),
                                                 number(description.pitchMm)));
        if (range) {
            const QString extent = QStringLiteral("x %1..%2, y %3..%4").arg(range->x1).arg(range->x2).arg(range->y1).arg(range->y2);
            // The fit puts the axes at the range's 0, so a range such as x 1..10 has no place for
            // them and is refused before the fit is tried.
            if (!range->ordered() || !range->holdsZero())
                return fault(Field::Size, QStringLiteral("Koordinat aralığında ilk uç ikinciden küçük olmalı ve aralık "
                                                         "0'ı içermeli (verilen: %1).")
                                              .arg(extent));
            if (!fitRegion(description, r, range).lattice.valid())
                return fault(Field::Size, QStringLiteral("Koordinat aralığı (%1) sayılarıyla birlikte alana sığmıyor: "
                                                         "alan %2 x %3 mm, aralık %4 mm.")
                                              .arg(extent, number(r.width()), number(r.height()),
                                                   number(description.pitchMm)));
        }
        return {};
    }
    // The numbers' room at the lattice's edges is never what leaves no cell (see fitWithNumbers).
    if (const double ink = inkReachMm(description); !fitInside(description, sheetRect(description), ink, ink).valid()) {
        QString room = QStringLiteral("Kenar boşlukları içinde bir göze bile yer yok: kâğıt %1 x %2 mm, kenar boşluğu "
                                      "%3 mm, aralık %4 mm.")
                           .arg(number(sheet.width()), number(sheet.height()), number(description.marginMm),
                                number(description.pitchMm));
        // The ruler is mentioned only where its room exceeds the margin, that is, where it really
        // takes height from the grid.
        if (description.ruler && verticalGapMm(description) > description.marginMm)
            room += QStringLiteral(" Cetvel için altta ve üstte %1 mm ayrılır.").arg(number(kRulerRoomMm));
        return fault(Field::Margin, room + QStringLiteral(" Kenar boşluğunu ya da aralığı küçültün."));
    }
    return {};
}

// Wraps the reason for both refusals by load, the object count and the drawing cost; generate
// blames the pitch for either.
QString tooDense(const QString &why)
{
    return QStringLiteral("Bu ayarlarla sayfa çizilemeyecek kadar kalabalık (%1). Aralığı büyütün ya da daha küçük "
                          "bir kâğıt seçin.")
        .arg(why);
}

// The sheet a page of the description lies on: paper, orientation and margins, no objects.
PreparedPage emptyPage(const Description &description)
{
    PreparedPage page;
    // The sheet as it lies, so width and height are already those of the chosen orientation.
    const QSizeF sheet = sheetSize(description);
    page.PaperSize = description.paperSize;
    page.PaperWidth = sheet.width();
    page.PaperHeight = sheet.height();
    // The file reader holds the orientation to the sheet as it lies; a square sheet keeps the choice.
    const bool landscape = sheet.width() > sheet.height() || (sheet.width() == sheet.height() && description.landscape);
    page.Orientation = landscape ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    // These match the origin generatePage lays the objects out from; buildObjects overwrites the
    // left and top ones with its own origin.
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = description.marginMm;
    return page;
}

// Passes a failure on and names its field to callers that asked for it; field may be null, and it
// is left untouched when nothing is refused.
Status refuse(Field *field, Field which, const QString &message)
{
    if (field)
        *field = which;
    return fail(message);
}

// The grid's objects on `page` (whose paper is the description's): on the whole sheet when region
// is null, else fitted into the region and laid out from origin. page.Objects receives them.
Status generate(const Description &description, const QRectF *region, QPointF origin, PreparedPage &page, Field *field,
                std::optional<Range> range = std::nullopt)
{
    // Must come first: fitting and building divide and step by settings that are only known to be
    // in range once this has passed.
    if (const Checked checked = checkSettings(description, region, range); !checked.status)
        return refuse(field, checked.field, checked.status.error());
    // The number style is chosen together with the lattice, and the builder needs the pair: room
    // was left for numbers of that style.
    const Fitted fitted =
        region ? fitRegion(description, *region, range) : fitWithNumbers(description, sheetRect(description));
    const Lattice &lattice = fitted.lattice;
    // Refused before building, so a huge custom sheet costs nothing.
    const qint64 count = latticeObjectCount(description, lattice);
    // Only the lattice's own objects are counted at this point; the axes, their numbers and the
    // ruler come on top and are included in the size test after building.
    if (count > drawcost::kMaxObjectsPerPage)
        return refuse(field, Field::Pitch, tooDense(QStringLiteral("%1 nesne; bir sayfada en çok %2 olabilir")
                                                        .arg(count)
                                                        .arg(drawcost::kMaxObjectsPerPage)));

    // The lattice, the axes' lines, ticks, numbers and their white (at most three per column and
    // row) and the ruler.
    const qint64 expected = count + (description.axes ? 7 + 3 * (qint64(lattice.columns) + lattice.rows) : 0)
                            + (description.ruler ? int(kRulerLengthMm) + 3 : 0);
    // In expected above, the ruler's share follows addRuler: a tick at both ends as well as at
    // every millimetre between makes 101 for 100 mm, and the bar and the label bring it to 103,
    // the length plus 3.
    const QRectF inner = innerRect(description, region ? *region : sheetRect(description));
    page.Objects = Builder(description, lattice, fitted.style, inner, origin).build(expected);
    // The file reader estimates every page it opens; a page whose cost is bounded under the
    // budget from its sizes alone passes that check for sure and skips the slower estimate.
    double bound = 0;
    for (const PageObject &object : page.Objects)
        bound += drawcost::bound(object);
    // Adding up many doubles can round the sum down; the factor lifts it by more than that error,
    // so a page just over the budget is not taken for a cheap one.
    const bool surelyCheap = page.Objects.size() <= std::size_t(drawcost::kMaxObjectsPerPage)
                             && bound * (1 + 1e-9) <= drawcost::kBudget;
    // checkPage runs only when the quick bound cannot settle the matter. A bound over the budget
    // is therefore no refusal yet, just a reason for the closer estimate.
    if (const Status cost = surelyCheap ? Status{} : drawcost::checkPage(page); !cost)
        return refuse(field, Field::Pitch, tooDense(cost.error()));
    return {};
}

// Builds the whole-sheet page as a single layer. generate puts the objects straight on the page,
// where the cost check can see them, and they move into the layer afterwards.
Result<PreparedPage> generatePage(const Description &description, Field *field)
{
    PreparedPage page = emptyPage(description);
    const QPointF origin(description.marginMm, description.marginMm);
    if (const Status built = generate(description, nullptr, origin, page, field); !built)
        return fail(built.error());
    GridLayer layer;
    layer.Id = 1;
    // The description travels with the objects it produced, so the layer also holds the settings
    // behind them.
    layer.Grid = description;
    layer.RegionMm = sheetRect(description);
    layer.Objects = std::move(page.Objects);
    // A moved-from vector is valid but its content is unspecified; clearing makes sure the objects
    // lie in the layer alone.
    page.Objects.clear();
    page.Layers.push_back(std::move(layer));
    return page;
}

} // namespace

// Builds the page and drops it, so it accepts exactly the descriptions buildPage can build. field
// is written only on a refusal.
Status validate(const Description &description, Field *field)
{
    if (Result<PreparedPage> page = generatePage(description, field); !page)
        return fail(page.error());
    return {};
}

Result<PreparedPage> buildPage(const Description &description)
{
    return generatePage(description, nullptr);
}

Result<std::vector<PageObject>> buildObjects(const Description &description, const QRectF &regionMm,
                                             QPointF pageOriginMm, Field *field, std::optional<Range> range)
{
    // With the ruler off, its least sheet width is not asked for, so a region on a narrow sheet is
    // not refused because of it.
    const Description inRegion = withoutRuler(description);
    // Serves only as the sheet for the checks; its objects are handed back and the rest is
    // dropped.
    PreparedPage page = emptyPage(inRegion);
    // The cost check measures the objects on the sheet from the same origin as they will lie.
    page.LeftMargin = pageOriginMm.x();
    page.TopMargin = pageOriginMm.y();
    if (const Status built = generate(inRegion, &regionMm, pageOriginMm, page, field, range); !built)
        return fail(built.error());
    // Moved explicitly, because returning a member of a local object would copy it.
    return std::move(page.Objects);
}

// Counts without validating or building, so the result says nothing about whether the page would
// be accepted. A lattice with no room for a cell counts as 0.
qint64 latticeObjectCount(const Description &description)
{
    const Lattice lattice = fit(description);
    return lattice.valid() ? latticeObjectCount(description, lattice) : 0;
}

qint64 latticeObjectCount(const Description &description, const QRectF &regionMm)
{
    const Lattice lattice = fit(description, regionMm);
    // The Lattice argument picks the helper at the top of the file, not this overload, which takes
    // a region.
    return lattice.valid() ? latticeObjectCount(description, lattice) : 0;
}

} // namespace grid
