#pragma once

#include "report.h"
#include "result.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

/// The paper choices of page setup, and the sheet that export and printing lay a page on.
/// All sizes in millimetres.
namespace papersettings {

/// What the page setup dialog lets the user choose.
struct PaperChoice
{
    int paperSize = paper::kA4;                 ///< one of the paper codes
    QSizeF customSize{210.0, 297.0};           ///< portrait width x height, for paper::kCustom
    PrinterOrientation orientation = PrinterOrientation::poPortrait;
    double leftMargin = 10.0;
    double rightMargin = 10.0;
    double topMargin = 10.0;
    double bottomMargin = 10.0;
};

inline constexpr double kMinPaperMm = 10.0;
inline constexpr double kMaxPaperMm = 2000.0;

/// The paper codes the page setup offers, in the order it lists them (custom last).
const std::vector<int> &offeredPapers();
/// "A4", "A3", "A5", "Letter", "Legal", "Özel"; the code as a number for unknown codes.
QString paperName(int paperSize);
/// Portrait width x height of a paper code; invalid for custom and unknown codes.
QSizeF portraitSize(int paperSize);

/// The choice that describes a page's current paper settings.
PaperChoice choiceOf(const PaperSettings &page);
/// Whether the choice is usable, or a Turkish message saying what is wrong.
Status validate(const PaperChoice &choice);
/// The page's paper settings changed to the choice: size (swapped for landscape), code,
/// orientation and margins; the paper source stays.
void apply(PaperSettings &page, const PaperChoice &choice);

/// The sheet a page is drawn on, as the exporters and printing lay it out: the paper as it lies
/// (PaperWidth x PaperHeight mm), no margins, landscape when wider than high (a square sheet keeps
/// the page's orientation). A named paper code whose size is the sheet's gives Qt's standard size;
/// any other code or size gives a custom size of exactly the sheet. Invalid for a sheet without a
/// finite, positive width and height.
QPageLayout sheetLayout(const PaperSettings &page);

} // namespace papersettings
