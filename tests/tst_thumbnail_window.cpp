#include "ThumbnailWindow.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

namespace {

QImage filled(QSize size, QColor color) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// Left half red, right half green.
QImage halves(QSize size) {
    QImage picture = filled(size, Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            picture.setPixelColor(x, y, Qt::green);
    return picture;
}

QWidget *imageOf(ThumbnailWindow &window) {
    return window.findChild<QWidget *>(QStringLiteral("picture"));
}

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Whether two sizes have the same proportions, give or take the one pixel lost in rounding.
bool sameProportions(QSize a, QSize b) {
    const qint64 cross = qint64(a.width()) * b.height() - qint64(a.height()) * b.width();
    return std::abs(cross) <= std::max(b.width(), b.height());
}

// Counts the mouse presses that reach a widget.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// A main window with a menu bar, as the game's own, on screen.
struct Owner {
    QMainWindow window;
    Owner(QRect frame) {
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.setCentralWidget(new QWidget);
        window.setGeometry(frame);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QRect menuBar() const {
        const QWidget *bar = window.menuWidget();
        return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
};

} // namespace

class TestThumbnailWindow : public QObject {
    Q_OBJECT
private slots:
    void outerSizeIsHalfThePictureWithinHalfTheScreen_data();
    void outerSizeIsHalfThePictureWithinHalfTheScreen();
    void clientKeepsTheProportions_data();
    void clientKeepsTheProportions();
    void bigPhotoIsKeptOnlyAsASmallReduction();
    void handResizeKeepsProportions();
    void placeBesideTheOwner_data();
    void placeBesideTheOwner();
    void shownBesideItsOwnerClearOfTheMenuBar();
    void movedPlaceKeptWhileTheNewSizeFits();
    void refreshReplacesContentAndSize();
    void ownedToolWindowNeverAboveDialogs();
    void modalDialogTakesTheClicks();
    void closeBoxHidesAndTellsOnce();
    void hidingByProgramIsNotAClose();
};

void TestThumbnailWindow::outerSizeIsHalfThePictureWithinHalfTheScreen_data() {
    QTest::addColumn<QSize>("picture");
    QTest::newRow("4x4 numeric") << QSize(200, 200);
    QTest::newRow("odd sizes truncate") << QSize(641, 481);
    QTest::newRow("wider than the screen") << QSize(2400, 300);
    QTest::newRow("24-megapixel photo") << QSize(6000, 4000);
    QTest::newRow("tall") << QSize(300, 3000);
}

// The window, frame included, takes half the picture, or less where half the screen is less,
// and fills that size in one direction: the other is what the proportions leave.
void TestThumbnailWindow::outerSizeIsHalfThePictureWithinHalfTheScreen() {
    QFETCH(QSize, picture);
    ThumbnailWindow window;
    window.showPicture(filled(picture, Qt::red));
    QVERIFY(window.isVisible());
    const QSize limit(std::min(picture.width(), available().width()) / 2,
                      std::min(picture.height(), available().height()) / 2);
    const QSize outer = window.frameGeometry().size();
    QVERIFY2(outer.width() <= limit.width() && outer.height() <= limit.height(),
             qPrintable(QStringLiteral("%1x%2 within %3x%4")
                            .arg(outer.width())
                            .arg(outer.height())
                            .arg(limit.width())
                            .arg(limit.height())));
    QVERIFY(outer.width() == limit.width() || outer.height() == limit.height());
    QVERIFY(available().contains(window.frameGeometry()));
    QVERIFY(sameProportions(window.size(), picture));
    // The picture widget fills the whole client area.
    QCOMPARE(imageOf(window)->size(), window.size());
}

void TestThumbnailWindow::clientKeepsTheProportions_data() {
    QTest::addColumn<QSize>("picture");
    QTest::newRow("numbered tiles, square") << QSize(200, 200);
    QTest::newRow("numbered tiles, 5 x 3") << QSize(250, 150);
    QTest::newRow("photo") << QSize(641, 481);
}

// Regression: a 200 x 200 picture got a 100 x 100 window whose client area, under the caption,
// was 98 x 75, and the numbers of the tiles came out squashed.
void TestThumbnailWindow::clientKeepsTheProportions() {
    QFETCH(QSize, picture);
    ThumbnailWindow window;
    window.showPicture(halves(picture));
    QVERIFY(sameProportions(window.size(), picture));
    // The picture covers the client area with no band left over.
    const QImage shown = imageOf(window)->grab().toImage();
    const int mid = shown.height() / 2;
    QCOMPARE(shown.pixelColor(0, mid), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(shown.width() - 1, mid), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(shown.width() / 4, 0), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(shown.width() / 4, shown.height() - 1), QColor(Qt::red));
}

// Regression: the window deep-copied the board's picture (92 MiB for 24 megapixels) and
// smooth-scaled all of it at every paint.
void TestThumbnailWindow::bigPhotoIsKeptOnlyAsASmallReduction() {
    const QImage photo = halves(QSize(6000, 4000));
    Owner owner(QRect(available().topLeft() + QPoint(20, 40), QSize(300, 200)));
    auto &window = *new ThumbnailWindow(&owner.window);
    window.showPicture(photo);
    const FittedImage *image = window.image();
    const QSize shown = image->shown().size();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(image->pictureSize(), photo.size());
    QVERIFY(image->reduced().cacheKey() != photo.cacheKey());
    QVERIFY(image->reduced().width() <= 2 * shown.width());
    QVERIFY(image->reduced().height() <= 2 * shown.height());
    // The image shown is the client area's size in device pixels, so painting scales nothing.
    const qreal ratio = image->devicePixelRatioF();
    QVERIFY(std::abs(shown.width() - image->width() * ratio) <= 1 ||
            std::abs(shown.height() - image->height() * ratio) <= 1);
    // A new size is smoothed from the reduction, never from the photo again.
    const qint64 reducedKey = image->reduced().cacheKey();
    window.resize(window.width() / 2, window.height() / 2);
    QCOMPARE(image->reduced().cacheKey(), reducedKey);
    QVERIFY(image->shown().width() <= qRound(window.width() * ratio));
    const QImage grabbed = imageOf(window)->grab().toImage();
    QCOMPARE(grabbed.pixelColor(grabbed.width() / 4, grabbed.height() / 2), QColor(Qt::red));
    QCOMPARE(grabbed.pixelColor(grabbed.width() * 3 / 4, grabbed.height() / 2), QColor(Qt::green));
}

void TestThumbnailWindow::handResizeKeepsProportions() {
    // 40 x 10, left half red, right half green, in a square window: a band across the middle.
    ThumbnailWindow window;
    window.showPicture(halves(QSize(40, 10)));
    window.resize(100, 100);
    const QImage shown = imageOf(window)->grab().toImage();
    QCOMPARE(shown.size(), QSize(100, 100) * shown.devicePixelRatio());
    const int w = shown.width(), h = shown.height();
    QCOMPARE(shown.pixelColor(w / 20, h / 2), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(w - w / 20, h / 2), QColor(Qt::green));
    // Above and below the band, the window's own colour: the picture is not stretched.
    const QColor background = imageOf(window)->palette().window().color();
    QCOMPARE(shown.pixelColor(w / 20, h / 10), background);
    QCOMPARE(shown.pixelColor(w - w / 20, h - h / 10), background);
}

void TestThumbnailWindow::placeBesideTheOwner_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("menuBar");
    QTest::addColumn<QRect>("board");
    QTest::addColumn<QRect>("place");
    QTest::newRow("room on the right")
        << QSize(100, 100) << QRect(300, 200, 600, 450) << QRect(304, 230, 592, 20)
        << QRect(308, 258, 300, 300) << QRect(900, 200, 100, 100);
    QTest::newRow("room on the left only")
        << QSize(200, 100) << QRect(700, 200, 500, 450) << QRect(704, 230, 492, 20)
        << QRect(708, 258, 300, 300) << QRect(500, 200, 200, 100);
    QTest::newRow("right side, pushed up from the bottom")
        << QSize(300, 400) << QRect(100, 800, 600, 200) << QRect(104, 830, 592, 20)
        << QRect(108, 858, 200, 100) << QRect(700, 624, 300, 400);
    QTest::newRow("room below only")
        << QSize(400, 300) << QRect(0, 0, 1280, 500) << QRect(4, 24, 1272, 22)
        << QRect(8, 56, 1000, 400) << QRect(0, 500, 400, 300);
    // 337 of 640 pixels: a little more than half the size, beside the owner still.
    QTest::newRow("room for half the size beside")
        << QSize(640, 450) << QRect(337, 150, 606, 800) << QRect(341, 175, 598, 22)
        << QRect(349, 205, 400, 300) << QRect(943, 150, 337, 236);
    QTest::newRow("more room below than beside")
        << QSize(640, 450) << QRect(337, 286, 606, 452) << QRect(341, 311, 598, 22)
        << QRect(349, 341, 400, 300) << QRect(337, 738, 406, 286);
    // Maximised: the corner with the most room clear of the board and the menu bar, as large
    // as that room allows; of the two bottom corners, equally far, the first looked at.
    QTest::newRow("maximised, board centred")
        << QSize(640, 480) << QRect(0, 0, 1280, 1024) << QRect(4, 24, 1272, 22)
        << QRect(100, 60, 1080, 900) << QRect(1180, 949, 100, 75);
    QTest::newRow("maximised, board at the left: the farthest corner")
        << QSize(400, 300) << QRect(0, 0, 1280, 1024) << QRect() << QRect(0, 50, 600, 851)
        << QRect(880, 724, 400, 300);
}

// Regression: with no room beside the main window, the thumbnail went over the main window
// under its menu bar and hid part of the board.
void TestThumbnailWindow::placeBesideTheOwner() {
    QFETCH(QSize, outer);
    QFETCH(QRect, owner);
    QFETCH(QRect, menuBar);
    QFETCH(QRect, board);
    QFETCH(QRect, place);
    const QRect screen(0, 0, 1280, 1024);
    const QRect placed = ThumbnailWindow::placeFor(outer, owner, board, menuBar, screen);
    QCOMPARE(placed, place);
    QVERIFY(screen.contains(placed));
    QVERIFY(!placed.intersects(menuBar));
    QVERIFY(!placed.intersects(board));
    QVERIFY(sameProportions(placed.size(), outer));
    // At most a quarter of the screen's area.
    QVERIFY(qint64(placed.width()) * placed.height() <= qint64(screen.width()) * screen.height() / 4);
}

void TestThumbnailWindow::shownBesideItsOwnerClearOfTheMenuBar() {
    const QRect area = available();
    // A small owner leaves room beside it; one as wide as the screen does not.
    for (const QRect &frame : {QRect(area.left() + 20, area.top() + 40, 300, 200),
                               QRect(area.left(), area.top() + 40, area.width(), 300)}) {
        Owner owner(frame);
        auto *window = new ThumbnailWindow(&owner.window);
        window->showPicture(filled({400, 300}, Qt::blue));
        const QRect placed = window->frameGeometry();
        QVERIFY(area.contains(placed));
        QVERIFY(!placed.intersects(owner.menuBar()));
        if (frame.width() < area.width() / 2)
            QVERIFY(!placed.intersects(owner.window.frameGeometry()));
    }
}

void TestThumbnailWindow::movedPlaceKeptWhileTheNewSizeFits() {
    const QRect area = available();
    Owner owner(QRect(area.left() + 20, area.top() + 40, 200, 150));
    ThumbnailWindow *window = new ThumbnailWindow(&owner.window);
    window->showPicture(filled({200, 200}, Qt::red));
    const QPoint moved = area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
    window->move(moved);
    window->showPicture(filled({300, 200}, Qt::blue));
    QCOMPARE(window->frameGeometry().topLeft(), moved);
    // A size that would leave the screen from there is placed anew, within it.
    window->showPicture(filled(area.size(), Qt::green));
    QVERIFY(area.contains(window->frameGeometry()));
    QVERIFY(!window->frameGeometry().intersects(owner.menuBar()));
}

void TestThumbnailWindow::refreshReplacesContentAndSize() {
    ThumbnailWindow window;
    window.showPicture(filled({200, 200}, Qt::red));
    window.resize(150, 170); // the player's size lasts until the next refresh
    window.showPicture(filled({400, 300}, Qt::blue));
    QVERIFY(sameProportions(window.size(), QSize(400, 300)));
    const QSize outer = window.frameGeometry().size();
    QVERIFY(outer.width() == 200 || outer.height() == 150);
    const QImage shown = imageOf(window)->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
}

// Regression: the thumbnail stayed on top of every window and hid the scramble question and
// the new-best dialog under a window manager, so the game looked frozen.
void TestThumbnailWindow::ownedToolWindowNeverAboveDialogs() {
    Owner owner(QRect(available().topLeft() + QPoint(20, 40), QSize(300, 200)));
    auto *window = new ThumbnailWindow(&owner.window);
    window->showPicture(filled({200, 200}, Qt::red));
    QCOMPARE(window->windowType(), Qt::Tool);
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(window->windowHandle());
    QVERIFY(!(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(window->windowHandle()->transientParent(), owner.window.windowHandle());
}

void TestThumbnailWindow::modalDialogTakesTheClicks() {
    Owner owner(QRect(available().topLeft() + QPoint(20, 40), QSize(300, 200)));
    auto *window = new ThumbnailWindow(&owner.window);
    window->showPicture(filled({200, 200}, Qt::red));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    PressCounter thumbnailPresses;
    imageOf(*window)->installEventFilter(&thumbnailPresses);

    QMessageBox question(QMessageBox::Question, QStringLiteral("Tilewright"),
                         QStringLiteral("Do you want to scramble the puzzle ?"),
                         QMessageBox::Yes | QMessageBox::No, &owner.window);
    bool wasActive = false;
    QTimer::singleShot(0, [&] {
        QTRY_COMPARE(QApplication::activeModalWidget(), &question);
        wasActive = QTest::qWaitFor([&] { return QApplication::activeWindow() == &question; });
        // Clicks go in through the windows, as the window system delivers them: one on the
        // thumbnail is held back while the question waits, and the question's own button
        // answers it.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          imageOf(*window)->geometry().center());
        QAbstractButton *no = question.button(QMessageBox::No);
        QTest::mouseClick(question.windowHandle(), Qt::LeftButton, {},
                          no->mapTo(&question, no->rect().center()));
    });
    QCOMPARE(question.exec(), int(QMessageBox::No));
    QVERIFY(wasActive);
    QCOMPARE(thumbnailPresses.presses, 0);
    QVERIFY(window->isVisible());
    // With the question gone, the same click reaches the thumbnail.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      imageOf(*window)->geometry().center());
    QCOMPARE(thumbnailPresses.presses, 1);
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
    QCOMPARE(window.frameGeometry().size().height(), 150);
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
