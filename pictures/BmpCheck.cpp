/*
 * Decides whether a BMP file is complete and consistent before a decoder reads it. checkBmpFile
 * reads the file header, the largest info header and a mask block in one read. It then checks the
 * signature, header kind, size, bit count against compression, colour masks, palette extent and
 * pixel offset. Uncompressed data is checked by comparing the bytes left after the offset with
 * rows times stride. Run-length data is walked by checkRunLength through ByteReader. From the
 * first seek onward, the device is left at its start on every return.
 */
#include "BmpCheck.h"

#include "PictureLimits.h"

#include <QIODevice>
#include <QtEndian>

#include <limits>
#include <vector>

namespace {

// The pixel offset sits at byte 10 of this header, and the info header's own size is at byte 14.
constexpr int fileHeaderSize = 14;
// Compression codes as stored at byte 30 of the file, that is byte 16 of a non-core info header.
constexpr int rgb = 0, rle8 = 1, rle4 = 2, bitFields = 3;

// Reads a run-length stream byte by byte through a buffer.
class ByteReader {
public:
    // m_at and m_end both start at 0, so the first get fills the buffer.
    explicit ByteReader(QIODevice &device) : m_device(device), m_buffer(64 * 1024) {}
    bool get(int &value) {
        if (m_at == m_end) {
            const qint64 got = m_device.read(m_buffer.data(), qint64(m_buffer.size()));
            if (got <= 0)
                return false;
            m_at = 0;
            m_end = int(got);
        }
        // Casting through unsigned char makes bytes above 127 come out as 128..255, never
        // negative.
        value = static_cast<unsigned char>(m_buffer[std::size_t(m_at++)]);
        return true;
    }
    bool skip(int count) {
        int ignored;
        for (int i = 0; i < count; ++i)
            if (!get(ignored))
                return false;
        return true;
    }

private:
    QIODevice &m_device;
    std::vector<char> m_buffer;
    int m_at = 0;
    int m_end = 0;
};

// Walks a run-length stream: every run and every jump must stay inside the picture, and the
// stream must end (or fill the picture) before the file does.
QString checkRunLength(QIODevice &device, int width, int height, bool fourBits) {
    ByteReader in(device);
    std::int64_t x = 0, y = 0;
    const QString outside = QStringLiteral("its run-length data writes outside the picture");
    const QString cut = QStringLiteral("its run-length data is cut short");
    for (;;) {
        int count, code;
        if (!in.get(count))
            // A stream may stop without its end code once the picture is full.
            return y >= height || (y == height - 1 && x == width) ? QString() : cut;
        if (!in.get(code))
            return cut;
        // A positive count is an encoded run of count pixels; the colour byte in code needs no
        // check.
        if (count > 0) {
            // A run must fit on its row: with x = 8 and width 10, a count of 3 reaches 11 and is
            // refused.
            if (y >= height || x + count > width)
                return outside;
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            // Allows y to reach height, so an end-of-line after the last row passes; a further one
            // fails.
            if (++y > height)
                return outside;
            break;
        case 1: // end of picture
            return QString();
        case 2: { // jump
            int dx, dy;
            if (!in.get(dx) || !in.get(dy))
                return cut;
            // dx and dy are unsigned bytes, so a jump only moves right or down.
            x += dx;
            y += dy;
            if (x > width || y > height)
                return outside;
            break;
        }
        default: { // literal pixels, padded to a whole number of 16-bit words
            if (y >= height || x + code > width)
                return outside;
            // Four-bit pixels pack two to a byte: code 5 needs 3 bytes, padded to 4. Eight-bit
            // code 3 needs 3 bytes, also padded to 4.
            int bytes = fourBits ? (code + 1) / 2 : code;
            bytes += bytes & 1;
            if (!in.skip(bytes))
                return cut;
            x += code;
            break;
        }
        }
    }
}

} // namespace

BmpCheck checkBmpFile(QIODevice &device) {
    BmpCheck result;
    // The returned result keeps any fields set before the fault, such as width, height and
    // tooLarge.
    auto fail = [&result](const QString &fault) {
        result.fault = fault;
        return result;
    };
    device.seek(0);
    const std::int64_t size = device.size();
    // 150 bytes is the file header, a 124-byte header and three 4-byte masks. A shorter file
    // yields a shorter array, which the size checks below catch.
    const QByteArray head = device.read(fileHeaderSize + 124 + 12);
    device.seek(0);
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    if (head.size() < 2 || p[0] != 'B' || p[1] != 'M')
        return fail(QStringLiteral("it is not a Windows bitmap"));
    if (head.size() < fileHeaderSize + 4)
        return fail(QStringLiteral("the file is cut short in its headers"));
    const quint32 offset = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    // The OS/2 core header, Windows' own, OS/2's second one, and Windows' V4 and V5.
    if (headerSize != 12 && headerSize != 40 && headerSize != 64 && headerSize != 108 &&
        headerSize != 124)
        return fail(QStringLiteral("its header is of an unknown kind (%1 bytes)").arg(headerSize));
    // Both the file size and the bytes actually read must cover the declared header.
    if (fileHeaderSize + std::int64_t(headerSize) > size ||
        head.size() < fileHeaderSize + int(headerSize))
        return fail(QStringLiteral("the file is cut short in its headers"));

    std::int64_t width, height;
    int planes, bits;
    quint32 compression = rgb, coloursUsed = 0;
    if (headerSize == 12) {
        // Qt reads these two as signed 16-bit numbers.
        width = qFromLittleEndian<qint16>(p + 18);
        height = qFromLittleEndian<qint16>(p + 20);
        planes = qFromLittleEndian<quint16>(p + 22);
        bits = qFromLittleEndian<quint16>(p + 24);
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
            return fail(QStringLiteral("%1 bits a pixel is impossible here").arg(bits));
    } else {
        width = qFromLittleEndian<qint32>(p + 18);
        height = qFromLittleEndian<qint32>(p + 22);
        planes = qFromLittleEndian<quint16>(p + 26);
        bits = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
        // Colours used is read from byte 32 of the info header; 0 means the default for the bit
        // count.
        coloursUsed = qFromLittleEndian<quint32>(p + 46);
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return fail(QStringLiteral("%1 bits a pixel is impossible").arg(bits));
    }
    if (planes != 1)
        return fail(QStringLiteral("it declares %1 planes").arg(planes));
    // Any compression value other than 0 to 3 fails here, as does run-length at the wrong depth.
    const bool kindFits = compression == rgb || (compression == rle8 && bits == 8) ||
                          (compression == rle4 && bits == 4) ||
                          (compression == bitFields && (bits == 16 || bits == 32) &&
                           headerSize != 64); // OS/2 gives 3 another meaning
    if (!kindFits)
        return fail(QStringLiteral("compression %1 with %2 bits a pixel is not supported")
                        .arg(compression)
                        .arg(bits));
    // height is 64-bit, but negating the smallest 32-bit value would not fit the int stored in
    // result.height.
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return fail(
            QStringLiteral("it declares an impossible size (%1 x %2)").arg(width).arg(height));
    // A negative height means the rows are stored from the top down.
    result.topDown = height < 0;
    result.width = int(width);
    result.height = int(result.topDown ? -height : height);
    if (result.topDown && (compression == rle8 || compression == rle4))
        return fail(QStringLiteral("a run-length bitmap cannot run top down"));
    // tooLarge marks this fault apart from structural ones.
    if (!pictureSizeAllowed(result.width, result.height)) {
        result.tooLarge = true;
        return fail(QStringLiteral("it is too large"));
    }

    // What follows the header: the three masks of a Windows bitmap with bit fields, then the
    // palette.
    std::int64_t headersEnd = fileHeaderSize + std::int64_t(headerSize);
    // A 40-byte header with bit fields is followed by three 4-byte masks; the 108- and 124-byte
    // headers hold them inside.
    if (headerSize == 40 && compression == bitFields)
        headersEnd += 12;
    if (compression == bitFields) {
        // In both layouts the masks begin at byte 54, right after the first 40 bytes of the info
        // header.
        const int masksAt = fileHeaderSize + 40;
        if (head.size() < masksAt + 12 || headersEnd > size)
            return fail(QStringLiteral("the file is cut short in its colour masks"));
        for (int i = 0; i < 3; ++i)
            if (qFromLittleEndian<quint32>(p + masksAt + 4 * i) == 0)
                return fail(QStringLiteral("one of its colour masks is empty"));
    }
    if (bits <= 8) {
        // With 4 bits and colours used 0, the palette has 16 entries: 48 bytes under a 12-byte
        // header, otherwise 64.
        const std::int64_t colours = coloursUsed != 0 ? coloursUsed : (1 << bits);
        if (colours > 256)
            return fail(QStringLiteral("its palette declares %1 colours").arg(colours));
        headersEnd += colours * (headerSize == 12 ? 3 : 4);
    } // deeper pictures may carry a palette for display hints; Qt reads none, nor do we

    if (headersEnd > size)
        return fail(QStringLiteral("the file is cut short in its palette"));
    if (offset < headersEnd)
        return fail(QStringLiteral("its pixel data would start inside its headers"));
    if (offset > size)
        return fail(QStringLiteral("its pixel data would start past the end of the file"));

    if (compression == rgb || compression == bitFields) {
        // Rows are padded to 4 bytes: a width of 3 at 24 bits gives 72 bits, rounded up to 96,
        // which is 12 bytes.
        const std::int64_t stride = (width * bits + 31) / 32 * 4;
        if (size - std::int64_t(offset) < stride * result.height)
            return fail(QStringLiteral("the file is cut short: its pixels are missing"));
        return result;
    }
    // The run-length stream is read from the pixel offset until an end code, a full picture or the
    // end of the file.
    device.seek(offset);
    const QString runs = checkRunLength(device, result.width, result.height, compression == rle4);
    device.seek(0);
    if (!runs.isEmpty())
        return fail(runs);
    return result;
}
