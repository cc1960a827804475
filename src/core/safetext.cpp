/*
 * Rewrites control and direction-changing characters as visible escapes before outside text goes
 * into a message. The three functions that return text all run through escape(), and hasControl()
 * applies the same two character tests, so what it reports is exactly what escaped() would
 * rewrite. A range added to control() or bidiControl() therefore changes all of them at once.
 */
#include "safetext.h"

#include <algorithm>

namespace safetext {

namespace {

// The bidirectional embeddings, overrides and isolates, and the line and paragraph separators
// (a dialog breaks its line there).
bool bidiControl(char16_t c)
{
    return (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool control(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

QString escape(const QString &text, bool keepLineBreaks)
{
    const auto needsEscape = [keepLineBreaks](char16_t c) {
        // Only the newline is exempt: with keepLineBreaks a carriage return still becomes "\x0d"
        // and a tab "\x09".
        return (control(c) && !(keepLineBreaks && c == u'\n')) || bidiControl(c);
    };
    if (std::none_of(text.begin(), text.end(), [&](QChar c) { return needsEscape(c.unicode()); }))
        return text;
    QString result;
    result.reserve(text.size() + 16);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (!needsEscape(c))
            result.append(qc);
        else if (control(c))
            result.append(QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0')));
        else
            result.append(QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
    }
    return result;
}

} // namespace

QString escaped(const QString &text)
{
    return escape(text, false);
}

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return control(c.unicode()) || bidiControl(c.unicode()); });
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + escaped(text) + QLatin1Char('"');
}

QString printable(const QString &message)
{
    return escape(message, true);
}

} // namespace safetext
