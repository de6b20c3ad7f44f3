#pragma once

#include "OuterSize.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

// Paints a picture as large as its area allows with its proportions kept, centred. It keeps no
// copy of the picture itself: only a reduction made once per picture, at most twice the size
// it is first shown at, and the image of the size now shown, smoothed from that reduction.
class FittedImage : public QWidget {
    Q_OBJECT
public:
    explicit FittedImage(QWidget *parent = nullptr);
    // Reduces the picture for an area of about shownSize (logical pixels).
    void setPicture(const QImage &picture, QSize shownSize);
    QSize pictureSize() const { return m_pictureSize; }
    const QImage &reduced() const { return m_reduced; }
    const QImage &shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize shownPixels(QSize area) const;
    void makeShown();

    QSize m_pictureSize;
    QImage m_reduced;
    QImage m_shown; // in device pixels, with their ratio set
};

// The thumbnail of the whole, unscrambled picture: a tool window owned by the main window, so
// it stays above that window but below every dialog and message box the game shows.
class ThumbnailWindow : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailWindow(QWidget *parent = nullptr);

    void loadTexts();
    // Sizes the window, frame included, to half the picture, but to no more than half the
    // screen each way, with the picture's proportions; shows it and brings it forward. Shown
    // from hidden, or where it now stands in the way, it is placed anew (see placeFor).
    void showPicture(const QImage &picture);
    const FittedImage *image() const { return m_image; }
    // Where the owner's board shows, in global coordinates: the part the window keeps clear of.
    void setBoardArea(std::function<QRect()> boardArea) { m_boardArea = std::move(boardArea); }

    // Where a window of outer size goes, and how large it is then (outer rectangles, screen
    // coordinates): beside owner on the side with the most room, smaller if need be but at
    // least half its size; else in the corner of the screen with the most room clear of board
    // and menuBar (of equal room, the one farthest from the board), as large as that room
    // allows. Always within available.
    static QRect placeFor(QSize outer, const QRect &owner, const QRect &board, const QRect &menuBar,
                          const QRect &available);
    // The outer size allowed for a picture: half of it, within half the available area.
    static QSize outerLimit(QSize picture, QSize available);

signals:
    // The player closed the window with its close box; it is hidden, not destroyed.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect availableArea() const;
    QSize frameEstimate() const;
    QRect menuBarArea() const;
    bool inTheWay(const QRect &outer) const;
    QRect placeNow(QSize outer) const;
    // Placed anew when the owner's board has come under the window (a maximised owner).
    void stepAside();
    bool frameKnown() const;
    // Puts the frame's top-left corner there, the frame included even before it is known.
    void moveFrameTo(QPoint corner);
    void checkPlace();

    FittedImage *m_image;
    OuterSize *m_outerSize;
    std::function<QRect()> m_boardArea;
    QSize m_pictureSize;
    QTimer *m_asideCheck;
    QTimer *m_placeCheck;
    std::optional<QPoint> m_pendingCorner; // where the frame goes once it is known
    int m_placeTicks = 0;
};
