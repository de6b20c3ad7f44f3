#include "ReductionBoard.h"

#include "GridGeometry.h"
#include "SolverTuning.h"

namespace solverdetail {

int estimate(const Work &work) {
    int far = 0;
    for (int c = 0; c < work.cells; ++c) {
        const int piece = work.at[c];
        if (piece != work.cells - 1 && !work.locked[c])
            far += grid::cellDistance(work.columns, piece, c);
    }
    return int(work.steps.size()) + Tuning.estimateCell * far;
}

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

} // namespace solverdetail
