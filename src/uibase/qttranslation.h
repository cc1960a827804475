#pragma once

#include <QString>

class QCoreApplication;

/// Loads Qt's own Turkish texts (qtbase_tr.qm from Qt's translations folder) into the
/// application, so that Qt's standard dialogs (print, file, message boxes) speak Turkish.
/// Returns an empty string on success, else a Turkish message; the translator belongs to app.
QString installQtTurkishTranslation(QCoreApplication &app);
