#include "ScoreTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <bit>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Whether a file of that size holds no more rows than we agree to read.
bool sizeAllowed(qint64 size) {
    return size >= 0 && size / recordSize <= maxScoreRows;
}

enum class ReadOutcome { Missing, Read, Unreadable };

[[maybe_unused]] QString cannotRead(int error) {
    return QCoreApplication::translate("ScoreTable", "the score file cannot be read (%1)")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Reads the whole records of the score file into rows, all of them or none. Looks before it
// opens: only a regular file of allowed size is opened (a FIFO, a device or a socket never is,
// so nothing can block or stream without end), and the open file is checked again in case it
// was swapped in between. Why a file is unreadable goes to reason.
ReadOutcome readScoreFile(const QString &fileName, QList<ScoreEntry> &rows, QString &reason) {
    rows.clear();
    QByteArray bytes;
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info;
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return ReadOutcome::Missing;
        reason = cannotRead(errno);
        return ReadOutcome::Unreadable;
    }
    // A symbolic link counts by what it points to; a dangling one or a loop is unreadable.
    if (::stat(path.constData(), &info) != 0) {
        reason = cannotRead(errno);
        return ReadOutcome::Unreadable;
    }
    auto checkKind = [&reason](const struct stat &s) {
        if (!S_ISREG(s.st_mode)) {
            reason =
                QCoreApplication::translate("ScoreTable", "the score file is not a regular file");
            return false;
        }
        if (!sizeAllowed(s.st_size)) {
            reason =
                QCoreApplication::translate("ScoreTable", "the score file is too large (%1 bytes)")
                    .arg(s.st_size);
            return false;
        }
        return true;
    };
    if (!checkKind(info))
        return ReadOutcome::Unreadable;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = cannotRead(errno);
        return ReadOutcome::Unreadable;
    }
    if (::fstat(fd, &info) != 0 || !checkKind(info)) {
        if (reason.isEmpty())
            reason = cannotRead(errno);
        ::close(fd);
        return ReadOutcome::Unreadable;
    }
    // Whole records only, and never past the size seen: a file growing under us is not
    // followed, and a shrinking one just ends early.
    bytes.resize(info.st_size / recordSize * recordSize);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = cannotRead(errno);
            ::close(fd);
            return ReadOutcome::Unreadable;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got / recordSize * recordSize);
#else
    const QFileInfo info(fileName);
    if (!info.exists() && !info.isSymLink())
        return ReadOutcome::Missing;
    if (!info.isFile() || !sizeAllowed(info.size())) {
        reason = QCoreApplication::translate(
            "ScoreTable", "the score file is not a regular file of a score file's size");
        return ReadOutcome::Unreadable;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QCoreApplication::translate("ScoreTable", "the score file cannot be read (%1)")
                     .arg(file.errorString());
        return ReadOutcome::Unreadable;
    }
    bytes = file.read(info.size() / recordSize * recordSize);
    if (file.error() != QFileDevice::NoError) {
        reason = QCoreApplication::translate("ScoreTable", "the score file cannot be read (%1)")
                     .arg(file.errorString());
        return ReadOutcome::Unreadable;
    }
    bytes.truncate(bytes.size() / recordSize * recordSize);
#endif
    rows.reserve(bytes.size() / recordSize);
    for (qsizetype at = 0; at < bytes.size(); at += recordSize)
        rows.append(decodeEntry(reinterpret_cast<const uchar *>(bytes.constData()) + at));
    return ReadOutcome::Read;
}

// Records a result in rows by the game's rules: the first row of its key keeps whichever of
// its two bests the result beats; a new key becomes a new last row.
void applyResult(QList<ScoreEntry> &rows, const PuzzleKey &key, const ScoreRecord &result) {
    for (ScoreEntry &e : rows) {
        if (!sameKey(e.key, key))
            continue;
        if (result.moves < e.bestMoves.moves)
            e.bestMoves = result;
        if (playSeconds(result) < playSeconds(e.bestTime))
            e.bestTime = result;
        return;
    }
    rows.append(ScoreEntry{key, result, result});
}

// A save holds the lock for well under a second; one held far longer belongs to a copy that
// hangs, and its owner's death is noticed at once anyway.
constexpr int staleLockMs = 10'000;
constexpr int lockWaitMs = 5'000;
// A leftover temporary file younger than this may still be on its way into place.
constexpr qint64 leftoverAgeMs = 5'000;

QString cannotWrite(const QString &why) {
    return QCoreApplication::translate("ScoreTable", "the score file cannot be written (%1)")
        .arg(why);
}

QString lockFileName(const QString &fileName) {
    return fileName + QStringLiteral(".lock");
}

QString lockFailure(const QLockFile &lock) {
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QCoreApplication::translate("ScoreTable",
                                           "another copy of the game kept the score file busy");
    case QLockFile::PermissionError:
        return QCoreApplication::translate("ScoreTable",
                                           "the folder of the score file cannot be written");
    default:
        return QCoreApplication::translate("ScoreTable", "the score file could not be locked");
    }
}

} // namespace

std::uint32_t playSeconds(const ScoreRecord &result) {
    return std::uint32_t(result.hours) * 3600u + std::uint32_t(result.minutes) * 60u +
           std::uint32_t(result.seconds);
}

ScoreTable::ScoreTable(const QString &fileName) : m_fileName(fileName) {}

void ScoreTable::load() {
    removeStaleTemporaryFiles();
    QString reason;
    if (readScoreFile(m_fileName, m_entries, reason) == ReadOutcome::Unreadable)
        m_entries.clear();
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

bool ScoreTable::addScore(const PuzzleKey &key, const ScoreRecord &result) {
    // Copies first: the caller may pass a reference into our own table.
    const Result r{key, result};
    applyResult(m_entries, r.key, r.record);
    m_unsaved.append(r);
    return save();
}

bool ScoreTable::save() {
    m_saveError.clear();
    QLockFile lock(lockFileName(m_fileName));
    lock.setStaleLockTime(staleLockMs);
    if (!lock.tryLock(lockWaitMs)) {
        m_saveError = lockFailure(lock);
        return false;
    }

    // What the file holds now, perhaps with another copy's results since we loaded it.
    QList<ScoreEntry> rows;
    QString reason;
    if (readScoreFile(m_fileName, rows, reason) == ReadOutcome::Unreadable) {
        // Not ours to replace: rows we cannot read would be lost.
        m_saveError = reason;
        return false;
    }
    for (const Result &r : std::as_const(m_unsaved))
        applyResult(rows, r.key, r.record);
    if (rows.size() > maxScoreRows) {
        m_saveError = QCoreApplication::translate("ScoreTable", "the score file is full (%1 rows)")
                          .arg(maxScoreRows);
        return false;
    }

    QByteArray bytes(rows.size() * recordSize, '\0');
    uchar *p = reinterpret_cast<uchar *>(bytes.data());
    for (const ScoreEntry &e : std::as_const(rows)) {
        encodeEntry(e, p);
        p += recordSize;
    }
    // Through a temporary file renamed into place, unbuffered so that a full disk shows in
    // write() itself: a buffered QSaveFile meets a short write only inside commit(), and then
    // puts a cut file in place of the whole old one.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_saveError = cannotWrite(file.errorString());
        return false;
    }
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        // A short write is no error to Qt; the failed write(2) behind it left its reason.
        const int writeErrno = errno;
        if (file.error() != QFileDevice::NoError)
            m_saveError = cannotWrite(file.errorString());
        else if (writeErrno != 0)
            m_saveError = cannotWrite(QString::fromLocal8Bit(std::strerror(writeErrno)));
        else
            m_saveError = QCoreApplication::translate("ScoreTable", "the disk is full");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_saveError = cannotWrite(file.errorString());
        return false;
    }
    m_entries = std::move(rows);
    m_unsaved.clear();
    return true;
}

int ScoreTable::removeStaleTemporaryFiles() {
    const QFileInfo score(m_fileName);
    QDir folder = score.absoluteDir();
    if (!folder.exists())
        return 0;
    // QSaveFile names its temporary file from the template "<name>.XXXXXX", each X a letter.
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(score.fileName()) + QStringLiteral("\\.[A-Za-z]{6}")));
    const QStringList candidates =
        folder.entryList({score.fileName() + QStringLiteral(".??????")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    int removed = 0;
    QLockFile lock(lockFileName(m_fileName));
    lock.setStaleLockTime(staleLockMs);
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &name : candidates) {
        if (!leftover.match(name).hasMatch())
            continue;
        // Locked only when there is something to remove, and without waiting: a copy saving
        // now has its temporary file in use, and the next start cleans up after it anyway.
        if (!lock.isLocked() && !lock.tryLock(0))
            return removed;
        const QFileInfo info(folder.filePath(name));
        if (!info.isFile() || info.isSymLink() || info.lastModified().msecsTo(now) < leftoverAgeMs)
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}
