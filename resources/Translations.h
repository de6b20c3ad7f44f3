#pragma once

#include <QString>
#include <QStringList>

// The player's language: the game's own texts (tilewright_<language>.qm) and Qt's texts in its
// dialogs and buttons (qtbase_<language>.qm), chosen from the desktop's UI languages. English is
// the language of the sources: it needs no file, and an English entry ahead of another language
// in the list keeps every text English.
namespace Translations {

// The language of the first entry of uiLanguages (as QLocale::uiLanguages() lists them: "fr-FR",
// "de", "en-GB" ...) that is English or has tilewright_<code>.qm in folder: that file's code
// ("fr", or "pt_BR" when a file for the region is there), or an empty text for English and when
// no entry has a translation.
QString pickLanguage(const QStringList &uiLanguages, const QString &folder);

// Installs on the application the game's translation for uiLanguages from folder and Qt's own
// for the same language from Qt's translations folder, and returns the language installed (empty
// for English). Called once at start, before any window is made.
QString install(const QStringList &uiLanguages, const QString &folder);

// The language install() put in place, empty for English.
QString language();

// The folder of the help pages in the player's language: the subfolder named after the language
// when it holds a contents page, else helpFolder itself (the English pages).
QString helpFolderFor(const QString &helpFolder, const QString &language);

} // namespace Translations
