#include "PatternDatabase.h"

#include "GridGeometry.h"
#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

namespace {

// The connected regions of a set of free cells. The blank wanders its region at no cost to the
// group, so the region, not the blank's own cell, is what a table state has to remember; a
// region is named by its rank among the set's regions in the order of their lowest cells, so a
// byte of flags covers them all. Naming is needed for every successor, so it is a table
// look-up: one 64-bit word per set of free cells, four bits per cell (512 kB for 16 cells).
class RegionFinder {
public:
    // Names beyond these have no cells recorded; a table never needs them (build() checks).
    static constexpr int MaxNames = 8;

    RegionFinder(int columns, int rows) : m_columns(columns) {
        const int cells = columns * rows;
        for (int y = 0; y < rows; ++y) {
            m_notFirstColumn |= ((1u << columns) - 2) << (y * columns);
            m_notLastColumn |= ((1u << (columns - 1)) - 1) << (y * columns);
        }
        m_names.assign(std::size_t(1) << cells, 0);
        m_regions.assign((std::size_t(1) << cells) * MaxNames, 0);
        for (std::uint32_t freeCells = 1; freeCells < (1u << cells); ++freeCells) {
            std::uint64_t names = 0;
            int count = 0;
            for (std::uint32_t left = freeCells; left; ++count) {
                const std::uint32_t region = this->region(freeCells, std::countr_zero(left));
                for (std::uint32_t b = region; b; b &= b - 1)
                    names |= std::uint64_t(count) << (4 * std::countr_zero(b));
                if (count < MaxNames)
                    m_regions[freeCells * MaxNames + std::size_t(count)] = std::uint16_t(region);
                left &= ~region;
            }
            m_names[freeCells] = names;
            int &most = m_mostRegions[std::popcount(freeCells)];
            most = std::max(most, count);
        }
    }
    std::uint32_t region(std::uint32_t freeCells, int cell) const {
        std::uint32_t region = 1u << cell;
        while (true) {
            const std::uint32_t grown =
                (region | ((region << 1) & m_notFirstColumn) | ((region >> 1) & m_notLastColumn) |
                 (region << m_columns) | (region >> m_columns)) &
                freeCells;
            if (grown == region)
                return region;
            region = grown;
        }
    }
    int name(std::uint32_t freeCells, int cell) const {
        return int((m_names[freeCells] >> (4 * cell)) & 15);
    }
    // The cells of the region named name.
    std::uint32_t regionNamed(std::uint32_t freeCells, int name) const {
        return m_regions[freeCells * MaxNames + std::size_t(name)];
    }
    // The most regions any set of count free cells falls into.
    int mostRegions(int count) const { return m_mostRegions[count]; }

private:
    int m_columns;
    std::uint32_t m_notFirstColumn = 0;
    std::uint32_t m_notLastColumn = 0;
    std::vector<std::uint64_t> m_names;
    std::vector<std::uint16_t> m_regions; // by set of free cells, then name
    int m_mostRegions[33] = {};
};


// The file's kind, then the version of the way its tables are made: a program that builds its
// tables otherwise (another search, another meaning of an entry) bumps it, and older files are
// rebuilt. The partition follows in the body, group by group, and is compared as well.
constexpr char CacheMagic[8] = {'T', 'W', 'P', 'D', 'B', '0', '0', '2'};
constexpr std::uint32_t TableAlgorithm = 2; // breadth-first over placements and blank regions

// Anything far larger than our biggest table set is not ours: it is not read in.
constexpr std::int64_t MaxCacheBytes = std::int64_t(64) << 20;

const std::string CachePrefix = "solver-tables-";
const std::string TemporaryMark = ".bin.tmp";

template <typename T> void put(std::string &out, T value) {
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T> bool get(const std::string &in, std::size_t &at, T &value) {
    if (in.size() - at < sizeof value)
        return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

} // namespace

PatternDatabase::PatternDatabase(int columns, int rows, std::vector<int> tiles)
    : m_columns(columns), m_rows(rows), m_cells(columns * rows), m_tiles(std::move(tiles)) {
    m_size = 1;
    for (int i = 0; i < int(m_tiles.size()); ++i)
        m_size *= std::size_t(m_cells - i);
}

// Memory running out is a build that did not happen, not an error for the caller to catch.
bool PatternDatabase::build(const std::atomic<bool> &cancel) try {
    const int n = m_cells;
    const int m = int(m_tiles.size());
    if (m < 1 || m >= n)
        return false;
    if (n > 16)
        return buildWide(cancel);
    const RegionFinder regions(m_columns, m_rows);
    // One byte of flags per placement, one per region.
    if (regions.mostRegions(n - m) > 8)
        return false;
    std::uint32_t neighbours[MaxCells] = {};
    const std::vector<grid::Neighbours> beside = grid::neighbourTable(m_columns, m_rows);
    for (int c = 0; c < n; ++c)
        for (const int *next = beside[c].data(); *next >= 0; ++next)
            neighbours[c] |= 1u << *next;
    const std::uint32_t allCells = (1u << n) - 1;
    // Weight of each piece's digit in the rank; span[i] is how many ranks share the digits of
    // the pieces before piece i.
    std::uint32_t multiplier[MaxCells];
    std::uint32_t span[MaxCells + 1];
    for (int i = m - 1, product = 1; i >= 0; product *= n - i, --i) {
        multiplier[i] = std::uint32_t(product);
        span[i + 1] = std::uint32_t(product);
    }
    span[0] = std::uint32_t(m_size);

    // The search runs in layers of equal distance, and a state is a placement with one of its
    // regions, so three bytes of region flags per placement hold it all: the states reached,
    // those reached before this layer began, and this layer's. No queue is kept, so the memory
    // stays at four bytes per placement (the table included), and the layer is walked in rank
    // order: placements sharing their first pieces' cells come together, so those are worked
    // out once for many.
    std::vector<std::uint8_t> table(m_size, Unreached);
    std::vector<std::uint8_t> reached(m_size, 0);
    std::uint8_t home[MaxCells];
    std::uint32_t homeCells = 0;
    for (int i = 0; i < m; ++i) {
        home[i] = std::uint8_t(m_tiles[i]);
        homeCells |= 1u << m_tiles[i];
    }
    table[rank(home)] = 0;
    reached[rank(home)] = std::uint8_t(1u << regions.name(allCells & ~homeCells, n - 1));
    std::vector<std::uint8_t> layer = reached;
    std::vector<std::uint8_t> settled = reached;

    // Successors are made for a few placements at a time and their flags fetched ahead, so the
    // cache misses on the large set of reached states overlap instead of queueing one behind
    // the other.
    struct Successor {
        std::uint32_t rank;
        std::uint8_t flag;
    };
    std::vector<Successor> batch;
    batch.reserve(1024);
    std::uint8_t nextDepth = 0;
    std::size_t added = 0;
    auto settle = [&] {
        for (const Successor &s : batch) {
            const std::uint8_t flags = reached[s.rank];
            if (flags & s.flag)
                continue;
            reached[s.rank] = std::uint8_t(flags | s.flag);
            if (!flags)
                table[s.rank] = nextDepth;
            ++added;
        }
        batch.clear();
    };

    std::uint8_t cellOf[MaxCells];
    std::uint8_t slotAt[MaxCells] = {};
    // Adds the successors of the states of this layer on placement stateRank, whose pieces
    // stand on taken.
    auto expand = [&](std::uint32_t stateRank, std::uint32_t taken, std::uint8_t layerFlags) {
        const std::uint32_t freeCells = allCells & ~taken;
        for (; layerFlags; layerFlags &= std::uint8_t(layerFlags - 1)) {
            const std::uint32_t region =
                regions.regionNamed(freeCells, std::countr_zero(layerFlags));
            for (int i = 0; i < m; ++i) {
                const int from = cellOf[i];
                for (std::uint32_t to = neighbours[from] & region; to; to &= to - 1) {
                    const int cell = std::countr_zero(to);
                    const std::uint32_t nextFree = freeCells ^ (1u << cell) ^ (1u << from);
                    // The rank moves by this piece's digit, and by one unit of the digit of
                    // each later piece it passes over in the cell order (only a move up or
                    // down passes any).
                    const int low = std::min(from, cell), high = std::max(from, cell);
                    std::uint32_t passed = taken & ((1u << high) - 1) & ~((2u << low) - 1);
                    int earlier = 0;
                    std::uint32_t later = 0;
                    for (; passed; passed &= passed - 1) {
                        const int j = slotAt[std::countr_zero(passed)];
                        if (j < i)
                            ++earlier;
                        else
                            later += multiplier[j];
                    }
                    const std::uint32_t r =
                        cell > from
                            ? stateRank + multiplier[i] * std::uint32_t(cell - from - earlier) +
                                  later
                            : stateRank - multiplier[i] * std::uint32_t(from - cell - earlier) -
                                  later;
                    __builtin_prefetch(&reached[r], 1);
                    batch.push_back({r, std::uint8_t(1u << regions.name(nextFree, from))});
                }
            }
        }
        if (batch.size() >= 512)
            settle();
    };

    // Whether any state of this layer lies in ranks [begin, begin + count), eight at a time.
    auto layerTouches = [&](std::uint32_t begin, std::uint32_t count) {
        const std::uint8_t *flags = layer.data() + begin;
        std::uint64_t any = 0;
        std::uint32_t k = 0;
        for (; k + 8 <= count; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, flags + k, sizeof word);
            any |= word;
        }
        for (; k < count; ++k)
            any |= flags[k];
        return any != 0;
    };
    // Walks the placements in rank order, piece by piece, skipping stretches without a state
    // of this layer.
    bool stopped = false;
    auto walk = [&](auto &&self, int i, std::uint32_t base, std::uint32_t taken) -> void {
        if (i + 3 >= m && i + 1 < m && !layerTouches(base, span[i]))
            return;
        std::uint32_t digit = 0;
        for (std::uint32_t left = allCells & ~taken; left; left &= left - 1, ++digit) {
            const int cell = std::countr_zero(left);
            cellOf[i] = std::uint8_t(cell);
            slotAt[cell] = std::uint8_t(i);
            const std::uint32_t r = base + digit * multiplier[i];
            if (i + 1 < m) {
                self(self, i + 1, r, taken | 1u << cell);
                if (stopped)
                    return;
            } else if (layer[r]) {
                expand(r, taken | 1u << cell, layer[r]);
            }
        }
        if (i == 1 && cancel.load(std::memory_order_relaxed))
            stopped = true;
    };

    for (int depth = 0;; ++depth) {
        nextDepth = std::uint8_t(std::min(depth + 1, 254));
        added = 0;
        walk(walk, 0, 0, 0);
        settle();
        if (stopped || cancel.load(std::memory_order_relaxed))
            return false;
        if (added == 0)
            break;
        // The next layer is what this one added; eight flags at a time.
        std::size_t k = 0;
        for (; k + 8 <= m_size; k += 8) {
            std::uint64_t now, then;
            std::memcpy(&now, reached.data() + k, sizeof now);
            std::memcpy(&then, settled.data() + k, sizeof then);
            const std::uint64_t added8 = now ^ then;
            std::memcpy(layer.data() + k, &added8, sizeof added8);
            std::memcpy(settled.data() + k, &now, sizeof now);
        }
        for (; k < m_size; ++k) {
            layer[k] = reached[k] ^ settled[k];
            settled[k] = reached[k];
        }
    }
    m_table = std::move(table);
    return true;
} catch (const std::bad_alloc &) {
    return false;
}

bool PatternDatabase::buildWide(const std::atomic<bool> &cancel) {
    const int n = m_cells;
    const int m = int(m_tiles.size());
    if (n > 32)
        return false;
    const std::uint32_t allCells = n == 32 ? ~0u : (1u << n) - 1;
    std::uint32_t notFirstColumn = 0, notLastColumn = 0;
    for (int y = 0; y < m_rows; ++y) {
        notFirstColumn |= ((1u << m_columns) - 2) << (y * m_columns);
        notLastColumn |= ((1u << (m_columns - 1)) - 1) << (y * m_columns);
    }
    std::uint32_t neighbours[MaxCells] = {};
    const std::vector<grid::Neighbours> beside = grid::neighbourTable(m_columns, m_rows);
    for (int c = 0; c < n; ++c)
        for (const int *next = beside[c].data(); *next >= 0; ++next)
            neighbours[c] |= 1u << *next;
    std::uint32_t multiplier[MaxCells];
    for (int i = m - 1, product = 1; i >= 0; product *= n - i, --i)
        multiplier[i] = std::uint32_t(product);

    // A state is a placement and a cell of the blank; the blank moves within its region for
    // free, so each placement keeps the cells the blank has reached as one word of bits (the
    // reached ones always whole regions), and the cells this layer and the next bring in as two
    // more: twelve bytes a placement besides the table, about 80 MB for a group of five on
    // 5 x 5, and no queue.
    std::vector<std::uint8_t> table(m_size, Unreached);
    std::vector<std::uint32_t> reached(m_size, 0);
    std::vector<std::uint32_t> layer(m_size, 0);
    std::vector<std::uint32_t> following(m_size, 0);
    std::uint8_t home[MaxCells];
    for (int i = 0; i < m; ++i)
        home[i] = std::uint8_t(m_tiles[i]);
    layer[rank(home)] = 1u << (n - 1);

    // The layer's placements are split between the workers by their first piece's cell; only
    // the bits of the next layer are shared, set by atomic or.
    const unsigned workers = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    std::atomic<bool> stopped{false};
    auto walkLayer = [&](std::uint8_t depth, int firstBegin, int firstEnd, bool &grew) {
        std::uint8_t cellOf[MaxCells];
        auto walk = [&](auto &&self, int i, std::uint32_t base, std::uint32_t taken) -> void {
            std::uint32_t digit = 0;
            for (std::uint32_t left = allCells & ~taken; left; left &= left - 1, ++digit) {
                const int cell = std::countr_zero(left);
                if (i == 0 && (cell < firstBegin || cell >= firstEnd))
                    continue;
                cellOf[i] = std::uint8_t(cell);
                const std::uint32_t r = base + digit * multiplier[i];
                if (i + 1 < m) {
                    self(self, i + 1, r, taken | 1u << cell);
                    if (i == 1 && cancel.load(std::memory_order_relaxed))
                        stopped = true;
                    if (stopped.load(std::memory_order_relaxed))
                        return;
                    continue;
                }
                const std::uint32_t fresh = layer[r] & ~reached[r];
                layer[r] = 0;
                if (!fresh)
                    continue;
                // The blank's new cells, grown over the free cells they touch.
                const std::uint32_t freeCells = allCells & ~(taken | 1u << cell);
                std::uint32_t region = fresh;
                while (true) {
                    const std::uint32_t grown =
                        (region | ((region << 1) & notFirstColumn) |
                         ((region >> 1) & notLastColumn) | (region << m_columns) |
                         (region >> m_columns)) &
                        freeCells;
                    if (grown == region)
                        break;
                    region = grown;
                }
                region &= ~reached[r];
                reached[r] |= region;
                if (table[r] == Unreached)
                    table[r] = depth;
                grew = true;
                for (int j = 0; j < m; ++j) {
                    const int from = cellOf[j];
                    for (std::uint32_t to = neighbours[from] & region; to; to &= to - 1) {
                        cellOf[j] = std::uint8_t(std::countr_zero(to));
                        std::atomic_ref<std::uint32_t>(following[rank(cellOf)])
                            .fetch_or(1u << from, std::memory_order_relaxed);
                    }
                    cellOf[j] = std::uint8_t(from);
                }
            }
        };
        walk(walk, 0, 0, 0);
    };

    for (int depth = 0;; ++depth) {
        const std::uint8_t value = std::uint8_t(std::min(depth, 254));
        bool grew[2] = {false, false};
        if (workers > 1) {
            // Every first cell heads as many placements: halves of about equal work.
            const int split = n / 2;
            std::thread other([&] {
                try {
                    walkLayer(value, split, n, grew[1]);
                } catch (...) {
                    stopped = true;
                }
            });
            walkLayer(value, 0, split, grew[0]);
            other.join();
        } else {
            walkLayer(value, 0, n, grew[0]);
        }
        if (stopped || cancel.load(std::memory_order_relaxed))
            return false;
        if (!grew[0] && !grew[1])
            break;
        layer.swap(following);
    }
    m_table = std::move(table);
    return true;
}

bool PatternDatabase::adopt(std::vector<std::uint8_t> table) {
    if (table.size() != m_size)
        return false;
    m_table = std::move(table);
    return true;
}

namespace {

// The lowest-ranked cells first; the region of free cells round cell.
std::uint32_t regionOf(std::uint32_t freeCells, int cell, const std::uint32_t *neighbours) {
    std::uint32_t region = 1u << cell;
    std::uint32_t frontier = region;
    while (frontier) {
        std::uint32_t grown = 0;
        for (std::uint32_t b = frontier; b; b &= b - 1)
            grown |= neighbours[std::countr_zero(b)];
        grown &= freeCells & ~region;
        region |= grown;
        frontier = grown;
    }
    return region;
}

} // namespace

bool PatternDatabase::check() const try {
    const int n = m_cells;
    const int m = int(m_tiles.size());
    if (m < 1 || m >= n || n > MaxCells || m_table.size() != m_size)
        return false;
    std::uint8_t home[MaxCells];
    for (int i = 0; i < m; ++i)
        home[i] = std::uint8_t(m_tiles[i]);
    const std::uint32_t homeRank = rank(home);
    if (m_table[homeRank] != 0)
        return false;

    // Every entry against the group's Manhattan distance, in rank order: the digits of the
    // pieces count up like an odometer, so the rank is a running count.
    int manhattan[MaxCells][MaxCells];
    for (int i = 0; i < m; ++i)
        for (int c = 0; c < n; ++c)
            manhattan[i][c] = grid::cellDistance(m_columns, m_tiles[i], c);
    std::vector<std::size_t> byValue(256, 0);
    std::uint32_t next = 0;
    bool sound = true;
    const std::uint32_t allCells = (1u << n) - 1;
    const std::uint8_t *table = m_table.data();
    auto walk = [&](auto &&self, int i, std::uint32_t taken, int distance) -> void {
        std::uint32_t left = allCells & ~taken;
        if (i + 1 < m) {
            for (; left && sound; left &= left - 1) {
                const int cell = std::countr_zero(left);
                self(self, i + 1, taken | 1u << cell, distance + manhattan[i][cell]);
            }
            return;
        }
        // The last piece: the innermost loop, on local copies and free of early exits.
        const std::uint8_t *entry = table + next;
        const int *far = manhattan[i];
        std::size_t *counts = byValue.data();
        std::uint32_t k = 0;
        bool wrong = false;
        for (; left; left &= left - 1, ++k) {
            const int d = distance + far[std::countr_zero(left)];
            const int v = entry[k];
            ++counts[v];
            wrong |= v != Unreached && (v > MaxDistance || v < d || ((v - d) & 1) != 0);
        }
        next += k;
        sound = sound && !wrong;
    };
    walk(walk, 0, 0, 0);
    if (!sound || next != m_size)
        return false;
    const std::size_t unreached = byValue[Unreached];
    // With every piece but the blank in the group, half the placements are the wrong parity and
    // never reached; with fewer, the free cells let any placement be reached.
    if (unreached != (m == n - 1 ? m_size / 2 : 0))
        return false;

    // Where the free cells make one region, the blank reaches every cell next to a piece, so
    // a piece moved one cell costs one move: no neighbour of such a placement is more than one
    // further. On a large table a sample of one placement in 127, from a random start, catches a
    // lie spread over many entries (values raised beyond some distance, say).
    std::uint32_t neighbours[MaxCells] = {};
    const std::vector<grid::Neighbours> beside = grid::neighbourTable(m_columns, m_rows);
    for (int c = 0; c < n; ++c)
        for (const int *to = beside[c].data(); *to >= 0; ++to)
            neighbours[c] |= 1u << *to;
    std::uint32_t multiplier[MaxCells];
    for (int i = m - 1, product = 1; i >= 0; product *= n - i, --i)
        multiplier[i] = std::uint32_t(product);
    // A small table is checked whole: then, as its entries are never below the Manhattan
    // distance, an exact table (every piece but the blank) can hold no value above the truth.
    const std::size_t stride = m_size <= (std::size_t(1) << 20) ? 1 : 127;
    std::mt19937 rng(std::random_device{}());
    for (std::size_t r = rng() % stride; r < m_size; r += stride) {
        const int v = m_table[r];
        if (v == Unreached)
            continue;
        std::uint8_t cellOf[MaxCells];
        std::uint32_t taken = 0;
        for (int i = 0; i < m; ++i) {
            std::uint32_t digit = std::uint32_t(r / multiplier[i]) % std::uint32_t(n - i);
            std::uint32_t left = allCells & ~taken;
            for (; digit; --digit)
                left &= left - 1;
            cellOf[i] = std::uint8_t(std::countr_zero(left));
            taken |= 1u << cellOf[i];
        }
        const std::uint32_t freeCells = allCells & ~taken;
        if (regionOf(freeCells, std::countr_zero(freeCells), neighbours) != freeCells)
            continue;
        for (int i = 0; i < m; ++i) {
            const std::uint8_t from = cellOf[i];
            for (std::uint32_t to = neighbours[from] & freeCells; to; to &= to - 1) {
                cellOf[i] = std::uint8_t(std::countr_zero(to));
                // A placement one move from a reached one is reached too.
                const int w = m_table[rank(cellOf)];
                if (w == Unreached || w > v + 1)
                    return false;
            }
            cellOf[i] = from;
        }
    }

    // A breadth-first search from home over placements and the blank's region, layer by layer
    // while it stays small: each placement it meets is first met at its distance.
    struct State {
        std::array<std::uint8_t, MaxCells> cellOf;
        std::uint32_t region;
    };
    constexpr std::size_t MaxStates = 8000;
    std::unordered_map<std::uint32_t, int> firstMet;
    std::unordered_set<std::uint64_t> seen;
    std::vector<State> layer(1);
    std::uint32_t homeCells = 0;
    for (int i = 0; i < m; ++i) {
        layer[0].cellOf[std::size_t(i)] = home[i];
        homeCells |= 1u << home[i];
    }
    layer[0].region = regionOf(allCells & ~homeCells, n - 1, neighbours);
    auto key = [&](const State &s, std::uint32_t r) {
        return std::uint64_t(r) << 5 | std::uint64_t(std::countr_zero(s.region));
    };
    seen.insert(key(layer[0], homeRank));
    firstMet.emplace(homeRank, 0);
    int complete = 0; // every state this far from home has been met
    while (seen.size() < MaxStates && !layer.empty()) {
        std::vector<State> following;
        for (const State &s : layer) {
            std::uint32_t taken = 0;
            for (int i = 0; i < m; ++i)
                taken |= 1u << s.cellOf[std::size_t(i)];
            for (int i = 0; i < m; ++i) {
                const int from = s.cellOf[std::size_t(i)];
                for (std::uint32_t to = neighbours[from] & s.region; to; to &= to - 1) {
                    const int cell = std::countr_zero(to);
                    State t = s;
                    t.cellOf[std::size_t(i)] = std::uint8_t(cell);
                    t.region = regionOf(allCells & ~(taken ^ (1u << from) ^ (1u << cell)), from,
                                        neighbours);
                    const std::uint32_t r = rank(t.cellOf.data());
                    if (!seen.insert(key(t, r)).second)
                        continue;
                    firstMet.emplace(r, complete + 1);
                    following.push_back(t);
                }
            }
        }
        layer = std::move(following);
        ++complete;
    }
    std::size_t near = 0;
    for (const auto &[r, depth] : firstMet) {
        if (depth > complete)
            continue;
        if (m_table[r] != depth)
            return false;
        ++near;
    }
    std::size_t claimed = 0;
    for (int v = 0; v <= std::min(complete, int(MaxDistance)); ++v)
        claimed += byValue[std::size_t(v)];
    return claimed == near;
} catch (const std::bad_alloc &) {
    return false;
}

std::vector<std::vector<int>> PatternSet::partition(int columns, int rows) {
    // Groups are compact blocks, so each table sees pieces that get in one another's way. On
    // 4 x 4 the left block, the block round the blank's home and the rest of the top row needed
    // the fewest nodes on Korf's instances of the partitions tried.
    if (columns == 3 && rows == 3)
        return {{0, 1, 2, 3, 4, 5, 6, 7}}; // one group: the table is the exact distance
    if (columns == 4 && rows == 4)
        return {{0, 4, 5, 8, 9, 12}, {6, 7, 10, 11, 13, 14}, {1, 2, 3}};
    if (columns == 4 && rows == 3)
        return {{0, 1, 4, 5, 8, 9}, {2, 3, 6, 7, 10}};
    if (columns == 3 && rows == 4)
        return {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    if (columns == 5 && rows == 3)
        return {{0, 1, 5, 6, 10, 11}, {2, 3, 7, 8, 12, 13}, {4, 9}};
    if (columns == 3 && rows == 5)
        return {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}, {12, 13}};
    // Five blocks of 5-5-5-5-4 (about 26 MB in all): the top-left and top-right corners, the
    // bottom-left, the right of the middle rows, and the four round the blank's home.
    if (columns == 5 && rows == 5)
        return {{0, 1, 2, 5, 6},
                {3, 4, 7, 8, 9},
                {10, 11, 15, 16, 20},
                {12, 13, 14, 18, 19},
                {17, 21, 22, 23}};
    // Grids of 18 to 24 cells with a side under 5, standing upright (the solver turns a lying
    // one on its side to use these): compact blocks of at most five from the top down, each
    // table a few MB, the blocks round the blank's home smaller.
    if (columns == 3 && rows == 6)
        return {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 11}, {9, 10, 12, 13}, {14, 15, 16}};
    if (columns == 3 && rows == 7)
        return {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 11}, {9, 10, 12, 13, 15}, {14, 16, 17, 18, 19}};
    if (columns == 3 && rows == 8)
        return {{0, 1, 2, 3, 4},
                {5, 6, 7, 8, 11},
                {9, 10, 12, 13, 15},
                {14, 16, 17, 20},
                {18, 19, 21, 22}};
    if (columns == 4 && rows == 5)
        return {{0, 1, 2, 4, 5}, {3, 6, 7, 10, 11}, {8, 9, 12, 13, 16}, {14, 15, 17, 18}};
    if (columns == 4 && rows == 6)
        return {{0, 1, 2, 4, 5},
                {3, 6, 7, 10, 11},
                {8, 9, 12, 13, 16},
                {14, 15, 18, 19},
                {17, 20, 21, 22}};
    return {};
}

std::string PatternSet::cachePath(const std::string &cacheFolder, int columns, int rows) {
    return (std::filesystem::path(cacheFolder) /
            (CachePrefix + std::to_string(columns) + "x" + std::to_string(rows) + ".bin"))
        .string();
}

void PatternSet::discardCache(const std::string &cacheFolder, int columns, int rows) {
    if (cacheFolder.empty())
        return;
    const std::string path = cachePath(cacheFolder, columns, rows);
    std::error_code error;
    // Whatever else stands on the name (a folder, a FIFO) is not ours to remove.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        std::filesystem::remove(path, error);
}

void PatternSet::removeStaleTemporaries(const std::string &cacheFolder) {
    if (cacheFolder.empty())
        return;
    std::error_code error;
    std::filesystem::directory_iterator entries(cacheFolder, error);
    if (error)
        return;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const std::filesystem::directory_entry &entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::size_t mark = name.find(TemporaryMark);
        if (name.rfind(CachePrefix, 0) != 0 || mark == std::string::npos ||
            !entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        // Ours are named <cache>.tmp-<process id>-<random>; the older naming had no process id.
        const std::string tail = name.substr(mark + TemporaryMark.size());
        bool stale = false;
        if (!tail.empty() && tail[0] == '-') {
            const long pid = std::strtol(tail.c_str() + 1, nullptr, 10);
            stale = pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 &&
                    errno == ESRCH;
        } else {
            const auto written = entry.last_write_time(error);
            stale = !error && now - written > std::chrono::hours(1);
        }
        if (stale)
            std::filesystem::remove(entry.path(), error);
    }
}

std::shared_ptr<const PatternSet> PatternSet::create(int columns, int rows,
                                                     const std::string &cacheFolder,
                                                     const std::atomic<bool> &cancel) {
    // Whatever goes wrong (memory, threads, the file system) is a set not made this time; the
    // caller asks again on its next request.
    try {
        return createOrThrow(columns, rows, cacheFolder, cancel);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<PatternSet> PatternSet::createOrThrow(int columns, int rows,
                                                      const std::string &cacheFolder,
                                                      const std::atomic<bool> &cancel) {
    const std::vector<std::vector<int>> groups = partition(columns, rows);
    if (groups.empty())
        return nullptr;
    auto set = std::make_shared<PatternSet>();
    set->m_columns = columns;
    set->m_rows = rows;
    for (const std::vector<int> &tiles : groups)
        set->m_databases.emplace_back(columns, rows, tiles);

    std::string path;
    if (!cacheFolder.empty()) {
        removeStaleTemporaries(cacheFolder);
        path = cachePath(cacheFolder, columns, rows);
        if (set->load(path)) {
            set->m_fromCache = true;
            return set;
        }
        // A file that is there but not good (damaged, of another version, lying) goes, so a
        // failed rewrite below cannot leave it to be read again.
        discardCache(cacheFolder, columns, rows);
    }

    // Each table is built by one thread, so none shares its state with another. With a second
    // core the tables are built side by side (a 4 x 4's two large ones take a core each);
    // otherwise, or when no thread can be had, one after the other, which keeps only one
    // table's scratch memory at a time.
    // The tables of grids beyond 16 cells are built one after the other, each by two threads
    // of its own: side by side they would need 80 MB each.
    const bool sideBySide = std::thread::hardware_concurrency() >= 2 && columns * rows <= 16;
    std::vector<std::future<bool>> builds;
    bool built = true;
    for (PatternDatabase &db : set->m_databases) {
        if (sideBySide) {
            try {
                builds.push_back(std::async(std::launch::async, [&db, &cancel] {
                    try {
                        return db.build(cancel);
                    } catch (...) {
                        return false;
                    }
                }));
                continue;
            } catch (const std::system_error &) {
                // No thread to be had: this one builds the table.
            }
        }
        built = db.build(cancel) && built;
    }
    for (std::future<bool> &build : builds)
        built = build.get() && built;
    if (!built)
        return nullptr;
    if (!path.empty())
        set->save(path);
    return set;
}

bool PatternSet::load(const std::string &path) {
    RegularFile file;
    if (file.open(path, MaxCacheBytes) != RegularFile::Status::Opened)
        return false;
    std::string data(std::size_t(file.size()), '\0');
    if (file.readFully(data.data(), file.size()) != file.size())
        return false;
    file.close();
    if (data.size() < sizeof CacheMagic + sizeof(std::uint32_t) + sizeof(std::uint64_t))
        return false;
    const std::size_t bodySize = data.size() - sizeof(std::uint64_t);
    std::uint64_t stored = 0;
    std::memcpy(&stored, data.data() + bodySize, sizeof stored);
    if (stored != PatternSet::cacheChecksum(data.data(), bodySize) ||
        std::memcmp(data.data(), CacheMagic, sizeof CacheMagic) != 0)
        return false;
    data.resize(bodySize);
    std::size_t at = sizeof CacheMagic;
    std::uint32_t algorithm = 0, columns = 0, rows = 0, count = 0;
    if (!get(data, at, algorithm) || algorithm != TableAlgorithm || !get(data, at, columns) ||
        !get(data, at, rows) || !get(data, at, count) || int(columns) != m_columns ||
        int(rows) != m_rows || count != m_databases.size())
        return false;
    std::vector<std::vector<std::uint8_t>> tables;
    for (const PatternDatabase &db : m_databases) {
        std::uint32_t tileCount = 0;
        if (!get(data, at, tileCount) || tileCount != db.tiles().size())
            return false;
        for (const int tile : db.tiles()) {
            std::uint32_t storedTile = 0;
            if (!get(data, at, storedTile) || int(storedTile) != tile)
                return false;
        }
        std::uint64_t size = 0;
        if (!get(data, at, size) || size != db.size() || data.size() - at < size)
            return false;
        tables.emplace_back(data.begin() + std::ptrdiff_t(at),
                            data.begin() + std::ptrdiff_t(at + size));
        at += size;
    }
    if (at != data.size())
        return false;
    // The checksum only tells a torn file: the values themselves must hold up too.
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!m_databases[i].adopt(std::move(tables[i])) || !m_databases[i].check())
            return false;
    return true;
}

void PatternSet::save(const std::string &path) const {
    std::string data(CacheMagic, sizeof CacheMagic);
    put(data, TableAlgorithm);
    put(data, std::uint32_t(m_columns));
    put(data, std::uint32_t(m_rows));
    put(data, std::uint32_t(m_databases.size()));
    for (const PatternDatabase &db : m_databases) {
        put(data, std::uint32_t(db.tiles().size()));
        for (const int tile : db.tiles())
            put(data, std::uint32_t(tile));
        put(data, std::uint64_t(db.size()));
        data.append(reinterpret_cast<const char *>(db.table()), db.size());
    }
    put(data, PatternSet::cacheChecksum(data.data(), data.size()));
    // Written aside then renamed, so a reader never sees half a file; a cache that cannot be
    // written only costs a rebuild next time.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // A name of this process's own and a random part: two copies of the game, or two solvers
    // of one, may write the same cache at once. The process id lets a later run tell the
    // leftovers of a writer that was killed.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(std::random_device{}());
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(data.data(), std::streamsize(data.size()));
    file.close();
    bool saved = !file.fail();
    if (saved) {
        std::filesystem::rename(temporary, path, error);
        saved = !error;
    }
    if (!saved)
        std::filesystem::remove(temporary, error); // a full disk leaves no torn file behind
}

// FNV-1a, 64 bits: enough to tell a torn or damaged cache file from a good one.
std::uint64_t PatternSet::cacheChecksum(const char *data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= std::uint8_t(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}
