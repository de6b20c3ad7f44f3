/*
 * Loads a picture or the drawn numbers, cuts it into pieces, moves them and paints them.
 * loadFromImage, loadFromFile and loadNumbered all end in cut(), which sets the grid in m_rules,
 * clears both histories and works out each piece's raised-edge strips once, so painting only
 * copies pixels. slide(), undo() and redo() all check with canSlide() and then move through
 * slideChecked(), which changes m_rules and then emits cellsChanged and slid. restore() checks a
 * kept arrangement and its histories on copies and changes the board only when every check passes.
 */
#include "Board.h"

#include "PictureLoader.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <stdexcept>

namespace {

// The raised edge, applied to one pixel in the order top row, left column, bottom row, right
// column, so corners change twice.
QRgb edgePixel(QRgb pixel, int x, int y, int width, int height) {
    // Worked on a corner: the top-left pixel is lightened twice, +100 per channel up to 255. The
    // top-right pixel is lightened and then darkened, and the clamp can leave a change: red 230
    // becomes 255 and then 205.
    if (y == 0)
        pixel = Board::lighten(pixel);
    if (x == 0)
        pixel = Board::lighten(pixel);
    if (y == height - 1)
        pixel = Board::darken(pixel);
    if (x == width - 1)
        pixel = Board::darken(pixel);
    return pixel;
}

// A bad grid throws std::invalid_argument, not the PictureError of a bad picture.
void checkGrid(int columns, int rows) {
    if (columns < 1 || rows < 1)
        throw std::invalid_argument("a puzzle needs at least one column and one row");
}

} // namespace

// The default seed is the local time in milliseconds since midnight, 0 to 86,399,999.
Board::Board(QObject *parent)
    : QObject(parent),
      m_seedSource([] { return std::uint32_t(QTime::currentTime().msecsSinceStartOfDay()); }) {}

// The source must not be empty, because scramble() calls it and an empty std::function throws.
void Board::setSeedSource(std::function<std::uint32_t()> source) {
    m_seedSource = std::move(source);
}

// Alpha is dropped because qRgb makes the colour opaque. Worked example: (220, 100, 10) becomes
// (255, 150, 60).
QRgb Board::lighten(QRgb colour) {
    return qRgb(std::min(qRed(colour) + 50, 255), std::min(qGreen(colour) + 50, 255),
                std::min(qBlue(colour) + 50, 255));
}

// Worked example: (30, 100, 200) becomes (0, 50, 150).
QRgb Board::darken(QRgb colour) {
    return qRgb(std::max(qRed(colour) - 50, 0), std::max(qGreen(colour) - 50, 0),
                std::max(qBlue(colour) - 50, 0));
}

void Board::loadFromImage(const QImage &picture, int columns, int rows) {
    checkGrid(columns, rows);
    // Everything is checked before anything changes, so a refused picture loses nothing.
    if (picture.isNull())
        throw PictureError(QStringLiteral("The picture is empty."));
    // Every piece needs at least one pixel each way, since cut() divides the size by the grid and
    // a zero piece size would paint nothing.
    if (picture.width() < columns || picture.height() < rows)
        throw PictureError(
            QStringLiteral("The picture (%1 x %2 pixels) is too small to be cut into %3 x %4 "
                           "pieces.")
                .arg(picture.width())
                .arg(picture.height())
                .arg(columns)
                .arg(rows));
    // A picture already in RGB32 is kept as an implicitly shared QImage, so its pixels are not
    // converted or duplicated here.
    QImage converted = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    // convertToFormat gives a null image when it cannot allocate, and that is caught before the
    // board changes.
    if (converted.isNull())
        throw PictureError(QStringLiteral("There is not enough memory to use this picture."));
    cut(std::move(converted), columns, rows, false);
}

void Board::cut(QImage picture, int columns, int rows, bool numbered) {
    m_picture = std::move(picture);
    // Integer division drops the remainder. For example, 1001 pixels over 4 columns gives pieces
    // 250 wide.
    m_pieceWidth = m_picture.width() / columns;
    m_pieceHeight = m_picture.height() / rows;
    m_rules.init(columns, rows);
    forgetMoves();
    // A picture piece paints straight from the one picture and keeps only its edge strips, so a
    // big photo is never copied piece by piece.
    m_edges.assign(std::size_t(columns) * rows, Edges{});
    // The blank's home gets no strips because paintPiece fills the blank with a colour and never
    // reads its entry.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (Cell{x, y} != blankHome())
                m_edges[index({x, y})] = cutEdges({x, y});
    // The board counts as loaded only once the rules and edges are ready. layoutChanged goes out
    // before cellsChanged covers the whole grid.
    m_loaded = true;
    m_numbered = numbered;
    emit layoutChanged();
    changedAll();
}

void Board::raiseEdges(QImage &image, const QRect &piece) {
    // Clipping to the image keeps setPixel inside it, and the edge is raised on the border of the
    // clipped area, not of the full piece.
    const QRect area = piece & image.rect();
    const int w = area.width(), h = area.height();
    auto raise = [&](int x, int y) {
        const QPoint at = area.topLeft() + QPoint(x, y);
        image.setPixel(at, edgePixel(image.pixel(at), x, y, w, h));
    };
    // Each border pixel once: the top and bottom rows whole, then what the sides add.
    for (int x = 0; x < w; ++x) {
        raise(x, 0);
        // A one-pixel-high area has its top and bottom on the same row, which is raised only once.
        // edgePixel still applies both the lightening and the darkening to it.
        if (h > 1)
            raise(x, h - 1);
    }
    // The sides start at row 1 and stop before h - 1 because the loop above has already done the
    // corners.
    for (int y = 1; y < h - 1; ++y) {
        raise(0, y);
        if (w > 1)
            raise(w - 1, y);
    }
}

// Each corner pixel appears in two strips, and both are computed with the same edgePixel
// arguments, so the order in which paintPiece draws the strips does not change the result.
Board::Edges Board::cutEdges(Cell home) const {
    const int w = m_pieceWidth, h = m_pieceHeight;
    const int left = home.x * w, top = home.y * h;
    Edges e{QImage(w, 1, QImage::Format_RGB32), QImage(w, 1, QImage::Format_RGB32),
            QImage(1, h, QImage::Format_RGB32), QImage(1, h, QImage::Format_RGB32)};
    for (int x = 0; x < w; ++x) {
        e.top.setPixel(x, 0, edgePixel(m_picture.pixel(left + x, top), x, 0, w, h));
        e.bottom.setPixel(x, 0, edgePixel(m_picture.pixel(left + x, top + h - 1), x, h - 1, w, h));
    }
    for (int y = 0; y < h; ++y) {
        e.left.setPixel(0, y, edgePixel(m_picture.pixel(left, top + y), 0, y, w, h));
        e.right.setPixel(0, y, edgePixel(m_picture.pixel(left + w - 1, top + y), w - 1, y, w, h));
    }
    return e;
}

void Board::loadFromFile(const QString &fileName, int columns, int rows) {
    // The grid is checked before the file is opened, so a bad grid throws without reading
    // anything.
    checkGrid(columns, rows);
    loadFromImage(loadPictureFile(fileName, QSize(columns, rows)), columns, rows);
}

void Board::loadNumbered(int columns, int rows) {
    checkGrid(columns, rows);
    QImage grid = numberedGrid(columns, rows, QSize(50, 50));
    if (grid.isNull())
        throw PictureError(QStringLiteral("There is not enough memory to draw the numbers."));
    cut(std::move(grid), columns, rows, true);
}

QImage Board::numberedGrid(int columns, int rows, QSize cell) {
    // A bad grid or cell size, or a failed allocation, gives a null image; loadNumbered turns that
    // into a PictureError.
    if (columns < 1 || rows < 1 || cell.width() < 1 || cell.height() < 1)
        return QImage();
    QImage grid(columns * cell.width(), rows * cell.height(), QImage::Format_RGB32);
    if (grid.isNull())
        return grid;
    // "Arial" 20 points bold on a 50-pixel square; 20 points are 27 pixels at 96 dpi, given in
    // pixels so that every platform draws the same grid. Other squares scale the type with them.
    QFont font(QStringLiteral("Arial"));
    // The type scales with the smaller side of the cell. For a 100 x 80 cell: 27 * 80 / 50 = 43.2,
    // rounded to 43 pixels, and never less than 1.
    font.setPixelSize(std::max(1, qRound(27 * std::min(cell.width(), cell.height()) / 50.0)));
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int cw = cell.width(), ch = cell.height();
    QPainter painter(&grid);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            // Cells where x + y is even are light red and the others light blue, as on a
            // chessboard.
            const QColor back = (x + y) % 2 == 0 ? QColor(255, 153, 153) : QColor(153, 153, 255);
            painter.fillRect(x * cw, y * ch, cw, ch, back);
            const QString number = QString::number(y * columns + x + 1);
            const int w = metrics.horizontalAdvance(number);
            const int h = metrics.height();
            // The text box is the number's own size, centred in the cell. For a 50-pixel cell and
            // a 30-pixel number it starts 10 pixels in. It goes negative when the number is wider
            // than the cell, and TextDontClip keeps the digits whole.
            const QRect box(x * cw + (cw - w) / 2, y * ch + (ch - h) / 2, w, h);
            painter.fillRect(box, back);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, number);
        }
    painter.end();
    return grid;
}

// The histories and the rules are cleared, and listeners hear of the change in the same order as
// in cut().
void Board::unload() {
    m_edges.clear();
    m_numbered = false;
    m_rules.clear();
    forgetMoves();
    m_loaded = false;
    emit layoutChanged();
    changedAll();
}

void Board::changedAll() {
    emit cellsChanged(QRect(0, 0, columns(), rows()));
}

void Board::reset() {
    if (!m_loaded)
        return;
    m_rules.reset();
    forgetMoves();
    changedAll();
}

void Board::scramble() {
    if (!m_loaded)
        return;
    // The generator is reseeded on every scramble, so a fixed seed source feeds the same random
    // sequence to each scramble.
    m_rng.seed(m_seedSource());
    m_rules.scramble(m_rng);
    forgetMoves();
    changedAll();
}

bool Board::isSolved() const {
    return m_loaded && m_rules.isSolved();
}

void Board::setBlankColour(QRgb colour) {
    // Only the blank's own cell is repainted. It is skipped while the pieces are unplaced, because
    // the blank's position is then outside the grid.
    m_blankColour = qRgb(qRed(colour), qGreen(colour), qBlue(colour));
    if (!m_loaded)
        return;
    const Cell at = position(blankHome());
    if (m_rules.contains(at))
        emit cellsChanged(QRect(at.x, at.y, 1, 1));
}

bool Board::hasPieceAt(Cell cell) const {
    return m_loaded && m_rules.contains(cell) && m_rules.pieceAt(cell).has_value();
}

void Board::forgetMoves() {
    m_undoCells.clear();
    m_redoCells.clear();
}

bool Board::canSlide(Cell cell) const {
    const Cell blank = position(blankHome());
    // hasPieceAt already excludes an unloaded board and unplaced pieces. The blank itself cannot
    // slide, and neither can a cell outside its row and column.
    return hasPieceAt(cell) && cell != blank && (cell.x == blank.x || cell.y == blank.y);
}

bool Board::slide(Cell cell, History history) {
    if (!canSlide(cell))
        return false;
    if (history == History::Keep) {
        // The blank's cell before the move is kept: after the move, the last piece that slid
        // stands there, so undo clicks it.
        m_undoCells.push_back(position(blankHome()));
        m_redoCells.clear(); // a move of its own: what was taken back stays taken back
    }
    slideChecked(cell);
    return true;
}

// The slide is told to whoever shows the board once the histories are current.
void Board::slideChecked(Cell cell) {
    const Cell blank = position(blankHome());
    // The dereference is sound because canSlide has already required a piece on the cell.
    m_rules.slide(*m_rules.pieceAt(cell));
    // A QRect built from two points includes both of them. For a cell at (1, 2) and the blank at
    // (3, 2), this gives columns 1 to 3 of row 2.
    emit cellsChanged(QRect(QPoint(std::min(cell.x, blank.x), std::min(cell.y, blank.y)),
                            QPoint(std::max(cell.x, blank.x), std::max(cell.y, blank.y))));
    // The blank ends on the cell that was clicked, which becomes blankTo.
    emit slid(QPoint(blank.x, blank.y), QPoint(cell.x, cell.y));
}

std::optional<SlideKey> Board::slideKey(int key, Qt::KeyboardModifiers modifiers) {
    // Shift and Keypad are not refused, so Shift+Up still maps to Up.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_W:
        return SlideKey::Up;
    case Qt::Key_Down:
    case Qt::Key_S:
        return SlideKey::Down;
    case Qt::Key_Left:
    case Qt::Key_A:
        return SlideKey::Left;
    case Qt::Key_Right:
    case Qt::Key_D:
        return SlideKey::Right;
    case Qt::Key_Home:
        return SlideKey::RowStart;
    case Qt::Key_End:
        return SlideKey::RowEnd;
    case Qt::Key_PageUp:
        return SlideKey::ColumnTop;
    case Qt::Key_PageDown:
        return SlideKey::ColumnBottom;
    default:
        return std::nullopt;
    }
}

bool Board::canUndo() const {
    return m_loaded && !m_undoCells.empty();
}

// The blank's cell before the last move holds the last piece that slid, in line with the
// blank: a click there slides the same segment back. Where the blank stands now is where a redo
// clicks to make the move again.
bool Board::undo() {
    // When the last kept cell cannot slide, nothing is popped and both histories stay as they
    // were.
    if (!canUndo() || !canSlide(m_undoCells.back()))
        return false;
    const Cell back = m_undoCells.back();
    m_undoCells.pop_back();
    // The blank's cell now is where redo will click to make the move again.
    m_redoCells.push_back(position(blankHome()));
    slideChecked(back);
    return true;
}

bool Board::canRedo() const {
    return m_loaded && !m_redoCells.empty();
}

bool Board::redo() {
    if (!canRedo() || !canSlide(m_redoCells.back()))
        return false;
    const Cell again = m_redoCells.back();
    m_redoCells.pop_back();
    m_undoCells.push_back(position(blankHome()));
    slideChecked(again);
    return true;
}

bool Board::restore(const std::vector<int> &homeAt, const std::vector<Cell> &undoCells,
                    const std::vector<Cell> &redoCells) {
    if (!m_loaded || homeAt.size() != std::size_t(columns()) * std::size_t(rows()))
        return false;
    // The checks work on a copy of the rules, so any refusal leaves the board untouched.
    SlideRules rules = m_rules;
    std::vector<bool> seen(homeAt.size(), false);
    for (std::size_t cell = 0; cell < homeAt.size(); ++cell) {
        const int home = homeAt[cell];
        // The seen flags refuse a home given twice. For example, {0, 0, ...} fails at its second
        // 0, which also means some home is missing.
        if (home < 0 || std::size_t(home) >= homeAt.size() || seen[std::size_t(home)])
            return false;
        seen[std::size_t(home)] = true;
        // Row-major numbers become (column, row): on 4 columns, home 5 is (1, 1) and cell 6 is (2,
        // 1).
        rules.setPosition({home % columns(), home / columns()},
                          {int(cell) % columns(), int(cell) / columns()});
    }
    if (!rules.isSolvable() || !historyFits(rules, undoCells) || !historyFits(rules, redoCells))
        return false;
    m_rules = rules;
    m_undoCells = undoCells;
    m_redoCells = redoCells;
    changedAll();
    return true;
}

// Whether the moves of a history, the last first, are slides one after the other from rules.
bool Board::historyFits(SlideRules rules, const std::vector<Cell> &cells) {
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        const Cell blank = rules.position(rules.blankHome());
        // These are the same conditions as canSlide(), checked against the trial rules rather than
        // the board.
        if (!rules.contains(*it) || *it == blank || (it->x != blank.x && it->y != blank.y))
            return false;
        rules.slide(*rules.pieceAt(*it));
    }
    return true;
}

void Board::paintPiece(QPainter &painter, Cell home, const QRect &target) const {
    if (!m_loaded)
        return;
    if (home == blankHome()) {
        painter.fillRect(target, QColor::fromRgb(m_blankColour));
        return;
    }
    const int w = m_pieceWidth, h = m_pieceHeight;
    const QPoint at = target.topLeft();
    // The piece is drawn unscaled at the target's top-left. The target's size matters only for the
    // blank, which fills all of it.
    painter.drawImage(at, m_picture, QRect(home.x * w, home.y * h, w, h));
    const Edges &e = m_edges[index(home)];
    painter.drawImage(at, e.top);
    painter.drawImage(at, e.left);
    painter.drawImage(at + QPoint(0, h - 1), e.bottom);
    painter.drawImage(at + QPoint(w - 1, 0), e.right);
}

// The black fill is what remains when the board is not loaded, because paintPiece then draws
// nothing.
QImage Board::pieceFace(Cell home) const {
    QImage face(m_pieceWidth, m_pieceHeight, QImage::Format_RGB32);
    face.fill(Qt::black);
    QPainter painter(&face);
    paintPiece(painter, home, face.rect());
    return face;
}
