#pragma once

#include "Scores_u.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;

// Lists the score table: best moves above, best times below, one line per row in each.
class TfmScores : public QDialog {
    Q_OBJECT
public:
    explicit TfmScores(QWidget *Parent = nullptr);

    void LoadTexts();
    // Rebuilds both lists from the table and shows the window modally.
    void ShowScores(const TScores &Scores);

private:
    void FillLists(const TScores &Scores);

    QWidget *paTop;
    QWidget *paTop1;
    QSplitter *Splitter1;
    QWidget *paTop2;
    QGroupBox *gbMoves;
    QGroupBox *gbTimes;
    QTreeWidget *lvMoves;
    QTreeWidget *lvTimes;
    QWidget *paBottom;
    QPushButton *buOK;
};
