#pragma once

#include "Puzzle_u.h"
#include "Registre_u.h"
#include "Scores_u.h"

#include <QColor>
#include <QMainWindow>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class TfmAbout;
class TfmBest;
class TfmFinish;
class TfmPreview;
class TfmPuzzleSize;
class TfmScores;
class TGameSound;

// The secondary windows, created once after the main window and reused until exit.
struct TForms {
    TfmPreview *Preview = nullptr;
    TfmPuzzleSize *PuzzleSize = nullptr;
    TfmFinish *Finish = nullptr;
    TfmAbout *About = nullptr;
    TfmScores *Scores = nullptr;
    TfmBest *Best = nullptr;
};

// The main window: owns the board, the settings record and the score table, runs one game at a
// time and hosts every command.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    // ProgramDir is the folder the program keeps its files in (the score file, Samples, Music),
    // with its trailing separator; the game passes the executable's folder.
    explicit TfmMain(const QString &ProgramDir, QWidget *Parent = nullptr);
    ~TfmMain() override;

    // Hands over the secondary windows; the program entry calls it right after creating them.
    void SetForms(const TForms &Forms);
    const TForms &Forms() const { return FForms; }
    void SetSound(std::unique_ptr<TGameSound> Sound);

    // Read access for whoever drives the window (the tests among them).
    TPuzzle *Puzzle() const { return FPuzzle; }
    const TScores &Scores() const { return *FScores; }
    QWidget *PuzzlePanel() const { return paPuzzle; }
    QScrollArea *PlayArea() const { return FPlayArea; }
    QLabel *StatusPanel(int Index) const { return FStatusPanels[Index]; }
    int NbX() const { return FNbX; }
    int NbY() const { return FNbY; }
    bool Playing() const { return FPlaying; }
    bool NumericPuzzle() const { return FNumericPuzzle; }
    int MoveCount() const { return FMoveCount; }
    qint64 PlayTime() const { return FPlayTime; }
    const PuzzleKey &CurrentKey() const { return FCurrentKey; }
    const ScoreRecord &LastResult() const { return FLastResult; }
    bool SoundOn() const { return FSoundOn; }
    bool MusicOn() const { return FMusicOn; }
    // Whether the sound start-up has finished: the device answered, or there is none.
    bool SoundSettled() const { return FSoundSettled; }
    const QString &MusicFile() const { return FMusicFile; }
    const QString &HelpFile() const { return FHelpFile; }

    // Commands, named after their actions; each action runs its handler.
    QAction *alFichier, *alFichierNouveau, *alFichierMelange, *alFichierOuvrir, *alFichierNumeric,
        *alFichierScores, *alFichierQuitter;
    QAction *alOptions, *alOptionsSolution, *alOptionsPuzzleSize, *alOptionsFond, *alOptionsMusic,
        *alOptionsSoundOn, *alOptionsMusicOn;
    QAction *alAide, *alAideContents, *alAideWeb, *alAideAPropos;

public slots:
    void alFichierNouveauExecute();
    void alFichierMelangeExecute();
    void alFichierOuvrirExecute();
    void alFichierNumericExecute();
    void alFichierScoresExecute();
    void alFichierQuitterExecute();
    void alOptionsSolutionExecute();
    void alOptionsPuzzleSizeExecute();
    void alOptionsFondExecute();
    void alOptionsSoundOnExecute();
    void alOptionsMusicOnExecute();
    void alAideWebExecute();
    void alAideAProposExecute();

    void PuzzlePieceMoved(TPuzzle *Sender);
    void PuzzleAskScramble(TPuzzle *Sender);
    void tiPlayTimeTimer();
    void DisplayHint(const QString &Hint);

protected:
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void CreateActions();
    void CreateMenus();
    void LoadTexts();
    void FormShow();
    void LookForSound();
    void StartAudio();
    void FormDestroy();
    void ResetCounters();
    void StopAndZeroClock();
    void ShowStatus();
    void RefreshThumbnail();
    void ScrollToBoardStart();
    void SetPuzzleName(const QString &Name);
    void SetPuzzleSize();
    void ShowOpenError(const QString &FileName);
    // Chooses a picture with the picture dialog; empty when the player cancels.
    QString ChoosePicture();

    QString FProgramDir;
    QString FHelpFile;
    TForms FForms;
    std::unique_ptr<TGameSound> FSound;

    QFrame *Bevel1;
    QScrollArea *FPlayArea;
    QWidget *FPlayField;  // the scrolled area; holds paPuzzle at 8, 8
    QWidget *paPuzzle;
    QLabel *FStatusPanels[3];
    QTimer *tiPlayTime;
    QMenu *miFichier, *miOptions, *miAide;

    TPuzzle *FPuzzle = nullptr;
    std::unique_ptr<TRegData> RegData;
    std::unique_ptr<TScores> FScores;
    int FNbX = 4;
    int FNbY = 4;
    bool FirstShow = true;
    bool FSoundLookedFor = false;
    bool FSoundSettled = false;
    bool FPlaying = false;
    bool FNumericPuzzle = false;
    qint64 FPlayTime = 0;  // whole seconds; only ever grows by one per tick
    int FMoveCount = 0;
    PuzzleKey FCurrentKey{};
    ScoreRecord FLastResult{};
    bool FSoundOn = false;
    bool FMusicOn = false;
    QString FMusicFile;
    QString FPictureFile;  // the picture file the board was last built from
    QColor FLastColor = Qt::black;  // the colour dialog reopens on the last colour chosen
};
