// Large real pictures made at test time in a temporary folder, cheaply: a 196-megapixel PNG of a
// few megabytes and a 24-megapixel photo-like JPEG, for the tests that the window never blocks.
// And the watch that measures the longest time the GUI thread went without turning its loop.
#pragma once

#include "PictureForge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace forge {

// A PNG of width x height RGB pixels, a smooth gradient, written straight to path. The rows use
// the Sub filter, so they are nearly all zeros and deflate quickly to a small file; decoding it
// still costs what any picture of that size costs.
inline bool writeLargePng(const QString &path, int width, int height) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto chunk = [&file](const char *type, const QByteArray &data) {
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(data.size()), bytes.data());
        bytes += QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian(crc32(bytes.mid(4)), crc.data());
        file.write(bytes + crc);
    };
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8; // bits a channel
    header[9] = 2; // RGB
    chunk("IHDR", header);

    // Each row: the Sub filter, the first pixel, then the differences from the pixel before.
    std::vector<unsigned char> row(std::size_t(1 + 3 * width), 0);
    row[0] = 1;
    for (int x = 1; x < width; ++x)
        row[std::size_t(1 + 3 * x)] =
            static_cast<unsigned char>(x * 255 / width - (x - 1) * 255 / width);
    z_stream zip{};
    if (deflateInit(&zip, 1) != Z_OK)
        return false;
    std::vector<unsigned char> out(1 << 20);
    auto drain = [&](int flush) {
        do {
            zip.next_out = out.data();
            zip.avail_out = uInt(out.size());
            deflate(&zip, flush);
            const std::size_t made = out.size() - zip.avail_out;
            if (made > 0)
                chunk("IDAT", QByteArray(reinterpret_cast<const char *>(out.data()), int(made)));
        } while (zip.avail_out == 0);
    };
    for (int y = 0; y < height; ++y) {
        row[2] = static_cast<unsigned char>(y * 255 / height);
        row[3] = 128;
        zip.next_in = row.data();
        zip.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&zip);
    chunk("IEND", QByteArray());
    return file.error() == QFile::NoError;
}

// A photo-like baseline JPEG of width x height (a gradient at quality 90).
inline bool writeLargeJpeg(const QString &path, int width, int height) {
    JpegRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.quality = 90;
    const QByteArray bytes = writeJpeg(recipe);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace forge

// The longest time, in milliseconds, between two turns of the GUI thread's event loop since the
// watch started: a zero timer fires at every turn. Counted twice: on the wall clock, which a busy
// machine stretches by taking the thread off its core, and in the thread's own processor time,
// which only its own work fills.
class LoopGapWatch {
public:
    LoopGapWatch() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            const qint64 now = threadMs();
            m_longestWork = std::max(m_longestWork, now - m_lastWork);
            m_lastWork = now;
        });
        m_timer.start(0);
        restart();
    }
    void restart() {
        m_longest = m_longestWork = 0;
        m_clock.start();
        m_lastWork = threadMs();
    }
    qint64 longest() const { return std::max(m_longest, m_clock.elapsed()); }
    qint64 longestWork() const { return std::max(m_longestWork, threadMs() - m_lastWork); }

private:
    static qint64 threadMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    qint64 m_lastWork = 0;
    qint64 m_longestWork = 0;
};
