// The board rules without widgets: the slide, the scramble and its solvability, the solved test.
#include "Board_u.h"

#include <QtTest>

#include <map>
#include <queue>
#include <set>

namespace {

// A board drawn as text: rows split by '/', each cell the number of the piece standing there
// (home cells numbered 1, 2, ... left to right, top to bottom) or '.' for the blank.
TBoardCore BoardFromText(const QString &Text) {
    // Rows are split on '/' with empty parts dropped, so extra spaces do no harm. The width comes
    // from the first row alone, and every later row is indexed up to that width.
    const QStringList Rows = Text.split('/', Qt::SkipEmptyParts);
    const int NbY = int(Rows.size());
    const int NbX = int(Rows[0].split(' ', Qt::SkipEmptyParts).size());
    TBoardCore Board;
    Board.Init(NbX, NbY);
    for (int Y = 0; Y < NbY; ++Y) {
        const QStringList Cells = Rows[Y].split(' ', Qt::SkipEmptyParts);
        for (int X = 0; X < NbX; ++X) {
            // The blank is written as the last piece number, NbX * NbY, so its home is the
            // bottom-right cell. On a 3 x 3 board '.' becomes 9, and its home is ((9 - 1) % 3, (9
            // - 1) / 3) = (2, 2).
            const int N = Cells[X] == "." ? NbX * NbY : Cells[X].toInt();
            // SetPosition takes the piece's home first and the cell it stands on second. On a
            // board 4 wide, the number 7 read at (X, Y) is the piece whose home is (2, 1).
            Board.SetPosition({(N - 1) % NbX, (N - 1) / NbX}, {X, Y});
        }
    }
    return Board;
}

// This undoes BoardFromText. Each cell's piece is found with FindPieceAt and written back as its
// number, with the last number shown as '.'. The output always has one spacing, so tests compare
// BoardToText of both sides rather than the raw strings.
QString BoardToText(const TBoardCore &Board) {
    QStringList Rows;
    for (int Y = 0; Y < Board.NbY(); ++Y) {
        QStringList Cells;
        for (int X = 0; X < Board.NbX(); ++X) {
            const TCell Home = Board.FindPieceAt({X, Y});
            // On a board 4 wide, home (3, 2) gives 2 * 4 + 3 + 1 = 12.
            const int N = Home.Y * Board.NbX() + Home.X + 1;
            Cells << (N == Board.NbX() * Board.NbY() ? QStringLiteral(".") : QString::number(N));
        }
        Rows << Cells.join(' ');
    }
    return Rows.join(" / ");
}

// Whether each cell holds exactly one piece.
bool IsPermutation(const TBoardCore &Board) {
    // Position maps each piece's home to the cell it stands on. A cell off the board, or one
    // already taken by another piece, fails at once. Otherwise all NbX * NbY pieces stand on
    // different cells.
    std::set<std::pair<int, int>> Cells;
    for (int X = 0; X < Board.NbX(); ++X)
        for (int Y = 0; Y < Board.NbY(); ++Y) {
            const TCell C = Board.Position({X, Y});
            if (!Board.Contains(C) || !Cells.insert({C.X, C.Y}).second)
                return false;
        }
    return true;
}

// The textbook rule, written out independently of the board: count inversions of the picture
// pieces read in cell order; with an odd width that count is even, with an even width its
// parity equals the parity of the blank's row distance from the bottom row.
bool SolvableByInversions(const TBoardCore &Board) {
    // Pieces are numbered from 0 here, so the blank is NbX * NbY - 1 and stays out of Order.
    const int NbX = Board.NbX(), NbY = Board.NbY();
    std::vector<int> Order;
    int BlankRow = -1;
    for (int Y = 0; Y < NbY; ++Y)
        for (int X = 0; X < NbX; ++X) {
            const TCell Home = Board.FindPieceAt({X, Y});
            const int N = Home.Y * NbX + Home.X;
            if (N == NbX * NbY - 1)
                BlankRow = Y;
            else
                Order.push_back(N);
        }
    int Inversions = 0;
    for (std::size_t I = 0; I < Order.size(); ++I)
        for (std::size_t J = I + 1; J < Order.size(); ++J)
            Inversions += Order[I] > Order[J];
    // On a 4 x 4 board in home order there are 0 inversions and the blank is on row 3, so (4 - 1 -
    // 3) % 2 = 0 matches and the board is solvable. Swapping two pieces makes 1 inversion, which
    // is unsolvable.
    if (NbX % 2 == 1)
        return Inversions % 2 == 0;
    return Inversions % 2 == (NbY - 1 - BlankRow) % 2;
}

// Every arrangement slides can reach from the home order, as text, by breadth-first search.
std::set<QString> ReachableArrangements(int NbX, int NbY) {
    // Each board taken from the queue tries the four cells beside its blank. Seen holds every
    // arrangement as canonical text, so no board is queued twice and the search ends once nothing
    // new appears.
    TBoardCore Start;
    Start.Init(NbX, NbY);
    Start.Reset();
    std::set<QString> Seen{BoardToText(Start)};
    std::queue<TBoardCore> Queue;
    Queue.push(Start);
    while (!Queue.empty()) {
        const TBoardCore Board = Queue.front();
        Queue.pop();
        // The blank's current cell is the Position of its home.
        const TCell B = Board.Position(Board.BlankHome());
        for (const TCell Step : {TCell{1, 0}, TCell{-1, 0}, TCell{0, 1}, TCell{0, -1}}) {
            const TCell Neighbour{B.X + Step.X, B.Y + Step.Y};
            if (!Board.Contains(Neighbour))
                continue;
            // The search works on a copy, so the board taken from the queue stays as it was for
            // the remaining steps.
            TBoardCore Next = Board;
            // Slide takes a piece's home, not a cell, so the neighbouring cell is first turned
            // into the piece standing there.
            Next.Slide(Board.FindPieceAt(Neighbour));
            if (Seen.insert(BoardToText(Next)).second)
                Queue.push(Next);
        }
    }
    return Seen;
}

// On a board 5 wide, number 7 has home ((7 - 1) % 5, (7 - 1) / 5) = (1, 1).
TCell HomeOfNumber(const TBoardCore &Board, int N) {
    return {(N - 1) % Board.NbX(), (N - 1) / Board.NbX()};
}

} // namespace

class TestBoardEngine : public QObject {
    Q_OBJECT
private slots:
    void slide_data();
    void slide();
    void direction_data();
    void direction();
    void findPieceAt();
    void unplacedBoardNeverSlides();
    void solvedOnlyInHomeOrder();
    void scrambleIsSolvableEverywhere();
    void scrambleReachesEverySolvableArrangement_data();
    void scrambleReachesEverySolvableArrangement();
    void scrambleOnSingleLineKeepsOrder();
    void scrambleOfOneCellEnds();
};

// Each row gives the board before, the number of the clicked piece, the board after, and whether
// Slide reports a move. A click on a piece in the blank's row or column pushes every piece between
// it and the blank one cell toward the blank.
void TestBoardEngine::slide_data() {
    QTest::addColumn<QString>("Before");
    QTest::addColumn<int>("Clicked");
    QTest::addColumn<QString>("After");
    QTest::addColumn<bool>("Moved");

    // In this arrangement the blank stands on (3, 1). Clicking 5 on (0, 1) shifts 5, 6 and 7 right
    // as one move.
    const QString Row = "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12";
    QTest::newRow("row segment to the right")
        << Row << 5 << "1 2 3 4 / . 5 6 7 / 9 10 11 8 / 13 14 15 12" << true;
    QTest::newRow("neighbour on the left swaps")
        << Row << 7 << "1 2 3 4 / 5 6 . 7 / 9 10 11 8 / 13 14 15 12" << true;
    const QString Middle = "1 2 3 4 / 5 . 6 7 / 9 10 11 8 / 13 14 15 12";
    QTest::newRow("row segment to the left")
        << Middle << 7 << "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12" << true;
    QTest::newRow("column segment downwards")
        << Middle << 2 << "1 . 3 4 / 5 2 6 7 / 9 10 11 8 / 13 14 15 12" << true;
    QTest::newRow("column segment upwards")
        << Middle << 14 << "1 2 3 4 / 5 10 6 7 / 9 14 11 8 / 13 . 15 12" << true;
    QTest::newRow("whole column upwards from the top")
        << "1 . 3 / 4 2 6 / 7 5 8" << 5 << "1 2 3 / 4 5 6 / 7 . 8" << true;
    QTest::newRow("blank clicked") << Middle << 16 << Middle << false;
    QTest::newRow("off row and column") << Middle << 11 << Middle << false;
    QTest::newRow("diagonal neighbour") << Middle << 1 << Middle << false;
    // On this 5 x 2 board the blank is on (4, 1) and piece 3 is on (2, 0), which shares neither
    // its row nor its column, so nothing moves.
    QTest::newRow("non-square board")
        << "1 2 3 4 5 / 6 7 8 9 ." << 3 << "1 2 3 4 5 / 6 7 8 9 ." << false;
    QTest::newRow("non-square board, row")
        << "1 2 3 4 5 / 6 7 8 9 ." << 7 << "1 2 3 4 5 / 6 . 7 8 9" << true;
}

void TestBoardEngine::slide() {
    QFETCH(QString, Before);
    QFETCH(int, Clicked);
    QFETCH(QString, After);
    QFETCH(bool, Moved);
    TBoardCore Board = BoardFromText(Before);
    // HomeOfNumber turns the clicked number into the piece's home, which is what Slide expects.
    QCOMPARE(Board.Slide(HomeOfNumber(Board, Clicked)), Moved);
    QCOMPARE(BoardToText(Board), BoardToText(BoardFromText(After)));
    // A slide that moves a piece must neither duplicate nor lose any piece.
    QVERIFY(IsPermutation(Board));
}

void TestBoardEngine::direction_data() {
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<int>("DX");
    QTest::addColumn<int>("DY");
    // The blank stands on (2, 1) of a 4 x 3 board.
    QTest::newRow("left of the blank") << 0 << 1 << 1 << 0;
    QTest::newRow("right of the blank") << 3 << 1 << -1 << 0;
    QTest::newRow("above the blank") << 2 << 0 << 0 << 1;
    QTest::newRow("below the blank") << 2 << 2 << 0 << -1;
    QTest::newRow("the blank's own cell") << 2 << 1 << 0 << 0;
    QTest::newRow("elsewhere") << 1 << 2 << 0 << 0;
}

void TestBoardEngine::direction() {
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(int, DX);
    QFETCH(int, DY);
    const TBoardCore Board = BoardFromText("1 2 3 4 / 5 6 . 8 / 9 10 11 7");
    // The expected result is the unit step toward the blank for any cell in its row or column, not
    // only for cells next to it. Every other cell, and the blank's own cell, gives (0, 0).
    QCOMPARE(Board.GetDirection({X, Y}), (TCell{DX, DY}));
}

void TestBoardEngine::findPieceAt() {
    TBoardCore Board = BoardFromText("2 1 3 / 4 . 6 / 7 8 5");
    QCOMPARE(Board.FindPieceAt({0, 0}), (TCell{1, 0}));
    QCOMPARE(Board.FindPieceAt({1, 1}), Board.BlankHome());
    QCOMPARE(Board.FindPieceAt({2, 2}), (TCell{1, 1}));
    QCOMPARE(Board.FindPieceAt({5, 5}), (TCell{0, 0}));
}

// After Init and before Reset, every piece is Unplaced. No slide succeeds, no piece gets placed,
// and the board does not count as solved.
void TestBoardEngine::unplacedBoardNeverSlides() {
    TBoardCore Board;
    Board.Init(4, 4);
    for (int X = 0; X < 4; ++X)
        for (int Y = 0; Y < 4; ++Y) {
            QVERIFY(!Board.Slide({X, Y}));
            QCOMPARE(Board.Position({X, Y}), TBoardCore::Unplaced);
        }
    QVERIFY(!Board.IsSolved());
}

// On 3 x 4 the blank's home is (2, 3), and piece (2, 2) stands above it. Sliding that piece
// unsolves the board. Sliding the blank's own home fails. Sliding (2, 2) again, now standing where
// the blank was, brings the board back to solved.
void TestBoardEngine::solvedOnlyInHomeOrder() {
    TBoardCore Board;
    Board.Init(3, 4);
    Board.Reset();
    QVERIFY(Board.IsSolved());
    QVERIFY(Board.Slide({2, 2}));
    QVERIFY(!Board.IsSolved());
    QVERIFY(Board.Slide(Board.BlankHome()) == false);
    QVERIFY(Board.Slide({2, 2}));
    QVERIFY(Board.IsSolved());
}

// Every grid size the game offers, many seeds each: a valid, solvable arrangement that is not
// the home order, and the blank lands on every cell.
void TestBoardEngine::scrambleIsSolvableEverywhere() {
    // The same Board is reused across seeds, so each Scramble must cope with the arrangement the
    // previous seed left behind. The quadratic inversion count runs on the first 300 seeds only.
    for (int NbX = 3; NbX <= 10; ++NbX)
        for (int NbY = 3; NbY <= 10; ++NbY) {
            std::set<std::pair<int, int>> BlankCells;
            TBoardCore Board;
            Board.Init(NbX, NbY);
            for (std::uint32_t Seed = 1; Seed <= 1000; ++Seed) {
                // A fresh generator per seed makes any failure repeatable from the seed named in
                // Where.
                std::mt19937 Rng(Seed);
                Board.Scramble(Rng);
                const QByteArray Where =
                    QStringLiteral("%1 x %2, seed %3").arg(NbX).arg(NbY).arg(Seed).toLatin1();
                QVERIFY2(IsPermutation(Board), Where);
                QVERIFY2(!Board.IsSolved(), Where);
                if (Seed <= 300)
                    QVERIFY2(SolvableByInversions(Board), Where);
                const TCell B = Board.Position(Board.BlankHome());
                BlankCells.insert({B.X, B.Y});
            }
            // Over 1000 seeds the blank must have stood at least once on every cell, up to 100
            // cells on a 10 x 10 board.
            QVERIFY2(int(BlankCells.size()) == NbX * NbY,
                     QStringLiteral("%1 x %2: the blank never reached some cells")
                         .arg(NbX)
                         .arg(NbY)
                         .toLatin1());
        }
}

// With 2 x 3 there are 6!/2 = 360 reachable arrangements and 359 of them are not the home order,
// so 20000 seeds give about 55.7 draws each.
void TestBoardEngine::scrambleReachesEverySolvableArrangement_data() {
    QTest::addColumn<int>("NbX");
    QTest::addColumn<int>("NbY");
    QTest::addColumn<int>("Seeds");
    QTest::newRow("2 x 3") << 2 << 3 << 20000;
    QTest::newRow("3 x 2") << 3 << 2 << 20000;
    QTest::newRow("3 x 3") << 3 << 3 << 60000;
}

// Against a search of every arrangement slides can reach: each scramble is one of them, and on
// the small boards every one of them but the home order comes out about equally often (a repair
// that favoured some arrangements would show here).
void TestBoardEngine::scrambleReachesEverySolvableArrangement() {
    QFETCH(int, NbX);
    QFETCH(int, NbY);
    QFETCH(int, Seeds);
    const std::set<QString> Reachable = ReachableArrangements(NbX, NbY);
    std::map<QString, int> Drawn;
    TBoardCore Board;
    Board.Init(NbX, NbY);
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        std::mt19937 Rng(Seed);
        Board.Scramble(Rng);
        const QString Text = BoardToText(Board);
        QVERIFY2(Reachable.count(Text), qPrintable(QStringLiteral("seed %1 gave %2, which slides "
                                                                  "cannot solve")
                                                       .arg(Seed)
                                                       .arg(Text)));
        ++Drawn[Text];
    }
    // Only boards of at most 6 cells are checked for spread. On 3 x 3 there are 9!/2 = 181440
    // reachable arrangements, more than the 60000 seeds drawn.
    if (NbX * NbY > 6)
        return;
    // Every drawn text has already been checked to be reachable. One fewer than Reachable
    // therefore means all but one arrangement came out.
    QCOMPARE(Drawn.size() + 1, Reachable.size());
    // For 2 x 3, Expected is about 55.7, so each count must lie strictly between about 27.9 and
    // 83.6.
    const double Expected = double(Seeds) / double(Drawn.size());
    for (const auto &[Text, Count] : Drawn)
        QVERIFY2(std::abs(Count - Expected) < Expected / 2,
                 qPrintable(QStringLiteral("%1 drawn %2 times, expected about %3")
                                .arg(Text)
                                .arg(Count)
                                .arg(Expected)));
}

// On a single line, slides only move the blank along it, so the pieces keep their order and just
// five, four or two arrangements are reachable. A scramble must still end on one that is not the
// home order.
void TestBoardEngine::scrambleOnSingleLineKeepsOrder() {
    for (const auto &[NbX, NbY] : {std::pair{5, 1}, std::pair{1, 4}, std::pair{2, 1}}) {
        const std::set<QString> Reachable = ReachableArrangements(NbX, NbY);
        TBoardCore Board;
        Board.Init(NbX, NbY);
        for (int Seed = 1; Seed <= 200; ++Seed) {
            std::mt19937 Rng(Seed);
            Board.Scramble(Rng);
            QVERIFY2(Reachable.count(BoardToText(Board)) && !Board.IsSolved(),
                     qPrintable(QStringLiteral("%1 x %2, seed %3").arg(NbX).arg(NbY).arg(Seed)));
        }
    }
}

// With one cell the blank is the only piece and no other arrangement exists. Scramble must still
// return, leaving it on (0, 0).
void TestBoardEngine::scrambleOfOneCellEnds() {
    TBoardCore Board;
    Board.Init(1, 1);
    std::mt19937 Rng(7);
    Board.Scramble(Rng);
    QCOMPARE(Board.Position({0, 0}), (TCell{0, 0}));
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestBoardEngine)
#include "tst_board_engine.moc"
