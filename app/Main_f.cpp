#include "Main_f.h"

#include "About_f.h"
#include "Best_f.h"
#include "Common_u.h"
#include "Finish_f.h"
#include "OuterSize_u.h"
#include "PictureDialog_u.h"
#include "Preview_f.h"
#include "PuzzleSize_f.h"
#include "Puzzle_c.h"
#include "Scores_f.h"
#include "Sound_u.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The window's designed outer size, frame included.
constexpr QSize DesignedSize(606, 452);
// Where the board's panel sits in the play area.
constexpr int PanelMargin = 8;
constexpr int StatusPanelWidth = 125;
constexpr int StatusPanelGap = 2;

struct TTimeOfDay {
    int Hours, Minutes, Seconds;
};

// Whole days are dropped: a game of 25 hours shows and records 1 hour.
TTimeOfDay SplitPlayTime(qint64 Seconds) {
    return {int((Seconds / 3600) % 24), int((Seconds / 60) % 60), int(Seconds % 60)};
}

// The local date and time as a day count from 30 December 1899, the fraction being the time.
double DayCount(const QDateTime &When) {
    static const QDate Epoch(1899, 12, 30);
    return double(Epoch.daysTo(When.date())) + When.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

TfmMain::TfmMain(const QString &ProgramDir, QWidget *Parent)
    : QMainWindow(Parent), FProgramDir(ProgramDir) {
    setObjectName("fmMain");
    setWindowTitle(QStringLiteral("Tilewright"));

    CreateActions();
    CreateMenus();

    auto *Client = new QWidget(this);
    auto *Layout = new QVBoxLayout(Client);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Bevel1 = new QFrame(Client);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedHeight(4);
    Layout->addWidget(Bevel1);
    FPlayArea = new QScrollArea(Client);
    FPlayArea->setFrameShape(QFrame::NoFrame);
    FPlayArea->setWidgetResizable(true);
    FPlayField = new QWidget;
    paPuzzle = new QWidget(FPlayField);
    paPuzzle->setObjectName("paPuzzle");
    paPuzzle->setGeometry(PanelMargin, PanelMargin, 169, 81);
    paPuzzle->installEventFilter(this);
    FPlayArea->setWidget(FPlayField);
    Layout->addWidget(FPlayArea, 1);
    setCentralWidget(Client);

    auto *Bar = statusBar();
    Bar->setObjectName("sb");
    Bar->setSizeGripEnabled(true);
    // The three panels keep their width: a window too narrow for them cuts them off at its edge
    // instead of squeezing them onto each other.
    auto *Panels = new QWidget(Bar);
    Panels->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (int I = 0; I < 3; ++I) {
        FStatusPanels[I] = new QLabel(Panels);
        FStatusPanels[I]->setFrameShape(QFrame::Panel);
        FStatusPanels[I]->setFrameShadow(QFrame::Sunken);
    }
    const int PanelHeight = FStatusPanels[0]->sizeHint().height();
    for (int I = 0; I < 3; ++I)
        FStatusPanels[I]->setGeometry(I * (StatusPanelWidth + StatusPanelGap), 0,
                                      StatusPanelWidth, PanelHeight);
    Panels->setFixedHeight(PanelHeight);
    Panels->setMinimumWidth(0);
    Bar->addWidget(Panels, 1);

    tiPlayTime = new QTimer(this);
    tiPlayTime->setObjectName("tiPlayTime");
    tiPlayTime->setInterval(1000);
    connect(tiPlayTime, &QTimer::timeout, this, &TfmMain::tiPlayTimeTimer);

    // What the form's creation does, in this order.
    LoadTexts();
    FHelpFile = FProgramDir + QStringLiteral("tilewright.hlp");
    FirstShow = true;
    FPuzzle = new TPuzzle(paPuzzle, this);
    connect(FPuzzle, &TPuzzle::OnPieceMoved, this, &TfmMain::PuzzlePieceMoved);
    connect(FPuzzle, &TPuzzle::OnAskScramble, this, &TfmMain::PuzzleAskScramble);
    StopAndZeroClock();
    RegData = std::make_unique<TRegData>();
    RegData->Load();
    FNbX = RegData->NbPceX;
    FNbY = RegData->NbPceY;
    FPuzzle->SetBackColor(TColor(RegData->BackColor));
    FSoundOn = RegData->SoundOn;
    FMusicOn = RegData->MusicOn;
    FMusicFile = RegData->MusicFile;
    if (FMusicFile.isEmpty())
        FMusicFile = QDir::toNativeSeparators(FProgramDir + QStringLiteral("Music/lumo.mid"));
    FScores = std::make_unique<TScores>(FProgramDir + QStringLiteral("hscores.rec"));
    FScores->Load();

    tiPlayTime->start();

    (new TOuterSize(this, TOuterSize::CentreOnScreen))->Apply(DesignedSize);
}

TfmMain::~TfmMain() { FormDestroy(); }

void TfmMain::SetForms(const TForms &Forms) {
    FForms = Forms;
    if (FForms.Preview)
        connect(FForms.Preview, &TfmPreview::Closed, this,
                [this] { alOptionsSolution->setChecked(false); });
}

void TfmMain::SetSound(std::unique_ptr<TGameSound> Sound) { FSound = std::move(Sound); }

void TfmMain::CreateActions() {
    auto Make = [this](const char *Name, void (TfmMain::*Handler)()) {
        auto *Action = new QAction(this);
        Action->setObjectName(QLatin1String(Name));
        if (Handler)
            connect(Action, &QAction::triggered, this, Handler);
        return Action;
    };
    // The menu titles have handlers that do nothing, so they get none.
    alFichier = Make("alFichier", nullptr);
    alFichierNouveau = Make("alFichierNouveau", &TfmMain::alFichierNouveauExecute);
    alFichierMelange = Make("alFichierMelange", &TfmMain::alFichierMelangeExecute);
    alFichierOuvrir = Make("alFichierOuvrir", &TfmMain::alFichierOuvrirExecute);
    alFichierNumeric = Make("alFichierNumeric", &TfmMain::alFichierNumericExecute);
    alFichierScores = Make("alFichierScores", &TfmMain::alFichierScoresExecute);
    alFichierQuitter = Make("alFichierQuitter", &TfmMain::alFichierQuitterExecute);
    alOptions = Make("alOptions", nullptr);
    alOptionsSolution = Make("alOptionsSolution", &TfmMain::alOptionsSolutionExecute);
    alOptionsPuzzleSize = Make("alOptionsPuzzleSize", &TfmMain::alOptionsPuzzleSizeExecute);
    alOptionsFond = Make("alOptionsFond", &TfmMain::alOptionsFondExecute);
    alOptionsMusic = Make("alOptionsMusic", nullptr);  // the music player comes with the audio
    alOptionsSoundOn = Make("alOptionsSoundOn", &TfmMain::alOptionsSoundOnExecute);
    alOptionsMusicOn = Make("alOptionsMusicOn", &TfmMain::alOptionsMusicOnExecute);
    alAide = Make("alAide", nullptr);
    alAideContents = Make("alAideContents", nullptr);  // the help window comes with the help
    alAideWeb = Make("alAideWeb", &TfmMain::alAideWebExecute);
    alAideAPropos = Make("alAideAPropos", &TfmMain::alAideAProposExecute);

    // Check items: Qt flips the mark as the command is chosen, before its handler runs.
    for (QAction *Check : {alOptionsSolution, alOptionsSoundOn, alOptionsMusicOn}) {
        Check->setCheckable(true);
        Check->setChecked(false);
    }
    alAideContents->setShortcut(QKeySequence(Qt::Key_F1));
    alAideContents->setShortcutContext(Qt::ApplicationShortcut);
}

void TfmMain::CreateMenus() {
    auto *Bar = menuBar();
    Bar->setObjectName("mm");
    auto AddMenu = [Bar](QAction *Title, const char *Name) {
        auto *Menu = Bar->addMenu(QString());
        Menu->setObjectName(QLatin1String(Name));
        Menu->menuAction()->setObjectName(Title->objectName() + QStringLiteral("Menu"));
        return Menu;
    };
    miFichier = AddMenu(alFichier, "miFichier");
    miFichier->addAction(alFichierNouveau);
    miFichier->addAction(alFichierMelange);
    miFichier->addSeparator();
    miFichier->addAction(alFichierOuvrir);
    miFichier->addAction(alFichierNumeric);
    miFichier->addSeparator();
    miFichier->addAction(alFichierScores);
    miFichier->addSeparator();
    miFichier->addAction(alFichierQuitter);

    miOptions = AddMenu(alOptions, "miOptions");
    miOptions->addAction(alOptionsSolution);
    miOptions->addSeparator();
    miOptions->addAction(alOptionsPuzzleSize);
    miOptions->addAction(alOptionsFond);
    miOptions->addAction(alOptionsMusic);
    miOptions->addSeparator();
    miOptions->addAction(alOptionsSoundOn);
    miOptions->addAction(alOptionsMusicOn);

    miAide = AddMenu(alAide, "miAide");
    miAide->addAction(alAideContents);
    miAide->addSeparator();
    miAide->addAction(alAideWeb);
    miAide->addSeparator();
    miAide->addAction(alAideAPropos);
}

void TfmMain::LoadTexts() {
    const struct {
        QAction *Action;
        int Caption, Hint;
    } Texts[] = {
        {alFichierNouveau, sCapNouveau, sHintNouveau},
        {alFichierMelange, sCapMelange, sHintMelange},
        {alFichierOuvrir, sCapOuvrir, sHintOuvrir},
        {alFichierNumeric, sCapNumeric, sHintNumeric},
        {alFichierScores, sCapScores, sHintScores},
        {alFichierQuitter, sCapQuitter, sHintQuitter},
        {alOptionsSolution, sCapSolution, sHintSolution},
        {alOptionsPuzzleSize, sCapPuzzleSize, sHintPuzzleSize},
        {alOptionsFond, sCapFond, sHintFond},
        {alOptionsMusic, sCapMusic, sHintMusic},
        {alOptionsSoundOn, sCapSoundOn, sHintSoundOn},
        {alOptionsMusicOn, sCapMusicOn, sHintMusicOn},
        {alAideContents, sCapAideContents, sHintAideContents},
        {alAideWeb, sCapAideWeb, sHintAideWeb},
        {alAideAPropos, sCapAideAPropos, sHintAideAPropos},
    };
    for (const auto &Text : Texts) {
        Text.Action->setText(LoadStr(Text.Caption));
        Text.Action->setStatusTip(LoadStr(Text.Hint));
    }
    alFichier->setText(LoadStr(sCapFichier));
    alOptions->setText(LoadStr(sCapOptions));
    alAide->setText(LoadStr(sCapAide));
    miFichier->setTitle(LoadStr(sCapFichier));
    miOptions->setTitle(LoadStr(sCapOptions));
    miAide->setTitle(LoadStr(sCapAide));
}

bool TfmMain::event(QEvent *Event) {
    if (Event->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent *>(Event)->tip());
        return true;
    }
    return QMainWindow::event(Event);
}

bool TfmMain::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == windowHandle() && Event->type() == QEvent::Expose && windowHandle()->isExposed())
        QTimer::singleShot(0, this, &TfmMain::LookForSound);
    // The play area scrolls as far as the board's panel reaches.
    if (Watched == paPuzzle && Event->type() == QEvent::Resize)
        FPlayField->setMinimumSize(paPuzzle->geometry().right() + 1,
                                   paPuzzle->geometry().bottom() + 1);
    return QMainWindow::eventFilter(Watched, Event);
}

void TfmMain::DisplayHint(const QString &Hint) {
    const qsizetype Bar = Hint.indexOf(QLatin1Char('|'));
    const QString Long = Bar < 0 ? Hint : Hint.mid(Bar + 1);
    // A message hides the three panels until it is cleared; their texts stay current meanwhile.
    if (!Long.isEmpty())
        statusBar()->showMessage(Long);
    else
        statusBar()->clearMessage();
}

void TfmMain::showEvent(QShowEvent *Event) {
    QMainWindow::showEvent(Event);
    if (!FirstShow)
        return;
    FormShow();
}

void TfmMain::FormShow() {
    // Looking for the sound device can take a tenth of a second, or find none: the window shows
    // its first puzzle at once, the search starts once the window is on screen, and the sound
    // settles as soon as its answer is in.
    if (QWindow *Window = windowHandle())
        Window->installEventFilter(this);
    else
        LookForSound();
    alFichierNumericExecute();
    FirstShow = false;
}

void TfmMain::LookForSound() {
    if (FSoundLookedFor)
        return;
    FSoundLookedFor = true;
    if (FSound)
        FSound->OpenAsync(this, [this] { StartAudio(); });
    else
        StartAudio();
}

void TfmMain::StartAudio() {
    if (!FSound || !FSound->HasOutput()) {
        FSoundOn = false;
        FMusicOn = false;
        alOptionsSoundOn->setEnabled(false);
        alOptionsMusicOn->setEnabled(false);
        alOptionsMusic->setEnabled(false);
    }
    alOptionsSoundOn->setChecked(FSoundOn);
    alOptionsMusicOn->setChecked(FMusicOn);
    FSoundSettled = true;
}

void TfmMain::FormDestroy() {
    FScores.reset();
    RegData->NbPceX = FNbX;
    RegData->NbPceY = FNbY;
    RegData->BackColor = std::int32_t(FPuzzle->BackColor());
    RegData->SoundOn = FSoundOn;
    RegData->MusicOn = FMusicOn;
    RegData->MusicFile = FMusicFile;
    RegData->Save();
    RegData.reset();
    if (FPuzzle->Loaded())
        FPuzzle->FreePieces();
}

// --- The life of one game ---

void TfmMain::ResetCounters() {
    FPlayTime = 0;
    FMoveCount = 0;
}

// Every new arrangement starts the same way: the clock stopped, and zero time and moves shown.
void TfmMain::StopAndZeroClock() {
    FPlaying = false;
    ResetCounters();
    ShowStatus();
}

void TfmMain::ShowStatus() {
    const TTimeOfDay Time = SplitPlayTime(FPlayTime);
    FStatusPanels[0]->setText(FormatStr(sStatusTime, Time.Hours, Time.Minutes, Time.Seconds));
    FStatusPanels[1]->setText(FormatStr(sStatusMoves, FMoveCount));
}

void TfmMain::tiPlayTimeTimer() {
    if (!FPlaying)
        return;
    ++FPlayTime;
    ShowStatus();
}

void TfmMain::PuzzlePieceMoved(TPuzzle *) {
    FPlaying = true;
    ++FMoveCount;
    ShowStatus();
    if (FSoundOn && FSound)
        FSound->PlayClick();
    if (!FPuzzle->IsSolved())
        return;

    FPlaying = false;
    FPuzzle->SetScrambled(false);
    if (FSoundOn && FSound)
        FSound->PlayClap();
    const TTimeOfDay Time = SplitPlayTime(FPlayTime);
    FLastResult.Hours = std::uint16_t(Time.Hours);
    FLastResult.Minutes = std::uint16_t(Time.Minutes);
    FLastResult.Seconds = std::uint16_t(Time.Seconds);
    FLastResult.Moves = std::uint16_t(FMoveCount);
    FLastResult.SolvedAt = DayCount(QDateTime::currentDateTime());

    int BestKind = 0;
    if (FScores->BeatsBestTime(FCurrentKey, FLastResult))
        BestKind += 1;
    if (FScores->BeatsBestMoves(FCurrentKey, FLastResult))
        BestKind += 2;
    if (BestKind == 0) {
        FForms.Finish->ShowResult(FLastResult);
        return;
    }
    if (FForms.Best->Execute(BestKind, FLastResult) == 1) {
        FScores->AddScore(FCurrentKey, FLastResult);
        FForms.Scores->ShowScores(*FScores);
    }
}

void TfmMain::PuzzleAskScramble(TPuzzle *) {
    if (FSoundOn && FSound)
        FSound->Beep(TBeep::Question);
    QMessageBox Box(QMessageBox::Information, QCoreApplication::applicationName(),
                    LoadStr(sAskScramble), QMessageBox::Yes | QMessageBox::No, this);
    Box.setObjectName("AskScramble");
    Box.setTextFormat(Qt::PlainText);
    if (Box.exec() != QMessageBox::Yes)
        return;
    FPuzzle->Scramble();
    StopAndZeroClock();
}

void TfmMain::alFichierNouveauExecute() {
    if (!FPuzzle->Loaded())
        return;
    FPuzzle->Reset();
    StopAndZeroClock();
}

void TfmMain::alFichierMelangeExecute() {
    if (!FPuzzle->Loaded())
        return;
    FPuzzle->Scramble();
    StopAndZeroClock();
}

// --- Picture sources ---

// A new board is shown from its top-left corner, wherever the last one was scrolled to.
void TfmMain::ScrollToBoardStart() {
    FPlayArea->horizontalScrollBar()->setValue(0);
    FPlayArea->verticalScrollBar()->setValue(0);
}

void TfmMain::SetPuzzleName(const QString &Name) {
    CopyPadded(Name, FCurrentKey.PuzzleName, 49);
    SetPuzzleSize();
}

void TfmMain::SetPuzzleSize() {
    FCurrentKey.NbX = std::uint16_t(FNbX);
    FCurrentKey.NbY = std::uint16_t(FNbY);
}

QString TfmMain::ChoosePicture() {
    TPictureDialog Dialog(this, FProgramDir + QStringLiteral("Samples"));
    return Dialog.Execute();
}

void TfmMain::alFichierOuvrirExecute() {
    const QString FileName = ChoosePicture();
    if (FileName.isEmpty())
        return;
    if (FPuzzle->Loaded())
        FPuzzle->FreePieces();
    try {
        FPuzzle->LoadFromFile(FileName, FNbX, FNbY);
        FPuzzle->Reset();
        ScrollToBoardStart();
        FNumericPuzzle = false;
        StopAndZeroClock();
        RefreshThumbnail();
        SetPuzzleName(FileName);
        FPictureFile = FileName;
    } catch (const std::exception &) {
        ShowOpenError(FileName);
    }
}

void TfmMain::ShowOpenError(const QString &FileName) {
    if (FSoundOn && FSound)
        FSound->Beep(TBeep::Error);
    QMessageBox Box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    FormatStr(sUnableToOpen, qUtf8Printable(QDir::toNativeSeparators(FileName))),
                    QMessageBox::Ok, this);
    Box.setObjectName("UnableToOpen");
    Box.setTextFormat(Qt::PlainText);  // a path is never markup
    Box.exec();
}

void TfmMain::alFichierNumericExecute() {
    if (FPuzzle->Loaded())
        FPuzzle->FreePieces();
    FPuzzle->LoadNumeric(FNbX, FNbY);
    FPuzzle->Reset();
    ScrollToBoardStart();
    FNumericPuzzle = true;
    StopAndZeroClock();
    RefreshThumbnail();
    SetPuzzleName(QStringLiteral("#Numeric"));
}

void TfmMain::alOptionsPuzzleSizeExecute() {
    if (FForms.PuzzleSize->Execute(FNbX, FNbY) != 1)
        return;
    if (!FPuzzle->Loaded())
        return;
    if (FNumericPuzzle) {
        FPuzzle->FreePieces();
        FPuzzle->LoadNumeric(FNbX, FNbY);
    } else {
        // The board cuts its own copy of the picture again; the file is not read twice. A
        // picture with fewer pixels than the new grid has pieces is refused before anything
        // changes: that game goes on, and the new counts wait for the next puzzle.
        try {
            const QImage Picture = FPuzzle->Picture();
            FPuzzle->LoadFromGraphic(Picture, FNbX, FNbY);
        } catch (const std::exception &) {
            ShowOpenError(FPictureFile);
            return;
        }
    }
    FPuzzle->Reset();
    ScrollToBoardStart();
    StopAndZeroClock();
    RefreshThumbnail();
    SetPuzzleSize();
}

void TfmMain::alOptionsFondExecute() {
    QColorDialog Dialog(FLastColor, this);
    Dialog.setObjectName("cdColor");
    if (Dialog.exec() != QDialog::Accepted)
        return;
    FLastColor = Dialog.selectedColor();
    FPuzzle->SetBackColor(RgbToColor(FLastColor.rgb()));
}

void TfmMain::alOptionsSolutionExecute() {
    if (alOptionsSolution->isChecked())
        FForms.Preview->ShowPicture(FPuzzle->Picture());
    else
        FForms.Preview->hide();
}

void TfmMain::RefreshThumbnail() {
    if (alOptionsSolution->isChecked() && FForms.Preview)
        FForms.Preview->ShowPicture(FPuzzle->Picture());
}

// --- Sound and music ---

void TfmMain::alOptionsSoundOnExecute() {
    FSoundOn = alOptionsSoundOn->isChecked();
}

void TfmMain::alOptionsMusicOnExecute() { FMusicOn = alOptionsMusicOn->isChecked(); }

// --- Other commands ---

void TfmMain::alFichierScoresExecute() { FForms.Scores->ShowScores(*FScores); }

void TfmMain::alFichierQuitterExecute() { close(); }

void TfmMain::alAideWebExecute() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(HomePageUrl))); }

void TfmMain::alAideAProposExecute() { FForms.About->ShowAbout(); }
