// The game's translations: every text of the sources translated in every .ts file, place markers
// and access keys kept, the language chosen from the desktop's list, Qt's own buttons in the same
// language, and English texts untouched.
#include "HelpWindow.h"
#include "MainFixture.h"
#include "Strings.h"
#include "Translations.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <set>

namespace {

struct Message {
    QString context, source, translation;
    bool unfinished = false;
};

// The messages of a .ts file, without its vanished or obsolete ones (lupdate runs with
// -no-obsolete, so there are none to skip).
QList<Message> readTs(const QString &path) {
    // An unreadable file gives an empty list, which the callers' size checks then reject.
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The context name comes from any <name> element, and each <message> start resets the
        // current message to that context. A message is appended only when its <translation> is
        // read, so one without that element is not counted.
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"message")
            current = Message{context, {}, {}, false};
        else if (xml.name() == u"source")
            current.source = xml.readElementText();
        else if (xml.name() == u"translation") {
            const auto type = xml.attributes().value(QStringLiteral("type"));
            // Any type attribute at all (unfinished, vanished, obsolete) marks the message
            // unfinished, not just "unfinished".
            current.unfinished = !type.isEmpty();
            current.translation = xml.readElementText();
            messages.append(current);
        }
    }
    // On malformed XML the messages read up to the error are still returned, with a warning naming
    // the file.
    if (xml.hasError())
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return messages;
}

// Collects the full matches as a set, so order and repeats are ignored: "%2 of %1, %1" gives
// {"%1", "%2"}. The greedy \d+ keeps "%10" whole rather than reading it as "%1".
std::set<QString> placeMarkers(const QString &text) {
    std::set<QString> markers;
    static const QRegularExpression marker(QStringLiteral("%(\\d+)"));
    for (const auto &m : marker.globalMatch(text))
        markers.insert(m.captured());
    return markers;
}

// The access keys of a text: letters after a single '&' ("&&" is a plain ampersand).
QString accessKeys(const QString &text) {
    QString keys;
    // Stopping at i + 1 < size ignores a trailing '&'. The ++i skips the character after every
    // '&', so "&&F" yields nothing, while "&File" yields "f" and "Save && &Quit" yields "q".
    // Lowercasing makes later duplicate checks case-insensitive.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            keys += text[i + 1].toLower();
        ++i;
    }
    return keys;
}

// Takes every translator the test installed off the application again.
void removeTranslators() {
    // Only translators that are children of qApp are found. Each is removed before it is deleted,
    // so no deleted translator stays installed.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace

class TranslationsTest : public MainFixture {
    Q_OBJECT

    QString m_scratch;

private slots:
    void initTestCase() {
        // Being static, the temporary folder lives until the program exits and is shared by every
        // test function and data row. m_scratch only keeps its path.
        static QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        m_scratch = scratch.path();
    }
    void init() { setUp(); }
    void cleanup() {
        // Translators go before tearDown, so the next test starts with English texts;
        // englishTextsAreTheSourceTexts relies on none being left.
        removeTranslators();
        tearDown();
    }

    void everyTextIsTranslated_data() {
        QTest::addColumn<QString>("tsFile");
        // TW_TS_FILES is a ';'-separated list of paths, and each row is named by the file's name
        // alone.
        for (const QString &file : QStringLiteral(TW_TS_FILES).split(QLatin1Char(';')))
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }
    // lupdate runs over the sources into a scratch copy of the file, as the update_translations
    // target would: a text added to the sources comes out unfinished there, and so does one whose
    // English changed.
    void everyTextIsTranslated() {
        QFETCH(QString, tsFile);
        const QString copy = QDir(m_scratch).filePath(QFileInfo(tsFile).fileName());
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is
        // removed first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(tsFile, copy));
        // Gives the owner write access, so lupdate can rewrite the copy even when the repository
        // file is read-only.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        // -no-obsolete drops texts no longer in the sources, and "-locations none" keeps file
        // references out of the output.
        QStringList arguments{QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                              QStringLiteral("none"), QStringLiteral("-silent")};
        for (const QString &folder : QStringLiteral(TW_TEXT_FOLDERS).split(QLatin1Char(';')))
            arguments << QDir(QStringLiteral(TW_SOURCE_DIR)).filePath(folder);
        arguments << QStringLiteral("-ts") << copy;
        QProcess lupdate;
        lupdate.start(QStringLiteral(TW_LUPDATE), arguments);
        // lupdate is allowed 120 seconds before the row fails.
        QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
        QCOMPARE(lupdate.exitCode(), 0);

        const QList<Message> fresh = readTs(copy);
        // Requiring at least 100 messages keeps an empty or unparsed result from passing the check
        // below vacuously.
        QVERIFY(fresh.size() >= 100);
        QStringList untranslated;
        for (const Message &m : fresh)
            if (m.unfinished || m.translation.isEmpty())
                untranslated << m.context + QStringLiteral(": ") + m.source;
        QVERIFY2(untranslated.isEmpty(),
                 qPrintable(QStringLiteral("not translated in %1 (build update_translations and "
                                           "translate them):\n  %2")
                                .arg(QFileInfo(tsFile).fileName(),
                                     untranslated.join(QStringLiteral("\n  ")))));
        // The file in the repository is what lupdate makes of the sources: nothing stale in it.
        QCOMPARE(readTs(tsFile).size(), fresh.size());
    }

    void translationsKeepMarkersAndOneAccessKey_data() { everyTextIsTranslated_data(); }
    void translationsKeepMarkersAndOneAccessKey() {
        QFETCH(QString, tsFile);
        const QList<Message> messages = readTs(tsFile);
        QVERIFY(!messages.isEmpty());
        for (const Message &m : messages) {
            const QByteArray what = (m.context + QStringLiteral(": ") + m.source).toUtf8();
            // Because sets are compared, a translation may reorder or repeat markers but may not
            // drop one or add a new one.
            QVERIFY2(placeMarkers(m.translation) == placeMarkers(m.source), what.constData());
            QVERIFY2(accessKeys(m.translation).size() <= 1, what.constData());
            // A caption with an access key keeps one, so that every command stays reachable.
            QVERIFY2(accessKeys(m.translation).size() == accessKeys(m.source).size(),
                     what.constData());
        }
    }

    void languageFollowsTheDesktopList_data() {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("language");
        // The rows show the rules pickLanguage must keep. The region is ignored ("de-CH" gives
        // "de"), and an English entry ahead of translated ones keeps English. Untranslated
        // languages are skipped ("es-ES", "de-AT" gives "de"), and "C" or an empty list gives
        // English.
        QTest::newRow("French") << QStringList{"fr-FR", "fr"} << "fr";
        QTest::newRow("German") << QStringList{"de-DE", "de"} << "de";
        QTest::newRow("Swiss German") << QStringList{"de-CH"} << "de";
        QTest::newRow("Canadian French") << QStringList{"fr-CA", "fr"} << "fr";
        QTest::newRow("English first") << QStringList{"en-GB", "fr-FR", "de-DE"} << "";
        QTest::newRow("English") << QStringList{"en-US", "en"} << "";
        QTest::newRow("untranslated first") << QStringList{"es-ES", "de-AT"} << "de";
        QTest::newRow("untranslated only") << QStringList{"es-ES", "it"} << "";
        QTest::newRow("C locale") << QStringList{"C"} << "";
        QTest::newRow("empty") << QStringList{} << "";
    }
    void languageFollowsTheDesktopList() {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, language);
        QCOMPARE(Translations::pickLanguage(uiLanguages, QStringLiteral(TW_QM_DIR)), language);
        // A folder without the game's files leaves everything English.
        QCOMPARE(Translations::pickLanguage(uiLanguages, m_scratch + QStringLiteral("/none")),
                 QString());
    }

    void englishTextsAreTheSourceTexts() {
        // With en-US first, install returns an empty language and, as checked next, installs no
        // translator.
        QCOMPARE(Translations::install({"en-US", "fr-FR"}, QStringLiteral(TW_QM_DIR)), QString());
        QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
        for (StringId id : allStringIds())
            QCOMPARE(text(id), englishText(id));
        QCOMPARE(text(sFileMenuTitle), QStringLiteral("&File"));
        QCOMPARE(clockText(sStatusTime, 1, 2, 3), QStringLiteral("Time: 01:02:03"));
        HelpWindow help(m_scratch);
        QCOMPARE(help.windowTitle(), QStringLiteral("Tilewright Help"));
        // Qt's own Yes button also keeps its English caption and access key.
        QMessageBox box(QMessageBox::Question, "Tilewright", text(sAskAbandon),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    }

    void textsAndQtButtonsInTheLanguage_data() {
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("helpTitle");
        // The French clock text has a no-break space (U+00A0) before the colon, so QStringLiteral
        // keeps that character.
        QTest::newRow("fr") << "fr-FR" << "&Fichier" << QStringLiteral("Temps\u00A0: 01:02:03")
                            << "&Oui" << "&Non" << "Aide de Tilewright";
        QTest::newRow("de") << "de-DE" << "&Datei" << "Zeit: 01:02:03" << "&Ja" << "&Nein"
                            << "Tilewright-Hilfe";
    }
    void textsAndQtButtonsInTheLanguage() {
        QFETCH(QString, ui);
        QFETCH(QString, fileMenu);
        QFETCH(QString, clock);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, helpTitle);
        // The ui rows are language-region codes, so "fr-FR" gives "fr".
        const QString language = ui.left(2);
        QCOMPARE(Translations::install({ui}, QStringLiteral(TW_QM_DIR)), language);
        QCOMPARE(Translations::language(), language);
        QCOMPARE(text(sFileMenuTitle), fileMenu);
        QCOMPARE(clockText(sStatusTime, 1, 2, 3), clock);
        HelpWindow help(m_scratch);
        QCOMPARE(help.windowTitle(), helpTitle);
        // The game's own texts are checked first. Only the Qt button checks depend on Qt's
        // qtbase_<language>.qm in Qt's translations folder, so only they are skipped without it.
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                               QStringLiteral("/qtbase_") + language + QStringLiteral(".qm")))
            QSKIP("Qt's translations (qt6-translations-l10n) are not installed");
        QMessageBox box(QMessageBox::Question, "Tilewright", text(sAskAbandon),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        QCOMPARE(box.button(QMessageBox::No)->text(), no);
    }

    void helpFolderOfTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // "es" has a folder but no index.html, so only the presence of that page selects a
        // language's folder. English, with an empty expected value, maps to the help root itself.
        QTest::newRow("French pages") << "fr" << "/fr";
        QTest::newRow("no German pages") << "de" << "";
        QTest::newRow("English") << "" << "";
        QTest::newRow("subfolder without contents") << "es" << "";
    }
    // The help opens in the player's language where its pages are, else in English.
    void helpFolderOfTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const QString help = m_scratch + QStringLiteral("/help");
        // mkpath succeeds on folders left by earlier rows in the shared scratch folder, and
        // WriteOnly truncates the page again.
        QVERIFY(QDir().mkpath(help + QStringLiteral("/fr")));
        QVERIFY(QDir().mkpath(help + QStringLiteral("/es")));
        QFile page(help + QStringLiteral("/fr/index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        QCOMPARE(Translations::helpFolderFor(help, language), help + expected);
    }

    void helpPagesInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const QString &file : QStringLiteral(TW_TS_FILES).split(QLatin1Char(';'))) {
            // Everything after the first '_' of the base name is the language, so "name_fr.ts"
            // gives "fr".
            const QString language = QFileInfo(file).baseName().section(QLatin1Char('_'), 1);
            QTest::newRow(qPrintable(language)) << language;
        }
    }
    // Every English page has its translation, and every link between pages reaches a page and
    // an anchor of the same language.
    void helpPagesInEveryLanguage() {
        QFETCH(QString, language);
        const QDir english(QStringLiteral(TW_SOURCE_DIR "/resources/help"));
        const QDir local(english.filePath(language));
        const QStringList pages = english.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(!pages.isEmpty());
        // The translated folder must hold exactly the English page names, no more and no fewer.
        QCOMPARE(local.entryList({QStringLiteral("*.html")}, QDir::Files), pages);
        // Excluding ':' skips links with a scheme, such as https: or mailto:, so only links
        // between local pages are followed.
        static const QRegularExpression link(QStringLiteral("href=\"([^\":]*)\""));
        for (const QString &page : pages) {
            QFile file(local.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            QVERIFY2(html.contains(QStringLiteral("<html lang=\"%1\">").arg(language)),
                     qPrintable(page));
            for (const auto &m : link.globalMatch(html)) {
                // "rules.html#moves" gives target "rules.html" and anchor "moves". "#top" gives an
                // empty target, which means the page itself.
                const QString target = m.captured(1).section(QLatin1Char('#'), 0, 0);
                const QString anchor = m.captured(1).section(QLatin1Char('#'), 1);
                QFile linked(local.filePath(target.isEmpty() ? page : target));
                QVERIFY2(linked.open(QIODevice::ReadOnly), qPrintable(page + ": " + m.captured(1)));
                if (!anchor.isEmpty())
                    QVERIFY2(linked.readAll().contains(("id=\"" + anchor + "\"").toUtf8()),
                             qPrintable(page + ": " + m.captured(1)));
            }
        }
    }

    void accessKeysUniqueInEachMenu_data() {
        QTest::addColumn<QString>("ui");
        QTest::newRow("en") << "en-US";
        QTest::newRow("fr") << "fr-FR";
        QTest::newRow("de") << "de-DE";
    }
    // In the real menus, with Solve's other caption (Stop solving) tried in its place.
    void accessKeysUniqueInEachMenu() {
        QFETCH(QString, ui);
        Translations::install({ui}, QStringLiteral(TW_QM_DIR));
        auto main = makeWindow();
        QString barKeys;
        // Each menu title needs exactly one key, and no two titles in the bar may share one.
        for (QAction *title : main->menuBar()->actions()) {
            const QString key = accessKeys(title->text());
            QCOMPARE(key.size(), 1);
            QVERIFY2(!barKeys.contains(key), qPrintable(title->text()));
            barKeys += key;
            // Each menu is checked twice, once with each caption standing in for the Solve action.
            // Menus without Solve simply repeat the same check.
            for (const QString &solveCaption : {text(sSolveText), text(sStopSolvingText)}) {
                QString keys;
                for (QAction *action : title->menu()->actions()) {
                    // Separators have no caption and so no key.
                    if (action->isSeparator())
                        continue;
                    const QString caption =
                        action == main->solveAction ? solveCaption : action->text();
                    const QString k = accessKeys(caption);
                    QVERIFY2(k.size() == 1, qPrintable(caption));
                    QVERIFY2(!keys.contains(k),
                             qPrintable(QStringLiteral("%1 in %2").arg(caption, title->text())));
                    keys += k;
                }
            }
        }
    }
};

// QTEST_MAIN creates the application object the translators are parented to and runs every private
// slot.
QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
