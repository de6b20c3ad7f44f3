#pragma once

#include "ScoreTable.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;

// Lists the score table: best moves above, best times below, one line per row in each.
class BestScoresWindow : public QDialog {
    Q_OBJECT
public:
    explicit BestScoresWindow(QWidget *parent = nullptr);

    void loadTexts();
    // Rebuilds both lists from the table and shows the window modally.
    void showScores(const ScoreTable &scores);

private:
    void fillLists(const ScoreTable &scores);

    QWidget *m_topPanel;
    QWidget *m_movesPanel;
    QSplitter *m_splitter;
    QWidget *m_timesPanel;
    QGroupBox *m_movesGroup;
    QGroupBox *m_timesGroup;
    QTreeWidget *m_movesList;
    QTreeWidget *m_timesList;
    QWidget *m_bottomPanel;
    QPushButton *m_okButton;
};
