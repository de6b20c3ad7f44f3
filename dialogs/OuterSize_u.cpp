#include "OuterSize_u.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
// The frame may come without any event of the window's own (a manager that keeps the client
// where it was asked to be moves nothing): it is looked for a while after each showing.
constexpr int WatchInterval = 50;  // ms
constexpr int WatchTicks = 20;
constexpr int FitTries = 3;
} // namespace

TOuterSize::TOuterSize(QWidget *Window, TPlacement Placement)
    : QObject(Window), FWindow(Window), FPlacement(Placement), FWatch(new QTimer(this)) {
    FWatch->setInterval(WatchInterval);
    connect(FWatch, &QTimer::timeout, this, [this] {
        if (++FTicks >= WatchTicks)
            FWatch->stop();
        Check();
    });
    Window->installEventFilter(this);
}

QSize TOuterSize::Frame() const {
    return FWindow->frameGeometry().size() - FWindow->geometry().size();
}

void TOuterSize::Apply(QSize Outer) {
    FOuter = Outer;
    FTriesLeft = FitTries;
    Fit();
    Watch();
}

void TOuterSize::Watch() {
    FTicks = 0;
    FWatch->start();
}

void TOuterSize::Fit() {
    FFrame = Frame();
    FWindow->resize((FOuter - FFrame).expandedTo(QSize(1, 1)));
    if (FPlacement == CentreOnScreen)
        if (const QScreen *Screen = FWindow->screen())
            FWindow->move(Screen->availableGeometry().center() -
                          QPoint(FOuter.width(), FOuter.height()) / 2);
}

// A new frame, or the frameless size put back by the manager: fit again.
void TOuterSize::Check() {
    if (FTriesLeft <= 0 || !FWindow->isVisible() || FOuter.isEmpty())
        return;
    const bool NewFrame = Frame() != FFrame;
    const bool SizePutBack = FWindow->size() == FOuter && !Frame().isNull();
    if (NewFrame || SizePutBack) {
        --FTriesLeft;
        Fit();
    }
}

bool TOuterSize::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == FWindow) {
        if (Event->type() == QEvent::Show)
            Watch();
        // Not from inside the window system's own geometry change, which would undo the fit.
        else if (Event->type() == QEvent::Move || Event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { Check(); });
    }
    return QObject::eventFilter(Watched, Event);
}
