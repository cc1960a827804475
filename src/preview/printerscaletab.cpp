/*
 * Shows the scale correction of one print queue and lets the user clear it or ask for a new
 * measurement. Whatever changes the queue or the installed list ends in refresh(), which reads the
 * correction from the shared PrinterScales again instead of keeping a copy. Measuring happens
 * outside: the tab only emits a signal, and its receiver has to call refresh() once the correction
 * may have changed.
 */
#include "printerscaletab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

PrinterScaleTab::PrinterScaleTab(printing::PrinterScales &scales, const QString &queue, QWidget *parent)
    : QWidget(parent)
    , m_scales(scales)
    , m_queue(queue)
{
    setObjectName(QStringLiteral("printerScaleTab"));
    setWindowTitle(QStringLiteral("Ölçek"));
    auto *layout = new QVBoxLayout(this);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("scaleState"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    auto *row = new QHBoxLayout;
    m_calibrate = new QPushButton(QStringLiteral("Ölçek a&yarı..."), this);
    m_calibrate->setObjectName(QStringLiteral("calibrate"));
    m_clear = new QPushButton(QStringLiteral("Ölçeği &sıfırla"), this);
    m_clear->setObjectName(QStringLiteral("clearScale"));
    row->addWidget(m_calibrate);
    row->addWidget(m_clear);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(m_clear, &QPushButton::clicked, this, &PrinterScaleTab::clearCorrection);
    // Reads m_queue at the click, so the signal names the printer shown then, not the one given at
    // construction.
    connect(m_calibrate, &QPushButton::clicked, this, [this] { emit calibrateRequested(m_queue); });
    refresh();
}

QString PrinterScaleTab::stateText(const printing::Correction &correction)
{
    if (correction.isNone())
        return QStringLiteral("Bu yazıcı için ölçek ayarı yok: sayfalar gerçek boyutta basılır.");
    return QStringLiteral("Bu yazıcı için ölçek: %1").arg(correction.percentText());
}

void PrinterScaleTab::follow(QComboBox *printers)
{
    // A dialog without such a list passes null; the tab then stays on the queue it already has.
    if (!printers)
        return;
    // The list shows queue names; "Print to File" entries have no correction.
    connect(printers, &QComboBox::currentTextChanged, this, &PrinterScaleTab::setQueue);
    // The signal reports only later changes, so the current entry is taken over by hand.
    setQueue(printers->currentText());
}

void PrinterScaleTab::setQueue(const QString &queue)
{
    m_queue = queue;
    refresh();
}

void PrinterScaleTab::setInstalled(const QStringList &queues)
{
    m_installed = queues;
    refresh();
}

void PrinterScaleTab::refresh()
{
    const printing::Correction correction = m_scales.correction(m_queue);
    m_state->setText(stateText(correction));
    m_clear->setEnabled(!correction.isNone());
    // The match is exact, case included. With queues A and B installed, a "print to file" entry
    // disables the button; with an empty list, a non-empty name is enough.
    m_calibrate->setEnabled(!m_queue.isEmpty() && (m_installed.isEmpty() || m_installed.contains(m_queue)));
}

void PrinterScaleTab::clearCorrection()
{
    if (const Status cleared = m_scales.clear(m_queue); !cleared)
        QMessageBox::warning(this, QStringLiteral("Ölçek ayarı"), cleared.error());
    // Runs after a failure too, so the tab shows what is still stored.
    refresh();
}
