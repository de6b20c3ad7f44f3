#include "ContainerCheck.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const QString cutShort = QStringLiteral("the file is cut short");

// Restores the device to its start whatever path a check leaves by.
struct Rewind {
    QIODevice &device;
    ~Rewind() { device.seek(0); }
};

bool readExactly(QIODevice &device, char *into, qint64 count) {
    return device.read(into, count) == count;
}

// Reads a device forward through a buffer of its own. A seek empties QIODevice's buffer, so a
// check that sought past each of millions of tiny blocks was slower than the reader it guards;
// here a skip within the buffer costs nothing, and only a skip past a whole buffer seeks.
class ForwardReader {
public:
    explicit ForwardReader(QIODevice &device) : m_device(device), m_size(device.size()) {
        m_device.seek(0);
    }

    std::int64_t pos() const { return m_pos; }
    std::int64_t size() const { return m_size; }

    bool read(uchar *into, std::int64_t count) {
        while (count > 0) {
            if (m_at == m_filled && !fill())
                return false;
            const std::int64_t n = std::min<std::int64_t>(count, m_filled - m_at);
            std::memcpy(into, m_buffer.data() + m_at, std::size_t(n));
            m_at += n;
            m_pos += n;
            into += n;
            count -= n;
        }
        return true;
    }
    bool getByte(uchar &byte) {
        if (m_at == m_filled)
            return read(&byte, 1);
        byte = m_buffer[std::size_t(m_at++)];
        ++m_pos;
        return true;
    }

    // Moves count bytes on; false when the file ends first.
    bool skip(std::int64_t count) {
        if (count < 0 || count > m_size - m_pos)
            return false;
        const std::int64_t buffered = m_filled - m_at;
        if (count <= buffered) {
            m_at += count;
            m_pos += count;
            return true;
        }
        m_pos += count;
        m_at = m_filled = 0;
        return m_device.seek(m_pos);
    }

private:
    bool fill() {
        const qint64 got =
            m_device.read(reinterpret_cast<char *>(m_buffer.data()), qint64(m_buffer.size()));
        if (got <= 0)
            return false;
        m_at = 0;
        m_filled = got;
        return true;
    }

    QIODevice &m_device;
    std::int64_t m_size;
    std::int64_t m_pos = 0;
    std::array<uchar, 64 * 1024> m_buffer;
    std::int64_t m_at = 0, m_filled = 0;
};

// What a file may hold besides its picture's own data: metadata, colour profiles, thumbnails.
constexpr std::int64_t containerSlack = 16 << 20;

QString largerThanItsPicture() {
    return QStringLiteral("the file is far larger than the picture it declares");
}

} // namespace

QString checkPngFile(QIODevice &device) {
    Rewind rewind{device};
    ForwardReader in(device);
    const std::int64_t size = in.size();
    uchar signature[8];
    if (!in.read(signature, 8) || std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0)
        return QStringLiteral("it is not a PNG file");
    std::int64_t width = 0, height = 0, idatBytes = 0;
    int channels = 0, depth = 0;
    bool first = true;
    for (;;) {
        uchar chunk[8];
        if (!in.read(chunk, 8))
            return cutShort;
        const std::int64_t length = qFromBigEndian<quint32>(chunk);
        const QByteArrayView type(reinterpret_cast<const char *>(chunk + 4), 4);
        if (length > 0x7FFFFFFF)
            return QStringLiteral("a chunk declares an impossible length");
        if (in.pos() + length + 4 > size)
            return cutShort;
        if (first) {
            if (type != "IHDR" || length != 13)
                return QStringLiteral("it does not start with its header");
            uchar header[13];
            if (!in.read(header, 13))
                return cutShort;
            // Clamped so that the sums below cannot overflow; the size guard refuses such a
            // picture later anyway.
            width = std::min<std::int64_t>(qFromBigEndian<quint32>(header), 1 << 24);
            height = std::min<std::int64_t>(qFromBigEndian<quint32>(header + 4), 1 << 24);
            depth = header[8];
            switch (header[9]) {
            case 0:
                channels = 1;
                break;
            case 2:
                channels = 3;
                break;
            case 3:
                channels = 1;
                break;
            case 4:
                channels = 2;
                break;
            case 6:
                channels = 4;
                break;
            default:
                return QStringLiteral("its colour type is unknown");
            }
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
                return QStringLiteral("its bit depth is impossible");
            if (width == 0 || height == 0)
                return QStringLiteral("it declares an empty picture");
            // Deflate never grows data by more than a few bytes a block: twice the raw rows
            // (interlacing adds a little) and the slack hold any PNG of this picture.
            const std::int64_t raw = (1 + (width * channels * depth + 7) / 8) * height;
            if (size > raw * 2 + containerSlack)
                return largerThanItsPicture();
            if (!in.skip(4))
                return cutShort;
            first = false;
            continue;
        }
        if (type == "IEND")
            break;
        if (type == "IDAT")
            idatBytes += length;
        if (!in.skip(length + 4))
            return cutShort;
    }
    if (idatBytes == 0)
        return QStringLiteral("it holds no image data");
    // Deflate packs at most 1032 bytes into one, so a picture needs at least this much data.
    const std::int64_t rowBytes = 1 + (width * channels * depth + 7) / 8;
    if (idatBytes * 1032 + 65536 < rowBytes * height)
        return QStringLiteral("its compressed data is far too short for its declared size");
    return QString();
}

namespace {

// Skips a chain of GIF data sub-blocks, counting their bytes; false when the file ends first.
bool skipSubBlocks(ForwardReader &in, std::int64_t *total) {
    for (;;) {
        uchar count;
        if (!in.getByte(count))
            return false;
        if (count == 0)
            return true;
        if (!in.skip(count))
            return false;
        if (total)
            *total += count;
    }
}

// An animation holds many frames, and only the first is shown; this many frames of the
// screen's size at worst-case compression (12-bit codes, a pixel each) fit in the file.
constexpr std::int64_t gifFramesAllowed = 64;

} // namespace

QString checkGifFile(QIODevice &device) {
    Rewind rewind{device};
    ForwardReader in(device);
    uchar header[13];
    if (!in.read(header, 13))
        return cutShort;
    if (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)
        return QStringLiteral("it is not a GIF file");
    const std::int64_t screenPixels = std::int64_t(qFromLittleEndian<quint16>(header + 6)) *
                                      qFromLittleEndian<quint16>(header + 8);
    if (in.size() > screenPixels * 2 * gifFramesAllowed + containerSlack)
        return largerThanItsPicture();
    if (header[10] & 0x80) {
        const int tableBytes = 3 << ((header[10] & 7) + 1);
        if (!in.skip(tableBytes))
            return cutShort;
    }
    // Only the first frame is shown: it must be whole, and what comes before it is metadata.
    for (;;) {
        if (in.pos() > containerSlack)
            return QStringLiteral("its first frame comes after too many other blocks");
        uchar introducer;
        if (!in.getByte(introducer))
            return cutShort;
        switch (introducer) {
        case 0x21: {
            uchar label;
            if (!in.getByte(label) || !skipSubBlocks(in, nullptr))
                return cutShort;
            break;
        }
        case 0x2C: {
            uchar descriptor[9];
            if (!in.read(descriptor, 9))
                return cutShort;
            const std::int64_t width = qFromLittleEndian<quint16>(descriptor + 4);
            const std::int64_t height = qFromLittleEndian<quint16>(descriptor + 6);
            if (descriptor[8] & 0x80) {
                const int tableBytes = 3 << ((descriptor[8] & 7) + 1);
                if (!in.skip(tableBytes))
                    return cutShort;
            }
            uchar codeSize;
            if (!in.getByte(codeSize))
                return cutShort;
            if (codeSize < 1 || codeSize > 11)
                return QStringLiteral("its first frame has an impossible code size");
            std::int64_t dataBytes = 0;
            if (!skipSubBlocks(in, &dataBytes))
                return cutShort;
            // Each code takes at least two bits and stands for at most 4096 pixels.
            if (width * height > (dataBytes * 4 + 1) * 4096)
                return QStringLiteral("its first frame's data is far too short for its size");
            return QString();
        }
        case 0x3B:
            return QStringLiteral("it holds no picture");
        default:
            return QStringLiteral("its blocks are malformed");
        }
    }
}

QString checkWebpFile(QIODevice &device) {
    Rewind rewind{device};
    device.seek(0);
    uchar header[20];
    if (!readExactly(device, reinterpret_cast<char *>(header), 20))
        return cutShort;
    if (QByteArray(reinterpret_cast<const char *>(header), 4) != "RIFF" ||
        QByteArray(reinterpret_cast<const char *>(header) + 8, 4) != "WEBP")
        return QStringLiteral("it is not a WebP file");
    const std::int64_t riffSize = qFromLittleEndian<quint32>(header + 4);
    if (riffSize < 12 || 8 + riffSize > device.size())
        return cutShort;
    const std::int64_t firstChunk = qFromLittleEndian<quint32>(header + 16);
    if (20 + firstChunk > 8 + riffSize)
        return cutShort;
    // The declared size, from the first chunk: the extended header's canvas, or the frame of a
    // lossless or a lossy picture.
    uchar payload[10];
    if (firstChunk < 10 || !readExactly(device, reinterpret_cast<char *>(payload), 10))
        return cutShort;
    const QByteArrayView kind(reinterpret_cast<const char *>(header) + 12, 4);
    std::int64_t width = 0, height = 0;
    if (kind == "VP8X") {
        width = 1 + (payload[4] | payload[5] << 8 | payload[6] << 16);
        height = 1 + (payload[7] | payload[8] << 8 | payload[9] << 16);
    } else if (kind == "VP8L") {
        if (payload[0] != 0x2F)
            return QStringLiteral("its lossless picture has no signature");
        const quint32 bits = qFromLittleEndian<quint32>(payload + 1);
        width = 1 + (bits & 0x3FFF);
        height = 1 + ((bits >> 14) & 0x3FFF);
    } else if (kind == "VP8 ") {
        if (payload[3] != 0x9D || payload[4] != 0x01 || payload[5] != 0x2A)
            return QStringLiteral("its lossy picture has no start code");
        width = qFromLittleEndian<quint16>(payload + 6) & 0x3FFF;
        height = qFromLittleEndian<quint16>(payload + 8) & 0x3FFF;
    } else {
        return QStringLiteral("its first chunk is no picture");
    }
    // Lossless data stays under four bytes a pixel; an animation of many frames gets eight.
    if (device.size() > width * height * 8 * 16 + containerSlack)
        return largerThanItsPicture();
    return QString();
}

QString checkTiffFile(QIODevice &device) {
    Rewind rewind{device};
    device.seek(0);
    const std::int64_t size = device.size();
    uchar header[8];
    if (!readExactly(device, reinterpret_cast<char *>(header), 8))
        return cutShort;
    bool big;
    if (header[0] == 'I' && header[1] == 'I')
        big = false;
    else if (header[0] == 'M' && header[1] == 'M')
        big = true;
    else
        return QStringLiteral("it is not a TIFF file");
    auto get16 = [big](const uchar *p) -> std::int64_t {
        return big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    };
    auto get32 = [big](const uchar *p) -> std::int64_t {
        return big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    };
    if (get16(header + 2) != 42)
        return QStringLiteral("it is not a classic TIFF file");
    const std::int64_t ifd = get32(header + 4);
    if (ifd < 8 || ifd + 2 > size || !device.seek(ifd))
        return cutShort;
    uchar countBytes[2];
    if (!readExactly(device, reinterpret_cast<char *>(countBytes), 2))
        return cutShort;
    const std::int64_t entries = get16(countBytes);
    if (ifd + 2 + entries * 12 > size)
        return cutShort;
    const QByteArray table = device.read(entries * 12);
    const auto *p = reinterpret_cast<const uchar *>(table.constData());
    // The first picture's strips (or tiles) must lie inside the file.
    std::int64_t offsetsAt = -1, countsAt = -1, pieces = 0, width = 0, height = 0;
    int offsetsType = 0, countsType = 0;
    for (std::int64_t i = 0; i < entries; ++i) {
        const uchar *entry = p + 12 * i;
        const std::int64_t tag = get16(entry);
        if (tag == 0x100 || tag == 0x101) {
            const std::int64_t value = get16(entry + 2) == 3 ? get16(entry + 8) : get32(entry + 8);
            // Clamped so that the sums below cannot overflow.
            (tag == 0x100 ? width : height) = std::min<std::int64_t>(value, 1 << 24);
        } else if (tag == 0x111 || tag == 0x144) {
            offsetsType = int(get16(entry + 2));
            pieces = get32(entry + 4);
            offsetsAt = 12 * i + 8;
        } else if (tag == 0x117 || tag == 0x145) {
            countsType = int(get16(entry + 2));
            countsAt = 12 * i + 8;
        }
    }
    if (offsetsAt < 0 || countsAt < 0 || pieces < 1)
        return QStringLiteral("its picture has no data");
    // Sixteen bytes a pixel hold four channels of 32 bits, twice over for pages after the first.
    if (size > width * height * 16 * 2 + containerSlack)
        return largerThanItsPicture();
    // Every strip or tile has its offset and its count, and a picture has no more pieces than
    // pixels.
    if (pieces > std::max<std::int64_t>(width * height, 1))
        return QStringLiteral("its picture's data table is malformed");
    if ((offsetsType != 3 && offsetsType != 4) || (countsType != 3 && countsType != 4))
        return QStringLiteral("its picture's data table is malformed");
    auto values = [&](std::int64_t at, int type, std::vector<std::int64_t> &out) {
        const int unit = type == 3 ? 2 : 4;
        QByteArray bytes;
        if (pieces * unit <= 4) {
            bytes = table.mid(int(at), 4);
        } else {
            const std::int64_t where = get32(p + at);
            if (where + pieces * unit > size || !device.seek(where))
                return false;
            bytes = device.read(pieces * unit);
        }
        const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
        for (std::int64_t i = 0; i < pieces; ++i)
            out.push_back(unit == 2 ? get16(b + 2 * i) : get32(b + 4 * i));
        return true;
    };
    std::vector<std::int64_t> offsets, counts;
    if (!values(offsetsAt, offsetsType, offsets) || !values(countsAt, countsType, counts))
        return cutShort;
    for (std::int64_t i = 0; i < pieces; ++i)
        if (offsets[std::size_t(i)] + counts[std::size_t(i)] > size)
            return cutShort;
    return QString();
}

QString checkContainer(const QByteArray &format, QIODevice &device) {
    if (format == "png")
        return checkPngFile(device);
    if (format == "gif")
        return checkGifFile(device);
    if (format == "webp")
        return checkWebpFile(device);
    if (format == "tiff" || format == "tif")
        return checkTiffFile(device);
    return QStringLiteral("this kind of picture cannot be made into a puzzle");
}
