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

// The most moves a record can hold. A longer game is recorded with this count, which never beats
// a best by moves: the true count is not known any more.
inline constexpr int maxRecordedMoves = 65'535;

// Playing time of a result in seconds, the measure every time comparison uses.
std::uint32_t playSeconds(const ScoreRecord &result);

// The most rows a score file may hold (12.6 MB). A longer file is no score file of ours: it is
// left alone, never read into memory and never rewritten.
inline constexpr int maxScoreRows = 100'000;

// The best results per puzzle identity, kept in the score file.
//
// Several copies of the game may share one file. Each save therefore takes a lock file beside
// it (<name>.lock), reads the file again, merges this run's unsaved results into it by the
// usual comparison rules and writes it back through a temporary file, so no copy ever writes
// rows it has not just read.
class ScoreTable {
public:
    explicit ScoreTable(const QString &fileName);

    // Replaces the table by the file's rows; never reports a failure. Only a regular file of at
    // most maxScoreRows whole, plausible records is read, whole or not at all: anything else
    // leaves the table empty and is never written over. A link counts by the file it names, and
    // a save writes through it. Also removes what an interrupted save left beside the file.
    void load();
    // The first row whose key matches byte for byte, or nullptr.
    const ScoreEntry *findEntry(const PuzzleKey &key) const;
    bool beatsBestMoves(const PuzzleKey &key, const ScoreRecord &result) const;
    bool beatsBestTime(const PuzzleKey &key, const ScoreRecord &result) const;
    // Records the result where it beats the stored bests, then saves. False when the file could
    // not be written: the result then stays in the table for this run, saveError() says why, and
    // the next save tries again.
    bool addScore(const PuzzleKey &key, const ScoreRecord &result);
    // Merges this run's unsaved results into the file as it is now and writes it; the table then
    // holds the merged rows. With nothing unsaved it rewrites the file's own rows unchanged.
    bool save();
    // Why the last save failed, in plain words; empty after a successful one.
    const QString &saveError() const { return m_saveError; }

    // Temporary files an interrupted save left beside the score file, and nothing else: the
    // names only a save makes, "<name>.tw-save-" and six letters, when older than a few seconds.
    // Holds the lock while it looks, so another copy's save in progress is never touched. Returns
    // how many were removed.
    int removeStaleTemporaryFiles();

    int count() const { return int(m_entries.size()); }
    const ScoreEntry &entry(int index) const { return m_entries.at(index); }
    const QString &fileName() const { return m_fileName; }

private:
    struct Result {
        PuzzleKey key;
        ScoreRecord record;
    };

    QList<ScoreEntry> m_entries;
    // Results recorded in this run and not yet in the file, in the order they came.
    QList<Result> m_unsaved;
    QString m_fileName;
    QString m_saveError;
};
