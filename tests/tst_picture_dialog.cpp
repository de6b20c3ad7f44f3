// The picture open dialog: its filters (the game's own kinds in their old order, then the kinds
// Qt's plugins decode) and a preview that obeys the game's loader, so a forged file cannot
// freeze it.
#include "LargePictures.h"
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
    void previewNeverBlocksTheDialog_data();
    void previewNeverBlocksTheDialog();
    void laterSelectionReplacesTheEarlierPreview();

private:
    // The large pictures, made once for the run.
    QString largePicture(const QString &name);
    QTemporaryDir m_large;
};

QString TestPictureDialog::largePicture(const QString &name) {
    const QString path = m_large.filePath(name);
    if (QFile::exists(path))
        return path;
    QElapsedTimer timer;
    timer.start();
    const bool written = name.endsWith(".png") ? writeLargePng(path, 14000, 14000)
                                               : writeLargeJpeg(path, 6000, 4000);
    if (!written)
        qFatal("cannot write %s", qPrintable(path));
    qDebug("%s written in %lld ms (%lld bytes)", qPrintable(name), timer.elapsed(),
           QFileInfo(path).size());
    return path;
}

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
    QTRY_VERIFY(!dialog.previewPending());
    QCOMPARE(preview->pixmap().size(), shown.isEmpty() ? QSize(0, 0) : shown);
}

void TestPictureDialog::previewNeverBlocksTheDialog_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("196-megapixel PNG") << "large.png" << QSize(200, 200);
    QTest::newRow("24-megapixel JPEG") << "large.jpg" << QSize(200, 133);
}

// Clicking a huge picture in the list: its preview comes from a worker thread, and the dialog's
// event loop never works for more than 50 ms without answering.
void TestPictureDialog::previewNeverBlocksTheDialog() {
    QFETCH(QString, name);
    QFETCH(QSize, shown);
    const QString path = largePicture(name);
    PictureDialog dialog(nullptr, m_large.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *preview = dialog.findChild<QLabel *>("Preview");
    LoopGapWatch watch;
    QElapsedTimer timer;
    timer.start();
    emit dialog.currentChanged(path); // as a click in the list does
    QVERIFY(dialog.previewPending());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.previewPending(), 30000);
    QCoreApplication::processEvents(); // the preview's first paint
    const qint64 longest = watch.longest(), work = watch.longestWork();
    qDebug("preview in %lld ms; the longest the dialog waited: %lld ms (%lld ms of its own work)",
           timer.elapsed(), longest, work);
    QCOMPARE(preview->pixmap().size(), shown);
    // Its own work never holds the loop 50 ms. The wall clock, which a loaded machine stretches,
    // only has to show that nothing waited for the whole decode.
    QVERIFY2(work <= 50, qPrintable(QString::number(work)));
    QVERIFY2(longest <= 3000, qPrintable(QString::number(longest)));
}

// A later selection gives up the preview of the earlier one: the small picture's preview shows
// at once, and the huge one's never takes its place.
void TestPictureDialog::laterSelectionReplacesTheEarlierPreview() {
    const QString large = largePicture("large.png");
    const QString small = m_large.filePath("small.png");
    QVERIFY(encoded(gradient(64, 48), "png").size() > 0);
    {
        QFile file(small);
        const QByteArray bytes = encoded(gradient(64, 48), "png");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    PictureDialog dialog(nullptr, m_large.path());
    auto *preview = dialog.findChild<QLabel *>("Preview");
    QElapsedTimer timer;
    timer.start();
    emit dialog.currentChanged(large);
    QTest::qWait(50); // the huge one is decoding
    emit dialog.currentChanged(small);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.previewPending(), 60000);
    qDebug("the small preview came %lld ms after the huge one was clicked", timer.elapsed());
    QCOMPARE(preview->pixmap().size(), QSize(64, 48));
    QTest::qWait(200);
    QCOMPARE(preview->pixmap().size(), QSize(64, 48));
}

QTEST_MAIN(TestPictureDialog)
#include "tst_picture_dialog.moc"
