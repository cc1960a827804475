#pragma once

#include "griddescription.h"
#include "views.h"

#include <QRectF>
#include <optional>
#include <vector>

/// A grid on the sheet: its description and the region it is fitted into.
struct GridLayer
{
    quint32 Id = 0;                    ///< stable within its page, kept through rebuilds
    grid::Description Grid;            ///< settings, and the sheet's paper
    QRectF RegionMm;                   ///< sheet mm from the sheet's corner; the whole sheet for a full-page grid
    std::vector<PageObject> Objects;   ///< built from Grid in RegionMm; layout units from the page origin
    /// A coordinate plane of exactly this range in lattice steps, centred in RegionMm, the axes
    /// through its 0; none for the most whole cells that fit, the axes at the point nearest the centre.
    std::optional<grid::Range> Range;

    friend bool operator==(const GridLayer &, const GridLayer &) = default;
};
