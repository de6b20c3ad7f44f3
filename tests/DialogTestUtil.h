#pragma once

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// Runs Act on the modal dialog as soon as it is shown, so a test can answer a dialog whose
// entry operation blocks until it closes. Gives up after a few seconds so that a dialog that
// never opens cannot leave a timer behind; MaxTries (10 ms each) shortens the wait for a dialog
// that may rightly never come.
inline void WhenModal(std::function<void(QDialog *)> Act, int MaxTries = 500) {
    auto *Timer = new QTimer;
    auto Tries = std::make_shared<int>(0);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Tries, Act, MaxTries] {
        auto *Dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (Dialog == nullptr && ++*Tries < MaxTries)
            return;
        Timer->stop();
        Timer->deleteLater();
        if (Dialog != nullptr)
            Act(Dialog);
    });
    Timer->start(10);
}

// The ways a player can close a dialog.
enum class TCloseBy { OkButton, CancelButton, Enter, Escape, CloseBox };
Q_DECLARE_METATYPE(TCloseBy)

// Closes the dialog the way the player would: a button, a key on the focused control, or the
// window's close box.
inline void CloseDialogBy(QDialog *Dialog, TCloseBy How) {
    QWidget *Focus = QApplication::focusWidget() ? QApplication::focusWidget() : Dialog;
    switch (How) {
    case TCloseBy::OkButton:
        Dialog->findChild<QPushButton *>(QStringLiteral("buOK"))->click();
        break;
    case TCloseBy::CancelButton:
        Dialog->findChild<QPushButton *>(QStringLiteral("buCancel"))->click();
        break;
    case TCloseBy::Enter:
        QTest::keyClick(Focus, Qt::Key_Return);
        break;
    case TCloseBy::Escape:
        QTest::keyClick(Focus, Qt::Key_Escape);
        break;
    case TCloseBy::CloseBox:
        Dialog->close();
        break;
    }
}

// Names of the visible labels whose text does not fit: narrower than the text, reaching out of
// the window, or starting inside a frame and reaching out of it.
inline QStringList ClippedLabels(QWidget *Window) {
    QStringList Clipped;
    const auto Frames = Window->findChildren<QFrame *>();
    for (QLabel *Label : Window->findChildren<QLabel *>()) {
        if (Label->isHidden() || Label->text().isEmpty())
            continue;
        const QRect Box(Label->mapTo(Window, QPoint(0, 0)), Label->size());
        bool Fits = Label->width() >= Label->sizeHint().width() &&
                    Label->height() >= Label->sizeHint().height() && Window->rect().contains(Box);
        for (QFrame *Frame : Frames) {
            if (Frame == Label || qobject_cast<QLabel *>(Frame) != nullptr ||
                !Frame->objectName().startsWith(QLatin1String("Bevel")))
                continue;
            const QRect Inside =
                Frame->contentsRect().translated(Frame->mapTo(Window, QPoint(0, 0)));
            if (Inside.contains(Box.topLeft()) && !Inside.contains(Box))
                Fits = false;
        }
        if (!Fits)
            Clipped << Label->objectName() + QLatin1String(": ") + Label->text();
    }
    return Clipped;
}
