#include "PictureSources.h"

#include "Board.h"
#include "GameAudio.h"
#include "GameSession.h"
#include "GridSizeDialog.h"
#include "PictureDialog.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The file a drop brings, when it is one file of this computer and nothing else; empty otherwise
// (text, several files, a folder, a file elsewhere on the network).
QString droppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QFileInfo file(urls.first().toLocalFile());
    return file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace

PictureSources::PictureSources(QWidget *window, Board *board, GameSession *session,
                               GameAudio *audio, GridSizeDialog *gridSize, QString samplesFolder)
    : QObject(window), m_window(window), m_board(board), m_session(session), m_audio(audio),
      m_gridSize(gridSize), m_samplesFolder(std::move(samplesFolder)) {
    // A picture file dropped on the window opens as the new puzzle.
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
}

void PictureSources::setGrid(int columns, int rows) {
    m_columns = columns;
    m_rows = rows;
}

// A new board starts in home order, with no game and the clock stopped.
void PictureSources::startNewBoard() {
    m_board->reset();
    m_session->boardReplaced();
    emit boardReplaced();
}

QString PictureSources::choosePicture() {
    PictureDialog dialog(m_window, m_samplesFolder);
    return dialog.execute();
}

void PictureSources::openPicture() {
    const QString fileName = choosePicture();
    if (!fileName.isEmpty())
        openPictureFile(fileName);
}

// The board decodes the whole file before it changes anything, so a file that cannot be opened
// leaves the game being played exactly as it was.
void PictureSources::openPictureFile(const QString &fileName) {
    if (!mayAbandonGame())
        return;
    try {
        m_board->loadFromFile(fileName, m_columns, m_rows);
    } catch (const std::exception &) {
        showError(QStringLiteral("unableToOpen"),
                  text(sUnableToOpen).arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    emit pictureOpened(fileName);
    m_numberedTiles = false;
    m_session->setPuzzle(fileName, m_columns, m_rows);
    startNewBoard();
}

bool PictureSources::openKeptPicture(const QString &fileName, int columns, int rows) {
    try {
        m_board->loadFromFile(fileName, columns, rows);
    } catch (const std::exception &) {
        return false;
    }
    setGrid(columns, rows);
    m_numberedTiles = false;
    m_session->setPuzzle(fileName, columns, rows);
    startNewBoard();
    return true;
}

void PictureSources::openNumberedTiles() {
    if (!mayAbandonGame())
        return;
    m_board->loadNumbered(m_columns, m_rows);
    m_numberedTiles = true;
    m_session->setPuzzle(QStringLiteral("#Numeric"), m_columns, m_rows);
    startNewBoard();
}

void PictureSources::chooseGridSize() {
    const int columnsBefore = m_columns, rowsBefore = m_rows;
    if (!m_gridSize->execute(m_columns, m_rows))
        return;
    if (!m_board->isLoaded())
        return;
    if (!mayAbandonGame()) {
        m_columns = columnsBefore;
        m_rows = rowsBefore;
        return;
    }
    if (m_numberedTiles) {
        m_board->loadNumbered(m_columns, m_rows);
    } else {
        // The board cuts its own copy of the picture again; the file is not read twice. A
        // picture with fewer pixels than the new grid has pieces is refused before anything
        // changes: that game goes on, and the grid keeps the counts it is played with.
        try {
            const QImage picture = m_board->picture();
            m_board->loadFromImage(picture, m_columns, m_rows);
        } catch (const std::exception &) {
            const int columns = m_columns, rows = m_rows;
            m_columns = columnsBefore;
            m_rows = rowsBefore;
            showError(QStringLiteral("pictureTooSmall"),
                      text(sPictureTooSmall).arg(columns).arg(rows));
            return;
        }
    }
    m_session->setGrid(m_columns, m_rows);
    startNewBoard();
}

void PictureSources::showError(const QString &name, const QString &message) {
    m_audio->beep(Beep::Error);
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    QMessageBox::Ok, m_window);
    box.setObjectName(name);
    box.setTextFormat(Qt::PlainText); // a path is never markup
    box.exec();
}

// The window takes a drag that brings one picture file, and nothing else.
bool PictureSources::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (watched != m_window ||
        (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    const QString fileName = droppedFile(drop->mimeData());
    if (fileName.isEmpty()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // The file opens once the drop is over: its error message never runs inside the drop,
    // which the program the file came from waits on.
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, fileName] { openPictureFile(fileName); }, Qt::QueuedConnection);
    return true;
}
