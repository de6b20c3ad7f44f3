#pragma once

#include <QString>

#include <cstdint>

class QIODevice;

// What our own look at a bitmap file finds: its size, or why it is refused. Qt's reader is
// lenient (it reads past a bogus pixel offset, fills missing rows with black, clips runs that
// leave the picture), so every file is checked here first, and only a file whose every pixel is
// present and in place reaches it.
struct BmpCheck {
    QString fault; // empty when the file is sound
    int width = 0;
    int height = 0; // always positive; topDown says which way the rows run
    bool topDown = false;
    bool tooLarge = false; // the only fault: over the pixel limit
};

// Checks the structure of a whole bitmap file: header sizes, planes, bit count for its
// compression, palette and masks inside the file, a pixel offset past them, the pixel data
// complete for uncompressed files, and every run of a run-length file inside the file and the
// picture. Reads the device from its start and leaves its position there.
BmpCheck checkBmpFile(QIODevice &device);
