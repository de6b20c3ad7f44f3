// Drives the main window's picture commands headless: open, numbered tiles, size, colour and
// thumbnail.
#include "LargePictures.h"
#include "MainFixture.h"
#include "ThumbnailWindow.h"

#include <QColorDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeView>
#include <QWindow>

class TestPictureSources : public MainFixture {
    Q_OBJECT

    // A picture file in the temporary program folder's Samples.
    QString writePicture(const QString &name, QSize size, const char *format = "bmp") {
        QDir(programDir()).mkpath("Samples");
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        const QString path = programDir() + "Samples/" + name;
        QImageWriter writer(path, format);
        if (!writer.write(image))
            qWarning() << writer.errorString();
        return path;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes) {
        QDir(programDir()).mkpath("Samples");
        const QString path = programDir() + "Samples/" + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    // Whether the answers given to whenModal from the first-th on have all run or given up.
    static bool modalAnswersDone(qsizetype first) {
        const QList<QPointer<QTimer>> &answers = pendingModalAnswers();
        return std::none_of(
            answers.cbegin() + first, answers.cend(),
            [](const QPointer<QTimer> &timer) { return timer && timer->isActive(); });
    }

    // Runs "Open image..." and picks Path in the real dialog; Error gets the error box's text.
    static void open(MainWindow &main, const QString &path, QString &Error) {
        QString startFolder;
        const qsizetype answers = pendingModalAnswers().size();
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            startFolder = dialog->directory().absolutePath();
            // Typed into the name box, as a player would: selectFile() leaves a focused box alone.
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(QFileInfo(path).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
            whenModal(
                [&](QWidget *next) {
                    if (auto *box = qobject_cast<QMessageBox *>(next)) {
                        Error = box->text();
                        box->accept();
                    }
                },
                50);
        });
        main.openPictureAction->trigger();
        // The picture decodes off the GUI thread; the board or the error box comes after.
        QTRY_VERIFY(!main.openingPicture());
        // The answer for an error box that never came must give up before Error goes out of
        // scope, and before a later box that is not its own shows.
        QTRY_VERIFY(modalAnswersDone(answers));
        QCOMPARE(QDir(startFolder), QDir(QFileInfo(path).absolutePath()));
    }

    // Runs "Number of pieces..." and answers the size dialog.
    static void chooseSize(MainWindow &main, int columns, int rows, bool ok) {
        whenModal([=](QWidget *modal) {
            modal->findChild<QSpinBox *>("columnsSpin")->setValue(columns);
            modal->findChild<QSpinBox *>("rowsSpin")->setValue(rows);
            modal->findChild<QPushButton *>(ok ? "okButton" : "cancelButton")->click();
        });
        main.gridSizeAction->trigger();
    }

    // Opens a good picture: no error box may show.
    static void openPicture(MainWindow &main, const QString &path) {
        QString Error;
        open(main, path, Error);
        QCOMPARE(Error, QString());
    }

    // How many pieces the board view shows.
    static int shownPieces(const MainWindow &main) {
        const Board *board = main.board();
        if (!board->isLoaded())
            return 0;
        int shown = 0;
        for (int y = 0; y < board->rows(); ++y)
            for (int x = 0; x < board->columns(); ++x)
                shown += board->rules().contains(board->position({x, y})) ? 1 : 0;
        return shown;
    }

    // What the view shows of the piece whose home is home, grabbed from the screen.
    static QImage shownPiece(const MainWindow &main, Cell home) {
        BoardView *view = main.boardView();
        return view->grab(view->cellRect(main.board()->position(home))).toImage();
    }

    // The board's rectangle in the play area's visible part.
    static QRect shownBoardRect(const MainWindow &main) {
        const BoardView *view = main.boardView();
        const Board *board = main.board();
        const QRect cells = view->cellRect({0, 0}).united(
            view->cellRect({board->columns() - 1, board->rows() - 1}));
        return QRect(view->mapTo(main.playArea()->viewport(), cells.topLeft()), cells.size());
    }

    static bool scrollBarsShown(const MainWindow &main) {
        return main.playArea()->horizontalScrollBar()->isVisible() ||
               main.playArea()->verticalScrollBar()->isVisible();
    }

    // Drags data over the board view and drops it there, as a file manager does; whether the
    // window took the drag and the drop.
    static std::pair<bool, bool> dropOnBoard(MainWindow &main, QMimeData *data) {
        BoardView *view = main.boardView();
        const QPoint at = view->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(view, &enter);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(view, &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }

    static QMimeData *urlsData(const QList<QUrl> &urls) {
        auto *data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

    static QRgb blankPixel(const MainWindow &main) {
        return shownPiece(main, main.board()->blankHome()).pixel(0, 0);
    }

    // Where each piece stands, home by home.
    static QList<Cell> positions(const MainWindow &main) {
        QList<Cell> cells;
        const Board *board = main.board();
        for (int y = 0; y < board->rows(); ++y)
            for (int x = 0; x < board->columns(); ++x)
                cells << board->position({x, y});
        return cells;
    }

    // What a failed command must leave as it was: the puzzle, its arrangement, its moves, its
    // time and its identity.
    struct GameState {
        QList<Cell> positions;
        qint64 pictureKey;
        QSize grid;
        int moves;
        qint64 seconds;
        bool playing;
        bool numbered;
        QByteArray key;

        explicit GameState(const MainWindow &main)
            : positions(TestPictureSources::positions(main)),
              pictureKey(main.board()->picture().cacheKey()),
              grid(main.board()->columns(), main.board()->rows()), moves(main.moveCount()),
              seconds(main.playTime()), playing(main.clockRunning()),
              numbered(main.numberedTiles()),
              key(reinterpret_cast<const char *>(&main.currentKey()), sizeof(PuzzleKey)) {}
        bool operator==(const GameState &) const = default;
    };

    // A game in play: one move made and two seconds on the clock.
    void startGame(MainWindow &main) {
        startFromHome(main);
        click(main, main.columns() - 2, main.rows() - 1);
        main.session()->tick();
        main.session()->tick();
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void numericPuzzleIsScoredUnderItsSize() {
        auto main = makeWindow();
        chooseSize(*main, 5, 3, true);
        QCOMPARE(main->columns(), 5);
        QCOMPARE(main->rows(), 3);
        QCOMPARE(main->board()->columns(), 5);
        QCOMPARE(main->boardView()->size(), QSize(250, 150));
        startFromHome(*main);
        acceptNewBestThenCloseScores();
        playTwoMoveGame(*main, 1);
        ScoreTable after(programDir() + "hscores.rec");
        after.load();
        QVERIFY(after.findEntry(numericKey(5, 3)));
        QVERIFY(!after.findEntry(numericKey(4, 4)));
    }

    void openingPictureReplacesEveryPiece() {
        const QString path = writePicture("Wide.bmp", QSize(401, 300));
        auto main = makeWindow();
        main->scrambleAction->trigger();
        openPicture(*main, path);
        Board *p = main->board();
        QVERIFY(p->isLoaded());
        QVERIFY(p->isSolved());
        QVERIFY(!main->numberedTiles());
        QCOMPARE(p->picture().size(), QSize(401, 300));
        QCOMPARE(main->boardView()->size(), QSize(400, 300));
        QCOMPARE(shownPieces(*main), 16);
        QCOMPARE(fieldText(main->currentKey().puzzleName, 50), path.left(50));
        QCOMPARE(main->statusPanel(1)->text(), QString("Moves: 0"));
    }

    void newBoardShowsFromItsTopLeftCorner() {
        const QString tall = writePicture("Tall.bmp", QSize(480, 1200));
        const QString wide = writePicture("Wide.bmp", QSize(1200, 480));
        auto main = makeWindow();
        openPicture(*main, tall);
        QScrollBar *down = main->playArea()->verticalScrollBar();
        QVERIFY(down->maximum() > 0);
        down->setValue(down->maximum());
        openPicture(*main, wide);
        QCOMPARE(down->value(), 0);
        QScrollBar *across = main->playArea()->horizontalScrollBar();
        across->setValue(across->maximum());
        main->numberedTilesAction->trigger();
        QCOMPARE(across->value(), 0);
    }

    void brokenPictureKeepsTheGame_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pictureGame"); // else the numbered tiles are being played
        QTest::addColumn<QString>("reason");   // the message's second line
        const QString notAPicture("The file is not a picture of a kind the game knows (JPEG, "
                                  "bitmap, PNG, GIF, WebP or TIFF).");
        QTest::newRow("empty bmp") << "empty.bmp" << QByteArray() << false
                                   << "The file is empty.";
        QTest::newRow("garbage jpg")
            << "garbage.jpg" << QByteArray("not a picture at all") << false << notAPicture;
        QTest::newRow("truncated jpg")
            << "cut.jpg" << QByteArray::fromHex("ffd8ffe000104a464946") << false
            << "The picture is damaged: the file is cut short.";
        QTest::newRow("icon") << "icon.ico"
                              << QByteArray::fromHex("000001000100101000000100200068040000")
                              << false << "Icons and metafiles cannot be made into a puzzle.";
        QTest::newRow("metafile") << "drawing.wmf" << QByteArray("wmf") << false
                                  << "Icons and metafiles cannot be made into a puzzle.";
        QTest::newRow("unknown kind") << "notes.txt" << QByteArray("hello") << false
                                      << notAPicture;
        QTest::newRow("garbage jpg during a picture game")
            << "garbage.jpg" << QByteArray("not a picture at all") << true << notAPicture;
    }

    // Regression: a file that could not be opened threw away the puzzle being played.
    void brokenPictureKeepsTheGame() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, pictureGame);
        QFETCH(QString, reason);
        const QString path = writeBytes(name, bytes);
        auto main = makeWindow();
        if (pictureGame)
            openPicture(*main, writePicture("Photo.bmp", QSize(300, 240)));
        startGame(*main);
        const GameState before(*main);
        const QString timeShown = main->statusPanel(0)->text();

        QString Error;
        open(*main, path, Error);
        QCOMPARE(Error, QString("Unable to open the file %1\n%2")
                            .arg(QDir::toNativeSeparators(path), reason));
        QVERIFY(m_sounds.contains("beep-error"));
        QVERIFY(main->board()->isLoaded());
        QVERIFY(GameState(*main) == before);
        QCOMPARE(main->statusPanel(0)->text(), timeShown);
        QCOMPARE(shownPieces(*main), 16);
        QVERIFY(main->undoMoveAction->isEnabled()); // and so are the moves to take back
        // The game goes on where it was: the clock runs and the pieces still slide (the one
        // above the blank, which does not solve the puzzle).
        main->session()->tick();
        QCOMPARE(main->playTime(), before.seconds + 1);
        click(*main, main->columns() - 2, main->rows() - 2);
        QCOMPARE(main->moveCount(), before.moves + 1);
    }

    void newSizeRebuildsSamePicture() {
        const QString path = writePicture("Photo.bmp", QSize(300, 240));
        auto main = makeWindow();
        openPicture(*main, path);
        const QImage picture = main->board()->picture();
        startFromHome(*main);
        click(*main, 2, 3);
        main->session()->tick();

        chooseSize(*main, 6, 5, false); // Cancel leaves the game as it was
        QVERIFY(main->clockRunning());
        QCOMPARE(main->moveCount(), 1);
        QCOMPARE(main->board()->columns(), 4);

        chooseSize(*main, 6, 5, true);
        Board *p = main->board();
        QCOMPARE(p->columns(), 6);
        QCOMPARE(p->rows(), 5);
        QCOMPARE(p->picture(), picture);
        QVERIFY(p->isSolved());
        QVERIFY(!main->clockRunning());
        QCOMPARE(main->moveCount(), 0);
        QCOMPARE(main->statusPanel(0)->text(), QString("Time: 00:00:00"));
        QCOMPARE(shownPieces(*main), 30);
        QCOMPARE(fieldText(main->currentKey().puzzleName, 50), path.left(50));
        QCOMPARE(main->currentKey().columns, 6);
        QCOMPARE(main->currentKey().rows, 5);
    }

    // Regression: a grid with more pieces than the picture has pixels ended the program; then
    // it spoke of a file that could not be opened, and kept the refused counts for the next
    // puzzle and the next size dialog.
    void newSizeTooBigForPictureKeepsTheGame() {
        const QString path = writePicture("Tiny.bmp", QSize(4, 4));
        auto main = makeWindow();
        openPicture(*main, path);
        QVERIFY(main->board()->isLoaded());
        startGame(*main);
        const GameState before(*main);
        QString Error;
        whenModal([&](QWidget *modal) {
            modal->findChild<QSpinBox *>("columnsSpin")->setValue(5);
            modal->findChild<QSpinBox *>("rowsSpin")->setValue(6);
            modal->findChild<QPushButton *>("okButton")->click();
            whenModal([&](QWidget *next) {
                Error = qobject_cast<QMessageBox *>(next)->text();
                qobject_cast<QMessageBox *>(next)->accept();
            });
        });
        main->gridSizeAction->trigger();
        QCOMPARE(Error, QString("The picture is too small for 5 x 6 pieces."));
        QVERIFY(m_sounds.contains("beep-error"));
        QVERIFY(GameState(*main) == before);
        QCOMPARE(main->columns(), 4);
        QCOMPARE(main->rows(), 4);
        QCOMPARE(shownPieces(*main), 16);
        QVERIFY(main->undoMoveAction->isEnabled());
        // The size dialog offers the counts in force, and the next puzzle is built with them.
        QSize offered;
        whenModal([&](QWidget *modal) {
            offered = QSize(modal->findChild<QSpinBox *>("columnsSpin")->value(),
                            modal->findChild<QSpinBox *>("rowsSpin")->value());
            modal->findChild<QPushButton *>("cancelButton")->click();
        });
        main->gridSizeAction->trigger();
        QCOMPARE(offered, QSize(4, 4));
        main->numberedTilesAction->trigger();
        QCOMPARE(main->board()->columns(), 4);
        QCOMPARE(main->board()->rows(), 4);
    }

    void markupInAPathIsShownAsWritten() {
        const QString path = writeBytes("<b>bold<b>.jpg", QByteArray("not a picture"));
        auto main = makeWindow();
        QString Error;
        Qt::TextFormat format = Qt::AutoText;
        whenModal([&](QWidget *modal) {
            modal->findChild<QLineEdit *>("fileNameEdit")->setText(QFileInfo(path).fileName());
            QMetaObject::invokeMethod(modal, "accept");
            whenModal([&](QWidget *next) {
                Error = qobject_cast<QMessageBox *>(next)->text();
                format = qobject_cast<QMessageBox *>(next)->textFormat();
                qobject_cast<QMessageBox *>(next)->accept();
            });
        });
        main->openPictureAction->trigger();
        QTRY_COMPARE(Error, QString("Unable to open the file %1\nThe file is not a picture of a "
                                    "kind the game knows (JPEG, bitmap, PNG, GIF, WebP or TIFF).")
                                .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(format, Qt::PlainText);
    }

    // A photo larger than the window: fitted, it shows whole without scroll bars and plays by
    // clicks on its scaled cells; unfitted, it shows pixel for pixel again.
    void fitToWindowShowsTheWholePicture() {
        const QString path = writePicture("Big.bmp", QSize(1200, 900));
        auto main = makeWindow();
        QCOMPARE(main->frameGeometry().size(), QSize(606, 452));
        QVERIFY(!main->fitToWindowAction->isChecked());
        main->fitToWindowAction->trigger();
        QVERIFY(main->fitToWindowAction->isChecked());
        openPicture(*main, path);
        QCoreApplication::processEvents();
        QVERIFY(main->boardView()->scale() < 1);
        QVERIFY(!scrollBarsShown(*main));
        QVERIFY(main->playArea()->viewport()->rect().contains(shownBoardRect(*main)));

        startFromHome(*main);
        click(*main, 1, 3); // two cells left of the blank: both slide
        QCOMPARE(main->moveCount(), 1);
        QCOMPARE(main->board()->position({1, 3}), (Cell{2, 3}));
        QCOMPARE(main->board()->position(main->board()->blankHome()), (Cell{1, 3}));

        // The fit follows the window.
        const double before = main->boardView()->scale();
        main->resize(900, 700);
        QTRY_VERIFY(main->boardView()->scale() > before);
        QVERIFY(!scrollBarsShown(*main));
        QVERIFY(main->playArea()->viewport()->rect().contains(shownBoardRect(*main)));
        main->resize(606, 452);

        main->fitToWindowAction->trigger();
        QCoreApplication::processEvents();
        BoardView *view = main->boardView();
        QCOMPARE(view->scale(), 1.0);
        QCOMPARE(view->size(), QSize(1200, 900));
        QTRY_VERIFY(scrollBarsShown(*main));
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Cell at = main->board()->position({x, y});
                const QImage expected = Cell{x, y} == main->board()->blankHome()
                                            ? shown.copy(view->cellRect(at))
                                            : main->board()->pieceFace({x, y});
                QVERIFY2(shown.copy(view->cellRect(at)) == expected,
                         qPrintable(QStringLiteral("piece %1,%2").arg(x).arg(y)));
            }
    }

    void fitToWindowIsKeptBetweenRuns() {
        const QString path = writePicture("Big.bmp", QSize(1200, 900));
        {
            auto main = makeWindow();
            // A check command of the Options menu, off at first.
            QAction *fit = main->fitToWindowAction;
            QCOMPARE(fit->iconText(), QString("Fit to window")); // without its access key
            QCOMPARE(fit->statusTip(), QString("Shows the whole puzzle inside the window"));
            QVERIFY(fit->isCheckable());
            QVERIFY(main->optionsMenu->actions().contains(fit));
            QVERIFY(!fit->isChecked());
            QVERIFY(!main->boardView()->fitToWindow());
            fit->trigger();
        }
        QCOMPARE(storedSettings()->value("FitToWindow").toString(), QString("1"));
        auto main = makeWindow();
        QVERIFY(main->fitToWindowAction->isChecked());
        QVERIFY(main->boardView()->fitToWindow());
        openPicture(*main, path);
        QCoreApplication::processEvents();
        QVERIFY(main->boardView()->scale() < 1);
        QVERIFY(!scrollBarsShown(*main));
    }

    void droppedPictureOpensAsOpenImageWould() {
        const QString path = writePicture("Photo.jpg", QSize(320, 240), "jpg");
        auto main = makeWindow();
        startFromHome(*main);
        click(*main, 2, 3); // a game in play is replaced, as Open image replaces it
        std::unique_ptr<QMimeData> data(urlsData({QUrl::fromLocalFile(path)}));
        QCOMPARE(dropOnBoard(*main, data.get()), std::make_pair(true, true));
        QTRY_VERIFY(!main->numberedTiles());
        const Board *board = main->board();
        QVERIFY(board->isLoaded());
        QCOMPARE(board->picture().size(), QSize(320, 240));
        QVERIFY(board->isSolved());
        QVERIFY(!main->clockRunning());
        QCOMPARE(main->moveCount(), 0);
        QCOMPARE(fieldText(main->currentKey().puzzleName, 50), path.left(50));
        QCOMPARE(shownPieces(*main), 16);
    }

    void droppedBrokenFileShowsTheOpenError() {
        const QString path = writeBytes("broken.jpg", QByteArray("not a picture at all"));
        auto main = makeWindow();
        startGame(*main);
        const GameState before(*main);
        QString error;
        whenModal([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                error = box->text();
                box->accept();
            }
        });
        std::unique_ptr<QMimeData> data(urlsData({QUrl::fromLocalFile(path)}));
        QCOMPARE(dropOnBoard(*main, data.get()), std::make_pair(true, true));
        // The message waits until the drop is over.
        QCOMPARE(error, QString());
        QTRY_COMPARE(error, QString("Unable to open the file %1\nThe file is not a picture of a "
                                    "kind the game knows (JPEG, bitmap, PNG, GIF, WebP or TIFF).")
                                .arg(QDir::toNativeSeparators(path)));
        QVERIFY(m_sounds.contains("beep-error"));
        // The game being played goes on as it was.
        QVERIFY(main->board()->isLoaded());
        QVERIFY(GameState(*main) == before);
    }

    void dropOfAnythingElseIsIgnored_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("two pictures") << "two";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a remote picture") << "remote";
        QTest::newRow("a missing file") << "missing";
        QTest::newRow("an empty list") << "empty";
    }

    void dropOfAnythingElseIsIgnored() {
        QFETCH(QString, kind);
        const QString first = writePicture("First.jpg", QSize(320, 240), "jpg");
        const QString second = writePicture("Second.bmp", QSize(200, 100));
        auto data = std::make_unique<QMimeData>();
        if (kind == "text")
            data->setText(first);
        else if (kind == "two")
            data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        else if (kind == "folder")
            data->setUrls({QUrl::fromLocalFile(programDir() + "Samples")});
        else if (kind == "remote")
            data->setUrls({QUrl("https://example.com/First.jpg")});
        else if (kind == "missing")
            data->setUrls({QUrl::fromLocalFile(programDir() + "Samples/Gone.jpg")});
        else
            data->setUrls({});
        auto main = makeWindow();
        bool boxShown = false;
        whenModal(
            [&](QWidget *modal) {
                boxShown = true;
                qobject_cast<QDialog *>(modal)->reject();
            },
            30);
        QCOMPARE(dropOnBoard(*main, data.get()), std::make_pair(false, false));
        // A file opened from the drop would show within this time: nothing may.
        QVERIFY(!QTest::qWaitFor(
            [&] { return boxShown || !main->numberedTiles() || !m_sounds.isEmpty(); }, 400));
        QVERIFY(!boxShown);
        QVERIFY(main->numberedTiles());
        QVERIFY(m_sounds.isEmpty());
        QCOMPARE(fieldText(main->currentKey().puzzleName, 50), QString("#Numeric"));
    }

    void everyNewBoardStopsTheWayHome_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("Open image") << "open";
        QTest::newRow("dropped picture") << "drop";
        QTest::newRow("Numeric puzzle") << "numeric";
        QTest::newRow("Number of pieces") << "size";
    }

    // A new board, wherever it comes from, ends the way home playing on the one before: none of
    // its clicks lands on the new board.
    void everyNewBoardStopsTheWayHome() {
        QFETCH(QString, source);
        const QString path = writePicture("Photo.bmp", QSize(320, 240));
        auto main = makeWindow();
        startFromHome(*main);
        playOverAndBack(*main);
        QTRY_VERIFY(!main->board()->isSolved());

        if (source == "open") {
            openPicture(*main, path);
        } else if (source == "drop") {
            std::unique_ptr<QMimeData> data(urlsData({QUrl::fromLocalFile(path)}));
            QCOMPARE(dropOnBoard(*main, data.get()), std::make_pair(true, true));
            QTRY_VERIFY(!main->numberedTiles());
        } else if (source == "numeric") {
            main->numberedTilesAction->trigger();
        } else {
            chooseSize(*main, 5, 4, true); // cells 14 and 15 still in line with the blank
            QCOMPARE(main->board()->columns(), 5);
        }
        QVERIFY(!main->session()->isReplaying());
        QCOMPARE(main->session()->state(), GameSession::State::NoGame);
        QVERIFY(main->board()->isSolved());
        QTest::qWait(400);
        QVERIFY(main->board()->isSolved());
        QCOMPARE(main->moveCount(), 0);
    }

    void backgroundColourRepaintsBlankOnly() {
        // The stored colour, as $00BBGGRR.
        storedSettings()->setValue("BackColor", 0x00605040);
        auto main = makeWindow();
        startFromHome(*main);
        click(*main, 2, 3);
        main->session()->tick();
        QColor opened;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            QVERIFY(dialog);
            opened = dialog->currentColor();
            dialog->setCurrentColor(QColor(10, 20, 30));
            dialog->accept();
        });
        main->blankColourAction->trigger();
        // Regression: the dialog opened on black, not on the blank's colour.
        QCOMPARE(opened, QColor(0x40, 0x50, 0x60));
        QCOMPARE(blankPixel(*main), qRgb(10, 20, 30));
        QCOMPARE(main->board()->blankColour(), qRgb(10, 20, 30));
        QVERIFY(main->clockRunning());
        QCOMPARE(main->moveCount(), 1);
        QCOMPARE(shownPiece(*main, {0, 0}).pixel(10, 10), main->board()->picture().pixel(10, 10));
        // The dialog reopens on the colour chosen last; Cancel changes nothing.
        whenModal([&](QWidget *modal) {
            opened = qobject_cast<QColorDialog *>(modal)->currentColor();
            qobject_cast<QColorDialog *>(modal)->reject();
        });
        main->blankColourAction->trigger();
        QCOMPARE(opened, QColor(10, 20, 30));
        QCOMPARE(blankPixel(*main), qRgb(10, 20, 30));
    }

    void thumbnailFollowsThePicture() {
        const QString path = writePicture("Big.bmp", QSize(641, 481));
        auto main = makeWindow();
        ThumbnailWindow *preview = main->secondaryWindows().thumbnail;
        main->showThumbnailAction->trigger();
        QVERIFY(main->showThumbnailAction->isChecked());
        QVERIFY(preview->isVisible());
        // Half the board's picture at most: less where the screen has not that much room clear
        // of the board.
        QVERIFY(preview->frameGeometry().width() <= 100);
        QVERIFY(preview->frameGeometry().height() <= 100);

        openPicture(*main, path);
        // Half the picture (within half the screen) at most, frame included, its client area
        // in the picture's proportions.
        const QSize screen = main->screen()->availableGeometry().size();
        const QSize limit(std::min(641, screen.width()) / 2, std::min(481, screen.height()) / 2);
        const QSize outer = preview->frameGeometry().size();
        QVERIFY(outer.width() <= limit.width() && outer.height() <= limit.height());
        QVERIFY(std::abs(preview->width() * 481 - preview->height() * 641) <= 641);
        chooseSize(*main, 3, 3, true);
        QVERIFY(preview->isVisible());

        // The close box clears the mark; one click shows it again.
        preview->close();
        QVERIFY(!preview->isVisible());
        QVERIFY(!main->showThumbnailAction->isChecked());
        main->showThumbnailAction->trigger();
        QVERIFY(preview->isVisible());
        main->showThumbnailAction->trigger();
        QVERIFY(!preview->isVisible());
        // Hidden, it stays hidden through a rebuild.
        main->numberedTilesAction->trigger();
        QVERIFY(!preview->isVisible());
    }

    void bigPictureOpensWithoutBlocking_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("196-megapixel PNG") << "large.png";
        QTest::newRow("24-megapixel JPEG") << "large.jpg";
    }

    // A huge picture decodes off the GUI thread: the window says it is working and answers all
    // along, its own work never holding the event loop 50 ms, and the board changes once.
    void bigPictureOpensWithoutBlocking() {
        QFETCH(QString, name);
        QDir(programDir()).mkpath("Samples");
        const QString path = programDir() + "Samples/" + name;
        QVERIFY(name.endsWith(".png") ? forge::writeLargePng(path, 14000, 14000)
                                      : forge::writeLargeJpeg(path, 6000, 4000));
        auto main = makeWindow();
        const QSize expected = name.endsWith(".png") ? QSize(14000, 14000) : QSize(6000, 4000);
        LoopGapWatch watch;
        QElapsedTimer timer;
        timer.start();
        main->openPictureFile(path);
        QVERIFY(main->openingPicture());
        QCOMPARE(main->statusBar()->currentMessage(), QString("Opening…"));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(main->numberedTiles()); // nothing changes until the picture is whole
        QTRY_VERIFY_WITH_TIMEOUT(!main->openingPicture(), 60000);
        QCoreApplication::processEvents(); // the new board's first paint
        const qint64 longest = watch.longest(), work = watch.longestWork();
        qDebug("opened in %lld ms; the longest the window waited: %lld ms (%lld ms of its own "
               "work)",
               timer.elapsed(), longest, work);
        QVERIFY(!main->numberedTiles());
        QCOMPARE(main->board()->picture().size(), expected);
        QCOMPARE(main->statusBar()->currentMessage(), QString());
        QVERIFY(!QGuiApplication::overrideCursor());
        // Its own work never holds the loop 50 ms. The wall clock, which a loaded machine
        // stretches (a thread off its core, the kernel's lock on the memory map while the
        // worker maps and unmaps hundreds of megabytes), only has to show that nothing waited
        // for the whole decode.
        QVERIFY2(work <= 50, qPrintable(QString::number(work)));
        QVERIFY2(longest <= 3000, qPrintable(QString::number(longest)));
    }

    // What happens while a picture opens: a later open takes its place, a game dealt meanwhile
    // is only abandoned when the player says so, and the window may close at any time.
    void whileAPictureOpens_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("another picture opened") << "open";
        QTest::newRow("the numbered tiles") << "numbered";
        QTest::newRow("a game dealt, abandoned") << "deal";
        QTest::newRow("a game dealt, kept") << "deal kept";
        QTest::newRow("the window closed") << "close";
    }

    void whileAPictureOpens() {
        QFETCH(QString, meanwhile);
        QDir(programDir()).mkpath("Samples");
        const QString large = programDir() + "Samples/large.jpg";
        QVERIFY(forge::writeLargeJpeg(large, 6000, 4000));
        const QString small = writePicture("Small.bmp", QSize(320, 240));
        auto main = makeWindow();
        main->openPictureFile(large);
        QVERIFY(main->openingPicture());
        if (meanwhile == "open") {
            main->openPictureFile(small);
        } else if (meanwhile == "numbered") {
            main->numberedTilesAction->trigger();
            QVERIFY(!main->openingPicture());
            QVERIFY(!QGuiApplication::overrideCursor());
        } else if (meanwhile.startsWith("deal")) {
            if (meanwhile == "deal kept")
                answerAbandonQuestion(false);
            bool asked = false;
            whenModal([&asked](QDialog *box) {
                asked = box->objectName() == "askAbandon";
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
            });
            main->scrambleAction->trigger();
            QVERIFY(main->session()->isPlaying());
            QTRY_VERIFY_WITH_TIMEOUT(!main->openingPicture(), 60000);
            QCoreApplication::processEvents();
            if (meanwhile == "deal kept") {
                QTRY_VERIFY(asked);
                QVERIFY(main->session()->isPlaying());
                QVERIFY(main->numberedTiles());
            } else {
                QCOMPARE(m_abandonAsked, 1);
                QVERIFY(!main->numberedTiles());
                QCOMPARE(main->board()->picture().size(), QSize(6000, 4000));
            }
            return;
        } else if (meanwhile == "close") {
            main->close();
            main.reset(); // waits for the decode, whose picture goes nowhere
            QVERIFY(!QGuiApplication::overrideCursor());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!main->openingPicture(), 60000);
        QTest::qWait(300); // the earlier open's decode has ended meanwhile, if it ran on
        if (meanwhile == "open")
            QCOMPARE(main->board()->picture().size(), QSize(320, 240));
        else
            QVERIFY(main->numberedTiles());
        QVERIFY(!main->openingPicture());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Regression: the picture dialog cut its Size, Type and Date columns (and their headers)
    // to a few letters beside the preview.
    void pictureDialogColumnsReadWhole() {
        writePicture("Photo.bmp", QSize(300, 240));
        writePicture("A picture whose name is long enough to be shortened.bmp", QSize(30, 24));
        auto main = makeWindow();
        QStringList clipped;
        int names = 0;
        whenModal([&](QWidget *modal) {
            // Closed whatever the checks find, so that a failure cannot leave it waiting.
            const auto close = qScopeGuard([modal] { qobject_cast<QDialog *>(modal)->reject(); });
            auto *view = modal->findChild<QTreeView *>("treeView");
            QVERIFY(view);
            const QModelIndex folder = view->rootIndex();
            QVERIFY(QTest::qWaitFor([&] { return view->model()->rowCount(folder) >= 2; }));
            // The file details may come in after the names...
            QVERIFY(QTest::qWaitFor([&] {
                for (int row = 0; row < view->model()->rowCount(folder); ++row)
                    for (int column = 1; column < view->model()->columnCount(folder); ++column)
                        if (view->model()->index(row, column, folder).data().toString().isEmpty())
                            return false;
                return true;
            }));
            // ...and the columns take their width a turn of the event loop later: what they
            // still cut after that is a fault, which the check below names.
            (void)QTest::qWaitFor([&] { return clippedCells(view, {0}).isEmpty(); }, 1000);
            names = view->model()->rowCount(folder);
            clipped = clippedCells(view, {0}); // a long name may lose its middle...
            // ...but a usual one is read whole, even on a small screen.
            for (int row = 0; row < names; ++row) {
                const QModelIndex name = view->model()->index(row, 0, folder);
                if (name.data().toString() == "Photo.bmp")
                    QVERIFY(view->sizeHintForIndex(name).width() <= view->columnWidth(0));
            }
            QVERIFY(modal->frameGeometry().width() <= modal->screen()->availableGeometry().width());
        });
        main->openPictureAction->trigger();
        QCOMPARE(names, 2);
        QCOMPARE(clipped, QStringList());
    }

    // Regression: the thumbnail stayed on top of everything and hid the scramble question
    // under a window manager, so the game looked frozen.
    void scrambleQuestionComesAboveTheThumbnail() {
        auto main = makeWindow();
        ThumbnailWindow *preview = main->secondaryWindows().thumbnail;
        main->showThumbnailAction->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QVERIFY(!(preview->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(preview->windowHandle()->transientParent(), main->windowHandle());
        QVERIFY(!preview->frameGeometry().intersects(
            QRect(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size())));

        QString asked;
        bool active = false;
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            asked = box->objectName();
            active = QTest::qWaitFor([&] { return QApplication::activeWindow() == box; });
            // A click on the thumbnail is held back; the question's button answers.
            QTest::mouseClick(preview->windowHandle(), Qt::LeftButton, {},
                              preview->rect().center());
            QVERIFY(QApplication::activeModalWidget() == box);
            QAbstractButton *no = box->button(QMessageBox::No);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              no->mapTo(box, no->rect().center()));
        });
        click(*main, 0, 0); // no game in play: the board asks to scramble
        QTRY_VERIFY(!asked.isEmpty() && QApplication::activeModalWidget() == nullptr);
        QCOMPARE(asked, QString("askScramble"));
        QVERIFY(active);
        QVERIFY(main->board()->isSolved()); // answered No: nothing scrambled
        QVERIFY(preview->isVisible());
    }
};

TW_MAIN_WINDOW_TEST_MAIN(TestPictureSources)

#include "tst_picturesources.moc"
