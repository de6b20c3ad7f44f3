// The container checks of PNG, GIF, WebP and TIFF on any bytes (the first byte picks the kind):
// they never crash, leave the device at its start, and give the same answer when asked again
// (the buffered reader keeps no state between checks).

#include "ContainerCheck.h"
#include "FuzzScratch.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    static const char *const kinds[] = {"png", "gif", "webp", "tiff"};
    const QByteArray format(kinds[data[0] % 4]);
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const QString first = checkContainer(format, device);
    if (device.pos() != 0)
        fuzz::fail("the check left the device away from its start");
    device.seek(7 % (bytes.size() + 1));
    const QString second = checkContainer(format, device);
    if (first != second)
        fuzz::fail("the check gave another answer the second time");
    return 0;
}
