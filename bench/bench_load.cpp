// How much opening a photo as a puzzle costs over decoding it bare with libjpeg-turbo, in time
// and in memory. Usage: bench_load [picture.jpg]; without an argument a 6000 x 4000 photo-like
// JPEG (quality 90) is made in a temporary folder.
#include "BenchMeasure.h"
#include "Board.h"
#include "PictureLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

using bench::bareDecode;
using bench::peakAdded;

namespace {

constexpr int runs = 7;

// Smooth colour fields with sensor-like noise, so the file compresses like a real photo.
void writePhoto(const QString &path, int width, int height) {
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file) {
        std::perror("cannot write the test photo");
        std::exit(1);
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * 3);
    std::uint32_t noise = 12345;
    while (info.next_scanline < info.image_height) {
        const double y = info.next_scanline;
        for (int x = 0; x < width; ++x) {
            const double r = 128 + 90 * std::sin(x / 700.0 + y / 1100.0);
            const double g = 120 + 80 * std::cos(x / 900.0 - y / 600.0);
            const double b = 110 + 70 * std::sin((x + y) / 1500.0);
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525u + 1013904223u;
                const double v = (c == 0 ? r : c == 1 ? g : b) + int(noise >> 28) - 8;
                row[std::size_t(x) * 3 + c] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Best time of each step over several rounds; each round runs every step once, so a busy
// machine slows them alike.
std::vector<double>
bestMs(const std::vector<std::pair<std::function<void()>, std::function<void()>>> &steps) {
    std::vector<double> best(steps.size(), 1e100);
    for (int round = 0; round < runs; ++round)
        for (std::size_t i = 0; i < steps.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            steps[i].first();
            best[i] = std::min(best[i], timer.nsecsElapsed() / 1e6);
            steps[i].second();
        }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString path;
    if (argc > 1) {
        path = QString::fromLocal8Bit(argv[1]);
    } else {
        path = dir.filePath("photo.jpg");
        std::printf("Writing a 6000 x 4000 photo-like JPEG (quality 90)...\n");
        writePhoto(path, 6000, 4000);
    }
    std::printf("Picture: %s (%lld bytes)\n", qPrintable(path), QFile(path).size());

    Board board;
    auto load = [&] {
        board.loadFromFile(path, 4, 4);
        board.reset();
    };
    auto unload = [&] { board.unload(); };
    auto nothing = [] {};
    try {
        load(); // warms the file cache and the widget machinery
        unload();
        const QSize size = board.picture().size();
        const double decoded = double(board.picture().sizeInBytes());

        const std::vector<double> ms = bestMs({{[&] { bareDecode(path); }, nothing},
                                               {[&] { loadPictureFile(path); }, nothing},
                                               {load, unload}});
        const double bareMs = ms[0], loaderMs = ms[1], boardMs = ms[2];

        // The board keeps the picture of its last load; drop it for a fair start.
        board.loadNumbered(4, 4);
        board.unload();
        bool measured = false;
        const double barePeak = peakAdded([&] { bareDecode(path); }, measured);
        const double boardPeak = peakAdded(load, measured);
        unload();

        const double miB = 1024.0 * 1024.0;
        std::printf("\nTime, best of %d runs:\n", runs);
        std::printf("  bare libjpeg-turbo decode        %8.1f ms\n", bareMs);
        std::printf("  our picture loader alone         %8.1f ms\n", loaderMs);
        std::printf("  LoadFromFile + Reset (4 x 4)     %8.1f ms\n", boardMs);
        std::printf("  ratio                            %8.3f   (goal: at most 1.2)\n",
                    boardMs / bareMs);
        std::printf("\nMemory: peak resident memory added by one step (VmHWM after the step "
                    "minus VmRSS before it,\nthe peak being reset through /proc/self/clear_refs%s)"
                    ":\n",
                    measured ? "" : " -- NOT AVAILABLE here, figures include earlier peaks");
        std::printf("  decoded picture (%d x %d x 4)  %8.1f MiB\n", size.width(), size.height(),
                    decoded / miB);
        std::printf("  bare decode peak                 %8.1f MiB  (%.3f x the picture)\n",
                    barePeak / miB, barePeak / decoded);
        std::printf("  board load peak                  %8.1f MiB  (%.3f x the picture; goal: "
                    "at most 1.5)\n",
                    boardPeak / miB, boardPeak / decoded);
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "bench_load: %s\n", Error.what());
        return 1;
    }
    return 0;
}
