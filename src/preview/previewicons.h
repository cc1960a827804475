#pragma once

#include <QIcon>
#include <QString>

/// The preview's command icon `name` (":/preview/icons/NAME.svg"). Each glyph is one icon for the
/// whole run: every preview shares it, so the pixmaps Qt renders for it are made once.
QIcon previewIcon(const QString &name);
