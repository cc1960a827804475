#pragma once

// Pages with grid layers in the tests: the layers' objects laid flat among the page's own, and
// the file format of version 1, which held one "Grid" beside the page's objects.

#include "gridlayers.h"
#include "preparedfile.h"
#include "report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

/// A grid of this kind and pitch (mm) on the paper, without axes or numbers; the kind's own
/// settings (a logarithmic grid's decades) as a new grid of it starts.
inline grid::Description plainGrid(grid::Kind kind, double pitchMm = 10, int paperSize = paper::kA4)
{
    grid::Description d = grid::defaultsFor(kind);
    d.pitchMm = pitchMm;
    d.paperSize = paperSize;
    d.axes = false;
    d.numbers = false;
    return d;
}

/// A page of the grid's paper with one layer of it over the whole sheet (id 1), holding the shapes.
inline PreparedPage oneGridPage(const grid::Description &d, std::vector<Shape> drawn = {})
{
    PreparedPage page;
    static_cast<PaperSettings &>(page) = gridlayers::paperOf(d);
    GridLayer layer;
    layer.Id = 1;
    layer.Grid = d;
    layer.RegionMm = gridlayers::wholeSheet(d);
    layer.Shapes = std::move(drawn);
    Result<GridLayer> built = gridlayers::rebuilt(layer, page);
    if (!built)
        qFatal("layer not built: %s", qPrintable(built.error()));
    page.Layers.push_back(std::move(built).value());
    return page;
}

/// The page with its layers' objects in front of its own, in drawing order, and no layers.
inline PreparedPage flat(PreparedPage page)
{
    std::vector<PageObject> objects;
    objects.reserve(objectCount(page));
    for (const GridLayer &layer : page.Layers)
        objects.insert(objects.end(), layer.Objects.begin(), layer.Objects.end());
    objects.insert(objects.end(), page.Objects.begin(), page.Objects.end());
    page.Objects = std::move(objects);
    page.Layers.clear();
    return page;
}

/// The file a version 1 program wrote for these pages: every object on the page itself and the
/// first layer's grid (if any) as the page's "Grid".
inline QJsonObject versionOneRoot(const std::vector<PreparedPage> &pages)
{
    std::vector<PreparedPage> flattened;
    for (const PreparedPage &page : pages)
        flattened.push_back(flat(page));
    QJsonObject root = QJsonDocument::fromJson(preparedfile::toJson(flattened)).object();
    const QJsonArray layered =
        QJsonDocument::fromJson(preparedfile::toJson(pages)).object().value(QStringLiteral("pages")).toArray();
    QJsonArray array = root.value(QStringLiteral("pages")).toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonArray layers = layered.at(i).toObject().value(QStringLiteral("Layers")).toArray();
        if (layers.isEmpty())
            continue;
        QJsonObject page = array.at(i).toObject();
        page.insert(QStringLiteral("Grid"), layers.at(0).toObject().value(QStringLiteral("Grid")));
        array.replace(i, page);
    }
    root.insert(QStringLiteral("pages"), array);
    root.insert(QStringLiteral("version"), 1);
    return root;
}

inline QByteArray versionOneFile(const std::vector<PreparedPage> &pages)
{
    return QJsonDocument(versionOneRoot(pages)).toJson(QJsonDocument::Compact);
}
