#pragma once

// Builders of score keys and results for the tests, so every test writes a row the same way.

#include "FixedText.h"
#include "ScoreTable.h"

#include <cstring>

#include <QString>

inline PuzzleKey makeKey(const QString &name, int columns, int rows) {
    PuzzleKey key{};
    copyPadded(name, key.puzzleName, int(sizeof(key.puzzleName)) - 1);
    key.columns = std::uint16_t(columns);
    key.rows = std::uint16_t(rows);
    return key;
}

inline ScoreRecord makeResult(const QString &player, int moves, int hours, int minutes, int seconds,
                              double solvedAt = 45000.5) {
    ScoreRecord result{};
    copyPadded(player, result.playerName, int(sizeof(result.playerName)) - 1);
    result.solvedAt = solvedAt;
    result.moves = std::uint16_t(moves);
    result.hours = std::uint16_t(hours);
    result.minutes = std::uint16_t(minutes);
    result.seconds = std::uint16_t(seconds);
    return result;
}

// Field by field: the structs may hold padding that a byte comparison would read.
inline bool sameResult(const ScoreRecord &a, const ScoreRecord &b) {
    return std::memcmp(a.playerName, b.playerName, sizeof(a.playerName)) == 0 &&
           std::memcmp(&a.solvedAt, &b.solvedAt, sizeof(a.solvedAt)) == 0 && a.moves == b.moves &&
           a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}
