// The board rules without widgets: the slide, the scramble and its solvability, the solved test.
#include "SlideRules.h"

#include <QtTest>

#include <map>
#include <queue>
#include <set>

namespace {

// A board drawn as text: rows split by '/', each cell the number of the piece standing there
// (home cells numbered 1, 2, ... left to right, top to bottom) or '.' for the blank.
SlideRules boardFromText(const QString &text) {
    // SkipEmptyParts on both splits lets spaces around each '/' pass. The width comes from the
    // first line, and every later line is expected to have as many cells.
    const QStringList lines = text.split('/', Qt::SkipEmptyParts);
    const int rows = int(lines.size());
    const int columns = int(lines[0].split(' ', Qt::SkipEmptyParts).size());
    SlideRules board;
    board.init(columns, rows);
    for (int y = 0; y < rows; ++y) {
        const QStringList cells = lines[y].split(' ', Qt::SkipEmptyParts);
        for (int x = 0; x < columns; ++x) {
            // The blank is the piece with the last home number, columns * rows; on a 4 x 4 board
            // '.' stands for 16.
            const int n = cells[x] == "." ? columns * rows : cells[x].toInt();
            // setPosition(home, cell) places the piece numbered n at (x, y). For example, n = 6 on
            // 4 columns has home (1, 1).
            board.setPosition({(n - 1) % columns, (n - 1) / columns}, {x, y});
        }
    }
    return board;
}

// The inverse of boardFromText, with rows joined by " / ". It calls pieceAt(...).value(), so every
// cell must hold a piece.
QString boardToText(const SlideRules &board) {
    QStringList rows;
    for (int y = 0; y < board.rows(); ++y) {
        QStringList cells;
        for (int x = 0; x < board.columns(); ++x) {
            const Cell home = board.pieceAt({x, y}).value();
            // Home (1, 1) on 4 columns gives 1 * 4 + 1 + 1 = 6.
            const int n = home.y * board.columns() + home.x + 1;
            cells << (n == board.columns() * board.rows() ? QStringLiteral(".")
                                                          : QString::number(n));
        }
        rows << cells.join(' ');
    }
    return rows.join(" / ");
}

// Whether each cell holds exactly one piece.
bool isPermutation(const SlideRules &board) {
    std::set<std::pair<int, int>> cells;
    for (int x = 0; x < board.columns(); ++x)
        for (int y = 0; y < board.rows(); ++y) {
            const Cell c = board.position({x, y});
            if (!board.contains(c) || !cells.insert({c.x, c.y}).second)
                return false;
        }
    return true;
}

// The textbook rule, written out independently of the board: count inversions of the picture
// pieces read in cell order; with an odd width that count is even, with an even width its
// parity equals the parity of the blank's row distance from the bottom row.
bool solvableByInversions(const SlideRules &board) {
    const int columns = board.columns(), rows = board.rows();
    std::vector<int> order;
    int blankRow = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const Cell home = board.pieceAt({x, y}).value();
            // 0-based home index, so the blank is index columns * rows - 1 and is left out of the
            // order.
            const int n = home.y * columns + home.x;
            if (n == columns * rows - 1)
                blankRow = y;
            else
                order.push_back(n);
        }
    int inversions = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            inversions += order[i] > order[j];
    if (columns % 2 == 1)
        return inversions % 2 == 0;
    // For example, on 4 x 4 with the blank in the top row, the distance is 3, so the inversion
    // count must be odd.
    return inversions % 2 == (rows - 1 - blankRow) % 2;
}

// Every arrangement slides can reach from the home order, as text, by breadth-first search.
std::set<QString> reachableArrangements(int columns, int rows) {
    SlideRules start;
    start.init(columns, rows);
    start.reset();
    std::set<QString> seen{boardToText(start)};
    std::queue<SlideRules> queue;
    queue.push(start);
    while (!queue.empty()) {
        const SlideRules board = queue.front();
        queue.pop();
        // The blank's cell is where the piece with the blank's home stands.
        const Cell b = board.position(board.blankHome());
        for (const Cell step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell neighbour{b.x + step.x, b.y + step.y};
            if (!board.contains(neighbour))
                continue;
            SlideRules next = board;
            // slide takes the home of the piece to move, found from the cell next to the blank.
            next.slide(board.pieceAt(neighbour).value());
            // insert's second member is true only for an arrangement not seen before, so each one
            // is queued once.
            if (seen.insert(boardToText(next)).second)
                queue.push(next);
        }
    }
    return seen;
}

// Number to home cell, with the same numbering as the text boards; 6 on 4 columns gives (1, 1).
Cell homeOfNumber(const SlideRules &board, int n) {
    return {(n - 1) % board.columns(), (n - 1) / board.columns()};
}

} // namespace

class TestSlideRules : public QObject {
    Q_OBJECT
private slots:
    void slide_data();
    void slide();
    void direction_data();
    void direction();
    void pieceAt();
    void unplacedBoardNeverSlides();
    void solvedOnlyInHomeOrder();
    void scrambleIsSolvableEverywhere();
    void scrambleReachesEverySolvableArrangement_data();
    void scrambleReachesEverySolvableArrangement();
    void scrambleOnSingleLineKeepsOrder();
    void scrambleOfOneCellEnds();
};

void TestSlideRules::slide_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("moved");

    // The blank stands at (3, 1), the right end of the second row.
    const QString row = "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12";
    // Clicking 5 at the far end of the blank's row shifts 5, 6 and 7 one step right together.
    QTest::newRow("row segment to the right")
        << row << 5 << "1 2 3 4 / . 5 6 7 / 9 10 11 8 / 13 14 15 12" << true;
    QTest::newRow("neighbour on the left swaps")
        << row << 7 << "1 2 3 4 / 5 6 . 7 / 9 10 11 8 / 13 14 15 12" << true;
    const QString middle = "1 2 3 4 / 5 . 6 7 / 9 10 11 8 / 13 14 15 12";
    QTest::newRow("row segment to the left")
        << middle << 7 << "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12" << true;
    QTest::newRow("column segment downwards")
        << middle << 2 << "1 . 3 4 / 5 2 6 7 / 9 10 11 8 / 13 14 15 12" << true;
    QTest::newRow("column segment upwards")
        << middle << 14 << "1 2 3 4 / 5 10 6 7 / 9 14 11 8 / 13 . 15 12" << true;
    // The clicked 5 is two cells below the blank, so 2 and 5 both move up.
    QTest::newRow("whole column upwards from the top")
        << "1 . 3 / 4 2 6 / 7 5 8" << 5 << "1 2 3 / 4 5 6 / 7 . 8" << true;
    QTest::newRow("blank clicked") << middle << 16 << middle << false;
    QTest::newRow("off row and column") << middle << 11 << middle << false;
    QTest::newRow("diagonal neighbour") << middle << 1 << middle << false;
    // Piece 3 is at (2, 0) and the blank at (4, 1): neither the same row nor the same column, so
    // nothing moves.
    QTest::newRow("non-square board")
        << "1 2 3 4 5 / 6 7 8 9 ." << 3 << "1 2 3 4 5 / 6 7 8 9 ." << false;
    QTest::newRow("non-square board, row")
        << "1 2 3 4 5 / 6 7 8 9 ." << 7 << "1 2 3 4 5 / 6 . 7 8 9" << true;
}

void TestSlideRules::slide() {
    QFETCH(QString, before);
    QFETCH(int, clicked);
    QFETCH(QString, after);
    QFETCH(bool, moved);
    SlideRules board = boardFromText(before);
    // slide is given the clicked piece's home, not the cell where it stands.
    QCOMPARE(board.slide(homeOfNumber(board, clicked)), moved);
    // Both sides go through text, so spacing differences in the expected string do not matter.
    QCOMPARE(boardToText(board), boardToText(boardFromText(after)));
    QVERIFY(isPermutation(board));
}

// DX and DY are the step the piece at (x, y) would take toward the blank, or zero when it cannot
// slide.
void TestSlideRules::direction_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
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

void TestSlideRules::direction() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, DX);
    QFETCH(int, DY);
    // Pieces 7 and the blank are swapped from home, so the blank stands at (2, 1).
    const SlideRules board = boardFromText("1 2 3 4 / 5 6 . 8 / 9 10 11 7");
    QCOMPARE(board.direction({x, y}), (Cell{DX, DY}));
}

void TestSlideRules::pieceAt() {
    const SlideRules board = boardFromText("2 1 3 / 4 . 6 / 7 8 5");
    QCOMPARE(board.pieceAt({0, 0}), std::optional<Cell>(Cell{1, 0}));
    // The cell holding the blank reports the blank's home, not an empty result.
    QCOMPARE(board.pieceAt({1, 1}), std::optional<Cell>(board.blankHome()));
    QCOMPARE(board.pieceAt({2, 2}), std::optional<Cell>(Cell{1, 1}));
    // No piece, off the grid or on a board not placed yet, is never taken for the top-left one.
    QVERIFY(!board.pieceAt({5, 5}));
    SlideRules unplaced;
    unplaced.init(3, 3);
    // init alone places no piece, so pieceAt finds nothing.
    QVERIFY(!unplaced.pieceAt({0, 0}));
}

// After init without reset, each position stays SlideRules::unplaced, no slide succeeds, and the
// board does not count as solved.
void TestSlideRules::unplacedBoardNeverSlides() {
    SlideRules board;
    board.init(4, 4);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            QVERIFY(!board.slide({x, y}));
            QCOMPARE(board.position({x, y}), SlideRules::unplaced);
        }
    QVERIFY(!board.isSolved());
}

// On 3 columns by 4 rows, home (2, 2) is piece 9, directly above the blank's home (2, 3); sliding
// it twice restores the home order.
void TestSlideRules::solvedOnlyInHomeOrder() {
    SlideRules board;
    board.init(3, 4);
    board.reset();
    QVERIFY(board.isSolved());
    QVERIFY(board.slide({2, 2}));
    QVERIFY(!board.isSolved());
    // Clicking the blank itself never moves anything.
    QVERIFY(board.slide(board.blankHome()) == false);
    QVERIFY(board.slide({2, 2}));
    QVERIFY(board.isSolved());
}

// Every grid size the game offers, many seeds each: a valid, solvable arrangement that is not
// the home order, and the blank lands on every cell.
void TestSlideRules::scrambleIsSolvableEverywhere() {
    for (int columns = 3; columns <= 10; ++columns)
        for (int rows = 3; rows <= 10; ++rows) {
            std::set<std::pair<int, int>> blankCells;
            SlideRules board;
            board.init(columns, rows);
            for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
                // A fresh generator per seed, so a failure reported with its seed can be replayed
                // alone.
                std::mt19937 rng(seed);
                board.scramble(rng);
                const QByteArray where =
                    QStringLiteral("%1 x %2, seed %3").arg(columns).arg(rows).arg(seed).toLatin1();
                QVERIFY2(isPermutation(board), where);
                QVERIFY2(!board.isSolved(), where);
                // The quadratic inversion count runs on the first 300 seeds only; validity and
                // not-solved are checked on all 1000.
                if (seed <= 300)
                    QVERIFY2(solvableByInversions(board), where);
                const Cell b = board.position(board.blankHome());
                blankCells.insert({b.x, b.y});
            }
            QVERIFY2(int(blankCells.size()) == columns * rows,
                     QStringLiteral("%1 x %2: the blank never reached some cells")
                         .arg(columns)
                         .arg(rows)
                         .toLatin1());
        }
}

void TestSlideRules::scrambleReachesEverySolvableArrangement_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("seeds");
    QTest::newRow("2 x 3") << 2 << 3 << 20000;
    QTest::newRow("3 x 2") << 3 << 2 << 20000;
    QTest::newRow("3 x 3") << 3 << 3 << 60000;
}

// Against a search of every arrangement slides can reach: each scramble is one of them, and on
// the small boards every one of them but the home order comes out about equally often (a repair
// that favoured some arrangements would show here).
void TestSlideRules::scrambleReachesEverySolvableArrangement() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, seeds);
    // Every arrangement slides can reach from home, found by the breadth-first search.
    const std::set<QString> reachable = reachableArrangements(columns, rows);
    std::map<QString, int> drawn;
    SlideRules board;
    board.init(columns, rows);
    for (int seed = 1; seed <= seeds; ++seed) {
        std::mt19937 rng(seed);
        board.scramble(rng);
        const QString text = boardToText(board);
        QVERIFY2(reachable.count(text), qPrintable(QStringLiteral("seed %1 gave %2, which slides "
                                                                  "cannot solve")
                                                       .arg(seed)
                                                       .arg(text)));
        ++drawn[text];
    }
    // The frequency check runs only on the 6-cell boards; 3 x 3 is checked for reachability alone.
    if (columns * rows > 6)
        return;
    // The home order is never drawn, so one arrangement fewer appears. A 2 x 3 board has 6!/2 =
    // 360 reachable, so 359 are expected, each near 20000 / 359, about 56, and within half of
    // that.
    QCOMPARE(drawn.size() + 1, reachable.size());
    const double expected = double(seeds) / double(drawn.size());
    for (const auto &[text, count] : drawn)
        QVERIFY2(std::abs(count - expected) < expected / 2,
                 qPrintable(QStringLiteral("%1 drawn %2 times, expected about %3")
                                .arg(text)
                                .arg(count)
                                .arg(expected)));
}

void TestSlideRules::scrambleOnSingleLineKeepsOrder() {
    // Slides on a single line only move the blank along it, so very few arrangements are
    // reachable. The scramble must still give one of them that is not the home order; on 2 x 1
    // only the other one remains.
    for (const auto &[columns, rows] : {std::pair{5, 1}, std::pair{1, 4}, std::pair{2, 1}}) {
        const std::set<QString> reachable = reachableArrangements(columns, rows);
        SlideRules board;
        board.init(columns, rows);
        for (int seed = 1; seed <= 200; ++seed) {
            std::mt19937 rng(seed);
            board.scramble(rng);
            QVERIFY2(
                reachable.count(boardToText(board)) && !board.isSolved(),
                qPrintable(QStringLiteral("%1 x %2, seed %3").arg(columns).arg(rows).arg(seed)));
        }
    }
}

// A 1 x 1 board has nothing to slide. scramble must still return, with the single piece left on
// (0, 0).
void TestSlideRules::scrambleOfOneCellEnds() {
    SlideRules board;
    board.init(1, 1);
    std::mt19937 rng(7);
    board.scramble(rng);
    QCOMPARE(board.position({0, 0}), (Cell{0, 0}));
}

// No application object is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestSlideRules)
#include "tst_slide_rules.moc"
