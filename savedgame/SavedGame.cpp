#include "SavedGame.h"

#include "RegularFile.h"
#include "SlideRules.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The file, all numbers little-endian:
//   magic "TwSaved\n" (8 bytes), format version (u16, 1)
//   columns, rows (u8 each), blank colour red, green, blue (u8 each)
//   moves (i32), seconds (i64), picture size (i64), picture SHA-256 (32 bytes, zero when numbered)
//   picture path length (u16) and the path in UTF-8
//   arrangement: columns * rows cells (u8 each)
//   undo count (u32) and its cells (u8 each), redo count (u32) and its cells (u8 each)
//   SHA-256 of every byte before it (32 bytes)
// Every game has exactly one encoding: a file with anything past its fields is refused.

namespace {

constexpr std::array<char, 8> magic{'T', 'w', 'S', 'a', 'v', 'e', 'd', '\n'};
constexpr quint16 formatVersion = 1;
constexpr int hashBytes = 32;
constexpr int minGrid = 3;
constexpr int maxGrid = 10;
// Magic and version, then the fixed fields up to the path's length.
constexpr int versionEnd = int(magic.size()) + 2;
constexpr int headerBytes = versionEnd + 1 + 1 + 3 + 4 + 8 + 8 + hashBytes + 2;
constexpr qint64 largestGameBytes = headerBytes + maxSavedPathBytes + maxGrid * maxGrid + 4 +
                                    maxSavedHistory + 4 + maxSavedHistory + hashBytes;
static_assert(largestGameBytes <= maxSavedGameBytes, "the largest game must fit under the cap");
static_assert(maxGrid * maxGrid <= 256, "a cell is stored in one byte");

bool refuse(QString *reason, const QString &why) {
    if (reason)
        *reason = why;
    return false;
}

// Whether the blank can slide from one cell to the other: a different cell in its row or column.
bool isSlide(int from, int to, int columns) {
    return from != to && (from / columns == to / columns || from % columns == to % columns);
}

// Both histories are taken from their last entry: undo moves the blank back to where it stood
// before the move, redo moves it to where the move took it. So each entry, walked from the last
// one back, must be a slide from the blank's cell at that point. Only the blank is followed:
// whether a slide is allowed does not depend on the other pieces.
bool checkHistory(const QList<int> &cells, int blank, const SavedGame &game, const QString &name,
                  QString *reason) {
    if (cells.size() > maxSavedHistory)
        return refuse(reason, QCoreApplication::translate("SavedGame",
                                                          "the %1 history is longer than %2 moves")
                                  .arg(name)
                                  .arg(maxSavedHistory));
    const int count = game.columns * game.rows;
    for (qsizetype i = cells.size(); i-- > 0;) {
        const int cell = cells[i];
        if (cell < 0 || cell >= count)
            return refuse(reason, QCoreApplication::translate(
                                      "SavedGame", "the %1 history names a cell outside the grid")
                                      .arg(name));
        if (!isSlide(blank, cell, game.columns))
            return refuse(reason, QCoreApplication::translate(
                                      "SavedGame", "the %1 history is not a sequence of slides")
                                      .arg(name));
        blank = cell;
    }
    return true;
}

QByteArray sha256(const char *data, qsizetype size) {
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256);
}

// --- Encoding ---

template <typename T> void put(QByteArray &out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

void putCells(QByteArray &out, const QList<int> &cells) {
    for (const int cell : cells)
        out.append(char(quint8(cell)));
}

QByteArray encode(const SavedGame &game) {
    const QByteArray path = game.picturePath.toUtf8();
    QByteArray out;
    out.reserve(headerBytes + path.size() + game.arrangement.size() + 8 + game.undoCells.size() +
                game.redoCells.size() + hashBytes);
    out.append(magic.data(), qsizetype(magic.size()));
    put<quint16>(out, formatVersion);
    put<quint8>(out, quint8(game.columns));
    put<quint8>(out, quint8(game.rows));
    put<quint8>(out, quint8(game.blankColour >> 16));
    put<quint8>(out, quint8(game.blankColour >> 8));
    put<quint8>(out, quint8(game.blankColour));
    put<qint32>(out, qint32(game.moves));
    put<qint64>(out, game.seconds);
    put<qint64>(out, game.pictureSize);
    out.append(game.pictureHash.isEmpty() ? QByteArray(hashBytes, '\0') : game.pictureHash);
    put<quint16>(out, quint16(path.size()));
    out.append(path);
    putCells(out, game.arrangement);
    put<quint32>(out, quint32(game.undoCells.size()));
    putCells(out, game.undoCells);
    put<quint32>(out, quint32(game.redoCells.size()));
    putCells(out, game.redoCells);
    out.append(sha256(out.constData(), out.size()));
    return out;
}

// --- Decoding ---

// Takes the fields in order from the bytes before the checksum; past the end every read gives
// zero and the cursor stays short.
class Cursor {
public:
    Cursor(const QByteArray &bytes, qsizetype end)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_end(end) {}

    template <typename T> T get() {
        if (!has(qsizetype(sizeof(T)))) {
            m_short = true;
            return T(0);
        }
        const T value = qFromLittleEndian<T>(m_data + m_at);
        m_at += qsizetype(sizeof(T));
        return value;
    }
    // The next n bytes, or nullptr when fewer are left.
    const char *take(qsizetype n) {
        if (!has(n)) {
            m_short = true;
            return nullptr;
        }
        const char *p = reinterpret_cast<const char *>(m_data + m_at);
        m_at += n;
        return p;
    }
    bool has(qsizetype n) const { return n >= 0 && n <= m_end - m_at; }
    bool isShort() const { return m_short; }
    bool atEnd() const { return m_at == m_end; }

private:
    const uchar *m_data;
    qsizetype m_end;
    qsizetype m_at = 0;
    bool m_short = false;
};

QString cutShort() {
    return QCoreApplication::translate("SavedGame", "the saved game is cut short");
}

// The cells of a history: the count is checked against the bound and the bytes left before any
// list is made.
bool getHistory(Cursor &in, QList<int> &cells, const QString &name, QString *reason) {
    const quint32 count = in.get<quint32>();
    if (in.isShort())
        return refuse(reason, cutShort());
    if (count > quint32(maxSavedHistory))
        return refuse(reason, QCoreApplication::translate("SavedGame",
                                                          "the %1 history is longer than %2 moves")
                                  .arg(name)
                                  .arg(maxSavedHistory));
    const char *p = in.take(qsizetype(count));
    if (!p)
        return refuse(reason, cutShort());
    cells.resize(qsizetype(count));
    for (quint32 i = 0; i < count; ++i)
        cells[qsizetype(i)] = quint8(p[i]);
    return true;
}

std::optional<SavedGame> decode(const QByteArray &bytes, QString *reason) {
    const qsizetype size = bytes.size();
    const qsizetype magicSize = qsizetype(magic.size());
    if (size < versionEnd) {
        // A prefix of our own magic is a cut file; anything else is some other file.
        const bool ours =
            std::memcmp(bytes.constData(), magic.data(), size_t(std::min(size, magicSize))) == 0;
        refuse(reason,
               ours ? cutShort()
                    : QCoreApplication::translate("SavedGame", "the file is not a saved game"));
        return std::nullopt;
    }
    if (std::memcmp(bytes.constData(), magic.data(), magic.size()) != 0) {
        refuse(reason, QCoreApplication::translate("SavedGame", "the file is not a saved game"));
        return std::nullopt;
    }
    const quint16 version =
        qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(bytes.constData()) + magicSize);
    if (version != formatVersion) {
        refuse(reason, QCoreApplication::translate("SavedGame",
                                                   "the saved game is of an unknown version (%1)")
                           .arg(version));
        return std::nullopt;
    }
    if (size < headerBytes + hashBytes) {
        refuse(reason, cutShort());
        return std::nullopt;
    }
    const qsizetype end = size - hashBytes;
    if (sha256(bytes.constData(), end) != QByteArrayView(bytes.constData() + end, hashBytes)) {
        refuse(reason, QCoreApplication::translate(
                           "SavedGame", "the saved game is damaged (its checksum does not match)"));
        return std::nullopt;
    }

    Cursor in(bytes, end);
    in.take(versionEnd);
    SavedGame game;
    game.columns = in.get<quint8>();
    game.rows = in.get<quint8>();
    const quint32 red = in.get<quint8>();
    const quint32 green = in.get<quint8>();
    const quint32 blue = in.get<quint8>();
    game.blankColour = 0xff000000u | red << 16 | green << 8 | blue;
    game.moves = in.get<qint32>();
    game.seconds = in.get<qint64>();
    game.pictureSize = in.get<qint64>();
    const char *hash = in.take(hashBytes);
    const quint16 pathBytes = in.get<quint16>();
    if (in.isShort()) {
        refuse(reason, cutShort());
        return std::nullopt;
    }
    // The grid first: it bounds the arrangement read next.
    if (game.columns < minGrid || game.columns > maxGrid || game.rows < minGrid ||
        game.rows > maxGrid) {
        refuse(reason, QCoreApplication::translate("SavedGame", "the grid %1 x %2 is outside 3..10")
                           .arg(game.columns)
                           .arg(game.rows));
        return std::nullopt;
    }
    if (pathBytes > maxSavedPathBytes) {
        refuse(reason,
               QCoreApplication::translate("SavedGame", "the picture path is longer than %1 bytes")
                   .arg(maxSavedPathBytes));
        return std::nullopt;
    }
    const char *path = in.take(pathBytes);
    if (!path) {
        refuse(reason, cutShort());
        return std::nullopt;
    }
    // Only text that comes back as the same bytes: no invalid UTF-8, nothing dropped on the way.
    const QByteArrayView pathView(path, pathBytes);
    game.picturePath = QString::fromUtf8(pathView);
    if (game.picturePath.toUtf8() != pathView) {
        refuse(reason,
               QCoreApplication::translate("SavedGame", "the picture path is not valid UTF-8"));
        return std::nullopt;
    }
    // A numbered game stores a zero hash; a picture game keeps the bytes as they are.
    const QByteArray storedHash(hash, hashBytes);
    if (!game.picturePath.isEmpty() || storedHash.count('\0') != hashBytes)
        game.pictureHash = storedHash;

    const int cells = game.columns * game.rows;
    const char *arrangement = in.take(cells);
    if (!arrangement) {
        refuse(reason, cutShort());
        return std::nullopt;
    }
    game.arrangement.resize(cells);
    for (int i = 0; i < cells; ++i)
        game.arrangement[i] = quint8(arrangement[i]);
    if (!getHistory(in, game.undoCells, QCoreApplication::translate("SavedGame", "undo"), reason) ||
        !getHistory(in, game.redoCells, QCoreApplication::translate("SavedGame", "redo"), reason))
        return std::nullopt;
    if (!in.atEnd()) {
        refuse(reason,
               QCoreApplication::translate("SavedGame", "the saved game has bytes past its end"));
        return std::nullopt;
    }
    if (!isValidSavedGame(game, reason))
        return std::nullopt;
    return game;
}

// --- Files ---

QString cannotRead(const QString &what, const QString &why) {
    return QCoreApplication::translate("SavedGame", "%1 cannot be read (%2)").arg(what, why);
}

// A file opened through the one opener of what the game reads, with this file's reasons in
// words: only a regular file of at most maxBytes is opened, so a FIFO, a device or a socket never
// blocks and nothing streams without end.
class CheckedFile {
public:
    enum class Opened { Yes, Missing, Refused };

    Opened open(const QString &path, qint64 maxBytes, const QString &what, QString *reason) {
        switch (m_file.open(QFile::encodeName(path).toStdString(), maxBytes)) {
        case RegularFile::Status::Opened:
            return Opened::Yes;
        case RegularFile::Status::Missing:
            return Opened::Missing;
        case RegularFile::Status::NotRegular:
            refuse(reason,
                   QCoreApplication::translate("SavedGame", "%1 is not a regular file").arg(what));
            return Opened::Refused;
        case RegularFile::Status::TooLarge:
            refuse(reason, QCoreApplication::translate("SavedGame", "%1 is too large").arg(what));
            return Opened::Refused;
        case RegularFile::Status::CannotRead:
            break;
        }
        refuse(reason,
               cannotRead(what, QString::fromLocal8Bit(std::strerror(m_file.errorNumber()))));
        return Opened::Refused;
    }

    // The size seen when the file was opened.
    qint64 size() const { return m_file.size(); }

    // Up to n bytes; 0 at the end, -1 on an error with the reason.
    qint64 read(char *to, qint64 n, const QString &what, QString *reason) {
        const qint64 got = m_file.read(to, n);
        if (got < 0)
            refuse(reason,
                   cannotRead(what, QString::fromLocal8Bit(std::strerror(m_file.errorNumber()))));
        return got;
    }

private:
    RegularFile m_file;
};

QString cannotWrite(const QString &why) {
    return QCoreApplication::translate("SavedGame", "the saved game cannot be written (%1)")
        .arg(why);
}

// Makes the rename itself survive a power cut: QSaveFile syncs the file, not its folder. The new
// file is in place already, so a failure here is not reported; the worst a power cut can then
// bring back is the previous game, whole.
void syncFolder([[maybe_unused]] const QString &folder) {
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace

namespace {

bool sameCells(const QList<int> &a, const QList<int> &b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

} // namespace

bool operator==(const SavedGame &a, const SavedGame &b) {
    return a.picturePath == b.picturePath && a.pictureSize == b.pictureSize &&
           a.pictureHash == b.pictureHash && a.columns == b.columns && a.rows == b.rows &&
           a.blankColour == b.blankColour && sameCells(a.arrangement, b.arrangement) &&
           a.moves == b.moves && a.seconds == b.seconds && sameCells(a.undoCells, b.undoCells) &&
           sameCells(a.redoCells, b.redoCells);
}

bool isValidSavedGame(const SavedGame &game, QString *reason) {
    if (game.columns < minGrid || game.columns > maxGrid || game.rows < minGrid ||
        game.rows > maxGrid)
        return refuse(reason,
                      QCoreApplication::translate("SavedGame", "the grid %1 x %2 is outside 3..10")
                          .arg(game.columns)
                          .arg(game.rows));
    const int count = game.columns * game.rows;
    if (game.arrangement.size() != count)
        return refuse(reason, QCoreApplication::translate(
                                  "SavedGame", "the arrangement does not fill the grid"));
    std::array<bool, maxGrid * maxGrid> seen{};
    SlideRules rules;
    rules.init(game.columns, game.rows);
    int blank = -1;
    for (int cell = 0; cell < count; ++cell) {
        const int home = game.arrangement[cell];
        if (home < 0 || home >= count || seen[home])
            return refuse(reason,
                          QCoreApplication::translate(
                              "SavedGame", "the arrangement is not a permutation of the pieces"));
        seen[home] = true;
        rules.setPosition({home % game.columns, home / game.columns},
                          {cell % game.columns, cell / game.columns});
        if (home == count - 1)
            blank = cell;
    }
    if (!rules.isSolvable())
        return refuse(reason, QCoreApplication::translate("SavedGame",
                                                          "slides cannot solve the arrangement"));
    if (game.moves < 0)
        return refuse(reason,
                      QCoreApplication::translate("SavedGame", "the move count is negative"));
    if (game.seconds < 0)
        return refuse(reason,
                      QCoreApplication::translate("SavedGame", "the playing time is negative"));

    if (game.picturePath.isEmpty()) {
        if (game.pictureSize != 0 || !game.pictureHash.isEmpty())
            return refuse(reason, QCoreApplication::translate(
                                      "SavedGame", "a numbered game has a picture size or hash"));
    } else {
        const QByteArray path = game.picturePath.toUtf8();
        if (path.size() > maxSavedPathBytes)
            return refuse(reason, QCoreApplication::translate(
                                      "SavedGame", "the picture path is longer than %1 bytes")
                                      .arg(maxSavedPathBytes));
        // Text that does not survive UTF-8 (a lone surrogate) or holds a NUL names no file.
        if (path.contains('\0') || QString::fromUtf8(path) != game.picturePath)
            return refuse(reason, QCoreApplication::translate(
                                      "SavedGame", "the picture path is not a file name"));
        if (!QDir::isAbsolutePath(game.picturePath))
            return refuse(reason, QCoreApplication::translate(
                                      "SavedGame", "the picture path is not a full path"));
        if (game.pictureSize < 0)
            return refuse(reason,
                          QCoreApplication::translate("SavedGame", "the picture size is negative"));
        if (game.pictureHash.size() != hashBytes)
            return refuse(
                reason, QCoreApplication::translate("SavedGame", "the picture hash is not %1 bytes")
                            .arg(hashBytes));
    }
    return checkHistory(game.undoCells, blank, game,
                        QCoreApplication::translate("SavedGame", "undo"), reason) &&
           checkHistory(game.redoCells, blank, game,
                        QCoreApplication::translate("SavedGame", "redo"), reason);
}

bool writeSavedGame(const QString &path, const SavedGame &game, QString *error) {
    QString why;
    if (!isValidSavedGame(game, &why))
        return refuse(
            error,
            QCoreApplication::translate("SavedGame", "the game cannot be saved (%1)").arg(why));
    const QByteArray bytes = encode(game);

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return refuse(
            error,
            QCoreApplication::translate("SavedGame", "the folder %1 cannot be made").arg(folder));
    // Unbuffered, so that a full disk shows in write() itself and not only inside commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return refuse(error, cannotWrite(file.errorString()));
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        // A short write is no error to Qt; the failed write(2) behind it left its reason.
        const int writeErrno = errno;
        if (file.error() != QFileDevice::NoError)
            why = file.errorString();
        else if (writeErrno != 0)
            why = QString::fromLocal8Bit(std::strerror(writeErrno));
        else
            why = QCoreApplication::translate("SavedGame", "the disk is full");
        file.cancelWriting();
        return refuse(error, cannotWrite(why));
    }
#ifdef Q_OS_UNIX
    // QSaveFile syncs too but ignores a failure; a file that may not be on disk must not replace
    // one that is.
    if (::fsync(file.handle()) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return refuse(error, cannotWrite(why));
    }
#endif
    if (!file.commit())
        return refuse(error, cannotWrite(file.errorString()));
    syncFolder(folder);
    return true;
}

SavedGameRead readSavedGame(const QString &path) {
    SavedGameRead result;
    const QString what = QCoreApplication::translate("SavedGame", "the saved game");
    CheckedFile file;
    switch (file.open(path, maxSavedGameBytes, what, &result.reason)) {
    case CheckedFile::Opened::Missing:
        result.outcome = SavedGameRead::Outcome::NoFile;
        return result;
    case CheckedFile::Opened::Refused:
        result.outcome = SavedGameRead::Outcome::Refused;
        return result;
    case CheckedFile::Opened::Yes:
        break;
    }
    result.outcome = SavedGameRead::Outcome::Refused;
    // Never past the size seen: a file growing under us is not followed, and a shrinking one
    // ends early and fails its checksum.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got, what, &result.reason);
        if (n < 0)
            return result;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    result.game = decode(bytes, &result.reason);
    if (result.game)
        result.outcome = SavedGameRead::Outcome::Read;
    return result;
}

bool clearSavedGame(const QString &path, QString *error) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return refuse(error, QCoreApplication::translate("SavedGame",
                                                         "the saved game is a folder, not a file"));
    QFile file(path);
    if (!file.remove())
        return refuse(
            error, QCoreApplication::translate("SavedGame", "the saved game cannot be removed (%1)")
                       .arg(file.errorString()));
    return true;
}

std::optional<PictureFingerprint> fingerprintPicture(const QString &path, QString *reason,
                                                     bool *missing) {
    if (missing)
        *missing = false;
    const QString what = QCoreApplication::translate("SavedGame", "the picture");
    CheckedFile file;
    switch (file.open(path, maxPictureFileBytes, what, reason)) {
    case CheckedFile::Opened::Missing:
        if (missing)
            *missing = true;
        refuse(reason, QCoreApplication::translate("SavedGame", "the picture is gone"));
        return std::nullopt;
    case CheckedFile::Opened::Refused:
        return std::nullopt;
    case CheckedFile::Opened::Yes:
        break;
    }
    // In chunks, and never more than the bound even when the file grows while it is read.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size(), what, reason);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        total += n;
        if (total > maxPictureFileBytes) {
            refuse(reason, QCoreApplication::translate(
                               "SavedGame", "the picture is too large (it grew while being read)"));
            return std::nullopt;
        }
        hash.addData(QByteArrayView(chunk.constData(), n));
    }
    return PictureFingerprint{total, hash.result()};
}

PictureCheck checkPicture(const SavedGame &game, QString *reason) {
    if (game.picturePath.isEmpty())
        return PictureCheck::Same;
    bool missing = false;
    const std::optional<PictureFingerprint> now =
        fingerprintPicture(game.picturePath, reason, &missing);
    if (!now)
        return missing ? PictureCheck::Missing : PictureCheck::Unreadable;
    if (now->size != game.pictureSize || now->sha256 != game.pictureHash) {
        refuse(reason, QCoreApplication::translate(
                           "SavedGame", "the picture has changed since the game was saved"));
        return PictureCheck::Changed;
    }
    return PictureCheck::Same;
}
