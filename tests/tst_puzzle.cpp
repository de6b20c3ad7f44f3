// The board on a panel: cutting a picture into pieces, what each piece shows, the numbered grid,
// the slide through real clicks, and the host's handlers calling back into the board.
#include "PictureLoader_u.h"
#include "Puzzle_u.h"

#include <QtTest>

#include <memory>
#include <random>

namespace {

// A picture whose every pixel differs from its neighbours, so a face cut from the wrong place
// cannot pass for the right one.
QImage NoisePicture(int Width, int Height, std::uint32_t Seed = 1) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    // Seeded Mersenne Twister gives the same noise on every run for a given seed; three draws per
    // pixel, each masked to one byte.
    std::mt19937 Rng(Seed);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, qRgb(Rng() & 0xFF, Rng() & 0xFF, Rng() & 0xFF));
    return Image;
}

QImage Plain(int Width, int Height, QRgb Colour) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Colour);
    return Image;
}

// What a picture piece must show, written channel by channel: +50 on the top row, then the left
// column, -50 on the bottom row, then the right column, each capped to 0..255.
QImage ExpectedFace(const QImage &Picture, int HomeX, int HomeY, int W, int H) {
    // Only the home cell's rectangle is cut, so picture columns or rows beyond NbX * W or NbY * H
    // never appear in any face.
    QImage Face = Picture.copy(HomeX * W, HomeY * H, W, H).convertToFormat(QImage::Format_RGB32);
    auto Shift = [](QRgb P, int By) {
        auto C = [By](int V) { return std::clamp(V + By, 0, 255); };
        return qRgb(C(qRed(P)), C(qGreen(P)), C(qBlue(P)));
    };
    // Each pass clamps on its own, so order matters at the corners: on white the top-right pixel
    // goes 255 + 50 capped to 255, then -50 to 205, and the bottom-right takes two -50 shifts to
    // 155.
    for (int X = 0; X < W; ++X)
        Face.setPixel(X, 0, Shift(Face.pixel(X, 0), 50));
    for (int Y = 0; Y < H; ++Y)
        Face.setPixel(0, Y, Shift(Face.pixel(0, Y), 50));
    for (int X = 0; X < W; ++X)
        Face.setPixel(X, H - 1, Shift(Face.pixel(X, H - 1), -50));
    for (int Y = 0; Y < H; ++Y)
        Face.setPixel(W - 1, Y, Shift(Face.pixel(W - 1, Y), -50));
    return Face;
}

// grab paints the widget as it appears on screen; converting to RGB32 puts it in the same format
// as ExpectedFace before comparing.
QImage Grabbed(const TPuzPce *Piece) {
    return Piece->Image()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Masking with 0xFFFFFF ignores the alpha byte, so a grabbed pixel and a qRgb value compare by
// colour alone.
bool AllOneColour(const QImage &Image, QRgb Colour) {
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if ((Image.pixel(X, Y) & 0xFFFFFF) != (Colour & 0xFFFFFF))
                return false;
    return true;
}

// isHidden is used rather than isVisible because the panel itself is never shown in these tests,
// so isVisible would be false for every child.
QList<QWidget *> ShownImages(QWidget *Panel) {
    QList<QWidget *> Shown;
    for (QWidget *W : Panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!W->isHidden())
            Shown << W;
    return Shown;
}

// The board as text, numbered as the numeric puzzle: home cells 1, 2, ... row by row, '.' for
// the blank; read from where each piece's image stands on the panel.
QString ShownBoard(const TPuzzle &Board) {
    QStringList Rows;
    for (int Y = 0; Y < Board.NbY(); ++Y) {
        QStringList Cells;
        for (int X = 0; X < Board.NbX(); ++X) {
            const QPoint At(X * Board.PieceWidth(), Y * Board.PieceHeight());
            QString Text = "?";
            for (int HX = 0; HX < Board.NbX(); ++HX)
                for (int HY = 0; HY < Board.NbY(); ++HY) {
                    const TPuzPce *P = Board.Piece(HX, HY);
                    // A piece counts only if its image stands at the cell, is not hidden, and its
                    // recorded position agrees; otherwise the cell reads '?'.
                    if (P->Image()->pos() == At && !P->Image()->isHidden() &&
                        P->GetPosition() == QPoint(X, Y)) {
                        // Home cells number row by row from 1: on 4 x 4, home (2, 3) gives 3 * 4 +
                        // 2 + 1 = 15 and home (3, 3) gives 16, which is shown as the blank.
                        const int N = HY * Board.NbX() + HX + 1;
                        Text = N == Board.NbX() * Board.NbY() ? "." : QString::number(N);
                    }
                }
            Cells << Text;
        }
        Rows << Cells.join(' ');
    }
    return Rows.join(" / ");
}

void ClickCell(TPuzzle &Board, QPoint Cell) {
    // FindPieceAt maps a board cell to the home cell of the piece now standing there, so the click
    // goes to whichever image occupies the cell.
    const QPoint Home = Board.FindPieceAt(Cell);
    QWidget *Image = Board.Piece(Home.x(), Home.y())->Image();
    QTest::mouseClick(Image, Qt::LeftButton, {}, QPoint(3, 3));
}

} // namespace

class TestPuzzle : public QObject {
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
    void colourOrders();
    void setPositionMovesImage();
    void numericGrid();
    void backColour();
    void rebuildFromOwnPicture();
    void refusedPictureChangesNothing_data();
    void refusedPictureChangesNothing();
    void refusedPictureKeepsLoadedBoard();
    void freePiecesEmptiesPanel();
    void slideByClicks_data();
    void slideByClicks();
    void clickWhileNotScrambledAsks();
    void onlyLeftClickInsideCounts();
    void askScrambleHandlerScrambles();
    void scrambleReseedsFromSource();
    void handlersMayRebuildBoard_data();
    void handlersMayRebuildBoard();

private:
    // Declared before the board so that, by default, the board is destroyed first; cleanup keeps
    // the same order explicitly.
    std::unique_ptr<QWidget> FPanel;
    std::unique_ptr<TPuzzle> FBoard;
};

// Runs before every test function, so each gets a fresh panel and board; the fixed seed 12345
// makes every scramble repeat.
void TestPuzzle::init() {
    FPanel = std::make_unique<QWidget>();
    FBoard = std::make_unique<TPuzzle>(FPanel.get());
    FBoard->SetSeedSource([] { return 12345u; });
}

// The board goes before the panel it places images on; pending deferred deletions are then
// delivered so no widget from this test lingers into the next.
void TestPuzzle::cleanup() {
    FBoard.reset();
    FPanel.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestPuzzle::loadCutsPictureIntoPieces() {
    TPuzzle &Board = *FBoard;
    // 401 is not divisible by 4: pieces are 100 wide and the panel 400, while Picture keeps all
    // 401 columns.
    Board.LoadFromGraphic(NoisePicture(401, 300), 4, 4);
    QVERIFY(Board.Loaded());
    QVERIFY(!Board.Scrambled());
    QCOMPARE(Board.PieceWidth(), 100);
    QCOMPARE(Board.PieceHeight(), 75);
    QCOMPARE(FPanel->size(), QSize(400, 300));
    QCOMPARE(Board.Picture().size(), QSize(401, 300));
    QVERIFY(!Board.IsSolved());
    for (int X = 0; X < 4; ++X)
        for (int Y = 0; Y < 4; ++Y) {
            const TPuzPce *P = Board.Piece(X, Y);
            // After a load, every piece stands at (-1, -1) with its image hidden until Reset
            // places it.
            QCOMPARE(P->GetPosition(), QPoint(-1, -1));
            QVERIFY(!P->IsAtHome());
            QVERIFY(P->Image()->isHidden());
            QCOMPARE(P->Image()->parentWidget(), FPanel.get());
            QCOMPARE(P->Image()->size(), QSize(100, 75));
        }

    // Reset puts every piece at home, the blank in the last cell, and leaves Scrambled false.
    Board.Reset();
    QVERIFY(Board.IsSolved());
    QVERIFY(!Board.Scrambled());
    QCOMPARE(ShownBoard(Board), "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .");
}

void TestPuzzle::faceIsCutRectangleWithRaisedEdge_data() {
    QTest::addColumn<int>("Width");
    QTest::addColumn<int>("Height");
    QTest::addColumn<int>("NbX");
    QTest::addColumn<int>("NbY");
    QTest::newRow("401 x 300 in 4 x 4") << 401 << 300 << 4 << 4;
    QTest::newRow("uneven 97 x 61 in 5 x 3") << 97 << 61 << 5 << 3;
    // 3 / 3 = 1 pixel high, so the top row is also the bottom row and gets both the +50 and the
    // -50.
    QTest::newRow("pieces one pixel high") << 30 << 3 << 3 << 3;
    // 6 / 3 = 2 pixels wide, so the left and right columns touch and no interior column remains.
    QTest::newRow("pieces two pixels wide") << 6 << 30 << 3 << 3;
}

// Every picture piece, both as ShownImage and as the widget paints it on screen.
void TestPuzzle::faceIsCutRectangleWithRaisedEdge() {
    QFETCH(int, Width);
    QFETCH(int, Height);
    QFETCH(int, NbX);
    QFETCH(int, NbY);
    TPuzzle &Board = *FBoard;
    // Seeding with Width * Height gives each data row different noise.
    const QImage Picture = NoisePicture(Width, Height, Width * Height);
    Board.LoadFromGraphic(Picture, NbX, NbY);
    Board.Reset();
    const int W = Width / NbX, H = Height / NbY;
    for (int X = 0; X < NbX; ++X)
        for (int Y = 0; Y < NbY; ++Y) {
            // The last home cell is the blank, which shows the back colour instead of a face.
            if (X == NbX - 1 && Y == NbY - 1)
                continue;
            const QByteArray Where = QStringLiteral("piece %1,%2").arg(X).arg(Y).toLatin1();
            const QImage Expected = ExpectedFace(Picture, X, Y, W, H);
            // ShownImage is checked as held and the grab as painted; both must equal the expected
            // face pixel for pixel.
            QVERIFY2(Board.Piece(X, Y)->ShownImage() == Expected, Where);
            QVERIFY2(Grabbed(Board.Piece(X, Y)) == Expected, Where);
        }
}

void TestPuzzle::raisedEdgeOnWhite_data() {
    QTest::addColumn<QPoint>("Pixel");
    QTest::addColumn<int>("Grey");
    QTest::newRow("interior") << QPoint(50, 30) << 255;
    QTest::newRow("top row") << QPoint(50, 0) << 255;
    QTest::newRow("left column") << QPoint(0, 30) << 255;
    QTest::newRow("top-left corner") << QPoint(0, 0) << 255;
    // White can only be darkened: bottom row and right column drop by 50, and the bottom-right
    // corner takes both drops, down to 155.
    QTest::newRow("bottom row") << QPoint(50, 74) << 205;
    QTest::newRow("right column") << QPoint(99, 30) << 205;
    QTest::newRow("top-right corner") << QPoint(99, 0) << 205;
    QTest::newRow("bottom-left corner") << QPoint(0, 74) << 205;
    QTest::newRow("bottom-right corner") << QPoint(99, 74) << 155;
}

void TestPuzzle::raisedEdgeOnWhite() {
    QFETCH(QPoint, Pixel);
    QFETCH(int, Grey);
    FBoard->LoadFromGraphic(Plain(400, 300, qRgb(255, 255, 255)), 4, 4);
    // Piece (1, 2) of a 400 x 300 picture cut 4 x 4 is 100 x 75 pixels.
    const QImage Face = FBoard->Piece(1, 2)->ShownImage();
    QCOMPARE(Face.size(), QSize(100, 75));
    QCOMPARE(Face.pixel(Pixel) & 0xFFFFFF, qRgb(Grey, Grey, Grey) & 0xFFFFFF);
}

void TestPuzzle::lightenDarken_data() {
    QTest::addColumn<uint>("Colour");
    QTest::addColumn<uint>("Lightened");
    QTest::addColumn<uint>("Darkened");
    // $00BBGGRR
    QTest::newRow("red 48, green 32, blue 16") << 0x102030u << 0x425262u << 0x000000u;
    QTest::newRow("grey 200") << 0xC8C8C8u << 0xFAFAFAu << 0x969696u;
    QTest::newRow("white") << 0xFFFFFFu << 0xFFFFFFu << 0xCDCDCDu;
    QTest::newRow("black") << 0x000000u << 0x323232u << 0x000000u;
    // 0xFF stays capped when lightened, and 0x32 darkened reaches exactly 0.
    QTest::newRow("channels apart") << 0x00FF32u << 0x32FF64u << 0x00CD00u;
    // The top byte is dropped from the result, while each channel still shifts: 0x80 + 0x32 = 0xB2
    // and 0x80 - 0x32 = 0x4E.
    QTest::newRow("high byte dropped") << 0xFF808080u << 0xB2B2B2u << 0x4E4E4Eu;
}

void TestPuzzle::lightenDarken() {
    QFETCH(uint, Colour);
    QFETCH(uint, Lightened);
    QFETCH(uint, Darkened);
    QCOMPARE(uint(TPuzPce::Lighten(Colour)), Lightened);
    QCOMPARE(uint(TPuzPce::Darken(Colour)), Darkened);
}

void TestPuzzle::colourOrders() {
    // ColorToRgb swaps the red and blue bytes: 0x9999FF holds red FF in its low byte, so it
    // becomes qRgb(255, 153, 153).
    QCOMPARE(ColorToRgb(0x9999FF), qRgb(255, 153, 153));
    QCOMPARE(ColorToRgb(0x123456), qRgb(0x56, 0x34, 0x12));
    QCOMPARE(uint(RgbToColor(qRgb(0x56, 0x34, 0x12))), 0x123456u);
    // RgbToColor drops the alpha byte, so a fully transparent qRgba still gives 0x030201.
    QCOMPARE(uint(RgbToColor(qRgba(1, 2, 3, 0))), 0x030201u);
}

void TestPuzzle::setPositionMovesImage() {
    FBoard->LoadFromGraphic(NoisePicture(400, 300), 4, 4);
    TPuzPce *Piece = FBoard->Piece(0, 0);
    Piece->SetPosition(QPoint(-1, -1));
    QVERIFY(Piece->Image()->isHidden());

    Piece->SetPosition(QPoint(2, 1));
    // Cell (2, 1) with 100 x 75 pieces sits at (200, 75); the image keeps the size of one piece.
    QCOMPARE(Piece->Image()->geometry(), QRect(200, 75, 100, 75));
    QVERIFY(!Piece->Image()->isHidden());
    QCOMPARE(Piece->GetPosition(), QPoint(2, 1));
    QVERIFY(!Piece->IsAtHome());

    Piece->SetPosition(QPoint(0, 0));
    QCOMPARE(Piece->Image()->pos(), QPoint(0, 0));
    // IsAtHome compares the position with the piece's home cell, (0, 0) for Piece(0, 0).
    QVERIFY(Piece->IsAtHome());
}

void TestPuzzle::numericGrid() {
    TPuzzle &Board = *FBoard;
    // Set before LoadNumeric so the blank is built in this colour; 0x00FF00 is green in either
    // byte order.
    Board.SetBackColor(0x00FF00);
    Board.LoadNumeric(4, 4);
    Board.Reset();
    // A numeric board uses 50 x 50 squares, so 4 x 4 makes a 200 x 200 panel.
    QCOMPARE(FPanel->size(), QSize(200, 200));
    QCOMPARE(Board.PieceWidth(), 50);
    QCOMPARE(Board.PieceHeight(), 50);
    const QImage &Picture = Board.Picture();
    QCOMPARE(Picture.size(), QSize(200, 200));
    // Squares alternate like a chequerboard: (0, 0) and (1, 1) are qRgb(255, 153, 153), (1, 0) is
    // qRgb(153, 153, 255).
    QCOMPARE(Picture.pixel(2, 2), qRgb(255, 153, 153));
    QCOMPARE(Picture.pixel(52, 2), qRgb(153, 153, 255));
    QCOMPARE(Picture.pixel(52, 52), qRgb(255, 153, 153));
    QCOMPARE(Board.Piece(0, 0)->ShownImage().pixel(5, 5), qRgb(255, 153, 153));

    // Each square carries its own number, dark on the square's colour, centred across.
    QList<QImage> Marks;
    for (int N = 1; N <= 16; ++N) {
        const int X = (N - 1) % 4, Y = (N - 1) / 4;
        const QImage Square = Picture.copy(X * 50, Y * 50, 50, 50);
        QImage Mark(50, 50, QImage::Format_Mono);
        Mark.fill(0);
        int Left = 50, Right = -1;
        for (int PY = 0; PY < 50; ++PY)
            for (int PX = 0; PX < 50; ++PX)
                if (qGray(Square.pixel(PX, PY)) < 100) {
                    Mark.setPixel(PX, PY, 1);
                    Left = std::min(Left, PX);
                    Right = std::max(Right, PX);
                }
        QVERIFY2(Right >= 0, qPrintable(QStringLiteral("no text in square %1").arg(N)));
        // A mark centred in 50 pixels has Left + Right = 49; up to 6 off is allowed.
        QVERIFY2(
            std::abs((Left + Right) - 49) <= 6,
            qPrintable(QStringLiteral("square %1 text from %2 to %3").arg(N).arg(Left).arg(Right)));
        // Each square's mark is compared with every earlier one, so two squares showing the same
        // text fail here.
        QVERIFY2(!Marks.contains(Mark), qPrintable(QStringLiteral("square %1 repeats").arg(N)));
        Marks << Mark;
        if (N < 16) {
            // The piece shows the same text within its raised edge.
            const QImage Face = Board.Piece(X, Y)->ShownImage();
            // The one-pixel border is skipped because the raised edge changes it.
            QCOMPARE(Face.copy(1, 1, 48, 48), Square.copy(1, 1, 48, 48));
        }
    }
    const TPuzPce *Blank = Board.Piece(3, 3);
    QCOMPARE(Blank->GetPosition(), QPoint(3, 3));
    // The blank stands at its home and is filled with the back colour, both as held and as
    // painted.
    QVERIFY(AllOneColour(Blank->ShownImage(), qRgb(0, 255, 0)));
    QVERIFY(AllOneColour(Grabbed(Blank), qRgb(0, 255, 0)));
}

void TestPuzzle::backColour() {
    TPuzzle &Board = *FBoard;
    // The default 0xFFFFFF is white in either byte order.
    QCOMPARE(Board.BackColor(), TColor(0xFFFFFF));
    Board.SetBackColor(0x0000FF);
    QCOMPARE(Board.BackColor(), TColor(0x0000FF));
    // Setting the colour with nothing loaded creates no widgets on the panel.
    QVERIFY(FPanel->findChildren<QWidget *>().isEmpty());

    Board.LoadFromGraphic(NoisePicture(300, 300), 3, 3);
    // 0x0000FF in $00BBGGRR order is red, which is qRgb(255, 0, 0).
    QVERIFY(AllOneColour(Board.Piece(2, 2)->ShownImage(), qRgb(255, 0, 0)));

    Board.Scramble();
    const QPoint Where = Board.Piece(2, 2)->GetPosition();
    const QImage Neighbour = Board.Piece(0, 0)->ShownImage();
    Board.SetBackColor(0xFF8000); // blue 255, green 128
    QCOMPARE(Board.BackColor(), TColor(0xFF8000));
    // Recolouring must not move the blank or change a picture piece's face.
    QCOMPARE(Board.Piece(2, 2)->GetPosition(), Where);
    QVERIFY(AllOneColour(Board.Piece(2, 2)->ShownImage(), qRgb(0, 128, 255)));
    QVERIFY(AllOneColour(Grabbed(Board.Piece(2, 2)), qRgb(0, 128, 255)));
    QCOMPARE(Board.Piece(0, 0)->ShownImage(), Neighbour);
}

void TestPuzzle::rebuildFromOwnPicture() {
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(4, 4);
    // copy() gives an image of its own, so Before keeps the old pixels whatever the board does
    // with its picture.
    const QImage Before = Board.Picture().copy();
    Board.FreePieces();
    // The board's own picture is passed in as the source it is loading from, so it must survive
    // being replaced.
    Board.LoadFromGraphic(Board.Picture(), 3, 5);
    Board.Reset();
    QCOMPARE(Board.Picture(), Before);
    // 200 / 3 = 66 and 200 / 5 = 40, so the panel shrinks to 198 x 200.
    QCOMPARE(Board.PieceWidth(), 66);
    QCOMPARE(Board.PieceHeight(), 40);
    QCOMPARE(FPanel->size(), QSize(198, 200));
    QCOMPARE(Board.Piece(1, 2)->ShownImage(), ExpectedFace(Before, 1, 2, 66, 40));
    // All 3 x 5 = 15 images are shown after Reset, the blank included.
    QCOMPARE(ShownImages(FPanel.get()).size(), 15);

    // Without freeing first: the old pieces must not stay behind on the panel.
    Board.LoadFromGraphic(Board.Picture(), 4, 4);
    Board.Reset();
    QCOMPARE(Board.Picture(), Before);
    // findChildren counts hidden widgets too, so exactly 16 leaves no room for any of the 15
    // earlier ones.
    QCOMPARE(FPanel->findChildren<QWidget *>().size(), 16);
}

void TestPuzzle::refusedPictureChangesNothing_data() {
    QTest::addColumn<QImage>("Graphic");
    QTest::addColumn<int>("NbX");
    QTest::addColumn<int>("NbY");
    // 3 / 4 = 0, so each piece would be 0 pixels wide.
    QTest::newRow("narrower than the columns") << Plain(3, 40, qRgb(1, 2, 3)) << 4 << 4;
    // 9 / 10 = 0 pixels high.
    QTest::newRow("lower than the rows") << Plain(40, 9, qRgb(1, 2, 3)) << 3 << 10;
    QTest::newRow("no picture") << QImage() << 3 << 3;
}

void TestPuzzle::refusedPictureChangesNothing() {
    QFETCH(QImage, Graphic);
    QFETCH(int, NbX);
    QFETCH(int, NbY);
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(3, 3);
    // Freed first, so the checks below also show that a refused load creates no widgets.
    Board.FreePieces();
    const QImage Before = Board.Picture().copy();
    const QSize PanelSize = FPanel->size();
    try {
        Board.LoadFromGraphic(Graphic, NbX, NbY);
        QFAIL("the picture was accepted");
    } catch (const EPictureError &Error) {
        // The exception carries a non-empty message.
        QVERIFY(qstrlen(Error.what()) > 0);
    }
    QVERIFY(!Board.Loaded());
    QCOMPARE(Board.Picture(), Before);
    QCOMPARE(FPanel->size(), PanelSize);
    QVERIFY(FPanel->findChildren<QWidget *>().isEmpty());
    // With nothing loaded, Piece returns null.
    QCOMPARE(Board.Piece(0, 0), nullptr);
}

// A refused picture loses nothing, not even a board the host forgot to free.
void TestPuzzle::refusedPictureKeepsLoadedBoard() {
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(3, 3);
    Board.Scramble();
    const QString Shown = ShownBoard(Board);
    // 2 / 3 = 0 pixels wide; the throw must leave the scrambled layout as it was.
    QVERIFY_THROWS_EXCEPTION(EPictureError, Board.LoadFromGraphic(Plain(2, 2, 0), 3, 3));
    QVERIFY(Board.Loaded());
    QVERIFY(Board.Scrambled());
    QCOMPARE(ShownBoard(Board), Shown);
}

void TestPuzzle::freePiecesEmptiesPanel() {
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(3, 4);
    Board.Scramble();
    // 3 x 4 = 12 images, the blank included.
    QCOMPARE(ShownImages(FPanel.get()).size(), 12);
    Board.FreePieces();
    QVERIFY(!Board.Loaded());
    QVERIFY(!Board.Scrambled());
    QVERIFY(FPanel->findChildren<QWidget *>().isEmpty());
    QCOMPARE(Board.Piece(0, 0), nullptr);
    // The host ignores New game and Scramble on an empty board; the board must survive them too.
    Board.Reset();
    Board.Scramble();
    // Scramble on an empty board leaves Scrambled false.
    QVERIFY(!Board.Scrambled());
}

void TestPuzzle::slideByClicks_data() {
    QTest::addColumn<QList<QPoint>>("Clicks");
    QTest::addColumn<QString>("After");
    QTest::addColumn<int>("Moves");
    const QString Home = "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .";
    QTest::newRow("neighbour swaps")
        << QList<QPoint>{{2, 3}} << "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15" << 1;
    QTest::newRow("row segment rightwards")
        << QList<QPoint>{{0, 3}} << "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / . 13 14 15" << 1;
    QTest::newRow("column segment downwards")
        << QList<QPoint>{{3, 0}} << "1 2 3 . / 5 6 7 4 / 9 10 11 8 / 13 14 15 12" << 1;
    QTest::newRow("all four directions") << QList<QPoint>{{0, 3}, {0, 0}, {3, 0}, {3, 3}}
                                         << "2 3 4 8 / 1 6 7 12 / 5 10 11 15 / 9 13 14 ." << 4;
    QTest::newRow("blank clicked") << QList<QPoint>{{3, 3}} << Home << 0;
    // Neither cell shares a row or column with the blank at (3, 3), so nothing moves.
    QTest::newRow("off the blank's lines") << QList<QPoint>{{0, 0}, {2, 1}} << Home << 0;
    // The second click undoes the first; both count as moves though the board ends at home.
    QTest::newRow("back and forth") << QList<QPoint>{{1, 3}, {3, 3}} << Home << 2;
}

void TestPuzzle::slideByClicks() {
    QFETCH(QList<QPoint>, Clicks);
    QFETCH(QString, After);
    QFETCH(int, Moves);
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(4, 4);
    Board.Reset();
    // Marked scrambled without shuffling, so clicks slide pieces starting from the known home
    // layout.
    Board.SetScrambled(true);
    QSignalSpy Moved(&Board, &TPuzzle::OnPieceMoved);
    QSignalSpy Asked(&Board, &TPuzzle::OnAskScramble);
    for (const QPoint &Cell : Clicks)
        ClickCell(Board, Cell);
    QCOMPARE(Moved.size(), Moves);
    QCOMPARE(Asked.size(), 0);
    QCOMPARE(ShownBoard(Board), After);
    if (Moves > 0)
        QCOMPARE(Moved.first().first().value<TPuzzle *>(), &Board);
}

void TestPuzzle::clickWhileNotScrambledAsks() {
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(4, 4);
    QSignalSpy Moved(&Board, &TPuzzle::OnPieceMoved);
    QSignalSpy Asked(&Board, &TPuzzle::OnAskScramble);
    // Right after the load the pieces are hidden; the host's Reset shows them.
    QTest::mouseClick(Board.Piece(2, 3)->Image(), Qt::LeftButton);
    QCOMPARE(Asked.size(), 1);
    Board.Reset();
    const QString Home = ShownBoard(Board);
    for (const QPoint Cell : {QPoint(2, 3), QPoint(3, 3), QPoint(0, 0)})
        ClickCell(Board, Cell);
    // One ask per click, the blank's cell included: an unscrambled board only asks and never
    // slides.
    QCOMPARE(Asked.size(), 4);
    QCOMPARE(Moved.size(), 0);
    QCOMPARE(ShownBoard(Board), Home);
    QVERIFY(!Board.Scrambled());
}

void TestPuzzle::onlyLeftClickInsideCounts() {
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(4, 4);
    Board.Reset();
    Board.SetScrambled(true);
    QSignalSpy Moved(&Board, &TPuzzle::OnPieceMoved);
    QSignalSpy Clicked(Board.Piece(3, 2), &TPuzPce::OnPieceClick);
    QWidget *Image = Board.Piece(3, 2)->Image();
    // The left press is released at x = 60, beyond the 50-wide piece, so it is not a click.
    QTest::mouseClick(Image, Qt::RightButton);
    QTest::mousePress(Image, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(Image, Qt::LeftButton, {}, QPoint(60, 5));
    QTest::mouseRelease(Image, Qt::LeftButton, {}, QPoint(5, 5)); // release without a press
    QCOMPARE(Clicked.size(), 0);
    QCOMPARE(Moved.size(), 0);

    QTest::mouseClick(Image, Qt::LeftButton);
    QCOMPARE(Clicked.size(), 1);
    // The second argument is the piece's home cell; (3, 2) sits above the blank at (3, 3), so it
    // slides down.
    QCOMPARE(Clicked.first().at(1).toPoint(), QPoint(3, 2));
    QCOMPARE(Moved.size(), 1);
    // Clicked again where it now stands, it still reports its home cell.
    QTest::mouseClick(Image, Qt::LeftButton);
    QCOMPARE(Clicked.last().at(1).toPoint(), QPoint(3, 2));
    // After the first slide the blank is at (3, 2), right above the piece, so the second click
    // slides it back.
    QCOMPARE(Moved.size(), 2);
}

// The host answers a click on an idle board by scrambling from inside the handler.
void TestPuzzle::askScrambleHandlerScrambles() {
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(3, 3);
    Board.Reset();
    // With the board as context and the same thread, the lambda runs directly inside the click's
    // signal.
    connect(&Board, &TPuzzle::OnAskScramble, &Board, [](TPuzzle *Sender) { Sender->Scramble(); });
    QSignalSpy Moved(&Board, &TPuzzle::OnPieceMoved);
    ClickCell(Board, QPoint(0, 0));
    QVERIFY(Board.Scrambled());
    QVERIFY(!Board.IsSolved());
    // The click that asked is not a move, even though the scramble ran during it.
    QCOMPARE(Moved.size(), 0);
    // No '?' means every cell holds a shown piece whose image and recorded position agree.
    QVERIFY(!ShownBoard(Board).contains('?'));

    // A neighbour of the blank now slides.
    const QPoint B = Board.Piece(2, 2)->GetPosition();
    // The cell left of the blank, or right of it when the blank is in column 0.
    ClickCell(Board, B.x() > 0 ? B - QPoint(1, 0) : B + QPoint(1, 0));
    QCOMPARE(Moved.size(), 1);
}

void TestPuzzle::scrambleReseedsFromSource() {
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(5, 4);
    // Scramble works straight after a load, without a Reset first.
    Board.Scramble();
    const QString First = ShownBoard(Board);
    QVERIFY(!First.contains('?'));
    QVERIFY(!Board.IsSolved());
    Board.Reset();
    Board.Scramble();
    // The fixed seed from init gives the same layout again, so each Scramble draws a fresh seed
    // from the source.
    QCOMPARE(ShownBoard(Board), First);

    std::uint32_t Seed = 1;
    // Each call returns the next seed, so two scrambles in a row get different seeds.
    Board.SetSeedSource([&Seed] { return Seed++; });
    Board.Scramble();
    const QString Second = ShownBoard(Board);
    Board.Scramble();
    QVERIFY(ShownBoard(Board) != Second);
}

void TestPuzzle::handlersMayRebuildBoard_data() {
    QTest::addColumn<bool>("WhenMoved");
    QTest::newRow("from OnPieceMoved") << true;
    QTest::newRow("from OnAskScramble") << false;
}

// A handler may load another puzzle, which frees the very piece that was clicked.
void TestPuzzle::handlersMayRebuildBoard() {
    QFETCH(bool, WhenMoved);
    TPuzzle &Board = *FBoard;
    Board.LoadNumeric(4, 4);
    Board.Reset();
    // Scrambled makes the click a slide that raises OnPieceMoved; unscrambled makes it raise
    // OnAskScramble.
    Board.SetScrambled(WhenMoved);
    auto Rebuild = [](TPuzzle *Sender) {
        Sender->FreePieces();
        Sender->LoadNumeric(3, 3);
        Sender->Reset();
    };
    if (WhenMoved)
        connect(&Board, &TPuzzle::OnPieceMoved, &Board, Rebuild);
    else
        connect(&Board, &TPuzzle::OnAskScramble, &Board, Rebuild);
    // (3, 2) is next to the blank, so on a scrambled board the click slides it.
    ClickCell(Board, QPoint(3, 2));
    QCOMPARE(Board.NbX(), 3);
    // Right after the handler the new 3 x 3 board shows 9 images, whatever became of the clicked
    // one.
    QCOMPARE(ShownImages(FPanel.get()).size(), 9);
    // Freed pieces may still be waiting for deferred deletion while their own click runs;
    // delivering those events lets the count of all children settle at 9.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FPanel->findChildren<QWidget *>().size(), 9);
    QCOMPARE(ShownBoard(Board), "1 2 3 / 4 5 6 / 7 8 .");
}

QTEST_MAIN(TestPuzzle)
#include "tst_puzzle.moc"
