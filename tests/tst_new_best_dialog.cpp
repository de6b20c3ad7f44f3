#include "DialogTestUtil.h"
#include "NewBestDialog.h"
#include "ScoreTestUtil.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace std::chrono_literals;

namespace {

// The dialog taking keys from the moment it shows, for the tests of what typing does.
class TypingDialog : public NewBestDialog {
public:
    TypingDialog() { setKeyGuard(0ms); }
};

// One event of a keyboard. A repeat comes as X11 sends it: a release and a press, both marked as
// auto-repeat. GuardEnds is no key: the dialog's first moments are over from there on.
struct KeyStep {
    enum Kind { Press, Repeat, Release, GuardEnds } kind;
    int key = 0;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using KeySteps = QList<KeyStep>;

KeyStep press(char letter) {
    return {KeyStep::Press, QChar(letter).toUpper().unicode(), QString(QChar(letter))};
}
KeyStep repeat(char letter) {
    return {KeyStep::Repeat, QChar(letter).toUpper().unicode(), QString(QChar(letter))};
}
KeyStep release(char letter) {
    return {KeyStep::Release, QChar(letter).toUpper().unicode(), QString(QChar(letter))};
}
KeyStep press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {KeyStep::Press, key, QString(), modifiers};
}
KeyStep repeat(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {KeyStep::Repeat, key, QString(), modifiers};
}
KeyStep release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {KeyStep::Release, key, QString(), modifiers};
}
KeyStep guardEnds() {
    return {KeyStep::GuardEnds, 0, QString()};
}

// Sends the step to the control with the focus, shortcut look-up included, as the keyboard would.
void send(NewBestDialog &dialog, const KeyStep &step) {
    QWidget *to = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    switch (step.kind) {
    case KeyStep::Press:
        QTest::simulateEvent(to, true, step.key, step.modifiers, step.text, false);
        break;
    case KeyStep::Repeat:
        QTest::simulateEvent(to, false, step.key, step.modifiers, step.text, true);
        QTest::simulateEvent(to, true, step.key, step.modifiers, step.text, true);
        break;
    case KeyStep::Release:
        QTest::simulateEvent(to, false, step.key, step.modifiers, step.text, false);
        break;
    case KeyStep::GuardEnds:
        dialog.setKeyGuard(0ms);
        break;
    }
}

// The key events that get through to a control: "+W" a press, "-W" a release, "*" after either
// when it is a repeat.
class KeyLog : public QObject {
public:
    explicit KeyLog(QWidget *control) { control->installEventFilter(this); }
    QStringList keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keys << QLatin1String(event->type() == QEvent::KeyPress ? "+" : "-") +
                        QKeySequence(key->key()).toString() +
                        QLatin1String(key->isAutoRepeat() ? "*" : "");
        }
        return false;
    }
};

// How a showing of the dialog ended.
enum class Ends { Open, Accepted, Cancelled };

bool anyButtonDown(QWidget *dialog) {
    const auto buttons = dialog->findChildren<QPushButton *>();
    return std::any_of(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->isDown(); });
}

QLineEdit *nameBox(QWidget *dialog) {
    return dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
}

QString labelText(QWidget *dialog, const char *name) {
    return dialog->findChild<QLabel *>(QLatin1String(name))->text();
}

QByteArray nameBytes(const ScoreRecord &record) {
    return QByteArray(record.playerName, sizeof(record.playerName));
}

// Types text key by key, letters outside ASCII included, as a keyboard would.
void typeInto(QWidget *box, const QString &text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types Name into the box, replacing what it proposes, and confirms with the OK button.
void typeAndConfirm(const QString &name) {
    whenModal([name](QDialog *d) {
        nameBox(d)->selectAll();
        QTest::keyClick(nameBox(d), Qt::Key_Delete);
        typeInto(nameBox(d), name);
        d->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
}

} // namespace

Q_DECLARE_METATYPE(KeySteps)
Q_DECLARE_METATYPE(Ends)

class TestNewBestDialog : public QObject {
    Q_OBJECT
private slots:
    void headlineTimeAndMoves_data();
    void headlineTimeAndMoves();
    void okStoresPaddedName_data();
    void okStoresPaddedName();
    void pastedNameMustFitTheField_data();
    void pastedNameMustFitTheField();
    void enterInNameBoxConfirms();
    void acceptedNameIsProposedNextTime();
    void cancelRecordsNothing_data();
    void cancelRecordsNothing();
    void lastNameIsCutToTheField_data();
    void lastNameIsCutToTheField();
    void keysTheDialogTakes_data();
    void keysTheDialogTakes();
    void keysTakenAreForgottenOnClosing();
    void firstMomentsPassOnTheirOwn();
};

void TestNewBestDialog::headlineTimeAndMoves_data() {
    QTest::addColumn<BestKind>("kind");
    QTest::addColumn<QString>("headline");
    QTest::newRow("time") << BestKind::Time << "You have the better time";
    QTest::newRow("moves") << BestKind::Moves << "You have the better moves";
    QTest::newRow("both") << BestKind::Both << "You have the betters time and moves";
}

void TestNewBestDialog::headlineTimeAndMoves() {
    QFETCH(BestKind, kind);
    QFETCH(QString, headline);
    NewBestDialog dialog;
    // A dialog reused after another kind must not keep the old headline.
    ScoreRecord previous = makeResult(QString(20, 'x'), 1, 0, 0, 1, 46000.5);
    whenModal([](QDialog *d) { d->reject(); });
    dialog.execute(kind == BestKind::Both ? BestKind::Time : BestKind::Both, previous);

    ScoreRecord record = makeResult(QString(20, 'x'), 152, 0, 4, 7, 46000.5);
    QString shown[4];
    QStringList clipped;
    whenModal([&](QDialog *d) {
        shown[0] = labelText(d, "kindLabel");
        shown[1] = labelText(d, "timeLabel");
        shown[2] = labelText(d, "movesLabel");
        shown[3] = labelText(d, "nameLabel");
        clipped = clippedLabels(d);
        d->reject();
    });
    dialog.execute(kind, record);
    QCOMPARE(shown[0], headline);
    QCOMPARE(shown[1], QStringLiteral("Time: 00:04:07"));
    QCOMPARE(shown[2], QStringLiteral("Moves: 152"));
    QCOMPARE(shown[3], QStringLiteral("Please enter your name"));
    QCOMPARE(clipped, QStringList());
}

void TestNewBestDialog::okStoresPaddedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("abc") << "abc"
                         << "abc" << QByteArray("abc") + QByteArray(17, '\0');
    QTest::newRow("empty") << ""
                           << "" << QByteArray(20, '\0');
    QTest::newRow("20 characters, no NUL")
        << "abcdefghijklmnopqrst"
        << "abcdefghijklmnopqrst" << QByteArray("abcdefghijklmnopqrst");
    QTest::newRow("typing stops at 20")
        << "abcdefghijklmnopqrstuvwxyz"
        << "abcdefghijklmnopqrst" << QByteArray("abcdefghijklmnopqrst");
    // The field holds 20 bytes of the local 8-bit encoding (UTF-8 under Qt 6 on Unix, whatever
    // the locale): an accented letter takes two of them.
    const QString accented = QStringLiteral("a") + QString(19, QChar(0xe9));
    QTest::newRow("a and 19 accented letters stop at the last that fits")
        << accented << accented.left(10) << accented.left(10).toUtf8() + QByteArray(1, '\0');
    QTest::newRow("a refused letter leaves room for a shorter one")
        << QString(19, 'x') + QChar(0xe9) + 'y' << QString(19, 'x') + 'y'
        << QByteArray(19, 'x') + 'y';
    QTest::newRow("three-byte letters") << QString(8, QChar(0x20ac)) << QString(6, QChar(0x20ac))
                                        << QString(6, QChar(0x20ac)).toUtf8() + QByteArray(2, '\0');
}

void TestNewBestDialog::okStoresPaddedName() {
    QFETCH(QString, typed);
    QFETCH(QString, accepted);
    QFETCH(QByteArray, stored);
    TypingDialog dialog;
    ScoreRecord record = makeResult(QString(20, 'x'), 152, 0, 4, 7, 46000.5);
    ScoreRecord expected = record;
    std::memcpy(expected.playerName, stored.constData(), sizeof(expected.playerName));

    typeAndConfirm(typed);
    QVERIFY(dialog.execute(BestKind::Moves, record));
    QCOMPARE(nameBytes(record), stored);
    QCOMPARE(dialog.lastName(), accepted);
    // Only the name changes: moves, time and date stay as the game filled them.
    QVERIFY(std::memcmp(&record, &expected, sizeof(record)) == 0);
}

// A name pasted in whole that the field cannot hold is refused, never cut later.
void TestNewBestDialog::pastedNameMustFitTheField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("accepted");
    const QString smiley = QString::fromUtf8("\xf0\x9f\x98\x80"); // four bytes
    QTest::newRow("four-byte letter fits the last four bytes")
        << QString(16, 'x') << smiley << QString(16, 'x') + smiley;
    QTest::newRow("four-byte letter with three bytes left")
        << QString(17, 'x') << smiley << QString(17, 'x');
    QTest::newRow("accented paste too long")
        << QStringLiteral("ab") << QString(10, QChar(0xe9)) << QStringLiteral("ab");
}

void TestNewBestDialog::pastedNameMustFitTheField() {
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, accepted);
    TypingDialog dialog;
    ScoreRecord record = makeResult(QString(20, 'x'), 40, 0, 0, 9, 46000.5);
    whenModal([&](QDialog *d) {
        typeInto(nameBox(d), typed);
        nameBox(d)->insert(pasted);
        d->accept();
    });
    QVERIFY(dialog.execute(BestKind::Both, record));
    QCOMPARE(dialog.lastName(), accepted);
    QCOMPARE(nameBytes(record), accepted.toUtf8().leftJustified(20, '\0'));
}

void TestNewBestDialog::enterInNameBoxConfirms() {
    TypingDialog dialog;
    ScoreRecord record = makeResult(QString(20, 'x'), 40, 0, 0, 9, 46000.5);
    whenModal([](QDialog *d) {
        QTest::keyClicks(nameBox(d), QStringLiteral("Zoe"));
        QTest::keyClick(nameBox(d), Qt::Key_Return);
    });
    QVERIFY(dialog.execute(BestKind::Both, record));
    QCOMPARE(nameBytes(record), QByteArray("Zoe") + QByteArray(17, '\0'));
}

void TestNewBestDialog::acceptedNameIsProposedNextTime() {
    TypingDialog dialog;
    ScoreRecord record = makeResult(QString(20, 'x'), 152, 0, 4, 7, 46000.5);
    QString proposed = QStringLiteral("not asked");
    whenModal([&](QDialog *d) {
        proposed = nameBox(d)->text();
        d->reject();
    });
    dialog.execute(BestKind::Time, record);
    QCOMPARE(proposed, QString());

    typeAndConfirm(QStringLiteral("abc"));
    QVERIFY(dialog.execute(BestKind::Time, record));

    ScoreRecord next = makeResult(QString(20, 'x'), 100, 0, 3, 0, 46000.5);
    whenModal([&](QDialog *d) {
        proposed = nameBox(d)->text();
        d->accept();
    });
    QVERIFY(dialog.execute(BestKind::Moves, next));
    QCOMPARE(proposed, QStringLiteral("abc"));
    QCOMPARE(nameBytes(next), QByteArray("abc") + QByteArray(17, '\0'));

    // An empty name accepted later is proposed as an empty box again.
    typeAndConfirm(QString());
    QVERIFY(dialog.execute(BestKind::Moves, next));
    whenModal([&](QDialog *d) {
        proposed = nameBox(d)->text();
        d->reject();
    });
    dialog.execute(BestKind::Moves, next);
    QCOMPARE(proposed, QString());
}

void TestNewBestDialog::cancelRecordsNothing_data() {
    QTest::addColumn<CloseBy>("closeBy");
    QTest::newRow("Cancel button") << CloseBy::CancelButton;
    QTest::newRow("Escape") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

void TestNewBestDialog::cancelRecordsNothing() {
    QFETCH(CloseBy, closeBy);
    TypingDialog dialog;
    dialog.setLastName(QStringLiteral("Earlier"));
    ScoreRecord record = makeResult(QString(20, 'x'), 4, 1, 2, 3, 46000.5);
    const ScoreRecord before = record;
    whenModal([&](QDialog *d) {
        QTest::keyClicks(nameBox(d), QStringLiteral("Someone"));
        closeDialogBy(d, closeBy);
    });
    QVERIFY(!dialog.execute(BestKind::Both, record));
    QVERIFY(std::memcmp(&record, &before, sizeof(record)) == 0);
    QCOMPARE(dialog.lastName(), QStringLiteral("Earlier"));

    QString proposed;
    whenModal([&](QDialog *d) {
        proposed = nameBox(d)->text();
        d->reject();
    });
    dialog.execute(BestKind::Both, record);
    QCOMPARE(proposed, QStringLiteral("Earlier"));
}

void TestNewBestDialog::lastNameIsCutToTheField_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");
    const QString accented = QStringLiteral("a") + QString(10, QChar(0xe9)); // 21 bytes
    const QString smiley = QString::fromUtf8("\xf0\x9f\x98\x80");            // four bytes
    QTest::newRow("short") << "Ann"
                           << "Ann";
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("20 letters") << QString(20, 'n') << QString(20, 'n');
    QTest::newRow("21 letters") << QString(21, 'n') << QString(20, 'n');
    QTest::newRow("a and 10 accented letters keep 9 of them") << accented << accented.left(10);
    QTest::newRow("four-byte letter filling the field")
        << QString(16, 'x') + smiley << QString(16, 'x') + smiley;
    QTest::newRow("four-byte letter over the end, never half of it")
        << QString(17, 'x') + smiley << QString(17, 'x');
}

// A name set from outside, such as the one stored in the settings, is proposed only as far as
// the score file's field holds it.
void TestNewBestDialog::lastNameIsCutToTheField() {
    QFETCH(QString, name);
    QFETCH(QString, kept);
    NewBestDialog dialog;
    dialog.setLastName(name);
    QCOMPARE(dialog.lastName(), kept);

    ScoreRecord record = makeResult(QString(20, 'x'), 40, 0, 0, 9, 46000.5);
    QString proposed;
    whenModal([&](QDialog *d) {
        proposed = nameBox(d)->text();
        d->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    QVERIFY(dialog.execute(BestKind::Both, record));
    QCOMPARE(proposed, kept);
    QCOMPARE(nameBytes(record), kept.toUtf8().leftJustified(20, '\0'));
    QCOMPARE(dialog.lastName(), kept);
}

void TestNewBestDialog::keysTheDialogTakes_data() {
    QTest::addColumn<KeySteps>("steps");
    QTest::addColumn<QString>("boxText");     // what the box holds at the end; "Ann" proposed
    QTest::addColumn<QStringList>("reached"); // the key events that got to the box
    QTest::addColumn<Ends>("ends");
    const QString ann = QStringLiteral("Ann");
    const QStringList none;

    // Still playing as the dialog opens: no key counts in its first moments.
    QTest::newRow("letters in the first moments")
        << KeySteps{press('w'), release('w'), press('w'), release('w')} << ann << none
        << Ends::Open;
    QTest::newRow("Enter in the first moments")
        << KeySteps{press(Qt::Key_Return), release(Qt::Key_Return)} << ann << none << Ends::Open;
    QTest::newRow("Escape in the first moments")
        << KeySteps{press(Qt::Key_Escape), release(Qt::Key_Escape)} << ann << none << Ends::Open;
    QTest::newRow("OK's Alt+O in the first moments")
        << KeySteps{press(Qt::Key_O, Qt::AltModifier), release(Qt::Key_O, Qt::AltModifier)} << ann
        << none << Ends::Open;
    QTest::newRow("letter pressed in the first moments and held on")
        << KeySteps{press('w'), guardEnds(), repeat('w'), repeat('w'), release('w')} << ann << none
        << Ends::Open;
    QTest::newRow("Enter pressed in the first moments and held on")
        << KeySteps{press(Qt::Key_Return), guardEnds(), repeat(Qt::Key_Return),
                    release(Qt::Key_Return)}
        << ann << none << Ends::Open;

    // Held down since before the dialog opened: its repeats and its release are not the
    // dialog's, however late they come.
    QTest::newRow("letter held since before")
        << KeySteps{guardEnds(), repeat('w'), repeat('w'), repeat('w'), release('w')} << ann << none
        << Ends::Open;
    QTest::newRow("Enter held since before")
        << KeySteps{guardEnds(), repeat(Qt::Key_Return), release(Qt::Key_Return)} << ann << none
        << Ends::Open;
    QTest::newRow("Escape held since before")
        << KeySteps{guardEnds(), repeat(Qt::Key_Escape), release(Qt::Key_Escape)} << ann << none
        << Ends::Open;
    QTest::newRow("OK's Alt+O held since before")
        << KeySteps{guardEnds(), repeat(Qt::Key_O, Qt::AltModifier),
                    release(Qt::Key_O, Qt::AltModifier)}
        << ann << none << Ends::Open;

    // Pressed for the dialog: taken as usual.
    QTest::newRow("letters after the first moments")
        << KeySteps{guardEnds(), press('Z'), release('Z'), press('o'), release('o')}
        << QStringLiteral("Zo") << QStringList{"+Z", "-Z", "+O", "-O"} << Ends::Open;
    QTest::newRow("a fresh letter while another is held")
        << KeySteps{guardEnds(), repeat('w'), press('a'), repeat('w'), release('a'), release('w')}
        << QStringLiteral("a") << QStringList{"+A", "-A"} << Ends::Open;
    QTest::newRow("a letter pressed here repeats")
        << KeySteps{guardEnds(), press('x'), repeat('x'), repeat('x'), release('x')}
        << QStringLiteral("xxx") << QStringList{"+X", "-X*", "+X*", "-X*", "+X*", "-X"}
        << Ends::Open;
    QTest::newRow("a held letter let go and pressed again")
        << KeySteps{guardEnds(), repeat('w'), release('w'), press('w'), release('w')}
        << QStringLiteral("w") << QStringList{"+W", "-W"} << Ends::Open;
    QTest::newRow("Enter after the first moments accepts")
        << KeySteps{guardEnds(), press('a'), release('a'), press(Qt::Key_Return)}
        << QStringLiteral("a") << QStringList{"+A", "-A", "+Return"} << Ends::Accepted;
    QTest::newRow("Escape after the first moments cancels")
        << KeySteps{guardEnds(), press(Qt::Key_Escape)} << ann << QStringList{"+Esc"}
        << Ends::Cancelled;
    // The shortcut takes the key before the box would see it.
    QTest::newRow("OK's Alt+O after the first moments accepts")
        << KeySteps{guardEnds(), press(Qt::Key_O, Qt::AltModifier)} << ann << none
        << Ends::Accepted;
}

void TestNewBestDialog::keysTheDialogTakes() {
    QFETCH(KeySteps, steps);
    QFETCH(QString, boxText);
    QFETCH(QStringList, reached);
    QFETCH(Ends, ends);
    NewBestDialog dialog;
    // The first moments last until the row ends them.
    dialog.setKeyGuard(24h);
    dialog.setLastName(QStringLiteral("Ann"));
    ScoreRecord record = makeResult(QString(20, 'x'), 40, 0, 0, 9, 46000.5);
    QString shownText;
    QStringList log;
    bool open = false;
    whenModal([&](QDialog *d) {
        // Closed whatever happens, so a failed check never leaves the dialog waiting.
        const auto closeAnyway = qScopeGuard([d] {
            if (d->isVisible())
                d->reject();
        });
        const KeyLog keys(nameBox(d));
        for (const KeyStep &step : steps)
            send(dialog, step);
        // A button's Alt+letter shows the button pressed a moment before it clicks.
        QTRY_VERIFY(!anyButtonDown(d));
        open = d->isVisible();
        shownText = nameBox(d)->text();
        log = keys.keys;
    });
    const bool accepted = dialog.execute(BestKind::Both, record);
    QCOMPARE(log, reached);
    QCOMPARE(shownText, boxText);
    QCOMPARE(open ? Ends::Open : accepted ? Ends::Accepted : Ends::Cancelled, ends);
}

// The keys pressed while the dialog was shown are not taken as its own the next time it shows:
// one still held then was pressed before that showing.
void TestNewBestDialog::keysTakenAreForgottenOnClosing() {
    TypingDialog dialog;
    ScoreRecord record = makeResult(QString(20, 'x'), 40, 0, 0, 9, 46000.5);
    whenModal([&](QDialog *) {
        send(dialog, press('w'));
        send(dialog, press(Qt::Key_Return));
    });
    QVERIFY(dialog.execute(BestKind::Both, record));
    QCOMPARE(dialog.lastName(), QStringLiteral("w"));

    QString shownText;
    QStringList log;
    whenModal([&](QDialog *d) {
        const KeyLog keys(nameBox(d));
        send(dialog, repeat('w'));
        send(dialog, release('w'));
        shownText = nameBox(d)->text();
        log = keys.keys;
        d->reject();
    });
    QVERIFY(!dialog.execute(BestKind::Both, record));
    QCOMPARE(shownText, QStringLiteral("w"));
    QCOMPARE(log, QStringList());
}

// On the real clock: a letter typed again and again from the moment the dialog shows is first
// taken once keyGuardTime has passed, at each showing, and Enter then accepts. The time is
// taken from before the showing, so it is never less than the dialog's own; a slow machine
// only makes fewer tries fall in the first moments.
void TestNewBestDialog::firstMomentsPassOnTheirOwn() {
    NewBestDialog dialog;
    ScoreRecord record = makeResult(QString(20, 'x'), 40, 0, 0, 9, 46000.5);
    for (const char letter : {'j', 'k'}) {
        const QString proposed = dialog.lastName();
        QElapsedTimer sinceBeforeShown;
        qint64 takenAfter = -1;
        whenModal([&](QDialog *d) {
            const auto closeAnyway = qScopeGuard([d] {
                if (d->isVisible())
                    d->reject();
            });
            QLineEdit *box = nameBox(d);
            auto typedAndTaken = [&] {
                if (box->text() == proposed) {
                    QTest::keyClick(box, letter);
                    if (box->text() != proposed)
                        takenAfter = sinceBeforeShown.elapsed();
                }
                return box->text() != proposed;
            };
            QTRY_VERIFY_WITH_TIMEOUT(typedAndTaken(), 5000);
            QTest::keyClick(box, Qt::Key_Return);
        });
        sinceBeforeShown.start();
        QVERIFY(dialog.execute(BestKind::Time, record));
        QVERIFY2(takenAfter >= NewBestDialog::keyGuardTime.count(),
                 qPrintable(QStringLiteral("taken after %1 ms").arg(takenAfter)));
        QCOMPARE(dialog.lastName(), QString(QChar(letter)));
    }
}

QTEST_MAIN(TestNewBestDialog)
#include "tst_new_best_dialog.moc"
