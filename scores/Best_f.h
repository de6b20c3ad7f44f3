#pragma once

#include "Scores_u.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Announces a new best and asks for the player's name.
class TfmBest : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 20;

    explicit TfmBest(QWidget *Parent = nullptr);

    void LoadTexts();
    // BestKind: 1 = better time, 2 = better moves, 3 = both. Returns 1 on OK, having written the
    // typed name into Result.PlayerName; 2 on Cancel, Result untouched.
    int Execute(int BestKind, ScoreRecord &Result);

    // The name accepted last in this run, proposed at the next new best.
    QString LastName;

private:
    QFrame *Bevel1;
    QLabel *laBest;
    QLabel *laTime;
    QLabel *laMoves;
    QLabel *laName;
    QLineEdit *edName;
    QPushButton *buOK;
    QPushButton *buCancel;
};
