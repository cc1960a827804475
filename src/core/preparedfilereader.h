#pragma once

#include "report.h"
#include "result.h"

#include <vector>

class QJsonDocument;

/// The checks of a prepared-page file's JSON tree, behind preparedfile::fromJson.
namespace preparedfile {

/// The pages of a parsed file with every field checked, or the first fault in Turkish, prefixed
/// with where it is ("2. sayfa, 15. nesne (Shape15)").
Result<std::vector<PreparedPage>> readDocument(const QJsonDocument &document);

} // namespace preparedfile
