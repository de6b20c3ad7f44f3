#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// The score file is a bare sequence of these records, packed and little-endian. In memory we
// keep the same layout; the file is read and written field by field, so the byte order of the
// machine does not matter.
#pragma pack(push, 1)
struct PuzzleKey {
    char PuzzleName[50]; // picture path or "#Numeric", NUL-padded, no terminator when full
    std::uint16_t NbX;
    std::uint16_t NbY;
};

struct ScoreRecord {
    char PlayerName[20]; // NUL-padded, no terminator when full
    double SolvedAt;     // local date and time as days since 30 December 1899
    std::uint16_t Moves;
    std::uint16_t Hours;
    std::uint16_t Minutes;
    std::uint16_t Seconds;
};

struct ScoreEntry {
    PuzzleKey Key;
    ScoreRecord BestMoves;
    ScoreRecord BestTime;
};
#pragma pack(pop)

static_assert(sizeof(PuzzleKey) == 54);
static_assert(sizeof(ScoreRecord) == 36);
static_assert(sizeof(ScoreEntry) == 126);

// Playing time of a result in seconds, the measure every time comparison uses.
std::uint32_t PlaySeconds(const ScoreRecord &Result);

// The best results per puzzle identity, kept in the score file.
class TScores {
public:
    explicit TScores(const QString &FileName);

    // Replaces the table by the file's rows; never reports a failure.
    void Load();
    // The first row whose key matches byte for byte, or nullptr.
    const ScoreEntry *FindEntry(const PuzzleKey &Key) const;
    bool BeatsBestMoves(const PuzzleKey &Key, const ScoreRecord &Result) const;
    bool BeatsBestTime(const PuzzleKey &Key, const ScoreRecord &Result) const;
    // Records the result where it beats the stored bests and rewrites the file.
    void AddScore(const PuzzleKey &Key, const ScoreRecord &Result);

    int Count() const { return int(Entries.size()); }
    const ScoreEntry &Entry(int Index) const { return Entries.at(Index); }
    const QString &FileName() const { return FFileName; }

private:
    void WriteFile() const;

    QList<ScoreEntry> Entries;
    QString FFileName;
    // Set when the file exists but could not be read whole: rewriting it from our partial
    // table would destroy the rows we never saw, so new results then stay in memory.
    bool FKeepFile = false;
};
