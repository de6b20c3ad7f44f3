#include "GameSession.h"

#include "FixedText.h"

void GameSession::setPuzzle(const QString &name, int columns, int rows) {
    m_key = PuzzleKey{};
    copyPadded(name, m_key.puzzleName, int(sizeof(m_key.puzzleName)) - 1);
    setGrid(columns, rows);
}

void GameSession::setGrid(int columns, int rows) {
    m_key.columns = std::uint16_t(columns);
    m_key.rows = std::uint16_t(rows);
}

void GameSession::restart() {
    m_timed = false;
    m_moves = 0;
    m_seconds = 0;
}

void GameSession::recordMove() {
    m_timed = true;
    ++m_moves;
}

void GameSession::tick() {
    if (m_timed)
        ++m_seconds;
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
