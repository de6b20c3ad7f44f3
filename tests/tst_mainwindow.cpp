// Drives the real main window headless: start-up, hints, the clock, moves and the solved path.
#include "Best_f.h"
#include "Common_u.h"
#include "Finish_f.h"
#include "Forms_u.h"
#include "Main_f.h"
#include "Scores_f.h"
#include "Sound_u.h"
#include "Puzzle_c.h"
#include "MainFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>


class TestMainWindow : public TMainFixture {
    Q_OBJECT

private slots:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void firstStartShowsNumberedTilesAndSavesSettings() {
        {
            auto Main = MakeWindow();
            TPuzzle *P = Main->Puzzle();
            QVERIFY(P->Loaded());
            QVERIFY(!P->Scrambled());
            QVERIFY(P->IsSolved());
            QCOMPARE(P->NbX(), 4);
            QCOMPARE(P->NbY(), 4);
            QCOMPARE(P->BackColor(), TColor(0xFFFFFF));
            QCOMPARE(Main->PuzzlePanel()->size(), QSize(200, 200));
            QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 00:00:00"));
            QCOMPARE(Main->StatusPanel(1)->text(), QString("Moves: 0"));
            QVERIFY(Main->SoundOn());
            QVERIFY(!Main->MusicOn());
            QVERIFY(Main->alOptionsSoundOn->isChecked());
            QVERIFY(!Main->alOptionsMusicOn->isChecked());
            QVERIFY(!Main->alOptionsSolution->isChecked());
            QCOMPARE(QByteArray(Main->CurrentKey().PuzzleName), QByteArray("#Numeric"));
            QCOMPARE(Main->windowTitle(), QString("Tilewright"));
            QVERIFY(!QFile::exists(StoredSettings()->fileName()));
        }
        auto Stored = StoredSettings();
        QCOMPARE(Stored->value("NbPceX").toInt(), 4);
        QCOMPARE(Stored->value("NbPceY").toInt(), 4);
        QCOMPARE(Stored->value("BackColor").toInt(), 16777215);
        QCOMPARE(Stored->value("SoundOn").toInt(), 1);
        QCOMPARE(Stored->value("MusicOn").toInt(), 0);
        QCOMPARE(Stored->value("MusicFile").toString(),
                 QDir::toNativeSeparators(ProgramDir() + "Music/lumo.mid"));
    }

    void noSoundDeviceGreysSoundCommandsAndSavesThemOff() {
        {
            auto Stored = StoredSettings();
            Stored->setValue("SoundOn", 1);
            Stored->setValue("MusicOn", 1);
        }
        {
            auto Main = MakeWindow(false);
            for (QAction *Command :
                 {Main->alOptionsSoundOn, Main->alOptionsMusicOn, Main->alOptionsMusic}) {
                QVERIFY(!Command->isEnabled());
                QVERIFY(!Command->isChecked());
            }
            QVERIFY(Main->alOptionsSolution->isEnabled());
            QVERIFY(!Main->SoundOn());
            StartFromHome(*Main);
            Click(*Main, 2, 3);
            QVERIFY(FSounds.isEmpty());
        }
        QCOMPARE(StoredSettings()->value("SoundOn").toInt(), 0);
        QCOMPARE(StoredSettings()->value("MusicOn").toInt(), 0);
    }

    void savedGridSizeIsUsedAtStart() {
        {
            auto Stored = StoredSettings();
            Stored->setValue("NbPceX", 5);
            Stored->setValue("NbPceY", 3);
        }
        auto Main = MakeWindow();
        QCOMPARE(Main->Puzzle()->NbX(), 5);
        QCOMPARE(Main->Puzzle()->NbY(), 3);
        QCOMPARE(Main->CurrentKey().NbX, 5);
        QCOMPARE(Main->CurrentKey().NbY, 3);
    }

    void hintCoversStatusBarUntilCleared() {
        auto Main = MakeWindow();
        Main->alFichierNouveau->showStatusText(Main.get());
        QCOMPARE(Main->statusBar()->currentMessage(), QString("Starts a new game"));
        QVERIFY(!Main->StatusPanel(0)->isVisible());
        // A panel written while the hint shows is current once the hint clears.
        StartFromHome(*Main);
        Click(*Main, 2, 3);
        QStatusTipEvent Clear{QString()};
        QCoreApplication::sendEvent(Main.get(), &Clear);
        QVERIFY(Main->statusBar()->currentMessage().isEmpty());
        QVERIFY(Main->StatusPanel(0)->isVisible());
        QCOMPARE(Main->StatusPanel(1)->text(), QString("Moves: 1"));
    }

    // Regression: in a narrow window the moves panel was drawn over the time.
    void statusPanelsKeepTheirWidthInANarrowWindow() {
        auto Main = MakeWindow();
        Main->resize(200, 150);
        QTest::qWait(50);
        for (int I = 0; I < 3; ++I)
            QCOMPARE(Main->StatusPanel(I)->width(), 125);
        QVERIFY(Main->StatusPanel(0)->geometry().right() < Main->StatusPanel(1)->x());
        QVERIFY(Main->StatusPanel(1)->geometry().right() < Main->StatusPanel(2)->x());
    }

    void menuTitlesHaveNoHint() {
        auto Main = MakeWindow();
        for (QAction *Title : {Main->alFichier, Main->alOptions, Main->alAide})
            QVERIFY(Title->statusTip().isEmpty());
    }

    void clockWaitsForTheFirstMove() {
        auto Main = MakeWindow();
        Main->alFichierMelange->trigger();
        QVERIFY(Main->Puzzle()->Scrambled());
        for (int I = 0; I < 10; ++I)
            Main->tiPlayTimeTimer();
        QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 00:00:00"));
        QCOMPARE(Main->StatusPanel(1)->text(), QString("Moves: 0"));
        QVERIFY(!Main->Playing());
    }

    void slideOfThreePiecesIsOneMove() {
        auto Main = MakeWindow();
        StartFromHome(*Main);
        Click(*Main, 0, 3);
        QCOMPARE(Main->MoveCount(), 1);
        QCOMPARE(Main->Puzzle()->Piece(0, 3)->GetPosition(), QPoint(1, 3));
        QCOMPARE(Main->Puzzle()->Piece(2, 3)->GetPosition(), QPoint(3, 3));
        QVERIFY(Main->Playing());
        QCOMPARE(FSounds, QStringList{"click"});
        Main->tiPlayTimeTimer();
        QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 00:00:01"));
    }

    void clickOutsideGameAsksToScramble_data() {
        QTest::addColumn<bool>("Yes");
        QTest::newRow("yes scrambles") << true;
        QTest::newRow("no keeps the picture") << false;
    }

    void clickOutsideGameAsksToScramble() {
        QFETCH(bool, Yes);
        auto Main = MakeWindow();
        QString Text;
        WhenModal([&](QWidget *Modal) {
            auto *Box = qobject_cast<QMessageBox *>(Modal);
            QVERIFY(Box);
            Text = Box->text();
            QCOMPARE(Box->windowTitle(), QString("Tilewright"));
            Box->button(Yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        Click(*Main, 0, 0);
        QCOMPARE(Text, QString("Do you want to scramble the puzzle ?"));
        QCOMPARE(FSounds, QStringList{"beep-question"});
        QCOMPARE(Main->Puzzle()->Scrambled(), Yes);
        QCOMPARE(Main->MoveCount(), 0);
        QVERIFY(!Main->Playing());
        if (!Yes)
            QVERIFY(Main->Puzzle()->IsSolved());
    }

    void soundOffSilencesEveryCue() {
        auto Main = MakeWindow();
        Main->alOptionsSoundOn->trigger();
        QVERIFY(!Main->SoundOn());
        QVERIFY(!Main->alOptionsSoundOn->isChecked());
        StartFromHome(*Main);
        WhenModal([](QWidget *Modal) { Modal->close(); });  // the new-best dialog
        PlayTwoMoveGame(*Main, 0);
        QVERIFY(FSounds.isEmpty());
    }

    // The solved path against a stored best of 2 moves in given seconds ("none" = no row).
    void solvedPathPicksTheDialog_data() {
        QTest::addColumn<int>("StoredMoves");  // -1: no row
        QTest::addColumn<int>("StoredSeconds");
        QTest::addColumn<int>("PlaySeconds");
        QTest::addColumn<int>("Kind");  // 0: the solved dialog only
        QTest::newRow("no row: both") << -1 << 0 << 5 << 3;
        QTest::newRow("equal moves, slower") << 2 << 4 << 5 << 0;
        QTest::newRow("equal moves, equal time") << 2 << 5 << 5 << 0;
        QTest::newRow("fewer moves, slower") << 3 << 4 << 5 << 2;
        QTest::newRow("faster, more moves") << 1 << 6 << 5 << 1;
        QTest::newRow("faster and fewer") << 4 << 60 << 5 << 3;
    }

    void solvedPathPicksTheDialog() {
        QFETCH(int, StoredMoves);
        QFETCH(int, StoredSeconds);
        QFETCH(int, PlaySeconds);
        QFETCH(int, Kind);
        const QString ScoreFile = ProgramDir() + "hscores.rec";
        if (StoredMoves >= 0) {
            TScores Seed(ScoreFile);
            Seed.AddScore(NumericKey(4, 4), Record("old", StoredMoves, 0, 0, StoredSeconds));
        }
        QFile Before(ScoreFile);
        const QByteArray OldBytes = Before.open(QIODevice::ReadOnly) ? Before.readAll() : QByteArray();
        Before.close();

        auto Main = MakeWindow();
        StartFromHome(*Main);
        QString Headline, Caption;
        bool ScoresShown = false;
        WhenModal([&](QWidget *Modal) {
            Caption = Modal->windowTitle();
            if (auto *Best = qobject_cast<TfmBest *>(Modal)) {
                Headline = Best->findChild<QLabel *>("laBest")->text();
                Best->findChild<QLineEdit *>("edName")->setText("Ann");
                Best->findChild<QPushButton *>("buOK")->click();
                WhenModal([&](QWidget *Next) {
                    ScoresShown = qobject_cast<TfmScores *>(Next) != nullptr;
                    Next->close();
                });
            } else {
                Headline = Modal->findChild<QLabel *>("laFinish")->text();
                Modal->close();
            }
        });
        PlayTwoMoveGame(*Main, PlaySeconds);

        QVERIFY(!Main->Playing());
        QVERIFY(!Main->Puzzle()->Scrambled());
        QCOMPARE(FSounds.mid(FSounds.size() - 2), (QStringList{"click", "clap"}));
        QCOMPARE(Main->LastResult().Moves, 2);
        QCOMPARE(Main->LastResult().Seconds, PlaySeconds);
        const char *Headlines[] = {"The puzzle is solved !", "You have the better time",
                                   "You have the better moves",
                                   "You have the betters time and moves"};
        QCOMPARE(Headline, QString(Headlines[Kind]));
        QCOMPARE(Caption, QString(Kind ? "Best score" : "Congratulations"));
        QCOMPARE(ScoresShown, Kind != 0);

        TScores After(ScoreFile);
        After.Load();
        if (Kind == 0) {
            QFile File(ScoreFile);
            QVERIFY(File.open(QIODevice::ReadOnly));
            QCOMPARE(File.readAll(), OldBytes);
            return;
        }
        const ScoreEntry *Row = After.FindEntry(NumericKey(4, 4));
        QVERIFY(Row);
        QCOMPARE(FieldText(Row->BestTime.PlayerName, 20), QString(Kind & 1 ? "Ann" : "old"));
        QCOMPARE(FieldText(Row->BestMoves.PlayerName, 20), QString(Kind & 2 ? "Ann" : "old"));
    }

    void cancelledNewBestStoresNothingAndKeepsLastName() {
        auto Main = MakeWindow();
        // First game: accept the name "Bo".
        StartFromHome(*Main);
        WhenModal([](QWidget *Modal) {
            Modal->findChild<QLineEdit *>("edName")->setText("Bo");
            Modal->findChild<QPushButton *>("buOK")->click();
            WhenModal([](QWidget *Next) { Next->close(); });
        });
        PlayTwoMoveGame(*Main, 9);
        const QString ScoreFile = ProgramDir() + "hscores.rec";
        QFile File(ScoreFile);
        QVERIFY(File.open(QIODevice::ReadOnly));
        const QByteArray Stored = File.readAll();
        File.close();
        QCOMPARE(Stored.size(), 126);

        // Second game is faster: the box proposes "Bo"; Cancel stores nothing, opens nothing.
        StartFromHome(*Main);
        QString Proposed;
        int ModalsAfterCancel = 0;
        WhenModal([&](QWidget *Modal) {
            Proposed = Modal->findChild<QLineEdit *>("edName")->text();
            Modal->findChild<QPushButton *>("buCancel")->click();
            QTimer::singleShot(50, [&] { ModalsAfterCancel += QApplication::activeModalWidget() != nullptr; });
        });
        PlayTwoMoveGame(*Main, 3);
        QTest::qWait(100);
        QCOMPARE(Proposed, QString("Bo"));
        QCOMPARE(ModalsAfterCancel, 0);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QCOMPARE(File.readAll(), Stored);
    }

    void newGameMidGameZeroesAndRecordsNothing() {
        auto Main = MakeWindow();
        StartFromHome(*Main);
        Click(*Main, 2, 3);
        Main->tiPlayTimeTimer();
        Main->alFichierNouveau->trigger();
        QVERIFY(Main->Puzzle()->IsSolved());
        QVERIFY(!Main->Playing());
        QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 00:00:00"));
        QCOMPARE(Main->StatusPanel(1)->text(), QString("Moves: 0"));
        QVERIFY(!QFile::exists(ProgramDir() + "hscores.rec"));
    }

    // 25 hours and 65538 moves: the record keeps 1 hour and 2 moves, the status bar the full count.
    void recordKeepsHoursModulo24AndMovesModulo65536() {
        auto Main = MakeWindow();
        StartFromHome(*Main);
        TPuzzle *P = Main->Puzzle();
        // The blank shuttles between the last two cells of the last column, never reaching home.
        auto Slide = [&](int HomeX, int HomeY) {
            P->PieceClick(P->Piece(HomeX, HomeY), QPoint(HomeX, HomeY));
        };
        Slide(3, 2);
        for (int I = 0; I < 32768; ++I) {
            Slide(3, 1);
            Slide(3, 1);
        }
        for (int I = 0; I < 25 * 3600 + 61; ++I)
            Main->tiPlayTimeTimer();
        QCOMPARE(Main->MoveCount(), 65537);
        WhenModal([](QWidget *Modal) {
            Modal->findChild<QPushButton *>("buOK")->click();
            WhenModal([](QWidget *Next) { Next->close(); });
        });
        Slide(3, 2);
        QCOMPARE(Main->StatusPanel(1)->text(), QString("Moves: 65538"));
        QCOMPARE(Main->StatusPanel(0)->text(), QString("Time: 01:01:01"));
        TScores After(ProgramDir() + "hscores.rec");
        After.Load();
        const ScoreEntry *Row = After.FindEntry(NumericKey(4, 4));
        QVERIFY(Row);
        QCOMPARE(Row->BestMoves.Moves, 2);
        QCOMPARE(Row->BestMoves.Hours, 1);
        QCOMPARE(Row->BestMoves.Minutes, 1);
        QCOMPARE(Row->BestMoves.Seconds, 1);
    }

    void bestScoresCommandListsTheTable() {
        {
            TScores Seed(ProgramDir() + "hscores.rec");
            Seed.AddScore(NumericKey(4, 4), Record("Ann", 80, 1, 2, 3));
        }
        auto Main = MakeWindow();
        QStringList Line;
        WhenModal([&](QWidget *Modal) {
            auto *Times = Modal->findChild<QTreeWidget *>("lvTimes");
            QVERIFY(Times && Times->topLevelItemCount() == 1);
            for (int C = 0; C < 4; ++C)
                Line << Times->topLevelItem(0)->text(C);
            Modal->close();
        });
        Main->alFichierScores->trigger();
        QCOMPARE(Line, (QStringList{"#Numeric", "4x4", "Ann", "01:02:03"}));
    }
};

TW_MAIN_WINDOW_TEST_MAIN(TestMainWindow)

#include "tst_mainwindow.moc"
