/*
 * Wraps Qt's timer, file dialog and style in small components driven by properties. In the timer,
 * the setters and a newly connected handler lead to Update(), the one place that starts or stops
 * the inner QTimer. In the file dialog, Execute() builds a fresh QFileDialog from the stored
 * properties and writes the user's choice back to them when it is accepted, so the next run starts
 * from the last choice.
 */
#include "components.h"
#include "filedialogicons.h"

#include <QApplication>
#include <QFileDialog>
#include <QMetaMethod>
#include <QStyle>

TTimer::TTimer(QObject *owner)
    : QObject(owner)
{
    // A coarse timer drifts by some 5 % a tick; whole seconds need the precise one.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit Timer(this); });
}

void TTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Update();
}

void TTimer::setInterval(int milliseconds)
{
    // A QTimer at interval 0 would fire whenever the event loop is idle; Update() takes 0 as
    // stopped instead.
    m_timer.setInterval(qMax(0, milliseconds));
    Update();
}

void TTimer::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&TTimer::Timer))
        Update();
}

void TTimer::Update()
{
    const bool run = m_enabled && m_timer.interval() > 0 && isSignalConnected(QMetaMethod::fromSignal(&TTimer::Timer));
    // Calling start() on a running timer would begin its interval anew.
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run)
        m_timer.stop();
}

TOpenDialog::TOpenDialog(QObject *owner)
    : QObject(owner)
{
}

QStringList TOpenDialog::nameFilters() const
{
    QStringList filters;
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    // A last description without a pattern is dropped: "Text|*.txt|X" splits into 3 parts and
    // gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

bool TOpenDialog::Execute()
{
    QWidget *owner = QApplication::activeWindow();
    NameOnlyIconProvider icons;
    QFileDialog dialog(owner, m_title, m_initialDir);
    setUpFileDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QStringList filters = nameFilters();
    dialog.setNameFilters(filters);
    if (m_filterIndex >= 1 && m_filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(m_filterIndex - 1));
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    // indexOf() gives -1 for an unknown filter, which ends as 1; the second filter has index 1 and
    // ends as 2.
    m_filterIndex = qMax(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return true;
}

TXPManifest::TXPManifest(QObject *owner)
    : QObject(owner)
{
}

QString TXPManifest::styleName() const
{
    return QApplication::style() ? QApplication::style()->name() : QString();
}
