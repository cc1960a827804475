/*
 * Turns an untrusted JSON tree into prepared pages, refusing the whole file at the first fault.
 * Reader goes down from file to page, object, layer and shape; each step returns false after fail
 * has stored one message, which read then returns under a plain first line. The current position
 * and field prefix are members that the steps set as they go, so they must be restored after each
 * nested part. Version 1 pages bring a grid's objects with them and are compared with its
 * description, while version 2 layers are built from theirs. Counters held across the file limit
 * what may be read and built.
 */
#include "preparedfilereader.h"

#include "drawcost.h"
#include "grid.h"
#include "gridagreement.h"
#include "gridlayers.h"
#include "preparedfile.h"
#include "safetext.h"
#include "classlist.h"
#include "worksheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace preparedfile {

namespace {

// The reader searches this list and not paper::papers(), so a paper added to the table has to be
// added here too before files may use it.
constexpr std::array<int, 6> kPaperCodes{paper::kLetter, paper::kLegal, paper::kA3,
                                         paper::kA4, paper::kA5, paper::kCustom};

constexpr double kMinPaperMm = 10.0;
constexpr double kMaxPaperMm = 2000.0;
constexpr double kMaxPosition = 100000.0;   // layout units, either sign
constexpr double kMaxSize = 100000.0;       // layout units
constexpr double kMaxFrameWidth = 1000.0;   // layout units
constexpr int kMaxBin = 65535;

// Numbers in messages use the decimal comma, no group separators and the fewest digits that give
// the value back: 1234.5 is shown as "1234,5".
QString number(double value)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(value, 'g', QLocale::FloatingPointShortest);
}

// Untrusted strings go into messages cut short, so a huge name cannot flood a dialog, and
// escaped, so their control characters cannot act on the terminal that shows the message.
QString shortened(const QString &text)
{
    // Counted in UTF-16 units before escaping, so an escape sequence is never cut in half,
    // although the escaped text may come out longer than this.
    constexpr qsizetype kShown = 40;
    if (text.size() <= kShown)
        return safetext::escaped(text);
    // When the fortieth unit is the first half of a surrogate pair, the cut moves back to 39 so
    // that no half character is left at the end.
    const qsizetype cut = text.at(kShown - 1).isHighSurrogate() ? kShown - 1 : kShown;
    return safetext::escaped(text.left(cut)) + QStringLiteral("…");
}

// Four whole numbers, each within +-most, as [x1, x2, y1, y2]; none for anything else.
std::optional<grid::Range> rangeOf(const QJsonValue &value, double most)
{
    // toArray gives an empty array for any other type, so taking it before the type check does no
    // harm.
    const QJsonArray ends = value.toArray();
    // 4 and -3 pass, 2.5 does not. NaN fails because it does not equal itself, and infinity fails
    // the bound.
    const auto whole = [most](const QJsonValue &v) {
        const double d = v.toDouble();
        return v.isDouble() && std::trunc(d) == d && std::abs(d) <= most;
    };
    if (!value.isArray() || ends.size() != 4 || !std::all_of(ends.begin(), ends.end(), whole))
        return std::nullopt;
    // The bound has been checked by now, so the conversions fit as long as the caller's limit lies
    // within an int.
    return grid::Range{int(ends[0].toDouble()), int(ends[1].toDouble()), int(ends[2].toDouble()),
                       int(ends[3].toDouble())};
}

// For file text in messages; the quotes go around the shortened, escaped form.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + shortened(text) + QLatin1Char('"');
}

/// Turns the JSON tree into pages, stopping at the first fault. Every message is prefixed with
/// where the fault is ("2. sayfa, 15. nesne (Shape15)") and names the field, with the frame's
/// fields as "Frame.Width" and so on.
class Reader
{
public:
    // One Reader serves one document: the counters, caches and position start empty and are not
    // reset between calls.
    Result<std::vector<PreparedPage>> read(const QJsonDocument &document);
    Result<grid::Description> readGridOnly(const QJsonObject &json);

private:
    // Returns false so that a check can store its message and leave in one statement. With m_where
    // "2. sayfa" the message becomes "2. sayfa: ...". It hides the free function fail inside the
    // class, which is why read and readGridOnly write ::fail when they return a Result.
    bool fail(const QString &what)
    {
        m_error = m_where.isEmpty() ? what : m_where + QStringLiteral(": ") + what;
        return false;
    }
    // The name of a field as messages show it: "Width" while m_prefix is "Frame." gives
    // "Frame.Width" in quotes.
    QString label(const QString &key) const { return QLatin1Char('"') + m_prefix + key + QLatin1Char('"'); }

    bool field(const QJsonObject &object, const QString &key, QJsonValue &value);
    bool readNumber(const QJsonObject &object, const QString &key, double min, double max, double &out);
    bool readInteger(const QJsonObject &object, const QString &key, double &out);
    bool readBool(const QJsonObject &object, const QString &key, bool &out);
    bool readString(const QJsonObject &object, const QString &key, QString &out);
    bool readText(const QJsonObject &object, const QString &key, QString &out);
    bool readColor(const QJsonObject &object, const QString &key, PageColor &out);
    template<typename E>
    bool readEnum(const QJsonObject &object, const QString &key, E &out);

    bool readPage(const QJsonValue &value, int pageNumber, PreparedPage &page);
    bool readObject(const QJsonValue &value, int pageNumber, int objectNumber, PageObject &out);
    template<std::size_t I = 0>
    bool readOfClass(const QJsonObject &json, const QString &cls, PageObject &out);
    bool readFields(const QJsonObject &json, TfrxShapeView &shape);
    bool readFields(const QJsonObject &json, TfrxLineView &line);
    bool readFields(const QJsonObject &json, TfrxMemoView &memo);
    bool readFields(const QJsonObject &json, TfrxPolyLineView &line);
    bool readShapes(const QJsonObject &layerJson, int pageNumber, int layerNumber, GridLayer &layer);
    bool readShape(const QJsonValue &value, Shape &shape);
    bool readPointPairs(const QJsonValue &value, int most, double bound, std::vector<QPointF> &out);
    bool countPoints(qsizetype points);
    // minHeight is lowered only for lines, whose diagonals may rise.
    bool readView(const QJsonObject &object, ViewBase &view, double minHeight = 0.0);
    bool readGrid(const QJsonObject &json, PreparedPage &page);
    bool readDescription(const QJsonValue &value, grid::Description &description,
                         const QString &prefix = QStringLiteral("Grid."));
    bool readWorksheet(const QJsonObject &json, PreparedPage &page);
    bool readWhole(const QJsonObject &object, const QString &key, int min, int max, int &out);
    bool readTexts(const QJsonObject &object, const QString &key, int most, int longest, QStringList &out);
    bool readLayers(const QJsonObject &json, int pageNumber, PreparedPage &page);
    bool readTemplateLayer(const QJsonObject &layerJson, const PreparedPage &page, GridLayer &layer);
    // Expects a layer that has not yet been added to the page, with its objects passed as `more`;
    // otherwise they would be counted twice.
    bool withinLimits(const PreparedPage &page, qint64 more);
    bool readFrame(const QJsonObject &object, TfrxFrame &frame);

    // The first fault, complete with its position. Since reading stops there, it is not
    // overwritten by a later one.
    QString m_error;
    // A version 1 description that has passed grid::buildPage, with the lattice of the built page.
    // Pages that share a description are compared with the same lattice and cost one build.
    struct CheckedGrid
    {
        grid::Description description;
        gridagreement::Lattice lattice;   // of the page it builds
    };
    std::vector<CheckedGrid> m_checkedGrids;   // grid descriptions already checked in this file
    // Grows once for each distinct description, not for each page that uses it.
    qint64 m_gridObjects = 0;                  // objects built to check them
    // The objects of one built layer and everything they depend on: description, region, range and
    // origin. All four have to be equal for reuse; if a new input is given to buildObjects it has
    // to join this key, or a layer could receive another one's objects.
    struct BuiltLayer
    {
        grid::Description description;
        QRectF regionMm;
        std::optional<grid::Range> range;
        QPointF originMm;
        std::vector<PageObject> objects;
    };
    std::vector<BuiltLayer> m_builtLayers;     // layers' objects built for this file, reused by like layers
    // Set once by read, for all pages together, before the first page is read.
    qint64 m_fileObjects = 0;                  // objects the file's pages hold themselves
    // Counts what the layers hold, so a layer that reuses built objects still adds its full
    // number.
    qint64 m_layerObjects = 0;                 // objects built for the layers read so far
    // Set back to zero at the start of each page, together with the point count below; the count
    // for the file keeps growing.
    int m_shapesOnPage = 0;                    // shapes and their points read on the current page
    qint64 m_shapePointsOnPage = 0;            // polylines' included
    qint64 m_shapePointsInFile = 0;
    // Decides in readPage whether a page is read with readGrid or with readLayers.
    int m_version = 0;
    QString m_where;    // "2. sayfa" or "2. sayfa, 15. nesne (Shape15)"; empty at the top level
    // Cleared when a nested part has been read. After a fault it is left as it is, since nothing
    // more is read.
    QString m_prefix;   // "Frame." while reading the frame
};

// Fails only when the key is missing. A JSON null counts as present and is refused by the type
// check of the caller.
bool Reader::field(const QJsonObject &object, const QString &key, QJsonValue &value)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return fail(QStringLiteral("%1 alanı eksik.").arg(label(key)));
    value = it.value();
    return true;
}

// Both limits are allowed values. `out` is written only after all checks have passed, so it keeps
// its former value on a fault.
bool Reader::readNumber(const QJsonObject &object, const QString &key, double min, double max, double &out)
{
    QJsonValue value;
    if (!field(object, key, value))
        return false;
    if (!value.isDouble())
        return fail(QStringLiteral("%1 alanı bir sayı olmalı.").arg(label(key)));
    const double v = value.toDouble();
    // Tested before the range because NaN would slip through both comparisons below.
    if (!std::isfinite(v))
        return fail(QStringLiteral("%1 alanı geçerli bir sayı değil.").arg(label(key)));
    if (v < min || v > max)
        return fail(QStringLiteral("%1 alanı %2 ile %3 arasında olmalı (değer: %4).")
                        .arg(label(key), number(min), number(max), number(v)));
    out = v;
    return true;
}

// Whole numbers only; the caller checks the range, so the message can say what is allowed.
bool Reader::readInteger(const QJsonObject &object, const QString &key, double &out)
{
    // The result stays a double so that a value such as 1e12 can be compared with its limits
    // before anyone converts it; converting first would be undefined for a value outside int. 9.0
    // counts as the whole number 9.
    QJsonValue value;
    if (!field(object, key, value))
        return false;
    const double v = value.toDouble();
    if (!value.isDouble() || !std::isfinite(v) || std::trunc(v) != v)
        return fail(QStringLiteral("%1 alanı bir tam sayı olmalı.").arg(label(key)));
    out = v;
    return true;
}

// Strict about the type: neither 0 and 1 nor the text "true" is taken for a truth value.
bool Reader::readBool(const QJsonObject &object, const QString &key, bool &out)
{
    QJsonValue value;
    if (!field(object, key, value))
        return false;
    if (!value.isBool())
        return fail(QStringLiteral("%1 alanı true ya da false olmalı.").arg(label(key)));
    out = value.toBool();
    return true;
}

// Sets no limit on the length. readText adds the general one, and callers with a tighter limit,
// such as the worksheet's title, check it themselves.
bool Reader::readString(const QJsonObject &object, const QString &key, QString &out)
{
    QJsonValue value;
    if (!field(object, key, value))
        return false;
    if (!value.isString())
        return fail(QStringLiteral("%1 alanı bir metin olmalı.").arg(label(key)));
    out = value.toString();
    return true;
}

bool Reader::readText(const QJsonObject &object, const QString &key, QString &out)
{
    if (!readString(object, key, out))
        return false;
    // The length is in UTF-16 units, so a character outside the basic plane counts as two.
    if (out.size() > kMaxTextLength)
        return fail(QStringLiteral("%1 alanı çok uzun (%2 karakter); en çok %3 karakter olabilir.")
                        .arg(label(key)).arg(out.size()).arg(kMaxTextLength));
    return true;
}

bool Reader::readColor(const QJsonObject &object, const QString &key, PageColor &out)
{
    QString name;
    if (!readString(object, key, name))
        return false;
    // Accepts the colour names as well as #RRGGBB; a field that needs a plain RGB value has to
    // check the kind afterwards, as readDescription does.
    const std::optional<PageColor> color = PageColor::fromName(name);
    if (!color)
        return fail(QStringLiteral("%1 alanında bilinmeyen renk %2 (clNone, clBlack, clWindowText "
                                   "ya da #RRGGBB olmalı).")
                        .arg(label(key), quoted(name)));
    out = *color;
    return true;
}

// Works for an enum that has a fromName, the counterpart of the toName used in writing. An unknown
// name is refused rather than replaced by a default.
template<typename E>
bool Reader::readEnum(const QJsonObject &object, const QString &key, E &out)
{
    QString name;
    if (!readString(object, key, name))
        return false;
    const std::optional<E> value = fromName<E>(name);
    if (!value)
        return fail(QStringLiteral("%1 alanında bilinmeyen değer %2.").arg(label(key), quoted(name)));
    out = *value;
    return true;
}

// Expects a new frame: the edges are added to frame.Typ, and any already set there would be
// reported as given twice.
bool Reader::readFrame(const QJsonObject &object, TfrxFrame &frame)
{
    QJsonValue value;
    if (!field(object, QStringLiteral("Frame"), value))
        return false;
    if (!value.isObject())
        return fail(QStringLiteral("\"Frame\" alanı bir JSON nesnesi olmalı."));
    const QJsonObject json = value.toObject();
    // Set only now, after "Frame" itself has been found to be an object; from here on label names
    // the inner fields.
    m_prefix = QStringLiteral("Frame.");

    QJsonValue typ;
    if (!field(json, QStringLiteral("Typ"), typ))
        return false;
    if (!typ.isArray())
        return fail(QStringLiteral("%1 alanı kenar adlarının listesi olmalı (ör. [\"ftLeft\"]).")
                        .arg(label(QStringLiteral("Typ"))));
    // The edges form a set: a name given twice is refused rather than silently merged.
    for (const QJsonValue &edgeValue : typ.toArray()) {
        if (!edgeValue.isString())
            return fail(QStringLiteral("%1 listesinde yalnızca kenar adları olabilir.")
                            .arg(label(QStringLiteral("Typ"))));
        const std::optional<FrameType> edge = fromName<FrameType>(edgeValue.toString());
        if (!edge)
            return fail(QStringLiteral("%1 listesinde bilinmeyen kenar %2 (ftLeft, ftRight, ftTop, "
                                       "ftBottom olabilir).")
                            .arg(label(QStringLiteral("Typ")), quoted(edgeValue.toString())));
        if (frame.Typ.testFlag(*edge))
            return fail(QStringLiteral("%1 listesinde %2 kenarı birden çok kez geçiyor.")
                            .arg(label(QStringLiteral("Typ")), quoted(edgeValue.toString())));
        frame.Typ |= *edge;
    }
    if (!readColor(json, QStringLiteral("Color"), frame.Color)
        || !readNumber(json, QStringLiteral("Width"), 0.0, kMaxFrameWidth, frame.Width)
        || !readEnum(json, QStringLiteral("Style"), frame.Style))
        return false;
    // Without this the fields read next, such as "Shape" or "Memo", would be named "Frame.Shape"
    // and "Frame.Memo" in messages.
    m_prefix.clear();
    return true;
}

// Reads the fields shared by the object classes. The chain stops at the first fault, so its order
// decides which one is reported. Sizes may be 0 but not negative, except for the height when the
// caller lowers minHeight.
bool Reader::readView(const QJsonObject &object, ViewBase &view, double minHeight)
{
    return readText(object, QStringLiteral("Name"), view.Name)
        && readNumber(object, QStringLiteral("Left"), -kMaxPosition, kMaxPosition, view.Left)
        && readNumber(object, QStringLiteral("Top"), -kMaxPosition, kMaxPosition, view.Top)
        && readNumber(object, QStringLiteral("Width"), 0.0, kMaxSize, view.Width)
        && readNumber(object, QStringLiteral("Height"), minHeight, kMaxSize, view.Height)
        && readBool(object, QStringLiteral("Visible"), view.Visible)
        && readBool(object, QStringLiteral("Printable"), view.Printable)
        && readColor(object, QStringLiteral("Color"), view.Color)
        && readFrame(object, view.Frame);
}

bool Reader::readObject(const QJsonValue &value, int pageNumber, int objectNumber, PageObject &out)
{
    // Set before the first check, so even an entry that is not an object is reported with its
    // number.
    m_where = QStringLiteral("%1. sayfa, %2. nesne").arg(pageNumber).arg(objectNumber);
    if (!value.isObject())
        return fail(QStringLiteral("bir JSON nesnesi olmalı."));
    const QJsonObject json = value.toObject();
    // Looked at ahead of the real check just to make messages clearer. A missing or non-text name
    // is passed over here and refused by readView.
    if (const QJsonValue name = json.value(QStringLiteral("Name")); name.isString())
        m_where += QStringLiteral(" (%1)").arg(shortened(name.toString()));

    QString cls;
    if (!readString(json, QStringLiteral("class"), cls))
        return false;
    return readOfClass(json, cls, out);
}

// The object of the class the file names, tried against every class a page object can be: each
// has its own readFields, so a new class without one does not compile.
template<std::size_t I>
bool Reader::readOfClass(const QJsonObject &json, const QString &cls, PageObject &out)
{
    // All alternatives have been tried and none has this class name.
    if constexpr (I == std::variant_size_v<PageObject>) {
        return fail(QStringLiteral("bilinmeyen nesne sınıfı %1 (TfrxShapeView, TfrxLineView, TfrxMemoView ya "
                                   "da TfrxPolyLineView olmalı).")
                        .arg(quoted(cls)));
    } else {
        using View = std::variant_alternative_t<I, PageObject>;
        if (cls != className(PageObject(std::in_place_index<I>)))
            return readOfClass<I + 1>(json, cls, out);
        // Filled as a local value, so `out` changes only when the whole object was good. Starting
        // from a new one also gives absent optional fields their defaults and the frame an empty
        // edge set.
        View view;
        if (!readFields(json, view))
            return false;
        out = std::move(view);
        return true;
    }
}

// The frame is read inside readView, which clears the prefix again, so these fields are named
// without it.
bool Reader::readFields(const QJsonObject &json, TfrxShapeView &shape)
{
    return readView(json, shape) && readEnum(json, QStringLiteral("Shape"), shape.Shape)
           && readEnum(json, QStringLiteral("BrushStyle"), shape.BrushStyle);
}

bool Reader::readFields(const QJsonObject &json, TfrxLineView &line)
{
    // The height is first allowed to go down to -kMaxSize, because whether a negative one is right
    // depends on "Diagonal", which is read afterwards. A height of -20 is then accepted with
    // Diagonal true and refused with false.
    if (!readView(json, line, -kMaxSize) || !readBool(json, QStringLiteral("Diagonal"), line.Diagonal))
        return false;
    // Only a diagonal may rise: from (Left, Top) up to (Left + Width, Top + Height).
    if (line.Height < 0 && !line.Diagonal)
        return fail(QStringLiteral("%1 alanı 0 ile %2 arasında olmalı (değer: %3); eksi yükseklik yalnızca "
                                   "çapraz çizgilerde (\"Diagonal\": true) olabilir.")
                        .arg(label(QStringLiteral("Height")), number(kMaxSize), number(line.Height)));
    return true;
}

bool Reader::readFields(const QJsonObject &json, TfrxMemoView &memo)
{
    if (!readView(json, memo) || !readText(json, QStringLiteral("Memo"), memo.Memo))
        return false;
    // Optional: files written before text boxes had them take the defaults.
    if (json.contains(QStringLiteral("FontSize"))
        && !readNumber(json, QStringLiteral("FontSize"), kMinFontSize, kMaxFontSize, memo.FontSize))
        return false;
    if (json.contains(QStringLiteral("FontColor")) && !readColor(json, QStringLiteral("FontColor"), memo.FontColor))
        return false;
    // An absent field is a success and leaves the alignment at its default; only a field that is
    // present can fail.
    return !json.contains(QStringLiteral("HAlign")) || readEnum(json, QStringLiteral("HAlign"), memo.HAlign);
}

// Pairs of finite numbers, each within the bound either sign, at most `most` of them.
bool Reader::readPointPairs(const QJsonValue &value, int most, double bound, std::vector<QPointF> &out)
{
    const QString key = QStringLiteral("Points");
    if (!value.isArray())
        return fail(QStringLiteral("%1 alanı [x, y] sayı çiftlerinden oluşan bir dizi olmalı.").arg(label(key)));
    // The number is checked before the reserve and the loop, so an overlong list is refused
    // without being copied out.
    const QJsonArray array = value.toArray();
    if (array.size() > most)
        return fail(QStringLiteral("%1 alanında çok fazla nokta var (%2); en çok %3 nokta olabilir.")
                        .arg(label(key))
                        .arg(array.size())
                        .arg(most));
    out.reserve(std::size_t(array.size()));
    for (const QJsonValue &item : array) {
        // A bare number or text becomes an empty array here and is refused on the next line, as
        // are pairs such as [1] or [1, 2, 3].
        const QJsonArray pair = item.toArray();
        if (!item.isArray() || pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            return fail(QStringLiteral("%1 alanı [x, y] sayı çiftlerinden oluşan bir dizi olmalı.").arg(label(key)));
        // Checked for being finite as well as for size: NaN would pass the two comparisons with
        // the bound.
        const QPointF p(pair[0].toDouble(), pair[1].toDouble());
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::abs(p.x()) > bound || std::abs(p.y()) > bound)
            return fail(QStringLiteral("%1 alanındaki sayılar -%2 ile %2 arasında olmalı.").arg(label(key), number(bound)));
        out.push_back(p);
    }
    return true;
}

bool Reader::readFields(const QJsonObject &json, TfrxPolyLineView &line)
{
    // Fetched apart from its contents so that a missing "Points" is reported as missing and not as
    // the wrong type.
    QJsonValue points;
    if (!readView(json, line) || !readBool(json, QStringLiteral("Closed"), line.Closed)
        || !readBool(json, QStringLiteral("Arrow"), line.Arrow) || !field(json, QStringLiteral("Points"), points)
        || !readPointPairs(points, shapes::kMaxPointsPerShape, kMaxSize, line.Points))
        return false;
    // These objects share the point limits with drawn shapes, so a file cannot get round them by
    // storing its drawing as plain polylines.
    return countPoints(qsizetype(line.Points.size()));
}

// Points of shapes and polylines are bounded on each page and in the whole file.
bool Reader::countPoints(qsizetype points)
{
    // Added before the comparison. The totals in the messages are therefore lower bounds, worded
    // as "at least", since what follows has not been read.
    m_shapePointsOnPage += points;
    m_shapePointsInFile += points;
    if (m_shapePointsOnPage > shapes::kMaxPointsPerPage)
        return fail(QStringLiteral("sayfadaki şekillerde çok fazla nokta var (en az %1); bir sayfada en çok %2 nokta "
                                   "olabilir.")
                        .arg(m_shapePointsOnPage)
                        .arg(shapes::kMaxPointsPerPage));
    if (m_shapePointsInFile > shapes::kMaxPointsPerFile)
        return fail(QStringLiteral("dosyadaki şekillerde çok fazla nokta var (en az %1); bir dosyada en çok %2 nokta "
                                   "olabilir.")
                        .arg(m_shapePointsInFile)
                        .arg(shapes::kMaxPointsPerFile));
    return true;
}

// A layer's optional shapes: each checked as shapes::check does, within the page's limits on
// shapes and their points, then drawn on the layer's lattice.
bool Reader::readShapes(const QJsonObject &layerJson, int pageNumber, int layerNumber, GridLayer &layer)
{
    // No "Shapes" means a layer without drawings, which is how the writer stores it.
    const auto it = layerJson.constFind(QStringLiteral("Shapes"));
    if (it == layerJson.constEnd())
        return true;
    if (!it.value().isArray())
        return fail(QStringLiteral("\"Shapes\" alanı bir dizi olmalı."));
    const QJsonArray array = it.value().toArray();
    // Adds to the shapes of the page's earlier layers, because the limit is for the page. It is
    // checked on the array's length before memory is reserved, and the conversion to int comes
    // after it.
    if (m_shapesOnPage + array.size() > shapes::kMaxShapesPerPage)
        return fail(QStringLiteral("sayfada çok fazla şekil var (en az %1); bir sayfada en çok %2 şekil olabilir.")
                        .arg(m_shapesOnPage + array.size())
                        .arg(shapes::kMaxShapesPerPage));
    m_shapesOnPage += int(array.size());
    layer.Shapes.reserve(std::size_t(array.size()));
    int shapeNumber = 0;
    for (const QJsonValue &value : array) {
        // Moves the position down to the shape for the checks inside readShape.
        m_where = QStringLiteral("%1. sayfa, %2. ızgara katmanı, %3. şekil").arg(pageNumber).arg(layerNumber).arg(++shapeNumber);
        Shape shape;
        if (!readShape(value, shape))
            return false;
        layer.Shapes.push_back(std::move(shape));
    }
    // Back to the layer, so that a fault found after the shapes, such as too many objects, does
    // not name the last shape.
    m_where = QStringLiteral("%1. sayfa, %2. ızgara katmanı").arg(pageNumber).arg(layerNumber);
    return true;
}

// Reads in three steps: the kind, which decides how the points are understood; the points; then
// the optional settings. The finished shape is checked as a whole at the end.
bool Reader::readShape(const QJsonValue &value, Shape &shape)
{
    if (!value.isObject())
        return fail(QStringLiteral("bir JSON nesnesi olmalı."));
    const QJsonObject json = value.toObject();
    QString name;
    if (!readString(json, QStringLiteral("Kind"), name))
        return false;
    const std::optional<shapes::Kind> kind = shapes::kindFromId(name);
    if (!kind)
        return fail(QStringLiteral("\"Kind\" alanında bilinmeyen şekil %1 (nokta, parca, cokgen, yazi ya da kalem "
                                   "olmalı).")
                        .arg(quoted(name)));
    shape.Kind = *kind;

    QJsonValue pointsValue;
    std::vector<QPointF> points;
    // The same bound holds for pens and grid steps, and it is what makes the conversion to int
    // further down possible.
    if (!field(json, QStringLiteral("Points"), pointsValue)
        || !readPointPairs(pointsValue, shapes::kMaxPointsPerShape, shapes::kMaxStep, points))
        return false;
    if (!countPoints(qsizetype(points.size())))
        return false;
    // A pen keeps its fractions. Other kinds lie on grid points, so [3, 4] becomes the step 3, 4
    // and [3.5, 4] is refused rather than rounded.
    if (shape.Kind == shapes::Kind::Pen) {
        shape.PenPoints = std::move(points);
    } else {
        shape.Points.reserve(points.size());
        for (const QPointF &p : points) {
            if (std::trunc(p.x()) != p.x() || std::trunc(p.y()) != p.y())
                return fail(QStringLiteral("\"Points\" alanında tam sayı olmayan bir ızgara noktası var."));
            shape.Points.push_back({int(p.x()), int(p.y())});
        }
    }

    // Optional: absent means the default.
    const auto optional = [&](const char *key, auto &&read) {
        return !json.contains(QLatin1String(key)) || read(QString::fromLatin1(key));
    };
    // Handles the settings that the writer stores only when they are on; an explicit false is
    // accepted too.
    const auto flag = [&](const char *key, bool &out) {
        return optional(key, [&](const QString &k) { return readBool(json, k, out); });
    };
    // For settings stored under an id. fromId has to return an optional, and `choices` is just the
    // list of ids shown in the message, so it needs changing along with the ids.
    const auto named = [&](const char *key, auto fromId, auto &out, const char *choices) {
        return optional(key, [&](const QString &k) {
            QString id;
            if (!readString(json, k, id))
                return false;
            const auto v = fromId(id);
            if (!v)
                return fail(QStringLiteral("%1 alanında bilinmeyen değer %2 (%3 olmalı).")
                                .arg(label(k), quoted(id), QString::fromUtf8(choices)));
            out = *v;
            return true;
        });
    };
    // The text is read without a length check at this point; what remains to be judged about the
    // shape is left to shapes::check below.
    if (!optional("Text", [&](const QString &k) { return readString(json, k, shape.Text); })
        || !named("Color", shapes::colourFromId, shape.Colour, "siyah, kirmizi, mavi ya da yesil")
        || !named("Weight", shapes::weightFromId, shape.Weight, "ince ya da kalin") || !flag("Dashed", shape.Dashed)
        || !flag("Arrow", shape.Arrow) || !flag("Filled", shape.Filled) || !flag("Answer", shape.Answer)
        || !flag("Measures", shape.Measures))
        return false;
    // Runs last because it judges the shape as a whole and needs the kind, the points and the
    // settings together.
    if (const Status valid = shapes::check(shape); !valid)
        return fail(valid.error());
    return true;
}

// Reads a page in a fixed order: paper, orientation, margins, source, own objects, then the grid
// or layers and the worksheet. The later parts are compared with the paper and margins, so these
// have to be complete first.
bool Reader::readPage(const QJsonValue &value, int pageNumber, PreparedPage &page)
{
    m_where = QStringLiteral("%1. sayfa").arg(pageNumber);
    // The page limits start anew here. Leaving out either reset would charge this page for the
    // shapes of the pages before it.
    m_shapesOnPage = 0;
    m_shapePointsOnPage = 0;
    if (!value.isObject())
        return fail(QStringLiteral("bir JSON nesnesi olmalı."));
    const QJsonObject json = value.toObject();

    if (!readNumber(json, QStringLiteral("PaperWidth"), kMinPaperMm, kMaxPaperMm, page.PaperWidth)
        || !readNumber(json, QStringLiteral("PaperHeight"), kMinPaperMm, kMaxPaperMm, page.PaperHeight))
        return false;

    double paperSize = 0;
    if (!readInteger(json, QStringLiteral("PaperSize"), paperSize))
        return false;
    // Compared as a double with the int codes, so a huge value is simply not found; the conversion
    // below is reached only with a listed code.
    if (std::find(kPaperCodes.begin(), kPaperCodes.end(), paperSize) == kPaperCodes.end())
        return fail(QStringLiteral("\"PaperSize\" alanında bilinmeyen kâğıt kodu %1 (1, 5, 8, 9, 11 ya "
                                   "da 256 olmalı).")
                        .arg(number(paperSize)));
    page.PaperSize = int(paperSize);

    QString orientation;
    if (!readString(json, QStringLiteral("Orientation"), orientation))
        return false;
    if (orientation == QLatin1String("poPortrait"))
        page.Orientation = PrinterOrientation::poPortrait;
    else if (orientation == QLatin1String("poLandscape"))
        page.Orientation = PrinterOrientation::poLandscape;
    else
        return fail(QStringLiteral("\"Orientation\" alanında bilinmeyen değer %1 (poPortrait ya da "
                                   "poLandscape olmalı).")
                        .arg(quoted(orientation)));

    // Printing goes by the paper code and orientation, the screen and the files by the size:
    // they must agree, or the paper would not be the page that was shown.
    const bool wide = page.PaperWidth > page.PaperHeight;
    // A square sheet is neither wide nor tall, so it may have either orientation.
    const bool tall = page.PaperHeight > page.PaperWidth;
    if ((wide && page.Orientation != PrinterOrientation::poLandscape)
        || (tall && page.Orientation != PrinterOrientation::poPortrait))
        return fail(QStringLiteral("\"Orientation\" (%1) kâğıdın boyutuna (%2 x %3 mm) uymuyor.")
                        .arg(orientation, number(page.PaperWidth), number(page.PaperHeight)));
    // kCustom has no named size, which skips the comparison: a custom page may have any size
    // within the limits.
    if (const QSizeF named = paper::portraitSize(page.PaperSize); named.isValid()) {
        // The table holds upright sizes, so a landscape sheet is turned first: 297 x 210 is
        // compared as 210 x 297.
        const QSizeF upright = wide ? QSizeF(page.PaperHeight, page.PaperWidth)
                                    : QSizeF(page.PaperWidth, page.PaperHeight);
        // A side may differ by up to 1 mm: A4 with a width of 209.5 passes, 208 does not. This is
        // looser than papersettings::sheetLayout, which lays the 209.5 mm sheet as a custom size.
        if (std::abs(upright.width() - named.width()) > 1.0 || std::abs(upright.height() - named.height()) > 1.0)
            return fail(QStringLiteral("kâğıt kodu %1 (%2 x %3 mm) ile \"PaperWidth\" x \"PaperHeight\" "
                                       "(%4 x %5 mm) uyuşmuyor; başka boyut için kod 256 kullanılır.")
                            .arg(page.PaperSize)
                            .arg(number(named.width()), number(named.height()), number(page.PaperWidth),
                                 number(page.PaperHeight)));
    }

    if (!readNumber(json, QStringLiteral("LeftMargin"), 0.0, kMaxPaperMm, page.LeftMargin)
        || !readNumber(json, QStringLiteral("RightMargin"), 0.0, kMaxPaperMm, page.RightMargin)
        || !readNumber(json, QStringLiteral("TopMargin"), 0.0, kMaxPaperMm, page.TopMargin)
        || !readNumber(json, QStringLiteral("BottomMargin"), 0.0, kMaxPaperMm, page.BottomMargin))
        return false;
    // Each margin alone may be as large as the largest paper; it is the sum that must leave some
    // width. Equality is refused, so 100 + 110 fails on a 210 mm sheet.
    if (page.LeftMargin + page.RightMargin >= page.PaperWidth)
        return fail(QStringLiteral("kenar boşlukları sayfada yer bırakmıyor: \"LeftMargin\" + "
                                   "\"RightMargin\" (%1 mm), \"PaperWidth\" (%2 mm) değerinden küçük olmalı.")
                        .arg(number(page.LeftMargin + page.RightMargin), number(page.PaperWidth)));
    if (page.TopMargin + page.BottomMargin >= page.PaperHeight)
        return fail(QStringLiteral("kenar boşlukları sayfada yer bırakmıyor: \"TopMargin\" + "
                                   "\"BottomMargin\" (%1 mm), \"PaperHeight\" (%2 mm) değerinden küçük olmalı.")
                        .arg(number(page.TopMargin + page.BottomMargin), number(page.PaperHeight)));

    double bin = 0;
    if (!readInteger(json, QStringLiteral("Bin"), bin))
        return false;
    // The range is checked on the double, before the conversion to int.
    if (bin < 0 || bin > kMaxBin)
        return fail(QStringLiteral("\"Bin\" alanı 0 ile %1 arasında olmalı (değer: %2).")
                        .arg(kMaxBin).arg(number(bin)));
    page.Bin = int(bin);

    QJsonValue objects;
    if (!field(json, QStringLiteral("objects"), objects))
        return false;
    if (!objects.isArray())
        return fail(QStringLiteral("\"objects\" alanı bir dizi olmalı."));
    const QJsonArray array = objects.toArray();
    // The length is bounded: read has already added up the objects of all pages and refused a file
    // above kMaxObjects.
    page.Objects.reserve(array.size());
    int objectNumber = 0;
    for (const QJsonValue &objectValue : array) {
        PageObject object;
        if (!readObject(objectValue, pageNumber, ++objectNumber, object))
            return false;
        page.Objects.push_back(std::move(object));
    }
    // readObject has left the position at the last object; the checks that follow are about the
    // page.
    m_where = QStringLiteral("%1. sayfa").arg(pageNumber);
    // A version 1 page already holds everything it will draw, so its cost is checked before the
    // grid comparison. In version 2 the layers still have to be built, and the check comes after
    // them.
    if (m_version < 2) {
        if (const Status cost = drawcost::checkPage(page); !cost)
            return fail(cost.error());
        return readGrid(json, page);
    }
    if (!readLayers(json, pageNumber, page))
        return false;
    // Back from the last layer to the page, for the worksheet and for the drawing cost.
    m_where = QStringLiteral("%1. sayfa").arg(pageNumber);
    if (!readWorksheet(json, page))
        return false;
    if (const Status cost = drawcost::checkPage(page); !cost)
        return fail(cost.error());
    return true;
}

// The optional description of a generated grid page: every field in its range, then the whole
// checked as the generator checks it, so a page keeps only a description it could be made from,
// and against the page itself (gridagreement), so that rebuilding the page from it (page setup,
// the grid settings) gives the page that was shown.
bool Reader::readGrid(const QJsonObject &json, PreparedPage &page)
{
    // A version 1 page without "Grid" is an ordinary page: its objects stay its own and it gets no
    // layer.
    const auto it = json.constFind(QStringLiteral("Grid"));
    if (it == json.constEnd())
        return true;
    grid::Description description;
    if (!readDescription(it.value(), description))
        return false;
    // Cheaper than building the grid, so a description for other paper is refused before any
    // objects are made for it.
    if (const Status paper = gridagreement::paperAgrees(page, description); !paper)
        return fail(paper.error());
    // Checking a description builds its page; the pages built for one file are held to the
    // file's own object limit, so a file of small pages cannot make the reader build huge ones.
    auto checked = std::find_if(m_checkedGrids.begin(), m_checkedGrids.end(),
                                [&](const CheckedGrid &c) { return c.description == description; });
    if (checked == m_checkedGrids.end()) {
        // Compares what earlier descriptions have built, so the build that crosses the limit still
        // runs and the next new description is refused.
        if (m_gridObjects > kMaxObjects)
            return fail(QStringLiteral("dosyadaki ızgara açıklamaları toplam %1 nesneden fazlasını tarif ediyor; "
                                       "bir dosyada en çok %1 nesne olabilir.")
                            .arg(kMaxObjects));
        const Result<PreparedPage> built = grid::buildPage(description);
        if (!built)
            return fail(QStringLiteral("\"Grid\" alanındaki ızgara ayarları geçersiz: %1").arg(built.error()));
        m_gridObjects += qint64(objectCount(*built));
        m_checkedGrids.push_back({description, gridagreement::Lattice(*built, description)});
        // push_back may have moved the elements, which makes the iterator from the search
        // unusable, so it is taken again.
        checked = std::prev(m_checkedGrids.end());
    }
    // The lattice comes from the page built out of the description, either just now or for an
    // earlier page with the same one.
    if (const Status objects = gridagreement::objectsAgree(page, description, checked->lattice); !objects)
        return fail(objects.error());
    // The page's objects, as they were read, are its one grid layer's.
    GridLayer layer;
    // The page has no other layer, so a fixed id cannot clash.
    layer.Id = 1;
    layer.Grid = description;
    layer.RegionMm = gridlayers::wholeSheet(description);
    // Moved, so that the objects belong to the layer alone; left on the page as well they would be
    // drawn and counted twice. A moved-from vector may hold anything, hence the clear that
    // follows.
    layer.Objects = std::move(page.Objects);
    page.Objects.clear();
    page.Layers.push_back(std::move(layer));
    return true;
}

// A grid description: every field in its range, as the generator takes it.
bool Reader::readDescription(const QJsonValue &value, grid::Description &description, const QString &prefix)
{
    // Cuts the dot off the prefix to name the field itself: "Worksheet.Grid." becomes
    // "Worksheet.Grid".
    if (!value.isObject())
        return fail(QStringLiteral("\"%1\" alanı bir JSON nesnesi olmalı.").arg(prefix.chopped(1)));
    const QJsonObject gridJson = value.toObject();
    // Replaces whatever prefix the caller had, and the end of the function clears it, so a caller
    // that goes on reading fields under its own prefix has to set it again.
    m_prefix = prefix;

    QString kind;
    if (!readString(gridJson, QStringLiteral("Kind"), kind))
        return false;
    const std::optional<grid::Kind> k = grid::kindFromId(kind);
    // The second test accepts just the id that the writer stores, even if kindFromId understands
    // other spellings. The kind comes first because the limits below depend on it.
    if (!k || kind != grid::kindId(*k))
        return fail(QStringLiteral("%1 alanında bilinmeyen ızgara türü %2 (%3 olmalı).")
                        .arg(label(QStringLiteral("Kind")), quoted(kind),
                             grid::kindList(std::nullopt, QString(), QString())));
    description.kind = *k;

    double majorEvery = 0, paperSize = 0, customWidth = 0, customHeight = 0;
    PageColor color;
    // A setting the kind does not use is kept as it is, as the generator keeps it.
    constexpr double kAny = std::numeric_limits<double>::max();
    // Dot grids have their dot size checked and other grids their line width. The unused one may
    // be any finite number but must be present: a line grid with DotMm 0 is accepted.
    const bool dots = grid::isDots(description.kind);
    if (!readNumber(gridJson, QStringLiteral("PitchMm"), grid::minPitchMm(description.kind),
                    grid::maxPitchMm(description.kind), description.pitchMm)
        || !readNumber(gridJson, QStringLiteral("DotMm"), dots ? grid::kMinDotMm : -kAny, dots ? grid::kMaxDotMm : kAny,
                       description.dotMm)
        || !readNumber(gridJson, QStringLiteral("LineMm"), dots ? -kAny : grid::kMinLineMm, dots ? kAny : grid::kMaxLineMm,
                       description.lineMm)
        || !readInteger(gridJson, QStringLiteral("MajorEvery"), majorEvery))
        return false;
    // Still a double at this point, so the comparison is sound for values that would not fit an
    // int.
    if (majorEvery < 0 || majorEvery > grid::kMaxMajorEvery)
        return fail(QStringLiteral("%1 alanı 0 ile %2 arasında olmalı (değer: %3).")
                        .arg(label(QStringLiteral("MajorEvery")), number(grid::kMaxMajorEvery), number(majorEvery)));
    description.majorEvery = int(majorEvery);
    if (!readColor(gridJson, QStringLiteral("Color"), color))
        return false;
    // readColor also takes names such as clNone, which have no place in a description that stores
    // a plain RGB value.
    if (color.kind() != PageColor::Kind::Rgb)
        return fail(QStringLiteral("%1 alanı #RRGGBB biçiminde bir renk olmalı (değer: %2).")
                        .arg(label(QStringLiteral("Color")), quoted(color.name())));
    description.color = color.rgbValue();
    if (!readInteger(gridJson, QStringLiteral("PaperSize"), paperSize))
        return false;
    if (std::find(kPaperCodes.begin(), kPaperCodes.end(), paperSize) == kPaperCodes.end())
        return fail(QStringLiteral("%1 alanında bilinmeyen kâğıt kodu %2 (1, 5, 8, 9, 11 ya da 256 olmalı).")
                        .arg(label(QStringLiteral("PaperSize")), number(paperSize)));
    description.paperSize = int(paperSize);
    // The custom sides count only with the custom code. For A4 they may be any finite numbers,
    // even 0 or negative, and are kept unchanged.
    const bool custom = description.paperSize == paper::kCustom;
    if (!readNumber(gridJson, QStringLiteral("CustomWidthMm"), custom ? kMinPaperMm : -kAny, custom ? kMaxPaperMm : kAny,
                    customWidth)
        || !readNumber(gridJson, QStringLiteral("CustomHeightMm"), custom ? kMinPaperMm : -kAny,
                       custom ? kMaxPaperMm : kAny, customHeight)
        || !readBool(gridJson, QStringLiteral("Landscape"), description.landscape)
        || !readNumber(gridJson, QStringLiteral("MarginMm"), 0.0, grid::kMaxMarginMm, description.marginMm)
        || !readBool(gridJson, QStringLiteral("Axes"), description.axes)
        || !readBool(gridJson, QStringLiteral("Numbers"), description.numbers)
        || !readBool(gridJson, QStringLiteral("Ruler"), description.ruler))
        return false;
    // Written only when set: files without them read as before.
    if (gridJson.contains(QStringLiteral("PitchYMm"))) {
        // Held to the same limits as PitchMm. The writer leaves the field out when it is 0, so an
        // absent one leaves the description's starting value.
        const double least = grid::minPitchMm(description.kind), most = grid::maxPitchMm(description.kind);
        if (!readNumber(gridJson, QStringLiteral("PitchYMm"), least, most, description.pitchYMm))
            return false;
        if (!grid::hasRectangularCells(description.kind))
            return fail(QStringLiteral("%1 alanı yalnızca kare ve kareli ızgaralarda olur (tür: %2).")
                            .arg(label(QStringLiteral("PitchYMm")), quoted(kind)));
    }
    if (gridJson.contains(QStringLiteral("Turned"))) {
        // An explicit false is harmless on any kind; only a true value needs a kind that can turn.
        if (!readBool(gridJson, QStringLiteral("Turned"), description.turned))
            return false;
        if (description.turned && !grid::canTurn(description.kind))
            return fail(QStringLiteral("%1 alanı yalnızca izometrik, üçgen ve altıgen ızgaralarda olur (tür: %2).")
                            .arg(label(QStringLiteral("Turned")), quoted(kind)));
    }
    // The polar grid's angle and radians, the logarithmic paper's decades: only on their kinds.
    const auto kindOnly = [&](const QString &key, const char *ownerId) {
        return fail(QStringLiteral("%1 alanı yalnızca %2 ızgaralarda olur (tür: %3).")
                        .arg(label(key), QLatin1String(ownerId), quoted(kind)));
    };
    // One whole-number field that belongs to a single kind: where to store it, its upper limit and
    // the kind's id for the message. The pointers lead into the caller's description, so the table
    // must not outlive this call.
    struct KindField
    {
        const char *key;
        grid::Kind owner;
        const char *ownerId;
        int *value;
        double most;
    };
    const KindField kindFields[] = {
        {"AngleDeg", grid::Kind::Polar, "kutupsal", &description.angleDeg, 360},
        {"DecadesX", grid::Kind::Logarithmic, "logaritmik", &description.decadesX, grid::kMaxDecades},
        {"DecadesY", grid::Kind::Logarithmic, "logaritmik", &description.decadesY, grid::kMaxDecades},
    };
    // Absent fields keep their defaults. A field that is present on another kind is refused
    // whatever its value is, so a square grid with "AngleDeg": 0 does not load; the writer leaves
    // it out for that reason.
    for (const KindField &f : kindFields) {
        const QString name = QLatin1String(f.key);
        if (!gridJson.contains(name))
            continue;
        if (description.kind != f.owner)
            return kindOnly(name, f.ownerId);
        double value = 0;
        if (!readInteger(gridJson, name, value))
            return false;
        if (value < 0 || value > f.most)
            return fail(QStringLiteral("%1 alanı 0 ile %2 arasında olmalı (değer: %3).")
                            .arg(label(name), number(f.most), number(value)));
        *f.value = int(value);
    }
    if (gridJson.contains(QStringLiteral("Radians"))) {
        if (!readBool(gridJson, QStringLiteral("Radians"), description.radians))
            return false;
        // Milder than the fields above: a false "Radians" is accepted on any kind, since it
        // changes nothing.
        if (description.radians && description.kind != grid::Kind::Polar)
            return kindOnly(QStringLiteral("Radians"), "kutupsal");
    }
    // Kept for named papers too, so that a description comes back equal to the one that was
    // written.
    description.customSizeMm = QSizeF(customWidth, customHeight);
    m_prefix.clear();
    return true;
}

// The page's grid layers (files of version 2): each a description and its region, whose objects
// are built here, never read. Each layer is checked as the one "Grid" of older files, and what
// it would build is counted from the fitted lattice before it is built, against the page's and
// the file's object limits, so a hostile file costs no more than it is allowed to hold.
bool Reader::readLayers(const QJsonObject &json, int pageNumber, PreparedPage &page)
{
    // No "Layers" means a page that has just its own objects.
    const auto it = json.constFind(QStringLiteral("Layers"));
    if (it == json.constEnd())
        return true;
    if (!it.value().isArray())
        return fail(QStringLiteral("\"Layers\" alanı bir dizi olmalı."));
    const QJsonArray layers = it.value().toArray();
    // Checked on the array's length, before any layer is read or built.
    if (layers.size() > gridlayers::kMaxLayersPerPage)
        return fail(QStringLiteral("sayfada çok fazla ızgara katmanı var (%1); bir sayfada en çok %2 katman olabilir.")
                        .arg(layers.size())
                        .arg(gridlayers::kMaxLayersPerPage));
    const QSizeF sheet(page.PaperWidth, page.PaperHeight);
    int layerNumber = 0;
    for (const QJsonValue &layerValue : layers) {
        // The layer's number counts from 1 in file order and is separate from its id.
        m_where = QStringLiteral("%1. sayfa, %2. ızgara katmanı").arg(pageNumber).arg(++layerNumber);
        if (!layerValue.isObject())
            return fail(QStringLiteral("bir JSON nesnesi olmalı."));
        const QJsonObject layerJson = layerValue.toObject();
        GridLayer layer;
        double id = 0;
        if (!readInteger(layerJson, QStringLiteral("Id"), id))
            return false;
        // The range is tested on the double because converting a negative or too large value to
        // quint32 would not give a usable id.
        if (id < 0 || id > double(std::numeric_limits<quint32>::max()))
            return fail(QStringLiteral("\"Id\" alanı 0 ile %1 arasında olmalı (değer: %2).")
                            .arg(std::numeric_limits<quint32>::max())
                            .arg(number(id)));
        layer.Id = quint32(id);
        // Ids have to be unique within a page, not within the file. Comparing with each earlier
        // layer is cheap because their number is limited.
        if (std::any_of(page.Layers.begin(), page.Layers.end(), [&](const GridLayer &l) { return l.Id == layer.Id; }))
            return fail(QStringLiteral("\"Id\" alanındaki %1 bu sayfada başka bir katmanın da kimliği.").arg(layer.Id));

        // A template layer has no grid or region to check, so it takes a shorter path and ends
        // with continue. Its dots are the page's own objects; only what its shapes draw is
        // counted.
        if (layerJson.contains(QStringLiteral("Template"))) {
            if (!readTemplateLayer(layerJson, page, layer))
                return false;
            if (!readShapes(layerJson, pageNumber, layerNumber, layer))
                return false;
            // Needs the layer's lattice and its shapes, so it follows both readTemplateLayer and
            // readShapes. The drawn objects go into Under and Over.
            gridlayers::buildShapes(layer, page);
            const qint64 shapeObjects = qint64(layer.Under.size() + layer.Over.size());
            if (!withinLimits(page, shapeObjects))
                return false;
            // Added only once the layer is accepted. withinLimits already adds the new objects
            // itself, so counting them earlier would count them twice.
            m_layerObjects += shapeObjects;
            page.Layers.push_back(std::move(layer));
            continue;
        }

        QJsonValue gridValue;
        if (!field(layerJson, QStringLiteral("Grid"), gridValue) || !readDescription(gridValue, layer.Grid))
            return false;
        // Fails early when the description's paper is not this page's sheet; the region check
        // below relies on the page's size.
        if (const Status paper = gridagreement::sheetAgrees(page, layer.Grid); !paper)
            return fail(paper.error());

        QJsonValue regionValue;
        if (!field(layerJson, QStringLiteral("Region"), regionValue))
            return false;
        const QJsonArray region = regionValue.toArray();
        // A value that is not an array gives an empty one and fails here, so the four reads below
        // have something to read.
        if (!regionValue.isArray() || region.size() != 4
            || std::any_of(region.begin(), region.end(), [](const QJsonValue &v) {
                   return !v.isDouble() || !std::isfinite(v.toDouble());
               }))
            return fail(QStringLiteral("\"Region\" alanı dört sayılık bir dizi olmalı: [sol, üst, genişlik, "
                                       "yükseklik] (mm)."));
        const QRectF r(region[0].toDouble(), region[1].toDouble(), region[2].toDouble(), region[3].toDouble());
        // Allows for rounding in regions that touch the edge: a right side at 210.0000005 passes
        // on a 210 mm sheet, one at 210.01 does not.
        constexpr double kEdgeMm = 1e-6;
        if (r.width() <= 0 || r.height() <= 0 || r.left() < -kEdgeMm || r.top() < -kEdgeMm
            || r.right() > sheet.width() + kEdgeMm || r.bottom() > sheet.height() + kEdgeMm)
            return fail(QStringLiteral("\"Region\" alanındaki bölge (%1, %2, %3 x %4 mm) kâğıdın (%5 x %6 mm) "
                                       "içinde, eni ve boyu sıfırdan büyük olmalı.")
                            .arg(number(r.left()), number(r.top()), number(r.width()), number(r.height()),
                                 number(sheet.width()), number(sheet.height())));
        // The whole sheet to a micrometre is the whole sheet, exactly as the generator lays it.
        layer.RegionMm = gridlayers::isWholeSheet(layer.Grid, r) ? gridlayers::wholeSheet(layer.Grid) : r;
        if (const auto at = layerJson.constFind(QStringLiteral("Range")); at != layerJson.constEnd()) {
            // Far more steps than a sheet holds, far fewer than an int: the grid checks do the rest.
            layer.Range = rangeOf(*at, 1e6);
            if (!layer.Range)
                return fail(QStringLiteral("\"Range\" alanı dört tam sayılık bir dizi olmalı: [x1, x2, y1, y2] "
                                           "(ızgara adımı)."));
        }
        // A count worked out without building, which stops a tiny pitch on a large sheet before
        // memory is spent on it. The real number is checked again after the build.
        const qint64 least = gridlayers::latticeObjectCount(layer.Grid, layer.RegionMm);
        if (!withinLimits(page, least))
            return false;
        // The objects are placed from this origin, so two pages with like layers but different
        // origins cannot share them.
        const QPointF origin = gridlayers::pageOriginMm(page);
        auto built = std::find_if(m_builtLayers.begin(), m_builtLayers.end(), [&](const BuiltLayer &b) {
            return b.description == layer.Grid && b.regionMm == layer.RegionMm && b.range == layer.Range
                   && b.originMm == origin;
        });
        // Runs once for each distinct combination. Pages that repeat a layer copy its objects
        // instead of building them anew.
        if (built == m_builtLayers.end()) {
            Result<std::vector<PageObject>> objects =
                gridlayers::buildObjects(layer.Grid, layer.RegionMm, origin, layer.Range);
            if (!objects)
                return fail(QStringLiteral("\"Grid\" alanındaki ızgara ayarları geçersiz: %1").arg(objects.error()));
            m_builtLayers.push_back({layer.Grid, layer.RegionMm, layer.Range, origin, std::move(objects).value()});
            // The iterator is taken again because push_back may have moved the elements.
            built = std::prev(m_builtLayers.end());
        }
        // Applies to reused objects as well: the limits are for what the pages hold, not for the
        // work of building it.
        if (!withinLimits(page, qint64(built->objects.size())))
            return false;
        // Copied and not moved, since a later like layer may need the stored objects again.
        layer.Objects = built->objects;
        if (!readShapes(layerJson, pageNumber, layerNumber, layer))
            return false;
        gridlayers::buildShapes(layer, page);
        const qint64 shapeObjects = qint64(layer.Under.size() + layer.Over.size());
        // Tested with the lattice and the shapes together: each could fit alone while their sum
        // does not.
        if (!withinLimits(page, qint64(layer.Objects.size()) + shapeObjects))
            return false;
        m_layerObjects += qint64(layer.Objects.size()) + shapeObjects;
        page.Layers.push_back(std::move(layer));
    }
    return true;
}

// A layer drawn on a template's own dots: the template's id alone, its lattice placed from the
// page's margins; a grid's fields beside it make the file ambiguous.
bool Reader::readTemplateLayer(const QJsonObject &layerJson, const PreparedPage &page, GridLayer &layer)
{
    QString id;
    if (!readString(layerJson, QStringLiteral("Template"), id))
        return false;
    // Refused rather than ignored, even though the template alone would be enough to place the
    // layer.
    for (const char *key : {"Grid", "Region", "Range"})
        if (layerJson.contains(QLatin1String(key)))
            return fail(QStringLiteral("\"%1\" alanı şablon noktalarına çizilen katmanda olmaz.").arg(QLatin1String(key)));
    // The whole layer is replaced below, so the id already read is handed on to the new one. For
    // the same reason this must run before readShapes, whose shapes would otherwise be lost.
    const quint32 layerId = layer.Id;
    Result<GridLayer> placed = gridlayers::templateLayer(id, page, layerId);
    if (!placed)
        return fail(QStringLiteral("\"Template\" alanında bilinmeyen şablon %1 (kare, izometrik, kare-eksen ya da "
                                   "izometrik-eksen olmalı).")
                        .arg(quoted(id)));
    layer = std::move(placed).value();
    return true;
}

// A whole number with both limits allowed. The comparison is made on the double, and the
// conversion follows only when the value fits.
bool Reader::readWhole(const QJsonObject &object, const QString &key, int min, int max, int &out)
{
    double value = 0;
    if (!readInteger(object, key, value))
        return false;
    if (value < min || value > max)
        return fail(QStringLiteral("%1 alanı %2 ile %3 arasında olmalı (değer: %4).")
                        .arg(label(key))
                        .arg(min)
                        .arg(max)
                        .arg(number(value)));
    out = int(value);
    return true;
}

// A list of at most `most` texts, each at most `longest` characters.
bool Reader::readTexts(const QJsonObject &object, const QString &key, int most, int longest, QStringList &out)
{
    QJsonValue value;
    if (!field(object, key, value))
        return false;
    if (!value.isArray())
        return fail(QStringLiteral("%1 alanı metinlerden oluşan bir dizi olmalı.").arg(label(key)));
    // The number of texts is checked first, then the type and length of each, so an overlong list
    // is refused without copying its texts.
    const QJsonArray array = value.toArray();
    if (array.size() > most)
        return fail(QStringLiteral("%1 alanında en çok %2 metin olabilir (verilen: %3).")
                        .arg(label(key))
                        .arg(most)
                        .arg(array.size()));
    for (const QJsonValue &item : array) {
        if (!item.isString())
            return fail(QStringLiteral("%1 alanı metinlerden oluşan bir dizi olmalı.").arg(label(key)));
        const QString text = item.toString();
        if (text.size() > longest)
            return fail(QStringLiteral("%1 alanındaki bir metin çok uzun (%2 karakter); en çok %3 karakter olabilir.")
                            .arg(label(key))
                            .arg(text.size())
                            .arg(longest));
        // Appends, so the caller has to pass an empty list. On a fault the list keeps the texts
        // read so far, which does not matter as the file is refused.
        out.append(text);
    }
    return true;
}

// What a sheet of a worksheet was built from: every field in its range, the page's paper and
// margins the sheet's, and the whole checked as the worksheet's settings are (names through the
// class list's rules), so that building it anew on other paper is refused only for the paper.
// It keeps the sheet's own pupil's name, if any: the sheets of one worksheet hold one each.
bool Reader::readWorksheet(const QJsonObject &json, PreparedPage &page)
{
    // Optional: most of the page is already read by now, and its paper and margins are what the
    // worksheet is compared with.
    const auto it = json.constFind(QStringLiteral("Worksheet"));
    if (it == json.constEnd())
        return true;
    if (!it.value().isObject())
        return fail(QStringLiteral("\"Worksheet\" alanı bir JSON nesnesi olmalı."));
    const QJsonObject sheet = it.value().toObject();
    // Built up as a local value and given to the page only when all of it has passed.
    worksheet::Design design;
    const QString prefix = QStringLiteral("Worksheet.");
    m_prefix = prefix;
    QJsonValue gridValue;
    if (!field(sheet, QStringLiteral("Grid"), gridValue)
        || !readDescription(gridValue, design.grid, QStringLiteral("Worksheet.Grid.")))
        return false;
    // readDescription has cleared the prefix, so it is set again for the fields that follow.
    m_prefix = prefix;
    if (const Status paper = gridagreement::paperAgrees(page, design.grid); !paper)
        return fail(QStringLiteral("\"Worksheet\" alanındaki çalışma kâğıdı bu sayfanın değil: %1").arg(paper.error()));

    QString layout;
    if (!readString(sheet, QStringLiteral("Layout"), layout))
        return false;
    if (layout == QLatin1String("Panels"))
        design.layout = worksheet::Layout::Panels;
    else if (layout == QLatin1String("Range"))
        design.layout = worksheet::Layout::Range;
    else if (layout == QLatin1String("Geoboard"))
        design.layout = worksheet::Layout::Geoboard;
    else
        return fail(QStringLiteral("%1 alanında bilinmeyen değer %2 (Panels, Range ya da Geoboard olmalı).")
                        .arg(label(QStringLiteral("Layout")), quoted(layout)));
    // Required and checked for each layout, including those that do not use them: a Geoboard sheet
    // still needs valid "Rows", and a Panels sheet valid dot counts.
    if (!readWhole(sheet, QStringLiteral("Rows"), 1, panellayout::kMaxPerSide, design.rows)
        || !readWhole(sheet, QStringLiteral("Columns"), 1, panellayout::kMaxPerSide, design.columns)
        || !readWhole(sheet, QStringLiteral("DotsAcross"), worksheet::kMinGeoboardDots, worksheet::kMaxGeoboardDots,
                      design.dotsAcross)
        || !readWhole(sheet, QStringLiteral("DotsDown"), worksheet::kMinGeoboardDots, worksheet::kMaxGeoboardDots,
                      design.dotsDown))
        return false;

    QJsonValue rangeValue;
    if (!field(sheet, QStringLiteral("Range"), rangeValue))
        return false;
    // Bounds each end on its own. Whether the four ends make a sensible range is not looked at
    // here.
    const std::optional<grid::Range> range = rangeOf(rangeValue, worksheet::kMaxRangeSteps);
    if (!range)
        return fail(QStringLiteral("%1 alanı -%2 ile %2 arası dört tam sayılık bir dizi olmalı: [x1, x2, y1, y2].")
                        .arg(label(QStringLiteral("Range")))
                        .arg(worksheet::kMaxRangeSteps));
    design.range = *range;

    QString answer;
    if (!readNumber(sheet, QStringLiteral("GutterMm"), 0.0, worksheet::kMaxGutterMm, design.gutterMm)
        || !readBool(sheet, QStringLiteral("Frame"), design.decorations.frame)
        || !readBool(sheet, QStringLiteral("Numbered"), design.decorations.number)
        || !readString(sheet, QStringLiteral("Answer"), answer))
        return false;
    if (answer == QLatin1String("None"))
        design.decorations.answer = panellayout::AnswerLine::None;
    else if (answer == QLatin1String("Above"))
        design.decorations.answer = panellayout::AnswerLine::Above;
    else if (answer == QLatin1String("Below"))
        design.decorations.answer = panellayout::AnswerLine::Below;
    else
        return fail(QStringLiteral("%1 alanında bilinmeyen değer %2 (None, Above ya da Below olmalı).")
                        .arg(label(QStringLiteral("Answer")), quoted(answer)));

    // Read without the general text limit, because the title has its own limit just below.
    if (!readString(sheet, QStringLiteral("Title"), design.title))
        return false;
    if (design.title.size() > worksheet::kMaxTitleLength)
        return fail(QStringLiteral("%1 alanı çok uzun (%2 karakter); en çok %3 karakter olabilir.")
                        .arg(label(QStringLiteral("Title")))
                        .arg(design.title.size())
                        .arg(worksheet::kMaxTitleLength));
    // One name at most, as a page is the sheet of a single pupil; an empty list stands for a sheet
    // without a name.
    if (!readTexts(sheet, QStringLiteral("Fields"), worksheet::kMaxFields, worksheet::kMaxFieldLength, design.fields)
        || !readTexts(sheet, QStringLiteral("Names"), 1, classlist::kMaxNameLength, design.names))
        return false;
    m_prefix.clear();
    // Looks at the settings as a whole, after each field has passed alone. The prefix is already
    // cleared, since this message names the worksheet itself.
    if (const Status valid = worksheet::checkSettings(design); !valid)
        return fail(QStringLiteral("\"Worksheet\" alanındaki çalışma kâğıdı ayarları geçersiz: %1").arg(valid.error()));
    page.Worksheet = std::move(design);
    return true;
}

// Whether `more` objects still fit on the page and in the file.
bool Reader::withinLimits(const PreparedPage &page, qint64 more)
{
    // The page does not hold the new objects yet, so they are added to its present count.
    const qint64 onPage = qint64(objectCount(page)) + more;
    if (onPage > drawcost::kMaxObjectsPerPage)
        return fail(QStringLiteral("çizimi çok pahalı: sayfada çok fazla nesne olurdu (en az %1); bir sayfada en çok "
                                   "%2 nesne olabilir.")
                        .arg(onPage)
                        .arg(drawcost::kMaxObjectsPerPage));
    // The objects stored in all pages, the layers accepted so far and the new ones. With 60000
    // stored, 30000 in layers and 15000 new, the sum is 105000 and is refused against 100000.
    const qint64 inFile = m_fileObjects + m_layerObjects + more;
    if (inFile > kMaxObjects)
        return fail(QStringLiteral("dosyadaki ızgara katmanlarıyla dosyada çok fazla nesne olurdu (en az %1); bir "
                                   "dosyada en çok %2 nesne olabilir.")
                        .arg(inFile)
                        .arg(kMaxObjects));
    return true;
}

// For a description on its own: no page position is set, so the message starts directly with the
// field, under the prefix "Grid.".
Result<grid::Description> Reader::readGridOnly(const QJsonObject &json)
{
    grid::Description description;
    if (!readDescription(json, description))
        return ::fail(m_error);
    return description;
}

// Checks the frame of the file first (format, version, number of pages and objects) and then reads
// page by page. Before the format is recognised a fault means that this is not one of our files;
// after it, that the page is refused. Faults that are plain in themselves go out as a single line
// through ::fail.
Result<std::vector<PreparedPage>> Reader::read(const QJsonDocument &document)
{
    // Two lines (preparedfile.h): the plain one first, then the detail.
    const auto notAPage = [](const QString &detail) {
        return ::fail(QString::fromUtf8(kNotAPage) + QLatin1Char('\n') + detail);
    };
    const auto refused = [](const QString &detail) {
        return ::fail(QString::fromUtf8(kRefusedPage) + QLatin1Char('\n') + detail);
    };
    if (!document.isObject())
        return notAPage(QStringLiteral("Dosya bir JSON metni, ama en üst düzeyde bir JSON nesnesi yok."));
    const QJsonObject root = document.object();
    // A missing field or one of another type is simply unequal, so it needs no separate check.
    if (root.value(QStringLiteral("format")) != QJsonValue(QString::fromLatin1(kFormatName)))
        return notAPage(QStringLiteral("Dosya bir JSON metni, ama \"format\" alanı \"%1\" değil.")
                            .arg(QLatin1String(kFormatName)));

    double version = 0;
    if (!readInteger(root, QStringLiteral("version"), version))
        return refused(m_error);
    // Tested before the pages, whose layout a later version may have changed; otherwise the user
    // would be told that the file holds a bad value. A version such as 1.5 has already been
    // refused as not whole.
    if (version > kVersion)
        return ::fail(QStringLiteral("Bu dosya programın daha yeni bir sürümüyle yazılmış (dosya sürümü %1); "
                                     "bu program en çok %2. sürüm dosyaları okuyabilir.")
                          .arg(number(version)).arg(kVersion));
    if (version < 1)
        return refused(QStringLiteral("\"version\" alanı geçersiz (%1); bu program 1. ile %2. sürüm arası dosyaları okur.")
                           .arg(number(version)).arg(kVersion));
    // Has to be set before the first readPage, which chooses its path by it.
    m_version = int(version);

    QJsonValue pagesValue;
    if (!field(root, QStringLiteral("pages"), pagesValue))
        return refused(m_error);
    if (!pagesValue.isArray())
        return refused(QStringLiteral("\"pages\" alanı bir dizi olmalı."));
    const QJsonArray pages = pagesValue.toArray();
    if (pages.isEmpty())
        return ::fail(QStringLiteral("Dosyada hiç sayfa yok."));
    if (pages.size() > kMaxPages)
        return ::fail(QStringLiteral("Dosyada çok fazla sayfa var (%1); en çok %2 sayfa okunabilir.")
                          .arg(pages.size()).arg(kMaxPages));

    // Counted before any object is built, so an oversized file is refused cheaply.
    qint64 objectCount = 0;
    // Tolerates wrong types: a page that is not an object, or has no "objects" array, counts as 0
    // and is reported with its position by readPage.
    for (const QJsonValue &page : pages)
        objectCount += page.toObject().value(QStringLiteral("objects")).toArray().size();
    if (objectCount > kMaxObjects)
        return ::fail(QStringLiteral("Dosyada çok fazla nesne var (%1); en çok %2 nesne okunabilir.")
                          .arg(objectCount).arg(kMaxObjects));
    // The objects of later pages are included from the start, so the layers of the first page
    // cannot use up room that those objects need.
    m_fileObjects = objectCount;

    std::vector<PreparedPage> result;
    result.reserve(pages.size());
    int pageNumber = 0;
    for (const QJsonValue &pageValue : pages) {
        PreparedPage page;
        // One bad page refuses the whole file; the pages read before it are dropped rather than
        // returned as a part.
        if (!readPage(pageValue, ++pageNumber, page))
            return refused(m_error);
        result.push_back(std::move(page));
    }
    return result;
}

} // namespace

// A new Reader for each document, so limits and built layers do not carry over from one file to
// the next.
Result<std::vector<PreparedPage>> readDocument(const QJsonDocument &document)
{
    return Reader().read(document);
}

Result<grid::Description> gridFromJson(const QJsonObject &json)
{
    // Uses the same checks as a layer's "Grid" in a file, but does not build the grid: settings
    // that pass one by one may still fail together when the page is made.
    return Reader().readGridOnly(json);
}

} // namespace preparedfile
