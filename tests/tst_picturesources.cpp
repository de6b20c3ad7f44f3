// Drives the main window's picture commands headless: open, numbered tiles, size, colour and
// thumbnail.
#include "MainFixture.h"
#include "Preview_f.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

class TestPictureSources : public TMainFixture {
    Q_OBJECT

    // A picture file in the temporary program folder's Samples.
    QString WritePicture(const QString &Name, QSize Size, const char *Format = "bmp") {
        QDir(ProgramDir()).mkpath("Samples");
        QImage Image(Size, QImage::Format_RGB32);
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X)
                Image.setPixel(X, Y, qRgb(X % 256, Y % 256, (X + Y) % 256));
        const QString Path = ProgramDir() + "Samples/" + Name;
        QImageWriter Writer(Path, Format);
        if (!Writer.write(Image))
            qWarning() << Writer.errorString();
        return Path;
    }

    QString WriteBytes(const QString &Name, const QByteArray &Bytes) {
        QDir(ProgramDir()).mkpath("Samples");
        const QString Path = ProgramDir() + "Samples/" + Name;
        QFile File(Path);
        if (File.open(QIODevice::WriteOnly))
            File.write(Bytes);
        return Path;
    }

    // Runs "Open image..." and picks Path in the real dialog; Error gets the error box's text.
    static void Open(TfmMain &Main, const QString &Path, QString &Error) {
        QString StartFolder;
        WhenModal([&](QWidget *Modal) {
            auto *Dialog = qobject_cast<QFileDialog *>(Modal);
            QVERIFY(Dialog);
            StartFolder = Dialog->directory().absolutePath();
            // Typed into the name box, as a player would: selectFile() leaves a focused box alone.
            Dialog->findChild<QLineEdit *>("fileNameEdit")->setText(QFileInfo(Path).fileName());
            QMetaObject::invokeMethod(Dialog, "accept");
            WhenModal([&](QWidget *Next) {
                if (auto *Box = qobject_cast<QMessageBox *>(Next)) {
                    Error = Box->text();
                    Box->accept();
                }
            }, 20);
        });
        Main.alFichierOuvrir->trigger();
        QTest::qWait(300);
        QCOMPARE(QDir(StartFolder), QDir(QFileInfo(Path).absolutePath()));
    }

    // Runs "Number of pieces..." and answers the size dialog.
    static void ChooseSize(TfmMain &Main, int NbX, int NbY, bool Ok) {
        WhenModal([=](QWidget *Modal) {
            Modal->findChild<QSpinBox *>("seNbX")->setValue(NbX);
            Modal->findChild<QSpinBox *>("seNbY")->setValue(NbY);
            Modal->findChild<QPushButton *>(Ok ? "buOK" : "buCancel")->click();
        });
        Main.alOptionsPuzzleSize->trigger();
    }

    // Opens a good picture: no error box may show.
    static void OpenPicture(TfmMain &Main, const QString &Path) {
        QString Error;
        Open(Main, Path, Error);
        QCOMPARE(Error, QString());
    }

    static int PieceImages(const TfmMain &Main) {
        return int(Main.PuzzlePanel()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size());
    }

    static QRgb BlankPixel(const TfmMain &Main) {
        TPuzzle *P = Main.Puzzle();
        return P->Piece(P->NbX() - 1, P->NbY() - 1)->ShownImage().pixel(0, 0);
    }

private slots:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void numericPuzzleIsScoredUnderItsSize() {
        auto Main = MakeWindow();
        ChooseSize(*Main, 5, 3, true);
        QCOMPARE(Main->NbX(), 5);
        QCOMPARE(Main->NbY(), 3);
        QCOMPARE(Main->Puzzle()->NbX(), 5);
        QCOMPARE(Main->PuzzlePanel()->size(), QSize(250, 150));
        StartFromHome(*Main);
        WhenModal([](QWidget *Modal) {
            Modal->findChild<QPushButton *>("buOK")->click();
            WhenModal([](QWidget *Next) { Next->close(); });
        });
        PlayTwoMoveGame(*Main, 1);
        TScores After(ProgramDir() + "hscores.rec");
        After.Load();
        QVERIFY(After.FindEntry(NumericKey(5, 3)));
        QVERIFY(!After.FindEntry(NumericKey(4, 4)));
    }

    void openingPictureReplacesEveryPiece() {
        const QString Path = WritePicture("Wide.bmp", QSize(401, 300));
        auto Main = MakeWindow();
        Main->alFichierMelange->trigger();
        OpenPicture(*Main, Path);
        TPuzzle *P = Main->Puzzle();
        QVERIFY(P->Loaded());
        QVERIFY(P->IsSolved());
        QVERIFY(!Main->NumericPuzzle());
        QCOMPARE(P->Picture().size(), QSize(401, 300));
        QCOMPARE(Main->PuzzlePanel()->size(), QSize(400, 300));
        QCOMPARE(PieceImages(*Main), 16);
        QCOMPARE(FieldText(Main->CurrentKey().PuzzleName, 50), Path.left(50));
        QCOMPARE(Main->StatusPanel(1)->text(), QString("Moves: 0"));
    }

    void newBoardShowsFromItsTopLeftCorner() {
        const QString Tall = WritePicture("Tall.bmp", QSize(480, 1200));
        const QString Wide = WritePicture("Wide.bmp", QSize(1200, 480));
        auto Main = MakeWindow();
        OpenPicture(*Main, Tall);
        QScrollBar *Down = Main->PlayArea()->verticalScrollBar();
        QVERIFY(Down->maximum() > 0);
        Down->setValue(Down->maximum());
        OpenPicture(*Main, Wide);
        QCOMPARE(Down->value(), 0);
        QScrollBar *Across = Main->PlayArea()->horizontalScrollBar();
        Across->setValue(Across->maximum());
        Main->alFichierNumeric->trigger();
        QCOMPARE(Across->value(), 0);
    }

    void brokenPictureShowsMessageAndLeavesEmptyBoard_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QByteArray>("Bytes");
        QTest::newRow("empty bmp") << "empty.bmp" << QByteArray();
        QTest::newRow("garbage jpg") << "garbage.jpg" << QByteArray("not a picture at all");
        QTest::newRow("truncated jpg") << "cut.jpg" << QByteArray::fromHex("ffd8ffe000104a464946");
        QTest::newRow("icon") << "icon.ico" << QByteArray::fromHex("000001000100101000000100200068040000");
        QTest::newRow("metafile") << "drawing.wmf" << QByteArray("wmf");
        QTest::newRow("unknown kind") << "notes.txt" << QByteArray("hello");
    }

    void brokenPictureShowsMessageAndLeavesEmptyBoard() {
        QFETCH(QString, Name);
        QFETCH(QByteArray, Bytes);
        const QString Path = WriteBytes(Name, Bytes);
        auto Main = MakeWindow();
        StartFromHome(*Main);
        Click(*Main, 2, 3);  // the clock runs
        const PuzzleKey KeyBefore = Main->CurrentKey();
        QString Error;
        Open(*Main, Path, Error);
        QCOMPARE(Error, QString("Unable to open the file %1").arg(QDir::toNativeSeparators(Path)));
        QVERIFY(FSounds.contains("beep-error"));
        QVERIFY(!Main->Puzzle()->Loaded());
        QCOMPARE(PieceImages(*Main), 0);
        QCOMPARE(QByteArray(Main->CurrentKey().PuzzleName, 50),
                 QByteArray(KeyBefore.PuzzleName, 50));
        // The clock goes on; New game and Scramble do nothing to the empty board.
        QVERIFY(Main->Playing());
        Main->tiPlayTimeTimer();
        QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 00:00:01"));
        Main->alFichierNouveau->trigger();
        Main->alFichierMelange->trigger();
        QVERIFY(!Main->Puzzle()->Loaded());
        QCOMPARE(Main->MoveCount(), 1);
        // The numbered tiles recover.
        Main->alFichierNumeric->trigger();
        QVERIFY(Main->Puzzle()->Loaded());
        QVERIFY(!Main->Playing());
        QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 00:00:00"));
        QCOMPARE(PieceImages(*Main), 16);
    }

    void newSizeRebuildsSamePicture() {
        const QString Path = WritePicture("Photo.bmp", QSize(300, 240));
        auto Main = MakeWindow();
        OpenPicture(*Main, Path);
        const QImage Picture = Main->Puzzle()->Picture();
        StartFromHome(*Main);
        Click(*Main, 2, 3);
        Main->tiPlayTimeTimer();

        ChooseSize(*Main, 6, 5, false);  // Cancel leaves the game as it was
        QVERIFY(Main->Playing());
        QCOMPARE(Main->MoveCount(), 1);
        QCOMPARE(Main->Puzzle()->NbX(), 4);

        ChooseSize(*Main, 6, 5, true);
        TPuzzle *P = Main->Puzzle();
        QCOMPARE(P->NbX(), 6);
        QCOMPARE(P->NbY(), 5);
        QCOMPARE(P->Picture(), Picture);
        QVERIFY(P->IsSolved());
        QVERIFY(!Main->Playing());
        QCOMPARE(Main->MoveCount(), 0);
        QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 00:00:00"));
        QCOMPARE(PieceImages(*Main), 30);
        QCOMPARE(FieldText(Main->CurrentKey().PuzzleName, 50), Path.left(50));
        QCOMPARE(Main->CurrentKey().NbX, 6);
        QCOMPARE(Main->CurrentKey().NbY, 5);
    }

    // Regression: a grid with more pieces than the picture has pixels ended the program.
    void newSizeTooBigForPictureKeepsTheGame() {
        const QString Path = WritePicture("Tiny.bmp", QSize(4, 4));
        auto Main = MakeWindow();
        OpenPicture(*Main, Path);
        QVERIFY(Main->Puzzle()->Loaded());
        StartFromHome(*Main);
        Click(*Main, 2, 3);
        QString Error;
        WhenModal([&](QWidget *Modal) {
            Modal->findChild<QSpinBox *>("seNbX")->setValue(5);
            Modal->findChild<QPushButton *>("buOK")->click();
            WhenModal([&](QWidget *Next) {
                Error = qobject_cast<QMessageBox *>(Next)->text();
                qobject_cast<QMessageBox *>(Next)->accept();
            });
        });
        Main->alOptionsPuzzleSize->trigger();
        QCOMPARE(Error, QString("Unable to open the file %1").arg(QDir::toNativeSeparators(Path)));
        QCOMPARE(Main->NbX(), 5);
        QCOMPARE(Main->Puzzle()->NbX(), 4);
        QVERIFY(Main->Puzzle()->Loaded());
        QCOMPARE(Main->MoveCount(), 1);
        QCOMPARE(PieceImages(*Main), 16);
        QCOMPARE(Main->CurrentKey().NbX, 4);
    }

    void markupInAPathIsShownAsWritten() {
        const QString Path = WriteBytes("<b>bold<b>.jpg", QByteArray("not a picture"));
        auto Main = MakeWindow();
        QString Error;
        Qt::TextFormat Format = Qt::AutoText;
        WhenModal([&](QWidget *Modal) {
            Modal->findChild<QLineEdit *>("fileNameEdit")->setText(QFileInfo(Path).fileName());
            QMetaObject::invokeMethod(Modal, "accept");
            WhenModal([&](QWidget *Next) {
                Error = qobject_cast<QMessageBox *>(Next)->text();
                Format = qobject_cast<QMessageBox *>(Next)->textFormat();
                qobject_cast<QMessageBox *>(Next)->accept();
            });
        });
        Main->alFichierOuvrir->trigger();
        QCOMPARE(Error, QString("Unable to open the file %1").arg(QDir::toNativeSeparators(Path)));
        QCOMPARE(Format, Qt::PlainText);
    }

    void backgroundColourRepaintsBlankOnly() {
        auto Main = MakeWindow();
        StartFromHome(*Main);
        Click(*Main, 2, 3);
        Main->tiPlayTimeTimer();
        QColor Opened;
        WhenModal([&](QWidget *Modal) {
            auto *Dialog = qobject_cast<QColorDialog *>(Modal);
            QVERIFY(Dialog);
            Opened = Dialog->currentColor();
            Dialog->setCurrentColor(QColor(10, 20, 30));
            Dialog->accept();
        });
        Main->alOptionsFond->trigger();
        QCOMPARE(Opened, QColor(Qt::black));
        QCOMPARE(BlankPixel(*Main), qRgb(10, 20, 30));
        QCOMPARE(Main->Puzzle()->BackColor(), TColor(0x1E140A));
        QVERIFY(Main->Playing());
        QCOMPARE(Main->MoveCount(), 1);
        QCOMPARE(Main->Puzzle()->Piece(0, 0)->ShownImage().pixel(10, 10),
                 Main->Puzzle()->Picture().pixel(10, 10));
        // The dialog reopens on the colour chosen last; Cancel changes nothing.
        WhenModal([&](QWidget *Modal) {
            Opened = qobject_cast<QColorDialog *>(Modal)->currentColor();
            qobject_cast<QColorDialog *>(Modal)->reject();
        });
        Main->alOptionsFond->trigger();
        QCOMPARE(Opened, QColor(10, 20, 30));
        QCOMPARE(BlankPixel(*Main), qRgb(10, 20, 30));
    }

    void thumbnailFollowsThePicture() {
        const QString Path = WritePicture("Big.bmp", QSize(641, 481));
        auto Main = MakeWindow();
        TfmPreview *Preview = Main->Forms().Preview;
        Main->alOptionsSolution->trigger();
        QVERIFY(Main->alOptionsSolution->isChecked());
        QVERIFY(Preview->isVisible());
        QCOMPARE(Preview->frameGeometry().size(), QSize(100, 100));

        OpenPicture(*Main, Path);
        QCOMPARE(Preview->frameGeometry().size(), QSize(320, 240));
        ChooseSize(*Main, 3, 3, true);
        QVERIFY(Preview->isVisible());

        // The close box clears the mark; one click shows it again.
        Preview->close();
        QVERIFY(!Preview->isVisible());
        QVERIFY(!Main->alOptionsSolution->isChecked());
        Main->alOptionsSolution->trigger();
        QVERIFY(Preview->isVisible());
        Main->alOptionsSolution->trigger();
        QVERIFY(!Preview->isVisible());
        // Hidden, it stays hidden through a rebuild.
        Main->alFichierNumeric->trigger();
        QVERIFY(!Preview->isVisible());
    }
};

TW_MAIN_WINDOW_TEST_MAIN(TestPictureSources)

#include "tst_picturesources.moc"
