#pragma once

#include <QObject>
#include <QSize>

class QTimer;
class QWidget;

// Keeps a top-level window at an outer size, its frame included. The window manager adds the
// frame only some time after the window is shown, and may put back the size it first saw once
// more after that; the keeper follows both, a few times at most, and never fights a size the
// player gave the window. Whatever the size asked for and the scale factor, the window stays
// within its screen's available area, so its caption and menu bar are always on the screen.
class OuterSize : public QObject {
public:
    enum Placement { KeepPosition, CentreOnScreen };

    OuterSize(QWidget *window, Placement placement);
    void setPlacement(Placement placement) { m_placement = placement; }
    void apply(QSize outer);
    // Keeps the client area at that size instead, whatever frame comes, as far as the screen
    // allows.
    void applyClient(QSize client);
    // With an aspect, the client area is the largest of those proportions that leaves the
    // outer size within the one applied, so a picture shown in it is not distorted.
    void setClientAspect(QSize aspect) { m_aspect = aspect; }
    // The client size that fits the outer size with the given frame.
    QSize clientFor(QSize outer, QSize frame) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize frame() const;
    void fit();
    void check();
    void watch();

    QWidget *m_window;
    Placement m_placement;
    QSize m_outer;
    QSize m_client; // asked for by applyClient(): then m_outer is empty
    QSize m_aspect; // empty: the client takes the whole outer size less the frame
    QSize m_frame;  // the frame the last fit reckoned with
    int m_triesLeft = 0;
    QTimer *m_watch;
    int m_ticks = 0;
};
