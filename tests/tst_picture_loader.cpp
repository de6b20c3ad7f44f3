// Picture files: every kind that makes a puzzle, the photos other viewers open, and every way a
// file can be refused (cut short, corrupt, forged to cost time or memory) without losing the
// board's picture or leaving pieces behind.
#include "Board.h"
#include "PictureForge.h"
#include "PictureLoader.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace forge;

namespace {

// Walks every pixel of `a` and reads the pixel at the same place in `b`, keeping the largest red,
// green or blue difference it meets; alpha is never compared. Callers compare the two sizes first,
// so the walk stays inside both pictures. Example: (200, 100, 50) against (196, 103, 50) gives 4.
int maxChannelDifference(const QImage &a, const QImage &b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// True only when all three channels are within `tolerance`. With the 24 used below, a JPEG's pure
// red that decodes as (236, 12, 8) still counts as red.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// `bytes` arrives by value, so the insertion changes this function's copy and the caller's array
// stays as it was; `what` goes in before the byte now at `at`.
QByteArray inserted(QByteArray bytes, int at, const QByteArray &what) {
    return bytes.insert(at, what);
}

// A single-colour expected picture in Format_RGB32, the format the board's picture is checked to
// have, for files whose every pixel should decode alike.
QImage uniform(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Four inks, stored as written: with Adobe's marker they count inverted (255 = no ink).
QByteArray inkJpeg(J_COLOR_SPACE space, const unsigned char inks[4]) {
    JpegRecipe recipe;
    recipe.colourSpace = space;
    // Every pixel gets the same four ink bytes. Taken as inverted, {200, 100, 50, 255} has no
    // black and gives (200, 100, 50); with black 128 each channel is scaled by 128/255, so 200,
    // 100, 50 become 100, 50, 25, as the rows below expect.
    recipe.pixel = [inks](int, int, unsigned char *out) { std::memcpy(out, inks, 4); };
    return writeJpeg(recipe);
}

// A palette of the bitmap writer: entry i is (255 - i, 3i, 7i).
QRgb paletteColour(int i) {
    // The `& 0xFF` wraps each channel into a byte: entry 100 is (155, 300 & 0xFF = 44, 700 & 0xFF
    // = 188).
    return qRgb((255 - i) & 0xFF, (i * 3) & 0xFF, (i * 7) & 0xFF);
}

// Builds the expected RGB32 picture from a function giving a palette index per pixel, so
// run-length rows are checked by the colours their indices stand for.
QImage paletteImage(int width, int height, const std::function<int(int, int)> &index) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, paletteColour(index(x, y)));
    return image;
}

// Eight-bit run-length data: each row one run of its own colour (row y has index y + 1).
QByteArray rle8Rows(int width, int height) {
    // Per row: a run of `width` pixels of index y + 1, then the end-of-line code 00 00. The stream
    // closes with 00 01, the end of the bitmap. The width goes into one byte, so it must be at
    // most 255. For 8 x 6 this is 6 * 4 + 2 = 26 bytes.
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        data.append(char(width));
        data.append(char(y + 1));
        data.append('\0');
        data.append('\0');
    }
    data.append('\0');
    data.append('\1');
    return data;
}

// An 8-bit bitmap with compression 1 (run-length of eight bits) and a 256-colour palette around
// the given stream. The other recipe fields stay as BmpRecipe sets them, and callers change them
// where a row needs to.
BmpRecipe rle8Spec(const QByteArray &data) {
    BmpRecipe recipe;
    recipe.bits = 8;
    recipe.compression = 1;
    recipe.colours = 256;
    recipe.pixels = data;
    return recipe;
}

QByteArray bmp16Rows(const QImage &image) {
    // Each stored row is padded to a multiple of four bytes: 64 pixels take 128 bytes, and 3
    // pixels would take (6 + 3) / 4 * 4 = 8.
    const int stride = (image.width() * 2 + 3) / 4 * 4;
    QByteArray data(stride * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Packs 5-6-5 bits by dropping the low bits of each channel, which loses up to 7 in
            // red and blue. That is why the 16-bit row allows a tolerance of 8.
            const quint16 v = quint16((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3);
            // Picture row y goes to stored row height - 1 - y, because a positive height stores
            // rows from the bottom.
            qToLittleEndian(v, data.data() + (image.height() - 1 - y) * stride + 2 * x);
        }
    return data;
}

QByteArray bmp32Rows(const QImage &image) {
    // Four bytes a pixel never needs row padding. The little-endian 0x00RRGGBB lands as blue,
    // green, red, 0, which the masks 0xFF0000, 0x00FF00 and 0x0000FF pick apart again.
    QByteArray data(image.width() * 4 * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            qToLittleEndian(quint32(image.pixel(x, y) & 0xFFFFFF),
                            data.data() + ((image.height() - 1 - y) * image.width() + x) * 4);
    return data;
}

// Rows for kinds that depend on a Qt image plugin are added only where that plugin is present, so
// the same test runs with or without it.
bool pluginPresent(const char *format) {
    return QImageReader::supportedImageFormats().contains(format);
}

} // namespace

// Each `_data` slot below fills a table whose rows are run one by one through the slot of the same
// name without the suffix.
class TestPictureLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void goodFileLoads_data();
    void goodFileLoads();
    void orientationTurnsPicture_data();
    void orientationTurnsPicture();
    void turnedPhotoCutIntoGrid();
    void badFileRefused_data();
    void badFileRefused();
    void forgedFileRefusedWithinBudget_data();
    void forgedFileRefusedWithinBudget();
    void previewShowsWhatTheGameOpens();
    void refusalTellsItsReason_data();
    void refusalTellsItsReason();
    void cancelledLoadStops();

private:
    // Writes `bytes` under `name` in the shared directory and returns the path. If the write fails
    // it ends the whole run with qFatal, so no row goes on with a file that is missing or short.
    QString write(const QString &name, const QByteArray &bytes);
    // One directory for the whole run. Rows of different tests reuse names such as cut.jpg, and
    // each write replaces what an earlier row left there.
    QTemporaryDir m_dir;
};

void TestPictureLoader::initTestCase() {
    // Runs before any test; if the temporary directory could not be made, no row can write its
    // file.
    QVERIFY(m_dir.isValid());
}

QString TestPictureLoader::write(const QString &name, const QByteArray &bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestPictureLoader::goodFileLoads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // `tolerance` is the largest channel difference allowed: 0 for lossless kinds, more where JPEG
    // or 5-6-5 packing loses precision.
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");
    // A 64 x 48 picture on the 4 x 4 grid gives pieces of 16 x 12.
    const QImage picture = gradient(64, 48);
    const QByteArray jpeg = jpegOf(picture);
    const QByteArray progressive = jpegOf(picture, true);
    const QByteArray bmp = encoded(picture, "bmp");

    // JPEG, and the photos other viewers open though libjpeg warns about them.
    QTest::newRow("jpg") << "good.jpg" << jpeg << picture << 8;
    QTest::newRow("JPEG in capitals") << "GOOD.JPEG" << jpeg << picture << 8;
    QTest::newRow("progressive jpg") << "prog.jpg" << progressive << picture << 8;
    // The loader's output is RGB32, so the expected picture is the grey one converted back, and
    // its tolerance is 6.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("grey jpg") << "grey.jpg" << encoded(grey, "jpg")
                              << grey.convertToFormat(QImage::Format_RGB32) << 6;
    // chopped(2) drops the whole FF D9 end marker; the next row's chopped(1) leaves a lone FF at
    // the end.
    QTest::newRow("jpg missing only its end marker")
        << "noend.jpg" << jpeg.chopped(2) << picture << 8;
    QTest::newRow("jpg missing the second byte of its end marker")
        << "halfend.jpg" << jpeg.chopped(1) << picture << 8;
    QTest::newRow("progressive jpg missing only its end marker")
        << "prognoend.jpg" << progressive.chopped(2) << picture << 8;
    JpegRecipe jfif2;
    jfif2.jfifMajor = 2;
    jfif2.jfifMinor = 1;
    // Copies the gradient's own channels so that `picture` stays the expected result; the lambda
    // holds `picture` by reference and is used only within writeJpeg below.
    jfif2.pixel = [&picture](int x, int y, unsigned char *out) {
        const QRgb c = picture.pixel(x, y);
        out[0] = uchar(qRed(c)), out[1] = uchar(qGreen(c)), out[2] = uchar(qBlue(c));
    };
    QTest::newRow("JFIF 2.01 header") << "jfif2.jpg" << writeJpeg(jfif2) << picture << 8;
    // Four bytes go in just before the position markerAt gives for 0xDB, between the headers
    // before it and that table.
    QTest::newRow("stray bytes between markers")
        << "stray.jpg" << inserted(jpeg, markerAt(jpeg, 0xDB), QByteArray("\x12\x34\x00\x56", 4))
        << picture << 8;
    // size - 2 is where the FF D9 end marker starts, so the three bytes sit between the data and
    // the end.
    QTest::newRow("stray bytes before the end marker")
        << "straytail.jpg" << inserted(jpeg, int(jpeg.size()) - 2, QByteArray("\x01\x02\x03", 3))
        << picture << 8;
    const unsigned char inks[4] = {200, 100, 50, 255};
    const unsigned char greyInks[4] = {200, 100, 50, 128};
    QTest::newRow("Adobe CMYK jpg")
        << "cmyk.jpg" << inkJpeg(JCS_CMYK, inks) << uniform(64, 48, qRgb(200, 100, 50)) << 4;
    QTest::newRow("Adobe CMYK jpg with black ink")
        << "cmykk.jpg" << inkJpeg(JCS_CMYK, greyInks) << uniform(64, 48, qRgb(100, 50, 25)) << 4;
    QTest::newRow("Adobe YCCK jpg")
        << "ycck.jpg" << inkJpeg(JCS_YCCK, inks) << uniform(64, 48, qRgb(200, 100, 50)) << 6;
    // Orientation 1 is upright, so the picture must come back unturned.
    QTest::newRow("orientation 1 changes nothing")
        << "upright.jpg" << withExif(jpeg, 1) << picture << 8;

    // Bitmaps: Windows' own, top-down, OS/2's, bit fields, V4 and V5, run-length.
    QTest::newRow("bmp") << "good.bmp" << bmp << picture << 0;
    QTest::newRow("Bmp mixed case") << "good.Bmp" << bmp << picture << 0;
    // A threshold-dithered 256-colour version. Its expected picture is the indexed image itself
    // converted back, so the palette's loss is not counted and the tolerance can stay 0.
    QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QTest::newRow("256-colour bmp") << "indexed.bmp" << encoded(indexed, "bmp")
                                    << indexed.convertToFormat(QImage::Format_RGB32) << 0;
    BmpRecipe topDown;
    topDown.width = 64;
    // A negative height makes a top-down bitmap; the rows are handed over with the flag true here,
    // and with false below where the height is positive.
    topDown.height = -48;
    topDown.pixels = bmpRows24(picture, true);
    QTest::newRow("top-down bmp") << "topdown.bmp" << writeBmp(topDown) << picture << 0;
    // Copies the 64-pixel-wide recipe, then uses the 12-byte core header with a positive height
    // and bottom-up rows.
    BmpRecipe core = topDown;
    core.headerSize = 12;
    core.height = 48;
    core.pixels = bmpRows24(picture, false);
    QTest::newRow("OS/2 core header bmp") << "os2.bmp" << writeBmp(core) << picture << 0;
    // Starts from the core recipe but with a 40-byte header, 16 bits and compression 3, where the
    // three masks give the 5-6-5 layout bmp16Rows writes.
    BmpRecipe fields16 = core;
    fields16.headerSize = 40;
    fields16.bits = 16;
    fields16.compression = 3;
    fields16.masks = {0xF800, 0x07E0, 0x001F};
    fields16.pixels = bmp16Rows(picture);
    QTest::newRow("16-bit bit-field bmp") << "fields16.bmp" << writeBmp(fields16) << picture << 8;
    BmpRecipe fields32 = fields16;
    fields32.bits = 32;
    fields32.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    fields32.pixels = bmp32Rows(picture);
    QTest::newRow("32-bit bit-field bmp") << "fields32.bmp" << writeBmp(fields32) << picture << 0;
    // The same 32-bit bit-field picture behind a 108-byte header, and below a 24-bit one behind a
    // 124-byte header.
    BmpRecipe v4 = fields32;
    v4.headerSize = 108;
    QTest::newRow("V4 header bmp") << "v4.bmp" << writeBmp(v4) << picture << 0;
    BmpRecipe v5 = core;
    v5.headerSize = 124;
    QTest::newRow("V5 header bmp") << "v5.bmp" << writeBmp(v5) << picture << 0;
    BmpRecipe rle8 = rle8Spec(rle8Rows(8, 6));
    // Rows are stored bottom-up: the first stored row (index 1) is the picture's last.
    QTest::newRow("RLE8 bmp") << "rle8.bmp" << writeBmp(rle8)
                              << paletteImage(8, 6, [](int, int y) { return 6 - y; }) << 0;
    BmpRecipe rle4;
    // Compression 2 is four-bit run-length. Each row is 08 12 (eight pixels alternating indices 1
    // and 2) then 00 00, and the last two bytes end the bitmap; so even columns are index 1 and
    // odd ones index 2.
    rle4.bits = 4;
    rle4.compression = 2;
    rle4.colours = 16;
    for (int y = 0; y < 6; ++y)
        rle4.pixels += QByteArray("\x08\x12\x00\x00", 4);
    rle4.pixels += QByteArray("\x00\x01", 2);
    QTest::newRow("RLE4 bmp") << "rle4.bmp" << writeBmp(rle4)
                              << paletteImage(8, 6, [](int x, int) { return x % 2 ? 2 : 1; }) << 0;

    // The kinds Qt's plugins decode, by content.
    QTest::newRow("png") << "good.png" << encoded(picture, "png") << picture << 0;
    // Sixteen bits a channel must come back to exactly the 8-bit values, which is why the
    // tolerance is 0 while the source is the same 8-bit gradient.
    QTest::newRow("png of 16 bits a channel")
        << "deep.png" << encoded(picture.convertToFormat(QImage::Format_RGBX64), "png") << picture
        << 0;
    // The content decides the kind here, so the JPEG named .png keeps the JPEG tolerance of 8 and
    // the PNG named .gif keeps 0.
    QTest::newRow("PNG holding a JPEG") << "photo.png" << jpeg << picture << 8;
    QTest::newRow("GIF holding a PNG") << "drawing.gif" << encoded(picture, "png") << picture << 0;
    // Each pixel's index wraps at 256: x = 63, y = 47 gives 299 & 0xFF = 43. The expected picture
    // takes index i as the grey of level i.
    auto greyLevel = [](int x, int y) { return (x * 4 + y) & 0xFF; };
    QImage greys(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            greys.setPixel(x, y, qRgb(greyLevel(x, y), greyLevel(x, y), greyLevel(x, y)));
    QTest::newRow("gif") << "good.gif" << writeGif(64, 48, greyLevel) << greys << 0;
    // The WebP encoding here is lossy, so it gets a tolerance of 8; TIFF is lossless and gets 0.
    if (pluginPresent("webp"))
        QTest::newRow("webp") << "good.webp" << encoded(picture, "webp") << picture << 8;
    if (pluginPresent("tiff"))
        QTest::newRow("tiff") << "good.tif" << encoded(picture, "tiff") << picture << 0;
}

void TestPictureLoader::goodFileLoads() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    const QString path = write(name, bytes);

    // The 4 x 4 grid sets the piece sizes checked below, each the picture's side divided by 4.
    Board board;
    board.loadFromFile(path, 4, 4);
    QVERIFY(board.isLoaded());
    QCOMPARE(board.picture().format(), QImage::Format_RGB32);
    // The size is compared before the pixel walk, so maxChannelDifference never reads past the
    // smaller picture.
    QCOMPARE(board.picture().size(), expected.size());
    QCOMPARE(board.pieceWidth(), expected.width() / 4);
    QCOMPARE(board.pieceHeight(), expected.height() / 4);
    QVERIFY2(maxChannelDifference(board.picture(), expected) <= tolerance,
             qPrintable(QString::number(maxChannelDifference(board.picture(), expected))));
}

void TestPictureLoader::orientationTurnsPicture_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("bigEndian");
    // The stored picture's quarters are red, green / blue, white; the colours each turn shows
    // at the top-left, top-right, bottom-left and bottom-right.
    QTest::addColumn<QString>("corners");
    // Indexed by orientation - 1. For 6 the stored picture turns a quarter clockwise: the stored
    // bottom-left blue goes to the top-left, the top-left red to the top-right, white to the
    // bottom-left and green to the bottom-right, giving "BRWG".
    const char *expected[] = {"RGBW", "GRWB", "WBGR", "BWRG", "RBGW", "BRWG", "WGBR", "GWRB"};
    // Each orientation is written in both byte orders an EXIF block may use, giving 16 rows.
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (bool big : {false, true})
            QTest::addRow("orientation %d, %s", orientation, big ? "Motorola" : "Intel")
                << orientation << big << QString::fromLatin1(expected[orientation - 1]);
}

void TestPictureLoader::orientationTurnsPicture() {
    QFETCH(int, orientation);
    QFETCH(bool, bigEndian);
    QFETCH(QString, corners);
    const QImage stored = quarters(64, 48);
    const QString path = write(QStringLiteral("turned%1.jpg").arg(orientation),
                               withExif(jpegOf(stored), orientation, bigEndian));
    const QImage picture = loadPictureFile(path);
    // Orientations 5 to 8 swap width and height, so 64 x 48 is expected as 48 x 64.
    const bool swapped = orientation >= 5;
    QCOMPARE(picture.size(), swapped ? QSize(48, 64) : QSize(64, 48));
    const int w = picture.width(), h = picture.height();
    // Samples sit at the middle of each quarter: on 64 x 48 at (16, 12), (48, 12), (16, 36) and
    // (48, 36), away from the blurred edges between colours.
    const QPoint samples[4] = {
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (int i = 0; i < 4; ++i) {
        // Any letter other than R, G or B stands for white.
        const QRgb want = corners[i] == 'R'   ? qRgb(255, 0, 0)
                          : corners[i] == 'G' ? qRgb(0, 255, 0)
                          : corners[i] == 'B' ? qRgb(0, 0, 255)
                                              : qRgb(255, 255, 255);
        // On failure the message names the sample and its colour as six hex digits.
        QVERIFY2(
            near(picture.pixel(samples[i]), want, 24),
            qPrintable(QStringLiteral("corner %1 is #%2")
                           .arg(i)
                           .arg(picture.pixel(samples[i]) & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
    }
}

void TestPictureLoader::turnedPhotoCutIntoGrid() {
    // A phone's portrait photo: stored lying down, turned upright before the grid is cut.
    const QString path = write("portrait.jpg", withExif(jpegOf(quarters(64, 48)), 6));
    Board board;
    board.loadFromFile(path, 4, 2);
    // The turned picture is 48 x 64, so 4 columns and 2 rows give pieces of 12 x 32.
    QCOMPARE(board.picture().size(), QSize(48, 64));
    QCOMPARE(board.pieceWidth(), 12);
    QCOMPARE(board.pieceHeight(), 32);
    // Stored 64 wide: a grid of 50 columns fits before the turn, not after it.
    QVERIFY_THROWS_EXCEPTION(PictureError, board.loadFromFile(path, 50, 2));
    QCOMPARE(board.picture().size(), QSize(48, 64)); // a refused file changes nothing
}

void TestPictureLoader::badFileRefused_data() {
    QTest::addColumn<QString>("name");
    // QByteArray("") is empty but not null, so the empty-file rows below still get a file of zero
    // bytes.
    QTest::addColumn<QByteArray>("bytes"); // a null array: no file is written
    const QImage picture = gradient(64, 48);
    const QByteArray jpeg = jpegOf(picture);
    const QByteArray progressive = jpegOf(picture, true);
    const QByteArray bmp = encoded(picture, "bmp");

    // JPEG data that ran out or is corrupt.
    const int dataMiddle = (markerAt(jpeg, 0xDA) + int(jpeg.size())) / 2;
    // dataMiddle lies halfway between the start-of-scan marker and the end of the file, inside the
    // entropy data.
    QTest::newRow("truncated jpg") << "cut.jpg" << jpeg.left(dataMiddle);
    // With the end marker put back, the cut cannot be told from a missing end alone, unlike the
    // good rows that lack only their end marker.
    QTest::newRow("truncated jpg with its end marker put back")
        << "cutend.jpg" << jpeg.left(dataMiddle) + QByteArray("\xFF\xD9", 2);
    // Removing 12 bytes takes ten data bytes besides the end marker, past what the good rows
    // forgive.
    QTest::newRow("jpg missing its last few data bytes")
        << "cuttail.jpg" << jpeg.left(jpeg.size() - 12);
    // Nine bytes past the position firstScanEnd gives lands inside the headers that follow the
    // first scan.
    QTest::newRow("progressive jpg cut in the headers of a later scan")
        << "cutprog.jpg" << progressive.left(firstScanEnd(progressive) + 9);
    QTest::newRow("progressive jpg cut inside its first scan")
        << "cutprog2.jpg" << progressive.left(firstScanEnd(progressive) - 20);
    QTest::newRow("progressive jpg cut inside its last scan")
        << "cutprog3.jpg" << progressive.chopped(12);
    QTest::newRow("progressive jpg cut between scans")
        << "cutscans.jpg" << progressive.left(firstScanEnd(progressive));
    const int middle = dataMiddle;
    QByteArray badCodes = jpeg;
    // Writes 20 pairs FF 00 over 40 bytes. FF 00 is a stuffed FF in JPEG entropy data, so no
    // marker appears and only the Huffman codes turn wrong.
    for (int i = 0; i < 40; i += 2) {
        badCodes[middle + i] = char(0xFF);
        badCodes[middle + i + 1] = 0;
    }
    QTest::newRow("bad Huffman codes") << "badcode.jpg" << badCodes;
    // Puts the marker code FF D5 in the middle of the entropy data, where a decoder reading codes
    // meets a marker.
    QTest::newRow("stray marker inside the data")
        << "straymarker.jpg" << inserted(jpeg, middle, QByteArray("\xFF\xD5", 2));
    JpegRecipe arithmetic;
    arithmetic.arithmetic = true;
    const QByteArray arith = writeJpeg(arithmetic);
    // The arithmetic-coded picture keeps only its first two thirds.
    QTest::newRow("truncated arithmetic jpg") << "cutarith.jpg" << arith.left(arith.size() * 2 / 3);
    QTest::newRow("arithmetic jpg without its end marker") << "arithnoend.jpg" << arith.chopped(2);
    // A start marker, then a frame header whose length of 3 cannot hold even the precision, height
    // and width a frame header carries, followed by text.
    QTest::newRow("corrupt jpg header")
        << "bad.jpg" << QByteArray("\xFF\xD8\xFF\xC0\x00\x03garbage garbage garbage", 28);
    // Thirty bytes past the 0xC4 table marker, before any scan.
    QTest::newRow("jpg cut inside its headers")
        << "cuthead.jpg" << jpeg.left(markerAt(jpeg, 0xC4) + 30);
    QTest::newRow("jpg with a second start marker")
        << "twosoi.jpg" << inserted(jpeg, markerAt(jpeg, 0xDB), QByteArray("\xFF\xD8", 2));
    // Keeps every header before the scan, then ends: a frame that has no data.
    QTest::newRow("jpg with no scan")
        << "noscan.jpg" << jpeg.left(markerAt(jpeg, 0xDA)) + QByteArray("\xFF\xD9", 2);
    // 30000 x 30000 declares 900 megapixels over data made for 64 x 48.
    QTest::newRow("huge declared jpg") << "huge.jpg" << withDeclaredSize(jpeg, 30000, 30000);
    // Three pixels wide on four columns would make pieces 0 wide.
    QTest::newRow("jpg narrower than the grid") << "narrow.jpg" << jpegOf(gradient(3, 48));

    // Bitmaps whose structure does not hold.
    QTest::newRow("truncated bmp") << "cut.bmp" << bmp.left(bmp.size() * 6 / 10);
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray("");
    QTest::newRow("empty bmp") << "empty.bmp" << QByteArray("");
    // After "BMxx", every header field reads from bytes of 0x01, so the header size, width and
    // height all come out as 0x01010101.
    QTest::newRow("corrupt bmp header")
        << "bad.bmp" << (QByteArray("BMxx") + QByteArray(80, '\x01'));
    // The first 18 bytes keep the file header and the header size; width and height at offsets 18
    // and 22 become 0x7530 = 30000 each, and mid(26) carries on after them.
    QTest::newRow("huge declared bmp")
        << "huge.bmp" << bmp.left(18) + QByteArray("\x30\x75\0\0\x30\x75\0\0", 8) + bmp.mid(26);
    BmpRecipe plain;
    plain.width = 64;
    plain.height = 48;
    plain.pixels = bmpRows24(picture, false);
    // Top-down with 30000 x -30000: the size check has to use the height's magnitude, 30000, to
    // refuse 900 megapixels.
    BmpRecipe hugeTopDown = plain;
    hugeTopDown.width = 30000;
    hugeTopDown.height = -30000;
    QTest::newRow("huge declared top-down bmp") << "huge2.bmp" << writeBmp(hugeTopDown);
    BmpRecipe insideHeaders = plain;
    // Offset 14 points the pixels at the info header. The chop removes 40 + 2 * 192 = 424 bytes,
    // the header's 40 and two 192-byte rows of 64 pixels.
    insideHeaders.offset = 14;
    insideHeaders.pixels.chop(40 + 2 * 192);
    QTest::newRow("bmp pixel offset inside its headers") << "offset.bmp" << writeBmp(insideHeaders);
    BmpRecipe pastEnd = plain;
    // The pixel offset of 1 MiB lies far past this file of about 9 KB.
    pastEnd.offset = 1 << 20;
    QTest::newRow("bmp pixel offset past the end") << "offset2.bmp" << writeBmp(pastEnd);
    BmpRecipe badBits = plain;
    // Seven bits a pixel is no depth a bitmap defines.
    badBits.bits = 7;
    QTest::newRow("bmp with 7 bits a pixel") << "bits.bmp" << writeBmp(badBits);
    QByteArray twoPlanes = writeBmp(plain);
    // Byte 26 is the low byte of the planes field (14-byte file header + 12), which must be 1.
    twoPlanes[26] = 2;
    QTest::newRow("bmp with two planes") << "planes.bmp" << twoPlanes;
    BmpRecipe rleTrueColour = plain;
    // Run-length compression 1 on 24-bit pixels, a pairing that has no meaning for a bitmap.
    rleTrueColour.compression = 1;
    QTest::newRow("RLE8 bmp of 24 bits") << "rle24.bmp" << writeBmp(rleTrueColour);
    BmpRecipe unknownHeader = plain;
    // 20 matches none of the header sizes the good rows use (12, 40, 108, 124).
    unknownHeader.headerSize = 20;
    QTest::newRow("bmp header of unknown size") << "hdr.bmp" << writeBmp(unknownHeader);
    BmpRecipe emptyMask = plain;
    emptyMask.bits = 32;
    emptyMask.compression = 3;
    // The green mask is 0, so green has no bits to be read from.
    emptyMask.masks = {0xFF0000, 0, 0xFF};
    emptyMask.pixels = bmp32Rows(picture);
    QTest::newRow("bit-field bmp with an empty mask") << "mask.bmp" << writeBmp(emptyMask);
    BmpRecipe palette = plain;
    palette.bits = 8;
    palette.colours = 256;
    // The 54 bytes of headers and 256 * 4 = 1024 bytes of palette end at 1078, so cutting to 400
    // stops inside the palette.
    QTest::newRow("bmp cut inside its palette") << "pal.bmp" << writeBmp(palette).left(400);
    BmpRecipe hugePalette = palette;
    hugePalette.colours = 300;
    // Three hundred entries are more than eight bits can index.
    QTest::newRow("bmp palette of 300 colours") << "pal2.bmp" << writeBmp(hugePalette);
    // Files under 34 bytes once skipped the check: this one declares 157 megapixels.
    BmpRecipe tinyCore;
    // 12530 * 12530 = 157,000,900 pixels, declared by a file of 14 + 12 + 6 = 32 bytes.
    tinyCore.headerSize = 12;
    tinyCore.width = 12530;
    tinyCore.height = 12530;
    tinyCore.pixels = QByteArray(6, '\x40');
    QTest::newRow("32-byte bmp declaring 157 megapixels") << "tiny.bmp" << writeBmp(tinyCore);
    QTest::newRow("bmp of 20 bytes") << "tiny2.bmp" << writeBmp(tinyCore).left(20);
    QTest::newRow("bmp of 2 bytes") << "tiny3.bmp" << QByteArray("BM");
    // Run-length data that runs past the file or out of the picture.
    QTest::newRow("RLE8 literal run past the end of the file")
        << "rle1.bmp" << writeBmp(rle8Spec(QByteArray("\x08\x01\x00\x00\x00\x06\x01\x02", 8)));
    // left(12) keeps the codes of three rows and drops the end-of-bitmap code, so rows four to six
    // never come.
    QTest::newRow("RLE8 stream cut before the picture is full")
        << "rle2.bmp" << writeBmp(rle8Spec(rle8Rows(8, 6).left(12)));
    // A run of 0x14 = 20 pixels of index 1 before the end of line and the end of the bitmap.
    QTest::newRow("RLE8 run wider than the row")
        << "rle3.bmp" << writeBmp(rle8Spec(QByteArray("\x14\x01\x00\x00\x00\x01", 6)));
    QTest::newRow("RLE8 literal run wider than the row")
        << "rle4.bmp"
        << writeBmp(rle8Spec(QByteArray("\x04\x01\x00\x06\x01\x02\x03\x04\x05\x06\x00\x01", 12)));
    QTest::newRow("RLE8 jump below the picture")
        << "rle5.bmp" << writeBmp(rle8Spec(QByteArray("\x00\x02\x00\x09\x01\x01\x00\x01", 8)));
    QTest::newRow("RLE8 rows past the last one")
        << "rle6.bmp"
        << writeBmp(rle8Spec(QByteArray(14, '\0') + QByteArray("\x01\x01\x00\x01", 4)));
    BmpRecipe rle4Wide;
    rle4Wide.bits = 4;
    rle4Wide.compression = 2;
    rle4Wide.colours = 16;
    // 00 0A starts a literal run of ten four-bit pixels held in 12 34 56 78 9A, followed by one
    // pad byte and 00 01.
    rle4Wide.pixels = QByteArray("\x00\x0A\x12\x34\x56\x78\x9A\x00\x00\x01", 10);
    QTest::newRow("RLE4 literal run wider than the row") << "rle7.bmp" << writeBmp(rle4Wide);
    BmpRecipe topDownRle = rle8Spec(rle8Rows(8, 6));
    // A height of -6 asks for a top-down bitmap whose rows are run-length coded.
    topDownRle.height = -6;
    QTest::newRow("top-down RLE8 bmp") << "rle8.bmp" << writeBmp(topDownRle);

    // PNG, GIF, WebP: cut short, or declaring more than their data can hold.
    const QByteArray png = encoded(picture, "png");
    QTest::newRow("truncated png") << "cut.png" << png.left(png.size() / 2);
    // chopped(12) removes the IEND chunk: four bytes of length, four of type, four of CRC.
    QTest::newRow("png missing its end chunk") << "noend.png" << png.chopped(12);
    QTest::newRow("huge declared png") << "huge.png" << pngWithDeclaredSize(png, 30000, 30000);
    // 14000 * 14000 = 196,000,000 pixels declared by a file made from a 64 x 48 picture.
    QTest::newRow("png declaring 196 megapixels in a few bytes")
        << "huge2.png" << pngWithDeclaredSize(png, 14000, 14000);
    QTest::newRow("png with text inside") << "text.png" << QByteArray("not a picture at all");
    const QByteArray gif = writeGif(64, 48, [](int x, int y) { return (x + y) & 0xFF; });
    QTest::newRow("truncated gif") << "cut.gif" << gif.left(gif.size() / 2);
    // The two further arguments of 65535, the most a 16-bit GIF field holds, give the size the
    // file declares over a 4 x 4 picture.
    QTest::newRow("huge declared gif") << "huge.gif"
                                       << writeGif(
                                              4, 4, [](int, int) { return 1; }, 65535, 65535);
    QByteArray hugeFrame = gif;
    // The frame's width and height sit 5 and 7 bytes into its image descriptor, which here follows
    // the 13-byte header and a 768-byte table of 256 colours. These offsets hold only while
    // writeGif lays the file out that way.
    qToLittleEndian(quint16(14000), hugeFrame.data() + 13 + 768 + 5);
    qToLittleEndian(quint16(14000), hugeFrame.data() + 13 + 768 + 7);
    // Offsets 6 and 8 hold the screen's width and height, set to 14000 as well.
    qToLittleEndian(quint16(14000), hugeFrame.data() + 6);
    qToLittleEndian(quint16(14000), hugeFrame.data() + 8);
    QTest::newRow("gif frame declaring 196 megapixels in a few bytes") << "huge2.gif" << hugeFrame;
    if (pluginPresent("webp")) {
        const QByteArray webp = encoded(picture, "webp");
        QTest::newRow("truncated webp") << "cut.webp" << webp.left(webp.size() / 2);
        QByteArray hugeWebp = webp;
        // Finds the chunk type, "VP8 " for lossy data or "VP8L" for lossless.
        const int vp8 = int(hugeWebp.indexOf("VP8"));
        if (hugeWebp.mid(vp8, 4) == "VP8 ") {
            // In a lossy chunk the width and height are the 14-bit fields at +14 and +16, past the
            // type, the size, a 3-byte frame tag and a 3-byte start code; 0x3FFF = 16383 each,
            // about 268 megapixels.
            qToLittleEndian(quint16(0x3FFF), hugeWebp.data() + vp8 + 14);
            qToLittleEndian(quint16(0x3FFF), hugeWebp.data() + vp8 + 16);
        } else { // lossless: 14-bit width and height minus one after the signature byte
            // Width and height minus one are both 0x3FFF, so each reads as 16384.
            const quint32 bits = 0x3FFFu | (0x3FFFu << 14);
            // Keeps the top four bits already at +12, the bits past the two 14-bit fields.
            const quint32 high =
                (static_cast<quint32>(static_cast<uchar>(hugeWebp[vp8 + 12])) << 24) & 0xF0000000u;
            qToLittleEndian(bits | high, hugeWebp.data() + vp8 + 9);
        }
        QTest::newRow("huge declared webp") << "huge.webp" << hugeWebp;
    }
    if (pluginPresent("tiff")) {
        const QByteArray tiff = encoded(picture, "tiff");
        QTest::newRow("truncated tiff") << "cut.tiff" << tiff.left(tiff.size() / 2);
    }

    // Names and kinds.
    QTest::newRow("jpg named bmp") << "photo.bmp" << jpeg;
    // The next two rows pair content with a name of the wrong kind, in both directions.
    QTest::newRow("bmp named jpg") << "drawing.jpg" << bmp;
    QTest::newRow("too many scans") << "scans.jpg" << [] {
        JpegRecipe recipe;
        recipe.width = recipe.height = 16;
        recipe.progressive = true;
        // A 16 x 16 progressive picture carrying the scans manyScans gives.
        recipe.scans = manyScans();
        return writeJpeg(recipe);
    }();
    // A good bitmap's bytes under .pcx and with no extension, both refused.
    QTest::newRow("unknown extension") << "good.pcx" << bmp;
    QTest::newRow("no extension") << "good" << bmp;
    // An icon is refused even though Qt reads it, whether it is named .ico or .png.
    QTest::newRow("icon") << "icon.ico" << encoded(picture.scaled(32, 32), "ico");
    QTest::newRow("icon named png") << "icon.png" << encoded(picture.scaled(32, 32), "ico");
    // Names the filter offers, with bytes that the loader refuses.
    QTest::newRow("wmf") << "drawing.wmf" << QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0", 8);
    QTest::newRow("emf") << "drawing.emf" << QByteArray(88, '\x01');
    // Null arrays: for these rows no file is written at all.
    QTest::newRow("missing jpg") << "missing.jpg" << QByteArray();
    QTest::newRow("missing bmp") << "missing.bmp" << QByteArray();
    QTest::newRow("missing ico") << "missing.ico" << QByteArray();
    QTest::newRow("missing png") << "missing.png" << QByteArray();
}

void TestPictureLoader::badFileRefused() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = bytes.isNull() ? m_dir.filePath(name) : write(name, bytes);

    Board board;
    // Loads a numbered 3 x 3 board and unloads it, so the board holds a picture while it is not
    // loaded.
    board.loadNumbered(3, 3);
    board.unload();
    // copy() makes a deep copy, so `before` keeps the old pixels even if the board's image were
    // written through.
    const QImage before = board.picture().copy();
    try {
        board.loadFromFile(path, 4, 4);
        // Reached only when loadFromFile returns instead of throwing.
        QFAIL("the file was accepted");
    } catch (const PictureError &error) {
        QVERIFY(qstrlen(error.what()) > 0);
        qDebug("%s", error.what());
    }
    QVERIFY(!board.isLoaded());
    QCOMPARE(board.picture(), before);
}

void TestPictureLoader::forgedFileRefusedWithinBudget_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    JpegRecipe small;
    small.width = small.height = 16;
    // A flat grey 16 x 16 picture, the smallest real data under each forged size below.
    small.pixel = [](int, int, unsigned char *out) { out[0] = out[1] = out[2] = 128; };
    QTest::newRow("tiny baseline jpg declaring 196 megapixels")
        << "big1.jpg" << withDeclaredSize(writeJpeg(small), 14000, 14000);
    JpegRecipe arithmeticProgressive = small;
    arithmeticProgressive.arithmetic = true;
    arithmeticProgressive.progressive = true;
    const QByteArray ap = writeJpeg(arithmeticProgressive);
    // 14142 * 14142 = 199,996,164 pixels, just under 200 million.
    QTest::newRow("progressive arithmetic jpg declaring 200 megapixels")
        << "big2.jpg" << withDeclaredSize(ap, 14142, 14142);
    QTest::newRow("progressive arithmetic jpg declaring 200 megapixels, no end marker")
        << "big3.jpg" << withDeclaredSize(ap, 14142, 14142).chopped(2);
    QTest::newRow("progressive arithmetic jpg declaring 64 megapixels")
        << "big4.jpg" << withDeclaredSize(ap, 8000, 8000);
    JpegRecipe scans = arithmeticProgressive;
    scans.scans = manyScans();
    // The progressive arithmetic recipe with its scan list set to 896 entries.
    scans.scans.resize(896);
    QTest::newRow("896 arithmetic scans over 16 megapixels")
        << "scans1.jpg" << withDeclaredSize(writeJpeg(scans), 4000, 4000);
    QTest::newRow("896 arithmetic scans over 200 megapixels")
        << "scans2.jpg" << withDeclaredSize(writeJpeg(scans), 14142, 14142);
    // The same 896 scans coded with Huffman tables instead.
    scans.arithmetic = false;
    QTest::newRow("896 Huffman scans over 16 megapixels")
        << "scans3.jpg" << withDeclaredSize(writeJpeg(scans), 4000, 4000);
    // A second frame header after the first frame's data, declaring a large first frame.
    const QByteArray base = withDeclaredSize(writeJpeg(small), 13800, 13800);
    const int sof = markerAt(base, 0xC0);
    // The marker's two bytes plus the big-endian length after it give the whole frame header,
    // which the rows below insert a second time.
    const QByteArray frame = base.mid(sof, 2 + (uchar(base[sof + 2]) << 8 | uchar(base[sof + 3])));
    // The copy goes after the first scan's data in one row, and right before the first frame
    // header in the next.
    QTest::newRow("two frame headers") << "frames.jpg" << inserted(base, firstScanEnd(base), frame);
    QTest::newRow("two frame headers before the data")
        << "frames2.jpg" << inserted(base, sof, frame);
    BmpRecipe tinyCore;
    tinyCore.headerSize = 12;
    tinyCore.width = 12530;
    tinyCore.height = 12530;
    tinyCore.pixels = QByteArray(6, '\x40');
    QTest::newRow("32-byte bmp declaring 157 megapixels") << "tiny.bmp" << writeBmp(tinyCore);
    // 00 02 FF FF jumps 255 right and 255 down, with no end code, in a bitmap declaring 14000 x
    // 14000.
    BmpRecipe rle = rle8Spec(QByteArray("\x00\x02\xFF\xFF", 4));
    rle.width = 14000;
    rle.height = 14000;
    QTest::newRow("RLE8 bmp declaring 196 megapixels, cut short") << "rle.bmp" << writeBmp(rle);
    BmpRecipe inside;
    inside.width = 14000;
    inside.height = 14000;
    // An offset of 20 points into the headers, with 64 bytes of pixels for 196 megapixels.
    inside.offset = 20;
    inside.pixels = QByteArray(64, '\0');
    QTest::newRow("bmp offset inside its headers declaring 196 megapixels")
        << "offset.bmp" << writeBmp(inside);
    QTest::newRow("png declaring 196 megapixels")
        << "big.png" << pngWithDeclaredSize(encoded(gradient(16, 16), "png"), 14000, 14000);
}

void TestPictureLoader::forgedFileRefusedWithinBudget() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = write(name, bytes);
    QElapsedTimer timer;
    timer.start();
    QString reason;
    try {
        // The 4 x 4 passed here is the grid, the smallest picture the load accepts.
        loadPictureFile(path, QSize(4, 4));
    } catch (const PictureError &error) {
        reason = QString::fromUtf8(error.what());
    }
    // restart() returns the time so far and starts the clock again for the preview.
    const qint64 gameMs = timer.restart();
    QVERIFY2(!reason.isEmpty(), "the file was accepted");
    // The preview must refuse the same file, not merely take less time over it.
    QVERIFY_THROWS_EXCEPTION(PictureError, loadPicturePreview(path, 200));
    const qint64 previewMs = timer.elapsed();
    qDebug("%lld bytes refused in %lld ms, the preview in %lld ms: %s", qint64(bytes.size()),
           gameMs, previewMs, qPrintable(reason));
    // Only a sanity bound: the time goals are measured by bench/bench_load.
    QVERIFY(gameMs < 20'000 && previewMs < 20'000);
}

void TestPictureLoader::previewShowsWhatTheGameOpens() {
    // 1600 x 1200 stored, with orientation 8, which swaps width and height.
    const QString photo = write("preview.jpg", withExif(jpegOf(quarters(1600, 1200)), 8));
    const QImage preview = loadPicturePreview(photo, 200);
    // 1600 / 8 = 200 and 1200 / 8 = 150; the turn makes 150 x 200, which already fits 200.
    QCOMPARE(preview.size(), QSize(150, 200)); // decoded at an eighth, turned, then fitted
    // Orientation 8 puts the stored green at the top-left, and (37, 50) is the middle of that
    // quarter of 150 x 200.
    QVERIFY(near(preview.pixel(37, 50), qRgb(0, 255, 0), 24));
    const QString small = write("preview.png", encoded(gradient(64, 48), "png"));
    // A picture smaller than the bound is shown at its own 64 x 48, never enlarged.
    QCOMPARE(loadPicturePreview(small, 200).size(), QSize(64, 48));
    const QString cut = write("previewcut.jpg", jpegOf(gradient(64, 48)).left(300));
    // Three hundred bytes leave the JPEG cut before its data ends, and the preview refuses it like
    // the game does.
    QVERIFY_THROWS_EXCEPTION(PictureError, loadPicturePreview(cut, 200));
}

// Lets PictureError::Reason be a QTest column type, which QFETCH needs.
Q_DECLARE_METATYPE(PictureError::Reason)

void TestPictureLoader::refusalTellsItsReason_data() {
    using Reason = PictureError::Reason;
    QTest::addColumn<QString>("name");
    // What the file holds; "<missing>", "<folder>", "<fifo>", "<unreadable>" and "<dangling>"
    // make those instead of a file.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QSize>("size"); // the size the error tells, where it tells one

    const QImage picture = gradient(64, 48);
    const QByteArray jpeg = jpegOf(picture);
    const QByteArray png = encoded(picture, "png");
    const QByteArray bmp = encoded(picture, "bmp");
    // Halfway between the start-of-scan marker and the end of the file, so a cut or an overwrite
    // there lands in the entropy data.
    const int dataMiddle = (markerAt(jpeg, 0xDA) + int(jpeg.size())) / 2;
    QByteArray badCodes = jpeg;
    for (int i = 0; i < 40; i += 2) {
        badCodes[dataMiddle + i] = char(0xFF);
        badCodes[dataMiddle + i + 1] = 0;
    }
    QByteArray corruptBmp = bmp;
    // Byte 14 is the low byte of the info header size; with the other three bytes of 40 zero, it
    // reads as 127.
    corruptBmp[14] = char(0x7F); // a header size no bitmap has

    QTest::newRow("missing") << "gone.jpg" << QByteArray("<missing>") << Reason::Missing << QSize();
    QTest::newRow("folder") << "folder.png" << QByteArray("<folder>") << Reason::NotAFile
                            << QSize();
    QTest::newRow("pipe") << "pipe.jpg" << QByteArray("<fifo>") << Reason::NotAFile << QSize();
    QTest::newRow("no read permission")
        << "secret.bmp" << QByteArray("<unreadable>") << Reason::CannotRead << QSize();
    // The link exists but its target, nowhere.png, is never made, so the file is there by name and
    // still cannot be read.
    QTest::newRow("link to nothing")
        << "dangling.png" << QByteArray("<dangling>") << Reason::CannotRead << QSize();
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray("") << Reason::Empty << QSize();
    QTest::newRow("empty png") << "empty.png" << QByteArray("") << Reason::Empty << QSize();
    QTest::newRow("text named jpg")
        << "notes.jpg" << QByteArray("not a picture at all\n") << Reason::UnknownKind << QSize();
    QTest::newRow("text named png")
        << "notes.png" << QByteArray("not a picture at all\n") << Reason::UnknownKind << QSize();
    QTest::newRow("text named bmp")
        << "notes.bmp" << QByteArray("not a picture at all\n") << Reason::UnknownKind << QSize();
    // Good bitmap content under .pcx: the name decides this refusal.
    QTest::newRow("unknown extension") << "good.pcx" << bmp << Reason::UnknownKind << QSize();
    // Qt reads the icon, but the game does not use this kind, which is a different reason from one
    // it cannot read.
    QTest::newRow("icon") << "icon.ico" << encoded(picture.scaled(32, 32), "ico")
                          << Reason::UnusableKind << QSize();
    QTest::newRow("icon named png") << "icon.png" << encoded(picture.scaled(32, 32), "ico")
                                    << Reason::UnusableKind << QSize();
    QTest::newRow("jpg cut short") << "cut.jpg" << jpeg.left(dataMiddle) << Reason::CutShort
                                   << QSize();
    QTest::newRow("jpg cut in its headers")
        << "cuthead.jpg" << jpeg.left(markerAt(jpeg, 0xDA) - 10) << Reason::CutShort << QSize();
    QTest::newRow("png cut short") << "cut.png" << png.left(png.size() / 2) << Reason::CutShort
                                   << QSize();
    QTest::newRow("bmp cut short") << "cut.bmp" << bmp.left(bmp.size() * 6 / 10)
                                   << Reason::CutShort << QSize();
    QTest::newRow("jpg with bad codes") << "badcode.jpg" << badCodes << Reason::BadData << QSize();
    QTest::newRow("bmp with a bad header") << "badhead.bmp" << corruptBmp << Reason::BadData
                                           << QSize();
    // 20100 * 10000 = 201 million pixels, and the error carries the declared 20100 x 10000.
    QTest::newRow("jpg of 201 megapixels")
        << "huge.jpg" << withDeclaredSize(jpeg, 20100, 10000) << Reason::TooLarge
        << QSize(20100, 10000);
    QTest::newRow("png of 900 megapixels")
        << "huge.png" << pngWithDeclaredSize(png, 30000, 30000) << Reason::TooLarge
        << QSize(30000, 30000);
    // One pixel cannot give a 4 x 4 grid pieces of at least one pixel.
    QTest::newRow("1 x 1 png on a 4 x 4 grid")
        << "dot.png" << encoded(gradient(1, 1), "png") << Reason::TooSmall << QSize(1, 1);
    // The width of 3 is under the grid's 4 columns, while the height of 48 is enough.
    QTest::newRow("3 x 48 jpg on a 4 x 4 grid")
        << "narrow.jpg" << jpegOf(gradient(3, 48)) << Reason::TooSmall << QSize(3, 48);
    QTest::newRow("64 x 2 bmp on a 4 x 4 grid")
        << "low.bmp" << encoded(gradient(64, 2), "bmp") << Reason::TooSmall << QSize(64, 2);
}

// Each way a file is refused tells which it is, so the player can be told why; the sizes of a
// picture too large or too small come with it.
void TestPictureLoader::refusalTellsItsReason() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(PictureError::Reason, reason);
    QFETCH(QSize, size);
    const QString path = m_dir.filePath(name);
    // Clears what an earlier row or test left under this name, since mkfifo fails on a path that
    // exists.
    QFile::remove(path);
    if (bytes == "<folder>") {
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    } else if (bytes == "<fifo>") {
        // Opening a FIFO for reading waits for a writer, so this row stands only if the loader
        // refuses by kind before it reads.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (bytes == "<dangling>") {
        QVERIFY(QFile::link(m_dir.filePath("nowhere.png"), path));
    } else if (bytes == "<unreadable>") {
        // Root ignores file permissions, so the unreadable row could not be refused for that
        // reason.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        write(name, encoded(gradient(64, 48), "bmp"));
        // A valid bitmap left writable by its owner only, so reading it is refused while its
        // content would load.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (bytes != "<missing>") {
        write(name, bytes);
    }
    // Holds a copy of the error so it can be checked after the catch block ends.
    std::optional<PictureError> caught;
    try {
        loadPictureFile(path, QSize(4, 4));
    } catch (const PictureError &error) {
        caught = error;
    }
    QVERIFY2(caught, "the file was accepted");
    qDebug("%s", caught->what());
    QCOMPARE(caught->reason(), reason);
    // QSize() is invalid, so rows without a size skip this comparison.
    if (size.isValid())
        QCOMPARE(caught->size(), size);
    // For a picture that is too small, the error carries the 4 x 4 grid as the smallest size.
    if (reason == PictureError::Reason::TooSmall)
        QCOMPARE(caught->minimum(), QSize(4, 4));
    // The preview tells the same, but for the grid, which it does not know.
    if (reason != PictureError::Reason::TooSmall)
        try {
            // The bound of 200 is the preview's side, not a grid.
            loadPicturePreview(path, 200);
            QFAIL("the preview accepted the file");
        } catch (const PictureError &error) {
            QCOMPARE(error.reason(), reason);
        }
}

// A load whose caller has given up ends without a picture, whatever the kind.
void TestPictureLoader::cancelledLoadStops() {
    // The flag is set before any call, so a load given it must stop, whichever kind it is reading.
    const std::atomic<bool> cancelled{true};
    for (const char *format : {"png", "bmp", "jpg"}) {
        const QString path = write(QStringLiteral("cancel.%1").arg(format),
                                   encoded(gradient(64, 48), format));
        // The same file loads without the flag, so the refusal that follows comes from the flag
        // alone.
        QCOMPARE(loadPictureFile(path, QSize(1, 1)).size(), QSize(64, 48));
        try {
            loadPictureFile(path, QSize(1, 1), &cancelled);
            QFAIL("a cancelled load gave a picture");
        } catch (const PictureError &error) {
            // The reason must be Cancelled, not a refusal of the file.
            QCOMPARE(error.reason(), PictureError::Reason::Cancelled);
        }
    }
}

// Builds a main that creates the test object and runs initTestCase, then each test slot in the
// order they are declared.
QTEST_MAIN(TestPictureLoader)
#include "tst_picture_loader.moc"
