// The board: cutting a picture into pieces, the face of each piece, the numbered grid, the
// blank's colour, refused pictures, the slides, the scramble and undo. What the board holds is
// also read back from a plain view's pixels, so a piece that is right in the board but painted
// from the wrong place still fails.
#include "BoardTestUtil.h"
#include "PictureLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Where a refused picture comes from.
enum class Source { Image, File, Numbered };

} // namespace

Q_DECLARE_METATYPE(Source)

class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadCutsPictureIntoPieces();
    void faceIsCutRectangleWithRaisedEdge_data();
    void faceIsCutRectangleWithRaisedEdge();
    void raisedEdgeOnWhite_data();
    void raisedEdgeOnWhite();
    void lightenDarken_data();
    void lightenDarken();
    void numberedGrid();
    void blankColourBeforeLoadWaitsForIt();
    void rebuildFromOwnPicture();
    void refusedPictureChangesNothing_data();
    void refusedPictureChangesNothing();
    void slideByClicks_data();
    void slideByClicks();
    void scrambleReseedsFromSource();
    void undoTakesBackEachMove_data();
    void undoTakesBackEachMove();
    void undoTakesBackKeptMovesOnly();
    void redoMakesTakenBackMovesAgain();
    void restoreTakesOnlyAPlayableGame_data();
    void restoreTakesOnlyAPlayableGame();

private:
    std::unique_ptr<Board> m_board;
    std::unique_ptr<BoardView> m_view;
};

void TestBoard::init() {
    m_board = std::make_unique<Board>();
    m_board->setSeedSource([] { return 12345u; });
    m_view = std::make_unique<BoardView>(m_board.get());
}

void TestBoard::cleanup() {
    m_view.reset();
    m_board.reset();
}

void TestBoard::loadCutsPictureIntoPieces() {
    Board &board = *m_board;
    board.loadFromImage(noisePicture(401, 300), 4, 4);
    QVERIFY(board.isLoaded());
    QCOMPARE(board.pieceWidth(), 100);
    QCOMPARE(board.pieceHeight(), 75);
    QCOMPARE(board.pixelSize(), QSize(400, 300));
    QCOMPARE(m_view->size(), QSize(400, 300));
    QCOMPARE(board.picture().size(), QSize(401, 300));
    QVERIFY(!board.isSolved());
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            QCOMPARE(board.position({x, y}), SlideRules::unplaced);
    QVERIFY(showsNoPiece(*m_view));

    board.reset();
    QVERIFY(board.isSolved());
    QCOMPARE(boardText(board), home4x4);
    // The faces recognised on screen are cut from the first 400 columns only.
    QCOMPARE(shownImage(*m_view).size(), QSize(400, 300));
    QCOMPARE(shownBoard(*m_view), home4x4);
}

void TestBoard::faceIsCutRectangleWithRaisedEdge_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("401 x 300 in 4 x 4") << 401 << 300 << 4 << 4;
    QTest::newRow("uneven 97 x 61 in 5 x 3") << 97 << 61 << 5 << 3;
    QTest::newRow("pieces one pixel high") << 30 << 3 << 3 << 3;
    QTest::newRow("pieces two pixels wide") << 6 << 30 << 3 << 3;
    QTest::newRow("pieces of one pixel") << 4 << 4 << 4 << 4;
}

// Every picture piece, as its own face and where the view paints it, at home and scrambled.
void TestBoard::faceIsCutRectangleWithRaisedEdge() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, columns);
    QFETCH(int, rows);
    Board &board = *m_board;
    const QImage picture = noisePicture(width, height, width * height);
    board.loadFromImage(picture, columns, rows);
    const int w = width / columns, h = height / rows;
    const Cell blank = board.blankHome();
    for (const bool scrambled : {false, true}) {
        if (scrambled)
            board.scramble();
        else
            board.reset();
        const QImage shown = shownImage(*m_view);
        QCOMPARE(shown.size(), QSize(columns * w, rows * h));
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) {
                const Cell at = board.position({x, y});
                const QByteArray where = QStringLiteral("piece %1,%2 on %3,%4")
                                             .arg(x)
                                             .arg(y)
                                             .arg(at.x)
                                             .arg(at.y)
                                             .toLatin1();
                const QImage onScreen = shown.copy(at.x * w, at.y * h, w, h);
                if (Cell{x, y} == blank) {
                    QVERIFY2(allOneColour(onScreen, board.blankColour()), where);
                    continue;
                }
                const QImage expected = expectedFace(picture, {x, y}, w, h);
                QVERIFY2(board.pieceFace({x, y}) == expected, where);
                // The same edge raised in place, as faces drawn at other sizes get it.
                QImage raised = picture.copy(x * w, y * h, w, h);
                Board::raiseEdges(raised, raised.rect());
                QVERIFY2(raised == expected, where);
                QVERIFY2(onScreen == expected, where);
            }
    }
}

void TestBoard::raisedEdgeOnWhite_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("grey");
    QTest::newRow("interior") << QPoint(50, 30) << 255;
    QTest::newRow("top row") << QPoint(50, 0) << 255;
    QTest::newRow("left column") << QPoint(0, 30) << 255;
    QTest::newRow("top-left corner") << QPoint(0, 0) << 255;
    QTest::newRow("bottom row") << QPoint(50, 74) << 205;
    QTest::newRow("right column") << QPoint(99, 30) << 205;
    QTest::newRow("top-right corner") << QPoint(99, 0) << 205;
    QTest::newRow("bottom-left corner") << QPoint(0, 74) << 205;
    QTest::newRow("bottom-right corner") << QPoint(99, 74) << 155;
}

void TestBoard::raisedEdgeOnWhite() {
    QFETCH(QPoint, pixel);
    QFETCH(int, grey);
    m_board->loadFromImage(plain(400, 300, qRgb(255, 255, 255)), 4, 4);
    m_board->reset();
    const QImage face = m_board->pieceFace({1, 2});
    QCOMPARE(face.size(), QSize(100, 75));
    QCOMPARE(face.pixel(pixel) & 0xFFFFFF, qRgb(grey, grey, grey) & 0xFFFFFF);
    const QPoint onScreen = m_view->cellRect({1, 2}).topLeft() + pixel;
    QCOMPARE(shownImage(*m_view).pixel(onScreen) & 0xFFFFFF, qRgb(grey, grey, grey) & 0xFFFFFF);
}

void TestBoard::lightenDarken_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<uint>("lightened");
    QTest::addColumn<uint>("darkened");
    QTest::newRow("red 48, green 32, blue 16")
        << uint(qRgb(48, 32, 16)) << uint(qRgb(98, 82, 66)) << uint(qRgb(0, 0, 0));
    QTest::newRow("grey 200") << uint(qRgb(200, 200, 200)) << uint(qRgb(250, 250, 250))
                              << uint(qRgb(150, 150, 150));
    QTest::newRow("white") << uint(qRgb(255, 255, 255)) << uint(qRgb(255, 255, 255))
                           << uint(qRgb(205, 205, 205));
    QTest::newRow("black") << uint(qRgb(0, 0, 0)) << uint(qRgb(50, 50, 50)) << uint(qRgb(0, 0, 0));
    QTest::newRow("channels apart")
        << uint(qRgb(50, 255, 0)) << uint(qRgb(100, 255, 50)) << uint(qRgb(0, 205, 0));
    QTest::newRow("alpha dropped")
        << uint(qRgba(128, 128, 128, 0)) << uint(qRgb(178, 178, 178)) << uint(qRgb(78, 78, 78));
}

void TestBoard::lightenDarken() {
    QFETCH(uint, colour);
    QFETCH(uint, lightened);
    QFETCH(uint, darkened);
    QCOMPARE(uint(Board::lighten(colour)), lightened);
    QCOMPARE(uint(Board::darken(colour)), darkened);
}

void TestBoard::numberedGrid() {
    Board &board = *m_board;
    board.setBlankColour(qRgb(0, 255, 0));
    board.loadNumbered(4, 4);
    board.reset();
    QCOMPARE(m_view->size(), QSize(200, 200));
    QCOMPARE(board.pieceWidth(), 50);
    QCOMPARE(board.pieceHeight(), 50);
    const QImage &picture = board.picture();
    QCOMPARE(picture.size(), QSize(200, 200));
    QCOMPARE(picture.pixel(2, 2), qRgb(255, 153, 153));
    QCOMPARE(picture.pixel(52, 2), qRgb(153, 153, 255));
    QCOMPARE(picture.pixel(2, 52), qRgb(153, 153, 255));
    QCOMPARE(picture.pixel(52, 52), qRgb(255, 153, 153));
    const QImage shown = shownImage(*m_view);
    QCOMPARE(shown.pixel(5, 5), qRgb(255, 153, 153));
    QCOMPARE(shown.pixel(55, 5), qRgb(153, 153, 255));

    // Each square carries its own number, dark on the square's colour, centred across.
    QList<QImage> marks;
    for (int n = 1; n <= 16; ++n) {
        const int x = (n - 1) % 4, y = (n - 1) / 4;
        const QImage square = picture.copy(x * 50, y * 50, 50, 50);
        QImage mark(50, 50, QImage::Format_Mono);
        mark.fill(0);
        int left = 50, right = -1;
        for (int py = 0; py < 50; ++py)
            for (int px = 0; px < 50; ++px)
                if (qGray(square.pixel(px, py)) < 100) {
                    mark.setPixel(px, py, 1);
                    left = std::min(left, px);
                    right = std::max(right, px);
                }
        QVERIFY2(right >= 0, qPrintable(QStringLiteral("no text in square %1").arg(n)));
        QVERIFY2(
            std::abs((left + right) - 49) <= 6,
            qPrintable(QStringLiteral("square %1 text from %2 to %3").arg(n).arg(left).arg(right)));
        QVERIFY2(!marks.contains(mark), qPrintable(QStringLiteral("square %1 repeats").arg(n)));
        marks << mark;
        if (n < 16) {
            // The piece shows the same text within its raised edge, on its face and on screen.
            QCOMPARE(board.pieceFace({x, y}).copy(1, 1, 48, 48), square.copy(1, 1, 48, 48));
            QCOMPARE(shown.copy(x * 50 + 1, y * 50 + 1, 48, 48), square.copy(1, 1, 48, 48));
        }
    }
    QCOMPARE(board.position({3, 3}), (Cell{3, 3}));
    QVERIFY(allOneColour(shown.copy(150, 150, 50, 50), qRgb(0, 255, 0)));
    QCOMPARE(shownBoard(*m_view), home4x4);
}

// A colour chosen while no board is loaded is kept for the next one, and changes nothing yet.
void TestBoard::blankColourBeforeLoadWaitsForIt() {
    Board &board = *m_board;
    QCOMPARE(board.blankColour(), qRgb(255, 255, 255));
    QSignalSpy changed(&board, &Board::cellsChanged);
    board.setBlankColour(qRgb(0, 0, 255));
    QCOMPARE(board.blankColour(), qRgb(0, 0, 255));
    QCOMPARE(changed.size(), 0);
    QVERIFY(showsNoPiece(*m_view));

    board.loadFromImage(noisePicture(300, 300), 3, 3);
    board.reset();
    QVERIFY(allOneColour(shownImage(*m_view).copy(200, 200, 100, 100), qRgb(0, 0, 255)));
    QVERIFY(allOneColour(board.pieceFace(board.blankHome()), qRgb(0, 0, 255)));
    QCOMPARE(shownBoard(*m_view), "1 2 3 / 4 5 6 / 7 8 .");
}

void TestBoard::rebuildFromOwnPicture() {
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    const QImage before = board.picture().copy();
    board.unload();
    board.loadFromImage(board.picture(), 3, 5);
    board.reset();
    QCOMPARE(board.picture(), before);
    QCOMPARE(board.pieceWidth(), 66);
    QCOMPARE(board.pieceHeight(), 40);
    QCOMPARE(m_view->size(), QSize(198, 200));
    QCOMPARE(board.pieceFace({1, 2}), expectedFace(before, {1, 2}, 66, 40));
    QCOMPARE(shownBoard(*m_view), "1 2 3 / 4 5 6 / 7 8 9 / 10 11 12 / 13 14 .");

    // Straight from the loaded board, without unloading first.
    board.loadFromImage(board.picture(), 4, 4);
    board.reset();
    QCOMPARE(board.picture(), before);
    QCOMPARE(m_view->size(), QSize(200, 200));
    QCOMPARE(shownBoard(*m_view), home4x4);
}

void TestBoard::refusedPictureChangesNothing_data() {
    QTest::addColumn<Source>("source");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("fileBytes"); // the file is not written when empty
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    const QImage small = plain(3, 40, qRgb(1, 2, 3));
    QTest::newRow("no picture") << Source::Image << QImage() << QByteArray() << 3 << 3;
    QTest::newRow("narrower than the columns") << Source::Image << small << QByteArray() << 4 << 4;
    QTest::newRow("lower than the rows")
        << Source::Image << plain(40, 9, qRgb(1, 2, 3)) << QByteArray() << 3 << 10;
    QTest::newRow("missing file") << Source::File << QImage() << QByteArray() << 3 << 3;
    QTest::newRow("not a picture")
        << Source::File << QImage() << QByteArray("not a JPEG at all") << 3 << 3;
    QTest::newRow("numbers too wide to draw")
        << Source::Numbered << QImage() << QByteArray() << 20'000'000 << 1;
}

// Refused on an empty board and on a game in play: either stays exactly as it was, on screen too.
void TestBoard::refusedPictureChangesNothing() {
    QFETCH(Source, source);
    QFETCH(QImage, picture);
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fileName = folder.filePath(QStringLiteral("picture.jpg"));
    if (!fileBytes.isEmpty()) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileBytes);
    }
    Board &board = *m_board;
    auto load = [&] {
        switch (source) {
        case Source::Image:
            board.loadFromImage(picture, columns, rows);
            break;
        case Source::File:
            board.loadFromFile(fileName, columns, rows);
            break;
        case Source::Numbered:
            board.loadNumbered(columns, rows);
            break;
        }
    };

    for (const bool inPlay : {false, true}) {
        board.loadNumbered(3, 3);
        if (inPlay)
            board.scramble();
        else
            board.unload();
        const QImage kept = board.picture().copy();
        const QImage shown = shownImage(*m_view);
        const QString text = boardText(board);
        QSignalSpy layout(&board, &Board::layoutChanged);
        QSignalSpy changed(&board, &Board::cellsChanged);
        try {
            load();
            QFAIL("the picture was accepted");
        } catch (const PictureError &error) {
            QVERIFY(qstrlen(error.what()) > 0);
        }
        QCOMPARE(board.isLoaded(), inPlay);
        QCOMPARE(board.picture(), kept);
        QCOMPARE(board.columns(), inPlay ? 3 : 0);
        QCOMPARE(boardText(board), text);
        QCOMPARE(layout.size(), 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_view->size(), QSize(150, 150));
        QCOMPARE(shownImage(*m_view), shown);
        QCOMPARE(showsNoPiece(*m_view), !inPlay);
    }
}

void TestBoard::slideByClicks_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("moves");
    QTest::newRow("neighbour swaps")
        << home4x4 << QList<QPoint>{{2, 3}} << "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15" << 1;
    QTest::newRow("three in a row rightwards")
        << home4x4 << QList<QPoint>{{0, 3}} << "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15" << 1;
    QTest::newRow("three in a column downwards")
        << home4x4 << QList<QPoint>{{3, 0}} << "1 2 3 . / 5 6 7 4 / 9 10 11 8 / 13 14 15 12" << 1;
    QTest::newRow("two in a row leftwards")
        << middle4x4 << QList<QPoint>{{3, 1}} << "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12" << 1;
    QTest::newRow("two in a column upwards")
        << middle4x4 << QList<QPoint>{{1, 3}} << "1 2 3 4 / 5 10 6 7 / 9 14 11 8 / 13 . 15 12" << 1;
    QTest::newRow("one downwards from the top")
        << middle4x4 << QList<QPoint>{{1, 0}} << "1 . 3 4 / 5 2 6 7 / 9 10 11 8 / 13 14 15 12" << 1;
    QTest::newRow("all four directions") << home4x4 << QList<QPoint>{{0, 3}, {0, 0}, {3, 0}, {3, 3}}
                                         << "2 3 4 8 / 1 6 7 12 / 5 10 11 15 / 9 13 14 ." << 4;
    QTest::newRow("blank clicked") << middle4x4 << QList<QPoint>{{1, 1}} << middle4x4 << 0;
    QTest::newRow("off the blank's lines")
        << home4x4 << QList<QPoint>{{0, 0}, {2, 1}} << home4x4 << 0;
    QTest::newRow("diagonal neighbour")
        << middle4x4 << QList<QPoint>{{0, 0}, {2, 2}} << middle4x4 << 0;
    QTest::newRow("back and forth") << home4x4 << QList<QPoint>{{1, 3}, {3, 3}} << home4x4 << 2;
}

void TestBoard::slideByClicks() {
    QFETCH(QString, before);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QString, after);
    QFETCH(int, moves);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    QVERIFY(arrange(board, before));
    QCOMPARE(shownBoard(*m_view), before);
    // The view's clicks slide the board, as the game session does within a game.
    connect(m_view.get(), &BoardView::clicked, &board, [&board](Cell cell) { board.slide(cell); });
    QSignalSpy moved(&board, &Board::slid);
    for (const QPoint &cell : clicks)
        clickCell(*m_view, cell);
    QCOMPARE(moved.size(), moves);
    QCOMPARE(boardText(board), after);
    QCOMPARE(shownBoard(*m_view), after);
}

void TestBoard::scrambleReseedsFromSource() {
    Board &board = *m_board;
    board.loadNumbered(5, 4);
    board.scramble();
    const QString first = shownBoard(*m_view);
    QVERIFY(!first.contains('?'));
    QCOMPARE(boardText(board), first);
    QVERIFY(!board.isSolved());
    QVERIFY(board.rules().isSolvable());
    board.reset();
    board.scramble();
    QCOMPARE(shownBoard(*m_view), first);

    std::uint32_t seed = 1;
    board.setSeedSource([&seed] { return seed++; });
    board.scramble();
    const QString second = boardText(board);
    board.scramble();
    QVERIFY(boardText(board) != second);
    seed = 1;
    board.scramble();
    QCOMPARE(boardText(board), second);
}

void TestBoard::undoTakesBackEachMove_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::newRow("one neighbour") << home4x4 << QList<QPoint>{{2, 3}};
    QTest::newRow("a row of three, then a column") << home4x4 << QList<QPoint>{{0, 3}, {0, 0}};
    QTest::newRow("all four directions")
        << home4x4 << QList<QPoint>{{0, 3}, {0, 0}, {3, 0}, {3, 3}};
    QTest::newRow("from the middle round the top, some pieces slid twice")
        << middle4x4 << QList<QPoint>{{3, 1}, {3, 0}, {0, 0}, {0, 1}, {3, 1}};
}

// Each undo slides the last segment back: the arrangements come back in reverse order, down to
// the one the game started from, and then there is nothing left to take back.
void TestBoard::undoTakesBackEachMove() {
    QFETCH(QString, before);
    QFETCH(QList<QPoint>, clicks);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    QVERIFY(arrange(board, before));
    QStringList seen{before};
    for (const QPoint &cell : clicks) {
        QVERIFY(board.slide(toCell(cell)));
        seen << boardText(board);
    }

    QSignalSpy changed(&board, &Board::cellsChanged);
    for (qsizetype i = seen.size() - 2; i >= 0; --i) {
        QVERIFY(board.canUndo());
        QVERIFY(board.undo());
        QCOMPARE(boardText(board), seen[i]);
        QCOMPARE(shownBoard(*m_view), seen[i]);
    }
    QCOMPARE(changed.size(), clicks.size());
    // The clicks that drew the first arrangement from the home order are this game's moves too:
    // undo goes on through them to where the game began.
    for (int undone = 0; board.canUndo(); ++undone) {
        QVERIFY(undone < 100);
        QVERIFY(board.undo());
    }
    QCOMPARE(boardText(board), home4x4);
    QVERIFY(!board.undo());
    QCOMPARE(boardText(board), home4x4);
}

// The board keeps the moves it is told to keep, and forgets them at every new deal or board.
void TestBoard::undoTakesBackKeptMovesOnly() {
    Board &board = *m_board;
    QVERIFY(!board.canUndo()); // nothing loaded
    board.loadNumbered(4, 4);
    QVERIFY(!board.canUndo());
    QVERIFY(!board.slide({2, 3})); // nothing placed yet
    board.reset();
    QVERIFY(!board.canUndo());
    QVERIFY(!board.slide({3, 3})); // the blank itself
    QVERIFY(!board.slide({0, 0})); // neither in the blank's row nor in its column
    QVERIFY(!board.canUndo());

    // A move not kept (the computer's way home) never enters the history.
    QVERIFY(board.slide({3, 0}, Board::History::Skip));
    QVERIFY(!board.canUndo());
    QVERIFY(board.slide({3, 3}, Board::History::Skip));
    QVERIFY(board.slide({2, 3}));
    QVERIFY(board.canUndo());
    QVERIFY(board.undo());
    QCOMPARE(boardText(board), home4x4);
    QVERIFY(!board.canUndo());
    QVERIFY(!board.undo());

    board.scramble();
    QVERIFY(!board.canUndo());
    const QString dealt = boardText(board);
    const Cell blank = board.position(board.blankHome());
    QVERIFY(board.slide({blank.x == 0 ? 1 : blank.x - 1, blank.y}));
    QVERIFY(board.undo());
    QCOMPARE(boardText(board), dealt);
    QVERIFY(!board.canUndo());

    for (const auto &change : std::initializer_list<std::function<void()>>{
             [&] { board.reset(); }, [&] { board.scramble(); },
             [&] { board.loadNumbered(3, 3); },
             [&] { board.loadFromImage(noisePicture(40, 40), 4, 4); }, [&] { board.unload(); }}) {
        if (board.isLoaded()) {
            board.reset();
            QVERIFY(board.slide({0, board.rows() - 1}));
            QVERIFY(board.canUndo());
        }
        change();
        QVERIFY(!board.canUndo());
    }
}

// Undo and redo walk the same moves both ways; a move of the player's own forgets the redo.
void TestBoard::redoMakesTakenBackMovesAgain() {
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    board.reset();
    QVERIFY(!board.canRedo());
    QStringList seen{boardText(board)};
    for (const Cell cell : {Cell{0, 3}, Cell{0, 0}, Cell{3, 0}}) {
        QVERIFY(board.slide(cell));
        seen << boardText(board);
    }
    QVERIFY(board.undo());
    QVERIFY(board.undo());
    QCOMPARE(boardText(board), seen[1]);
    QVERIFY(board.canRedo());
    QVERIFY(board.redo());
    QCOMPARE(boardText(board), seen[2]);
    QVERIFY(board.redo());
    QCOMPARE(boardText(board), seen[3]);
    QVERIFY(!board.canRedo());
    QVERIFY(!board.redo());
    // Back and forth again, then a move of its own: what was taken back stays taken back.
    QVERIFY(board.undo());
    QVERIFY(board.canRedo());
    const Cell blank = board.position(board.blankHome());
    QVERIFY(board.slide({blank.x, blank.y == 0 ? 1 : 0}));
    QVERIFY(!board.canRedo());
    QVERIFY(board.undo());
    QVERIFY(board.undo());
    QVERIFY(board.undo());
    QCOMPARE(boardText(board), seen[0]);
    // A deal forgets both ways.
    QVERIFY(board.redo());
    board.scramble();
    QVERIFY(!board.canUndo());
    QVERIFY(!board.canRedo());
}

void TestBoard::restoreTakesOnlyAPlayableGame_data() {
    QTest::addColumn<QList<int>>("homeAt");
    QTest::addColumn<QList<QPoint>>("undo");
    QTest::addColumn<QList<QPoint>>("redo");
    QTest::addColumn<bool>("taken");
    const QList<int> home{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The piece left of the blank moved right: the blank on (1, 2), the piece 8 on (2, 2).
    const QList<int> oneMove{0, 1, 2, 3, 4, 5, 6, 8, 7};
    QTest::newRow("home") << home << QList<QPoint>{} << QList<QPoint>{} << true;
    QTest::newRow("one move with its undo") << oneMove << QList<QPoint>{{2, 2}} << QList<QPoint>{}
                                            << true;
    QTest::newRow("a move taken back, with its redo")
        << home << QList<QPoint>{} << QList<QPoint>{{1, 2}} << true;
    QTest::newRow("too few cells") << QList<int>{0, 1, 2, 3, 4, 5, 6, 8} << QList<QPoint>{}
                                   << QList<QPoint>{} << false;
    QTest::newRow("a piece twice") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 7} << QList<QPoint>{}
                                   << QList<QPoint>{} << false;
    QTest::newRow("a piece off the board") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}
                                           << QList<QPoint>{} << QList<QPoint>{} << false;
    QTest::newRow("two pieces swapped: no slides solve it")
        << QList<int>{1, 0, 2, 3, 4, 5, 6, 7, 8} << QList<QPoint>{} << QList<QPoint>{} << false;
    QTest::newRow("an undo off the blank's lines")
        << oneMove << QList<QPoint>{{0, 0}} << QList<QPoint>{} << false;
    QTest::newRow("an undo off the board") << oneMove << QList<QPoint>{{1, 5}} << QList<QPoint>{}
                                           << false;
    QTest::newRow("a redo on the blank itself")
        << home << QList<QPoint>{} << QList<QPoint>{{2, 2}} << false;
}

void TestBoard::restoreTakesOnlyAPlayableGame() {
    QFETCH(QList<int>, homeAt);
    QFETCH(QList<QPoint>, undo);
    QFETCH(QList<QPoint>, redo);
    QFETCH(bool, taken);
    Board &board = *m_board;
    auto cells = [](const QList<QPoint> &points) {
        std::vector<Cell> list;
        for (const QPoint &p : points)
            list.push_back(toCell(p));
        return list;
    };
    const std::vector<int> arrangement(homeAt.begin(), homeAt.end());
    QVERIFY(!board.restore(arrangement, cells(undo), cells(redo))); // nothing loaded
    board.loadNumbered(3, 3);
    board.scramble();
    const QString dealt = boardText(board);
    QCOMPARE(board.restore(arrangement, cells(undo), cells(redo)), taken);
    if (!taken) {
        QCOMPARE(boardText(board), dealt);
        QVERIFY(!board.canUndo());
        return;
    }
    QCOMPARE(board.canUndo(), !undo.isEmpty());
    QCOMPARE(board.canRedo(), !redo.isEmpty());
    // The restored histories work: back to home order either way.
    if (board.canUndo())
        QVERIFY(board.undo());
    if (board.canRedo()) {
        QVERIFY(board.redo());
        QVERIFY(board.undo());
    }
    QVERIFY(board.isSolved());
}

QTEST_MAIN(TestBoard)
#include "tst_board.moc"
