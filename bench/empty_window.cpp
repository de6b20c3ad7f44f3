// The yardstick for start-up time: the least a Qt main window with a menu bar and a status bar
// costs to reach the screen. It is shown at the game's size and does nothing else.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Empty");
    QMenu *file = window.menuBar()->addMenu("&File");
    QAction *exit = file->addAction("E&xit");
    QObject::connect(exit, &QAction::triggered, &window, &QMainWindow::close);
    window.statusBar();
    window.resize(606, 452);
    window.show();
    return app.exec();
}
