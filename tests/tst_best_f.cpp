/*
 * Drives the dialog that asks for a player's name after a new best, through TfmBest::Execute with
 * a kind and a ScoreRecord. Each test first registers with WhenModal what to do once the dialog is
 * up, then calls Execute, whose result tells how it closed: 1 after OK or Return, 2 after any way
 * of cancelling. The record is compared byte by byte, so only its name field may change, and
 * LastName carries the accepted name from one Execute to the next on the same dialog.
 */
#include "Best_f.h"
#include "DialogTestUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>


namespace {

// Every name byte starts as 'x', so a byte the dialog leaves unwritten shows up in the comparison
// instead of passing for NUL padding.
ScoreRecord Result(int Hours, int Minutes, int Seconds, int Moves) {
    ScoreRecord Record{};
    std::memset(Record.PlayerName, 'x', sizeof(Record.PlayerName));
    Record.SolvedAt = 46000.5;
    Record.Hours = std::uint16_t(Hours);
    Record.Minutes = std::uint16_t(Minutes);
    Record.Seconds = std::uint16_t(Seconds);
    Record.Moves = std::uint16_t(Moves);
    return Record;
}

// Looked up by object name on each dialog shown, so it follows whichever dialog is up.
QLineEdit *NameBox(QWidget *Dialog) {
    return Dialog->findChild<QLineEdit *>(QStringLiteral("edName"));
}

// Reads a label's text by its object name, as the dialog shows it.
QString LabelText(QWidget *Dialog, const char *Name) {
    return Dialog->findChild<QLabel *>(QLatin1String(Name))->text();
}

// The whole fixed-size field, NULs included, so the padding after the name is compared too.
QByteArray NameBytes(const ScoreRecord &Record) {
    return QByteArray(Record.PlayerName, sizeof(Record.PlayerName));
}

// Types Name into the box, replacing what it proposes, and confirms with the OK button.
void TypeAndConfirm(const QString &Name) {
    // Select-all then Delete empties whatever name the box proposes, so only Name ends up in it.
    WhenModal([Name](QDialog *D) {
        NameBox(D)->selectAll();
        QTest::keyClick(NameBox(D), Qt::Key_Delete);
        QTest::keyClicks(NameBox(D), Name);
        D->findChild<QPushButton *>(QStringLiteral("buOK"))->click();
    });
}

} // namespace

class TestBest : public QObject {
    Q_OBJECT
private slots:
    void headlineTimeAndMoves_data();
    void headlineTimeAndMoves();
    void okStoresPaddedName_data();
    void okStoresPaddedName();
    void enterInNameBoxConfirms();
    void acceptedNameIsProposedNextTime();
    void cancelRecordsNothing_data();
    void cancelRecordsNothing();
};

void TestBest::headlineTimeAndMoves_data() {
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QString>("Headline");
    // Kind 1 is a better time, 2 better moves and 3 both; the headline follows the kind.
    QTest::newRow("time") << 1 << "You have the better time";
    QTest::newRow("moves") << 2 << "You have the better moves";
    QTest::newRow("both") << 3 << "You have the betters time and moves";
}

void TestBest::headlineTimeAndMoves() {
    QFETCH(int, Kind);
    QFETCH(QString, Headline);
    TfmBest Dialog;
    // A dialog reused after another kind must not keep the old headline.
    ScoreRecord Previous = Result(0, 0, 1, 1);
    WhenModal([](QDialog *D) { D->reject(); });
    // Kind == 3 ? 1 : 3 always differs from the kind under test, so a stale headline cannot match
    // by chance.
    Dialog.Execute(Kind == 3 ? 1 : 3, Previous);

    ScoreRecord Record = Result(0, 4, 7, 152);
    QString Shown[4];
    QStringList Clipped;
    WhenModal([&](QDialog *D) {
        Shown[0] = LabelText(D, "laBest");
        Shown[1] = LabelText(D, "laTime");
        Shown[2] = LabelText(D, "laMoves");
        Shown[3] = LabelText(D, "laName");
        Clipped = ClippedLabels(D);
        D->reject();
    });
    Dialog.Execute(Kind, Record);
    QCOMPARE(Shown[0], Headline);
    // Hours, minutes and seconds take two digits each: 0, 4 and 7 read as 00:04:07.
    QCOMPARE(Shown[1], QStringLiteral("Time: 00:04:07"));
    QCOMPARE(Shown[2], QStringLiteral("Moves: 152"));
    QCOMPARE(Shown[3], QStringLiteral("Please enter your name"));
    QCOMPARE(Clipped, QStringList());
}

void TestBest::okStoresPaddedName_data() {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Accepted");
    QTest::addColumn<QByteArray>("Stored");
    // Stored is the whole 20-byte field: the typed characters, then NULs to its end, as "abc" plus
    // 17 NULs.
    QTest::newRow("abc") << "abc"
                         << "abc" << QByteArray("abc") + QByteArray(17, '\0');
    QTest::newRow("empty") << ""
                           << "" << QByteArray(20, '\0');
    // A name of exactly 20 characters fills the field and leaves no terminating NUL.
    QTest::newRow("20 characters, no NUL")
        << "abcdefghijklmnopqrst"
        << "abcdefghijklmnopqrst" << QByteArray("abcdefghijklmnopqrst");
    // The box takes no more than 20 characters, so the last six never reach the record or
    // LastName.
    QTest::newRow("typing stops at 20")
        << "abcdefghijklmnopqrstuvwxyz"
        << "abcdefghijklmnopqrst" << QByteArray("abcdefghijklmnopqrst");
}

void TestBest::okStoresPaddedName() {
    QFETCH(QString, Typed);
    QFETCH(QString, Accepted);
    QFETCH(QByteArray, Stored);
    TfmBest Dialog;
    ScoreRecord Record = Result(0, 4, 7, 152);
    ScoreRecord Expected = Record;
    std::memcpy(Expected.PlayerName, Stored.constData(), sizeof(Expected.PlayerName));

    TypeAndConfirm(Typed);
    // OK makes Execute return 1.
    QCOMPARE(Dialog.Execute(2, Record), 1);
    QCOMPARE(NameBytes(Record), Stored);
    QCOMPARE(Dialog.LastName, Accepted);
    // Only the name changes: moves, time and date stay as the game filled them.
    QVERIFY(std::memcmp(&Record, &Expected, sizeof(Record)) == 0);
}

void TestBest::enterInNameBoxConfirms() {
    TfmBest Dialog;
    ScoreRecord Record = Result(0, 0, 9, 40);
    WhenModal([](QDialog *D) {
        QTest::keyClicks(NameBox(D), QStringLiteral("Zoe"));
        // Return in the name box accepts the dialog as the OK button does.
        QTest::keyClick(NameBox(D), Qt::Key_Return);
    });
    QCOMPARE(Dialog.Execute(3, Record), 1);
    QCOMPARE(NameBytes(Record), QByteArray("Zoe") + QByteArray(17, '\0'));
}

void TestBest::acceptedNameIsProposedNextTime() {
    TfmBest Dialog;
    ScoreRecord Record = Result(0, 4, 7, 152);
    QString Proposed = QStringLiteral("not asked");
    WhenModal([&](QDialog *D) {
        Proposed = NameBox(D)->text();
        D->reject();
    });
    Dialog.Execute(1, Record);
    // A dialog that has accepted nothing yet proposes an empty box.
    QCOMPARE(Proposed, QString());

    TypeAndConfirm(QStringLiteral("abc"));
    QCOMPARE(Dialog.Execute(1, Record), 1);

    ScoreRecord Next = Result(0, 3, 0, 100);
    WhenModal([&](QDialog *D) {
        Proposed = NameBox(D)->text();
        // Accepting without typing stores the proposed name, padded like a typed one.
        D->accept();
    });
    QCOMPARE(Dialog.Execute(2, Next), 1);
    QCOMPARE(Proposed, QStringLiteral("abc"));
    QCOMPARE(NameBytes(Next), QByteArray("abc") + QByteArray(17, '\0'));

    // An empty name accepted later is proposed as an empty box again.
    TypeAndConfirm(QString());
    QCOMPARE(Dialog.Execute(2, Next), 1);
    WhenModal([&](QDialog *D) {
        Proposed = NameBox(D)->text();
        D->reject();
    });
    Dialog.Execute(2, Next);
    QCOMPARE(Proposed, QString());
}

void TestBest::cancelRecordsNothing_data() {
    QTest::addColumn<TCloseBy>("CloseBy");
    QTest::newRow("Cancel button") << TCloseBy::CancelButton;
    QTest::newRow("Escape") << TCloseBy::Escape;
    QTest::newRow("close box") << TCloseBy::CloseBox;
}

void TestBest::cancelRecordsNothing() {
    QFETCH(TCloseBy, CloseBy);
    TfmBest Dialog;
    Dialog.LastName = QStringLiteral("Earlier");
    ScoreRecord Record = Result(1, 2, 3, 4);
    const ScoreRecord Before = Record;
    WhenModal([&](QDialog *D) {
        QTest::keyClicks(NameBox(D), QStringLiteral("Someone"));
        CloseDialogBy(D, CloseBy);
    });
    // Each way of closing without OK makes Execute return 2, leaving the record and LastName as
    // they were.
    QCOMPARE(Dialog.Execute(3, Record), 2);
    QVERIFY(std::memcmp(&Record, &Before, sizeof(Record)) == 0);
    QCOMPARE(Dialog.LastName, QStringLiteral("Earlier"));

    QString Proposed;
    WhenModal([&](QDialog *D) {
        Proposed = NameBox(D)->text();
        D->reject();
    });
    Dialog.Execute(3, Record);
    // The name typed before cancelling is dropped; the earlier accepted one is still proposed.
    QCOMPARE(Proposed, QStringLiteral("Earlier"));
}

QTEST_MAIN(TestBest)
#include "tst_best_f.moc"
