// The picture loader on any bytes in a file named .jpg (our libjpeg-turbo decoder).

#include "PictureCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::loadPicture(QStringLiteral("input.jpg"), data, size);
    return 0;
}
