#include "DialogTestUtil.h"
#include "NewBestDialog.h"
#include "ScoreTestUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>

namespace {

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
    NewBestDialog dialog;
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
    NewBestDialog dialog;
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
    NewBestDialog dialog;
    ScoreRecord record = makeResult(QString(20, 'x'), 40, 0, 0, 9, 46000.5);
    whenModal([](QDialog *d) {
        QTest::keyClicks(nameBox(d), QStringLiteral("Zoe"));
        QTest::keyClick(nameBox(d), Qt::Key_Return);
    });
    QVERIFY(dialog.execute(BestKind::Both, record));
    QCOMPARE(nameBytes(record), QByteArray("Zoe") + QByteArray(17, '\0'));
}

void TestNewBestDialog::acceptedNameIsProposedNextTime() {
    NewBestDialog dialog;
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
    NewBestDialog dialog;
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

QTEST_MAIN(TestNewBestDialog)
#include "tst_new_best_dialog.moc"
