// The program's icon: every shipped size is in the resources at its size, with the puzzle drawn
// on a transparent ground, and the scalable SVG shows the same picture as the largest PNG.

#include "AppIcon.h"
#include "AppPaths.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct SvgRect {
    QRectF rect;
    QColor top, bottom;
};

// The rectangles of our own SVG, in drawing order, with their gradients resolved. The file is
// ours and regular (one element a line), so patterns read it without an XML library.
QList<SvgRect> readSvg(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    QHash<QString, QPair<QColor, QColor>> gradients;
    static const QRegularExpression gradient(
        R"re(<linearGradient id="([^"]+)"[^>]*><stop offset="0" stop-color="([^"]+)"/>)re"
        R"re(<stop offset="1" stop-color="([^"]+)"/>)re");
    for (auto m = gradient.globalMatch(text); m.hasNext();) {
        const auto g = m.next();
        gradients.insert(g.captured(1), {QColor(g.captured(2)), QColor(g.captured(3))});
    }
    QList<SvgRect> rects;
    static const QRegularExpression rect(
        R"re(<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" rx="[\d.]+" )re"
        R"re(fill="([^"]+)"/>)re");
    for (auto m = rect.globalMatch(text); m.hasNext();) {
        const auto r = m.next();
        const QString fill = r.captured(5);
        QColor top(fill), bottom(fill);
        if (fill.startsWith("url(#")) {
            if (!gradients.contains(fill.mid(5, fill.size() - 6))) {
                *error = "no gradient for " + fill;
                return {};
            }
            const auto ends = gradients.value(fill.mid(5, fill.size() - 6));
            top = ends.first;
            bottom = ends.second;
        }
        rects.append({QRectF(r.captured(1).toDouble(), r.captured(2).toDouble(),
                             r.captured(3).toDouble(), r.captured(4).toDouble()),
                      top, bottom});
    }
    return rects;
}

int colourDistance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

} // namespace

class TestAppIcon : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initIconResources(); }
    void eachSizeIsShipped_data();
    void eachSizeIsShipped();
    void windowIconOffersEverySize();
    void svgMatchesTheLargestPng();
};

void TestAppIcon::eachSizeIsShipped_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void TestAppIcon::eachSizeIsShipped() {
    QFETCH(int, size);
    const QImage image(AppPaths::iconPath(size));
    QVERIFY2(!image.isNull(), qPrintable(AppPaths::iconPath(size)));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // Rounded board: its outer corner is (at the smallest sizes mostly) see-through, the tiles
    // are solid.
    QVERIFY2(qAlpha(image.pixel(0, 0)) < 64,
             qPrintable(QString::number(qAlpha(image.pixel(0, 0)))));
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    // The empty slot (bottom right) is darker than the first tile (top left).
    const QColor first = image.pixelColor(size * 56 / 256, size * 56 / 256);
    const QColor blank = image.pixelColor(size * 200 / 256, size * 200 / 256);
    QVERIFY2(blank.lightness() + 60 < first.lightness(),
             qPrintable(QString("%1 vs %2").arg(blank.name(), first.name())));
}

void TestAppIcon::windowIconOffersEverySize() {
    const QIcon icon = appIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    QCOMPARE(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

// Both files come from one geometry: at the middle of every shape of the SVG, the 256-pixel PNG
// shows the colour the SVG paints there (the last shape drawn over that point).
void TestAppIcon::svgMatchesTheLargestPng() {
    QString error;
    const QList<SvgRect> rects = readSvg(QStringLiteral(TW_ICON_SVG), &error);
    QVERIFY2(rects.size() >= 10, qPrintable("unreadable SVG: " + error));
    const QImage png(AppPaths::iconPath(256));
    QVERIFY(!png.isNull());

    for (const SvgRect &shape : rects) {
        const QPointF at = shape.rect.center();
        const SvgRect *painted = &shape;
        for (const SvgRect &other : rects)
            if (other.rect.contains(at))
                painted = &other; // drawn later, so on top
        const qreal t = (at.y() - painted->rect.top()) / painted->rect.height();
        const QColor expected = QColor::fromRgbF(
            painted->top.redF() + t * (painted->bottom.redF() - painted->top.redF()),
            painted->top.greenF() + t * (painted->bottom.greenF() - painted->top.greenF()),
            painted->top.blueF() + t * (painted->bottom.blueF() - painted->top.blueF()));
        const QColor got = png.pixelColor(at.toPoint());
        QVERIFY2(colourDistance(expected, got) <= 4,
                 qPrintable(QString("at %1,%2: SVG %3, PNG %4")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(expected.name(), got.name())));
    }
}

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
