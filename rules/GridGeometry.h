#pragma once

#include <array>
#include <cstdlib>
#include <span>
#include <vector>

// Cells are numbered row-major from the top-left and pieces by their home cells, the blank's
// home being the last cell. What the rules, the pattern tables and the solver all need to know
// about that grid is kept here, once.

// A cell of the grid: X is the column from the left, Y the row from the top, both from 0.
struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(Cell a, Cell b) = default;
};

namespace grid {

inline Cell cellAt(int columns, int cell) {
    return {cell % columns, cell / columns};
}

// Cells apart along rows and columns: the fewest single steps from one to the other.
inline int cellDistance(Cell a, Cell b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}
inline int cellDistance(int columns, int a, int b) {
    return cellDistance(cellAt(columns, a), cellAt(columns, b));
}

enum class Side { Up, Left, Right, Down };

// The cell beside cell on that side; -1 off the grid.
inline int neighbour(int columns, int rows, int cell, Side side) {
    const Cell at = cellAt(columns, cell);
    switch (side) {
    case Side::Up:
        return at.y > 0 ? cell - columns : -1;
    case Side::Left:
        return at.x > 0 ? cell - 1 : -1;
    case Side::Right:
        return at.x + 1 < columns ? cell + 1 : -1;
    case Side::Down:
        return at.y + 1 < rows ? cell + columns : -1;
    }
    return -1;
}

// A cell's neighbours up, left, right and down, as many as it has, then -1. The searches break
// ties in this order, so their answers depend on it.
using Neighbours = std::array<int, 5>;
std::vector<Neighbours> neighbourTable(int columns, int rows);

// Whether slides can bring an arrangement home on a grid of at least two columns and two rows.
// arrangement is a permutation of the cells either way round, the piece on each cell or the cell
// of each piece (a permutation and its inverse have the same parity); blankCell is the blank's.
bool slidesCanSolve(int columns, int rows, std::span<const int> arrangement, int blankCell);

} // namespace grid
