#pragma once

#include "BestKind.h"
#include "ScoreTable.h"
#include "SlideRules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class Board;
class QTimer;

// The one state of play. Every input that may change the board (a click or a key on the board,
// Undo, a deal, a new picture, the computer's way home) comes here, and only the state decides
// what it does. A move is counted and the solved check made inside the input that made it, so
// nothing that follows in the same turn of the event loop can slip between a winning move and
// its win.
//
// Beside the state it keeps the puzzle's identity, the clock and the move count, and says what
// a solved game means for the best scores.
class GameSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        NoGame,    // the board is home, was never dealt, or a game was given up
        Playing,   // a dealt game: the clock waits for the first move, then runs
        Paused,    // a game put aside: the clock stands still and the board is hidden
        Solved,    // the last move brought every piece home; time and moves stay shown
        Replaying, // the computer plays the way home; the game ends without a score
    };

    // Plays on board, which must outlive the session; the clock ticks on a timer of its own.
    explicit GameSession(Board *board, QObject *parent = nullptr);

    State state() const { return m_state; }
    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }
    bool isReplaying() const { return m_state == State::Replaying; }
    // A game not over yet, played or paused: the one a new deal or board would throw away.
    bool hasGame() const { return isPlaying() || isPaused(); }
    // Whether the clock counts: a game is played and has had a move since it was dealt or
    // taken up again.
    bool isClockRunning() const { return m_state == State::Playing && !m_clockWaiting; }

    // A new puzzle: the picture's full path or "#Numeric", on a grid of columns x rows.
    void setPuzzle(const QString &name, int columns, int rows);
    // The same puzzle cut into another grid.
    void setGrid(int columns, int rows);
    const PuzzleKey &key() const { return m_key; }

    // --- What the player and the commands ask ---
    // A click on the piece standing on cell: a move while a game is played, the question
    // whether to scramble while none is, nothing while the computer plays or the win is being
    // announced.
    void click(Cell cell);
    // A key of keyboard play: the click on the cell the key names.
    void pressKey(SlideKey key);
    // Takes back the last move, as a move of its own; only while a game is played.
    bool undo();
    bool canUndo() const;
    // Makes the last move taken back again, as a move of its own.
    bool redo();
    bool canRedo() const;
    // Puts the game aside (the clock stops, the board takes no move) and takes it up again.
    void pause();
    void resume();
    // A new deal: the board scrambled and a game started, the clock waiting for its first move.
    void scramble();
    // The pieces home and no game.
    void newGame();
    // A game on the board as it stands, without dealing (tests start games from home order).
    void startGame();
    // The board was replaced (a new picture, grid or the numbered tiles): no game, no time.
    void boardReplaced();
    // A game kept from an earlier run, its board already restored: played again from its moves
    // and time, the clock waiting for the next move as after a deal.
    void resumeGame(int moves, qint64 seconds);

    // --- The computer's way home ---
    // Plays the clicks on the board, each a row-major cell index, spread over at most about ten
    // seconds and never faster than the glide needs for short ways. Only from a game played; the
    // game ends at once, without a score, and none of these moves can be taken back.
    void startReplay(const std::vector<int> &clicks);
    // Stops the way home where it stands; the board is no longer a game.
    void stopReplay();
    // The pause between two clicks of the way home: ten seconds spread over the clicks, a quarter
    // of a second at most. An interval set here (the tests) is used instead when positive.
    static int replayInterval(std::size_t clicks);
    void setReplayInterval(int milliseconds) { m_fixedReplayInterval = milliseconds; }

    // --- The clock and the counters ---
    // One second of the clock, counted only while it runs (the session's timer calls it) and
    // nothing holds it.
    void tick();
    // Holds the clock while held() says so: a window of the game's own open over the board.
    void setClockHold(std::function<bool()> held) { m_clockHeld = std::move(held); }
    int moves() const { return m_moves; }
    qint64 seconds() const { return m_seconds; }
    struct Clock {
        int hours, minutes, seconds;
    };
    // Whole days are dropped: a game of 25 hours shows and records 1 hour.
    Clock clock() const;

    // The game as a score row, solved at `when`. The counts are cut to the file's 16 bits.
    ScoreRecord result(const QDateTime &when) const;
    // Which of the stored bests for this puzzle the result beats.
    BestKind bestKind(const ScoreTable &table, const ScoreRecord &result) const;

    // The local date and time as a day count from 30 December 1899, the fraction being the time.
    static double dayCount(const QDateTime &when);

signals:
    // The state changed, or the board under it did (a deal, a new picture): whatever depends on
    // the state, such as which commands are enabled, is to be looked at again.
    void stateChanged();
    // A move was counted (the click sound, the status bar). Emitted inside the input that made
    // it: nothing connected to it may open a window.
    void moved();
    // The clock or the move count shows something else.
    void countersChanged();
    // Queued: the puzzle was solved by the player's last move, to be announced.
    void solved();
    // Queued: a click or key while no game is played, which asks whether to scramble.
    void scrambleAsked();

private:
    void setState(State state);
    // The move just made is counted; a move that brings every piece home ends the game.
    void countMove();
    void askScramble();
    void playDueReplayClicks();
    void restartCounters();

    Board *m_board;
    State m_state = State::NoGame;
    PuzzleKey m_key{};
    int m_moves = 0;
    qint64 m_seconds = 0; // only ever grows by one per tick
    bool m_clockWaiting = true; // for the first move of a deal or of a game taken up again
    QTimer *m_clockTimer;
    std::function<bool()> m_clockHeld;
    // A win or a question waits in the queue: input is held off until it has been shown.
    bool m_solvedPending = false;
    bool m_askPending = false;

    QTimer *m_replayTimer;
    std::vector<int> m_replayClicks;
    std::size_t m_replayNext = 0;
    int m_replayStep = 250;            // milliseconds from one click of the way home to the next
    QElapsedTimer m_replayClock;       // since the way home began
    int m_fixedReplayInterval = 0;
};
