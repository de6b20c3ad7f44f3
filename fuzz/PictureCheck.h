#pragma once

// The promise of the picture loader, checked on any bytes: a picture it returns is a real
// Format_RGB32 image within the size guard; anything else is a PictureError, never a crash,
// never another exception.

#include "FuzzScratch.h"
#include "PictureLoader.h"

#include <QImage>
#include <cstring>

namespace fuzz {

inline void loadPicture(const QString &name, const std::uint8_t *data, std::size_t size) {
    const QString fileName = scratchFile(name);
    writeInput(fileName, data, size);
    try {
        const QImage image = loadPictureFile(fileName);
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            fail("the loader returned an empty picture");
        if (image.format() != QImage::Format_RGB32)
            fail("the loader returned a picture that is not RGB32");
        if (!pictureSizeAllowed(image.width(), image.height()))
            fail("the loader returned a picture over the size guard");
    } catch (const PictureError &error) {
        if (std::strlen(error.what()) == 0)
            fail("a picture was refused without a reason");
    }
}

} // namespace fuzz
