#include "GameSession.h"

#include "Board.h"
#include "FixedText.h"

#include <QTimer>

#include <algorithm>

GameSession::GameSession(Board *board, QObject *parent) : QObject(parent), m_board(board) {
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName("clock");
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &GameSession::tick);
    m_clockTimer->start();

    m_replayTimer = new QTimer(this);
    connect(m_replayTimer, &QTimer::timeout, this, &GameSession::playDueReplayClicks);
}

void GameSession::setPuzzle(const QString &name, int columns, int rows) {
    m_key = PuzzleKey{};
    copyPadded(name, m_key.puzzleName, int(sizeof(m_key.puzzleName)) - 1);
    setGrid(columns, rows);
}

void GameSession::setGrid(int columns, int rows) {
    m_key.columns = std::uint16_t(columns);
    m_key.rows = std::uint16_t(rows);
}

void GameSession::setState(State state) {
    if (state != State::Replaying) {
        m_replayTimer->stop();
        m_replayClicks.clear();
        m_replayNext = 0;
    }
    m_state = state;
    emit stateChanged();
}

void GameSession::restartCounters() {
    m_moves = 0;
    m_seconds = 0;
}

// --- Input ---

void GameSession::click(Cell cell) {
    if (!m_board->isLoaded() || !m_board->hasPieceAt(cell))
        return;
    switch (m_state) {
    case State::Playing:
        if (m_board->slide(cell))
            countMove();
        break;
    case State::Paused: // a click on the cover plays on
        resume();
        break;
    case State::NoGame:
    case State::Solved:
        askScramble();
        break;
    case State::Replaying:
        break;
    }
}

void GameSession::pressKey(SlideKey key) {
    if (!m_board->isLoaded() || !m_board->hasPieceAt(m_board->position(m_board->blankHome())))
        return; // nothing placed yet
    if (m_state == State::NoGame || m_state == State::Solved) {
        askScramble(); // whichever key it is
        return;
    }
    if (m_state != State::Playing)
        return;
    const Cell target = m_board->rules().keyTarget(key);
    if (m_board->rules().contains(target))
        click(target);
}

bool GameSession::canUndo() const {
    return m_state == State::Playing && m_board->canUndo();
}

bool GameSession::undo() {
    if (!canUndo() || !m_board->undo())
        return false;
    countMove();
    return true;
}

bool GameSession::canRedo() const {
    return m_state == State::Playing && m_board->canRedo();
}

bool GameSession::redo() {
    if (!canRedo() || !m_board->redo())
        return false;
    countMove();
    return true;
}

void GameSession::pause() {
    if (m_state == State::Playing)
        setState(State::Paused);
}

// The clock waits for the next move, as after a deal: a game taken up again starts counting when
// the player plays, not while they look the board over.
void GameSession::resume() {
    if (m_state != State::Paused)
        return;
    m_clockWaiting = true;
    setState(State::Playing);
}

void GameSession::countMove() {
    // The count stops at what a record holds, so the status bar never shows more than is kept.
    if (m_moves < maxRecordedMoves)
        ++m_moves;
    m_clockWaiting = false;
    const bool whole = m_board->isSolved();
    if (whole) {
        m_state = State::Solved;
        m_solvedPending = true;
    }
    emit moved();
    emit countersChanged();
    if (!whole)
        return;
    emit stateChanged();
    // The win is announced from the event loop, never inside the click or key that made it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_solvedPending)
                return; // a new board came first
            m_solvedPending = false;
            emit solved();
        },
        Qt::QueuedConnection);
}

// One question at a time, and none while a win waits to be announced.
void GameSession::askScramble() {
    if (m_askPending || m_solvedPending)
        return;
    m_askPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_askPending = false;
            if (m_state == State::NoGame || m_state == State::Solved)
                emit scrambleAsked();
        },
        Qt::QueuedConnection);
}

// --- Commands that change the board ---

void GameSession::scramble() {
    if (!m_board->isLoaded())
        return;
    m_board->scramble();
    startGame();
}

void GameSession::newGame() {
    if (!m_board->isLoaded())
        return;
    m_board->reset();
    boardReplaced();
}

// The counters are told after the state, so whoever follows both sees the new game whole.
void GameSession::startGame() {
    m_solvedPending = false;
    m_clockWaiting = true;
    restartCounters();
    setState(State::Playing);
    emit countersChanged();
}

void GameSession::resumeGame(int moves, qint64 seconds) {
    m_solvedPending = false;
    m_clockWaiting = true;
    m_moves = std::clamp(moves, 0, maxRecordedMoves);
    m_seconds = std::max<qint64>(seconds, 0);
    setState(State::Playing);
    emit countersChanged();
}

void GameSession::boardReplaced() {
    m_solvedPending = false;
    restartCounters();
    setState(State::NoGame);
    emit countersChanged();
}

// --- The way home ---

int GameSession::replayInterval(std::size_t clicks) {
    constexpr int wholeWay = 10'000, slowest = 250;
    if (clicks == 0)
        return slowest;
    return int(std::clamp<std::size_t>(wholeWay / clicks, 1, slowest));
}

void GameSession::startReplay(const std::vector<int> &clicks) {
    if (m_state != State::Playing || clicks.empty())
        return;
    setState(State::Replaying);
    m_replayClicks = clicks;
    m_replayNext = 0;
    m_replayStep = m_fixedReplayInterval > 0 ? m_fixedReplayInterval
                                             : replayInterval(clicks.size());
    // A timer of a few milliseconds is not kept to the millisecond on a busy desktop: each tick
    // plays the clicks that are due by the clock, so a long way home still ends on time.
    m_replayClock.start();
    m_replayTimer->start(std::max(m_replayStep, 15));
}

void GameSession::stopReplay() {
    if (m_state == State::Replaying)
        setState(State::NoGame);
}

void GameSession::playDueReplayClicks() {
    // Click k is due k steps after the start; half a step of leeway for a tick a little early.
    const auto due = std::size_t((m_replayClock.elapsed() + m_replayStep / 2) / m_replayStep);
    while (m_state == State::Replaying && m_replayNext < std::min(due, m_replayClicks.size())) {
        const int columns = m_board->columns();
        const int cell = m_replayClicks[m_replayNext++];
        // The board's own rule: a click it refuses means the board is not the one solved, and
        // the way home stops there. None of these moves enters the undo history.
        if (!m_board->slide({cell % columns, cell / columns}, Board::History::Skip))
            stopReplay();
    }
    if (m_replayNext >= m_replayClicks.size())
        stopReplay();
}

// --- The clock and the counters ---

void GameSession::tick() {
    if (!isClockRunning() || (m_clockHeld && m_clockHeld()))
        return;
    ++m_seconds;
    emit countersChanged();
}

GameSession::Clock GameSession::clock() const {
    return {int((m_seconds / 3600) % 24), int((m_seconds / 60) % 60), int(m_seconds % 60)};
}

ScoreRecord GameSession::result(const QDateTime &when) const {
    ScoreRecord r{};
    const Clock c = clock();
    r.hours = std::uint16_t(c.hours);
    r.minutes = std::uint16_t(c.minutes);
    r.seconds = std::uint16_t(c.seconds);
    r.moves = std::uint16_t(m_moves);
    r.solvedAt = dayCount(when);
    return r;
}

BestKind GameSession::bestKind(const ScoreTable &table, const ScoreRecord &result) const {
    int kind = 0;
    if (table.beatsBestTime(m_key, result))
        kind += int(BestKind::Time);
    if (table.beatsBestMoves(m_key, result))
        kind += int(BestKind::Moves);
    return BestKind(kind);
}

double GameSession::dayCount(const QDateTime &when) {
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}
