#pragma once

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Runs Act on the modal dialog as soon as it is shown, so a test can answer a dialog whose
// entry operation blocks until it closes. Gives up after a few seconds so that a dialog that
// never opens cannot leave a timer behind; MaxTries (10 ms each) shortens the wait for a dialog
// that may rightly never come.
inline void whenModal(std::function<void(QDialog *)> act, int maxTries = 500) {
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act, maxTries] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr && ++*tries < maxTries)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog != nullptr)
            act(dialog);
    });
    timer->start(10);
}

// Answers the new-best dialog with OK, under name when one is given, then closes the
// best-scores window that follows it.
inline void acceptNewBestThenCloseScores(const QString &name = QString()) {
    whenModal([name](QDialog *newBest) {
        if (!name.isNull())
            newBest->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
        newBest->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        whenModal([](QDialog *scores) { scores->close(); });
    });
}

// The ways a player can close a dialog.
enum class CloseBy { OkButton, CancelButton, Enter, Escape, CloseBox };
Q_DECLARE_METATYPE(CloseBy)

// Closes the dialog the way the player would: a button, a key on the focused control, or the
// window's close box.
inline void closeDialogBy(QDialog *dialog, CloseBy how) {
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
    switch (how) {
    case CloseBy::OkButton:
        dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        break;
    case CloseBy::CancelButton:
        dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        break;
    case CloseBy::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
    case CloseBy::Escape:
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
    case CloseBy::CloseBox:
        dialog->close();
        break;
    }
}

// Names of the visible labels whose text does not fit: narrower than the text, reaching out of
// the window, or starting inside a frame and reaching out of it.
inline QStringList clippedLabels(QWidget *window) {
    QStringList clipped;
    const auto frames = window->findChildren<QFrame *>();
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isHidden() || label->text().isEmpty())
            continue;
        const QRect box(label->mapTo(window, QPoint(0, 0)), label->size());
        bool fits = label->width() >= label->sizeHint().width() &&
                    label->height() >= label->sizeHint().height() && window->rect().contains(box);
        for (QFrame *frame : frames) {
            if (frame == label || qobject_cast<QLabel *>(frame) != nullptr ||
                !frame->objectName().startsWith(QLatin1String("bevel"), Qt::CaseInsensitive))
                continue;
            const QRect inside =
                frame->contentsRect().translated(frame->mapTo(window, QPoint(0, 0)));
            if (inside.contains(box.topLeft()) && !inside.contains(box))
                fits = false;
        }
        if (!fits)
            clipped << label->objectName() + QLatin1String(": ") + label->text();
    }
    return clipped;
}
