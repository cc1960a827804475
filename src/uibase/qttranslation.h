#pragma once

#include <QString>
#include <QTranslator>

class QCoreApplication;

/// Makes Turkish (Turkey) the default locale of the process: decimal commas, Turkish month and
/// day names, and the Turkish names of file types (the MIME database's comments). Call it before
/// the first window is made; calling it again does no harm.
void useTurkishLocale();

/// Loads Qt's own Turkish texts (qtbase_tr.qm from Qt's translations folder) into the
/// application, so that Qt's standard dialogs (print, file, message boxes) speak Turkish, and
/// then QtTermTranslator over them. Returns an empty string on success, else a Turkish message;
/// the translators belong to app.
QString installQtTurkishTranslation(QCoreApplication &app);

/// The program's own words for a few texts of Qt's Turkish translation, installed after it, so
/// that Qt's dialogs say what ours say: "Dikey"/"Yatay" where Qt's translation has
/// "Portre"/"Manzara" (the printer properties' page setup), "Kâğıt" with its circumflex, and
/// millimetres as "7,62 mm". Every other text is left to Qt's translation.
class QtTermTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
