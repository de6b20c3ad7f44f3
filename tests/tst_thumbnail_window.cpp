#include "ThumbnailWindow.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

QImage filled(QSize size, QColor color) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

QWidget *imageOf(ThumbnailWindow &window) {
    return window.findChild<QWidget *>(QStringLiteral("picture"));
}

} // namespace

class TestThumbnailWindow : public QObject {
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

void TestThumbnailWindow::outerSizeIsHalfThePicture_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("4x4 numeric") << QSize(200, 200) << QSize(100, 100);
    QTest::newRow("odd sizes truncate") << QSize(641, 481) << QSize(320, 240);
    QTest::newRow("wide") << QSize(1024, 300) << QSize(512, 150);
}

void TestThumbnailWindow::outerSizeIsHalfThePicture() {
    QFETCH(QSize, picture);
    QFETCH(QSize, outer);
    ThumbnailWindow window;
    window.showPicture(filled(picture, Qt::red));
    QVERIFY(window.isVisible());
    QCOMPARE(window.frameGeometry().size(), outer);
    // The picture fills the whole client area.
    QCOMPARE(imageOf(window)->size(), window.size());
}

void TestThumbnailWindow::firstShownAtItsPlaceAndKeepsMovedPlace() {
    ThumbnailWindow window;
    window.showPicture(filled({200, 200}, Qt::red));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(229, 181));
    window.move(300, 250);
    window.showPicture(filled({400, 300}, Qt::blue));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(300, 250));
}

void TestThumbnailWindow::refreshReplacesContentAndSize() {
    ThumbnailWindow window;
    window.showPicture(filled({200, 200}, Qt::red));
    window.resize(150, 170); // the player's size lasts until the next refresh
    window.showPicture(filled({400, 300}, Qt::blue));
    QCOMPARE(window.frameGeometry().size(), QSize(200, 150));
    const QImage shown = imageOf(window)->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
}

void TestThumbnailWindow::stretchesWithoutKeepingProportions() {
    // Left half red, right half green: stretched to a square, each half covers its whole side.
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixelColor(x, y, Qt::green);
    ThumbnailWindow window;
    window.showPicture(picture);
    window.resize(100, 100);
    const QImage shown = imageOf(window)->grab().toImage();
    QCOMPARE(shown.size(), QSize(100, 100));
    for (int y : {2, 50, 97}) {
        QCOMPARE(shown.pixelColor(5, y), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(95, y), QColor(Qt::green));
    }
}

void TestThumbnailWindow::closeBoxHidesAndTellsOnce() {
    ThumbnailWindow window;
    QSignalSpy closed(&window, &ThumbnailWindow::closed);
    window.showPicture(filled({200, 200}, Qt::red));
    // Reused until exit: closing must never free it.
    QVERIFY(!window.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.count(), 1);
    // Shown again by one call, with the picture it is given.
    window.showPicture(filled({300, 300}, Qt::blue));
    QVERIFY(window.isVisible());
    QCOMPARE(window.frameGeometry().size(), QSize(150, 150));
}

void TestThumbnailWindow::hidingByProgramIsNotAClose() {
    ThumbnailWindow window;
    QSignalSpy closed(&window, &ThumbnailWindow::closed);
    window.showPicture(filled({200, 200}, Qt::red));
    window.hide();
    QCOMPARE(closed.count(), 0);
}

QTEST_MAIN(TestThumbnailWindow)
#include "tst_thumbnail_window.moc"
