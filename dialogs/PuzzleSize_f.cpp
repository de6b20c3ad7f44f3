/*
 * Holds a spin box that refuses typing and the grid-size dialog built on two of them. Each spin
 * change stores its count in NbX or NbY and redraws a 161 by 161 diagram, which the dialog hands
 * to its picture label. Execute() seeds the spin boxes from the caller, runs the dialog modally,
 * and writes the counts back only on OK.
 */
#include "PuzzleSize_f.h"

#include "DialogFont.h"
#include "Puzzle_c.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

TNoTypingSpinBox::TNoTypingSpinBox(QWidget *Parent) : QSpinBox(Parent) {
    // Read-only text keeps paste, cut and the context menu from editing it too.
    lineEdit()->setReadOnly(true);
}

// The page keys are swallowed here, before the typing test, so they neither step nor beep.
void TNoTypingSpinBox::keyPressEvent(QKeyEvent *Event) {
    // One step at a time: the page keys would jump ten.
    if (Event->key() == Qt::Key_PageUp || Event->key() == Qt::Key_PageDown) {
        Event->accept();
        return;
    }
    const QString Text = Event->text();
    // Any printable character counts as typing, as do Backspace and Delete, which would otherwise
    // edit the number.
    const bool Typed = (!Text.isEmpty() && Text.at(0).isPrint()) ||
                       Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete;
    // With Ctrl or Alt held the key is not refused, so shortcuts still reach the spin box and the
    // dialog.
    if (Typed && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Event->accept();
        QApplication::beep();
        emit TypingRefused();
        return;
    }
    // The arrow keys, Tab and Enter go on to the spin box's own handling.
    QSpinBox::keyPressEvent(Event);
}

// The wheel would change the count without a button or arrow key; the dialog takes the scroll.
void TNoTypingSpinBox::wheelEvent(QWheelEvent *Event) { Event->ignore(); }

TfmPuzzleSize::TfmPuzzleSize(QWidget *Parent)
    : QDialog(Parent), FView(161, 161, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("fmPuzzleSize"));
    MakeFixedDialog(this, QSize(339, 254));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(12, 8, 313, 185);

    imView = new QLabel(this);
    imView->setObjectName(QStringLiteral("imView"));
    imView->setGeometry(24, 16, 161, 161);

    laNbX = new QLabel(this);
    laNbX->setObjectName(QStringLiteral("laNbX"));
    laNbX->move(208, 32);
    laNbY = new QLabel(this);
    laNbY->setObjectName(QStringLiteral("laNbY"));
    laNbY->move(208, 88);

    seNbX = new TNoTypingSpinBox(this);
    seNbX->setObjectName(QStringLiteral("seNbX"));
    seNbX->setGeometry(208, 48, 49, 22);
    seNbY = new TNoTypingSpinBox(this);
    seNbY->setObjectName(QStringLiteral("seNbY"));
    seNbY->setGeometry(208, 104, 49, 22);
    // With no wrapping, stepping up from 10 stays at 10 instead of going round to 3.
    for (QSpinBox *Spin : {seNbX, seNbY}) {
        Spin->setRange(MinCount, MaxCount);
        Spin->setSingleStep(1);
        Spin->setWrapping(false);
        Spin->setValue(4);
    }

    buOK = new QPushButton(this);
    buOK->setObjectName(QStringLiteral("buOK"));
    buOK->setGeometry(71, 212, 75, 25);
    buOK->setDefault(true);
    buCancel = new QPushButton(this);
    buCancel->setObjectName(QStringLiteral("buCancel"));
    buCancel->setGeometry(183, 212, 75, 25);

    // The tab order runs OK, Cancel, columns, rows.
    setTabOrder(buOK, buCancel);
    setTabOrder(buCancel, seNbX);
    setTabOrder(seNbX, seNbY);

    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(seNbX, &QSpinBox::valueChanged, this, &TfmPuzzleSize::seNbXChange);
    connect(seNbY, &QSpinBox::valueChanged, this, &TfmPuzzleSize::seNbYChange);

    LoadTexts();
    DrawGrid();
}

void TfmPuzzleSize::LoadTexts() {
    setWindowTitle(LoadStr(sSizeCaption));
    laNbX->setText(LoadStr(sSizeWidth));
    // The labels are only moved, never sized, so each is grown to fit its text.
    laNbX->adjustSize();
    laNbY->setText(LoadStr(sSizeHeight));
    laNbY->adjustSize();
    buOK->setText(LoadStr(sSizeOK));
    buCancel->setText(LoadStr(sSizeCancel));
}

int TfmPuzzleSize::Execute(int &Columns, int &Rows) {
    NbX = Columns;
    NbY = Rows;
    seNbX->setValue(Columns);
    seNbY->setValue(Rows);
    // A spin box that already shows the clamped value raises no change, so the working counts
    // are taken from what the dialog shows rather than from the caller.
    NbX = seNbX->value();
    NbY = seNbY->value();
    DrawGrid();
    // Focus on OK keeps the first keys pressed away from the spin boxes.
    buOK->setFocus();

    // Cancel, Escape and the close box all end in Rejected and so give 2.
    const int Result = exec() == QDialog::Accepted ? 1 : 2;
    if (Result == 1) {
        Columns = NbX;
        Rows = NbY;
    }
    return Result;
}

void TfmPuzzleSize::seNbXChange(int Value) {
    NbX = Value;
    DrawGrid();
}

void TfmPuzzleSize::seNbYChange(int Value) {
    NbY = Value;
    DrawGrid();
}

// Fills the image white, draws a one-pixel black border, then one inner line per boundary between
// columns and between rows.
void TfmPuzzleSize::DrawGrid() {
    const int W = FView.width();
    const int H = FView.height();
    const QRgb Black = qRgb(0, 0, 0);
    FView.fill(Qt::white);

    // The border is drawn first, so the inner lines need not reach the last row or column.
    for (int X = 0; X < W; ++X) {
        FView.setPixel(X, 0, Black);
        FView.setPixel(X, H - 1, Black);
    }
    for (int Y = 0; Y < H; ++Y) {
        FView.setPixel(0, Y, Black);
        FView.setPixel(W - 1, Y, Black);
    }
    // Truncated steps added up: the last column and row take the remainder.
    for (int I = 1, X = 0; I < NbX && NbX > 0; ++I) {
        // With W = 161 and 4 columns the step is 40: lines at 40, 80 and 120, and the last column
        // runs from 121 to 160. With 3 columns the step is 53: lines at 53 and 106.
        X += W / NbX;
        for (int Y = 0; Y < H - 1; ++Y)
            FView.setPixel(X, Y, Black);
    }
    for (int I = 1, Y = 0; I < NbY && NbY > 0; ++I) {
        Y += H / NbY;
        for (int X = 0; X < W - 1; ++X)
            FView.setPixel(X, Y, Black);
    }
    // The label gets a new pixmap on every redraw, so it always matches the counts.
    imView->setPixmap(QPixmap::fromImage(FView));
}
