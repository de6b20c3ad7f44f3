// The board and its view: cutting a picture into pieces, what the view shows of each piece, the
// numbered grid, the blank's colour, refused pictures, the slide through real clicks and keys on
// the view, undo, the glide of a slide, and the host's handlers of the view's queued signals
// calling back into the board.
#include "Board.h"
#include "BoardView.h"
#include "PictureLoader.h"

#include <QEasingCurve>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QtTest>

#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <random>

namespace {

// Where a refused picture comes from.
enum class Source { Image, File, Numbered };
// What a handler of the view's signals loads in place of the board.
enum class Rebuild { Numbered, Picture, Unload };

Cell toCell(QPoint point) {
    return {point.x(), point.y()};
}

// A picture whose every pixel differs from its neighbours, so a face cut from the wrong place
// cannot pass for the right one.
QImage noisePicture(int width, int height, std::uint32_t seed = 1) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
    return image;
}

QImage plain(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What a picture piece must show, written channel by channel: +50 on the top row, then the left
// column, -50 on the bottom row, then the right column, each capped to 0..255.
QImage expectedFace(const QImage &picture, Cell home, int w, int h) {
    QImage face = picture.copy(home.x * w, home.y * h, w, h).convertToFormat(QImage::Format_RGB32);
    auto shift = [](QRgb p, int by) {
        auto c = [by](int v) { return std::clamp(v + by, 0, 255); };
        return qRgb(c(qRed(p)), c(qGreen(p)), c(qBlue(p)));
    };
    for (int x = 0; x < w; ++x)
        face.setPixel(x, 0, shift(face.pixel(x, 0), 50));
    for (int y = 0; y < h; ++y)
        face.setPixel(0, y, shift(face.pixel(0, y), 50));
    for (int x = 0; x < w; ++x)
        face.setPixel(x, h - 1, shift(face.pixel(x, h - 1), -50));
    for (int y = 0; y < h; ++y)
        face.setPixel(w - 1, y, shift(face.pixel(w - 1, y), -50));
    return face;
}

// What the view paints, pixel for pixel.
QImage shownImage(BoardView &view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool allOneColour(const QImage &image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

// Whether the view paints no piece at all: only its window background.
bool showsNoPiece(BoardView &view) {
    return allOneColour(shownImage(view), view.palette().window().color().rgb());
}

int numberOf(const Board &board, Cell home) {
    return home.y * board.columns() + home.x + 1;
}

QString cellText(const Board &board, int number) {
    return number == board.columns() * board.rows() ? QStringLiteral(".") : QString::number(number);
}

// Boards as text, numbered as the numbered grid: home cells 1, 2, ... row by row, '.' for the
// blank, rows split by " / ".

// Where the board says each piece stands.
QString boardText(const Board &board) {
    QStringList rows;
    for (int y = 0; y < board.rows(); ++y) {
        QStringList cells;
        for (int x = 0; x < board.columns(); ++x) {
            const Cell home = board.rules().pieceAt({x, y}).value_or(SlideRules::unplaced);
            cells << (board.position(home) == Cell{x, y} ? cellText(board, numberOf(board, home))
                                                         : QStringLiteral("?"));
        }
        rows << cells.join(' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// What the view shows on each cell, recognised from its pixels alone: the face of exactly one
// piece, or the blank's colour edge to edge; '?' for anything else.
QString shownBoard(BoardView &view) {
    const Board &board = *view.board();
    const int w = board.pieceWidth(), h = board.pieceHeight();
    std::vector<QImage> faces;
    for (int y = 0; y < board.rows(); ++y)
        for (int x = 0; x < board.columns(); ++x)
            faces.push_back(expectedFace(board.picture(), {x, y}, w, h));
    const QImage shown = shownImage(view);
    QStringList rows;
    for (int y = 0; y < board.rows(); ++y) {
        QStringList cells;
        for (int x = 0; x < board.columns(); ++x) {
            const QImage cell = shown.copy(x * w, y * h, w, h);
            QStringList matches;
            if (allOneColour(cell, board.blankColour()))
                matches << QStringLiteral(".");
            for (int n = 1; n < int(faces.size()); ++n)
                if (cell == faces[n - 1])
                    matches << QString::number(n);
            cells << (matches.size() == 1 ? matches.first() : QStringLiteral("?"));
        }
        rows << cells.join(' ');
    }
    return rows.join(QStringLiteral(" / "));
}

SlideRules rulesFromText(const QString &text) {
    const QStringList lines = text.split('/', Qt::SkipEmptyParts);
    const int rows = int(lines.size());
    const int columns = int(lines[0].split(' ', Qt::SkipEmptyParts).size());
    SlideRules rules;
    rules.init(columns, rows);
    for (int y = 0; y < rows; ++y) {
        const QStringList cells = lines[y].split(' ', Qt::SkipEmptyParts);
        for (int x = 0; x < columns && x < cells.size(); ++x) {
            const int n = cells[x] == "." ? columns * rows : cells[x].toInt();
            rules.setPosition({(n - 1) % columns, (n - 1) / columns}, {x, y});
        }
    }
    return rules;
}

// Where every piece stands, as cell indexes by home: one arrangement of the rules.
std::vector<int> arrangementOf(const SlideRules &rules) {
    std::vector<int> cells;
    for (int y = 0; y < rules.rows(); ++y)
        for (int x = 0; x < rules.columns(); ++x) {
            const Cell at = rules.position({x, y});
            cells.push_back(at.y * rules.columns() + at.x);
        }
    return cells;
}

// The cells to click, from the home order, to reach the arrangement drawn in text: a
// breadth-first search over the slide rules, kept for arrangements a few slides from home.
std::optional<std::vector<Cell>> clicksToReach(const QString &text) {
    const SlideRules target = rulesFromText(text);
    SlideRules start;
    start.init(target.columns(), target.rows());
    start.reset();
    std::map<std::vector<int>, std::pair<std::vector<int>, Cell>> cameFrom; // state -> previous
    const std::vector<int> goal = arrangementOf(target);
    std::queue<SlideRules> queue;
    cameFrom[arrangementOf(start)] = {{}, {}};
    queue.push(start);
    while (!queue.empty() && cameFrom.size() < 500'000) {
        const SlideRules rules = queue.front();
        queue.pop();
        const std::vector<int> here = arrangementOf(rules);
        if (here == goal) {
            std::vector<Cell> clicks;
            for (std::vector<int> at = here; at != arrangementOf(start);) {
                const auto &[previous, clicked] = cameFrom.at(at);
                clicks.insert(clicks.begin(), clicked);
                at = previous;
            }
            return clicks;
        }
        for (int y = 0; y < rules.rows(); ++y)
            for (int x = 0; x < rules.columns(); ++x) {
                SlideRules next = rules;
                if (next.slide(rules.pieceAt({x, y}).value()) &&
                    cameFrom.try_emplace(arrangementOf(next), here, Cell{x, y}).second)
                    queue.push(next);
            }
    }
    return std::nullopt;
}

// Draws the board of the text by clicking the board's cells from the home order; the game is
// then in play. False when the text cannot be reached that way.
bool arrange(Board &board, const QString &text) {
    const auto clicks = clicksToReach(text);
    if (!clicks)
        return false;
    board.reset();
    board.setScrambled(true);
    for (const Cell cell : *clicks)
        if (board.click(cell) != Board::ClickResult::Moved)
            return false;
    return boardText(board) == text;
}

void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A left click at a point of the view. QTest takes the point (0, 0) for "the centre", so that
// one point is clicked with events made by hand.
void clickAt(BoardView &view, QPoint at) {
    if (at.isNull()) {
        sendMouse(&view, QEvent::MouseButtonPress, Qt::LeftButton, at);
        sendMouse(&view, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    } else {
        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    }
}

void clickCell(BoardView &view, QPoint cell) {
    clickAt(view, view.cellRect(toCell(cell)).center());
}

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

const QString home4x4 = QStringLiteral("1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .");
const QString middle4x4 = QStringLiteral("1 2 3 4 / 5 . 6 7 / 9 10 11 8 / 13 14 15 12");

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

Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(Rebuild)
Q_DECLARE_METATYPE(Input)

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
    void blankColourRepaintsOnlyTheBlank_data();
    void blankColourRepaintsOnlyTheBlank();
    void rebuildFromOwnPicture();
    void refusedPictureChangesNothing_data();
    void refusedPictureChangesNothing();
    void unloadEmptiesView();
    void slideByClicks_data();
    void slideByClicks();
    void slideRepaintsOnlySlidCells_data();
    void slideRepaintsOnlySlidCells();
    void fitShowsWholeBoardScaledDown_data();
    void fitShowsWholeBoardScaledDown();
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
    void askScrambleHandlerScrambles();
    void scrambleReseedsFromSource();
    void handlersMayRebuildBoard_data();
    void handlersMayRebuildBoard();

    void keysSlideBesideTheBlank_data();
    void keysSlideBesideTheBlank();
    void undoTakesBackEachMove_data();
    void undoTakesBackEachMove();
    void undoOnlyWithinAGame();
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
};

void TestBoard::init() {
    m_board = std::make_unique<Board>();
    m_board->setSeedSource([] { return 12345u; });
    m_view = std::make_unique<RecordingView>(m_board.get());
}

void TestBoard::cleanup() {
    m_view.reset();
    m_board.reset();
}

void TestBoard::loadCutsPictureIntoPieces() {
    Board &board = *m_board;
    board.loadFromImage(noisePicture(401, 300), 4, 4);
    QVERIFY(board.isLoaded());
    QVERIFY(!board.isScrambled());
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
    QVERIFY(!board.isScrambled());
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

void TestBoard::blankColourRepaintsOnlyTheBlank_data() {
    QTest::addColumn<QString>("arrangement");
    QTest::addColumn<QPoint>("blankAt");
    QTest::newRow("blank at home") << "1 2 3 / 4 5 6 / 7 8 ." << QPoint(2, 2);
    QTest::newRow("blank in the middle") << "1 2 3 / 4 . 5 / 7 8 6" << QPoint(1, 1);
    QTest::newRow("blank top-left") << ". 2 3 / 1 5 6 / 4 7 8" << QPoint(0, 0);
}

// Wherever the blank stands, a new colour shows on its cell only, and only that cell repaints.
void TestBoard::blankColourRepaintsOnlyTheBlank() {
    QFETCH(QString, arrangement);
    QFETCH(QPoint, blankAt);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(300, 240), 3, 3);
    QVERIFY(arrange(board, arrangement));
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
    QVERIFY(board.isScrambled());
    const QImage after = shownImage(*m_view);
    QVERIFY(allOneColour(after.copy(blankCell), qRgb(255, 128, 0)));
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!blankCell.contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed").arg(x).arg(y)));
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
        QCOMPARE(board.isScrambled(), inPlay);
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

void TestBoard::unloadEmptiesView() {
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
    QVERIFY(!board.isScrambled());
    QVERIFY(!board.isSolved());
    QVERIFY(showsNoPiece(*m_view));
    QCOMPARE(m_view->size(), QSize(150, 200)); // the play area does not jump

    // The host ignores New game and Scramble on an empty board; the board survives them too,
    // and a click on the empty view does nothing.
    board.reset();
    board.scramble();
    QVERIFY(!board.isScrambled());
    QVERIFY(!board.isLoaded());
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy asked(m_view.get(), &BoardView::scrambleAsked);
    clickAt(*m_view, QPoint(75, 100));
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), 0);
    QCOMPARE(asked.size(), 0);
    QVERIFY(showsNoPiece(*m_view));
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
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy asked(m_view.get(), &BoardView::scrambleAsked);
    for (const QPoint &cell : clicks)
        clickCell(*m_view, cell);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), moves);
    QCOMPARE(asked.size(), 0);
    QCOMPARE(boardText(board), after);
    QCOMPARE(shownBoard(*m_view), after);
}

void TestBoard::slideRepaintsOnlySlidCells_data() {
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

void TestBoard::slideRepaintsOnlySlidCells() {
    QFETCH(QString, before);
    QFETCH(QPoint, clicked);
    QFETCH(QRect, cells);
    QFETCH(bool, animated);
    Board &board = *m_board;
    // Pieces wider than high, so a rectangle with its sides swapped shows.
    board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    QVERIFY(arrange(board, before));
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

void TestBoard::fitShowsWholeBoardScaledDown_data() {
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
    QTest::newRow("smaller than the area: never scaled up")
        << QSize(50, 25) << 4 << 4 << QSize(400, 300) << 1.0 << QSize(50, 25);
    QTest::newRow("just as large as the area")
        << QSize(100, 75) << 4 << 4 << QSize(400, 300) << 1.0 << QSize(100, 75);
    QTest::newRow("a strip of an area")
        << QSize(300, 225) << 4 << 4 << QSize(590, 10) << 10 / 900.0 << QSize(3, 2);
}

// Fitted, the whole board shows inside the view, scaled down only, its proportions kept, centred,
// each face with its raised edge one pixel wide, and the window's background around it.
void TestBoard::fitShowsWholeBoardScaledDown() {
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
}

// Off again, the board shows pixel for pixel, as it did before the fit.
void TestBoard::fitOffShowsPixelForPixelAgain() {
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
void TestBoard::fittedViewFollowsTheBoard() {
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
    board.setScrambled(true);
    QCOMPARE(board.click({0, 3}), Board::ClickResult::Moved);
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

void TestBoard::fittedMarginsHitNothing_data() {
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

void TestBoard::fittedMarginsHitNothing() {
    QFETCH(QPoint, point);
    QFETCH(QPoint, cell);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(121, 152), 3, 5);
    board.reset();
    board.setScrambled(true);
    m_view->setFitToWindow(true);
    m_view->resize(300, 100);
    QCOMPARE(m_view->cellAt(point), toCell(cell));
    if (cell.x() >= 0)
        return;
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy asked(m_view.get(), &BoardView::scrambleAsked);
    clickAt(*m_view, point);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size() + asked.size(), 0);
    QCOMPARE(boardText(board), "1 2 3 / 4 5 6 / 7 8 9 / 10 11 12 / 13 14 .");
}

void TestBoard::numbersDrawnAtDeviceResolution_data() {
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
void TestBoard::numbersDrawnAtDeviceResolution() {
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
void TestBoard::pictureKeepsOnePicturePixelPerUnit() {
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

void TestBoard::clickMapsToPieceOnEachCell_data() {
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
void TestBoard::clickMapsToPieceOnEachCell() {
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
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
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
            board.setScrambled(true);
            if (y != 4)
                board.click({x, 4});
            else if (x == 2)
                board.click({2, 0});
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

void TestBoard::pointsOffTheBoardHitNothing_data() {
    QTest::addColumn<QPoint>("point");
    QTest::newRow("left of the board") << QPoint(-1, 10);
    QTest::newRow("above the board") << QPoint(10, -1);
    QTest::newRow("the picture's uncut column") << QPoint(120, 10);
    QTest::newRow("the picture's uncut rows") << QPoint(10, 150);
    QTest::newRow("far below and right") << QPoint(500, 700);
}

void TestBoard::pointsOffTheBoardHitNothing() {
    QFETCH(QPoint, point);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(121, 152), 3, 5);
    board.reset();
    board.setScrambled(true);
    QCOMPARE(m_view->cellAt(point), SlideRules::unplaced);
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy asked(m_view.get(), &BoardView::scrambleAsked);
    clickAt(*m_view, point);
    board.setScrambled(false);
    clickAt(*m_view, point);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), 0);
    QCOMPARE(asked.size(), 0);
    QCOMPARE(boardText(board), "1 2 3 / 4 5 6 / 7 8 9 / 10 11 12 / 13 14 .");
}

void TestBoard::clickWhileNotScrambledAsks() {
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy asked(m_view.get(), &BoardView::scrambleAsked);
    // Right after the load nothing stands on the board: the click finds no piece.
    clickCell(*m_view, QPoint(2, 3));
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 0);

    board.reset();
    for (const QPoint cell : {QPoint(2, 3), QPoint(3, 3), QPoint(0, 0)})
        clickCell(*m_view, cell);
    QCOMPARE(asked.size(), 0); // queued: nothing runs inside the mouse handler
    QTRY_COMPARE(asked.size(), 3);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(boardText(board), home4x4);
    QCOMPARE(shownBoard(*m_view), home4x4);
    QVERIFY(!board.isScrambled());
}

void TestBoard::onlyLeftPressAndReleaseOnOneCellCounts_data() {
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

void TestBoard::onlyLeftPressAndReleaseOnOneCellCounts() {
    QFETCH(int, pressButton);
    QFETCH(QPoint, pressAt);
    QFETCH(int, releaseButton);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, moves);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    board.reset();
    board.setScrambled(true);
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy asked(m_view.get(), &BoardView::scrambleAsked);
    if (pressButton != Qt::NoButton)
        QTest::mousePress(m_view.get(), Qt::MouseButton(pressButton), {}, pressAt);
    QTest::mouseRelease(m_view.get(), Qt::MouseButton(releaseButton), {}, releaseAt);
    QCoreApplication::processEvents();
    QCOMPARE(moved.size(), moves);
    QCOMPARE(asked.size(), 0);
    QCOMPARE(boardText(board), moves ? "1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12" : home4x4);
}

// The host answers a click on an idle board by scrambling from its handler.
void TestBoard::askScrambleHandlerScrambles() {
    Board &board = *m_board;
    board.loadNumbered(3, 3);
    board.reset();
    connect(m_view.get(), &BoardView::scrambleAsked, &board, [&board] { board.scramble(); });
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    clickCell(*m_view, QPoint(0, 0));
    QVERIFY(!board.isScrambled());
    QTRY_VERIFY(board.isScrambled());
    QVERIFY(!board.isSolved());
    QCOMPARE(moved.size(), 0);
    QVERIFY(!shownBoard(*m_view).contains('?'));

    // A neighbour of the blank now slides.
    const Cell b = board.position(board.blankHome());
    clickCell(*m_view, b.x > 0 ? QPoint(b.x - 1, b.y) : QPoint(b.x + 1, b.y));
    QTRY_COMPARE(moved.size(), 1);
    QCOMPARE(board.position(board.blankHome()), (Cell{b.x > 0 ? b.x - 1 : b.x + 1, b.y}));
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

void TestBoard::handlersMayRebuildBoard_data() {
    QTest::addColumn<bool>("whenMoved");
    QTest::addColumn<Rebuild>("rebuild");
    for (const bool whenMoved : {true, false}) {
        const char *signal = whenMoved ? "pieceMoved" : "scrambleAsked";
        QTest::addRow("%s: numbers 3 x 3", signal) << whenMoved << Rebuild::Numbered;
        QTest::addRow("%s: picture 5 x 2", signal) << whenMoved << Rebuild::Picture;
        QTest::addRow("%s: unload", signal) << whenMoved << Rebuild::Unload;
    }
}

// A handler may load another puzzle, or none, while the view's signal is being delivered.
void TestBoard::handlersMayRebuildBoard() {
    QFETCH(bool, whenMoved);
    QFETCH(Rebuild, rebuild);
    Board &board = *m_board;
    board.loadNumbered(4, 4);
    board.reset();
    board.setScrambled(whenMoved);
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
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy asked(m_view.get(), &BoardView::scrambleAsked);
    QSignalSpy &spy = whenMoved ? moved : asked;
    if (whenMoved)
        connect(m_view.get(), &BoardView::pieceMoved, &board, handler);
    else
        connect(m_view.get(), &BoardView::scrambleAsked, &board, handler);

    clickCell(*m_view, QPoint(3, 2));
    // Queued: the handler has not run when the click returns.
    QCOMPARE(spy.size(), 0);
    QCOMPARE(board.columns(), 4);
    QCoreApplication::processEvents();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(moved.size() + asked.size(), 1);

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
    disconnect(m_view.get(), nullptr, &board, nullptr);
    board.setScrambled(true);
    clickCell(*m_view, QPoint(0, board.rows() - 1));
    QTRY_COMPARE(moved.size(), whenMoved ? 2 : 1);
    QCOMPARE(board.position(board.blankHome()), (Cell{0, board.rows() - 1}));
}

void TestBoard::keysSlideBesideTheBlank_data() {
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

void TestBoard::keysSlideBesideTheBlank() {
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
    board.setScrambled(inGame);
    QSignalSpy movedSpy(m_view.get(), &BoardView::pieceMoved);
    QSignalSpy askedSpy(m_view.get(), &BoardView::scrambleAsked);

    QCOMPARE(pressKey(*m_view, key, Qt::KeyboardModifiers(modifiers)), taken);
    // The board has changed at once; the report waits for the event loop, as a click's does.
    QCOMPARE(boardText(board), after);
    QCOMPARE(movedSpy.size() + askedSpy.size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(movedSpy.size(), moves);
    QCOMPARE(askedSpy.size(), asked);
    QCOMPARE(shownBoard(*m_view), after);
    QCOMPARE(board.isScrambled(), inGame);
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
        QCOMPARE(board.click(toCell(cell)), Board::ClickResult::Moved);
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
    QVERIFY(board.isScrambled());
}

void TestBoard::undoOnlyWithinAGame() {
    Board &board = *m_board;
    QVERIFY(!board.canUndo()); // nothing loaded
    board.loadNumbered(4, 4);
    QVERIFY(!board.canUndo());
    board.reset();
    board.click({2, 3}); // outside a game: asks, moves nothing
    QVERIFY(!board.canUndo());

    board.setScrambled(true);
    QVERIFY(!board.canUndo());                                  // nothing played yet
    QCOMPARE(board.click({3, 3}), Board::ClickResult::Ignored); // the blank itself
    QVERIFY(!board.canUndo());
    board.click({2, 3});
    QVERIFY(board.canUndo());
    board.setScrambled(false);
    QVERIFY(!board.canUndo());
    QVERIFY(!board.undo());
    board.setScrambled(true);

    // Back home is solved: the game is over, even before its host says so.
    board.click({3, 3});
    QVERIFY(board.isSolved());
    QVERIFY(!board.canUndo());
    QVERIFY(!board.undo());
    QCOMPARE(boardText(board), home4x4);

    board.click({0, 3});
    board.scramble();
    QVERIFY(!board.canUndo());
    const QString dealt = boardText(board);
    const Cell blank = board.position(board.blankHome());
    board.click({blank.x == 0 ? 1 : blank.x - 1, blank.y});
    QVERIFY(board.undo());
    QCOMPARE(boardText(board), dealt);
    QVERIFY(!board.canUndo());

    for (const auto &change : std::initializer_list<std::function<void()>>{
             [&] { board.reset(); }, [&] { board.loadNumbered(3, 3); },
             [&] { board.loadFromImage(noisePicture(40, 40), 4, 4); }, [&] { board.unload(); }}) {
        if (board.isLoaded()) {
            board.reset();
            board.setScrambled(true);
            board.click({0, board.rows() - 1});
            QVERIFY(board.canUndo());
        }
        change();
        board.setScrambled(board.isLoaded());
        QVERIFY(!board.canUndo());
    }
}

void TestBoard::glideStartsWhereTheMoveBegan_data() {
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
void TestBoard::glideStartsWhereTheMoveBegan() {
    QFETCH(QString, before);
    QFETCH(Input, input);
    QFETCH(QString, after);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    QVERIFY(arrange(board, before));
    BoardView still(&board);
    const Cell blankBefore = board.position(board.blankHome());
    m_view->setAnimated(true);
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);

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

void TestBoard::inputDuringGlideIsHandledAtOnce_data() {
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
void TestBoard::inputDuringGlideIsHandledAtOnce() {
    QFETCH(QString, before);
    QFETCH(Input, first);
    QFETCH(Input, second);
    QFETCH(QString, after);
    QFETCH(int, moves);
    Board &board = *m_board;
    board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    QVERIFY(arrange(board, before));
    BoardView still(&board);
    m_view->setAnimated(true);
    QSignalSpy moved(m_view.get(), &BoardView::pieceMoved);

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
void TestBoard::glideEndsWhenTheBoardChanges() {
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
        board.setScrambled(true);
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

void TestBoard::glideStaysWithinItsSegment_data() {
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<bool>("numbered");
    QTest::newRow("picture, pixel for pixel") << false << false;
    QTest::newRow("picture, fitted") << true << false;
    QTest::newRow("numbers, pixel for pixel") << false << true;
    QTest::newRow("numbers, fitted") << true << true;
}

// Pixel for pixel or fitted, at any pixel density: halfway through a glide the view differs from
// a view without glides inside the slid segment only, and at the end not at all.
void TestBoard::glideStaysWithinItsSegment() {
    QFETCH(bool, fitted);
    QFETCH(bool, numbered);
    Board &board = *m_board;
    if (numbered)
        board.loadNumbered(4, 4);
    else
        board.loadFromImage(noisePicture(4 * 37, 4 * 23), 4, 4);
    board.reset();
    board.setScrambled(true);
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

QTEST_MAIN(TestBoard)
#include "tst_board.moc"
