#pragma once

#include "printerscale.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

/// The print dialog's "Ölçek" tab: the scale correction in force for the printer chosen in the
/// dialog ("Bu yazıcı için ölçek: %100,6 × %99,4"), "Ölçeği sıfırla" to forget it and "Ölçek
/// ayarı..." to measure it anew. It follows the dialog's printer list when it is given one.
class PrinterScaleTab : public QWidget
{
    Q_OBJECT
public:
    PrinterScaleTab(printing::PrinterScales &scales, const QString &queue, QWidget *parent = nullptr);

    /// Follows this printer list (the print dialog's): its current entry is the printer shown.
    void follow(QComboBox *printers);
    QString queue() const { return m_queue; }
    /// The installed queues: "Ölçek ayarı..." is offered only for one of them (not for "print to
    /// file"). Empty: for any name.
    void setInstalled(const QStringList &queues);
    void setQueue(const QString &queue);

    QLabel *stateLabel() const { return m_state; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *calibrateButton() const { return m_calibrate; }

    /// The text of the label for a correction ("... ayarı yok" for none).
    static QString stateText(const printing::Correction &correction);

signals:
    /// "Ölçek ayarı..." was pressed for the printer shown.
    void calibrateRequested(const QString &queue);

public slots:
    /// Reads the printer's correction again and shows it.
    void refresh();

private:
    void clearCorrection();

    printing::PrinterScales &m_scales;
    QString m_queue;
    QStringList m_installed;
    QLabel *m_state = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_calibrate = nullptr;
};
