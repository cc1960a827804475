#pragma once

#include <QPixmap>
#include <QString>

/// A button glyph of the main window by name ("kapat", "hakkinda", "goster"), 24 x 24, from
/// resources/glyphs/<name>.xpm compiled into the program: read without any image reader, so
/// no image-format plugin is loaded for it. A null pixmap for other names.
QPixmap storedGlyph(const QString &name);
