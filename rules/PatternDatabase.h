#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace patterndetail {
// Bit counts by table: a portable build gets no popcount instruction, and the library call it
// falls back to costs more than these two loads.
inline constexpr std::array<std::uint8_t, 256> BitCounts = [] {
    std::array<std::uint8_t, 256> counts{};
    for (unsigned i = 0; i < 256; ++i)
        counts[i] = std::uint8_t(std::popcount(i));
    return counts;
}();
// Cells below 24 (the highest a rank digit ever skips on 5 x 5): three loads, the third one
// always of a zero byte on grids of at most 16 cells.
inline std::uint32_t bitCount24(std::uint32_t bits) {
    return BitCounts[bits & 255] + BitCounts[(bits >> 8) & 255] + BitCounts[(bits >> 16) & 255];
}
} // namespace patterndetail

// Additive pattern databases for the grids the optimal search handles, at most 16 cells (3 x 3,
// 3 x 4, 4 x 3, 3 x 5, 5 x 3, 4 x 4), and for those the beam search finishes: 5 x 5 and the
// upright 3 x 6, 3 x 7, 3 x 8, 4 x 5 and 4 x 6. Cells and pieces are numbered row-major; a piece is named
// by its home cell and the blank's home is the last cell.
//
// The table of a group of pieces holds, for every placement of those pieces, the fewest moves
// *of group pieces* that bring them all home while the other pieces count as free cells for the
// blank. The groups of one partition are disjoint, so their distances add up to a lower bound
// of the solution length.
class PatternDatabase {
public:
    static constexpr int MaxCells = 25;
    static constexpr std::uint8_t Unreached = 0xFF;

    PatternDatabase(int columns, int rows, std::vector<int> tiles);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int cells() const { return m_cells; }
    const std::vector<int> &tiles() const { return m_tiles; }
    // Ordered placements of the group: cells! / (cells - tiles)!.
    std::size_t size() const { return m_size; }

    // Index of a placement: cellOf[i] is the cell of tiles()[i]. Each digit is the cell among
    // those the earlier pieces left free, so the table has no holes.
    std::uint32_t rank(const std::uint8_t *cellOf) const {
        std::uint32_t r = 0;
        std::uint32_t seen = 0;
        for (int i = 0; i < int(m_tiles.size()); ++i) {
            const std::uint32_t c = cellOf[i];
            r = r * std::uint32_t(m_cells - i) + c -
                patterndetail::bitCount24(seen & ((1u << c) - 1));
            seen |= 1u << c;
        }
        return r;
    }
    int distance(std::uint32_t rank) const { return m_table[rank]; }
    const std::uint8_t *table() const { return m_table.data(); }

    // Breadth-first search over the group's placements together with the region of free cells
    // the blank stands in: on the calling thread for grids of at most 16 cells, on two threads
    // (when the machine has two cores) for larger ones. Returns false, keeping no table, when cancel
    // is set.
    bool build(const std::atomic<bool> &cancel);
    // Takes a table read back from a cache; false, keeping nothing, when it cannot be one.
    bool adopt(std::vector<std::uint8_t> table);
    // Whether the table's values can be trusted, at a small cost (tens of milliseconds for the
    // 4 x 4 tables): home is 0 and nothing else is; every entry is at least the group's
    // Manhattan distance, of the same parity (each move of a group piece changes that distance
    // by one) and at most MaxDistance; on a sample of placements whose free cells are all one
    // region, no neighbour is more than one further; and every placement within a few moves of
    // home, found by a small breadth-first search, holds exactly its distance, no other entry
    // that low. A lie confined to a few entries far from home can pass: the search bounds and
    // the replay of every answer guard against that.
    bool check() const;

    // No placement of a group is further from home than this: a full 4 x 4 position needs at
    // most 80 moves, a 3 x 5 one 84, and a group of five on 5 x 5 far fewer (at most 39 on
    // 3 x 8, the longest of the narrow shapes, whose whole positions need far more than 100:
    // only the beam, with a bound of its own, searches those).
    static constexpr int MaxDistance = 100;

private:
    // build() for grids of more than 16 cells, whose sets of free cells are too many to name
    // their regions by a table: the cells the blank has reached are kept per placement instead.
    bool buildWide(const std::atomic<bool> &cancel);

    int m_columns = 0;
    int m_rows = 0;
    int m_cells = 0;
    std::vector<int> m_tiles;
    std::size_t m_size = 0;
    std::vector<std::uint8_t> m_table;
};

// Every table of one grid shape, built once and shared read-only by all searches.
class PatternSet {
public:
    // The disjoint groups used for a grid; empty for grids without tables (more than 16 cells,
    // or a side outside 3..5, but for 5 x 5 and the five upright shapes above).
    static std::vector<std::vector<int>> partition(int columns, int rows);

    // Reads the tables from cacheFolder when a valid file is there (its version, checksum and
    // layout are verified, and its values pass PatternDatabase::check()), otherwise builds them,
    // one worker thread per large table, and writes the cache file when cacheFolder is not
    // empty. Only a regular file is read, without blocking; a file that fails is deleted before
    // the tables are rebuilt. Returns nullptr when cancelled, when the shape has no partition or
    // when the build fails (memory or threads ran out); never throws.
    static std::shared_ptr<const PatternSet>
    create(int columns, int rows, const std::string &cacheFolder, const std::atomic<bool> &cancel);

    // The cache file of a grid shape in cacheFolder.
    // The checksum the cache file ends with (FNV-1a, 64 bits) over the bytes before it; tests and
    // the fuzz harness reseal damaged files with it.
    static std::uint64_t cacheChecksum(const char *data, std::size_t size);
    static std::string cachePath(const std::string &cacheFolder, int columns, int rows);
    // Removes the cache file of a grid shape (a table that gave a wrong answer), when it is a
    // regular file.
    static void discardCache(const std::string &cacheFolder, int columns, int rows);
    // Removes the temporaries a writer of ours left in cacheFolder when it was killed: those of
    // processes that are gone, and those of the older naming once they are an hour old.
    static void removeStaleTemporaries(const std::string &cacheFolder);

    // The bound a search over these tables gives up at: no position of the grid is further.
    // Beyond 16 cells no shortest way is known to be that short; 400 is far beyond every way the
    // solver has found on those grids.
    int maxSolutionLength() const {
        return m_columns * m_rows <= 16 ? PatternDatabase::MaxDistance : 400;
    }

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const std::vector<PatternDatabase> &databases() const { return m_databases; }
    bool loadedFromCache() const { return m_fromCache; }

private:
    // Whether the file held good tables; false (the file left for the caller) when not.
    bool load(const std::string &path);
    void save(const std::string &path) const;
    static std::shared_ptr<PatternSet> createOrThrow(int columns, int rows,
                                                     const std::string &cacheFolder,
                                                     const std::atomic<bool> &cancel);

    int m_columns = 0;
    int m_rows = 0;
    bool m_fromCache = false;
    std::vector<PatternDatabase> m_databases;
};
