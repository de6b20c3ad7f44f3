/*
 * Turns the game session's changes into spoken lines for a screen reader. The constructor wires
 * the session's signals to two handlers: each counter change passes the move count to the board's
 * announcer, and each state change goes to stateChanged. That handler compares the new state with
 * the one last seen to pick a line, and renews the board's accessible name when the puzzle's title
 * differs.
 */
#include "BoardNarration.h"

#include "BoardAccessibility.h"
#include "BoardView.h"
#include "FixedText.h"

#include <QFileInfo>

BoardNarration::BoardNarration(GameSession *session, BoardView *view, QObject *parent)
    : QObject(parent), m_session(session), m_view(view), m_announcer(BoardAnnouncer::of(view)),
      m_state(session->state()) {
    connect(m_session, &GameSession::stateChanged, this, &BoardNarration::stateChanged);
    connect(m_session, &GameSession::countersChanged, this,
            [this] { m_announcer->setMoves(m_session->moves()); });
    m_view->setAccessibleName(puzzleTitle(m_session->key()));
}

QString BoardNarration::puzzleTitle(const PuzzleKey &key) {
    const QString name = fieldText(key.puzzleName, int(sizeof(key.puzzleName)));
    // An empty name or the numeric marker reads as numbered tiles; any other name keeps only its
    // file part, so a path ending in pics/cat.png reads cat.png.
    if (name.isEmpty() || name == QLatin1String("#Numeric"))
        return tr("Numbered tiles");
    return QFileInfo(name).fileName();
}

void BoardNarration::stateChanged() {
    using State = GameSession::State;
    // The old state is kept because two lines depend on it: Paused to Playing says "Playing on",
    // and Replaying to NoGame tells whether the replay brought the board home.
    const State was = m_state;
    m_state = m_session->state();
    const QString title = puzzleTitle(m_session->key());
    if (m_view->accessibleName() != title)
        m_view->setAccessibleName(title);
    const Board *board = m_view->board();
    const bool home = board && board->isLoaded() && board->isSolved();
    QString event;
    switch (m_state) {
    case State::Playing:
        if (was == State::Paused)
            event = tr("Playing on");
        else if (m_session->moves() > 0)
            event = tr("Game taken up again");
        else
            event = tr("Scrambled, a new game");
        break;
    case State::Paused:
        event = tr("Paused, the board is hidden");
        break;
    case State::Solved:
        event = m_session->moves() == 1 ? tr("Solved in 1 move!")
                                        : tr("Solved in %1 moves!").arg(m_session->moves());
        break;
    case State::Replaying:
        event = tr("The computer plays the way home");
        break;
    case State::NoGame:
        if (was == State::Replaying)
            event = home ? tr("The computer has brought every piece home")
                         : tr("The computer's way home stopped");
        else if (home)
            event = tr("Every piece home, no game");
        break;
    }
    // The event stays empty when NoGame comes other than from a replay on an unsolved board.
    m_announcer->announce(event);
}
