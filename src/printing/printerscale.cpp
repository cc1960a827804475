/*
 * Turns a ruler measurement or typed factors into a pair of print scale factors, x across and y
 * down, and keeps one pair for each printer queue in the settings. Both ways of input end in
 * Correction::checked(), which tests the range and rounds. Stored values pass through it again
 * when read, so an entry that is incomplete or out of range counts as no correction. Failures come
 * back as a Result or Status with a Turkish message for the user.
 */
#include "printerscale.h"

#include "length.h"
#include "safetext.h"
#include "turkishnumber.h"

#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include <cmath>

namespace printing {

namespace {

// Factors are kept to four decimals (a hundredth of a millimetre on a 10 cm ruler), divided
// last so that a typed 1.01 is the double 1.01 again.
constexpr double kKeptStep = 1e-4;

// For example 1.010101 becomes 10101 / 10000 = 1.0101. The 1e4 must stay the inverse of kKeptStep,
// which the comparisons below use.
double kept(double factor) { return std::round(factor * 1e4) / 1e4; }

// Half a kept step of slack at both ends lets through a factor that misses a limit only by digits
// kept() rounds away.
bool inRange(double factor)
{
    return std::isfinite(factor) && factor >= Correction::kMin - kKeptStep / 2 && factor <= Correction::kMax + kKeptStep / 2;
}

QString rangeText()
{
    return QStringLiteral("%1 ile %2").arg(turkish::number(Correction::kMin), turkish::number(Correction::kMax));
}

// All three parts go into one arg() call: a queue "Ofis/A4" is encoded as "Ofis%2FA4", and in a
// chain of calls its "%2" would be taken for a placeholder. clear() builds the same path without
// the axis, so both must encode alike.
QString queueKey(const QString &queue, const char *axis)
{
    // Percent-encoded, so that no character of a queue's name opens a settings group.
    return QStringLiteral("%1/%2/%3")
        .arg(QLatin1String(PrinterScales::kGroup), QString::fromLatin1(QUrl::toPercentEncoding(queue)),
             QLatin1String(axis));
}

// The factor is the ruler's nominal length divided by the measured one: a 100 mm line that came
// out as 99 mm gives 1.0101.
Result<double> measuredFactor(const QString &text, const QString &ruler)
{
    // The factors' range as measured lengths: a ruler printed shorter needs a larger factor.
    const double shortest = Correction::kRulerMm / Correction::kMax;
    const double longest = Correction::kRulerMm / Correction::kMin;
    const Result<double> mm = length::parseMm(text.trimmed());
    if (!mm)
        return fail(QStringLiteral("%1 çizginin uzunluğu okunamadı: %2").arg(ruler, mm.error()));
    // Written as a negated "in range" so that a NaN is refused too. The limits in the message are
    // rounded inwards: a lower limit of 90.909 is given as 91, since 90.9 would be refused.
    if (!(*mm >= shortest - 0.005 && *mm <= longest + 0.005))
        return fail(QStringLiteral("%1 çizgi %2 mm ölçülmüş; %3 ile %4 mm arasında olmalı. Cetvelin "
                                   "10 cm'lik çizgiyi ölçtüğünü denetleyin.")
                        .arg(ruler, turkish::number(*mm, 2), turkish::number(std::ceil(shortest * 10) / 10, 1),
                             turkish::number(std::floor(longest * 10) / 10, 1)));
    return kept(Correction::kRulerMm / *mm);
}

Result<double> factorOf(const QString &text)
{
    bool ok = false;
    const QString plain = text.trimmed();
    // Only digits and one decimal sign: no sign, exponent or spaces inside.
    static const QRegularExpression number(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
    const double value = number.match(plain).hasMatch() ? QString(plain).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0.0;
    if (!ok)
        return fail(QStringLiteral("%1 bir ölçek çarpanı değil.").arg(safetext::quoted(plain)));
    return value;
}

} // namespace

// Less than half a kept step from 1 is what rounding would turn into exactly 1: 1.00004 counts as
// no correction, 1.0001 does not.
bool Correction::isNone() const
{
    return std::abs(x - 1.0) < kKeptStep / 2 && std::abs(y - 1.0) < kKeptStep / 2;
}

// The pair is given for an upright sheet. On a sheet wider than it is high the two change places,
// so 1.01 × 0.99 becomes 0.99 × 1.01; a square sheet keeps them.
Correction Correction::forSheet(const PaperSettings &sheet) const
{
    if (sheet.PaperWidth > sheet.PaperHeight)
        return {y, x};
    return *this;
}

// The first % of each pair stays as text and the second belongs to the placeholder, so 1.015 shows
// as 101.5 with the sign in front, as Turkish writes it.
QString Correction::percentText() const
{
    return QStringLiteral("%%1 × %%2").arg(turkish::number(x * 100, 1), turkish::number(y * 100, 1));
}

Result<Correction> Correction::checked(double x, double y)
{
    for (const double factor : {x, y})
        if (!inRange(factor))
            return fail(QStringLiteral("Ölçek çarpanı %1 arasında olmalı: %2.")
                            .arg(rangeText(), std::isfinite(factor) ? turkish::number(factor, 4) : QStringLiteral("?")));
    return Correction{kept(x), kept(y)};
}

Result<Correction> Correction::fromMeasured(const QString &across, const QString &down)
{
    const Result<double> x = measuredFactor(across, QStringLiteral("Yatay"));
    if (!x)
        return fail(x.error());
    const Result<double> y = measuredFactor(down, QStringLiteral("Dikey"));
    if (!y)
        return fail(y.error());
    return checked(*x, *y);
}

Result<Correction> Correction::fromFactors(const QString &text)
{
    // "1.01,0.99" splits at its comma; with decimal commas the two are split by a semicolon.
    const QChar separator = text.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QStringList parts = text.split(separator);
    // Decimal commas without a semicolon, as in "1,01,0,99", fall into four parts and are refused
    // rather than guessed at.
    if (parts.size() != 2)
        return fail(QStringLiteral("Ölçek iki çarpan olarak verilmeli, yatay ve dikey: \"1.01,0.99\" ya da "
                                   "\"1,01;0,99\" (verilen: %1).")
                        .arg(safetext::quoted(text)));
    const Result<double> x = factorOf(parts[0]);
    if (!x)
        return fail(x.error());
    const Result<double> y = factorOf(parts[1]);
    if (!y)
        return fail(y.error());
    return checked(*x, *y);
}

PrinterScales::PrinterScales()
    // The same names as the preview's settings: one file for the program and the command.
    : m_own(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("noktavan"),
                                        QStringLiteral("noktavan")))
    , m_settings(m_own.get())
{
}

// The settings are only borrowed here and must outlive this object; m_own stays empty.
PrinterScales::PrinterScales(QSettings &settings) : m_settings(&settings) {}

PrinterScales::~PrinterScales() = default;

// Never fails: an empty queue name, a missing axis or a value that checked() refuses all give the
// default Correction. One valid axis alone is not used.
Correction PrinterScales::correction(const QString &queue) const
{
    if (queue.isEmpty())
        return {};
    bool okX = false, okY = false;
    const double x = m_settings->value(queueKey(queue, "x")).toDouble(&okX);
    const double y = m_settings->value(queueKey(queue, "y")).toDouble(&okY);
    if (!okX || !okY)
        return {};
    const Result<Correction> correction = Correction::checked(x, y);
    return correction ? *correction : Correction{};
}

Status PrinterScales::setCorrection(const QString &queue, const Correction &correction)
{
    if (queue.isEmpty())
        return fail(QStringLiteral("Ölçek ayarı için bir yazıcı seçin."));
    const Result<Correction> valid = Correction::checked(correction.x, correction.y);
    if (!valid)
        return fail(valid.error());
    // No correction is kept as no entry at all, so factors of 1 remove what was stored.
    if (valid->isNone())
        return clear(queue);
    // Read before they are overwritten. An invalid QVariant means that the key did not exist, and
    // restore() then removes it instead of writing an empty value.
    const QVariant oldX = m_settings->value(queueKey(queue, "x")), oldY = m_settings->value(queueKey(queue, "y"));
    m_settings->setValue(queueKey(queue, "x"), valid->x);
    m_settings->setValue(queueKey(queue, "y"), valid->y);
    if (Status synced = sync(); !synced) {
        // Not kept: this run goes on with what the file still says.
        const auto restore = [this](const QString &key, const QVariant &old) {
            if (old.isValid())
                m_settings->setValue(key, old);
            else
                m_settings->remove(key);
        };
        restore(queueKey(queue, "x"), oldX);
        restore(queueKey(queue, "y"), oldY);
        return synced;
    }
    return {};
}

Status PrinterScales::clear(const QString &queue)
{
    if (queue.isEmpty())
        return fail(QStringLiteral("Ölçek ayarı için bir yazıcı seçin."));
    // Removing the queue's group takes both of its axis keys with it.
    m_settings->remove(QStringLiteral("%1/%2").arg(QLatin1String(kGroup),
                                                   QString::fromLatin1(QUrl::toPercentEncoding(queue))));
    return sync();
}

// setValue() and remove() report no failure themselves; only after sync() does status() tell
// whether the file could be written.
Status PrinterScales::sync()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return fail(QStringLiteral("Ölçek ayarı kaydedilemedi: ayar dosyasına yazılamıyor (%1).")
                        .arg(safetext::quoted(m_settings->fileName())));
    return {};
}

} // namespace printing
