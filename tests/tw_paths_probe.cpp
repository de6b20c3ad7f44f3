// Prints where AppPaths finds the game's files when run from a given place; the install test
// copies it beside an installed tilewright to check the installed layout.

#include "AppPaths.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The same names as the game, so the per-user folder is the game's own.
    QCoreApplication::setApplicationName(QStringLiteral("Tilewright"));
    QCoreApplication::setOrganizationName(QStringLiteral("Marvane"));
    QTextStream out(stdout);
    out << "data=" << AppPaths::dataFolder() << '\n'
        << "samples=" << AppPaths::samplesFolder() << '\n'
        << "music=" << AppPaths::musicFolder() << '\n'
        << "help=" << AppPaths::helpFolder() << '\n'
        << "lumo=" << AppPaths::defaultMusicFile() << '\n'
        << "scores=" << AppPaths::scoreFilePath() << '\n';
    return 0;
}
