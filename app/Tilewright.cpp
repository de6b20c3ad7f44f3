#include "Forms_u.h"
#include "Main_f.h"
#include "SystemSound_u.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[]) {
    QApplication App(argc, argv);
    // The application title is the caption of every message box.
    QApplication::setApplicationName(QStringLiteral("Tilewright"));
    QApplication::setOrganizationName(QStringLiteral("Marvane"));

    // The command line is not read.
    TfmMain Main(QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    Main.SetSound(CreateSystemSound());
    CreateForms(&Main);
    Main.show();
    return App.exec();
}
