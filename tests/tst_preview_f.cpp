/*
 * Qt Test cases for TfmPreview, a window that shows one picture. Each case passes a one-colour or
 * two-colour image to ShowPicture, then checks the frame size, where the frame stands, what the
 * image widget paints, and whether Closed is emitted. The cases expect ShowPicture to show the
 * window and size its frame to half the picture, with the child named imPreview covering the whole
 * client area.
 */
#include "Preview_f.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A one-colour 32-bit RGB image, so a grabbed pixel compares directly with the colour.
QImage Filled(QSize Size, QColor Color) {
    QImage Picture(Size, QImage::Format_RGB32);
    Picture.fill(Color);
    return Picture;
}

// Finds the picture widget by object name among all descendants; the tests use the result without
// a null check.
QWidget *ImageOf(TfmPreview &Window) {
    return Window.findChild<QWidget *>(QStringLiteral("imPreview"));
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void outerSizeIsHalfThePicture_data();
    void outerSizeIsHalfThePicture();
    void firstShownAtItsPlaceAndKeepsMovedPlace();
    void refreshReplacesContentAndSize();
    void stretchesWithoutKeepingProportions();
    void closeBoxHidesAndTellsOnce();
    void hidingByProgramIsNotAClose();
};

void TestPreview::outerSizeIsHalfThePicture_data() {
    QTest::addColumn<QSize>("Picture");
    QTest::addColumn<QSize>("Outer");
    QTest::newRow("4x4 numeric") << QSize(200, 200) << QSize(100, 100);
    // Each side is halved by integer division: 641 / 2 = 320 and 481 / 2 = 240.
    QTest::newRow("odd sizes truncate") << QSize(641, 481) << QSize(320, 240);
    QTest::newRow("wide") << QSize(1024, 300) << QSize(512, 150);
}

void TestPreview::outerSizeIsHalfThePicture() {
    QFETCH(QSize, Picture);
    QFETCH(QSize, Outer);
    TfmPreview Window;
    Window.ShowPicture(Filled(Picture, Qt::red));
    QVERIFY(Window.isVisible());
    // frameGeometry includes the window frame, so the halved picture size is the outer size, not
    // the client size.
    QCOMPARE(Window.frameGeometry().size(), Outer);
    // The picture fills the whole client area.
    QCOMPARE(ImageOf(Window)->size(), Window.size());
}

void TestPreview::firstShownAtItsPlaceAndKeepsMovedPlace() {
    TfmPreview Window;
    Window.ShowPicture(Filled({200, 200}, Qt::red));
    QCOMPARE(Window.frameGeometry().topLeft(), QPoint(229, 181));
    Window.move(300, 250);
    Window.ShowPicture(Filled({400, 300}, Qt::blue));
    QCOMPARE(Window.frameGeometry().topLeft(), QPoint(300, 250));
}

void TestPreview::refreshReplacesContentAndSize() {
    TfmPreview Window;
    Window.ShowPicture(Filled({200, 200}, Qt::red));
    Window.resize(150, 170); // the player's size lasts until the next refresh
    Window.ShowPicture(Filled({400, 300}, Qt::blue));
    // 400 x 300 halved is 200 x 150, which replaces the 150 x 170 set above.
    QCOMPARE(Window.frameGeometry().size(), QSize(200, 150));
    const QImage Shown = ImageOf(Window)->grab().toImage();
    QCOMPARE(Shown.pixelColor(Shown.width() / 2, Shown.height() / 2), QColor(Qt::blue));
}

void TestPreview::stretchesWithoutKeepingProportions() {
    // Left half red, right half green: stretched to a square, each half covers its whole side.
    QImage Picture(40, 10, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    for (int Y = 0; Y < 10; ++Y)
        for (int X = 20; X < 40; ++X)
            Picture.setPixelColor(X, Y, Qt::green);
    TfmPreview Window;
    Window.ShowPicture(Picture);
    // The 40 x 10 picture is stretched 2.5 times across but 10 times down, so the two halves keep
    // their split at x = 50.
    Window.resize(100, 100);
    const QImage Shown = ImageOf(Window)->grab().toImage();
    QCOMPARE(Shown.size(), QSize(100, 100));
    // Rows near the top, middle and bottom; x = 5 lies in the red half and x = 95 in the green
    // half.
    for (int Y : {2, 50, 97}) {
        QCOMPARE(Shown.pixelColor(5, Y), QColor(Qt::red));
        QCOMPARE(Shown.pixelColor(95, Y), QColor(Qt::green));
    }
}

void TestPreview::closeBoxHidesAndTellsOnce() {
    TfmPreview Window;
    QSignalSpy Closed(&Window, &TfmPreview::Closed);
    Window.ShowPicture(Filled({200, 200}, Qt::red));
    // QPointer turns null if the window is deleted, so this shows that close only hid it.
    QPointer<TfmPreview> Alive(&Window);
    QVERIFY(Window.close());
    QVERIFY(Alive);
    QVERIFY(!Window.isVisible());
    QCOMPARE(Closed.count(), 1);
    // Shown again by one call, with the picture it is given.
    Window.ShowPicture(Filled({300, 300}, Qt::blue));
    QVERIFY(Window.isVisible());
    QCOMPARE(Window.frameGeometry().size(), QSize(150, 150));
}

void TestPreview::hidingByProgramIsNotAClose() {
    TfmPreview Window;
    QSignalSpy Closed(&Window, &TfmPreview::Closed);
    Window.ShowPicture(Filled({200, 200}, Qt::red));
    // hide sends no close event, so Closed must stay silent.
    Window.hide();
    QCOMPARE(Closed.count(), 0);
}

QTEST_MAIN(TestPreview)
#include "tst_preview_f.moc"
