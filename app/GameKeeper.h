#pragma once

#include "SavedGame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

class Board;
class GameSession;
class PictureSources;
class QTimer;

// Keeps the unfinished game on disk, so that closing the program loses nothing and a crash no more
// than its last second, and takes it up again at the next start.
//
// The game is written when it is dealt or paused, after the moves and the clock's seconds (at
// most once a second: the first change after a quiet second at once, the others at the end of
// their second), and at exit.
// A game solved, given up or replaced by a new board is cleared, but only one this run has kept:
// a kept game that could not be taken up at start stays on disk until the player starts another.
// A failed write is no reason to stop playing; the player hears of it once, in one line.
class GameKeeper : public QObject {
    Q_OBJECT
public:
    // Keeps the game of board and session at path; pictures says where the board comes from and
    // opens the one of a kept game. All three must outlive the keeper.
    GameKeeper(QString path, Board *board, GameSession *session, PictureSources *pictures,
               QObject *parent = nullptr);
    // Waits for the picture's hash still being made.
    ~GameKeeper() override;

    const QString &path() const { return m_path; }

    // The first board of a run: the kept game taken up again where it was left, or else the
    // numbered tiles, with a note saying why when a kept game could not be taken up.
    void takeUpKeptGame();
    // Writes the game in progress now, whatever the second (at exit).
    void keepNow();

    // How many times this run has written the game (the tests count them).
    int gamesWritten() const { return m_gamesWritten; }
    // The least time between two writes while moves come; a second unless set (the tests).
    void setWriteInterval(int milliseconds) { m_writeInterval = milliseconds; }

signals:
    // One line for the status bar: why the kept game was not taken up, or that it cannot be kept.
    void note(const QString &line);

private:
    // The picture file's size and hash, made on a worker thread when the picture opens.
    struct PictureHash {
        QString path;
        std::optional<PictureFingerprint> fingerprint;
        QString reason; // why there is no fingerprint
    };

    void followState();
    void followCounters();
    void pictureOpened(const QString &fileName);
    void pictureHashed(const std::shared_ptr<PictureHash> &hash);
    void write();
    void clear();
    // The game on the board as the file holds it; nullopt, with the reason, when it cannot be.
    std::optional<SavedGame> gameOnBoard(QString *reason) const;

    QString m_path;
    Board *m_board;
    GameSession *m_session;
    PictureSources *m_pictures;

    // The picture of the puzzle on the board: its hash awaited, or made.
    std::shared_ptr<PictureHash> m_hashAwaited;
    PictureHash m_picture;
    QThreadPool m_hashPool;

    bool m_keeping = false;    // the file holds a game of this run's
    bool m_takingUp = false;   // the kept game is being put on the board: nothing is written
    bool m_writeWaits = false; // for the picture's hash
    bool m_failureTold = false;
    std::optional<SavedGame> m_lastWritten;
    QElapsedTimer m_sinceWrite;
    QTimer *m_writeTimer;
    int m_writeInterval = 1000;
    int m_gamesWritten = 0;
};
