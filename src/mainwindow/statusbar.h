#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

/// A status line of sunken panels side by side, each of a fixed width in pixels. The form
/// places it by its Align property ("alBottom": across the bottom of the client area).
class TStatusBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList PanelWidths READ PanelWidths WRITE setPanelWidths)
public:
    explicit TStatusBar(QWidget *parent = nullptr);

    /// One entry per panel: its width in pixels, as text ("50").
    QStringList PanelWidths() const;
    void setPanelWidths(const QStringList &widths);

    /// The panels' widths in pixels.
    QList<int> panelWidths() const { return m_widths; }
    /// A panel's rectangle in widget pixels.
    QRect panelRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_widths;
};
