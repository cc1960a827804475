#include "fontmatch.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

namespace {

// Font files that ship outside fontconfig's folders: Wine's fonts (package fonts-wine) include
// an MS Sans Serif with bitmap strikes for 13, 16 and 20 pixel cells. (Wine's Tahoma is left
// out: it gives the dotted capital I the plain I's advance but half its width, which leaves a
// gap after it, "İ zometrik".)
const QHash<QString, QString> &knownFontFiles()
{
    static const QHash<QString, QString> files{
        {QStringLiteral("MS Sans Serif"), QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf")},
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
        QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"),
        QStringLiteral("Tahoma"),
        QStringLiteral("Nimbus Sans"),
        QStringLiteral("FreeSans"),
        QStringLiteral("DejaVu Sans"),
        QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("Liberation Sans Narrow"),
        QStringLiteral("Nimbus Sans Narrow"),
    };
}

bool drawableAt(const QString &family, qreal devicePixelRatio)
{
    return qFuzzyCompare(devicePixelRatio, 1.0) || QFontDatabase::isSmoothlyScalable(family);
}

QFont matchStoredFont(const QString &family, int pixelSize, qreal devicePixelRatio,
                      const QString &sample, const std::function<bool(const QFont &)> &fits)
{
    const bool storedInstalled = installed(family);
    if (storedInstalled && drawableAt(family, devicePixelRatio))
        return fontOf(family, pixelSize);
    // The width the stored face gives the sample, where there is one to match.
    const qreal storedWidth = storedInstalled && !sample.isEmpty()
                                  ? QFontMetricsF(fontOf(family, pixelSize)).horizontalAdvance(sample)
                                  : 0;
    QFont nearest;
    bool haveNearest = false;
    for (const QString &standIn : sansStandIns()) {
        if (standIn == family || !installed(standIn) || !drawableAt(standIn, devicePixelRatio))
            continue;
        QFont font = fontOf(standIn, pixelSize);
        if (const qreal width = QFontMetricsF(font).horizontalAdvance(sample); storedWidth > 0 && width > 0)
            font.setStretch(qBound(50, qRound(100 * storedWidth / width), 200));
        if (fits(font))
            return font;
        if (!haveNearest) {
            nearest = font;
            haveNearest = true;
        }
    }
    return haveNearest ? nearest : fontOf(family, pixelSize);
}
