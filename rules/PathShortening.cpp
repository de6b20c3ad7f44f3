/*
 * Shortens a list of blank moves by cutting it into consecutive stretches and searching each
 * stretch again from its start board to its end board. A stretch takes the found way only when
 * that way is strictly shorter. shorten runs six passes of falling stretch length, first unshifted
 * and then shifted. pass replays the steps to know the boards at each stretch's ends and fills
 * m_at, m_goalCell and m_goalBlank before calling search. deepen changes m_at, m_blank and m_way
 * in place and undoes each move unless the goal is reached. Piece m_cells - 1 is the blank.
 */
#include "PathShortening.h"

#include "GridGeometry.h"

#include <algorithm>

namespace solverdetail {

PathShortening::PathShortening(int columns, int rows, int window, std::int64_t nodesPerWindow,
                               const std::atomic<bool> &cancel)
    : m_columns(columns), m_cells(columns * rows), m_window(window), m_budget(nodesPerWindow),
      m_cancel(cancel), m_distance(std::size_t(m_cells) * std::size_t(m_cells)),
      m_neighbours(grid::neighbourTable(columns, rows)) {
    // Distances are stored once as bytes by pair (a * m_cells + b), so the search reads one entry
    // per move.
    for (int a = 0; a < m_cells; ++a)
        for (int b = 0; b < m_cells; ++b)
            m_distance[std::size_t(a * m_cells + b)] =
                std::uint8_t(grid::cellDistance(columns, a, b));
}

void PathShortening::shorten(const std::vector<int> &pieceAt, std::vector<int> &steps) {
    // A board of the wrong size, or a window under 4, leaves steps untouched.
    if (int(pieceAt.size()) != m_cells || m_window < 4)
        return;
    for (const int offset : {0, 1})
        for (const int length : {m_window, m_window * 2 / 3, m_window / 2}) {
            if (m_cancel.load(std::memory_order_relaxed))
                return;
            // With window 30 the passes use lengths 30, 20 and 15 at offset 0, then at offsets 15,
            // 10 and 7.
            pass(pieceAt, steps, length, offset * length / 2);
        }
}

void PathShortening::pass(const std::vector<int> &pieceAt, std::vector<int> &steps, int length,
                          int offset) {
    const int blankPiece = m_cells - 1;
    // The board at the start of the stretch, kept as the stretches go by.
    std::vector<std::uint8_t> board(pieceAt.begin(), pieceAt.end());
    int blank = int(std::find(pieceAt.begin(), pieceAt.end(), blankPiece) - pieceAt.begin());
    const auto play = [&](int cell) {
        board[std::size_t(blank)] = board[std::size_t(cell)];
        board[std::size_t(cell)] = std::uint8_t(blankPiece);
        blank = cell;
    };
    std::vector<int> out;
    out.reserve(steps.size());
    const int total = int(steps.size());
    // Steps before the offset are copied unchanged but still played, so board matches the first
    // stretch's start.
    int first = std::min(offset, total);
    for (int k = 0; k < first; ++k) {
        out.push_back(steps[std::size_t(k)]);
        play(steps[std::size_t(k)]);
    }
    m_at.resize(std::size_t(m_cells));
    m_goalCell.resize(std::size_t(m_cells));
    // The last stretch may be shorter than length; its limit is its own step count.
    while (first < total) {
        const int last = std::min(first + length, total);
        // The board the stretch leaves, as where each piece then stands.
        std::vector<std::uint8_t> end = board;
        int endBlank = blank;
        for (int k = first; k < last; ++k) {
            const int cell = steps[std::size_t(k)];
            end[std::size_t(endBlank)] = end[std::size_t(cell)];
            end[std::size_t(cell)] = std::uint8_t(blankPiece);
            endBlank = cell;
        }
        // m_goalCell is indexed by piece, giving the cell each piece stands on when the stretch
        // ends.
        for (int c = 0; c < m_cells; ++c)
            m_goalCell[end[std::size_t(c)]] = std::uint8_t(c);
        m_goalBlank = endBlank;
        m_at = board;
        m_blank = blank;
        const bool shorter = !m_cancel.load(std::memory_order_relaxed) && search(last - first);
        if (shorter) {
            out.insert(out.end(), m_way.begin(), m_way.end());
        } else {
            out.insert(out.end(), steps.begin() + first, steps.begin() + last);
        }
        // Either way reaches the same end board, so the next stretch starts from it whichever was
        // kept.
        board = std::move(end);
        blank = endBlank;
        first = last;
    }
    steps = std::move(out);
}

bool PathShortening::search(int limit) {
    // The estimate counts every piece but the blank.
    int estimate = 0;
    for (int c = 0; c < m_cells; ++c)
        if (m_at[std::size_t(c)] != m_cells - 1)
            estimate += m_distance[std::size_t(c * m_cells + m_goalCell[m_at[std::size_t(c)]])];
    m_nodes = 0;
    // A way between the same two boards has the parity of the blank's distance, so a shorter
    // one is at least two steps shorter.
    for (int bound = estimate; bound <= limit - 2; bound += 2) {
        m_way.clear();
        if (deepen(0, bound, estimate, -1))
            return true;
        // m_nodes is reset once per search, so the budget covers all bounds of one stretch
        // together.
        if (m_nodes > m_budget)
            return false;
    }
    return false;
}

bool PathShortening::deepen(int depth, int bound, int estimate, int previous) {
    if (estimate == 0 && m_blank == m_goalBlank)
        return true;
    // Only nodes that pass the bound are counted against the budget.
    if (depth + estimate > bound || ++m_nodes > m_budget)
        return false;
    const int blank = m_blank;
    for (const int *next = m_neighbours[std::size_t(blank)].data(); *next >= 0; ++next) {
        const int cell = *next;
        // previous is -1 at the root, so no neighbour is skipped there.
        if (cell == previous)
            continue;
        const int piece = m_at[std::size_t(cell)];
        const int goal = m_goalCell[std::size_t(piece)];
        // Only the moved piece's distance changes: a piece 3 cells from its goal moving into a
        // blank 2 cells from it lowers the estimate by one.
        const int after = estimate - m_distance[std::size_t(cell * m_cells + goal)] +
                          m_distance[std::size_t(blank * m_cells + goal)];
        m_at[std::size_t(blank)] = std::uint8_t(piece);
        m_at[std::size_t(cell)] = std::uint8_t(m_cells - 1);
        m_blank = cell;
        m_way.push_back(cell);
        if (deepen(depth + 1, bound, after, blank))
            return true;
        // On failure the move is undone so the next neighbour sees the same board; on success
        // m_way and m_at are left at the goal.
        m_way.pop_back();
        m_blank = blank;
        m_at[std::size_t(cell)] = std::uint8_t(piece);
        m_at[std::size_t(blank)] = std::uint8_t(m_cells - 1);
    }
    return false;
}

} // namespace solverdetail
