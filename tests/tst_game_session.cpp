// The game session without any window: the clock, the moves, the puzzle's identity and the
// best-score decision.
#include "GameSession.h"
#include "ScoreTestUtil.h"

#include <QTemporaryDir>
#include <QtTest>

class TestGameSession : public QObject {
    Q_OBJECT
private slots:
    void clockRunsFromFirstMove();
    void restartZeroesEverything();
    void clockDropsWholeDays();
    void resultRecordsTheGame();
    void puzzleIdentity();
    void bestKind_data();
    void bestKind();
};

void TestGameSession::clockRunsFromFirstMove() {
    GameSession session;
    session.restart();
    for (int i = 0; i < 5; ++i)
        session.tick();
    QCOMPARE(session.seconds(), 0); // a scrambled board waiting for its first move
    QVERIFY(!session.isTimed());
    session.recordMove();
    session.tick();
    session.tick();
    session.recordMove();
    QCOMPARE(session.seconds(), 2);
    QCOMPARE(session.moves(), 2);
    session.stop();
    session.tick();
    QCOMPARE(session.seconds(), 2);
    QCOMPARE(session.moves(), 2);
}

void TestGameSession::restartZeroesEverything() {
    GameSession session;
    session.recordMove();
    session.tick();
    session.restart();
    QVERIFY(!session.isTimed());
    QCOMPARE(session.moves(), 0);
    QCOMPARE(session.seconds(), 0);
    session.tick();
    QCOMPARE(session.seconds(), 0);
}

void TestGameSession::clockDropsWholeDays() {
    GameSession session;
    session.recordMove();
    const qint64 seconds = 25 * 3600 + 2 * 60 + 3;
    for (qint64 i = 0; i < seconds; ++i)
        session.tick();
    const GameSession::Clock c = session.clock();
    QCOMPARE(c.hours, 1);
    QCOMPARE(c.minutes, 2);
    QCOMPARE(c.seconds, 3);
}

void TestGameSession::resultRecordsTheGame() {
    GameSession session;
    session.setPuzzle(QStringLiteral("#Numeric"), 4, 4);
    for (int i = 0; i < 65538; ++i) // counts are cut to the file's 16 bits
        session.recordMove();
    for (int i = 0; i < 61; ++i)
        session.tick();
    const QDateTime when(QDate(2026, 12, 12), QTime(18, 0));
    const ScoreRecord result = session.result(when);
    QVERIFY(sameResult(result, makeResult(QString(), 2, 0, 1, 1, GameSession::dayCount(when))));
    // Days since 30 December 1899, with the time as the fraction.
    QCOMPARE(GameSession::dayCount(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
    QCOMPARE(GameSession::dayCount(when), 46368.75);
}

void TestGameSession::puzzleIdentity() {
    GameSession session;
    session.setPuzzle(QStringLiteral("/home/ann/Pictures/hills.jpg"), 5, 3);
    QCOMPARE(fieldText(session.key().puzzleName, 50),
             QStringLiteral("/home/ann/Pictures/hills.jpg"));
    QCOMPARE(session.key().columns, 5);
    QCOMPARE(session.key().rows, 3);
    session.setGrid(6, 7);
    QCOMPARE(fieldText(session.key().puzzleName, 50),
             QStringLiteral("/home/ann/Pictures/hills.jpg"));
    QCOMPARE(session.key().columns, 6);
    QCOMPARE(session.key().rows, 7);
    // A name longer than the field fills all 50 bytes, with no terminator.
    session.setPuzzle(QString(80, QLatin1Char('p')), 4, 4);
    QCOMPARE(QByteArray(session.key().puzzleName, 50), QByteArray(50, 'p'));
}

void TestGameSession::bestKind_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<BestKind>("kind");
    // Stored bests for the puzzle: 50 moves (in 2:00), and 1:00 (in 80 moves).
    QTest::newRow("first result of a puzzle") << false << 200 << 3000 << BestKind::Both;
    QTest::newRow("worse on both") << true << 60 << 90 << BestKind::None;
    QTest::newRow("equal on both") << true << 50 << 60 << BestKind::None;
    QTest::newRow("better time only") << true << 51 << 59 << BestKind::Time;
    QTest::newRow("better moves only") << true << 49 << 61 << BestKind::Moves;
    QTest::newRow("better on both") << true << 49 << 59 << BestKind::Both;
}

void TestGameSession::bestKind() {
    QFETCH(bool, stored);
    QFETCH(int, moves);
    QFETCH(int, seconds);
    QFETCH(BestKind, kind);
    QTemporaryDir dir;
    ScoreTable table(dir.filePath(QStringLiteral("hscores.rec")));
    GameSession session;
    session.setPuzzle(QStringLiteral("#Numeric"), 4, 4);
    if (stored) {
        table.addScore(session.key(), makeResult(QStringLiteral("Ann"), 50, 0, 2, 0));
        table.addScore(session.key(), makeResult(QStringLiteral("Bob"), 80, 0, 1, 0));
        // Another grid of the same puzzle has its own bests.
        table.addScore(makeKey(QStringLiteral("#Numeric"), 5, 5),
                       makeResult(QStringLiteral("Cy"), 1, 0, 0, 1));
    }
    const ScoreRecord result =
        makeResult(QString(), moves, seconds / 3600, seconds / 60 % 60, seconds % 60);
    QCOMPARE(session.bestKind(table, result), kind);
}

QTEST_GUILESS_MAIN(TestGameSession)
#include "tst_game_session.moc"
