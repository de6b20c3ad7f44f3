// The solver's table cache loader on any bytes, for the 3 x 3 tables (one group of every piece
// but the blank: the exact distance). The first byte says what the rest is:
//   bit 0 set: the rest is the whole cache file;
//   bit 0 clear: the rest changes a good cache file: when bit 2 is set, four bytes (little
//   endian) first give the length it is cut to, then come records of five bytes, an offset
//   (little endian, taken modulo the length) and the byte written there;
//   bit 1 set: the file's checksum is made to fit its bytes, as a forger would.
// Whatever the file, tables come out; tables taken from the file never promise more moves than
// the truth; and answers from a solver reading the file are shortest and replay home.

#include "FuzzScratch.h"
#include "PatternDatabase.h"
#include "Solver.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const std::atomic<bool> running{false};

std::uint32_t little32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Tables built afresh and the cache file they write, made once.
struct Good {
    std::shared_ptr<const PatternSet> set;
    QByteArray file;
    std::vector<SolverPosition> positions;
    std::vector<std::size_t> shortest;
    Good() {
        const QString folder = fuzz::scratchFile(QStringLiteral("good"));
        QDir().mkpath(folder);
        set = PatternSet::create(3, 3, folder.toStdString(), running);
        QFile cache(folder + QStringLiteral("/solver-tables-3x3.bin"));
        if (!set || !cache.open(QIODevice::ReadOnly))
            fuzz::fail("the good tables cannot be made");
        file = cache.readAll();
        // A few positions and their shortest lengths, from a solver without a cache.
        Solver plain;
        std::mt19937 rng(7);
        for (int i = 0; i < 4; ++i) {
            SolverPosition position = SolverPosition::solved(3, 3);
            std::shuffle(position.pieceAt.begin(), position.pieceAt.end(), rng);
            if (!position.isSolvable())
                std::swap(position.pieceAt[position.pieceAt[0] == 8 ? 1 : 0],
                          position.pieceAt[position.pieceAt[2] == 8 ? 3 : 2]);
            const auto steps = plain.solve(position, running);
            if (!steps)
                fuzz::fail("no way home from the good tables");
            positions.push_back(position);
            shortest.push_back(steps->size());
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const Good good;
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    QByteArray bytes;
    if (flags & 1) {
        bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    } else {
        bytes = good.file;
        if ((flags & 4) && size >= 4) {
            bytes.truncate(qsizetype(little32(data) % std::uint32_t(bytes.size() + 1)));
            data += 4;
            size -= 4;
        }
        for (; size >= 5 && !bytes.isEmpty(); data += 5, size -= 5)
            bytes[qsizetype(little32(data) % std::uint32_t(bytes.size()))] = char(data[4]);
    }
    if ((flags & 2) && bytes.size() >= 8) {
        const std::size_t body = std::size_t(bytes.size()) - 8;
        const std::uint64_t sum = PatternSet::cacheChecksum(bytes.constData(), std::size_t(body));
        std::memcpy(bytes.data() + body, &sum, sizeof sum);
    }

    const QString folder = fuzz::scratchFile(QStringLiteral("load"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString fileName = folder + QStringLiteral("/solver-tables-3x3.bin");
    fuzz::writeInput(fileName, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                     std::size_t(bytes.size()));

    const auto set = PatternSet::create(3, 3, folder.toStdString(), running);
    if (!set)
        fuzz::fail("no tables from a damaged cache");
    if (set->databases().size() != good.set->databases().size())
        fuzz::fail("the tables do not follow the partition");
    if (set->loadedFromCache()) {
        for (std::size_t g = 0; g < set->databases().size(); ++g) {
            const PatternDatabase &got = set->databases()[g], &truth = good.set->databases()[g];
            for (std::size_t r = 0; r < got.size(); ++r) {
                const int v = got.distance(std::uint32_t(r)), t = truth.distance(std::uint32_t(r));
                if ((t == PatternDatabase::Unreached) != (v == PatternDatabase::Unreached) ||
                    (t != PatternDatabase::Unreached && v > t))
                    fuzz::fail("a table read back promises more moves than the truth");
            }
        }
    }
    // Write the damaged file again for the solver, which reads the cache on its own.
    fuzz::writeInput(fileName, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                     std::size_t(bytes.size()));
    Solver solver(folder.toStdString());
    for (std::size_t i = 0; i < good.positions.size(); ++i) {
        const auto steps = solver.solve(good.positions[i], running);
        if (!steps || !Solver::replaysHome(good.positions[i], *steps))
            fuzz::fail("no way home from a solver reading a damaged cache");
        if (steps->size() != good.shortest[i])
            fuzz::fail("an answer from a damaged cache is not shortest");
    }
    return 0;
}
