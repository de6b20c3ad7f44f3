#include "Common_u.h"
#include "Scores_u.h"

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

PuzzleKey Key(const QByteArray &Name, int NbX, int NbY) {
    PuzzleKey K;
    CopyPadded(Name, K.PuzzleName, 49);
    K.NbX = std::uint16_t(NbX);
    K.NbY = std::uint16_t(NbY);
    return K;
}

ScoreRecord Result(const char *Player, int Moves, int H, int M, int S, double SolvedAt = 45000.5) {
    ScoreRecord R;
    CopyPadded(QByteArray(Player), R.PlayerName, 19);
    R.SolvedAt = SolvedAt;
    R.Moves = std::uint16_t(Moves);
    R.Hours = std::uint16_t(H);
    R.Minutes = std::uint16_t(M);
    R.Seconds = std::uint16_t(S);
    return R;
}

bool SameRecord(const ScoreRecord &A, const ScoreRecord &B) {
    return std::memcmp(&A, &B, sizeof(ScoreRecord)) == 0;
}

// A file record built independently of the code under test, through QDataStream.
struct RawRecord {
    QByteArray Player; // exactly 20 bytes are written, padded with NUL
    double SolvedAt;
    quint16 Moves, Hours, Minutes, Seconds;
};

QByteArray RawRow(const QByteArray &Name, quint16 NbX, quint16 NbY, const RawRecord &Moves,
                  const RawRecord &Time) {
    QByteArray Bytes;
    QDataStream Out(&Bytes, QIODevice::WriteOnly);
    Out.setByteOrder(QDataStream::LittleEndian);
    Out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    auto Field = [&Out](const QByteArray &B, int Size) {
        const QByteArray F = B.leftJustified(Size, '\0', true);
        Out.writeRawData(F.constData(), Size);
    };
    Field(Name, 50);
    Out << NbX << NbY;
    for (const RawRecord *R : {&Moves, &Time}) {
        Field(R->Player, 20);
        Out << R->SolvedAt << R->Moves << R->Hours << R->Minutes << R->Seconds;
    }
    return Bytes;
}

QByteArray ReadAll(const QString &Path) {
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

bool WriteAll(const QString &Path, const QByteArray &Bytes) {
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(Bytes) == Bytes.size();
}

// File permissions only bite a process that cannot override them. Root can, through two
// capabilities; this lowers them for the guard's lifetime so permission cases also run as root.
class PermissionsApply {
public:
    PermissionsApply() {
        if (geteuid() != 0) {
            Active = true;
            return;
        }
#ifdef Q_OS_LINUX
        __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &Header, Saved) != 0)
            return;
        __user_cap_data_struct Lowered[2];
        std::memcpy(Lowered, Saved, sizeof Lowered);
        Lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        Active = Lowered[0].effective != Saved[0].effective &&
                 syscall(SYS_capset, &Header, Lowered) == 0;
        Restore = Active;
#endif
    }
    ~PermissionsApply() {
#ifdef Q_OS_LINUX
        if (Restore) {
            __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
            syscall(SYS_capset, &Header, Saved);
        }
#endif
    }
    PermissionsApply(const PermissionsApply &) = delete;
    PermissionsApply &operator=(const PermissionsApply &) = delete;

    bool Active = false;

private:
    bool Restore = false;
#ifdef Q_OS_LINUX
    __user_cap_data_struct Saved[2] = {};
#endif
};

} // namespace

Q_DECLARE_METATYPE(PuzzleKey)

class TestScores : public QObject {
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
    QString Path() const { return Dir->filePath(QStringLiteral("hscores.rec")); }
    std::unique_ptr<QTemporaryDir> Dir;
};

void TestScores::init() {
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void TestScores::numericRowLayout() {
    TScores Scores(Path());
    Scores.Load();
    Scores.AddScore(Key("#Numeric", 4, 3), Result("Ann", 152, 0, 4, 7));

    const QByteArray File = ReadAll(Path());
    QCOMPARE(File.size(), 126);
    QCOMPARE(File.left(8), QByteArray("#Numeric"));
    QCOMPARE(File.mid(8, 42), QByteArray(42, '\0'));
    QCOMPARE(File.mid(50, 4), QByteArray("\x04\x00\x03\x00", 4));
    QCOMPARE(File.mid(54, 20), QByteArray("Ann").leftJustified(20, '\0'));
    QCOMPARE(File.mid(82, 8), QByteArray("\x98\x00\x00\x00\x04\x00\x07\x00", 8));
    // The first result of a key is both bests.
    QCOMPARE(File.mid(90, 36), File.mid(54, 36));
}

void TestScores::firstCompletionBeatsBoth() {
    TScores Scores(Path());
    Scores.Load();
    const PuzzleKey K = Key("/pictures/boat.jpg", 5, 5);
    const ScoreRecord R = Result("Ann", 300, 1, 2, 3, 45123.25);
    QVERIFY(Scores.BeatsBestMoves(K, R));
    QVERIFY(Scores.BeatsBestTime(K, R));

    Scores.AddScore(K, R);
    const ScoreEntry *E = Scores.FindEntry(K);
    QVERIFY(E);
    QVERIFY(SameRecord(E->BestMoves, R));
    QVERIFY(SameRecord(E->BestTime, R));
}

void TestScores::compareWithBest_data() {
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

void TestScores::compareWithBest() {
    QFETCH(int, bestMoves);
    QFETCH(QTime, bestTime);
    QFETCH(int, moves);
    QFETCH(QTime, time);
    QFETCH(bool, beatsMoves);
    QFETCH(bool, beatsTime);

    TScores Scores(Path());
    Scores.Load();
    const PuzzleKey K = Key("#Numeric", 4, 4);
    Scores.AddScore(
        K, Result("Ann", bestMoves, bestTime.hour(), bestTime.minute(), bestTime.second()));
    const ScoreRecord R = Result("Bob", moves, time.hour(), time.minute(), time.second());
    QCOMPARE(Scores.BeatsBestMoves(K, R), beatsMoves);
    QCOMPARE(Scores.BeatsBestTime(K, R), beatsTime);
}

void TestScores::fewerMovesButSlowerKeepsOtherBest() {
    const PuzzleKey K = Key("#Numeric", 4, 4);
    const ScoreRecord First = Result("Ann", 120, 0, 3, 0, 45000.25);
    const ScoreRecord Second = Result("Bob", 90, 0, 9, 0, 45001.75);
    {
        TScores Scores(Path());
        Scores.Load();
        Scores.AddScore(K, First);
        Scores.AddScore(K, Second);
    }
    // Checked after a reload, so the file holds the mixed row too.
    TScores Scores(Path());
    Scores.Load();
    QCOMPARE(Scores.Count(), 1);
    QVERIFY(SameRecord(Scores.Entry(0).BestMoves, Second));
    QVERIFY(SameRecord(Scores.Entry(0).BestTime, First));
    QCOMPARE(FieldText(Scores.Entry(0).BestTime.PlayerName, 20), QStringLiteral("Ann"));
}

void TestScores::keyIdentity_data() {
    QTest::addColumn<PuzzleKey>("first");
    QTest::addColumn<PuzzleKey>("second");
    QTest::addColumn<bool>("sameRow");

    const QByteArray Long(50, 'p');
    QTest::newRow("columns and rows swapped")
        << Key("#Numeric", 4, 3) << Key("#Numeric", 3, 4) << false;
    QTest::newRow("same picture, other size")
        << Key("/pics/cat.jpg", 4, 4) << Key("/pics/cat.jpg", 5, 4) << false;
    QTest::newRow("letter case") << Key("/pics/Cat.jpg", 4, 4) << Key("/pics/cat.jpg", 4, 4)
                                 << false;
    QTest::newRow("same first 50 bytes")
        << Key(Long + "/one.jpg", 4, 4) << Key(Long + "/two.jpg", 4, 4) << true;
    QTest::newRow("identical") << Key("/pics/cat.jpg", 6, 7) << Key("/pics/cat.jpg", 6, 7) << true;
}

void TestScores::keyIdentity() {
    QFETCH(PuzzleKey, first);
    QFETCH(PuzzleKey, second);
    QFETCH(bool, sameRow);

    TScores Scores(Path());
    Scores.Load();
    Scores.AddScore(first, Result("Ann", 200, 0, 10, 0));
    QCOMPARE(Scores.FindEntry(second) != nullptr, sameRow);
    Scores.AddScore(second, Result("Bob", 100, 0, 5, 0));
    QCOMPARE(Scores.Count(), sameRow ? 1 : 2);
    QCOMPARE(Scores.FindEntry(first)->BestMoves.Moves, sameRow ? 100 : 200);

    TScores Reloaded(Path());
    Reloaded.Load();
    QCOMPARE(Reloaded.Count(), Scores.Count());
}

void TestScores::loadWholeRecordsOnly_data() {
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("rows");

    QTest::newRow("empty file") << 0 << 0;
    QTest::newRow("short of one record") << 125 << 0;
    QTest::newRow("one record") << 126 << 1;
    QTest::newRow("one record and a partial one") << 130 << 1;
    QTest::newRow("three records") << 378 << 3;
}

void TestScores::loadWholeRecordsOnly() {
    QFETCH(int, fileSize);
    QFETCH(int, rows);

    QByteArray Bytes;
    for (int I = 0; Bytes.size() < fileSize; ++I)
        Bytes += RawRow("/pics/" + QByteArray::number(I), 4, 4, {"Ann", 1.0, 10, 0, 1, 2},
                        {"Bob", 2.0, 20, 0, 0, 50});
    Bytes.truncate(fileSize);
    QVERIFY(WriteAll(Path(), Bytes));

    TScores Scores(Path());
    Scores.Load();
    QCOMPARE(Scores.Count(), rows);
    Scores.Load(); // loading again replaces the table, never adds to it
    QCOMPARE(Scores.Count(), rows);
    if (rows > 0) {
        QCOMPARE(FieldText(Scores.Entry(0).Key.PuzzleName, 50), QStringLiteral("/pics/0"));
        QCOMPARE(Scores.Entry(rows - 1).BestTime.Seconds, 50);
    }
}

void TestScores::newKeyAppendedAfterFileRows() {
    const QByteArray Row =
        RawRow("/pics/cat.jpg", 4, 4, {"Ann", 1.0, 10, 0, 1, 2}, {"Bob", 2.0, 20, 0, 0, 50});
    QVERIFY(WriteAll(Path(), Row + QByteArray("tail")));

    TScores Scores(Path());
    Scores.Load();
    QCOMPARE(Scores.Count(), 1);
    Scores.AddScore(Key("#Numeric", 3, 3), Result("Cy", 40, 0, 1, 0));

    const QByteArray File = ReadAll(Path());
    QCOMPARE(File.size(), 252);
    QCOMPARE(File.left(126), Row);
    QCOMPARE(File.mid(126, 8), QByteArray("#Numeric"));
}

void TestScores::duplicateKeysOnlyFirstUsed() {
    const QByteArray First =
        RawRow("#Numeric", 4, 4, {"Ann", 1.0, 100, 0, 5, 0}, {"Ann", 1.0, 100, 0, 5, 0});
    const QByteArray Second =
        RawRow("#Numeric", 4, 4, {"Bob", 2.0, 50, 0, 1, 0}, {"Bob", 2.0, 50, 0, 1, 0});
    QVERIFY(WriteAll(Path(), First + Second));

    TScores Scores(Path());
    Scores.Load();
    QCOMPARE(Scores.Count(), 2);
    const PuzzleKey K = Key("#Numeric", 4, 4);
    QCOMPARE(Scores.FindEntry(K), &Scores.Entry(0));
    // 80 moves beats the first row's 100 though not the second row's 50.
    const ScoreRecord R = Result("Cy", 80, 0, 6, 0);
    QVERIFY(Scores.BeatsBestMoves(K, R));
    QVERIFY(!Scores.BeatsBestTime(K, R));

    Scores.AddScore(K, R);
    QCOMPARE(Scores.Count(), 2);
    QCOMPARE(Scores.Entry(0).BestMoves.Moves, 80);
    const QByteArray File = ReadAll(Path());
    QCOMPARE(File.size(), 252);
    QCOMPARE(File.mid(126), Second);
}

void TestScores::handMadeFileRoundTrips() {
    // Odd but loadable content: a full name without terminator, bytes after the NUL padding,
    // a NaN date with a payload, hours past 23 and a key with a zero size.
    const QByteArray Full20("Abcdefghijklmnopqrst");
    const QByteArray JunkAfterNul("Ann\0junk", 8);
    const double OddNaN = std::bit_cast<double>(quint64(0x7ff8'dead'beef'0001));
    const QByteArray Rows =
        RawRow(QByteArray("/pics/x.bmp\0old", 15), 10, 3, {Full20, OddNaN, 65535, 99, 59, 59},
               {JunkAfterNul, -1.5, 7, 0, 0, 1}) +
        RawRow("#Numeric", 0, 0, {"Bob", 45000.125, 20, 0, 2, 0}, {"Bob", 45000.125, 20, 0, 2, 0}) +
        RawRow(QByteArray(50, 'q'), 3, 3, {"Cy", 1e10, 9, 0, 0, 9}, {"Dee", 0.0, 12, 0, 0, 8});
    QVERIFY(WriteAll(Path(), Rows));

    TScores Scores(Path());
    Scores.Load();
    QCOMPARE(Scores.Count(), 3);
    QCOMPARE(FieldText(Scores.Entry(0).BestMoves.PlayerName, 20), QString::fromLatin1(Full20));
    QCOMPARE(FieldText(Scores.Entry(0).BestTime.PlayerName, 20), QStringLiteral("Ann"));

    // A result that beats nothing rewrites the very same bytes.
    Scores.AddScore(Key("#Numeric", 0, 0), Result("Eve", 21, 0, 2, 1));
    QCOMPARE(ReadAll(Path()), Rows);

    // One that beats the moves of the middle row changes only that record.
    const ScoreRecord Better = Result("Eve", 19, 0, 3, 0, 45010.5);
    Scores.AddScore(Key("#Numeric", 0, 0), Better);
    QByteArray Expected = Rows;
    Expected.replace(126 + 54, 36, RawRow("", 0, 0, {"Eve", 45010.5, 19, 0, 3, 0}, {}).mid(54, 36));
    QCOMPARE(ReadAll(Path()), Expected);

    // And a fresh load of what was written gives it back unchanged.
    TScores Again(Path());
    Again.Load();
    QCOMPARE(Again.Count(), 3);
    Again.AddScore(Key("#Numeric", 0, 0), Result("Eve", 30, 5, 0, 0));
    QCOMPARE(ReadAll(Path()), Expected);
}

void TestScores::unwritableFolderKeepsResultInMemory_data() {
    QTest::addColumn<bool>("readOnlyFolder");

    QTest::newRow("folder is missing") << false;
    QTest::newRow("folder is read-only") << true;
}

void TestScores::unwritableFolderKeepsResultInMemory() {
    QFETCH(bool, readOnlyFolder);

    QString FileName;
    QByteArray Before;
    std::optional<PermissionsApply> Permissions;
    if (readOnlyFolder) {
        Permissions.emplace();
        if (!Permissions->Active)
            QSKIP("cannot make file permissions apply to this process");
        Before = RawRow("#Numeric", 4, 4, {"Ann", 1.0, 100, 0, 5, 0}, {"Ann", 1.0, 100, 0, 5, 0});
        FileName = Path();
        QVERIFY(WriteAll(FileName, Before));
        QVERIFY(QFile::setPermissions(Dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        FileName = Dir->filePath(QStringLiteral("missing/hscores.rec"));
    }

    TScores Scores(FileName);
    Scores.Load();
    const ScoreRecord R = Result("Bob", 40, 0, 1, 0);
    Scores.AddScore(Key("#Numeric", 4, 4), R);
    Scores.AddScore(Key("#Numeric", 5, 5), R);
    QVERIFY(Scores.FindEntry(Key("#Numeric", 5, 5)));
    QCOMPARE(Scores.FindEntry(Key("#Numeric", 4, 4))->BestMoves.Moves, 40);

    if (readOnlyFolder) {
        Permissions.reset();
        QFile::setPermissions(Dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(ReadAll(FileName), Before);
        QCOMPARE(QDir(Dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("hscores.rec")});
    } else {
        QVERIFY(!QFileInfo::exists(FileName));
    }
}

void TestScores::unreadableFileIsNeverOverwritten_data() {
    QTest::addColumn<bool>("directory");

    QTest::newRow("directory in its place") << true;
    QTest::newRow("no read permission") << false;
}

void TestScores::unreadableFileIsNeverOverwritten() {
    QFETCH(bool, directory);

    const QByteArray Before =
        RawRow("#Numeric", 4, 4, {"Ann", 1.0, 100, 0, 5, 0}, {"Ann", 1.0, 100, 0, 5, 0});
    std::optional<PermissionsApply> Permissions;
    if (directory) {
        QVERIFY(QDir(Dir->path()).mkdir(QStringLiteral("hscores.rec")));
        QVERIFY(WriteAll(Path() + QStringLiteral("/inside"), Before));
    } else {
        Permissions.emplace();
        if (!Permissions->Active)
            QSKIP("cannot make file permissions apply to this process");
        QVERIFY(WriteAll(Path(), Before));
        QVERIFY(QFile::setPermissions(Path(), QFile::WriteOwner));
    }

    TScores Scores(Path());
    Scores.Load();
    QCOMPARE(Scores.Count(), 0);
    Scores.AddScore(Key("#Numeric", 3, 3), Result("Bob", 40, 0, 1, 0));
    QCOMPARE(Scores.Count(), 1); // the result still counts for this run

    if (directory) {
        QVERIFY(QFileInfo(Path()).isDir());
        QCOMPARE(ReadAll(Path() + QStringLiteral("/inside")), Before);
    } else {
        Permissions.reset();
        QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ReadAll(Path()), Before);
    }
}

QTEST_GUILESS_MAIN(TestScores)

#include "tst_scores.moc"
