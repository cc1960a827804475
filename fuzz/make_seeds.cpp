// Writes the five templates as prepared-page files: whole, and cut down to a few objects of each
// kind, which are the fuzzer's seeds (the whole ones are close to 1 MB, too slow to mutate).
#include "grid.h"
#include "gridlayers.h"
#include "preparedfile.h"
#include "templates.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>

#include <cstdio>

namespace {

bool write(const QString &path, const PreparedPage &page)
{
    QFile file(path);
    const QByteArray json = preparedfile::toJson({page});
    if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.flush())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// Two objects of each look: class, size, frame and colours.
PreparedPage sampled(const PreparedPage &page)
{
    PreparedPage sample = page;
    sample.Objects.clear();
    QHash<QString, int> seen;
    for (const PageObject &object : page.Objects) {
        const ViewBase &v = viewOf(object);
        const QString look = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                 .arg(className(object))
                                 .arg(v.Width)
                                 .arg(v.Height)
                                 .arg(int(v.Frame.Typ.toInt()))
                                 .arg(toName(v.Frame.Style), v.Frame.Color.name(), v.Color.name());
        if (++seen[look] <= 2)
            sample.Objects.push_back(object);
    }
    return sample;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED_DIR WHOLE_DIR\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString seedDir = QString::fromLocal8Bit(argv[1]);
    const QString wholeDir = QString::fromLocal8Bit(argv[2]);
    for (const templates::TemplateInfo &info : templates::all()) {
        const PreparedPage page = preparePage(templates::buildPage(QString::fromLatin1(info.component)));
        const QString name = QStringLiteral("/template-%1.noktavan").arg(QString::fromLatin1(info.id));
        if (!write(seedDir + name, sampled(page)) || !write(wholeDir + name, page))
            return 1;
    }
    // A generated page with its grid description: rising diagonals, axes, numbers and the ruler.
    grid::Description description;
    description.kind = grid::Kind::TriangleLines;
    description.pitchMm = 25;
    description.paperSize = paper::kA5;
    description.landscape = true;
    description.color = grid::kGrey;
    description.majorEvery = 2;
    description.axes = description.numbers = description.ruler = true;
    const Result<PreparedPage> gridPage = grid::buildPage(description);
    if (!gridPage) {
        std::fprintf(stderr, "%s\n", qPrintable(gridPage.error()));
        return 1;
    }
    // Whole in both: a layer's objects are not stored, only its grid and region.
    const QString name = QStringLiteral("/grid-ucgen.noktavan");
    if (!write(seedDir + name, gridPage.value()) || !write(wholeDir + name, gridPage.value()))
        return 1;
    // Several layers over one sheet, Ids out of order, under a text, on the page's own margins.
    PreparedPage layered = gridPage.value();
    layered.LeftMargin = 4;
    layered.TopMargin = 7.5;
    layered.Bin = 3;
    grid::Description dots;
    dots.kind = grid::Kind::Isometric;
    dots.pitchMm = 20;
    dots.paperSize = paper::kA5;
    dots.landscape = true;
    dots.marginMm = 30;
    layered.Layers.clear();
    for (const auto &[id, layerGrid] : {std::pair{9u, description}, std::pair{2u, dots}}) {
        GridLayer layer;
        layer.Id = id;
        layer.Grid = layerGrid;
        layer.RegionMm = gridlayers::wholeSheet(layerGrid);
        Result<GridLayer> built = gridlayers::rebuilt(layer, layered);
        if (!built) {
            std::fprintf(stderr, "%s\n", qPrintable(built.error()));
            return 1;
        }
        layered.Layers.push_back(std::move(built).value());
    }
    TfrxMemoView title;
    title.Name = QStringLiteral("Memo1");
    title.Width = 400;
    title.Height = 20;
    title.Memo = QStringLiteral("Ad Soyad: ______  Sınıf: ____");
    layered.Objects = {title};
    const QString layers = QStringLiteral("/grid-layers.noktavan");
    if (!write(seedDir + layers, layered) || !write(wholeDir + layers, layered))
        return 1;

    // Drawings on both lattices: every kind of shape, every setting used somewhere.
    for (GridLayer &layer : layered.Layers) {
        const bool triangular = grid::isTriangular(layer.Grid.kind);
        const int odd = triangular ? 1 : 2;
        std::vector<Shape> drawn(5);
        drawn[0].Points = {{0, 0}};
        drawn[0].Text = QStringLiteral("A");
        drawn[1].Kind = shapes::Kind::Segment;
        drawn[1].Points = {{0, 0}, {odd, 1}};
        drawn[1].Arrow = true;
        drawn[1].Weight = shapes::Weight::Thick;
        drawn[2].Kind = shapes::Kind::Polygon;
        drawn[2].Points = {{-2, 0}, {2, 0}, {odd, triangular ? 1 : 2}};
        drawn[2].Filled = true;
        drawn[2].Dashed = true;
        drawn[2].Colour = shapes::Colour::Green;
        drawn[2].Answer = true;
        drawn[3].Kind = shapes::Kind::Text;
        drawn[3].Points = {{2, 0}};
        drawn[3].Text = QStringLiteral("Alan?");
        drawn[4].Kind = shapes::Kind::Pen;
        drawn[4].PenPoints = {{0.5, 0.25}, {1.75, -1.5}};
        drawn[4].Colour = shapes::Colour::Blue;
        layer.Shapes = std::move(drawn);
        gridlayers::buildShapes(layer, layered);
    }
    const QString shapes = QStringLiteral("/grid-layers-shapes.noktavan");
    if (!write(seedDir + shapes, layered) || !write(wholeDir + shapes, layered))
        return 1;
    return 0;
}
