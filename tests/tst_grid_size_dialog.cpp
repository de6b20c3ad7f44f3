/*
 * Tests GridSizeDialog: it opens with the caller's column and row counts, writes changed counts
 * back only on OK, clamps counts to 3 through 10, allows only single arrow steps, and draws a 161
 * by 161 diagram whose black pixels mark the grid lines. The helpers find widgets by object name
 * and scan one pixel row or column of the diagram for black pixels. withBorder adds the border at
 * 0 and 160 so that expected lists compare directly with those scans. Modal tests register a
 * callback with whenModal before calling execute. The callback reads the spin boxes or the diagram
 * and closes the dialog. Then execute's result and the counts passed by reference are checked.
 */
#include "DialogTestUtil.h"
#include "GridSizeDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// findChild searches recursively by object name and returns null when nothing matches, so these
// lookups tie the tests to the dialog's object names.
QSpinBox *spin(QWidget *dialog, const char *name) {
    return dialog->findChild<QSpinBox *>(QLatin1String(name));
}

QPushButton *button(QWidget *dialog, const char *name) {
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Positions of the black pixels along one line of the diagram.
QList<int> blackAlongRow(const QImage &view, int y) {
    // Only pixels equal to opaque black count, because pixel() returns the alpha as well; a grey
    // or anti-aliased line would not show up in this list.
    QList<int> xs;
    for (int x = 0; x < view.width(); ++x)
        if (view.pixel(x, y) == qRgb(0, 0, 0))
            xs << x;
    return xs;
}

QList<int> blackAlongColumn(const QImage &view, int x) {
    // The same scan run down one column, which crosses the horizontal lines that separate the
    // rows.
    QList<int> ys;
    for (int y = 0; y < view.height(); ++y)
        if (view.pixel(x, y) == qRgb(0, 0, 0))
            ys << y;
    return ys;
}

// Border at 0 and 160 with the grid lines between.
QList<int> withBorder(QList<int> lines) {
    // For example {40, 80, 120} becomes {0, 40, 80, 120, 160}, matching a 161-pixel view whose
    // outer border lies on its first and last pixel.
    lines.prepend(0);
    lines.append(160);
    return lines;
}

} // namespace

class TestGridSizeDialog : public QObject {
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

void TestGridSizeDialog::opensWithCallersCounts() {
    GridSizeDialog dialog;
    int columns = 4, rows = 4;
    int shownX = 0, shownY = 0;
    QList<int> lines;
    whenModal([&](QDialog *d) {
        shownX = spin(d, "columnsSpin")->value();
        shownY = spin(d, "rowsSpin")->value();
        // The diagram is read while the dialog is up, so it must already show the caller's four
        // columns before any spin box changes. That gives 161 / 4 = 40, so lines at 40, 80 and
        // 120.
        lines = blackAlongRow(dialog.view(), 1);
        button(d, "okButton")->click();
    });
    QVERIFY(dialog.execute(columns, rows));
    QCOMPARE(shownX, 4);
    QCOMPARE(shownY, 4);
    QCOMPARE(lines, withBorder({40, 80, 120}));
}

void TestGridSizeDialog::cancelKeepsCallersCounts_data() {
    QTest::addColumn<CloseBy>("closeBy");
    QTest::newRow("Cancel button") << CloseBy::CancelButton;
    QTest::newRow("Escape") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

void TestGridSizeDialog::cancelKeepsCallersCounts() {
    QFETCH(CloseBy, closeBy);
    GridSizeDialog dialog;
    int columns = 4, rows = 4;
    // The spin boxes are moved to 7 and 3 before closing. This shows that changed values are
    // written back only on acceptance, whichever way the dialog is dismissed.
    whenModal([&](QDialog *d) {
        spin(d, "columnsSpin")->setValue(7);
        spin(d, "rowsSpin")->setValue(3);
        closeDialogBy(d, closeBy);
    });
    QVERIFY(!dialog.execute(columns, rows));
    QCOMPARE(columns, 4);
    QCOMPARE(rows, 4);
}

void TestGridSizeDialog::okReturnsChangedCounts() {
    GridSizeDialog dialog;
    int columns = 4, rows = 4;
    whenModal([&](QDialog *d) {
        // One arrow step each: columns go from 4 to 5 and rows from 4 to 3.
        QTest::keyClick(spin(d, "columnsSpin"), Qt::Key_Up);
        QTest::keyClick(spin(d, "rowsSpin"), Qt::Key_Down);
        // Enter on a spin box reaches the default button.
        QTest::keyClick(spin(d, "rowsSpin"), Qt::Key_Return);
    });
    QVERIFY(dialog.execute(columns, rows));
    QCOMPARE(columns, 5);
    QCOMPARE(rows, 3);
}

void TestGridSizeDialog::outOfRangeCountsAreClamped_data() {
    QTest::addColumn<int>("inX");
    QTest::addColumn<int>("inY");
    QTest::addColumn<int>("outX");
    QTest::addColumn<int>("outY");
    // Counts below 3 become 3 and counts above 10 become 10, each axis on its own, so 12 x 2 opens
    // as 10 x 3.
    QTest::newRow("12 x 2") << 12 << 2 << 10 << 3;
    QTest::newRow("negative and zero") << -5 << 0 << 3 << 3;
    QTest::newRow("huge") << 100000 << 11 << 10 << 10;
}

void TestGridSizeDialog::outOfRangeCountsAreClamped() {
    QFETCH(int, inX);
    QFETCH(int, inY);
    QFETCH(int, outX);
    QFETCH(int, outY);
    GridSizeDialog dialog;
    int columns = inX, rows = inY;
    int shownX = 0, shownY = 0;
    whenModal([&](QDialog *d) {
        shownX = spin(d, "columnsSpin")->value();
        shownY = spin(d, "rowsSpin")->value();
        button(d, "okButton")->click();
    });
    QVERIFY(dialog.execute(columns, rows));
    // Both the values shown and the values returned must be the clamped ones.
    QCOMPARE(shownX, outX);
    QCOMPARE(shownY, outY);
    QCOMPARE(columns, outX);
    QCOMPARE(rows, outY);
}

// The spin boxes keep their values between showings; when they already stand at the limit an
// out-of-range count raises no change, and the dialog must still return what it shows.
void TestGridSizeDialog::clampedCountsWhenSpinAlreadyAtLimit() {
    GridSizeDialog dialog;
    int columns = 10, rows = 3;
    whenModal([](QDialog *d) { button(d, "okButton")->click(); });
    QVERIFY(dialog.execute(columns, rows));

    // The first showing left the spin boxes at 10 and 3, so 12 and 2 clamp to values they already
    // hold. The diagram must still show ten columns: 161 / 10 = 16, giving lines every 16 pixels
    // from 16 to 144.
    columns = 12;
    rows = 2;
    QList<int> lines;
    whenModal([&](QDialog *d) {
        lines = blackAlongRow(dialog.view(), 1);
        button(d, "okButton")->click();
    });
    QVERIFY(dialog.execute(columns, rows));
    QCOMPARE(columns, 10);
    QCOMPARE(rows, 3);
    QCOMPARE(lines, withBorder({16, 32, 48, 64, 80, 96, 112, 128, 144}));
}

void TestGridSizeDialog::arrowKeysStopAtLimits_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // Keys are stored as int and cast back to Qt::Key when sent.
    QTest::newRow("up at 10") << 10 << int(Qt::Key_Up) << 10;
    QTest::newRow("down at 3") << 3 << int(Qt::Key_Down) << 3;
    QTest::newRow("up at 9") << 9 << int(Qt::Key_Up) << 10;
    QTest::newRow("down at 4") << 4 << int(Qt::Key_Down) << 3;
    // Only one step at a time: the page keys do nothing.
    QTest::newRow("page up at 5") << 5 << int(Qt::Key_PageUp) << 5;
    QTest::newRow("page down at 8") << 8 << int(Qt::Key_PageDown) << 8;
}

void TestGridSizeDialog::arrowKeysStopAtLimits() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    GridSizeDialog dialog;
    // Both spin boxes get the same start and key, so the row scan and the column scan expect the
    // same lines. No dialog is shown; the boxes are driven directly.
    for (const char *name : {"columnsSpin", "rowsSpin"}) {
        QSpinBox *box = spin(&dialog, name);
        box->setValue(start);
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(box->value(), expected);
    }
    // Both changes redrew the diagram at once.
    const int step = 161 / expected;
    QList<int> lines;
    for (int i = 1; i < expected; ++i)
        lines << i * step;
    QCOMPARE(blackAlongRow(dialog.view(), 1), withBorder(lines));
    QCOMPARE(blackAlongColumn(dialog.view(), 1), withBorder(lines));
}

void TestGridSizeDialog::wheelLeavesCountsAlone() {
    GridSizeDialog dialog;
    QSpinBox *box = spin(&dialog, "columnsSpin");
    box->setValue(5);
    const QPoint at = box->rect().center();
    // One wheel notch up, 120 eighths of a degree on the vertical axis, sent straight to the spin
    // box without showing the dialog.
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(box->value(), 5);
}

void TestGridSizeDialog::typingIsRefused_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("digit") << int(Qt::Key_7) << QStringLiteral("7");
    QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a");
    QTest::newRow("space") << int(Qt::Key_Space) << QStringLiteral(" ");
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << QString();
    QTest::newRow("delete") << int(Qt::Key_Delete) << QString();
}

void TestGridSizeDialog::typingIsRefused() {
    QFETCH(int, key);
    QFETCH(QString, text);
    GridSizeDialog dialog;
    // The box is looked up as NoTypingSpinBox, so QVERIFY fails if the columns box is of any other
    // type.
    auto *box = dialog.findChild<NoTypingSpinBox *>(QStringLiteral("columnsSpin"));
    QVERIFY(box);
    box->setValue(4);
    QSignalSpy refused(box, &NoTypingSpinBox::typingRefused);
    // Each press carries its text, as a keyboard would send it; Backspace and Delete carry none.
    // Each must raise exactly one typingRefused signal and leave both the value and the text at 4.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(box->value(), 4);
    QCOMPARE(box->text(), QStringLiteral("4"));
}

void TestGridSizeDialog::gridLines_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("3") << 3 << QList<int>{53, 106};
    QTest::newRow("4") << 4 << QList<int>{40, 80, 120};
    QTest::newRow("7") << 7 << QList<int>{23, 46, 69, 92, 115, 138};
    QTest::newRow("10") << 10 << QList<int>{16, 32, 48, 64, 80, 96, 112, 128, 144};
}

void TestGridSizeDialog::gridLines() {
    QFETCH(int, count);
    QFETCH(QList<int>, lines);
    GridSizeDialog dialog;
    // Columns and rows differ so that a swap of the two would show.
    const int other = count == 5 ? 6 : 5;
    QList<int> otherLines;
    for (int i = 1; i < other; ++i)
        otherLines << i * (161 / other);

    spin(&dialog, "columnsSpin")->setValue(count);
    spin(&dialog, "rowsSpin")->setValue(other);
    // The reference is kept across the later setValue calls, so the checks after the swap read the
    // same image as redrawn.
    const QImage &view = dialog.view();
    QCOMPARE(view.size(), QSize(161, 161));
    // One row and one column inside the first cell, and the last row and column (the border).
    QCOMPARE(blackAlongRow(view, 1), withBorder(lines));
    QCOMPARE(blackAlongColumn(view, 1), withBorder(otherLines));
    // Pixel row and pixel column 160 are the bottom and right border, black along all 161 pixels.
    QCOMPARE(blackAlongRow(view, 160).size(), 161);
    QCOMPARE(blackAlongColumn(view, 160).size(), 161);

    spin(&dialog, "columnsSpin")->setValue(other);
    spin(&dialog, "rowsSpin")->setValue(count);
    QCOMPARE(blackAlongRow(view, 1), withBorder(otherLines));
    QCOMPARE(blackAlongColumn(view, 1), withBorder(lines));
}

void TestGridSizeDialog::tabOrder() {
    GridSizeDialog dialog;
    int columns = 4, rows = 4;
    QStringList visited;
    whenModal([&](QDialog *d) {
        // Four focus owners are recorded, with a Tab after each, so the list gives the order from
        // the initial focus onward.
        for (int i = 0; i < 4; ++i) {
            QWidget *focus = QApplication::focusWidget();
            // A spin box hands its focus to its text field.
            while (focus != nullptr && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            visited << (focus ? focus->objectName() : QString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Rejecting ends the modal run; execute's result is not checked here.
        d->reject();
    });
    dialog.execute(columns, rows);
    QCOMPARE(visited, (QStringList{"okButton", "cancelButton", "columnsSpin", "rowsSpin"}));
}

void TestGridSizeDialog::textsFit() {
    GridSizeDialog dialog;
    // Passes only when clippedLabels reports no label for this dialog.
    QCOMPARE(clippedLabels(&dialog), QStringList());
}

// QTEST_MAIN rather than the appless form, since these widgets need a QApplication.
QTEST_MAIN(TestGridSizeDialog)
#include "tst_grid_size_dialog.moc"
