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
    {sScoresTitle, "Best scores"},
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
    {sNewBestTitle, "Best score"},
    {sNewBestKindTime, "You have the better time"},
    {sNewBestKindMoves, "You have the better moves"},
    {sNewBestKindBoth, "You have the betters time and moves"},
    {sNewGameText, "&New game"},
    {sScrambleText, "&Scramble"},
    {sOpenPictureText, "&Open image..."},
    {sNumberedTilesText, "Numeric &puzzle"},
    {sBestScoresText, "&Best scores..."},
    {sExitText, "E&xit"},
    {sShowThumbnailText, "Show &thumbnail"},
    {sGridSizeText, "&Number of pieces..."},
    {sBlankColourText, "&Background color..."},
    {sMusicFileText, "&Music..."},
    {sSoundOnText, "&Sound on"},
    {sMusicOnText, "M&usic on"},
    {sHelpContentsText, "&Help contents"},
    {sHomePageText, "Marvane Home &Page"},
    {sAboutCommandText, "&About..."},
    {sKeptPictureUnreadable, "its picture %1 cannot be read"},
    {sSolvedText, "The puzzle is solved !"},
    {sSolvedTime, "Time: %1:%2:%3"},
    {sSolvedMoves, "Moves: %1"},
    {sSolvedOK, "&OK"},
    {sAboutTitle, "About Tilewright"},
    {sKeptPictureChanged, "its picture %1 has changed"},
    {sKeptBoardRefused, "its pieces do not fit the board"},
    {sAboutOK, "&OK"},
    {sNewGameTip, "Starts a new game"},
    {sScrambleTip, "Scrambles the puzzle"},
    {sOpenPictureTip, "Opens an image file"},
    {sNumberedTilesTip, "Opens a numeric puzzle (no image)"},
    {sBestScoresTip, "Shows the best scores"},
    {sExitTip, "Quits the game"},
    {sShowThumbnailTip, "Shows the preview thumbnail"},
    {sGridSizeTip, "Modifies the size of puzzle"},
    {sBlankColourTip, "Modifies the background color"},
    {sMusicFileTip, "Modifies the music"},
    {sSoundOnTip, "Sets the sound on/off"},
    {sMusicOnTip, "Sets the music on/off"},
    {sHelpContentsTip, "Displays Tilewright program help"},
    {sHomePageTip, "Jumps to Marvane Home Page"},
    {sAboutCommandTip, "About Tilewright"},
    {sThumbnailTitle, "Thumbnail"},
    {sGridSizeTitle, "Size of puzzle"},
    {sGridSizeWidth, "Width"},
    {sGridSizeHeight, "Height"},
    {sGridSizeOK, "&OK"},
    {sGridSizeCancel, "&Cancel"},
    {sSolvedTitle, "Congratulations"},
    {sFileMenuTitle, "&File"},
    {sOptionsMenuTitle, "&Options"},
    {sHelpMenuTitle, "&Help"},
    {sHintText, "&Hint"},
    {sSolveText, "S&olve"},
    {sHintTip, "Shows the piece to click next"},
    {sSolveTip, "Solves the puzzle without score"},
    {sAskSolve, "Do you want the puzzle solved for you ? The game will not be scored."},
    {sThinking, "Thinking..."},
    {sStopSolvingText, "Stop s&olving"},
    {sFitToWindowText, "&Fit to window"},
    {sFitToWindowTip, "Shows the whole puzzle inside the window"},
    {sUndoMoveText, "&Undo move"},
    {sUndoMoveTip, "Takes back the last move"},
    {sAnimateMovesText, "&Animate moves"},
    {sAnimateMovesTip, "Sets the gliding of the pieces on/off"},
    {sStopSolvingTip, "Stops the solving and leaves the pieces where they stand"},
    {sRedoMoveText, "&Redo move"},
    {sRedoMoveTip, "Makes the last move taken back again"},
    {sPauseText, "P&ause"},
    {sFilterPng, "PNG image"},
    {sFilterGif, "GIF image"},
    {sFilterWebp, "WebP image"},
    {sFilterTiff, "TIFF image"},
    {sPictureTooSmall, "The picture is too small for %1 x %2 pieces."},
    {sPauseTip, "Stops the clock and hides the board until you play on"},
    {sPausedCover, "Paused: press P or click to play on"},
    {sAskAbandon, "Abandon the game in progress?"},
    {sKeptGameNotTakenUp, "The last game could not be taken up again: %1"},
    {sGameNotKept, "The game cannot be kept for the next start: %1"},
    {sScoreNotSaved, "Your new best score could not be saved: %1. It is kept until you close the "
                     "game."},
    {sKeptPictureGone, "its picture %1 is gone"},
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
