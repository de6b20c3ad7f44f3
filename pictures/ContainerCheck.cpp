#include "ContainerCheck.h"

#include <QIODevice>
#include <QtEndian>

#include <cstdint>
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

} // namespace

QString checkPngFile(QIODevice &device) {
    Rewind rewind{device};
    device.seek(0);
    const std::int64_t size = device.size();
    char signature[8];
    if (!readExactly(device, signature, 8) ||
        QByteArray(signature, 8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return QStringLiteral("it is not a PNG file");
    std::int64_t pos = 8, width = 0, height = 0, idatBytes = 0;
    int channels = 0, depth = 0;
    bool first = true;
    for (;;) {
        uchar chunk[8];
        if (!readExactly(device, reinterpret_cast<char *>(chunk), 8))
            return cutShort;
        const std::int64_t length = qFromBigEndian<quint32>(chunk);
        const QByteArray type(reinterpret_cast<const char *>(chunk + 4), 4);
        if (length > 0x7FFFFFFF)
            return QStringLiteral("a chunk declares an impossible length");
        if (pos + 12 + length > size)
            return cutShort;
        if (first) {
            if (type != "IHDR" || length != 13)
                return QStringLiteral("it does not start with its header");
            uchar header[13];
            if (!readExactly(device, reinterpret_cast<char *>(header), 13))
                return cutShort;
            width = qFromBigEndian<quint32>(header);
            height = qFromBigEndian<quint32>(header + 4);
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
            first = false;
        } else if (type == "IEND") {
            break;
        } else if (type == "IDAT") {
            idatBytes += length;
        }
        pos += 12 + length;
        if (!device.seek(pos))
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
bool skipSubBlocks(QIODevice &device, std::int64_t *total) {
    for (;;) {
        char length;
        if (!device.getChar(&length))
            return false;
        const int count = static_cast<uchar>(length);
        if (count == 0)
            return true;
        if (device.pos() + count > device.size() || !device.seek(device.pos() + count))
            return false;
        if (total)
            *total += count;
    }
}

} // namespace

QString checkGifFile(QIODevice &device) {
    Rewind rewind{device};
    device.seek(0);
    uchar header[13];
    if (!readExactly(device, reinterpret_cast<char *>(header), 13))
        return cutShort;
    if (QByteArray(reinterpret_cast<const char *>(header), 6) != "GIF87a" &&
        QByteArray(reinterpret_cast<const char *>(header), 6) != "GIF89a")
        return QStringLiteral("it is not a GIF file");
    if (header[10] & 0x80) {
        const int tableBytes = 3 << ((header[10] & 7) + 1);
        if (device.pos() + tableBytes > device.size() || !device.seek(device.pos() + tableBytes))
            return cutShort;
    }
    // Only the first frame is shown: it must be whole.
    for (;;) {
        char introducer;
        if (!device.getChar(&introducer))
            return cutShort;
        switch (static_cast<uchar>(introducer)) {
        case 0x21: {
            char label;
            if (!device.getChar(&label) || !skipSubBlocks(device, nullptr))
                return cutShort;
            break;
        }
        case 0x2C: {
            uchar descriptor[9];
            if (!readExactly(device, reinterpret_cast<char *>(descriptor), 9))
                return cutShort;
            const std::int64_t width = qFromLittleEndian<quint16>(descriptor + 4);
            const std::int64_t height = qFromLittleEndian<quint16>(descriptor + 6);
            if (descriptor[8] & 0x80) {
                const int tableBytes = 3 << ((descriptor[8] & 7) + 1);
                if (device.pos() + tableBytes > device.size() ||
                    !device.seek(device.pos() + tableBytes))
                    return cutShort;
            }
            char codeSize;
            if (!device.getChar(&codeSize))
                return cutShort;
            if (codeSize < 1 || codeSize > 11)
                return QStringLiteral("its first frame has an impossible code size");
            std::int64_t dataBytes = 0;
            if (!skipSubBlocks(device, &dataBytes))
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
    std::int64_t offsetsAt = -1, countsAt = -1, pieces = 0;
    int offsetsType = 0, countsType = 0;
    for (std::int64_t i = 0; i < entries; ++i) {
        const uchar *entry = p + 12 * i;
        const std::int64_t tag = get16(entry);
        if (tag == 0x111 || tag == 0x144) {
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
