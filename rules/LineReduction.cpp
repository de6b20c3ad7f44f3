#include "LineReduction.h"

#include "PlacementSearch.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace solverdetail {

bool SearchPlacer::place(Work &work, int piece, int target, int towards) {
    return m_searcher.placePieceWeighted(work, piece, target, towards);
}

bool SearchPlacer::isBetter(const Work &candidate, const Work &best) const {
    return estimate(candidate) < estimate(best);
}

bool finishPair(Work &work, Searcher &searcher, PiecePlacer &placer, int inner, int outer,
                int inward) {
    const int a = inner, b = outer; // pieces are named by their home cells
    std::optional<Work> best;
    auto keep = [&best, &placer](Work &&candidate) {
        if (!best || placer.isBetter(candidate, *best))
            best = std::move(candidate);
    };
    // Straight in: works when the second piece is home already once the first one is.
    for (const auto &[first, second] : {std::pair{a, b}, std::pair{b, a}}) {
        Work trial = work;
        if (placer.place(trial, first, first, -1) && trial.where[second] == second)
            keep(std::move(trial));
    }
    // Round the corner: the outer piece parks on the inner cell, the inner piece just inward of
    // it, then the blank comes to the outer cell and the two slide in. That fails when the inner
    // piece ends up on the outer cell, a dead end once the inner cell is locked, so it is also
    // tried with the inner piece first sent two cells inward, out of the way.
    for (const int park : {-1, inner + 2 * inward, outer + 2 * inward}) {
        Work trial = work;
        bool ok = park < 0 || placer.place(trial, a, park, -1);
        ok = ok && placer.place(trial, b, inner, -1) && trial.where[a] != outer;
        if (ok) {
            trial.locked[inner] = 1;
            ok = placer.place(trial, a, inner + inward, -1);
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

bool solveLine(Work &work, Searcher &searcher, PiecePlacer &placer, const std::vector<int> &line,
               int inward, const std::atomic<bool> &cancel) {
    const int length = int(line.size());
    for (const int piece : line)
        work.urgent[piece] = 1;
    for (int i = 0; i + 2 < length; ++i) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        // Pieces are named by their home cells: line[i + 1] is the next piece to place.
        if (!placer.place(work, line[i], line[i], work.where[line[i + 1]]))
            return false;
        work.locked[line[i]] = 1;
    }
    return finishPair(work, searcher, placer, line[length - 2], line[length - 1], inward);
}

} // namespace

bool reduceLine(Work &work, Searcher &searcher, PiecePlacer &placer, Region &region, bool row,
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
        if (solveLine(trial, searcher, placer, line, inward, cancel) &&
            (!best || placer.isBetter(trial, *best)))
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
