#pragma once

#include "BestKind.h"
#include "ScoreTable.h"

#include <QDateTime>
#include <QString>

// One game, apart from any window: the puzzle it is played on, the clock's seconds and the move
// count, and what a solved game means for the best scores.
class GameSession {
public:
    // A new puzzle: the picture's full path or "#Numeric", on a grid of columns x rows.
    void setPuzzle(const QString &name, int columns, int rows);
    // The same puzzle cut into another grid.
    void setGrid(int columns, int rows);
    const PuzzleKey &key() const { return m_key; }

    // Every new arrangement starts the same way: the clock stopped, no time and no moves.
    void restart();
    // One move: the clock runs from the first one.
    void recordMove();
    // One second of the clock, counted only while the clock runs.
    void tick();
    // The puzzle is whole: the clock stops, time and moves stay as they are.
    void stop() { m_timed = false; }

    bool isTimed() const { return m_timed; }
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

private:
    PuzzleKey m_key{};
    bool m_timed = false;
    int m_moves = 0;
    qint64 m_seconds = 0; // only ever grows by one per tick
};
