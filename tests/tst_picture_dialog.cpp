// The picture open dialog: its filters (the game's own kinds in their old order, then the kinds
// Qt's plugins decode) and a preview that obeys the game's loader, so a forged file cannot
// freeze it.
#include "PictureDialog.h"
#include "PictureForge.h"
#include "PictureLoader.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace forge;

class TestPictureDialog : public QObject {
    Q_OBJECT
private slots:
    void filtersKeepTheirOrder();
    void previewFollowsTheLoader_data();
    void previewFollowsTheLoader();
};

void TestPictureDialog::filtersKeepTheirOrder() {
    QTemporaryDir dir;
    PictureDialog dialog(nullptr, dir.path());
    const QStringList filters = dialog.nameFilters();
    QStringList expected{
        "All pictures (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png *.gif",
        "JPEG image (*.jpg)",
        "JPEG image (*.jpeg)",
        "Bitmaps (*.bmp)",
        "Icons (*.ico)",
        "Enhanced metafiles (*.emf)",
        "Metafiles (*.wmf)",
        "PNG image (*.png)",
        "GIF image (*.gif)",
    };
    if (QImageReader::supportedImageFormats().contains("webp"))
        expected.append("WebP image (*.webp)");
    if (QImageReader::supportedImageFormats().contains("tiff"))
        expected.append("TIFF image (*.tif *.tiff)");
    QCOMPARE(filters.size(), expected.size());
    QVERIFY2(filters[0].startsWith(expected[0]), qPrintable(filters[0]));
    QCOMPARE(filters[0].contains("*.webp"), expected.contains("WebP image (*.webp)"));
    QCOMPARE(filters[0].contains("*.tif *.tiff"), expected.contains("TIFF image (*.tif *.tiff)"));
    for (int i = 1; i < expected.size(); ++i)
        QCOMPARE(filters[i], expected[i]);
}

void TestPictureDialog::previewFollowsTheLoader_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown"); // an empty size: nothing shown
    QTest::newRow("photo") << "photo.jpg" << jpegOf(gradient(800, 600)) << QSize(200, 150);
    QTest::newRow("portrait photo") << "portrait.jpg" << withExif(jpegOf(gradient(800, 600)), 6)
                                    << QSize(150, 200);
    QTest::newRow("small png") << "small.png" << encoded(gradient(64, 48), "png") << QSize(64, 48);
    JpegRecipe forged;
    forged.width = forged.height = 16;
    forged.arithmetic = forged.progressive = true;
    QTest::newRow("forged progressive arithmetic jpg")
        << "forged.jpg" << withDeclaredSize(writeJpeg(forged), 14142, 14142) << QSize();
    BmpRecipe tiny;
    tiny.headerSize = 12;
    tiny.width = tiny.height = 12530;
    tiny.pixels = QByteArray(6, '\x40');
    QTest::newRow("32-byte bmp") << "tiny.bmp" << writeBmp(tiny) << QSize();
    QTest::newRow("icon") << "icon.ico" << encoded(gradient(32, 32), "ico") << QSize();
}

void TestPictureDialog::previewFollowsTheLoader() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    PictureDialog dialog(nullptr, dir.path());
    auto *preview = dialog.findChild<QLabel *>("Preview");
    QVERIFY(preview);
    QElapsedTimer timer;
    timer.start();
    emit dialog.currentChanged(file.fileName());
    qDebug("preview answered in %lld ms", timer.elapsed());
    QCOMPARE(preview->pixmap().size(), shown.isEmpty() ? QSize(0, 0) : shown);
}

QTEST_MAIN(TestPictureDialog)
#include "tst_picture_dialog.moc"
