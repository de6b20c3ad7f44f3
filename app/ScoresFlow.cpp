#include "ScoresFlow.h"

#include "BestScoresWindow.h"
#include "GameAudio.h"
#include "GameSession.h"
#include "NewBestDialog.h"
#include "SolvedDialog.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

ScoresFlow::ScoresFlow(QWidget *window, const QString &scoreFile, const GameSession *session,
                       GameAudio *audio, const ScoreWindows &windows)
    : QObject(window), m_window(window), m_session(session), m_audio(audio), m_windows(windows),
      m_scores(scoreFile) {
    m_scores.load();
}

void ScoresFlow::finishSolvedGame() {
    m_audio->playClap();
    m_lastResult = m_session->result(QDateTime::currentDateTime());
    const BestKind kind = m_session->bestKind(m_scores, m_lastResult);
    if (kind == BestKind::None) {
        m_windows.solved->showResult(m_lastResult);
        return;
    }
    if (m_windows.newBest->execute(kind, m_lastResult)) {
        if (!m_scores.addScore(m_session->key(), m_lastResult))
            tellScoreNotSaved();
        m_windows.bestScores->showScores(m_scores);
    }
}

// Once a run: the score file stays as it was, and every later best of this run would only fail
// the same way.
void ScoresFlow::tellScoreNotSaved() {
    if (m_scoreNotSavedTold)
        return;
    m_scoreNotSavedTold = true;
    m_audio->beep(Beep::Error);
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    text(sScoreNotSaved).arg(m_scores.saveError()), QMessageBox::Ok, m_window);
    box.setObjectName("scoreNotSaved");
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ScoresFlow::showBestScores() {
    m_windows.bestScores->showScores(m_scores);
}
