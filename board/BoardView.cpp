#include "BoardView.h"

#include "BoardAccessibility.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// One piece of a picture cut into cells of that size: its pixels (four bytes each), sharing the
// picture's memory.
QImage pieceOf(const QImage &picture, QSize cell, int x, int y) {
    return QImage(picture.constScanLine(y * cell.height()) + x * cell.width() * 4, cell.width(),
                  cell.height(), picture.bytesPerLine(), picture.format());
}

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
        update(cellsRect(m_glideCells));
    });
    connect(m_glide, &QVariantAnimation::finished, this, [this] {
        m_glideLeft = 0;
        update(cellsRect(m_glideCells));
    });
    connect(board, &Board::layoutChanged, this, &BoardView::followLayout);
    // Whatever changes on the board ends the glide before it: the glide's offsets belong to the
    // arrangement it started from.
    connect(board, &Board::cellsChanged, this, [this](const QRect &cells) {
        finishGlide();
        update(cellsRect(cells));
    });
    connect(board, &Board::slid, this, &BoardView::startGlide);
    followLayout();
    new BoardAnnouncer(this); // what a screen reader reads of the board, and when
}

// An empty board keeps the size of the last one, so the play area does not jump. A fitted view
// keeps the size its host gives it.
void BoardView::followLayout() {
    finishGlide();
    m_pressedPiece.reset(); // a press on the old board is no click on the new one
    if (!m_board || m_board->picture().cacheKey() != m_levelsKey.picture) {
        m_levels.clear(); // the last picture's: no longer needed
        m_levelsKey = SheetKey();
    }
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
    update(cellsRect(m_glideCells));
}

void BoardView::finishGlide() {
    if (!isGliding())
        return;
    m_glide->stop();
    m_glideLeft = 0;
    update(cellsRect(m_glideCells));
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
        m.scale = std::min(width() / double(columns * w), height() / double(rows * h));
    m.redrawn = m.scale != 1 || (m_board->isNumbered() && pixelRatio != 1);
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

// The rectangle of cells, from the first's top-left corner to the last's bottom-right.
QRectF BoardView::cellsArea(const Mapping &mapping, const QRect &cells) const {
    return QRectF(cellArea(mapping, {cells.left(), cells.top()}).topLeft(),
                  cellArea(mapping, {cells.right(), cells.bottom()}).bottomRight());
}

QRect BoardView::cellRect(Cell cell) const {
    return cellArea(mapping(devicePixelRatioF()), cell).toAlignedRect();
}

QRect BoardView::cellsRect(const QRect &cells) const {
    return cellsArea(mapping(devicePixelRatioF()), cells).toAlignedRect();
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
    const QRegion dirty = event->region();
    if (!m_board || !m_board->isLoaded()) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    const Board &board = *m_board;
    const qreal pixelRatio = paintedPixelRatio(painter);
    const Mapping m = mapping(pixelRatio);
    if (!m.redrawn)
        m_sheet = QImage(); // nothing needs it pixel for pixel
    // What no piece covers (the pieces before their first placing, the margins of a fitted
    // board) shows the window's own background. Placed pieces tile the board, so the pixels they
    // cover whole are written once a frame, which a glide on a big board needs.
    bool everyPiecePlaced = true;
    for (int y = 0; y < board.rows() && everyPiecePlaced; ++y)
        for (int x = 0; x < board.columns() && everyPiecePlaced; ++x)
            everyPiecePlaced = board.rules().contains(board.position({x, y}));
    QRegion bare = dirty;
    if (everyPiecePlaced) {
        const QRectF area = cellsArea(m, QRect(0, 0, board.columns(), board.rows()));
        bare -= QRect(QPoint(qCeil(area.left()), qCeil(area.top())),
                      QPoint(qFloor(area.right()) - 1, qFloor(area.bottom()) - 1));
    }
    for (const QRect &r : bare)
        painter.fillRect(r, palette().window());
    if (isCovered()) {
        paintCover(painter, cellsArea(m, QRect(0, 0, board.columns(), board.rows())));
        return;
    }

    const bool gliding = isGliding();
    const QPointF offset = gliding ? paintGlide(painter, m, pixelRatio) : QPointF();
    for (int y = 0; y < board.rows(); ++y)
        for (int x = 0; x < board.columns(); ++x) {
            const Cell at = board.position({x, y});
            if (!board.rules().contains(at))
                continue;
            QRectF target = cellArea(m, at);
            if (gliding && m_glideCells.contains(QPoint(at.x, at.y))) {
                if (Cell{x, y} == board.blankHome())
                    continue; // painted by the glide
                target.translate(offset);
            }
            if (dirty.intersects(target.toAlignedRect()))
                paintPiece(painter, m, {x, y}, target);
        }
    paintGlow(painter, event->rect());
}

void BoardView::setCoverText(const QString &text) {
    if (text == m_coverText)
        return;
    finishGlide();
    m_coverText = text;
    update();
}

// A plain panel in the blank's colour over the whole board, its line in black or white, whichever
// reads on it.
void BoardView::paintCover(QPainter &painter, const QRectF &area) const {
    const QColor blank = QColor::fromRgb(m_board->blankColour());
    painter.fillRect(area, blank);
    painter.setPen(qGray(blank.rgb()) < 128 ? Qt::white : Qt::black);
    const qreal margin = std::min(area.width(), area.height()) / 12;
    painter.drawText(area.adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, m_coverText);
}

// A glide draws its moving pieces the rest of their step short of their cells, on the blank's
// colour where they have not come yet or have left; returns that shortfall. It is whole pixels
// of what the pieces are drawn at, so a face shows as sharp as it does standing still.
QPointF BoardView::paintGlide(QPainter &painter, const Mapping &mapping, qreal pixelRatio) {
    const qreal unit = mapping.redrawn ? pixelRatio : 1.0;
    const QPointF offset(
        -std::round(m_glideLeft * m_glideStep.x() * mapping.cell.width() * unit) / unit,
        -std::round(m_glideLeft * m_glideStep.y() * mapping.cell.height() * unit) / unit);
    const QRectF segment = cellsArea(mapping, m_glideCells);
    const QRectF movers = cellsArea(mapping, m_glideMovers).translated(offset);
    const QColor blank = QColor::fromRgb(m_board->blankColour());
    // The movers span the segment across, so what they leave bare lies before or after them.
    const QRectF strips[] = {
        QRectF(segment.topLeft(), QPointF(movers.left(), segment.bottom())),
        QRectF(QPointF(movers.right(), segment.top()), segment.bottomRight()),
        QRectF(segment.topLeft(), QPointF(segment.right(), movers.top())),
        QRectF(QPointF(segment.left(), movers.bottom()), segment.bottomRight()),
    };
    for (const QRectF &strip : strips)
        if (strip.width() > 0 && strip.height() > 0)
            painter.fillRect(strip, blank);
    return offset;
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
        // into its edge wherever it stands. A big photo's pieces come from their reduction for
        // this screen, so a new size costs a scale of about the screen's pixels, not the photo's.
        sheet = QImage(board.columns() * cell.width(), board.rows() * cell.height(),
                       QImage::Format_RGB32);
        if (!sheet.isNull()) {
            sheet.fill(Qt::black);
            const Level &source = levelFor(cell, pixelRatio);
            QPainter painter(&sheet);
            // The level is at most twice the size shown, where a bilinear scale is smooth.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            for (int y = 0; y < board.rows(); ++y)
                for (int x = 0; x < board.columns(); ++x) {
                    const QImage piece = pieceOf(source.image, source.cell, x, y);
                    const QRect target(QPoint(x * cell.width(), y * cell.height()), cell);
                    if (source.cell == cell)
                        painter.drawImage(target.topLeft(), piece);
                    else if (source.cell.width() >= 2 * cell.width() ||
                             source.cell.height() >= 2 * cell.height())
                        painter.drawImage(target.topLeft(),
                                          piece.scaled(cell, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation));
                    else
                        painter.drawImage(target, piece);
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

// The picture's pieces at a few sizes, made once per picture and grid, so that a new size of
// the fitted board scales no more than twice its own pixels whatever the photo's: the picture
// itself, its pieces reduced each on its own to the largest cell a fitted board takes on this
// screen, then halved again and again. The level for a cell is the smallest at least as large;
// the picture itself when the board is shown larger than that.
const BoardView::Level &BoardView::levelFor(QSize cell, qreal pixelRatio) {
    const Board &board = *m_board;
    const QScreen *screen = this->screen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(1920, 1080);
    const QSize piece(board.pieceWidth(), board.pieceHeight());
    const QSize largest(int(room.width() * pixelRatio / board.columns()),
                        int(room.height() * pixelRatio / board.rows()));
    const QSize screenCell = piece.scaled(largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const SheetKey key{board.picture().cacheKey(), board.columns(), board.rows(), false,
                       screenCell, pixelRatio};
    if (key != m_levelsKey || m_levels.empty()) {
        m_levelsKey = key;
        m_levels.clear();
        m_levels.push_back({board.picture(), piece});
        // Down from the picture to the screen's cell, then by halves to a few pixels.
        QSize next = screenCell;
        if (next.width() >= piece.width() || next.height() >= piece.height())
            next = piece / 2;
        while (next.width() >= minLevelSide && next.height() >= minLevelSide) {
            const Level &from = m_levels.back();
            QImage level(board.columns() * next.width(), board.rows() * next.height(),
                         QImage::Format_RGB32);
            if (level.isNull())
                break; // no memory: the levels made so far do
            QPainter painter(&level);
            for (int y = 0; y < board.rows(); ++y)
                for (int x = 0; x < board.columns(); ++x) {
                    QImage part = pieceOf(from.image, from.cell, x, y);
                    // Down by whole pixels first, to twice the size, which reads only the
                    // pixels it keeps; the smooth scale then works on that much smaller image.
                    if (part.width() > 4 * next.width() && part.height() > 4 * next.height())
                        part = part.scaled(next * 2, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
                    painter.drawImage(QPoint(x * next.width(), y * next.height()),
                                      part.scaled(next, Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation));
                }
            painter.end();
            m_levels.push_back({std::move(level), next});
            next /= 2;
        }
    }
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level)
        if (level->cell.width() >= cell.width() && level->cell.height() >= cell.height())
            return *level;
    return m_levels.front();
}

// The piece under a point, named by its home cell; none outside the board or on an empty cell.
std::optional<Cell> BoardView::pieceAt(QPoint point) const {
    const Cell cell = cellAt(point);
    if (!m_board || !m_board->hasPieceAt(cell))
        return std::nullopt;
    return m_board->rules().pieceAt(cell);
}

void BoardView::mousePressEvent(QMouseEvent *event) {
    finishGlide();
    if (event->button() == Qt::LeftButton)
        m_pressedPiece = pieceAt(event->position().toPoint());
    event->accept();
}

// A click is a left press and release over the same piece: a piece that moved away meanwhile
// (a key, an undo) is not clicked, nor the one that took its place under the pointer.
void BoardView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<Cell> pressed = m_pressedPiece;
    m_pressedPiece.reset();
    const std::optional<Cell> released = pieceAt(event->position().toPoint());
    if (!released || released != pressed)
        return;
    finishGlide();
    emit clicked(m_board->position(*released));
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
    emit slideKeyPressed(*key);
}

// --- The hint's glow ---

void BoardView::glowCell(Cell cell) {
    if (!m_board || !m_board->rules().contains(cell))
        return;
    if (!m_glowTimer) {
        m_glowTimer = new QTimer(this);
        m_glowTimer->setSingleShot(true);
        m_glowTimer->setInterval(glowMilliseconds);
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
