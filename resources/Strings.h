#pragma once

#include <QList>
#include <QString>

// Every text of the program's own windows, by its number in the string table.
enum StringId : int {
    // New-best dialog
    sNewBestTime = 65200,
    sNewBestMoves = 65201,
    sNewBestEnterName = 65202,
    sNewBestOK = 65203,
    sNewBestCancel = 65204,
    // Main window messages and status bar
    sAskScramble = 65205,
    sUnableToOpen = 65206,
    sStatusTime = 65207,
    sStatusMoves = 65208,
    sMusicFilters = 65209,
    // Picture dialog filter names
    sFilterAllPictures = 65210,
    sFilterJpeg = 65211,
    sFilterBitmap = 65212,
    sFilterIcon = 65213,
    sFilterEnhMetafile = 65214,
    sFilterMetafile = 65215,
    // Best-scores window
    sScoresTitle = 65216,
    sScoresBestMoves = 65217,
    sScoresBestTimes = 65218,
    sScoresMovesPuzzle = 65219,
    sScoresMovesType = 65220,
    sScoresMovesName = 65221,
    sScoresMovesMoves = 65222,
    sScoresTimesPuzzle = 65223,
    sScoresTimesType = 65224,
    sScoresTimesName = 65225,
    sScoresTimesTime = 65226,
    sScoresOK = 65227,
    // New-best dialog
    sNewBestTitle = 65228,
    sNewBestKindTime = 65229,
    sNewBestKindMoves = 65230,
    sNewBestKindBoth = 65231,
    // Command captions, in menu order
    sNewGameText = 65232,
    sScrambleText = 65233,
    sOpenPictureText = 65234,
    sNumberedTilesText = 65235,
    sBestScoresText = 65236,
    sExitText = 65237,
    sShowThumbnailText = 65238,
    sGridSizeText = 65239,
    sBlankColourText = 65240,
    sMusicFileText = 65241,
    sSoundOnText = 65242,
    sMusicOnText = 65243,
    sHelpContentsText = 65244,
    sHomePageText = 65245,
    sAboutCommandText = 65246,
    // Solved dialog
    sSolvedText = 65248,
    sSolvedTime = 65249,
    sSolvedMoves = 65250,
    sSolvedOK = 65251,
    // About box
    sAboutTitle = 65252,
    sAboutOK = 65256,
    // Command hints, in menu order
    sNewGameTip = 65257,
    sScrambleTip = 65258,
    sOpenPictureTip = 65259,
    sNumberedTilesTip = 65260,
    sBestScoresTip = 65261,
    sExitTip = 65262,
    sShowThumbnailTip = 65263,
    sGridSizeTip = 65264,
    sBlankColourTip = 65265,
    sMusicFileTip = 65266,
    sSoundOnTip = 65267,
    sMusicOnTip = 65268,
    sHelpContentsTip = 65269,
    sHomePageTip = 65270,
    sAboutCommandTip = 65271,
    // Thumbnail window
    sThumbnailTitle = 65273,
    // Size dialog
    sGridSizeTitle = 65274,
    sGridSizeWidth = 65275,
    sGridSizeHeight = 65276,
    sGridSizeOK = 65277,
    sGridSizeCancel = 65278,
    // Solved dialog
    sSolvedTitle = 65279,
    // Menu titles
    sFileMenuTitle = 65280,
    sOptionsMenuTitle = 65281,
    sHelpMenuTitle = 65282,
    // Solver commands, their question and the status while the solver thinks
    sHintText = 65283,
    sSolveText = 65284,
    sHintTip = 65285,
    sSolveTip = 65286,
    sAskSolve = 65287,
    sThinking = 65288,
    sStopSolvingText = 65289,

    sFitToWindowText = 65290,
    sFitToWindowTip = 65291,
    // Commands of keyboard play and the glide
    sUndoMoveText = 65292,
    sUndoMoveTip = 65293,
    sAnimateMovesText = 65294,
    sAnimateMovesTip = 65295,
    sStopSolvingTip = 65296,
    // Redo, Pause and the question before a game is thrown away
    sRedoMoveText = 65297,
    sRedoMoveTip = 65298,
    sPauseText = 65299,
    // Picture dialog filter names of the kinds Qt's plugins decode, listed after the others
    sFilterPng = 65300,
    sFilterGif = 65301,
    sFilterWebp = 65302,
    sFilterTiff = 65303,
    // Main window: a new number of pieces the picture cannot give
    sPictureTooSmall = 65304,
    sPauseTip = 65305,
    sPausedCover = 65306,
    sAskAbandon = 65307,
    // Score file messages
    sScoreNotSaved = 65310,
    // The kept game: why it was not taken up again at start, and a game that cannot be kept
    // (numbers where the table had room)
    sKeptGameNotTakenUp = 65308,
    sKeptPictureGone = 65311,
    sKeptPictureUnreadable = 65247,
    sKeptPictureChanged = 65253,
    sKeptBoardRefused = 65254,
    sGameNotKept = 65309,
};

// The text of a string-table entry in the player's language (the translators installed at start;
// English, the table's own text, when none is). Texts that take values hold Qt's place markers
// (%1, %2 ...) for QString::arg, so a value of the wrong type cannot slip into a format, and a
// translation may put the values in another order.
QString text(StringId id);

// The table's own English text, whatever translator is installed, and every number in the table.
QString englishText(StringId id);
QList<StringId> allStringIds();

// A number of at least two digits, as the clock shows it.
QString twoDigits(int number);
// A time text ("Time: %1:%2:%3") with each part shown on two digits.
QString clockText(StringId id, int hours, int minutes, int seconds);
