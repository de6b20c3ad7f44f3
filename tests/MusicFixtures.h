#pragma once

// Small music files built byte by byte, for the file check and player tests.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

namespace music {

inline QByteArray le16(std::uint32_t v) {
    char b[2];
    qToLittleEndian(std::uint16_t(v), b);
    return QByteArray(b, 2);
}

inline QByteArray le32(std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

inline QByteArray be16(std::uint32_t v) {
    char b[2];
    qToBigEndian(std::uint16_t(v), b);
    return QByteArray(b, 2);
}

inline QByteArray be32(std::uint32_t v) {
    char b[4];
    qToBigEndian(v, b);
    return QByteArray(b, 4);
}

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A RIFF chunk with the size it really has (or the one given) and its pad byte.
inline QByteArray chunk(const char *id, const QByteArray &body, qint64 declared = -1) {
    QByteArray out = QByteArray(id, 4) + le32(std::uint32_t(declared < 0 ? body.size() : declared));
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

inline QByteArray riff(const char *form, const QByteArray &chunks, qint64 declared = -1) {
    return "RIFF" + le32(std::uint32_t(declared < 0 ? 4 + chunks.size() : declared)) +
           QByteArray(form, 4) + chunks;
}

// The 16 bytes every fmt chunk starts with; the byte rate follows from the rest.
inline QByteArray fmtBody(int tag, int channels, std::uint32_t rate, int blockAlign, int bits) {
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) +
           le16(bits);
}

inline QByteArray pcmFmt(int channels = 1, std::uint32_t rate = 22050, int bits = 16) {
    return fmtBody(1, channels, rate, channels * bits / 8, bits);
}

// A quiet-to-loud sine, so a decoded file is never silent.
inline QByteArray sine16(int frames, int channels = 1, double hz = 440, int rate = 22050) {
    QByteArray out;
    for (int i = 0; i < frames; ++i) {
        const double v = std::sin(2 * std::numbers::pi * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            out += le16(std::uint16_t(std::int16_t(std::lround(12000 * v))));
    }
    return out;
}

inline QByteArray pcmWave(int frames = 200) {
    return riff("WAVE", chunk("fmt ", pcmFmt()) + chunk("data", sine16(frames)));
}

// MS ADPCM, mono, 256-byte blocks with the seven standard predictor pairs.
inline QByteArray msAdpcmFmt(int channels = 1, int blockAlign = 256, int samplesPerBlock = -1,
                             int coefficients = 7) {
    if (samplesPerBlock < 0)
        samplesPerBlock = (blockAlign - 7 * channels) * 2 / channels + 2;
    QByteArray body = fmtBody(2, channels, 8000, blockAlign, 4);
    body += le16(4 + 4 * coefficients) + le16(samplesPerBlock) + le16(coefficients);
    const int presets[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
    for (int i = 0; i < 2 * coefficients; ++i)
        body += le16(std::uint16_t(std::int16_t(i < 14 ? presets[i] : 0)));
    return body;
}

// One MS ADPCM block: header (predictor, delta, two samples per channel), then nibbles.
inline QByteArray msAdpcmBlock(int predictor = 0, int channels = 1, int blockAlign = 256) {
    QByteArray block;
    for (int c = 0; c < channels; ++c)
        block += char(predictor);
    for (int c = 0; c < channels; ++c)
        block += le16(64);
    for (int c = 0; c < channels; ++c)
        block += le16(1000);
    for (int c = 0; c < channels; ++c)
        block += le16(0);
    while (block.size() < blockAlign)
        block += char(0x71 + block.size() % 5);
    return block;
}

inline QByteArray msAdpcmWave(const QByteArray &data = msAdpcmBlock() + msAdpcmBlock()) {
    return riff("WAVE", chunk("fmt ", msAdpcmFmt()) + chunk("data", data));
}

inline QByteArray imaFmt(int channels = 1, int blockAlign = 256, int bits = 4,
                         int samplesPerBlock = -1) {
    if (samplesPerBlock < 0)
        samplesPerBlock = (blockAlign - 4 * channels) * 2 / channels + 1;
    return fmtBody(0x11, channels, 8000, blockAlign, bits) + le16(2) + le16(samplesPerBlock);
}

inline QByteArray imaBlock(int stepIndex = 20, int blockAlign = 256) {
    QByteArray block = le16(0) + char(stepIndex) + char(0);
    while (block.size() < blockAlign)
        block += char(0x37 + block.size() % 7);
    return block;
}

inline QByteArray imaWave(const QByteArray &data = imaBlock() + imaBlock()) {
    return riff("WAVE", chunk("fmt ", imaFmt()) + chunk("data", data));
}

// ---- MIDI ------------------------------------------------------------------------------------

inline QByteArray vlq(std::uint32_t value) {
    QByteArray out(1, char(value & 0x7F));
    while (value >>= 7)
        out.prepend(char(0x80 | (value & 0x7F)));
    return out;
}

inline QByteArray endOfTrack(std::uint32_t delta = 0) {
    return vlq(delta) + bytes({0xFF, 0x2F, 0x00});
}

// A track chunk around the given events (which must carry their own end-of-track).
inline QByteArray mtrk(const QByteArray &events, qint64 declared = -1) {
    return "MTrk" + be32(std::uint32_t(declared < 0 ? events.size() : declared)) + events;
}

inline QByteArray mthd(int format, int tracks, int division, int length = 6) {
    QByteArray body = be16(format) + be16(tracks) + be16(division);
    body += QByteArray(length > 6 ? length - 6 : 0, '\0');
    return "MThd" + be32(length) + body.left(length);
}

// A note of Ticks length on channel 0, then the end of the track.
inline QByteArray noteEvents(int key = 60, int ticks = 96) {
    return vlq(0) + bytes({0xC0, 0}) + vlq(0) + bytes({0x90, key, 100}) + vlq(ticks) +
           bytes({0x80, key, 0}) + endOfTrack();
}

inline QByteArray smf(const QByteArray &events = noteEvents(), int division = 96) {
    return mthd(0, 1, division) + mtrk(events);
}

// Events in bursts: `perBurst` note-ons (running status after the first), a burst every `gap`
// ticks, `bursts` times, then the end of the track. At 96 ticks a half second, gap 1 gives 192
// bursts a second.
inline QByteArray noteBursts(int perBurst, int bursts, int gap = 1) {
    QByteArray events = vlq(0) + bytes({0xC0, 0});
    for (int b = 0; b < bursts; ++b) {
        for (int i = 0; i < perBurst; ++i) {
            events += vlq(i == 0 && b > 0 ? std::uint32_t(gap) : 0);
            if (i == 0)
                events += char(0x90);
            events += bytes({30 + i % 60, 1 + i % 100});
        }
    }
    return events + endOfTrack(96);
}

// A temporary folder that the test's pieces are written into, each under a name of its own.
class PieceFolder {
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // The new file's path, or an empty one when it could not be written whole.
    QString write(const QByteArray &bytes) {
        const QString path = m_dir.filePath(QStringLiteral("piece%1").arg(m_files++));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace music
