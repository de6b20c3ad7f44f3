#include "SolverAssistant.h"

#include "Board.h"

#include <QTimer>

SolverAssistant::SolverAssistant(const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_cacheFolder(cacheFolder),
      m_solver(std::make_shared<Solver>(cacheFolder.toStdString())) {
    // One search at a time: a cancelled one gives its thread back within milliseconds.
    m_pool.setMaxThreadCount(1);
    m_replayTimer = new QTimer(this);
    m_replayTimer->setInterval(200);
    connect(m_replayTimer, &QTimer::timeout, this, &SolverAssistant::playNextClick);
}

SolverAssistant::~SolverAssistant() {
    cancel();
    m_pool.waitForDone();
}

void SolverAssistant::setCacheFolder(const QString &folder) {
    cancel();
    m_cacheFolder = folder;
    // A search still running keeps the old solver alive until it returns.
    m_solver = std::make_shared<Solver>(folder.toStdString());
}

void SolverAssistant::prepare(int columns, int rows) {
    m_solver->prepareInBackground(columns, rows);
}

SolverPosition SolverAssistant::positionOf(const Board &board) {
    SolverPosition position = SolverPosition::solved(board.columns(), board.rows());
    for (int home = 0; home < board.columns() * board.rows(); ++home) {
        const Cell at = board.position({home % board.columns(), home / board.columns()});
        if (!board.rules().contains(at))
            return {}; // a piece not placed yet: no position the solver takes
        position.pieceAt[std::size_t(at.y * board.columns() + at.x)] = home;
    }
    return position;
}

void SolverAssistant::start(const Board &board, Purpose purpose) {
    cancel();
    auto flag = std::make_shared<std::atomic<bool>>(false);
    m_cancel = flag;
    const SolverPosition position = positionOf(board);
    std::shared_ptr<Solver> solver = m_solver;
    m_pool.start([this, solver, flag, position, purpose] {
        std::vector<int> clicks;
        const auto steps = solver->solve(position, *flag);
        if (steps)
            clicks = Solver::toClicks(position, *steps);
        const bool found = steps && !clicks.empty();
        // The destructor waits for this thread, so the window outlives the queued call.
        QMetaObject::invokeMethod(
            this, [this, flag, purpose, clicks, found] { deliver(flag, purpose, clicks, found); },
            Qt::QueuedConnection);
    });
}

void SolverAssistant::cancel() {
    if (!m_cancel)
        return;
    m_cancel->store(true);
    m_cancel.reset();
}

void SolverAssistant::deliver(const std::shared_ptr<std::atomic<bool>> &flag, Purpose purpose,
                              const std::vector<int> &clicks, bool found) {
    if (flag != m_cancel || flag->load())
        return; // cancelled, or a newer search is awaited
    m_cancel.reset();
    if (!found)
        emit searchFailed();
    else if (purpose == Purpose::Hint)
        emit hintFound(clicks.front());
    else
        emit solutionFound(clicks);
}

void SolverAssistant::setReplayInterval(int milliseconds) {
    m_replayTimer->setInterval(milliseconds);
}

void SolverAssistant::replay(Board *board, const std::vector<int> &clicks) {
    stopReplay();
    m_replayBoard = board;
    m_replayClicks = clicks;
    m_replayNext = 0;
    m_replayTimer->start();
}

void SolverAssistant::stopReplay() {
    m_replayTimer->stop();
    m_replayBoard = nullptr;
    m_replayClicks.clear();
    m_replayNext = 0;
}

void SolverAssistant::playNextClick() {
    Board *board = m_replayBoard;
    if (!board || m_replayNext >= m_replayClicks.size()) {
        stopReplay();
        return;
    }
    const int cell = m_replayClicks[m_replayNext++];
    // The board's own rule: a click it refuses means the board is not the one solved, and the
    // replay stops there.
    const bool moved = board->click({cell % board->columns(), cell / board->columns()}) ==
                       Board::ClickResult::Moved;
    if (!moved || m_replayNext == m_replayClicks.size()) {
        stopReplay();
        emit replayFinished();
    }
}
