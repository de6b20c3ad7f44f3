#include "Forms_u.h"
#include "Main_f.h"
#include "SystemSound_u.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char *argv[]) {
    QApplication App(argc, argv);
    // The application title is the caption of every message box.
    QApplication::setApplicationName(QStringLiteral("Tilewright"));
    QApplication::setOrganizationName(QStringLiteral("Marvane"));

    // The command line is not read.
    TfmMain Main(QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    Main.SetSound(CreateSystemSound());
    Main.show();
    // The other windows come next, in their order, as the loop starts: none is needed before
    // the first command, and building them first would hold up the main window.
    QTimer::singleShot(0, &Main, [&Main] { CreateForms(&Main); });
    return App.exec();
}
