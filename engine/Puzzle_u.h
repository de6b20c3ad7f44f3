#pragma once

#include "Board_u.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using TColor = std::uint32_t;  // $00BBGGRR: red in the low byte
QRgb ColorToRgb(TColor Color); // the one place where the two colour orders meet
TColor RgbToColor(QRgb Rgb);

class TPuzzle;

// The image control of a piece: paints the piece's face and reports a left click (press and
// release over itself).
class TPieceImage : public QWidget {
    Q_OBJECT
public:
    TPieceImage(std::function<void(QPainter &)> Paint, QWidget *Parent);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    std::function<void(QPainter &)> FPaint;
    bool FPressed = false;
};

// One piece. A picture piece shows its rectangle of the board's Picture with a raised edge one
// pixel wide; the blank piece shows a plain square of colour. To keep a big photo from being
// copied piece by piece, a picture piece paints straight from the board's Picture and owns only
// its four edge strips.
class TPuzPce : public QObject {
    Q_OBJECT
public:
    TPuzPce(int HomeX, int HomeY, TPuzzle *Puzzle, QWidget *Panel);
    TPuzPce(int HomeX, int HomeY, TPuzzle *Puzzle, QWidget *Panel, TColor Colour);
    ~TPuzPce() override;

    QPoint GetPosition() const { return {FPosX, FPosY}; }
    void SetPosition(QPoint Cell);
    bool IsAtHome() const { return FPosX == FHomeX && FPosY == FHomeY; }
    static TColor Lighten(TColor Colour);
    static TColor Darken(TColor Colour);
    int HomeX() const { return FHomeX; }
    int HomeY() const { return FHomeY; }
    QWidget *Image() const { return FImage; }
    QImage ShownImage() const;

    bool IsBlank() const { return FBlank; }
    // Repaints the blank's shown face; the colour it was created with is kept apart.
    void SetShownColor(TColor Colour);
    // Takes the piece off the board at once and frees it from the event loop: used while the
    // piece's own click is still being handled.
    void Retire();

signals:
    void OnPieceClick(TPuzPce *Sender, QPoint HomeCell);

private:
    void CreateImage(QWidget *Panel);
    void Paint(QPainter &Painter) const;
    void ImageClick();

    TPuzzle *FPuzzle;
    int FHomeX;
    int FHomeY;
    int FPosX = -1;
    int FPosY = -1;
    int FWidth;
    int FHeight;
    bool FBlank;
    TColor FColour = 0;                  // the blank's colour at creation
    TColor FShownColour = 0;             // what the blank shows now
    QImage FTop, FBottom, FLeft, FRight; // final edge pixels of a picture piece
    QPointer<TPieceImage> FImage;
};

class TPuzzle : public QObject {
    Q_OBJECT
public:
    explicit TPuzzle(QWidget *Panel, QObject *Parent = nullptr);
    ~TPuzzle() override;

    void LoadFromGraphic(const QImage &Graphic, int NbX, int NbY);
    void LoadFromFile(const QString &FileName, int NbX, int NbY);
    void LoadNumeric(int NbX, int NbY);
    void FreePieces();
    void Reset();
    void Scramble();
    bool IsSolved() const;
    void SetBackColor(TColor Colour);
    TColor BackColor() const { return FBackColor; }
    bool Loaded() const { return FLoaded; }
    bool Scrambled() const { return FScrambled; }
    void SetScrambled(bool Value) { FScrambled = Value; }
    const QImage &Picture() const { return FPicture; }
    int NbX() const { return FNbX; }
    int NbY() const { return FNbY; }
    int PieceWidth() const { return FPieceWidth; }
    int PieceHeight() const { return FPieceHeight; }
    TPuzPce *Piece(int HomeX, int HomeY) const;
    QPoint GetDirection(QPoint Cell) const;
    QPoint FindPieceAt(QPoint Cell) const;
    static bool SamePoint(QPoint A, QPoint B) { return A == B; }
    void SetSeedSource(std::function<std::uint32_t()> Source);

    QWidget *Panel() const { return FPanel; }
    const TBoardCore &Core() const { return FCore; }

public slots:
    void PieceClick(TPuzPce *Sender, QPoint HomeCell);

signals:
    void OnPieceMoved(TPuzzle *Sender);
    void OnAskScramble(TPuzzle *Sender);

private:
    void BuildPieces();
    void ShowPositions();

    QPointer<QWidget> FPanel;
    TBoardCore FCore;
    std::vector<TPuzPce *> FPieces; // by home cell: index HomeX * NbY + HomeY
    bool FLoaded = false;
    bool FScrambled = false;
    int FNbX = 0;
    int FNbY = 0;
    int FPieceWidth = 0;
    int FPieceHeight = 0;
    int FClickDepth = 0;
    TColor FBackColor = 0xFFFFFF;
    QImage FPicture;
    std::mt19937 FRng;
    std::function<std::uint32_t()> FSeedSource;
};
