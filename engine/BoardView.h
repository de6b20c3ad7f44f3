#pragma once

#include "Board.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The one widget that shows a board: it paints every piece from the board's data, maps a click
// or a key to a cell by arithmetic, and reports what it did through queued signals, so whatever
// handles them (a dialog, a new board) never runs inside a mouse or key handler.
//
// A slide can glide: the board's state changes at once, only the drawing of the moving pieces
// follows it for glideMilliseconds, repainting nothing but the slid segment.
class BoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int glideMilliseconds = 100;

    explicit BoardView(Board *board, QWidget *parent = nullptr);

    Board *board() const { return m_board; }
    // The cell under a point of the widget, or (-1, -1) outside the board.
    Cell cellAt(QPoint point) const;
    QRect cellRect(Cell cell) const;

    // Whether slides glide; off by default, so a slide shows its end at once.
    void setAnimated(bool animated);
    bool isAnimated() const { return m_animated; }
    bool isGliding() const;
    // Draws the pieces of a running glide on their cells now.
    void finishGlide();

signals:
    void pieceMoved();
    void scrambleAsked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followLayout();
    void report(Board::ClickResult result);
    void startGlide(QPoint blankFrom, QPoint blankTo);
    QRect cellsToPixels(const QRect &cells) const;

    QPointer<Board> m_board;
    Cell m_pressedCell = SlideRules::unplaced;

    bool m_animated = false;
    QVariantAnimation *m_glide;
    QRect m_glideCells;    // the slid segment, in cells; the blank's new cell is one end
    QRect m_glideMovers;   // the cells the moving pieces end on
    QPoint m_glideStep;    // the unit step each moving piece makes
    qreal m_glideLeft = 0; // how much of the step is still to go, from 1 down to 0
};
