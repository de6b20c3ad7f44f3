#include "FixedText.h"
#include "ScoreTable.h"
#include "ScoreTestUtil.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <optional>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace {

// A file record built independently of the code under test, through QDataStream.
struct RawRecord {
    QByteArray player; // exactly 20 bytes are written, padded with NUL
    double solvedAt;
    quint16 moves, hours, minutes, seconds;
};

QByteArray rawRow(const QByteArray &name, quint16 columns, quint16 rows, const RawRecord &moves,
                  const RawRecord &time) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    auto field = [&out](const QByteArray &b, int size) {
        const QByteArray F = b.leftJustified(size, '\0', true);
        out.writeRawData(F.constData(), size);
    };
    field(name, 50);
    out << columns << rows;
    for (const RawRecord *r : {&moves, &time}) {
        field(r->player, 20);
        out << r->solvedAt << r->moves << r->hours << r->minutes << r->seconds;
    }
    return bytes;
}

QByteArray readAll(const QString &path) {
    QFile F(path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile F(path);
    return F.open(QIODevice::WriteOnly) && F.write(bytes) == bytes.size();
}

// File permissions only bite a process that cannot override them. Root can, through two
// capabilities; this lowers them for the guard's lifetime so permission cases also run as root.
class PermissionsApply {
public:
    PermissionsApply() {
        if (geteuid() != 0) {
            active = true;
            return;
        }
#ifdef Q_OS_LINUX
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved, sizeof lowered);
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = lowered[0].effective != saved[0].effective &&
                 syscall(SYS_capset, &header, lowered) == 0;
        restore = active;
#endif
    }
    ~PermissionsApply() {
#ifdef Q_OS_LINUX
        if (restore) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            syscall(SYS_capset, &header, saved);
        }
#endif
    }
    PermissionsApply(const PermissionsApply &) = delete;
    PermissionsApply &operator=(const PermissionsApply &) = delete;

    bool active = false;

private:
    bool restore = false;
#ifdef Q_OS_LINUX
    __user_cap_data_struct saved[2] = {};
#endif
};

} // namespace

Q_DECLARE_METATYPE(PuzzleKey)

class TestScoreTable : public QObject {
    Q_OBJECT

private slots:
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

private:
    QString path() const { return dir->filePath(QStringLiteral("hscores.rec")); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestScoreTable::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestScoreTable::numericRowLayout() {
    ScoreTable scores(path());
    scores.load();
    scores.addScore(makeKey("#Numeric", 4, 3), makeResult("Ann", 152, 0, 4, 7));

    const QByteArray file = readAll(path());
    QCOMPARE(file.size(), 126);
    QCOMPARE(file.left(8), QByteArray("#Numeric"));
    QCOMPARE(file.mid(8, 42), QByteArray(42, '\0'));
    QCOMPARE(file.mid(50, 4), QByteArray("\x04\x00\x03\x00", 4));
    QCOMPARE(file.mid(54, 20), QByteArray("Ann").leftJustified(20, '\0'));
    QCOMPARE(file.mid(82, 8), QByteArray("\x98\x00\x00\x00\x04\x00\x07\x00", 8));
    // The first result of a key is both bests.
    QCOMPARE(file.mid(90, 36), file.mid(54, 36));
}

void TestScoreTable::firstCompletionBeatsBoth() {
    ScoreTable scores(path());
    scores.load();
    const PuzzleKey k = makeKey("/pictures/boat.jpg", 5, 5);
    const ScoreRecord r = makeResult("Ann", 300, 1, 2, 3, 45123.25);
    QVERIFY(scores.beatsBestMoves(k, r));
    QVERIFY(scores.beatsBestTime(k, r));

    scores.addScore(k, r);
    const ScoreEntry *e = scores.findEntry(k);
    QVERIFY(e);
    QVERIFY(sameResult(e->bestMoves, r));
    QVERIFY(sameResult(e->bestTime, r));
}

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
    QTest::newRow("moves above 32767 compare unsigned")
        << 40000 << QTime(0, 5, 0) << 39999 << QTime(0, 6, 0) << true << false;
    QTest::newRow("more moves, slower")
        << 30000 << QTime(0, 5, 0) << 40000 << QTime(0, 6, 0) << false << false;
}

void TestScoreTable::compareWithBest() {
    QFETCH(int, bestMoves);
    QFETCH(QTime, bestTime);
    QFETCH(int, moves);
    QFETCH(QTime, time);
    QFETCH(bool, beatsMoves);
    QFETCH(bool, beatsTime);

    ScoreTable scores(path());
    scores.load();
    const PuzzleKey k = makeKey("#Numeric", 4, 4);
    scores.addScore(
        k, makeResult("Ann", bestMoves, bestTime.hour(), bestTime.minute(), bestTime.second()));
    const ScoreRecord r = makeResult("Bob", moves, time.hour(), time.minute(), time.second());
    QCOMPARE(scores.beatsBestMoves(k, r), beatsMoves);
    QCOMPARE(scores.beatsBestTime(k, r), beatsTime);
}

void TestScoreTable::fewerMovesButSlowerKeepsOtherBest() {
    const PuzzleKey k = makeKey("#Numeric", 4, 4);
    const ScoreRecord first = makeResult("Ann", 120, 0, 3, 0, 45000.25);
    const ScoreRecord second = makeResult("Bob", 90, 0, 9, 0, 45001.75);
    {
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
    QTest::newRow("same first 50 bytes")
        << makeKey(longFolder + "/one.jpg", 4, 4) << makeKey(longFolder + "/two.jpg", 4, 4) << true;
    QTest::newRow("identical") << makeKey("/pics/cat.jpg", 6, 7) << makeKey("/pics/cat.jpg", 6, 7)
                               << true;
}

void TestScoreTable::keyIdentity() {
    QFETCH(PuzzleKey, first);
    QFETCH(PuzzleKey, second);
    QFETCH(bool, sameRow);

    ScoreTable scores(path());
    scores.load();
    scores.addScore(first, makeResult("Ann", 200, 0, 10, 0));
    QCOMPARE(scores.findEntry(second) != nullptr, sameRow);
    scores.addScore(second, makeResult("Bob", 100, 0, 5, 0));
    QCOMPARE(scores.count(), sameRow ? 1 : 2);
    QCOMPARE(scores.findEntry(first)->bestMoves.moves, sameRow ? 100 : 200);

    ScoreTable reloaded(path());
    reloaded.load();
    QCOMPARE(reloaded.count(), scores.count());
}

void TestScoreTable::loadWholeRecordsOnly_data() {
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("rows");

    QTest::newRow("empty file") << 0 << 0;
    QTest::newRow("short of one record") << 125 << 0;
    QTest::newRow("one record") << 126 << 1;
    QTest::newRow("one record and a partial one") << 130 << 1;
    QTest::newRow("three records") << 378 << 3;
}

void TestScoreTable::loadWholeRecordsOnly() {
    QFETCH(int, fileSize);
    QFETCH(int, rows);

    QByteArray bytes;
    for (int i = 0; bytes.size() < fileSize; ++i)
        bytes += rawRow("/pics/" + QByteArray::number(i), 4, 4, {"Ann", 1.0, 10, 0, 1, 2},
                        {"Bob", 2.0, 20, 0, 0, 50});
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

void TestScoreTable::newKeyAppendedAfterFileRows() {
    const QByteArray row =
        rawRow("/pics/cat.jpg", 4, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50});
    QVERIFY(writeAll(path(), row + QByteArray("tail")));

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 1);
    scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Cy", 40, 0, 1, 0));

    const QByteArray file = readAll(path());
    QCOMPARE(file.size(), 252);
    QCOMPARE(file.left(126), row);
    QCOMPARE(file.mid(126, 8), QByteArray("#Numeric"));
}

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

void TestScoreTable::handMadeFileRoundTrips() {
    // Odd but loadable content: a full name without terminator, bytes after the NUL padding,
    // a NaN date with a payload, hours past 23 and a key with a zero size.
    const QByteArray full20("Abcdefghijklmnopqrst");
    const QByteArray junkAfterNul("Ann\0junk", 8);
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
    QCOMPARE(readAll(path()), rows);

    // One that beats the moves of the middle row changes only that record.
    const ScoreRecord better = makeResult("Eve", 19, 0, 3, 0, 45010.5);
    scores.addScore(makeKey("#Numeric", 0, 0), better);
    QByteArray expected = rows;
    expected.replace(126 + 54, 36, rawRow("", 0, 0, {"Eve", 45010.5, 19, 0, 3, 0}, {}).mid(54, 36));
    QCOMPARE(readAll(path()), expected);

    // And a fresh load of what was written gives it back unchanged.
    ScoreTable again(path());
    again.load();
    QCOMPARE(again.count(), 3);
    again.addScore(makeKey("#Numeric", 0, 0), makeResult("Eve", 30, 5, 0, 0));
    QCOMPARE(readAll(path()), expected);
}

void TestScoreTable::unwritableFolderKeepsResultInMemory_data() {
    QTest::addColumn<bool>("readOnlyFolder");

    QTest::newRow("folder is missing") << false;
    QTest::newRow("folder is read-only") << true;
}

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
        QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        fileName = dir->filePath(QStringLiteral("missing/hscores.rec"));
    }

    ScoreTable scores(fileName);
    scores.load();
    const ScoreRecord r = makeResult("Bob", 40, 0, 1, 0);
    scores.addScore(makeKey("#Numeric", 4, 4), r);
    scores.addScore(makeKey("#Numeric", 5, 5), r);
    QVERIFY(scores.findEntry(makeKey("#Numeric", 5, 5)));
    QCOMPARE(scores.findEntry(makeKey("#Numeric", 4, 4))->bestMoves.moves, 40);

    if (readOnlyFolder) {
        permissions.reset();
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readAll(fileName), before);
        QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("hscores.rec")});
    } else {
        QVERIFY(!QFileInfo::exists(fileName));
    }
}

void TestScoreTable::unreadableFileIsNeverOverwritten_data() {
    QTest::addColumn<bool>("directory");

    QTest::newRow("directory in its place") << true;
    QTest::newRow("no read permission") << false;
}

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
        QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner));
    }

    ScoreTable scores(path());
    scores.load();
    QCOMPARE(scores.count(), 0);
    scores.addScore(makeKey("#Numeric", 3, 3), makeResult("Bob", 40, 0, 1, 0));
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

QTEST_GUILESS_MAIN(TestScoreTable)

#include "tst_score_table.moc"
