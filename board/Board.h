#pragma once

#include "SlideRules.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

class QPainter;

// The sliding board as plain data: a picture (or the drawn numbers) cut into columns x rows
// pieces, where each piece stands, the blank's colour, and the moves that undo can take back.
// It knows nothing of games: GameSession decides which input may move it. It draws nothing on
// screen by itself: BoardView paints it, and paintPiece() is the one drawing routine both use.
//
// Cells are (column, row) from the top-left; pieces are named by their home cell, and every
// table indexed by cell uses row-major order (row * columns + column). The blank's home is the
// bottom-right cell, so that rectangle of the picture never shows on the board.
class Board : public QObject {
    Q_OBJECT
public:
    explicit Board(QObject *parent = nullptr);

    // Cuts the picture into columns x rows pieces, all unplaced until reset() or scramble().
    // Everything is checked first: a refused picture throws PictureError and changes nothing.
    void loadFromImage(const QImage &picture, int columns, int rows);
    // The same from a picture file; the file is decoded in full before the board changes.
    void loadFromFile(const QString &fileName, int columns, int rows);
    // The numbered tiles: 50 x 50 squares, light red and light blue like a chessboard.
    void loadNumbered(int columns, int rows);
    // The numbered grid drawn afresh with squares of cell pixels, the digits scaled with them, so
    // a view at another size or pixel density shows sharp numbers instead of a stretched bitmap.
    // A cell of 50 x 50 gives the board's own picture of the numbered tiles.
    static QImage numberedGrid(int columns, int rows, QSize cell);
    void unload();

    // Every piece back home.
    void reset();
    // A random arrangement that slides can solve.
    void scramble();
    bool isSolved() const;

    // Whether a piece stands on cell (the blank included): false outside the grid and before
    // the pieces are placed.
    bool hasPieceAt(Cell cell) const;

    // Whether a slide can be taken back by undo().
    enum class History { Keep, Skip };
    // Slides the piece standing on cell toward the blank, with every piece between; false when
    // it is not in the blank's row or column. The move is kept for undo() unless told to skip.
    bool slide(Cell cell, History history = History::Keep);
    // What a key of the keyboard asks of the board: the arrows, W/A/S/D, Home, End, Page Up and
    // Page Down; none with Ctrl, Alt or Meta held, which belong to the commands.
    static std::optional<SlideKey> slideKey(int key, Qt::KeyboardModifiers modifiers);

    // Undo takes back the last move kept, back to the arrangement the board was dealt; redo
    // makes a move taken back again. A move of its own forgets what redo could make again, and
    // a new deal or picture forgets every move.
    bool canUndo() const;
    bool undo();
    bool canRedo() const;
    bool redo();
    // The moves undo and redo would make, as the cells their clicks land on, the last one last.
    const std::vector<Cell> &undoCells() const { return m_undoCells; }
    const std::vector<Cell> &redoCells() const { return m_redoCells; }
    // Puts the pieces of the loaded board where a kept game left them: homeAt holds, for each
    // cell in row-major order, the row-major home of the piece standing there. Refused, changing
    // nothing, when that is no arrangement slides can solve or the histories are no slides
    // from it.
    bool restore(const std::vector<int> &homeAt, const std::vector<Cell> &undoCells,
                 const std::vector<Cell> &redoCells);

    bool isLoaded() const { return m_loaded; }
    // Whether the faces are the drawn numbers rather than a picture.
    bool isNumbered() const { return m_numbered; }

    QRgb blankColour() const { return m_blankColour; }
    void setBlankColour(QRgb colour);

    const QImage &picture() const { return m_picture; }
    int columns() const { return m_rules.columns(); }
    int rows() const { return m_rules.rows(); }
    int pieceWidth() const { return m_pieceWidth; }
    int pieceHeight() const { return m_pieceHeight; }
    // The board's pixels: the picture's last columns and rows that do not fill a piece are cut.
    QSize pixelSize() const { return {columns() * m_pieceWidth, rows() * m_pieceHeight}; }
    const SlideRules &rules() const { return m_rules; }
    Cell position(Cell home) const { return m_rules.position(home); }
    Cell blankHome() const { return m_rules.blankHome(); }

    // Paints the face of the piece whose home is home into target, pixel for pixel.
    void paintPiece(QPainter &painter, Cell home, const QRect &target) const;
    // The face of one piece as an image of its own (tests and tools).
    QImage pieceFace(Cell home) const;

    // The raised edge: each of red, green and blue up or down by 50, within 0..255.
    static QRgb lighten(QRgb colour);
    static QRgb darken(QRgb colour);
    // Raises the edge of one piece's rectangle of image in place, as paintPiece shows it: for
    // faces drawn at another scale, whose edge must stay one pixel wide.
    static void raiseEdges(QImage &image, const QRect &piece);

    // Where scramble() takes its seed; the clock by default, fixed in tests.
    void setSeedSource(std::function<std::uint32_t()> source);

signals:
    // A new picture or grid: the board's size may have changed.
    void layoutChanged();
    // The cells in this rectangle (in cell units) show something else now.
    void cellsChanged(const QRect &cells);
    // A slide has just been made (after cellsChanged): the blank went from blankFrom to blankTo,
    // and each piece between them moved one cell toward blankFrom.
    void slid(QPoint blankFrom, QPoint blankTo);

private:
    struct Edges {
        QImage top, bottom, left, right; // the finished edge pixels, one pixel wide
    };
    void cut(QImage picture, int columns, int rows, bool numbered);
    Edges cutEdges(Cell home) const;
    int index(Cell home) const { return home.y * columns() + home.x; }
    void changedAll();
    void forgetMoves();
    bool canSlide(Cell cell) const;
    void slideChecked(Cell cell);
    static bool historyFits(SlideRules rules, const std::vector<Cell> &cells);

    SlideRules m_rules;
    QImage m_picture;
    std::vector<Edges> m_edges; // by home cell, row-major; the blank's entry stays empty
    int m_pieceWidth = 0;
    int m_pieceHeight = 0;
    bool m_loaded = false;
    bool m_numbered = false;
    QRgb m_blankColour = qRgb(255, 255, 255);
    // Where the blank stood before each move of this game, the last move last.
    std::vector<Cell> m_undoCells;
    // Where to click to make each move taken back again, the last taken back last.
    std::vector<Cell> m_redoCells;
    std::mt19937 m_rng;
    std::function<std::uint32_t()> m_seedSource;
};
