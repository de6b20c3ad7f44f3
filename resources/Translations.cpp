#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QString installedLanguage;

QString qmFile(const QString &folder, const QString &code) {
    return QDir(folder).filePath(QStringLiteral("tilewright_%1.qm").arg(code));
}

} // namespace

namespace Translations {

QString pickLanguage(const QStringList &uiLanguages, const QString &folder) {
    for (const QString &entry : uiLanguages) {
        const QLocale locale(entry);
        if (locale.language() == QLocale::C)
            continue; // "C" and names QLocale does not know say nothing about a language
        if (locale.language() == QLocale::English)
            return QString();
        const QString code = QLocale::languageToCode(locale.language());
        // A file for the region ("pt_BR") comes before the one for the language ("pt").
        QString regional = entry;
        regional.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (regional.contains(QLatin1Char('_')) && QFileInfo(qmFile(folder, regional)).isFile())
            return regional;
        if (QFileInfo(qmFile(folder, code)).isFile())
            return code;
    }
    return QString();
}

QString install(const QStringList &uiLanguages, const QString &folder) {
    installedLanguage = pickLanguage(uiLanguages, folder);
    if (installedLanguage.isEmpty())
        return installedLanguage;
    auto *app = QCoreApplication::instance();
    auto *game = new QTranslator(app);
    if (!game->load(qmFile(folder, installedLanguage)) ||
        !QCoreApplication::installTranslator(game)) {
        delete game;
        installedLanguage.clear();
        return installedLanguage;
    }
    // Qt's own texts (Yes/No, the file and colour dialogs) in the same language, so that no
    // window mixes two; without Qt's file for it they stay English.
    auto *qt = new QTranslator(app);
    if (!qt->load(QStringLiteral("qtbase_") + installedLanguage,
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(qt))
        delete qt;
    return installedLanguage;
}

QString language() {
    return installedLanguage;
}

QString helpFolderFor(const QString &helpFolder, const QString &language) {
    if (!language.isEmpty()) {
        const QDir local(QDir(helpFolder).filePath(language));
        if (QFileInfo(local.filePath(QStringLiteral("index.html"))).isFile())
            return local.path();
    }
    return helpFolder;
}

} // namespace Translations
