#pragma once

#include "GridGeometry.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

class PatternDatabase;
class PatternSet;

namespace solverdetail {

// IDA* over the additive tables of a grid, taking the larger of the lookups of the position and
// of its mirror image about the main diagonal on square grids. Fast enough for a hint on grids of
// at most 16 cells; on larger ones (up to 25 cells and five groups) it serves only for shortest
// lengths worked out offline.
class OptimalSearch {
public:
    OptimalSearch(const PatternSet &set, const std::atomic<bool> &cancel, std::int64_t nodeBudget);

    // Cells of the grid; nothing when cancelled, over the node budget, or when no way within
    // the grid's longest was found (only tables that lie do that).
    std::optional<std::vector<int>> run(const std::vector<int> &pieceAt);
    std::int64_t nodes() const { return m_nodes; }

private:
    // Loads a position; returns its heuristic value (a lower bound of its distance).
    int load(const std::vector<int> &pieceAt);
    // A move of the piece on cell into the blank: the piece, its group and slot, those of its
    // mirror image, and the table entries of the position after the move.
    struct Child {
        int cell, tile, g, s, mg, ms;
        const std::uint8_t *entry;
        const std::uint8_t *mirrorEntry;
    };

    // Depth-first search below the blank's cell within the bound; h and mh are the table sums
    // of the position and of its mirror image.
    bool dfs(int blank, int previous, int depth, int h, int mh);
    // The moves from blank but the one back to previous, their table entries requested.
    int expand(int blank, int previous, Child (&children)[4]);
    // Where db's entry lies once the piece in slot of cellOf moves from cell from to cell to;
    // requested from memory at once, read later.
    static const std::uint8_t *entryAfterMove(const PatternDatabase &db, std::uint8_t *cellOf,
                                              int slot, int to, int from);
    // Counts a node; true when the search must give up (cancelled or over the budget).
    bool mustStop();
    void play(const Child &child, int blank, int v, int mv);
    void takeBack(const Child &child, int blank, int oldH, int oldMh);

    const std::atomic<bool> &m_cancel;
    std::int64_t m_budget;
    int m_maxLength;
    std::int64_t m_nodes = 0;
    bool m_aborted = false;
    int m_columns = 0;
    int m_cells = 0;
    bool m_mirror = false;
    int m_groups = 0;
    static constexpr int MaxCells = 25;
    static constexpr int MaxGroups = 5;
    const PatternDatabase *m_db[MaxGroups] = {};
    int m_groupOf[MaxCells] = {};
    int m_slotOf[MaxCells] = {};
    int m_mirrorCell[MaxCells] = {};
    grid::Neighbours m_neighbours[MaxCells] = {};
    std::uint8_t m_cellOf[MaxGroups][MaxCells] = {};
    std::uint8_t m_mirrorCellOf[MaxGroups][MaxCells] = {};
    int m_h[MaxGroups] = {};
    int m_mh[MaxGroups] = {};
    int m_hSum = 0;
    int m_mirrorSum = 0;
    std::uint8_t m_board[MaxCells] = {};
    int m_blank = 0;
    int m_bound = 0;
    int m_nextBound = 0;
    std::vector<int> m_path;
};

} // namespace solverdetail
