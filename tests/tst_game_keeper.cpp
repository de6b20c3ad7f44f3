// The unfinished game kept across runs: closed and opened again in the same folder, the game is
// where it was left; a start that cannot take it up says why and keeps the file; a game over
// or given up is cleared; moves are written at most once a second; and a program killed
// outright loses no more than its last second.
#include "MainFixture.h"
#include "SavedGame.h"
#include "SolverAssistant.h"

#include <QProcess>
#include <QScopeGuard>
#include <QStatusBar>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Where every piece stands: for each cell, row-major, the home of the piece on it.
std::vector<int> arrangement(const Board &board) {
    return SolverAssistant::positionOf(board).pieceAt;
}

// The same, as the kept game lists it.
QList<int> keptArrangement(const Board &board) {
    const std::vector<int> cells = arrangement(board);
    return {cells.begin(), cells.end()};
}

bool sameKey(const PuzzleKey &a, const PuzzleKey &b) {
    return std::memcmp(a.puzzleName, b.puzzleName, sizeof a.puzzleName) == 0 &&
           a.columns == b.columns && a.rows == b.rows;
}

// Moves on the board, each a click beside the blank that does not take back the one before, so
// the pieces wander instead of going to and fro.
void wander(MainWindow &main, int moves) {
    const Board &board = *main.board();
    Cell before{-1, -1};
    for (int i = 0; i < moves; ++i) {
        const Cell blank = board.position(board.blankHome());
        const Cell around[] = {{blank.x + 1, blank.y},
                               {blank.x, blank.y + 1},
                               {blank.x - 1, blank.y},
                               {blank.x, blank.y - 1}};
        for (int k = 0; k < 4; ++k) {
            const Cell next = around[(i + k) % 4];
            if (board.rules().contains(next) && !(next == before)) {
                main.session()->click(next);
                break;
            }
        }
        before = blank;
    }
}

// A deal that is always the same, so no wander can bring it home by chance.
void deal(MainWindow &main) {
    main.board()->setSeedSource([] { return 4242u; });
    main.scrambleAction->trigger();
}

QString numbers(const std::vector<int> &values) {
    QStringList out;
    for (const int value : values)
        out << QString::number(value);
    return out.join(QLatin1Char(','));
}

// A picture of gentle gradients, tinted so two calls with other tints give other bytes.
bool writePicture(const QString &path, int tint) {
    QImage image(200, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + tint) % 256, y % 256, (x + y + tint) % 256));
    return image.save(path, "BMP");
}

enum class Spoil { PictureDeleted, PictureChanged, PictureFolder, Garbage, Truncated, Fifo };
enum class GiveUp { NewGame, Solve, SolvedByPlayer, NumberedTiles, OtherPicture };

} // namespace

Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(GiveUp)

class GameKeeperTest : public MainFixture {
    Q_OBJECT

    QString keptPath() const { return programDir() + "unfinished-game.tws"; }
    QString picturePath() const { return programDir() + "meadow.bmp"; }

    SavedGameRead kept() const { return readSavedGame(keptPath()); }

    void setGrid(int columns, int rows) {
        auto stored = storedSettings();
        stored->setValue("NbPceX", columns);
        stored->setValue("NbPceY", rows);
    }

    QByteArray fileBytes(const QString &path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The window the player finds at the next start: the last one closed first.
    std::unique_ptr<MainWindow> reopen(std::unique_ptr<MainWindow> &main) {
        main.reset();
        return makeWindow();
    }

    QString note(const MainWindow &main) const { return main.statusBar()->currentMessage(); }

public:
    // The child of the crash test: plays in folder, tells the parent where the game stands, and
    // waits to be killed.
    static int playUntilKilled(const QString &folder);

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void gameComesBackAfterClosing_data();
    void gameComesBackAfterClosing();
    void undoAndRedoComeBack();
    void startsThatCannotTakeUpTheGame_data();
    void startsThatCannotTakeUpTheGame();
    void givingUpClearsTheKeptGame_data();
    void givingUpClearsTheKeptGame();
    void noGameOfThisRunClearsNothing();
    void movesOfOneSecondAreWrittenOnce();
    void moveAfterAQuietIntervalIsWrittenAtOnce();
    void dealAndPauseAreWrittenAtOnce();
    void secondsAreKeptWhileThePlayerThinks();
    void failedWriteIsToldOnceAndPlayGoesOn();
    void longGameKeepsItsCount();
    void killedProgramLosesAtMostItsLastSecond();
};

void GameKeeperTest::gameComesBackAfterClosing_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("numbered 5 x 3") << false << 5 << 3;
    QTest::newRow("picture 4 x 5") << true << 4 << 5;
}

// The same picture, grid, arrangement, moves, time and blank, and the clock waiting for the next
// move; the grid and the colour come from the kept game, not from the settings.
void GameKeeperTest::gameComesBackAfterClosing() {
    QFETCH(bool, picture);
    QFETCH(int, columns);
    QFETCH(int, rows);
    setGrid(columns, rows);
    auto main = makeWindow();
    if (picture) {
        QVERIFY(writePicture(picturePath(), 0));
        main->openPictureFile(picturePath());
        QTRY_VERIFY(!main->openingPicture());
        QVERIFY(!main->numberedTiles());
    }
    main->board()->setBlankColour(qRgb(12, 200, 34));
    deal(*main);
    wander(*main, 7);
    for (int i = 0; i < 75; ++i)
        main->session()->tick();
    QVERIFY(main->session()->isPlaying());
    const std::vector<int> before = arrangement(*main->board());
    const PuzzleKey key = main->currentKey();
    const QImage face = main->board()->picture();
    const QString time = main->statusPanel(0)->text();
    QCOMPARE(main->moveCount(), 7);
    QCOMPARE(main->playTime(), 75);

    main.reset();
    storedSettings()->clear(); // the grid and the colour must come from the kept game
    main = makeWindow();
    QCOMPARE(main->numberedTiles(), !picture);
    QCOMPARE(main->columns(), columns);
    QCOMPARE(main->rows(), rows);
    QCOMPARE(main->board()->columns(), columns);
    QCOMPARE(main->board()->rows(), rows);
    QVERIFY(sameKey(main->currentKey(), key));
    QCOMPARE(main->board()->picture(), face);
    QCOMPARE(arrangement(*main->board()), before);
    QCOMPARE(main->board()->blankColour(), qRgb(12, 200, 34));
    QCOMPARE(main->moveCount(), 7);
    QCOMPARE(main->playTime(), 75);
    QCOMPARE(main->statusPanel(0)->text(), time);
    QCOMPARE(main->statusPanel(1)->text(), QString("Moves: 7"));
    QCOMPARE(note(*main), QString());
    QVERIFY(main->session()->isPlaying());

    // The clock waits for the next move, then counts on from the kept time.
    QVERIFY(!main->clockRunning());
    main->session()->tick();
    QCOMPARE(main->playTime(), 75);
    wander(*main, 1);
    QVERIFY(main->clockRunning());
    main->session()->tick();
    QCOMPARE(main->playTime(), 76);
    QCOMPARE(main->moveCount(), 8);
}

// Undo takes back the last move made before closing, redo makes again one taken back.
void GameKeeperTest::undoAndRedoComeBack() {
    auto main = makeWindow();
    deal(*main);
    wander(*main, 5);
    const std::vector<int> afterFour = [&] {
        main->session()->undo();
        return arrangement(*main->board());
    }();
    main->session()->redo();
    const std::vector<int> afterFive = arrangement(*main->board());
    QVERIFY(afterFour != afterFive);

    main = reopen(main);
    QVERIFY(main->session()->canUndo());
    QVERIFY(!main->session()->canRedo());
    QVERIFY(main->session()->undo());
    QCOMPARE(arrangement(*main->board()), afterFour);

    // Closed with that move taken back: it can be made again after the next start.
    main = reopen(main);
    QVERIFY(main->session()->canRedo());
    QVERIFY(main->session()->redo());
    QCOMPARE(arrangement(*main->board()), afterFive);
    QVERIFY(main->session()->undo());
    QCOMPARE(arrangement(*main->board()), afterFour);
}

void GameKeeperTest::startsThatCannotTakeUpTheGame_data() {
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("why");   // in the note
    QTest::addColumn<bool>("keptGrid"); // the numbered tiles on the kept game's grid
    QTest::newRow("picture deleted") << Spoil::PictureDeleted << "is gone" << true;
    QTest::newRow("picture changed") << Spoil::PictureChanged << "has changed" << true;
    QTest::newRow("picture now a folder") << Spoil::PictureFolder << "cannot be read" << true;
    QTest::newRow("garbage file") << Spoil::Garbage << "not a saved game" << false;
    QTest::newRow("truncated file") << Spoil::Truncated << "cut short" << false;
    QTest::newRow("FIFO in its place") << Spoil::Fifo << "not a regular file" << false;
}

// The numbered tiles at home and one line saying why; the kept file stays as it is, through a
// new game even, until the player deals one of their own.
void GameKeeperTest::startsThatCannotTakeUpTheGame() {
    QFETCH(Spoil, spoil);
    QFETCH(QString, why);
    QFETCH(bool, keptGrid);
    setGrid(5, 4);
    QVERIFY(writePicture(picturePath(), 0));
    auto main = makeWindow();
    main->openPictureFile(picturePath());
    QTRY_VERIFY(!main->openingPicture());
    deal(*main);
    wander(*main, 3);
    main.reset();
    QCOMPARE(kept().outcome, SavedGameRead::Outcome::Read);

    switch (spoil) {
    case Spoil::PictureDeleted:
        QVERIFY(QFile::remove(picturePath()));
        break;
    case Spoil::PictureChanged:
        QVERIFY(writePicture(picturePath(), 99));
        break;
    case Spoil::PictureFolder:
        QVERIFY(QFile::remove(picturePath()));
        QVERIFY(QDir().mkdir(picturePath()));
        break;
    case Spoil::Garbage: {
        QFile file(keptPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("PK\x03\x04 an archive, or anything but a game");
        break;
    }
    case Spoil::Truncated:
        QVERIFY(QFile(keptPath()).resize(QFileInfo(keptPath()).size() / 2));
        break;
    case Spoil::Fifo:
        QVERIFY(QFile::remove(keptPath()));
        QCOMPARE(mkfifo(QFile::encodeName(keptPath()).constData(), 0600), 0);
        break;
    }
    const QByteArray keptBytes = spoil == Spoil::Fifo ? QByteArray() : fileBytes(keptPath());
    setGrid(3, 3);

    main = makeWindow();
    QVERIFY(main->numberedTiles());
    QCOMPARE(main->columns(), keptGrid ? 5 : 3);
    QCOMPARE(main->rows(), keptGrid ? 4 : 3);
    QCOMPARE(main->board()->columns(), main->columns());
    QVERIFY(sameKey(main->currentKey(), numericKey(main->columns(), main->rows())));
    QVERIFY(main->board()->isSolved());
    QCOMPARE(main->session()->state(), GameSession::State::NoGame);
    QCOMPARE(main->moveCount(), 0);
    const QString line = note(*main);
    QVERIFY2(line.startsWith("The last game could not be taken up again: ") && line.contains(why),
             qPrintable(line));
    QVERIFY(!line.contains('\n'));

    // Nothing the player does short of a game of their own touches the kept file.
    main->newGameAction->trigger();
    main.reset();
    if (spoil == Spoil::Fifo) {
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(keptPath()).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    } else {
        QCOMPARE(fileBytes(keptPath()), keptBytes);
    }

    // A new deal takes its place.
    main = makeWindow();
    deal(*main);
    const SavedGameRead now = kept();
    QCOMPARE(now.outcome, SavedGameRead::Outcome::Read);
    QCOMPARE(now.game->arrangement, keptArrangement(*main->board()));
}

void GameKeeperTest::givingUpClearsTheKeptGame_data() {
    QTest::addColumn<GiveUp>("giveUp");
    QTest::newRow("new game") << GiveUp::NewGame;
    QTest::newRow("solve") << GiveUp::Solve;
    QTest::newRow("solved by the player") << GiveUp::SolvedByPlayer;
    QTest::newRow("numbered tiles") << GiveUp::NumberedTiles;
    QTest::newRow("another picture") << GiveUp::OtherPicture;
}

// A game over or given up is not offered again at the next start, whether it was dealt in this
// run or taken up from the last one.
void GameKeeperTest::givingUpClearsTheKeptGame() {
    QFETCH(GiveUp, giveUp);
    QVERIFY(writePicture(picturePath(), 0));
    for (const bool takenUp : {false, true}) {
        auto main = makeWindow();
        // From home order, the player's win is one move away: the first move taken back.
        giveUp == GiveUp::SolvedByPlayer ? startFromHome(*main) : deal(*main);
        wander(*main, 1);
        QCOMPARE(kept().outcome, SavedGameRead::Outcome::Read);
        if (takenUp)
            main = reopen(main);
        QVERIFY(main->session()->isPlaying());
        const Cell blank = main->board()->position(main->board()->blankHome());
        const Cell beside{blank.x > 0 ? blank.x - 1 : 1, blank.y};
        switch (giveUp) {
        case GiveUp::NewGame:
            main->newGameAction->trigger();
            break;
        case GiveUp::Solve:
            // The session's side of Solve: the way home starts playing and the game ends.
            main->session()->setReplayInterval(60'000);
            main->session()->startReplay({beside.y * main->columns() + beside.x});
            QVERIFY(main->session()->isReplaying());
            break;
        case GiveUp::SolvedByPlayer:
            main->session()->click(
                main->board()->position({main->columns() - 2, main->rows() - 1}));
            QCOMPARE(main->session()->state(), GameSession::State::Solved);
            break;
        case GiveUp::NumberedTiles:
            main->openNumberedTiles();
            break;
        case GiveUp::OtherPicture:
            main->openPictureFile(picturePath());
            QTRY_VERIFY(!main->openingPicture());
            break;
        }
        QVERIFY2(!QFileInfo::exists(keptPath()), takenUp ? "taken up" : "dealt in this run");
        // Closed at once: the win, if any, is never announced, and nothing is written at exit.
        main.reset();
        QVERIFY(!QFileInfo::exists(keptPath()));
    }
}

// A start with nothing kept, or a run that only looks at the board, writes and removes nothing.
void GameKeeperTest::noGameOfThisRunClearsNothing() {
    auto main = makeWindow();
    QCOMPARE(note(*main), QString());
    QVERIFY(main->numberedTiles());
    QVERIFY(main->board()->isSolved());
    main->newGameAction->trigger();
    main->openNumberedTiles();
    main.reset();
    QVERIFY(!QFileInfo::exists(keptPath()));
    QCOMPARE(QDir(programDir()).entryList({"*.tws*"}), QStringList());
}

// The deal is written at once; the moves that follow within its second are written once, at
// the end of it, all of them.
void GameKeeperTest::movesOfOneSecondAreWrittenOnce() {
    auto main = makeWindow();
    GameKeeper *keeper = main->gameKeeper();
    QCOMPARE(keeper->path(), keptPath());
    QElapsedTimer sinceDeal;
    deal(*main);
    sinceDeal.start();
    const int atDeal = keeper->gamesWritten();
    QCOMPARE(atDeal, 1);
    QCOMPARE(kept().game->moves, 0);

    wander(*main, 20);
    QCOMPARE(keeper->gamesWritten(), atDeal);
    QTRY_COMPARE_WITH_TIMEOUT(keeper->gamesWritten(), atDeal + 1, 3000);
    // A coarse timer may be a few per cent early.
    QVERIFY2(sinceDeal.elapsed() >= 900, qPrintable(QString::number(sinceDeal.elapsed())));
    const SavedGameRead read = kept();
    QCOMPARE(read.game->moves, 20);
    QCOMPARE(read.game->undoCells.size(), 20);
    QCOMPARE(read.game->arrangement, keptArrangement(*main->board()));
    QTest::qWait(50);
    QCOMPARE(keeper->gamesWritten(), atDeal + 1);
}

// After a quiet interval the next move is written as it is made; the one after it waits for the
// interval's end.
void GameKeeperTest::moveAfterAQuietIntervalIsWrittenAtOnce() {
    auto main = makeWindow();
    GameKeeper *keeper = main->gameKeeper();
    keeper->setWriteInterval(200);
    deal(*main);
    const int atDeal = keeper->gamesWritten();
    QTest::qWait(250);
    wander(*main, 1);
    QCOMPARE(keeper->gamesWritten(), atDeal + 1);
    QCOMPARE(kept().game->moves, 1);
    wander(*main, 1);
    QCOMPARE(keeper->gamesWritten(), atDeal + 1);
    QCOMPARE(kept().game->moves, 1);
    QTRY_COMPARE_WITH_TIMEOUT(keeper->gamesWritten(), atDeal + 2, 2000);
    QCOMPARE(kept().game->moves, 2);
}

// A new deal and a pause do not wait for the interval; neither does the exit.
void GameKeeperTest::dealAndPauseAreWrittenAtOnce() {
    auto main = makeWindow();
    GameKeeper *keeper = main->gameKeeper();
    keeper->setWriteInterval(60'000);
    deal(*main);
    wander(*main, 2);
    QCOMPARE(kept().game->moves, 0);
    main->session()->pause();
    QCOMPARE(kept().game->moves, 2);
    main->session()->resume();
    wander(*main, 1);
    QCOMPARE(kept().game->moves, 2);

    main->board()->setSeedSource([] { return 77u; });
    main->scrambleAction->trigger();
    QCOMPARE(kept().game->moves, 0);
    QCOMPARE(kept().game->arrangement, keptArrangement(*main->board()));
    wander(*main, 3);
    for (int i = 0; i < 4; ++i)
        main->session()->tick();
    main.reset();
    QCOMPARE(kept().game->moves, 3);
    QCOMPARE(kept().game->seconds, 4);
}

// The clock's seconds are kept as they pass, not only with the moves: a crash while the player
// thinks loses at most a second of the time.
void GameKeeperTest::secondsAreKeptWhileThePlayerThinks() {
    auto main = makeWindow();
    main->gameKeeper()->setWriteInterval(0);
    deal(*main);
    wander(*main, 1);
    for (int i = 0; i < 3; ++i)
        main->session()->tick();
    QVERIFY(main->playTime() >= 3);
    QCOMPARE(kept().game->seconds, main->playTime());
    QCOMPARE(kept().game->moves, 1);
}

// A game that cannot be written is played on; the player reads why once, in the status bar, and
// the game is kept again once the disk takes it.
void GameKeeperTest::failedWriteIsToldOnceAndPlayGoesOn() {
    auto main = makeWindow();
    main->gameKeeper()->setWriteInterval(0);
    QVERIFY(QDir().mkdir(keptPath())); // a folder where the file should go
    deal(*main);
    const QString line = note(*main);
    QVERIFY2(line.startsWith("The game cannot be kept for the next start: "), qPrintable(line));
    QVERIFY(!line.contains('\n'));
    main->statusBar()->clearMessage();
    wander(*main, 3);
    main->session()->pause();
    main->session()->resume();
    QCOMPARE(main->moveCount(), 3);
    QVERIFY(main->session()->isPlaying());
    QCOMPARE(note(*main), QString());
    QCOMPARE(main->gameKeeper()->gamesWritten(), 0);

    QVERIFY(QDir().rmdir(keptPath()));
    wander(*main, 1);
    QCOMPARE(main->gameKeeper()->gamesWritten(), 1);
    QCOMPARE(kept().game->moves, 4);
}

// 65,538 moves: the count stops at 65,535, what a score record holds, and comes back so; undo
// takes back the latest moves, in order, as far back as the file keeps them.
void GameKeeperTest::longGameKeepsItsCount() {
    auto main = makeWindow();
    startFromHome(*main);
    // The blank shuttles between two cells of the last column, never reaching home...
    slide(*main, 3, 2);
    for (int i = 0; i < 32767; ++i) {
        slide(*main, 3, 1);
        slide(*main, 3, 1);
    }
    // ...then leaves it by three moves of their own.
    std::vector<std::vector<int>> before;
    for (const Cell cell : {Cell{2, 2}, Cell{2, 1}, Cell{1, 1}}) {
        before.push_back(arrangement(*main->board()));
        main->session()->click(cell);
    }
    QCOMPARE(main->moveCount(), 65535);
    const std::vector<int> last = arrangement(*main->board());

    main = reopen(main);
    QCOMPARE(main->moveCount(), 65535);
    QCOMPARE(main->statusPanel(1)->text(), QString("Moves: 65535"));
    QCOMPARE(arrangement(*main->board()), last);
    QCOMPARE(main->board()->undoCells().size(), std::size_t(maxSavedHistory));
    for (int back = 2; back >= 0; --back) {
        QVERIFY(main->session()->undo());
        QCOMPARE(arrangement(*main->board()), before[std::size_t(back)]);
    }
    QCOMPARE(main->moveCount(), 65535); // an undo counts, but the count stays at its top
}

// The parent's side: the child is this very test program, run on the same folder, killed with
// SIGKILL once it has played and waited. The game taken up has every move made a second and
// more before the kill, and the file is whole whatever the moment.
void GameKeeperTest::killedProgramLosesAtMostItsLastSecond() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = programDir() + "home";
    QVERIFY(QDir().mkpath(home));
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--play-until-killed", programDir()});
    QVERIFY(child.waitForStarted());
    auto killChild = qScopeGuard([&] {
        child.kill();
        child.waitForFinished(10'000);
    });

    // "waited <moves> <arrangement> <undo cells>", then "more ..." after a few moves not yet
    // written.
    QMap<QString, QStringList> told;
    QElapsedTimer deadline;
    deadline.start();
    while (!told.contains("more") && deadline.elapsed() < 60'000) {
        if (!child.canReadLine() && !child.waitForReadyRead(1000)) {
            QVERIFY2(child.state() == QProcess::Running, "the child ended before it was killed");
            continue;
        }
        while (child.canReadLine()) {
            const QStringList words = QString::fromUtf8(child.readLine()).trimmed().split(' ');
            told.insert(words.first(), words.mid(1));
        }
    }
    QVERIFY2(told.contains("more"), "the child never finished playing");
    killChild.dismiss();
    child.kill();
    QVERIFY(child.waitForFinished(10'000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const SavedGameRead read = kept();
    QCOMPARE(read.outcome, SavedGameRead::Outcome::Read);
    auto main = makeWindow();
    QVERIFY(main->session()->isPlaying());
    // The moves of the last second may or may not have reached the disk; everything before it
    // has, and never half a game.
    const QString moves = QString::number(main->moveCount());
    const QStringList &waited = told.value("waited");
    const QStringList &more = told.value("more");
    QVERIFY2(moves == waited.value(0) || moves == more.value(0), qPrintable(moves));
    const QStringList &expected = moves == waited.value(0) ? waited : more;
    QCOMPARE(numbers(arrangement(*main->board())), expected.value(1));
    std::vector<int> undo;
    for (const Cell cell : main->board()->undoCells())
        undo.push_back(cell.y * main->columns() + cell.x);
    QCOMPARE(numbers(undo), expected.value(2));
    QVERIFY(main->moveCount() >= 40);
}

int GameKeeperTest::playUntilKilled(const QString &folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "config");
    QStringList sounds;
    MainWindow main(folder);
    main.setSound(std::make_unique<FakeSound>(&sounds, true));
    main.setMusicPlayer(std::make_unique<SilentMusicPlayer>());
    main.show();
    if (!QTest::qWaitFor([&] { return main.soundSettled(); }))
        return 2;
    auto tell = [&](const char *what) {
        std::vector<int> undo;
        for (const Cell cell : main.board()->undoCells())
            undo.push_back(cell.y * main.columns() + cell.x);
        std::printf("%s %d %s %s\n", what, main.moveCount(),
                    qPrintable(numbers(arrangement(*main.board()))), qPrintable(numbers(undo)));
        std::fflush(stdout);
    };
    deal(main);
    wander(main, 40);
    // The moves of this second are written at its end.
    QTest::qWait(1200);
    if (!main.session()->isPlaying())
        return 3;
    tell("waited");
    // Within a second of that write: these wait for the end of their own second.
    wander(main, 5);
    tell("more");
    // Killed long before this; an orphan ends on its own.
    QTest::qWait(60'000);
    return 4;
}

// The test program, or with "--play-until-killed <folder>" the child of the crash test, which
// leaves nothing of its own behind: it is killed.
int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--play-until-killed") == 0) {
        QApplication app(argc, argv);
        QApplication::setApplicationName("Tilewright");
        QApplication::setOrganizationName("Marvane");
        return GameKeeperTest::playUntilKilled(QString::fromLocal8Bit(argv[2]));
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tilewright");
    QApplication::setOrganizationName("Marvane");
    GameKeeperTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_game_keeper.moc"
