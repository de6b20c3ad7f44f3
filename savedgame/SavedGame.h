#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The unfinished game kept on disk, so that closing the program, a crash or a power cut loses
// nothing. Plain data: the caller fills it from the board and the game session, and puts a game
// read back onto them.
//
// Cells are row-major indices (row * columns + column); a piece is named by the index of its home
// cell, and the blank's home is the last cell.
struct SavedGame {
    // The picture's full path; empty for the numbered tiles.
    QString picturePath;
    // The picture file's size in bytes when the game was saved; 0 for the numbered tiles.
    qint64 pictureSize = 0;
    // SHA-256 of the picture file's bytes (32 bytes); empty for the numbered tiles.
    QByteArray pictureHash;
    // The grid, each 3..10.
    int columns = 0;
    int rows = 0;
    // The blank's colour as a QRgb (0xAARRGGBB; this library does without Qt GUI). Only red,
    // green and blue are kept, so it reads back opaque.
    quint32 blankColour = 0xffffffff;
    // For each cell, the home cell of the piece standing there: a permutation of
    // 0..columns * rows - 1 that slides can bring home.
    QList<int> arrangement;
    // The move counter and the clock, as the game session shows them.
    int moves = 0;
    qint64 seconds = 0;
    // Where the blank stood before each move that undo can take back, the last move last.
    QList<int> undoCells;
    // For each move taken back that can be made again, where the blank stood before it was
    // taken back (the cell it goes to when the move is made again); the next one last.
    QList<int> redoCells;

    // Field by field. Not defaulted: Qt 6.4 compares two empty QLists with memcmp on a null
    // pointer, which the sanitizers stop at.
    friend bool operator==(const SavedGame &a, const SavedGame &b);
};

// A saved game is never larger than this; a bigger file is refused before it is read.
inline constexpr qint64 maxSavedGameBytes = 64 * 1024;
// The most entries each history may hold. A longer game keeps only its latest moves for undo:
// the caller drops the oldest before saving, and the writer refuses more.
inline constexpr int maxSavedHistory = 30'000;
// The longest picture path kept, in UTF-8 bytes (Linux's PATH_MAX).
inline constexpr int maxSavedPathBytes = 4096;
// The largest picture file whose bytes we agree to hash.
inline constexpr qint64 maxPictureFileBytes = qint64(1) << 30;

// Whether the game is one we would write and read back: the grid, the arrangement, the counts,
// the picture fields and both histories. False with a one-line reason otherwise.
bool isValidSavedGame(const SavedGame &game, QString *reason = nullptr);

// Writes the game through a temporary file renamed into place, so an interrupted save leaves the
// old file or the new one whole (and perhaps QSaveFile's "<name>.XXXXXX" beside it). Makes the
// folder when needed. Refuses a game isValidSavedGame() refuses. False with a reason on failure.
bool writeSavedGame(const QString &path, const SavedGame &game, QString *error = nullptr);

// What reading the saved game gave.
struct SavedGameRead {
    enum class Outcome {
        Read,    // game holds the saved game
        NoFile,  // nothing saved: no file at that path
        Refused, // a file that is no saved game of ours; reason says why
    };
    Outcome outcome = Outcome::NoFile;
    std::optional<SavedGame> game;
    QString reason; // one line of plain English, for Refused only
};

// Reads the saved game at path. Only a regular file of at most maxSavedGameBytes is opened
// (a FIFO or a device never is), and a game comes back only when every field passes
// isValidSavedGame(): never a board that cannot be played.
SavedGameRead readSavedGame(const QString &path);

// Removes the saved game. True when there is none at path afterwards.
bool clearSavedGame(const QString &path, QString *error = nullptr);

// The size and SHA-256 of a picture file's bytes.
struct PictureFingerprint {
    qint64 size = 0;
    QByteArray sha256;
};

// Reads a regular file of at most maxPictureFileBytes in chunks and hashes it. nullopt with a
// reason for anything else; missing is set when there is no file at all.
std::optional<PictureFingerprint> fingerprintPicture(const QString &path, QString *reason = nullptr,
                                                     bool *missing = nullptr);

// Whether the saved game's picture is still the one it was played with.
enum class PictureCheck {
    Same,       // the same bytes, or a numbered game
    Missing,    // no file there any more
    Unreadable, // not a regular file, too large, or cannot be read
    Changed,    // a file of other bytes
};
PictureCheck checkPicture(const SavedGame &game, QString *reason = nullptr);
