#include "LineReduction.h"

#include "PlacementSearch.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace solverdetail {

namespace {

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

} // namespace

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

namespace {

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

} // namespace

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

} // namespace solverdetail
