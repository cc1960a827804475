/*
 * Draws a row of sunken panels from a list of widths, which setPanelWidths parses from text and
 * panelRect turns into positions.
 */
#include "statusbar.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {
constexpr int kTopGap = 2;       // pixels above the panels
constexpr int kPanelGap = 2;     // pixels between two panels
}

TStatusBar::TStatusBar(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFocusPolicy(Qt::NoFocus);
}

QStringList TStatusBar::PanelWidths() const
{
    QStringList widths;
    for (int width : m_widths)
        widths << QString::number(width);
    return widths;
}

void TStatusBar::setPanelWidths(const QStringList &widths)
{
    m_widths.clear();
    // Text that is not a number counts as 0, and the entry stays so that later panels keep their
    // index.
    for (const QString &width : widths)
        m_widths << qMax(0, width.toInt());
    update();
}

QRect TStatusBar::panelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_widths.at(i);
    // With widths 50 and 80, panel 1 starts at 50 and is 78 wide: the gap comes off the panel's
    // right end.
    return QRect(left, kTopGap, qMax(0, m_widths.value(index) - kPanelGap), height() - kTopGap);
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < m_widths.size(); ++i) {
        const QRect panel = panelRect(i);
        if (panel.width() > 0)
            qDrawShadePanel(&painter, panel, palette(), true, 1);
    }
}
