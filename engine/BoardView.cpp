#include "BoardView.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>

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

// An empty board keeps the size of the last one, so the play area does not jump. A fitted view
// keeps the size its host gives it.
void BoardView::followLayout() {
    m_pressedCell = SlideRules::unplaced; // a press on the old board is no click on the new one
    if (m_board && m_board->isLoaded() && !m_fitToWindow) {
        const Mapping shown = mapping(devicePixelRatioF());
        resize(qCeil(m_board->columns() * shown.cell.width() - 1e-6),
               qCeil(m_board->rows() * shown.cell.height() - 1e-6));
    }
    update();
}

void BoardView::setFitToWindow(bool fit) {
    if (fit == m_fitToWindow)
        return;
    m_fitToWindow = fit;
    followLayout();
}

double BoardView::scale() const {
    return mapping(devicePixelRatioF()).scale;
}

void BoardView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_fitToWindow)
        update(); // a new scale or a new centre moves every piece
}

// Pixel for pixel, a picture paints straight from the board (the one exact rendering, and no
// copy of a big photo). Faces redrawn for the screen have whole device pixels per cell, so their
// edges and the cell borders fall on device pixels at any scale and pixel density; the numbers
// are redrawn at a pixel density above 1 too, to stay sharp.
BoardView::Mapping BoardView::mapping(qreal pixelRatio) const {
    Mapping m;
    if (!m_board)
        return m;
    const int w = m_board->pieceWidth(), h = m_board->pieceHeight();
    const int columns = m_board->columns(), rows = m_board->rows();
    m.cell = QSizeF(w, h);
    if (!m_board->isLoaded() || w < 1 || h < 1)
        return m;
    if (m_fitToWindow)
        m.scale = std::min({1.0, width() / double(columns * w), height() / double(rows * h)});
    m.redrawn = m.scale < 1 || (m_board->isNumbered() && pixelRatio != 1);
    if (!m.redrawn) {
        // The board paints itself at whole units: centred on one.
        if (m_fitToWindow)
            m.origin = QPointF(std::max(0, (width() - columns * w) / 2),
                               std::max(0, (height() - rows * h) / 2));
        return m;
    }
    m.deviceCell = QSize(std::max(1, int(w * m.scale * pixelRatio + 1e-9)),
                         std::max(1, int(h * m.scale * pixelRatio + 1e-9)));
    m.cell = QSizeF(m.deviceCell) / pixelRatio;
    // Centred on a whole device pixel, in the widget's units.
    if (m_fitToWindow) {
        const QSizeF board(columns * m.deviceCell.width(), rows * m.deviceCell.height());
        m.origin =
            QPointF(std::max(0.0, std::floor((width() * pixelRatio - board.width()) / 2)),
                    std::max(0.0, std::floor((height() * pixelRatio - board.height()) / 2))) /
            pixelRatio;
    }
    return m;
}

QRectF BoardView::cellArea(const Mapping &mapping, Cell cell) const {
    return QRectF(mapping.origin.x() + cell.x * mapping.cell.width(),
                  mapping.origin.y() + cell.y * mapping.cell.height(), mapping.cell.width(),
                  mapping.cell.height());
}

QRect BoardView::cellRect(Cell cell) const {
    return cellArea(mapping(devicePixelRatioF()), cell).toAlignedRect();
}

// A point stands for the pixel it names, so it is taken at that pixel's centre.
Cell BoardView::cellAt(QPoint point) const {
    if (!m_board || !m_board->isLoaded())
        return SlideRules::unplaced;
    const Mapping m = mapping(devicePixelRatioF());
    const double x = (point.x() + 0.5 - m.origin.x()) / m.cell.width();
    const double y = (point.y() + 0.5 - m.origin.y()) / m.cell.height();
    if (x < 0 || y < 0)
        return SlideRules::unplaced;
    const Cell cell{int(x), int(y)};
    return m_board->rules().contains(cell) ? cell : SlideRules::unplaced;
}

// The density of the pixels painted on: the screen's, or an image's when the view is rendered
// into one (the painter's own device is then still the widget).
qreal BoardView::paintedPixelRatio(QPainter &painter) const {
    if (QPaintEngine *engine = painter.paintEngine())
        if (QPaintDevice *device = engine->paintDevice())
            return device->devicePixelRatioF();
    return devicePixelRatioF();
}

void BoardView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    // What no piece covers (an empty board, the pieces before their first placing, the margins
    // of a fitted board) shows the window's own background.
    painter.fillRect(event->rect(), palette().window());
    if (!m_board || !m_board->isLoaded())
        return;
    const qreal pixelRatio = paintedPixelRatio(painter);
    const Mapping m = mapping(pixelRatio);
    if (!m.redrawn)
        m_sheet = QImage(); // nothing needs it pixel for pixel
    for (int y = 0; y < m_board->rows(); ++y)
        for (int x = 0; x < m_board->columns(); ++x) {
            const Cell at = m_board->position({x, y});
            if (!m_board->rules().contains(at))
                continue;
            const QRectF target = cellArea(m, at);
            if (event->region().intersects(target.toAlignedRect()))
                paintPiece(painter, m, {x, y}, target);
        }
    paintGlow(painter, event->rect());
}

void BoardView::paintPiece(QPainter &painter, const Mapping &mapping, Cell home,
                           const QRectF &target) {
    if (home == m_board->blankHome()) {
        painter.fillRect(target, QColor::fromRgb(m_board->blankColour()));
        return;
    }
    if (!mapping.redrawn) {
        m_board->paintPiece(painter, home, target.toRect());
        return;
    }
    const QImage &sheet = faceSheet(mapping, paintedPixelRatio(painter));
    if (sheet.isNull()) {
        // No memory for the sheet: the painter stretches the piece itself, edge and all.
        const int w = m_board->pieceWidth(), h = m_board->pieceHeight();
        painter.drawImage(target, m_board->pieceFace(home), QRectF(0, 0, w, h));
        return;
    }
    const QSize cell = mapping.deviceCell;
    painter.drawImage(
        target, sheet,
        QRectF(home.x * cell.width(), home.y * cell.height(), cell.width(), cell.height()));
}

const QImage &BoardView::faceSheet(const Mapping &mapping, qreal pixelRatio) {
    const Board &board = *m_board;
    const SheetKey key{board.picture().cacheKey(), board.columns(),    board.rows(),
                       board.isNumbered(),         mapping.deviceCell, pixelRatio};
    if (key == m_sheetKey && !m_sheet.isNull())
        return m_sheet;
    m_sheet = QImage();
    m_sheetKey = key;
    const QSize cell = mapping.deviceCell;
    QImage sheet;
    if (board.isNumbered()) {
        sheet = Board::numberedGrid(board.columns(), board.rows(), cell);
    } else {
        // Each piece is scaled on its own, so no colour of its neighbours in the picture runs
        // into its edge wherever it stands.
        sheet = QImage(board.columns() * cell.width(), board.rows() * cell.height(),
                       QImage::Format_RGB32);
        if (!sheet.isNull()) {
            sheet.fill(Qt::black);
            const QImage &picture = board.picture();
            const int w = board.pieceWidth(), h = board.pieceHeight();
            QPainter painter(&sheet);
            for (int y = 0; y < board.rows(); ++y)
                for (int x = 0; x < board.columns(); ++x) {
                    // The piece's pixels (four bytes each), sharing the picture's memory.
                    const QImage piece(picture.constScanLine(y * h) + x * w * 4, w, h,
                                       picture.bytesPerLine(), picture.format());
                    painter.drawImage(
                        QPoint(x * cell.width(), y * cell.height()),
                        piece.scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                }
        }
    }
    if (sheet.isNull())
        return m_sheet;
    for (int y = 0; y < board.rows(); ++y)
        for (int x = 0; x < board.columns(); ++x)
            if (Cell{x, y} != board.blankHome())
                Board::raiseEdges(sheet, QRect(QPoint(x * cell.width(), y * cell.height()), cell));
    sheet.setDevicePixelRatio(pixelRatio);
    m_sheet = std::move(sheet);
    return m_sheet;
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
