#include "GameAudio.h"

#include "MusicPlayer.h"
#include "OpenErrorText.h"
#include "Strings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The filters as the string table holds them, "name|patterns|name|patterns...", with the
// patterns split by ';'.
QList<QPair<QString, QStringList>> musicFilters() {
    const QStringList parts = text(sMusicFilters).split(QLatin1Char('|'));
    QList<QPair<QString, QStringList>> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return filters;
}

} // namespace

GameAudio::GameAudio(QWidget *window, const AudioCommands &commands, QString musicFolder,
                     QString defaultMusic)
    : m_window(window), m_commands(commands), m_musicFolder(std::move(musicFolder)),
      m_defaultMusic(std::move(defaultMusic)) {}

GameAudio::~GameAudio() {
    if (m_music)
        m_music->close();
    m_music.reset();
}

void GameAudio::setSound(std::unique_ptr<GameSound> sound) {
    m_sound = std::move(sound);
}

void GameAudio::setMusicPlayer(std::unique_ptr<MusicPlayer> player) {
    m_music = std::move(player);
    if (m_music)
        connect(m_music.get(), &MusicPlayer::finished, this,
                [this] { m_music->playAgainIfOn(m_musicOn); });
}

void GameAudio::restore(bool soundOn, bool musicOn, const QString &musicFile) {
    m_soundOn = soundOn;
    m_musicOn = musicOn;
    m_musicFile = musicFile.isEmpty() ? QDir::toNativeSeparators(m_defaultMusic) : musicFile;
}

void GameAudio::startWhenOnScreen() {
    if (QWindow *window = m_window->windowHandle())
        window->installEventFilter(this);
    else
        lookForSound();
}

// Queued, so the window paints what it shows before the search starts.
bool GameAudio::eventFilter(QObject *watched, QEvent *event) {
    auto *window = qobject_cast<QWindow *>(watched);
    if (window && event->type() == QEvent::Expose && window->isExposed()) {
        window->removeEventFilter(this);
        QTimer::singleShot(0, this, &GameAudio::lookForSound);
    }
    return QObject::eventFilter(watched, event);
}

void GameAudio::lookForSound() {
    if (m_lookedFor)
        return;
    m_lookedFor = true;
    if (m_sound)
        m_sound->openAsync(this, [this] { startAudio(); });
    else
        startAudio();
}

void GameAudio::startAudio() {
    if (!m_sound || !m_sound->hasOutput()) {
        m_soundOn = false;
        m_musicOn = false;
        m_commands.soundOn->setEnabled(false);
        m_commands.musicOn->setEnabled(false);
        m_commands.musicFile->setEnabled(false);
    } else
        startMusic();
    m_commands.soundOn->setChecked(m_soundOn);
    m_commands.musicOn->setChecked(m_musicOn);
    m_settled = true;
}

// A stored file that cannot be played leaves the music silent, with no message.
void GameAudio::startMusic() {
    if (!m_music || !m_music->open(m_musicFile))
        return;
    if (m_musicOn)
        playFromStart();
}

void GameAudio::playFromStart() {
    m_music->rewind();
    m_music->play();
}

void GameAudio::playClick() {
    if (m_soundOn && m_sound)
        m_sound->playClick();
}

void GameAudio::playClap() {
    if (m_soundOn && m_sound)
        m_sound->playClap();
}

void GameAudio::beep(Beep kind) {
    if (m_soundOn && m_sound)
        m_sound->beep(kind);
}

void GameAudio::toggleSound() {
    m_soundOn = m_commands.soundOn->isChecked();
}

// Music on always starts the piece again from its beginning.
void GameAudio::toggleMusic() {
    m_musicOn = m_commands.musicOn->isChecked();
    if (!m_music)
        return;
    if (m_musicOn)
        playFromStart();
    else
        m_music->stop();
}

void GameAudio::chooseMusic() {
    QFileDialog dialog(m_window, QString(), m_musicFolder);
    dialog.setObjectName("musicDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The filter names keep their own spelling ("Midi files (*.mid;*.rmi;*.midi)"), which Qt's
    // dialog cannot read as patterns: the list is filtered by the patterns behind each name.
    const auto filters = musicFilters();
    QStringList names;
    for (const auto &filter : filters)
        names << filter.first;
    dialog.setNameFilters(names);
    auto applyPatterns = [&dialog, filters](const QString &name) {
        for (const auto &filter : filters)
            if (filter.first == name)
                if (auto *model = dialog.findChild<QFileSystemModel *>())
                    model->setNameFilters(filter.second);
    };
    connect(&dialog, &QFileDialog::filterSelected, &dialog, applyPatterns);
    if (!names.isEmpty()) {
        dialog.selectNameFilter(names.first());
        applyPatterns(names.first());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return; // the music goes on undisturbed
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().first());
    if (!m_music)
        return;
    m_music->close();
    if (m_music->open(chosen)) {
        m_musicFile = chosen;
    } else {
        showOpenError(chosen);
        m_music->open(m_musicFile); // the previous music, from its beginning
    }
    if (m_musicOn && m_music->isOpen())
        playFromStart();
}

// Why a music file cannot be played, in the player's words: the second line of the message.
QString GameAudio::reasonLine(const QString &fileName) const {
    switch (m_music->problem()) {
    case MusicProblem::Missing:
        return OpenErrorText::missing();
    case MusicProblem::CannotRead:
        return OpenErrorText::cannotRead(m_music->systemError());
    case MusicProblem::NotAFile:
        return OpenErrorText::notAFile(fileName);
    case MusicProblem::Empty:
        return OpenErrorText::empty();
    case MusicProblem::TooLarge:
        return tr("The file is too large for music: the game plays files of up to %1 MB.")
            .arg(MaxMusicFileBytes >> 20);
    case MusicProblem::NotMusic:
        return tr("The file is not a MIDI or WAVE file.");
    case MusicProblem::Damaged:
        return tr("The music file is damaged, or stored in a way the game cannot play.");
    case MusicProblem::NoOutput:
        return tr("There is no sound output to play it on.");
    case MusicProblem::None:
        break;
    }
    return QString();
}

// The same message, under the same name, as for a picture file that cannot be opened: the file,
// then why.
void GameAudio::showOpenError(const QString &fileName) {
    beep(Beep::Error);
    QString message = text(sUnableToOpen).arg(QDir::toNativeSeparators(fileName));
    const QString reason = reasonLine(fileName);
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    QMessageBox::Ok, m_window);
    box.setObjectName("unableToOpen");
    box.setTextFormat(Qt::PlainText); // a path is never markup
    box.exec();
}
