/*
 * Checks the window that lists best scores in two lists, one of best moves and one of best times,
 * each with puzzle, grid size, player and result columns. Each test fills a fresh ScoreTable in a
 * temporary folder through makeKey and makeResult, then show() opens the window and accepts it at
 * once, after which the lists are read through their object names. The tests cover header labels,
 * cell texts, the order of lines by puzzle name under a pinned locale, showing twice, read-only
 * items and whether any text is cut off.
 */
#include "BestScoresWindow.h"
#include "DialogTestUtil.h"
#include "FixedText.h"
#include "ScoreTestUtil.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// One table entry for the sort test: the puzzle's name and its grid, declared as a metatype below
// so a QList<Row> can be a data column.
struct Row {
    QString board;
    int columns;
    int rows;
};

// One line of a list, its four cells joined by "|".
QStringList lines(QTreeWidget *list) {
    QStringList result;
    // Top-level items only, in the order the list shows them.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        result << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join('|');
    }
    return result;
}

// The text of one column, top to bottom, so the two lists can be compared line by line.
QStringList column(QTreeWidget *list, int index) {
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result << list->topLevelItem(i)->text(index);
    return result;
}

// The label of each column, read from the list's header item.
QStringList headers(QTreeWidget *list) {
    QStringList result;
    for (int i = 0; i < list->columnCount(); ++i)
        result << list->headerItem()->text(i);
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Row)

// A window and a score table in a temporary folder, so the real score file is never touched.
class TestBestScoresWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyTableGivesEmptyListsWithHeaders();
    void oneRowShowsEachBestWithItsPlayer();
    void cellTexts_data();
    void cellTexts();
    void linesSortedByPuzzleName_data();
    void linesSortedByPuzzleName();
    void letterCaseDecidesOrderWhateverTheTableOrder();
    void showingTwiceGivesSameLines();
    void listsAreReadOnly();
    void everyCellReadsWhole();

private:
    void show();
    // Looked up on each call by object name, so they follow whichever window init() made last.
    QTreeWidget *moves() { return window->findChild<QTreeWidget *>(QStringLiteral("movesList")); }
    QTreeWidget *times() { return window->findChild<QTreeWidget *>(QStringLiteral("timesList")); }

    // Owned here and made anew by init() before each test.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScoreTable> scores;
    std::unique_ptr<BestScoresWindow> window;
};

void TestBestScoresWindow::initTestCase() {
    // The order of names follows the user's locale; pin one so the expected orders hold.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestBestScoresWindow::init() {
    // A new folder for each test, so scores added by one test never reach the next.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    scores = std::make_unique<ScoreTable>(dir->filePath(QStringLiteral("hscores.rec")));
    window = std::make_unique<BestScoresWindow>();
}

void TestBestScoresWindow::cleanup() {
    // Torn down in reverse order of creation: the window, then the table, then the folder holding
    // the table's file.
    window.reset();
    scores.reset();
    dir.reset();
}

void TestBestScoresWindow::show() {
    // The accepting callback is registered before showScores, which returns only once the window
    // is closed, its lists filled.
    whenModal([](QDialog *d) { d->accept(); });
    window->showScores(*scores);
}

void TestBestScoresWindow::emptyTableGivesEmptyListsWithHeaders() {
    show();
    QCOMPARE(moves()->topLevelItemCount(), 0);
    QCOMPARE(times()->topLevelItemCount(), 0);
    QCOMPARE(headers(moves()), (QStringList{"Puzzle", "Type", "Name", "Moves"}));
    QCOMPARE(headers(times()), (QStringList{"Puzzle", "Type", "Name", "Time"}));
    // The header shows even when the lists hold no line.
    QVERIFY(!moves()->header()->isHidden());
}

void TestBestScoresWindow::oneRowShowsEachBestWithItsPlayer() {
    const PuzzleKey k = makeKey(QStringLiteral("#Numeric"), 4, 4);
    // makeResult takes the name, the moves, then hours, minutes and seconds: Ann plays 100 moves
    // in 5 minutes, Bob 120 in 3.
    scores->addScore(k, makeResult(QStringLiteral("Ann"), 100, 0, 5, 0));
    scores->addScore(k, makeResult(QStringLiteral("Bob"), 120, 0, 3, 0)); // better time only
    show();
    // Ann's fewer moves hold the moves list and Bob's shorter time the times list, one line each,
    // since both results share one key.
    QCOMPARE(lines(moves()), QStringList{"#Numeric|4x4|Ann|100"});
    QCOMPARE(lines(times()), QStringList{"#Numeric|4x4|Bob|00:03:00"});
}

void TestBestScoresWindow::cellTexts_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("player");
    QTest::addColumn<int>("movesCount");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("movesLine");
    QTest::addColumn<QString>("timeLine");

    QTest::newRow("hours, minutes, seconds padded")
        << "#Numeric" << 4 << 3 << "Ann" << 152 << QTime(1, 2, 3) << "#Numeric|4x3|Ann|152"
        << "#Numeric|4x3|Ann|01:02:03";
    QTest::newRow("two-digit parts") << "/pics/cat.jpg" << 10 << 10 << "Bo" << 65535
                                     << QTime(23, 59, 58) << "/pics/cat.jpg|10x10|Bo|65535"
                                     << "/pics/cat.jpg|10x10|Bo|23:59:58";
    const QString longPath =
        QStringLiteral("/home/player/pictures/holidays/2025/mountain-lake.jpg");
    // Only the first 50 characters of a puzzle name show, while a 20-character player name shows
    // whole.
    QTest::newRow("path cut at 50, full-length name")
        << longPath << 3 << 5 << "abcdefghijklmnopqrst" << 7 << QTime(0, 0, 9)
        << longPath.left(50) + "|3x5|abcdefghijklmnopqrst|7"
        << longPath.left(50) + "|3x5|abcdefghijklmnopqrst|00:00:09";
    // An empty name leaves the name cell empty between two bars.
    QTest::newRow("empty name") << "#Numeric" << 3 << 3 << "" << 20 << QTime(0, 0, 0)
                                << "#Numeric|3x3||20"
                                << "#Numeric|3x3||00:00:00";
}

void TestBestScoresWindow::cellTexts() {
    QFETCH(QString, board);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, player);
    QFETCH(int, movesCount);
    QFETCH(QTime, time);
    QFETCH(QString, movesLine);
    QFETCH(QString, timeLine);
    scores->addScore(makeKey(board, columns, rows),
                     makeResult(player, movesCount, time.hour(), time.minute(), time.second()));
    show();
    QCOMPARE(lines(moves()), QStringList{movesLine});
    QCOMPARE(lines(times()), QStringList{timeLine});
}

void TestBestScoresWindow::linesSortedByPuzzleName_data() {
    QTest::addColumn<QList<Row>>("table");
    QTest::addColumn<QStringList>("shown"); // puzzle and size of each line, in list order

    QTest::newRow("reverse table order")
        << QList<Row>{{"c.jpg", 5, 5}, {"b.jpg", 4, 4}, {"a.jpg", 4, 4}}
        << QStringList{"a.jpg 4x4", "b.jpg 4x4", "c.jpg 5x5"};
    QTest::newRow("locale order, not character codes")
        << QList<Row>{{"cherry", 3, 3}, {"Banana", 3, 3}, {"apple", 3, 3}}
        << QStringList{"apple 3x3", "Banana 3x3", "cherry 3x3"};
    QTest::newRow("equal names keep table order")
        << QList<Row>{{"#Numeric", 5, 5},
                      {"zebra.bmp", 3, 3},
                      {"#Numeric", 4, 4},
                      {"#Numeric", 3, 4}}
        << QStringList{"#Numeric 5x5", "#Numeric 4x4", "#Numeric 3x4", "zebra.bmp 3x3"};
}

void TestBestScoresWindow::linesSortedByPuzzleName() {
    QFETCH(QList<Row>, table);
    QFETCH(QStringList, shown);
    // Row i is played in 10 + i moves and 1 minute 11 + i seconds.
    for (int i = 0; i < table.size(); ++i) {
        const Row &row = table[i];
        scores->addScore(makeKey(row.board, row.columns, row.rows),
                         makeResult(QStringLiteral("P"), 10 + i, 0, 1, 11 + i));
    }
    show();
    QStringList got;
    for (int i = 0; i < this->moves()->topLevelItemCount(); ++i)
        got << this->moves()->topLevelItem(i)->text(0) + ' ' +
                   this->moves()->topLevelItem(i)->text(1);
    QCOMPARE(got, shown);
    // The same puzzle stands on the same line in both lists, with its own results.
    QCOMPARE(column(times(), 0), column(this->moves(), 0));
    QCOMPARE(column(times(), 1), column(this->moves(), 1));
    for (int i = 0; i < got.size(); ++i) {
        // Finds the table row whose name and size match line i, to know which results it was
        // given: in "reverse table order" a.jpg is row 2, so 12 moves and 00:01:13.
        const int row =
            int(std::find_if(table.cbegin(), table.cend(),
                             [&](const Row &r) {
                                 return got[i] ==
                                        r.board + ' ' + QString("%1x%2").arg(r.columns).arg(r.rows);
                             }) -
                table.cbegin());
        QCOMPARE(this->moves()->topLevelItem(i)->text(3), QString::number(10 + row));
        QCOMPARE(times()->topLevelItem(i)->text(3), QString::asprintf("00:01:%02d", 11 + row));
    }
}

// Names differing only in letter case are not equal: their order is the same whichever of
// them the table holds first.
void TestBestScoresWindow::letterCaseDecidesOrderWhateverTheTableOrder() {
    const QStringList names{"lake.jpg", "Lake.jpg", "LAKE.jpg"};
    QStringList first;
    // Three orders of the same names, so only the names themselves can decide the order shown.
    for (const QStringList &tableOrder : {names, QStringList{names[2], names[0], names[1]},
                                          QStringList{names[1], names[2], names[0]}}) {
        // Calling init() again replaces folder, table and window, so each table order starts from
        // an empty table.
        init();
        for (const QString &name : tableOrder)
            scores->addScore(makeKey(name, 4, 4), makeResult(QStringLiteral("P"), 1, 0, 0, 1));
        show();
        const QStringList order = column(moves(), 0);
        QCOMPARE(order.size(), 3);
        // The order seen first is the one the other two must match.
        if (first.isEmpty())
            first = order;
        QCOMPARE(order, first);
    }
}

void TestBestScoresWindow::showingTwiceGivesSameLines() {
    scores->addScore(makeKey(QStringLiteral("#Numeric"), 4, 4), makeResult("Ann", 50, 0, 2, 0));
    scores->addScore(makeKey(QStringLiteral("#Numeric"), 5, 5), makeResult("Bob", 90, 0, 6, 0));
    show();
    const QStringList moveLines = lines(moves());
    const QStringList timeLines = lines(times());
    QCOMPARE(moveLines.size(), 2);
    // A second showing replaces the lines instead of adding to them: still two in each list.
    show();
    QCOMPARE(lines(moves()), moveLines);
    QCOMPARE(lines(times()), timeLines);
}

void TestBestScoresWindow::listsAreReadOnly() {
    scores->addScore(makeKey(QStringLiteral("#Numeric"), 4, 4), makeResult("Ann", 50, 0, 2, 0));
    show();
    for (QTreeWidget *list : {moves(), times()}) {
        QTreeWidgetItem *item = list->topLevelItem(0);
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        // Declaring the warning first makes it an expected message of the refused edit rather than
        // stray output.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        // Column 2 holds the player's name.
        list->editItem(item, 2);
        QVERIFY(!list->isPersistentEditorOpen(item, 2));
        // A click selects the whole row.
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    }
}

// Regression: a 20-character name was cut off in its 100-pixel column. The path column may
// lose its middle, its tooltip holding it whole; every other text is shown whole, at every
// scale the tests run at.
void TestBestScoresWindow::everyCellReadsWhole() {
    const QString longPath =
        QStringLiteral("/home/player/pictures/holidays/2025/mountain-lake-at-dawn.jpg");
    // Wide letters, a 20-character hyphenated name, a name of accented letters and an empty name.
    const QStringList names{QStringLiteral("WWWWWWWWWWWWWWWWWWWW"),
                            QStringLiteral("Jean-Christophe Dupo"),
                            QStringLiteral("a") + QString(9, QChar(0xe9)), QString()};
    for (int i = 0; i < names.size(); ++i)
        scores->addScore(makeKey(i == 0 ? longPath : QStringLiteral("#Numeric"), 10, 3 + i),
                         makeResult(names[i], 65535 - i, 99, 59, 59 - i));
    // Measured while the window is on screen, its lists laid out.
    QStringList clipped;
    bool scrolls = false;
    whenModal([&](QDialog *d) {
        for (QTreeWidget *list : {moves(), times()}) {
            clipped << clippedCells(list);
            // A scroll bar with any range means a column ran past the list's width.
            scrolls = scrolls || list->horizontalScrollBar()->maximum() > 0;
        }
        clipped << clippedLabels(d);
        d->accept();
    });
    window->showScores(*scores);
    QCOMPARE(clipped, QStringList());
    QVERIFY(!scrolls);
    for (QTreeWidget *list : {moves(), times()}) {
        QCOMPARE(list->topLevelItemCount(), names.size());
        for (const QString &name : names)
            QCOMPARE(list->findItems(name, Qt::MatchExactly, 2).size(), 1);
        // The cut path is found in column 0, and its tooltip compared with the same 50 characters.
        QCOMPARE(list->findItems(longPath.left(50), Qt::MatchExactly, 0).constFirst()->toolTip(0),
                 longPath.left(50));
    }
    // The same column widths in both lists keep a puzzle's moves and time on one line.
    for (int column = 0; column < 4; ++column)
        QCOMPARE(moves()->columnWidth(column), times()->columnWidth(column));
}

QTEST_MAIN(TestBestScoresWindow)
#include "tst_best_scores_window.moc"
