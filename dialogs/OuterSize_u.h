#pragma once

#include <QObject>
#include <QSize>

class QTimer;
class QWidget;

// Keeps a top-level window at an outer size, its frame included. The window manager adds the
// frame only some time after the window is shown, and may put back the size it first saw once
// more after that; the keeper follows both, a few times at most, and never fights a size the
// player gave the window.
class TOuterSize : public QObject {
public:
    enum TPlacement { KeepPosition, CentreOnScreen };

    TOuterSize(QWidget *Window, TPlacement Placement);
    void Apply(QSize Outer);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QSize Frame() const;
    void Fit();
    void Check();
    void Watch();

    QWidget *FWindow;
    TPlacement FPlacement;
    QSize FOuter;
    QSize FFrame;          // the frame the last fit reckoned with
    int FTriesLeft = 0;
    QTimer *FWatch;
    int FTicks = 0;
};
