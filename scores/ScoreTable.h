#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// The score file is a bare sequence of 126-byte little-endian records: the key (54 bytes), then
// the best-moves result and the best-time result (36 bytes each). The file is read and written
// field by field at fixed offsets, so neither the machine's byte order nor these structs'
// padding matters.
struct PuzzleKey {
    char puzzleName[50]; // picture path or "#Numeric", NUL-padded, no terminator when full
    std::uint16_t columns;
    std::uint16_t rows;
};

struct ScoreRecord {
    char playerName[20]; // NUL-padded, no terminator when full
    double solvedAt;     // local date and time as days since 30 December 1899
    std::uint16_t moves;
    std::uint16_t hours;
    std::uint16_t minutes;
    std::uint16_t seconds;
};

struct ScoreEntry {
    PuzzleKey key;
    ScoreRecord bestMoves;
    ScoreRecord bestTime;
};

inline constexpr int keyBytes = 54;
inline constexpr int resultBytes = 36;
inline constexpr int entryBytes = keyBytes + 2 * resultBytes; // 126

// Playing time of a result in seconds, the measure every time comparison uses.
std::uint32_t playSeconds(const ScoreRecord &result);

// The best results per puzzle identity, kept in the score file.
class ScoreTable {
public:
    explicit ScoreTable(const QString &fileName);

    // Replaces the table by the file's rows; never reports a failure.
    void load();
    // The first row whose key matches byte for byte, or nullptr.
    const ScoreEntry *findEntry(const PuzzleKey &key) const;
    bool beatsBestMoves(const PuzzleKey &key, const ScoreRecord &result) const;
    bool beatsBestTime(const PuzzleKey &key, const ScoreRecord &result) const;
    // Records the result where it beats the stored bests and rewrites the file.
    void addScore(const PuzzleKey &key, const ScoreRecord &result);

    int count() const { return int(m_entries.size()); }
    const ScoreEntry &entry(int index) const { return m_entries.at(index); }
    const QString &fileName() const { return m_fileName; }

private:
    void writeFile() const;

    QList<ScoreEntry> m_entries;
    QString m_fileName;
    // Set when the file exists but could not be read whole: rewriting it from our partial
    // table would destroy the rows we never saw, so new results then stay in memory.
    bool m_keepFile = false;
};
