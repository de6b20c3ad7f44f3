// What assistive technology reads of the game: the board as a table of named cells, the events
// that tell a screen reader what a move changed, the game's turns told on the board, and a name
// on every input of every window.
#include "AboutDialog.h"
#include "BestScoresWindow.h"
#include "BoardAccessibility.h"
#include "BoardNarration.h"
#include "BoardTestUtil.h"
#include "FixedText.h"
#include "GridSizeDialog.h"
#include "HelpWindow.h"
#include "MainFixture.h"
#include "NewBestDialog.h"
#include "PictureDialog.h"
#include "SolvedDialog.h"
#include "SolverAssistant.h"
#include "ThumbnailWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// One event as a screen reader would have heard it, with the name of what it is about then.
struct Heard {
    QAccessible::Event type;
    int child; // the cell's index, or -1 for the table itself
    QString name;
    QString description;
};

QList<Heard> &heard() {
    static QList<Heard> events;
    return events;
}

void hear(QAccessibleEvent *event) {
    if (!qobject_cast<BoardView *>(event->object()))
        return;
    QAccessibleInterface *about = event->accessibleInterface();
    heard().append({event->type(), event->child(),
                    about ? about->text(QAccessible::Name) : QString(),
                    about ? about->text(QAccessible::Description) : QString()});
}

QList<Heard> heardOf(QAccessible::Event type) {
    QList<Heard> found;
    for (const Heard &h : heard())
        if (h.type == type)
            found << h;
    return found;
}

// What a screen reader reads on each cell, as rows of names split by " / ".
QString readBoard(QAccessibleInterface *table) {
    QAccessibleTableInterface *grid = table->tableInterface();
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->cellAt(row, column)->text(QAccessible::Name);
        rows << cells.join(' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// The same board as the numbers on its pieces, from the board's own data: "empty" for the blank.
QString numbersOn(const Board &board) {
    return boardText(board).replace(QLatin1Char('.'), QStringLiteral("empty"));
}

// A view on its own, on screen with the keyboard's focus, as in the game.
struct ShownBoard {
    Board board;
    BoardView view{&board};

    explicit ShownBoard(int columns, int rows) {
        board.loadNumbered(columns, rows);
        board.reset();
        view.show();
        view.activateWindow();
        view.setFocus();
    }
    QAccessibleInterface *table() { return QAccessible::queryAccessibleInterface(&view); }
};

// Whether a widget takes the player's input, and so must be named for a screen reader.
bool isInput(const QWidget *widget) {
    return qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QAbstractSlider *>(widget);
}

// The inputs of a window a screen reader would reach that have no name to read.
QStringList unnamedInputs(QWidget *window) {
    QStringList unnamed;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!isInput(widget) || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        // A spin box's line edit, a combo box's list and a list's header are read through
        // their owner.
        if (qobject_cast<QHeaderView *>(widget) ||
            qobject_cast<QAbstractSpinBox *>(widget->parentWidget()) ||
            qobject_cast<QComboBox *>(widget->parentWidget()))
            continue;
        // Scroll bars of a list are read as the list's.
        if (qobject_cast<QAbstractSlider *>(widget) && !widget->parentWidget()->isVisibleTo(window))
            continue;
        if (qobject_cast<QAbstractSlider *>(widget) &&
            widget->parentWidget()->parentWidget() &&
            qobject_cast<QAbstractScrollArea *>(widget->parentWidget()->parentWidget()))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                     widget->metaObject()->className());
    }
    return unnamed;
}

} // namespace

class AccessibilityTest : public MainFixture {
    Q_OBJECT

    QTemporaryDir m_tables; // the solver's tables, built once for the run

    std::unique_ptr<MainWindow> makeGame(int columns, int rows) {
        {
            auto stored = storedSettings();
            stored->setValue("NbPceX", columns);
            stored->setValue("NbPceY", rows);
        }
        auto main = makeWindow();
        main->solverAssistant()->setCacheFolder(m_tables.path());
        main->openNumberedTiles();
        main->activateWindow();
        main->boardView()->setFocus();
        return main;
    }

    static QString boardDescription(MainWindow &main) {
        return QAccessible::queryAccessibleInterface(main.boardView())
            ->text(QAccessible::Description);
    }

private slots:
    // Events reach a handler only while accessibility is active, as when a screen reader
    // listens; the offscreen platform has no reader, so the test plays it.
    void initTestCase() {
        QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
        QAccessible::installUpdateHandler(hear);
    }
    void init() {
        setUp();
        heard().clear();
    }
    void cleanup() {
        tearDown();
        heard().clear();
    }

    // --- The board as a table ---

    // Five columns and three rows: the table has the board's shape, its cells in row-major
    // order, each knowing its row and column, named by the number on its piece.
    void boardIsATableOfNamedCells() {
        ShownBoard shown(5, 3);
        QAccessibleInterface *table = shown.table();
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QVERIFY(table->tableInterface());
        QCOMPARE(table->tableInterface()->rowCount(), 3);
        QCOMPARE(table->tableInterface()->columnCount(), 5);
        QCOMPARE(table->childCount(), 15);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Numbered tiles"));
        for (int i = 0; i < 15; ++i) {
            QAccessibleInterface *cell = table->child(i);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->parent(), table);
            QCOMPARE(table->indexOfChild(cell), i);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), i / 5);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), i % 5);
            QCOMPARE(table->tableInterface()->cellAt(i / 5, i % 5), cell);
            QCOMPARE(cell->text(QAccessible::Name),
                     i == 14 ? QStringLiteral("empty") : QString::number(i + 1));
            // The empty cell tells the last turn after whether it is home.
            QVERIFY2(cell->text(QAccessible::Description) == QStringLiteral("home") ||
                         (i == 14 && cell->text(QAccessible::Description).startsWith("home. ")),
                     qPrintable(cell->text(QAccessible::Description)));
            // The screen reader's pointer finds each cell where it is drawn.
            const QRect where = cell->rect();
            QCOMPARE(table->childAt(where.center().x(), where.center().y()), cell);
        }
        QVERIFY(!table->child(15));
        QVERIFY(!table->tableInterface()->cellAt(3, 0));
        QVERIFY(!table->tableInterface()->cellAt(0, 5));
        QTRY_VERIFY(shown.table()->text(QAccessible::Description).contains("5 by 3 grid"));
    }

    // The cells are the places of the board: their names follow the pieces through a deal and
    // the slides after it, and say whether the piece is home.
    void cellNamesFollowScrambleAndMoves() {
        ShownBoard shown(5, 3);
        shown.board.setSeedSource([] { return 2024u; });
        shown.board.scramble();
        QAccessibleInterface *table = shown.table();
        QCOMPARE(readBoard(table), numbersOn(shown.board));
        QVERIFY(readBoard(table) != QStringLiteral(
                                        "1 2 3 4 5 / 6 7 8 9 10 / 11 12 13 14 empty"));
        const Cell blank = shown.board.position(shown.board.blankHome());
        // The whole row, then the whole column: several pieces slide at once.
        for (const Cell click : {Cell{(blank.x + 3) % 5, blank.y}, Cell{(blank.x + 3) % 5,
                                                                         (blank.y + 2) % 3}}) {
            QVERIFY(shown.board.slide(click));
            QCOMPARE(readBoard(table), numbersOn(shown.board));
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool home = shown.board.rules().pieceAt({x, y}) == Cell{x, y};
                QVERIFY(table->tableInterface()->cellAt(y, x)->text(QAccessible::Description)
                            .startsWith(home ? QStringLiteral("home") : QStringLiteral("not home")));
            }
    }

    // A picture's pieces are named by where they belong.
    void pictureCellsNamedByTheirHome() {
        Board board;
        board.loadFromImage(noisePicture(100, 60), 5, 3);
        board.reset();
        BoardView view(&board);
        QVERIFY(board.slide({3, 2}));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Picture"));
        QCOMPARE(table->child(14)->text(QAccessible::Name),
                 QStringLiteral("piece from row 3, column 4"));
        QCOMPARE(table->child(14)->text(QAccessible::Description), QStringLiteral("not home"));
        QCOMPARE(table->child(13)->text(QAccessible::Name), QStringLiteral("empty"));
        QCOMPARE(table->child(0)->text(QAccessible::Name),
                 QStringLiteral("piece from row 1, column 1"));
    }

    // Another grid is another table: cells of the old one beyond the new grid read nothing.
    void newGridIsANewTable() {
        ShownBoard shown(5, 3);
        QAccessibleInterface *table = shown.table();
        QAccessibleInterface *last = table->child(14);
        QVERIFY(last->isValid());
        shown.board.loadNumbered(3, 3);
        shown.board.reset();
        QTRY_VERIFY(!heardOf(QAccessible::TableModelChanged).isEmpty());
        QCOMPARE(table->tableInterface()->rowCount(), 3);
        QCOMPARE(table->tableInterface()->columnCount(), 3);
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 5 6 / 7 8 empty"));
        shown.board.unload();
        QCOMPARE(table->childCount(), 0);
        QVERIFY(!table->child(0));
    }

    // Pressing a cell is a click on its piece.
    void pressingACellClicksItsPiece() {
        ShownBoard shown(5, 3);
        QSignalSpy clicked(&shown.view, &BoardView::clicked);
        QAccessibleInterface *cell = shown.table()->child(13);
        QVERIFY(cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().value<Cell>(), (Cell{3, 2}));
    }

    // --- What a move tells ---

    void slideTellsWhatMoved_data() {
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QList<int>>("renamed"); // the cells whose names change, row-major
        QTest::addRow("one piece right") << QPoint(3, 2) << "14 moved right." << QList<int>{13, 14};
        QTest::addRow("one piece down") << QPoint(4, 1) << "10 moved down." << QList<int>{9, 14};
        QTest::addRow("a row of pieces")
            << QPoint(1, 2) << "12, 13 and 14 moved right." << QList<int>{11, 12, 13, 14};
        QTest::addRow("a column of pieces")
            << QPoint(4, 0) << "5 and 10 moved down." << QList<int>{4, 9, 14};
    }

    // One slide: the cells whose names changed, and those alone, say so; the blank's new cell
    // takes the focus; the table's description says what moved.
    void slideTellsWhatMoved() {
        QFETCH(QPoint, click);
        QFETCH(QString, told);
        QFETCH(QList<int>, renamed);
        ShownBoard shown(5, 3);
        QTRY_VERIFY(shown.view.hasFocus());
        QTest::qWait(0);
        heard().clear();

        QVERIFY(shown.board.slide(toCell(click)));
        QAccessibleInterface *table = shown.table();
        QTRY_VERIFY(!heardOf(QAccessible::DescriptionChanged).isEmpty());
        QCoreApplication::processEvents();

        QList<int> names;
        for (const Heard &h : heardOf(QAccessible::NameChanged)) {
            names << h.child;
            QCOMPARE(h.name, table->child(h.child)->text(QAccessible::Name));
        }
        std::sort(names.begin(), names.end());
        QCOMPARE(names, renamed);

        const QList<Heard> focus = heardOf(QAccessible::Focus);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().child, click.y() * 5 + click.x());
        QCOMPARE(focus.first().name, QStringLiteral("empty"));
        QVERIFY(table->child(focus.first().child)->state().focused);
        QCOMPARE(table->focusChild(), table->child(focus.first().child));

        const QList<Heard> tableTold = [] {
            QList<Heard> found;
            for (const Heard &h : heardOf(QAccessible::DescriptionChanged))
                if (h.child < 0)
                    found << h;
            return found;
        }();
        QCOMPARE(tableTold.size(), 1);
        QVERIFY2(tableTold.first().description.startsWith(told),
                 qPrintable(tableTold.first().description));
        // The empty cell tells the move too, and takes the focus last, so what the reader reads
        // on it is current.
        QCOMPARE(heard().last().type, QAccessible::Focus);
        const QString onBlank = table->child(focus.first().child)->text(QAccessible::Description);
        QVERIFY2(onBlank.startsWith(QStringLiteral("not home. ") + told), qPrintable(onBlank));
    }

    // The keyboard's focus coming to the board goes on to the blank's cell.
    void focusGoesToTheBlanksCell() {
        QWidget host;
        auto *edit = new QLineEdit(&host);
        Board board;
        board.loadNumbered(5, 3);
        board.reset();
        auto *view = new BoardView(&board, &host);
        view->move(0, 30);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::qWait(0);
        heard().clear();
        view->setFocus();
        QTRY_VERIFY(!heardOf(QAccessible::Focus).isEmpty() &&
                    heardOf(QAccessible::Focus).last().child >= 0);
        // The cell's focus comes after the view's own, so the reader stays on the cell.
        QCOMPARE(heardOf(QAccessible::Focus).last().child, 14);
        QCOMPARE(heardOf(QAccessible::Focus).last().name, QStringLiteral("empty"));
    }

    // --- The game, told on the board ---

    // A 3 x 3 game followed by ear: its name, every move with the count, undo and redo, the
    // hint naming its piece, and the win.
    void gameIsToldMoveByMove() {
        auto main = makeGame(3, 3);
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(main->boardView());
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Numbered tiles"));
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 5 6 / 7 8 empty"));
        startFromHome(*main);
        QTRY_VERIFY(boardDescription(*main).contains("Scrambled, a new game. 0 moves."));

        click(*main, 1, 2); // 8 goes right
        QTRY_COMPARE(boardDescription(*main), QStringLiteral("8 moved right. 1 move. 3 by 3 grid."));
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 5 6 / 7 empty 8"));
        click(*main, 1, 1); // 5 goes down
        QTRY_COMPARE(boardDescription(*main), QStringLiteral("5 moved down. 2 moves. 3 by 3 grid."));
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 empty 6 / 7 5 8"));
        main->undoMoveAction->trigger();
        QTRY_COMPARE(boardDescription(*main), QStringLiteral("5 moved up. 3 moves. 3 by 3 grid."));
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 5 6 / 7 empty 8"));
        main->redoMoveAction->trigger();
        QTRY_COMPARE(boardDescription(*main), QStringLiteral("5 moved down. 4 moves. 3 by 3 grid."));
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 empty 6 / 7 5 8"));

        heard().clear();
        main->hintAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(boardDescription(*main).startsWith("Hint: move 5. 4 moves."), 120000);
        QVERIFY(!heardOf(QAccessible::DescriptionChanged).isEmpty());

        acceptNewBestThenCloseScores(); // the first score of this puzzle
        click(*main, 1, 1); // 5 goes up
        click(*main, 1, 2); // 8 goes left: home
        QTRY_VERIFY(boardDescription(*main).startsWith("8 moved left. Solved in 6 moves!"));
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 5 6 / 7 8 empty"));
    }

    // The turns that are no move of the player's are told too.
    void gameTurnsAreTold() {
        auto main = makeGame(3, 3);
        startFromHome(*main);
        click(*main, 1, 2);
        QTRY_VERIFY(boardDescription(*main).contains("1 move."));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(main->boardView());
        const QString before = readBoard(table);
        heard().clear();
        main->pauseAction->trigger();
        QTRY_VERIFY(boardDescription(*main).startsWith("Paused, the board is hidden. 1 move."));
        // The covered board is not read either, and the reader hears that it changed.
        QCOMPARE(readBoard(table), QStringLiteral("hidden hidden hidden / hidden hidden hidden / "
                                                  "hidden hidden hidden"));
        QCOMPARE(heardOf(QAccessible::NameChanged).size(), 9);
        main->pauseAction->trigger();
        QTRY_VERIFY(boardDescription(*main).startsWith("Playing on. 1 move."));
        QCOMPARE(readBoard(table), before);
        main->newGameAction->trigger();
        QTRY_VERIFY(boardDescription(*main).startsWith("Every piece home, no game. 0 moves."));
        main->board()->setSeedSource([] { return 7u; });
        main->scrambleAction->trigger();
        QTRY_VERIFY(boardDescription(*main).startsWith("Scrambled, a new game. 0 moves."));
        QCOMPARE(readBoard(table), numbersOn(*main->board()));
    }

    // The computer's way home is told slide by slide, and its end.
    void wayHomeIsTold() {
        auto main = makeGame(3, 3);
        startFromHome(*main);
        click(*main, 1, 2);
        click(*main, 0, 2);
        main->session()->setReplayInterval(20);
        main->session()->startReplay({7, 8});
        QTRY_VERIFY(boardDescription(*main).startsWith("The computer plays the way home."));
        QTRY_VERIFY(boardDescription(*main).contains("The computer has brought every piece home"));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(main->boardView());
        QCOMPARE(readBoard(table), QStringLiteral("1 2 3 / 4 5 6 / 7 8 empty"));
    }

    // The puzzle's name is the table's.
    void tableIsNamedAfterThePuzzle() {
        PuzzleKey key{};
        copyPadded(QStringLiteral("/pictures/Lighthouse.jpg"), key.puzzleName,
                   int(sizeof(key.puzzleName)) - 1);
        QCOMPARE(BoardNarration::puzzleTitle(key), QStringLiteral("Lighthouse.jpg"));
        copyPadded(QStringLiteral("#Numeric"), key.puzzleName, int(sizeof(key.puzzleName)) - 1);
        QCOMPARE(BoardNarration::puzzleTitle(key), QStringLiteral("Numbered tiles"));
    }

    // --- Every window's inputs named ---

    void everyInputIsNamed() {
        auto main = makeGame(3, 3);
        const SecondaryWindows &w = main->secondaryWindows();
        QList<QWidget *> windows{main.get(), w.thumbnail, w.gridSize, w.solved,
                                 w.about,    w.bestScores, w.newBest};
        PictureDialog pictures(main.get(), programDir());
        windows << &pictures;
        HelpWindow help(programDir(), main.get());
        windows << &help;
        for (QWidget *window : windows) {
            const QStringList unnamed = unnamedInputs(window);
            QVERIFY2(unnamed.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") +
                                                   unnamed.join(QStringLiteral(", "))));
        }
        // The best scores are read line by line under the headers of their columns.
        for (auto *list : w.bestScores->findChildren<QTreeWidget *>()) {
            QAccessibleTableInterface *table =
                QAccessible::queryAccessibleInterface(list)->tableInterface();
            QVERIFY(table);
            QCOMPARE(table->columnCount(), 4);
            for (int column = 0; column < 4; ++column)
                QVERIFY2(!table->columnDescription(column).isEmpty(),
                         qPrintable(list->objectName()));
        }
        // The thumbnail is read as the picture it shows.
        QAccessibleInterface *picture =
            QAccessible::queryAccessibleInterface(const_cast<FittedImage *>(w.thumbnail->image()));
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QVERIFY(!picture->text(QAccessible::Name).isEmpty());
        QAccessibleInterface *thumbnail = QAccessible::queryAccessibleInterface(w.thumbnail);
        QCOMPARE(thumbnail->role(), QAccessible::Window);
        QCOMPARE(thumbnail->text(QAccessible::Name), QStringLiteral("Thumbnail"));
        // Each spin box of the grid size is named by its label, access key and all.
        for (const char *spin : {"columnsSpin", "rowsSpin"}) {
            QWidget *box = w.gridSize->findChild<QWidget *>(spin);
            const QString name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
            QVERIFY2(name == QStringLiteral("Width") || name == QStringLiteral("Height"),
                     qPrintable(name));
        }
    }
};

TW_MAIN_WINDOW_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
