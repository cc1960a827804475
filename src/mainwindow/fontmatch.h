#pragma once

#include <QFont>
#include <QStringList>

#include <functional>

/// Sans families that stand in for a stored family that is missing or cannot be drawn at the
/// window's scale, nearest in shape and width first.
QStringList sansStandIns();

/// The font for a stored family at a character height of pixelSize layout pixels, for a window
/// drawn at devicePixelRatio device pixels per layout pixel: the family itself where it is
/// installed (or where a known font file of it can be registered) and can be drawn at that
/// ratio, else the first installed stand-in that can and in which fits() holds; if none fits,
/// the nearest installed one.
/// A face of bitmaps only (MS Sans Serif) is drawn right only at a ratio of 1: at any other its
/// glyphs keep their size while their places scale, so that letters stand apart. There an
/// outline stand-in takes its place, narrowed or widened (QFont::setStretch) so that sample
/// (the window's captions) is as wide as in the stored face: the captions keep their widths.
QFont matchStoredFont(const QString &family, int pixelSize, qreal devicePixelRatio,
                      const QString &sample, const std::function<bool(const QFont &)> &fits);

/// True if a face of the family can be drawn at devicePixelRatio: an outline face at any
/// ratio, a face of bitmaps only at a ratio of 1.
bool drawableAt(const QString &family, qreal devicePixelRatio);
