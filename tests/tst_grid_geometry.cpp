// The grid helpers the rules, the pattern tables and the solver share: neighbours in their
// fixed order, distances, and the parity test of what slides can bring home.
#include "GridGeometry.h"

#include <QtTest>

#include <random>

namespace {

// Home with the blank walked at random for steps single steps.
std::vector<int> walkedFromHome(int columns, int rows, int steps, std::mt19937 &rng) {
    std::vector<int> pieceAt(std::size_t(columns) * std::size_t(rows));
    for (int c = 0; c < columns * rows; ++c)
        pieceAt[c] = c;
    const std::vector<grid::Neighbours> beside = grid::neighbourTable(columns, rows);
    int blank = columns * rows - 1;
    for (int i = 0; i < steps; ++i) {
        const grid::Neighbours &next = beside[blank];
        const int count = int(std::find(next.begin(), next.end(), -1) - next.begin());
        const int cell = next[std::uniform_int_distribution<int>(0, count - 1)(rng)];
        std::swap(pieceAt[blank], pieceAt[cell]);
        blank = cell;
    }
    return pieceAt;
}

std::vector<int> inverse(const std::vector<int> &pieceAt) {
    std::vector<int> cellOf(pieceAt.size());
    for (int c = 0; c < int(pieceAt.size()); ++c)
        cellOf[pieceAt[c]] = c;
    return cellOf;
}

int blankCellOf(const std::vector<int> &pieceAt) {
    return int(std::find(pieceAt.begin(), pieceAt.end(), int(pieceAt.size()) - 1) -
               pieceAt.begin());
}

} // namespace

class TestGridGeometry : public QObject {
    Q_OBJECT

private slots:
    void neighbours_data();
    void neighbours();
    void distance_data();
    void distance();
    void parity_data();
    void parity();
};

void TestGridGeometry::neighbours_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QList<int>>("expected");
    // Grids wider than high and higher than wide, so a mix-up of the two shows; the searches
    // break ties in this order, so it is checked as well.
    QTest::newRow("4 x 3, top-left") << 4 << 3 << 0 << QList<int>{1, 4};
    QTest::newRow("4 x 3, top-right") << 4 << 3 << 3 << QList<int>{2, 7};
    QTest::newRow("4 x 3, left edge") << 4 << 3 << 4 << QList<int>{0, 5, 8};
    QTest::newRow("4 x 3, inside") << 4 << 3 << 5 << QList<int>{1, 4, 6, 9};
    QTest::newRow("4 x 3, right edge") << 4 << 3 << 7 << QList<int>{3, 6, 11};
    QTest::newRow("4 x 3, bottom-left") << 4 << 3 << 8 << QList<int>{4, 9};
    QTest::newRow("4 x 3, bottom-right") << 4 << 3 << 11 << QList<int>{7, 10};
    QTest::newRow("3 x 4, bottom edge") << 3 << 4 << 10 << QList<int>{7, 9, 11};
    QTest::newRow("3 x 4, bottom-right") << 3 << 4 << 11 << QList<int>{8, 10};
}

void TestGridGeometry::neighbours() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, cell);
    QFETCH(QList<int>, expected);
    const std::vector<grid::Neighbours> table = grid::neighbourTable(columns, rows);
    QCOMPARE(int(table.size()), columns * rows);
    const grid::Neighbours &next = table[cell];
    QCOMPARE(QList<int>(next.begin(), std::find(next.begin(), next.end(), -1)), expected);
}

void TestGridGeometry::distance_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("same cell") << 4 << 5 << 5 << 0;
    QTest::newRow("along a row, either way") << 4 << 7 << 4 << 3;
    QTest::newRow("along a column") << 4 << 1 << 13 << 3;
    QTest::newRow("across a row's end") << 4 << 3 << 4 << 4;
    QTest::newRow("corner to corner") << 5 << 0 << 14 << 6;
}

void TestGridGeometry::distance() {
    QFETCH(int, columns);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, expected);
    QCOMPARE(grid::cellDistance(columns, a, b), expected);
    QCOMPARE(grid::cellDistance(columns, b, a), expected);
}

void TestGridGeometry::parity_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Odd and even widths and heights: the blank's row counts on even widths only, by the
    // textbook rule, which this one has to agree with.
    const std::pair<int, int> sizes[] = {{2, 2}, {3, 3}, {4, 4}, {4, 3},  {3, 4},
                                         {5, 2}, {2, 5}, {6, 5}, {10, 10}};
    for (const auto &[columns, rows] : sizes)
        QTest::addRow("%d x %d", columns, rows) << columns << rows;
}

// Walks of the blank from home can always be undone; swapping two pieces cannot, nor taking
// the blank to a cell an even distance off in one jump. Each either way round.
void TestGridGeometry::parity() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    std::mt19937 rng(unsigned(columns * 16 + rows));
    for (int walk = 0; walk < 40; ++walk) {
        std::vector<int> pieceAt = walkedFromHome(columns, rows, walk, rng);
        const int blank = blankCellOf(pieceAt);
        const QByteArray where = QByteArray("walk of ") + QByteArray::number(walk);
        QVERIFY2(grid::slidesCanSolve(columns, rows, pieceAt, blank), where);
        QVERIFY2(grid::slidesCanSolve(columns, rows, inverse(pieceAt), blank), where);

        std::vector<int> swapped = pieceAt;
        const int first = blank == 0 ? 1 : 0, second = blank == 2 ? 1 : 2;
        std::swap(swapped[first], swapped[second]);
        QVERIFY2(!grid::slidesCanSolve(columns, rows, swapped, blank), where);
        QVERIFY2(!grid::slidesCanSolve(columns, rows, inverse(swapped), blank), where);

        int jump = 0;
        while (grid::cellDistance(columns, jump, blank) != 2)
            ++jump;
        std::vector<int> jumped = pieceAt;
        std::swap(jumped[blank], jumped[jump]);
        QVERIFY2(!grid::slidesCanSolve(columns, rows, jumped, jump), where);
        QVERIFY2(!grid::slidesCanSolve(columns, rows, inverse(jumped), jump), where);
    }
}

QTEST_APPLESS_MAIN(TestGridGeometry)
#include "tst_grid_geometry.moc"
