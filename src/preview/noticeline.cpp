/*
 * Shows a refusal or a warning in one label; both go through present(), which sets flag, colour,
 * text and accessible description together, so none of them lags behind the others.
 */
#include "noticeline.h"

NoticeLine::NoticeLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("noticeLine"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMinimumHeight(2 * fontMetrics().lineSpacing() + 2 * margin());
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void NoticeLine::showProblem(const QString &text)
{
    // Empty text is no refusal, so clearing the line also makes isProblem() false.
    present(text, !text.isEmpty());
}

void NoticeLine::showWarning(const QString &text)
{
    present(text, false);
}

void NoticeLine::present(const QString &text, bool problem)
{
    m_problem = problem;
    QPalette colours;
    if (!text.isEmpty())
        colours.setColor(QPalette::WindowText, problem ? QColor(0x9E, 0x00, 0x00) : QColor(0x7A, 0x4A, 0x00));
    setPalette(colours);
    setText(text);
    setAccessibleDescription(text);
}
