#include "Solver.h"

#include "GridGeometry.h"
#include "PatternDatabase.h"
#include "SlideRules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <climits>
#include <span>
#include <system_error>

namespace {

constexpr int MinSide = 3;
constexpr int MaxSide = 10;

// A region the optimal search finishes: at most 16 cells with a pattern partition.
bool isFinalRegion(int columns, int rows) {
    return (columns <= 4 && rows <= 4) || (columns == 3 && rows == 5) ||
           (columns == 5 && rows == 3);
}

// The region the line-by-line reduction leaves: the longer side loses a line first.
std::pair<int, int> finalRegion(int columns, int rows) {
    while (!isFinalRegion(columns, rows)) {
        if (rows >= columns)
            --rows;
        else
            --columns;
    }
    return {columns, rows};
}

// ---------------------------------------------------------------------------------------------
// Optimal search: IDA* over the additive tables of a grid of at most 16 cells.

class OptimalSearch {
public:
    OptimalSearch(const PatternSet &set, const std::atomic<bool> &cancel, std::int64_t nodeBudget)
        : m_cancel(cancel), m_budget(nodeBudget) {
        m_columns = set.columns();
        m_cells = set.columns() * set.rows();
        m_mirror = set.columns() == set.rows();
        m_groups = int(set.databases().size());
        for (int g = 0; g < m_groups; ++g) {
            m_db[g] = &set.databases()[g];
            const std::vector<int> &tiles = m_db[g]->tiles();
            for (int s = 0; s < int(tiles.size()); ++s) {
                m_groupOf[tiles[s]] = g;
                m_slotOf[tiles[s]] = s;
            }
        }
        const std::vector<grid::Neighbours> beside =
            grid::neighbourTable(set.columns(), set.rows());
        for (int c = 0; c < m_cells; ++c) {
            const Cell at = grid::cellAt(m_columns, c);
            m_mirrorCell[c] = at.x * m_columns + at.y;
            m_neighbours[c] = beside[c];
        }
    }

    // Loads a position; returns its heuristic value (a lower bound of its distance).
    int load(const std::vector<int> &pieceAt) {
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
                m_mirrorCellOf[m_groupOf[mirrored]][m_slotOf[mirrored]] =
                    std::uint8_t(m_mirrorCell[c]);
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

    // Cells of the grid; nothing when cancelled or over the node budget.
    std::optional<std::vector<int>> run(const std::vector<int> &pieceAt) {
        m_bound = load(pieceAt);
        m_path.clear();
        while (true) {
            m_nextBound = INT_MAX;
            if (dfs(m_blank, -1, 0, m_hSum, m_mirrorSum))
                return m_path;
            if (m_aborted || m_nextBound == INT_MAX)
                return std::nullopt;
            m_bound = m_nextBound;
        }
    }

    std::int64_t nodes() const { return m_nodes; }

private:
    bool dfs(int blank, int previous, int depth, int h, int mh) {
        if (h == 0)
            return true;
        // Every child's table entries are requested before any is read, so their cache misses
        // overlap: the tables are far larger than the cache and the look-ups dominate.
        struct Child {
            int cell, tile, g, s, mg, ms;
            const std::uint8_t *entry;
            const std::uint8_t *mirrorEntry;
        };
        Child children[4];
        int count = 0;
        for (const int *next = m_neighbours[blank].data(); *next >= 0; ++next) {
            if (*next == previous)
                continue;
            Child &child = children[count++];
            child.cell = *next;
            child.tile = m_board[child.cell];
            child.g = m_groupOf[child.tile];
            child.s = m_slotOf[child.tile];
            std::uint8_t *cells = m_cellOf[child.g];
            cells[child.s] = std::uint8_t(blank);
            child.entry = m_db[child.g]->table() + m_db[child.g]->rank(cells);
            cells[child.s] = std::uint8_t(child.cell);
            __builtin_prefetch(child.entry);
            if (m_mirror) {
                const int mirrored = m_mirrorCell[child.tile];
                child.mg = m_groupOf[mirrored];
                child.ms = m_slotOf[mirrored];
                std::uint8_t *mirrorCells = m_mirrorCellOf[child.mg];
                mirrorCells[child.ms] = std::uint8_t(m_mirrorCell[blank]);
                child.mirrorEntry = m_db[child.mg]->table() + m_db[child.mg]->rank(mirrorCells);
                mirrorCells[child.ms] = std::uint8_t(m_mirrorCell[child.cell]);
                __builtin_prefetch(child.mirrorEntry);
            } else {
                child.mg = child.ms = 0;
                child.mirrorEntry = nullptr;
            }
        }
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
            if ((++m_nodes & 4095) == 0 &&
                (m_cancel.load(std::memory_order_relaxed) || m_nodes > m_budget)) {
                m_aborted = true;
                return false;
            }
            const int oldH = m_h[child.g], oldMh = m_mh[child.mg];
            m_h[child.g] = v;
            m_cellOf[child.g][child.s] = std::uint8_t(blank);
            if (m_mirror) {
                m_mh[child.mg] = mv;
                m_mirrorCellOf[child.mg][child.ms] = std::uint8_t(m_mirrorCell[blank]);
            }
            m_board[blank] = std::uint8_t(child.tile);
            m_board[child.cell] = std::uint8_t(m_cells - 1);
            m_path.push_back(child.cell);
            if (dfs(child.cell, blank, depth + 1, nh, nmh))
                return true;
            m_path.pop_back();
            m_board[child.cell] = std::uint8_t(child.tile);
            m_board[blank] = std::uint8_t(m_cells - 1);
            m_h[child.g] = oldH;
            m_cellOf[child.g][child.s] = std::uint8_t(child.cell);
            if (m_mirror) {
                m_mh[child.mg] = oldMh;
                m_mirrorCellOf[child.mg][child.ms] = std::uint8_t(m_mirrorCell[child.cell]);
            }
            if (m_aborted)
                return false;
        }
        return false;
    }

    const std::atomic<bool> &m_cancel;
    std::int64_t m_budget;
    std::int64_t m_nodes = 0;
    bool m_aborted = false;
    int m_columns = 0;
    int m_cells = 0;
    bool m_mirror = false;
    int m_groups = 0;
    const PatternDatabase *m_db[3] = {};
    int m_groupOf[16] = {};
    int m_slotOf[16] = {};
    int m_mirrorCell[16] = {};
    grid::Neighbours m_neighbours[16] = {};
    std::uint8_t m_cellOf[3][16] = {};
    std::uint8_t m_mirrorCellOf[3][16] = {};
    int m_h[3] = {};
    int m_mh[3] = {};
    int m_hSum = 0;
    int m_mirrorSum = 0;
    std::uint8_t m_board[16] = {};
    int m_blank = 0;
    int m_bound = 0;
    int m_nextBound = 0;
    std::vector<int> m_path;
};

// ---------------------------------------------------------------------------------------------
// Reduction of large grids, line by line.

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

    Work(const SolverPosition &position)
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

// The costs of the placement searches, tuned on random 10 x 10 boards: a push is worth two
// thirds of a step, a full step for a piece of the line being solved, and each cell between the
// blank and the next piece one more step.
constexpr int StepCost = 3;
constexpr int PushCost = 2;
constexpr int UrgentCost = 3;
constexpr int TowardsCost = 3;

// What a step costs when the blank on cell from takes the piece standing on cell to: a step,
// plus or minus a push for a piece other than the one being placed as it leaves its home
// further behind or comes nearer.
int stepCost(const Work &work, int from, int to, int placed, int placed2 = -1) {
    const int pushed = work.at[to];
    if (pushed == work.cells - 1 || pushed == placed || pushed == placed2)
        return StepCost;
    return StepCost + (work.urgent[pushed] ? UrgentCost : PushCost) *
                          (grid::cellDistance(work.columns, from, pushed) -
                           grid::cellDistance(work.columns, to, pushed));
}

// Breadth-first searches over a board of at most 100 cells, with buffers kept between calls.
class Searcher {
public:
    Searcher(int columns, int rows)
        : m_columns(columns), m_cells(columns * rows),
          m_neighbours(grid::neighbourTable(columns, rows)) {
        // Room for both state numberings: tile * cells + blank, and (tile << 7) | blank.
        const std::size_t states = std::size_t(m_cells) << 7;
        m_stamp.assign(states, 0);
        m_parent.assign(states, 0);
        m_cost.assign(states, 0);
        m_done.assign(states, 0);
        m_allowed.assign(std::size_t(m_cells), 0);
        m_pushCost.assign(std::size_t(m_cells), {});
        m_pieceLeft.assign(std::size_t(m_cells), 0);
        m_blankLeft.assign(std::size_t(m_cells), 0);
        for (int c = 0; c < m_cells; ++c)
            m_cellAt.push_back(grid::cellAt(columns, c));
        m_queue.reserve(std::size_t(m_cells) * m_cells);
    }

    // Brings piece to target by the fewest steps that keep every locked cell still. The blank
    // and the piece are the whole search state: the other pieces shift as the blank passes.
    // Among the shortest ways, the one leaving the blank nearest to the cell towards wins, so
    // the next placement starts closer (towards < 0: the first one found).
    bool placePiece(Work &work, int piece, int target, int towards = -1) {
        const int n = m_cells;
        int tile = work.where[piece];
        if (tile == target)
            return true;
        if (work.locked[target] || work.locked[tile])
            return false;
        newSearch();
        const int start = tile * n + work.blank;
        mark(start, start);
        m_queue.clear();
        m_queue.push_back(start);
        int best = -1, bestDistance = INT_MAX;
        for (std::size_t head = 0; head < m_queue.size() && best < 0;) {
            for (const std::size_t levelEnd = m_queue.size(); head < levelEnd; ++head) {
                const int state = m_queue[head];
                tile = state / n;
                const int blank = state % n;
                for (const int *next = m_neighbours[blank].data(); *next >= 0; ++next) {
                    const int cell = *next;
                    if (work.locked[cell])
                        continue;
                    const int movedTile = cell == tile ? blank : tile;
                    const int nextState = movedTile * n + cell;
                    if (m_stamp[nextState] == m_generation)
                        continue;
                    mark(nextState, state);
                    if (movedTile != target) {
                        m_queue.push_back(nextState);
                        continue;
                    }
                    if (towards < 0) {
                        replay(work, nextState);
                        return true;
                    }
                    const int distance = grid::cellDistance(m_columns, cell, towards);
                    if (distance < bestDistance) {
                        best = nextState;
                        bestDistance = distance;
                    }
                }
            }
        }
        if (best < 0)
            return false;
        replay(work, best);
        return true;
    }

    // One way to bring a piece home: its steps, its cost, and the cost plus the blank's
    // distance to the nearest of the pieces that may come next.
    struct Landing {
        int cost = 0;
        int metric = 0;
        std::vector<int> steps;
    };

    // Brings piece to target by the cheapest way of findLandings(), the blank ending near
    // towards when that is a cell.
    bool placePieceWeighted(Work &work, int piece, int target, int towards = -1) {
        if (work.where[piece] == target)
            return true;
        std::vector<Landing> landings;
        const std::span<const int> next =
            towards >= 0 ? std::span<const int>(&towards, 1) : std::span<const int>();
        if (!findLandings(work, piece, target, next, 1, landings))
            return false;
        for (const int cell : landings.front().steps)
            work.step(cell);
        return true;
    }

    // The count cheapest landings (by metric) of piece on target that keep every locked cell
    // still, each with the blank on a different cell. A step costs StepCost, and each other
    // piece the blank pushes costs PushCost more when it leaves its home further behind and
    // PushCost less when it comes nearer: a way a step or two longer that carries other pieces
    // home pays for itself in their own placements. The pushed pieces are read from the board
    // as the search starts, which is exact unless the blank crosses its own track. The metric
    // adds TowardsCost for each cell between the blank and the nearest of the towards cells.
    bool findLandings(const Work &work, int piece, int target, std::span<const int> towards,
                      std::size_t count, std::vector<Landing> &landings) {
        landings.clear();
        const int n = m_cells;
        const int startTile = work.where[piece];
        if (startTile == target) {
            landings.push_back({0, nearness(work.blank, towards), {}});
            return true;
        }
        if (work.locked[target] || work.locked[startTile])
            return false;
        newSearch();
        // States are numbered (tile << 7) | blank, so no division takes them apart.
        const int start = (startTile << 7) | work.blank;
        mark(start, start);
        m_cost[start] = 0;
        for (auto &bucket : m_buckets)
            bucket.clear();
        // The way stays within a few cells of the box round the piece, its target and the
        // blank: the search is the solver's main cost, and ways further out never pay.
        constexpr int margin = 3;
        const int left =
            std::min({startTile % m_columns, target % m_columns, work.blank % m_columns}) - margin;
        const int right =
            std::max({startTile % m_columns, target % m_columns, work.blank % m_columns}) + margin;
        const int top =
            std::min({startTile / m_columns, target / m_columns, work.blank / m_columns}) - margin;
        const int bottom =
            std::max({startTile / m_columns, target / m_columns, work.blank / m_columns}) + margin;
        // Where the blank may go, and what each step costs when it pushes a piece other than
        // the one placed, worked out once for the whole search.
        for (int c = 0; c < n; ++c) {
            const Cell at = m_cellAt[c];
            m_allowed[c] =
                !work.locked[c] && at.x >= left && at.x <= right && at.y >= top && at.y <= bottom;
        }
        for (int c = 0; c < n; ++c) {
            if (!m_allowed[c])
                continue;
            int k = 0;
            for (const int *next = m_neighbours[c].data(); *next >= 0; ++next, ++k)
                m_pushCost[c][k] = stepCost(work, c, *next, piece);
        }
        // A* towards the target, the metric's nearness counted in: the piece needs StepCost for
        // each cell it still has to go, and it lands with the blank beside the target, so no
        // nearer to the next pieces than the target's neighbours are. The first end taken from
        // the queue is then the best by metric.
        int landingNearness = 0;
        if (!towards.empty()) {
            int nearest = INT_MAX;
            for (const int cell : towards)
                nearest = std::min(nearest, distance(target, cell));
            landingNearness = TowardsCost * std::max(nearest - 1, 0);
        }
        // The parts that depend on one cell only, worked out once: divisions by the width would
        // otherwise take much of the search's time.
        for (int c = 0; c < n; ++c) {
            m_pieceLeft[c] = StepCost * distance(c, target) + landingNearness;
            m_blankLeft[c] = nearness(c, towards);
        }
        auto remaining = [&](int tile, int blank) {
            return tile == target ? m_blankLeft[blank] : m_pieceLeft[tile];
        };
        push(remaining(startTile, work.blank), start);
        // The ends found so far, best metric first: (metric, state).
        std::vector<std::pair<int, int>> ends;
        auto bound = [&] { return ends.size() < count ? INT_MAX : ends.back().first; };
        for (int f = 0; f < int(m_buckets.size()) && f < bound(); ++f) {
            for (std::size_t i = 0; i < m_buckets[f].size(); ++i) {
                const int state = m_buckets[f][i];
                const int tile = state >> 7;
                const int blank = state & 127;
                const int cost = m_cost[state];
                if (m_done[state] == m_generation || cost + remaining(tile, blank) != f)
                    continue;
                m_done[state] = m_generation;
                if (tile == target) {
                    const int metric = cost + m_blankLeft[blank];
                    if (metric < bound()) {
                        ends.insert(
                            std::upper_bound(ends.begin(), ends.end(), std::pair{metric, INT_MAX}),
                            {metric, state});
                        if (ends.size() > count)
                            ends.pop_back();
                    }
                    continue;
                }
                int k = 0;
                for (const int *next = m_neighbours[blank].data(); *next >= 0; ++next, ++k) {
                    const int cell = *next;
                    if (!m_allowed[cell])
                        continue;
                    const int edge = cell == tile ? StepCost : m_pushCost[blank][k];
                    const int movedTile = cell == tile ? blank : tile;
                    const int nextState = (movedTile << 7) | cell;
                    const int nextCost = cost + edge;
                    if (m_stamp[nextState] == m_generation && m_cost[nextState] <= nextCost)
                        continue;
                    mark(nextState, state);
                    m_cost[nextState] = nextCost;
                    push(nextCost + remaining(movedTile, cell), nextState);
                }
            }
        }
        for (const auto &[metric, state] : ends) {
            Landing landing{m_cost[state], metric, {}};
            for (int at = state; m_parent[at] != at; at = m_parent[at])
                landing.steps.push_back(at & 127);
            std::reverse(landing.steps.begin(), landing.steps.end());
            landings.push_back(std::move(landing));
        }
        return !landings.empty();
    }

    // Moves the blank to target by the shortest way around the locked cells and avoid.
    bool moveBlank(Work &work, int target, int avoid = -1) {
        if (work.blank == target)
            return true;
        const int n = m_cells;
        newSearch();
        // Same state numbering as placePiece, with the avoided cell standing in for the piece.
        const int fixed = avoid >= 0 ? avoid : 0;
        const int start = fixed * n + work.blank;
        mark(start, start);
        m_queue.clear();
        m_queue.push_back(start);
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const int state = m_queue[head];
            const int blank = state % n;
            for (const int *next = m_neighbours[blank].data(); *next >= 0; ++next) {
                const int cell = *next;
                if (work.locked[cell] || cell == avoid)
                    continue;
                const int nextState = fixed * n + cell;
                if (m_stamp[nextState] == m_generation)
                    continue;
                mark(nextState, state);
                if (cell == target) {
                    replay(work, nextState);
                    return true;
                }
                m_queue.push_back(nextState);
            }
        }
        return false;
    }

private:
    void newSearch() {
        if (++m_generation == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), 0);
            std::fill(m_done.begin(), m_done.end(), 0);
            m_generation = 1;
        }
    }
    int distance(int a, int b) const { return grid::cellDistance(m_cellAt[a], m_cellAt[b]); }
    // What the blank's place is worth to the next placement: nothing when nothing follows.
    int nearness(int blank, std::span<const int> towards) const {
        int nearest = towards.empty() ? 0 : INT_MAX;
        for (const int cell : towards)
            nearest = std::min(nearest, distance(blank, cell));
        return TowardsCost * nearest;
    }
    void push(int cost, int state) {
        if (cost >= int(m_buckets.size()))
            m_buckets.resize(std::size_t(cost) + 1);
        m_buckets[std::size_t(cost)].push_back(state);
    }
    void mark(int state, int parent) {
        m_stamp[state] = m_generation;
        m_parent[state] = parent;
    }
    void replay(Work &work, int state) {
        m_path.clear();
        while (m_parent[state] != state) {
            m_path.push_back(state % m_cells);
            state = m_parent[state];
        }
        for (auto it = m_path.rbegin(); it != m_path.rend(); ++it)
            work.step(*it);
    }

    int m_columns;
    int m_cells;
    std::vector<grid::Neighbours> m_neighbours;
    std::vector<std::uint32_t> m_stamp;
    std::vector<int> m_parent;
    std::vector<int> m_queue;
    std::vector<int> m_cost;
    std::vector<std::uint32_t> m_done;
    std::vector<char> m_allowed;
    std::vector<std::array<int, 4>> m_pushCost;
    std::vector<Cell> m_cellAt;   // worked out once: divisions cost the searches much of their time
    std::vector<int> m_pieceLeft; // A* estimate for the piece on each cell
    std::vector<int> m_blankLeft; // nearness of the blank on each cell once the piece is home
    std::vector<std::vector<int>> m_buckets;
    std::vector<int> m_path;
    std::uint32_t m_generation = 0;
};

// Fills two neighbouring holes of a line together by an A* over (first piece, second piece,
// blank) in a small box round them and their holes, with the step costs of findLandings(). It
// finds the corner trick, the way straight in, or whatever else is cheaper, and moves the blank
// between the two pieces in the same search. A search visits at most MaxCells cubed states
// (well under a millisecond), so it needs no cancel check of its own.
class PairSearch {
public:
    // Cells in the box at most: the states are their cube.
    static constexpr int MaxCells = 40;

    PairSearch() : m_nodes(std::size_t(MaxCells) * MaxCells * MaxCells) {}

    // The steps bringing pieces a and b home, the blank ending near one of the towards cells;
    // nothing when the box round the pieces, their homes and the blank, widened by margin (or
    // by one), holds more than maxCells free cells, or no way exists inside it.
    std::optional<std::vector<int>> find(const Work &work, int a, int b,
                                         std::span<const int> towards, int maxCells, int margin) {
        if (!buildBox(work, {work.where[a], work.where[b], work.blank, a, b}, maxCells, margin))
            return std::nullopt;
        const int m = m_count;
        for (int i = 0; i < m; ++i) {
            for (int k = 0; k < m_degree[i]; ++k)
                m_edge[i][k] = stepCost(work, m_cellOf[i], m_cellOf[m_next[i][k]], a, b);
            m_leftA[i] = StepCost * grid::cellDistance(work.columns, m_cellOf[i], a);
            m_leftB[i] = StepCost * grid::cellDistance(work.columns, m_cellOf[i], b);
            int nearest = towards.empty() ? 0 : INT_MAX;
            for (const int cell : towards)
                nearest = std::min(nearest, grid::cellDistance(work.columns, m_cellOf[i], cell));
            m_nearness[i] = TowardsCost * nearest;
        }
        if (++m_generation == 0) {
            for (Node &node : m_nodes)
                node.stamp = node.done = 0;
            m_generation = 1;
        }
        for (auto &bucket : m_buckets)
            bucket.clear();
        // A* with the pieces' distances from home; a queue entry packs the three box cells into
        // one number, a node is found by (a * m + b) * m + blank.
        const int homeA = m_local[a], homeB = m_local[b];
        auto index = [m](int ia, int ib, int blank) { return (ia * m + ib) * m + blank; };
        const int startA = m_local[work.where[a]], startB = m_local[work.where[b]];
        const int startBlank = m_local[work.blank];
        const int start = index(startA, startB, startBlank);
        m_nodes[std::size_t(start)] = {m_generation, 0, start, 0};
        push(m_leftA[startA] + m_leftB[startB], (startA << 12) | (startB << 6) | startBlank);
        int best = -1, bestMetric = INT_MAX;
        for (int f = 0; f < int(m_buckets.size()) && f < bestMetric; ++f) {
            for (std::size_t i = 0; i < m_buckets[f].size(); ++i) {
                const int packed = m_buckets[f][i];
                const int blank = packed & 63, ib = packed >> 6 & 63, ia = packed >> 12;
                const int at = index(ia, ib, blank);
                Node &node = m_nodes[std::size_t(at)];
                if (node.done == m_generation || node.cost + m_leftA[ia] + m_leftB[ib] != f)
                    continue;
                node.done = m_generation;
                if (ia == homeA && ib == homeB) {
                    if (node.cost + m_nearness[blank] < bestMetric) {
                        bestMetric = node.cost + m_nearness[blank];
                        best = at;
                    }
                    continue;
                }
                for (int k = 0; k < m_degree[blank]; ++k) {
                    const int cell = m_next[blank][k];
                    const int na = cell == ia ? blank : ia, nb = cell == ib ? blank : ib;
                    const int cost =
                        node.cost + (cell == ia || cell == ib ? StepCost : m_edge[blank][k]);
                    Node &next = m_nodes[std::size_t(index(na, nb, cell))];
                    if (next.stamp == m_generation && next.cost <= cost)
                        continue;
                    next.stamp = m_generation;
                    next.cost = cost;
                    next.parent = at;
                    push(cost + m_leftA[na] + m_leftB[nb], (na << 12) | (nb << 6) | cell);
                }
            }
        }
        if (best < 0)
            return std::nullopt;
        std::vector<int> steps;
        for (int at = best; at != start; at = m_nodes[std::size_t(at)].parent)
            steps.push_back(m_cellOf[at % m]);
        std::reverse(steps.begin(), steps.end());
        return steps;
    }

private:
    struct Node {
        std::uint32_t stamp = 0; // generation the node was reached in
        int cost = 0;
        int parent = 0;
        std::uint32_t done = 0; // generation the node was expanded in
    };

    // The free cells of the bounding box of spots, widened by margin or, when that holds too
    // many, by one; false when even that holds more than cap.
    bool buildBox(const Work &work, std::initializer_list<int> spots, int cap, int margin) {
        cap = std::min(cap, MaxCells);
        for (const int widen : {margin, 1}) {
            int left = work.columns, right = 0, top = work.rows, bottom = 0;
            for (const int cell : spots) {
                left = std::min(left, cell % work.columns - widen);
                right = std::max(right, cell % work.columns + widen);
                top = std::min(top, cell / work.columns - widen);
                bottom = std::max(bottom, cell / work.columns + widen);
            }
            m_local.assign(std::size_t(work.cells), -1);
            m_count = 0;
            for (int y = std::max(top, 0); y <= std::min(bottom, work.rows - 1); ++y)
                for (int x = std::max(left, 0); x <= std::min(right, work.columns - 1); ++x) {
                    const int cell = y * work.columns + x;
                    if (work.locked[cell])
                        continue;
                    if (m_count < MaxCells)
                        m_cellOf[m_count] = cell;
                    m_local[cell] = m_count++;
                }
            if (m_count <= cap)
                break;
        }
        if (m_count > cap)
            return false;
        for (int i = 0; i < m_count; ++i) {
            m_degree[i] = 0;
            // This order breaks the ties between equally cheap ways.
            for (const grid::Side side :
                 {grid::Side::Up, grid::Side::Down, grid::Side::Left, grid::Side::Right}) {
                const int other = grid::neighbour(work.columns, work.rows, m_cellOf[i], side);
                if (other >= 0 && m_local[other] >= 0)
                    m_next[i][m_degree[i]++] = m_local[other];
            }
        }
        return true;
    }

    void push(int f, int packed) {
        if (f >= int(m_buckets.size()))
            m_buckets.resize(std::size_t(f) + 1);
        m_buckets[std::size_t(f)].push_back(packed);
    }

    std::vector<int> m_local;             // box index of each board cell, -1 outside
    int m_count = 0;                      // cells in the box
    std::array<int, MaxCells> m_cellOf{}; // board cell of each box index
    std::array<int, MaxCells> m_degree{}; // free neighbours of each box cell
    std::array<std::array<int, 4>, MaxCells> m_next{};
    std::array<std::array<int, 4>, MaxCells> m_edge{};
    std::array<int, MaxCells> m_leftA{};    // A* estimate for the first piece on each box cell
    std::array<int, MaxCells> m_leftB{};    // and for the second
    std::array<int, MaxCells> m_nearness{}; // the metric's part for the blank ending there
    std::vector<Node> m_nodes;
    std::vector<std::vector<int>> m_buckets;
    std::uint32_t m_generation = 0;
};

// How a piece is brought to its home: an exact search, or the plain walk of the reference.
enum class Placement { Search, Walk };

// The plain way: move the piece one cell at a time, along its row first, then its column,
// bringing the blank round to the next cell by the shortest way that leaves the piece alone.
bool walkPiece(Work &work, Searcher &searcher, int piece, int target) {
    for (int guard = 0; work.where[piece] != target; ++guard) {
        if (guard > 4 * work.cells)
            return false;
        const int cell = work.where[piece];
        const int x = cell % work.columns, y = cell / work.columns;
        const int tx = target % work.columns, ty = target / work.columns;
        int next = -1;
        if (x != tx) {
            const int side = cell + (tx > x ? 1 : -1);
            if (!work.locked[side])
                next = side;
        }
        if (next < 0 && y != ty) {
            const int side = cell + (ty > y ? work.columns : -work.columns);
            if (!work.locked[side])
                next = side;
        }
        if (next < 0)
            return false;
        if (!searcher.moveBlank(work, next, cell))
            return false;
        work.step(cell);
    }
    return true;
}

bool place(Work &work, Searcher &searcher, Placement placement, int piece, int target,
           int towards = -1) {
    if (placement == Placement::Search)
        return searcher.placePieceWeighted(work, piece, target, towards);
    // The walk cannot leave a corner it has entered beside a locked cell; a search takes over
    // from where it stopped in that case.
    return walkPiece(work, searcher, piece, target) || searcher.placePiece(work, piece, target);
}

// What a reduced board is judged by: the steps taken plus an estimate of the steps still to
// come, two for each cell the pieces not placed yet stand from home.
int estimate(const Work &work) {
    int far = 0;
    for (int c = 0; c < work.cells; ++c) {
        const int piece = work.at[c];
        if (piece != work.cells - 1 && !work.locked[c])
            far += grid::cellDistance(work.columns, piece, c);
    }
    return int(work.steps.size()) + 2 * far;
}

// The last two cells of a line: inner (beside pieces already placed or the other end) and
// outer, whose only free neighbour once inner is filled is the cell inward of it. Fills both,
// keeping the best of the ways that work by estimate() (the plain reference: the shortest).
bool finishPair(Work &work, Searcher &searcher, Placement placement, int inner, int outer,
                int inward) {
    const int a = inner, b = outer; // pieces are named by their home cells
    std::optional<Work> best;
    auto keep = [&best, placement](Work &&candidate) {
        if (!best || (placement == Placement::Search ? estimate(candidate) < estimate(*best)
                                                     : candidate.steps.size() < best->steps.size()))
            best = std::move(candidate);
    };
    // Straight in: works when the second piece is home already once the first one is.
    for (const auto &[first, second] : {std::pair{a, b}, std::pair{b, a}}) {
        Work trial = work;
        if (place(trial, searcher, placement, first, first) && trial.where[second] == second)
            keep(std::move(trial));
    }
    // Round the corner: the outer piece parks on the inner cell, the inner piece just inward of
    // it, then the blank comes to the outer cell and the two slide in. That fails when the inner
    // piece ends up on the outer cell, a dead end once the inner cell is locked, so it is also
    // tried with the inner piece first sent two cells inward, out of the way.
    for (const int park : {-1, inner + 2 * inward, outer + 2 * inward}) {
        Work trial = work;
        bool ok = park < 0 || place(trial, searcher, placement, a, park);
        ok = ok && place(trial, searcher, placement, b, inner) && trial.where[a] != outer;
        if (ok) {
            trial.locked[inner] = 1;
            ok = place(trial, searcher, placement, a, inner + inward);
        }
        if (ok) {
            trial.locked[inner + inward] = 1;
            ok = searcher.moveBlank(trial, outer);
        }
        if (ok) {
            trial.locked[inner] = trial.locked[inner + inward] = 0;
            trial.step(inner);
            trial.step(inner + inward);
            keep(std::move(trial));
        }
    }
    if (!best)
        return false;
    work = std::move(*best);
    work.locked[inner] = work.locked[outer] = 1;
    return true;
}

// Places the pieces of one line, given from one end to the other, the pair at the far end last.
bool solveLine(Work &work, Searcher &searcher, Placement placement, const std::vector<int> &line,
               int inward, const std::atomic<bool> &cancel) {
    const int length = int(line.size());
    for (const int piece : line)
        work.urgent[piece] = 1;
    for (int i = 0; i + 2 < length; ++i) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        // Pieces are named by their home cells: line[i + 1] is the next piece to place.
        if (!place(work, searcher, placement, line[i], line[i], work.where[line[i + 1]]))
            return false;
        work.locked[line[i]] = 1;
    }
    return finishPair(work, searcher, placement, line[length - 2], line[length - 1], inward);
}

struct Region {
    int left = 0;
    int top = 0;
};

// Solves the top row or the left column of the region, trying it from either end when
// bothEnds, keeping the better by estimate().
bool reduceLine(Work &work, Searcher &searcher, Placement placement, Region &region, bool row,
                bool bothEnds, const std::atomic<bool> &cancel) {
    std::vector<int> line;
    int inward = 0;
    if (row) {
        for (int x = region.left; x < work.columns; ++x)
            line.push_back(region.top * work.columns + x);
        inward = work.columns;
    } else {
        for (int y = region.top; y < work.rows; ++y)
            line.push_back(y * work.columns + region.left);
        inward = 1;
    }
    std::optional<Work> best;
    for (int end = 0; end < (bothEnds ? 2 : 1); ++end) {
        Work trial = work;
        if (solveLine(trial, searcher, placement, line, inward, cancel) &&
            (!best || estimate(trial) < estimate(*best)))
            best = std::move(trial);
        std::reverse(line.begin(), line.end());
    }
    if (!best)
        return false;
    work = std::move(*best);
    (row ? region.top : region.left) += 1;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reduction of large grids by stages. A stage fills the top row of the region, its left column,
// or both at once as one bent line. The line fills from both ends (and its bend), one piece or
// two neighbouring ones at a time, and each stretch of holes closes with its last two filled
// together, anywhere along the line. A beam keeps the few best boards after each placement, so
// the order of the pieces is chosen by what it costs.

// The cells a stage fills, in order along the line: the left column from the bottom up to the
// region's corner, then the top row to the right.
struct StageLine {
    std::vector<int> cells;
    std::vector<int> inward; // for each cell, the offset from it into the region
    int corner = -1;         // index of the bend; -1 on a straight line
};

StageLine stageLine(const Work &work, Region region, bool row, bool column) {
    StageLine line;
    if (column)
        for (int y = work.rows - 1; y >= region.top; --y) {
            line.cells.push_back(y * work.columns + region.left);
            line.inward.push_back(1);
        }
    if (row && column)
        line.corner = int(line.cells.size()) - 1;
    if (row)
        for (int x = column ? region.left + 1 : region.left; x < work.columns; ++x) {
            line.cells.push_back(region.top * work.columns + x);
            line.inward.push_back(work.columns);
        }
    return line;
}

// The searches a reduction uses, with their buffers.
struct Tools {
    Searcher searcher;
    PairSearch pairs;
};

// A board part way through a stage, with the cells of the line it has filled (bit i: cells[i]).
struct Partial {
    Work work;
    std::uint32_t filled = 0;
    int score = 0;
};

// The stretches of holes along the line, as index pairs [first, last].
std::vector<std::pair<int, int>> holeRuns(const StageLine &line, std::uint32_t filled) {
    std::vector<std::pair<int, int>> runs;
    const int length = int(line.cells.size());
    for (int i = 0; i < length; ++i) {
        if (filled >> i & 1)
            continue;
        int last = i;
        while (last + 1 < length && !(filled >> (last + 1) & 1))
            ++last;
        runs.emplace_back(i, last);
        i = last;
    }
    return runs;
}

// Whether a stretch of holes can still be filled. A hole with one free neighbour takes no piece
// by itself (the blank can only leave it the way the piece would come in), so a stretch closes
// with its last two holes together by the corner trick; that needs the cell inward of each hole
// free, never so at the bend, whose two neighbours both lie on the line. The bend is filled
// while both its neighbours are holes, leaving a stretch of at least two on either side.
bool canFinish(const StageLine &line, int first, int last) {
    if (last - first + 1 < 2)
        return false;
    if (line.corner < first || line.corner > last)
        return true;
    return line.corner - first >= 2 && last - line.corner >= 2;
}

// Boards the beam keeps after each placement; wider finds shorter ways, in proportion slower.
constexpr std::size_t BeamWidth = 5;
// The box of the two-piece search when two pieces of a stretch go in together: small, since it
// pays where the two stand close to their holes and the blank, and each board tries it twice.
constexpr int TwoAtOnceCells = 30;

// What the beam ranks boards by, in thirds of a step: the steps taken, three steps for each cell
// a piece of this stage still has to go, four thirds for each cell of the other pieces not
// placed (tuned on random 10 x 10 boards), and a step for each cell between the blank and the
// nearest piece that may come next.
int partialScore(const Partial &partial, const StageLine &line) {
    const Work &work = partial.work;
    int stageFar = 0, otherFar = 0;
    for (int c = 0; c < work.cells; ++c) {
        const int piece = work.at[c];
        if (piece != work.cells - 1 && !work.locked[c])
            (work.urgent[piece] ? stageFar : otherFar) +=
                grid::cellDistance(work.columns, piece, c);
    }
    int nearest = 0;
    bool first = true;
    for (const auto &[low, high] : holeRuns(line, partial.filled))
        for (const int i : {low, high}) {
            const int d = grid::cellDistance(work.columns, work.blank, work.where[line.cells[i]]);
            nearest = first ? d : std::min(nearest, d);
            first = false;
        }
    return 3 * int(work.steps.size()) + 9 * stageFar + 4 * otherFar + 3 * nearest;
}

// The cells of the pieces that may come after the holes of filled: those at the ends of each
// stretch of holes.
std::vector<int> nextPieceCells(const Work &work, const StageLine &line, std::uint32_t filled) {
    std::vector<int> cells;
    for (const auto &[first, last] : holeRuns(line, filled)) {
        cells.push_back(work.where[line.cells[first]]);
        cells.push_back(work.where[line.cells[last]]);
    }
    return cells;
}

// Puts the pieces of holes first and first + 1 home together by the two-piece search; false
// when its box would hold more than maxCells cells or it finds no way.
bool placeTwo(const Partial &partial, const StageLine &line, int first, PairSearch &pairs,
              int maxCells, int margin, std::vector<Partial> &children) {
    const std::uint32_t filled = partial.filled | 3u << first;
    const int a = line.cells[first], b = line.cells[first + 1]; // pieces named by home cells
    const auto steps = pairs.find(partial.work, a, b, nextPieceCells(partial.work, line, filled),
                                  maxCells, margin);
    if (!steps)
        return false;
    Partial child{partial.work, filled, 0};
    for (const int cell : *steps)
        child.work.step(cell);
    child.work.locked[a] = child.work.locked[b] = 1;
    children.push_back(std::move(child));
    return true;
}

// Fills the last two holes of a stretch by the two-piece search. When the pieces (or the blank)
// stand too far apart for its box, a piece away from home is first brought just inward of its
// hole, the one further away first, the blank coming along; should even that fail, the corner
// trick of finishPair() does it.
void closeStretch(const Partial &partial, const StageLine &line, int first, Tools &tools,
                  std::vector<Partial> &children) {
    Partial staged = partial;
    Work &work = staged.work;
    const int a = line.cells[first], b = line.cells[first + 1];
    const int awayA = grid::cellDistance(work.columns, work.where[a], a);
    const int awayB = grid::cellDistance(work.columns, work.where[b], b);
    if (awayA == 0 && awayB == 0) {
        staged.filled |= 3u << first;
        work.locked[a] = work.locked[b] = 1;
        children.push_back(std::move(staged));
        return;
    }
    const int farther = awayA >= awayB ? first : first + 1;
    for (const int moved : {-1, farther, 2 * first + 1 - farther}) {
        if (moved >= 0) {
            const int piece = line.cells[moved];
            if (work.where[piece] == piece)
                continue;
            if (!tools.searcher.placePieceWeighted(work, piece, piece + line.inward[moved]))
                break;
        }
        if (placeTwo(staged, line, first, tools.pairs, PairSearch::MaxCells, 2, children))
            return;
    }
    // Either hole may play the outer cell of the corner trick; the better board is kept.
    std::optional<Work> best;
    for (const auto &[inner, outer] : {std::pair{first, first + 1}, std::pair{first + 1, first}}) {
        Work trial = partial.work;
        if (finishPair(trial, tools.searcher, Placement::Search, line.cells[inner],
                       line.cells[outer], line.inward[inner]) &&
            (!best || estimate(trial) < estimate(*best)))
            best = std::move(trial);
    }
    if (best)
        children.push_back({std::move(*best), partial.filled | 3u << first, 0});
}

// The holes of a stretch that may take the next single piece: either end, as long as the rest
// can still be filled, and the bend while both its neighbours are holes.
std::vector<int> nextHoles(const StageLine &line, int first, int last) {
    std::vector<int> holes;
    if (canFinish(line, first + 1, last))
        holes.push_back(first);
    if (canFinish(line, first, last - 1))
        holes.push_back(last);
    if (first < line.corner && line.corner < last && canFinish(line, first, line.corner - 1) &&
        canFinish(line, line.corner + 1, last))
        holes.push_back(line.corner);
    return holes;
}

// The boards one more placement gives from partial: a stretch down to two holes is closed at
// once (left for later, its search would be redone on every board of every round); otherwise
// a piece at either end of a stretch or on the bend, and two pieces together at either end.
void growPartial(const Partial &partial, const StageLine &line, Tools &tools,
                 std::vector<Partial> &children) {
    const auto runs = holeRuns(line, partial.filled);
    for (const auto &[first, last] : runs)
        if (last == first + 1) {
            closeStretch(partial, line, first, tools, children);
            return;
        }
    std::vector<Searcher::Landing> landings;
    for (const auto &[first, last] : runs) {
        if (canFinish(line, first + 2, last))
            placeTwo(partial, line, first, tools.pairs, TwoAtOnceCells, 1, children);
        if (canFinish(line, first, last - 2))
            placeTwo(partial, line, last - 1, tools.pairs, TwoAtOnceCells, 1, children);
        for (const int hole : nextHoles(line, first, last)) {
            const std::uint32_t filled = partial.filled | 1u << hole;
            const int piece = line.cells[hole]; // pieces are named by their home cells
            if (!tools.searcher.findLandings(partial.work, piece, piece,
                                             nextPieceCells(partial.work, line, filled), 1,
                                             landings))
                continue;
            Partial child{partial.work, filled, 0};
            for (const int cell : landings.front().steps)
                child.work.step(cell);
            child.work.locked[piece] = 1;
            children.push_back(std::move(child));
        }
    }
}

// Keeps the BeamWidth best boards by score, each board once.
void prune(std::vector<Partial> &boards, const StageLine &line) {
    for (Partial &board : boards)
        board.score = partialScore(board, line);
    std::stable_sort(boards.begin(), boards.end(),
                     [](const Partial &a, const Partial &b) { return a.score < b.score; });
    std::vector<Partial> kept;
    for (Partial &board : boards) {
        if (kept.size() == BeamWidth)
            break;
        const bool seen = std::any_of(kept.begin(), kept.end(), [&board](const Partial &other) {
            return other.work.at == board.work.at;
        });
        if (!seen)
            kept.push_back(std::move(board));
    }
    boards = std::move(kept);
}

// Runs one stage on every board of the beam; false when cancelled or no board could finish it.
// Boards are grown in turn by the holes they have left, so the beam always compares boards with
// as many pieces placed.
bool runStage(std::vector<Partial> &beam, const StageLine &line, Tools &tools,
              const std::atomic<bool> &cancel) {
    const int length = int(line.cells.size());
    std::vector<std::vector<Partial>> byHoles(std::size_t(length) + 1);
    for (Partial &partial : beam) {
        partial.filled = 0;
        for (const int piece : line.cells)
            partial.work.urgent[piece] = 1;
    }
    byHoles[length] = std::move(beam);
    for (int holes = length; holes > 0; --holes) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        prune(byHoles[holes], line);
        std::vector<Partial> children;
        for (const Partial &partial : byHoles[holes])
            growPartial(partial, line, tools, children);
        byHoles[holes].clear();
        for (Partial &child : children)
            byHoles[std::size_t(length - std::popcount(child.filled))].push_back(std::move(child));
    }
    beam = std::move(byHoles[0]);
    if (beam.empty())
        return false;
    prune(beam, line);
    return true;
}

// The region as a small grid of its own, for the optimal search.
SolverPosition regionPosition(const Work &work, Region region) {
    SolverPosition small;
    small.columns = work.columns - region.left;
    small.rows = work.rows - region.top;
    small.pieceAt.resize(std::size_t(small.columns) * small.rows);
    for (int y = 0; y < small.rows; ++y)
        for (int x = 0; x < small.columns; ++x) {
            const int piece = work.at[(region.top + y) * work.columns + region.left + x];
            const int hx = piece % work.columns - region.left;
            const int hy = piece / work.columns - region.top;
            small.pieceAt[y * small.columns + x] = hy * small.columns + hx;
        }
    return small;
}

void applyRegionSteps(Work &work, Region region, const std::vector<int> &steps, int columns) {
    for (const int step : steps)
        work.step((region.top + step / columns) * work.columns + region.left + step % columns);
}

bool isPermutation(const std::vector<int> &values, int count) {
    if (int(values.size()) != count)
        return false;
    std::vector<char> seen(std::size_t(count), 0);
    for (const int v : values) {
        if (v < 0 || v >= count || seen[v])
            return false;
        seen[v] = 1;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

SolverPosition SolverPosition::solved(int columns, int rows) {
    SolverPosition position{columns, rows, {}};
    position.pieceAt.resize(std::size_t(std::max(columns * rows, 0)));
    for (int c = 0; c < columns * rows; ++c)
        position.pieceAt[c] = c;
    return position;
}

bool SolverPosition::isValid() const {
    return columns >= MinSide && columns <= MaxSide && rows >= MinSide && rows <= MaxSide &&
           isPermutation(pieceAt, columns * rows);
}

bool SolverPosition::isSolvable() const {
    return isValid() && grid::slidesCanSolve(columns, rows, pieceAt, blankCell());
}

bool SolverPosition::isSolved() const {
    for (int c = 0; c < int(pieceAt.size()); ++c)
        if (pieceAt[c] != c)
            return false;
    return true;
}

int SolverPosition::blankCell() const {
    const auto it = std::find(pieceAt.begin(), pieceAt.end(), columns * rows - 1);
    return it == pieceAt.end() ? -1 : int(it - pieceAt.begin());
}

Solver::Solver(std::string cacheFolder) : m_cacheFolder(std::move(cacheFolder)) {}

Solver::~Solver() {
    m_stop = true;
    std::lock_guard lock(m_mutex);
    for (auto &[shape, build] : m_builds)
        build.wait();
}

bool Solver::isOptimal(int columns, int rows) {
    return !PatternSet::partition(columns, rows).empty();
}

std::vector<Solver::Shape> Solver::shapesFor(int columns, int rows) {
    if (columns < MinSide || columns > MaxSide || rows < MinSide || rows > MaxSide)
        return {};
    if (isOptimal(columns, rows))
        return {{columns, rows}};
    // The reduction's last region, and 3 x 3 for when that region's search runs too long.
    const Shape last = finalRegion(columns, rows);
    if (last == Shape{3, 3})
        return {last};
    return {last, {3, 3}};
}

std::shared_future<std::shared_ptr<const PatternSet>> Solver::startBuild(Shape shape) {
    std::lock_guard lock(m_mutex);
    const auto found = m_builds.find(shape);
    if (found != m_builds.end())
        return found->second;
    std::shared_future<std::shared_ptr<const PatternSet>> build;
    try {
        build = std::async(std::launch::async, [this, shape] {
                    return PatternSet::create(shape.first, shape.second, m_cacheFolder, m_stop);
                }).share();
    } catch (const std::system_error &) {
        // No thread to be had: no tables this time (the search says it found nothing), and the
        // next call tries again.
        std::promise<std::shared_ptr<const PatternSet>> none;
        none.set_value(nullptr);
        return none.get_future().share();
    }
    m_builds.emplace(shape, build);
    return build;
}

std::shared_ptr<const PatternSet> Solver::tables(Shape shape, const std::atomic<bool> &cancel) {
    const auto build = startBuild(shape);
    while (build.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        if (cancel.load())
            return nullptr;
    return build.get();
}

void Solver::prepareInBackground(int columns, int rows) {
    for (const Shape &shape : shapesFor(columns, rows))
        startBuild(shape);
}

bool Solver::prepare(int columns, int rows, const std::atomic<bool> &cancel) {
    for (const Shape &shape : shapesFor(columns, rows))
        if (!tables(shape, cancel))
            return false;
    return true;
}

bool Solver::isPrepared(int columns, int rows) const {
    std::lock_guard lock(m_mutex);
    for (const Shape &shape : shapesFor(columns, rows)) {
        const auto found = m_builds.find(shape);
        if (found == m_builds.end() ||
            found->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
    }
    return true;
}

std::optional<std::vector<int>> Solver::solve(const SolverPosition &position,
                                              const std::atomic<bool> &cancel,
                                              SolverStatistics *statistics) {
    if (!position.isSolvable())
        return std::nullopt;
    SolverStatistics local;
    SolverStatistics &stats = statistics ? *statistics : local;
    stats = {};
    if (position.isSolved()) {
        stats.optimal = true;
        return std::vector<int>{};
    }
    std::optional<std::vector<int>> steps;
    if (isOptimal(position.columns, position.rows)) {
        const auto set = tables({position.columns, position.rows}, cancel);
        if (!set)
            return std::nullopt;
        OptimalSearch search(*set, cancel, INT64_MAX);
        steps = search.run(position.pieceAt);
        stats.nodes = search.nodes();
        stats.optimal = true;
    } else {
        const Shape last = finalRegion(position.columns, position.rows);
        const auto lastSet = tables(last, cancel);
        if (!lastSet)
            return std::nullopt;
        Tools tools{Searcher(position.columns, position.rows), PairSearch()};
        Searcher &searcher = tools.searcher;
        // Stage by stage down to the last region: the top row and the left column together
        // while both sides are longer than the last region's, then the lines left over.
        std::vector<Partial> beam{{Work(position), 0, 0}};
        Region region;
        while (true) {
            const bool row = position.rows - region.top > last.second;
            const bool column = position.columns - region.left > last.first;
            if (!row && !column)
                break;
            if (!runStage(beam, stageLine(beam.front().work, region, row, column), tools, cancel))
                return std::nullopt;
            region.top += row;
            region.left += column;
        }
        Work work = std::move(beam.front().work);
        // A hard last region could keep the search busy for a while: past a budget of a few
        // milliseconds' work, reduce it further to 3 x 3, whose table is exact.
        constexpr std::int64_t FinalBudget = 100000;
        OptimalSearch finish(*lastSet, cancel, FinalBudget);
        auto rest = finish.run(regionPosition(work, region).pieceAt);
        stats.nodes = finish.nodes();
        if (!rest) {
            if (cancel.load())
                return std::nullopt;
            bool ok = true;
            while (ok && (work.columns - region.left > 3 || work.rows - region.top > 3)) {
                const int w = work.columns - region.left, h = work.rows - region.top;
                ok = reduceLine(work, searcher, Placement::Search, region, h >= w, true, cancel);
            }
            const auto small3 = tables({3, 3}, cancel);
            if (!ok || !small3)
                return std::nullopt;
            OptimalSearch exact(*small3, cancel, INT64_MAX);
            rest = exact.run(regionPosition(work, region).pieceAt);
            if (!rest)
                return std::nullopt;
        }
        applyRegionSteps(work, region, *rest, work.columns - region.left);
        steps = std::move(work.steps);
    }
    // Never offer a solution the game's own rule would not accept.
    if (!steps || !replaysHome(position, *steps))
        return std::nullopt;
    return steps;
}

std::optional<int> Solver::hint(const SolverPosition &position, const std::atomic<bool> &cancel) {
    const auto steps = solve(position, cancel);
    if (!steps || steps->empty())
        return std::nullopt;
    const std::vector<int> clicks = toClicks(position, *steps);
    if (clicks.empty())
        return std::nullopt;
    return clicks.front();
}

std::vector<int> Solver::toClicks(const SolverPosition &position, const std::vector<int> &steps) {
    std::vector<int> clicks;
    if (!position.isValid())
        return clicks;
    const int columns = position.columns;
    int blank = position.blankCell();
    int direction = 0; // cell offset of the last step, 0 before the first
    for (const int cell : steps) {
        if (cell < 0 || cell >= columns * position.rows)
            return {};
        if (grid::cellDistance(columns, cell, blank) != 1)
            return {};
        const int offset = cell - blank;
        if (offset == direction)
            clicks.back() = cell; // the same click reaching one cell further
        else
            clicks.push_back(cell);
        direction = offset;
        blank = cell;
    }
    return clicks;
}

namespace {

// The position on the game's own board rules.
SlideRules rulesFor(const SolverPosition &position) {
    SlideRules board;
    board.init(position.columns, position.rows);
    for (int c = 0; c < int(position.pieceAt.size()); ++c) {
        const int piece = position.pieceAt[c];
        board.setPosition(grid::cellAt(position.columns, piece), grid::cellAt(position.columns, c));
    }
    return board;
}

// Plays clicks through the slide rule; singleSteps demands each click move exactly one piece.
bool playsHome(const SolverPosition &position, const std::vector<int> &cells, bool singleSteps) {
    if (!position.isValid())
        return false;
    SlideRules board = rulesFor(position);
    const int columns = position.columns;
    for (const int cell : cells) {
        if (cell < 0 || cell >= columns * position.rows)
            return false;
        const Cell at = grid::cellAt(columns, cell);
        const Cell blank = board.position(board.blankHome());
        if (singleSteps && grid::cellDistance(at, blank) != 1)
            return false;
        const std::optional<Cell> piece = board.pieceAt(at);
        if (!piece || !board.slide(*piece))
            return false;
    }
    return board.isSolved();
}

} // namespace

bool Solver::replaysHome(const SolverPosition &position, const std::vector<int> &steps) {
    return playsHome(position, steps, true);
}

bool Solver::clicksReplayHome(const SolverPosition &position, const std::vector<int> &clicks) {
    return playsHome(position, clicks, false);
}

std::optional<std::vector<int>> Solver::solveRowByRow(const SolverPosition &position,
                                                      const std::atomic<bool> &cancel) {
    if (!position.isSolvable())
        return std::nullopt;
    const auto small = tables({3, 3}, cancel);
    if (!small)
        return std::nullopt;
    Work work(position);
    Searcher searcher(position.columns, position.rows);
    Region region;
    bool ok = true;
    while (ok && work.rows - region.top > 3)
        ok = reduceLine(work, searcher, Placement::Walk, region, true, false, cancel);
    while (ok && work.columns - region.left > 3)
        ok = reduceLine(work, searcher, Placement::Walk, region, false, false, cancel);
    if (!ok)
        return std::nullopt;
    OptimalSearch exact(*small, cancel, INT64_MAX);
    const auto rest = exact.run(regionPosition(work, region).pieceAt);
    if (!rest)
        return std::nullopt;
    applyRegionSteps(work, region, *rest, 3);
    if (!replaysHome(position, work.steps))
        return std::nullopt;
    return std::move(work.steps);
}
