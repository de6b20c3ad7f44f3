// Pictures made byte by byte for the loader's tests and bench: good files of every kind the
// game opens, and the forged, cut-short and corrupt ones it must refuse.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace forge {

inline QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

// A picture whose four corner quarters are red, green, blue and white (top-left, top-right,
// bottom-left, bottom-right): any turn or mirror shows.
inline QImage quarters(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            image.setPixel(x, y,
                           !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                                   : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255)));
        }
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot write a test picture: %s", qPrintable(writer.errorString()));
    return bytes;
}

// How libjpeg writes a test JPEG.
struct JpegRecipe {
    int width = 64;
    int height = 48;
    J_COLOR_SPACE colourSpace = JCS_YCbCr; // JCS_CMYK or JCS_YCCK write four inks
    bool progressive = false;
    bool arithmetic = false;
    int quality = 95;
    int jfifMajor = 1, jfifMinor = 1;
    std::vector<jpeg_scan_info> scans; // a scan script of our own, when not empty
    // The colour of a pixel: RGB for three components, CMYK as stored for four.
    std::function<void(int x, int y, unsigned char *out)> pixel;
};

inline QByteArray writeJpeg(const JpegRecipe &recipe) {
    const bool inks = recipe.colourSpace == JCS_CMYK || recipe.colourSpace == JCS_YCCK;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(recipe.width);
    info.image_height = JDIMENSION(recipe.height);
    info.input_components = inks ? 4 : 3;
    info.in_color_space = inks ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    if (inks)
        jpeg_set_colorspace(&info, recipe.colourSpace);
    jpeg_set_quality(&info, recipe.quality, TRUE);
    info.JFIF_major_version = UINT8(recipe.jfifMajor);
    info.JFIF_minor_version = UINT8(recipe.jfifMinor);
    info.arith_code = recipe.arithmetic ? TRUE : FALSE;
    if (recipe.progressive)
        jpeg_simple_progression(&info);
    if (!recipe.scans.empty()) {
        info.scan_info = recipe.scans.data();
        info.num_scans = int(recipe.scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(recipe.width) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < recipe.width; ++x) {
            unsigned char *out = row.data() + std::size_t(x) * info.input_components;
            if (recipe.pixel) {
                recipe.pixel(x, y, out);
            } else {
                out[0] = static_cast<unsigned char>(x * 255 / recipe.width);
                out[1] = static_cast<unsigned char>(y * 255 / recipe.height);
                out[2] = 128;
                if (inks)
                    out[3] = 200;
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), int(size));
    std::free(buffer);
    return bytes;
}

// A JPEG in RGB written from a QImage.
inline QByteArray jpegOf(const QImage &image, bool progressive = false) {
    JpegRecipe recipe;
    recipe.width = image.width();
    recipe.height = image.height();
    recipe.progressive = progressive;
    recipe.pixel = [&image](int x, int y, unsigned char *out) {
        const QRgb c = image.pixel(x, y);
        out[0] = static_cast<unsigned char>(qRed(c));
        out[1] = static_cast<unsigned char>(qGreen(c));
        out[2] = static_cast<unsigned char>(qBlue(c));
    };
    return writeJpeg(recipe);
}

// Where the marker with this code first stands, or -1. Markers are found by walking the
// segments, so bytes inside a segment are never taken for one.
inline int markerAt(const QByteArray &jpeg, int code, int from = 2) {
    int at = from;
    while (at + 3 < jpeg.size()) {
        if (uchar(jpeg[at]) != 0xFF)
            return -1;
        const int here = uchar(jpeg[at + 1]);
        if (here == code)
            return at;
        if (here == 0xDA || here == 0xD9)
            return -1;
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return -1;
}

// The byte just after the first scan's entropy data (the next marker).
inline int firstScanEnd(const QByteArray &jpeg) {
    const int sos = markerAt(jpeg, 0xDA);
    int at = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
    for (; at + 1 < jpeg.size(); ++at)
        if (uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0 &&
            (uchar(jpeg[at + 1]) < 0xD0 || uchar(jpeg[at + 1]) > 0xD7))
            return at;
    return int(jpeg.size());
}

// A JPEG whose frame header declares another size than its data holds.
inline QByteArray withDeclaredSize(QByteArray jpeg, int width, int height) {
    for (int code : {0xC0, 0xC1, 0xC2, 0xC9, 0xCA}) {
        const int at = markerAt(jpeg, code);
        if (at < 0)
            continue;
        jpeg[at + 5] = char(height >> 8);
        jpeg[at + 6] = char(height & 0xFF);
        jpeg[at + 7] = char(width >> 8);
        jpeg[at + 8] = char(width & 0xFF);
        return jpeg;
    }
    qFatal("no frame header in the test JPEG");
}

// An APP1 EXIF segment holding only the orientation tag.
inline QByteArray exifSegment(int orientation, bool bigEndian) {
    QByteArray tiff;
    auto put16 = [&tiff, bigEndian](quint16 v) {
        char b[2];
        if (bigEndian)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        tiff.append(b, 2);
    };
    auto put32 = [&tiff, bigEndian](quint32 v) {
        char b[4];
        if (bigEndian)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        tiff.append(b, 4);
    };
    tiff.append(bigEndian ? "MM" : "II");
    put16(42);
    put32(8);
    put16(2); // two entries: a resolution unit, then the orientation
    put16(0x0128);
    put16(3);
    put32(1);
    put16(2);
    put16(0);
    put16(0x0112);
    put16(3);
    put32(1);
    put16(quint16(orientation));
    put16(0);
    put32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    return segment + payload;
}

inline QByteArray withExif(const QByteArray &jpeg, int orientation, bool bigEndian = false) {
    return jpeg.left(2) + exifSegment(orientation, bigEndian) + jpeg.mid(2);
}

// A progressive script with a scan for each coefficient of each component and each bit of
// successive approximation: scans x 1 + components x 63 x 6 in all.
inline std::vector<jpeg_scan_info> manyScans(int perComponent = 63) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k <= perComponent; ++k) {
            scans.push_back({1, {c, 0, 0, 0}, k, k, 0, 5});
            for (int bit = 5; bit > 0; --bit)
                scans.push_back({1, {c, 0, 0, 0}, k, k, bit, bit - 1});
        }
    return scans;
}

// ---- bitmaps ----

struct BmpRecipe {
    int headerSize = 40; // 12, 40, 108, 124
    int width = 8;
    int height = 6; // negative: top-down
    int bits = 24;
    int compression = 0;
    int colours = 0;            // palette entries written (0: none)
    std::vector<quint32> masks; // bit-field masks, written after a 40-byte header
    int offset = -1;            // the pixel offset; -1: right after the palette
    QByteArray pixels;          // the pixel data as stored
};

inline QByteArray writeBmp(const BmpRecipe &recipe) {
    QByteArray info(std::max(recipe.headerSize, 124), '\0');
    auto put32 = [&info](int at, quint32 v) { qToLittleEndian(v, info.data() + at); };
    auto put16 = [&info](int at, quint16 v) { qToLittleEndian(v, info.data() + at); };
    put32(0, quint32(recipe.headerSize));
    if (recipe.headerSize == 12) {
        put16(4, quint16(recipe.width));
        put16(6, quint16(recipe.height));
        put16(8, 1);
        put16(10, quint16(recipe.bits));
    } else {
        put32(4, quint32(recipe.width));
        put32(8, quint32(recipe.height));
        put16(12, 1);
        put16(14, quint16(recipe.bits));
        put32(16, quint32(recipe.compression));
        put32(20, quint32(recipe.pixels.size()));
        put32(32, quint32(recipe.colours));
        if (recipe.headerSize >= 108) {
            for (std::size_t i = 0; i < recipe.masks.size() && i < 4; ++i)
                put32(40 + 4 * int(i), recipe.masks[i]);
            put32(56, 0x73524742); // 'sRGB'
        }
    }
    info.truncate(recipe.headerSize);
    QByteArray extra;
    if (recipe.headerSize == 40)
        for (quint32 mask : recipe.masks) {
            char b[4];
            qToLittleEndian(mask, b);
            extra.append(b, 4);
        }
    for (int i = 0; i < recipe.colours; ++i) {
        const char entry[4] = {char(i * 7), char(i * 3), char(255 - i), 0};
        extra.append(entry, recipe.headerSize == 12 ? 3 : 4);
    }
    const int dataAt = 14 + recipe.headerSize + int(extra.size());
    QByteArray file("BM", 2);
    char b[4];
    qToLittleEndian(quint32(dataAt + recipe.pixels.size()), b);
    file.append(b, 4);
    file.append(QByteArray(4, '\0'));
    qToLittleEndian(quint32(recipe.offset < 0 ? dataAt : recipe.offset), b);
    file.append(b, 4);
    return file + info + extra + recipe.pixels;
}

// Rows of 24-bit pixels as a bitmap stores them (bottom-up unless topDown), padded to 4 bytes.
inline QByteArray bmpRows24(const QImage &image, bool topDown) {
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    QByteArray data(stride * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        const int stored = topDown ? y : image.height() - 1 - y;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            char *p = data.data() + stored * stride + x * 3;
            p[0] = char(qBlue(c));
            p[1] = char(qGreen(c));
            p[2] = char(qRed(c));
        }
    }
    return data;
}

// ---- GIF ----

// A GIF of one frame, written with literal codes only (a clear code before the table would
// need wider codes), in a palette of 256 greys.
inline QByteArray writeGif(int width, int height, const std::function<int(int, int)> &grey,
                           int screenWidth = -1, int screenHeight = -1) {
    QByteArray out("GIF89a");
    auto put16 = [&out](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    put16(screenWidth < 0 ? width : screenWidth);
    put16(screenHeight < 0 ? height : screenHeight);
    out.append(char(0xF7)); // global table of 256 entries
    out.append('\0');
    out.append('\0');
    for (int i = 0; i < 256; ++i)
        out.append(QByteArray(3, char(i)));
    out.append(char(0x2C));
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    out.append('\0');
    out.append(char(8)); // minimum code size
    QByteArray codes;
    quint32 bitBuffer = 0;
    int bitCount = 0;
    auto putCode = [&](int code) {
        bitBuffer |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            codes.append(char(bitBuffer & 0xFF));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    int sinceClear = 0;
    putCode(256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (sinceClear == 254) {
                putCode(256);
                sinceClear = 0;
            }
            putCode(grey(x, y));
            ++sinceClear;
        }
    putCode(257);
    if (bitCount > 0)
        codes.append(char(bitBuffer & 0xFF));
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    return out;
}

// ---- PNG ----

inline quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG whose header declares another size, its checksum made right again.
inline QByteArray pngWithDeclaredSize(QByteArray png, quint32 width, quint32 height) {
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

} // namespace forge
