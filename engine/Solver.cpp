#include "Solver.h"

#include "PatternDatabase.h"
#include "SlideRules.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>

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
        for (int c = 0; c < m_cells; ++c) {
            const int x = c % m_columns, y = c / m_columns;
            m_mirrorCell[c] = x * m_columns + y;
            int k = 0;
            // Up, left, right, down: any fixed order; the search is exhaustive per bound.
            if (y > 0)
                m_neighbours[c][k++] = c - m_columns;
            if (x > 0)
                m_neighbours[c][k++] = c - 1;
            if (x + 1 < m_columns)
                m_neighbours[c][k++] = c + 1;
            if (c + m_columns < m_cells)
                m_neighbours[c][k++] = c + m_columns;
            m_neighbours[c][k] = -1;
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
        for (const int *next = m_neighbours[blank]; *next >= 0; ++next) {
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
    int m_neighbours[16][5] = {};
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

// Breadth-first searches over a board of at most 100 cells, with buffers kept between calls.
class Searcher {
public:
    Searcher(int columns, int rows) : m_columns(columns), m_cells(columns * rows) {
        m_neighbours.resize(std::size_t(m_cells));
        for (int c = 0; c < m_cells; ++c) {
            const int x = c % columns, y = c / columns;
            std::array<int, 5> &n = m_neighbours[c];
            int k = 0;
            if (y > 0)
                n[k++] = c - columns;
            if (x > 0)
                n[k++] = c - 1;
            if (x + 1 < columns)
                n[k++] = c + 1;
            if (y + 1 < rows)
                n[k++] = c + columns;
            n[k] = -1;
        }
        // Room for both state numberings: tile * cells + blank, and (tile << 7) | blank.
        const std::size_t states = std::size_t(m_cells) << 7;
        m_stamp.assign(states, 0);
        m_parent.assign(states, 0);
        m_cost.assign(states, 0);
        m_done.assign(states, 0);
        m_allowed.assign(std::size_t(m_cells), 0);
        m_pushCost.assign(std::size_t(m_cells), {});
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
                    const int distance = std::abs(cell % m_columns - towards % m_columns) +
                                         std::abs(cell / m_columns - towards / m_columns);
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

    // Brings piece to target by the cheapest way that keeps every locked cell still, where a
    // step costs StepCost and each other piece the blank pushes costs PushCost more when it
    // leaves its home further behind and PushCost less when it comes nearer: a way a step or
    // two longer that carries other pieces home pays for itself in their own placements. The
    // pushed pieces are read from the board as the search starts, which is exact unless the
    // blank crosses its own track. Among the cheapest, the blank ends nearest to towards.
    // One way to bring a piece home: its steps, its cost, and the cost plus the blank's
    // distance to the next piece.
    struct Landing {
        int cost = 0;
        int metric = 0;
        std::vector<int> steps;
    };

    bool placePieceWeighted(Work &work, int piece, int target, int towards = -1) {
        if (work.where[piece] == target)
            return true;
        std::vector<Landing> landings;
        if (!findLandings(work, piece, target, towards, 1, landings))
            return false;
        for (const int cell : landings.front().steps)
            work.step(cell);
        return true;
    }

    // The count cheapest landings (by metric) of piece on target, each with the blank on a
    // different cell. A step costs StepCost, and each other piece the blank pushes costs
    // PushCost more when it leaves its home further behind and PushCost less when it comes
    // nearer: a way a step or two longer that carries other pieces home pays for itself in
    // their own placements. The pushed pieces are read from the board as the search starts,
    // which is exact unless the blank crosses its own track.
    bool findLandings(const Work &work, int piece, int target, int towards, std::size_t count,
                      std::vector<Landing> &landings) {
        landings.clear();
        const int n = m_cells;
        const int startTile = work.where[piece];
        if (startTile == target) {
            landings.push_back({0, towards < 0 ? 0 : StepCost * distance(work.blank, towards), {}});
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
        push(0, start);
        const int blankPiece = work.cells - 1;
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
            const int x = c % m_columns, y = c / m_columns;
            m_allowed[c] = !work.locked[c] && x >= left && x <= right && y >= top && y <= bottom;
        }
        for (int c = 0; c < n; ++c) {
            if (!m_allowed[c])
                continue;
            int k = 0;
            for (const int *next = m_neighbours[c].data(); *next >= 0; ++next, ++k) {
                const int pushed = work.at[*next];
                int edge = StepCost;
                if (pushed != blankPiece && pushed != piece)
                    edge += (work.urgent[pushed] ? UrgentCost : PushCost) *
                            (distance(c, pushed) - distance(*next, pushed));
                m_pushCost[c][k] = edge;
            }
        }
        // The ends found so far, best metric first: (metric, state).
        std::vector<std::pair<int, int>> ends;
        auto bound = [&] { return ends.size() < count ? INT_MAX : ends.back().first; };
        for (int cost = 0; cost < int(m_buckets.size()) && cost < bound(); ++cost) {
            for (std::size_t i = 0; i < m_buckets[cost].size(); ++i) {
                const int state = m_buckets[cost][i];
                if (m_done[state] == m_generation || m_cost[state] != cost)
                    continue;
                m_done[state] = m_generation;
                const int tile = state >> 7;
                const int blank = state & 127;
                if (tile == target) {
                    const int metric =
                        towards < 0 ? cost : cost + TowardsCost * distance(blank, towards);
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
                    push(nextCost, nextState);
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

    bool adjacent(int a, int b) const {
        for (const int *next = m_neighbours[a].data(); *next >= 0; ++next)
            if (*next == b)
                return true;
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
    // The costs of the placement search, tuned on random 10 x 10 boards: a push is worth two
    // thirds of a step, a full step for a piece of the line being solved, and each cell between
    // the blank and the next piece one more step.
    static constexpr int StepCost = 3;
    static constexpr int PushCost = 2;
    static constexpr int UrgentCost = 3;
    static constexpr int TowardsCost = 3;

    int distance(int a, int b) const {
        return std::abs(a % m_columns - b % m_columns) + std::abs(a / m_columns - b / m_columns);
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
    std::vector<std::array<int, 5>> m_neighbours;
    std::vector<std::uint32_t> m_stamp;
    std::vector<int> m_parent;
    std::vector<int> m_queue;
    std::vector<int> m_cost;
    std::vector<std::uint32_t> m_done;
    std::vector<char> m_allowed;
    std::vector<std::array<int, 4>> m_pushCost;
    std::vector<std::vector<int>> m_buckets;
    std::vector<int> m_path;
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
            far += std::abs(piece % work.columns - c % work.columns) +
                   std::abs(piece / work.columns - c / work.columns);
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
    if (!isValid())
        return false;
    // Each step swaps the blank with a neighbour: one transposition and one cell of blank
    // travel, so the permutation's parity always matches the blank's distance from home.
    const int cells = columns * rows;
    std::vector<char> seen(std::size_t(cells), 0);
    int transpositions = 0;
    for (int c = 0; c < cells; ++c) {
        if (seen[c])
            continue;
        int length = 0;
        for (int k = c; !seen[k]; k = pieceAt[k]) {
            seen[k] = 1;
            ++length;
        }
        transpositions += length - 1;
    }
    const int blank = blankCell();
    const int distance = (columns - 1 - blank % columns) + (rows - 1 - blank / columns);
    return transpositions % 2 == distance % 2;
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
    auto build = std::async(std::launch::async, [this, shape] {
                     return PatternSet::create(shape.first, shape.second, m_cacheFolder, m_stop);
                 }).share();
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
        Searcher searcher(position.columns, position.rows);
        // Line by line down to the last region, each time the top row or the left column of
        // the region, whichever leaves the better estimate.
        Work work(position);
        Region region;
        while (work.columns - region.left > last.first || work.rows - region.top > last.second) {
            std::optional<Work> choice;
            Region choiceRegion;
            int choiceScore = INT_MAX;
            for (const bool row : {true, false}) {
                if (row ? work.rows - region.top <= last.second
                        : work.columns - region.left <= last.first)
                    continue;
                Work trial = work;
                Region trialRegion = region;
                if (!reduceLine(trial, searcher, Placement::Search, trialRegion, row, true, cancel))
                    continue;
                const int score = estimate(trial);
                if (score < choiceScore) {
                    choiceScore = score;
                    choice = std::move(trial);
                    choiceRegion = trialRegion;
                }
            }
            if (cancel.load())
                return std::nullopt;
            if (!choice)
                return std::nullopt;
            work = std::move(*choice);
            region = choiceRegion;
        }
        // A hard last region could keep the search busy for a while: past a budget of a few
        // milliseconds' work, reduce it further to 3 x 3, whose table is exact.
        constexpr std::int64_t FinalBudget = 100000;
        OptimalSearch finish(*lastSet, cancel, FinalBudget);
        const SolverPosition small = regionPosition(work, region);
        auto rest = finish.run(small.pieceAt);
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
        const int dx = cell % columns - blank % columns, dy = cell / columns - blank / columns;
        if (std::abs(dx) + std::abs(dy) != 1)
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
        board.setPosition({piece % position.columns, piece / position.columns},
                          {c % position.columns, c / position.columns});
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
        const Cell at{cell % columns, cell / columns};
        const Cell blank = board.position(board.blankHome());
        if (singleSteps && std::abs(at.x - blank.x) + std::abs(at.y - blank.y) != 1)
            return false;
        if (!board.slide(board.pieceAt(at)))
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
