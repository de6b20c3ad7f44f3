/*
 * Drives the puzzle-size dialog in two ways and checks the counts it shows and returns, how keys,
 * the wheel and typing act on its two spin boxes, and the grid diagram it draws. Some tests run
 * Execute and pass WhenModal a callback that receives the dialog as D, inspects or operates it,
 * and closes it. Execute's return code and the two counts passed by reference are then checked.
 * Other tests never show the dialog; they set the spin boxes found by object name and read the
 * diagram back from View() pixel by pixel with the helpers below, which count a pixel only when it
 * is exactly opaque black.
 */
#include "DialogTestUtil.h"
#include "PuzzleSize_f.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// findChild searches all descendants recursively and yields nullptr when no spin box carries that
// object name.
QSpinBox *Spin(QWidget *Dialog, const char *Name) {
    return Dialog->findChild<QSpinBox *>(QLatin1String(Name));
}

// Same lookup for the OK and Cancel push buttons.
QPushButton *Button(QWidget *Dialog, const char *Name) {
    return Dialog->findChild<QPushButton *>(QLatin1String(Name));
}

// Positions of the black pixels along one line of the diagram.
QList<int> BlackAlongRow(const QImage &View, int Y) {
    QList<int> Xs;
    // QImage::pixel returns the alpha byte as well, so only opaque pure black equals qRgb(0, 0,
    // 0); a grey or translucent pixel does not count.
    for (int X = 0; X < View.width(); ++X)
        if (View.pixel(X, Y) == qRgb(0, 0, 0))
            Xs << X;
    return Xs;
}

// Reading down column 1 finds the horizontal lines, so the positions returned are the row
// divisions.
QList<int> BlackAlongColumn(const QImage &View, int X) {
    QList<int> Ys;
    for (int Y = 0; Y < View.height(); ++Y)
        if (View.pixel(X, Y) == qRgb(0, 0, 0))
            Ys << Y;
    return Ys;
}

// Border at 0 and 160 with the grid lines between.
QList<int> WithBorder(QList<int> Lines) {
    // The diagram is 161 pixels square, as gridLines checks, so its first and last pixels are the
    // outer frame; for four cells WithBorder({40, 80, 120}) gives {0, 40, 80, 120, 160}.
    Lines.prepend(0);
    Lines.append(160);
    return Lines;
}

} // namespace


// A slot ending in _data fills the table, and QtTest runs the slot of the same name once per row
// of it.
class TestPuzzleSize : public QObject {
    Q_OBJECT
private slots:
    void opensWithCallersCounts();
    void cancelKeepsCallersCounts_data();
    void cancelKeepsCallersCounts();
    void okReturnsChangedCounts();
    void outOfRangeCountsAreClamped_data();
    void outOfRangeCountsAreClamped();
    void clampedCountsWhenSpinAlreadyAtLimit();
    void arrowKeysStopAtLimits_data();
    void arrowKeysStopAtLimits();
    void wheelLeavesCountsAlone();
    void typingIsRefused_data();
    void typingIsRefused();
    void gridLines_data();
    void gridLines();
    void tabOrder();
    void textsFit();
};

void TestPuzzleSize::opensWithCallersCounts() {
    TfmPuzzleSize Dialog;
    int NbX = 4, NbY = 4;
    int ShownX = 0, ShownY = 0;
    QList<int> Lines;
    WhenModal([&](QDialog *D) {
        ShownX = Spin(D, "seNbX")->value();
        ShownY = Spin(D, "seNbY")->value();
        // Row 1 lies just inside the top frame, so along it only the vertical lines and both side
        // borders are black; 4 columns give a step of 161 / 4 = 40.
        Lines = BlackAlongRow(Dialog.View(), 1);
        Button(D, "buOK")->click();
    });
    // The tests expect 1 when the dialog is closed with OK and 2 for every way of cancelling.
    QCOMPARE(Dialog.Execute(NbX, NbY), 1);
    QCOMPARE(ShownX, 4);
    QCOMPARE(ShownY, 4);
    QCOMPARE(Lines, WithBorder({40, 80, 120}));
}

void TestPuzzleSize::cancelKeepsCallersCounts_data() {
    QTest::addColumn<TCloseBy>("CloseBy");
    QTest::newRow("Cancel button") << TCloseBy::CancelButton;
    QTest::newRow("Escape") << TCloseBy::Escape;
    QTest::newRow("close box") << TCloseBy::CloseBox;
}

void TestPuzzleSize::cancelKeepsCallersCounts() {
    QFETCH(TCloseBy, CloseBy);
    TfmPuzzleSize Dialog;
    int NbX = 4, NbY = 4;
    WhenModal([&](QDialog *D) {
        // The boxes are changed before closing, which shows that cancelling discards the edits
        // instead of writing them back into NbX and NbY.
        Spin(D, "seNbX")->setValue(7);
        Spin(D, "seNbY")->setValue(3);
        CloseDialogBy(D, CloseBy);
    });
    QCOMPARE(Dialog.Execute(NbX, NbY), 2);
    QCOMPARE(NbX, 4);
    QCOMPARE(NbY, 4);
}

void TestPuzzleSize::okReturnsChangedCounts() {
    TfmPuzzleSize Dialog;
    int NbX = 4, NbY = 4;
    WhenModal([&](QDialog *D) {
        // Up raises the columns from 4 to 5 and Down lowers the rows from 4 to 3, one step each.
        QTest::keyClick(Spin(D, "seNbX"), Qt::Key_Up);
        QTest::keyClick(Spin(D, "seNbY"), Qt::Key_Down);
        // Enter on a spin box reaches the default button.
        QTest::keyClick(Spin(D, "seNbY"), Qt::Key_Return);
    });
    QCOMPARE(Dialog.Execute(NbX, NbY), 1);
    QCOMPARE(NbX, 5);
    QCOMPARE(NbY, 3);
}

void TestPuzzleSize::outOfRangeCountsAreClamped_data() {
    QTest::addColumn<int>("InX");
    QTest::addColumn<int>("InY");
    QTest::addColumn<int>("OutX");
    QTest::addColumn<int>("OutY");
    // Counts outside 3 to 10 are pulled to the nearer limit before they are shown: 12 becomes 10,
    // 2 becomes 3, -5 and 0 become 3, 100000 and 11 become 10.
    QTest::newRow("12 x 2") << 12 << 2 << 10 << 3;
    QTest::newRow("negative and zero") << -5 << 0 << 3 << 3;
    QTest::newRow("huge") << 100000 << 11 << 10 << 10;
}

void TestPuzzleSize::outOfRangeCountsAreClamped() {
    QFETCH(int, InX);
    QFETCH(int, InY);
    QFETCH(int, OutX);
    QFETCH(int, OutY);
    TfmPuzzleSize Dialog;
    int NbX = InX, NbY = InY;
    int ShownX = 0, ShownY = 0;
    WhenModal([&](QDialog *D) {
        ShownX = Spin(D, "seNbX")->value();
        ShownY = Spin(D, "seNbY")->value();
        Button(D, "buOK")->click();
    });
    // OK with clamped values writes the shown values back, so the caller's out-of-range counts are
    // replaced as well.
    QCOMPARE(Dialog.Execute(NbX, NbY), 1);
    QCOMPARE(ShownX, OutX);
    QCOMPARE(ShownY, OutY);
    QCOMPARE(NbX, OutX);
    QCOMPARE(NbY, OutY);
}

// The spin boxes keep their values between showings; when they already stand at the limit an
// out-of-range count raises no change, and the dialog must still return what it shows.
void TestPuzzleSize::clampedCountsWhenSpinAlreadyAtLimit() {
    TfmPuzzleSize Dialog;
    int NbX = 10, NbY = 3;
    // The first showing leaves the boxes at 10 and 3, which are exactly the limits that 12 and 2
    // clamp to on the second showing.
    WhenModal([](QDialog *D) { Button(D, "buOK")->click(); });
    QCOMPARE(Dialog.Execute(NbX, NbY), 1);

    NbX = 12;
    NbY = 2;
    QList<int> Columns;
    WhenModal([&](QDialog *D) {
        Columns = BlackAlongRow(Dialog.View(), 1);
        Button(D, "buOK")->click();
    });
    QCOMPARE(Dialog.Execute(NbX, NbY), 1);
    QCOMPARE(NbX, 10);
    QCOMPARE(NbY, 3);
    // Ten columns give a step of 161 / 10 = 16, so the diagram must follow the clamped count even
    // though setValue found nothing to change.
    QCOMPARE(Columns, WithBorder({16, 32, 48, 64, 80, 96, 112, 128, 144}));
}

void TestPuzzleSize::arrowKeysStopAtLimits_data() {
    QTest::addColumn<int>("Start");
    QTest::addColumn<int>("Key");
    QTest::addColumn<int>("Expected");
    // Start and Expected apply to both spin boxes; a step past 10 or below 3 is swallowed and does
    // not wrap.
    QTest::newRow("up at 10") << 10 << int(Qt::Key_Up) << 10;
    QTest::newRow("down at 3") << 3 << int(Qt::Key_Down) << 3;
    QTest::newRow("up at 9") << 9 << int(Qt::Key_Up) << 10;
    QTest::newRow("down at 4") << 4 << int(Qt::Key_Down) << 3;
    // Only one step at a time: the page keys do nothing.
    QTest::newRow("page up at 5") << 5 << int(Qt::Key_PageUp) << 5;
    QTest::newRow("page down at 8") << 8 << int(Qt::Key_PageDown) << 8;
}

void TestPuzzleSize::arrowKeysStopAtLimits() {
    QFETCH(int, Start);
    QFETCH(int, Key);
    QFETCH(int, Expected);
    TfmPuzzleSize Dialog;
    // The dialog is never shown here; keyClick sends the key events straight to each box.
    for (const char *Name : {"seNbX", "seNbY"}) {
        QSpinBox *Box = Spin(&Dialog, Name);
        Box->setValue(Start);
        QTest::keyClick(Box, Qt::Key(Key));
        QCOMPARE(Box->value(), Expected);
    }
    // Both changes redrew the diagram at once.
    const int Step = 161 / Expected;
    QList<int> Lines;
    for (int I = 1; I < Expected; ++I)
        Lines << I * Step;
    QCOMPARE(BlackAlongRow(Dialog.View(), 1), WithBorder(Lines));
    QCOMPARE(BlackAlongColumn(Dialog.View(), 1), WithBorder(Lines));
}

void TestPuzzleSize::wheelLeavesCountsAlone() {
    TfmPuzzleSize Dialog;
    QSpinBox *Box = Spin(&Dialog, "seNbX");
    Box->setValue(5);
    // One notch up, an angle delta of 120, is sent straight to the box's centre; a plain QSpinBox
    // would step from 5 to 6 on it.
    const QPoint At = Box->rect().center();
    QWheelEvent Wheel(At, Box->mapToGlobal(At), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box, &Wheel);
    QCOMPARE(Box->value(), 5);
}

void TestPuzzleSize::typingIsRefused_data() {
    QTest::addColumn<int>("Key");
    QTest::addColumn<QString>("Text");
    QTest::newRow("digit") << int(Qt::Key_7) << QStringLiteral("7");
    QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a");
    QTest::newRow("space") << int(Qt::Key_Space) << QStringLiteral(" ");
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << QString();
    QTest::newRow("delete") << int(Qt::Key_Delete) << QString();
}

void TestPuzzleSize::typingIsRefused() {
    QFETCH(int, Key);
    QFETCH(QString, Text);
    TfmPuzzleSize Dialog;
    // The box is looked up as TNoTypingSpinBox so that its TypingRefused signal can be spied on;
    // findChild returns nullptr if seNbX is not of that type, and QVERIFY then stops the test.
    auto *Box = Dialog.findChild<TNoTypingSpinBox *>(QStringLiteral("seNbX"));
    QVERIFY(Box);
    Box->setValue(4);
    QSignalSpy Refused(Box, &TNoTypingSpinBox::TypingRefused);
    // Keys with no text, such as Backspace and Delete, must be refused too; every row expects
    // exactly one TypingRefused, and the value and the displayed text must both stay 4.
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Box, &Press);
    QCOMPARE(Refused.count(), 1);
    QCOMPARE(Box->value(), 4);
    QCOMPARE(Box->text(), QStringLiteral("4"));
}

void TestPuzzleSize::gridLines_data() {
    QTest::addColumn<int>("Count");
    QTest::addColumn<QList<int>>("Lines");
    QTest::newRow("3") << 3 << QList<int>{53, 106};
    QTest::newRow("4") << 4 << QList<int>{40, 80, 120};
    QTest::newRow("7") << 7 << QList<int>{23, 46, 69, 92, 115, 138};
    QTest::newRow("10") << 10 << QList<int>{16, 32, 48, 64, 80, 96, 112, 128, 144};
}

void TestPuzzleSize::gridLines() {
    QFETCH(int, Count);
    QFETCH(QList<int>, Lines);
    TfmPuzzleSize Dialog;
    // Columns and rows differ so that a swap of the two would show.
    const int Other = Count == 5 ? 6 : 5;
    QList<int> OtherLines;
    for (int I = 1; I < Other; ++I)
        OtherLines << I * (161 / Other);

    Spin(&Dialog, "seNbX")->setValue(Count);
    Spin(&Dialog, "seNbY")->setValue(Other);
    // This is a reference to the dialog's image that is read again after each setValue below, so
    // the test relies on the redraws landing in that same image.
    const QImage &View = Dialog.View();
    QCOMPARE(View.size(), QSize(161, 161));
    // One row and one column inside the first cell, and the last row and column (the border).
    QCOMPARE(BlackAlongRow(View, 1), WithBorder(Lines));
    QCOMPARE(BlackAlongColumn(View, 1), WithBorder(OtherLines));
    QCOMPARE(BlackAlongRow(View, 160).size(), 161);
    QCOMPARE(BlackAlongColumn(View, 160).size(), 161);

    // Swapping the counts checks that columns drive the vertical lines found along row 1 and that
    // rows drive the horizontal lines found down column 1.
    Spin(&Dialog, "seNbX")->setValue(Other);
    Spin(&Dialog, "seNbY")->setValue(Count);
    QCOMPARE(BlackAlongRow(View, 1), WithBorder(OtherLines));
    QCOMPARE(BlackAlongColumn(View, 1), WithBorder(Lines));
}

void TestPuzzleSize::tabOrder() {
    TfmPuzzleSize Dialog;
    int NbX = 4, NbY = 4;
    QStringList Visited;
    WhenModal([&](QDialog *D) {
        // The focused control is recorded before each of four Tabs, so the list starts with the
        // control that has focus on opening, which the test expects to be OK.
        for (int I = 0; I < 4; ++I) {
            QWidget *Focus = QApplication::focusWidget();
            // A spin box hands its focus to its text field.
            while (Focus != nullptr && Focus->objectName().isEmpty())
                Focus = Focus->parentWidget();
            Visited << (Focus ? Focus->objectName() : QString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // reject closes the dialog so that Execute returns; its return value is not checked here.
        D->reject();
    });
    Dialog.Execute(NbX, NbY);
    QCOMPARE(Visited, (QStringList{"buOK", "buCancel", "seNbX", "seNbY"}));
}

void TestPuzzleSize::textsFit() {
    TfmPuzzleSize Dialog;
    // An empty list means no label on the dialog was found with its text clipped.
    QCOMPARE(ClippedLabels(&Dialog), QStringList());
}

// QTEST_MAIN builds a full QApplication, which these widget tests need.
QTEST_MAIN(TestPuzzleSize)
#include "tst_puzzlesize_f.moc"
