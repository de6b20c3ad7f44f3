#pragma once

#include "Solver.h"

#include <vector>

namespace solverdetail {

// The whole board as it changes during the reduction, with the steps taken so far.
struct Work {
    int columns = 0;
    int rows = 0;
    int cells = 0;
    int blank = 0;
    std::vector<int> at;    // piece on each cell
    std::vector<int> where; // cell of each piece
    std::vector<char> locked;
    std::vector<char> urgent; // pieces of the line being solved, by piece
    std::vector<int> steps;

    explicit Work(const SolverPosition &position)
        : columns(position.columns), rows(position.rows), cells(position.columns * position.rows),
          at(position.pieceAt), where(std::size_t(cells)), locked(std::size_t(cells), 0),
          urgent(std::size_t(cells), 0) {
        for (int c = 0; c < cells; ++c)
            where[at[c]] = c;
        blank = where[cells - 1];
    }

    void step(int cell) {
        const int piece = at[cell];
        at[blank] = piece;
        where[piece] = blank;
        at[cell] = cells - 1;
        where[cells - 1] = cell;
        blank = cell;
        steps.push_back(cell);
    }
};

// The bottom-right part of the grid still to be solved, from its left column and top row on.
struct Region {
    int left = 0;
    int top = 0;
};

// What a reduced board is judged by: the steps taken plus an estimate of the steps still to
// come, from the cells the pieces not placed yet stand from home.
int estimate(const Work &work);

// The region as a small grid of its own, for the optimal search.
SolverPosition regionPosition(const Work &work, Region region);
// Plays steps found on the region's own grid, columns wide, on the whole board.
void applyRegionSteps(Work &work, Region region, const std::vector<int> &steps, int columns);

} // namespace solverdetail
