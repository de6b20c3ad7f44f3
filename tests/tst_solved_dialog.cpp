#include "DialogTestUtil.h"
#include "ScoreTestUtil.h"
#include "SolvedDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

QString labelText(QWidget *dialog, const char *name) {
    return dialog->findChild<QLabel *>(QLatin1String(name))->text();
}

} // namespace

class TestSolvedDialog : public QObject {
    Q_OBJECT
private slots:
    void showsTimeAndMoves_data();
    void showsTimeAndMoves();
    void closingWaysAllReturn_data();
    void closingWaysAllReturn();
};

void TestSolvedDialog::showsTimeAndMoves_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("movesText");
    QTest::newRow("4 min 7 s") << 0 << 4 << 7 << 152 << "Time: 00:04:07"
                               << "Moves: 152";
    QTest::newRow("longest day") << 23 << 59 << 59 << 65535 << "Time: 23:59:59"
                                 << "Moves: 65535";
    QTest::newRow("nothing") << 0 << 0 << 0 << 0 << "Time: 00:00:00"
                             << "Moves: 0";
}

void TestSolvedDialog::showsTimeAndMoves() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, moves);
    QFETCH(QString, time);
    QFETCH(QString, movesText);
    SolvedDialog dialog;
    QString shown[3];
    QStringList buttons;
    QStringList clipped;
    whenModal([&](QDialog *d) {
        shown[0] = labelText(d, "solvedLabel");
        shown[1] = labelText(d, "timeLabel");
        shown[2] = labelText(d, "movesLabel");
        for (QAbstractButton *button : d->findChildren<QAbstractButton *>())
            buttons << button->objectName();
        clipped = clippedLabels(d);
        d->accept();
    });
    dialog.showResult(makeResult(QString(), moves, hours, minutes, seconds));
    QCOMPARE(shown[0], QStringLiteral("The puzzle is solved !"));
    QCOMPARE(shown[1], time);
    QCOMPARE(shown[2], movesText);
    QCOMPARE(buttons, QStringList{"okButton"});
    QCOMPARE(clipped, QStringList());
}

void TestSolvedDialog::closingWaysAllReturn_data() {
    QTest::addColumn<CloseBy>("closeBy");
    QTest::newRow("OK button") << CloseBy::OkButton;
    QTest::newRow("Enter") << CloseBy::Enter;
    QTest::newRow("Escape") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

void TestSolvedDialog::closingWaysAllReturn() {
    QFETCH(CloseBy, closeBy);
    SolvedDialog dialog;
    // Checked at once, inside the modal loop: the way itself closed the box.
    bool closedAtOnce = false;
    whenModal([&](QDialog *d) {
        closeDialogBy(d, closeBy);
        closedAtOnce = !d->isVisible();
    });
    dialog.showResult(makeResult(QString(), 3, 0, 1, 2));
    QVERIFY(closedAtOnce);
}

QTEST_MAIN(TestSolvedDialog)
#include "tst_solved_dialog.moc"
