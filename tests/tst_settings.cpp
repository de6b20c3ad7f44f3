/*
 * Checks the settings store end to end inside a private settings folder. Each test either writes
 * raw config text with writeConf or sets fields directly, has a Settings object load or save, then
 * reads the file back through a plain QSettings from rawStore or through a second Settings. init
 * runs before every test: it points the user-scope paths at a fresh QTemporaryDir and asserts that
 * the store's file is confPath, and every helper and test relies on that having happened first.
 * The switch and text tables pair each stored key with a member pointer, so one data-driven body
 * can check any field named by its key.
 */
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The switches by their stored names, with the field each fills and its default: written here
// apart from the store's own table, so a row of that table on the wrong field shows.
struct Switch {
    // The key as written in the store, compared against a QByteArray in switchNamed and used to
    // build config lines.
    const char *name;
    // Member pointer, applied as data.*field so one test body can read or set whichever switch a
    // row names.
    bool Settings::*field;
    // The value a load must give when the store holds nothing, or nothing readable, under this
    // key.
    bool byDefault;
};
// The tests loop over these four rows, so a switch added to Settings is covered only once it is
// listed here too.
constexpr Switch switches[] = {
    {"SoundOn", &Settings::soundOn, true},
    {"MusicOn", &Settings::musicOn, false},
    {"FitToWindow", &Settings::fitToWindow, false},
    {"Animate", &Settings::animate, true},
};

// The texts by their stored names, with the field each fills.
struct Text {
    const char *name;
    QString Settings::*field;
};
// textRoundTrips expects every text it did not change to load back as an empty string.
constexpr Text texts[] = {
    {"MusicFile", &Settings::musicFile},
    {"PlayerName", &Settings::playerName},
};

// Linear search by stored name. qFatal does not return and aborts the whole run, so a misspelt
// setting in a data row stops the tests instead of checking the wrong field.
const Switch &switchNamed(const QByteArray &name) {
    for (const Switch &s : switches)
        if (name == s.name)
            return s;
    qFatal("no switch named %s", name.constData());
}

// Same lookup as switchNamed, over the texts table.
const Text &textNamed(const QByteArray &name) {
    for (const Text &t : texts)
        if (name == t.name)
            return t;
    qFatal("no text named %s", name.constData());
}

} // namespace

// Every test gets its own settings folder, so nothing reaches the user's own settings and no
// test sees another's file.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this slot before each test function, so every test and every data row gets a
    // new folder.
    void init();

    void firstRunGivesDefaultsAndCreatesNothing();
    void loadEachValue_data();
    void loadEachValue();
    void countsClampedIntoBoardLimits_data();
    void countsClampedIntoBoardLimits();
    void saveWritesEveryValue();
    void switchReadFromStore_data();
    void switchReadFromStore();
    void switchRoundTrips_data();
    void switchRoundTrips();
    void textRoundTrips_data();
    void textRoundTrips();
    void unwritableStoreFailsQuietly();
    void fileReadOnceARun();
    void notOurFileIgnoredAndKept_data();
    void notOurFileIgnoredAndKept();

private:
    QString confPath() const;
    void writeConf(const QByteArray &lines) const;
    QSettings rawStore() const;

    // Held by pointer so init can replace it. Replacing it destroys the previous QTemporaryDir,
    // which removes that folder and the files the last test left.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettings::init() {
    // Assigning here destroys and deletes the previous test's folder before the new one is used.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Both formats are redirected, so the store lands in the temporary folder whichever format it
    // opens.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->path());
    // The store must be the file we look at, inside the temporary folder.
    QCOMPARE(rawStore().fileName(), confPath());
}

// The file the store is expected to use. init compares it with QSettings' own file name, so a
// change to the organization or application names fails there first.
QString TestSettings::confPath() const {
    return dir->filePath(QStringLiteral("Marvane/Tilewright.conf"));
}

// Writes the file under the [General] group, where QSettings keeps top-level keys; each line
// passed in must end in a newline. A failing QVERIFY here returns only from this helper, so the
// test is marked failed but its caller keeps running.
void TestSettings::writeConf(const QByteArray &lines) const {
    // The file sits in an organization subfolder that the store would otherwise create.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Marvane")));
    QFile F(confPath());
    QVERIFY(F.open(QIODevice::WriteOnly));
    // The QFile closes when it goes out of scope, flushing the text before the caller's load reads
    // it.
    F.write("[General]\n" + lines);
}

// Opened with the same organization and application names as the game, so it reads the very file
// under test. Returning it by value relies on C++17 guaranteed elision, since a QObject cannot be
// copied.
QSettings TestSettings::rawStore() const {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, settingsOrganization,
                     settingsApplication);
}

// With no file, load must give every default and must not create anything. The last check lists
// the temporary folder, which must still be empty, not even holding the organization subfolder.
void TestSettings::firstRunGivesDefaultsAndCreatesNothing() {
    Settings data;
    data.load();
    QCOMPARE(data.columns, 4);
    QCOMPARE(data.rows, 4);
    QCOMPARE(data.backColor.value(), 16777215);
    QCOMPARE(data.soundOn, true);
    QCOMPARE(data.musicOn, false);
    QCOMPARE(data.musicFile, QString());
    QCOMPARE(data.fitToWindow, false);
    QCOMPARE(data.animate, true);
    QCOMPARE(data.playerName, QString());
    // An empty listing also shows that load made no folder, not only no file.
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Each row holds raw config lines and the values expected after a load. Keys a row leaves out must
// keep their defaults: columns and rows 4, sound on, music off, empty texts.
void TestSettings::loadEachValue_data() {
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("backColor");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<bool>("musicOn");
    QTest::addColumn<QString>("musicFile");
    QTest::addColumn<QString>("playerName");

    const QString mid = QStringLiteral("/home/ann/Music/lumo.mid");
    QTest::newRow("all stored") << QByteArray(
                                       "NbPceX=6\nNbPceY=8\nBackColor=255\nSoundOn=0\nMusicOn=1\n"
                                       "MusicFile=/home/ann/Music/lumo.mid\nPlayerName=Zoë Ann\n")
                                << 6 << 8 << 255 << false << true << mid
                                << QStringLiteral("Zoë Ann");
    // Only the column count is stored; rows stays 4, so each count is read under its own key.
    QTest::newRow("columns without rows") << QByteArray("NbPceX=7\n") << 7 << 4 << 16777215 << true
                                          << false << QString() << QString();
    // A text "False" is not taken as a switch. SoundOn stays at its default, on, so switches are
    // read only as numbers.
    QTest::newRow("sound stored as text False")
        << QByteArray("SoundOn=False\n") << 4 << 4 << 16777215 << true << false << QString()
        << QString();
    // A value that is not decimal leaves the colour at its default rather than becoming zero.
    QTest::newRow("colour stored as text") << QByteArray("BackColor=red\n") << 4 << 4 << 16777215
                                           << true << false << QString() << QString();
    // Hex notation is rejected too, so only plain decimal text is accepted.
    QTest::newRow("colour in hex is not decimal")
        << QByteArray("BackColor=0xFF\n") << 4 << 4 << 16777215 << true << false << QString()
        << QString();
    // "5x" is refused whole rather than read as 5, and the good NbPceY=6 in the same file still
    // loads.
    QTest::newRow("trailing junk") << QByteArray("NbPceX=5x\nNbPceY=6\n") << 4 << 6 << 16777215
                                   << true << false << QString() << QString();
    // 4294967296 does not fit an int, so the default is kept instead of a wrapped value.
    QTest::newRow("beyond 32 bits") << QByteArray("BackColor=4294967296\n") << 4 << 4 << 16777215
                                    << true << false << QString() << QString();
    // -1 fits an int and is kept as it stands; the colour is not range-checked the way the counts
    // are.
    QTest::newRow("negative colour kept")
        << QByteArray("BackColor=-1\n") << 4 << 4 << -1 << true << false << QString() << QString();
    // Any non-zero integer turns a switch on; 5 reads as true.
    QTest::newRow("non-zero reads true") << QByteArray("SoundOn=0\nMusicOn=5\n") << 4 << 4
                                         << 16777215 << false << true << QString() << QString();
    // An empty value leaves the text empty, the same as absent.
    QTest::newRow("empty music file") << QByteArray("MusicFile=\n") << 4 << 4 << 16777215 << true
                                      << false << QString() << QString();
    // An empty integer or switch counts as absent and keeps its default.
    QTest::newRow("empty integer") << QByteArray("NbPceY=\nSoundOn=\n") << 4 << 4 << 16777215
                                   << true << false << QString() << QString();
    // QSettings reads an unquoted comma as a string list. The row expects an empty path, so load
    // accepts only a single string.
    QTest::newRow("music file as a list") << QByteArray("MusicFile=a, b\n") << 4 << 4 << 16777215
                                          << true << false << QString() << QString();
    // The same list rule for the name: a list is not joined or cut down to one item, but dropped.
    QTest::newRow("player name as a list") << QByteArray("PlayerName=Ann, Bo\n") << 4 << 4
                                           << 16777215 << true << false << QString() << QString();
    // Read whole: the new-best dialog cuts it to the score file's name field.
    QTest::newRow("player name longer than a score's")
        << QByteArray("PlayerName=abcdefghijklmnopqrstuvwxyz\n") << 4 << 4 << 16777215 << true
        << false << QString() << QStringLiteral("abcdefghijklmnopqrstuvwxyz");
}

// Shared body for every row: write the file, load once, then compare each field the row names.
void TestSettings::loadEachValue() {
    QFETCH(QByteArray, conf);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, backColor);
    QFETCH(bool, soundOn);
    QFETCH(bool, musicOn);
    QFETCH(QString, musicFile);
    QFETCH(QString, playerName);

    writeConf(conf);
    Settings data;
    data.load();
    QCOMPARE(data.columns, columns);
    QCOMPARE(data.rows, rows);
    QCOMPARE(data.backColor.value(), backColor);
    QCOMPARE(data.soundOn, soundOn);
    QCOMPARE(data.musicOn, musicOn);
    QCOMPARE(data.musicFile, musicFile);
    QCOMPARE(data.playerName, playerName);
}

// Each stored text is paired with the count expected once it is clamped into the board limits of 3
// to 10.
void TestSettings::countsClampedIntoBoardLimits_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("count");

    QTest::newRow("0") << QByteArray("0") << 3;
    QTest::newRow("2") << QByteArray("2") << 3;
    QTest::newRow("3") << QByteArray("3") << 3;
    QTest::newRow("10") << QByteArray("10") << 10;
    QTest::newRow("11") << QByteArray("11") << 10;
    QTest::newRow("-5") << QByteArray("-5") << 3;
    QTest::newRow("1000") << QByteArray("1000") << 10;
    // The lowest int still clamps to 3 and does not overflow into a large count.
    QTest::newRow("most negative") << QByteArray("-2147483648") << 3;
}

void TestSettings::countsClampedIntoBoardLimits() {
    QFETCH(QByteArray, stored);
    QFETCH(int, count);

    // The same value goes under both keys, so each row checks the clamp on columns and on rows.
    writeConf("NbPceX=" + stored + "\nNbPceY=" + stored + "\n");
    Settings data;
    data.load();
    QCOMPARE(data.columns, count);
    QCOMPARE(data.rows, count);
}

// Sets every field away from its default and saves. It then checks the raw text under each key,
// and finally reloads into a new object so nothing comes from memory.
void TestSettings::saveWritesEveryValue() {
    Settings data;
    data.columns = 5;
    data.rows = 9;
    data.backColor = BgrColor(0x00336699);
    data.soundOn = false;
    data.musicOn = true;
    data.musicFile = QStringLiteral("/opt/tilewright/Music/lumo.mid");
    data.animate = false;
    data.playerName = QStringLiteral("Zoë");
    data.save();

    const QSettings raw = rawStore();
    // The six first names, and whatever the game keeps since, each under its own name.
    QStringList names;
    // settingEntries is the store's own table; its names are collected to compare with the keys
    // the file actually holds.
    for (const SettingEntry &entry : settingEntries)
        names << QString::fromLatin1(entry.name);
    // The first six keys must keep these names in this order, so existing files go on loading.
    QCOMPARE(names.mid(0, 6),
             QStringList({"NbPceX", "NbPceY", "BackColor", "SoundOn", "MusicOn", "MusicFile"}));
    // Both lists are sorted, so file order does not matter. Equality means save writes exactly one
    // key per table entry and nothing more.
    QStringList keys = raw.allKeys();
    keys.sort();
    names.sort();
    QCOMPARE(keys, names);
    // The file keeps integers and switches as decimal text, the path as plain text.
    QCOMPARE(raw.value("NbPceX").toString(), QStringLiteral("5"));
    QCOMPARE(raw.value("NbPceY").toString(), QStringLiteral("9"));
    // QString::number gives the decimal text the store is expected to write.
    QCOMPARE(raw.value("BackColor").toString(), QString::number(0x00336699));
    QCOMPARE(raw.value("SoundOn").toString(), QStringLiteral("0"));
    QCOMPARE(raw.value("MusicOn").toString(), QStringLiteral("1"));
    QCOMPARE(raw.value("MusicFile").toString(), data.musicFile);
    QCOMPARE(raw.value("Animate").toString(), QStringLiteral("0"));
    QCOMPARE(raw.value("PlayerName").toString(), data.playerName);

    // A fresh object, so the values checked come from the file and not from data.
    Settings back;
    back.load();
    QCOMPARE(back.columns, 5);
    QCOMPARE(back.rows, 9);
    QCOMPARE(back.backColor.value(), 0x00336699);
    QCOMPARE(back.soundOn, false);
    QCOMPARE(back.musicOn, true);
    QCOMPARE(back.musicFile, data.musicFile);
    QCOMPARE(back.animate, false);
    QCOMPARE(back.playerName, data.playerName);
}

// For each switch, three rows: nothing stored, on, and off. Then rows for particular switches
// covering odd values and other switches' keys.
void TestSettings::switchReadFromStore_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("conf"); // what the store holds
    QTest::addColumn<bool>("expected");
    // Every switch reads its own name, and has its own default.
    for (const Switch &s : switches) {
        const QByteArray name = s.name;
        // addRow formats the row name printf-style from the switch's name.
        QTest::addRow("%s: nothing stored", s.name) << name << QByteArray() << s.byDefault;
        QTest::addRow("%s: on", s.name) << name << name + "=1\n" << true;
        QTest::addRow("%s: off", s.name) << name << name + "=0\n" << false;
    }
    QTest::newRow("FitToWindow: any non-zero")
        << QByteArray("FitToWindow") << QByteArray("FitToWindow=-3\n") << true;
    // FitToWindow=True gives false and Animate=False gives true; in both cases the switch's
    // default, so text never sets a switch.
    QTest::newRow("FitToWindow: text is no switch")
        << QByteArray("FitToWindow") << QByteArray("FitToWindow=True\n") << false;
    QTest::newRow("FitToWindow: empty")
        << QByteArray("FitToWindow") << QByteArray("FitToWindow=\n") << false;
    QTest::newRow("Animate: text is no switch")
        << QByteArray("Animate") << QByteArray("Animate=False\n") << true;
    // The other switches' values do not turn it on or off.
    QTest::newRow("FitToWindow: others on")
        << QByteArray("FitToWindow") << QByteArray("SoundOn=1\nMusicOn=1\n") << false;
    // SoundOn=0 must not be read as Animate, which stays at its default, on.
    QTest::newRow("Animate: another switch's value is not its")
        << QByteArray("Animate") << QByteArray("SoundOn=0\n") << true;
}

void TestSettings::switchReadFromStore() {
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, conf);
    QFETCH(bool, expected);
    writeConf(conf);
    Settings data;
    data.load();
    // Applies the row's member pointer to read the named switch.
    QCOMPARE(data.*switchNamed(setting).field, expected);
    // Nor does it turn another switch on or off.
    for (const Switch &other : switches)
        if (!conf.contains(QByteArray(other.name) + '='))
            QCOMPARE(data.*other.field, other.byDefault);
}

// loaded is the value expected after the load; saved is the value assigned before the save.
void TestSettings::switchRoundTrips_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("conf"); // what the store holds before the load
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("saved"); // the value set before the save
    auto keptAndTurned = [](const char *setting, const char *what, const QByteArray &conf,
                            bool loaded) {
        // Adds two rows per call, one keeping the loaded value and one flipping it. For example,
        // Animate with nothing stored loads true and gives the rows "kept" (saved true) and
        // "turned off" (saved false).
        for (const bool saved : {loaded, !loaded})
            QTest::addRow("%s: %s, %s", setting, what,
                          saved == loaded ? "kept"
                          : saved         ? "turned on"
                                          : "turned off")
                << QByteArray(setting) << conf << loaded << saved;
    };
    for (const Switch &s : switches)
        keptAndTurned(s.name, "nothing stored", QByteArray(), s.byDefault);
    // A stored 5 loads as on, and save must write it back as "1", not "5".
    QTest::newRow("SoundOn: any non-zero saved as one")
        << QByteArray("SoundOn") << QByteArray("SoundOn=5\n") << true << true;
    keptAndTurned("Animate", "off", "Animate=0\n", false);
    keptAndTurned("Animate", "on", "Animate=1\n", true);
    keptAndTurned("Animate", "text is no switch", "Animate=False\n", true);
    keptAndTurned("Animate", "another switch's value is not its", "SoundOn=0\n", true);
}

// A switch is written back under its own name as 0 or 1, whatever the store held, and reads
// back as saved; the values not touched keep their defaults.
void TestSettings::switchRoundTrips() {
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, conf);
    QFETCH(bool, loaded);
    QFETCH(bool, saved);
    const Switch &changed = switchNamed(setting);
    writeConf(conf);
    Settings data;
    data.load();
    QCOMPARE(data.*changed.field, loaded);
    data.*changed.field = saved;
    data.save();
    // The raw text must be exactly "1" or "0" under this switch's own key.
    QCOMPARE(rawStore().value(QString::fromLatin1(setting)).toString(), QString(saved ? "1" : "0"));

    Settings back;
    back.load();
    QCOMPARE(back.*changed.field, saved);
    for (const Switch &other : switches)
        if (&other != &changed && !conf.contains(QByteArray(other.name) + '='))
            QCOMPARE(back.*other.field, other.byDefault);
    // Nothing in conf sets a count, so saving one switch must leave columns at its default of 4.
    QCOMPARE(back.columns, 4);
}

// Texts with characters that INI files or QSettings treat specially: a comma (list), a leading @
// (variant marker), quotes and backslashes (escapes), ; and =, non-ASCII letters, and surrounding
// spaces, which unquoted INI values lose.
void TestSettings::textRoundTrips_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("text");

    const QByteArray music("MusicFile"), player("PlayerName");
    QTest::newRow("MusicFile: comma") << music << QStringLiteral("/home/ann/Music/Bach, Air.mid");
    QTest::newRow("MusicFile: leading at sign") << music << QStringLiteral("@Variant(junk).mid");
    QTest::newRow("MusicFile: quotes and backslashes")
        << music << QStringLiteral("C:\\Music\\\"lumo\".mid");
    QTest::newRow("MusicFile: non-ascii") << music << QStringLiteral("/home/zoë/Musique/été.ogg");
    QTest::newRow("MusicFile: semicolon and equals") << music << QStringLiteral("/a;b=c/#x.mid");
    QTest::newRow("PlayerName: comma") << player << QStringLiteral("Bo, Ann");
    QTest::newRow("PlayerName: leading at sign") << player << QStringLiteral("@Variant(Bo)");
    QTest::newRow("PlayerName: quotes and backslashes") << player << QStringLiteral("\"Jo\" \\o/");
    QTest::newRow("PlayerName: non-ascii") << player << QStringLiteral("Zoë Ñúñez €");
    QTest::newRow("PlayerName: spaces around") << player << QStringLiteral("  Bo  ");
}

// A text is written under its own name and reads back as it was, the other text untouched.
void TestSettings::textRoundTrips() {
    QFETCH(QByteArray, setting);
    QFETCH(QString, text);
    const Text &changed = textNamed(setting);

    Settings data;
    // Loading with no file first leaves every other field at its default, so only the changed text
    // differs.
    data.load();
    data.*changed.field = text;
    data.save();
    // Reading the exact text back through plain QSettings shows that save escapes or quotes it, so
    // it is not read as a list, a variant or a trimmed value.
    QCOMPARE(rawStore().value(QString::fromLatin1(setting)).toString(), text);
    Settings back;
    back.load();
    QCOMPARE(back.*changed.field, text);
    for (const Text &other : texts)
        if (&other != &changed)
            QCOMPARE(back.*other.field, QString());
}

// Placing a folder at the file's path makes it unreadable and unreplaceable. The store must report
// it as ignored and refuse writes, and load and save must go on with defaults, leaving the folder
// in place.
void TestSettings::unwritableStoreFailsQuietly() {
    // A directory where the settings file belongs can be neither read nor replaced.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Marvane/Tilewright.conf")));
    // Opened directly to check the store's own report, apart from Settings.
    SettingsStore reg;
    QVERIFY(reg.ignored());
    // A write of 7 under the first table entry returns false, because the store is ignored.
    QVERIFY(!reg.writeValue(settingEntries.front(), 7));

    Settings data;
    data.load();
    QCOMPARE(data.columns, 4);
    data.columns = 7;
    data.save();
    // The save did not remove the folder or put a file in its place.
    QVERIFY(QFileInfo(confPath()).isDir());
}

// The file was once opened eight times at start and written eight times at exit.
void TestSettings::fileReadOnceARun() {
    writeConf("NbPceX=5\nNbPceY=6\n");
    // filesOpened is a static counter that earlier tests also raise, so only the difference is
    // checked.
    const int before = SettingsStore::filesOpened();
    Settings data;
    data.load();
    QCOMPARE(data.columns, 5);
    data.columns = 7;
    data.save(); // after a new best
    data.rows = 8;
    data.save(); // at exit
    // Exactly one open across the load and both saves.
    QCOMPARE(SettingsStore::filesOpened() - before, 1);
    // Both saves reached the file: the 7 from the first save survives the second, which adds the
    // 8.
    QCOMPARE(rawStore().value("NbPceX").toString(), QStringLiteral("7"));
    QCOMPARE(rawStore().value("NbPceY").toString(), QStringLiteral("8"));
}

// Four kinds of file at the store's path. Each row name is also the value the test body branches
// on.
void TestSettings::notOurFileIgnoredAndKept_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"fifo", "link to /dev/zero", "a file past 1 MB", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A FIFO kept the window from ever showing; 104 MB of junk keys took 26 s to start and 99 s to
// quit. Neither is read, every value is its default, and the file stays as it was.
void TestSettings::notOurFileIgnoredAndKept() {
    QFETCH(QString, kind);
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Marvane")));
    // encodeName gives the local 8-bit path that mkfifo and lstat need.
    const QByteArray native = QFile::encodeName(confPath());
    if (kind == "fifo") {
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    } else if (kind == "link to /dev/zero") {
        // A symbolic link to /dev/zero, which reads as endless zero bytes.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), confPath()));
    } else if (kind == "folder") {
        // An absolute path given to QDir().mkpath makes a folder where the file belongs.
        QVERIFY(QDir().mkpath(confPath()));
    } else {
        // 150,000 lines of 7 bytes each come to over a million bytes. The next check makes sure
        // this exceeds maxSettingsFileBytes rather than assuming the limit's value.
        writeConf(QByteArray("NbPceX=5\n") + QByteArray("Junk=1\n").repeated(150'000));
        QVERIFY(QFileInfo(confPath()).size() > maxSettingsFileBytes);
    }
    // lstat, not stat, so the link itself is recorded and not /dev/zero.
    struct stat before;
    QCOMPARE(lstat(native.constData(), &before), 0);

    Settings data;
    data.load();
    // Defaults even for the large file, whose NbPceX=5 is not read.
    QCOMPARE(data.columns, 4);
    QCOMPARE(data.soundOn, true);
    // Saving after the load and then reloading still gives 4, so the save wrote nothing.
    data.columns = 9;
    data.save();
    Settings back;
    back.load();
    QCOMPARE(back.columns, 4);

    struct stat after;
    QCOMPARE(lstat(native.constData(), &after), 0);
    // Same inode, mode, size and modification time mean the entry was neither replaced nor
    // written, and the link was not followed.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // QDir::System is needed for the FIFO and the link to be listed. A single entry means no
    // temporary or backup file was left beside it.
    QCOMPARE(QDir(dir->filePath(QStringLiteral("Marvane")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList{QStringLiteral("Tilewright.conf")});
}

// Runs with a QCoreApplication and no GUI, enough for QSettings.
QTEST_GUILESS_MAIN(TestSettings)

#include "tst_settings.moc"
