/*
 * Checks how TRegData and TRegistre keep settings in a QSettings store that is redirected into a
 * fresh temporary folder before each test. TRegData's Load fills six fields from the store. It
 * falls back to defaults for absent or unparsable entries and clamps the two piece counts to
 * 3..10. Its Save writes all six fields back. TRegistre's WriteValue and ReadValue are tested for
 * the kinds stored as eight bytes and for falling back to an entry's default text. The private
 * helpers write or read the settings file directly, so a test can stage a file before Load or
 * inspect what Save left behind.
 */
#include "Registre_u.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Every test gets its own settings folder, so nothing reaches the user's own settings and no
// test sees another's file.
class TestRegistre : public QObject {
    Q_OBJECT

private slots:
    void init();

    void firstRunGivesDefaultsAndCreatesNothing();
    void loadEachValue_data();
    void loadEachValue();
    void countsClampedIntoBoardLimits_data();
    void countsClampedIntoBoardLimits();
    void saveWritesAllSix();
    void nonZeroBooleanSavedAsOne();
    void musicFileRoundTrips_data();
    void musicFileRoundTrips();
    void eightByteKindsRoundTrip_data();
    void eightByteKindsRoundTrip();
    void eightByteKindsUnreadableDefault_data();
    void eightByteKindsUnreadableDefault();
    void unwritableStoreFailsQuietly();

private:
    QString ConfPath() const;
    void WriteConf(const QByteArray &Lines) const;
    QSettings RawStore() const;

    std::unique_ptr<QTemporaryDir> Dir;
};

void TestRegistre::init() {
    // Runs before every test function and every data row. Replacing Dir destroys the previous
    // QTemporaryDir, which removes its folder and everything the last test wrote there.
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    // Both formats are pointed at the folder because QSettings keeps a separate user-scope path
    // for each format; on Unix the native format is the same INI-style .conf file that the helpers
    // write.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Dir->path());
    // The store must be the file we look at, inside the temporary folder.
    QCOMPARE(RawStore().fileName(), ConfPath());
}

// This is the file the store opens for RegOrganization and RegApplication. init checks that it
// equals RawStore().fileName(), so this literal must stay in step with those two names.
QString TestRegistre::ConfPath() const {
    return Dir->filePath(QStringLiteral("Marvane/Tilewright.conf"));
}

void TestRegistre::WriteConf(const QByteArray &Lines) const {
    // The organisation folder must exist before QFile can create the file in it; mkpath also
    // succeeds when the folder is already there.
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("Marvane")));
    QFile F(ConfPath());
    QVERIFY(F.open(QIODevice::WriteOnly));
    // QSettings keeps keys outside any group under [General], so the given lines read as top-level
    // keys; the file is flushed and closed when F goes out of scope.
    F.write("[General]\n" + Lines);
}

QSettings TestRegistre::RawStore() const {
    // A second QSettings on the same store, used to read raw values or plant them for TRegData and
    // TRegistre to find.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, RegOrganization,
                     RegApplication);
}

void TestRegistre::firstRunGivesDefaultsAndCreatesNothing() {
    TRegData Data;
    // Load on an empty store must give these defaults without writing anything back; the empty
    // entryList shows that not even the organisation folder was created.
    Data.Load();
    QCOMPARE(Data.NbPceX, 4);
    QCOMPARE(Data.NbPceY, 4);
    QCOMPARE(Data.BackColor, 16777215);
    QCOMPARE(Data.SoundOn, true);
    QCOMPARE(Data.MusicOn, false);
    QCOMPARE(Data.MusicFile, QString());
    QCOMPARE(QDir(Dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestRegistre::loadEachValue_data() {
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<int>("nbX");
    QTest::addColumn<int>("nbY");
    QTest::addColumn<int>("backColor");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<bool>("musicOn");
    QTest::addColumn<QString>("musicFile");

    const QString Mid = QStringLiteral("/home/ann/Music/lumo.mid");
    // Each row writes a file holding some keys and expects the remaining fields at their defaults:
    // 4, 4, 16777215, sound on, music off and no file.
    QTest::newRow("all stored") << QByteArray(
                                       "NbPceX=6\nNbPceY=8\nBackColor=255\nSoundOn=0\nMusicOn=1\n"
                                       "MusicFile=/home/ann/Music/lumo.mid\n")
                                << 6 << 8 << 255 << false << true << Mid;
    QTest::newRow("columns without rows")
        << QByteArray("NbPceX=7\n") << 7 << 4 << 16777215 << true << false << QString();
    // Switches are read as integers, so the text False cannot be parsed and SoundOn keeps its
    // default true, while MusicOn=5 further down reads as true.
    QTest::newRow("sound stored as text False")
        << QByteArray("SoundOn=False\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("colour stored as text")
        << QByteArray("BackColor=red\n") << 4 << 4 << 16777215 << true << false << QString();
    // Only plain decimal integers are accepted. red, 0xFF, 5x, an empty value and 4294967296 (one
    // past the 32-bit range) all leave the default. In the trailing-junk row, NbPceY=6 is still
    // taken.
    QTest::newRow("colour in hex is not decimal")
        << QByteArray("BackColor=0xFF\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("trailing junk")
        << QByteArray("NbPceX=5x\nNbPceY=6\n") << 4 << 6 << 16777215 << true << false << QString();
    QTest::newRow("beyond 32 bits")
        << QByteArray("BackColor=4294967296\n") << 4 << 4 << 16777215 << true << false << QString();
    // -1 fits a 32-bit int and is kept as it is; only the two counts are clamped.
    QTest::newRow("negative colour kept")
        << QByteArray("BackColor=-1\n") << 4 << 4 << -1 << true << false << QString();
    QTest::newRow("non-zero reads true")
        << QByteArray("SoundOn=0\nMusicOn=5\n") << 4 << 4 << 16777215 << false << true << QString();
    QTest::newRow("empty music file")
        << QByteArray("MusicFile=\n") << 4 << 4 << 16777215 << true << false << QString();
    QTest::newRow("empty integer")
        << QByteArray("NbPceY=\nSoundOn=\n") << 4 << 4 << 16777215 << true << false << QString();
    // An unquoted comma makes QSettings read the value as a string list, and the row expects that
    // to give the empty default.
    QTest::newRow("music file as a list")
        << QByteArray("MusicFile=a, b\n") << 4 << 4 << 16777215 << true << false << QString();
}

void TestRegistre::loadEachValue() {
    QFETCH(QByteArray, conf);
    QFETCH(int, nbX);
    QFETCH(int, nbY);
    QFETCH(int, backColor);
    QFETCH(bool, soundOn);
    QFETCH(bool, musicOn);
    QFETCH(QString, musicFile);

    WriteConf(conf);
    TRegData Data;
    Data.Load();
    QCOMPARE(Data.NbPceX, nbX);
    QCOMPARE(Data.NbPceY, nbY);
    QCOMPARE(Data.BackColor, backColor);
    QCOMPARE(Data.SoundOn, soundOn);
    QCOMPARE(Data.MusicOn, musicOn);
    QCOMPARE(Data.MusicFile, musicFile);
}

void TestRegistre::countsClampedIntoBoardLimits_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("count");

    // Counts below 3 become 3 and counts above 10 become 10, right down to the most negative
    // 32-bit value. The same text is stored under both keys, so X and Y are checked alike.
    QTest::newRow("0") << QByteArray("0") << 3;
    QTest::newRow("2") << QByteArray("2") << 3;
    QTest::newRow("3") << QByteArray("3") << 3;
    QTest::newRow("10") << QByteArray("10") << 10;
    QTest::newRow("11") << QByteArray("11") << 10;
    QTest::newRow("-5") << QByteArray("-5") << 3;
    QTest::newRow("1000") << QByteArray("1000") << 10;
    QTest::newRow("most negative") << QByteArray("-2147483648") << 3;
}

void TestRegistre::countsClampedIntoBoardLimits() {
    QFETCH(QByteArray, stored);
    QFETCH(int, count);

    WriteConf("NbPceX=" + stored + "\nNbPceY=" + stored + "\n");
    TRegData Data;
    Data.Load();
    QCOMPARE(Data.NbPceX, count);
    QCOMPARE(Data.NbPceY, count);
}

void TestRegistre::saveWritesAllSix() {
    TRegData Data;
    Data.NbPceX = 5;
    Data.NbPceY = 9;
    // 0x00336699 is 3368601 in decimal, which is the text expected under BackColor.
    Data.BackColor = 0x00336699;
    Data.SoundOn = false;
    Data.MusicOn = true;
    Data.MusicFile = QStringLiteral("/opt/tilewright/Music/lumo.mid");
    Data.Save();

    const QSettings Raw = RawStore();
    // Exactly six keys: Save writes every field and nothing else.
    QCOMPARE(Raw.allKeys().size(), 6);
    // The file keeps integers and switches as decimal text, the path as plain text.
    QCOMPARE(Raw.value("NbPceX").toString(), QStringLiteral("5"));
    QCOMPARE(Raw.value("NbPceY").toString(), QStringLiteral("9"));
    QCOMPARE(Raw.value("BackColor").toString(), QString::number(0x00336699));
    QCOMPARE(Raw.value("SoundOn").toString(), QStringLiteral("0"));
    QCOMPARE(Raw.value("MusicOn").toString(), QStringLiteral("1"));
    QCOMPARE(Raw.value("MusicFile").toString(), Data.MusicFile);

    // A fresh TRegData reading the saved store must get every field back unchanged.
    TRegData Back;
    Back.Load();
    QCOMPARE(Back.NbPceX, 5);
    QCOMPARE(Back.NbPceY, 9);
    QCOMPARE(Back.BackColor, 0x00336699);
    QCOMPARE(Back.SoundOn, false);
    QCOMPARE(Back.MusicOn, true);
    QCOMPARE(Back.MusicFile, Data.MusicFile);
}

void TestRegistre::nonZeroBooleanSavedAsOne() {
    // 5 is non-zero, so Load makes SoundOn true; Save then writes the bool, and the stored text
    // becomes 1 instead of 5.
    WriteConf("SoundOn=5\n");
    TRegData Data;
    Data.Load();
    QCOMPARE(Data.SoundOn, true);
    Data.Save();
    QCOMPARE(RawStore().value("SoundOn").toString(), QStringLiteral("1"));
}

void TestRegistre::musicFileRoundTrips_data() {
    QTest::addColumn<QString>("path");

    // Each path holds characters that the INI-style settings text has to quote or escape to keep
    // the value one plain string: a comma, a leading @, quotes and backslashes, non-ASCII letters,
    // and ; = #.
    QTest::newRow("comma") << QStringLiteral("/home/ann/Music/Bach, Air.mid");
    QTest::newRow("leading at sign") << QStringLiteral("@Variant(junk).mid");
    QTest::newRow("quotes and backslashes") << QStringLiteral("C:\\Music\\\"lumo\".mid");
    QTest::newRow("non-ascii") << QStringLiteral("/home/zoë/Musique/été.ogg");
    QTest::newRow("semicolon and equals") << QStringLiteral("/a;b=c/#x.mid");
}

void TestRegistre::musicFileRoundTrips() {
    QFETCH(QString, path);

    TRegData Data;
    // Load runs first so that the other five fields hold their defaults when Save writes all six.
    Data.Load();
    Data.MusicFile = path;
    Data.Save();
    TRegData Back;
    Back.Load();
    QCOMPARE(Back.MusicFile, path);
}

void TestRegistre::eightByteKindsRoundTrip_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("float") << int(TRegKind::Float) << QVariant(-1234.0625);
    QTest::newRow("currency") << int(TRegKind::Currency) << QVariant(qint64(-123456789012345));
    QTest::newRow("date-time") << int(TRegKind::DateTime)
                               << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30)));
    QTest::newRow("date-time before day zero")
        << int(TRegKind::DateTime) << QVariant(QDateTime(QDate(1899, 12, 28), QTime(6, 0)));
}

void TestRegistre::eightByteKindsRoundTrip() {
    QFETCH(int, kind);
    QFETCH(QVariant, value);

    const TRegKind Kind = TRegKind(kind);
    // The default text "0" plays no part here, because the value is written before it is read.
    const TRegEntry Entry{"Extra", Kind, "0"};
    const TRegistre Reg;
    QVERIFY(Reg.WriteValue(Entry, {Kind, value}));
    // Whatever the kind, the store must hold exactly eight raw bytes for it, read back through
    // QSettings as a byte array.
    QCOMPARE(RawStore().value("Extra").toByteArray().size(), 8);
    const TRegValue Back = Reg.ReadValue(Entry, Kind);
    QCOMPARE(Back.Kind, Kind);
    // The QVariants must compare equal, so the value has to survive its eight bytes exactly,
    // including a negative fraction and a 64-bit integer.
    QCOMPARE(Back.Value, value);
}

void TestRegistre::eightByteKindsUnreadableDefault_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    const QVariant Missing;
    const QByteArray NaN = QByteArray::fromHex("000000000000f87f");
    const QByteArray Huge = QByteArray::fromHex("0000000000001c7f"); // about 1e304
    // Each row stores either a value of the wrong shape for its kind (four or nine bytes, text, or
    // nothing at all) or eight bytes that fail the kind's own checks. Each expects the entry's
    // default text 2.5 read as that kind: 2.5 as Float and 25000 as Currency.
    QTest::newRow("float, four bytes")
        << int(TRegKind::Float) << QVariant(QByteArray(4, '\x01')) << QVariant(2.5);
    QTest::newRow("float as text")
        << int(TRegKind::Float) << QVariant(QStringLiteral("12345678")) << QVariant(2.5);
    QTest::newRow("float missing") << int(TRegKind::Float) << Missing << QVariant(2.5);
    QTest::newRow("currency, nine bytes")
        << int(TRegKind::Currency) << QVariant(QByteArray(9, '\0')) << QVariant(qint64(25000));
    QTest::newRow("date-time not a number") << int(TRegKind::DateTime) << QVariant(NaN)
                                            << QVariant(QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    QTest::newRow("date-time out of range") << int(TRegKind::DateTime) << QVariant(Huge)
                                            << QVariant(QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
}

void TestRegistre::eightByteKindsUnreadableDefault() {
    QFETCH(int, kind);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    // An invalid QVariant marks a row with nothing stored, so the key is absent.
    if (stored.isValid())
        RawStore().setValue("Extra", stored);
    const TRegKind Kind = TRegKind(kind);
    const TRegValue Read = TRegistre().ReadValue(TRegEntry{"Extra", Kind, "2.5"}, Kind);
    QCOMPARE(Read.Value, expected);
}

void TestRegistre::unwritableStoreFailsQuietly() {
    // A directory where the settings file belongs can be neither read nor replaced.
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("Marvane/Tilewright.conf")));
    const TRegistre Reg;
    // WriteValue must return false when the store cannot be written.
    QVERIFY(!Reg.WriteValue(RegEntries[riNbPceX], {TRegKind::Integer, 7}));

    TRegData Data;
    Data.Load();
    // The directory cannot be read as a settings file, so Load leaves the count at its default 4.
    QCOMPARE(Data.NbPceX, 4);
    Data.NbPceX = 7;
    Data.Save();
    // Save has no result to check; afterwards the store's path must still be a directory.
    QVERIFY(QFileInfo(ConfPath()).isDir());
}

// No GUI is needed, so QTEST_GUILESS_MAIN builds only a QCoreApplication.
QTEST_GUILESS_MAIN(TestRegistre)

#include "tst_registre.moc"
