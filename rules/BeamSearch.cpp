#include "BeamSearch.h"

#include "PatternDatabase.h"

#include <algorithm>
#include <bit>
#include <random>

namespace solverdetail {

BeamSearch::BeamSearch(const PatternSet &set, const std::atomic<bool> &cancel, int width)
    : m_set(set), m_cancel(cancel), m_width(std::max(width, 1)) {
    m_cells = set.columns() * set.rows();
    m_groups = int(set.databases().size());
    m_mirror = set.columns() == set.rows();
    if (m_cells > MaxCells || m_groups > MaxGroups)
        return;
    for (int g = 0; g < m_groups; ++g)
        for (const int tile : set.databases()[g].tiles())
            m_groupOf[tile] = g;
    m_groupOf[m_cells - 1] = -1;
    for (int c = 0; c < m_cells; ++c) {
        const Cell at = grid::cellAt(set.columns(), c);
        m_mirrorCell[c] = m_mirror ? at.x * set.columns() + at.y : c;
    }
    m_neighbours = grid::neighbourTable(set.columns(), set.rows());
    // Keys for telling boards apart; a fixed seed, so the answers do not change from run to run.
    std::mt19937_64 rng(0x5eedb0a7dULL);
    m_zobrist.resize(std::size_t(m_cells * m_cells));
    for (std::uint64_t &key : m_zobrist)
        key = rng();
}

int BeamSearch::groupTable(const Board &board, int group, bool mirrored) const {
    const PatternDatabase &db = m_set.databases()[group];
    std::uint8_t cellOf[MaxCells];
    const std::vector<int> &tiles = db.tiles();
    for (std::size_t s = 0; s < tiles.size(); ++s) {
        const int tile = tiles[s];
        // In the mirror image the mirror of a piece stands on the mirror of its cell.
        cellOf[s] = mirrored ? std::uint8_t(m_mirrorCell[board.where[m_mirrorCell[tile]]])
                             : board.where[tile];
    }
    return db.distance(db.rank(cellOf));
}

std::optional<std::vector<int>> BeamSearch::run(const std::vector<int> &pieceAt, int maxLength) {
    if (m_cells > MaxCells || m_groups > MaxGroups || int(pieceAt.size()) != m_cells)
        return std::nullopt;
    Board root{};
    for (int c = 0; c < m_cells; ++c) {
        root.at[c] = std::uint8_t(pieceAt[c]);
        root.where[pieceAt[c]] = std::uint8_t(c);
        root.key ^= m_zobrist[std::size_t(pieceAt[c] * m_cells + c)];
    }
    root.blank = root.where[m_cells - 1];
    int sum = 0, mirrorSum = 0;
    for (int g = 0; g < m_groups; ++g) {
        root.h[g] = std::uint8_t(groupTable(root, g, false));
        root.mirrorH[g] = std::uint8_t(m_mirror ? groupTable(root, g, true) : 0);
        sum += root.h[g];
        mirrorSum += root.mirrorH[g];
    }
    root.estimate = std::uint16_t(std::max(sum, mirrorSum));
    if (root.estimate == 0)
        return std::vector<int>{};

    const int blankPiece = m_cells - 1;
    std::vector<Board> layer{root};
    std::vector<Board> next;
    std::vector<std::vector<Origin>> origins;
    std::vector<int> order;
    // Keys of the layer two steps back (a board one step back is never met again: each step
    // moves the blank to a cell of the other colour), sorted, and an open table for this one's.
    std::vector<std::uint64_t> before;
    std::vector<std::uint64_t> seen;
    for (int depth = 1; depth <= maxLength; ++depth) {
        if (m_cancel.load(std::memory_order_relaxed))
            return std::nullopt;
        next.clear();
        seen.assign(std::bit_ceil(layer.size() * 8 + 16), 0);
        const std::size_t mask = seen.size() - 1;
        std::vector<Origin> cameFrom;
        int home = -1;
        for (int i = 0; i < int(layer.size()) && home < 0; ++i) {
            const Board &board = layer[std::size_t(i)];
            const int blank = board.blank;
            for (const int *to = m_neighbours[std::size_t(blank)].data(); *to >= 0; ++to) {
                const int cell = *to;
                const int piece = board.at[cell];
                const std::uint64_t key = board.key ^ m_zobrist[std::size_t(piece * m_cells + cell)] ^
                                          m_zobrist[std::size_t(piece * m_cells + blank)] ^
                                          m_zobrist[std::size_t(blankPiece * m_cells + blank)] ^
                                          m_zobrist[std::size_t(blankPiece * m_cells + cell)];
                ++m_nodes;
                if (std::binary_search(before.begin(), before.end(), key))
                    continue;
                std::size_t slot = std::size_t(key) & mask;
                bool twice = false;
                // Key 0 marks an empty slot; a board whose key is 0 is only ever kept once more.
                while (seen[slot]) {
                    if (seen[slot] == key) {
                        twice = true;
                        break;
                    }
                    slot = (slot + 1) & mask;
                }
                if (twice)
                    continue;
                seen[slot] = key;
                Board child = board;
                child.key = key;
                child.at[blank] = std::uint8_t(piece);
                child.at[cell] = std::uint8_t(blankPiece);
                child.where[piece] = std::uint8_t(blank);
                child.where[blankPiece] = std::uint8_t(cell);
                child.blank = std::uint8_t(cell);
                const int g = m_groupOf[piece];
                child.h[g] = std::uint8_t(groupTable(child, g, false));
                if (m_mirror) {
                    const int mg = m_groupOf[m_mirrorCell[piece]];
                    child.mirrorH[mg] = std::uint8_t(groupTable(child, mg, true));
                }
                sum = mirrorSum = 0;
                for (int k = 0; k < m_groups; ++k) {
                    sum += child.h[k];
                    mirrorSum += child.mirrorH[k];
                }
                child.estimate = std::uint16_t(std::max(sum, mirrorSum));
                next.push_back(child);
                cameFrom.push_back({i, std::uint8_t(cell)});
                if (child.estimate == 0) {
                    home = int(next.size()) - 1;
                    break;
                }
            }
        }
        if (home >= 0) {
            origins.push_back(std::move(cameFrom));
            std::vector<int> steps(std::size_t(depth), 0);
            for (int d = depth - 1, at = home; d >= 0; --d) {
                const Origin &origin = origins[std::size_t(d)][std::size_t(at)];
                steps[std::size_t(d)] = origin.cell;
                at = origin.parent;
            }
            return steps;
        }
        if (next.empty())
            return std::nullopt;
        // The width best by estimate, ties by key so the choice does not depend on the order.
        order.resize(next.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
        const auto better = [&](int a, int b) {
            const Board &x = next[std::size_t(a)], &y = next[std::size_t(b)];
            return x.estimate != y.estimate ? x.estimate < y.estimate : x.key < y.key;
        };
        if (int(order.size()) > m_width) {
            std::nth_element(order.begin(), order.begin() + m_width, order.end(), better);
            order.resize(std::size_t(m_width));
        }
        before.clear();
        for (const Board &board : layer)
            before.push_back(board.key);
        std::sort(before.begin(), before.end());
        std::vector<Origin> kept;
        kept.reserve(order.size());
        layer.clear();
        for (const int k : order) {
            layer.push_back(next[std::size_t(k)]);
            kept.push_back(cameFrom[std::size_t(k)]);
        }
        origins.push_back(std::move(kept));
    }
    return std::nullopt;
}

} // namespace solverdetail
