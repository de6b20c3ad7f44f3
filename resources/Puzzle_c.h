#pragma once

#include <QString>

// Every text of the program's own windows, by its number in the string table.
enum TStringId : int {
    // New-best dialog
    sBestTime = 65200,
    sBestMoves = 65201,
    sBestEnterName = 65202,
    sBestOK = 65203,
    sBestCancel = 65204,
    // Main window messages and status bar
    sAskScramble = 65205,
    sUnableToOpen = 65206,
    sStatusTime = 65207,
    sStatusMoves = 65208,
    sMusicFilter = 65209,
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
    sBestCaption = 65228,
    sBestKindTime = 65229,
    sBestKindMoves = 65230,
    sBestKindBoth = 65231,
    // Command captions, in menu order
    sCapNouveau = 65232,
    sCapMelange = 65233,
    sCapOuvrir = 65234,
    sCapNumeric = 65235,
    sCapScores = 65236,
    sCapQuitter = 65237,
    sCapSolution = 65238,
    sCapPuzzleSize = 65239,
    sCapFond = 65240,
    sCapMusic = 65241,
    sCapSoundOn = 65242,
    sCapMusicOn = 65243,
    sCapAideContents = 65244,
    sCapAideWeb = 65245,
    sCapAideAPropos = 65246,
    // Solved dialog
    sFinishSolved = 65248,
    sFinishTime = 65249,
    sFinishMoves = 65250,
    sFinishOK = 65251,
    // About box
    sAboutCaption = 65252,
    sAboutOK = 65256,
    // Command hints, in menu order
    sHintNouveau = 65257,
    sHintMelange = 65258,
    sHintOuvrir = 65259,
    sHintNumeric = 65260,
    sHintScores = 65261,
    sHintQuitter = 65262,
    sHintSolution = 65263,
    sHintPuzzleSize = 65264,
    sHintFond = 65265,
    sHintMusic = 65266,
    sHintSoundOn = 65267,
    sHintMusicOn = 65268,
    sHintAideContents = 65269,
    sHintAideWeb = 65270,
    sHintAideAPropos = 65271,
    // Thumbnail window
    sPreviewCaption = 65273,
    // Size dialog
    sSizeCaption = 65274,
    sSizeWidth = 65275,
    sSizeHeight = 65276,
    sSizeOK = 65277,
    sSizeCancel = 65278,
    // Solved dialog
    sFinishCaption = 65279,
    // Menu titles
    sCapFichier = 65280,
    sCapOptions = 65281,
    sCapAide = 65282,
};

// The text of a string-table entry; an unknown number gives the empty text.
QString LoadStr(int Id);

// A text with printf-style placeholders ("%d", "%2.2d", "%s") filled in.
QString FormatStr(int Id, ...);
