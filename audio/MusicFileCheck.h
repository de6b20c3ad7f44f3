#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a music file turned out to be once its bytes were walked. The decoder is chosen from
// this, never from the file name.
enum class MusicKind {
    Refused, // broken or unsupported: no decoder may see it
    Wave,    // RIFF WAVE
    Midi,    // Standard MIDI File, bare or inside a RIFF RMID wrapper
};

// How the samples of an accepted WAVE are stored in its playable copy.
enum class WaveEncoding {
    None,     // not a WAVE
    Pcm,      // integer PCM, 8 to 32 bits
    Float,    // IEEE float, 32 bits (64-bit files are narrowed in the copy)
    ALaw,     // G.711 A-law, 8 bits
    MuLaw,    // G.711 mu-law, 8 bits
    MsAdpcm,  // Microsoft ADPCM, 4 bits: the music stream cannot play it, it must be decoded first
    ImaAdpcm, // IMA/DVI ADPCM, 4 bits: likewise
};

// Why a file was refused, as the player is told it.
enum class MusicFault {
    None,     // accepted
    Empty,    // no bytes at all
    TooLarge, // over MaxMusicFileBytes
    NotMusic, // neither a WAVE nor a MIDI file
    Damaged,  // a WAVE or a MIDI file that is broken, or stored in a way the game cannot play
};

struct MusicCheck {
    MusicKind kind = MusicKind::Refused;
    // Why the file was refused, in a short English phrase; empty when accepted.
    std::string reason;
    MusicFault fault = MusicFault::None;
    WaveEncoding encoding = WaveEncoding::None;
    // How long the piece plays: a MIDI to its last end-of-track through its tempo changes, a
    // WAVE by its frames.
    double seconds = 0;
    // The bytes to hand to the decoder, rebuilt from the checked parts only:
    // a WAVE holds one canonical "fmt " chunk then one "data" chunk of whole blocks (sampler
    // loops, tags and every other chunk are left out, since the decoders trust them blindly);
    // a MIDI is a bare SMF with a six-byte header and each track cut after its end-of-track.
    std::vector<std::uint8_t> playable;
};

// Largest music file the game reads; larger ones are refused before being read.
inline constexpr std::uint64_t MaxMusicFileBytes = 128u << 20;
// Largest PCM an ADPCM file may expand to once decoded.
inline constexpr std::uint64_t MaxDecodedWaveBytes = 256u << 20;

// The events of a MIDI piece the synthesizer may have to work through at once. FluidSynth plays
// every event of a tick inside the audio callback, under the device lock: 175,000 notes at one
// tick held the game 43 s, and stopping the music waits for that lock. A real tune has a few
// dozen events at a tick (a chord on every channel, or the set-up at the start) and a few
// hundred in a second. Channel and system exclusive messages count, meta events do not.
inline constexpr std::uint32_t MaxEventsPerTick = 1024;
inline constexpr std::uint32_t MaxEventsPerSecond = 20000;

// Walks the whole file; costs one pass over the bytes and never trusts a declared size.
MusicCheck checkMusicFile(const std::uint8_t *data, std::size_t size);

inline MusicCheck checkMusicFile(const std::vector<std::uint8_t> &bytes) {
    return checkMusicFile(bytes.data(), bytes.size());
}
