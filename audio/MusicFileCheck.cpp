/*
 * Checks a byte buffer as a WAVE file, an RMID file or a standard MIDI file and, when it passes,
 * builds a playable copy that keeps only what the player needs. checkMusicFile looks at the first
 * bytes and hands the buffer to checkWave, checkRmid or checkSmf; the RIFF-based forms are first
 * bounded by riffEnd and split by walkChunks, and checkRmid passes its data chunk on to checkSmf.
 * The WAVE path parses the fmt chunk, checks each ADPCM block header and writes a fresh header,
 * narrowing 64-bit float samples to 32 bits. The MIDI path walks every track, gathers tempo
 * changes, then replays all tracks together in tick order to bound how dense the events are and to
 * work out the playing time. Each refusal carries a reason, and checkMusicFile adds a fault
 * category.
 */
#include "MusicFileCheck.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

// Every size read from a file is a claim: each one is compared with what is really left before
// it is used, always in 64-bit arithmetic, so no sum of two declared sizes can wrap around.

namespace {

// Least significant byte first: the bytes 0x34 0x12 give 0x1234.
std::uint16_t le16(const std::uint8_t *p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// Each byte is widened to 32 bits before it is shifted, so the top byte moved by 24 lands in an
// unsigned value rather than in a promoted int.
std::uint32_t le32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Most significant byte first, the order MIDI headers use.
std::uint16_t be16(const std::uint8_t *p) {
    return std::uint16_t(p[0] << 8 | p[1]);
}

std::uint32_t be32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// Compares exactly four bytes, so the terminator of the five-char literal is never looked at; p
// must have four readable bytes.
bool isId(const std::uint8_t *p, const char (&id)[5]) {
    return std::memcmp(p, id, 4) == 0;
}

// Appends the four id bytes only, without the literal's terminator.
void putId(std::vector<std::uint8_t> &out, const char (&id)[5]) {
    out.insert(out.end(), id, id + 4);
}

// Low byte first; only the low 16 bits of v reach the output.
void putLe16(std::vector<std::uint8_t> &out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Writes the value as two little-endian halves, low half first: 0x12345678 becomes 78 56 34 12.
void putLe32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// Highest byte first: 6 becomes 00 00 00 06, as in the MThd size field.
void putBe32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// Only the reason is set; every other field keeps its default.
MusicCheck refuse(std::string reason) {
    MusicCheck check;
    check.reason = std::move(reason);
    return check;
}

// ---- RIFF ------------------------------------------------------------------------------------

struct Chunk {
    // Points at the chunk's four-byte id inside the caller's buffer; all three pointers stay valid
    // only while that buffer lives.
    const std::uint8_t *id;
    const std::uint8_t *body;
    // The declared body size, without the pad byte that follows an odd body.
    std::uint32_t size;
};

// A file of thousands of tiny chunks is no music file; the cap also bounds the walk's memory.
constexpr std::size_t MaxChunks = 4096;

// Where the RIFF form ends: its declared size, which must fit the file. A missing pad byte
// after an odd last chunk is the one shortfall tolerated, since some writers never add it.
bool riffEnd(std::size_t size, const std::uint8_t *d, std::size_t &end, std::string &reason) {
    // The size field at offset 4 leaves out the 8 bytes of the RIFF id and the size field itself:
    // a field of 36 gives a 44-byte form.
    const std::uint64_t declared = std::uint64_t(le32(d + 4)) + 8;
    if (declared < 12) {
        reason = "the RIFF header declares a size too small for its own form type";
        return false;
    }
    // One byte of shortfall is allowed: a 45-byte file whose header declares 46 passes, and end
    // becomes 45.
    if (declared > std::uint64_t(size) + 1) {
        reason = "the file is shorter than its RIFF header says (truncated)";
        return false;
    }
    // Any bytes past the declared form are left outside end and never read.
    end = std::size_t(std::min<std::uint64_t>(declared, size));
    return true;
}

// The chunks from offset 12 to End. Each one must lie whole inside the form, and the walk must
// land exactly on its end.
bool walkChunks(const std::uint8_t *d, std::size_t end, std::vector<Chunk> &chunks,
                std::string &reason) {
    // The RIFF id, its size and the form type take the first 12 bytes.
    std::size_t pos = 12;
    while (pos < end) {
        // Fewer than 8 bytes cannot hold a chunk id and its size.
        if (end - pos < 8) {
            reason = "stray bytes where a chunk header should be (truncated chunk header)";
            return false;
        }
        const std::uint32_t chunkSize = le32(d + pos + 4);
        // end - pos is at least 8 here, so subtracting 8 cannot wrap; the comparison is done in 64
        // bits.
        if (std::uint64_t(chunkSize) > std::uint64_t(end - pos - 8)) {
            reason = "a chunk runs past the end of the file";
            return false;
        }
        // Checked before the push, so the list never holds more than MaxChunks entries.
        if (chunks.size() == MaxChunks) {
            reason = "too many chunks";
            return false;
        }
        chunks.push_back({d + pos, d + pos + 8, chunkSize});
        // A pad byte is skipped only while it lies inside the form, so a missing last pad lands
        // exactly on end: at pos 12 a 5-byte chunk gives next 25, raised to 26 only if end is past
        // 25.
        std::uint64_t next = std::uint64_t(pos) + 8 + chunkSize;
        if ((chunkSize & 1) && next < end)
            ++next; // pad byte
        // next never exceeds end here, so it fits in size_t.
        pos = std::size_t(next);
    }
    return true;
}

// ---- WAVE ------------------------------------------------------------------------------------

constexpr std::uint16_t TagPcm = 0x0001;
constexpr std::uint16_t TagMsAdpcm = 0x0002;
constexpr std::uint16_t TagFloat = 0x0003;
constexpr std::uint16_t TagALaw = 0x0006;
constexpr std::uint16_t TagMuLaw = 0x0007;
constexpr std::uint16_t TagImaAdpcm = 0x0011;
// This tag names no encoding itself; parseFormat takes the real tag from the sub-format GUID.
constexpr std::uint16_t TagExtensible = 0xFFFE;

// Filled by parseFormat; encoding stays None until a known tag is reached, and is set even when
// the checks that follow refuse the format.
struct WaveFormat {
    WaveEncoding encoding = WaveEncoding::None;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    std::uint32_t samplesPerBlock = 0; // ADPCM only
    std::uint16_t coefficients = 0;    // MS ADPCM only
};

// The tail every WAVE_FORMAT_EXTENSIBLE sub-format GUID shares after its 16-bit format tag.
constexpr std::uint8_t GuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The seven predictor pairs every MS ADPCM file starts its table with; the decoder requires them.
constexpr std::int16_t MsAdpcmPresets[14] = {256, 0,   512, -256, 0,    0,   192,
                                             64,  240, 0,   460,  -208, 392, -232};

// Reads the fixed 16-byte part, then the optional extension size, swaps an extensible tag for its
// inner tag, checks the ranges common to every encoding and finally the rules of the one encoding
// found.
bool parseFormat(const Chunk &fmt, WaveFormat &w, std::string &reason) {
    const std::uint8_t *f = fmt.body;
    // The fixed part holds tag, channels, rate, byte rate, block size and bits per sample; the
    // byte rate at offset 8 is never read.
    if (fmt.size < 16) {
        reason = "the fmt chunk is too small";
        return false;
    }
    std::uint16_t tag = le16(f);
    w.channels = le16(f + 2);
    w.rate = le32(f + 4);
    w.blockAlign = le16(f + 12);
    w.bits = le16(f + 14);
    // The extension size is read only when the chunk has room for it, and the extension must then
    // fit the chunk: an 18-byte chunk declaring 2 extension bytes is refused.
    const std::uint32_t extension = fmt.size >= 18 ? le16(f + 16) : 0;
    if (fmt.size >= 18 && extension > fmt.size - 18) {
        reason = "the fmt chunk's extension runs past the chunk";
        return false;
    }

    if (tag == TagExtensible) {
        // The extensible layout puts valid bits at 18, four bytes that are skipped at 20 and the
        // 16-byte GUID at 24, which needs a 40-byte chunk and a 22-byte extension.
        if (fmt.size < 40 || extension < 22) {
            reason = "the extensible fmt chunk is too small";
            return false;
        }
        const std::uint16_t validBits = le16(f + 18);
        const std::uint8_t *guid = f + 24;
        // The GUID's first two bytes carry the inner format tag; the remaining fourteen must match
        // GuidTail exactly.
        if (std::memcmp(guid + 2, GuidTail, sizeof GuidTail) != 0) {
            reason = "unknown sub-format in the extensible fmt chunk";
            return false;
        }
        tag = le16(guid);
        // ADPCM is accepted only under its own tag, and an extensible tag cannot nest inside
        // another.
        if (tag == TagMsAdpcm || tag == TagImaAdpcm || tag == TagExtensible) {
            reason = "this sub-format is not supported in an extensible fmt chunk";
            return false;
        }
        if (validBits > w.bits) {
            reason = "more valid bits than bits per sample";
            return false;
        }
    }

    if (w.channels < 1 || w.channels > 8) {
        reason = "channel count " + std::to_string(w.channels) + " out of range (1 to 8)";
        return false;
    }
    if (w.rate < 1000 || w.rate > 384000) {
        reason = "sample rate " + std::to_string(w.rate) + " Hz out of range";
        return false;
    }
    // A zero here would make checkWave divide by zero when it counts whole blocks.
    if (w.blockAlign == 0) {
        reason = "zero block size";
        return false;
    }

    // A frame must be exactly channels times bytes per sample: stereo 16-bit needs a block size of
    // 4.
    auto frameMatches = [&] { return std::uint32_t(w.blockAlign) == w.channels * w.bits / 8u; };
    switch (tag) {
    case TagPcm:
        w.encoding = WaveEncoding::Pcm;
        if (w.bits != 8 && w.bits != 16 && w.bits != 24 && w.bits != 32) {
            reason = "PCM with " + std::to_string(w.bits) + " bits per sample";
            return false;
        }
        if (!frameMatches()) {
            reason = "block size does not match channels and bits per sample";
            return false;
        }
        return true;
    case TagFloat:
        w.encoding = WaveEncoding::Float;
        if (w.bits != 32 && w.bits != 64) {
            reason = "floating point with " + std::to_string(w.bits) + " bits per sample";
            return false;
        }
        if (!frameMatches()) {
            reason = "block size does not match channels and bits per sample";
            return false;
        }
        return true;
    case TagALaw:
    case TagMuLaw:
        w.encoding = tag == TagALaw ? WaveEncoding::ALaw : WaveEncoding::MuLaw;
        // One byte per channel per frame, so stereo needs a block size of 2.
        if (w.bits != 8 || w.blockAlign != w.channels) {
            reason = "companded samples must be 8 bits with one byte per channel";
            return false;
        }
        return true;
    case TagMsAdpcm: {
        w.encoding = WaveEncoding::MsAdpcm;
        if (w.channels > 2) {
            reason = "MS ADPCM with more than two channels";
            return false;
        }
        if (w.bits != 4) {
            reason = "MS ADPCM must have 4 bits per sample";
            return false;
        }
        // The extra fields are samples per block at 18 and the coefficient count at 20, which
        // takes at least 4 extension bytes.
        if (fmt.size < 22 || extension < 4) {
            reason = "the MS ADPCM fmt chunk lacks its extra fields";
            return false;
        }
        w.samplesPerBlock = le16(f + 18);
        w.coefficients = le16(f + 20);
        if (w.coefficients < 7 || w.coefficients > 256) {
            reason = "MS ADPCM coefficient count " + std::to_string(w.coefficients) +
                     " out of range (7 to 256)";
            return false;
        }
        // Each predictor pair is two 16-bit values, 4 bytes: 7 pairs need 28 table bytes, so the
        // extension must be at least 32 bytes and the chunk at least 50.
        const std::uint32_t tableBytes = 4u * w.coefficients;
        if (extension < 4 + tableBytes || fmt.size < 22 + tableBytes) {
            reason = "the MS ADPCM coefficient table runs past the fmt chunk";
            return false;
        }
        // Only the first seven pairs are compared, as signed 16-bit values; any further pairs may
        // hold anything.
        for (int i = 0; i < 14; ++i) {
            if (std::int16_t(le16(f + 22 + 2 * i)) != MsAdpcmPresets[i]) {
                reason = "the MS ADPCM coefficient table lacks the standard predictors";
                return false;
            }
        }
        // Each channel's block header takes 7 bytes.
        const std::uint32_t header = 7u * w.channels;
        if (w.blockAlign < header) {
            reason = "MS ADPCM block too small for its header";
            return false;
        }
        // Every remaining byte holds two 4-bit samples per channel, and the header adds two more:
        // a 256-byte mono block gives (256 - 7) * 8 / 4 + 2 = 500.
        const std::uint32_t most = (w.blockAlign - header) * 8u / (4u * w.channels) + 2;
        // A zero in the file means as many as the block holds.
        if (w.samplesPerBlock == 0)
            w.samplesPerBlock = most;
        if (w.samplesPerBlock < 2 || w.samplesPerBlock > most) {
            reason = "MS ADPCM samples per block do not fit the block size";
            return false;
        }
        return true;
    }
    case TagImaAdpcm: {
        w.encoding = WaveEncoding::ImaAdpcm;
        if (w.bits != 4) {
            reason = "IMA ADPCM must have 4 bits per sample";
            return false;
        }
        // Each channel's header is one 4-byte word, and the block must be a whole number of such
        // words.
        const std::uint32_t header = 4u * w.channels;
        if (w.blockAlign < header || w.blockAlign % header != 0) {
            reason = "IMA ADPCM block size is not a whole number of channel words";
            return false;
        }
        // Read only when the chunk and its extension both hold the field; otherwise it stays 0 and
        // falls back to the largest count below.
        if (fmt.size >= 20 && extension >= 2)
            w.samplesPerBlock = le16(f + 18);
        // The header carries one sample: a 256-byte mono block gives (256 - 4) * 8 / 4 + 1 = 505.
        const std::uint32_t most = (w.blockAlign - header) * 8u / (4u * w.channels) + 1;
        if (w.samplesPerBlock == 0)
            w.samplesPerBlock = most;
        if (w.samplesPerBlock > most) {
            reason = "IMA ADPCM samples per block do not fit the block size";
            return false;
        }
        return true;
    }
    // Also reached by an extensible file whose inner tag is unknown; the tag is shown as four
    // lowercase hex digits, so 0xab reads 0x00ab.
    default: {
        static const char hex[] = "0123456789abcdef";
        std::string code = "0x";
        for (int shift = 12; shift >= 0; shift -= 4)
            code += hex[(tag >> shift) & 0xF];
        reason = "unsupported sample encoding " + code;
        return false;
    }
    }
}

// Each block header is read by the decoder as an index into a table: one out of range would
// make it read past the table.
bool checkAdpcmBlocks(const WaveFormat &w, const std::uint8_t *data, std::uint64_t blocks,
                      std::string &reason) {
    // The caller makes sure blocks times blockAlign bytes lie inside the data chunk; for MS ADPCM
    // the first byte per channel is read, for IMA ADPCM byte 2 of each channel's 4-byte header
    // word.
    for (std::uint64_t b = 0; b < blocks; ++b) {
        // The offset is computed in 64 bits, so a large block count cannot wrap it.
        const std::uint8_t *block = data + b * w.blockAlign;
        for (unsigned c = 0; c < w.channels; ++c) {
            if (w.encoding == WaveEncoding::MsAdpcm && block[c] >= w.coefficients) {
                reason = "an MS ADPCM block names a predictor outside the coefficient table";
                return false;
            }
            if (w.encoding == WaveEncoding::ImaAdpcm && block[4 * c + 2] > 88) {
                reason = "an IMA ADPCM block header has a step index out of range";
                return false;
            }
        }
    }
    return true;
}

void putChunkHeader(std::vector<std::uint8_t> &out, const char (&id)[5], std::uint32_t size) {
    putId(out, id);
    putLe32(out, size);
}

// riffEnd and walkChunks bound the file, exactly one fmt and one data chunk are required,
// parseFormat judges the format, and a new RIFF WAVE holding just those two chunks is written out.
MusicCheck checkWave(const std::uint8_t *d, std::size_t size) {
    std::string reason;
    std::size_t end = 0;
    std::vector<Chunk> chunks;
    if (!riffEnd(size, d, end, reason) || !walkChunks(d, end, chunks, reason))
        return refuse(reason);

    const Chunk *fmt = nullptr;
    const Chunk *data = nullptr;
    for (const Chunk &chunk : chunks) {
        if (isId(chunk.id, "fmt ")) {
            if (fmt)
                return refuse("more than one fmt chunk");
            fmt = &chunk;
        } else if (isId(chunk.id, "data")) {
            if (data)
                return refuse("more than one data chunk");
            data = &chunk;
        }
        // Anything else (smpl, LIST, id3, fact, cue ...) stays out of the playable copy.
    }
    if (!fmt)
        return refuse("no fmt chunk");
    if (!data)
        return refuse("no data chunk");

    WaveFormat w;
    if (!parseFormat(*fmt, w, reason))
        return refuse(reason);

    // A partial block at the end is dropped: the decoders are unsure what to make of it.
    const std::uint64_t blocks = data->size / w.blockAlign;
    if (blocks == 0)
        return refuse("the data chunk holds no whole block of samples");
    // The partial block is cut off here: 1000 data bytes with a block size of 6 give 166 blocks
    // and keep 996 bytes.
    const std::uint64_t dataBytes = blocks * w.blockAlign;

    const bool adpcm = w.encoding == WaveEncoding::MsAdpcm || w.encoding == WaveEncoding::ImaAdpcm;
    if (adpcm) {
        if (!checkAdpcmBlocks(w, data->body, blocks, reason))
            return refuse(reason);
        // Counts two bytes per sample and channel once decoded, in 64 bits: 100 stereo blocks of
        // 505 samples come to 202000 bytes.
        if (blocks * w.samplesPerBlock * w.channels * 2 > MaxDecodedWaveBytes)
            return refuse("too long once decoded");
    }

    MusicCheck check;
    check.kind = MusicKind::Wave;
    check.encoding = w.encoding;
    // For ADPCM a block holds samplesPerBlock frames; otherwise each block is one frame, so 44100
    // blocks at 44100 Hz give 1 second.
    check.seconds = adpcm ? double(blocks * w.samplesPerBlock) / w.rate
                          : double(dataBytes / w.blockAlign) / w.rate;
    std::vector<std::uint8_t> &out = check.playable;

    // 64-bit float goes to the music stream narrowed to 32 bits: its 64-bit reader is unsafe.
    const bool narrow = w.encoding == WaveEncoding::Float && w.bits == 64;
    // Each 8-byte sample becomes 4 bytes.
    const std::uint64_t outData = narrow ? dataBytes / 2 : dataBytes;
    // ADPCM keeps its own fmt chunk, whose extra fields the decoder needs; the others get a
    // plain 16-byte one, so no decoder reads an extension.
    const std::uint32_t fmtSize = adpcm ? fmt->size : 16;
    // The RIFF size field covers the form type, both chunk headers, both bodies and their pad
    // bytes: a 16-byte fmt and 996 data bytes give 4 + 8 + 16 + 8 + 996 = 1032, so the whole file
    // is 1040 bytes and the reserve adds the 8 of the RIFF header.
    const std::uint64_t total = 4 + 8 + fmtSize + (fmtSize & 1) + 8 + outData + (outData & 1);
    out.reserve(std::size_t(total + 8));
    putId(out, "RIFF");
    putLe32(out, std::uint32_t(total));
    putId(out, "WAVE");
    putChunkHeader(out, "fmt ", fmtSize);
    if (adpcm) {
        // Copied unchanged, coefficient table and extension included.
        out.insert(out.end(), fmt->body, fmt->body + fmt->size);
    } else {
        // Narrowed stereo 64-bit float goes from a block size of 16 to 8.
        const std::uint16_t bits = narrow ? 32 : w.bits;
        const std::uint16_t blockAlign = narrow ? std::uint16_t(w.blockAlign / 2) : w.blockAlign;
        // An extensible file leaves here with its inner tag, so the copy never carries the
        // extensible layout.
        const std::uint16_t tag = w.encoding == WaveEncoding::Pcm     ? TagPcm
                                  : w.encoding == WaveEncoding::Float ? TagFloat
                                  : w.encoding == WaveEncoding::ALaw  ? TagALaw
                                                                      : TagMuLaw;
        putLe16(out, tag);
        putLe16(out, w.channels);
        putLe32(out, w.rate);
        // Byte rate is rate times block size: 44100 Hz with 4-byte frames gives 176400.
        putLe32(out, w.rate * blockAlign);
        putLe16(out, blockAlign);
        putLe16(out, bits);
    }
    // Only a copied ADPCM fmt body can have odd size; the pad keeps the data chunk on an even
    // offset.
    if (fmtSize & 1)
        out.push_back(0);
    putChunkHeader(out, "data", std::uint32_t(outData));
    if (narrow) {
        // Each sample is put together little-endian into 64 bits and its bit pattern moved into a
        // double with memcpy.
        for (std::uint64_t i = 0; i < dataBytes; i += 8) {
            double sample;
            std::uint64_t raw =
                std::uint64_t(le32(data->body + i)) | std::uint64_t(le32(data->body + i + 4)) << 32;
            std::memcpy(&sample, &raw, sizeof sample);
            // NaN is the only value not equal to itself and becomes 0; everything else is clamped
            // to the range -1 to 1 before narrowing, so 1.5 becomes 1.0f.
            float narrowed = sample != sample ? 0.0f : float(std::clamp(sample, -1.0, 1.0));
            std::uint32_t bitsOut;
            std::memcpy(&bitsOut, &narrowed, sizeof bitsOut);
            putLe32(out, bitsOut);
        }
    } else {
        // Only the whole blocks are copied, so the partial block stays out.
        out.insert(out.end(), data->body, data->body + dataBytes);
    }
    if (outData & 1)
        out.push_back(0);
    return check;
}

// ---- MIDI ------------------------------------------------------------------------------------

// The synthesizer plays at most this many tracks.
constexpr unsigned MaxTracks = 128;

// A variable-length quantity of at most four bytes, as the MIDI file format allows.
bool readVlq(const std::uint8_t *t, std::size_t n, std::size_t &pos, std::uint32_t &value,
             std::string &reason) {
    // Each byte adds 7 bits and a set high bit means more follow: 0x81 0x00 gives 128. Four bytes
    // give at most 28 bits, so value cannot overflow; pos has moved past every byte read, even on
    // failure.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= n) {
            reason = "an event runs past the end of its track";
            return false;
        }
        const std::uint8_t byte = t[pos++];
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    reason = "a variable-length number is longer than four bytes";
    return false;
}

// Meta events whose length the format fixes; the player reads them without looking.
int fixedMetaLength(std::uint8_t type) {
    // -1 means the type may have any length.
    switch (type) {
    case 0x20: // channel prefix
    case 0x21: // port
        return 1;
    case 0x2F: // end of track
        return 0;
    case 0x51: // tempo
        return 3;
    case 0x54: // SMPTE offset
        return 5;
    case 0x58: // time signature
        return 4;
    case 0x59: // key signature
        return 2;
    default:
        return -1;
    }
}

// Far more than any piece uses; the cap bounds the memory the walk may take.
constexpr std::size_t MaxTempoChanges = 65536;

struct TempoChange {
    // Counted in the ticks of the track the change came from, from its start.
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
};

// Walks every event of one track; Used becomes the track's length up to its end-of-track, and
// EndTick the tick of that end. Tempo changes are added to Tempos.
bool walkTrack(const std::uint8_t *t, std::size_t n, std::size_t &used, std::uint64_t &endTick,
               std::vector<TempoChange> &tempos, std::string &reason) {
    // running keeps the last channel status for running status; ticks is the event's absolute time
    // in the track.
    std::size_t pos = 0;
    std::uint8_t running = 0;
    std::uint64_t ticks = 0;
    for (;;) {
        if (pos >= n) {
            reason = "a track ends without an end-of-track event";
            return false;
        }
        std::uint32_t delta = 0;
        if (!readVlq(t, n, pos, delta, reason))
            return false;
        ticks += delta;
        // The limit is the largest signed 32-bit value, 2147483647 ticks.
        if (ticks > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
            reason = "a track lasts longer than the player can count";
            return false;
        }
        if (pos >= n) {
            reason = "an event runs past the end of its track";
            return false;
        }
        std::uint8_t status = t[pos];
        // A byte below 0x80 is a data byte: the event reuses the running status and pos is not
        // moved past it.
        if (status < 0x80) {
            if (!running) {
                reason = "running status without a channel message before it";
                return false;
            }
            status = running;
        } else {
            ++pos;
        }

        if (status < 0xF0) {
            running = status;
            // 0xC0 to 0xDF (program change and channel pressure) take one data byte; every other
            // channel message takes two.
            const std::size_t length = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (n - pos < length) {
                reason = "an event runs past the end of its track";
                return false;
            }
            for (std::size_t i = 0; i < length; ++i) {
                // Every data byte must have its high bit clear.
                if (t[pos + i] & 0x80) {
                    reason = "a channel message is cut short by a status byte";
                    return false;
                }
            }
            pos += length;
            continue;
        }

        // System exclusive and meta events end any running status.
        running = 0;
        if (status == 0xF7) {
            // Legal in the format, but the synthesizer stops the whole piece on it.
            reason = "escaped system exclusive messages are not supported by the synthesizer";
            return false;
        }
        if (status == 0xF0) {
            std::uint32_t length = 0;
            if (!readVlq(t, n, pos, length, reason))
                return false;
            if (length > n - pos) {
                reason = "a system exclusive message runs past the end of its track";
                return false;
            }
            pos += length;
            continue;
        }
        // What is left besides 0xFF here are the common and real-time system statuses.
        if (status != 0xFF) {
            reason = "a real-time or common system message has no place in a MIDI file";
            return false;
        }
        if (pos >= n) {
            reason = "an event runs past the end of its track";
            return false;
        }
        const std::uint8_t type = t[pos++];
        std::uint32_t length = 0;
        if (!readVlq(t, n, pos, length, reason))
            return false;
        if (length > n - pos) {
            reason = "a meta event runs past the end of its track";
            return false;
        }
        // Types of fixed length must match it exactly; any other type may have any length that
        // fits the track.
        const int fixed = fixedMetaLength(type);
        if (fixed >= 0 && length != std::uint32_t(fixed)) {
            reason = "a meta event has the wrong length for its type";
            return false;
        }
        if (type == 0x51) {
            // The length is already known to be 3: three big-endian bytes of microseconds per
            // quarter note, so 07 A1 20 gives 500000.
            const std::uint32_t micros = std::uint32_t(t[pos]) << 16 | t[pos + 1] << 8 | t[pos + 2];
            if (micros == 0) {
                reason = "a tempo of zero";
                return false;
            }
            if (tempos.size() == MaxTempoChanges) {
                reason = "too many tempo changes";
                return false;
            }
            tempos.push_back({ticks, micros});
        }
        pos += length;
        // used ends right after this event, so checkSmf leaves any bytes after the end-of-track
        // out of the copy.
        if (type == 0x2F) {
            used = pos;
            endTick = ticks;
            return true;
        }
    }
}

// How long the piece plays, to its last end-of-track, through every tempo change (a tempo
// change in any track applies to all, as in the player).
double midiSeconds(std::vector<TempoChange> tempos, std::uint64_t lastTick, unsigned division) {
    // A stable sort keeps equal-tick changes in the order the tracks were walked, so the later one
    // of them takes effect.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange &a, const TempoChange &b) { return a.tick < b.tick; });
    double micros = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = 500000; // 120 beats a minute until told otherwise
    for (const TempoChange &change : tempos) {
        // Changes at or after the last tick cannot change the length.
        if (change.tick >= lastTick)
            break;
        // Each stretch lasts its ticks times tempo over division: 960 ticks at 500000 with a
        // division of 480 give 1000000 microseconds, one second.
        micros += double(change.tick - tick) * tempo / division;
        tick = change.tick;
        tempo = change.microsPerQuarter;
    }
    micros += double(lastTick - tick) * tempo / division;
    return micros / 1e6;
}

// One track read again, event by event, once the walk has found it sound.
struct TrackCursor {
    const std::uint8_t *t = nullptr;
    // The track's length up to its end-of-track, the used value from walkTrack.
    std::size_t n = 0;
    std::size_t pos = 0;
    std::uint8_t running = 0;
    std::uint64_t tick = 0; // of the event at pos
};

// Reads the delta before the next event into tick; false at the end of the track.
bool nextDelta(TrackCursor &c) {
    // False when the track is used up or when the delta reaches its end with no event after it.
    std::uint32_t delta = 0;
    std::string ignored;
    if (c.pos >= c.n || !readVlq(c.t, c.n, c.pos, delta, ignored) || c.pos >= c.n)
        return false;
    c.tick += delta;
    return true;
}

// Steps over the event at pos. Sets sounding when the synthesizer acts on it (a channel
// message or a system exclusive one); false at the end-of-track or the end of the data.
bool stepEvent(TrackCursor &c, bool &sounding) {
    sounding = false;
    // Relies on walkTrack having already accepted the track; the returns only check that pos did
    // not pass n.
    std::uint8_t status = c.t[c.pos];
    if (status < 0x80) {
        status = c.running;
    } else {
        ++c.pos;
    }
    if (status >= 0x80 && status < 0xF0) {
        c.running = status;
        c.pos += (status & 0xE0) == 0xC0 ? 1 : 2;
        sounding = true;
        return c.pos <= c.n;
    }
    c.running = 0;
    std::uint32_t length = 0;
    std::string ignored;
    if (status == 0xF0) {
        sounding = true;
        if (!readVlq(c.t, c.n, c.pos, length, ignored))
            return false;
        c.pos += length;
        return c.pos <= c.n;
    }
    if (status != 0xFF || c.pos >= c.n)
        return false;
    const std::uint8_t type = c.t[c.pos++];
    if (!readVlq(c.t, c.n, c.pos, length, ignored))
        return false;
    c.pos += length;
    // The end-of-track returns false, so densityAllowed stops reading that track.
    return type != 0x2F && c.pos <= c.n;
}

// Goes through the events of every track in the order they play and counts them by tick and by
// second of play; refuses the piece where either count passes its bound.
bool densityAllowed(std::vector<TrackCursor> tracks, std::vector<TempoChange> tempos,
                    unsigned division, std::string &reason) {
    // Merges all tracks with a queue ordered by tick, then track index, so events come out in
    // nondecreasing tick order and the running tempo can be advanced forward only.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange &a, const TempoChange &b) { return a.tick < b.tick; });
    using Next = std::pair<std::uint64_t, std::size_t>; // tick, track
    std::priority_queue<Next, std::vector<Next>, std::greater<Next>> order;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (nextDelta(tracks[i]))
            order.push({tracks[i].tick, i});
    std::size_t tempoAt = 0;
    std::uint64_t tempoTick = 0;
    double tempoMicros = 0; // play time at tempoTick
    std::uint32_t tempo = 500000;
    // Neither starting value can match a real event, so the first counted event starts both counts
    // at 1.
    std::uint64_t lastTick = ~std::uint64_t(0);
    std::int64_t lastSecond = -1;
    std::uint32_t atTick = 0, inSecond = 0;
    while (!order.empty()) {
        const auto [tick, index] = order.top();
        order.pop();
        TrackCursor &track = tracks[index];
        bool sounding = false;
        const bool more = stepEvent(track, sounding);
        if (sounding) {
            // Folds in every tempo change at or before this tick; because ticks never go back,
            // tempoAt only moves forward.
            while (tempoAt < tempos.size() && tempos[tempoAt].tick <= tick) {
                tempoMicros += double(tempos[tempoAt].tick - tempoTick) * tempo / division;
                tempoTick = tempos[tempoAt].tick;
                tempo = tempos[tempoAt].microsPerQuarter;
                ++tempoAt;
            }
            // The whole second of play the event falls in: at 1440 ticks, a division of 480 and
            // 500000 microseconds per quarter it is 1.5 s, second 1.
            const auto second =
                std::int64_t((tempoMicros + double(tick - tempoTick) * tempo / division) / 1e6);
            // Each count grows while the tick or second repeats and restarts at 1 when it changes;
            // meta events are never counted.
            atTick = tick == lastTick ? atTick + 1 : 1;
            inSecond = second == lastSecond ? inSecond + 1 : 1;
            lastTick = tick;
            lastSecond = second;
            if (atTick > MaxEventsPerTick) {
                reason = "more than " + std::to_string(MaxEventsPerTick) + " events at one instant";
                return false;
            }
            if (inSecond > MaxEventsPerSecond) {
                reason =
                    "more than " + std::to_string(MaxEventsPerSecond) + " events in one second";
                return false;
            }
        }
        // The track goes back into the queue at the tick of its next event, if it has one.
        if (more && nextDelta(track))
            order.push({track.tick, index});
    }
    return true;
}

MusicCheck checkSmf(const std::uint8_t *d, std::size_t size) {
    // Fourteen bytes hold MThd, the header size, format, track count and division.
    if (size < 14 || !isId(d, "MThd"))
        return refuse("no MIDI header");
    const std::uint32_t headerSize = be32(d + 4);
    if (headerSize < 6)
        return refuse("the MIDI header is too short");
    // size is at least 14, so size - 8 cannot wrap.
    if (std::uint64_t(headerSize) > std::uint64_t(size - 8))
        return refuse("the MIDI header runs past the end of the file");
    const std::uint16_t format = be16(d + 8);
    const std::uint16_t tracks = be16(d + 10);
    const std::uint16_t division = be16(d + 12);
    if (format > 2)
        return refuse("unknown MIDI file format " + std::to_string(format));
    if (tracks == 0)
        return refuse("the MIDI file has no tracks");
    if (format == 0 && tracks != 1)
        return refuse("a format 0 MIDI file must have exactly one track");
    if (tracks > MaxTracks)
        return refuse("more tracks than the synthesizer plays");
    if (division == 0)
        return refuse("zero time division");
    // A set top bit marks SMPTE timing: the high byte is minus the frames per second, so 0xE7
    // reads as -25, and the low byte is ticks per frame. Well-formed or not, the file is refused,
    // with different reasons.
    if (division & 0x8000) {
        const int framesPerSecond = -std::int8_t(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        const bool known = framesPerSecond == 24 || framesPerSecond == 25 ||
                           framesPerSecond == 29 || framesPerSecond == 30;
        if (!known || ticksPerFrame == 0)
            return refuse("malformed SMPTE time division");
        return refuse("SMPTE time division is not supported by the synthesizer");
    }

    MusicCheck check;
    check.kind = MusicKind::Midi;
    std::vector<std::uint8_t> &out = check.playable;
    out.reserve(size); // the copy is never longer than the file
    // The synthesizer reads exactly six header bytes, whatever the header's declared size.
    putId(out, "MThd");
    putBe32(out, 6);
    // Format, track count and division are copied from the file unchanged.
    out.insert(out.end(), d + 8, d + 14);

    // Skips the whole declared header, so any header bytes past the sixth are passed over.
    std::size_t pos = 8 + std::size_t(headerSize);
    unsigned found = 0;
    std::string reason;
    std::vector<TempoChange> tempos;
    std::uint64_t lastTick = 0;
    std::vector<TrackCursor> cursors;
    // Only MTrk chunks count toward the header's track count.
    while (found < tracks) {
        // pos never passes size, since each chunk was checked to fit before pos moved past it.
        if (pos == size)
            return refuse("the file holds fewer tracks than its header claims");
        if (size - pos < 8)
            return refuse("stray bytes where a track should start (truncated track header)");
        const std::uint32_t chunkSize = be32(d + pos + 4);
        if (std::uint64_t(chunkSize) > std::uint64_t(size - pos - 8))
            return refuse("a track runs past the end of the file");
        const std::uint8_t *body = d + pos + 8;
        if (isId(d + pos, "MTrk")) {
            std::size_t used = 0;
            std::uint64_t endTick = 0;
            if (!walkTrack(body, chunkSize, used, endTick, tempos, reason))
                return refuse(reason);
            // The cursor starts at position 0, no running status and tick 0.
            cursors.push_back({body, used});
            putId(out, "MTrk");
            // The size is the used length, so bytes after the end-of-track are dropped.
            putBe32(out, std::uint32_t(used));
            out.insert(out.end(), body, body + used);
            lastTick = std::max(lastTick, endTick);
            ++found;
        }
        // Chunks of other kinds are skipped, as the format asks, and left out of the copy.
        pos += 8 + std::size_t(chunkSize);
    }
    // Whatever follows the announced tracks is never read by the player, so it is not judged.
    if (!densityAllowed(std::move(cursors), tempos, division, reason))
        return refuse(reason);
    check.seconds = midiSeconds(tempos, lastTick, division);
    return check;
}

// Requires exactly one data chunk and checks its body as a MIDI file; the playable copy is that
// bare MIDI file, and every other chunk is dropped.
MusicCheck checkRmid(const std::uint8_t *d, std::size_t size) {
    std::string reason;
    std::size_t end = 0;
    std::vector<Chunk> chunks;
    if (!riffEnd(size, d, end, reason) || !walkChunks(d, end, chunks, reason))
        return refuse(reason);
    const Chunk *data = nullptr;
    for (const Chunk &chunk : chunks) {
        if (isId(chunk.id, "data")) {
            if (data)
                return refuse("more than one data chunk in the RMID file");
            data = &chunk;
        }
    }
    if (!data)
        return refuse("the RMID file has no data chunk");
    return checkSmf(data->body, data->size);
}

} // namespace

MusicCheck checkMusicFile(const std::uint8_t *data, std::size_t size) {
    // Refusals made here, before any format parser runs, carry their own fault category.
    auto refused = [](MusicFault fault, const char *reason) {
        MusicCheck check = refuse(reason);
        check.fault = fault;
        return check;
    };
    // A file that announces itself as music and is still refused is a damaged one.
    auto judged = [](MusicCheck check) {
        if (check.kind == MusicKind::Refused)
            check.fault = MusicFault::Damaged;
        return check;
    };
    if (!data || size == 0)
        return refused(MusicFault::Empty, "the file is empty");
    if (std::uint64_t(size) > MaxMusicFileBytes)
        return refused(MusicFault::TooLarge, "the file is too large");
    // RIFF needs its id, size and form type, 12 bytes, before the form type at offset 8 can be
    // read.
    if (size >= 12 && isId(data, "RIFF")) {
        if (isId(data + 8, "WAVE"))
            return judged(checkWave(data, size));
        if (isId(data + 8, "RMID"))
            return judged(checkRmid(data, size));
        return refused(MusicFault::NotMusic, "a RIFF file that holds neither WAVE audio nor MIDI");
    }
    if (size >= 4 && isId(data, "MThd"))
        return judged(checkSmf(data, size));
    return refused(MusicFault::NotMusic, "neither a WAVE nor a MIDI file");
}
