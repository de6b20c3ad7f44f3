#include "Strings.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
    int id;
    const char *text;
};

// Kept sorted by number so a lookup is a binary search. A command's caption carries its access
// key after an '&', as a menu shows it; no other window shows the captions. The texts are the
// English ones, marked for lupdate in the context "Strings"; text() looks up the translation.
constexpr StringEntry stringTable[] = {
    {sNewBestTime, QT_TRANSLATE_NOOP("Strings", "Time: %1:%2:%3")},
    {sNewBestMoves, QT_TRANSLATE_NOOP("Strings", "Moves: %1")},
    {sNewBestEnterName, QT_TRANSLATE_NOOP("Strings", "Please enter your name")},
    {sNewBestOK, QT_TRANSLATE_NOOP("Strings", "&OK")},
    {sNewBestCancel, QT_TRANSLATE_NOOP("Strings", "&Cancel")},
    {sAskScramble, QT_TRANSLATE_NOOP("Strings", "Do you want to scramble the puzzle ?")},
    {sUnableToOpen, QT_TRANSLATE_NOOP("Strings", "Unable to open the file %1")},
    {sStatusTime, QT_TRANSLATE_NOOP("Strings", "Time: %1:%2:%3")},
    {sStatusMoves, QT_TRANSLATE_NOOP("Strings", "Moves: %1")},
    {sMusicFilters,
     QT_TRANSLATE_NOOP(
         "Strings", "Midi files (*.mid;*.rmi;*.midi)|*.mid;*.rmi;*.midi|Audio files (*.wav;*.snd)|"
                    "*.wav;*.snd|All files (*.*)|*.*")},
    {sFilterAllPictures, QT_TRANSLATE_NOOP("Strings", "All pictures")},
    {sFilterJpeg, QT_TRANSLATE_NOOP("Strings", "JPEG image")},
    {sFilterBitmap, QT_TRANSLATE_NOOP("Strings", "Bitmaps")},
    {sFilterIcon, QT_TRANSLATE_NOOP("Strings", "Icons")},
    {sFilterEnhMetafile, QT_TRANSLATE_NOOP("Strings", "Enhanced metafiles")},
    {sFilterMetafile, QT_TRANSLATE_NOOP("Strings", "Metafiles")},
    {sScoresTitle, QT_TRANSLATE_NOOP("Strings", "Best scores")},
    {sScoresBestMoves, QT_TRANSLATE_NOOP("Strings", "Best moves")},
    {sScoresBestTimes, QT_TRANSLATE_NOOP("Strings", "Best times")},
    {sScoresMovesPuzzle, QT_TRANSLATE_NOOP("Strings", "Puzzle")},
    {sScoresMovesType, QT_TRANSLATE_NOOP("Strings", "Type")},
    {sScoresMovesName, QT_TRANSLATE_NOOP("Strings", "Name")},
    {sScoresMovesMoves, QT_TRANSLATE_NOOP("Strings", "Moves")},
    {sScoresTimesPuzzle, QT_TRANSLATE_NOOP("Strings", "Puzzle")},
    {sScoresTimesType, QT_TRANSLATE_NOOP("Strings", "Type")},
    {sScoresTimesName, QT_TRANSLATE_NOOP("Strings", "Name")},
    {sScoresTimesTime, QT_TRANSLATE_NOOP("Strings", "Time")},
    {sScoresOK, QT_TRANSLATE_NOOP("Strings", "&OK")},
    {sNewBestTitle, QT_TRANSLATE_NOOP("Strings", "Best score")},
    {sNewBestKindTime, QT_TRANSLATE_NOOP("Strings", "You have the better time")},
    {sNewBestKindMoves, QT_TRANSLATE_NOOP("Strings", "You have the better moves")},
    {sNewBestKindBoth, QT_TRANSLATE_NOOP("Strings", "You have the betters time and moves")},
    {sNewGameText, QT_TRANSLATE_NOOP("Strings", "&New game")},
    {sScrambleText, QT_TRANSLATE_NOOP("Strings", "&Scramble")},
    {sOpenPictureText, QT_TRANSLATE_NOOP("Strings", "&Open image...")},
    {sNumberedTilesText, QT_TRANSLATE_NOOP("Strings", "Numeric &puzzle")},
    {sBestScoresText, QT_TRANSLATE_NOOP("Strings", "&Best scores...")},
    {sExitText, QT_TRANSLATE_NOOP("Strings", "E&xit")},
    {sShowThumbnailText, QT_TRANSLATE_NOOP("Strings", "Show &thumbnail")},
    {sGridSizeText, QT_TRANSLATE_NOOP("Strings", "&Number of pieces...")},
    {sBlankColourText, QT_TRANSLATE_NOOP("Strings", "&Background color...")},
    {sMusicFileText, QT_TRANSLATE_NOOP("Strings", "&Music...")},
    {sSoundOnText, QT_TRANSLATE_NOOP("Strings", "&Sound on")},
    {sMusicOnText, QT_TRANSLATE_NOOP("Strings", "M&usic on")},
    {sHelpContentsText, QT_TRANSLATE_NOOP("Strings", "&Help contents")},
    {sHomePageText, QT_TRANSLATE_NOOP("Strings", "Marvane Home &Page")},
    {sAboutCommandText, QT_TRANSLATE_NOOP("Strings", "&About...")},
    {sKeptPictureUnreadable, QT_TRANSLATE_NOOP("Strings", "its picture %1 cannot be read")},
    {sSolvedText, QT_TRANSLATE_NOOP("Strings", "The puzzle is solved !")},
    {sSolvedTime, QT_TRANSLATE_NOOP("Strings", "Time: %1:%2:%3")},
    {sSolvedMoves, QT_TRANSLATE_NOOP("Strings", "Moves: %1")},
    {sSolvedOK, QT_TRANSLATE_NOOP("Strings", "&OK")},
    {sAboutTitle, QT_TRANSLATE_NOOP("Strings", "About Tilewright")},
    {sKeptPictureChanged, QT_TRANSLATE_NOOP("Strings", "its picture %1 has changed")},
    {sKeptBoardRefused, QT_TRANSLATE_NOOP("Strings", "its pieces do not fit the board")},
    {sAboutOK, QT_TRANSLATE_NOOP("Strings", "&OK")},
    {sNewGameTip, QT_TRANSLATE_NOOP("Strings", "Starts a new game")},
    {sScrambleTip, QT_TRANSLATE_NOOP("Strings", "Scrambles the puzzle")},
    {sOpenPictureTip, QT_TRANSLATE_NOOP("Strings", "Opens an image file")},
    {sNumberedTilesTip, QT_TRANSLATE_NOOP("Strings", "Opens a numeric puzzle (no image)")},
    {sBestScoresTip, QT_TRANSLATE_NOOP("Strings", "Shows the best scores")},
    {sExitTip, QT_TRANSLATE_NOOP("Strings", "Quits the game")},
    {sShowThumbnailTip, QT_TRANSLATE_NOOP("Strings", "Shows the preview thumbnail")},
    {sGridSizeTip, QT_TRANSLATE_NOOP("Strings", "Modifies the size of puzzle")},
    {sBlankColourTip, QT_TRANSLATE_NOOP("Strings", "Modifies the background color")},
    {sMusicFileTip, QT_TRANSLATE_NOOP("Strings", "Modifies the music")},
    {sSoundOnTip, QT_TRANSLATE_NOOP("Strings", "Sets the sound on/off")},
    {sMusicOnTip, QT_TRANSLATE_NOOP("Strings", "Sets the music on/off")},
    {sHelpContentsTip, QT_TRANSLATE_NOOP("Strings", "Displays Tilewright program help")},
    {sHomePageTip, QT_TRANSLATE_NOOP("Strings", "Jumps to Marvane Home Page")},
    {sAboutCommandTip, QT_TRANSLATE_NOOP("Strings", "About Tilewright")},
    {sThumbnailTitle, QT_TRANSLATE_NOOP("Strings", "Thumbnail")},
    {sGridSizeTitle, QT_TRANSLATE_NOOP("Strings", "Size of puzzle")},
    {sGridSizeWidth, QT_TRANSLATE_NOOP("Strings", "Width")},
    {sGridSizeHeight, QT_TRANSLATE_NOOP("Strings", "Height")},
    {sGridSizeOK, QT_TRANSLATE_NOOP("Strings", "&OK")},
    {sGridSizeCancel, QT_TRANSLATE_NOOP("Strings", "&Cancel")},
    {sSolvedTitle, QT_TRANSLATE_NOOP("Strings", "Congratulations")},
    {sFileMenuTitle, QT_TRANSLATE_NOOP("Strings", "&File")},
    {sOptionsMenuTitle, QT_TRANSLATE_NOOP("Strings", "&Options")},
    {sHelpMenuTitle, QT_TRANSLATE_NOOP("Strings", "&Help")},
    {sHintText, QT_TRANSLATE_NOOP("Strings", "&Hint")},
    {sSolveText, QT_TRANSLATE_NOOP("Strings", "S&olve")},
    {sHintTip, QT_TRANSLATE_NOOP("Strings", "Shows the piece to click next")},
    {sSolveTip, QT_TRANSLATE_NOOP("Strings", "Solves the puzzle without score")},
    {sAskSolve,
     QT_TRANSLATE_NOOP("Strings",
                       "Do you want the puzzle solved for you ? The game will not be scored.")},
    {sThinking, QT_TRANSLATE_NOOP("Strings", "Thinking...")},
    {sStopSolvingText, QT_TRANSLATE_NOOP("Strings", "Stop s&olving")},
    {sFitToWindowText, QT_TRANSLATE_NOOP("Strings", "&Fit to window")},
    {sFitToWindowTip, QT_TRANSLATE_NOOP("Strings", "Shows the whole puzzle inside the window")},
    {sUndoMoveText, QT_TRANSLATE_NOOP("Strings", "&Undo move")},
    {sUndoMoveTip, QT_TRANSLATE_NOOP("Strings", "Takes back the last move")},
    {sAnimateMovesText, QT_TRANSLATE_NOOP("Strings", "&Animate moves")},
    {sAnimateMovesTip, QT_TRANSLATE_NOOP("Strings", "Sets the gliding of the pieces on/off")},
    {sStopSolvingTip,
     QT_TRANSLATE_NOOP("Strings", "Stops the solving and leaves the pieces where they stand")},
    {sRedoMoveText, QT_TRANSLATE_NOOP("Strings", "&Redo move")},
    {sRedoMoveTip, QT_TRANSLATE_NOOP("Strings", "Makes the last move taken back again")},
    {sPauseText, QT_TRANSLATE_NOOP("Strings", "P&ause")},
    {sFilterPng, QT_TRANSLATE_NOOP("Strings", "PNG image")},
    {sFilterGif, QT_TRANSLATE_NOOP("Strings", "GIF image")},
    {sFilterWebp, QT_TRANSLATE_NOOP("Strings", "WebP image")},
    {sFilterTiff, QT_TRANSLATE_NOOP("Strings", "TIFF image")},
    {sPictureTooSmall,
     QT_TRANSLATE_NOOP("Strings", "The picture is too small for %1 x %2 pieces.")},
    {sPauseTip,
     QT_TRANSLATE_NOOP("Strings", "Stops the clock and hides the board until you play on")},
    {sPausedCover, QT_TRANSLATE_NOOP("Strings", "Paused: press P or click to play on")},
    {sAskAbandon, QT_TRANSLATE_NOOP("Strings", "Abandon the game in progress?")},
    {sKeptGameNotTakenUp,
     QT_TRANSLATE_NOOP("Strings", "The last game could not be taken up again: %1")},
    {sGameNotKept, QT_TRANSLATE_NOOP("Strings", "The game cannot be kept for the next start: %1")},
    {sScoreNotSaved,
     QT_TRANSLATE_NOOP("Strings",
                       "Your new best score could not be saved: %1. It is kept until you close the "
                       "game.")},
    {sKeptPictureGone, QT_TRANSLATE_NOOP("Strings", "its picture %1 is gone")},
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

const StringEntry *entry(StringId id) {
    auto it = std::lower_bound(std::begin(stringTable), std::end(stringTable), id,
                               [](const StringEntry &e, int key) { return e.id < key; });
    if (it == std::end(stringTable) || it->id != id)
        return nullptr;
    return it;
}

} // namespace

QString text(StringId id) {
    const StringEntry *e = entry(id);
    // Without a translator for the language (English), translate() gives the text back as is.
    return e ? QCoreApplication::translate("Strings", e->text) : QString();
}

QString englishText(StringId id) {
    const StringEntry *e = entry(id);
    return e ? QString::fromUtf8(e->text) : QString();
}

QList<StringId> allStringIds() {
    QList<StringId> ids;
    for (const StringEntry &e : stringTable)
        ids.append(StringId(e.id));
    return ids;
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString clockText(StringId id, int hours, int minutes, int seconds) {
    return text(id).arg(twoDigits(hours), twoDigits(minutes), twoDigits(seconds));
}
