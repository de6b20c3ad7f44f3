/*
 * Exercises the music file check and the SDL2_mixer player built on it, from hand-built WAVE, SMF
 * and RMID bytes. Each broken input must be refused with a reason holding a given fragment, and
 * must never reach the audio device or a decoder. Each sound input must be accepted, and its
 * playable copy must hold only the checked chunks and load in the mixer. Further cases cover
 * prefix truncation, dropped loop and tag chunks, float narrowing, playing length and the kind of
 * problem reported. The slots share one audio device, opened in initTestCase and closed in
 * cleanupTestCase, and one temporary folder for the files the player opens.
 */
#include "MusicFileCheck.h"
#include "MusicFixtures.h"
#include "MusicPlayer.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <QtTest>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

using namespace music;

namespace {

// Passes the array's bytes and length to checkMusicFile unchanged, so an empty QByteArray arrives
// as a zero size.
MusicCheck check(const QByteArray &file) {
    return checkMusicFile(reinterpret_cast<const std::uint8_t *>(file.constData()),
                          std::size_t(file.size()));
}

// Copies the checked result's playable bytes into a QByteArray so they can be compared and walked
// like the inputs.
QByteArray playable(const MusicCheck &result) {
    return QByteArray(reinterpret_cast<const char *>(result.playable.data()),
                      qsizetype(result.playable.size()));
}

// The ids of the chunks of a RIFF form, in order, walked with pad bytes.
QStringList chunkIds(const QByteArray &form) {
    // Starts at 12, past "RIFF", the form size and the form id. Each step skips an 8-byte header,
    // the body, and a pad byte when the size is odd: a 3-byte chunk moves pos on by 8 + 3 + 1 =
    // 12. Fewer than 8 bytes left, or a size that runs past the end, ends the walk.
    QStringList ids;
    qsizetype pos = 12;
    while (pos + 8 <= form.size()) {
        ids << QString::fromLatin1(form.mid(pos, 4));
        const auto size = qFromLittleEndian<std::uint32_t>(form.constData() + pos + 4);
        pos += 8 + size + (size & 1);
    }
    return ids;
}

// Returns the body of the first chunk with the given id, clipped by mid() to the bytes present.
// Not finding it gives an empty array, which no nonempty expected body can equal.
QByteArray chunkBody(const QByteArray &form, const char *id) {
    qsizetype pos = 12;
    while (pos + 8 <= form.size()) {
        const auto size = qFromLittleEndian<std::uint32_t>(form.constData() + pos + 4);
        if (form.mid(pos, 4) == id)
            return form.mid(pos + 8, size);
        pos += 8 + size + (size & 1);
    }
    return {};
}

// The file is taken by value, so the caller's array stays unchanged. at must lie inside the array.
QByteArray withByte(QByteArray file, qsizetype at, char value) {
    file[at] = value;
    return file;
}

// Offsets into pcmWave() and smf(), for rows that spoil one field.
constexpr int WaveFmtBody = 20;  // "RIFF" size "WAVE" "fmt " size
// 40 = 20 + a 16-byte fmt body + the 4-byte "data" id.
constexpr int WaveDataSize = 40; // size field of the data chunk
constexpr int SmfTrackBody = 22; // MThd(14) + "MTrk" + size

// Puts a single fmt chunk before a single data chunk, so a row changes only the fmt body, or the
// samples too.
QByteArray waveWithFmt(const QByteArray &fmt, const QByteArray &data = sine16(50)) {
    return riff("WAVE", chunk("fmt ", fmt) + chunk("data", data));
}

// The extension length defaults to 22, the bytes that follow it: valid bits (2), channel mask (4),
// subTag (2) and the 14 fixed bytes that complete the 16-byte sub-format. Rows pass 10 or 12 to
// claim less than that, and validBits to disagree with bits.
QByteArray extensibleFmt(int subTag, int validBits = 16, int bits = 16, int extension = 22) {
    QByteArray body = fmtBody(0xFFFE, 1, 22050, bits / 8, bits) + le16(extension) +
                      le16(validBits) + le32(4) + le16(subTag) +
                      bytes({0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    return body;
}

// Holds four 64-bit samples, one of them 2.0, outside the float range of -1 to 1. The fmt body
// uses the float tag with a block of 8 bytes and 64 bits.
QByteArray float64Wave() {
    QByteArray data;
    for (double v : {0.5, -0.25, 2.0, 0.0}) {
        char b[8];
        std::memcpy(b, &v, 8);
        data += QByteArray(b, 8);
    }
    return waveWithFmt(fmtBody(3, 1, 22050, 8, 64), data);
}

// A smpl chunk whose loop count claims Loops entries while it holds Held of them.
QByteArray smplChunk(std::uint32_t loops, int held) {
    // The body is 28 zero bytes, the loop count and one more field, then Held loop records of six
    // 32-bit words (24 bytes). smplChunk(1000, 1) holds 60 bytes but claims 24,000 bytes of loops,
    // and 0x0AAAAAAB loops × 24 = 2^32 + 8, which wraps to 8 in 32 bits.
    QByteArray body = QByteArray(28, '\0') + le32(loops) + le32(0);
    for (int i = 0; i < held; ++i)
        body += le32(0) + le32(0) + le32(0) + le32(10) + le32(0) + le32(0);
    return chunk("smpl", body);
}

// A LIST INFO whose sub-chunk claims more bytes than the LIST holds.
QByteArray shortListChunk() {
    // The LIST body holds 16 bytes: "INFO", "INAM", the size 4000 and "Lumo". Its single sub-chunk
    // claims 4000 of them.
    return chunk("LIST", "INFO" + QByteArray("INAM") + le32(4000) + "Lumo");
}

} // namespace

// Lets MusicProblem serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(MusicProblem)

class TestMusicFileCheck : public QObject {
    Q_OBJECT
private slots:
    // Mix_OpenAudio and SDL_InitSubSystem return 0 on success. Without an open device the player's
    // decoder could not load accepted files, so the acceptance cases would prove nothing.
    void initTestCase() {
        // A real device (the dummy driver) so accepted files really go through SDL2_mixer.
        QVERIFY(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0);
        QVERIFY(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0);
        QVERIFY(m_dir.isValid());
    }

    // Undoes initTestCase in reverse order: the mixer is closed before the audio subsystem is shut
    // down.
    void cleanupTestCase() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Each row pairs a file with a fragment that the refusal reason must contain. wave.mid(12)
    // drops the 12-byte RIFF header of a good wave, so rows can wrap its chunks again with a false
    // size or with extra chunks.
    void refusesBrokenFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why");
        const QByteArray wave = pcmWave();

        // What kind of file at all.
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("text") << QByteArray("Lumo is a tune\n") << "neither";
        QTest::newRow("RIFF of another form") << riff("AVI ", chunk("data", "xx")) << "neither";
        // Four bytes cannot hold the 12-byte RIFF header, so they count as neither kind rather
        // than as a damaged RIFF.
        QTest::newRow("bare RIFF header") << QByteArray("RIFF") << "neither";

        // The RIFF form and its chunk walk.
        QTest::newRow("RIFF size past the file") << riff("WAVE", wave.mid(12), 4000) << "shorter";
        // 0xFFFFFFFF plus the 8-byte header overflows 32 bits. The check must report a short file,
        // not accept a wrapped small size.
        QTest::newRow("RIFF size wraps 32 bits")
            << riff("WAVE", wave.mid(12), 0xFFFFFFFF) << "shorter";
        QTest::newRow("RIFF size below its form") << riff("WAVE", wave.mid(12), 2) << "too small";
        // 4 + 24 + 8 + 8 counts the form id, the fmt chunk, and the data header and samples. The
        // RIFF size then fits the file, and only the data chunk's own size is false.
        QTest::newRow("huge data size")
            << riff("WAVE", chunk("fmt ", pcmFmt()) + chunk("data", sine16(4), 0xFFFFFFF0),
                    4 + 24 + 8 + 8)
            << "past the end";
        // Skipping a junk chunk of 0x7FFFFFF0 bytes lands far past the file. It must be reported
        // as past the end, not wrapped round to the data chunk behind it.
        QTest::newRow("huge chunk before data")
            << riff("WAVE", chunk("fmt ", pcmFmt()) + chunk("junk", "ab", 0x7FFFFFF0) +
                                chunk("data", sine16(4)))
            << "past the end";
        // Three bytes are too few for a chunk header, yet they lie inside the form, unlike bytes
        // after the form, which are accepted.
        QTest::newRow("stray bytes after the chunks")
            << riff("WAVE", wave.mid(12) + "dat") << "stray";

        // The fmt chunk.
        QTest::newRow("no fmt") << riff("WAVE", chunk("data", sine16(10))) << "no fmt";
        QTest::newRow("no data") << riff("WAVE", chunk("fmt ", pcmFmt())) << "no data";
        // wave.mid(12) already holds a fmt and a data chunk, so this form carries two fmt chunks.
        QTest::newRow("two fmt") << riff("WAVE", chunk("fmt ", pcmFmt()) + wave.mid(12))
                                 << "more than one fmt";
        QTest::newRow("two data") << riff("WAVE", wave.mid(12) + chunk("data", sine16(4)))
                                  << "more than one data";
        QTest::newRow("fmt too small") << waveWithFmt(pcmFmt().left(14)) << "too small";
        // An extension length of 30 claims more bytes than the fmt chunk holds.
        QTest::newRow("fmt extension past chunk")
            << waveWithFmt(pcmFmt() + le16(30)) << "extension";
        QTest::newRow("zero channels") << waveWithFmt(fmtBody(1, 0, 22050, 2, 16)) << "channel";
        QTest::newRow("nine channels") << waveWithFmt(fmtBody(1, 9, 22050, 18, 16)) << "channel";
        QTest::newRow("zero rate") << waveWithFmt(fmtBody(1, 1, 0, 2, 16)) << "rate";
        // 999 and 384001 test just past each side of the accepted sample rates.
        QTest::newRow("rate too low") << waveWithFmt(fmtBody(1, 1, 999, 2, 16)) << "rate";
        QTest::newRow("rate too high") << waveWithFmt(fmtBody(1, 1, 384001, 2, 16)) << "rate";
        QTest::newRow("zero block size")
            << waveWithFmt(fmtBody(1, 1, 22050, 0, 16)) << "zero block";
        // A mono 16-bit block is 2 bytes, so 4 disagrees with the channels and bits.
        QTest::newRow("block size off") << waveWithFmt(fmtBody(1, 1, 22050, 4, 16)) << "block size";
        QTest::newRow("12-bit PCM") << waveWithFmt(fmtBody(1, 1, 22050, 2, 12)) << "bits";
        QTest::newRow("zero-bit PCM") << waveWithFmt(fmtBody(1, 1, 22050, 1, 0)) << "bits";
        QTest::newRow("16-bit float") << waveWithFmt(fmtBody(3, 1, 22050, 2, 16)) << "bits";
        QTest::newRow("16-bit A-law") << waveWithFmt(fmtBody(6, 1, 22050, 2, 16)) << "8 bits";
        // Stereo 8-bit mu-law needs 2-byte blocks. The reason names 8 bits because this is how the
        // block size is checked against it.
        QTest::newRow("mu-law block size") << waveWithFmt(fmtBody(7, 2, 22050, 1, 8)) << "8 bits";
        // The reason quotes the unknown format tag in hex as four digits.
        QTest::newRow("MP3 in WAVE") << waveWithFmt(fmtBody(0x55, 1, 22050, 1, 0)) << "0x0055";
        QTest::newRow("extensible too small")
            << waveWithFmt(extensibleFmt(1, 16, 16, 12).left(30)) << "too small";
        QTest::newRow("extensible short extension")
            << waveWithFmt(extensibleFmt(1, 16, 16, 10)) << "small";
        // Changes one byte of the fixed sub-format bytes, so the sub-format no longer matches one
        // the check knows.
        QTest::newRow("extensible unknown GUID")
            << waveWithFmt(withByte(extensibleFmt(1), 39, 0x72)) << "sub-format";
        QTest::newRow("extensible ADPCM") << waveWithFmt(extensibleFmt(2)) << "sub-format";
        QTest::newRow("extensible valid bits") << waveWithFmt(extensibleFmt(1, 20)) << "valid bits";
        QTest::newRow("data smaller than a frame")
            << riff("WAVE", chunk("fmt ", pcmFmt(2)) + chunk("data", "abc")) << "no whole block";

        // MS ADPCM's extra fields against its block.
        const QByteArray blocks = msAdpcmBlock() + msAdpcmBlock();
        QTest::newRow("MS ADPCM three channels")
            << waveWithFmt(msAdpcmFmt(3), blocks) << "more than two channels";
        QTest::newRow("MS ADPCM 8 bits")
            << waveWithFmt(withByte(msAdpcmFmt(), 14, 8), blocks) << "4 bits";
        QTest::newRow("MS ADPCM no extra fields")
            << waveWithFmt(fmtBody(2, 1, 8000, 256, 4), blocks) << "extra fields";
        QTest::newRow("MS ADPCM six coefficients")
            << waveWithFmt(msAdpcmFmt(1, 256, -1, 6), blocks) << "coefficient count";
        QTest::newRow("MS ADPCM 300 coefficients")
            << waveWithFmt(msAdpcmFmt(1, 256, -1, 300), blocks) << "coefficient count";
        QTest::newRow("MS ADPCM table past the chunk")
            << waveWithFmt(msAdpcmFmt().left(40), blocks) << "extension";
        // Offset 16 is the extension length. Setting it to 20 leaves the coefficient table longer
        // than the extension that should hold it.
        QTest::newRow("MS ADPCM table past its extension")
            << waveWithFmt(withByte(msAdpcmFmt(), 16, 20), blocks) << "coefficient table";
        // Offset 22 is the first byte of the coefficient table. Changing it makes the fixed
        // predictor pairs differ from the standard ones.
        QTest::newRow("MS ADPCM wrong presets")
            << waveWithFmt(withByte(msAdpcmFmt(), 22, 3), blocks) << "standard predictors";
        QTest::newRow("MS ADPCM block below its header")
            << waveWithFmt(msAdpcmFmt(2, 12, 2), blocks) << "too small for its header";
        QTest::newRow("MS ADPCM too many samples per block")
            << waveWithFmt(msAdpcmFmt(1, 256, 501), blocks) << "samples per block";
        QTest::newRow("MS ADPCM one sample per block")
            << waveWithFmt(msAdpcmFmt(1, 256, 1), blocks) << "samples per block";
        // Only the second block carries an out-of-range predictor, so every block must be checked,
        // not just the first.
        QTest::newRow("MS ADPCM predictor past the table")
            << waveWithFmt(msAdpcmFmt(), msAdpcmBlock() + msAdpcmBlock(7)) << "predictor";

        // IMA ADPCM.
        const QByteArray imaBlocks = imaBlock() + imaBlock();
        QTest::newRow("IMA 3 bits") << waveWithFmt(imaFmt(1, 256, 3), imaBlocks) << "4 bits";
        QTest::newRow("IMA odd block") << waveWithFmt(imaFmt(2, 260), imaBlocks) << "channel words";
        QTest::newRow("IMA block below header")
            << waveWithFmt(imaFmt(2, 4, 4, 1), imaBlocks) << "channel words";
        QTest::newRow("IMA too many samples per block")
            << waveWithFmt(imaFmt(1, 256, 4, 506), imaBlocks) << "samples per block";
        // The IMA step table has 89 entries, 0 to 88, so index 89 is the first invalid one. The
        // good first block makes the check reach the second.
        QTest::newRow("IMA step index past the table")
            << waveWithFmt(imaFmt(), imaBlock() + imaBlock(89)) << "step index";

        // MIDI header.
        const QByteArray track = mtrk(noteEvents());
        // A header length of 5 is below the 6 bytes the format, track count and division need.
        QTest::newRow("MThd too short") << mthd(0, 1, 96, 5) + QByteArray(9, '\0') << "too short";
        QTest::newRow("MThd past the file")
            << QByteArray("MThd") + be32(100) + be16(0) + be16(1) + be16(96) << "past the end";
        // 0xFFFFFFFF must not wrap when it is added to the offset. It must read as past the end,
        // even though a whole track follows.
        QTest::newRow("MThd length huge")
            << QByteArray("MThd") + be32(0xFFFFFFFF) + be16(0) + be16(1) + be16(96) + track
            << "past the end";
        QTest::newRow("format 3") << mthd(3, 1, 96) + track << "format 3";
        QTest::newRow("no tracks") << mthd(1, 0, 96) << "no tracks";
        QTest::newRow("format 0 with two tracks")
            << mthd(0, 2, 96) + track + track << "exactly one";
        QTest::newRow("zero division") << mthd(0, 1, 0) + track << "zero time division";
        // Division 0xE928 has its high bit set, so it is SMPTE. 0xE9 is -23 frames, not a valid
        // rate. 0xE700 is -25 frames with 0 ticks per frame. 0xE728 is 25 frames with 40 ticks,
        // well formed but refused as not supported.
        QTest::newRow("SMPTE 23 frames") << mthd(0, 1, 0xE928) + track << "malformed SMPTE";
        QTest::newRow("SMPTE zero ticks") << mthd(0, 1, 0xE700) + track << "malformed SMPTE";
        QTest::newRow("SMPTE 25 frames") << mthd(0, 1, 0xE728) + track << "not supported";
        QTest::newRow("129 tracks") << mthd(1, 129, 96) + track << "more tracks";

        // MIDI tracks and their events.
        QTest::newRow("missing tracks") << mthd(1, 3, 96) + track + track << "fewer tracks";
        QTest::newRow("only a header") << mthd(0, 1, 96) << "fewer tracks";
        QTest::newRow("track past the file")
            << mthd(0, 1, 96) + mtrk(noteEvents(), 0xFFFFFFFF) << "past the end of the file";
        // An unknown chunk is skipped by its length, so a length of 500 runs off the file before
        // the track.
        QTest::newRow("alien chunk past the file")
            << mthd(0, 1, 96) + "XFIH" + be32(500) + track << "past the end of the file";
        QTest::newRow("no end of track")
            << smf(vlq(0) + bytes({0x90, 60, 100}) + vlq(10) + bytes({0x80, 60, 0})) << "without";
        QTest::newRow("note past its track")
            << smf(vlq(0) + bytes({0x90, 60})) << "past the end of its track";
        // The first track ends mid-event while a whole track follows. Its bytes must not be read
        // as the rest of the note.
        QTest::newRow("event past its track, next track follows")
            << mthd(1, 2, 96) + mtrk(vlq(0) + bytes({0x90, 60})) + track << "past the end";
        // A variable-length quantity may hold at most four bytes. Here the fifth byte would still
        // be read as part of the delta.
        QTest::newRow("delta of five bytes")
            << smf(bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100}) + endOfTrack())
            << "longer than four";
        QTest::newRow("delta cut by the track end") << smf(bytes({0x81, 0x80})) << "past the end";
        QTest::newRow("meta length of five bytes")
            << smf(bytes({0, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00}) + endOfTrack())
            << "longer than four";
        QTest::newRow("running status first")
            << smf(vlq(0) + bytes({60, 100}) + endOfTrack()) << "running status";
        // Meta and system exclusive events cancel running status, so the bare data bytes 60 and 0
        // after them have no status to reuse.
        QTest::newRow("running status after meta")
            << smf(vlq(0) + bytes({0x90, 60, 100}) + vlq(0) + bytes({0xFF, 0x01, 1, 'x'}) +
                   vlq(10) + bytes({60, 0}) + endOfTrack())
            << "running status";
        QTest::newRow("running status after sysex")
            << smf(vlq(0) + bytes({0x90, 60, 100}) + vlq(0) + bytes({0xF0, 2, 0x7E, 0xF7}) +
                   vlq(10) + bytes({60, 0}) + endOfTrack())
            << "running status";
        QTest::newRow("sysex past its track")
            << smf(vlq(0) + bytes({0xF0, 0x7F, 1, 2, 3}) + endOfTrack()) << "system exclusive";
        QTest::newRow("meta past its track")
            << smf(vlq(0) + bytes({0xFF, 0x01, 0x7F, 'a'}) + endOfTrack()) << "meta event runs";
        QTest::newRow("end of track with data")
            << smf(vlq(0) + bytes({0xFF, 0x2F, 0x01, 0x00})) << "wrong length";
        QTest::newRow("tempo of two bytes")
            << smf(vlq(0) + bytes({0xFF, 0x51, 2, 7, 0xA1}) + endOfTrack()) << "wrong length";
        QTest::newRow("tempo of zero")
            << smf(vlq(0) + bytes({0xFF, 0x51, 3, 0, 0, 0}) + endOfTrack()) << "tempo of zero";
        // A data byte must stay below 0x80. The second 0x90 comes where the first note's velocity
        // belongs, so that note is cut short.
        QTest::newRow("status byte as data")
            << smf(vlq(0) + bytes({0x90, 60, 0x90, 60, 100}) + endOfTrack()) << "cut short";
        QTest::newRow("escaped sysex")
            << smf(vlq(0) + bytes({0xF7, 1, 0x7F}) + endOfTrack()) << "escaped";
        QTest::newRow("song position in a file")
            << smf(vlq(0) + bytes({0xF2, 0, 0}) + endOfTrack()) << "no place";
        // A lone 0xFF is read as the start of a meta event, which then runs off the track.
        QTest::newRow("reset byte in a file") << smf(vlq(0) + bytes({0xFF})) << "past the end";
        QByteArray longTrack;
        // Nine deltas of 0x0FFFFFFF sum to 2,415,919,095 ticks, past 2^31 - 1 = 2,147,483,647.
        // Eight would stop at 2,147,483,640, just inside.
        for (int i = 0; i < 9; ++i)
            longTrack += vlq(0x0FFFFFFF) + bytes({0xB0, 7, 100});
        QTest::newRow("ticks past 31 bits") << smf(longTrack + endOfTrack()) << "longer than";
        // Too many events at once for the synthesizer: it once took 43 s to close.
        QTest::newRow("a flood of 175,000 notes at one tick")
            << smf(noteBursts(175'000, 1)) << "at one instant";
        QTest::newRow("one note past the bound at a tick")
            << smf(noteBursts(int(MaxEventsPerTick) + 1, 1)) << "at one instant";
        // Half plus one in one track and half in the other exceed the per-tick bound only when
        // counted together. Each track alone stays inside it.
        QTest::newRow("two tracks together past the bound at a tick")
            << mthd(1, 2, 96) + mtrk(noteBursts(int(MaxEventsPerTick) / 2 + 1, 1)) +
                   mtrk(noteBursts(int(MaxEventsPerTick) / 2, 1))
            << "at one instant";
        // 192 ticks a second: 105 a tick passes the bound of a second within it.
        QTest::newRow("one second past the bound") << smf(noteBursts(105, 192)) << "in one second";

        // RMID wrappers.
        QTest::newRow("RMID without data") << riff("RMID", chunk("LIST", "INFO")) << "no data";
        QTest::newRow("RMID with two data")
            << riff("RMID", chunk("data", smf()) + chunk("data", smf())) << "more than one";
        QTest::newRow("RMID around garbage")
            << riff("RMID", chunk("data", "not a midi file")) << "no MIDI header";
        // The SMF inside the RMID is checked like a bare one, and its own reason comes through.
        QTest::newRow("RMID around a broken SMF")
            << riff("RMID", chunk("data", mthd(0, 1, 0) + track)) << "zero time division";
        QTest::newRow("RMID data past the file")
            << riff("RMID", chunk("data", smf(), 5000), 4 + 8 + 5000) << "shorter";
    }

    // A refusal must leave no playable bytes. QVERIFY2 prints the actual reason when the fragment
    // is missing.
    void refusesBrokenFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        const MusicCheck result = check(file);
        QCOMPARE(result.kind, MusicKind::Refused);
        QVERIFY(result.playable.empty());
        QVERIFY2(QString::fromStdString(result.reason).contains(why), result.reason.c_str());
    }

    // The player judges the file before it asks for the device or calls a decoder.
    void refusedFilesNeverReachTheMixer_data() { refusesBrokenFiles_data(); }

    // The lambda counts each time the player asks for the device. Zero requests and zero decoder
    // calls show that the file was judged first. After a failed open, play, rewind and stop all
    // fail while the player reports itself stopped.
    void refusedFilesNeverReachTheMixer() {
        QFETCH(QByteArray, file);
        const QString path = writeFile(file);
        int deviceAsked = 0;
        SdlMusicPlayer player([&] {
            ++deviceAsked;
            return true;
        });
        QVERIFY(!player.open(path));
        QCOMPARE(player.decoderCalls(), 0);
        QCOMPARE(deviceAsked, 0);
        QVERIFY(!player.isOpen());
        QVERIFY(!player.errorString().isEmpty());
        QVERIFY(!player.play());
        QVERIFY(!player.rewind());
        QVERIFY(!player.stop());
        QVERIFY(player.isStopped());
    }

    // Cutting a sound file anywhere must show: every shorter prefix is refused.
    void refusesEveryTruncation_data() {
        // The cases include a LIST after data, which the copy drops but whose truncation must
        // still be noticed, and an RMID built round an even-sized SMF.
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("PCM wave") << pcmWave(20);
        QTest::newRow("wave with LIST after data")
            << riff("WAVE", chunk("fmt ", pcmFmt()) + chunk("data", sine16(8)) +
                                chunk("LIST", "INFOINAM" + le32(4) + "Lumo"));
        QTest::newRow("MS ADPCM wave") << waveWithFmt(msAdpcmFmt(1, 64), msAdpcmBlock(0, 1, 64));
        QTest::newRow("IMA ADPCM wave") << waveWithFmt(imaFmt(1, 36), imaBlock(20, 36));
        QTest::newRow("MIDI format 1")
            << mthd(1, 2, 96) + mtrk(bytes({0, 0xFF, 0x51, 3, 7, 0xA1, 0x20}) + endOfTrack()) +
                   mtrk(noteEvents());
        // An SMF of even size: the RMID then ends on no pad byte that could go missing.
        const QByteArray evenSmf =
            smf(vlq(0) + bytes({0x90, 60, 100}) + vlq(96) + bytes({0x80, 60, 0}) + endOfTrack());
        QTest::newRow("RMID") << riff("RMID", chunk("data", evenSmf));
    }

    // The whole file must be accepted first, or refusing its prefixes would prove nothing. Every
    // length from 0 up to one byte short is then checked, and the first prefix that is accepted
    // fails the test with its size.
    void refusesEveryTruncation() {
        QFETCH(QByteArray, file);
        QCOMPARE(check(file).kind == MusicKind::Refused, false);
        for (qsizetype size = 0; size < file.size(); ++size) {
            const MusicCheck result = check(file.left(size));
            if (result.kind != MusicKind::Refused)
                QFAIL(qPrintable(QStringLiteral("accepted when cut to %1 of %2 bytes")
                                     .arg(size)
                                     .arg(file.size())));
        }
    }

    // Each row gives the kind and wave encoding the check must report. The data lengths are whole
    // frames: 100 bytes of stereo 8-bit, 99 bytes of 24-bit mono (33 frames), and 240 bytes for
    // six 32-bit channels (10 frames).
    void acceptsSoundFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<MusicKind>("kind");
        QTest::addColumn<WaveEncoding>("encoding");
        using enum MusicKind;
        using enum WaveEncoding;
        QTest::newRow("PCM 16 mono") << pcmWave() << Wave << Pcm;
        QTest::newRow("PCM 8 stereo")
            << waveWithFmt(pcmFmt(2, 11025, 8), QByteArray(100, char(0x90))) << Wave << Pcm;
        QTest::newRow("PCM 24 at 48 kHz")
            << waveWithFmt(pcmFmt(1, 48000, 24), QByteArray(99, '\x10')) << Wave << Pcm;
        QTest::newRow("PCM 32 six channels")
            << waveWithFmt(pcmFmt(6, 44100, 32), QByteArray(240, '\x01')) << Wave << Pcm;
        QTest::newRow("float 32") << waveWithFmt(fmtBody(3, 2, 44100, 8, 32), QByteArray(64, 0))
                                  << Wave << Float;
        QTest::newRow("float 64") << float64Wave() << Wave << Float;
        QTest::newRow("A-law") << waveWithFmt(fmtBody(6, 1, 8000, 1, 8), QByteArray(80, 0x55))
                               << Wave << ALaw;
        QTest::newRow("mu-law") << waveWithFmt(fmtBody(7, 1, 8000, 1, 8), QByteArray(80, 0x7F))
                                << Wave << MuLaw;
        QTest::newRow("extensible PCM") << waveWithFmt(extensibleFmt(1)) << Wave << Pcm;
        QTest::newRow("MS ADPCM") << msAdpcmWave() << Wave << MsAdpcm;
        QTest::newRow("MS ADPCM stereo")
            << waveWithFmt(msAdpcmFmt(2), msAdpcmBlock(1, 2) + msAdpcmBlock(6, 2)) << Wave
            << MsAdpcm;
        QTest::newRow("IMA ADPCM") << imaWave() << Wave << ImaAdpcm;
        QTest::newRow("odd chunk with its pad before data")
            << riff("WAVE",
                    chunk("fmt ", pcmFmt()) + chunk("note", "odd") + chunk("data", sine16(30)))
            << Wave << Pcm;
        // chopped(1) removes the pad byte after the 5-byte data body. A missing pad after the last
        // chunk is accepted, unlike a short chunk earlier in the form.
        QTest::newRow("odd last chunk without its pad")
            << riff("WAVE", chunk("fmt ", pcmFmt(1, 22050, 8)) + chunk("data", "abcde")).chopped(1)
            << Wave << Pcm;
        QTest::newRow("partial frame at the end")
            << riff("WAVE", chunk("fmt ", pcmFmt()) + chunk("data", sine16(30) + "x")) << Wave
            << Pcm;
        // Bytes after the end of the RIFF form are ignored, while stray bytes inside it are
        // refused.
        QTest::newRow("bytes after the RIFF form") << pcmWave() + "trailing" << Wave << Pcm;

        const QByteArray track = mtrk(noteEvents());
        QTest::newRow("MIDI format 0") << smf() << Midi << None;
        QTest::newRow("MIDI format 1")
            << mthd(1, 2, 480) + mtrk(bytes({0, 0xFF, 0x51, 3, 7, 0xA1, 0x20}) + endOfTrack()) +
                   track
            << Midi << None;
        QTest::newRow("MIDI running status and sysex")
            << smf(vlq(0) + bytes({0xF0, 3, 0x7E, 0x7F, 0xF7}) + vlq(0) + bytes({0x90, 60, 100}) +
                   vlq(0) + bytes({64, 100}) + vlq(200) + bytes({60, 0}) + vlq(0) + bytes({64, 0}) +
                   endOfTrack())
            << Midi << None;
        // A header length of 8 is accepted, and the extra bytes are skipped.
        QTest::newRow("MIDI header of eight bytes") << mthd(0, 1, 96, 8) + track << Midi << None;
        QTest::newRow("MIDI alien chunk between tracks")
            << mthd(1, 2, 96) + track + "XFIH" + be32(3) + "abc" + track << Midi << None;
        // Bytes after the end-of-track event, still inside the track chunk, are accepted and not
        // read as events.
        QTest::newRow("MIDI bytes after end of track")
            << smf(noteEvents() + bytes({0, 0x90, 1})) << Midi << None;
        QTest::newRow("MIDI garbage after the tracks") << smf() + "garbage" << Midi << None;
        QTest::newRow("RMID") << riff("RMID", chunk("data", smf()) + chunk("LIST", "INFO")) << Midi
                              << None;
        // At the bounds: the program change and the notes of the first tick count together.
        QTest::newRow("MIDI at the bound of a tick")
            << smf(noteBursts(int(MaxEventsPerTick) - 1, 1)) << Midi << None;
        // 104 a tick over 192 ticks: 19,968 events, and the program change, in a second.
        QTest::newRow("MIDI near the bound of a second")
            << smf(noteBursts(104, 192)) << Midi << None;
        // 100 notes a tick stays under the 104 a tick that the near-bound row accepts.
        QTest::newRow("MIDI dense for ten seconds") << smf(noteBursts(100, 1920)) << Midi << None;
    }

    // Accepted files come out as a playable copy that the mixer really loads.
    void acceptsSoundFiles() {
        // A wave copy must hold exactly fmt then data, with a RIFF size equal to its length minus
        // 8. A MIDI copy must start with a 6-byte MThd and pass the check again. Then the original
        // file, not the copy, is opened by the player, which must call its decoder exactly once.
        QFETCH(QByteArray, file);
        QFETCH(MusicKind, kind);
        QFETCH(WaveEncoding, encoding);
        const MusicCheck result = check(file);
        QVERIFY2(result.reason.empty(), result.reason.c_str());
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.encoding, encoding);
        const QByteArray copy = playable(result);
        if (kind == MusicKind::Wave) {
            QCOMPARE(chunkIds(copy), QStringList({"fmt ", "data"}));
            QCOMPARE(qFromLittleEndian<std::uint32_t>(copy.constData() + 4),
                     std::uint32_t(copy.size() - 8));
        } else {
            // Bare SMF: a six-byte header, then nothing but track chunks.
            QCOMPARE(copy.left(8), QByteArray("MThd") + be32(6));
            QVERIFY(check(copy).kind == MusicKind::Midi);
        }

        SdlMusicPlayer player([] { return true; });
        QVERIFY2(player.open(writeFile(file)), qPrintable(player.errorString()));
        QCOMPARE(player.kind(), kind);
        QCOMPARE(player.decoderCalls(), 1);
    }

    // Sampler loops and tag lists are never handed on, whatever they claim: the mixer's music
    // stream reads them without checking their sizes against their chunk.
    void leavesLoopAndTagChunksOut_data() {
        // Each chunk here is placed both before and after data by the test below, including
        // well-formed ones, which are dropped all the same.
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("smpl claiming 1000 loops") << smplChunk(1000, 1);
        QTest::newRow("smpl loop count wrapping 32 bits") << smplChunk(0x0AAAAAAB, 0);
        QTest::newRow("smpl shorter than its header") << chunk("smpl", QByteArray(8, '\0'));
        QTest::newRow("LIST shorter than its sub-chunk") << shortListChunk();
        QTest::newRow("empty LIST") << chunk("LIST", "");
        QTest::newRow("id3 garbage") << chunk("id3 ", "ID3\x04garbage");
        QTest::newRow("sound smpl") << smplChunk(1, 1);
    }

    // Running each extra chunk on both sides of data shows that the copy keeps only fmt and data
    // in that order, whatever the position. The data body must come through byte for byte, and the
    // player must then open, play and rewind.
    void leavesLoopAndTagChunksOut() {
        QFETCH(QByteArray, extra);
        const QByteArray data = sine16(100);
        for (bool before : {true, false}) {
            const QByteArray file =
                before ? riff("WAVE", chunk("fmt ", pcmFmt()) + extra + chunk("data", data))
                       : riff("WAVE", chunk("fmt ", pcmFmt()) + chunk("data", data) + extra);
            const MusicCheck result = check(file);
            QCOMPARE(result.kind, MusicKind::Wave);
            const QByteArray copy = playable(result);
            QCOMPARE(chunkIds(copy), QStringList({"fmt ", "data"}));
            QCOMPARE(chunkBody(copy, "data"), data);

            SdlMusicPlayer player([] { return true; });
            QVERIFY2(player.open(writeFile(file)), qPrintable(player.errorString()));
            QVERIFY(player.play());
            QVERIFY(player.rewind());
        }
    }

    // Regression: 64-bit float reached the mixer's reader, which reads past its buffer.
    void float64IsNarrowedToFloat32() {
        // The copy's fmt must say 32 bits (offset 14) and a 4-byte mono block (offset 12). Four
        // samples then take 16 bytes of data.
        const MusicCheck result = check(float64Wave());
        const QByteArray copy = playable(result);
        const QByteArray fmt = chunkBody(copy, "fmt ");
        QCOMPARE(qFromLittleEndian<std::uint16_t>(fmt.constData() + 14), std::uint16_t(32));
        QCOMPARE(qFromLittleEndian<std::uint16_t>(fmt.constData() + 12), std::uint16_t(4));
        const QByteArray data = chunkBody(copy, "data");
        QCOMPARE(data.size(), 16);
        float samples[4];
        std::memcpy(samples, data.constData(), 16);
        QCOMPARE(samples[0], 0.5f);
        QCOMPARE(samples[1], -0.25f);
        QCOMPARE(samples[2], 1.0f); // out-of-range samples are clipped here, not by the mixer
        QCOMPARE(samples[3], 0.0f);
    }

    // The input has a 10-byte header, an unknown XFIH chunk, a second track with bytes after its
    // end-of-track, and garbage after the tracks. The copy keeps only a 6-byte header and the two
    // tracks, each cut back to its end-of-track event.
    void midiCopyHoldsOnlyWhatWasChecked() {
        const QByteArray track = mtrk(noteEvents());
        const QByteArray file = mthd(1, 2, 96, 10) + "XFIH" + be32(2) + "ab" + track +
                                mtrk(noteEvents(62) + bytes({0, 0x90})) + "garbage";
        const QByteArray copy = playable(check(file));
        QCOMPARE(copy, mthd(1, 2, 96) + track + mtrk(noteEvents(62)));
    }

    // The player counts this length to notice the end of a MIDI piece, so the tempo map
    // matters: a tempo change in one track governs the others.
    void measuresHowLongAPiecePlays_data() {
        // With no tempo event the default is 500,000 µs per quarter note, so 96 ticks at 96 a
        // quarter last 0.5 s. In the conductor row, tempo 0x0F4240 = 1,000,000 µs starts at tick
        // 96, and the note ends at 192: 0.5 + 1.0 = 1.5 s. In the longest-track row, 4 × 480 ticks
        // at 480 a quarter are 2.0 s.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("seconds");
        QTest::newRow("default tempo") << smf(noteEvents(60, 96), 96) << 0.5;
        QTest::newRow("tempo change in the conductor track")
            << mthd(1, 2, 96) +
                   mtrk(vlq(96) + bytes({0xFF, 0x51, 3, 0x0F, 0x42, 0x40}) + endOfTrack()) +
                   mtrk(vlq(0) + bytes({0x90, 60, 100}) + vlq(192) + bytes({0x80, 60, 0}) +
                        endOfTrack())
            << 1.5;
        QTest::newRow("longest track sets the end")
            << mthd(1, 2, 480) + mtrk(endOfTrack(480)) + mtrk(endOfTrack(4 * 480)) << 2.0;
        QTest::newRow("tempo at the last tick is ignored")
            << mthd(1, 2, 96) + mtrk(endOfTrack(96)) +
                   mtrk(vlq(96) + bytes({0xFF, 0x51, 3, 0x0F, 0x42, 0x40}) + endOfTrack())
            << 0.5;
        QTest::newRow("WAVE frames") << pcmWave(11025) << 0.5;
        // 1000 samples at 8000 Hz play for 0.125 s.
        QTest::newRow("MS ADPCM blocks") << msAdpcmWave() << 1000.0 / 8000;
    }

    // The reason must be empty, and the length must match within 1e-9 seconds. The actual value is
    // printed on failure.
    void measuresHowLongAPiecePlays() {
        QFETCH(QByteArray, file);
        QFETCH(double, seconds);
        const MusicCheck result = check(file);
        QVERIFY2(result.reason.empty(), result.reason.c_str());
        QVERIFY2(std::abs(result.seconds - seconds) < 1e-9,
                 qPrintable(QString::number(result.seconds)));
    }

    // One byte over MaxMusicFileBytes is enough to be refused as too large, and no decoder is
    // called, so the size is judged before the bytes are read.
    void tooLargeFilesAreNotRead() {
        QFile file(m_dir.filePath("large.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(MaxMusicFileBytes) + 1)); // sparse: costs no disk
        file.close();
        SdlMusicPlayer player([] { return true; });
        QVERIFY(!player.open(file.fileName()));
        QVERIFY(player.errorString().contains("too large"));
        QCOMPARE(player.decoderCalls(), 0);
    }

    // A missing path and a folder both fail to open, and neither reaches a decoder.
    void missingFileIsRefused() {
        SdlMusicPlayer player([] { return true; });
        QVERIFY(!player.open(m_dir.filePath("no such file.mid")));
        QVERIFY(!player.errorString().isEmpty());
        QVERIFY(!player.open(m_dir.path())); // a folder
        QCOMPARE(player.decoderCalls(), 0);
    }

    // Each way a music file is refused says which it is, for the player's message.
    void refusalTellsItsProblem_data() {
        QTest::addColumn<QString>("kind"); // "missing", "folder", "pipe", or a file of bytes
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<MusicProblem>("problem");
        QTest::newRow("missing") << "missing" << QByteArray() << MusicProblem::Missing;
        QTest::newRow("folder") << "folder" << QByteArray() << MusicProblem::NotAFile;
        QTest::newRow("pipe") << "pipe" << QByteArray() << MusicProblem::NotAFile;
        QTest::newRow("empty") << "file" << QByteArray() << MusicProblem::Empty;
        QTest::newRow("text") << "file" << QByteArray("not music at all") << MusicProblem::NotMusic;
        QTest::newRow("RIFF of another form")
            << "file" << riff("AVI ", chunk("data", QByteArray(8, '\0'))) << MusicProblem::NotMusic;
        QTest::newRow("WAVE without data")
            << "file" << riff("WAVE", chunk("fmt ", pcmFmt())) << MusicProblem::Damaged;
        QTest::newRow("MIDI header cut short")
            << "file" << QByteArray("MThd\0\0\0\6\0", 9) << MusicProblem::Damaged;
    }

    // Any leftover from an earlier row is removed first, so the path is absent for "missing".
    // mkfifo makes a POSIX named pipe. A "file" row writes to a path of its own, returned by
    // writeFile. The entry is removed at the end, so the next row starts clean.
    void refusalTellsItsProblem() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(MusicProblem, problem);
        QString path = m_dir.filePath("refused.mid");
        QFile::remove(path);
        if (kind == "folder")
            QVERIFY(QDir(m_dir.path()).mkpath("refused.mid"));
        else if (kind == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "file")
            path = writeFile(bytes);
        SilentMusicPlayer player;
        QVERIFY(!player.open(path)); // a pipe never blocks it
        QCOMPARE(player.problem(), problem);
        QVERIFY(!player.errorString().isEmpty());
        if (kind == "folder")
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }

private:
    // Writes the bytes into the shared temporary folder and returns the path that the player
    // should open.
    QString writeFile(const QByteArray &bytes) { return m_dir.write(bytes); }

    // Shared by every slot. initTestCase checks that it is valid before any file is written.
    PieceFolder m_dir;
};

// Runs the tests without a GUI application object. The moc include supplies the Q_OBJECT code for
// a class declared in this file.
QTEST_GUILESS_MAIN(TestMusicFileCheck)
#include "tst_musicfilecheck.moc"
