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
