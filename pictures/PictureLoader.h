#pragma once

#include "PictureLimits.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>

// Reads a picture file into a Format_RGB32 image. The file is opened only when it is a regular
// file (a pipe or a device never blocks the caller) and its content is some kind of picture;
// then the extension, in any case, picks the decoder: "bmp" and "jpg"/"jpeg" decode through our
// own checks; "png", "gif", "webp", "tif" and "tiff" decode through Qt's plugins, the kind being
// decided from the file's content; "ico", "wmf" and "emf" are known kinds that cannot be made
// into a puzzle; anything else is refused. A picture narrower or lower than minimum is refused
// before it is decoded. Throws PictureError, whose reason() says why, never aborts.
//
// Safe to call on any thread. When cancelled is given and becomes true, the work stops as soon as
// it can (mid-decode for the kinds Qt reads) with a PictureError of reason Cancelled.
QImage loadPictureFile(const QString &fileName, QSize minimum = QSize(1, 1),
                       const std::atomic<bool> *cancelled = nullptr);

// The same checks and limits, for the open dialog's preview: a picture that fits in a square
// of side pixels, decoded at a reduced scale where the kind allows it (JPEG files at an eighth,
// a quarter or a half). Throws PictureError.
QImage loadPicturePreview(const QString &fileName, int side,
                          const std::atomic<bool> *cancelled = nullptr);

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
