#include "preparedfile.h"

// Placeholder until the reader and writer land.
namespace preparedfile {
QByteArray toJson(const std::vector<TfrxPreparedPage> &) { return {}; }
LoadResult fromJson(const QByteArray &) { return {{}, QStringLiteral("Henüz desteklenmiyor.")}; }
LoadResult load(const QString &) { return {{}, QStringLiteral("Henüz desteklenmiyor.")}; }
QString save(const QString &, const std::vector<TfrxPreparedPage> &) { return QStringLiteral("Henüz desteklenmiyor."); }
} // namespace preparedfile
