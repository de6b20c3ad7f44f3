#pragma once

#include "ReductionBoard.h"

#include <atomic>

namespace solverdetail {

class Searcher;

// Reduction of a grid line by line: the solver's way out when its last region is hard, and the
// plain reference the benchmark measures the solver against.

// How a line reduction brings a piece to a cell, and which of two boards it goes on with: the
// solver searches for the cheapest way, the benchmark's reference walks the piece.
class PiecePlacer {
public:
    virtual ~PiecePlacer() = default;
    // Brings piece to target keeping every locked cell still; towards, when a cell (not -1), is
    // where the next piece stands, for the blank to end near.
    virtual bool place(Work &work, int piece, int target, int towards) = 0;
    // Whether candidate is a better board to go on with than best.
    virtual bool isBetter(const Work &candidate, const Work &best) const = 0;
};

// The solver's way: the cheapest landing of Searcher::placePieceWeighted(), boards judged by
// estimate().
class SearchPlacer final : public PiecePlacer {
public:
    explicit SearchPlacer(Searcher &searcher) : m_searcher(searcher) {}
    bool place(Work &work, int piece, int target, int towards) override;
    bool isBetter(const Work &candidate, const Work &best) const override;

private:
    Searcher &m_searcher;
};

// The last two cells of a line: inner (beside pieces already placed or the other end) and
// outer, whose only free neighbour once inner is filled is the cell inward of it. Fills both,
// keeping the best of the ways that work.
bool finishPair(Work &work, Searcher &searcher, PiecePlacer &placer, int inner, int outer,
                int inward);

// Solves the top row or the left column of the region, trying it from either end when
// bothEnds and keeping the better.
bool reduceLine(Work &work, Searcher &searcher, PiecePlacer &placer, Region &region, bool row,
                bool bothEnds, const std::atomic<bool> &cancel);

} // namespace solverdetail
