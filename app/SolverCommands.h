#pragma once

#include <QObject>
#include <QString>

#include <vector>

class Board;
class BoardView;
class GameAudio;
class GameSession;
class QMainWindow;
class QShortcut;
class SolverAssistant;

// Hint and Solve: asks the solver, says "Thinking..." in the status bar while it searches,
// lights the hinted piece, asks before solving and hands the way home to the game session.
// Escape stops the way home while it plays. The player's own input on the board drops the
// answer still to come.
class SolverCommands : public QObject {
    Q_OBJECT
public:
    // Window shows the status message and parents the question and the Escape key; cacheFolder
    // keeps the solver's tables between runs.
    SolverCommands(QMainWindow *window, Board *board, BoardView *view, GameSession *session,
                   GameAudio *audio, const QString &cacheFolder);

    SolverAssistant *assistant() const { return m_solver; }
    // Whether Hint or Solve is waiting for the solver.
    bool thinking() const;
    // Escape, enabled while the way home plays.
    QShortcut *stopKey() const { return m_stopKey; }

    // The commands.
    void showHint();
    void solve();
    // Drops the answer still to come: whatever changes the board makes it out of date.
    void stop();
    // Starts building the tables the board's grid needs.
    void prepare();

protected:
    // The board view's presses and keys.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Starts a search for the hint, or for the whole way home.
    void ask(bool wholeWay);
    void answered();
    void onHintFound(int cell);
    void onSolutionFound(const std::vector<int> &clicks);

    QMainWindow *m_window;
    Board *m_board;
    BoardView *m_view;
    GameSession *m_session;
    GameAudio *m_audio;
    SolverAssistant *m_solver;
    QShortcut *m_stopKey;
};
