/*
 * Keeps two forms of the name of the shown pages, one for display and one without a file
 * extension, and cleans them only when they are read. The display name is escaped, while the
 * suggested file name has unsuitable characters replaced or dropped.
 */
#include "shownpages.h"

#include "safetext.h"

#include <QFileInfo>

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
           || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

ShownPages::ShownPages(const QString &templateCaption)
    : m_name(templateCaption)
    , m_baseName(templateCaption)
{
}

void ShownPages::keptIn(const QString &path)
{
    const QFileInfo info(path);
    m_name = info.fileName();
    m_baseName = info.completeBaseName();
    m_fromFile = true;
}

void ShownPages::gridChosen(const QString &gridTitle, int pageCount)
{
    // A single page from a file does take the grid's title, and from then on no longer counts as
    // coming from the file.
    if (m_fromFile && pageCount > 1)
        return;
    m_name = m_baseName = gridTitle;
    m_fromFile = false;
}

QString ShownPages::name() const
{
    return safetext::escaped(m_name);
}

QString ShownPages::title() const
{
    return m_name.isEmpty() ? QStringLiteral("Önizleme") : QStringLiteral("Önizleme – %1").arg(name());
}

QString ShownPages::suggestedBaseName() const
{
    constexpr qsizetype kMaxLength = 120;
    QString safe;
    safe.reserve(m_baseName.size());
    for (const QChar c : m_baseName) {
        if (c == QLatin1Char('/'))
            safe += QLatin1Char('-');
        else if (c.category() == QChar::Other_Format)
            continue;   // invisible: bidirectional overrides could disguise the extension
        else if (isControl(c))
            safe += QLatin1Char(' ');
        else
            safe += c;
    }
    // Joins the runs of spaces the loop may have produced and trims the ends, so a dot behind
    // leading spaces is found next.
    safe = safe.simplified();
    // A leading dot would hide the file.
    while (safe.startsWith(QLatin1Char('.')))
        safe = safe.mid(1).trimmed();
    // The limit counts UTF-16 units. If the 120th is the first half of a surrogate pair, the cut
    // falls one earlier so that no half character remains.
    if (safe.size() > kMaxLength)
        safe.truncate(safe.at(kMaxLength - 1).isHighSurrogate() ? kMaxLength - 1 : kMaxLength);
    // The cut can land just after a space, hence the second trim.
    return safe.isEmpty() ? QStringLiteral("sayfalar") : safe.trimmed();
}
