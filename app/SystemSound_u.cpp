#include "SystemSound_u.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <thread>
#include <vector>

// Outside any namespace, as Qt requires.
static void InitSoundResources() {
    static const bool Done = [] {
        Q_INIT_RESOURCE(sounds);
        return true;
    }();
    (void)Done;
}

namespace {

constexpr int BeepRate = 22050;

// Any RIFF WAVE the mixer knows (PCM, MS-ADPCM ...) into a chunk in the device's format;
// nullptr when the data is not a sound it can decode.
Mix_Chunk *LoadChunk(const QByteArray &Wave) {
    if (Wave.isEmpty())
        return nullptr;
    SDL_RWops *Stream = SDL_RWFromConstMem(Wave.constData(), int(Wave.size()));
    if (!Stream)
        return nullptr;
    return Mix_LoadWAV_RW(Stream, 1);
}

Mix_Chunk *LoadResourceChunk(const QString &Path) {
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return nullptr;
    return LoadChunk(File.readAll());
}

// Wraps 16-bit mono samples in a minimal WAV so the beeps go through the same loader and
// conversion as the recorded effects.
QByteArray MonoWave(const std::vector<std::int16_t> &Samples) {
    const auto DataBytes = std::uint32_t(Samples.size() * 2);
    QByteArray Wave(44 + int(DataBytes), '\0');
    char *P = Wave.data();
    auto Put32 = [](char *At, std::uint32_t V) { qToLittleEndian(V, At); };
    auto Put16 = [](char *At, std::uint16_t V) { qToLittleEndian(V, At); };
    std::memcpy(P, "RIFF", 4);
    Put32(P + 4, 36 + DataBytes);
    std::memcpy(P + 8, "WAVEfmt ", 8);
    Put32(P + 16, 16);
    Put16(P + 20, 1); // PCM
    Put16(P + 22, 1);
    Put32(P + 24, BeepRate);
    Put32(P + 28, BeepRate * 2);
    Put16(P + 32, 2);
    Put16(P + 34, 16);
    std::memcpy(P + 36, "data", 4);
    Put32(P + 40, DataBytes);
    for (std::size_t I = 0; I < Samples.size(); ++I)
        qToLittleEndian(Samples[I], P + 44 + 2 * I);
    return Wave;
}

// Value in [-1, 1] of the beep at time T (seconds) and its length.
struct TTone {
    double Seconds;
    double (*At)(double T);
};

// The question: a soft rising two-note chime, like a raised voice at the end of a question.
double QuestionAt(double T) {
    constexpr double Pi2 = 2 * std::numbers::pi;
    const bool First = T < 0.06;
    const double Freq = First ? 987.77 : 1318.51; // B5 then E6
    const double Local = First ? T : T - 0.06;
    const double Env = std::exp(-Local / 0.035) * std::min(1.0, Local / 0.002);
    return 0.45 * Env * (std::sin(Pi2 * Freq * T) + 0.25 * std::sin(2 * Pi2 * Freq * T));
}

// The error: a low, rough buzz with a firm start and a short fade.
double ErrorAt(double T) {
    constexpr double Pi2 = 2 * std::numbers::pi;
    constexpr double Freq = 196.0;
    double Buzz = 0;
    for (int H = 1; H <= 9; H += 2)
        Buzz += std::sin(Pi2 * Freq * H * T) / H;
    const double Env = std::min(1.0, T / 0.004) * std::min(1.0, (0.2 - T) / 0.04);
    return 0.4 * Env * Buzz;
}

constexpr TTone QuestionTone{0.15, QuestionAt};
constexpr TTone ErrorTone{0.20, ErrorAt};

Mix_Chunk *SynthesizeChunk(const TTone &Tone) {
    std::vector<std::int16_t> Samples(std::size_t(Tone.Seconds * BeepRate));
    for (std::size_t I = 0; I < Samples.size(); ++I) {
        const double V = std::clamp(Tone.At(double(I) / BeepRate), -1.0, 1.0);
        Samples[I] = std::int16_t(std::lround(V * 32767));
    }
    return LoadChunk(MonoWave(Samples));
}

class TSystemSound final : public TGameSound {
public:
    ~TSystemSound() override {
        WaitForOpener();
        Close();
    }

    // Looking for a device can take a tenth of a second when none answers: a worker thread
    // does it while the window comes up. Every other member waits for the worker first.
    void OpenAsync(QObject *Context, std::function<void()> Ready) override {
        if (FTried || FOpener.joinable()) {
            TGameSound::OpenAsync(Context, std::move(Ready));
            return;
        }
        // Context outlives this object (its owner), and the destructor waits for the worker.
        // The worker never looks at FOpener itself, which the caller is still assigning.
        FOpener = std::thread([this, Context, Ready = std::move(Ready)]() mutable {
            OpenNow();
            QMetaObject::invokeMethod(Context, std::move(Ready), Qt::QueuedConnection);
        });
    }

    bool HasOutput() const override { return Open(); }

    void PlayClick() override {
        if (Open())
            Play(FClick);
    }

    void PlayClap() override {
        if (Open())
            Play(FClap);
    }

    void Beep(TBeep Kind) override {
        if (Open() && Play(Kind == TBeep::Question ? FQuestion : FError))
            return;
        QApplication::beep();
    }

private:
    // Only ever called from the thread that owns this object.
    void WaitForOpener() const {
        if (FOpener.joinable())
            FOpener.join();
    }

    bool Open() const {
        WaitForOpener();
        return OpenNow();
    }

    // Opens the device once; later calls only report the outcome of that first attempt.
    bool OpenNow() const {
        if (FTried)
            return FOpen;
        FTried = true;
        // SDL would otherwise take over SIGINT and SIGTERM and wait for a quit event that this
        // program never reads: the game could then not be stopped from a terminal.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) !=
            0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        FOpen = true;
        if (Mix_AllocateChannels(-1) <= EffectsChannel)
            Mix_AllocateChannels(EffectsChannel + 1);
        Mix_ReserveChannels(EffectsChannel + 1);

        // A sound that fails to load stays silent; the others still play.
        InitSoundResources();
        FClick = LoadResourceChunk(QStringLiteral(":/sounds/tlwclick.wav"));
        FClap = LoadResourceChunk(QStringLiteral(":/sounds/tlwclap.wav"));
        FQuestion = SynthesizeChunk(QuestionTone);
        FError = SynthesizeChunk(ErrorTone);
        return true;
    }

    // Starts at once and returns: the mixer plays on its own thread.
    static bool Play(Mix_Chunk *Chunk) {
        return Chunk && Mix_PlayChannel(EffectsChannel, Chunk, 0) == EffectsChannel;
    }

    void Close() {
        if (!FOpen)
            return;
        Mix_HaltChannel(EffectsChannel);
        for (Mix_Chunk **Chunk : {&FClick, &FClap, &FQuestion, &FError}) {
            if (*Chunk)
                Mix_FreeChunk(*Chunk);
            *Chunk = nullptr;
        }
        Mix_ReserveChannels(0);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FOpen = false;
    }

    mutable std::thread FOpener;
    // Filled on first use, which may come through the const HasOutput.
    mutable bool FTried = false;
    mutable bool FOpen = false;
    mutable Mix_Chunk *FClick = nullptr;
    mutable Mix_Chunk *FClap = nullptr;
    mutable Mix_Chunk *FQuestion = nullptr;
    mutable Mix_Chunk *FError = nullptr;
};

} // namespace

std::unique_ptr<TGameSound> CreateSystemSound() {
    return std::make_unique<TSystemSound>();
}
