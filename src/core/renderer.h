#pragma once

#include "report.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QSizeF>

class QFont;
class QPainter;

/// How a prepared page maps onto a device. All device values are in the painter's device pixels
/// (the painter's own transform is expected to be the identity or a whole-pixel translation).
struct RenderParams
{
    double scaleX = 1.0;     ///< device pixels per layout unit, across
    double scaleY = 1.0;     ///< device pixels per layout unit, down
    QPointF origin;          ///< device point of the page origin (sheet corner plus margins)
    QColor windowText;       ///< clWindowText; invalid: the application palette's, read per draw
    QRect exposed;           ///< device area that needs drawing; null: the whole page
    bool printing = false;   ///< leave out objects that are not Printable
    bool stampDots = true;   ///< on raster devices, draw repeated dots from a cached stamp
    /// The device is one band of a larger raster sheet, shifted by whole pixels: solid diagonal
    /// lines are filled as polygons, whose pixels do not depend on where the device ends.
    bool banded = false;

    /// Scale s in both directions, with the sheet's top-left corner at sheetCorner (device px).
    static RenderParams forSheet(const PaperSettings &page, QPointF sheetCorner, double scaleX,
                                 double scaleY);
};

/// A view's box in device pixels: columns X to X1 and rows Y to Y1, both ends included.
struct DeviceBox
{
    int X = 0;
    int Y = 0;
    int X1 = 0;
    int Y1 = 0;
    friend bool operator==(const DeviceBox &, const DeviceBox &) = default;
};

/// origin + position x scale, rounded half to even, for the four edges of the view.
DeviceBox deviceBox(const ViewBase &view, const RenderParams &params);

/// Pen width in device pixels: frame width x scaleX, rounded half to even, at least 1.
int penWidth(double frameWidth, double scaleX);

/// The sheet's size in device pixels at the given scales (not rounded).
QSizeF sheetSize(const PaperSettings &page, double scaleX, double scaleY);

/// The clWindowText colour now: the application palette's window text, black without one.
QColor currentWindowTextColor();

/// Draws the page's layers' objects, layer by layer, then its other objects, each in stored order
/// and over the earlier ones. Nothing is clipped at the margins and the sheet itself is not painted.
void drawPreparedPage(QPainter &painter, const PreparedPage &page, const RenderParams &params);

/// The start of a text that can show when it is drawn left-aligned and word-wrapped in a box of
/// the given size (device pixels) with the given font; the rest lies outside the box.
QString visibleTextPart(const QString &text, const QFont &font, QSizeF box);
