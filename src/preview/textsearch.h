#pragma once

#include "report.h"

#include <QString>

#include <optional>
#include <vector>

/// Finding text in the text boxes (memo views) of prepared pages.
namespace textsearch {

/// A text box whose text holds what was looked for.
struct Hit
{
    int page = 0;     ///< index into the pages
    int object = 0;   ///< index into that page's objects in drawing order (objectAt)
    friend bool operator==(const Hit &, const Hit &) = default;
};

/// Does the text contain the needle, ignoring case the Turkish way (I/ı, İ/i)?
bool contains(const QString &text, const QString &needle);

/// The first text box after `after` (or from the start when nothing is given) whose text holds
/// the needle, wrapping round to the first page once; nothing if no text box holds it or the
/// needle is empty. With a single hit, searching after it finds it again.
std::optional<Hit> findNext(const std::vector<PreparedPage> &pages, const QString &needle,
                            std::optional<Hit> after = std::nullopt);

} // namespace textsearch
