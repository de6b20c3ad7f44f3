// The score file loader on any bytes: a file of whole records loads row for row and is written
// back byte for byte; any other file (a partial record, bytes that hold no score) loads empty and
// is never written over; and recording a result on a loaded row leaves a file that loads again.

#include "FuzzScratch.h"
#include "ScoreTable.h"

#include <QFile>
#include <cstring>

namespace {

QByteArray readBack(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fuzz::fail("the rewritten score file cannot be read");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString fileName = fuzz::scratchFile(QStringLiteral("hscores.rec"));
    fuzz::writeInput(fileName, data, size);
    const std::size_t rows = size / entryBytes;
    const bool allowed = rows <= std::size_t(maxScoreRows) && size % entryBytes == 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    ScoreTable table(fileName);
    table.load();
    if (table.count() != 0 && (!allowed || table.count() != int(rows)))
        fuzz::fail("the table does not hold the file's whole records");
    if (table.count() == 0 && rows != 0) {
        // No score file of ours: it must stay as it is.
        ScoreRecord result{};
        result.moves = 1;
        if (table.addScore(PuzzleKey{{'#'}, 3, 3}, result))
            fuzz::fail("a file that is no score file was written over");
        if (readBack(fileName) != input)
            fuzz::fail("a file that is no score file changed");
        return 0;
    }
    if (!allowed)
        return 0;

    if (!table.save())
        fuzz::fail("a loadable score file could not be rewritten");
    const QByteArray whole = input;
    if (readBack(fileName) != whole)
        fuzz::fail("a loaded and rewritten score file differs from the original");

    if (rows == 0)
        return 0;
    // A result made of the file's own bytes, on the last row's key: it replaces at most that
    // row's bests, so the file keeps its length and every other row.
    const ScoreEntry last = table.entry(table.count() - 1);
    ScoreRecord result = last.bestMoves;
    result.seconds = 0;
    result.minutes = 0;
    result.hours = 0;
    if (!table.addScore(last.key, result))
        fuzz::fail("a result could not be saved");
    const QByteArray after = readBack(fileName);
    if (after.size() != whole.size())
        fuzz::fail("recording a result on a known key changed the number of rows");
    ScoreTable again(fileName);
    again.load();
    if (again.count() != table.count())
        fuzz::fail("the file written after a result does not load whole");
    const ScoreEntry *row = again.findEntry(last.key);
    if (!row || playSeconds(row->bestTime) != 0)
        fuzz::fail("a zero time was not kept as the best time");
    return 0;
}
