#include "BoardView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

BoardView::BoardView(Board *board, QWidget *parent) : QWidget(parent), m_board(board) {
    setObjectName(QStringLiteral("boardView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(board, &Board::layoutChanged, this, &BoardView::followLayout);
    connect(board, &Board::cellsChanged, this, [this](const QRect &cells) {
        update(QRect(cellRect({cells.left(), cells.top()}).topLeft(),
                     cellRect({cells.right(), cells.bottom()}).bottomRight()));
    });
    followLayout();
}

// An empty board keeps the size of the last one, so the play area does not jump.
void BoardView::followLayout() {
    m_pressedCell = SlideRules::unplaced; // a press on the old board is no click on the new one
    if (m_board && m_board->isLoaded())
        resize(m_board->pixelSize());
    update();
}

QRect BoardView::cellRect(Cell cell) const {
    const int w = m_board ? m_board->pieceWidth() : 0;
    const int h = m_board ? m_board->pieceHeight() : 0;
    return QRect(cell.x * w, cell.y * h, w, h);
}

Cell BoardView::cellAt(QPoint point) const {
    if (!m_board || !m_board->isLoaded() || point.x() < 0 || point.y() < 0)
        return SlideRules::unplaced;
    const Cell cell{point.x() / m_board->pieceWidth(), point.y() / m_board->pieceHeight()};
    return m_board->rules().contains(cell) ? cell : SlideRules::unplaced;
}

void BoardView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    // What no piece covers (an empty board, the pieces before their first placing) shows the
    // window's own background.
    painter.fillRect(event->rect(), palette().window());
    if (!m_board || !m_board->isLoaded())
        return;
    for (int y = 0; y < m_board->rows(); ++y)
        for (int x = 0; x < m_board->columns(); ++x) {
            const Cell at = m_board->position({x, y});
            const QRect target = cellRect(at);
            if (m_board->rules().contains(at) && event->region().intersects(target))
                m_board->paintPiece(painter, {x, y}, target);
        }
    paintGlow(painter, event->rect());
}

void BoardView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        m_pressedCell = cellAt(event->position().toPoint());
    event->accept();
}

// A click is a left press and release over the same piece.
void BoardView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const Cell pressed = m_pressedCell;
    m_pressedCell = SlideRules::unplaced;
    const Cell released = cellAt(event->position().toPoint());
    if (released == SlideRules::unplaced || released != pressed)
        return;
    switch (m_board->click(released)) {
    case Board::ClickResult::Moved:
        QMetaObject::invokeMethod(this, &BoardView::pieceMoved, Qt::QueuedConnection);
        break;
    case Board::ClickResult::AskScramble:
        QMetaObject::invokeMethod(this, &BoardView::scrambleAsked, Qt::QueuedConnection);
        break;
    case Board::ClickResult::Ignored:
        break;
    }
}

// --- The hint's glow ---

void BoardView::glowCell(Cell cell) {
    if (!m_board || !m_board->rules().contains(cell))
        return;
    if (!m_glowTimer) {
        m_glowTimer = new QTimer(this);
        m_glowTimer->setSingleShot(true);
        m_glowTimer->setInterval(1000);
        connect(m_glowTimer, &QTimer::timeout, this, &BoardView::endGlow);
        // Whatever changes on the board, the lit piece may no longer be the one to click.
        connect(m_board, &Board::cellsChanged, this, &BoardView::endGlow);
        connect(m_board, &Board::layoutChanged, this, &BoardView::endGlow);
    }
    endGlow();
    m_glowCell = cell;
    update(cellRect(cell));
    m_glowTimer->start();
}

void BoardView::endGlow() {
    if (m_glowCell == SlideRules::unplaced)
        return;
    if (m_glowTimer)
        m_glowTimer->stop();
    const QRect lit = cellRect(m_glowCell);
    m_glowCell = SlideRules::unplaced;
    update(lit);
}

// A warm veil over the piece and a bright frame round it, drawn over whatever the piece shows.
void BoardView::paintGlow(QPainter &painter, const QRect &dirty) const {
    if (m_glowCell == SlideRules::unplaced)
        return;
    const QRect lit = cellRect(m_glowCell);
    if (!lit.intersects(dirty) || lit.isEmpty())
        return;
    painter.fillRect(lit, QColor(255, 230, 80, 90));
    const int width = std::max(2, std::min(lit.width(), lit.height()) / 12);
    QPen pen(QColor(255, 200, 0), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(lit.adjusted(width / 2, width / 2, -(width + 1) / 2, -(width + 1) / 2));
}
