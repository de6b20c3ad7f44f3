// Writes "lumo.mid", the background music shipped in resources/Music, so that the tune we ship is
// our own composition. The file is committed; the build only copies it.
//
// To regenerate it after changing this file:
//   cmake --build build --target make_music
//   build/tools/make_music resources/Music/lumo.mid
// then listen to it (for instance: fluidsynth -i /usr/share/sounds/sf2/TimGM6mb.sf2 lumo.mid)
// and commit it together with this file.
//
// The tune: C major, 4/4 at 100 beats a minute, 40 bars (96 seconds) in five phrases of eight:
// A, A with a turn, B, A, then B again in a lighter texture whose last bar stands on the
// dominant, so the loop back to bar one resolves like any other phrase. A flute and a
// vibraphone share the melody; a warm pad, nylon guitar arpeggios, a fingered bass and a soft
// kit play under it. Every track ends exactly on the last bar line, so the loop keeps time.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int Ticks = 480;        // per quarter note
constexpr int Eighth = Ticks / 2; // the melody's unit
constexpr int Bar = 4 * Ticks;
constexpr int Bars = 40;
constexpr int BeatsPerMinute = 100;

struct Event {
    int tick;
    int order; // at the same tick: controls first, then note-offs, then note-ons
    std::vector<std::uint8_t> bytes;
};

class Track {
public:
    explicit Track(std::string name) : m_name(std::move(name)) {}

    void add(int tick, int order, std::vector<std::uint8_t> bytes) {
        m_events.push_back({tick, order, std::move(bytes)});
    }
    void control(int channel, int number, int value, int tick = 0) {
        add(tick, 0, {std::uint8_t(0xB0 | channel), std::uint8_t(number), std::uint8_t(value)});
    }
    void program(int channel, int number, int tick = 0) {
        add(tick, 0, {std::uint8_t(0xC0 | channel), std::uint8_t(number)});
    }
    void note(int channel, int key, int velocity, int start, int length) {
        add(start, 2, {std::uint8_t(0x90 | channel), std::uint8_t(key), std::uint8_t(velocity)});
        add(start + length, 1, {std::uint8_t(0x80 | channel), std::uint8_t(key), 0});
    }

    // The track chunk, with its name first and its end exactly at EndTick.
    std::vector<std::uint8_t> chunk(int endTick) const {
        std::vector<Event> events = m_events;
        // Notes still sounding at the last bar line stop there, so the piece ends on time.
        for (Event &event : events)
            event.tick = std::min(event.tick, endTick);
        std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<std::uint8_t> body;
        auto vlq = [&body](std::uint32_t value) {
            std::uint8_t bytes[4];
            int count = 0;
            do {
                bytes[count++] = value & 0x7F;
                value >>= 7;
            } while (value);
            while (count-- > 0)
                body.push_back(std::uint8_t(bytes[count] | (count ? 0x80 : 0)));
        };
        vlq(0);
        body.insert(body.end(), {0xFF, 0x03, std::uint8_t(m_name.size())});
        body.insert(body.end(), m_name.begin(), m_name.end());
        int now = 0;
        for (const Event &event : events) {
            vlq(std::uint32_t(event.tick - now));
            now = event.tick;
            body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        }
        vlq(std::uint32_t(endTick - now));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});

        std::vector<std::uint8_t> out = {'M', 'T', 'r', 'k'};
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(std::uint8_t(body.size() >> shift));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    std::string m_name;
    std::vector<Event> m_events;
};

// ---- The harmony --------------------------------------------------------------------------

struct Chord {
    int bass;       // root in the bass register
    int voicing[3]; // close voicing around middle C, led smoothly from chord to chord
};

const Chord C{48, {60, 64, 67}};
const Chord Am{45, {57, 60, 64}};
const Chord F{41, {57, 60, 65}};
const Chord G{43, {55, 59, 62}};
const Chord Em{40, {55, 59, 64}};
const Chord Dm{50, {57, 62, 65}};

// One chord per bar, with G7-style halves written as two chords in one bar where needed.
struct BarHarmony {
    Chord first;
    Chord second; // from beat three
};

using Phrase = std::vector<BarHarmony>;

const Phrase HarmonyA = {{C, C}, {Am, Am}, {F, F}, {G, G}, {C, C}, {Am, Am}, {F, G}, {C, C}};
const Phrase HarmonyTurn = {{C, C}, {Am, Am}, {F, F}, {G, G}, {C, C}, {Am, Am}, {F, F}, {G, G}};
const Phrase HarmonyB = {{F, F}, {G, G}, {Em, Em}, {Am, Am}, {Dm, Dm}, {G, G}, {C, C}, {G, G}};

// ---- The melody, in (key, eighths) pairs; key 0 is a rest ---------------------------------

struct Tone {
    int key;
    int eighths;
};

using Line = std::vector<Tone>;

// Named pitches of the melody's octave.
constexpr int G4 = 67, A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81;

const Line MelodyA = {
    {E5, 2}, {G5, 2}, {E5, 1}, {D5, 1}, {C5, 2}, // C
    {A4, 2}, {C5, 2}, {E5, 3}, {0, 1},           // Am
    {F5, 2}, {E5, 1}, {D5, 1}, {C5, 2}, {A4, 2}, // F
    {B4, 2}, {D5, 2}, {G5, 3}, {0, 1},           // G
    {E5, 2}, {G5, 2}, {A5, 1}, {G5, 1}, {E5, 2}, // C
    {C5, 2}, {E5, 2}, {A5, 3}, {0, 1},           // Am
    {F5, 2}, {A5, 2}, {G5, 2}, {B4, 2},          // F G
    {C5, 6}, {0, 2},                             // C
};

// The same phrase, its close opened into a turn on the dominant.
const Line MelodyTurn = {
    {E5, 2}, {G5, 2}, {E5, 1}, {D5, 1}, {C5, 2}, // C
    {A4, 2}, {C5, 2}, {E5, 3}, {0, 1},           // Am
    {F5, 2}, {E5, 1}, {D5, 1}, {C5, 2}, {A4, 2}, // F
    {B4, 2}, {D5, 2}, {G5, 3}, {0, 1},           // G
    {E5, 2}, {G5, 2}, {A5, 1}, {G5, 1}, {E5, 2}, // C
    {C5, 2}, {E5, 2}, {A5, 3}, {0, 1},           // Am
    {F5, 2}, {A5, 2}, {G5, 2}, {F5, 2},          // F
    {D5, 4}, {B4, 2}, {G4, 2},                   // G
};

const Line MelodyB = {
    {A5, 3}, {G5, 1}, {F5, 2}, {C5, 2}, // F
    {D5, 2}, {G5, 2}, {B4, 2}, {D5, 2}, // G
    {E5, 3}, {D5, 1}, {B4, 2}, {G4, 2}, // Em
    {A4, 2}, {C5, 2}, {E5, 2}, {A5, 2}, // Am
    {F5, 3}, {E5, 1}, {D5, 2}, {A4, 2}, // Dm
    {B4, 2}, {D5, 2}, {F5, 2}, {D5, 2}, // G
    {E5, 4}, {G5, 2}, {E5, 2},          // C
    {D5, 4}, {B4, 2}, {G4, 2},          // G, back to the top
};

// ---- Channels and instruments (General MIDI programs, counted from zero) ------------------

constexpr int FluteChannel = 0, VibesChannel = 1, PadChannel = 2, GuitarChannel = 3,
              BassChannel = 4, DrumChannel = 9;
constexpr int Flute = 73, Vibraphone = 11, WarmPad = 89, NylonGuitar = 24, FingeredBass = 33;
constexpr int Kick = 36, SideStick = 37, ClosedHat = 42, Shaker = 70;

// How full each phrase is played: 0 light (first and last, so the loop joins like with like),
// 1 full.
struct Section {
    const Phrase *harmony;
    const Line *melody;
    int melodyChannel;
    bool full;
};

const Section Form[] = {
    {&HarmonyA, &MelodyA, FluteChannel, false}, {&HarmonyTurn, &MelodyTurn, FluteChannel, true},
    {&HarmonyB, &MelodyB, VibesChannel, true},  {&HarmonyA, &MelodyA, FluteChannel, true},
    {&HarmonyB, &MelodyB, VibesChannel, false},
};

void setUp(Track &track, int channel, int program, int volume, int pan, int reverb) {
    track.program(channel, program);
    track.control(channel, 7, volume);
    track.control(channel, 10, pan);
    track.control(channel, 91, reverb);
    track.control(channel, 93, 16); // a little chorus
}

void writeMelody(Track &track, const Section &section, int start) {
    int at = start;
    int index = 0;
    for (const Tone &tone : *section.melody) {
        const int length = tone.eighths * Eighth;
        if (tone.key) {
            // Notes on the beat lean a little harder; each is held just short of the next.
            const bool onBeat = (at - start) % Ticks == 0;
            const int velocity = (onBeat ? 84 : 72) + (section.full ? 6 : 0) - (index % 3);
            track.note(section.melodyChannel, tone.key, velocity, at, length - 24);
        }
        at += length;
        ++index;
    }
}

void writePad(Track &track, const Section &section, int start) {
    for (std::size_t bar = 0; bar < section.harmony->size(); ++bar) {
        const BarHarmony &h = (*section.harmony)[bar];
        const int at = start + int(bar) * Bar;
        const bool split = h.first.bass != h.second.bass;
        for (int half = 0; half < (split ? 2 : 1); ++half) {
            const Chord &chord = half ? h.second : h.first;
            const int length = split ? Bar / 2 : Bar;
            for (int key : chord.voicing)
                track.note(PadChannel, key, section.full ? 52 : 44, at + half * Bar / 2,
                           length - 10);
        }
    }
}

void writeGuitar(Track &track, const Section &section, int start) {
    // Up and down through the chord with its root an octave up on top.
    static const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (std::size_t bar = 0; bar < section.harmony->size(); ++bar) {
        const BarHarmony &h = (*section.harmony)[bar];
        for (int step = 0; step < 8; ++step) {
            const Chord &chord = step < 4 ? h.first : h.second;
            const int tones[4] = {chord.voicing[0], chord.voicing[1], chord.voicing[2],
                                  chord.voicing[0] + 12};
            const int velocity = (step % 2 ? 48 : 58) + (section.full ? 6 : 0);
            track.note(GuitarChannel, tones[pattern[step]], velocity,
                       start + int(bar) * Bar + step * Eighth, Eighth + Eighth / 2);
        }
    }
}

void writeBass(Track &track, const Section &section, int start) {
    for (std::size_t bar = 0; bar < section.harmony->size(); ++bar) {
        const BarHarmony &h = (*section.harmony)[bar];
        const int at = start + int(bar) * Bar;
        const int root = h.first.bass;
        const int second = h.second.bass;
        // Dotted quarter and eighth on the root, then the fifth (or the new root) and the root.
        track.note(BassChannel, root, 86, at, 3 * Eighth - 20);
        track.note(BassChannel, root, 70, at + 3 * Eighth, Eighth - 20);
        if (second != root) {
            track.note(BassChannel, second, 84, at + 2 * Ticks, Ticks - 20);
            track.note(BassChannel, second + 7 > 52 ? second - 5 : second + 7, 72, at + 3 * Ticks,
                       Ticks - 20);
        } else {
            track.note(BassChannel, root + 7 > 52 ? root - 5 : root + 7, 80, at + 2 * Ticks,
                       Ticks - 20);
            track.note(BassChannel, root, 72, at + 3 * Ticks, Ticks - 20);
        }
    }
}

void writeDrums(Track &track, const Section &section, int start) {
    for (std::size_t bar = 0; bar < section.harmony->size(); ++bar) {
        const int at = start + int(bar) * Bar;
        for (int step = 0; step < 8; ++step) {
            const int tick = at + step * Eighth;
            track.note(DrumChannel, ClosedHat, step % 2 ? 30 : 44, tick, 60);
            if (step % 2)
                track.note(DrumChannel, Shaker, section.full ? 34 : 26, tick, 60);
        }
        track.note(DrumChannel, Kick, section.full ? 74 : 58, at, 120);
        track.note(DrumChannel, Kick, section.full ? 64 : 50, at + 2 * Ticks, 120);
        if (section.full) {
            track.note(DrumChannel, SideStick, 52, at + Ticks, 90);
            track.note(DrumChannel, SideStick, 56, at + 3 * Ticks, 90);
        }
    }
}

std::vector<std::uint8_t> makeTune() {
    Track conductor("Lumo");
    const std::uint32_t microsPerQuarter = 60'000'000 / BeatsPerMinute;
    conductor.add(0, 0,
                  {0xFF, 0x51, 0x03, std::uint8_t(microsPerQuarter >> 16),
                   std::uint8_t(microsPerQuarter >> 8), std::uint8_t(microsPerQuarter)});
    conductor.add(0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}); // 4/4
    conductor.add(0, 0, {0xFF, 0x59, 0x02, 0, 0});        // C major

    Track melody("Melody"), pad("Pad"), guitar("Guitar"), bass("Bass"), drums("Drums");
    setUp(melody, FluteChannel, Flute, 100, 64, 60);
    setUp(melody, VibesChannel, Vibraphone, 96, 64, 70);
    setUp(pad, PadChannel, WarmPad, 70, 64, 80);
    setUp(guitar, GuitarChannel, NylonGuitar, 78, 44, 50);
    setUp(bass, BassChannel, FingeredBass, 96, 64, 20);
    drums.control(DrumChannel, 7, 80);
    drums.control(DrumChannel, 10, 80);
    drums.control(DrumChannel, 91, 40);

    int start = 0;
    for (const Section &section : Form) {
        writeMelody(melody, section, start);
        writePad(pad, section, start);
        writeGuitar(guitar, section, start);
        writeBass(bass, section, start);
        writeDrums(drums, section, start);
        start += int(section.harmony->size()) * Bar;
    }
    const int end = Bars * Bar;
    if (start != end) {
        std::cerr << "the form is " << start / Bar << " bars, not " << Bars << "\n";
        return {};
    }

    const Track *tracks[] = {&conductor, &melody, &pad, &guitar, &bass, &drums};
    std::vector<std::uint8_t> file = {
        'M',        'T',         'h', 'd', 0, 0, 0, 6, 0, 1, 0, std::uint8_t(std::size(tracks)),
        Ticks >> 8, Ticks & 0xFF};
    for (const Track *track : tracks) {
        const std::vector<std::uint8_t> chunk = track->chunk(end);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

} // namespace

int main(int argc, char **argv) {
    const std::string path = argc > 1 ? argv[1] : "lumo.mid";
    const std::vector<std::uint8_t> tune = makeTune();
    if (tune.empty())
        return 1;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(tune.data()), std::streamsize(tune.size()));
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    std::cout << "wrote " << path << " (" << tune.size() << " bytes, " << Bars << " bars, "
              << Bars * 4 * 60 / BeatsPerMinute << " s)\n";
    return 0;
}
