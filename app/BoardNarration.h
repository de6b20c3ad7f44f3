#pragma once

#include "GameSession.h"

#include <QObject>

class BoardAnnouncer;
class BoardView;

// Tells a screen reader what the state of play means for the board it reads: the puzzle's name
// on the table, the move count, and the turns that are no slide (a deal, a pause, a win, the
// computer's way home). The board's own announcer tells the slides and the cells.
class BoardNarration : public QObject {
    Q_OBJECT
public:
    BoardNarration(GameSession *session, BoardView *view, QObject *parent = nullptr);

    // The name a screen reader gives the board: the picture's file name or "Numbered tiles".
    static QString puzzleTitle(const PuzzleKey &key);

private:
    void stateChanged();

    GameSession *m_session;
    BoardView *m_view;
    BoardAnnouncer *m_announcer;
    GameSession::State m_state;
};
