// The unfinished game on disk: what is written reads back field for field in the documented
// layout, anything else at that path gives no game and a reason, a killed writer leaves a whole
// game, and the picture check tells a picture that is gone or changed.
#include "SavedGame.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <climits>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// --- A game played by the rules, modelled here apart from the code under test ---

// Moves the blank from cell blank to cell target in its row or column: every piece between
// them moves one cell toward where the blank was.
void slideBlank(QList<int> &arrangement, int &blank, int target, int columns) {
    // The target is in the same row when the integer divisions by columns agree, and the blank
    // then moves one cell at a time; otherwise it moves a whole row at a time. With 4 columns,
    // blank 15 and target 12, the step is -1: cells 15, 14 and 13 take the pieces from 14, 13 and
    // 12, and cell 12 gets the blank piece 15.
    const int step = blank / columns == target / columns ? (target > blank ? 1 : -1)
                                                         : (target > blank ? columns : -columns);
    for (int cell = blank; cell != target; cell += step)
        arrangement[cell] = arrangement[cell + step];
    // The blank is the piece numbered count - 1, the one that starts in the last cell.
    arrangement[target] = int(arrangement.size()) - 1;
    blank = target;
}

// A game from the home order: made random slides, then the last takenBack of them undone.
SavedGame playedGame(int columns, int rows, int made, int takenBack, quint32 seed) {
    SavedGame game;
    game.columns = columns;
    game.rows = rows;
    // Home order: piece i sits in cell i, with the blank piece in the last cell.
    const int count = columns * rows;
    for (int i = 0; i < count; ++i)
        game.arrangement.append(i);
    int blank = count - 1;
    std::mt19937 rng(seed);
    for (int m = 0; m < made; ++m) {
        // Any other cell of the blank's row or column.
        const int along = int(rng() % unsigned(columns + rows - 2));
        int target;
        if (along < columns - 1) {
            // The blank's own column is skipped: values at or past it shift up by one, so the
            // blank's cell is never chosen.
            const int x = along >= blank % columns ? along + 1 : along;
            target = blank / columns * columns + x;
        } else {
            const int r = along - (columns - 1);
            const int y = r >= blank / columns ? r + 1 : r;
            target = y * columns + blank % columns;
        }
        // Each undo entry is the cell the blank left, so undoing slides the blank back there.
        game.undoCells.append(blank);
        slideBlank(game.arrangement, blank, target, columns);
    }
    for (int t = 0; t < takenBack; ++t) {
        // Each undo pushes the blank's current cell onto the redo list before sliding the blank
        // back to the last undo cell, so both histories match the board.
        game.redoCells.append(blank);
        slideBlank(game.arrangement, blank, game.undoCells.takeLast(), columns);
    }
    // Undone slides count as moves too. The seeded generator makes the same arguments build the
    // same game every time.
    game.moves = made + takenBack;
    game.seconds = 17 + made;
    game.blankColour = 0xff336699;
    return game;
}

SavedGame withPicture(SavedGame game, const QString &path) {
    // The hash is taken of the path text, not of any file: these fields only need the right shapes
    // for the format, while pictureCheck uses real fingerprints.
    game.picturePath = path;
    game.pictureSize = 123456;
    game.pictureHash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return game;
}

// --- The file layout, written out independently of the code under test ---

struct RawGame {
    // The defaults are the magic and version the reader expects; rows change single fields to
    // build damaged files.
    QByteArray magic = "TwSaved\n";
    quint16 version = 1;
    quint8 columns = 0, rows = 0, red = 0, green = 0, blue = 0;
    qint32 moves = 0;
    qint64 seconds = 0, pictureSize = 0;
    QByteArray hash = QByteArray(32, '\0');
    QByteArray path;
    int pathLength = -1; // the path's own length unless set
    QByteArray arrangement, undo, redo;
    qint64 undoCount = -1, redoCount = -1; // the lists' own lengths unless set
    QByteArray trailing;                   // bytes after the last field, before the checksum
};

QByteArray cellBytes(const QList<int> &cells) {
    QByteArray bytes;
    // Each cell becomes one byte truncated through quint8, so -1 is stored as 255 and 200 stays
    // 200.
    for (const int c : cells)
        bytes.append(char(quint8(c)));
    return bytes;
}

RawGame rawOf(const SavedGame &game) {
    RawGame raw;
    raw.columns = quint8(game.columns);
    raw.rows = quint8(game.rows);
    // Only red, green and blue are kept, from bits 16-23, 8-15 and 0-7. The alpha byte is dropped,
    // which is why the round trip expects an opaque colour.
    raw.red = quint8(game.blankColour >> 16);
    raw.green = quint8(game.blankColour >> 8);
    raw.blue = quint8(game.blankColour);
    raw.moves = game.moves;
    raw.seconds = game.seconds;
    raw.pictureSize = game.pictureSize;
    // A hash of any other length, such as the empty one of a numbered game, is written as 32 zero
    // bytes, so a picture without its hash cannot be expressed in the file.
    if (game.pictureHash.size() == 32)
        raw.hash = game.pictureHash;
    raw.path = game.picturePath.toUtf8();
    raw.arrangement = cellBytes(game.arrangement);
    raw.undo = cellBytes(game.undoCells);
    raw.redo = cellBytes(game.redoCells);
    return raw;
}

QByteArray sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray encodeRaw(const RawGame &g) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Little-endian throughout. The magic, hash, path and cells use raw writes, so QDataStream
    // adds no length prefixes of its own.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(g.magic.constData(), int(g.magic.size()));
    // The fixed part before the path is 8 bytes of magic, 2 of version, five single bytes, 4 for
    // moves, 8 for seconds, 8 for picture size, 32 of hash and 2 of path length: 69 bytes in all.
    // A numbered 3 by 3 game with empty histories then adds 9 cells, two 4-byte counts and the
    // 32-byte checksum, for 118 bytes.
    out << g.version << g.columns << g.rows << g.red << g.green << g.blue << g.moves << g.seconds
        << g.pictureSize;
    out.writeRawData(g.hash.constData(), int(g.hash.size()));
    // The stated lengths default to the real ones. Setting pathLength, undoCount or redoCount lets
    // a row make the file claim more than it holds, cast down to 16 or 32 bits.
    out << quint16(g.pathLength >= 0 ? g.pathLength : g.path.size());
    out.writeRawData(g.path.constData(), int(g.path.size()));
    // The arrangement carries no count of its own; the reader must take columns times rows cells.
    out.writeRawData(g.arrangement.constData(), int(g.arrangement.size()));
    out << quint32(g.undoCount >= 0 ? g.undoCount : g.undo.size());
    out.writeRawData(g.undo.constData(), int(g.undo.size()));
    out << quint32(g.redoCount >= 0 ? g.redoCount : g.redo.size());
    out.writeRawData(g.redo.constData(), int(g.redo.size()));
    out.writeRawData(g.trailing.constData(), int(g.trailing.size()));
    // The SHA-256 of every byte before it, trailing bytes included, ends the file, so a field
    // altered here still carries a valid checksum.
    return bytes + sha256(bytes);
}

// --- Files ---

QByteArray readAll(const QString &path) {
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // Returns true only when the file opened and every byte was written; an existing file is cut
    // to nothing first.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Reads with a watchdog: a reader that blocks on a FIFO or streams a device would hang the test
// run, so SIGALRM ends the whole program instead and CTest reports it at once.
SavedGameRead readGuarded(const QString &path) {
    // alarm(0) cancels the pending alarm once the read returns, so later tests are not cut off.
    alarm(10);
    SavedGameRead result = readSavedGame(path);
    alarm(0);
    return result;
}

// Runs body in a forked child and returns its exit status (-1 when it did not exit normally).
template <typename Body> int inChild(Body body) {
    // The child runs body and leaves through _exit, which skips atexit handlers and the test
    // framework's teardown in the copied process. Only the low 8 bits of body's result survive as
    // the exit status.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    // A failed fork is reported as -1, like an abnormal end, so callers expecting 0 fail.
    if (pid < 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

const char *outcomeName(SavedGameRead::Outcome outcome) {
    // Turns an outcome into text so that QCOMPARE prints a readable name on a mismatch; a value
    // outside the three cases gives "?".
    switch (outcome) {
    case SavedGameRead::Outcome::Read:
        return "read";
    case SavedGameRead::Outcome::NoFile:
        return "no file";
    case SavedGameRead::Outcome::Refused:
        return "refused";
    }
    return "?";
}

} // namespace

// Lets SavedGame and PictureCheck serve as QTest data columns, which pass through QVariant.
Q_DECLARE_METATYPE(SavedGame)
Q_DECLARE_METATYPE(PictureCheck)

class TestSavedGame : public QObject {
    Q_OBJECT

private slots:
    void roundTripInTheDocumentedLayout_data();
    void roundTripInTheDocumentedLayout();
    void refusedGames_data();
    void refusedGames();
    void damagedFiles_data();
    void damagedFiles();
    void cutAtEveryLength();
    void flippedByteAnywhere();
    void noFileIsNotAnError();
    void notRegularFiles_data();
    void notRegularFiles();
    void writeFailures_data();
    void writeFailures();
    void fullDiskKeepsTheOldGame();
    void killedWriterLeavesAWholeGame();
    void clearSavedGame_data();
    void clearSavedGame();
    void fingerprintIsTheFileHash_data();
    void fingerprintIsTheFileHash();
    void pictureCheck_data();
    void pictureCheck();

private:
    // One folder serves the whole class; tests that need an untouched folder make their own
    // QTemporaryDir.
    QTemporaryDir m_dir;
};

void TestSavedGame::roundTripInTheDocumentedLayout_data() {
    QTest::addColumn<SavedGame>("game");
    // playedGame's arguments are columns, rows, slides made, slides taken back and seed. In the
    // redo-only row all 12 slides are taken back, leaving an empty undo list and the home order.
    QTest::newRow("numbered, just dealt") << playedGame(3, 3, 0, 0, 1);
    QTest::newRow("numbered, undo only") << playedGame(4, 4, 25, 0, 2);
    QTest::newRow("numbered, redo only") << playedGame(4, 3, 12, 12, 3);
    QTest::newRow("wide and short") << playedGame(10, 3, 40, 7, 4);
    QTest::newRow("narrow and tall") << playedGame(3, 10, 40, 7, 5);
    QTest::newRow("picture, both histories")
        << withPicture(playedGame(5, 4, 60, 9, 6), "/home/ann/Pictures/boat.jpg");
    QTest::newRow("picture path with spaces and accents")
        << withPicture(playedGame(6, 6, 3, 1, 7), "/home/ann/Images/été à Aix/phare 1.png");
    // "/" plus maxSavedPathBytes - 1 letters is exactly maxSavedPathBytes bytes of UTF-8; one byte
    // more is refused in refusedGames.
    QTest::newRow("longest picture path")
        << withPicture(playedGame(3, 4, 2, 0, 8), "/" + QString(maxSavedPathBytes - 1, 'p'));
    // 2 * maxSavedHistory slides with maxSavedHistory taken back leaves maxSavedHistory entries in
    // each list.
    QTest::newRow("longest histories")
        << playedGame(10, 10, 2 * maxSavedHistory, maxSavedHistory, 9);
    SavedGame counts = playedGame(7, 8, 5, 2, 10);
    // The largest int and the largest 64-bit count check that both fields are stored at full
    // width.
    counts.moves = INT_MAX;
    counts.seconds = LLONG_MAX;
    counts.blankColour = 0xff000000;
    QTest::newRow("largest counts, black blank") << counts;
    SavedGame seeThrough = playedGame(3, 3, 1, 0, 11);
    // Zero alpha: rawOf drops it, and the round trip expects the same RGB back as opaque.
    seeThrough.blankColour = 0x00abcdef;
    QTest::newRow("see-through blank") << seeThrough;
}

// Every field comes back, and the file holds exactly the layout documented in SavedGame.cpp. A
// folder that does not exist yet is made.
void TestSavedGame::roundTripInTheDocumentedLayout() {
    QFETCH(SavedGame, game);
    QVERIFY2(isValidSavedGame(game), "the fixture itself is no valid game");
    // Each row saves into a folder that does not exist yet, under a name taken from its data tag.
    const QString path =
        m_dir.filePath(QStringLiteral("new/folder/%1.game").arg(QTest::currentDataTag()));
    QString error;
    QVERIFY2(writeSavedGame(path, game, &error), qPrintable(error));
    // The file must match, byte for byte, the layout that encodeRaw builds on its own.
    QCOMPARE(readAll(path), encodeRaw(rawOf(game)));
    QVERIFY(QFileInfo(path).size() <= maxSavedGameBytes);

    // The colour is kept as RGB and reads back opaque.
    game.blankColour |= 0xff000000u;
    const SavedGameRead read = readSavedGame(path);
    QVERIFY2(read.outcome == SavedGameRead::Outcome::Read, qPrintable(read.reason));
    QVERIFY(read.game.has_value());
    QCOMPARE(read.game->picturePath, game.picturePath);
    QCOMPARE(read.game->pictureSize, game.pictureSize);
    QCOMPARE(read.game->pictureHash, game.pictureHash);
    QCOMPARE(read.game->columns, game.columns);
    QCOMPARE(read.game->rows, game.rows);
    QCOMPARE(read.game->blankColour, game.blankColour);
    QCOMPARE(read.game->arrangement, game.arrangement);
    QCOMPARE(read.game->moves, game.moves);
    QCOMPARE(read.game->seconds, game.seconds);
    QCOMPARE(read.game->undoCells, game.undoCells);
    QCOMPARE(read.game->redoCells, game.redoCells);
    // operator== must agree with the field-by-field comparisons above, which name the first field
    // that differs.
    QVERIFY(*read.game == game);
}

void TestSavedGame::refusedGames_data() {
    QTest::addColumn<SavedGame>("game");
    QTest::addColumn<QString>("reason");
    // What the reader says of the same game written by hand; empty when the layout cannot hold
    // it, so only the writer sees it.
    QTest::addColumn<QString>("fileReason");

    // One valid 4 by 4 game with a picture, from which each row changes a single field; blank is
    // the cell holding piece 15, the blank piece.
    const SavedGame good = withPicture(playedGame(4, 4, 30, 6, 11), "/pictures/boat.jpg");
    const int blank = int(good.arrangement.indexOf(15));
    auto row = [](const char *name, const SavedGame &game, const char *reason,
                  const char *fileReason) {
        QTest::newRow(name) << game << QString(reason) << QString(fileReason);
    };
    auto changed = [&good](auto change) {
        SavedGame g = good;
        change(g);
        return g;
    };

    // Grids of 2 columns, of 11 rows, or of nothing are refused as grid; the layout can hold
    // these, so the reader must refuse them too.
    row("two columns", changed([](SavedGame &g) { g.columns = 2; }), "grid", "grid");
    row("eleven rows", changed([](SavedGame &g) { g.rows = 11; }), "grid", "grid");
    row("no grid", changed([](SavedGame &g) { g.columns = g.rows = 0; }), "grid", "grid");
    // A grid one cell short cannot be written in the layout, where the arrangement's length
    // follows from columns times rows, so only the writer's check sees it.
    row("arrangement one short", changed([](SavedGame &g) { g.arrangement.removeLast(); }), "fill",
        "");
    row("a piece twice", changed([](SavedGame &g) { g.arrangement[0] = g.arrangement[1]; }),
        "permutation", "permutation");
    // 16 is off a 16-cell grid; the -1 in the next row reaches the file as 255 through cellBytes,
    // which is also off the grid.
    row("a piece off the grid", changed([](SavedGame &g) { g.arrangement[0] = 16; }), "permutation",
        "permutation");
    row("a negative piece", changed([](SavedGame &g) { g.arrangement[0] = -1; }), "permutation",
        "permutation");
    // Two pieces swapped from home, the blank at home: the classic board no slides can solve.
    SavedGame unsolvable = playedGame(4, 4, 0, 0, 0);
    std::swap(unsolvable.arrangement[0], unsolvable.arrangement[1]);
    row("unsolvable", unsolvable, "cannot solve", "cannot solve");
    row("negative moves", changed([](SavedGame &g) { g.moves = -1; }), "move count", "move count");
    row("negative time", changed([](SavedGame &g) { g.seconds = LLONG_MIN; }), "time", "time");
    // A numbered game has no picture at all, so an empty path with a hash left over, or with a
    // size left over, is refused.
    row("numbered game with a hash", changed([](SavedGame &g) {
            g.picturePath.clear();
            g.pictureSize = 0;
        }),
        "numbered", "numbered");
    row("numbered game with a size", changed([](SavedGame &g) {
            g.picturePath.clear();
            g.pictureHash.clear();
        }),
        "numbered", "numbered");
    // rawOf writes a missing hash as 32 zeros, so the file form of this row cannot be built.
    row("picture without its hash", changed([](SavedGame &g) { g.pictureHash.clear(); }), "hash",
        "");
    row("negative picture size", changed([](SavedGame &g) { g.pictureSize = -5; }), "picture size",
        "picture size");
    row("relative picture path", changed([](SavedGame &g) { g.picturePath = "pictures/a.jpg"; }),
        "full path", "full path");
    row("NUL in the picture path",
        changed([](SavedGame &g) { g.picturePath = QString("/pictures/a") + QChar(0) + "b.jpg"; }),
        "file name", "file name");
    // A lone surrogate has no UTF-8 form, so this row is tested on the writer only.
    row("lone surrogate in the picture path",
        changed([](SavedGame &g) { g.picturePath = QString("/a") + QChar(0xd800); }), "file name",
        "");
    row("picture path too long",
        changed([](SavedGame &g) { g.picturePath = "/" + QString(maxSavedPathBytes, 'p'); }),
        "longer than", "longer than");

    row("undo cell off the grid", changed([](SavedGame &g) { g.undoCells.last() = 16; }),
        "outside the grid", "outside the grid");
    row("undo cell negative", changed([](SavedGame &g) { g.undoCells.last() = -1; }),
        "outside the grid", "outside the grid");
    // Diagonal to the blank: in neither its row nor its column.
    const int diagonal = (blank / 4 + 1) % 4 * 4 + (blank % 4 + 1) % 4;
    row("undo cell off the blank's lines",
        changed([diagonal](SavedGame &g) { g.undoCells.last() = diagonal; }), "undo history is not",
        "undo history is not");
    // An undo cell equal to the blank's own cell would be a slide that moves nothing.
    row("undo cell on the blank", changed([blank](SavedGame &g) { g.undoCells.last() = blank; }),
        "undo history is not", "undo history is not");
    // The first entry is checked against where the walk back has brought the blank.
    row("oldest undo cell repeats the next",
        changed([](SavedGame &g) { g.undoCells[0] = g.undoCells[1]; }), "undo history is not",
        "undo history is not");
    row("redo cell off the blank's lines",
        changed([diagonal](SavedGame &g) { g.redoCells.last() = diagonal; }), "redo history is not",
        "redo history is not");
    row("oldest redo cell repeats the next",
        changed([](SavedGame &g) { g.redoCells[0] = g.redoCells[1]; }), "redo history is not",
        "redo history is not");
    // 200 is far past the 16 cells and still fits in a byte, so the file stores it unchanged.
    row("redo cell off the grid", changed([](SavedGame &g) { g.redoCells[0] = 200; }),
        "outside the grid", "outside the grid");

    // Otherwise good histories one entry too long: the blank back and forth in its row.
    const int neighbour = blank % 4 == 0 ? blank + 1 : blank - 1;
    const int tooMany = maxSavedHistory + 1;
    QList<int> tooLong;
    // The entries alternate so that the last one is neighbour. Walking back, the blank goes to
    // neighbour, then back to blank, and so on, each step a legal slide; only the length,
    // maxSavedHistory + 1, is wrong.
    for (int i = 0; i < tooMany; ++i)
        tooLong.append((tooMany - 1 - i) % 2 == 0 ? neighbour : blank);
    row("undo history too long", changed([&](SavedGame &g) { g.undoCells = tooLong; }),
        "longer than", "longer than");
    row("redo history too long", changed([&](SavedGame &g) { g.redoCells = tooLong; }),
        "longer than", "longer than");
}

// Each bad game is refused by the check, by the writer (which keeps the game saved before) and,
// written by hand with a good checksum, by the reader, each for the right reason.
void TestSavedGame::refusedGames() {
    QFETCH(SavedGame, game);
    QFETCH(QString, reason);
    QFETCH(QString, fileReason);

    QString why;
    // why must contain the row's expected word.
    QVERIFY(!isValidSavedGame(game, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));

    const QString path = m_dir.filePath(QStringLiteral("refused.game"));
    const SavedGame before = playedGame(3, 3, 4, 1, 12);
    // A valid game is saved first, and the failed write below must leave it readable and
    // unchanged, so the refusal has to come before the old file is replaced.
    QVERIFY(writeSavedGame(path, before));
    QString error;
    QVERIFY(!writeSavedGame(path, game, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    const SavedGameRead kept = readSavedGame(path);
    QVERIFY(kept.game && *kept.game == before);

    if (fileReason.isEmpty())
        return;
    // The game is written by hand with a correct checksum, so only the reader's checks on the
    // content can refuse it.
    QVERIFY(writeAll(path, encodeRaw(rawOf(game))));
    const SavedGameRead read = readSavedGame(path);
    QCOMPARE(outcomeName(read.outcome), "refused");
    QVERIFY(!read.game);
    QVERIFY2(read.reason.contains(fileReason), qPrintable(read.reason));
}

void TestSavedGame::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // A valid 5 by 5 game with 20 slides made and 4 taken back, so its undo list holds 16 cells
    // and its redo list 4.
    const RawGame good = rawOf(withPicture(playedGame(5, 5, 20, 4, 13), "/p/q.bmp"));
    auto changed = [&good](auto change) {
        RawGame g = good;
        change(g);
        return encodeRaw(g);
    };
    QByteArray badChecksum = encodeRaw(good);
    // Flips one bit of the last checksum byte and leaves every field intact.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x40);

    // Fewer bytes than the magic are reported as cut short, not as not a saved game.
    QTest::newRow("empty") << QByteArray() << "cut short";
    QTest::newRow("start of the magic") << QByteArray("TwSa") << "cut short";
    QTest::newRow("some text") << QByteArray("hello, this is not a game\n") << "not a saved game";
    QTest::newRow("wrong magic") << changed([](RawGame &g) { g.magic = "TwSavex\n"; })
                                 << "not a saved game";
    // The reason quotes the version read, 0 or 2 here.
    QTest::newRow("version 0") << changed([](RawGame &g) { g.version = 0; })
                               << "unknown version (0)";
    QTest::newRow("version 2") << changed([](RawGame &g) { g.version = 2; })
                               << "unknown version (2)";
    QTest::newRow("bad checksum") << badChecksum << "checksum";
    // One extra byte sits before the checksum, and encodeRaw still hashes it, so only the length
    // check can catch it.
    QTest::newRow("bytes past the end")
        << changed([](RawGame &g) { g.trailing = "x"; }) << "past its end";
    QTest::newRow("path not UTF-8")
        << changed([](RawGame &g) { g.path = "/p/\xff\xfe.bmp"; }) << "UTF-8";
    // Whether or not the decoder drops the mark, the path read is not the bytes stored.
    QTest::newRow("path after a byte-order mark")
        << changed([](RawGame &g) { g.path = "\xef\xbb\xbf/p/q.bmp"; }) << "picture path";
    QTest::newRow("path length past the end") << changed([](RawGame &g) {
        // The path claims 4000 bytes, and the histories are cleared so the file really ends before
        // that length.
        g.pathLength = 4000;
        g.undo.clear();
        g.redo.clear();
    }) << "cut short";
    // 0xffff is over the 4096 bound, and the reason must name that bound rather than call the file
    // cut short.
    QTest::newRow("path length over the bound")
        << changed([](RawGame &g) { g.pathLength = 0xffff; }) << "longer than 4096";
    QTest::newRow("arrangement cut") << changed([](RawGame &g) {
        // The file claims a 10 by 10 grid but holds only 25 cells and no picture or histories, so
        // the 100 cells the reader takes run past the end.
        g.columns = g.rows = 10;
        g.path.clear();
        g.hash.fill('\0');
        g.pictureSize = 0;
        g.undo.clear();
        g.redo.clear();
    }) << "cut short";
    // 1000 undo cells are claimed where only 16 are present, so the read runs past the end.
    QTest::newRow("undo count past the end")
        << changed([](RawGame &g) { g.undoCount = 1000; }) << "cut short";
    // 0xffffffff must be reported against the 30000 bound, not as a file cut short.
    QTest::newRow("undo count huge")
        << changed([](RawGame &g) { g.undoCount = 0xffffffff; }) << "longer than 30000";
    // 5 redo cells are claimed where the 4 slides taken back left only 4.
    QTest::newRow("redo count past the end")
        << changed([](RawGame &g) { g.redoCount = 5; }) << "cut short";
}

void TestSavedGame::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("damaged.game"));
    // The damaged bytes go to disk as they are, bypassing the writer.
    QVERIFY(writeAll(path, bytes));
    const SavedGameRead read = readSavedGame(path);
    QCOMPARE(outcomeName(read.outcome), "refused");
    QVERIFY(!read.game);
    QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));
}

// A file cut anywhere, as a disk without QSaveFile's care could leave it, is never a game.
void TestSavedGame::cutAtEveryLength() {
    const QByteArray whole =
        encodeRaw(rawOf(withPicture(playedGame(4, 5, 40, 10, 14), "/pictures/cut.jpg")));
    const QString path = m_dir.filePath(QStringLiteral("cut.game"));
    // Every length from 0 up to one byte short of the whole file, which would read as the game.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        QVERIFY(writeAll(path, whole.left(length)));
        const SavedGameRead read = readSavedGame(path);
        const QByteArray where =
            "cut to " + QByteArray::number(length) + " bytes: " + read.reason.toUtf8();
        QVERIFY2(read.outcome == SavedGameRead::Outcome::Refused && !read.game, where);
        // Either message is accepted: the test only requires the reader to notice the cut, whether
        // inside the fields or inside the checksum.
        QVERIFY2(read.reason.contains("cut short") || read.reason.contains("checksum"), where);
    }
}

// Any byte changed: the magic, the version or else the checksum catches it.
void TestSavedGame::flippedByteAnywhere() {
    const QByteArray whole =
        encodeRaw(rawOf(withPicture(playedGame(3, 4, 30, 3, 15), "/pictures/flip.jpg")));
    const QString path = m_dir.filePath(QStringLiteral("flipped.game"));
    for (qsizetype at = 0; at < whole.size(); ++at) {
        QByteArray bytes = whole;
        // Flipping the lowest bit reaches every position, the checksum bytes included, each time
        // on a fresh copy.
        bytes[at] = char(bytes[at] ^ 0x01);
        QVERIFY(writeAll(path, bytes));
        const SavedGameRead read = readSavedGame(path);
        QVERIFY2(read.outcome == SavedGameRead::Outcome::Refused && !read.game,
                 qPrintable(QStringLiteral("byte %1 flipped").arg(at)));
    }
}

void TestSavedGame::noFileIsNotAnError() {
    // A path under a folder that does not exist is simply no saved game: NoFile, with no game and
    // no reason.
    const SavedGameRead read = readSavedGame(m_dir.filePath(QStringLiteral("never/saved.game")));
    QCOMPARE(outcomeName(read.outcome), "no file");
    QVERIFY(!read.game);
    QVERIFY(read.reason.isEmpty());
}

void TestSavedGame::notRegularFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "not a regular file";
    QTest::newRow("device") << "device"
                            << "not a regular file";
    QTest::newRow("link to a device") << "device link"
                                      << "not a regular file";
    QTest::newRow("FIFO") << "fifo"
                          << "not a regular file";
    QTest::newRow("dangling link") << "dangling link"
                                   << "cannot be read";
    QTest::newRow("1 GB sparse file") << "sparse"
                                      << "too large";
    QTest::newRow("one byte over the cap") << "over cap"
                                           << "too large";
}

// Each is refused by what stat tells, before anything is read: quickly, even a FIFO no one
// writes to, /dev/zero or a gigabyte of holes.
void TestSavedGame::notRegularFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // A fresh folder per row, so the FIFO and the links never collide with the files of other
    // rows.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.game"));
    const QByteArray native = QFile::encodeName(path);
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "device") {
        // The device itself: the reader must not stream its endless zeros.
        QVERIFY(QFileInfo::exists("/dev/zero"));
    } else if (kind == "device link") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    } else if (kind == "dangling link") {
        QVERIFY(QFile::link(dir.filePath("gone"), path));
    } else if (kind == "sparse" || kind == "over cap") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize extends the file without writing data. The over-cap file is one byte past
        // maxSavedGameBytes.
        QVERIFY(file.resize(kind == "sparse" ? qint64(1) << 30 : maxSavedGameBytes + 1));
    }
    QElapsedTimer clock;
    clock.start();
    // The device row reads /dev/zero itself; every other row reads the path built above.
    const SavedGameRead read = readGuarded(kind == "device" ? QStringLiteral("/dev/zero") : path);
    // Two seconds is far below the 10-second alarm, so a slow refusal fails here instead of ending
    // the run.
    QVERIFY2(clock.elapsed() < 2000, "the reader took its time over a file it should refuse");
    QCOMPARE(outcomeName(read.outcome), "refused");
    QVERIFY(!read.game);
    QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));
}

void TestSavedGame::writeFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder in the way of the file") << "folder";
    QTest::newRow("file in the way of the folder") << "file";
}

void TestSavedGame::writeFailures() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("saved.game"));
    if (kind == "folder") {
        // A folder stands where the file should go, and after the failed write it must still be a
        // folder.
        QVERIFY(QDir().mkpath(path));
    } else {
        // A regular file named blocker stands where the parent folder must be, so the path's
        // folder cannot be made.
        QVERIFY(writeAll(dir.filePath("blocker"), "x"));
        path = dir.filePath(QStringLiteral("blocker/saved.game"));
    }
    QString error;
    QVERIFY(!writeSavedGame(path, playedGame(3, 3, 2, 0, 16), &error));
    QVERIFY(!error.isEmpty());
    if (kind == "folder")
        QVERIFY(QFileInfo(path).isDir());
}

// A disk that fills during the save leaves the game saved before, whole.
void TestSavedGame::fullDiskKeepsTheOldGame() {
    const QString path = m_dir.filePath(QStringLiteral("full.game"));
    const SavedGame before = playedGame(3, 3, 5, 0, 17);
    QVERIFY(writeSavedGame(path, before));
    // A 10 by 10 game with 20000 slides, whose file is far larger than the old game's size plus
    // 100 bytes.
    const SavedGame bigger = playedGame(10, 10, 20000, 0, 18);
    const qint64 smallSize = QFileInfo(path).size();
    // The file size limit is set only in the forked child, so the test process can still write
    // afterwards.
    const int status = inChild([&] {
        // No file of the child may grow past the old game's size: the disk is full.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child; the limit is the old game's size plus 100 bytes.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(smallSize + 100);
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        // Exit 1 means the write claimed success, 2 that it failed without saying why, and 0 the
        // expected failure with a message.
        if (writeSavedGame(path, bigger, &error))
            return 1;
        return error.isEmpty() ? 2 : 0;
    });
    QCOMPARE(status, 0);
    const SavedGameRead read = readSavedGame(path);
    QVERIFY2(read.game && *read.game == before, qPrintable(read.reason));
}

// A save killed at any moment leaves the game saved before or the new one, whole, never a mix or
// a cut file. The first save may be killed before its file is in place. QSaveFile's temporary
// "<name>.XXXXXX" of a killed save may stay beside the game; the reader never looks at it.
void TestSavedGame::killedWriterLeavesAWholeGame() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("games/saved.game"));
    const SavedGame first = playedGame(10, 10, 25000, 0, 19);
    const SavedGame second =
        withPicture(playedGame(6, 5, 20000, 6000, 20), "/home/ann/Pictures/boat.jpg");

    // How long one save takes here, so the kills land all over a save and not only before it.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i)
        QVERIFY(writeSavedGame(dir.filePath("timing.game"), i % 2 ? first : second));
    // The nanoseconds for five saves divided by 5000 give microseconds per save, with a floor of
    // 50: five saves in 3 ms give 600.
    const qint64 saveMicroseconds = std::max<qint64>(clock.nsecsElapsed() / 5000, 50);

    const quint32 seed = qEnvironmentVariableIsSet("TW_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TW_KILL_SEED"))
                             : std::random_device{}();
    qInfo("kill seed %u (set TW_KILL_SEED to repeat), one save takes about %lld us", seed,
          qlonglong(saveMicroseconds));
    std::mt19937 rng(seed);
    // Delays span up to four save times, so kills land before the first file exists, in the middle
    // of a save and between saves.
    std::uniform_int_distribution<qint64> delay(0, 4 * saveMicroseconds);
    bool everSaved = false;
    int whole = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            // The child alternates the two games until it is killed; a failed save exits with 1,
            // which the parent reports as a failure.
            for (;;)
                if (!writeSavedGame(path, first) || !writeSavedGame(path, second))
                    _exit(1);
        }
        usleep(useconds_t(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the writer failed a save");

        const SavedGameRead read = readSavedGame(path);
        const QByteArray where = QByteArray("round ") + QByteArray::number(round) + ": " +
                                 outcomeName(read.outcome) + " " + read.reason.toUtf8();
        // NoFile is allowed only until some round has found a game; after that the file must never
        // vanish.
        if (read.outcome == SavedGameRead::Outcome::NoFile) {
            QVERIFY2(!everSaved, where);
            continue;
        }
        QVERIFY2(read.outcome == SavedGameRead::Outcome::Read, where);
        // Any file found must be one of the two games, whole.
        QVERIFY2(*read.game == first || *read.game == second, where);
        everSaved = true;
        ++whole;
    }
    qInfo("%d of 200 kills found a saved game", whole);
}

void TestSavedGame::clearSavedGame_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("saved game") << "game" << true;
    QTest::newRow("nothing saved") << "none" << true;
    QTest::newRow("link to another file") << "link" << true;
    QTest::newRow("folder") << "folder" << false;
}

void TestSavedGame::clearSavedGame() {
    QFETCH(QString, kind);
    QFETCH(bool, cleared);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.game"));
    const QString other = dir.filePath(QStringLiteral("other"));
    // A separate file that must survive every row, including the row where it is the link's
    // target.
    QVERIFY(writeAll(other, "keep me"));
    if (kind == "game")
        QVERIFY(writeSavedGame(path, playedGame(3, 3, 1, 0, 21)));
    else if (kind == "link")
        QVERIFY(QFile::link(other, path));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path + "/inside"));

    QString error;
    // The :: qualifier reaches the free function, which the slot of the same name would otherwise
    // hide inside this member.
    QCOMPARE(::clearSavedGame(path, &error), cleared);
    // Success must come with an empty error and failure with a message.
    QCOMPARE(error.isEmpty(), cleared);
    if (cleared)
        QCOMPARE(outcomeName(readSavedGame(path).outcome), "no file");
    else
        QVERIFY(QFileInfo::exists(path + "/inside"));
    // Only the saved game's own name is removed, never what a link points to.
    QCOMPARE(readAll(other), QByteArray("keep me"));
}

void TestSavedGame::fingerprintIsTheFileHash_data() {
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("one chunk exactly") << qint64(64 * 1024);
    QTest::newRow("several chunks and a part") << qint64(5 * 64 * 1024 + 77);
}

void TestSavedGame::fingerprintIsTheFileHash() {
    QFETCH(qint64, size);
    // A byte pattern that varies along the file; the sizes are 0, 1, exactly 65536, and 5 * 65536
    // + 77 = 327757 bytes.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    const QString path = m_dir.filePath(QStringLiteral("picture.bin"));
    QVERIFY(writeAll(path, bytes));
    QString reason;
    // reason is filled and printed only when no fingerprint comes back.
    const std::optional<PictureFingerprint> print = fingerprintPicture(path, &reason);
    QVERIFY2(print.has_value(), qPrintable(reason));
    QCOMPARE(print->size, size);
    // The fingerprint must be the file's size in bytes and the plain SHA-256 of all its bytes.
    QCOMPARE(print->sha256, sha256(bytes));
}

void TestSavedGame::pictureCheck_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<PictureCheck>("expected");
    QTest::addColumn<QString>("reason");
    QTest::newRow("untouched") << "none" << PictureCheck::Same << "";
    QTest::newRow("rewritten with the same bytes") << "same bytes" << PictureCheck::Same << "";
    QTest::newRow("one byte changed") << "byte" << PictureCheck::Changed << "changed";
    QTest::newRow("bytes added") << "append" << PictureCheck::Changed << "changed";
    QTest::newRow("removed") << "remove" << PictureCheck::Missing << "gone";
    QTest::newRow("a folder in its place")
        << "folder" << PictureCheck::Unreadable << "not a regular file";
    QTest::newRow("a FIFO in its place")
        << "fifo" << PictureCheck::Unreadable << "not a regular file";
    QTest::newRow("grown past the bound") << "huge" << PictureCheck::Unreadable << "too large";
    QTest::newRow("numbered game") << "numbered" << PictureCheck::Same << "";
}

// The picture's size and hash are taken when the game is saved; later the check says whether it
// is still the same file, gone, unreadable or changed.
void TestSavedGame::pictureCheck() {
    QFETCH(QString, change);
    QFETCH(PictureCheck, expected);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("boat.jpg"));
    // 200000 bytes with one byte in the middle that differs, so the byte row can change the
    // content without changing the size.
    QByteArray bytes(200'000, 'b');
    bytes[100'000] = 'c';
    QVERIFY(writeAll(picture, bytes));
    const std::optional<PictureFingerprint> print = fingerprintPicture(picture);
    QVERIFY(print.has_value());
    SavedGame game = playedGame(4, 4, 3, 0, 22);
    if (change != "numbered") {
        // A numbered game keeps the empty picture fields that playedGame gives it.
        game.picturePath = picture;
        game.pictureSize = print->size;
        game.pictureHash = print->sha256;
    }

    const QByteArray native = QFile::encodeName(picture);
    if (change == "same bytes") {
        // Removed and written again: a new file with the same bytes still counts as the same
        // picture.
        QVERIFY(QFile::remove(picture) && writeAll(picture, bytes));
    } else if (change == "byte") {
        bytes[100'000] = 'd';
        QVERIFY(writeAll(picture, bytes));
    } else if (change == "append") {
        // One byte more, so the size no longer matches the fingerprint.
        QVERIFY(writeAll(picture, bytes + "x"));
    } else if (change == "remove") {
        QVERIFY(QFile::remove(picture));
    } else if (change == "folder") {
        QVERIFY(QFile::remove(picture) && QDir().mkpath(picture));
    } else if (change == "huge") {
        // Sparse: refused by its size, never read.
        QVERIFY(QFile::resize(picture, maxPictureFileBytes + 1));
    } else if (change == "fifo") {
        QVERIFY(QFile::remove(picture));
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    }
    QString why;
    alarm(10); // as readGuarded: a FIFO must never be opened
    const PictureCheck check = checkPicture(game, &why);
    alarm(0);
    QCOMPARE(check, expected);
    // The Same results carry no reason; the others must name their cause.
    if (reason.isEmpty())
        QVERIFY2(why.isEmpty(), qPrintable(why));
    else
        QVERIFY2(why.contains(reason), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestSavedGame)
#include "tst_saved_game.moc"
