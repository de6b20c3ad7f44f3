#pragma once

#include "Solver.h"

#include <atomic>
#include <optional>
#include <vector>

// The plain method the benchmark measures the solver against: rows top to bottom, then columns,
// each piece walked one cell at a time along a fixed route, the last 3 x 3 solved optimally by
// solver. Nothing when the position is unsolvable or cancel was set.
std::optional<std::vector<int>> solveRowByRow(Solver &solver, const SolverPosition &position,
                                              const std::atomic<bool> &cancel);

// The solver's path before grids with a side under 5 had tables of their own: reduced by the
// same stages to a region of at most 16 cells (4 x 4, 3 x 5 or 5 x 3, the longer side losing
// lines first), which solver then solves optimally. For grids with a side under 5 only.
std::optional<std::vector<int>> solveToSmallRegion(Solver &solver, const SolverPosition &position,
                                                   const std::atomic<bool> &cancel);
