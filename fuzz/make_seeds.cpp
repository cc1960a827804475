// Writes the five templates as prepared-page files: whole, and cut down to a few objects of each
// kind, which are the fuzzer's seeds (the whole ones are close to 1 MB, too slow to mutate).
#include "grid.h"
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
    // Whole in both: a page with a Grid opens only with the objects its Grid builds (40 KB here).
    const QString name = QStringLiteral("/grid-ucgen.noktavan");
    if (!write(seedDir + name, gridPage.value()) || !write(wholeDir + name, gridPage.value()))
        return 1;
    return 0;
}
