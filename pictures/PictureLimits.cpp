#include "PictureLimits.h"

PictureError::PictureError(const QString &reason) : std::runtime_error(reason.toStdString()) {}

bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height <= maxPicturePixels;
}

QString tooLargeMessage(const QString &fileName, std::int64_t width, std::int64_t height) {
    return QStringLiteral("The picture \"%1\" is too large (%2 x %3 pixels); the limit is %4 "
                          "megapixels.")
        .arg(fileName)
        .arg(width)
        .arg(height)
        .arg(maxPicturePixels / 1'000'000);
}

QString tooSmallMessage(const QString &fileName, std::int64_t width, std::int64_t height,
                        QSize minimum) {
    return QStringLiteral("The picture \"%1\" (%2 x %3 pixels) is too small to be cut into %4 x "
                          "%5 pieces.")
        .arg(fileName)
        .arg(width)
        .arg(height)
        .arg(minimum.width())
        .arg(minimum.height());
}
