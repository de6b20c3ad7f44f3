#include "JpegDecoder.h"

#include "PictureLimits.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRgb>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

int big16(const unsigned char *p) {
    return (p[0] << 8) | p[1];
}

bool isFrameMarker(int code) {
    // SOF0-SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool isRestartMarker(int code) {
    return code >= 0xD0 && code <= 0xD7;
}

// Reads the frame header into the layout; false names a fault in layout.fault.
bool readFrame(JpegLayout &layout, int code, const unsigned char *p, std::int64_t length) {
    if (++layout.frames > 1) {
        layout.fault = QStringLiteral("it holds more than one frame header");
        return false;
    }
    if (length < 6) {
        layout.fault = QStringLiteral("its frame header is too short");
        return false;
    }
    layout.arithmetic = code >= 0xC9;
    layout.progressive = code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
    layout.height = big16(p + 1);
    layout.width = big16(p + 3);
    const int count = p[5];
    if (count < 1 || length < 6 + 3 * std::int64_t(count)) {
        layout.fault = QStringLiteral("its frame header is malformed");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const unsigned char *c = p + 6 + 3 * i;
        JpegLayout::Component component;
        component.id = c[0];
        component.h = c[1] >> 4;
        component.v = c[1] & 15;
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4) {
            layout.fault = QStringLiteral("its frame header has impossible sampling factors");
            return false;
        }
        layout.components.push_back(component);
    }
    return true;
}

bool readScanHeader(JpegLayout &layout, const unsigned char *p, std::int64_t length,
                    JpegLayout::Scan &scan) {
    if (layout.frames == 0) {
        layout.fault = QStringLiteral("its image data comes before its frame header");
        return false;
    }
    const int count = length > 0 ? p[0] : 0;
    if (count < 1 || count > 4 || length < 4 + 2 * std::int64_t(count)) {
        layout.fault = QStringLiteral("a scan header is malformed");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int id = p[1 + 2 * i];
        const auto found =
            std::find_if(layout.components.begin(), layout.components.end(),
                         [id](const JpegLayout::Component &c) { return c.id == id; });
        if (found == layout.components.end()) {
            layout.fault = QStringLiteral("a scan names a component the frame does not have");
            return false;
        }
        scan.components.push_back(int(found - layout.components.begin()));
    }
    const unsigned char *tail = p + 1 + 2 * count;
    scan.ss = tail[0];
    scan.se = tail[1];
    scan.ah = tail[2] >> 4;
    scan.al = tail[2] & 15;
    if (scan.ss > 63 || scan.se > 63 || scan.ss > scan.se) {
        layout.fault = QStringLiteral("a scan header is malformed");
        return false;
    }
    return true;
}

std::uint32_t tiff32(const unsigned char *p, bool bigEndian) {
    return bigEndian ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                        std::uint32_t(p[2]) << 8 | p[3])
                     : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[1]) << 8 | p[0]);
}

int tiff16(const unsigned char *p, bool bigEndian) {
    return bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
}

} // namespace

int exifOrientation(const unsigned char *payload, std::int64_t size) {
    if (size < 6 + 8 || std::memcmp(payload, "Exif\0\0", 6) != 0)
        return 0;
    const unsigned char *tiff = payload + 6;
    const std::int64_t tiffSize = size - 6;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return 0;
    if (tiff16(tiff + 2, bigEndian) != 42)
        return 0;
    const std::int64_t ifd = tiff32(tiff + 4, bigEndian);
    if (ifd < 8 || ifd + 2 > tiffSize)
        return 0;
    const int entries = tiff16(tiff + ifd, bigEndian);
    for (int i = 0; i < entries; ++i) {
        const std::int64_t at = ifd + 2 + 12 * std::int64_t(i);
        if (at + 12 > tiffSize)
            return 0;
        const unsigned char *entry = tiff + at;
        if (tiff16(entry, bigEndian) != 0x0112)
            continue;
        // One SHORT, stored in the first two bytes of the value field.
        if (tiff16(entry + 2, bigEndian) != 3 || tiff32(entry + 4, bigEndian) < 1)
            return 0;
        const int value = tiff16(entry + 8, bigEndian);
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

JpegLayout scanJpegLayout(const unsigned char *data, std::int64_t size) {
    JpegLayout layout;
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) {
        layout.fault = QStringLiteral("it does not start like a JPEG file");
        return layout;
    }
    bool exifSeen = false;
    std::int64_t pos = 2;
    for (;;) {
        // Like libjpeg, skip stray bytes up to the next marker, and the fill bytes before it.
        while (pos < size && data[pos] != 0xFF)
            ++pos;
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return layout; // no end marker
        const int code = data[pos++];
        if (code == 0 || code == 0x01 || isRestartMarker(code))
            continue; // stuffed zero or a marker without a segment
        if (code == 0xD9) {
            layout.endMarker = true;
            return layout;
        }
        if (code == 0xD8) {
            layout.fault = QStringLiteral("it holds a second start marker");
            return layout;
        }
        if (pos + 2 > size) {
            layout.cutInSegment = true;
            return layout;
        }
        const std::int64_t length = big16(data + pos);
        if (length < 2) {
            layout.fault = QStringLiteral("a marker segment has an impossible length");
            return layout;
        }
        if (pos + length > size) {
            layout.cutInSegment = true;
            return layout;
        }
        const unsigned char *payload = data + pos + 2;
        const std::int64_t payloadSize = length - 2;
        pos += length;

        if (isFrameMarker(code)) {
            if (!readFrame(layout, code, payload, payloadSize))
                return layout;
        } else if (code == 0xE1 && !exifSeen && payloadSize >= 6 &&
                   std::memcmp(payload, "Exif\0\0", 6) == 0) {
            exifSeen = true;
            const int orientation = exifOrientation(payload, payloadSize);
            if (orientation != 0)
                layout.orientation = orientation;
        } else if (code == 0xDA) {
            JpegLayout::Scan scan;
            if (!readScanHeader(layout, payload, payloadSize, scan))
                return layout;
            // The entropy-coded data runs to the first marker that is neither a stuffed zero
            // nor a restart marker.
            const std::int64_t start = pos;
            for (;;) {
                const void *hit = std::memchr(data + pos, 0xFF, std::size_t(size - pos));
                if (!hit) {
                    pos = size;
                    break;
                }
                std::int64_t at = static_cast<const unsigned char *>(hit) - data;
                std::int64_t next = at + 1;
                while (next < size && data[next] == 0xFF)
                    ++next;
                if (next >= size) {
                    pos = size;
                    break;
                }
                if (data[next] == 0 || isRestartMarker(data[next])) {
                    pos = next + 1;
                    continue;
                }
                pos = at;
                break;
            }
            scan.dataBytes = pos - start;
            layout.scans.push_back(std::move(scan));
            if (pos >= size) {
                layout.cutInData = true;
                return layout;
            }
            if (int(layout.scans.size()) > maxJpegScans) {
                layout.tooManyScans = true;
                return layout;
            }
        }
    }
}

std::int64_t JpegLayout::blocks(int c) const {
    int hMax = 1, vMax = 1;
    for (const Component &each : components) {
        hMax = std::max(hMax, each.h);
        vMax = std::max(vMax, each.v);
    }
    const std::int64_t w = (std::int64_t(width) * components[c].h + hMax - 1) / hMax;
    const std::int64_t h = (std::int64_t(height) * components[c].v + vMax - 1) / vMax;
    return ((w + 7) / 8) * ((h + 7) / 8);
}

std::int64_t JpegLayout::scanWork() const {
    std::int64_t work = 0;
    for (const Scan &scan : scans)
        for (int c : scan.components)
            work += blocks(c) * 64;
    return work;
}

std::int64_t JpegLayout::entropyBytes() const {
    std::int64_t bytes = 0;
    for (const Scan &scan : scans)
        bytes += scan.dataBytes;
    return bytes;
}

std::int64_t JpegLayout::decodeWork() const {
    return scanWork() +
           entropyBytes() * (arithmetic ? jpegArithmeticByteWork : jpegHuffmanByteWork);
}

bool JpegLayout::wholeImageBuffer() const {
    return progressive || (!scans.empty() && scans.front().components.size() < components.size());
}

std::int64_t JpegLayout::coefficientBytes() const {
    if (!wholeImageBuffer())
        return 0;
    // libjpeg rounds each component's rows and columns of blocks up to its sampling factors.
    std::int64_t bytes = 0;
    for (std::size_t c = 0; c < components.size(); ++c) {
        int hMax = 1, vMax = 1;
        for (const Component &each : components) {
            hMax = std::max(hMax, each.h);
            vMax = std::max(vMax, each.v);
        }
        const std::int64_t w = (std::int64_t(width) * components[c].h + hMax - 1) / hMax;
        const std::int64_t h = (std::int64_t(height) * components[c].v + vMax - 1) / vMax;
        const std::int64_t across =
            ((w + 7) / 8 + components[c].h - 1) / components[c].h * components[c].h;
        const std::int64_t down =
            ((h + 7) / 8 + components[c].v - 1) / components[c].v * components[c].v;
        bytes += across * down * 64 * std::int64_t(sizeof(JCOEF));
    }
    return bytes;
}

bool JpegLayout::complete() const {
    if (!progressive)
        return everyComponentCovered();
    std::vector<std::array<bool, 64>> done(components.size());
    for (auto &each : done)
        each.fill(false);
    for (const Scan &scan : scans)
        if (scan.al == 0)
            for (int c : scan.components)
                for (int k = scan.ss; k <= scan.se; ++k)
                    done[c][k] = true;
    for (const auto &each : done)
        if (std::find(each.begin(), each.end(), false) != each.end())
            return false;
    return true;
}

bool JpegLayout::everyComponentCovered() const {
    std::vector<bool> covered(components.size(), false);
    for (const Scan &scan : scans)
        if (scan.ss == 0 && scan.ah == 0)
            for (int c : scan.components)
                covered[c] = true;
    return std::find(covered.begin(), covered.end(), false) == covered.end();
}

// ---- libjpeg-turbo --------------------------------------------------------------------------
//
// libjpeg reports errors by calling a function that must not return, so we leave it with
// longjmp. Everything between setjmp and the jump is plain C data in one struct: no object with
// a destructor lives in those frames, and the pixel buffer is asked of the caller through a
// callback that returns before decoding goes on.

namespace {

enum JpegFailure {
    JpegOk = 0,
    JpegLibraryError,
    JpegCorruptData,
    JpegTooManyScans,
    JpegTooMuchWork,
    JpegNoMemory,
    JpegRanOut,
};

struct JpegJob;
using JpegAllocate = unsigned char *(*)(JpegJob *job, int width, int height, int *stride);

struct JpegJob {
    jpeg_error_mgr errors;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    int failure;
    char message[JMSG_LENGTH_MAX];

    const unsigned char *data;
    std::size_t size;
    bool ranOut; // libjpeg asked for bytes past the end of the file
    int lastScan;
    std::int64_t work;
    std::int64_t workLimit;
    std::int64_t byteWork;     // what each entropy-coded byte read costs
    std::int64_t bytesCharged; // bytes of the file already counted in work
    long memoryLimit;
    int orientation;
    int scaleDenom;
    JpegAllocate allocate;
    QImage *image;
    unsigned char *strip;
};

constexpr int stripRows = 16;

extern "C" {

static void jpegFail(j_common_ptr info, int failure) {
    auto *job = reinterpret_cast<JpegJob *>(info->err);
    if (failure == JpegLibraryError || failure == JpegCorruptData)
        info->err->format_message(info, job->message);
    job->failure = failure;
    std::longjmp(job->jump, 1);
}

static void jpegErrorExit(j_common_ptr info) {
    jpegFail(info, JpegLibraryError);
}

// Warnings are judged by what they mean, not by when they come: libjpeg-turbo decodes ahead of
// the rows it hands out, so a file missing only its end marker warns before its last rows are
// read, with every pixel intact. Only data that ran out or is corrupt refuses the file.
static void jpegEmitMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace messages
    switch (info->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA: // stray bytes between markers
    case JWRN_JFIF_MAJOR:      // a JFIF version we do not know; the pixels are ordinary
    case JWRN_ADOBE_XFORM:     // an unknown Adobe transform code; libjpeg picks the usual one
    case JWRN_JPEG_EOF:        // our own source decides what a missing end means
    case JWRN_BOGUS_ICC:       // the colour profile, which we do not use
        return;
    default:
        jpegFail(info, JpegCorruptData);
    }
}

static void jpegOutputMessage(j_common_ptr) {}

static void jpegInitSource(j_decompress_ptr) {}

// Past the end of the file: note it, and give libjpeg an end marker so that it stops.
static boolean jpegFillInput(j_decompress_ptr info) {
    static const JOCTET endMarker[2] = {0xFF, JPEG_EOI};
    auto *job = reinterpret_cast<JpegJob *>(info->err);
    job->ranOut = true;
    info->src->next_input_byte = endMarker;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

static void jpegSkipInput(j_decompress_ptr info, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr *source = info->src;
    while (std::size_t(count) > source->bytes_in_buffer) {
        count -= long(source->bytes_in_buffer);
        jpegFillInput(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= std::size_t(count);
}

static void jpegTermSource(j_decompress_ptr) {}

// Counts each scan's work as it starts, and the bytes read as they are read, so that a file
// whose markers lie about its scans is still stopped once its cost is spent.
static void jpegProgressMonitor(j_common_ptr common) {
    auto *info = reinterpret_cast<j_decompress_ptr>(common);
    auto *job = reinterpret_cast<JpegJob *>(common->err);
    const std::int64_t read = job->ranOut ? std::int64_t(job->size)
                                          : std::int64_t(job->size - info->src->bytes_in_buffer);
    if (read > job->bytesCharged) {
        job->work += (read - job->bytesCharged) * job->byteWork;
        job->bytesCharged = read;
    }
    if (info->input_scan_number != job->lastScan) {
        job->lastScan = info->input_scan_number;
        if (job->lastScan > maxJpegScans)
            jpegFail(common, JpegTooManyScans);
        for (int i = 0; i < info->comps_in_scan; ++i)
            job->work += std::int64_t(info->cur_comp_info[i]->width_in_blocks) *
                         info->cur_comp_info[i]->height_in_blocks * 64;
    }
    if (job->work > job->workLimit)
        jpegFail(common, JpegTooMuchWork);
}

static unsigned div255(unsigned v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// CMYK as libjpeg gives it, four bytes a pixel, into RGB32 in place. Adobe's files store the
// inks inverted (255 = no ink), so red is then simply C * K / 255.
static void cmykToRgb(unsigned char *pixels, int count, bool adobe) {
    for (int i = 0; i < count; ++i) {
        unsigned char *p = pixels + 4 * i;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!adobe) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const QRgb rgb = qRgb(int(div255(c * k)), int(div255(m * k)), int(div255(y * k)));
        std::memcpy(p, &rgb, 4);
    }
}

// Writes a strip of decoded rows (first row y0) into the turned picture.
static void placeStrip(const unsigned char *strip, int rows, int y0, int width, int height,
                       int orientation, unsigned char *bits, std::ptrdiff_t stridePixels) {
    const std::ptrdiff_t w = width, h = height, s = stridePixels;
    std::ptrdiff_t base = 0, ax = 1, ay = s;
    switch (orientation) {
    case 2:
        base = w - 1, ax = -1, ay = s;
        break;
    case 3:
        base = (h - 1) * s + w - 1, ax = -1, ay = -s;
        break;
    case 4:
        base = (h - 1) * s, ax = 1, ay = -s;
        break;
    case 5:
        base = 0, ax = s, ay = 1;
        break;
    case 6:
        base = h - 1, ax = s, ay = -1;
        break;
    case 7:
        base = (w - 1) * s + h - 1, ax = -s, ay = -1;
        break;
    case 8:
        base = (w - 1) * s, ax = -s, ay = 1;
        break;
    default:
        break;
    }
    auto *out = reinterpret_cast<std::uint32_t *>(bits);
    const auto *in = reinterpret_cast<const std::uint32_t *>(strip);
    if (orientation <= 4) {
        for (int r = 0; r < rows; ++r) {
            std::uint32_t *row = out + base + (y0 + r) * ay;
            const std::uint32_t *src = in + std::ptrdiff_t(r) * w;
            for (std::ptrdiff_t x = 0; x < w; ++x)
                row[x * ax] = src[x];
        }
    } else {
        // Column by column, so each picture row gets a run of neighbouring pixels.
        for (std::ptrdiff_t x = 0; x < w; ++x) {
            std::uint32_t *column = out + base + x * ax + y0 * ay;
            for (int r = 0; r < rows; ++r)
                column[r * ay] = in[std::ptrdiff_t(r) * w + x];
        }
    }
}

static int runLibjpeg(JpegJob *job) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = jpegErrorExit;
    job->errors.emit_message = jpegEmitMessage;
    job->errors.output_message = jpegOutputMessage;
    job->failure = JpegOk;
    job->message[0] = '\0';
    job->strip = nullptr;
    job->progress.progress_monitor = jpegProgressMonitor;

    if (setjmp(job->jump)) {
        std::free(job->strip);
        job->strip = nullptr;
        jpeg_destroy_decompress(&info);
        return job->failure;
    }
    jpeg_create_decompress(&info);
    // Caps what libjpeg's own whole-image buffers may take; it refuses rather than exceed it.
    info.mem->max_memory_to_use = job->memoryLimit;
    info.progress = &job->progress;
    job->source.next_input_byte = job->data;
    job->source.bytes_in_buffer = job->size;
    job->source.init_source = jpegInitSource;
    job->source.fill_input_buffer = jpegFillInput;
    job->source.skip_input_data = jpegSkipInput;
    job->source.resync_to_restart = jpeg_resync_to_restart;
    job->source.term_source = jpegTermSource;
    info.src = &job->source;
    jpeg_read_header(&info, TRUE);

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else {
        // Written straight in the byte order of QImage::Format_RGB32, so the picture is never
        // converted afterwards. Grey pictures expand to the same layout.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        info.out_color_space = JCS_EXT_BGRX;
#else
        info.out_color_space = JCS_EXT_XRGB;
#endif
    }
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(job->scaleDenom);
    jpeg_start_decompress(&info);

    const int width = int(info.output_width), height = int(info.output_height);
    const bool turned = job->orientation >= 5;
    int stride = 0;
    unsigned char *bits =
        job->allocate(job, turned ? height : width, turned ? width : height, &stride);
    if (!bits)
        jpegFail(reinterpret_cast<j_common_ptr>(&info), JpegNoMemory);

    if (!cmyk && job->orientation == 1) {
        JSAMPROW rows[stripRows];
        while (info.output_scanline < info.output_height) {
            const int count = int(std::min<JDIMENSION>(stripRows, height - info.output_scanline));
            for (int i = 0; i < count; ++i)
                rows[i] = bits + std::size_t(info.output_scanline + i) * std::size_t(stride);
            jpeg_read_scanlines(&info, rows, JDIMENSION(count));
        }
    } else {
        job->strip = static_cast<unsigned char *>(std::malloc(std::size_t(width) * 4 * stripRows));
        if (!job->strip)
            jpegFail(reinterpret_cast<j_common_ptr>(&info), JpegNoMemory);
        while (info.output_scanline < info.output_height) {
            const int y0 = int(info.output_scanline);
            const int count = std::min(stripRows, height - y0);
            while (int(info.output_scanline) < y0 + count) {
                JSAMPROW row = job->strip + std::size_t(info.output_scanline - y0) * width * 4;
                jpeg_read_scanlines(&info, &row, 1);
            }
            if (cmyk)
                cmykToRgb(job->strip, width * count, info.saw_Adobe_marker);
            placeStrip(job->strip, count, y0, width, height, job->orientation, bits, stride / 4);
        }
        std::free(job->strip);
        job->strip = nullptr;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegOk;
}

} // extern "C"

unsigned char *allocateRgb32(JpegJob *job, int width, int height, int *stride) {
    *job->image = QImage(width, height, QImage::Format_RGB32);
    if (job->image->isNull())
        return nullptr;
    *stride = static_cast<int>(job->image->bytesPerLine());
    return job->image->bits();
}

QString megabytes(std::int64_t bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

} // namespace

QImage decodeJpegFile(const QString &fileName, const JpegRequest &request) {
    auto refuse = [&fileName](const QString &why) {
        return PictureError(
            QStringLiteral("The JPEG picture \"%1\" is refused: %2.").arg(fileName, why));
    };
    // Read into memory with checked reads, never mapped: a file cut short while it is read
    // (a download, a sync, an editor saving in place) then ends early and is judged as cut,
    // where a mapped page past the new end would kill the game with SIGBUS.
    RegularFile file;
    switch (file.open(QFile::encodeName(fileName).toStdString(), maxJpegFileBytes)) {
    case RegularFile::Status::Opened:
        break;
    case RegularFile::Status::NotRegular:
        throw PictureError(QCoreApplication::translate("JpegDecoder",
                                                       "The file \"%1\" cannot be read: it is "
                                                       "not a regular file.")
                               .arg(fileName));
    case RegularFile::Status::TooLarge:
        throw PictureError(QCoreApplication::translate(
                               "JpegDecoder", "The JPEG picture \"%1\" is refused: the file is "
                                              "larger than %2 MB.")
                               .arg(fileName)
                               .arg(maxJpegFileBytes >> 20));
    case RegularFile::Status::Missing:
    case RegularFile::Status::CannotRead:
        throw PictureError(
            QCoreApplication::translate("JpegDecoder", "The file \"%1\" cannot be read: %2.")
                .arg(fileName, QString::fromLocal8Bit(std::strerror(
                                   file.errorNumber() ? file.errorNumber() : ENOENT))));
    }
    QByteArray copy(qsizetype(file.size()), Qt::Uninitialized);
    const std::int64_t got = file.readFully(copy.data(), copy.size());
    if (got < 0)
        throw PictureError(
            QCoreApplication::translate("JpegDecoder", "The file \"%1\" cannot be read: %2.")
                .arg(fileName, QString::fromLocal8Bit(std::strerror(file.errorNumber()))));
    file.close();
    copy.truncate(qsizetype(got));
    const auto *data = reinterpret_cast<const unsigned char *>(copy.constData());
    const std::int64_t available = copy.size();

    const JpegLayout layout = scanJpegLayout(data, available);
    if (!layout.fault.isEmpty())
        throw refuse(layout.fault);
    if (layout.frames == 0 || layout.cutInSegment)
        throw refuse(QStringLiteral("the file is cut short in its headers"));
    if (layout.tooManyScans)
        throw PictureError(
            QStringLiteral("The JPEG picture \"%1\" has more than %2 scans; it is refused.")
                .arg(fileName)
                .arg(maxJpegScans));
    if (layout.scans.empty())
        throw refuse(QStringLiteral("the file is cut short: it holds no image data"));
    if (layout.width <= 0 || layout.height <= 0)
        throw refuse(QStringLiteral("its frame header declares no size"));

    const bool turned = layout.orientation >= 5;
    const int width = turned ? layout.height : layout.width;
    const int height = turned ? layout.width : layout.height;
    if (!pictureSizeAllowed(width, height))
        throw tooLargeError(fileName, width, height);
    if (width < request.minimum.width() || height < request.minimum.height())
        throw tooSmallError(fileName, width, height, request.minimum);

    // A file without its end marker opens only when nothing but that marker is missing: every
    // scan present and complete. An arithmetic-coded scan reads zeros past its data without a
    // word, so there the missing bytes cannot be told from the end marker: refused.
    if (!layout.endMarker) {
        if (layout.arithmetic)
            throw refuse(QStringLiteral("the file is cut short: its arithmetic-coded data "
                                        "has no end"));
        if (!layout.complete())
            throw refuse(QStringLiteral("the file is cut short: scans are missing"));
    }
    // Huffman codes are at least a bit long: every block of a sequential scan takes two (its DC
    // difference and an end of block), every block of a progressive DC scan one. Data shorter
    // than that ends before the image does, whatever follows it.
    if (!layout.arithmetic)
        for (const JpegLayout::Scan &scan : layout.scans) {
            if (layout.progressive && scan.se > 0)
                continue; // end-of-band runs cover thousands of blocks in a few bits
            std::int64_t blocks = 0;
            for (int c : scan.components)
                blocks += layout.blocks(c);
            if (scan.dataBytes * 8 < blocks * (layout.progressive ? 1 : 2))
                throw refuse(QStringLiteral("its image data is far too short for its size"));
        }
    if (!layout.everyComponentCovered())
        throw refuse(QStringLiteral("a colour component has no image data"));

    // Memory: the picture itself, plus what libjpeg keeps (every coefficient of a progressive or
    // multi-scan file, two bytes each) and the mapped file, within half the picture and 64 MB.
    const std::int64_t pictureBytes = std::int64_t(width) * height * 4;
    const std::int64_t allowance = pictureBytes / 2 + decoderMemorySlack;
    const std::int64_t workspace = std::int64_t(layout.width) * 4 * 64; // a few rows per stage
    const std::int64_t needed = layout.coefficientBytes() + available + workspace;
    if (needed > allowance)
        throw refuse(QStringLiteral("decoding it would take %1 MB beyond the picture's own %2 MB; "
                                    "the limit is %3 MB")
                         .arg(megabytes(needed), megabytes(pictureBytes), megabytes(allowance)));
    if (layout.decodeWork() > maxJpegScanWork)
        throw refuse(QStringLiteral("its %1 scans over %2 x %3 pixels would take too long to "
                                    "decode")
                         .arg(layout.scans.size())
                         .arg(layout.width)
                         .arg(layout.height));

    JpegJob job;
    job.data = data;
    job.size = std::size_t(available);
    job.ranOut = false;
    job.lastScan = 0;
    job.work = 0;
    job.workLimit = maxJpegScanWork + maxJpegScanWork / 4; // libjpeg pads interleaved scans
    job.byteWork = layout.arithmetic ? jpegArithmeticByteWork : jpegHuffmanByteWork;
    job.bytesCharged = 0;
    job.memoryLimit = long(std::max<std::int64_t>(allowance - available, 1 << 20));
    job.orientation = layout.orientation;
    job.scaleDenom = 1;
    if (request.previewSide > 0) {
        const int longer = std::max(layout.width, layout.height);
        for (int denom : {8, 4, 2})
            if (longer / denom >= request.previewSide) {
                job.scaleDenom = denom;
                break;
            }
    }
    QImage image;
    job.image = &image;
    job.allocate = allocateRgb32;
    int failure = runLibjpeg(&job);
    if (failure == JpegOk && job.ranOut && (layout.endMarker || layout.arithmetic))
        failure = JpegRanOut; // libjpeg read past a data end the walk did not see

    switch (failure) {
    case JpegOk:
        return image;
    case JpegNoMemory:
        throw PictureError(
            QStringLiteral("There is not enough memory to open the picture \"%1\" (%2 x %3).")
                .arg(fileName)
                .arg(width)
                .arg(height));
    case JpegTooManyScans:
        throw PictureError(
            QStringLiteral("The JPEG picture \"%1\" has more than %2 scans; it is refused.")
                .arg(fileName)
                .arg(maxJpegScans));
    case JpegTooMuchWork:
        throw refuse(QStringLiteral("its scans would take too long to decode"));
    case JpegRanOut:
        throw refuse(QStringLiteral("the file is cut short"));
    case JpegCorruptData:
        throw refuse(QStringLiteral("its data is corrupt or cut short (%1)")
                         .arg(QString::fromLocal8Bit(job.message)));
    default:
        throw PictureError(QStringLiteral("The JPEG picture \"%1\" cannot be decoded: %2.")
                               .arg(fileName, QString::fromLocal8Bit(job.message)));
    }
}
