/*
 * Formats a double with Turkish decimals, then trims what carries no value, so 2.5 becomes
 * "2,500000" and then "2,5".
 */
#include "turkishnumber.h"

#include <QLocale>

#include <cmath>

namespace turkish {

QString number(double value, int maxDecimals)
{
    QLocale locale(QLocale::Turkish, QLocale::Turkey);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (std::abs(value) >= 1e9)
        return locale.toString(value, 'g', 6);
    QString text = locale.toString(value, 'f', std::max(0, maxDecimals));
    const QChar comma = locale.decimalPoint().front();
    // Without a comma the zeros belong to the number itself: "100" must not shrink to "1".
    if (text.contains(comma)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(comma))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace turkish
