#pragma once

#include <QString>

/// What the pages the preview shows are called: the window's title, the name offered when
/// saving, exporting and printing. A value kept by the page document (PageDocument), which also
/// knows whether the pages hold unsaved changes; no widgets.
class ShownPages
{
public:
    /// Pages prepared from a built-in template of this caption (empty: not a known template).
    explicit ShownPages(const QString &templateCaption = {});

    /// The pages were opened from this file, or saved to it: named after the file.
    void keptIn(const QString &path);
    /// "Kâğıt ayarları" made the shown page a grid page of this title, among pageCount pages.
    /// The pages take the grid's title, unless they are several pages of a file, which keep the
    /// file's name.
    void gridChosen(const QString &gridTitle, int pageCount);

    /// The name for people: the template's caption, the grid's title or the file's name with its
    /// extension; control characters shown escaped ("\x1b"). Empty for pages of no template.
    QString name() const;
    /// "Önizleme – Kareli 5 mm"; just "Önizleme" without a name.
    QString title() const;
    /// The name offered for a file made of the pages, without extension: the file's own name
    /// without its extension, or the template's caption or the grid's title; safe as a file name
    /// (no '/', no control or format characters, no leading dot, at most 120 characters);
    /// "sayfalar" when nothing is left.
    QString suggestedBaseName() const;

private:
    QString m_name;        ///< as given: a caption, a grid's title or a file's name
    QString m_baseName;    ///< m_name without a file's extension
    bool m_fromFile = false;

    friend bool operator==(const ShownPages &, const ShownPages &) = default;
};
