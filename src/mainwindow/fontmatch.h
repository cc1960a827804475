#pragma once

#include <QFont>
#include <QStringList>

#include <functional>

/// Sans families that stand in for a missing stored family, nearest in shape and width first.
QStringList sansStandIns();

/// The font for a stored family at a character height of pixelSize pixels: the family itself
/// where it is installed (or where a known font file of it can be registered), else the first
/// installed stand-in in which fits() holds; if none fits, the nearest installed one.
QFont matchStoredFont(const QString &family, int pixelSize,
                      const std::function<bool(const QFont &)> &fits);
