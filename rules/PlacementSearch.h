#pragma once

#include "GridGeometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace solverdetail {

struct Work;

// The searches that bring one piece home (an A* over the cells of the piece and the blank) and
// move the blank, on a board of at most 100 cells, with buffers kept between calls.
class Searcher {
public:
    Searcher(int columns, int rows);

    // Brings piece to target by the way of findLanding(), the blank ending near towards when
    // that is a cell.
    bool placePieceWeighted(Work &work, int piece, int target, int towards = -1);

    // The steps of the cheapest way, by metric, to bring piece to target keeping every locked
    // cell still; none when it is there already, nothing when no way exists. A step costs
    // Tuning.step, and each other piece the blank pushes costs Tuning.push more when it leaves
    // its home further behind and as much less when it comes nearer. The pushed pieces are read
    // from the board as the search starts, which is exact unless the blank crosses its own
    // track. The metric adds Tuning.towards for each cell between the blank and the nearest of
    // the towards cells.
    std::optional<std::vector<int>> findLanding(const Work &work, int piece, int target,
                                                std::span<const int> towards);

    // Moves the blank to target by the shortest way around the locked cells.
    bool moveBlank(Work &work, int target);

private:
    // Where the blank may go during findLanding().
    void allowNear(const Work &work, int startTile, int target);
    // What each step of the blank costs when it pushes a piece other than the one placed.
    void pricePushes(const Work &work, int piece);
    // The parts of the A* estimate that depend on one cell only, worked out once: divisions by
    // the width would otherwise take much of the search's time.
    void estimateRemaining(int target, std::span<const int> towards);
    // The estimate for the piece on tile and the blank on blank, the metric's nearness included.
    int remaining(int tile, int blank, int target) const;
    // A* from state start until the piece stands on target; the state of the best landing by
    // metric, -1 when there is none.
    int cheapestLanding(int start, int target);
    // Queues the states one step of the blank away from state.
    void expandLanding(int state, int target);
    void newSearch();
    int distance(int a, int b) const;
    // What the blank's place is worth to the next placement: nothing when nothing follows.
    int nearness(int blank, std::span<const int> towards) const;
    void push(int cost, int state);
    void mark(int state, int parent);
    // Plays the way moveBlank() found to cell.
    void replay(Work &work, int cell);

    int m_columns;
    int m_cells;
    std::vector<grid::Neighbours> m_neighbours;
    std::vector<std::uint32_t> m_stamp;
    std::vector<int> m_parent;
    std::vector<int> m_queue;
    std::vector<int> m_cost;
    std::vector<std::uint32_t> m_done;
    std::vector<char> m_allowed;
    std::vector<std::array<int, 4>> m_pushCost;
    std::vector<Cell> m_cellAt;   // worked out once: divisions cost the searches much of their time
    std::vector<int> m_pieceLeft; // A* estimate for the piece on each cell
    std::vector<int> m_blankLeft; // nearness of the blank on each cell once the piece is home
    std::vector<std::vector<int>> m_buckets;
    std::vector<int> m_path;
    std::uint32_t m_generation = 0;
};

// Fills two neighbouring holes of a line together by an A* over (first piece, second piece,
// blank) in a small box round them and their holes, with the step costs of findLanding(). It
// finds the corner trick, the way straight in, or whatever else is cheaper, and moves the blank
// between the two pieces in the same search. A search visits at most MaxCells cubed states
// (well under a millisecond), so it needs no cancel check of its own.
class PairSearch {
public:
    // Cells in the box at most: the states are their cube.
    static constexpr int MaxCells = 40;

    PairSearch() : m_nodes(std::size_t(MaxCells) * MaxCells * MaxCells) {}

    // The steps bringing pieces a and b home, the blank ending near one of the towards cells;
    // nothing when the box round the pieces, their homes and the blank, widened by margin (or
    // by one), holds more than maxCells free cells, or no way exists inside it.
    std::optional<std::vector<int>> find(const Work &work, int a, int b,
                                         std::span<const int> towards, int maxCells, int margin);

private:
    // Where the node of the first piece on box cell a, the second on b and the blank lies, in a
    // box of m cells.
    static int nodeAt(int m, int a, int b, int blank) { return (a * m + b) * m + blank; }

    struct Node {
        std::uint32_t stamp = 0; // generation the node was reached in
        int cost = 0;
        int parent = 0;
        std::uint32_t done = 0; // generation the node was expanded in
    };

    // The free cells of the bounding box of spots, widened by margin or, when that holds too
    // many, by one; false when even that holds more than cap.
    bool buildBox(const Work &work, std::initializer_list<int> spots, int cap, int margin);
    // The step costs, the A* estimates of both pieces and the metric's nearness on each box cell.
    void priceBox(const Work &work, int a, int b, std::span<const int> towards);
    // A* from the box cells given, with the pieces' distances from home, until both stand on
    // their homes; the node of the best end by metric, -1 when there is none.
    int cheapestEnd(int startA, int startB, int startBlank, int homeA, int homeB);
    // Queues the nodes one step of the blank away from node at, whose queue entry is packed.
    void expand(int at, int packed, int cost, int m);
    void push(int f, int packed);

    std::vector<int> m_local;             // box index of each board cell, -1 outside
    int m_count = 0;                      // cells in the box
    std::array<int, MaxCells> m_cellOf{}; // board cell of each box index
    std::array<int, MaxCells> m_degree{}; // free neighbours of each box cell
    std::array<std::array<int, 4>, MaxCells> m_next{};
    std::array<std::array<int, 4>, MaxCells> m_edge{};
    std::array<int, MaxCells> m_leftA{};    // A* estimate for the first piece on each box cell
    std::array<int, MaxCells> m_leftB{};    // and for the second
    std::array<int, MaxCells> m_nearness{}; // the metric's part for the blank ending there
    std::vector<Node> m_nodes;
    std::vector<std::vector<int>> m_buckets;
    std::uint32_t m_generation = 0;
};

} // namespace solverdetail
