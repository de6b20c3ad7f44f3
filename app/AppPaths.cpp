#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <array>

#ifndef TW_INSTALLED_DATA_RELATIVE
#define TW_INSTALLED_DATA_RELATIVE "../share/tilewright"
#endif

namespace {

const QString ScoreFileName = QStringLiteral("hscores.rec");

QString clean(const QString &path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

// The installed layout is recognised by its data folder, as QLibraryInfo finds its prefix from
// the executable: no absolute path is compiled in, so the whole prefix can be moved.
bool isInstalledLayout(const QString &executableFolder) {
    return QFileInfo(QDir(executableFolder).filePath(AppPaths::installedDataRelative())).isDir();
}

// Access bits say nothing true for root and nothing at all for read-only mounts, so the folder is
// tried for real with a file that removes itself.
bool canWriteIn(const QString &folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tw-write-probe-XXXXXX")));
    return probe.open();
}

} // namespace

namespace AppPaths {

QString installedDataRelative() {
    return QStringLiteral(TW_INSTALLED_DATA_RELATIVE);
}

QString executableFolder() {
    return clean(QCoreApplication::applicationDirPath());
}

QString dataFolderFor(const QString &executableFolder) {
    if (isInstalledLayout(executableFolder))
        return clean(QDir(executableFolder).filePath(installedDataRelative()));
    return clean(executableFolder);
}

QString samplesFolderFor(const QString &executableFolder) {
    return QDir(dataFolderFor(executableFolder)).filePath(QStringLiteral("Samples"));
}

QString musicFolderFor(const QString &executableFolder) {
    return QDir(dataFolderFor(executableFolder)).filePath(QStringLiteral("Music"));
}

QString helpFolderFor(const QString &executableFolder) {
    return QDir(dataFolderFor(executableFolder)).filePath(QStringLiteral("help"));
}

QString translationsFolderFor(const QString &executableFolder) {
    return QDir(dataFolderFor(executableFolder)).filePath(QStringLiteral("translations"));
}

QString defaultMusicFileFor(const QString &executableFolder) {
    return QDir(musicFolderFor(executableFolder)).filePath(QStringLiteral("lumo.mid"));
}

QString scoreFilePathFor(const QString &executableFolder, const QString &userDataFolder) {
    const QString beside = QDir(clean(executableFolder)).filePath(ScoreFileName);
    // An installed program never writes into its bin folder, even when run by root who could.
    if (!isInstalledLayout(executableFolder) && canWriteIn(executableFolder))
        return beside;

    const QString perUser = QDir(clean(userDataFolder)).filePath(ScoreFileName);
    if (!QDir().mkpath(userDataFolder))
        return perUser;
    // The first run after moving to a read-only place keeps the scores earned before.
    if (!QFileInfo::exists(perUser) && QFileInfo(beside).isFile()) {
        if (QFile::copy(beside, perUser))
            QFile::setPermissions(perUser, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther);
    }
    return perUser;
}

QString dataFolder() {
    return dataFolderFor(executableFolder());
}
QString samplesFolder() {
    return samplesFolderFor(executableFolder());
}
QString musicFolder() {
    return musicFolderFor(executableFolder());
}
QString helpFolder() {
    return helpFolderFor(executableFolder());
}
QString translationsFolder() {
    return translationsFolderFor(executableFolder());
}
QString defaultMusicFile() {
    return defaultMusicFileFor(executableFolder());
}

QString iconPath(int size) {
    static constexpr std::array<int, 8> Sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    int chosen = Sizes.back();
    for (int shipped : Sizes) {
        if (shipped >= size) {
            chosen = shipped;
            break;
        }
    }
    return QStringLiteral(":/icons/tilewright-%1.png").arg(chosen);
}

QString scoreFilePath() {
    return scoreFilePathFor(executableFolder(),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString savedGamePathFor(const QString &userDataFolder) {
    return QDir(clean(userDataFolder)).filePath(QStringLiteral("unfinished-game.tws"));
}

QString savedGamePath() {
    return savedGamePathFor(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace AppPaths
