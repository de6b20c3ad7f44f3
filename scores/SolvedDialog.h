#pragma once

#include "ScoreTable.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// Congratulates on a solve that beats no best; nothing is recorded.
class SolvedDialog : public QDialog {
    Q_OBJECT
public:
    explicit SolvedDialog(QWidget *parent = nullptr);

    void loadTexts();
    void showResult(const ScoreRecord &result);

private:
    QFrame *m_bevel;
    QLabel *m_solvedLabel;
    QLabel *m_timeLabel;
    QLabel *m_movesLabel;
    QPushButton *m_okButton;
};
