/*
 * Builds and drives a sliding-puzzle board on a Qt panel. TPuzzle cuts a picture into NbX by NbY
 * pieces, whether the picture is given, loaded from a file or drawn as a numbered grid. It creates
 * one TPuzPce per home cell, makes the bottom-right one blank, and leaves the move rules to its
 * TBoardCore. Each piece owns a TPieceImage on the panel that paints it and turns a left
 * press-and-release into Clicked, which the piece forwards to TPuzzle::PieceClick. That slot
 * either asks for a scramble or slides a piece and re-places every piece from the core. Because
 * those handlers may reload the board, pieces freed during a click are retired to the event loop
 * rather than deleted.
 */
#include "Puzzle_u.h"

#include "PictureLoader_u.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <stdexcept>

QRgb ColorToRgb(TColor Color) {
    // Red sits in the low byte of a TColor, so TColor 0x0000FF becomes qRgb(255, 0, 0).
    return qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TColor RgbToColor(QRgb Rgb) {
    // The inverse of ColorToRgb; the alpha of Rgb is dropped.
    return TColor(qRed(Rgb)) | TColor(qGreen(Rgb)) << 8 | TColor(qBlue(Rgb)) << 16;
}

// ---- TPieceImage ---------------------------------------------------------------------------

TPieceImage::TPieceImage(std::function<void(QPainter &)> Paint, QWidget *Parent)
    : QWidget(Parent), FPaint(std::move(Paint)) {
    // Paint covers every pixel of the control, either with a fill or with the full piece
    // rectangle, so Qt can skip clearing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPieceImage::paintEvent(QPaintEvent *) {
    QPainter Painter(this);
    FPaint(Painter);
}

void TPieceImage::mousePressEvent(QMouseEvent *Event) {
    if (Event->button() == Qt::LeftButton)
        FPressed = true;
    // Accepted even for other buttons, so the press never reaches the panel underneath.
    Event->accept();
}

void TPieceImage::mouseReleaseEvent(QMouseEvent *Event) {
    Event->accept();
    if (Event->button() != Qt::LeftButton)
        return;
    // The flag is cleared before the signal, so a later release without a fresh press on this
    // control cannot click. A drag that ends outside the control does not click either.
    const bool WasPressed = FPressed;
    FPressed = false;
    // The handlers behind this signal may rebuild the whole board: nothing after it.
    if (WasPressed && rect().contains(Event->position().toPoint()))
        emit Clicked();
}

// ---- TPuzPce -------------------------------------------------------------------------------

namespace {

// The raised edge, applied to one pixel in the order top row, left column, bottom row, right
// column, so corners change twice.
QRgb EdgePixel(QRgb Pixel, int X, int Y, int Width, int Height) {
    // Corners change twice. With a channel of 100, the top-left pixel gains 50 twice and reaches
    // 200. With a channel of 240, the top-right pixel is clamped to 255 by Lighten, then drops to
    // 205 in Darken.
    TColor C = RgbToColor(Pixel);
    if (Y == 0)
        C = TPuzPce::Lighten(C);
    if (X == 0)
        C = TPuzPce::Lighten(C);
    if (Y == Height - 1)
        C = TPuzPce::Darken(C);
    if (X == Width - 1)
        C = TPuzPce::Darken(C);
    return ColorToRgb(C);
}

} // namespace

// For a 40 x 30 piece at home (2, 1), the strips are read from picture columns 80 to 119 and rows
// 30 to 59.
TPuzPce::TPuzPce(int HomeX, int HomeY, TPuzzle *Puzzle, QWidget *Panel)
    : FPuzzle(Puzzle), FHomeX(HomeX), FHomeY(HomeY), FWidth(Puzzle->PieceWidth()),
      FHeight(Puzzle->PieceHeight()), FBlank(false) {
    const QImage &Picture = Puzzle->Picture();
    const int Left = HomeX * FWidth;
    const int Top = HomeY * FHeight;
    FTop = QImage(FWidth, 1, QImage::Format_RGB32);
    FBottom = QImage(FWidth, 1, QImage::Format_RGB32);
    FLeft = QImage(1, FHeight, QImage::Format_RGB32);
    FRight = QImage(1, FHeight, QImage::Format_RGB32);
    for (int X = 0; X < FWidth; ++X) {
        FTop.setPixel(X, 0, EdgePixel(Picture.pixel(Left + X, Top), X, 0, FWidth, FHeight));
        // Corner pixels are computed in both a row strip and a column strip with the same
        // coordinates, so the overlapping strips agree.
        const int B = FHeight - 1;
        FBottom.setPixel(X, 0, EdgePixel(Picture.pixel(Left + X, Top + B), X, B, FWidth, FHeight));
    }
    for (int Y = 0; Y < FHeight; ++Y) {
        FLeft.setPixel(0, Y, EdgePixel(Picture.pixel(Left, Top + Y), 0, Y, FWidth, FHeight));
        const int R = FWidth - 1;
        FRight.setPixel(0, Y, EdgePixel(Picture.pixel(Left + R, Top + Y), R, Y, FWidth, FHeight));
    }
    CreateImage(Panel);
}

TPuzPce::TPuzPce(int HomeX, int HomeY, TPuzzle *Puzzle, QWidget *Panel, TColor Colour)
    : FPuzzle(Puzzle), FHomeX(HomeX), FHomeY(HomeY), FWidth(Puzzle->PieceWidth()),
      FHeight(Puzzle->PieceHeight()), FBlank(true), FColour(Colour), FShownColour(Colour) {
    CreateImage(Panel);
}

TPuzPce::~TPuzPce() {
    // The QPointer is null once the image is gone, for instance after the panel destroyed its
    // children, and deleting null does nothing.
    delete FImage.data();
}

void TPuzPce::CreateImage(QWidget *Panel) {
    FImage = new TPieceImage([this](QPainter &Painter) { Paint(Painter); }, Panel);
    FImage->setFixedSize(FWidth, FHeight);
    // The image stays hidden until the first SetPosition. FPosX starts at -1, so that first call
    // always moves and shows the image.
    FImage->move(0, 0);
    FImage->hide();
    connect(FImage, &TPieceImage::Clicked, this, &TPuzPce::ImageClick);
}

void TPuzPce::Paint(QPainter &Painter) const {
    if (FBlank) {
        Painter.fillRect(0, 0, FWidth, FHeight, QColor::fromRgb(ColorToRgb(FShownColour)));
        return;
    }
    // Paints straight from the board's picture, then overwrites the one-pixel border with the
    // precomputed raised-edge strips.
    Painter.drawImage(QPoint(0, 0), FPuzzle->Picture(),
                      QRect(FHomeX * FWidth, FHomeY * FHeight, FWidth, FHeight));
    Painter.drawImage(0, 0, FTop);
    Painter.drawImage(0, 0, FLeft);
    Painter.drawImage(0, FHeight - 1, FBottom);
    Painter.drawImage(FWidth - 1, 0, FRight);
}

// Renders the same face as the screen, into a fresh image of the piece's size.
QImage TPuzPce::ShownImage() const {
    QImage Face(FWidth, FHeight, QImage::Format_RGB32);
    QPainter Painter(&Face);
    Paint(Painter);
    return Face;
}

void TPuzPce::SetShownColor(TColor Colour) {
    FShownColour = Colour;
    if (FImage)
        FImage->update();
}

void TPuzPce::SetPosition(QPoint Cell) {
    if (Cell.x() == FPosX && Cell.y() == FPosY)
        return;
    FPosX = Cell.x();
    FPosY = Cell.y();
    if (!FImage)
        return;
    // The pixel place is the cell times the piece size: cell (3, 2) with 40 x 30 pieces lands at
    // (120, 60).
    FImage->move(FImage->width() * FPosX, FImage->height() * FPosY);
    if (FImage->isHidden())
        FImage->show();
}

TColor TPuzPce::Lighten(TColor Colour) {
    TColor Result = 0;
    for (int Shift = 0; Shift < 24; Shift += 8)
        Result |= std::min<TColor>(((Colour >> Shift) & 0xFF) + 50, 255) << Shift;
    return Result;
}

TColor TPuzPce::Darken(TColor Colour) {
    TColor Result = 0;
    for (int Shift = 0; Shift < 24; Shift += 8) {
        // Works in int so a byte below 50 clamps to 0 instead of wrapping round as unsigned.
        const int Byte = static_cast<int>((Colour >> Shift) & 0xFF);
        Result |= TColor(std::max(Byte - 50, 0)) << Shift;
    }
    return Result;
}

void TPuzPce::ImageClick() {
    // The board may free this piece from inside the handlers: nothing after the signal.
    emit OnPieceClick(this, QPoint(FHomeX, FHomeY));
}

void TPuzPce::Retire() {
    // Cuts every connection from the piece, so no further click can reach the board. It also takes
    // the image off the panel at once, while deleteLater puts off freeing the piece, and with it
    // the image, until control returns to the event loop.
    disconnect();
    if (FImage) {
        FImage->hide();
        FImage->setParent(nullptr);
        FImage->disconnect();
    }
    deleteLater();
}

// ---- TPuzzle -------------------------------------------------------------------------------

TPuzzle::TPuzzle(QWidget *Panel, QObject *Parent)
    : QObject(Parent), FPanel(Panel),
      FSeedSource([] { return std::uint32_t(QTime::currentTime().msecsSinceStartOfDay()); }) {}

TPuzzle::~TPuzzle() {
    FreePieces();
}

void TPuzzle::SetSeedSource(std::function<std::uint32_t()> Source) {
    FSeedSource = std::move(Source);
}

// The index is HomeX * NbY + HomeY: on a 4 x 3 board, home (2, 1) is slot 7.
TPuzPce *TPuzzle::Piece(int HomeX, int HomeY) const {
    if (!FLoaded || HomeX < 0 || HomeX >= FNbX || HomeY < 0 || HomeY >= FNbY)
        return nullptr;
    return FPieces[static_cast<std::size_t>(HomeX) * FNbY + HomeY];
}

void TPuzzle::LoadFromGraphic(const QImage &Graphic, int NbX, int NbY) {
    if (NbX < 1 || NbY < 1)
        throw std::invalid_argument("a puzzle needs at least one column and one row");
    // Everything is checked before anything changes, so a refused picture loses nothing.
    if (Graphic.isNull())
        throw EPictureError(QStringLiteral("The picture is empty."));
    // Each piece must be at least one pixel in each direction.
    if (Graphic.width() < NbX || Graphic.height() < NbY)
        throw EPictureError(
            QStringLiteral("The picture (%1 x %2 pixels) is too small to be cut into %3 x %4 "
                           "pieces.")
                .arg(Graphic.width())
                .arg(Graphic.height())
                .arg(NbX)
                .arg(NbY));
    QImage Converted = Graphic.format() == QImage::Format_RGB32
                           ? Graphic
                           : Graphic.convertToFormat(QImage::Format_RGB32);
    if (Converted.isNull())
        throw EPictureError(QStringLiteral("There is not enough memory to use this picture."));

    // The host frees the pieces first; a board that still holds some must not leak them.
    if (FLoaded)
        FreePieces();
    FPicture = std::move(Converted);
    FNbX = NbX;
    FNbY = NbY;
    // Integer division drops any remainder. A 103-pixel-wide picture in 4 columns gives 25-pixel
    // pieces, and the last 3 columns are never shown because the panel becomes 100 wide.
    FPieceWidth = FPicture.width() / NbX;
    FPieceHeight = FPicture.height() / NbY;
    if (FPanel)
        FPanel->resize(NbX * FPieceWidth, NbY * FPieceHeight);
    FCore.Init(NbX, NbY);
    FPieces.assign(static_cast<std::size_t>(NbX) * NbY, nullptr);
    for (int X = 0; X < NbX; ++X)
        for (int Y = 0; Y < NbY; ++Y) {
            // Only the bottom-right home is blank, painted in the current back colour.
            TPuzPce *Piece = (X == NbX - 1 && Y == NbY - 1)
                                 ? new TPuzPce(X, Y, this, FPanel, FBackColor)
                                 : new TPuzPce(X, Y, this, FPanel);
            connect(Piece, &TPuzPce::OnPieceClick, this, &TPuzzle::PieceClick);
            FPieces[static_cast<std::size_t>(X) * NbY + Y] = Piece;
        }
    // No piece is shown yet: images appear only when Reset or Scramble places them.
    FLoaded = true;
    FScrambled = false;
}

void TPuzzle::LoadFromFile(const QString &FileName, int NbX, int NbY) {
    LoadFromGraphic(LoadPictureFile(FileName), NbX, NbY);
}

void TPuzzle::LoadNumeric(int NbX, int NbY) {
    constexpr int Square = 50;
    if (NbX < 1 || NbY < 1)
        throw std::invalid_argument("a puzzle needs at least one column and one row");
    // Each cell is 50 pixels square, so a 4 x 4 grid is 200 x 200 and cuts into 50-pixel pieces.
    QImage Grid(NbX * Square, NbY * Square, QImage::Format_RGB32);
    if (Grid.isNull())
        throw EPictureError(QStringLiteral("There is not enough memory to draw the numbers."));
    // "Arial" 20 points bold; 20 points are 27 pixels at 96 dpi, given in pixels so that every
    // platform draws the same grid.
    QFont Font(QStringLiteral("Arial"));
    Font.setPixelSize(27);
    Font.setBold(true);
    const QFontMetrics Metrics(Font);
    {
        QPainter Painter(&Grid);
        Painter.setFont(Font);
        Painter.setPen(Qt::black);
        for (int Y = 0; Y < NbY; ++Y)
            for (int X = 0; X < NbX; ++X) {
                // Cells whose coordinates have the same parity share a colour, so side-by-side
                // cells always differ.
                const TColor Colour = (X + Y) % 2 == 0 ? 0x9999FF : 0xFF9999;
                const QColor Back = QColor::fromRgb(ColorToRgb(Colour));
                Painter.fillRect(X * Square, Y * Square, Square, Square, Back);
                // Numbers run row by row from 1: with 4 columns, cell (1, 2) shows 10.
                const QString Text = QString::number(Y * NbX + X + 1);
                const int W = Metrics.horizontalAdvance(Text);
                const int H = Metrics.height();
                // The box is the text's own size, centred in the cell. It is filled with the cell
                // colour before the text is drawn into it.
                const QRect Box(X * Square + (Square - W) / 2, Y * Square + (Square - H) / 2, W, H);
                Painter.fillRect(Box, Back);
                Painter.drawText(Box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Text);
            }
    }
    LoadFromGraphic(Grid, NbX, NbY);
}

void TPuzzle::FreePieces() {
    for (TPuzPce *Piece : FPieces) {
        if (!Piece)
            continue;
        // Freed from inside a click's handlers, the piece and its image control are still
        // running: they go when control is back in the event loop, off the panel already.
        if (FClickDepth > 0)
            Piece->Retire();
        else
            delete Piece;
    }
    // The vector is emptied only after every piece has been deleted or retired.
    FPieces.clear();
    FCore.Clear();
    FLoaded = false;
    FScrambled = false;
}

void TPuzzle::ShowPositions() {
    for (TPuzPce *Piece : FPieces) {
        // The core maps each piece's home to the cell it stands on now.
        const TCell Cell = FCore.Position({Piece->HomeX(), Piece->HomeY()});
        Piece->SetPosition(QPoint(Cell.X, Cell.Y));
    }
}

void TPuzzle::Reset() {
    if (!FLoaded)
        return;
    FCore.Reset();
    ShowPositions();
    // With the flag cleared, the next piece click asks for a scramble instead of sliding.
    FScrambled = false;
}

void TPuzzle::Scramble() {
    if (!FLoaded)
        return;
    // The generator is reseeded on every scramble, so a fixed seed source set with SetSeedSource
    // repeats the same scramble. The default source is the milliseconds since midnight.
    FRng.seed(FSeedSource());
    FCore.Scramble(FRng);
    ShowPositions();
    FScrambled = true;
}

bool TPuzzle::IsSolved() const {
    return FCore.IsSolved();
}

void TPuzzle::SetBackColor(TColor Colour) {
    FBackColor = Colour;
    // The last slot, (NbX - 1) * NbY + NbY - 1, holds the bottom-right blank. Before any load, the
    // colour is only stored for the next load.
    if (FLoaded)
        FPieces.back()->SetShownColor(Colour);
}

QPoint TPuzzle::GetDirection(QPoint Cell) const {
    const TCell D = FCore.GetDirection({Cell.x(), Cell.y()});
    return {D.X, D.Y};
}

QPoint TPuzzle::FindPieceAt(QPoint Cell) const {
    const TCell Home = FCore.FindPieceAt({Cell.x(), Cell.y()});
    return {Home.X, Home.Y};
}

void TPuzzle::PieceClick(TPuzPce *, QPoint HomeCell) {
    if (!FLoaded)
        return;
    // Raises the depth for the whole call, early returns included, so FreePieces run from any
    // handler below retires pieces instead of deleting them.
    struct TDepth {
        int &Depth;
        explicit TDepth(int &D) : Depth(D) { ++Depth; }
        ~TDepth() { --Depth; }
    } Guard(FClickDepth);
    if (!FScrambled) {
        emit OnAskScramble(this);
        return;
    }
    // A click the core refuses moves nothing and emits nothing.
    if (!FCore.Slide({HomeCell.x(), HomeCell.y()}))
        return;
    ShowPositions();
    emit OnPieceMoved(this);
}
