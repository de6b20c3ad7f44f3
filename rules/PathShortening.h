#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace solverdetail {

// Shortens a way found by stages: each stretch of a few dozen steps is searched again, by
// iterative deepening over the whole board with the pieces' distances to where the stretch
// leaves them as the estimate, for a strictly shorter way between the same two boards. Each
// search has a node budget, so a stretch whose shortcut is too deep to find keeps its steps.
// The stages place one or two pieces at a time; between two placements the blank often walks a
// way that a search across both finds shorter.
class PathShortening {
public:
    PathShortening(int columns, int rows, int window, std::int64_t nodesPerWindow,
                   const std::atomic<bool> &cancel);

    // steps are cells the blank steps to from pieceAt; they are replaced by a way at most as
    // long between the same two boards. Stretches of window steps are tried, then of two thirds
    // and a half of that, then the same again shifted by half a stretch.
    void shorten(const std::vector<int> &pieceAt, std::vector<int> &steps);

private:
    // One pass of stretches of length steps each, the first starting at offset.
    void pass(const std::vector<int> &pieceAt, std::vector<int> &steps, int length, int offset);
    // A way strictly shorter than limit from m_at to m_goal's board; false when none was found
    // within the budget.
    bool search(int limit);
    bool deepen(int depth, int bound, int estimate, int previous);

    int m_columns;
    int m_cells;
    int m_window;
    std::int64_t m_budget;
    const std::atomic<bool> &m_cancel;
    std::vector<std::uint8_t> m_distance; // cells apart, by pair of cells
    std::vector<std::array<int, 5>> m_neighbours;
    std::vector<std::uint8_t> m_at;       // the piece on each cell, as the search goes
    std::vector<std::uint8_t> m_goalCell; // where each piece stands at the stretch's end
    int m_blank = 0;
    int m_goalBlank = 0;
    std::int64_t m_nodes = 0;
    std::vector<int> m_way;
};

} // namespace solverdetail
