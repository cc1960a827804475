#include "qttranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QString installQtTurkishTranslation(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_tr"), folder)) {
        delete translator;
        return QStringLiteral("Qt'nin Türkçe metinleri yüklenemedi: %1 bulunamadı ya da okunamadı "
                              "(qt6-translations-l10n paketi kurulu mu?).")
            .arg(QDir(folder).filePath(QStringLiteral("qtbase_tr.qm")));
    }
    if (!QCoreApplication::installTranslator(translator)) {
        delete translator;
        return QStringLiteral("Qt'nin Türkçe metinleri uygulamaya eklenemedi.");
    }
    return {};
}
