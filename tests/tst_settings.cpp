#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Every test gets its own settings folder, so nothing reaches the user's own settings and no
// test sees another's file.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();

    void firstRunGivesDefaultsAndCreatesNothing();
    void loadEachValue_data();
    void loadEachValue();
    void countsClampedIntoBoardLimits_data();
    void countsClampedIntoBoardLimits();
    void saveWritesEveryValue();
    void fitToWindowReadFromStore_data();
    void fitToWindowReadFromStore();
    void fitToWindowRoundTrips_data();
    void fitToWindowRoundTrips();
    void nonZeroBooleanSavedAsOne();
    void animateStoredUnderItsName_data();
    void animateStoredUnderItsName();
    void musicFileRoundTrips_data();
    void musicFileRoundTrips();
    void unwritableStoreFailsQuietly();

private:
    QString confPath() const;
    void writeConf(const QByteArray &lines) const;
    QSettings rawStore() const;

    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettings::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->path());
    // The store must be the file we look at, inside the temporary folder.
    QCOMPARE(rawStore().fileName(), confPath());
}

QString TestSettings::confPath() const {
    return dir->filePath(QStringLiteral("Marvane/Tilewright.conf"));
}

void TestSettings::writeConf(const QByteArray &lines) const {
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Marvane")));
    QFile F(confPath());
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("[General]\n" + lines);
}

QSettings TestSettings::rawStore() const {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, settingsOrganization,
                     settingsApplication);
}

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
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestSettings::loadEachValue_data() {
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("backColor");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<bool>("musicOn");
    QTest::addColumn<QString>("musicFile");

    const QString mid = QStringLiteral("/home/ann/Music/lumo.mid");
    QTest::newRow("all stored") << QByteArray(
                                       "NbPceX=6\nNbPceY=8\nBackColor=255\nSoundOn=0\nMusicOn=1\n"
                                       "MusicFile=/home/ann/Music/lumo.mid\n")
                                << 6 << 8 << 255 << false << true << mid;
    QTest::newRow("columns without rows")
        << QByteArray("NbPceX=7\n") << 7 << 4 << 16777215 << true << false << QString();
    QTest::newRow("sound stored as text False")
        << QByteArray("SoundOn=False\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("colour stored as text")
        << QByteArray("BackColor=red\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("colour in hex is not decimal")
        << QByteArray("BackColor=0xFF\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("trailing junk")
        << QByteArray("NbPceX=5x\nNbPceY=6\n") << 4 << 6 << 16777215 << true << false << QString();
    QTest::newRow("beyond 32 bits")
        << QByteArray("BackColor=4294967296\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("negative colour kept")
        << QByteArray("BackColor=-1\n") << 4 << 4 << -1 << true << false << QString();
    QTest::newRow("non-zero reads true")
        << QByteArray("SoundOn=0\nMusicOn=5\n") << 4 << 4 << 16777215 << false << true << QString();
    QTest::newRow("empty music file")
        << QByteArray("MusicFile=\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("empty integer")
        << QByteArray("NbPceY=\nSoundOn=\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("music file as a list")
        << QByteArray("MusicFile=a, b\n") << 4 << 4 << 16777215 << true << false << QString();
}

void TestSettings::loadEachValue() {
    QFETCH(QByteArray, conf);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, backColor);
    QFETCH(bool, soundOn);
    QFETCH(bool, musicOn);
    QFETCH(QString, musicFile);

    writeConf(conf);
    Settings data;
    data.load();
    QCOMPARE(data.columns, columns);
    QCOMPARE(data.rows, rows);
    QCOMPARE(data.backColor.value(), backColor);
    QCOMPARE(data.soundOn, soundOn);
    QCOMPARE(data.musicOn, musicOn);
    QCOMPARE(data.musicFile, musicFile);
}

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
    QTest::newRow("most negative") << QByteArray("-2147483648") << 3;
}

void TestSettings::countsClampedIntoBoardLimits() {
    QFETCH(QByteArray, stored);
    QFETCH(int, count);

    writeConf("NbPceX=" + stored + "\nNbPceY=" + stored + "\n");
    Settings data;
    data.load();
    QCOMPARE(data.columns, count);
    QCOMPARE(data.rows, count);
}

void TestSettings::saveWritesEveryValue() {
    Settings data;
    data.columns = 5;
    data.rows = 9;
    data.backColor = BgrColor(0x00336699);
    data.soundOn = false;
    data.musicOn = true;
    data.musicFile = QStringLiteral("/opt/tilewright/Music/lumo.mid");
    data.animate = false;
    data.save();

    const QSettings raw = rawStore();
    // The six first names, and whatever the game keeps since, each under its own name.
    QStringList names;
    for (const SettingEntry &entry : settingEntries)
        names << QString::fromLatin1(entry.name);
    QCOMPARE(names.mid(0, 6),
             QStringList({"NbPceX", "NbPceY", "BackColor", "SoundOn", "MusicOn", "MusicFile"}));
    QStringList keys = raw.allKeys();
    keys.sort();
    names.sort();
    QCOMPARE(keys, names);
    // The file keeps integers and switches as decimal text, the path as plain text.
    QCOMPARE(raw.value("NbPceX").toString(), QStringLiteral("5"));
    QCOMPARE(raw.value("NbPceY").toString(), QStringLiteral("9"));
    QCOMPARE(raw.value("BackColor").toString(), QString::number(0x00336699));
    QCOMPARE(raw.value("SoundOn").toString(), QStringLiteral("0"));
    QCOMPARE(raw.value("MusicOn").toString(), QStringLiteral("1"));
    QCOMPARE(raw.value("MusicFile").toString(), data.musicFile);
    QCOMPARE(raw.value("Animate").toString(), QStringLiteral("0"));

    Settings back;
    back.load();
    QCOMPARE(back.columns, 5);
    QCOMPARE(back.rows, 9);
    QCOMPARE(back.backColor.value(), 0x00336699);
    QCOMPARE(back.soundOn, false);
    QCOMPARE(back.musicOn, true);
    QCOMPARE(back.musicFile, data.musicFile);
    QCOMPARE(back.animate, false);
}

void TestSettings::fitToWindowReadFromStore_data() {
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<bool>("fit");
    QTest::newRow("nothing stored") << QByteArray() << false;
    QTest::newRow("on") << QByteArray("FitToWindow=1\n") << true;
    QTest::newRow("off") << QByteArray("FitToWindow=0\n") << false;
    QTest::newRow("any non-zero") << QByteArray("FitToWindow=-3\n") << true;
    QTest::newRow("text is no switch") << QByteArray("FitToWindow=True\n") << false;
    QTest::newRow("empty") << QByteArray("FitToWindow=\n") << false;
    // The switch has a name of its own: the other values do not turn it on.
    QTest::newRow("others on") << QByteArray("SoundOn=1\nMusicOn=1\n") << false;
}

void TestSettings::fitToWindowReadFromStore() {
    QFETCH(QByteArray, conf);
    QFETCH(bool, fit);
    writeConf(conf);
    Settings data;
    data.load();
    QCOMPARE(data.fitToWindow, fit);
}

void TestSettings::fitToWindowRoundTrips_data() {
    QTest::addColumn<bool>("fit");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestSettings::fitToWindowRoundTrips() {
    QFETCH(bool, fit);
    Settings data;
    data.load();
    data.fitToWindow = fit;
    data.save();
    QCOMPARE(rawStore().value("FitToWindow").toString(), QString(fit ? "1" : "0"));
    Settings back;
    back.load();
    QCOMPARE(back.fitToWindow, fit);
    QCOMPARE(back.soundOn, true); // the other values kept their defaults
    QCOMPARE(back.columns, 4);
}

void TestSettings::nonZeroBooleanSavedAsOne() {
    writeConf("SoundOn=5\n");
    Settings data;
    data.load();
    QCOMPARE(data.soundOn, true);
    data.save();
    QCOMPARE(rawStore().value("SoundOn").toString(), QStringLiteral("1"));
}

void TestSettings::animateStoredUnderItsName_data() {
    QTest::addColumn<QByteArray>("conf"); // what the store holds before the load
    QTest::addColumn<bool>("loaded");
    QTest::newRow("missing: on") << QByteArray() << true;
    QTest::newRow("off") << QByteArray("Animate=0\n") << false;
    QTest::newRow("on") << QByteArray("Animate=1\n") << true;
    QTest::newRow("text is no switch") << QByteArray("Animate=False\n") << true;
    QTest::newRow("another switch's value is not its") << QByteArray("SoundOn=0\n") << true;
}

// The glide's switch beside the older values: read, written back as stored, and read again.
void TestSettings::animateStoredUnderItsName() {
    QFETCH(QByteArray, conf);
    QFETCH(bool, loaded);
    writeConf(conf);
    Settings data;
    data.load();
    QCOMPARE(data.animate, loaded);
    data.save();
    QCOMPARE(rawStore().value("Animate").toString(), QString::number(int(loaded)));
    data.animate = !loaded;
    data.save();
    Settings back;
    back.load();
    QCOMPARE(back.animate, !loaded);
}

void TestSettings::musicFileRoundTrips_data() {
    QTest::addColumn<QString>("path");

    QTest::newRow("comma") << QStringLiteral("/home/ann/Music/Bach, Air.mid");
    QTest::newRow("leading at sign") << QStringLiteral("@Variant(junk).mid");
    QTest::newRow("quotes and backslashes") << QStringLiteral("C:\\Music\\\"lumo\".mid");
    QTest::newRow("non-ascii") << QStringLiteral("/home/zoë/Musique/été.ogg");
    QTest::newRow("semicolon and equals") << QStringLiteral("/a;b=c/#x.mid");
}

void TestSettings::musicFileRoundTrips() {
    QFETCH(QString, path);

    Settings data;
    data.load();
    data.musicFile = path;
    data.save();
    Settings back;
    back.load();
    QCOMPARE(back.musicFile, path);
}

void TestSettings::unwritableStoreFailsQuietly() {
    // A directory where the settings file belongs can be neither read nor replaced.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Marvane/Tilewright.conf")));
    const SettingsStore reg;
    QVERIFY(!reg.writeValue(settingEntries.front(), 7));

    Settings data;
    data.load();
    QCOMPARE(data.columns, 4);
    data.columns = 7;
    data.save();
    QVERIFY(QFileInfo(confPath()).isDir());
}

QTEST_GUILESS_MAIN(TestSettings)

#include "tst_settings.moc"
