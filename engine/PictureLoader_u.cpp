#include "PictureLoader_u.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

EPictureError::EPictureError(const QString &Reason) : std::runtime_error(Reason.toStdString()) {}

bool PictureSizeAllowed(std::int64_t Width, std::int64_t Height) {
    return Width > 0 && Height > 0 && Width * Height <= MaxPicturePixels;
}

namespace {

QString TooLarge(const QString &FileName, std::int64_t Width, std::int64_t Height) {
    return QStringLiteral("The picture \"%1\" is too large (%2 x %3 pixels); the limit is %4 "
                          "megapixels.")
        .arg(FileName)
        .arg(Width)
        .arg(Height)
        .arg(MaxPicturePixels / 1'000'000);
}

// ---- JPEG through libjpeg-turbo -------------------------------------------------------------
//
// libjpeg reports errors by calling a function that must not return, so we leave it with
// longjmp. Everything between setjmp and the jump is plain C: no object with a destructor lives
// in those frames. The pixel buffer is asked of the caller through a callback that returns
// before decoding starts.

// Progressive files are decoded scan by scan; a forged file can hold a huge number of tiny
// scans and keep us busy for minutes. Real files have about ten.
constexpr int MaxJpegScans = 1000;

enum TJpegFailure { JpegOk = 0, JpegLibraryError, JpegTooManyScans, JpegTooLarge, JpegNoMemory };

struct TJpegErrorManager {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    int Failure;
    char Message[JMSG_LENGTH_MAX];
};

struct TJpegProgress {
    jpeg_progress_mgr Pub;
    TJpegErrorManager *Errors;
};

// Returns the first byte of a buffer of Height rows of Stride bytes each, or null.
using TJpegAllocate = unsigned char *(*)(void *Context, int Width, int Height, int *Stride);

extern "C" {

static void JpegErrorExit(j_common_ptr Info) {
    auto *Errors = reinterpret_cast<TJpegErrorManager *>(Info->err);
    Info->err->format_message(Info, Errors->Message);
    Errors->Failure = JpegLibraryError;
    std::longjmp(Errors->Jump, 1);
}

// A warning (truncated file, corrupt data) would otherwise give a picture with grey holes that
// the player takes for the real thing: it fails the load like an error. Trace messages are
// dropped, and nothing ever reaches stderr.
static void JpegEmitMessage(j_common_ptr Info, int Level) {
    if (Level < 0)
        JpegErrorExit(Info);
}

static void JpegOutputMessage(j_common_ptr) {}

static void JpegProgressMonitor(j_common_ptr Info) {
    auto *Progress = reinterpret_cast<TJpegProgress *>(Info->progress);
    auto *Decompress = reinterpret_cast<j_decompress_ptr>(Info);
    if (Decompress->input_scan_number > MaxJpegScans) {
        Progress->Errors->Failure = JpegTooManyScans;
        std::longjmp(Progress->Errors->Jump, 1);
    }
}

static int DecodeJpeg(std::FILE *File, TJpegAllocate Allocate, void *Context,
                      TJpegErrorManager *Errors, int *Width, int *Height) {
    jpeg_decompress_struct Info;
    TJpegProgress Progress;
    std::memset(&Info, 0, sizeof Info);
    Info.err = jpeg_std_error(&Errors->Pub);
    Errors->Pub.error_exit = JpegErrorExit;
    Errors->Pub.emit_message = JpegEmitMessage;
    Errors->Pub.output_message = JpegOutputMessage;
    Errors->Failure = JpegOk;
    Errors->Message[0] = '\0';
    Progress.Pub.progress_monitor = JpegProgressMonitor;
    Progress.Errors = Errors;

    if (setjmp(Errors->Jump)) {
        jpeg_destroy_decompress(&Info);
        return Errors->Failure;
    }
    jpeg_create_decompress(&Info);
    Info.progress = &Progress.Pub;
    jpeg_stdio_src(&Info, File);
    jpeg_read_header(&Info, TRUE);
    *Width = static_cast<int>(Info.image_width);
    *Height = static_cast<int>(Info.image_height);
    if (!PictureSizeAllowed(Info.image_width, Info.image_height)) {
        jpeg_destroy_decompress(&Info);
        return JpegTooLarge;
    }
    // Written straight in the byte order of QImage::Format_RGB32, so the picture is never
    // converted afterwards. Grey pictures expand to the same layout.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    Info.out_color_space = JCS_EXT_BGRX;
#else
    Info.out_color_space = JCS_EXT_XRGB;
#endif
    jpeg_start_decompress(&Info);
    int Stride = 0;
    unsigned char *Pixels = Allocate(Context, static_cast<int>(Info.output_width),
                                     static_cast<int>(Info.output_height), &Stride);
    if (!Pixels) {
        jpeg_destroy_decompress(&Info);
        return JpegNoMemory;
    }
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row = Pixels + static_cast<std::size_t>(Info.output_scanline) * Stride;
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return JpegOk;
}

} // extern "C"

unsigned char *AllocateRgb32(void *Context, int Width, int Height, int *Stride) {
    auto *Image = static_cast<QImage *>(Context);
    *Image = QImage(Width, Height, QImage::Format_RGB32);
    if (Image->isNull())
        return nullptr;
    *Stride = static_cast<int>(Image->bytesPerLine());
    return Image->bits();
}

void RequireReadable(const QString &FileName) {
    const QFileInfo Info(FileName);
    if (!Info.exists())
        throw EPictureError(QStringLiteral("The file \"%1\" does not exist.").arg(FileName));
    if (!Info.isFile())
        throw EPictureError(QStringLiteral("\"%1\" is not a file.").arg(FileName));
    if (Info.size() == 0)
        throw EPictureError(QStringLiteral("The file \"%1\" is empty.").arg(FileName));
}

// Our own look at the bitmap header, before Qt's: a declared size over our limit is named as
// such, and since the header of an uncompressed bitmap tells exactly how many bytes its pixels
// take, a file cut short is refused (Qt quietly fills the missing rows with black).
void CheckBmpHeader(QFile &File, const QString &FileName) {
    const QByteArray Head = File.peek(54);
    if (Head.size() < 30 || !Head.startsWith("BM"))
        return; // the decoder will say what is wrong
    const auto *P = reinterpret_cast<const uchar *>(Head.constData());
    const quint32 Offset = qFromLittleEndian<quint32>(P + 10);
    const quint32 HeaderSize = qFromLittleEndian<quint32>(P + 14);
    std::int64_t Width, Height;
    int Bits;
    quint32 Compression = 0;
    if (HeaderSize == 12) {
        Width = qFromLittleEndian<quint16>(P + 18);
        Height = qFromLittleEndian<quint16>(P + 20);
        Bits = qFromLittleEndian<quint16>(P + 24);
    } else {
        if (Head.size() < 34)
            return;
        Width = qFromLittleEndian<qint32>(P + 18);
        Height = qFromLittleEndian<qint32>(P + 22);
        Bits = qFromLittleEndian<quint16>(P + 28);
        Compression = qFromLittleEndian<quint32>(P + 30);
    }
    // Run-length data has no fixed size; the other kinds (0 plain, 3 and 6 bit fields) do.
    if (Height < 0)
        Height = -Height;
    if (Width > 0 && Height > 0 && !PictureSizeAllowed(Width, Height))
        throw EPictureError(TooLarge(FileName, Width, Height));
    if (Compression != 0 && Compression != 3 && Compression != 6)
        return;
    if (Width <= 0 || Height <= 0 || Bits <= 0)
        return;
    const std::int64_t RowBytes = (Width * Bits + 31) / 32 * 4;
    if (File.size() < std::int64_t(Offset) + RowBytes * Height)
        throw EPictureError(
            QStringLiteral("The bitmap \"%1\" is cut short: its pixels are missing.")
                .arg(FileName));
}

} // namespace

QImage LoadJpegFile(const QString &FileName) {
    RequireReadable(FileName);
    std::FILE *File = std::fopen(QFile::encodeName(FileName).constData(), "rb");
    if (!File)
        throw EPictureError(QStringLiteral("The file \"%1\" cannot be read.").arg(FileName));
    QImage Image;
    TJpegErrorManager Errors;
    int Width = 0, Height = 0;
    const int Failure = DecodeJpeg(File, AllocateRgb32, &Image, &Errors, &Width, &Height);
    std::fclose(File);
    switch (Failure) {
    case JpegOk:
        return Image;
    case JpegTooLarge:
        throw EPictureError(TooLarge(FileName, Width, Height));
    case JpegNoMemory:
        throw EPictureError(
            QStringLiteral("There is not enough memory to open the picture \"%1\" (%2 x %3).")
                .arg(FileName)
                .arg(Width)
                .arg(Height));
    case JpegTooManyScans:
        throw EPictureError(
            QStringLiteral("The JPEG picture \"%1\" has more than %2 scans; it is refused.")
                .arg(FileName)
                .arg(MaxJpegScans));
    default:
        throw EPictureError(QStringLiteral("The JPEG picture \"%1\" cannot be decoded: %2.")
                                .arg(FileName, QString::fromLocal8Bit(Errors.Message)));
    }
}

QImage LoadBmpFile(const QString &FileName) {
    RequireReadable(FileName);
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EPictureError(QStringLiteral("The file \"%1\" cannot be read: %2.")
                                .arg(FileName, File.errorString()));
    CheckBmpHeader(File, FileName);
    QImageReader Reader(&File, "bmp");
    // Only the bitmap decoder: a file with another content is refused, never guessed.
    Reader.setAutoDetectImageFormat(false);
    Reader.setDecideFormatFromContent(false);
    const QSize Size = Reader.size();
    if (!Size.isValid())
        throw EPictureError(
            QStringLiteral("The file \"%1\" is not a valid bitmap picture.").arg(FileName));
    if (!PictureSizeAllowed(Size.width(), Size.height()))
        throw EPictureError(TooLarge(FileName, Size.width(), Size.height()));

    // Qt's own allocation guard is lower than ours; lift it for this read only.
    const int SavedLimit = QImageReader::allocationLimit();
    const int NeededMb = static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024)) + 1;
    if (SavedLimit != 0 && SavedLimit < NeededMb)
        QImageReader::setAllocationLimit(NeededMb);
    QImage Image;
    const bool Read = Reader.read(&Image);
    QImageReader::setAllocationLimit(SavedLimit);
    if (!Read || Image.isNull())
        throw EPictureError(QStringLiteral("The bitmap picture \"%1\" cannot be decoded: %2.")
                                .arg(FileName, Reader.errorString()));
    if (Image.format() != QImage::Format_RGB32)
        Image = std::move(Image).convertToFormat(QImage::Format_RGB32);
    if (Image.isNull())
        throw EPictureError(
            QStringLiteral("There is not enough memory to open the picture \"%1\".").arg(FileName));
    return Image;
}

QImage LoadPictureFile(const QString &FileName) {
    const QString Extension = QFileInfo(FileName).suffix().toLower();
    if (Extension == QLatin1String("bmp"))
        return LoadBmpFile(FileName);
    if (Extension == QLatin1String("jpg") || Extension == QLatin1String("jpeg"))
        return LoadJpegFile(FileName);
    if (Extension == QLatin1String("ico") || Extension == QLatin1String("wmf") ||
        Extension == QLatin1String("emf")) {
        RequireReadable(FileName);
        throw EPictureError(QStringLiteral("The file \"%1\" is an icon or a metafile: that kind "
                                           "of picture cannot be made into a puzzle.")
                                .arg(FileName));
    }
    throw EPictureError(
        QStringLiteral("The file \"%1\" is not a bitmap (.bmp) or JPEG (.jpg, .jpeg) picture.")
            .arg(FileName));
}
