// Pictures that change while they are read, and pictures whose cost is not their size: a JPEG
// cut short by another thread while it decodes, an arithmetic-coded JPEG whose dense scan comes
// again and again, and GIF and PNG files padded with empty blocks. Each is refused or opened in
// bounded time, and the container checks are never slower than Qt's reader behind them.

#include "ContainerCheck.h"
#include "JpegDecoder.h"
#include "PictureForge.h"
#include "PictureLimits.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Noise: the densest entropy-coded data a picture can have.
QByteArray noiseJpeg(int width, int height, bool arithmetic, int quality = 100) {
    forge::JpegRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.arithmetic = arithmetic;
    recipe.quality = quality;
    recipe.pixel = [](int x, int y, unsigned char *out) {
        std::uint32_t v = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        out[0] = static_cast<unsigned char>(v);
        out[1] = static_cast<unsigned char>(v >> 8);
        out[2] = static_cast<unsigned char>(v >> 16);
    };
    return forge::writeJpeg(recipe);
}

// The file with its one scan (its header and data, up to the end marker) there `times` times.
QByteArray repeatScan(const QByteArray &jpeg, int times) {
    const int sos = forge::markerAt(jpeg, 0xDA);
    const int eoi = int(jpeg.lastIndexOf("\xFF\xD9"));
    if (sos < 0 || eoi < sos)
        qFatal("the test JPEG has no scan");
    return jpeg.left(sos) + jpeg.mid(sos, eoi - sos).repeated(times) + jpeg.mid(eoi);
}

// A PNG with `padding` bytes of empty ancillary chunks before its end.
QByteArray paddedPng(const QImage &image, qint64 padding) {
    const QByteArray png = forge::encoded(image, "png");
    const qsizetype iend = png.size() - 12;
    // An empty chunk of a private ancillary kind, which every reader skips; its CRC is that
    // of its type alone.
    const QByteArray empty = QByteArray("\0\0\0\0zzZz", 8) + QByteArray("\x8c\x24\x5f\x9e", 4);
    return png.left(iend) + empty.repeated(padding / 12) + png.mid(iend);
}

// A GIF of one black frame, made byte by byte (Qt writes no GIF), with `padding` bytes of empty
// comment extensions before its frame. The codes stay three bits wide: a clear code before
// every two pixels keeps the table from growing.
QByteArray paddedGif(int width, int height, qint64 padding) {
    QByteArray gif("GIF89a");
    auto put16 = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char(v >> 8));
    };
    put16(width);
    put16(height);
    gif.append(char(0x80)); // a global table of two colours
    gif.append('\0');
    gif.append('\0');
    gif.append(QByteArray(6, '\0'));
    gif.append(QByteArray("\x21\xFE\x00", 3).repeated(padding / 3));
    gif.append('\x2C');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.append('\0');
    gif.append('\x02'); // minimum code size: clear is 4, end 5
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    const qint64 pixels = qint64(width) * height;
    for (qint64 i = 0; i < pixels; i += 2) {
        code(4);
        code(0);
        if (i + 1 < pixels)
            code(0);
    }
    code(5);
    if (count > 0)
        data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        gif.append(char(n));
        gif.append(data.mid(at, n));
    }
    gif.append('\0');
    gif.append('\x3B');
    return gif;
}

double secondsOf(const std::function<void()> &work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

class TestPictureFiles : public QObject {
    Q_OBJECT

private slots:
    void jpegCutShortWhileItDecodes();
    void jpegCostCountsItsEntropyData_data();
    void jpegCostCountsItsEntropyData();
    void paddedContainers_data();
    void paddedContainers();
    void containerCheckKeepsPaceWithQt_data();
    void containerCheckKeepsPaceWithQt();
    void containerLargerThanItsPicture_data();
    void containerLargerThanItsPicture();

private:
    QTemporaryDir m_dir;
};

// The decoder once mapped the file: cut short during the decode, the game died of SIGBUS in
// 20 rounds of 20. Now every round gives a picture or a refusal.
void TestPictureFiles::jpegCutShortWhileItDecodes() {
    const QByteArray whole = noiseJpeg(1200, 900, false, 95);
    const QString path = m_dir.filePath(QStringLiteral("cut.jpg"));
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    int refused = 0, opened = 0;
    for (int round = 0; round < 40; ++round) {
        QVERIFY(writeFile(path, whole));
        // Now while the file is read, now while its copy decodes.
        const int delayUs = int(round % 4 == 0 ? random.bounded(300) : random.bounded(40'000));
        const qint64 cutTo = random.bounded(qint64(whole.size()));
        std::atomic<bool> go{false};
        std::thread cutter([&] {
            while (!go.load())
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            QVERIFY(::truncate(QFile::encodeName(path).constData(), cutTo) == 0);
        });
        go.store(true);
        try {
            const QImage image = decodeJpegFile(path, JpegRequest{});
            QCOMPARE(image.size(), QSize(1200, 900));
            ++opened;
        } catch (const PictureError &error) {
            QVERIFY(!QString::fromUtf8(error.what()).isEmpty());
            ++refused;
        }
        cutter.join();
    }
    qInfo("%d opened, %d refused", opened, refused);
}

void TestPictureFiles::jpegCostCountsItsEntropyData_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("opens");

    const QByteArray arithmetic = noiseJpeg(512, 512, true);
    QTest::newRow("a dense arithmetic-coded picture") << arithmetic << true;
    // 55 copies of the dense scan held the game 11 s at 1024 x 1024 with every budget passed.
    QTest::newRow("its dense scan 55 times") << repeatScan(arithmetic, 55) << false;
    const QByteArray huffman = noiseJpeg(512, 512, false);
    QTest::newRow("a dense Huffman-coded picture") << huffman << true;
}

void TestPictureFiles::jpegCostCountsItsEntropyData() {
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, opens);
    const JpegLayout layout =
        scanJpegLayout(reinterpret_cast<const unsigned char *>(jpeg.constData()), jpeg.size());
    QCOMPARE(layout.decodeWork() <= maxJpegScanWork, opens);
    QVERIFY(layout.decodeWork() > layout.scanWork());

    const QString path = m_dir.filePath(QStringLiteral("cost.jpg"));
    QVERIFY(writeFile(path, jpeg));
    bool opened = false;
    QString why;
    const double seconds = secondsOf([&] {
        try {
            opened = !decodeJpegFile(path, JpegRequest{}).isNull();
        } catch (const PictureError &error) {
            why = QString::fromUtf8(error.what());
        }
    });
    QVERIFY2(opened == opens, qPrintable(why));
    // A refusal comes from the count, before any decoding; what opens is within the budget.
    if (!opens) {
        QVERIFY2(why.contains(QStringLiteral("too long")), qPrintable(why));
        QVERIFY2(seconds < 2.0, qPrintable(QString::number(seconds)));
    }
}

void TestPictureFiles::paddedContainers_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("file");

    const QImage small = forge::gradient(64, 48);
    QTest::newRow("PNG padded with 60 MB of empty chunks")
        << QByteArray("png") << paddedPng(small, 60 << 20);
    QTest::newRow("GIF padded with 60 MB of empty extensions")
        << QByteArray("gif") << paddedGif(64, 48, 60 << 20);
}

// A 240 MB PNG of empty chunks took 4.4 s in our check, a 120 MB GIF of empty extensions 7.4 s.
void TestPictureFiles::paddedContainers() {
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, file);
    const QString path = m_dir.filePath(QStringLiteral("padded.") + QString::fromLatin1(format));
    QVERIFY(writeFile(path, file));
    QFile device(path);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QString fault;
    const double seconds = secondsOf([&] { fault = checkContainer(format, device); });
    QVERIFY(!fault.isEmpty());
    QCOMPARE(device.pos(), 0);
    QVERIFY2(seconds < 2.0, qPrintable(QString::number(seconds)));
    QFile::remove(path);
}

void TestPictureFiles::containerCheckKeepsPaceWithQt_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("file");

    // Pictures large enough that the padding is within what they may carry, so the check
    // walks every block.
    const QImage large = forge::gradient(2000, 2000);
    QTest::newRow("PNG with 12 MB of empty chunks")
        << QByteArray("png") << paddedPng(large, 12 << 20);
    QTest::newRow("GIF with 12 MB of empty extensions")
        << QByteArray("gif") << paddedGif(2000, 2000, 12 << 20);
}

void TestPictureFiles::containerCheckKeepsPaceWithQt() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("under the sanitizers our check is instrumented and Qt's reader is not");
#endif
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, file);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QString fault;
    const double ours = secondsOf([&] { fault = checkContainer(format, device); });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QImage image;
    const double qt = secondsOf([&] {
        QImageReader reader(&device, format);
        image = reader.read();
    });
    QVERIFY(!image.isNull());
    qInfo("our check %.3f s, Qt's reader %.3f s", ours, qt);
    // Generous, for a loaded machine: the check that sought past each block was 2 to 18 times
    // slower than the reader.
    QVERIFY2(ours <= qt * 1.5 + 0.05,
             qPrintable(QStringLiteral("%1 s against %2 s").arg(ours).arg(qt)));
}

void TestPictureFiles::containerLargerThanItsPicture_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("refused");

    const QImage small = forge::gradient(64, 48);
    QTest::newRow("PNG with 15 MB of metadata")
        << QByteArray("png") << paddedPng(small, 15 << 20) << false;
    QTest::newRow("PNG with 20 MB of metadata")
        << QByteArray("png") << paddedPng(small, 20 << 20) << true;
    QTest::newRow("GIF with 15 MB before its frame")
        << QByteArray("gif") << paddedGif(64, 48, 15 << 20) << false;
    QTest::newRow("GIF with 20 MB before its frame")
        << QByteArray("gif") << paddedGif(600, 600, 20 << 20) << true;
}

// Every kind has a cap on its file by the size it declares: what is past it is no picture data.
void TestPictureFiles::containerLargerThanItsPicture() {
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, file);
    QFETCH(bool, refused);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const QString fault = checkContainer(format, device);
    QCOMPARE(!fault.isEmpty(), refused);
}

QTEST_MAIN(TestPictureFiles)
#include "tst_picture_files.moc"
