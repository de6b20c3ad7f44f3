#pragma once

#include "BestKind.h"
#include "ScoreTable.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Announces a new best and asks for the player's name.
class NewBestDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int maxNameLength = 20;

    explicit NewBestDialog(QWidget *parent = nullptr);

    void loadTexts();
    // Announces the kind of best and asks for a name. True on OK, having written the typed name
    // into result.playerName; false on Cancel, result untouched.
    bool execute(BestKind kind, ScoreRecord &result);

    // The name accepted last in this run, proposed at the next new best.
    QString m_lastName;

private:
    QFrame *m_bevel;
    QLabel *m_kindLabel;
    QLabel *m_timeLabel;
    QLabel *m_movesLabel;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
