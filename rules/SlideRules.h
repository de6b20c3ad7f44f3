#pragma once

#include "GridGeometry.h"

#include <optional>
#include <random>
#include <vector>

// What a key of keyboard play asks of the blank. The arrows name the way a piece moves: Up
// brings the piece below the blank up into it. The four edges move the blank to that end of its
// row or column in one slide, as a click on the farthest piece would.
enum class SlideKey { Up, Down, Left, Right, RowStart, RowEnd, ColumnTop, ColumnBottom };

// The rules of the sliding board without any drawing: where every piece stands, the slide,
// the scramble, the solved test. Pieces are named by their home cell; the blank's home is the
// bottom-right cell. A piece that has not been placed yet stands on (-1, -1).
class SlideRules {
public:
    static constexpr Cell unplaced{-1, -1};

    // Forgets every position: columns x rows pieces, all unplaced.
    void init(int columns, int rows);
    void clear();

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    bool contains(Cell cell) const;
    Cell blankHome() const { return {m_columns - 1, m_rows - 1}; }

    Cell position(Cell home) const;
    void setPosition(Cell home, Cell cell);

    // The unit step from Cell toward the blank along their common row or column; (0, 0) when
    // Cell is the blank's cell or shares neither its row nor its column.
    Cell direction(Cell cell) const;
    // Home cell of the piece standing on Cell; nothing when no piece stands there.
    std::optional<Cell> pieceAt(Cell cell) const;

    // The slide rule for a click on the piece whose home is Home: that piece and every piece
    // between it and the blank move one cell toward the blank, and the blank takes the clicked
    // piece's cell. Returns false, changing nothing, when nothing can slide.
    bool slide(Cell home);
    // The cell whose click does what Key asks, or unplaced when no piece can move that way (the
    // blank at that edge already, or not placed yet).
    Cell keyTarget(SlideKey key) const;

    // Every piece, the blank included, on a random free cell; the result can always be solved
    // by slides and is never the home order (unless the board has a single cell).
    void scramble(std::mt19937 &rng);
    void reset();
    bool isSolved() const;
    // Whether slides can bring the current arrangement back to the home order.
    bool isSolvable() const;

private:
    int index(Cell home) const { return home.y * m_columns + home.x; }
    Cell homeOf(int index) const { return {index % m_columns, index / m_columns}; }
    int indexAt(Cell cell) const;
    void placeAtRandom(std::mt19937 &rng);
    void makeSolvable();

    int m_columns = 0;
    int m_rows = 0;
    std::vector<Cell> m_pos; // current cell of each piece, by home cell in row-major order
};
