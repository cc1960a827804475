/*
 * Searches the memo boxes of prepared pages by first listing them all in drawing order, then
 * walking that list as a ring from the box after the previous hit. The list is rebuilt on each
 * call, so the previous hit is the only state a caller carries.
 */
#include "textsearch.h"

#include <QLocale>

namespace textsearch {

bool contains(const QString &text, const QString &needle)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toLower(text).contains(turkish.toLower(needle));
}

std::optional<Hit> findNext(const std::vector<PreparedPage> &pages, const QString &needle,
                            std::optional<Hit> after)
{
    if (needle.isEmpty())
        return std::nullopt;
    // Objects in reading order, as one ring: start just after the last hit and go round once.
    std::vector<Hit> boxes;
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
        int o = 0;
        for (const auto run : drawingRuns(pages[std::size_t(p)])) {
            for (const PageObject &object : run) {
                // Each view type has its own handler, so a type added to the variant must be
                // decided on here before this compiles.
                const bool text = std::visit(Overloaded{
                                                 [](const TfrxShapeView &) { return false; },
                                                 [](const TfrxLineView &) { return false; },
                                                 [](const TfrxMemoView &) { return true; },
                                                 [](const TfrxPolyLineView &) { return false; },
                                             },
                                             object);
                if (text)
                    boxes.push_back({p, o});
                // Counts objects of every type, across all runs of the page, because objectAt()
                // below expects that index and not a count of text boxes.
                ++o;
            }
        }
    }
    if (boxes.empty())
        return std::nullopt;
    // Stays 0 when no box lies after the last hit, which is the wrap to the first page.
    std::size_t start = 0;
    if (after) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Hit &b = boxes[i];
            if (b.page > after->page || (b.page == after->page && b.object > after->object)) {
                start = i;
                break;
            }
        }
    }
    // With boxes (0,1), (0,4), (2,0) and a last hit at (0,4), the order is (2,0), (0,1), (0,4):
    // the last hit itself is tried at the end.
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        const Hit &b = boxes[(start + n) % boxes.size()];
        const auto &memo = std::get<TfrxMemoView>(objectAt(pages[std::size_t(b.page)], std::size_t(b.object)));
        if (contains(memo.Memo, needle))
            return b;
    }
    return std::nullopt;
}

} // namespace textsearch
