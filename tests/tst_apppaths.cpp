// Where the game's files are found, from a faked executable folder in each layout.

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A temporary tree holding a build folder ("build/bin") and an installed prefix
// ("prefix/bin" with "prefix/share/tilewright"), plus a home for per-user data.
struct Layouts {
    QTemporaryDir root;
    QString build, prefixBin, prefixData, userData;

    Layouts() {
        build = root.filePath(QStringLiteral("build/bin"));
        prefixBin = root.filePath(QStringLiteral("prefix/bin"));
        prefixData = root.filePath(QStringLiteral("prefix/share/tilewright"));
        userData = root.filePath(QStringLiteral("home/.local/share/Marvane/Tilewright"));
        QDir().mkpath(build);
        QDir().mkpath(prefixBin);
        QDir().mkpath(QDir(prefixBin).filePath(AppPaths::installedDataRelative()));
    }
};

} // namespace

class TestAppPaths : public QObject {
    Q_OBJECT

private slots:
    void foldersFollowTheLayout_data();
    void foldersFollowTheLayout();
    void movedPrefixStillFindsItsData();
    void scoreFileStaysBesideAWritableBuildFolder();
    void installedScoreFileGoesToTheUserFolderSeededOnce();
    void readOnlyExecutableFolderUsesTheUserFolder();
    void unmakeableUserFolderStillGivesAPath();
    void savedGameLivesBesideTheUserScores();
    void iconPathPicksTheSmallestSizeThatIsLargeEnough_data();
    void iconPathPicksTheSmallestSizeThatIsLargeEnough();
};

void TestAppPaths::foldersFollowTheLayout_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("folder");   // what is asked for
    QTest::addColumn<QString>("expected"); // relative to the layout's data folder

    for (bool installed : {false, true}) {
        const char *layout = installed ? "installed" : "build";
        QTest::addRow("%s: data", layout) << installed << "data"
                                          << "";
        QTest::addRow("%s: samples", layout) << installed << "samples"
                                             << "Samples";
        QTest::addRow("%s: music", layout) << installed << "music"
                                           << "Music";
        QTest::addRow("%s: help", layout) << installed << "help"
                                          << "help";
        QTest::addRow("%s: default music", layout) << installed << "lumo"
                                                   << "Music/lumo.mid";
    }
}

void TestAppPaths::foldersFollowTheLayout() {
    QFETCH(bool, installed);
    QFETCH(QString, folder);
    QFETCH(QString, expected);

    Layouts layouts;
    QVERIFY(layouts.root.isValid());
    const QString exe = installed ? layouts.prefixBin : layouts.build;
    const QString data = installed ? layouts.prefixData : layouts.build;

    QString got;
    if (folder == "data")
        got = AppPaths::dataFolderFor(exe);
    else if (folder == "samples")
        got = AppPaths::samplesFolderFor(exe);
    else if (folder == "music")
        got = AppPaths::musicFolderFor(exe);
    else if (folder == "help")
        got = AppPaths::helpFolderFor(exe);
    else
        got = AppPaths::defaultMusicFileFor(exe);

    QCOMPARE(got, QDir::cleanPath(data + '/' + expected));
}

// Nothing absolute is compiled in: the whole prefix may be moved, as a relocatable Qt is.
void TestAppPaths::movedPrefixStillFindsItsData() {
    Layouts layouts;
    const QString moved = layouts.root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().rename(layouts.root.filePath(QStringLiteral("prefix")), moved));
    QCOMPARE(AppPaths::helpFolderFor(moved + "/bin"),
             moved + QStringLiteral("/share/tilewright/help"));
    // The old place is gone, so the old bin folder reads as a plain folder of its own.
    QCOMPARE(AppPaths::dataFolderFor(layouts.prefixBin), layouts.prefixBin);
}

void TestAppPaths::scoreFileStaysBesideAWritableBuildFolder() {
    Layouts layouts;
    QCOMPARE(AppPaths::scoreFilePathFor(layouts.build, layouts.userData),
             layouts.build + QStringLiteral("/hscores.rec"));
    // Probing the folder leaves nothing behind, and the user folder is not made for nothing.
    QCOMPARE(QDir(layouts.build).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QVERIFY(!QFileInfo::exists(layouts.userData));
}

void TestAppPaths::installedScoreFileGoesToTheUserFolderSeededOnce() {
    Layouts layouts;
    const QByteArray earned(126 * 2, 'e');
    QVERIFY(writeFile(layouts.prefixBin + "/hscores.rec", earned));
    QFile(layouts.prefixBin + "/hscores.rec").setPermissions(QFile::ReadOwner | QFile::ReadOther);

    const QString path = AppPaths::scoreFilePathFor(layouts.prefixBin, layouts.userData);
    QCOMPARE(path, layouts.userData + QStringLiteral("/hscores.rec"));
    QCOMPARE(readFile(path), earned);
    // The copy must take new bests even when the shipped file was read-only.
    QVERIFY(QFileInfo(path).permissions() & QFile::WriteOwner);

    // Later runs keep what the player has earned since, and never copy over it again.
    const QByteArray later(126 * 3, 'l');
    QVERIFY(writeFile(path, later));
    QCOMPARE(AppPaths::scoreFilePathFor(layouts.prefixBin, layouts.userData), path);
    QCOMPARE(readFile(path), later);
    QCOMPARE(readFile(layouts.prefixBin + "/hscores.rec"), earned);
}

void TestAppPaths::readOnlyExecutableFolderUsesTheUserFolder() {
    Layouts layouts;
    // /proc refuses new files even to root, so this holds whoever runs the test.
    const QString readOnly = QStringLiteral("/proc");
    if (!QFileInfo(readOnly).isDir())
        QSKIP("needs /proc as a folder nobody can write in");

    const QString path = AppPaths::scoreFilePathFor(readOnly, layouts.userData);
    QCOMPARE(path, layouts.userData + QStringLiteral("/hscores.rec"));
    QVERIFY(QFileInfo(layouts.userData).isDir());
    // Nothing to seed from: the table starts empty and the file is made by the first best.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(AppPaths::dataFolderFor(readOnly), readOnly);
}

void TestAppPaths::unmakeableUserFolderStillGivesAPath() {
    Layouts layouts;
    const QString blocker = layouts.root.filePath(QStringLiteral("home"));
    QVERIFY(writeFile(blocker, "a file where the folder should be"));
    const QString userData = blocker + QStringLiteral("/Tilewright");

    QVERIFY(writeFile(layouts.prefixBin + "/hscores.rec", QByteArray(126, 's')));
    QCOMPARE(AppPaths::scoreFilePathFor(layouts.prefixBin, userData),
             userData + QStringLiteral("/hscores.rec"));
    QCOMPARE(readFile(blocker), QByteArray("a file where the folder should be"));
}

// The unfinished game belongs to the player, not to the copy of the program: in the per-user
// folder whatever the layout, beside the per-user score file. Asking makes no folder.
void TestAppPaths::savedGameLivesBesideTheUserScores() {
    Layouts layouts;
    const QString path = AppPaths::savedGamePathFor(layouts.userData + "/");
    QCOMPARE(path, layouts.userData + QStringLiteral("/unfinished-game.tws"));
    QVERIFY(!QFileInfo::exists(layouts.userData));
    const QString scores = AppPaths::scoreFilePathFor(layouts.prefixBin, layouts.userData);
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(scores).absolutePath());
    QCOMPARE(QFileInfo(AppPaths::savedGamePath()).absolutePath(),
             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void TestAppPaths::iconPathPicksTheSmallestSizeThatIsLargeEnough_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tiny") << 1 << ":/icons/tilewright-16.png";
    QTest::newRow("exact 16") << 16 << ":/icons/tilewright-16.png";
    QTest::newRow("between") << 17 << ":/icons/tilewright-22.png";
    QTest::newRow("exact 64") << 64 << ":/icons/tilewright-64.png";
    QTest::newRow("largest") << 256 << ":/icons/tilewright-256.png";
    QTest::newRow("beyond the largest") << 1000 << ":/icons/tilewright-256.png";
}

void TestAppPaths::iconPathPicksTheSmallestSizeThatIsLargeEnough() {
    QFETCH(int, asked);
    QFETCH(QString, expected);
    QCOMPARE(AppPaths::iconPath(asked), expected);
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
