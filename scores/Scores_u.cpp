#include "Scores_u.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <bit>
#include <cstring>

namespace {

constexpr int RecordSize = int(sizeof(ScoreEntry));

// Byte offsets inside one file record; the in-memory structs share the layout, but we never
// rely on the machine's byte order to move values in and out.
constexpr int NameSize = int(sizeof(PuzzleKey::PuzzleName));
constexpr int PlayerSize = int(sizeof(ScoreRecord::PlayerName));
constexpr int BestMovesAt = int(sizeof(PuzzleKey));
constexpr int BestTimeAt = BestMovesAt + int(sizeof(ScoreRecord));

std::uint16_t GetU16(const uchar *P) {
    return qFromLittleEndian<quint16>(P);
}
void PutU16(uchar *P, std::uint16_t V) {
    qToLittleEndian<quint16>(V, P);
}

ScoreRecord DecodeRecord(const uchar *P) {
    ScoreRecord R;
    std::memcpy(R.PlayerName, P, PlayerSize);
    R.SolvedAt = std::bit_cast<double>(qFromLittleEndian<quint64>(P + 20));
    R.Moves = GetU16(P + 28);
    R.Hours = GetU16(P + 30);
    R.Minutes = GetU16(P + 32);
    R.Seconds = GetU16(P + 34);
    return R;
}

void EncodeRecord(const ScoreRecord &R, uchar *P) {
    std::memcpy(P, R.PlayerName, PlayerSize);
    qToLittleEndian<quint64>(std::bit_cast<quint64>(R.SolvedAt), P + 20);
    PutU16(P + 28, R.Moves);
    PutU16(P + 30, R.Hours);
    PutU16(P + 32, R.Minutes);
    PutU16(P + 34, R.Seconds);
}

ScoreEntry DecodeEntry(const uchar *P) {
    ScoreEntry E;
    std::memcpy(E.Key.PuzzleName, P, NameSize);
    E.Key.NbX = GetU16(P + 50);
    E.Key.NbY = GetU16(P + 52);
    E.BestMoves = DecodeRecord(P + BestMovesAt);
    E.BestTime = DecodeRecord(P + BestTimeAt);
    return E;
}

void EncodeEntry(const ScoreEntry &E, uchar *P) {
    std::memcpy(P, E.Key.PuzzleName, NameSize);
    PutU16(P + 50, E.Key.NbX);
    PutU16(P + 52, E.Key.NbY);
    EncodeRecord(E.BestMoves, P + BestMovesAt);
    EncodeRecord(E.BestTime, P + BestTimeAt);
}

bool SameKey(const PuzzleKey &A, const PuzzleKey &B) {
    return std::memcmp(A.PuzzleName, B.PuzzleName, NameSize) == 0 && A.NbX == B.NbX &&
           A.NbY == B.NbY;
}

} // namespace

std::uint32_t PlaySeconds(const ScoreRecord &Result) {
    return std::uint32_t(Result.Hours) * 3600u + std::uint32_t(Result.Minutes) * 60u +
           std::uint32_t(Result.Seconds);
}

TScores::TScores(const QString &FileName) : FFileName(FileName) {}

void TScores::Load() {
    Entries.clear();
    FKeepFile = false;

    QFile File(FFileName);
    if (!File.exists())
        return;
    if (!File.open(QIODevice::ReadOnly)) {
        FKeepFile = true;
        return;
    }
    uchar Buffer[RecordSize];
    for (;;) {
        qint64 Got = 0;
        while (Got < RecordSize) {
            const qint64 N = File.read(reinterpret_cast<char *>(Buffer) + Got, RecordSize - Got);
            if (N < 0) {
                FKeepFile = true; // rows read so far stay, but the file is not ours to rewrite
                return;
            }
            if (N == 0)
                break;
            Got += N;
        }
        if (Got < RecordSize)
            return; // end of file; a trailing partial record is ignored
        Entries.append(DecodeEntry(Buffer));
    }
}

const ScoreEntry *TScores::FindEntry(const PuzzleKey &Key) const {
    for (const ScoreEntry &E : Entries)
        if (SameKey(E.Key, Key))
            return &E;
    return nullptr;
}

bool TScores::BeatsBestMoves(const PuzzleKey &Key, const ScoreRecord &Result) const {
    const ScoreEntry *E = FindEntry(Key);
    return !E || Result.Moves < E->BestMoves.Moves;
}

bool TScores::BeatsBestTime(const PuzzleKey &Key, const ScoreRecord &Result) const {
    const ScoreEntry *E = FindEntry(Key);
    return !E || PlaySeconds(Result) < PlaySeconds(E->BestTime);
}

void TScores::AddScore(const PuzzleKey &Key, const ScoreRecord &Result) {
    // Copies first: the caller may pass a reference into our own table.
    const PuzzleKey K = Key;
    const ScoreRecord R = Result;
    qsizetype Index = -1;
    for (qsizetype I = 0; I < Entries.size(); ++I)
        if (SameKey(Entries.at(I).Key, K)) {
            Index = I;
            break;
        }
    if (Index < 0) {
        Entries.append(ScoreEntry{K, R, R});
    } else {
        const bool Moves = BeatsBestMoves(K, R);
        const bool Time = BeatsBestTime(K, R);
        ScoreEntry &E = Entries[Index];
        if (Moves)
            E.BestMoves = R;
        if (Time)
            E.BestTime = R;
    }
    if (!FKeepFile)
        WriteFile();
}

void TScores::WriteFile() const {
    // Through a temporary file renamed into place: after a crash or a full disk the file holds
    // the whole old table or the whole new one, never a part.
    QSaveFile File(FFileName);
    if (!File.open(QIODevice::WriteOnly))
        return;
    QByteArray Bytes(Entries.size() * RecordSize, '\0');
    uchar *P = reinterpret_cast<uchar *>(Bytes.data());
    for (const ScoreEntry &E : Entries) {
        EncodeEntry(E, P);
        P += RecordSize;
    }
    if (File.write(Bytes) != Bytes.size()) {
        File.cancelWriting();
        return;
    }
    File.commit();
}
