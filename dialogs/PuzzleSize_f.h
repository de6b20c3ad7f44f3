#pragma once

#include <QDialog>
#include <QImage>
#include <QSpinBox>

class QFrame;
class QLabel;
class QPushButton;

// A spin box whose value changes only by its arrows, the Up and Down keys and the wheel; typed
// characters are refused with a beep.
class TNoTypingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit TNoTypingSpinBox(QWidget *Parent = nullptr);

signals:
    void TypingRefused();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
};

// Chooses the number of columns and rows of the grid, with a live diagram of it.
class TfmPuzzleSize : public QDialog {
    Q_OBJECT
public:
    static constexpr int MinCount = 3;
    static constexpr int MaxCount = 10;

    explicit TfmPuzzleSize(QWidget *Parent = nullptr);

    void LoadTexts();
    // 1 = OK (NbX and NbY receive the chosen counts), 2 = Cancel (both left as they were).
    int Execute(int &NbX, int &NbY);
    void DrawGrid();
    const QImage &View() const { return FView; }

private:
    void seNbXChange(int Value);
    void seNbYChange(int Value);

    int NbX = 4;
    int NbY = 4;
    QImage FView;

    QFrame *Bevel1;
    QLabel *imView;
    QLabel *laNbX;
    QLabel *laNbY;
    TNoTypingSpinBox *seNbX;
    TNoTypingSpinBox *seNbY;
    QPushButton *buOK;
    QPushButton *buCancel;
};
