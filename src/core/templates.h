#pragma once

#include "gridlattice.h"
#include "report.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <span>

/// The five built-in dot-paper templates.
namespace templates {

struct TemplateInfo
{
    const char *id;          ///< command-line id, e.g. "kare"
    const char *component;   ///< report component name, e.g. "frxReport1"
    const char *captionUtf8; ///< the choice's caption in the main window, e.g. "Kare"

    QString caption() const { return QString::fromUtf8(captionUtf8); }
};

/// The templates in component order (frxReport1 .. frxReport5).
std::span<const TemplateInfo> all();

/// The template with this id, component name or caption, compared by nameKey (any letter case,
/// Turkish letters or their plain Latin ones: "İzometrik", "IZOMETRIK", "boş"); nullptr if none.
const TemplateInfo *find(const QString &name);

/// A name folded for comparison: Turkish and accented letters to plain Latin (İ, I, ı -> i;
/// ş -> s; ğ -> g; â -> a, ...), lower case, runs of white space as one space, trimmed.
QString nameKey(const QString &name);

/// The template's page with all its objects, by component name; an empty page for unknown names.
TfrxReportPage buildPage(const QString &component);

/// The lattice of a dot template's own dots (their centres), in sheet mm for a page whose
/// top-left margin corner lies at pageOriginMm, by id ("kare"); its origin point the axes'
/// crossing, or the dot nearest the dots' centre. None for the blank page and unknown ids.
std::optional<grid::Lattice> lattice(const QString &id, QPointF pageOriginMm);

/// The dot template whose objects the page holds, exactly as prepared (on any paper and margins);
/// nullptr for any other page.
const TemplateInfo *templateOf(const PreparedPage &page);

/// A report component holding the template, named after the component (objectName).
TfrxReport *createReport(const QString &component, QObject *parent = nullptr);

} // namespace templates
