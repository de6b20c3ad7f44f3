#include "AppIcon.h"
#include "AppPaths.h"
#include "BoardView.h"
#include "MainWindow.h"
#include "MusicPlayer.h"
#include "SdlSound.h"
#include "Translations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include <cstdio>

namespace {

// With TW_STARTUP_LOG set, the milliseconds from the start of main() to each step of the start-up
// go to standard error, up to the board's first paint: what the player waits through.
class StartupLog : public QObject {
public:
    StartupLog() : m_on(qEnvironmentVariableIsSet("TW_STARTUP_LOG")) { m_clock.start(); }
    void step(const char *what) const {
        if (m_on)
            std::fprintf(stderr, "startup %8.2f ms  %s\n", m_clock.nsecsElapsed() / 1e6, what);
    }
    void watchFirstPaint(QWidget *widget) {
        if (m_on)
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            step("board's first paint");
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    bool m_on;
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char *argv[]) {
    StartupLog log;
    QApplication app(argc, argv);
    log.step("application");
    // The application title is the caption of every message box.
    QApplication::setApplicationName(QStringLiteral("Tilewright"));
    QApplication::setOrganizationName(QStringLiteral("Marvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.marvane.Tilewright"));
    // The desktop's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) choose the texts, before any
    // window is made.
    Translations::install(QLocale::system().uiLanguages(), AppPaths::translationsFolder());
    log.step("translations");

    // The command line is not read.
    MainWindow window(GameFiles::forThisProgram());
    log.step("main window built");
    auto sound = createSdlSound();
    GameSound *device = sound.get();
    window.setSound(std::move(sound));
    window.setMusicPlayer(
        std::make_unique<SdlMusicPlayer>([device] { return device->hasOutput(); }));
    log.watchFirstPaint(window.boardView());
    window.show();
    log.step("shown");
    // The icon comes next, as the loop starts: it is not needed before the first command, and
    // making it first would hold up the main window (it decodes eight pictures). Every window
    // has the icon before it first shows.
    QTimer::singleShot(0, &window, [&log] {
        QApplication::setWindowIcon(appIcon());
        log.step("icon");
    });
    return app.exec();
}
