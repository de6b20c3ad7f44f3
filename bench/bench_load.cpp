// How much opening a photo as a puzzle costs over decoding it bare with libjpeg-turbo, in time
// and in memory. Usage: bench_load [picture.jpg]; without an argument a 6000 x 4000 photo-like
// JPEG (quality 90) is made in a temporary folder.
#include "PictureLoader_u.h"
#include "Puzzle_u.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int Runs = 7;

// Smooth colour fields with sensor-like noise, so the file compresses like a real photo.
void WritePhoto(const QString &Path, int Width, int Height) {
    std::FILE *File = std::fopen(QFile::encodeName(Path).constData(), "wb");
    if (!File) {
        std::perror("cannot write the test photo");
        std::exit(1);
    }
    jpeg_compress_struct Info;
    jpeg_error_mgr Errors;
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    jpeg_stdio_dest(&Info, File);
    Info.image_width = Width;
    Info.image_height = Height;
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 90, TRUE);
    jpeg_start_compress(&Info, TRUE);
    std::vector<unsigned char> Row(std::size_t(Width) * 3);
    std::uint32_t Noise = 12345;
    while (Info.next_scanline < Info.image_height) {
        const double Y = Info.next_scanline;
        for (int X = 0; X < Width; ++X) {
            const double R = 128 + 90 * std::sin(X / 700.0 + Y / 1100.0);
            const double G = 120 + 80 * std::cos(X / 900.0 - Y / 600.0);
            const double B = 110 + 70 * std::sin((X + Y) / 1500.0);
            for (int C = 0; C < 3; ++C) {
                Noise = Noise * 1664525u + 1013904223u;
                const double V = (C == 0 ? R : C == 1 ? G : B) + int(Noise >> 28) - 8;
                Row[std::size_t(X) * 3 + C] = static_cast<unsigned char>(std::clamp(V, 0.0, 255.0));
            }
        }
        JSAMPROW P = Row.data();
        jpeg_write_scanlines(&Info, &P, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::fclose(File);
}

// The baseline: libjpeg-turbo straight into a malloc'd buffer of the same layout.
void BareDecode(const QString &Path) {
    std::FILE *File = std::fopen(QFile::encodeName(Path).constData(), "rb");
    jpeg_decompress_struct Info;
    jpeg_error_mgr Errors;
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_decompress(&Info);
    jpeg_stdio_src(&Info, File);
    jpeg_read_header(&Info, TRUE);
    Info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&Info);
    const std::size_t Stride = std::size_t(Info.output_width) * 4;
    auto *Pixels = static_cast<unsigned char *>(std::malloc(Stride * Info.output_height));
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row = Pixels + Stride * Info.output_scanline;
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    std::fclose(File);
    std::free(Pixels);
}

long StatusKb(const char *Field) {
    QFile Status("/proc/self/status");
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &Line : Status.readAll().split('\n'))
        if (Line.startsWith(Field))
            return Line.mid(int(qstrlen(Field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a fresh peak: the kernel resets VmHWM to the current resident size.
bool ResetPeak() {
    malloc_trim(0);
    QFile ClearRefs("/proc/self/clear_refs");
    return ClearRefs.open(QIODevice::WriteOnly) && ClearRefs.write("5") == 1;
}

// Best time of each step over several rounds; each round runs every step once, so a busy
// machine slows them alike.
std::vector<double>
BestMs(const std::vector<std::pair<std::function<void()>, std::function<void()>>> &Steps) {
    std::vector<double> Best(Steps.size(), 1e100);
    for (int Round = 0; Round < Runs; ++Round)
        for (std::size_t I = 0; I < Steps.size(); ++I) {
            QElapsedTimer Timer;
            Timer.start();
            Steps[I].first();
            Best[I] = std::min(Best[I], Timer.nsecsElapsed() / 1e6);
            Steps[I].second();
        }
    return Best;
}

// Peak resident memory the step adds, in bytes.
template <typename F> double PeakAdded(F Step, bool &Measured) {
    Measured = ResetPeak();
    const long Base = StatusKb("VmRSS:");
    Step();
    return (StatusKb("VmHWM:") - Base) * 1024.0;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    QTemporaryDir Dir;
    QString Path;
    if (argc > 1) {
        Path = QString::fromLocal8Bit(argv[1]);
    } else {
        Path = Dir.filePath("photo.jpg");
        std::printf("Writing a 6000 x 4000 photo-like JPEG (quality 90)...\n");
        WritePhoto(Path, 6000, 4000);
    }
    std::printf("Picture: %s (%lld bytes)\n", qPrintable(Path), QFile(Path).size());

    QWidget Panel;
    TPuzzle Board(&Panel);
    auto Load = [&] {
        Board.LoadFromFile(Path, 4, 4);
        Board.Reset();
    };
    auto Unload = [&] {
        Board.FreePieces();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto Nothing = [] {};
    try {
        Load(); // warms the file cache and the widget machinery
        Unload();
        const QSize Size = Board.Picture().size();
        const double Decoded = double(Board.Picture().sizeInBytes());

        const std::vector<double> Ms = BestMs({{[&] { BareDecode(Path); }, Nothing},
                                               {[&] { LoadPictureFile(Path); }, Nothing},
                                               {Load, Unload}});
        const double BareMs = Ms[0], LoaderMs = Ms[1], BoardMs = Ms[2];

        // The board keeps the picture of its last load; drop it for a fair start.
        Board.LoadNumeric(4, 4);
        Board.FreePieces();
        bool Measured = false;
        const double BarePeak = PeakAdded([&] { BareDecode(Path); }, Measured);
        const double BoardPeak = PeakAdded(Load, Measured);
        Unload();

        const double MiB = 1024.0 * 1024.0;
        std::printf("\nTime, best of %d runs:\n", Runs);
        std::printf("  bare libjpeg-turbo decode        %8.1f ms\n", BareMs);
        std::printf("  our picture loader alone         %8.1f ms\n", LoaderMs);
        std::printf("  LoadFromFile + Reset (4 x 4)     %8.1f ms\n", BoardMs);
        std::printf("  ratio                            %8.3f   (goal: at most 1.2)\n",
                    BoardMs / BareMs);
        std::printf("\nMemory: peak resident memory added by one step (VmHWM after the step "
                    "minus VmRSS before it,\nthe peak being reset through /proc/self/clear_refs%s)"
                    ":\n",
                    Measured ? "" : " -- NOT AVAILABLE here, figures include earlier peaks");
        std::printf("  decoded picture (%d x %d x 4)  %8.1f MiB\n", Size.width(), Size.height(),
                    Decoded / MiB);
        std::printf("  bare decode peak                 %8.1f MiB  (%.3f x the picture)\n",
                    BarePeak / MiB, BarePeak / Decoded);
        std::printf("  board load peak                  %8.1f MiB  (%.3f x the picture; goal: "
                    "at most 1.5)\n",
                    BoardPeak / MiB, BoardPeak / Decoded);
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "bench_load: %s\n", Error.what());
        return 1;
    }
    return 0;
}
