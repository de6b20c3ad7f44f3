#include "Puzzle_c.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>

namespace {

struct TStringEntry {
    int Id;
    const char *Text;
};

// Kept sorted by number so a lookup is a binary search.
constexpr TStringEntry StringTable[] = {
    {sBestTime, "Time: %2.2d:%2.2d:%2.2d"},
    {sBestMoves, "Moves: %d"},
    {sBestEnterName, "Please enter your name"},
    {sBestOK, "&OK"},
    {sBestCancel, "&Cancel"},
    {sAskScramble, "Do you want to scramble the puzzle ?"},
    {sUnableToOpen, "Unable to open the file %s"},
    {sStatusTime, "Time: %2.2d:%2.2d:%2.2d"},
    {sStatusMoves, "Moves: %d"},
    {sMusicFilter, "Midi files (*.mid;*.rmi;*.midi)|*.mid;*.rmi;*.midi|Audio files (*.wav;*.snd)|"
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
    {sBestCaption, "Best score"},
    {sBestKindTime, "You have the better time"},
    {sBestKindMoves, "You have the better moves"},
    {sBestKindBoth, "You have the betters time and moves"},
    {sCapNouveau, "New game"},
    {sCapMelange, "Scramble"},
    {sCapOuvrir, "Open image..."},
    {sCapNumeric, "Numeric puzzle"},
    {sCapScores, "Best scores..."},
    {sCapQuitter, "Exit"},
    {sCapSolution, "Show thumbnail"},
    {sCapPuzzleSize, "Number of pieces..."},
    {sCapFond, "Background color..."},
    {sCapMusic, "Music..."},
    {sCapSoundOn, "Sound on"},
    {sCapMusicOn, "Music on"},
    {sCapAideContents, "Help contents"},
    {sCapAideWeb, "Marvane Home Page"},
    {sCapAideAPropos, "About..."},
    {sFinishSolved, "The puzzle is solved !"},
    {sFinishTime, "Time: %2.2d:%2.2d:%2.2d"},
    {sFinishMoves, "Moves: %d"},
    {sFinishOK, "&OK"},
    {sAboutCaption, "About Tilewright"},
    {sAboutOK, "&OK"},
    {sHintNouveau, "Starts a new game"},
    {sHintMelange, "Scrambles the puzzle"},
    {sHintOuvrir, "Opens an image file"},
    {sHintNumeric, "Opens a numeric puzzle (no image)"},
    {sHintScores, "Shows the best scores"},
    {sHintQuitter, "Quits the game"},
    {sHintSolution, "Shows the preview thumbnail"},
    {sHintPuzzleSize, "Modifies the size of puzzle"},
    {sHintFond, "Modifies the background color"},
    {sHintMusic, "Modifies the music"},
    {sHintSoundOn, "Sets the sound on/off"},
    {sHintMusicOn, "Sets the music on/off"},
    {sHintAideContents, "Displays Tilewright program help"},
    {sHintAideWeb, "Jumps to Marvane Home Page"},
    {sHintAideAPropos, "About Tilewright"},
    {sPreviewCaption, "Thumbnail"},
    {sSizeCaption, "Size of puzzle"},
    {sSizeWidth, "Width"},
    {sSizeHeight, "Height"},
    {sSizeOK, "&OK"},
    {sSizeCancel, "&Cancel"},
    {sFinishCaption, "Congratulations"},
    {sCapFichier, "File"},
    {sCapOptions, "Options"},
    {sCapAide, "Help"},
};

constexpr bool IsSortedById() {
    for (std::size_t i = 1; i < std::size(StringTable); ++i)
        if (StringTable[i - 1].Id >= StringTable[i].Id)
            return false;
    return true;
}
static_assert(IsSortedById(), "string table must be sorted by number without duplicates");
static_assert(StringTable[0].Id >= 65200 && std::end(StringTable)[-1].Id <= 65311,
              "string numbers stay within 65200..65311");

} // namespace

QString LoadStr(int Id) {
    auto It = std::lower_bound(std::begin(StringTable), std::end(StringTable), Id,
                               [](const TStringEntry &E, int Key) { return E.Id < Key; });
    if (It == std::end(StringTable) || It->Id != Id)
        return QString();
    return QString::fromUtf8(It->Text);
}

QString FormatStr(int Id, ...) {
    const QByteArray Format = LoadStr(Id).toUtf8();
    va_list Args;
    va_start(Args, Id);
    const QString Result = QString::vasprintf(Format.constData(), Args);
    va_end(Args);
    return Result;
}
