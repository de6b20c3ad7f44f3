#include "SolverCommands.h"

#include "Board.h"
#include "BoardAccessibility.h"
#include "BoardView.h"
#include "GameAudio.h"
#include "GameSession.h"
#include "SolverAssistant.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>

SolverCommands::SolverCommands(QMainWindow *window, Board *board, BoardView *view,
                               GameSession *session, GameAudio *audio, const QString &cacheFolder)
    : QObject(window), m_window(window), m_board(board), m_view(view), m_session(session),
      m_audio(audio) {
    m_solver = new SolverAssistant(cacheFolder, this);
    connect(m_solver, &SolverAssistant::hintFound, this, &SolverCommands::onHintFound);
    connect(m_solver, &SolverAssistant::solutionFound, this, &SolverCommands::onSolutionFound);
    connect(m_solver, &SolverAssistant::searchFailed, this, [this] {
        answered();
        m_audio->beep(Beep::Error);
    });
    connect(m_solver, &SolverAssistant::searchDropped, this, &SolverCommands::answered);

    // Escape stops the way home while it plays, as the Solve command does then.
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    m_stopKey->setObjectName("stopSolvingKey");
    m_stopKey->setEnabled(false);
    connect(m_stopKey, &QShortcut::activated, m_session, &GameSession::stopReplay);

    m_view->installEventFilter(this);
}

bool SolverCommands::thinking() const {
    return m_solver->isSearching();
}

void SolverCommands::prepare() {
    m_solver->prepare(m_board->columns(), m_board->rows());
}

void SolverCommands::ask(bool wholeWay) {
    m_solver->start(*m_board,
                    wholeWay ? SolverAssistant::Purpose::Solve : SolverAssistant::Purpose::Hint);
    m_window->statusBar()->showMessage(text(sThinking));
}

void SolverCommands::stop() {
    if (m_solver->isSearching()) {
        m_solver->cancel();
        answered();
    }
}

void SolverCommands::answered() {
    QStatusBar *bar = m_window->statusBar();
    if (bar->currentMessage() == text(sThinking))
        bar->clearMessage();
}

// The hint is the first click of the way home: it lights that piece and changes nothing else,
// neither the moves nor the clock.
void SolverCommands::showHint() {
    if (m_session->isPlaying())
        ask(false);
}

void SolverCommands::onHintFound(int cell) {
    answered();
    if (!m_session->isPlaying())
        return;
    const Cell lit{cell % m_board->columns(), cell / m_board->columns()};
    m_view->glowCell(lit);
    // A player who cannot see the glow hears which piece it lights.
    if (BoardAnnouncer *announcer = BoardAnnouncer::of(m_view))
        announcer->announce(
            tr("Hint: move %1").arg(BoardAnnouncer::cellName(*m_board, lit)));
}

// While the way home plays, the same command stops it.
void SolverCommands::solve() {
    if (m_session->isReplaying()) {
        m_session->stopReplay();
        return;
    }
    if (!m_session->isPlaying())
        return;
    m_audio->beep(Beep::Question);
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text(sAskSolve),
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setObjectName("askSolve");
    box.setTextFormat(Qt::PlainText);
    if (box.exec() != QMessageBox::Yes || !m_session->isPlaying())
        return;
    ask(true);
}

// The game ends here without a score: the clock stops, and the moves of the way home are the
// computer's, never counted and never taken back.
void SolverCommands::onSolutionFound(const std::vector<int> &clicks) {
    answered();
    m_session->startReplay(clicks);
}

// The player's own click or key on the board, moving or not, drops the answer still to come.
bool SolverCommands::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
         event->type() == QEvent::MouseButtonDblClick))
        stop();
    return QObject::eventFilter(watched, event);
}
