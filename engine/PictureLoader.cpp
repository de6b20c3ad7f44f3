#include "PictureLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

PictureError::PictureError(const QString &reason) : std::runtime_error(reason.toStdString()) {}

bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height <= maxPicturePixels;
}

namespace {

QString tooLarge(const QString &fileName, std::int64_t width, std::int64_t height) {
    return QStringLiteral("The picture \"%1\" is too large (%2 x %3 pixels); the limit is %4 "
                          "megapixels.")
        .arg(fileName)
        .arg(width)
        .arg(height)
        .arg(maxPicturePixels / 1'000'000);
}

// ---- JPEG through libjpeg-turbo -------------------------------------------------------------
//
// libjpeg reports errors by calling a function that must not return, so we leave it with
// longjmp. Everything between setjmp and the jump is plain C: no object with a destructor lives
// in those frames. The pixel buffer is asked of the caller through a callback that returns
// before decoding starts.

// Progressive files are decoded scan by scan; a forged file can hold a huge number of tiny
// scans and keep us busy for minutes. Real files have about ten.
constexpr int maxJpegScans = 1000;

enum JpegFailure { JpegOk = 0, JpegLibraryError, JpegTooManyScans, JpegTooLarge, JpegNoMemory };

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int failure;
    char message[JMSG_LENGTH_MAX];
};

struct JpegProgress {
    jpeg_progress_mgr pub;
    JpegErrorManager *errors;
};

// Returns the first byte of a buffer of Height rows of Stride bytes each, or null.
using JpegAllocate = unsigned char *(*)(void *context, int width, int height, int *stride);

extern "C" {

static void jpegErrorExit(j_common_ptr info) {
    auto *errors = reinterpret_cast<JpegErrorManager *>(info->err);
    info->err->format_message(info, errors->message);
    errors->failure = JpegLibraryError;
    std::longjmp(errors->jump, 1);
}

// A warning (truncated file, corrupt data) would otherwise give a picture with grey holes that
// the player takes for the real thing: it fails the load like an error. Trace messages are
// dropped, and nothing ever reaches stderr.
static void jpegEmitMessage(j_common_ptr info, int level) {
    if (level < 0)
        jpegErrorExit(info);
}

static void jpegOutputMessage(j_common_ptr) {}

static void jpegProgressMonitor(j_common_ptr info) {
    auto *progress = reinterpret_cast<JpegProgress *>(info->progress);
    auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > maxJpegScans) {
        progress->errors->failure = JpegTooManyScans;
        std::longjmp(progress->errors->jump, 1);
    }
}

static int decodeJpeg(std::FILE *file, JpegAllocate allocate, void *context,
                      JpegErrorManager *errors, int *width, int *height) {
    jpeg_decompress_struct info;
    JpegProgress progress;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors->pub);
    errors->pub.error_exit = jpegErrorExit;
    errors->pub.emit_message = jpegEmitMessage;
    errors->pub.output_message = jpegOutputMessage;
    errors->failure = JpegOk;
    errors->message[0] = '\0';
    progress.pub.progress_monitor = jpegProgressMonitor;
    progress.errors = errors;

    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(&info);
        return errors->failure;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress.pub;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    *width = static_cast<int>(info.image_width);
    *height = static_cast<int>(info.image_height);
    if (!pictureSizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return JpegTooLarge;
    }
    // Written straight in the byte order of QImage::Format_RGB32, so the picture is never
    // converted afterwards. Grey pictures expand to the same layout.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    info.out_color_space = JCS_EXT_BGRX;
#else
    info.out_color_space = JCS_EXT_XRGB;
#endif
    jpeg_start_decompress(&info);
    int stride = 0;
    unsigned char *pixels = allocate(context, static_cast<int>(info.output_width),
                                     static_cast<int>(info.output_height), &stride);
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return JpegNoMemory;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegOk;
}

} // extern "C"

unsigned char *allocateRgb32(void *context, int width, int height, int *stride) {
    auto *image = static_cast<QImage *>(context);
    *image = QImage(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    *stride = static_cast<int>(image->bytesPerLine());
    return image->bits();
}

void requireReadable(const QString &fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        throw PictureError(QStringLiteral("The file \"%1\" does not exist.").arg(fileName));
    if (!info.isFile())
        throw PictureError(QStringLiteral("\"%1\" is not a file.").arg(fileName));
    if (info.size() == 0)
        throw PictureError(QStringLiteral("The file \"%1\" is empty.").arg(fileName));
}

// Our own look at the bitmap header, before Qt's: a declared size over our limit is named as
// such, and since the header of an uncompressed bitmap tells exactly how many bytes its pixels
// take, a file cut short is refused (Qt quietly fills the missing rows with black).
void checkBmpHeader(QFile &file, const QString &fileName) {
    const QByteArray head = file.peek(54);
    if (head.size() < 30 || !head.startsWith("BM"))
        return; // the decoder will say what is wrong
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const quint32 offset = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    std::int64_t width, height;
    int bits;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(p + 18);
        height = qFromLittleEndian<quint16>(p + 20);
        bits = qFromLittleEndian<quint16>(p + 24);
    } else {
        if (head.size() < 34)
            return;
        width = qFromLittleEndian<qint32>(p + 18);
        height = qFromLittleEndian<qint32>(p + 22);
        bits = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
    }
    // Run-length data has no fixed size; the other kinds (0 plain, 3 and 6 bit fields) do.
    if (height < 0)
        height = -height;
    if (width > 0 && height > 0 && !pictureSizeAllowed(width, height))
        throw PictureError(tooLarge(fileName, width, height));
    if (compression != 0 && compression != 3 && compression != 6)
        return;
    if (width <= 0 || height <= 0 || bits <= 0)
        return;
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (file.size() < std::int64_t(offset) + rowBytes * height)
        throw PictureError(QStringLiteral("The bitmap \"%1\" is cut short: its pixels are missing.")
                               .arg(fileName));
}

} // namespace

QImage loadJpegFile(const QString &fileName) {
    requireReadable(fileName);
    std::FILE *file = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (!file)
        throw PictureError(QStringLiteral("The file \"%1\" cannot be read.").arg(fileName));
    QImage image;
    JpegErrorManager errors;
    int width = 0, height = 0;
    const int failure = decodeJpeg(file, allocateRgb32, &image, &errors, &width, &height);
    std::fclose(file);
    switch (failure) {
    case JpegOk:
        return image;
    case JpegTooLarge:
        throw PictureError(tooLarge(fileName, width, height));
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
    default:
        throw PictureError(QStringLiteral("The JPEG picture \"%1\" cannot be decoded: %2.")
                               .arg(fileName, QString::fromLocal8Bit(errors.message)));
    }
}

QImage loadBmpFile(const QString &fileName) {
    requireReadable(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("The file \"%1\" cannot be read: %2.")
                               .arg(fileName, file.errorString()));
    checkBmpHeader(file, fileName);
    QImageReader reader(&file, "bmp");
    // Only the bitmap decoder: a file with another content is refused, never guessed.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid())
        throw PictureError(
            QStringLiteral("The file \"%1\" is not a valid bitmap picture.").arg(fileName));
    if (!pictureSizeAllowed(size.width(), size.height()))
        throw PictureError(tooLarge(fileName, size.width(), size.height()));

    // Qt's own allocation guard is lower than ours; lift it for this read only.
    const int savedLimit = QImageReader::allocationLimit();
    const int neededMb = static_cast<int>(maxPicturePixels * 4 / (1024 * 1024)) + 1;
    if (savedLimit != 0 && savedLimit < neededMb)
        QImageReader::setAllocationLimit(neededMb);
    QImage image;
    const bool read = reader.read(&image);
    QImageReader::setAllocationLimit(savedLimit);
    if (!read || image.isNull())
        throw PictureError(QStringLiteral("The bitmap picture \"%1\" cannot be decoded: %2.")
                               .arg(fileName, reader.errorString()));
    if (image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        throw PictureError(
            QStringLiteral("There is not enough memory to open the picture \"%1\".").arg(fileName));
    return image;
}

QImage loadPictureFile(const QString &fileName) {
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("bmp"))
        return loadBmpFile(fileName);
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return loadJpegFile(fileName);
    if (extension == QLatin1String("ico") || extension == QLatin1String("wmf") ||
        extension == QLatin1String("emf")) {
        requireReadable(fileName);
        throw PictureError(QStringLiteral("The file \"%1\" is an icon or a metafile: that kind "
                                          "of picture cannot be made into a puzzle.")
                               .arg(fileName));
    }
    throw PictureError(
        QStringLiteral("The file \"%1\" is not a bitmap (.bmp) or JPEG (.jpg, .jpeg) picture.")
            .arg(fileName));
}
