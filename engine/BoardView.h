#pragma once

#include "Board.h"

#include <QPointer>
#include <QWidget>

class QTimer;

// The one widget that shows a board: it paints every piece from the board's data, maps a click
// to a cell by arithmetic, and reports what the click did through queued signals, so whatever
// handles them (a dialog, a new board) never runs inside a mouse handler.
class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(Board *board, QWidget *parent = nullptr);

    Board *board() const { return m_board; }
    // The cell under a point of the widget, or (-1, -1) outside the board.
    Cell cellAt(QPoint point) const;
    QRect cellRect(Cell cell) const;

    // Lights the piece on cell for about a second, so the player sees where to click; a move
    // on the board puts the light out at once.
    void glowCell(Cell cell);
    // The lit cell, or (-1, -1) when none is lit.
    Cell glowingCell() const { return m_glowCell; }

signals:
    void pieceMoved();
    void scrambleAsked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void followLayout();
    void paintGlow(QPainter &painter, const QRect &dirty) const;
    void endGlow();

    QPointer<Board> m_board;
    Cell m_pressedCell = SlideRules::unplaced;
    Cell m_glowCell = SlideRules::unplaced;
    QTimer *m_glowTimer = nullptr;
};
