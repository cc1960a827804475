#pragma once

#include <cmath>

/// Length units of the page model.
/// A layout unit is 1/96 inch; millimetres convert with the fixed factor 3.77953 (not 96 / 25.4),
/// so a template's stored numbers land exactly where they always have.
namespace units {

inline constexpr double kLayoutUnitsPerMm = 3.77953;  ///< layout units per millimetre
inline constexpr double kLayoutUnitsPerInch = 96.0;   ///< layout units per inch
inline constexpr double kPointsPerInch = 72.0;        ///< PDF points per inch
inline constexpr double kMmPerInch = 25.4;

/// Millimetres to layout units.
constexpr double mmToLayout(double mm) { return mm * kLayoutUnitsPerMm; }
/// Layout units to millimetres.
constexpr double layoutToMm(double lu) { return lu / kLayoutUnitsPerMm; }
/// Device pixels per layout unit on a device of the given resolution (dots per inch).
constexpr double scaleForDpi(double dpi) { return dpi / kLayoutUnitsPerInch; }
/// True millimetres to device pixels at the given resolution (dots per inch).
constexpr double mmToDevice(double mm, double dpi) { return mm / kMmPerInch * dpi; }

/// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4),
/// whatever the floating-point rounding mode.
inline double roundHalfEven(double v)
{
    const double floor = std::floor(v);
    const double diff = v - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

/// Device pixel of a layout position: origin + position x scale, rounded half to even.
inline int toDevicePixel(double origin, double position, double scale)
{
    // Every dot of a page comes through here four times. Adding and taking away 1.5 x 2^52
    // leaves a whole number within one of v: v rounded to nearest even in the default rounding
    // mode. Ties, and any other mode, take the careful way.
    constexpr double kShift = 6755399441055744.0;
    const double v = origin + position * scale;
    const double nearest = (v + kShift) - kShift;
    if (std::abs(v - nearest) >= 0.5) [[unlikely]]
        return static_cast<int>(roundHalfEven(v));
    return static_cast<int>(nearest);
}

} // namespace units
