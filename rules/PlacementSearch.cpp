/*
 * Finds the blank steps that bring one piece (Searcher) or two pieces (PairSearch) to their home
 * cells, ranking ways by a weighted cost: each blank step costs Tuning.step, and moving any other
 * piece adds or refunds a push weight as it goes away from or towards its own home. Both run a
 * best-first search over states of piece cells plus blank cell, with a queue of buckets indexed by
 * estimated total cost, and only within a box of unlocked cells around the pieces, their targets
 * and the blank. Among ends of equal cost, the blank ending nearer the given towards cells wins.
 * Per-state arrays are reused between searches and told apart by a generation stamp. moveBlank is
 * a plain breadth-first walk of the blank alone.
 */
#include "PlacementSearch.h"

#include "ReductionBoard.h"
#include "SolverTuning.h"

#include <algorithm>
#include <climits>

namespace solverdetail {

namespace {

// What a step costs when the blank on cell from takes the piece standing on cell to: a step,
// plus or minus a push for a piece other than the one being placed as it leaves its home
// further behind or comes nearer.
int stepCost(const Work &work, int from, int to, int placed, int placed2 = -1) {
    // work.at names the piece on a cell, and a piece is named by its home cell, so pushed is also
    // where it belongs; cells - 1 is the blank itself, met when pricing the cell the blank stands
    // on now.
    const int pushed = work.at[to];
    if (pushed == work.cells - 1 || pushed == placed || pushed == placed2)
        return Tuning.step;
    // The pushed piece moves from to onto from. Example: with its home 3 cells from from and 2
    // from to, it goes one further and costs Tuning.step + Tuning.push; the opposite move earns
    // that push back.
    return Tuning.step + (work.urgent[pushed] ? Tuning.urgentPush : Tuning.push) *
                             (grid::cellDistance(work.columns, from, pushed) -
                              grid::cellDistance(work.columns, to, pushed));
}

} // namespace

Searcher::Searcher(int columns, int rows)
    : m_columns(columns), m_cells(columns * rows),
      m_neighbours(grid::neighbourTable(columns, rows)) {
    // Room for the states of findLanding(), (tile << 7) | blank; moveBlank() needs a cell's.
    const std::size_t states = std::size_t(m_cells) << 7;
    // Each per-state array has 128 slots per tile cell, since findLanding packs the blank into the
    // low seven bits; moveBlank uses only the first cells.
    m_stamp.assign(states, 0);
    m_parent.assign(states, 0);
    m_cost.assign(states, 0);
    m_done.assign(states, 0);
    // These per-cell tables are refilled by allowNear, pricePushes and estimateRemaining before
    // each landing search.
    m_allowed.assign(std::size_t(m_cells), 0);
    m_pushCost.assign(std::size_t(m_cells), {});
    m_pieceLeft.assign(std::size_t(m_cells), 0);
    m_blankLeft.assign(std::size_t(m_cells), 0);
    for (int c = 0; c < m_cells; ++c)
        m_cellAt.push_back(grid::cellAt(columns, c));
    m_queue.reserve(std::size_t(m_cells));
}

// towards, when not negative, is the one cell the blank should end nearest; on false nothing has
// been applied to work.
bool Searcher::placePieceWeighted(Work &work, int piece, int target, int towards) {
    if (work.where[piece] == target)
        return true;
    const std::span<const int> next =
        towards >= 0 ? std::span<const int>(&towards, 1) : std::span<const int>();
    const auto steps = findLanding(work, piece, target, next);
    if (!steps)
        return false;
    for (const int cell : *steps)
        work.step(cell);
    return true;
}

std::optional<std::vector<int>> Searcher::findLanding(const Work &work, int piece, int target,
                                                      std::span<const int> towards) {
    const int startTile = work.where[piece];
    if (startTile == target)
        return std::vector<int>{};
    // A locked start or target cell can never be left or entered, so no way exists.
    if (work.locked[target] || work.locked[startTile])
        return std::nullopt;
    // Order matters: expandLanding reads the tables these three fill, all priced from work as it
    // stands before any step.
    allowNear(work, startTile, target);
    pricePushes(work, piece);
    estimateRemaining(target, towards);
    // States are numbered (tile << 7) | blank, so no division takes them apart.
    const int best = cheapestLanding((startTile << 7) | work.blank, target);
    if (best < 0)
        return std::nullopt;
    std::vector<int> steps;
    // The start state is its own parent, which ends the walk; the low seven bits of each state are
    // the blank's cell, and those cells in order are the steps.
    for (int at = best; m_parent[at] != at; at = m_parent[at])
        steps.push_back(at & 127);
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// The way stays within a few cells of the box round the piece, its target and the blank.
void Searcher::allowNear(const Work &work, int startTile, int target) {
    const Cell tile = m_cellAt[startTile], home = m_cellAt[target], blank = m_cellAt[work.blank];
    const int margin = Tuning.landingMargin;
    // Example: piece at (1,1), target (3,0), blank (2,2) and margin 1 give x from 0 to 4 and y
    // from -1 to 3; bounds outside the grid simply match no cell.
    const int left = std::min({tile.x, home.x, blank.x}) - margin;
    const int right = std::max({tile.x, home.x, blank.x}) + margin;
    const int top = std::min({tile.y, home.y, blank.y}) - margin;
    const int bottom = std::max({tile.y, home.y, blank.y}) + margin;
    for (int c = 0; c < m_cells; ++c) {
        const Cell at = m_cellAt[c];
        m_allowed[c] =
            !work.locked[c] && at.x >= left && at.x <= right && at.y >= top && at.y <= bottom;
    }
}

void Searcher::pricePushes(const Work &work, int piece) {
    for (int c = 0; c < m_cells; ++c) {
        if (!m_allowed[c])
            continue;
        int k = 0;
        // Neighbour lists end with a negative entry; k counts every neighbour so that
        // expandLanding, counting the same way, reads the cost of the same edge.
        for (const int *next = m_neighbours[c].data(); *next >= 0; ++next, ++k)
            m_pushCost[c][k] = stepCost(work, c, *next, piece);
    }
}

// The piece needs Tuning.step for each cell it still has to go, and it lands with the blank
// beside the target, so no nearer to the next pieces than the target's neighbours are. The
// first landing taken from the queue is then the best by metric.
void Searcher::estimateRemaining(int target, std::span<const int> towards) {
    int landingNearness = 0;
    if (!towards.empty()) {
        int nearest = INT_MAX;
        for (const int cell : towards)
            nearest = std::min(nearest, distance(target, cell));
        // Example: a target 3 cells from the nearest towards cell adds Tuning.towards * 2, the
        // nearness of a neighbour one cell closer.
        landingNearness = Tuning.towards * std::max(nearest - 1, 0);
    }
    for (int c = 0; c < m_cells; ++c) {
        m_pieceLeft[c] = Tuning.step * distance(c, target) + landingNearness;
        m_blankLeft[c] = nearness(c, towards);
    }
}

inline int Searcher::remaining(int tile, int blank, int target) const {
    // Once the piece is on target, only the blank's nearness remains, the same term
    // cheapestLanding ranks ends by.
    return tile == target ? m_blankLeft[blank] : m_pieceLeft[tile];
}

int Searcher::cheapestLanding(int start, int target) {
    newSearch();
    mark(start, start);
    m_cost[start] = 0;
    for (auto &bucket : m_buckets)
        bucket.clear();
    // Entries are never removed from buckets; a stale or finished one is skipped when its
    // recomputed estimate no longer equals its bucket.
    push(remaining(start >> 7, start & 127, target), start);
    int best = -1, bestMetric = INT_MAX;
    // Buckets are read by index because expanding may append to the bucket in use or grow the
    // list, which would invalidate iterators; the scan stops at the first bucket not below the
    // best end's metric.
    for (int f = 0; f < int(m_buckets.size()) && f < bestMetric; ++f) {
        for (std::size_t i = 0; i < m_buckets[f].size(); ++i) {
            const int state = m_buckets[f][i];
            const int tile = state >> 7;
            const int blank = state & 127;
            const int cost = m_cost[state];
            if (m_done[state] == m_generation || cost + remaining(tile, blank, target) != f)
                continue;
            m_done[state] = m_generation;
            // A state with the piece on target is an end and is never expanded; its bucket equals
            // its metric, so the first end taken is best, and the strict < keeps the earliest of
            // equal ends.
            if (tile != target) {
                expandLanding(state, target);
            } else if (cost + m_blankLeft[blank] < bestMetric) {
                bestMetric = cost + m_blankLeft[blank];
                best = state;
            }
        }
    }
    return best;
}

inline void Searcher::expandLanding(int state, int target) {
    const int tile = state >> 7;
    const int blank = state & 127;
    const int cost = m_cost[state];
    int k = 0;
    for (const int *next = m_neighbours[blank].data(); *next >= 0; ++next, ++k) {
        const int cell = *next;
        if (!m_allowed[cell])
            continue;
        // Stepping onto the piece moves it back into the blank's cell at a plain step; any other
        // neighbour swaps with the piece there at the priced edge cost.
        const int edge = cell == tile ? Tuning.step : m_pushCost[blank][k];
        const int movedTile = cell == tile ? blank : tile;
        const int nextState = (movedTile << 7) | cell;
        const int nextCost = cost + edge;
        // A state is reopened only for a strictly cheaper way, so the first of equally cheap ways
        // keeps its parent.
        if (m_stamp[nextState] == m_generation && m_cost[nextState] <= nextCost)
            continue;
        mark(nextState, state);
        m_cost[nextState] = nextCost;
        push(nextCost + remaining(movedTile, cell, target), nextState);
    }
}

// Breadth-first, so the target is reached first by a way with the fewest steps; pushes are not
// priced, and a locked target gives false with work untouched.
bool Searcher::moveBlank(Work &work, int target) {
    if (work.blank == target)
        return true;
    newSearch();
    // A state is the blank's cell alone.
    mark(work.blank, work.blank);
    m_queue.clear();
    m_queue.push_back(work.blank);
    for (std::size_t head = 0; head < m_queue.size(); ++head) {
        const int blank = m_queue[head];
        for (const int *next = m_neighbours[blank].data(); *next >= 0; ++next) {
            const int cell = *next;
            if (work.locked[cell] || m_stamp[cell] == m_generation)
                continue;
            mark(cell, blank);
            if (cell == target) {
                replay(work, cell);
                return true;
            }
            m_queue.push_back(cell);
        }
    }
    return false;
}

inline void Searcher::newSearch() {
    // Stamps equal to the current generation mark this search's states, so no clearing is needed;
    // when the counter wraps to 0, old stamps could match again, so both arrays are zeroed and
    // counting restarts at 1.
    if (++m_generation == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        std::fill(m_done.begin(), m_done.end(), 0);
        m_generation = 1;
    }
}

inline int Searcher::distance(int a, int b) const {
    return grid::cellDistance(m_cellAt[a], m_cellAt[b]);
}

inline int Searcher::nearness(int blank, std::span<const int> towards) const {
    // With no towards cells every nearness is 0 and ends differ by cost alone.
    int nearest = towards.empty() ? 0 : INT_MAX;
    for (const int cell : towards)
        nearest = std::min(nearest, distance(blank, cell));
    return Tuning.towards * nearest;
}

inline void Searcher::push(int cost, int state) {
    if (cost >= int(m_buckets.size()))
        m_buckets.resize(std::size_t(cost) + 1);
    m_buckets[std::size_t(cost)].push_back(state);
}

inline void Searcher::mark(int state, int parent) {
    m_stamp[state] = m_generation;
    m_parent[state] = parent;
}

void Searcher::replay(Work &work, int cell) {
    m_path.clear();
    // Walk back to the self-parented start, then apply the cells in forward order.
    for (; m_parent[cell] != cell; cell = m_parent[cell])
        m_path.push_back(cell);
    for (auto it = m_path.rbegin(); it != m_path.rend(); ++it)
        work.step(*it);
}

std::optional<std::vector<int>> PairSearch::find(const Work &work, int a, int b,
                                                 std::span<const int> towards, int maxCells,
                                                 int margin) {
    // Since pieces are named by their home cells, a and b are also the targets, and the box must
    // hold them with both pieces and the blank.
    if (!buildBox(work, {work.where[a], work.where[b], work.blank, a, b}, maxCells, margin))
        return std::nullopt;
    priceBox(work, a, b, towards);
    const int startA = m_local[work.where[a]], startB = m_local[work.where[b]];
    const int startBlank = m_local[work.blank];
    const int best = cheapestEnd(startA, startB, startBlank, m_local[a], m_local[b]);
    if (best < 0)
        return std::nullopt;
    std::vector<int> steps;
    const int start = nodeAt(m_count, startA, startB, startBlank);
    // The steps are blank cells, and the blank's local cell is the node index modulo the box size;
    // the start node ends the walk.
    for (int at = best; at != start; at = m_nodes[std::size_t(at)].parent)
        steps.push_back(m_cellOf[at % m_count]);
    std::reverse(steps.begin(), steps.end());
    return steps;
}

void PairSearch::priceBox(const Work &work, int a, int b, std::span<const int> towards) {
    for (int i = 0; i < m_count; ++i) {
        for (int k = 0; k < m_degree[i]; ++k)
            m_edge[i][k] = stepCost(work, m_cellOf[i], m_cellOf[m_next[i][k]], a, b);
        m_leftA[i] = Tuning.step * grid::cellDistance(work.columns, m_cellOf[i], a);
        m_leftB[i] = Tuning.step * grid::cellDistance(work.columns, m_cellOf[i], b);
        int nearest = towards.empty() ? 0 : INT_MAX;
        for (const int cell : towards)
            nearest = std::min(nearest, grid::cellDistance(work.columns, m_cellOf[i], cell));
        m_nearness[i] = Tuning.towards * nearest;
    }
}

// A queue entry packs the three box cells into one number.
int PairSearch::cheapestEnd(int startA, int startB, int startBlank, int homeA, int homeB) {
    if (++m_generation == 0) {
        for (Node &node : m_nodes)
            node.stamp = node.done = 0;
        m_generation = 1;
    }
    for (auto &bucket : m_buckets)
        bucket.clear();
    const int m = m_count;
    const int start = nodeAt(m, startA, startB, startBlank);
    m_nodes[std::size_t(start)] = {m_generation, 0, start, 0};
    // Six bits per local index, a's at bit 12, b's at 6, the blank's at 0; the estimate leaves the
    // blank's nearness out.
    push(m_leftA[startA] + m_leftB[startB], (startA << 12) | (startB << 6) | startBlank);
    int best = -1, bestMetric = INT_MAX;
    for (int f = 0; f < int(m_buckets.size()) && f < bestMetric; ++f) {
        for (std::size_t i = 0; i < m_buckets[f].size(); ++i) {
            const int packed = m_buckets[f][i];
            const int blank = packed & 63, ib = packed >> 6 & 63, ia = packed >> 12;
            const int at = nodeAt(m, ia, ib, blank);
            Node &node = m_nodes[std::size_t(at)];
            if (node.done == m_generation || node.cost + m_leftA[ia] + m_leftB[ib] != f)
                continue;
            node.done = m_generation;
            // An end's bucket is its bare cost, with nearness added only in the metric, so the
            // scan keeps opening buckets up to the best metric: an end of cost 10 and nearness 4
            // loses to a later one of cost 12 and nearness 0.
            if (ia != homeA || ib != homeB) {
                expand(at, packed, node.cost, m);
            } else if (node.cost + m_nearness[blank] < bestMetric) {
                bestMetric = node.cost + m_nearness[blank];
                best = at;
            }
        }
    }
    return best;
}

inline void PairSearch::expand(int at, int packed, int cost, int m) {
    const int blank = packed & 63, ib = packed >> 6 & 63, ia = packed >> 12;
    for (int k = 0; k < m_degree[blank]; ++k) {
        const int cell = m_next[blank][k];
        // The blank swaps with one cell, so at most one of the two pieces moves.
        const int na = cell == ia ? blank : ia, nb = cell == ib ? blank : ib;
        const int nextCost = cost + (cell == ia || cell == ib ? Tuning.step : m_edge[blank][k]);
        Node &next = m_nodes[std::size_t(nodeAt(m, na, nb, cell))];
        if (next.stamp == m_generation && next.cost <= nextCost)
            continue;
        next.stamp = m_generation;
        next.cost = nextCost;
        next.parent = at;
        push(nextCost + m_leftA[na] + m_leftB[nb], (na << 12) | (nb << 6) | cell);
    }
}

bool PairSearch::buildBox(const Work &work, std::initializer_list<int> spots, int cap, int margin) {
    // The first pass widens the box by margin; if that holds more than cap free cells, a second
    // pass retries with a margin of 1.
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
                // m_cellOf is written only within its bounds, but m_count keeps counting so the
                // check below sees the true size of an oversized box.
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

inline void PairSearch::push(int f, int packed) {
    if (f >= int(m_buckets.size()))
        m_buckets.resize(std::size_t(f) + 1);
    m_buckets[std::size_t(f)].push_back(packed);
}

} // namespace solverdetail
