#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>
#include <span>
#include <vector>

/// Zoom steps, fits and the placement of the sheets on a preview's desk: the sheets lie one
/// under the other, centred across, with a grey margin around and between them.
/// Sheet sizes are in layout units (1/96 inch); everything else is in screen pixels of the
/// content (the scrollable area), unless said otherwise.
class PreviewLayout
{
public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 4.0;
    static constexpr int kDeskMargin = 12;   ///< grey around and between sheets, px

    /// The zoom box's steps, 25 % to 400 %, ascending.
    static std::span<const double> zoomSteps();
    static double clampZoom(double zoom);
    /// The next step above the zoom (the largest step at most).
    static double zoomIn(double zoom);
    /// The next step below the zoom (the smallest step at least).
    static double zoomOut(double zoom);
    /// Zoom at which a sheet fills the viewport's width less the desk margins, on a screen whose
    /// 100 % is `factor` logical pixels per layout unit.
    static double fitWidth(QSizeF sheet, QSize viewport, double factor = 1.0);
    /// Zoom at which a whole sheet fits the viewport, desk margins included (factor as for fitWidth).
    static double fitPage(QSizeF sheet, QSize viewport, double factor = 1.0);
    /// "%100": the Turkish way of writing a percentage, rounded to whole percent.
    static QString zoomText(double zoom);
    /// Reads "%150", "150 %", "150%" or "150"; nothing for other text or values out of range.
    static std::optional<double> parseZoom(const QString &text);
    /// A page index kept within 0 .. count - 1 (0 when there are no pages).
    static int clampPage(int page, int count);

    void setSheets(std::vector<QSizeF> sheets);
    int pageCount() const { return static_cast<int>(m_sheets.size()); }
    QSizeF sheet(int page) const { return m_sheets.at(page); }

    /// The zoom as the zoom box shows it: 1.0 is 100 %, true size on a calibrated screen.
    void setZoom(double zoom) { m_zoom = clampZoom(zoom); }
    double zoom() const { return m_zoom; }
    /// Logical pixels per layout unit at 100 %: 1.0 (96 dpi) unless the screen is calibrated
    /// (ScreenScales::factor). Kept within 1/16 .. 16.
    void setScreenFactor(double factor);
    double screenFactor() const { return m_factor; }
    /// Logical pixels per layout unit: the zoom times the screen's factor.
    double scale() const { return m_zoom * m_factor; }
    /// Width of the viewport the sheets are centred in.
    void setViewportWidth(int width) { m_viewportWidth = width; }

    /// Size of the whole scrollable content.
    QSize contentSize() const;
    /// The sheet of a page in content pixels; its corner lies on whole pixels.
    QRect sheetRect(int page) const;
    /// The page shown at a content y: the sheet holding it, or the next one if y lies in the gap
    /// above it; the last page below the last sheet; -1 without pages.
    int pageAt(int contentY) const;

    /// A content point as a page and a position on its sheet in layout units (from the sheet's
    /// corner, not the margins); the page is that of pageAt. Nothing without pages.
    std::optional<std::pair<int, QPointF>> toSheet(QPoint content) const;
    /// The content point of a position on a page's sheet, in layout units from its corner.
    QPointF fromSheet(int page, QPointF sheetPosition) const;

private:
    std::vector<QSizeF> m_sheets;
    double m_zoom = 1.0;
    double m_factor = 1.0;
    int m_viewportWidth = 0;
};
