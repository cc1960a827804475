#pragma once

#include <QLabel>

/// The line above a dialog's buttons that says why OK is disabled (in red) or what to mind (a
/// warning), or nothing. It keeps two lines' room, so the dialog does not jump as it comes and goes.
class NoticeLine : public QLabel
{
    Q_OBJECT
public:
    explicit NoticeLine(QWidget *parent);

    /// Why the dialog's settings are refused; empty clears the line.
    void showProblem(const QString &text);
    /// Something the settings allow but the user should know; empty clears the line.
    void showWarning(const QString &text);
    /// Whether the line shows a refusal now.
    bool isProblem() const { return m_problem; }

private:
    void present(const QString &text, bool problem);

    bool m_problem = false;
};
