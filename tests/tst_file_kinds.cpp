// A FIFO or a device in place of each file the game reads: the score file, the settings file,
// the game in progress and the music file. The whole game starts in a child process, shows its
// window, answers, and exits; the child is given a few seconds, so a game that waits on a FIFO
// fails the test instead of hanging it. Whatever stood in place of a file is still there after.

#include "MainFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Place { ScoreFile, SettingsFile, SavedGame, MusicFile };
enum class Kind { Fifo, Device };

// Runs the game in the folder with its settings under config/: start, show, answer a few
// events, close. Returns the child's exit status: 0 when the window showed and closed.
int runGame(const QString &folder) {
    int argc = 1;
    char name[] = "tst_file_kinds";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tilewright");
    QApplication::setOrganizationName("Marvane");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/config");
    // Any message the game raises (a music file it cannot open) is answered at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    answer.start(20);
    QStringList sounds;
    {
        MainWindow main(folder + QLatin1Char('/'));
        main.setSound(std::make_unique<FakeSound>(&sounds, true));
        main.setMusicPlayer(std::make_unique<SilentMusicPlayer>());
        main.show();
        if (!QTest::qWaitForWindowExposed(&main) ||
            !QTest::qWaitFor([&] { return main.soundSettled(); }, 3000))
            return 2;
        QTest::qWait(200);
        if (!main.isVisible())
            return 3;
        main.close();
    }
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Kind)

class TestFileKinds : public QObject {
    Q_OBJECT

private slots:
    void gameStartsAnswersAndExits_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<Kind>("kind");
        const std::pair<const char *, Place> places[] = {{"score file", Place::ScoreFile},
                                                         {"settings file", Place::SettingsFile},
                                                         {"game in progress", Place::SavedGame},
                                                         {"music file", Place::MusicFile}};
        for (const auto &[name, place] : places) {
            QTest::newRow(QByteArray("FIFO as the ") + name) << place << Kind::Fifo;
            QTest::newRow(QByteArray("/dev/zero as the ") + name) << place << Kind::Device;
        }
    }

    void gameStartsAnswersAndExits() {
        QFETCH(Place, place);
        QFETCH(Kind, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        QVERIFY(QDir(folder).mkpath("config/Marvane"));
        const QString settings = folder + "/config/Marvane/Tilewright.conf";
        QString target;
        switch (place) {
        case Place::ScoreFile:
            target = folder + "/hscores.rec";
            break;
        case Place::SettingsFile:
            target = settings;
            break;
        case Place::SavedGame:
            target = folder + "/unfinished-game.tws";
            break;
        case Place::MusicFile: {
            target = folder + "/tune.mid";
            QFile conf(settings);
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("[General]\nMusicOn=1\nSoundOn=1\nMusicFile=" + target.toUtf8() + "\n");
            break;
        }
        }
        if (kind == Kind::Fifo)
            QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", target));
        struct stat before;
        QCOMPARE(lstat(QFile::encodeName(target).constData(), &before), 0);

        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child starts clean: it makes its own application and never returns here.
            qputenv("HOME", QFile::encodeName(folder));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/config"));
            qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "/data"));
            qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + "/cache"));
            _exit(runGame(folder));
        }
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(child, &status, WNOHANG)) == 0 && clock.elapsed() < 20'000)
            usleep(20'000);
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            QFAIL("the game did not start and exit within 20 s");
        }
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QStringLiteral("status %1").arg(status)));
        qInfo("started and closed in %lld ms", clock.elapsed());

        struct stat after;
        QCOMPARE(lstat(QFile::encodeName(target).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
    }
};

// The child processes make their own application; the test runner itself needs none.
int main(int argc, char *argv[]) {
    TestFileKinds test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_file_kinds.moc"
