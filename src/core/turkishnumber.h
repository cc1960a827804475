#pragma once

#include <QString>

namespace turkish {

/// A number as Turkish writes it in a message or a field: decimal comma, no digit grouping, at
/// most maxDecimals decimals with trailing zeros (and a bare comma) dropped, "0" for minus zero;
/// six significant digits in exponent form from 1e9 up.
QString number(double value, int maxDecimals = 6);

} // namespace turkish
