/*
 * Shows a fixed-size modal box with a framed message, the play time and the move count of a solve,
 * and one OK button that closes it. The constructor places every widget at fixed coordinates and
 * fills the template texts through loadTexts. showResult then replaces the time and moves lines
 * with the result's values and runs the dialog.
 */
#include "SolvedDialog.h"

#include "DialogFont.h"
#include "Strings.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

SolvedDialog::SolvedDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SolvedDialog"));
    makeFixedDialog(this, QSize(237, 145));

    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("bevel"));
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->setGeometry(10, 8, 217, 81);

    m_solvedLabel = new QLabel(this);
    m_solvedLabel->setObjectName(QStringLiteral("solvedLabel"));
    m_solvedLabel->move(24, 24);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->move(24, 48);
    m_movesLabel = new QLabel(this);
    m_movesLabel->setObjectName(QStringLiteral("movesLabel"));
    m_movesLabel->move(24, 64);

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(81, 104, 75, 25);
    // Default, so Enter presses OK; its click goes to accept, which ends the exec started in
    // showResult.
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    loadTexts();
}

void SolvedDialog::loadTexts() {
    setWindowTitle(text(sSolvedTitle));
    m_solvedLabel->setText(text(sSolvedText));
    // Each label is only moved, with no layout to size it, so adjustSize after every text change
    // keeps long texts from being cut.
    m_solvedLabel->adjustSize();
    m_timeLabel->setText(text(sSolvedTime));
    m_timeLabel->adjustSize();
    m_movesLabel->setText(text(sSolvedMoves));
    m_movesLabel->adjustSize();
    m_okButton->setText(text(sSolvedOK));
}

void SolvedDialog::showResult(const ScoreRecord &result) {
    // This overwrites the template set by loadTexts; calling loadTexts again afterwards puts the
    // unfilled templates back.
    m_timeLabel->setText(clockText(sSolvedTime, result.hours, result.minutes, result.seconds));
    m_timeLabel->adjustSize();
    m_movesLabel->setText(text(sSolvedMoves).arg(result.moves));
    m_movesLabel->adjustSize();
    m_okButton->setFocus();
    exec();
}
