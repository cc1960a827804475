#pragma once

#include "printerscale.h"
#include "result.h"

#include <QDialog>

#include <functional>
#include <optional>

class NoticeLine;
class QLabel;
class QLineEdit;
class QPushButton;

/// "Ölçek ayarı...": corrects a printer's own scale. "Ölçek sayfasını yazdır" prints the
/// calibration sheet to the printer (through the given function, which owns the waiting); the
/// teacher then types what its two 10 cm rulers measure ("99,4"), and "Kaydet" keeps the factors
/// for that printer. A length that is no length, or out of range, is named under the fields and
/// "Kaydet" stays disabled.
class PrinterScaleDialog : public QDialog
{
    Q_OBJECT
public:
    /// Prints the calibration sheet to the named queue; a Turkish message when it could not.
    using SheetPrinter = std::function<Status(const QString &queue)>;

    PrinterScaleDialog(printing::PrinterScales &scales, const QString &queue, SheetPrinter printSheet,
                       QWidget *parent = nullptr);

    QLineEdit *acrossField() const { return m_across; }
    QLineEdit *downField() const { return m_down; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *saveButton() const { return m_save; }
    NoticeLine *notice() const { return m_notice; }

    /// The factors the typed lengths give; none while either is missing or refused.
    std::optional<printing::Correction> typedCorrection() const;

    /// Keeps the typed correction for the printer; says why and stays open when it cannot.
    void accept() override;

private:
    void printSheet();
    void lengthsEdited();

    printing::PrinterScales &m_scales;
    const QString m_queue;
    SheetPrinter m_printSheet;
    QLineEdit *m_across = nullptr;
    QLineEdit *m_down = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_result = nullptr;
    NoticeLine *m_notice = nullptr;
};
