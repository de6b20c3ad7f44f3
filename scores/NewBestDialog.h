#pragma once

#include "BestKind.h"
#include "ScoreTable.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSet>
#include <QSize>
#include <QString>

#include <chrono>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Announces a new best and asks for the player's name.
//
// It opens at once on the winning move, while a keyboard player may still be pressing or
// holding keys meant for the board. So while shown it takes no key held down before it opened
// (known by a first press that comes as a repeat, or a release with no press), and no key at all
// in its first keyGuardTime, Enter and Escape included.
class NewBestDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int maxNameLength = 20;
    static constexpr std::chrono::milliseconds keyGuardTime{400};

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

    // How long after showing keys are ignored: keyGuardTime unless a test changes it. Read at
    // each key, so a test can end the wait while the dialog is shown.
    void setKeyGuard(std::chrono::milliseconds guard) { m_keyGuard = guard; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr QSize designedSize{259, 183};
    static constexpr int designedBevelWidth = 241;
    static constexpr int designedEditWidth = 209;
    // The room kept between a text's end and the frame's inner edge.
    static constexpr int designedFrameGap = 8;

    bool takesKey(const QKeyEvent &key);
    void fitWidthTo(const QLabel *label);

    QString m_lastName;
    std::chrono::milliseconds m_keyGuard = keyGuardTime;
    QElapsedTimer m_shownFor;
    // The keys whose press this showing took: only their repeats and releases are the player's.
    QSet<quint64> m_keysTaken;
    QFrame *m_bevel;
    QLabel *m_kindLabel;
    QLabel *m_timeLabel;
    QLabel *m_movesLabel;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    int m_extraWidth = 0;
};
