#include "BoardView.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

// The rectangle of cells from a to b, both included, whichever way round they lie.
QRect spanning(QPoint a, QPoint b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

BoardView::BoardView(Board *board, QWidget *parent)
    : QWidget(parent), m_board(board), m_glide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("boardView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_glide->setDuration(glideMilliseconds);
    m_glide->setStartValue(1.0);
    m_glide->setEndValue(0.0);
    m_glide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &left) {
        m_glideLeft = left.toReal();
        update(cellsToPixels(m_glideCells));
    });
    connect(m_glide, &QVariantAnimation::finished, this, [this] {
        m_glideLeft = 0;
        update(cellsToPixels(m_glideCells));
    });
    connect(board, &Board::layoutChanged, this, &BoardView::followLayout);
    // Whatever changes on the board ends the glide before it: the glide's offsets belong to the
    // arrangement it started from.
    connect(board, &Board::cellsChanged, this, [this](const QRect &cells) {
        finishGlide();
        update(cellsToPixels(cells));
    });
    connect(board, &Board::slid, this, &BoardView::startGlide);
    followLayout();
}

// An empty board keeps the size of the last one, so the play area does not jump.
void BoardView::followLayout() {
    finishGlide();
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

QRect BoardView::cellsToPixels(const QRect &cells) const {
    return QRect(cellRect({cells.left(), cells.top()}).topLeft(),
                 cellRect({cells.right(), cells.bottom()}).bottomRight());
}

void BoardView::setAnimated(bool animated) {
    m_animated = animated;
    if (!animated)
        finishGlide();
}

bool BoardView::isGliding() const {
    return m_glide->state() == QAbstractAnimation::Running;
}

void BoardView::startGlide(QPoint blankFrom, QPoint blankTo) {
    finishGlide();
    if (!m_animated)
        return;
    m_glideStep = QPoint(sign(blankFrom.x() - blankTo.x()), sign(blankFrom.y() - blankTo.y()));
    m_glideCells = spanning(blankFrom, blankTo);
    m_glideMovers = spanning(blankTo + m_glideStep, blankFrom);
    m_glideLeft = 1;
    m_glide->start();
    update(cellsToPixels(m_glideCells));
}

void BoardView::finishGlide() {
    if (!isGliding())
        return;
    m_glide->stop();
    m_glideLeft = 0;
    update(cellsToPixels(m_glideCells));
}

Cell BoardView::cellAt(QPoint point) const {
    if (!m_board || !m_board->isLoaded() || point.x() < 0 || point.y() < 0)
        return SlideRules::unplaced;
    const Cell cell{point.x() / m_board->pieceWidth(), point.y() / m_board->pieceHeight()};
    return m_board->rules().contains(cell) ? cell : SlideRules::unplaced;
}

void BoardView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QRegion dirty = event->region();
    if (!m_board || !m_board->isLoaded()) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    const Board &board = *m_board;
    const SlideRules &rules = board.rules();
    // What no piece covers (the pieces before their first placing, the rest of the widget)
    // shows the window's own background. Placed pieces tile the board, so a big board's frame
    // writes its pixels only once.
    bool everyPiecePlaced = true;
    for (int y = 0; y < board.rows() && everyPiecePlaced; ++y)
        for (int x = 0; x < board.columns() && everyPiecePlaced; ++x)
            everyPiecePlaced = rules.contains(board.position({x, y}));
    const QRegion bare = everyPiecePlaced ? dirty - QRect(QPoint(0, 0), board.pixelSize()) : dirty;
    for (const QRect &r : bare)
        painter.fillRect(r, palette().window());

    // A glide draws its moving pieces the rest of their step short of their cells, on the
    // blank's colour.
    const bool gliding = isGliding();
    QPoint offset;
    if (gliding) {
        offset = QPoint(-qRound(m_glideLeft * m_glideStep.x() * board.pieceWidth()),
                        -qRound(m_glideLeft * m_glideStep.y() * board.pieceHeight()));
        const QRegion uncovered =
            QRegion(cellsToPixels(m_glideCells)) - cellsToPixels(m_glideMovers).translated(offset);
        const QColor blank = QColor::fromRgb(board.blankColour());
        for (const QRect &r : uncovered &dirty)
            painter.fillRect(r, blank);
    }
    for (int y = 0; y < board.rows(); ++y)
        for (int x = 0; x < board.columns(); ++x) {
            const Cell at = board.position({x, y});
            if (!rules.contains(at))
                continue;
            QRect target = cellRect(at);
            if (gliding && m_glideCells.contains(QPoint(at.x, at.y))) {
                if (Cell{x, y} == board.blankHome())
                    continue;
                target.translate(offset);
            }
            if (dirty.intersects(target))
                board.paintPiece(painter, {x, y}, target);
        }
}

void BoardView::mousePressEvent(QMouseEvent *event) {
    finishGlide();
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
    finishGlide();
    report(m_board->click(released));
}

void BoardView::keyPressEvent(QKeyEvent *event) {
    const std::optional<SlideKey> key = Board::slideKey(event->key(), event->modifiers());
    if (!key || !m_board) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key that moves nothing is still the board's: the play area around it must not scroll.
    event->accept();
    finishGlide();
    report(m_board->pressKey(*key));
}

void BoardView::report(Board::ClickResult result) {
    switch (result) {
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
