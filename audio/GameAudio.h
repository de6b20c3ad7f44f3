#pragma once

#include "GameSound.h"

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QWidget;
class MusicPlayer;

// The three commands of the Options menu that belong to the sound.
struct AudioCommands {
    QAction *soundOn;
    QAction *musicOn;
    QAction *musicFile;
};

// The game's sound effects and background music: the sound and music switches, the music file,
// the device look-up once the window is on screen, and the commands Sound on, Music on and
// Music... . The window only connects it.
class GameAudio : public QObject {
    Q_OBJECT
public:
    // Window is the parent of the music dialog and its error message; musicFolder is where the
    // dialog opens, defaultMusic the piece played when none was chosen.
    GameAudio(QWidget *window, const AudioCommands &commands, QString musicFolder,
              QString defaultMusic);
    // Closes the music before the sound device.
    ~GameAudio() override;

    void setSound(std::unique_ptr<GameSound> sound);
    // The background music; opened once the sound device has answered.
    void setMusicPlayer(std::unique_ptr<MusicPlayer> player);
    MusicPlayer *musicPlayer() const { return m_music.get(); }

    // The stored switches and music file, given before the window first shows; an empty file
    // means the default music.
    void restore(bool soundOn, bool musicOn, const QString &musicFile);
    bool soundOn() const { return m_soundOn; }
    bool musicOn() const { return m_musicOn; }
    const QString &musicFile() const { return m_musicFile; }
    // Whether the sound start-up has finished: the device answered, or there is none.
    bool settled() const { return m_settled; }

    // Called at the window's first show. Looking for the sound device can take a tenth of a
    // second, or find none: the search starts once the window is on screen, so its first
    // puzzle shows at once, and the sound settles as soon as its answer is in.
    void startWhenOnScreen();

    // The cues; silent while sound is off or there is no sound at all.
    void playClick();
    void playClap();
    void beep(Beep kind);

    // The commands, run from their menu actions.
    void toggleSound();
    void toggleMusic();
    void chooseMusic();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookForSound();
    void startAudio();
    void startMusic();
    void playFromStart();
    void showOpenError(const QString &fileName);
    QString reasonLine(const QString &fileName) const;

    QWidget *m_window;
    AudioCommands m_commands;
    QString m_musicFolder;
    QString m_defaultMusic;
    std::unique_ptr<GameSound> m_sound;
    std::unique_ptr<MusicPlayer> m_music; // after m_sound: it must go before the device closes
    bool m_lookedFor = false;
    bool m_settled = false;
    bool m_soundOn = false;
    bool m_musicOn = false;
    QString m_musicFile;
};
