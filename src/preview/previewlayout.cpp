/*
 * Turns sheet sizes in layout units into pixel positions on a scrollable desk, and back. The
 * static functions choose, clamp and parse zoom values without touching an object. The placement
 * methods share the sheet list, the zoom and the screen factor, and recompute everything on each
 * call, so a changed setting needs no refresh. They all add up the same rounded sheet heights,
 * which keeps drawing, scrolling and hit-testing in agreement.
 */
#include "previewlayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array<double, 9> kSteps{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Steps compare with a little slack so that a zoom computed as 0.75000000001 still counts as 75 %.
constexpr double kSlack = 1e-6;

QSize sheetPixels(QSizeF sheet, double zoom)
{
    return {static_cast<int>(std::lround(sheet.width() * zoom)),
            static_cast<int>(std::lround(sheet.height() * zoom))};
}
} // namespace

std::span<const double> PreviewLayout::zoomSteps() { return kSteps; }

double PreviewLayout::clampZoom(double zoom)
{
    // std::clamp would let NaN through, and infinity would become the maximum; both mean 100 %
    // here.
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

double PreviewLayout::zoomIn(double zoom)
{
    // The slack keeps 0.7499999999 from stepping to 0.75, which looks like no change; it goes on
    // to 1.0.
    for (double step : kSteps)
        if (step > zoom + kSlack)
            return step;
    return kSteps.back();
}

double PreviewLayout::zoomOut(double zoom)
{
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < zoom - kSlack)
            return *it;
    return kSteps.front();
}

double PreviewLayout::fitWidth(QSizeF sheet, QSize viewport, double factor)
{
    if (sheet.width() <= 0 || !(factor > 0))
        return 1.0;
    // A viewport narrower than both margins gives a negative quotient, which the clamp raises to
    // kMinZoom.
    return clampZoom((viewport.width() - 2.0 * kDeskMargin) / (sheet.width() * factor));
}

double PreviewLayout::fitPage(QSizeF sheet, QSize viewport, double factor)
{
    if (sheet.width() <= 0 || sheet.height() <= 0 || !(factor > 0))
        return 1.0;
    return clampZoom(std::min((viewport.width() - 2.0 * kDeskMargin) / (sheet.width() * factor),
                              (viewport.height() - 2.0 * kDeskMargin) / (sheet.height() * factor)));
}

void PreviewLayout::setScreenFactor(double factor)
{
    m_factor = std::isfinite(factor) ? std::clamp(factor, 1.0 / 16, 16.0) : 1.0;
}

QString PreviewLayout::zoomText(double zoom)
{
    // The first percent sign stays as text; only %1 is replaced.
    return QStringLiteral("%%1").arg(std::lround(zoom * 100.0));
}

std::optional<double> PreviewLayout::parseZoom(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*%?\s*(\d{1,3}(?:[.,]\d+)?)\s*%?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double zoom = number.toDouble(&ok) / 100.0;
    if (!ok || zoom < kMinZoom - kSlack || zoom > kMaxZoom + kSlack)
        return std::nullopt;
    return clampZoom(zoom);
}

int PreviewLayout::clampPage(int page, int count)
{
    if (count <= 0)
        return 0;
    return std::clamp(page, 0, count - 1);
}

void PreviewLayout::setSheets(std::vector<QSizeF> sheets) { m_sheets = std::move(sheets); }

QSize PreviewLayout::contentSize() const
{
    int width = 0;
    int height = kDeskMargin;
    for (const QSizeF &sheet : m_sheets) {
        const QSize px = sheetPixels(sheet, scale());
        width = std::max(width, px.width());
        height += px.height() + kDeskMargin;
    }
    // Two sheets 100 px high give 12 + 100 + 12 + 100 + 12 = 236.
    return {width + 2 * kDeskMargin, m_sheets.empty() ? 0 : height};
}

QRect PreviewLayout::sheetRect(int page) const
{
    int top = kDeskMargin;
    for (int i = 0; i < page; ++i)
        top += sheetPixels(m_sheets.at(i), scale()).height() + kDeskMargin;
    const QSize px = sheetPixels(m_sheets.at(page), scale());
    // Centring in the wider of viewport and content keeps narrow sheets in line with the widest
    // one when the desk scrolls sideways.
    const int room = std::max(m_viewportWidth, contentSize().width());
    const int left = std::max(kDeskMargin, (room - px.width()) / 2);
    return {QPoint(left, top), px};
}

int PreviewLayout::pageAt(int contentY) const
{
    if (m_sheets.empty())
        return -1;
    int bottom = kDeskMargin;
    for (int i = 0; i < pageCount(); ++i) {
        bottom += sheetPixels(m_sheets[i], scale()).height();
        // With 100 px sheets, y = 112 is just past sheet 0 (12 to 111), so the gap counts to page
        // 1.
        if (contentY < bottom)
            return i;
        bottom += kDeskMargin;
    }
    return pageCount() - 1;
}

std::optional<std::pair<int, QPointF>> PreviewLayout::toSheet(QPoint content) const
{
    const int page = pageAt(content.y());
    if (page < 0)
        return std::nullopt;
    const QRect rect = sheetRect(page);
    // In a gap or beside a sheet the position lies outside it and may be negative.
    return std::make_pair(page, QPointF(content - rect.topLeft()) / scale());
}

QPointF PreviewLayout::fromSheet(int page, QPointF sheetPosition) const
{
    return QPointF(sheetRect(page).topLeft()) + sheetPosition * scale();
}
