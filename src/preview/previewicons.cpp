#include "previewicons.h"

#include <QCoreApplication>
#include <QHash>

namespace {
QHash<QString, QIcon> &icons()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

void dropIcons() { icons().clear(); }
} // namespace

QIcon previewIcon(const QString &name)
{
    // Qt's SVG icon engine keeps what it renders in QPixmapCache under a key of its own per icon
    // object: a new QIcon for every preview shown would add new pixmaps to the cache each time, up
    // to its 10 MiB limit, and keep them there.
    QHash<QString, QIcon> &cache = icons();
    if (const auto it = cache.constFind(name); it != cache.cend())
        return *it;
    // Dropped with the application object, before the icon engine's plugin goes away.
    if (cache.isEmpty())
        qAddPostRoutine(dropIcons);
    return *cache.insert(name, QIcon(QStringLiteral(":/preview/icons/%1.svg").arg(name)));
}
