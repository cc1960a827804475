/*
 * Turns typed text into millimetres and millimetres back into Turkish text. Parsing splits the
 * text into a number and a unit, converts, and hands back either a value or a sentence for the
 * user; the ranged overload feeds a good value on to the limit check. Nothing is kept between
 * calls.
 */
#include "length.h"

#include "turkishnumber.h"

#include "units.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace length {

namespace {

QLocale turkish()
{
    QLocale locale(QLocale::Turkish, QLocale::Turkey);
    // Turkish groups digits with a dot, which parseMm would read back as a decimal sign.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

const QString kExamples = QStringLiteral("örneğin 7,5 ya da 7,5 mm, 1 cm, 0,5 in yazın");

} // namespace

Result<double> parseMm(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(QStringLiteral("Bir uzunluk yazın (%1).").arg(kExamples));
    // Tested before the digit scan, which would find no digits and give the general message
    // instead.
    if (isMinus(trimmed.front()))
        return fail(QStringLiteral("Uzunluk eksi olamaz."));

    // The number, then the unit's letters (Turkish capitals count as their small letters).
    qsizetype end = 0;
    while (end < trimmed.size()
           && (trimmed[end].isDigit() || trimmed[end] == QLatin1Char('.') || trimmed[end] == QLatin1Char(',')))
        ++end;
    const QString digits = trimmed.left(end);
    QString unit = trimmed.mid(end).trimmed();
    // Takes "7", "7," and ",5"; refuses a lone "," and "1.000,5", which the scan above collects
    // whole. Non-ASCII digits pass isDigit but fail here.
    static const QRegularExpression numberPattern(QStringLiteral("^(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)$"));
    if (digits.isEmpty() || !numberPattern.match(digits).hasMatch())
        return fail(QStringLiteral("Bu bir uzunluk değil; %1.").arg(kExamples));
    // True for an empty unit, so a bare number goes on as mm.
    if (!std::all_of(unit.cbegin(), unit.cend(), [](QChar c) { return c.isLetter() && c.unicode() < 0x250; }))
        return fail(QStringLiteral("Bu bir uzunluk değil; %1.").arg(kExamples));
    // Done before toLower, which keeps ı as it is, so "CM", "İN" and "ın" all reach the
    // comparisons in plain letters.
    unit.replace(QChar(0x130), QLatin1Char('i')).replace(QChar(0x131), QLatin1Char('i'));
    unit = unit.toLower();

    double perUnit = 1.0;
    if (unit == QLatin1String("cm"))
        perUnit = 10.0;
    else if (unit == QLatin1String("in"))
        perUnit = units::kMmPerInch;
    else if (!unit.isEmpty() && unit != QLatin1String("mm"))
        return fail(QStringLiteral("\"%1\" bilinen bir birim değil; mm, cm ya da in yazın (birimsiz sayı mm sayılır).")
                        .arg(trimmed.mid(end).trimmed()));

    bool ok = false;
    QString plain = digits;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    const double value = plain.toDouble(&ok) * perUnit;
    if (!std::isfinite(value))
        return fail(QStringLiteral("Bu uzunluk çok büyük."));
    if (!ok)
        return fail(QStringLiteral("Bu bir uzunluk değil; %1.").arg(kExamples));
    return value;
}

Result<double> inRange(double mm, double minMm, double maxMm)
{
    // NaN fails both comparisons below and would otherwise pass as in range.
    if (!std::isfinite(mm))
        return fail(QStringLiteral("Bu bir uzunluk değil."));
    const auto slack = [](double limit) { return 1e-9 * std::max(1.0, std::abs(limit)); };
    if (mm < minMm - slack(minMm))
        return fail(QStringLiteral("%1 mm çok küçük: en az %2 mm olmalı.").arg(number(mm), number(minMm)));
    if (mm > maxMm + slack(maxMm))
        return fail(QStringLiteral("%1 mm çok büyük: en çok %2 mm olabilir.").arg(number(mm), number(maxMm)));
    // Pulls a value that passed only through the slack back onto the limit; needs minMm <= maxMm.
    return std::clamp(mm, minMm, maxMm);
}

Result<double> parseMm(const QString &text, double minMm, double maxMm)
{
    const Result<double> value = parseMm(text);
    return value ? inRange(*value, minMm, maxMm) : value;
}

QString number(double value)
{
    return ::turkish::number(value);
}

QString fieldText(double mm)
{
    const double hundredths = mm * 100;
    // The tolerance absorbs binary rounding: 1.15 * 100 falls just short of 115 yet shows as "1,15
    // mm". 7.625 gives 762.5, half away from a whole number, and goes to number().
    const bool twoDecimals = std::abs(hundredths - std::round(hundredths)) < 1e-6 * std::max(1.0, std::abs(hundredths));
    return (twoDecimals && std::abs(mm) < 1e9 ? turkish().toString(mm, 'f', 2) : number(mm)) + QStringLiteral(" mm");
}

QString rangeText(double minMm, double maxMm)
{
    return number(minMm) + QChar(0x2013) + number(maxMm) + QStringLiteral(" mm");
}

} // namespace length
