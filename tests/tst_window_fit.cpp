// The main window around the board: Fit to window filling the play area, the window growing to
// show a board pixel for pixel, its place and size on the screen at any scale factor, its
// minimum size, and the thumbnail keeping clear of the board.
#include "BoardView.h"
#include "MainFixture.h"
#include "ThumbnailWindow.h"

#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>

class TestWindowFit : public MainFixture {
    Q_OBJECT

    QString writePicture(const QString &name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        const QString path = programDir() + name;
        QImageWriter writer(path, "bmp");
        if (!writer.write(image))
            qWarning() << writer.errorString();
        return path;
    }

    static void chooseSize(MainWindow &main, int columns, int rows) {
        whenModal([=](QWidget *modal) {
            modal->findChild<QSpinBox *>("columnsSpin")->setValue(columns);
            modal->findChild<QSpinBox *>("rowsSpin")->setValue(rows);
            modal->findChild<QPushButton *>("okButton")->click();
        });
        main.gridSizeAction->trigger();
    }

    // Opens the picture and waits for the board to show it.
    static void openPicture(MainWindow &main, const QString &path, QSize pixels) {
        main.openPictureFile(path);
        QTRY_VERIFY(main.board()->picture().size() == pixels);
        QCoreApplication::processEvents();
    }

    // The board's rectangle in the window's play area, and whether all of it is in sight.
    static QRect boardInPlayArea(const MainWindow &main) {
        const BoardView *view = main.boardView();
        const Board *board = main.board();
        const QRect cells = view->cellRect({0, 0}).united(
            view->cellRect({board->columns() - 1, board->rows() - 1}));
        return QRect(view->mapTo(main.playArea()->viewport(), cells.topLeft()), cells.size());
    }

    static bool boardWhole(const MainWindow &main) {
        return main.playArea()->viewport()->rect().contains(boardInPlayArea(main));
    }

    static bool scrollBarsShown(const MainWindow &main) {
        return main.playArea()->horizontalScrollBar()->isVisible() ||
               main.playArea()->verticalScrollBar()->isVisible();
    }

    static QRect available(const MainWindow &main) {
        return main.screen()->availableGeometry();
    }

    // The board in global coordinates, what the thumbnail must never cover.
    static QRect boardOnScreen(const MainWindow &main) {
        const QRect shown = boardInPlayArea(main) & main.playArea()->viewport()->rect();
        return QRect(main.playArea()->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void fitFillsTheWindow_data();
    void fitFillsTheWindow();
    void windowGrowsToShowTheBoard_data();
    void windowGrowsToShowTheBoard();
    void windowNeverShrinksBelowThePlayersSize();
    void windowOnTheScreen();
    void minimumKeepsMenuAndPanelsWhole();
    void numberedThumbnailShowsTheGridsOwnTiles();
    void thumbnailStepsAsideFromAMaximisedBoard();
};

void TestWindowFit::fitFillsTheWindow_data() {
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("numbers, window as opened") << true << false;
    QTest::newRow("numbers, maximised") << true << true;
    QTest::newRow("picture, window as opened") << false << false;
    QTest::newRow("picture, maximised") << false << true;
}

// Regression: maximised with Fit on, the numbered 7 x 4 board stayed 350 x 200 in a corner.
// Fitted, the board is as large as the play area allows, its proportions kept, centred, and a
// click at a cell's centre moves the piece shown there.
void TestWindowFit::fitFillsTheWindow() {
    QFETCH(bool, numbered);
    QFETCH(bool, maximised);
    auto main = makeWindow();
    chooseSize(*main, 7, 4);
    if (!numbered)
        openPicture(*main, writePicture("Small.bmp", QSize(210, 120)), QSize(210, 120));
    main->fitToWindowAction->trigger();
    QVERIFY(main->boardView()->fitToWindow());
    if (maximised) {
        main->showMaximized();
        QTRY_VERIFY(main->isMaximized());
        QTest::qWait(50);
    }
    const QSize area = main->playArea()->viewport()->size() - QSize(16, 16);
    const QSize board = main->board()->pixelSize();
    const double scale = std::min(area.width() / double(board.width()),
                                  area.height() / double(board.height()));
    QVERIFY(scale > 1);
    QCOMPARE(main->boardView()->scale(), scale);
    QVERIFY(!scrollBarsShown(*main));
    const QRect shown = boardInPlayArea(*main);
    // As large as it fits: on one side the area less what rounding each cell down leaves.
    const QSize cell = main->boardView()->cellRect({0, 0}).size();
    QVERIFY(area.width() - shown.width() < 7 || area.height() - shown.height() < 4);
    QVERIFY2(cell.width() >= int(main->board()->pieceWidth() * scale) - 1,
             qPrintable(QStringLiteral("cell %1").arg(cell.width())));
    // Centred: the margins either side differ by a pixel at most.
    const QRect viewport = main->playArea()->viewport()->rect();
    QVERIFY(std::abs((shown.left() - viewport.left()) - (viewport.right() - shown.right())) <= 1);
    QVERIFY(std::abs((shown.top() - viewport.top()) - (viewport.bottom() - shown.bottom())) <= 1);

    main->session()->startGame();
    const Cell target{6, 2}; // above the blank
    const Cell piece = main->board()->rules().pieceAt(target).value();
    BoardView *view = main->boardView();
    QTest::mouseClick(view, Qt::LeftButton, {}, view->cellRect(target).center());
    QCoreApplication::processEvents();
    QCOMPARE(main->board()->position(piece), (Cell{6, 3}));
    QCOMPARE(main->moveCount(), 1);
}

void TestWindowFit::windowGrowsToShowTheBoard_data() {
    QTest::addColumn<QSizeF>("part"); // of the screen's available area; 0: a fixed size
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("small") << QSizeF() << QSize(200, 150);
    QTest::newRow("medium") << QSizeF(0.6, 0.5) << QSize();
    QTest::newRow("as large as the screen") << QSizeF(1, 1) << QSize();
    QTest::newRow("a wide strip") << QSizeF(1.5, 0.3) << QSize();
}

// Regression: with Fit off the window stayed 604 x 427, and the first sample picture showed its
// top-left part with scroll bars. The window grows to show the board whole, pixel for pixel,
// within the screen: scroll bars only where the screen is too small.
void TestWindowFit::windowGrowsToShowTheBoard() {
    QFETCH(QSizeF, part);
    QFETCH(QSize, pixels);
    auto main = makeWindow();
    const QRect screen = available(*main);
    if (pixels.isEmpty())
        pixels = QSize(int(screen.width() * part.width()), int(screen.height() * part.height()));
    const QSize before = main->frameGeometry().size();
    openPicture(*main, writePicture("Picture.bmp", pixels), pixels);
    QTRY_VERIFY(main->frameGeometry().size().width() >= before.width());
    QTest::qWait(50);
    QCOMPARE(main->boardView()->scale(), 1.0);
    const QRect frame = main->frameGeometry();
    QVERIFY(screen.contains(frame));
    QVERIFY(frame.width() >= before.width() && frame.height() >= before.height());
    // The room the window's chrome takes beside the board.
    const QSize chrome = main->size() - main->playArea()->viewport()->size() + QSize(16, 16) +
                         (frame.size() - main->size());
    const QSize needed = main->boardView()->size() + chrome;
    if (needed.width() <= screen.width() && needed.height() <= screen.height()) {
        QVERIFY(boardWhole(*main));
        QVERIFY(!scrollBarsShown(*main));
        if (needed.width() > before.width())
            QCOMPARE(frame.width(), needed.width());
        if (needed.height() > before.height())
            QCOMPARE(frame.height(), needed.height());
    } else {
        QVERIFY(scrollBarsShown(*main));
        QVERIFY(frame.width() == screen.width() || frame.height() == screen.height());
    }
}

void TestWindowFit::windowNeverShrinksBelowThePlayersSize() {
    auto main = makeWindow();
    const QRect screen = available(*main);
    main->resize(screen.size() * 9 / 10);
    QTRY_COMPARE(main->size(), screen.size() * 9 / 10);
    openPicture(*main, writePicture("Small.bmp", QSize(120, 90)), QSize(120, 90));
    QTest::qWait(50);
    QCOMPARE(main->size(), screen.size() * 9 / 10);
    // Fit off again after a fitted game: the board shows whole in the window the player made.
    main->fitToWindowAction->trigger();
    main->fitToWindowAction->trigger();
    QCOMPARE(main->size(), screen.size() * 9 / 10);
    QVERIFY(boardWhole(*main));
}

// Regression: at a scale factor of 2 on a 1366 x 768 screen the window opened 1208 x 854, its
// caption and menu bar off the screen.
void TestWindowFit::windowOnTheScreen() {
    auto main = makeWindow();
    QTest::qWait(100);
    const QRect screen = available(*main);
    QVERIFY2(screen.contains(main->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(main->frameGeometry().x())
                            .arg(main->frameGeometry().y())
                            .arg(main->frameGeometry().width())
                            .arg(main->frameGeometry().height())));
    const QWidget *bar = main->menuWidget();
    QVERIFY(screen.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    QVERIFY(screen.contains(QRect(main->statusBar()->mapToGlobal(QPoint(0, 0)),
                                  main->statusBar()->size())));
}

// Regression: the window shrank to 124 pixels wide, hiding Help and the move count.
void TestWindowFit::minimumKeepsMenuAndPanelsWhole() {
    auto main = makeWindow();
    main->resize(50, 50);
    QCoreApplication::processEvents();
    QVERIFY(main->width() >= main->menuBar()->sizeHint().width());
    // Every menu title shows in the bar itself, none in an overflow list.
    for (QAction *menu : main->menuBar()->actions())
        QVERIFY2(!main->menuBar()->actionGeometry(menu).isEmpty() &&
                     main->menuBar()->rect().contains(main->menuBar()->actionGeometry(menu)),
                 qPrintable(menu->text()));
    for (int i = 0; i < 3; ++i) {
        const QLabel *panel = main->statusPanel(i);
        const QRect inWindow(panel->mapTo(main.get(), QPoint(0, 0)), panel->size());
        QVERIFY2(main->rect().contains(inWindow), qPrintable(QString::number(i)));
    }
}

// Regression: the thumbnail of the numbered 7 x 4 board showed a tile "28", which the board
// does not have: its blank cell shows the blank's colour, and the 27 tiles their own.
void TestWindowFit::numberedThumbnailShowsTheGridsOwnTiles() {
    auto main = makeWindow();
    chooseSize(*main, 7, 4);
    main->showThumbnailAction->trigger();
    ThumbnailWindow *thumbnail = main->secondaryWindows().thumbnail;
    QVERIFY(thumbnail->isVisible());
    const QImage shown = thumbnail->image()->reduced().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!shown.isNull());
    const QRgb blank = main->board()->blankColour();
    int tiles = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            const QRect cell(x * shown.width() / 7, y * shown.height() / 4, shown.width() / 7,
                             shown.height() / 4);
            const QRgb corner = shown.pixel(cell.topLeft() + QPoint(2, 2));
            if (corner == qRgb(255, 153, 153) || corner == qRgb(153, 153, 255))
                ++tiles;
            else
                QVERIFY(Cell({x, y}) == main->board()->blankHome());
        }
    QCOMPARE(tiles, 27);
    // The blank's cell is its colour throughout: no number on it.
    const QRect last(6 * shown.width() / 7 + 1, 3 * shown.height() / 4 + 1,
                     shown.width() / 7 - 2, shown.height() / 4 - 2);
    for (int y = last.top(); y <= last.bottom(); ++y)
        for (int x = last.left(); x <= last.right(); ++x)
            QVERIFY2(shown.pixel(x, y) == blank, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

// Regression: with no room beside the main window the thumbnail covered part of the board, and
// stayed over it when the main window was maximised.
void TestWindowFit::thumbnailStepsAsideFromAMaximisedBoard() {
    auto main = makeWindow();
    chooseSize(*main, 4, 4);
    openPicture(*main, writePicture("Photo.bmp", QSize(480, 360)), QSize(480, 360));
    main->fitToWindowAction->trigger();
    main->showThumbnailAction->trigger();
    ThumbnailWindow *thumbnail = main->secondaryWindows().thumbnail;
    QVERIFY(thumbnail->isVisible());
    QTest::qWait(50);
    QVERIFY(!thumbnail->frameGeometry().intersects(boardOnScreen(*main)));
    main->showMaximized();
    QTRY_VERIFY(main->isMaximized());
    QTRY_VERIFY(!thumbnail->frameGeometry().intersects(boardOnScreen(*main)));
    QVERIFY(available(*main).contains(thumbnail->frameGeometry()));
    const QRect screen = available(*main);
    QVERIFY(qint64(thumbnail->frameGeometry().width()) * thumbnail->frameGeometry().height() <=
            qint64(screen.width()) * screen.height() / 4);
    // Still clear when a new picture comes.
    openPicture(*main, writePicture("Wide.bmp", QSize(600, 300)), QSize(600, 300));
    QTRY_VERIFY(!thumbnail->frameGeometry().intersects(boardOnScreen(*main)));
}

TW_MAIN_WINDOW_TEST_MAIN(TestWindowFit)
#include "tst_window_fit.moc"
