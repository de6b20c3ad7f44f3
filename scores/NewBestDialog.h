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

    // The name proposed at the next new best: the name accepted last, or the one set, e.g. from
    // the settings at start. Always what the score file's name field stores.
    QString lastName() const { return m_lastName; }
    // Takes name cut to the bytes the name field holds, never inside a character, by the rule the
    // score file stores it with.
    void setLastName(const QString &name);

private:
    QString m_lastName;
    QFrame *m_bevel;
    QLabel *m_kindLabel;
    QLabel *m_timeLabel;
    QLabel *m_movesLabel;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
