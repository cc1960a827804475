/*
 * Converts between three forms of a page's paper: the fields stored in PaperSettings, the
 * PaperChoice that page setup edits, and the Qt layout that pages are drawn on. A choice holds its
 * custom size upright while a page holds its size as the sheet lies, so choiceOf turns a landscape
 * size back and sizeAsLaid turns it forward again for validate and apply. apply checks nothing
 * itself, so validate has to come first. sheetLayout takes the sheet from the stored size and uses
 * the code just to find a matching named size.
 */
#include "papersettings.h"

#include "turkishnumber.h"

#include <QLocale>

#include <cmath>

namespace papersettings {

const std::vector<int> &offeredPapers()
{
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const std::vector<int> codes = [] {
        std::vector<int> all;
        for (const paper::Info &info : paper::papers())
            all.push_back(info.code);
        return all;
    }();
    return codes;
}

QString paperName(int paperSize)
{
    const paper::Info *info = paper::find(paperSize);
    return info ? QString::fromUtf8(info->name) : QString::number(paperSize);
}

QSizeF portraitSize(int paperSize)
{
    return paper::portraitSize(paperSize);
}

PaperChoice choiceOf(const PaperSettings &page)
{
    PaperChoice choice;
    choice.orientation = page.Orientation;
    const bool landscape = page.Orientation == PrinterOrientation::poLandscape;
    const QSizeF asLaid(page.PaperWidth, page.PaperHeight);
    // A landscape page stored as 297 x 210 gives 210 x 297 here. The size is filled in for named
    // papers too, although sizeAsLaid reads it only for kCustom.
    choice.customSize = landscape ? asLaid.transposed() : asLaid;
    // An unknown code has no valid size and becomes kCustom; the sheet keeps its dimensions
    // through customSize.
    choice.paperSize = portraitSize(page.PaperSize).isValid() ? page.PaperSize : paper::kCustom;
    choice.leftMargin = page.LeftMargin;
    choice.rightMargin = page.RightMargin;
    choice.topMargin = page.TopMargin;
    choice.bottomMargin = page.BottomMargin;
    return choice;
}

namespace {
QSizeF sizeAsLaid(const PaperChoice &choice)
{
    // Works for landscape and portrait alike: the size is looked up upright first and turned once
    // at the end.
    const QSizeF portrait = choice.paperSize == paper::kCustom ? choice.customSize : portraitSize(choice.paperSize);
    return choice.orientation == PrinterOrientation::poLandscape ? portrait.transposed() : portrait;
}

QString mm(double value) { return turkish::number(value) + QStringLiteral(" mm"); }
} // namespace

Status validate(const PaperChoice &choice)
{
    // kCustom has no size in the table, so it is exempt. An unknown code is refused here;
    // otherwise its invalid size would be reported as sides out of range.
    if (choice.paperSize != paper::kCustom && !portraitSize(choice.paperSize).isValid())
        return fail(QStringLiteral("Bilinmeyen kâğıt boyutu: %1.").arg(choice.paperSize));
    const QSizeF size = sizeAsLaid(choice);
    // The finite test is needed on its own because NaN fails both comparisons and would pass as in
    // range.
    for (double side : {size.width(), size.height()})
        if (!std::isfinite(side) || side < kMinPaperMm || side > kMaxPaperMm)
            return fail(QStringLiteral("Kâğıdın kenarları %1 ile %2 arasında olmalı.").arg(mm(kMinPaperMm), mm(kMaxPaperMm)));
    for (double margin : {choice.leftMargin, choice.rightMargin, choice.topMargin, choice.bottomMargin})
        if (!std::isfinite(margin) || margin < 0)
            return fail(QStringLiteral("Kenar boşlukları eksi olamaz."));
    // Compared with the sheet as it lies, so landscape A4 allows sums below 297 mm across.
    // Equality is refused too: 105 + 105 on a 210 mm sheet leaves no width.
    if (choice.leftMargin + choice.rightMargin >= size.width())
        return fail(QStringLiteral("Sol ve sağ kenar boşlukları toplamı (%1) kâğıdın genişliğinden (%2) küçük olmalı.")
                 .arg(mm(choice.leftMargin + choice.rightMargin), mm(size.width())));
    if (choice.topMargin + choice.bottomMargin >= size.height())
        return fail(QStringLiteral("Üst ve alt kenar boşlukları toplamı (%1) kâğıdın yüksekliğinden (%2) küçük olmalı.")
                 .arg(mm(choice.topMargin + choice.bottomMargin), mm(size.height())));
    return {};
}

void apply(PaperSettings &page, const PaperChoice &choice)
{
    const QSizeF size = sizeAsLaid(choice);
    page.PaperWidth = size.width();
    page.PaperHeight = size.height();
    page.PaperSize = choice.paperSize;
    page.Orientation = choice.orientation;
    page.LeftMargin = choice.leftMargin;
    page.RightMargin = choice.rightMargin;
    page.TopMargin = choice.topMargin;
    page.BottomMargin = choice.bottomMargin;
}

QPageLayout sheetLayout(const PaperSettings &page)
{
    // The sides alone decide the orientation; the page's own setting counts only when they are
    // equal.
    const QSizeF asLaid(page.PaperWidth, page.PaperHeight);
    if (!std::isfinite(asLaid.width()) || !std::isfinite(asLaid.height()) || asLaid.isEmpty())
        return {};
    const bool landscape = asLaid.width() > asLaid.height()
                           || (asLaid.width() == asLaid.height() && page.Orientation == PrinterOrientation::poLandscape);
    const QSizeF portrait = asLaid.width() > asLaid.height() ? asLaid.transposed() : asLaid;

    // The code names the paper only when the sheet is that paper: a file may carry a code and a
    // size that disagree, and the page is drawn on its size.
    QPageSize size;
    const QSizeF named = portraitSize(page.PaperSize);
    // Allows for rounding in stored sizes: 209.97 matches a 210 mm side, 209.9 does not.
    const auto close = [](double a, double b) { return std::abs(a - b) < 0.05; };
    if (named.isValid() && close(named.width(), portrait.width()) && close(named.height(), portrait.height()))
        size = QPageSize(paper::find(page.PaperSize)->qt);
    // Still invalid when no named size matched. ExactMatch keeps Qt from swapping the size for a
    // standard one that is merely near.
    if (!size.isValid())
        size = QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace papersettings
