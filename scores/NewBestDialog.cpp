#include "NewBestDialog.h"

#include "DialogFont.h"
#include "FixedFieldValidator.h"
#include "FixedText.h"
#include "Strings.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The dialog as designed is wide enough for the English texts. A longer one (a translation)
// widens the dialog, its frame and its name field by what it lacks, the buttons staying centred.
void NewBestDialog::fitWidthTo(const QLabel *label) {
    const int lacking = label->geometry().right() + designedFrameGap - m_bevel->geometry().right();
    const int extra = std::max(0, m_extraWidth + lacking);
    if (extra == m_extraWidth)
        return;
    const int shift = (extra - m_extraWidth) / 2;
    m_extraWidth = extra;
    setFixedSize(designedSize + QSize(extra, 0));
    m_bevel->resize(designedBevelWidth + extra, m_bevel->height());
    m_nameEdit->resize(designedEditWidth + extra, m_nameEdit->height());
    m_okButton->move(m_okButton->pos() + QPoint(shift, 0));
    m_cancelButton->move(m_cancelButton->pos() + QPoint(shift, 0));
}

NewBestDialog::NewBestDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NewBestDialog"));
    makeFixedDialog(this, designedSize);

    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("bevel"));
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->setGeometry(8, 8, designedBevelWidth, 121);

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
    m_nameEdit->setGeometry(24, 96, designedEditWidth, 21);
    m_nameEdit->setMaxLength(maxNameLength);
    // Counted in the bytes the score file stores, not in characters: an accented letter may
    // take two of the 20.
    m_nameEdit->setValidator(new FixedFieldValidator(maxNameLength, m_nameEdit));
    m_nameLabel->setBuddy(m_nameEdit); // the box's name for a screen reader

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
    fitWidthTo(m_nameLabel);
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
    fitWidthTo(m_kindLabel);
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

void NewBestDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_shownFor.start();
    m_keysTaken.clear();
    // On the application, so a key reaches the filter whichever control has the focus, and
    // before a shortcut such as a button's Alt+letter is looked for.
    qApp->installEventFilter(this);
}

void NewBestDialog::hideEvent(QHideEvent *event) {
    if (!event->spontaneous())
        qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

namespace {

// A key by its scan code where the platform gives one, so its repeats and release match its press
// when Shift changes its key code in between; else by its key code.
quint64 keyIdentity(const QKeyEvent &key) {
    return key.nativeScanCode() != 0 ? (quint64(1) << 32) | key.nativeScanCode()
                                     : quint64(uint(key.key()));
}

} // namespace

bool NewBestDialog::takesKey(const QKeyEvent &key) {
    const quint64 id = keyIdentity(key);
    if (m_keysTaken.contains(id))
        return true;
    // A key held since before the dialog opened arrives first as a repeat, or as its release.
    if (key.type() == QEvent::KeyRelease || key.isAutoRepeat())
        return false;
    if (!m_shownFor.isValid() || m_shownFor.elapsed() < m_keyGuard.count())
        return false;
    // A shortcut override comes before its key press, which is the one remembered.
    if (key.type() == QEvent::KeyPress)
        m_keysTaken.insert(id);
    return true;
}

bool NewBestDialog::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QDialog::eventFilter(watched, event);
    // The filter sees every object's events; only the keys sent to this dialog are its business.
    // A key passed up from a control to the dialog comes by again: by then its press is known.
    if (!watched->isWidgetType() ||
        (watched != this && !isAncestorOf(static_cast<QWidget *>(watched))))
        return QDialog::eventFilter(watched, event);
    if (takesKey(*static_cast<QKeyEvent *>(event)))
        return QDialog::eventFilter(watched, event);
    // Accepted and kept: an accepted override also stops a shortcut from firing.
    event->accept();
    return true;
}
