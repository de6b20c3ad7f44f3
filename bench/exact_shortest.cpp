// Shortest ways on grids too large for a hint to search them optimally, worked out offline: IDA*
// over the grid's additive tables (an admissible estimate, so the first way found is shortest).
// Usage: exact_shortest <columns> <rows> <positions> <seed> [node budget]
// Positions come from the game's own scramble, seeded; each solved one is printed as a line of
// bench/data/shortest-<columns>x<rows>.txt: the shortest length, then the piece on each cell in
// row-major order (a piece is named by its home cell, the blank by the last one). A position the
// budget does not cover is printed as a comment. TW_BENCH_CACHE names a folder for the tables.
#include "OptimalSearch.h"
#include "PatternDatabase.h"
#include "SlideRules.h"
#include "Solver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: exact_shortest columns rows positions seed [node budget]\n");
        return 2;
    }
    const int columns = std::atoi(argv[1]), rows = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    const unsigned seed = unsigned(std::strtoul(argv[4], nullptr, 10));
    const std::int64_t budget = argc > 5 ? std::atoll(argv[5]) : 20000000000LL;
    std::atomic<bool> cancel{false};
    const char *folder = std::getenv("TW_BENCH_CACHE");
    const auto set = PatternSet::create(columns, rows, folder ? folder : "", cancel);
    if (!set) {
        std::fprintf(stderr, "no tables for %d x %d\n", columns, rows);
        return 1;
    }
    std::mt19937 rng(seed);
    SlideRules board;
    board.init(columns, rows);
    std::printf("# %d x %d, scramble seed %u, node budget %lld\n", columns, rows, seed,
                static_cast<long long>(budget));
    for (int i = 0; i < count; ++i) {
        board.scramble(rng);
        SolverPosition position = SolverPosition::solved(columns, rows);
        for (int home = 0; home < columns * rows; ++home) {
            const Cell cell = board.position({home % columns, home / columns});
            position.pieceAt[std::size_t(cell.y * columns + cell.x)] = home;
        }
        const auto start = std::chrono::steady_clock::now();
        solverdetail::OptimalSearch search(*set, cancel, budget);
        const auto steps = search.run(position.pieceAt);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string cells;
        for (const int piece : position.pieceAt)
            cells += " " + std::to_string(piece);
        if (!steps || !Solver::replaysHome(position, *steps)) {
            std::printf("# position %d not solved within the budget (%.0f s):%s\n", i, seconds,
                        cells.c_str());
        } else {
            std::printf("%zu%s\n", steps->size(), cells.c_str());
            std::fprintf(stderr, "position %d: %zu moves, %lld nodes, %.1f s\n", i, steps->size(),
                         static_cast<long long>(search.nodes()), seconds);
        }
        std::fflush(stdout);
    }
    return 0;
}
