#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>

// A picture that cannot be made into a puzzle; what() gives the reason in plain English.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString &reason);
};

// The largest picture we agree to decode, in pixels: 200 megapixels, about 800 MB once decoded
// at four bytes a pixel. That leaves room for any camera photo (100 megapixels and more) while a
// forged header cannot make us allocate gigabytes. Checked on the declared size, before any
// pixel buffer exists.
constexpr std::int64_t maxPicturePixels = 200'000'000;

// What a decoder may take besides the decoded picture: half the picture plus this. A file whose
// decoding would need more is refused before the memory is taken.
constexpr std::int64_t decoderMemorySlack = 64 * 1024 * 1024;

// Qt's reader guard for the kinds it decodes for us, in MB: the same 200 megapixels at four
// bytes a pixel.
constexpr int pictureAllocationLimitMb = int((maxPicturePixels * 4 + (1 << 20) - 1) >> 20);

// Whether a picture of that declared size passes the memory guard.
bool pictureSizeAllowed(std::int64_t width, std::int64_t height);

// Reads a picture file into a Format_RGB32 image. The extension, in any case, picks the
// decoder: "bmp" and "jpg"/"jpeg" decode through our own checks; "png", "gif", "webp", "tif"
// and "tiff" decode through Qt's plugins, the kind being decided from the file's content;
// "ico", "wmf" and "emf" are known kinds that cannot be made into a puzzle; anything else is
// refused. A picture narrower or lower than minimum is refused before it is decoded. Throws
// PictureError, never aborts.
QImage loadPictureFile(const QString &fileName, QSize minimum = QSize(1, 1));

// The same checks and limits, for the open dialog's preview: a picture that fits in a square
// of side pixels (JPEG files decode at a reduced scale). Throws PictureError.
QImage loadPicturePreview(const QString &fileName, int side);

// The JPEG decoder on its own, for a file whatever its name.
QImage loadJpegFile(const QString &fileName, QSize minimum = QSize(1, 1));
// The bitmap decoder on its own, for a file whatever its name.
QImage loadBmpFile(const QString &fileName, QSize minimum = QSize(1, 1));

// The kinds Qt decodes for us, as (format name, file extensions) for the open dialog: only those
// whose plugin is installed.
struct PictureKind {
    QByteArray format; // as QImageReader names it
    QStringList extensions;
};
QList<PictureKind> pluginPictureKinds();

// Messages shared by the decoders.
QString tooLargeMessage(const QString &fileName, std::int64_t width, std::int64_t height);
QString tooSmallMessage(const QString &fileName, std::int64_t width, std::int64_t height,
                        QSize minimum);
