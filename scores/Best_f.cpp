/*
 * Announces a new best and asks for the player's name in a fixed-size modal dialog. The
 * constructor lays out the widgets at fixed positions, and LoadTexts sets the static captions.
 * Execute fills in the kind of best and the result, proposes LastName, and runs the dialog. On OK
 * it writes the typed name into the record's fixed field and remembers it for the next new best.
 */
#include "Best_f.h"

#include "Common_u.h"
#include "DialogFont.h"
#include "Puzzle_c.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmBest::TfmBest(QWidget *Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("fmBest"));
    MakeFixedDialog(this, QSize(259, 183));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 241, 121);

    laBest = new QLabel(this);
    laBest->setObjectName(QStringLiteral("laBest"));
    laBest->move(24, 24);
    laTime = new QLabel(this);
    laTime->setObjectName(QStringLiteral("laTime"));
    laTime->move(24, 40);
    laMoves = new QLabel(this);
    laMoves->setObjectName(QStringLiteral("laMoves"));
    laMoves->move(24, 56);
    laName = new QLabel(this);
    laName->setObjectName(QStringLiteral("laName"));
    laName->move(24, 80);

    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setGeometry(24, 96, 209, 21);
    // Limits the box to 20 characters. The store below counts bytes, so it may keep fewer.
    edName->setMaxLength(MaxNameLength);

    buOK = new QPushButton(this);
    buOK->setObjectName(QStringLiteral("buOK"));
    buOK->setGeometry(48, 144, 75, 25);
    buOK->setDefault(true);
    buCancel = new QPushButton(this);
    buCancel->setObjectName(QStringLiteral("buCancel"));
    buCancel->setGeometry(136, 144, 75, 25);

    setTabOrder(edName, buOK);
    setTabOrder(buOK, buCancel);
    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);

    LoadTexts();
    // Left empty here, so the name box starts empty at the first new best of a run.
    LastName.clear();
}

void TfmBest::LoadTexts() {
    setWindowTitle(LoadStr(sBestCaption));
    laName->setText(LoadStr(sBestEnterName));
    laName->adjustSize();
    buOK->setText(LoadStr(sBestOK));
    buCancel->setText(LoadStr(sBestCancel));
}

int TfmBest::Execute(int BestKind, ScoreRecord &Result) {
    // Only 3, 1 and 2 have texts; any other value leaves the kind label empty.
    switch (BestKind) {
    case 3:
        laBest->setText(LoadStr(sBestKindBoth));
        break;
    case 1:
        laBest->setText(LoadStr(sBestKindTime));
        break;
    case 2:
        laBest->setText(LoadStr(sBestKindMoves));
        break;
    default:
        laBest->clear();
        break;
    }
    // The labels are placed with move only, so each one is resized to its new text after it is
    // set.
    laBest->adjustSize();
    laTime->setText(
        FormatStr(sBestTime, int(Result.Hours), int(Result.Minutes), int(Result.Seconds)));
    laTime->adjustSize();
    laMoves->setText(FormatStr(sBestMoves, int(Result.Moves)));
    laMoves->adjustSize();

    edName->setText(LastName);
    // The proposed name is selected, so typing replaces it.
    edName->selectAll();
    edName->setFocus();

    // OK gives 1. Any other close, whether Cancel, Escape or the window's close button, gives 2
    // and leaves Result as it was.
    const int ModalResult = exec() == QDialog::Accepted ? 1 : 2;
    if (ModalResult == 1) {
        const QString Name = edName->text();
        // A last index of 19 writes bytes 0 to 19, which is 20 bytes. The name is cut at a
        // character boundary when longer and padded with the fill when shorter.
        CopyPadded(Name, Result.PlayerName, MaxNameLength - 1);
        LastName = Name;
    }
    return ModalResult;
}
