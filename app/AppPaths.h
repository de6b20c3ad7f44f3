#pragma once

#include <QString>

// Where each file of the game lives, worked out from the folder of the executable, so the same
// program runs from its build folder and from an installed prefix without a setting.
//
// Build (or unpacked) layout: Samples/, Music/, help/ and translations/ sit beside the
// executable, and so does the score file hscores.rec when that folder can be written.
// Installed layout: the executable is in PREFIX/bin and the shipped files in
// PREFIX/share/tilewright; the score file then lives in the per-user data folder.
//
// Every function has an inner form that takes the folders as parameters, for the tests.
namespace AppPaths {

// The installed data folder, relative to the executable's folder (PREFIX/bin).
QString installedDataRelative();

// The folder of the running executable, without a trailing separator.
QString executableFolder();

// The folder that holds Samples/, Music/ and help/.
QString dataFolder();
QString dataFolderFor(const QString &executableFolder);

QString samplesFolder();
QString samplesFolderFor(const QString &executableFolder);
QString musicFolder();
QString musicFolderFor(const QString &executableFolder);
QString helpFolder();
QString helpFolderFor(const QString &executableFolder);
// The game's translations, tilewright_<language>.qm.
QString translationsFolder();
QString translationsFolderFor(const QString &executableFolder);

// The music that plays when none was chosen: Music/lumo.mid in the data folder.
QString defaultMusicFile();
QString defaultMusicFileFor(const QString &executableFolder);

// The program's icon in the embedded resources, at one of the shipped sizes (16, 22, 24, 32,
// 48, 64, 128, 256): the smallest one at least `size` pixels wide.
QString iconPath(int size = 256);

// The full path of the score file hscores.rec. Beside the executable when the program runs from
// its build layout and that folder can be written; otherwise in the per-user data folder
// (QStandardPaths::AppDataLocation), which is created when needed and, the first time, seeded
// with a copy of a hscores.rec found beside the executable. Never fails: when the per-user
// folder cannot be made, the path is still returned and the score table stays in memory.
QString scoreFilePath();
QString scoreFilePathFor(const QString &executableFolder, const QString &userDataFolder);

// The full path of the unfinished game, unfinished-game.tws: always in the per-user data folder,
// beside the per-user hscores.rec, whatever the layout, since it belongs to the player and not
// to the copy of the program. The folder is made only when the game is first written.
QString savedGamePath();
QString savedGamePathFor(const QString &userDataFolder);

} // namespace AppPaths
