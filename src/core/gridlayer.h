#pragma once

#include "griddescription.h"
#include "shape.h"
#include "views.h"

#include <QRectF>
#include <optional>
#include <vector>

/// A grid on the sheet: its description, the region it is fitted into and the shapes drawn on it.
struct GridLayer
{
    quint32 Id = 0;                    ///< stable within its page, kept through rebuilds
    grid::Description Grid;            ///< settings, and the sheet's paper
    QRectF RegionMm;                   ///< sheet mm from the sheet's corner; the whole sheet for a full-page grid
    std::vector<PageObject> Objects;   ///< built from Grid in RegionMm; layout units from the page origin
    /// A coordinate plane of exactly this range in lattice steps, centred in RegionMm, the axes
    /// through its 0; none for the most whole cells that fit, the axes at the point nearest the centre.
    std::optional<grid::Range> Range;
    std::vector<Shape> Shapes;         ///< drawn on the lattice, in steps from its origin point
    std::vector<PageObject> Under;     ///< built from Shapes: polygons' tints, drawn before Objects
    std::vector<PageObject> Over;      ///< built from Shapes: strokes, points and labels, drawn after Objects
    /// A dot template's id ("kare") when the shapes are drawn on that template's own dots (the
    /// page's objects): the layer then has no grid of its own (Grid and Range unused, Objects
    /// empty), TemplateLattice is its lattice and RegionMm that lattice's reach. Empty for a grid.
    QString Template;
    grid::Lattice TemplateLattice;     ///< sheet mm; follows Template and the page's margins

    friend bool operator==(const GridLayer &, const GridLayer &) = default;
};
