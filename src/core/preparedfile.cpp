/*
 * Writes prepared pages as compact JSON and wraps the reader that turns such bytes back into
 * pages. Writing goes from toJson through one helper for each level: page, object, layer, shape,
 * grid and worksheet. Reading goes from load, which checks the file on disk, to fromJson, which
 * checks size and syntax and hands the tree to readDocument. encode joins the two directions by
 * reading back what it has just written, and save writes to disk only bytes that passed. Field
 * names, enum names and left-out defaults therefore have to stay in step with the reader.
 */
#include "preparedfile.h"

#include "atomicfile.h"
#include "grid.h"
#include "gridlayers.h"
#include "preparedfilereader.h"
#include "safetext.h"
#include "worksheetdesign.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <array>
#include <utility>

namespace preparedfile {

namespace {

// Fixes the order of the edge names in "Typ", so equal frames are written alike.
constexpr std::array<FrameType, 4> kEdges{FrameType::ftLeft, FrameType::ftRight,
                                              FrameType::ftTop, FrameType::ftBottom};

// The reader compares against these exact strings, so changing one makes existing files
// unreadable.
QString orientationName(PrinterOrientation o)
{
    return o == PrinterOrientation::poLandscape ? QStringLiteral("poLandscape")
                                                 : QStringLiteral("poPortrait");
}

// An empty "Typ" array is the normal form of a frame without edges; the reader requires the field
// itself.
QJsonObject frameToJson(const TfrxFrame &frame)
{
    QJsonArray typ;
    for (FrameType edge : kEdges)
        if (frame.Typ.testFlag(edge))
            typ.append(toName(edge));
    return QJsonObject{
        {QStringLiteral("Typ"), typ},
        {QStringLiteral("Color"), frame.Color.name()},
        {QStringLiteral("Width"), frame.Width},
        {QStringLiteral("Style"), toName(frame.Style)},
    };
}

QJsonObject objectToJson(const PageObject &object)
{
    // The fields common to the classes are written first, through the shared base. The visit below
    // then adds what belongs to the object's own class, and "class" tells the reader which of its
    // readFields overloads to use.
    const ViewBase &view = viewOf(object);
    QJsonObject json{
        {QStringLiteral("class"), className(object)},
        {QStringLiteral("Name"), view.Name},
        {QStringLiteral("Left"), view.Left},
        {QStringLiteral("Top"), view.Top},
        {QStringLiteral("Width"), view.Width},
        {QStringLiteral("Height"), view.Height},
        {QStringLiteral("Visible"), view.Visible},
        {QStringLiteral("Printable"), view.Printable},
        {QStringLiteral("Color"), view.Color.name()},
        {QStringLiteral("Frame"), frameToJson(view.Frame)},
    };
    // std::visit needs a callable for each alternative of PageObject, so a new class has to be
    // given its own branch here as well as a readFields in the reader.
    std::visit(Overloaded{
                   [&](const TfrxShapeView &shape) {
                       json.insert(QStringLiteral("Shape"), toName(shape.Shape));
                       json.insert(QStringLiteral("BrushStyle"), toName(shape.BrushStyle));
                   },
                   [&](const TfrxLineView &line) { json.insert(QStringLiteral("Diagonal"), line.Diagonal); },
                   [&](const TfrxMemoView &memo) {
                       json.insert(QStringLiteral("Memo"), memo.Memo);
                       // Written only when not the default, so files of pages without them stay as they were.
                       if (memo.FontSize != kMaxFontSize)
                           json.insert(QStringLiteral("FontSize"), memo.FontSize);
                       // The values these tests compare with have to be the ones a new
                       // TfrxMemoView starts with: the reader leaves an absent field at its
                       // starting value, so a mismatch would change the text box on the next load.
                       if (memo.HAlign != HAlignment::haLeft)
                           json.insert(QStringLiteral("HAlign"), toName(memo.HAlign));
                       if (memo.FontColor != clBlack)
                           json.insert(QStringLiteral("FontColor"), memo.FontColor.name());
                   },
                   [&](const TfrxPolyLineView &line) {
                       QJsonArray points;
                       // Each point becomes a pair [x, y]. The reader limits their number,
                       // counting them together with the points of shapes.
                       for (const QPointF &p : line.Points)
                           points.append(QJsonArray{p.x(), p.y()});
                       json.insert(QStringLiteral("Points"), points);
                       json.insert(QStringLiteral("Closed"), line.Closed);
                       json.insert(QStringLiteral("Arrow"), line.Arrow);
                   },
               },
               object);
    return json;
}

// A shape with its kind and points, and only the settings that differ from the defaults: a page
// of thousands of shapes stays small.
QJsonObject shapeToJson(const Shape &shape)
{
    // Grid steps and pen points share the one "Points" array. The reader tells them apart by
    // "Kind": a pen's pairs may be fractional, those of other kinds must be whole. A shape should
    // therefore fill only the list that belongs to its kind.
    QJsonArray points;
    for (const shapes::Step &p : shape.Points)
        points.append(QJsonArray{p.u, p.row});
    for (const QPointF &p : shape.PenPoints)
        points.append(QJsonArray{p.x(), p.y()});
    QJsonObject json{
        {QStringLiteral("Kind"), shapes::kindId(shape.Kind)},
        {QStringLiteral("Points"), points},
    };
    if (!shape.Text.isEmpty())
        json.insert(QStringLiteral("Text"), shape.Text);
    if (shape.Colour != shapes::Colour::Black)
        json.insert(QStringLiteral("Color"), shapes::colourId(shape.Colour));
    if (shape.Weight != shapes::Weight::Thin)
        json.insert(QStringLiteral("Weight"), shapes::weightId(shape.Weight));
    // A flag that is off is left out and read back as its default, so a flag whose default were on
    // could not be stored this way.
    for (const auto &[key, on] : {std::pair{"Dashed", shape.Dashed}, std::pair{"Arrow", shape.Arrow},
                                  std::pair{"Filled", shape.Filled}, std::pair{"Answer", shape.Answer},
                                  std::pair{"Measures", shape.Measures}})
        if (on)
            json.insert(QLatin1String(key), true);
    return json;
}

} // namespace

// Serves both a layer's "Grid" and the grid inside "Worksheet". The base fields are written for
// each kind, even those the kind does not use, because the reader requires them to be present.
QJsonObject gridToJson(const grid::Description &description)
{
    QJsonObject json{
        {QStringLiteral("Kind"), grid::kindId(description.kind)},
        {QStringLiteral("PitchMm"), description.pitchMm},
        {QStringLiteral("DotMm"), description.dotMm},
        {QStringLiteral("LineMm"), description.lineMm},
        {QStringLiteral("MajorEvery"), description.majorEvery},
        {QStringLiteral("Color"), PageColor::rgb(description.color).name()},
        {QStringLiteral("PaperSize"), description.paperSize},
        {QStringLiteral("CustomWidthMm"), description.customSizeMm.width()},
        {QStringLiteral("CustomHeightMm"), description.customSizeMm.height()},
        {QStringLiteral("Landscape"), description.landscape},
        {QStringLiteral("MarginMm"), description.marginMm},
        {QStringLiteral("Axes"), description.axes},
        {QStringLiteral("Numbers"), description.numbers},
        {QStringLiteral("Ruler"), description.ruler},
    };
    // Only when set, so other grids' files stay as they were.
    if (description.pitchYMm != 0)
        json.insert(QStringLiteral("PitchYMm"), description.pitchYMm);
    // The reader accepts a true "Turned" only on kinds that can turn.
    if (description.turned)
        json.insert(QStringLiteral("Turned"), true);
    // Bound to the kind, not to the value: the reader refuses "AngleDeg" on a grid that is not
    // polar even when it is 0, so writing it for other kinds would make the file unreadable.
    if (description.kind == grid::Kind::Polar) {
        json.insert(QStringLiteral("AngleDeg"), description.angleDeg);
        if (description.radians)
            json.insert(QStringLiteral("Radians"), true);
    }
    // As with the polar fields, the decades may appear only on their own kind.
    if (description.kind == grid::Kind::Logarithmic) {
        json.insert(QStringLiteral("DecadesX"), description.decadesX);
        json.insert(QStringLiteral("DecadesY"), description.decadesY);
    }
    return json;
}

namespace {

// The names are part of the file format and are matched letter for letter by the reader.
QString layoutName(worksheet::Layout layout)
{
    switch (layout) {
    case worksheet::Layout::Panels: return QStringLiteral("Panels");
    case worksheet::Layout::Range: return QStringLiteral("Range");
    case worksheet::Layout::Geoboard: return QStringLiteral("Geoboard");
    }
    // Reached only by a value outside the enum. The reader knows no empty layout name, so encode
    // would refuse the sheet instead of saving it.
    return {};
}

QString answerName(panellayout::AnswerLine answer)
{
    switch (answer) {
    case panellayout::AnswerLine::None: return QStringLiteral("None");
    case panellayout::AnswerLine::Above: return QStringLiteral("Above");
    case panellayout::AnswerLine::Below: return QStringLiteral("Below");
    }
    // As for the layout, an empty name is refused when the file is read back.
    return {};
}

// The settings the sheet was built from, its own name the one name: enough to build it again.
QJsonObject worksheetToJson(const worksheet::Design &design)
{
    // Each setting is written whatever the layout is, since the reader asks for all of them; a
    // sheet of panels still carries its dot counts and its range.
    const worksheet::Range &r = design.range;
    return QJsonObject{
        {QStringLiteral("Grid"), gridToJson(design.grid)},
        {QStringLiteral("Layout"), layoutName(design.layout)},
        {QStringLiteral("Rows"), design.rows},
        {QStringLiteral("Columns"), design.columns},
        {QStringLiteral("Range"), QJsonArray{r.x1, r.x2, r.y1, r.y2}},
        {QStringLiteral("DotsAcross"), design.dotsAcross},
        {QStringLiteral("DotsDown"), design.dotsDown},
        {QStringLiteral("GutterMm"), design.gutterMm},
        {QStringLiteral("Frame"), design.decorations.frame},
        {QStringLiteral("Numbered"), design.decorations.number},
        {QStringLiteral("Answer"), answerName(design.decorations.answer)},
        {QStringLiteral("Title"), design.title},
        {QStringLiteral("Fields"), QJsonArray::fromStringList(design.fields)},
        {QStringLiteral("Names"), QJsonArray::fromStringList(design.names)},
    };
}

// Writes the page's own objects and, apart from them, its layers. Layers and the worksheet are
// left out when the page has none, which the reader takes as absent rather than as a fault.
QJsonObject pageToJson(const PreparedPage &page)
{
    QJsonArray objects;
    for (const PageObject &object : page.Objects)
        objects.append(objectToJson(object));
    QJsonObject json{
        {QStringLiteral("PaperWidth"), page.PaperWidth},
        {QStringLiteral("PaperHeight"), page.PaperHeight},
        {QStringLiteral("PaperSize"), page.PaperSize},
        {QStringLiteral("Orientation"), orientationName(page.Orientation)},
        {QStringLiteral("LeftMargin"), page.LeftMargin},
        {QStringLiteral("RightMargin"), page.RightMargin},
        {QStringLiteral("TopMargin"), page.TopMargin},
        {QStringLiteral("BottomMargin"), page.BottomMargin},
        {QStringLiteral("Bin"), page.Bin},
        {QStringLiteral("objects"), objects},
    };
    if (!page.Layers.empty()) {
        // A layer's objects are not stored: the reader builds them from its grid, region and shapes.
        QJsonArray layers;
        // The layers are written in the page's order, and the reader appends them in the order it
        // finds them.
        for (const GridLayer &layer : page.Layers) {
            const QRectF &r = layer.RegionMm;
            // Widened because an id may be as high as 4294967295, which does not fit the int that
            // a JSON value could otherwise take.
            QJsonObject layerJson{{QStringLiteral("Id"), qint64(layer.Id)}};
            // A template's dots are the page's objects: the layer names the template, the
            // reader places its lattice from the page's margins.
            if (gridlayers::isTemplate(layer)) {
                // The reader refuses "Grid" or "Region" beside "Template", so a layer gets one
                // form or the other.
                layerJson.insert(QStringLiteral("Template"), layer.Template);
            } else {
                layerJson.insert(QStringLiteral("Grid"), gridToJson(layer.Grid));
                layerJson.insert(QStringLiteral("Region"), QJsonArray{r.x(), r.y(), r.width(), r.height()});
            }
            if (const std::optional<grid::Range> &range = layer.Range)
                layerJson.insert(QStringLiteral("Range"), QJsonArray{range->x1, range->x2, range->y1, range->y2});
            // Written only when there are shapes, so pages without drawings stay as they were.
            if (!layer.Shapes.empty()) {
                QJsonArray shapes;
                for (const Shape &shape : layer.Shapes)
                    shapes.append(shapeToJson(shape));
                layerJson.insert(QStringLiteral("Shapes"), shapes);
            }
            layers.append(layerJson);
        }
        json.insert(QStringLiteral("Layers"), layers);
    }
    // The reader refuses a worksheet whose paper or margins differ from the page's, so the two
    // have to be changed together.
    if (page.Worksheet)
        json.insert(QStringLiteral("Worksheet"), worksheetToJson(*page.Worksheet));
    return json;
}

// One decimal with the Turkish comma: 16777216 bytes gives "16,0".
QString sizeInMb(qint64 bytes)
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Turns Qt's parse error into the Turkish phrase that fromJson puts into its detail line. A code
// that is not listed, and NoError, end at the general phrase below.
QString parseErrorText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("bir nesne kapanmamış");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("alan adından sonra ':' eksik");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("bir dizi kapanmamış");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("değerler arasında ',' eksik");
    case QJsonParseError::IllegalValue: return QStringLiteral("geçersiz değer");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("metin bir sayının ortasında bitiyor");
    case QJsonParseError::IllegalNumber: return QStringLiteral("geçersiz ya da çok büyük sayı");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("geçersiz kaçış dizisi");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("geçersiz UTF-8 metin");
    case QJsonParseError::UnterminatedString: return QStringLiteral("bir metin kapanmamış");
    case QJsonParseError::MissingObject: return QStringLiteral("nesne bekleniyordu");
    case QJsonParseError::DeepNesting: return QStringLiteral("iç içe geçme çok derin");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("belge çok büyük");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("belgenin sonunda fazladan veri var");
    case QJsonParseError::NoError: break;
    }
    return QStringLiteral("bilinmeyen hata");
}

// Builds the two-part message that summaryOf and detailOf take apart again: the plain line, a line
// break, the detail.
QString notAPage(const QString &detail)
{
    return QString::fromUtf8(kNotAPage) + QLatin1Char('\n') + detail;
}

// A file's name as messages quote it: its control characters escaped.
QString quotedPath(const QString &path)
{
    // The path is shown with the platform's own separators.
    return safetext::quoted(QDir::toNativeSeparators(path));
}

QString fileProblem(const QString &path, const QString &what)
{
    return QStringLiteral("%1 dosyası %2").arg(quotedPath(path), what);
}

} // namespace

// Splits at the first line break. A message without one is returned whole.
QString summaryOf(const QString &message)
{
    return message.section(QLatin1Char('\n'), 0, 0);
}

QString detailOf(const QString &message)
{
    // Everything after the first line break, further breaks included: "a\nb\nc" gives "b\nc". load
    // and encode use the empty result to recognise a one-line message.
    return message.section(QLatin1Char('\n'), 1);
}

// Does not check the pages: values the reader would refuse are written as they are. Use encode
// when the bytes have to open again.
QByteArray toJson(const std::vector<PreparedPage> &pages)
{
    QJsonArray array;
    for (const PreparedPage &page : pages)
        array.append(pageToJson(page));
    const QJsonObject root{
        {QStringLiteral("format"), QString::fromLatin1(kFormatName)},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("pages"), array},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Goes from the cheapest check to the dearest: size, emptiness, JSON syntax, then the content in
// readDocument. The size comes first so that an oversized input is never parsed.
Result<std::vector<PreparedPage>> fromJson(const QByteArray &data)
{
    if (data.size() > kMaxFileBytes)
        return fail(QStringLiteral("Dosya çok büyük (%1 MB); en çok %2 MB okunabilir.")
                        .arg(sizeInMb(data.size()), sizeInMb(kMaxFileBytes)));
    // Caught before parsing so the message can say the file is empty instead of reporting a syntax
    // error.
    if (data.isEmpty())
        return fail(notAPage(QStringLiteral("Dosya boş (0 bayt).")));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // An offset of 0 is shown as byte 1, because the message counts bytes from 1.
    if (parseError.error != QJsonParseError::NoError)
        return fail(notAPage(QStringLiteral("Dosya geçerli bir JSON metni değil: %1 (%2. bayt civarında).")
                                 .arg(parseErrorText(parseError.error))
                                 .arg(std::max(parseError.offset, 1))));
    return readDocument(document);
}

// Checks the path, reads a bounded amount and passes it to fromJson. Problems with the file itself
// give one-line messages that name it; problems with its content keep the plain first line and
// name the file in the detail.
Result<std::vector<PreparedPage>> load(const QString &path)
{
    // Checked before opening: opening a FIFO for reading would block until a writer appears.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(fileProblem(path, QStringLiteral("bulunamadı.")));
    // Tested before the check for a regular file, which a folder would fail as well, so that a
    // folder gets its own message.
    if (info.isDir())
        return fail(QStringLiteral("%1 bir klasör, dosya değil.").arg(quotedPath(path)));
    if (!info.isFile())
        return fail(QStringLiteral("%1 sıradan bir dosya değil (ör. bir aygıt ya da adlandırılmış boru); "
                                   "açılamaz.")
                        .arg(quotedPath(path)));
    // Refused on the reported size, before anything is read into memory.
    if (info.size() > kMaxFileBytes)
        return fail(fileProblem(path, QStringLiteral("çok büyük (%1 MB); en çok %2 MB okunabilir.")
                                          .arg(sizeInMb(info.size()), sizeInMb(kMaxFileBytes))));

    // The permission is looked at only after opening has failed, to choose the wording.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(fileProblem(path, info.isReadable() ? QStringLiteral("açılamadı.")
                                                        : QStringLiteral("okunamıyor: okuma izni yok.")));
    // The file may have grown since it was measured; never take in more than the limit allows.
    const QByteArray data = file.read(kMaxFileBytes + 1);
    // Has to come before the data is used: a failed read can return no bytes, and fromJson would
    // then call the file empty.
    if (file.error() != QFileDevice::NoError)
        return fail(fileProblem(path, QStringLiteral("okunurken hata oluştu.")));
    // At most one byte over the limit was read, enough to know that the file is too large but not
    // how large, so this message gives no size.
    if (data.size() > kMaxFileBytes)
        return fail(fileProblem(path, QStringLiteral("çok büyük; en çok %1 MB okunabilir.")
                                          .arg(sizeInMb(kMaxFileBytes))));

    Result<std::vector<PreparedPage>> pages = fromJson(data);
    if (!pages) {
        // The file is named where the detail starts, after the plain first line.
        const QString failed = QStringLiteral("%1 açılamadı.").arg(quotedPath(path));
        const QString detail = detailOf(pages.error());
        // A one-line message has no detail to put the file's name into, so the name goes in front:
        // "x" açılamadı. Dosyada hiç sayfa yok.
        if (detail.isEmpty())
            return fail(failed + QLatin1Char(' ') + pages.error());
        return fail(summaryOf(pages.error()) + QLatin1Char('\n') + failed + QLatin1Char(' ') + detail);
    }
    return pages;
}

// Turns pages into bytes and proves them readable by running the whole reader over them. This
// costs a full load for each save, including building the grid layers, but a page with a value out
// of range is found while it is still open.
Result<QByteArray> encode(const std::vector<PreparedPage> &pages)
{
    QByteArray data = toJson(pages);
    // fromJson checks the same limit, but its message speaks of reading; this one can tell the
    // user to save fewer pages.
    if (data.size() > kMaxFileBytes)
        return fail(QStringLiteral("dosya %1 MB olurdu; en çok %2 MB açılabilir. Daha az sayfa kaydedin.")
                        .arg(sizeInMb(data.size()), sizeInMb(kMaxFileBytes)));
    // Saving, what matters is which value would be refused, not the plain line for opening.
    if (const Result<std::vector<PreparedPage>> check = fromJson(data); !check)
        return fail(detailOf(check.error()).isEmpty() ? check.error() : detailOf(check.error()));
    return data;
}

// The bytes are complete and checked before the path is touched, so refused pages leave an
// existing file as it was.
Status save(const QString &path, const std::vector<PreparedPage> &pages)
{
    const Result<QByteArray> data = encode(pages);
    if (!data)
        return fail(QStringLiteral("%1 kaydedilemedi: %2").arg(quotedPath(path), data.error()));
    return atomicfile::writeFile(path, data.value());
}

} // namespace preparedfile
