#include "Common_u.h"
#include "DialogTestUtil.h"
#include "Scores_f.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

struct TRow {
    QString Puzzle;
    int NbX;
    int NbY;
};

PuzzleKey Key(const QString &Puzzle, int NbX, int NbY) {
    PuzzleKey K{};
    CopyPadded(Puzzle, K.PuzzleName, 49);
    K.NbX = std::uint16_t(NbX);
    K.NbY = std::uint16_t(NbY);
    return K;
}

ScoreRecord Result(const QString &Player, int Moves, int Hours, int Minutes, int Seconds) {
    ScoreRecord R{};
    CopyPadded(Player, R.PlayerName, 19);
    R.Moves = std::uint16_t(Moves);
    R.Hours = std::uint16_t(Hours);
    R.Minutes = std::uint16_t(Minutes);
    R.Seconds = std::uint16_t(Seconds);
    return R;
}

// One line of a list, its four cells joined by "|".
QStringList Lines(QTreeWidget *List) {
    QStringList Result;
    for (int I = 0; I < List->topLevelItemCount(); ++I) {
        const QTreeWidgetItem *Item = List->topLevelItem(I);
        Result << QStringList{Item->text(0), Item->text(1), Item->text(2), Item->text(3)}.join('|');
    }
    return Result;
}

QStringList Column(QTreeWidget *List, int Index) {
    QStringList Result;
    for (int I = 0; I < List->topLevelItemCount(); ++I)
        Result << List->topLevelItem(I)->text(Index);
    return Result;
}

QStringList Headers(QTreeWidget *List) {
    QStringList Result;
    for (int I = 0; I < List->columnCount(); ++I)
        Result << List->headerItem()->text(I);
    return Result;
}

} // namespace

Q_DECLARE_METATYPE(TRow)

// A window and a score table in a temporary folder, so the real score file is never touched.
class TestScoresWindow : public QObject {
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

private:
    void Show();
    QTreeWidget *Moves() { return Window->findChild<QTreeWidget *>(QStringLiteral("lvMoves")); }
    QTreeWidget *Times() { return Window->findChild<QTreeWidget *>(QStringLiteral("lvTimes")); }

    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TScores> Scores;
    std::unique_ptr<TfmScores> Window;
};

void TestScoresWindow::initTestCase() {
    // The order of names follows the user's locale; pin one so the expected orders hold.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestScoresWindow::init() {
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Scores = std::make_unique<TScores>(Dir->filePath(QStringLiteral("hscores.rec")));
    Window = std::make_unique<TfmScores>();
}

void TestScoresWindow::cleanup() {
    Window.reset();
    Scores.reset();
    Dir.reset();
}

void TestScoresWindow::Show() {
    WhenModal([](QDialog *D) { D->accept(); });
    Window->ShowScores(*Scores);
}

void TestScoresWindow::emptyTableGivesEmptyListsWithHeaders() {
    Show();
    QCOMPARE(Moves()->topLevelItemCount(), 0);
    QCOMPARE(Times()->topLevelItemCount(), 0);
    QCOMPARE(Headers(Moves()), (QStringList{"Puzzle", "Type", "Name", "Moves"}));
    QCOMPARE(Headers(Times()), (QStringList{"Puzzle", "Type", "Name", "Time"}));
    QVERIFY(!Moves()->header()->isHidden());
}

void TestScoresWindow::oneRowShowsEachBestWithItsPlayer() {
    const PuzzleKey K = Key(QStringLiteral("#Numeric"), 4, 4);
    Scores->AddScore(K, Result(QStringLiteral("Ann"), 100, 0, 5, 0));
    Scores->AddScore(K, Result(QStringLiteral("Bob"), 120, 0, 3, 0)); // better time only
    Show();
    QCOMPARE(Lines(Moves()), QStringList{"#Numeric|4x4|Ann|100"});
    QCOMPARE(Lines(Times()), QStringList{"#Numeric|4x4|Bob|00:03:00"});
}

void TestScoresWindow::cellTexts_data() {
    QTest::addColumn<QString>("Puzzle");
    QTest::addColumn<int>("NbX");
    QTest::addColumn<int>("NbY");
    QTest::addColumn<QString>("Player");
    QTest::addColumn<int>("MovesCount");
    QTest::addColumn<QTime>("Time");
    QTest::addColumn<QString>("MovesLine");
    QTest::addColumn<QString>("TimeLine");

    QTest::newRow("hours, minutes, seconds padded")
        << "#Numeric" << 4 << 3 << "Ann" << 152 << QTime(1, 2, 3) << "#Numeric|4x3|Ann|152"
        << "#Numeric|4x3|Ann|01:02:03";
    QTest::newRow("two-digit parts") << "/pics/cat.jpg" << 10 << 10 << "Bo" << 65535
                                     << QTime(23, 59, 58) << "/pics/cat.jpg|10x10|Bo|65535"
                                     << "/pics/cat.jpg|10x10|Bo|23:59:58";
    const QString Long = QStringLiteral("/home/player/pictures/holidays/2025/mountain-lake.jpg");
    QTest::newRow("path cut at 50, full-length name")
        << Long << 3 << 5 << "abcdefghijklmnopqrst" << 7 << QTime(0, 0, 9)
        << Long.left(50) + "|3x5|abcdefghijklmnopqrst|7"
        << Long.left(50) + "|3x5|abcdefghijklmnopqrst|00:00:09";
    QTest::newRow("empty name") << "#Numeric" << 3 << 3 << "" << 20 << QTime(0, 0, 0)
                                << "#Numeric|3x3||20"
                                << "#Numeric|3x3||00:00:00";
}

void TestScoresWindow::cellTexts() {
    QFETCH(QString, Puzzle);
    QFETCH(int, NbX);
    QFETCH(int, NbY);
    QFETCH(QString, Player);
    QFETCH(int, MovesCount);
    QFETCH(QTime, Time);
    QFETCH(QString, MovesLine);
    QFETCH(QString, TimeLine);
    Scores->AddScore(Key(Puzzle, NbX, NbY),
                     Result(Player, MovesCount, Time.hour(), Time.minute(), Time.second()));
    Show();
    QCOMPARE(Lines(Moves()), QStringList{MovesLine});
    QCOMPARE(Lines(Times()), QStringList{TimeLine});
}

void TestScoresWindow::linesSortedByPuzzleName_data() {
    QTest::addColumn<QList<TRow>>("Table");
    QTest::addColumn<QStringList>("Shown"); // puzzle and size of each line, in list order

    QTest::newRow("reverse table order")
        << QList<TRow>{{"c.jpg", 5, 5}, {"b.jpg", 4, 4}, {"a.jpg", 4, 4}}
        << QStringList{"a.jpg 4x4", "b.jpg 4x4", "c.jpg 5x5"};
    QTest::newRow("locale order, not character codes")
        << QList<TRow>{{"cherry", 3, 3}, {"Banana", 3, 3}, {"apple", 3, 3}}
        << QStringList{"apple 3x3", "Banana 3x3", "cherry 3x3"};
    QTest::newRow("equal names keep table order")
        << QList<TRow>{{"#Numeric", 5, 5},
                       {"zebra.bmp", 3, 3},
                       {"#Numeric", 4, 4},
                       {"#Numeric", 3, 4}}
        << QStringList{"#Numeric 5x5", "#Numeric 4x4", "#Numeric 3x4", "zebra.bmp 3x3"};
}

void TestScoresWindow::linesSortedByPuzzleName() {
    QFETCH(QList<TRow>, Table);
    QFETCH(QStringList, Shown);
    int Moves = 10;
    for (const TRow &Row : Table)
        Scores->AddScore(Key(Row.Puzzle, Row.NbX, Row.NbY),
                         Result(QStringLiteral("P"), Moves++, 0, 1, Moves));
    Show();
    QStringList Got;
    for (int I = 0; I < this->Moves()->topLevelItemCount(); ++I)
        Got << this->Moves()->topLevelItem(I)->text(0) + ' ' +
                   this->Moves()->topLevelItem(I)->text(1);
    QCOMPARE(Got, Shown);
    // The same puzzle stands on the same line in both lists, with its own results.
    QCOMPARE(Column(Times(), 0), Column(this->Moves(), 0));
    QCOMPARE(Column(Times(), 1), Column(this->Moves(), 1));
    for (int I = 0; I < Got.size(); ++I) {
        const int Row =
            int(std::find_if(Table.cbegin(), Table.cend(),
                             [&](const TRow &R) {
                                 return Got[I] ==
                                        R.Puzzle + ' ' + QString("%1x%2").arg(R.NbX).arg(R.NbY);
                             }) -
                Table.cbegin());
        QCOMPARE(this->Moves()->topLevelItem(I)->text(3), QString::number(10 + Row));
        QCOMPARE(Times()->topLevelItem(I)->text(3), QString::asprintf("00:01:%02d", 11 + Row));
    }
}

// Names differing only in letter case are not equal: their order is the same whichever of
// them the table holds first.
void TestScoresWindow::letterCaseDecidesOrderWhateverTheTableOrder() {
    const QStringList Names{"lake.jpg", "Lake.jpg", "LAKE.jpg"};
    QStringList First;
    for (const QStringList &TableOrder : {Names, QStringList{Names[2], Names[0], Names[1]},
                                          QStringList{Names[1], Names[2], Names[0]}}) {
        init();
        for (const QString &Name : TableOrder)
            Scores->AddScore(Key(Name, 4, 4), Result(QStringLiteral("P"), 1, 0, 0, 1));
        Show();
        const QStringList Order = Column(Moves(), 0);
        QCOMPARE(Order.size(), 3);
        if (First.isEmpty())
            First = Order;
        QCOMPARE(Order, First);
    }
}

void TestScoresWindow::showingTwiceGivesSameLines() {
    Scores->AddScore(Key(QStringLiteral("#Numeric"), 4, 4), Result("Ann", 50, 0, 2, 0));
    Scores->AddScore(Key(QStringLiteral("#Numeric"), 5, 5), Result("Bob", 90, 0, 6, 0));
    Show();
    const QStringList MoveLines = Lines(Moves());
    const QStringList TimeLines = Lines(Times());
    QCOMPARE(MoveLines.size(), 2);
    Show();
    QCOMPARE(Lines(Moves()), MoveLines);
    QCOMPARE(Lines(Times()), TimeLines);
}

void TestScoresWindow::listsAreReadOnly() {
    Scores->AddScore(Key(QStringLiteral("#Numeric"), 4, 4), Result("Ann", 50, 0, 2, 0));
    Show();
    for (QTreeWidget *List : {Moves(), Times()}) {
        QTreeWidgetItem *Item = List->topLevelItem(0);
        QVERIFY(!(Item->flags() & Qt::ItemIsEditable));
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        List->editItem(Item, 2);
        QVERIFY(!List->isPersistentEditorOpen(Item, 2));
        QCOMPARE(List->selectionBehavior(), QAbstractItemView::SelectRows);
    }
}

QTEST_MAIN(TestScoresWindow)
#include "tst_scores_f.moc"
