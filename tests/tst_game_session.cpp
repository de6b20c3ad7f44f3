// The game session on a real board without any window: the state of play and what each input
// does in each state, the clock, the moves, the puzzle's identity and the best-score decision.
#include "Board.h"
#include "GameSession.h"
#include "ScoreTestUtil.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using State = GameSession::State;

Q_DECLARE_METATYPE(GameSession::State)

namespace {

enum class Input { Click, Key, Undo, Redo, Pause, Resume, Scramble, NewGame, BoardReplaced, StopReplay };

// A 3 x 3 board of numbered tiles in a session, brought into each state the same way.
struct SessionFixture {
    Board board;
    GameSession session{&board};

    SessionFixture() {
        board.setSeedSource([] { return 7u; });
        board.loadNumbered(3, 3);
        board.reset();
        session.boardReplaced();
    }

    std::vector<int> arrangement() const {
        std::vector<int> cells;
        for (int y = 0; y < board.rows(); ++y)
            for (int x = 0; x < board.columns(); ++x) {
                const Cell at = board.position({x, y});
                cells.push_back(at.y * board.columns() + at.x);
            }
        return cells;
    }

    // Home order, the blank bottom right; the game's first move slides the piece left of it.
    void bringInto(State state) {
        if (state == State::NoGame)
            return;
        session.startGame();
        session.click({1, 2});
        QCOMPARE(session.moves(), 1);
        if (state == State::Solved) {
            session.click({2, 2}); // the same piece back home
            QCOMPARE(session.state(), State::Solved);
            QCoreApplication::processEvents(); // the win is announced
        } else if (state == State::Replaying) {
            session.setReplayInterval(60'000); // the first click of the way home never comes
            session.startReplay({2 * 3 + 2});
        } else if (state == State::Paused) {
            session.pause();
        }
        QCOMPARE(session.state(), state);
    }

    void give(Input input) {
        switch (input) {
        case Input::Click: // the piece left of the blank
        {
            const Cell blank = board.position(board.blankHome());
            session.click({blank.x - 1, blank.y});
            break;
        }
        case Input::Key:
            session.pressKey(SlideKey::Right); // the piece left of the blank slides right
            break;
        case Input::Undo:
            session.undo();
            break;
        case Input::Redo:
            session.redo();
            break;
        case Input::Pause:
            session.pause();
            break;
        case Input::Resume:
            session.resume();
            break;
        case Input::Scramble:
            session.scramble();
            break;
        case Input::NewGame:
            session.newGame();
            break;
        case Input::BoardReplaced:
            board.loadNumbered(3, 3);
            board.reset();
            session.boardReplaced();
            break;
        case Input::StopReplay:
            session.stopReplay();
            break;
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(Input)

class TestGameSession : public QObject {
    Q_OBJECT
private slots:
    void eachInputInEachState_data();
    void eachInputInEachState();
    void twoKeysInOneTurnTheFirstWinning();
    void oneQuestionForManyClicksOutsideAGame();
    void wayHomeBringsTheBoardHomeWithoutCounting();
    void wayHomeStopsWhereTheBoardRefusesAClick();
    void replayIntervalSpreadsTenSeconds_data();
    void replayIntervalSpreadsTenSeconds();
    void clockRunsFromFirstMove();
    void clockDropsWholeDays();
    void resultRecordsTheGame();
    void movesSaturateAndNeverBeatABest();
    void puzzleIdentity();
    void bestKind_data();
    void bestKind();
};

void TestGameSession::eachInputInEachState_data() {
    QTest::addColumn<State>("state");
    QTest::addColumn<Input>("input");
    QTest::addColumn<State>("after");
    QTest::addColumn<int>("moves");     // the count after the input
    QTest::addColumn<bool>("boardMoves"); // whether the arrangement changes
    QTest::addColumn<bool>("asks");       // whether it asks to scramble

    const struct {
        const char *name;
        State state;
    } states[] = {{"no game", State::NoGame},
                  {"playing", State::Playing},
                  {"paused", State::Paused},
                  {"solved", State::Solved},
                  {"replaying", State::Replaying}};
    for (const auto &s : states) {
        const bool playing = s.state == State::Playing;
        const bool ended = s.state == State::NoGame || s.state == State::Solved;
        const bool paused = s.state == State::Paused;
        const int before = s.state == State::NoGame ? 0 : s.state == State::Solved ? 2 : 1;
        auto row = [&](const char *input) -> QTestData & {
            return QTest::addRow("%s: %s", s.name, input);
        };
        // A click or key moves within a game, asks outside one, and does nothing while the
        // computer plays; a click on a paused game plays on, without a move.
        row("click") << s.state << Input::Click << (paused ? State::Playing : s.state)
                     << before + int(playing) << playing << ended;
        row("key") << s.state << Input::Key << s.state << before + int(playing) << playing
                   << ended;
        // Undo within a game only: the first move back home wins.
        row("undo") << s.state << Input::Undo << (playing ? State::Solved : s.state)
                    << before + int(playing) << playing << false;
        // Nothing was taken back: nothing to make again.
        row("redo") << s.state << Input::Redo << s.state << before << false << false;
        row("pause") << s.state << Input::Pause << (playing ? State::Paused : s.state) << before
                     << false << false;
        row("play on") << s.state << Input::Resume << (paused ? State::Playing : s.state)
                       << before << false << false;
        // A deal starts a game from any state, the pieces home ends one.
        row("scramble") << s.state << Input::Scramble << State::Playing << 0 << true << false;
        row("new game") << s.state << Input::NewGame << State::NoGame << 0 << !ended << false;
        row("new board") << s.state << Input::BoardReplaced << State::NoGame << 0 << !ended
                         << false;
        // Stopping the way home leaves the board as it stands, no longer a game.
        row("stop solving") << s.state << Input::StopReplay
                            << (s.state == State::Replaying ? State::NoGame : s.state) << before
                            << false << false;
    }
}

void TestGameSession::eachInputInEachState() {
    QFETCH(State, state);
    QFETCH(Input, input);
    QFETCH(State, after);
    QFETCH(int, moves);
    QFETCH(bool, boardMoves);
    QFETCH(bool, asks);

    SessionFixture f;
    f.bringInto(state);
    const std::vector<int> before = f.arrangement();
    QSignalSpy asked(&f.session, &GameSession::scrambleAsked);
    QSignalSpy solved(&f.session, &GameSession::solved);
    f.give(input);
    QCOMPARE(f.session.state(), after);
    QCOMPARE(f.session.moves(), moves);
    QCOMPARE(f.arrangement() != before, boardMoves);
    QCoreApplication::processEvents();
    QCOMPARE(asked.count(), int(asks));
    QCOMPARE(solved.count(), int(after == State::Solved && state == State::Playing));
    // The clock runs within a game once it has had a move since it was dealt or taken up
    // again, and nowhere else.
    const bool waits = input == Input::Scramble || state == State::Paused;
    QCOMPARE(f.session.isClockRunning(), after == State::Playing && !waits);
    // Undo can take back only the player's moves of the game being played.
    if (after != State::Playing)
        QVERIFY(!f.session.canUndo());
}

// Two keys handled in one turn of the event loop, the first of them winning: the win is
// counted and announced, and the second key never reaches the board.
void TestGameSession::twoKeysInOneTurnTheFirstWinning() {
    SessionFixture f;
    f.bringInto(State::Playing); // one move away from home
    QSignalSpy solved(&f.session, &GameSession::solved);
    QSignalSpy asked(&f.session, &GameSession::scrambleAsked);
    f.session.pressKey(SlideKey::Left); // the piece right of the blank slides home: solved
    f.session.pressKey(SlideKey::Right);
    QVERIFY(f.board.isSolved());
    QCOMPARE(f.session.state(), State::Solved);
    QCOMPARE(f.session.moves(), 2);
    QVERIFY(!f.session.canUndo());
    QCoreApplication::processEvents();
    QCOMPARE(solved.count(), 1);
    QCOMPARE(asked.count(), 0); // the key after the win was no question either
    QVERIFY(f.board.isSolved());
}

void TestGameSession::oneQuestionForManyClicksOutsideAGame() {
    SessionFixture f;
    QSignalSpy asked(&f.session, &GameSession::scrambleAsked);
    for (int i = 0; i < 3; ++i)
        f.session.click({0, 0});
    QCoreApplication::processEvents();
    QCOMPARE(asked.count(), 1);
    // An empty cell, or one off the board, asks nothing.
    f.board.loadNumbered(3, 3); // loaded, the pieces not placed yet
    f.session.boardReplaced();
    f.session.click({0, 0});
    f.session.click({5, 5});
    QCoreApplication::processEvents();
    QCOMPARE(asked.count(), 1);
}

void TestGameSession::wayHomeBringsTheBoardHomeWithoutCounting() {
    SessionFixture f;
    f.bringInto(State::Playing);
    f.session.click({0, 2}); // two pieces away from home now
    QCOMPARE(f.session.moves(), 2);
    f.session.tick();
    QSignalSpy solved(&f.session, &GameSession::solved);
    f.session.setReplayInterval(1);
    f.session.startReplay({2 * 3 + 2}); // one click brings the row home
    QCOMPARE(f.session.state(), State::Replaying);
    QVERIFY(!f.session.isClockRunning());
    QTRY_COMPARE(f.session.state(), State::NoGame);
    QVERIFY(f.board.isSolved());
    QCOMPARE(f.session.moves(), 2);
    QCOMPARE(f.session.seconds(), 1);
    QVERIFY(!f.session.canUndo());
    // The computer's move never entered the board's history: the last move kept is the player's.
    QVERIFY(f.board.undo());
    QCOMPARE(f.board.position({0, 2}), Cell(0, 2));
    QCOMPARE(f.board.position({1, 2}), Cell(2, 2));
    QCOMPARE(solved.count(), 0);
}

void TestGameSession::wayHomeStopsWhereTheBoardRefusesAClick() {
    SessionFixture f;
    f.bringInto(State::Playing);
    const std::vector<int> before = f.arrangement();
    f.session.setReplayInterval(1);
    f.session.startReplay({0, 2 * 3 + 2}); // the first click shares no line with the blank
    QTRY_COMPARE(f.session.state(), State::NoGame);
    QCOMPARE(f.arrangement(), before);
}

void TestGameSession::replayIntervalSpreadsTenSeconds_data() {
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("interval");
    QTest::newRow("one click") << 1 << 250;
    QTest::newRow("forty clicks, four a second") << 40 << 250;
    QTest::newRow("sixty clicks") << 60 << 166;
    QTest::newRow("a large board's thousand") << 1000 << 10;
    QTest::newRow("more clicks than milliseconds") << 20000 << 1;
}

void TestGameSession::replayIntervalSpreadsTenSeconds() {
    QFETCH(int, clicks);
    QFETCH(int, interval);
    QCOMPARE(GameSession::replayInterval(std::size_t(clicks)), interval);
}

void TestGameSession::clockRunsFromFirstMove() {
    SessionFixture f;
    f.session.scramble();
    for (int i = 0; i < 5; ++i)
        f.session.tick();
    QCOMPARE(f.session.seconds(), 0); // a scrambled board waiting for its first move
    QVERIFY(!f.session.isClockRunning());
    const Cell blank = f.board.position(f.board.blankHome());
    f.session.click({blank.x == 0 ? 1 : blank.x - 1, blank.y});
    QCOMPARE(f.session.moves(), 1);
    f.session.tick();
    f.session.tick();
    QCOMPARE(f.session.seconds(), 2);
    f.session.newGame();
    QCOMPARE(f.session.moves(), 0);
    QCOMPARE(f.session.seconds(), 0);
    f.session.tick();
    QCOMPARE(f.session.seconds(), 0);
}

void TestGameSession::clockDropsWholeDays() {
    SessionFixture f;
    f.bringInto(State::Playing);
    const qint64 seconds = 25 * 3600 + 2 * 60 + 3;
    for (qint64 i = 0; i < seconds; ++i)
        f.session.tick();
    const GameSession::Clock c = f.session.clock();
    QCOMPARE(c.hours, 1);
    QCOMPARE(c.minutes, 2);
    QCOMPARE(c.seconds, 3);
}

void TestGameSession::resultRecordsTheGame() {
    SessionFixture f;
    f.session.setPuzzle(QStringLiteral("#Numeric"), 3, 3);
    f.session.startGame();
    f.session.click({1, 2});
    f.session.tick();
    const QDateTime when(QDate(2026, 12, 12), QTime(18, 0));
    QVERIFY(sameResult(f.session.result(when),
                       makeResult(QString(), 1, 0, 0, 1, GameSession::dayCount(when))));
    // Days since 30 December 1899, with the time as the fraction.
    QCOMPARE(GameSession::dayCount(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
    QCOMPARE(GameSession::dayCount(when), 46368.75);
}

// Moves once wrapped at 65,536: a game of 65,540 moves recorded 4 and became a new best.
void TestGameSession::movesSaturateAndNeverBeatABest() {
    QTemporaryDir dir;
    ScoreTable table(dir.filePath(QStringLiteral("hscores.rec")));
    SessionFixture f;
    f.session.setPuzzle(QStringLiteral("#Numeric"), 3, 3);
    QVERIFY(table.addScore(f.session.key(), makeResult(QStringLiteral("Ann"), 60'000, 9, 0, 0)));
    f.session.startGame();
    // The last column comes down one cell, then a piece of the top row goes over and back: the
    // board is never home, which would end the game.
    f.session.click({2, 0});
    for (int i = 1; i < 65'540; ++i)
        f.session.click(i % 2 ? Cell{1, 0} : Cell{2, 0});
    QCOMPARE(f.session.state(), State::Playing);
    QCOMPARE(f.session.moves(), 65'535);
    for (int i = 0; i < 61; ++i)
        f.session.tick();
    const ScoreRecord result = f.session.result(QDateTime(QDate(2026, 12, 12), QTime(18, 0)));
    QCOMPARE(int(result.moves), 65'535);
    QCOMPARE(f.session.bestKind(table, result), BestKind::Time);
    QVERIFY(table.addScore(f.session.key(), result));
    QCOMPARE(int(table.findEntry(f.session.key())->bestMoves.moves), 60'000);
    QCOMPARE(int(table.findEntry(f.session.key())->bestTime.moves), 65'535);
    // Nor does a first result of a puzzle count as a best by moves when its count is cut.
    f.session.setPuzzle(QStringLiteral("#Numeric"), 4, 4);
    QCOMPARE(f.session.bestKind(table, result), BestKind::Time);
    // A kept game with more moves than a record holds comes back with the most it holds.
    f.session.resumeGame(70'000, 5);
    QCOMPARE(f.session.moves(), 65'535);
}

void TestGameSession::puzzleIdentity() {
    SessionFixture f;
    GameSession &session = f.session;
    session.setPuzzle(QStringLiteral("/home/ann/Pictures/hills.jpg"), 5, 3);
    QCOMPARE(fieldText(session.key().puzzleName, 50),
             QStringLiteral("/home/ann/Pictures/hills.jpg"));
    QCOMPARE(session.key().columns, 5);
    QCOMPARE(session.key().rows, 3);
    session.setGrid(6, 7);
    QCOMPARE(fieldText(session.key().puzzleName, 50),
             QStringLiteral("/home/ann/Pictures/hills.jpg"));
    QCOMPARE(session.key().columns, 6);
    QCOMPARE(session.key().rows, 7);
    // A name longer than the field fills all 50 bytes, with no terminator.
    session.setPuzzle(QString(80, QLatin1Char('p')), 4, 4);
    QCOMPARE(QByteArray(session.key().puzzleName, 50), QByteArray(50, 'p'));
}

void TestGameSession::bestKind_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<BestKind>("kind");
    // Stored bests for the puzzle: 50 moves (in 2:00), and 1:00 (in 80 moves).
    QTest::newRow("first result of a puzzle") << false << 200 << 3000 << BestKind::Both;
    QTest::newRow("worse on both") << true << 60 << 90 << BestKind::None;
    QTest::newRow("equal on both") << true << 50 << 60 << BestKind::None;
    QTest::newRow("better time only") << true << 51 << 59 << BestKind::Time;
    QTest::newRow("better moves only") << true << 49 << 61 << BestKind::Moves;
    QTest::newRow("better on both") << true << 49 << 59 << BestKind::Both;
}

void TestGameSession::bestKind() {
    QFETCH(bool, stored);
    QFETCH(int, moves);
    QFETCH(int, seconds);
    QFETCH(BestKind, kind);
    QTemporaryDir dir;
    ScoreTable table(dir.filePath(QStringLiteral("hscores.rec")));
    SessionFixture f;
    GameSession &session = f.session;
    session.setPuzzle(QStringLiteral("#Numeric"), 4, 4);
    if (stored) {
        table.addScore(session.key(), makeResult(QStringLiteral("Ann"), 50, 0, 2, 0));
        table.addScore(session.key(), makeResult(QStringLiteral("Bob"), 80, 0, 1, 0));
        // Another grid of the same puzzle has its own bests.
        table.addScore(makeKey(QStringLiteral("#Numeric"), 5, 5),
                       makeResult(QStringLiteral("Cy"), 1, 0, 0, 1));
    }
    const ScoreRecord result =
        makeResult(QString(), moves, seconds / 3600, seconds / 60 % 60, seconds % 60);
    QCOMPARE(session.bestKind(table, result), kind);
}

QTEST_MAIN(TestGameSession)
#include "tst_game_session.moc"
