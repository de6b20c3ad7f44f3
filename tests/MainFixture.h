#pragma once
// Shared set-up for the tests that drive the real main window headless.
#include "BoardView.h"
#include "DialogTestUtil.h"
#include "GameSound.h"
#include "MainWindow.h"
#include "MusicPlayer.h"
#include "ScoreTestUtil.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace {

class FakeSound : public GameSound {
public:
    FakeSound(QStringList *log, bool output) : m_log(log), m_output(output) {}
    bool hasOutput() const override { return m_output; }
    void playClick() override { m_log->append("click"); }
    void playClap() override { m_log->append("clap"); }
    void beep(Beep kind) override {
        m_log->append(kind == Beep::Question ? "beep-question" : "beep-error");
    }

private:
    QStringList *m_log;
    bool m_output;
};

[[maybe_unused]] PuzzleKey numericKey(int columns, int rows) {
    return makeKey(QStringLiteral("#Numeric"), columns, rows);
}

} // namespace

// A fresh program folder and settings store for every test, and the window built on them.
class MainFixture : public QObject {
protected:
    QTemporaryDir *m_dir = nullptr;
    QStringList m_sounds;

    QString programDir() const { return m_dir->path() + QLatin1Char('/'); }

    std::unique_ptr<MainWindow> makeWindow(bool soundOutput = true) {
        auto main = std::make_unique<MainWindow>(programDir());
        main->setSound(std::make_unique<FakeSound>(&m_sounds, soundOutput));
        main->setMusicPlayer(std::make_unique<SilentMusicPlayer>());
        main->show();
        // The sound answers once the window is on screen.
        if (!QTest::qWaitFor([&] { return main->soundSettled(); }))
            qWarning("the sound start-up did not finish");
        return main;
    }

    // A real click on the piece whose home is (homeX, homeY), wherever it stands, and what
    // the window makes of it once the session's queued announcements arrive.
    static void click(MainWindow &main, int homeX, int homeY) {
        const Cell at = main.board()->position({homeX, homeY});
        QVERIFY(main.board()->rules().contains(at));
        BoardView *view = main.boardView();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->cellRect(at).center());
        QCoreApplication::processEvents();
    }

    // The same slide without the mouse, for games of many thousand moves.
    static void slide(MainWindow &main, int homeX, int homeY) {
        main.session()->click(main.board()->position({homeX, homeY}));
    }

    // A game in play from home order: the clock waits for the first move.
    static void startFromHome(MainWindow &main) {
        main.newGameAction->trigger();
        main.session()->startGame();
    }

    // A way home that does not end by itself: the piece left of the blank goes over and back,
    // slowly enough to outlast any dialog. Starts from a game at home order.
    static void playOverAndBack(MainWindow &main) {
        const int left = main.columns() * main.rows() - 2, blank = left + 1;
        std::vector<int> clicks;
        for (int i = 0; i < 20; ++i)
            clicks.insert(clicks.end(), {left, blank});
        main.session()->setReplayInterval(100);
        main.session()->startReplay(clicks);
    }

    // Two moves that leave the board solved: the piece left of the blank goes over and back.
    // Seconds ticks of the clock pass between them.
    static void playTwoMoveGame(MainWindow &main, int seconds) {
        const int x = main.columns() - 2, y = main.rows() - 1;
        click(main, x, y);
        for (int i = 0; i < seconds; ++i)
            main.session()->tick();
        click(main, x, y);
    }

    static std::unique_ptr<QSettings> storedSettings() {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Marvane",
                                           "Tilewright");
    }

    // "Abandon the game in progress?" is answered Yes by the fixture, so tests of other things
    // may replace a game; a test of the question itself turns this off.
    QTimer *m_abandonAnswer = nullptr;
    int m_abandonAsked = 0;
    void answerAbandonQuestion(bool on) {
        autoAnsweredModals() = on ? QStringList{QStringLiteral("askAbandon")} : QStringList{};
    }

    void setUp() {
        m_abandonAsked = 0;
        answerAbandonQuestion(true);
        m_abandonAnswer = new QTimer;
        QObject::connect(m_abandonAnswer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != "askAbandon" ||
                !autoAnsweredModals().contains(box->objectName()))
                return;
            ++m_abandonAsked;
            m_sounds.removeOne("beep-question"); // the question's own beep
            box->button(QMessageBox::Yes)->click();
        });
        m_abandonAnswer->start(5);
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_dir->path() + "/config");
        m_sounds.clear();
    }

    void tearDown() {
        delete m_abandonAnswer;
        m_abandonAnswer = nullptr;
        answerAbandonQuestion(false);
        cancelPendingModals();
        delete m_dir;
        m_dir = nullptr;
    }
};

// Never the user's own settings or files: HOME and the settings folder point at a temporary one.
#define TW_MAIN_WINDOW_TEST_MAIN(testClass)                                                        \
    int main(int argc, char *argv[]) {                                                             \
        QTemporaryDir home;                                                                        \
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());                       \
        qputenv("HOME", home.path().toLocal8Bit());                                                \
        QApplication app(argc, argv);                                                              \
        QApplication::setApplicationName("Tilewright");                                            \
        QApplication::setOrganizationName("Marvane");                                              \
        testClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
