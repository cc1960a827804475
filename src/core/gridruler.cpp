#include "gridbuilder.h"

namespace grid {

namespace {

// The calibration ruler, in mm: label, bar and ticks stacked upwards from the sheet's edge.
constexpr double kRulerEdgeMm = 5.0;       // sheet edge to the label's bottom, clear of printers' dead strip
constexpr double kRulerLabelMm = 5.0;      // height of the label's box
constexpr double kRulerLabelGapMm = 0.5;   // label's top to the bar
constexpr double kRulerLineMm = 0.15;
constexpr std::array<double, 3> kRulerTickMm{1.5, 2.5, 3.5};   // millimetre, half-centimetre, centimetre
const QString kRulerLabel = QStringLiteral("Bu çizgi 10 cm olmalı");

// The ruler's label: 10 pt characters are about 7.8 layout units wide.
constexpr double kCharWidthLu = 7.8;

double textWidthLu(const QString &text) { return text.size() * kCharWidthLu; }

} // namespace

void Builder::addRuler()
{
    const QSizeF sheet = sheetSize(m_description);
    const double start = (sheet.width() - kRulerLengthMm) / 2;
    const double bar = sheet.height() - kRulerEdgeMm - kRulerLabelMm - kRulerLabelGapMm;
    line(start, bar, start + kRulerLengthMm, bar, kRulerLineMm, clBlack);
    for (int mm = 0; mm <= int(kRulerLengthMm); ++mm) {
        const double length = kRulerTickMm[mm % 10 == 0 ? 2 : mm % 5 == 0 ? 1 : 0];
        line(start + mm, bar - length, start + mm, bar, kRulerLineMm, clBlack);
    }
    memo(start, bar + kRulerLabelGapMm, textWidthLu(kRulerLabel) + 4 * detail::kTextInsetLu, lu(kRulerLabelMm),
         kRulerLabel);
}

} // namespace grid
