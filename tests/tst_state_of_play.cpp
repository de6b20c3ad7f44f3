// The state of play in the real main window: each input and command in each state (no game,
// playing, solved, the computer's way home), and the faults that a split state once let through.
#include "MainFixture.h"
#include "BestScoresWindow.h"
#include "SolverAssistant.h"

#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QUrl>

#include <cstring>
#include <functional>

using State = GameSession::State;

namespace {

enum class Input {
    Click,
    Key,
    Undo,
    Redo,
    Pause,
    Minimise,
    Hint,
    Solve,
    NewGame,
    Scramble,
    OpenImage,
    Numbered,
    GridSize,
    Drop
};

// Where every piece stands, by home cell.
std::vector<int> arrangement(const Board &board) {
    return SolverAssistant::positionOf(board).pieceAt;
}

} // namespace

Q_DECLARE_METATYPE(GameSession::State)
Q_DECLARE_METATYPE(Input)

class StateOfPlayTest : public MainFixture {
    Q_OBJECT

    QTemporaryDir m_tables; // the solver's tables, built once for the run

    // A 3 x 3 game of numbered tiles, its deal fixed.
    std::unique_ptr<MainWindow> makeGame() {
        {
            auto stored = storedSettings();
            stored->setValue("NbPceX", 3);
            stored->setValue("NbPceY", 3);
        }
        auto main = makeWindow();
        main->solverAssistant()->setCacheFolder(m_tables.path());
        main->board()->setSeedSource([] { return 97u; });
        return main;
    }

    QString picture() const {
        const QString path = programDir() + "hills.bmp";
        QImage image(90, 60, QImage::Format_RGB32);
        image.fill(qRgb(40, 120, 60));
        if (!QFile::exists(path))
            image.save(path);
        return path;
    }

    static Cell besideBlank(const MainWindow &main) {
        const Cell blank = main.board()->position(main.board()->blankHome());
        return {blank.x > 0 ? blank.x - 1 : blank.x + 1, blank.y};
    }

    // The window on screen and in front, so its shortcuts reach it.
    static bool activate(MainWindow &main) {
        main.activateWindow();
        return QTest::qWaitForWindowActive(&main);
    }

    static void clickCell(MainWindow &main, Cell cell) {
        BoardView *view = main.boardView();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->cellRect(cell).center());
    }

    // Brings the window into state, the way a player does.
    void bringInto(MainWindow &main, State state) {
        switch (state) {
        case State::NoGame:
            break;
        case State::Playing:
            main.scrambleAction->trigger();
            clickCell(main, besideBlank(main));
            QCOMPARE(main.moveCount(), 1);
            break;
        case State::Solved: {
            startFromHome(main);
            const int x = main.columns() - 2, y = main.rows() - 1;
            acceptNewBestThenCloseScores("Ann");
            click(main, x, y);
            click(main, x, y);
            QTRY_VERIFY(m_sounds.contains("clap"));
            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
            QTRY_VERIFY(!main.secondaryWindows().bestScores->isVisible());
            break;
        }
        case State::Paused:
            bringInto(main, State::Playing);
            main.pauseAction->trigger();
            break;
        case State::Replaying:
            bringInto(main, State::Playing);
            main.session()->setReplayInterval(60'000); // no click of the way home comes
            whenModal([](QDialog *box) {
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
            });
            main.solveAction->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(main.session()->isReplaying(), 120000);
            break;
        }
        QCOMPARE(main.session()->state(), state);
    }

    // Gives the input; answers No to any question it asks, and tells whether one came.
    bool give(MainWindow &main, Input input) {
        bool asked = false;
        whenModal([&asked](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                asked = true;
                box->button(QMessageBox::No)->click();
            } else if (dialog->objectName() == "GridSizeDialog") {
                dialog->findChild<QSpinBox *>("columnsSpin")->setValue(4);
                dialog->findChild<QSpinBox *>("rowsSpin")->setValue(4);
                dialog->findChild<QPushButton *>("okButton")->click();
            } else {
                dialog->reject();
            }
        }, 50);
        act(main, input);
        // Whatever the input queued (a question, the opening of a dropped file) has its turn; a
        // question is answered inside it. A picture decodes off the GUI thread: its board comes
        // once it is whole.
        QCoreApplication::processEvents();
        if (!QTest::qWaitFor([&main] { return !main.openingPicture(); }))
            qWarning("the picture never opened");
        QCoreApplication::processEvents();
        cancelPendingModals();
        return asked;
    }

    void act(MainWindow &main, Input input) {
        switch (input) {
        case Input::Click:
            clickCell(main, besideBlank(main));
            break;
        case Input::Key: // the arrow that slides the piece beside the blank
            QTest::keyClick(main.boardView(),
                            besideBlank(main).x < main.board()->position(main.board()->blankHome()).x
                                ? Qt::Key_Right
                                : Qt::Key_Left);
            break;
        case Input::Undo:
            main.undoMoveAction->trigger();
            break;
        case Input::Redo:
            main.redoMoveAction->trigger();
            break;
        case Input::Pause:
            main.pauseAction->trigger();
            break;
        case Input::Minimise:
            main.showMinimized();
            QCoreApplication::processEvents();
            main.showNormal();
            break;
        case Input::Numbered:
            main.numberedTilesAction->trigger();
            break;
        case Input::Hint:
            main.hintAction->trigger();
            break;
        case Input::Solve:
            main.solveAction->trigger();
            break;
        case Input::NewGame:
            main.newGameAction->trigger();
            break;
        case Input::Scramble:
            main.scrambleAction->trigger();
            break;
        case Input::OpenImage:
            main.openPictureFile(picture());
            break;
        case Input::GridSize:
            main.gridSizeAction->trigger();
            break;
        case Input::Drop: {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(picture())});
            BoardView *view = main.boardView();
            const QPoint at = view->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &drop);
            break;
        }
        }
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void eachInputInEachState_data();
    void eachInputInEachState();
    void undoDuringTheWayHomeDoesNothing();
    void escapeStopsTheWayHomeWhereItStands();
    void stopSolvingIsTheSolveCommandWhileTheWayHomePlays();
    void noToAbandonKeepsTheGame_data();
    void noToAbandonKeepsTheGame();
    void exitKeepsTheGameWithoutAsking();
    void clockStandsStill_data();
    void clockStandsStill();
};

void StateOfPlayTest::eachInputInEachState_data() {
    QTest::addColumn<State>("state");
    QTest::addColumn<Input>("input");
    QTest::addColumn<State>("after");
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("boardMoves"); // the arrangement or the board itself changes
    QTest::addColumn<bool>("asks");       // a question (scramble or solve) is put
    QTest::addColumn<bool>("thinks");     // the solver is asked
    QTest::addColumn<bool>("abandons");   // "Abandon the game in progress?" is put (and answered Yes)

    const struct {
        const char *name;
        State state;
    } states[] = {{"no game", State::NoGame},
                  {"playing", State::Playing},
                  {"paused", State::Paused},
                  {"solved", State::Solved},
                  {"replaying", State::Replaying}};
    for (const auto &s : states) {
        const State at = s.state;
        const bool playing = at == State::Playing, replaying = at == State::Replaying;
        const bool paused = at == State::Paused, inGame = playing || paused;
        const bool ended = at == State::NoGame || at == State::Solved;
        const bool home = ended; // the board is home in both
        // The moves of the game brought into the state: one, or the two that solved it.
        const int before = at == State::NoGame ? 0 : at == State::Solved ? 2 : 1;
        const int moved = before + int(playing);
        auto row = [&](const char *input) -> QTestData & {
            return QTest::addRow("%s: %s", s.name, input);
        };
        // A click on a paused game plays on, without a move.
        row("click") << at << Input::Click << (paused ? State::Playing : at) << moved << playing
                     << ended << false << false;
        row("key") << at << Input::Key << at << moved << playing << ended << false << false;
        row("undo") << at << Input::Undo << at << moved << playing << false << false << false;
        // Nothing was taken back: there is nothing to make again.
        row("redo") << at << Input::Redo << at << before << false << false << false << false;
        row("pause") << at << Input::Pause
                     << (playing ? State::Paused : paused ? State::Playing : at) << before << false
                     << false << false << false;
        row("minimise") << at << Input::Minimise << (playing ? State::Paused : at) << before
                        << false << false << false << false;
        row("hint") << at << Input::Hint << at << before << false << false << playing << false;
        // Solve asks within a game (answered No here), and stops the way home while it plays.
        row("solve") << at << Input::Solve << (replaying ? State::NoGame : at) << before << false
                     << playing << false << false;
        // A new deal, game or board starts from nothing, whatever came before; a game in
        // progress only once the player agrees to abandon it.
        row("new game") << at << Input::NewGame << State::NoGame << 0 << !home << false << false
                        << inGame;
        row("scramble") << at << Input::Scramble << State::Playing << 0 << true << false << false
                        << inGame;
        row("open image") << at << Input::OpenImage << State::NoGame << 0 << true << false
                          << false << inGame;
        row("numeric puzzle") << at << Input::Numbered << State::NoGame << 0 << !home << false
                              << false << inGame;
        row("number of pieces") << at << Input::GridSize << State::NoGame << 0 << true << false
                                << false << inGame;
        row("dropped picture") << at << Input::Drop << State::NoGame << 0 << true << false
                               << false << inGame;
    }
}

void StateOfPlayTest::eachInputInEachState() {
    QFETCH(State, state);
    QFETCH(Input, input);
    QFETCH(State, after);
    QFETCH(int, moves);
    QFETCH(bool, boardMoves);
    QFETCH(bool, asks);
    QFETCH(bool, thinks);
    QFETCH(bool, abandons);

    auto main = makeGame();
    bringInto(*main, state);
    const std::vector<int> before = arrangement(*main->board());
    const QSize size = main->board()->pixelSize();
    QSignalSpy hints(main->solverAssistant(), &SolverAssistant::hintFound);

    const bool asked = give(*main, input);
    QCOMPARE(asked, asks);
    QCOMPARE(main->session()->state(), after);
    QCOMPARE(arrangement(*main->board()) != before || main->board()->pixelSize() != size,
             boardMoves);
    QCOMPARE(main->solverThinking() || !hints.isEmpty(), thinks);
    QCOMPARE(main->moveCount(), moves);
    QCOMPARE(m_abandonAsked, int(abandons));
    // A paused game hides the board; the command's check mark says so.
    QCOMPARE(main->boardView()->isCovered(), after == State::Paused);
    QCOMPARE(main->pauseAction->isChecked(), after == State::Paused);
    QCOMPARE(main->pauseAction->isEnabled(),
             after == State::Playing || after == State::Paused);
    // The commands follow the state they leave.
    QCOMPARE(main->undoMoveAction->isEnabled(), main->session()->canUndo());
    QCOMPARE(main->hintAction->isEnabled(), after == State::Playing);
    QCOMPARE(main->solveAction->isEnabled(),
             after == State::Playing || after == State::Replaying);
    // The clock runs from a move: after a deal, and after a pause, it waits for the next one.
    const bool waits = input == Input::Scramble || state == State::Paused;
    QCOMPARE(main->clockRunning(), after == State::Playing && moves > 0 && !waits);
}

// Ctrl+Z while the way home plays: the computer's moves are not the player's to take back, the
// count stays, and the way home goes on to the end, the clock stopped and no game left behind.
void StateOfPlayTest::undoDuringTheWayHomeDoesNothing() {
    auto main = makeGame();
    bringInto(*main, State::Playing);
    main->session()->setReplayInterval(100);
    whenModal([](QDialog *box) {
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
    });
    main->solveAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(main->session()->isReplaying(), 120000);
    QVERIFY(activate(*main)); // back from the question, the window takes the keys
    const int counted = main->moveCount();
    QSignalSpy moved(main->session(), &GameSession::moved);
    int pressed = 0;
    for (; main->session()->isReplaying(); ++pressed) {
        QTest::keyClick(main->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(moved.size(), 0);
        QTest::qWait(30); // the way home goes on between the keys
    }
    QVERIFY(pressed > 0);
    QCOMPARE(main->session()->state(), State::NoGame);
    QVERIFY(main->board()->isSolved());
    QCOMPARE(main->moveCount(), counted);
    main->session()->tick();
    QVERIFY(!main->clockRunning());
    QVERIFY(!main->undoMoveAction->isEnabled());
    // No game is left behind: a click asks to scramble, as on any board at home.
    bool asked = false;
    whenModal([&asked](QDialog *box) {
        asked = true;
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
    });
    click(*main, 1, 2);
    QTRY_VERIFY(asked);
}

void StateOfPlayTest::escapeStopsTheWayHomeWhereItStands() {
    auto main = makeGame();
    bringInto(*main, State::Replaying);
    QVERIFY(activate(*main));
    const std::vector<int> before = arrangement(*main->board());
    QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
    QCOMPARE(main->session()->state(), State::NoGame);
    QCOMPARE(arrangement(*main->board()), before);
    QVERIFY(!main->board()->isSolved());
    // Escape outside the way home belongs to nobody here: a game goes on untouched.
    main->scrambleAction->trigger();
    QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
    QVERIFY(main->session()->isPlaying());
}

void StateOfPlayTest::stopSolvingIsTheSolveCommandWhileTheWayHomePlays() {
    auto main = makeGame();
    QCOMPARE(main->solveAction->text(), QString("S&olve"));
    bringInto(*main, State::Replaying);
    QCOMPARE(main->solveAction->text(), QString("Stop s&olving"));
    QVERIFY(main->solveAction->isEnabled());
    main->solveAction->trigger();
    QCOMPARE(main->session()->state(), State::NoGame);
    QCOMPARE(main->solveAction->text(), QString("S&olve"));
    QVERIFY(!main->solveAction->isEnabled());
}

void StateOfPlayTest::noToAbandonKeepsTheGame_data() {
    QTest::addColumn<Input>("input");
    QTest::newRow("new game") << Input::NewGame;
    QTest::newRow("scramble") << Input::Scramble;
    QTest::newRow("open image") << Input::OpenImage;
    QTest::newRow("numeric puzzle") << Input::Numbered;
    QTest::newRow("number of pieces") << Input::GridSize;
    QTest::newRow("dropped picture") << Input::Drop;
}

// "Abandon the game in progress?", with the question's beep; No keeps everything as it was.
void StateOfPlayTest::noToAbandonKeepsTheGame() {
    QFETCH(Input, input);
    auto main = makeGame();
    bringInto(*main, State::Playing);
    main->session()->tick();
    answerAbandonQuestion(false);
    const std::vector<int> before = arrangement(*main->board());
    const PuzzleKey key = main->currentKey();
    m_sounds.clear();
    QString asked;
    std::function<void(QDialog *)> answer = [&](QDialog *dialog) {
        if (dialog->objectName() == "GridSizeDialog") { // the size first, then the question
            dialog->findChild<QSpinBox *>("columnsSpin")->setValue(4);
            whenModal(answer);
            dialog->findChild<QPushButton *>("okButton")->click();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        asked = box->objectName() + ": " + box->text();
        box->button(QMessageBox::No)->click();
    };
    whenModal(answer);
    act(*main, input);
    QTRY_VERIFY(!asked.isEmpty());
    QCOMPARE(asked, QString("askAbandon: Abandon the game in progress?"));
    QCOMPARE(m_sounds, QStringList{"beep-question"});
    QCOMPARE(main->session()->state(), State::Playing);
    QCOMPARE(arrangement(*main->board()), before);
    QCOMPARE(main->moveCount(), 1);
    QCOMPARE(main->playTime(), 1);
    QCOMPARE(main->columns(), 3);
    QCOMPARE(main->rows(), 3);
    QVERIFY(std::memcmp(&main->currentKey(), &key, sizeof key) == 0);
}

void StateOfPlayTest::exitKeepsTheGameWithoutAsking() {
    auto main = makeGame();
    bringInto(*main, State::Playing);
    answerAbandonQuestion(false);
    bool asked = false;
    whenModal([&asked](QDialog *dialog) {
        asked = true;
        dialog->reject();
    }, 30);
    main->exitAction->trigger();
    QTRY_VERIFY(!main->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!asked);
}

void StateOfPlayTest::clockStandsStill_data() {
    QTest::addColumn<QString>("stopper");
    QTest::newRow("paused") << "pause";
    QTest::newRow("minimised") << "minimise";
    QTest::newRow("a window of the game's own") << "about";
    QTest::newRow("the help") << "help";
}

// Pause, a minimised window and the game's own windows stop the clock; after Pause the clock
// waits for the next move.
void StateOfPlayTest::clockStandsStill() {
    QFETCH(QString, stopper);
    auto main = makeGame();
    bringInto(*main, State::Playing);
    main->session()->tick();
    QCOMPARE(main->playTime(), 1);
    if (stopper == "pause" || stopper == "minimise") {
        if (stopper == "pause")
            main->pauseAction->trigger();
        else
            main->showMinimized();
        QTRY_VERIFY(main->session()->isPaused());
        for (int i = 0; i < 3; ++i)
            main->session()->tick();
        QCOMPARE(main->playTime(), 1);
        QCOMPARE(main->statusPanel(0)->text(), QString("Time: 00:00:01"));
        main->showNormal();
        QVERIFY(main->session()->isPaused()); // plays on only when the player asks
        main->pauseAction->trigger();
        QVERIFY(main->session()->isPlaying());
        main->session()->tick();
        QCOMPARE(main->playTime(), 1); // waiting for the next move
        clickCell(*main, besideBlank(*main));
        main->session()->tick();
        QCOMPARE(main->playTime(), 2);
        return;
    }
    qint64 during = -1;
    if (stopper == "about") {
        whenModal([&](QDialog *dialog) {
            for (int i = 0; i < 3; ++i)
                main->session()->tick();
            during = main->playTime();
            dialog->reject();
        });
        main->aboutAction->trigger();
    } else {
        main->helpContentsAction->trigger();
        for (int i = 0; i < 3; ++i)
            main->session()->tick();
        during = main->playTime();
        const auto helps = main->findChildren<QWidget *>();
        for (QWidget *w : helps)
            if (w->isWindow() && w != main.get() && w->isVisible())
                w->close();
    }
    QCOMPARE(during, 1);
    main->session()->tick();
    QCOMPARE(main->playTime(), 2); // counting again as soon as the window is gone
}

TW_MAIN_WINDOW_TEST_MAIN(StateOfPlayTest)
#include "tst_state_of_play.moc"
