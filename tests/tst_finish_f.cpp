/*
 * Checks the finish dialog that ShowResult opens as a modal: its labels show the solve message,
 * the time as two-digit hours, minutes and seconds, and the move count; it has one button and
 * clips no label. Each of four ways of closing it lets ShowResult return with the dialog hidden.
 * Every test hands WhenModal a callback that acts on the open dialog, then calls ShowResult.
 */
#include "DialogTestUtil.h"
#include "Finish_f.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>


namespace {

// Builds a score record from plain ints, each cast to 16 bits; 65535 is the largest move count
// that survives unchanged, which the "longest day" row uses.
ScoreRecord Result(int Hours, int Minutes, int Seconds, int Moves) {
    ScoreRecord Record{};
    Record.Hours = std::uint16_t(Hours);
    Record.Minutes = std::uint16_t(Minutes);
    Record.Seconds = std::uint16_t(Seconds);
    Record.Moves = std::uint16_t(Moves);
    return Record;
}

// Looks up a label among the dialog's children by its object name.
QString LabelText(QWidget *Dialog, const char *Name) {
    return Dialog->findChild<QLabel *>(QLatin1String(Name))->text();
}

} // namespace

class TestFinish : public QObject {
    Q_OBJECT
private slots:
    void showsTimeAndMoves_data();
    void showsTimeAndMoves();
    void closingWaysAllReturn_data();
    void closingWaysAllReturn();
};

void TestFinish::showsTimeAndMoves_data() {
    QTest::addColumn<int>("Hours");
    QTest::addColumn<int>("Minutes");
    QTest::addColumn<int>("Seconds");
    QTest::addColumn<int>("Moves");
    QTest::addColumn<QString>("Time");
    QTest::addColumn<QString>("MovesText");
    // Each part is padded to two digits: 0, 4 and 7 give "00:04:07".
    QTest::newRow("4 min 7 s") << 0 << 4 << 7 << 152 << "Time: 00:04:07"
                               << "Moves: 152";
    QTest::newRow("longest day") << 23 << 59 << 59 << 65535 << "Time: 23:59:59"
                                 << "Moves: 65535";
    QTest::newRow("nothing") << 0 << 0 << 0 << 0 << "Time: 00:00:00"
                             << "Moves: 0";
}

void TestFinish::showsTimeAndMoves() {
    QFETCH(int, Hours);
    QFETCH(int, Minutes);
    QFETCH(int, Seconds);
    QFETCH(int, Moves);
    QFETCH(QString, Time);
    QFETCH(QString, MovesText);
    TfmFinish Dialog;
    QString Shown[3];
    QStringList Buttons;
    QStringList Clipped;
    // Runs while the dialog is open: it reads what the dialog shows, then accepts it so that
    // ShowResult returns and the comparisons below can run.
    WhenModal([&](QDialog *D) {
        Shown[0] = LabelText(D, "laFinish");
        Shown[1] = LabelText(D, "laTime");
        Shown[2] = LabelText(D, "laMoves");
        for (QAbstractButton *Button : D->findChildren<QAbstractButton *>())
            Buttons << Button->objectName();
        Clipped = ClippedLabels(D);
        D->accept();
    });
    Dialog.ShowResult(Result(Hours, Minutes, Seconds, Moves));
    QCOMPARE(Shown[0], QStringLiteral("The puzzle is solved !"));
    QCOMPARE(Shown[1], Time);
    QCOMPARE(Shown[2], MovesText);
    // These are the object names of all buttons, so OK must be the only one.
    QCOMPARE(Buttons, QStringList{"buOK"});
    QCOMPARE(Clipped, QStringList());
}

void TestFinish::closingWaysAllReturn_data() {
    QTest::addColumn<TCloseBy>("CloseBy");
    QTest::newRow("OK button") << TCloseBy::OkButton;
    QTest::newRow("Enter") << TCloseBy::Enter;
    QTest::newRow("Escape") << TCloseBy::Escape;
    QTest::newRow("close box") << TCloseBy::CloseBox;
}

void TestFinish::closingWaysAllReturn() {
    QFETCH(TCloseBy, CloseBy);
    TfmFinish Dialog;
    WhenModal([&](QDialog *D) {
        CloseDialogBy(D, CloseBy);
    });
    Dialog.ShowResult(Result(0, 1, 2, 3));
    // Whichever way the dialog was closed, it is hidden once ShowResult returns.
    QVERIFY(!Dialog.isVisible());
}

QTEST_MAIN(TestFinish)
#include "tst_finish_f.moc"
