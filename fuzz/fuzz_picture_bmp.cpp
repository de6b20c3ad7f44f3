// The picture loader on any bytes in a file named .bmp (our header check, then Qt's decoder).

#include "PictureCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::loadPicture(QStringLiteral("input.bmp"), data, size);
    return 0;
}
