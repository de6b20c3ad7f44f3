/*
 * Exercises ScoreTable, a table of best results keyed by puzzle name and grid size that is kept in
 * a file of fixed-size rows. Expected bytes are built separately by rawRow through QDataStream and
 * compared with what the table writes, so a layout error in the table cannot hide in its own
 * reader. init gives each test function a fresh temporary folder whose hscores.rec every case
 * loads, changes with addScore and often reloads. Cases that limit file size or race two copies
 * run the table in forked children through inChild, and permission cases use PermissionsApply so
 * they also hold as root. PathState and folderEntries capture a path and its folder before and
 * after, proving a refused save replaced nothing and left nothing behind.
 */
#include "FixedText.h"
#include "ScoreTable.h"
#include "ScoreTestUtil.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace {

// A file record built independently of the code under test, through QDataStream.
struct RawRecord {
    // rawRow cuts a longer name to 20 bytes and pads a shorter one with NUL, so a 20-byte name is
    // stored with no terminator at all.
    QByteArray player; // exactly 20 bytes are written, padded with NUL
    // Written as an 8-byte little-endian double at record offset 20; any bit pattern, NaN
    // included, is passed through unchanged.
    double solvedAt;
    // Four little-endian 16-bit fields after the date, giving 20 + 8 + 8 = 36 bytes per record.
    quint16 moves, hours, minutes, seconds;
};

// Builds one row: 50 name bytes, columns, rows, then the moves record and the time record, 50 + 2
// + 2 + 2 × 36 = 126 bytes. In numericRowLayout, for example, the moves record starts at 54 and
// the time record at 90.
QByteArray rawRow(const QByteArray &name, quint16 columns, quint16 rows, const RawRecord &moves,
                  const RawRecord &time) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream defaults to big-endian, and the file is little-endian; doubles are pinned to 8
    // bytes so the date takes exactly its field.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    auto field = [&out](const QByteArray &b, int size) {
        // Truncation is on, so a name longer than size is cut rather than making the row longer;
        // QByteArray(50, 'q') fills the field exactly.
        const QByteArray F = b.leftJustified(size, '\0', true);
        out.writeRawData(F.constData(), size);
    };
    field(name, 50);
    out << columns << rows;
    // The order fixes the file layout: best-moves record first, best-time record second.
    for (const RawRecord *r : {&moves, &time}) {
        field(r->player, 20);
        out << r->solvedAt << r->moves << r->hours << r->minutes << r->seconds;
    }
    return bytes;
}

// Returns an empty array when the file cannot be opened, which tests cannot tell apart from an
// empty file; they compare against non-empty content where that matters.
QByteArray readAll(const QString &path) {
    QFile F(path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// True only when every byte was written, so a short write fails the QVERIFY around it.
bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile F(path);
    return F.open(QIODevice::WriteOnly) && F.write(bytes) == bytes.size();
}

// File permissions only bite a process that cannot override them. Root can, through two
// capabilities; this lowers them for the guard's lifetime so permission cases also run as root.
class PermissionsApply {
public:
    // Without root the process is already bound by file modes, so the guard is active without
    // changing anything.
    PermissionsApply() {
        if (geteuid() != 0) {
            active = true;
            return;
        }
#ifdef Q_OS_LINUX
        // Version 3 headers carry two 32-bit capability words, hence saved[2]; pid 0 means this
        // process.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved, sizeof lowered);
        // Both capabilities are numbered below 32, so only the first word needs clearing.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // Active only if at least one bit was really set and the kernel accepted the lowered set;
        // otherwise callers skip the case. On a system without this code path, root leaves active
        // false.
        active = lowered[0].effective != saved[0].effective &&
                 syscall(SYS_capset, &header, lowered) == 0;
        // restore tells the destructor whether there is anything to put back.
        restore = active;
#endif
    }
    // Puts back the exact set read in the constructor, so later tests run with the runner's full
    // rights.
    ~PermissionsApply() {
#ifdef Q_OS_LINUX
        if (restore) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            syscall(SYS_capset, &header, saved);
        }
#endif
    }
    // Copies are forbidden so that one saved set is restored exactly once.
    PermissionsApply(const PermissionsApply &) = delete;
    PermissionsApply &operator=(const PermissionsApply &) = delete;

    // Read by tests right after construction to decide whether to QSKIP.
    bool active = false;

private:
    bool restore = false;
#ifdef Q_OS_LINUX
    // Zero-initialised so the destructor has defined data even if capget was never reached.
    __user_cap_data_struct saved[2] = {};
#endif
};

// Runs body in a forked child and returns its exit status (-1 when it did not exit normally).
// The child leaves through _exit, so nothing of the test runner's own state runs twice.
template <typename Body> int inChild(Body body) {
    // The child inherits the test's state, so body can capture locals by reference; only its exit
    // code, 0 to 255, comes back.
    const pid_t pid = fork();
    // _exit skips atexit handlers and Qt Test's end-of-run output, which otherwise would run once
    // more in the child.
    if (pid == 0)
        _exit(body());
    if (pid < 0)
        return -1;
    int status = 0;
    // A child killed by a signal, such as SIGXFSZ if ignoring it had failed, counts as -1, which
    // no test expects.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A disk that fills up: no file of this process may grow past limit bytes, and a write that
// would fails with an error instead of the signal that would end the process.
void limitFileSize(rlim_t limit) {
    // With SIGXFSZ ignored, a write past the limit returns EFBIG, and the tests can check that
    // this text reaches saveError.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit fileSize{};
    // Read first to learn the hard limit, because a soft limit above it would make setrlimit fail.
    getrlimit(RLIMIT_FSIZE, &fileSize);
    // Only the soft limit, so that the disk can "have room again" later.
    fileSize.rlim_cur = std::min(limit, fileSize.rlim_max);
    // Passing RLIM_INFINITY later sets the soft limit back to the hard limit through the same
    // std::min.
    setrlimit(RLIMIT_FSIZE, &fileSize);
}

// Hidden and System are included so that dot files, broken links, fifos and sockets left by a save
// still show up; sorting makes two listings comparable with QCOMPARE.
QStringList folderEntries(const QString &folder) {
    QStringList names = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries |
                                               QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// What lstat and stat tell of a path, to see that nothing was written over it.
struct PathState {
    // False when lstat fails; all other fields then keep their zero defaults, so two missing paths
    // compare equal.
    bool exists = false;
    mode_t mode = 0;
    // The inode shows a replacement by rename even when mode and size are unchanged.
    ino_t inode = 0;
    off_t size = 0;
    // Filled only for a symbolic link, so equal states also mean the link still points to the same
    // place.
    QByteArray linkTarget;
    // The defaulted comparison checks every field, so any change to type, inode, size or link
    // target fails the test.
    bool operator==(const PathState &) const = default;
};

PathState pathState(const QString &path) {
    PathState state;
    struct stat info;
    const QByteArray native = QFile::encodeName(path);
    // lstat rather than stat, so a link is described itself and a dangling or looping link still
    // counts as existing.
    if (lstat(native.constData(), &info) != 0)
        return state;
    state.exists = true;
    state.mode = info.st_mode;
    state.inode = info.st_ino;
    state.size = info.st_size;
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        // readlink adds no terminator, so its count becomes the length; an error yields an empty
        // target.
        const ssize_t n = readlink(native.constData(), target, sizeof target);
        state.linkTarget = QByteArray(target, n > 0 ? int(n) : 0);
    }
    return state;
}

} // namespace

// Lets PuzzleKey be a data-table column and a QFETCH type in keyIdentity.
Q_DECLARE_METATYPE(PuzzleKey)

class TestScoreTable : public QObject {
    Q_OBJECT

private slots:
    // Called by Qt Test before each test function and before each data row.
    void init();

    void numericRowLayout();
    void firstCompletionBeatsBoth();
    void compareWithBest_data();
    void compareWithBest();
    void fewerMovesButSlowerKeepsOtherBest();
    void keyIdentity_data();
    void keyIdentity();
    void loadWholeRecordsOnly_data();
    void loadWholeRecordsOnly();
    void newKeyAppendedAfterFileRows();
    void duplicateKeysOnlyFirstUsed();
    void handMadeFileRoundTrips();
    void unwritableFolderKeepsResultInMemory_data();
    void unwritableFolderKeepsResultInMemory();
    void unreadableFileIsNeverOverwritten_data();
    void unreadableFileIsNeverOverwritten();
    void notAScoreFileLoadsEmptyAndStays_data();
    void notAScoreFileLoadsEmptyAndStays();
    void largestAllowedFileLoads();
    void linkedScoreFile_data();
    void linkedScoreFile();
    void fullDiskKeepsOldFileWhole_data();
    void fullDiskKeepsOldFileWhole();
    void failedSaveIsRetriedByTheNext();
    void secondCopyKeepsFirstCopysBetterResult_data();
    void secondCopyKeepsFirstCopysBetterResult();
    void twoProcessesSavingAtOnceLoseNothing();
    void leftoverTemporaryFilesRemoved_data();
    void leftoverTemporaryFilesRemoved();
    void leftoverTemporaryFilesKeptWhileAnotherCopySaves();

private:
    // Every case uses this one name, so leftover tests can build names from it with suffixes such
    // as ".tw-save-".
    QString path() const { return dir->filePath(QStringLiteral("hscores.rec")); }
    // Replaced in init, which deletes the previous folder and its contents, since QTemporaryDir
    // removes itself on destruction by default.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestScoreTable::init() {
    // A fresh folder means no score file exists until a case writes one.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestScoreTable::numericRowLayout() {
    ScoreTable scores(path());
    scores.load();
    scores.addScore(makeKey("#Numeric", 4, 3), makeResult("Ann", 152, 0, 4, 7));

    // 126 bytes: one row written from an empty table.
    const QByteArray file = readAll(path());
    QCOMPARE(file.size(), 126);
    QCOMPARE(file.left(8), QByteArray("#Numeric"));
    QCOMPARE(file.mid(8, 42), QByteArray(42, '\0'));
    // Columns 4 then rows 3, each as two little-endian bytes.
    QCOMPARE(file.mid(50, 4), QByteArray("\x04\x00\x03\x00", 4));
    QCOMPARE(file.mid(54, 20), QByteArray("Ann").leftJustified(20, '\0'));
    // Offset 82 is the moves field of the first record, after 20 name bytes and 8 date bytes; 152
    // moves is 0x98, then 0 hours, 4 minutes, 7 seconds.
    QCOMPARE(file.mid(82, 8), QByteArray("\x98\x00\x00\x00\x04\x00\x07\x00", 8));
    // The first result of a key is both bests.
    QCOMPARE(file.mid(90, 36), file.mid(54, 36));
}

// An empty table has no best to compare with, so any result beats both moves and time.
void TestScoreTable::firstCompletionBeatsBoth() {
    ScoreTable scores(path());
    scores.load();
    const PuzzleKey k = makeKey("/pictures/boat.jpg", 5, 5);
    const ScoreRecord r = makeResult("Ann", 300, 1, 2, 3, 45123.25);
    // Asked before addScore, as a caller would ask to decide whether to announce a new best.
    QVERIFY(scores.beatsBestMoves(k, r));
    QVERIFY(scores.beatsBestTime(k, r));

    scores.addScore(k, r);
    const ScoreEntry *e = scores.findEntry(k);
    QVERIFY(e);
    QVERIFY(sameResult(e->bestMoves, r));
    QVERIFY(sameResult(e->bestTime, r));
}

// A result beats a best only when strictly better, and time is compared as hours, then minutes,
// then seconds.
void TestScoreTable::compareWithBest_data() {
    QTest::addColumn<int>("bestMoves");
    QTest::addColumn<QTime>("bestTime");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("beatsMoves");
    QTest::addColumn<bool>("beatsTime");

    QTest::newRow("both equal") << 100 << QTime(0, 5, 0) << 100 << QTime(0, 5, 0) << false << false;
    QTest::newRow("fewer moves, same time")
        << 100 << QTime(0, 5, 0) << 99 << QTime(0, 5, 0) << true << false;
    QTest::newRow("same moves, faster")
        << 100 << QTime(0, 5, 0) << 100 << QTime(0, 4, 59) << false << true;
    QTest::newRow("0:59:58 beats 0:59:59")
        << 100 << QTime(0, 59, 59) << 100 << QTime(0, 59, 58) << false << true;
    QTest::newRow("1:00:00 does not beat 0:59:59")
        << 100 << QTime(0, 59, 59) << 100 << QTime(1, 0, 0) << false << false;
    QTest::newRow("0:00:59 beats 0:01:00")
        << 100 << QTime(0, 1, 0) << 100 << QTime(0, 0, 59) << false << true;
    QTest::newRow("hours outweigh minutes")
        << 100 << QTime(1, 0, 0) << 100 << QTime(0, 59, 59) << false << true;
    // Stored as signed 16 bits, 40000 would read as -25536; compared unsigned, 39999 is one fewer
    // and beats it.
    QTest::newRow("moves above 32767 compare unsigned")
        << 40000 << QTime(0, 5, 0) << 39999 << QTime(0, 6, 0) << true << false;
    // The converse case: read as signed, 40000 would fall below 30000 and wrongly beat it.
    QTest::newRow("more moves, slower")
        << 30000 << QTime(0, 5, 0) << 40000 << QTime(0, 6, 0) << false << false;
}

// Ann's result is added first as the best, then Bob's is only compared, never added.
void TestScoreTable::compareWithBest() {
    QFETCH(int, bestMoves);
    QFETCH(QTime, bestTime);
    QFETCH(int, moves);
    QFETCH(QTime, time);
    QFETCH(bool, beatsMoves);
    QFETCH(bool, beatsTime);

    // Constructed then loaded from an empty folder, so Ann's row is the only one the comparisons
    // see.
    ScoreTable scores(path());
    scores.load();
    const PuzzleKey k = makeKey("#Numeric", 4, 4);
    scores.addScore(
        k, makeResult("Ann", bestMoves, bestTime.hour(), bestTime.minute(), bestTime.second()));
    const ScoreRecord r = makeResult("Bob", moves, time.hour(), time.minute(), time.second());
    QCOMPARE(scores.beatsBestMoves(k, r), beatsMoves);
    QCOMPARE(scores.beatsBestTime(k, r), beatsTime);
}

// Bob's 90 moves beat Ann's 120, but his 9 minutes lose to her 3, so the row ends holding one
// record from each player.
void TestScoreTable::fewerMovesButSlowerKeepsOtherBest() {
    const PuzzleKey k = makeKey("#Numeric", 4, 4);
    const ScoreRecord first = makeResult("Ann", 120, 0, 3, 0, 45000.25);
    const ScoreRecord second = makeResult("Bob", 90, 0, 9, 0, 45001.75);
    {
        // The block ends the first table before the reload, so the second one sees only what
        // reached the file.
        ScoreTable scores(path());
        scores.load();
        scores.addScore(k, first);
        scores.addScore(k, second);
    }
    // Checked after a reload, so the file holds the mixed row too.
    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 1);
    QVERIFY(sameResult(scores.entry(0).bestMoves, second));
    QVERIFY(sameResult(scores.entry(0).bestTime, first));
    QCOMPARE(fieldText(scores.entry(0).bestTime.playerName, 20), QStringLiteral("Ann"));
}

// A key matches only on the same 50 name bytes, compared case-sensitively, and the same columns
// and rows in that order.
void TestScoreTable::keyIdentity_data() {
    QTest::addColumn<PuzzleKey>("first");
    QTest::addColumn<PuzzleKey>("second");
    QTest::addColumn<bool>("sameRow");

    const QByteArray longFolder(50, 'p');
    QTest::newRow("columns and rows swapped")
        << makeKey("#Numeric", 4, 3) << makeKey("#Numeric", 3, 4) << false;
    QTest::newRow("same picture, other size")
        << makeKey("/pics/cat.jpg", 4, 4) << makeKey("/pics/cat.jpg", 5, 4) << false;
    QTest::newRow("letter case") << makeKey("/pics/Cat.jpg", 4, 4) << makeKey("/pics/cat.jpg", 4, 4)
                                 << false;
    // The folder alone fills all 50 bytes, so both names are cut to the same field and share one
    // row.
    QTest::newRow("same first 50 bytes")
        << makeKey(longFolder + "/one.jpg", 4, 4) << makeKey(longFolder + "/two.jpg", 4, 4) << true;
    QTest::newRow("identical") << makeKey("/pics/cat.jpg", 6, 7) << makeKey("/pics/cat.jpg", 6, 7)
                               << true;
}

// On a shared row, Bob's 100 moves replace Ann's 200; on separate rows Ann's row keeps 200.
void TestScoreTable::keyIdentity() {
    QFETCH(PuzzleKey, first);
    QFETCH(PuzzleKey, second);
    QFETCH(bool, sameRow);

    ScoreTable scores(path());
    scores.load();
    scores.addScore(first, makeResult("Ann", 200, 0, 10, 0));
    // Checked before the second add, so a match comes from key comparison alone.
    QCOMPARE(scores.findEntry(second) != nullptr, sameRow);
    scores.addScore(second, makeResult("Bob", 100, 0, 5, 0));
    QCOMPARE(scores.count(), sameRow ? 1 : 2);
    QCOMPARE(scores.findEntry(first)->bestMoves.moves, sameRow ? 100 : 200);

    // Reloading gives the same count, so the file holds exactly the rows in memory.
    ScoreTable reloaded(path());
    reloaded.load();
    QCOMPARE(reloaded.count(), scores.count());
}

// A file loads only when its size is a whole number of rows; anything else yields an empty table.
void TestScoreTable::loadWholeRecordsOnly_data() {
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("rows");

    QTest::newRow("empty file") << 0 << 0;
    // Short of one record: 125 is not a multiple of 126, so no row is read.
    QTest::newRow("short of one record") << 125 << 0;
    QTest::newRow("one record") << 126 << 1;
    // A partial record makes it no file of ours: nothing is read, and nothing written over it.
    QTest::newRow("one record and a partial one") << 130 << 0;
    QTest::newRow("one byte short of two records") << 251 << 0;
    QTest::newRow("three records") << 378 << 3;
}

// Rows are appended until the size is reached, then the last is cut: 130 builds two rows (252
// bytes) and keeps 130, one whole row and 4 bytes.
void TestScoreTable::loadWholeRecordsOnly() {
    QFETCH(int, fileSize);
    QFETCH(int, rows);

    QByteArray bytes;
    // For fileSize 0 the loop never runs, leaving an empty file.
    for (int i = 0; bytes.size() < fileSize; ++i)
        bytes += rawRow("/pics/" + QByteArray::number(i), 4, 4, {"Ann", 1.0, 10, 0, 1, 2},
                        {"Bob", 2.0, 20, 0, 0, 50});
    // The cut lands inside a row for every size that is not a multiple of 126.
    bytes.truncate(fileSize);
    QVERIFY(writeAll(path(), bytes));

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), rows);
    scores.load(); // loading again replaces the table, never adds to it
    QCOMPARE(scores.count(), rows);
    if (rows > 0) {
        QCOMPARE(fieldText(scores.entry(0).key.puzzleName, 50), QStringLiteral("/pics/0"));
        QCOMPARE(scores.entry(rows - 1).bestTime.seconds, 50);
    }
}

// The file's row stays at the front byte for byte, and the new key follows at offset 126, making
// 252 bytes.
void TestScoreTable::newKeyAppendedAfterFileRows() {
    const QByteArray row =
        rawRow("/pics/cat.jpg", 4, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50});
    QVERIFY(writeAll(path(), row));

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 1);
    scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Cy", 40, 0, 1, 0));

    const QByteArray file = readAll(path());
    QCOMPARE(file.size(), 252);
    QCOMPARE(file.left(126), row);
    QCOMPARE(file.mid(126, 8), QByteArray("#Numeric"));
}

// Two rows with the same key both load, but lookups and updates reach only the first.
void TestScoreTable::duplicateKeysOnlyFirstUsed() {
    const QByteArray first =
        rawRow("#Numeric", 4, 4, {"Ann", 1.0, 100, 0, 5, 0}, {"Ann", 1.0, 100, 0, 5, 0});
    const QByteArray second =
        rawRow("#Numeric", 4, 4, {"Bob", 2.0, 50, 0, 1, 0}, {"Bob", 2.0, 50, 0, 1, 0});
    QVERIFY(writeAll(path(), first + second));

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 2);
    const PuzzleKey k = makeKey("#Numeric", 4, 4);
    // Compared by address: findEntry must return the first stored row, not an equal copy.
    QCOMPARE(scores.findEntry(k), &scores.entry(0));
    // 80 moves beats the first row's 100 though not the second row's 50.
    const ScoreRecord r = makeResult("Cy", 80, 0, 6, 0);
    QVERIFY(scores.beatsBestMoves(k, r));
    QVERIFY(!scores.beatsBestTime(k, r));

    scores.addScore(k, r);
    QCOMPARE(scores.count(), 2);
    QCOMPARE(scores.entry(0).bestMoves.moves, 80);
    const QByteArray file = readAll(path());
    QCOMPARE(file.size(), 252);
    QCOMPARE(file.mid(126), second);
}

// A file the table did not write must survive load and save with every unread byte intact.
void TestScoreTable::handMadeFileRoundTrips() {
    // Odd but loadable content: a full name without terminator, bytes after the NUL padding,
    // a NaN date with a payload, hours past 23 and a key with a zero size.
    const QByteArray full20("Abcdefghijklmnopqrst");
    const QByteArray junkAfterNul("Ann\0junk", 8);
    // The bit pattern is built with std::bit_cast; the payload must reach the file unchanged,
    // which a conversion through arithmetic would not guarantee.
    const double oddNaN = std::bit_cast<double>(quint64(0x7ff8'dead'beef'0001));
    const QByteArray rows =
        rawRow(QByteArray("/pics/x.bmp\0old", 15), 10, 3, {full20, oddNaN, 65535, 99, 59, 59},
               {junkAfterNul, -1.5, 7, 0, 0, 1}) +
        rawRow("#Numeric", 0, 0, {"Bob", 45000.125, 20, 0, 2, 0}, {"Bob", 45000.125, 20, 0, 2, 0}) +
        rawRow(QByteArray(50, 'q'), 3, 3, {"Cy", 1e10, 9, 0, 0, 9}, {"Dee", 0.0, 12, 0, 0, 8});
    QVERIFY(writeAll(path(), rows));

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 3);
    QCOMPARE(fieldText(scores.entry(0).bestMoves.playerName, 20), QString::fromLatin1(full20));
    QCOMPARE(fieldText(scores.entry(0).bestTime.playerName, 20), QStringLiteral("Ann"));

    // A result that beats nothing rewrites the very same bytes.
    scores.addScore(makeKey("#Numeric", 0, 0), makeResult("Eve", 21, 0, 2, 1));
    // Eve's 21 moves lose to 20 and her 2:01 loses to 2:00, so nothing in the file changes.
    QCOMPARE(readAll(path()), rows);

    // One that beats the moves of the middle row changes only that record.
    const ScoreRecord better = makeResult("Eve", 19, 0, 3, 0, 45010.5);
    // 19 moves beats 20, but 3:00 is slower than 2:00, so only the moves record of row two
    // changes.
    scores.addScore(makeKey("#Numeric", 0, 0), better);
    QByteArray expected = rows;
    // Bytes 180 to 215 are row two's moves record, at 126 + 54; a throwaway row supplies the
    // expected 36 bytes from the same offset.
    expected.replace(126 + 54, 36, rawRow("", 0, 0, {"Eve", 45010.5, 19, 0, 3, 0}, {}).mid(54, 36));
    QCOMPARE(readAll(path()), expected);

    // And a fresh load of what was written gives it back unchanged.
    ScoreTable again(path());
    again.load();
    QCOMPARE(again.count(), 3);
    // Eve's 30 moves and 5:00:00 beat neither best, so a table that read the file back writes it
    // unchanged.
    again.addScore(makeKey("#Numeric", 0, 0), makeResult("Eve", 30, 5, 0, 0));
    QCOMPARE(readAll(path()), expected);
}

// Both rows make the save fail before anything reaches the folder.
void TestScoreTable::unwritableFolderKeepsResultInMemory_data() {
    QTest::addColumn<bool>("readOnlyFolder");

    QTest::newRow("folder is missing") << false;
    QTest::newRow("folder is read-only") << true;
}

// A failed save returns false and sets saveError, yet the result stays in the table for the rest
// of the run.
void TestScoreTable::unwritableFolderKeepsResultInMemory() {
    QFETCH(bool, readOnlyFolder);

    QString fileName;
    QByteArray before;
    std::optional<PermissionsApply> permissions;
    if (readOnlyFolder) {
        permissions.emplace();
        if (!permissions->active)
            QSKIP("cannot make file permissions apply to this process");
        before = rawRow("#Numeric", 4, 4, {"Ann", 1.0, 100, 0, 5, 0}, {"Ann", 1.0, 100, 0, 5, 0});
        fileName = path();
        QVERIFY(writeAll(fileName, before));
        // Owner may list and enter the folder but create nothing, so no temporary or lock file can
        // appear there.
        QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        // The folder is never created, so every save has nowhere to write.
        fileName = dir->filePath(QStringLiteral("missing/hscores.rec"));
    }

    ScoreTable scores(fileName);
    scores.load();
    const ScoreRecord r = makeResult("Bob", 40, 0, 1, 0);
    // Both adds must fail: the second proves the table keeps accepting results after a failed
    // save.
    QVERIFY(!scores.addScore(makeKey("#Numeric", 4, 4), r));
    QVERIFY(!scores.saveError().isEmpty());
    // Both keys stay in memory although neither was written.
    QVERIFY(!scores.addScore(makeKey("#Numeric", 5, 5), r));
    QVERIFY(scores.findEntry(makeKey("#Numeric", 5, 5)));
    QCOMPARE(scores.findEntry(makeKey("#Numeric", 4, 4))->bestMoves.moves, 40);

    if (readOnlyFolder) {
        // Capabilities come back before the mode is restored; write permission returns so the
        // folder can be read and later removed.
        permissions.reset();
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readAll(fileName), before);
        // Only the score file remains: the failed saves left no lock or temporary file behind.
        QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("hscores.rec")});
    } else {
        QVERIFY(!QFileInfo::exists(fileName));
    }
}

// The score path exists but cannot be read, and the table must neither read it nor write over it.
void TestScoreTable::unreadableFileIsNeverOverwritten_data() {
    QTest::addColumn<bool>("directory");

    QTest::newRow("directory in its place") << true;
    QTest::newRow("no read permission") << false;
}

// The failed save still adds the result to the table, so count becomes 1.
void TestScoreTable::unreadableFileIsNeverOverwritten() {
    QFETCH(bool, directory);

    const QByteArray before =
        rawRow("#Numeric", 4, 4, {"Ann", 1.0, 100, 0, 5, 0}, {"Ann", 1.0, 100, 0, 5, 0});
    std::optional<PermissionsApply> permissions;
    if (directory) {
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("hscores.rec")));
        QVERIFY(writeAll(path() + QStringLiteral("/inside"), before));
    } else {
        permissions.emplace();
        if (!permissions->active)
            QSKIP("cannot make file permissions apply to this process");
        QVERIFY(writeAll(path(), before));
        // Write-only: a save could open the file, but the table must not write over content it
        // never read.
        QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner));
    }

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 0);
    // Refused because the load did not succeed, not because the path cannot be written.
    QVERIFY(!scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Bob", 40, 0, 1, 0)));
    QCOMPARE(scores.count(), 1); // the result still counts for this run

    if (directory) {
        QVERIFY(QFileInfo(path()).isDir());
        QCOMPARE(readAll(path() + QStringLiteral("/inside")), before);
    } else {
        permissions.reset();
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(path()), before);
    }
}

// Each kind either has no end, would block, cannot be opened as a file or is too large to hold in
// memory.
void TestScoreTable::notAScoreFileLoadsEmptyAndStays_data() {
    QTest::addColumn<QString>("kind");

    for (const char *kind : {"link to /dev/zero", "fifo", "socket", "sparse 2 GiB file",
                             "one row past the limit", "link loop", "dangling link"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// None of these may be read into memory, block the start or be replaced by a score file.
void TestScoreTable::notAScoreFileLoadsEmptyAndStays() {
    // Each branch places something other than a regular score file at the score path, then checks
    // load and a failed save leave it and its folder as found.
    QFETCH(QString, kind);

    const QByteArray native = QFile::encodeName(path());
    int socketFd = -1;
    // Reading through this link would never end.
    if (kind == "link to /dev/zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    } else if (kind == "socket") {
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zero-filled, and this check leaves at least one NUL after the path.
        QVERIFY(size_t(native.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QCOMPARE(bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == "link loop") {
        // Each link names the other, so following either fails with ELOOP.
        QVERIFY(QFile::link(path() + ".other", path()));
        QVERIFY(QFile::link(path(), path() + ".other"));
    } else if (kind == "dangling link") {
        QVERIFY(QFile::link(dir->filePath(QStringLiteral("gone")), path()));
    } else {
        // Sparse: costs no disk, and a reader that trusts the size would allocate it all.
        const qint64 size =
            kind == "sparse 2 GiB file" ? qint64(2) << 30 : qint64(maxScoreRows + 1) * entryBytes;
        // resize extends with a hole, so the file is all zero bytes yet uses almost no disk; the
        // row-limit size is a whole number of rows, so only the row limit rejects it.
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    // Taken after setup and compared after the failed save.
    const PathState before = pathState(path());
    const QStringList entriesBefore = folderEntries(dir->path());

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 0);
    QVERIFY(!scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Bob", 40, 0, 1, 0)));
    QVERIFY(!scores.saveError().isEmpty());
    QCOMPARE(scores.count(), 1);

    // Same inode, mode, size and link target: the path was neither replaced nor written through.
    QVERIFY(pathState(path()) == before);
    QCOMPARE(folderEntries(dir->path()), entriesBefore);
    if (socketFd >= 0)
        close(socketFd);
}

// Exactly maxScoreRows rows loads, and the table refuses to grow past it.
void TestScoreTable::largestAllowedFileLoads() {
    const QByteArray row =
        rawRow("/pics/cat.jpg", 4, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50});
    // maxScoreRows copies of one key; the duplicate keys do not matter, as
    // duplicateKeysOnlyFirstUsed shows.
    QVERIFY(writeAll(path(), row.repeated(maxScoreRows)));
    const PathState before = pathState(path());

    ScoreTable scores(path());
    scores.load();
    // Every row loads, so the limit is inclusive.
    QCOMPARE(scores.count(), maxScoreRows);
    // A new key would make a file too long to load again, so it is not written.
    QVERIFY(!scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Bob", 40, 0, 1, 0)));
    // The error text must include "full", telling this failure apart from one while writing.
    QVERIFY(scores.saveError().contains(QStringLiteral("full")));
    QVERIFY(pathState(path()) == before);
}

// followed tells whether the table reads and writes through the link; only whole rows with
// possible grids qualify.
void TestScoreTable::linkedScoreFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("followed");

    const QByteArray row =
        rawRow("/pics/cat.jpg", 4, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50});
    QTest::newRow("to a score file") << row + row << true;
    QTest::newRow("to an empty file") << QByteArray() << true;
    // Text of exactly two records' length: its sizes are right, its grid counts are not.
    QTest::newRow("to a text file")
        << QByteArray("# my notes on the puzzles\n").repeated(10).left(2 * entryBytes) << false;
    // One byte short: the size is not a whole number of rows.
    QTest::newRow("to a file one byte short of whole records") << (row + row).chopped(1) << false;
    QTest::newRow("to a file one byte past whole records") << row + row + "x" << false;
    // 300 columns cannot be a puzzle grid, so one well-sized row is still rejected.
    QTest::newRow("to a record of an impossible grid")
        << rawRow("/pics/cat.jpg", 300, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50})
        << false;
}

// A linked score file once had its target cut and a record appended, whatever it held. A link is
// followed only to a file of score records; anything else stays byte for byte, and the one
// failed save says why, as for a folder that cannot be written.
void TestScoreTable::linkedScoreFile() {
    // The link points into another temporary folder, so the test can tell the target from the
    // score folder.
    QFETCH(QByteArray, content);
    QFETCH(bool, followed);

    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeAll(target, content));
    // Group read is set so the test can check that a save through the link keeps the target's own
    // mode.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The score path becomes the link; PathState below proves it is never replaced by a regular
    // file.
    QVERIFY(QFile::link(target, path()));
    const PathState link = pathState(path());

    ScoreTable scores(path());
    scores.load();
    // A followed link loads all target rows; a rejected one loads nothing.
    QCOMPARE(scores.count(), followed ? int(content.size() / entryBytes) : 0);
    const bool saved = scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Cy", 40, 0, 1, 0));
    QCOMPARE(saved, followed);
    QCOMPARE(scores.saveError().isEmpty(), followed);
    // The link's own inode and target are unchanged whether or not the save succeeded.
    QVERIFY(pathState(path()) == link); // the link itself stays a link to the same file
    if (followed) {
        ScoreTable reloaded(path());
        reloaded.load();
        QCOMPARE(reloaded.count(), int(content.size() / entryBytes) + 1);
        QVERIFY(reloaded.findEntry(makeKey("#Numeric", 3, 3)));
        // The target keeps its group-read mode; ReadUser and WriteUser appear because this process
        // owns the file.
        QCOMPARE(QFile::permissions(target), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadUser |
                                                 QFile::WriteUser);
    } else {
        // A rejected target keeps its content, and its folder gains no temporary or lock file.
        QCOMPARE(readAll(target), content);
        QCOMPARE(folderEntries(elsewhere.path()), QStringList{QStringLiteral("notes.txt")});
    }
    // The score folder still holds only the link after any save.
    QCOMPARE(folderEntries(dir->path()), QStringList{QStringLiteral("hscores.rec")});
}

// Six rows fill 756 bytes and the save needs seven; every room here is too small.
void TestScoreTable::fullDiskKeepsOldFileWhole_data() {
    QTest::addColumn<int>("room"); // bytes a file may hold before the disk is full

    QTest::newRow("not a byte") << 0;
    // With 100 bytes or fewer the failure may come before writing the table, so its error text is
    // not checked.
    QTest::newRow("room for the lock only") << 100;
    QTest::newRow("full halfway through the table") << 441;
    // One byte short of the seven-row file.
    QTest::newRow("one byte short") << 7 * entryBytes - 1;
}

// A new best on a full disk once left an empty or cut score file in place of the old one.
void TestScoreTable::fullDiskKeepsOldFileWhole() {
    // The limit runs in a child, since it and the ignored SIGXFSZ would otherwise bind the whole
    // test runner.
    QFETCH(int, room);

    QByteArray before;
    // Six distinct keys, so the new key makes a seventh row.
    for (int i = 0; i < 6; ++i)
        before += rawRow("/pics/" + QByteArray::number(i), 4, 4, {"Ann", 1.0, 10, 0, 1, 2},
                         {"Bob", 2.0, 20, 0, 0, 50});
    QVERIFY(writeAll(path(), before));

    const QString fileName = path();
    // Each failing check has its own exit code (1 saved, 2 error text, 3 load, 4 memory), so the
    // parent can tell which one failed.
    const int status = inChild([&] {
        // Applied before load, which only reads and so is not limited.
        limitFileSize(rlim_t(room));
        ScoreTable scores(fileName);
        scores.load();
        if (scores.count() != 6)
            return 3;
        const PuzzleKey key = makeKey("#Numeric", 4, 4);
        if (scores.addScore(key, makeResult("Cy", 40, 0, 1, 0)))
            return 1;
        // EFBIG is the errno of a write past RLIMIT_FSIZE, so the error must carry the system's
        // text for it.
        if (room > 100 &&
            !scores.saveError().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            return 2;
        if (scores.saveError().isEmpty())
            return 2;
        // The refused result stays in the table as a seventh row.
        return scores.findEntry(key) && scores.count() == 7 ? 0 : 4;
    });
    // Checked in the parent after the child exits: the old file is unchanged byte for byte and no
    // partial file remains.
    QCOMPARE(status, 0);
    QCOMPARE(readAll(path()), before);
    QCOMPARE(folderEntries(dir->path()), QStringList{QStringLiteral("hscores.rec")});
}

// A save that failed leaves its row in memory, and the next successful save writes it too.
void TestScoreTable::failedSaveIsRetriedByTheNext() {
    const QByteArray before =
        rawRow("/pics/cat.jpg", 4, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50});
    QVERIFY(writeAll(path(), before));

    const QString fileName = path();
    const int status = inChild([&] {
        // 200 bytes holds one 126-byte row but not the two a save needs.
        limitFileSize(200);
        ScoreTable scores(fileName);
        scores.load();
        if (scores.addScore(makeKey("#Numeric", 4, 4), makeResult("Cy", 40, 0, 1, 0)))
            return 1;
        // With the soft limit back at the hard one, the next save has room for all three rows.
        limitFileSize(RLIM_INFINITY); // room again on the disk
        if (scores.addScore(makeKey("#Numeric", 5, 5), makeResult("Dee", 50, 0, 2, 0)))
            return 0;
        // Shows the child's error in the test output when the retry fails.
        qWarning("%s", qPrintable(scores.saveError()));
        return 2;
    });
    QCOMPARE(status, 0);

    ScoreTable reloaded(path());
    reloaded.load();
    // Cy's refused row is written by Dee's save, so three rows reach the file.
    QCOMPARE(reloaded.count(), 3);
    QCOMPARE(readAll(path()).left(entryBytes), before);
    QCOMPARE(fieldText(reloaded.entry(1).bestMoves.playerName, 20), QStringLiteral("Cy"));
    QCOMPARE(fieldText(reloaded.entry(2).bestMoves.playerName, 20), QStringLiteral("Dee"));
}

// Ann saves first and Bob second, each from a table loaded before either save; the file must end
// with the better of each metric.
void TestScoreTable::secondCopyKeepsFirstCopysBetterResult_data() {
    QTest::addColumn<int>("annMoves");
    QTest::addColumn<int>("annSeconds");
    QTest::addColumn<int>("bobMoves");
    QTest::addColumn<int>("bobSeconds");
    QTest::addColumn<QString>("movesBy");
    QTest::addColumn<QString>("timeBy");

    // Times are seconds: 100 is 1:40, 180 is 3:00, 300 is 5:00.
    QTest::newRow("Ann better at both") << 20 << 100 << 24 << 180 << "Ann"
                                        << "Ann";
    QTest::newRow("Ann fewer moves, Bob faster") << 20 << 300 << 24 << 180 << "Ann"
                                                 << "Bob";
    QTest::newRow("Bob better at both") << 24 << 180 << 20 << 100 << "Bob"
                                        << "Bob";
    // On equal moves and time Bob beats neither best, so Ann's records stay.
    QTest::newRow("a tie keeps the first saved") << 20 << 100 << 20 << 100 << "Ann"
                                                 << "Ann";
}

// Two copies of the game, both started before either saved: Ann's 20 moves were overwritten by
// Bob's later and worse 24.
void TestScoreTable::secondCopyKeepsFirstCopysBetterResult() {
    // Seconds split into minutes and seconds for makeResult, e.g. 300 gives 5 and 0.
    QFETCH(int, annMoves);
    QFETCH(int, annSeconds);
    QFETCH(int, bobMoves);
    QFETCH(int, bobSeconds);
    QFETCH(QString, movesBy);
    QFETCH(QString, timeBy);

    const QByteArray first =
        rawRow("/pics/cat.jpg", 4, 4, {"Old", 1.0, 10, 0, 1, 2}, {"Old", 2.0, 20, 0, 0, 50});
    QVERIFY(writeAll(path(), first));
    // Both tables load the one-row file before either saves, so Bob's table has never seen Ann's
    // row.
    ScoreTable ann(path()), bob(path());
    ann.load();
    bob.load();

    const PuzzleKey key = makeKey("#Numeric", 4, 4);
    QVERIFY(ann.addScore(key, makeResult("Ann", annMoves, 0, annSeconds / 60, annSeconds % 60)));
    // Bob's save must merge with the file as it is now, not write his own stale table over it.
    QVERIFY(bob.addScore(key, makeResult("Bob", bobMoves, 0, bobSeconds / 60, bobSeconds % 60)));

    ScoreTable after(path());
    after.load();
    // Two rows: the original plus one for the key both copies played.
    QCOMPARE(after.count(), 2); // one row for the key, not one from each copy
    QCOMPARE(readAll(path()).left(entryBytes), first);
    const ScoreEntry *row = after.findEntry(key);
    // The new key's row follows the unchanged original row at index 1.
    QVERIFY(row == &after.entry(1));
    QCOMPARE(fieldText(row->bestMoves.playerName, 20), movesBy);
    QCOMPARE(fieldText(row->bestTime.playerName, 20), timeBy);
    // Bob's own list now shows what the file holds.
    QCOMPARE(bob.count(), 2);
    QCOMPARE(fieldText(bob.findEntry(key)->bestMoves.playerName, 20), movesBy);
}

// Two forked copies save 100 rounds each at once; the file must keep every row and the better
// result on each shared key.
void TestScoreTable::twoProcessesSavingAtOnceLoseNothing() {
    constexpr int rounds = 100;
    const QString fileName = path();
    int start[2];
    // A pipe releases both children at once after both are forked, so their saves overlap.
    QCOMPARE(pipe(start), 0);
    // Each copy loads once, then records in every round a result on a key both play (Ann the
    // fewer moves, Bob the shorter time) and one on a key of its own.
    auto copy = [&](int which) {
        // which is copied into the inner lambda, since the loop variable changes before the child
        // runs it.
        return [&, which] {
            // The child closes its copy of the write end, so read returns end-of-file if the
            // parent closes without writing.
            close(start[1]);
            char go;
            // Each child reads one byte of the two written.
            if (read(start[0], &go, 1) != 1)
                return 9;
            // Loaded once, before the loop; the other copy's rows reach this table only through
            // its own saves.
            ScoreTable scores(fileName);
            scores.load();
            const QString player = which == 0 ? QStringLiteral("Ann") : QStringLiteral("Bob");
            for (int r = 0; r < rounds; ++r) {
                // Ann has fewer moves (20 against 24), Bob the shorter time (3:00 against 5:00),
                // so each shared row must end mixed.
                const ScoreRecord result =
                    which == 0 ? makeResult(player, 20, 0, 5, 0) : makeResult(player, 24, 0, 3, 0);
                // Exit codes 10 and 11 say which save failed.
                if (!scores.addScore(makeKey(QStringLiteral("/race/both/%1").arg(r), 4, 4), result))
                    return 10;
                if (!scores.addScore(
                        makeKey(QStringLiteral("/race/%1/%2").arg(player).arg(r), 4, 4), result))
                    return 11;
            }
            return 0;
        };
    };
    // Each child exits with _exit, so none returns into this loop.
    pid_t children[2];
    for (int which = 0; which < 2; ++which) {
        children[which] = fork();
        if (children[which] == 0)
            _exit(copy(which)());
        QVERIFY(children[which] > 0);
    }
    // The parent needs only the write end.
    close(start[0]);
    // One byte per child; writing both only after both forks keeps either from starting alone.
    QCOMPARE(write(start[1], "gg", 2), ssize_t(2));
    close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    ScoreTable after(path());
    after.load();
    // 100 shared keys plus 100 of each player's own.
    QCOMPARE(after.count(), 3 * rounds);
    for (int r = 0; r < rounds; ++r) {
        const ScoreEntry *both =
            after.findEntry(makeKey(QStringLiteral("/race/both/%1").arg(r), 4, 4));
        QVERIFY2(both, qPrintable(QStringLiteral("round %1").arg(r)));
        // Holds whichever copy saved a shared key first, since the result is the same in either
        // order.
        QCOMPARE(fieldText(both->bestMoves.playerName, 20), QStringLiteral("Ann"));
        QCOMPARE(fieldText(both->bestTime.playerName, 20), QStringLiteral("Bob"));
        QVERIFY(after.findEntry(makeKey(QStringLiteral("/race/Ann/%1").arg(r), 4, 4)));
        QVERIFY(after.findEntry(makeKey(QStringLiteral("/race/Bob/%1").arg(r), 4, 4)));
    }
    // No lock or temporary file left by either copy.
    QCOMPARE(folderEntries(dir->path()), QStringList{QStringLiteral("hscores.rec")});
}

namespace {

// File is new, OldFile is an hour old; Folder and Link are aged too.
enum class Leftover { File, OldFile, Folder, Link };

// Creates one entry at path; all kinds except File are dated an hour back so they look left over.
void makeLeftover(const QString &path, Leftover kind) {
    switch (kind) {
    case Leftover::Folder:
        QDir().mkdir(path);
        break;
    case Leftover::Link:
        // A link to a file outside the folder, which must never be removed or followed.
        QFile::link(QStringLiteral("/etc/hostname"), path);
        break;
    default:
        writeAll(path, QByteArray("part of a save"));
    }
    // Leftover::File keeps its current time and stands for a save still in progress.
    if (kind != Leftover::File) {
        // An hour old, like anything an earlier run left behind.
        const timeval then[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        // lutimes dates the entry itself, so a link is aged without touching its target.
        lutimes(QFile::encodeName(path).constData(), then);
    }
}

} // namespace

// Lets Leftover be a data-table column and a QFETCH type.
Q_DECLARE_METATYPE(Leftover)

void TestScoreTable::leftoverTemporaryFilesRemoved_data() {
    // Only the score file's name, then ".tw-save-", then exactly six letters of either case, on an
    // old regular file, may be removed.
    QTest::addColumn<QString>("name");
    QTest::addColumn<Leftover>("kind");
    QTest::addColumn<bool>("removed");

    // Only the names a save of ours makes are removed, and only when old.
    QTest::newRow("our temporary name")
        << "hscores.rec.tw-save-AbCdEf" << Leftover::OldFile << true;
    // Lower case only still counts as ours.
    QTest::newRow("our temporary name, lower case")
        << "hscores.rec.tw-save-zzqwer" << Leftover::OldFile << true;
    // A new file could belong to a save still running, so it stays.
    QTest::newRow("a save just begun") << "hscores.rec.tw-save-QwErTy" << Leftover::File << false;
    // A digit breaks the letters-only pattern.
    QTest::newRow("ours, a digit") << "hscores.rec.tw-save-Ab3dEf" << Leftover::OldFile << false;
    QTest::newRow("ours, five letters")
        << "hscores.rec.tw-save-AbCdE" << Leftover::OldFile << false;
    QTest::newRow("ours, seven letters")
        << "hscores.rec.tw-save-AbCdEfG" << Leftover::OldFile << false;
    // Only regular files are removed, never a folder.
    QTest::newRow("ours, a folder") << "hscores.rec.tw-save-FolDer" << Leftover::Folder << false;
    // A link is kept even with a matching name and age.
    QTest::newRow("ours, a link") << "hscores.rec.tw-save-LinkLk" << Leftover::Link << false;
    // The prefix must be this score file's name.
    QTest::newRow("another file's") << "other.rec.tw-save-AbCdEf" << Leftover::OldFile << false;
    // The player's own files beside the score file, whatever their names.
    for (const char *name : {"hscores.rec.backup", "hscores.rec.before", "hscores.rec.merged",
                             "hscores.rec.old", "hscores.rec.bak", "hscores.rec.AbCdEf",
                             "hscores.rec.zzqwer", "hscores.rec.tw-save", "hscores.recXAbCdEf"})
        QTest::newRow(name) << QString::fromLatin1(name) << Leftover::OldFile << false;
}

// A save killed between naming its temporary file and renaming it leaves that file behind.
void TestScoreTable::leftoverTemporaryFilesRemoved() {
    // load does the cleanup; the later save must keep whatever load kept.
    QFETCH(QString, name);
    QFETCH(Leftover, kind);
    QFETCH(bool, removed);

    const QByteArray row =
        rawRow("/pics/cat.jpg", 4, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50});
    QVERIFY(writeAll(path(), row));
    // Put in the score folder, next to the one-row score file.
    const QString leftover = dir->filePath(name);
    makeLeftover(leftover, kind);
    QVERIFY(QFileInfo(leftover).exists());

    // The score file is valid, so load reads it and then may clean up.
    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 1);
    // exists follows links, so isSymLink keeps a kept link counted even if its target is missing.
    QCOMPARE(QFileInfo(leftover).exists() || QFileInfo(leftover).isSymLink(), !removed);
    QCOMPARE(readAll(path()), row);
    // No lock file remains after loading.
    QVERIFY(!QFileInfo::exists(path() + ".lock"));
    // A save leaves what is not its own as it found it.
    QVERIFY(scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Cy", 40, 0, 1, 0)));
    // A save neither removes a kept entry nor brings back a removed one.
    QCOMPARE(QFileInfo(leftover).exists() || QFileInfo(leftover).isSymLink(), !removed);
    if (!removed && kind == Leftover::OldFile)
        QCOMPARE(readAll(leftover), QByteArray("part of a save"));
}

// While another copy holds the lock, an old temporary file may be its save in progress, so it is
// kept.
void TestScoreTable::leftoverTemporaryFilesKeptWhileAnotherCopySaves() {
    const QString leftover = dir->filePath(QStringLiteral("hscores.rec.tw-save-AbCdEf"));
    makeLeftover(leftover, Leftover::OldFile);
    {
        // A QLockFile on the score file's ".lock" name stands for another copy in mid-save.
        QLockFile otherCopy(path() + ".lock");
        // tryLock(0) takes the lock at once or fails, without waiting.
        QVERIFY(otherCopy.tryLock(0));
        ScoreTable scores(path());
        scores.load();
        QVERIFY(QFileInfo::exists(leftover));
    }
    // The lock is released at the end of the block, so this load may remove the old file.
    ScoreTable scores(path());
    scores.load();
    QVERIFY(!QFileInfo::exists(leftover));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestScoreTable)

#include "tst_score_table.moc"
