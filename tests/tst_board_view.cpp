// The board's view: what it paints and repaints, fit to window and other pixel densities, which
// cell a point hits, the mouse and the keys, the glide of a slide, and the host's handlers of the
// view's queued signals calling back into the board.
#include "BoardTestUtil.h"
#include "GameSession.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What a handler of the view's signals loads in place of the board.
enum class Rebuild { Numbered, Picture, Unload };

// The one view, remembering what it was asked to repaint.
class RecordingView : public BoardView {
public:
    using BoardView::BoardView;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override {
        painted += event->region();
        BoardView::paintEvent(event);
    }
};

// A key pressed on the view as the keyboard sends it; whether the view took it.
bool pressKey(BoardView &view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&view, &press);
    const bool taken = press.isAccepted();
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&view, &release);
    return taken;
}

// One input of a player: a click on a cell, or a key.
struct Input {
    QPoint cell; // clicked when key is 0
    int key = 0;
};

void play(BoardView &view, const Input &input) {
    if (input.key)
        pressKey(view, input.key);
    else
        clickCell(view, input.cell);
}

// Pieces of one flat colour each, no two alike, every channel within 60..195 so the raised
// edge's +50 and -50 are never capped: a scaled face is then known exactly.
QRgb flatColour(int n) {
    return qRgb(60 + n * 37 % 136, 60 + n * 71 % 136, 60 + n * 13 % 136);
}

QImage flatPieces(int columns, int rows, QSize piece) {
    QImage image(columns * piece.width(), rows * piece.height(), QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            for (int py = 0; py < piece.height(); ++py)
                for (int px = 0; px < piece.width(); ++px)
                    image.setPixel(x * piece.width() + px, y * piece.height() + py,
                                   flatColour(y * columns + x));
    return image;
}

// What a view of flat pieces shows on each cell, at any scale: the one flat face whose colour
// fills the cell within a raised edge one pixel wide, or the blank's colour; '?' for anything
// else. Written as boardText() writes the board.
QString shownFlatBoard(BoardView &view) {
    const Board &board = *view.board();
    const QImage shown = shownImage(view);
    QStringList rows;
    for (int y = 0; y < board.rows(); ++y) {
        QStringList cells;
        for (int x = 0; x < board.columns(); ++x) {
            const QRect cell = view.cellRect({x, y});
            const QImage onScreen = shown.copy(cell);
            QStringList matches;
            if (allOneColour(onScreen, board.blankColour()))
                matches << QStringLiteral(".");
            for (int n = 0; n < board.columns() * board.rows(); ++n) {
                const QImage flat = plain(cell.width(), cell.height(), flatColour(n));
                if (onScreen == expectedFace(flat, {0, 0}, cell.width(), cell.height()))
                    matches << QString::number(n + 1);
            }
            cells << (matches.size() == 1 ? matches.first() : QStringLiteral("?"));
        }
        rows << cells.join(' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// The view painted into an image of the given pixel density, as a screen of that density shows
// it.
QImage renderedAt(BoardView &view, qreal ratio) {
    QImage image(qCeil(view.width() * ratio), qCeil(view.height() * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    view.render(&image);
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Rebuild)
Q_DECLARE_METATYPE(Input)

class TestBoardView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void blankColourRepaintsOnlyTheBlank_data();
    void blankColourRepaintsOnlyTheBlank();
    void unloadEmptiesView();
    void slideRepaintsOnlySlidCells_data();
    void slideRepaintsOnlySlidCells();
    void fitShowsWholeBoardAsLargeAsItFits_data();
    void fitShowsWholeBoardAsLargeAsItFits();
    void fittedNumbersDrawnAtTheirSize_data();
    void fittedNumbersDrawnAtTheirSize();
    void bigPhotoFittedFromItsReduction();
    void fitOffShowsPixelForPixelAgain();
    void fittedViewFollowsTheBoard();
    void fittedMarginsHitNothing_data();
    void fittedMarginsHitNothing();
    void numbersDrawnAtDeviceResolution_data();
    void numbersDrawnAtDeviceResolution();
    void pictureKeepsOnePicturePixelPerUnit();
    void clickMapsToPieceOnEachCell_data();
    void clickMapsToPieceOnEachCell();
    void pointsOffTheBoardHitNothing_data();
    void pointsOffTheBoardHitNothing();
    void clickWhileNotScrambledAsks();
    void onlyLeftPressAndReleaseOnOneCellCounts_data();
    void onlyLeftPressAndReleaseOnOneCellCounts();
    void pressHomeReleaseClicksNoOtherPiece();
    void coverHidesEveryPiece_data();
    void coverHidesEveryPiece();
    void askScrambleHandlerScrambles();
    void handlersMayRebuildBoard_data();
    void handlersMayRebuildBoard();
    void keysSlideBesideTheBlank_data();
    void keysSlideBesideTheBlank();
    void glideStartsWhereTheMoveBegan_data();
    void glideStartsWhereTheMoveBegan();
    void inputDuringGlideIsHandledAtOnce_data();
    void inputDuringGlideIsHandledAtOnce();
    void glideEndsWhenTheBoardChanges();
    void glideStaysWithinItsSegment_data();
    void glideStaysWithinItsSegment();

private:
    std::unique_ptr<Board> m_board;
    std::unique_ptr<RecordingView> m_view;
    std::unique_ptr<GameSession> m_session;
};

void TestBoardView::init() {
    m_board = std::make_unique<Board>();
    m_board->setSeedSource([] { return 12345u; });
    m_view = std::make_unique<RecordingView>(m_board.get());
    // The view's input goes to a game session, as in the main window.
    m_session = std::make_unique<GameSession>(m_board.get());
    connect(m_view.get(), &BoardView::clicked, m_session.get(), &GameSession::click);
    connect(m_view.get(), &BoardView::slideKeyPressed, m_session.get(), &GameSession::pressKey);
}

void TestBoardView::cleanup() {
    m_session.reset();
    m_view.reset();
    m_board.reset();
}

void TestBoardView::blankColourRepaintsOnlyTheBlank_data() {
    QTest::addColumn<QString>("arrangement");
    QTest::addColumn<QPoint>("blankAt");
    QTest::newRow("blank at home") << "1 2 3 / 4 5 6 / 7 8 ." << QPoint(2, 2);
    QTest::newRow("blank in the middle") << "1 2 3 / 4 . 5 / 7 8 6" << QPoint(1, 1);
    QTest::newRow("blank top-left") << ". 2 3 / 1 5 6 / 4 7 8" << QPoint(0, 0);
}

// Wherever the blank stands, a new colour shows on its cell only, and only that cell repaints.
void TestBoardView::blankColourRepaintsOnlyTheBlank() {
    QFETCH(QString, arrangement);
    QFETCH(QPoint, blankAt);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(300, 240), 3, 3);
    QVERIFY(arrange(board, arrangement));
    m_session->startGame(); // a game on the arranged board
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QCoreApplication::processEvents();
    const QImage before = shownImage(*m_view);
    QSignalSpy changed(&board, &Board::cellsChanged);
    m_view->painted = {};

    board.setBlankColour(qRgba(255, 128, 0, 0)); // the alpha is not the board's business
    QCOMPARE(board.blankColour(), qRgb(255, 128, 0));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toRect(), QRect(blankAt, QSize(1, 1)));
    const QRect blankCell = m_view->cellRect(toCell(blankAt));
    QTRY_VERIFY(!m_view->painted.isEmpty());
    QCOMPARE(m_view->painted.boundingRect(), blankCell);

    QCOMPARE(boardText(board), arrangement);
    const QImage after = shownImage(*m_view);
    QVERIFY(allOneColour(after.copy(blankCell), qRgb(255, 128, 0)));
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!blankCell.contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed").arg(x).arg(y)));
}

void TestBoardView::unloadEmptiesView() {
    Board &board = *m_board;
    board.loadNumbered(3, 4);
    board.scramble();
    QVERIFY(!shownBoard(*m_view).contains('?'));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QCoreApplication::processEvents();
    m_view->painted = {};
    board.unload();
    // The pieces leave the screen itself, not only a fresh grab of the view.
    QTRY_COMPARE(m_view->painted.boundingRect(), m_view->rect());
    QVERIFY(!board.isLoaded());
    QVERIFY(!board.isSolved());
    QVERIFY(showsNoPiece(*m_view));
    QCOMPARE(m_view->size(), QSize(150, 200)); // the play area does not jump

    // The host ignores New game and Scramble on an empty board; the board survives them too,
    // and a click on the empty view does nothing.
    board.reset();
    board.scramble();
    QVERIFY(!board.isLoaded());
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    QSignalSpy asked(m_session.get(), &GameSession::scrambleAsked);
    clickAt(*m_view, QPoint(75, 100));
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), 0);
    QCOMPARE(asked.size(), 0);
    QVERIFY(showsNoPiece(*m_view));
}

void TestBoardView::slideRepaintsOnlySlidCells_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QPoint>("clicked");
    QTest::addColumn<QRect>("cells");
    QTest::addColumn<bool>("animated");
    for (const bool animated : {false, true}) {
        const char *how = animated ? "gliding" : "at once";
        QTest::addRow("row of three, %s", how)
            << home4x4 << QPoint(0, 3) << QRect(0, 3, 4, 1) << animated;
        QTest::addRow("column of three, %s", how)
            << home4x4 << QPoint(3, 0) << QRect(3, 0, 1, 4) << animated;
        QTest::addRow("row leftwards, %s", how)
            << middle4x4 << QPoint(3, 1) << QRect(1, 1, 3, 1) << animated;
        QTest::addRow("column upwards, %s", how)
            << middle4x4 << QPoint(1, 3) << QRect(1, 1, 1, 3) << animated;
        QTest::addRow("one neighbour, %s", how)
            << middle4x4 << QPoint(1, 0) << QRect(1, 0, 1, 2) << animated;
    }
}

void TestBoardView::slideRepaintsOnlySlidCells() {
    QFETCH(QString, before);
    QFETCH(QPoint, clicked);
    QFETCH(QRect, cells);
    QFETCH(bool, animated);
    Board &board = *m_board;
    // Pieces wider than high, so a rectangle with its sides swapped shows.
    board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    QVERIFY(arrange(board, before));
    m_session->startGame(); // a game on the arranged board
    m_view->setAnimated(animated);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QCoreApplication::processEvents();
    QSignalSpy changed(&board, &Board::cellsChanged);
    m_view->painted = {};

    clickCell(*m_view, clicked);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toRect(), cells);
    QCOMPARE(m_view->isGliding(), animated);
    // Every frame of a glide repaints the segment and nothing else.
    QTRY_VERIFY(!m_view->isGliding() && !m_view->painted.isEmpty());
    QCOMPARE(m_view->painted.boundingRect(),
             QRect(cells.x() * 37, cells.y() * 23, cells.width() * 37, cells.height() * 23));
    QVERIFY(!shownBoard(*m_view).contains('?'));
}

void TestBoardView::fitShowsWholeBoardAsLargeAsItFits_data() {
    QTest::addColumn<QSize>("piece");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("1200 x 900 in the window's play area")
        << QSize(300, 225) << 4 << 4 << QSize(590, 420) << 420 / 900.0 << QSize(140, 105);
    QTest::newRow("tall picture, 3 x 4")
        << QSize(100, 300) << 3 << 4 << QSize(400, 300) << 0.25 << QSize(25, 75);
    QTest::newRow("uneven scale, 5 x 3")
        << QSize(97, 61) << 5 << 3 << QSize(301, 500) << 301 / 485.0 << QSize(60, 37);
    QTest::newRow("smaller than the area: scaled up")
        << QSize(50, 25) << 4 << 4 << QSize(400, 300) << 2.0 << QSize(100, 50);
    QTest::newRow("just as large as the area")
        << QSize(100, 75) << 4 << 4 << QSize(400, 300) << 1.0 << QSize(100, 75);
    QTest::newRow("a strip of an area")
        << QSize(300, 225) << 4 << 4 << QSize(590, 10) << 10 / 900.0 << QSize(3, 2);
    // Regression: maximised, a small board stayed at its own size in a corner of the window.
    QTest::newRow("uneven enlargement, 5 x 3")
        << QSize(37, 23) << 5 << 3 << QSize(600, 400) << 600 / 185.0 << QSize(120, 74);
    QTest::newRow("1200 x 900 in a maximised window")
        << QSize(300, 225) << 4 << 4 << QSize(1350, 680) << 680 / 900.0 << QSize(226, 170);
    QTest::newRow("small tall picture in a wide window")
        << QSize(20, 60) << 3 << 4 << QSize(1000, 480) << 2.0 << QSize(40, 120);
}

// Fitted, the whole board shows inside the view as large as it fits, larger or smaller than its
// pixels, its proportions kept, centred, each face with its raised edge one pixel wide, and the
// window's background around it; a click on a cell's centre moves the piece standing there.
void TestBoardView::fitShowsWholeBoardAsLargeAsItFits() {
    QFETCH(QSize, piece);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QSize, area);
    QFETCH(double, scale);
    QFETCH(QSize, cell);
    Board &board = *m_board;
    board.loadFromImage(flatPieces(columns, rows, piece), columns, rows);
    board.scramble();
    m_view->setFitToWindow(true);
    m_view->resize(area);
    QCOMPARE(m_view->size(), area); // the host sizes a fitted view, not the board
    QCOMPARE(m_view->scale(), scale);
    const QSize boardSize(columns * cell.width(), rows * cell.height());
    const QPoint origin((area.width() - boardSize.width()) / 2,
                        (area.height() - boardSize.height()) / 2);
    QVERIFY(m_view->rect().contains(QRect(origin, boardSize)));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            QCOMPARE(m_view->cellRect({x, y}),
                     QRect(origin + QPoint(x * cell.width(), y * cell.height()), cell));
    QCOMPARE(shownFlatBoard(*m_view), boardText(board));
    QImage around = shownImage(*m_view);
    const QColor window = m_view->palette().window().color();
    QPainter(&around).fillRect(QRect(origin, boardSize), window);
    QVERIFY(allOneColour(around, window.rgb()));

    // The click at the centre of the cell beside the blank moves the piece shown there.
    m_session->startGame();
    const Cell blank = board.position(board.blankHome());
    const Cell beside{blank.x > 0 ? blank.x - 1 : blank.x + 1, blank.y};
    const Cell moving = board.rules().pieceAt(beside).value();
    clickAt(*m_view, m_view->cellRect(beside).center());
    QCOMPARE(board.position(moving), blank);
    QCOMPARE(board.position(board.blankHome()), beside);
}

void TestBoardView::fittedNumbersDrawnAtTheirSize_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("cell"); // one square, in pixels
    // 7 x 4 squares of 50: 350 x 200.
    QTest::newRow("half") << QSize(175, 130) << 25;
    QTest::newRow("a little smaller") << QSize(300, 300) << 42;
    QTest::newRow("as large") << QSize(350, 200) << 50;
    QTest::newRow("a little larger") << QSize(500, 500) << 71;
    QTest::newRow("twice, by the height") << QSize(900, 400) << 100;
    // Regression: maximised at 1366 x 768, the board stayed 350 x 200.
    QTest::newRow("maximised on 1366 x 768") << QSize(1350, 676) << 169;
}

// The numbered tiles fitted to any area are drawn again at the size they show: the same squares,
// colours and digits as the board's own at 50 pixels, edges one pixel wide, centred; a click at a
// cell's centre slides the piece standing there, by keys too.
void TestBoardView::fittedNumbersDrawnAtTheirSize() {
    QFETCH(QSize, area);
    QFETCH(int, cell);
    if (m_view->devicePixelRatioF() != 1)
        QSKIP("whole pixels per unit only at a pixel density of 1");
    Board &board = *m_board;
    board.setBlankColour(qRgb(0, 255, 0));
    board.loadNumbered(7, 4);
    board.reset();
    m_view->setFitToWindow(true);
    m_view->resize(area);
    const QPoint origin((area.width() - 7 * cell) / 2, (area.height() - 4 * cell) / 2);
    const QImage shown = shownImage(*m_view);
    const QImage afresh = Board::numberedGrid(7, 4, QSize(cell, cell));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            const QByteArray where = QStringLiteral("square %1,%2").arg(x).arg(y).toLatin1();
            const QRect square(origin + QPoint(x * cell, y * cell), QSize(cell, cell));
            QVERIFY2(m_view->cellRect({x, y}) == square, where);
            if (Cell{x, y} == board.blankHome())
                QVERIFY2(allOneColour(shown.copy(square), qRgb(0, 255, 0)), where);
            else
                QVERIFY2(shown.copy(square) == expectedFace(afresh, {x, y}, cell, cell), where);
        }

    m_session->startGame();
    // A click on the centre of the cell above the blank, then of the one at its row's start.
    for (const Cell target : {Cell{6, 2}, Cell{0, 2}}) {
        const Cell piece = board.rules().pieceAt(target).value();
        const Cell blank = board.position(board.blankHome());
        clickAt(*m_view, m_view->cellRect(target).center());
        QCOMPARE(board.position(board.blankHome()), target);
        // Down into the blank's cell, or one cell along the row toward it.
        const Cell expected = target.x == blank.x ? blank : Cell{target.x + 1, target.y};
        QCOMPARE(board.position(piece), expected);
    }
    // The keys slide through the same scale: End takes the blank back to the row's end.
    QVERIFY(pressKey(*m_view, Qt::Key_End));
    QCOMPARE(board.position(board.blankHome()), (Cell{6, 2}));
}

// A photo larger than the screen is fitted from its pieces reduced once: a new size scales the
// reduction, and shows the same as a view that fits the photo for the first time.
void TestBoardView::bigPhotoFittedFromItsReduction() {
    Board &board = *m_board;
    board.loadFromImage(flatPieces(4, 3, QSize(1500, 1000)), 4, 3);
    board.scramble();
    m_view->setFitToWindow(true);
    for (const QSize area : {QSize(600, 300), QSize(900, 640), QSize(300, 300)}) {
        m_view->resize(area);
        QCOMPARE(shownFlatBoard(*m_view), boardText(board));
        BoardView fresh(&board);
        fresh.setFitToWindow(true);
        fresh.resize(area);
        QVERIFY(shownImage(fresh) == shownImage(*m_view));
    }
}

// Off again, the board shows pixel for pixel, as it did before the fit.
void TestBoardView::fitOffShowsPixelForPixelAgain() {
    Board &board = *m_board;
    board.loadFromImage(noisePicture(1200, 900, 7), 4, 4);
    board.scramble();
    const QImage before = shownImage(*m_view);
    QCOMPARE(before.size(), QSize(1200, 900));
    QVERIFY(!shownBoard(*m_view).contains('?'));

    m_view->setFitToWindow(true);
    m_view->resize(590, 420);
    QVERIFY(m_view->scale() < 1);
    QCOMPARE(shownImage(*m_view).size(), QSize(590, 420));

    m_view->setFitToWindow(false);
    QCOMPARE(m_view->size(), QSize(1200, 900));
    QCOMPARE(m_view->scale(), 1.0);
    QCOMPARE(m_view->cellRect({1, 2}), QRect(300, 450, 300, 225));
    QVERIFY(shownImage(*m_view) == before);
}

// The scaled faces are kept from one paint to the next; whatever the board changes shows at
// once, as a view painting them for the first time shows it.
void TestBoardView::fittedViewFollowsTheBoard() {
    Board &board = *m_board;
    m_view->setFitToWindow(true);
    m_view->resize(300, 300);
    auto asFreshView = [&] {
        BoardView fresh(&board);
        fresh.setFitToWindow(true);
        fresh.resize(m_view->size());
        return shownImage(fresh) == shownImage(*m_view);
    };
    board.loadFromImage(flatPieces(4, 4, QSize(200, 200)), 4, 4);
    board.reset();
    QCOMPARE(shownFlatBoard(*m_view), home4x4);
    m_session->startGame();
    QVERIFY(board.slide({0, 3}));
    QCOMPARE(shownFlatBoard(*m_view), "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15");
    board.setBlankColour(qRgb(0, 0, 0));
    QCOMPARE(shownFlatBoard(*m_view), "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15");

    // Another picture of the same size, on the same grid.
    board.loadFromImage(flatPieces(4, 4, QSize(200, 200)).mirrored(false, true), 4, 4);
    board.reset();
    QCOMPARE(shownFlatBoard(*m_view), "13 14 15 16 / 9 10 11 12 / 5 6 7 8 / 1 2 3 .");
    QVERIFY(asFreshView());
    // The same picture on another grid, then the numbers.
    const QImage picture = board.picture();
    board.loadFromImage(picture, 3, 5);
    board.scramble();
    QVERIFY(asFreshView());
    board.loadNumbered(4, 4);
    board.reset();
    QVERIFY(asFreshView());
    m_view->resize(170, 130);
    QVERIFY(asFreshView());
}

void TestBoardView::fittedMarginsHitNothing_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("cell"); // (-1, -1): none
    // 3 x 5 cells of 40 x 30 shown at two thirds: 26 x 20, from x 111 in a 300 x 100 view.
    QTest::newRow("left margin") << QPoint(110, 50) << QPoint(-1, -1);
    QTest::newRow("first column's first pixel") << QPoint(111, 50) << QPoint(0, 2);
    QTest::newRow("last column's last pixel") << QPoint(188, 50) << QPoint(2, 2);
    QTest::newRow("right margin") << QPoint(189, 50) << QPoint(-1, -1);
    QTest::newRow("bottom-right of the view") << QPoint(299, 99) << QPoint(-1, -1);
    QTest::newRow("bottom row") << QPoint(150, 99) << QPoint(1, 4);
    QTest::newRow("below the view") << QPoint(150, 100) << QPoint(-1, -1);
}

void TestBoardView::fittedMarginsHitNothing() {
    QFETCH(QPoint, point);
    QFETCH(QPoint, cell);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(121, 152), 3, 5);
    board.reset();
    m_session->startGame();
    m_view->setFitToWindow(true);
    m_view->resize(300, 100);
    QCOMPARE(m_view->cellAt(point), toCell(cell));
    if (cell.x() >= 0)
        return;
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    QSignalSpy asked(m_session.get(), &GameSession::scrambleAsked);
    clickAt(*m_view, point);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size() + asked.size(), 0);
    QCOMPARE(boardText(board), "1 2 3 / 4 5 6 / 7 8 9 / 10 11 12 / 13 14 .");
}

void TestBoardView::numbersDrawnAtDeviceResolution_data() {
    QTest::addColumn<double>("ratio"); // 0: the screen's own
    QTest::addColumn<QSize>("area");   // fitted into it; invalid: not fitted
    QTest::addColumn<int>("cell");     // one square, in device pixels
    QTest::newRow("screen") << 0.0 << QSize() << 0;
    QTest::newRow("2") << 2.0 << QSize() << 100;
    QTest::newRow("1.5") << 1.5 << QSize() << 75;
    QTest::newRow("2, fitted at three quarters") << 2.0 << QSize(150, 150) << 75;
    QTest::newRow("1, fitted at three fifths") << 1.0 << QSize(120, 120) << 30;
}

// On a screen of more pixels per unit, and scaled to fit, the numbers are drawn again at the size
// they show, on whole device pixels with an edge one device pixel wide: the digits stay sharp,
// never a bitmap stretched to size.
void TestBoardView::numbersDrawnAtDeviceResolution() {
    QFETCH(double, ratio);
    QFETCH(QSize, area);
    QFETCH(int, cell);
    Board &board = *m_board;
    board.setBlankColour(qRgb(0, 255, 0));
    board.loadNumbered(4, 4);
    board.reset();
    if (area.isValid()) {
        m_view->setFitToWindow(true);
        m_view->resize(area);
    }
    QImage shown;
    if (ratio == 0) {
        ratio = m_view->devicePixelRatioF();
        cell = qRound(50 * ratio);
        shown = m_view->grab().toImage();
    } else {
        shown = renderedAt(*m_view, ratio);
    }
    shown = shown.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(4 * cell, 4 * cell));

    // The board drawn afresh at the size it shows, each face raised by one device pixel.
    const QImage afresh = Board::numberedGrid(4, 4, QSize(cell, cell));
    QCOMPARE(afresh.size(), shown.size());
    QCOMPARE(afresh.pixel(cell / 10, cell / 10), qRgb(255, 153, 153));
    QCOMPARE(afresh.pixel(cell + cell / 10, cell / 10), qRgb(153, 153, 255));
    const QImage nearest =
        board.picture().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage smooth =
        board.picture().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const QByteArray where = QStringLiteral("square %1,%2").arg(x).arg(y).toLatin1();
            const QRect square(x * cell, y * cell, cell, cell);
            if (Cell{x, y} == board.blankHome()) {
                QVERIFY2(allOneColour(shown.copy(square), qRgb(0, 255, 0)), where);
                continue;
            }
            QVERIFY2(shown.copy(square) == expectedFace(afresh, {x, y}, cell, cell), where);
            if (ratio == 1 && !area.isValid())
                continue;
            // Inside the edge, the digit differs from the pixel-for-pixel one stretched to size.
            const QRect inside = square.adjusted(2, 2, -2, -2);
            int fromNearest = 0, fromSmooth = 0;
            for (int py = inside.top(); py <= inside.bottom(); ++py)
                for (int px = inside.left(); px <= inside.right(); ++px) {
                    fromNearest += shown.pixel(px, py) != nearest.pixel(px, py);
                    fromSmooth += shown.pixel(px, py) != smooth.pixel(px, py);
                }
            QVERIFY2(fromNearest > cell / 2, where);
            QVERIFY2(fromSmooth > cell / 2, where);
        }
}

// At a pixel density above 1 a picture still shows one picture pixel per unit of the view, each
// repeated over the screen's pixels, as long as it is not fitted.
void TestBoardView::pictureKeepsOnePicturePixelPerUnit() {
    Board &board = *m_board;
    const QImage picture = noisePicture(160, 120, 3);
    board.loadFromImage(picture, 4, 4);
    board.reset();
    QCOMPARE(m_view->size(), QSize(160, 120));
    QCOMPARE(m_view->scale(), 1.0);
    const QImage shown = renderedAt(*m_view, 2).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(320, 240));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            if (x % 40 == 0 || x % 40 == 39 || y % 30 == 0 || y % 30 == 29 || (x >= 120 && y >= 90))
                continue; // the raised edges and the blank
            for (const QPoint device : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y + 1)})
                QVERIFY2(shown.pixel(device) == picture.pixel(x, y),
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
}

void TestBoardView::clickMapsToPieceOnEachCell_data() {
    QTest::addColumn<QPointF>("spot"); // within the cell, from (0, 0) top-left to (1, 1)
    QTest::addColumn<bool>("fitted");
    for (const bool fitted : {false, true}) {
        const char *how = fitted ? ", fitted" : "";
        QTest::addRow("top-left corner%s", how) << QPointF(0, 0) << fitted;
        QTest::addRow("top-right corner%s", how) << QPointF(1, 0) << fitted;
        QTest::addRow("bottom-left corner%s", how) << QPointF(0, 1) << fitted;
        QTest::addRow("bottom-right corner%s", how) << QPointF(1, 1) << fitted;
        QTest::addRow("centre%s", how) << QPointF(0.5, 0.5) << fitted;
    }
}

// 3 columns and 5 rows of pieces 40 wide and 30 high, from a picture one pixel too wide and two
// too high: a click anywhere on a cell acts on the piece standing there and no other, pixel for
// pixel or fitted into a 100 x 100 view, where the cells show 26 x 20 from x 11.
void TestBoardView::clickMapsToPieceOnEachCell() {
    QFETCH(QPointF, spot);
    QFETCH(bool, fitted);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(121, 152), 3, 5);
    QCOMPARE(m_view->size(), QSize(120, 150));
    if (fitted) {
        m_view->setFitToWindow(true);
        m_view->resize(100, 100);
    }
    // At another pixel density (a run with QT_SCALE_FACTOR) the fitted cells are whole device
    // pixels, not whole units: only their centres are sure to be theirs.
    const bool onePixelPerUnit = m_view->devicePixelRatioF() == 1;
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            const QByteArray where = QStringLiteral("cell %1,%2").arg(x).arg(y).toLatin1();
            const QRect rect = m_view->cellRect({x, y});
            if (!fitted)
                QCOMPARE(rect, QRect(x * 40, y * 30, 40, 30));
            else if (onePixelPerUnit)
                QCOMPARE(rect, QRect(11 + x * 26, y * 20, 26, 20));
            const QPoint point = rect.topLeft() + QPoint(qRound(spot.x() * (rect.width() - 1)),
                                                         qRound(spot.y() * (rect.height() - 1)));
            QCOMPARE(m_view->cellAt(point), (Cell{x, y}));

            // Bring the blank into this cell's column (or row, on its own cell), so the click
            // must slide; what the rules do for this cell is what the click must do.
            board.reset();
            m_session->startGame();
            if (y != 4)
                board.slide({x, 4});
            else if (x == 2)
                board.slide({2, 0});
            SlideRules expected = board.rules();
            QVERIFY2(expected.slide(expected.pieceAt({x, y}).value()), where);
            const Cell piece = board.rules().pieceAt({x, y}).value();
            const int movesBefore = int(moved.size());

            clickAt(*m_view, point);
            QCoreApplication::processEvents();
            QVERIFY2(moved.size() == movesBefore + 1, where);
            QVERIFY2(arrangementOf(board.rules()) == arrangementOf(expected), where);
            QVERIFY2(board.position(board.blankHome()) == (Cell{x, y}), where);
            QVERIFY2(board.position(piece) != (Cell{x, y}), where);
            if (!fitted && onePixelPerUnit)
                QVERIFY2(!shownBoard(*m_view).contains('?'), where);
        }
}

void TestBoardView::pointsOffTheBoardHitNothing_data() {
    QTest::addColumn<QPoint>("point");
    QTest::newRow("left of the board") << QPoint(-1, 10);
    QTest::newRow("above the board") << QPoint(10, -1);
    QTest::newRow("the picture's uncut column") << QPoint(120, 10);
    QTest::newRow("the picture's uncut rows") << QPoint(10, 150);
    QTest::newRow("far below and right") << QPoint(500, 700);
}

void TestBoardView::pointsOffTheBoardHitNothing() {
    QFETCH(QPoint, point);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(121, 152), 3, 5);
    board.reset();
    m_session->startGame();
    QCOMPARE(m_view->cellAt(point), SlideRules::unplaced);
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    QSignalSpy asked(m_session.get(), &GameSession::scrambleAsked);
    clickAt(*m_view, point);
    m_session->boardReplaced();
    clickAt(*m_view, point);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), 0);
    QCOMPARE(asked.size(), 0);
    QCOMPARE(boardText(board), "1 2 3 / 4 5 6 / 7 8 9 / 10 11 12 / 13 14 .");
}

void TestBoardView::clickWhileNotScrambledAsks() {
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    QSignalSpy asked(m_session.get(), &GameSession::scrambleAsked);
    // Right after the load nothing stands on the board: the click finds no piece.
    clickCell(*m_view, QPoint(2, 3));
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 0);

    // However many clicks come before it is shown, there is one question.
    board.reset();
    for (const QPoint cell : {QPoint(2, 3), QPoint(3, 3), QPoint(0, 0)})
        clickCell(*m_view, cell);
    QCOMPARE(asked.size(), 0); // queued: nothing runs inside the mouse handler
    QTRY_COMPARE(asked.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(boardText(board), home4x4);
    QCOMPARE(shownBoard(*m_view), home4x4);
    QVERIFY(!m_session->isPlaying());
}

void TestBoardView::onlyLeftPressAndReleaseOnOneCellCounts_data() {
    QTest::addColumn<int>("pressButton"); // Qt::NoButton: no press at all
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<int>("releaseButton");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("moves");
    // The piece 12 on (3, 2), above the blank, spans 150..199 x 100..149.
    const int left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("left click") << left << QPoint(160, 110) << left << QPoint(190, 140) << 1;
    QTest::newRow("right click") << right << QPoint(160, 110) << right << QPoint(160, 110) << 0;
    QTest::newRow("left press, right release")
        << left << QPoint(160, 110) << right << QPoint(160, 110) << 0;
    QTest::newRow("right press, left release")
        << right << QPoint(160, 110) << left << QPoint(160, 110) << 0;
    QTest::newRow("released on the next cell")
        << left << QPoint(160, 110) << left << QPoint(160, 160) << 0;
    QTest::newRow("pressed on the next cell")
        << left << QPoint(110, 110) << left << QPoint(160, 110) << 0;
    QTest::newRow("released right of the view")
        << left << QPoint(160, 110) << left << QPoint(205, 110) << 0;
    QTest::newRow("released above the view")
        << left << QPoint(160, 10) << left << QPoint(160, -5) << 0;
    QTest::newRow("pressed outside the view")
        << left << QPoint(205, 110) << left << QPoint(160, 110) << 0;
    QTest::newRow("release without a press")
        << int(Qt::NoButton) << QPoint() << left << QPoint(160, 110) << 0;
}

void TestBoardView::onlyLeftPressAndReleaseOnOneCellCounts() {
    QFETCH(int, pressButton);
    QFETCH(QPoint, pressAt);
    QFETCH(int, releaseButton);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, moves);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    board.reset();
    m_session->startGame();
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    QSignalSpy asked(m_session.get(), &GameSession::scrambleAsked);
    if (pressButton != Qt::NoButton)
        QTest::mousePress(m_view.get(), Qt::MouseButton(pressButton), {}, pressAt);
    QTest::mouseRelease(m_view.get(), Qt::MouseButton(releaseButton), {}, releaseAt);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), moves);
    QCOMPARE(asked.size(), 0);
    QCOMPARE(boardText(board), moves ? "1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12" : home4x4);
}

// A press on a piece, Home, then the release: the pressed piece slid away with its row, and the
// piece that slid under the pointer was never pressed. A click is a press and a release on the
// same piece, not on the same cell.
void TestBoardView::pressHomeReleaseClicksNoOtherPiece() {
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    board.reset();
    m_session->startGame();
    QSignalSpy clicked(m_view.get(), &BoardView::clicked);
    const QPoint pointer = m_view->cellRect({2, 3}).center();
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, pointer);
    pressKey(*m_view, Qt::Key_Home);
    QCOMPARE(boardText(board), "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15");
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, pointer);
    QCOMPARE(clicked.size(), 0);
    QCOMPARE(m_session->moves(), 1);
    QCOMPARE(boardText(board), "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15");

    // The same piece pressed and released is a click, wherever it stands.
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, pointer);
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, pointer);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(m_session->moves(), 2);
}

void TestBoardView::coverHidesEveryPiece_data() {
    QTest::addColumn<bool>("fitted");
    QTest::newRow("pixel for pixel") << false;
    QTest::newRow("fitted") << true;
}

// A paused game shows a plain panel in the blank's colour and a line of text: no face, no edge,
// nothing to study. The numbered faces are red and blue, the panel white and its text black, so
// any coloured pixel is a piece showing through.
void TestBoardView::coverHidesEveryPiece() {
    QFETCH(bool, fitted);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    board.scramble();
    m_view->setFitToWindow(fitted);
    if (fitted)
        m_view->resize(130, 170);
    m_view->setCoverText(QStringLiteral("Paused: press P or click to play on"));
    const QImage shown = shownImage(*m_view);
    const QRect area = m_view->cellRect({0, 0}).united(m_view->cellRect({3, 3}));
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                QFAIL(qPrintable(QStringLiteral("a coloured pixel at %1,%2").arg(x).arg(y)));
            dark += qGray(pixel) < 128;
        }
    QVERIFY(dark > 0); // the line is there
    // Uncovered, it shows what a view that was never covered shows.
    m_view->setCoverText(QString());
    BoardView fresh(&board);
    fresh.setFitToWindow(fitted);
    fresh.resize(m_view->size());
    QCOMPARE(shownImage(*m_view), shownImage(fresh));
}

// The host answers a click on an idle board by scrambling from its handler.
void TestBoardView::askScrambleHandlerScrambles() {
    Board &board = *m_board;
    board.loadNumbered(3, 3);
    board.reset();
    connect(m_session.get(), &GameSession::scrambleAsked, m_session.get(), &GameSession::scramble);
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    clickCell(*m_view, QPoint(0, 0));
    QVERIFY(!m_session->isPlaying());
    QTRY_VERIFY(m_session->isPlaying());
    QVERIFY(!board.isSolved());
    QCOMPARE(moved.size(), 0);
    QVERIFY(!shownBoard(*m_view).contains('?'));

    // A neighbour of the blank now slides.
    const Cell b = board.position(board.blankHome());
    clickCell(*m_view, b.x > 0 ? QPoint(b.x - 1, b.y) : QPoint(b.x + 1, b.y));
    QTRY_COMPARE(moved.size(), 1);
    QCOMPARE(board.position(board.blankHome()), (Cell{b.x > 0 ? b.x - 1 : b.x + 1, b.y}));
}

void TestBoardView::handlersMayRebuildBoard_data() {
    QTest::addColumn<bool>("whenSolved");
    QTest::addColumn<Rebuild>("rebuild");
    for (const bool whenSolved : {true, false}) {
        const char *signal = whenSolved ? "solved" : "scrambleAsked";
        QTest::addRow("%s: numbers 3 x 3", signal) << whenSolved << Rebuild::Numbered;
        QTest::addRow("%s: picture 5 x 2", signal) << whenSolved << Rebuild::Picture;
        QTest::addRow("%s: unload", signal) << whenSolved << Rebuild::Unload;
    }
}

// A handler of the session's queued announcements may load another puzzle, or none, after the
// click that caused them.
void TestBoardView::handlersMayRebuildBoard() {
    QFETCH(bool, whenSolved);
    QFETCH(Rebuild, rebuild);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    board.reset();
    if (whenSolved) {
        m_session->startGame();
        QVERIFY(board.slide({3, 2})); // the click on (3, 3) brings it home
    }
    auto handler = [&board, rebuild] {
        switch (rebuild) {
        case Rebuild::Numbered:
            board.loadNumbered(3, 3);
            board.reset();
            break;
        case Rebuild::Picture:
            board.loadFromImage(noisePicture(5 * 31, 2 * 17), 5, 2);
            board.reset();
            break;
        case Rebuild::Unload:
            board.unload();
            break;
        }
    };
    QSignalSpy moved(m_session.get(), &GameSession::moved);
    QSignalSpy solved(m_session.get(), &GameSession::solved);
    QSignalSpy asked(m_session.get(), &GameSession::scrambleAsked);
    QSignalSpy &spy = whenSolved ? solved : asked;
    if (whenSolved)
        connect(m_session.get(), &GameSession::solved, &board, handler);
    else
        connect(m_session.get(), &GameSession::scrambleAsked, &board, handler);

    clickCell(*m_view, whenSolved ? QPoint(3, 3) : QPoint(3, 2));
    // Queued: the handler has not run when the click returns.
    QCOMPARE(spy.size(), 0);
    QCOMPARE(board.columns(), 4);
    QCoreApplication::processEvents();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(solved.size() + asked.size(), 1);

    switch (rebuild) {
    case Rebuild::Numbered:
        QCOMPARE(m_view->size(), QSize(150, 150));
        QCOMPARE(shownBoard(*m_view), "1 2 3 / 4 5 6 / 7 8 .");
        break;
    case Rebuild::Picture:
        QCOMPARE(m_view->size(), QSize(155, 34));
        QCOMPARE(shownBoard(*m_view), "1 2 3 4 5 / 6 7 8 9 .");
        break;
    case Rebuild::Unload:
        QVERIFY(!board.isLoaded());
        QVERIFY(showsNoPiece(*m_view));
        return;
    }
    // The view clicks on the new grid.
    disconnect(m_session.get(), nullptr, &board, nullptr);
    m_session->startGame();
    clickCell(*m_view, QPoint(0, board.rows() - 1));
    QTRY_COMPARE(moved.size(), whenSolved ? 2 : 1);
    QCOMPARE(board.position(board.blankHome()), (Cell{0, board.rows() - 1}));
}

void TestBoardView::keysSlideBesideTheBlank_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("inGame");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("taken"); // the view keeps the key from its parents
    const int none = Qt::NoModifier;
    // middle4x4 has its blank on (1, 1).
    const QString upInMiddle = "1 2 3 4 / 5 10 6 7 / 9 . 11 8 / 13 14 15 12";
    const QString downInMiddle = "1 . 3 4 / 5 2 6 7 / 9 10 11 8 / 13 14 15 12";
    const QString leftInMiddle = "1 2 3 4 / 5 6 . 7 / 9 10 11 8 / 13 14 15 12";
    const QString rightInMiddle = "1 2 3 4 / . 5 6 7 / 9 10 11 8 / 13 14 15 12";
    const QString rowStart = "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15";
    const QString columnTop = "1 2 3 . / 5 6 7 4 / 9 10 11 8 / 13 14 15 12";
    QTest::newRow("Up: the piece below moves up")
        << middle4x4 << true << int(Qt::Key_Up) << none << upInMiddle << 1 << 0 << true;
    QTest::newRow("W") << middle4x4 << true << int(Qt::Key_W) << none << upInMiddle << 1 << 0
                       << true;
    QTest::newRow("Down: the piece above moves down")
        << middle4x4 << true << int(Qt::Key_Down) << none << downInMiddle << 1 << 0 << true;
    QTest::newRow("S") << middle4x4 << true << int(Qt::Key_S) << none << downInMiddle << 1 << 0
                       << true;
    QTest::newRow("Left: the piece on the right moves left")
        << middle4x4 << true << int(Qt::Key_Left) << none << leftInMiddle << 1 << 0 << true;
    QTest::newRow("A") << middle4x4 << true << int(Qt::Key_A) << none << leftInMiddle << 1 << 0
                       << true;
    QTest::newRow("Right: the piece on the left moves right")
        << middle4x4 << true << int(Qt::Key_Right) << none << rightInMiddle << 1 << 0 << true;
    QTest::newRow("D") << middle4x4 << true << int(Qt::Key_D) << none << rightInMiddle << 1 << 0
                       << true;
    QTest::newRow("Shift+D as D") << middle4x4 << true << int(Qt::Key_D) << int(Qt::ShiftModifier)
                                  << rightInMiddle << 1 << 0 << true;
    QTest::newRow("Up of the number pad")
        << middle4x4 << true << int(Qt::Key_Up) << int(Qt::KeypadModifier) << upInMiddle << 1 << 0
        << true;
    QTest::newRow("Home: three pieces right, one move")
        << home4x4 << true << int(Qt::Key_Home) << none << rowStart << 1 << 0 << true;
    QTest::newRow("End: two pieces left, one move")
        << middle4x4 << true << int(Qt::Key_End) << none
        << "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12" << 1 << 0 << true;
    QTest::newRow("Page Up: three pieces down, one move")
        << home4x4 << true << int(Qt::Key_PageUp) << none << columnTop << 1 << 0 << true;
    QTest::newRow("Page Down: two pieces up, one move")
        << middle4x4 << true << int(Qt::Key_PageDown) << none
        << "1 2 3 4 / 5 10 6 7 / 9 14 11 8 / 13 . 15 12" << 1 << 0 << true;
    QTest::newRow("Up with the blank on the bottom row")
        << home4x4 << true << int(Qt::Key_Up) << none << home4x4 << 0 << 0 << true;
    QTest::newRow("Left with the blank on the right edge")
        << home4x4 << true << int(Qt::Key_Left) << none << home4x4 << 0 << 0 << true;
    QTest::newRow("End at the row's end")
        << home4x4 << true << int(Qt::Key_End) << none << home4x4 << 0 << 0 << true;
    QTest::newRow("Page Down at the column's bottom")
        << home4x4 << true << int(Qt::Key_PageDown) << none << home4x4 << 0 << 0 << true;
    QTest::newRow("Home at the row's start")
        << rowStart << true << int(Qt::Key_Home) << none << rowStart << 0 << 0 << true;
    QTest::newRow("Page Up at the column's top")
        << columnTop << true << int(Qt::Key_PageUp) << none << columnTop << 0 << 0 << true;
    QTest::newRow("Ctrl+Right belongs to the commands")
        << home4x4 << true << int(Qt::Key_Right) << int(Qt::ControlModifier) << home4x4 << 0 << 0
        << false;
    QTest::newRow("Alt+D belongs to the menus")
        << home4x4 << true << int(Qt::Key_D) << int(Qt::AltModifier) << home4x4 << 0 << 0 << false;
    QTest::newRow("X is no board key")
        << home4x4 << true << int(Qt::Key_X) << none << home4x4 << 0 << 0 << false;
    QTest::newRow("outside a game an arrow asks")
        << home4x4 << false << int(Qt::Key_Right) << none << home4x4 << 0 << 1 << true;
    QTest::newRow("outside a game a key with nothing to move asks too")
        << home4x4 << false << int(Qt::Key_Up) << none << home4x4 << 0 << 1 << true;
    QTest::newRow("outside a game Ctrl+Right asks nothing")
        << home4x4 << false << int(Qt::Key_Right) << int(Qt::ControlModifier) << home4x4 << 0 << 0
        << false;
}

void TestBoardView::keysSlideBesideTheBlank() {
    QFETCH(QString, before);
    QFETCH(bool, inGame);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(int, moves);
    QFETCH(int, asked);
    QFETCH(bool, taken);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    QVERIFY(arrange(board, before));
    m_session->startGame(); // a game on the arranged board
    if (inGame)
        m_session->startGame();
    else
        m_session->boardReplaced();
    QSignalSpy movedSpy(m_session.get(), &GameSession::moved);
    QSignalSpy askedSpy(m_session.get(), &GameSession::scrambleAsked);

    QCOMPARE(pressKey(*m_view, key, Qt::KeyboardModifiers(modifiers)), taken);
    // The move is made and counted at once; the question waits for the event loop, as a
    // click's does.
    QCOMPARE(boardText(board), after);
    QCOMPARE(movedSpy.size(), moves);
    QCOMPARE(askedSpy.size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(askedSpy.size(), asked);
    QCOMPARE(shownBoard(*m_view), after);
    QCOMPARE(m_session->isPlaying(), inGame);
}

void TestBoardView::glideStartsWhereTheMoveBegan_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("after");
    QTest::newRow("three rightwards by a click")
        << home4x4 << Input{{0, 3}} << "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15";
    QTest::newRow("two upwards by Page Down") << middle4x4 << Input{{}, Qt::Key_PageDown}
                                              << "1 2 3 4 / 5 10 6 7 / 9 14 11 8 / 13 . 15 12";
    QTest::newRow("one down by a key")
        << middle4x4 << Input{{}, Qt::Key_Down} << "1 . 3 4 / 5 2 6 7 / 9 10 11 8 / 13 14 15 12";
    QTest::newRow("two leftwards by a click")
        << middle4x4 << Input{{3, 1}} << "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12";
}

// The board moves at once; the view starts drawing the pieces where they stood, halfway it
// draws them half their way (as eased), and at the end it shows what it shows without a glide.
void TestBoardView::glideStartsWhereTheMoveBegan() {
    QFETCH(QString, before);
    QFETCH(Input, input);
    QFETCH(QString, after);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    QVERIFY(arrange(board, before));
    m_session->startGame(); // a game on the arranged board
    BoardView still(&board);
    const Cell blankBefore = board.position(board.blankHome());
    m_view->setAnimated(true);
    QSignalSpy moved(m_session.get(), &GameSession::moved);

    play(*m_view, input);
    QCOMPARE(boardText(board), after);
    QVERIFY(m_view->isGliding());
    QCOMPARE(shownBoard(*m_view), before);
    QCOMPARE(shownBoard(still), after);

    // Halfway through, the piece bound for the blank's old cell is short of it by the eased
    // remainder of one cell, and nothing outside the slid segment differs from the end.
    auto *glide = m_view->findChild<QVariantAnimation *>();
    QVERIFY(glide);
    glide->setCurrentTime(BoardView::glideMilliseconds / 2);
    const Cell blankAfter = board.position(board.blankHome());
    const QPoint step(blankBefore.x > blankAfter.x   ? 1
                      : blankBefore.x < blankAfter.x ? -1
                                                     : 0,
                      blankBefore.y > blankAfter.y   ? 1
                      : blankBefore.y < blankAfter.y ? -1
                                                     : 0);
    const qreal left = 1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.5);
    const QPoint short_(-qRound(left * step.x() * 37), -qRound(left * step.y() * 23));
    QVERIFY(!short_.isNull());
    const QImage halfway = shownImage(*m_view);
    const QImage end = shownImage(still);
    const Cell leader = board.rules().pieceAt(blankBefore).value();
    QCOMPARE(halfway.copy(m_view->cellRect(blankBefore).translated(short_)),
             expectedFace(board.picture(), leader, 37, 23));
    const QRect segment = m_view->cellRect(blankBefore).united(m_view->cellRect(blankAfter));
    QVERIFY(halfway.copy(segment) != end.copy(segment));
    for (int y = 0; y < end.height(); ++y)
        for (int x = 0; x < end.width(); ++x)
            if (!segment.contains(x, y) && halfway.pixel(x, y) != end.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed outside").arg(x).arg(y)));

    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), 1); // counted on the move, not at the glide's end
    QTRY_VERIFY(!m_view->isGliding());
    QCOMPARE(shownImage(*m_view), end);
}

void TestBoardView::inputDuringGlideIsHandledAtOnce_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Input>("first");
    QTest::addColumn<Input>("second");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("moves");
    QTest::newRow("a click back along the gliding row")
        << home4x4 << Input{{0, 3}} << Input{{3, 3}} << home4x4 << 2;
    QTest::newRow("a click across") << home4x4 << Input{{0, 3}} << Input{{0, 0}}
                                    << ". 2 3 4 / 1 6 7 8 / 5 10 11 12 / 9 13 14 15" << 2;
    QTest::newRow("a key during a click's glide")
        << middle4x4 << Input{{3, 1}} << Input{{}, Qt::Key_Up}
        << "1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12" << 2;
    QTest::newRow("a click during a key's glide")
        << home4x4 << Input{{}, Qt::Key_PageUp} << Input{{0, 0}}
        << ". 1 2 3 / 5 6 7 4 / 9 10 11 8 / 13 14 15 12" << 2;
    QTest::newRow("a key during a key's glide")
        << middle4x4 << Input{{}, Qt::Key_Home} << Input{{}, Qt::Key_End}
        << "1 2 3 4 / 5 6 7 . / 9 10 11 8 / 13 14 15 12" << 2;
    QTest::newRow("a key that moves nothing")
        << home4x4 << Input{{0, 3}} << Input{{}, Qt::Key_Right}
        << "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15" << 1;
}

// A click or a key during a glide is never lost or kept waiting: the board ends as two instant
// moves leave it, both count, and once the glides are over the view shows what a view without
// glides shows, pixel for pixel.
void TestBoardView::inputDuringGlideIsHandledAtOnce() {
    QFETCH(QString, before);
    QFETCH(Input, first);
    QFETCH(Input, second);
    QFETCH(QString, after);
    QFETCH(int, moves);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    QVERIFY(arrange(board, before));
    m_session->startGame(); // a game on the arranged board
    BoardView still(&board);
    m_view->setAnimated(true);
    QSignalSpy moved(m_session.get(), &GameSession::moved);

    play(*m_view, first);
    const QString between = boardText(board);
    QVERIFY(m_view->isGliding());
    play(*m_view, second);
    QCOMPARE(boardText(board), after);
    // The first glide is over; a second one starts from the first move's end.
    QCOMPARE(m_view->isGliding(), moves == 2);
    QCOMPARE(shownBoard(*m_view), moves == 2 ? between : after);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), moves);
    QTRY_VERIFY(!m_view->isGliding());
    QCOMPARE(shownImage(*m_view), shownImage(still));
}

// A glide belongs to the arrangement it started from: anything else that changes the board or
// the view's mode ends it on the spot.
void TestBoardView::glideEndsWhenTheBoardChanges() {
    Board &board = *m_board;
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"scramble", [&] { board.scramble(); }},
        {"new game", [&] { board.reset(); }},
        {"blank colour", [&] { board.setBlankColour(qRgb(0, 0, 255)); }},
        {"undo", [&] { board.undo(); }},
        {"glides off", [&] { m_view->setAnimated(false); }},
        {"new grid", [&] { board.loadNumbered(3, 3), board.reset(); }},
    };
    for (const auto &[name, change] : changes) {
        board.loadNumbered(4, 4);
        board.reset();
        m_session->startGame();
        m_view->setAnimated(true);
        clickCell(*m_view, QPoint(0, 3));
        QVERIFY2(m_view->isGliding(), name);
        change();
        const bool undone = QByteArray(name) == "undo";
        // An undo is a slide of its own and glides; everything else shows its end at once.
        QVERIFY2(m_view->isGliding() == undone, name);
        if (undone) {
            QVERIFY2(shownBoard(*m_view) == "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15", name);
            m_view->finishGlide();
        }
        QVERIFY2(shownBoard(*m_view) == boardText(board), name);
    }
}

void TestBoardView::glideStaysWithinItsSegment_data() {
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<bool>("numbered");
    QTest::newRow("picture, pixel for pixel") << false << false;
    QTest::newRow("picture, fitted") << true << false;
    QTest::newRow("numbers, pixel for pixel") << false << true;
    QTest::newRow("numbers, fitted") << true << true;
}

// Pixel for pixel or fitted, at any pixel density: halfway through a glide the view differs from
// a view without glides inside the slid segment only, and at the end not at all.
void TestBoardView::glideStaysWithinItsSegment() {
    QFETCH(bool, fitted);
    QFETCH(bool, numbered);
    Board &board = *m_board;
    if (numbered)
        board.loadNumbered(4, 4);
    else
        board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    board.reset();
    m_session->startGame();
    BoardView still(&board);
    for (BoardView *view : {static_cast<BoardView *>(m_view.get()), &still})
        if (fitted) {
            view->setFitToWindow(true);
            view->resize(110, 90);
        }
    QVERIFY(!fitted || m_view->scale() < 1);
    m_view->setAnimated(true);
    for (const Input &input : {Input{{0, 3}}, Input{{}, Qt::Key_PageUp}, Input{{}, Qt::Key_Left},
                               Input{{}, Qt::Key_Up}}) {
        const Cell from = board.position(board.blankHome());
        play(*m_view, input);
        const Cell to = board.position(board.blankHome());
        QVERIFY(from != to);
        QVERIFY(m_view->isGliding());
        m_view->findChild<QVariantAnimation *>()->setCurrentTime(BoardView::glideMilliseconds / 2);
        const QImage halfway = shownImage(*m_view);
        const QImage end = shownImage(still);
        QCOMPARE(halfway.size(), end.size());
        const qreal ratio = halfway.devicePixelRatio();
        const QRect segment = m_view->cellRect(from).united(m_view->cellRect(to));
        const QRect deviceSegment(segment.topLeft() * ratio, segment.size() * ratio);
        QVERIFY(halfway.copy(deviceSegment) != end.copy(deviceSegment));
        for (int y = 0; y < end.height(); ++y)
            for (int x = 0; x < end.width(); ++x)
                if (!deviceSegment.contains(x, y) && halfway.pixel(x, y) != end.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed").arg(x).arg(y)));
        QTRY_VERIFY(!m_view->isGliding());
        QCOMPARE(shownImage(*m_view), end);
    }
}

QTEST_MAIN(TestBoardView)
#include "tst_board_view.moc"
