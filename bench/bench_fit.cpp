// What "Fit to window" costs on a big photo: the first paint (every piece scaled once), a
// repaint (the scaled faces reused), and a repaint after the window changes size (scaled again).
// Usage: bench_fit [width height]; 6000 x 4000 (24 megapixels) cut 10 x 10 by default.
#include "Board.h"
#include "BoardView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int runs = 7;

QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(128 + int(90 * std::sin(x / 700.0 + y / 1100.0)),
                           128 + int(90 * std::cos(x / 900.0 - y / 500.0)), (x ^ y) & 0xFF);
    }
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One full paint of the view into an image of its size, in milliseconds.
double paintOnce(BoardView &view) {
    QImage target(view.size(), QImage::Format_RGB32);
    QElapsedTimer clock;
    clock.start();
    view.render(&target);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 6000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 4000;
    Board board;
    board.loadFromImage(photo(width, height), 10, 10);
    board.scramble();
    BoardView view(&board);
    view.setFitToWindow(true);

    std::vector<double> first, again, resized;
    for (int run = 0; run < runs; ++run) {
        view.resize(590 + run % 2, 420); // a new size: the faces are scaled anew
        first.push_back(paintOnce(view));
        again.push_back(paintOnce(view));
        view.resize(900 + run % 2, 700);
        resized.push_back(paintOnce(view));
    }
    std::printf("picture %d x %d, 10 x 10 pieces, shown at %.3f\n", width, height, view.scale());
    std::printf("first paint at a new size: %8.2f ms (median of %d)\n", median(first), runs);
    std::printf("repaint, faces kept:       %8.2f ms\n", median(again));
    std::printf("paint after a resize:      %8.2f ms\n", median(resized));
    return 0;
}
