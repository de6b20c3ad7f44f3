#include "GridGeometry.h"

namespace grid {

std::vector<Neighbours> neighbourTable(int columns, int rows) {
    std::vector<Neighbours> table(std::size_t(columns) * std::size_t(rows));
    for (int c = 0; c < columns * rows; ++c) {
        int k = 0;
        for (const Side side : {Side::Up, Side::Left, Side::Right, Side::Down}) {
            const int next = neighbour(columns, rows, c, side);
            if (next >= 0)
                table[c][k++] = next;
        }
        table[c][k] = -1;
    }
    return table;
}

bool slidesCanSolve(int columns, int rows, std::span<const int> arrangement, int blankCell) {
    // Each slide of one cell swaps the blank with a neighbour: one transposition and one cell of
    // the blank's travel, so the two parities agree on a reachable arrangement (and only there).
    std::vector<char> seen(arrangement.size(), 0);
    int transpositions = 0;
    for (std::size_t c = 0; c < arrangement.size(); ++c) {
        if (seen[c])
            continue;
        int length = 0;
        for (int k = int(c); !seen[k]; k = arrangement[k]) {
            seen[k] = 1;
            ++length;
        }
        transpositions += length - 1;
    }
    const int travel = cellDistance(columns, blankCell, columns * rows - 1);
    return transpositions % 2 == travel % 2;
}

} // namespace grid
