#pragma once

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <utility>

// The answers still waiting for their dialog. A test's answer must never outlive the test: it
// holds references to the test's locals, and a later test's dialog would run it.
inline QList<QPointer<QTimer>> &pendingModalAnswers() {
    static QList<QPointer<QTimer>> pending;
    return pending;
}

// Drops every answer whose dialog never came; each test's clean-up calls it.
inline void cancelPendingModals() {
    for (const QPointer<QTimer> &timer : std::exchange(pendingModalAnswers(), {}))
        delete timer.data();
}

// The object names of dialogs that a fixture answers by itself, which whenModal passes over.
inline QStringList &autoAnsweredModals() {
    static QStringList names;
    return names;
}

// Runs act on the modal dialog as soon as it is shown, so a test can answer a dialog whose
// entry operation blocks until it closes. Gives up after maxTries (10 ms each), and is dropped
// at the end of the test at the latest.
inline void whenModal(std::function<void(QDialog *)> act, int maxTries = 500) {
    auto *timer = new QTimer;
    pendingModalAnswers().append(timer);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act, maxTries] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && autoAnsweredModals().contains(dialog->objectName()))
            dialog = nullptr; // another watcher answers it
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
        // A label of another window (a dialog the window owns) is measured with that window.
        if (label->isHidden() || label->text().isEmpty() || label->window() != window)
            continue;
        const QRect box(label->mapTo(window, QPoint(0, 0)), label->size());
        // A label that wraps its words needs only the height of its lines at its width.
        bool fits = (label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                       : label->width() >= label->sizeHint().width() &&
                                             label->height() >= label->sizeHint().height()) &&
                    window->rect().contains(box);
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

// The headers and cells of a list whose text does not fit their column, as "row/column: text"
// (the header's row is "header"). A cell may shorten its text when its tooltip shows it whole;
// the columns in mayShorten are not looked at.
inline QStringList clippedCells(QTreeView *view, const QList<int> &mayShorten = {}) {
    QStringList clipped;
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int column = 0; column < model->columnCount(root); ++column) {
        if (view->isColumnHidden(column) || mayShorten.contains(column))
            continue;
        if (view->header()->sectionSizeHint(column) > view->header()->sectionSize(column))
            clipped << QStringLiteral("header/%1: %2")
                           .arg(column)
                           .arg(model->headerData(column, Qt::Horizontal).toString());
        // The first column starts after the branch indicator, where there is one.
        const int room = view->columnWidth(column) -
                         (column == 0 && view->rootIsDecorated() ? view->indentation() : 0);
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, column, root);
            const QString text = index.data().toString();
            if (view->sizeHintForIndex(index).width() > room &&
                index.data(Qt::ToolTipRole).toString() != text)
                clipped << QStringLiteral("%1/%2: %3").arg(row).arg(column).arg(text);
        }
    }
    return clipped;
}
