// Picture files: the two kinds that make puzzles, and every way a file can be refused without
// losing the board's picture or leaving pieces behind.
#include "PictureLoader_u.h"
#include "Puzzle_u.h"

#include <QImageWriter>
#include <QtTest>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

QImage Gradient(int Width, int Height) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, qRgb(X * 255 / Width, Y * 255 / Height, 128));
    return Image;
}

QByteArray Encoded(const QImage &Image, const char *Format, bool Progressive = false) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    Writer.setQuality(100);
    Writer.setProgressiveScanWrite(Progressive);
    if (!Writer.write(Image))
        qFatal("cannot write a test picture: %s", qPrintable(Writer.errorString()));
    return Bytes;
}

// A JPEG whose frame header declares another size than its data holds.
QByteArray WithDeclaredSize(QByteArray Jpeg, int Width, int Height) {
    for (int I = 2; I + 9 < Jpeg.size(); ++I)
        if (uchar(Jpeg[I]) == 0xFF && (uchar(Jpeg[I + 1]) == 0xC0 || uchar(Jpeg[I + 1]) == 0xC2)) {
            Jpeg[I + 5] = char(Height >> 8);
            Jpeg[I + 6] = char(Height & 0xFF);
            Jpeg[I + 7] = char(Width >> 8);
            Jpeg[I + 8] = char(Width & 0xFF);
            return Jpeg;
        }
    qFatal("no frame header in the test JPEG");
}

// The 54-byte header of a plain 24-bit bitmap, followed by DataBytes bytes of pixels.
QByteArray BmpHeader(int Width, int Height, int DataBytes) {
    QByteArray Bytes(54, '\0');
    auto Put32 = [&Bytes](int At, quint32 V) { qToLittleEndian(V, Bytes.data() + At); };
    auto Put16 = [&Bytes](int At, quint16 V) { qToLittleEndian(V, Bytes.data() + At); };
    Bytes[0] = 'B';
    Bytes[1] = 'M';
    Put32(2, 54 + DataBytes);
    Put32(10, 54);
    Put32(14, 40);
    Put32(18, quint32(Width));
    Put32(22, quint32(Height));
    Put16(26, 1);
    Put16(28, 24);
    return Bytes + QByteArray(DataBytes, '\x40');
}

// A progressive JPEG cut into more scans than any camera writes: one scan per coefficient, per
// component and per bit of successive approximation.
QByteArray ManyScanJpeg() {
    const int Width = 16, Height = 16;
    jpeg_compress_struct Info;
    jpeg_error_mgr Errors;
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    unsigned char *Buffer = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &Buffer, &Size);
    Info.image_width = Width;
    Info.image_height = Height;
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&Info);
    std::vector<jpeg_scan_info> Scans;
    Scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int C = 0; C < 3; ++C)
        for (int K = 1; K < 64; ++K) {
            Scans.push_back({1, {C, 0, 0, 0}, K, K, 0, 5});
            for (int Bit = 5; Bit > 0; --Bit)
                Scans.push_back({1, {C, 0, 0, 0}, K, K, Bit, Bit - 1});
        }
    Info.scan_info = Scans.data();
    Info.num_scans = int(Scans.size());
    jpeg_start_compress(&Info, TRUE);
    std::vector<unsigned char> Row(Width * 3, 90);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW P = Row.data();
        jpeg_write_scanlines(&Info, &P, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    QByteArray Bytes(reinterpret_cast<const char *>(Buffer), int(Size));
    std::free(Buffer);
    return Bytes;
}

int MaxChannelDifference(const QImage &A, const QImage &B) {
    int Worst = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
            Worst = std::max({Worst, std::abs(qRed(P) - qRed(Q)), std::abs(qGreen(P) - qGreen(Q)),
                              std::abs(qBlue(P) - qBlue(Q))});
        }
    return Worst;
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
    QString Write(const QString &Name, const QByteArray &Bytes);
    QTemporaryDir FDir;
};

void TestPictureLoader::initTestCase() {
    QVERIFY(FDir.isValid());
}

QString TestPictureLoader::Write(const QString &Name, const QByteArray &Bytes) {
    const QString Path = FDir.filePath(Name);
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot write %s", qPrintable(Path));
    return Path;
}

void TestPictureLoader::goodFileLoads_data() {
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QImage>("Expected");
    QTest::addColumn<int>("Tolerance");
    const QImage Picture = Gradient(64, 48);
    const QByteArray Jpeg = Encoded(Picture, "jpg");
    const QByteArray Bmp = Encoded(Picture, "bmp");
    QTest::newRow("jpg") << "good.jpg" << Jpeg << Picture << 6;
    QTest::newRow("JPEG in capitals") << "GOOD.JPEG" << Jpeg << Picture << 6;
    QTest::newRow("progressive jpg") << "prog.jpg" << Encoded(Picture, "jpg", true) << Picture << 6;
    const QImage Grey = Picture.convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("grey jpg") << "grey.jpg" << Encoded(Grey, "jpg")
                              << Grey.convertToFormat(QImage::Format_RGB32) << 6;
    QTest::newRow("bmp") << "good.bmp" << Bmp << Picture << 0;
    QTest::newRow("Bmp mixed case") << "good.Bmp" << Bmp << Picture << 0;
    QImage Indexed = Picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QTest::newRow("256-colour bmp") << "indexed.bmp" << Encoded(Indexed, "bmp")
                                    << Indexed.convertToFormat(QImage::Format_RGB32) << 0;
}

void TestPictureLoader::goodFileLoads() {
    QFETCH(QString, Name);
    QFETCH(QByteArray, Bytes);
    QFETCH(QImage, Expected);
    QFETCH(int, Tolerance);
    const QString Path = Write(Name, Bytes);

    QWidget Panel;
    TPuzzle Board(&Panel);
    Board.LoadFromFile(Path, 4, 4);
    QVERIFY(Board.Loaded());
    QCOMPARE(Board.Picture().format(), QImage::Format_RGB32);
    QCOMPARE(Board.Picture().size(), Expected.size());
    QCOMPARE(Board.PieceWidth(), 16);
    QCOMPARE(Board.PieceHeight(), 12);
    QVERIFY2(MaxChannelDifference(Board.Picture(), Expected) <= Tolerance,
             qPrintable(QString::number(MaxChannelDifference(Board.Picture(), Expected))));
    Board.FreePieces();
}

void TestPictureLoader::badFileRefused_data() {
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QByteArray>("Bytes"); // a null array: no file is written
    const QImage Picture = Gradient(64, 48);
    const QByteArray Jpeg = Encoded(Picture, "jpg");
    const QByteArray Bmp = Encoded(Picture, "bmp");

    QTest::newRow("truncated jpg") << "cut.jpg" << Jpeg.left(Jpeg.size() / 2);
    QTest::newRow("truncated progressive jpg")
        << "cutprog.jpg" << Encoded(Picture, "jpg", true).chopped(200);
    QTest::newRow("truncated bmp") << "cut.bmp" << Bmp.left(Bmp.size() * 6 / 10);
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray("");
    QTest::newRow("empty bmp") << "empty.bmp" << QByteArray("");
    QTest::newRow("corrupt jpg header")
        << "bad.jpg" << QByteArray("\xFF\xD8\xFF\xC0\x00\x03garbage garbage garbage", 28);
    QTest::newRow("corrupt bmp header")
        << "bad.bmp" << (QByteArray("BMxx") + QByteArray(80, '\x01'));
    QTest::newRow("huge declared jpg") << "huge.jpg" << WithDeclaredSize(Jpeg, 30000, 30000);
    QTest::newRow("huge declared bmp") << "huge.bmp" << BmpHeader(30000, 30000, 400);
    QTest::newRow("huge declared top-down bmp") << "huge2.bmp" << BmpHeader(30000, -30000, 400);
    QTest::newRow("jpg named bmp") << "photo.bmp" << Jpeg;
    QTest::newRow("bmp named jpg") << "drawing.jpg" << Bmp;
    QTest::newRow("too many scans") << "scans.jpg" << ManyScanJpeg();
    QTest::newRow("unknown extension") << "good.png" << Encoded(Picture, "png");
    QTest::newRow("no extension") << "good" << Bmp;
    QTest::newRow("icon") << "icon.ico" << Encoded(Picture.scaled(32, 32), "ico");
    QTest::newRow("wmf") << "drawing.wmf" << QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0", 8);
    QTest::newRow("emf") << "drawing.emf" << QByteArray(88, '\x01');
    QTest::newRow("missing jpg") << "missing.jpg" << QByteArray();
    QTest::newRow("missing bmp") << "missing.bmp" << QByteArray();
    QTest::newRow("missing ico") << "missing.ico" << QByteArray();
}

void TestPictureLoader::badFileRefused() {
    QFETCH(QString, Name);
    QFETCH(QByteArray, Bytes);
    const QString Path = Bytes.isNull() ? FDir.filePath(Name) : Write(Name, Bytes);

    QWidget Panel;
    TPuzzle Board(&Panel);
    Board.LoadNumeric(3, 3);
    Board.FreePieces();
    const QImage Before = Board.Picture().copy();
    try {
        Board.LoadFromFile(Path, 4, 4);
        QFAIL("the file was accepted");
    } catch (const EPictureError &Error) {
        QVERIFY(qstrlen(Error.what()) > 0);
        qDebug("%s", Error.what());
    }
    QVERIFY(!Board.Loaded());
    QCOMPARE(Board.Picture(), Before);
    QVERIFY(Panel.findChildren<QWidget *>().isEmpty());
    QCOMPARE(Board.Piece(0, 0), nullptr);
}

QTEST_MAIN(TestPictureLoader)
#include "tst_picture_loader.moc"
