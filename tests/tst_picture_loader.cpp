// Picture files: the two kinds that make puzzles, and every way a file can be refused without
// losing the board's picture or leaving pieces behind.
#include "Board.h"
#include "PictureLoader.h"

#include <QImageWriter>
#include <QtTest>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

QByteArray encoded(const QImage &image, const char *format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot write a test picture: %s", qPrintable(writer.errorString()));
    return bytes;
}

// A JPEG whose frame header declares another size than its data holds.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height) {
    for (int i = 2; i + 9 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    qFatal("no frame header in the test JPEG");
}

// The 54-byte header of a plain 24-bit bitmap, followed by DataBytes bytes of pixels.
QByteArray bmpHeader(int width, int height, int dataBytes) {
    QByteArray bytes(54, '\0');
    auto put32 = [&bytes](int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); };
    auto put16 = [&bytes](int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + dataBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    return bytes + QByteArray(dataBytes, '\x40');
}

// A progressive JPEG cut into more scans than any camera writes: one scan per coefficient, per
// component and per bit of successive approximation.
QByteArray manyScanJpeg() {
    const int width = 16, height = 16;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    std::vector<jpeg_scan_info> scans;
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {c, 0, 0, 0}, k, k, 0, 5});
            for (int bit = 5; bit > 0; --bit)
                scans.push_back({1, {c, 0, 0, 0}, k, k, bit, bit - 1});
        }
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(width * 3, 90);
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), int(size));
    std::free(buffer);
    return bytes;
}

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

} // namespace

class TestPictureLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void goodFileLoads_data();
    void goodFileLoads();
    void badFileRefused_data();
    void badFileRefused();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

void TestPictureLoader::initTestCase() {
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
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");
    const QImage picture = gradient(64, 48);
    const QByteArray jpeg = encoded(picture, "jpg");
    const QByteArray bmp = encoded(picture, "bmp");
    QTest::newRow("jpg") << "good.jpg" << jpeg << picture << 6;
    QTest::newRow("JPEG in capitals") << "GOOD.JPEG" << jpeg << picture << 6;
    QTest::newRow("progressive jpg") << "prog.jpg" << encoded(picture, "jpg", true) << picture << 6;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("grey jpg") << "grey.jpg" << encoded(grey, "jpg")
                              << grey.convertToFormat(QImage::Format_RGB32) << 6;
    QTest::newRow("bmp") << "good.bmp" << bmp << picture << 0;
    QTest::newRow("Bmp mixed case") << "good.Bmp" << bmp << picture << 0;
    QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QTest::newRow("256-colour bmp") << "indexed.bmp" << encoded(indexed, "bmp")
                                    << indexed.convertToFormat(QImage::Format_RGB32) << 0;
}

void TestPictureLoader::goodFileLoads() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    const QString path = write(name, bytes);

    Board board;
    board.loadFromFile(path, 4, 4);
    QVERIFY(board.isLoaded());
    QCOMPARE(board.picture().format(), QImage::Format_RGB32);
    QCOMPARE(board.picture().size(), expected.size());
    QCOMPARE(board.pieceWidth(), 16);
    QCOMPARE(board.pieceHeight(), 12);
    QVERIFY2(maxChannelDifference(board.picture(), expected) <= tolerance,
             qPrintable(QString::number(maxChannelDifference(board.picture(), expected))));
}

void TestPictureLoader::badFileRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // a null array: no file is written
    const QImage picture = gradient(64, 48);
    const QByteArray jpeg = encoded(picture, "jpg");
    const QByteArray bmp = encoded(picture, "bmp");

    QTest::newRow("truncated jpg") << "cut.jpg" << jpeg.left(jpeg.size() / 2);
    QTest::newRow("truncated progressive jpg")
        << "cutprog.jpg" << encoded(picture, "jpg", true).chopped(200);
    QTest::newRow("truncated bmp") << "cut.bmp" << bmp.left(bmp.size() * 6 / 10);
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray("");
    QTest::newRow("empty bmp") << "empty.bmp" << QByteArray("");
    QTest::newRow("corrupt jpg header")
        << "bad.jpg" << QByteArray("\xFF\xD8\xFF\xC0\x00\x03garbage garbage garbage", 28);
    QTest::newRow("corrupt bmp header")
        << "bad.bmp" << (QByteArray("BMxx") + QByteArray(80, '\x01'));
    QTest::newRow("huge declared jpg") << "huge.jpg" << withDeclaredSize(jpeg, 30000, 30000);
    QTest::newRow("huge declared bmp") << "huge.bmp" << bmpHeader(30000, 30000, 400);
    QTest::newRow("huge declared top-down bmp") << "huge2.bmp" << bmpHeader(30000, -30000, 400);
    QTest::newRow("jpg named bmp") << "photo.bmp" << jpeg;
    QTest::newRow("bmp named jpg") << "drawing.jpg" << bmp;
    QTest::newRow("too many scans") << "scans.jpg" << manyScanJpeg();
    QTest::newRow("unknown extension") << "good.png" << encoded(picture, "png");
    QTest::newRow("no extension") << "good" << bmp;
    QTest::newRow("icon") << "icon.ico" << encoded(picture.scaled(32, 32), "ico");
    QTest::newRow("wmf") << "drawing.wmf" << QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0", 8);
    QTest::newRow("emf") << "drawing.emf" << QByteArray(88, '\x01');
    QTest::newRow("missing jpg") << "missing.jpg" << QByteArray();
    QTest::newRow("missing bmp") << "missing.bmp" << QByteArray();
    QTest::newRow("missing ico") << "missing.ico" << QByteArray();
}

void TestPictureLoader::badFileRefused() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = bytes.isNull() ? m_dir.filePath(name) : write(name, bytes);

    Board board;
    board.loadNumbered(3, 3);
    board.unload();
    const QImage before = board.picture().copy();
    try {
        board.loadFromFile(path, 4, 4);
        QFAIL("the file was accepted");
    } catch (const PictureError &Error) {
        QVERIFY(qstrlen(Error.what()) > 0);
        qDebug("%s", Error.what());
    }
    QVERIFY(!board.isLoaded());
    QCOMPARE(board.picture(), before);
}

QTEST_MAIN(TestPictureLoader)
#include "tst_picture_loader.moc"
