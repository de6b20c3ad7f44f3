#pragma once

#include "Scores_u.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// Congratulates on a solve that beats no best; nothing is recorded.
class TfmFinish : public QDialog {
    Q_OBJECT
public:
    explicit TfmFinish(QWidget *Parent = nullptr);

    void LoadTexts();
    void ShowResult(const ScoreRecord &Result);

private:
    QFrame *Bevel1;
    QLabel *laFinish;
    QLabel *laTime;
    QLabel *laMoves;
    QPushButton *buOK;
};
