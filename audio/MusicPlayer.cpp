#include "MusicPlayer.h"

#include "RegularFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMetaObject>

#include "RegularFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include <cmath>
#include <cstring>
#include <dlfcn.h>

namespace {

// What went wrong with a music file: why, for the player, and in English, for errorString().
struct MusicFileError {
    MusicProblem problem = MusicProblem::None;
    int systemError = 0;
    QString text;
};

// Reads the whole file, when it is a regular file of at most the largest music file: a pipe or a
// device is refused before anything could wait on it.
bool readMusicFile(const QString &path, std::vector<std::uint8_t> &bytes, MusicFileError &error) {
    RegularFile file;
    switch (file.open(QFile::encodeName(path).toStdString(), std::int64_t(MaxMusicFileBytes))) {
    case RegularFile::Status::Opened:
        break;
    case RegularFile::Status::Missing:
        error = {MusicProblem::Missing, 0, QStringLiteral("the file does not exist")};
        return false;
    case RegularFile::Status::NotRegular:
        error = {MusicProblem::NotAFile, 0, QStringLiteral("it is not a regular file")};
        return false;
    case RegularFile::Status::TooLarge:
        error = {MusicProblem::TooLarge, 0, QStringLiteral("the file is too large")};
        return false;
    case RegularFile::Status::CannotRead:
        error = {MusicProblem::CannotRead, file.errorNumber(),
                 QString::fromLocal8Bit(std::strerror(file.errorNumber()))};
        return false;
    }
    bytes.resize(std::size_t(file.size()));
    const std::int64_t got = file.readFully(reinterpret_cast<char *>(bytes.data()), file.size());
    if (got < 0) {
        error = {MusicProblem::CannotRead, file.errorNumber(),
                 QString::fromLocal8Bit(std::strerror(file.errorNumber()))};
        return false;
    }
    bytes.resize(std::size_t(got)); // a file that shrank meanwhile is judged as it is now
    return true;
}

MusicProblem problemOf(MusicFault fault) {
    switch (fault) {
    case MusicFault::Empty:
        return MusicProblem::Empty;
    case MusicFault::TooLarge:
        return MusicProblem::TooLarge;
    case MusicFault::NotMusic:
        return MusicProblem::NotMusic;
    case MusicFault::Damaged:
    case MusicFault::None:
        break;
    }
    return MusicProblem::Damaged;
}

// Checks the file's bytes; on success Playable holds what a decoder may see.
bool readAndCheck(const QString &path, MusicCheck &check, MusicFileError &error) {
    std::vector<std::uint8_t> bytes;
    if (!readMusicFile(path, bytes, error))
        return false;
    check = checkMusicFile(bytes);
    if (check.kind == MusicKind::Refused) {
        error = {problemOf(check.fault), 0, QString::fromStdString(check.reason)};
        return false;
    }
    return true;
}

// FluidSynth's own log goes here instead of to the terminal. A broken piece can make it warn
// for every event (3.1 GB of warnings for one forged file), on the audio thread: only the first
// few reach our log, the rest are counted and dropped.
std::atomic<int> fluidMessages{0};
constexpr int FluidMessagesShown = 20;

extern "C" void fluidLog(int level, const char *message, void *) {
    const int count = fluidMessages.fetch_add(1);
    if (count < FluidMessagesShown)
        qWarning("FluidSynth (%d): %s", level, message);
    else if (count == FluidMessagesShown)
        qWarning("FluidSynth: further messages are not shown");
}

// Routes FluidSynth's problems (panic, error, warning) through fluidLog and silences its
// information and debug messages. The synthesizer comes with the mixer; when it is not loaded
// there is nothing to route.
void quietenFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        void *library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return;
        using SetLog = void *(*)(int, void (*)(int, const char *, void *), void *);
        if (auto setLog = reinterpret_cast<SetLog>(dlsym(library, "fluid_set_log_function")))
            for (int level = 0; level <= 4; ++level)
                setLog(level, level <= 2 ? fluidLog : nullptr, nullptr);
        dlclose(library); // only drops our reference; the mixer keeps it loaded
    });
}

} // namespace

// FluidSynth reads every sample of a SoundFont into memory when it opens one: some 6 MB for a
// small General MIDI font, well over 100 MB for the usual large one, though a piece plays a dozen
// instruments. The mixer makes FluidSynth's settings itself and has no way to change them, so
// the program defines new_fluid_settings() too: the game exports it, the mixer's call reaches
// it first, and it asks for each instrument's samples to be read when a channel selects it. The
// music sounds the same. Where the mixer loads FluidSynth its own way, this is never called.
extern "C" __attribute__((visibility("default"))) void *new_fluid_settings() {
    using MakeSettings = void *(*)();
    using SetInt = int (*)(void *, const char *, int);
    static const auto real = reinterpret_cast<MakeSettings>(dlsym(RTLD_NEXT, "new_fluid_settings"));
    static const auto setInt = reinterpret_cast<SetInt>(dlsym(RTLD_NEXT, "fluid_settings_setint"));
    if (!real)
        return nullptr;
    void *settings = real();
    if (settings && setInt)
        setInt(settings, "synth.dynamic-sample-loading", 1);
    return settings;
}

// ---- SilentMusicPlayer -----------------------------------------------------------------------

bool SilentMusicPlayer::open(const QString &path) {
    close();
    MusicCheck check;
    MusicFileError error;
    if (!readAndCheck(path, check, error)) {
        m_error = error.text;
        setProblem(error.problem, error.systemError);
        return false;
    }
    m_error.clear();
    setProblem(MusicProblem::None);
    m_fileName = path;
    m_open = true;
    m_atStart = true;
    return true;
}

void SilentMusicPlayer::close() {
    m_open = false;
    m_playing = false;
    m_fileName.clear();
}

bool SilentMusicPlayer::rewind() {
    if (!m_open)
        return false;
    m_playing = false;
    m_atStart = true;
    return true;
}

bool SilentMusicPlayer::play() {
    if (!m_open)
        return false;
    if (!m_playing && m_atStart)
        ++m_starts;
    m_playing = true;
    m_atStart = false;
    return true;
}

bool SilentMusicPlayer::stop() {
    if (!m_open)
        return false;
    m_playing = false;
    return true;
}

void SilentMusicPlayer::endPiece() {
    if (!m_playing)
        return;
    m_playing = false;
    m_atStart = true;
    QMetaObject::invokeMethod(this, &MusicPlayer::finished, Qt::QueuedConnection);
}

// ---- SdlMusicPlayer --------------------------------------------------------------------------

namespace {

// SDL calls the end hook and the frame counter on its audio thread, with the device locked.
// They only read and write these atomics and post an event; the player's destructor removes
// both first (which waits for a running one, as both take the device lock), so neither ever
// sees a dead player.
std::atomic<SdlMusicPlayer *> hookOwner{nullptr};
std::atomic<unsigned> currentPlayId{0};
// Frames of the current MIDI play still to come before its last end-of-track, counted while
// counting is on: FluidSynth reports the end of a piece only seconds after its last note, which
// would leave a long silence in every loop.
std::atomic<long long> framesLeft{0};
std::atomic<bool> counting{false};
std::atomic<int> frameBytes{4};

// Pieces shorter than this are left to the end hook: restarting them by the counter would keep
// the GUI thread loading synthesizers.
constexpr double CountedMinimumSeconds = 1.0;

const QEvent::Type FinishedEvent = QEvent::Type(QEvent::registerEventType());

class MusicFinishedEvent : public QEvent {
public:
    explicit MusicFinishedEvent(unsigned playId) : QEvent(FinishedEvent), m_playId(playId) {}
    unsigned playId() const { return m_playId; }

private:
    unsigned m_playId;
};

// A WAVE in memory around 16-bit samples, for the music stream.
std::vector<std::uint8_t> pcmWave(const SDL_AudioSpec &format, const Uint8 *samples, Uint32 bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + bytes);
    auto put = [&out](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            out.push_back(std::uint8_t(value >> (8 * i)));
    };
    auto putId = [&out](const char *id) { out.insert(out.end(), id, id + 4); };
    const std::uint32_t blockAlign = 2u * format.channels;
    putId("RIFF");
    put(36 + bytes, 4);
    putId("WAVE");
    putId("fmt ");
    put(16, 4);
    put(1, 2);
    put(format.channels, 2);
    put(std::uint32_t(format.freq), 4);
    put(std::uint32_t(format.freq) * blockAlign, 4);
    put(blockAlign, 2);
    put(16, 2);
    putId("data");
    put(bytes, 4);
    out.insert(out.end(), samples, samples + bytes);
    return out;
}

// The music stream cannot read ADPCM, so it gets the samples decoded by SDL's own WAVE loader,
// which handles both ADPCM kinds. The copy was checked before this is called.
bool decodeAdpcm(std::vector<std::uint8_t> &wave, QString &error) {
    SDL_RWops *stream = SDL_RWFromConstMem(wave.data(), int(wave.size()));
    SDL_AudioSpec format;
    Uint8 *samples = nullptr;
    Uint32 bytes = 0;
    if (!stream || !SDL_LoadWAV_RW(stream, 1, &format, &samples, &bytes)) {
        error = QString::fromUtf8(SDL_GetError());
        return false;
    }
    const bool usable = format.format == AUDIO_S16LSB && bytes >= 2u * format.channels;
    if (usable)
        wave = pcmWave(format, samples, bytes - bytes % (2u * format.channels));
    SDL_FreeWAV(samples);
    if (!usable)
        error = QStringLiteral("the ADPCM data decodes to nothing");
    return usable;
}

} // namespace

SdlMusicPlayer::SdlMusicPlayer(std::function<bool()> deviceOpen, QString soundFont, QObject *parent)
    : MusicPlayer(parent), m_deviceOpen(std::move(deviceOpen)), m_soundFont(std::move(soundFont)) {}

SdlMusicPlayer::~SdlMusicPlayer() {
    close();
    if (hookOwner.load() == this) {
        Mix_HookMusicFinished(nullptr);
        if (m_counterOn)
            Mix_UnregisterEffect(MIX_CHANNEL_POST, &SdlMusicPlayer::countFrames);
        hookOwner.store(nullptr);
    }
}

QString SdlMusicPlayer::defaultSoundFont() {
    return QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
}

bool SdlMusicPlayer::fail(const QString &error) {
    close();
    m_error = error;
    return false;
}

bool SdlMusicPlayer::open(const QString &path) {
    close();
    m_error.clear();
    setProblem(MusicProblem::None);
    MusicCheck check;
    MusicFileError refused;
    // The file is judged before any decoder sees a byte of it.
    if (!readAndCheck(path, check, refused)) {
        fail(refused.text);
        setProblem(refused.problem, refused.systemError);
        return false;
    }
    if (!m_deviceOpen || !m_deviceOpen()) {
        setProblem(MusicProblem::NoOutput);
        return fail(QStringLiteral("no sound output"));
    }
    QString error;
    if (check.encoding == WaveEncoding::MsAdpcm || check.encoding == WaveEncoding::ImaAdpcm) {
        if (!decodeAdpcm(check.playable, error)) {
            setProblem(MusicProblem::Damaged);
            return fail(error);
        }
    }
    m_kind = check.kind;
    m_seconds = check.seconds;
    m_playable = std::move(check.playable);
    if (m_kind == MusicKind::Midi) {
        // FluidSynth, with our soundfont: a Timidity set-up found on the machine would
        // otherwise be tried first and play with its own instruments, if any.
        SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
        Mix_SetSoundFonts(QFile::encodeName(m_soundFont).constData());
        quietenFluidSynth();
    }
    m_music = decode();
    if (!m_music) {
        setProblem(MusicProblem::Damaged);
        return fail(QString::fromUtf8(Mix_GetError()));
    }
    return true;
}

_Mix_Music *SdlMusicPlayer::decode() {
    SDL_RWops *stream = SDL_RWFromConstMem(m_playable.data(), int(m_playable.size()));
    if (!stream)
        return nullptr;
    ++m_decoderCalls;
    return Mix_LoadMUSType_RW(stream, m_kind == MusicKind::Midi ? MUS_MID : MUS_WAV, 1);
}

void SdlMusicPlayer::close() {
    if (m_music) {
        haltQuietly();
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    if (m_spare) {
        Mix_FreeMusic(m_spare);
        m_spare = nullptr;
    }
    m_playable.clear();
    m_playable.shrink_to_fit();
    m_kind = MusicKind::Refused;
    m_seconds = 0;
    m_reload = false;
    m_paused = false;
}

// A stop of our own making is no end of the piece: it gives no notice, and a notice of the
// play it cuts short is dropped when it arrives (its play id is stale).
void SdlMusicPlayer::haltQuietly() {
    // A MIDI cut off mid-piece does not go back to its start on the mixer's side (its
    // synthesizer cannot seek), so its next start needs a fresh load; a WAVE always goes back.
    if (m_kind == MusicKind::Midi && (m_paused || Mix_PlayingMusic()))
        m_reload = true;
    counting.store(false);
    ++m_playId;
    currentPlayId.store(m_playId);
    if (hookOwner.load() == this)
        Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    if (hookOwner.load() == this)
        Mix_HookMusicFinished(&SdlMusicPlayer::onMusicFinished);
    m_paused = false;
}

bool SdlMusicPlayer::rewind() {
    if (!m_music)
        return false;
    haltQuietly();
    return true;
}

bool SdlMusicPlayer::play() {
    if (!m_music)
        return false;
    if (m_paused && Mix_PausedMusic()) {
        Mix_ResumeMusic();
        m_paused = false;
        counting.store(m_counted);
        return true;
    }
    if (!isStopped())
        return true;
    if (m_reload) {
        // The spare, loaded while the last play went on, spares a gap in the loop.
        Mix_FreeMusic(m_music);
        m_music = m_spare ? m_spare : decode();
        m_spare = nullptr;
        m_reload = false;
        if (!m_music) {
            m_error = QString::fromUtf8(Mix_GetError());
            close();
            return false;
        }
    }
    ++m_playId;
    currentPlayId.store(m_playId);
    hookOwner.store(this);
    Mix_HookMusicFinished(&SdlMusicPlayer::onMusicFinished);
    m_counted = m_kind == MusicKind::Midi && m_seconds >= CountedMinimumSeconds;
    if (m_counted && !m_counterOn) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        frameBytes.store(std::max(1, SDL_AUDIO_BITSIZE(format) / 8 * channels));
        m_counterOn = Mix_RegisterEffect(MIX_CHANNEL_POST, &SdlMusicPlayer::countFrames, nullptr,
                                         nullptr) != 0;
    }
    if (m_counted) {
        int rate = 0;
        Mix_QuerySpec(&rate, nullptr, nullptr);
        framesLeft.store(std::llround(m_seconds * rate));
    }
    // Once through; the main window decides whether the piece comes round again.
    if (Mix_PlayMusic(m_music, 1) != 0) {
        m_error = QString::fromUtf8(Mix_GetError());
        return false;
    }
    counting.store(m_counted && m_counterOn);
    m_paused = false;
    if (m_counted && !m_spare)
        m_spare = decode();
    return true;
}

bool SdlMusicPlayer::stop() {
    if (!m_music)
        return false;
    if (!isStopped()) {
        counting.store(false);
        Mix_PauseMusic();
        m_paused = true;
    }
    return true;
}

bool SdlMusicPlayer::isStopped() const {
    return !m_music || m_paused || !Mix_PlayingMusic();
}

void SdlMusicPlayer::onMusicFinished() {
    if (SdlMusicPlayer *owner = hookOwner.load())
        QCoreApplication::postEvent(owner, new MusicFinishedEvent(currentPlayId.load()));
}

void SdlMusicPlayer::countFrames(int, void *, int bytes, void *) {
    if (!counting.load())
        return;
    const long long frames = bytes / frameBytes.load();
    if (framesLeft.fetch_sub(frames) - frames <= 0 && counting.exchange(false)) {
        if (SdlMusicPlayer *owner = hookOwner.load())
            QCoreApplication::postEvent(owner, new MusicFinishedEvent(currentPlayId.load()));
    }
}

void SdlMusicPlayer::customEvent(QEvent *event) {
    if (event->type() != FinishedEvent) {
        MusicPlayer::customEvent(event);
        return;
    }
    const auto *notice = static_cast<MusicFinishedEvent *>(event);
    if (notice->playId() != m_playId || !m_music || m_paused)
        return;
    // A counted end comes while FluidSynth still lets the last notes ring: cut that short, so
    // the piece is stopped as it is at a real end.
    haltQuietly();
    emit finished();
}
