// What the thumbnail of a big photo costs: the time to show it, to follow a new window size
// and to paint, and the memory it keeps. Usage: bench_thumbnail [width height]; 6000 x 4000 by
// default. Run it on the offscreen platform or on a desktop.
#include "ThumbnailWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int runs = 7;

// Times each run in milliseconds, with nanosecond resolution, and passes the run's number so a
// step can vary between runs. It returns the median, which makes it less sensitive to one slow run
// than a mean would be.
template <typename F> double medianMs(F step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // For 7 runs, index 3 of the sorted times is the middle one.
    return times[times.size() / 2];
}

double mib(qsizetype bytes) {
    // Worked example: the default 6000 x 4000 RGB32 photo is 96,000,000 bytes, about 91.6 MiB.
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // Both sizes are read only when both are given. One argument alone leaves the default 6000 x
    // 4000.
    const int width = argc > 2 ? std::atoi(argv[1]) : 6000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 4000;

    QImage photo(width, height, QImage::Format_RGB32);
    // The pattern varies with both x and y, so the photo is not one flat colour.
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 0xff);
    }

    QMainWindow owner;
    owner.menuBar()->addMenu(QStringLiteral("File"));
    owner.resize(606, 452);
    owner.show();
    // The thumbnail is parented to a shown 606 x 452 window that has a menu bar.
    auto *thumbnail = new ThumbnailWindow(&owner);

    // Every showing reduces the photo anew, as a new puzzle does.
    const double show = medianMs([&](int) { thumbnail->showPicture(photo); });
    // The queued events run before the size and image are read, so the resize runs start from the
    // settled window.
    QApplication::processEvents();
    const FittedImage *image = thumbnail->image();
    const QSize client = thumbnail->size();
    const double resize = medianMs([&](int i) {
        // Even runs ask for the client size and odd runs for 40 x 30 less, so every run after the
        // first is a real change of size; run 0 asks for the size the window already has.
        thumbnail->resize(client - QSize(i % 2 ? 40 : 0, i % 2 ? 30 : 0));
        QApplication::processEvents();
    });
    // The canvas is sized in device pixels. At a ratio of 2.0, each side is twice the widget's
    // size.
    QImage canvas(thumbnail->size() * thumbnail->devicePixelRatioF(), QImage::Format_RGB32);
    const double paint = medianMs([&](int) {
        // The painter is made and ended inside each run, so its set-up counts toward the paint
        // time.
        QPainter painter(&canvas);
        thumbnail->render(&painter);
    });

    std::printf("Thumbnail of a %d x %d photo (%.1f MiB), %d runs, median times\n", width, height,
                mib(photo.sizeInBytes()), runs);
    std::printf("  window (client)           %d x %d\n", client.width(), client.height());
    std::printf("  show the picture          %8.2f ms\n", show);
    std::printf("  follow a new size         %8.2f ms\n", resize);
    std::printf("  paint                     %8.2f ms\n", paint);
    std::printf("Memory the thumbnail keeps (images of its own; the photo is never copied)\n");
    std::printf("  reduction %d x %d        %8.2f MiB\n", image->reduced().width(),
                image->reduced().height(), mib(image->reduced().sizeInBytes()));
    std::printf("  shown image %d x %d      %8.2f MiB\n", image->shown().width(),
                image->shown().height(), mib(image->shown().sizeInBytes()));
    std::printf("  shares the photo's pixels: %s\n",
                image->reduced().cacheKey() == photo.cacheKey() ? "yes" : "no");
    return 0;
}
