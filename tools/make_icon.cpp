// Draws the program's icon: a 3 x 3 sliding puzzle with eight coloured tiles and the empty slot
// in the bottom-right corner. One geometry gives both the scalable SVG and every PNG size, so the
// two never drift apart. The files are committed; the build only packs and installs them.
//
// To regenerate them after changing this file:
//   cmake --build build --target make_icon
//   build/tools/make_icon resources/icons
// then look at each size and commit them together with this file.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr std::array<int, 8> PngSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// A rounded rectangle filled with a top-to-bottom gradient (one colour when both ends agree).
struct Shape {
    QRectF rect;
    qreal radius;
    QColor top;
    QColor bottom;
};

// The design is 256 units wide: board 8..248, tiles of 64 with gaps of 8 inside a padding of 16.
// Smaller sizes keep the same proportions but snap every edge to a whole pixel, so the tiles stay
// crisp at 16 pixels instead of smearing into each other.
std::vector<Shape> iconShapes(int size) {
    const int margin = size * 8 / 256;
    const int board = size - 2 * margin;
    const int pad0 = std::max(1, int(std::lround(board * 16.0 / 240)));
    const int gap = std::max(1, int(std::lround(board * 8.0 / 240)));
    const int tile = (board - 2 * pad0 - 2 * gap) / 3;
    // Whatever the division leaves goes to the padding, split evenly around the tiles.
    const int spare = board - 3 * tile - 2 * gap - 2 * pad0;
    const int pad = pad0 + spare / 2;
    const int depth = int(std::lround(tile * 4.0 / 64)); // the tiles' lower edge, seen from above
    const qreal tileRadius = tile * 12.0 / 64;

    std::vector<Shape> shapes;
    shapes.push_back({QRectF(margin, margin, board, board), board * 36.0 / 240,
                      QColor(0x3d, 0x5a, 0x80), QColor(0x24, 0x36, 0x50)});

    static const std::array<QColor, 8> faces = {QColor(0xef, 0x6f, 0x5e), QColor(0xf3, 0x9a, 0x4b),
                                                QColor(0xf6, 0xc9, 0x45), QColor(0x8f, 0xd1, 0x6a),
                                                QColor(0x3f, 0xbf, 0xa0), QColor(0x3b, 0xa7, 0xdd),
                                                QColor(0x5b, 0x7f, 0xe0), QColor(0x9a, 0x6e, 0xe0)};
    for (int cell = 0; cell < 9; ++cell) {
        const QRectF place(margin + pad + (cell % 3) * (tile + gap),
                           margin + pad + (cell / 3) * (tile + gap), tile, tile);
        if (cell == 8) {
            // The empty slot: a well darker than the board, lit a little at its foot.
            shapes.push_back(
                {place, tileRadius, QColor(0x14, 0x1f, 0x2e), QColor(0x1d, 0x2c, 0x40)});
            continue;
        }
        const QColor face = faces[std::size_t(cell)];
        if (depth > 0)
            shapes.push_back({place, tileRadius, face.darker(150), face.darker(150)});
        shapes.push_back({place.adjusted(0, 0, 0, -depth), tileRadius, face.lighter(115), face});
    }
    return shapes;
}

QImage renderPng(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Shape &shape : iconShapes(size)) {
        QLinearGradient fill(shape.rect.topLeft(), shape.rect.bottomLeft());
        fill.setColorAt(0, shape.top);
        fill.setColorAt(1, shape.bottom);
        painter.setBrush(fill);
        painter.drawRoundedRect(shape.rect, shape.radius, shape.radius);
    }
    return image;
}

QString number(qreal value) {
    return QString::number(value, 'g', 6);
}

QString svgText() {
    const std::vector<Shape> shapes = iconShapes(256);
    QString defs, body;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape &shape = shapes[i];
        QString fill = shape.top.name();
        if (shape.top != shape.bottom) {
            defs +=
                QStringLiteral("    <linearGradient id=\"g%1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                               "<stop offset=\"0\" stop-color=\"%2\"/>"
                               "<stop offset=\"1\" stop-color=\"%3\"/></linearGradient>\n")
                    .arg(i)
                    .arg(shape.top.name(), shape.bottom.name());
            fill = QStringLiteral("url(#g%1)").arg(i);
        }
        body += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                               "fill=\"%6\"/>\n")
                    .arg(number(shape.rect.x()), number(shape.rect.y()), number(shape.rect.width()),
                         number(shape.rect.height()), number(shape.radius), fill);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!-- Tilewright icon, drawn by tools/make_icon.cpp -->\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                          "viewBox=\"0 0 256 256\">\n  <defs>\n") +
           defs + QStringLiteral("  </defs>\n") + body + QStringLiteral("</svg>\n");
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "make_icon: cannot make %s\n", argv[1]);
        return 1;
    }
    QFile svg(out.filePath(QStringLiteral("tilewright.svg")));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    QTextStream(&svg) << svgText();
    for (int size : PngSizes) {
        const QString name = out.filePath(QStringLiteral("tilewright-%1.png").arg(size));
        if (!renderPng(size).save(name, "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
