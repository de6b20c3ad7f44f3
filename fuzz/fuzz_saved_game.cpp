// The saved-game reader on any bytes: a game comes back only when it can be played (the grid in
// 3..10, a permutation of the pieces that slides can solve, histories that are slides of the
// blank), and such a game is written back byte for byte; anything else is refused with a reason.
// Each input is read twice: as it is, and with its last 32 bytes replaced by the checksum of
// the rest, so the fuzzer gets past the checksum to every field behind it.

#include "FuzzScratch.h"
#include "SavedGame.h"
#include "SlideRules.h"

#include <QCryptographicHash>
#include <QFile>
#include <vector>

namespace {

// Whether the blank can go from one cell to the other in one slide, as this harness sees it.
bool oneSlide(int from, int to, int columns) {
    return from != to && (from / columns == to / columns || from % columns == to % columns);
}

void checkHistory(const QList<int> &cells, int blank, int columns, int count) {
    if (cells.size() > maxSavedHistory)
        fuzz::fail("a history longer than the bound was read");
    for (qsizetype i = cells.size(); i-- > 0;) {
        if (cells[i] < 0 || cells[i] >= count)
            fuzz::fail("a history names a cell off the grid");
        if (!oneSlide(blank, cells[i], columns))
            fuzz::fail("a history is not a sequence of slides");
        blank = cells[i];
    }
}

// The promises of a game read, checked apart from the reader's own check.
void checkGame(const SavedGame &game) {
    if (game.columns < 3 || game.columns > 10 || game.rows < 3 || game.rows > 10)
        fuzz::fail("a grid outside 3..10 was read");
    const int count = game.columns * game.rows;
    if (game.arrangement.size() != count)
        fuzz::fail("the arrangement does not fill the grid");
    std::vector<bool> seen(std::size_t(count), false);
    SlideRules rules;
    rules.init(game.columns, game.rows);
    int blank = -1;
    for (int cell = 0; cell < count; ++cell) {
        const int home = game.arrangement[cell];
        if (home < 0 || home >= count || seen[std::size_t(home)])
            fuzz::fail("the arrangement is not a permutation");
        seen[std::size_t(home)] = true;
        rules.setPosition({home % game.columns, home / game.columns},
                          {cell % game.columns, cell / game.columns});
        if (home == count - 1)
            blank = cell;
    }
    if (!rules.isSolvable())
        fuzz::fail("an arrangement slides cannot solve was read");
    checkHistory(game.undoCells, blank, game.columns, count);
    checkHistory(game.redoCells, blank, game.columns, count);
    if (game.moves < 0 || game.seconds < 0 || game.pictureSize < 0)
        fuzz::fail("a negative count was read");
    if ((game.blankColour >> 24) != 0xff)
        fuzz::fail("the blank's colour is not opaque");
    if (game.picturePath.isEmpty() ? (game.pictureSize != 0 || !game.pictureHash.isEmpty())
                                   : game.pictureHash.size() != 32)
        fuzz::fail("the picture fields do not fit together");
    if (game.picturePath.toUtf8().size() > maxSavedPathBytes)
        fuzz::fail("a picture path over the bound was read");
}

QByteArray readBack(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fuzz::fail("the rewritten saved game cannot be read");
    return file.readAll();
}

void readOne(const QByteArray &bytes) {
    const QString fileName = fuzz::scratchFile(QStringLiteral("saved.game"));
    fuzz::writeInput(fileName, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                     std::size_t(bytes.size()));
    const SavedGameRead read = readSavedGame(fileName);
    switch (read.outcome) {
    case SavedGameRead::Outcome::NoFile:
        fuzz::fail("a file that is there was taken for no saved game");
    case SavedGameRead::Outcome::Refused:
        if (read.game || read.reason.isEmpty())
            fuzz::fail("a refused file gave a game or no reason");
        return;
    case SavedGameRead::Outcome::Read:
        break;
    }
    if (!read.game)
        fuzz::fail("a file read gave no game");
    checkGame(*read.game);

    const QString again = fuzz::scratchFile(QStringLiteral("again.game"));
    QString error;
    if (!writeSavedGame(again, *read.game, &error))
        fuzz::fail("a game read could not be written");
    if (readBack(again) != bytes)
        fuzz::fail("a game read is written back as other bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // A saved game is refused past this size before it is read; no need to copy more.
    if (size > std::size_t(maxSavedGameBytes) + 1)
        size = std::size_t(maxSavedGameBytes) + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readOne(bytes);
    constexpr qsizetype hashBytes = 32;
    if (bytes.size() >= hashBytes) {
        QByteArray sealed = bytes.left(bytes.size() - hashBytes);
        sealed += QCryptographicHash::hash(sealed, QCryptographicHash::Sha256);
        if (sealed != bytes)
            readOne(sealed);
    }
    return 0;
}
