/*
 * Sets the process's default locale and lays two sets of Turkish texts over the application: Qt's
 * own translation file, then a small table of terms. A lookup reaches the table first; a text that
 * is not in it comes back as a null string, and the search goes on to Qt's file. That depends on
 * the order in which installQtTurkishTranslation() installs the two.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace {

// Context and source must both match exactly, so a word shown by two widgets, such as "Portrait",
// needs an entry for each.
struct Term
{
    const char *context;
    const char *source;
    const char *text;   // UTF-8
};

// Qt's page setup widget sits in the printer properties of the print dialog; its unit suffix
// is glued to the number ("0,00mm") unless it brings its own space, as our boxes do.
constexpr Term kTerms[] = {
    {"QPageSetupWidget", "Portrait", "Dikey"},
    {"QPageSetupWidget", "Landscape", "Yatay"},
    {"QPageSetupWidget", "Reverse portrait", "Ters dikey"},
    {"QPageSetupWidget", "Reverse landscape", "Ters yatay"},
    {"QPageSetupWidget", "Paper", "Kâğıt"},
    {"QPageSetupWidget", "Paper source:", "Kâğıt kaynağı:"},
    {"QPageSetupWidget", "mm", " mm"},
    {"QPrintPreviewDialog", "Portrait", "Dikey"},
    {"QPrintPreviewDialog", "Landscape", "Yatay"},
};

} // namespace

void useTurkishLocale()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

QString QtTermTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                                    int n) const
{
    Q_UNUSED(n);
    // A text with a disambiguation is a separate entry in Qt's translations, so it is left to
    // them; an empty disambiguation counts as none.
    if (!context || !sourceText || (disambiguation && *disambiguation))
        return {};
    for (const Term &term : kTerms)
        if (std::strcmp(term.context, context) == 0 && std::strcmp(term.source, sourceText) == 0)
            return QString::fromUtf8(term.text);
    // The string has to be null, not merely empty: a non-null one would end the search and blank
    // the text.
    return {};
}

QString installQtTurkishTranslation(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_tr"), folder)) {
        delete translator;
        return QStringLiteral("Qt'nin Türkçe metinleri yüklenemedi: \"%1\" bulunamadı ya da okunamadı "
                              "(qt6-translations-l10n paketi kurulu mu?).")
            .arg(QDir(folder).filePath(QStringLiteral("qtbase_tr.qm")));
    }
    // The translator is a child of app, but after a failure it is deleted at once rather than kept
    // until app goes.
    if (!QCoreApplication::installTranslator(translator)) {
        delete translator;
        return QStringLiteral("Qt'nin Türkçe metinleri uygulamaya eklenemedi.");
    }
    // Searched before Qt's: the translator installed last answers first.
    auto *terms = new QtTermTranslator(&app);
    // Qt refuses a translator that reports itself empty. This one loads no file, so it relies on
    // its isEmpty() returning false. If this step fails, Qt's own translation stays installed
    // although a message is returned.
    if (!QCoreApplication::installTranslator(terms)) {
        delete terms;
        return QStringLiteral("Programın kendi terimleri Qt'nin Türkçe metinlerine eklenemedi.");
    }
    return {};
}
