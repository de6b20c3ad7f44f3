/*
 * Tests the game's sound object against real SDL_mixer devices. Each case builds its own object
 * through CreateSystemSound. It then checks SDL and mixer state directly: when the device opens,
 * which chunk is left on EffectsChannel, what the disk driver wrote, and that SDL audio is shut
 * down again once the object is destroyed. Cases that need another driver set SDL variables
 * through TScopedEnv before the object is created.
 */
#include "SystemSound_u.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back, so each case picks its
// own audio driver (SDL reads them when the audio subsystem starts).
class TScopedEnv {
public:
    // Records whether Name was set and its old value before overwriting it. Name is kept as a raw
    // pointer, so it must outlive the object; string literals do.
    void Set(const char *Name, const QByteArray &Value) {
        FSaved.push_back({Name, qEnvironmentVariableIsSet(Name)
                                    ? std::optional<QByteArray>(qgetenv(Name))
                                    : std::nullopt});
        qputenv(Name, Value);
    }
    ~TScopedEnv() {
        // Restores newest first, so a name set twice ends with its value from before the first
        // Set, not the one from between the two calls.
        for (auto It = FSaved.rbegin(); It != FSaved.rend(); ++It) {
            if (It->second)
                qputenv(It->first, *It->second);
            else
                qunsetenv(It->first);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> FSaved;
};

enum class TCue { Click, Clap, Question, Error };

// Maps each test cue to the one TGameSound call that plays it, so data rows can list cues as plain
// values.
void Give(TGameSound &Sound, TCue Cue) {
    switch (Cue) {
    case TCue::Click:
        Sound.PlayClick();
        break;
    case TCue::Clap:
        Sound.PlayClap();
        break;
    case TCue::Question:
        Sound.Beep(TBeep::Question);
        break;
    case TCue::Error:
        Sound.Beep(TBeep::Error);
        break;
    }
}

// Length in milliseconds of a chunk decoded into the open device's format.
double ChunkMs(const Mix_Chunk *Chunk) {
    // Example: 16-bit stereo at 44100 Hz gives FrameBytes 4, so alen 17640 is 4410 frames, 100 ms.
    // A null chunk or a closed device returns -1, which fails every tolerance check.
    int Rate = 0, Channels = 0;
    Uint16 Format = 0;
    if (!Chunk || !Mix_QuerySpec(&Rate, &Format, &Channels))
        return -1;
    const int FrameBytes = SDL_AUDIO_BITSIZE(Format) / 8 * Channels;
    return 1000.0 * Chunk->alen / FrameBytes / Rate;
}

} // namespace

// Needed so addColumn and QFETCH can carry a cue list as row data.
Q_DECLARE_METATYPE(std::vector<TCue>)

class TestSystemSound : public QObject {
    Q_OBJECT
private slots:
    // Runs before every case, so audio left initialised by an earlier case fails the next one.
    void init() { QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), Uint32(0)); }

    void opensOnFirstUseAndClosesAtTheEnd() {
        auto Sound = CreateSystemSound();
        // Creating the object alone must not start SDL audio; only the first HasOutput call opens
        // it. The second call checks that a repeat keeps the open device.
        QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), Uint32(0));
        QVERIFY(Sound->HasOutput());
        QVERIFY(Sound->HasOutput());
        Sound->PlayClick();
        QCOMPARE(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
        Sound.reset();
        QCOMPARE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
        QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), Uint32(0));
    }

    void opensInTheBackgroundAndAnswersOnTheCallersThread() {
        auto Sound = CreateSystemSound();
        QObject Context;
        bool Ready = false;
        // Ready is set only if the callback runs on the thread that owns Context.
        Sound->OpenAsync(&Context, [&] {
            Ready = QThread::currentThread() == Context.thread();
        });
        QVERIFY(!Ready);  // never called from inside OpenAsync
        // QTRY_VERIFY spins the event loop, which lets the queued callback run.
        QTRY_VERIFY(Ready);
        QVERIFY(Sound->HasOutput());
        Sound->PlayClick();
        QCOMPARE(Mix_Playing(EffectsChannel), 1);
        Sound.reset();
        QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), Uint32(0));
    }

    // Regression: opening the sound once swallowed SIGTERM and Ctrl+C, so the game could not be
    // stopped from a terminal.
    void openingLeavesTerminationSignalsAlone() {
        // SDL only takes a signal whose handler is the default one, as in the game itself.
        const int Signals[2] = {SIGINT, SIGTERM};
        // Handlers are forced to SIG_DFL first, so a handler installed during opening would show
        // up as a change.
        struct sigaction Saved[2], Default = {}, After = {};
        Default.sa_handler = SIG_DFL;
        for (int I = 0; I < 2; ++I)
            sigaction(Signals[I], &Default, &Saved[I]);
        auto Sound = CreateSystemSound();
        const bool Opened = Sound->HasOutput();
        bool Untouched = true;
        for (int I = 0; I < 2; ++I) {
            // Puts back the handler saved before the test and reads the current one into After,
            // restoring and checking in one call.
            sigaction(Signals[I], &Saved[I], &After);
            Untouched = Untouched && After.sa_handler == SIG_DFL;
        }
        QVERIFY(Opened);
        QVERIFY(Untouched);
    }

    void lastCueOwnsTheEffectsChannel_data() {
        QTest::addColumn<std::vector<TCue>>("Cues");
        QTest::addColumn<double>("ExpectedMs");
        QTest::addColumn<double>("ToleranceMs");
        using enum TCue;
        // Each row gives the cues in order, the expected length of the chunk left on the effects
        // channel, and how far it may be off. The clap rows get a wider tolerance.
        QTest::newRow("click") << std::vector{Click} << 57.05 << 2.0;
        QTest::newRow("clap") << std::vector{Clap} << 2875.0 << 20.0;
        QTest::newRow("question beep") << std::vector{Question} << 150.0 << 2.0;
        QTest::newRow("error beep") << std::vector{Error} << 200.0 << 2.0;
        QTest::newRow("clap cuts the click") << std::vector{Click, Clap} << 2875.0 << 20.0;
        QTest::newRow("click cuts the clap") << std::vector{Clap, Click} << 57.05 << 2.0;
        QTest::newRow("beep cuts the clap") << std::vector{Clap, Error} << 200.0 << 2.0;
        QTest::newRow("clap cuts the beep") << std::vector{Question, Clap} << 2875.0 << 20.0;
    }

    // The chunk left on the effects channel tells which sound played last, and its length
    // shows the sound decoded whole.
    void lastCueOwnsTheEffectsChannel() {
        QFETCH(std::vector<TCue>, Cues);
        QFETCH(double, ExpectedMs);
        QFETCH(double, ToleranceMs);
        auto Sound = CreateSystemSound();
        QVERIFY(Sound->HasOutput());
        for (TCue Cue : Cues)
            Give(*Sound, Cue);
        const double Ms = ChunkMs(Mix_GetChunk(EffectsChannel));
        QVERIFY2(std::abs(Ms - ExpectedMs) <= ToleranceMs, qPrintable(QString::number(Ms)));
        // Nothing plays beside the effects channel: an earlier cue was cut, not overlapped.
        for (int Channel = 0; Channel < Mix_AllocateChannels(-1); ++Channel) {
            if (Channel != EffectsChannel)
                QVERIFY(!Mix_Playing(Channel));
        }
    }

    // The disk driver writes what the device would play: the click must come out once, not
    // looped and not cut short.
    void clickReachesTheDevice() {
        QTemporaryDir Dir;
        QVERIFY(Dir.isValid());
        const QString OutPath = Dir.filePath("out.raw");
        int Rate = 0, Channels = 0;
        {
            // The block destroys Sound, which closes the device, and then restores the environment
            // before the file is read.
            TScopedEnv Env;
            Env.Set("SDL_AUDIODRIVER", "disk");
            Env.Set("SDL_DISKAUDIOFILE", QFile::encodeName(OutPath));
            auto Sound = CreateSystemSound();
            QVERIFY(Sound->HasOutput());
            Uint16 Format = 0;
            QVERIFY(Mix_QuerySpec(&Rate, &Format, &Channels));
            // The byte-to-int16 copy below is only valid for native-endian signed 16-bit output.
            QCOMPARE(Format, Uint16(AUDIO_S16SYS));
            Sound->PlayClick();
            // Closing the device lets the driver finish the buffer it is writing.
            QTRY_VERIFY_WITH_TIMEOUT(!Mix_Playing(EffectsChannel), 5000);
        }
        QFile Out(OutPath);
        QVERIFY(Out.open(QIODevice::ReadOnly));
        const QByteArray Bytes = Out.readAll();
        // An odd trailing byte is dropped by the integer division.
        std::vector<std::int16_t> Samples(Bytes.size() / 2);
        std::memcpy(Samples.data(), Bytes.constData(), Samples.size() * 2);
        auto Loud = [](std::int16_t S) { return std::abs(int(S)) > 64; };
        const auto First = std::find_if(Samples.begin(), Samples.end(), Loud);
        QVERIFY2(First != Samples.end(), "the device received only silence");
        // base() of the reverse iterator points one past the last loud sample, so Last - First
        // spans both ends. Samples are interleaved, so dividing by Channels gives frames. Example:
        // 5280 samples, stereo, 48000 Hz is 55 ms.
        const auto Last = std::find_if(Samples.rbegin(), Samples.rend(), Loud).base();
        const double SpanMs = 1000.0 * double(Last - First) / Channels / Rate;
        QVERIFY2(SpanMs > 45 && SpanMs < 65, qPrintable(QString::number(SpanMs)));
        const auto Peak = *std::max_element(First, Last, [](std::int16_t A, std::int16_t B) {
            return std::abs(int(A)) < std::abs(int(B));
        });
        // The peak is taken over the loud span only, to show the click arrived at high level and
        // not merely above the threshold.
        QVERIFY(std::abs(int(Peak)) > 16000);
    }

    void noDeviceIsSilentAndSafe_data() {
        QTest::addColumn<QByteArray>("Driver");
        QTest::addColumn<QByteArray>("DiskFile");
        // Two ways to end up without a device: SDL cannot find the driver, or the disk driver
        // cannot create its file. An empty DiskFile leaves SDL_DISKAUDIOFILE unset.
        QTest::newRow("unknown driver") << QByteArray("no-such-driver") << QByteArray();
        QTest::newRow("device fails to open")
            << QByteArray("disk") << QByteArray("/nonexistent-folder/sub/out.raw");
    }

    void noDeviceIsSilentAndSafe() {
        QFETCH(QByteArray, Driver);
        QFETCH(QByteArray, DiskFile);
        TScopedEnv Env;
        Env.Set("SDL_AUDIODRIVER", Driver);
        if (!DiskFile.isEmpty())
            Env.Set("SDL_DISKAUDIOFILE", DiskFile);
        auto Sound = CreateSystemSound();
        QVERIFY(!Sound->HasOutput());
        // Every cue must be accepted without effect while there is no device, and the mixer must
        // stay closed afterwards.
        Sound->PlayClick();
        Sound->PlayClap();
        Sound->Beep(TBeep::Question);
        Sound->Beep(TBeep::Error);
        QVERIFY(!Sound->HasOutput());
        QCOMPARE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
        Sound.reset();
        QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), Uint32(0));
    }
};

QTEST_MAIN(TestSystemSound)
#include "tst_systemsound.moc"
