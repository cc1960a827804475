/*
 * Stores one ruler measurement per screen in QSettings and turns it into the zoom factor for
 * true-size display. A screen is reduced to a ScreenKey, whose text names the stored value. The
 * write methods sync at once and emit changed() only after the sync succeeds. The range check runs
 * on both writing and reading, so a hand-edited setting cannot yield an absurd zoom.
 */
#include "screenscale.h"

#include "recentfolder.h"
#include "units.h"

#include <QScreen>
#include <QSettings>
#include <QUrl>

#include <cmath>

namespace {

bool inRange(double pixelsPerMm)
{
    return std::isfinite(pixelsPerMm) && pixelsPerMm >= ScreenScales::kMinPixelsPerMm
        && pixelsPerMm <= ScreenScales::kMaxPixelsPerMm;
}

QString valueKey(const ScreenKey &screen)
{
    // Both placeholders are filled in one pass, so percent signs inside the screen's key are not
    // read as further place markers.
    return QStringLiteral("%1/%2").arg(QLatin1String(ScreenScales::kGroup), screen.settingsKey());
}

} // namespace

ScreenKey ScreenKey::of(const QScreen &screen)
{
    const QSizeF mm = screen.physicalSize();
    const double dpr = screen.devicePixelRatio();
    const QSize logical = screen.geometry().size();
    // Qt gives the geometry in logical pixels, so it is scaled back: 1536 × 864 at ratio 1.25
    // gives 1920 × 1080. Rounding removes the fractions that such ratios leave, which would
    // otherwise split one screen into several keys.
    return {screen.name(), QSize(int(std::lround(mm.width())), int(std::lround(mm.height()))),
            QSize(int(std::lround(logical.width() * dpr)), int(std::lround(logical.height() * dpr)))};
}

QString ScreenKey::settingsKey() const
{
    // Percent-encoded, so that a '/' or '\' in a connector's name never opens a settings group.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
    return QStringLiteral("%1_%2x%3mm_%4x%5px")
        .arg(encoded.isEmpty() ? QStringLiteral("%00") : encoded)
        .arg(physicalMm.width())
        .arg(physicalMm.height())
        .arg(devicePixels.width())
        .arg(devicePixels.height());
}

ScreenScales::ScreenScales(QObject *parent)
    : QObject(parent)
    // Named here, as RecentFolder does: the preview finds the same file whichever program loads it.
    , m_own(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        QLatin1String(RecentFolder::kOrganization),
                                        QLatin1String(RecentFolder::kApplication)))
    , m_settings(m_own.get())
{
}

ScreenScales::ScreenScales(QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
{
}

// Defined here, where QSettings is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
ScreenScales::~ScreenScales() = default;

std::optional<double> ScreenScales::pixelsPerMm(const ScreenKey &screen) const
{
    bool ok = false;
    const double value = m_settings->value(valueKey(screen)).toDouble(&ok);
    if (!ok || !inRange(value))
        return std::nullopt;
    return value;
}

Status ScreenScales::setPixelsPerMm(const ScreenKey &screen, double devicePixelsPerMm)
{
    if (!inRange(devicePixelsPerMm))
        return fail(QStringLiteral("Ölçülen uzunluk bu ekran için olamayacak kadar %1.")
                        .arg(devicePixelsPerMm < kMinPixelsPerMm ? QStringLiteral("kısa")
                                                                  : QStringLiteral("uzun")));
    const QString key = valueKey(screen);
    // An invalid QVariant means no value was stored, which the rollback below tells apart from an
    // old value.
    const QVariant before = m_settings->value(key);
    m_settings->setValue(key, devicePixelsPerMm);
    if (Status s = sync(); !s) {
        // QSettings keeps a set value in memory even when writing fails. Without this step
        // pixelsPerMm() would return the refused measurement, and a later sync could still write
        // it.
        if (before.isValid())
            m_settings->setValue(key, before);
        else
            m_settings->remove(key);
        return s;
    }
    emit changed();
    return {};
}

Status ScreenScales::reset(const ScreenKey &screen)
{
    m_settings->remove(valueKey(screen));
    if (Status s = sync(); !s)
        return s;
    // Also emitted when the screen had no measurement to forget.
    emit changed();
    return {};
}

Status ScreenScales::sync()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return fail(QStringLiteral("Ayarlar kaydedilemedi (%1).").arg(m_settings->fileName()));
    return {};
}

double ScreenScales::factor(const ScreenKey &screen, double devicePixelRatio) const
{
    const std::optional<double> measured = pixelsPerMm(screen);
    // Written as a negation so that NaN is turned away along with zero and negative ratios, before
    // it is used as a divisor.
    if (!measured || !(devicePixelRatio > 0))
        return 1.0;
    return trueSizeFactor(*measured, devicePixelRatio);
}

double ScreenScales::factor(const QScreen *screen) const
{
    return screen ? factor(ScreenKey::of(*screen), screen->devicePixelRatio()) : 1.0;
}

double ScreenScales::trueSizeFactor(double devicePixelsPerMm, double devicePixelRatio)
{
    // 7.56 device pixels per mm at ratio 2 are 3.78 logical pixels per mm; a layout unit is 1/96
    // inch, about 3.78 to the mm, so the factor is about 1.0.
    return devicePixelsPerMm / devicePixelRatio / units::kLayoutUnitsPerMm;
}
