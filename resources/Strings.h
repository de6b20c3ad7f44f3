#pragma once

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
    sScoresCaption = 65216,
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
    sNewBestCaption = 65228,
    sNewBestKindTime = 65229,
    sNewBestKindMoves = 65230,
    sNewBestKindBoth = 65231,
    // Command captions, in menu order
    sNewGameCaption = 65232,
    sScrambleCaption = 65233,
    sOpenPictureCaption = 65234,
    sNumberedTilesCaption = 65235,
    sBestScoresCaption = 65236,
    sExitCaption = 65237,
    sShowThumbnailCaption = 65238,
    sGridSizeCaption = 65239,
    sBlankColourCaption = 65240,
    sMusicFileCaption = 65241,
    sSoundOnCaption = 65242,
    sMusicOnCaption = 65243,
    sHelpContentsCaption = 65244,
    sHomePageCaption = 65245,
    sAboutCommandCaption = 65246,
    // Solved dialog
    sSolvedText = 65248,
    sSolvedTime = 65249,
    sSolvedMoves = 65250,
    sSolvedOK = 65251,
    // About box
    sAboutCaption = 65252,
    sAboutOK = 65256,
    // Command hints, in menu order
    sNewGameHint = 65257,
    sScrambleHint = 65258,
    sOpenPictureHint = 65259,
    sNumberedTilesHint = 65260,
    sBestScoresHint = 65261,
    sExitHint = 65262,
    sShowThumbnailHint = 65263,
    sGridSizeHint = 65264,
    sBlankColourHint = 65265,
    sMusicFileHint = 65266,
    sSoundOnHint = 65267,
    sMusicOnHint = 65268,
    sHelpContentsHint = 65269,
    sHomePageHint = 65270,
    sAboutCommandHint = 65271,
    // Thumbnail window
    sThumbnailCaption = 65273,
    // Size dialog
    sGridSizeTitle = 65274,
    sGridSizeWidth = 65275,
    sGridSizeHeight = 65276,
    sGridSizeOK = 65277,
    sGridSizeCancel = 65278,
    // Solved dialog
    sSolvedCaption = 65279,
    // Menu titles
    sFileMenuCaption = 65280,
    sOptionsMenuCaption = 65281,
    sHelpMenuCaption = 65282,
    // Solver commands, their question and the status while the solver thinks
    sHintCaption = 65283,
    sSolveCaption = 65284,
    sHintHint = 65285,
    sSolveHint = 65286,
    sAskSolve = 65287,
    sThinking = 65288,

    sFitToWindowCaption = 65290,
    sFitToWindowHint = 65291,
    // Commands of keyboard play and the glide
    sUndoMoveCaption = 65292,
    sUndoMoveHint = 65293,
    sAnimateMovesCaption = 65294,
    sAnimateMovesHint = 65295,
    // Picture dialog filter names of the kinds Qt's plugins decode, listed after the others
    sFilterPng = 65300,
    sFilterGif = 65301,
    sFilterWebp = 65302,
    sFilterTiff = 65303,
    // Main window: a new number of pieces the picture cannot give
    sPictureTooSmall = 65304,
    // Score file messages
    sScoreNotSaved = 65310,
};

// The text of a string-table entry. Texts that take values hold Qt's place markers (%1, %2 ...)
// for QString::arg, so a value of the wrong type cannot slip into a format.
QString text(StringId id);

// A number of at least two digits, as the clock shows it.
QString twoDigits(int number);
// A time text ("Time: %1:%2:%3") with each part shown on two digits.
QString clockText(StringId id, int hours, int minutes, int seconds);
