#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Structure checks of the picture kinds Qt's plugins decode (PNG, GIF, WebP, TIFF), made before
// Qt's reader takes any pixel memory: a file cut short, or one whose compressed data is too
// small to hold the picture its header declares, is refused here. Each returns the fault, or
// the empty text for a sound file. The device is read from its start and left there.
QString checkPngFile(QIODevice &device);
QString checkGifFile(QIODevice &device);
QString checkWebpFile(QIODevice &device);
QString checkTiffFile(QIODevice &device);

// The check for a format name as QImageReader gives it ("png", "gif", "webp", "tiff").
QString checkContainer(const QByteArray &format, QIODevice &device);
