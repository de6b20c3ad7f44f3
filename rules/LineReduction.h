#pragma once

#include "ReductionBoard.h"

#include <atomic>

namespace solverdetail {

class Searcher;

// Reduction of a grid line by line: the solver's fallback when the last region is hard, and the
// plain reference the benchmark compares against.

// How a piece is brought to its home: an exact search, or the plain walk of the reference.
enum class Placement { Search, Walk };

// The last two cells of a line: inner (beside pieces already placed or the other end) and
// outer, whose only free neighbour once inner is filled is the cell inward of it. Fills both,
// keeping the best of the ways that work by estimate() (the plain reference: the shortest).
bool finishPair(Work &work, Searcher &searcher, Placement placement, int inner, int outer,
                int inward);

// Solves the top row or the left column of the region, trying it from either end when
// bothEnds, keeping the better by estimate().
bool reduceLine(Work &work, Searcher &searcher, Placement placement, Region &region, bool row,
                bool bothEnds, const std::atomic<bool> &cancel);

} // namespace solverdetail
