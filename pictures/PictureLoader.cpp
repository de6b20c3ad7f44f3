#include "PictureLoader.h"

#include "BmpCheck.h"
#include "ContainerCheck.h"
#include "JpegDecoder.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace {

using Reason = PictureError::Reason;

void stopIfCancelled(const std::atomic<bool> *cancelled) {
    if (cancelled && cancelled->load(std::memory_order_relaxed))
        throw PictureError(Reason::Cancelled,
                           QStringLiteral("The picture was not wanted any more."));
}

// Opens the file for the decoders: a regular file, readable and not empty; otherwise the reason
// it cannot be opened. A pipe or a device is refused before anything could wait on it.
void openRegularFile(RegularFile &file, const QString &fileName) {
    const RegularFile::Status status =
        file.open(QFile::encodeName(fileName).toStdString(), largestPictureFile);
    switch (status) {
    case RegularFile::Status::Opened:
        break;
    case RegularFile::Status::Missing:
        throw PictureError(Reason::Missing,
                           QStringLiteral("The file \"%1\" does not exist.").arg(fileName));
    case RegularFile::Status::NotRegular:
        throw PictureError(Reason::NotAFile,
                           QStringLiteral("\"%1\" is not a regular file.").arg(fileName));
    case RegularFile::Status::TooLarge:
        throw PictureError(Reason::TooDemanding,
                           QStringLiteral("The file \"%1\" is larger than any picture the game "
                                          "opens: it would take too much memory.")
                               .arg(fileName));
    case RegularFile::Status::CannotRead:
        throw PictureError(
            Reason::CannotRead,
            QStringLiteral("The file \"%1\" cannot be read: %2.")
                .arg(fileName, QString::fromLocal8Bit(std::strerror(file.errorNumber()))))
            .withSystemError(file.errorNumber());
    }
    if (file.size() == 0)
        throw PictureError(Reason::Empty,
                           QStringLiteral("The file \"%1\" is empty.").arg(fileName));
}

// The open file as a device for the checks and Qt's readers. A read after the caller has given
// up fails, so that a long decode ends at its next read.
class GuardedDevice : public QIODevice {
public:
    GuardedDevice(QIODevice &inner, const std::atomic<bool> *cancelled)
        : m_inner(inner), m_cancelled(cancelled) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_inner.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_inner.seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        if (m_cancelled && m_cancelled->load(std::memory_order_relaxed)) {
            setErrorString(QStringLiteral("cancelled"));
            return -1;
        }
        return m_inner.read(data, maxSize);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_inner;
    const std::atomic<bool> *m_cancelled;
};

// The kind of picture a file's first bytes announce, whatever its name.
enum class Content { Jpeg, Bmp, Png, Gif, Webp, Tiff, IconOrMetafile, Unknown };

Content contentOf(const QByteArray &head) {
    auto starts = [&head](const char *signature, int length, int at = 0) {
        return head.size() >= at + length &&
               std::memcmp(head.constData() + at, signature, std::size_t(length)) == 0;
    };
    if (starts("\xFF\xD8", 2))
        return Content::Jpeg;
    if (starts("BM", 2))
        return Content::Bmp;
    if (starts("\x89PNG", 4))
        return Content::Png;
    if (starts("GIF8", 4))
        return Content::Gif;
    if (starts("RIFF", 4) && starts("WEBP", 4, 8))
        return Content::Webp;
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return Content::Tiff;
    if (starts("\0\0\1\0", 4) || starts("\0\0\2\0", 4) || starts("\xD7\xCD\xC6\x9A", 4) ||
        starts("\1\0\0\0", 4))
        return Content::IconOrMetafile;
    return Content::Unknown;
}

// Qt's allocation guard set to ours for one read, and put back afterwards.
class AllocationLimit {
public:
    AllocationLimit() : m_saved(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(pictureAllocationLimitMb);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_saved); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;

private:
    int m_saved;
};

QImage toRgb32(QImage image, const QString &fileName) {
    if (image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32); // in place where Qt can
    if (image.isNull())
        throw PictureError(
            Reason::NoMemory,
            QStringLiteral("There is not enough memory to open the picture \"%1\".").arg(fileName));
    return image;
}

// The size a preview of a picture of that size is read at: the whole picture fitted into a
// square of side pixels; the picture's own size when it fits already, or for no preview.
QSize previewSize(QSize size, int previewSide) {
    if (previewSide <= 0 || (size.width() <= previewSide && size.height() <= previewSide))
        return size;
    return size.scaled(previewSide, previewSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Reads through Qt once our own check has passed and the size is known to be allowed.
QImage readChecked(QImageReader &reader, const QString &fileName, const QString &kind,
                   const std::atomic<bool> *cancelled) {
    QImage image;
    bool read;
    {
        const AllocationLimit limit;
        read = reader.read(&image);
    }
    stopIfCancelled(cancelled);
    if (!read || image.isNull())
        throw PictureError(Reason::BadData,
                           QStringLiteral("The %1 picture \"%2\" cannot be decoded: %3.")
                               .arg(kind, fileName, reader.errorString()));
    return toRgb32(std::move(image), fileName);
}

// Asks Qt's reader for the preview's size where its plugin decodes at a reduced size by itself
// (WebP); elsewhere the whole picture is read and reduced afterwards, which is quicker than the
// reader's own smooth scaling of a huge picture.
void askPreviewSize(QImageReader &reader, QSize size, int previewSide) {
    const QSize fitted = previewSize(size, previewSide);
    if (fitted != size && reader.format() == "webp")
        reader.setScaledSize(fitted);
}

QImage readBmp(QIODevice &device, const QString &fileName, QSize minimum, int previewSide,
               const std::atomic<bool> *cancelled) {
    const BmpCheck check = checkBmpFile(device);
    if (check.tooLarge)
        throw tooLargeError(fileName, check.width, check.height);
    if (!check.fault.isEmpty())
        throw PictureError(
            reasonOfFault(check.fault),
            QStringLiteral("The bitmap \"%1\" is refused: %2.").arg(fileName, check.fault));
    if (check.width < minimum.width() || check.height < minimum.height())
        throw tooSmallError(fileName, check.width, check.height, minimum);
    stopIfCancelled(cancelled);
    QImageReader reader(&device, "bmp");
    // Only the bitmap decoder: a file with another content is refused, never guessed.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    askPreviewSize(reader, QSize(check.width, check.height), previewSide);
    QImage image = readChecked(reader, fileName, QStringLiteral("bitmap"), cancelled);
    if (image.size() != QSize(check.width, check.height))
        throw PictureError(
            Reason::BadData,
            QStringLiteral("The bitmap \"%1\" did not decode to its declared size.").arg(fileName));
    return image;
}

QImage readJpeg(RegularFile &file, const QString &fileName, QSize minimum, int previewSide,
                const std::atomic<bool> *cancelled) {
    file.close(); // the decoder reads the file by itself
    stopIfCancelled(cancelled);
    QImage image = decodeJpegFile(fileName, JpegRequest{minimum, previewSide});
    stopIfCancelled(cancelled);
    return image;
}

// PNG, GIF (its first frame), WebP and TIFF through Qt's plugins, the kind decided from the
// content. A JPEG or a bitmap under one of these names still goes through our own checks.
QImage readByContent(RegularFile &file, QIODevice &device, const QString &fileName, QSize minimum,
                     int previewSide, const std::atomic<bool> *cancelled) {
    QByteArray format;
    {
        QImageReader probe(&device);
        probe.setDecideFormatFromContent(true);
        format = probe.format().toLower();
    }
    device.seek(0);
    if (format == "jpeg" || format == "jpg")
        return readJpeg(file, fileName, minimum, previewSide, cancelled);
    if (format == "bmp")
        return readBmp(device, fileName, minimum, previewSide, cancelled);
    bool known = false;
    for (const PictureKind &kind : pluginPictureKinds())
        known = known || kind.format == format;
    if (!known)
        throw PictureError(format.isEmpty() ? Reason::UnknownKind : Reason::UnusableKind,
                           QStringLiteral("The file \"%1\" is not a picture of a kind that can "
                                          "be made into a puzzle.")
                               .arg(fileName));
    // The declared size first (the reader reads only the header for it): a picture too large
    // is told so even when its data would be refused too.
    QSize size;
    {
        QImageReader header(&device, format);
        header.setAutoDetectImageFormat(false);
        size = header.size();
    }
    device.seek(0);
    if (size.isValid() && !pictureSizeAllowed(size.width(), size.height()))
        throw tooLargeError(fileName, size.width(), size.height());
    const QString fault = checkContainer(format, device);
    stopIfCancelled(cancelled);
    if (!fault.isEmpty())
        throw PictureError(reasonOfFault(fault),
                           QStringLiteral("The %1 picture \"%2\" is refused: %3.")
                               .arg(QString::fromLatin1(format.toUpper()), fileName, fault));
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    if (!size.isValid())
        throw PictureError(Reason::BadData,
                           QStringLiteral("The file \"%1\" is not a valid %2 picture.")
                               .arg(fileName, QString::fromLatin1(format.toUpper())));
    if (size.width() < minimum.width() || size.height() < minimum.height())
        throw tooSmallError(fileName, size.width(), size.height(), minimum);
    // Sixteen bits a channel decode to eight bytes a pixel before our four: the two together
    // must fit the same memory allowance as every other decoder.
    const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    if (depth > 32) {
        const std::int64_t pixels = std::int64_t(size.width()) * size.height();
        const std::int64_t needed = pixels * (depth / 8 + 4);
        const std::int64_t allowed = pixels * 4 * 3 / 2 + decoderMemorySlack;
        if (needed > allowed)
            throw PictureError(Reason::TooDemanding,
                               QStringLiteral("The picture \"%1\" (%2 x %3 pixels, %4 bits a "
                                              "pixel) would take %5 MB to decode; the limit is "
                                              "%6 MB.")
                                   .arg(fileName)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(depth)
                                   .arg(needed >> 20)
                                   .arg(allowed >> 20),
                               size);
    }
    askPreviewSize(reader, size, previewSide);
    return readChecked(reader, fileName, QString::fromLatin1(format.toUpper()), cancelled);
}

enum class Route { Bmp, Jpeg, Refused, ByContent, Unknown };

Route routeFor(const QString &fileName) {
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("bmp"))
        return Route::Bmp;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return Route::Jpeg;
    if (extension == QLatin1String("ico") || extension == QLatin1String("wmf") ||
        extension == QLatin1String("emf"))
        return Route::Refused;
    for (const PictureKind &kind : pluginPictureKinds())
        if (kind.extensions.contains(extension))
            return Route::ByContent;
    return Route::Unknown;
}

QImage load(const QString &fileName, QSize minimum, int previewSide,
            const std::atomic<bool> *cancelled) {
    stopIfCancelled(cancelled);
    RegularFile file;
    openRegularFile(file, fileName);
    const Route route = routeFor(fileName);
    if (route == Route::Refused)
        throw PictureError(Reason::UnusableKind,
                           QStringLiteral("The file \"%1\" is an icon or a metafile: that kind "
                                          "of picture cannot be made into a puzzle.")
                               .arg(fileName));
    if (route == Route::Unknown)
        throw PictureError(Reason::UnknownKind,
                           QStringLiteral("The file \"%1\" is not a picture of a kind the game "
                                          "opens (bitmap, JPEG, PNG, GIF, WebP or TIFF).")
                               .arg(fileName));
    QFile opened;
    if (!opened.open(file.descriptor(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle))
        throw PictureError(Reason::CannotRead, QStringLiteral("The file \"%1\" cannot be read: %2.")
                                                   .arg(fileName, opened.errorString()));
    GuardedDevice device(opened, cancelled);
    // Whatever the name says, a file that starts as no picture does is not one: a text file
    // named .jpg is told so, not called a damaged picture.
    const Content content = contentOf(device.peek(16));
    if (content == Content::Unknown)
        throw PictureError(Reason::UnknownKind,
                           QStringLiteral("The file \"%1\" does not hold a picture of any kind "
                                          "the game knows.")
                               .arg(fileName));
    switch (route) {
    case Route::Bmp:
        return readBmp(device, fileName, minimum, previewSide, cancelled);
    case Route::Jpeg:
        return readJpeg(file, fileName, minimum, previewSide, cancelled);
    default:
        return readByContent(file, device, fileName, minimum, previewSide, cancelled);
    }
}

} // namespace

QList<PictureKind> pluginPictureKinds() {
    static const QList<PictureKind> kinds = [] {
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        const QList<PictureKind> wanted = {
            {"png", {QStringLiteral("png")}},
            {"gif", {QStringLiteral("gif")}},
            {"webp", {QStringLiteral("webp")}},
            {"tiff", {QStringLiteral("tif"), QStringLiteral("tiff")}},
        };
        QList<PictureKind> present;
        for (const PictureKind &kind : wanted)
            if (readable.contains(kind.format))
                present.append(kind);
        return present;
    }();
    return kinds;
}

QImage loadPictureFile(const QString &fileName, QSize minimum, const std::atomic<bool> *cancelled) {
    return load(fileName, minimum, 0, cancelled);
}

QImage loadPicturePreview(const QString &fileName, int side, const std::atomic<bool> *cancelled) {
    QImage picture = load(fileName, QSize(1, 1), side, cancelled);
    const QSize fitted = previewSize(picture.size(), side);
    if (fitted != picture.size()) {
        // A huge picture is first thinned out to a few times the preview's size, which costs
        // only the pixels kept, then smoothed down.
        if (picture.width() > 4 * fitted.width() && picture.height() > 4 * fitted.height())
            picture = picture.scaled(fitted * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        stopIfCancelled(cancelled);
        picture = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

QImage loadJpegFile(const QString &fileName, QSize minimum) {
    RegularFile file;
    openRegularFile(file, fileName);
    return readJpeg(file, fileName, minimum, 0, nullptr);
}

QImage loadBmpFile(const QString &fileName, QSize minimum) {
    RegularFile file;
    openRegularFile(file, fileName);
    QFile opened;
    if (!opened.open(file.descriptor(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle))
        throw PictureError(Reason::CannotRead, QStringLiteral("The file \"%1\" cannot be read: %2.")
                                                   .arg(fileName, opened.errorString()));
    GuardedDevice device(opened, nullptr);
    return readBmp(device, fileName, minimum, 0, nullptr);
}
