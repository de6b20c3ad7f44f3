#include "SolverAssistant.h"

#include "Board.h"


SolverAssistant::SolverAssistant(const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_cacheFolder(cacheFolder),
      m_solver(std::make_shared<Solver>(cacheFolder.toStdString())) {
    // One search at a time: a cancelled one gives its thread back within milliseconds.
    m_pool.setMaxThreadCount(1);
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

namespace {

// The arrangement after a click on cell, which must share a row or a column with the blank.
void playClick(SolverPosition &position, int cell) {
    const int columns = position.columns;
    int blank = position.blankCell();
    const int step = cell / columns == blank / columns ? (cell > blank ? 1 : -1)
                                                       : (cell > blank ? columns : -columns);
    while (blank != cell) {
        std::swap(position.pieceAt[std::size_t(blank)],
                  position.pieceAt[std::size_t(blank + step)]);
        blank += step;
    }
}

} // namespace

std::vector<int> SolverAssistant::keptWayFrom(const SolverPosition &position) const {
    if (m_keptClicks.empty() || position.columns != m_keptStart.columns ||
        position.rows != m_keptStart.rows)
        return {};
    SolverPosition along = m_keptStart;
    for (std::size_t i = 0; i < m_keptClicks.size(); ++i) {
        if (along.pieceAt == position.pieceAt)
            return {m_keptClicks.begin() + std::ptrdiff_t(i), m_keptClicks.end()};
        playClick(along, m_keptClicks[i]);
    }
    return {};
}

void SolverAssistant::start(const Board &board, Purpose purpose) {
    cancel();
    auto flag = std::make_shared<std::atomic<bool>>(false);
    m_cancel = flag;
    m_searched = &board;
    const SolverPosition position = positionOf(board);
    const std::vector<int> kept = keptWayFrom(position);
    if (!kept.empty()) {
        // Answered as a search would be, after the caller has returned.
        QMetaObject::invokeMethod(
            this,
            [this, flag, purpose, position, kept] { deliver(flag, purpose, position, kept, true); },
            Qt::QueuedConnection);
        return;
    }
    std::shared_ptr<Solver> solver = m_solver;
    m_pool.start([this, solver, flag, position, purpose] {
        std::vector<int> clicks;
        // Nothing thrown may leave a pool task (that ends the program): a failure is no answer.
        try {
            const auto steps = solver->solve(position, *flag);
            if (steps)
                clicks = Solver::toClicks(position, *steps);
        } catch (...) {
            clicks.clear();
        }
        const bool found = !clicks.empty();
        // The destructor waits for this thread, so the window outlives the queued call.
        QMetaObject::invokeMethod(
            this,
            [this, flag, purpose, position, clicks, found] {
                deliver(flag, purpose, position, clicks, found);
            },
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
                              const SolverPosition &position, const std::vector<int> &clicks,
                              bool found) {
    if (flag != m_cancel || flag->load())
        return; // cancelled, or a newer search is awaited
    m_cancel.reset();
    if (positionOf(*m_searched).pieceAt != position.pieceAt) {
        emit searchDropped();
        return;
    }
    if (found) {
        m_keptStart = position;
        m_keptClicks = clicks;
    }
    if (!found)
        emit searchFailed();
    else if (purpose == Purpose::Hint)
        emit hintFound(clicks.front());
    else
        emit solutionFound(clicks);
}
