#include "AppIcon.h"
#include "MainWindow.h"
#include "MusicPlayer.h"
#include "SdlSound.h"
#include "SecondaryWindows.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // The application title is the caption of every message box.
    QApplication::setApplicationName(QStringLiteral("Tilewright"));
    QApplication::setOrganizationName(QStringLiteral("Marvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.marvane.Tilewright"));
    QApplication::setWindowIcon(appIcon());

    // The command line is not read.
    MainWindow window(GameFiles::forThisProgram());
    auto sound = createSdlSound();
    GameSound *device = sound.get();
    window.setSound(std::move(sound));
    window.setMusicPlayer(
        std::make_unique<SdlMusicPlayer>([device] { return device->hasOutput(); }));
    window.show();
    // The other windows come next, in their order, as the loop starts: none is needed before
    // the first command, and building them first would hold up the main window.
    QTimer::singleShot(0, &window, [&window] { createSecondaryWindows(&window); });
    return app.exec();
}
