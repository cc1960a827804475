#pragma once

#include "result.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QScreen;
class QSettings;

/// A screen as the true-size calibration tells screens apart: the name of its connector, the
/// physical size it reports and its size in device pixels. Another monitor on the same connector,
/// or the same monitor at another resolution, is another screen; the desktop's scaling does not
/// count, since a calibration in device pixels holds at every scaling.
struct ScreenKey
{
    QString name;
    QSize physicalMm;     ///< the size the screen reports, whole millimetres
    QSize devicePixels;   ///< the screen's whole area in device pixels

    static ScreenKey of(const QScreen &screen);
    /// The key's name in the settings: one path segment, whatever the connector's name holds.
    QString settingsKey() const;
    bool operator==(const ScreenKey &) const = default;
};

/// The true-size calibrations of the user's screens, kept in the settings: for each screen the
/// device pixels per millimetre the teacher measured with a ruler. On a calibrated screen 100 %
/// shows a page at its true size; on any other, 100 % keeps its meaning of 96 dpi (one layout
/// unit per logical pixel). Values read back are checked: a setting out of range counts as none.
class ScreenScales : public QObject
{
    Q_OBJECT
public:
    /// The range a measured value must lie in, device pixels per mm (about 13 to 1270 dpi).
    static constexpr double kMinPixelsPerMm = 0.5;
    static constexpr double kMaxPixelsPerMm = 50.0;
    /// The settings group holding one value per screen.
    static constexpr char kGroup[] = "trueSize";

    /// Over the user's settings file ($XDG_CONFIG_HOME/noktavan/noktavan.conf).
    explicit ScreenScales(QObject *parent = nullptr);
    /// Over the given settings; not owned, they must outlive this object.
    explicit ScreenScales(QSettings &settings, QObject *parent = nullptr);
    ~ScreenScales() override;

    /// The measured device pixels per mm of a screen; nothing when it was never calibrated.
    std::optional<double> pixelsPerMm(const ScreenKey &screen) const;
    /// Keeps a measurement; refused (nothing changes) out of range or when the settings cannot be written.
    Status setPixelsPerMm(const ScreenKey &screen, double devicePixelsPerMm);
    /// Forgets a screen's measurement: 100 % is 96 dpi on it again.
    Status reset(const ScreenKey &screen);

    /// The zoom factor that makes 100 % true size on a screen shown at this device pixel ratio:
    /// logical pixels per layout unit (1.0 without a calibration).
    double factor(const ScreenKey &screen, double devicePixelRatio) const;
    /// The same for a screen as Qt reports it; 1.0 for none.
    double factor(const QScreen *screen) const;
    /// Logical pixels per layout unit for a measured screen: true millimetres on the screen per
    /// millimetre of the page.
    static double trueSizeFactor(double devicePixelsPerMm, double devicePixelRatio);

signals:
    /// A calibration was kept or forgotten through this object.
    void changed();

private:
    Status sync();

    std::unique_ptr<QSettings> m_own;
    QSettings *m_settings = nullptr;
};
