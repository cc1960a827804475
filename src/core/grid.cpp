#include "grid.h"

namespace grid {

// Placeholder bodies: the generator is being written.

QString kindId(Kind kind)
{
    switch (kind) {
    case Kind::Square: return QStringLiteral("kare");
    case Kind::Isometric: return QStringLiteral("izometrik");
    case Kind::SquareLines: return QStringLiteral("kareli");
    case Kind::TriangleLines: return QStringLiteral("ucgen");
    }
    return {};
}

std::optional<Kind> kindFromId(const QString &id)
{
    for (Kind kind : {Kind::Square, Kind::Isometric, Kind::SquareLines, Kind::TriangleLines})
        if (id.compare(kindId(kind), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

QString kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Square: return QStringLiteral("Kare noktalar");
    case Kind::Isometric: return QStringLiteral("İzometrik noktalar");
    case Kind::SquareLines: return QStringLiteral("Kareli");
    case Kind::TriangleLines: return QStringLiteral("Üçgen çizgiler");
    }
    return {};
}

bool isDots(Kind kind)
{
    return kind == Kind::Square || kind == Kind::Isometric;
}

QSizeF sheetSize(const Spec &spec)
{
    QSizeF size = spec.paperSize == paper::kCustom ? spec.customSizeMm : paper::portraitSize(spec.paperSize);
    return spec.landscape ? size.transposed() : size;
}

Status validate(const Spec &, Field *)
{
    return fail(QStringLiteral("Izgara üretici henüz yok."));
}

Result<PreparedPage> buildPage(const Spec &spec)
{
    if (Status status = validate(spec); !status)
        return fail(status.error());
    return PreparedPage{};
}

Spec describe(const PreparedPage &page)
{
    return page.Grid.value_or(Spec{});
}

Spec refitted(Spec spec, const PaperSettings &)
{
    return spec;
}

} // namespace grid
