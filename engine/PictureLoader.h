#pragma once

#include <QImage>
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

// Whether a picture of that declared size passes the memory guard.
bool pictureSizeAllowed(std::int64_t width, std::int64_t height);

// Reads a picture file into a Format_RGB32 image. The extension, in any case, picks the
// decoder: "bmp" and "jpg"/"jpeg" decode; "ico", "wmf" and "emf" are known kinds that cannot be
// made into a puzzle; anything else is refused. Throws PictureError, never aborts.
QImage loadPictureFile(const QString &fileName);

// The JPEG decoder on its own, for a file whatever its name.
QImage loadJpegFile(const QString &fileName);
// The bitmap decoder on its own, for a file whatever its name.
QImage loadBmpFile(const QString &fileName);
