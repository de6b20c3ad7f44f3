#pragma once
// Shared set-up for the tests that drive the real main window headless.
#include "Common_u.h"
#include "DialogTestUtil.h"
#include "Forms_u.h"
#include "Main_f.h"
#include "Sound_u.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

class TFakeSound : public TGameSound {
public:
    TFakeSound(QStringList *Log, bool Output) : FLog(Log), FOutput(Output) {}
    bool HasOutput() const override { return FOutput; }
    void PlayClick() override { FLog->append("click"); }
    void PlayClap() override { FLog->append("clap"); }
    void Beep(TBeep Kind) override {
        FLog->append(Kind == TBeep::Question ? "beep-question" : "beep-error");
    }

private:
    QStringList *FLog;
    bool FOutput;
};

ScoreRecord Record(const char *Name, int Moves, int H, int M, int S) {
    ScoreRecord R{};
    CopyPadded(QByteArray(Name), R.PlayerName, 19);
    R.Moves = std::uint16_t(Moves);
    R.Hours = std::uint16_t(H);
    R.Minutes = std::uint16_t(M);
    R.Seconds = std::uint16_t(S);
    return R;
}

PuzzleKey NumericKey(int NbX, int NbY) {
    PuzzleKey K{};
    CopyPadded(QByteArray("#Numeric"), K.PuzzleName, 49);
    K.NbX = std::uint16_t(NbX);
    K.NbY = std::uint16_t(NbY);
    return K;
}

} // namespace

// A fresh program folder and settings store for every test, and the window built on them.
class TMainFixture : public QObject {
protected:
    QTemporaryDir *FDir = nullptr;
    QStringList FSounds;

    QString ProgramDir() const { return FDir->path() + QLatin1Char('/'); }

    std::unique_ptr<TfmMain> MakeWindow(bool SoundOutput = true) {
        auto Main = std::make_unique<TfmMain>(ProgramDir());
        Main->SetSound(std::make_unique<TFakeSound>(&FSounds, SoundOutput));
        CreateForms(Main.get());
        Main->show();
        // The sound answers once the window is on screen.
        if (!QTest::qWaitFor([&] { return Main->SoundSettled(); }))
            qWarning("the sound start-up did not finish");
        return Main;
    }

    static void Click(TfmMain &Main, int HomeX, int HomeY) {
        TPuzPce *Piece = Main.Puzzle()->Piece(HomeX, HomeY);
        QVERIFY(Piece);
        QTest::mouseClick(Piece->Image(), Qt::LeftButton, {}, Piece->Image()->rect().center());
    }

    // A game in play from home order: the clock waits for the first move.
    static void StartFromHome(TfmMain &Main) {
        Main.alFichierNouveau->trigger();
        Main.Puzzle()->SetScrambled(true);
    }

    // Two moves that leave the board solved: the piece left of the blank goes over and back.
    // Seconds ticks of the clock pass between them.
    static void PlayTwoMoveGame(TfmMain &Main, int Seconds) {
        const int X = Main.NbX() - 2, Y = Main.NbY() - 1;
        Click(Main, X, Y);
        for (int I = 0; I < Seconds; ++I)
            Main.tiPlayTimeTimer();
        Click(Main, X, Y);
    }

    static std::unique_ptr<QSettings> StoredSettings() {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Marvane",
                                           "Tilewright");
    }

    void SetUp() {
        FDir = new QTemporaryDir;
        QVERIFY(FDir->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir->path() + "/config");
        FSounds.clear();
    }

    void TearDown() {
        delete FDir;
        FDir = nullptr;
    }
};

// Never the user's own settings or files: HOME and the settings folder point at a temporary one.
#define TW_MAIN_WINDOW_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[]) {                                                             \
        QTemporaryDir Home;                                                                        \
        qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toLocal8Bit());                       \
        qputenv("HOME", Home.path().toLocal8Bit());                                                \
        QApplication App(argc, argv);                                                              \
        QApplication::setApplicationName("Tilewright");                                            \
        QApplication::setOrganizationName("Marvane");                                              \
        TestClass Test;                                                                            \
        return QTest::qExec(&Test, argc, argv);                                                    \
    }
