#include "MainWindow.h"
#include "SdlSound.h"
#include "SecondaryWindows.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // The application title is the caption of every message box.
    QApplication::setApplicationName(QStringLiteral("Tilewright"));
    QApplication::setOrganizationName(QStringLiteral("Marvane"));

    // The command line is not read.
    MainWindow main(QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    main.setSound(createSdlSound());
    main.show();
    // The other windows come next, in their order, as the loop starts: none is needed before
    // the first command, and building them first would hold up the main window.
    QTimer::singleShot(0, &main, [&main] { createSecondaryWindows(&main); });
    return app.exec();
}
