/*
 * Turns a glyph name into a pixmap built from the XPM arrays below; names are compared exactly,
 * case included.
 */
#include "glyphs.h"

// The XPM sources are C arrays themselves.
#include "goster.xpm"
#include "hakkinda.xpm"
#include "kapat.xpm"

QPixmap storedGlyph(const QString &name)
{
    if (name == QLatin1String("kapat"))
        return QPixmap(kapat_xpm);
    if (name == QLatin1String("hakkinda"))
        return QPixmap(hakkinda_xpm);
    if (name == QLatin1String("goster"))
        return QPixmap(goster_xpm);
    return {};
}
