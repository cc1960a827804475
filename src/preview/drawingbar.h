#pragma once

#include "drawingtool.h"

#include <QToolBar>

class QAction;

/// The tool bar of "Düzenle": the drawing tools, the pen's colour, weight and dash, the segment's
/// arrowhead and the answer mark, each a checkable action working a DrawingTool. The tools have
/// one-letter keys (N, D, Ç or C, B, Y, K, S, T, E) that work while the bar is shown.
class DrawingBar : public QToolBar
{
    Q_OBJECT
public:
    /// tool: not owned, must outlive the bar.
    explicit DrawingBar(DrawingTool &tool, QWidget *parent = nullptr);

    /// The action choosing a tool.
    QAction *toolAction(DrawingTool::Tool tool) const;

private:
    QAction *addToggle(const QString &name, const QString &text, const QString &tip, bool checked = false);

    DrawingTool &m_tool;
    std::vector<std::pair<DrawingTool::Tool, QAction *>> m_tools;
};
