#include "GameKeeper.h"

#include "Board.h"
#include "GameSession.h"
#include "PictureSources.h"
#include "Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// The latest entries of a history, as row-major cells: the oldest moves go first when it is
// longer than the file keeps.
QList<int> keptCells(const std::vector<Cell> &cells, int columns) {
    const std::size_t kept = std::min(cells.size(), std::size_t(maxSavedHistory));
    QList<int> out;
    out.reserve(qsizetype(kept));
    for (auto it = cells.end() - std::ptrdiff_t(kept); it != cells.end(); ++it)
        out.append(it->y * columns + it->x);
    return out;
}

std::vector<Cell> boardCells(const QList<int> &cells, int columns) {
    std::vector<Cell> out;
    out.reserve(std::size_t(cells.size()));
    for (const int cell : cells)
        out.push_back({cell % columns, cell / columns});
    return out;
}

} // namespace

GameKeeper::GameKeeper(QString path, Board *board, GameSession *session, PictureSources *pictures,
                       QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_board(board), m_session(session),
      m_pictures(pictures) {
    // Hashes of pictures opened one after the other are made in turn; only the last one counts.
    m_hashPool.setMaxThreadCount(1);
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    connect(m_writeTimer, &QTimer::timeout, this, &GameKeeper::write);
    connect(m_session, &GameSession::stateChanged, this, &GameKeeper::followState);
    // Every move and every second of the clock changes the counters: a crash while the player
    // thinks loses no more than a second of the time either.
    connect(m_session, &GameSession::countersChanged, this, &GameKeeper::followCounters);
    connect(m_pictures, &PictureSources::pictureOpened, this, &GameKeeper::pictureOpened);
}

GameKeeper::~GameKeeper() {
    m_hashPool.waitForDone();
}

// A deal and a pause are written at once; a game over, given up or replaced is cleared.
void GameKeeper::followState() {
    if (m_takingUp)
        return;
    if (m_session->hasGame())
        write();
    else
        clear();
}

// A burst of moves is written once at the end of its second, so a fast player never waits on
// the disk; a crash loses at most the last second of moves and time.
void GameKeeper::followCounters() {
    if (m_takingUp || !m_session->hasGame() || m_writeTimer->isActive())
        return;
    const qint64 since = m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : m_writeInterval;
    if (since >= m_writeInterval)
        write();
    else
        m_writeTimer->start(int(m_writeInterval - since));
}

// The picture is hashed once, as it opens, and away from the player: a photo of some megabytes
// takes a tenth of a second and more, which neither the open nor a move should wait for.
void GameKeeper::pictureOpened(const QString &fileName) {
    auto hash = std::make_shared<PictureHash>();
    hash->path = QFileInfo(fileName).absoluteFilePath();
    m_hashAwaited = hash;
    m_picture = {};
    // The destructor waits for this thread, so the keeper outlives the queued call.
    m_hashPool.start([this, hash] {
        hash->fingerprint = fingerprintPicture(hash->path, &hash->reason);
        QMetaObject::invokeMethod(
            this, [this, hash] { pictureHashed(hash); }, Qt::QueuedConnection);
    });
}

void GameKeeper::pictureHashed(const std::shared_ptr<PictureHash> &hash) {
    if (hash != m_hashAwaited)
        return; // another picture opened since, or the hash was taken at exit
    m_picture = *hash;
    m_hashAwaited.reset();
    if (m_writeWaits) {
        m_writeWaits = false;
        write();
    }
}

void GameKeeper::keepNow() {
    if (m_hashAwaited) {
        m_hashPool.waitForDone();
        const std::shared_ptr<PictureHash> hash = m_hashAwaited;
        pictureHashed(hash);
    }
    write();
}

void GameKeeper::write() {
    m_writeTimer->stop();
    if (m_takingUp || !m_session->hasGame())
        return;
    if (m_hashAwaited && !m_pictures->numberedTiles()) {
        m_writeWaits = true;
        return;
    }
    QString reason;
    const std::optional<SavedGame> game = gameOnBoard(&reason);
    if (game && game == m_lastWritten)
        return; // the file holds it already
    m_sinceWrite.start();
    if (game && writeSavedGame(m_path, *game, &reason)) {
        m_lastWritten = game;
        m_keeping = true;
        ++m_gamesWritten;
        return;
    }
    // The game goes on; the next write may well succeed (a disk with room again).
    if (m_failureTold)
        return;
    m_failureTold = true;
    emit note(text(sGameNotKept).arg(reason));
}

// Only a game of this run's: a kept game that could not be taken up stays for the next start.
void GameKeeper::clear() {
    m_writeTimer->stop();
    m_writeWaits = false;
    if (!m_keeping)
        return;
    m_keeping = false;
    m_lastWritten.reset();
    // A file left behind (a folder made read-only) brings back a game already over at the next
    // start: the player can deal again, so it is not worth a message.
    clearSavedGame(m_path);
}

std::optional<SavedGame> GameKeeper::gameOnBoard(QString *reason) const {
    const int columns = m_board->columns(), rows = m_board->rows();
    SavedGame game;
    if (!m_pictures->numberedTiles()) {
        if (!m_picture.fingerprint) {
            *reason = m_picture.reason;
            return std::nullopt;
        }
        game.picturePath = m_picture.path;
        game.pictureSize = m_picture.fingerprint->size;
        game.pictureHash = m_picture.fingerprint->sha256;
    }
    game.columns = columns;
    game.rows = rows;
    // The file keeps red, green and blue; it reads back opaque.
    game.blankColour = 0xff000000u | (quint32(m_board->blankColour()) & 0xffffffu);
    game.arrangement.resize(columns * rows);
    for (int home = 0; home < columns * rows; ++home) {
        const Cell at = m_board->position({home % columns, home / columns});
        game.arrangement[at.y * columns + at.x] = home;
    }
    game.moves = m_session->moves();
    game.seconds = m_session->seconds();
    game.undoCells = keptCells(m_board->undoCells(), columns);
    game.redoCells = keptCells(m_board->redoCells(), columns);
    return game;
}

void GameKeeper::takeUpKeptGame() {
    m_takingUp = true;
    const auto done = qScopeGuard([this] { m_takingUp = false; });
    const SavedGameRead read = readSavedGame(m_path);
    if (read.outcome != SavedGameRead::Outcome::Read) {
        m_pictures->openNumberedTiles();
        if (read.outcome == SavedGameRead::Outcome::Refused)
            emit note(text(sKeptGameNotTakenUp).arg(read.reason));
        return;
    }
    const SavedGame &game = *read.game;
    const QString picture = QDir::toNativeSeparators(game.picturePath);
    QString why;
    bool onPicture = false;
    if (!game.picturePath.isEmpty()) {
        switch (checkPicture(game)) {
        case PictureCheck::Same:
            onPicture = m_pictures->openKeptPicture(game.picturePath, game.columns, game.rows);
            if (!onPicture)
                why = text(sKeptPictureUnreadable).arg(picture);
            break;
        case PictureCheck::Missing:
            why = text(sKeptPictureGone).arg(picture);
            break;
        case PictureCheck::Unreadable:
            why = text(sKeptPictureUnreadable).arg(picture);
            break;
        case PictureCheck::Changed:
            why = text(sKeptPictureChanged).arg(picture);
            break;
        }
    }
    if (!onPicture) {
        m_pictures->setGrid(game.columns, game.rows);
        m_pictures->openNumberedTiles();
    }
    if (why.isEmpty() && !m_board->restore({game.arrangement.cbegin(), game.arrangement.cend()},
                                           boardCells(game.undoCells, game.columns),
                                           boardCells(game.redoCells, game.columns)))
        why = text(sKeptBoardRefused);
    if (!why.isEmpty()) {
        if (onPicture)
            m_pictures->openNumberedTiles();
        emit note(text(sKeptGameNotTakenUp).arg(why));
        return;
    }
    m_board->setBlankColour(QRgb(game.blankColour));
    m_session->resumeGame(game.moves, game.seconds);
    if (onPicture)
        m_picture = {game.picturePath, PictureFingerprint{game.pictureSize, game.pictureHash}, {}};
    m_keeping = true;
    m_lastWritten = game;
}
