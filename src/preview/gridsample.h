#pragma once

#include "report.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

/// The page renderer rounds every box to whole device pixels, so at a sample's small scale a
/// 1 mm dot (about one pixel) becomes a square of one pixel or of two. A smooth drawing hands the
/// renderer a device `fineness` times finer than the pixels and maps it down with antialiasing:
/// boxes are rounded to 1/fineness of a pixel, dots come out round and of one size, thin lines
/// keep their weight. Each dot is also moved (by under half a pixel) to a pixel's centre, so
/// that all dots fall on the pixels alike and look the same. The renderer and its exact print
/// geometry stay as they are; only the sample is drawn so.
///
/// Draws the page into `image` with the sheet's top-left corner at `sheetCorner` and `scale`
/// device pixels per layout unit.
void drawSmoothly(QImage &image, const PreparedPage &page, QPointF sheetCorner, double scale, int fineness = 16);

/// A generated page in the grid settings dialog, drawn smoothly: either the whole sheet scaled
/// into the widget, or a part of it at true size (the preview's 100 %: one layout unit per
/// pixel), centred on the lattice's origin, where dots, heavier lines and the axes' numbers can
/// be judged.
class GridSample : public QWidget
{
public:
    enum class View { WholeSheet, TrueSize };

    GridSample(View view, QWidget *parent);

    void setPage(std::optional<PreparedPage> page);
    const std::optional<PreparedPage> &page() const { return m_page; }
    /// The sheet point (mm) the true-size view is centred on: the lattice's origin point.
    QPointF focusMm() const;
    /// The sheet's rectangle in the widget (logical pixels): for the whole sheet, where it is
    /// drawn; for the true-size view, the part of the widget the sheet covers.
    QRectF sheetRect() const;
    /// Logical pixels per layout unit the sheet is drawn at (1 for the true-size view).
    double scale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    View m_view;
    std::optional<PreparedPage> m_page;
    QImage m_drawn;   // the page as last drawn, device pixels; null when stale
};
