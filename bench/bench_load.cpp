// How much opening a photo as a puzzle costs over decoding it bare with libjpeg-turbo, in time
// and in memory; then what each forged file costs before it is refused. Usage: bench_load
// [picture.jpg]; without an argument a 6000 x 4000 photo-like JPEG (quality 90) is made in a
// temporary folder.
#include "BenchMeasure.h"
#include "Board.h"
#include "PictureForge.h"
#include "PictureLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <vector>

#include <jpeglib.h>

namespace {

using bench::bareDecode;
using bench::peakAdded;

constexpr int runs = 9;

// Processor time of this thread: on a machine shared with other work, wall time measures the
// neighbours as much as the code.
double cpuMs() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Smooth colour fields with sensor-like noise, so the file compresses like a real photo.
void writePhoto(const QString &path, int width, int height) {
    // QFile::encodeName turns the path into the file system's 8-bit encoding, so a non-ASCII
    // temporary folder still opens with fopen.
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file) {
        std::perror("cannot write the test photo");
        // Without the test photo there is nothing to measure, so the run ends here with status 1.
        std::exit(1);
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // With libjpeg's standard error manager, a fatal encoder error prints a message and exits the
    // process, so the calls below are not checked one by one.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults picks its defaults from in_color_space, so the colour space must be set
    // before it and quality after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * 3);
    // A fixed seed yields the same bytes on every run, so results from separate runs compare on
    // the same file.
    std::uint32_t noise = 12345;
    while (info.next_scanline < info.image_height) {
        const double y = info.next_scanline;
        for (int x = 0; x < width; ++x) {
            // Each channel is a slow wave around a base level: red stays within 38..218, green
            // within 40..200 and blue within 40..180, before noise is added.
            const double r = 128 + 90 * std::sin(x / 700.0 + y / 1100.0);
            const double g = 120 + 80 * std::cos(x / 900.0 - y / 600.0);
            const double b = 110 + 70 * std::sin((x + y) / 1500.0);
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525u + 1013904223u;
                // The top four bits of the generator give 0..15; minus 8 this is noise of -8..7
                // per channel, drawn afresh for each of the three.
                const double v = (c == 0 ? r : c == 1 ? g : b) + int(noise >> 28) - 8;
                row[std::size_t(x) * 3 + c] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
            }
        }
        // jpeg_write_scanlines takes an array of row pointers; here it gets one row per call, and
        // next_scanline advances by one each time.
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Best processor time of each step over several rounds; each round runs every step once, so a busy
// machine slows them alike.
std::vector<double>
bestMs(const std::vector<std::pair<std::function<void()>, std::function<void()>>> &steps) {
    // Starting at 1e100 lets the first round's time always win the min.
    std::vector<double> best(steps.size(), 1e100);
    for (int round = 0; round < runs; ++round)
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const double start = cpuMs();
            steps[i].first();
            // Only the first function of each pair is timed; the second, the clean-up, runs after
            // the clock is read, so undoing a step never counts against it.
            best[i] = std::min(best[i], cpuMs() - start);
            steps[i].second();
        }
    return best;
}


// Each forged file must be answered within 2 s and take at most 1.5 x its declared picture plus
// 64 MB (or be refused before that cost is paid).
bool forgedFiles(const QTemporaryDir &dir) {
    using namespace forge;
    // declaredPixels is the size written into the header, not what the bytes hold; the memory
    // budget is computed from it.
    struct Case {
        const char *name;
        const char *file;
        QByteArray bytes;
        double declaredPixels;
    };
    // Each recipe is copied from the one before and changes one thing, so scans is progressive
    // arithmetic with a scan list, and huffmanScans is the same with Huffman coding.
    JpegRecipe small;
    small.width = small.height = 16;
    small.pixel = [](int, int, unsigned char *out) { out[0] = out[1] = out[2] = 128; };
    JpegRecipe arithmetic = small;
    arithmetic.arithmetic = true;
    JpegRecipe progressive = arithmetic;
    progressive.progressive = true;
    JpegRecipe scans = progressive;
    scans.scans = manyScans();
    // This keeps the scan list at exactly 896 entries, matching the case names.
    scans.scans.resize(896);
    JpegRecipe huffmanScans = scans;
    huffmanScans.arithmetic = false;
    const QByteArray base = withDeclaredSize(writeJpeg(small), 13800, 13800);
    const int sof = markerAt(base, 0xC0);
    // The segment's big-endian length at sof + 2 counts its own two bytes but not the marker's, so
    // 2 + length spans the whole frame header, marker included.
    const QByteArray frame = base.mid(sof, 2 + (uchar(base[sof + 2]) << 8 | uchar(base[sof + 3])));
    BmpRecipe tiny;
    tiny.headerSize = 12;
    tiny.width = tiny.height = 12530;
    tiny.pixels = QByteArray(6, '\x40');
    BmpRecipe rle;
    rle.bits = 8;
    rle.compression = 1;
    rle.colours = 256;
    rle.width = rle.height = 14000;
    rle.pixels = QByteArray("\x00\x02\xFF\xFF", 4);
    // The "two frame headers" case puts a copy of that frame header right after the first scan of
    // a 13800 x 13800 file.
    const std::vector<Case> cases = {
        {"baseline jpg, 629 bytes, 14000 x 14000", "f1.jpg",
         withDeclaredSize(writeJpeg(small), 14000, 14000), 196e6},
        {"arithmetic jpg of zeros, 14142 x 14142", "f2.jpg",
         withDeclaredSize(writeJpeg(arithmetic), 14142, 14142), 200e6},
        {"progressive arithmetic, 14142 x 14142", "f3.jpg",
         withDeclaredSize(writeJpeg(progressive), 14142, 14142), 200e6},
        {"progressive arithmetic, 8000 x 8000", "f4.jpg",
         withDeclaredSize(writeJpeg(progressive), 8000, 8000), 64e6},
        {"896 arithmetic scans, 4000 x 4000", "f5.jpg",
         withDeclaredSize(writeJpeg(scans), 4000, 4000), 16e6},
        {"896 arithmetic scans, 14142 x 14142", "f6.jpg",
         withDeclaredSize(writeJpeg(scans), 14142, 14142), 200e6},
        {"896 Huffman scans, 4000 x 4000", "f7.jpg",
         withDeclaredSize(writeJpeg(huffmanScans), 4000, 4000), 16e6},
        {"two frame headers, 13800 x 13800", "f8.jpg",
         base.left(firstScanEnd(base)) + frame + base.mid(firstScanEnd(base)), 190e6},
        {"32-byte bmp, 12530 x 12530", "f9.bmp", writeBmp(tiny), 157e6},
        {"RLE8 bmp cut short, 14000 x 14000", "f10.bmp", writeBmp(rle), 196e6},
        {"png, 14000 x 14000", "f11.png",
         pngWithDeclaredSize(encoded(gradient(16, 16), "png"), 14000, 14000), 196e6},
    };
    std::printf(
        "\nForged files (goal: answered within 2000 ms of processor time, peak at most 1.5 x "
        "the declared picture + 64 MiB):\n");
    bool allWithin = true;
    for (const Case &each : cases) {
        const QString path = dir.filePath(QString::fromLatin1(each.file));
        QFile file(path);
        // If a forged file cannot be written in full, the whole check fails instead of timing a
        // load of a wrong file.
        if (!file.open(QIODevice::WriteOnly) || file.write(each.bytes) != each.bytes.size())
            return false;
        file.close();
        bool measured = false;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        QString outcome = QStringLiteral("opened");
        const double peak = peakAdded(
            [&] {
                try {
                    loadPictureFile(path);
                } catch (const PictureError &) {
                    outcome = QStringLiteral("refused");
                }
            },
            measured);
        const qint64 ms = timer.elapsed();
        const double cpu = cpuMs() - cpuStart;
        // Budget at 4 bytes a pixel: for 196e6 declared pixels, 1.5 x 784e6 bytes plus 64 MiB
        // comes to about 1243e6 bytes.
        const double allowed = 1.5 * each.declaredPixels * 4 + 64.0 * 1024 * 1024;
        // Processor time: the machine is shared, and its neighbours' load is not ours.
        const bool within = cpu <= 2000 && peak <= allowed;
        // One case over its time or memory budget fails the whole run, but every case is still
        // measured and printed.
        allWithin = allWithin && within;
        std::printf("  %-40s %-8s %6.0f ms (%5lld wall) %7.1f MiB  %s\n", each.name,
                    qPrintable(outcome), cpu, ms, peak / (1024.0 * 1024.0),
                    within ? "ok" : "OVER BUDGET");
    }
    return allWithin;
}

} // namespace

int main(int argc, char **argv) {
    // An offscreen platform lets the Board and its widgets be built without a display; a platform
    // already set is left alone.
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
        // The picture is kept after unload, so its size is read here. For the made photo, 6000 x
        // 4000 at 4 bytes is 96,000,000 bytes, about 91.6 MiB.
        const QSize size = board.picture().size();
        const double decoded = double(board.picture().sizeInBytes());

        // Bare decode, loader alone, and load with unload as clean-up: the order of the pairs
        // fixes the order of ms below.
        const std::vector<double> ms = bestMs({{[&] { bareDecode(path); }, nothing},
                                               {[&] { loadPictureFile(path); }, nothing},
                                               {load, unload}});
        const double bareMs = ms[0], loaderMs = ms[1], boardMs = ms[2];

        // The board keeps the picture of its last load; drop it for a fair start.
        board.loadNumbered(4, 4);
        board.unload();
        bool measured = false;
        // Both peak measurements share the measured flag, whose final value picks the note printed
        // on whether peaks could be reset.
        const double barePeak = peakAdded([&] { bareDecode(path); }, measured);
        const double boardPeak = peakAdded(load, measured);
        unload();

        const double miB = 1024.0 * 1024.0;
        std::printf("\nProcessor time, best of %d runs:\n", runs);
        std::printf("  bare libjpeg-turbo decode        %8.1f ms\n", bareMs);
        std::printf("  our picture loader alone         %8.1f ms\n", loaderMs);
        std::printf("  LoadFromFile + Reset (4 x 4)     %8.1f ms\n", boardMs);
        // The ratio divides best times, so one slow round of either step does not move it.
        std::printf("  ratio                            %8.3f   (goal: at most 1.1)\n",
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
    // The forged files run last, after the board is unloaded, and their verdict alone sets the
    // exit status of a run that got this far.
    return forgedFiles(dir) ? 0 : 1;
}
