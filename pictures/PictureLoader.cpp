#include "PictureLoader.h"

#include "BmpCheck.h"
#include "ContainerCheck.h"
#include "JpegDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

void requireReadable(const QString &fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        throw PictureError(QStringLiteral("The file \"%1\" does not exist.").arg(fileName));
    if (!info.isFile())
        throw PictureError(QStringLiteral("\"%1\" is not a file.").arg(fileName));
    if (info.size() == 0)
        throw PictureError(QStringLiteral("The file \"%1\" is empty.").arg(fileName));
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
            QStringLiteral("There is not enough memory to open the picture \"%1\".").arg(fileName));
    return image;
}

// Reads through Qt once our own check has passed and the size is known to be allowed.
QImage readChecked(QImageReader &reader, const QString &fileName, const QString &kind) {
    QImage image;
    bool read;
    {
        const AllocationLimit limit;
        read = reader.read(&image);
    }
    if (!read || image.isNull())
        throw PictureError(QStringLiteral("The %1 picture \"%2\" cannot be decoded: %3.")
                               .arg(kind, fileName, reader.errorString()));
    return toRgb32(std::move(image), fileName);
}

QImage readBmp(const QString &fileName, QSize minimum) {
    requireReadable(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("The file \"%1\" cannot be read: %2.")
                               .arg(fileName, file.errorString()));
    const BmpCheck check = checkBmpFile(file);
    if (check.tooLarge)
        throw PictureError(tooLargeMessage(fileName, check.width, check.height));
    if (!check.fault.isEmpty())
        throw PictureError(
            QStringLiteral("The bitmap \"%1\" is refused: %2.").arg(fileName, check.fault));
    if (check.width < minimum.width() || check.height < minimum.height())
        throw PictureError(tooSmallMessage(fileName, check.width, check.height, minimum));
    QImageReader reader(&file, "bmp");
    // Only the bitmap decoder: a file with another content is refused, never guessed.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image = readChecked(reader, fileName, QStringLiteral("bitmap"));
    if (image.size() != QSize(check.width, check.height))
        throw PictureError(
            QStringLiteral("The bitmap \"%1\" did not decode to its declared size.").arg(fileName));
    return image;
}

// PNG, GIF (its first frame), WebP and TIFF through Qt's plugins, the kind decided from the
// content. A JPEG or a bitmap under one of these names still goes through our own checks.
QImage readByContent(const QString &fileName, QSize minimum, int previewSide) {
    requireReadable(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("The file \"%1\" cannot be read: %2.")
                               .arg(fileName, file.errorString()));
    QByteArray format;
    {
        QImageReader probe(&file);
        probe.setDecideFormatFromContent(true);
        format = probe.format().toLower();
    }
    file.seek(0);
    if (format == "jpeg" || format == "jpg") {
        file.close();
        return decodeJpegFile(fileName, JpegRequest{minimum, previewSide});
    }
    if (format == "bmp") {
        file.close();
        return readBmp(fileName, minimum);
    }
    bool known = false;
    for (const PictureKind &kind : pluginPictureKinds())
        known = known || kind.format == format;
    if (!known)
        throw PictureError(
            QStringLiteral("The file \"%1\" is not a picture of a kind that can be made into a "
                           "puzzle.")
                .arg(fileName));
    const QString fault = checkContainer(format, file);
    if (!fault.isEmpty())
        throw PictureError(QStringLiteral("The %1 picture \"%2\" is refused: %3.")
                               .arg(QString::fromLatin1(format.toUpper()), fileName, fault));
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid())
        throw PictureError(QStringLiteral("The file \"%1\" is not a valid %2 picture.")
                               .arg(fileName, QString::fromLatin1(format.toUpper())));
    if (!pictureSizeAllowed(size.width(), size.height()))
        throw PictureError(tooLargeMessage(fileName, size.width(), size.height()));
    if (size.width() < minimum.width() || size.height() < minimum.height())
        throw PictureError(tooSmallMessage(fileName, size.width(), size.height(), minimum));
    // Sixteen bits a channel decode to eight bytes a pixel before our four: the two together
    // must fit the same memory allowance as every other decoder.
    const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    if (depth > 32) {
        const std::int64_t pixels = std::int64_t(size.width()) * size.height();
        const std::int64_t needed = pixels * (depth / 8 + 4);
        const std::int64_t allowed = pixels * 4 * 3 / 2 + decoderMemorySlack;
        if (needed > allowed)
            throw PictureError(QStringLiteral("The picture \"%1\" (%2 x %3 pixels, %4 bits a "
                                              "pixel) would take %5 MB to decode; the limit is "
                                              "%6 MB.")
                                   .arg(fileName)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(depth)
                                   .arg(needed >> 20)
                                   .arg(allowed >> 20));
    }
    return readChecked(reader, fileName, QString::fromLatin1(format.toUpper()));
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

QImage load(const QString &fileName, QSize minimum, int previewSide) {
    switch (routeFor(fileName)) {
    case Route::Bmp:
        return readBmp(fileName, minimum);
    case Route::Jpeg:
        requireReadable(fileName);
        return decodeJpegFile(fileName, JpegRequest{minimum, previewSide});
    case Route::ByContent:
        return readByContent(fileName, minimum, previewSide);
    case Route::Refused:
        requireReadable(fileName);
        throw PictureError(QStringLiteral("The file \"%1\" is an icon or a metafile: that kind "
                                          "of picture cannot be made into a puzzle.")
                               .arg(fileName));
    case Route::Unknown:
        break;
    }
    throw PictureError(QStringLiteral("The file \"%1\" is not a picture of a kind the game "
                                      "opens (bitmap, JPEG, PNG, GIF, WebP or TIFF).")
                           .arg(fileName));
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

QImage loadPictureFile(const QString &fileName, QSize minimum) {
    return load(fileName, minimum, 0);
}

QImage loadPicturePreview(const QString &fileName, int side) {
    QImage picture = load(fileName, QSize(1, 1), side);
    if (picture.width() > side || picture.height() > side)
        picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QImage loadJpegFile(const QString &fileName, QSize minimum) {
    requireReadable(fileName);
    return decodeJpegFile(fileName, JpegRequest{minimum, 0});
}

QImage loadBmpFile(const QString &fileName, QSize minimum) {
    return readBmp(fileName, minimum);
}
