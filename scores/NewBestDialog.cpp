#include "NewBestDialog.h"

#include "DialogFont.h"
#include "FixedFieldValidator.h"
#include "FixedText.h"
#include "Strings.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NewBestDialog::NewBestDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NewBestDialog"));
    makeFixedDialog(this, QSize(259, 183));

    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("bevel"));
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->setGeometry(8, 8, 241, 121);

    m_kindLabel = new QLabel(this);
    m_kindLabel->setObjectName(QStringLiteral("kindLabel"));
    m_kindLabel->move(24, 24);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->move(24, 40);
    m_movesLabel = new QLabel(this);
    m_movesLabel->setObjectName(QStringLiteral("movesLabel"));
    m_movesLabel->move(24, 56);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->move(24, 80);

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setGeometry(24, 96, 209, 21);
    m_nameEdit->setMaxLength(maxNameLength);
    // Counted in the bytes the score file stores, not in characters: an accented letter may
    // take two of the 20.
    m_nameEdit->setValidator(new FixedFieldValidator(maxNameLength, m_nameEdit));

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(48, 144, 75, 25);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setGeometry(136, 144, 75, 25);

    setTabOrder(m_nameEdit, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    loadTexts();
}

void NewBestDialog::setLastName(const QString &name) {
    m_lastName = name.left(fittingLength(name, maxNameLength));
}

void NewBestDialog::loadTexts() {
    setWindowTitle(text(sNewBestTitle));
    m_nameLabel->setText(text(sNewBestEnterName));
    m_nameLabel->adjustSize();
    m_okButton->setText(text(sNewBestOK));
    m_cancelButton->setText(text(sNewBestCancel));
}

bool NewBestDialog::execute(BestKind kind, ScoreRecord &result) {
    switch (kind) {
    case BestKind::Both:
        m_kindLabel->setText(text(sNewBestKindBoth));
        break;
    case BestKind::Time:
        m_kindLabel->setText(text(sNewBestKindTime));
        break;
    case BestKind::Moves:
        m_kindLabel->setText(text(sNewBestKindMoves));
        break;
    case BestKind::None:
        m_kindLabel->clear();
        break;
    }
    m_kindLabel->adjustSize();
    m_timeLabel->setText(clockText(sNewBestTime, result.hours, result.minutes, result.seconds));
    m_timeLabel->adjustSize();
    m_movesLabel->setText(text(sNewBestMoves).arg(result.moves));
    m_movesLabel->adjustSize();

    m_nameEdit->setText(m_lastName);
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();

    const bool accepted = exec() == QDialog::Accepted;
    if (accepted) {
        const QString name = m_nameEdit->text();
        copyPadded(name, result.playerName, maxNameLength - 1);
        setLastName(name);
    }
    return accepted;
}
