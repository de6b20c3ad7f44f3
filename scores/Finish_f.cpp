/*
 * Congratulates the player on a solve in a fixed-size modal dialog with a single OK button.
 * LoadTexts sets the captions, then ShowResult replaces the time and moves labels with the solve's
 * own figures and runs exec.
 */
#include "Finish_f.h"

#include "DialogFont.h"
#include "Puzzle_c.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TfmFinish::TfmFinish(QWidget *Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("fmFinish"));
    MakeFixedDialog(this, QSize(237, 145));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(10, 8, 217, 81);

    laFinish = new QLabel(this);
    laFinish->setObjectName(QStringLiteral("laFinish"));
    laFinish->move(24, 24);
    laTime = new QLabel(this);
    laTime->setObjectName(QStringLiteral("laTime"));
    laTime->move(24, 48);
    laMoves = new QLabel(this);
    laMoves->setObjectName(QStringLiteral("laMoves"));
    laMoves->move(24, 64);

    buOK = new QPushButton(this);
    buOK->setObjectName(QStringLiteral("buOK"));
    buOK->setGeometry(81, 104, 75, 25);
    buOK->setDefault(true);
    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);

    LoadTexts();
}

void TfmFinish::LoadTexts() {
    setWindowTitle(LoadStr(sFinishCaption));
    laFinish->setText(LoadStr(sFinishSolved));
    laFinish->adjustSize();
    // These texts are replaced by ShowResult, which formats the same strings with the result's
    // figures.
    laTime->setText(LoadStr(sFinishTime));
    laTime->adjustSize();
    laMoves->setText(LoadStr(sFinishMoves));
    laMoves->adjustSize();
    buOK->setText(LoadStr(sFinishOK));
}

// Each label is resized after its text changes, because it was placed with move only.
void TfmFinish::ShowResult(const ScoreRecord &Result) {
    laTime->setText(
        FormatStr(sFinishTime, int(Result.Hours), int(Result.Minutes), int(Result.Seconds)));
    laTime->adjustSize();
    laMoves->setText(FormatStr(sFinishMoves, int(Result.Moves)));
    laMoves->adjustSize();
    buOK->setFocus();
    exec();
}
