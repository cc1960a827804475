#pragma once

#include "result.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

/// Where a worksheet's parts go on the sheet: its panels, each panel's frame, number and answer
/// line, and the header band with its title and fields. Pure arithmetic: every length is in
/// millimetres and every position in sheet millimetres (origin at the sheet's top-left corner,
/// x to the right, y down), as QRectF, QSizeF and QLineF. Nothing here builds page objects.
namespace panellayout {

inline constexpr int kMaxPerSide = 6;   ///< panels across and down, at most

/// rows x columns panels of one size, filling `content` (sheet mm) with `gutterMm` between
/// neighbours: the block is `content` itself, so it is centred. In reading order (left to right,
/// then top to bottom). Refused when rows or columns are outside 1..kMaxPerSide, or a panel would
/// be narrower or lower than `leastPanel` (mm: the least room one panel needs, e.g. one cell and
/// its decorations, see panelSizeFor).
Result<std::vector<QRectF>> gridPanels(const QRectF &content, int rows, int columns, double gutterMm,
                                       QSizeF leastPanel);

/// As many panels of the fixed size `panel` (mm) as fit in `content` (sheet mm) with `gutterMm`
/// between neighbours, at most maxPerSide across and down, in reading order, the block centred in
/// `content`. Refused when not even one fits.
Result<std::vector<QRectF>> fixedPanels(const QRectF &content, QSizeF panel, double gutterMm,
                                        int maxPerSide = kMaxPerSide);

// ---- A panel's decorations ----------------------------------------------------------------------

enum class AnswerLine { None, Above, Below };

/// What is drawn around a panel's grid.
struct Decorations
{
    bool frame = false;    ///< a rectangle along the panel's edge
    bool number = false;   ///< "1)", "2)", ... at the top-left
    AnswerLine answer = AnswerLine::None;   ///< a blank line to write the answer on

    friend bool operator==(const Decorations &, const Decorations &) = default;
};

inline constexpr double kFrameWidthMm = 0.3;     ///< the frame's ink, inside the panel's edge
inline constexpr double kFramePaddingMm = 2.0;   ///< from the frame's ink to anything inside it
inline constexpr double kNumberWidthMm = 10.0;   ///< the number's box: "999)" at kNumberFacePt
inline constexpr double kNumberHeightMm = 5.0;
inline constexpr double kNumberFacePt = 10.0;    ///< the number's face, left-aligned in its box
inline constexpr double kAnswerBandMm = 8.0;     ///< the band an answer line takes, room to write
inline constexpr double kAnswerLineRaiseMm = 1.0;   ///< the line's centre above the band's bottom
inline constexpr double kAnswerLineWidthMm = 0.3;   ///< its ink, centred on the line
inline constexpr double kAnswerMinLengthMm = 20.0;  ///< the shortest answer line
inline constexpr double kBandGapMm = 2.0;        ///< between a band and the grid, and after the number

/// The parts of one decorated panel, in sheet mm; an absent part is null (isNull()).
/// From the top: [frame, padding] [the number box, with the answer line beside it when Above]
/// [gap] inner [gap] [the answer line's band when Below] [padding, frame]. No two parts' ink meet.
struct PanelParts
{
    QRectF inner;    ///< the room for the grid: all of its ink stays inside
    QRectF frame;    ///< the frame's outer edge (the panel); its ink is kFrameWidthMm wide inside it
    QRectF number;   ///< the box the number is written in, bottom-aligned with the top band
    QLineF answer;   ///< the answer line's centre line, horizontal; its ink kAnswerLineWidthMm
                     ///< thick, ending flat at its ends
};

/// A panel's parts; refused when the panel (sheet mm) is too small to leave room for a grid.
Result<PanelParts> panelParts(const QRectF &panel, const Decorations &decorations);

/// The size (mm) of a panel whose inner room is at least `inner` (mm): exactly `inner` unless
/// the number and the answer line need more width. For a positive `inner`, panelParts of a panel
/// of this size succeeds.
QSizeF panelSizeFor(QSizeF inner, const Decorations &decorations);

/// The number written on the panel at 0-based `index`: "1)", "2)", ...
QString numberLabel(int index);

// ---- The header band ----------------------------------------------------------------------------

/// The advance width in mm of a text in the header's sans face at `facePt` points.
using TextWidth = std::function<double(const QString &text, double facePt)>;

/// TextWidth of the renderer's sans face (Arial, Liberation Sans, else DejaVu Sans), measured
/// unhinted with QFontMetricsF. Needs a QGuiApplication.
TextWidth sansTextWidth();

inline constexpr double kHeaderFacePt = 10.0;    ///< the title's, the labels' and a name's face
inline constexpr double kMinNameFacePt = 6.0;    ///< a long name shrinks down to this, by 0.5 pt
inline constexpr double kHeaderRowMm = 9.0;      ///< one line of the header, room to write included
inline constexpr double kHeaderGapMm = 3.0;      ///< between the header band and the panels
inline constexpr double kHeaderItemGapMm = 6.0;  ///< between the title and a field, and two fields
inline constexpr double kNameBlankMm = 50.0;     ///< the name field's shortest blank line; the
                                                 ///< others: Sınıf 15, No 10, Tarih 20, else 25
inline constexpr double kBlankLineWidthMm = 0.3; ///< the blank lines' ink, centred on the line
inline constexpr double kTextInsetMm = 0.6;      ///< a text's box beyond its ink, left and right
                                                 ///< (the renderer insets by 2 layout units)

/// What the header shows.
struct HeaderRequest
{
    QString title;        ///< may be empty
    QStringList fields;   ///< labels ("Ad Soyad", "Sınıf", "No", "Tarih", the teacher's words),
                          ///< shown as "Label:" and a blank line, in this order
    int nameField = -1;   ///< index in fields of the field a pupil's name is written on; -1: none
    QStringList names;    ///< every name that will be written (may be empty): the name field's
                          ///< blank is made long enough for the widest where the line allows
};

/// One text of the header: a memo box in sheet mm, its text left-aligned at the top.
struct HeaderText
{
    QString text;
    QRectF box;
    double facePt = kHeaderFacePt;
};

/// The header band, laid out once for every pupil's sheet (names do not move anything).
struct HeaderLayout
{
    double height = 0;               ///< the band's height in mm, 1 or 2 rows; 0 when empty
    std::vector<HeaderText> texts;   ///< the title (if any), then each field's "Label:"
    std::vector<QLineF> blanks;      ///< each field's blank line, in the order of the fields;
                                     ///< ink kBlankLineWidthMm thick, centred on the line
    int nameField = -1;              ///< as asked
};

/// Lays out the header at the top of `area` (sheet mm: the sheet inside its margins), across
/// its whole width: title and fields left to right on one row, or wrapped to two rows (each row
/// filled in order while it fits); each row's blank lines lengthened, in proportion, to reach
/// the right edge. Texts sit on a row's common baseline, just above its blank lines. Refused when
/// it does not fit on two rows or a label is blank. Lengths are measured by `measure`.
Result<HeaderLayout> layoutHeader(const QRectF &area, const HeaderRequest &request, const TextWidth &measure);

/// The pupil's name written on the name field's blank line: at kHeaderFacePt, or smaller down to
/// kMinNameFacePt when it is long. Refused when the header has no name field or the name does
/// not fit even so.
Result<HeaderText> nameText(const HeaderLayout &header, const QString &name, const TextWidth &measure);

/// What is left of `area` (sheet mm) for the panels below the header and kHeaderGapMm; `area`
/// itself when the header is empty.
QRectF belowHeader(const QRectF &area, const HeaderLayout &header);

} // namespace panellayout
