#include "Strings.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
    int id;
    const char *text;
};

// Kept sorted by number so a lookup is a binary search. A command's caption carries its access
// key after an '&', as a menu shows it; no other window shows the captions.
constexpr StringEntry stringTable[] = {
    {sNewBestTime, "Time: %1:%2:%3"},
    {sNewBestMoves, "Moves: %1"},
    {sNewBestEnterName, "Please enter your name"},
    {sNewBestOK, "&OK"},
    {sNewBestCancel, "&Cancel"},
    {sAskScramble, "Do you want to scramble the puzzle ?"},
    {sUnableToOpen, "Unable to open the file %1"},
    {sStatusTime, "Time: %1:%2:%3"},
    {sStatusMoves, "Moves: %1"},
    {sMusicFilters, "Midi files (*.mid;*.rmi;*.midi)|*.mid;*.rmi;*.midi|Audio files (*.wav;*.snd)|"
                    "*.wav;*.snd|All files (*.*)|*.*"},
    {sFilterAllPictures, "All pictures"},
    {sFilterJpeg, "JPEG image"},
    {sFilterBitmap, "Bitmaps"},
    {sFilterIcon, "Icons"},
    {sFilterEnhMetafile, "Enhanced metafiles"},
    {sFilterMetafile, "Metafiles"},
    {sScoresCaption, "Best scores"},
    {sScoresBestMoves, "Best moves"},
    {sScoresBestTimes, "Best times"},
    {sScoresMovesPuzzle, "Puzzle"},
    {sScoresMovesType, "Type"},
    {sScoresMovesName, "Name"},
    {sScoresMovesMoves, "Moves"},
    {sScoresTimesPuzzle, "Puzzle"},
    {sScoresTimesType, "Type"},
    {sScoresTimesName, "Name"},
    {sScoresTimesTime, "Time"},
    {sScoresOK, "&OK"},
    {sNewBestCaption, "Best score"},
    {sNewBestKindTime, "You have the better time"},
    {sNewBestKindMoves, "You have the better moves"},
    {sNewBestKindBoth, "You have the betters time and moves"},
    {sNewGameCaption, "&New game"},
    {sScrambleCaption, "&Scramble"},
    {sOpenPictureCaption, "&Open image..."},
    {sNumberedTilesCaption, "Numeric &puzzle"},
    {sBestScoresCaption, "&Best scores..."},
    {sExitCaption, "E&xit"},
    {sShowThumbnailCaption, "Show &thumbnail"},
    {sGridSizeCaption, "&Number of pieces..."},
    {sBlankColourCaption, "&Background color..."},
    {sMusicFileCaption, "&Music..."},
    {sSoundOnCaption, "&Sound on"},
    {sMusicOnCaption, "M&usic on"},
    {sHelpContentsCaption, "&Help contents"},
    {sHomePageCaption, "Marvane Home &Page"},
    {sAboutCommandCaption, "&About..."},
    {sSolvedText, "The puzzle is solved !"},
    {sSolvedTime, "Time: %1:%2:%3"},
    {sSolvedMoves, "Moves: %1"},
    {sSolvedOK, "&OK"},
    {sAboutCaption, "About Tilewright"},
    {sAboutOK, "&OK"},
    {sNewGameHint, "Starts a new game"},
    {sScrambleHint, "Scrambles the puzzle"},
    {sOpenPictureHint, "Opens an image file"},
    {sNumberedTilesHint, "Opens a numeric puzzle (no image)"},
    {sBestScoresHint, "Shows the best scores"},
    {sExitHint, "Quits the game"},
    {sShowThumbnailHint, "Shows the preview thumbnail"},
    {sGridSizeHint, "Modifies the size of puzzle"},
    {sBlankColourHint, "Modifies the background color"},
    {sMusicFileHint, "Modifies the music"},
    {sSoundOnHint, "Sets the sound on/off"},
    {sMusicOnHint, "Sets the music on/off"},
    {sHelpContentsHint, "Displays Tilewright program help"},
    {sHomePageHint, "Jumps to Marvane Home Page"},
    {sAboutCommandHint, "About Tilewright"},
    {sThumbnailCaption, "Thumbnail"},
    {sGridSizeTitle, "Size of puzzle"},
    {sGridSizeWidth, "Width"},
    {sGridSizeHeight, "Height"},
    {sGridSizeOK, "&OK"},
    {sGridSizeCancel, "&Cancel"},
    {sSolvedCaption, "Congratulations"},
    {sFileMenuCaption, "&File"},
    {sOptionsMenuCaption, "&Options"},
    {sHelpMenuCaption, "&Help"},
    {sHintCaption, "&Hint"},
    {sSolveCaption, "S&olve"},
    {sHintHint, "Shows the piece to click next"},
    {sSolveHint, "Solves the puzzle without score"},
    {sAskSolve, "Do you want the puzzle solved for you ? The game will not be scored."},
    {sThinking, "Thinking..."},
    {sFitToWindowCaption, "&Fit to window"},
    {sFitToWindowHint, "Shows the whole puzzle inside the window"},
    {sUndoMoveCaption, "&Undo move"},
    {sUndoMoveHint, "Takes back the last move"},
    {sAnimateMovesCaption, "&Animate moves"},
    {sAnimateMovesHint, "Sets the gliding of the pieces on/off"},
    {sFilterPng, "PNG image"},
    {sFilterGif, "GIF image"},
    {sFilterWebp, "WebP image"},
    {sFilterTiff, "TIFF image"},
    {sPictureTooSmall, "The picture is too small for %1 x %2 pieces."},
    {sScoreNotSaved, "Your new best score could not be saved: %1. It is kept until you close the "
                     "game."},
};

constexpr bool isSortedById() {
    for (std::size_t i = 1; i < std::size(stringTable); ++i)
        if (stringTable[i - 1].id >= stringTable[i].id)
            return false;
    return true;
}
static_assert(isSortedById(), "string table must be sorted by number without duplicates");
static_assert(stringTable[0].id >= 65200 && std::end(stringTable)[-1].id <= 65311,
              "string numbers stay within 65200..65311");

} // namespace

QString text(StringId id) {
    auto it = std::lower_bound(std::begin(stringTable), std::end(stringTable), id,
                               [](const StringEntry &e, int key) { return e.id < key; });
    if (it == std::end(stringTable) || it->id != id)
        return QString();
    return QString::fromUtf8(it->text);
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString clockText(StringId id, int hours, int minutes, int seconds) {
    return text(id).arg(twoDigits(hours), twoDigits(minutes), twoDigits(seconds));
}
