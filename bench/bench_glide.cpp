// How long a frame of a glide takes on the biggest board the game makes: a 24-megapixel photo
// (6000 x 4000, made in memory as a gradient with noise) cut into 10 x 10 pieces of 600 x 400,
// shown whole in one top-level board view. Plays animated moves by keys through the view (one
// arrow, W/A/S/D or edge key at a time, each glide left to end before the next key) and reports
// the paint time of every frame drawn during the glides, the whole frame with the backing store's
// part, how far apart the frames came, and how much each frame repainted.
//
// With "fit", the board is fitted to the view instead, as Fit to window shows it: the view is
// first enlarged from half a 1366 x 768 screen to the whole of it (the window maximised), and
// every 50 moves takes another size, as a player resizing the window does; the frame painted
// at each new size is reported on its own.
//
//   build/bench/bench_glide [moves=1000] [seed=1] [fit]
// (headless on a 1366 x 768 screen unless QT_QPA_PLATFORM says otherwise)
#include "Board.h"
#include "BoardView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace {

// The CPU time of this thread: what a frame costs, without the waits of a machine shared with
// other work.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QImage gradientWithNoise(int width, int height, std::uint32_t seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t noise = rng();
            auto channel = [](int base, std::uint32_t n) {
                return std::clamp(base + int(n & 0x1F) - 16, 0, 255);
            };
            line[x] = qRgb(channel(x * 255 / width, noise), channel(y * 255 / height, noise >> 8),
                           channel((x + y) * 255 / (width + height), noise >> 16));
        }
    }
    return image;
}

// The one board view, timing each paint and each whole frame it is asked for.
class TimedView : public BoardView {
public:
    using BoardView::BoardView;
    bool recording = false;
    std::vector<double> paintMs, paintCpuMs, frameMs, pixels;
    std::vector<qint64> paintedAtNs; // when each recorded paint ended
    QElapsedTimer clock;

protected:
    void paintEvent(QPaintEvent *event) override {
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        BoardView::paintEvent(event);
        if (!recording)
            return;
        paintMs.push_back(t.nsecsElapsed() / 1e6);
        paintCpuMs.push_back(threadCpuMs() - cpu);
        paintedAtNs.push_back(clock.nsecsElapsed());
        double area = 0;
        for (const QRect &r : event->region())
            area += double(r.width()) * r.height();
        pixels.push_back(area);
    }

    bool event(QEvent *event) override {
        if (event->type() != QEvent::UpdateRequest || !recording)
            return BoardView::event(event);
        QElapsedTimer t;
        t.start();
        const bool done = BoardView::event(event);
        frameMs.push_back(t.nsecsElapsed() / 1e6);
        return done;
    }
};

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(values.size() - 1, std::size_t(p / 100.0 * values.size()));
    return values[i];
}

double mean(const std::vector<double> &values) {
    double sum = 0;
    for (const double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

void sendKey(QWidget *view, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
}

} // namespace

int main(int argc, char *argv[]) {
    // Headless, on a 1366 x 768 screen: what a fitted board's pieces are reduced for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TW_SCREEN_1366);
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::uint32_t seed = argc > 2 ? std::uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    const bool fit = argc > 3 && std::strcmp(argv[3], "fit") == 0;
    // The play area of a 1366 x 768 screen's window, maximised and a little smaller.
    const QSize sizes[] = {QSize(1350, 676), QSize(1290, 640), QSize(1330, 660)};

    QElapsedTimer setup;
    setup.start();
    Board board;
    board.loadFromImage(gradientWithNoise(6000, 4000, seed), 10, 10);
    board.setSeedSource([seed] { return seed; });
    board.scramble();
    TimedView view(&board);
    view.setAnimated(true);
    // The view only tells which key was pressed; the game session's part is played here.
    QObject::connect(&view, &BoardView::slideKeyPressed, &board,
                     [&board](SlideKey key) { board.slide(board.rules().keyTarget(key)); });
    std::vector<double> resizeMs, resizeCpuMs;
    // A new size of a fitted view, and the time of the whole frame that shows it.
    auto resizeTo = [&view, &resizeMs, &resizeCpuMs](QSize size) {
        view.resize(size);
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        view.repaint();
        resizeMs.push_back(t.nsecsElapsed() / 1e6);
        resizeCpuMs.push_back(threadCpuMs() - cpu);
    };
    if (fit) {
        view.setFitToWindow(true);
        view.resize(sizes[0] / 2);
    }
    view.show();
    while (!view.isVisible() || view.size() != (fit ? sizes[0] / 2 : board.pixelSize()))
        QCoreApplication::processEvents();
    // The first frame paints the whole board; the glides come after it.
    view.repaint();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    if (fit) {
        resizeTo(sizes[0]); // enlarged: the window maximised
        std::printf("fitted: first frame after the enlargement %.1f ms, scale %.4f\n",
                    resizeMs.back(), view.scale());
        resizeMs.clear();
        resizeCpuMs.clear();
    }
    std::printf("board %d x %d pieces of %d x %d, view %d x %d, ready in %.0f ms\n",
                board.columns(), board.rows(), board.pieceWidth(), board.pieceHeight(),
                view.width(), view.height(), setup.nsecsElapsed() / 1e6);

    const int keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right,
                        Qt::Key_Home, Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> drawKey(0, 7);
    std::vector<double> intervals, framesPerGlide, segment;
    view.clock.start();
    view.recording = true;
    for (int move = 0; move < moves; ++move) {
        if (fit && move > 0 && move % 50 == 0) {
            view.recording = false;
            resizeTo(sizes[(move / 50) % 3]);
            view.recording = true;
        }
        int key;
        Cell target;
        do {
            key = keys[drawKey(rng)];
            target = board.rules().keyTarget(*Board::slideKey(key, Qt::NoModifier));
        } while (!board.rules().contains(target));
        const Cell blank = board.position(board.blankHome());
        segment.push_back(std::abs(target.x - blank.x) + std::abs(target.y - blank.y));

        const std::size_t before = view.paintedAtNs.size();
        sendKey(&view, key);
        if (!view.isGliding()) {
            std::fprintf(stderr, "move %d did not glide\n", move);
            return 1;
        }
        while (view.isGliding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the glide's last frame
        const std::size_t after = view.paintedAtNs.size();
        framesPerGlide.push_back(double(after - before));
        for (std::size_t i = before + 1; i < after; ++i)
            intervals.push_back((view.paintedAtNs[i] - view.paintedAtNs[i - 1]) / 1e6);
    }
    const double seconds = view.clock.nsecsElapsed() / 1e9;

    std::printf("%d animated moves in %.1f s, %zu frames, %.1f frames a glide, "
                "mean segment %.2f pieces\n",
                moves, seconds, view.paintMs.size(), mean(framesPerGlide), mean(segment));
    std::printf("paint time per frame (ms):  p50 %.2f  p99 %.2f  max %.2f\n",
                percentile(view.paintMs, 50), percentile(view.paintMs, 99),
                percentile(view.paintMs, 100));
    std::printf("paint CPU time per frame (ms):  p50 %.2f  p99 %.2f  max %.2f\n",
                percentile(view.paintCpuMs, 50), percentile(view.paintCpuMs, 99),
                percentile(view.paintCpuMs, 100));
    std::printf("whole frame with backing store (ms):  p50 %.2f  p99 %.2f  max %.2f\n",
                percentile(view.frameMs, 50), percentile(view.frameMs, 99),
                percentile(view.frameMs, 100));
    std::printf("frame interval within a glide (ms):  p50 %.1f  p99 %.1f\n",
                percentile(intervals, 50), percentile(intervals, 99));
    std::printf("repainted per frame (megapixels):  mean %.2f  max %.2f  (whole view %.2f)\n",
                mean(view.pixels) / 1e6, percentile(view.pixels, 100) / 1e6,
                double(view.width()) * view.height() / 1e6);
    if (fit)
        std::printf("frame at a new size of the fitted view (ms), %zu sizes:  p50 %.2f  p99 %.2f  "
                    "max %.2f\n",
                    resizeMs.size(), percentile(resizeMs, 50), percentile(resizeMs, 99),
                    percentile(resizeMs, 100));
    if (fit)
        std::printf("its CPU time (ms):  p50 %.2f  p99 %.2f  max %.2f\n",
                    percentile(resizeCpuMs, 50), percentile(resizeCpuMs, 99),
                    percentile(resizeCpuMs, 100));
    const double p99 = percentile(view.paintMs, 99);
    std::printf("goal: p99 paint under 8 ms: %s\n", p99 < 8.0 ? "met" : "NOT met");
    return 0;
}
