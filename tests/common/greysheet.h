#pragma once

// A page as the renderer draws it, for tests that measure ink on the sheet.

#include "renderer.h"
#include "units.h"

#include <QImage>
#include <QPainter>

/// The whole sheet as the renderer draws it at dpi on white, in 8-bit grey.
inline QImage greySheet(const PreparedPage &page, double dpi)
{
    const double s = units::scaleForDpi(dpi);
    const QSizeF size = sheetSize(page, s, s);
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPreparedPage(painter, page, RenderParams::forSheet(page, QPointF(0, 0), s, s));
    painter.end();
    return image;
}
