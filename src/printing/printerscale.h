#pragma once

#include "report.h"
#include "result.h"

#include <QString>

#include <memory>

class QSettings;

namespace printing {

/// A printer's own scale error corrected: the factors every print on that printer is enlarged by,
/// across (x) and down (y) the paper as it leaves the printer, upright. A printer that prints a
/// 10 cm line 99,4 mm long needs x = 100 / 99,4: its prints are drawn that much larger.
struct Correction
{
    static constexpr double kMin = 0.95;
    static constexpr double kMax = 1.05;
    /// The length of the calibration sheet's rulers, mm.
    static constexpr double kRulerMm = 100.0;

    double x = 1.0;
    double y = 1.0;

    /// No correction: both factors 1 (to the fourth decimal, the finest a factor is kept to).
    bool isNone() const;
    /// The factors for a sheet: a landscape sheet is printed turned a quarter on upright paper,
    /// so its own across is the paper's down.
    Correction forSheet(const PaperSettings &sheet) const;
    /// "%100,6 × %99,4": the factors as percentages, one decimal.
    QString percentText() const;

    /// Both factors within kMin..kMax, and finite; else a Turkish sentence.
    static Result<Correction> checked(double x, double y);
    /// From the measured lengths of the sheet's two 10 cm rulers, as typed ("99,4", "99.4 mm",
    /// "9,94 cm"): the factors that make them 10 cm. Lengths whose factor would leave
    /// kMin..kMax are refused in Turkish, naming the ruler.
    static Result<Correction> fromMeasured(const QString &across, const QString &down);
    /// From the command's "X,Y" ("1.01,0.99"; "1,01;0,99" with the Turkish decimal comma).
    static Result<Correction> fromFactors(const QString &text);

    friend bool operator==(const Correction &, const Correction &) = default;
};

/// The corrections of the user's printers, kept in the user's settings by queue name
/// ("printerScale/<name>/x" and "/y" in $XDG_CONFIG_HOME/noktavan/noktavan.conf). Values read
/// back are checked: anything out of range or malformed counts as no correction.
class PrinterScales
{
public:
    /// The settings group holding one pair of factors per queue.
    static constexpr char kGroup[] = "printerScale";

    /// Over the user's settings file, the one the preview's other settings are in.
    PrinterScales();
    /// Over the given settings; not owned, they must outlive this object.
    explicit PrinterScales(QSettings &settings);
    ~PrinterScales();
    PrinterScales(const PrinterScales &) = delete;
    PrinterScales &operator=(const PrinterScales &) = delete;

    /// The correction kept for a queue; none (1, 1) when there is none or it is not usable.
    Correction correction(const QString &queue) const;
    /// Keeps a correction for a queue; a correction of none forgets it. Refused (nothing changes)
    /// out of range, for an empty name, or when the settings cannot be written.
    Status setCorrection(const QString &queue, const Correction &correction);
    /// Forgets a queue's correction: its prints are drawn at true size again.
    Status clear(const QString &queue);

private:
    Status sync();

    std::unique_ptr<QSettings> m_own;
    QSettings *m_settings = nullptr;
};

} // namespace printing
