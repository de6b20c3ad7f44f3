// Hint and Solve in the real main window: the search runs aside, the answer lights a piece or
// plays the way home, and neither ever touches the moves, the clock or the best scores.
#include "Board.h"
#include "MainFixture.h"
#include "NewBestDialog.h"
#include "SolvedDialog.h"
#include "Solver.h"
#include "SolverAssistant.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>

#include <cstdlib>

class HintSolveTest : public MainFixture {
    Q_OBJECT

    // One table folder for the whole run, so each grid's tables are built once.
    QTemporaryDir m_tables;

    std::unique_ptr<MainWindow> makeGame(int columns, int rows, std::uint32_t seed) {
        {
            auto stored = storedSettings();
            stored->setValue("NbPceX", columns);
            stored->setValue("NbPceY", rows);
        }
        auto main = makeWindow();
        main->solverAssistant()->setCacheFolder(m_tables.path());
        main->board()->setSeedSource([seed] { return seed; });
        main->scrambleAction->trigger();
        return main;
    }

    static std::vector<int> pieces(const MainWindow &main) {
        return SolverAssistant::positionOf(*main.board()).pieceAt;
    }

    int shortestLength(const MainWindow &main) {
        Solver solver(m_tables.path().toStdString());
        const std::atomic<bool> cancel{false};
        const auto steps = solver.solve(SolverAssistant::positionOf(*main.board()), cancel);
        return steps ? int(steps->size()) : -1;
    }

    // A first move, so the clock runs: the piece beside the blank along its row.
    static void firstMove(MainWindow &main) {
        const Cell blank = main.board()->position(main.board()->blankHome());
        const Cell side{blank.x > 0 ? blank.x - 1 : blank.x + 1, blank.y};
        const int before = main.moveCount();
        main.session()->click(side);
        QCOMPARE(main.moveCount(), before + 1);
    }

    // A cell sharing neither row nor column with the blank: a click there moves nothing.
    static Cell stillCell(const MainWindow &main) {
        const Cell blank = main.board()->position(main.board()->blankHome());
        return {(blank.x + 1) % main.columns(), (blank.y + 1) % main.rows()};
    }

    static void clickCell(MainWindow &main, Cell cell) {
        BoardView *view = main.boardView();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->cellRect(cell).center());
        QCoreApplication::processEvents();
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void hintLightsAClickThatShortensTheWay_data() {
        QTest::addColumn<std::uint32_t>("seed");
        for (const std::uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u})
            QTest::addRow("3 x 3, seed %u", seed) << seed;
    }

    // On 3 x 3 the solver is exact: a click of k pieces on a shortest way leaves the way k
    // single steps shorter, which no other click in line with the blank does.
    void hintLightsAClickThatShortensTheWay() {
        QFETCH(std::uint32_t, seed);
        auto main = makeGame(3, 3, seed);
        firstMove(*main);
        if (main->board()->isSolved())
            QSKIP("the first move solved the board");
        for (int i = 0; i < 3; ++i)
            main->session()->tick();
        const std::vector<int> before = pieces(*main);
        const int length = shortestLength(*main);
        QVERIFY(length > 0);

        QSignalSpy found(main->solverAssistant(), &SolverAssistant::hintFound);
        main->hintAction->trigger();
        QVERIFY(found.wait(10000));
        const Cell lit = main->boardView()->glowingCell();
        QVERIFY(main->board()->rules().contains(lit));
        QVERIFY(main->statusBar()->currentMessage().isEmpty());
        QCOMPARE(pieces(*main), before);
        QCOMPARE(main->moveCount(), 1);
        QCOMPARE(main->playTime(), 3);
        QVERIFY(main->clockRunning());

        const Cell blank = main->board()->position(main->board()->blankHome());
        QVERIFY(lit != blank);
        QVERIFY(lit.x == blank.x || lit.y == blank.y);
        const int pushed = std::abs(lit.x - blank.x) + std::abs(lit.y - blank.y);
        QVERIFY(main->board()->slide(lit));
        QCOMPARE(shortestLength(*main), length - pushed);
        // The move puts the light out: it showed the click of the board before it.
        QCOMPARE(main->boardView()->glowingCell(), SlideRules::unplaced);
    }

    // Hints taken one after another lead home along the first way found, whatever its length:
    // the solver is asked once, and never walks the player round in circles.
    void hintsTakenInTurnLeadHome() {
        auto main = makeGame(6, 6, 71);
        const SolverPosition start = SolverAssistant::positionOf(*main->board());
        Solver solver(m_tables.path().toStdString());
        const std::atomic<bool> cancel{false};
        const auto steps = solver.solve(start, cancel);
        QVERIFY(steps);
        const std::vector<int> clicks = Solver::toClicks(start, *steps);
        QVERIFY(!clicks.empty());
        QSignalSpy found(main->solverAssistant(), &SolverAssistant::hintFound);
        int taken = 0;
        while (!main->board()->isSolved() && taken < int(clicks.size())) {
            main->hintAction->trigger();
            QVERIFY(found.wait(10000));
            const Cell lit = main->boardView()->glowingCell();
            QCOMPARE(lit.y * main->columns() + lit.x, clicks[std::size_t(taken)]);
            QVERIFY(main->board()->slide(lit));
            ++taken;
        }
        QVERIFY(main->board()->isSolved());
        QCOMPARE(taken, int(clicks.size()));
    }

    // Regression: the light lasted one second, easy to miss.
    void glowGoesOutAfterThreeSeconds() {
        auto main = makeGame(3, 3, 21);
        QSignalSpy found(main->solverAssistant(), &SolverAssistant::hintFound);
        // Timed from the hint's arrival, not from the spy's wake-up, which a loaded machine delays.
        QElapsedTimer lit;
        connect(main->solverAssistant(), &SolverAssistant::hintFound, this, [&lit] { lit.start(); });
        main->hintAction->trigger();
        QVERIFY(found.wait(60000));
        QVERIFY(main->boardView()->glowingCell() != SlideRules::unplaced);
        // Still lit two seconds on: a light put out too soon ends this wait early.
        QVERIFY(!QTest::qWaitFor(
            [&] { return main->boardView()->glowingCell() == SlideRules::unplaced; }, 2000));
        QTRY_COMPARE_WITH_TIMEOUT(main->boardView()->glowingCell(), SlideRules::unplaced, 4000);
        QVERIFY2(lit.elapsed() >= 2800, qPrintable(QString::number(lit.elapsed())));
        QCOMPARE(main->moveCount(), 0);
        QVERIFY(!main->clockRunning()); // the clock still waits for the first move
    }

    void commandsWaitForAGame_data() {
        QTest::addColumn<bool>("solve");
        QTest::newRow("hint") << false;
        QTest::newRow("solve") << true;
    }

    // Before the scramble and after a solved game there is nothing to hint or to solve.
    void commandsWaitForAGame() {
        QFETCH(bool, solve);
        auto main = makeWindow();
        QVERIFY(!main->session()->isPlaying());
        bool asked = false;
        whenModal(
            [&asked](QDialog *box) {
                asked = true;
                box->close();
            },
            30);
        (solve ? main->solveAction : main->hintAction)->trigger();
        QVERIFY(!main->solverThinking());
        // A question would come within this time: none may.
        QVERIFY(!QTest::qWaitFor([&] { return asked; }, 400));
        QVERIFY(main->statusBar()->currentMessage().isEmpty());
        QCOMPARE(main->boardView()->glowingCell(), SlideRules::unplaced);
        QVERIFY(main->board()->isSolved());
    }

    void inputWhileThinkingDropsTheSearch_data() {
        QTest::addColumn<bool>("solve");
        QTest::addColumn<QString>("input");
        QTest::newRow("hint, click") << false << "click";
        QTest::newRow("solve, click") << true << "click";
        QTest::newRow("hint, key") << false << "key";
        QTest::newRow("hint, new game") << false << "new game";
        QTest::newRow("solve, new game") << true << "new game";
    }

    // A table folder of its own: the 4 x 4 tables take a while to build, and the search waits
    // for them, so the click surely comes while the solver thinks.
    void inputWhileThinkingDropsTheSearch() {
        QFETCH(bool, solve);
        QFETCH(QString, input);
        const bool newGame = input == "new game";
        auto main = makeGame(4, 4, 31);
        QTemporaryDir emptyTables;
        main->solverAssistant()->setCacheFolder(emptyTables.path());
        firstMove(*main);
        const std::vector<int> before = pieces(*main);
        QSignalSpy hints(main->solverAssistant(), &SolverAssistant::hintFound);
        QSignalSpy solutions(main->solverAssistant(), &SolverAssistant::solutionFound);
        if (solve) {
            whenModal([](QDialog *box) {
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
            });
            main->solveAction->trigger();
        } else {
            main->hintAction->trigger();
        }
        QVERIFY(main->solverThinking());
        QCOMPARE(main->statusBar()->currentMessage(), QString("Thinking..."));

        QElapsedTimer timer;
        timer.start();
        if (newGame)
            main->newGameAction->trigger();
        else if (input == "key")
            QTest::keyClick(main->boardView(), Qt::Key_Shift); // a key that moves nothing
        else
            clickCell(*main, stillCell(*main));
        QVERIFY(timer.elapsed() < 100);
        QVERIFY(!main->solverThinking());
        QVERIFY(main->statusBar()->currentMessage().isEmpty());

        // Long enough for the tables and the search to finish: their answer never shows. The
        // dropped search gives no sign of its end, so only an answer shown ends the wait early.
        QVERIFY(!QTest::qWaitFor(
            [&] {
                return hints.count() > 0 || solutions.count() > 0 ||
                       main->boardView()->glowingCell() != SlideRules::unplaced ||
                       main->session()->isReplaying();
            },
            4000));
        QCOMPARE(hints.count(), 0);
        QCOMPARE(solutions.count(), 0);
        QCOMPARE(main->boardView()->glowingCell(), SlideRules::unplaced);
        QVERIFY(!main->session()->isReplaying());
        if (newGame) {
            QVERIFY(main->board()->isSolved());
            QCOMPARE(main->moveCount(), 0);
        } else {
            QCOMPARE(pieces(*main), before);
            QCOMPARE(main->moveCount(), 1);
            QVERIFY(main->clockRunning());
            QVERIFY(main->session()->isPlaying());
        }
    }

    // A change the window does not hear of as input (an undo, say) still keeps an answer for
    // the arrangement before it off the board.
    void answerForAnotherArrangementIsDropped() {
        auto main = makeGame(4, 4, 81);
        QSignalSpy hints(main->solverAssistant(), &SolverAssistant::hintFound);
        QSignalSpy dropped(main->solverAssistant(), &SolverAssistant::searchDropped);
        main->hintAction->trigger();
        QVERIFY(main->solverThinking());
        const Cell blank = main->board()->position(main->board()->blankHome());
        QVERIFY(main->board()->slide({blank.x > 0 ? blank.x - 1 : blank.x + 1, blank.y}));
        QVERIFY(dropped.wait(120000));
        QCOMPARE(hints.count(), 0);
        QVERIFY(!main->solverThinking());
        QVERIFY(main->statusBar()->currentMessage().isEmpty());
        QCOMPARE(main->boardView()->glowingCell(), SlideRules::unplaced);
    }

    void solveBringsTheBoardHomeUnscored_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<std::uint32_t>("seed");
        QTest::newRow("3 x 3") << 3 << 3 << 41u;
        QTest::newRow("4 x 4") << 4 << 4 << 42u;
        QTest::newRow("6 x 6") << 6 << 6 << 43u;
        QTest::newRow("5 x 3") << 5 << 3 << 44u;
    }

    void solveBringsTheBoardHomeUnscored() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(std::uint32_t, seed);
        auto main = makeGame(columns, rows, seed);
        main->session()->setReplayInterval(1);
        firstMove(*main);
        main->session()->tick();
        QString question;
        whenModal([&question](QDialog *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            question = message->text();
            message->button(QMessageBox::Yes)->click();
        });
        main->solveAction->trigger();
        QCOMPARE(question,
                 QString("Do you want the puzzle solved for you ? The game will not be scored."));
        QVERIFY(QTest::qWaitFor([&] { return main->session()->isReplaying(); }, 120000));
        QVERIFY(!main->clockRunning()); // the clock stopped as the way home began
        const qint64 seconds = main->playTime();
        QTRY_VERIFY_WITH_TIMEOUT(!main->session()->isReplaying(), 30000);

        QVERIFY(main->board()->isSolved());
        QVERIFY(!main->session()->isPlaying());
        QCOMPARE(main->moveCount(), 1);
        QCOMPARE(main->playTime(), seconds);
        main->session()->tick();
        QCOMPARE(main->playTime(), seconds);
        QVERIFY(!m_sounds.contains("clap"));
        QVERIFY(!main->secondaryWindows().solved->isVisible());
        QVERIFY(!main->secondaryWindows().newBest->isVisible());
        QVERIFY(!QFile::exists(programDir() + "hscores.rec"));
    }

    void noKeepsTheGame() {
        auto main = makeGame(4, 4, 51);
        firstMove(*main);
        const std::vector<int> before = pieces(*main);
        whenModal([](QDialog *box) {
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
        });
        main->solveAction->trigger();
        QVERIFY(!main->solverThinking());
        // A way home would start within this time: none may.
        QVERIFY(!QTest::qWaitFor(
            [&] { return main->session()->isReplaying() || pieces(*main) != before; }, 300));
        QVERIFY(!main->session()->isReplaying());
        QCOMPARE(pieces(*main), before);
        QCOMPARE(main->moveCount(), 1);
        QVERIFY(main->clockRunning());
        QVERIFY(main->session()->isPlaying());
    }

    void wayHomeStopsWhereItStands_data() {
        QTest::addColumn<bool>("escape"); // else the Solve command, which reads Stop solving
        QTest::newRow("Stop solving") << false;
        QTest::newRow("Escape") << true;
    }

    // While the way home plays, Solve becomes Stop solving and Escape stops it too; either
    // leaves the pieces where they stand, and Solve waits for a game again.
    void wayHomeStopsWhereItStands() {
        QFETCH(bool, escape);
        auto main = makeWindow();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        startFromHome(*main);
        playOverAndBack(*main);
        QVERIFY(main->solveAction->isEnabled());
        QCOMPARE(main->solveAction->text(), QString("Stop s&olving"));
        QVERIFY(!main->hintAction->isEnabled());
        QTRY_VERIFY(!main->board()->isSolved()); // the way home has begun

        if (escape)
            QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
        else
            main->solveAction->trigger();
        QVERIFY(!main->session()->isReplaying());
        const std::vector<int> stoppedAt = pieces(*main);
        QTest::qWait(300);
        QCOMPARE(pieces(*main), stoppedAt);
        QCOMPARE(main->moveCount(), 0);
        QCOMPARE(main->solveAction->text(), QString("S&olve"));
        QVERIFY(!main->solveAction->isEnabled());
    }

    // The way home plays itself: a click on the board then neither moves nor counts, and a new
    // game stops the playback where it is.
    void boardTakesNoClickWhileTheWayHomePlays() {
        auto main = makeGame(4, 4, 61);
        main->session()->setReplayInterval(1000);
        whenModal([](QDialog *box) {
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
        });
        main->solveAction->trigger();
        QVERIFY(QTest::qWaitFor([&] { return main->session()->isReplaying(); }, 120000));
        const std::vector<int> before = pieces(*main);
        const Cell blank = main->board()->position(main->board()->blankHome());
        clickCell(*main, {blank.x > 0 ? blank.x - 1 : blank.x + 1, blank.y});
        QCOMPARE(pieces(*main), before);
        QCOMPARE(main->moveCount(), 0);
        main->hintAction->trigger(); // the game is over: no hint either
        QVERIFY(!main->solverThinking());

        main->newGameAction->trigger();
        QVERIFY(!main->session()->isReplaying());
        QVERIFY(main->board()->isSolved());
        QSignalSpy slid(main->board(), &Board::slid);
        // The next click of the way home was due within a second: no piece may slide.
        QVERIFY(!slid.wait(1200));
        QVERIFY(main->board()->isSolved());
    }
};

TW_MAIN_WINDOW_TEST_MAIN(HintSolveTest)
#include "tst_hint_solve.moc"
