#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Board;
class GameAudio;
class GameSession;
class GridSizeDialog;
class QWidget;

// Where puzzles come from: a picture chosen with Open image or dropped on the window, the
// numbered tiles, and Number of pieces with the grid every new puzzle is cut into. A new board
// always goes through the game session, which ends the game or the way home under way.
class PictureSources : public QObject {
    Q_OBJECT
public:
    // Window parents the dialogs and the error messages, and takes the dropped files;
    // samplesFolder is where the picture dialog opens.
    PictureSources(QWidget *window, Board *board, GameSession *session, GameAudio *audio,
                   GridSizeDialog *gridSize, QString samplesFolder);

    // The grid of the next puzzle; the stored one is given at start.
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    void setGrid(int columns, int rows);
    bool numberedTiles() const { return m_numberedTiles; }

    // Open image: the picture dialog, then the chosen file.
    void openPicture();
    // Opens the picture file as the new puzzle; a file that cannot be used gets the error
    // message and leaves the game being played as it was.
    void openPictureFile(const QString &fileName);
    void openNumberedTiles();
    void chooseGridSize();
    // Asked before a new board replaces a game in progress; true lets it go. None: always.
    void setAbandonCheck(std::function<bool()> check) { m_mayAbandon = std::move(check); }
    // The picture of a game kept from an earlier run, on the grid it was played on, without any
    // question or message: false, with nothing changed, when the file cannot be used.
    bool openKeptPicture(const QString &fileName, int columns, int rows);

signals:
    // A new board, in home order and without a game, is on: whatever shows it starts afresh.
    void boardReplaced();
    // A picture file was opened as the new puzzle; the board is replaced next.
    void pictureOpened(const QString &fileName);

protected:
    // The window's drags and drops.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString choosePicture();
    bool mayAbandonGame() const { return !m_mayAbandon || m_mayAbandon(); }
    void startNewBoard();
    // The error beep, then a message box named name for the tests.
    void showError(const QString &name, const QString &message);

    QWidget *m_window;
    Board *m_board;
    GameSession *m_session;
    GameAudio *m_audio;
    GridSizeDialog *m_gridSize;
    QString m_samplesFolder;
    int m_columns = 4;
    int m_rows = 4;
    bool m_numberedTiles = false;
    std::function<bool()> m_mayAbandon;
};
