#include "fontmatch.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace {

// Font files that ship outside fontconfig's folders: Wine's fonts (package fonts-wine) include
// an MS Sans Serif with bitmap strikes for 13, 16 and 20 pixel cells, and a Tahoma.
const QHash<QString, QString> &knownFontFiles()
{
    static const QHash<QString, QString> files{
        {QStringLiteral("MS Sans Serif"), QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf")},
        {QStringLiteral("Tahoma"), QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")},
    };
    return files;
}

bool installed(const QString &family)
{
    if (QFontDatabase::hasFamily(family))
        return true;
    const QString file = knownFontFiles().value(family);
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    return QFontDatabase::addApplicationFont(file) >= 0 && QFontDatabase::hasFamily(family);
}

QFont fontOf(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QStringList sansStandIns()
{
    return {
        QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Tahoma"),
        QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"),
        QStringLiteral("Nimbus Sans"),
        QStringLiteral("FreeSans"),
        QStringLiteral("DejaVu Sans"),
        QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("Liberation Sans Narrow"),
        QStringLiteral("Nimbus Sans Narrow"),
    };
}

QFont matchStoredFont(const QString &family, int pixelSize,
                      const std::function<bool(const QFont &)> &fits)
{
    if (installed(family))
        return fontOf(family, pixelSize);
    QFont nearest;
    bool haveNearest = false;
    for (const QString &standIn : sansStandIns()) {
        if (!installed(standIn))
            continue;
        const QFont font = fontOf(standIn, pixelSize);
        if (fits(font))
            return font;
        if (!haveNearest) {
            nearest = font;
            haveNearest = true;
        }
    }
    return haveNearest ? nearest : fontOf(family, pixelSize);
}
