#pragma once

#include "griddescription.h"
#include "panellayout.h"

#include <QString>
#include <QStringList>

/// What a worksheet is made of: one grid kind in panels on a sheet, a header with a title and
/// fields to fill in, and the class list that makes one sheet per pupil. The settings only; the
/// sheets are built by worksheet::build (worksheet.h). Lengths in millimetres.
namespace worksheet {

/// How the panels are chosen.
enum class Layout {
    Panels,     ///< rows x columns panels of one size filling the sheet below the header
    Range,      ///< panels sized so that each lattice spans a coordinate range, as many as fit
    Geoboard,   ///< panels of an N x M dot array each, as many as fit
};

inline constexpr int kMaxRangeSteps = 50;      ///< a coordinate range's ends lie in -50..50
inline constexpr int kMinGeoboardDots = 2;     ///< dots across and down a geoboard array
inline constexpr int kMaxGeoboardDots = 30;
inline constexpr double kMaxGutterMm = 50.0;   ///< between neighbouring panels
inline constexpr double kDefaultGutterMm = 5.0;
inline constexpr int kMaxFields = 6;           ///< header fields
inline constexpr int kMaxTitleLength = 80;     ///< characters of the title
inline constexpr int kMaxFieldLength = 30;     ///< characters of a field's label

/// A coordinate range in lattice steps: x from x1 to x2, y from y1 to y2 (up positive), each
/// holding 0, where the axes cross.
using Range = grid::Range;

struct Design
{
    /// The panels' grid and the sheet: kind, pitch, dot or line, tone, axes and numbers of every
    /// panel; paper and marginMm (the margin of the sheet, not of a panel). No ruler.
    grid::Description grid;
    Layout layout = Layout::Panels;
    int rows = 1;                 ///< Panels: panels down, 1..panellayout::kMaxPerSide
    int columns = 1;              ///< Panels: panels across
    Range range;                  ///< Range: the span of every panel's lattice; axes and numbers on
    int dotsAcross = 5;           ///< Geoboard: dots across one array (dot kinds only)
    int dotsDown = 5;             ///< Geoboard: dots down one array
    double gutterMm = kDefaultGutterMm;   ///< between neighbouring panels
    panellayout::Decorations decorations;
    QString title;                ///< the header's title; may be empty
    QStringList fields;           ///< the header's fields: "Ad Soyad", "Sınıf", "No", "Tarih", own words
    QStringList names;            ///< the class list: one sheet each, written in the name field

    friend bool operator==(const Design &, const Design &) = default;
};

/// The settings a refusal is about, so that a caller can name its own control or option.
enum class Setting { Grid, Layout, Range, Dots, Gutter, Title, Header, Names };

/// The index in design.fields of the field a pupil's name is written on: the first whose label is a
/// name's ("Ad Soyad", "Adı Soyadı", "Ad", "İsim", "Öğrenci", ...); -1 when none is.
int nameField(const QStringList &fields);

/// The header fields a class list gets when none are asked for.
QStringList defaultFields();

} // namespace worksheet
