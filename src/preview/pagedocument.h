#pragma once

#include "papersettings.h"
#include "report.h"
#include "result.h"
#include "shownpages.h"

#include <QFlags>
#include <QObject>
#include <QPointF>
#include <QUndoStack>

#include <vector>

/// What the user has selected on the pages: one page for now.
struct PageSelection
{
    int page = -1;   ///< index; -1 for none
    friend bool operator==(const PageSelection &, const PageSelection &) = default;
};

/// What lies at one point of a page's sheet.
struct PageHit
{
    int layer = -1;                      ///< the last drawn grid layer whose region holds the point; -1 for none
    std::vector<std::size_t> objects;    ///< objects whose box holds it, as objectAt indices, topmost first
    friend bool operator==(const PageHit &, const PageHit &) = default;
};

/// The pages the preview shows and edits: the one place they change. Every edit the user may take
/// back goes on the undo stack; the stack's clean state is "saved". The view and the form follow
/// the change signals. Wraps the report's prepared pages, so the report holds what is shown.
class PageDocument : public QObject
{
    Q_OBJECT
public:
    /// What an edit changed; the question before unsaved pages go names these.
    enum class Edit {
        Grid = 0x1,        ///< "Kâğıt ayarları" put a grid page of other settings in place of a page
        Paper = 0x2,       ///< page setup laid the pages on other paper
        Worksheet = 0x4,   ///< "Çalışma kâğıdı" put a worksheet's sheets in place of the pages
        Drawing = 0x8,     ///< shapes drawn, removed, moved or relabelled on a grid layer
    };
    Q_DECLARE_FLAGS(Edits, Edit)

    /// pages: the storage shown and edited, not owned; it must outlive the document and change
    /// only through it.
    explicit PageDocument(std::vector<PreparedPage> &pages, ShownPages shown = ShownPages(), QObject *parent = nullptr);
    ~PageDocument() override;

    const std::vector<PreparedPage> &pages() const { return m_pages; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    /// The page at index, which must lie below pageCount().
    const PreparedPage &page(int index) const { return m_pages.at(std::size_t(index)); }
    /// Their name and the names offered for files.
    const ShownPages &shownPages() const { return m_shown; }

    /// New pages (prepared, opened from a file or recovered): no history, and saved unless
    /// `saved` is false (pages recovered after a crash are kept in no file). The selection goes
    /// to the first page.
    void reset(std::vector<PreparedPage> pages, ShownPages shown, bool saved = true);

    /// Every page replaced, one step to undo; `shown` names them after the edit. False, and no
    /// step, when the pages are the same (the name is still taken).
    bool replaceAll(std::vector<PreparedPage> pages, Edit edit, const ShownPages &shown, int selectPage = 0);
    /// One page replaced, one step to undo; index below pageCount(). False, and no step, when it
    /// is the same (the name is still taken).
    bool replacePage(int index, PreparedPage page, Edit edit, const ShownPages &shown);
    /// A grid layer's shapes replaced and their objects built anew on its lattice, one step to
    /// undo named `text` ("Nokta ekle"); page and layer valid indices. False, and no step, when
    /// they are the same.
    bool replaceShapes(int page, int layer, std::vector<Shape> shapes, const QString &text);
    /// A layer added on top of the page's layers with its shapes built (the first drawing on a
    /// template's dots), one drawing step to undo named `text`; page a valid index.
    bool addLayer(int page, GridLayer layer, const QString &text);
    /// Page setup: every page laid on the paper (gridpages::withPaper), one step to undo. False
    /// when nothing changes; a refusal changes nothing and says why.
    Result<bool> changePaper(const papersettings::PaperChoice &choice);

    QUndoStack *undoStack() { return &m_undo; }
    const QUndoStack *undoStack() const { return &m_undo; }
    /// Whether the pages hold changes no file keeps: the undo stack is away from its clean state.
    bool isModified() const { return !m_undo.isClean(); }
    /// What the unsaved steps changed: those between the saved state and now (all steps when the
    /// saved state can no longer be reached).
    Edits unsavedEdits() const;
    /// The pages were saved to this file: named after it, nothing unsaved.
    void markSaved(const QString &path);
    /// The pages were exported (PDF, PNG, SVG): a file keeps how they look; the name stays.
    void markExported();

    PageSelection selection() const { return m_selection; }
    /// Kept within the pages (-1 without pages); ignored while the pages themselves change.
    void setSelection(PageSelection selection);

    /// What lies at a point of a page's sheet (mm from the sheet's corner); index below pageCount().
    PageHit hitAt(int page, QPointF sheetMm) const;

signals:
    /// Every page may have changed, their number too.
    void pagesReset();
    /// One page changed in place (its paper too, perhaps).
    void pageChanged(int index);
    void selectionChanged(PageSelection selection);
    /// The name of the pages changed.
    void shownPagesChanged();
    /// isModified() changed.
    void modifiedChanged(bool modified);

private:
    friend class PagesCommand;
    /// Puts pages in place of the pages from `first`, count pages (all: -1); used by the commands.
    void put(std::vector<PreparedPage> pages, int first, const ShownPages &shown, PageSelection selection);

    std::vector<PreparedPage> &m_pages;
    ShownPages m_shown;
    PageSelection m_selection;
    bool m_changing = false;   ///< the pages are being put in place: the selection is the edit's
    QUndoStack m_undo;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageDocument::Edits)
