#pragma once

#include <QFlags>
#include <QString>

/// What the preview knows of the pages it shows besides the pages themselves: what they are
/// called (the window's title, the name offered when saving, exporting and printing) and whether
/// they hold changes of the user's that no file keeps yet. No widgets: the form says what
/// happened and asks what to show, and whether closing or replacing the pages must ask first.
class ShownPages
{
public:
    /// What the user changed on the shown pages. Every change counts the same for
    /// needsSaving(); the kinds only let the question say what would be lost.
    enum class Change {
        Grid = 0x1,    ///< "Kâğıt ayarları" put a grid page of other settings in place of a page
        Paper = 0x2,   ///< page setup laid the pages on other paper
        Worksheet = 0x4,   ///< "Çalışma kâğıdı" put a worksheet's sheets in place of the pages
    };
    Q_DECLARE_FLAGS(Changes, Change)

    /// Pages prepared from a built-in template of this caption (empty: not a known template):
    /// nothing of the user's yet.
    explicit ShownPages(const QString &templateCaption = {});

    /// The pages were opened from this file, or saved to it: named after the file, nothing unsaved.
    void keptIn(const QString &path);
    /// The pages were exported (PDF, PNG, SVG): a file keeps how they look; the name stays.
    void exported();
    /// The user changed the pages.
    void changed(Change change);
    /// "Kâğıt ayarları" made the shown page a grid page of this title, among pageCount pages.
    /// The pages take the grid's title, unless they are several pages of a file, which keep the
    /// file's name.
    void gridChosen(const QString &gridTitle, int pageCount);

    /// The one rule closing the preview and replacing its pages go by: they ask first when the
    /// user changed the pages since they were shown from the template, opened, saved or exported.
    bool needsSaving() const { return m_unsaved != Changes(); }
    Changes unsavedChanges() const { return m_unsaved; }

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
    Changes m_unsaved;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ShownPages::Changes)
