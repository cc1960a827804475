/*
 * Keeps the edited pages and their undo history in step. An edit builds copies of the pages as
 * they were and as they become and pushes them as a PagesCommand; QUndoStack::push() runs redo()
 * at once, so the edit, and later undo and redo, reach the pages through put(). reset() goes round
 * the stack and starts a new history. The stack's clean index stands for the saved state, and both
 * isModified() and unsavedEdits() are read from it. While listeners hear that pages were replaced,
 * m_changing makes setSelection() deaf.
 */
#include "pagedocument.h"

#include "gridlayers.h"
#include "gridpages.h"
#include "units.h"

#include <QUndoCommand>

#include <algorithm>

/// One step to undo: some pages, or all of them, as they were and as they became, with their
/// name and the selection on either side.
class PagesCommand : public QUndoCommand
{
public:
    // With first at -1 both vectors hold every page; otherwise each holds exactly one, the page at
    // that index.
    PagesCommand(PageDocument &document, PageDocument::Edit edit, int first, std::vector<PreparedPage> before,
                 std::vector<PreparedPage> after, ShownPages shownBefore, ShownPages shownAfter,
                 PageSelection selectionBefore, PageSelection selectionAfter)
        : m_document(document)
        , m_edit(edit)
        , m_first(first)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_shownBefore(std::move(shownBefore))
        , m_shownAfter(std::move(shownAfter))
        , m_selectionBefore(selectionBefore)
        , m_selectionAfter(selectionAfter)
    {
        setText(textOf(edit));
    }

    // put() takes the pages by value, so the command's own copies stay whole and the step can be
    // undone and redone any number of times.
    void undo() override { m_document.put(m_before, m_first, m_shownBefore, m_selectionBefore); }
    void redo() override { m_document.put(m_after, m_first, m_shownAfter, m_selectionAfter); }
    PageDocument::Edit edit() const { return m_edit; }

    static QString textOf(PageDocument::Edit edit)
    {
        switch (edit) {
        case PageDocument::Edit::Grid: return QStringLiteral("Kâğıt ayarları");
        case PageDocument::Edit::Paper: return QStringLiteral("Sayfa yapısı");
        case PageDocument::Edit::Worksheet: return QStringLiteral("Çalışma kâğıdı");
        case PageDocument::Edit::Drawing: return QStringLiteral("Çizim");
        }
        return {};
    }

private:
    PageDocument &m_document;
    PageDocument::Edit m_edit;
    int m_first;   // -1: every page
    std::vector<PreparedPage> m_before;
    std::vector<PreparedPage> m_after;
    ShownPages m_shownBefore;
    ShownPages m_shownAfter;
    PageSelection m_selectionBefore;
    PageSelection m_selectionAfter;
};

PageDocument::PageDocument(std::vector<PreparedPage> &pages, ShownPages shown, QObject *parent)
    : QObject(parent)
    , m_pages(pages)
    , m_shown(std::move(shown))
    , m_selection{pages.empty() ? -1 : 0}
{
    m_undo.setObjectName(QStringLiteral("undoStack"));
    // The stack reports clean, listeners are told modified, hence the negation.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

PageDocument::~PageDocument()
{
    // Emptied quietly here: the stack's own destructor would clear it with signals, reaching
    // listeners (the form) that may already be half destroyed.
    const QSignalBlocker quiet(&m_undo);
    m_undo.clear();
}

void PageDocument::reset(std::vector<PreparedPage> pages, ShownPages shown, bool saved)
{
    // Read before the history goes, because clear() makes the stack clean and the old answer would
    // be lost.
    const bool wasModified = isModified();
    {
        // Without the blocker, cleanChanged would send modifiedChanged while the old pages are
        // still in place. resetClean() then leaves an empty stack that still counts as modified.
        const QSignalBlocker quiet(&m_undo);
        m_undo.clear();
        if (!saved)
            m_undo.resetClean();
    }
    m_pages = std::move(pages);
    m_shown = std::move(shown);
    m_selection = PageSelection{m_pages.empty() ? -1 : 0};
    m_changing = true;
    emit pagesReset();
    m_changing = false;
    emit shownPagesChanged();
    emit selectionChanged(m_selection);
    // Sent only on a real change: unsaved edits followed by an opened file give false, while
    // unsaved edits followed by recovered pages stay modified and send nothing.
    if (wasModified != isModified())
        emit modifiedChanged(isModified());
    // The stack's own signals were held back above; its listeners (the actions) learn of it here.
    emit m_undo.canUndoChanged(false);
    emit m_undo.canRedoChanged(false);
}

bool PageDocument::replaceAll(std::vector<PreparedPage> pages, Edit edit, const ShownPages &shown, int selectPage)
{
    // Only the name may differ here. It is taken directly, outside the history, so undo does not
    // bring the former name back through a step of its own.
    if (pages == m_pages) {
        if (!(shown == m_shown)) {
            m_shown = shown;
            emit shownPagesChanged();
        }
        return false;
    }
    const int count = static_cast<int>(pages.size());
    // Asking for page 5 of 3 selects index 2. No pages must be handled apart, since clamp needs a
    // lower bound that is not above the upper one.
    const PageSelection after{count == 0 ? -1 : std::clamp(selectPage, 0, count - 1)};
    // The pages change inside this call, through redo() and put(); the command gets its copy of
    // the old pages and the old selection first.
    m_undo.push(new PagesCommand(*this, edit, -1, m_pages, std::move(pages), m_shown, shown, m_selection, after));
    return true;
}

bool PageDocument::replacePage(int index, PreparedPage page, Edit edit, const ShownPages &shown)
{
    // at() throws for an index outside the pages, which is what lets the lines below use the
    // unchecked operator.
    if (page == m_pages.at(std::size_t(index))) {
        if (!(shown == m_shown)) {
            m_shown = shown;
            emit shownPagesChanged();
        }
        return false;
    }
    std::vector<PreparedPage> before{m_pages[std::size_t(index)]};
    std::vector<PreparedPage> after;
    // Moved in with push_back, as a braced list would copy the page.
    after.push_back(std::move(page));
    m_undo.push(new PagesCommand(*this, edit, index, std::move(before), std::move(after), m_shown, shown,
                                 m_selection, PageSelection{index}));
    return true;
}

bool PageDocument::replaceShapes(int index, int layer, std::vector<Shape> shapes, const QString &text)
{
    const PreparedPage &now = m_pages.at(std::size_t(index));
    if (now.Layers.at(std::size_t(layer)).Shapes == shapes)
        return false;
    std::vector<PreparedPage> before{now};
    std::vector<PreparedPage> after{now};
    GridLayer &changed = after.front().Layers[std::size_t(layer)];
    changed.Shapes = std::move(shapes);
    // Built on the copy, so shapes and objects change in one step, and the shown page is untouched
    // until the push.
    gridlayers::buildShapes(changed, after.front());
    auto *command = new PagesCommand(*this, Edit::Drawing, index, std::move(before), std::move(after), m_shown,
                                     m_shown, m_selection, PageSelection{index});
    // Replaces the general name given by the constructor; done before the push, which announces
    // the undo text.
    command->setText(text);
    m_undo.push(command);
    return true;
}

bool PageDocument::addLayer(int index, GridLayer layer, const QString &text)
{
    const PreparedPage &now = m_pages.at(std::size_t(index));
    std::vector<PreparedPage> before{now};
    std::vector<PreparedPage> after{now};
    // The shapes are built before the layer is moved into the copied page. There is no comparison
    // as in replaceShapes(): a further layer is always a change.
    gridlayers::buildShapes(layer, after.front());
    after.front().Layers.push_back(std::move(layer));
    auto *command = new PagesCommand(*this, Edit::Drawing, index, std::move(before), std::move(after), m_shown,
                                     m_shown, m_selection, PageSelection{index});
    command->setText(text);
    m_undo.push(command);
    return true;
}

Result<bool> PageDocument::changePaper(const papersettings::PaperChoice &choice)
{
    Result<std::vector<PreparedPage>> laid = gridpages::withPaper(m_pages, choice);
    if (!laid)
        return fail(laid.error());
    // The name and the selected page stay as they are; replaceAll() drops the step if the paper
    // leaves the pages equal.
    return replaceAll(std::move(laid).value(), Edit::Paper, m_shown, m_selection.page);
}

PageDocument::Edits PageDocument::unsavedEdits() const
{
    Edits edits;
    const int clean = m_undo.cleanIndex();
    const int now = m_undo.index();
    // The commands between the two positions make the difference, whichever way it runs: saved at
    // 2 and now at 5 gives 2, 3 and 4; saved at 5 and undone to 3 gives 3 and 4. A negative clean
    // index means the saved state is out of reach, so every command counts, undone ones too.
    const int from = clean < 0 ? 0 : std::min(clean, now);
    const int to = clean < 0 ? m_undo.count() : std::max(clean, now);
    for (int i = from; i < to; ++i)
        if (const auto *command = dynamic_cast<const PagesCommand *>(m_undo.command(i)))
            edits |= command->edit();
    return edits;
}

void PageDocument::markSaved(const QString &path)
{
    // The name is set before setClean(), so that whoever hears modifiedChanged already finds the
    // new one.
    m_shown.keptIn(path);
    m_undo.setClean();
    emit shownPagesChanged();
}

void PageDocument::markExported()
{
    m_undo.setClean();
}

void PageDocument::setSelection(PageSelection selection)
{
    if (m_changing)
        return;
    // Clamped before the comparison, so a request beyond the last page while that page is selected
    // sends no signal.
    selection.page = m_pages.empty() ? -1 : std::clamp(selection.page, 0, pageCount() - 1);
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged(m_selection);
}

void PageDocument::put(std::vector<PreparedPage> pages, int first, const ShownPages &shown, PageSelection selection)
{
    if (first < 0)
        m_pages = std::move(pages);
    else
        m_pages.at(std::size_t(first)) = std::move(pages.front());
    // The new selection is in place before any signal, so a listener asking for it during
    // pagesReset or pageChanged gets the edit's page. selectionChanged comes last, when pages and
    // name are settled and setSelection() works again.
    const PageSelection before = m_selection;
    m_selection = PageSelection{m_pages.empty() ? -1 : std::clamp(selection.page, 0, pageCount() - 1)};
    {
        // The view lays the pages out again and reports the page it then shows: not the user's choice.
        m_changing = true;
        if (first < 0)
            emit pagesReset();
        else
            emit pageChanged(first);
        m_changing = false;
    }
    if (!(shown == m_shown)) {
        m_shown = shown;
        emit shownPagesChanged();
    }
    if (!(m_selection == before))
        emit selectionChanged(m_selection);
}

PageHit PageDocument::hitAt(int pageIndex, QPointF sheetMm) const
{
    const PreparedPage &page = this->page(pageIndex);
    PageHit hit;
    // Later layers are drawn over earlier ones, so the search runs backwards and stops at the
    // first hit. Objects below are all collected instead.
    for (int i = static_cast<int>(page.Layers.size()) - 1; i >= 0; --i) {
        const QRectF &region = page.Layers[std::size_t(i)].RegionMm;
        if (sheetMm.x() >= region.left() && sheetMm.x() <= region.right() && sheetMm.y() >= region.top()
            && sheetMm.y() <= region.bottom()) {
            hit.layer = i;
            break;
        }
    }
    // Object boxes are in layout units from the page's margin corner; a line's box may be flat,
    // so the edges count as inside.
    const QPointF at = units::mmToLayout(1.0) * (sheetMm - QPointF(page.LeftMargin, page.TopMargin));
    const std::size_t count = objectCount(page);
    // The test comes before the decrement, so 3 objects give 2, 1, 0 and none gives no pass,
    // without the unsigned index wrapping.
    for (std::size_t i = count; i-- > 0;) {
        const ViewBase &view = viewOf(objectAt(page, i));
        // normalized() turns a negative extent round: Left 10 with Width -4 becomes 6 to 10, which
        // the edge tests need.
        const QRectF box = QRectF(view.Left, view.Top, view.Width, view.Height).normalized();
        if (at.x() >= box.left() && at.x() <= box.right() && at.y() >= box.top() && at.y() <= box.bottom())
            hit.objects.push_back(i);
    }
    return hit;
}
