#include "RowByRowSolver.h"

#include "GridGeometry.h"
#include "LineReduction.h"
#include "PlacementSearch.h"
#include "StagedReduction.h"

#include <vector>

using namespace solverdetail;

namespace {

// Brings piece to target by the fewest steps that keep every locked cell still, the first such
// way a breadth-first search over the cells of the piece and the blank finds.
bool searchPiece(Work &work, const std::vector<grid::Neighbours> &beside, int piece, int target) {
    const int n = work.cells;
    const int start = work.where[piece] * n + work.blank;
    if (work.where[piece] == target)
        return true;
    if (work.locked[target] || work.locked[work.where[piece]])
        return false;
    // A state is the piece's cell times the cell count plus the blank's cell.
    std::vector<int> parent(std::size_t(n) * std::size_t(n), -1);
    parent[start] = start;
    std::vector<int> queue{start};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int state = queue[head];
        const int tile = state / n, blank = state % n;
        for (const int *next = beside[blank].data(); *next >= 0; ++next) {
            const int cell = *next;
            if (work.locked[cell])
                continue;
            const int movedTile = cell == tile ? blank : tile;
            const int nextState = movedTile * n + cell;
            if (parent[nextState] >= 0)
                continue;
            parent[nextState] = state;
            if (movedTile != target) {
                queue.push_back(nextState);
                continue;
            }
            std::vector<int> steps;
            for (int at = nextState; at != start; at = parent[at])
                steps.push_back(at % n);
            for (auto it = steps.rbegin(); it != steps.rend(); ++it)
                work.step(*it);
            return true;
        }
    }
    return false;
}

// Moves the piece one cell at a time, along its row first, then its column, bringing the blank
// round to the next cell by the shortest way that leaves the piece alone.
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
        const char held = work.locked[cell];
        work.locked[cell] = 1; // the piece stays put while the blank comes round
        const bool moved = searcher.moveBlank(work, next);
        work.locked[cell] = held;
        if (!moved)
            return false;
        work.step(cell);
    }
    return true;
}

// The walk, and the shortest of two boards.
class WalkPlacer final : public PiecePlacer {
public:
    WalkPlacer(Searcher &searcher, int columns, int rows)
        : m_searcher(searcher), m_beside(grid::neighbourTable(columns, rows)) {}

    bool place(Work &work, int piece, int target, int) override {
        // The walk cannot leave a corner it has entered beside a locked cell; a search takes
        // over from where it stopped in that case.
        return walkPiece(work, m_searcher, piece, target) ||
               searchPiece(work, m_beside, piece, target);
    }
    bool isBetter(const Work &candidate, const Work &best) const override {
        return candidate.steps.size() < best.steps.size();
    }

private:
    Searcher &m_searcher;
    std::vector<grid::Neighbours> m_beside;
};

} // namespace

std::optional<std::vector<int>> solveRowByRow(Solver &solver, const SolverPosition &position,
                                              const std::atomic<bool> &cancel) {
    if (!position.isSolvable())
        return std::nullopt;
    Work work(position);
    Searcher searcher(position.columns, position.rows);
    WalkPlacer walk(searcher, position.columns, position.rows);
    Region region;
    bool ok = true;
    while (ok && work.rows - region.top > 3)
        ok = reduceLine(work, searcher, walk, region, true, false, cancel);
    while (ok && work.columns - region.left > 3)
        ok = reduceLine(work, searcher, walk, region, false, false, cancel);
    if (!ok)
        return std::nullopt;
    const auto rest = solver.solve(regionPosition(work, region), cancel);
    if (!rest)
        return std::nullopt;
    applyRegionSteps(work, region, *rest, 3);
    if (!Solver::replaysHome(position, work.steps))
        return std::nullopt;
    return std::move(work.steps);
}

std::optional<std::vector<int>> solveToSmallRegion(Solver &solver, const SolverPosition &position,
                                                   const std::atomic<bool> &cancel) {
    if (!position.isSolvable() || std::min(position.columns, position.rows) > 4)
        return std::nullopt;
    int columns = position.columns, rows = position.rows;
    while (!((columns <= 4 && rows <= 4) || (columns == 3 && rows == 5) ||
             (columns == 5 && rows == 3))) {
        if (rows >= columns)
            --rows;
        else
            --columns;
    }
    Work work(position);
    Region region;
    Tools tools{Searcher(position.columns, position.rows), PairSearch()};
    if ((columns != position.columns || rows != position.rows) &&
        !reduceByStages(work, region, columns, rows, tools, cancel))
        return std::nullopt;
    const auto rest = solver.solve(regionPosition(work, region), cancel);
    if (!rest)
        return std::nullopt;
    applyRegionSteps(work, region, *rest, columns);
    if (!Solver::replaysHome(position, work.steps))
        return std::nullopt;
    return std::move(work.steps);
}
