/*
 * Tests RegularFile, which opens a path only when it names a regular file no larger than a given
 * byte limit, reports a Status otherwise, and then reads from the file. Each data row builds one
 * kind of path in a temporary folder and checks both the Status returned and isOpen. Two further
 * tests read a ten-byte file in pieces and read a file that was truncated after it was opened.
 */
#include "RegularFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// What may be opened as a file the game reads: the kinds that must be refused without waiting.
class TestRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void kindsOfPath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("status");
        using S = RegularFile::Status;
        QTest::newRow("regular") << "regular" << qint64(100) << int(S::Opened);
        QTest::newRow("empty") << "empty" << qint64(100) << int(S::Opened);
        // The ten-byte regular file with a limit of 4 must be refused as TooLarge, while the empty
        // file opens under the limit of 100.
        QTest::newRow("larger than allowed") << "regular" << qint64(4) << int(S::TooLarge);
        QTest::newRow("missing") << "missing" << qint64(100) << int(S::Missing);
        QTest::newRow("folder") << "folder" << qint64(100) << int(S::NotRegular);
        QTest::newRow("fifo never waits for a writer") << "fifo" << qint64(100) << int(S::NotRegular);
        QTest::newRow("device") << "device" << qint64(100) << int(S::NotRegular);
        QTest::newRow("link to a regular file") << "link" << qint64(100) << int(S::Opened);
        QTest::newRow("dangling link") << "dangling" << qint64(100) << int(S::CannotRead);
    }
    void kindsOfPath()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, maxBytes);
        QFETCH(int, status);
        const QString regular = m_dir.filePath("regular");
        // The ten-byte regular file is made for every row, so the link row always has a real
        // target.
        writeFile(regular, "0123456789");
        QString path = m_dir.filePath(kind);
        // Each row uses its own name in the shared m_dir. device swaps the path for /dev/zero, and
        // link and dangling are symbolic links: one to the regular file, the other to a name that
        // does not exist.
        if (kind == "empty")
            writeFile(path, "");
        else if (kind == "folder")
            QVERIFY(QDir(m_dir.path()).mkdir(kind));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "device")
            path = "/dev/zero";
        else if (kind == "link")
            QVERIFY(QFile::link(regular, path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(m_dir.filePath("nowhere"), path));

        RegularFile file;
        // open takes the native-encoded path and the byte limit; the cast lets QCOMPARE match the
        // enum against the table's int.
        QCOMPARE(int(file.open(QFile::encodeName(path).toStdString(), maxBytes)), status);
        QCOMPARE(file.isOpen(), status == int(RegularFile::Status::Opened));
    }

    void readsWhatIsThere()
    {
        const QString path = m_dir.filePath("data");
        writeFile(path, "0123456789");
        RegularFile file;
        QCOMPARE(file.open(QFile::encodeName(path).toStdString(), 100), RegularFile::Status::Opened);
        QCOMPARE(file.size(), 10);
        char buffer[32] = {};
        // readFully returns how many bytes it read: asking for 4 gives 4, asking for 32 with 6
        // left gives 6, and at the end it gives 0.
        QCOMPARE(file.readFully(buffer, 4), 4);
        QCOMPARE(QByteArray(buffer, 4), QByteArray("0123"));
        QCOMPARE(file.readFully(buffer, 32), 6);
        QCOMPARE(file.readFully(buffer, 32), 0);
    }

    // Another program cutting the file short while we read it: a short read, never a signal.
    void fileCutShortWhileReadGivesAShortRead()
    {
        const QString path = m_dir.filePath("data");
        writeFile(path, QByteArray(100000, 'x'));
        RegularFile file;
        QCOMPARE(file.open(QFile::encodeName(path).toStdString(), 1000000), RegularFile::Status::Opened);
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), 10), 0);
        // The buffer is sized from size(), which still reports the 100000 bytes present at open,
        // although only 10 remain to be read.
        QByteArray buffer(int(file.size()), '\0');
        QCOMPARE(file.readFully(buffer.data(), file.size()), 10);
    }

private:
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regular_file.moc"
