#pragma once

#include "Solver.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

class Board;

// The solver on the main window's behalf: each search runs on a worker thread and its answer
// comes back on the GUI thread as a signal (the game session plays a solution back). One search
// is awaited at a time: a newer one, or cancel(), drops the answer of the one before.
//
// The last way home found is kept: asked again from an arrangement along it (the player took
// the hints so far), the answer is the rest of that way, at once. So hints taken one after the
// other always lead home, along one solution.
class SolverAssistant : public QObject {
    Q_OBJECT
public:
    enum class Purpose { Hint, Solve };

    // cacheFolder keeps the solver's tables between runs; empty for none.
    explicit SolverAssistant(const QString &cacheFolder, QObject *parent = nullptr);
    // Cancels the search still running and waits for its thread.
    ~SolverAssistant() override;

    // A solver keeping its tables in folder; a search running is cancelled.
    void setCacheFolder(const QString &folder);
    QString cacheFolder() const { return m_cacheFolder; }
    // Starts building the tables a grid of this size needs; returns at once.
    void prepare(int columns, int rows);

    // The way home from the board's present arrangement, searched on a worker thread. The board
    // must outlive the search; an answer that no longer fits its arrangement is dropped.
    void start(const Board &board, Purpose purpose);
    // Stops the search at once; its answer is never delivered.
    void cancel();
    bool isSearching() const { return m_cancel != nullptr; }

    // The board's arrangement as the solver reads it.
    static SolverPosition positionOf(const Board &board);

signals:
    // The cell (row-major index) whose click starts the way home.
    void hintFound(int cell);
    // The clicks home, each a row-major cell index, first click first.
    void solutionFound(const std::vector<int> &clicks);
    // The search gave no way home (a board the solver does not take).
    void searchFailed();
    // The board changed while the search ran, by a way cancel() did not hear of: no answer.
    void searchDropped();

private:
    void deliver(const std::shared_ptr<std::atomic<bool>> &flag, Purpose purpose,
                 const SolverPosition &position, const std::vector<int> &clicks, bool found);
    // The rest of the kept way home from position; empty when position is not on it.
    std::vector<int> keptWayFrom(const SolverPosition &position) const;

    QString m_cacheFolder;
    std::shared_ptr<Solver> m_solver;            // shared with the searches still running on it
    std::shared_ptr<std::atomic<bool>> m_cancel; // the awaited search's flag; null when none
    const Board *m_searched = nullptr;           // the board of the awaited search
    SolverPosition m_keptStart;                  // where the kept way home starts
    std::vector<int> m_keptClicks;
    QThreadPool m_pool;
};
