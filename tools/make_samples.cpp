// Draws the sample pictures shipped in resources/Samples, so that every picture we ship is our
// own work. The pictures are committed; the build only copies them.
//
// To regenerate them after changing this file:
//   cmake --build build --target make_samples
//   QT_QPA_PLATFORM=offscreen build/tools/make_samples resources/Samples
// then look at each picture and commit them together with this file.
//
// Each picture draws with its own fixed seed, so a run gives the same pictures every time.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace {

constexpr double pi = std::numbers::pi;

// Every draw advances one shared Mersenne Twister, so a picture depends on the exact order and
// number of calls made on its Dice. Adding, removing or reordering a single draw changes every
// random choice that comes after it in that picture.
class Dice {
public:
    explicit Dice(unsigned seed) : gen(seed) {}
    // A fresh distribution is built on each call, so no distribution state carries over between
    // draws. The result lies in [lo, hi).
    double real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    }
    // Both ends are inclusive: integer(0, 4) returns one of five values, which is why it can index
    // the five petal colours directly.
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    // Because real(0, 1) is below 1, a p of 1 or more is always true and a p of 0 or less is never
    // true.
    bool chance(double p) { return real(0.0, 1.0) < p; }

private:
    std::mt19937 gen;
};

// The image format has no alpha, and the black fill means any pixel a drawing leaves untouched
// comes out black rather than holding whatever memory was there.
QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// The gradient runs from 30*s above the centre to 20*s below it. For the cloud at y 80 with s 1.1,
// that is y 47 to 102. The call leaves the painter with no pen and this gradient as its brush, so
// callers must set their own pen and brush afterwards.
void cloud(QPainter &p, QPointF c, double s, const QColor &top, const QColor &under) {
    QLinearGradient g(c.x(), c.y() - 30 * s, c.x(), c.y() + 20 * s);
    g.setColorAt(0, top);
    g.setColorAt(1, under);
    QPainterPath path;
    path.addEllipse(QPointF(c.x() - 40 * s, c.y()), 38 * s, 20 * s);
    path.addEllipse(QPointF(c.x(), c.y() - 12 * s), 34 * s, 28 * s);
    path.addEllipse(QPointF(c.x() + 38 * s, c.y() - 2 * s), 36 * s, 22 * s);
    path.addEllipse(QPointF(c.x() + 5 * s, c.y() + 8 * s), 60 * s, 14 * s);
    // Winding fill together with simplified() merges the four overlapping ellipses into one
    // outline, so the cloud is a single filled shape.
    path.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path.simplified());
}

// A ridge line through the given points, closed down to the bottom of the picture.
QPainterPath ridge(const QList<QPointF> &pts, double bottom) {
    // The path starts on the bottom edge below the first point, so filling it covers everything
    // beneath the ridge. The list must not be empty, because first() and last() are read from it.
    QPainterPath path(QPointF(pts.first().x(), bottom));
    path.lineTo(pts.first());
    for (qsizetype i = 1; i < pts.size(); ++i) {
        const QPointF a = pts[i - 1], b = pts[i];
        // Both control points sit at the midpoint x, one at each end's height, so every segment
        // leaves and arrives level and the crests stay smooth. For a = (0, 270) and b = (180, 235)
        // the controls are (90, 270) and (90, 235).
        const double mx = (a.x() + b.x()) / 2;
        path.cubicTo(QPointF(mx, a.y()), QPointF(mx, b.y()), b);
    }
    path.lineTo(QPointF(pts.last().x(), bottom));
    path.closeSubpath();
    return path;
}

// The trunk is 6*s wide and 22*s tall, standing on base. The crown is drawn afterwards, from 16*s
// to 52*s above base, so it covers the top of the trunk. A lighter disc up and to the left of the
// crown's centre gives it a highlight.
void tree(QPainter &p, QPointF base, double s, const QColor &leaf) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(base.x() - 3 * s, base.y() - 22 * s, 6 * s, 22 * s));
    p.setBrush(leaf);
    p.drawEllipse(QPointF(base.x(), base.y() - 34 * s), 16 * s, 18 * s);
    p.setBrush(leaf.lighter(125));
    p.drawEllipse(QPointF(base.x() - 5 * s, base.y() - 39 * s), 8 * s, 8 * s);
}

// The crown spans 6*s to 58*s above base, so it overlaps the 10*s trunk by 4*s and hides the
// trunk's top.
void poplar(QPainter &p, QPointF base, double s, const QColor &leaf) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 35));
    p.drawRect(QRectF(base.x() - 2 * s, base.y() - 10 * s, 4 * s, 10 * s));
    p.setBrush(leaf);
    p.drawEllipse(QRectF(base.x() - 8 * s, base.y() - 58 * s, 16 * s, 52 * s));
}

// The picture is 640 by 480 with seed 1. Only the flowers at the end draw from dice, so everything
// before them is fixed whatever the seed.
QImage drawHills() {
    QImage img = canvas(640, 480);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Dice dice(1);

    // The sky warms towards the sun, so no two stretches of it look alike.
    QLinearGradient sky(0, 0, 420, 300);
    sky.setColorAt(0, QColor(20, 60, 160));
    sky.setColorAt(0.5, QColor(110, 170, 235));
    sky.setColorAt(1, QColor(250, 225, 170));
    p.fillRect(img.rect(), sky);
    // The glow fades from partly opaque at the sun to fully clear 330 px away. Filling the whole
    // image blends it over the sky gradient.
    QRadialGradient glow(QPointF(490, 120), 330);
    glow.setColorAt(0, QColor(255, 240, 180, 200));
    glow.setColorAt(1, QColor(255, 240, 180, 0));
    p.fillRect(img.rect(), glow);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 225, 110, 110));
    // The twelve rays are thin triangles 7.5 degrees wide, spaced 30 degrees apart, and reaching
    // 160 px from (490, 120). They are drawn before the sun, so the disc hides the point where
    // they all meet.
    for (int i = 0; i < 12; ++i) {
        const double a = i * pi / 6, b = a + pi / 24;
        QPolygonF ray{QPointF(490, 120), QPointF(490 + 160 * std::cos(a), 120 + 160 * std::sin(a)),
                      QPointF(490 + 160 * std::cos(b), 120 + 160 * std::sin(b))};
        p.drawPolygon(ray);
    }
    // The gradient is centred 10 px up and to the left of the disc and reaches 55 px against the
    // disc's radius of 48. The brightest spot therefore sits off-centre, and the outermost colour
    // stop falls outside the disc.
    QRadialGradient sun(QPointF(480, 110), 55);
    sun.setColorAt(0, QColor(255, 250, 200));
    sun.setColorAt(0.7, QColor(255, 210, 60));
    sun.setColorAt(1, QColor(250, 160, 40));
    p.setBrush(sun);
    p.drawEllipse(QPointF(490, 120), 48, 48);

    cloud(p, QPointF(110, 80), 1.1, Qt::white, QColor(200, 215, 235));
    cloud(p, QPointF(300, 45), 0.7, Qt::white, QColor(210, 220, 240));
    cloud(p, QPointF(250, 170), 0.55, QColor(255, 250, 240), QColor(230, 205, 190));
    cloud(p, QPointF(610, 215), 0.6, QColor(255, 250, 240), QColor(235, 210, 185));
    cloud(p, QPointF(600, 35), 0.45, QColor(255, 255, 250), QColor(240, 220, 200));

    // Each gull is two quadratic humps, each 12 px wide, with round caps so the stroke ends look
    // soft.
    p.setPen(QPen(QColor(40, 40, 60), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (QPointF b : {QPointF(180, 150), QPointF(205, 140), QPointF(350, 110)}) {
        QPainterPath gull(b);
        gull.quadTo(b + QPointF(6, -7), b + QPointF(12, 0));
        gull.quadTo(b + QPointF(18, -7), b + QPointF(24, 0));
        p.drawPath(gull);
    }

    // Far mountains with snow.
    QPolygonF peaks{QPointF(0, 260),   QPointF(70, 190),  QPointF(120, 225), QPointF(200, 165),
                    QPointF(280, 230), QPointF(360, 200), QPointF(420, 240), QPointF(640, 250),
                    QPointF(640, 320), QPointF(0, 320)};
    // The snow caps below reuse the peak points (70, 190) and (200, 165) as their tops, so moving
    // a peak means moving its cap too.
    p.setPen(Qt::NoPen);
    QLinearGradient rock(0, 160, 0, 300);
    rock.setColorAt(0, QColor(120, 110, 170));
    rock.setColorAt(1, QColor(150, 160, 200));
    p.setBrush(rock);
    p.drawPolygon(peaks);
    p.setBrush(QColor(250, 250, 255));
    p.drawPolygon(
        QPolygonF{QPointF(70, 190), QPointF(85, 201), QPointF(72, 198), QPointF(58, 203)});
    p.drawPolygon(
        QPolygonF{QPointF(200, 165), QPointF(225, 183), QPointF(204, 178), QPointF(178, 187)});

    // A Layer holds a ridge's points and the two ends of its diagonal fill.
    struct Layer {
        QList<QPointF> line;
        QColor top, bottom;
    };
    const Layer layers[] = {
        {{QPointF(0, 270), QPointF(180, 235), QPointF(380, 275), QPointF(640, 225)},
         QColor(150, 200, 90),
         QColor(110, 170, 70)},
        {{QPointF(0, 330), QPointF(150, 300), QPointF(330, 320), QPointF(520, 280),
          QPointF(640, 300)},
         QColor(90, 170, 60),
         QColor(60, 130, 50)},
        {{QPointF(0, 400), QPointF(220, 360), QPointF(420, 395), QPointF(640, 370)},
         QColor(60, 140, 50),
         QColor(35, 95, 40)},
    };
    // The layers are painted in array order, far to near, so each nearer hill covers the one
    // behind it. All of them share one diagonal gradient span, so the shading lines up across the
    // layers.
    for (const Layer &l : layers) {
        QLinearGradient g(0, 220, 640, 480);
        g.setColorAt(0, l.top);
        g.setColorAt(1, l.bottom);
        p.setBrush(g);
        p.drawPath(ridge(l.line, 480));
    }

    // Field stripes on the middle hill.
    p.save();
    // The clip is the same ridge path as the middle layer, so the stripes only appear inside that
    // outline. save() and restore() bracket the clip so it does not limit later drawing.
    p.setClipPath(ridge(layers[1].line, 480));
    p.setPen(QPen(QColor(210, 200, 80, 140), 7));
    for (int i = 0; i < 9; ++i)
        p.drawLine(QPointF(350 + i * 34, 480), QPointF(470 + i * 22, 270));
    p.restore();

    // A river winding down from the hills.
    QPainterPath river(QPointF(420, 300));
    // The river ends at y 490, below the 480 px image, so it runs off the bottom edge. It is
    // stroked twice on the same path, first 18 px wide and darker, then 5 px wide and lighter,
    // which gives it visible banks.
    river.cubicTo(QPointF(360, 340), QPointF(470, 370), QPointF(330, 410));
    river.cubicTo(QPointF(220, 440), QPointF(300, 470), QPointF(220, 490));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 160, 220), 18, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(river);
    p.setPen(QPen(QColor(170, 215, 250), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(river);

    // A red house with its garden.
    p.setPen(Qt::NoPen);
    // The house body is drawn first. The roof, which is 8 px wider on each side, then overlaps its
    // top by 2 px, and the windows and door go on last.
    p.setBrush(QColor(200, 60, 45));
    p.drawRect(QRectF(130, 270, 60, 40));
    p.setBrush(QColor(120, 50, 40));
    p.drawPolygon(QPolygonF{QPointF(122, 272), QPointF(160, 240), QPointF(198, 272)});
    p.setBrush(QColor(255, 230, 120));
    p.drawRect(QRectF(140, 280, 12, 10));
    p.drawRect(QRectF(168, 280, 12, 10));
    p.setBrush(QColor(90, 55, 30));
    p.drawRect(QRectF(155, 292, 10, 18));

    tree(p, QPointF(95, 310), 1.0, QColor(40, 120, 45));
    tree(p, QPointF(230, 318), 0.8, QColor(70, 140, 40));
    tree(p, QPointF(560, 300), 1.1, QColor(35, 110, 50));
    tree(p, QPointF(40, 395), 1.4, QColor(30, 100, 40));
    poplar(p, QPointF(470, 285), 0.9, QColor(50, 120, 50));
    poplar(p, QPointF(495, 282), 1.0, QColor(45, 110, 45));
    poplar(p, QPointF(600, 380), 1.3, QColor(40, 105, 45));

    // Flowers scattered over the front hill, in several colours.
    const QColor petals[] = {QColor(240, 60, 80), QColor(255, 220, 60), QColor(250, 250, 250),
                             QColor(180, 90, 220), QColor(255, 140, 40)};
    // Each flower makes four draws in a fixed order: x, y, colour and radius. Changing that order
    // changes every flower after it. The y range starts at 395, so the flowers stay on the front
    // hill.
    for (int i = 0; i < 170; ++i) {
        const double x = dice.real(0, 640), y = dice.real(395, 480);
        p.setBrush(petals[dice.integer(0, 4)]);
        const double r = dice.real(2.0, 4.5);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    return img;
}

// The 400 px square is cut into n = 10 cells of 40 px each. Every cell makes dice draws in the
// same order, so cell contents depend on the grid size.
QImage drawMosaic() {
    const int size = 400, cell = 40, n = size / cell;
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Dice dice(2);
    const QPointF centre(size / 2.0, size / 2.0);

    // Each cell is cut into triangles whose hue follows the angle around the centre, so the
    // colour sweeps round the picture and no two cells share a colour scheme.
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const QRectF r(col * cell, row * cell, cell, cell);
            const QPointF c = r.center();
            const double angle = std::atan2(c.y() - centre.y(), c.x() - centre.x());
            // The distance is divided by 280, which is 0.7 of the size. A corner cell's centre
            // (20, 20) gives 254.6 / 280 = 0.91, while a cell at (180, 180) gives 0.10. The value
            // then falls from about 244 near the middle to about 155 in the corners.
            const double dist = std::hypot(c.x() - centre.x(), c.y() - centre.y()) / (size * 0.7);
            // atan2 returns an angle from -pi to pi. Adding pi and scaling maps that to 0 to 360,
            // and the % 360 folds the single 360 case back to 0. A cell straight right of the
            // centre, at angle 0, gets hue 180.
            const int hue = int((angle + pi) / (2 * pi) * 360) % 360;
            const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
            // integer(0, 2) picks one of triangles 0 to 2 to be darkened by 60 in value.
            const int pattern = dice.integer(0, 2);
            for (int t = 0; t < 4; ++t) {
                // Alternate triangles shift the hue by +25 or -15, plus a jitter of up to ±12.
                // Adding 360 before the % keeps the result non-negative: hue 5 with -15 and -12
                // gives -22 + 360 = 338.
                const int h = (hue + (t % 2 ? 25 : -15) + dice.integer(-12, 12) + 360) % 360;
                const int s = 150 + dice.integer(0, 100);
                // The clamp keeps the value between 60 and 255, even when the darkened triangle
                // falls in a far corner.
                const int v = int(255 - 110 * dist) - (t == pattern ? 60 : 0);
                p.setPen(QPen(QColor(30, 25, 40), 1.5));
                p.setBrush(QColor::fromHsv(h, s, std::clamp(v, 60, 255)));
                p.drawPolygon(QPolygonF{c, corners[t], corners[(t + 1) % 4]});
            }
            // About 35% of cells get a dot in the opposite hue. The pen set for the triangles is
            // still active, so the dots are outlined too.
            if (dice.chance(0.35)) {
                p.setBrush(QColor::fromHsv((hue + 180) % 360, 200, 240));
                p.drawEllipse(c, 6, 6);
            }
        }
    }

    // The star has 2*points vertices at pi/points spacing, alternating between the outer and inner
    // radius. A turn of -pi/2 puts the first outer point straight up, since y grows downward. The
    // second star's extra pi/8 is half of the pi/4 spacing between its outer points, so its points
    // fall between those of the first.
    auto star = [&](double outer, double inner, int points, double turn) {
        QPolygonF poly;
        for (int i = 0; i < 2 * points; ++i) {
            const double a = turn + i * pi / points;
            const double r = i % 2 ? inner : outer;
            poly << centre + QPointF(r * std::cos(a), r * std::sin(a));
        }
        return poly;
    };
    p.setPen(QPen(QColor(30, 25, 40), 3));
    p.setBrush(QColor(245, 200, 60));
    p.drawPolygon(star(150, 95, 8, -pi / 2));
    p.setBrush(QColor(200, 40, 60));
    p.drawPolygon(star(105, 62, 8, -pi / 2 + pi / 8));
    p.setBrush(QColor(30, 90, 180));
    p.drawPolygon(star(62, 36, 6, 0));
    p.setBrush(QColor(250, 250, 240));
    p.drawEllipse(centre, 22, 22);
    p.setBrush(QColor(20, 150, 120));
    p.drawEllipse(centre, 10, 10);

    // Corner fans, each in its own colour, so the four corners differ at a glance.
    const QColor fans[] = {QColor(240, 120, 30), QColor(60, 170, 80), QColor(150, 60, 190),
                           QColor(40, 160, 210)};
    const QPointF cornerPts[] = {QPointF(0, 0), QPointF(size, 0), QPointF(size, size),
                                 QPointF(0, size)};
    // The rings are drawn from the largest radius (66) down to the smallest (22), so each smaller
    // ring covers the middle of the larger one. Each is centred on a corner, so only a quarter of
    // it shows. Rings 3 and 1 use the plain colour and ring 2 the lighter one.
    for (int k = 0; k < 4; ++k) {
        for (int ring = 3; ring >= 1; --ring) {
            p.setBrush(ring % 2 ? fans[k] : fans[k].lighter(160));
            p.drawEllipse(cornerPts[k], ring * 22.0, ring * 22.0);
        }
    }
    return img;
}

// The picture is 480 by 640 in portrait, with seed 3. The translucent large discs go down first so
// the solid small ones sit on top.
QImage drawCircles() {
    QImage img = canvas(480, 640);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Dice dice(3);

    QLinearGradient bg(0, 0, 480, 640);
    bg.setColorAt(0, QColor(60, 20, 90));
    bg.setColorAt(0.5, QColor(170, 40, 110));
    bg.setColorAt(1, QColor(240, 150, 60));
    p.fillRect(img.rect(), bg);

    // Big soft discs first, then smaller, brighter ones on top.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        // The discs fade from alpha 150 at the centre to 0 at the rim, so they blend into one
        // another.
        const QPointF c(dice.real(0, 480), dice.real(0, 640));
        const double r = dice.real(90, 170);
        QRadialGradient g(c, r);
        const QColor col = QColor::fromHsv(dice.integer(0, 359), 200, 230);
        g.setColorAt(0, QColor(col.red(), col.green(), col.blue(), 150));
        g.setColorAt(1, QColor(col.red(), col.green(), col.blue(), 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    for (int i = 0; i < 70; ++i) {
        // The centres can fall up to 20 px outside each edge, so some discs are cut off by the
        // frame.
        const QPointF c(dice.real(-20, 500), dice.real(-20, 660));
        const double r = dice.real(10, 60);
        const int hue = dice.integer(0, 359);
        // kind takes values 0 to 3. Value 0 draws a ring and 1 draws nested discs, while 2 and 3
        // both go to the final branch, so about half the discs are shaded balls.
        const int kind = dice.integer(0, 3);
        if (kind == 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor::fromHsv(hue, 180, 255), dice.real(3, 9)));
            p.drawEllipse(c, r, r);
        } else if (kind == 1) {
            p.setPen(Qt::NoPen);
            for (int k = 3; k >= 1; --k) {
                // For k = 3, 2, 1 the radii are r, 2r/3 and r/3, drawn largest first. Each step
                // changes the hue by 40 and the value from 195 to 215 to 235.
                p.setBrush(QColor::fromHsv((hue + k * 40) % 360, 210, 255 - k * 20));
                p.drawEllipse(c, r * k / 3, r * k / 3);
            }
        } else {
            // The gradient centre sits r/3 up and left of the disc and its radius is 1.3r, which
            // gives the ball an off-centre highlight.
            QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.3);
            g.setColorAt(0, QColor::fromHsv(hue, 60, 255));
            g.setColorAt(1, QColor::fromHsv(hue, 230, 200, 220));
            p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
            p.setBrush(g);
            p.drawEllipse(c, r, r);
        }
    }
    // A few white arcs tie the discs together.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const QRectF box(dice.real(-100, 300), dice.real(-100, 500), dice.real(200, 400),
                         dice.real(200, 400));
        // QPainter arc angles are in sixteenths of a degree, so these arcs start anywhere from 0
        // to 360 degrees and span 60 to 160 degrees.
        p.drawArc(box, dice.integer(0, 360) * 16, dice.integer(60, 160) * 16);
    }
    return img;
}

// The picture is 800 by 450 with seed 4. The moon's position is shared by its halo, its face and
// its reflection in the water.
QImage drawNightSky() {
    const int w = 800, h = 450;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Dice dice(4);
    const QPointF moon(640, 105);

    QLinearGradient sky(0, 0, w / 2.0, h);
    sky.setColorAt(0, QColor(5, 30, 60));
    sky.setColorAt(0.6, QColor(35, 30, 95));
    sky.setColorAt(1, QColor(120, 50, 110));
    p.fillRect(img.rect(), sky);
    QRadialGradient halo(moon, 260);
    halo.setColorAt(0, QColor(150, 170, 230, 120));
    halo.setColorAt(1, QColor(150, 170, 230, 0));
    p.fillRect(img.rect(), halo);

    // Green and rose curtains of light over the left of the sky.
    for (int i = 0; i < 260; ++i) {
        // The strips step 1.6 px but are 2.5 px wide, so they overlap into a continuous curtain
        // from x 10 to about 427. Two sine waves set the base line, and a third sets the height,
        // between 50 and 150 px.
        const double x = 10 + i * 1.6;
        const double y = 130 + 50 * std::sin(x / 70.0) + 25 * std::sin(x / 23.0);
        const double len = 100 + 50 * std::sin(x / 37.0);
        // Both hues stay positive before the % 360. The low hue slides from about 138 to 69 across
        // the curtain, while the high hue climbs from 311 past 360 and wraps to about 3.
        const QColor low = QColor::fromHsv(int(140 - x / 6) % 360, 200, 230);
        const QColor high = QColor::fromHsv(int(310 + x / 8) % 360, 160, 200);
        // The gradient runs from the base upward and ends fully clear, so each strip fades out at
        // its top.
        QLinearGradient curtain(x, y, x, y - len);
        curtain.setColorAt(0, QColor(low.red(), low.green(), low.blue(), 110));
        curtain.setColorAt(0.6, QColor(high.red(), high.green(), high.blue(), 60));
        curtain.setColorAt(1, QColor(high.red(), high.green(), high.blue(), 0));
        p.fillRect(QRectF(x, y - len, 2.5, len), curtain);
    }

    // A faint band of the galaxy from the lower left to the top.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 700; ++i) {
        const double t = dice.real(0, 1);
        // The points are spread along the line from (40, 360) to (520, 0) and scattered up to 50
        // px either way, which makes a soft band.
        const QPointF along(40 + t * 480, 360 - t * 360);
        const QPointF off(dice.real(-50, 50), dice.real(-50, 50));
        p.setBrush(QColor(200, 190, 255, dice.integer(20, 70)));
        p.drawEllipse(along + off, 1.6, 1.6);
    }
    // The 320 faint stars stay above y 340. Their blue channel is raised by 30 but capped at 255,
    // which tints them slightly cool.
    for (int i = 0; i < 320; ++i) {
        const QPointF s(dice.real(0, w), dice.real(0, 340));
        const int b = dice.integer(140, 255);
        p.setBrush(QColor(b, b, std::min(255, b + 30)));
        const double r = dice.real(0.6, 1.8);
        p.drawEllipse(s, r, r);
    }
    // Bright stars with four-point sparkles.
    for (int i = 0; i < 14; ++i) {
        const QPointF s(dice.real(10, w - 10), dice.real(10, 300));
        const double r = dice.real(5, 10);
        p.setBrush(QColor::fromHsv(dice.chance(0.5) ? 50 : 210, 70, 255));
        // The sparkle has eight vertices, alternating between tips r away and waist points at
        // (±r/5, ±r/5), which makes a four-pointed star.
        p.drawPolygon(QPolygonF{s + QPointF(0, -r), s + QPointF(r / 5, -r / 5), s + QPointF(r, 0),
                                s + QPointF(r / 5, r / 5), s + QPointF(0, r),
                                s + QPointF(-r / 5, r / 5), s + QPointF(-r, 0),
                                s + QPointF(-r / 5, -r / 5)});
    }
    // A red planet low over the hills.
    QRadialGradient planetGlow(QPointF(70, 225), 40);
    // The glow disc fades to clear at its 40 px rim, and the small solid planet is drawn over its
    // centre.
    planetGlow.setColorAt(0, QColor(255, 140, 90, 160));
    planetGlow.setColorAt(1, QColor(255, 140, 90, 0));
    p.setBrush(planetGlow);
    p.drawEllipse(QPointF(70, 225), 40, 40);
    p.setBrush(QColor(240, 120, 80));
    p.drawEllipse(QPointF(70, 225), 7, 7);

    // A shooting star.
    QLinearGradient trail(QPointF(150, 60), QPointF(300, 130));
    // The gradient is clear at the start and bright at the end, so the trail fades away behind the
    // head at (300, 130).
    trail.setColorAt(0, QColor(255, 255, 255, 0));
    trail.setColorAt(1, QColor(255, 255, 230, 230));
    p.setPen(QPen(QBrush(trail), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(150, 60), QPointF(300, 130));
    // Clearing the pen here keeps the trail's gradient stroke off every shape drawn after it.
    p.setPen(Qt::NoPen);

    // The highlight is offset 15 px up and to the left, and the gradient radius of 70 exceeds the
    // moon's 55.
    QRadialGradient moonFace(moon - QPointF(15, 15), 70);
    moonFace.setColorAt(0, QColor(255, 252, 230));
    moonFace.setColorAt(1, QColor(225, 215, 170));
    p.setBrush(moonFace);
    p.drawEllipse(moon, 55, 55);
    // The craters are translucent, so the moon's gradient shows through them.
    p.setBrush(QColor(200, 190, 150, 160));
    p.drawEllipse(moon + QPointF(-18, -12), 12, 10);
    p.drawEllipse(moon + QPointF(20, 8), 16, 14);
    p.drawEllipse(moon + QPointF(-8, 25), 8, 7);
    p.drawEllipse(moon + QPointF(15, -28), 6, 6);

    // Mountains, then a town whose windows are lit at random.
    QPolygonF hills{QPointF(0, 330),   QPointF(120, 270), QPointF(230, 310),
                    QPointF(360, 250), QPointF(470, 300), QPointF(600, 265),
                    QPointF(800, 320), QPointF(800, 450), QPointF(0, 450)};
    QLinearGradient hillShade(0, 0, w, 0);
    hillShade.setColorAt(0, QColor(20, 45, 70));
    hillShade.setColorAt(1, QColor(55, 25, 75));
    p.setBrush(hillShade);
    p.drawPolygon(hills);

    // Buildings are laid left to right on the line y = h - 40 = 410, each 30 to 70 px wide with a
    // gap of 0 to 8 px. The loop ends once x reaches w, so the last building can run past the
    // right edge.
    double x = 0;
    while (x < w) {
        const double bw = dice.real(30, 70), bh = dice.real(40, 140);
        const QRectF b(x, h - 40 - bh, bw, bh);
        p.setBrush(QColor::fromHsv(dice.integer(0, 359), 120, 30 + dice.integer(0, 25)));
        p.drawRect(b);
        // A quarter of the buildings get an 18 px gable in the same dark colour as the wall.
        if (dice.chance(0.25)) {
            p.drawPolygon(
                QPolygonF{b.topLeft(), QPointF(b.center().x(), b.top() - 18), b.topRight()});
        }
        // Window rows are 14 px apart and columns 12 px apart, keeping clear of the building's
        // edges. A 40 px wide building gets columns at left + 6, + 18 and + 30, and the last
        // window ends at + 36. Each window is lit with a 35% chance.
        for (double wy = b.top() + 8; wy < b.bottom() - 10; wy += 14) {
            for (double wx = b.left() + 6; wx < b.right() - 8; wx += 12) {
                if (dice.chance(0.35)) {
                    p.setBrush(QColor::fromHsv(dice.integer(35, 55), 180, 250));
                    p.drawRect(QRectF(wx, wy, 6, 8));
                }
            }
        }
        x += bw + dice.real(0, 8);
    }
    // Water along the front, with the moon's reflection.
    QLinearGradient water(0, h - 40, w, h);
    water.setColorAt(0, QColor(15, 50, 70));
    water.setColorAt(1, QColor(40, 20, 70));
    p.setBrush(water);
    p.drawRect(QRectF(0, h - 40, w, 40));
    // The reflection is eight streaks 4.5 px apart, starting at y 414. Each is about 3 px narrower
    // a side than the one above, with ±6 jitter, and its alpha falls from 200 to 74.
    for (int i = 0; i < 8; ++i) {
        const double y = h - 36 + i * 4.5, half = 40 - i * 3 + dice.real(-6, 6);
        p.setBrush(QColor(250, 240, 190, 200 - i * 18));
        p.drawRect(QRectF(moon.x() - half, y, 2 * half, 2));
    }
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(250, 210, 120, 110));
        p.drawRect(QRectF(dice.real(0, w), dice.real(h - 38, h - 2), dice.real(4, 16), 1.5));
    }
    return img;
}

// The picture is 1200 by 900 with seed 5, and the horizon is at y 560. The sun is centred on the
// horizon, and the sea is painted after it, so the lower half of the disc is hidden.
QImage drawLighthouse() {
    const int w = 1200, h = 900, horizon = 560;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Dice dice(5);
    const QPointF sun(300, horizon);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(50, 40, 120));
    sky.setColorAt(0.45, QColor(180, 80, 130));
    sky.setColorAt(0.8, QColor(250, 140, 80));
    sky.setColorAt(1, QColor(255, 210, 120));
    // The sky and its three overlays only fill above the horizon, leaving the sea area for its own
    // fill.
    p.fillRect(QRect(0, 0, w, horizon), sky);
    QRadialGradient sunGlow(sun, 500);
    sunGlow.setColorAt(0, QColor(255, 230, 150, 190));
    sunGlow.setColorAt(1, QColor(255, 230, 150, 0));
    p.fillRect(QRect(0, 0, w, horizon), sunGlow);
    // Night comes in from the upper left, violet towards the right.
    QLinearGradient night(0, 0, w * 0.6, horizon * 0.8);
    night.setColorAt(0, QColor(10, 20, 70, 170));
    night.setColorAt(1, QColor(10, 20, 70, 0));
    p.fillRect(QRect(0, 0, w, horizon), night);
    QLinearGradient violet(w, 0, w * 0.5, horizon * 0.7);
    violet.setColorAt(0, QColor(150, 30, 120, 120));
    violet.setColorAt(1, QColor(150, 30, 120, 0));
    p.fillRect(QRect(0, 0, w, horizon), violet);

    p.setPen(Qt::NoPen);
    // The stars are kept above y 220, in the darkest part of the sky.
    for (int i = 0; i < 60; ++i) {
        const QPointF s(dice.real(0, w), dice.real(0, 220));
        p.setBrush(QColor(255, 250, 230, dice.integer(120, 230)));
        const double r = dice.real(0.8, 2.2);
        p.drawEllipse(s, r, r);
    }
    // The crescent is a disc minus a disc of radius 34 shifted up and right, so only a sliver on
    // the lower left remains.
    QPainterPath crescent;
    crescent.addEllipse(QPointF(95, 75), 38, 38);
    QPainterPath bite;
    bite.addEllipse(QPointF(112, 62), 34, 34);
    p.setBrush(QColor(250, 245, 215));
    p.drawPath(crescent.subtracted(bite));

    p.setBrush(QColor(255, 240, 190));
    p.drawEllipse(sun, 85, 85);

    cloud(p, QPointF(160, 150), 1.8, QColor(120, 80, 150), QColor(250, 150, 120));
    cloud(p, QPointF(560, 90), 1.3, QColor(100, 70, 140), QColor(240, 130, 130));
    cloud(p, QPointF(720, 300), 1.6, QColor(170, 90, 140), QColor(255, 170, 110));
    cloud(p, QPointF(420, 410), 1.0, QColor(220, 120, 120), QColor(255, 200, 130));
    cloud(p, QPointF(1120, 120), 1.2, QColor(90, 60, 130), QColor(220, 110, 140));
    cloud(p, QPointF(860, 40), 0.8, QColor(80, 50, 120), QColor(200, 100, 150));

    // Sea, darker towards the viewer.
    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0, QColor(60, 90, 140));
    sea.setColorAt(0.4, QColor(25, 80, 120));
    sea.setColorAt(1, QColor(10, 40, 70));
    p.fillRect(QRect(0, horizon, w, h - horizon), sea);
    // The tint is warm on the left, clear in the middle and green on the right. Its alpha of 70
    // lets the sea gradient show through.
    QLinearGradient seaTint(0, 0, w, 0);
    seaTint.setColorAt(0, QColor(255, 160, 80, 70));
    seaTint.setColorAt(0.5, QColor(0, 0, 0, 0));
    seaTint.setColorAt(1, QColor(40, 160, 120, 70));
    p.fillRect(QRect(0, horizon, w, h - horizon), seaTint);
    // The sun's road on the water.
    for (int i = 0; i < 60; ++i) {
        // The sun's road has 60 streaks from y 564 down to 888.5, widening by 2.5 px a side per
        // streak. Each is shifted and cut to 30–100% of its width at random. Its alpha falls by 3
        // per streak and stops at 30 from streak 57 on.
        const double y = horizon + 4 + i * 5.5;
        const double half = 70 + i * 2.5 + dice.real(-25, 25);
        p.setBrush(QColor(255, 210, 130, std::max(30, 200 - i * 3)));
        p.drawRect(
            QRectF(sun.x() - half + dice.real(-20, 20), y, 2 * half * dice.real(0.3, 1.0), 2.5));
    }
    p.setBrush(Qt::NoBrush);
    // Each wavelet is the top half of an ellipse, since 180 * 16 is 180 degrees. Length and pen
    // width grow with the distance below the horizon: at the bottom edge a wavelet is about 67 px
    // long and 3.8 px thick, which gives the sea depth.
    for (int i = 0; i < 160; ++i) {
        const double y = dice.real(horizon + 10, h);
        const double x = dice.real(0, w);
        const double len = 10 + (y - horizon) / 6;
        p.setPen(QPen(QColor(170, 210, 230, 140), 1 + (y - horizon) / 120));
        p.drawArc(QRectF(x, y, len, len / 3), 0, 180 * 16);
    }

    // A sailing boat on the left.
    p.setPen(Qt::NoPen);
    // The hull is drawn first, then the 140 px mast rising from the horizon, then the two sails on
    // either side of it.
    p.setBrush(QColor(120, 50, 30));
    p.drawPolygon(
        QPolygonF{QPointF(130, 700), QPointF(280, 700), QPointF(255, 730), QPointF(150, 730)});
    p.setBrush(QColor(60, 40, 30));
    p.drawRect(QRectF(203, 560, 5, 140));
    p.setBrush(QColor(250, 245, 230));
    p.drawPolygon(QPolygonF{QPointF(200, 565), QPointF(200, 690), QPointF(140, 690)});
    p.setBrush(QColor(230, 80, 60));
    p.drawPolygon(QPolygonF{QPointF(211, 575), QPointF(211, 690), QPointF(272, 690)});

    // Cliff on the right.
    QPolygonF cliff{QPointF(700, h),    QPointF(760, 720),  QPointF(820, 640),  QPointF(900, 600),
                    QPointF(1060, 590), QPointF(1130, 620), QPointF(1200, 600), QPointF(1200, h)};
    QLinearGradient stone(800, 600, 1100, h);
    stone.setColorAt(0, QColor(110, 90, 80));
    stone.setColorAt(1, QColor(50, 40, 40));
    p.setBrush(stone);
    p.drawPolygon(cliff);
    // The grass strip follows the cliff's top points, then returns along a lower edge about 25 px
    // below.
    p.setBrush(QColor(70, 130, 60));
    p.drawPolygon(QPolygonF{QPointF(820, 640), QPointF(900, 600), QPointF(1060, 590),
                            QPointF(1130, 620), QPointF(1200, 600), QPointF(1200, 625),
                            QPointF(1100, 640), QPointF(950, 625), QPointF(860, 650)});
    for (int i = 0; i < 25; ++i) {
        p.setBrush(QColor::fromHsv(20, dice.integer(20, 60), dice.integer(60, 120)));
        p.drawEllipse(QPointF(dice.real(780, 1200), dice.real(700, 890)), dice.real(10, 30),
                      dice.real(6, 18));
    }
    // Surf along the foot of the cliff.
    p.setBrush(QColor(240, 250, 255, 200));
    // The surf is scattered around the line from (700, 900) to (810, 710), with random jitter,
    // along the cliff's foot.
    for (int i = 0; i < 30; ++i) {
        const double t = dice.real(0, 1);
        p.drawEllipse(QPointF(700 + t * 110 + dice.real(-10, 10), h - t * 190 + dice.real(-8, 8)),
                      dice.real(6, 16), dice.real(3, 7));
    }

    // The lighthouse: a tapering tower in red and white bands.
    const double base = 610, top = 250, cx = 980;
    // The tower narrows from 110 px wide at y 610 to 70 px at y 250.
    QPolygonF tower{QPointF(cx - 55, base), QPointF(cx - 35, top), QPointF(cx + 35, top),
                    QPointF(cx + 55, base)};
    // The bands and shading are drawn as plain 120 px wide rectangles, and the clip trims them to
    // the tapering outline. save() and restore() keep that clip off everything drawn afterwards.
    p.save();
    QPainterPath towerPath;
    towerPath.addPolygon(tower);
    p.setClipPath(towerPath);
    // Each of the six bands is (610 - 250) / 6 = 60 px tall, and the extra pixel overlaps the next
    // band so no seam shows between them. Band 0, at the top, is red.
    for (int band = 0; band < 6; ++band) {
        const double y0 = top + band * (base - top) / 6;
        p.setBrush(band % 2 ? QColor(245, 245, 240) : QColor(200, 40, 40));
        p.drawRect(QRectF(cx - 60, y0, 120, (base - top) / 6 + 1));
    }
    // The horizontal shade darkens the tower's right side, up to alpha 90 at its edge.
    QLinearGradient shade(cx - 55, 0, cx + 55, 0);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 90));
    p.setBrush(shade);
    p.drawRect(QRectF(cx - 60, top, 120, base - top));
    p.restore();
    // The dark gallery, the lantern, its four bars, the roof and the door all go on after
    // restore(), so they are not clipped to the tower.
    p.setBrush(QColor(40, 40, 50));
    p.drawRect(QRectF(cx - 50, top - 10, 100, 12));
    p.setBrush(QColor(255, 240, 150));
    p.drawRect(QRectF(cx - 28, top - 60, 56, 50));
    p.setBrush(QColor(40, 40, 50));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(cx - 28 + i * 18.5, top - 60, 3, 50));
    p.setBrush(QColor(180, 30, 30));
    p.drawPolygon(
        QPolygonF{QPointF(cx - 36, top - 60), QPointF(cx, top - 100), QPointF(cx + 36, top - 60)});
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(cx - 12, base - 60, 24, 60));

    // Beams sweeping out from the lantern.
    const QPointF lamp(cx, top - 35);
    // Both beams fade to clear over 700 px. The left beam reaches 800 px, so its last 100 px are
    // fully clear, while the right one stops at 400. For the left beam the far edge spans from
    // 136.7 px above the lamp to 120 px below it.
    for (double dir : {-1.0, 1.0}) {
        QLinearGradient beam(lamp, lamp + QPointF(dir * 700, 0));
        beam.setColorAt(0, QColor(255, 250, 200, 170));
        beam.setColorAt(1, QColor(255, 250, 200, 0));
        p.setBrush(beam);
        const double reach = dir < 0 ? 800 : 400;
        p.drawPolygon(QPolygonF{lamp, lamp + QPointF(dir * reach, -70 - reach / 12),
                                lamp + QPointF(dir * reach, 40 + reach / 10)});
    }
    // The keeper's cottage.
    p.setBrush(QColor(235, 225, 200));
    // The cottage sits on the clifftop, just right of the tower, and is drawn after the beams so
    // its walls cover them.
    p.drawRect(QRectF(1060, 545, 90, 55));
    p.setBrush(QColor(70, 80, 110));
    p.drawPolygon(QPolygonF{QPointF(1050, 548), QPointF(1105, 510), QPointF(1160, 548)});
    p.setBrush(QColor(255, 210, 100));
    p.drawRect(QRectF(1075, 560, 16, 14));
    p.drawRect(QRectF(1115, 560, 16, 14));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 30, 50), 3, Qt::SolidLine, Qt::RoundCap));
    // These gulls use the same shape as in the hills picture, but at 40 px wide instead of 24.
    for (QPointF b : {QPointF(500, 230), QPointF(540, 250), QPointF(610, 210), QPointF(760, 180)}) {
        QPainterPath gull(b);
        gull.quadTo(b + QPointF(10, -12), b + QPointF(20, 0));
        gull.quadTo(b + QPointF(30, -12), b + QPointF(40, 0));
        p.drawPath(gull);
    }
    return img;
}

// A Sample gives the output file name, the format name passed to QImageWriter, and the function
// that draws the picture.
struct Sample {
    const char *file;
    const char *format;
    std::function<QImage()> draw;
};

} // namespace

// The program exits with 2 on a wrong argument count, 1 if the folder cannot be made or any
// picture fails, and 0 otherwise.
int main(int argc, char **argv) {
    // QPainter needs a Gui application for its fonts and brushes; no window is ever shown.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: make_samples OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(args[1]);
    // mkpath is only tried when the folder is missing, and it creates any missing parent folders
    // too.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }

    // Each format string must match its file's extension, since the format is passed to the writer
    // explicitly.
    const Sample samples[] = {
        {"Hills.jpg", "jpg", drawHills},           {"Mosaic.bmp", "bmp", drawMosaic},
        {"Circles.jpg", "jpg", drawCircles},       {"NightSky.bmp", "bmp", drawNightSky},
        {"Lighthouse.jpg", "jpg", drawLighthouse},
    };
    int failures = 0;
    for (const Sample &s : samples) {
        const QString path = out.filePath(QString::fromLatin1(s.file));
        QImageWriter writer(path, s.format);
        // Only JPEG pictures get a quality setting. The bitmaps are written without one.
        if (qstrcmp(s.format, "jpg") == 0)
            writer.setQuality(88);
        // RGB32 without alpha makes Qt write a plain 24-bit bitmap.
        if (!writer.write(s.draw().convertToFormat(QImage::Format_RGB32))) {
            // A failed picture is counted and the loop goes on, so one bad write still leaves the
            // other pictures written.
            err << "cannot write " << path << ": " << writer.errorString() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
