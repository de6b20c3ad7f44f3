#pragma once

// What every picture decoder shares: the error it throws and the limits it checks a declared
// size against, kept apart from the loader so that no decoder depends on it.

#include <QSize>
#include <QString>

#include <cstdint>
#include <stdexcept>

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

// Messages shared by the decoders.
QString tooLargeMessage(const QString &fileName, std::int64_t width, std::int64_t height);
QString tooSmallMessage(const QString &fileName, std::int64_t width, std::int64_t height,
                        QSize minimum);
