// The music and help commands of the real main window, with a silent music player: start-up,
// "Music on", the loop, "Music...", and F1.
#include "HelpWindow.h"
#include "MainFixture.h"
#include "MusicFixtures.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTextBrowser>

namespace {

using namespace music;

// A short, valid Standard MIDI File: one note.
QByteArray tinyMidi() {
    // Each event is a variable-length delta time followed by its bytes: a note-on at time 0 and
    // the matching note-off 96 ticks later, then the end-of-track marker.
    const QByteArray events =
        vlq(0) + bytes({0x90, 60, 100}) + vlq(96) + bytes({0x80, 60, 0}) + endOfTrack();
    // Header chunk of length 6 with format 0, a single track and 96 ticks per quarter note,
    // followed by the one track chunk built from the events above.
    return "MThd" + be32(6) + be16(0) + be16(1) + be16(96) + mtrk(events);
}

// Until every dialog watcher has answered its dialog or given up looking for one.
bool modalWatchersDone() {
    // A QPointer becomes null once its QTimer is destroyed, so any entry still non-null means a
    // watcher is still running.
    for (const QPointer<QTimer> &watcher : pendingModalAnswers())
        if (watcher)
            return false;
    return true;
}

// A sound device that only tells when it closes.
class ClosingSound final : public GameSound {
public:
    // The log is not owned; it must outlive the device, since the destructor writes to it.
    explicit ClosingSound(QStringList *log) : m_log(log) {}
    ~ClosingSound() override { m_log->append("device closed"); }
    bool hasOutput() const override { return true; }
    void playClick() override {}
    void playClap() override {}
    void beep(Beep) override {}

private:
    QStringList *m_log;
};

// A player that only tells when its piece closes and when it goes.
class ClosingPlayer final : public MusicPlayer {
public:
    explicit ClosingPlayer(QStringList *log) : m_log(log) {}
    ~ClosingPlayer() override { m_log->append("player gone"); }
    // Any file name opens: the call records the open state and returns true.
    bool open(const QString &) override { return m_open = true; }
    // Logs only while a piece is open, so a second close adds nothing and the ordering test sees
    // exactly one "music closed".
    void close() override {
        if (m_open)
            m_log->append("music closed");
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    bool rewind() override { return m_open; }
    bool play() override { return m_open; }
    bool stop() override { return m_open; }
    // Always reports stopped; the ordering test needs only open and close.
    bool isStopped() const override { return true; }
    QString errorString() const override { return {}; }

private:
    QStringList *m_log;
    bool m_open = false;
};

} // namespace

// Drives the real main window through its music and help actions; each test starts from a fresh
// fixture with a playable Music/lumo.mid on disk.
class TestMusicCommands : public MainFixture {
    Q_OBJECT

    SilentMusicPlayer *player(MainWindow &main) {
        // qobject_cast returns null when the window holds some other player type, so the tests
        // that call this use windows made by makeWindow.
        return qobject_cast<SilentMusicPlayer *>(main.musicPlayer());
    }

    // Creates any missing folders under programDir() and stops the whole run with qFatal if the
    // file cannot be fully written; returns the absolute path.
    QString writeFile(const QString &relative, const QByteArray &data) {
        const QString path = programDir() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Stored as 1 or 0 under "MusicOn", the key the window reads at start-up.
    void storeMusicOn(bool on) { storedSettings()->setValue("MusicOn", on ? 1 : 0); }

    // Runs "Music..." and types a file name into the dialog, or cancels it.
    void chooseMusic(MainWindow &main, const QString &fileName, QStringList *filters = nullptr,
                     QStringList *patterns = nullptr) {
        // The handler is registered before the action runs, because the file dialog is modal and
        // trigger returns only after it closes.
        whenModal([=](QDialog *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            if (filters)
                *filters = dialog->nameFilters();
            if (patterns)
                *patterns = dialog->findChild<QFileSystemModel *>()->nameFilters();
            // An empty name means cancel.
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            // A bare name such as "other.mid" is resolved against the dialog's current folder;
            // chosenMusicIsPlayedAndKept expects that to give programDir() + "Music/other.mid".
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(fileName);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        main.musicFileAction->trigger();
    }

private slots:
    // With no MusicFile stored, start-up is expected to pick up Music/lumo.mid written here.
    void init() {
        setUp();
        writeFile("Music/lumo.mid", tinyMidi());
    }
    void cleanup() { tearDown(); }

    void startUpPlaysStoredMusicWhenOn_data() {
        QTest::addColumn<bool>("musicOn");
        QTest::newRow("music on") << true;
        QTest::newRow("music off") << false;
    }
    void startUpPlaysStoredMusicWhenOn() {
        QFETCH(bool, musicOn);
        storeMusicOn(musicOn);
        auto main = makeWindow();
        SilentMusicPlayer *music = player(*main);
        QVERIFY(music->isOpen());
        QCOMPARE(music->fileName(), QDir::toNativeSeparators(programDir() + "Music/lumo.mid"));
        // The piece is opened in both rows; only whether it plays follows the stored setting.
        QCOMPARE(!music->isStopped(), musicOn);
        QCOMPARE(main->musicOnAction->isChecked(), musicOn);
    }

    // A stored file that cannot be played leaves the music silent, without a box.
    void brokenStoredMusicIsSilent() {
        // Starts like a MIDI header but is far too short to be one.
        writeFile("Music/broken.mid", "MThd garbage");
        storedSettings()->setValue("MusicFile", programDir() + "Music/broken.mid");
        storeMusicOn(true);
        QList<QWidget *> boxes;
        // Any dialog shown during start-up is recorded and rejected, so a wrong box cannot block
        // the test.
        whenModal(
            [&](QDialog *d) {
                boxes << d;
                d->reject();
            },
            30);
        auto main = makeWindow();
        // The list is only conclusive once the watcher has stopped looking.
        QTRY_VERIFY(modalWatchersDone());
        QVERIFY(boxes.isEmpty());
        QVERIFY(!player(*main)->isOpen());
        // A file that fails to open leaves the player closed but does not clear the user's Music
        // on choice.
        QVERIFY(main->musicOnAction->isChecked());
    }

    void musicOnOffThenOnRestartsFromTheBeginning() {
        storeMusicOn(true);
        auto main = makeWindow();
        SilentMusicPlayer *music = player(*main);
        // One start from the beginning, made at start-up.
        QCOMPARE(music->startsFromBeginning(), 1);
        main->musicOnAction->trigger(); // off
        QVERIFY(music->isStopped());
        QVERIFY(!main->musicOn());
        main->musicOnAction->trigger(); // on again: from the start, not resumed
        QVERIFY(!music->isStopped());
        QCOMPARE(music->startsFromBeginning(), 2);
    }

    void endOfPieceLoopsOnlyWhileMusicIsOn() {
        storeMusicOn(true);
        auto main = makeWindow();
        SilentMusicPlayer *music = player(*main);
        // Simulates the end of the piece; the window restarts it, which may happen later, hence
        // the polling check and a count of 2.
        music->endPiece();
        QTRY_VERIFY(!music->isStopped());
        QCOMPARE(music->startsFromBeginning(), 2);
        // Turned off while the last bars play: the end stays silent.
        main->musicOnAction->trigger();
        music->play(); // as if the piece were still sounding
        QSignalSpy ended(music, &MusicPlayer::finished);
        music->endPiece();
        // The window's handler was connected first: it has run when the spy hears the end.
        QVERIFY(ended.wait());
        // Music was off when the piece ended, so it was not restarted.
        QVERIFY(music->isStopped());
    }

    void cancellingMusicDialogLeavesTheMusic() {
        storeMusicOn(true);
        auto main = makeWindow();
        SilentMusicPlayer *music = player(*main);
        QStringList filters, patterns;
        // Cancels the dialog but keeps its display filters and the active patterns.
        chooseMusic(*main, QString(), &filters, &patterns);
        QCOMPARE(filters, (QStringList{"Midi files (*.mid;*.rmi;*.midi)",
                                       "Audio files (*.wav;*.snd)", "All files (*.*)"}));
        // Only the Midi filter's patterns are active, so that filter is the one selected when the
        // dialog opens.
        QCOMPARE(patterns, (QStringList{"*.mid", "*.rmi", "*.midi"}));
        QVERIFY(!music->isStopped());
        // Still 1: cancelling did not restart the piece.
        QCOMPARE(music->startsFromBeginning(), 1);
        QCOMPARE(main->musicFile(), QDir::toNativeSeparators(programDir() + "Music/lumo.mid"));
    }

    void chosenMusicIsPlayedAndKept() {
        storeMusicOn(true);
        const QString other = writeFile("Music/other.mid", tinyMidi());
        {
            auto main = makeWindow();
            chooseMusic(*main, "other.mid");
            SilentMusicPlayer *music = player(*main);
            QCOMPARE(music->fileName(), QDir::toNativeSeparators(other));
            QVERIFY(!music->isStopped());
            QCOMPARE(main->musicFile(), QDir::toNativeSeparators(other));
        }
        QCOMPARE(storedSettings()->value("MusicFile").toString(), QDir::toNativeSeparators(other));
    }

    void unplayableChoiceShowsMessageAndRestartsPreviousMusic_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // the message's second line
        // A WAVE container with a format chunk and no data chunk.
        QTest::newRow("WAVE without data")
            << "bad.wav" << riff("WAVE", chunk("fmt ", fmtBody(1, 0, 22050, 2, 16)))
            << "The music file is damaged, or stored in a way the game cannot play.";
        // The first 20 bytes keep the 14-byte header but cut into the track chunk.
        QTest::newRow("MIDI cut short") << "cut.mid" << tinyMidi().left(20)
                                        << "The music file is damaged, or stored in a way the "
                                           "game cannot play.";
        QTest::newRow("text named mid") << "notes.mid" << QByteArray("not music at all")
                                        << "The file is not a MIDI or WAVE file.";
        // Zero bytes gets its own reason.
        QTest::newRow("empty wav") << "empty.wav" << QByteArray() << "The file is empty.";
    }

    void unplayableChoiceShowsMessageAndRestartsPreviousMusic() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        storeMusicOn(true);
        const QString bad = writeFile("Music/" + name, bytes);
        auto main = makeWindow();
        SilentMusicPlayer *music = player(*main);
        QString message, boxName;
        // The inner watcher is armed from inside the file dialog's handler, so it is in place
        // before accept makes the command show its error box.
        whenModal([&](QDialog *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(name);
            // The error box comes next, from inside the command.
            whenModal([&](QDialog *box) {
                message = qobject_cast<QMessageBox *>(box)->text();
                boxName = box->objectName();
                box->accept();
            });
            QMetaObject::invokeMethod(dialog, "accept");
        });
        main->musicFileAction->trigger();
        // The box text is the path on the first line and the reason on the second.
        QCOMPARE(message, QString("Unable to open the file %1\n%2")
                              .arg(QDir::toNativeSeparators(bad), reason));
        QCOMPARE(boxName, QString("unableToOpen")); // the same box as for a picture
        // m_sounds is the fixture's record of sounds played; the failed choice must sound the
        // error beep.
        QVERIFY(m_sounds.contains("beep-error"));
        QCOMPARE(music->fileName(), QDir::toNativeSeparators(programDir() + "Music/lumo.mid"));
        QVERIFY(!music->isStopped());
        // The previous piece is back and restarted from the beginning, not resumed.
        QCOMPARE(music->startsFromBeginning(), 2);
        QCOMPARE(main->musicFile(), QDir::toNativeSeparators(programDir() + "Music/lumo.mid"));
    }

    void noDeviceLeavesMusicClosed() {
        storeMusicOn(true);
        // With makeWindow(false) the stored Music on is ignored: nothing opens, the Music...
        // command is disabled and Music on is unchecked.
        auto main = makeWindow(false);
        QVERIFY(!player(*main)->isOpen());
        QVERIFY(!main->musicFileAction->isEnabled());
        QVERIFY(!main->musicOnAction->isChecked());
    }

    // The music player must go before the sound device it plays on closes.
    void closingTheWindowClosesTheMusicBeforeTheDevice() {
        QStringList log;
        {
            // Built directly rather than with makeWindow so this test can install its own logging
            // device and player.
            auto main = std::make_unique<MainWindow>(programDir());
            main->setSound(std::make_unique<ClosingSound>(&log));
            main->setMusicPlayer(std::make_unique<ClosingPlayer>(&log));
            main->show();
            // The player is only checked after soundSettled() turns true.
            QVERIFY(QTest::qWaitFor([&] { return main->soundSettled(); }));
            QVERIFY(main->musicPlayer()->isOpen());
            // Nothing is closed while the window lives.
            QVERIFY(log.isEmpty());
        }
        // Destruction order: the piece closes, then the player is destroyed, and the device closes
        // last.
        QCOMPARE(log, (QStringList{"music closed", "player gone", "device closed"}));
    }

    void f1OpensHelpOnItsContents() {
        QDir(programDir()).mkpath("help");
        writeFile("help/index.html", "<html><head><title>Contents</title></head>"
                                     "<body><h1>Tilewright help</h1></body></html>");
        auto main = makeWindow();
        // F1 opens a HelpWindow found as a child of the main window.
        QTest::keyClick(main.get(), Qt::Key_F1);
        auto *help = main->findChild<HelpWindow *>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        auto *browser = help->findChild<QTextBrowser *>();
        QVERIFY(browser->toPlainText().contains("Tilewright help"));
        // The browser's source file name shows that the contents page, index.html, was loaded.
        QCOMPARE(browser->source().fileName(), QString("index.html"));
    }

    void missingHelpShowsNoticeInTheWindow() {
        auto main = makeWindow();
        QList<QWidget *> boxes;
        // Any dialog raised while opening help is recorded and rejected.
        whenModal(
            [&](QDialog *d) {
                boxes << d;
                d->reject();
            },
            30);
        main->helpContentsAction->trigger();
        QTRY_VERIFY(modalWatchersDone());
        QVERIFY(boxes.isEmpty());
        auto *help = main->findChild<HelpWindow *>();
        QVERIFY(help && help->isVisible());
        // With no help files, the notice appears as text inside the help window's browser rather
        // than as a box.
        QVERIFY(!help->findChild<QTextBrowser *>()->toPlainText().trimmed().isEmpty());
    }
};

// Expands to the test program's main for this class.
TW_MAIN_WINDOW_TEST_MAIN(TestMusicCommands)
#include "tst_music_commands.moc"
