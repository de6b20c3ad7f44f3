#pragma once

// Helpers of the board's tests: boards written as text, pictures whose faces cannot be mistaken,
// and what the view shows on each cell, recognised from its pixels.
#include "Board.h"
#include "BoardView.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <vector>

inline Cell toCell(QPoint point) {
    return {point.x(), point.y()};
}

// A picture whose every pixel differs from its neighbours, so a face cut from the wrong place
// cannot pass for the right one.
inline QImage noisePicture(int width, int height, std::uint32_t seed = 1) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
    return image;
}

inline QImage plain(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What a picture piece must show, written channel by channel: +50 on the top row, then the left
// column, -50 on the bottom row, then the right column, each capped to 0..255.
inline QImage expectedFace(const QImage &picture, Cell home, int w, int h) {
    QImage face = picture.copy(home.x * w, home.y * h, w, h).convertToFormat(QImage::Format_RGB32);
    auto shift = [](QRgb p, int by) {
        auto c = [by](int v) { return std::clamp(v + by, 0, 255); };
        return qRgb(c(qRed(p)), c(qGreen(p)), c(qBlue(p)));
    };
    for (int x = 0; x < w; ++x)
        face.setPixel(x, 0, shift(face.pixel(x, 0), 50));
    for (int y = 0; y < h; ++y)
        face.setPixel(0, y, shift(face.pixel(0, y), 50));
    for (int x = 0; x < w; ++x)
        face.setPixel(x, h - 1, shift(face.pixel(x, h - 1), -50));
    for (int y = 0; y < h; ++y)
        face.setPixel(w - 1, y, shift(face.pixel(w - 1, y), -50));
    return face;
}

// What the view paints, pixel for pixel.
inline QImage shownImage(BoardView &view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool allOneColour(const QImage &image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

// Whether the view paints no piece at all: only its window background.
inline bool showsNoPiece(BoardView &view) {
    return allOneColour(shownImage(view), view.palette().window().color().rgb());
}

inline int numberOf(const Board &board, Cell home) {
    return home.y * board.columns() + home.x + 1;
}

inline QString cellText(const Board &board, int number) {
    return number == board.columns() * board.rows() ? QStringLiteral(".") : QString::number(number);
}

// Boards as text, numbered as the numbered grid: home cells 1, 2, ... row by row, '.' for the
// blank, rows split by " / ".

// Where the board says each piece stands.
inline QString boardText(const Board &board) {
    QStringList rows;
    for (int y = 0; y < board.rows(); ++y) {
        QStringList cells;
        for (int x = 0; x < board.columns(); ++x) {
            const Cell home = board.rules().pieceAt({x, y}).value_or(SlideRules::unplaced);
            cells << (board.position(home) == Cell{x, y} ? cellText(board, numberOf(board, home))
                                                         : QStringLiteral("?"));
        }
        rows << cells.join(' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// What the view shows on each cell, recognised from its pixels alone: the face of exactly one
// piece, or the blank's colour edge to edge; '?' for anything else.
inline QString shownBoard(BoardView &view) {
    const Board &board = *view.board();
    const int w = board.pieceWidth(), h = board.pieceHeight();
    std::vector<QImage> faces;
    for (int y = 0; y < board.rows(); ++y)
        for (int x = 0; x < board.columns(); ++x)
            faces.push_back(expectedFace(board.picture(), {x, y}, w, h));
    const QImage shown = shownImage(view);
    QStringList rows;
    for (int y = 0; y < board.rows(); ++y) {
        QStringList cells;
        for (int x = 0; x < board.columns(); ++x) {
            const QImage cell = shown.copy(x * w, y * h, w, h);
            QStringList matches;
            if (allOneColour(cell, board.blankColour()))
                matches << QStringLiteral(".");
            for (int n = 1; n < int(faces.size()); ++n)
                if (cell == faces[n - 1])
                    matches << QString::number(n);
            cells << (matches.size() == 1 ? matches.first() : QStringLiteral("?"));
        }
        rows << cells.join(' ');
    }
    return rows.join(QStringLiteral(" / "));
}

inline SlideRules rulesFromText(const QString &text) {
    const QStringList lines = text.split('/', Qt::SkipEmptyParts);
    const int rows = int(lines.size());
    const int columns = int(lines[0].split(' ', Qt::SkipEmptyParts).size());
    SlideRules rules;
    rules.init(columns, rows);
    for (int y = 0; y < rows; ++y) {
        const QStringList cells = lines[y].split(' ', Qt::SkipEmptyParts);
        for (int x = 0; x < columns && x < cells.size(); ++x) {
            const int n = cells[x] == "." ? columns * rows : cells[x].toInt();
            rules.setPosition({(n - 1) % columns, (n - 1) / columns}, {x, y});
        }
    }
    return rules;
}

// Where every piece stands, as cell indexes by home: one arrangement of the rules.
inline std::vector<int> arrangementOf(const SlideRules &rules) {
    std::vector<int> cells;
    for (int y = 0; y < rules.rows(); ++y)
        for (int x = 0; x < rules.columns(); ++x) {
            const Cell at = rules.position({x, y});
            cells.push_back(at.y * rules.columns() + at.x);
        }
    return cells;
}

// The cells to click, from the home order, to reach the arrangement drawn in text: a
// breadth-first search over the slide rules, kept for arrangements a few slides from home.
inline std::optional<std::vector<Cell>> clicksToReach(const QString &text) {
    const SlideRules target = rulesFromText(text);
    SlideRules start;
    start.init(target.columns(), target.rows());
    start.reset();
    std::map<std::vector<int>, std::pair<std::vector<int>, Cell>> cameFrom; // state -> previous
    const std::vector<int> goal = arrangementOf(target);
    std::queue<SlideRules> queue;
    cameFrom[arrangementOf(start)] = {{}, {}};
    queue.push(start);
    while (!queue.empty() && cameFrom.size() < 500'000) {
        const SlideRules rules = queue.front();
        queue.pop();
        const std::vector<int> here = arrangementOf(rules);
        if (here == goal) {
            std::vector<Cell> clicks;
            for (std::vector<int> at = here; at != arrangementOf(start);) {
                const auto &[previous, clicked] = cameFrom.at(at);
                clicks.insert(clicks.begin(), clicked);
                at = previous;
            }
            return clicks;
        }
        for (int y = 0; y < rules.rows(); ++y)
            for (int x = 0; x < rules.columns(); ++x) {
                SlideRules next = rules;
                if (next.slide(rules.pieceAt({x, y}).value()) &&
                    cameFrom.try_emplace(arrangementOf(next), here, Cell{x, y}).second)
                    queue.push(next);
            }
    }
    return std::nullopt;
}

// Draws the board of the text by sliding the board's pieces from the home order. False when
// the text cannot be reached that way.
inline bool arrange(Board &board, const QString &text) {
    const auto clicks = clicksToReach(text);
    if (!clicks)
        return false;
    board.reset();
    for (const Cell cell : *clicks)
        if (!board.slide(cell))
            return false;
    return boardText(board) == text;
}

inline void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A left click at a point of the view. QTest takes the point (0, 0) for "the centre", so that
// one point is clicked with events made by hand.
inline void clickAt(BoardView &view, QPoint at) {
    if (at.isNull()) {
        sendMouse(&view, QEvent::MouseButtonPress, Qt::LeftButton, at);
        sendMouse(&view, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    } else {
        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    }
}

inline void clickCell(BoardView &view, QPoint cell) {
    clickAt(view, view.cellRect(toCell(cell)).center());
}

inline const QString home4x4 = QStringLiteral("1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .");
inline const QString middle4x4 = QStringLiteral("1 2 3 4 / 5 . 6 7 / 9 10 11 8 / 13 14 15 12");
