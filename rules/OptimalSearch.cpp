#include "OptimalSearch.h"

#include "PatternDatabase.h"

#include <algorithm>
#include <climits>

namespace solverdetail {

OptimalSearch::OptimalSearch(const PatternSet &set, const std::atomic<bool> &cancel,
                             std::int64_t nodeBudget)
    : m_cancel(cancel), m_budget(nodeBudget), m_maxLength(set.maxSolutionLength()) {
    m_columns = set.columns();
    m_cells = set.columns() * set.rows();
    m_mirror = set.columns() == set.rows();
    m_groups = int(set.databases().size());
    if (m_cells > MaxCells || m_groups > MaxGroups) {
        m_cells = 0; // run() refuses every position
        return;
    }
    for (int g = 0; g < m_groups; ++g) {
        m_db[g] = &set.databases()[g];
        const std::vector<int> &tiles = m_db[g]->tiles();
        for (int s = 0; s < int(tiles.size()); ++s) {
            m_groupOf[tiles[s]] = g;
            m_slotOf[tiles[s]] = s;
        }
    }
    const std::vector<grid::Neighbours> beside = grid::neighbourTable(set.columns(), set.rows());
    for (int c = 0; c < m_cells; ++c) {
        const Cell at = grid::cellAt(m_columns, c);
        m_mirrorCell[c] = at.x * m_columns + at.y;
        m_neighbours[c] = beside[c];
    }
}

int OptimalSearch::load(const std::vector<int> &pieceAt) {
    for (int c = 0; c < m_cells; ++c) {
        const int piece = pieceAt[c];
        m_board[c] = std::uint8_t(piece);
        if (piece == m_cells - 1) {
            m_blank = c;
            continue;
        }
        m_cellOf[m_groupOf[piece]][m_slotOf[piece]] = std::uint8_t(c);
        if (m_mirror) {
            // In the mirrored position the mirror of this piece stands on the mirror cell.
            const int mirrored = m_mirrorCell[piece];
            m_mirrorCellOf[m_groupOf[mirrored]][m_slotOf[mirrored]] = std::uint8_t(m_mirrorCell[c]);
        }
    }
    m_hSum = m_mirrorSum = 0;
    for (int g = 0; g < m_groups; ++g) {
        m_h[g] = m_db[g]->distance(m_db[g]->rank(m_cellOf[g]));
        m_hSum += m_h[g];
        m_mh[g] = m_mirror ? m_db[g]->distance(m_db[g]->rank(m_mirrorCellOf[g])) : 0;
        m_mirrorSum += m_mh[g];
    }
    return std::max(m_hSum, m_mirrorSum);
}

std::optional<std::vector<int>> OptimalSearch::run(const std::vector<int> &pieceAt) {
    if (m_cells == 0 || int(pieceAt.size()) != m_cells)
        return std::nullopt;
    m_bound = load(pieceAt);
    m_path.clear();
    // A bound past the longest way the grid has means the tables lie: give up rather than
    // search on.
    while (m_bound <= m_maxLength) {
        m_nextBound = INT_MAX;
        if (dfs(m_blank, -1, 0, m_hSum, m_mirrorSum))
            return m_path;
        if (m_aborted || m_nextBound == INT_MAX)
            return std::nullopt;
        m_bound = m_nextBound;
    }
    return std::nullopt;
}

// Every child's table entries are requested before any is read, so their cache misses overlap:
// the tables are far larger than the cache and the look-ups dominate.
bool OptimalSearch::dfs(int blank, int previous, int depth, int h, int mh) {
    if (h == 0)
        return true;
    Child children[4];
    const int count = expand(blank, previous, children);
    for (int k = 0; k < count; ++k) {
        const Child &child = children[k];
        const int v = *child.entry;
        const int nh = h - m_h[child.g] + v;
        int f = nh, mv = 0, nmh = 0;
        if (m_mirror) {
            mv = *child.mirrorEntry;
            nmh = mh - m_mh[child.mg] + mv;
            f = std::max(nh, nmh);
        }
        if (depth + 1 + f > m_bound) {
            m_nextBound = std::min(m_nextBound, depth + 1 + f);
            continue;
        }
        if (mustStop()) {
            m_aborted = true;
            return false;
        }
        const int oldH = m_h[child.g], oldMh = m_mh[child.mg];
        play(child, blank, v, mv);
        if (dfs(child.cell, blank, depth + 1, nh, nmh))
            return true;
        takeBack(child, blank, oldH, oldMh);
        if (m_aborted)
            return false;
    }
    return false;
}

inline int OptimalSearch::expand(int blank, int previous, Child (&children)[4]) {
    int count = 0;
    for (const int *next = m_neighbours[blank].data(); *next >= 0; ++next) {
        if (*next == previous)
            continue;
        Child &child = children[count++];
        child.cell = *next;
        child.tile = m_board[child.cell];
        child.g = m_groupOf[child.tile];
        child.s = m_slotOf[child.tile];
        child.entry = entryAfterMove(*m_db[child.g], m_cellOf[child.g], child.s, blank, child.cell);
        if (m_mirror) {
            const int mirrored = m_mirrorCell[child.tile];
            child.mg = m_groupOf[mirrored];
            child.ms = m_slotOf[mirrored];
            child.mirrorEntry = entryAfterMove(*m_db[child.mg], m_mirrorCellOf[child.mg], child.ms,
                                               m_mirrorCell[blank], m_mirrorCell[child.cell]);
        } else {
            child.mg = child.ms = 0;
            child.mirrorEntry = nullptr;
        }
    }
    return count;
}

inline const std::uint8_t *OptimalSearch::entryAfterMove(const PatternDatabase &db,
                                                         std::uint8_t *cellOf, int slot, int to,
                                                         int from) {
    cellOf[slot] = std::uint8_t(to);
    const std::uint8_t *entry = db.table() + db.rank(cellOf);
    cellOf[slot] = std::uint8_t(from);
    __builtin_prefetch(entry);
    return entry;
}

inline bool OptimalSearch::mustStop() {
    return (++m_nodes & 4095) == 0 &&
           (m_cancel.load(std::memory_order_relaxed) || m_nodes > m_budget);
}

inline void OptimalSearch::play(const Child &child, int blank, int v, int mv) {
    m_h[child.g] = v;
    m_cellOf[child.g][child.s] = std::uint8_t(blank);
    if (m_mirror) {
        m_mh[child.mg] = mv;
        m_mirrorCellOf[child.mg][child.ms] = std::uint8_t(m_mirrorCell[blank]);
    }
    m_board[blank] = std::uint8_t(child.tile);
    m_board[child.cell] = std::uint8_t(m_cells - 1);
    m_path.push_back(child.cell);
}

inline void OptimalSearch::takeBack(const Child &child, int blank, int oldH, int oldMh) {
    m_path.pop_back();
    m_board[child.cell] = std::uint8_t(child.tile);
    m_board[blank] = std::uint8_t(m_cells - 1);
    m_h[child.g] = oldH;
    m_cellOf[child.g][child.s] = std::uint8_t(child.cell);
    if (m_mirror) {
        m_mh[child.mg] = oldMh;
        m_mirrorCellOf[child.mg][child.ms] = std::uint8_t(m_mirrorCell[child.cell]);
    }
}

} // namespace solverdetail
