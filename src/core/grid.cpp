/*
 * Works out grid settings from an existing page and carries settings over to another paper. A
 * page's first grid layer answers directly; otherwise the visible ellipses are measured as dots,
 * and whatever they can't tell keeps its default.
 */
#include "grid.h"

#include "gridlayers.h"
#include "units.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace grid {

Description describe(const PreparedPage &page)
{
    if (const GridLayer *layer = gridlayers::firstGrid(page))
        return layer->Grid;
    Description description;
    description.paperSize = paper::kA4;
    description.customSizeMm = paper::portraitSize(paper::kA4);
    description.marginMm = std::clamp(std::max({page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin}), 0.0,
                               kMaxMarginMm);

    // Dot centres by row (layout units), from the filled ellipses.
    std::map<double, std::vector<double>> rows;
    // The widest ellipse stands for the dot size.
    double dotLu = 0;
    for (const PageObject &object : page.Objects) {
        const auto *shape = std::get_if<TfrxShapeView>(&object);
        if (!shape || shape->Shape != ShapeKind::skEllipse || !shape->Visible)
            continue;
        rows[shape->Top + shape->Height / 2].push_back(shape->Left + shape->Width / 2);
        dotLu = std::max(dotLu, shape->Width);
    }
    // The pitch is the smallest gap between neighbours in any row; gaps up to 1e-6 count as dots
    // on the same spot. With no gap found, pitch, dot and kind stay at their defaults.
    double pitchLu = 0;
    for (auto &[y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (const double d = xs[i] - xs[i - 1]; d > 1e-6 && (pitchLu == 0 || d < pitchLu))
                pitchLu = d;
    }
    if (pitchLu > 0) {
        description.pitchMm = std::clamp(units::layoutToMm(pitchLu), kMinPitchMm, kMaxPitchMm);
        // nextafter keeps the dot strictly under half the pitch: at 5 mm it stays just below 2.5
        // mm, at 10 mm kMaxDotMm decides.
        description.dotMm = std::clamp(units::layoutToMm(dotLu), kMinDotMm,
                                std::min(kMaxDotMm, std::nextafter(description.pitchMm / 2, 0.0)));
        // Isometric when the second row starts half a pitch along from the first.
        if (rows.size() >= 2) {
            // The map is ordered by height and each row is sorted, so these are the leftmost dots
            // of the top two rows. With a pitch of 40, a shift of 20 means isometric and 0 means
            // square; the tolerance is 5.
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
    // The custom size is kept upright, so a landscape sheet 300 wide and 200 high is stored as 200
    // x 300.
    if (paper.PaperSize == paper::kCustom)
        description.customSizeMm = description.landscape ? QSizeF(paper.PaperHeight, paper.PaperWidth)
                                           : QSizeF(paper.PaperWidth, paper.PaperHeight);
    description.marginMm = std::max({paper.LeftMargin, paper.RightMargin, paper.TopMargin, paper.BottomMargin});
    return description;
}

} // namespace grid
