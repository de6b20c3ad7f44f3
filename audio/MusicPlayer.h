#pragma once

#include "MusicFileCheck.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct _Mix_Music;

// Why a music file could not be opened, as the player is told it.
enum class MusicProblem {
    None,
    Missing,    // no file of that name
    CannotRead, // the system refused to read it; systemError() tells why
    NotAFile,   // a folder, a pipe, a device
    Empty,
    TooLarge,
    NotMusic, // neither a MIDI nor a WAVE file
    Damaged,  // a broken MIDI or WAVE file, or one stored in a way the game cannot play
    NoOutput, // no sound device to play it on
};

// The background music player, as the main window uses it: one piece open at a time, played
// once through; the window restarts it on finished() while music is on.
class MusicPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Closes what is open, then opens the file; false (with errorString()) when it cannot be
    // played, and the player is then closed.
    virtual bool open(const QString &path) = 0;
    // Nothing happens when no piece is open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Stops, and puts the position back at the start; false when no piece is open.
    virtual bool rewind() = 0;
    // Starts from the current position and returns at once: from the start after open(),
    // rewind() or the end of the piece, else from where stop() left it. False when no piece is
    // open or the decoder fails.
    virtual bool play() = 0;
    // Stops where the piece is; false when no piece is open.
    virtual bool stop() = 0;
    // True unless a piece is open and playing.
    virtual bool isStopped() const = 0;
    virtual QString errorString() const = 0;
    // Why the last open() failed, for the player's message; None after a success.
    MusicProblem problem() const { return m_problem; }
    int systemError() const { return m_systemError; }

    // The music loop: when the piece has ended and music is on, it starts again from its
    // beginning; with music off it stays silent.
    void playAgainIfOn(bool musicOn) {
        if (musicOn && isOpen() && isStopped()) {
            rewind();
            play();
        }
    }

protected:
    void setProblem(MusicProblem problem, int systemError = 0) {
        m_problem = problem;
        m_systemError = systemError;
    }

signals:
    // The piece played to its end. Always delivered on the player's thread from its event
    // loop, never from inside a call, and never for a play that was stopped or closed.
    void finished();

private:
    MusicProblem m_problem = MusicProblem::None;
    int m_systemError = 0;
};

// A player that makes no sound, for tests of the windows: it checks files as the real one
// does, keeps the state, and lets the test end the piece.
class SilentMusicPlayer final : public MusicPlayer {
    Q_OBJECT
public:
    using MusicPlayer::MusicPlayer;

    bool open(const QString &path) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool rewind() override;
    bool play() override;
    bool stop() override;
    bool isStopped() const override { return !m_playing; }
    QString errorString() const override { return m_error; }

    QString fileName() const { return m_fileName; }
    // How many plays started at the beginning of the piece.
    int startsFromBeginning() const { return m_starts; }
    // Ends the piece as the real player would: stopped, then finished() from the event loop.
    void endPiece();

private:
    bool m_open = false;
    bool m_playing = false;
    bool m_atStart = true;
    int m_starts = 0;
    QString m_fileName;
    QString m_error;
};

// The player over SDL2_mixer's music stream. Sound effects keep their own mixer channel, so
// they never stop the music. Only one instance may exist at a time: the mixer has one music
// stream and one end notice.
class SdlMusicPlayer final : public MusicPlayer {
    Q_OBJECT
public:
    // DeviceOpen tells whether the mixer's audio device is open; the sound effects layer opens
    // it (pass its hasOutput). Nothing is decoded without a device. SoundFont is the General
    // MIDI soundfont FluidSynth plays MIDI files with.
    explicit SdlMusicPlayer(std::function<bool()> deviceOpen,
                            QString soundFont = defaultSoundFont(), QObject *parent = nullptr);
    // Must go before the audio device is closed.
    ~SdlMusicPlayer() override;

    // The soundfont of Debian's timgm6mb-soundfont package.
    static QString defaultSoundFont();

    bool open(const QString &path) override;
    void close() override;
    bool isOpen() const override { return m_music != nullptr; }
    bool rewind() override;
    bool play() override;
    bool stop() override;
    bool isStopped() const override;
    QString errorString() const override { return m_error; }

    MusicKind kind() const { return m_kind; }
    // How many times bytes were handed to SDL2_mixer's decoders: shows that a refused file
    // never reached them.
    int decoderCalls() const { return m_decoderCalls; }

protected:
    void customEvent(QEvent *event) override;

private:
    bool fail(const QString &error);
    _Mix_Music *decode();
    void haltQuietly();
    static void onMusicFinished();
    static void countFrames(int channel, void *stream, int bytes, void *data);

    std::function<bool()> m_deviceOpen;
    QString m_soundFont;
    MusicKind m_kind = MusicKind::Refused;
    // What the decoder reads from: the music stream reads WAVE data from it while playing.
    std::vector<std::uint8_t> m_playable;
    _Mix_Music *m_music = nullptr;
    // A second load of the same MIDI, ready to start from its beginning.
    _Mix_Music *m_spare = nullptr;
    double m_seconds = 0;
    // The end of the current play is counted from the frames mixed, not awaited from SDL.
    bool m_counted = false;
    bool m_counterOn = false;
    // The music was cut off mid-piece and must be loaded again to start from its beginning.
    bool m_reload = false;
    bool m_paused = false;
    unsigned m_playId = 0;
    int m_decoderCalls = 0;
    QString m_error;
};
