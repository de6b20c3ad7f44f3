#include "ScoreTable.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <bit>
#include <cstring>

namespace {

constexpr int recordSize = entryBytes;

// Byte offsets inside one file record.
constexpr int nameSize = int(sizeof(PuzzleKey::puzzleName));
constexpr int playerSize = int(sizeof(ScoreRecord::playerName));
constexpr int bestMovesAt = keyBytes;
constexpr int bestTimeAt = bestMovesAt + resultBytes;

std::uint16_t getU16(const uchar *p) {
    return qFromLittleEndian<quint16>(p);
}
void putU16(uchar *p, std::uint16_t v) {
    qToLittleEndian<quint16>(v, p);
}

ScoreRecord decodeRecord(const uchar *p) {
    ScoreRecord r;
    std::memcpy(r.playerName, p, playerSize);
    r.solvedAt = std::bit_cast<double>(qFromLittleEndian<quint64>(p + 20));
    r.moves = getU16(p + 28);
    r.hours = getU16(p + 30);
    r.minutes = getU16(p + 32);
    r.seconds = getU16(p + 34);
    return r;
}

void encodeRecord(const ScoreRecord &r, uchar *p) {
    std::memcpy(p, r.playerName, playerSize);
    qToLittleEndian<quint64>(std::bit_cast<quint64>(r.solvedAt), p + 20);
    putU16(p + 28, r.moves);
    putU16(p + 30, r.hours);
    putU16(p + 32, r.minutes);
    putU16(p + 34, r.seconds);
}

ScoreEntry decodeEntry(const uchar *p) {
    ScoreEntry e;
    std::memcpy(e.key.puzzleName, p, nameSize);
    e.key.columns = getU16(p + 50);
    e.key.rows = getU16(p + 52);
    e.bestMoves = decodeRecord(p + bestMovesAt);
    e.bestTime = decodeRecord(p + bestTimeAt);
    return e;
}

void encodeEntry(const ScoreEntry &e, uchar *p) {
    std::memcpy(p, e.key.puzzleName, nameSize);
    putU16(p + 50, e.key.columns);
    putU16(p + 52, e.key.rows);
    encodeRecord(e.bestMoves, p + bestMovesAt);
    encodeRecord(e.bestTime, p + bestTimeAt);
}

bool sameKey(const PuzzleKey &a, const PuzzleKey &b) {
    return std::memcmp(a.puzzleName, b.puzzleName, nameSize) == 0 && a.columns == b.columns &&
           a.rows == b.rows;
}

} // namespace

std::uint32_t playSeconds(const ScoreRecord &result) {
    return std::uint32_t(result.hours) * 3600u + std::uint32_t(result.minutes) * 60u +
           std::uint32_t(result.seconds);
}

ScoreTable::ScoreTable(const QString &fileName) : m_fileName(fileName) {}

void ScoreTable::load() {
    m_entries.clear();
    m_keepFile = false;

    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_keepFile = true;
        return;
    }
    uchar buffer[recordSize];
    for (;;) {
        qint64 got = 0;
        while (got < recordSize) {
            const qint64 n = file.read(reinterpret_cast<char *>(buffer) + got, recordSize - got);
            if (n < 0) {
                m_keepFile = true; // rows read so far stay, but the file is not ours to rewrite
                return;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (got < recordSize)
            return; // end of file; a trailing partial record is ignored
        m_entries.append(decodeEntry(buffer));
    }
}

const ScoreEntry *ScoreTable::findEntry(const PuzzleKey &key) const {
    for (const ScoreEntry &e : m_entries)
        if (sameKey(e.key, key))
            return &e;
    return nullptr;
}

bool ScoreTable::beatsBestMoves(const PuzzleKey &key, const ScoreRecord &result) const {
    const ScoreEntry *e = findEntry(key);
    return !e || result.moves < e->bestMoves.moves;
}

bool ScoreTable::beatsBestTime(const PuzzleKey &key, const ScoreRecord &result) const {
    const ScoreEntry *e = findEntry(key);
    return !e || playSeconds(result) < playSeconds(e->bestTime);
}

void ScoreTable::addScore(const PuzzleKey &key, const ScoreRecord &result) {
    // Copies first: the caller may pass a reference into our own table.
    const PuzzleKey k = key;
    const ScoreRecord r = result;
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (sameKey(m_entries.at(i).key, k)) {
            index = i;
            break;
        }
    if (index < 0) {
        m_entries.append(ScoreEntry{k, r, r});
    } else {
        const bool moves = beatsBestMoves(k, r);
        const bool time = beatsBestTime(k, r);
        ScoreEntry &e = m_entries[index];
        if (moves)
            e.bestMoves = r;
        if (time)
            e.bestTime = r;
    }
    if (!m_keepFile)
        writeFile();
}

void ScoreTable::writeFile() const {
    // Through a temporary file renamed into place: after a crash or a full disk the file holds
    // the whole old table or the whole new one, never a part.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray bytes(m_entries.size() * recordSize, '\0');
    uchar *p = reinterpret_cast<uchar *>(bytes.data());
    for (const ScoreEntry &e : m_entries) {
        encodeEntry(e, p);
        p += recordSize;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}
