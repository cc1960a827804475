/*
 * Splits a content area into equal panels, divides a panel among frame, bands and inner room, and
 * lays out a header of labels and blank lines. A request that does not fit comes back as a failure
 * with a Turkish message. For a sheet with a header, layoutHeader comes first; nameText and
 * belowHeader read its result, and the rectangle from belowHeader can be the content for
 * gridPanels or fixedPanels. panelSizeFor undoes panelParts through the same band helpers, so the
 * two must change together.
 */
#include "panellayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace panellayout {

namespace {

// Sums of millimetres carry rounding error; a panel that fits exactly must not be refused.
constexpr double kEps = 1e-9;

// One decimal with the Turkish comma, a trailing ",0" dropped: 12.34 gives "12,3" and 12.0 gives
// "12".
QString mm(double value)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QString text = turkish.toString(value, 'f', 1);
    if (text.endsWith(QLatin1String(",0")))
        text.chop(2);
    return text;
}

// Zero passes, so a gutter may be 0; NaN and infinity do not.
bool isLength(double v) { return std::isfinite(v) && v >= 0; }

bool isArea(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
           && r.width() > 0 && r.height() > 0;
}

// The room a side needs for n panels of `size` with gutters between them.
double span(int n, double size, double gutter) { return n * size + (n - 1) * gutter; }

} // namespace

Result<std::vector<QRectF>> gridPanels(const QRectF &content, int rows, int columns, double gutterMm,
                                       QSizeF leastPanel)
{
    if (rows < 1 || rows > kMaxPerSide || columns < 1 || columns > kMaxPerSide)
        return fail(QStringLiteral("Izgara sayısı her yönde 1 ile %1 arasında olmalı (%2 x %3 istendi).")
                        .arg(kMaxPerSide)
                        .arg(rows)
                        .arg(columns));
    if (!isLength(gutterMm) || !isLength(leastPanel.width()) || !isLength(leastPanel.height()))
        return fail(QStringLiteral("Izgaralar arasındaki boşluk ve bir ızgaranın en küçük ölçüsü eksi olamaz."));
    // 190 mm in 3 columns with 5 mm gutters gives (190 - 10) / 3 = 60 mm each. Unusable content
    // gives size 0, which the next check refuses.
    const QSizeF panel(isArea(content) ? (content.width() - (columns - 1) * gutterMm) / columns : 0,
                       isArea(content) ? (content.height() - (rows - 1) * gutterMm) / rows : 0);
    // The test against zero is needed as well: a leastPanel of 0 would otherwise let an empty
    // panel through.
    if (panel.width() + kEps < leastPanel.width() || panel.height() + kEps < leastPanel.height()
        || panel.width() <= 0 || panel.height() <= 0)
        return fail(QStringLiteral("%1 x %2 ızgara sayfaya sığmıyor: her ızgara en az %3 x %4 mm ister, %5 x %6 mm "
                                   "yer kalıyor.")
                        .arg(rows)
                        .arg(columns)
                        .arg(mm(leastPanel.width()), mm(leastPanel.height()), mm(std::max(0.0, panel.width())),
                             mm(std::max(0.0, panel.height()))));
    std::vector<QRectF> panels;
    panels.reserve(std::size_t(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            panels.emplace_back(content.left() + c * (panel.width() + gutterMm),
                                content.top() + r * (panel.height() + gutterMm), panel.width(), panel.height());
    return panels;
}

Result<std::vector<QRectF>> fixedPanels(const QRectF &content, QSizeF panel, double gutterMm, int maxPerSide)
{
    if (!isLength(gutterMm) || !std::isfinite(panel.width()) || !std::isfinite(panel.height()) || panel.width() <= 0
        || panel.height() <= 0)
        return fail(QStringLiteral("Bir ızgaranın ölçüsü sıfırdan büyük, aradaki boşluk eksi olmayan bir sayı olmalı."));
    // The largest n whose span fits, found by adding one gutter to the room: 190 mm with panels of
    // 60 and gutters of 5 gives 195 / 65 = 3. Without kEps an exact fit could round down to 2.
    auto fitting = [&](double room, double size) {
        if (!(room > 0))
            return 0;
        const double n = std::floor((room + gutterMm + kEps) / (size + gutterMm));
        // Clamped while still a double, as a tiny panel size can give a quotient too large for
        // int. A maxPerSide below 1 counts as 1.
        return int(std::clamp(n, 0.0, double(std::max(1, maxPerSide))));
    };
    const bool area = isArea(content);
    const int columns = area ? fitting(content.width(), panel.width()) : 0;
    const int rows = area ? fitting(content.height(), panel.height()) : 0;
    if (columns == 0 || rows == 0)
        return fail(QStringLiteral("Bir ızgara (%1 x %2 mm) sayfaya sığmıyor: ızgaralara %3 x %4 mm yer kalıyor.")
                        .arg(mm(panel.width()), mm(panel.height()), mm(std::max(0.0, content.width())),
                             mm(std::max(0.0, content.height()))));
    // Half the unused room goes on each side: a span of 190 in 200 mm starts 5 mm in.
    const double left = content.left() + (content.width() - span(columns, panel.width(), gutterMm)) / 2;
    const double top = content.top() + (content.height() - span(rows, panel.height(), gutterMm)) / 2;
    std::vector<QRectF> panels;
    panels.reserve(std::size_t(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            panels.emplace_back(left + c * (panel.width() + gutterMm), top + r * (panel.height() + gutterMm),
                                panel.width(), panel.height());
    return panels;
}

// ---- A panel's decorations ----------------------------------------------------------------------

namespace {

double frameInset(const Decorations &d) { return d.frame ? kFrameWidthMm + kFramePaddingMm : 0.0; }

// An answer line above sets the height even with a number, whose 5 mm box fits in the 8 mm band
// they share.
double topBand(const Decorations &d)
{
    return d.answer == AnswerLine::Above ? kAnswerBandMm : d.number ? kNumberHeightMm : 0.0;
}

double bottomBand(const Decorations &d) { return d.answer == AnswerLine::Below ? kAnswerBandMm : 0.0; }

// The width the top and bottom bands need inside the frame.
double bandsWidth(const Decorations &d)
{
    const double number = d.number ? kNumberWidthMm : 0.0;
    if (d.answer == AnswerLine::None)
        return number;
    // Side by side, number, gap and shortest line need 10 + 2 + 20 = 32 mm. With the line below
    // they lie in different bands, so the wider one counts: 20 mm.
    return std::max(number, (d.number && d.answer == AnswerLine::Above ? number + kBandGapMm : 0.0) + kAnswerMinLengthMm);
}

// Each band present brings its own gap: a number with the line below takes (5 + 2) + (8 + 2) = 17
// mm.
double bandsHeight(const Decorations &d)
{
    const double top = topBand(d), bottom = bottomBand(d);
    return (top > 0 ? top + kBandGapMm : 0.0) + (bottom > 0 ? bottom + kBandGapMm : 0.0);
}

} // namespace

Result<PanelParts> panelParts(const QRectF &panel, const Decorations &decorations)
{
    // A framed 60 x 80 panel at the origin, with number and line below, has an inset of 2.3 and an
    // area of 55.4 x 75.4. Its inner room starts at 2.3 + 5 + 2 = 9.3 and is 75.4 - 17 = 58.4
    // high.
    const double inset = frameInset(decorations);
    const QRectF area = panel.adjusted(inset, inset, -inset, -inset);
    const double top = topBand(decorations);
    const double innerTop = area.top() + (top > 0 ? top + kBandGapMm : 0.0);
    const double innerHeight = area.height() - bandsHeight(decorations);
    // A panel thinner than its two insets has a negative area width here and is refused. The slack
    // on the bands' width absorbs the rounding from panelSizeFor adding the insets that are
    // subtracted above.
    if (!isArea(panel) || area.width() + kEps < bandsWidth(decorations) || area.width() <= kEps
        || innerHeight <= kEps)
        return fail(QStringLiteral("Izgara, çerçevesine, numarasına ve cevap çizgisine yer kalmayacak kadar küçük "
                                   "(%1 x %2 mm).")
                        .arg(mm(std::max(0.0, panel.width())), mm(std::max(0.0, panel.height()))));

    PanelParts parts;
    parts.inner = QRectF(area.left(), innerTop, area.width(), innerHeight);
    if (decorations.frame)
        parts.frame = panel;
    const double topBandBottom = area.top() + top;
    // Beside an answer line the box starts 3 mm down the 8 mm band; alone it fills its band. It
    // must be placed before the answer line, which starts from its right edge.
    if (decorations.number)
        parts.number = QRectF(area.left(), topBandBottom - kNumberHeightMm, kNumberWidthMm, kNumberHeightMm);
    if (decorations.answer == AnswerLine::Above) {
        const double from = decorations.number ? parts.number.right() + kBandGapMm : area.left();
        const double y = topBandBottom - kAnswerLineRaiseMm;
        parts.answer = QLineF(from, y, area.right(), y);
    } else if (decorations.answer == AnswerLine::Below) {
        const double y = area.bottom() - kAnswerLineRaiseMm;
        parts.answer = QLineF(area.left(), y, area.right(), y);
    }
    return parts;
}

// An inner room of 10 x 40 with frame, number and line above needs max(10, 32) + 4.6 = 36.6 by 40
// + 10 + 4.6 = 54.6. panelParts then gives the extra width to the inner room.
QSizeF panelSizeFor(QSizeF inner, const Decorations &decorations)
{
    const double inset = frameInset(decorations);
    return QSizeF(std::max(inner.width(), bandsWidth(decorations)) + 2 * inset,
                  inner.height() + bandsHeight(decorations) + 2 * inset);
}

QString numberLabel(int index) { return QStringLiteral("%1)").arg(index + 1); }

// ---- The header band ----------------------------------------------------------------------------

namespace {

// The renderer's text: top-aligned in its box, 1 layout unit (0.26 mm) below the top; a line of
// the wider of its faces (Arial or Liberation Sans, else DejaVu Sans) rises at most kAscentEm
// above the baseline and takes kLineEm.
constexpr double kTextTopMm = 0.3;
constexpr double kAscentEm = 0.93;
constexpr double kLineEm = 1.17;
// Widths are measured at one size; hinting and a device's whole-pixel face sizes may widen a
// text by a few per cent, and a box too narrow would wrap its last word out of sight.
constexpr double kWidthSlack = 1.04;

constexpr double kBlankYMm = 7.5;           // a row's blank lines below the row's top
constexpr double kBaselineAboveMm = 0.9;    // the texts' baseline above the blank lines
constexpr double kLabelGapMm = 1.0;         // from a label's box to its blank line
constexpr double kNameInsetMm = 1.0;        // from a blank line's ends to the name written on it
constexpr double kFaceStepPt = 0.5;

double emMm(double facePt) { return facePt * 25.4 / 72.0; }

// The top is worked back from the baseline, so faces of different sizes share it: in a row at 0
// the baseline is 6.6, a 10 pt box starts near 3.02 and a 6 pt one near 4.33.
QRectF textBox(double left, double rowTop, double width, double facePt)
{
    const double baseline = rowTop + kBlankYMm - kBaselineAboveMm;
    const double top = baseline - kTextTopMm - kAscentEm * emMm(facePt);
    return QRectF(left, top, width, kTextTopMm + kLineEm * emMm(facePt));
}

// The blank line's shortest length for a field the name is not written on.
double blankFor(const QString &label)
{
    // The match is exact and case-sensitive once the ends are trimmed.
    const QString l = label.trimmed();
    if (l == QStringLiteral("Sınıf"))
        return 15;
    if (l == QStringLiteral("No"))
        return 10;
    if (l == QStringLiteral("Tarih"))
        return 20;
    return 25;
}

// The unit that rowsOf places whole: the title, or a label together with its blank line.
struct Item
{
    int field = -1;       // -1: the title
    QString text;         // the title, or "Label:"
    double textWidth = 0; // its box
    double blank = 0;     // the blank line's shortest length; 0 for the title
    double width() const { return textWidth + (field >= 0 ? kLabelGapMm + blank : 0.0); }
};

// The items' rows, filled in order while they fit; empty when they need more than two.
std::vector<std::vector<const Item *>> rowsOf(const std::vector<Item> &items, double width)
{
    // The rows point into items, so that vector must not grow or go away while they are in use.
    std::vector<std::vector<const Item *>> rows;
    double used = 0;
    for (const Item &item : items) {
        if (item.width() > width + kEps)
            return {};
        // In 190 mm, items of 50, 80 and 60 take 50 + 6 + 80 = 136; the third would make 202 and
        // opens a second row.
        if (rows.empty() || used + kHeaderItemGapMm + item.width() > width + kEps) {
            rows.emplace_back();
            used = item.width();
        } else {
            used += kHeaderItemGapMm + item.width();
        }
        rows.back().push_back(&item);
    }
    if (rows.size() > 2)
        return {};
    return rows;
}

} // namespace

TextWidth sansTextWidth()
{
    return [](const QString &text, double facePt) {
        // Measured large and unhinted: the design widths, which every device approaches.
        constexpr int kPixels = 256;
        QFont font;
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setPixelSize(kPixels);
        // The advance over kPixels is the width in ems: 512 pixels are 2 em, about 7.06 mm at 10
        // pt.
        return QFontMetricsF(font).horizontalAdvance(text) / kPixels * emMm(facePt);
    };
}

Result<HeaderLayout> layoutHeader(const QRectF &area, const HeaderRequest &request, const TextWidth &measure)
{
    HeaderLayout layout;
    layout.nameField = request.nameField;
    if (request.nameField < -1 || request.nameField >= request.fields.size())
        return fail(QStringLiteral("Üst bilgide ad yazılacak alan yok."));
    // Tested before the area, so an empty header succeeds with height 0 even where there is no
    // room.
    if (request.title.isEmpty() && request.fields.isEmpty())
        return layout;
    if (!isArea(area))
        return fail(QStringLiteral("Üst bilgiye sayfada yer yok."));

    // A text of 20 mm gets 20 * 1.04 + 1.2 = 22 mm. nameText repeats this formula; if they differ,
    // a blank sized here may not hold its name there.
    auto boxWidth = [&](const QString &text, double facePt) {
        return measure(text, facePt) * kWidthSlack + 2 * kTextInsetMm;
    };
    std::vector<Item> items;
    if (!request.title.isEmpty())
        items.push_back(Item{-1, request.title, boxWidth(request.title, kHeaderFacePt), 0});
    for (int f = 0; f < request.fields.size(); ++f) {
        const QString label = request.fields[f].trimmed();
        if (label.isEmpty())
            return fail(QStringLiteral("Üst bilgideki %1. alanın adı boş.").arg(f + 1));
        const QString text = label + QLatin1Char(':');
        items.push_back(Item{f, text, boxWidth(text, kHeaderFacePt), f == request.nameField ? kNameBlankMm : blankFor(label)});
    }
    // A NaN width compares false with everything, so rowsOf would take it as fitting.
    for (const Item &item : items)
        if (!std::isfinite(item.textWidth) || item.textWidth < 0)
            return fail(QStringLiteral("Üst bilginin yazıları ölçülemedi."));

    // The name's blank as long as the widest name needs at the header's face, where the row allows.
    std::vector<std::vector<const Item *>> rows;
    if (request.nameField >= 0 && !request.names.isEmpty()) {
        // A title shifts the fields by one in items. The reference stays valid because nothing is
        // added to items after this.
        Item &name = items[std::size_t(request.nameField + (request.title.isEmpty() ? 0 : 1))];
        double widest = 0;
        for (const QString &n : request.names)
            widest = std::max(widest, boxWidth(n, kHeaderFacePt) + 2 * kNameInsetMm);
        // The room when the name field has a row to itself. With 160 mm of it, a widest name of 70
        // gives a blank of 70, and one of 30 gives 50.
        const double room = area.width() - name.textWidth - kLabelGapMm;
        name.blank = std::max(kNameBlankMm, std::min(widest, room));
        rows = rowsOf(items, area.width());
        // The longer blank may have cost a third row, so the shortest one is restored and the rows
        // are built again below.
        if (rows.empty())
            name.blank = kNameBlankMm;
    }
    if (rows.empty())
        rows = rowsOf(items, area.width());
    if (rows.empty())
        return fail(QStringLiteral("Başlık ve üst bilgi alanları iki satıra sığmıyor (%1 mm genişlikte); başlığı "
                                   "kısaltın ya da alanları azaltın.")
                        .arg(mm(area.width())));

    layout.height = double(rows.size()) * kHeaderRowMm;
    // One slot per field, filled by field index whatever the row, so nameField indexes blanks
    // directly; in texts a title shifts the fields by one.
    layout.blanks.resize(std::size_t(request.fields.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double rowTop = area.top() + double(r) * kHeaderRowMm;
        // Starting one gap below zero makes n items count n - 1 gaps.
        double used = -kHeaderItemGapMm, blanks = 0;
        for (const Item *item : rows[r]) {
            used += kHeaderItemGapMm + item->width();
            blanks += item->blank;
        }
        // With 190 mm, 150 used and 80 of that in blanks, stretch is 40 / 80 = 0.5, so blanks of
        // 50 and 30 become 75 and 45. A row with only the title has no blanks and stays at the
        // left.
        const double stretch = blanks > 0 ? std::max(0.0, area.width() - used) / blanks : 0.0;
        double x = area.left();
        for (const Item *item : rows[r]) {
            layout.texts.push_back(HeaderText{item->text, textBox(x, rowTop, item->textWidth, kHeaderFacePt), kHeaderFacePt});
            x += item->textWidth;
            if (item->field >= 0) {
                const double from = x + kLabelGapMm, length = item->blank * (1 + stretch);
                layout.blanks[std::size_t(item->field)] = QLineF(from, rowTop + kBlankYMm, from + length, rowTop + kBlankYMm);
                x = from + length;
            }
            x += kHeaderItemGapMm;
        }
    }
    return layout;
}

Result<HeaderText> nameText(const HeaderLayout &header, const QString &name, const TextWidth &measure)
{
    if (header.nameField < 0 || std::size_t(header.nameField) >= header.blanks.size())
        return fail(QStringLiteral("Üst bilgide ad yazılacak alan yok; adın yazılacağı alanı (ör. \"Ad Soyad\") "
                                   "ekleyin."));
    const QLineF blank = header.blanks[std::size_t(header.nameField)];
    const double room = blank.length() - 2 * kNameInsetMm;
    // The layout does not keep its rows' tops, so this undoes the kBlankYMm that layoutHeader
    // added.
    const double rowTop = blank.y1() - kBlankYMm;
    // Takes the largest face that fits. A 50 mm blank leaves 48; if widths scale with the face, a
    // name of 58 mm at 10 pt needs 49.5 at 8 pt and 46.4 at 7.5 pt, so it gets 7.5.
    for (double face = kHeaderFacePt; face >= kMinNameFacePt - kEps; face -= kFaceStepPt) {
        const double width = measure(name, face) * kWidthSlack + 2 * kTextInsetMm;
        if (std::isfinite(width) && width <= room + kEps)
            return HeaderText{name, textBox(blank.x1() + kNameInsetMm, rowTop, room, face), face};
    }
    return fail(QStringLiteral("Bir ad (%1 karakter) ad satırına en küçük yazıyla (%2 pt) bile sığmıyor; adı "
                               "kısaltın ya da üst bilgiden alan çıkarın.")
                    .arg(name.size())
                    .arg(mm(kMinNameFacePt)));
}

QRectF belowHeader(const QRectF &area, const HeaderLayout &header)
{
    if (header.height <= 0)
        return area;
    // Only the top edge moves: one row takes 9 + 3 = 12 mm off the height. If no height is left,
    // gridPanels and fixedPanels refuse the result through isArea.
    return area.adjusted(0, header.height + kHeaderGapMm, 0, 0);
}

} // namespace panellayout
