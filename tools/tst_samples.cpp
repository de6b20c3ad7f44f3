// The sample pictures beside the executable: each must open in every loader the game may use,
// and must make a fair puzzle, where no two pieces look alike.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

QDir samplesDir() {
    return QDir(QCoreApplication::applicationDirPath() + "/Samples");
}

QStringList shippedPictures() {
    return samplesDir().entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A piece reduced to 8 x 8 averaged colours: enough to tell whether a player can place it.
QImage signature(const QImage &picture, QRect piece) {
    return picture.copy(piece)
        .scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

double meanDifference(const QImage &a, const QImage &b) {
    long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(total) / (a.width() * a.height() * 3);
}

} // namespace

class TestSamples : public QObject {
    Q_OBJECT

private slots:
    void expectedPictureIsShipped_data();
    void expectedPictureIsShipped();
    void fileIsAPlainPictureOfItsKind_data();
    void fileIsAPlainPictureOfItsKind();
    void piecesAreDistinct_data();
    void piecesAreDistinct();
};

void TestSamples::expectedPictureIsShipped_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("square bitmap") << "Mosaic.bmp" << QSize(400, 400);
    QTest::newRow("wide bitmap") << "NightSky.bmp" << QSize(800, 450);
    QTest::newRow("landscape jpeg") << "Hills.jpg" << QSize(640, 480);
    QTest::newRow("portrait jpeg") << "Circles.jpg" << QSize(480, 640);
    // Larger than the main window, so that picture shows the play area scrolling.
    QTest::newRow("large jpeg") << "Lighthouse.jpg" << QSize(1200, 900);
}

void TestSamples::expectedPictureIsShipped() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QImageReader reader(samplesDir().filePath(file));
    QVERIFY2(reader.canRead(), qPrintable(reader.fileName() + ": " + reader.errorString()));
    QCOMPARE(reader.size(), size);
}

void TestSamples::fileIsAPlainPictureOfItsKind_data() {
    QTest::addColumn<QString>("file");
    const QStringList files = shippedPictures();
    if (files.isEmpty())
        QSKIP("no Samples folder beside the test");
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << f;
}

// The game reads JPEG through libjpeg and bitmaps by their headers, so a file must hold what its
// extension says, and a bitmap must be the common uncompressed 24-bit kind.
void TestSamples::fileIsAPlainPictureOfItsKind() {
    QFETCH(QString, file);
    QFile f(samplesDir().filePath(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    const QString ext = QFileInfo(file).suffix().toLower();

    if (ext == "bmp") {
        QVERIFY(data.size() > 54);
        QCOMPARE(data.left(2), QByteArray("BM"));
        const auto *d = reinterpret_cast<const uchar *>(data.constData());
        QCOMPARE(qFromLittleEndian<quint32>(d + 2), quint32(data.size()));
        QCOMPARE(qFromLittleEndian<quint32>(d + 14), quint32(40)); // BITMAPINFOHEADER
        QVERIFY2(qFromLittleEndian<qint32>(d + 22) > 0, "rows must be stored bottom-up");
        QCOMPARE(qFromLittleEndian<quint16>(d + 28), quint16(24));
        QCOMPARE(qFromLittleEndian<quint32>(d + 30), quint32(0)); // no compression
    } else if (ext == "jpg" || ext == "jpeg") {
        QCOMPARE(data.left(3), QByteArray("\xFF\xD8\xFF"));
        // Baseline frame with three colour components: what every JPEG decoder reads.
        const qsizetype sof = data.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY2(sof > 0, "not a baseline JPEG");
        QVERIFY(sof + 10 < data.size());
        QCOMPARE(int(uchar(data[sof + 9])), 3);
    } else {
        QFAIL(qPrintable("unexpected file in Samples: " + file));
    }

    QImageReader reader(f.fileName());
    reader.setDecideFormatFromContent(true);
    QVERIFY2(!reader.read().isNull(), qPrintable(reader.errorString()));
    QCOMPARE(QString::fromLatin1(QImageReader::imageFormat(f.fileName())),
             ext == "bmp" ? QString("bmp") : QString("jpeg"));
}

void TestSamples::piecesAreDistinct_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("minimum");
    const QStringList files = shippedPictures();
    if (files.isEmpty())
        QSKIP("no Samples folder beside the test");
    // Mean difference in colour levels (0..255) that every pair of pieces must reach. Up to
    // middling grids each piece should be placed by eye; on the finest grid small pieces may look
    // alike, which is what makes it hard, but none may be a featureless copy of another.
    struct Grid {
        int cols, rows;
        double minimum;
    };
    const Grid grids[] = {{4, 4, 6.0}, {3, 3, 6.0}, {5, 5, 6.0},
                          {6, 6, 6.0}, {7, 5, 6.0}, {10, 10, 1.0}};
    for (const QString &f : files)
        for (const Grid &g : grids)
            QTest::addRow("%s %dx%d", qPrintable(f), g.cols, g.rows)
                << f << g.cols << g.rows << g.minimum;
}

void TestSamples::piecesAreDistinct() {
    QFETCH(QString, file);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(double, minimum);
    const QImage picture(samplesDir().filePath(file));
    QVERIFY(!picture.isNull());
    const int pw = picture.width() / cols, ph = picture.height() / rows;

    QList<QImage> pieces;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            pieces << signature(picture, QRect(x * pw, y * ph, pw, ph));

    QStringList alike;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        for (qsizetype j = i + 1; j < pieces.size(); ++j) {
            const double d = meanDifference(pieces[i], pieces[j]);
            if (d < minimum)
                alike << QString("(%1,%2)~(%3,%4): %5")
                             .arg(i % cols)
                             .arg(i / cols)
                             .arg(j % cols)
                             .arg(j / cols)
                             .arg(d, 0, 'f', 2);
        }
    }
    const qsizetype shown = std::min<qsizetype>(alike.size(), 8);
    QVERIFY2(alike.isEmpty(), qPrintable(QString("%1 pairs of pieces too alike: %2")
                                             .arg(alike.size())
                                             .arg(alike.mid(0, shown).join(", "))));
}

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
